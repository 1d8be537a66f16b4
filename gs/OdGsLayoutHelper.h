#pragma once
// A device wrapped for one layout of a drawing: every device operation passes through it, and it
// keeps the views of the layout's viewports. The drawing-to-graphics bridge makes them.

#include "gs/OdGsDevice.h"
#include "gs/OdGsModel.h"

class OdDbIdStub;

class OdGsLayoutHelper : public OdGsDevice {
 public:
  ODRX_DECLARE_MEMBERS(OdGsLayoutHelper);

  // The graphics cache model of the helper (may be null).
  virtual OdGsModel* gsModel() const = 0;
  // Makes the view of that viewport the active view.
  virtual void makeViewActive(OdDbIdStub* viewportId) = 0;
  // The view zoom and plot settings act on: the model layout's current view, a paper layout's
  // overall view; null when there is none.
  virtual OdGsViewPtr activeView() const = 0;
};

// The model layout: one view per tiled viewport.
class OdGsModelLayoutHelper : public OdGsLayoutHelper {
 public:
  ODRX_DECLARE_MEMBERS(OdGsModelLayoutHelper);

  // Brings the bookkeeping of the active view up to date.
  virtual void finishSetup(OdDbIdStub* viewportTableId) = 0;
};

// A paper layout: the overall (paper) view and one view per viewport entity.
class OdGsPaperLayoutHelper : public OdGsLayoutHelper {
 public:
  ODRX_DECLARE_MEMBERS(OdGsPaperLayoutHelper);

  // False when the helper refuses the view.
  virtual bool assignOverallView(OdGsView* view) = 0;
  // Copies a viewport entity's view into the view of that index and places it on the sheet.
  virtual void setupViewFromViewport(int viewIndex, OdRxObject* viewport) = 0;
  // The new view of a viewport entity, added to the device.
  virtual OdGsViewPtr addViewportView(OdRxObject* viewport) = 0;
  virtual void finishSetup() = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGsLayoutHelper, OdGsDevice, OD_T("OdGsLayoutHelper"))
ODRX_DEFINE_RTTI_INLINE(OdGsModelLayoutHelper, OdGsLayoutHelper, OD_T("OdGsModelLayoutHelper"))
ODRX_DEFINE_RTTI_INLINE(OdGsPaperLayoutHelper, OdGsLayoutHelper, OD_T("OdGsPaperLayoutHelper"))

using OdGsLayoutHelperPtr = OdSmartPtr<OdGsLayoutHelper>;
using OdGsModelLayoutHelperPtr = OdSmartPtr<OdGsModelLayoutHelper>;
using OdGsPaperLayoutHelperPtr = OdSmartPtr<OdGsPaperLayoutHelper>;
