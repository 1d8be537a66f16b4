/*
 * Puts image-based textures under one runtime class they can be cast to, adding no texture
 * operations of its own.
 */
#pragma once
// A texture from an image.

#include "gi/interfaces/OdGiMaterialTexture.h"

class OdGiImageTexture : public OdGiMaterialTexture {
 public:
  ODRX_DECLARE_MEMBERS(OdGiImageTexture);
};

ODRX_DEFINE_RTTI_INLINE(OdGiImageTexture, OdGiMaterialTexture, OD_T("OdGiImageTexture"))

using OdGiImageTexturePtr = OdSmartPtr<OdGiImageTexture>;
