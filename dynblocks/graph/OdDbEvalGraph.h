#pragma once
// The evaluation graph of a dynamic block: nodes that refer to their expressions and reference-
// counted edges that say which node feeds which. It is the entry "ACAD_ENHANCEDBLOCK" of the block
// record's extension dictionary and owns its expressions.

#include <vector>

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "dynblocks/graph/OdDbEvalExpr.h"
#include "runtime/containers/OdArray.h"

class OdDbEvalContext;

struct OdDbEvalNodeRecord {
  OdInt32 nodeId = 0;
  OdDbObjectId expressionId;
  // Held while the graph is not in a database.
  OdDbEvalExprPtr expression;
  bool evaluationFlag = false;
  OdInt32 firstIn = -1, lastIn = -1, firstOut = -1, lastOut = -1;
};

struct OdDbEvalEdgeRecord {
  enum : OdInt32 { kBlocked = 2, kInversePair = 4 };
  OdInt32 from = 0, to = 0;
  OdInt32 flags = 0;
  OdInt32 refCount = 1;
  OdInt32 prevIn = -1, nextIn = -1, prevOut = -1, nextOut = -1;
  OdInt32 partner = -1;
};

struct OdDbEvalEdgeInfo {
  OdInt32 fromNodeId = 0;
  OdInt32 toNodeId = 0;
  OdInt32 flags = 0;
  OdInt32 refCount = 0;
};

class OdDbEvalGraphImpl : public OdDbObjectImpl {
 public:
  static OdDbEvalGraphImpl* getImpl(const class OdDbEvalGraph* graph);
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  // Index of the node of that id; -1 when none.
  int indexOfNode(OdInt32 nodeId) const;
  // Index of the edge between the two node indices in that direction; -1 when none.
  int indexOfEdge(int fromIndex, int toIndex) const;
  bool addEdge(OdInt32 fromId, OdInt32 toId, int* edgeIndex);
  void removeEdge(int edgeIndex);
  // Recomputes every list and partner link from the edge array.
  void rebuildLinks();
  // Whether the node and edge records are consistent: every end in range, lists well formed.
  bool linksAreSound() const;
  void resetEvaluation();
  bool activate(const OdArray<OdInt32>& nodeIds);

  std::vector<OdDbEvalNodeRecord> m_nodes;
  OdInt32 m_lastNodeId = 0;
  std::vector<OdDbEvalEdgeRecord> m_edges;
  std::vector<OdInt32> m_order;
  bool m_holdsIds = true;
};

class OdDbEvalGraph : public OdDbObject {
 public:
  ODDB_DECLARE_MEMBERS(OdDbEvalGraph);
  static void rxInit();
  static void rxUninit();
  // A new empty graph: OdError 254 while the class is not registered.
  static OdSmartPtr<OdDbEvalGraph> newInstance();

  virtual OdInt32 insertNode(OdDbEvalExpr* expression);
  virtual bool dropNodeOfObject(OdDbEvalExpr* expression);
  virtual bool dropNode(OdInt32 nodeId);
  virtual void collectNodeIds(OdArray<OdInt32>& ids) const;
  virtual OdDbEvalExprPtr nodeExpression(OdInt32 nodeId, OdDb::OpenMode mode = OdDb::kForRead) const;
  virtual bool linkNodesWithFlag(OdInt32 fromId, OdInt32 toId, bool inversePair);
  virtual bool linkNodes(OdInt32 fromId, OdInt32 toId);
  virtual bool unlinkNodes(OdInt32 fromId, OdInt32 toId);
  virtual void edgesInto(OdInt32 nodeId, OdArray<OdDbEvalEdgeInfo>& edges) const;
  virtual void edgesOutOf(OdInt32 nodeId, OdArray<OdDbEvalEdgeInfo>& edges) const;
  virtual bool edgeDetails(OdInt32 fromId, OdInt32 toId, OdDbEvalEdgeInfo& info) const;
  virtual void reservedOperation();
  virtual bool runWithContext(const OdDbEvalContext* context, const OdArray<OdInt32>* nodeIds);
  virtual bool runGraph(const OdDbEvalContext* context);
  virtual bool runGraphNoContext();
  virtual bool markActive(const OdArray<OdInt32>& nodeIds, OdArray<OdInt32>* activated, void* unused);
  virtual bool markActiveCollect(const OdArray<OdInt32>& nodeIds, OdArray<OdInt32>* activated);
  virtual bool markActiveOnly(const OdArray<OdInt32>& nodeIds);
  virtual bool isNodeActive(OdInt32 nodeId, bool& active) const;
  virtual void reservedQueryA() const;
  virtual void reservedQueryB() const;
  virtual OdResult registerInDatabase(OdDbDatabase* database);

  // The graph under the key of the owner's extension dictionary; null when there is none or the
  // entry is of another class. OdError_NotThatKindOfClass when the extension object is no dictionary.
  static OdSmartPtr<OdDbEvalGraph> openFromExtensionDictionary(const OdDbObject* owner, const OdString& key,
                                                               OdDb::OpenMode mode = OdDb::kForRead);

  void copyContentsFrom(const OdRxObject* source) override;
  void identityHandOverHook(OdDbObject* newObject) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // The graph's own record (opcode 1, written by an evaluation's commit) is written again as it is
  // replayed; nothing of the graph changes.
  void applyUndoRecord(OdDbDwgFiler* undoFiler, OdRxClass* recordClass) override;

 protected:
  ~OdDbEvalGraph() override = default;
};
using OdDbEvalGraphPtr = OdSmartPtr<OdDbEvalGraph>;
