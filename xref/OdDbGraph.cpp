// The reference graph, its cycle search and the graph of a drawing's external references.

#include "xref/OdDbGraph.h"

#include <algorithm>
#include <vector>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// Keeps nodes joined by directed edges, each edge stored twice: in the source's outgoing list and
// in the target's incoming list. The graph holds one reference to each node it contains, while the
// edges are plain pointers without a reference. Adding an edge marks the cycle lists stale, and
// computeCycleNodes rebuilds them only when they are stale. buildFromDatabase fills such a graph
// from a drawing's block table, host first, because linkNodes treats node 0 as the head.
OdRxObjectPtr newXrefNodeObject() {
  return OdRxObjectPtr(static_cast<OdRxObject*>(new OdRxObjectImpl<OdDbXrefGraphNode>()), kOdAdopt);
}

// Removes the first occurrence; false when absent.
bool removeFirst(OdArray<OdDbGraphNode*>& list, OdDbGraphNode* node) {
  for (OdUInt32 i = 0; i < list.length(); ++i)
    if (list[i] == node) {
      list.removeAt(i);
      return true;
    }
  return false;
}

bool holds(const OdArray<OdDbGraphNode*>& list, const OdDbGraphNode* node) {
  for (OdUInt32 i = 0; i < list.length(); ++i)
    if (list[i] == node) return true;
  return false;
}

// The file name of a path without drive, folders and extension.
OdString baseFileName(const OdString& path) {
  // For "C:\dwg\plan.v2.dwg" start ends just behind the last separator and only the last dot
  // counts, which gives "plan.v2".
  int start = 0;
  for (int i = 0; i < path.getLength(); ++i) {
    const OdChar unit = path.codeUnitAt(i);
    if (unit == u'\\' || unit == u'/' || unit == u':') start = i + 1;
  }
  OdString name = path.substringFrom(start);
  const int dot = name.lastIndexOfChar(u'.');
  // A dot at position 0 is not taken for an extension, so ".dwg" stays whole instead of becoming
  // empty.
  return dot > 0 ? name.leading(dot) : name;
}

}  // namespace

ODRX_DEFINE_RTTI(OdDbGraphNode, OdRxObject, OD_T("OdDbGraphNode"))
ODRX_DEFINE_MEMBERS(OdDbXrefGraphNode, OdDbGraphNode, OD_T("OdDbXrefGraphNode"), newXrefNodeObject, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)

OdDbGraphNodePtr newGraphNode() {
  return OdDbGraphNodePtr(static_cast<OdDbGraphNode*>(new OdRxObjectImpl<OdDbGraphNode>()), kOdAdopt);
}

OdDbXrefGraphNodePtr newXrefGraphNode() {
  if (!OdDbXrefGraphNode::desc()) throw OdError(eNotInitializedYet);
  // The instance comes from the class descriptor, which was given newXrefNodeObject as its maker,
  // so the class has to be registered first.
  OdRxObjectPtr made = OdDbXrefGraphNode::desc()->createInstance();
  OdDbXrefGraphNodePtr node = OdDbXrefGraphNodePtr::cast(made);
  if (node.isNull())
    throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), OdDbXrefGraphNode::desc());
  return node;
}

void OdDbGraphNode::linkTo(OdDbGraphNode* other) {
  if (!m_owner) throw OdError(eInvalidOwnerObject);
  m_owner->linkNodes(this, other);
  m_owner->markCyclesStale();
}

void OdDbGraphNode::unlinkAll() {
  if (!m_owner) throw OdError(eInvalidOwnerObject);
  // A node off every cycle appears in no cycle list, so the lists stay right when it loses its
  // edges. Only a node on a cycle makes them stale, and isOnCycle can be asked only while they are
  // up to date.
  if (!m_owner->cyclesStale() && isOnCycle()) m_owner->markCyclesStale();
  // The neighbour's matching entry goes before the own one, so the two halves of an edge vanish
  // together and no neighbour is left pointing here.
  while (!m_incoming.isEmpty()) {
    removeFirst(m_incoming.last()->m_outgoing, this);
    m_incoming.removeAt(m_incoming.length() - 1);
  }
  while (!m_outgoing.isEmpty()) {
    removeFirst(m_outgoing.last()->m_incoming, this);
    m_outgoing.removeAt(m_outgoing.length() - 1);
  }
}

OdDbGraph::~OdDbGraph() { releaseAllNodes(); }

OdDbGraphNode* OdDbGraph::headNode() const { return m_nodes.isEmpty() ? nullptr : m_nodes[0]; }

