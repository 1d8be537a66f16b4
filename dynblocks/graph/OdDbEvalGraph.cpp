/*
 * Keeps a directed graph of evaluation expressions as two record arrays, nodes and edges, and
 * files it to DWG and DXF. Callers name nodes by id, but edges, link lists and the evaluation
 * order hold array positions, so removals must renumber, rebuild the lists and drop the order. An
 * expression is held by smart pointer while it has no object id, and by id once the graph is
 * registered; nodeExpression hides the difference. Activation fills the order breadth first along
 * outgoing edges, and a run then evaluates the expressions in that order between start and end
 * notices.
 */
#include "dynblocks/graph/OdDbEvalGraph.h"

#include "database/filers/OdDbFiledCounts.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseUndoState.h"
#include "database/filers/OdDbUndoFiler.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "dynblocks/graph/OdDbEvalContext.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbEvalGraph, OdDbEvalGraphImpl, OdDbObject, OdDbObject)

namespace {

using Impl = OdDbEvalGraphImpl;
// Written as group 100 by writeDxfFields and demanded back by readDxfFields, which refuses the
// object when the text differs.
const OdChar* const kMarker = OD_T("AcDbEvalGraph");
// Files give the counts; a graph of a block has tens of nodes, never millions.
constexpr OdInt32 kMaxRecords = 1 << 20;

// Reaches the records without an access check; the two helpers below ask for read or write access
// first.
Impl* impl(const OdDbEvalGraph* graph) { return Impl::getImpl(graph); }
Impl* readGraphImpl(const OdDbEvalGraph* graph) { return static_cast<Impl*>(graph->requireReadable()); }
Impl* writeGraphImpl(OdDbEvalGraph* graph) {
  graph->requireWritable();
  return impl(graph);
}

// Turns the array positions in an edge into the node ids callers work with. Both positions must be
// valid, since nothing is checked here.
OdDbEvalEdgeInfo describe(const Impl* self, const OdDbEvalEdgeRecord& edge) {
  OdDbEvalEdgeInfo info;
  info.fromNodeId = self->m_nodes[static_cast<std::size_t>(edge.from)].nodeId;
  info.toNodeId = self->m_nodes[static_cast<std::size_t>(edge.to)].nodeId;
  info.flags = edge.flags;
  info.refCount = edge.refCount;
  return info;
}

// The next group when it has that code; otherwise the group is given back.
bool takeGroup(OdDbDxfFiler* filer, int code) {
  // Nothing has been consumed at this point, so the caller can simply stop.
  if (filer->atDataSectionEnd()) return false;
  if (filer->nextGroupCode() == code) return true;
  // Giving the group back is what lets the loops in readDxfFields end on a foreign group without
  // swallowing it: the next takeGroup sees the same code again.
  filer->replayCurrentItem();
  return false;
}

// Accepts -1 as the end mark of a list. With a count of 3, the values -1, 0, 1 and 2 pass while -2
// and 3 fail.
bool inRangeOrNone(OdInt32 index, std::size_t count) {
  return index == -1 || (index >= 0 && static_cast<std::size_t>(index) < count);
}

}  // namespace

Impl* Impl::getImpl(const OdDbEvalGraph* graph) { return static_cast<Impl*>(OdDbObjectImpl::getImpl(graph)); }

void OdDbEvalGraph::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(OD_T("AcDbEvalGraph"), OdDbObject::desc(), newPairedObject, 25, 55, 1153,
                                      OD_T("ACAD_EVALUATION_GRAPH"), OD_T("ObjectDBX Classes"), 0);
}

void OdDbEvalGraph::rxUninit() {
  rxUninitCheck(g_classDesc);
  // The descriptor is retired before the pointer is cleared, because the pointer is the argument.
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdSmartPtr<OdDbEvalGraph> OdDbEvalGraph::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  // Creation goes through the class descriptor rather than a constructor, so the result is cast
  // and checked before it is handed out.
  OdRxObjectPtr made = desc()->createInstance();
  OdDbEvalGraphPtr graph = OdDbEvalGraphPtr::cast(made.get());
  if (graph.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc());
  return graph;
}

// ---------------------------------------------------------------------------------------------
// Records.

int Impl::indexOfNode(OdInt32 nodeId) const {
  // A linear search that returns a position in m_nodes, not an id. Positions change when a node is
  // dropped, so a result must not be kept across a removal.
  for (std::size_t i = 0; i < m_nodes.size(); ++i)
    if (m_nodes[i].nodeId == nodeId) return static_cast<int>(i);
  return -1;
}

// Takes positions, not ids. An unknown node passed on as -1 finds nothing as long as every edge
// has valid ends, which both readers enforce.
int Impl::indexOfEdge(int fromIndex, int toIndex) const {
  for (std::size_t i = 0; i < m_edges.size(); ++i)
    if (m_edges[i].from == fromIndex && m_edges[i].to == toIndex) return static_cast<int>(i);
  return -1;
}

