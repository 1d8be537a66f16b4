/*
 * Reads and writes the formats of a linked table: content properties, margins, grid lines and
 * merged ranges, held in the implementation object shared with the base class. A row or column of
 * -1 addresses a wider record, so (4, -1) is row 4 and (-1, -1) the table, while content -1 means
 * the cell's own record. Getters look for a record whose override bit is set, going from the
 * narrow record to wider ones, then ask the table style and last use a constant. Setters store a
 * value together with its override bit, since a value without the bit is passed over by most
 * lookups.
 */
#include "table/OdDbFormattedTableData.h"

#include <cmath>

#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbField.h"
#include "table/OdDbTableStyle.h"
#include "table/OdTableData.h"
#include "table/OdTableLimits.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/RxInit.h"

ODDB_DEFINE_MEMBERS(OdDbFormattedTableData, OdDbFormattedTableDataImpl, OdDbLinkedTableData, OdDbLinkedTableData)

namespace {

using Impl = OdDbLinkedTableDataImpl;

// Public getters reach the shared state through this function, so that the read check comes before
// the first access. The matching function below does the same for writing.
const Impl* readFormattedImpl(const OdDbFormattedTableData* data) {
  data->requireReadable();
  return Impl::getImpl(data);
}

Impl* writeFormattedImpl(OdDbFormattedTableData* data) {
  data->requireWritable();
  return Impl::getImpl(data);
}

// Null means that no table style is set, and callers then use their constant. An id that leads to
// an object of another class is an error and is not treated as an absent style.
OdDbTableStylePtr styleOf(const Impl* impl) {
  if (impl->m_tableStyleId.isNull()) return OdDbTableStylePtr();
  OdDbObjectPtr object = impl->m_tableStyleId.fetchObjectOrThrow(OdDb::kForRead);
  OdDbTableStylePtr style = OdDbTableStyle::tryCast(object.get());
  if (style.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbTableStyle::desc());
  return style;
}

// Tests for the wildcard -1 alone, not for the bounds of the table: (7, 2) passes in a table of
// three rows. Bounds are left to the record lookups.
bool cellIsValid(OdInt32 row, OdInt32 column) { return row != -1 && column != -1; }

// The record of the chain that holds a property, or null when the chain reaches the table style.
// Throws firstMissing (0: none) when there is no first record.
const OdTableFormat* chainHolder(const Impl* impl, OdInt32 row, OdInt32 column, OdInt32 content, OdInt32 bit,
                                 bool contentWord, bool& missingFirst) {
  // A null result has two meanings, so this flag separates "the address has no record" from "no
  // record overrides the property". Nothing is thrown here; the caller chooses between an error
  // and its fallback.
  missingFirst = false;
  const OdTableFormat* first = impl->formatAt(row, column, content);
  if (!first) {
    missingFirst = true;
    return nullptr;
  }
  // Some setters for a single content, such as those for colour, text style and text height, mark
  // the content word alone. Without the second test their values would not be found. The wider
  // records below are judged by the main word only.
  if ((first->overrideFlags & bit) || (contentWord && (first->content.overrideFlags & bit))) return first;
  if (cellIsValid(row, column)) {
    const OdTableFormat* cell = impl->formatAt(row, column, -1);
    if (cell && (cell->overrideFlags & bit)) return cell;
  }
  // With column -1 the first record already was the row's, so it is not asked again. For cell (4,
  // 2) with content 0 the order is content 0, the cell's own record, row 4, then the table.
  if (column != -1) {
    const OdTableFormat* rowRecord = impl->formatAt(row, -1, -1);
    if (rowRecord && (rowRecord->overrideFlags & bit)) return rowRecord;
  }
  if (row != -1 && (impl->m_tableFormat.overrideFlags & bit)) return &impl->m_tableFormat;
  return nullptr;
}

template <class T, class Field, class FromStyle>
T resolve(const Impl* impl, OdInt32 row, OdInt32 column, OdInt32 content, OdInt32 bit, bool contentWord, Field field,
          FromStyle fromStyle, const T& fallback, OdResult missingError) {
  // Turns the result of chainHolder into a value: the field of the holder, else the style's answer
  // for the cell style name in force at this address, else the fallback. A text height with no
  // override and no table style thus ends at 0.18.
  bool missing = false;
  const OdTableFormat* holder = chainHolder(impl, row, column, content, bit, contentWord, missing);
  // Tested before the holder, because an absent first record also gives a null holder. Passing eOk
  // as the error asks for the fallback instead of an exception, as textStyle() does.
  if (missing) {
    if (missingError == eOk) return fallback;
    throw OdError(missingError);
  }
  if (holder) return field(*holder);
  if (OdDbTableStylePtr style = styleOf(impl); !style.isNull())
    return fromStyle(style.get(), impl->cellStyleNameAt(row, column));
  return fallback;
}

// The two fallback colours are not interchangeable: contentColor() and gridColor() end at
// by-block, while backgroundColor() and contentColorOfContent() end at no colour.
OdCmColor byBlock() { return OdCmColor::constructWithMethod(OdCmRawColor::kByBlock); }
OdCmColor noColor() { return OdCmColor::constructWithMethod(OdCmRawColor::kNone); }

// The reference points into the table's own data, so it should be used before rows, columns or
// contents are added or removed.
OdTableFormat& requireRecord(Impl* impl, OdInt32 row, OdInt32 column, OdInt32 content) {
  OdTableFormat* record = impl->formatAt(row, column, content);
  if (!record) throw OdError(eInvalidInput);
  return *record;
}

// Rotation, block scale and text height.
template <class Store>
void setPatternA(Impl* impl, OdInt32 row, OdInt32 column, OdInt32 bit, bool raiseData, Store store) {
  // Works on the record of content 0, or on the row or table record when the address holds -1.
  // Both checks come before the first change, so a refused call leaves the record as it was.
  // Unlike setPatternB it does not compare the value with the inherited one: the override is set
  // even when they are equal.
  OdTableFormat& record = requireRecord(impl, row, column, 0);
  // Row and table addresses skip the edit test, which is asked for single cells.
  if (cellIsValid(row, column) && !impl->isFormatEditableCell(row, column)) throw OdError(eIsWriteProtected);
  // Both words are marked, so the value is found whether a lookup reads the main word or the
  // content word.
  record.overrideFlags |= bit;
  record.content.overrideFlags |= bit;
  store(record);
  if (raiseData) record.content.hasData = 1;
}

// Alignment, content colour and text style.
template <class T, class Store, class FromStyle, class RowValue>
void setPatternB(Impl* impl, OdInt32 row, OdInt32 column, OdInt32 content, OdInt32 bit, const T& value, Store store,
                 FromStyle fromStyle, RowValue rowValue) {
  // Avoids needless overrides. A row is compared with its table style and a cell with its row;
  // when the value equals the inherited one, the override bits are cleared and the record goes
  // back to following it. Example: if row 3 resolves to alignment 5, setting 5 on cell (3, 2)
  // clears its bit and stores nothing, while setting 4 stores 4 and marks it.
  OdTableFormat& record = requireRecord(impl, row, column, content);
  // Only the bits are dropped. The old value stays in the record, where lookups pass over it.
  auto clear = [&] {
    record.overrideFlags &= ~bit;
    record.content.overrideFlags &= ~bit;
  };
  auto set = [&] {
    record.overrideFlags |= bit;
    record.content.overrideFlags |= bit;
    store(record);
    record.content.hasData = 1;
  };
  // With no row there is nothing wider in the table to compare with, so the value is stored and
  // both override words stay as they are.
  if (row == -1) {
    store(record);
    record.content.hasData = 1;
    return;
  }
  if (column == -1) {
    const OdString name = impl->cellStyleNameAt(row, -1);
    OdDbTableStylePtr style = styleOf(impl);
    // An empty cell style name or an absent style leaves nothing to compare with, and the override
    // is then set.
    if (!name.isEmpty() && !style.isNull() && fromStyle(style.get(), name) == value) {
      clear();
      return;
    }
    set();
    return;
  }
  if (!impl->isFormatEditableCell(row, column)) throw OdError(eIsWriteProtected);
  // The row's value comes through a callback, so it is resolved for single cells alone and after
  // the edit test. It is the full answer for the row, which may itself come from the table or the
  // style.
  if (rowValue() == value) {
    clear();
    return;
  }
  set();
}

// The gate of the setters for one content. A bad address gives eInvalidInput and is tested first;
// a locked cell gives eIsWriteProtected. The sign test has to precede the unsigned cast, which
// would turn -1 into a huge index. The reference is into the contents array and does not outlive a
// change of its length.
CellContent& requireContentAt(Impl* impl, OdInt32 row, OdInt32 column, OdInt32 content) {
  LinkedTableCell* cell = impl->cellAt(row, column);
  if (!cell || content < 0 || OdUInt32(content) >= cell->contents.length()) throw OdError(eInvalidInput);
  if (!impl->isFormatEditableCell(row, column)) throw OdError(eIsWriteProtected);
  return cell->contents[OdUInt32(content)];
}

// Same bounds as requireContentAt, but for reading: a bad address gives null, and the edit state
// is not asked.
const CellContent* formattedContentAt(const Impl* impl, OdInt32 row, OdInt32 column, OdInt32 content) {
  const LinkedTableCell* cell = impl->cellAt(row, column);
  if (!cell || content < 0 || OdUInt32(content) >= cell->contents.length()) return nullptr;
  return &cell->contents[OdUInt32(content)];
}

// Refuses a null id and one whose object cannot be opened. The text style setters call it first,
// so a bad id is reported before the table is touched.
void requireTextStyle(const OdDbObjectId& id) {
  if (id.isNull() || id.fetchObject(OdDb::kForRead).isNull()) throw OdError(eInvalidInput);
}

// Grid lookups.
template <class T, class Field, class FromStyle>
T resolveGrid(const Impl* impl, OdInt32 row, OdInt32 column, OdInt32 edge, OdInt32 bit, Field field,
              FromStyle fromStyle, const T& fallback) {
  // The grid counterpart of resolve. The edge's own override wins, then that of the adjoining cell
  // on the same line, then the row's, then the style and the fallback. An address or edge without
  // a grid record is an error. The table's record has no step of its own here.
  const OdGridFormat* own = impl->gridFormatAt(row, column, edge);
  if (!own) throw OdError(eInvalidInput);
  if (own->overrideFlags & bit) return field(*own);
  if (row >= 0 && column >= 0) {
    // Copies are handed over, so that row and column are unchanged for the row and style lookups
    // that follow.
    OdInt32 r = row;
    OdInt32 c = column;
    // Two cells meet at one line, so an override set from the other side has to be seen from this
    // side as well. This needs a real cell, hence the test for non-negative indexes.
    const OdGridFormat* facing = impl->neighbourGridFormat(r, c, edge);
    if (facing && (facing->overrideFlags & bit)) return field(*facing);
  }
  const OdGridFormat* rowGrid = impl->gridFormatAt(row, -1, edge);
  if (rowGrid && (rowGrid->overrideFlags & bit)) return field(*rowGrid);
  if (OdDbTableStylePtr style = styleOf(impl); !style.isNull())
    return fromStyle(style.get(), edge, impl->cellStyleNameAt(row, column));
  return fallback;
}

template <class Store>
void setGrid(Impl* impl, OdInt32 row, OdInt32 column, OdInt32 edges, OdInt32 bit, Store store) {
  // Edges are a mask here, so one call can write several sides, and the bit argument may also
  // combine several properties. An address without a record is ignored without an error, whereas
  // the grid getters throw for it.
  OdTableFormat* record = impl->formatAt(row, column, -1);
  if (!record) return;
  for (OdGridFormat& grid : record->grids) {
    if ((edges & grid.edge) == 0) continue;
    store(grid);
    grid.overrideFlags |= bit;
    grid.hasData = true;
    // A record without data is filed without its grid lines.
    record->content.hasData = 1;
  }
}

}  // namespace

