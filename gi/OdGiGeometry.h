#pragma once
// The geometry that drawables draw.

#include "runtime/OdRxClass.h"

class OdGiGeometry : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGiGeometry);
};

ODRX_DEFINE_RTTI_INLINE(OdGiGeometry, OdRxObject, OD_T("OdGiGeometry"))

using OdGiGeometryPtr = OdSmartPtr<OdGiGeometry>;
