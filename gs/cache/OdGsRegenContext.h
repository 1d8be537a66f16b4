#pragma once
// What one node receives in a view's update pass (regeneration) and display pass. One shared
// record per root and view knows the root state of the update states; the context gathers what
// the nodes below report and keeps the vectorizer in step with the current update state as the
// walk enters branches and comes back.

#include <memory>
#include <vector>

#include "geometry/bounds/OdGeExtents3d.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gs/cache/OdGsUpdateState.h"
#include "runtime/base/OdTypes.h"

class OdGsBaseVectorizer;
class OdGsViewImpl;
class OdGsBaseModel;
class OdGsContainerNode;
class OdGsNode;
class OdGsEntityNode;
class OdGsNestedMetafile;
class OdGsMtContext;
class OdGiDrawable;
class OdSiShape;
class OdGeMatrix3d;
class OdDbIdStub;
class OdGsSpatialIndex;
struct OdGsRegenContext;

struct OdGsRegenSharedData {
  OdGsRegenSharedData(OdGsNode* root, OdGsViewImpl& view, OdGsBaseModel& model);
  ~OdGsRegenSharedData();
  OdGsRegenSharedData(const OdGsRegenSharedData&) = delete;
  OdGsRegenSharedData& operator=(const OdGsRegenSharedData&) = delete;

  // Whether the view is the last one (by local index) that shows the root.
  void refreshLastViewFlag();

  std::vector<OdUInt32> viewMarks;  // uses by local view index
  // The root container's id when it holds its drawable by id; the copy of its spare cache when
  // that keeps view records.
  OdDbIdStub* rootId = nullptr;
  const void* spareMarks = nullptr;
  OdInt32 highestViewIndex = -1;  // last index with a use; -1 without any
  bool lastViewFlag = false;
  OdGsViewImpl& view;
  OdGsBaseModel& model;
  OdGsNode* rootNode;
  OdGsUpdateStatePtr rootState;
  OdGsRegenContext* singleContext = nullptr;
  // The parallel regeneration in progress; its workers' contexts are found by thread.
  OdGsMtContext* mtContext = nullptr;
  // Nodes whose regeneration a finished branch handed on.
  std::vector<OdGsNode*> deferredNodes;
};

struct OdGsRegenContext {
  // A context over no update state (a node regenerated on its own).
  OdGsRegenContext(OdGsBaseVectorizer& v, OdGsViewImpl& w, OdGsBaseModel& m, OdInt32 index,
                   const OdGiDrawable* rootDrawable);
  // The context of one regeneration: starts in the shared data's root state.
  OdGsRegenContext(OdGsBaseVectorizer& v, OdGsRegenSharedData& shared, OdInt32 index, const OdGiDrawable* rootDrawable);
  ~OdGsRegenContext();
  OdGsRegenContext(const OdGsRegenContext&) = delete;
  OdGsRegenContext& operator=(const OdGsRegenContext&) = delete;

  // Pass flags. kDirectDrawing: the view's device draws highlighting and markers itself (its
  // flags 0x8 and 0x10), so entities are drawn without descriptor or highlight scope.
  enum : OdUInt32 { kContainerUpToDate = 0x1, kDirectDrawing = 0x2 };

  OdGsBaseVectorizer& vectorizer;
  OdGsViewImpl& view;
  OdGsBaseModel& model;
  OdInt32 viewIndex;
  const OdGiDrawable* root;
  OdUInt32 changedMask;  // of the view's record in the model
  OdUInt32 passFlags = 0;
  // Gathered from the children since the last merge: the union of their awareness and of their
  // extents, and their widest lineweight index.
  OdUInt32 awareness = 0;
  OdGeExtents3d extents;
  OdUInt32 lineweightIndex = 0;
  OdGsRegenSharedData* sharedData = nullptr;
  // While a container regenerates a child: the container, and its spatial index where the child
  // files itself (none while a parallel run regenerates the children: the container files them
  // afterwards).
  OdGsContainerNode* parentContainer = nullptr;
  OdGsSpatialIndex* spatialIndex = nullptr;

  OdGsUpdateState* currentState() const { return m_current.get(); }
  // Adds the gatherings to the accumulator and resets them.
  void mergeInto(OdGsStateAccumulator& accumulator);
  void mergeIntoState();
  // Makes the state current, merging into the one left; with carry, the transforms and clips the
  // vectorizer recorded go along between a state and its child or parent.
  void switchState(OdGsUpdateState* state, bool carry);
  // Back to the parent of the current state.
  void leaveState();
  // To any state, through the nearest common ancestor.
  void moveToState(OdGsUpdateState* target);
  // The state whose branch a context over no update state draws, without the vectorizer
  // following it (the vectorizer stays with the state of the context that opened this one).
  void holdState(OdGsUpdateState* state) { m_current = OdGsUpdateStatePtr(state); }
  void applyStateTraits(OdGsUpdateState* state);

