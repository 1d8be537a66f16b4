#pragma once
// A white 32-bit memory bitmap for the GDI device tests, with pixel queries.

#include <memory>
#include <string>

#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiMemoryDC.h"

namespace gditest {

constexpr GdiColorRef kWhite = 0xFFFFFF;
constexpr GdiColorRef kBlack = 0x000000;
constexpr GdiColorRef kRed = 0x0000FF;

struct Canvas {
  GdiMemoryDC dc;
  std::shared_ptr<GdiBitmap> bitmap;
  explicit Canvas(int width, int height, GdiColorRef background = kWhite) {
    GdiBitmapInfo32 info;
    info.header.width = width;
    info.header.height = height;
    info.header.bitCount = 32;
    bitmap = GdiBitmap::createDIBSection(&dc, info, gdi::DIB_RGB_COLORS);
    dc.selectObject(bitmap);
    dc.fillRect(GdiRect{0, 0, width, height}, GdiBrush::createSolid(background));
  }
  GdiColorRef at(int x, int y) const { return dc.getPixel(x, y); }
  // The pixels of a window, '#' for the colour and '.' for anything else, one row a line.
  std::string art(int x0, int y0, int x1, int y1, GdiColorRef color) const {
    std::string out;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) out.push_back(dc.getPixel(x, y) == color ? '#' : '.');
      out.push_back('\n');
    }
    return out;
  }
  int count(GdiColorRef color) const {
    int n = 0;
    for (int y = 0; y < bitmap->height(); ++y)
      for (int x = 0; x < bitmap->width(); ++x) n += dc.getPixel(x, y) == color;
    return n;
  }
};

}  // namespace gditest
