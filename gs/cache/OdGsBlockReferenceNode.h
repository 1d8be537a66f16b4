#pragma once
// The cache node of a block reference. It records what the reference draws itself, with a marker
// where the block's content belongs; the content is kept apart (privately, or shared with the
// references of equal traits and scale), and each attribute has its own entity node.

#include <vector>

#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gs/cache/OdGsEntityNode.h"
#include "gs/cache/OdGsUpdateState.h"

class OdGsBlockNode;
class OdGsBlockReferenceNodeImpl;
class OdGsBlockReferenceNodeState;
struct OdGsSharedRefKey;

class OdGsBlockReferenceNode : public OdGsEntityNode {
 public:
  ODRX_DECLARE_MEMBERS(OdGsBlockReferenceNode);

  static constexpr OdUInt32 kWordInvalid = 0x80000000u;
  static constexpr OdUInt32 kWordUnset = 0xFFFFFFFFu;
  // Awareness bit of geometry that is drawn again at every update.
  static constexpr OdUInt32 kRegenAlways = 0x80000u;
  // Node flag: the content was drawn through this node.
  static constexpr OdUInt32 kContentDrawn = 0x1000000u;
  // Bound of references nested in the blocks of references, when changes travel up.
  static constexpr int kMaxNesting = 64;

  // A block reference node (a multi-insert node for a multi-insert) when the model's accessor
  // says that the drawable is a block reference; null otherwise.
  static OdGsEntityNode* createBlockReferenceNode(OdGsBaseModel* model, const OdGiDrawable* drawable);

  OdGsBlockReferenceNode(OdGsBaseModel* model, const OdGiDrawable* drawable);
  ~OdGsBlockReferenceNode() override;

  void dropCachedData(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) override;
  void regenerate(OdGsRegenContext& context) override;
  // A layer the view's drawing used is stale: everything goes and its region is repainted.
  void resetViewData(const OdGsViewImpl* view) override;
  void releaseSubnodes() override;
  // The view's word (what the reference drew for the view depends on); a reference drawn as a
  // plain entity answers as one.
  OdUInt32 awarenessForView(OdInt32 viewIndex) const override;
  // No valid extents, no content and no attribute.
  bool isEmptyNode() const override;
  // Not drawn through its own path yet, or a layer of its own drawing, its content or its
  // attributes is stale for the view.
  bool hasStaleLayersInView(const OdGsViewImpl* view) const override;
  // The content's recordings, then each attribute's.
  void playForKind(OdGsBaseVectorizer& v, int kind) override;
  std::size_t moveMetafilesToSpare() override;
  void dropSpareMetafiles() override;
  void purgeSpareMetafiles() override;
  OdGsEntityNode* firstContentNode() const;
  OdGsEntityNode* firstAttributeNode() const { return m_attributes.empty() ? nullptr : m_attributes.front(); }
  // Whether the attribute nodes stand, in order, for the attributes the reference has now.
  bool attributesMatch(const OdGiDrawable* reference) const;

  // Per-view words.
  OdUInt32 viewAwareness(OdInt32 viewIndex) const;
  bool hasNoAwarenessForView(OdInt32 viewIndex) const;
  void setValidForView(bool valid, OdInt32 viewIndex);
  bool isValidForView(OdInt32 viewIndex) const;
  bool regenAlwaysForView(OdInt32 viewIndex) const;
  void setAwarenessForView(OdInt32 viewIndex, OdUInt32 mask);
  // Not valid for the view, or aware of something the view changed: the view's word is marked
  // invalid and true answered.
  bool needsRegenForView(OdInt32 viewIndex, OdUInt32 changedMask);

