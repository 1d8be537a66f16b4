// The table entity: the block it generates (backgrounds, contents and grid lines in their order, with
// merged, hidden and double edges), rebuilds that keep ids, broken tables, its DWG and DXF filing,
// and input that is refused or bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabaseUndoState.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/filers/OdDwgStream.h"
#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/object/OdObjectHandle.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbLine.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "table/OdDbFormattedTableData.h"
#include "table/OdDbTable.h"
#include "table/OdDbTableImpl.h"
#include "table/OdTableData.h"
#include "table/OdTableLegacy.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "text/mtext/OdDbMText.h"
#include "tests/entities/DrawRecordingFake.h"
#include "tests/support/AuditFindings.h"
#include "tests/table/TableTestSupport.h"

namespace entities_table_entity_test {

namespace {

// A DWG bit stream that says it is a file's.
class FileDwgStream : public OdDwgStream {
 public:
  FilerKind kindOfFiler() const override { return kFileFiler; }
  OdDb::DwgVersion fileVersion(OdInt32* maintenance = nullptr) const override {
    if (maintenance) *maintenance = 0;
    return OdDb::kDwgVersionR2010;
  }
};

using entities_table_test::narrow;
using TableEntityTest = entities_table_test::TableFixture;

}  // namespace

TEST_F(TableEntityTest, GeneratedGridFollowsMergesHiddenAndDoubleEdges) {
  struct Case {
    const char* name;
    OdUInt32 rows, columns;
    std::function<void(OdDbTable*)> edit;
    int lines;
  } cases[] = {
      // Per row: a top and a left segment per cell and the right border; then the bottom ones.
      {"plain 3x2", 3, 2, [](OdDbTable*) {}, 17},
      // A merged range draws only its outline: row 0 loses the left edge of column 2.
      {"merged 3x3", 3, 3, [](OdDbTable* t) { t->mergeCellRange(0, 0, 1, 2); }, 3 * 3 * 2 + 3 + 3 - 1},
      // Two rows merged in column 0: row 1 loses that cell's top and left edges, and the range's
      // left edge is drawn row by row.
      {"merged down", 2, 2, [](OdDbTable* t) { t->mergeCellRange(0, 1, 0, 0); }, 2 * 2 * 2 + 2 + 2 - 1},
      // Hidden edges are still generated.
      {"hidden", 2, 2, [](OdDbTable* t) { t->assignCellGridVisibility(1, 1, 15, 1); }, 2 * 2 * 2 + 2 + 2},
      // A double top edge is two lines.
      {"double", 3, 2, [](OdDbTable* t) { t->tableContent()->setGridLineStyle(0, 0, 1, 2); }, 18},
      // Growing a table adds to its block (the block was built at the first close).
      {"grown", 3, 2, [](OdDbTable* t) { t->insertRowsAt(3, 4.0, 2); }, 17 + 2 * 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbTablePtr table = newTable(c.rows, c.columns);
    // A new table's title row is one merged cell.
    EXPECT_EQ(table->mergedColumnSpan(0, 0), c.columns);
    table->unmergeCellRange(0, 0, 0, int(c.columns) - 1);
    c.edit(table.get());
    ASSERT_EQ(table->rebuildTableBlock(true), eOk);
    EXPECT_EQ(int(blockLines(table.get()).size()), c.lines);
  }
}

TEST_F(TableEntityTest, HiddenAndColouredEdgesTakeTheirTraits) {
  OdDbTablePtr table = newTable(2, 2);
  table->unmergeCellRange(0, 0, 0, 1);
  OdCmColor red;
  red.setColorIndexValue(1);
  table->assignCellGridColor(0, 0, 1, red);
  table->assignCellGridVisibility(1, 1, 2, 1);  // right edge of the last cell
  ASSERT_EQ(table->rebuildTableBlock(true), eOk);
  const std::vector<OdDbLinePtr> lines = blockLines(table.get());
  ASSERT_EQ(lines.size(), 12u);
  // Row 0: top 0, left 0, top 1, left 1, right; row 1 likewise; then the two bottom segments.
  EXPECT_EQ(lines[0]->fetchColor().colorIndexValue(), 1);
  EXPECT_NE(lines[2]->fetchColor().colorIndexValue(), 1);
  const OdDbLinePtr& hidden = lines[9];
  EXPECT_TRUE(hidden->fetchStartPoint().isEqualTo(OdGePoint3d(20, -4, 0)));
  EXPECT_EQ(narrow(hidden->fetchLayerName()), "Defpoints");
  EXPECT_EQ(hidden->fetchColor().colorIndexValue(), 8);
  EXPECT_EQ(hidden->fetchLineweight(), 0);
  // It stays in the block but is not drawn.
  EXPECT_EQ(hidden->visibilityDefault(), 1);
  EXPECT_EQ(lines[4]->visibilityDefault(), 0);
}

// The entity answers a cell edge's line style, colour and double-line spacing from its content,
// and lists the edge overrides a cell holds by their legacy codes.
TEST_F(TableEntityTest, CellEdgeQueriesAndOverrideCodes) {
  OdDbTablePtr table = newTable(2, 2);
  table->unmergeCellRange(0, 0, 0, 1);
  OdArray<OdInt32> codes;
  EXPECT_FALSE(table->legacyCellOverrideKeys(1, 1, codes));
  EXPECT_TRUE(codes.isEmpty());
  OdCmColor red;
  red.setColorIndexValue(1);
  table->assignCellGridColor(1, 1, 1, red);
  table->assignCellGridLineweight(1, 1, 1, 50);
  table->assignCellGridVisibility(1, 1, 1, 1);
  table->tableContent()->setGridLineStyle(1, 1, 1, 2);
  table->tableContent()->setGridDoubleLineSpacing(1, 1, 1, 0.75);
  EXPECT_EQ(table->cellGridColor(1, 1, 1), red);
  EXPECT_EQ(table->cellGridLineStyle(1, 1, 1), 2);
  EXPECT_DOUBLE_EQ(table->cellGridDoubleLineSpacing(1, 1, 1), 0.75);
  EXPECT_NE(table->cellGridColor(1, 0, 1), red);
  EXPECT_TRUE(table->legacyCellOverrideKeys(1, 1, codes));
  EXPECT_EQ(std::vector<OdInt32>(codes.begin(), codes.end()), (std::vector<OdInt32>{136, 140, 144}));
}

// The round-trip cell data of an older file is taken only while the cell's text is the text it
// was saved with, and its override word only while the low bits still agree.
TEST_F(TableEntityTest, RoundTripCellDataNeedsTheSavedText) {
  struct Case {
    const char* name;
    double checksumShift;
    OdUInt32 flags;
    bool takesValue;
    OdUInt32 expectedFlags;
  };
  const Case cases[] = {{"unchanged text and bits", 0.0, 0x40012, true, 0x40012},
                        {"edited text", 1.0, 0x40012, false, 0x40012},
                        {"other low bits", 0.0, 0x40013, true, 0x12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdTableCellRecord cell;
    cell.value = OdValue(OdString(OD_T("AB")));
    cell.cellOverrideFlags = 0x12;
    const double checksum = cellTextChecksum(cell.formattedValueText()) + c.checksumShift;
    cell.applyRoundTripCellData(checksum, c.flags, 7, OdValue(2.5));
    EXPECT_EQ(cell.extendedCellFlags, c.takesValue ? 7 : 0);
    EXPECT_EQ(cell.value.dataType(), c.takesValue ? OdValue::kDouble : OdValue::kString);
    EXPECT_EQ(cell.cellOverrideFlags, c.expectedFlags);
  }
  // "AB": 65 * 1 + 66 * 2.
  EXPECT_DOUBLE_EQ(cellTextChecksum(OdString(OD_T("AB"))), 197.0);
}

TEST_F(TableEntityTest, BlockHoldsFillsContentsAndBlockCellsInOrder) {
  OdDbTablePtr table = newTable(3, 2);
  table->assignCellText(0, 0, OdString(OD_T("Title")));
  table->assignCellText(1, 1, OdString(OD_T("42")));
  OdCmColor yellow;
  yellow.setColorIndexValue(2);
  table->assignCellBackgroundNone(1, 0, false);
  table->assignCellBackgroundColor(1, 0, yellow);
  // A block cell with a small block of one line.
  OdDbBlockTableRecordPtr mark = OdDbBlockTableRecord::newInstance();
  mark->setRecordName(OdString(OD_T("MARK")));
  OdSmartPtr<OdDbBlockTable> blocks =
      OdSmartPtr<OdDbBlockTable>::cast(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite));
  const OdDbObjectId markId = blocks->addRecord(mark.get());
  OdDbLinePtr stroke = OdDbLine::createObject();
  stroke->applyDatabaseDefaults(m_db.get());
  stroke->assignEndPoint(OdGePoint3d(1, 1, 0));
  mark->addEntity(stroke.get());
  table->assignCellType(2, 1, 2);
  table->assignCellBlockRecord(2, 1, markId, true);
  ASSERT_EQ(table->rebuildTableBlock(true), eOk);
  std::vector<std::string> kinds;
  for (const OdDbEntityPtr& e : blockEntities(table.get())) {
    const std::string kind = narrow(e->classDescriptor()->dxfName());
    if (kind != "LINE") kinds.push_back(kind);
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"MTEXT", "SOLID", "MTEXT", "INSERT"}));
}

