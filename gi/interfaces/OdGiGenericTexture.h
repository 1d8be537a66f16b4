#pragma once
// A generic computed texture.

#include "gi/interfaces/OdGiProceduralTexture.h"

class OdGiGenericTexture : public OdGiProceduralTexture {
public:
  ODRX_DECLARE_MEMBERS(OdGiGenericTexture);
};

ODRX_DEFINE_RTTI_INLINE(OdGiGenericTexture, OdGiProceduralTexture, OD_T("OdGiGenericTexture"))

using OdGiGenericTexturePtr = OdSmartPtr<OdGiGenericTexture>;
