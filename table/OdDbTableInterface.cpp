// The table's structure, format and cell operations: checked wrappers over its table content.

#include <algorithm>
#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "platform/Turn.h"
#include "table/OdDbTable.h"
#include "table/OdDbTableImpl.h"
#include "table/OdDbTableStyle.h"
#include "table/OdTableData.h"
#include "table/OdTableLimits.h"
#include "runtime/errors/OdError.h"

namespace {

// Shared by the angle comparisons, the zero test on inserted row and column sizes, and the test
// for a table whose total width or height is nothing. It is an absolute tolerance, not relative to
// the values compared.
constexpr double kInterfaceTolerance = 1e-10;

OdDbTableImpl* interfaceImpl(const OdDbTable* table) { return OdDbTableImpl::getImpl(table); }

// The content after the read check.
OdDbTableContentPtr readContent(const OdDbTable* table) {
  // The access check comes before the content is reached, so a table that is not open for reading
  // fails here and not halfway through a query. The getters in this file go through this helper or
  // call requireReadable themselves.
  table->requireReadable();
  return interfaceImpl(table)->tableContent();
}

// The content after the write check.
OdDbTableContentPtr writeContent(OdDbTable* table) {
  // The returned pointer refers to the live content, so a setter that calls through it edits the
  // table directly and no later commit step is needed.
  table->requireWritable();
  return interfaceImpl(table)->tableContent();
}

void requirePositive(double value) {
  // Written as a negated comparison so that NaN is refused together with zero and negative values;
  // a plain value <= 0 test would let NaN through into the row and column sizes.
  if (!(value > 0.0)) throw OdError(eInvalidInput);
}

// Column -1 addresses the row as a whole. The row's role as title, header or data is nothing more
// than this style name, so changing the name is what changes the role.
OdString rowStyle(const OdDbTableContent* content, int row) { return content->cellStyleName(row, -1); }
bool rowIs(const OdDbTableContent* content, int row, const OdChar* name) {
  return rowStyle(content, row) == OdString(name);
}
void setRowStyle(OdDbTableContent* content, int row, const OdChar* name) {
  content->setCellStyleName(row, -1, OdString(name));
}

// Every row of the types in the mask, in the order the setters reach them.
template <class Apply>
void forRowsOfTypes(OdDbTableContent* content, int rowTypes, Apply apply) {
  // Title and header are each represented by at most one row, found by position at the top of the
  // table, so one lookup is enough for each. A type the table lacks is passed over without error,
  // which makes the row type setters do nothing for it.
  if (rowTypes & OdDbTable::kTitleRow) {
    const int row = odtable::representativeRowOfType(content, OdDbTable::kTitleRow);
    if (row >= 0) apply(row);
  }
  if (rowTypes & OdDbTable::kHeaderRow) {
    const int row = odtable::representativeRowOfType(content, OdDbTable::kHeaderRow);
    if (row >= 0) apply(row);
  }
  if (rowTypes & OdDbTable::kDataRow) {
    // Data rows need not be contiguous, so the loop starts at the first one and tests each later
    // row again. With the roles title, header, data, header, data it applies to rows 2 and 4. The
    // first >= 0 test keeps the loop from starting at -1 when there is no data row.
    const int first = odtable::representativeRowOfType(content, OdDbTable::kDataRow);
    for (int row = first; first >= 0 && row < content->rowCount(); ++row)
      if (rowIs(content, row, odtable::kDataStyle)) apply(row);
  }
}

// Edge masks 1 top, 2 right, 4 bottom, 8 left to the content's grid line types.
OdInt32 gridLinesOfEdges(int edges) {
  // The two numberings agree except for the right edge, which is 2 as an edge but 32 as a grid
  // line type. Edges 3, top and right, therefore give 1 | 32 = 33. Bits outside the four edges are
  // dropped.
  OdInt32 lines = 0;
  if (edges & kEdgeTop) lines |= 1;
  if (edges & kEdgeRight) lines |= 32;
  if (edges & kEdgeBottom) lines |= 4;
  if (edges & kEdgeLeft) lines |= 8;
  return lines;
}

// One grid line type for the getters: the first edge of the mask.
OdInt32 gridLineOfEdges(int edges) {
  const OdInt32 lines = gridLinesOfEdges(edges);
  // The content is asked about one line type at a time, so the order top, right, bottom, left
  // decides which edge answers for a mask of several. Edges 12, bottom and left, give 4, the
  // bottom.
  for (OdInt32 line : {1, 32, 4, 8})
    if (lines & line) return line;
  // A mask with none of the four edges reads the top line. The setters use gridLinesOfEdges
  // instead, which gives 0 for the same mask.
  return 1;
}

// A negative index means the first content, so callers that use -1 for the cell as a whole still
// get an answer. Indexes above the last content are passed on unchanged.
int contentIndex(int index) { return index < 0 ? 0 : index; }

}  // namespace

namespace odtable {

OdInt32 rowTypeOfStyleName(const OdString& name) {
  // The comparison is on the whole name, so a row with a custom cell style has type 0 and is
  // skipped by each setter that works by row type.
  if (name == OdString(kTitleStyle)) return OdDbTable::kTitleRow;
  if (name == OdString(kHeaderStyle)) return OdDbTable::kHeaderRow;
  if (name == OdString(kDataStyle)) return OdDbTable::kDataRow;
  return 0;
}

int titleRowIndex(const OdDbTableContent* content) {
  // Only row 0 can be the title. A later row that carries the title style is not found here, so
  // row type queries and setters do not reach it.
  return content->rowCount() > 0 && rowIs(content, 0, kTitleStyle) ? 0 : -1;
}

int headerRowIndex(const OdDbTableContent* content) {
  const int rows = content->rowCount();
  // Row 0 is tried first because a table without a title has its header there. Row 1 counts
  // whatever the style of row 0 is, and header rows further down are not looked for.
  if (rows > 0 && rowIs(content, 0, kHeaderStyle)) return 0;
  return rows >= 2 && rowIs(content, 1, kHeaderStyle) ? 1 : -1;
}

int firstDataRowIndex(const OdDbTableContent* content) {
  for (int row = 0; row < content->rowCount(); ++row)
    if (rowIs(content, row, kDataStyle)) return row;
  return -1;
}

int representativeRowOfType(const OdDbTableContent* content, int rowType) {
  // The argument must be exactly one type. A mask of several types falls to the default and yields
  // -1, which sends the getters to their fallback value.
  switch (rowType) {
    case OdDbTable::kTitleRow: return titleRowIndex(content);
    case OdDbTable::kHeaderRow: return headerRowIndex(content);
    case OdDbTable::kDataRow: return firstDataRowIndex(content);
    default: return -1;
  }
}

void initializeRowRoles(OdDbTable* table) {
  OdDbTableContentPtr content = writeContent(table);
  const int rows = content->rowCount();
  const int columns = content->columnCount();
  if (rows <= 0) return;
  // Starts true only when there is a column at all. The loop then looks for a reason not to merge:
  // a cell of row 0 that already belongs to a merge, or content in a column other than the first.
  // Content in column 0 is no obstacle, since that cell becomes the anchor of the merged title.
  bool mergeFirstRow = columns > 0;
  for (int column = 0; column < columns; ++column) {
    if (content->isMergedCell(0, column) || (column > 0 && content->contentCount(0, column) > 0)) {
      mergeFirstRow = false;
      break;
    }
  }
  // A single column needs no merge, as its one cell already spans the whole row.
  if (mergeFirstRow && columns > 1) {
    OdCellRange range;
    range.topRow = range.bottomRow = 0;
    range.leftColumn = 0;
    range.rightColumn = columns - 1;
    content->mergeCells(range);
  }
  // The roles are set by position and replace whatever styles the rows had. Five rows become
  // title, header, data, data, data; a single row becomes just a title.
  setRowStyle(content.get(), 0, kTitleStyle);
  if (rows > 1) setRowStyle(content.get(), 1, kHeaderStyle);
  for (int row = 2; row < rows; ++row) setRowStyle(content.get(), row, kDataStyle);
}

void countLabelRows(const OdDbTableContent* content, OdInt32 breakOptions, int& top, int& bottom) {
  // Both counts are set before any test, so an empty table or options without the label bits
  // report zero for each.
  top = bottom = 0;
  const int rows = content->rowCount();
  auto isLabel = [&](int row) {
    const OdInt32 type = rowTypeOfStyleName(rowStyle(content, row));
    return type == OdDbTable::kTitleRow || type == OdDbTable::kHeaderRow;
  };
  auto isHeader = [&](int row) { return rowTypeOfStyleName(rowStyle(content, row)) == OdDbTable::kHeaderRow; };
  // Bit 2 of the options asks for repeated labels at the top. One label row counts as 1, and a
  // header directly below it makes 2. Title, header, data gives 2; header, data gives 1; a table
  // that starts with a data row gives 0.
  if ((breakOptions & 2) && rows > 0 && isLabel(0)) top = rows > 1 && isHeader(1) ? 2 : 1;
  // Bit 4 does the same from the last row upwards, where the second label row must again be a
  // header. In a one-row title table with both bits set, top and bottom are each 1 and stand for
  // the same row.
  if ((breakOptions & 4) && rows > 0 && isLabel(rows - 1)) bottom = rows > 1 && isHeader(rows - 2) ? 2 : 1;
}

}  // namespace odtable

