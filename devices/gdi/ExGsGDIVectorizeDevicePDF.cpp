#include "devices/gdi/ExGsGDIVectorizeDevicePDF.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "devices/gdi/ExGdiOutputBackEnd.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "runtime/OdCmRawColor.h"
#include "runtime/OdError.h"
#include "runtime/OdRxObjectImpl.h"

namespace {

// The draw flag of a fill in the drawing's background colour (a text frame that masks what lies
// under it): its colour is the background, which the back end's contrast rule would turn black.
constexpr OdUInt32 kBackgroundColorFillFlag = 0x10000;

// A failure of the back end loses that primitive only; the drawing goes on, and the back end
// counts it.
template <class Draw>
void guarded(ExGdiOutputBackEnd& backEnd, Draw&& draw) {
  try {
    draw();
  } catch (const OdError& error) {
    backEnd.noteFailure(error.fullDescription());
  } catch (const std::exception& error) {
    backEnd.noteFailure(OdString(error.what()));
  } catch (...) {
    backEnd.noteFailure(OdString("an unknown error"));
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
    guarded(*m_backEnd, [&] { m_backEnd->drawPolygons(corners, &four, 1, true); });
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
  guarded(*m_backEnd, [&] { m_backEnd->drawPolygons(points, counts, polygonCount, true); });
}

void ExGsGDIVectorizeDevicePDF::popClip() {
  if (m_backEnd) guarded(*m_backEnd, [&] { m_backEnd->resetClipToOutput(); });
  if (clipDepth() > 0) ExGsGDIVectorizeDevice::popClip();
}

void ExGsGDIVectorizeDevicePDF::receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                                const OdGeVector3d* extrusion, OdInt32 baseMarker) {
  if (!m_backEnd || count <= 0 || !points || !extrusion ||
      extrusion->x * extrusion->x + extrusion->y * extrusion->y <= 0.25 || (extendedLineweights() && lineweight() > 1)) {
    ExGsGDIVectorizeDevice::receivePolyline(count, points, normal, extrusion, baseMarker);
    return;
  }
  guarded(*m_backEnd, [&] { m_backEnd->drawExtrudedPolyline(count, points, *extrusion); });
}

void ExGsGDIVectorizeDevicePDF::emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) {
  if (!m_backEnd) {
    ExGsGDIVectorizeDevice::emitPolylinePoints(count, points);
    return;
  }
  if (count <= 0 || !points) return;
  guarded(*m_backEnd, [&] { m_backEnd->drawPolyline(count, points); });
}

ExGsGDIVectorizeDevicePDF::PolygonFill ExGsGDIVectorizeDevicePDF::classifyPolygonFill(const PolygonFillCase& c) {
  if (!c.fillTypeAlways) return kOwnPolygon;
  if (c.backgroundColor) return kBackgroundFill;
  switch (c.fillKind) {
    case OdGiContext::kFillMText:
    case OdGiContext::kFillPaperHatch:
      return kOwnPolygon;
    // A layout's paper is filled in the paper colour, which the back end's contrast rule would
    // turn into a black sheet hiding the whole layout: it is filled as the background, as
    // viewports are.
    case OdGiContext::kFillSheet:
      return kBackgroundFill;
    case OdGiContext::kFillProxy:
      return c.fillAlways ? kFillPolygon : kBackgroundFill;
    case OdGiContext::kFillAttribute:
      return c.colorMode == 1 ? kOwnPolygon : kFillPolygon;
    case OdGiContext::kFillWipeout:
      return c.fillStyle == 64 || c.fillStyle == 73 ? kNoPolygon : kFillPolygon;
    default:
      return kFillPolygon;
  }
}

ExGsGDIVectorizeDevicePDF::PolygonFillCase ExGsGDIVectorizeDevicePDF::currentPolygonFillCase() const {
  PolygonFillCase c;
  const OdGiConveyorContext* context = conveyorContext();
  const OdGiEffectiveTraitsData* traits = effectiveTraits();
  c.fillTypeAlways = traits && traits->fillType == 1;
  c.backgroundColor = traits && (traits->drawFlags & kBackgroundColorFillFlag) != 0;
  c.fillAlways = m_fillAlways;
  c.fillStyle = fillStyle();
  c.colorMode = m_backEnd ? m_backEnd->colorMode() : 0;
  // The drawing's context knows what the drawable is; asked only when the answer matters.
  if (c.fillTypeAlways && !c.backgroundColor && context) {
    const OdGiDrawable* drawable = context->activeDrawable();
    OdGiConveyorContext* asking = const_cast<OdGiConveyorContext*>(context);
    const OdGiContext* drawing = drawable ? asking->contextOfDrawing() : nullptr;
    if (drawing) c.fillKind = drawing->drawableFillKind(drawable);
  }
  return c;
}

void ExGsGDIVectorizeDevicePDF::emitPolygonPoints(OdInt32 count, const OdGePoint3d* points,
                                                  const OdGeVector3d* normal) {
  if (!m_backEnd) {
    ExGsGDIVectorizeDevice::emitPolygonPoints(count, points, normal);
    return;
  }
  if (count <= 0 || !points) return;
  if (const OdGiEffectiveTraitsData* current = effectiveTraits();
      current && (current->flags & (kGiTraitsLayerOff | kGiTraitsLayerFrozen)) == 0) {
    m_fillAlways = current->fillType == 1;
    m_backEnd->fillSolid = m_fillAlways;
  }
  const OdInt32 style = fillStyle();
  if (style != 64 && style != 73) {
    guarded(*m_backEnd, [&] { m_backEnd->drawClosedPolyline(count, points); });
    return;
  }
  if (drawingText()) {
    // Glyphs are filled as the text's traits say, whatever draws them: their faces with holes
    // come here as triangles, whose outlines would make such letters bolder than the rest.
    const OdGiEffectiveTraitsData* traits = effectiveTraits();
    const bool filled = traits && traits->fillType == 1;
    guarded(*m_backEnd, [&] {
      if (filled) m_backEnd->fillPolygon(count, points);
      else m_backEnd->drawClosedPolyline(count, points);
    });
    return;
  }
  switch (classifyPolygonFill(currentPolygonFillCase())) {
    case kOwnPolygon:
      OdGiGeometrySimplifier::emitPolygonPoints(count, points, normal);
      return;
    case kBackgroundFill:
      guarded(*m_backEnd, [&] { m_backEnd->fillWithBackground(count, points); });
      return;
    case kNoPolygon:
      if (count == 4) return;
      [[fallthrough]];
    default:
      guarded(*m_backEnd, [&] { m_backEnd->fillPolygon(count, points); });
  }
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
  guarded(*m_backEnd, [&] { m_backEnd->fillPointList(OdInt32(face.size()), face.data()); });
  m_backEnd->fillSolid = wasSolid;
}