  bool isBlockReferenceNode() const override { return true; }
  virtual bool isMultiInsert() const { return false; }
  OdGsBlockNode* blockNode() const { return m_blockNode; }
  OdGsBlockReferenceNodeImpl* contents() const { return m_contents; }
  // What the view plays: its own contents when it drew privately while other views kept the
  // node's, else the node's.
  OdGsBlockReferenceNodeImpl* contentsForView(OdInt32 viewIndex) const;
  const std::vector<OdGsEntityNode*>& attributeNodes() const { return m_attributes; }
  // The block whose content holds this reference; null for a reference of a space.
  OdGsBlockNode* hostBlock() const { return m_hostBlock; }
  void setHostBlock(OdGsBlockNode* block) { m_hostBlock = block; }

  // The block node of the block the reference inserts; a reference that now inserts another
  // block releases everything first.
  void ensureBlockNode(const OdGiDrawable* block);
  void detachFromBlockNode();
  // Drops the attributes and the content.
  virtual void releaseBlockContents();
  // Draws the block's content for one block draw of the reference (the cell of a multi-insert).
  virtual void regenerateBlockContents(OdGsRegenContext& context, const OdGiDrawable* block, int cellIndex);
  // The reference's drawing, in an update state of its own made current for the context while the
  // reference draws into its world-draw wrapper; the state's end finishes the node for the view.
  // The state is handed to the holder: the recording the vectorizer ends after the wrapper goes
  // into it before it is released.
  void drawReferenceContents(OdGsRegenContext& context, const OdGiDrawable* reference, const OdGsContainerNode* parent,
                             OdGsSpatialIndex* index, OdGsUpdateStatePtr& holder);
  static void onReferenceStateDone(void* node, OdGsUpdateState* state);
  void finishReferenceRegen(OdGsBlockReferenceNodeState& state);
  // Plays the content and the attributes where the reference's recording marks them.
  virtual void playNestedContents(OdGsDisplayContext& context);
  // Plays attribute nodes in order, each highlighted when the reference is highlighted as a whole
  // or its position is a marker of the current highlight branch.
  void playAttributeChain(OdGsDisplayContext& context, const std::vector<OdGsEntityNode*>& chain);
  // The attribute node at a 1-based position for the drawable, made when the chain does not
  // hold it there; a new node replaces the rest of the chain.
  OdGsEntityNode* attributeNodeFor(std::vector<OdGsEntityNode*>& chain, const OdGiDrawable* drawable, int position);
  virtual OdGsEntityNode* attributeNodeFor(const OdGiDrawable* drawable, int position, int cellIndex);
  // Draws the attribute node at a 1-based position: highlighted while the reference's branch
  // names that position, so a highlighted attribute is drawn lit as it is played.
  void regenerateAttribute(OdGsRegenContext& step, OdGsEntityNode* node, int position);
  // Marks the drawing invalid in every view, and so the references whose blocks hold this one.
  void invalidateUpwards(int depth = 0);
  // The drawables the node shows for the view, the reference's own first, for selection.
  void collectSelectable(std::vector<OdGsEntityNode*>& nodes, OdInt32 viewIndex) const;

  // The contents for the next content drawing: shared when the reference may share, else private.
  void chooseContents(OdGsRegenContext& context, const OdGiEffectiveTraitsData& traits, bool allowShared);
  // Origin, unit axes and scale factors of a transform; false when an axis is degenerate or the
  // axes are not perpendicular.
  static bool decomposeReferenceTransform(const OdGeMatrix3d& matrix, OdGePoint3d& origin, OdGeVector3d axes[3],
                                          double scales[3]);
  static void makeKey(const OdGsRegenContext& context, const OdGiEffectiveTraitsData& traits, const double scales[3],
                      OdGsSharedRefKey& key);

