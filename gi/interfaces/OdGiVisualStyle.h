#pragma once
// A visual style: face, edge and display styles.

#include "runtime/OdRxClass.h"

class OdGiVisualStyle : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGiVisualStyle);
};

ODRX_DEFINE_RTTI_INLINE(OdGiVisualStyle, OdRxObject, OD_T("OdGiVisualStyle"))

using OdGiVisualStylePtr = OdSmartPtr<OdGiVisualStyle>;
