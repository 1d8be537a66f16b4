#pragma once
// The cache node of a material, and the model's cache of the material nodes met while drawing:
// switching to a material seen before reuses the traits read the first time, and each drawing
// context of a view keeps an item record a device may fill with its own material data.

#include <map>

#include "gi/interfaces/OdGiMaterialTraits.h"
#include "gi/render/OdGiMaterialItem.h"
#include "gs/OdGsNode.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbIdStub;
class OdGiBaseVectorizer;
class OdGiContext;

class OdGsMaterialNode : public OdGsNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGsMaterialNode);

  // What a device keeps of the material for one drawing context; empty until a device fills it.
  struct Item {
    OdSmartPtr<OdGiMaterialRenderItem> renderItem;
    OdSmartPtr<OdGiMaterialItem> materialItem;
  };

  OdGsMaterialNode(OdGsBaseModel* model, OdDbIdStub* materialId) : OdGsNode(model), m_id(materialId) { linkToModel(); }
  void drawableGone() override {
    m_id = nullptr;
    m_attachedTo = nullptr;
  }
  int nodeKind() const override { return kMaterialNode; }
  bool cachedExtents(OdGeExtents3d&) const override { return false; }
  // For one view nothing changes; for all of them the traits are read again at the next switch
  // and the devices' items go.
  void dropCachedData(OdGsContainerNode*, const OdGsViewImpl* view, OdUInt32) override;
  void regenerate(OdGsRegenContext&) override {}
  // Hands the material's id and traits to the vectorizer, which takes them as its working
  // material traits when the id is not the one it holds (or is null).
  void playCached(OdGsDisplayContext& context) override;
  OdDbIdStub* materialId() const { return m_id; }
  // Binds the node to the drawable, which holds it until the node goes.
  void attachToDrawable(OdGiDrawable* drawable);
  ~OdGsMaterialNode() override;

  // Clears the item-asked mark; when the traits are not valid, lets the material set them into a
  // taker (opened through the context, or the model) and takes the item of the vectorizer's view.
  void updateTraits(OdGiBaseVectorizer& vectorizer);
  // The same without a vectorizer: no item is taken.
  void updateTraits(OdGiContext* context);
  // The item record of the vectorizer's view, made empty on first ask; marks the item asked.
  Item& itemForVectorizer(const OdGiBaseVectorizer& vectorizer);
  const OdGiMaterialTraitsData& traits() const { return m_traits; }
  bool isValid() const { return m_valid; }
  bool itemAsked() const { return m_itemAsked; }
  std::size_t itemCount() const { return m_items.size(); }
  int readCount() const { return m_reads; }

  OdGsMaterialNode* previous = nullptr;
  OdGsMaterialNode* next = nullptr;

 private:
  OdDbIdStub* m_id;
  OdGiDrawable* m_attachedTo = nullptr;
  OdGiMaterialTraitsData m_traits;
  std::map<const void*, Item> m_items;  // by the identity of a view
  int m_reads = 0;
  bool m_valid = false;
  bool m_itemAsked = false;
};

class OdGsMaterialCache {
 public:
  explicit OdGsMaterialCache(OdGsBaseModel* model) : m_model(model) {}
  OdGsMaterialCache(const OdGsMaterialCache&) = delete;
  OdGsMaterialCache& operator=(const OdGsMaterialCache&) = delete;

  // The node of the material made current; null when the material cannot be opened. A node seen
  // before is taken as it is with keep, else its traits are read again when they are not valid;
  // a new node is read and linked first.
  OdGsMaterialNode* setCurrentMaterial(OdGiBaseVectorizer& vectorizer, OdDbIdStub* materialId, bool keep);
  OdGsMaterialNode* setCurrentMaterial(OdGiContext* context, OdDbIdStub* materialId, bool keep);
  OdGsMaterialNode* findNode(OdDbIdStub* materialId) const;
  OdGsMaterialNode* currentNode() const { return m_current; }
  // Unlinks without deleting (the model disposes of the node); false when it is not linked.
  bool unlinkNode(OdGsMaterialNode* node);
  bool unlinkMaterial(OdDbIdStub* materialId);
  // Every node reads its traits again at its next switch.
  void invalidateAll();
  // Forgets the nodes without touching them (the model deletes them).
  void reset();
  int nodeCount() const { return m_count; }

 private:
  OdGsMaterialNode* switchTo(OdGiContext* context, OdGiBaseVectorizer* vectorizer, OdDbIdStub* materialId, bool keep);

  OdGsBaseModel* m_model;
  int m_count = 0;
  OdGsMaterialNode* m_first = nullptr;
  OdGsMaterialNode* m_current = nullptr;
};