// Margin bits and override bits are two numberings. setMargins needs both: the margin bit picks
// the array entry, and this result marks it as overridden. An unknown margin gives 0, which
// matches no override.
OdInt32 marginOverrideBit(OdInt32 marginBit) {
  switch (marginBit) {
    case kMarginTop: return 0x800;
    case kMarginLeft: return 0x400;
    case kMarginBottom: return 0x2000;
    case kMarginRight: return 0x1000;
    case kMarginHorizontalSpacing: return 0x20000;
    case kMarginVerticalSpacing: return 0x40000;
    default: return 0;
  }
}

void OdDbFormattedTableData::rxInit() {
  rxInitCheck(g_classDesc);
  // The parent's descriptor is an argument, so the class of the linked table data has to be
  // registered before this one.
  g_classDesc = createClassDescriptor(OD_T("AcDbFormattedTableData"), OdDbLinkedTableData::desc(), &newPairedObject, 27,
                                      25, 0x480, OD_T(""), OD_T(""), 0x80);
}

void OdDbFormattedTableData::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  // Cleared so that no pointer to the retired descriptor remains and the class can be registered
  // again.
  g_classDesc = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Rows and columns with formats

OdInt32 OdDbFormattedTableData::insertRowsWithFormat(OdInt32 index, OdInt32 templateRow, OdInt32 count) {
  if (count < 1) throw OdError(eInvalidInput);
  Impl* impl = writeFormattedImpl(this);
  // The rows go in first, and templateRow is looked up afterwards, so it counts in the new
  // numbering. After two rows are inserted at 1, the row that was 3 is found at 5.
  const OdInt32 first = insertRows(index, count);
  // -1 asks for plain rows. A template equal to the first new row is itself fresh and has nothing
  // to give.
  if (templateRow == -1 || templateRow == first) return first;
  const LinkedTableRow* source = impl->rowAt(templateRow);
  if (!source) return first;
  // Held by value, because the loops below write to the rows the pointer leads into, and the
  // template may be one of the rows written.
  const LinkedTableRow pattern = *source;
  for (OdInt32 r = first; r < first + count; ++r) {
    LinkedTableRow& row = impl->m_rows[OdUInt32(r)];
    row.height = pattern.height;
    row.format = pattern.format;
    row.cellStyleId = pattern.cellStyleId;
  }
  const OdInt32 columns = impl->columnCount();
  // Stops at the shorter of the table's width and the template's own cell list.
  for (OdInt32 c = 0; c < columns && OdUInt32(c) < pattern.cells.length(); ++c) {
    const LinkedTableCell& model = pattern.cells[OdUInt32(c)];
    for (OdInt32 r = first; r < first + count; ++r) {
      LinkedTableCell* cell = impl->cellAt(r, c);
      if (!cell) continue;
      for (const CellContent& content : model.contents) {
        // Formats are carried over, values are not: a template cell with a text and a block gives
        // two empty contents of the value type, each with the format of its model. Without these
        // entries the formats of single contents would have no place.
        CellContent copy;
        copy.contentType = kCellContentValue;
        copy.format = content.format;
        cell->contents.append(copy);
      }
      cell->format = model.format;
      cell->cellStyleId = model.cellStyleId;
    }
  }
  for (OdInt32 c = 0; c < columns;) {
    const OdCellRange* range = impl->mergeRangeAt(templateRow, c);
    // A merge is repeated only if it lies within the template row; one that spans several rows
    // cannot be copied to a single row.
    if (range && range->topRow == templateRow && range->bottomRow == templateRow) {
      // Copied before the appends, which may move the array that range points into.
      const OdCellRange span = *range;
      for (OdInt32 r = first; r < first + count; ++r)
        impl->m_mergedRanges.append(OdCellRange{r, span.leftColumn, r, span.rightColumn});
      // Jumps past the merge so that it is not met again at its next column. A merge over columns
      // 1 to 3 of the template, with two new rows from 5, adds {5, 1, 5, 3} and {6, 1, 6, 3}, and
      // the scan goes on at column 4.
      c = std::max(c + 1, span.rightColumn + 1);
    } else {
      ++c;
    }
  }
  return first;
}

