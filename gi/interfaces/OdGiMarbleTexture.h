#pragma once
// A marble texture.

#include "gi/interfaces/OdGiProceduralTexture.h"

class OdGiMarbleTexture : public OdGiProceduralTexture {
public:
  ODRX_DECLARE_MEMBERS(OdGiMarbleTexture);
};

ODRX_DEFINE_RTTI_INLINE(OdGiMarbleTexture, OdGiProceduralTexture, OD_T("OdGiMarbleTexture"))

using OdGiMarbleTexturePtr = OdSmartPtr<OdGiMarbleTexture>;