 private:
  OdGsUpdateStatePtr m_current;
};

OdGsUpdateState* commonAncestorState(OdGsUpdateState* a, OdGsUpdateState* b);

// A node takes the container arguments of its own regeneration: what it regenerates below it
// sees none. They are put back when the node is done.
class OdGsChildArguments {
 public:
  explicit OdGsChildArguments(OdGsRegenContext& context)
      : parent(context.parentContainer), index(context.spatialIndex), m_context(context) {
    context.parentContainer = nullptr;
    context.spatialIndex = nullptr;
  }
  ~OdGsChildArguments() {
    m_context.parentContainer = parent;
    m_context.spatialIndex = index;
  }
  OdGsChildArguments(const OdGsChildArguments&) = delete;
  OdGsChildArguments& operator=(const OdGsChildArguments&) = delete;
  OdGsContainerNode* const parent;
  OdGsSpatialIndex* const index;

 private:
  OdGsRegenContext& m_context;
};

// One child of a walk: regenerated, its results gathered into the context. Inside a container an
// error of the child is reported for it and the walk goes on; without one it reaches the caller.
// False when the pass was aborted.
bool regenerateChild(OdGsNode* child, OdGsRegenContext& context, OdGsContainerNode* parent);
// Regenerates the child into the context; when its drawing fails it is left out and reported
// (OdGiBaseVectorizer::guardDrawable) and false answered.
bool regenerateLeavingOutOnFailure(OdGsBaseVectorizer& v, OdGsNode* child, OdGsRegenContext& context,
                                   bool fromContainer);
void accumulateChild(OdGsRegenContext& context, OdGsNode* child, OdInt32 viewIndex, bool fromContainer);

struct OdGsDisplayContext {
  OdGsDisplayContext(OdGsBaseVectorizer& v, OdGsViewImpl& w, OdGsBaseModel& m, OdInt32 index);

  // Shows the node; highlighted as a whole for this display only when asked and it is not.
  void displayNode(bool highlightWhole, OdGsNode* node);
  // Shows a container's child, highlighted as a whole when the container is and the vectorizer
  // draws highlighting.
  void displayChild(OdGsContainerNode* container, OdGsNode* child);
  // Plays the nested contents the node's recording marks; false when the node has none.
  bool displayNestedMetafile(OdGsEntityNode* node, OdGsNestedMetafile* nested);

  OdGsBaseVectorizer& vectorizer;
  OdGsViewImpl& view;
  OdGsBaseModel& model;
  OdInt32 viewIndex;
  // What the view can show; null shows everything.
  const OdSiShape* queryShape = nullptr;
  // 1 when the view's device has both option flags 0x8 and 0x10, else 0.
  OdUInt32 orderedDisplay = 0;
};

// The traits a block reference's drawing is keyed by, in compact form.
struct OdGsTraitsSnapshot {
  OdGsTraitsSnapshot(OdUInt32 key, const OdGiEffectiveTraitsData& traits, const OdGePoint3d& point, bool copyPlotStyle);
  OdUInt32 key = 0;
  OdDbIdStub* layer = nullptr;
  OdDbIdStub* linetype = nullptr;
  OdUInt32 color = 0;
  OdInt32 lineweight = 0;
  double linetypeScale = 1.0;
  OdInt32 plotStyleKind = 2;
  OdDbIdStub* plotStyle = nullptr;
  OdDbIdStub* material = nullptr;
  OdUInt32 transparency = 0;
  OdGePoint3d point;
};

// Gives every node of the list from the position on the pass's bit (not to be shown), before a
// query clears it for the nodes the query finds.
void markPassVisits(const std::vector<OdGsEntityNode*>& nodes, std::size_t from, int slot);
// Whether the drawable is a block reference whose block is already on the path from the entry up
// (a block that holds itself through a reference).
bool pathContainsIndirectOwner(const OdGiDrawableDesc* entry, const OdGiDrawable* drawable, OdGsBaseModel& model);
// The shape moved by the transform: the index's two shared shapes unchanged; any other a clone
// the holder keeps (in place of the one it kept before).
const OdSiShape* transformedQueryShape(const OdSiShape* shape, std::unique_ptr<OdSiShape>& holder,
                                       const OdGeMatrix3d& transform);
