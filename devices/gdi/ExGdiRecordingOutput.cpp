// The image device's recording output (WMF and EMF): the operations of the picture output
// recorded into the target's metafile with the pen rule's solid pens.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "devices/gdi/ExGdiRecordingOutput.h"
#include "devices/gdi/OutputPoints.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiMetafileDC.h"
#include "platform/gdi/GdiPen.h"
#include "platform/gdi/GdiRegion.h"
#include "platform/gdiplus/GpBitmap.h"
#include "platform/gdiplus/GpGraphics.h"
#include "platform/gdiplus/GpImage.h"
#include "platform/gdiplus/GpPath.h"

namespace {

GdiPoint metafilePoint(const OdGePoint3d& p, int height) {
  const auto whole = [](double v) {
    if (!(v == v)) return std::int32_t(0);
    return std::int32_t(std::trunc(std::clamp(v, -1.0e9, 1.0e9)));
  };
  return {whole(p.x + 0.5), whole(height - p.y + 0.5)};
}

GdiPoint metafilePoint(const GdiPoint& p, int height) {
  const std::int64_t y = std::int64_t(height) - p.y;
  return {p.x, std::int32_t(std::clamp<std::int64_t>(y, INT32_MIN, INT32_MAX))};
}

template <class Point>
std::vector<GdiPoint> metafilePoints(OdInt32 count, const Point* points, int height) {
  return convertedPoints<GdiPoint>(count, points, [height](const Point& p) { return metafilePoint(p, height); });
}

// MoveTo/LineTo along the points, equal neighbours skipped; closed adds the closing segment.
void strokePoints(GdiDC& dc, const std::vector<GdiPoint>& points, bool closed) {
  if (points.size() < 2) return;
  dc.moveToEx(points[0].x, points[0].y, nullptr);
  GdiPoint previous = points[0];
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (points[i].x == previous.x && points[i].y == previous.y) continue;
    dc.lineTo(points[i].x, points[i].y);
    previous = points[i];
  }
  if (closed) dc.lineTo(points[0].x, points[0].y);
}

}  // namespace

void ExGdiRecordingOutput::penColorAndWidth(OdUInt32& color, int& width) const {
  color = mappedDrawColor();
  const double pixels = penWidthMm() * m_target.pixelsPerMm;
  width = pixels >= 1.0 && pixels < 1.0e6 ? int(pixels) : 1;
}

// The pen and brush stay selected from one primitive to the next: a metafile of many small fills
// (text drawn as triangles) would otherwise hold a create, a select and a delete record for each.
void ExGdiRecordingOutput::selectMetafilePen(OdUInt32 color, int width) {
  MetafileObjects& held = m_metafileObjects;
  if (held.dc != m_target.metafile) {
    held = MetafileObjects{};
    held.dc = m_target.metafile;
  }
  if (held.pen && held.penColor == color && held.penWidth == width) return;
  std::shared_ptr<GdiPen> pen = GdiPen::create(gdi::PS_SOLID, width, color);
  m_target.metafile->selectObject(pen);
  held.pen = std::move(pen);
  held.penColor = color;
  held.penWidth = width;
}

void ExGdiRecordingOutput::selectMetafileBrush(OdUInt32 color) {
  MetafileObjects& held = m_metafileObjects;
  if (held.dc != m_target.metafile) {
    held = MetafileObjects{};
    held.dc = m_target.metafile;
  }
  if (held.brush && held.brushColor == color) return;
  std::shared_ptr<GdiBrush> brush = GdiBrush::createSolid(color);
  m_target.metafile->selectObject(brush);
  held.brush = std::move(brush);
  held.brushColor = color;
}

