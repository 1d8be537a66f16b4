// The work queues of parallel regeneration: node items over a chain of children, split and taken
// from; the dynamic item that workers take from while the producer still appends; the
// first-thread item; states items; queue operations; and the thread count without a pool.
// Worker threads are made by the tests: this system has no thread pool service.

#include <atomic>
#include <set>
#include <thread>

#include "gs/cache/OdGsEntityNode.h"
#include "gs/cache/OdGsMtServices.h"
#include "gs/model/OdGsBaseModel.h"
#include "tests/gs/GsTestSupport.h"
#include "tests/gs/MtTestPool.h"

namespace gs_mt_queue_test {

namespace {

// An entity node whose flag word says whether worker 0 alone may regenerate it.
class FlaggedNode : public OdGsEntityNode {
 public:
  // Has neither model nor drawable, which is enough for queues that just pass nodes along. The
  // flag is inherited, so it is set in the body and not in the initialiser list.
  explicit FlaggedNode(bool firstThreadOnly) : OdGsEntityNode(nullptr, nullptr) { m_firstThreadOnly = firstThreadOnly; }
};

// Owns the nodes and lists them in order as the chain that queue items point to. The items keep
// the address of that list, so a chain must outlive the items made over it.
class Chain {
 public:
  // Nodes at the given positions carry the first-thread-only flag.
  explicit Chain(std::size_t size, std::set<std::size_t> firstThread = {}) {
    for (std::size_t i = 0; i < size; ++i) {
      owned.push_back(std::make_unique<FlaggedNode>(firstThread.count(i) != 0));
      nodes.push_back(owned.back().get());
    }
  }
  // Gives the size of the chain for a node that is not in it.
  std::size_t indexOf(const OdGsEntityNode* n) const {
    return std::size_t(std::find(nodes.begin(), nodes.end(), n) - nodes.begin());
  }
  std::vector<std::unique_ptr<FlaggedNode>> owned;
  OdGsMtChain nodes;
};

OdGsMtStatePtr newState() { return OdGsMtStatePtr::adopt(new OdGsMtState); }

// Takes nodes until the item reports that it is exhausted. That report can come together with the
// last node, so the node is noted before the loop ends. The guard stops an item that never reports
// it after 1000 rounds.
std::vector<std::size_t> drain(OdGsMtQueueItem& item, const Chain& chain) {
  std::vector<std::size_t> taken;
  for (int guard = 0; guard < 1000; ++guard) {
    OdGsEntityNode* node = nullptr;
    OdGsMtStatePtr state;
    const bool exhausted = item.takeNext(node, state);
    if (node) taken.push_back(chain.indexOf(node));
    if (exhausted) break;
  }
  return taken;
}

class MtQueueTest : public gstest::GsTest {};

TEST_F(MtQueueTest, NodeItemsSplitFromTheirTailAndSkipFirstThreadNodes) {
  Chain chain(7, {2});
  OdGsMtStatePtr state = newState();
  // A count of -1 means the rest of the chain, here 7 units.
  OdGsMtQueueItemPtr item = OdGsMtQueueItemPtr::adopt(new OdGsMtQueueNodes(&chain.nodes, 0, -1, state, false));
  EXPECT_EQ(item->unitCount(), 7u);
  OdUInt32 wanted = 3;
  OdGsMtQueueItemPtr tail;
  ASSERT_TRUE(item->splitOff(&wanted, tail));
  // The count is lowered by what was split off: 3 wanted, 3 moved, 0 still to find. The item keeps
  // positions 0 to 3 and the tail gets 4 to 6.
  EXPECT_EQ(wanted, 0u);
  EXPECT_EQ(item->unitCount(), 4u);
  EXPECT_EQ(tail->unitCount(), 3u);
  EXPECT_EQ(drain(*tail, chain), (std::vector<std::size_t>{4, 5, 6}));
  // Position 2 is left to worker 0; it still counts as a chain position.
  EXPECT_EQ(drain(*item, chain), (std::vector<std::size_t>{0, 1, 3}));
  EXPECT_TRUE(item->isDone());

  OdGsMtQueueItemPtr whole = OdGsMtQueueItemPtr::adopt(new OdGsMtQueueNodes(&chain.nodes, 0, 7, state, false));
  wanted = 9;
  OdGsMtQueueItemPtr moved;
  ASSERT_TRUE(whole->splitOff(&wanted, moved));
  // Wanting at least the whole item moves the item itself instead of making a new one. Of the 9
  // wanted, 7 are met and 2 remain.
  EXPECT_EQ(moved.get(), whole.get());
  EXPECT_EQ(wanted, 2u);
  whole->markShared();
  wanted = 1;
  // A shared item refuses to be split, even for a single unit.
  EXPECT_FALSE(whole->splitOff(&wanted, moved));

  // A count past the chain is bounded by it.
  OdGsMtQueueNodes past(&chain.nodes, 5, 1000, state, false);
  // The chain has 7 nodes and the item starts at 5, so 2 remain.
  EXPECT_EQ(past.unitCount(), 2u);
}

TEST_F(MtQueueTest, AChainOfFirstThreadNodesHandsNothingToOtherWorkers) {
  Chain chain(4, {0, 1, 2, 3});
  OdGsMtStatePtr state = newState();
  OdGsMtQueueNodes item(&chain.nodes, 0, -1, state, false);
  OdGsEntityNode* node = nullptr;
  OdGsMtStatePtr got;
  // Skipping over flagged nodes reaches the end within one call: it reports exhaustion and hands
  // out no node.
  EXPECT_TRUE(item.takeNext(node, got));
  EXPECT_EQ(node, nullptr);
  // The counterpart for worker 0: it gives out exactly the flagged nodes that the ordinary item
  // passes over.
  OdGsStNodes first(&chain.nodes, state);
  EXPECT_TRUE(first.firstThreadOnly());
  EXPECT_EQ(drain(first, chain), (std::vector<std::size_t>{0, 1, 2, 3}));
  OdUInt32 wanted = 2;
  OdGsMtQueueItemPtr holder;
  EXPECT_FALSE(first.splitOff(&wanted, holder));
}

TEST_F(MtQueueTest, TheTailOfTheDynamicItemIsCutOnlyWhenEnoughIsLeft) {
  struct Case {
    OdUInt32 units, parts, kept;
    std::vector<OdUInt32> sizes;  // empty: not cut
  };
  // The kept units come off first, and the rest is shared with any remainder going to the first
  // parts. For 50 units, 50 - 6 = 44 gives four parts of 11; for 47, 41 gives 11, 10, 10 and 10.
  // With 46 the 40 left are too few for four parts, so nothing is cut.
  const Case cases[] = {
      {50, 4, 6, {11, 11, 11, 11}},
      {46, 4, 6, {}},
      {47, 4, 6, {11, 10, 10, 10}},
      {30, 1, 0, {30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    Chain chain(c.units);
    OdGsMtQueueNodesDyn item(&chain.nodes, 0, c.units, newState(), true);
    std::vector<OdGsMtQueueItemPtr> parts;
    EXPECT_EQ(item.splitTail(c.parts, c.kept, parts), !c.sizes.empty());
    ASSERT_EQ(parts.size(), c.sizes.size());
    for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i]->unitCount(), c.sizes[i]);
    // An item that was not cut keeps all its units.
    EXPECT_EQ(item.unitCount(), c.sizes.empty() ? c.units : c.kept);
  }
}

TEST_F(MtQueueTest, WorkersTakeEveryNodeOnceWhileTheProducerAppends) {
  const std::size_t total = 2000;
  Chain chain(total);
  // Starts with no units over a chain that is already complete. The producer announces ranges of
  // it bit by bit, so the threads read the node list but do not change it.
  OdGsMtQueueItemPtr item = OdGsMtQueueItemPtr::adopt(new OdGsMtQueueNodesDyn(&chain.nodes, 0, 0, newState(), true));
  auto* dyn = static_cast<OdGsMtQueueNodesDyn*>(item.get());
  OdGsMtQueuePtr shared = OdGsMtQueuePtr::adopt(new OdGsMtQueue);
  shared->push(item, false);

  // Counted per node, since a node taken twice and another missed would still add up to the right
  // total. The size is fixed at construction because atomics cannot be moved.
  std::vector<std::atomic<int>> seen(total);
  std::atomic<int> taken{0};
  auto worker = [&] {
    OdGsMtQueuePtr own = OdGsMtQueuePtr::adopt(new OdGsMtQueue);
    own->moveFrom(*shared, true);
    for (;;) {
      OdGsMtStatePtr state;
      OdGsEntityNode* node = nullptr;
      bool runState = false;
      // False ends the worker for good. If the queue gave it to the workers while the producer was
      // still appending, the later nodes would stay untaken.
      if (!own->takeNextUnit(state, node, runState)) break;
      // A unit may come without a node; the worker then simply asks again.
      if (node) {
        seen[chain.indexOf(node)].fetch_add(1);
        taken.fetch_add(1);
      }
    }
  };
  std::vector<std::thread> workers;
  for (int i = 0; i < 3; ++i) workers.emplace_back(worker);
  // The producer collects the children in batches of 7.
  for (std::size_t at = 0; at < total; at += 7) {
    // 2000 is 285 batches of 7 and a last one of 5, so the final batch has to be cut short.
    const OdUInt32 count = OdUInt32(std::min<std::size_t>(7, total - at));
    dyn->append(at, count, count, false);
    std::this_thread::yield();
  }
  // An empty append whose last argument marks the end. It has to come before the joins, as the
  // workers finish only once nothing more can arrive.
  dyn->append(total, 0, 0, true);
  for (std::thread& t : workers) t.join();
  EXPECT_EQ(taken.load(), int(total));
  for (std::size_t i = 0; i < total; ++i) ASSERT_EQ(seen[i].load(), 1) << "node " << i;
  EXPECT_TRUE(item->isDone());
}

TEST_F(MtQueueTest, StatesItemsHandOutTheirStatesLastFirst) {
  std::vector<OdGsMtStatePtr> states = {newState(), newState(), newState()};
  OdGsMtQueueItemPtr item = OdGsMtQueueItemPtr::adopt(new OdGsMtQueueStates(states, false));
  OdUInt32 wanted = 1;
  OdGsMtQueueItemPtr split;
  ASSERT_TRUE(item->splitOff(&wanted, split));
  EXPECT_EQ(item->unitCount(), 2u);
  OdGsMtQueuePtr queue = OdGsMtQueuePtr::adopt(new OdGsMtQueue);
  queue->push(item, false);
  std::vector<OdGsMtState*> order;
  OdGsMtStatePtr state;
  OdGsEntityNode* node = nullptr;
  bool run = false;
  while (queue->takeNextUnit(state, node, run)) {
    EXPECT_TRUE(run);
    order.push_back(state.get());
  }
  // The split took the last state, so the first two remain and come out from the back: 1, then 0.
  EXPECT_EQ(order, (std::vector<OdGsMtState*>{states[1].get(), states[0].get()}));
  EXPECT_TRUE(queue->isEmpty());
}

TEST_F(MtQueueTest, QueuesKeepFirstThreadItemsInFrontAndDropTheItemsOfAState) {
  Chain chain(6, {1});
  OdGsMtStatePtr a = newState(), b = newState();
  OdGsMtQueuePtr queue = OdGsMtQueuePtr::adopt(new OdGsMtQueue);
  OdGsMtQueueItemPtr plain = OdGsMtQueueItemPtr::adopt(new OdGsMtQueueNodes(&chain.nodes, 0, 3, a, false));
  OdGsMtQueueItemPtr first = OdGsMtQueueItemPtr::adopt(new OdGsStNodes(&chain.nodes, b));
  // Made over the same chain as the plain item, but position 1 is the one node it can give.
  queue->push(first, true);
  queue->insertAfterFirstThreadItems(plain);
  OdGsMtQueueItemPtr peeked;
  ASSERT_TRUE(queue->peekFirst(peeked));
  EXPECT_EQ(peeked.get(), first.get());
  // Only the item in front is considered. Here that is b's, so nothing of a's is dropped although
  // a has an item further back.
  EXPECT_EQ(queue->dropFirstOwnedBy(a.get()), 0u);  // the first item is b's
  // Takes the item's single node, which uses the item up and leaves one item in the queue.
  EXPECT_EQ(queue->takeFirstOwnedBy(b.get()), chain.nodes[1]);
  EXPECT_EQ(queue->itemCount(), 1u);
  // Counts units, not items: positions 0 to 2 are dropped, including the flagged position 1.
  EXPECT_EQ(queue->dropFirstOwnedBy(a.get()), 3u);
  EXPECT_TRUE(queue->isEmpty());
  std::vector<OdGsMtQueueItemPtr> unstarted;
  queue->collectUnstarted(unstarted);
  EXPECT_TRUE(unstarted.empty());
}

TEST_F(MtQueueTest, WithoutAPoolServiceNothingRunsInParallel) {
  // The service is global, so this also checks that no earlier test left one set.
  ASSERT_EQ(odGsThreadPoolService(), nullptr);
  EXPECT_TRUE(makeMtServices().isNull());
  // Zero is raised to 1 just as larger counts are lowered to it.
  for (OdUInt32 asked : {0u, 1u, 4u, 64u}) {
    OdUInt32 n = asked;
    clampThreadCount(0, n);
    EXPECT_EQ(n, 1u);
  }
}

// The two limits differ so that a result shows which of them was applied.
class TestPool : public gstest::StdPool {
 public:
  OdUInt32 regularThreadCount() const override { return 3; }
  OdUInt32 flaggedThreadCount() const override { return 2; }
};

TEST_F(MtQueueTest, APoolServiceLimitsTheThreads) {
  odGsSetThreadPoolService(OdRxObjectImpl<TestPool>::createObject().get());
  struct Case {
    OdUInt32 flags, asked, expected;
  };
  // The flag 0x4 selects the smaller limit: 4 asked gives 3 without it and 2 with it. A count
  // below the limit is left as asked.
  for (const Case& c : {Case{0, 4, 3}, Case{0, 2, 2}, Case{0x4, 4, 2}, Case{0x4, 1, 1}}) {
    OdUInt32 n = c.asked;
    clampThreadCount(c.flags, n);
    EXPECT_EQ(n, c.expected);
  }
  OdSmartPtr<OdGsMtServices> services = makeMtServices();
  ASSERT_FALSE(services.isNull());
  EXPECT_EQ(services->threadLimit(), 3u);
  // Cleared again, because other tests rely on there being no service.
  odGsSetThreadPoolService(nullptr);
}

TEST_F(MtQueueTest, RemovingByIndexAbandonsAndClearingEmpties) {
  Chain chain(4);
  OdGsMtStatePtr state = newState();
  OdGsMtQueuePtr queue = OdGsMtQueuePtr::adopt(new OdGsMtQueue);
  EXPECT_FALSE(queue->changed());
  OdGsMtQueueItemPtr a = OdGsMtQueueItemPtr::adopt(new OdGsMtQueueNodes(&chain.nodes, 0, 2, state, false));
  OdGsMtQueueItemPtr b = OdGsMtQueueItemPtr::adopt(new OdGsMtQueueNodes(&chain.nodes, 2, 2, state, false));
  queue->push(a, false);
  queue->push(b, false);
  EXPECT_TRUE(queue->changed());
  queue->removeAt(5);  // past the end: nothing
  EXPECT_EQ(queue->itemCount(), 2u);
  // The second item moves up to index 0. The local pointer keeps the removed item alive, so it can
  // still be asked for its units below.
  queue->removeAt(0);
  EXPECT_EQ(queue->itemCount(), 1u);
  EXPECT_FALSE(queue->holds(a.get()));
  EXPECT_EQ(a->unitCount(), 0u);  // abandoned
  // Abandoning one item leaves the other alone, even though both share a chain and a state.
  EXPECT_EQ(b->unitCount(), 2u);
  queue->clear();
  EXPECT_TRUE(queue->isEmpty());
}

}  // namespace

}  // namespace gs_mt_queue_test
