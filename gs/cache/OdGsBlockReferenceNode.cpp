/*
 * Draws a block reference into per-view metafiles and plays, invalidates and drops what it cached.
 * regenerate records the reference through BlockReferenceDrawable, which calls
 * drawReferenceContents; the block's content then goes through chooseContents, regenerateImpl and
 * runImplUpdate, while attributes get nodes of their own. Results travel through reference-counted
 * update states: each callback merges a finished state into its parent or into m_drawing, and
 * finishReferenceRegen stores the metafile once the outermost hold is gone. Content may come from
 * a drawing shared with other references to the block or be private, and one word per view records
 * the awareness and validity of what was drawn.
 */
#include "gs/cache/OdGsBlockReferenceNode.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

#include "gi/conveyor/OdGiModelToViewProc.h"
#include "gi/interfaces/OdGiContext.h"
#include "gs/cache/OdGiIndirectEntityAccessor.h"
#include "gs/cache/OdGsBlockNode.h"
#include "gs/cache/OdGsBlockReferenceDraw.h"
#include "gs/cache/OdGsContainerNode.h"
#include "gs/cache/OdGsHighlightBranch.h"
#include "gs/cache/OdGsMInsertBlockNode.h"
#include "gs/cache/OdGsModelRecord.h"
#include "gs/cache/OdGsReferenceImpl.h"
#include "gs/cache/OdGsRegenContext.h"
#include "gs/cache/OdGsSpatialIndex.h"
#include "gs/cache/OdGsUpdateState.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/model/OdGsSharedReferenceImpl.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/threads/ThreadsCounter.h"

ODRX_DEFINE_RTTI(OdGsBlockReferenceNode, OdGsEntityNode, OD_T("OdGsBlockReferenceNode"))

namespace {

// The reference as the vectorizer sees it: its traits apply, and its drawing goes through the
// node's world draw instead of the vectorizer.
class BlockReferenceDrawable : public OdGsDrawableWrapper {
 public:
  BlockReferenceDrawable(const OdGiDrawable* reference, OdGsBlockReferenceNode& node, OdGsRegenContext& context,
                         const OdGsContainerNode* parent, OdGsSpatialIndex* index)
      : OdGsDrawableWrapper(reference), m_node(node), m_context(context), m_parent(parent), m_index(index) {}
  // Runs when the vectorizer decides to draw the wrapper. The world draw passed in goes unused,
  // because drawReferenceContents makes its own. The flag is raised first, so regenerate can tell
  // a reference that was filtered out from one that drew nothing.
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override {
    drawn = true;
    m_node.drawReferenceContents(m_context, m_held, m_parent, m_index, state);
    return true;
  }
  // Mutable because the drawing method is const, yet it has to report back to regenerate through
  // the wrapper.
  mutable bool drawn = false;
  // The state of the drawing, held until the recording around it ended.
  mutable OdGsUpdateStatePtr state;

 private:
  OdGsBlockReferenceNode& m_node;
  OdGsRegenContext& m_context;
  const OdGsContainerNode* m_parent;
  OdGsSpatialIndex* m_index;
};

// What one update of a reference's contents gathered.
class ContentsState : public OdGsUpdateState {
 public:
  // Used at two levels: regenerateImpl makes an outer state that collects the result, and
  // runImplUpdate makes an inner one for each attempt. onImplStateDone casts the inner state's
  // parent to this type, so an inner state must be created while an outer one is current.
  ContentsState(OdGsRegenContext& context, const OdGiDrawable* drawnBlock, OdGsBlockReferenceNodeImpl* drawnContents)
      : OdGsUpdateState(context, nullptr), regen(context), block(drawnBlock), contents(drawnContents) {}
  OdGsRegenContext& regen;
  const OdGiDrawable* const block;
  OdGsBlockReferenceNodeImpl* const contents;
  // Collected here rather than straight in the node's drawing, so an attempt that fails or waits
  // leaves nothing behind in it.
  OdGsBlockReferenceNode::Drawing gathered;
  // The update cannot stand: its shared drawing is another thread's, or cannot hold what the
  // block draws.
  bool failed = false;
  // Set together with failed when infinite lines or rays went into a shared drawing.
  // retryWithPrivateImpl then turns sharing off for the block, which it does not do when the
  // drawing was merely busy.
  bool cut = false;
  // The update met a shared drawing another thread draws: its branch waits to run again.
  bool waiting = false;
  bool allowDeferral = true;
  // The contents drawn are the node's own (a multi-insert cell's are not).
  bool nodeContents = false;

 protected:
  ~ContentsState() override = default;
};

}  // namespace

// The extents passed in are those the node had before this drawing, and the container and index
// are kept because the state finishes after the call that created it has returned.
OdGsBlockReferenceNodeState::OdGsBlockReferenceNodeState(OdGsRegenContext& regen, const OdGeExtents3d& before,
                                                         const OdGsContainerNode* parent, OdGsSpatialIndex* index)
    : OdGsUpdateState(regen, nullptr), context(regen), savedExtents(before), parentContainer(parent),
      spatialIndex(index) {}

// Returns null for a null argument or for a drawable the accessor does not take for a block
// reference, so the caller can try another node kind. The new node is attached to the drawable
// before it is returned.
OdGsEntityNode* OdGsBlockReferenceNode::createBlockReferenceNode(OdGsBaseModel* model, const OdGiDrawable* drawable) {
  if (!model || !drawable) return nullptr;
  bool multi = false;
  if (!model->entityAccessor().isBlockReference(drawable, &multi)) return nullptr;
  OdGsBlockReferenceNode* node =
      multi ? new OdGsMInsertBlockNode(model, drawable) : new OdGsBlockReferenceNode(model, drawable);
  node->attachToDrawable(const_cast<OdGiDrawable*>(drawable));
  return node;
}

OdGsBlockReferenceNode::OdGsBlockReferenceNode(OdGsBaseModel* model, const OdGiDrawable* drawable)
    : OdGsEntityNode(model, drawable) {}

// The block node lists its references by raw pointer, so this one leaves the list before anything
// else is torn down.
OdGsBlockReferenceNode::~OdGsBlockReferenceNode() {
  detachFromBlockNode();
  deleteChain(m_attributes);
  releaseViewContents();
  releaseContents();
}

// ---- per-view words

OdUInt32 OdGsBlockReferenceNode::viewAwareness(OdInt32 i) const {
  // An index outside the vector reads as a view that was never drawn. The validity bit is masked
  // off, so callers get awareness bits alone; the unset value is returned whole so that it can
  // still be compared.
  if (i < 0 || std::size_t(i) >= m_words.size()) return kWordUnset;
  const OdUInt32 w = m_words[std::size_t(i)];
  return w == kWordUnset ? kWordUnset : (w & ~kWordInvalid);
}

bool OdGsBlockReferenceNode::hasNoAwarenessForView(OdInt32 i) const {
  return i < 0 || std::size_t(i) >= m_words.size() || m_words[std::size_t(i)] == kWordUnset;
}

