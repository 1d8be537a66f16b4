// Page layouts, plot settings and the mapping from W2D logical coordinates to the drawing.

#include <algorithm>
#include <set>
#include <cmath>
#include <string>

#include "compat/dwf/WT_XAML_File.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "dwf/import/DwfImporter.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbLayoutActivation.h"
#include "layouts/OdDbPlotSettingsImpl.h"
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

namespace {

constexpr double kMmPerInch = 25.4;
// Pages larger than this (about a kilometre) are taken as damaged: they keep the closest media.
constexpr double kLargestPaperMm = 1.0e6;

bool usablePaper(double width, double height, OdInt32 units) {
  const double k = units == 0 ? kMmPerInch : 1.0;
  return std::isfinite(width) && std::isfinite(height) && width > 0.0 && height > 0.0 && width * k <= kLargestPaperMm &&
         height * k <= kLargestPaperMm;
}

// The layout's paper becomes the page's own, unturned, with the printable part its section gives
// (none when the part does not lie on that paper): a standard sheet near the page's size would
// frame the page with margins it does not have.
void assignPagePaper(OdDbLayout* layout, double width, double height, OdInt32 units, const std::vector<double>& clip,
                     OdInt32 clipUnits) {
  layout->requireWritable();
  OdDbPlotSettingsImpl* impl = OdDbPlotSettingsImpl::getImpl(layout);
  const double k = units == 0 ? kMmPerInch : 1.0;
  const double w = width * k, h = height * k;
  impl->m_plotRotation = 0;
  impl->m_paperWidth = w;
  impl->m_paperHeight = h;
  impl->m_leftMargin = impl->m_bottomMargin = impl->m_rightMargin = impl->m_topMargin = 0.0;
  if (clip.size() != 4) return;
  const double c = clipUnits == 0 ? kMmPerInch : 1.0;
  const double x0 = clip[0] * c, y0 = clip[1] * c, x1 = clip[2] * c, y1 = clip[3] * c;
  // The part is written with the paper's own rounding: a thousandth of a millimetre past its edge
  // is on it.
  const double slack = 1e-3;
  const bool onPaper = std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1) && x0 < x1 &&
                       y0 < y1 && x0 >= -slack && y0 >= -slack && x1 <= w + slack && y1 <= h + slack;
  if (!onPaper) return;
  impl->m_leftMargin = std::max(0.0, x0);
  impl->m_bottomMargin = std::max(0.0, y0);
  impl->m_rightMargin = std::max(0.0, w - x1);
  impl->m_topMargin = std::max(0.0, h - y1);
}

}  // namespace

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
  const bool ownPaper = usablePaper(pageWidth, pageHeight, pageUnits);
  if (ownPaper) {
    assignPagePaper(layout.get(), pageWidth, pageHeight, pageUnits, pageClip, clipUnits);
    w = pageWidth, h = pageHeight;
  }
  const bool metric = database->getMEASUREMENT() != 0;
  if (pageUnits == 1 && !metric)
    w /= 25.4, h /= 25.4;
  else if (pageUnits == 0 && metric)
    w *= 25.4, h *= 25.4;
  if (layout->isModelLayout()) {
    database->setLIMMIN(OdGeFlatPoint(0.0, 0.0));
    database->setLIMMAX(OdGeFlatPoint(w, h));
  } else if (ownPaper) {
    // The sheet's own outline: its origin is the printable part's corner, not the paper's.
    OdGeFlatPoint low(1.0, 1.0), high(0.0, 0.0);
    layoutPaperExtents(layout.get(), low, high);
    database->setPLIMMIN(low);
    database->setPLIMMAX(high);
  } else {
    database->setPLIMMIN(OdGeFlatPoint(0.0, 0.0));
    database->setPLIMMAX(OdGeFlatPoint(w, h));
  }
}

void DwfCoordinateMapper::setPlacement(const std::vector<double>& t, OdInt32 units) {
  hasPlacement = false;
  if (t.size() != 16) return;
  for (double v : t)
    if (!std::isfinite(v)) return;
  // x' = a x + c y + e, y' = b x + d y + f.
  const double a = t[0], b = t[1], c = t[4], d = t[5], e = t[12], f = t[13];
  const double det = a * d - b * c;
  if (!std::isfinite(det) || std::fabs(det) <= 1e-300) return;
  placement.setToIdentity();
  placement.entry[0][0] = a, placement.entry[0][1] = c, placement.entry[0][3] = e;
  placement.entry[1][0] = b, placement.entry[1][1] = d, placement.entry[1][3] = f;
  placementUnits = units;
  hasPlacement = true;
}

