#include "gs/cache/OdGsReferenceImpl.h"

#include "gi/interfaces/OdGiExpansionBudget.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <unordered_map>

#include "gi/conveyor/OdGiModelToViewProc.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gs/cache/OdGsBlockNode.h"
#include "gs/cache/OdGsBlockReferenceDraw.h"
#include "gs/cache/OdGsBlockReferenceNode.h"
#include "gs/cache/OdGsEntityNode.h"
#include "gs/cache/OdGsLazyLock.h"
#include "gs/cache/OdGsModelRecord.h"
#include "gs/cache/OdGsModelViewRecord.h"
#include "gs/cache/OdGsMtContext.h"
#include "gs/cache/OdGsRegenContext.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/model/OdGsSharedReferenceImpl.h"
#include "gs/vectorizer/OdGsBaseVectorizer.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// Learns the entities of a block: the block draws itself into it and every drawable it nests
// is listed in order instead of being drawn; invisible ones are left out.
class BlockEntityCollector : public OdGiBaseVectorizer {
 public:
  std::vector<OdSmartPtr<OdGiDrawable>> found;
  void collect(const OdGiDrawable* block) {
    m_block = block;
    block->produceWorldGeometry(static_cast<OdGiWorldDraw*>(this));
  }
  void drawNestedDrawable(const OdGiDrawable* drawable) override {
    if (!drawable || drawable == m_block) return;
    if (drawable->setDrawTraits(nullptr) & kGiAttrInvisible) return;
    found.push_back(const_cast<OdGiDrawable*>(drawable));
  }

 private:
  const OdGiDrawable* m_block = nullptr;
};

// A drawable already being drawn further up (a block that contains itself through a reference).
bool onDrawPath(const OdGsBaseVectorizer& v, const OdGiDrawable* drawable) {
  const bool resident = drawable->isDatabaseResident();
  int depth = 0;
  for (const OdGiDrawableDesc* d = v.currentDescriptor(); d && depth < 1024; d = d->parent, ++depth) {
    if (resident ? (d->objectId && d->objectId == drawable->objectIdentity())
                 : OdGsDrawableWrapper::unwrapped(d->drawable) == drawable)
      return true;
  }
  return false;
}

// Empty drawings that depend on nothing but the kind of regeneration and the rendering style.
bool prunable(const OdGsRegenContext& step) {
  return !step.extents.isNonEmpty() && (step.awareness & ~OdUInt32(kVpRegenKind | kVpRenderStyle)) == 0;
}

void deleteNode(OdGsEntityNode* node) {
  node->releaseSubnodes();
  delete node;
}

}  // namespace

void odGsCollectNestedDrawables(OdGiContext* context, const OdGiDrawable* owner,
                                std::vector<OdSmartPtr<OdGiDrawable>>& found) {
  if (!owner) return;
  OdStaticRxObject<BlockEntityCollector> collector;
  collector.useGiContext(context);
  collector.collect(owner);
  found.swap(collector.found);
}

void OdGsBlockReferenceNodeImpl::select(OdGsBaseVectorizer& v, NodeSelector& selector) {
  std::vector<OdGsEntityNode*> nodes;
  collectNodes(nodes);
  for (OdGsEntityNode* node : nodes) {
    if (static_cast<const OdGiCommonDraw&>(v).isAbortRequested()) return;
    selector.selectNode(node);
  }
}

void OdGsBlockReferenceNodeImpl::playForKind(OdGsBaseVectorizer& v, int kind) {
  std::vector<OdGsEntityNode*> nodes;
  collectNodes(nodes);
  for (OdGsEntityNode* node : nodes) node->playForKind(v, kind);
}

bool OdGsBlockReferenceNodeImpl::hasStaleLayersInView(const OdGsViewImpl* view) const {
  std::vector<OdGsEntityNode*> nodes;
  collectNodes(nodes);
  return std::any_of(nodes.begin(), nodes.end(),
                     [view](const OdGsEntityNode* n) { return n->hasStaleLayersInView(view); });
}

void OdGsBlockReferenceNodeImpl::moveMetafilesToSpare() {
  std::vector<OdGsEntityNode*> nodes;
  collectNodes(nodes);
  for (OdGsEntityNode* node : nodes) node->moveMetafilesToSpare();
}

void OdGsBlockReferenceNodeImpl::dropSpareMetafiles() {
  std::vector<OdGsEntityNode*> nodes;
  collectNodes(nodes);
  for (OdGsEntityNode* node : nodes) node->dropSpareMetafiles();
}

void OdGsBlockReferenceNodeImpl::purgeSpareMetafiles() {
  std::vector<OdGsEntityNode*> nodes;
  collectNodes(nodes);
  for (OdGsEntityNode* node : nodes) node->purgeSpareMetafiles();
}

// ---- private contents

void OdGsReferenceImpl::moveMetafilesToSpare() {
  // Once: the definition's content is moved for all the handles that show it.
  if (m_spare) return;
  m_spare = true;
  OdGsBlockReferenceNodeImpl::moveMetafilesToSpare();
}

void OdGsReferenceImpl::dropSpareMetafiles() {
  if (!m_spare) return;
  OdGsBlockReferenceNodeImpl::dropSpareMetafiles();
  m_spare = false;
}