// Changes the validity bit and leaves the awareness bits alone. The vector grows on demand: a call
// for view 2 on an empty vector makes three words, and those of views 0 and 1 stay unset. A
// negative index is ignored.
void OdGsBlockReferenceNode::setValidForView(bool valid, OdInt32 i) {
  if (i < 0) return;
  if (m_words.size() <= std::size_t(i)) m_words.resize(std::size_t(i) + 1, kWordUnset);
  OdUInt32& w = m_words[std::size_t(i)];
  w = valid ? (w & ~kWordInvalid) : (w | kWordInvalid);
}

// A view without a word counts as not valid, so clearing m_words is enough to make every view draw
// again.
bool OdGsBlockReferenceNode::isValidForView(OdInt32 i) const {
  return i >= 0 && std::size_t(i) < m_words.size() && !(m_words[std::size_t(i)] & kWordInvalid);
}

bool OdGsBlockReferenceNode::regenAlwaysForView(OdInt32 i) const {
  return !hasNoAwarenessForView(i) && (viewAwareness(i) & kRegenAlways);
}

// Replaces the awareness bits but keeps the validity bit, and drops that bit from the mask. A word
// that was invalid therefore stays invalid until setValidForView(true) is called, which is why the
// finishing methods call both.
void OdGsBlockReferenceNode::setAwarenessForView(OdInt32 i, OdUInt32 mask) {
  if (i < 0) return;
  if (m_words.size() <= std::size_t(i)) m_words.resize(std::size_t(i) + 1, kWordUnset);
  OdUInt32& w = m_words[std::size_t(i)];
  w = (w & kWordInvalid) | (mask & ~kWordInvalid);
}

// ---- block node and contents

void OdGsBlockReferenceNode::detachFromBlockNode() {
  if (!m_blockNode) return;
  m_blockNode->removeReferencingNode(this);
  m_blockNode = nullptr;
}

// Must have run before chooseContents for sharing to be possible, since that method shares only
// with m_blockNode set. When the reference now shows another block, everything drawn from the old
// one is released before the new block node is taken.
void OdGsBlockReferenceNode::ensureBlockNode(const OdGiDrawable* block) {
  if (!block || !m_model) return;
  if (m_blockNode) {
    // Database drawables are compared by id, because the same record may be opened as another
    // object; drawables outside the database have only their address to go by.
    const bool same = block->isDatabaseResident() ? m_blockNode->drawableId() == block->objectIdentity()
                                                  : m_blockNode->drawable() == block;
    if (same) return;
    releaseSubnodes();
  }
  m_blockNode = m_model->record().blockNodeFor(block);
  if (m_blockNode) m_blockNode->addReferencingNode(this);
}

// The member is cleared before the release, so code reached from the release cannot find the
// contents through this node any more.
void OdGsBlockReferenceNode::releaseContents() {
  if (!m_contents) return;
  OdGsBlockReferenceNodeImpl* contents = m_contents;
  m_contents = nullptr;
  contents->release();
}

void OdGsBlockReferenceNode::releaseViewContents() {
  std::vector<OdGsBlockReferenceNodeImpl*> own;
  own.swap(m_viewContents);
  for (OdGsBlockReferenceNodeImpl* contents : own)
    if (contents) contents->release();
}

// A view's own contents win over the node's common ones. Code that draws, plays or selects for a
// view goes through here, so it works on the same contents the view's recording refers to. The
// result is null when neither exists.
OdGsBlockReferenceNodeImpl* OdGsBlockReferenceNode::contentsForView(OdInt32 i) const {
  if (i >= 0 && std::size_t(i) < m_viewContents.size() && m_viewContents[std::size_t(i)])
    return m_viewContents[std::size_t(i)];
  return m_contents;
}

// Says whether replacing m_contents would pull the drawing from under another view. With words set
// for views 0 and 1 and i = 0, the answer is true while view 1 has no contents of its own, and
// false once it has.
bool OdGsBlockReferenceNode::othersPlayNodeContents(OdInt32 i) const {
  if (i < 0) return false;
  // A view's word, valid or not, says its recording may still be shown.
  for (std::size_t w = 0; w < m_words.size(); ++w)
    if (OdInt32(w) != i && m_words[w] != kWordUnset && !(w < m_viewContents.size() && m_viewContents[w])) return true;
  return false;
}

// Empties what was drawn from the block but keeps the link to the block node and the view words,
// unlike releaseSubnodes. Contents that report they could not be cleared are released altogether.
void OdGsBlockReferenceNode::releaseBlockContents() {
  deleteChain(m_attributes);
  releaseViewContents();
  if (m_contents && !m_contents->clear()) releaseContents();
}

// Works on a swapped-out copy, so the chain is already empty while its nodes go. Each node gives
// up its subnodes before it is deleted.
void OdGsBlockReferenceNode::deleteChain(std::vector<OdGsEntityNode*>& chain) {
  std::vector<OdGsEntityNode*> nodes;
  nodes.swap(chain);
  for (OdGsEntityNode* node : nodes) {
    node->releaseSubnodes();
    delete node;
  }
}

void OdGsBlockReferenceNode::releaseSubnodes() {
  detachFromBlockNode();
  deleteChain(m_attributes);
  m_words.clear();
  releaseViewContents();
  if (m_contents && !m_contents->releaseHeld()) releaseContents();
}

// Splits the matrix into an origin, unit axes and positive scales, and fails for degenerate,
// non-finite or skewed axes. A mirrored x axis (-2, 0, 0) gives scale 2 and axis (-1, 0, 0), so
// mirroring stays in the axes. Axes (1, 0, 0) and (1, 1, 0) are refused, as their unit vectors
// have a dot product of about 0.707. After a failure the outputs may be partly written and must
// not be used.
bool OdGsBlockReferenceNode::decomposeReferenceTransform(const OdGeMatrix3d& matrix, OdGePoint3d& origin,
                                                         OdGeVector3d axes[3], double scales[3]) {
  matrix.getAxes(origin, axes[0], axes[1], axes[2]);
  for (int k = 0; k < 3; ++k) {
    scales[k] = axes[k].length();
    // The negated comparison also catches a NaN length, and the test comes before the division
    // below, so a zero-length axis never reaches it.
    if (!(scales[k] > 1e-10) || !std::isfinite(scales[k])) return false;
    axes[k] *= 1.0 / scales[k];
  }
  return std::fabs(axes[0].dot(axes[1])) <= 1e-10 && std::fabs(axes[1].dot(axes[2])) <= 1e-10 &&
         std::fabs(axes[0].dot(axes[2])) <= 1e-10;
}

