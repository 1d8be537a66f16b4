#pragma once
// The two headers that open a BMP file (BITMAPFILEHEADER and BITMAPINFOHEADER, uncompressed rows),
// shared by the picture writers.

#include <cstdint>
#include <utility>
#include <vector>

inline void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Appends both headers for rows of `bits` a pixel after a palette of `colours` entries; the image
// size field is 0, as an uncompressed BMP may leave it, and the colours are both used and important.
inline void appendBmpHeaders(std::vector<std::uint8_t>& out, std::uint32_t width, std::uint32_t height,
                             std::uint32_t bits, std::uint32_t colours, std::uint32_t rowBytes, std::uint32_t xPerMetre,
                             std::uint32_t yPerMetre) {
  const std::uint32_t offset = 54 + 4 * colours;
  out.push_back('B');
  out.push_back('M');
  putLittleEndian(out, offset + rowBytes * height, 4);
  putLittleEndian(out, 0, 4);
  putLittleEndian(out, offset, 4);
  for (const auto& [value, bytes] : {std::pair{40u, 4}, std::pair{width, 4}, std::pair{height, 4}, std::pair{1u, 2},
                                     std::pair{bits, 2}, std::pair{0u, 4}, std::pair{0u, 4}, std::pair{xPerMetre, 4},
                                     std::pair{yPerMetre, 4}, std::pair{colours, 4}, std::pair{colours, 4}})
    putLittleEndian(out, value, bytes);
}