  // What the wrapper hands over while the reference draws.
  struct Drawing {
    OdGiEffectiveTraitsData traits;  // the reference's, when it started drawing
    OdUInt32 contentAwareness = 0;
    OdGeExtents3d contentExtents;
    std::vector<OdDbIdStub*> contentLayers;
    // Index of the widest standard lineweight of the reference's own geometry, its content and
    // its attributes.
    OdUInt32 lineweightIndex = 0;
  };
  Drawing* currentDrawing() const { return m_drawing; }
  // The attribute nodes of the chain drawn for the cell (the node's own chain without cells).
  virtual std::vector<OdGsEntityNode*>& attributeChain(int cellIndex);
  // Called by the wrapper when the reference announces its attributes and when it ends.
  virtual void noteStackedMatrix(const OdGeMatrix3d&) {}
  virtual bool stopsAtAttributesOf(const OdGiDrawable*) { return false; }
  virtual void finishGrid() {}

 protected:
  // Last step of a regeneration: a multi-insert widens the extents to its whole grid.
  virtual void finishExtents(Metafile& made);
  // The vectorizer filtered the reference out: valid for the view, aware of what it asked, and
  // without extents when no view shows it.
  void finishFilteredOut(OdGsRegenContext& context, OdUInt32 awareness, const OdGsContainerNode* parent,
                         OdGsSpatialIndex* index);
  void releaseContents();
  void releaseViewContents();
  // Whether a view other than this one drew the reference and plays the node's contents.
  bool othersPlayNodeContents(OdInt32 viewIndex) const;
  // The contents' update, in a state whose end merges what it gathered into the reference's
  // drawing; an update that failed (a shared drawing another thread draws, or one that cannot
  // hold what the block draws) is run again privately.
  void regenerateImpl(OdGsRegenContext& context, const OdGiDrawable* block, OdGsBlockReferenceNodeImpl* contents,
                      bool allowDeferral);
  void runImplUpdate(OdGsRegenContext& context, const OdGiDrawable* block, OdGsBlockReferenceNodeImpl* contents,
                     bool allowDeferral);
  static void mergeImplResult(void* node, OdGsUpdateState* state);
  // Runs the contents drawing of a branch that waited for a shared drawing again, with the
  // contents chosen afresh.
  static void redispatchImpl(void* node, OdGsUpdateState* state);
  static void onImplStateDone(void* node, OdGsUpdateState* state);
  void retryWithPrivateImpl(OdGsUpdateState* state);
  void deleteChain(std::vector<OdGsEntityNode*>& chain);
  static void gather(OdGsRegenContext& into, const OdGsRegenContext& step);
  static void noteLayers(Drawing& drawing, const OdGsEntityNode* node, OdInt32 viewIndex);

  std::vector<OdUInt32> m_words;
  OdGsBlockReferenceNodeImpl* m_contents = nullptr;
  // Per view: contents a view drew for itself where changing the node's would take from other
  // views what their recordings play (null where the view plays the node's).
  std::vector<OdGsBlockReferenceNodeImpl*> m_viewContents;
  OdGsBlockNode* m_blockNode = nullptr;
  OdGsBlockNode* m_hostBlock = nullptr;
  std::vector<OdGsEntityNode*> m_attributes;
  Drawing* m_drawing = nullptr;
  friend class OdGsBlockNode;
};

// The update state of one drawing of a reference: the node's extents before it, the reference's
// own recording as the world-draw wrapper finished it, and what the content and the attributes
// gathered meanwhile.
class OdGsBlockReferenceNodeState : public OdGsUpdateState {
 public:
  OdGsBlockReferenceNodeState(OdGsRegenContext& context, const OdGeExtents3d& before, const OdGsContainerNode* parent,
                              OdGsSpatialIndex* index);
  OdGsRegenContext& context;
  const OdGeExtents3d savedExtents;
  const OdGsContainerNode* const parentContainer;
  OdGsSpatialIndex* const spatialIndex;
  std::vector<OdGsMetafileChain> ownChunks;
  std::vector<OdDbIdStub*> ownLayers;
  OdUInt32 ownAwareness = 0;
  OdGsBlockReferenceNode::Drawing drawing;

 protected:
  ~OdGsBlockReferenceNodeState() override = default;
};