void OdGsBlockReferenceNode::makeKey(const OdGsRegenContext& context, const OdGiEffectiveTraitsData& traits,
                                     const double scales[3], OdGsSharedRefKey& key) {
  // The root's id, as the regeneration's shared data knows it; a root held by pointer keys by
  // its drawable.
  const OdGiDrawable* root = context.root;
  if (context.sharedData && context.sharedData->rootId)
    key.root = context.sharedData->rootId;
  else
    key.root = !root ? nullptr
                     : (root->isDatabaseResident() ? root->objectIdentity()
                                                   : reinterpret_cast<OdDbIdStub*>(const_cast<OdGiDrawable*>(root)));
  // Each effective trait that nested geometry could inherit from the reference is part of the key:
  // two references share a drawing only if the block would look the same under both.
  key.layer = traits.layer;
  key.linetype = traits.linetype;
  key.color = traits.color.rawValue();
  key.lineweight = traits.lineweight;
  key.linetypeScale = traits.linetypeScale;
  OdGiContext* gi = context.vectorizer.drawContext();
  const bool plot = gi && gi->plotGenerationFlag();
  // Outside plotting the plot style is replaced by fixed values, so references that differ in
  // nothing but plot style still arrive at one key.
  key.plotStyleKind = plot ? OdInt32(traits.plotStyleKind) : 2;
  key.plotStyle = plot ? traits.plotStyleId : nullptr;
  key.material = traits.material;
  key.transparency = traits.transparency;
  // Scales belong to the key while origin and axes do not: references that differ only in
  // position, rotation or mirroring can use one drawing, but one scaled 2, 2, 2 and one scaled 1,
  // 1, 1 cannot.
  for (int k = 0; k < 3; ++k) key.scale[k] = scales[k];
}

// Decides which contents the view draws into: the node's common ones or, when other views still
// play those and they no longer fit, contents of the view's own. Contents that are still usable
// are kept, and missing ones are made as a handle to a shared definition if sharing is possible,
// otherwise privately. With allowShared false the contents chosen are private, which the retry
// after a failed attempt depends on.
void OdGsBlockReferenceNode::chooseContents(OdGsRegenContext& context, const OdGiEffectiveTraitsData& traits,
                                            bool allowShared) {
  OdGsBaseVectorizer& v = context.vectorizer;
  OdGePoint3d origin;
  OdGeVector3d axes[3];
  double scales[3] = {1.0, 1.0, 1.0};
  // A clipped reference (or one inside a clipped reference), a skewed one, one drawn in a state
  // whose work is deferred and a highlighted one (unless the device draws highlighting itself)
  // keep their own drawing, and so do all of them for a vectorizer that refuses sharing.
  const OdGsUpdateState* state = context.currentState();
  const bool unhighlighted =
      (context.passFlags & OdGsRegenContext::kDirectDrawing) || (!highlightBranch() && !v.currentHighlightBranch());
  // The decomposition stands last in the condition, so origin, axes and scales are filled whenever
  // canShare is true. The code below reads them only in that case.
  const bool canShare = allowShared && v.allowsSharedBlockDrawings() && m_blockNode && !m_blockNode->sharingOff() &&
                        !(state && (state->flags() & OdGsUpdateState::kInherited)) && unhighlighted &&
                        !v.modelToView().hasClipBoundary() &&
                        decomposeReferenceTransform(v.stackedModelMatrix(), origin, axes, scales);
  OdGsSharedRefKey key;
  if (canShare) makeKey(context, traits, scales, key);
  // A shared drawing stands while the block shares, the block keeps it for the key and it is
  // usable.
  const auto stands = [&](OdGsBlockReferenceNodeImpl* contents) {
    auto* handle = static_cast<OdGsSharedReferenceImpl*>(contents);
    OdGsSharedRefDefinition* def = handle->definition();
    return canShare && def && !(def->stateBits() & OdGsSharedRefDefinition::kRetired) &&
           m_blockNode->definitionForKey(key).get() == def && !handle->definitionUnusable();
  };
  // Once sharing is off for the block, the definition behind a handle is forgotten so that no
  // later reference finds it. This has to happen before stands() is asked and before the handle is
  // released.
  const auto leavesOff = [&](OdGsBlockReferenceNodeImpl* contents) {
    if (m_blockNode && m_blockNode->sharingOff())
      m_blockNode->forgetDefinition(static_cast<OdGsSharedReferenceImpl*>(contents)->definition());
  };
  // The view's own contents are chosen again.
  const OdInt32 i = context.viewIndex;
  OdGsBlockReferenceNodeImpl* own = nullptr;
  // The slot is emptied here and filled again at the end only if the view still needs contents of
  // its own. Otherwise they are released and the view goes back to the node's common contents.
  if (i >= 0 && std::size_t(i) < m_viewContents.size()) std::swap(own, m_viewContents[std::size_t(i)]);
  bool ownTurn = false;
  // Private common contents skip this block and remain, even if sharing would be possible by now;
  // they are replaced only after something else has released them.
  if (m_contents && m_contents->isSharedReference()) {
    leavesOff(m_contents);
    if (!stands(m_contents)) {
      // Other views' recordings play the node's contents: they stay, and this view draws its own.
      if (othersPlayNodeContents(i))
        ownTurn = true;
      else
        releaseContents();
    }
  }
  bool keepOwn = own && ownTurn;
  if (keepOwn && own->isSharedReference()) {
    leavesOff(own);
    keepOwn = stands(own);
  }
  if (own && !keepOwn) {
    own->release();
    own = nullptr;
  }
  // A reference to the pointer, so whatever is made below lands in the right owner. ownTurn
  // implies i is not negative, because othersPlayNodeContents answers false for a negative index,
  // so the resize below has a valid size.
  OdGsBlockReferenceNodeImpl*& target = ownTurn ? own : m_contents;
  if (!target && canShare) {
    // An existing definition for the key is preferred, and a new one is made only when the block
    // has none. The handle adds this reference's placement: the origin and nine numbers for the
    // unit axes, x axis first.
    OdGsSharedRefDefinitionPtr def = m_blockNode->definitionForKey(key);
    if (def.isNull()) def = m_blockNode->makeDefinition(key);
    const double a[9] = {axes[0].x, axes[0].y, axes[0].z, axes[1].x, axes[1].y,
                         axes[1].z, axes[2].x, axes[2].y, axes[2].z};
    auto* handle = new OdGsSharedReferenceImpl(def.get(), origin, a);
    handle->setScales(scales);
    target = handle;
  }
  if (!target) target = new OdGsReferenceImpl;
  if (ownTurn) {
    if (m_viewContents.size() <= std::size_t(i)) m_viewContents.resize(std::size_t(i) + 1, nullptr);
    m_viewContents[std::size_t(i)] = own;
  }
}

void OdGsBlockReferenceNode::gather(OdGsRegenContext& into, const OdGsRegenContext& step) {
  into.awareness |= step.awareness;
  if (step.extents.isNonEmpty()) into.extents.includeExtents(step.extents);
}

// Layers are appended with their duplicates; finishReferenceRegen sorts and removes them once at
// the end.
void OdGsBlockReferenceNode::noteLayers(Drawing& drawing, const OdGsEntityNode* node, OdInt32 viewIndex) {
  const MetafilePtr m = node->metafileForView(viewIndex);
  if (m) drawing.contentLayers.insert(drawing.contentLayers.end(), m->layers.begin(), m->layers.end());
}

