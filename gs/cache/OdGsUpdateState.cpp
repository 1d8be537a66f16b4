/*
 * Implements the reference-counted states that stand for the branches of a regeneration. A state
 * holds a reference on its parent, so the parent outlives it; when the last reference goes, the
 * state moves the thread's context back to the parent, runs its callbacks, hands its deferred
 * nodes to the shared data and deletes itself. Traits and definition links are either owned or
 * borrowed from the parent. Waiting and signalling between threads go through the state's wait
 * lock.
 */
#include "gs/cache/OdGsUpdateState.h"

#include "gs/cache/OdGsContainerNode.h"
#include "gs/cache/OdGsGeometryStateStack.h"
#include "gs/cache/OdGsMtContext.h"
#include "gs/cache/OdGsRegenContext.h"
#include "gs/model/OdGsSharedReferenceImpl.h"
#include "gs/vectorizer/OdGsBaseVectorizer.h"
#include "runtime/threads/ThreadsCounter.h"

OdGsSharedDefinitionLink::OdGsSharedDefinitionLink(OdGsSharedDefinitionLink* parentLink,
                                                   OdGsSharedRefDefinition* shared)
    : parent(parentLink), root(parentLink ? parentLink->root : this), definition(shared) {}

bool OdGsSharedDefinitionLink::claimForView(OdUInt32 viewIndex) {
  OdGsSharedDefinitionLink* top = root ? root : this;
  std::unique_lock<std::mutex> hold;
  if (!top->lock && runningThreadsCounter().count() > 1) top->lock = std::make_unique<std::mutex>();
  if (top->lock) hold = std::unique_lock<std::mutex>(*top->lock);
  // The whole chain is tested before anything is set, so a refusal leaves no partial claim. 0
  // counts as unclaimed: a chain holding 0 and 3 accepts view 3 and refuses view 4.
  for (OdGsSharedDefinitionLink* l = this; l; l = l->parent)
    if (l->definition && l->definition->claimingView() != 0 && l->definition->claimingView() != viewIndex) return false;
  for (OdGsSharedDefinitionLink* l = this; l; l = l->parent)
    if (l->definition) l->definition->setClaimingView(viewIndex);
  return true;
}

OdGsUpdateState::OdGsUpdateState(OdGsRegenSharedData* shared) : m_shared(shared) {}

OdGsUpdateState::OdGsUpdateState(OdGsRegenContext& context, OdGsSharedRefDefinition* shared)
    : m_shared(context.sharedData) {
  m_parent = context.currentState();
  if (m_parent) {
    // Keeps the parent alive, which the borrowed traits, the link and the entry pointer below rely
    // on.
    m_parent->addReference();
    m_depth = m_parent->m_depth + 1;
    m_flags |= m_parent->m_flags & kInherited;
  }
  if (context.passFlags & OdGsRegenContext::kContainerUpToDate) m_flags |= kMadeInMarkedPass;
  OdGsBaseVectorizer& v = context.vectorizer;
  if (const OdGiDrawableDesc* desc = v.currentDescriptor()) {
    m_entry.objectId = desc->objectId;
    m_entry.drawable = desc->drawable;
    m_entry.flags = desc->attributeFlags;
  }
  m_entry.selectionMarker = v.activeDrawPath() ? v.selectionMarker() : 0;
  // A parent with the same object id is skipped, so an object opened by two nested states appears
  // once on the path. Children of the root state start the path and have no parent entry.
  if (m_parent && m_parent->m_depth > 0)
    m_entry.parent = m_parent->m_entry.objectId == m_entry.objectId ? m_parent->m_entry.parent : &m_parent->m_entry;
  OdGsSharedDefinitionLink* parentLink = m_parent ? m_parent->m_link : nullptr;
  m_link = shared ? new OdGsSharedDefinitionLink(parentLink, shared) : parentLink;
}

