#pragma once
// The cache node of a drawable that holds others (a model's space): its children's entity nodes
// in drawing order, per view whether the whole container is up to date and what its children's
// drawings depend on, and the update and display passes over the children.

#include <memory>
#include <vector>

#include "gs/cache/OdGsModelViewRecord.h"

#include "geometry/bounds/OdGeExtents3d.h"
#include "gs/OdGsNode.h"
#include "runtime/containers/OdSmartPtr.h"

class OdGiDrawable;
class OdGsEntityNode;
class OdGsLightNode;
class OdGsBaseVectorizer;
class OdGeMatrix3d;
class OdDbIdStub;
class OdGsSpatialIndex;

class OdGsContainerNode : public OdGsNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGsContainerNode);

  // Per-view entry words: bit 31 set means not valid; all ones means never set.
  static constexpr OdUInt32 kEntryInvalid = 0x80000000u;
  static constexpr OdUInt32 kEntryUnset = 0xFFFFFFFFu;
  // Flags.
  enum : OdUInt32 { kHighlighted = 0x4, kHighlightedWhole = 0x8, kWorkSetOwner = 0x200 };
  // The category bit of a drawable that any worker of a parallel run may draw as a child.
  static constexpr OdUInt32 kCategoryAnyThread = 0x1;

  OdGsContainerNode(OdGsBaseModel* model, const OdGiDrawable* drawable);
  ~OdGsContainerNode() override;

  void drawableGone() override;
  int nodeKind() const override { return kContainerNode; }
  bool cachedExtents(OdGeExtents3d& extents) const override;
  void dropCachedData(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) override;
  // Collects the children on first use, then regenerates each child that is out of date for the
  // view, in list order, stopping between children on an abort request.
  void regenerate(OdGsRegenContext& context) override;
  // Plays the children that the view's query shape meets, in list order, highlighted children
  // last. An abort stops the walk at the child about to be shown, which becomes the resume point.
  void playCached(OdGsDisplayContext& context) override;
  // Deletes every child.
  void releaseSubnodes() override;

  OdUInt32 flags() const { return m_flags; }
  void markHighlighted(bool on, bool whole) override;
  // Widest lineweight index among the children, as the last update pass found it.
  OdUInt32 lineweightIndex() const { return m_lineweightIndex; }

  // Children.
  void addChild(OdGsEntityNode* child);  // the container owns it
  // The container stands for one entity: its only child, nothing to collect.
  void adoptSingleEntity(OdGsEntityNode* child);
  // A drawable added to the container's drawable: its node (made unless it has one) joins the
  // children, at the front when asked; false when it is a child already or is no entity.
  bool adoptChild(OdGiDrawable* drawable, bool toFront);
  // Removes and deletes the child; false when it is not one.
  bool dropChild(OdGsEntityNode* child);
  // Removes the child without deleting it (its model deletes it); false when it is not one.
  bool unlinkChild(OdGsEntityNode* child);
  // The layout in force changed: every view entry is out of date (clear: the entries go).
  void resetLayoutState(bool clear);
  // A light met inside a nested block: a light node placed by the transform joins the lights
  // handed to shaded views, without becoming a child. False when the drawable has a light node
  // already or is no light.
  bool adoptLight(OdGiDrawable* drawable, const OdGeMatrix3d& blockTransform);
  // The light nodes among the children and those adopted, in the order they came.
  const std::vector<OdGsLightNode*>& lights() const { return m_lights; }
  // Hands the lights that are on to the vectorizer, placed by their block transforms, when its
  // view is drawn in a shaded style (3 or more).
  void passLightsToVectorizer(OdGsBaseVectorizer& vectorizer) const;
  // Deletes the children whose drawables are gone.
  void purgeChildren();
  const std::vector<OdGsEntityNode*>& children() const { return m_children; }
  bool childrenCollected() const { return m_collected; }
  // Marks the node of every entity in the work set of the database's current long transaction
  // (removed entries left out, secondary ones taken); nothing without one.
  void markWorkSetNodes(OdGsBaseModel* model, OdRxObject* database) const;
  // The drawable's id when it is database-resident.
  OdDbIdStub* drawableId() const { return m_id; }
  // The drawable held by pointer (not database-resident); null otherwise.
  const OdGiDrawable* drawable() const { return m_drawable.get(); }
  // Whether the container stands for the drawable (by id for a database-resident one).
  bool holdsDrawable(const OdGiDrawable* drawable) const;

  // The spare cache: every child's metafiles moved aside, with the model's view records as they
  // were and the class of the device they were drawn for (null: none found, nothing reusable).
  struct SpareCopy {
    std::vector<OdGsModelViewRecord> records;
    const OdRxClass* key = nullptr;
  };
  void moveCacheToSpare();
  void dropSpareCache();
  bool holdsSpareCache() const { return m_spareHeld; }
  // The copy the children's spare metafiles are matched against; null when none was saved.
  const SpareCopy* spareCopy() const { return m_spareHeld && m_spare.key ? &m_spare : nullptr; }

  // Every view entry becomes invalid: the next update pass visits the children.
  void invalidateViewEntries();
  OdUInt32 viewEntry(OdInt32 viewIndex) const;
  // The index over the children's extents; null while no factory is installed or before the
  // first update pass.
  const OdGsSpatialIndex* spatialIndex() const { return m_index.get(); }
  // The child an interrupted display pass stopped at; null when the last one ran to the end.
  const OdGsEntityNode* resumePoint() const { return m_resume; }
  // Children shown by the last display pass.
  std::size_t shownByLastDisplay() const { return m_shown; }

 private:
  // False when stopped by an abort request: the container is left uncollected and empty.
  bool collectChildren(OdGsRegenContext& context);
  OdSmartPtr<OdGiDrawable> openOwnDrawable(const OdGsRegenContext& context) const;
  // After additions at the front the children follow the drawable's own order again.
  void restoreDrawOrder(OdGsRegenContext& context);
  static OdRxObject* drawingDatabaseOf(const OdGsRegenContext& context);
  // Hands the children to the workers of a parallel run when the view's device offers threads
  // and the view asks for two or more; false when they are to be regenerated here. complete is
  // false when a child was left undone.
  bool regenerateChildrenInParallel(OdGsRegenContext& context, bool& complete);
  void forgetChild(const OdGsEntityNode* child);
  // Files every child whose extents are valid and within the index's range (flag 0x100), moves
  // those whose extents changed and takes out the others.
  void refreshSpatialIndex();
  void noteIfLight(OdGsEntityNode* child);

  OdDbIdStub* m_id = nullptr;
  std::unique_ptr<OdGsSpatialIndex> m_index;
  SpareCopy m_spare;
  bool m_spareHeld = false;
  OdSmartPtr<OdGiDrawable> m_drawable;
  std::vector<OdGsEntityNode*> m_children;
  std::vector<OdGsLightNode*> m_lights;
  // Adopted lights of a container that belongs to no model.
  std::vector<OdGsLightNode*> m_ownedLights;
  std::vector<OdUInt32> m_entries;  // awareness of the children per view, or an invalid mark
  OdGeExtents3d m_extents;
  OdUInt32 m_lineweightIndex = 0;
  const OdGsEntityNode* m_resume = nullptr;
  std::size_t m_shown = 0;
  bool m_collected = false;
};
