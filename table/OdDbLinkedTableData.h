/*
 * Declares the stored form of a table as two database object classes, the second built on the
 * first, so a table is also a named and described object. Each class overrides the DWG and DXF
 * filing calls for its own level. Callers size the grid first, then reach cells by row and column,
 * and a cell can hold several contents chosen by a further index. Data links and custom data hang
 * on the same cell coordinates, and whole ranges can be copied from another table under bit flags.
 */
#pragma once
// The lower two levels of a table's data: the linked data (a name and a description) and the
// linked table data (rows, columns, cells and their contents, custom data, data links). Places are
// named by row and column; -1 stands for a whole row or column where an operation accepts one.

#include "database/fields/OdValue.h"
#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "table/OdTableFormat.h"
#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"

class OdDbDataLink;
class OdDbField;
// Named ahead of their definitions so that the smart pointer aliases can be written before either
// class body.
class OdDbLinkedData;
class OdDbLinkedTableData;
using OdDbLinkedDataPtr = OdSmartPtr<OdDbLinkedData>;
using OdDbLinkedTableDataPtr = OdSmartPtr<OdDbLinkedTableData>;

// Base level, usable without any grid: it adds only the name and the description to a database
// object.
class OdDbLinkedData : public OdDbObject {
 public:
  ODDB_DECLARE_MEMBERS(OdDbLinkedData);
  // Static, so the derived class's pair of the same name hides this one instead of overriding it.
  // Each pair has to be called through its own class name.
  static void rxInit();
  static void rxUninit();

  // Reading reports failure through its result, while writing returns nothing, so a caller can't
  // learn of a failed write from the call itself. DWG data is read in sequence, so reader and
  // writer must handle the same fields in the same order.
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  virtual OdString name() const;
  virtual void setName(const OdString& name);
  virtual OdString description() const;
  virtual void setDescription(const OdString& description);

 protected:
  // Protected, so outside code can neither delete an object directly nor create one on the stack;
  // use the smart pointer alias.
  ~OdDbLinkedData() override = default;
};

// The table operations are virtual, so a further derived class can replace them. Changing a
// signature here breaks such an override, and reordering the declarations can break callers that
// were compiled against the old order.
class OdDbLinkedTableData : public OdDbLinkedData {
 public:
  ODDB_DECLARE_MEMBERS(OdDbLinkedTableData);
  static void rxInit();
  static void rxUninit();

  // These replace the base versions in virtual dispatch. The name and description are filed for a
  // table only if the override also takes care of the base level.
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  // Sizing.
  virtual void setSize(OdInt32 rows, OdInt32 columns);
  virtual OdInt32 columnCount() const;
  virtual OdString columnName(OdInt32 column) const;
  virtual void setColumnName(OdInt32 column, const OdString& name);
  virtual OdInt32 appendColumns(OdInt32 count);
  virtual OdInt32 insertColumns(OdInt32 index, OdInt32 count);
  virtual void deleteColumns(OdInt32 index, OdInt32 count);
  virtual OdInt32 rowCount() const;
  // Queries kept in their places of the interface; both answer true.
  virtual bool checkAtIndex(OdInt32 first, OdInt32 second) const;
  virtual OdInt32 appendRows(OdInt32 count);
  virtual OdInt32 insertRows(OdInt32 index, OdInt32 count);
  virtual bool checkRangeAtIndex(OdInt32 first, OdInt32 second, OdInt32 third) const;
  virtual void deleteRows(OdInt32 index, OdInt32 count);

  // Cell state and custom data.
  virtual bool isContentEditable(OdInt32 row, OdInt32 column) const;
  virtual OdInt32 cellState(OdInt32 row, OdInt32 column) const;
  virtual void setCellState(OdInt32 row, OdInt32 column, OdInt32 state);
  virtual OdString toolTip(OdInt32 row, OdInt32 column) const;
  virtual void setToolTip(OdInt32 row, OdInt32 column, const OdString& text);
  // Values under a string key are separate from the single integer that customData returns for a
  // cell, so a cell offers both forms.
  virtual OdValue customDataValue(OdInt32 row, OdInt32 column, const OdString& key) const;
  virtual OdInt32 customData(OdInt32 row, OdInt32 column) const;
  // The value comes by pointer, unlike in setValue, so a caller can pass null and an override must
  // be ready for it.
  virtual void setCustomDataValue(OdInt32 row, OdInt32 column, const OdString& key, const OdValue* value);
  virtual void setCustomData(OdInt32 row, OdInt32 column, OdInt32 data);