// Draws the content under an outer state that becomes the context's current state, so that nested
// updates report to it. Nothing is done without contents or after an abort request. The result
// reaches m_drawing through mergeImplResult, so m_drawing has to be set while this runs.
void OdGsBlockReferenceNode::regenerateImpl(OdGsRegenContext& context, const OdGiDrawable* block,
                                            OdGsBlockReferenceNodeImpl* contents, bool allowDeferral) {
  if (!contents || static_cast<const OdGiCommonDraw&>(context.vectorizer).isAbortRequested()) return;
  OdGsUpdateStatePtr previous(context.currentState());
  auto* state = new ContentsState(context, block, contents);
  OdGsUpdateStatePtr hold = OdGsUpdateStatePtr::adopt(state);
  state->addCallback(this, &OdGsBlockReferenceNode::mergeImplResult);
  state->setRedispatch(this, &OdGsBlockReferenceNode::redispatchImpl);
  state->allowDeferral = allowDeferral;
  // Decided now, because a later redispatch chooses contents again only for the node's own, and
  // contents may have changed by then.
  state->nodeContents = contents == contentsForView(context.viewIndex);
  context.switchState(state, false);
  // Declared after hold, so it is destroyed first: the previous state is current again by the time
  // this method's hold on the new one goes and its callback can run.
  struct Back {
    OdGsRegenContext& c;
    OdGsUpdateState* previous;
    ~Back() { c.switchState(previous, false); }
  } back{context, previous.get()};
  runImplUpdate(context, block, contents, allowDeferral);
  // The content met a shared drawing another thread draws: this thread waits until that claim
  // ends (drawing what the claimant hands out meanwhile) and runs the content again.
  while (OdGsSharedRefDefinition* awaited = state->waitingFor()) {
    awaited->waitUntilServed(*state, context.vectorizer);
    // Takes over the reference that the wait kept on the definition, so the definition lives until
    // the content has been run again and is then let go.
    OdGsSharedRefDefinitionPtr held(state->endWaiting(), OdAdoptRef{});
    state->redispatch();
  }
}

void OdGsBlockReferenceNode::redispatchImpl(void* node, OdGsUpdateState* waited) {
  auto& self = *static_cast<OdGsBlockReferenceNode*>(node);
  auto& state = *static_cast<ContentsState*>(waited);
  // The first run may have left the state marked incomplete; without this reset, the second run's
  // result could be refused by mergeImplResult.
  state.setComplete(true);
  // The node's contents are chosen afresh (the contents first drawn may be gone since, when the
  // branch waits again): the drawing waited for serves now, or it left its block and the content
  // is drawn privately. A cell's private contents run as they are.
  OdGsBlockReferenceNodeImpl* contents = state.contents;
  if (state.nodeContents) {
    if (self.m_drawing) self.chooseContents(state.regen, self.m_drawing->traits, true);
    contents = self.contentsForView(state.regen.viewIndex);
  }
  self.runImplUpdate(state.regen, state.block, contents, state.allowDeferral);
}

// Makes one attempt at drawing the contents. It ends in one of three ways: waiting, where the
// branch runs again later; failed, where onImplStateDone passes it to the private retry; or done,
// where the gathered results are merged into the parent state. The outcome has to be set on the
// state before the local hold goes, since the callback reads it then.
void OdGsBlockReferenceNode::runImplUpdate(OdGsRegenContext& context, const OdGiDrawable* block,
                                           OdGsBlockReferenceNodeImpl* contents, bool allowDeferral) {
  OdGsBaseVectorizer& v = context.vectorizer;
  if (!contents || static_cast<const OdGiCommonDraw&>(v).isAbortRequested()) return;
  auto* state = new ContentsState(context, block, contents);
  OdGsUpdateStatePtr hold = OdGsUpdateStatePtr::adopt(state);
  state->addCallback(this, &OdGsBlockReferenceNode::onImplStateDone);
  if (!allowDeferral) state->markNotDeferred();
  // Taken before the update to be compared afterwards. If the count was 3 and is 4 once a shared
  // drawing was updated, the block drew an unbounded line and the attempt is marked as cut.
  const OdUInt32 unbounded = v.unboundedLineCount();
  // A context of its own starts with empty results, so the awareness and extents read from it
  // below belong to this content alone. The changed mask has to be carried over by hand.
  OdGsRegenContext step(v, context.view, context.model, context.viewIndex, context.root);
  step.changedMask = context.changedMask;
  // The update belongs to the branch of the contents drawing: that branch waits when the update
  // meets a shared drawing another thread draws.
  OdGsUpdateState* branch = context.currentState();
  step.holdState(branch);
  contents->update(step, m_blockNode, block);
  m_flags |= kContentDrawn;
  // Checked before anything is read from the contents, because they are not complete while the
  // branch waits. The waiting flag makes onImplStateDone leave this attempt alone.
  if (branch && branch->waitingFor()) {
    state->waiting = true;
    return;
  }
  const bool shared = m_blockNode && contents->isSharedReference();
  // A definition another thread draws while this one may not wait for it is not read here.
  const bool busy = shared && static_cast<OdGsSharedReferenceImpl*>(contents)->definitionBusy();
  // Infinite lines and rays are cut to the visible field around one placement: a drawing that
  // other placements share cannot hold them, so the block's references keep their own.
  state->cut = shared && v.unboundedLineCount() != unbounded;
  state->failed = busy || state->cut;
  if (state->failed) {
    state->setComplete(false);
    return;
  }
  Drawing& gathered = state->gathered;
  gathered.contentAwareness |= step.awareness;
  if (step.extents.isNonEmpty()) gathered.contentExtents.includeExtents(step.extents);
  if (contents->isSharedReference()) {
    // Another thread may be drawing a shared definition anew: what it gives is read from it.
    if (OdGsSharedRefDefinition* def = static_cast<OdGsSharedReferenceImpl*>(contents)->definition()) {
      OdUInt32 awareness = 0, lineweight = 0;
      OdGeExtents3d extents;
      def->drawnForView(context.viewIndex, awareness, extents, lineweight);
      def->layersForView(context.viewIndex, gathered.contentLayers);
      // The widest lineweight index wins here as in the other merges, because it later decides how
      // far the repainted area is widened.
      gathered.lineweightIndex = std::max(gathered.lineweightIndex, lineweight);
    }
    return;
  }
  std::vector<OdGsEntityNode*> nodes;
  contents->collectNodes(nodes);
  for (const OdGsEntityNode* node : nodes) {
    noteLayers(gathered, node, context.viewIndex);
    gathered.lineweightIndex = std::max(gathered.lineweightIndex, node->lineweightIndex());
  }
}