// Adds the edge or raises the count of an existing one, so a pair of nodes has one record per
// direction. It returns false and changes nothing when either id is unknown.
bool Impl::addEdge(OdInt32 fromId, OdInt32 toId, int* edgeIndex) {
  const int from = indexOfNode(fromId);
  const int to = indexOfNode(toId);
  if (from < 0 || to < 0) return false;
  const int existing = indexOfEdge(from, to);
  if (existing >= 0) {
    ++m_edges[static_cast<std::size_t>(existing)].refCount;
    if (edgeIndex) *edgeIndex = existing;
    return true;
  }
  // The new edge will land at this position, so the lists can point to it before the push_back.
  // With three edges stored and a source whose lastOut is 1, edge 1 gets nextOut 3 and the source
  // gets lastOut 3.
  const OdInt32 index = static_cast<OdInt32>(m_edges.size());
  OdDbEvalEdgeRecord edge;
  edge.from = from;
  edge.to = to;
  OdDbEvalNodeRecord& source = m_nodes[static_cast<std::size_t>(from)];
  if (source.lastOut >= 0)
    m_edges[static_cast<std::size_t>(source.lastOut)].nextOut = index;
  else
    source.firstOut = index;
  source.lastOut = index;
  OdDbEvalNodeRecord& target = m_nodes[static_cast<std::size_t>(to)];
  if (target.lastIn >= 0)
    m_edges[static_cast<std::size_t>(target.lastIn)].nextIn = index;
  else
    target.firstIn = index;
  target.lastIn = index;
  m_edges.push_back(edge);
  if (edgeIndex) *edgeIndex = index;
  return true;
}

// Erases the record alone. Later edges move down by one, so the lists and partner positions are
// stale until the caller runs rebuildLinks, which callers do once after their last removal.
void Impl::removeEdge(int edgeIndex) {
  if (edgeIndex < 0 || static_cast<std::size_t>(edgeIndex) >= m_edges.size()) throw OdError(eInvalidIndex);
  m_edges.erase(m_edges.begin() + edgeIndex);
}

// Derives the in and out lists and the partners from the from, to and flags of the edges,
// discarding the old values. The lists come out in array order. For edges 0: A to B, 1: A to C and
// 2: B to C, A gets firstOut 0 and lastOut 1, edge 0 gets nextOut 1, and C gets firstIn 1 and
// lastIn 2. Both ends of every edge must already be valid positions, because they are used as
// indexes unchecked.
void Impl::rebuildLinks() {
  for (OdDbEvalNodeRecord& node : m_nodes) node.firstIn = node.lastIn = node.firstOut = node.lastOut = -1;
  for (std::size_t i = 0; i < m_edges.size(); ++i) {
    OdDbEvalEdgeRecord& edge = m_edges[i];
    const OdInt32 index = static_cast<OdInt32>(i);
    edge.prevIn = edge.nextIn = edge.prevOut = edge.nextOut = -1;
    edge.partner = -1;
    OdDbEvalNodeRecord& source = m_nodes[static_cast<std::size_t>(edge.from)];
    if (source.lastOut >= 0) {
      m_edges[static_cast<std::size_t>(source.lastOut)].nextOut = index;
      edge.prevOut = source.lastOut;
    } else {
      source.firstOut = index;
    }
    source.lastOut = index;
    OdDbEvalNodeRecord& target = m_nodes[static_cast<std::size_t>(edge.to)];
    if (target.lastIn >= 0) {
      m_edges[static_cast<std::size_t>(target.lastIn)].nextIn = index;
      edge.prevIn = target.lastIn;
    } else {
      target.firstIn = index;
    }
    target.lastIn = index;
  }
  // Partners need a second pass, since the search walks the out list of the target and those lists
  // are complete only now. A flagged edge with no edge running back keeps partner -1.
  for (std::size_t i = 0; i < m_edges.size(); ++i) {
    OdDbEvalEdgeRecord& edge = m_edges[i];
    if (!(edge.flags & OdDbEvalEdgeRecord::kInversePair)) continue;
    for (OdInt32 e = m_nodes[static_cast<std::size_t>(edge.to)].firstOut; e >= 0;
         e = m_edges[static_cast<std::size_t>(e)].nextOut) {
      if (m_edges[static_cast<std::size_t>(e)].to != edge.from) continue;
      edge.partner = e;
      m_edges[static_cast<std::size_t>(e)].partner = static_cast<OdInt32>(i);
      break;
    }
  }
}