OdInt32 OdDbFormattedTableData::insertColumnsWithFormat(OdInt32 index, OdInt32 templateColumn, OdInt32 count) {
  if (count < 1) throw OdError(eInvalidInput);
  Impl* impl = writeFormattedImpl(this);
  // As with rows, templateColumn is resolved after the insertion and has to be given in the new
  // numbering.
  const OdInt32 first = insertColumns(index, count);
  if (templateColumn == -1 || templateColumn == first) return first;
  const LinkedTableColumn* source = impl->columnAt(templateColumn);
  if (!source) return first;
  const LinkedTableColumn pattern = *source;
  for (OdInt32 c = first; c < first + count; ++c)
    if (LinkedTableColumn* column = impl->columnAt(c)) {
      column->width = pattern.width;
      column->format = pattern.format;
      column->cellStyleId = pattern.cellStyleId;
    }
  const OdInt32 rows = impl->rowCount();
  // Cells are found by row, so the template cell is fetched anew for each row instead of being
  // taken from the column record, which supplies width, format and style.
  for (OdInt32 r = 0; r < rows; ++r) {
    const LinkedTableCell* found = impl->cellAt(r, templateColumn);
    if (!found) continue;
    // The new cells may lie in the same array as the template cell; the copy keeps the model
    // independent of what is written to them.
    const LinkedTableCell model = *found;
    for (OdInt32 c = first; c < first + count; ++c) {
      LinkedTableCell* cell = impl->cellAt(r, c);
      if (!cell) continue;
      for (const CellContent& content : model.contents) {
        CellContent copy;
        copy.contentType = kCellContentValue;
        copy.format = content.format;
        cell->contents.append(copy);
      }
      cell->format = model.format;
      cell->cellStyleId = model.cellStyleId;
    }
  }
  for (OdInt32 r = 0; r < rows;) {
    const OdCellRange* range = impl->mergeRangeAt(r, templateColumn);
    // The mirror of the row case: a merge is repeated only if it is one column wide. One over rows
    // 2 to 4 is copied to each new column, and the scan resumes at row 5.
    if (range && range->leftColumn == templateColumn && range->rightColumn == templateColumn) {
      const OdCellRange span = *range;
      for (OdInt32 c = first; c < first + count; ++c)
        impl->m_mergedRanges.append(OdCellRange{span.topRow, c, span.bottomRow, c});
      r = std::max(r + 1, span.bottomRow + 1);
    } else {
      ++r;
    }
  }
  return first;
}

void OdDbFormattedTableData::setFieldContentAt(OdInt32 row, OdInt32 column, OdInt32 content,
                                               const OdDbObjectId& fieldId, OdInt32 option) {
  Impl* impl = writeFormattedImpl(this);
  LinkedTableCell* cell = impl->cellAt(row, column);
  if (!cell || content < 0 || OdUInt32(content) >= cell->contents.length()) throw OdError(eInvalidInput);
  CellContent& target = cell->contents[OdUInt32(content)];
  // The content becomes a field content even for a null id, which leaves it without a field.
  target.contentType = kCellContentField;
  target.objectId = fieldId;
  // Option 1 alone hands the format string on to the field.
  if (fieldId.isNull() || option != 1) return;
  OdDbFieldPtr field = OdDbFieldPtr::cast(fieldId.fetchObjectOrThrow(OdDb::kForWrite).get());
  // The string is that of the cell's own format, not of the addressed content. An object that is
  // not a field is left alone.
  if (!field.isNull()) field->setFormat(cell->format.content.formatString);
}

void OdDbFormattedTableData::setFieldContent(OdInt32 row, OdInt32 column, const OdDbObjectId& fieldId, OdInt32 option) {
  setFieldContentAt(row, column, 0, fieldId, option);
}

// ---------------------------------------------------------------------------------------------------
// Merging

