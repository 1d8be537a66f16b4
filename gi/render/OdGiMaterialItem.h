#pragma once
// Material items: the texture entries of one material's textured channels, an object the item's
// user attaches, and a key saying for which material the item was built. A render item adds one
// entry per further channel to a diffuse item.

#include "gi/render/OdGiMaterialTextureEntry.h"

class OdGiMaterialItem : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGiMaterialItem);

  virtual OdGiMaterialTextureEntryPtr diffuseTextureEntry() const = 0;
  virtual OdGiMaterialTextureEntryPtr createDiffuseTextureEntry() = 0;
  virtual void releaseDiffuseTextureEntry() = 0;
  virtual bool hasDiffuseTextureEntry() const = 0;
  virtual OdRxObjectPtr attachedObject() const = 0;
  virtual void setAttachedObject(OdRxObject* object) = 0;
  virtual OdInt32 materialKey() const = 0;
  virtual void setMaterialKey(OdInt32 key) = 0;
  virtual bool isOtherMaterial(OdInt32 key) const = 0;
};

using OdGiMaterialItemPtr = OdSmartPtr<OdGiMaterialItem>;

class OdGiMaterialRenderItem : public OdGiMaterialItem {
public:
  ODRX_DECLARE_MEMBERS(OdGiMaterialRenderItem);

  enum Channel { kSpecular = 0, kReflection, kOpacity, kBump, kRefraction, kNormalMap, kChannelCount };
  // OdError_InvalidIndex for another channel.
  virtual OdGiMaterialTextureEntryPtr textureEntry(Channel channel) const = 0;
  virtual OdGiMaterialTextureEntryPtr createTextureEntry(Channel channel) = 0;
  virtual void releaseTextureEntry(Channel channel) = 0;
  virtual bool hasTextureEntry(Channel channel) const = 0;

  OdGiMaterialTextureEntryPtr specularTextureEntry() const { return textureEntry(kSpecular); }
  OdGiMaterialTextureEntryPtr createSpecularTextureEntry() { return createTextureEntry(kSpecular); }
  bool hasSpecularTextureEntry() const { return hasTextureEntry(kSpecular); }
};

using OdGiMaterialRenderItemPtr = OdSmartPtr<OdGiMaterialRenderItem>;