// A cell of several contents draws them from a block of its own: stacked one under the other, side by
// side, or flowing (side by side, or one under the other when twice the text height does not fit
// an item's width), each text placed by its measured size and the spacing of its arrangement.
TEST_F(TableEntityTest, SeveralContentsOfACellStandInTheirArrangement) {
  struct Case {
    const char* what;
    OdInt32 layout;
    double columnWidth;
    bool stacked;  // one under the other
    OdInt32 gapCode;
  } cases[] = {
      {"stacked", 4, 30.0, true, 32},
      {"side by side", 2, 30.0, false, 16},
      {"flowing", 1, 30.0, false, 32},
      {"flowing in a narrow cell", 1, 0.4, true, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbTablePtr table = newTable(3, 2);
    table->assignColumnWidth(0, c.columnWidth);
    table->assignRowHeight(2, 20.0);
    OdSmartPtr<OdDbTableContent> content = table->tableContent();
    content->setText(2, 0, OdString(OD_T("AB")));
    content->createContent(2, 0, 1);
    content->setTextAt(2, 0, 1, OdString(OD_T("CDE")));
    content->setContentLayout(2, 0, c.layout);
    content->setMargins(2, 0, 16, 0.5);
    content->setMargins(2, 0, 32, 0.75);
    table->assignCellAlignment(2, 0, 1);
    ASSERT_EQ(table->rebuildTableBlock(true), eOk);

    // The sizes each text is measured with.
    OdDbTableImpl* self = OdDbTableImpl::getImpl(table.get());
    const double cw = c.columnWidth, ch = 20.0;
    CellContentLayout first, second;
    self->makeCellTextItem(table.get(), 2, 0, c.layout == 2 ? cw / 2 : cw, c.layout == 4 ? ch / 2 : ch, first, 0);
    self->makeCellTextItem(table.get(), 2, 0, c.layout == 2 ? cw / 2 : cw, c.layout == 4 ? ch / 2 : ch, second, 1);
    const double gap = table->cellMargin(2, 0, c.gapCode);

    std::vector<OdGePoint3d> places;
    for (const OdDbEntityPtr& e : blockEntities(table.get())) {
      OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(e.get());
      if (reference.isNull()) continue;
      OdDbBlockTableRecordPtr block =
          OdDbBlockTableRecordPtr::cast(reference->fetchBlockRecordId().fetchObject(OdDb::kForRead));
      ASSERT_FALSE(block.isNull());
      for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
        if (OdDbMTextPtr text = OdDbMTextPtr::cast(it->openCurrent().get()); !text.isNull())
          places.push_back(text->insertionPoint());
    }
    ASSERT_EQ(places.size(), 2u);
    // Top-left aligned: the first at the frame's corner, the second below it or beside it at the
    // first one's height.
    EXPECT_NEAR(places[0].x, 0.0, 1e-9);
    EXPECT_NEAR(places[0].y, 0.0, 1e-9);
    if (c.stacked) {
      EXPECT_NEAR(places[1].x, 0.0, 1e-9);
      EXPECT_NEAR(places[1].y, -(first.height + gap), 1e-9);
    } else {
      EXPECT_NEAR(places[1].x, first.width + gap, 1e-9);
      EXPECT_NEAR(places[1].y, first.height, 1e-9);
    }
    EXPECT_GT(second.width, 0.0);
  }
}

// A block among a cell's contents keeps its own scale and hangs from the top of the row of items,
// beside the text before it (aligned top left) or below it.
TEST_F(TableEntityTest, ABlockAmongSeveralContentsHangsFromTheirTop) {
  OdDbBlockTableRecordPtr mark = OdDbBlockTableRecord::newInstance();
  mark->setRecordName(OdString(OD_T("MARK")));
  OdSmartPtr<OdDbBlockTable> blocks =
      OdSmartPtr<OdDbBlockTable>::cast(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite));
  const OdDbObjectId markId = blocks->addRecord(mark.get());
  OdDbLinePtr stroke = OdDbLine::createObject();
  stroke->applyDatabaseDefaults(m_db.get());
  stroke->assignStartPoint(OdGePoint3d(0.5, 0.25, 0));
  stroke->assignEndPoint(OdGePoint3d(2, 1, 0));
  mark->addEntity(stroke.get());
  for (OdInt32 layout : {2, 4}) {
    SCOPED_TRACE(layout == 2 ? "side by side" : "stacked");
    OdDbTablePtr table = newTable(3, 2);
    table->assignColumnWidth(0, 30.0);
    table->assignRowHeight(2, 20.0);
    OdSmartPtr<OdDbTableContent> content = table->tableContent();
    content->setText(2, 0, OdString(OD_T("AB")));
    content->createContent(2, 0, 1);
    content->setBlockIdAt(2, 0, 1, markId);
    content->setAutoScaleOfContent(2, 0, 1, false);
    content->setScaleOfContent(2, 0, 1, 1.0);
    content->setContentLayout(2, 0, layout);
    table->assignCellAlignment(2, 0, 1);
    ASSERT_EQ(table->rebuildTableBlock(true), eOk);

    OdDbTableImpl* self = OdDbTableImpl::getImpl(table.get());
    CellContentLayout text, block;
    self->makeCellTextItem(table.get(), 2, 0, layout == 2 ? 15.0 : 30.0, layout == 4 ? 10.0 : 20.0, text, 0);
    self->makeCellBlockItem(table.get(), 2, 0, 30.0, 20.0, block, 1);
    ASSERT_TRUE(block.present);
    OdGePoint3d expected;
    if (layout == 2) {
      // Beside the text; its top at the text's height.
      const double gap = table->cellMargin(2, 0, 16);
      expected = OdGePoint3d(text.width + gap - block.offset.x, -(block.offset.y + block.height - text.height), 0);
    } else {
      // Below the text, the block's top at the running y.
      const double gap = table->cellMargin(2, 0, 32);
      expected = OdGePoint3d(-block.offset.x, -(text.height + gap) - (block.offset.y + block.height), 0);
    }
    std::vector<OdGePoint3d> places;
    for (const OdDbEntityPtr& e : blockEntities(table.get())) {
      OdDbBlockReferencePtr cell = OdDbBlockReference::tryCast(e.get());
      if (cell.isNull()) continue;
      OdDbBlockTableRecordPtr own =
          OdDbBlockTableRecordPtr::cast(cell->fetchBlockRecordId().fetchObject(OdDb::kForRead));
      ASSERT_FALSE(own.isNull());
      for (OdDbObjectIteratorPtr it = own->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
        if (OdDbBlockReferencePtr item = OdDbBlockReference::tryCast(it->openCurrent().get()); !item.isNull()) {
          places.push_back(item->fetchPosition());
          EXPECT_NEAR(item->fetchScaleFactors().sx, 1.0, 1e-12);
        }
    }
    ASSERT_EQ(places.size(), 1u);
    EXPECT_NEAR(places[0].x, expected.x, 1e-9);
    EXPECT_NEAR(places[0].y, expected.y, 1e-9);
  }
}

// Closing a table made in code gives it the drawing's table style, its row roles and a block of its
// own; its style follows whether it is erased.
TEST_F(TableEntityTest, ClosingATableGivesItStyleRolesAndItsOwnBlock) {
  OdDbBlockTableRecordPtr other = OdDbBlockTableRecord::newInstance();
  other->setRecordName(OdString(OD_T("OTHER")));
  OdSmartPtr<OdDbBlockTable> blocks =
      OdSmartPtr<OdDbBlockTable>::cast(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite));
  const OdDbObjectId otherId = blocks->addRecord(other.get());
  OdDbTablePtr table = OdDbTable::createObject();
  table->applyDatabaseDefaults(m_db.get());
  table->assignBlockRecord(otherId);
  modelSpace()->addEntity(table.get());
  table->assignSize(3, 2);
  table->assignAllColumnWidths(10.0);
  table->assignAllRowHeights(4.0);
  const OdDbObjectId id = table->ownId();
  table = reopen(table);
  EXPECT_FALSE(table->fetchTableStyle().isNull());
  EXPECT_EQ(table->fetchTableStyle(), m_db->getCTABLESTYLE());
  EXPECT_EQ(table->fetchRowType(0), OdDbTable::kTitleRow);
  EXPECT_EQ(table->fetchRowType(1), OdDbTable::kHeaderRow);
  EXPECT_EQ(table->fetchRowType(2), OdDbTable::kDataRow);
  EXPECT_EQ(table->mergedColumnSpan(0, 0), 2u);
  EXPECT_NE(table->fetchBlockRecordId(), otherId);
  EXPECT_FALSE(table->fetchBlockRecordId().isNull());
  const OdDbObjectId styleId = table->fetchTableStyle();
  auto styleHoldsTable = [&] {
    OdDbObjectPtr style = styleId.fetchObject(OdDb::kForRead);
    return !style.isNull() && style->holdsPersistentReactor(id);
  };
  EXPECT_TRUE(styleHoldsTable());
  // With undo recording the erased table stays in the drawing and can be revived.
  ASSERT_NE(OdDbDatabaseUndoState::undoRecorder(m_db.get(), true), nullptr);
  table->setErasedState(true);
  table = nullptr;
  EXPECT_FALSE(styleHoldsTable());
  OdDbObjectPtr erased = id.fetchObject(OdDb::kForWrite, true);
  ASSERT_FALSE(erased.isNull());
  erased->setErasedState(false);
  erased = nullptr;
  EXPECT_TRUE(styleHoldsTable());
}

