#pragma once
// A texture from an image file (class "OdGiImageFileTexture", created through its class).

#include "gi/interfaces/OdGiImageTexture.h"
#include "runtime/strings/OdString.h"

class OdGiImageFileTexture : public OdGiImageTexture {
 public:
  ODRX_DECLARE_MEMBERS(OdGiImageFileTexture);

  virtual void assignFileName(const OdString& fileName) = 0;
  virtual const OdString& fileName() const = 0;
};

using OdGiImageFileTexturePtr = OdSmartPtr<OdGiImageFileTexture>;
