// Selecting cells of a table: a pick, a window between two picks (reaching to the table's edge when
// the second falls off it), moving to the adjacent cell, and the snaps to a merged sub-selection.
#include <gtest/gtest.h>

#include "table/OdDbFormattedTableData.h"
#include "table/OdDbTable.h"
#include "table/OdDbTableImpl.h"
#include "runtime/errors/OdError.h"
#include "tests/table/TableTestSupport.h"

namespace entities_table_selection_test {

namespace {

using TableSelectionTest = entities_table_test::TableFixture;

const OdGeVector3d kView(0, 0, -1);

// The middle of a cell of a table at the origin with columns 10 wide and rows 4 high, rows going
// down.
OdGePoint3d cellMiddle(int row, int column) { return OdGePoint3d(10 * column + 5, -4 * row - 2, 0); }

TEST_F(TableSelectionTest, APickSelectsItsCellOrAnswersTheMiss) {
  OdDbTablePtr table = newTable(4, 3);
  OdDbFullSubentPathArray paths;
  int row = -1, column = -1;
  EXPECT_EQ(table->selectCellAt(cellMiddle(2, 1), kView, 0, 0, false, row, column, &paths), eOk);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, 1);
  ASSERT_EQ(paths.length(), 1u);
  ASSERT_EQ(paths[0].ids.length(), 1u);
  EXPECT_EQ(paths[0].ids[0], table->ownId());
  EXPECT_EQ(table->selectCellAt(OdGePoint3d(-50, 50, 0), kView, 0, 0, false, row, column, &paths),
            eSubSelectionSetEmpty);
  EXPECT_EQ(paths.length(), 1u);
  EXPECT_EQ(table->selectCellAt(OdGePoint3d(-50, 50, 0), kView, 0, 0, true, row, column, nullptr), eOk);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 0);
}