void OdGsReferenceImpl::purgeSpareMetafiles() {
  if (m_spare) OdGsBlockReferenceNodeImpl::purgeSpareMetafiles();
}

OdGsReferenceImpl::~OdGsReferenceImpl() { clear(); }

namespace {

// What regenerating one node of the contents gave.
struct NodeOutcome {
  bool regenerated = false;
  bool prunable = false;
  bool aborted = false;
  OdUInt32 awareness = 0;
  OdUInt32 unbounded = 0;  // lines drawn on another worker
  OdGeExtents3d extents;
  std::exception_ptr error;
};

void regenerateInto(OdGsBaseVectorizer& v, OdGsViewImpl& view, OdGsBaseModel& model, OdInt32 viewIndex,
                    const OdGiDrawable* root, OdUInt32 changedMask, OdGsEntityNode* node, NodeOutcome& out) {
  OdGsRegenContext step(v, view, model, viewIndex, root);
  step.changedMask = changedMask;
  // An entity that fails draws nothing; the others of the block are drawn all the same.
  if (!regenerateLeavingOutOnFailure(v, node, step, false)) return;
  out.regenerated = true;
  out.awareness = step.awareness;
  out.extents = step.extents;
  out.aborted = static_cast<const OdGiCommonDraw&>(v).isAbortRequested();
  out.prunable = prunable(step) && !out.aborted;
}

// The plain entities of one reference's contents handed to the workers of a parallel run. A
// worker draws them as the reference's own thread would: under its model transform and with the
// traits its nested drawables resolve against. The reference's thread waits for every node
// before it goes on, so the list keeps its order and the reference its stack.
class HandedContents : public OdGsMtState {
 public:
  HandedContents(OdGsRegenContext& context, const OdGiBaseVectorizer::NestedTraits& traits,
                 std::vector<std::size_t> positions, const std::vector<OdGsEntityNode*>& list,
                 std::vector<NodeOutcome>& outcomes)
      : m_view(context.view), m_model(context.model), m_viewIndex(context.viewIndex), m_root(context.root),
        m_changedMask(context.changedMask), m_matrix(context.vectorizer.stackedModelMatrix()), m_traits(traits),
        m_positions(std::move(positions)), m_outcomes(outcomes) {
    nodes.reserve(m_positions.size());
    for (std::size_t k = 0; k < m_positions.size(); ++k) {
      nodes.push_back(list[m_positions[k]]);
      m_index.emplace(nodes.back(), m_positions[k]);
    }
    m_left = OdUInt32(nodes.size());
  }

  bool regeneratesHandedNodes() const override { return true; }
  // The reference's own thread has its vectorizer in the state already.
  void regenerateHandedNode(OdGsBaseVectorizer& v, OdGsEntityNode* node, bool foreign) override {
    NodeOutcome* out = outcomeOf(node);
    if (out) {
      try {
        if (!foreign) {
          if (!static_cast<const OdGiCommonDraw&>(v).isAbortRequested())
            regenerateInto(v, m_view, m_model, m_viewIndex, m_root, m_changedMask, node, *out);
        } else {
          OdGiBaseVectorizer::NestedTraitsScope traits(v, m_traits);
          const OdUInt32 lines = v.unboundedLineCount();
          // A helper may be inside a drawing of its own: the reference's transform replaces it.
          v.stackMatrix(v.stackedInverseModelMatrix() * m_matrix);
          struct Unstack {
            OdGsBaseVectorizer& v;
            ~Unstack() { v.unstackMatrix(); }
          } unstack{v};
          regenerateInto(v, m_view, m_model, m_viewIndex, m_root, m_changedMask, node, *out);
          // The lines count for the reference's worker, not for the drawing this one is in.
          out->unbounded = v.unboundedLineCount() - lines;
          v.removeUnboundedLines(out->unbounded);
        }
      } catch (...) {
        out->error = std::current_exception();
      }
    }
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_left > 0 && --m_left == 0) m_finished.notify_all();
  }

  void waitForAll() {
    std::unique_lock<std::mutex> hold(m_lock);
    m_finished.wait(hold, [this] { return m_left == 0; });
  }

  OdGsMtChain nodes;

 private:
  NodeOutcome* outcomeOf(const OdGsEntityNode* node) {
    auto it = m_index.find(node);
    return it == m_index.end() ? nullptr : &m_outcomes[it->second];
  }

  OdGsViewImpl& m_view;
  OdGsBaseModel& m_model;
  const OdInt32 m_viewIndex;
  const OdGiDrawable* m_root;
  const OdUInt32 m_changedMask;
  const OdGeMatrix3d m_matrix;
  const OdGiBaseVectorizer::NestedTraits m_traits;
  const std::vector<std::size_t> m_positions;
  std::unordered_map<const OdGsEntityNode*, std::size_t> m_index;
  std::vector<NodeOutcome>& m_outcomes;
  std::mutex m_lock;
  std::condition_variable m_finished;
  OdUInt32 m_left = 0;
};

// Whether the vectorizer draws a node of a block as a plain nested drawable: no clip, highlight,
// dimension or following attributes of its own would bend it.
bool drawsPlainNested(OdGsBaseVectorizer& v, OdGiBaseVectorizer::NestedTraits& traits) {
  return !v.modelToView().hasClipBoundary() && !v.isHighlighting() && !v.currentHighlightBranch() &&
         v.captureNestedTraits(traits);
}

