/*
 * Runs one view's regeneration and display walks over the cached nodes. The shared data works out
 * which views use the root and makes the root state; a context starts in that state, gathers
 * awareness, extents and lineweight from the regenerated children, and merges them into the
 * current state when it switches to another. Moving between states also brings the vectorizer's
 * traits and recorded transforms into step. Shared data has to outlive the contexts made on it,
 * because their destructors still write to it. The display context replays cached nodes and
 * restores highlighting and fading even when a node throws.
 */
#include "gs/cache/OdGsRegenContext.h"

#include "gs/cache/OdGsBlockNode.h"
#include "gs/cache/OdGsBlockReferenceNode.h"

#include "gs/cache/OdGsContainerNode.h"
#include "gs/OdGiIndirectEntityAccessor.h"
#include "gi/clip/OdSiShape.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/cache/OdGsEntityNode.h"
#include "gs/cache/OdGsGeometryStateStack.h"
#include "gs/cache/OdGsMtContext.h"
#include "gs/cache/OdGsModelRecord.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiExpansionBudget.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/vectorizer/OdGsBaseVectorizer.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/threads/ThreadsCounter.h"

namespace {

// Null stands for a missing node as well as for a missing class descriptor, so callers need to
// test only the result.
OdGsEntityNode* asEntityNode(OdGsNode* node) {
  if (!node || !OdGsEntityNode::desc()) return nullptr;
  return static_cast<OdGsEntityNode*>(node->queryInterface(OdGsEntityNode::desc()));
}

}  // namespace

OdGsRegenSharedData::OdGsRegenSharedData(OdGsNode* root, OdGsViewImpl& v, OdGsBaseModel& m)
    : view(v), model(m), rootNode(root) {
  if (root && root->nodeKind() == OdGsNode::kContainerNode) {
    // The container's own marks: the view that updates it uses it.
    auto* container = static_cast<OdGsContainerNode*>(root);
    const OdInt32 id = model.localViewportId(&view);
    if (id >= 0 && (std::size_t(id) >= container->viewMarks().size() || !container->viewMarks()[std::size_t(id)]))
      container->addViewUse(id);
    // Copied after addViewUse, so that the marks include the use just added for this view.
    viewMarks = container->viewMarks();
    if (const OdGsContainerNode::SpareCopy* spare = container->spareCopy(); spare && !spare->records.empty())
      spareMarks = spare;
    rootId = container->drawableId();
    // Shared drawings of the root's blocks made for what is drawn every update are drawn again.
    const OdUInt32 entry = container->viewEntry(id);
    // The unset value is ruled out first, since its bits would otherwise be read as flags. A
    // selecting pass drops no definitions.
    if (entry != OdGsContainerNode::kEntryUnset && (entry & OdGsEntityNode::kRegenEveryUpdate) &&
        !(view.stateFlags() & OdGsViewImpl::kSelecting))
      for (OdGsNode* n = model.firstNode(OdGsNode::kBlockNode); n; n = n->nextNode())
        static_cast<OdGsBlockNode*>(n)->dropDefinitionsForRoot(
            id, rootId ? rootId : reinterpret_cast<OdDbIdStub*>(const_cast<OdGiDrawable*>(container->drawable())));
  } else {
    // Last to first, one use per view at its local index.
    for (int i = model.viewCount(); i-- > 0;) {
      const OdInt32 id = model.localViewportId(model.viewAt(i));
      if (id < 0) continue;
      // The list grows on demand and gaps stay 0: views at local indexes 2 and 0 give the marks 1,
      // 0, 1.
      if (viewMarks.size() <= std::size_t(id)) viewMarks.resize(std::size_t(id) + 1, 0);
      ++viewMarks[std::size_t(id)];
    }
  }
  // Trailing zeros are passed over, so marks 1, 0, 1, 0 give 2. Without any use the index keeps
  // its initial -1.
  for (std::size_t i = viewMarks.size(); i-- > 0;)
    if (viewMarks[i] != 0) {
      highestViewIndex = OdInt32(i);
      break;
    }
  rootState = makeRootState(this);
}

// Members are destroyed in reverse order of declaration, which would take deferredNodes away
// before rootState. Releasing the state here lets its finish step still append to that list.
OdGsRegenSharedData::~OdGsRegenSharedData() { rootState.reset(); }

// Compares with the index found at construction; viewMarks is not scanned again.
void OdGsRegenSharedData::refreshLastViewFlag() { lastViewFlag = model.localViewportId(&view) == highestViewIndex; }

