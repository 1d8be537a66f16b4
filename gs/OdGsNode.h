#pragma once
// The graphics node that caches a drawable's graphics. The database side only tells it when the
// drawable's implementation goes away; the node cache (gs/cache) builds the node kinds.

#include "gs/OdGsCache.h"

class OdGeExtents3d;
class OdDbIdStub;
class OdGiDrawable;
class OdGsBaseModel;
class OdGsContainerNode;
class OdGsViewImpl;
struct OdGsRegenContext;
struct OdGsDisplayContext;

class OdGsNode : public OdGsCache {
 public:
  ODRX_DECLARE_MEMBERS(OdGsNode);

  // Node kinds.
  enum Kind : int { kBlockNode = 0, kContainerNode = 1, kLayerNode = 2, kEntityNode = 3, kMaterialNode = 4 };

  // What the node stands for: the id of a database-resident drawable (flag 0x1), else the
  // drawable itself (not counted).
  struct DrawableRef {
    OdDbIdStub* id = nullptr;
    const OdGiDrawable* drawable = nullptr;
    bool operator==(const DrawableRef&) const = default;
  };

  // Nodes are owned by their model or container: counting does nothing.
  void addReference() override {}
  void releaseReference() override {}

  // The operations of every node kind, in slot order.
  virtual DrawableRef cachedDrawableRef() const { return DrawableRef(); }
  // Forgets the drawable reference (the node stays attached where it is).
  virtual void detachDrawable() {}
  // False when the node has no valid extents.
  virtual bool cachedExtents(OdGeExtents3d& extents) const = 0;
  virtual int nodeKind() const = 0;
  // Drops recordings: with a view those aware of a property in the mask, without one all of them.
  virtual void dropCachedData(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) = 0;
  virtual void regenerate(OdGsRegenContext& context) = 0;
  virtual void playCached(OdGsDisplayContext& context) = 0;
  // A layer of what the node keeps for the view changed: that is dropped and its region repainted.
  virtual void resetViewData(const OdGsViewImpl* view) { (void)view; }
  // Sets or clears the highlight flags (0x4, with whole 0x8).
  virtual void markHighlighted(bool on, bool whole) {
    setNodeFlags(0x4, on);
    setNodeFlags(0x8, on && whole);
  }
  virtual void releaseSubnodes() {}
  // With a view the extents of what the node keeps for that view; without one its own extents.
  // False when there are none.
  virtual bool extentsForView(const OdGsViewImpl* view, OdGeExtents3d& extents) const;
  // The widest lineweight the node drew, in 1/100 mm.
  virtual OdUInt32 packedStateValue() const { return 0; }

  // The drawable is gone: the node must not reach it any more.
  virtual void drawableGone() = 0;
  // The drawable's identity now belongs to another object, which holds this node from now on.
  virtual void drawableReplaced(OdGiDrawable* replacement) { (void)replacement; }

  OdGsBaseModel* model() const { return m_model; }
  // The flag word (its bits mean what each node kind says).
  OdUInt32 nodeFlags() const { return m_flags; }
  void setNodeFlags(OdUInt32 bits, bool on) { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }
  // The links of the model's list of the node's kind.
  OdGsNode* previousNode() const { return m_previous; }
  OdGsNode* nextNode() const { return m_next; }
  // A node another node deletes (a container's child, a block's content): the model leaves it to
  // its owner when it deletes its nodes.
  void markHeldByOwner(bool held = true) { m_heldByOwner = held; }
  bool heldByOwner() const { return m_heldByOwner; }

 protected:
  explicit OdGsNode(OdGsBaseModel* model = nullptr) : m_model(model) {}
  // Leaves the model's list.
  ~OdGsNode() override;
  // Every node kind links itself into its model's list once it is built.
  void linkToModel();
  OdGsBaseModel* m_model;
  OdUInt32 m_flags = 0;

 private:
  friend class OdGsBaseModel;
  OdGsNode* m_previous = nullptr;
  OdGsNode* m_next = nullptr;
  int m_list = -1;  // the list the node is linked in; -1 none
  bool m_heldByOwner = false;
};

ODRX_DEFINE_RTTI_INLINE(OdGsNode, OdGsCache, OD_T("OdGsNode"))

using OdGsNodePtr = OdSmartPtr<OdGsNode>;