void OdDbGraph::appendNode(OdDbGraphNode* node) {
  if (!node) throw OdError(eNullObjectPointer);
  if (node->m_owner) throw OdError(eInvalidOwnerObject);
  node->m_owner = this;
  m_nodes.push_back(node);
  node->addReference();
  // A node without an owner has no edges yet, because linkNodes demands an owner on both ends. It
  // counts as acyclic at once and the cycle lists need no new run.
  ++m_acyclicCount;
}

void OdDbGraph::dropNode(OdDbGraphNode* node) {
  if (!node) throw OdError(eNullObjectPointer);
  if (!removeFirst(m_nodes, node)) throw OdError(eInvalidOwnerObject);
  // The node still has its owner here, which unlinkAll requires. If it lay on a cycle the lists
  // are now stale and the count is left for the next computeCycleNodes.
  node->unlinkAll();
  if (!m_cyclesStale) --m_acyclicCount;
  // Comes last, since giving up the graph's reference may destroy the node.
  node->releaseReference();
}

void OdDbGraph::linkNodes(OdDbGraphNode* source, OdDbGraphNode* target) {
  if (!source || !target) throw OdError(eNullObjectPointer);
  if (source->m_owner != this || target->m_owner != this) throw OdError(eInvalidOwnerObject);
  if (holds(source->m_outgoing, target)) return;
  source->m_outgoing.push_back(target);
  // Marks the nodes the head points at directly; the head must therefore be appended before its
  // edges are made.
  if (source == headNode()) target->m_flags |= OdDbGraphNode::kFirstLevel;
  if (holds(target->m_incoming, source)) throw OdError(eOk);
  target->m_incoming.push_back(source);
  m_cyclesStale = true;
}

void OdDbGraph::releaseAllNodes() {
  // The list is copied and emptied first, so the graph no longer lists a node whose reference is
  // being released.
  const OdArray<OdDbGraphNode*> nodes = m_nodes;
  m_nodes.clear();
  for (OdUInt32 i = 0; i < nodes.length(); ++i) nodes[i]->releaseReference();
}

bool OdDbGraph::computeCycleNodes(OdDbGraphNode* start) {
  if (m_cyclesStale) {
    std::vector<OdDbGraphNode*> work;
    work.reserve(m_nodes.length());
    m_acyclicCount = 0;
    for (OdUInt32 i = 0; i < m_nodes.length(); ++i) {
      m_nodes[i]->m_cycleOutgoing.clear();
      m_nodes[i]->m_cycleIncoming.clear();
    }
    // Queues a node that has no edge left on one side. The kQueued bit keeps it from entering the
    // work list twice.
    auto queueWhenLoose = [&work](OdDbGraphNode* node) {
      if ((node->m_flags & OdDbGraphNode::kQueued) == 0 &&
          (node->m_cycleIncoming.isEmpty() || node->m_cycleOutgoing.isEmpty())) {
        work.push_back(node);
        node->m_flags |= OdDbGraphNode::kQueued;
      }
    };
    auto seed = [&queueWhenLoose](OdDbGraphNode* node) {
      if ((node->m_flags & OdDbGraphNode::kQueued) != 0) return;
      node->m_cycleIncoming = node->m_incoming;
      node->m_cycleOutgoing = node->m_outgoing;
      queueWhenLoose(node);
    };
    // The start node is only checked and seeded first; all nodes are seeded next, so it does not
    // narrow the search. When the check throws, the lists are still marked stale and the next call
    // starts over.
    if (start) {
      if (start->m_owner != this) throw OdError(eInvalidOwnerObject);
      seed(start);
    }
    // The peeling works on copies of the edge lists, so the real edges survive. With A to B, B to
    // C and C to B, only A is loose: it is taken out, B loses that incoming edge but keeps the one
    // from C, and B and C stay.
    for (OdUInt32 i = 0; i < m_nodes.length(); ++i) seed(m_nodes[i]);
    // A node with nothing left on one side cannot lie on a cycle: take it out, which may loosen
    // its neighbours. What stays are the nodes of cycles and those between them.
    while (!work.empty()) {
      OdDbGraphNode* node = work.back();
      work.pop_back();
      ++m_acyclicCount;
      node->m_flags &= ~OdDbGraphNode::kQueued;
      while (!node->m_cycleIncoming.isEmpty()) {
        OdDbGraphNode* other = node->m_cycleIncoming.last();
        removeFirst(other->m_cycleOutgoing, node);
        queueWhenLoose(other);
        node->m_cycleIncoming.removeAt(node->m_cycleIncoming.length() - 1);
      }
      while (!node->m_cycleOutgoing.isEmpty()) {
        OdDbGraphNode* other = node->m_cycleOutgoing.last();
        removeFirst(other->m_cycleIncoming, node);
        queueWhenLoose(other);
        node->m_cycleOutgoing.removeAt(node->m_cycleOutgoing.length() - 1);
      }
    }
    m_cyclesStale = false;
  }
  // Each node peeled off was counted, so fewer than all means some stayed. In the example above 1
  // is less than 3 and the answer is true.
  return static_cast<OdUInt32>(m_acyclicCount) < m_nodes.length();
}

