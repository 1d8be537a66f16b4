// Dimensions on the constraints layer, drawn as the converter draws a drawing: each shows as a grey
// dimension with blank closed arrowheads whose text stands above the line, 12 pixels high at every
// zoom; from a drawing of R2000 and one of R12 (a line from (0, 0) to (10, 0), its dimension line
// at y = 2). Drawing them once read a clone that was already gone. With RASTOVA_PICTURE_DIR set,
// each picture is also written there as PNG for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "dimension/OdDbDimension.h"
#include "dimension/OdDbDimensionImpl.h"
#include "dimrecompute/OdRecomputeDimBlockModule.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/RxInit.h"
#include "tests/bridge/context/GraphicsModules.h"
#include "tests/support/FixtureFile.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace dimension_constraint_dimension_picture_test {

namespace {

// The grey of constraint dimensions, true colour (186, 186, 186).
constexpr OdUInt32 kGrey = 0xBABABA;

// The grey, or a pixel of it that the smoothing of a slanted stroke or a glyph's edge has mixed
// with the black background.
bool isGrey(OdUInt32 rgb) {
  const OdUInt32 r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return r == g && g == b && r + 8 >= 186 && r <= 186;
}

std::string fixture(const std::string& name) { return dbtest::fixtureBytes("dimension/" + name); }

// The dimensions of every block of the drawing that are constraint dimensions.
int constraintDimensions(OdDbDatabase* db) {
  int found = 0;
  OdDbSymbolTablePtr blocks = OdDbSymbolTable::tryCast(db->idOfBlockTable().fetchObject().get());
  if (blocks.isNull()) return 0;
  for (OdDbSymbolTableIteratorPtr it = blocks->makeIterator(); !it->isDone(); it->advance()) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(it->openCurrent().get());
    if (block.isNull()) continue;
    for (OdSmartPtr<OdDbObjectIterator> e = block->makeEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
      OdDbObjectPtr entity = e->openCurrent();
      const OdDbDimension* dimension = odDbKindCast<OdDbDimension>(entity.get());
      if (dimension && dimension->isConstraintDimension()) ++found;
    }
  }
  return found;
}

// Stores the block scale of every dimension of the drawing's blocks, as a DWG holds it.
int storeBlockScales(OdDbDatabase* db, double scale) {
  int stored = 0;
  OdDbSymbolTablePtr blocks = OdDbSymbolTable::tryCast(db->idOfBlockTable().fetchObject().get());
  if (blocks.isNull()) return 0;
  for (OdDbSymbolTableIteratorPtr it = blocks->makeIterator(); !it->isDone(); it->advance()) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(it->openCurrent().get());
    if (block.isNull()) continue;
    for (OdSmartPtr<OdDbObjectIterator> e = block->makeEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
      OdDbObjectPtr entity = e->openCurrent(OdDb::kForWrite);
      if (!odDbKindCast<OdDbDimension>(entity.get())) continue;
      for (double& factor : OdDbDimensionImpl::getImpl(entity.get())->m_blockScale) factor = scale;
      ++stored;
    }
  }
  return stored;
}

// The rows, counted from the top, of the topmost and lowest grey pixel of the columns from x0 to x1;
// false when none is grey.
bool greyRows(const testpicture::Picture& p, long x0, long x1, long& top, long& bottom) {
  top = p.height();
  bottom = -1;
  for (long row = 0; row < p.height(); ++row)
    for (long x = x0; x <= x1; ++x)
      if (isGrey(p.rgb(x, row))) {
        top = std::min(top, row);
        bottom = std::max(bottom, row);
      }
  return bottom >= 0;
}

// The run time as the converter has it for these drawings: the database, the graphics interface
// and the module that builds the dimensions' blocks, which the reader loads.
const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule},
                                          {OD_T("TD_Gi.dll"), odGiCreateModule},
                                          {OD_T("PlotStyleServices"), bridge_graphics_modules::plotStyleServicesModule},
                                          {OD_T("RecomputeDimBlock"), createRecomputeDimBlockModule},
                                          {nullptr, nullptr}};

class ConstraintDimensionPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    registerStaticModuleTable(kModules);
    ASSERT_TRUE(startObjectRuntime(&dbtest::services()));
    m_started = true;
    ASSERT_FALSE(dynamicLinker()->findOrLoadModule(dbtest::moduleName(), false).isNull());
    m_gi = dynamicLinker()->findOrLoadModule(OdString(bridge_graphics_modules::giModuleName()), true);
    ASSERT_FALSE(m_gi.isNull());
  }
  void TearDown() override {
    m_db = nullptr;
    m_gi = nullptr;
    if (m_started) {
      dynamicLinker()->dropModule(OdString(bridge_graphics_modules::giModuleName()));
      dynamicLinker()->dropModule(OdString(OD_T("RecomputeDimBlock")));
      dynamicLinker()->dropModule(dbtest::moduleName());
      stopObjectRuntime();
    }
    registerStaticModuleTable(nullptr);
  }

  bool m_started = false;
  OdRxModulePtr m_gi;
  std::string m_bytes;
  OdDbDatabasePtr m_db;
};

}  // namespace

TEST_F(ConstraintDimensionPicture, IsGreyWithItsTextTwelvePixelsHighAtEveryZoom) {
  for (const char* file : {"constraint_dimension.dxf", "constraint_dimension_r12.dxf"}) {
    SCOPED_TRACE(file);
    m_bytes = fixture(file);
    ASSERT_FALSE(m_bytes.empty()) << "fixture missing";
    m_db = dbtest::loadDrawingBytes(m_bytes);
    ASSERT_FALSE(m_db.isNull());
    ASSERT_EQ(constraintDimensions(m_db.get()), 1);
    for (int size : {400, 800}) {
      SCOPED_TRACE(size);
      const testpicture::Picture p =
          testpicture::drawActiveLayout(*m_db, "constraint_" + std::to_string(size) + "_" + file, size, size);
      ASSERT_EQ(p.width(), size);
      // The line, as the drawing colours it, and the dimension grey beside it.
      EXPECT_TRUE(p.drawnNear(5.0, 0.0));
      EXPECT_FALSE(isGrey(p.colorAt(5.0, 0.0)));
      long left = 0, right = 0, line = 0, row = 0;
      p.pixelOf(0.0, 2.0, left, line);
      p.pixelOf(10.0, 2.0, right, row);
      // The dimension line runs grey between the extension lines, in the grey itself.
      EXPECT_EQ(p.rgb((left + right) / 2, line), kGrey);
      // Above it, over the middle, stands the text and nothing else: as high as 12 pixels make
      // the capitals and digits, at 800 pixels as at 400.
      long top = 0, bottom = 0;
      ASSERT_TRUE(greyRows(p, left + (right - left) / 4, right - (right - left) / 4, top, bottom));
      EXPECT_EQ(bottom, line);
      long textBottom = -1;
      for (long r = line - 1; r > top && textBottom < 0; --r)
        for (long x = left + (right - left) / 4; x <= right - (right - left) / 4 && textBottom < 0; ++x)
          if (isGrey(p.rgb(x, r))) textBottom = r;
      ASSERT_GT(textBottom, 0);
      EXPECT_GE(line - textBottom, 2) << "the text sits on the dimension line";
      EXPECT_NEAR(textBottom - top + 1, 12, 2);
    }
    OdDbSymbolTablePtr blocks = OdDbSymbolTable::tryCast(m_db->idOfBlockTable().fetchObject().get());
    ASSERT_FALSE(blocks.isNull());
    EXPECT_TRUE(blocks->containsName(OdString(OD_T("_ClosedBlank"))));
  }
}