bool DwfCoordinateMapper::placementFits(double width, double height) const {
  // The paper's corners back in logical points: a placement whose paper lies beyond twice the
  // 32-bit range, or within less than a point, puts no stream's points on it.
  const double a = placement.entry[0][0], c = placement.entry[0][1], e = placement.entry[0][3];
  const double b = placement.entry[1][0], d = placement.entry[1][1], f = placement.entry[1][3];
  const double det = a * d - b * c;
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  const double range = 4294967296.0;
  for (const auto& [px, py] :
       {std::pair(0.0, 0.0), std::pair(width, 0.0), std::pair(width, height), std::pair(0.0, height)}) {
    const double x = (d * (px - e) - c * (py - f)) / det, y = (a * (py - f) - b * (px - e)) / det;
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > range || std::fabs(y) > range) return false;
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  return x1 - x0 >= 1.0 && y1 - y0 >= 1.0;
}

void DwfCoordinateMapper::setFixedPagePlacement(const std::vector<double>& transform, OdInt32 units) {
  setPlacement(transform, units);
  if (hasPlacement) return;
  const double inches = 1.0 / (double(WT_XAML_File::kLogicalPerPageUnit) * 96.0);
  placement.setToIdentity();
  placement.entry[0][0] = placement.entry[1][1] = units == 0 ? inches : inches * kMmPerInch;
  placementUnits = units;
  hasPlacement = true;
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
  // A paper layout that took the page's own paper has its outline there; the drawing is put on
  // that outline.
  const bool onOwnPaper = !modelSpace && !layout.isNull() && usablePaper(pageWidth, pageHeight, pageUnits);
  OdGeFlatPoint low(1.0, 1.0), high(0.0, 0.0);
  if (onOwnPaper) layoutPaperExtents(layout.get(), low, high);
  // Where its resource puts it on the page, scaled from the page's units to the layout's.
  if (onOwnPaper && hasPlacement) {
    const double k = placementUnits == pageUnits ? 1.0 : placementUnits == 0 ? 1.0 / kMmPerInch : kMmPerInch;
    const double kx = (high.x - low.x) / (pageWidth * k), ky = (high.y - low.y) / (pageHeight * k);
    const bool fits = placementFits(pageWidth * k, pageHeight * k);
    if (fits && std::isfinite(kx) && std::isfinite(ky) && kx > 0.0 && ky > 0.0) {
      OdGeMatrix3d toLayout;
      toLayout.entry[0][0] = kx, toLayout.entry[0][3] = low.x;
      toLayout.entry[1][1] = ky, toLayout.entry[1][3] = low.y;
      unitsMatrix = toLayout * placement;
      useUnitsMatrix = true;
      scale = OdGePoint3d(1, 0, 0).transformBy(unitsMatrix).distanceTo(OdGePoint3d(0, 0, 0).transformBy(unitsMatrix));
      return;
    }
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
  // Every pass of the page fits alike, from no offset.
  offsetX = offsetY = 0.0;
  // The fit fills 0 to W and 0 to H; the paper starts at the outline's corner (the margins below
  // and left of the origin).
  const auto ontoOutline = [&] {
    if (!onOwnPaper || useUnitsMatrix || !(low.x <= high.x) || !std::isfinite(low.x) || !std::isfinite(low.y)) return;
    offsetX += low.x / scale;
    offsetY += low.y / scale;
  };
  if (useUnitsMatrix) {
    const OdGePoint3d x = OdGePoint3d(1, 0, 0).transformBy(unitsMatrix);
    const OdGePoint3d o = OdGePoint3d(0, 0, 0).transformBy(unitsMatrix);
    const OdGePoint3d y = OdGePoint3d(0, 1, 0).transformBy(unitsMatrix);
    if (std::fabs(x.z - o.z) <= 1e-10 && std::fabs(y.z - o.z) <= 1e-10) {
      scale = x.distanceTo(o);
      if (modelSpace) return;
      if (W >= extW * scale && H >= extH * scale) {
        if (!empty) centerOnPaper(W, H, extH, extW);
        if (scale != 0.0) ontoOutline();
        return;
      }
    }
  }
  useUnitsMatrix = false;
  if (extW == 0)
    scale = extH ? H / extH : 1.0;
  else
    scale = extH ? std::min(W / extW, H / extH) : W / extW;
  scale *= 0.95;
  if (!empty) centerOnPaper(W, H, extH, extW);
  if (scale != 0.0) ontoOutline();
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

OdString pageLayoutName(const DWFToolkit::DWFSection& section, const OdArray<OdString>& usedNames, int pageNumber) {
  const DWFToolkit::DWFProperty* property = section.findProperty("Layout Name", "");
  if (!property) property = section.findProperty("Layout Name", "AutoCAD Drawing");
  auto wide = [](const std::string& text) { return w2dString(widenW2dText(text)); };
  // A page is named as its package names it: a layout the file does not have (the drawing's next
  // free "Layout" name) would name its picture and notes after nothing the user knows.
  OdString name = property && !property->value.empty() ? wide(property->value) : wide(section.title());
  if (name.isEmpty() && pageNumber > 0) name = wide("Page " + std::to_string(pageNumber));
  auto used = [&](const OdString& n) {
    for (const OdString& u : usedNames)
      if (u == n) return true;
    return false;
  };
  if (used(name)) name = wide(section.name());
  if (used(name)) name = OdString();
  return name;
}

void namePageLayout(const DWFToolkit::DWFSection& section, const std::set<OdString>& usedUpperNames, int pageNumber,
                    DwfListedPage& page) {
  const DWFToolkit::DWFProperty* property = section.findProperty("Layout Name", "");
  if (!property) property = section.findProperty("Layout Name", "AutoCAD Drawing");
  auto wide = [](const std::string& text) { return w2dString(widenW2dText(text)); };
  auto taken = [&](const OdString& name) {
    OdString upper = name;
    upper.toUpperInPlace();
    return usedUpperNames.count(upper) != 0;
  };
  // A page is named as its package names it: a layout the file does not have (the drawing's next
  // free "Layout" name) would name its picture and notes after nothing the user knows.
  const OdString given = property && !property->value.empty() ? wide(property->value) : wide(section.title());
  const OdString numbered = pageNumber > 0 ? wide("Page " + std::to_string(pageNumber)) : OdString();
  page.givenName = given;
  page.renamedWhy.clear();
  // A page without a name is given its number, as its own.
  if (given.isEmpty()) {
    page.name = DwfNameMaker::make(DwfNameKind::kPage, numbered, numbered, taken, page.renamedWhy);
    page.renamedWhy.clear();
    return;
  }
  page.name = DwfNameMaker::make(DwfNameKind::kPage, given, numbered, taken, page.renamedWhy);
  // A name another page took gives way to the section's own name first.
  if (!page.renamedWhy.empty() && page.name != given) {
    std::u16string unused;
    const OdString sectionName = wide(section.name());
    if (taken(given) && !sectionName.isEmpty()) {
      const OdString other = DwfNameMaker::make(DwfNameKind::kPage, sectionName, numbered, taken, unused);
      if (!taken(other)) page.name = other;
    }
  }
}

void activatePageLayout(OdArray<OdString>& usedNames, OdString name, OdDbDatabase* database, DwfEntitySink& sink) {
  OdDbDictionaryPtr layouts =
      OdDbDictionaryPtr::cast(database->idOfLayoutDictionary(true).fetchObjectOrThrow(OdDb::kForRead).get());
  // The importer's index of the names answers at once: a package of many pages would walk them all
  // for each.
  std::set<OdString>* index = sink.importer ? &sink.importer->usedLayoutNameIndex : nullptr;
  bool used = false;
  if (index && index->size() == usedNames.size())
    used = index->count(name) != 0;
  else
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
    if (name.isEmpty() || used)
      name = nextFreeDictionaryName(OdString(OD_T("Layout")), database->idOfLayoutDictionary(true), 1);
    layouts = nullptr;
    OdDbObjectId blockId;
    const OdDbObjectId layoutId = database->addLayout(name, &blockId);
    sink.makeLayoutCurrent(layoutId);
    sink.setTargetBlock(blockId);
  }
  usedNames.append(name);
  if (index && index->size() + 1 == usedNames.size()) index->insert(name);
}

OdDbObjectId addViewportToLayout(DwfImporter& importer) {
  OdDbViewportPtr viewport = OdDbViewport::createObject();
  const OdDbObjectId blockId = importer.sink.targetBlock.isNull() ? OdDbObjectId() : importer.sink.targetBlock->ownId();
  OdSmartPtr<OdDbBlockTableRecord> block =
      OdSmartPtr<OdDbBlockTableRecord>::cast(blockId.fetchObjectOrThrow(OdDb::kForRead).get());
  OdDbLayoutPtr layout = OdDbLayoutPtr::cast(block->layoutId().fetchObjectOrThrow(OdDb::kForRead).get());
  OdSmartPtr<OdDbBlockTableRecord> owner =
      OdSmartPtr<OdDbBlockTableRecord>::cast(layout->fetchBlockRecordId().fetchObjectOrThrow(OdDb::kForWrite).get());
  return owner->addEntity(viewport.get());
}

}  // namespace TD_DWF_IMPORT
