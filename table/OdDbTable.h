#pragma once
// The table entity: a block reference whose anonymous block holds the generated drawing of a grid
// of cells. Rows, columns, cells and their formats live in the table content it owns; the
// operations here are checked wrappers over that content. The block is regenerated from the
// content when a changed table is closed, and for a table outside a database when it is drawn.

#include "database/color/OdCmColor.h"
#include "database/entity/OdDbFullSubentPath.h"
#include "database/object/OdDbClassGlue.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "table/OdTableFormat.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/containers/OdArray.h"

class OdDbDataTable;
class OdDbTable;
class OdDbTableContent;
class OdDbTableGeometry;
using OdDbTablePtr = OdSmartPtr<OdDbTable>;

class OdDbTable : public OdDbBlockReference {
 public:
  ODDB_DECLARE_MEMBERS(OdDbTable);
  static void rxInit();
  static void rxUninit();
  // Removes the class at module uninitialisation: OdError 254 when it was never registered.
  static void unregisterClass();
  // The class's constructor: a new table holding its implementation.
  static OdRxObjectPtr pseudoConstructor();
  // Through the registered class: OdError 254 while it is not registered.
  static OdDbTablePtr createObject();
  static OdDbTablePtr tryCast(const OdRxObject* object);

  // Row types.
  enum RowType : OdInt32 { kDataRow = 1, kTitleRow = 2, kHeaderRow = 4, kAllRows = 7 };