bool ExGdiRecordingOutput::leftOut(FigureKind kind, OdUInt32 color, int width, const std::vector<GdiPoint>& points,
                                   const std::vector<int>& counts) {
  if (points.empty()) return true;
  // Nothing is left out for lying outside the picture: an enhanced metafile's frame is made of all
  // that is recorded.
  bool onePixel = true;
  for (const GdiPoint& p : points) onePixel = onePixel && p.x == points[0].x && p.y == points[0].y;
  if (m_lastFigure.dc != m_target.metafile) {
    m_lastFigure = RecordedFigure{};
    m_dots.clear();
  }
  if (onePixel) {
    // Every figure on one pixel draws the same there, however many its points; one of another
    // kind or pen on that pixel since drew over it.
    const std::uint64_t pixel = std::uint64_t(std::uint32_t(points[0].x)) << 32 | std::uint32_t(points[0].y);
    const DotPen pen{kind, color, width};
    const auto [at, added] = m_dots.try_emplace(pixel, pen);
    if (!added && at->second == pen) return true;
    at->second = pen;
  } else {
    m_dots.clear();
  }
  RecordedFigure& last = m_lastFigure;
  if (last.dc == m_target.metafile && last.kind == kind && last.color == color && last.width == width &&
      last.counts == counts && last.points.size() == points.size() &&
      std::equal(points.begin(), points.end(), last.points.begin(),
                 [](const GdiPoint& a, const GdiPoint& b) { return a.x == b.x && a.y == b.y; }))
    return true;
  last.dc = m_target.metafile;
  last.kind = kind;
  last.color = color;
  last.width = width;
  last.counts = counts;
  last.points = points;
  return false;
}

void ExGdiRecordingOutput::strokeOnMetafile(const std::vector<GdiPoint>& points, bool closed) {
  if (!m_target.metafile) return;
  OdUInt32 color = 0;
  int width = 1;
  penColorAndWidth(color, width);
  if (leftOut(closed ? FigureKind::kClosedStroke : FigureKind::kOpenStroke, color, width, points)) return;
  selectMetafilePen(color, width);
  strokePoints(*m_target.metafile, points, closed);
}

void ExGdiRecordingOutput::fillOnMetafile(const std::vector<GdiPoint>& points, OdUInt32 penColor, int penWidth) {
  if (!m_target.metafile || points.size() < 3) return;
  if (leftOut(FigureKind::kFill, penColor, penWidth, points)) return;
  selectMetafilePen(penColor, penWidth);
  // One polygon record draws the outline with the pen and fills the inside (alternate rule) with
  // the brush of the same colour, as the outline and a region fill would.
  if (points.size() <= 0x7FFF) {
    selectMetafileBrush(penColor);
    const int count = int(points.size());
    if (m_target.metafile->polyPolygon(points.data(), &count, 1)) return;
  }
  strokePoints(*m_target.metafile, points, true);
  m_target.metafile->fillRgn(GdiRegion::createPolygon(points.data(), int(points.size()), gdi::ALTERNATE),
                             GdiBrush::createSolid(penColor));
}

void ExGdiRecordingOutput::drawPolyline(OdInt32 count, const OdGePoint3d* points) {
  if (count > 1 && points) strokeOnMetafile(metafilePoints(count, points, m_target.height), false);
}

void ExGdiRecordingOutput::drawClosedPolyline(OdInt32 count, const OdGePoint3d* points) {
  if (count > 0 && points) strokeOnMetafile(metafilePoints(count, points, m_target.height), true);
}

void ExGdiRecordingOutput::drawExtrudedPolyline(OdInt32 count, const OdGePoint3d* points,
                                                const OdGeVector3d& extrusion) {
  if (count <= 0 || !points) return;
  const OdGePoint3d first[2] = {points[0], points[0] + extrusion};
  strokeOnMetafile(metafilePoints(2, first, m_target.height), false);
  for (OdInt32 i = 1; i < count; ++i) {
    const OdGePoint3d side[4] = {points[i - 1], points[i], points[i] + extrusion, points[i - 1] + extrusion};
    strokeOnMetafile(metafilePoints(4, side, m_target.height), false);
  }
}

void ExGdiRecordingOutput::fillWithPenOnMetafile(const std::vector<GdiPoint>& points) {
  OdUInt32 color = 0;
  int width = 1;
  penColorAndWidth(color, width);
  fillOnMetafile(points, color, width);
}

