#pragma once
// The records of a table's data: columns, rows, cells, cell contents, attribute values and custom
// data, and the implementation shared by the linked data, linked table data, formatted table data
// and table content objects. Rows, cells and contents are value records in copy-on-write arrays.

#include "database/fields/OdValue.h"
#include "database/object/OdDbObjectId.h"
#include "database/object/OdDbObjectImpl.h"
#include "table/OdDbCellStyleMap.h"
#include "table/OdTableFormat.h"
#include "runtime/containers/OdArray.h"
#include "runtime/memory/OdObjectsAllocator.h"
#include "runtime/strings/OdString.h"

class OdDbDwgFiler;
class OdDbDxfFiler;

struct CustomDataItem {
  OdString key;
  OdValue value;
};
using CustomDataItemArray = OdArray<CustomDataItem, OdObjectsAllocator<CustomDataItem>>;

struct CellAttributeValue {
  OdString text;
  OdDbObjectId attributeDefinitionId;
  OdInt32 position = 0;
};
using CellAttributeValueArray = OdArray<CellAttributeValue, OdObjectsAllocator<CellAttributeValue>>;

// Content types: 0 none, 1 value, 2 field, 4 block.
enum OdCellContentType : OdInt32 {
  kCellContentNone = 0,
  kCellContentValue = 1,
  kCellContentField = 2,
  kCellContentBlock = 4
};

struct CellContent {
  OdInt32 contentType = kCellContentNone;
  OdValue value;
  OdDbObjectId objectId;
  OdInt32 contentFormatFlag = 1;
  OdTableFormat format;
  CellAttributeValueArray attributeValues;
};
using CellContentArray = OdArray<CellContent, OdObjectsAllocator<CellContent>>;

// Cell state bits.
constexpr OdInt32 kCellContentLocked = 0x1;
constexpr OdInt32 kCellContentReadOnly = 0x2;
constexpr OdInt32 kCellLinked = 0x4;
constexpr OdInt32 kCellFormatLocked = 0x10;
constexpr OdInt32 kCellFormatReadOnly = 0x20;

struct LinkedTableCell {
  LinkedTableCell() { format.cellStyleType = 1; }
  OdInt32 state = 0;
  OdString toolTip;
  OdInt32 customData = 0;
  CustomDataItemArray customDataItems;
  OdInt32 dataLinkFlag = 0;
  OdDbObjectId dataLinkId;
  OdInt32 linkedRowCount = 0;
  OdInt32 linkedColumnCount = 0;
  OdInt32 dataLinkOption = 0;
  CellContentArray contents;
  OdTableFormat format;
  OdInt32 hasGeometry = 0;
  OdInt32 geometryFlags = 0;
  OdInt32 hasGeometryData = 0;
  double geometryFirst = 0.0;
  double geometrySecond = 0.0;
  OdDbObjectId geometryObjectId;
  OdInt32 cellStyleId = 0;
  CellGeometryData geometryData;
};
using LinkedTableCellArray = OdArray<LinkedTableCell, OdObjectsAllocator<LinkedTableCell>>;

struct LinkedTableRow {
  LinkedTableRow() { format.cellStyleType = 2; }
  LinkedTableCellArray cells;
  OdTableFormat format;
  OdInt32 customData = 0;
  CustomDataItemArray customDataItems;
  OdInt32 cellStyleId = 0;
  double height = 0.0;
};
using LinkedTableRowArray = OdArray<LinkedTableRow, OdObjectsAllocator<LinkedTableRow>>;

struct LinkedTableColumn {
  LinkedTableColumn() { format.cellStyleType = 3; }
  OdString name;
  OdInt32 customData = 0;
  CustomDataItemArray customDataItems;
  OdTableFormat format;
  OdInt32 cellStyleId = 0;
  double width = 1.0;
};
using LinkedTableColumnArray = OdArray<LinkedTableColumn, OdObjectsAllocator<LinkedTableColumn>>;

using OdCellRangeArray = OdArray<OdCellRange, OdObjectsAllocator<OdCellRange>>;

class OdDbLinkedDataImpl : public OdDbObjectImpl {
 public:
  static OdDbLinkedDataImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbLinkedDataImpl*>(OdDbObjectImpl::getImpl(object));
  }
  OdString m_name;
  OdString m_description;

 protected:
  ~OdDbLinkedDataImpl() override = default;
};