TEST_F(TableSelectionTest, APickInsideACellOfSeveralContentsNamesTheContentUnderIt) {
  OdDbTablePtr table = newTable(2, 2);
  table->assignAllColumnWidths(30.0);
  OdSmartPtr<OdDbTableContent> content = table->tableContent();
  for (OdInt32 i = 0; i < 3; ++i) {
    content->createContent(0, 0, i);
    content->setTextAt(0, 0, i, OdString(OD_T("W")));
  }
  content->setContentLayout(0, 0, 2);  // side by side, from the cell's left edge
  content->setText(1, 1, OdString(OD_T("only")));
  struct Case {
    const char* what;
    OdGePoint3d at;
    int row, column, contentIndex;
  } cases[] = {
      {"at the left edge of the first content", OdGePoint3d(0.01, -2, 0), 0, 0, 0},
      {"past every content", OdGePoint3d(29.5, -2, 0), 0, 0, 2},
      {"a cell of one content", OdGePoint3d(59.5, -6, 0), 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int row = -1, column = -1, index = -1, hit = -1;
    ASSERT_TRUE(table->hitTestCellContent(c.at, kView, 0, 0, row, column, index, hit));
    EXPECT_EQ(hit, 1);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(index, c.contentIndex);
  }
}

// Columns 10 wide and rows 4 high; row 0 is one title cell merged over the three columns.
TEST_F(TableSelectionTest, APickNearACellBorderIsABorderHit) {
  OdDbTablePtr table = newTable(4, 3);
  struct Case {
    const char* what;
    OdGePoint3d at;
    double xTolerance, yTolerance;
    bool near;
    int row, column;
  } cases[] = {
      {"middle of a cell", cellMiddle(2, 1), 1, 1, false, 2, 1},
      {"just right of a column border", OdGePoint3d(10.5, -10, 0), 1, 1, true, -1, -1},
      {"just left of the right border", OdGePoint3d(19.5, -10, 0), 1, 0, true, -1, -1},
      {"beside a column border, across tolerance 0", OdGePoint3d(10.5, -10, 0), 0, 1, false, 2, 1},
      {"near a row border", OdGePoint3d(15, -8.5, 0), 0, 1, true, -1, -1},
      {"exactly the tolerance away", cellMiddle(2, 1), 0, 2, false, 2, 1},
      {"within the down tolerance", cellMiddle(2, 1), 0, 2.5, true, -1, -1},
      // A merged cell has no inner borders: only the range's own edges count.
      {"inside the merged title over a column border", OdGePoint3d(10.5, -2, 0), 1, 1, false, 0, 0},
      {"at the merged title's right edge", OdGePoint3d(29.5, -2, 0), 1, 1, true, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int row = -9, column = -9, index = -9, hit = -9;
    ASSERT_TRUE(table->hitTestCellContent(c.at, kView, c.xTolerance, c.yTolerance, row, column, index, hit));
    EXPECT_EQ(hit, c.near ? 8 : 1);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(column, c.column);
    // The test itself, on the cell the pick snapped to.
    int r = -1, k = -1;
    ASSERT_TRUE(table->hitTestCell(c.at, kView, c.xTolerance, c.yTolerance, r, k));
    EXPECT_EQ(OdDbTableImpl::getImpl(table.get())->isPickNearCellBorder(r, k, c.xTolerance, c.yTolerance), c.near);
  }
  // The cell pick itself takes no tolerance: a pick beside a border still names its cell.
  int row = -1, column = -1;
  ASSERT_TRUE(table->hitTestCell(OdGePoint3d(10.5, -10, 0), kView, 1, 1, row, column));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, 1);
  // Without tolerances no pick is a border hit, even right on a border.
  int index = -1, hit = -1;
  ASSERT_TRUE(table->hitTestCellContent(OdGePoint3d(10.0000001, -10, 0), kView, 0, 0, row, column, index, hit));
  EXPECT_EQ(hit, 1);
}

TEST_F(TableSelectionTest, AWindowSelectsTheCellsBetweenItsPicks) {
  OdDbTablePtr table = newTable(4, 3);
  struct Case {
    const char* what;
    OdGePoint3d second;
    int top, bottom, left, right;
  } cases[] = {
      {"both on cells", cellMiddle(3, 0), 1, 3, 0, 1},
      {"beyond the lower right corner", OdGePoint3d(45, -30, 0), 1, 3, 1, 2},
      {"beyond the upper left corner", OdGePoint3d(-5, 5, 0), 0, 1, 0, 1},
      {"right of the table, beside row 2", OdGePoint3d(45, -10, 0), 1, 2, 1, 2},
      {"above the table, over column 0", OdGePoint3d(5, 5, 0), 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int top = -1, bottom = -1, left = -1, right = -1;
    OdDbFullSubentPathArray paths;
    ASSERT_EQ(table->selectCellWindow(cellMiddle(1, 1), kView, c.second, 0, 0, top, bottom, left, right, &paths), eOk);
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(bottom, c.bottom);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
    EXPECT_EQ(paths.length(), 1u);
  }
  int top = 0, bottom = 0, left = 0, right = 0;
  EXPECT_EQ(table->selectCellWindow(OdGePoint3d(-50, 50, 0), kView, cellMiddle(1, 1), 0, 0, top, bottom, left, right,
                                    nullptr),
            eOutOfRange);
  // A line along the table's plane never meets it.
  EXPECT_EQ(table->selectCellWindow(cellMiddle(1, 1), OdGeVector3d(1, 0, 0), cellMiddle(2, 2), 0, 0, top, bottom, left,
                                    right, nullptr),
            eOutOfRange);
}

TEST_F(TableSelectionTest, AdjacentCellsRunAlongRowsAndStopAtTheEdges) {
  OdDbTablePtr table = newTable(4, 3);
  struct Case {
    const char* what;
    int direction, row, column;
    OdResult result;
    int toRow, toColumn;
  } cases[] = {
      {"left", 3, 1, 2, eOk, 1, 1},
      {"left from the first column", 3, 3, 0, eOk, 2, 0},
      {"left from the first cell", 3, 0, 0, eInvalidInput, 0, 0},
      {"down", 4, 1, 1, eOk, 2, 1},
      {"down from the last row", 4, 3, 1, eInvalidInput, 3, 1},
      {"up", 5, 2, 2, eOk, 1, 2},
      {"up from the first row", 5, 0, 2, eInvalidInput, 0, 2},
      {"right", 6, 1, 0, eOk, 1, 1},
      {"right from the last column", 6, 1, 2, eOk, 2, 0},
      {"right from the last cell", 6, 3, 2, eInvalidInput, 3, 2},
      {"from no cell", 6, -1, 0, eInvalidInput, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int row = c.row, column = c.column;
    OdDbFullSubentPathArray paths;
    EXPECT_EQ(table->selectAdjacentCell(c.direction, row, column, &paths), c.result);
    EXPECT_EQ(row, c.toRow);
    EXPECT_EQ(column, c.toColumn);
    EXPECT_EQ(paths.length(), 1u);
  }
}

TEST_F(TableSelectionTest, AMergedSubSelectionSnapsToItsRange) {
  OdDbTablePtr table = newTable(4, 3);
  table->mergeCellRange(0, 1, 0, 1);
  OdDbFullSubentPathArray paths;
  ASSERT_TRUE(table->fetchSubSelectionPaths(paths));
  EXPECT_TRUE(paths.isEmpty());
  ASSERT_EQ(table->assignSubSelection(0, 0, 0, 0), eOk);
  ASSERT_TRUE(table->fetchSubSelectionPaths(paths));
  EXPECT_EQ(paths.length(), 1u);
  // Moving right from the merged range leaves it from its right column; moving left from the
  // cell after it lands on the range's first cell.
  int row = 0, column = 0;
  ASSERT_EQ(table->selectAdjacentCell(6, row, column, nullptr), eOk);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 2);
  row = 2, column = 2;
  table->clearSubSelection();
  ASSERT_EQ(table->selectAdjacentCell(5, row, column, nullptr), eOk);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 2);
  row = 1, column = 2;
  ASSERT_EQ(table->selectAdjacentCell(3, row, column, nullptr), eOk);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 0);
  ASSERT_EQ(table->assignSubSelection(0, 0, 0, 0), eOk);
  // A window's corners snap to the ranges of the stored selection's corner cells.
  int top = -1, bottom = -1, left = -1, right = -1;
  ASSERT_EQ(table->selectCellWindow(cellMiddle(2, 2), kView, cellMiddle(3, 2), 0, 0, top, bottom, left, right, nullptr),
            eOk);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(bottom, 1);
  EXPECT_EQ(right, 1);
}

}  // namespace

}  // namespace entities_table_selection_test