// Handles the end of one attempt: a waiting one is skipped, an incomplete one goes to the retry,
// and a complete one is merged into the outer state.
void OdGsBlockReferenceNode::onImplStateDone(void* node, OdGsUpdateState* done) {
  auto& self = *static_cast<OdGsBlockReferenceNode*>(node);
  auto& state = *static_cast<ContentsState*>(done);
  // Run again when its branch is served.
  if (state.waiting) return;
  if (!state.isComplete()) {
    self.retryWithPrivateImpl(done);
    return;
  }
  auto* parent = static_cast<ContentsState*>(state.parent());
  if (!parent) return;
  parent->setComplete(true);
  // The parent's lock is taken only when at least two threads are counted as running; with one
  // thread the merge goes without it. The lock object is declared outside the condition so that it
  // lasts for the whole merge.
  std::unique_lock<std::mutex> hold;
  if (runningThreadsCounter().count() >= 2) hold = std::unique_lock<std::mutex>(parent->lock());
  Drawing& into = parent->gathered;
  into.contentAwareness |= state.gathered.contentAwareness;
  if (state.gathered.contentExtents.isNonEmpty()) into.contentExtents.includeExtents(state.gathered.contentExtents);
  into.contentLayers.insert(into.contentLayers.end(), state.gathered.contentLayers.begin(),
                            state.gathered.contentLayers.end());
  into.lineweightIndex = std::max(into.lineweightIndex, state.gathered.lineweightIndex);
}

// Takes the failed shared contents back and draws the content once more with private ones. The
// second attempt cannot fail as busy or cut, since both need shared contents, so there is a single
// retry. Without a failure of its own, a state whose definition link still counts something also
// loses its shared contents, but is reported incomplete and not drawn again.
void OdGsBlockReferenceNode::retryWithPrivateImpl(OdGsUpdateState* done) {
  auto& state = *static_cast<ContentsState*>(done);
  OdGsUpdateState* parent = state.parent();
  const bool failed = state.failed;
  const OdGsSharedDefinitionLink* link = state.definitionLink();
  if (!failed && (!link || link->counter.load() == 0)) {
    if (parent) parent->setComplete(false);
    return;
  }
  // Only the contents this node holds for the view are taken back; a multi-insert cell's are
  // private.
  const OdInt32 i = state.regen.viewIndex;
  OdGsBlockReferenceNodeImpl* current = contentsForView(i);
  // The contents may have been replaced since the attempt began. Only the pointer is compared, so
  // contents that are already gone are not touched.
  if (state.contents != current) {
    if (parent) parent->setComplete(false);
    return;
  }
  if (current && current->isSharedReference()) {
    // A drawing that cannot hold what the block draws leaves the block; the block's sharing is
    // off from here on. One that another thread draws stays the block's.
    if (state.cut) {
      m_blockNode->switchSharing(true);
      m_blockNode->forgetDefinition(static_cast<OdGsSharedReferenceImpl*>(current)->definition());
    }
    // The node's contents stay while other views' recordings play them: the private drawing
    // becomes this view's own.
    if (current != m_contents) {
      m_viewContents[std::size_t(i)] = nullptr;
      current->release();
    } else if (!othersPlayNodeContents(i)) {
      releaseContents();
    }
  }
  if (!failed) {
    if (parent) parent->setComplete(false);
    return;
  }
  if (!m_drawing) return;
  chooseContents(state.regen, m_drawing->traits, false);
  // Both arguments that turn sharing and deferral off matter: the contents chosen above are
  // private, and the attempt has to finish in this call.
  runImplUpdate(state.regen, state.block, contentsForView(i), false);
}

// Last step for the content: the outer state's result joins the drawing of the reference now in
// progress. An incomplete result is passed up as incomplete instead, so that no metafile is stored
// from part of a drawing.
void OdGsBlockReferenceNode::mergeImplResult(void* node, OdGsUpdateState* done) {
  auto& self = *static_cast<OdGsBlockReferenceNode*>(node);
  auto& state = *static_cast<ContentsState*>(done);
  if (!state.isComplete()) {
    if (OdGsUpdateState* parent = state.parent()) parent->setComplete(false);
    return;
  }
  Drawing* into = self.m_drawing;
  if (!into) return;
  into->contentAwareness |= state.gathered.contentAwareness;
  if (state.gathered.contentExtents.isNonEmpty()) into->contentExtents.includeExtents(state.gathered.contentExtents);
  into->contentLayers.insert(into->contentLayers.end(), state.gathered.contentLayers.begin(),
                             state.gathered.contentLayers.end());
  into->lineweightIndex = std::max(into->lineweightIndex, state.gathered.lineweightIndex);
}

// Contents are chosen with the traits that drawReferenceContents saved, not with the vectorizer's
// current ones, which may have changed while the reference was drawing.
void OdGsBlockReferenceNode::regenerateBlockContents(OdGsRegenContext& context, const OdGiDrawable* block, int) {
  if (!m_drawing) return;
  chooseContents(context, m_drawing->traits, true);
  regenerateImpl(context, block, contentsForView(context.viewIndex), true);
}

// This node has one chain for whatever cell index is given.
std::vector<OdGsEntityNode*>& OdGsBlockReferenceNode::attributeChain(int) { return m_attributes; }

// Finds or makes the node for the attribute at a 1-based position. In a chain of four, a different
// drawable at position 2 deletes the nodes at indexes 3, 2 and 1, and the new node takes index 1;
// the node at index 0 stays. Position 0 or a null drawable gives null.
OdGsEntityNode* OdGsBlockReferenceNode::attributeNodeFor(std::vector<OdGsEntityNode*>& chain,
                                                         const OdGiDrawable* drawable, int position) {
  if (position < 1 || !drawable) return nullptr;
  const std::size_t at = std::size_t(position - 1);
  if (at < chain.size() && chain[at]->holdsDrawable(drawable)) return chain[at];
  // The attribute list changed from here on: the rest of the chain is made again.
  while (chain.size() > at) {
    OdGsEntityNode* gone = chain.back();
    chain.pop_back();
    gone->releaseSubnodes();
    delete gone;
  }
  OdGsEntityNode* node = OdGsEntityNode::makeEntityNodeFor(m_model, drawable);
  if (node) {
    // The chain owns its nodes and deletes them itself, so each one is marked as held before it
    // goes in.
    node->markHeldByOwner();
    chain.push_back(node);
  }
  return node;
}

OdGsEntityNode* OdGsBlockReferenceNode::attributeNodeFor(const OdGiDrawable* drawable, int position, int cellIndex) {
  return attributeNodeFor(attributeChain(cellIndex), drawable, position);
}

void OdGsBlockReferenceNode::regenerateAttribute(OdGsRegenContext& step, OdGsEntityNode* node, int position) {
  const OdGsHighlightBranch* branch = highlightBranch();
  if (branch && branch->hasMarker(position)) {
    OdGsHighlightingFlagScope on(step.vectorizer, true);
    node->regenerate(step);
  } else {
    node->regenerate(step);
  }
  accumulateChild(step, node, step.viewIndex, false);
}

