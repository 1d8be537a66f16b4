// The drawing back end of the image device: what the device's geometry output sends (polylines,
// polygon fills, clips) is drawn with the GDI+ stand-in into the output bitmap's graphics, in the
// colour mode and with the pen widths of the settings.

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/CIMGOpenDwg.h"
#include "app/OutputPoints.h"
#include "app/RenderTargetState.h"
#include "platform/gdiplus/GpGraphics.h"
#include "platform/gdiplus/GpPath.h"

namespace {

// Device coordinates far outside any picture are held where float pixels stay exact enough.
constexpr double kCoordinateLimit = 1.0e7;

// NaN is the one value unequal to itself and becomes 0 here, since the clamp would let it through.
// The cut is towards zero: 12.9 gives 12 and -0.7 gives 0.
float truncatedPixel(double value) {
  if (!(value == value)) return 0.0f;
  return float(std::trunc(std::clamp(value, -kCoordinateLimit, kCoordinateLimit)));
}

// Both parts hold whole numbers after truncation, so the exact comparison is reliable for telling
// whether two points share a pixel.
struct PixelPoint {
  float x, y;
  bool operator==(const PixelPoint&) const = default;
};

// Device y grows upwards and bitmap y downwards, hence the subtraction from the height. Adding a
// half before the cut rounds to the nearest pixel: with a height of 600, (10.2, 100.4) becomes
// (10, 500).
PixelPoint outputPixel(const OdGePoint3d& p) {
  return {truncatedPixel(p.x + 0.5), truncatedPixel(g_outPixHeight - p.y + 0.5)};
}

GpPointF outputPixelF(const OdGePoint3d& p) {
  const PixelPoint q = outputPixel(p);
  return {q.x, q.y};
}

// Flips y the same way but adds no half, and x is neither cut nor clamped: with a height of 600,
// (10, 100) becomes (10, 500).
GpPointF outputPixelF(const GdiPoint& p) {
  return {float(p.x), truncatedPixel(double(g_outPixHeight) - p.y)};
}

template <class Point>
std::vector<GpPointF> outputPolygon(OdInt32 count, const Point* points) {
  return convertedPoints<GpPointF>(count, points, [](const Point& p) { return outputPixelF(p); });
}

OdUInt32 backgroundColorRef() { return g_colorIndexPalette[std::size_t(g_backColor & 0xFF)]; }

}  // namespace

OdUInt32 CIMGOpenDwg::mappedDrawColor(OdUInt32 color) {
  color &= 0xFFFFFF;
  // A colour equal to the background would not show, so it is exchanged for palette entry 0, or
  // entry 7 when the background index is 0. This comes before the mode is applied, so grey is
  // worked out from the exchanged colour. The mask above drops the top byte, which would spoil the
  // comparison.
  if (color == backgroundColorRef()) color = g_colorIndexPalette[g_backColor != 0 ? 0 : 7];
  switch (g_backMode) {
    case 0:
      return color;
    case 1: {
      // Red is in the low byte. Pure red, 0x0000FF, weighs 0.299 * 255 + 0.5 = 76.7, cut to 76,
      // and comes out as 0x4C4C4C.
      const double r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
      const OdUInt32 grey = OdUInt32(std::trunc(0.299 * r + 0.587 * g + 0.114 * b + 0.5)) & 0xFF;
      return grey | (grey << 8) | (grey << 16);
    }
    default:
      return g_colorIndexPalette[0];
  }
}

int CIMGOpenDwg::colorMode() const { return g_backMode; }

OdUInt32 CIMGOpenDwg::colorOfIndex(OdUInt16 index) const {
  return index < kColorIndexCount ? g_colorIndexPalette[index] : 0;
}

