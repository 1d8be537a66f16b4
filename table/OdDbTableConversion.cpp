// Conversion between a table's legacy model (what older files carry) and its table content.

#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "table/OdDbCellStyleMap.h"
#include "table/OdDbTable.h"
#include "table/OdDbTableImpl.h"
#include "table/OdDbTableStyle.h"
#include "table/OdTableData.h"
#include "table/OdTableLimits.h"
#include "runtime/errors/OdError.h"
#include "text/mtext/MTextCodePages.h"

namespace {

// Carries a table's state between its two models: the row, column and cell records held by
// OdDbTableImpl, and an OdDbTableContent. syncTableModels picks the direction. One conversion
// pushes sizes, margins, row styles, cell contents, edges and merges into the content; the other
// resets the legacy grid and rebuilds it from the content. Both walk the grid row by row and
// translate edges through the same helper, so the two directions agree on which grid line an edge
// is. Decoding legacy texts from the code page of their text style is a separate step that
// rewrites the cell values in place.
const OdChar* const kChecksumKey = OD_T("ACAD_ROUNDTRIP_2008_CELL_CHECKSUM");

// The content's grid line type of a legacy edge.
OdInt32 gridLineOfEdge(OdInt32 edge) {
  switch (edge) {
    case kEdgeTop: return 1;
    case kEdgeRight: return 32;
    case kEdgeBottom: return 4;
    default: return 8;
  }
}

constexpr OdInt32 kConversionEdges[] = {kEdgeTop, kEdgeRight, kEdgeBottom, kEdgeLeft};

}  // namespace

// Versions below 28, and a non-zero format at any version, make the legacy records the source;
// otherwise the content is. Version 27 with format 0 fills the content, version 28 with format 0
// fills the legacy records. The target side is overwritten, so this choice decides which model's
// data survives.
void OdDbTableImpl::syncTableModels(OdDbTable* table, int version, int format, OdDbTableContent* content) {
  if (version < 28 || format != 0)
    convertLegacyToContent(table, content);
  else
    convertContentToLegacy(content, false);
}

