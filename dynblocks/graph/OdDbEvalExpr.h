#pragma once
// The nodes of an evaluation graph: an expression knows its node id and its graph, may carry one
// typed value and hears the graph's notices; a connectable adds named connection points that link
// to points of other nodes.

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"

class OdDbEvalGraph;
class OdDbEvalContext;
class OdDbDatabase;
using OdDbEvalGraphPtr = OdSmartPtr<OdDbEvalGraph>;

class OdDbEvalExprImpl : public OdDbObjectImpl {
 public:
  static OdDbEvalExprImpl* getImpl(const class OdDbEvalExpr* expr);
  void downgradeForSave(OdDbObject* object, int format, int version) override;

  OdInt32 m_fileInteger = -1;
  OdInt32 m_nodeId = 0;
  OdInt32 m_versionFirst = 31;
  OdInt32 m_versionSecond = 1;
  // The graph of a node that is not in a database; not filed.
  OdDbEvalGraph* m_owningGraph = nullptr;
};

class OdDbEvalExpr : public OdDbObject {
 public:
  ODDB_DECLARE_MEMBERS(OdDbEvalExpr);
  static void rxInit();
  static void rxUninit();

  virtual void onGraphAdd(OdDbEvalGraph* graph);
  virtual void onGraphRemove(OdDbEvalGraph* graph);
  virtual void onAdjacentNodeRemove(OdInt32 removedNodeId);
  virtual void onAdjacentEdgeRemove(OdInt32 otherNodeId);
  virtual void onEdgeAdd(OdInt32 fromNodeId, OdInt32 toNodeId, bool flag);
  // Kept in the order of the operations; nothing sends it and it does nothing.
  virtual void reservedGraphNotice(const void* argument);
  virtual void onGraphMoveIn(OdDbEvalGraph* graph);
  virtual void onGraphCopyIn(OdDbEvalGraph* graph);
  virtual bool eligibilityQuery() const;
  // Kept in the order of the operations; nothing calls it and it does nothing.
  virtual void reservedHook(const void* argument);
  virtual void onEvaluationStart(bool flag);
  virtual void onEvaluationEnd(bool flag);
  virtual void onEvaluationAbort(bool flag);
  virtual bool evaluate(const OdDbEvalContext* context);
  virtual bool isSameKind(const OdDbEvalExpr* other) const;
  virtual OdResult registerInDatabase(OdDbDatabase* database);

  OdInt32 nodeId() const;
  // The graph that owns the node: its owner object for a resident node (OdError_NotThatKindOfClass
  // for an owner of another class), the pointer the graph left otherwise; null when none.
  OdDbEvalGraphPtr owningGraph(OdDb::OpenMode mode = OdDb::kForRead) const;
  // The value the expression carries; null when none.
  OdResBufPtr value() const;
  void setValue(OdResBuf* value);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // A copy made with its graph belongs to the graph's copy, which already refers to it: it is in
  // no container to be put into.
  void attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) override;

 protected:
  ~OdDbEvalExpr() override = default;
  OdResBufPtr m_value;
};
using OdDbEvalExprPtr = OdSmartPtr<OdDbEvalExpr>;

// The value code an expression files its value under: 1, 70, 90, 40, 11, 91, or -9999 for none.
OdInt16 odDbEvalValueCode(const OdResBuf* value);

class OdDbEvalConnectable : public OdDbEvalExpr {
 public:
  ODDB_DECLARE_MEMBERS(OdDbEvalConnectable);
  static void rxInit();
  static void rxUninit();

  virtual void connectionNames(OdArray<OdString>& names) const;
  virtual bool hasConnectionNamed(const OdString& name) const;
  virtual bool connectionTypeOf(const OdString& name, OdInt32& type) const;
  virtual OdResBufPtr connectionValue(const OdString& name) const;
  // Kept in the order of the operations: false, and no class answers otherwise.
  virtual bool reservedConnectionQuery(const OdString& name, const OdString& otherName) const;
  virtual bool connectTo(const OdString& name, OdInt32 otherNodeId, const OdString& otherName);
  virtual bool disconnectFrom(const OdString& name, OdInt32 otherNodeId, const OdString& otherName);
  virtual bool isConnectionCompatible(const OdString& name, OdInt32 otherNodeId, const OdString& otherName) const;
  virtual bool connectedNodeIds(const OdString& name, OdArray<OdInt32>& ids) const;
  virtual bool connectedNamesFor(const OdString& name, OdInt32 otherNodeId, OdArray<OdString>& names) const;

 protected:
  ~OdDbEvalConnectable() override = default;
};
using OdDbEvalConnectablePtr = OdSmartPtr<OdDbEvalConnectable>;

// Fixed named connection points of an element: the concrete class hands its table of point names
// and value types to the constructor.
struct OdDbConnectionPointSpec {
  const OdChar* name;
  OdInt32 type;
};

struct OdDbConnectionPoint {
  OdInt32 linkedNodeId = 0;
  OdString linkedName;
  OdString ownName;
  OdInt32 type = 0;
};

class OdDbConnectionPoints {
 public:
  OdDbConnectionPoints(const OdDbConnectionPointSpec* table, int count);

  bool isConnectionCompatible(const OdDbEvalExpr* self, const OdString& name, OdInt32 otherNodeId,
                              const OdString& otherName) const;
  bool connectTo(const OdString& name, OdInt32 otherNodeId, const OdString& otherName);
  bool disconnectFrom(const OdString& name, OdInt32 otherNodeId, const OdString& otherName);
  bool hasConnectionNamed(const OdString& name) const;
  bool connectedNamesFor(const OdString& name, OdInt32 otherNodeId, OdArray<OdString>& names) const;
  bool connectedNodeIds(const OdString& name, OdArray<OdInt32>& ids) const;
  void connectionNames(OdArray<OdString>& names) const;
  bool connectionTypeOf(const OdString& name, OdInt32& type) const;

  // The links after a class's own DXF groups: group (firstIntCode + i) is the node id and
  // (firstStringCode + i) the linked name of point i; stops at the first other group.
  void readDxfLinks(OdDbDxfFiler* filer, int firstIntCode, int firstStringCode);
  void writeDxfLinks(OdDbDxfFiler* filer, int firstIntCode, int firstStringCode) const;

  OdArray<OdDbConnectionPoint>& points() { return m_points; }
  const OdArray<OdDbConnectionPoint>& points() const { return m_points; }

 private:
  OdArray<OdDbConnectionPoint> m_points;
};
