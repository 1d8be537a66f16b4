// Objects that paint themselves with GDI (embedded pictures), placed in device coordinates.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "devices/gdi/ExGiGDIGeometry.h"
#include "gi/interfaces/OdGiSelfGdiDrawable.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiDC.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "platform/gdi/GdiPen.h"

namespace {

// A picture larger than this on either side is painted in tiles of at most this size.
constexpr std::int32_t kLargestTile = 100000;
// A metafile receives pictures of at most this size, stretched to their place.
constexpr std::int32_t kLargestMetafilePicture = 2000;

// Rounds half away from zero and refuses what does not fit: 2147483647.6 becomes 2147483648 and
// fails. The range test is negated so that NaN, for which both comparisons are false, fails too;
// out is then left unchanged.
bool roundsToInt32(double value, std::int32_t& out) {
  const double r = std::round(value);
  if (!(r >= double(std::numeric_limits<std::int32_t>::min()) && r <= double(std::numeric_limits<std::int32_t>::max())))
    return false;
  out = static_cast<std::int32_t>(r);
  return true;
}

bool isMetafileDc(const GdiDC& dc) {
  return dc.deviceCaps(gdi::TECHNOLOGY) == gdi::DT_METAFILE || dc.objectType() == gdi::OBJ_ENHMETADC;
}

// Widening a to 64 bits keeps the product from overflowing before the division; a zero divisor
// gives -1.
std::int32_t mulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
  return c == 0 ? -1 : static_cast<std::int32_t>(std::llround(double(std::int64_t(a) * b) / double(c)));
}

// The object painted into a memory bitmap of width x height whose corner shows device point
// (x, y), then copied into the target at that place.
bool paintThroughBitmap(GdiDC& dc, GdiMemoryDC& memory, const OdGiSelfGdiDrawable& object,
                        const OdGiCommonDraw* drawObject, const GdiRect& rect, std::int32_t x, std::int32_t y,
                        std::int32_t width, std::int32_t height) {
  // Made compatible with the target, because a fresh memory context is monochrome until a bitmap
  // is selected into it.
  std::shared_ptr<GdiBitmap> bitmap = GdiBitmap::createCompatible(dc, width, height);
  if (!bitmap) return false;
  memory.selectObject(bitmap);
  // Shifts the drawing so that device point (x, y) lands on bitmap pixel (0, 0). The object is
  // always given the whole rectangle, so each tile paints all of it and keeps only the part that
  // falls on its bitmap.
  memory.setViewportOrgEx(-x, -y, nullptr);
  object.draw(drawObject, &memory, rect.left, rect.top, rect.right, rect.bottom);
  // The origin must be back at zero before the copy, since the source corner (0, 0) is read
  // through the memory context's own mapping.
  memory.setViewportOrgEx(0, 0, nullptr);
  dc.bitBlt(x, y, width, height, &memory, 0, 0, gdi::SRCCOPY);
  return true;
}

}  // namespace

// Reduces the frame to its upright bounding rectangle, clips to it and tries the bitmap route
// first; painting straight into the context is the fallback.
void ExGiGDIGeometry::drawOwnerDrawn(const OdGiCommonDraw* drawObject, const OdGePoint3d& origin, const OdGeVector3d& u,
                                     const OdGeVector3d& v, const OdGiSelfGdiDrawable* object, bool dcAligned) {
  if (!object || !m_hdc) return;
  if (dcAligned) {
    const OdGeVector3d x(1, 0, 0), y(0, 1, 0);
    // Quarter turns pass as well: u may run along y as long as v then runs along x.
    const bool aligned = (u.isParallelTo(x) && v.isParallelTo(y)) || (u.isParallelTo(y) && v.isParallelTo(x));
    if (!aligned) return;
  }
  const OdGePoint3d corners[4] = {origin, origin + u, origin + v, origin + u + v};
  // Starts inside out so that the first corner sets all four sides. Origin (10, 20) with u (30, 0)
  // and v (0, -40) ends as left 10, top -20, right 40, bottom 20.
  GdiRect rect{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
               std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()};
  for (const OdGePoint3d& c : corners) {
    std::int32_t px = 0, py = 0;
    if (!roundsToInt32(c.x, px) || !roundsToInt32(c.y, py)) return;
    rect.left = std::min(rect.left, px);
    rect.right = std::max(rect.right, px);
    rect.top = std::min(rect.top, py);
    rect.bottom = std::max(rect.bottom, py);
  }
  pushClipRect(GdiPoint{rect.left, rect.bottom}, GdiPoint{rect.right, rect.top});
  try {
    // False can also come after some tiles were already copied; the direct call then paints the
    // whole object over them.
    if (!renderSelfDrawableTiled(rect, *m_hdc, *object, drawObject, m_deviceRect))
      object->draw(drawObject, m_hdc, rect.left, rect.top, rect.right, rect.bottom);
  } catch (...) {
    // The clip pushed above has to come off on an error too, or the saved context would stay on
    // the stack and later pops would restore the wrong one.
    popClip();
    throw;
  }
  popClip();
}