// The queues of the shared drawings this thread draws, innermost first.
thread_local std::vector<OdGsMtQueue*> t_drawingQueues;

// The shared drawings this thread has claimed, innermost first.
thread_local std::vector<OdGsSharedRefDefinition*> t_claimed;

// Threads waiting for a drawing this thread draws look again: items were added to its queue.
void signalClaimWaiters() {
  for (OdGsSharedRefDefinition* def : t_claimed) def->signalWaiters();
}

// Whether a node may be drawn on another worker: a plain entity (a reference's own nesting stays
// with its thread) drawn as any nested drawable.
bool handable(const OdGsEntityNode* node, const OdGiDrawable* drawable) {
  if (node->isBlockReferenceNode() || odGsMtFirstThreadOnly(node)) return false;
  const OdUInt32 kind = drawable->drawableKind();
  return kind != 1 && kind != 2 && kind != 3 && kind != 10;
}

}  // namespace

void OdGsReferenceImpl::update(OdGsRegenContext& context, OdGsBlockNode* blockNode, const OdGiDrawable* block) {
  if (!block) return;
  OdGsBaseVectorizer& v = context.vectorizer;
  std::vector<OdSmartPtr<OdGiDrawable>> found;
  odGsCollectNestedDrawables(v.drawContext(), block, found);

  // The list is made whole before any node is drawn: a node that fails leaves it consistent.
  std::vector<OdGsEntityNode*> list;
  std::vector<char> canHand;
  list.reserve(found.size());
  std::size_t next = 0;
  m_flags &= ~OdUInt32(kPruned | kPrunedIncomplete);
  m_prunedAwareness = 0;
  bool aborted = static_cast<const OdGiCommonDraw&>(v).isAbortRequested();
  for (const OdSmartPtr<OdGiDrawable>& drawable : found) {
    if (aborted) break;
    if (onDrawPath(v, drawable.get())) continue;
    // Unchanged blocks keep their nodes: they are matched in drawing order.
    OdGsEntityNode* node = nullptr;
    for (std::size_t j = next; j < m_nodes.size(); ++j) {
      if (!m_nodes[j]->holdsDrawable(drawable.get())) continue;
      for (std::size_t k = next; k < j; ++k) deleteNode(m_nodes[k]);
      node = m_nodes[j];
      next = j + 1;
      break;
    }
    if (!node) node = OdGsEntityNode::makeEntityNodeFor(&context.model, drawable.get());
    if (!node) continue;
    node->markHeldByOwner();
    if (auto* reference = dynamic_cast<OdGsBlockReferenceNode*>(node)) reference->setHostBlock(blockNode);
    // Inside a block another category bit tells the drawables any thread may draw.
    node->setFirstThreadOnlyUnless(drawable.get(), 0x2);
    list.push_back(node);
    canHand.push_back(handable(node, drawable.get()) ? 1 : 0);
  }
  // An interrupted collection keeps the nodes not reached yet for the next update.
  for (std::size_t k = next; k < m_nodes.size(); ++k) {
    if (aborted)
      list.push_back(m_nodes[k]);
    else
      deleteNode(m_nodes[k]);
  }
  m_nodes.swap(list);
  if (aborted) return;
  canHand.resize(m_nodes.size(), 0);

  std::vector<NodeOutcome> outcomes(m_nodes.size());
  // In a parallel run the plain entities go to the workers that wait for work.
  OdUInt32 worker = 0;
  OdGsMtContext* parallel = OdGsMtContext::forThisThread(worker);
  OdGsMtRef<HandedContents> handed;
  OdGsMtQueueItemPtr item;
  OdGiBaseVectorizer::NestedTraits traits;
  if (parallel && drawsPlainNested(v, traits)) {
    std::vector<std::size_t> positions;
    for (std::size_t k = 0; k < m_nodes.size(); ++k)
      if (canHand[k]) positions.push_back(k);
    if (positions.size() >= 2) {
      handed = OdGsMtRef<HandedContents>::adopt(new HandedContents(context, traits, positions, m_nodes, outcomes));
      item =
          OdGsMtQueueItemPtr::adopt(new OdGsMtQueueNodes(&handed->nodes, 0, -1, OdGsMtStatePtr(handed.get()), false));
      parallel->queueItemFirst(worker, item, t_drawingQueues);
      if (!t_claimed.empty()) signalClaimWaiters();
    } else {
      std::fill(canHand.begin(), canHand.end(), 0);
    }
  } else {
    std::fill(canHand.begin(), canHand.end(), 0);
  }

  for (std::size_t k = 0; k < m_nodes.size(); ++k) {
    if (canHand[k]) continue;
    if (static_cast<const OdGiCommonDraw&>(v).isAbortRequested()) break;
    try {
      regenerateInto(v, context.view, context.model, context.viewIndex, context.root, context.changedMask, m_nodes[k],
                     outcomes[k]);
    } catch (...) {
      outcomes[k].error = std::current_exception();
    }
  }
  if (handed) {
    // What the other workers have not taken is drawn here; then the rest is waited for.
    parallel->processOwnItems(worker, item, *handed, v);
    handed->waitForAll();
  }

  // What reaches here is no drawing's own failure (memory that ran out): it goes on to the caller.
  std::exception_ptr error;
  for (NodeOutcome& out : outcomes)
    if (out.error && !error) error = out.error;
  bool workerAborted = false;
  for (std::size_t k = 0; k < m_nodes.size(); ++k) {
    const NodeOutcome& out = outcomes[k];
    if (!out.regenerated) continue;
    v.addUnboundedLines(out.unbounded);
    workerAborted = workerAborted || out.aborted;
    context.awareness |= out.awareness;
    if (out.extents.isNonEmpty()) context.extents.includeExtents(out.extents);
  }
  // A node another worker left undrawn leaves the reference's drawing incomplete, as an abort here.
  if (workerAborted) v.setAbortRequest(true);
  std::vector<OdGsEntityNode*> kept;
  kept.reserve(m_nodes.size());
  for (std::size_t k = 0; k < m_nodes.size(); ++k) {
    const NodeOutcome& out = outcomes[k];
    if (out.regenerated && out.prunable) {
      m_prunedAwareness |= out.awareness;
      m_flags |= kPruned;
      deleteNode(m_nodes[k]);
      continue;
    }
    kept.push_back(m_nodes[k]);
  }
  m_nodes.swap(kept);
  if (error) std::rethrow_exception(error);
}