// Marks all drawn views of this node invalid, then does the same for whatever shows it: the
// references to the block that hosts it or, at the top, the root container's entries. The depth
// limit ends the recursion, and the node's own words are marked even when the limit is reached.
void OdGsBlockReferenceNode::invalidateUpwards(int depth) {
  for (OdUInt32& w : m_words) w |= kWordInvalid;
  if (depth >= kMaxNesting || !m_model) return;
  if (m_hostBlock) {
    // The shared drawings of the block that holds this reference are drawn again too.
    m_hostBlock->invalidateDefinitionViews();
    // A copy of the list, so the walk does not depend on the block node's own list staying
    // unchanged during the recursive calls.
    std::vector<OdGsBlockReferenceNode*> refs(m_hostBlock->referencingNodes().begin(),
                                              m_hostBlock->referencingNodes().end());
    for (OdGsBlockReferenceNode* r : refs)
      if (r != this) r->invalidateUpwards(depth + 1);
    return;
  }
  if (OdGsContainerNode* root = m_model->rootContainerHolding(this)) root->invalidateViewEntries();
}

void OdGsBlockReferenceNode::collectSelectable(std::vector<OdGsEntityNode*>& nodes, OdInt32 viewIndex) const {
  if (OdGsBlockReferenceNodeImpl* contents = contentsForView(viewIndex)) contents->collectNodes(nodes);
  nodes.insert(nodes.end(), m_attributes.begin(), m_attributes.end());
}

// ---- update and display passes

bool OdGsBlockReferenceNode::needsRegenForView(OdInt32 viewIndex, OdUInt32 changedMask) {
  // Besides answering, this marks the view invalid when a change touches what it depends on.
  // Awareness 0x6 and a changed mask of 0x4 have a bit in common, so the reference is drawn again;
  // with a mask of 0x1 they have none and the drawing stands.
  if (!isValidForView(viewIndex)) return true;
  if (viewAwareness(viewIndex) == kWordUnset || (viewAwareness(viewIndex) & changedMask)) {
    setValidForView(false, viewIndex);
    return true;
  }
  return false;
}

// Brings the view's recording up to date. Whatever the reference draws is recorded in pieces,
// first by drawReferenceContents and then by the recording still open here, and the state joins
// them when the last hold goes.
void OdGsBlockReferenceNode::regenerate(OdGsRegenContext& context) {
  const OdInt32 i = context.viewIndex;
  // Inside what is up to date only what is drawn in every update is drawn again.
  if ((context.passFlags & OdGsRegenContext::kContainerUpToDate) && !(m_flags & kVolatile) && !regenAlwaysForView(i))
    return;
  OdSmartPtr<OdGiDrawable> drawable = openDrawable(context);
  if (drawable.isNull()) return;
  if (m_model && m_model->entityAccessor().isPlainCachedEntity(drawable.get())) {
    OdGsEntityNode::regenerate(context);
    return;
  }
  const OdGsChildArguments args(context);
  // A reference that is not needed is still drawn if it asks to be drawn in every update, except
  // while the view is selecting. Otherwise the branch below just files its known extents in the
  // index if they are not there yet.
  const bool needed = needsRegenForView(i, context.changedMask);
  if (!needed && !(!(context.view.stateFlags() & OdGsViewImpl::kSelecting) && regenAlwaysForView(i))) {
    OdGeExtents3d box;
    if (!(m_flags & kInSpatialIndex) && args.index && !isEmptyNode() && cachedExtents(box) &&
        args.index->fileEntry(this, box))
      m_flags |= kInSpatialIndex;
    return;
  }

  OdGsBaseVectorizer& v = context.vectorizer;
  // Drawn again only for what is drawn every time: what is up to date inside stays.
  const OdUInt32 heldPassFlags = context.passFlags;
  context.passFlags = needed ? (context.passFlags & ~OdUInt32(OdGsRegenContext::kContainerUpToDate))
                             : (context.passFlags | OdGsRegenContext::kContainerUpToDate);
  // Restores the flags on each way out, including the rethrow below, because the caller goes on to
  // the next node with the same context.
  struct RestorePassFlags {
    OdGsRegenContext& c;
    OdUInt32 flags;
    ~RestorePassFlags() { c.passFlags = flags; }
  } restorePassFlags{context, heldPassFlags};
  // The old awareness is read here because the next line resets it; after that, the vectorizer
  // gathers only what this reference depends on.
  if (v.awareness() & kVpFrozenLayers) v.markAllTraitsChanged();
  v.resetAwareness();
  v.beginRecording();
  OdStaticRxObject<BlockReferenceDrawable> wrapped(drawable.get(), *this, context, args.parent, args.index);
  std::vector<OdGsMetafileChain> trailing;
  std::vector<OdDbIdStub*> consulted;
  OdUInt32 own = 0;
  try {
    v.drawNestedDrawable(&wrapped);
    if (v.isRecording()) {
      v.endRecording(trailing, consulted);
      own = v.awareness();
    }
  } catch (...) {
    // The recording has to be closed before the exception leaves, or the vectorizer would go on
    // recording into a drawing nobody finishes. Its chunks are thrown away.
    if (v.isRecording()) {
      std::vector<OdGsMetafileChain> dropped;
      v.endRecording(dropped);
    }
    // The drawing that failed finishes nothing.
    if (wrapped.state) wrapped.state->setComplete(false);
    throw;
  }
  if (!wrapped.drawn) {
    // Filtered out by the vectorizer: nothing of the reference shows in the view.
    finishFilteredOut(context, own, args.parent, args.index);
    return;
  }
  if (auto* state = static_cast<OdGsBlockReferenceNodeState*>(wrapped.state.get())) {
    // These chunks were recorded after the ones drawReferenceContents stored, so they are appended
    // to keep the drawing order. This must come before the hold is dropped, because the state then
    // builds the metafile from them.
    state->ownChunks.insert(state->ownChunks.end(), trailing.begin(), trailing.end());
    state->ownLayers.insert(state->ownLayers.end(), consulted.begin(), consulted.end());
    state->ownAwareness |= own;
  }
  // The node's hold goes: the state finishes the node's drawing for the view.
  wrapped.state.reset();
}

// Opens the state for one drawing of the reference and lets the reference draw into a
// WorldDrawBlockRef. The state is handed to the caller through holder, so it outlives this call
// and finishes only after regenerate has added the last chunks.
void OdGsBlockReferenceNode::drawReferenceContents(OdGsRegenContext& context, const OdGiDrawable* reference,
                                                   const OdGsContainerNode* parent, OdGsSpatialIndex* index,
                                                   OdGsUpdateStatePtr& holder) {
  OdGsBaseVectorizer& v = context.vectorizer;
  OdGsUpdateStatePtr previous(context.currentState());
  // The node's present extents go into the state before drawing can change them.
  auto* state = new OdGsBlockReferenceNodeState(context, m_extents, parent, index);
  holder = OdGsUpdateStatePtr::adopt(state);
  state->addCallback(this, &OdGsBlockReferenceNode::onReferenceStateDone);
  state->drawing.traits = v.effectiveTraits();
  // The outer drawing is remembered, not assumed null, so a nested call on the same node gives the
  // pointer back as it found it.
  Drawing* outer = m_drawing;
  m_drawing = &state->drawing;
  context.switchState(state, false);
  struct Back {
    OdGsBlockReferenceNode& node;
    OdGsRegenContext& c;
    OdGsUpdateState* previous;
    Drawing* outer;
    ~Back() {
      node.m_drawing = outer;
      c.switchState(previous, false);
    }
  } back{*this, context, previous.get(), outer};
  WorldDrawBlockRef draw(context, *this);
  try {
    reference->produceWorldGeometry(&draw);
  } catch (const OdError&) {
    // A reference that fails while it draws keeps what it drew; the update goes on.
  }
  // Runs after a caught drawing error as well, so the chunks recorded up to that point reach the
  // state.
  draw.finishRecording(state->ownChunks, state->ownLayers, state->ownAwareness);
}

