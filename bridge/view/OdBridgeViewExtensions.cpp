// The view extensions' classes, their one static instance each, and their attachment.

#include "bridge/view/OdBridgeViewExtensions.h"

#include "bridge/view/OdAbstractViewPeForGsView.h"
#include "bridge/view/OdDbPlotDataImpl.h"
#include "bridge/view/OdDbViewportDataImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "gs/OdGsView.h"
#include "hatch/OdDbHatchUcs.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbPlotSettings.h"
#include "layouts/OdDbPlotViewReader.h"
#include "layouts/OdDbViewSysVars.h"
#include "layouts/OdDbViewport.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

OdStaticRxObject<OdAbstractViewPeForGsView>& gsViewExtension() {
  static OdStaticRxObject<OdAbstractViewPeForGsView> instance;
  return instance;
}
OdStaticRxObject<OdDbAbstractViewportDataForDbViewport>& viewportExtension() {
  static OdStaticRxObject<OdDbAbstractViewportDataForDbViewport> instance;
  return instance;
}
OdStaticRxObject<OdDbAbstractViewportDataForDbVpTabRec>& viewportRecordExtension() {
  static OdStaticRxObject<OdDbAbstractViewportDataForDbVpTabRec> instance;
  return instance;
}
OdStaticRxObject<OdDbAbstractViewportDataForDbViewTabRec>& viewRecordExtension() {
  static OdStaticRxObject<OdDbAbstractViewportDataForDbViewTabRec> instance;
  return instance;
}
OdStaticRxObject<OdDbAbstractPlotDataForDbViewport>& viewportPlotExtension() {
  static OdStaticRxObject<OdDbAbstractPlotDataForDbViewport> instance;
  return instance;
}
OdStaticRxObject<OdDbAbstractPlotDataForDbPlotSettings>& plotSettingsExtension() {
  static OdStaticRxObject<OdDbAbstractPlotDataForDbPlotSettings> instance;
  return instance;
}

struct Attachment {
  OdRxClass* (*served)();
  OdRxClass* (*protocol)();
  OdRxObject* (*extension)();
};

const Attachment kAttachments[] = {
    {OdGsView::desc, OdAbstractViewPE::desc, [] { return static_cast<OdRxObject*>(&gsViewExtension()); }},
    {OdDbViewport::desc, OdAbstractViewPE::desc, [] { return static_cast<OdRxObject*>(&viewportExtension()); }},
    {OdDbViewport::desc, OdDbAbstractViewportData::desc, [] { return static_cast<OdRxObject*>(&viewportExtension()); }},
    {OdDbViewport::desc, OdDbAbstractPlotData::desc, [] { return static_cast<OdRxObject*>(&viewportPlotExtension()); }},
    {OdDbViewportTableRecord::desc, OdAbstractViewPE::desc,
     [] { return static_cast<OdRxObject*>(&viewportRecordExtension()); }},
    {OdDbViewportTableRecord::desc, OdDbAbstractViewportData::desc,
     [] { return static_cast<OdRxObject*>(&viewportRecordExtension()); }},
    {OdDbViewTableRecord::desc, OdAbstractViewPE::desc,
     [] { return static_cast<OdRxObject*>(&viewRecordExtension()); }},
    {OdDbViewTableRecord::desc, OdDbAbstractViewportData::desc,
     [] { return static_cast<OdRxObject*>(&viewRecordExtension()); }},
    {OdDbPlotSettings::desc, OdDbAbstractPlotData::desc,
     [] { return static_cast<OdRxObject*>(&plotSettingsExtension()); }},
};

void fitViewportToExtents(OdDbViewport* viewport) {
  viewportDataOf(viewport)->fitViewToExtents(viewport, nullptr, 1.0);
}

void fitViewportRecordToExtents(OdDbViewportTableRecord* record, double factor) {
  viewportDataOf(record)->fitViewToExtents(record, nullptr, factor);
}

// What the view variables read of the current viewport's view source.
void readViewSource(const OdRxObject* source, OdDbViewSourceValues& values) {
  OdAbstractViewPEPtr pe = viewExtensionOf(source);
  values.position = pe->fetchViewTarget(source);
  values.direction = pe->fetchViewDirection(source);
  values.fieldHeight = pe->fetchFieldHeight(source);
  values.twist = pe->fetchViewTwist(source);
  values.lensLength = pe->fetchLensLength(source);
  values.perspective = pe->usesPerspectiveProjection(source);
  values.frontClip = pe->frontClippingEnabled(source);
  values.backClip = pe->backClippingEnabled(source);
}

// What the plot settings validator reads of the object a plot is taken from.
void readPlotView(const OdDbObject* source, OdDbPlotView& view) {
  OdAbstractViewPEPtr pe = viewExtensionOf(source);
  view.direction = pe->fetchViewDirection(source);
  view.position = pe->fetchViewTarget(source) + view.direction;
  view.fieldWidth = pe->fetchFieldWidth(source);
  view.fieldHeight = pe->fetchFieldHeight(source);
  view.worldToEye = pe->worldToEyeTransform(source);
}