void OdGsReferenceImpl::play(OdGsDisplayContext& context, bool highlighted) {
  const OdGiCommonDraw& draw = context.vectorizer;
  const bool whole = highlighted && context.vectorizer.isHighlighting();
  for (OdGsEntityNode* node : m_nodes) {
    if (draw.isAbortRequested()) return;
    // Each replayed entity of a block spends from the drawing's budget, as a drawn one does.
    if (!OdGiExpansionBudget::spendCurrent()) {
      context.vectorizer.setAbortRequest(true);
      return;
    }
    context.displayNode(whole, node);
  }
}

bool OdGsReferenceImpl::invalidate(OdGsContainerNode*, const OdGsViewImpl* view, OdUInt32 mask) {
  for (OdGsEntityNode* node : m_nodes) node->dropCachedData(nullptr, view, mask);
  return true;
}

bool OdGsReferenceImpl::clear() {
  std::vector<OdGsEntityNode*> nodes;
  nodes.swap(m_nodes);
  for (OdGsEntityNode* node : nodes) deleteNode(node);
  m_flags = 0;
  m_prunedAwareness = 0;
  return true;
}

void OdGsReferenceImpl::collectNodes(std::vector<OdGsEntityNode*>& nodes) const {
  nodes.insert(nodes.end(), m_nodes.begin(), m_nodes.end());
}

// ---- shared definitions

OdGsSharedRefDefinition::OdGsSharedRefDefinition() : m_contents(new OdGsReferenceImpl) {}

OdGsSharedRefDefinition::~OdGsSharedRefDefinition() { m_contents->release(); }

bool OdGsSharedRefDefinition::isValidForView(OdInt32 i) const {
  return i >= 0 && std::size_t(i) < m_words.size() && m_words[std::size_t(i)] != kWordUnset &&
         !(m_words[std::size_t(i)] & kWordInvalid);
}

OdUInt32 OdGsSharedRefDefinition::awarenessForView(OdInt32 i) const {
  if (i < 0 || std::size_t(i) >= m_words.size() || m_words[std::size_t(i)] == kWordUnset) return kWordUnset;
  return m_words[std::size_t(i)] & ~kWordInvalid;
}

bool OdGsSharedRefDefinition::validInPass(OdInt32 i, OdUInt64 pass) const {
  return isValidForView(i) && pass != 0 && m_passes[std::size_t(i)] == pass;
}

void OdGsSharedRefDefinition::markValid(OdInt32 i, OdUInt32 awareness, OdUInt64 pass) {
  if (i < 0) return;
  if (m_words.size() <= std::size_t(i)) {
    m_words.resize(std::size_t(i) + 1, kWordUnset);
    m_passes.resize(std::size_t(i) + 1, 0);
  }
  m_words[std::size_t(i)] = awareness & ~kWordInvalid;
  m_passes[std::size_t(i)] = pass;
}

void OdGsSharedRefDefinition::markInvalid(OdInt32 i) {
  if (i >= 0 && std::size_t(i) < m_words.size() && m_words[std::size_t(i)] != kWordUnset)
    m_words[std::size_t(i)] |= kWordInvalid;
}

void OdGsSharedRefDefinition::markAllInvalid() {
  for (OdUInt32& word : m_words)
    if (word != kWordUnset) word |= kWordInvalid;
}

void OdGsSharedRefDefinition::invalidateAll() {
  m_contents->invalidate(nullptr, nullptr, 0);
  markAllInvalid();
}

void OdGsSharedRefDefinition::dropContent() {
  m_contents->clear();
  m_words.clear();
  m_passes.clear();
  m_extents = OdGeExtents3d();
}

bool OdGsSharedRefDefinition::servesView(OdInt32 i, OdUInt64 pass, OdUInt32 changedMask) const {
  return validInPass(i, pass) || (isValidForView(i) && !(awarenessForView(i) & changedMask));
}

