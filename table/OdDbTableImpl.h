#pragma once
// The data of a table entity: its content (the live form every query, edit and regeneration works
// on), the legacy model that older files carry, the break settings and transient state.

#include <vector>

#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "table/OdDbFormattedTableData.h"
#include "table/OdTableLegacy.h"

class OdDbBlockTableRecord;
class OdDbDatabase;
class OdDbEntity;
class OdDbObjectIterator;
class OdDbTable;
class OdDbTableStyle;
class OdGiDrawable;
class OdResBuf;

// What a cell builder makes for one cell: the entity, where it goes in the cell and the room it asks.
struct CellContentLayout {
  bool present = false;
  double height = 0.0;
  double width = 0.0;
  double blockScale = 1.0;
  OdSmartPtr<OdDbEntity> entity;
  OdGeVector3d offset;

  void releaseEntity();
};
using CellLayoutGrid = std::vector<std::vector<CellContentLayout>>;

class OdDbTableImpl : public OdDbBlockReferenceImpl {
 public:
  OdDbTableImpl();

  static OdDbTableImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbTableImpl*>(OdDbObjectImpl::getImpl(object));
  }

  void auditImpl(OdDbAuditInfo* auditInfo) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  // For file forms without table breaks: a table in the owner block for every part after the
  // first, holding the part's rows (and the repeated label rows), listed in the break settings.
  void makeBreakSubTables(OdDbTable* table);
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  // Content hub.
  OdDbTableContentPtr tableContent() const { return m_content; }
  // 2 title, 4 header, 1 data, 0 for another cell style of the row.
  int rowTypeOfRow(int row) const;
  OdDbDatabase* database() const { return m_pDatabase; }

  // Legacy grid.
  OdTableCellRecord* cellAt(OdInt64 row, OdInt64 column);
  const OdTableCellRecord* cellAt(OdInt64 row, OdInt64 column) const;
  OdTableCellRecord* adjacentCell(OdInt64 row, OdInt64 column, OdInt32 edge);
  const OdTableCellRecord* adjacentCell(OdInt64 row, OdInt64 column, OdInt32 edge) const;
  // numRows rows of numColumns default records; heights and widths sized to match.
  void resetCellGrid();

  // Table style. openTableStyle adopts the drawing's default style first when the id does not open.
  OdSmartPtr<OdDbTableStyle> openTableStyle();
  // The style when it opens, else null (nothing adopted).
  void applyDefaultTableStyle(OdDbDatabase* database);

  // Table-wide overrides.
  bool findLegacyOverride(OdInt32 code, OdTableVariant* value) const {
    return odtable::findOverride(m_tableOverrides, code, value);
  }
  void setLegacyOverride(OdInt32 code, const OdTableVariant& value) {
    odtable::setOverride(m_tableOverrides, code, value);
  }
  void removeLegacyOverride(OdInt32 code) { odtable::removeOverride(m_tableOverrides, code); }
  bool listLegacyOverrideKeys(OdArray<OdInt32>& codes) const;
  bool legacyTitleSuppressed() const;
  bool legacyHeaderSuppressed() const;
  OdInt32 legacyFlowDirection() const;
  double legacyHorizontalMargin() const;
  double legacyVerticalMargin() const;
  OdCmColor legacyContentColor(OdInt32 rowKind) const;
  bool legacyNoBackgroundFill(OdInt32 rowKind) const;
  OdCmColor legacyBackgroundColor(OdInt32 rowKind) const;
  OdInt16 legacyAlignment(OdInt32 rowKind) const;
  OdDbObjectId legacyTextStyle(OdInt32 rowKind) const;
  double legacyTextHeight(OdInt32 rowKind) const;
  OdInt16 legacyGridLineweight(OdInt32 gridType, OdInt32 rowKind) const;
  OdCmColor legacyGridColor(OdInt32 gridType, OdInt32 rowKind) const;
  OdInt32 legacyGridVisibility(OdInt32 gridType, OdInt32 rowKind) const;
  OdInt32 legacyRowKind(OdInt64 row) const;
  void setLegacyHorizontalMargin(double value);
  void setLegacyVerticalMargin(double value);
  void setLegacyFlowDirection(OdInt32 value);
  void setLegacyTitleSuppressed(bool flag);
  void setLegacyHeaderSuppressed(bool flag);
  void pruneLegacyOverrides();
  void recomputeOverrideFlags();

  // Per-cell effective values.
  OdInt16 legacyCellAlignment(OdInt64 row, OdInt64 column) const;
  bool legacyCellNoBackgroundFill(OdInt64 row, OdInt64 column) const;
  OdCmColor legacyCellBackgroundColor(OdInt64 row, OdInt64 column) const;
  OdCmColor legacyCellContentColor(OdInt64 row, OdInt64 column) const;
  OdDbObjectId legacyCellTextStyle(OdInt64 row, OdInt64 column) const;
  double legacyCellTextHeight(OdInt64 row, OdInt64 column) const;
  bool legacyMergedRange(OdInt64 row, OdInt64 column, OdInt32* firstRow, OdInt32* lastRow, OdInt32* firstColumn,
                         OdInt32* lastColumn) const;

  // Edges.
  void setLegacyEdgeOverride(OdInt64 row, OdInt64 column, OdInt32 edge, int kind, const OdTableVariant& value);
  void removeLegacyEdgeOverride(OdInt64 row, OdInt64 column, OdInt32 edge, int kind);
  void refreshSharedEdgeFlags();
  OdInt32 legacyEdgeGridType(OdInt64 row, OdInt64 column, OdInt32 edge, OdInt32& rowKind) const;
  OdCmColor legacyCellEdgeColor(OdInt64 row, OdInt64 column, OdInt32 edge) const;
  OdInt16 legacyCellEdgeLineweight(OdInt64 row, OdInt64 column, OdInt32 edge) const;
  OdInt32 legacyCellEdgeVisibility(OdInt64 row, OdInt64 column, OdInt32 edge) const;
  void setLegacyCellEdgeColor(OdInt64 row, OdInt64 column, OdInt32 edges, const OdCmColor& color);
  void setLegacyCellEdgeLineweight(OdInt64 row, OdInt64 column, OdInt32 edges, OdInt16 lineweight);
  void setLegacyCellEdgeVisibility(OdInt64 row, OdInt64 column, OdInt32 edges, OdInt32 hidden);

  // Cell setters: an override only where the value differs from the row kind's.
  void setLegacyCellAlignment(OdInt64 row, OdInt64 column, OdInt16 alignment);
  void setLegacyCellNoBackgroundFill(OdInt64 row, OdInt64 column, bool noFill);
  void setLegacyCellBackgroundColor(OdInt64 row, OdInt64 column, const OdCmColor& color);
  void setLegacyCellContentColor(OdInt64 row, OdInt64 column, const OdCmColor& color);
  void setLegacyCellTextStyle(OdInt64 row, OdInt64 column, const OdDbObjectId& styleId);
  void setLegacyCellTextHeight(OdInt64 row, OdInt64 column, double height);
  void setLegacyBlockCell(OdInt64 row, OdInt64 column, const OdDbObjectId& blockId, bool autoFit);
  void mergeLegacyCells(OdInt64 top, OdInt64 bottom, OdInt64 left, OdInt64 right);

  // Conversions between the two forms.
  void convertLegacyToContent(OdDbTable* table, OdDbTableContent* content);
  void convertContentToLegacy(const OdDbTableContent* content, bool forSave);
  void syncTableModels(OdDbTable* table, int version, int format, OdDbTableContent* content);
  void decodeLegacyCellTexts();
  void makeGeometryCopy(OdDbObject* table);

  // Filing of the legacy form.
  void readLegacyDwg(OdDbDwgFiler* filer);
  void writeLegacyDwg(OdDbDwgFiler* filer) const;
  // The four override sections of the legacy DWG form, after the cell records.
  void readLegacyOverridesDwg(OdDbDwgFiler* filer);
  void readLegacyGridColorsDwg(OdDbDwgFiler* filer);
  void readLegacyGridLineweightsDwg(OdDbDwgFiler* filer);
  void readLegacyGridVisibilityDwg(OdDbDwgFiler* filer);
  void writeLegacyOverridesDwg(OdDbDwgFiler* filer) const;
  void writeLegacyGridColorsDwg(OdDbDwgFiler* filer) const;
  void writeLegacyGridLineweightsDwg(OdDbDwgFiler* filer) const;
  void writeLegacyGridVisibilityDwg(OdDbDwgFiler* filer) const;
  void readContentDwg(OdDbDwgFiler* filer);
  void writeContentDwg(OdDbDwgFiler* filer) const;
  void readTableDxf(OdDbTable* table, OdDbDxfFiler* filer);
  void writeTableDxf(const OdDbTable* table, OdDbDxfFiler* filer) const;

  // Round trip through older formats.
  void writeRoundTripRecord(OdDbTable* table, int format, int version);
  // The pre-2007 section of the round-trip record, from the item after its marker up to the next
  // 102 item: the value formats of the row kinds, and the cells' typed values, extended flags and
  // override words kept in a data table. Returns the item where it stopped; applied tells
  // whether the cell data was taken.
  OdResBufPtr readPre2007RoundTrip(OdResBufPtr position, bool& applied);

  // Cell builders (content index -1: layout mode).
  void makeCellTextItem(const OdDbTable* table, int row, int column, double width, double height,
                        CellContentLayout& layout, int index) const;
  void makeCellBlockItem(const OdDbTable* table, int row, int column, double width, double height,
                         CellContentLayout& layout, int index) const;

  // The index of the content of a cell with several contents that the last hit point falls in,
  // the contents measured as the block regeneration lays them out from the cell origin.
  int pickContentInCell(const OdDbTable* table, int row, int column, double cellWidth, double cellHeight,
                        double originX, double originY) const;

  // Regeneration into a block record (resident or not); 0 on success.
  OdResult buildBlock(OdDbTable* table, OdDbBlockTableRecord* record);
  OdDbObjectId putBlockEntity(OdDbBlockTableRecord* record, OdDbEntity* entity);
  void startBlockRefresh(OdDbBlockTableRecord* record);
  void finishBlockRefresh(OdDbBlockTableRecord* record, const OdGeMatrix3d& xform);
  void layOutBreakParts(const OdDbTable* table);
  // The height of a manual break; 0 for an index beyond them.
  double manualBreakHeight(std::size_t index) const;
  // The table's frame: translation to the position, the normal's frame, rotation to the direction.
  OdGeMatrix3d tableFrameMatrix() const;
  // Row direction and column direction in the block's plane.
  void blockFrame(int flowDirection, OdGeVector3d& columnDirection, OdGeVector3d& rowDirection, double& angle) const;
  bool pickCell(const OdDbTable* table, const OdGePoint3d& point, const OdGeVector3d& viewDirection, int& row,
                int& column) const;
  void cellCornerPoints(const OdDbTable* table, int row, int column, OdGePoint3dArray& corners) const;
  // True when the last hit point lies strictly within the across tolerance of the cell's left or
  // right border, or within the down tolerance of its top or bottom one; a merged cell's borders
  // are those of its range.
  bool isPickNearCellBorder(int row, int column, double xTolerance, double yTolerance) const;

  // Fields.
  OdDbObjectId m_tableStyleId;
  OdGeVector3d m_horizontalDirection{1.0, 0.0, 0.0};
  OdInt32 m_tableValueFlags = 0;
  OdUInt32 m_numColumns = 0;
  OdUInt32 m_numRows = 0;
  std::vector<double> m_columnWidths = std::vector<double>(1, 0.0);
  std::vector<double> m_rowHeights = std::vector<double>(1, 0.0);
  OdUInt32 m_overrideFlags = 0;
  OdUInt32 m_borderColorOverrideFlags = 0;
  OdUInt32 m_borderLineweightOverrideFlags = 0;
  OdUInt32 m_borderVisibilityOverrideFlags = 0;
  OdTableOverrideList m_tableOverrides;
  std::vector<OdTableCellRow> m_cells = std::vector<OdTableCellRow>(1, OdTableCellRow(1));
  OdDbObjectId m_contentCopyId;
  OdDbObjectId m_geometryCopyId;
  OdTableBreakSettings m_breakSettings;
  OdSmartPtr<OdDbBlockTableRecord> m_transientBlock;
  OdDbTableContentPtr m_content;
  OdUInt8 m_r2010FormatByte = 0;
  OdDbObjectId m_r2010SoftId;
  OdInt32 m_r2010Long = 0;
  bool m_r2010Flag = true;
  OdInt32 m_r2013Long = 0;
  OdInt16 m_r2010Short = 38;
  OdInt32 m_hasBreakData = 0;
  OdInt32 m_subSelection[4] = {-1, -1, -1, -1};
  OdGePoint3d m_lastHitPoint;
  OdUInt8 m_implFlags = 0x02;
  OdSmartPtr<OdDbObjectIterator> m_blockIterator;

  static constexpr OdUInt8 kSubSelectionSet = 0x01;
  static constexpr OdUInt8 kFreshlyMade = 0x02;
  static constexpr OdUInt8 kBlockCloned = 0x04;

 protected:
  ~OdDbTableImpl() override;
};

namespace odtable {
// Row cell style names.
extern const OdChar* const kTitleStyle;
extern const OdChar* const kHeaderStyle;
extern const OdChar* const kDataStyle;
// 2, 4, 1 for the three names, 0 for any other.
OdInt32 rowTypeOfStyleName(const OdString& name);
// Title row: row 0 when it is "_TITLE"; header: row 0, else row 1, when "_HEADER"; data: the first
// "_DATA" row; -1 when there is none.
int representativeRowOfType(const OdDbTableContent* content, int rowType);
int titleRowIndex(const OdDbTableContent* content);
int headerRowIndex(const OdDbTableContent* content);
int firstDataRowIndex(const OdDbTableContent* content);
// Gives a table made in code its row roles and, when its first row is empty, merges that row.
void initializeRowRoles(OdDbTable* table);
// The label rows repeated in every part of a broken table.
void countLabelRows(const OdDbTableContent* content, OdInt32 breakOptions, int& top, int& bottom);
// Offset that places a block's extents box in a cell of width w and height h by its alignment.
OdGeVector3d placeBlockInCell(const OdDbTable* table, int row, int column, double width, double height,
                              const OdGePoint3d& minimum, const OdGePoint3d& maximum);
}  // namespace odtable
