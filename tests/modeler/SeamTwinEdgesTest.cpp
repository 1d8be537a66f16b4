// The copy of a segment across a seam: two adjacent nodes, each linked to its twin on the other
// side, find the edge between the twins; without the edge, the links or the twins' edge they find
// nothing.
#include <gtest/gtest.h>

#include <deque>

#include "modeler/render/stGraph.h"

namespace modeler_seam_twin_edges_test {

namespace {

// A small graph: nodes a, b on the seam at u = 0, their twins a2, b2 at u = 1, and a third node c.
struct Graph {
  std::deque<stNode> nodes;
  std::deque<stEdge> edges;
  stNode* node(double u, double v) {
    nodes.emplace_back();
    nodes.back().u = u;
    nodes.back().v = v;
    return &nodes.back();
  }
  stEdge* connect(stNode* from, stNode* to) {
    edges.emplace_back();
    edges.back().connect(from, to, 0);
    return &edges.back();
  }
  stEdge* link(stNode* from, stNode* to) {
    edges.emplace_back();
    edges.back().set(from, to, 0);
    from->links.push_back(&edges.back());
    to->links.push_back(&edges.back());
    return &edges.back();
  }
};

}  // namespace

TEST(SeamTwinEdges, TheTwinsEdgeIsFoundOnlyWhenEveryPieceIsThere) {
  struct Case {
    const char* name;
    bool adjacent;  // a - b
    bool linkA;  // a ~ a2
    bool linkB;  // b ~ b2
    bool twinsJoined;  // a2 - b2
    bool found;
  };
  const Case cases[] = {
      {"all there", true, true, true, true, true},
      {"not adjacent", false, true, true, true, false},
      {"no link at this node", true, false, true, true, false},
      {"no link at the other", true, true, false, true, false},
      {"twins not joined", true, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Graph g;
    stNode* a = g.node(0.0, 0.0);
    stNode* b = g.node(0.0, 1.0);
    stNode* a2 = g.node(1.0, 0.0);
    stNode* b2 = g.node(1.0, 1.0);
    stEdge* ab = c.adjacent ? g.connect(a, b) : nullptr;
    if (c.linkA) g.link(a, a2);
    if (c.linkB) g.link(b, b2);
    // An edge from a twin to somewhere else does not count.
    g.connect(a2, g.node(2.0, 0.5));
    stEdge* twins = c.twinsJoined ? g.connect(b2, a2) : nullptr;

    // Both answers are written whatever is found.
    stEdge stale;
    stEdge* here = &stale;
    stEdge* twin = &stale;
    EXPECT_EQ(a->findTwinEdges(b, here, twin), c.found);
    EXPECT_EQ(here, ab);
    EXPECT_EQ(twin, c.found ? twins : nullptr);
    // Asked from the other end, the same two edges.
    if (c.found) {
      EXPECT_TRUE(b->findTwinEdges(a, here, twin));
      EXPECT_EQ(here, ab);
      EXPECT_EQ(twin, twins);
    }
  }
}

// A link back to the other node of the pair, or from the other node back to this one, names no
// twin: the pair's own edge is not its copy.
TEST(SeamTwinEdges, LinksWithinThePairAreNoTwins) {
  Graph g;
  stNode* a = g.node(0.0, 0.0);
  stNode* b = g.node(0.0, 1.0);
  stEdge* ab = g.connect(a, b);
  g.link(a, b);
  stEdge* here = nullptr;
  stEdge* twin = nullptr;
  EXPECT_FALSE(a->findTwinEdges(b, here, twin));
  EXPECT_EQ(here, ab);
  EXPECT_EQ(twin, nullptr);

  // With real twins beside the inner link, the twins' edge is still found.
  stNode* a2 = g.node(1.0, 0.0);
  stNode* b2 = g.node(1.0, 1.0);
  g.link(a, a2);
  g.link(b, b2);
  stEdge* twins = g.connect(a2, b2);
  EXPECT_TRUE(a->findTwinEdges(b, here, twin));
  EXPECT_EQ(twin, twins);

  // No other node at all.
  EXPECT_FALSE(a->findTwinEdges(nullptr, here, twin));
  EXPECT_EQ(here, nullptr);
  EXPECT_EQ(twin, nullptr);
}

// At a pole both nodes may share one twin's side: the first pair of twins joined by an edge wins,
// in link order.
TEST(SeamTwinEdges, TheFirstJoinedPairOfTwinsInLinkOrderIsAnswered) {
  Graph g;
  stNode* a = g.node(0.0, 0.0);
  stNode* b = g.node(0.0, 1.0);
  g.connect(a, b);
  stNode* lonely = g.node(1.0, -1.0);
  stNode* a2 = g.node(1.0, 0.0);
  stNode* b2 = g.node(1.0, 1.0);
  g.link(a, lonely);
  g.link(a, a2);
  g.link(b, b2);
  stEdge* twins = g.connect(a2, b2);
  stEdge* here = nullptr;
  stEdge* twin = nullptr;
  ASSERT_TRUE(a->findTwinEdges(b, here, twin));
  EXPECT_EQ(twin, twins);
}

}  // namespace modeler_seam_twin_edges_test