namespace {

bool drawsHighlightingItself(const OdGsViewImpl& view) {
  const OdGsBaseVectorizeDevice* device = view.owningDevice();
  // Both bits must be set: 0x08 or 0x10 alone answers false, while 0x18 and 0x1C answer true.
  return device && (device->stateFlags() & 0x18u) == 0x18u;
}

}  // namespace

// sharedData and the current state stay null here. The destructor returns early for such a context
// and leaves the vectorizer as it is.
OdGsRegenContext::OdGsRegenContext(OdGsBaseVectorizer& v, OdGsViewImpl& w, OdGsBaseModel& m, OdInt32 index,
                                   const OdGiDrawable* rootDrawable)
    : vectorizer(v), view(w), model(m), viewIndex(index), root(rootDrawable), changedMask(m.viewChangedMask(index)) {
  if (drawsHighlightingItself(w)) passFlags = kDirectDrawing;
}

OdGsDisplayContext::OdGsDisplayContext(OdGsBaseVectorizer& v, OdGsViewImpl& w, OdGsBaseModel& m, OdInt32 index)
    : vectorizer(v), view(w), model(m), viewIndex(index), orderedDisplay(drawsHighlightingItself(w) ? 1u : 0u) {}

// Without copyPlotStyle the kind becomes 2 and the id null, so traits that differ only in plot
// style give equal snapshots.
OdGsTraitsSnapshot::OdGsTraitsSnapshot(OdUInt32 keyValue, const OdGiEffectiveTraitsData& traits, const OdGePoint3d& at,
                                       bool copyPlotStyle)
    : key(keyValue), layer(traits.layer), linetype(traits.linetype), color(traits.color.rawValue()),
      lineweight(traits.lineweight), linetypeScale(traits.linetypeScale),
      plotStyleKind(copyPlotStyle ? OdInt32(traits.plotStyleKind) : 2),
      plotStyle(copyPlotStyle ? traits.plotStyleId : nullptr), material(traits.material),
      transparency(traits.transparency), point(at) {}

// Nodes before the starting position keep their bits, so a caller can append to a list and mark
// just what it added. A position at or past the end marks nothing.
void markPassVisits(const std::vector<OdGsEntityNode*>& nodes, std::size_t from, int slot) {
  for (std::size_t at = from; at < nodes.size(); ++at) nodes[at]->setPassBit(slot);
}

bool pathContainsIndirectOwner(const OdGiDrawableDesc* entry, const OdGiDrawable* drawable, OdGsBaseModel& model) {
  OdGiIndirectEntityAccessor& accessor = model.entityAccessor();
  if (!drawable || !accessor.isBlockReference(drawable, nullptr)) return false;
  auto* data = dynamic_cast<OdGiIndirectEntityDataForBlockRef*>(
      accessor.dataForKind(nullptr, OdGiIndirectEntityAccessor::kBlockReference));
  OdDbIdStub* block = data ? data->blockId(drawable) : nullptr;
  // A reference whose block cannot be told counts as not being on the path.
  if (!block) return false;
  // Bounded by the path's depth, which nesting limits.
  for (int depth = 0; entry && depth < 4096; entry = entry->parent, ++depth)
    if (entry->objectId == block) return true;
  return false;
}

const OdSiShape* transformedQueryShape(const OdSiShape* shape, std::unique_ptr<OdSiShape>& holder,
                                       const OdGeMatrix3d& transform) {
  // The two shared shapes are recognised by address and never cloned or adjusted. The result is
  // either the caller's own shape or the one in the holder, so it must not be used after the
  // holder is filled again.
  if (!shape || shape == &OdSi::overallSpace() || shape == &OdSi::noSpace()) return shape;
  std::unique_ptr<OdSiShape> clone(shape->cloneShape());
  if (!clone) return shape;
  clone->adjustShape(transform);
  // The previous clone goes only now, after the new one is finished, so the shape passed in may be
  // the very one the holder keeps.
  holder = std::move(clone);
  return holder.get();
}

