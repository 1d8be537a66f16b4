#pragma once
// Loaded texture pixels. The ready-made kind keeps an array of 0xAARRGGBB pixels and a width.

#include "gi/render/OdGiTextureImage.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxClass.h"

class OdGiMaterialTextureData : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiMaterialTextureData);
  // OdError 5 for an image above the texture size limit or without pixels for its size.
  virtual void setTextureData(const OdGiTextureDeviceData& deviceData, const OdGiTextureImage& image) = 0;
  virtual void textureData(OdArray<OdUInt32>& pixels, OdUInt32& width, OdUInt32& height) const = 0;
  virtual bool hasPixels() const = 0;
};

using OdGiMaterialTextureDataPtr = OdSmartPtr<OdGiMaterialTextureData>;

class OdGiDefaultMaterialTextureDataImpl : public OdGiMaterialTextureData {
 public:
  ODRX_DECLARE_MEMBERS(OdGiDefaultMaterialTextureDataImpl);
  void setTextureData(const OdGiTextureDeviceData& deviceData, const OdGiTextureImage& image) override;
  void textureData(OdArray<OdUInt32>& pixels, OdUInt32& width, OdUInt32& height) const override;
  bool hasPixels() const override { return !m_pixels.isEmpty(); }

 private:
  OdArray<OdUInt32> m_pixels;
  OdUInt32 m_width = 0;
};