class OdDbLinkedTableDataImpl : public OdDbLinkedDataImpl {
 public:
  OdDbLinkedTableDataImpl();
  static OdDbLinkedTableDataImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbLinkedTableDataImpl*>(OdDbObjectImpl::getImpl(object));
  }

  void downgradeForSave(OdDbObject* object, int format, int version) override;

  OdInt32 rowCount() const { return OdInt32(m_rows.length()); }
  // Cells of row 0; 0 without rows.
  OdInt32 columnCount() const { return m_rows.isEmpty() ? 0 : OdInt32(m_rows[0].cells.length()); }

  // Null for -1 or an index at or beyond the count.
  LinkedTableCell* cellAt(OdInt32 row, OdInt32 column);
  const LinkedTableCell* cellAt(OdInt32 row, OdInt32 column) const;
  LinkedTableRow* rowAt(OdInt32 row);
  const LinkedTableRow* rowAt(OdInt32 row) const;
  LinkedTableColumn* columnAt(OdInt32 column);
  const LinkedTableColumn* columnAt(OdInt32 column) const;
  // The record of a place: (-1,-1) the table, (r,-1) a row, (-1,c) a column, (r,c) a cell, or with
  // a content index below the content count that content's record.
  OdTableFormat* formatAt(OdInt32 row, OdInt32 column, OdInt32 content);
  const OdTableFormat* formatAt(OdInt32 row, OdInt32 column, OdInt32 content) const;
  // The grid format of an edge of a place's own record.
  OdGridFormat* gridFormatAt(OdInt32 row, OdInt32 column, OdInt32 edge);
  const OdGridFormat* gridFormatAt(OdInt32 row, OdInt32 column, OdInt32 edge) const;
  // The facing grid format of the neighbour across an edge; row and column move to it.
  const OdGridFormat* neighbourGridFormat(OdInt32& row, OdInt32& column, OdInt32 edge) const;

  bool isContentEditableCell(OdInt32 row, OdInt32 column) const;
  bool isFormatEditableCell(OdInt32 row, OdInt32 column) const;
  // The cell style id of a place as the style lookups use it (a cell falls back to its row).
  OdInt32 cellStyleIdAt(OdInt32 row, OdInt32 column) const;
  OdString cellStyleNameAt(OdInt32 row, OdInt32 column) const;
  void setCellStyleByName(OdInt32 row, OdInt32 column, const OdString& name);
  // Moves to the top left cell of the data link whose range holds the cell; false without one.
  bool findLinkCell(OdInt32& row, OdInt32& column) const;
  void collectFieldIds();

  // The first merged range holding the cell, or null.
  const OdCellRange* mergeRangeAt(OdInt32 row, OdInt32 column) const;

  // DWG body (with the name and description in the embedded form) and formatted fields.
  void readBodyDwg(OdDbDwgFiler* filer, bool embedded);
  void writeBodyDwg(OdDbDwgFiler* filer, bool embedded) const;
  void readFormattedDwg(OdDbDwgFiler* filer, bool embedded);
  void writeFormattedDwg(OdDbDwgFiler* filer, bool embedded) const;
  // DXF groups of the linked table data and formatted table data subclasses (without markers).
  void readBodyDxf(OdDbDxfFiler* filer);
  void writeBodyDxf(OdDbDxfFiler* filer) const;
  void readFormattedDxf(OdDbDxfFiler* filer);
  void writeFormattedDxf(OdDbDxfFiler* filer) const;

  OdDbObjectId m_tableStyleId;
  LinkedTableRowArray m_rows;
  LinkedTableColumnArray m_columns;
  OdArray<OdDbObjectId> m_fieldIds;
  OdTableFormat m_tableFormat;
  OdCellRangeArray m_mergedRanges;

 protected:
  ~OdDbLinkedTableDataImpl() override = default;
};

class OdDbFormattedTableDataImpl : public OdDbLinkedTableDataImpl {
 public:
  OdDbFormattedTableDataImpl() { m_tableFormat.cellStyleType = 4; }

 protected:
  ~OdDbFormattedTableDataImpl() override = default;
};

class OdDbTableContentImpl : public OdDbFormattedTableDataImpl {
 protected:
  ~OdDbTableContentImpl() override = default;
};

// Custom data items in DWG (count, then key and value each) and as a DXF data map.
void writeCustomDataDwg(OdDbDwgFiler* filer, const CustomDataItemArray& items);
void readCustomDataDwg(OdDbDwgFiler* filer, CustomDataItemArray& items);
void writeCustomDataDxf(OdDbDxfFiler* filer, const CustomDataItemArray& items);
void readCustomDataDxf(OdDbDxfFiler* filer, CustomDataItemArray& items);
