#pragma once
// The cache node of one entity: what the entity drew, recorded per view in metafiles that carry
// the view properties the drawing depended on (their awareness), its extents, and the two passes
// of a view update: regenerate (draw into a new metafile unless a cached or borrowed one serves
// the view) and playCached (play the view's metafile).

#include <atomic>
#include <memory>
#include <vector>

#include "geometry/bounds/OdGeExtents3d.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/metafile/OdGiGeometryMetafile.h"
#include "gs/OdGsNode.h"
#include "gs/cache/OdGsHighlightBranch.h"
#include "gs/vectorizer/OdGsBaseVectorizer.h"

class OdDbIdStub;
class OdGsLayerNode;
class OdGsSpatialIndex;

class OdGsEntityNode : public OdGsNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGsEntityNode);

  // Node flags.
  enum : OdUInt32 {
    kPersistentId = 0x1,
    kHighlighted = 0x4,
    kHighlightedWhole = 0x8,
    kAttached = 0x10,
    kDisplaySuppressed = 0x20,
    kExtentsValid = 0x80,
    kInSpatialIndex = 0x100,  // filed in its container's spatial index
    kInWorkSet = 0x200,  // in the work set of the database's current long transaction
    kChangeChecksEntity = 0x4000,  // a change asks the drawable whether it still is an entity
    kDroppedPending = 0x800000,  // dropped by its container during a pass; the container deletes it
    kFirstThreadOnly = 0x400,  // the drawable may be drawn only by a parallel run's first worker
    kVolatile = 0x1000,  // drawn again in every update; its recording serves only selection
    kFrontInsertion = 0x2000,  // put first by an addition: the container's order is to be restored
    kExtentsUnbounded = 0x100000,  // beyond the spatial index's range: never reported
    kSelectionMissed = 0x200000,  // the last selection test found nothing
    kSelectionShortcut = 0x400000,  // the selection test marks the node missed at once
    kLinked = 0x800,  // linked in a container's list
    kInvalidEverywhere = 0x80000000u
  };

  // The layer was never read, has fewer viewport records than the view needs, or its record for
  // the view is marked unread.
  static bool layerIsStaleForView(const OdGsLayerNode* layer, OdInt32 viewIndex);

  // What one drawing of the entity recorded. Never changed once made; shared between views.
  struct Metafile {
    std::vector<OdGsMetafileChain> chunks;  // empty when nothing was drawn
    OdUInt32 awareness = 0;
    OdGeExtents3d extents;  // world
    std::vector<OdDbIdStub*> frozenLayers;  // of the view it was drawn for, sorted
    std::vector<OdDbIdStub*> layers;  // the layers the drawing consulted, sorted

    // A chunk that shows when played for the kind (3: selection of what is off too): one without
    // layer, or whose layer is on and plottable or not plotting.
    bool hasVisibleChunk(bool plotGeneration, int kind) const;
    // Some chunk's layer was never read, has fewer viewport records than the view needs, or its
    // record for the view is marked unread.
    bool hasStaleLayer(OdInt32 viewIndex) const;
    // Some chunk's layer is frozen in a view of the model (layer node flag 0x200).
    bool hasFlaggedLayer() const;
    // Plays the chunks that show for the kind (0 display, 1 selection, 2 nested contents only,
    // 3 also what is on layers that are off); nested contents go to the display context when one
    // is given. Whether anything was played; an abort request stops it between chunks.
    bool play(OdGsBaseVectorizer& v, int kind, OdGsEntityNode* node, OdGsDisplayContext* display) const;
  };
  using MetafilePtr = std::shared_ptr<const Metafile>;

  // Where a node keeps its metafiles: nothing; one for every view (a plain single); one tagged
  // with the regeneration kind it was drawn for; an array by kind (index kind - 2); an array by
  // local view index.
  class MetafileSlot {
   public:
    enum : OdUInt8 {
      kArray = 0x01,
      kPerView = 0x02,  // with kArray
      kKindAware = 0x04,  // a metafile stored by kind depends on the kind
      kKind2 = 0x08,
      kKind3 = 0x10,
      kKind4 = 0x20,
      kKindBits = 0x38,
      kKeptBits = 0xC3  // what a conversion keeps
    };
    OdUInt8 mode() const { return m_mode; }
    bool isArray() const { return (m_mode & kArray) != 0; }
    bool isPerView() const { return (m_mode & (kArray | kPerView)) == (kArray | kPerView); }
    bool isPerKind() const { return (m_mode & (kArray | kPerView)) == kArray; }
    bool isKindTaggedSingle() const { return !isArray() && (m_mode & kKindBits) != 0; }
    bool isPlainSingle() const { return !isArray() && (m_mode & kKindBits) == 0; }
    const MetafilePtr& single() const { return m_single; }
    const std::vector<MetafilePtr>& entries() const { return m_entries; }

    void clear();
    // A kind-tagged single moves to its kind's place; a plain single is released.
    void makeArray();
    // Grows the array with empty entries as needed.
    void setAt(std::size_t index, const MetafilePtr& metafile);
    // False for a kind outside 2 to 4, which has no place here.
    bool setForKind(const MetafilePtr& metafile, int kind);
    void holdPlainSingle(const MetafilePtr& metafile);
    // The single metafile and its kind (2, 3 or 4).
    MetafilePtr singleWithKind(int& kind) const;
    OdUInt32 awarenessAt(std::size_t index) const;
    // What the slot keeps for a view of the kind at the local index.
    MetafilePtr lookup(std::size_t index, int kind) const;
    // The array by view index replaces whatever the slot held.
    void becomePerView(std::vector<MetafilePtr> entries);
    void resetEntry(std::size_t index);
    // Lets go of the metafiles that may not be reused (isReusableMetafile); the slot is cleared
    // when none is left. The number kept.
    std::size_t purgeStale();
    template <class F>
    void forEach(F&& f) const {
      if (m_single) f(m_single);
      for (const MetafilePtr& m : m_entries)
        if (m) f(m);
    }

   private:
    OdUInt8 m_mode = 0;
    MetafilePtr m_single;
    std::vector<MetafilePtr> m_entries;
  };

  // Awareness of a drawing that is made again in every update.
  static constexpr OdUInt32 kRegenEveryUpdate = 0x80000;
  // Awareness that keeps a metafile from being reused out of the spare slot.
  static constexpr OdUInt32 kNotReusable = 0x100000;
  static bool isReusableMetafile(const MetafilePtr& metafile) {
    return metafile && !(metafile->awareness & kNotReusable);
  }

  // One empty metafile per awareness for the nodes that draw nothing; null for an awareness
  // beyond the kind, the rendering style and frozen layers.
  static MetafilePtr sharedEmptyMetafile(OdUInt32 awareness);

  // A node for a drawable that is an entity (attribute flag 0x1), attached to it; null otherwise.
  static OdGsEntityNode* makeEntityNodeFor(OdGsBaseModel* model, const OdGiDrawable* drawable);

  OdGsEntityNode(OdGsBaseModel* model, const OdGiDrawable* drawable);
  ~OdGsEntityNode() override;

  DrawableRef cachedDrawableRef() const override { return DrawableRef{m_id, m_id ? nullptr : m_drawable.get()}; }
  void detachDrawable() override;
  void drawableGone() override;
  void drawableReplaced(OdGiDrawable* replacement) override;
  int nodeKind() const override { return kEntityNode; }
  bool cachedExtents(OdGeExtents3d& extents) const override;
  void dropCachedData(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) override;
  void regenerate(OdGsRegenContext& context) override;
  void playCached(OdGsDisplayContext& context) override;
  // With a view the extents of the view's metafile; without one the node's extents.
  bool extentsForView(const OdGsViewImpl* view, OdGeExtents3d& extents) const override;
  OdUInt32 packedStateValue() const override;
  void resetViewData(const OdGsViewImpl* view) override;

  // The metafile kept for the view index; with a changed mask only one that the change leaves
  // valid.
  MetafilePtr metafileForView(OdInt32 viewIndex) const;
  MetafilePtr validMetafileForView(OdInt32 viewIndex, OdUInt32 changedMask) const;
  // The entity node's own operations, in slot order.
  virtual OdUInt32 awarenessForView(OdInt32 viewIndex) const;
  virtual bool isBlockReferenceNode() const { return false; }
  virtual bool isLightNode() const { return false; }
  // No valid extents and nothing recorded that draws: such a node stays out of the spatial index.
  virtual bool isEmptyNode() const;
  // Whether a layer the view's recording was drawn on is stale for the view.
  virtual bool hasStaleLayersInView(const OdGsViewImpl* view) const;
  // Plays the view's recording for a pass of the kind, the traits kept as they were; for kind 3
  // the vectorizer's kind-three filters may leave it out.
  virtual void playForKind(OdGsBaseVectorizer& v, int kind);
  // The spare slot: the metafiles kept aside when the model let its views' caches go, adopted by
  // a later regeneration for a view whose record matches the one they were drawn for. Moving
  // empties the current slot and keeps only reusable metafiles; the number kept.
  virtual std::size_t moveMetafilesToSpare();
  virtual void dropSpareMetafiles() { m_spare.clear(); }
  virtual void purgeSpareMetafiles() {
    if (!m_spare.single() && m_spare.entries().empty()) return;
    m_spare.purgeStale();
  }

  // Selection of the node by the view's selection walk: from its recording where it can, else by
  // drawing the drawable.
  void selectNode(OdGsBaseVectorizer& v);
  // The node's entry in its container's index after a new recording: moved when the extents
  // changed, taken out when the node became empty, filed when it was not.
  void updateSpatialIndexEntry(OdGsSpatialIndex* index, const OdGeExtents3d& oldExtents);
  // With recordings for two or more views the node's extents are their union.
  void mergePerViewExtents();
  // Flags 0x80 (valid) and 0x100000 (beyond the index's range) from the extents.
  void refreshExtentsFlags();
  // The widest lineweight only grows.
  void raiseMaxLineweight(OdUInt32 index) {
    if (index > m_lineweightIndex) m_lineweightIndex = index;
  }
  void markUnselected(bool nothingHit) { setNodeFlags(kSelectionMissed, nothingHit); }
  // Whether the play of the node needs its highlighting decided: the vectorizer highlights, the
  // node is highlighted or holds a branch, or a current branch may lead into nested drawables.
  static bool needsHighlightScope(const OdGsEntityNode& node, const OdGsBaseVectorizer& v);
  // One bit per traversal still to visit the node since its container last regenerated it.
  OdInt32 passMask() const { return m_passMask.load(); }
  void resetPassMask() { m_passMask.store(0x7fffffff); }
  // A traversal's bit: cleared when the traversal is to visit the node (false when it was clear
  // already), set again when it did.
  bool clearPassBit(int slot);
  void setPassBit(int slot);
  const MetafileSlot& spareSlot() const { return m_spare; }
  // Whether some kept metafile was drawn consulting the layer.
  bool dependsOnLayer(OdDbIdStub* layerId) const;
  OdUInt32 flags() const { return m_flags | (m_firstThreadOnly ? OdUInt32(kFirstThreadOnly) : 0u); }
  // Sets the first-thread flag from the drawable's category: first-thread-only unless the
  // category carries the bit. Kept apart from the other flags: the workers of a parallel run
  // read it while the node's own worker changes those.
  void setFirstThreadOnlyUnless(const OdGiDrawable* drawable, OdUInt32 categoryBit);
  bool firstThreadOnly() const { return m_firstThreadOnly; }
  void markInWorkSet() { m_flags |= kInWorkSet; }
  OdDbIdStub* objectId() const { return m_id; }
  // The drawable held by pointer (not database-resident); null otherwise.
  const OdGiDrawable* drawable() const { return m_drawable.get(); }
  // Index 1..23 of the widest standard lineweight the kept drawings used; 0 for none.
  OdUInt32 lineweightIndex() const { return m_lineweightIndex; }
  // Whole-entity highlighting drops the sub-entity branch; so does switching highlighting off.
  void markHighlighted(bool on, bool whole) override;
  OdGsHighlightBranch* highlightBranch() const { return m_highlight.get(); }
  void assignHighlightBranch(const OdGsHighlightBranchPtr& branch) { m_highlight = branch; }
  // The drawable, opened through the context for a persistent id.
  OdSmartPtr<OdGiDrawable> openDrawable(const OdGsRegenContext& context) const;
  void attachToDrawable(OdGiDrawable* drawable);
  // Whether the node stands for the drawable (by id for a database-resident one).
  bool holdsDrawable(const OdGiDrawable* drawable) const {
    return drawable &&
           (drawable->isDatabaseResident() ? m_id == drawable->objectIdentity() : m_drawable.get() == drawable);
  }
  const OdSmartPtr<OdGiDrawable>& heldDrawable() const { return m_drawable; }
  OdDbIdStub* drawableId() const { return m_id; }

 protected:
  // A metafile of another view that is valid here: every property it depends on is equal in
  // both views' records.
  MetafilePtr borrowFromOtherView(const OdGsRegenContext& context) const;
  // When the only change that meets the metafile is more layers frozen in the view, the
  // metafile without the chunks of those layers; null otherwise.
  MetafilePtr dropFrozenLayerChunks(const OdGsRegenContext& context) const;
  // Plays one recorded chunk; while the current highlight branch has children, their drawables
  // decide what is highlighted, not this node's own geometry.
  static void playChunk(OdGsBaseVectorizer& v, const OdGsMetafileChain& chunk);
  void storeMetafile(const OdGsRegenContext& context, const MetafilePtr& metafile);
  // Adopts a spare metafile drawn for a view record that matches the context's view in every
  // property the metafile depends on, under the device class it was drawn for; false when none.
  bool reuseSpareMetafile(const OdGsRegenContext& context);
  void storeMetafileAt(OdInt32 viewIndex, const MetafilePtr& metafile);
  void convertToPerViewSlot(const OdGsRegenContext& context);
  // The regeneration kind of the view's record (of the view itself while it has none).
  int kindOfView(OdInt32 viewIndex, const OdGsViewImpl* view) const;
  // A drawing recorded in eye coordinates depends on the world-to-eye transform; its extents are
  // those of the chunks, in world coordinates.
  static void noteEyeRecording(const OdGsRegenContext& context, const std::vector<OdGsMetafileChain>& chunks,
                               Metafile& made);
  // The drawing a regeneration recorded, not kept yet: its awareness with the regeneration kind,
  // the view's frozen layers, the layers it consulted (taken) and its chunks (taken; a chunk
  // without geometry marks where nested contents play) with their eye extents. Null when the
  // drawing was interrupted: the previous one stays.
  static std::shared_ptr<Metafile> recordedMetafile(const OdGsRegenContext& context, OdUInt32 awareness,
                                                    std::vector<OdDbIdStub*>& layers,
                                                    std::vector<OdGsMetafileChain>& chunks);
  // Keeps a new drawing for the context's view: extents, widest lineweight and the device areas of
  // the old and the new drawing to repaint.
  void keepRegenerated(OdGsRegenContext& context, const MetafilePtr& made, OdUInt32 lineweightIndex,
                       const OdGsContainerNode* parent, OdGsSpatialIndex* index);
  // A recording new to the node that serves the views of its kind: the views of that kind which
  // this regeneration serves repaint its area too.
  void invalidateOtherViews(const OdGsRegenContext& context, const OdGeExtents3d& extents, int lineweight);
  void refreshExtents();

  OdDbIdStub* m_id = nullptr;
  OdSmartPtr<OdGiDrawable> m_drawable;  // drawables that are not database-resident
  // The drawable holding a pointer to this node; the database tells drawableGone before it goes.
  OdGiDrawable* m_attachedTo = nullptr;
  bool m_firstThreadOnly = false;
  OdUInt32 m_lineweightIndex = 0;
  OdGeExtents3d m_extents;
  OdGsHighlightBranchPtr m_highlight;
  MetafileSlot m_slot;
  MetafileSlot m_spare;
  std::atomic<OdInt32> m_passMask{0x7fffffff};

 public:
  const MetafileSlot& metafileSlot() const { return m_slot; }
};

// Highlighting around the play of one node: the node's own highlighting, or the branch of
// sub-entity highlighting that leads to it, decides whether its geometry is drawn highlighted;
// the node's branch is the current one while its nested drawables play; everything returns to
// how it was when the play ends, also by an exception.
class OdGsHighlightScope {
 public:
  OdGsHighlightScope(const OdGsEntityNode& node, OdGsBaseVectorizer& v);
  ~OdGsHighlightScope();
  OdGsHighlightScope(const OdGsHighlightScope&) = delete;
  OdGsHighlightScope& operator=(const OdGsHighlightScope&) = delete;

 private:
  OdGsBaseVectorizer& m_v;
  OdGsHighlightBranch* m_saved = nullptr;
  bool m_wasOn = false;
  bool m_active = false;
};
