/*
 * Gives wood textures a runtime class of their own under procedural textures, adding no values or
 * operations.
 */
#pragma once
// A wood texture.

#include "gi/interfaces/OdGiProceduralTexture.h"

class OdGiWoodTexture : public OdGiProceduralTexture {
public:
  ODRX_DECLARE_MEMBERS(OdGiWoodTexture);
};

ODRX_DEFINE_RTTI_INLINE(OdGiWoodTexture, OdGiProceduralTexture, OD_T("OdGiWoodTexture"))

using OdGiWoodTexturePtr = OdSmartPtr<OdGiWoodTexture>;
