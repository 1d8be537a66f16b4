#pragma once
// A computed texture.

#include "gi/interfaces/OdGiMaterialTexture.h"

class OdGiProceduralTexture : public OdGiMaterialTexture {
public:
  ODRX_DECLARE_MEMBERS(OdGiProceduralTexture);
};

ODRX_DEFINE_RTTI_INLINE(OdGiProceduralTexture, OdGiMaterialTexture, OD_T("OdGiProceduralTexture"))

using OdGiProceduralTexturePtr = OdSmartPtr<OdGiProceduralTexture>;