OdGsSharedRefDefinition::ClaimOutcome OdGsSharedRefDefinition::claimDefinition(OdGsRegenContext& context, OdUInt64 pass,
                                                                               OdUInt32 changedMask, bool& valid,
                                                                               bool wantRegenerate) {
  valid = false;
  OdGsUpdateState* state = context.currentState();
  OdUInt32 worker = 0;
  OdGsMtContext* parallel = OdGsMtContext::forThisThread(worker);
  OdGsMtQueuePtr queue;
  {
    OdGsLazyLockScope hold(m_lock);
    if (m_state.load() & kClaimed) {
      // The branch that waits is the nearest one that can be run again. A thread that holds a
      // claim itself does not wait (the claimant may wait, through others, for that claim), nor
      // one whose branch cannot be run again: their drawing is left incomplete.
      OdGsUpdateState* waiter = state;
      while (waiter && !waiter->canRedispatch()) waiter = waiter->parent();
      if (state) state->setComplete(false);
      if (!t_claimed.empty() || !waiter || !m_regenerating) return ClaimOutcome::kBusy;
      waiter->markWaiting(this);
      waiter->setComplete(false);
      m_regenerating->addWaiter(waiter);
      return ClaimOutcome::kWaits;
    }
    // Taken out of its block (it cannot be shared after all).
    if (m_state.load() & kRetired) {
      if (state) state->setComplete(false);
      return ClaimOutcome::kBusy;
    }
    valid = servesView(context.viewIndex, pass, changedMask);
    if (valid || !wantRegenerate) return ClaimOutcome::kGoOn;
    m_state.fetch_or(kClaimed);
    m_regenerating = OdGsUpdateStatePtr(state);
    if (parallel) m_queue = OdGsMtQueuePtr::adopt(new OdGsMtQueue);
    queue = m_queue;
  }
  t_claimed.insert(t_claimed.begin(), this);
  if (queue) {
    parallel->registerQueue(queue);
    t_drawingQueues.insert(t_drawingQueues.begin(), queue.get());
  }
  return ClaimOutcome::kGoOn;
}

void OdGsSharedRefDefinition::releaseClaim() {
  // Only the claimant ends its claim.
  if (std::find(t_claimed.begin(), t_claimed.end(), this) == t_claimed.end()) return;
  OdGsMtQueuePtr queue;
  OdGsUpdateStatePtr regenerating;
  std::vector<OdGsUpdateStatePtr> waiters;
  {
    OdGsLazyLockScope hold(m_lock);
    queue.swap(m_queue);
    regenerating = std::move(m_regenerating);
    m_regenerating.reset();
    if (regenerating) waiters = regenerating->takeWaiters();
    m_state.fetch_and(~OdUInt32(kClaimed));
  }
  t_claimed.erase(std::remove(t_claimed.begin(), t_claimed.end(), this), t_claimed.end());
  if (queue) {
    t_drawingQueues.erase(std::remove(t_drawingQueues.begin(), t_drawingQueues.end(), queue.get()),
                          t_drawingQueues.end());
    OdUInt32 worker = 0;
    if (OdGsMtContext* parallel = OdGsMtContext::forThisThread(worker)) parallel->unregisterQueue(queue.get());
  }
  // Each waiting thread holds its own state while it waits: the list's holds go first, so that
  // a state ends on its own thread, and then each is served.
  std::vector<OdGsUpdateState*> serve;
  serve.reserve(waiters.size());
  for (const OdGsUpdateStatePtr& w : waiters) serve.push_back(w.get());
  waiters.clear();
  for (OdGsUpdateState* w : serve) w->serve();
}

void OdGsSharedRefDefinition::signalWaiters() {
  OdGsLazyLockScope hold(m_lock);
  if (m_regenerating) m_regenerating->signalWaiters();
}

void OdGsSharedRefDefinition::drawnForView(OdInt32 i, OdUInt32& awareness, OdGeExtents3d& extents,
                                           OdUInt32& lineweightIndex) const {
  OdGsLazyLockScope hold(m_lock);
  const OdUInt32 aware = awarenessForView(i);
  awareness = aware == kWordUnset ? 0 : aware;
  extents = m_extents;
  lineweightIndex = m_lineweightIndex;
}

void OdGsSharedRefDefinition::layersForView(OdInt32 i, std::vector<OdDbIdStub*>& layers) const {
  OdGsLazyLockScope hold(m_lock);
  if (i >= 0 && std::size_t(i) < m_layers.size())
    layers.insert(layers.end(), m_layers[std::size_t(i)].begin(), m_layers[std::size_t(i)].end());
}

std::size_t OdGsSharedRefDefinition::waitingCount() const {
  OdGsLazyLockScope hold(m_lock);
  return m_regenerating ? m_regenerating->waiterCount() : 0;
}

void OdGsSharedRefDefinition::waitUntilServed(OdGsUpdateState& waiter, OdGsBaseVectorizer& v) {
  OdUInt32 worker = 0;
  OdGsMtContext* parallel = OdGsMtContext::forThisThread(worker);
  OdGiBaseVectorizer::NestedTraits unused;
  // The claimant's handed entities are drawn here meanwhile: the wait helps its end come.
  const bool canHelp = parallel && drawsPlainNested(v, unused);
  std::vector<OdGsMtQueueItemPtr> adopted;
  while (!waiter.isServed()) {
    OdGsMtQueuePtr queue;
    {
      OdGsLazyLockScope hold(m_lock);
      queue = m_queue;
    }
    if (canHelp && queue && parallel->adoptQueue(worker, *queue, adopted)) {
      parallel->helpWith(worker, adopted, v);
      adopted.clear();
      continue;
    }
    // The claimant serves its waiters also when its drawing fails, and signals them when it
    // hands entities out: the wait ends.
    waiter.waitForSignal();
  }
}