// A copy keeps the block record made for it only when the copy's id map says the source's block was
// cloned along with it; otherwise its first close gives it a block of its own.
TEST_F(TableEntityTest, ACopyKeepsItsBlockOnlyWhenTheSourceBlockWasClonedWithIt) {
  OdDbTablePtr source = newTable(3, 2);
  const OdDbObjectId sourceBlock = source->fetchBlockRecordId();
  ASSERT_FALSE(sourceBlock.isNull());
  for (bool cloned : {true, false}) {
    SCOPED_TRACE(cloned ? "block cloned" : "block not cloned");
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::newInstance();
    record->setRecordName(OdString(OD_T("*T")));
    OdSmartPtr<OdDbBlockTable> blocks =
        OdSmartPtr<OdDbBlockTable>::cast(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite));
    const OdDbObjectId copyBlock = blocks->addRecord(record.get());
    record = nullptr;
    OdDbTablePtr copy = OdDbTable::createObject();
    copy->applyDatabaseDefaults(m_db.get());
    modelSpace()->addEntity(copy.get());
    copy->assignSize(3, 2);
    copy->assignBlockRecord(copyBlock);
    OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
    map->storePair(OdDbIdMapPair(sourceBlock, copyBlock, cloned ? 1 : 0));
    OdDbIdMapPair pair(source->ownId(), copy->ownId(), 1);
    copy->attachToOwnerAfterCopy(pair, modelSpace().get(), *map);
    copy = reopen(copy);
    EXPECT_EQ(copy->fetchBlockRecordId() == copyBlock, cloned);
    EXPECT_FALSE(copy->fetchBlockRecordId().isNull());
  }
}

