// Hatches built in memory: loops, areas, patterns and the strokes they produce.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "hatch/OdDbHatch.h"
#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "runtime/errors/OdError.h"
#include "tests/hatch/HatchTestSupport.h"

namespace entities_hatch_model_test {

namespace {

// These tests build hatches in memory through the fixture's helpers and compare what the hatch
// computes with figures worked out by hand. Loops go in first as polylines or edge arrays, and
// areas, strokes or loop data are then read back from the same hatch. Errors are expected as
// thrown OdError objects, except from computeArea, which returns a result code. The last test
// needs no hatch: it asks a free function for a number that depends on a filer's version and kind.
class HatchModelTest : public HatchFixture {};

// The outer square covers 10 x 10 = 100 and the inner one 2 x 2 = 4, so each expected area is 100
// with 4 taken off, added or left out. The flags of the inner loop decide which, not its position
// inside the outer one.
TEST_F(HatchModelTest, AreaCountsLoopsByTheirFlags) {
  constexpr OdInt32 kPoly = OdDbHatch::kPolyline;
  struct Case {
    const char* what;
    OdInt32 innerFlags;
    bool solid;
    double area;
  } cases[] = {
      {"an outermost loop is subtracted", kPoly | OdDbHatch::kOutermost, true, 96.0},
      {"any other loop is added", kPoly, true, 104.0},
      {"an open loop of a solid hatch adds nothing", kPoly | OdDbHatch::kNotClosed, true, 100.0},
      {"an open loop of a pattern hatch counts", kPoly | OdDbHatch::kNotClosed, false, 104.0},
      {"a duplicate loop of a solid hatch adds nothing", kPoly | OdDbHatch::kDuplicate, true, 100.0},
      {"a text island box adds nothing", kPoly | OdDbHatch::kTextbox | OdDbHatch::kTextIsland, false, 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Solid or pattern matters here: the same open inner loop gives 100 for SOLID and 104 for
    // ANSI31.
    OdDbHatchPtr hatch = newHatch(c.solid ? OD_T("SOLID") : OD_T("ANSI31"));
    hatch->addPolylineLoop(kPoly | OdDbHatch::kExternal, square(0, 0, 10), OdGeDoubleArray());
    hatch->addPolylineLoop(c.innerFlags, square(2, 2, 2), OdGeDoubleArray());
    double area = 0.0;
    ASSERT_EQ(hatch->computeArea(area), eOk);
    EXPECT_NEAR(area, c.area, 1e-9);
  }
}

TEST_F(HatchModelTest, EdgeLoopAreaIncludesArcSegments) {
  // A half disc of radius 2 closed by its diameter, in both turning directions.
  for (bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
    OdDbHatchPtr hatch = newHatch();
    OdDbHatchEdgeArray edges;
    if (!clockwise) {
      // The line runs from (-2, 0) to (2, 0), and the arc starts there at angle 0 and turns
      // through the upper half back to (-2, 0), so the edges join end to end.
      edges.append(new OdGeLineSeg2d(OdGeFlatPoint(-2, 0), OdGeFlatPoint(2, 0)));
      edges.append(
          new OdGeCircArc2d(OdGeFlatPoint(0, 0), 2.0, 0.0, 3.14159265358979323846, OdGeFlatVector(1, 0), false));
    } else {
      // The same half disc walked the other way. The arc measures its angles from the vector (-1,
      // 0), so it starts at (-2, 0), where the line ends, and turns clockwise over the top to (2,
      // 0).
      edges.append(new OdGeLineSeg2d(OdGeFlatPoint(2, 0), OdGeFlatPoint(-2, 0)));
      edges.append(
          new OdGeCircArc2d(OdGeFlatPoint(0, 0), 2.0, 0.0, 3.14159265358979323846, OdGeFlatVector(-1, 0), true));
    }
    hatch->addEdgeLoop(OdDbHatch::kExternal, edges);
    double area = 0.0;
    ASSERT_EQ(hatch->computeArea(area), eOk);
    // Half of pi * 2 * 2 is about 6.283. The diameter lies on the x axis and encloses nothing by
    // itself, so the whole area comes from the arc, and it must be positive in both directions.
    EXPECT_NEAR(area, 2.0 * 3.14159265358979323846, 1e-6);
  }
}

// The hatch has one polyline loop, so 0 is its one valid index. Asking for its edges is a mismatch
// of form and gives eNotApplicable, while -1, 1 and 3 are outside the range and give
// eInvalidIndex.
TEST_F(HatchModelTest, LoopAccessRefusesWrongIndexAndForm) {
  OdDbHatchPtr hatch = newHatch();
  hatch->addPolylineLoop(OdDbHatch::kPolyline | OdDbHatch::kExternal, square(0, 0, 1), OdGeDoubleArray());
  OdDbHatchEdgeArray edges;
  OdGeFlatPointArray vertices;
  OdGeDoubleArray bulges;
  struct Case {
    const char* what;
    std::function<void()> call;
    OdResult code;
  } cases[] = {
      {"edges of a polyline loop", [&] { hatch->fetchLoopEdges(0, edges); }, eNotApplicable},
      {"edges past the last loop", [&] { hatch->fetchLoopEdges(1, edges); }, eInvalidIndex},
      {"polyline before the first loop", [&] { hatch->fetchLoopPolyline(-1, vertices, bulges); }, eInvalidIndex},
      {"dropping a loop past the end", [&] { hatch->dropLoopAt(3); }, eInvalidIndex},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.call();
      // Reached when the call returns normally; without it a missing exception would pass
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), c.code);
    }
  }
  // The refused calls, the drop among them, must have left the loop in place with its four
  // corners.
  hatch->fetchLoopPolyline(0, vertices, bulges);
  EXPECT_EQ(vertices.length(), 4u);
}

