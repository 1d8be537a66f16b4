// The hatches of the shared test drawings: every one is usable once loaded, and a drawing saved both
// as DWG and as DXF holds the same hatches in both.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "hatch/OdDbHatch.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/support/TestText.h"

namespace entities_hatch_drawings_test {

namespace {

// Holds plain copies of one hatch's values, so that two drawings can be compared field by field
// without going back to their databases.
struct HatchFacts {
  std::string block;
  std::string pattern;
  int loops = 0;
  bool solid = false;
  bool gradient = false;
  double area = 0.0;
  int strokes = 0;
};

// The facts come out in the order in which the blocks and their entities are walked. The twin
// comparison pairs them by index, so that order must not be changed for one drawing alone.
std::vector<HatchFacts> hatchesOf(OdDbDatabase* db) {
  std::vector<HatchFacts> out;
  dbtest::forEachBlockEntity(db, [&](const std::string& block, const OdDbObjectPtr& object) {
    OdDbHatchPtr hatch = OdDbHatchPtr::cast(object);
    if (hatch.isNull()) return;
    HatchFacts f;
    f.block = block;
    f.pattern = dbtest::narrow(hatch->patternNameText());
    f.loops = hatch->loopCount();
    f.solid = hatch->solidFillFlag();
    f.gradient = hatch->isGradientFill();
    // A failed area is reported with its block's name but the hatch is still recorded, which keeps
    // the list the same length as the drawing's hatches.
    EXPECT_EQ(hatch->computeArea(f.area), eOk) << block;
    f.strokes = hatch->strokeCount();
    out.push_back(f);
  });
  return out;
}

class HatchDrawingsTest : public corpus::DrawingTest {};

TEST_P(HatchDrawingsTest, HatchesAreUsableAndTwinsAgree) {
  const corpus::Drawing& drawing = GetParam();
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  if (!load.readable || load.db.isNull()) GTEST_SKIP() << "does not load";
  const std::vector<HatchFacts> mine = hatchesOf(load.db.get());
  for (const HatchFacts& f : mine) {
    SCOPED_TRACE(f.block + " " + f.pattern);
    EXPECT_GT(f.loops, 0);
    EXPECT_GT(f.area, 0.0);
    // A pattern hatch of a drawing produces strokes.
    if (!f.solid) {
      EXPECT_GT(f.strokes, 0);
    }
    if (f.solid) {
      EXPECT_EQ(f.strokes, 0);
    }
  }
  // The checks above need no twin, so they have already run when a drawing without one, or with
  // one that does not load, ends here.
  if (drawing.twin.empty()) return;
  const corpus::LoadedDrawing& other = corpus::loaded(drawing.twin);
  if (!other.readable || other.db.isNull()) return;
  const std::vector<HatchFacts> theirs = hatchesOf(other.db.get());
  // A fatal check, because the loop below indexes both lists by the length of the first.
  ASSERT_EQ(mine.size(), theirs.size());
  for (std::size_t i = 0; i < mine.size(); ++i) {
    SCOPED_TRACE(mine[i].block + " " + mine[i].pattern);
    EXPECT_EQ(mine[i].pattern, theirs[i].pattern);
    EXPECT_EQ(mine[i].loops, theirs[i].loops);
    EXPECT_EQ(mine[i].solid, theirs[i].solid);
    EXPECT_EQ(mine[i].gradient, theirs[i].gradient);
    // The tolerance is absolute for small areas and relative for large ones: about 1e-6 for an
    // area of 0.01, about 1 for an area of 1e6.
    EXPECT_NEAR(mine[i].area, theirs[i].area, 1e-6 * (1.0 + mine[i].area));
    EXPECT_EQ(mine[i].strokes, theirs[i].strokes);
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, HatchDrawingsTest, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

}  // namespace

}  // namespace entities_hatch_drawings_test