  // Object and entity operations.
  void beforeCloseHook() override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // A resident table draws its block record; when that is missing (or the table is not in a
  // database) a block generated from the content is drawn instead.
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void applyClassDefaults(OdDbDatabase* database, bool doSubents) override;
  // 137 for a matrix that is not a uniformly scaled orthogonal one; a scale is applied to every
  // length of the content.
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  OdResult transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const override;
  void attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) override;

  // Structure and sizes. Counts and sizes not above 0 raise OdError 5.
  virtual OdDbObjectId fetchTableStyle() const;
  virtual void assignTableStyle(const OdDbObjectId& styleId);
  virtual OdGeVector3d fetchDirection() const;
  virtual void assignDirection(const OdGeVector3d& direction);
  virtual OdUInt32 fetchRowCount() const;
  virtual void assignRowCount(OdUInt32 rows);
  virtual OdUInt32 fetchColumnCount() const;
  virtual void assignColumnCount(OdUInt32 columns);
  virtual void assignSize(OdUInt32 rows, OdUInt32 columns);
  virtual double fetchTableWidth() const;
  virtual void assignTableWidth(double width);
  virtual double fetchColumnWidth(OdUInt32 column) const;
  virtual void assignAllColumnWidths(double width);
  virtual void assignColumnWidth(OdUInt32 column, double width);
  virtual double fetchTableHeight() const;
  virtual void assignTableHeight(double height);
  virtual double fetchRowHeight(OdUInt32 row) const;
  virtual void assignAllRowHeights(double height);
  virtual void assignRowHeight(OdUInt32 row, double height);
  virtual double fetchMinimumColumnWidth(OdUInt32 column) const;
  virtual double fetchMinimumRowHeight(OdUInt32 row) const;
  virtual double fetchMinimumTableWidth() const;
  virtual double fetchMinimumTableHeight() const;
  virtual double fetchVerticalCellMargin() const;
  virtual void assignVerticalCellMargin(double margin);
  virtual double fetchHorizontalCellMargin() const;
  virtual void assignHorizontalCellMargin(double margin);
  virtual int fetchFlowDirection() const;
  virtual void assignFlowDirection(int direction);
  virtual bool fetchTitleSuppressed() const;
  virtual void assignTitleSuppressed(bool suppress);
  virtual bool fetchHeaderSuppressed() const;
  virtual void assignHeaderSuppressed(bool suppress);
  // 2 title, 4 header, 1 data, 0 for any other cell style of the row.
  virtual int fetchRowType(int row) const;

  // Formats by row type (getters read the row representing the type, setters every row of the
  // types in the mask).
  virtual int fetchRowTypeAlignment(int rowType) const;
  virtual void assignRowTypeAlignment(int alignment, int rowTypes);
  virtual bool fetchRowTypeBackgroundNone(int rowType) const;
  virtual void assignRowTypeBackgroundNone(bool none, int rowTypes);
  virtual OdCmColor fetchRowTypeBackgroundColor(int rowType) const;
  virtual void assignRowTypeBackgroundColor(const OdCmColor& color, int rowTypes);
  virtual OdCmColor fetchRowTypeContentColor(int rowType) const;
  virtual void assignRowTypeContentColor(const OdCmColor& color, int rowTypes);
  virtual OdDbObjectId fetchRowTypeTextStyle(int rowType) const;
  virtual void assignRowTypeTextStyle(const OdDbObjectId& styleId, int rowTypes);
  virtual double fetchRowTypeTextHeight(int rowType) const;
  virtual void assignRowTypeTextHeight(double height, int rowTypes);
  virtual OdInt32 fetchRowTypeGridLineweight(int gridLineTypes, int rowType) const;
  virtual void assignRowTypeGridLineweight(OdInt32 lineweight, int gridLineTypes, int rowTypes);
  virtual OdCmColor fetchRowTypeGridColor(int gridLineTypes, int rowType) const;
  virtual void assignRowTypeGridColor(const OdCmColor& color, int gridLineTypes, int rowTypes);
  virtual OdInt32 fetchRowTypeGridVisibility(int gridLineTypes, int rowType) const;
  virtual void assignRowTypeGridVisibility(OdInt32 visibility, int gridLineTypes, int rowTypes);

  // Cell formats.
  virtual int fetchCellAlignment(int row, int column) const;
  virtual void assignCellAlignment(int row, int column, int alignment);
  virtual bool fetchCellBackgroundNone(int row, int column) const;
  virtual void assignCellBackgroundNone(int row, int column, bool none);
  virtual OdCmColor fetchCellBackgroundColor(int row, int column) const;
  virtual void assignCellBackgroundColor(int row, int column, const OdCmColor& color);
  virtual OdCmColor fetchCellContentColor(int row, int column) const;
  virtual void assignCellContentColor(int row, int column, const OdCmColor& color);
  virtual OdDbObjectId fetchCellTextStyle(int row, int column) const;
  virtual void assignCellTextStyle(int row, int column, const OdDbObjectId& styleId);
  virtual double fetchCellTextHeight(int row, int column) const;
  virtual void assignCellTextHeight(int row, int column, double height);
  // Edge masks 1 top, 2 right, 4 bottom, 8 left.
  virtual OdInt32 fetchCellGridLineweight(int row, int column, int edges) const;
  virtual void assignCellGridLineweight(int row, int column, int edges, OdInt32 lineweight);
  virtual OdCmColor fetchCellGridColor(int row, int column, int edges) const;
  virtual void assignCellGridColor(int row, int column, int edges, const OdCmColor& color);
  virtual OdInt32 fetchCellGridVisibility(int row, int column, int edges) const;
  virtual void assignCellGridVisibility(int row, int column, int edges, OdInt32 visibility);

  // Cell type (0 unknown, 1 text, 2 block, 3 several contents) and contents.
  virtual int fetchCellType(int row, int column) const;
  virtual void assignCellType(int row, int column, int type);
  virtual void deleteCellContent(int row, int column);
  virtual OdString fetchCellText(int row, int column) const;
  virtual void assignCellText(int row, int column, const OdString& text);
  virtual OdDbObjectId fetchCellFieldId(int row, int column) const;
  virtual void assignCellFieldId(int row, int column, const OdDbObjectId& fieldId);
  // Quarter turns: 0 none, 1, 2, 3.
  virtual int fetchCellTextRotation(int row, int column) const;
  virtual void assignCellTextRotation(int row, int column, int quarterTurns);
  virtual bool fetchCellAutoScale(int row, int column) const;
  virtual void assignCellAutoScale(int row, int column, bool autoScale);
  virtual OdDbObjectId fetchCellBlockRecord(int row, int column) const;
  virtual void assignCellBlockRecord(int row, int column, const OdDbObjectId& blockId, bool autoFit);
  virtual double fetchCellBlockScale(int row, int column) const;
  virtual void assignCellBlockScale(int row, int column, double scale);
  virtual double fetchCellBlockRotation(int row, int column) const;
  virtual void assignCellBlockRotation(int row, int column, double rotation);
  virtual void fetchCellAttributeValue(int row, int column, const OdDbObjectId& definitionId, OdString& text) const;
  virtual void assignCellAttributeValue(int row, int column, const OdDbObjectId& definitionId, const OdString& text);

  // Per content (index -1 or 0 address content 0).
  OdString contentText(int row, int column, int index) const;
  OdDbObjectId contentFieldId(int row, int column, int index) const;
  OdDbObjectId contentBlockRecord(int row, int column, int index) const;
  OdString contentAttributeValue(int row, int column, int index, const OdDbObjectId& definitionId) const;
  OdCmColor contentColor(int row, int column, int index) const;
  OdDbObjectId contentTextStyle(int row, int column, int index) const;
  double contentTextHeight(int row, int column, int index) const;
  double contentRotation(int row, int column, int index) const;
  bool contentAutoScale(int row, int column, int index) const;
  double contentScale(int row, int column, int index) const;
  double cellMargin(int row, int column, int marginCode) const;
  int cellGridLineStyle(int row, int column, int gridLineType) const;
  OdCmColor cellGridColor(int row, int column, int gridLineType) const;
  double cellGridDoubleLineSpacing(int row, int column, int gridLineType) const;

  // Merged cells.
  // 1 for a cell in no range; the range's rows (columns) at its top-left cell; 0 for a covered cell.
  OdUInt32 mergedRowSpan(int row, int column) const;
  OdUInt32 mergedColumnSpan(int row, int column) const;
  bool isCoveredCell(int row, int column) const;
  virtual void mergeCellRange(int firstRow, int lastRow, int firstColumn, int lastColumn);
  virtual void unmergeCellRange(int firstRow, int lastRow, int firstColumn, int lastColumn);
  virtual bool fetchMergedRange(int row, int column, int* firstRow, int* lastRow, int* firstColumn,
                                int* lastColumn) const;

  // Rows and columns. A size within 1e-10 of 0 raises OdError 5.
  virtual void insertColumnsAt(int column, double width, OdUInt32 count);
  virtual void deleteColumnsAt(int column, OdUInt32 count);
  virtual void insertRowsAt(int row, double height, OdUInt32 count);
  virtual void deleteRowsAt(int row, OdUInt32 count);

  // Sub-selection: 435 when there is none; 5 for bounds outside the table.
  virtual OdResult fetchSubSelection(int& firstRow, int& lastRow, int& firstColumn, int& lastColumn) const;
  virtual OdResult assignSubSelection(int firstRow, int lastRow, int firstColumn, int lastColumn);
  virtual OdResult assignSubSelectionRange(const OdCellRange& range);
  virtual void clearSubSelection();
  virtual bool hasSubSelection() const;

  // Legacy overrides: option 0 or 1 the table-wide ones, 2 every cell's.
  virtual void clearTableStyleOverrides(int option);
  // The codes of the legacy overrides that reproduce the content; always true.
  virtual bool fetchTableStyleOverrides(OdArray<OdInt32>& codes) const;
  // The legacy cell codes the content overrides for the cell, appended; whether any are there.
  bool legacyCellOverrideKeys(int row, int column, OdArray<OdInt32>& codes) const;

  // Label rows repeated in every part of a broken table.
  void countRepeatedLabelRows(int& top, int& bottom) const;
  double repeatedLabelRowsHeight(int& firstBodyRow, int& endBodyRow) const;
  // The last row of the band that vertically merged cells starting in the row tie together.
  int mergedBandEnd(int row) const;

  // Regenerates the block from the content: 0 also when nothing was to be done, 5 without a usable
  // table style or database.
  virtual OdResult rebuildTableBlock(bool force);

  // Cell geometry and picking.
  virtual void fetchCellExtents(int row, int column, bool outer, OdGePoint3dArray& corners) const;
  virtual OdGePoint3d fetchCellAttachmentPoint(int row, int column) const;
  virtual bool hitTestCell(const OdGePoint3d& point, const OdGeVector3d& viewDirection, double, double, int& row,
                           int& column) const;
  // Hit types: 0 nothing, 1 a cell, 8 a cell border.
  virtual bool hitTestCellContent(const OdGePoint3d& point, const OdGeVector3d& viewDirection, double xTolerance,
                                  double yTolerance, int& row, int& column, int& contentIndex, int& hitType) const;

  // Cell selection; each appends one path holding the table's id when paths are given. A miss
  // answers 435 unless allowed (then the cell is 0, 0).
  virtual OdResult selectCellAt(const OdGePoint3d& point, const OdGeVector3d& viewDirection, double xTolerance,
                                double yTolerance, bool allowMiss, int& row, int& column,
                                OdDbFullSubentPathArray* paths) const;
  // The cells between two picks; a second pick off the table reaches to its edge on that side. 145
  // when the first pick misses or the second line does not meet the table's plane.
  virtual OdResult selectCellWindow(const OdGePoint3d& first, const OdGeVector3d& viewDirection,
                                    const OdGePoint3d& second, double xTolerance, double yTolerance, int& topRow,
                                    int& bottomRow, int& leftColumn, int& rightColumn,
                                    OdDbFullSubentPathArray* paths) const;
  virtual bool fetchSubSelectionPaths(OdDbFullSubentPathArray& paths) const;
  // Directions 3 left, 4 down, 5 up, others right; 5 (the cell unchanged) at the table's edge.
  virtual OdResult selectAdjacentCell(int direction, int& row, int& column, OdDbFullSubentPathArray* paths) const;

  // Reserved by row type: kept for their slots; they check access and change nothing.
  virtual void reservedRowTypeQueryA(double& first, double& second, int rowType) const;
  virtual void reservedRowTypeSetA(double first, double second, int rowTypes);
  virtual void reservedSetA(double first, double second);
  virtual OdString reservedTextQuery(int rowType) const;
  virtual void reservedRowTypeSetB(const OdString& value, int rowTypes);
  virtual void reservedSetB(const OdString& value);

  // The table's content (one reference added).
  OdSmartPtr<OdDbTableContent> tableContent() const;

 protected:
  ~OdDbTable() override;
};

// Registers the table class once (OdError 312 the second time) and answers its descriptor.
OdRxClass* registerTableClass();

// Made through the registered classes: OdError 254 while a class is not registered,
// OdError_NotThatKindOfClass when what it makes is of another class.
OdDbTablePtr newOdDbTable();
OdSmartPtr<OdDbTableContent> newOdDbTableContent();
OdSmartPtr<OdDbTableGeometry> newOdDbTableGeometry();
OdSmartPtr<OdDbDataTable> newOdDbDataTable();

// Twice the cell's left (code 2) and top (code 1) margins: what its contents leave of its width
// and height.
double cellHorizontalMarginSum(const OdDbTable* table, int row, int column);
double cellVerticalMarginSum(const OdDbTable* table, int row, int column);