// ---------------------------------------------------------------------------------------------------
// Structure and sizes

OdDbObjectId OdDbTable::fetchTableStyle() const { return readContent(this)->tableStyleId(); }

void OdDbTable::assignTableStyle(const OdDbObjectId& styleId) {
  // Tested before anything is touched, so an id whose object cannot be reached leaves the reactors
  // and the current style as they were.
  if (!styleId.objectAvailable()) throw OdError(eInvalidInput);
  // The reactor links are moved only for a table that has an id, since that id is what the style
  // stores as its reactor, and only while the notify-pending flag is not set.
  if (!notifyPendingFlagSet() && !ownId().isNull()) {
    auto reattach = [&](const OdDbObjectId& id, bool attach) {
      // A null id or an object that does not open is passed over silently, which lets a table that
      // had no usable style take a new one. An object that opens but is of another class throws.
      if (id.isNull()) return;
      OdDbObjectPtr object = id.fetchObject(OdDb::kForWrite);
      if (object.isNull()) return;
      if (OdDbTableStyle::tryCast(object.get()).isNull())
        throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbTableStyle::desc());
      if (attach)
        object->attachPersistentReactor(ownId());
      else
        object->detachPersistentReactor(ownId());
    };
    // The old style has to be read and detached before the content gets the new id below, or it
    // could no longer be found. Detaching before attaching also means that assigning the same
    // style again ends with the table attached.
    reattach(fetchTableStyle(), false);
    reattach(styleId, true);
  }
  writeContent(this)->setTableStyleId(styleId);
  // The id is kept twice, in the content and in the table's own field. Both must change together,
  // or code that reads the field would see a different style from code that reads the content.
  interfaceImpl(this)->m_tableStyleId = styleId;
}

OdGeVector3d OdDbTable::fetchDirection() const {
  requireReadable();
  return interfaceImpl(this)->m_horizontalDirection;
}

void OdDbTable::assignDirection(const OdGeVector3d& direction) {
  requireWritable();
  OdGeVector3d unit = direction;
  // The stored direction is a unit vector whatever the length of the argument, so (3, 0, 0) is
  // kept as (1, 0, 0).
  unit.makeUnitLength();
  interfaceImpl(this)->m_horizontalDirection = unit;
}

// Clamped at zero before the conversion to unsigned; a negative count would otherwise turn into a
// number in the billions and send loops over the rows far out of range.
OdUInt32 OdDbTable::fetchRowCount() const { return OdUInt32(std::max(0, readContent(this)->rowCount())); }

OdUInt32 OdDbTable::fetchColumnCount() const { return OdUInt32(std::max(0, readContent(this)->columnCount())); }

void OdDbTable::assignRowCount(OdUInt32 rows) {
  requireWritable();
  if (rows == 0) throw OdError(eInvalidInput);
  // The grid check runs before either stored count changes, so a refused size leaves the field and
  // the content as they were. The new row count is checked together with the column count held in
  // the field, which is also what the content is resized with.
  odtable::requireGrid(rows, interfaceImpl(this)->m_numColumns);
  interfaceImpl(this)->m_numRows = rows;
  writeContent(this)->setSize(OdInt32(rows), OdInt32(interfaceImpl(this)->m_numColumns));
}

void OdDbTable::assignColumnCount(OdUInt32 columns) {
  requireWritable();
  if (columns == 0) throw OdError(eInvalidInput);
  odtable::requireGrid(interfaceImpl(this)->m_numRows, columns);
  interfaceImpl(this)->m_numColumns = columns;
  writeContent(this)->setSize(OdInt32(interfaceImpl(this)->m_numRows), OdInt32(columns));
}

void OdDbTable::assignSize(OdUInt32 rows, OdUInt32 columns) {
  if (rows == 0 || columns == 0) throw OdError(eInvalidInput);
  // Both dimensions are checked as a pair and set in a single resize. Calling the two single
  // setters in turn would check a mix of one old and one new count, which could be refused
  // although the final size is allowed.
  odtable::requireGrid(rows, columns);
  requireWritable();
  interfaceImpl(this)->m_numRows = rows;
  interfaceImpl(this)->m_numColumns = columns;
  writeContent(this)->setSize(OdInt32(rows), OdInt32(columns));
}

double OdDbTable::fetchTableWidth() const {
  OdDbTableContentPtr content = readContent(this);
  double width = 0.0;
  for (int column = 0; column < content->columnCount(); ++column) width += content->columnWidth(column);
  return width;
}

double OdDbTable::fetchTableHeight() const {
  OdDbTableContentPtr content = readContent(this);
  double height = 0.0;
  for (int row = 0; row < content->rowCount(); ++row) height += content->rowHeight(row);
  return height;
}

void OdDbTable::assignTableWidth(double width) {
  requirePositive(width);
  OdDbTableContentPtr content = writeContent(this);
  const int columns = content->columnCount();
  // The total is taken once, before the loop changes any column. Summing again inside the loop
  // would shift the scale factor from column to column.
  const double total = fetchTableWidth();
  for (int column = 0; column < columns; ++column) {
    // Columns keep their proportions: widths 10 and 30 set to a total of 80 are scaled by 2 to 20
    // and 60. When the total is practically zero there is no proportion to keep and the division
    // would fail, so the width is shared out equally.
    if (std::fabs(total) > kInterfaceTolerance)
      content->setColumnWidth(column, content->columnWidth(column) * (width / total));
    else
      content->setColumnWidth(column, width / columns);
  }
}

void OdDbTable::assignTableHeight(double height) {
  requirePositive(height);
  OdDbTableContentPtr content = writeContent(this);
  const int rows = content->rowCount();
  // Works as for the table width: the old total is fixed first, then the rows are scaled by height
  // / total, or given equal shares when the old total is practically zero.
  const double total = fetchTableHeight();
  for (int row = 0; row < rows; ++row) {
    if (std::fabs(total) > kInterfaceTolerance)
      content->setRowHeight(row, content->rowHeight(row) * (height / total));
    else
      content->setRowHeight(row, height / rows);
  }
}