bool readPlotViewExtents(const OdDbObject* source, OdGeExtents3d& eyeBox) {
  OdGeBoundBlock3d box;
  if (!viewExtensionOf(source)->computeViewExtents(source, box)) return false;
  eyeBox = OdGeExtents3d(box.lowCorner(), box.highCorner());
  return true;
}

// The UCS of the drawing's current view, in which hatches place their patterns: the active viewport
// record in model space, else the current viewport of the current layout.
bool readHatchUcs(OdDbDatabase& database, OdDbHatchUcsFrame& frame) {
  OdDbObjectPtr view;
  if (database.getTILEMODE() != 0) {
    const OdDbObjectPtr tableObject = database.idOfViewportTable().fetchObjectOrThrow();
    const OdDbViewportTablePtr table = OdDbViewportTablePtr::cast(tableObject.get());
    if (table.isNull()) throw OdError_NotThatKindOfClass(tableObject->classDescriptor(), OdDbViewportTable::desc());
    view = table->activeRecordId().fetchObjectOrThrow();
  } else {
    const OdDbObjectPtr layoutObject = database.findLayoutByName(database.activeLayoutName()).fetchObject();
    const OdDbLayoutPtr layout = OdDbLayoutPtr::cast(layoutObject.get());
    // A layout not yet shown has no current viewport: its hatches take the world.
    if (layout.isNull() || layout->currentViewportId().isNull()) return false;
    view = layout->currentViewportId().fetchObjectOrThrow();
  }
  const OdDbAbstractViewportDataPtr data = viewportDataOf(view.get());
  data->fetchUcsAxes(view.get(), frame.origin, frame.xAxis, frame.yAxis);
  frame.elevation = data->fetchViewElevation(view.get());
  return true;
}

}  // namespace

void odBridgeRegisterViewExtensions() {
  OdAbstractViewPE::rxInit();
  OdAbstractViewPeForGsView::rxInit();
  OdDbAbstractViewportData::rxInit();
  OdDbAbstractViewportDataForAbstractViewTabRec::rxInit();
  OdDbAbstractViewportDataForDbViewTabRec::rxInit();
  OdDbAbstractViewportDataForDbViewport::rxInit();
  OdDbAbstractViewportDataForDbVpTabRec::rxInit();
  OdDbAbstractPlotData::rxInit();
  OdDbAbstractPlotDataForDbViewport::rxInit();
  OdDbAbstractPlotDataForDbPlotSettings::rxInit();
  for (const Attachment& a : kAttachments)
    if (OdRxClass* served = a.served()) served->addExtension(a.protocol(), a.extension());
  setViewportZoomHook(fitViewportToExtents);
  setViewportRecordZoomHook(fitViewportRecordToExtents);
  setViewSourceReader(readViewSource);
  odDbSetHatchUcsQuery(readHatchUcs);
  OdDbPlotViewReader plotViews;
  plotViews.readView = readPlotView;
  plotViews.viewExtents = readPlotViewExtents;
  odDbInstallPlotViewReader(plotViews);
}

void odBridgeUnregisterViewExtensions() {
  odDbInstallPlotViewReader(OdDbPlotViewReader());
  odDbSetHatchUcsQuery(nullptr);
  setViewSourceReader(nullptr);
  setViewportRecordZoomHook(nullptr);
  setViewportZoomHook(nullptr);
  for (const Attachment& a : kAttachments)
    if (OdRxClass* served = a.served()) served->removeExtension(a.protocol());
  OdDbAbstractPlotDataForDbPlotSettings::rxUninit();
  OdDbAbstractPlotDataForDbViewport::rxUninit();
  OdDbAbstractPlotData::rxUninit();
  OdDbAbstractViewportDataForDbVpTabRec::rxUninit();
  OdDbAbstractViewportDataForDbViewport::rxUninit();
  OdDbAbstractViewportDataForDbViewTabRec::rxUninit();
  OdDbAbstractViewportDataForAbstractViewTabRec::rxUninit();
  OdDbAbstractViewportData::rxUninit();
  OdAbstractViewPeForGsView::rxUninit();
  OdAbstractViewPE::rxUninit();
}

void resetOverallView(OdGsView* view, const OdDbViewport* viewport) {
  if (!view || !viewport) return;
  const int mask = OdDbViewport::nonPlanSettings(viewport);
  if (mask == 0) return;
  OdAbstractViewPEPtr viewPE;
  try {
    viewPE = viewExtensionOf(view);
  } catch (const OdError_NotThatKindOfClass&) {
    return;
  }
  if (mask & (1 | 4)) {
    const OdAbstractViewPEPtr viewportPE = viewExtensionOf(viewport);
    const OdGePoint3d target = viewport->fetchViewTarget();
    const OdGeFlatPoint centre = viewport->fetchViewCenter();
    viewPE->placeView(view, OdGePoint3d(centre.x + target.x, centre.y + target.y, target.z), OdGeVector3d(0, 0, 1),
                      OdGeVector3d(0, 1, 0), viewportPE->fetchFieldWidth(viewport),
                      viewportPE->fetchFieldHeight(viewport), false, OdGeFlatVector());
  }
  if (mask & 2) viewPE->assignRenderMode(view, 0);
}
