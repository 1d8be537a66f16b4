#pragma once
// The cache node of a block definition: the reference nodes that insert the block and one shared
// drawing of the block's content per instance key, so that references with equal traits and scale
// draw the block once. It draws nothing itself.

#include <atomic>
#include <map>
#include <set>

#include "gs/OdGsNode.h"
#include "gs/cache/OdGsLazyLock.h"
#include "gs/model/OdGsSharedReferenceImpl.h"
#include "runtime/containers/OdSmartPtr.h"

class OdGiDrawable;
class OdGsBlockReferenceNode;
class OdDbIdStub;

// What a shared drawing of a block depends on: the root being regenerated, the reference's
// effective traits and its scale along its own axes. Doubles compare equal within 1e-10.
struct OdGsSharedRefKey {
  OdDbIdStub* root = nullptr;
  OdDbIdStub* layer = nullptr;
  OdDbIdStub* linetype = nullptr;
  OdUInt32 color = 0;
  OdInt32 lineweight = 0;
  double linetypeScale = 1.0;
  OdInt32 plotStyleKind = 2;
  OdDbIdStub* plotStyle = nullptr;
  OdDbIdStub* material = nullptr;
  OdUInt32 transparency = 0;
  double scale[3] = {1.0, 1.0, 1.0};

  bool operator<(const OdGsSharedRefKey& other) const;
};

class OdGsBlockNode : public OdGsNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGsBlockNode);

  // Node flag: the block's database is unloading; the node keeps the drawable attached.
  static constexpr OdUInt32 kUnloading = 0x80;

  OdGsBlockNode(OdGsBaseModel* model, const OdGiDrawable* drawable, bool attach);
  ~OdGsBlockNode() override;

  void drawableGone() override;
  void drawableReplaced(OdGiDrawable* replacement) override;
  int nodeKind() const override { return kBlockNode; }
  bool cachedExtents(OdGeExtents3d&) const override { return false; }
  // Drops every definition, then every reference that uses the block and the blocks those sit in.
  void dropCachedData(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) override;
  void regenerate(OdGsRegenContext&) override {}
  void playCached(OdGsDisplayContext&) override {}
  // Forgets the referencing nodes and drops the definitions.
  void releaseSubnodes() override;

  OdDbIdStub* drawableId() const { return m_id; }
  const OdGiDrawable* drawable() const { return m_drawable.get(); }
  OdUInt32 flags() const { return m_flags; }
  void setFlags(OdUInt32 flags) { m_flags = flags; }

  // Referencing nodes.
  void addReferencingNode(OdGsBlockReferenceNode* node);
  void removeReferencingNode(OdGsBlockReferenceNode* node);
  const std::set<OdGsBlockReferenceNode*>& referencingNodes() const { return m_refs; }

  // Definitions.
  // Both hand out a reference: another thread may drop the definition from the map meanwhile.
  OdGsSharedRefDefinitionPtr definitionForKey(const OdGsSharedRefKey& key) const;
  OdGsSharedRefDefinitionPtr makeDefinition(const OdGsSharedRefKey& key);
  std::size_t definitionCount() const { return m_defs.size(); }
  // The update states waiting for a drawing of the block another thread draws.
  std::size_t waitingCount() const;
  // Answers whether sharing already was in the asked state; switching off drops every definition.
  bool switchSharing(bool off);
  bool sharingOff() const { return m_sharingOff.load() != 0; }
  void forgetDefinition(OdGsSharedRefDefinition* definition);
  void dropConditionalDefinitions();
  void dropDefinitionsForView(OdInt32 viewIndex, OdUInt32 mask);
  void dropDefinitionsForRoot(OdInt32 viewIndex, OdDbIdStub* rootId);
  // The mask a view reset drops the block with: a layer its drawings used changed.
  static constexpr OdUInt32 kLayersChanged = 0x2000000;
  // Every definition is out of date in every view; what it recorded stays for reuse.
  void invalidateDefinitionViews();
  // With a view and a root id: the definitions of that root whose drawing for the view depends on
  // something the mask names are out of date for the view.
  void invalidateDefinitionsForView(const OdGsViewImpl* view, OdUInt32 mask, OdDbIdStub* rootId);
  // When a layer the block's drawings used is stale for the view, the whole block is dropped for
  // it; otherwise each definition's content purges its stale recordings.
  void resetViewData(const OdGsViewImpl* view) override;
  // Whether a layer the definitions used is stale for the view and a reference still holds such a
  // definition; a stale definition only the block holds is dropped on the way.
  bool blockLayerTest(const OdGsViewImpl* view);

 private:
  void releaseAllDefinitions();
  void dropAllDefinitions();
  void forgetReferencingNodes();

  OdDbIdStub* m_id = nullptr;
  OdSmartPtr<OdGiDrawable> m_drawable;  // drawables that are not database-resident
  OdGiDrawable* m_attachedTo = nullptr;
  std::set<OdGsBlockReferenceNode*> m_refs;
  std::map<OdGsSharedRefKey, OdGsSharedRefDefinitionPtr> m_defs;
  mutable OdGsLazyLock m_defsLock;
  OdGsLazyLock m_refsLock;
  std::atomic<OdUInt32> m_sharingOff{0};
  friend class OdGsBlockReferenceNode;
};
