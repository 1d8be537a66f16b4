#pragma once
// A decoded picture file (stands in for GdipLoadImageFromFile, GdipGetImageWidth,
// GdipGetImageHeight and GdipDisposeImage).
//
// Any format FreeImage reads is decoded to 32-bit ARGB; picture files are untrusted and a file
// FreeImage cannot read gives an error status, never a partial picture.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/GpTypes.h"

class GpImage {
 public:
  // Decodes the file (a UTF-8 path). Null with the status in `status` when it fails.
  static std::unique_ptr<GpImage> load(const std::string& path, GpStatus* status = nullptr);

  // A picture from straight (not premultiplied) 0xAARRGGBB words, rows top down with no padding;
  // null when the size is empty or too large.
  static std::unique_ptr<GpImage> fromArgb(int width, int height, const std::uint32_t* argb);

  int width() const { return m_width; }
  int height() const { return m_height; }
  // Premultiplied 0xAARRGGBB words, rows top down with no padding.
  const std::uint32_t* premultipliedData() const { return m_pixels.data(); }

 private:
  GpImage() = default;
  int m_width = 0;
  int m_height = 0;
  std::vector<std::uint32_t> m_pixels;
};
