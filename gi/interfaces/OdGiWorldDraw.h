#pragma once
// Drawing context for view-independent geometry.

#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"

class OdGiWorldDraw : public OdGiCommonDraw {
 public:
  ODRX_DECLARE_MEMBERS(OdGiWorldDraw);

  // The geometry drawn into; null here.
  virtual OdGiWorldGeometry* worldGeometry() const { return nullptr; }
  OdGiGeometry* baseGeometry() const override { return worldGeometry(); }
};

ODRX_DEFINE_RTTI_INLINE(OdGiWorldDraw, OdGiCommonDraw, OD_T("OdGiWorldDraw"))

using OdGiWorldDrawPtr = OdSmartPtr<OdGiWorldDraw>;
