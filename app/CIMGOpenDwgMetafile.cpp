// WMF and EMF output: the drawing back end's twins draw into the render target's metafile with
// the pen rule's solid pens; the save closes the recording and writes it.

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/CIMGOpenDwg.h"
#include "app/CIMGOpenDwgBackEnd.h"
#include "app/OutputFileCommit.h"
#include "app/OutputPoints.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiMetafile.h"
#include "platform/gdi/GdiMetafileDC.h"
#include "platform/gdi/GdiPen.h"
#include "platform/gdi/GdiRegion.h"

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

void CIMGOpenDwgBackEnd::penColorAndWidth(OdUInt32& color, int& width) const {
  color = mappedDrawColor(drawColor);
  const double pixels = penWidthMm() * m_target.pixelsPerMm;
  width = pixels >= 1.0 && pixels < 1.0e6 ? int(pixels) : 1;
}

// The pen and brush stay selected from one primitive to the next: a metafile of many small fills
// (text drawn as triangles) would otherwise hold a create, a select and a delete record for each.
void CIMGOpenDwgBackEnd::selectMetafilePen(OdUInt32 color, int width) {
  MetafileObjects& held = m_metafileObjects;
  if (held.dc != m_target.metafile) held = MetafileObjects{m_target.metafile};
  if (held.pen && held.penColor == color && held.penWidth == width) return;
  std::shared_ptr<GdiPen> pen = GdiPen::create(gdi::PS_SOLID, width, color);
  m_target.metafile->selectObject(pen);
  held.pen = std::move(pen);
  held.penColor = color;
  held.penWidth = width;
}

void CIMGOpenDwgBackEnd::selectMetafileBrush(OdUInt32 color) {
  MetafileObjects& held = m_metafileObjects;
  if (held.dc != m_target.metafile) held = MetafileObjects{m_target.metafile};
  if (held.brush && held.brushColor == color) return;
  std::shared_ptr<GdiBrush> brush = GdiBrush::createSolid(color);
  m_target.metafile->selectObject(brush);
  held.brush = std::move(brush);
  held.brushColor = color;
}

void CIMGOpenDwgBackEnd::strokeOnMetafile(const std::vector<GdiPoint>& points, bool closed) {
  if (!m_target.metafile) return;
  OdUInt32 color = 0;
  int width = 1;
  penColorAndWidth(color, width);
  selectMetafilePen(color, width);
  strokePoints(*m_target.metafile, points, closed);
}

void CIMGOpenDwgBackEnd::fillOnMetafile(const std::vector<GdiPoint>& points, OdUInt32 penColor, int penWidth) {
  if (!m_target.metafile || points.size() < 3) return;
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

void CIMGOpenDwgBackEnd::drawPolylineOnMetafile(OdInt32 count, const OdGePoint3d* points) {
  if (count > 1 && points) strokeOnMetafile(metafilePoints(count, points, m_target.height), false);
}

void CIMGOpenDwgBackEnd::drawClosedPolylineOnMetafile(OdInt32 count, const OdGePoint3d* points) {
  if (count > 0 && points) strokeOnMetafile(metafilePoints(count, points, m_target.height), true);
}

void CIMGOpenDwgBackEnd::drawExtrudedPolylineOnMetafile(OdInt32 count, const OdGePoint3d* points,
                                                 const OdGeVector3d& extrusion) {
  if (count <= 0 || !points) return;
  const OdGePoint3d first[2] = {points[0], points[0] + extrusion};
  strokeOnMetafile(metafilePoints(2, first, m_target.height), false);
  for (OdInt32 i = 1; i < count; ++i) {
    const OdGePoint3d side[4] = {points[i - 1], points[i], points[i] + extrusion, points[i - 1] + extrusion};
    strokeOnMetafile(metafilePoints(4, side, m_target.height), false);
  }
}

void CIMGOpenDwgBackEnd::fillWithPenOnMetafile(const std::vector<GdiPoint>& points) {
  OdUInt32 color = 0;
  int width = 1;
  penColorAndWidth(color, width);
  fillOnMetafile(points, color, width);
}

void CIMGOpenDwgBackEnd::fillPolygonOnMetafile(OdInt32 count, const OdGePoint3d* points) {
  if (count >= 3 && points) fillWithPenOnMetafile(metafilePoints(count, points, m_target.height));
}

void CIMGOpenDwgBackEnd::fillPointListOnMetafile(OdInt32 count, const GdiPoint* points) {
  if (count >= 3 && points) fillWithPenOnMetafile(metafilePoints(count, points, m_target.height));
}

// One polygon record of all the loops: its alternate rule keeps the holes open.
bool CIMGOpenDwgBackEnd::fillLoopsOnMetafile(const OdGePoint3d* points, const OdInt32* counts, OdInt32 loopCount) {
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
  selectMetafilePen(color, width);
  selectMetafileBrush(color);
  return m_target.metafile->polyPolygon(all.data(), sizes.data(), int(sizes.size()));
}

void CIMGOpenDwgBackEnd::fillWithBackgroundOnMetafile(OdInt32 count, const OdGePoint3d* points) {
  if (count < 3 || !points) return;
  drawColor = m_target.backgroundColorRef();
  fillOnMetafile(metafilePoints(count, points, m_target.height), drawColor, 1);
}

bool CIMGOpenDwg::saveMetafileOutput(std::string& outputName) {
  outputName += OutputType == 5 ? ".wmf" : ".emf";
  outputFilePath = outputName;
  std::shared_ptr<GdiMetafile> recorded = outputMetafileDC ? outputMetafileDC->close() : nullptr;
  outputMetafileDC.reset();
  // The next drawing of the batch gets a fresh reference context.
  prepareMetafileDc();
  if (!recorded) return false;
  std::shared_ptr<GdiMetafile> written = OutputType == 5 ? recorded : recorded->toEnhanced(nullptr);
  if (!written) return false;
  // Written under a temporary name, renamed into place when whole.
  OutputFileCommit file(outputName);
  std::string reason;
  return !file.failed() && written->copyToFile(file.temporaryPath()) && file.commit(reason);
}
