#pragma once
// A texture from an image file.

#include "gi/interfaces/OdGiImageTexture.h"

class OdGiImageFileTexture : public OdGiImageTexture {
public:
  ODRX_DECLARE_MEMBERS(OdGiImageFileTexture);
};

ODRX_DEFINE_RTTI_INLINE(OdGiImageFileTexture, OdGiImageTexture, OD_T("OdGiImageFileTexture"))

using OdGiImageFileTexturePtr = OdSmartPtr<OdGiImageFileTexture>;
