#pragma once
// The audit of block nesting: a block that inserts itself, directly or through other blocks, can
// never be drawn. A graph of block records and block references is walked from the layouts' blocks
// downwards; each reference that closes a cycle is reported and, when fixing, erased.
//
// Deep nesting is walked with explicit stacks and nodes are found by id through a map, so a chain
// of any depth takes no stack and the whole audit takes time linear in the blocks and references.

#include <unordered_map>
#include <vector>

#include "database/object/OdDbObjectId.h"

class OdDbAuditInfo;
class OdDbDatabase;

class BlockReferenceAuditGraph {
 public:
  explicit BlockReferenceAuditGraph(OdDbAuditInfo* auditInfo) : m_audit(auditInfo) {}

  // The node of a block record, built on first request with everything it reaches: the references
  // that insert it, the blocks that hold those, and so on. -1 when the id is no block table record.
  int nodeForBlock(const OdDbObjectId& id);
  // The node of a block reference, built likewise with everything it reaches. -1 when the id is no
  // block reference or the block it inserts is no block table record.
  int nodeForReference(const OdDbObjectId& id);
  // The node of an id, or -1.
  int findNodeById(const OdDbObjectId& id) const;
  // The depth-first walk from a block node; every node it passes is removed.
  void walkBlock(int blockNode);
  // The first node still in the graph in the order they were made, or -1.
  int firstNode();
  // Step 3 of the audit for the node: its block, or the block its reference leads to, is walked; a
  // node with neither is removed.
  void walkFromRemaining(int node);

  int nodeCount() const { return static_cast<int>(m_nodes.size()); }
  bool isBlockNode(int node) const { return m_nodes[static_cast<std::size_t>(node)].isBlock; }

 private:
  struct Node {
    OdDbObjectId id;
    bool isBlock = false;
    bool onWalk = false;
    bool removed = false;
    std::vector<int> out;
  };
  // A request of the building walk: a block with its references still to request, or a reference
  // whose holder is still to request; when it ends, its node gets the edge to its caller.
  struct Request {
    int node;
    std::vector<OdDbObjectId> references;
    std::size_t next = 0;
    OdDbObjectId holder;
    bool holderRequested = false;
    int edgeFrom = -1;
    int edgeTo = -1;
  };

  int addNode(const OdDbObjectId& id, bool isBlock);
  void addEdge(int from, int to);
  void requestBlock(const OdDbObjectId& id, int callerReference, std::vector<Request>& pending);
  void requestReference(const OdDbObjectId& id, int callerBlock, std::vector<Request>& pending);
  // Works off the requests until none is left.
  void build(std::vector<Request>& pending);
  // The only target of a reference node still in the graph, -1 when there are none or several.
  int soleTarget(int referenceNode) const;
  int firstTarget(int referenceNode) const;
  void removeNode(int node);
  void reportCyclicReference(int referenceNode);

  OdDbAuditInfo* m_audit;
  std::vector<Node> m_nodes;
  std::unordered_map<OdDbIdStub*, int> m_byId;
  std::size_t m_firstLive = 0;
};

// Builds and walks the graph of the database (the last step of the database audit).
void auditBlockReferenceCycles(OdDbDatabase* database, OdDbAuditInfo* auditInfo);
