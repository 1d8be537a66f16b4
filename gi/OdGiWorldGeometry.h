#pragma once
// Geometry of a world drawing context.

#include "gi/OdGiGeometry.h"

class OdGiWorldGeometry : public OdGiGeometry {
public:
  ODRX_DECLARE_MEMBERS(OdGiWorldGeometry);
};

ODRX_DEFINE_RTTI_INLINE(OdGiWorldGeometry, OdGiGeometry, OD_T("OdGiWorldGeometry"))

using OdGiWorldGeometryPtr = OdSmartPtr<OdGiWorldGeometry>;
