#pragma once
// An image list of equal-width images cut from one bitmap, with a mask colour (stands in for
// CImageList created from a bitmap, and ImageList_Draw).

#include <cstdint>
#include <memory>

#include "platform/gdi/GdiTypes.h"

class GdiBitmap;
class GdiDC;

namespace ui {

class ImageList {
 public:
  // Create(bitmap, image width, grow, mask colour): null for a bad width or no bitmap.
  static std::shared_ptr<ImageList> create(std::shared_ptr<GdiBitmap> bitmap, int imageWidth, int grow,
                                           GdiColorRef maskColor);
  int imageCount() const;
  int imageWidth() const { return m_width; }
  // Draw image `index` at (x, y), its pixels of the mask colour left out (ILD_NORMAL and
  // ILD_TRANSPARENT alike, as the list has no background colour); cx and cy > 0 draw only that
  // much of it. False for a bad index.
  bool draw(GdiDC& dc, int index, int x, int y, std::uint32_t style, int cx = 0, int cy = 0) const;

 private:
  std::shared_ptr<GdiBitmap> m_bitmap;
  int m_width = 0;
  GdiColorRef m_mask = 0;
};

}  // namespace ui