double CIMGOpenDwg::penWidthMm() const {
  // The pen table counts only while drawColor is still the palette colour of drawColorIndex. Any
  // other colour takes its own lineweight, in hundredths of a millimetre: 25 gives 0.25.
  const bool indexed = drawColorIndex < kColorIndexCount && drawColor == g_colorIndexPalette[drawColorIndex];
  return (UseDefaultWidth != 0 || !indexed) ? drawLineweight / 100.0 : g_penWidthTable[drawColorIndex];
}

float CIMGOpenDwg::outputPenWidth() const { return float(g_pixelsPerMm * penWidthMm()); }

bool CIMGOpenDwg::metafileOutput() const { return OutputType == 5 || OutputType == 6; }

// The metafile test comes before the graphics test, here and in the other drawing methods, so
// metafile output does not depend on g_outputGraphics being set.
void CIMGOpenDwg::drawPolyline(OdInt32 count, const OdGePoint3d* points) {
  if (metafileOutput()) return drawPolylineOnMetafile(count, points);
  if (!g_outputGraphics || count <= 0 || !points) return;
  const GpArgb color = gpArgbFromColorRef(mappedDrawColor(drawColor));
  const float width = outputPenWidth();
  const PixelPoint first = outputPixel(points[0]);
  PixelPoint previous = first;
  bool drawn = false;
  for (OdInt32 i = 1; i < count; ++i) {
    const PixelPoint next = outputPixel(points[i]);
    // previous stays at the last pixel drawn to, so the next segment joins on without a gap.
    // Pixels (5,5), (5,5), (8,5) give a single line.
    if (next == previous) continue;
    g_outputGraphics->drawLine(color, width, previous.x, previous.y, next.x, next.y);
    previous = next;
    drawn = true;
  }
  if (drawn) return;
  // A point, or a polyline that stays on one pixel (points arrive as two equal points), leaves a
  // small cross of the pen's width rather than nothing.
  g_outputGraphics->drawLine(color, width, first.x, first.y, first.x, first.y - 0.1f);
  g_outputGraphics->drawLine(color, width, first.x, first.y, first.x, first.y + 0.1f);
  g_outputGraphics->drawLine(color, width, first.x, first.y, first.x - 0.1f, first.y);
  g_outputGraphics->drawLine(color, width, first.x, first.y, first.x + 0.1f, first.y);
}

void CIMGOpenDwg::drawClosedPolyline(OdInt32 count, const OdGePoint3d* points) {
  if (metafileOutput()) return drawClosedPolylineOnMetafile(count, points);
  if (!g_outputGraphics || count <= 0 || !points) return;
  const GpArgb color = gpArgbFromColorRef(mappedDrawColor(drawColor));
  const float width = outputPenWidth();
  for (OdInt32 i = 0; i < count; ++i) {
    // The modulo leads the last point back to the first. Equal pixels are not skipped here, so a
    // single point is drawn as a line from itself to itself.
    const PixelPoint a = outputPixel(points[i]), b = outputPixel(points[(i + 1) % count]);
    g_outputGraphics->drawLine(color, width, a.x, a.y, b.x, b.y);
  }
}

void CIMGOpenDwg::drawExtrudedPolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d& extrusion) {
  if (metafileOutput()) return drawExtrudedPolylineOnMetafile(count, points, extrusion);
  if (!g_outputGraphics || count <= 0 || !points) return;
  const GpArgb color = gpArgbFromColorRef(mappedDrawColor(drawColor));
  const float width = outputPenWidth();
  auto line = [&](const OdGePoint3d& from, const OdGePoint3d& to) {
    const PixelPoint a = outputPixel(from), b = outputPixel(to);
    g_outputGraphics->drawLine(color, width, a.x, a.y, b.x, b.y);
  };
  // Draws the edge at the first point; each later point then adds a base segment, its own edge and
  // the shifted segment back. Four points give 1 + 3 * 3 = 10 lines, and a single point gives just
  // its edge.
  line(points[0], points[0] + extrusion);
  for (OdInt32 i = 1; i < count; ++i) {
    line(points[i - 1], points[i]);
    line(points[i], points[i] + extrusion);
    line(points[i] + extrusion, points[i - 1] + extrusion);
  }
}

