#pragma once
// Drawing context for view-independent geometry.

#include "gi/OdGiCommonDraw.h"
#include "gi/OdGiWorldGeometry.h"

class OdGiWorldDraw : public OdGiCommonDraw {
public:
  ODRX_DECLARE_MEMBERS(OdGiWorldDraw);

  // The geometry drawn into; null here.
  virtual OdGiWorldGeometry* geometry() const { return nullptr; }
  // The same geometry under the name drawing code uses.
  virtual OdGiWorldGeometry* worldGeometry() const { return geometry(); }
  OdGiGeometry* baseGeometry() const override { return worldGeometry(); }
};

ODRX_DEFINE_RTTI_INLINE(OdGiWorldDraw, OdGiCommonDraw, OD_T("OdGiWorldDraw"))

using OdGiWorldDrawPtr = OdSmartPtr<OdGiWorldDraw>;
