#pragma once
// How edges are shown.

#include "runtime/OdRxClass.h"

class OdGiEdgeStyle : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGiEdgeStyle);
};

ODRX_DEFINE_RTTI_INLINE(OdGiEdgeStyle, OdRxObject, OD_T("OdGiEdgeStyle"))

using OdGiEdgeStylePtr = OdSmartPtr<OdGiEdgeStyle>;