void OdDbTableImpl::convertLegacyToContent(OdDbTable* table, OdDbTableContent* content) {
  if (!content) return;
  if (m_tableStyleId.isNull())
    applyDefaultTableStyle(m_pDatabase);
  else
    content->setTableStyleId(m_tableStyleId);
  content->setFlowUpward(legacyFlowDirection() == 1);
  // The grid check comes before the content is sized and before the cell loops, which rely on both
  // counts being acceptable.
  odtable::requireGrid(m_numRows, m_numColumns);
  if (content->rowCount() != OdInt32(m_numRows) || content->columnCount() != OdInt32(m_numColumns))
    content->setSize(OdInt32(m_numRows), OdInt32(m_numColumns));
  const double vertical = legacyVerticalMargin();
  const double horizontal = legacyHorizontalMargin();
  // The legacy model has one vertical and one horizontal margin, so each is given twice: vertical
  // to sides 1 and 4 (top and bottom), horizontal to sides 2 and 8. Row and column -1 address the
  // table as a whole.
  content->setMargins(-1, -1, 1, vertical);
  content->setMargins(-1, -1, 4, vertical);
  content->setMargins(-1, -1, 2, horizontal);
  content->setMargins(-1, -1, 8, horizontal);
  for (OdUInt32 i = 0; i < m_numRows && i < m_rowHeights.size(); ++i)
    content->setRowHeight(OdInt32(i), m_rowHeights[i]);
  for (OdUInt32 j = 0; j < m_numColumns && j < m_columnWidths.size(); ++j)
    content->setColumnWidth(OdInt32(j), m_columnWidths[j]);

  OdDbTableStylePtr style = openTableStyle();
  const bool title = legacyTitleSuppressed();
  const bool header = legacyHeaderSuppressed();
  for (OdInt32 i = 0; i < OdInt32(m_numRows); ++i) {
    // Both flags are true when the row is suppressed. With title and header shown, rows 0, 1 and 2
    // get kinds 2, 4 and 1; with only the title suppressed, row 0 becomes the header (4) and row 1
    // is already data (1).
    OdInt32 rowKind = 1;
    if (i == 0) rowKind = !title ? 2 : !header ? 4 : 1;
    if (i == 1) rowKind = !title && !header ? 4 : 1;
    content->setCellStyleName(i, -1,
                              OdString(rowKind == 2   ? odtable::kTitleStyle
                                       : rowKind == 4 ? odtable::kHeaderStyle
                                                      : odtable::kDataStyle));

    for (OdInt32 j = 0; j < OdInt32(m_numColumns); ++j) {
      const OdTableCellRecord* record = cellAt(i, j);
      if (!record) continue;
      auto giveEdge = [&](OdInt32 gridLine, OdInt64 r, OdInt64 c, OdInt32 edge) {
        content->setGridColor(i, j, gridLine, legacyCellEdgeColor(r, c, edge));
        content->setGridLineWeight(i, j, gridLine, legacyCellEdgeLineweight(r, c, edge));
        content->setGridVisibility(i, j, gridLine, legacyCellEdgeVisibility(r, c, edge));
      };
      // A covered cell has no content of its own. It only passes on the parts of the range's
      // outline that it touches: in a range of rows 2 to 3 and columns 1 to 2, cell (3, 2) gives
      // its bottom line from cell (2, 1) and its right line from cell (2, 2). Inner lines are left
      // alone.
      if (record->isMerged) {
        OdInt32 r0 = 0, r1 = 0, c0 = 0, c1 = 0;
        if (!legacyMergedRange(i, j, &r0, &r1, &c0, &c1)) continue;
        if (i == r0) giveEdge(1, r0, c0, kEdgeTop);
        if (i == r1) giveEdge(4, r0, c0, kEdgeBottom);
        if (j == c0) giveEdge(8, r0, j, kEdgeLeft);
        if (j == c1) giveEdge(32, r0, j, kEdgeRight);
        continue;
      }
      if (content->contentCount(i, j) == 0) content->createContent(i, j, -1);
      // Cells that hold no text keep a checksum of 0.0; it is stored for them as well, under the
      // same key.
      double checksum = 0.0;
      if (record->cellType == 1) {
        const OdString text = record->formattedValueText();
        checksum = cellTextChecksum(text);
        if (!record->contentId.isNull())
          content->setFieldContent(i, j, record->contentId, 0);
        else
          content->setText(i, j, text);
        content->setRotation(i, j, record->rotation);
        const OdDbObjectId textStyle = legacyCellTextStyle(i, j);
        // The style is passed on only when the cell overrides it (bit 0x10) and it resolves to a
        // real id; otherwise the content goes on using what its table style gives.
        if ((record->cellOverrideFlags & 0x10) && !textStyle.isNull()) content->setTextStyle(i, j, textStyle);
        content->setTextHeight(i, j, legacyCellTextHeight(i, j));
      } else if (record->cellType == 2) {
        content->setBlockId(i, j, record->contentId);
        content->setAutoScale(i, j, record->isAutoFit);
        // An auto-fitted block takes its scale from a layout made for the current cell size, not
        // from the stored blockScale. The layout also makes an entity, which has to be released
        // once the scale is taken. A size missing from the lists counts as 0.0.
        if (record->isAutoFit) {
          CellContentLayout layout;
          const double width = OdUInt32(j) < m_columnWidths.size() ? m_columnWidths[std::size_t(j)] : 0.0;
          const double height = OdUInt32(i) < m_rowHeights.size() ? m_rowHeights[std::size_t(i)] : 0.0;
          makeCellBlockItem(table, i, j, width, height, layout, -1);
          content->setScale(i, j, layout.blockScale);
          layout.releaseEntity();
        } else if (std::fabs(record->blockScale) > 1e-10) {
          content->setScale(i, j, record->blockScale);
        }
        content->setRotation(i, j, record->rotation);
        for (const OdTableAttributeValue& value : record->attributeValues)
          content->setBlockAttributeValue(i, j, value.attributeDefinitionId, value.text);
      }
      const OdInt16 alignment = legacyCellAlignment(i, j);
      // Only an alignment that differs from the style's for this kind of row is stored. Writing it
      // every time would turn an inherited value into an override.
      if (alignment != style->alignmentForRow(rowKind)) content->setAlignment(i, j, alignment);
      if (!legacyCellNoBackgroundFill(i, j) && (record->cellOverrideFlags & 0x04))
        content->setBackgroundColor(i, j, legacyCellBackgroundColor(i, j));
      if (record->cellOverrideFlags & 0x08) content->setContentColor(i, j, legacyCellContentColor(i, j));
      const OdValue checksumValue(checksum);
      content->setCustomDataValue(i, j, OdString(kChecksumKey), &checksumValue);
      for (OdInt32 edge : kConversionEdges) giveEdge(gridLineOfEdge(edge), i, j, edge);
      if ((record->mergedHeight > 1 || record->mergedWidth > 1) &&
          legacyMergedRange(i, j, nullptr, nullptr, nullptr, nullptr)) {
        // The stored spans are clipped to the grid: a mergedHeight of 3 at row 4 of a 5-row table
        // gives min(4 + 3 - 1, 4), so the range ends at row 4.
        OdCellRange wanted;
        wanted.topRow = i;
        wanted.leftColumn = j;
        wanted.bottomRow = std::min<OdInt32>(i + record->mergedHeight - 1, OdInt32(m_numRows) - 1);
        wanted.rightColumn = std::min<OdInt32>(j + record->mergedWidth - 1, OdInt32(m_numColumns) - 1);
        const OdCellRange present = content->mergeRangeOf(i, j);
        // An equal range is left untouched. A different one is removed first, so that the wanted
        // range does not meet the old merge.
        if (!(present == wanted)) {
          if (!present.isEmpty()) content->unmergeCells(present);
          content->mergeCells(wanted);
        }
      }
    }
  }
  makeGeometryCopy(table);
}