double OdDbTable::fetchColumnWidth(OdUInt32 column) const { return readContent(this)->columnWidth(OdInt32(column)); }
double OdDbTable::fetchRowHeight(OdUInt32 row) const { return readContent(this)->rowHeight(OdInt32(row)); }

void OdDbTable::assignAllColumnWidths(double width) {
  requirePositive(width);
  OdDbTableContentPtr content = writeContent(this);
  for (int column = 0; column < content->columnCount(); ++column) content->setColumnWidth(column, width);
}

void OdDbTable::assignColumnWidth(OdUInt32 column, double width) {
  requirePositive(width);
  writeContent(this)->setColumnWidth(OdInt32(column), width);
}

void OdDbTable::assignAllRowHeights(double height) {
  requirePositive(height);
  OdDbTableContentPtr content = writeContent(this);
  for (int row = 0; row < content->rowCount(); ++row) content->setRowHeight(row, height);
}

void OdDbTable::assignRowHeight(OdUInt32 row, double height) {
  requirePositive(height);
  writeContent(this)->setRowHeight(OdInt32(row), height);
}

double OdDbTable::fetchMinimumTableWidth() const {
  double width = 0.0;
  for (OdUInt32 column = 0; column < fetchColumnCount(); ++column) width += fetchMinimumColumnWidth(column);
  return width;
}

double OdDbTable::fetchMinimumTableHeight() const {
  double height = 0.0;
  for (OdUInt32 row = 0; row < fetchRowCount(); ++row) height += fetchMinimumRowHeight(row);
  return height;
}

double OdDbTable::fetchMinimumColumnWidth(OdUInt32 column) const {
  OdDbTableContentPtr content = readContent(this);
  const double margins = 2.0 * fetchHorizontalCellMargin();
  // A column index past the end does not throw. It gets the table-wide text height plus the
  // margins, a minimum for a column with nothing in it. The comparison is made in 64 bits so that
  // a large unsigned index is not mistaken for a negative one.
  if (OdInt64(column) >= content->columnCount()) return content->textHeight(-1, -1) + margins;
  double width = 0.0;
  for (int row = 0; row < content->rowCount(); ++row) {
    CellContentLayout layout;
    const int type = fetchCellType(row, int(column));
    // Index -1 puts the cell builders in layout mode, where they are used here just for the room
    // the content asks for. The zero width and height pass no existing cell size, since the width
    // is what is being worked out.
    if (type == 0 || type == 1)
      interfaceImpl(this)->makeCellTextItem(this, row, int(column), 0.0, 0.0, layout, -1);
    else if (type == 2)
      interfaceImpl(this)->makeCellBlockItem(this, row, int(column), 0.0, 0.0, layout, -1);
    // The column is as wide as its most demanding cell, but never narrower than the row's text
    // height plus both margins. With a text height of 0.18 and a margin of 0.06 the lower bound is
    // 0.18 + 0.12 = 0.30, even if the cells are empty.
    width = std::max({width, layout.width, content->textHeight(row, -1) + margins});
  }
  return width;
}

double OdDbTable::fetchMinimumRowHeight(OdUInt32 row) const {
  OdDbTableContentPtr content = readContent(this);
  const double margins = 2.0 * fetchVerticalCellMargin();
  // A row index past the end gets the minimum of an empty row, worked out from the table-wide text
  // height, and raises no error.
  if (OdInt64(row) >= content->rowCount()) return margins + content->textHeight(-1, -1) * 4.0 / 3.0;
  double height = 0.0;
  const int columns = content->columnCount();
  for (int column = 0; column < columns; ++column) {
    double w = 0.0, h = 0.0;
    const OdUInt32 spanColumns = mergedColumnSpan(int(row), column);
    const OdUInt32 spanRows = mergedRowSpan(int(row), column);
    // The cell is measured with the size of its whole merge, because the width available decides
    // how text breaks into lines. A cell covered by another cell's merge has spans of 0, so both
    // sums stay 0 for it. The bounds in the loops keep a span from running past the last column or
    // row.
    for (OdUInt32 c = 0; c < spanColumns && column + int(c) < columns; ++c) w += content->columnWidth(column + int(c));
    for (OdUInt32 r = 0; r < spanRows && int(row + r) < content->rowCount(); ++r) h += content->rowHeight(int(row + r));
    CellContentLayout layout;
    const int type = fetchCellType(int(row), column);
    if (type == 0 || type == 1)
      interfaceImpl(this)->makeCellTextItem(this, int(row), column, w, h, layout, -1);
    else if (type == 2)
      interfaceImpl(this)->makeCellBlockItem(this, int(row), column, w, h, layout, -1);
    // The lower bound is one line of text at 4/3 of the text height plus both margins. A text
    // height of 0.18 with a margin of 0.06 gives 0.12 + 0.24 = 0.36. The highest cell of the row
    // decides.
    height = std::max({height, layout.height, margins + content->textHeight(int(row), -1) * 4.0 / 3.0});
  }
  return height;
}

// Margin code 1 stands for both vertical margins here, which holds because the setter below writes
// the same value to codes 1 and 4. Margins set differently by another route would show only the
// first.
double OdDbTable::fetchVerticalCellMargin() const { return readContent(this)->margin(-1, -1, 1); }

void OdDbTable::assignVerticalCellMargin(double margin) {
  writeContent(this)->setMargins(-1, -1, 1, margin);
  writeContent(this)->setMargins(-1, -1, 4, margin);
}

double OdDbTable::fetchHorizontalCellMargin() const { return readContent(this)->margin(-1, -1, 2); }

void OdDbTable::assignHorizontalCellMargin(double margin) {
  // Horizontal margins use codes 2 and 8, and both are written so that the getter, which reads
  // code 2 alone, speaks for both sides. These are margin codes; the grid line types use 32, not
  // 2, for the right side.
  writeContent(this)->setMargins(-1, -1, 2, margin);
  writeContent(this)->setMargins(-1, -1, 8, margin);
}

int OdDbTable::fetchFlowDirection() const { return readContent(this)->flowUpward() ? 1 : 0; }

// Any value other than 0 means upward, so a direction of 5 reads back as 1.
void OdDbTable::assignFlowDirection(int direction) { writeContent(this)->setFlowUpward(direction != 0); }

bool OdDbTable::fetchTitleSuppressed() const {
  OdDbTableContentPtr content = readContent(this);
  // Suppression is not stored as a flag; it is read from the style of row 0. An empty table counts
  // as suppressed.
  return content->rowCount() <= 0 || !rowIs(content.get(), 0, odtable::kTitleStyle);
}

void OdDbTable::assignTitleSuppressed(bool suppress) {
  OdDbTableContentPtr content = writeContent(this);
  const int rows = content->rowCount();
  if (rows <= 0) return;
  if (rowIs(content.get(), 0, odtable::kTitleStyle)) {
    if (!suppress) return;
    // Suppressing the title moves the roles up by one row and deletes nothing: title, header, data
    // becomes header, data, data. Without a header in row 1, row 0 simply becomes a data row. The
    // cells keep their contents and merges, since only style names change.
    if (rows >= 2 && rowIs(content.get(), 1, odtable::kHeaderStyle)) {
      setRowStyle(content.get(), 0, odtable::kHeaderStyle);
      setRowStyle(content.get(), 1, odtable::kDataStyle);
    } else {
      setRowStyle(content.get(), 0, odtable::kDataStyle);
    }
  } else if (!suppress) {
    // The reverse shift. The header role must move to row 1 before row 0 is renamed, because the
    // test reads the style of row 0. Header, data, data becomes title, header, data; data, data
    // becomes title, data.
    if (rowIs(content.get(), 0, odtable::kHeaderStyle) && rows >= 2)
      setRowStyle(content.get(), 1, odtable::kHeaderStyle);
    setRowStyle(content.get(), 0, odtable::kTitleStyle);
  }
}

