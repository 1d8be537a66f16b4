#include "devices/gdi/ExGsGDIVectorizeDevicePDF.h"

#include <algorithm>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObject.h"
#include "devices/gdi/ExGdiOutputBackEnd.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "layouts/OdDbLayout.h"
#include "runtime/OdCmRawColor.h"
#include "runtime/OdError.h"
#include "runtime/OdRxObjectImpl.h"

namespace {

// The draw flag of a fill in the drawing's background colour (a text frame that masks what lies
// under it): its colour is the background, which the back end's contrast rule would turn black.
constexpr OdUInt32 kBackgroundColorFillFlag = 0x10000;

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

ExGsGDIVectorizeDevicePDF::PolygonFill ExGsGDIVectorizeDevicePDF::classifyPolygonFill(const PolygonFillCase& c) {
  if (!c.fillTypeAlways) return kOwnPolygon;
  if (c.backgroundColor) return kBackgroundFill;
  if (!c.className) return kFillPolygon;
  const OdString name(c.className);
  auto is = [&name](const OdChar* other) { return name.compareIgnoringCase(other) == 0; };
  if (is(OD_T("AcDbMText"))) return kOwnPolygon;
  // A layout's paper is filled in the paper colour, which the back end's contrast rule would turn
  // into a black sheet hiding the whole layout: it is filled as the background, as viewports are.
  if (is(OD_T("AcDbLayout")) || is(OD_T("AcDbViewport"))) return kBackgroundFill;
  if (is(OD_T("AcDbProxyEntity")) && !c.fillAlways) return kBackgroundFill;
  if (is(OD_T("AcDbHatch"))) return c.hatchInPaperLayout ? kOwnPolygon : kFillPolygon;
  if (is(OD_T("AcDbAttribute")) && c.colorMode == 1) return kOwnPolygon;
  if (is(OD_T("AcDbWipeout")) && (c.fillStyle == 64 || c.fillStyle == 73)) return kNoPolygon;
  return kFillPolygon;
}

namespace {

// Whether a drawn hatch belongs to a block whose layout is a paper layout.
bool hatchInPaperLayout(const OdGiDrawable* drawable) {
  OdDbObjectPtr hatch = OdDbObjectPtr::cast(drawable);
  if (hatch.isNull()) return false;
  try {
    OdDbObjectPtr owner = hatch->recordedOwnerId().fetchObject(OdDb::kForRead, false);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr::cast(owner);
    if (block.isNull()) return false;
    OdDbObjectPtr object = block->layoutId().fetchObject(OdDb::kForRead, false);
    OdSmartPtr<OdDbLayout> layout = OdSmartPtr<OdDbLayout>::cast(object);
    return !layout.isNull() && layout->fetchLayoutName().compareIgnoringCase(OD_T("Model")) != 0;
  } catch (const OdError&) {
    return false;
  }
}

}  // namespace

ExGsGDIVectorizeDevicePDF::PolygonFillCase ExGsGDIVectorizeDevicePDF::currentPolygonFillCase(OdString& className) const {
  PolygonFillCase c;
  const OdGiConveyorContext* context = conveyorContext();
  const OdGiEffectiveTraitsData* traits = effectiveTraits();
  c.fillTypeAlways = traits && traits->fillType == 1;
  c.backgroundColor = traits && (traits->drawFlags & kBackgroundColorFillFlag) != 0;
  c.fillAlways = m_fillAlways;
  c.fillStyle = fillStyle();
  c.colorMode = m_backEnd ? m_backEnd->colorMode() : 0;
  const OdGiDrawable* drawable = context ? context->activeDrawable() : nullptr;
  if (drawable && drawable->classDescriptor()) {
    className = drawable->classDescriptor()->className();
    c.className = className.c_str();
    if (c.fillTypeAlways && className.compareIgnoringCase(OD_T("AcDbHatch")) == 0)
      c.hatchInPaperLayout = hatchInPaperLayout(drawable);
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
    guarded([&] { m_backEnd->drawClosedPolyline(count, points); });
    return;
  }
  if (drawingText()) {
    // Glyphs are filled as the text's traits say, whatever draws them: their faces with holes
    // come here as triangles, whose outlines would make such letters bolder than the rest.
    const OdGiEffectiveTraitsData* traits = effectiveTraits();
    const bool filled = traits && traits->fillType == 1;
    guarded([&] {
      if (filled) m_backEnd->fillPolygon(count, points);
      else m_backEnd->drawClosedPolyline(count, points);
    });
    return;
  }
  OdString className;
  switch (classifyPolygonFill(currentPolygonFillCase(className))) {
    case kOwnPolygon:
      OdGiGeometrySimplifier::emitPolygonPoints(count, points, normal);
      return;
    case kBackgroundFill:
      guarded([&] { m_backEnd->fillWithBackground(count, points); });
      return;
    case kNoPolygon:
      if (count == 4) return;
      [[fallthrough]];
    default:
      guarded([&] { m_backEnd->fillPolygon(count, points); });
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
  guarded([&] { m_backEnd->fillPointList(OdInt32(face.size()), face.data()); });
  m_backEnd->fillSolid = wasSolid;
}

void ExGDIVectorizeViewPDF::setSettingsObject(ExGdiOutputBackEnd* backEnd) {
  if (auto* device = dynamic_cast<ExGsGDIVectorizeDevicePDF*>(gdiDevice())) device->setBackEnd(backEnd);
}