// Suppressing the title hands its role to the header that follows; the rows keep their contents.
TEST_F(TableEntityTest, TitleAndHeaderRolesMoveWhenSuppressed) {
  auto roles = [](const OdDbTable* t) {
    std::string out;
    for (OdUInt32 r = 0; r < t->fetchRowCount(); ++r) out += std::to_string(t->fetchRowType(int(r)));
    return out;
  };
  OdDbTablePtr table = newTable(3, 2);
  ASSERT_EQ(roles(table.get()), "241");
  struct Step {
    const char* what;
    bool title;  // else the header
    bool suppress;
    const char* roles;
    bool titleSuppressed, headerSuppressed;
  } steps[] = {
      {"title suppressed", true, true, "411", true, false}, {"title suppressed again", true, true, "411", true, false},
      {"title shown", true, false, "241", false, false},    {"header suppressed", false, true, "211", false, true},
      {"header shown", false, false, "241", false, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.title)
      table->assignTitleSuppressed(step.suppress);
    else
      table->assignHeaderSuppressed(step.suppress);
    EXPECT_EQ(roles(table.get()), step.roles);
    EXPECT_EQ(table->fetchTitleSuppressed(), step.titleSuppressed);
    EXPECT_EQ(table->fetchHeaderSuppressed(), step.headerSuppressed);
  }
  // A title row alone has no header to suppress.
  OdDbTablePtr single = newTable(1, 2);
  ASSERT_EQ(roles(single.get()), "2");
  EXPECT_FALSE(single->fetchHeaderSuppressed());
  single->assignHeaderSuppressed(true);
  EXPECT_EQ(roles(single.get()), "2");
  single->assignTitleSuppressed(true);
  EXPECT_EQ(roles(single.get()), "1");
}