bool OdDbTable::fetchHeaderSuppressed() const {
  OdDbTableContentPtr content = readContent(this);
  const int rows = content->rowCount();
  if (rows <= 0) return true;
  // With a title in row 0 the header belongs in row 1. A table that consists of the title alone
  // reports false, as it has no row in which a header could be missing.
  if (rowIs(content.get(), 0, odtable::kTitleStyle))
    return rows == 1 ? false : !rowIs(content.get(), 1, odtable::kHeaderStyle);
  return !rowIs(content.get(), 0, odtable::kHeaderStyle);
}

void OdDbTable::assignHeaderSuppressed(bool suppress) {
  OdDbTableContentPtr content = writeContent(this);
  const int rows = content->rowCount();
  if (rows <= 0) return;
  // The header's place is row 0, or row 1 below a title. A table with just a title row has no
  // place for it, and the call returns without a change.
  int row = 0;
  if (rowIs(content.get(), 0, odtable::kTitleStyle)) {
    if (rows < 2) return;
    row = 1;
  }
  if (rowIs(content.get(), row, odtable::kHeaderStyle)) {
    // A suppressed header row stays in the table as a data row. A row that already has the wanted
    // state is not rewritten, so a custom style on it survives a call that asks for suppression.
    if (suppress) setRowStyle(content.get(), row, odtable::kDataStyle);
  } else if (!suppress) {
    setRowStyle(content.get(), row, odtable::kHeaderStyle);
  }
}

int OdDbTable::fetchRowType(int row) const {
  requireReadable();
  return interfaceImpl(this)->rowTypeOfRow(row);
}

int OdDbTableImpl::rowTypeOfRow(int row) const { return odtable::rowTypeOfStyleName(rowStyle(m_content.get(), row)); }

// ---------------------------------------------------------------------------------------------------
// Formats by row type

namespace {

// The value of the row representing the type, else the fallback.
template <class Value, class Get>
Value rowTypeValue(const OdDbTable* table, int rowType, Value fallback, Get get) {
  OdDbTableContentPtr content = readContent(table);
  // One row answers for the whole type. For data that is the first data row, so a later data row
  // with its own format does not show in the result.
  const int row = odtable::representativeRowOfType(content.get(), rowType);
  return row >= 0 ? get(content.get(), row) : fallback;
}

OdDbTableStylePtr styleOfContent(const OdDbTableContent* content) {
  // Throws when the style cannot be opened or is of another class, so callers can use the result
  // without a null test. The grid getters reach this only when the table has no row of the type
  // asked for.
  OdDbObjectPtr object = content->tableStyleId().fetchObjectOrThrow(OdDb::kForRead);
  OdDbTableStylePtr style = OdDbTableStyle::tryCast(object.get());
  if (style.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbTableStyle::desc());
  return style;
}

}  // namespace

int OdDbTable::fetchRowTypeAlignment(int rowType) const {
  // Here and in the five getters that follow, a table without a row of the type gives a fixed
  // fallback instead of consulting the style; for alignment that value is 1.
  return rowTypeValue<int>(this, rowType, 1, [](const OdDbTableContent* c, int r) { return c->alignment(r, -1); });
}
void OdDbTable::assignRowTypeAlignment(int alignment, int rowTypes) {
  OdDbTableContentPtr content = writeContent(this);
  forRowsOfTypes(content.get(), rowTypes, [&](int row) { content->setAlignment(row, -1, alignment); });
}

bool OdDbTable::fetchRowTypeBackgroundNone(int rowType) const {
  return rowTypeValue<bool>(this, rowType, true,
                            [](const OdDbTableContent* c, int r) { return c->backgroundColor(r, -1).isNoneColor(); });
}
void OdDbTable::assignRowTypeBackgroundNone(bool none, int rowTypes) {
  OdDbTableContentPtr content = writeContent(this);
  forRowsOfTypes(content.get(), rowTypes, [&](int row) {
    // The row's present colour is read first and only its method code is replaced, so the write
    // changes the kind of colour and not a freshly made default.
    OdCmColor color = content->backgroundColor(row, -1);
    if (none) color.setMethodCode(OdCmRawColor::kNone);
    content->setBackgroundColor(row, -1, color);
  });
}

OdCmColor OdDbTable::fetchRowTypeBackgroundColor(int rowType) const {
  return rowTypeValue<OdCmColor>(this, rowType, OdCmColor(),
                                 [](const OdDbTableContent* c, int r) { return c->backgroundColor(r, -1); });
}
void OdDbTable::assignRowTypeBackgroundColor(const OdCmColor& color, int rowTypes) {
  OdDbTableContentPtr content = writeContent(this);
  forRowsOfTypes(content.get(), rowTypes, [&](int row) { content->setBackgroundColor(row, -1, color); });
}

OdCmColor OdDbTable::fetchRowTypeContentColor(int rowType) const {
  return rowTypeValue<OdCmColor>(this, rowType, OdCmColor(),
                                 [](const OdDbTableContent* c, int r) { return c->contentColor(r, -1); });
}
void OdDbTable::assignRowTypeContentColor(const OdCmColor& color, int rowTypes) {
  OdDbTableContentPtr content = writeContent(this);
  forRowsOfTypes(content.get(), rowTypes, [&](int row) { content->setContentColor(row, -1, color); });
}

OdDbObjectId OdDbTable::fetchRowTypeTextStyle(int rowType) const {
  return rowTypeValue<OdDbObjectId>(this, rowType, OdDbObjectId(),
                                    [](const OdDbTableContent* c, int r) { return c->textStyle(r, -1); });
}
void OdDbTable::assignRowTypeTextStyle(const OdDbObjectId& styleId, int rowTypes) {
  OdDbTableContentPtr content = writeContent(this);
  forRowsOfTypes(content.get(), rowTypes, [&](int row) { content->setTextStyle(row, -1, styleId); });
}

double OdDbTable::fetchRowTypeTextHeight(int rowType) const {
  return rowTypeValue<double>(this, rowType, 0.0,
                              [](const OdDbTableContent* c, int r) { return c->textHeight(r, -1); });
}
void OdDbTable::assignRowTypeTextHeight(double height, int rowTypes) {
  OdDbTableContentPtr content = writeContent(this);
  forRowsOfTypes(content.get(), rowTypes, [&](int row) { content->setTextHeight(row, -1, height); });
}

OdInt32 OdDbTable::fetchRowTypeGridLineweight(int gridLineTypes, int rowType) const {
  OdDbTableContentPtr content = readContent(this);
  const int row = odtable::representativeRowOfType(content.get(), rowType);
  // A row of the table wins because it can carry overrides of its own. The table style is asked
  // only when no row has this type, so the grid getters answer with the style's value where the
  // text and colour getters answer with a constant.
  if (row >= 0) return content->gridLineWeight(row, -1, gridLineTypes);
  return styleOfContent(content.get())->gridLineweightForRow(gridLineTypes, rowType);
}
void OdDbTable::assignRowTypeGridLineweight(OdInt32 lineweight, int gridLineTypes, int rowTypes) {
  OdDbTableContentPtr content = writeContent(this);
  forRowsOfTypes(content.get(), rowTypes,
                 [&](int row) { content->setGridLineWeight(row, -1, gridLineTypes, lineweight); });
}

