/*
 * Declares the cache and the loader a device can plug into it. A load looks the texture up first,
 * then asks the loader, and links what the loader returns so that an equal texture is found next
 * time. Texture entries consult the manager before they load pixels themselves, and link their own
 * result afterwards.
 */
#pragma once
// A cache of loaded texture data keyed by texture, so that materials sharing a texture share its
// pixels. Mode 0 caches image-file textures only, 1 every texture, 2 nothing (others act as 0).

#include "gi/interfaces/OdGiMaterialTraits.h"
#include "gi/render/OdGiMaterialTextureData.h"

class OdGiContext;
class OdGiMaterialTextureEntry;

// What a load passes on to the manager and the device's loader.
struct OdGiTextureLoadParams {
  OdGiTextureDeviceData deviceData;
  const OdRxClass* dataClass = nullptr;
  OdGiContext* context = nullptr;
  // The entry that is loading, as a plain pointer without ownership.
  OdGiMaterialTextureEntry* entry = nullptr;
};

// The device's loader.
class OdGiTextureDataLoader : public OdRxObject {
 public:
  // Asked before loadTextureData; on false the manager returns null and the entry loads the
  // texture itself.
  virtual bool acceptsTexture(const OdGiMaterialTexture* texture) = 0;
  virtual OdGiMaterialTextureDataPtr loadTextureData(const OdGiTextureLoadParams& params,
                                                     const OdGiMaterialTexture* texture) = 0;
};

using OdGiTextureDataLoaderPtr = OdSmartPtr<OdGiTextureDataLoader>;

class OdGiMaterialTextureManager : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiMaterialTextureManager);

  // Pairs already cached stay when the mode changes; the mode only decides which of them lookups
  // and links consider.
  virtual void setCacheMode(OdInt32 mode) = 0;
  virtual OdInt32 cacheMode() const = 0;
  virtual void setDataLoader(OdGiTextureDataLoader* loader) = 0;
  virtual OdGiTextureDataLoaderPtr dataLoader() const = 0;
  // The find methods never call the loader and give null for a texture that is not cached.
  virtual OdGiMaterialTextureDataPtr findByFileName(const OdString& fileName) const = 0;
  virtual OdGiMaterialTextureDataPtr findByTexture(const OdGiMaterialTexture* texture) const = 0;
  virtual OdGiMaterialTextureDataPtr findByMap(const OdGiMaterialMapData& map) const = 0;
  virtual OdGiMaterialTextureDataPtr loadByFileName(const OdGiTextureLoadParams& params, const OdString& fileName) = 0;
  virtual OdGiMaterialTextureDataPtr loadByTexture(const OdGiTextureLoadParams& params,
                                                   const OdGiMaterialTexture* texture) = 0;
  virtual OdGiMaterialTextureDataPtr loadByMap(const OdGiTextureLoadParams& params, const OdGiMaterialMapData& map) = 0;
  virtual void linkByFileName(const OdString& fileName, OdGiMaterialTextureData* data) = 0;
  virtual void linkByTexture(const OdGiMaterialTexture* texture, OdGiMaterialTextureData* data) = 0;
  virtual void linkByMap(const OdGiMaterialMapData& map, OdGiMaterialTextureData* data) = 0;
  virtual bool isLinked(const OdGiMaterialTextureData* data) const = 0;
  // Goes by the data object's address, not by texture equality.
  virtual void unlink(const OdGiMaterialTextureData* data) = 0;
  virtual void clearCache() = 0;
};

using OdGiMaterialTextureManagerPtr = OdSmartPtr<OdGiMaterialTextureManager>;