// A complete state becomes the view's metafile. An incomplete one stores nothing and marks its
// parent incomplete, but only when that parent is itself nested, that is, has a depth above 0.
void OdGsBlockReferenceNode::onReferenceStateDone(void* node, OdGsUpdateState* done) {
  auto& state = *static_cast<OdGsBlockReferenceNodeState*>(done);
  if (state.isComplete()) {
    static_cast<OdGsBlockReferenceNode*>(node)->finishReferenceRegen(state);
    return;
  }
  OdGsUpdateState* parent = state.parent();
  if (parent && parent->depth() > 0) parent->setComplete(false);
}

void OdGsBlockReferenceNode::finishReferenceRegen(OdGsBlockReferenceNodeState& state) {
  OdGsRegenContext& context = state.context;
  const Drawing& drawing = state.drawing;
  std::vector<OdDbIdStub*>& layers = state.ownLayers;
  layers.insert(layers.end(), drawing.contentLayers.begin(), drawing.contentLayers.end());
  // std::less is used because it gives pointers to unrelated objects a total order, which the
  // plain operator does not promise. Sorting first puts equal ids side by side, as std::unique
  // requires.
  std::sort(layers.begin(), layers.end(), std::less<OdDbIdStub*>());
  layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
  // An interrupted drawing leaves the previous one, invalid for the view.
  std::shared_ptr<Metafile> made =
      recordedMetafile(context, state.ownAwareness | drawing.contentAwareness, layers, state.ownChunks);
  if (!made) return;
  if (drawing.contentExtents.isNonEmpty()) made->extents.includeExtents(drawing.contentExtents);
  finishExtents(*made);

  // Repainted areas are widened by the widest lineweight drawn, inside the block too.
  keepRegenerated(context, made, drawing.lineweightIndex, state.parentContainer, state.spatialIndex);
  // Awareness goes first and validity second: the first call keeps an old invalid bit, and the
  // second clears it. Neither is reached when no metafile was made, so the view is then drawn
  // again next time.
  setAwarenessForView(context.viewIndex, made->awareness);
  setValidForView(true, context.viewIndex);
}

// Records that nothing of the reference shows in this view, so that it is not tried again until
// its awareness meets a change. The extents are reset only if no view has a word yet, since
// otherwise they may describe what another view shows.
void OdGsBlockReferenceNode::finishFilteredOut(OdGsRegenContext& context, OdUInt32 awareness,
                                               const OdGsContainerNode* parent, OdGsSpatialIndex* index) {
  const OdInt32 i = context.viewIndex;
  if (m_words.empty()) {
    const OdGeExtents3d before = m_extents;
    m_extents = OdGeExtents3d();
    refreshExtentsFlags();
    if (index) updateSpatialIndexEntry(index, before);
  }
  refreshExtentsFlags();
  setAwarenessForView(i, awareness);
  OdGeExtents3d box;
  const OdGiDrawableDesc* desc = context.vectorizer.currentDescriptor();
  if (cachedExtents(box) && (parent || !desc || !desc->drawable))
    context.view.invalidateExtentsRegion(box, int(packedStateValue()));
  setValidForView(true, i);
}

// Adds nothing here. It is called once the content's extents are in the metafile and before the
// metafile is kept.
void OdGsBlockReferenceNode::finishExtents(Metafile&) {}

// The block's content is played before the attributes, so attributes come out on top where drawing
// order decides.
void OdGsBlockReferenceNode::playNestedContents(OdGsDisplayContext& context) {
  if (OdGsBlockReferenceNodeImpl* contents = contentsForView(context.viewIndex))
    contents->play(context, (m_flags & kHighlightedWhole) != 0);
  playAttributeChain(context, m_attributes);
}

void OdGsBlockReferenceNode::playAttributeChain(OdGsDisplayContext& context,
                                                const std::vector<OdGsEntityNode*>& chain) {
  OdGsBaseVectorizer& v = context.vectorizer;
  const bool whole = (m_flags & kHighlightedWhole) && v.isHighlighting();
  // Counts from 1 because the branch's markers do: with marker 2 set, the second attribute is
  // played highlighted and the others follow the highlighting of the whole reference.
  OdInt32 position = 1;
  for (OdGsEntityNode* attribute : chain) {
    // The reference's branch names its highlighted attributes by their 1-based position.
    const OdGsHighlightBranch* branch = v.currentHighlightBranch();
    if (branch && branch->hasMarker(position)) {
      OdGsHighlightingFlagScope on(v, true);
      context.displayNode(true, attribute);
    } else {
      context.displayNode(whole, attribute);
    }
    ++position;
  }
}

// With a view and a partial mask this is a filter first: nothing happens if the view was never
// drawn or its awareness has no bit in the mask. Past that point the words of all views are
// cleared, not just the given view's, so each view draws the reference again.
void OdGsBlockReferenceNode::dropCachedData(OdGsContainerNode* parent, const OdGsViewImpl* view, OdUInt32 mask) {
  if (view && mask != OdGsBaseModel::kEverything) {
    const OdInt32 i = m_model ? m_model->localViewportId(view) : -1;
    if (hasNoAwarenessForView(i) || !(viewAwareness(i) & mask)) return;
  }
  // Makes hasStaleLayersInView answer true until content has been drawn again.
  m_flags &= ~kContentDrawn;
  OdGsEntityNode::dropCachedData(parent, view, mask);
  m_words.clear();
  OdSmartPtr<OdGiDrawable> drawable = m_drawable;
  if (drawable.isNull() && m_id && m_model) drawable = m_model->openDrawable(m_id);
  if (!drawable.isNull() && m_model && m_model->entityAccessor().isPlainCachedEntity(drawable.get())) return;
  // An unchanged attribute list keeps its nodes; any other change makes them again.
  if (!drawable.isNull() && attributesMatch(drawable.get()))
    for (OdGsEntityNode* attribute : m_attributes) attribute->dropCachedData(nullptr, view, mask);
  else
    deleteChain(m_attributes);
  for (OdGsBlockReferenceNodeImpl*& contents : m_viewContents)
    if (contents && !contents->invalidate(parent, view, mask)) {
      contents->release();
      contents = nullptr;
    }
  if (m_contents && !m_contents->invalidate(parent, view, mask)) {
    const bool shared = m_contents->isSharedReference();
    OdGsSharedRefDefinition* def = shared ? static_cast<OdGsSharedReferenceImpl*>(m_contents)->definition() : nullptr;
    // Keeps the definition alive past releaseContents, which may drop the last handle to it. The
    // loop below compares addresses, and this one must not be reused in the meantime.
    OdGsSharedRefDefinitionPtr keep(def);
    releaseContents();
    // Every other reference that shows the dropped drawing draws again.
    if (def && !view && m_blockNode) {
      std::vector<OdGsBlockReferenceNode*> refs(m_blockNode->referencingNodes().begin(),
                                                m_blockNode->referencingNodes().end());
      for (OdGsBlockReferenceNode* r : refs) {
        if (r == this || !r->m_contents || !r->m_contents->isSharedReference()) continue;
        if (static_cast<OdGsSharedReferenceImpl*>(r->m_contents)->definition() == def) r->invalidateUpwards();
      }
    }
  }
}

