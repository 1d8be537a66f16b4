#pragma once
// A texture of a material.

#include "runtime/rx/OdRxClass.h"

class OdGiMaterialTexture : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiMaterialTexture);

  // Same class and every field equal.
  virtual bool isEqualTo(const OdGiMaterialTexture* other) const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiMaterialTexture, OdRxObject, OD_T("OdGiMaterialTexture"))

using OdGiMaterialTexturePtr = OdSmartPtr<OdGiMaterialTexture>;
