// The image device's picture output: polylines, polygon fills, pictures and clips drawn with the
// GDI+ stand-in into the target's bitmap, in the colour mode and with the pen widths of the target.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "devices/gdi/ExGdiPictureOutput.h"
#include "devices/gdi/OutputPoints.h"
#include "platform/gdiplus/GpBitmap.h"
#include "platform/gdiplus/GpGraphics.h"
#include "platform/gdiplus/GpImage.h"
#include "platform/gdiplus/GpPath.h"

namespace {

// Device coordinates far outside any picture are held where float pixels stay exact enough.
constexpr double kCoordinateLimit = 1.0e7;

float truncatedPixel(double value) {
  if (!(value == value)) return 0.0f;
  return float(std::trunc(std::clamp(value, -kCoordinateLimit, kCoordinateLimit)));
}

struct PixelPoint {
  float x, y;
  bool operator==(const PixelPoint&) const = default;
};

PixelPoint outputPixel(const OdGePoint3d& p, int height) {
  return {truncatedPixel(p.x + 0.5), truncatedPixel(height - p.y + 0.5)};
}

GpPointF outputPixelF(const OdGePoint3d& p, int height) {
  const PixelPoint q = outputPixel(p, height);
  return {q.x, q.y};
}

GpPointF outputPixelF(const GdiPoint& p, int height) { return {float(p.x), truncatedPixel(double(height) - p.y)}; }

template <class Point>
std::vector<GpPointF> outputPolygon(OdInt32 count, const Point* points, int height) {
  return convertedPoints<GpPointF>(count, points, [height](const Point& p) { return outputPixelF(p, height); });
}

}  // namespace

ExGdiPictureOutput::ExGdiPictureOutput(const ImageRenderTarget& target) : ExGdiTargetOutput(target) {
  if (!m_target.bitmap) return;
  m_width = m_target.bitmap->width();
  m_height = m_target.bitmap->height();
  // Every pixel starts as the background, whatever the picture held before.
  m_graphics = std::make_unique<GpGraphics>(*m_target.bitmap);
  m_graphics->clear(m_target.backgroundArgb);
  m_graphics->setSmoothingMode(GpGraphics::Smoothing::kAntiAlias);
}

ExGdiPictureOutput::~ExGdiPictureOutput() = default;

float ExGdiPictureOutput::outputPenWidth() const { return float(m_target.penPixelsPerMm * penWidthMm()); }

void ExGdiPictureOutput::drawPolyline(OdInt32 count, const OdGePoint3d* points) {
  if (!m_graphics || count <= 0 || !points) return;
  strokeOutputPolyline(gpArgbFromColorRef(mappedDrawColor()), outputPenWidth(), count, points);
}

void ExGdiPictureOutput::strokeOutputPolyline(GpArgb color, float width, OdInt32 count, const OdGePoint3d* points) {
  const PixelPoint first = outputPixel(points[0], m_height);
  PixelPoint previous = first;
  // The points written in place into room kept between polylines, a repeat of the pixel before
  // left out.
  std::vector<GpPointF>& line = m_linePoints;
  line.resize(std::size_t(count));
  GpPointF* out = line.data();
  std::size_t used = 1;
  out[0] = GpPointF{first.x, first.y};
  for (OdInt32 i = 1; i < count; ++i) {
    const PixelPoint next = outputPixel(points[i], m_height);
    if (next == previous) continue;
    out[used++] = GpPointF{next.x, next.y};
    previous = next;
  }
  line.resize(used);
  // One stroke of the whole polyline: a thin pen's segments are a pixel or two long, each a stroke
  // of its own would cost far more than its pixels.
  if (line.size() >= 2) {
    m_graphics->drawPolyline(color, width, line.data(), line.size(), false);
    return;
  }
  // A point, or a polyline that stays on one pixel (points arrive as two equal points), leaves a
  // small cross of the pen's width rather than nothing.
  m_graphics->drawLine(color, width, first.x, first.y, first.x, first.y - 0.1f);
  m_graphics->drawLine(color, width, first.x, first.y, first.x, first.y + 0.1f);
  m_graphics->drawLine(color, width, first.x, first.y, first.x - 0.1f, first.y);
  m_graphics->drawLine(color, width, first.x, first.y, first.x + 0.1f, first.y);
}