  // Contents.
  virtual OdInt32 contentCount(OdInt32 row, OdInt32 column) const;
  virtual OdInt32 createContent(OdInt32 row, OdInt32 column, OdInt32 index);
  virtual void deleteAllContents(OdInt32 row, OdInt32 column);
  virtual void deleteContent(OdInt32 row, OdInt32 column, OdInt32 index);
  // Methods ending in At take a content index after the row and column; their shorter namesakes
  // leave it out. For example, (2, 0, 1) means row 2, column 0, content index 1. All three are
  // plain integers, so swapped arguments still compile.
  virtual OdInt32 contentTypeAt(OdInt32 row, OdInt32 column, OdInt32 index) const;
  virtual OdInt32 contentType(OdInt32 row, OdInt32 column) const;
  // Both results come back through the reference parameters. The setters take the pair together,
  // so to change only one of them, read both first and pass the other back.
  virtual void dataTypeAt(OdInt32 row, OdInt32 column, OdInt32 index, OdInt32& dataType, OdInt32& unitType) const;
  virtual void dataType(OdInt32 row, OdInt32 column, OdInt32& dataType, OdInt32& unitType) const;
  virtual void setDataTypeAt(OdInt32 row, OdInt32 column, OdInt32 index, OdInt32 dataType, OdInt32 unitType);
  virtual void setDataType(OdInt32 row, OdInt32 column, OdInt32 dataType, OdInt32 unitType);
  virtual OdString dataFormatAt(OdInt32 row, OdInt32 column, OdInt32 index) const;
  virtual OdString dataFormat(OdInt32 row, OdInt32 column) const;
  virtual void setDataFormatAt(OdInt32 row, OdInt32 column, OdInt32 index, const OdString& format);
  virtual void setDataFormat(OdInt32 row, OdInt32 column, const OdString& format);
  virtual OdValue valueAt(OdInt32 row, OdInt32 column, OdInt32 index) const;
  virtual OdValue value(OdInt32 row, OdInt32 column) const;
  // The option follows the value here and follows the index in textWithOption; being a plain
  // integer, it gets no type check against the other integers.
  virtual void setValueWithOption(OdInt32 row, OdInt32 column, OdInt32 index, const OdValue& value, OdInt32 option);
  virtual void setValueAt(OdInt32 row, OdInt32 column, OdInt32 index, const OdValue& value);
  virtual void setValue(OdInt32 row, OdInt32 column, const OdValue& value);
  virtual OdString textWithOption(OdInt32 row, OdInt32 column, OdInt32 index, OdInt32 option) const;
  virtual OdString textAt(OdInt32 row, OdInt32 column, OdInt32 index) const;
  virtual OdString text(OdInt32 row, OdInt32 column) const;
  virtual void setTextAt(OdInt32 row, OdInt32 column, OdInt32 index, const OdString& text);
  virtual void setText(OdInt32 row, OdInt32 column, const OdString& text);
  virtual bool isFieldQuery(OdInt32 row, OdInt32 column, OdInt32 index) const;
  virtual OdString fieldTextAt(OdInt32 row, OdInt32 column, OdInt32 index) const;
  virtual void setFieldTextAt(OdInt32 row, OdInt32 column, OdInt32 index, const OdString& text);
  // Gives only the id, by value; openFieldAt is the call that yields the field object itself.
  virtual OdDbObjectId fieldIdAt(OdInt32 row, OdInt32 column, OdInt32 index) const;
  virtual OdDbObjectId fieldId(OdInt32 row, OdInt32 column) const;
  virtual void setFieldIdAt(OdInt32 row, OdInt32 column, OdInt32 index, const OdDbObjectId& id);
  virtual void setFieldId(OdInt32 row, OdInt32 column, const OdDbObjectId& id);
  // Const covers the table data, not the field: the mode can still ask for a field open for
  // writing. This call has no form without the content index.
  virtual OdSmartPtr<OdDbField> openFieldAt(OdInt32 row, OdInt32 column, OdInt32 index, OdDb::OpenMode mode) const;
  virtual OdDbObjectId blockIdAt(OdInt32 row, OdInt32 column, OdInt32 index) const;
  virtual OdDbObjectId blockId(OdInt32 row, OdInt32 column) const;
  virtual void setBlockIdAt(OdInt32 row, OdInt32 column, OdInt32 index, const OdDbObjectId& blockRecordId);
  virtual void setBlockId(OdInt32 row, OdInt32 column, const OdDbObjectId& blockRecordId);
  // The attribute definition's id acts as a key, so one block content can carry a separate text
  // for each definition.
  virtual OdString blockAttributeValueAt(OdInt32 row, OdInt32 column, OdInt32 index,
                                         const OdDbObjectId& definitionId) const;
  virtual OdString blockAttributeValue(OdInt32 row, OdInt32 column, const OdDbObjectId& definitionId) const;
  virtual void setBlockAttributeValueAt(OdInt32 row, OdInt32 column, OdInt32 index, const OdDbObjectId& definitionId,
                                        const OdString& text);
  virtual void setBlockAttributeValue(OdInt32 row, OdInt32 column, const OdDbObjectId& definitionId,
                                      const OdString& text);

