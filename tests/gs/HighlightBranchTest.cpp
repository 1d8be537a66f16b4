// Partial highlighting: markers kept sorted and unique, children of persistent and transient
// drawables found only among their own kind, and what whole-entity highlighting does to a node's
// branch.

#include "gs/cache/OdGsEntityNode.h"
#include "gs/cache/OdGsHighlightBranch.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_highlight_branch_test {

namespace {

// Checks how highlight branches keep their markers and children in order and when an entity node
// drops its branch. The first two tests build branches keyed by made-up ids, change them and read
// the lists back; the third sets flags on a node and looks at what is left. The fixture only
// supplies the started run time.
class HighlightBranchTest : public gstest::GsTest {};

TEST_F(HighlightBranchTest, MarkersStaySortedAndUnique) {
  OdGsHighlightBranchPtr branch = makeHighlightBranch(gstest::fakeId(1), 7);
  EXPECT_TRUE(branch->addMarker(3));
  EXPECT_TRUE(branch->addMarker(9));
  // Marker 7 came in with the branch, so adding it again changes nothing and reports false.
  EXPECT_FALSE(branch->addMarker(7));
  EXPECT_EQ(branch->markers(), (std::vector<OdInt32>{3, 7, 9}));
  EXPECT_TRUE(branch->hasMarker(9));
  EXPECT_TRUE(branch->removeMarker(7));
  EXPECT_FALSE(branch->removeMarker(7));
  EXPECT_FALSE(branch->hasMarker(7));
  EXPECT_TRUE(makeHighlightBranch(gstest::fakeId(1))->markers().empty());
}

TEST_F(HighlightBranchTest, ChildrenAreFoundAmongTheirOwnKind) {
  OdSmartPtr<gstest::TestEntity> transient = OdRxObjectImpl<gstest::TestEntity>::createObject();
  OdGsHighlightBranchPtr root = makeHighlightBranch(gstest::fakeId(1));
  // Children are asked for out of order, 12 before 10, to show that the list is sorted by id and
  // not by arrival.
  OdGsHighlightBranch* b = root->childForId(gstest::fakeId(12));
  OdGsHighlightBranch* a = root->childForId(gstest::fakeId(10));
  OdGsHighlightBranch* t = root->childForDrawable(transient.get());
  EXPECT_EQ(root->childForId(gstest::fakeId(12)), b);  // no second child
  ASSERT_EQ(root->children().size(), 3u);
  EXPECT_EQ(root->children()[0].get(), t);  // transient ones first
  EXPECT_EQ(root->children()[1].get(), a);
  EXPECT_EQ(root->children()[2].get(), b);
  EXPECT_EQ(root->findChildById(gstest::fakeId(10)), a);
  EXPECT_EQ(root->findChildByDrawable(transient.get()), t);
  EXPECT_EQ(root->findChildById(gstest::fakeId(11)), nullptr);
  // A null id matches nothing, although the transient child's drawable has no id itself.
  EXPECT_EQ(root->findChildById(nullptr), nullptr);

  // Another branch of the same id is not the child: nothing is removed.
  OdGsHighlightBranchPtr lookalike = makeHighlightBranch(gstest::fakeId(10));
  root->removeChild(lookalike.get());
  EXPECT_EQ(root->children().size(), 3u);
  // The children belong to root, so a and t must not be used once they are removed.
  root->removeChild(a);
  root->removeChild(t);
  ASSERT_EQ(root->children().size(), 1u);
  EXPECT_EQ(root->children()[0].get(), b);
}

TEST_F(HighlightBranchTest, WholeHighlightingReleasesTheBranch) {
  struct Case {
    const char* name;
    bool on, whole;
    OdUInt32 flags;
    bool keepsBranch;
  };
  const Case cases[] = {
      {"part of the entity", true, false, OdGsEntityNode::kHighlighted, true},
      {"the whole entity", true, true, OdGsEntityNode::kHighlighted | OdGsEntityNode::kHighlightedWhole, false},
      {"off", false, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new node for each case, so that no flags or branch carry over from the one before.
    OdGsEntityNode node(nullptr, nullptr);
    node.assignHighlightBranch(makeHighlightBranch(gstest::fakeId(2), 5));
    node.markHighlighted(c.on, c.whole);
    EXPECT_EQ(node.flags() & (OdGsEntityNode::kHighlighted | OdGsEntityNode::kHighlightedWhole), c.flags);
    // The branch names parts of the entity, so it survives only partial highlighting; highlighting
    // the whole or switching off releases it.
    EXPECT_EQ(node.highlightBranch() != nullptr, c.keepsBranch);
  }
}

}  // namespace

}  // namespace gs_highlight_branch_test
