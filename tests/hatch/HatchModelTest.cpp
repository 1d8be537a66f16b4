// Hatches built in memory: loops, areas, patterns and the strokes they produce.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "database/core/OdDbDatabase.h"
#include "hatch/OdDbHatch.h"
#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "runtime/errors/OdError.h"
#include "tests/hatch/HatchTestSupport.h"

namespace entities_hatch_model_test {

namespace {

class HatchModelTest : public HatchFixture {};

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
      edges.append(new OdGeLineSeg2d(OdGeFlatPoint(-2, 0), OdGeFlatPoint(2, 0)));
      edges.append(new OdGeCircArc2d(OdGeFlatPoint(0, 0), 2.0, 0.0, 3.14159265358979323846, OdGeFlatVector(1, 0), false));
    } else {
      edges.append(new OdGeLineSeg2d(OdGeFlatPoint(2, 0), OdGeFlatPoint(-2, 0)));
      edges.append(new OdGeCircArc2d(OdGeFlatPoint(0, 0), 2.0, 0.0, 3.14159265358979323846, OdGeFlatVector(-1, 0), true));
    }
    hatch->addEdgeLoop(OdDbHatch::kExternal, edges);
    double area = 0.0;
    ASSERT_EQ(hatch->computeArea(area), eOk);
    EXPECT_NEAR(area, 2.0 * 3.14159265358979323846, 1e-6);
  }
}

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
      ADD_FAILURE() << "no error";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), c.code);
    }
  }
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
      const OdGeFlatPoint mid((a.x + b.x) / 2, (a.y + b.y) / 2);
      EXPECT_TRUE(mid.x > -1e-6 && mid.x < 100 + 1e-6 && mid.y > -1e-6 && mid.y < 100 + 1e-6);
      if (c.hole) { EXPECT_FALSE(mid.x > 40 + 1e-6 && mid.x < 60 - 1e-6 && mid.y > 40 + 1e-6 && mid.y < 60 - 1e-6); }
      EXPECT_NEAR(std::fabs(b.y - a.y), std::fabs(b.x - a.x), 1e-6);
    }
  }
  // 200 / (3.175 * sqrt 2) lines cross the square's diagonal band.
  EXPECT_NEAR(counts[0], 200.0 / (3.175 * std::sqrt(2.0)), 2.0);
  EXPECT_NEAR(counts[1], counts[0] / 2.0, 2.0);
  EXPECT_GT(counts[2], counts[0]);
}

}  // namespace

}  // namespace entities_hatch_model_test
