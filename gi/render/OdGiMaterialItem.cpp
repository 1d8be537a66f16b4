/*
 * Implements the plain and the render material item and registers both classes with the runtime.
 * The render item owns a plain item, made through that class's descriptor, and forwards the
 * diffuse, attached-object and key calls to it, so that state lives in one place. It keeps only
 * the entries of the further channels itself. The descriptors of the plain item and of the texture
 * entry must exist before a render item or an entry is created.
 */
#include "gi/render/OdGiMaterialItem.h"

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// Goes through the class descriptor instead of a constructor, so creating an entry before its
// class is registered throws eNotInitializedYet.
OdGiMaterialTextureEntryPtr newTextureEntry() {
  if (!OdGiMaterialTextureEntry::desc()) throw OdError(eNotInitializedYet);
  return OdGiMaterialTextureEntryPtr(OdGiMaterialTextureEntry::desc()->createInstance());
}

class OdGiMaterialItemImpl : public OdGiMaterialItem {
 public:
  OdGiMaterialTextureEntryPtr diffuseTextureEntry() const override { return m_entry; }
  OdGiMaterialTextureEntryPtr createDiffuseTextureEntry() override {
    // Dropped first, so the item holds no entry, rather than the former one, if the creation below
    // throws.
    m_entry = nullptr;
    m_entry = newTextureEntry();
    return m_entry;
  }
  void releaseDiffuseTextureEntry() override { m_entry = nullptr; }
  bool hasDiffuseTextureEntry() const override { return m_entry.get() != nullptr; }
  OdRxObjectPtr attachedObject() const override { return m_attached; }
  void setAttachedObject(OdRxObject* object) override { m_attached = object; }
  OdInt32 materialKey() const override { return m_key; }
  void setMaterialKey(OdInt32 key) override { m_key = key; }
  // A new item has key 0, so it answers false for key 0 until another key is set.
  bool isOtherMaterial(OdInt32 key) const override { return key != m_key; }

 private:
  OdGiMaterialTextureEntryPtr m_entry;
  OdRxObjectPtr m_attached;
  OdInt32 m_key = 0;
};

class OdGiMaterialRenderItemImpl : public OdGiMaterialRenderItem {
 public:
  OdGiMaterialRenderItemImpl() {
    // The constructor throws here rather than leave m_diffuse null, since the forwarding methods
    // use it unchecked.
    if (!OdGiMaterialItem::desc()) throw OdError(eNotInitializedYet);
    m_diffuse = OdGiMaterialItemPtr(OdGiMaterialItem::desc()->createInstance());
  }
  OdGiMaterialTextureEntryPtr diffuseTextureEntry() const override { return m_diffuse->diffuseTextureEntry(); }
  OdGiMaterialTextureEntryPtr createDiffuseTextureEntry() override { return m_diffuse->createDiffuseTextureEntry(); }
  void releaseDiffuseTextureEntry() override { m_diffuse->releaseDiffuseTextureEntry(); }
  bool hasDiffuseTextureEntry() const override { return m_diffuse->hasDiffuseTextureEntry(); }
  OdRxObjectPtr attachedObject() const override { return m_diffuse->attachedObject(); }
  void setAttachedObject(OdRxObject* object) override { m_diffuse->setAttachedObject(object); }
  OdInt32 materialKey() const override { return m_diffuse->materialKey(); }
  void setMaterialKey(OdInt32 key) override { m_diffuse->setMaterialKey(key); }
  bool isOtherMaterial(OdInt32 key) const override { return m_diffuse->isOtherMaterial(key); }

  OdGiMaterialTextureEntryPtr textureEntry(Channel c) const override { return m_entries[index(c)]; }
  OdGiMaterialTextureEntryPtr createTextureEntry(Channel c) override {
    // Checks the channel and drops the old entry before a new one is made, as the diffuse version
    // does.
    releaseTextureEntry(c);
    m_entries[index(c)] = newTextureEntry();
    return m_entries[index(c)];
  }
  void releaseTextureEntry(Channel c) override { m_entries[index(c)] = nullptr; }
  bool hasTextureEntry(Channel c) const override { return m_entries[index(c)].get() != nullptr; }

 private:
  // Guards each access to m_entries: kChannelCount itself is refused, as is a value cast from
  // outside the enum.
  static int index(Channel c) {
    if (c < 0 || c >= kChannelCount) throw OdError_InvalidIndex();
    return c;
  }
  OdGiMaterialItemPtr m_diffuse;
  OdGiMaterialTextureEntryPtr m_entries[kChannelCount];
};

template <class Impl, class Interface>
OdRxObjectPtr constructMaterialObject() {
  return OdRxObjectPtr(OdRxObjectImpl<Impl, Interface>::createObject());
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdGiMaterialItem, OdRxObject, OD_T("OdGiMaterialItem"),
                    (constructMaterialObject<OdGiMaterialItemImpl, OdGiMaterialItem>), 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiMaterialRenderItem, OdGiMaterialItem, OD_T("OdGiMaterialRenderItem"),
                    (constructMaterialObject<OdGiMaterialRenderItemImpl, OdGiMaterialRenderItem>), 0, 0, 0, OD_T(""),
                    OD_T(""), 0)