  // Data links (kept as data; nothing is ever opened to refresh them).
  virtual bool isLinked(OdInt32 row, OdInt32 column) const;
  // The ids go into the caller's array, apart from the integer result.
  virtual OdInt32 collectDataLinkIds(const OdCellRange& range, OdArray<OdDbObjectId>& ids) const;
  virtual OdSmartPtr<OdDbDataLink> openDataLink(OdInt32 row, OdInt32 column, OdDb::OpenMode mode) const;
  virtual OdDbObjectId dataLinkId(OdInt32 row, OdInt32 column) const;
  // Takes a link id and no cell, unlike setDataLink, which ties a link to a row and column.
  virtual void updateDataLinkQuery(OdInt32 option, const OdDbObjectId& dataLinkId);
  virtual void setDataLink(OdInt32 row, OdInt32 column, const OdDbObjectId& dataLinkId, OdInt32 option);
  // Asked about one cell but answers with a range, so don't assume that a link is confined to the
  // cell used to find it.
  virtual OdCellRange dataLinkRange(OdInt32 row, OdInt32 column) const;
  virtual void removeAllDataLinks();
  virtual void removeDataLink(OdInt32 row, OdInt32 column);

  // Whole table.
  virtual void clearTable();
  // The destination is only a starting cell; its extent follows from sourceRange. A range of 2
  // rows by 3 columns sent to row 5, column 4 is aimed at rows 5 to 6 and columns 4 to 6.
  virtual void copyRangeFrom(const OdDbLinkedTableData* source, OdInt32 flags, const OdCellRange& sourceRange,
                             OdInt32 destinationRow, OdInt32 destinationColumn);
  virtual void copyFrom(const OdDbLinkedTableData* source, OdInt32 flags);

 protected:
  ~OdDbLinkedTableData() override = default;
};

// Copy flags of copyRangeFrom.
constexpr OdInt32 kTableCopySkipMerges = 0x10000;
// Each flag is a single bit, so flags combine with a bitwise or: row heights with column widths
// gives 0x3000000. A new flag needs a bit of its own, below the sign bit of OdInt32.
constexpr OdInt32 kTableCopyRowHeights = 0x1000000;
constexpr OdInt32 kTableCopyColumnWidths = 0x2000000;
constexpr OdInt32 kTableCopyTableFormat = 0x8000000;
