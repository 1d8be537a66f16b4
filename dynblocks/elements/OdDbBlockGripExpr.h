#pragma once
// Plain expression nodes that drawings carry in their graphs: the grip location expression with
// its one stored link "DeltaX", and the proxy node, which has nothing of its own.

#include "dynblocks/graph/OdDbEvalExpr.h"

class OdDbBlockGripExprImpl : public OdDbEvalExprImpl {
 public:
  OdDbBlockGripExprImpl();
  OdDbConnectionPoints m_links;
};

class OdDbBlockGripExpr : public OdDbEvalExpr {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockGripExpr);
  static void rxInit();
  static void rxUninit();

  // The one connection point; the expression is not a block element, so it is reached here.
  OdDbConnectionPoints& links();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockGripExpr() override = default;
};

class OdDbDynamicBlockProxyNode : public OdDbEvalExpr {
 public:
  ODDB_DECLARE_MEMBERS(OdDbDynamicBlockProxyNode);
  static void rxInit();
  static void rxUninit();

 protected:
  ~OdDbDynamicBlockProxyNode() override = default;
};
