// The reference graph: edges, cycle search and dropping nodes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/errors/OdError.h"
#include "xref/OdDbGraph.h"

namespace xref_GraphTest {

// Builds small directed graphs and checks which nodes are found on cycles, how edges are kept, and
// which requests are refused. Nodes come from newGraphNode, must be appended to a graph before
// they can be linked, and are then linked by index or by pointer. computeCycleNodes has to run
// before the per-node answers and the acyclic count are read.
struct CycleCase {
  const char* name;
  int nodes;
  // Each pair runs from the first node index to the second.
  std::vector<std::pair<int, int>> edges;
  std::vector<bool> onCycle;
  int acyclic;
};

class GraphCycles : public ::testing::TestWithParam<CycleCase> {};

TEST_P(GraphCycles, FindsTheNodesOnCycles) {
  const CycleCase& c = GetParam();
  OdDbGraph graph;
  std::vector<OdDbGraphNodePtr> nodes;
  for (int i = 0; i < c.nodes; ++i) {
    // The vector keeps a smart pointer to each node, since the graph is handed raw pointers and
    // the checks need the nodes again.
    nodes.push_back(newGraphNode());
    graph.appendNode(nodes.back().get());
  }
  for (const auto& [from, to] : c.edges) nodes[from]->linkTo(nodes[to].get());
  const bool any = graph.computeCycleNodes();
  // Some node lies on a cycle exactly when fewer nodes are acyclic than exist: the chain has 3 of
  // 3 and gives false, the ring with a tail 1 of 4 and gives true.
  EXPECT_EQ(any, c.acyclic < c.nodes);
  EXPECT_EQ(graph.acyclicCount(), c.acyclic);
  for (int i = 0; i < c.nodes; ++i) EXPECT_EQ(nodes[i]->isOnCycle(), c.onCycle[i]) << "node " << i;
}

// A node that merely leads into a ring stays off the cycle: node 3 of ring_with_tail and node 4 of
// two_rings_joined have no way back to themselves. A node linked to itself does count.
INSTANTIATE_TEST_SUITE_P(
    Shapes, GraphCycles,
    ::testing::Values(CycleCase{"chain", 3, {{0, 1}, {1, 2}}, {false, false, false}, 3},
                      CycleCase{"ring_with_tail", 4, {{0, 1}, {1, 2}, {2, 0}, {3, 0}}, {true, true, true, false}, 1},
                      CycleCase{"self_reference", 2, {{0, 0}, {0, 1}}, {true, false}, 1},
                      CycleCase{"two_rings_joined",
                                5,
                                {{0, 1}, {1, 0}, {1, 2}, {2, 3}, {3, 2}, {4, 0}},
                                {true, true, true, true, false},
                                1},
                      CycleCase{"doubled_edges", 2, {{0, 1}, {0, 1}, {1, 0}}, {true, true}, 0}),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

TEST(GraphEdges, KeepOneEdgeAndMarkTheHeadsChildren) {
  OdDbGraph graph;
  // An empty graph has a null head, and the cycle search on it returns false.
  EXPECT_EQ(graph.headNode(), nullptr);
  EXPECT_FALSE(graph.computeCycleNodes());
  OdDbGraphNodePtr a = newGraphNode(), b = newGraphNode();
  // The first node appended becomes the head, so the node linked from it gets kFirstLevel.
  graph.appendNode(a.get());
  graph.appendNode(b.get());
  a->linkTo(b.get());
  // The repeated link adds nothing, at either end: both lists stay at length 1.
  a->linkTo(b.get());
  EXPECT_EQ(a->outgoing().length(), 1u);
  EXPECT_EQ(b->incoming().length(), 1u);
  EXPECT_TRUE(b->flags() & OdDbGraphNode::kFirstLevel);
}

TEST(GraphEdges, RefuseNodesOfOtherGraphsAndNulls) {
  OdDbGraph one, two;
  // loose is never appended to a graph, so linking from it fails in the same way as linking across
  // graphs.
  OdDbGraphNodePtr a = newGraphNode(), b = newGraphNode(), loose = newGraphNode();
  one.appendNode(a.get());
  two.appendNode(b.get());
  auto code = [](auto&& call) {
    try {
      call();
    } catch (const OdError& e) {
      return static_cast<int>(e.code());
    }
    return -1;
  };
  EXPECT_EQ(code([&] { one.linkNodes(a.get(), b.get()); }), eInvalidOwnerObject);
  EXPECT_EQ(code([&] { one.linkNodes(a.get(), nullptr); }), eNullObjectPointer);
  // A node belongs to one graph at a time; a is already in the first.
  EXPECT_EQ(code([&] { two.appendNode(a.get()); }), eInvalidOwnerObject);
  EXPECT_EQ(code([&] { one.dropNode(b.get()); }), eInvalidOwnerObject);
  EXPECT_EQ(code([&] { one.dropNode(nullptr); }), eNullObjectPointer);
  EXPECT_EQ(code([&] { loose->linkTo(a.get()); }), eInvalidOwnerObject);
}

TEST(GraphEdges, DroppingACycleNodeMakesTheCountAgain) {
  OdDbGraph graph;
  std::vector<OdDbGraphNodePtr> n;
  for (int i = 0; i < 3; ++i) {
    n.push_back(newGraphNode());
    graph.appendNode(n.back().get());
  }
  n[0]->linkTo(n[1].get());
  n[1]->linkTo(n[2].get());
  n[2]->linkTo(n[0].get());
  EXPECT_TRUE(graph.computeCycleNodes());
  graph.dropNode(n[2].get());
  // Dropping a node that was on a cycle marks the earlier result as stale. The next search works
  // on what is left, 0 to 1, and finds no cycle.
  EXPECT_TRUE(graph.cyclesStale());
  EXPECT_FALSE(graph.computeCycleNodes());
  EXPECT_EQ(graph.nodeCount(), 2u);
  // The dropped node is still held by the vector, so it can be seen that its edge to node 0 is
  // gone from both ends.
  EXPECT_TRUE(n[2]->outgoing().isEmpty());
  EXPECT_TRUE(n[0]->incoming().isEmpty());
}

}  // namespace xref_GraphTest