namespace {

// The branch of one drawing of a shared definition: the handle's (the definition's placement
// gathered when it ends) or the definition's own (its drawing stored when it ends).
class DefinitionBranch : public OdGsUpdateState {
 public:
  DefinitionBranch(OdGsRegenContext& context, OdGsSharedRefDefinition* entered, OdGsBlockNode* block,
                   OdUInt64 updatePass)
      : OdGsUpdateState(context, entered), regen(context), blockNode(block), viewIndex(context.viewIndex),
        pass(updatePass) {}
  OdGsRegenContext& regen;
  OdGsBlockNode* const blockNode;
  const OdInt32 viewIndex;
  const OdUInt64 pass;

 protected:
  ~DefinitionBranch() override = default;
};

// The context's state for a scope: the branch a drawing of the definition belongs to.
class HeldState {
 public:
  HeldState(OdGsRegenContext& context, OdGsUpdateState* state)
      : m_context(context), m_previous(context.currentState()) {
    context.holdState(state);
  }
  ~HeldState() { m_context.holdState(m_previous.get()); }
  HeldState(const HeldState&) = delete;
  HeldState& operator=(const HeldState&) = delete;

 private:
  OdGsRegenContext& m_context;
  OdGsUpdateStatePtr m_previous;
};

}  // namespace

OdGsSharedRefDefinition::ClaimOutcome OdGsSharedRefDefinition::updateDefinition(OdGsRegenContext& context,
                                                                                OdGsBlockNode* blockNode,
                                                                                const OdGiDrawable* block,
                                                                                OdUInt64 pass) {
  if (!OdGsLazyLock::threadsRun()) {
    regenerateDefinitionContents(context, blockNode, block, pass);
    return ClaimOutcome::kGoOn;
  }
  bool valid = false;
  const ClaimOutcome claim =
      claimDefinition(context, pass, context.changedMask | OdGsBlockReferenceNode::kRegenAlways, valid, true);
  if (claim != ClaimOutcome::kGoOn) return claim;
  if (!valid) {
    try {
      regenerateDefinitionContents(context, blockNode, block, pass);
    } catch (...) {
      // A failure before the drawing's state stood: the waiters must not wait for ever.
      releaseClaim();
      throw;
    }
    return ClaimOutcome::kGoOn;
  }
  // Another thread drew it meanwhile.
  OdUInt32 awareness = 0, lineweight = 0;
  OdGeExtents3d extents;
  drawnForView(context.viewIndex, awareness, extents, lineweight);
  context.awareness |= awareness;
  context.lineweightIndex = std::max(context.lineweightIndex, lineweight);
  if (extents.isNonEmpty()) context.extents.includeExtents(extents);
  if (OdGsUpdateState* state = context.currentState()) state->setComplete(true);
  return ClaimOutcome::kGoOn;
}

void OdGsSharedRefDefinition::regenerateDefinitionContents(OdGsRegenContext& context, OdGsBlockNode* blockNode,
                                                           const OdGiDrawable* block, OdUInt64 pass) {
  OdGsBaseVectorizer& v = context.vectorizer;
  auto* state = new DefinitionBranch(context, nullptr, blockNode, pass);
  OdGsUpdateStatePtr hold = OdGsUpdateStatePtr::adopt(state);
  // The state's end stores the drawing and ends the claim, also when the drawing fails.
  state->addCallback(this, &OdGsSharedRefDefinition::onDefinitionStateDone);
  HeldState held(context, state);
  OdGsRegenContext step(v, context.view, context.model, context.viewIndex, context.root);
  step.changedMask = context.changedMask;
  const OdUInt32 unbounded = v.unboundedLineCount();
  try {
    m_contents->update(step, blockNode, block);
  } catch (...) {
    state->setComplete(false);
    throw;
  }
  for (const OdGsEntityNode* node : m_contents->nodes())
    step.lineweightIndex = std::max(step.lineweightIndex, node->lineweightIndex());
  step.mergeInto(state->accumulator());
  // Lines cut for this placement: the block stops sharing before the threads waiting for the
  // drawing see it.
  if (v.unboundedLineCount() != unbounded) {
    if (blockNode) blockNode->switchSharing(true);
    retire();
  }
  if (static_cast<const OdGiCommonDraw&>(v).isAbortRequested()) {
    state->setComplete(false);
    if (OdGsSharedDefinitionLink* link = state->definitionLink()) link->counter.fetch_add(1);
  }
}

