// Zoom to extents through a layout helper.

#include "bridge/layout/OdLayoutZoom.h"

#include "bridge/view/OdAbstractViewPE.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbViewportTable.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "gs/OdGsLayoutHelper.h"
#include "layouts/OdDbLayout.h"
#include "runtime/errors/OdError.h"

void zoomLayoutToExtents(const OdGsDCRect& outputRect, OdGsDevice* device, OdDbDatabase* database, bool exactFit) {
  if (!device || !database) throw OdError(eInvalidInput);
  device->setOutputRect(outputRect);
  OdGsLayoutHelperPtr helper = OdGsLayoutHelperPtr::cast(device);
  if (helper.isNull()) throw OdError_NotThatKindOfClass(device->classDescriptor(), OdGsLayoutHelper::desc());
  const bool model = !OdGsModelLayoutHelperPtr::cast(device).isNull();
  OdGsViewPtr view = helper->activeView();
  if (view.isNull()) throw OdError(eInvalidInput);
  OdAbstractViewPEPtr viewPE = viewExtensionOf(view.get());

  OdDbObjectId viewportId;
  if (model) {
    OdDbObjectPtr tableObject = database->idOfViewportTable().fetchObjectOrThrow(OdDb::kForRead);
    OdSmartPtr<OdDbViewportTable> table = OdSmartPtr<OdDbViewportTable>::cast(tableObject);
    if (table.isNull()) throw OdError_NotThatKindOfClass(tableObject->classDescriptor(), OdDbViewportTable::desc());
    viewportId = table->activeRecordId();
  } else {
    OdDbObjectPtr layoutObject = database->layoutIdOfCurrentSpace().fetchObjectOrThrow(OdDb::kForRead);
    OdDbLayoutPtr layout = OdDbLayoutPtr::cast(layoutObject);
    if (layout.isNull()) throw OdError_NotThatKindOfClass(layoutObject->classDescriptor(), OdDbLayout::desc());
    viewportId = layout->fetchOverallViewportId();
  }
  if (viewportId.isNull()) throw OdError(eNullObjectId);
  OdDbObjectPtr viewport = viewportId.fetchObjectOrThrow(OdDb::kForRead);
  OdAbstractViewPEPtr viewportPE = viewExtensionOf(viewport.get());

  viewPE->applyViewFrom(view.get(), viewport.get());
  if (model) viewPE->assignDeviceArea(view.get(), OdGeFlatPoint(0.0, 0.0), OdGeFlatPoint(1.0, 1.0));
  OdGeBoundBlock3d box;
  if (viewportPE->computeExtentsWithViewports(viewport.get(), box))
    viewPE->fitViewToExtents(view.get(), &box, exactFit ? 1.0 : 1.02);
}