void OdDbFormattedTableData::mergeCells(const OdCellRange& range) {
  Impl* impl = writeFormattedImpl(this);
  // A range outside the table would leave cells that no lookup can reach.
  if (range.topRow < 0 || range.leftColumn < 0 || range.bottomRow < range.topRow ||
      range.rightColumn < range.leftColumn || range.bottomRow >= impl->rowCount() ||
      range.rightColumn >= impl->columnCount())
    throw OdError(eInvalidInput);
  // Caps the list at the shared limit before it grows, so the length stays within kMaxListItems.
  // Merging adds to this list only; the cells covered keep their contents and formats.
  if (OdInt64(impl->m_mergedRanges.length()) >= odtable::kMaxListItems) throw OdError(eInvalidInput);
  impl->m_mergedRanges.append(range);
}

void OdDbFormattedTableData::unmergeCells(const OdCellRange& range) {
  OdCellRangeArray& ranges = writeFormattedImpl(this)->m_mergedRanges;
  // Runs from the end, so that a removal does not shift entries still to be visited. The scan does
  // not stop at the first match, since the same range may have been merged twice.
  for (OdUInt32 i = ranges.length(); i-- > 0;) {
    const OdCellRange& stored = ranges[i];
    if (stored.topRow == range.topRow && stored.bottomRow == range.bottomRow && stored.leftColumn == range.leftColumn &&
        stored.rightColumn >= range.rightColumn)
      ranges.removeAt(i);
  }
}

bool OdDbFormattedTableData::isMergedCell(OdInt32 row, OdInt32 column) const {
  return readFormattedImpl(this)->mergeRangeAt(row, column) != nullptr;
}

OdCellRange OdDbFormattedTableData::mergeRangeOf(OdInt32 row, OdInt32 column) const {
  const OdCellRange* range = readFormattedImpl(this)->mergeRangeAt(row, column);
  // An unmerged cell gives a default-constructed range; isMergedCell() tells the two cases apart.
  // The result is a copy, so later merges do not affect it.
  return range ? *range : OdCellRange();
}

void OdDbFormattedTableData::reservedFormatOperationA() { throw OdError(eNotImplementedYet); }

void OdDbFormattedTableData::reservedFormatOperationB() { throw OdError(eNotImplementedYet); }

// Lets a caller ask beforehand what several cell setters here enforce with eIsWriteProtected.
bool OdDbFormattedTableData::isFormatEditable(OdInt32 row, OdInt32 column) const {
  return readFormattedImpl(this)->isFormatEditableCell(row, column);
}

// ---------------------------------------------------------------------------------------------------
// Content properties

double OdDbFormattedTableData::rotationOfContent(OdInt32 row, OdInt32 column, OdInt32 content) const {
  // Rotation uses the full chain of resolve: an address without a record throws, and no override
  // and no style gives 0.
  return resolve<double>(
      readFormattedImpl(this), row, column, content, kTableRotationBit, true,
      [](const OdTableFormat& f) { return f.content.rotation; },
      [](OdDbTableStyle* s, const OdString& n) { return s->rotationOfCellStyle(n); }, 0.0, eInvalidInput);
}

double OdDbFormattedTableData::rotation(OdInt32 row, OdInt32 column) const { return rotationOfContent(row, column, 0); }

// The content has to exist already. Both override words are marked, and the value is not compared
// with an inherited one.
void OdDbFormattedTableData::setRotationOfContent(OdInt32 row, OdInt32 column, OdInt32 content, double value) {
  CellContent& target = requireContentAt(writeFormattedImpl(this), row, column, content);
  target.format.content.rotation = value;
  target.format.overrideFlags |= kTableRotationBit;
  target.format.content.overrideFlags |= kTableRotationBit;
}

void OdDbFormattedTableData::setRotation(OdInt32 row, OdInt32 column, double value) {
  // Goes to content 0 of a cell, or to a row or table record, which setRotationOfContent cannot
  // reach.
  setPatternA(writeFormattedImpl(this), row, column, kTableRotationBit, true,
              [value](OdTableFormat& f) { f.content.rotation = value; });
}

double OdDbFormattedTableData::scaleOfContent(OdInt32 row, OdInt32 column, OdInt32 content) const {
  const Impl* impl = readFormattedImpl(this);
  // Scale does not use resolve. A marked scale counts only if its size exceeds 1e-10, because a
  // block scaled by 0 would vanish. So a content marked with 0 is passed over, the cell's own
  // record is tried, and the answer ends at 1. The row, the table and the style are not asked, and
  // an address without a record gives 1 instead of an error.
  auto holds = [](const OdTableFormat* f, bool both) {
    if (!f) return false;
    const bool bit =
        (f->overrideFlags & kTableBlockScaleBit) || (both && (f->content.overrideFlags & kTableBlockScaleBit));
    return bit && std::fabs(f->content.blockScale) > 1e-10;
  };
  const OdTableFormat* first = impl->formatAt(row, column, content);
  if (holds(first, true)) return first->content.blockScale;
  if (row >= 0 && column >= 0) {
    const OdTableFormat* cell = impl->formatAt(row, column, -1);
    if (holds(cell, false)) return cell->content.blockScale;
  }
  return 1.0;
}

double OdDbFormattedTableData::scale(OdInt32 row, OdInt32 column) const { return scaleOfContent(row, column, 0); }

void OdDbFormattedTableData::setScaleOfContent(OdInt32 row, OdInt32 column, OdInt32 content, double value) {
  CellContent& target = requireContentAt(writeFormattedImpl(this), row, column, content);
  target.format.content.blockScale = value;
  target.format.overrideFlags |= kTableBlockScaleBit;
  target.format.content.overrideFlags |= kTableBlockScaleBit;
}

void OdDbFormattedTableData::setScale(OdInt32 row, OdInt32 column, double value) {
  // The one user of this pattern that leaves the data mark of the content as it was.
  setPatternA(writeFormattedImpl(this), row, column, kTableBlockScaleBit, false,
              [value](OdTableFormat& f) { f.content.blockScale = value; });
}

bool OdDbFormattedTableData::isAutoScaleOfContent(OdInt32 row, OdInt32 column, OdInt32 content) const {
  // Auto scale has a meaning for blocks, so other content types and bad addresses answer false.
  const CellContent* found = formattedContentAt(readFormattedImpl(this), row, column, content);
  return found && found->contentType == kCellContentBlock &&
         (found->format.content.propertyFlags & kTableAutoScaleBit) != 0;
}

bool OdDbFormattedTableData::isAutoScale(OdInt32 row, OdInt32 column) const {
  const Impl* impl = readFormattedImpl(this);
  // Two words take part: the override word tells whether the record has an opinion, the property
  // word what it is. An opinion of false on the first record therefore ends the search, while an
  // unmarked record passes the question to the cell's own record.
  auto answer = [](const OdTableFormat* f, bool& held) {
    held = f && (f->content.overrideFlags & kTableAutoScaleBit);
    return held && (f->content.propertyFlags & kTableAutoScaleBit) != 0;
  };
  bool held = false;
  const bool first = answer(impl->formatAt(row, column, 0), held);
  if (held) return first;
  if (row == -1 || column == -1) return false;
  const bool cell = answer(impl->formatAt(row, column, -1), held);
  return held && cell;
}

