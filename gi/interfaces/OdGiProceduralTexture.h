/*
 * Adds one query to the material texture interface, so that a caller can tell wood, marble and
 * generic computed textures apart.
 */
#pragma once
// A computed texture.

#include "gi/interfaces/OdGiMaterialTexture.h"

class OdGiProceduralTexture : public OdGiMaterialTexture {
 public:
  ODRX_DECLARE_MEMBERS(OdGiProceduralTexture);

  enum Kind { kWood = 0, kMarble = 1, kGeneric = 2 };
  virtual Kind proceduralKind() const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiProceduralTexture, OdGiMaterialTexture, OD_T("OdGiProceduralTexture"))

using OdGiProceduralTexturePtr = OdSmartPtr<OdGiProceduralTexture>;
