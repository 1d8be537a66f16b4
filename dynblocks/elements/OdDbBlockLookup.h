#pragma once
// Lookups: an action holding a table of texts whose columns are properties of the block's
// parameters; the row that matches the driving parameter's values is written into the others.
// The lookup parameter's one property is a column of that table.

#include <vector>

#include "dynblocks/elements/OdDbBlock1PtParameter.h"
#include "dynblocks/elements/OdDbBlockAction.h"

struct OdDbBlockLookupColumn {
  OdInt32 parameterNodeId = 0;
  OdInt32 valueType = 0;
  OdInt32 persistedNumber = 0;
  bool hasUnmatchedValue = true;
  OdString unmatchedValue;
  bool editableFlag = true;
  OdString connectionName;
};

class OdDbBlockLookupActionImpl : public OdDbBlockActionImpl {
 public:
  OdResBufPtr connectionValue(const OdString& name) const override;
  bool evaluate(const OdDbEvalContext* context) override;

  // The row whose cells in the parameter's columns hold its values; -1 when none.
  OdInt32 rowFor(const OdDbBlockParameter* parameter) const;
  const OdString& cell(OdInt32 row, OdInt32 column) const;
  // Every column entry and every cell, row by row, as a text item.
  void lookupColumnsAndCells(OdArray<const OdDbBlockLookupColumn*>& columns, OdArray<OdResBufPtr>& cells) const;

  OdInt32 m_rowCount = 0;
  OdInt32 m_columnCount = 0;
  OdArray<OdString> m_cells;
  std::vector<OdDbBlockLookupColumn> m_columns;
  bool m_persistedFlag = false;
};

class OdDbBlockLookupAction : public OdDbBlockAction {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockLookupAction);
  static void rxInit();
  static void rxUninit();
  OdInt32 lookupRowCount() const;
  OdInt32 lookupColumnCount() const;
  // Replaces the table: rows of texts, one per column.
  void setTable(const std::vector<OdDbBlockLookupColumn>& columns, const std::vector<std::vector<OdString>>& rows);
  const std::vector<OdDbBlockLookupColumn>& columns() const;
  OdString cellAt(OdInt32 row, OdInt32 column) const;
  void lookupColumnsAndCells(OdArray<const OdDbBlockLookupColumn*>& columns, OdArray<OdResBufPtr>& cells) const;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockLookupAction() override = default;
};

class OdDbBlockLookUpParameterImpl : public OdDbBlock1PtParameterImpl {
 public:
  void connectionNames(OdArray<OdString>& names) const override;
  OdResBufPtr connectionValue(const OdString& name) const override;
  bool hasInstanceData() const override { return !m_lookupValue.isEmpty(); }
  bool requiresFollowUpUpdate() const override { return true; }
  bool loadInstanceData(const OdDbBlockElement* element, OdResBufPtr& position) override;
  void saveInstanceData(OdResBufPtr& chain, const OdDbBlockElement* element) const override;
  void propertyDescriptions(OdDbBlkParamPropertyDescriptorArray& descriptions) const override;
  OdResBufPtr propertyValue(const OdString& name, const OdGeMatrix3d& matrix) const override;
  bool setPropertyValue(const OdString& name, const OdResBuf* value, const OdGeMatrix3d& matrix) override;

  OdString m_lookupName;
  OdString m_lookupDescription;
  OdString m_lookupValue;
  OdInt32 m_actionNodeId = 0;
};

class OdDbBlockLookUpParameter : public OdDbBlock1PtParameter {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockLookUpParameter);
  static void rxInit();
  static void rxUninit();
  void setLookup(const OdString& name, OdInt32 actionNodeId);
  bool requiresFollowUpUpdate() const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockLookUpParameter() override = default;
};

class OdDbBlockLookupGrip : public OdDbBlockGrip {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockLookupGrip);
  static void rxInit();
  static void rxUninit();
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbBlockLookupGrip() override = default;
};

// A value as the table's text, and a text as a value of a group code.
OdString odDbLookupText(const OdResBuf* value);
OdResBufPtr odDbLookupValue(const OdString& text, OdInt32 groupCode);
