#pragma once
// One material channel's texture loaded into texture data: from an image file, an image-file
// texture, a procedural texture (generated at the entry's size) or an opacity screen pattern.
// Every load answers true when a manager supplied the data, else whether pixels were loaded.

#include "gi/render/OdGiMaterialTextureManager.h"

// A device may attach this to the entry class to adjust names and hear of results.
class OdGiMaterialTextureLoadPE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiMaterialTextureLoadPE);
  virtual void beforeTextureLoad(OdString& fileName, OdRxObject* database) = 0;
  virtual void afterTextureLoad(const OdString& fileName, OdRxObject* database) = 0;
  virtual void textureLoadFailed(const OdString& fileName, OdRxObject* database) = 0;
};

class OdGiMaterialTextureLoaderExt : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiMaterialTextureLoaderExt);
};

class OdGiMaterialTextureEntry : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiMaterialTextureEntry);

  virtual OdGiMaterialTextureDataPtr textureDataObject() const = 0;
  virtual bool isTextureLoaded() const = 0;
  virtual OdInt32 textureWidth() const = 0;
  virtual void setTextureWidth(OdInt32 width) = 0;
  virtual OdInt32 textureHeight() const = 0;
  virtual void setTextureHeight(OdInt32 height) = 0;
  virtual void setTextureSize(OdInt32 width, OdInt32 height) = 0;
  virtual double textureScale() const = 0;
  virtual void setTextureScale(double scale) = 0;
  virtual bool loadOpacityPattern(const OdGiTextureDeviceData& deviceData, const OdRxClass* dataClass,
                                  OdGiContext* context, double opacity) = 0;
  virtual bool loadFromFile(const OdGiTextureDeviceData& deviceData, const OdRxClass* dataClass, OdGiContext* context,
                            const OdString& fileName, OdGiMaterialTextureManager* manager) = 0;
  virtual bool loadFromTexture(const OdGiTextureDeviceData& deviceData, const OdRxClass* dataClass,
                               OdGiContext* context, const OdGiMaterialTexture* texture,
                               OdGiMaterialTextureManager* manager) = 0;
  virtual bool loadFromMap(const OdGiTextureDeviceData& deviceData, const OdRxClass* dataClass, OdGiContext* context,
                           const OdGiMaterialMapData& map, OdGiMaterialTextureManager* manager) = 0;
  virtual void setTextureDataObject(OdGiMaterialTextureData* data) = 0;
};

using OdGiMaterialTextureEntryPtr = OdSmartPtr<OdGiMaterialTextureEntry>;

// The level-th ordered-dither screen of 8 x 8: a pixel is set when the level reaches its threshold.
OdUInt32 odGiOpacityPatternLevel(double opacity);