namespace {

void applyAutoScale(CellContent& content, bool value) {
  // Switching off clears the override bit as well as the value. The content then has no opinion,
  // and isAutoScale() goes on to the cell's record.
  if (value) {
    content.format.content.propertyFlags |= kTableAutoScaleBit;
    content.format.content.overrideFlags |= kTableAutoScaleBit;
  } else {
    content.format.content.propertyFlags &= ~kTableAutoScaleBit;
    content.format.content.overrideFlags &= ~kTableAutoScaleBit;
  }
}

}  // namespace

void OdDbFormattedTableData::setAutoScaleOfContent(OdInt32 row, OdInt32 column, OdInt32 content, bool value) {
  CellContent& target = requireContentAt(writeFormattedImpl(this), row, column, content);
  // Here a content that is not a block is an error; setAutoScale() below ignores such a cell
  // without one.
  if (target.contentType != kCellContentBlock) throw OdError(eInvalidInput);
  applyAutoScale(target, value);
}

void OdDbFormattedTableData::setAutoScale(OdInt32 row, OdInt32 column, bool value) {
  LinkedTableCell* cell = writeFormattedImpl(this)->cellAt(row, column);
  if (!cell || cell->contents.isEmpty() || cell->contents[0].contentType != kCellContentBlock) return;
  applyAutoScale(cell->contents[0], value);
}

OdInt32 OdDbFormattedTableData::alignment(OdInt32 row, OdInt32 column) const {
  // The search starts at content 0, while setAlignment writes to the cell's own record. That
  // record is the second step of the chain, so a value set there is found unless content 0 has an
  // override of its own. The last resort is 1.
  return resolve<OdInt32>(
      readFormattedImpl(this), row, column, 0, kTableAlignmentBit, true,
      [](const OdTableFormat& f) { return f.content.alignment; },
      [](OdDbTableStyle* s, const OdString& n) { return s->alignmentOfCellStyle(n); }, 1, eInvalidInput);
}

void OdDbFormattedTableData::setAlignment(OdInt32 row, OdInt32 column, OdInt32 value) {
  Impl* impl = writeFormattedImpl(this);
  // Content -1 addresses the record of the whole cell, so one alignment serves all of its
  // contents.
  setPatternB(
      impl, row, column, -1, kTableAlignmentBit, value, [value](OdTableFormat& f) { f.content.alignment = value; },
      [](OdDbTableStyle* s, const OdString& n) { return s->alignmentOfCellStyle(n); },
      [&] { return alignment(row, -1); });
}

OdCmColor OdDbFormattedTableData::contentColorOfContent(OdInt32 row, OdInt32 column, OdInt32 content) const {
  const Impl* impl = readFormattedImpl(this);
  const LinkedTableCell* cell = impl->cellAt(row, column);
  // A content that does not exist is answered for the cell as a whole.
  if (!cell || content < 0 || OdUInt32(content) >= cell->contents.length()) return contentColor(row, column);
  const CellContent& found = cell->contents[OdUInt32(content)];
  // An existing content without its own colour goes straight to the style. Row and table overrides
  // are considered by contentColor(), not here.
  if (found.format.content.overrideFlags & kTableContentColorBit) return found.format.content.contentColor;
  if (OdDbTableStylePtr style = styleOf(impl); !style.isNull())
    return style->contentColorOfCellStyle(impl->cellStyleNameAt(row, column));
  return noColor();
}

OdCmColor OdDbFormattedTableData::contentColor(OdInt32 row, OdInt32 column) const {
  return resolve<OdCmColor>(
      readFormattedImpl(this), row, column, 0, kTableContentColorBit, true,
      [](const OdTableFormat& f) { return f.content.contentColor; },
      [](OdDbTableStyle* s, const OdString& n) { return s->contentColorOfCellStyle(n); }, byBlock(), eInvalidInput);
}

void OdDbFormattedTableData::setContentColorOfContent(OdInt32 row, OdInt32 column, OdInt32 content,
                                                      const OdCmColor& value) {
  CellContent& target = requireContentAt(writeFormattedImpl(this), row, column, content);
  target.format.content.contentColor = value;
  // Marks the content word alone. This is enough for contentColorOfContent(), and for
  // contentColor() through the content-word test in chainHolder.
  target.format.content.overrideFlags |= kTableContentColorBit;
}

void OdDbFormattedTableData::setContentColor(OdInt32 row, OdInt32 column, const OdCmColor& value) {
  Impl* impl = writeFormattedImpl(this);
  setPatternB(
      impl, row, column, 0, kTableContentColorBit, value,
      [&value](OdTableFormat& f) { f.content.contentColor = value; },
      [](OdDbTableStyle* s, const OdString& n) { return s->contentColorOfCellStyle(n); },
      [&] { return contentColor(row, -1); });
}

OdDbObjectId OdDbFormattedTableData::textStyleOfContent(OdInt32 row, OdInt32 column, OdInt32 content) const {
  const Impl* impl = readFormattedImpl(this);
  const LinkedTableCell* cell = impl->cellAt(row, column);
  // An address without a cell gives a null id. If the cell exists but the content does not, the
  // style still answers, unlike the colour lookup, which turns to the whole cell.
  if (!cell) return OdDbObjectId();
  if (content >= 0 && OdUInt32(content) < cell->contents.length()) {
    const OdContentFormat& format = cell->contents[OdUInt32(content)].format.content;
    if (format.overrideFlags & kTableTextStyleBit) return format.textStyleId;
  }
  if (OdDbTableStylePtr style = styleOf(impl); !style.isNull())
    return style->textStyleOfCellStyle(impl->cellStyleNameAt(row, column));
  return OdDbObjectId();
}

OdDbObjectId OdDbFormattedTableData::textStyle(OdInt32 row, OdInt32 column) const {
  // The one lookup that passes eOk, so an address without a record gives a null id and does not
  // throw. setTextStyle relies on it for the row's value: a null id differs from the checked new
  // id, so the override gets set.
  return resolve<OdDbObjectId>(
      readFormattedImpl(this), row, column, 0, kTableTextStyleBit, true,
      [](const OdTableFormat& f) { return f.content.textStyleId; },
      [](OdDbTableStyle* s, const OdString& n) { return s->textStyleOfCellStyle(n); }, OdDbObjectId(), eOk);
}