// What an editor changes of a table's sizes and merges, and what it is refused.
TEST_F(TableEntityTest, SizesMergesRotationsAndBackgroundsAsAnEditorSetsThem) {
  OdDbTablePtr table = newTable(4, 3);
  table->unmergeCellRange(0, 0, 0, 2);
  table->assignColumnWidth(0, 10.0);
  table->assignColumnWidth(1, 20.0);
  table->assignColumnWidth(2, 30.0);
  table->assignTableWidth(120.0);
  EXPECT_DOUBLE_EQ(table->fetchColumnWidth(0), 20.0);
  EXPECT_DOUBLE_EQ(table->fetchColumnWidth(1), 40.0);
  EXPECT_DOUBLE_EQ(table->fetchColumnWidth(2), 60.0);

  auto refusedWith5 = [](const std::function<void()>& change) {
    try {
      change();
    } catch (const OdError& e) {
      return e.code() == eInvalidInput;
    }
    return false;
  };
  EXPECT_TRUE(refusedWith5([&] { table->insertColumnsAt(1, 0.0, 1); }));
  EXPECT_TRUE(refusedWith5([&] { table->assignRowCount(0); }));
  EXPECT_EQ(table->fetchRowCount(), 4u);
  // A negative width is taken as given.
  table->insertColumnsAt(3, -2.0, 1);
  ASSERT_EQ(table->fetchColumnCount(), 4u);
  EXPECT_DOUBLE_EQ(table->fetchColumnWidth(3), -2.0);
  table->deleteColumnsAt(3, 1);

  table->mergeCellRange(1, 2, 1, 2);
  // The same range again changes nothing; one whose corner lies in a range reaching further up or
  // left is refused; a rectangle touching part of a range unmerges all of it.
  table->mergeCellRange(1, 2, 1, 2);
  EXPECT_EQ(table->mergedRowSpan(1, 1), 2u);
  EXPECT_TRUE(refusedWith5([&] { table->mergeCellRange(2, 3, 2, 2); }));
  EXPECT_TRUE(refusedWith5([&] { table->mergeCellRange(2, 3, 1, 1); }));
  table->unmergeCellRange(2, 3, 2, 2);
  EXPECT_EQ(table->mergedRowSpan(1, 1), 1u);
  EXPECT_FALSE(table->isCoveredCell(2, 2));

  // Quarter turns; an angle of no quarter turn (-pi/2 among them) reads as none.
  for (int code : {1, 2, 3, 0, 7}) {
    table->assignCellTextRotation(3, 0, code);
    EXPECT_EQ(table->fetchCellTextRotation(3, 0), code == 7 ? 0 : code) << code;
  }
  table->tableContent()->setRotation(3, 0, -std::numbers::pi / 2);
  EXPECT_EQ(table->fetchCellTextRotation(3, 0), 0);

  // Clearing a None background gives ByBlock.
  table->assignCellBackgroundNone(3, 1, true);
  EXPECT_TRUE(table->fetchCellBackgroundNone(3, 1));
  table->assignCellBackgroundNone(3, 1, false);
  EXPECT_FALSE(table->fetchCellBackgroundNone(3, 1));
  EXPECT_TRUE(table->fetchCellBackgroundColor(3, 1).isByBlockColor());
}

// An audit names a table whose style is no table style, and with fixing gives it the drawing's.
TEST_F(TableEntityTest, AuditSetsAnInvalidTableStyleToTheDefault) {
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix ? "fixing" : "reporting");
    OdDbTablePtr table = newTable(3, 2);
    const OdDbObjectId layer = m_db->getCLAYER();
    table->tableContent()->setTableStyleId(layer);
    AuditFindings findings;
    findings.assignFixMode(fix);
    table->auditObject(&findings);
    int named = 0;
    for (const std::string& line : findings.lines)
      named += line.find("TableStyle (" + narrow(handleToText(layer.handleValue())) + ")") != std::string::npos &&
               line.find("Invalid") != std::string::npos && line.find("Set to Default") != std::string::npos;
    EXPECT_EQ(named, 1) << findings.all();
    if (fix)
      EXPECT_EQ(table->fetchTableStyle(), m_db->getCTABLESTYLE());
    else
      EXPECT_EQ(table->fetchTableStyle(), layer);
  }
}

// Moving a table: a turn turns its direction and keeps its sizes and manual breaks; a uniform scale
// scales every length of its content (margins, sizes, non-zero text heights, break spacing and the
// manual breaks, whose offsets it transforms); a non-uniform scale is refused and changes nothing.
TEST_F(TableEntityTest, TransformingATableScalesItsContentOnlyForAScale) {
  OdDbTablePtr table = newTable(3, 2);
  OdDbTableImpl* self = OdDbTableImpl::getImpl(table.get());
  OdSmartPtr<OdDbTableContent> content = table->tableContent();
  content->setMargins(2, 1, 2, 0.25);
  content->setTextHeight(2, 1, 0.5);
  self->m_breakSettings.breakOptions = 1;
  self->m_breakSettings.manualBreaks.push_back(OdTableManualBreak{OdGePoint3d(1, 0, 0), 3.0, 0});
  auto describe = [&] {
    std::string out =
        "w" + std::to_string(table->fetchColumnWidth(0)) + " h" + std::to_string(table->fetchRowHeight(1));
    out += " m" + std::to_string(table->cellMargin(2, 1, 2)) + " t" + std::to_string(content->textHeight(2, 1));
    out += " s" + std::to_string(self->m_breakSettings.breakSpacing);
    const OdTableManualBreak& manual = self->m_breakSettings.manualBreaks.front();
    out += " b" + std::to_string(manual.height) + "@" + std::to_string(manual.position.x) + "," +
           std::to_string(manual.position.y);
    return out;
  };
  const std::string before = describe();

  ASSERT_EQ(table->applyTransform(OdGeMatrix3d::makeRotationMatrix(std::numbers::pi / 2, OdGeVector3d(0, 0, 1))), eOk);
  EXPECT_EQ(describe(), before);
  EXPECT_TRUE(table->fetchDirection().isEqualTo(OdGeVector3d(0, 1, 0)));

  ASSERT_EQ(table->applyTransform(OdGeMatrix3d::makeUniformScaling(2.0)), eOk);
  EXPECT_EQ(describe(), "w20.000000 h8.000000 m0.500000 t1.000000 s1.980000 b6.000000@2.000000,0.000000");
  EXPECT_TRUE(table->fetchDirection().isEqualTo(OdGeVector3d(0, 1, 0)));

  const std::string scaled = describe();
  const OdGeMatrix3d stretch = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(2.0, 1.0, 1.0));
  EXPECT_EQ(table->applyTransform(stretch), eCannotTransformByNonUniformScalingMatrix);
  EXPECT_EQ(describe(), scaled);
}