OdGsRegenContext::OdGsRegenContext(OdGsBaseVectorizer& v, OdGsRegenSharedData& shared, OdInt32 index,
                                   const OdGiDrawable* rootDrawable)
    : OdGsRegenContext(v, shared.view, shared.model, index, rootDrawable) {
  sharedData = &shared;
  // Registration lets a finishing update state find this context through regenContextForThread and
  // move it out of the branch that ends.
  if (shared.mtContext)
    shared.mtContext->registerContext(this);
  else
    shared.singleContext = this;
  // The root state has no parent, so this loads null traits and clears both state flags before the
  // first node is reached.
  applyStateTraits(shared.rootState.get());
  switchState(shared.rootState.get(), false);
  // One thread regenerates: branches need no record of their transforms and clips.
  vectorizer.setRecordingMark(runningThreadsCounter().count() >= 2);
  // The live section of the root block cuts what the pass draws.
  OdSmartPtr<OdGiDrawable> section;
  if (root && root->isDatabaseResident())
    if (OdDbIdStub* id = model.record().liveSectionOfRoot(root->objectIdentity())) {
      section = model.openDrawable(id);
      // The draw context is asked only when the model opens nothing for the id.
      if (section.isNull() && vectorizer.drawContext()) section = vectorizer.drawContext()->fetchDrawableForId(id);
    }
  // Called even when no section was found, with a null pointer, just as the destructor does at the
  // end of the pass.
  vectorizer.attachSectionObject(section);
}

OdGsRegenContext::~OdGsRegenContext() {
  if (!sharedData) return;
  vectorizer.attachSectionObject(OdSmartPtr<OdGiDrawable>());
  vectorizer.setRecordingMark(false);
  try {
    // Merges what is still gathered into the state being left. The context must still be
    // registered at this point, because dropping the state can run its finish step, which looks
    // the context up.
    switchState(nullptr, false);
  } catch (...) {
    // A destructor must not throw; the gatherings are lost with the pass.
  }
  // Cleared only when it still names this context, so that another one registered since then is
  // not lost.
  if (sharedData->singleContext == this) sharedData->singleContext = nullptr;
  if (sharedData->mtContext) sharedData->mtContext->unregisterContext(this);
}

void OdGsRegenContext::mergeInto(OdGsStateAccumulator& accumulator) {
  accumulator.awareness |= awareness;
  // The widest index wins: 3 merged into 5 leaves 5, and 7 replaces it.
  if (lineweightIndex > accumulator.lineweightIndex) accumulator.lineweightIndex = lineweightIndex;
  if (extents.isNonEmpty()) accumulator.extents.includeExtents(extents);
  // The reset makes a second merge in a row add nothing, so merging on each switch of state does
  // not count a child twice.
  extents = OdGeExtents3d();
  lineweightIndex = 0;
  awareness = 0;
}

void OdGsRegenContext::mergeIntoState() {
  OdGsUpdateState* state = m_current.get();
  if (!state) return;
  // Contexts on several threads may report to the same state, so its lock is held once two or more
  // threads run. A single thread goes without it.
  if (runningThreadsCounter().count() >= 2) {
    std::lock_guard<std::mutex> hold(state->lock());
    mergeInto(state->accumulator());
  } else {
    mergeInto(state->accumulator());
  }
}

void OdGsRegenContext::switchState(OdGsUpdateState* state, bool carry) {
  OdGsUpdateState* current = m_current.get();
  if (state == current) return;
  // Must come before m_current changes, since the gatherings belong to the state being left.
  mergeIntoState();
  // Going down to a child, the new state takes the record the vectorizer has saved so far. Going
  // up to the parent, the record of the state left returns to the vectorizer. Between any other
  // two states nothing is carried.
  if (carry && state && current) {
    if (state->parent() == current) {
      state->takeRecordedStack(vectorizer.takeSavedStateRecord());
    } else if (current->parent() == state) {
      vectorizer.assignSavedStateRecord(nullptr);
      if (OdGsGeometryStateStack* record = current->recordedStack()) {
        // A count of 1 is this context's own reference, so the record can be moved out. With more,
        // another holder may still replay it, and the vectorizer receives a copy.
        if (current->referenceCount() <= 1) {
          vectorizer.assignSavedStateRecord(current->giveRecordedStack());
        } else {
          auto copy = std::make_unique<OdGsGeometryStateStack>();
          copy->copyFrom(*record);
          vectorizer.assignSavedStateRecord(std::move(copy));
        }
      }
      // The first flag stays set if it already was; the second comes from the state being left
      // alone.
      vectorizer.setStateFlags(vectorizer.stateFlagTraits() || (current->flags() & OdGsUpdateState::kOwnsTraits),
                               (current->flags() & OdGsUpdateState::kOwnsByBlockTraits) != 0);
    }
  }
  // Giving up the old reference can finish and delete the state left, so current must not be used
  // from here on.
  m_current = OdGsUpdateStatePtr(state);
  vectorizer.setCurrentUpdateState(state);
}