// Expects a colour that is already mapped and a caller that has checked g_outputGraphics. With the
// alternate rule, parts the outline encloses twice stay unfilled.
void CIMGOpenDwg::fillOutputPolygon(const std::vector<GpPointF>& polygon, OdUInt32 colorRef) {
  GpPath path(GpPath::FillMode::kAlternate);
  path.addPolygon(polygon);
  g_outputGraphics->fillRegion(gpArgbFromColorRef(colorRef), path);
}

OdUInt32 CIMGOpenDwg::mappedFillColor() {
  const OdUInt32 color = mappedDrawColor(drawColor);
  // Outside grey mode the mapped colour replaces drawColor, so later calls start from it, and
  // penWidthMm may stop matching the palette and use the lineweight. In grey mode drawColor keeps
  // the unmapped colour.
  if (g_backMode != 1) drawColor = color;
  return color;
}

void CIMGOpenDwg::fillPolygon(OdInt32 count, const OdGePoint3d* points) {
  if (metafileOutput()) return fillPolygonOnMetafile(count, points);
  if (!g_outputGraphics || count < 3 || !points) return;
  fillOutputPolygon(outputPolygon(count, points), mappedFillColor());
}

void CIMGOpenDwg::fillPointList(OdInt32 count, const GdiPoint* points) {
  if (metafileOutput()) return fillPointListOnMetafile(count, points);
  if (!g_outputGraphics || count < 3 || !points) return;
  fillOutputPolygon(outputPolygon(count, points), mappedFillColor());
}

void CIMGOpenDwg::fillWithBackground(OdInt32 count, const OdGePoint3d* points) {
  if (metafileOutput()) return fillWithBackgroundOnMetafile(count, points);
  if (!g_outputGraphics || count < 3 || !points) return;
  // Taken straight from the palette, because mappedDrawColor would exchange the background colour
  // for a contrasting one. drawColor keeps the background colour after the call.
  drawColor = backgroundColorRef();
  fillOutputPolygon(outputPolygon(count, points), drawColor);
}

void CIMGOpenDwg::drawPolygons(const GdiPoint* points, const int* counts, int polygonCount, bool clip) {
  // Metafile output keeps no clip.
  if (metafileOutput() || !g_outputGraphics || !points || !counts || polygonCount <= 0) return;
  // The colour is worked out as for every fill, though only the clip uses the path.
  mappedFillColor();
  // All polygons share one alternate path, so one lying inside another cuts a hole in the clip.
  GpPath path(GpPath::FillMode::kAlternate);
  std::size_t offset = 0;
  for (int i = 0; i < polygonCount; ++i) {
    const int n = counts[i];
    // A negative count ends the call before setClip, leaving the clip as it was.
    if (n < 0) return;
    if (n > 2) path.addPolygon(outputPolygon(n, points + offset));
    // The points lie back to back, so the offset also moves past polygons too short to add: counts
    // 4, 2, 3 start at 0, 4 and 6.
    offset += std::size_t(n);
  }
  // Intersecting can only narrow the clip, so successive calls add up until resetClipToOutput
  // replaces it.
  if (clip) g_outputGraphics->setClip(path, GpGraphics::CombineMode::kIntersect);
}

// Puts the clip back to the whole bitmap by replacing it, since an intersection could not widen it
// again. The result is 0 with or without graphics, so it does not tell whether a clip was set.
int CIMGOpenDwg::resetClipToOutput() {
  if (!g_outputGraphics) return 0;
  const float w = float(g_outPixWidth), h = float(g_outPixHeight);
  const GpPointF whole[4] = {{w, h}, {0.0f, h}, {0.0f, 0.0f}, {w, 0.0f}};
  GpPath path(GpPath::FillMode::kAlternate);
  path.addPolygon(whole, 4);
  g_outputGraphics->setClip(path, GpGraphics::CombineMode::kReplace);
  return 0;
}