OdDbXrefGraphNode* OdDbXrefGraph::nodeForBlock(const OdDbObjectId& blockRecordId) const {
  // The head's block record id is left unset by buildFromDatabase, so the head is not found by the
  // id of a block.
  for (OdUInt32 i = nodeCount(); i-- > 0;) {
    OdDbXrefGraphNode* node = xrefNodeAt(i);
    if (node->blockRecordId() == blockRecordId) return node;
  }
  return nullptr;
}

namespace {

// The returned pointer carries no reference; it stays valid as long as the graph holds the node.
OdDbXrefGraphNode* addBlockNode(OdDbXrefGraph& graph, OdDbBlockTableRecord* record) {
  OdDbXrefGraphNodePtr node = newXrefGraphNode();
  node->setReferenceStatus(record->xrefStatus());
  node->setUserData(record->fetchXrefDatabase());
  node->setBlockName(record->recordName());
  node->setBlockRecordId(record->ownId());
  graph.appendNode(node.get());
  // The graph keeps its nodes.
  return node.heldObject();
}

}  // namespace

void OdDbXrefGraph::buildFromDatabase(OdDbDatabase* database, OdDbXrefGraph& graph, bool) {
  using Impl = OdDbBlockTableRecordImpl;
  if (!database) throw OdError(eNoDatabase);
  graph.releaseAllNodes();
  OdDbXrefGraphNodePtr head = newXrefGraphNode();
  head->setUserData(database);
  head->setBlockName(baseFileName(database->storedNameString()));
  graph.appendNode(head.get());

  OdDbObjectPtr tableObject = database->idOfBlockTable().fetchObject(OdDb::kForRead);
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(tableObject.get());
  // Without a block table the graph keeps just the head.
  if (table.isNull()) return;
  std::vector<OdDbBlockTableRecordPtr> xrefs;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::tryCast(it->openCurrent(OdDb::kForRead).get());
    if (record.isNull() || !record->isExternalReference()) continue;
    // The marks of all references are cleared in a pass of their own, because the next pass may
    // set the mark of a child before it reaches that child.
    Impl::getImpl(record.get())->setFlagBit(Impl::kXrefReferenced, false);
    xrefs.push_back(record);
  }
  for (const OdDbBlockTableRecordPtr& record : xrefs) {
    Impl* impl = Impl::getImpl(record.get());
    // The block may already have a node, made when an earlier reference listed it as nested;
    // looking it up first keeps one node per block.
    OdDbXrefGraphNode* node = graph.nodeForBlock(record->ownId());
    if (!node) node = addBlockNode(graph, record.get());
    bool liveReference = false;
    if (!impl->m_blockReferenceIds.empty()) {
      for (const OdDbObjectId& id : impl->m_blockReferenceIds)
        if (!id.isNull() && !id.isErasedOrMissing()) {
          liveReference = true;
          break;
        }
      if (liveReference) impl->setFlagBit(Impl::kXrefReferenced, true);
      node->setReferenceStatus(record->xrefStatus());
      // With status 1 the host gets an edge only when at least one recorded block reference still
      // exists. With another status, recorded ids are enough, even if all are erased.
      if (node->referenceStatus() != 1 || liveReference) graph.headNode()->linkTo(node);
    }
    const std::vector<OdDbObjectId> nested = impl->m_nestedXrefIds;
    for (const OdDbObjectId& childId : nested) {
      if (OdDbXrefGraphNode* child = graph.nodeForBlock(childId)) {
        node->linkTo(child);
        continue;
      }
      OdDbObjectPtr childObject = childId.fetchObject(OdDb::kForRead);
      OdDbBlockTableRecordPtr child = OdDbBlockTableRecord::tryCast(childObject.get());
      if (child.isNull()) continue;
      // A child first met here takes over the mark of the reference that nests it.
      if (impl->flagBit(Impl::kXrefReferenced)) Impl::getImpl(child.get())->setFlagBit(Impl::kXrefReferenced, true);
      node->linkTo(addBlockNode(graph, child.get()));
    }
  }
}

void odDbRegisterGraphClasses() {
  // The base class is registered before the class derived from it, and odDbUnregisterGraphClasses
  // goes the opposite way.
  OdDbGraphNode::rxInit();
  OdDbXrefGraphNode::rxInit();
}

void odDbUnregisterGraphClasses() {
  OdDbXrefGraphNode::rxUninit();
  OdDbGraphNode::rxUninit();
}
