#pragma once
// A directed graph of reference-counted nodes that can tell which nodes lie on reference cycles,
// and its form for the external references of one drawing.

#include "database/object/OdDbObjectId.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbGraph;

class OdDbGraphNode : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbGraphNode);
  enum Flags : OdUInt32 { kQueued = 0x04, kFirstLevel = 0x10 };

  // Adds the edge to the other node through the owner graph (OdError 187 without one).
  void linkTo(OdDbGraphNode* other);
  // Removes every edge that starts or ends here (OdError 187 without an owner graph).
  void unlinkAll();

  void* userData() const { return m_userData; }
  void setUserData(void* data) { m_userData = data; }
  OdUInt32 flags() const { return m_flags; }
  void setFlags(OdUInt32 bits, bool on = true) { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }
  OdDbGraph* ownerGraph() const { return m_owner; }
  const OdArray<OdDbGraphNode*>& outgoing() const { return m_outgoing; }
  const OdArray<OdDbGraphNode*>& incoming() const { return m_incoming; }
  const OdArray<OdDbGraphNode*>& cycleOutgoing() const { return m_cycleOutgoing; }
  const OdArray<OdDbGraphNode*>& cycleIncoming() const { return m_cycleIncoming; }
  bool isOnCycle() const { return !m_cycleOutgoing.isEmpty() || !m_cycleIncoming.isEmpty(); }

 protected:
  OdDbGraphNode() = default;

 private:
  friend class OdDbGraph;
  void* m_userData = nullptr;
  OdUInt32 m_flags = 0;
  OdArray<OdDbGraphNode*> m_outgoing;
  OdArray<OdDbGraphNode*> m_incoming;
  OdDbGraph* m_owner = nullptr;
  OdArray<OdDbGraphNode*> m_cycleOutgoing;
  OdArray<OdDbGraphNode*> m_cycleIncoming;
};

using OdDbGraphNodePtr = OdSmartPtr<OdDbGraphNode>;

// A plain node (the reference-counting wrapper over the base).
OdDbGraphNodePtr newGraphNode();

class OdDbGraph {
 public:
  OdDbGraph() = default;
  OdDbGraph(const OdDbGraph&) = delete;
  OdDbGraph& operator=(const OdDbGraph&) = delete;
  virtual ~OdDbGraph();
  // Brings the cycle lists up to date; true when some node lies on a cycle. A start node must be
  // of this graph (OdError 187).
  virtual bool computeCycleNodes(OdDbGraphNode* start = nullptr);

  // OdError 187 when the node already belongs to a graph.
  void appendNode(OdDbGraphNode* node);
  // OdError 20 for null, 187 when the graph does not hold it.
  void dropNode(OdDbGraphNode* node);
  // OdError 20 for null, 187 for a node of another graph; a present edge is not doubled.
  void linkNodes(OdDbGraphNode* source, OdDbGraphNode* target);
  OdDbGraphNode* headNode() const;
  void releaseAllNodes();
  OdUInt32 nodeCount() const { return m_nodes.length(); }
  OdDbGraphNode* nodeAt(OdUInt32 index) const { return m_nodes[index]; }
  bool cyclesStale() const { return m_cyclesStale; }
  OdInt32 acyclicCount() const { return m_acyclicCount; }
  void markCyclesStale() { m_cyclesStale = true; }

 private:
  bool m_cyclesStale = false;
  OdInt32 m_acyclicCount = 0;
  OdArray<OdDbGraphNode*> m_nodes;  // each holds one reference
};

class OdDbXrefGraphNode : public OdDbGraphNode {
 public:
  ODRX_DECLARE_MEMBERS(OdDbXrefGraphNode);

  const OdString& blockName() const { return m_blockName; }
  void setBlockName(const OdString& name) { m_blockName = name; }
  const OdDbObjectId& blockRecordId() const { return m_blockRecordId; }
  void setBlockRecordId(const OdDbObjectId& id) { m_blockRecordId = id; }
  OdInt32 referenceStatus() const { return m_referenceStatus; }
  void setReferenceStatus(OdInt32 status) { m_referenceStatus = status; }
  OdDbDatabase* database() const { return static_cast<OdDbDatabase*>(userData()); }

 protected:
  OdDbXrefGraphNode() = default;

 private:
  OdString m_blockName;
  OdDbObjectId m_blockRecordId;
  OdInt32 m_referenceStatus = 0;
};

using OdDbXrefGraphNodePtr = OdSmartPtr<OdDbXrefGraphNode>;

// Through the registered class: OdError 254 when it is not registered.
OdDbXrefGraphNodePtr newXrefGraphNode();

class OdDbXrefGraph : public OdDbGraph {
 public:
  // The node of the block record, searched from the last node; null when there is none.
  OdDbXrefGraphNode* nodeForBlock(const OdDbObjectId& blockRecordId) const;
  OdDbXrefGraphNode* xrefNodeAt(OdUInt32 index) const { return static_cast<OdDbXrefGraphNode*>(nodeAt(index)); }
  // The host first, then every external reference block, with edges from the host to the references
  // it inserts and from each reference to those nested in it. OdError 122 without a database.
  static void buildFromDatabase(OdDbDatabase* database, OdDbXrefGraph& graph, bool reserved = false);
};

void odDbRegisterGraphClasses();
void odDbUnregisterGraphClasses();
