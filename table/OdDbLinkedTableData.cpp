/*
 * Keeps a table as rows that own their cells, a separate list of column records and a list of
 * merged ranges. Table methods reach these through readImpl or writeImpl, which first demand that
 * the object is open for reading or writing. Lookups give null for a place that does not exist,
 * and the caller turns that into a default, a quiet return or an error. Whatever changes the size
 * of the grid has to bring rows, columns and merged ranges into line together. Cell styles are
 * stored as ids and resolved through the table style.
 */
#include "table/OdDbLinkedTableData.h"

#include <algorithm>

#include "database/object/OdObjectWithImpl.h"
#include "table/OdDbTableStyle.h"
#include "table/OdTableData.h"
#include "table/OdTableLimits.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/RxInit.h"

ODDB_DEFINE_MEMBERS(OdDbLinkedData, OdDbLinkedDataImpl, OdDbObject, OdDbObject)
ODDB_DEFINE_MEMBERS(OdDbLinkedTableData, OdDbLinkedTableDataImpl, OdDbLinkedData, OdDbLinkedData)

namespace {

using Impl = OdDbLinkedTableDataImpl;

const Impl* readImpl(const OdDbLinkedTableData* data) {
  data->requireReadable();
  return Impl::getImpl(data);
}

Impl* writeImpl(OdDbLinkedTableData* data) {
  data->requireWritable();
  return Impl::getImpl(data);
}

// Used by setters that cannot do without the cell: a missing one becomes eInvalidInput. The
// matching getters call cellAt themselves and answer with a default value.
LinkedTableCell& requireCell(Impl* impl, OdInt32 row, OdInt32 column) {
  LinkedTableCell* cell = impl->cellAt(row, column);
  if (!cell) throw OdError(eInvalidInput);
  return *cell;
}

LinkedTableColumn defaultColumn() { return LinkedTableColumn(); }

// Expects a count that is not negative, because the cast to unsigned would turn -1 into 4294967295
// cells.
LinkedTableRow templateRow(OdInt32 columns) {
  LinkedTableRow row;
  row.cells.resize(OdUInt32(columns));
  return row;
}

// Takes 64-bit counts so that a sum such as the old count plus the added one cannot overflow
// before it is checked. Callers run it before changing anything, so a refused size leaves the
// table as it was.
void requireGrowth(OdInt64 rows, OdInt64 columns) { odtable::requireGrid(rows, columns); }

// The items of a place: the cell's, a row's (column -1) or a column's (row -1); null when none.
CustomDataItemArray* customItemsAt(Impl* impl, OdInt32 row, OdInt32 column) {
  // The pointer returned leads into the row, column or cell arrays and must not be kept across an
  // insertion, a deletion or a resize.
  if (row != -1 && column != -1) {
    LinkedTableCell* cell = impl->cellAt(row, column);
    return cell ? &cell->customDataItems : nullptr;
  }
  if (row == -1 && column != -1) {
    LinkedTableColumn* record = impl->columnAt(column);
    return record ? &record->customDataItems : nullptr;
  }
  if (row != -1) {
    LinkedTableRow* record = impl->rowAt(row);
    return record ? &record->customDataItems : nullptr;
  }
  return nullptr;
}

OdInt32* customWordAt(Impl* impl, OdInt32 row, OdInt32 column) {
  if (row != -1 && column != -1) {
    LinkedTableCell* cell = impl->cellAt(row, column);
    return cell ? &cell->customData : nullptr;
  }
  if (row == -1 && column != -1) {
    // columnAt checks only against the number of column records, so the table's column count is
    // tested separately.
    if (column >= impl->columnCount()) return nullptr;
    LinkedTableColumn* record = impl->columnAt(column);
    return record ? &record->customData : nullptr;
  }
  if (row != -1) {
    LinkedTableRow* record = impl->rowAt(row);
    return record ? &record->customData : nullptr;
  }
  return nullptr;
}

// Returns the first match. Keys stay unique because setCustomDataValue searches here before it
// appends.
int findItem(const CustomDataItemArray& items, const OdString& key) {
  for (OdUInt32 i = 0; i < items.length(); ++i)
    if (items[i].key == key) return int(i);
  return -1;
}

// Callers check for a null style id first, since fetching throws when no object can be opened. An
// object of another class is reported with both class descriptors.
OdDbTableStylePtr openTableStyle(const Impl* impl) {
  OdDbObjectPtr object = impl->m_tableStyleId.fetchObjectOrThrow(OdDb::kForRead);
  OdDbTableStylePtr style = OdDbTableStyle::tryCast(object.get());
  if (style.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbTableStyle::desc());
  return style;
}

// Removes the range at index and appends it again with the change applied.
template <class F>
void moveRangeToEnd(OdCellRangeArray& ranges, OdUInt32 index, F&& change) {
  // Ranges already handled must stand behind those still waiting. A widened range can cover cells
  // of a neighbour not yet shifted, and rangeIndexAt returns the first hit, so the waiting
  // neighbour has to come first. The copy is needed because removeAt ends the life of the element.
  OdCellRange range = ranges[index];
  ranges.removeAt(index);
  change(range);
  ranges.append(range);
}

// The first range that holds the cell wins, so the order of the list matters wherever ranges
// overlap for a while.
int rangeIndexAt(const OdCellRangeArray& ranges, OdInt32 row, OdInt32 column) {
  for (OdUInt32 i = 0; i < ranges.length(); ++i)
    if (ranges[i].holds(row, column)) return int(i);
  return -1;
}

// Ranges after removing count columns (or rows) at index: the part beyond the removed span moves
// back, a range cut down to nothing goes.
void shrinkRanges(OdCellRangeArray& ranges, OdInt32 index, OdInt32 count, bool columns) {
  // Walks backwards so that removeAt does not move ranges that are still to be visited.
  for (OdUInt32 i = ranges.length(); i-- > 0;) {
    OdCellRange& range = ranges[i];
    OdInt32& first = columns ? range.leftColumn : range.topRow;
    OdInt32& last = columns ? range.rightColumn : range.bottomRow;
    // A range that ends before the removed span keeps its numbers.
    if (last < index) continue;
    if (first >= index + count) {
      first -= count;
      last -= count;
      continue;
    }
    // A start inside the removed span moves to index, where the first remaining line now lies.
    // Removing 3 to 5 from a range 4 to 8 gives 3 to 5: the old 6, 7 and 8.
    first = std::min(first, index);
    // When the range ended inside the removed span, it now stops just before index: removing 3 to
    // 5 from a range 1 to 4 leaves 1 to 2. If it also began inside, last falls below first and the
    // range is dropped.
    last = last - count < index ? index - 1 : last - count;
    if (last < first) ranges.removeAt(i);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Implementation records

OdDbLinkedTableDataImpl::OdDbLinkedTableDataImpl() {
  // A new table starts with one row of one cell and one column record, so rows and columns agree
  // from the beginning.
  m_rows.append(templateRow(1));
  m_columns.append(defaultColumn());
}

// Runs the const lookup and casts the result back, which is allowed because this object is not
// const. Both forms thus share one set of bounds checks.
LinkedTableCell* OdDbLinkedTableDataImpl::cellAt(OdInt32 row, OdInt32 column) {
  return const_cast<LinkedTableCell*>(static_cast<const Impl*>(this)->cellAt(row, column));
}

const LinkedTableCell* OdDbLinkedTableDataImpl::cellAt(OdInt32 row, OdInt32 column) const {
  if (row < 0 || column < 0 || row >= rowCount()) return nullptr;
  const LinkedTableRow& record = m_rows[OdUInt32(row)];
  // The row's own length decides, not the column count, so a row with fewer cells gives null
  // instead of an access past its end.
  if (OdUInt32(column) >= record.cells.length()) return nullptr;
  return &record.cells[OdUInt32(column)];
}

LinkedTableRow* OdDbLinkedTableDataImpl::rowAt(OdInt32 row) {
  return row < 0 || row >= rowCount() ? nullptr : &m_rows[OdUInt32(row)];
}

const LinkedTableRow* OdDbLinkedTableDataImpl::rowAt(OdInt32 row) const {
  return row < 0 || row >= rowCount() ? nullptr : &m_rows[OdUInt32(row)];
}

LinkedTableColumn* OdDbLinkedTableDataImpl::columnAt(OdInt32 column) {
  return column < 0 || OdUInt32(column) >= m_columns.length() ? nullptr : &m_columns[OdUInt32(column)];
}

const LinkedTableColumn* OdDbLinkedTableDataImpl::columnAt(OdInt32 column) const {
  return column < 0 || OdUInt32(column) >= m_columns.length() ? nullptr : &m_columns[OdUInt32(column)];
}

OdTableFormat* OdDbLinkedTableDataImpl::formatAt(OdInt32 row, OdInt32 column, OdInt32 content) {
  return const_cast<OdTableFormat*>(static_cast<const Impl*>(this)->formatAt(row, column, content));
}

// Resolves an address to its format record: the table, a row, a column, a cell or one content of a
// cell. Null means that the row, column or cell does not exist.
const OdTableFormat* OdDbLinkedTableDataImpl::formatAt(OdInt32 row, OdInt32 column, OdInt32 content) const {
  if (row == -1 && column == -1) return &m_tableFormat;
  if (column == -1) {
    const LinkedTableRow* record = rowAt(row);
    return record ? &record->format : nullptr;
  }
  if (row == -1) {
    if (column >= columnCount()) return nullptr;
    const LinkedTableColumn* record = columnAt(column);
    return record ? &record->format : nullptr;
  }
  const LinkedTableCell* cell = cellAt(row, column);
  if (!cell) return nullptr;
  // A content index outside the cell's contents is no error; the cell's own format answers
  // instead. In a cell with two contents, 1 gives the second content's format, while 2 and -1 give
  // the cell's.
  if (content != -1 && content >= 0 && OdUInt32(content) < cell->contents.length())
    return &cell->contents[OdUInt32(content)].format;
  return &cell->format;
}

// Passes content -1, because grid lines are taken from the format of a cell, row, column or table
// and not from a single content.
OdGridFormat* OdDbLinkedTableDataImpl::gridFormatAt(OdInt32 row, OdInt32 column, OdInt32 edge) {
  OdTableFormat* record = formatAt(row, column, -1);
  return record ? record->gridFormatForEdge(edge) : nullptr;
}

const OdGridFormat* OdDbLinkedTableDataImpl::gridFormatAt(OdInt32 row, OdInt32 column, OdInt32 edge) const {
  const OdTableFormat* record = formatAt(row, column, -1);
  return record ? record->gridFormatForEdge(edge) : nullptr;
}

// Finds the other record that describes the same line: the top edge of row 3 is also the bottom
// edge of row 2. On success row and column name the neighbour. They may also have moved when null
// comes back, because the final lookup can fail after the step, so callers that still need the old
// place must save it.
const OdGridFormat* OdDbLinkedTableDataImpl::neighbourGridFormat(OdInt32& row, OdInt32& column, OdInt32 edge) const {
  if (row < 0 || column < 0) return nullptr;
  OdInt32 facing = 0;
  switch (edge) {
    case kGridTop:
      if (row <= 0) return nullptr;
      --row;
      facing = kGridBottom;
      break;
    case kGridBottom:
      if (row >= rowCount() - 1) return nullptr;
      ++row;
      facing = kGridTop;
      break;
    case kGridLeft:
      if (column <= 0) return nullptr;
      --column;
      facing = kGridRight;
      break;
    case kGridRight:
      if (column >= columnCount() - 1) return nullptr;
      ++column;
      facing = kGridLeft;
      break;
    // Only a single edge has one facing side, so a combination of edges ends here too.
    default: return nullptr;
  }
  return gridFormatAt(row, column, facing);
}

// Either of the two content bits is enough to block editing, and a missing cell counts as not
// editable. The format bits are judged separately in isFormatEditableCell.
bool OdDbLinkedTableDataImpl::isContentEditableCell(OdInt32 row, OdInt32 column) const {
  const LinkedTableCell* cell = cellAt(row, column);
  return cell && (cell->state & (kCellContentLocked | kCellContentReadOnly)) == 0;
}

bool OdDbLinkedTableDataImpl::isFormatEditableCell(OdInt32 row, OdInt32 column) const {
  const LinkedTableCell* cell = cellAt(row, column);
  return cell && (cell->state & (kCellFormatLocked | kCellFormatReadOnly)) == 0;
}

// Gives 0 when no style is set or the place does not exist, and for the table as a whole.
OdInt32 OdDbLinkedTableDataImpl::cellStyleIdAt(OdInt32 row, OdInt32 column) const {
  if (row == -1 && column == -1) return 0;
  if (row == -1) {
    if (column >= columnCount()) return 0;
    const LinkedTableColumn* record = columnAt(column);
    return record ? record->cellStyleId : 0;
  }
  const LinkedTableRow* rowRecord = rowAt(row);
  if (column == -1) return rowRecord ? rowRecord->cellStyleId : 0;
  const LinkedTableCell* cell = cellAt(row, column);
  if (!cell) return 0;
  // A cell without a style of its own takes its row's. rowRecord needs no null test here, since
  // cellAt has already found the cell in that row.
  return cell->cellStyleId != 0 ? cell->cellStyleId : rowRecord->cellStyleId;
}

// Without a table style there is nothing to look the id up in, so the name is empty rather than an
// error.
OdString OdDbLinkedTableDataImpl::cellStyleNameAt(OdInt32 row, OdInt32 column) const {
  if (m_tableStyleId.isNull()) return OdString();
  OdDbTableStylePtr style = openTableStyle(this);
  return style->cellStyleNameById(cellStyleIdAt(row, column));
}

// The name is resolved before the place is checked, so a missing table style is reported first,
// whatever the row and column.
void OdDbLinkedTableDataImpl::setCellStyleByName(OdInt32 row, OdInt32 column, const OdString& name) {
  if (m_tableStyleId.isNull()) throw OdError(eNotApplicable);
  OdDbTableStylePtr style = openTableStyle(this);
  OdInt32 id = style->cellStyleIdByName(name);
  // The whole table has no style id to store, so the call ends without a change.
  if (row == -1 && column == -1) return;
  if (row == -1) {
    LinkedTableColumn* record = column < columnCount() ? columnAt(column) : nullptr;
    if (!record) throw OdError(eInvalidInput);
    record->cellStyleId = id;
    return;
  }
  if (column == -1) {
    LinkedTableRow* record = rowAt(row);
    if (!record) throw OdError(eInvalidInput);
    // Id 0 in a cell means that the row decides, but a row has nothing further to fall back on, so
    // it gets the id of _DATA instead.
    if (id == 0) id = style->cellStyleIdByName(OdString(OD_T("_DATA")));
    record->cellStyleId = id;
    return;
  }
  requireCell(this, row, column).cellStyleId = id;
}

// Finds the cell that anchors the data link covering the given cell, and moves row and column to
// it. They stay unchanged when the result is false.
bool OdDbLinkedTableDataImpl::findLinkCell(OdInt32& row, OdInt32& column) const {
  const LinkedTableCell* start = cellAt(row, column);
  if (!start || (start->state & kCellLinked) == 0) return false;
  for (OdInt32 i = row; i >= 0; --i) {
    const LinkedTableRow& record = m_rows[OdUInt32(i)];
    // An anchor is the top left cell of its block, so only cells above and to the left, and the
    // cell itself, can qualify. Rows may differ in length, so the start is capped at the last cell
    // of each row.
    for (OdInt32 j = std::min<OdInt32>(column, OdInt32(record.cells.length()) - 1); j >= 0; --j) {
      const LinkedTableCell& cell = record.cells[OdUInt32(j)];
      // An anchor at row 2 with 3 linked rows covers rows 2 to 4, since 4 < 5 holds and 5 < 5 does
      // not. The sums are 64-bit so that large counts cannot overflow.
      if (cell.dataLinkFlag != 0 && row < OdInt64(i) + cell.linkedRowCount &&
          column < OdInt64(j) + cell.linkedColumnCount) {
        row = i;
        column = j;
        return true;
      }
    }
  }
  return false;
}

// Builds the list anew from the cell contents, so ids of removed fields vanish. A field used in
// two contents is listed twice, and cells beyond the column count are passed over.
void OdDbLinkedTableDataImpl::collectFieldIds() {
  m_fieldIds.clear();
  const OdInt32 columns = columnCount();
  for (const LinkedTableRow& row : m_rows) {
    const OdUInt32 cells = std::min<OdUInt32>(OdUInt32(columns), row.cells.length());
    for (OdUInt32 c = 0; c < cells; ++c)
      for (const CellContent& content : row.cells[c].contents)
        if (content.contentType == kCellContentField) m_fieldIds.append(content.objectId);
  }
}

// The pointer leads into the range list and is valid only until that list changes. Null means that
// the cell is not merged.
const OdCellRange* OdDbLinkedTableDataImpl::mergeRangeAt(OdInt32 row, OdInt32 column) const {
  const int index = rangeIndexAt(m_mergedRanges, row, column);
  return index < 0 ? nullptr : &m_mergedRanges[OdUInt32(index)];
}

// Changes the cell records themselves, after the base class has done its part: the content format
// of each cell within the column count is marked as having data.
void OdDbLinkedTableDataImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbLinkedDataImpl::downgradeForSave(object, format, version);
  const OdInt32 columns = columnCount();
  for (LinkedTableRow& row : m_rows) {
    const OdUInt32 cells = std::min<OdUInt32>(OdUInt32(columns), row.cells.length());
    for (OdUInt32 c = 0; c < cells; ++c) row.cells[c].format.content.hasData = 1;
  }
}

// ---------------------------------------------------------------------------------------------------
// Registration

void OdDbLinkedData::rxInit() {
  rxInitCheck(g_classDesc);
  // The descriptor must be in place before the one of OdDbLinkedTableData is created, because that
  // call passes this class as its parent.
  g_classDesc = createClassDescriptor(OD_T("AcDbLinkedData"), OdDbObject::desc(), &newPairedObject, 27, 25, 0x480,
                                      OD_T(""), OD_T(""), 0x80);
}

void OdDbLinkedData::rxUninit() {
  // Checks that the class is registered, then clears the pointer so that the retired descriptor is
  // not used again.
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

void OdDbLinkedTableData::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(OD_T("AcDbLinkedTableData"), OdDbLinkedData::desc(), &newPairedObject, 27, 25,
                                      0x480, OD_T(""), OD_T(""), 0x80);
}

void OdDbLinkedTableData::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Linked data

OdString OdDbLinkedData::name() const {
  requireReadable();
  return OdDbLinkedDataImpl::getImpl(this)->m_name;
}

void OdDbLinkedData::setName(const OdString& name) {
  requireWritable();
  OdDbLinkedDataImpl::getImpl(this)->m_name = name;
}

OdString OdDbLinkedData::description() const {
  requireReadable();
  return OdDbLinkedDataImpl::getImpl(this)->m_description;
}

void OdDbLinkedData::setDescription(const OdString& description) {
  requireWritable();
  OdDbLinkedDataImpl::getImpl(this)->m_description = description;
}

// ---------------------------------------------------------------------------------------------------
// Sizing

void OdDbLinkedTableData::setSize(OdInt32 rows, OdInt32 columns) {
  Impl* impl = writeImpl(this);
  if (rows < 0 || columns < 0) throw OdError(eInvalidInput);
  requireGrowth(rows, columns);
  // When either dimension shrinks, all merged ranges go, even those that would still fit. Growing
  // keeps them, as no cell moves.
  if (rows < impl->rowCount() || columns < impl->columnCount()) impl->m_mergedRanges.clear();
  impl->m_columns.resize(OdUInt32(columns));
  // The type is set on old and new records alike, 3 for columns and 2 for rows, because resize
  // adds plain default records.
  for (LinkedTableColumn& column : impl->m_columns) column.format.cellStyleType = 3;
  impl->m_rows.resize(OdUInt32(rows));
  for (LinkedTableRow& row : impl->m_rows) {
    row.cells.resize(OdUInt32(columns));
    row.format.cellStyleType = 2;
  }
}

OdInt32 OdDbLinkedTableData::columnCount() const { return readImpl(this)->columnCount(); }

OdString OdDbLinkedTableData::columnName(OdInt32 column) const {
  const Impl* impl = readImpl(this);
  if (column < 0 || column >= impl->columnCount()) return OdString();
  const LinkedTableColumn* record = impl->columnAt(column);
  return record ? record->name : OdString();
}

void OdDbLinkedTableData::setColumnName(OdInt32 column, const OdString& name) {
  Impl* impl = writeImpl(this);
  // An unknown column is ignored without an error, just as columnName answers it with an empty
  // string.
  if (column < 0 || column >= impl->columnCount()) return;
  if (LinkedTableColumn* record = impl->columnAt(column)) record->name = name;
}

OdInt32 OdDbLinkedTableData::appendColumns(OdInt32 count) {
  Impl* impl = writeImpl(this);
  if (count <= 0) throw OdError(eInvalidInput);
  // The old count is also the index of the first new column: appending 2 to a table of 3 returns
  // 3.
  const OdInt32 before = impl->columnCount();
  requireGrowth(impl->rowCount(), OdInt64(before) + count);
  for (OdInt32 n = 0; n < count; ++n) {
    for (LinkedTableRow& row : impl->m_rows) row.cells.append(LinkedTableCell());
    impl->m_columns.append(defaultColumn());
  }
  return before;
}

OdInt32 OdDbLinkedTableData::insertColumns(OdInt32 index, OdInt32 count) {
  Impl* impl = writeImpl(this);
  if (count < 1) throw OdError(eInvalidInput);
  const OdInt32 before = impl->columnCount();
  // A negative index means the end, and an index at or past the end is handed to appendColumns,
  // which has no ranges to adjust.
  if (index < 0) index = before;
  if (index >= before) return appendColumns(count);
  requireGrowth(impl->rowCount(), OdInt64(before) + count);
  for (OdInt32 n = 0; n < count; ++n) {
    for (LinkedTableRow& row : impl->m_rows)
      if (OdUInt32(index) <= row.cells.length()) row.cells.insertAt(OdUInt32(index), LinkedTableCell());
    impl->m_columns.insertAt(std::min<OdUInt32>(OdUInt32(index), impl->m_columns.length()), defaultColumn());
  }
  // The cells have already moved, but the ranges still carry the column numbers from before the
  // insertion. The first pass widens ranges, the second shifts them.
  if (index > 0 && !impl->m_mergedRanges.isEmpty()) {
    OdCellRangeArray& ranges = impl->m_mergedRanges;
    const OdInt32 rows = impl->rowCount();
    for (OdInt32 i = 0; i < rows;) {
      const int found = rangeIndexAt(ranges, i, index);
      // A range that starts in the column just before index and reaches over it grows with the new
      // columns: with index 3 and count 2, columns 2 to 4 become 2 to 6.
      if (found >= 0 && ranges[OdUInt32(found)].leftColumn == index - 1) {
        // Read before the move, because afterwards found refers to a different range or to none.
        const OdInt32 bottom = ranges[OdUInt32(found)].bottomRow;
        moveRangeToEnd(ranges, OdUInt32(found), [count](OdCellRange& r) { r.rightColumn += count; });
        // Skips the other rows of the range just widened. It still starts at index - 1, so the
        // next row would find it again and widen it a second time.
        i = std::max(i + 1, bottom + 1);
      } else {
        ++i;
      }
    }
    const OdInt32 after = impl->columnCount();
    if (after >= index + count) {
      // Shifts the ranges that start at index or later, from the right. With 5 old columns, index
      // 3 and count 2, c runs from 5 down to 3 and a range at column 4 goes to 6. Going upwards
      // with count 1, a range moved from 3 to 4 would be met and moved again.
      for (OdInt32 c = after - count; c >= index; --c)
        for (OdInt32 d = rows; d >= 0; --d) {
          const int found = rangeIndexAt(ranges, d, c);
          if (found >= 0 && ranges[OdUInt32(found)].leftColumn == c)
            moveRangeToEnd(ranges, OdUInt32(found), [count](OdCellRange& r) {
              r.leftColumn += count;
              r.rightColumn += count;
            });
        }
    }
  }
  return index;
}

void OdDbLinkedTableData::deleteColumns(OdInt32 index, OdInt32 count) {
  Impl* impl = writeImpl(this);
  const OdInt32 columns = impl->columnCount();
  // Starting from column 0, the count must leave at least one column: of 4 columns, index 0 with
  // count 4 is refused.
  if (index < 0 || index > columns - 1 || (index == 0 && count > columns - 1) || count < 0)
    throw OdError(eInvalidInput);
  // A count that runs past the end is cut back: of 4 columns, index 1 with count 9 removes columns
  // 1 to 3.
  count = std::min(count, columns - index);
  // removeRange takes an inclusive last index, hence the - 1. The end is capped for each row,
  // since a row may hold fewer cells than the table has columns.
  for (LinkedTableRow& row : impl->m_rows)
    if (OdUInt32(index) < row.cells.length())
      row.cells.removeRange(OdUInt32(index), std::min<OdUInt32>(row.cells.length(), OdUInt32(index + count)) - 1);
  if (OdUInt32(index) < impl->m_columns.length())
    impl->m_columns.removeRange(OdUInt32(index),
                                std::min<OdUInt32>(impl->m_columns.length(), OdUInt32(index + count)) - 1);
  shrinkRanges(impl->m_mergedRanges, index, count, true);
}

OdInt32 OdDbLinkedTableData::rowCount() const { return readImpl(this)->rowCount(); }

bool OdDbLinkedTableData::checkAtIndex(OdInt32, OdInt32) const {
  readImpl(this);
  return true;
}

bool OdDbLinkedTableData::checkRangeAtIndex(OdInt32, OdInt32, OdInt32) const {
  readImpl(this);
  return true;
}

OdInt32 OdDbLinkedTableData::appendRows(OdInt32 count) {
  Impl* impl = writeImpl(this);
  if (count <= 0) throw OdError(eInvalidInput);
  const OdInt32 before = impl->rowCount();
  requireGrowth(OdInt64(before) + count, impl->columnCount());
  // One blank row with a cell for each column is built and appended count times.
  const LinkedTableRow row = templateRow(impl->columnCount());
  for (OdInt32 n = 0; n < count; ++n) impl->m_rows.append(row);
  return before;
}

OdInt32 OdDbLinkedTableData::insertRows(OdInt32 index, OdInt32 count) {
  Impl* impl = writeImpl(this);
  if (count < 1) throw OdError(eInvalidInput);
  const OdInt32 before = impl->rowCount();
  // The index is treated as in insertColumns: negative, at or past the end means append.
  if (index < 0) index = before;
  if (index >= before) return appendRows(count);
  const OdInt32 columns = impl->columnCount();
  requireGrowth(OdInt64(before) + count, columns);
  const LinkedTableRow row = templateRow(columns);
  for (OdInt32 n = 0; n < count; ++n) impl->m_rows.insertAt(OdUInt32(index), row);
  // Same two passes as for columns, turned to rows. With index 2 and count 3, a range over rows 1
  // to 2 grows to 1 to 5, and one over rows 2 to 3 moves to 5 to 6.
  if (index > 0 && !impl->m_mergedRanges.isEmpty()) {
    OdCellRangeArray& ranges = impl->m_mergedRanges;
    for (OdInt32 i = 0; i < columns;) {
      const int found = rangeIndexAt(ranges, index, i);
      if (found >= 0 && ranges[OdUInt32(found)].topRow == index - 1) {
        const OdInt32 right = ranges[OdUInt32(found)].rightColumn;
        moveRangeToEnd(ranges, OdUInt32(found), [count](OdCellRange& r) { r.bottomRow += count; });
        // Jumps past the columns of the widened range, which would otherwise be found and widened
        // again.
        i = std::max(i + 1, right + 1);
      } else {
        ++i;
      }
    }
    const OdInt32 after = impl->rowCount();
    if (after >= index + count) {
      // Runs from the last row upwards, so that a range already shifted is not met a second time.
      for (OdInt32 r = after - count; r >= index; --r)
        for (OdInt32 d = columns; d >= 0; --d) {
          const int found = rangeIndexAt(ranges, r, d);
          if (found >= 0 && ranges[OdUInt32(found)].topRow == r)
            moveRangeToEnd(ranges, OdUInt32(found), [count](OdCellRange& range) {
              range.topRow += count;
              range.bottomRow += count;
            });
        }
    }
  }
  return index;
}

void OdDbLinkedTableData::deleteRows(OdInt32 index, OdInt32 count) {
  Impl* impl = writeImpl(this);
  const OdInt32 rows = impl->rowCount();
  // As with columns, a deletion from the first row must leave at least one row; from a later row,
  // an excessive count is cut back.
  if (index < 0 || index > rows - 1 || (index == 0 && count > rows - 1) || count < 0) throw OdError(eInvalidInput);
  count = std::min(count, rows - index);
  // The last index is inclusive: index 2 with count 3 removes rows 2 to 4.
  if (count > 0) impl->m_rows.removeRange(OdUInt32(index), OdUInt32(index + count - 1));
  shrinkRanges(impl->m_mergedRanges, index, count, false);
}

// ---------------------------------------------------------------------------------------------------
// Cell state and custom data

bool OdDbLinkedTableData::isContentEditable(OdInt32 row, OdInt32 column) const {
  return readImpl(this)->isContentEditableCell(row, column);
}

OdInt32 OdDbLinkedTableData::cellState(OdInt32 row, OdInt32 column) const {
  const LinkedTableCell* cell = readImpl(this)->cellAt(row, column);
  return cell ? cell->state : 0;
}

void OdDbLinkedTableData::setCellState(OdInt32 row, OdInt32 column, OdInt32 state) {
  LinkedTableCell& cell = requireCell(writeImpl(this), row, column);
  // The linked bit belongs to the data link and not to the caller. It is masked out of the new
  // state and carried over from the old one, so this method can neither set nor clear it.
  cell.state = (state & ~kCellLinked) | (cell.state & kCellLinked);
}

OdString OdDbLinkedTableData::toolTip(OdInt32 row, OdInt32 column) const {
  const LinkedTableCell* cell = readImpl(this)->cellAt(row, column);
  return cell ? cell->toolTip : OdString();
}

void OdDbLinkedTableData::setToolTip(OdInt32 row, OdInt32 column, const OdString& text) {
  requireCell(writeImpl(this), row, column).toolTip = text;
}

OdValue OdDbLinkedTableData::customDataValue(OdInt32 row, OdInt32 column, const OdString& key) const {
  Impl* impl = const_cast<Impl*>(readImpl(this));
  const CustomDataItemArray* items = customItemsAt(impl, row, column);
  // Two failures are told apart: eInvalidInput when the place does not exist or is the whole
  // table, eKeyNotFound when the place has no such key.
  if (!items) throw OdError(eInvalidInput);
  const int index = findItem(*items, key);
  if (index < 0) throw OdError(eKeyNotFound);
  return (*items)[OdUInt32(index)].value;
}

// A missing place reads as 0, so the result does not show whether the place exists. setCustomData
// throws in that case.
OdInt32 OdDbLinkedTableData::customData(OdInt32 row, OdInt32 column) const {
  const OdInt32* word = customWordAt(const_cast<Impl*>(readImpl(this)), row, column);
  return word ? *word : 0;
}

// A null value removes the key, any other value adds or replaces it.
void OdDbLinkedTableData::setCustomDataValue(OdInt32 row, OdInt32 column, const OdString& key, const OdValue* value) {
  CustomDataItemArray* items = customItemsAt(writeImpl(this), row, column);
  // A missing place is passed over quietly here, unlike in customDataValue.
  if (!items) return;
  const int index = findItem(*items, key);
  if (index < 0) {
    // Nothing to remove and nothing to store.
    if (!value) return;
    CustomDataItem item;
    item.key = key;
    item.value = *value;
    // The limit applies to new keys only; replacing or removing still works on a full list.
    if (OdInt64(items->length()) >= odtable::kMaxListItems) throw OdError(eInvalidInput);
    items->append(item);
  } else if (value) {
    (*items)[OdUInt32(index)].value = *value;
  } else {
    items->removeAt(OdUInt32(index));
  }
}

void OdDbLinkedTableData::setCustomData(OdInt32 row, OdInt32 column, OdInt32 data) {
  OdInt32* word = customWordAt(writeImpl(this), row, column);
  if (!word) throw OdError(eInvalidInput);
  *word = data;
}

// ---------------------------------------------------------------------------------------------------
// Whole table

void OdDbLinkedTableData::clearTable() {
  // Leaves zero rows and columns, not the single cell of a new table. The table style id and the
  // format of the table as a whole stay.
  Impl* impl = writeImpl(this);
  impl->m_rows.clear();
  impl->m_columns.clear();
  impl->m_fieldIds.clear();
  impl->m_mergedRanges.clear();
}

void OdDbLinkedTableData::copyRangeFrom(const OdDbLinkedTableData* source, OdInt32 flags,
                                        const OdCellRange& sourceRange, OdInt32 destinationRow,
                                        OdInt32 destinationColumn) {
  if (!source) throw OdError(eInvalidInput);
  const Impl* from = readImpl(source);
  Impl* impl = writeImpl(this);
  const OdCellRange& r = sourceRange;
  // Bad positions and a target that is too small end the copy without an error, so the caller must
  // size the table beforehand. The target is never grown here.
  if (impl->m_rows.isEmpty() || destinationRow < 0 || destinationColumn < 0) return;
  if (r.topRow < 0 || r.leftColumn < 0 || r.bottomRow < r.topRow || r.rightColumn < r.leftColumn) return;
  // With 5 rows and destination row 3, two source rows fit (3 + 1 + 1 = 5), three do not. The sum
  // is 64-bit so that a large destination cannot overflow.
  if (impl->rowCount() < OdInt64(destinationRow) + r.bottomRow - r.topRow + 1) return;
  if (impl->columnCount() < OdInt64(destinationColumn) + r.rightColumn - r.leftColumn + 1) return;
  // A source range outside the source is refused before anything is copied.
  if (!from->cellAt(r.bottomRow, r.rightColumn) || !from->cellAt(r.topRow, r.rightColumn)) throw OdError(eInvalidIndex);
  for (OdInt32 i = r.topRow; i <= r.bottomRow; ++i) {
    // Keeps the offset within the range: source rows 2 to 4 copied to row 5 land on rows 5 to 7.
    const OdInt32 dr = destinationRow + i - r.topRow;
    const LinkedTableRow& sourceRow = from->m_rows[OdUInt32(i)];
    LinkedTableRow& targetRow = impl->m_rows[OdUInt32(dr)];
    for (OdInt32 j = r.leftColumn; j <= r.rightColumn; ++j) {
      const LinkedTableCell* cell = from->cellAt(i, j);
      LinkedTableCell* target = impl->cellAt(dr, destinationColumn + j - r.leftColumn);
      if (cell && target) *target = *cell;
    }
    // Style id and format belong to the row as a whole, so they are replaced even when the range
    // covers only some of its columns. The height follows only when its flag is set.
    targetRow.cellStyleId = sourceRow.cellStyleId;
    targetRow.format = sourceRow.format;
    if (flags & kTableCopyRowHeights) targetRow.height = sourceRow.height;
  }
  if (flags & kTableCopyColumnWidths)
    for (OdInt32 j = r.leftColumn; j <= r.rightColumn; ++j) {
      const LinkedTableColumn* column = from->columnAt(j);
      LinkedTableColumn* target = impl->columnAt(destinationColumn + j - r.leftColumn);
      if (column && target) target->width = column->width;
    }
  if (flags & kTableCopyTableFormat) impl->m_tableFormat = from->m_tableFormat;
  if ((flags & kTableCopySkipMerges) == 0) {
    // Works on a copy of the list. If the source is this same table, appending would otherwise
    // change the list during the loop.
    const OdCellRangeArray ranges = from->m_mergedRanges;
    for (const OdCellRange& range : ranges) {
      // A merged range is taken when its top left cell lies in the copied area, then moved by the
      // same offset as the cells. Ranges already in the target stay.
      if (!r.holds(range.topRow, range.leftColumn)) continue;
      OdCellRange moved = range;
      moved.topRow += destinationRow - r.topRow;
      moved.bottomRow += destinationRow - r.topRow;
      moved.leftColumn += destinationColumn - r.leftColumn;
      moved.rightColumn += destinationColumn - r.leftColumn;
      impl->m_mergedRanges.append(moved);
    }
  }
}

void OdDbLinkedTableData::copyFrom(const OdDbLinkedTableData* source, OdInt32 flags) {
  if (!source) throw OdError(eInvalidInput);
  OdCellRange whole;
  // An empty source gives a last row or column of -1, which copyRangeFrom sees as reversed and
  // leaves without copying. This table is not resized, so it must already be at least as large as
  // the source.
  whole.topRow = 0;
  whole.leftColumn = 0;
  whole.bottomRow = source->rowCount() - 1;
  whole.rightColumn = source->columnCount() - 1;
  copyRangeFrom(source, flags, whole, 0, 0);
}
