// Page layouts, plot settings and the mapping from W2D logical coordinates to the drawing.

#include <algorithm>
#include <cmath>

#include "database/nongraphical/OdDbDictionary.h"
#include "dwf/import/DwfImporter.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbLayoutActivation.h"
#include "layouts/OdDbPlotSettingsValidator.h"
#include "layouts/OdDbViewport.h"
#include "runtime/errors/OdError.h"

namespace TD_DWF_IMPORT {

void DwfCoordinateMapper::resetExtents() {
  extents[0] = extents[1] = 2147483647;
  extents[2] = extents[3] = -2147483647 - 1;
}

OdGePoint3d DwfCoordinateMapper::mapPoint(const WT_Logical_Point& p) const {
  if (useUnitsMatrix) return OdGePoint3d(double(p.m_x), double(p.m_y), 0.0).transformBy(unitsMatrix);
  return OdGePoint3d((double(p.m_x) + offsetX) * scale, (double(p.m_y) + offsetY) * scale, 0.0);
}

void DwfCoordinateMapper::addToExtents(const WT_Object& object, WT_File& file) {
  if (!file.rendition().m_visible) return;
  WT_Logical_Box box;
  if (!object.bounds(box)) return;
  const bool clipped = clipBox[0] || clipBox[1] || clipBox[2] || clipBox[3];
  if (clipped && (box.m_min.m_x < clipBox[0] || box.m_max.m_x > clipBox[2] || box.m_min.m_y < clipBox[1] ||
                  box.m_max.m_y > clipBox[3]))
    return;
  extents[0] = std::min(extents[0], box.m_min.m_x);
  extents[1] = std::min(extents[1], box.m_min.m_y);
  extents[2] = std::max(extents[2], box.m_max.m_x);
  extents[3] = std::max(extents[3], box.m_max.m_y);
}

void DwfCoordinateMapper::setPagePaper(double width, double height, OdInt32 units) {
  pageWidth = width;
  pageHeight = height;
  pageUnits = units;
}

void DwfCoordinateMapper::setupPagePlot(double width, double height, OdInt32 units) {
  if (pageUnits == 2) setPagePaper(width, height, units);
  OdDbDatabase* database = importer->database.get();
  OdDbLayoutPtr layout = importer->sink.openCurrentLayout(OdDb::kForWrite);
  if (layout.isNull()) return;
  double w = pageWidth, h = pageHeight;
  if (OdDbPlotSettingsValidatorPtr validator = plotValidatorOf(database); !validator.isNull()) {
    validator->assignPlotDevice(layout.get(), OdString(OD_T("DWF6 ePlot.pc3")), OdString());
    validator->assignPlotRotation(layout.get(), 0);
    OdInt32 mediaUnits = pageUnits;
    double mw = w, mh = h;
    validator->assignClosestMedia(layout.get(), mw, mh, mediaUnits, 1);
    double paperWidth = 0.0, paperHeight = 0.0;
    layout->fetchPaperSize(paperWidth, paperHeight);
    if (std::fabs(paperWidth - w) > 1e-10 && std::fabs(paperHeight - h) > 1e-10) {
      validator->assignPlotRotation(layout.get(), 1);
      std::swap(w, h);
      mw = w, mh = h;
      mediaUnits = pageUnits;
      validator->assignClosestMedia(layout.get(), mw, mh, mediaUnits, 1);
    }
    validator->assignPaperUnits(layout.get(), database->getMEASUREMENT() ? 1 : 0);
  }
  const bool metric = database->getMEASUREMENT() != 0;
  if (pageUnits == 1 && !metric) w /= 25.4, h /= 25.4;
  else if (pageUnits == 0 && metric) w *= 25.4, h *= 25.4;
  if (layout->isModelLayout()) {
    database->setLIMMIN(OdGeFlatPoint(0.0, 0.0));
    database->setLIMMAX(OdGeFlatPoint(w, h));
  } else {
    database->setPLIMMIN(OdGeFlatPoint(0.0, 0.0));
    database->setPLIMMAX(OdGeFlatPoint(w, h));
  }
}

void DwfCoordinateMapper::fitExtentsToPaper() {
  OdDbLayoutPtr layout = importer->sink.openCurrentLayout(OdDb::kForRead);
  double W = pageWidth, H = pageHeight;
  bool modelSpace = false;
  if (!layout.isNull()) {
    layout->fetchPaperSize(W, H);
    const OdInt16 rotation = layout->fetchPlotRotation();
    if (rotation == 1 || rotation == 3) std::swap(W, H);
    modelSpace = layout->fetchBlockRecordId() == importer->database->idOfModelSpace();
  }
  if (W <= 0.0 || H <= 0.0) {
    // A layout without paper takes the page's own.
    W = pageUnits == 0 ? pageWidth * 25.4 : pageWidth;
    H = pageUnits == 0 ? pageHeight * 25.4 : pageHeight;
  }
  if (importer->database->getMEASUREMENT() == 0) W /= 25.4, H /= 25.4;
  const bool empty = extentsEmpty();
  // 64-bit: a page may span the whole 32-bit range.
  const OdInt64 extW64 = empty ? 1 : OdInt64(extents[2]) - extents[0];
  const OdInt64 extH64 = empty ? 1 : OdInt64(extents[3]) - extents[1];
  const OdInt32 extW = OdInt32(std::min<OdInt64>(extW64, 2147483647));
  const OdInt32 extH = OdInt32(std::min<OdInt64>(extH64, 2147483647));
  if (useUnitsMatrix) {
    const OdGePoint3d x = OdGePoint3d(1, 0, 0).transformBy(unitsMatrix);
    const OdGePoint3d o = OdGePoint3d(0, 0, 0).transformBy(unitsMatrix);
    const OdGePoint3d y = OdGePoint3d(0, 1, 0).transformBy(unitsMatrix);
    if (std::fabs(x.z - o.z) <= 1e-10 && std::fabs(y.z - o.z) <= 1e-10) {
      scale = x.distanceTo(o);
      if (modelSpace) return;
      if (W >= extW * scale && H >= extH * scale) {
        if (!empty) centerOnPaper(W, H, extH, extW);
        return;
      }
    }
  }
  useUnitsMatrix = false;
  if (extW == 0) scale = extH ? H / extH : 1.0;
  else scale = extH ? std::min(W / extW, H / extH) : W / extW;
  scale *= 0.95;
  if (!empty) centerOnPaper(W, H, extH, extW);
}

void DwfCoordinateMapper::centerOnPaper(double W, double H, OdInt32 extH, OdInt32 extW) {
  if (scale == 0.0) return;
  if (extents[0] < 0 || extents[2] > W) {
    useUnitsMatrix = false;
    offsetX = (W / scale - extW) * 0.5 - extents[0];
  }
  if (extents[1] < 0 || extents[3] > H) {
    useUnitsMatrix = false;
    offsetY = (H / scale - extH) * 0.5 - extents[1];
  }
}

OdString pageLayoutName(const DWFToolkit::DWFSection& section, const OdArray<OdString>& usedNames) {
  const DWFToolkit::DWFProperty* property = section.findProperty("Layout Name", "");
  if (!property) property = section.findProperty("Layout Name", "AutoCAD Drawing");
  if (!property) return OdString();
  auto wide = [](const std::string& text) { return w2dString(widenW2dText(text)); };
  OdString name = property->value.empty() ? wide(section.title()) : wide(property->value);
  auto used = [&](const OdString& n) {
    for (const OdString& u : usedNames)
      if (u == n) return true;
    return false;
  };
  if (used(name)) name = wide(section.name());
  if (used(name)) name = OdString();
  return name;
}

void activatePageLayout(OdArray<OdString>& usedNames, OdString name, OdDbDatabase* database, DwfEntitySink& sink) {
  OdDbDictionaryPtr layouts = OdDbDictionaryPtr::cast(database->idOfLayoutDictionary(true).fetchObjectOrThrow(OdDb::kForRead).get());
  bool used = false;
  for (const OdString& u : usedNames) used = used || u == name;
  const OdDbObjectId existing = name.isEmpty() || layouts.isNull() ? OdDbObjectId() : layouts->entryId(name);
  if (!name.isEmpty() && !existing.isNull() && !used) {
    OdDbLayoutPtr layout = OdDbLayoutPtr::cast(existing.fetchObjectOrThrow(OdDb::kForRead).get());
    const OdDbObjectId blockId = layout.isNull() ? OdDbObjectId() : layout->fetchBlockRecordId();
    layout = nullptr;
    layouts = nullptr;
    sink.makeLayoutCurrent(existing);
    sink.setTargetBlock(blockId);
  } else {
    if (name.isEmpty() || used) name = nextFreeDictionaryName(OdString(OD_T("Layout")), database->idOfLayoutDictionary(true), 1);
    layouts = nullptr;
    OdDbObjectId blockId;
    const OdDbObjectId layoutId = database->addLayout(name, &blockId);
    sink.makeLayoutCurrent(layoutId);
    sink.setTargetBlock(blockId);
  }
  usedNames.append(name);
}

OdDbObjectId addViewportToLayout(DwfImporter& importer) {
  OdDbViewportPtr viewport = OdDbViewport::createObject();
  const OdDbObjectId blockId = importer.sink.targetBlock.isNull() ? OdDbObjectId() : importer.sink.targetBlock->ownId();
  OdSmartPtr<OdDbBlockTableRecord> block = OdSmartPtr<OdDbBlockTableRecord>::cast(blockId.fetchObjectOrThrow(OdDb::kForRead).get());
  OdDbLayoutPtr layout = OdDbLayoutPtr::cast(block->layoutId().fetchObjectOrThrow(OdDb::kForRead).get());
  OdSmartPtr<OdDbBlockTableRecord> owner = OdSmartPtr<OdDbBlockTableRecord>::cast(
      layout->fetchBlockRecordId().fetchObjectOrThrow(OdDb::kForWrite).get());
  return owner->addEntity(viewport.get());
}

}  // namespace TD_DWF_IMPORT
