#pragma once
// PNG written straight from the canvas, a row at a time: one fixed filter and a fast deflate
// setting cost a fraction of trying every filter at the default level, for files of about the same
// size, and no second full copy of the picture is made for the encoder.

#include <cstdint>
#include <vector>

class GpBitmap;

// Encodes the bitmap (RGB when every pixel is opaque, else RGBA not premultiplied) into `out`.
bool encodePng(const GpBitmap& bitmap, bool opaque, std::vector<std::uint8_t>& out);
