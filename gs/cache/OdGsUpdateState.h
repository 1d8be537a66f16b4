#pragma once
// What one branch of a regeneration walk passes down and finishes afterwards: its parent and
// depth, its entry in the drawable path, the traits and transform in force, the transforms and
// clips recorded for it, the chain of shared block definitions entered, and the work to run when
// the branch is done. States are reference counted; the last reference finishes the state.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "runtime/base/OdTypes.h"

class OdGsGeometryStateStack;
class OdGsNode;
class OdGsSharedRefDefinition;
struct OdGsRegenContext;
struct OdGsRegenSharedData;

// What a branch gathered from the nodes below it.
struct OdGsStateAccumulator {
  OdGeExtents3d extents;
  OdUInt32 lineweightIndex = 0;
  OdUInt32 awareness = 0;
};

// One link of the chain of shared block definitions a branch has entered.
struct OdGsSharedDefinitionLink {
  OdGsSharedDefinitionLink(OdGsSharedDefinitionLink* parentLink, OdGsSharedRefDefinition* shared);

  OdGsSharedDefinitionLink* parent = nullptr;
  OdGsSharedDefinitionLink* root = nullptr;  // the first link of the chain; itself without a parent
  OdGsSharedRefDefinition* definition = nullptr;
  std::atomic<OdUInt32> counter{0};
  // Only the root has one, and only once claims come from more than one thread.
  std::unique_ptr<std::mutex> lock;

  // Claims every definition of the chain for the view; false, claiming nothing, when one of them
  // is claimed by another view.
  bool claimForView(OdUInt32 viewIndex);
};

// A branch's entry in the drawable path.
struct OdGsStatePathEntry {
  const OdGsStatePathEntry* parent = nullptr;
  OdDbIdStub* objectId = nullptr;
  const OdGiDrawable* drawable = nullptr;
  OdUInt32 flags = 0;
  OdInt32 selectionMarker = 0;
};

class OdGsUpdateStatePtr;

class OdGsUpdateState {
 public:
  // Flags.
  enum : OdUInt32 {
    kInherited = 0x1,
    kOwnsTraits = 0x2,
    kOwnsByBlockTraits = 0x4,
    kHasPoint = 0x8,
    kMadeInMarkedPass = 0x10
  };
  using Callback = void (*)(void* argument, OdGsUpdateState* state);

  // The root form, for one regeneration's shared data.
  explicit OdGsUpdateState(OdGsRegenSharedData* shared);
  // The child form: under the context's current state, entering a shared definition or not.
  OdGsUpdateState(OdGsRegenContext& context, OdGsSharedRefDefinition* shared);
  OdGsUpdateState(const OdGsUpdateState&) = delete;
  OdGsUpdateState& operator=(const OdGsUpdateState&) = delete;

  void addReference() { m_references.fetch_add(1, std::memory_order_relaxed); }
  // The last reference releases the state.
  void releaseReference();
  // Finishes the state, then deletes it.
  virtual void release();
  // Makes the parent current again for the calling thread's context, runs the callbacks last
  // first, and hands deferred nodes on.
  void finish();

  void setTraits(const OdGiEffectiveTraitsData* traits, const OdGiEffectiveTraitsData* byBlock, bool parentsByBlock,
                 const OdGePoint3d* point);
  void setTraitsAndTransform(const OdGiEffectiveTraitsData* traits, const OdGePoint3d* point,
                             const OdGeMatrix3d& xform);
  void addCallback(void* argument, Callback routine);
  // Whether the branch's work came to its end: a branch left incomplete leaves its parent
  // incomplete, so that what the parent drew is not taken as valid.
  bool isComplete() const { return m_complete.load(); }
  void setComplete(bool complete) { m_complete.store(complete); }
  // A branch whose work is not deferred (flag 0x1) passes that on to its children.
  void markNotDeferred() { m_flags |= kInherited; }

  OdUInt32 flags() const { return m_flags; }
  OdInt32 depth() const { return m_depth; }
  OdGsUpdateState* parent() const { return m_parent; }
  OdGsRegenSharedData* sharedData() const { return m_shared; }
  OdUInt32 referenceCount() const { return m_references.load(); }
  const OdGiEffectiveTraitsData* traits() const { return m_traits; }
  const OdGiEffectiveTraitsData* byBlockTraits() const { return m_byBlock; }
  const OdGePoint3d* point() const { return (m_flags & kHasPoint) ? &m_point : nullptr; }
  const OdGeMatrix3d& transform() const { return m_transform; }
  const OdGsStatePathEntry& pathEntry() const { return m_entry; }
  OdGsSharedDefinitionLink* definitionLink() const { return m_link; }
  OdGsStateAccumulator& accumulator() { return m_accumulator; }
  std::mutex& lock() { return m_lock; }
  OdUInt32 rootValue() const { return m_rootValue; }
  OdUInt32& thirdCounter() { return m_third; }

