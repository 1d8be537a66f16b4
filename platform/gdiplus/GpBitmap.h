#pragma once
// A 32-bit ARGB bitmap with a resolution (stands in for Gdiplus::Bitmap in PixelFormat32bppARGB,
// with SetResolution, GetWidth, GetHeight and GetPixel).
//
// Pixels are kept premultiplied, one native-endian 32-bit word 0xAARRGGBB per pixel, rows top
// down with no padding, so that the drawing layer can work on them in place.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/gdiplus/GpTypes.h"

class GpBitmap {
 public:
  // A transparent black bitmap. Sizes outside 1..65535, or one that does not fit in memory,
  // give a bitmap that is not ok() (GDI+ refuses them too).
  GpBitmap(int width, int height);

  bool ok() const { return m_pixels != nullptr; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  // Dots per inch; 96 until set. Values of 0 or less are refused.
  GpStatus setResolution(float dpiX, float dpiY);
  float horizontalResolution() const { return m_dpiX; }
  float verticalResolution() const { return m_dpiY; }

  // The colour of a pixel, not premultiplied; 0 outside the bitmap.
  GpArgb pixel(int x, int y) const;
  std::uint32_t* premultipliedData() { return m_pixels.get(); }
  const std::uint32_t* premultipliedData() const { return m_pixels.get(); }
  int strideBytes() const { return m_width * 4; }

 private:
  int m_width = 0;
  int m_height = 0;
  float m_dpiX = 96.0f;
  float m_dpiY = 96.0f;
  struct Free {
    Free() : mappedBytes(0) {}
    explicit Free(std::size_t mapped) : mappedBytes(mapped) {}
    std::size_t mappedBytes;
    void operator()(std::uint32_t* p) const;
  };
  // A large canvas is mapped from the system, whose fresh pages come zeroed, so that it is not
  // written twice (once here, once by the first clear); the heap may hand back used memory, which
  // it would zero first. A small one comes from calloc.
  std::unique_ptr<std::uint32_t[], Free> m_pixels;
};
