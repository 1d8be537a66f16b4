/*
 * Forms a separate runtime class below OdGiGeometry, whose drawing calls it inherits without
 * overriding or adding any.
 */
#pragma once
// Geometry of a viewport drawing context.

#include "gi/OdGiGeometry.h"

class OdGiViewportGeometry : public OdGiGeometry {
public:
  ODRX_DECLARE_MEMBERS(OdGiViewportGeometry);
};

ODRX_DEFINE_RTTI_INLINE(OdGiViewportGeometry, OdGiGeometry, OD_T("OdGiViewportGeometry"))

using OdGiViewportGeometryPtr = OdSmartPtr<OdGiViewportGeometry>;