// Lists read from a file are walked by the evaluation: each must stay in range, end within the
// edge count and hold only edges of its node.
bool Impl::linksAreSound() const {
  // Ranges are tested before the lists are walked, because the walks use these values as indexes.
  // The prev links, the last ends and the partners are tested for range only, not for agreement
  // with the next links.
  const std::size_t edgeCount = m_edges.size();
  for (const OdDbEvalEdgeRecord& edge : m_edges) {
    if (edge.from < 0 || static_cast<std::size_t>(edge.from) >= m_nodes.size() || edge.to < 0 ||
        static_cast<std::size_t>(edge.to) >= m_nodes.size())
      return false;
    if (!inRangeOrNone(edge.prevIn, edgeCount) || !inRangeOrNone(edge.nextIn, edgeCount) ||
        !inRangeOrNone(edge.prevOut, edgeCount) || !inRangeOrNone(edge.nextOut, edgeCount) ||
        !inRangeOrNone(edge.partner, edgeCount))
      return false;
  }
  for (std::size_t n = 0; n < m_nodes.size(); ++n) {
    const OdDbEvalNodeRecord& node = m_nodes[n];
    if (!inRangeOrNone(node.firstIn, edgeCount) || !inRangeOrNone(node.lastIn, edgeCount) ||
        !inRangeOrNone(node.firstOut, edgeCount) || !inRangeOrNone(node.lastOut, edgeCount))
      return false;
    // A list cannot hold more entries than there are edges, so a higher step count means it loops
    // back on itself.
    std::size_t steps = 0;
    for (OdInt32 e = node.firstOut; e >= 0; e = m_edges[static_cast<std::size_t>(e)].nextOut)
      if (++steps > edgeCount || m_edges[static_cast<std::size_t>(e)].from != static_cast<OdInt32>(n)) return false;
    steps = 0;
    for (OdInt32 e = node.firstIn; e >= 0; e = m_edges[static_cast<std::size_t>(e)].nextIn)
      if (++steps > edgeCount || m_edges[static_cast<std::size_t>(e)].to != static_cast<OdInt32>(n)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Nodes.

OdInt32 OdDbEvalGraph::insertNode(OdDbEvalExpr* expression) {
  // Adds the expression and returns its node id; an expression already in the graph gets its
  // existing id back and no second notice. It is recognised by object id when it has one,
  // otherwise by address.
  Impl* self = writeGraphImpl(this);
  if (!expression) throw OdError(eNullObjectPointer);
  const OdDbObjectId exprId = expression->ownId();
  for (const OdDbEvalNodeRecord& node : self->m_nodes)
    if ((!exprId.isNull() && node.expressionId == exprId) || node.expression.get() == expression) return node.nodeId;
  // An expression that already has an object id becomes owned by the graph. One without an id is
  // tied to it through m_owningGraph below.
  if (!exprId.isNull()) expression->assignOwnerId(ownId());
  OdDbEvalNodeRecord node;
  // Ids only count up: with m_lastNodeId at 4 the new node is 5. Dropping a node does not lower
  // the counter, so an old id is not handed out again by a later insertion.
  node.nodeId = ++self->m_lastNodeId;
  node.expressionId = exprId;
  // A node not in a database is held by the graph until the graph is registered.
  if (exprId.isNull()) {
    node.expression = expression;
    self->m_holdsIds = false;
    OdDbEvalExprImpl::getImpl(expression)->m_owningGraph = this;
  }
  // Appending leaves the positions of the other nodes as they were, so edges, lists and the
  // evaluation order stay valid without a rebuild.
  self->m_nodes.push_back(node);
  // The id is stored and the record is in place before the notice, so onGraphAdd can already look
  // the node up.
  OdDbEvalExprImpl::getImpl(expression)->m_nodeId = node.nodeId;
  expression->onGraphAdd(this);
  return node.nodeId;
}

bool OdDbEvalGraph::dropNodeOfObject(OdDbEvalExpr* expression) {
  if (!expression) return false;
  // Membership is tested the way insertNode recorded it: by owner id for an expression with an
  // object id, by m_owningGraph otherwise. Without this test, an expression of another graph could
  // remove whichever node here has the same id.
  const bool resident = !expression->ownId().isNull();
  if (resident ? expression->recordedOwnerId() != ownId()
               : OdDbEvalExprImpl::getImpl(expression)->m_owningGraph != this)
    return false;
  return dropNode(expression->nodeId());
}

// Removes the node with all its edges. The neighbours hear of it first, then the node itself, and
// its record goes last, because nodeExpression needs the record to find the expression.
bool OdDbEvalGraph::dropNode(OdInt32 nodeId) {
  Impl* self = writeGraphImpl(this);
  const int index = self->indexOfNode(nodeId);
  if (index < 0) return false;
  // Runs from the last edge down, so erasing edge e does not move the edges still to be visited.
  for (int e = static_cast<int>(self->m_edges.size()) - 1; e >= 0; --e) {
    // A copy, because the array element is erased at the end of this round.
    const OdDbEvalEdgeRecord edge = self->m_edges[static_cast<std::size_t>(e)];
    int neighbour = -1;
    if (edge.from == index)
      neighbour = edge.to;
    else if (edge.to == index)
      neighbour = edge.from;
    else
      continue;
    OdDbEvalExprPtr other = nodeExpression(self->m_nodes[static_cast<std::size_t>(neighbour)].nodeId, OdDb::kForWrite);
    if (!other.isNull()) other->onAdjacentNodeRemove(nodeId);
    self->removeEdge(e);
  }
  OdDbEvalExprPtr own = nodeExpression(nodeId, OdDb::kForWrite);
  if (!own.isNull()) own->onGraphRemove(this);
  self->m_nodes.erase(self->m_nodes.begin() + index);
  // Edges hold node positions, so those above the erased one move down. After dropping position 1,
  // an edge from 2 to 3 runs from 1 to 2. No edge still touches the dropped position itself, as
  // the loop above removed them.
  for (OdDbEvalEdgeRecord& edge : self->m_edges) {
    if (edge.from > index) --edge.from;
    if (edge.to > index) --edge.to;
  }
  // The order also holds node positions, which no longer fit, so a new activation is needed before
  // the next run evaluates anything.
  self->m_order.clear();
  self->rebuildLinks();
  return true;
}

void OdDbEvalGraph::collectNodeIds(OdArray<OdInt32>& ids) const {
  for (const OdDbEvalNodeRecord& node : readGraphImpl(this)->m_nodes) ids.push_back(node.nodeId);
}

OdDbEvalExprPtr OdDbEvalGraph::nodeExpression(OdInt32 nodeId, OdDb::OpenMode mode) const {
  // Returns null for an unknown id and for a node that has neither pointer nor object id. Callers
  // therefore test the result before sending a notice.
  const Impl* self = readGraphImpl(this);
  const int index = self->indexOfNode(nodeId);
  if (index < 0) return OdDbEvalExprPtr();
  const OdDbEvalNodeRecord& node = self->m_nodes[static_cast<std::size_t>(index)];
  // A held expression is returned as it is; mode applies only to one that has to be opened through
  // its object id.
  if (!node.expression.isNull()) return node.expression;
  if (node.expressionId.isNull()) return OdDbEvalExprPtr();
  OdDbObjectPtr object = node.expressionId.fetchObject(mode);
  return OdDbEvalExprPtr::cast(object.get());
}

// ---------------------------------------------------------------------------------------------
// Edges.

bool OdDbEvalGraph::linkNodesWithFlag(OdInt32 fromId, OdInt32 toId, bool inversePair) {
  // Adds one edge, or with inversePair one in each direction, each flagged and naming the other as
  // partner. Both end nodes get a notice for each direction, sent once that edge is stored.
  Impl* self = writeGraphImpl(this);
  int forward = -1;
  if (!self->addEdge(fromId, toId, &forward)) return false;
  for (OdInt32 id : {fromId, toId}) {
    OdDbEvalExprPtr node = nodeExpression(id, OdDb::kForWrite);
    if (!node.isNull()) node->onEdgeAdd(fromId, toId, inversePair);
  }
  if (!inversePair) return true;
  int backward = -1;
  if (!self->addEdge(toId, fromId, &backward)) return false;
  for (OdInt32 id : {toId, fromId}) {
    OdDbEvalExprPtr node = nodeExpression(id, OdDb::kForWrite);
    if (!node.isNull()) node->onEdgeAdd(toId, fromId, inversePair);
  }
  // The references are taken only after both addEdge calls, since a push_back may reallocate the
  // array. The positions remain usable because addEdge appends.
  OdDbEvalEdgeRecord& a = self->m_edges[static_cast<std::size_t>(forward)];
  OdDbEvalEdgeRecord& b = self->m_edges[static_cast<std::size_t>(backward)];
  a.flags |= OdDbEvalEdgeRecord::kInversePair;
  b.flags |= OdDbEvalEdgeRecord::kInversePair;
  a.partner = backward;
  b.partner = forward;
  return true;
}

bool OdDbEvalGraph::linkNodes(OdInt32 fromId, OdInt32 toId) { return linkNodesWithFlag(fromId, toId, false); }

bool OdDbEvalGraph::unlinkNodes(OdInt32 fromId, OdInt32 toId) {
  // Takes back one link. The edge goes when its count reaches zero, and both nodes are notified
  // whether or not it went.
  Impl* self = writeGraphImpl(this);
  const int edgeIndex = self->indexOfEdge(self->indexOfNode(fromId), self->indexOfNode(toId));
  if (edgeIndex < 0 || self->indexOfNode(fromId) < 0) return false;
  OdDbEvalEdgeRecord& edge = self->m_edges[static_cast<std::size_t>(edgeIndex)];
  const OdInt32 partner = edge.partner;
  // The stored partner is used only if the edge is flagged and the position is in range, because
  // it may have come from a file.
  const bool paired =
      (edge.flags & OdDbEvalEdgeRecord::kInversePair) && inRangeOrNone(partner, self->m_edges.size()) && partner >= 0;
  if (paired) --self->m_edges[static_cast<std::size_t>(partner)].refCount;
  // At a count of 2 this call leaves the edge at 1 and nothing moves. The next call removes it,
  // and only then do the order and the lists need resetting.
  if (--edge.refCount <= 0) {
    if (paired) {
      // The higher position goes first. For positions 3 and 5, erasing 3 first would move the
      // other edge to 4 and the second call would hit the wrong record.
      self->removeEdge(std::max(edgeIndex, static_cast<int>(partner)));
      self->removeEdge(std::min(edgeIndex, static_cast<int>(partner)));
    } else {
      self->removeEdge(edgeIndex);
    }
    self->m_order.clear();
    self->rebuildLinks();
  }
  OdDbEvalExprPtr from = nodeExpression(fromId, OdDb::kForWrite);
  if (!from.isNull()) from->onAdjacentEdgeRemove(toId);
  OdDbEvalExprPtr to = nodeExpression(toId, OdDb::kForWrite);
  if (!to.isNull()) to->onAdjacentEdgeRemove(fromId);
  return true;
}

void OdDbEvalGraph::edgesInto(OdInt32 nodeId, OdArray<OdDbEvalEdgeInfo>& edges) const {
  // Appends to the caller's array without clearing it. An unknown node adds nothing.
  const Impl* self = readGraphImpl(this);
  const int index = self->indexOfNode(nodeId);
  if (index < 0) return;
  // Ends the walk after as many steps as there are edges, even if the list were to loop.
  std::size_t guard = 0;
  for (OdInt32 e = self->m_nodes[static_cast<std::size_t>(index)].firstIn; e >= 0 && guard++ < self->m_edges.size();
       e = self->m_edges[static_cast<std::size_t>(e)].nextIn)
    edges.push_back(describe(self, self->m_edges[static_cast<std::size_t>(e)]));
}

void OdDbEvalGraph::edgesOutOf(OdInt32 nodeId, OdArray<OdDbEvalEdgeInfo>& edges) const {
  const Impl* self = readGraphImpl(this);
  const int index = self->indexOfNode(nodeId);
  if (index < 0) return;
  std::size_t guard = 0;
  for (OdInt32 e = self->m_nodes[static_cast<std::size_t>(index)].firstOut; e >= 0 && guard++ < self->m_edges.size();
       e = self->m_edges[static_cast<std::size_t>(e)].nextOut)
    edges.push_back(describe(self, self->m_edges[static_cast<std::size_t>(e)]));
}

bool OdDbEvalGraph::edgeDetails(OdInt32 fromId, OdInt32 toId, OdDbEvalEdgeInfo& info) const {
  // Leaves info untouched when it returns false, which covers an unknown node as well as a missing
  // edge.
  const Impl* self = readGraphImpl(this);
  const int from = self->indexOfNode(fromId);
  const int to = self->indexOfNode(toId);
  if (from < 0 || to < 0) return false;
  const int edge = self->indexOfEdge(from, to);
  if (edge < 0) return false;
  info = describe(self, self->m_edges[static_cast<std::size_t>(edge)]);
  return true;
}

void OdDbEvalGraph::reservedOperation() { throw OdError(eNotImplementedYet); }
void OdDbEvalGraph::reservedQueryA() const { throw OdError(eNotImplementedYet); }
void OdDbEvalGraph::reservedQueryB() const { throw OdError(eNotImplementedYet); }

// ---------------------------------------------------------------------------------------------
// Activation and runs.

void Impl::resetEvaluation() {
  // Takes the graph back to nothing activated. Only the blocked bit is cleared, so the inverse
  // pair flags survive from one activation to the next.
  m_order.clear();
  for (OdDbEvalNodeRecord& node : m_nodes) node.evaluationFlag = false;
  for (OdDbEvalEdgeRecord& edge : m_edges) edge.flags &= ~OdDbEvalEdgeRecord::kBlocked;
}

// Breadth first from the given nodes; every node joins the order once, so cycles end the walk.
bool Impl::activate(const OdArray<OdInt32>& nodeIds) {
  // Appends to m_order, so the caller must reset the evaluation first, as markActive does.
  std::vector<bool> queued(m_nodes.size(), false);
  for (OdInt32 id : nodeIds) {
    const int index = indexOfNode(id);
    if (index < 0) {
      // An unknown id cancels the whole activation; the reset drops the starting nodes already
      // entered.
      resetEvaluation();
      return false;
    }
    m_order.push_back(index);
    queued[static_cast<std::size_t>(index)] = true;
  }
  std::size_t roundStart = 0;
  while (roundStart < m_order.size()) {
    // The end of the round is fixed before the order grows. For edges 0 to 1, 0 to 2 and 1 to 2
    // starting at node 0, the first round adds 1 and 2, the second finds 2 already queued, and the
    // result is 0, 1, 2.
    const std::size_t roundEnd = m_order.size();
    for (std::size_t k = roundStart; k < roundEnd; ++k) {
      const OdDbEvalNodeRecord& node = m_nodes[static_cast<std::size_t>(m_order[k])];
      std::size_t guard = 0;
      for (OdInt32 e = node.firstOut; e >= 0 && guard++ < m_edges.size();
           e = m_edges[static_cast<std::size_t>(e)].nextOut) {
        OdDbEvalEdgeRecord& edge = m_edges[static_cast<std::size_t>(e)];
        if (queued[static_cast<std::size_t>(edge.to)] || (edge.flags & OdDbEvalEdgeRecord::kBlocked)) continue;
        // Crossing one edge of an inverse pair blocks the one running back. The mark outlasts the
        // walk and is cleared by the next resetEvaluation.
        if ((edge.flags & OdDbEvalEdgeRecord::kInversePair) && edge.partner >= 0)
          m_edges[static_cast<std::size_t>(edge.partner)].flags |= OdDbEvalEdgeRecord::kBlocked;
        m_order.push_back(edge.to);
        queued[static_cast<std::size_t>(edge.to)] = true;
      }
    }
    roundStart = roundEnd;
  }
  return true;
}

bool OdDbEvalGraph::markActive(const OdArray<OdInt32>& nodeIds, OdArray<OdInt32>* activated, void*) {
  Impl* self = readGraphImpl(this);
  // Each activation replaces the previous one. An empty list therefore just clears the state and
  // succeeds, and the last parameter is not used.
  self->resetEvaluation();
  if (nodeIds.isEmpty()) return true;
  if (!self->activate(nodeIds)) return false;
  if (activated)
    for (OdInt32 index : self->m_order) activated->push_back(self->m_nodes[static_cast<std::size_t>(index)].nodeId);
  return true;
}

bool OdDbEvalGraph::markActiveCollect(const OdArray<OdInt32>& nodeIds, OdArray<OdInt32>* activated) {
  return markActive(nodeIds, activated, nullptr);
}

bool OdDbEvalGraph::markActiveOnly(const OdArray<OdInt32>& nodeIds) { return markActive(nodeIds, nullptr, nullptr); }

bool OdDbEvalGraph::isNodeActive(OdInt32 nodeId, bool& active) const {
  const Impl* self = readGraphImpl(this);
  // An unknown node returns false and leaves active as the caller set it.
  const int index = self->indexOfNode(nodeId);
  if (index < 0) return false;
  active = self->m_nodes[static_cast<std::size_t>(index)].evaluationFlag;
  return true;
}

bool OdDbEvalGraph::runGraph(const OdDbEvalContext* context) {
  // Sends the start notice to every node, evaluates the activated ones in order, then sends the
  // end notice to every node. Without a prior activation the order is empty, so the notices go out
  // but nothing is evaluated.
  const Impl* self = readGraphImpl(this);
  // Node ids first: an evaluation may not change the graph, but the records are not ours to hold.
  std::vector<std::pair<OdInt32, bool>> nodes;
  for (const OdDbEvalNodeRecord& node : self->m_nodes) nodes.emplace_back(node.nodeId, node.evaluationFlag);
  std::vector<OdInt32> order;
  for (OdInt32 index : self->m_order) order.push_back(self->m_nodes[static_cast<std::size_t>(index)].nodeId);
  for (const auto& [id, flag] : nodes) {
    OdDbEvalExprPtr node = nodeExpression(id, OdDb::kForRead);
    if (!node.isNull()) node->onEvaluationStart(flag);
  }
  for (OdInt32 id : order) {
    OdDbEvalExprPtr node = nodeExpression(id, OdDb::kForWrite);
    // A node whose expression cannot be had is passed over and does not fail the run.
    if (node.isNull() || node->evaluate(context)) continue;
    // The failed node was opened for writing. Releasing it first matters because the loop below
    // opens every node for reading, this one included.
    node = nullptr;
    for (const auto& [otherId, flag] : nodes) {
      OdDbEvalExprPtr other = nodeExpression(otherId, OdDb::kForRead);
      if (!other.isNull()) other->onEvaluationAbort(flag);
    }
    return false;
  }
  for (const auto& [id, flag] : nodes) {
    OdDbEvalExprPtr node = nodeExpression(id, OdDb::kForRead);
    if (!node.isNull()) node->onEvaluationEnd(flag);
  }
  return true;
}

bool OdDbEvalGraph::runGraphNoContext() { return runGraph(nullptr); }

bool OdDbEvalGraph::runWithContext(const OdDbEvalContext* context, const OdArray<OdInt32>* nodeIds) {
  // A null list only clears the state and runs nothing. An empty list still reaches runGraph,
  // which sends the notices without evaluating.
  readGraphImpl(this)->resetEvaluation();
  if (!nodeIds) return true;
  if (!markActive(*nodeIds, nullptr, nullptr)) return false;
  return runGraph(context);
}

// ---------------------------------------------------------------------------------------------
// Database.

OdResult OdDbEvalGraph::registerInDatabase(OdDbDatabase* database) {
  if (!ownId().isNull()) return eAlreadyInDatabase;
  if (!database) return eNoDatabase;
  // The graph goes in first, because its own id becomes the owner id of each expression below.
  database->addObjectToDatabase(this);
  Impl* self = impl(this);
  for (OdDbEvalNodeRecord& node : self->m_nodes) {
    // Nodes without a held pointer already refer to their expression by object id and need no
    // change.
    if (node.expression.isNull()) continue;
    // The expression must be registered before its id is taken. The pointer is dropped last, and
    // from then on nodeExpression opens the node through the id.
    if (node.expression->ownId().isNull()) node.expression->registerInDatabase(database);
    node.expressionId = node.expression->ownId();
    node.expression->assignOwnerId(ownId());
    node.expression = nullptr;
  }
  self->m_holdsIds = true;
  return eOk;
}

OdDbEvalGraphPtr OdDbEvalGraph::openFromExtensionDictionary(const OdDbObject* owner, const OdString& key,
                                                            OdDb::OpenMode mode) {
  if (!owner) return OdDbEvalGraphPtr();
  const OdDbObjectId extensionId = owner->extensionDictionaryId();
  if (extensionId.isNull()) return OdDbEvalGraphPtr();
  // The dictionary is opened for reading whatever the mode; mode applies to the entry alone. An
  // owner without an extension dictionary gives null, while a dictionary object of another class
  // throws.
  OdDbObjectPtr object = extensionId.fetchObject(OdDb::kForRead);
  if (object.isNull()) return OdDbEvalGraphPtr();
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object.get());
  if (dictionary.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
  OdDbObjectPtr entry = dictionary->openEntry(key, mode);
  return OdDbEvalGraphPtr::cast(entry.get());
}

void OdDbEvalGraph::copyContentsFrom(const OdRxObject* source) {
  // A null source fails the cast as well and is reported with a null class.
  const OdDbEvalGraph* other = dynamic_cast<const OdDbEvalGraph*>(source);
  if (!other) throw OdError_NotThatKindOfClass(source ? source->classDescriptor() : nullptr, desc());
  OdDbObject::copyContentsFrom(source);
  const Impl* from = readGraphImpl(other);
  Impl* self = impl(this);
  self->m_nodes = from->m_nodes;
  self->m_edges = from->m_edges;
  self->m_lastNodeId = from->m_lastNodeId;
  self->m_order.clear();
  self->m_holdsIds = from->m_holdsIds;
  // For a source in a database the records still name its own expressions by id, so each one is
  // cloned below. The copy then holds the clones by pointer until it is registered.
  if (!other->isInDatabase()) return;
  self->m_holdsIds = false;
  for (OdDbEvalNodeRecord& node : self->m_nodes) {
    OdDbEvalExprPtr original = other->nodeExpression(node.nodeId, OdDb::kForRead);
    node.expressionId = OdDbObjectId();
    node.expression = nullptr;
    // The record stays even without an expression. Leaving it out would shift the node positions
    // that the copied edges use.
    if (original.isNull()) continue;
    OdDbEvalExprPtr clone = OdDbEvalExprPtr::cast(original->cloneObject().get());
    if (clone.isNull()) continue;
    clone->onGraphCopyIn(this);
    node.expression = clone;
  }
}

void OdDbEvalGraph::identityHandOverHook(OdDbObject*) {}

void Impl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::downgradeForSave(object, format, version);
  // An expression with an object id is an object of its own, so the graph passes the target format
  // and version on to it. Nodes held by pointer are skipped.
  for (const OdDbEvalNodeRecord& node : m_nodes) {
    if (node.expressionId.isNull()) continue;
    OdDbObjectPtr expression = node.expressionId.fetchObject(OdDb::kForWrite);
    if (!expression.isNull())
      OdDbObjectImpl::getImpl(expression.get())->downgradeForSave(expression.get(), format, version);
  }
}

void Impl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::upgradeAfterLoad(object, format, version);
  // Mirrors the save side: the expressions are reached through their ids and told the format and
  // version of the loaded file.
  for (const OdDbEvalNodeRecord& node : m_nodes) {
    if (node.expressionId.isNull()) continue;
    OdDbObjectPtr expression = node.expressionId.fetchObject(OdDb::kForWrite);
    if (!expression.isNull()) expression->notifyStubOnce(format, version, nullptr);
  }
}

// ---------------------------------------------------------------------------------------------
// Filing.

OdResult OdDbEvalGraph::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  Impl* self = impl(this);
  // The records are read into local arrays, so a count that is refused leaves the graph's own
  // records as they were.
  const OdInt32 lastNodeId = filer->readInt32();
  // The writer stores the last node id twice and the second copy is not needed. It must still be
  // read to keep the filer in step, as must the other values dropped below.
  filer->readInt32();
  const OdInt32 nodeCount = filer->readInt32();
  if (!filed::countFits(nodeCount, kMaxRecords)) return eObjectImproperlyRead;
  std::vector<OdDbEvalNodeRecord> nodes;
  for (OdInt32 i = 0; i < nodeCount; ++i) {
    OdDbEvalNodeRecord node;
    filer->readInt32();
    filer->readInt32();
    node.nodeId = filer->readInt32();
    node.expressionId = filer->readHardOwnerRef();
    node.firstIn = filer->readInt32();
    node.lastIn = filer->readInt32();
    node.firstOut = filer->readInt32();
    node.lastOut = filer->readInt32();
    nodes.push_back(node);
  }
  const OdInt32 edgeCount = filer->readInt32();
  if (!filed::countFits(edgeCount, kMaxRecords)) return eObjectImproperlyRead;
  std::vector<OdDbEvalEdgeRecord> edges;
  for (OdInt32 i = 0; i < edgeCount; ++i) {
    OdDbEvalEdgeRecord edge;
    filer->readInt32();
    edge.flags = filer->readInt32();
    edge.refCount = filer->readInt32();
    edge.from = filer->readInt32();
    edge.to = filer->readInt32();
    edge.prevIn = filer->readInt32();
    edge.nextIn = filer->readInt32();
    edge.prevOut = filer->readInt32();
    edge.nextOut = filer->readInt32();
    edge.partner = filer->readInt32();
    edges.push_back(edge);
  }
  self->m_lastNodeId = lastNodeId;
  self->m_nodes = std::move(nodes);
  self->m_edges = std::move(edges);
  self->m_order.clear();
  self->m_holdsIds = true;
  // Edge ends are checked before linksAreSound and rebuildLinks, because rebuildLinks uses them as
  // indexes without a test of its own.
  for (const OdDbEvalEdgeRecord& edge : self->m_edges)
    if (!inRangeOrNone(edge.from, self->m_nodes.size()) || edge.from < 0 ||
        !inRangeOrNone(edge.to, self->m_nodes.size()) || edge.to < 0)
      return eInvalidInput;
  // Unsound lists are no reason to refuse the graph, since they can be derived again from the edge
  // ends.
  if (!self->linksAreSound()) self->rebuildLinks();
  return eOk;
}