void OdDbFormattedTableData::setTextStyleOfContent(OdInt32 row, OdInt32 column, OdInt32 content,
                                                   const OdDbObjectId& value) {
  requireTextStyle(value);
  Impl* impl = writeFormattedImpl(this);
  LinkedTableCell* cell = impl->cellAt(row, column);
  // An empty cell gets its first content here, so that a text style can be set before any value.
  // This holds for content 0 alone; content 1 of an empty cell still ends in eInvalidInput.
  if (cell && content == 0 && cell->contents.isEmpty()) {
    // A protected cell is refused before its first content is made.
    if (!impl->isFormatEditableCell(row, column)) throw OdError(eIsWriteProtected);
    cell->contents.append(CellContent());
  }
  // Looked up after the append, which may have moved the contents.
  CellContent& target = requireContentAt(impl, row, column, content);
  target.format.content.textStyleId = value;
  target.format.content.overrideFlags |= kTableTextStyleBit;
}

void OdDbFormattedTableData::setTextStyle(OdInt32 row, OdInt32 column, const OdDbObjectId& value) {
  requireTextStyle(value);
  Impl* impl = writeFormattedImpl(this);
  setPatternB(
      impl, row, column, 0, kTableTextStyleBit, value, [&value](OdTableFormat& f) { f.content.textStyleId = value; },
      [](OdDbTableStyle* s, const OdString& n) { return s->textStyleOfCellStyle(n); },
      [&] { return textStyle(row, -1); });
}

double OdDbFormattedTableData::textHeightOfContent(OdInt32 row, OdInt32 column, OdInt32 content) const {
  const Impl* impl = readFormattedImpl(this);
  const LinkedTableCell* cell = impl->cellAt(row, column);
  // A content that does not exist takes the height of the whole cell.
  if (!cell || content < 0 || OdUInt32(content) >= cell->contents.length()) return textHeight(row, column);
  const OdContentFormat& format = cell->contents[OdUInt32(content)].format.content;
  if (format.overrideFlags & kTableTextHeightBit) return format.textHeight;
  // Height has a row step that the colour and text style of a single content lack. The table's
  // record is not asked; the style follows, then 0.18.
  const OdTableFormat* rowRecord = impl->formatAt(row, -1, -1);
  if (rowRecord && (rowRecord->overrideFlags & kTableTextHeightBit)) return rowRecord->content.textHeight;
  if (OdDbTableStylePtr style = styleOf(impl); !style.isNull())
    return style->textHeightOfCellStyle(impl->cellStyleNameAt(row, column));
  return 0.18;
}

double OdDbFormattedTableData::textHeight(OdInt32 row, OdInt32 column) const {
  return resolve<double>(
      readFormattedImpl(this), row, column, 0, kTableTextHeightBit, true,
      [](const OdTableFormat& f) { return f.content.textHeight; },
      [](OdDbTableStyle* s, const OdString& n) { return s->textHeightOfCellStyle(n); }, 0.18, eInvalidInput);
}

void OdDbFormattedTableData::setTextHeightOfContent(OdInt32 row, OdInt32 column, OdInt32 content, double value) {
  // Written as a negated comparison so that NaN is refused too: NaN <= 0.0 is false and would let
  // it through.
  if (!(value > 0.0)) throw OdError(eInvalidInput);
  CellContent& target = requireContentAt(writeFormattedImpl(this), row, column, content);
  target.format.content.textHeight = value;
  target.format.content.overrideFlags |= kTableTextHeightBit;
}

void OdDbFormattedTableData::setTextHeight(OdInt32 row, OdInt32 column, double value) {
  // Checked before the table is opened for writing, with the same test as for a single content.
  if (!(value > 0.0)) throw OdError(eInvalidInput);
  setPatternA(writeFormattedImpl(this), row, column, kTableTextHeightBit, true,
              [value](OdTableFormat& f) { f.content.textHeight = value; });
}

OdCmColor OdDbFormattedTableData::backgroundColor(OdInt32 row, OdInt32 column) const {
  // The background belongs to the whole record, not to a content, so only the main override word
  // counts. An address without a record reports eIsWriteProtected here, as the setter does, and
  // not eInvalidInput.
  return resolve<OdCmColor>(
      readFormattedImpl(this), row, column, 0, kTableBackgroundBit, false,
      [](const OdTableFormat& f) { return f.backgroundColor; },
      [](OdDbTableStyle* s, const OdString& n) { return s->backgroundColorOfCellStyle(n); }, noColor(),
      eIsWriteProtected);
}

void OdDbFormattedTableData::setBackgroundColor(OdInt32 row, OdInt32 column, const OdCmColor& value) {
  Impl* impl = writeFormattedImpl(this);
  OdTableFormat* record = impl->formatAt(row, column, -1);
  // An absent record and a locked cell give the same error. Row and table addresses skip the edit
  // test.
  if (!record || (cellIsValid(row, column) && !impl->isFormatEditableCell(row, column)))
    throw OdError(eIsWriteProtected);
  record->backgroundColor = value;
  record->content.hasData = 1;
  // Setting no colour removes the override and the fill, so the cell does not become transparent
  // by force: backgroundColor() goes on to the row, the table and the style. Any other colour
  // marks both words and turns the fill on.
  if (value.isNoneColor()) {
    record->overrideFlags &= ~kTableBackgroundBit;
    record->content.overrideFlags &= ~kTableBackgroundBit;
    record->backgroundFill = false;
  } else {
    record->overrideFlags |= kTableBackgroundBit;
    record->content.overrideFlags |= kTableBackgroundBit;
    record->backgroundFill = true;
  }
}

OdInt32 OdDbFormattedTableData::contentLayout(OdInt32 row, OdInt32 column) const {
  const LinkedTableCell* cell = readFormattedImpl(this)->cellAt(row, column);
  // Layout is read straight from the cell, with no row, table or style step. Without a cell the
  // answer is 1.
  return cell ? cell->format.contentLayout : 1;
}

void OdDbFormattedTableData::setContentLayout(OdInt32 row, OdInt32 column, OdInt32 value) {
  Impl* impl = writeFormattedImpl(this);
  LinkedTableCell* cell = impl->cellAt(row, column);
  if (!cell) throw OdError(eInvalidInput);
  if (!impl->isFormatEditableCell(row, column)) throw OdError(eIsWriteProtected);
  cell->format.contentLayout = value;
  // 1 is the default that contentLayout() reports, so setting it clears the override; other values
  // mark it. The value itself is stored in both cases.
  if (value == 1)
    cell->format.overrideFlags &= ~kTableContentLayoutBit;
  else
    cell->format.overrideFlags |= kTableContentLayoutBit;
}

bool OdDbFormattedTableData::flowUpward() const {
  const OdTableFormat& table = readFormattedImpl(this)->m_tableFormat;
  // The flag counts only once the table record has data, so a set flag in an empty record still
  // reads as false. The style is not asked.
  return table.content.hasData != 0 && (table.tableFlags & OdTableFormat::kFlowUpward) != 0;
}