// Before the first drawing in a view there is no word, and the base class answers instead.
OdUInt32 OdGsBlockReferenceNode::awarenessForView(OdInt32 viewIndex) const {
  if (hasNoAwarenessForView(viewIndex)) return OdGsEntityNode::awarenessForView(viewIndex);
  return viewAwareness(viewIndex);
}

// Looks at the node's common contents alone; contents that a single view holds are not considered.
OdGsEntityNode* OdGsBlockReferenceNode::firstContentNode() const {
  return m_contents ? m_contents->firstNode() : nullptr;
}

bool OdGsBlockReferenceNode::isEmptyNode() const {
  return !(m_flags & kExtentsValid) && !firstContentNode() && m_attributes.empty();
}

// Asks from the cheapest test to the widest: content never drawn, the node's own recording, the
// contents this view plays, then the attributes. A null view selects the node's common contents
// through index -1.
bool OdGsBlockReferenceNode::hasStaleLayersInView(const OdGsViewImpl* view) const {
  if (!(m_flags & kContentDrawn)) return true;
  if (OdGsEntityNode::hasStaleLayersInView(view)) return true;
  if (OdGsBlockReferenceNodeImpl* contents = contentsForView(view && m_model ? view->localViewportIdIn(m_model) : -1);
      contents && contents->hasStaleLayersInView(view))
    return true;
  return std::any_of(m_attributes.begin(), m_attributes.end(),
                     [view](const OdGsEntityNode* a) { return a->hasStaleLayersInView(view); });
}

void OdGsBlockReferenceNode::resetViewData(const OdGsViewImpl* view) {
  if (hasStaleLayersInView(view)) {
    // The null view skips the filter in dropCachedData, so the zero mask does not stop the drop
    // and all views lose their recordings.
    dropCachedData(nullptr, nullptr, 0);
    OdGeExtents3d box;
    // Its region is repainted when the container that holds it files it in its index.
    if (view && cachedExtents(box) && m_id && m_model)
      if (OdGsContainerNode* holder = m_model->rootContainerHolding(this); holder && holder->spatialIndex())
        const_cast<OdGsViewImpl*>(view)->invalidateExtentsRegion(box, int(packedStateValue()));
  }
  purgeSpareMetafiles();
}

void OdGsBlockReferenceNode::playForKind(OdGsBaseVectorizer& v, int kind) {
  const OdGsViewImpl* view = v.view();
  if (OdGsBlockReferenceNodeImpl* contents = contentsForView(view && m_model ? view->localViewportIdIn(m_model) : -1))
    contents->playForKind(v, kind);
  for (OdGsEntityNode* attribute : m_attributes) attribute->playForKind(v, kind);
}

// The returned value is the base class's alone; what the attributes and contents moved is not
// added to it. The words are cleared, so each view has to draw the reference again.
std::size_t OdGsBlockReferenceNode::moveMetafilesToSpare() {
  const std::size_t kept = OdGsEntityNode::moveMetafilesToSpare();
  m_words.clear();
  OdSmartPtr<OdGiDrawable> drawable = m_drawable;
  if (drawable.isNull() && m_id && m_model) drawable = m_model->openDrawable(m_id);
  if (!drawable.isNull() && m_model && m_model->entityAccessor().isPlainCachedEntity(drawable.get())) return kept;
  for (OdGsEntityNode* attribute : m_attributes) attribute->moveMetafilesToSpare();
  if (m_contents) m_contents->moveMetafilesToSpare();
  for (OdGsBlockReferenceNodeImpl* contents : m_viewContents)
    if (contents) contents->moveMetafilesToSpare();
  return kept;
}

void OdGsBlockReferenceNode::dropSpareMetafiles() {
  OdGsEntityNode::dropSpareMetafiles();
  for (OdGsEntityNode* attribute : m_attributes) attribute->dropSpareMetafiles();
  if (m_contents) m_contents->dropSpareMetafiles();
  for (OdGsBlockReferenceNodeImpl* contents : m_viewContents)
    if (contents) contents->dropSpareMetafiles();
}

// A reference cached as a plain entity has its recording in the base class alone, so the walk over
// attributes and contents is left out for it.
void OdGsBlockReferenceNode::purgeSpareMetafiles() {
  OdGsEntityNode::purgeSpareMetafiles();
  OdSmartPtr<OdGiDrawable> drawable = m_drawable;
  if (drawable.isNull() && m_id && m_model) drawable = m_model->openDrawable(m_id);
  if (!drawable.isNull() && m_model && m_model->entityAccessor().isPlainCachedEntity(drawable.get())) return;
  for (OdGsEntityNode* attribute : m_attributes) attribute->purgeSpareMetafiles();
  if (m_contents) m_contents->purgeSpareMetafiles();
  for (OdGsBlockReferenceNodeImpl* contents : m_viewContents)
    if (contents) contents->purgeSpareMetafiles();
}

// Compares the reference's attributes with the chain by id and in order, so a swapped pair counts
// as a change. Two attributes against a chain of three end with at = 2 and give false. Nodes
// without a persistent id do not match, and a null iterator matches only an empty chain.
bool OdGsBlockReferenceNode::attributesMatch(const OdGiDrawable* reference) const {
  if (!m_model || !reference) return false;
  auto* data = dynamic_cast<OdGiIndirectEntityDataForBlockRef*>(
      m_model->entityAccessor().dataForKind(nullptr, OdGiIndirectEntityAccessor::kBlockReference));
  if (!data) return false;
  OdGiIndirectEntityDataForBlockRef::AttribIteratorPtr it = data->newAttribIterator(reference, true);
  if (!it.isNull()) it->start();
  std::size_t at = 0;
  for (; !it.isNull() && !it->done(); it->step(), ++at) {
    if (at >= m_attributes.size()) return false;
    const OdGsEntityNode* node = m_attributes[at];
    if (!(node->nodeFlags() & kPersistentId) || node->objectId() != it->objectId()) return false;
  }
  return at == m_attributes.size();
}