void OdGsRegenContext::leaveState() {
  OdGsUpdateState* current = m_current.get();
  // The root state has no parent and is never left this way.
  if (!current || !current->parent()) return;
  if (const OdGsGeometryStateStack* record = current->recordedStack()) {
    // Recording is off during the replay, or the replayed entries would be recorded once more.
    vectorizer.setRecordingMark(false);
    record->replay(vectorizer);
    vectorizer.setRecordingMark(true);
  }
  OdGsUpdateState* parent = current->parent();
  applyStateTraits(parent);
  switchState(parent, false);
  // This one bit belongs to the branch and is taken from the parent's flags; the other pass flags
  // stay.
  passFlags = (passFlags & ~OdUInt32(kContainerUpToDate)) |
              ((parent->flags() & OdGsUpdateState::kMadeInMarkedPass) ? OdUInt32(kContainerUpToDate) : 0u);
}

// The deeper state climbs first: with depths 5 and 3, a goes up two levels, then both climb
// together until they meet. Null when either is null or the two have no state in common.
OdGsUpdateState* commonAncestorState(OdGsUpdateState* a, OdGsUpdateState* b) {
  if (!a || !b) return nullptr;
  while (a->depth() > b->depth()) a = a->parent();
  while (b->depth() > a->depth()) b = b->parent();
  while (a && b && a != b) {
    a = a->parent();
    b = b->parent();
  }
  return a == b ? a : nullptr;
}

void OdGsRegenContext::moveToState(OdGsUpdateState* target) {
  if (target == m_current.get()) return;
  OdGsUpdateState* ancestor = commonAncestorState(m_current.get(), target);
  // The target lies below the current state, so nothing is left; the current traits are loaded
  // again as the starting point for the way down.
  if (ancestor == m_current.get()) {
    applyStateTraits(m_current.get());
  } else {
    // Each step goes to the parent: bounded by the depth of the current state.
    while (m_current && m_current.get() != ancestor && m_current->parent()) leaveState();
  }
  if (target == m_current.get()) return;
  const bool mark = vectorizer.recordingMark();
  vectorizer.setRecordingMark(false);
  std::vector<OdGsUpdateState*> chain;
  // Collected from the target upwards and walked in reverse. With C inside B inside the ancestor,
  // the chain holds C, B, and B is applied before C, so the outer transforms come first.
  for (OdGsUpdateState* s = target; s && s != ancestor; s = s->parent()) chain.push_back(s);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    applyStateTraits(*it);
    if (const OdGsGeometryStateStack* record = (*it)->recordedStack()) record->replay(vectorizer);
  }
  vectorizer.setRecordingMark(mark);
  // Nothing is carried, because the records along the chain have just been replayed.
  switchState(target, false);
  passFlags = (passFlags & ~OdUInt32(kContainerUpToDate)) |
              ((target && (target->flags() & OdGsUpdateState::kMadeInMarkedPass)) ? OdUInt32(kContainerUpToDate) : 0u);
}

void OdGsRegenContext::applyStateTraits(OdGsUpdateState* state) {
  if (!state) return;
  // A state without a parent loads null even when it holds traits of its own.
  vectorizer.loadStateTraits(state->parent() ? state->traits() : nullptr);
  vectorizer.setStateFlags(false, false);
}

void accumulateChild(OdGsRegenContext& context, OdGsNode* child, OdInt32 viewIndex, bool fromContainer) {
  OdGsEntityNode* entity = asEntityNode(child);
  const OdUInt32 aware = entity ? entity->awarenessForView(viewIndex) : 0;
  OdGeExtents3d box;
  if (child->cachedExtents(box) && box.isNonEmpty()) {
    const bool blockReference = entity && entity->isBlockReferenceNode();
    // Inside a container, a child marked with kVpExtentsExcluded adds no box unless it is a block
    // reference. Its awareness and lineweight still count.
    if (!(fromContainer && !blockReference && (aware & kVpExtentsExcluded))) context.extents.includeExtents(box);
    context.awareness |= aware;
    const OdUInt32 lw = entity ? entity->lineweightIndex() : 0;
    if (lw > context.lineweightIndex) context.lineweightIndex = lw;
  } else {
    // Without a usable box the child's lineweight is not gathered either, only its awareness.
    context.awareness |= aware;
  }
}

