// The evaluation graph: node ids, reference-counted and paired edges, activation order over
// chains, pairs, diamonds and cycles, runs that stop at a failing node, and the context.

#include <gtest/gtest.h>

#include <algorithm>

#include "dynblocks/graph/OdDbEvalContext.h"
#include "dynblocks/graph/OdDbEvalGraph.h"
#include "tests/dynblocks/DynBlocksFixture.h"

namespace dynblocks_graph_test {

using dyntest::heard;
using dyntest::ProbeExpr;

// The probes write to one shared log, read through heard(), so a test that needs an exact log
// clears it just before the step it checks.
class EvalGraphTest : public dyntest::DynBlocksFixture {
 protected:
  // A graph of n probes, ids 1..n; the probe with id `failing` fails its evaluation.
  OdDbEvalGraphPtr graphOf(int n, int failing = 0) {
    OdDbEvalGraphPtr graph = OdDbEvalGraph::newInstance();
    // The ids hold only because the graph is fresh and the nodes go in one by one. With the
    // default failing = 0 no probe fails, since i starts at 1.
    for (int i = 1; i <= n; ++i) EXPECT_EQ(graph->insertNode(ProbeExpr::make(i == failing).get()), i);
    return graph;
  }
  // Returns the activation order as the graph reports it, repeats included. Marking also leaves
  // state on the edges, so two calls on one graph are not independent.
  static std::vector<int> activated(OdDbEvalGraph* graph, std::initializer_list<int> ids) {
    OdArray<OdInt32> start;
    for (int id : ids) start.push_back(id);
    OdArray<OdInt32> out;
    EXPECT_TRUE(graph->markActiveCollect(start, &out));
    return std::vector<int>(out.begin(), out.end());
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value; a missing edge
  // therefore records a failure with its "from>to" and the caller still gets an info.
  static OdDbEvalEdgeInfo edge(OdDbEvalGraph* graph, int from, int to) {
    OdDbEvalEdgeInfo info;
    EXPECT_TRUE(graph->edgeDetails(from, to, info)) << from << ">" << to;
    return info;
  }
};

TEST_F(EvalGraphTest, NodeIdsGrowAndAreNeverReused) {
  OdDbEvalGraphPtr graph = OdDbEvalGraph::newInstance();
  OdSmartPtr<ProbeExpr> a = ProbeExpr::make();
  EXPECT_EQ(graph->insertNode(a.get()), 1);
  // Inserting the same expression again gives back its existing id and uses up no new one, which
  // is why the next probe gets 2.
  EXPECT_EQ(graph->insertNode(a.get()), 1);
  EXPECT_EQ(graph->insertNode(ProbeExpr::make().get()), 2);
  EXPECT_EQ(a->nodeId(), 1);
  EXPECT_TRUE(graph->dropNode(2));
  EXPECT_FALSE(graph->dropNode(2));
  // Id 2 is free and only one node is left, yet the next id is 3: ids come neither from gaps nor
  // from the node count.
  EXPECT_EQ(graph->insertNode(ProbeExpr::make().get()), 3);
  OdArray<OdInt32> ids;
  graph->collectNodeIds(ids);
  EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()), (std::vector<int>{1, 3}));
  EXPECT_TRUE(graph->nodeExpression(2).isNull());
  EXPECT_EQ(graph->nodeExpression(1).get(), a.get());
  EXPECT_EQ(a->owningGraph().get(), graph.get());
}

TEST_F(EvalGraphTest, EdgesCountTheirLinksAndPairsGoTogether) {
  OdDbEvalGraphPtr graph = graphOf(3);
  EXPECT_TRUE(graph->linkNodes(1, 2));
  EXPECT_TRUE(graph->linkNodes(1, 2));
  EXPECT_EQ(edge(graph.get(), 1, 2).refCount, 2);
  EXPECT_TRUE(graph->unlinkNodes(1, 2));
  EXPECT_EQ(edge(graph.get(), 1, 2).refCount, 1);
  EXPECT_TRUE(graph->unlinkNodes(1, 2));
  OdDbEvalEdgeInfo info;
  EXPECT_FALSE(graph->edgeDetails(1, 2, info));
  EXPECT_FALSE(graph->unlinkNodes(1, 2));
  EXPECT_FALSE(graph->linkNodes(1, 9));

  // An inverse pair: both edges flagged, and the last unlink removes both, edge 0 among them.
  EXPECT_TRUE(graph->linkNodesWithFlag(2, 3, true));
  EXPECT_EQ(edge(graph.get(), 2, 3).flags, 4);
  EXPECT_EQ(edge(graph.get(), 3, 2).flags, 4);
  EXPECT_TRUE(graph->linkNodes(1, 3));
  // The pair was made as 2>3 but is unlinked from the other end, 3>2; either direction must take
  // both edges. Edge 1>3, added in between, has to survive.
  EXPECT_TRUE(graph->unlinkNodes(3, 2));
  EXPECT_FALSE(graph->edgeDetails(2, 3, info));
  EXPECT_FALSE(graph->edgeDetails(3, 2, info));
  OdArray<OdDbEvalEdgeInfo> into;
  graph->edgesInto(3, into);
  ASSERT_EQ(into.size(), 1u);
  EXPECT_EQ(into[0].fromNodeId, 1);
}

