// The columns of an MText read from DXF: the groups of the MText record itself and, for the file
// versions that keep them in extended data, the same columns as the drawing's DWG twin.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/text/MTextTestSupport.h"
#include "tests/text/TextCorpusSuite.h"
#include "text/mtext/OdDbMText.h"

namespace text_m_text_dxf_columns_test {

namespace {

class MTextDxfColumns : public NewDatabaseFixture {
 protected:
  OdDbMTextPtr read(const std::vector<std::pair<int, const char*>>& groups) {
    return mtexttest::readMTextRecord(m_db, groups, OdDb::kDwgVersionR2010);
  }
};

struct Columns {
  int kind = 0, count = 0;
  double width = 0.0, gutter = 0.0;
  bool autoHeight = false, reversed = false;
  std::vector<double> heights;
};

Columns columnsOf(const OdDbMText* m) {
  Columns c{m->columnKind(),
            m->columnCount(),
            m->columnWidth(),
            m->columnGutter(),
            m->columnAutoHeight(),
            m->columnFlowReversed(),
            {}};
  const OdArray<double> heights = m->columnHeights();
  for (unsigned i = 0; i < heights.size(); ++i) c.heights.push_back(heights[i]);
  return c;
}

}  // namespace

TEST_F(MTextDxfColumns, ColumnGroupsOfTheRecordAreRead) {
  // Dynamic columns with their heights; the rotation before them stays a rotation.
  OdDbMTextPtr m = read({{10, "0"},
                         {20, "0"},
                         {30, "0"},
                         {40, "2.5"},
                         {41, "30"},
                         {1, "text"},
                         {50, "90"},
                         {75, "2"},
                         {76, "3"},
                         {78, "1"},
                         {79, "0"},
                         {48, "8"},
                         {49, "1.5"},
                         {50, "10"},
                         {50, "12"},
                         {50, "14"}});
  const Columns c = columnsOf(m.get());
  EXPECT_EQ(c.kind, 2);
  EXPECT_EQ(c.count, 3);
  EXPECT_TRUE(c.reversed);
  EXPECT_FALSE(c.autoHeight);
  EXPECT_EQ(c.width, 8.0);
  EXPECT_EQ(c.gutter, 1.5);
  ASSERT_EQ(c.heights.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(c.heights[i], 10.0 + 2.0 * static_cast<double>(i), 1e-12) << i;
  EXPECT_NEAR(m->xAxisDirection().y, 1.0, 1e-12);

  // Static columns with automatic height: no heights, a count of its own.
  OdDbMTextPtr fixed = read({{1, "text"}, {75, "1"}, {76, "2"}, {79, "1"}, {48, "5"}, {49, "1"}});
  EXPECT_EQ(columnsOf(fixed.get()).kind, 1);
  EXPECT_EQ(columnsOf(fixed.get()).count, 2);
  EXPECT_TRUE(columnsOf(fixed.get()).heights.empty());
  EXPECT_NEAR(fixed->xAxisDirection().x, 1.0, 1e-12);
}

TEST_F(MTextDxfColumns, HeightsFromTheFileAreBounded) {
  // More heights than a column count allows are not kept; a huge count is not trusted.
  std::vector<std::pair<int, const char*>> groups = {{1, "text"}, {75, "2"}, {76, "2"}};
  for (int i = 0; i < 300; ++i) groups.emplace_back(50, "4");
  OdDbMTextPtr many = read(groups);
  EXPECT_LE(columnsOf(many.get()).heights.size(), 100u);

  OdDbMTextPtr huge = read({{1, "text"}, {75, "2"}, {76, "32767"}, {50, "4"}});
  EXPECT_LE(columnsOf(huge.get()).count, 100);
}

class MTextDxfColumnTwins : public texttest::CorpusSuite {};

TEST_F(MTextDxfColumnTwins, ColumnsOfTheDxfTwinAgreeWithTheDwg) {
  if (!corpus::find("2007_Text.dwg") || !corpus::find("2007_Text.dxf"))
    GTEST_SKIP() << "the shared test drawings are not available";
  int error = 0;
  OdDbDatabasePtr dwg = corpus::loadDrawing("2007_Text.dwg", error);
  ASSERT_FALSE(dwg.isNull()) << error;
  OdDbDatabasePtr dxf = corpus::loadDrawing("2007_Text.dxf", error);
  ASSERT_FALSE(dxf.isNull()) << error;
  const std::vector<OdDbMTextPtr> a = mtexttest::modelSpaceMTexts(dwg.get());
  const std::vector<OdDbMTextPtr> b = mtexttest::modelSpaceMTexts(dxf.get());
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  const Columns x = columnsOf(a[0].get()), y = columnsOf(b[0].get());
  // The drawing keeps dynamic columns in extended data.
  EXPECT_EQ(x.kind, 2);
  EXPECT_EQ(y.kind, x.kind);
  EXPECT_EQ(y.count, x.count);
  EXPECT_NEAR(y.width, x.width, 1e-9);
  EXPECT_NEAR(y.gutter, x.gutter, 1e-9);
  EXPECT_EQ(y.autoHeight, x.autoHeight);
  EXPECT_EQ(y.reversed, x.reversed);
  EXPECT_EQ(y.heights, x.heights);
}

}  // namespace text_m_text_dxf_columns_test