void OdDbEvalGraph::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const Impl* self = impl(this);
  // The sequence must match readDwgFields value for value, as nothing in the stream marks the
  // fields.
  filer->writeInt32(self->m_lastNodeId);
  filer->writeInt32(self->m_lastNodeId);
  filer->writeInt32(static_cast<OdInt32>(self->m_nodes.size()));
  for (std::size_t i = 0; i < self->m_nodes.size(); ++i) {
    const OdDbEvalNodeRecord& node = self->m_nodes[i];
    // The position and the 32 after it are read and dropped by readDwgFields, where the order of
    // the records alone gives the positions.
    filer->writeInt32(static_cast<OdInt32>(i));
    filer->writeInt32(32);
    filer->writeInt32(node.nodeId);
    filer->writeHardOwnerRef(node.expressionId);
    filer->writeInt32(node.firstIn);
    filer->writeInt32(node.lastIn);
    filer->writeInt32(node.firstOut);
    filer->writeInt32(node.lastOut);
  }
  filer->writeInt32(static_cast<OdInt32>(self->m_edges.size()));
  for (std::size_t i = 0; i < self->m_edges.size(); ++i) {
    const OdDbEvalEdgeRecord& edge = self->m_edges[i];
    filer->writeInt32(static_cast<OdInt32>(i));
    filer->writeInt32(edge.flags);
    filer->writeInt32(edge.refCount);
    filer->writeInt32(edge.from);
    filer->writeInt32(edge.to);
    filer->writeInt32(edge.prevIn);
    filer->writeInt32(edge.nextIn);
    filer->writeInt32(edge.prevOut);
    filer->writeInt32(edge.nextOut);
    filer->writeInt32(edge.partner);
  }
}