OdCmColor OdDbTable::fetchRowTypeGridColor(int gridLineTypes, int rowType) const {
  OdDbTableContentPtr content = readContent(this);
  const int row = odtable::representativeRowOfType(content.get(), rowType);
  if (row >= 0) return content->gridColor(row, -1, gridLineTypes);
  return styleOfContent(content.get())->gridColorForRow(gridLineTypes, rowType);
}
void OdDbTable::assignRowTypeGridColor(const OdCmColor& color, int gridLineTypes, int rowTypes) {
  OdDbTableContentPtr content = writeContent(this);
  forRowsOfTypes(content.get(), rowTypes, [&](int row) { content->setGridColor(row, -1, gridLineTypes, color); });
}

OdInt32 OdDbTable::fetchRowTypeGridVisibility(int gridLineTypes, int rowType) const {
  OdDbTableContentPtr content = readContent(this);
  const int row = odtable::representativeRowOfType(content.get(), rowType);
  if (row >= 0) return content->gridVisibility(row, -1, gridLineTypes);
  return styleOfContent(content.get())->gridVisibilityForRow(gridLineTypes, rowType);
}
void OdDbTable::assignRowTypeGridVisibility(OdInt32 visibility, int gridLineTypes, int rowTypes) {
  OdDbTableContentPtr content = writeContent(this);
  forRowsOfTypes(content.get(), rowTypes,
                 [&](int row) { content->setGridVisibility(row, -1, gridLineTypes, visibility); });
}

// ---------------------------------------------------------------------------------------------------
// Cell formats

int OdDbTable::fetchCellAlignment(int row, int column) const { return readContent(this)->alignment(row, column); }
void OdDbTable::assignCellAlignment(int row, int column, int alignment) {
  writeContent(this)->setAlignment(row, column, alignment);
}
bool OdDbTable::fetchCellBackgroundNone(int row, int column) const {
  return readContent(this)->backgroundColor(row, column).isNoneColor();
}
void OdDbTable::assignCellBackgroundNone(int row, int column, bool none) {
  OdDbTableContentPtr content = writeContent(this);
  OdCmColor color = content->backgroundColor(row, column);
  if (none) {
    color.setMethodCode(OdCmRawColor::kNone);
  } else {
    // Switching the fill back on needs some colour, and a none colour has no earlier one to return
    // to, so it starts at index 0. A cell that already has a colour gets its own index written
    // again.
    const OdInt16 index = color.isNoneColor() ? OdInt16(0) : color.colorIndexValue();
    color.setColorIndexValue(index);
  }
  content->setBackgroundColor(row, column, color);
}
OdCmColor OdDbTable::fetchCellBackgroundColor(int row, int column) const {
  return readContent(this)->backgroundColor(row, column);
}
void OdDbTable::assignCellBackgroundColor(int row, int column, const OdCmColor& color) {
  writeContent(this)->setBackgroundColor(row, column, color);
}
OdCmColor OdDbTable::fetchCellContentColor(int row, int column) const {
  return readContent(this)->contentColor(row, column);
}
void OdDbTable::assignCellContentColor(int row, int column, const OdCmColor& color) {
  writeContent(this)->setContentColor(row, column, color);
}
OdDbObjectId OdDbTable::fetchCellTextStyle(int row, int column) const {
  return readContent(this)->textStyle(row, column);
}
void OdDbTable::assignCellTextStyle(int row, int column, const OdDbObjectId& styleId) {
  writeContent(this)->setTextStyle(row, column, styleId);
}
double OdDbTable::fetchCellTextHeight(int row, int column) const { return readContent(this)->textHeight(row, column); }
void OdDbTable::assignCellTextHeight(int row, int column, double height) {
  writeContent(this)->setTextHeight(row, column, height);
}

OdInt32 OdDbTable::fetchCellGridLineweight(int row, int column, int edges) const {
  // A getter can return one value, so a mask of several edges is cut down to its first edge. The
  // setter below applies the value to each edge in the mask; a read with the same mask then
  // reports just one of them.
  return readContent(this)->gridLineWeight(row, column, gridLineOfEdges(edges));
}
void OdDbTable::assignCellGridLineweight(int row, int column, int edges, OdInt32 lineweight) {
  writeContent(this)->setGridLineWeight(row, column, gridLinesOfEdges(edges), lineweight);
}
OdCmColor OdDbTable::fetchCellGridColor(int row, int column, int edges) const {
  return readContent(this)->gridColor(row, column, gridLineOfEdges(edges));
}
void OdDbTable::assignCellGridColor(int row, int column, int edges, const OdCmColor& color) {
  writeContent(this)->setGridColor(row, column, gridLinesOfEdges(edges), color);
}
OdInt32 OdDbTable::fetchCellGridVisibility(int row, int column, int edges) const {
  return readContent(this)->gridVisibility(row, column, gridLineOfEdges(edges));
}
void OdDbTable::assignCellGridVisibility(int row, int column, int edges, OdInt32 visibility) {
  writeContent(this)->setGridVisibility(row, column, gridLinesOfEdges(edges), visibility);
}

// ---------------------------------------------------------------------------------------------------
// Cell type and contents

int OdDbTable::fetchCellType(int row, int column) const {
  OdDbTableContentPtr content = readContent(this);
  const OdInt32 count = content->contentCount(row, column);
  // A cell without contents counts as a text cell, type 1, the same as one with a value or a
  // field. Several contents give 3 whatever their kinds, and a block gives 2.
  if (count == 0) return 1;
  if (count > 1) return 3;
  switch (content->contentTypeAt(row, column, 0)) {
    case kCellContentValue:
    case kCellContentField: return 1;
    case kCellContentBlock: return 2;
    default: return 0;
  }
}

void OdDbTable::assignCellType(int row, int column, int type) {
  OdDbTableContentPtr content = writeContent(this);
  // The type can be chosen only while the cell is empty; a cell with contents is left alone, so
  // the call never discards anything. To change the type of a filled cell its contents have to be
  // deleted first.
  if (content->contentCount(row, column) != 0) return;
  content->createContent(row, column, 0);
  // The new content gets its kind by being given an empty value: a null block id for a block, an
  // empty string for text. For other types it is created and left without a value.
  if (type == 2)
    content->setBlockId(row, column, OdDbObjectId());
  else if (type == 1)
    content->setText(row, column, OdString());
}

void OdDbTable::deleteCellContent(int row, int column) { writeContent(this)->deleteAllContents(row, column); }

OdString OdDbTable::fetchCellText(int row, int column) const { return readContent(this)->text(row, column); }

void OdDbTable::assignCellText(int row, int column, const OdString& text) {
  OdDbTableContentPtr content = writeContent(this);
  // A cell without contents first gets one for the text to go into. Cells that already have
  // contents do not get another.
  if (content->contentCount(row, column) == 0) content->createContent(row, column, -1);
  content->setText(row, column, text);
}

OdDbObjectId OdDbTable::fetchCellFieldId(int row, int column) const { return readContent(this)->fieldId(row, column); }

void OdDbTable::assignCellFieldId(int row, int column, const OdDbObjectId& fieldId) {
  writeContent(this)->setFieldContent(row, column, fieldId, 0);
}

int OdDbTable::fetchCellTextRotation(int row, int column) const {
  const double r = readContent(this)->rotation(row, column);
  if (std::fabs(r) <= kInterfaceTolerance) return 0;
  if (std::fabs(r - std::numbers::pi / 2) <= kInterfaceTolerance) return 1;
  // Half a turn is accepted in both directions, since pi and -pi are the same position. Angles
  // that match none of the quarter turns, such as 45 degrees, read as 0, so a result of 0 does not
  // prove that the text is unrotated.
  if (std::fabs(r - std::numbers::pi) <= kInterfaceTolerance || std::fabs(r + std::numbers::pi) <= kInterfaceTolerance)
    return 2;
  if (std::fabs(r - 3 * std::numbers::pi / 2) <= kInterfaceTolerance) return 3;
  return 0;
}