TEST_F(EvalGraphTest, DroppingANodeTakesItsEdgesAndRenumbersTheRest) {
  OdDbEvalGraphPtr graph = graphOf(4);
  graph->linkNodes(1, 2);
  graph->linkNodes(2, 3);
  graph->linkNodes(3, 4);
  graph->linkNodes(1, 4);
  // Drops whatever was logged during setup, so that only the notices of dropNode are compared.
  heard().clear();
  EXPECT_TRUE(graph->dropNode(2));
  // Each neighbour hears of the removed node 2, last edge first.
  EXPECT_EQ(heard(), (std::vector<std::string>{"gone 2 3", "gone 2 1"}));
  OdArray<OdDbEvalEdgeInfo> out;
  graph->edgesOutOf(1, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].toNodeId, 4);
  // The survivors 3>4 and 1>4 must keep their relative order after 1>2 and 2>3 are gone.
  OdArray<OdDbEvalEdgeInfo> into;
  graph->edgesInto(4, into);
  ASSERT_EQ(into.size(), 2u);
  EXPECT_EQ(into[0].fromNodeId, 3);
  EXPECT_EQ(into[1].fromNodeId, 1);
  EXPECT_TRUE(OdDbEvalGraphImpl::getImpl(graph.get())->linksAreSound());
}