// A table made in memory, in no database, draws a block it generates on its first draw: in place
// without a transform, and under its own transform once it is moved.
TEST_F(TableEntityTest, ATableOutsideADatabaseDrawsTheBlockItGenerates) {
  for (bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "moved" : "in place");
    OdDbTablePtr table = OdDbTable::createObject();
    table->assignSize(2, 2);
    table->assignAllColumnWidths(10.0);
    table->assignAllRowHeights(4.0);
    if (moved) table->assignPosition(OdGePoint3d(5, 6, 0));
    drawtest::Recorder recorder;
    EXPECT_TRUE(table->produceWorldGeometry(&recorder.world));
    std::vector<std::string> frame;
    bool drewLines = false;
    for (const std::string& call : recorder.log.calls) {
      if (call.rfind("push", 0) == 0 || call == "pop" || call.rfind("nested", 0) == 0) frame.push_back(call);
      drewLines = drewLines || call.rfind("polyline", 0) == 0;
    }
    ASSERT_FALSE(frame.empty());
    if (moved) {
      EXPECT_EQ(frame.front(), "push (5,6,0)");
      EXPECT_EQ(frame.back(), "pop");
    } else {
      EXPECT_EQ(frame.front().rfind("nested", 0), 0u);
      EXPECT_EQ(std::count(frame.begin(), frame.end(), std::string("pop")), 0);
    }
    EXPECT_TRUE(drewLines);
  }
}

// A broken table repeats its title row, which holds a block, at the top of every part: each part's
// block reference stands in its own title cell, the repeats leave the first part's where it is,
// and a turned table turns every copy once.
TEST_F(TableEntityTest, RepeatedTitleBlocksStandInTheirOwnParts) {
  OdDbBlockTableRecordPtr mark = OdDbBlockTableRecord::newInstance();
  mark->setRecordName(OdString(OD_T("MARK")));
  OdSmartPtr<OdDbBlockTable> blocks =
      OdSmartPtr<OdDbBlockTable>::cast(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite));
  const OdDbObjectId markId = blocks->addRecord(mark.get());
  OdDbLinePtr stroke = OdDbLine::createObject();
  stroke->applyDatabaseDefaults(m_db.get());
  stroke->assignEndPoint(OdGePoint3d(1, 1, 0));
  mark->addEntity(stroke.get());
  for (const double turn : {0.0, M_PI / 2}) {
    SCOPED_TRACE(turn);
    OdDbTablePtr table = newTable(12, 2);
    table->assignDirection(OdGeVector3d(std::cos(turn), std::sin(turn), 0.0));
    table->assignCellType(0, 0, 2);
    table->assignCellBlockRecord(0, 0, markId, true);
    OdDbTableImpl* impl = OdDbTableImpl::getImpl(table.get());
    impl->m_breakSettings.breakOptions = 1 | 2;
    impl->m_breakSettings.breakFlowDirection = 1;
    impl->m_breakSettings.breakSpacing = 3.0;
    impl->m_breakSettings.manualBreaks.push_back(OdTableManualBreak{});
    impl->m_breakSettings.manualBreaks.back().height = 13.0;
    ASSERT_EQ(table->rebuildTableBlock(true), eOk);
    const std::vector<OdTableBreakRowRange> parts = impl->m_breakSettings.breakRowRanges;
    ASSERT_GE(parts.size(), 3u);
    std::vector<OdDbBlockReferencePtr> inserts;
    for (const OdDbEntityPtr& e : blockEntities(table.get()))
      if (OdDbBlockReferencePtr ref = OdDbBlockReference::tryCast(e.get()); !ref.isNull()) inserts.push_back(ref);
    ASSERT_EQ(inserts.size(), parts.size());
    for (std::size_t k = 1; k < inserts.size(); ++k) {
      const OdGeVector3d moved = inserts[k]->fetchPosition() - inserts[0]->fetchPosition();
      EXPECT_NEAR(moved.x, parts[k].position.x, 1e-9) << k;
      EXPECT_NEAR(moved.y, parts[k].position.y, 1e-9) << k;
      EXPECT_NEAR(inserts[k]->fetchRotation(), inserts[0]->fetchRotation(), 1e-9) << k;
    }
    EXPECT_NEAR(std::remainder(inserts[0]->fetchRotation() - turn, 2 * M_PI), 0.0, 1e-9);
  }
}

TEST_F(TableEntityTest, RebuildsReplaceEntitiesInPlaceAndEraseTheSurplus) {
  OdDbTablePtr table = newTable(3, 2);
  ASSERT_EQ(table->rebuildTableBlock(true), eOk);
  std::vector<OdDbObjectId> before;
  for (const OdDbEntityPtr& e : blockEntities(table.get())) before.push_back(e->ownId());
  ASSERT_EQ(table->rebuildTableBlock(true), eOk);
  std::vector<OdDbObjectId> after;
  for (const OdDbEntityPtr& e : blockEntities(table.get())) after.push_back(e->ownId());
  EXPECT_EQ(before, after);
  table->deleteRowsAt(2, 1);
  ASSERT_EQ(table->rebuildTableBlock(true), eOk);
  const std::vector<OdDbEntityPtr> fewer = blockEntities(table.get());
  ASSERT_LT(fewer.size(), before.size());
  for (std::size_t i = 0; i < fewer.size(); ++i) EXPECT_EQ(fewer[i]->ownId(), before[i]);
}

TEST_F(TableEntityTest, ScaledTableGetsItsBlockContentsUnscaled) {
  OdDbTablePtr table = newTable(2, 2);
  table->assignScaleFactors(OdGeScale3d(2.0, 2.0, 2.0));
  ASSERT_EQ(table->rebuildTableBlock(true), eOk);
  // The first line is the top of cell (0, 0): 10 long in the table, 5 in the block.
  const std::vector<OdDbLinePtr> lines = blockLines(table.get());
  ASSERT_FALSE(lines.empty());
  EXPECT_NEAR(lines[0]->fetchStartPoint().distanceTo(lines[0]->fetchEndPoint()), 5.0, 1e-9);
}

