// Zoom to extents through a layout helper.

#include "bridge/layout/OdLayoutZoom.h"

#include <algorithm>
#include <cmath>

#include "bridge/view/OdAbstractViewPE.h"
#include "bridge/view/OdViewCameraRules.h"
#include "bridge/view/OdViewExtentsRules.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbViewportTable.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gs/OdGsLayoutHelper.h"
#include "database/object/OdDbObjectIterator.h"
#include "layouts/OdDbLayout.h"
#include "runtime/errors/OdError.h"

namespace {

// A paper layout's picture shows its whole sheet: the paper outline joins the box (in the eye frame
// toEye) of what the layout draws. A layout without a paper of its own adds nothing.
bool includePaperOutline(const OdDbLayout* layout, const OdGeMatrix3d& toEye, bool measured, OdGeBoundBlock3d& box) {
  OdGeFlatPoint low(1e20, 1e20), high(-1e20, -1e20);
  layoutPaperExtents(layout, low, high);
  const double width = high.x - low.x, height = high.y - low.y;
  if (!(width > 1e-10 && height > 1e-10) || !std::isfinite(width) || !std::isfinite(height)) return measured;
  OdGePoint3d lo, hi;
  if (measured) box.getMinMaxPoints(lo, hi);
  for (int i = 0; i < 4; ++i) {
    const OdGePoint3d corner =
        OdGeMatrix3d::transformPoint(toEye, OdGePoint3d((i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, 0.0));
    if (!measured) {
      lo = hi = corner;
      measured = true;
      continue;
    }
    lo.set(std::fmin(lo.x, corner.x), std::fmin(lo.y, corner.y), std::fmin(lo.z, corner.z));
    hi.set(std::fmax(hi.x, corner.x), std::fmax(hi.y, corner.y), std::fmax(hi.z, corner.z));
  }
  box.set(lo, hi);
  return true;
}

// The view takes the viewport's direction, twist and field at a target that owes nothing to the
// viewport's pan (its stored target and view centre), which the fit replaces: on the line through
// the world's origin along the direction, at the viewport's depth only while a clip plane hangs on
// it. Measured and fitted about a far pan, what the view shows would lose its precision.
void placeWithoutPan(const OdAbstractViewPE& viewPE, OdGsView* view, const OdAbstractViewPE& viewportPE,
                     const OdRxObject* viewport) {
  const OdGeVector3d direction = viewportPE.fetchViewDirection(viewport);
  const OdGeVector3d up = viewportPE.fetchUpVector(viewport);
  OdGePoint3d target;
  if (viewportPE.frontClippingEnabled(viewport) || viewportPE.backClippingEnabled(viewport)) {
    const OdGeVector3d normal = direction.normal();
    const double depth = viewportPE.fetchViewTarget(viewport).asVector().dot(normal);
    if (std::isfinite(depth)) target = OdGePoint3d() + normal * depth;
  }
  viewPE.placeView(view, target, direction, up, viewPE.fetchFieldWidth(view), viewPE.fetchFieldHeight(view),
                   viewPE.usesPerspectiveProjection(view), OdGeFlatVector(0.0, 0.0));
}

// The viewport object a layout helper's zoom takes its view from: the active viewport record of
// the model, else the overall viewport of the current layout (paperLayout set to it).
OdDbObjectId layoutViewportId(OdGsDevice* device, OdDbDatabase* database, OdDbLayoutPtr& paperLayout) {
  if (!OdGsModelLayoutHelperPtr::cast(device).isNull()) {
    OdDbObjectPtr tableObject = database->idOfViewportTable().fetchObjectOrThrow(OdDb::kForRead);
    OdSmartPtr<OdDbViewportTable> table = OdSmartPtr<OdDbViewportTable>::cast(tableObject);
    if (table.isNull()) throw OdError_NotThatKindOfClass(tableObject->classDescriptor(), OdDbViewportTable::desc());
    return table->activeRecordId();
  }
  OdDbObjectPtr layoutObject = database->layoutIdOfCurrentSpace().fetchObjectOrThrow(OdDb::kForRead);
  OdDbLayoutPtr layout = OdDbLayoutPtr::cast(layoutObject);
  if (layout.isNull()) throw OdError_NotThatKindOfClass(layoutObject->classDescriptor(), OdDbLayout::desc());
  paperLayout = layout;
  return layout->fetchOverallViewportId();
}

// A paper layout whose current viewport is a floating one of its own: that viewport's model view is
// fitted to the extents in the viewport object, whose views follow it. False when the current
// viewport is the sheet's (or none, or not one of the layout's).
bool fitCurrentFloatingViewport(const OdDbLayout* layout, double factor) {
  const OdDbObjectId current = layout->currentViewportId();
  if (current.isNull() || current == layout->fetchOverallViewportId()) return false;
  const OdArray<OdDbObjectId> own = collectViewportIds(layout);
  if (std::find(own.begin(), own.end(), current) == own.end()) return false;
  OdDbObjectPtr viewport = current.fetchObjectOrThrow(OdDb::kForWrite);
  viewExtensionOf(viewport.get())->fitViewToExtents(viewport.get(), nullptr, factor);
  return true;
}

}  // namespace

void zoomLayoutToExtents(const OdGsDCRect& outputRect, OdGsDevice* device, OdDbDatabase* database, bool exactFit) {
  if (!device || !database) throw OdError(eInvalidInput);
  device->setOutputRect(outputRect);
  OdGsLayoutHelperPtr helper = OdGsLayoutHelperPtr::cast(device);
  if (helper.isNull()) throw OdError_NotThatKindOfClass(device->classDescriptor(), OdGsLayoutHelper::desc());
  const bool model = !OdGsModelLayoutHelperPtr::cast(device).isNull();
  OdGsViewPtr view = helper->activeView();
  if (view.isNull()) throw OdError(eInvalidInput);
  OdAbstractViewPEPtr viewPE = viewExtensionOf(view.get());

  OdDbLayoutPtr paperLayout;
  const OdDbObjectId viewportId = layoutViewportId(device, database, paperLayout);
  if (viewportId.isNull()) throw OdError(eNullObjectId);
  OdDbObjectPtr viewport = viewportId.fetchObjectOrThrow(OdDb::kForRead);
  OdAbstractViewPEPtr viewportPE = viewExtensionOf(viewport.get());
  // The sheet keeps its saved view while a floating viewport is the current one, unless that view
  // could not be used.
  if (!paperLayout.isNull() && fitCurrentFloatingViewport(paperLayout.get(), exactFit ? 1.0 : 1.02) &&
      !odview::viewTakenAsPlan(viewport.get()))
    return;

  viewPE->applyViewFrom(view.get(), viewport.get());
  if (model) viewPE->assignDeviceArea(view.get(), OdGeFlatPoint(0.0, 0.0), OdGeFlatPoint(1.0, 1.0));
  placeWithoutPan(*viewPE, view.get(), *viewportPE, viewport.get());
  const OdGeMatrix3d toEye = viewPE->worldToEyeTransform(view.get());
  OdGeBoundBlock3d box;
  bool measured = odview::measureViewportIn(viewport.get(), toEye, box);
  if (!paperLayout.isNull()) measured = includePaperOutline(paperLayout.get(), toEye, measured, box);
  if (measured) viewPE->fitViewToExtents(view.get(), &box, exactFit ? 1.0 : 1.02);
}

bool layoutViewTakenAsPlan(OdGsDevice* device, OdDbDatabase* database) {
  if (!device || !database || OdGsLayoutHelperPtr::cast(device).isNull()) return false;
  OdDbLayoutPtr paperLayout;
  OdDbObjectPtr viewport;
  layoutViewportId(device, database, paperLayout).openObject(viewport, OdDb::kForRead);
  return odview::viewTakenAsPlan(viewport.get());
}

void fitViewportsTakenAsPlan(OdDbDatabase* database) {
  if (!database || database->getTILEMODE()) return;
  OdDbObjectPtr layoutObject;
  database->layoutIdOfCurrentSpace().openObject(layoutObject, OdDb::kForRead);
  OdDbLayoutPtr layout = OdDbLayoutPtr::cast(layoutObject);
  if (layout.isNull()) return;
  const OdDbObjectId overall = layout->fetchOverallViewportId();
  for (OdDbObjectIteratorPtr it = layout->newViewportIterator(); !it->isAtEnd(); it->stepOnce(true, true)) {
    if (it->currentId() == overall) continue;
    if (!odview::viewTakenAsPlan(it->openCurrent(OdDb::kForRead).get())) continue;
    OdDbObjectPtr viewport = it->openCurrent(OdDb::kForWrite);
    viewExtensionOf(viewport.get())->fitViewToExtents(viewport.get(), nullptr, 1.02);
  }
}