void OdDbTableImpl::convertContentToLegacy(const OdDbTableContent* content, bool forSave) {
  // A null or empty content leaves the legacy records exactly as they were.
  if (!content || content->rowCount() <= 0 || content->columnCount() <= 0) return;
  m_numRows = OdUInt32(content->rowCount());
  m_numColumns = OdUInt32(content->columnCount());
  // When saving a broken table, the legacy form gets only the rows of the first fragment: with 10
  // rows and a first range ending at row 3, m_numRows becomes 4. A last row outside the table
  // changes nothing. The cut must come before resetCellGrid, which prepares the grid for the loops
  // below.
  if (forSave && m_breakSettings.breakOptions != 0 && !m_breakSettings.breakRowRanges.empty()) {
    const OdInt32 last = m_breakSettings.breakRowRanges.front().lastRow;
    if (last >= 0 && OdUInt32(last) < m_numRows) m_numRows = OdUInt32(last) + 1;
  }
  resetCellGrid();
  const OdDbObjectId styleId = content->tableStyleId();
  // The content's style wins; without one the table keeps its own, and the default is applied only
  // when neither has any.
  if (!styleId.isNull())
    m_tableStyleId = styleId;
  else if (m_tableStyleId.isNull())
    applyDefaultTableStyle(m_pDatabase);
  setLegacyFlowDirection(content->flowUpward() ? 1 : 0);
  const OdString first = content->cellStyleName(0, -1);
  // The suppression flags are derived from the style names of the first two rows. A first row of
  // header style suppresses the title only, one that is neither title nor header suppresses both,
  // and a title row followed by a row that is not a header suppresses the header.
  if (first != OdString(odtable::kTitleStyle)) {
    setLegacyTitleSuppressed(true);
    if (first != OdString(odtable::kHeaderStyle)) setLegacyHeaderSuppressed(true);
  } else if (m_numRows >= 2 && content->cellStyleName(1, -1) != OdString(odtable::kHeaderStyle)) {
    setLegacyHeaderSuppressed(true);
  }
  setLegacyVerticalMargin(std::max(0.0, content->margin(-1, -1, 1)));
  setLegacyHorizontalMargin(std::max(0.0, content->margin(-1, -1, 2)));
  // Rebuilt from scratch, so the suppression and flow direction must already be set. A suppressed
  // title with flow direction 0 gives 0x06 | 0x20 | 0x10 = 0x36.
  m_tableValueFlags = 0x06;
  if (legacyTitleSuppressed()) m_tableValueFlags |= 0x20;
  if (legacyFlowDirection() == 0) m_tableValueFlags |= 0x10;
  for (OdUInt32 i = 0; i < m_numRows; ++i) m_rowHeights[i] = content->rowHeight(OdInt32(i));
  for (OdUInt32 j = 0; j < m_numColumns; ++j) m_columnWidths[j] = content->columnWidth(OdInt32(j));

  for (OdInt32 k = 0; k < OdInt32(m_numRows); ++k) {
    for (OdInt32 l = 0; l < OdInt32(m_numColumns); ++l) {
      OdTableCellRecord& cell = *cellAt(k, l);
      const OdInt32 type = content->contentType(k, l);
      if (type == kCellContentValue || type == kCellContentField) {
        if (cell.cellType != 1) {
          cell.cellType = 1;
          cell.contentId = OdDbObjectId();
        }
        const OdValue value = content->value(k, l);
        // A content value of unknown type is not copied over the cell's value.
        if (value.dataType() != OdValue::kUnknown) cell.value.assign(value);
        cell.rotation = content->rotation(k, l);
        if (type == kCellContentField) cell.contentId = content->fieldId(k, l);
        setLegacyCellTextStyle(k, l, content->textStyle(k, l));
        setLegacyCellTextHeight(k, l, content->textHeight(k, l));
      } else if (type == kCellContentBlock) {
        const OdDbObjectId block = content->blockId(k, l);
        // A block that cannot be reached leaves the cell's type and content as the grid reset made
        // them; alignment, colours and edges are still copied below.
        if (!block.isNull() && block.objectAvailable()) {
          if (cell.cellType != 2) {
            cell.cellType = 2;
            cell.isAutoFit = true;
          }
          setLegacyBlockCell(k, l, block, content->isAutoScale(k, l));
          // The content's own scale is stored after the block is set, so it is the one that
          // remains.
          cell.blockScale = content->scale(k, l);
          cell.rotation = content->rotation(k, l);
        }
      }
      setLegacyCellAlignment(k, l, OdInt16(content->alignment(k, l)));
      setLegacyCellContentColor(k, l, content->contentColor(k, l));
      const OdCmColor background = content->backgroundColor(k, l);
      if (background.isNoneColor()) {
        setLegacyCellNoBackgroundFill(k, l, true);
      } else {
        setLegacyCellNoBackgroundFill(k, l, false);
        setLegacyCellBackgroundColor(k, l, background);
      }
      for (OdInt32 edge : kConversionEdges) {
        const OdInt32 grid = gridLineOfEdge(edge);
        setLegacyCellEdgeColor(k, l, edge, content->gridColor(k, l, grid));
        setLegacyCellEdgeLineweight(k, l, edge, OdInt16(content->gridLineWeight(k, l, grid)));
        setLegacyCellEdgeVisibility(k, l, edge, content->gridVisibility(k, l, grid));
      }
      if (content->isMergedCell(k, l)) {
        const OdCellRange range = content->mergeRangeOf(k, l);
        // The merge is made once, from the top left cell of the range. A range reaching past the
        // rows kept is dropped: with 4 rows kept, one ending at row 4 is not merged.
        if (range.topRow == k && range.leftColumn == l && range.bottomRow < OdInt32(m_numRows))
          mergeLegacyCells(range.topRow, range.bottomRow, range.leftColumn, range.rightColumn);
      }
    }
  }
  recomputeOverrideFlags();
}

