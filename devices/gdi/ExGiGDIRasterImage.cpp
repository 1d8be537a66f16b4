// Raster images of the GDI geometry: each device pixel that the image covers samples the image
// pixel under it. The picture goes to the device through a mask (SRCAND) and an image (SRCPAINT),
// so transparent pixels and pixels outside a rotated image leave the device as it was.

#include <algorithm>
#include <cmath>
#include <vector>

#include "devices/gdi/ExGiGDIGeometry.h"
#include "devices/gdi/RasterAdjustment.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/raster/OdGiRasterImage.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiDC.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/errors/OdError.h"

namespace {

// The rows of an image held at once: larger images are refused before anything is allocated.
constexpr OdUInt64 kMaxImageBytes = OdUInt64(1) << 30;

// The rows of the image, bottom row first, lent or copied; empty when the image has none.
class ImageRows {
 public:
  explicit ImageRows(const OdGiRasterImage& image) {
    const OdUInt64 w = image.widthInPixels(), h = image.heightInPixels(), bpp = image.bitsPerPixel();
    const OdUInt64 needed = (w * bpp + 7) / 8;
    m_rowSize = image.rowByteSize();
    if (w == 0 || h == 0 || bpp == 0 || bpp > 32 || m_rowSize < needed) return;
    if (OdUInt64(m_rowSize) * h > kMaxImageBytes) throw OdError(eOutOfMemory);
    m_rows = image.rowsPointer();
    if (!m_rows) {
      m_copy.resize(std::size_t(m_rowSize * h));
      image.copyRows(m_copy.data(), 0, OdUInt32(h));
      m_rows = m_copy.data();
    }
  }
  bool valid() const { return m_rows != nullptr; }
  const OdUInt8* row(OdUInt32 bottomUpIndex) const { return m_rows + std::size_t(bottomUpIndex) * m_rowSize; }

 private:
  const OdUInt8* m_rows = nullptr;
  std::vector<OdUInt8> m_copy;
  OdUInt64 m_rowSize = 0;
};

int luminance(OdUInt32 c) { return 30 * int(c & 0xFF) + 59 * int((c >> 8) & 0xFF) + 11 * int((c >> 16) & 0xFF); }

}  // namespace

