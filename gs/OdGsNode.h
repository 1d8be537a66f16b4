#pragma once
// The graphics node that caches a drawable's graphics. The database side only tells it when the
// drawable's implementation goes away; the node cache (gs/cache) builds the node kinds.

#include "gs/OdGsCache.h"

class OdGeExtents3d;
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

  // The drawable is gone: the node must not reach it any more.
  virtual void drawableGone() = 0;
  // The drawable's identity now belongs to another object, which holds this node from now on.
  virtual void drawableReplaced(OdGiDrawable* replacement) { (void)replacement; }

  // Nodes are owned by their model or container: counting does nothing.
  void addReference() override {}
  void releaseReference() override {}

  virtual int nodeKind() const = 0;
  // False when the node has no valid extents.
  virtual bool cachedExtents(OdGeExtents3d& extents) const = 0;
  // Drops recordings: with a view those aware of a property in the mask, without one all of them.
  virtual void dropCachedData(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) = 0;
  virtual void regenerate(OdGsRegenContext& context) = 0;
  virtual void playCached(OdGsDisplayContext& context) = 0;
  virtual void releaseSubnodes() {}

  OdGsBaseModel* model() const { return m_model; }

 protected:
  explicit OdGsNode(OdGsBaseModel* model = nullptr) : m_model(model) {}
  OdGsBaseModel* m_model;
};

ODRX_DEFINE_RTTI_INLINE(OdGsNode, OdGsCache, OD_T("OdGsNode"))

using OdGsNodePtr = OdSmartPtr<OdGsNode>;