void OdGsSharedRefDefinition::onDefinitionStateDone(void* definition, OdGsUpdateState* done) {
  auto& self = *static_cast<OdGsSharedRefDefinition*>(definition);
  auto& state = *static_cast<DefinitionBranch*>(done);
  const OdGsStateAccumulator& gathered = state.accumulator();
  if (state.isComplete()) {
    std::vector<OdDbIdStub*> layers;
    for (const OdGsEntityNode* node : self.m_contents->nodes())
      if (const OdGsEntityNode::MetafilePtr m = node->metafileForView(state.viewIndex))
        layers.insert(layers.end(), m->layers.begin(), m->layers.end());
    OdGsLazyLockScope hold(self.m_lock);
    self.setExtents(gathered.extents);
    self.m_lineweightIndex = gathered.lineweightIndex;
    self.markValid(state.viewIndex, gathered.awareness, state.pass);
    if (state.viewIndex >= 0) {
      if (self.m_layers.size() <= std::size_t(state.viewIndex)) self.m_layers.resize(std::size_t(state.viewIndex) + 1);
      self.m_layers[std::size_t(state.viewIndex)].swap(layers);
    }
  } else {
    if (OdGsUpdateState* parent = state.parent()) parent->setComplete(false);
    // An abandoned drawing leaves the block; one that depends on the placement stops its sharing.
    const OdGsSharedDefinitionLink* link = state.definitionLink();
    if (link && link->counter.load() != 0 && state.blockNode) {
      if (gathered.awareness & kVpModelMatrix) state.blockNode->switchSharing(true);
      state.blockNode->forgetDefinition(&self);
    }
  }
  self.releaseClaim();
}

bool OdGsSharedRefDefinition::retire() {
  OdUInt32 bits = m_state.load();
  while (!(bits & kRetired))
    if (m_state.compare_exchange_weak(bits, bits | kRetired)) return true;
  return false;
}

// ---- shared handles

namespace {

// Plays the definition's recordings (in the eye space of the block's scaled space) moved to the
// placement on their way out.
class SharedPlacementScope {
 public:
  SharedPlacementScope(OdGsBaseVectorizer& v, const OdGsSharedReferenceImpl& handle, const OdGsViewImpl& view)
      : m_v(v), m_saved(v.modelToView().eyeToOutputTransform()) {
    v.setOutputTransform(m_saved * handle.eyePlacement(view.worldToEyeMatrix()));
  }
  ~SharedPlacementScope() { m_v.setOutputTransform(m_saved); }
  SharedPlacementScope(const SharedPlacementScope&) = delete;
  SharedPlacementScope& operator=(const SharedPlacementScope&) = delete;

 private:
  OdGsBaseVectorizer& m_v;
  const OdGeMatrix3d m_saved;
};

}  // namespace

void OdGsSharedReferenceImpl::setScales(const double scales[3]) {
  for (int i = 0; i < 3; ++i) m_scales[i] = scales[i];
}

OdGsEntityNode* OdGsSharedReferenceImpl::firstNode() const {
  return m_definition.isNull() ? nullptr : m_definition->contents()->firstNode();
}

void OdGsSharedReferenceImpl::collectNodes(std::vector<OdGsEntityNode*>& nodes) const {
  if (!m_definition.isNull()) m_definition->contents()->collectNodes(nodes);
}

bool OdGsSharedReferenceImpl::placedExtents(OdGeExtents3d& extents) const {
  if (m_definition.isNull() || !m_definition->extents().isNonEmpty()) return false;
  extents = m_definition->extents();
  extents.reboxAfterTransform(referenceTransform());
  return true;
}

OdGeMatrix3d OdGsSharedReferenceImpl::eyePlacement(const OdGeMatrix3d& worldToEye) const {
  return worldToEye * referenceTransform() * worldToEye.inverse();
}

void OdGsSharedReferenceImpl::update(OdGsRegenContext& context, OdGsBlockNode* blockNode, const OdGiDrawable* block) {
  updateShared(context, blockNode, block);
}

bool OdGsSharedReferenceImpl::transformExtents(OdGeExtents3d& extents) const {
  if (!extents.isNonEmpty()) return false;
  extents.reboxAfterTransform(referenceTransform());
  return true;
}

void OdGsSharedReferenceImpl::updateShared(OdGsRegenContext& context, OdGsBlockNode* blockNode,
                                           const OdGiDrawable* block) {
  m_busy = false;
  if (m_definition.isNull()) return;
  OdGsBaseVectorizer& v = context.vectorizer;
  // The placement follows the reference: only its scale is part of the definition.
  OdGePoint3d origin;
  OdGeVector3d axes[3];
  double scales[3];
  if (OdGsBlockReferenceNode::decomposeReferenceTransform(v.stackedModelMatrix(), origin, axes, scales)) {
    m_origin = origin;
    m_xAxis = axes[0];
    m_yAxis = axes[1];
    m_zAxis = axes[2];
  }
  const OdInt32 i = context.viewIndex;
  const OdUInt64 pass = context.model.record().passSerial(i);
  const OdUInt32 changed = context.changedMask | OdGsBlockReferenceNode::kRegenAlways;
  OdGsSharedRefDefinition& def = *m_definition;
  bool valid = false;
  if (OdGsLazyLock::threadsRun()) {
    const OdGsSharedRefDefinition::ClaimOutcome claim = def.claimDefinition(context, pass, changed, valid, false);
    if (claim != OdGsSharedRefDefinition::ClaimOutcome::kGoOn) {
      m_busy = claim == OdGsSharedRefDefinition::ClaimOutcome::kBusy;
      return;
    }
  } else {
    valid = def.servesView(i, pass, changed);
  }
  if (!valid) {
    // Another thread may have drawn the definition since the look above and taken it out of its
    // block (its lines were cut for that thread's placement): this reference then draws nothing
    // of it and the node draws its own, as when the look finds it so.
    m_busy = regenerateDefinition(context, blockNode, block, pass) == OdGsSharedRefDefinition::ClaimOutcome::kBusy;
    return;
  }
  OdUInt32 awareness = 0, lineweight = 0;
  OdGeExtents3d placed;
  def.drawnForView(i, awareness, placed, lineweight);
  context.lineweightIndex = std::max(context.lineweightIndex, lineweight);
  context.awareness |= awareness;
  if (transformExtents(placed)) context.extents.includeExtents(placed);
  if (OdGsUpdateState* state = context.currentState()) state->setComplete(true);
}