// Handles text cells with no linked field; empty texts are skipped. The decoded text replaces the
// value in place. Each cell has its own try block, so a text that fails with an OdError stays as
// it was and the remaining cells are still decoded.
void OdDbTableImpl::decodeLegacyCellTexts() {
  for (std::size_t r = 0; r < m_cells.size(); ++r) {
    for (std::size_t c = 0; c < m_cells[r].size(); ++c) {
      OdTableCellRecord& cell = m_cells[r][c];
      if (cell.cellType != 1 || !cell.contentId.isNull()) continue;
      try {
        const OdString text = cell.formattedValueText();
        if (text.isEmpty()) continue;
        const OdString decoded =
            decodeTextForStyleCodePage(text, m_pDatabase, legacyCellTextStyle(OdInt64(r), OdInt64(c)));
        cell.value.setText(decoded);
      } catch (const OdError&) {
      }
    }
  }
}

// Makes the copy at most once: a table that already has one returns at once, as does a table with
// no database to hold the new object. The copy is sized from the legacy counts, so these must be
// set before the call.
void OdDbTableImpl::makeGeometryCopy(OdDbObject* table) {
  if (!m_geometryCopyId.isNull() || !table) return;
  OdDbDatabase* db = table->residentDatabase();
  if (!db) return;
  OdDbTableGeometryPtr geometry = odtable::createThrough<OdDbTableGeometry>(OdDbTableGeometry::desc());
  m_geometryCopyId = db->addObjectToDatabase(geometry.get(), OdDbObjectId());
  geometry->setSize(OdInt32(m_numRows), OdInt32(m_numColumns));
}
