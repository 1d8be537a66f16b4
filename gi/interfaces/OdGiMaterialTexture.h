#pragma once
// A texture of a material.

#include "runtime/OdRxClass.h"

class OdGiMaterialTexture : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGiMaterialTexture);
};

ODRX_DEFINE_RTTI_INLINE(OdGiMaterialTexture, OdRxObject, OD_T("OdGiMaterialTexture"))

using OdGiMaterialTexturePtr = OdSmartPtr<OdGiMaterialTexture>;