void OdDbFormattedTableData::setFlowUpward(bool value) {
  Impl* impl = writeFormattedImpl(this);
  OdTableFormat& table = impl->m_tableFormat;
  OdDbTableStylePtr style = styleOf(impl);
  // Without a style, or with one that flows the other way, the override is set; if both agree it
  // is cleared.
  if (!style.isNull() && (style->flowUpward() != 0) == value)
    table.overrideFlags &= ~kTableFlowBit;
  else
    table.overrideFlags |= kTableFlowBit;
  // Needed for the value to be seen, since flowUpward() answers false while this mark is 0. The
  // flag is written even when the override was cleared, because the getter reads the flag and not
  // the override bit.
  table.content.hasData = 1;
  if (value)
    table.tableFlags |= OdTableFormat::kFlowUpward;
  else
    table.tableFlags &= ~OdTableFormat::kFlowUpward;
}

double OdDbFormattedTableData::margin(OdInt32 row, OdInt32 column, OdInt32 marginBit) const {
  const Impl* impl = readFormattedImpl(this);
  const int index = OdTableFormat::marginIndex(marginBit);
  // Stops an unknown margin before its index reaches the margins array. One margin is asked at a
  // time; masks are for setMargins.
  if (index < 0) throw OdError(eInvalidInput);
  const OdInt32 bit = marginOverrideBit(marginBit);
  const OdTableFormat* own = impl->formatAt(row, column, -1);
  if (!own) throw OdError(eInvalidInput);
  // The order is the addressed record, the table's record, the row's record and then the style.
  // Without a style the answer is 0.06. Only the main override word is read, and an address
  // without a record throws.
  if (own->overrideFlags & bit) return own->margins[index];
  OdDbTableStylePtr style = styleOf(impl);
  // At table level the addressed record already was the last one to ask, so the style answers,
  // under the fixed cell style name "Table".
  if (row == -1 && column == -1)
    return style.isNull() ? 0.06 : style->marginOfCellStyle(marginBit, OdString(OD_T("Table")));
  if (impl->m_tableFormat.overrideFlags & bit) return impl->m_tableFormat.margins[index];
  if (row != -1) {
    const OdTableFormat* rowRecord = impl->formatAt(row, -1, -1);
    if (rowRecord && (rowRecord->overrideFlags & bit)) return rowRecord->margins[index];
  }
  return style.isNull() ? 0.06 : style->marginOfCellStyle(marginBit, impl->cellStyleNameAt(row, column));
}

void OdDbFormattedTableData::setMargins(OdInt32 row, OdInt32 column, OdInt32 marginMask, double value) {
  OdTableFormat& record = requireRecord(writeFormattedImpl(this), row, column, -1);
  // Walks the margin bits one by one, so a single call can set several margins to the same value;
  // bits outside the walk are ignored. Each margin gets its own override bit, and those not named
  // in the mask keep both value and bit. The record is the one that margin() reads first.
  for (OdInt32 bit = kMarginTop; bit <= kMarginVerticalSpacing; bit <<= 1) {
    if ((marginMask & bit) == 0) continue;
    record.margins[OdTableFormat::marginIndex(bit)] = value;
    record.overrideFlags |= marginOverrideBit(bit);
  }
  record.marginsSet = 1;
}

// ---------------------------------------------------------------------------------------------------
// Grid lines

OdInt32 OdDbFormattedTableData::gridLineStyle(OdInt32 row, OdInt32 column, OdInt32 edge) const {
  // This and the other grid getters differ only in the bit, the field, the style call and the
  // fallback. They take one edge, while the setters take a mask of edges.
  return resolveGrid<OdInt32>(
      readFormattedImpl(this), row, column, edge, kGridLineStyleBit, [](const OdGridFormat& g) { return g.lineStyle; },
      [](OdDbTableStyle* s, OdInt32 e, const OdString& n) { return s->gridLineStyleOfCellStyle(e, n); }, 1);
}

void OdDbFormattedTableData::setGridLineStyle(OdInt32 row, OdInt32 column, OdInt32 edges, OdInt32 value) {
  setGrid(writeFormattedImpl(this), row, column, edges, kGridLineStyleBit,
          [value](OdGridFormat& g) { g.lineStyle = value; });
}

OdInt32 OdDbFormattedTableData::gridLineWeight(OdInt32 row, OdInt32 column, OdInt32 edge) const {
  // Each property of an edge has its own override bit, so the weight may come from the row while
  // the line style of the same edge comes from the cell.
  return resolveGrid<OdInt32>(
      readFormattedImpl(this), row, column, edge, kGridLineweightBit,
      [](const OdGridFormat& g) { return g.lineweight; },
      [](OdDbTableStyle* s, OdInt32 e, const OdString& n) { return s->gridLineweightOfCellStyle(e, n); }, -2);
}

void OdDbFormattedTableData::setGridLineWeight(OdInt32 row, OdInt32 column, OdInt32 edges, OdInt32 value) {
  setGrid(writeFormattedImpl(this), row, column, edges, kGridLineweightBit,
          [value](OdGridFormat& g) { g.lineweight = value; });
}

OdDbObjectId OdDbFormattedTableData::gridLinetype(OdInt32 row, OdInt32 column, OdInt32 edge) const {
  return resolveGrid<OdDbObjectId>(
      readFormattedImpl(this), row, column, edge, kGridLinetypeBit, [](const OdGridFormat& g) { return g.linetypeId; },
      [](OdDbTableStyle* s, OdInt32 e, const OdString& n) { return s->gridLinetypeOfCellStyle(e, n); }, OdDbObjectId());
}

void OdDbFormattedTableData::setGridLinetype(OdInt32 row, OdInt32 column, OdInt32 edges, const OdDbObjectId& value) {
  setGrid(writeFormattedImpl(this), row, column, edges, kGridLinetypeBit,
          [&value](OdGridFormat& g) { g.linetypeId = value; });
}

OdCmColor OdDbFormattedTableData::gridColor(OdInt32 row, OdInt32 column, OdInt32 edge) const {
  // An edge that no level colours ends at by-block.
  return resolveGrid<OdCmColor>(
      readFormattedImpl(this), row, column, edge, kGridColorBit, [](const OdGridFormat& g) { return g.color; },
      [](OdDbTableStyle* s, OdInt32 e, const OdString& n) { return s->gridColorOfCellStyle(e, n); }, byBlock());
}

void OdDbFormattedTableData::setGridColor(OdInt32 row, OdInt32 column, OdInt32 edges, const OdCmColor& value) {
  setGrid(writeFormattedImpl(this), row, column, edges, kGridColorBit, [&value](OdGridFormat& g) { g.color = value; });
}

