// The handle tree: one stub per handle, ascending iteration, node splits, the next handle, and
// stubs going back to their factory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "database/object/OdDbIdStub.h"
#include "database/object/OdStubBTree.h"
#include "runtime/errors/OdError.h"

namespace database_stub_tree_test {

namespace {

// Counts what it makes and frees; shares its counters so they survive the tree.
struct StubCounts {
  int created = 0;
  int freed = 0;
};

class CountingFactory : public OdDbStubExtFactory {
 public:
  explicit CountingFactory(StubCounts& counts) : m_counts(counts) {}
  OdDbIdStub* createStub(OdDbDatabase* database, OdObjectHandle handle) override {
    ++m_counts.created;
    return OdDbStubExtFactory::createStub(database, handle);
  }
  void freeStub(OdDbIdStub* stub) override {
    if (stub) ++m_counts.freed;
    OdDbStubExtFactory::freeStub(stub);
  }

 private:
  StubCounts& m_counts;
};

std::vector<OdUInt64> walk(const OdStubBTree& tree) {
  std::vector<OdUInt64> handles;
  OdStubBTree::Iterator it;
  for (it.start(tree); !it.done(); it.next()) handles.push_back(it.current()->handle());
  EXPECT_EQ(it.current(), nullptr);
  return handles;
}

// Checks the shape rules of the tree; returns the depth of its leaves (all must be equal). Nodes on
// the right edge, where ascending handles are appended, may hold a single key.
int checkNode(const OdStubBTree::Node* node, bool isRoot, OdUInt64 low, OdUInt64 high, bool hasLow, bool hasHigh) {
  EXPECT_LE(node->count, OdStubBTree::kMaxKeys);
  EXPECT_GE(node->count, isRoot || !hasHigh ? 1 : OdStubBTree::kMaxKeys / 2);
  for (int i = 0; i < node->count; ++i) {
    const OdUInt64 h = node->keys[i]->handle();
    EXPECT_EQ(node->handles[i], h) << "a node's handle beside its stub";
    if (i > 0) {
      EXPECT_LT(OdUInt64(node->keys[i - 1]->handle()), h);
    }
    if (hasLow) {
      EXPECT_GT(h, low);
    }
    if (hasHigh) {
      EXPECT_LT(h, high);
    }
  }
  const bool leaf = node->children[0] == nullptr;
  int depth = -1;
  for (int i = 0; i <= node->count; ++i) {
    EXPECT_EQ(node->children[i] == nullptr, leaf) << "mixed leaf and inner children";
    if (!node->children[i]) continue;
    const bool childHasLow = i > 0 || hasLow;
    const bool childHasHigh = i < node->count || hasHigh;
    const OdUInt64 childLow = i > 0 ? OdUInt64(node->keys[i - 1]->handle()) : low;
    const OdUInt64 childHigh = i < node->count ? OdUInt64(node->keys[i]->handle()) : high;
    const int d = checkNode(node->children[i], false, childLow, childHigh, childHasLow, childHasHigh);
    if (depth < 0) depth = d;
    EXPECT_EQ(d, depth) << "leaves at different depths";
  }
  return leaf ? 0 : depth + 1;
}

TEST(StubTreeTest, EmptyTree) {
  OdStubBTree tree;
  EXPECT_EQ(tree.root(), nullptr);
  EXPECT_EQ(OdUInt64(tree.nextHandle()), 1u);
  EXPECT_EQ(tree.stubCount(), 0);
  EXPECT_EQ(tree.find(1), nullptr);
  OdStubBTree::Iterator it;
  it.start(tree);
  EXPECT_TRUE(it.done());
  EXPECT_EQ(it.current(), nullptr);
  it.next();
  EXPECT_TRUE(it.done());
}

TEST(StubTreeTest, NullFactoryFallsBackToTheDefault) {
  OdStubBTree tree(nullptr);
  EXPECT_EQ(OdUInt64(tree.addStub(nullptr, 5)->handle()), 5u);
}

TEST(StubTreeTest, NewStubIsBlank) {
  OdStubBTree tree;
  auto* database = reinterpret_cast<OdDbDatabase*>(std::uintptr_t(0x1000));  // only stored
  OdDbIdStub* stub = tree.addStub(database, 0x2A);
  EXPECT_EQ(stub->flags(), 0u);
  EXPECT_EQ(OdUInt64(stub->handle()), 0x2Au);
  EXPECT_EQ(stub->object(), nullptr);
  EXPECT_TRUE(stub->ownerId().isNull());
  EXPECT_EQ(stub->database(), database);
  EXPECT_EQ(stub->extensionEntry(OdDbIdStub::kExtTarget), nullptr);
  EXPECT_EQ(tree.find(0x2A), stub);
}

// A handle inside a full root splits it in halves; one above every other (a file's map lists them
// in ascending order) leaves the full node as it is but for its last key, which goes up.
TEST(StubTreeTest, TwentyThirdHandleSplitsTheRoot) {
  struct Case {
    const char* what;
    OdUInt64 first, last, added;  // handles first..last, then added
    OdInt32 left, right;  // keys of the two leaves after the split
    OdUInt64 up, leftLast, rightFirst;
  };
  const Case cases[] = {
      {"inside: halves", 1, 23, 12, 11, 11, 12, 11, 13},
      {"above every other: the full node stays", 1, 22, 23, 21, 1, 22, 21, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdStubBTree tree;
    for (OdUInt64 h = c.first; h <= c.last; ++h)
      if (h != c.added) tree.addStub(nullptr, h);
    ASSERT_NE(tree.root(), nullptr);
    EXPECT_EQ(tree.root()->count, 22);
    EXPECT_EQ(tree.root()->children[0], nullptr);

    tree.addStub(nullptr, c.added);
    const OdStubBTree::Node* root = tree.root();
    ASSERT_EQ(root->count, 1);
    EXPECT_EQ(OdUInt64(root->keys[0]->handle()), c.up);
    ASSERT_NE(root->children[0], nullptr);
    ASSERT_NE(root->children[1], nullptr);
    EXPECT_EQ(root->children[0]->count, c.left);
    EXPECT_EQ(root->children[1]->count, c.right);
    EXPECT_EQ(OdUInt64(root->children[0]->keys[c.left - 1]->handle()), c.leftLast);
    EXPECT_EQ(OdUInt64(root->children[1]->keys[0]->handle()), c.rightFirst);
    checkNode(root, true, 0, 0, false, false);

    std::vector<OdUInt64> expected;
    for (OdUInt64 h = 1; h <= 23; ++h) expected.push_back(h);
    EXPECT_EQ(walk(tree), expected);
    for (OdUInt64 h = 1; h <= 23; ++h) {
      EXPECT_EQ(OdUInt64(tree.find(h)->handle()), h);
    }
    EXPECT_EQ(tree.stubCount(), 23);
    EXPECT_EQ(OdUInt64(tree.nextHandle()), 24u);
  }
}

// Insertion orders that split in every position: ascending, descending, shuffled, a middle-out
// order that keeps filling the inner nodes, and close handles shuffled among far ones (the close
// ones are looked up directly, the far ones in the table, and handles move from the table to the
// direct lookup as the tree grows), and runs that go between keys already in the tree.
class StubTreeOrderTest : public ::testing::TestWithParam<int> {};

TEST_P(StubTreeOrderTest, FindsEveryHandleAndWalksInOrder) {
  const int n = 3000;
  std::vector<OdUInt64> handles;
  for (int i = 0; i < n; ++i) handles.push_back(OdUInt64(i) * 7 + 3);
  switch (GetParam()) {
    case 0: break;
    case 1: std::reverse(handles.begin(), handles.end()); break;
    case 2: std::shuffle(handles.begin(), handles.end(), std::mt19937(12345)); break;
    case 3: {
      std::vector<OdUInt64> mid;
      for (int lo = n / 2 - 1, hi = n / 2; lo >= 0 || hi < n; --lo, ++hi) {
        if (hi < n) mid.push_back(handles[hi]);
        if (lo >= 0) mid.push_back(handles[lo]);
      }
      handles = mid;
      break;
    }
    case 4:
      for (int i = 0; i < n; i += 3) handles[i] |= OdUInt64(1) << 40;
      std::shuffle(handles.begin(), handles.end(), std::mt19937(777));
      break;
    case 5: {
      // As a file's records come: ascending runs of handles in shuffled order, each run after a
      // few handles taken above all of them, so that most keys go between keys already there.
      std::vector<std::vector<OdUInt64>> runs;
      const int seeded = n / 10;
      for (int i = 0; i < n - seeded; i += 37)
        runs.emplace_back(handles.begin() + i, handles.begin() + std::min(i + 37, n - seeded));
      std::shuffle(runs.begin(), runs.end(), std::mt19937(4242));
      std::vector<OdUInt64> mixed;
      int next = n - seeded;
      for (const std::vector<OdUInt64>& run : runs) {
        for (int k = 0; k < 3 && next < n; ++k) mixed.push_back(handles[next++]);
        mixed.insert(mixed.end(), run.begin(), run.end());
      }
      while (next < n) mixed.push_back(handles[next++]);
      handles = mixed;
      break;
    }
  }
  StubCounts counts;
  {
    OdStubBTree tree(new CountingFactory(counts));
    for (OdUInt64 h : handles) tree.addStub(nullptr, h);
    EXPECT_EQ(tree.stubCount(), n);
    checkNode(tree.root(), true, 0, 0, false, false);

    std::vector<OdUInt64> sorted = handles;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(walk(tree), sorted);
    // The walk over the lookup tables meets every stub once, wherever it is kept.
    std::vector<OdUInt64> visited;
    tree.forEachStub(
        [](OdDbIdStub* stub, void* into) { static_cast<std::vector<OdUInt64>*>(into)->push_back(stub->handle()); },
        &visited);
    std::sort(visited.begin(), visited.end());
    EXPECT_EQ(visited, sorted);
    for (OdUInt64 h : handles) {
      OdDbIdStub* stub = tree.find(h);
      ASSERT_NE(stub, nullptr) << h;
      EXPECT_EQ(OdUInt64(stub->handle()), h);
      EXPECT_EQ(tree.find(h + 1), nullptr);  // gaps between the handles stay empty
    }
    EXPECT_EQ(tree.find(0), nullptr);
    EXPECT_EQ(OdUInt64(tree.nextHandle()), sorted.back() + 1);
  }
  // The tree hands every stub back to its factory.
  EXPECT_EQ(counts.created, n);
  EXPECT_EQ(counts.freed, n);
}

INSTANTIATE_TEST_SUITE_P(Orders, StubTreeOrderTest, ::testing::Values(0, 1, 2, 3, 4, 5));

TEST(StubTreeTest, ExistingHandleIsRefusedAndTheNewStubFreed) {
  StubCounts counts;
  OdStubBTree tree(new CountingFactory(counts));
  for (OdUInt64 h = 1; h <= 40; ++h) tree.addStub(nullptr, h * 2);
  OdDbIdStub* original = tree.find(30);
  const OdUInt64 next = tree.nextHandle();
  for (OdUInt64 h : {OdUInt64(2), OdUInt64(30), OdUInt64(80)}) {  // in a leaf, inner node, last
    try {
      tree.addStub(nullptr, h);
      ADD_FAILURE() << "handle " << h << " added twice";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eHandleAlreadyExists);
    }
  }
  EXPECT_EQ(tree.stubCount(), 40);
  EXPECT_EQ(counts.created, 43);
  EXPECT_EQ(counts.freed, 3);
  EXPECT_EQ(tree.find(30), original);
  EXPECT_EQ(OdUInt64(tree.nextHandle()), next);
  EXPECT_EQ(walk(tree).size(), 40u);
}

// Looking up with creation answers the present stub without asking the factory, and adds the
// missing ones in any order, in leaves and inner nodes alike.
TEST(StubTreeTest, FindOrAddMakesEachStubOnce) {
  StubCounts counts;
  {
    OdStubBTree tree(new CountingFactory(counts));
    std::vector<OdUInt64> handles;
    for (OdUInt64 h = 1; h <= 500; ++h) handles.push_back(h * 3);
    std::shuffle(handles.begin(), handles.end(), std::mt19937(7));
    std::vector<OdDbIdStub*> first;
    for (OdUInt64 h : handles) first.push_back(tree.findOrAddStub(nullptr, h));
    for (std::size_t i = 0; i < handles.size(); ++i) {
      EXPECT_EQ(tree.findOrAddStub(nullptr, handles[i]), first[i]);
      EXPECT_EQ(tree.find(handles[i]), first[i]);
    }
    EXPECT_EQ(counts.created, 500);
    EXPECT_EQ(tree.stubCount(), 500);
    checkNode(tree.root(), true, 0, 0, false, false);
    EXPECT_EQ(OdUInt64(tree.nextHandle()), 1501u);
    // A stub made this way is refused by a later add like any other.
    EXPECT_THROW(tree.addStub(nullptr, 300), OdError);
  }
  EXPECT_EQ(counts.freed, counts.created);
}

// A hostile file's handles that differ only in their high bits must not all probe from one slot.
TEST(StubTreeTest, HandlesDifferingInHighBitsSpreadOverTheTable) {
  constexpr OdUInt64 kSlots = 4096;
  std::vector<bool> used(kSlots);
  std::size_t distinct = 0;
  for (OdUInt64 j = 0; j < kSlots; ++j) {
    const OdUInt64 slot = stubSlotHash((j << 48) | 5) & (kSlots - 1);
    if (!used[slot]) ++distinct, used[slot] = true;
  }
  // Random placement fills about 63% of the slots.
  EXPECT_GT(distinct, kSlots / 2);
}

TEST(StubTreeTest, NextHandleOnlyGrows) {
  struct Step {
    OdUInt64 add;
    OdUInt64 next;
  };
  const Step steps[] = {{0xF, 0x10}, {0x50, 0x51}, {0x20, 0x51}, {0x51, 0x52}, {0x3, 0x52}};
  OdStubBTree tree;
  for (const Step& s : steps) {
    tree.addStub(nullptr, s.add);
    EXPECT_EQ(OdUInt64(tree.nextHandle()), s.next) << "after adding " << s.add;
  }
}

TEST(StubTreeTest, HandlesCompareUnsigned) {
  OdStubBTree tree;
  const OdUInt64 top = ~OdUInt64(0);
  const OdUInt64 handles[] = {0x8000000000000000ull, 5, top, 0x7FFFFFFFFFFFFFFFull, 1};
  for (OdUInt64 h : handles) tree.addStub(nullptr, h);
  EXPECT_EQ(walk(tree), (std::vector<OdUInt64>{1, 5, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, top}));
  EXPECT_EQ(OdUInt64(tree.find(top)->handle()), top);
  // Handles at the top of the range are held but never grown from: the next handle follows the
  // largest below them, and is free.
  EXPECT_EQ(OdUInt64(tree.nextHandle()), 0x8000000000000001ull);
  EXPECT_NO_THROW(tree.addStub(nullptr, tree.nextHandle()));
  for (const OdUInt64 h : {kOdHandleGrowthLimit, top - 30, top - 1}) tree.addStub(nullptr, h);
  EXPECT_EQ(OdUInt64(tree.nextHandle()), 0x8000000000000002ull);
  tree.addStub(nullptr, kOdHandleGrowthLimit - 1);
  EXPECT_EQ(OdUInt64(tree.nextHandle()), kOdHandleGrowthLimit);
  EXPECT_THROW(tree.addStub(nullptr, top), OdError);
}

TEST(StubTreeTest, FreeingAStubFreesItsExtensionEntries) {
  // Left to the sanitizer: a stub with a list of entries must not leak its nodes.
  OdStubBTree tree;
  OdDbIdStub* stub = tree.addStub(nullptr, 1);
  int a = 0, b = 0;
  stub->setExtensionEntry(OdDbIdStub::kExtTarget, &a);
  stub->setExtensionEntry(OdDbIdStub::kExtPaging, &b);
  EXPECT_EQ(stub->extensionEntry(OdDbIdStub::kExtPaging), &b);
}

}  // namespace

}  // namespace database_stub_tree_test
