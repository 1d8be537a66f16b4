#pragma once
// GIF written from the canvas: the colours are cut down to a palette of at most 256 by variance
// (Wu's method: boxes of a 32-level histogram split where the variance falls most) and each pixel
// takes its box's entry; the rows are packed with the format's LZW codes.

#include <cstdint>
#include <vector>

class GpBitmap;

// The palette (red, green, blue of each entry, at most 256 entries) and each pixel's entry, rows
// top down, of the bitmap's colours not premultiplied (alpha dropped).
struct GifPicture {
  std::vector<std::uint8_t> palette;
  std::vector<std::uint8_t> indices;
};
bool quantizeForGif(const GpBitmap& bitmap, GifPicture& picture);

// The whole GIF file of the bitmap.
bool encodeGif(const GpBitmap& bitmap, std::vector<std::uint8_t>& out);