void ExGdiPictureOutput::drawClosedPolyline(OdInt32 count, const OdGePoint3d* points) {
  if (!m_graphics || count <= 0 || !points) return;
  const GpArgb color = gpArgbFromColorRef(mappedDrawColor());
  const float width = outputPenWidth();
  std::vector<GpPointF>& line = m_linePoints;
  line.clear();
  for (OdInt32 i = 0; i < count; ++i) {
    const PixelPoint p = outputPixel(points[i], m_height);
    line.push_back(GpPointF{p.x, p.y});
  }
  m_graphics->drawPolyline(color, width, line.data(), line.size(), true);
}

void ExGdiPictureOutput::drawExtrudedPolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d& extrusion) {
  if (!m_graphics || count <= 0 || !points) return;
  const GpArgb color = gpArgbFromColorRef(mappedDrawColor());
  const float width = outputPenWidth();
  auto line = [&](const OdGePoint3d& from, const OdGePoint3d& to) {
    const PixelPoint a = outputPixel(from, m_height), b = outputPixel(to, m_height);
    m_graphics->drawLine(color, width, a.x, a.y, b.x, b.y);
  };
  line(points[0], points[0] + extrusion);
  for (OdInt32 i = 1; i < count; ++i) {
    line(points[i - 1], points[i]);
    line(points[i], points[i] + extrusion);
    line(points[i] + extrusion, points[i - 1] + extrusion);
  }
}

void ExGdiPictureOutput::fillOutputPolygon(const std::vector<GpPointF>& polygon, OdUInt32 colorRef) const {
  GpPath path(GpPath::FillMode::kAlternate);
  path.addPolygon(polygon);
  m_graphics->fillRegion(gpArgbFromColorRef(colorRef), path);
}

void ExGdiPictureOutput::fillPolygon(OdInt32 count, const OdGePoint3d* points) {
  if (!m_graphics || count < 3 || !points) return;
  fillOutputPolygon(outputPolygon(count, points, m_height), mappedDrawColor());
}

void ExGdiPictureOutput::fillPointList(OdInt32 count, const GdiPoint* points) {
  if (!m_graphics || count < 3 || !points) return;
  fillOutputPolygon(outputPolygon(count, points, m_height), mappedDrawColor());
}

bool ExGdiPictureOutput::fillLoops(const OdGePoint3d* points, const OdInt32* counts, OdInt32 loopCount) {
  if (!m_graphics || !points || !counts || loopCount <= 0) return false;
  GpPath path(GpPath::FillMode::kAlternate);
  for (OdInt32 i = 0; i < loopCount; points += counts[i], ++i)
    if (counts[i] >= 3) path.addPolygon(outputPolygon(counts[i], points, m_height));
  m_graphics->fillRegion(gpArgbFromColorRef(mappedDrawColor()), path);
  return true;
}

// The glyph's own outline, not rounded to whole pixels as other fills are: its pixels are those
// whose centres it covers, and its dropouts.
bool ExGdiPictureOutput::fillGlyph(const OdGePoint3d* points, const OdInt32* counts, OdInt32 loopCount) {
  if (!m_graphics || !points || !counts || loopCount <= 0) return false;
  m_glyphPoints.clear();
  m_glyphCounts.clear();
  for (OdInt32 i = 0; i < loopCount; points += counts[i], ++i) {
    if (counts[i] < 0) return false;
    for (OdInt32 k = 0; k < counts[i]; ++k) m_glyphPoints.push_back({points[k].x, double(m_height) - points[k].y});
    m_glyphCounts.push_back(counts[i]);
  }
  const std::vector<GlyphPixels::Run>& runs =
      m_glyphPixels.runsOf(m_glyphPoints.data(), m_glyphCounts.data(), int(m_glyphCounts.size()), m_width, m_height);
  const GpArgb color = gpArgbFromColorRef(mappedDrawColor());
  if (!runs.empty()) m_graphics->fillPixelRuns(color, runs.data(), runs.size());
  return true;
}

