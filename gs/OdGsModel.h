#pragma once
// A set of drawables with cached graphics.

#include "runtime/rx/OdRxClass.h"

class OdGsModel : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGsModel);
};

ODRX_DEFINE_RTTI_INLINE(OdGsModel, OdRxObject, OD_T("OdGsModel"))

using OdGsModelPtr = OdSmartPtr<OdGsModel>;
