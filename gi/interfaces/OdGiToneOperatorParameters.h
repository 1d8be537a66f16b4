#pragma once
// Parameters of tone mapping.

#include "runtime/OdRxClass.h"

class OdGiToneOperatorParameters : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGiToneOperatorParameters);
};

ODRX_DEFINE_RTTI_INLINE(OdGiToneOperatorParameters, OdRxObject, OD_T("OdGiToneOperatorParameters"))

using OdGiToneOperatorParametersPtr = OdSmartPtr<OdGiToneOperatorParameters>;