// A constraint dimension over a line from (0, 0) to (70, 0), its dimension line at y = 10, beside a
// control line from (0, -20) to (70, -20) of the true colour (186, 186, 186): both come out in that
// colour, not in the (192, 192, 192) of its nearest colour index; the ordinary dimension below keeps
// its style's colours.
TEST_F(ConstraintDimensionPicture, IsDrawnInTheTrueColourBesideALineOfIt) {
  m_bytes = fixture("constraint_dimension_grey.dxf");
  ASSERT_FALSE(m_bytes.empty()) << "fixture missing";
  m_db = dbtest::loadDrawingBytes(m_bytes);
  ASSERT_FALSE(m_db.isNull());
  ASSERT_EQ(constraintDimensions(m_db.get()), 1);
  const testpicture::Picture p = testpicture::drawActiveLayout(*m_db, "constraint_grey", 800, 600);
  EXPECT_EQ(p.colorAt(35.0, -20.0), kGrey);
  long left = 0, right = 0, line = 0, row = 0;
  p.pixelOf(0.0, 10.0, left, line);
  p.pixelOf(70.0, 10.0, right, row);
  int grey = 0, other = 0;
  for (long x = left + (right - left) / 8; x <= right - (right - left) / 8; ++x) {
    const OdUInt32 c = p.rgb(x, line);
    if (c == kGrey)
      ++grey;
    else if (c != 0 && !(x > (left + right) / 2 - 40 && x < (left + right) / 2 + 40))
      ++other;
  }
  EXPECT_GT(grey, (right - left) / 2);
  EXPECT_EQ(other, 0);
  EXPECT_FALSE(isGrey(p.colorAt(35.0, -30.0)));
}

// The same drawing with its dimension on layer 0: an ordinary dimension whose block holds the
// arrowheads as references to a block of one filled solid. A DWG written by a program that leaves
// the block scale unset stores zeros there; the dimension, arrowheads and all, draws as with the
// unit scale, not folded into one point, and no solid is left out.
TEST_F(ConstraintDimensionPicture, ADimensionWhoseStoredBlockScaleIsZeroDrawsAsWithTheUnitScale) {
  std::string bytes = fixture("constraint_dimension.dxf");
  ASSERT_FALSE(bytes.empty()) << "fixture missing";
  const std::string constrained = "  8\nADSK_CONSTRAINTS\n100\nAcDbDimension\n";
  const std::size_t at = bytes.find(constrained);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, constrained.size(), "  8\n0\n100\nAcDbDimension\n");
  std::vector<testpicture::Picture> pictures;
  for (double scale : {1.0, 0.0}) {
    m_bytes = bytes;
    m_db = dbtest::loadDrawingBytes(m_bytes);
    ASSERT_FALSE(m_db.isNull());
    ASSERT_EQ(constraintDimensions(m_db.get()), 0);
    ASSERT_EQ(storeBlockScales(m_db.get(), scale), 1);
    pictures.push_back(
        testpicture::drawActiveLayout(*m_db, "zero_block_scale_" + std::to_string(int(scale)), 400, 400));
    m_db = nullptr;
  }
  const testpicture::Picture& unit = pictures[0];
  const testpicture::Picture& zero = pictures[1];
  ASSERT_EQ(zero.width(), unit.width());
  ASSERT_EQ(zero.height(), unit.height());
  EXPECT_TRUE(unit.drawnNear(2.0, 2.0)) << "the dimension line";
  // The filled arrowhead inside the dimension line's left end.
  EXPECT_GT(unit.drawnIn(0.05, 1.95, 0.25, 2.05), 0);
  int differing = 0;
  for (long row = 0; row < unit.height(); ++row)
    for (long x = 0; x < unit.width(); ++x)
      if (unit.rgb(x, row) != zero.rgb(x, row)) ++differing;
  EXPECT_EQ(differing, 0);
}

}  // namespace dimension_constraint_dimension_picture_test
