#pragma once
// The clipboard (stands in for OpenClipboard, EmptyClipboard, SetClipboardData, GetClipboardData
// and CloseClipboard): one store of the process, by clipboard format, that one holder opens at a
// time; nothing leaves the process.

#include <cstdint>
#include <optional>
#include <vector>

namespace clipboard {

constexpr std::uint32_t CF_ENHMETAFILE = 14;

// False while it is open already.
bool open();
// What it held goes; false unless open.
bool empty();
// Replaces the data of the format; false unless open.
bool setData(std::uint32_t format, std::vector<std::uint8_t> bytes);
bool close();
// The data of a format, open or not; none when it holds none.
std::optional<std::vector<std::uint8_t>> data(std::uint32_t format);

}  // namespace clipboard
