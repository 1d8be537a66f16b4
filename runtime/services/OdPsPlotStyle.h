#pragma once
// One plot style of a table.

#include "runtime/rx/OdRxClass.h"

class OdPsPlotStyle : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdPsPlotStyle);
};

ODRX_DEFINE_RTTI_INLINE(OdPsPlotStyle, OdRxObject, OD_T("OdPsPlotStyle"))

using OdPsPlotStylePtr = OdSmartPtr<OdPsPlotStyle>;
