#pragma once
// Drawing context for view-independent geometry.

#include "gi/OdGiCommonDraw.h"

class OdGiWorldGeometry;

class OdGiWorldDraw : public OdGiCommonDraw {
public:
  ODRX_DECLARE_MEMBERS(OdGiWorldDraw);

  // The geometry drawn into; null here.
  virtual OdGiWorldGeometry* geometry() const { return nullptr; }
};

ODRX_DEFINE_RTTI_INLINE(OdGiWorldDraw, OdGiCommonDraw, OD_T("OdGiWorldDraw"))

using OdGiWorldDrawPtr = OdSmartPtr<OdGiWorldDraw>;