TEST_F(TableEntityTest, CellsMergesAndSizesSurviveDwgAndDxf) {
  OdDbTablePtr table = newTable(3, 3);
  table->assignCellText(0, 0, OdString(OD_T("Parts")));
  table->assignCellText(2, 1, OdString(OD_T("M8")));
  table->assignColumnWidth(2, 17.5);
  table->assignRowHeight(1, 6.0);
  table->mergeCellRange(1, 2, 2, 2);
  table->assignPosition(OdGePoint3d(5, 6, 0));
  // Closing brings the cell records older readers use up to date.
  table = reopen(table);
  auto describe = [](const OdDbTable* t) {
    std::string out = std::to_string(t->fetchRowCount()) + "x" + std::to_string(t->fetchColumnCount());
    out += " at " + std::to_string(t->fetchPosition().x) + "," + std::to_string(t->fetchPosition().y);
    for (OdUInt32 c = 0; c < t->fetchColumnCount(); ++c) out += " w" + std::to_string(t->fetchColumnWidth(c));
    for (OdUInt32 r = 0; r < t->fetchRowCount(); ++r) {
      out += "\n h" + std::to_string(t->fetchRowHeight(r)) + " type " + std::to_string(t->fetchRowType(int(r)));
      for (OdUInt32 c = 0; c < t->fetchColumnCount(); ++c)
        out += " [" + narrow(t->fetchCellText(int(r), int(c))) + "] " +
               std::to_string(t->mergedRowSpan(int(r), int(c))) + "/" +
               std::to_string(t->mergedColumnSpan(int(r), int(c)));
    }
    return out;
  };
  const std::string expected = describe(table.get());
  OdStaticRxObject<FileDwgStream> out;
  out.openForWriting();
  table->writeDwgFields(&out);
  OdStaticRxObject<FileDwgStream> in;
  in.openForReading(out.bufferBytes(), out.bitPosition());
  OdDbTablePtr fromDwg = OdDbTable::createObject();
  ASSERT_EQ(fromDwg->readDwgFields(&in), eOk);
  EXPECT_EQ(describe(fromDwg.get()), expected);

  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  table->writeDxfFields(dxf.get());
  dxf->rewind();
  OdDbTablePtr fromDxf = OdDbTable::createObject();
  ASSERT_EQ(fromDxf->readDxfFields(dxf.get()), eOk);
  // The DXF entity carries the cell records; the load turns them into the content.
  OdDbTableImpl::getImpl(fromDxf.get())->upgradeAfterLoad(fromDxf.get(), 1, OdDb::kDwgVersionR2010);
  EXPECT_EQ(describe(fromDxf.get()), expected);
}