void OdDbTable::assignCellTextRotation(int row, int column, int quarterTurns) {
  // The number of quarter turns is not reduced modulo 4: 1, 2 and 3 give 90, 180 and 270 degrees,
  // and any other value, 5 or -1 included, gives 0.
  const double angle = quarterTurns == 1   ? std::numbers::pi / 2
                       : quarterTurns == 2 ? std::numbers::pi
                       : quarterTurns == 3 ? 4.71238898038469
                                           : 0.0;
  writeContent(this)->setRotation(row, column, angle);
}

bool OdDbTable::fetchCellAutoScale(int row, int column) const { return readContent(this)->isAutoScale(row, column); }
void OdDbTable::assignCellAutoScale(int row, int column, bool autoScale) {
  writeContent(this)->setAutoScale(row, column, autoScale);
}
OdDbObjectId OdDbTable::fetchCellBlockRecord(int row, int column) const {
  return readContent(this)->blockId(row, column);
}

void OdDbTable::assignCellBlockRecord(int row, int column, const OdDbObjectId& blockId, bool autoFit) {
  OdDbTableContentPtr content = writeContent(this);
  // The content must exist before the block id is set, and the auto-scale flag is set last, when
  // the cell already refers to the block it concerns.
  if (content->contentCount(row, column) == 0) content->createContent(row, column, -1);
  content->setBlockId(row, column, blockId);
  content->setAutoScale(row, column, autoFit);
}

double OdDbTable::fetchCellBlockScale(int row, int column) const { return readContent(this)->scale(row, column); }
void OdDbTable::assignCellBlockScale(int row, int column, double scale) {
  writeContent(this)->setScale(row, column, scale);
}
double OdDbTable::fetchCellBlockRotation(int row, int column) const { return readContent(this)->rotation(row, column); }
void OdDbTable::assignCellBlockRotation(int row, int column, double rotation) {
  // The same cell rotation that assignCellTextRotation sets, here as a free angle in radians
  // instead of quarter turns. For a given cell, the later of the two calls wins.
  writeContent(this)->setRotation(row, column, rotation);
}

void OdDbTable::fetchCellAttributeValue(int row, int column, const OdDbObjectId& definitionId, OdString& text) const {
  text = readContent(this)->blockAttributeValue(row, column, definitionId);
}

void OdDbTable::assignCellAttributeValue(int row, int column, const OdDbObjectId& definitionId, const OdString& text) {
  writeContent(this)->setBlockAttributeValue(row, column, definitionId, OdString(text));
}

// ---------------------------------------------------------------------------------------------------
// Per content

OdString OdDbTable::contentText(int row, int column, int index) const {
  return readContent(this)->textAt(row, column, contentIndex(index));
}
OdDbObjectId OdDbTable::contentFieldId(int row, int column, int index) const {
  return readContent(this)->fieldIdAt(row, column, contentIndex(index));
}
OdDbObjectId OdDbTable::contentBlockRecord(int row, int column, int index) const {
  return readContent(this)->blockIdAt(row, column, contentIndex(index));
}
OdString OdDbTable::contentAttributeValue(int row, int column, int index, const OdDbObjectId& definitionId) const {
  return readContent(this)->blockAttributeValueAt(row, column, contentIndex(index), definitionId);
}
OdCmColor OdDbTable::contentColor(int row, int column, int index) const {
  return readContent(this)->contentColorOfContent(row, column, contentIndex(index));
}
OdDbObjectId OdDbTable::contentTextStyle(int row, int column, int index) const {
  return readContent(this)->textStyleOfContent(row, column, contentIndex(index));
}
double OdDbTable::contentTextHeight(int row, int column, int index) const {
  return readContent(this)->textHeightOfContent(row, column, contentIndex(index));
}
double OdDbTable::contentRotation(int row, int column, int index) const {
  return readContent(this)->rotationOfContent(row, column, contentIndex(index));
}
bool OdDbTable::contentAutoScale(int row, int column, int index) const {
  return readContent(this)->isAutoScaleOfContent(row, column, contentIndex(index));
}
double OdDbTable::contentScale(int row, int column, int index) const {
  return readContent(this)->scaleOfContent(row, column, contentIndex(index));
}
double OdDbTable::cellMargin(int row, int column, int marginCode) const {
  return readContent(this)->margin(row, column, marginCode);
}
double cellHorizontalMarginSum(const OdDbTable* table, int row, int column) {
  // One margin is read and doubled, which relies on both sides being equal, as the table-wide
  // margin setters make them.
  return 2.0 * table->cellMargin(row, column, 2);
}
double cellVerticalMarginSum(const OdDbTable* table, int row, int column) {
  return 2.0 * table->cellMargin(row, column, 1);
}
int OdDbTable::cellGridLineStyle(int row, int column, int gridLineType) const {
  // The three cell grid getters from here on take the content's grid line types directly, with 32
  // for the right side. They do not translate edge masks, so the edge value 2 must not be passed
  // to them.
  return readContent(this)->gridLineStyle(row, column, gridLineType);
}
OdCmColor OdDbTable::cellGridColor(int row, int column, int gridLineType) const {
  return readContent(this)->gridColor(row, column, gridLineType);
}
double OdDbTable::cellGridDoubleLineSpacing(int row, int column, int gridLineType) const {
  return readContent(this)->gridDoubleLineSpacing(row, column, gridLineType);
}

// ---------------------------------------------------------------------------------------------------
// Merged cells

OdUInt32 OdDbTable::mergedRowSpan(int row, int column) const {
  OdDbTableContentPtr content = readContent(this);
  // The span tells three cases apart: 1 for a cell outside any merge, the number of rows for the
  // top left cell of a merge, and 0 for a cell it covers. For a merge of rows 2 to 4 the top left
  // cell gives 4 - 2 + 1 = 3 and the others give 0. Loops that add up sizes rely on the 0 to skip
  // covered cells.
  if (!content->isMergedCell(row, column)) return 1;
  const OdCellRange range = content->mergeRangeOf(row, column);
  if (range.topRow != row || range.leftColumn != column) return 0;
  return OdUInt32(range.bottomRow - range.topRow + 1);
}

OdUInt32 OdDbTable::mergedColumnSpan(int row, int column) const {
  OdDbTableContentPtr content = readContent(this);
  if (!content->isMergedCell(row, column)) return 1;
  const OdCellRange range = content->mergeRangeOf(row, column);
  if (range.topRow != row || range.leftColumn != column) return 0;
  return OdUInt32(range.rightColumn - range.leftColumn + 1);
}

bool OdDbTable::isCoveredCell(int row, int column) const {
  OdDbTableContentPtr content = readContent(this);
  if (!content->isMergedCell(row, column)) return false;
  const OdCellRange range = content->mergeRangeOf(row, column);
  // A merged cell is covered unless it is the top left one, which stays visible and stands for the
  // whole range.
  return range.topRow != row || range.leftColumn != column;
}

