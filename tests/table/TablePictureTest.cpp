// Tables drawn as the converter draws them: grid lines, merged and hidden edges, coloured edges,
// fills, cell texts, block cells, rotated text, broken tables and a table without its block.
// With RASTOVA_PICTURE_DIR set, each picture is also written there as PNG for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "database/blocks/OdDbBlockTable.h"
#include "entities/planar/OdDbTrace.h"
#include "table/OdDbTableImpl.h"
#include "table/OdTableData.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/bridge/context/GraphicsModules.h"
#include "tests/table/TableTestSupport.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/DrawingCorpus.h"

namespace entities_table_picture_test {

namespace {

constexpr int kSize = 400;
constexpr OdUInt32 kRed = 0xFF0000, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

// What a probe expects near a world point: nothing, anything, or one colour.
struct Probe {
  double x, y;
  enum { kEmpty, kDrawn, kColour } expect;
  OdUInt32 colour = 0;
};

struct Picture {
  testpicture::Picture shown;
  bool drawnAt(long px, long row) const { return shown.rgb(px, row) != 0; }
  // The share of this picture's drawn pixels that the other one draws within a pixel.
  double shareDrawnIn(const Picture& other) const {
    long mine = 0, shared = 0;
    for (long y = 0; y < kSize; ++y)
      for (long x = 0; x < kSize; ++x) {
        if (!drawnAt(x, y)) continue;
        ++mine;
        bool found = false;
        for (long dx = -1; dx <= 1 && !found; ++dx)
          for (long dy = -1; dy <= 1 && !found; ++dy) found = other.drawnAt(x + dx, y + dy);
        shared += found;
      }
    return mine ? double(shared) / double(mine) : 0.0;
  }
  // The colours within two pixels of the world point.
  std::vector<OdUInt32> coloursNear(double x, double y) const {
    long px = 0, row = 0;
    shown.pixelOf(x, y, px, row);
    std::vector<OdUInt32> out;
    for (long dx = -2; dx <= 2; ++dx)
      for (long dy = -2; dy <= 2; ++dy)
        if (const OdUInt32 c = shown.rgb(px + dx, row + dy)) out.push_back(c);
    return out;
  }
  // The box of drawn pixels of the world rectangle, in pixels: width and height (0 when none).
  void drawnBox(double x0, double y0, double x1, double y1, long& width, long& height) const {
    long c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    shown.pixelOf(x0, y0, c0, r0);
    shown.pixelOf(x1, y1, c1, r1);
    long minX = kSize, maxX = -1, minY = kSize, maxY = -1;
    for (long px = std::min(c0, c1); px <= std::max(c0, c1); ++px)
      for (long row = std::min(r0, r1); row <= std::max(r0, r1); ++row) {
        if (!drawnAt(px, row)) continue;
        minX = std::min(minX, px), maxX = std::max(maxX, px), minY = std::min(minY, row), maxY = std::max(maxY, row);
      }
    width = maxX < 0 ? 0 : maxX - minX + 1;
    height = maxY < 0 ? 0 : maxY - minY + 1;
  }
};

class TablePictureTest : public entities_table_test::TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    if (HasFatalFailure()) return;
    m_gi = bridge_graphics_modules::loadGiModule();
    ASSERT_FALSE(m_gi.isNull());
  }
  void TearDown() override {
    m_context = nullptr;
    m_gi = nullptr;
    bridge_graphics_modules::dropGiModule();
    TableFixture::TearDown();
  }

 public:
  // Draws the table alone, fitted into the picture with the given world window (or its extents).
  Picture draw(const std::string& name, OdDbTable* table, const OdGeExtents3d* window = nullptr) {
    m_context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
    m_context->bindDatabase(table->residentDatabase() ? table->residentDatabase() : m_db.get(), true);
    testpicture::Frame frame;
    frame.width = frame.height = kSize;
    frame.margin = 1.1;
    if (window) frame.window = *window;
    return Picture{testpicture::draw(*m_context, {table}, "table_" + name, frame)};
  }

