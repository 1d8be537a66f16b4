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
class OdSiShape;
struct OdGsDCRect;

class OdGsContainerNode : public OdGsNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGsContainerNode);

  // Per-view entry words: bit 31 set means not valid; all ones means never set.
  static constexpr OdUInt32 kEntryInvalid = 0x80000000u;
  static constexpr OdUInt32 kEntryUnset = 0xFFFFFFFFu;
  // Flags.
  enum : OdUInt32 {
    kHighlighted = 0x4,
    kHighlightedWhole = 0x8,
    kCollected = 0x80,  // the children were collected from the drawable
    kWorkSetOwner = 0x200,  // the block the database's current long transaction edits
    kSpareHeld = 0x400,  // a spare cache is held
    kChangeMark = 0x80000000u  // a child came or went since the views last looked
  };
  // The category bit of a drawable that any worker of a parallel run may draw as a child.
  static constexpr OdUInt32 kCategoryAnyThread = 0x1;

  OdGsContainerNode(OdGsBaseModel* model, const OdGiDrawable* drawable);
  ~OdGsContainerNode() override;

  DrawableRef cachedDrawableRef() const override { return DrawableRef{m_id, m_id ? nullptr : m_drawable.get()}; }
  void detachDrawable() override;
  void drawableGone() override;
  int nodeKind() const override { return kContainerNode; }
  bool cachedExtents(OdGeExtents3d& extents) const override;
  // With a view: when what the children's drawings for the view depend on meets the mask, the
  // view's entry becomes aware of everything and every entry stale. Without one: the children
  // are let go (the model keeps them; collecting takes them again) and everything kept is reset.
  void dropCachedData(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) override;
  // Brings the children up to date for the view: collected on first use, in the drawable's own
  // order again after additions at the front, children dropped meanwhile disposed of, and each
  // child that is out of date regenerated in list order, stopping between children on an abort
  // request. A container up to date for the view visits only what is drawn in every update.
  void regenerate(OdGsRegenContext& context) override;
  // Plays the children that the view's query shape meets (each dirty rectangle's), in list
  // order, highlighted children last. An abort stops the walk at the child about to be shown,
  // which becomes the resume point.
  void playCached(OdGsDisplayContext& context) override;
  // Every view entry becomes stale.
  void resetViewData(const OdGsViewImpl* view) override;
  // Disposes of every child.
  void releaseSubnodes() override;

  OdUInt32 flags() const { return m_flags; }
  void markHighlighted(bool on, bool whole) override;
  // Widest lineweight index among the children, as the update passes found it.
  OdUInt32 lineweightIndex() const { return m_lineweightIndex; }

  // Children.
  // Shows every child in list order, highlighted children last.
  void displayAllChildren(OdGsDisplayContext& context);
  // The node of a drawable added to the container's drawable (made unless it has one) joins the
  // children, at the front when asked; false when it is linked already or is no entity. A light
  // without a node becomes a light node.
  bool adoptChild(OdGiDrawable* drawable, bool toFront);
  // A light met inside a nested block: a light node placed by the transform joins the lights
  // handed to shaded views, without becoming a child. False when the drawable has a light node
  // already or is no light.
  bool adoptLight(OdGiDrawable* drawable, const OdGeMatrix3d& blockTransform);
  // The child leaves the list: the first child at once (its model disposes of it), any other
  // one at the next update pass, which disposes of it. False when it is not a child.
  bool dropChild(OdGsEntityNode* child);
  bool unlinkChild(OdGsEntityNode* child) { return dropChild(child); }
  // Appends a node made elsewhere; the container holds it.
  void addChild(OdGsEntityNode* child);
  // The container stands for one entity: its only child, nothing to collect.
  void adoptSingleEntity(OdGsEntityNode* child);
  // The layout in force changed: every view entry is out of date (clear: the entries go).
  void resetLayoutState(bool clear);
  // The light nodes among the children and those adopted, in the order they came.
  const std::vector<OdGsLightNode*>& lights() const { return m_lights; }
  // Hands the lights that are on to the vectorizer, placed by their block transforms, when its
  // view is drawn in a shaded style (3 or more).
  void passLightsToVectorizer(OdGsBaseVectorizer& vectorizer) const;
  // Disposes of the children whose drawables are gone.
  void purgeChildren();
  // Disposes of the children dropped since the last update pass.
  void purgeDroppedChildren();
  // The linked children in list order (those dropped and waiting for the next pass not among
  // them).
  const std::vector<OdGsEntityNode*>& children() const { return m_children; }
  // Children linked, those waiting to be disposed of included.
  std::size_t childCount() const { return m_children.size() + m_dropped.size(); }
  std::size_t droppedCount() const { return m_dropped.size(); }
  // Children that only a parallel run's first worker may draw (flag 0x400).
  std::size_t categoryCount() const { return m_categoryCount; }
  std::size_t highlightedCount() const { return m_highlightedCount; }
  bool childrenCollected() const { return (m_flags & kCollected) != 0; }
  // Keeps the count of highlighted children and the container's own highlighting in step; true
  // when the container's highlighting changed.
  bool adjustHighlightedChildren(OdUInt32 count, bool on, bool whole);
  // The views saw the children as they are now.
  void clearChildChangeMarks();
  // Marks the node of every entity in the work set of the database's current long transaction
  // (removed entries left out, secondary ones taken); nothing without one.
  void markWorkSetNodes(OdGsBaseModel* model, OdRxObject* database) const;
  // Whether the id names the block the database's current long transaction edits.
  static bool isWorkSetOwner(OdGsBaseModel* model, OdDbIdStub* id);
  // Whether the child belongs to the work set of the long transaction editing the container's
  // block (true while the accessor knows no long transactions).
  static bool isInWorkSet(OdGsBaseModel* model, OdDbIdStub* containerId, OdDbIdStub* childId);
  // The drawable's id when it is database-resident.
  OdDbIdStub* drawableId() const { return m_id; }
  // The drawable held by pointer (not database-resident); null otherwise.
  const OdGiDrawable* drawable() const { return m_drawable.get(); }
  // Whether the container stands for the drawable (by id for a database-resident one).
  bool holdsDrawable(const OdGiDrawable* drawable) const;

  // The views that show the container as one of their roots: uses per local view index.
  void addViewUse(OdInt32 viewIndex);
  void removeViewUse(OdInt32 viewIndex);
  const std::vector<OdUInt32>& viewMarks() const { return m_marks; }
  // Non-zero marks.
  int markedViewCount() const { return m_markCount; }
  // Every view that uses the container gets an entry (stale) where it has none.
  void applyViewMarks();

  // The spare cache: every child's metafiles moved aside, with the model's view records and the
  // view-use marks as they were and the class of the device they were drawn for (null: none
  // found, nothing reusable).
  struct SpareCopy {
    std::vector<OdGsModelViewRecord> records;
    std::vector<OdUInt32> marks;
    const OdRxClass* key = nullptr;
  };
  void moveCacheToSpare();
  void dropSpareCache();
  bool holdsSpareCache() const { return (m_flags & kSpareHeld) != 0; }
  // The copy the children's spare metafiles are matched against; null when none was saved.
  const SpareCopy* spareCopy() const { return holdsSpareCache() && m_spare.key ? &m_spare : nullptr; }

  // View entries. Every entry becomes stale: the next update pass visits the children.
  void invalidateViewEntries() { markViewEntry(false, -1); }
  OdUInt32 viewEntry(OdInt32 viewIndex) const;
  // Replaces the entry's awareness bits, keeping its stale bit; a new entry is valid.
  void storeViewDependencies(OdInt32 viewIndex, OdUInt32 bits);
  // Marks the entry valid or stale (made all ones first when missing); without an index every
  // entry becomes stale.
  void markViewEntry(bool valid, OdInt32 viewIndex);
  // Missing, marked stale or aware of something the view's changed mask names.
  bool viewEntryIsStale(OdInt32 viewIndex) const;

  // The index over the children's extents; null while no factory is installed or before the
  // first update pass.
  const OdGsSpatialIndex* spatialIndex() const { return m_index.get(); }
  // The index, made on first use while a factory is installed.
  OdGsSpatialIndex* ownSpatialIndex();
  // The child an interrupted display pass stopped at; null when the last one ran to the end.
  const OdGsEntityNode* resumePoint() const { return m_resume; }
  // Children shown by the last display pass.
  std::size_t shownByLastDisplay() const { return m_shown; }
  // A rectangle of the device moved out by half the widest lineweight in pixels.
  static OdGsDCRect widenRectByLineweight(const OdGsDCRect& rect, const OdGsViewImpl& view, OdUInt32 lineweightIndex);

 private:
  // False when stopped by an abort request: the container is left uncollected and empty.
  bool collectChildren(OdGsRegenContext& context);
  OdSmartPtr<OdGiDrawable> openOwnDrawable(const OdGsRegenContext& context) const;
  // After additions at the front the children follow the drawable's own order again.
  void restoreDrawOrder(OdGsRegenContext& context);
  static OdRxObject* drawingDatabaseOf(const OdGsRegenContext& context);
  // Regenerates every child in turn; false when an abort stopped it, the rest left out of date.
  bool regenerateChildren(OdGsRegenContext& context);
  // Hands the children to the workers of a parallel run when the view's device offers threads
  // and the view asks for two or more; false when they are to be regenerated in turn.
  bool regenerateChildrenInParallel(OdGsRegenContext& context);
  // Takes what the children reported (extents, widest lineweight, awareness) for the view.
  void absorbChildResults(OdGsRegenContext& context);
  void forgetChild(const OdGsEntityNode* child);
  // The child leaves the container for good: deleted when the container has no model, else
  // left to the model.
  void letGo(OdGsEntityNode* child);
  void linkChild(OdGsEntityNode* child, bool toFront);
  // Files every child whose extents are valid and within the index's range (flag 0x100), moves
  // those whose extents changed and takes out the others (after a parallel run, whose workers
  // do not file the children they regenerate).
  void refreshSpatialIndex();
  void noteIfLight(OdGsEntityNode* child);
  // The children meeting the shape clear the pass's bit (those with extents tested one by one
  // when the index names them).
  void markVisibleChildren(const OdSiShape& shape, OdInt32 bit);
  bool showsChild(const OdGsEntityNode* child, const OdSiShape& shape) const;
  // Shows the children whose bit is clear, from the resume point (highlighted ones last when the
  // container is highlighted) and sets it again.
  void displayMarkedChildren(OdGsDisplayContext& context, OdInt32 bit, std::size_t from);
  void displayChildren(OdGsDisplayContext& context, const std::vector<OdGsEntityNode*>& shown, std::size_t from);

  OdDbIdStub* m_id = nullptr;
  std::unique_ptr<OdGsSpatialIndex> m_index;
  SpareCopy m_spare;
  OdSmartPtr<OdGiDrawable> m_drawable;
  std::vector<OdGsEntityNode*> m_children;
  std::vector<OdGsEntityNode*> m_dropped;  // unlinked at the next update pass
  std::vector<OdGsLightNode*> m_lights;
  // Adopted lights of a container that belongs to no model.
  std::vector<OdGsLightNode*> m_ownedLights;
  std::vector<OdUInt32> m_entries;  // awareness of the children per view, or a stale mark
  std::vector<OdUInt32> m_marks;
  int m_markCount = 0;
  std::size_t m_categoryCount = 0;
  std::size_t m_highlightedCount = 0;
  OdGeExtents3d m_extents;
  OdUInt32 m_lineweightIndex = 0;
  const OdGsEntityNode* m_resume = nullptr;
  std::size_t m_shown = 0;
};