OdGsSharedRefDefinition::ClaimOutcome OdGsSharedReferenceImpl::regenerateDefinition(OdGsRegenContext& context,
                                                                                    OdGsBlockNode* blockNode,
                                                                                    const OdGiDrawable* block,
                                                                                    OdUInt64 pass) {
  OdGsBaseVectorizer& v = context.vectorizer;
  auto* state = new DefinitionBranch(context, m_definition.get(), blockNode, pass);
  OdGsUpdateStatePtr hold = OdGsUpdateStatePtr::adopt(state);
  state->addCallback(this, &OdGsSharedReferenceImpl::onSharedStateDone);
  HeldState held(context, state);
  // Drawn in the block's scaled space: the reference's own placement is played afterwards.
  v.stackMatrix(v.stackedInverseModelMatrix() *
                OdGeMatrix3d::makeAxisScaling(OdGeVector3d(m_scales[0], m_scales[1], m_scales[2])));
  OdGsSharedRefDefinition::ClaimOutcome claim = OdGsSharedRefDefinition::ClaimOutcome::kGoOn;
  try {
    claim = m_definition->updateDefinition(context, blockNode, block, pass);
  } catch (...) {
    v.unstackMatrix();
    state->setComplete(false);
    throw;
  }
  v.unstackMatrix();
  return claim;
}

void OdGsSharedReferenceImpl::onSharedStateDone(void* handle, OdGsUpdateState* done) {
  auto& self = *static_cast<OdGsSharedReferenceImpl*>(handle);
  auto& state = *static_cast<DefinitionBranch*>(done);
  if (OdGsUpdateState* parent = state.parent()) parent->setComplete(state.isComplete());
  if (!state.isComplete()) {
    const OdGsSharedDefinitionLink* link = state.definitionLink();
    if (link && link->counter.load() != 0) self.m_unusable = true;
    return;
  }
  if (self.m_definition.isNull()) return;
  OdUInt32 awareness = 0, lineweight = 0;
  OdGeExtents3d placed;
  self.m_definition->drawnForView(state.viewIndex, awareness, placed, lineweight);
  OdGsRegenContext& regen = state.regen;
  regen.awareness |= awareness;
  regen.lineweightIndex = std::max(regen.lineweightIndex, lineweight);
  // What the definition's update gathered in its own space gives way to the placed drawing.
  if (self.transformExtents(placed)) regen.extents = placed;
}

void OdGsSharedReferenceImpl::play(OdGsDisplayContext& context, bool highlighted) {
  if (m_definition.isNull()) return;
  SharedPlacementScope placed(context.vectorizer, *this, context.view);
  m_definition->contents()->play(context, highlighted);
}

void OdGsSharedReferenceImpl::playForKind(OdGsBaseVectorizer& v, int kind) {
  if (m_definition.isNull() || !v.view()) return;
  SharedPlacementScope placed(v, *this, *v.view());
  m_definition->contents()->playForKind(v, kind);
}

void OdGsSharedReferenceImpl::moveMetafilesToSpare() {
  if (m_definition.isNull()) return;
  const bool first = !m_definition->contents()->holdsSpare();
  m_definition->contents()->moveMetafilesToSpare();
  // The definition's views are drawn again, from the spare metafiles where they serve.
  if (first) m_definition->markAllInvalid();
}

void OdGsSharedReferenceImpl::dropSpareMetafiles() {
  if (!m_definition.isNull()) m_definition->contents()->dropSpareMetafiles();
}

void OdGsSharedReferenceImpl::select(OdGsBaseVectorizer& v, NodeSelector& selector) {
  if (m_definition.isNull() || !v.view()) return;
  SharedPlacementScope placed(v, *this, *v.view());
  m_definition->contents()->select(v, selector);
}

bool OdGsSharedReferenceImpl::invalidate(OdGsContainerNode*, const OdGsViewImpl* view, OdUInt32 mask) {
  if (m_definition.isNull()) return false;
  if (view) {
    OdGsEntityNode* first = firstNode();
    OdGsBaseModel* model = first ? first->model() : nullptr;
    const OdInt32 i = model ? model->localViewportId(view) : -1;
    const OdUInt32 aware = m_definition->awarenessForView(i);
    if (aware == OdGsSharedRefDefinition::kWordUnset || !(aware & mask)) return true;
    return false;
  }
  // Without a view everything the drawing depends on may have changed (a layer, the block): the
  // definition is drawn again, and so is every reference that shows it.
  m_definition->invalidateAll();
  return false;
}