bool regenerateLeavingOutOnFailure(OdGsBaseVectorizer& v, OdGsNode* child, OdGsRegenContext& context,
                                   bool fromContainer) {
  return v.guardDrawable(
      [&] {
        child->regenerate(context);
        // Inside the guarded step and after regenerate, so a child that throws is not accumulated.
        accumulateChild(context, child, context.viewIndex, fromContainer);
      },
      [] {},
      [&](const OdError& error) {
        OdGsEntityNode* entity = asEntityNode(child);
        OdDbIdStub* id = entity ? entity->objectId() : nullptr;
        v.leaveOutDrawable(id, error.code(), id);
      });
}

bool regenerateChild(OdGsNode* child, OdGsRegenContext& context, OdGsContainerNode* parent) {
  OdGsBaseVectorizer& v = context.vectorizer;
  if (parent) {
    v.assignSelectionMarker(0);
    // The child files itself in its container's index, unless workers of a parallel run
    // regenerate the children: the container files them when they are done.
    OdGsContainerNode* const heldParent = context.parentContainer;
    OdGsSpatialIndex* const heldIndex = context.spatialIndex;
    context.parentContainer = parent;
    context.spatialIndex = (context.sharedData && context.sharedData->mtContext) ? nullptr : parent->ownSpatialIndex();
    // A destructor puts both fields back, so they are restored even when an exception passes
    // through.
    struct Restore {
      OdGsRegenContext& c;
      OdGsContainerNode* parent;
      OdGsSpatialIndex* index;
      ~Restore() {
        c.parentContainer = parent;
        c.spatialIndex = index;
      }
    } restore{context, heldParent, heldIndex};
    // The answer is ignored on purpose: a child left out does not end the walk, only an abort
    // request does.
    regenerateLeavingOutOnFailure(v, child, context, true);
  } else {
    child->regenerate(context);
    accumulateChild(context, child, context.viewIndex, false);
  }
  if (OdGsUpdateState* state = context.currentState()) {
    OdGsSharedDefinitionLink* link = state->definitionLink();
    if (link && link->root && link->root->counter.load() != 0) state->thirdCounter() = 0;
  }
  if (static_cast<const OdGiCommonDraw&>(v).isAbortRequested()) {
    // What the vectorizer has noted so far joins the gatherings, so the next merge carries it into
    // the state although the walk stops.
    context.awareness |= v.awareness();
    return false;
  }
  if (parent)
    if (OdGsEntityNode* entity = asEntityNode(child)) entity->resetPassMask();
  return true;
}

void OdGsDisplayContext::displayNode(bool highlightWhole, OdGsNode* node) {
  // What a shown node replays of its references counts as its own drawing does.
  const OdGiExpansionBudget::Item item;
  OdGsEntityNode* entity = asEntityNode(node);
  // An entity already highlighted is played without touching its mark; clearing the mark
  // afterwards would take away a highlight this display did not set.
  if (!highlightWhole || !entity || (entity->flags() & OdGsEntityNode::kHighlighted)) {
    node->playCached(*this);
    return;
  }
  entity->markHighlighted(true, true);
  try {
    node->playCached(*this);
  } catch (...) {
    entity->markHighlighted(false, true);
    throw;
  }
  entity->markHighlighted(false, true);
}

void OdGsDisplayContext::displayChild(OdGsContainerNode* container, OdGsNode* child) {
  const bool whole =
      container && (container->flags() & OdGsContainerNode::kHighlightedWhole) && vectorizer.isHighlighting();
  // What lies outside the work set of the long transaction being edited is shown faded.
  const OdGsEntityNode* entity = asEntityNode(child);
  // A child that is not an entity cannot carry the work set flag, so it fades too.
  const bool fades = container && container->model() && container->model()->fadesOutsideWorkSet() &&
                     !(entity && (entity->flags() & OdGsEntityNode::kInWorkSet));
  if (!fades) {
    displayNode(whole, child);
    return;
  }
  // The earlier value is restored rather than false, so children nested in a faded container stay
  // faded after one of them is shown.
  const bool was = vectorizer.isFaded();
  vectorizer.setFaded(true);
  try {
    displayNode(whole, child);
  } catch (...) {
    vectorizer.setFaded(was);
    throw;
  }
  vectorizer.setFaded(was);
}

bool OdGsDisplayContext::displayNestedMetafile(OdGsEntityNode* node, OdGsNestedMetafile* nested) {
  // The nested metafile is tested only for presence; what is played comes from the node. The block
  // reference test is what makes the cast below valid.
  if (!node || !nested || !node->isBlockReferenceNode()) return false;
  static_cast<OdGsBlockReferenceNode*>(node)->playNestedContents(*this);
  return true;
}