OdResult OdDbEvalGraph::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdString(kMarker))) return eBadDxfSequence;
  if (!takeGroup(filer, 96)) return eBadDxfSequence;
  const OdInt32 lastNodeId = filer->readInt32();
  if (!takeGroup(filer, 97)) return eBadDxfSequence;
  filer->readInt32();
  Impl* self = impl(this);
  std::vector<OdDbEvalNodeRecord> nodes;
  // DXF carries no record counts here. Group 91 opens a node and group 92 opens an edge, so the
  // first group that is not 91 ends the nodes.
  while (takeGroup(filer, 91)) {
    // The limit is 1 << 20, or 1048576 nodes.
    if (nodes.size() >= static_cast<std::size_t>(kMaxRecords)) return eBadDxfSequence;
    filer->readInt32();
    OdDbEvalNodeRecord node;
    if (!takeGroup(filer, 93)) return eBadDxfSequence;
    filer->readInt32();
    if (!takeGroup(filer, 95)) return eBadDxfSequence;
    node.nodeId = filer->readInt32();
    if (!takeGroup(filer, 360)) return eBadDxfSequence;
    node.expressionId = filer->readObjectId();
    // All four ends use group 92 and are told apart by order alone, which must stay that of
    // writeDxfFields. Taking exactly four keeps the 92 of the first edge out of the last node.
    OdInt32* ends[] = {&node.firstIn, &node.lastIn, &node.firstOut, &node.lastOut};
    for (OdInt32* end : ends) {
      if (!takeGroup(filer, 92)) return eBadDxfSequence;
      *end = filer->readInt32();
    }
    nodes.push_back(node);
  }
  std::vector<OdDbEvalEdgeRecord> edges;
  while (takeGroup(filer, 92)) {
    const OdInt32 position = filer->readInt32();
    // Positions run 0, 1, 2 ...; one past the end or a gap would make records out of nothing.
    if (position < 0 || static_cast<std::size_t>(position) > edges.size() || position >= kMaxRecords)
      return eBadDxfSequence;
    // With two edges read, position 2 appends a record, position 0 or 1 fills an existing one
    // again, and position 3 was refused above.
    if (static_cast<std::size_t>(position) == edges.size()) edges.emplace_back();
    OdDbEvalEdgeRecord& edge = edges[static_cast<std::size_t>(position)];
    // An edge that breaks off ends the list without failing the read, unlike a node that breaks
    // off. It keeps the fields read so far, and its ends still have to pass the range check below.
    if (!takeGroup(filer, 93)) break;
    edge.flags = filer->readInt32();
    if (!takeGroup(filer, 94)) break;
    edge.refCount = filer->readInt32();
    if (!takeGroup(filer, 91)) break;
    edge.from = filer->readInt32();
    if (!takeGroup(filer, 91)) break;
    edge.to = filer->readInt32();
    OdInt32* links[] = {&edge.prevIn, &edge.nextIn, &edge.prevOut, &edge.nextOut, &edge.partner};
    bool complete = true;
    for (OdInt32* link : links) {
      if (!takeGroup(filer, 92)) {
        complete = false;
        break;
      }
      *link = filer->readInt32();
    }
    if (!complete) break;
  }
  // The check runs on the local arrays, so a bad edge leaves the records the graph had before.
  for (const OdDbEvalEdgeRecord& edge : edges)
    if (edge.from < 0 || static_cast<std::size_t>(edge.from) >= nodes.size() || edge.to < 0 ||
        static_cast<std::size_t>(edge.to) >= nodes.size())
      return eBadDxfSequence;
  self->m_lastNodeId = lastNodeId;
  self->m_nodes = std::move(nodes);
  self->m_edges = std::move(edges);
  self->m_order.clear();
  self->m_holdsIds = true;
  if (!self->linksAreSound()) self->rebuildLinks();
  return eOk;
}

