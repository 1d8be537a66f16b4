// The legacy model of a table: effective values of the table-wide and per-cell overrides over the
// table style, the setters that keep only the overrides that differ, shared cell edges and merges.

#include <cmath>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "table/OdDbTable.h"
#include "table/OdDbTableImpl.h"
#include "table/OdDbTableStyle.h"
#include "table/OdTableLimits.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "runtime/errors/OdError.h"
#include "text/attributes/OdDbAttribute.h"

namespace {

// Absolute tolerance for the margin and text height setters: a value that differs from the
// inherited one by rounding noise alone, such as 2.5 against 2.5 + 1e-12, counts as equal and
// leaves no override behind.
constexpr double kLegacyTolerance = 1e-10;

// The row kind a per-row code belongs to (2 title, 4 header, 1 data), 0 for a general code.
OdInt32 rowKindOfCode(OdInt32 code) {
  // Codes run in the order title, header, data, so this table turns a position into a row kind for
  // both layouts below.
  static constexpr OdInt32 kKinds[] = {2, 4, 1};
  // Plain properties take three consecutive codes each, so the remainder selects the kind:
  // kContentColor + 4 gives 4 % 3 = 1, a header code.
  if (code >= odtable::kContentColor && code <= 26) return kKinds[(code - odtable::kContentColor) % 3];
  // Grid properties take 18 codes each, six for every row kind, so the quotient selects the kind:
  // base + 7 gives 7 / 6 = 1, header, and base + 12 gives 2, data.
  for (OdInt32 base : {odtable::kGridColor, odtable::kGridLineweight, odtable::kGridVisibility})
    if (code >= base && code < base + 18) return kKinds[(code - base) / 6];
  return 0;
}

// Turns the null that cellAt returns for a position outside the grid into eInvalidInput, so the
// setters can work on a reference.
OdTableCellRecord& requireCellRecord(OdTableCellRecord* cell) {
  if (!cell) throw OdError(eInvalidInput);
  return *cell;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Grid

OdTableCellRecord* OdDbTableImpl::cellAt(OdInt64 row, OdInt64 column) {
  // Negative indexes are rejected before the unsigned casts, which would otherwise turn them into
  // huge values. The column is then checked against the length of its own row, not against
  // m_numColumns. The pointer returned points into m_cells, so it must not be kept across
  // resetCellGrid.
  if (row < 0 || column < 0 || OdUInt64(row) >= m_cells.size()) return nullptr;
  OdTableCellRow& cells = m_cells[std::size_t(row)];
  return OdUInt64(column) < cells.size() ? &cells[std::size_t(column)] : nullptr;
}

const OdTableCellRecord* OdDbTableImpl::cellAt(OdInt64 row, OdInt64 column) const {
  return const_cast<OdDbTableImpl*>(this)->cellAt(row, column);
}

// Expects a single edge bit. A mask of several edges matches no case and yields null, the same
// answer as for an edge on the border of the grid, so callers loop over the edges one at a time.
OdTableCellRecord* OdDbTableImpl::adjacentCell(OdInt64 row, OdInt64 column, OdInt32 edge) {
  switch (edge) {
    case kEdgeTop: return cellAt(row - 1, column);
    case kEdgeRight: return cellAt(row, column + 1);
    case kEdgeBottom: return cellAt(row + 1, column);
    case kEdgeLeft: return cellAt(row, column - 1);
    default: return nullptr;
  }
}

const OdTableCellRecord* OdDbTableImpl::adjacentCell(OdInt64 row, OdInt64 column, OdInt32 edge) const {
  return const_cast<OdDbTableImpl*>(this)->adjacentCell(row, column, edge);
}

void OdDbTableImpl::resetCellGrid() {
  // The dimensions are checked before anything is allocated or replaced.
  odtable::requireGrid(m_numRows, m_numColumns);
  // Every cell record is replaced by a default one, so contents, overrides and merges are lost,
  // while the resizes below keep the existing heights and widths and give 0.0 to added rows and
  // columns.
  m_cells.assign(m_numRows, OdTableCellRow(m_numColumns));
  m_rowHeights.resize(m_numRows, 0.0);
  m_columnWidths.resize(m_numColumns, 0.0);
}

// ---------------------------------------------------------------------------------------------------
// Table style

OdDbTableStylePtr OdDbTableImpl::openTableStyle() {
  // A null id and an id that doesn't open are handled alike: with a database the table is moved to
  // a default style and the fetch is repeated, without one the throwing fetch reports the failure.
  // Opening the style can therefore change m_tableStyleId.
  OdDbObjectPtr object = m_tableStyleId.isNull() ? OdDbObjectPtr() : m_tableStyleId.fetchObject(OdDb::kForRead);
  if (object.isNull() && m_pDatabase) {
    applyDefaultTableStyle(m_pDatabase);
    object = m_tableStyleId.fetchObjectOrThrow(OdDb::kForRead);
  } else if (object.isNull()) {
    object = m_tableStyleId.fetchObjectOrThrow(OdDb::kForRead);
  }
  OdDbTableStylePtr style = OdDbTableStyle::tryCast(object.get());
  if (style.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbTableStyle::desc());
  return style;
}

// Looks for a style in three steps: the database's current one, the first entry of the style
// dictionary, then a new style added as "Standard". A style found by the last two steps also
// becomes the current one, so the next table finds it at once. Without a database nothing changes.
void OdDbTableImpl::applyDefaultTableStyle(OdDbDatabase* database) {
  if (!database) return;
  OdDbObjectId id = database->getCTABLESTYLE();
  if (id.isNull()) {
    OdDbDictionaryPtr dictionary =
        OdDbDictionaryPtr::cast(database->idOfTableStyleDictionary(true).fetchObject(OdDb::kForRead));
    if (!dictionary.isNull() && dictionary->entryCount() > 0) {
      OdDbDictionaryIteratorPtr entries = dictionary->makeIterator();
      if (!entries->isDone()) id = entries->entryObjectId();
    }
    if (id.isNull()) {
      OdDbTableStylePtr style = OdDbTableStyle::createObject();
      style->applyDatabaseDefaults(database);
      id = style->addToDatabase(database, OdString(OD_T("Standard")));
    }
    database->setCTABLESTYLE(id);
  }
  // The content object holds its own style id, so both must be set together or the two would name
  // different styles.
  m_tableStyleId = id;
  if (!m_content.isNull()) m_content->setTableStyleId(id);
}

// ---------------------------------------------------------------------------------------------------
// Table-wide overrides

bool OdDbTableImpl::listLegacyOverrideKeys(OdArray<OdInt32>& codes) const {
  codes.clear();
  for (const OdTableOverrideItem& item : m_tableOverrides) codes.append(item.propertyCode);
  return true;
}

namespace {

// The override of a row kind's code when the kind is one of the three and the item is there.
bool findRowOverride(const OdDbTableImpl* impl, OdInt32 base, OdInt32 rowKind, OdTableVariant& value) {
  // The row kind is tested first, so the offset is computed for 2, 4 or 1 alone. With any other
  // kind the lookup reports no override and the caller goes on to the style.
  return odtable::isRowKind(rowKind) && impl->findLegacyOverride(base + odtable::rowKindOffset(rowKind), &value);
}

bool findGridOverride(const OdDbTableImpl* impl, OdInt32 base, OdInt32 gridType, OdInt32 rowKind,
                      OdTableVariant& value) {
  return odtable::isRowKind(rowKind) && impl->findLegacyOverride(odtable::gridCode(base, gridType, rowKind), &value);
}

}  // namespace

// The getters are const, but opening the style may assign a default one, hence the cast. A plain
// read can thus change the table's style id and even add a style to the database.
#define TABLE_STYLE const_cast<OdDbTableImpl*>(this)->openTableStyle()

// The title override stores the effective flag itself, unlike the header override, whose mere
// presence carries the meaning.
bool OdDbTableImpl::legacyTitleSuppressed() const {
  OdTableVariant value;
  if (findLegacyOverride(odtable::kTitleSuppressed, &value)) return value.asBool();
  return TABLE_STYLE->titleRowSuppressed();
}

bool OdDbTableImpl::legacyHeaderSuppressed() const {
  const bool style = TABLE_STYLE->headerRowSuppressed();
  // The presence of the override inverts the style's flag and its stored value is not read. With a
  // style flag of true and an override present, the header counts as shown.
  // setLegacyHeaderSuppressed relies on the same convention.
  return findLegacyOverride(odtable::kHeaderSuppressed, nullptr) ? !style : style;
}

OdInt32 OdDbTableImpl::legacyFlowDirection() const {
  OdTableVariant value;
  if (findLegacyOverride(odtable::kFlowDirection, &value)) return value.asInt16();
  return TABLE_STYLE->flowUpward();
}

double OdDbTableImpl::legacyHorizontalMargin() const {
  OdTableVariant value;
  if (findLegacyOverride(odtable::kHorizontalMargin, &value)) return value.asDouble();
  return TABLE_STYLE->horizontalMargin();
}

double OdDbTableImpl::legacyVerticalMargin() const {
  OdTableVariant value;
  if (findLegacyOverride(odtable::kVerticalMargin, &value)) return value.asDouble();
  return TABLE_STYLE->verticalMargin();
}

OdCmColor OdDbTableImpl::legacyContentColor(OdInt32 rowKind) const {
  OdTableVariant value;
  if (findRowOverride(this, odtable::kContentColor, rowKind, value)) return value.asColor();
  return TABLE_STYLE->contentColorForRow(rowKind);
}

bool OdDbTableImpl::legacyNoBackgroundFill(OdInt32 rowKind) const {
  OdTableVariant value;
  if (findRowOverride(this, odtable::kNoBackgroundFill, rowKind, value)) return value.asBool();
  return TABLE_STYLE->backgroundNoneForRow(rowKind);
}

OdCmColor OdDbTableImpl::legacyBackgroundColor(OdInt32 rowKind) const {
  OdTableVariant value;
  if (findRowOverride(this, odtable::kBackgroundColor, rowKind, value)) return value.asColor();
  return TABLE_STYLE->backgroundColorForRow(rowKind);
}

OdInt16 OdDbTableImpl::legacyAlignment(OdInt32 rowKind) const {
  OdTableVariant value;
  if (findRowOverride(this, odtable::kAlignment, rowKind, value)) return value.asInt16();
  return OdInt16(TABLE_STYLE->alignmentForRow(rowKind));
}

OdDbObjectId OdDbTableImpl::legacyTextStyle(OdInt32 rowKind) const {
  OdTableVariant value;
  if (findRowOverride(this, odtable::kTextStyle, rowKind, value)) return value.asId();
  return TABLE_STYLE->textStyleForRow(rowKind);
}

double OdDbTableImpl::legacyTextHeight(OdInt32 rowKind) const {
  OdTableVariant value;
  if (findRowOverride(this, odtable::kTextHeight, rowKind, value)) return value.asDouble();
  return TABLE_STYLE->textHeightForRow(rowKind);
}

OdInt16 OdDbTableImpl::legacyGridLineweight(OdInt32 gridType, OdInt32 rowKind) const {
  OdTableVariant value;
  if (findGridOverride(this, odtable::kGridLineweight, gridType, rowKind, value)) return value.asInt16();
  return OdInt16(TABLE_STYLE->gridLineweightForRow(gridType, rowKind));
}

OdCmColor OdDbTableImpl::legacyGridColor(OdInt32 gridType, OdInt32 rowKind) const {
  OdTableVariant value;
  if (findGridOverride(this, odtable::kGridColor, gridType, rowKind, value)) return value.asColor();
  return TABLE_STYLE->gridColorForRow(gridType, rowKind);
}

OdInt32 OdDbTableImpl::legacyGridVisibility(OdInt32 gridType, OdInt32 rowKind) const {
  OdTableVariant value;
  // The override stores "visible" while this method answers "hidden", so the sense is reversed
  // here: a stored true gives 0, a stored false gives 1. setLegacyCellEdgeVisibility writes its
  // cell items in the same sense.
  if (findGridOverride(this, odtable::kGridVisibility, gridType, rowKind, value)) return value.asBool() ? 0 : 1;
  return TABLE_STYLE->gridVisibilityForRow(gridType, rowKind);
}

OdInt32 OdDbTableImpl::legacyRowKind(OdInt64 row) const {
  // From the third row on, each row is a data row whatever is suppressed, so the style needn't be
  // opened.
  if (row > 1) return 1;
  const bool title = legacyTitleSuppressed();
  const bool header = legacyHeaderSuppressed();
  // The first row takes the first kind that is not suppressed, and the second row is a header only
  // when a title stands above it. With the title suppressed and the header shown, row 0 gives 4
  // and row 1 gives 1.
  if (row == 0) return !title ? 2 : !header ? 4 : 1;
  return !title && !header ? 4 : 1;
}

void OdDbTableImpl::setLegacyHorizontalMargin(double value) {
  if (value < 0.0) throw OdError(eInvalidInput);
  // The comparison is with the style and not with the current effective value. Setting the style's
  // own margin removes the override, after which the table follows the style again when that
  // margin changes.
  if (std::fabs(value - TABLE_STYLE->horizontalMargin()) <= kLegacyTolerance)
    removeLegacyOverride(odtable::kHorizontalMargin);
  else
    setLegacyOverride(odtable::kHorizontalMargin, OdTableVariant::ofDouble(value));
}

void OdDbTableImpl::setLegacyVerticalMargin(double value) {
  if (value < 0.0) throw OdError(eInvalidInput);
  if (std::fabs(value - TABLE_STYLE->verticalMargin()) <= kLegacyTolerance)
    removeLegacyOverride(odtable::kVerticalMargin);
  else
    setLegacyOverride(odtable::kVerticalMargin, OdTableVariant::ofDouble(value));
}

void OdDbTableImpl::setLegacyFlowDirection(OdInt32 value) {
  if (value != 0 && value != 1) throw OdError(eInvalidInput);
  if (value == TABLE_STYLE->flowUpward())
    removeLegacyOverride(odtable::kFlowDirection);
  else
    setLegacyOverride(odtable::kFlowDirection, OdTableVariant::ofInt16(OdInt16(value)));
}

void OdDbTableImpl::setLegacyTitleSuppressed(bool flag) {
  if (flag == TABLE_STYLE->titleRowSuppressed())
    removeLegacyOverride(odtable::kTitleSuppressed);
  else
    setLegacyOverride(odtable::kTitleSuppressed, OdTableVariant::ofBool(flag));
}

// The stored true is a marker meaning "differs from the style", not the flag asked for. Asking for
// false over a style that suppresses the header also stores true, and legacyHeaderSuppressed
// inverts the style's true to give false.
void OdDbTableImpl::setLegacyHeaderSuppressed(bool flag) {
  if (flag == TABLE_STYLE->headerRowSuppressed())
    removeLegacyOverride(odtable::kHeaderSuppressed);
  else
    setLegacyOverride(odtable::kHeaderSuppressed, OdTableVariant::ofBool(true));
}

#undef TABLE_STYLE

// Erases the table-wide overrides of row kinds the table does not show. General codes have kind 0
// and stay, so the suppression flags read at the start hold for the whole loop. Erased items are
// gone: showing the title again later does not bring its overrides back.
void OdDbTableImpl::pruneLegacyOverrides() {
  const bool title = legacyTitleSuppressed();
  const bool header = legacyHeaderSuppressed();
  // Two rows with both title and header shown leave no data row: row 0 is the title and row 1 the
  // header.
  const bool dropData = m_numRows == 2 && !title && !header;
  // Walking backwards keeps the positions still to be visited valid when an item is erased.
  for (std::size_t n = m_tableOverrides.size(); n-- > 0;) {
    const OdInt32 kind = rowKindOfCode(m_tableOverrides[n].propertyCode);
    if ((kind == 2 && title) || (kind == 4 && header) || (kind == 1 && dropData))
      m_tableOverrides.erase(m_tableOverrides.begin() + std::ptrdiff_t(n));
  }
}

// Rebuilds all the flag words from the stored items. Pruning comes before the bits are collected,
// so that erased overrides leave none behind. Each code selects one of the four words and one bit
// in it.
void OdDbTableImpl::recomputeOverrideFlags() {
  m_overrideFlags = m_borderColorOverrideFlags = m_borderLineweightOverrideFlags = m_borderVisibilityOverrideFlags = 0;
  pruneLegacyOverrides();
  OdUInt32* words[] = {&m_overrideFlags, &m_borderColorOverrideFlags, &m_borderLineweightOverrideFlags,
                       &m_borderVisibilityOverrideFlags};
  for (const OdTableOverrideItem& item : m_tableOverrides)
    *words[odtable::overrideWord(item.propertyCode)] |= odtable::overrideBit(item.propertyCode);
  // This call sets each cell's flags to zero before it adds the bits for shared edges, so the
  // cells' own bits have to be added after it, or they would be wiped.
  refreshSharedEdgeFlags();
  for (OdTableCellRow& row : m_cells)
    for (OdTableCellRecord& cell : row) cell.addLegacyCellOverrideFlags();
}

// ---------------------------------------------------------------------------------------------------
// Per-cell effective values

OdInt16 OdDbTableImpl::legacyCellAlignment(OdInt64 row, OdInt64 column) const {
  OdTableVariant value;
  const OdTableCellRecord* cell = cellAt(row, column);
  // Values are resolved in three layers: the cell's own item, the table-wide override of the row's
  // kind, then the table style. The other per-cell getters follow the same path. A position
  // outside the grid has no item, so it gets the value of its row kind.
  if (cell && cell->findLegacyCellOverride(odtable::kCellAlignment, &value)) return value.asInt16();
  return legacyAlignment(legacyRowKind(row));
}

bool OdDbTableImpl::legacyCellNoBackgroundFill(OdInt64 row, OdInt64 column) const {
  OdTableVariant value;
  const OdTableCellRecord* cell = cellAt(row, column);
  if (cell && cell->findLegacyCellOverride(odtable::kCellNoFill, &value)) return value.asBool();
  return legacyNoBackgroundFill(legacyRowKind(row));
}

OdCmColor OdDbTableImpl::legacyCellBackgroundColor(OdInt64 row, OdInt64 column) const {
  OdTableVariant value;
  const OdTableCellRecord* cell = cellAt(row, column);
  if (cell && cell->findLegacyCellOverride(odtable::kCellBackgroundColor, &value)) return value.asColor();
  return legacyBackgroundColor(legacyRowKind(row));
}

OdCmColor OdDbTableImpl::legacyCellContentColor(OdInt64 row, OdInt64 column) const {
  OdTableVariant value;
  const OdTableCellRecord* cell = cellAt(row, column);
  if (cell && cell->findLegacyCellOverride(odtable::kCellContentColor, &value)) return value.asColor();
  return legacyContentColor(legacyRowKind(row));
}

OdDbObjectId OdDbTableImpl::legacyCellTextStyle(OdInt64 row, OdInt64 column) const {
  OdTableVariant value;
  const OdTableCellRecord* cell = cellAt(row, column);
  // A text style item counts for cells of type 1 alone. On a cell of another type it is passed
  // over and the row kind's style is returned; text height follows the same rule.
  if (cell && cell->cellType == 1 && cell->findLegacyCellOverride(odtable::kCellTextStyle, &value)) return value.asId();
  return legacyTextStyle(legacyRowKind(row));
}

double OdDbTableImpl::legacyCellTextHeight(OdInt64 row, OdInt64 column) const {
  OdTableVariant value;
  const OdTableCellRecord* cell = cellAt(row, column);
  if (cell && cell->cellType == 1 && cell->findLegacyCellOverride(odtable::kCellTextHeight, &value))
    return value.asDouble();
  return legacyTextHeight(legacyRowKind(row));
}

// Finds the merged block a cell belongs to and reports its inclusive bounds; each output pointer
// may be null. The block's size is kept in its top left cell, the anchor, whose isMerged is false,
// while the cells it covers have isMerged set and carry no position of the anchor. The outputs
// stay untouched when the result is false.
bool OdDbTableImpl::legacyMergedRange(OdInt64 row, OdInt64 column, OdInt32* firstRow, OdInt32* lastRow,
                                      OdInt32* firstColumn, OdInt32* lastColumn) const {
  const OdTableCellRecord* cell = cellAt(row, column);
  if (!cell) throw OdError(eInvalidInput);
  auto answer = [&](OdInt64 r, OdInt64 c, const OdTableCellRecord& anchor) {
    if (firstRow) *firstRow = OdInt32(r);
    if (lastRow) *lastRow = OdInt32(r + anchor.mergedHeight - 1);
    if (firstColumn) *firstColumn = OdInt32(c);
    if (lastColumn) *lastColumn = OdInt32(c + anchor.mergedWidth - 1);
    return true;
  };
  if (!cell->isMerged) {
    // A cell that is not covered is either a single cell, which has no range, or the anchor
    // itself.
    if (cell->mergedWidth == 1 && cell->mergedHeight == 1) return false;
    return answer(row, column, *cell);
  }
  const OdTableCellRecord defaults;
  // The anchor can lie only above or to the left, so the search goes up and left from the cell and
  // takes the first anchor whose block reaches it. For cell (2, 3) and an anchor at (1, 1) that is
  // 2 high and 3 wide, 1 + 2 > 2 and 1 + 3 > 3 hold, giving rows 1 to 2 and columns 1 to 3.
  for (OdInt64 r = row; r >= 0; --r) {
    for (OdInt64 c = column; c >= 0; --c) {
      const OdTableCellRecord* candidate = cellAt(r, c);
      // Rows may differ in length, so a missing candidate is replaced by a default record instead
      // of being dereferenced.
      const OdTableCellRecord& anchor = candidate ? *candidate : defaults;
      if (anchor.isMerged || (anchor.mergedWidth <= 1 && anchor.mergedHeight <= 1)) continue;
      if (r + anchor.mergedHeight > row && c + anchor.mergedWidth > column) return answer(r, c, anchor);
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------
// Edges

void OdDbTableImpl::setLegacyEdgeOverride(OdInt64 row, OdInt64 column, OdInt32 edge, int kind,
                                          const OdTableVariant& value) {
  OdTableCellRecord& cell = requireCellRecord(cellAt(row, column));
  OdTableCellRecord* neighbour = adjacentCell(row, column, edge);
  const OdInt32 facing = oppositeCellEdge(edge);
  // An edge between two cells has one item, kept by the cell that set it first. If that is the
  // neighbour, the value goes into the neighbour's item under the facing edge, so the two sides
  // can't hold different values. Kind is 0 for color, 1 for lineweight and 2 for visibility.
  if (cell.sharesEdge(edge)) {
    if (neighbour) neighbour->setLegacyCellOverride(odtable::edgeCode(kind, facing), value);
    return;
  }
  cell.setLegacyCellOverride(odtable::edgeCode(kind, edge), value);
  cell.edgeFlags |= edge;
  if (neighbour) {
    // The neighbour gets no item of its own. Its virtual edge bit tells later reads and writes
    // that the value lies on this side, and its override flag shows the edge as overridden.
    neighbour->edgeFlags |= facing;
    neighbour->virtualEdgeFlags = OdUInt8(neighbour->virtualEdgeFlags | facing);
    // The bit number is the distance of the code from kCellAlignment. The removal and
    // refreshSharedEdgeFlags use the same mapping and must change with it.
    neighbour->cellOverrideFlags |= OdUInt32(1) << (odtable::edgeCode(kind, facing) - odtable::kCellAlignment);
  }
}

void OdDbTableImpl::removeLegacyEdgeOverride(OdInt64 row, OdInt64 column, OdInt32 edge, int kind) {
  OdTableCellRecord& cell = requireCellRecord(cellAt(row, column));
  OdTableCellRecord* neighbour = adjacentCell(row, column, edge);
  const OdInt32 facing = oppositeCellEdge(edge);
  // Removal follows the same ownership as setting: for a shared edge the item to drop is the
  // neighbour's, under the facing code.
  if (cell.sharesEdge(edge)) {
    if (neighbour) neighbour->removeLegacyCellOverride(odtable::edgeCode(kind, facing));
    return;
  }
  // The edge flags of both cells are left as they are, so the neighbour still looks to this cell
  // for the edge; what goes is the item and the neighbour's override bit.
  cell.removeLegacyCellOverride(odtable::edgeCode(kind, edge));
  if (neighbour)
    neighbour->cellOverrideFlags &= ~(OdUInt32(1) << (odtable::edgeCode(kind, facing) - odtable::kCellAlignment));
}

// Rebuilds the override bits that cells owe to items held by their neighbours. The cells' own
// items are not counted here: recomputeOverrideFlags adds them afterwards.
void OdDbTableImpl::refreshSharedEdgeFlags() {
  for (std::size_t r = 0; r < m_cells.size(); ++r) {
    for (std::size_t c = 0; c < m_cells[r].size(); ++c) {
      OdTableCellRecord& cell = m_cells[r][c];
      cell.cellOverrideFlags = 0;
      for (OdInt32 edge : {kEdgeTop, kEdgeRight, kEdgeBottom, kEdgeLeft}) {
        const OdTableCellRecord* neighbour = adjacentCell(OdInt64(r), OdInt64(c), edge);
        if (!cell.sharesEdge(edge) || !neighbour) continue;
        for (int kind = 0; kind < 3; ++kind) {
          if (neighbour->hasLegacyCellOverride(odtable::edgeCode(kind, oppositeCellEdge(edge))))
            cell.cellOverrideFlags |= OdUInt32(1) << (odtable::edgeCode(kind, edge) - odtable::kCellAlignment);
        }
      }
    }
  }
}

// Maps a cell edge to the grid line type and row kind under which the table-wide values are looked
// up. As the code uses them, 1 and 4 are the top and bottom lines, 2 the horizontal line between
// data rows, 8 and 32 the outer left and right lines, and 16 the vertical line between columns.
OdInt32 OdDbTableImpl::legacyEdgeGridType(OdInt64 row, OdInt64 column, OdInt32 edge, OdInt32& rowKind) const {
  const OdTableCellRecord* cell = cellAt(row, column);
  // Zero stands for "not merged". It can equal the last index only in a grid of one row or one
  // column, where the cell's own position gives the same answer.
  OdInt64 lastRow = 0;
  OdInt64 lastColumn = 0;
  if (cell && (cell->mergedHeight > 1 || cell->mergedWidth > 1)) {
    lastRow = row + cell->mergedHeight - 1;
    lastColumn = column + cell->mergedWidth - 1;
  }
  rowKind = legacyRowKind(row);
  switch (edge) {
    case kEdgeTop: {
      // The first data row comes after the rows shown above it. With title and header shown it is
      // row 2, so the top of row 2 is type 1 and the top of row 3 is type 2.
      const OdInt64 firstData = (legacyTitleSuppressed() ? 0 : 1) + (legacyHeaderSuppressed() ? 0 : 1);
      return rowKind != 2 && rowKind != 4 && row != firstData ? 2 : 1;
    }
    case kEdgeRight: return column == OdInt64(m_numColumns) - 1 || lastColumn == OdInt64(m_numColumns) - 1 ? 32 : 16;
    case kEdgeBottom: {
      // The bottom edge of a merged block lies on its last row, so that row decides the kind: a
      // block over rows 0 to 2 that starts in the title row takes its bottom line from the data
      // settings.
      if (cell && (cell->mergedHeight > 1 || cell->mergedWidth > 1)) rowKind = legacyRowKind(lastRow);
      const OdInt64 last = OdInt64(m_numRows) - 1;
      return rowKind != 2 && rowKind != 4 && row != last && lastRow != last ? 2 : 4;
    }
    case kEdgeLeft: return column == 0 ? 8 : 16;
    default: return 1;
  }
}

namespace {

// The cell's own edge item, else the neighbour's facing item when the edge is shared.
bool findEdgeValue(const OdDbTableImpl* impl, OdInt64 row, OdInt64 column, OdInt32 edge, int kind,
                   OdTableVariant& value) {
  // The record is used unchecked, so callers must first make sure that the cell exists, as the
  // three edge getters do.
  const OdTableCellRecord* cell = impl->cellAt(row, column);
  if (cell->findLegacyCellOverride(odtable::edgeCode(kind, edge), &value)) return true;
  const bool shared = kind == 0 ? cell->sharesEdge(edge) : (cell->virtualEdgeFlags & edge) != 0;
  if (!shared) return false;
  const OdTableCellRecord* neighbour = impl->adjacentCell(row, column, edge);
  return neighbour && neighbour->findLegacyCellOverride(odtable::edgeCode(kind, oppositeCellEdge(edge)), &value);
}

}  // namespace

OdCmColor OdDbTableImpl::legacyCellEdgeColor(OdInt64 row, OdInt64 column, OdInt32 edge) const {
  // Reading an edge outside the grid gives a fixed fallback value, whereas the matching setter
  // throws.
  if (!cellAt(row, column)) return OdCmColor();
  OdTableVariant value;
  if (findEdgeValue(this, row, column, edge, 0, value)) return value.asColor();
  OdInt32 rowKind = 0;
  const OdInt32 type = legacyEdgeGridType(row, column, edge, rowKind);
  return legacyGridColor(type, rowKind);
}

OdInt16 OdDbTableImpl::legacyCellEdgeLineweight(OdInt64 row, OdInt64 column, OdInt32 edge) const {
  if (!cellAt(row, column)) return -2;
  OdTableVariant value;
  if (findEdgeValue(this, row, column, edge, 1, value)) return value.asInt16();
  OdInt32 rowKind = 0;
  const OdInt32 type = legacyEdgeGridType(row, column, edge, rowKind);
  return legacyGridLineweight(type, rowKind);
}

OdInt32 OdDbTableImpl::legacyCellEdgeVisibility(OdInt64 row, OdInt64 column, OdInt32 edge) const {
  if (!cellAt(row, column)) return 0;
  OdTableVariant value;
  if (findEdgeValue(this, row, column, edge, 2, value)) return value.asBool() ? 0 : 1;
  OdInt32 rowKind = 0;
  const OdInt32 type = legacyEdgeGridType(row, column, edge, rowKind);
  return legacyGridVisibility(type, rowKind);
}

// Takes a mask of edges and treats each bit on its own, because every edge may have a different
// grid type and row kind. The color is compared with the table-wide value under the cell items; if
// they match, the item is removed, from the neighbour too when the edge is shared. Lineweight and
// visibility work the same way.
void OdDbTableImpl::setLegacyCellEdgeColor(OdInt64 row, OdInt64 column, OdInt32 edges, const OdCmColor& color) {
  requireCellRecord(cellAt(row, column));
  for (OdInt32 edge : {kEdgeTop, kEdgeRight, kEdgeBottom, kEdgeLeft}) {
    if (!(edges & edge)) continue;
    OdInt32 rowKind = 0;
    const OdInt32 type = legacyEdgeGridType(row, column, edge, rowKind);
    if (legacyGridColor(type, rowKind) == color)
      removeLegacyEdgeOverride(row, column, edge, 0);
    else
      setLegacyEdgeOverride(row, column, edge, 0, OdTableVariant::ofColor(color));
  }
}

void OdDbTableImpl::setLegacyCellEdgeLineweight(OdInt64 row, OdInt64 column, OdInt32 edges, OdInt16 lineweight) {
  requireCellRecord(cellAt(row, column));
  for (OdInt32 edge : {kEdgeTop, kEdgeRight, kEdgeBottom, kEdgeLeft}) {
    if (!(edges & edge)) continue;
    OdInt32 rowKind = 0;
    const OdInt32 type = legacyEdgeGridType(row, column, edge, rowKind);
    if (legacyGridLineweight(type, rowKind) == lineweight)
      removeLegacyEdgeOverride(row, column, edge, 1);
    else
      setLegacyEdgeOverride(row, column, edge, 1, OdTableVariant::ofInt16(lineweight));
  }
}

void OdDbTableImpl::setLegacyCellEdgeVisibility(OdInt64 row, OdInt64 column, OdInt32 edges, OdInt32 hidden) {
  requireCellRecord(cellAt(row, column));
  for (OdInt32 edge : {kEdgeTop, kEdgeRight, kEdgeBottom, kEdgeLeft}) {
    if (!(edges & edge)) continue;
    OdInt32 rowKind = 0;
    const OdInt32 type = legacyEdgeGridType(row, column, edge, rowKind);
    // Any value other than 1 counts as visible on both sides of the comparison. Hiding a line that
    // is visible by default stores false, since the item holds "visible".
    if ((legacyGridVisibility(type, rowKind) == 1) == (hidden == 1))
      removeLegacyEdgeOverride(row, column, edge, 2);
    else
      setLegacyEdgeOverride(row, column, edge, 2, OdTableVariant::ofBool(hidden != 1));
  }
}

// ---------------------------------------------------------------------------------------------------
// Cell setters

namespace {

// Keeps the rule that a cell item exists only where it differs from the row kind's value. The
// setters below compute that value without the cell's own item, so setting the inherited value
// clears the override and the cell follows later changes to the table or style.
void keepIfDifferent(OdTableCellRecord& cell, OdInt32 code, bool equal, const OdTableVariant& value) {
  if (equal)
    cell.removeLegacyCellOverride(code);
  else
    cell.setLegacyCellOverride(code, value);
}

// Text style and height can be set on cells of type 1 alone, matching the getters, which ignore
// such items on other types.
OdTableCellRecord& requireTextCell(OdTableCellRecord* cell) {
  OdTableCellRecord& record = requireCellRecord(cell);
  if (record.cellType != 1) throw OdError(eInvalidInput);
  return record;
}

}  // namespace

void OdDbTableImpl::setLegacyCellAlignment(OdInt64 row, OdInt64 column, OdInt16 alignment) {
  OdTableCellRecord& cell = requireCellRecord(cellAt(row, column));
  keepIfDifferent(cell, odtable::kCellAlignment, alignment == legacyAlignment(legacyRowKind(row)),
                  OdTableVariant::ofInt16(alignment));
}

void OdDbTableImpl::setLegacyCellNoBackgroundFill(OdInt64 row, OdInt64 column, bool noFill) {
  OdTableCellRecord& cell = requireCellRecord(cellAt(row, column));
  keepIfDifferent(cell, odtable::kCellNoFill, noFill == legacyNoBackgroundFill(legacyRowKind(row)),
                  OdTableVariant::ofBool(noFill));
}

void OdDbTableImpl::setLegacyCellBackgroundColor(OdInt64 row, OdInt64 column, const OdCmColor& color) {
  OdTableCellRecord& cell = requireCellRecord(cellAt(row, column));
  keepIfDifferent(cell, odtable::kCellBackgroundColor, color == legacyBackgroundColor(legacyRowKind(row)),
                  OdTableVariant::ofColor(color));
}

void OdDbTableImpl::setLegacyCellContentColor(OdInt64 row, OdInt64 column, const OdCmColor& color) {
  OdTableCellRecord& cell = requireCellRecord(cellAt(row, column));
  keepIfDifferent(cell, odtable::kCellContentColor, color == legacyContentColor(legacyRowKind(row)),
                  OdTableVariant::ofColor(color));
}

void OdDbTableImpl::setLegacyCellTextStyle(OdInt64 row, OdInt64 column, const OdDbObjectId& styleId) {
  OdTableCellRecord& cell = requireTextCell(cellAt(row, column));
  keepIfDifferent(cell, odtable::kCellTextStyle, styleId == legacyTextStyle(legacyRowKind(row)),
                  OdTableVariant::ofId(styleId));
}

void OdDbTableImpl::setLegacyCellTextHeight(OdInt64 row, OdInt64 column, double height) {
  OdTableCellRecord& cell = requireTextCell(cellAt(row, column));
  keepIfDifferent(cell, odtable::kCellTextHeight,
                  std::fabs(height - legacyTextHeight(legacyRowKind(row))) <= kLegacyTolerance,
                  OdTableVariant::ofDouble(height));
}

void OdDbTableImpl::setLegacyBlockCell(OdInt64 row, OdInt64 column, const OdDbObjectId& blockId, bool autoFit) {
  OdTableCellRecord* cell = cellAt(row, column);
  if (blockId.isNull() || !blockId.objectAvailable() || !cell || cell->cellType != 2) throw OdError(eInvalidInput);
  // A covered cell passes the checks but is left unchanged, without an error.
  if (cell->isMerged) return;
  cell->contentId = blockId;
  cell->isAutoFit = autoFit;
  OdDbBlockTableRecordPtr record = OdDbBlockTableRecordPtr::cast(blockId.fetchObjectOrThrow(OdDb::kForRead));
  // A block without attribute definitions needs nothing more: the block id and fit flag are
  // already stored.
  if (record.isNull() || !record->hasAttributeDefinitions()) return;
  OdInt16 index = 0;
  for (OdDbObjectIteratorPtr it = record->makeEntityIterator(true, true); !it->isAtEnd(); it->stepOnce()) {
    OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinitionPtr::cast(it->openCurrent(OdDb::kForRead));
    // Constant definitions take no value and use up no index. For a variable, a constant and
    // another variable definition, the entries get indexes 1 and 2, each with an empty text.
    if (definition.isNull() || definition->isConstant()) continue;
    if (OdInt64(cell->attributeValues.size()) >= odtable::kMaxListItems) throw OdError(eInvalidInput);
    cell->attributeValues.push_back(OdTableAttributeValue{definition->ownId(), ++index, OdString()});
  }
}

// Merges an inclusive range, so rows 1 to 2 and columns 0 to 2 make an anchor 2 high and 3 wide.
// The top left cell must not itself be covered by another merge. The block's outer border then
// gets uniform values, taken from one source cell on each side.
void OdDbTableImpl::mergeLegacyCells(OdInt64 top, OdInt64 bottom, OdInt64 left, OdInt64 right) {
  if (bottom < top || right < left || top < 0 || left < 0 || bottom >= OdInt64(m_numRows) ||
      right >= OdInt64(m_numColumns))
    throw OdError(eInvalidInput);
  OdTableCellRecord& anchor = requireCellRecord(cellAt(top, left));
  if (anchor.isMerged) throw OdError(eInvalidInput);
  // The size is set before the edges are read, because legacyEdgeGridType uses it to choose the
  // line type of the anchor's right and bottom edges.
  anchor.mergedHeight = OdInt32(bottom - top + 1);
  anchor.mergedWidth = OdInt32(right - left + 1);

  struct EdgeValues {
    OdCmColor color;
    OdInt16 lineweight;
    OdInt32 hidden;
  };
  auto take = [&](OdInt64 r, OdInt64 c, OdInt32 edge) {
    // These are effective values, wherever they come from. The setters used by give compare them
    // again for each target cell, so a value equal to the table-wide one leaves no item.
    return EdgeValues{legacyCellEdgeColor(r, c, edge), legacyCellEdgeLineweight(r, c, edge),
                      legacyCellEdgeVisibility(r, c, edge)};
  };
  auto give = [&](OdInt64 r, OdInt64 c, OdInt32 edge, const EdgeValues& values) {
    setLegacyCellEdgeColor(r, c, edge, values.color);
    setLegacyCellEdgeLineweight(r, c, edge, values.lineweight);
    setLegacyCellEdgeVisibility(r, c, edge, values.hidden);
  };
  auto cover = [&](OdInt64 r, OdInt64 c) {
    OdTableCellRecord& cell = requireCellRecord(cellAt(r, c));
    // A covered cell loses any block size of its own, so legacyMergedRange can't take it for an
    // anchor.
    cell.isMerged = true;
    cell.mergedWidth = cell.mergedHeight = 1;
  };
  // All four sides are read before any is written, since writing an edge changes items that a
  // later read could pick up.
  const EdgeValues topValues = take(top, left, kEdgeTop);
  const EdgeValues leftValues = take(top, left, kEdgeLeft);
  const EdgeValues rightValues = take(top, right, kEdgeRight);
  const EdgeValues bottomValues = take(bottom, left, kEdgeBottom);
  for (OdInt64 c = left + 1; c <= right; ++c) {
    cover(top, c);
    give(top, c, kEdgeTop, topValues);
  }
  // The anchor is never covered: the loop above starts one column to its right and this one a row
  // below it. The source cells of the four sides already have their values and are skipped.
  for (OdInt64 r = top + 1; r <= bottom; ++r) {
    give(r, left, kEdgeLeft, leftValues);
    for (OdInt64 c = left; c <= right; ++c) cover(r, c);
    give(r, right, kEdgeRight, rightValues);
  }
  for (OdInt64 c = left + 1; c <= right; ++c) give(bottom, c, kEdgeBottom, bottomValues);
}
