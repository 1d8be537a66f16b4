#pragma once
// A plot style table.

#include "runtime/rx/OdRxClass.h"

class OdPsPlotStyleTable : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdPsPlotStyleTable);
};

ODRX_DEFINE_RTTI_INLINE(OdPsPlotStyleTable, OdRxObject, OD_T("OdPsPlotStyleTable"))

using OdPsPlotStyleTablePtr = OdSmartPtr<OdPsPlotStyleTable>;