void ExGdiRecordingOutput::fillPolygon(OdInt32 count, const OdGePoint3d* points) {
  if (count >= 3 && points) fillWithPenOnMetafile(metafilePoints(count, points, m_target.height));
}

void ExGdiRecordingOutput::fillPointList(OdInt32 count, const GdiPoint* points) {
  if (count >= 3 && points) fillWithPenOnMetafile(metafilePoints(count, points, m_target.height));
}

// One polygon record of all the loops: its alternate rule keeps the holes open.
bool ExGdiRecordingOutput::fillLoops(const OdGePoint3d* points, const OdInt32* counts, OdInt32 loopCount) {
  if (!m_target.metafile || !points || !counts || loopCount <= 0 || loopCount > 0x7FFF) return false;
  std::vector<GdiPoint> all;
  std::vector<int> sizes;
  for (OdInt32 i = 0; i < loopCount; points += counts[i], ++i) {
    if (counts[i] <= 0 || counts[i] > 0x7FFF || all.size() + std::size_t(counts[i]) > 0x7FFF) return false;
    const std::vector<GdiPoint> loop = metafilePoints(counts[i], points, m_target.height);
    all.insert(all.end(), loop.begin(), loop.end());
    sizes.push_back(counts[i]);
  }
  OdUInt32 color = 0;
  int width = 1;
  penColorAndWidth(color, width);
  if (leftOut(FigureKind::kLoops, color, width, all, sizes)) return true;
  selectMetafilePen(color, width);
  selectMetafileBrush(color);
  return m_target.metafile->polyPolygon(all.data(), sizes.data(), int(sizes.size()));
}

void ExGdiRecordingOutput::fillWithBackground(OdInt32 count, const OdGePoint3d* points) {
  if (count < 3 || !points) return;
  fillOnMetafile(metafilePoints(count, points, m_target.height), m_target.backgroundColorRef(), 1);
}