  void check(const Picture& picture, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
      const std::vector<OdUInt32> seen = picture.coloursNear(p.x, p.y);
      switch (p.expect) {
        case Probe::kEmpty: EXPECT_TRUE(seen.empty()) << "drawn at " << p.x << ", " << p.y; break;
        case Probe::kDrawn: EXPECT_FALSE(seen.empty()) << "nothing at " << p.x << ", " << p.y; break;
        case Probe::kColour:
          EXPECT_NE(std::find(seen.begin(), seen.end(), p.colour), seen.end())
              << "no " << std::hex << p.colour << " at " << std::dec << p.x << ", " << p.y;
          break;
      }
    }
  }

  // A block of one filled square 0..1, for block cells.
  OdDbObjectId squareBlock() {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(OdString(OD_T("SQUARE")));
    OdSmartPtr<OdDbBlockTable> blocks =
        OdSmartPtr<OdDbBlockTable>::cast(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite));
    const OdDbObjectId id = blocks->addRecord(block.get());
    OdDbSolidPtr solid = OdDbSolid::createObject();
    solid->applyDatabaseDefaults(m_db.get());
    solid->setColorIndexValue(1);
    solid->assignPointAt(0, OdGePoint3d(0, 0, 0));
    solid->assignPointAt(1, OdGePoint3d(1, 0, 0));
    solid->assignPointAt(2, OdGePoint3d(0, 1, 0));
    solid->assignPointAt(3, OdGePoint3d(1, 1, 0));
    block->addEntity(solid.get());
    return id;
  }

  OdRxModulePtr m_gi;
  OdSmartPtr<OdGiContextForDbDatabase> m_context;
};

constexpr auto E = Probe::kEmpty;
constexpr auto D = Probe::kDrawn;
constexpr auto C = Probe::kColour;

}  // namespace