TEST_F(TableEntityTest, BadSizesAndRangesAreRefused) {
  OdDbTablePtr table = newTable(3, 2);
  struct Case {
    const char* name;
    std::function<void(OdDbTable*)> call;
  } cases[] = {
      {"no rows", [](OdDbTable* t) { t->assignSize(0, 2); }},
      {"no columns", [](OdDbTable* t) { t->assignColumnCount(0); }},
      {"2^31 rows", [](OdDbTable* t) { t->assignRowCount(OdUInt32(1) << 31); }},
      {"2^31 columns", [](OdDbTable* t) { t->assignSize(2, OdUInt32(1) << 31); }},
      {"merge below the table", [](OdDbTable* t) { t->mergeCellRange(1, 7, 0, 1); }},
      {"merge left of the table", [](OdDbTable* t) { t->mergeCellRange(1, 2, -3, 1); }},
      {"zero row height", [](OdDbTable* t) { t->assignRowHeight(1, 0.0); }},
      {"sub-selection outside",
       [](OdDbTable* t) {
         if (t->assignSubSelection(0, 9, 0, 0) != eOk) throw OdError(eInvalidInput);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(c.call(table.get()), OdError);
    EXPECT_EQ(table->fetchRowCount(), 3u);
    EXPECT_EQ(table->fetchColumnCount(), 2u);
  }
}

// A cell naming a cell style its table style does not hold (as a damaged file may) keeps the
// fallbacks of its row and the table, and the table still builds.
TEST_F(TableEntityTest, UnknownCellStyleFallsBack) {
  OdDbTablePtr table = newTable(3, 2);
  table->assignCellText(2, 0, OdString(OD_T("a")));
  table->assignCellText(2, 1, OdString(OD_T("b")));
  OdDbLinkedTableDataImpl::getImpl(table->tableContent().get())->cellAt(2, 1)->cellStyleId = 9999;
  EXPECT_EQ(narrow(table->tableContent()->cellStyleName(2, 1)), "");
  EXPECT_GT(table->fetchCellTextHeight(2, 1), 0.0);
  ASSERT_EQ(table->rebuildTableBlock(true), eOk);
  EXPECT_EQ(countOf(table.get(), "MTEXT"), 2);
}

// Row heights and column widths that are not numbers or are infinite, as a damaged file may hold:
// the rebuild is refused and the stored block stays; without a stored block the table draws nothing.
TEST_F(TableEntityTest, SizesThatAreNotFiniteKeepTheBlock) {
  struct Case {
    const char* what;
    bool row;
    double value;
  } cases[] = {
      {"row height not a number", true, std::numeric_limits<double>::quiet_NaN()},
      {"row height infinite", true, std::numeric_limits<double>::infinity()},
      {"column width not a number", false, std::numeric_limits<double>::quiet_NaN()},
      {"column width infinite", false, -std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbTablePtr table = newTable(2, 2);
    table->assignCellText(1, 1, OdString(OD_T("a")));
    table->assignCellBackgroundNone(1, 1, false);
    ASSERT_EQ(table->rebuildTableBlock(true), eOk);
    const std::size_t before = blockEntities(table.get()).size();
    if (c.row)
      table->tableContent()->setRowHeight(1, c.value);
    else
      table->tableContent()->setColumnWidth(1, c.value);
    EXPECT_EQ(table->rebuildTableBlock(true), eInvalidInput);
    EXPECT_EQ(blockEntities(table.get()).size(), before);
    for (const OdDbLinePtr& line : blockLines(table.get())) {
      const OdGePoint3d a = line->fetchStartPoint(), b = line->fetchEndPoint();
      EXPECT_TRUE(std::isfinite(a.x + a.y + a.z + b.x + b.y + b.z));
    }
    // As read from a file that lost the block.
    OdDbTableImpl::getImpl(table.get())->m_transientBlock = nullptr;
    table->OdDbBlockReference::assignBlockRecord(OdDbObjectId());
    drawtest::Recorder recorder;
    EXPECT_NO_THROW(table->produceWorldGeometry(&recorder.world));
    EXPECT_TRUE(recorder.log.calls.empty());
    table->setErasedState(true);
  }
}

TEST_F(TableEntityTest, BlockCellInsertingTheTablesOwnBlockIsBounded) {
  OdDbTablePtr table = newTable(2, 2);
  const OdDbObjectId own = table->fetchBlockRecordId();
  ASSERT_FALSE(own.isNull());
  table->assignCellType(1, 1, 2);
  table->assignCellBlockRecord(1, 1, own, true);
  // Either refused or built without a reference to itself; never endless.
  try {
    table->rebuildTableBlock(true);
  } catch (const OdError&) {
  }
  for (const OdDbEntityPtr& e : blockEntities(table.get()))
    if (OdDbBlockReferencePtr ref = OdDbBlockReferencePtr::cast(e.get()); !ref.isNull()) {
      EXPECT_NE(ref->fetchBlockRecordId(), own);
    }
  OdGeExtents3d box;
  EXPECT_EQ(table->geometricExtents(box), eOk);
}

TEST_F(TableEntityTest, TableBrokenIntoTenThousandPartsIsBounded) {
  OdDbTablePtr table = newTable(3, 1);
  table->assignRowCount(10002);
  OdDbTableImpl* impl = OdDbTableImpl::getImpl(table.get());
  impl->m_breakSettings.breakOptions = 1 | 2;
  impl->m_breakSettings.manualBreaks.push_back(OdTableManualBreak{});
  impl->m_breakSettings.manualBreaks.back().height = 0.5;  // every row is a part of its own
  impl->layOutBreakParts(table.get());
  const std::size_t parts = impl->m_breakSettings.breakRowRanges.size();
  EXPECT_GE(parts, 10000u);
  EXPECT_LE(parts, 10002u);
  // Each part follows the one before it.
  for (std::size_t k = 1; k < parts; ++k)
    ASSERT_EQ(impl->m_breakSettings.breakRowRanges[k].firstRow,
              impl->m_breakSettings.breakRowRanges[k - 1].lastRow + 1);
  // Not rebuilt on close: the full block of ten thousand rows is another test's matter.
  table->setErasedState(true);
}

// For file forms without breaks, every part after the first becomes a table of its own beside the
// source, holding the part's rows after the repeated title and header.
TEST_F(TableEntityTest, BrokenTableMakesSubTablesForOlderForms) {
  struct Case {
    const char* what;
    OdInt32 options;
    std::vector<OdTableBreakRowRange> ranges;
    std::vector<OdUInt32> subTableRows;
  } cases[] = {
      {"breaking off", 0x2, {{OdGePoint3d(), 2, 10}, {OdGePoint3d(30, 0, 0), 11, 20}}, {}},
      {"one part", 0x3, {{OdGePoint3d(), 0, 25}}, {}},
      {"three parts with labels",
       0x3,
       {{OdGePoint3d(), 2, 10}, {OdGePoint3d(30, 0, 0), 11, 20}, {OdGePoint3d(60, 0, 0), 21, 25}},
       {12, 7}},
      {"three parts without labels",
       0x1,
       {{OdGePoint3d(), 0, 10}, {OdGePoint3d(30, 0, 0), 11, 20}, {OdGePoint3d(60, 0, 0), 21, 25}},
       {10, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbTablePtr table = newTable(26, 2);
    ASSERT_EQ(table->fetchRowType(0), int(OdDbTable::kTitleRow));
    ASSERT_EQ(table->fetchRowType(1), int(OdDbTable::kHeaderRow));
    table->assignCellText(0, 0, OdString(OD_T("TITLE")));
    table->assignCellText(11, 1, OdString(OD_T("ELEVEN")));
    OdDbTableImpl* impl = OdDbTableImpl::getImpl(table.get());
    impl->m_breakSettings.breakOptions = c.options;
    impl->m_breakSettings.breakRowRanges = c.ranges;
    impl->m_breakSettings.subTableIds = {table->ownId()};  // a stale list: kept only when breaking is off
    impl->makeBreakSubTables(table.get());
    const std::vector<OdDbObjectId>& made = impl->m_breakSettings.subTableIds;
    if (c.options == 0x2) {
      EXPECT_EQ(made, std::vector<OdDbObjectId>{table->ownId()});
      continue;
    }
    ASSERT_EQ(made.size(), c.subTableRows.size());
    const int top = (c.options & 0x2) ? 2 : 0;
    for (std::size_t k = 0; k < made.size(); ++k) {
      OdDbTablePtr part = OdDbTable::tryCast(made[k].fetchObject().get());
      ASSERT_FALSE(part.isNull());
      EXPECT_EQ(part->fetchRowCount(), c.subTableRows[k]);
      EXPECT_EQ(part->fetchColumnCount(), 2u);
      EXPECT_EQ(part->fetchPosition(), c.ranges[k + 1].position);
      EXPECT_EQ(part->fetchTableStyle(), table->fetchTableStyle());
      EXPECT_EQ(part->recordedOwnerId(), table->recordedOwnerId());
      if (top > 0) {
        EXPECT_EQ(narrow(part->fetchCellText(0, 0)), "TITLE");
      }
      if (k == 0) {
        EXPECT_EQ(narrow(part->fetchCellText(top, 1)), "ELEVEN");
      }
    }
  }
}

}  // namespace entities_table_entity_test