// A picture is drawn as the raster output draws it, into a bitmap of the output pixels it covers,
// and recorded as that bitmap: one copy when it covers every pixel of its box, otherwise a mask that
// blacks out the pixels it covers (AND) and the picture, black elsewhere, laid over it (OR), so that
// what lies outside it, beside a turned picture or outside its clip, stays as drawn before.
void ExGdiRecordingOutput::drawPicture(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                       OdInt32 width, OdInt32 height, const OdUInt32* argb, OdInt32 clipCount,
                                       const OdGePoint3d* clip) {
  if (!m_target.metafile || !argb || width <= 0 || height <= 0) return;
  // What comes after the picture is compared with nothing before it.
  m_lastFigure.kind = FigureKind::kNone;
  m_dots.clear();
  const double h = m_target.height;
  const OdGePoint3d topLeft = origin + v * double(height);
  const GpPointF start{float(topLeft.x - 0.5), float(h - topLeft.y - 0.5)};
  const GpPointF alongRow{float(u.x), float(-u.y)};
  const GpPointF downColumn{float(-v.x), float(v.y)};
  // The output pixels the picture can reach: its corners, within the output and the clip's box.
  double low[2] = {double(m_target.width), double(m_target.height)}, high[2] = {0.0, 0.0};
  auto cover = [&](double x, double y, double(&lo)[2], double(&hi)[2]) {
    lo[0] = std::min(lo[0], x), lo[1] = std::min(lo[1], y), hi[0] = std::max(hi[0], x), hi[1] = std::max(hi[1], y);
  };
  for (const double a : {0.0, double(width)})
    for (const double b : {0.0, double(height)})
      cover(start.x + a * alongRow.x + b * downColumn.x, start.y + a * alongRow.y + b * downColumn.y, low, high);
  std::vector<GpPointF> polygon;
  if (clipCount >= 3 && clip) {
    double clipLow[2] = {INFINITY, INFINITY}, clipHigh[2] = {-INFINITY, -INFINITY};
    for (OdInt32 i = 0; i < clipCount; ++i) {
      polygon.push_back({float(clip[i].x - 0.5), float(h - clip[i].y - 0.5)});
      cover(polygon.back().x, polygon.back().y, clipLow, clipHigh);
    }
    for (int k = 0; k < 2; ++k) low[k] = std::max(low[k], clipLow[k]), high[k] = std::min(high[k], clipHigh[k]);
  }
  const double left = std::max(0.0, std::floor(low[0])), top = std::max(0.0, std::floor(low[1]));
  const double right = std::min(double(m_target.width), std::ceil(high[0]) + 1.0);
  const double bottom = std::min(double(m_target.height), std::ceil(high[1]) + 1.0);
  if (!(right > left) || !(bottom > top)) return;
  const int x0 = int(left), y0 = int(top), boxWidth = int(right - left), boxHeight = int(bottom - top);

  std::unique_ptr<GpImage> image = GpImage::fromArgb(width, height, argb);
  GpBitmap box(boxWidth, boxHeight);
  if (!image || !box.ok()) return;
  {
    GpGraphics graphics(box);
    graphics.setSmoothingMode(GpGraphics::Smoothing::kAntiAlias);
    GpPath region(GpPath::FillMode::kAlternate);
    for (GpPointF& p : polygon) p = {p.x - float(x0), p.y - float(y0)};
    if (!polygon.empty()) region.addPolygon(polygon);
    graphics.drawImageMapped(*image, {start.x - float(x0), start.y - float(y0)}, alongRow, downColumn, region);
  }

  // Rows bottom up, 24-bit colours; the mask one bit a pixel, 1 (white) where the picture is not.
  const std::size_t colourStride = (std::size_t(boxWidth) * 3 + 3) / 4 * 4;
  const std::size_t maskStride = (std::size_t(boxWidth) + 31) / 32 * 4;
  std::vector<std::uint8_t> colours(colourStride * std::size_t(boxHeight), 0);
  std::vector<std::uint8_t> mask(maskStride * std::size_t(boxHeight), 0);
  // A pixel the picture covers in part is mixed with the background, as it would be on the sheet.
  const GdiColorRef background = m_target.backgroundColorRef();
  std::size_t covered = 0;
  for (int y = 0; y < boxHeight; ++y) {
    std::uint8_t* colourRow = colours.data() + std::size_t(boxHeight - 1 - y) * colourStride;
    std::uint8_t* maskRow = mask.data() + std::size_t(boxHeight - 1 - y) * maskStride;
    for (int x = 0; x < boxWidth; ++x) {
      const GpArgb pixel = box.pixel(x, y);
      if ((pixel >> 24) == 0) {
        maskRow[x / 8] |= std::uint8_t(0x80 >> (x % 8));
        continue;
      }
      ++covered;
      const GdiColorRef mixed = GdiDC::blendOver(pixel, background);
      colourRow[std::size_t(x) * 3] = std::uint8_t(gdiBlue(mixed));
      colourRow[std::size_t(x) * 3 + 1] = std::uint8_t(gdiGreen(mixed));
      colourRow[std::size_t(x) * 3 + 2] = std::uint8_t(gdiRed(mixed));
    }
  }
  if (covered == 0) return;
  auto dibInfo = [&](std::uint16_t bits) {
    GdiBitmapInfo32 info;
    info.header.width = boxWidth;
    info.header.height = boxHeight;
    info.header.bitCount = bits;
    if (bits == 1) info.colors = {GdiRgbQuad{0, 0, 0, 0}, GdiRgbQuad{255, 255, 255, 0}};
    return info;
  };
  GdiMetafileDC& dc = *m_target.metafile;
  const bool whole = covered == std::size_t(boxWidth) * std::size_t(boxHeight);
  if (!whole)
    dc.stretchDIBits(x0, y0, boxWidth, boxHeight, 0, 0, boxWidth, boxHeight, mask.data(), mask.size(), dibInfo(1),
                     gdi::DIB_RGB_COLORS, gdi::SRCAND);
  dc.stretchDIBits(x0, y0, boxWidth, boxHeight, 0, 0, boxWidth, boxHeight, colours.data(), colours.size(), dibInfo(24),
                   gdi::DIB_RGB_COLORS, whole ? gdi::SRCCOPY : gdi::SRCPAINT);
}