// A 4 x 3 table, columns 10 wide and rows 4 high from (0, 0) down: the title row 0 is one merged
// cell, row 1 the header.
TEST_F(TablePictureTest, GridFillsAndEdgesShowOnPixels) {
  struct Case {
    const char* name;
    std::function<void(TablePictureTest&, OdDbTable*)> edit;
    std::vector<Probe> probes;
  } cases[] = {
      {"title_header",
       [](TablePictureTest&, OdDbTable*) {},
       // The outline, the header's column lines, none inside the merged title, and no fill.
       {{15, 0, D}, {15, -16, D}, {0, -8, D}, {30, -8, D}, {10, -6, D}, {10, -2, E}, {15, -10, E}, {5, -12, D}}},
      {"fill",
       [](TablePictureTest&, OdDbTable* t) {
         OdCmColor red;
         red.setColorIndexValue(1);
         t->assignCellBackgroundNone(2, 1, false);
         t->assignCellBackgroundColor(2, 1, red);
       },
       {{15, -10, C, kRed}, {5, -10, E}, {25, -10, E}}},
      {"hidden_and_coloured",
       [](TablePictureTest&, OdDbTable* t) {
         OdCmColor green;
         green.setColorIndexValue(3);
         t->assignCellGridVisibility(2, 2, 2, 1);  // right edge of (2, 2)
         t->assignCellGridColor(2, 0, 8, green);  // left edge of (2, 0)
       },
       {{30, -10, E}, {30, -14, D}, {0, -10, C, kGreen}, {0, -14, C, kWhite}, {25, -12, D}}},
      {"merged",
       [](TablePictureTest&, OdDbTable* t) { t->mergeCellRange(2, 3, 0, 1); },
       {{5, -12, E}, {15, -12, E}, {10, -10, E}, {10, -14, E}, {20, -14, D}, {25, -12, D}}},
      {"block_cell",
       [](TablePictureTest& test, OdDbTable* t) {
         t->assignCellType(3, 2, 2);
         t->assignCellBlockRecord(3, 2, test.squareBlock(), true);
       },
       {{25, -14, C, kRed}, {15, -14, E}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    OdDbTablePtr table = newTable(4, 3);
    c.edit(*this, table.get());
    table = reopen(table);
    const Picture picture = draw(c.name, table.get());
    check(picture, c.probes);
  }
}

TEST_F(TablePictureTest, CellTextsAndRotatedTextAreDrawnInTheirCells) {
  OdDbTablePtr table = newTable(4, 3);
  table->assignRowTypeTextHeight(1.5, OdDbTable::kAllRows);
  table->assignCellText(0, 0, OdString(OD_T("PARTS LIST")));
  table->assignCellText(1, 0, OdString(OD_T("ITEM")));
  table->assignRowHeight(2, 12.0);
  table->assignCellText(2, 1, OdString(OD_T("TURNED")));
  table->assignCellTextRotation(2, 1, 1);
  table = reopen(table);
  const Picture picture = draw("texts", table.get());
  long w = 0, h = 0;
  // The title is centred: ink in the middle of the row, none near its ends.
  picture.drawnBox(11, -3.5, 19, -0.5, w, h);
  EXPECT_GT(w, 0);
  picture.drawnBox(0.5, -3.5, 2, -0.5, w, h);
  EXPECT_EQ(w, 0);
  picture.drawnBox(0.5, -7.5, 9.5, -4.5, w, h);
  EXPECT_GT(w, 0);
  // The turned text runs up its cell: taller than wide.
  picture.drawnBox(10.5, -19.5, 19.5, -8.5, w, h);
  EXPECT_GT(h, 2 * w);
}

TEST_F(TablePictureTest, BrokenTableDrawsItsPartsSideBySide) {
  OdDbTablePtr table = newTable(10, 2);
  OdDbTableImpl* impl = OdDbTableImpl::getImpl(table.get());
  impl->m_breakSettings.breakOptions = 1 | 2;  // repeat the title and header in each part
  impl->m_breakSettings.breakFlowDirection = 1;
  impl->m_breakSettings.breakSpacing = 5.0;
  impl->m_breakSettings.manualBreaks.push_back(OdTableManualBreak{});
  // Title, header and two data rows; the first part takes one overflow more and holds six.
  impl->m_breakSettings.manualBreaks.back().height = 16.0;
  table->assignRowHeight(5, 4.0);  // marks the table changed
  table = reopen(table);
  ASSERT_EQ(impl->m_breakSettings.breakRowRanges.size(), 2u);
  const Picture picture = draw("broken", table.get());
  EXPECT_EQ(impl->m_breakSettings.breakRowRanges[1].firstRow, 8);
  // The first part is 20 wide and 32 high; the second stands 5 to its right with the title and
  // header repeated above rows 8 and 9.
  check(picture, {{10, 0, D},
                  {10, -30, D},
                  {15, -32, D},
                  {22.5, 0, E},
                  {22.5, -8, E},
                  {35, 0, D},
                  {35, -2, E},
                  {25, -6, D},
                  {35, -6, D},
                  {35, -16, D},
                  {30, -20, E}});
}

TEST_F(TablePictureTest, TableWithoutItsBlockIsRegeneratedForThePicture) {
  OdDbTablePtr table = newTable(3, 2);
  const OdDbObjectId built = table->fetchBlockRecordId();
  ASSERT_FALSE(built.isNull());
  // As read from a file that lost the block: the table names none and is not rebuilt by the reader.
  OdDbTableImpl::getImpl(table.get())->m_transientBlock = nullptr;
  table->OdDbBlockReference::assignBlockRecord(OdDbObjectId());
  const Picture picture = draw("no_block", table.get());
  check(picture, {{10, 0, D}, {0, -6, D}, {20, -6, D}, {10, -12, D}, {10, -6, D}, {5, -6, E}});
  // The drawing itself is left as it was.
  EXPECT_TRUE(table->fetchBlockRecordId().isNull());
}

// A shared drawing's table whose block name was taken out of the file: it is drawn from a block
// regenerated from its content, which shows the grid and texts the stored block shows.
TEST_F(TablePictureTest, SharedTableWithoutItsBlockLooksLikeItsStoredBlock) {
  std::string bytes;
  if (!corpus::readBytes(corpus::drawingPath("example_2007.dxf"), bytes)) GTEST_SKIP() << "no shared test data";
  std::string stripped = bytes;
  // The entity, not the class record: the name follows group code 0.
  std::size_t table = stripped.find("  0\nACAD_TABLE");
  if (table == std::string::npos) table = stripped.find("  0\r\nACAD_TABLE");
  ASSERT_NE(table, std::string::npos);
  // The block is named by the first group 2 of the record and its handle by group 343.
  for (const char* code : {"\n  2", "\n343"}) {
    const std::size_t at = stripped.find(code, table);
    ASSERT_NE(at, std::string::npos);
    const std::size_t valueEnd = stripped.find('\n', stripped.find('\n', at + 1) + 1);
    stripped.erase(at, valueEnd - at);
  }

  auto tableOf = [](OdDbDatabase* db) {
    OdDbTablePtr found;
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject());
    for (OdDbObjectIteratorPtr it = space->makeEntityIterator(); !it->isAtEnd() && found.isNull(); it->stepOnce())
      found = OdDbTable::tryCast(it->openCurrent().get());
    return found;
  };
  OdDbDatabasePtr stored = dbtest::loadDrawingBytes(bytes);
  OdDbDatabasePtr regenerated = dbtest::loadDrawingBytes(stripped);
  OdDbTablePtr a = tableOf(stored.get());
  OdDbTablePtr b = tableOf(regenerated.get());
  ASSERT_FALSE(a.isNull());
  ASSERT_FALSE(b.isNull());
  ASSERT_FALSE(a->fetchBlockRecordId().isNull());
  ASSERT_TRUE(b->fetchBlockRecordId().isNull());
  OdGeExtents3d window;
  ASSERT_EQ(a->geometricExtents(window), eOk);
  const Picture first = draw("shared_stored", a.get(), &window);
  const Picture second = draw("shared_regenerated", b.get(), &window);
  EXPECT_GT(first.shareDrawnIn(second), 0.9);
  EXPECT_GT(second.shareDrawnIn(first), 0.9);
  a = nullptr;
  b = nullptr;
  m_context = nullptr;
}

}  // namespace entities_table_picture_test
