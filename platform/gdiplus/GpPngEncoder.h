#pragma once
// PNG written straight from the canvas, a row at a time, with a deflate stream of its own that
// follows the drawn pixels: runs of one colour and rows that repeat the row above cost next to
// nothing, and no second full copy of the picture is made for the encoder.

#include <cstdint>
#include <vector>

class GpBitmap;

// Encodes the bitmap into `out`: RGB when `opaque` (every pixel is), else RGBA not premultiplied.
bool encodePng(const GpBitmap& bitmap, bool opaque, std::vector<std::uint8_t>& out);
// The same, RGB when every pixel is opaque: found while encoding, so the picture is not read once
// more to know it; one that is not is encoded again as RGBA.
bool encodePng(const GpBitmap& bitmap, std::vector<std::uint8_t>& out);