OdGsUpdateState::~OdGsUpdateState() {
  if (m_waitingFor) m_waitingFor->releaseReference();
  // A link equal to the parent's is borrowed and must not be deleted. The comparison needs the
  // parent, so it comes before the parent is released.
  if (m_link && (!m_parent || m_link != m_parent->m_link)) delete m_link;
  if (m_flags & kOwnsTraits) delete m_traits;
  if (m_flags & kOwnsByBlockTraits) delete m_byBlock;
  // Released last; this may be the parent's final reference and finish it in turn.
  if (OdGsUpdateState* parent = m_parent) {
    m_parent = nullptr;
    parent->releaseReference();
  }
}

void OdGsUpdateState::releaseReference() {
  // Acquire and release order lets the thread that drops the last reference see what the others
  // wrote before dropping theirs.
  if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1) release();
}

void OdGsUpdateState::release() {
  try {
    finish();
  } catch (...) {
    // The state is deleted even when a callback throws, and the error still reaches the caller.
    delete this;
    throw;
  }
  delete this;
}

void OdGsUpdateState::finish() {
  if (m_parent && m_shared) {
    OdGsRegenContext* context = regenContextForThread(m_shared);
    // A context still inside the ending branch returns to the parent first, so the callbacks run
    // with it there.
    if (context && context->currentState() && context->currentState() != m_parent) context->moveToState(m_parent);
  }
  std::vector<std::pair<void*, Callback>> callbacks;
  {
    std::lock_guard<std::mutex> hold(m_callbackLock);
    // Swapped out so the callbacks run without the lock; one that calls addCallback would
    // otherwise block on it.
    callbacks.swap(m_callbacks);
  }
  // Last registered, first run.
  for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it) it->second(it->first, this);
  if (!m_deferred.empty() && m_shared) {
    m_shared->deferredNodes.insert(m_shared->deferredNodes.end(), m_deferred.begin(), m_deferred.end());
  }
  m_deferred.clear();
}

void OdGsUpdateState::setTraits(const OdGiEffectiveTraitsData* traits, const OdGiEffectiveTraitsData* byBlock,
                                bool parentsByBlock, const OdGePoint3d* point) {
  // Owned copies go before the flags are cleared, since the flags alone tell an owned pointer from
  // a borrowed one.
  if (m_flags & kOwnsTraits) delete m_traits;
  if (m_flags & kOwnsByBlockTraits) delete m_byBlock;
  m_flags &= ~OdUInt32(kOwnsTraits | kOwnsByBlockTraits);
  m_traits = nullptr;
  m_byBlock = nullptr;
  if (m_parent) {
    if (traits) {
      m_traits = new OdGiEffectiveTraitsData(*traits);
      m_flags |= kOwnsTraits;
    } else {
      m_traits = m_parent->m_traits;
    }
    // The parent's by-block traits take precedence over those passed in. A state without a parent
    // ignores both.
    if (parentsByBlock) {
      m_byBlock = m_parent->m_byBlock;
    } else if (byBlock) {
      m_byBlock = new OdGiEffectiveTraitsData(*byBlock);
      m_flags |= kOwnsByBlockTraits;
    }
  } else if (traits) {
    m_traits = new OdGiEffectiveTraitsData(*traits);
    m_flags |= kOwnsTraits;
  }
  if (point) {
    m_point = *point;
    m_flags |= kHasPoint;
  }
}

void OdGsUpdateState::setTraitsAndTransform(const OdGiEffectiveTraitsData* traits, const OdGePoint3d* point,
                                            const OdGeMatrix3d& xform) {
  m_transform = xform;
  // Unlike setTraits, this leaves the by-block traits alone.
  if (m_flags & kOwnsTraits) delete m_traits;
  m_flags &= ~OdUInt32(kOwnsTraits);
  m_traits = nullptr;
  if (traits) {
    m_traits = new OdGiEffectiveTraitsData(*traits);
    m_flags |= kOwnsTraits;
  } else if (m_parent) {
    m_traits = m_parent->m_traits;
  }
  if (point) {
    m_point = *point;
    m_flags |= kHasPoint;
  }
}

void OdGsUpdateState::addCallback(void* argument, Callback routine) {
  if (!routine) return;
  std::lock_guard<std::mutex> hold(m_callbackLock);
  m_callbacks.emplace_back(argument, routine);
}

