// Whether two walks stand at the same place: the same parent and the same element, a walk still at
// its first element standing where one that came round to it stands.
#include <gtest/gtest.h>

#include "modeler/brep/OdBrTraverser.h"
#include "tests/modeler/ModelerTestSupport.h"

namespace modeler_traverser_compare_test {

using namespace modelertest;

namespace {

class TraverserCompareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_body = newBody();
    m_body->makeBox(1, 2, 3);
    ASSERT_TRUE(m_body->fillBrep(m_brep));
  }
  OdSmartPtr<OdModelerGeometryImpl> m_body;
  OdBrBrep m_brep;
};

}  // namespace

// Two walks of their own over the box's edges meet at every element when stepped alike, part when
// one is ahead, and the walk that has come round to its first edge stands where a fresh one does.
TEST_F(TraverserCompareTest, OwnWalksOverOneParentMeetAtTheSameElement) {
  OdBrBrepEdgeTraverser one;
  OdBrBrepEdgeTraverser other;
  ASSERT_EQ(one.attachToBrep(m_brep), 0);
  ASSERT_EQ(other.attachToBrep(m_brep), 0);
  EXPECT_TRUE(one.sameWalkAs(other));
  one.advance();
  EXPECT_FALSE(one.sameWalkAs(other));
  EXPECT_FALSE(other.sameWalkAs(one));
  other.advance();
  EXPECT_TRUE(one.sameWalkAs(other));

  int steps = 1;
  while (!one.atEnd()) {
    one.advance();
    ++steps;
  }
  EXPECT_EQ(steps, 12);
  OdBrBrepEdgeTraverser fresh;
  ASSERT_EQ(fresh.attachToBrep(m_brep), 0);
  // At the first edge again: finished, unlike the fresh walk, yet at the same place.
  EXPECT_FALSE(fresh.atEnd());
  EXPECT_TRUE(one.sameWalkAs(fresh));
  EXPECT_TRUE(fresh.sameWalkAs(one));
  EXPECT_FALSE(other.sameWalkAs(fresh));
  other.rewindWalk();
  EXPECT_TRUE(other.sameWalkAs(fresh));
}

// The same element reached under another parent is another walk; so is a walk of another level
// of the same parent, and an unattached one.
TEST_F(TraverserCompareTest, AnotherParentOrNoneIsAnotherWalk) {
  OdBrBrepFaceTraverser faces;
  ASSERT_EQ(faces.attachToBrep(m_brep), 0);
  OdBrFaceLoopTraverser loops;
  ASSERT_EQ(loops.attachToFace(faces.currentFace()), 0);
  OdBrLoopEdgeTraverser along;
  ASSERT_EQ(along.attachToLoop(loops.currentLoop()), 0);
  // Around the first coedge's edge, starting at that very coedge: the parent is the coedge, not
  // the loop.
  OdBrEdgeLoopTraverser around;
  ASSERT_EQ(around.attachAtLoopEdge(along), 0);
  ASSERT_EQ(around.currentCoedge(), along.currentCoedge());
  EXPECT_FALSE(along.sameWalkAs(around));
  EXPECT_FALSE(around.sameWalkAs(along));

  // Edges and faces of one brep: one parent, elements of different kinds.
  OdBrBrepEdgeTraverser edges;
  ASSERT_EQ(edges.attachToBrep(m_brep), 0);
  EXPECT_FALSE(edges.sameWalkAs(faces));

  OdBrBrepEdgeTraverser unattached;
  EXPECT_FALSE(unattached.sameWalkAs(edges));
  EXPECT_FALSE(edges.sameWalkAs(unattached));
  OdBrBrepFaceTraverser alsoUnattached;
  EXPECT_TRUE(unattached.sameWalkAs(alsoUnattached));
}

// A copy shares the walk, so the two stand at the same place at every step.
TEST_F(TraverserCompareTest, CopiesStayTogether) {
  OdBrBrepFaceTraverser faces;
  ASSERT_EQ(faces.attachToBrep(m_brep), 0);
  OdBrBrepFaceTraverser copy = faces;
  int steps = 0;
  for (; !faces.atEnd(); faces.advance()) {
    EXPECT_TRUE(copy.sameWalkAs(faces)) << steps;
    ++steps;
  }
  EXPECT_TRUE(copy.atEnd());
  EXPECT_EQ(steps, 6);
}

}  // namespace modeler_traverser_compare_test