void OdDbEvalGraph::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  const Impl* self = impl(this);
  filer->writeString(100, OdString(kMarker));
  filer->writeInt32(96, self->m_lastNodeId);
  filer->writeInt32(97, self->m_lastNodeId);
  // Every node comes before the first edge, because the reader moves to the edges at the first
  // group that is not 91.
  for (std::size_t i = 0; i < self->m_nodes.size(); ++i) {
    const OdDbEvalNodeRecord& node = self->m_nodes[i];
    filer->writeInt32(91, static_cast<OdInt32>(i));
    filer->writeInt32(93, 32);
    filer->writeInt32(95, node.nodeId);
    filer->writeObjectId(360, node.expressionId);
    filer->writeInt32(92, node.firstIn);
    filer->writeInt32(92, node.lastIn);
    filer->writeInt32(92, node.firstOut);
    filer->writeInt32(92, node.lastOut);
  }
  for (std::size_t i = 0; i < self->m_edges.size(); ++i) {
    const OdDbEvalEdgeRecord& edge = self->m_edges[i];
    filer->writeInt32(92, static_cast<OdInt32>(i));
    filer->writeInt32(93, edge.flags);
    filer->writeInt32(94, edge.refCount);
    // Both ends use group 91, the source first; the reader relies on that order.
    filer->writeInt32(91, edge.from);
    filer->writeInt32(91, edge.to);
    filer->writeInt32(92, edge.prevIn);
    filer->writeInt32(92, edge.nextIn);
    filer->writeInt32(92, edge.prevOut);
    filer->writeInt32(92, edge.nextOut);
    filer->writeInt32(92, edge.partner);
  }
}

void OdDbEvalGraph::applyUndoRecord(OdDbDwgFiler* undoFiler, OdRxClass* recordClass) {
  // Records of other classes belong to the base class. Here only a record starting with 1 is acted
  // on, and any other is ignored.
  if (recordClass != desc()) {
    OdDbObject::applyUndoRecord(undoFiler, recordClass);
    return;
  }
  if (undoFiler->readInt16() != 1) return;
  if (OdDbDatabase* database = residentDatabase()) OdDbDatabaseUndoState::of(database)->forceNextRecord();
  const void* context = undoFiler->readAddress();
  requireWritable(false, true);
  // Writes a record of the same layout, the class, the 1 and the address just read, so that
  // applying it later comes back to this branch.
  if (OdDbDwgFiler* recorder = undoRecorderFor()) {
    recorder->writeAddress(desc());
    recorder->writeInt16(1);
    recorder->writeAddress(context);
  }
}