bool ExGdiPictureOutput::dropsFillWithin(const OdGePoint3d& low, const OdGePoint3d& high) {
  if (!m_graphics) return false;
  if (!std::isfinite(low.x) || !std::isfinite(low.y) || !std::isfinite(high.x) || !std::isfinite(high.y)) return false;
  // A glyph (fillGlyph) sets a pixel when it crosses a row or a column of pixel centres, and only
  // then: a box that crosses neither holds none of its fill, nor of its dropouts. Nor does a box
  // beyond the pixels' edges (a dropout takes the pixel nearest it).
  const double top = double(m_height) - high.y, bottom = double(m_height) - low.y;
  const bool outside = high.x < -0.5 || low.x >= m_width - 0.5 || bottom < -0.5 || top >= m_height - 0.5;
  return outside || (std::floor(high.x) < std::ceil(low.x) && std::floor(bottom) < std::ceil(top));
}

// The centre line is drawn as a polyline of no width is, so that the narrow segments of a
// polyline meet at its corners as its thin segments do.
void ExGdiPictureOutput::markNarrowFill(const OdGePoint3d& from, const OdGePoint3d& to) {
  if (!m_graphics) return;
  const OdGePoint3d line[2] = {from, to};
  strokeOutputPolyline(gpArgbFromColorRef(mappedDrawColor()), 1.0f, 2, line);
}

void ExGdiPictureOutput::fillWithBackground(OdInt32 count, const OdGePoint3d* points) {
  if (!m_graphics || count < 3 || !points) return;
  fillOutputPolygon(outputPolygon(count, points, m_height), m_target.backgroundColorRef());
}

void ExGdiPictureOutput::drawPicture(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                     OdInt32 width, OdInt32 height, const OdUInt32* argb, OdInt32 clipCount,
                                     const OdGePoint3d* clip) {
  if (!m_graphics || !argb || width <= 0 || height <= 0) return;
  std::unique_ptr<GpImage> image = GpImage::fromArgb(width, height, argb);
  if (!image) return;
  // Device y runs up, the picture's rows and the output's down: the top-left corner is the start.
  const double h = m_height;
  const OdGePoint3d topLeft = origin + v * double(height);
  // Device pixel i spans [i, i + 1]; output pixel i is centred on i.
  const GpPointF start{float(topLeft.x - 0.5), float(h - topLeft.y - 0.5)};
  const GpPointF alongRow{float(u.x), float(-u.y)};
  const GpPointF downColumn{float(-v.x), float(v.y)};
  GpPath region(GpPath::FillMode::kAlternate);
  if (clipCount >= 3 && clip) {
    std::vector<GpPointF> polygon;
    polygon.reserve(std::size_t(clipCount));
    for (OdInt32 i = 0; i < clipCount; ++i) polygon.push_back({float(clip[i].x - 0.5), float(h - clip[i].y - 0.5)});
    region.addPolygon(polygon);
  }
  m_graphics->drawImageMapped(*image, start, alongRow, downColumn, region);
}

void ExGdiPictureOutput::fillShadedTriangle(const OdGePoint3d (&points)[3], const OdUInt32 (&colors)[3]) {
  if (!m_graphics) return;
  // A gradient may run through the background colour; its corners keep their colours.
  const GpPointF corners[3] = {outputPixelF(points[0], m_height), outputPixelF(points[1], m_height),
                               outputPixelF(points[2], m_height)};
  const GpArgb shades[3] = {gpArgbFromColorRef(modeColor(colors[0])), gpArgbFromColorRef(modeColor(colors[1])),
                            gpArgbFromColorRef(modeColor(colors[2]))};
  m_graphics->fillShadedTriangle(corners, shades);
}

void ExGdiPictureOutput::drawPolygons(const GdiPoint* points, const int* counts, int polygonCount, bool clip) {
  if (!m_graphics || !points || !counts || polygonCount <= 0) return;
  GpPath path(GpPath::FillMode::kAlternate);
  std::size_t offset = 0;
  for (int i = 0; i < polygonCount; ++i) {
    const int n = counts[i];
    if (n < 0) return;
    if (n > 2) path.addPolygon(outputPolygon(n, points + offset, m_height));
    offset += std::size_t(n);
  }
  if (clip) m_graphics->setClip(path, GpGraphics::CombineMode::kIntersect);
}

int ExGdiPictureOutput::resetClipToOutput() {
  if (!m_graphics) return 0;
  const float w = float(m_width), h = float(m_height);
  const GpPointF whole[4] = {{w, h}, {0.0f, h}, {0.0f, 0.0f}, {w, 0.0f}};
  GpPath path(GpPath::FillMode::kAlternate);
  path.addPolygon(whole, 4);
  m_graphics->setClip(path, GpGraphics::CombineMode::kReplace);
  return 0;
}
