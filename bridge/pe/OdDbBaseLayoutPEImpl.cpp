/*
 * Reads layout and plot settings for graphics code that holds a layout only as an OdRxObject. Each
 * call checks the class first and raises for null or a foreign object, then asks the layout
 * directly or opens the block record it refers to. Nothing is cached and nothing in the layout is
 * changed, so answers follow its current state.
 */
#include "bridge/pe/OdDbBaseLayoutPEImpl.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "layouts/OdDbLayout.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// Returning a reference is possible because null raises too; no caller here has a null case to
// handle.
const OdDbLayout& asLayout(const OdRxObject* object) {
  if (!object || !object->classDescriptor()->isDerivedFromClass(OdDbLayout::desc()))
    throw OdError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, OdDbLayout::desc());
  return *static_cast<const OdDbLayout*>(object);
}

// A block that does not open gives a null pointer, which both callers turn into an empty answer. A
// block id that leads to another class raises instead.
OdDbBlockTableRecordPtr openBlock(const OdDbLayout& layout) {
  OdDbObjectPtr object = layout.fetchBlockRecordId().fetchObject(OdDb::kForRead, false);
  if (object.isNull()) return OdDbBlockTableRecordPtr();
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr::cast(object);
  if (block.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbBlockTableRecord::desc());
  return block;
}

}  // namespace

OdDbBaseLayoutPEImpl& OdDbBaseLayoutPEImpl::instance() {
  static OdStaticRxObject<OdDbBaseLayoutPEImpl> extension;
  return extension;
}

OdString OdDbBaseLayoutPEImpl::layoutName(const OdRxObject* layout) const { return asLayout(layout).fetchLayoutName(); }

bool OdDbBaseLayoutPEImpl::isModelLayout(const OdRxObject* layout) const {
  const OdDbLayout& l = asLayout(layout);
  OdDbDatabase* db = l.ownId().databaseOf();
  // The model layout is recognised by its block, not by its name, so renaming it changes nothing.
  // A layout that belongs to no database answers false.
  return db && l.fetchBlockRecordId() == db->idOfModelSpace();
}

// The link between this question and the numbered flag is made only here. Mixing it up with the
// flag in showsPlotStyles would still compile.
bool OdDbBaseLayoutPEImpl::printsLineweights(const OdRxObject* layout) const { return asLayout(layout).layoutFlag80(); }

bool OdDbBaseLayoutPEImpl::showsPlotStyles(const OdRxObject* layout) const { return asLayout(layout).layoutFlag02(); }

OdString OdDbBaseLayoutPEImpl::paperSizeName(const OdRxObject* layout) const {
  return asLayout(layout).fetchCanonicalMediaName();
}

void OdDbBaseLayoutPEImpl::paperSize(const OdRxObject* layout, double& width, double& height) const {
  asLayout(layout).fetchPaperSize(width, height);
}

OdInt16 OdDbBaseLayoutPEImpl::plotRotation(const OdRxObject* layout) const {
  return asLayout(layout).fetchPlotRotation();
}

double OdDbBaseLayoutPEImpl::topMargin(const OdRxObject* layout) const {
  double left, bottom, right, top;
  // All four margins are filled in the order left, bottom, right, top. They are all doubles, so a
  // swapped argument would go unnoticed: with 5, 10, 7 and 20 the top margin is 20.
  asLayout(layout).fetchPaperMargins(left, bottom, right, top);
  return top;
}

double OdDbBaseLayoutPEImpl::rightMargin(const OdRxObject* layout) const { return asLayout(layout).fetchRightMargin(); }

double OdDbBaseLayoutPEImpl::bottomMargin(const OdRxObject* layout) const {
  return asLayout(layout).fetchBottomMargin();
}

double OdDbBaseLayoutPEImpl::leftMargin(const OdRxObject* layout) const {
  double left, bottom, right, top;
  // The same four-value call as in topMargin, keeping the first value; for 5, 10, 7 and 20 that is
  // 5.
  asLayout(layout).fetchPaperMargins(left, bottom, right, top);
  return left;
}

// Goes from the layout to its block and returns the layout id stored there, not the layout's own
// id. The result is null when the block does not open.
OdDbIdStub* OdDbBaseLayoutPEImpl::layoutIdThroughBlock(const OdRxObject* layout) const {
  OdDbBlockTableRecordPtr block = openBlock(asLayout(layout));
  return block.isNull() ? nullptr : block->layoutId().stub();
}

bool OdDbBaseLayoutPEImpl::overallViewportMissing(const OdRxObject* layout) const {
  return asLayout(layout).fetchOverallViewportId().isErasedOrMissing();
}

// Use the extents only when the result is true. It is false both when the block does not open and
// when the block reports anything but eOk.
bool OdDbBaseLayoutPEImpl::blockExtents(const OdRxObject* layout, OdGeExtents3d& extents) const {
  OdDbBlockTableRecordPtr block = openBlock(asLayout(layout));
  return !block.isNull() && block->drawableExtents(extents) == eOk;
}

bool OdDbBaseLayoutPEImpl::usesStandardScale(const OdRxObject* layout) const {
  return asLayout(layout).usesStandardScale();
}

double OdDbBaseLayoutPEImpl::standardScaleFactor(const OdRxObject* layout) const {
  return asLayout(layout).fetchScaleFactor();
}

void OdDbBaseLayoutPEImpl::customScale(const OdRxObject* layout, double& numerator, double& denominator) const {
  // The two parts are passed on undivided, so a caller that forms the ratio has to deal with a
  // zero denominator.
  asLayout(layout).fetchCustomScale(numerator, denominator);
}

OdInt16 OdDbBaseLayoutPEImpl::plotType(const OdRxObject* layout) const { return asLayout(layout).fetchPlotType(); }

OdString OdDbBaseLayoutPEImpl::plotViewName(const OdRxObject* layout) const {
  return asLayout(layout).fetchPlotViewName();
}

void OdDbBaseLayoutPEImpl::plotWindow(const OdRxObject* layout, double& x1, double& y1, double& x2, double& y2) const {
  asLayout(layout).fetchPlotWindow(x1, y1, x2, y2);
}

void OdDbBaseLayoutPEImpl::plotOrigin(const OdRxObject* layout, double& x, double& y) const {
  asLayout(layout).fetchPlotOrigin(x, y);
}

// Gives the same answer as paperSize. The interface keeps its virtual operations in a fixed order,
// so removing this one would shift those after it.
void OdDbBaseLayoutPEImpl::paperSizeAgain(const OdRxObject* layout, double& width, double& height) const {
  paperSize(layout, width, height);
}

OdInt16 OdDbBaseLayoutPEImpl::paperUnits(const OdRxObject* layout) const { return asLayout(layout).fetchPaperUnits(); }

OdDbIdStub* OdDbBaseLayoutPEImpl::blockRecordId(const OdRxObject* layout) const {
  // The reference is returned without opening it, so a non-null result does not prove that the
  // block can be opened.
  return asLayout(layout).fetchBlockRecordId().stub();
}

bool OdDbBaseLayoutPEImpl::scalesPaperLinetypes(const OdRxObject* layout) const {
  return asLayout(layout).fetchPsltscale();
}
