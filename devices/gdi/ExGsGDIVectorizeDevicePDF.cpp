#include "devices/gdi/ExGsGDIVectorizeDevicePDF.h"

#include <algorithm>
#include <vector>

#include "devices/gdi/ExGdiOutputBackEnd.h"
#include "runtime/OdCmRawColor.h"
#include "runtime/OdError.h"
#include "runtime/OdRxObjectImpl.h"

namespace {

// A failure of the back end loses that primitive only; the drawing goes on.
template <class Draw>
void guarded(Draw&& draw) {
  try {
    draw();
  } catch (...) {
  }
}

}  // namespace

OdGsViewImplPtr ExGsGDIVectorizeDevicePDF::createView() {
  return OdGsViewImplPtr(OdRxObjectImpl<ExGDIVectorizeViewPDF>::createObject().get());
}

void ExGsGDIVectorizeDevicePDF::setColor(GdiColorRef color) {
  if (m_backEnd) m_backEnd->drawColor = color & 0xFFFFFF;
  ExGsGDIVectorizeDevice::setColor(color);
}

void ExGsGDIVectorizeDevicePDF::setColorIndex(OdUInt16 index) {
  if (!m_backEnd) {
    ExGsGDIVectorizeDevice::setColorIndex(index);
    return;
  }
  // The output takes the converter's own palette; the context keeps its colour.
  m_backEnd->drawColorIndex = index;
  if (index < paletteSize()) m_backEnd->drawColor = m_backEnd->colorOfIndex(index);
}

void ExGsGDIVectorizeDevicePDF::setEntityColor(OdUInt32 color) {
  if (m_backEnd) m_backEnd->drawColor = gdiRgb(int((color >> 16) & 0xFF), int((color >> 8) & 0xFF), int(color & 0xFF));
  ExGsGDIVectorizeDevice::setEntityColor(color);
}

void ExGsGDIVectorizeDevicePDF::setTraitsLineweight(OdInt32 hundredthsOfMm) {
  if (m_backEnd) m_backEnd->drawLineweight = hundredthsOfMm > 0 ? hundredthsOfMm : 0;
}

void ExGsGDIVectorizeDevicePDF::setFillStyle(OdInt32 code) {
  ExGsGDIVectorizeDevice::setFillStyle(code);
  if (m_backEnd) m_backEnd->fillSolid = fillStyle() == 64;
}

void ExGsGDIVectorizeDevicePDF::clipBackEndToRects(int count, const GdiRect* rectangles) {
  if (!m_backEnd || count <= 0 || !rectangles) return;
  for (int i = 0; i < count; ++i) {
    const GdiRect& r = rectangles[i];
    const std::int32_t x0 = std::min(r.left, r.right) - 1, x1 = std::max(r.left, r.right) + 1;
    const std::int32_t y0 = std::min(r.top, r.bottom) - 1, y1 = std::max(r.top, r.bottom) + 1;
    const GdiPoint corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const int four = 4;
    m_backEnd->fillSolid = false;
    guarded([&] { m_backEnd->drawPolygons(corners, &four, 1, true); });
  }
}

void ExGsGDIVectorizeDevicePDF::pushClipRect(const GdiPoint& cornerA, const GdiPoint& cornerB) {
  const GdiRect rect{cornerA.x, cornerA.y, cornerB.x, cornerB.y};
  clipBackEndToRects(1, &rect);
  ExGsGDIVectorizeDevice::pushClipRect(cornerA, cornerB);
}

void ExGsGDIVectorizeDevicePDF::pushClipRects(int count, const GdiRect* rectangles) {
  clipBackEndToRects(count, rectangles);
  ExGsGDIVectorizeDevice::pushClipRects(count, rectangles);
}

void ExGsGDIVectorizeDevicePDF::pushClipPolygons(const GdiPoint* points, const int* counts, int polygonCount) {
  if (!m_backEnd) {
    ExGsGDIVectorizeDevice::pushClipPolygons(points, counts, polygonCount);
    return;
  }
  m_backEnd->fillSolid = false;
  guarded([&] { m_backEnd->drawPolygons(points, counts, polygonCount, true); });
}

void ExGsGDIVectorizeDevicePDF::popClip() {
  if (m_backEnd) guarded([&] { m_backEnd->resetClipToOutput(); });
  if (clipDepth() > 0) ExGsGDIVectorizeDevice::popClip();
}

void ExGsGDIVectorizeDevicePDF::receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                                const OdGeVector3d* extrusion, OdInt32 baseMarker) {
  if (!m_backEnd || count <= 0 || !points || !extrusion ||
      extrusion->x * extrusion->x + extrusion->y * extrusion->y <= 0.25 || (extendedLineweights() && lineweight() > 1)) {
    ExGsGDIVectorizeDevice::receivePolyline(count, points, normal, extrusion, baseMarker);
    return;
  }
  guarded([&] { m_backEnd->drawExtrudedPolyline(count, points, *extrusion); });
}

void ExGsGDIVectorizeDevicePDF::emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) {
  if (!m_backEnd) {
    ExGsGDIVectorizeDevice::emitPolylinePoints(count, points);
    return;
  }
  if (count <= 0 || !points) return;
  guarded([&] { m_backEnd->drawPolyline(count, points); });
}

void ExGsGDIVectorizeDevicePDF::emitPolygonPoints(OdInt32 count, const OdGePoint3d* points,
                                                  const OdGeVector3d* normal) {
  if (!m_backEnd) {
    ExGsGDIVectorizeDevice::emitPolygonPoints(count, points, normal);
    return;
  }
  if (count <= 0 || !points) return;
  const OdInt32 style = fillStyle();
  guarded([&] {
    if ((style == 64 || style == 73) && m_backEnd->fillSolid) m_backEnd->fillPolygon(count, points);
    else m_backEnd->drawClosedPolyline(count, points);
  });
}

void ExGsGDIVectorizeDevicePDF::emitFaceWithHoles(OdInt32 entryCount, const OdInt32* entries,
                                                  const OdGeVector3d* normal) {
  if (!m_backEnd) {
    ExGsGDIVectorizeDevice::emitFaceWithHoles(entryCount, entries, normal);
    return;
  }
  if (entryCount <= 0 || !entries) return;
  const OdGePoint3d* vertices = currentVertices();
  const OdInt32 vertexCount = currentVertexCount();
  // The first loop's count and indices; anything after it is a hole.
  const OdInt64 loop = entries[0] < 0 ? -OdInt64(entries[0]) : OdInt64(entries[0]);
  if (loop <= 0 || loop >= OdInt64(entryCount)) throw OdError(eInvalidIndex);
  if (loop + 1 < OdInt64(entryCount)) {
    OdGiGeometrySimplifier::emitFaceWithHoles(entryCount, entries, normal);
    return;
  }
  std::vector<GdiPoint> face;
  face.reserve(std::size_t(loop));
  for (OdInt64 k = 1; k <= loop; ++k) {
    const OdInt32 index = entries[k];
    if (index < 0 || index >= vertexCount || !vertices) throw OdError(eInvalidIndex);
    face.push_back(roundPoint(vertices[index]));
  }
  const bool wasSolid = m_backEnd->fillSolid;
  m_backEnd->fillSolid = true;
  guarded([&] { m_backEnd->fillPointList(OdInt32(face.size()), face.data()); });
  m_backEnd->fillSolid = wasSolid;
}

void ExGDIVectorizeViewPDF::setSettingsObject(ExGdiOutputBackEnd* backEnd) {
  if (auto* device = dynamic_cast<ExGsGDIVectorizeDevicePDF*>(gdiDevice())) device->setBackEnd(backEnd);
}