bool ExGiGDIGeometry::renderSelfDrawableTiled(const GdiRect& given, GdiDC& dc, const OdGiSelfGdiDrawable& object,
                                              const OdGiCommonDraw* drawObject, const GdiRect& outputRect) {
  const GdiRect r{std::min(given.left, given.right), std::min(given.top, given.bottom),
                  std::max(given.left, given.right), std::max(given.top, given.bottom)};
  const GdiRect o{std::min(outputRect.left, outputRect.right), std::min(outputRect.top, outputRect.bottom),
                  std::max(outputRect.left, outputRect.right), std::max(outputRect.top, outputRect.bottom)};
  const GdiRect rect{std::max(r.left, o.left), std::max(r.top, o.top), std::min(r.right, o.right),
                     std::min(r.bottom, o.bottom)};
  // Nothing visible counts as done: false would make the caller paint the object directly.
  if (rect.left >= rect.right || rect.top >= rect.bottom) return true;
  GdiMemoryDC memory;
  const std::int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  // Tested before the metafile case, so a picture this large is tiled for a metafile as well.
  if (w > kLargestTile || h > kLargestTile) {
    // Tiles row by row from the top-left corner; each tile's bitmap only as large as its part.
    for (std::int32_t y = rect.top; y < rect.bottom; y += kLargestTile)
      for (std::int32_t x = rect.left; x < rect.right; x += kLargestTile) {
        // A width of 250000 gives tiles of 100000, 100000 and 50000.
        const std::int32_t tw = std::min(kLargestTile, rect.right - x), th = std::min(kLargestTile, rect.bottom - y);
        if (!paintThroughBitmap(dc, memory, object, drawObject, rect, x, y, tw, th)) return false;
      }
    return true;
  }
  if (!isMetafileDc(dc) || (w <= kLargestMetafilePicture && h <= kLargestMetafilePicture))
    return paintThroughBitmap(dc, memory, object, drawObject, rect, rect.left, rect.top, w, h);
  // A metafile keeps the picture at 2000 pixels on its larger side, stretched to its place.
  const std::int32_t larger = std::max(w, h);
  // A picture of 5000 x 1000 is painted at 2000 x 400. One of 50000 x 10 would get a height of
  // 0.4, rounded to 0, and is dropped below as done.
  const std::int32_t sw = mulDiv(w, kLargestMetafilePicture, larger), sh = mulDiv(h, kLargestMetafilePicture, larger);
  if (sw <= 0 || sh <= 0) return true;
  // The position is scaled by the same factor as the size, so the object draws in one consistent
  // smaller space whose corner the viewport origin then moves to the bitmap's corner.
  const GdiRect scaled{
      mulDiv(rect.left, kLargestMetafilePicture, larger), mulDiv(rect.top, kLargestMetafilePicture, larger),
      mulDiv(rect.right, kLargestMetafilePicture, larger), mulDiv(rect.bottom, kLargestMetafilePicture, larger)};
  std::shared_ptr<GdiBitmap> bitmap = GdiBitmap::createCompatible(dc, sw, sh);
  if (!bitmap) return false;
  memory.selectObject(bitmap);
  memory.setViewportOrgEx(-scaled.left, -scaled.top, nullptr);
  object.draw(drawObject, &memory, scaled.left, scaled.top, scaled.right, scaled.bottom);
  memory.setViewportOrgEx(0, 0, nullptr);
  dc.stretchBlt(rect.left, rect.top, w, h, &memory, 0, 0, sw, sh, gdi::SRCCOPY);
  return true;
}