void OdDbTable::mergeCellRange(int firstRow, int lastRow, int firstColumn, int lastColumn) {
  OdCellRange s;
  s.topRow = firstRow;
  s.leftColumn = firstColumn;
  s.bottomRow = lastRow;
  s.rightColumn = lastColumn;
  {
    OdDbTableContentPtr content = readContent(this);
    // The range must be ordered and inside the table; unlike unmergeCellRange, this method does
    // not swap reversed bounds. The test runs under the read check, so a bad range throws before
    // write access is asked for.
    if (firstRow < 0 || firstColumn < 0 || firstRow > lastRow || firstColumn > lastColumn ||
        lastRow >= content->rowCount() || lastColumn >= content->columnCount())
      throw OdError(eInvalidInput);
  }
  // A single cell is nothing to merge, and returning here means the call does not even need write
  // access.
  if (firstRow == lastRow && firstColumn == lastColumn) return;
  OdDbTableContentPtr content = writeContent(this);
  // Existing merges are looked up at two opposite corners of the new range, the top left and the
  // bottom right. An empty range means that the corner is not merged.
  const OdCellRange q = content->mergeRangeOf(firstRow, firstColumn);
  const OdCellRange r = content->mergeRangeOf(lastRow, lastColumn);
  if (!q.isEmpty() && !r.isEmpty()) {
    // Both corners lie in the same merge, so the whole requested range is inside it already and
    // nothing has to change.
    if (q == r) return;
    // The old merges may be absorbed but not cut: q must not reach out above or to the left, nor r
    // below or to the right. Merging rows 0 to 3 over an old merge of rows 0 to 1 works, but
    // starting at row 1 throws. The test comes before the first unmerge, so a refused call leaves
    // the old merges in place.
    if (q.topRow < s.topRow || q.leftColumn < s.leftColumn || r.bottomRow > s.bottomRow ||
        r.rightColumn > s.rightColumn)
      throw OdError(eInvalidInput);
    content->unmergeCells(q);
    content->unmergeCells(r);
  } else if (!q.isEmpty()) {
    if (q == s) return;
    // Only the top left corner is merged, so the old merge must start at exactly that cell. It is
    // then dissolved and replaced by the new range, which can make it larger or smaller. The next
    // branch is the mirror case for the bottom right corner.
    if (q.topRow != s.topRow || q.leftColumn != s.leftColumn) throw OdError(eInvalidInput);
    content->unmergeCells(q);
  } else if (!r.isEmpty()) {
    if (r == s) return;
    if (r.bottomRow != s.bottomRow || r.rightColumn != s.rightColumn) throw OdError(eInvalidInput);
    content->unmergeCells(r);
  }
  content->mergeCells(s);
}

void OdDbTable::unmergeCellRange(int firstRow, int lastRow, int firstColumn, int lastColumn) {
  {
    OdDbTableContentPtr content = readContent(this);
    const int rows = content->rowCount();
    const int columns = content->columnCount();
    if (firstRow < 0 || lastRow < 0 || firstColumn < 0 || lastColumn < 0 || firstRow >= rows || lastRow >= rows ||
        firstColumn >= columns || lastColumn >= columns)
      throw OdError(eInvalidInput);
  }
  OdDbTableContentPtr content = writeContent(this);
  // Reversed bounds are accepted and put in order, after each bound has been checked against the
  // table size.
  if (firstRow > lastRow) std::swap(firstRow, lastRow);
  if (firstColumn > lastColumn) std::swap(firstColumn, lastColumn);
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = firstColumn; column <= lastColumn; ++column) {
      const OdCellRange range = content->mergeRangeOf(row, column);
      // The whole merge that the cell belongs to is dissolved, even where it reaches beyond the
      // rectangle given. Unmerging row 0 of a merge over rows 0 to 2 frees all three rows.
      if (!range.isEmpty()) content->unmergeCells(range);
    }
  }
}

