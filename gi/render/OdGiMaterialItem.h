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

  // The named operations of each channel.
// clang-format off
#define OD_GI_MATERIAL_CHANNEL_OPERATIONS(NAME, LOWER)                                                    \
  OdGiMaterialTextureEntryPtr LOWER##TextureEntry() const { return textureEntry(k##NAME); }               \
  OdGiMaterialTextureEntryPtr create##NAME##TextureEntry() { return createTextureEntry(k##NAME); }        \
  void release##NAME##TextureEntry() { releaseTextureEntry(k##NAME); }                                    \
  bool has##NAME##TextureEntry() const { return hasTextureEntry(k##NAME); }
  // clang-format on
  OD_GI_MATERIAL_CHANNEL_OPERATIONS(Specular, specular)
  OD_GI_MATERIAL_CHANNEL_OPERATIONS(Reflection, reflection)
  OD_GI_MATERIAL_CHANNEL_OPERATIONS(Opacity, opacity)
  OD_GI_MATERIAL_CHANNEL_OPERATIONS(Bump, bump)
  OD_GI_MATERIAL_CHANNEL_OPERATIONS(Refraction, refraction)
  OD_GI_MATERIAL_CHANNEL_OPERATIONS(NormalMap, normalMap)
#undef OD_GI_MATERIAL_CHANNEL_OPERATIONS
};

using OdGiMaterialRenderItemPtr = OdSmartPtr<OdGiMaterialRenderItem>;