  // Waiting for a shared drawing another thread draws. The waiting branch is listed in the state
  // that draws it (the drawer's); when the drawer's claim ends, each listed branch is served:
  // its thread wakes and runs the branch again through its re-dispatch routine. A waiting thread
  // is signalled too when the drawer hands work out of the drawing.
  void markWaiting(OdGsSharedRefDefinition* definition);
  OdGsSharedRefDefinition* waitingFor() const { return m_waitingFor; }
  void addWaiter(OdGsUpdateState* waiter);
  std::vector<OdGsUpdateStatePtr> takeWaiters();
  std::size_t waiterCount() const;
  // Under the lock of the drawing the waiters wait for.
  void signalWaiters();
  void serve();
  bool isServed() const;
  void signal();
  // Sleeps until signalled or served; clears the signal.
  void waitForSignal();
  // Served: no longer waiting; answers the drawing waited for (the caller's reference).
  OdGsSharedRefDefinition* endWaiting();
  void setRedispatch(void* argument, Callback routine);
  bool canRedispatch() const { return m_redispatch.second != nullptr; }
  // Runs the branch again; false without a re-dispatch routine.
  bool redispatch();

  // The transforms and clips recorded for the branch; the state takes and gives them back.
  OdGsGeometryStateStack* recordedStack() const { return m_stack.get(); }
  void takeRecordedStack(std::unique_ptr<OdGsGeometryStateStack> stack);
  std::unique_ptr<OdGsGeometryStateStack> giveRecordedStack();

 protected:
  virtual ~OdGsUpdateState();
  OdUInt32 m_rootValue = 0;

 private:
  std::atomic<OdUInt32> m_references{1};
  OdUInt32 m_flags = 0;
  OdInt32 m_depth = 0;
  OdGsRegenSharedData* m_shared = nullptr;
  OdGsUpdateState* m_parent = nullptr;  // referenced
  OdGsStateAccumulator m_accumulator;
  std::mutex m_lock;
  OdGsSharedDefinitionLink* m_link = nullptr;  // owned when it is not the parent's
  OdUInt32 m_third = 1;
  std::atomic<bool> m_complete{true};
  OdGsStatePathEntry m_entry;
  const OdGiEffectiveTraitsData* m_traits = nullptr;
  const OdGiEffectiveTraitsData* m_byBlock = nullptr;
  std::unique_ptr<OdGsGeometryStateStack> m_stack;
  OdGePoint3d m_point;
  OdGeMatrix3d m_transform;
  std::vector<std::pair<void*, Callback>> m_callbacks;
  std::vector<OdGsNode*> m_deferred;
  std::mutex m_callbackLock;
  // Waiting: the drawing waited for (referenced), whether served, the signal and its lock.
  OdGsSharedRefDefinition* m_waitingFor = nullptr;
  std::vector<OdGsUpdateStatePtr> m_waiters;
  mutable std::mutex m_waitLock;
  std::condition_variable m_signalled;
  bool m_served = false;
  bool m_signal = false;
  std::pair<void*, Callback> m_redispatch{nullptr, nullptr};
};

class OdGsUpdateStatePtr;

// The state at the top of one regeneration.
class OdGsRootState : public OdGsUpdateState {
 public:
  explicit OdGsRootState(OdGsRegenSharedData* shared);
  OdGeMatrix3d rootTransform;
  friend OdGsUpdateStatePtr makeRootState(OdGsRegenSharedData* shared);

 protected:
  ~OdGsRootState() override = default;
};

// A counted reference to a state.
class OdGsUpdateStatePtr {
 public:
  OdGsUpdateStatePtr() = default;
  // Takes the reference the state was made with.
  static OdGsUpdateStatePtr adopt(OdGsUpdateState* state) {
    OdGsUpdateStatePtr p;
    p.m_state = state;
    return p;
  }
  OdGsUpdateStatePtr(OdGsUpdateState* state) : m_state(state) {  // NOLINT: adds a reference
    if (m_state) m_state->addReference();
  }
  OdGsUpdateStatePtr(const OdGsUpdateStatePtr& other) : OdGsUpdateStatePtr(other.m_state) {}
  OdGsUpdateStatePtr(OdGsUpdateStatePtr&& other) noexcept : m_state(std::exchange(other.m_state, nullptr)) {}
  OdGsUpdateStatePtr& operator=(OdGsUpdateStatePtr other) noexcept {
    std::swap(m_state, other.m_state);
    return *this;
  }
  ~OdGsUpdateStatePtr() { reset(); }
  void reset() {
    if (OdGsUpdateState* s = std::exchange(m_state, nullptr)) s->releaseReference();
  }
  OdGsUpdateState* get() const { return m_state; }
  OdGsUpdateState* operator->() const { return m_state; }
  explicit operator bool() const { return m_state != nullptr; }

 private:
  OdGsUpdateState* m_state = nullptr;
};

OdGsUpdateStatePtr makeRootState(OdGsRegenSharedData* shared);
// The regeneration context of the calling thread.
OdGsRegenContext* regenContextForThread(OdGsRegenSharedData* shared);