void OdGsUpdateState::markWaiting(OdGsSharedRefDefinition* definition) {
  // The new reference is taken before the old one is dropped, so passing the definition already
  // waited for does not release it in between.
  if (definition) definition->addReference();
  std::lock_guard<std::mutex> hold(m_waitLock);
  if (m_waitingFor) m_waitingFor->releaseReference();
  m_waitingFor = definition;
  m_served = false;
  m_signal = false;
}

void OdGsUpdateState::addWaiter(OdGsUpdateState* waiter) {
  if (!waiter) return;
  std::lock_guard<std::mutex> hold(m_waitLock);
  m_waiters.emplace_back(waiter);
}

std::vector<OdGsUpdateStatePtr> OdGsUpdateState::takeWaiters() {
  std::vector<OdGsUpdateStatePtr> taken;
  std::lock_guard<std::mutex> hold(m_waitLock);
  // The caller gets the list and can work through it without the lock; its pointers keep the
  // waiters alive.
  taken.swap(m_waiters);
  return taken;
}

std::size_t OdGsUpdateState::waiterCount() const {
  std::lock_guard<std::mutex> hold(m_waitLock);
  return m_waiters.size();
}

void OdGsUpdateState::signalWaiters() {
  std::lock_guard<std::mutex> hold(m_waitLock);
  for (const OdGsUpdateStatePtr& waiter : m_waiters) waiter->signal();
}

void OdGsUpdateState::serve() {
  std::lock_guard<std::mutex> hold(m_waitLock);
  m_served = true;
  m_signal = true;
  m_signalled.notify_all();
}

bool OdGsUpdateState::isServed() const {
  std::lock_guard<std::mutex> hold(m_waitLock);
  return m_served;
}

void OdGsUpdateState::signal() {
  std::lock_guard<std::mutex> hold(m_waitLock);
  m_signal = true;
  m_signalled.notify_all();
}

void OdGsUpdateState::waitForSignal() {
  std::unique_lock<std::mutex> hold(m_waitLock);
  // The condition catches a signal sent before the wait began and ignores spurious wakeups. The
  // signal is used up by one wait, while m_served lets later waits return at once until endWaiting
  // or markWaiting clears it.
  m_signalled.wait(hold, [this] { return m_signal || m_served; });
  m_signal = false;
}

OdGsSharedRefDefinition* OdGsUpdateState::endWaiting() {
  std::lock_guard<std::mutex> hold(m_waitLock);
  m_served = false;
  m_signal = false;
  // The reference taken in markWaiting passes to the caller with the pointer; it is not released
  // here.
  return std::exchange(m_waitingFor, nullptr);
}

void OdGsUpdateState::setRedispatch(void* argument, Callback routine) { m_redispatch = {argument, routine}; }

bool OdGsUpdateState::redispatch() {
  if (!m_redispatch.second) return false;
  m_redispatch.second(m_redispatch.first, this);
  return true;
}

void OdGsUpdateState::takeRecordedStack(std::unique_ptr<OdGsGeometryStateStack> stack) { m_stack = std::move(stack); }

std::unique_ptr<OdGsGeometryStateStack> OdGsUpdateState::giveRecordedStack() { return std::move(m_stack); }

OdGsRootState::OdGsRootState(OdGsRegenSharedData* shared) : OdGsUpdateState(shared) {}

OdGsUpdateStatePtr makeRootState(OdGsRegenSharedData* shared) {
  auto* root = new OdGsRootState(shared);
  // A container root hands down how many views use it.
  if (shared && shared->rootNode && shared->rootNode->nodeKind() == OdGsNode::kContainerNode)
    root->m_rootValue = OdUInt32(static_cast<const OdGsContainerNode*>(shared->rootNode)->markedViewCount());
  return OdGsUpdateStatePtr::adopt(root);
}

OdGsRegenContext* regenContextForThread(OdGsRegenSharedData* shared) {
  if (!shared) return nullptr;
  // During a parallel run the context is the one of the calling thread. Otherwise it is the single
  // context, null when none is registered.
  if (shared->mtContext) return shared->mtContext->contextForThread();
  return shared->singleContext;
}
