#pragma once
// JPEG written through libjpeg itself, with the settings the image library used for it (quality 75,
// baseline, 4:2:0, a JFIF header with the resolution in dots per inch), so the bytes are those it
// wrote while a JPEG job no longer loads that library and the codecs it brings.

#include <cstdint>
#include <vector>

class GpBitmap;

// Encodes the bitmap's colours (not premultiplied; alpha is dropped) into `out`; false when the
// bitmap is empty or the library fails.
bool encodeJpeg(const GpBitmap& bitmap, std::vector<std::uint8_t>& out);