TEST_F(EvalGraphTest, ActivationIsBreadthFirstAndEndsOnCycles) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> edges;
    bool paired;
    // The list does not own its numbers: they live as long as the braced cases array, so a Case
    // copied out of it must not outlive that array.
    std::initializer_list<int> start;
    std::vector<int> order;
  };
  // In the diamond, 1 reaches 2 and 3 before 4, and 4 is listed once although two edges lead to
  // it; depth first would give 1, 2, 4, 3. The cycle from 2 ends when 1 leads back to the active
  // 2. Start ids are not filtered for repeats, so {1, 1} yields 1, 1, 2.
  const Case cases[] = {
      {"chain from its head", {{1, 2}, {2, 3}}, false, {1}, {1, 2, 3}},
      {"chain from its tail", {{1, 2}, {2, 3}}, false, {3}, {3}},
      {"inverse pair", {{1, 2}}, true, {1}, {1, 2}},
      {"diamond", {{1, 2}, {1, 3}, {2, 4}, {3, 4}}, false, {1}, {1, 2, 3, 4}},
      {"cycle", {{1, 2}, {2, 3}, {3, 1}}, false, {2}, {2, 3, 1}},
      {"self loop", {{1, 1}, {1, 2}}, false, {1}, {1, 2}},
      {"start given twice", {{1, 2}}, false, {1, 1}, {1, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own graph, because edges and activation marks would carry over.
    OdDbEvalGraphPtr graph = graphOf(4);
    for (const auto& [from, to] : c.edges) ASSERT_TRUE(graph->linkNodesWithFlag(from, to, c.paired));
    EXPECT_EQ(activated(graph.get(), c.start), c.order);
  }

  // The pair's way back is blocked for this activation only.
  OdDbEvalGraphPtr graph = graphOf(2);
  graph->linkNodesWithFlag(1, 2, true);
  activated(graph.get(), {1});
  // Activating from 1 adds the blocking bit 2 to the pair bit 4 on the way back, giving 6.
  EXPECT_EQ(edge(graph.get(), 2, 1).flags, 4 | 2);
  // Starting from 2 reaches 1 only if the block left on 2>1 by the previous activation is cleared
  // first.
  EXPECT_EQ(activated(graph.get(), {2}), (std::vector<int>{2, 1}));

  OdArray<OdInt32> unknown;
  unknown.push_back(9);
  EXPECT_FALSE(graph->markActiveOnly(unknown));
  EXPECT_TRUE(graph->markActiveOnly(OdArray<OdInt32>()));
}

TEST_F(EvalGraphTest, RunsNotifyEveryNodeAndStopAtAFailingEvaluation) {
  OdDbEvalGraphPtr graph = graphOf(3, 2);
  graph->linkNodes(1, 2);
  graph->linkNodes(2, 3);
  OdArray<OdInt32> start;
  start.push_back(1);
  EXPECT_FALSE(graph->runWithContext(nullptr, &start));
  // All three nodes hear the start before anything is evaluated. Node 2 fails, so node 3 is never
  // evaluated, yet it still hears the abort, and no node hears an end.
  EXPECT_EQ(heard(), (std::vector<std::string>{"start 1", "start 2", "start 3", "eval 1", "eval 2", "abort 1",
                                               "abort 2", "abort 3"}));

  heard().clear();
  // A null start list and an empty one differ: null succeeds without any notice, while the empty
  // list sends start and end to every node and evaluates none.
  EXPECT_TRUE(graph->runWithContext(nullptr, nullptr));
  EXPECT_TRUE(heard().empty());
  const OdArray<OdInt32> none;
  EXPECT_TRUE(graph->runWithContext(nullptr, &none));
  EXPECT_EQ(heard(), (std::vector<std::string>{"start 1", "start 2", "start 3", "end 1", "end 2", "end 3"}));

  // A run keeps the order: running twice evaluates the same nodes again.
  OdDbEvalGraphPtr passing = graphOf(2);
  passing->linkNodes(1, 2);
  // Only node 2 is active now; edge 1>2 is not followed backwards, so node 1 must not be evaluated
  // in either run.
  start[0] = 2;
  ASSERT_TRUE(passing->markActiveOnly(start));
  heard().clear();
  EXPECT_TRUE(passing->runGraphNoContext());
  EXPECT_TRUE(passing->runGraphNoContext());
  EXPECT_EQ(std::count(heard().begin(), heard().end(), std::string("eval 2")), 2);
  EXPECT_EQ(std::count(heard().begin(), heard().end(), std::string("eval 1")), 0);
}

TEST_F(EvalGraphTest, ContextKeepsFirstValuesAndMatchesKeysExactly) {
  OdDbEvalContextPtr context = OdDbEvalContext::createObject();
  // The two integers serve only as distinct addresses; the checks compare pointers, not the
  // numbers.
  int first = 1, second = 2;
  context->insertPair(OdDbEvalContextPair(OdString(OD_T("Key")), &first));
  context->insertPair(OdDbEvalContextPair(OdString(OD_T("Key")), &second));
  context->insertPair(OdDbEvalContextPair(OdString(OD_T("key")), &second));
  // The pair is both question and answer: findPair reads its key and fills in its value. On a miss
  // the value passed in stays as it was.
  OdDbEvalContextPair pair(OdString(OD_T("Key")), nullptr);
  ASSERT_TRUE(context->findPair(pair));
  EXPECT_EQ(pair.value(), &first);
  OdDbEvalContextPair missing(OdString(OD_T("KEY")), &second);
  EXPECT_FALSE(context->findPair(missing));
  EXPECT_EQ(missing.value(), &second);

  std::vector<std::string> keys;
  OdDbEvalContextIteratorPtr it = context->newIterator();
  // The guard ends the loop after 10 steps, so an iterator that never finishes fails the
  // comparison instead of hanging. Each entry becomes its key length plus "a" for the first value
  // or "b" otherwise.
  for (int guard = 0; !it->done() && guard < 10; ++guard, it->next())
    keys.push_back(std::to_string(it->current().key().getLength()) + (it->current().value() == &first ? "a" : "b"));
  EXPECT_EQ(keys, (std::vector<std::string>{"3a", "3b"}));
  EXPECT_FALSE(it->next());
  context->removeKey(OdString(OD_T("Key")));
  // The pair still holds the value from the earlier lookup, so only the return value shows that
  // the key is gone.
  EXPECT_FALSE(context->findPair(pair));
}

}  // namespace dynblocks_graph_test