TEST_F(HatchModelTest, PatternStrokesFollowScaleAndLeaveHoles) {
  // ANSI31: one family at 45 degrees, 3.175 apart at scale 1.
  struct Case {
    const char* what;
    double scale;
    bool hole;
  } cases[] = {{"scale 1", 1.0, false}, {"scale 2 gives about half", 2.0, false}, {"with a hole", 1.0, true}};
  // The counts are kept across the cases because the checks after the loop compare them: 0 is
  // scale 1, 1 is scale 2 and 2 is the hole, in table order.
  int counts[3] = {};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbHatchPtr hatch = newHatch(OD_T("ANSI31"));
    hatch->assignPatternScale(c.scale);
    hatch->addPolylineLoop(OdDbHatch::kPolyline | OdDbHatch::kExternal, square(0, 0, 100), OdGeDoubleArray());
    if (c.hole) hatch->addPolylineLoop(OdDbHatch::kPolyline, square(40, 40, 20), OdGeDoubleArray());
    counts[i++] = hatch->strokeCount();
    ASSERT_GT(hatch->strokeCount(), 0);
    // Every stroke is inside the square and, with the hole, outside it.
    for (int s = 0; s < hatch->strokeCount(); ++s) {
      OdGeFlatPoint a, b;
      hatch->fetchStroke(s, a, b);
      // The midpoint is tested rather than the ends, because the ends of a clipped stroke lie on
      // the boundary itself. The tolerance widens the square and shrinks the hole, so a stroke
      // running along an edge passes both checks.
      const OdGeFlatPoint mid((a.x + b.x) / 2, (a.y + b.y) / 2);
      EXPECT_TRUE(mid.x > -1e-6 && mid.x < 100 + 1e-6 && mid.y > -1e-6 && mid.y < 100 + 1e-6);
      if (c.hole) {
        EXPECT_FALSE(mid.x > 40 + 1e-6 && mid.x < 60 - 1e-6 && mid.y > 40 + 1e-6 && mid.y < 60 - 1e-6);
      }
      // Equal rises and runs mean a slope of 45 degrees, whichever end of the stroke comes first.
      EXPECT_NEAR(std::fabs(b.y - a.y), std::fabs(b.x - a.x), 1e-6);
    }
  }
  // 200 / (3.175 * sqrt 2) lines cross the square's diagonal band.
  EXPECT_NEAR(counts[0], 200.0 / (3.175 * std::sqrt(2.0)), 2.0);
  // Doubling the scale doubles the gap between lines to 6.35, so about 44.5 lines become about 22.
  // The margin of 2 allows for lines that fall at the corners.
  EXPECT_NEAR(counts[1], counts[0] / 2.0, 2.0);
  // A line that crosses the hole is cut into two strokes, so the hole raises the count although it
  // removes length.
  EXPECT_GT(counts[2], counts[0]);
}