bool OdDbTable::fetchMergedRange(int row, int column, int* firstRow, int* lastRow, int* firstColumn,
                                 int* lastColumn) const {
  const OdCellRange range = readContent(this)->mergeRangeOf(row, column);
  // For a cell outside any merge the result is false and the outputs are not written, so the
  // caller must not use them. Null pointers are allowed for the bounds that are not wanted.
  if (range.isEmpty()) return false;
  if (firstRow) *firstRow = range.topRow;
  if (lastRow) *lastRow = range.bottomRow;
  if (firstColumn) *firstColumn = range.leftColumn;
  if (lastColumn) *lastColumn = range.rightColumn;
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Rows and columns

void OdDbTable::insertColumnsAt(int column, double width, OdUInt32 count) {
  if (std::fabs(width) <= kInterfaceTolerance) throw OdError(eInvalidInput);
  OdDbTableContentPtr content = writeContent(this);
  // Compared in 64 bits before the count is narrowed to a signed 32-bit value; a huge unsigned
  // count would otherwise arrive at the content as a negative number.
  if (OdInt64(count) > odtable::kMaxLines) throw OdError(eInvalidInput);
  // The content returns the index at which the new columns start, and the widths are set from
  // there, not from the column asked for. With a start of 2 and a count of 3, columns 2, 3 and 4
  // get the width.
  const OdInt32 first = content->insertColumns(column, OdInt32(count));
  for (OdUInt32 n = 0; n < count; ++n) content->setColumnWidth(first + OdInt32(n), width);
}

void OdDbTable::deleteColumnsAt(int column, OdUInt32 count) {
  writeContent(this)->deleteColumns(column, OdInt32(count));
}

void OdDbTable::insertRowsAt(int row, double height, OdUInt32 count) {
  if (std::fabs(height) <= kInterfaceTolerance) throw OdError(eInvalidInput);
  OdDbTableContentPtr content = writeContent(this);
  if (OdInt64(count) > odtable::kMaxLines) throw OdError(eInvalidInput);
  // Rows follow the same pattern as columns: the count is bounded before it is narrowed, and the
  // heights are set from the index the content returns.
  const OdInt32 first = content->insertRows(row, OdInt32(count));
  for (OdUInt32 n = 0; n < count; ++n) content->setRowHeight(first + OdInt32(n), height);
}

void OdDbTable::deleteRowsAt(int row, OdUInt32 count) { writeContent(this)->deleteRows(row, OdInt32(count)); }

// ---------------------------------------------------------------------------------------------------
// Sub-selection

OdResult OdDbTable::fetchSubSelection(int& firstRow, int& lastRow, int& firstColumn, int& lastColumn) const {
  // Without a sub-selection the four outputs stay as the caller passed them, so the result code
  // has to be checked before they are used.
  if (!hasSubSelection()) return eSubSelectionSetEmpty;
  const OdInt32* s = interfaceImpl(this)->m_subSelection;
  firstRow = s[0];
  lastRow = s[1];
  firstColumn = s[2];
  lastColumn = s[3];
  return eOk;
}

OdResult OdDbTable::assignSubSelection(int firstRow, int lastRow, int firstColumn, int lastColumn) {
  OdDbTableContentPtr content = writeContent(this);
  const int rows = content->rowCount();
  const int columns = content->columnCount();
  if (firstRow < 0 || lastRow < 0 || firstColumn < 0 || lastColumn < 0 || firstRow >= rows || lastRow >= rows ||
      firstColumn >= columns || lastColumn >= columns)
    return eInvalidInput;
  OdInt32* s = interfaceImpl(this)->m_subSelection;
  // The array keeps the order top row, bottom row, left column, right column, with each pair
  // sorted, so the corners can be given in any order. fetchSubSelection reads the slots in the
  // same order.
  s[0] = std::min(firstRow, lastRow);
  s[1] = std::max(firstRow, lastRow);
  s[2] = std::min(firstColumn, lastColumn);
  s[3] = std::max(firstColumn, lastColumn);
  // A selection that begins or ends inside a merge is widened to take in that merge. With rows 1
  // to 3 of column 0 merged, selecting row 2 to row 4 there gives rows 1 to 4. The lookups are
  // made at the top left and bottom right corners.
  const OdCellRange top = content->mergeRangeOf(s[0], s[2]);
  if (!top.isEmpty()) {
    s[0] = top.topRow;
    s[2] = top.leftColumn;
  }
  const OdCellRange bottom = content->mergeRangeOf(s[1], s[3]);
  if (!bottom.isEmpty()) {
    s[1] = bottom.bottomRow;
    s[3] = bottom.rightColumn;
  }
  // The flag and not the array says whether there is a selection, so it is set last, once the
  // bounds are complete.
  interfaceImpl(this)->m_implFlags |= OdDbTableImpl::kSubSelectionSet;
  return eOk;
}

OdResult OdDbTable::assignSubSelectionRange(const OdCellRange& range) {
  requireWritable();
  return assignSubSelection(range.topRow, range.bottomRow, range.leftColumn, range.rightColumn);
}

void OdDbTable::clearSubSelection() {
  requireWritable();
  OdDbTableImpl* self = interfaceImpl(this);
  // The complement is computed as an int, so the cast brings it back to the width of the flag
  // byte; the other flags in the byte are kept. The bounds go back to -1, the value they have in a
  // new table.
  self->m_implFlags &= OdUInt8(~OdDbTableImpl::kSubSelectionSet);
  for (OdInt32& value : self->m_subSelection) value = -1;
}

bool OdDbTable::hasSubSelection() const {
  requireReadable();
  return (interfaceImpl(this)->m_implFlags & OdDbTableImpl::kSubSelectionSet) != 0;
}

// ---------------------------------------------------------------------------------------------------
// Reserved by row type

void OdDbTable::reservedRowTypeQueryA(double&, double&, int) const { requireReadable(); }
void OdDbTable::reservedRowTypeSetA(double, double, int) { requireWritable(); }
void OdDbTable::reservedSetA(double first, double second) {
  requireWritable();
  reservedRowTypeSetA(first, second, kAllRows);
}
OdString OdDbTable::reservedTextQuery(int) const {
  requireReadable();
  return OdString();
}
void OdDbTable::reservedRowTypeSetB(const OdString&, int) { requireWritable(); }
void OdDbTable::reservedSetB(const OdString& value) {
  requireWritable();
  reservedRowTypeSetB(value, kAllRows);
}

// ---------------------------------------------------------------------------------------------------
// Legacy overrides

void OdDbTable::clearTableStyleOverrides(int option) {
  requireWritable();
  OdDbTableImpl* self = interfaceImpl(this);
  if (option == 0 || option == 1) {
    self->m_tableOverrides.clear();
    self->m_overrideFlags = self->m_borderColorOverrideFlags = self->m_borderLineweightOverrideFlags =
        self->m_borderVisibilityOverrideFlags = 0;
  } else if (option == 2) {
    for (OdTableCellRow& row : self->m_cells) {
      for (OdTableCellRecord& cell : row) {
        cell.cellOverrides.clear();
        cell.edgeFlags = 0;
        cell.virtualEdgeFlags = 0;
        cell.cellOverrideFlags = 0;
      }
    }
  }
}

bool OdDbTable::fetchTableStyleOverrides(OdArray<OdInt32>& codes) const {
  OdDbTableContentPtr content = readContent(this);
  OdDbTableImpl* self = interfaceImpl(this);
  // With no table style there is nothing to override, so the list is emptied and the call still
  // reports success.
  if (content->tableStyleId().isNull()) {
    codes.clear();
    return true;
  }
  // The override keys exist only in the legacy model, so that model is first rebuilt from the live
  // content. This changes the table's internal data although the method is const, and the pointers
  // obtained earlier into the legacy cells should not be kept across the call.
  self->convertContentToLegacy(content.get(), false);
  return self->listLegacyOverrideKeys(codes);
}

bool OdDbTable::legacyCellOverrideKeys(int row, int column, OdArray<OdInt32>& codes) const {
  OdDbTableContentPtr content = readContent(this);
  const OdInt32 flags = content->overrideFlags(row, column, -1);
  // Each pair links a bit of the content's override flags to the legacy code reported for it.
  // Flags of 0x30 contain 0x10 and 0x20, so the codes 130 and 133 are added.
  static constexpr OdInt32 kCellBits[][2] = {{0x10, 130}, {0x200, 132}, {0x20, 133}, {0x40, 134}, {0x80, 135}};
  for (const auto& entry : kCellBits)
    if (flags & entry[0]) codes.append(entry[1]);
  static constexpr OdInt32 kGridLines[] = {1, 32, 4, 8};
  // The position in the list is also the offset added to each of the three legacy code groups, so
  // the order top, right, bottom, left must stay as it is. An overridden colour on the bottom
  // line, type 4 at position 2, is reported as kCellEdgeColor + 2.
  for (int e = 0; e < 4; ++e) {
    const OdInt32 grid = content->gridOverrideFlags(row, column, kGridLines[e]);
    if (grid & 8) codes.append(odtable::kCellEdgeColor + e);
    if (grid & 2) codes.append(odtable::kCellEdgeLineweight + e);
    if (grid & 0x10) codes.append(odtable::kCellEdgeVisibility + e);
  }
  // The codes are added to whatever the caller's array holds, and the result looks at the whole
  // array. It tells whether this cell has overrides only if the array was empty at the start.
  return !codes.isEmpty();
}

// ---------------------------------------------------------------------------------------------------
// Label rows and bands

void OdDbTable::countRepeatedLabelRows(int& top, int& bottom) const {
  odtable::countLabelRows(readContent(this).get(), interfaceImpl(this)->m_breakSettings.breakOptions, top, bottom);
}

double OdDbTable::repeatedLabelRowsHeight(int& firstBodyRow, int& endBodyRow) const {
  OdDbTableContentPtr content = readContent(this);
  int top = 0, bottom = 0;
  odtable::countLabelRows(content.get(), interfaceImpl(this)->m_breakSettings.breakOptions, top, bottom);
  firstBodyRow = top;
  // The body rows run from firstBodyRow up to, but not including, endBodyRow. For ten rows with
  // two labels at the top and one at the bottom they are 2 and 9. In a table of label rows alone
  // the end can lie before the start, as with a single title row repeated on both sides, which
  // gives 1 and 0.
  endBodyRow = content->rowCount() - bottom;
  double height = 0.0;
  // Only the label rows are added up, the top group and then the bottom group. The result is the
  // height that the repeated labels take up in a part of a broken table.
  for (int row = 0; row < top; ++row) height += content->rowHeight(row);
  for (int row = endBodyRow; row < content->rowCount(); ++row) height += content->rowHeight(row);
  return height;
}

int OdDbTable::mergedBandEnd(int row) const {
  // Iterative: the band grows while merges starting inside it reach further down.
  const int columns = int(fetchColumnCount());
  const int rows = int(fetchRowCount());
  int end = row;
  // The bound end can move while the loop runs, which is how chained merges are followed. From row
  // 2, a merge over rows 2 and 3 moves the end to 3; row 3 is then examined too, and a merge there
  // over rows 3 to 5 moves it to 5.
  for (int r = row; r <= end && r < rows; ++r) {
    int span = 1;
    // Only the top left cell of a merge reports its rows; covered cells give 0 and are lifted to 1
    // by the starting value. Merges that begin above the given row are therefore not seen, so the
    // caller should start at the first row of a band.
    for (int column = 0; column < columns; ++column) span = std::max(span, int(mergedRowSpan(r, column)));
    // The end never moves back and never passes the last row. A row without merges has a span of 1
    // and leaves it where it is.
    end = std::max(end, std::min(rows - 1, r + span - 1));
  }
  return end;
}
