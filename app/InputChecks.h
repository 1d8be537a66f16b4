#pragma once
// What the converter opens is checked before it is opened: a drawing or a settings file must be a
// regular file (a FIFO, a device or a folder would make the batch wait or read for ever), and a
// settings file is bounded in size.

#include <cstdint>
#include <string>

inline constexpr std::uint64_t kMaxSettingsFileBytes = 1u << 20;

// Empty when the path names a regular file (links followed) or names nothing (opening then reports
// it); otherwise what it is, e.g. "it is a FIFO, not a regular file".
std::string notRegularFileProblem(const std::string& path);

// notRegularFileProblem, then the size bound of a settings file.
std::string settingsFileProblem(const std::string& path);