// A user pattern is one family of lines at the pattern angle, two at right angles when doubled;
// a solid fill has none to give.
TEST_F(HatchModelTest, UserPatternLinesDoubleAtRightAngles) {
  OdDbHatchPtr hatch = newHatch(OD_T("_USER"), OdDbHatch::kUserDefined);
  hatch->assignPatternAngle(0.25);
  hatch->assignPatternSpacing(2.0);
  EXPECT_FALSE(hatch->patternDoubleFlag());
  EXPECT_EQ(hatch->patternLineCount(), 1);
  // Doubling is switched on after angle and spacing are set, and both must carry over to the
  // second family.
  hatch->assignPatternDouble(true);
  EXPECT_TRUE(hatch->patternDoubleFlag());
  ASSERT_EQ(hatch->patternLineCount(), 2);
  EXPECT_EQ(hatch->patternLineArray().size(), 2u);
  // A quarter turn in radians, pi / 2, since acos(-1) is pi.
  const double quarter = std::acos(-1.0) / 2;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    double angle = 0, baseX = 0, baseY = 0, offsetX = 0, offsetY = 0;
    OdGeDoubleArray dashes;
    hatch->fetchPatternLine(i, angle, baseX, baseY, offsetX, offsetY, dashes);
    EXPECT_NEAR(angle, 0.25 + i * quarter, 1e-12);
    // The offset is a vector whose direction depends on the line, so its length is what has to
    // equal the spacing of 2.
    EXPECT_NEAR(std::hypot(offsetX, offsetY), 2.0, 1e-12);
    EXPECT_EQ(dashes.size(), 0u);
  }
  double angle, baseX, baseY, offsetX, offsetY;
  OdGeDoubleArray dashes;
  // Two lines exist, so these are the nearest indices outside the range on either side.
  for (int index : {-1, 2}) {
    SCOPED_TRACE(index);
    EXPECT_THROW(hatch->fetchPatternLine(index, angle, baseX, baseY, offsetX, offsetY, dashes), OdError);
  }
  EXPECT_TRUE(hatch->fetchPatternOrigin().isEqualTo(OdGeFlatPoint(0, 0)));
  // Without background data the background is no colour at all.
  EXPECT_TRUE(hatch->fetchBackgroundColor().isNoneColor());
  hatch->assignElevation(4.5);
  EXPECT_DOUBLE_EQ(hatch->elevationValue(), 4.5);

  OdDbHatchPtr solid = newHatch();
  EXPECT_THROW(solid->fetchPatternLine(0, angle, baseX, baseY, offsetX, offsetY, dashes), OdError);
  OdDbHatchPtr predefined = newHatch(OD_T("ANSI31"));
  // Doubling belongs to user-defined patterns, so a predefined one refuses it.
  EXPECT_THROW(predefined->assignPatternDouble(true), OdError);
}

// The model data version written with the drawing, by file version; other filers write none.
TEST_F(HatchModelTest, ModelDataVersionFollowsTheFileVersion) {
  struct Case {
    OdDb::DwgVersion version;
    OdInt32 expected;
  };
  const Case cases[] = {{OdDb::kDwgVersionR12, 106},     {OdDb::kDwgVersionR14, 106},  {OdDb::kDwgVersionAC1500, 400},
                        {OdDb::kDwgVersionR2000, 400},   {OdDb::kDwgVersion24, 20800}, {OdDb::kDwgVersionR2004, 20800},
                        {OdDb::kDwgVersionR2007, 21200}, {OdDb::kDwgVersion28, 21500}, {OdDb::kDwgVersionR2010, 21500},
                        {OdDb::kDwgVersionR2013, 21800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.version));
    auto filer = OdDbRecordingDwgFiler::createObject();
    filer->setVersion(c.version);
    EXPECT_EQ(acisVersionForFiler(filer.get()), c.expected);
    // The version set above stays on the filer, so the change of kind alone turns the result into
    // 0.
    filer->setFilerKind(OdDbFiler::kCopyFiler);
    EXPECT_EQ(acisVersionForFiler(filer.get()), 0);
  }
}

}  // namespace

}  // namespace entities_hatch_model_test
