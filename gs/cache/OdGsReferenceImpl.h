#pragma once
// What a block reference node keeps of its block's entities: a counted contents object. The
// private form is a list of entity nodes drawn in the reference's own space; the shared form is a
// handle onto a drawing of the block kept once for all references with the same instance key.

#include <atomic>
#include <vector>

#include "geometry/bounds/OdGeExtents3d.h"
#include "runtime/base/OdTypes.h"

class OdGiDrawable;
class OdGsBlockNode;
class OdGsContainerNode;
class OdGsEntityNode;
class OdGsViewImpl;
class OdGsBaseVectorizer;
struct OdGsRegenContext;
struct OdGsDisplayContext;

class OdGiContext;
template <class T>
class OdSmartPtr;

// The drawables a drawable nests, in drawing order, without drawing them; invisible ones are
// left out.
void odGsCollectNestedDrawables(OdGiContext* context, const OdGiDrawable* owner,
                                std::vector<OdSmartPtr<OdGiDrawable>>& found);

class OdGsBlockReferenceNodeImpl {
 public:
  OdGsBlockReferenceNodeImpl() = default;
  OdGsBlockReferenceNodeImpl(const OdGsBlockReferenceNodeImpl&) = delete;
  OdGsBlockReferenceNodeImpl& operator=(const OdGsBlockReferenceNodeImpl&) = delete;
  virtual ~OdGsBlockReferenceNodeImpl() = default;

  void addRef() { m_count.fetch_add(1, std::memory_order_relaxed); }
  void release() {
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  OdUInt32 referenceCount() const { return m_count.load(); }

  // Regenerates the content for the view of the context; the context gathers its awareness and
  // extents (in the space the reference is recorded in).
  virtual void update(OdGsRegenContext& context, OdGsBlockNode* blockNode, const OdGiDrawable* block) = 0;
  // Highlighted: the reference is highlighted as a whole, and so is every node while the
  // vectorizer draws highlighting.
  virtual void play(OdGsDisplayContext& context, bool highlighted) = 0;
  // False when the node must release this object.
  virtual bool invalidate(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) = 0;
  virtual bool releaseHeld() = 0;
  virtual bool clear() = 0;
  virtual OdGsEntityNode* firstNode() const = 0;
  // The drawables of the content, in drawing order, for selection.
  virtual void collectNodes(std::vector<OdGsEntityNode*>& nodes) const = 0;
  // Selection from the recordings: each node of the content in drawing order, while the
  // vectorizer's output is placed where the content shows.
  class NodeSelector {
   public:
    virtual ~NodeSelector() = default;
    virtual void selectNode(OdGsEntityNode* node) = 0;
  };
  virtual void select(OdGsBaseVectorizer& v, NodeSelector& selector);
  // Plays the content's recordings for a pass of the kind (Part of the reference's own play for
  // the kind).
  virtual void playForKind(OdGsBaseVectorizer& v, int kind);
  virtual bool isSharedReference() const { return false; }
  // Whether a layer some node of the content drew on is stale for the view.
  virtual bool hasStaleLayersInView(const OdGsViewImpl* view) const;
  // The content's metafiles go to their spare slots, are let go there, or only the stale ones
  // are.
  virtual void moveMetafilesToSpare();
  virtual void dropSpareMetafiles();
  virtual void purgeSpareMetafiles();

 private:
  std::atomic<OdUInt32> m_count{1};
};

// The block's entities as this reference's own entity nodes, in the block's drawing order.
class OdGsReferenceImpl : public OdGsBlockReferenceNodeImpl {
 public:
  // Content flags: 0x1 some node was pruned and the list is known to be complete for the view
  // of the last update; 0x2 pruned while the state was incomplete.
  enum : OdUInt32 { kPruned = 0x1, kPrunedIncomplete = 0x2 };

  OdGsReferenceImpl() = default;
  ~OdGsReferenceImpl() override;

  // Collects the block's entities again (nodes of unchanged entities are kept, matched in order)
  // and regenerates every node; entities that draw nothing and depend on no view property are
  // left out.
  void update(OdGsRegenContext& context, OdGsBlockNode* blockNode, const OdGiDrawable* block) override;
  void play(OdGsDisplayContext& context, bool highlighted) override;
  bool invalidate(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) override;
  bool releaseHeld() override { return clear(); }
  bool clear() override;
  OdGsEntityNode* firstNode() const override { return m_nodes.empty() ? nullptr : m_nodes.front(); }
  void collectNodes(std::vector<OdGsEntityNode*>& nodes) const override;

  const std::vector<OdGsEntityNode*>& nodes() const { return m_nodes; }
  OdUInt32 flags() const { return m_flags; }
  OdUInt32 prunedAwareness() const { return m_prunedAwareness; }
  void moveMetafilesToSpare() override;
  void dropSpareMetafiles() override;
  void purgeSpareMetafiles() override;
  bool holdsSpare() const { return m_spare; }

 private:
  bool m_spare = false;
  std::vector<OdGsEntityNode*> m_nodes;
  OdUInt32 m_flags = 0;
  OdUInt32 m_prunedAwareness = 0;
};
