#pragma once
// Drawing context for view-dependent geometry.

#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"

class OdGiViewport;
class OdDbIdStub;

class OdGiViewportDraw : public OdGiCommonDraw {
 public:
  ODRX_DECLARE_MEMBERS(OdGiViewportDraw);

  // Virtual operations in their fixed order.
  // The viewport being drawn; null here.
  virtual OdGiViewport* currentViewport() const { return nullptr; }
  // The geometry drawn into; null here.
  virtual OdGiViewportGeometry* viewportGeometry() const { return nullptr; }
  // Sequence number of this viewport drawing.
  virtual OdUInt32 drawOrdinal() const { return 0; }
  // Whether a viewport id is in use on the device of the view.
  virtual bool isViewportIdInUse(OdUInt32 viewportId) const {
    (void)viewportId;
    return false;
  }
  // The id of the viewport object being drawn; null when it has none.
  virtual OdDbIdStub* drawnViewportRef() const { return nullptr; }

  OdGiGeometry* baseGeometry() const override { return viewportGeometry(); }
};

ODRX_DEFINE_RTTI_INLINE(OdGiViewportDraw, OdGiCommonDraw, OD_T("OdGiViewportDraw"))

using OdGiViewportDrawPtr = OdSmartPtr<OdGiViewportDraw>;
