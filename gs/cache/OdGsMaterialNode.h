#pragma once
// The cache node of a material, and the model's cache of the material nodes met while drawing:
// switching to a material seen before reuses the traits read the first time.

#include "gs/OdGsNode.h"

class OdDbIdStub;
class OdGiBaseVectorizer;
class OdGiContext;

class OdGsMaterialNode : public OdGsNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGsMaterialNode);

  OdGsMaterialNode(OdGsBaseModel* model, OdDbIdStub* materialId) : OdGsNode(model), m_id(materialId) { linkToModel(); }

  void drawableGone() override {
    m_id = nullptr;
    m_attachedTo = nullptr;
  }
  int nodeKind() const override { return kMaterialNode; }
  bool cachedExtents(OdGeExtents3d&) const override { return false; }
  void dropCachedData(OdGsContainerNode*, const OdGsViewImpl*, OdUInt32) override { m_valid = false; }
  void regenerate(OdGsRegenContext&) override {}
  void playCached(OdGsDisplayContext&) override {}

  OdDbIdStub* materialId() const { return m_id; }
  // Binds the node to the drawable, which holds it until the node goes.
  void attachToDrawable(OdGiDrawable* drawable);
  ~OdGsMaterialNode() override;
  // Reads the material's traits through the context (its attribute flags here).
  void readTraits(OdGiContext* context);
  OdUInt32 traitsFlags() const { return m_traits; }
  bool isValid() const { return m_valid; }
  int readCount() const { return m_reads; }

  OdGsMaterialNode* previous = nullptr;
  OdGsMaterialNode* next = nullptr;

 private:
  OdDbIdStub* m_id;
  OdGiDrawable* m_attachedTo = nullptr;
  OdUInt32 m_traits = 0;
  int m_reads = 0;
  bool m_valid = false;
};

class OdGsMaterialCache {
 public:
  explicit OdGsMaterialCache(OdGsBaseModel* model) : m_model(model) {}
  OdGsMaterialCache(const OdGsMaterialCache&) = delete;
  OdGsMaterialCache& operator=(const OdGsMaterialCache&) = delete;

  // The node of the material made current, made and read on first use; with keep a node seen
  // before is taken as it is, else its traits are read again when it is not valid.
  OdGsMaterialNode* setCurrentMaterial(OdGiContext* context, OdDbIdStub* materialId, bool keep);
  OdGsMaterialNode* findNode(OdDbIdStub* materialId) const;
  OdGsMaterialNode* currentNode() const { return m_current; }
  // Unlinks without deleting (the model disposes of the node); false when it is not linked.
  bool unlinkNode(OdGsMaterialNode* node);
  bool unlinkMaterial(OdDbIdStub* materialId);
  int nodeCount() const { return m_count; }

 private:
  OdGsBaseModel* m_model;
  int m_count = 0;
  OdGsMaterialNode* m_first = nullptr;
  OdGsMaterialNode* m_current = nullptr;
};