OdInt32 OdDbFormattedTableData::gridVisibility(OdInt32 row, OdInt32 column, OdInt32 edge) const {
  return resolveGrid<OdInt32>(
      readFormattedImpl(this), row, column, edge, kGridVisibilityBit,
      [](const OdGridFormat& g) { return g.visibility; },
      [](OdDbTableStyle* s, OdInt32 e, const OdString& n) { return s->gridVisibilityOfCellStyle(e, n); }, 0);
}

void OdDbFormattedTableData::setGridVisibility(OdInt32 row, OdInt32 column, OdInt32 edges, OdInt32 value) {
  setGrid(writeFormattedImpl(this), row, column, edges, kGridVisibilityBit,
          [value](OdGridFormat& g) { g.visibility = value; });
}

double OdDbFormattedTableData::gridDoubleLineSpacing(OdInt32 row, OdInt32 column, OdInt32 edge) const {
  return resolveGrid<double>(
      readFormattedImpl(this), row, column, edge, kGridDoubleLineSpacingBit,
      [](const OdGridFormat& g) { return g.doubleLineSpacing; },
      [](OdDbTableStyle* s, OdInt32 e, const OdString& n) { return s->gridDoubleLineSpacingOfCellStyle(e, n); }, 0.045);
}

void OdDbFormattedTableData::setGridDoubleLineSpacing(OdInt32 row, OdInt32 column, OdInt32 edges, double value) {
  setGrid(writeFormattedImpl(this), row, column, edges, kGridDoubleLineSpacingBit,
          [value](OdGridFormat& g) { g.doubleLineSpacing = value; });
}

void OdDbFormattedTableData::gridFormat(OdInt32 row, OdInt32 column, OdInt32 edge, OdGridLineFormat& format) const {
  // Returns with the format unchanged where the single getters would throw. The test has to come
  // first, since those getters are called below.
  if (!readFormattedImpl(this)->gridFormatAt(row, column, edge)) return;
  // The flags are input: the caller sets the bits of the properties wanted, and the other fields
  // stay as passed in. Each value is resolved on its own, so they may come from different records.
  if (format.flags & kGridColorBit) format.color = gridColor(row, column, edge);
  if (format.flags & kGridDoubleLineSpacingBit) format.doubleLineSpacing = gridDoubleLineSpacing(row, column, edge);
  if (format.flags & kGridLineStyleBit) format.lineStyle = gridLineStyle(row, column, edge);
  if (format.flags & kGridLineweightBit) format.lineweight = gridLineWeight(row, column, edge);
  if (format.flags & kGridVisibilityBit) format.visibility = gridVisibility(row, column, edge);
  if (format.flags & kGridLinetypeBit) format.linetypeId = gridLinetype(row, column, edge);
}

void OdDbFormattedTableData::setGridFormatOverRange(const OdCellRange& range, OdInt32 edges,
                                                    const OdGridLineFormat& format) {
  // Both ends are included: rows 1 to 2 and columns 0 to 1 make four calls. An inverted range does
  // nothing, and cells without a record are skipped by setGrid.
  for (OdInt32 r = range.topRow; r <= range.bottomRow; ++r)
    for (OdInt32 c = range.leftColumn; c <= range.rightColumn; ++c) setGridFormat(r, c, edges, format);
}

void OdDbFormattedTableData::setGridFormat(OdInt32 row, OdInt32 column, OdInt32 edges, const OdGridLineFormat& format) {
  // The flags play two parts: they pick the fields to copy, and as the bit argument of setGrid
  // they become the override bits. All properties are thus written in one pass over the edges, and
  // unflagged ones keep their value and state.
  setGrid(writeFormattedImpl(this), row, column, edges, format.flags, [&format](OdGridFormat& g) {
    if (format.flags & kGridLineStyleBit) g.lineStyle = format.lineStyle;
    if (format.flags & kGridLineweightBit) g.lineweight = format.lineweight;
    if (format.flags & kGridLinetypeBit) g.linetypeId = format.linetypeId;
    if (format.flags & kGridColorBit) g.color = format.color;
    if (format.flags & kGridVisibilityBit) g.visibility = format.visibility;
    if (format.flags & kGridDoubleLineSpacingBit) g.doubleLineSpacing = format.doubleLineSpacing;
  });
}

OdInt32 OdDbFormattedTableData::gridOverrideFlags(OdInt32 row, OdInt32 column, OdInt32 edge) const {
  // Reports what this edge itself overrides, without looking at the neighbour, the row or the
  // style. 0 also stands for an address without a grid.
  const OdGridFormat* grid = readFormattedImpl(this)->gridFormatAt(row, column, edge);
  return grid ? grid->overrideFlags : 0;
}

OdInt32 OdDbFormattedTableData::overrideFlags(OdInt32 row, OdInt32 column, OdInt32 content) const {
  const OdTableFormat* record = readFormattedImpl(this)->formatAt(row, column, content);
  // Returns the main word only. Overrides marked just in the content word, such as a colour set
  // for one content, are not part of the answer, and an absent record gives 0.
  return record ? record->overrideFlags : 0;
}

void OdDbFormattedTableData::addGridOverrideFlags(OdInt32 row, OdInt32 column, OdInt32 edges, OdInt32 bits) {
  Impl* impl = writeFormattedImpl(this);
  // Marks edges without storing a value, so whatever the grid record holds now takes effect as an
  // override. Single edge bits are tried in turn, and the first edge without a grid ends the call,
  // even if the mask does not name it.
  for (OdInt32 edge = kGridTop; edge <= kGridRight; edge <<= 1) {
    OdGridFormat* grid = impl->gridFormatAt(row, column, edge);
    if (!grid) return;
    if ((edges & edge) == 0) continue;
    grid->overrideFlags |= bits;
    // Raised together with the bits, as setGrid does, so that the grid counts as having data.
    grid->hasData = true;
  }
}

void OdDbFormattedTableData::addOverrideFlags(OdInt32 row, OdInt32 column, OdInt32 content, OdInt32 bits) {
  // Touches the main word and ignores an address without a record. Existing bits stay set, since
  // the new ones are added to them.
  if (OdTableFormat* record = writeFormattedImpl(this)->formatAt(row, column, content)) record->overrideFlags |= bits;
}

void OdDbFormattedTableData::clearOverrides(OdInt32 row, OdInt32 column) {
  Impl* impl = writeFormattedImpl(this);
  OdTableFormat* record = impl->formatAt(row, column, 0);
  if (!record) return;
  // The bits are dropped while the stored values remain in the record.
  record->overrideFlags = 0;
  // Grid lines are kept in the record addressed with content -1, so it is fetched separately. With
  // its bits at 0, an edge is resolved from the adjoining cell, the row or the style again.
  if (OdTableFormat* own = impl->formatAt(row, column, -1))
    for (OdGridFormat& grid : own->grids) {
      grid.overrideFlags = 0;
      grid.hasData = false;
    }
}