void ExGiGDIGeometry::receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                         const OdGiRasterImage* image, const OdGeFlatPoint* boundary,
                                         OdUInt32 boundaryCount, bool transparency, double brightness, double contrast,
                                         double fade) {
  if (!m_hdc || !image || m_noRichOutput) return;
  const double det = u.x * v.y - u.y * v.x;
  if (std::fabs(det) <= 1e-10 || OdGeVector3d(u.x, u.y, 0).isNegligible() || OdGeVector3d(v.x, v.y, 0).isNegligible())
    return;
  // The image's own levels and fade make a converted copy, which is drawn in its place.
  const OdGiRasterImagePtr adjusted =
      adjustedRasterImage(*image, brightness, contrast, fade, m_palette.empty() ? 0 : m_palette[0]);
  if (!adjusted.isNull()) image = adjusted.get();
  const OdUInt32 width = image->widthInPixels(), height = image->heightInPixels(), bpp = image->bitsPerPixel();
  const ImageRows rows(*image);
  if (!rows.valid()) return;
  const double W = width, H = height;

  // Image pixel coordinates (x right, y down, cell corners) to device points.
  auto toDevice = [&](double x, double y) {
    return OdGePoint3d(origin.x + u.x * x + v.x * (H - y), origin.y + u.y * x + v.y * (H - y), 0);
  };
  // Bitonal images: the darker entry is the foreground in the current colour.
  const GdiColorRef background = m_palette.empty() ? 0 : m_palette[0];
  GdiColorRef bitonal[2] = {0, 0};
  int transparentIndex = -1;
  if (bpp == 1) {
    const int foreground = luminance(image->paletteColor(0)) <= luminance(image->paletteColor(1)) ? 0 : 1;
    bitonal[foreground] = m_fillBrush.color;
    GdiColorRef other = background;
    bool clear = transparency;
    const OdGiEffectiveTraitsData* traits = effectiveTraits();
    if (!transparency && traits && (traits->flags & 0x8000)) {
      const OdCmRawColor secondary = conveyorContext()->drawableTraits().currentSecondaryColor();
      const OdUInt32 method = secondary.colorMethod();
      const OdUInt32 word = secondary.rawValue();
      other = (method == OdCmRawColor::kColorIndex || method == OdCmRawColor::kIndexedKeepsIndex)
                  ? paletteEntry(OdUInt16(secondary.colorIndex()))
                  : gdiRgb(int((word >> 16) & 0xFF), int((word >> 8) & 0xFF), int(word & 0xFF));
      clear = false;
    }
    bitonal[1 - foreground] = other;
    if (clear) transparentIndex = 1 - foreground;
  }
  // The colour of image pixel (x, y counted from the top); false when it is not painted.
  auto sample = [&](OdUInt32 x, OdUInt32 y, GdiColorRef& color) {
    const OdUInt8* row = rows.row(height - 1 - y);
    switch (bpp) {
      case 32: {
        const OdUInt8* p = row + std::size_t(x) * 4;
        if (transparency && p[3] == 0) return false;
        color = gdiRgb(p[2], p[1], p[0]);
        return true;
      }
      case 24: {
        const OdUInt8* p = row + std::size_t(x) * 3;
        color = gdiRgb(p[2], p[1], p[0]);
        return true;
      }
      case 16: {
        const OdUInt32 w = OdUInt32(row[std::size_t(x) * 2]) | (OdUInt32(row[std::size_t(x) * 2 + 1]) << 8);
        color = gdiRgb(int((w >> 10) & 31) * 255 / 31, int((w >> 5) & 31) * 255 / 31, int(w & 31) * 255 / 31);
        return true;
      }
      default: {
        if (bpp > 8) return false;
        const OdUInt64 bit = OdUInt64(x) * bpp;
        const int shift = 8 - int(bit % 8) - int(bpp);
        const int index = shift >= 0 ? (row[bit / 8] >> shift) & ((1 << bpp) - 1) : 0;
        if (bpp == 1) {
          if (index == transparentIndex) return false;
          color = bitonal[index & 1];
          return true;
        }
        if (OdUInt32(index) >= image->paletteColorCount()) return false;
        color = image->paletteColor(index) & 0xFFFFFF;
        return true;
      }
    }
  };

  // The clip: the boundary, or the image's outline.
  std::vector<GdiPoint> clip;
  if (boundaryCount == 2 && boundary) {
    const OdGeFlatPoint& a = boundary[0];
    const OdGeFlatPoint& b = boundary[1];
    for (const OdGeFlatPoint& c : {a, OdGeFlatPoint(b.x, a.y), b, OdGeFlatPoint(a.x, b.y)})
      clip.push_back(roundPoint(toDevice(c.x + 0.5, c.y + 0.5)));
  } else if (boundaryCount > 2 && boundary) {
    for (OdUInt32 i = 0; i < boundaryCount; ++i)
      clip.push_back(roundPoint(toDevice(boundary[i].x + 0.5, boundary[i].y + 0.5)));
  } else {
    for (const OdGeFlatPoint& c : {OdGeFlatPoint(0, 0), OdGeFlatPoint(W, 0), OdGeFlatPoint(W, H), OdGeFlatPoint(0, H)})
      clip.push_back(roundPoint(toDevice(c.x, c.y)));
  }
  const int clipCount = int(clip.size());

  // The device box of the image, inside the device rectangle.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const OdGeFlatPoint& c : {OdGeFlatPoint(0, 0), OdGeFlatPoint(W, 0), OdGeFlatPoint(W, H), OdGeFlatPoint(0, H)}) {
    const OdGePoint3d p = toDevice(c.x, c.y);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  const GdiRect& r = m_deviceRect;
  const OdInt64 left = std::max<OdInt64>(roundCoordinate(x0), std::min(r.left, r.right));
  const OdInt64 top = std::max<OdInt64>(roundCoordinate(y0), std::min(r.top, r.bottom));
  const OdInt64 right = std::min<OdInt64>(roundCoordinate(x1), std::max(r.left, r.right));
  const OdInt64 bottom = std::min<OdInt64>(roundCoordinate(y1), std::max(r.top, r.bottom));
  if (right <= left || bottom <= top) return;
  const std::int32_t boxW = std::int32_t(right - left), boxH = std::int32_t(bottom - top);

  GdiBitmapInfo32 info;
  info.header.width = boxW;
  info.header.height = -boxH;
  info.header.bitCount = 32;
  std::shared_ptr<GdiBitmap> picture = GdiBitmap::createDIBSection(nullptr, info, gdi::DIB_RGB_COLORS);
  std::shared_ptr<GdiBitmap> mask = GdiBitmap::createDIBSection(nullptr, info, gdi::DIB_RGB_COLORS);
  if (!picture || !mask) throw OdError(eOutOfMemory);

  // Each device pixel's centre to image coordinates (the inverse of toDevice): centres, so that
  // rotated and mirrored placements cover the pixels of their box as upright ones do.
  for (std::int32_t by = 0; by < boxH; ++by) {
    for (std::int32_t bx = 0; bx < boxW; ++bx) {
      const double dx = double(left + bx) + 0.5 - origin.x, dy = double(top + by) + 0.5 - origin.y;
      const double a = (dx * v.y - dy * v.x) / det;  // along u
      const double b = (u.x * dy - u.y * dx) / det;  // along v
      const double ix = std::floor(a), iy = std::floor(H - b);
      GdiColorRef color = 0;
      const bool painted = ix >= 0 && ix < W && iy >= 0 && iy < H && sample(OdUInt32(ix), OdUInt32(iy), color);
      picture->setPixel(bx, by, painted ? color : 0);
      mask->setPixel(bx, by, painted ? 0 : 0xFFFFFF);
    }
  }

  pushClipPolygons(clip.data(), &clipCount, 1);
  const int previousMode = m_hdc->setStretchBltMode(bpp < 2 ? gdi::BLACKONWHITE : gdi::COLORONCOLOR);
  GdiMemoryDC source;
  source.selectObject(mask);
  m_hdc->bitBlt(std::int32_t(left), std::int32_t(top), boxW, boxH, &source, 0, 0, gdi::SRCAND);
  source.selectObject(picture);
  m_hdc->bitBlt(std::int32_t(left), std::int32_t(top), boxW, boxH, &source, 0, 0, gdi::SRCPAINT);
  m_hdc->setStretchBltMode(previousMode);
  popClip();
}
