// What edges and faces hand to their callers: the parameter range an edge computes from its curve
// and vertices (reversed, closed and shifted by periods), its curve in either direction, and the
// parameter ranges of the bounded views that plane and cone faces build from their boundaries.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "acis/file/File.h"
#include "acis/geometry/AnalyticCurves.h"
#include "acis/geometry/AnalyticSurfaces.h"
#include "acis/topology/Topology.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/surfaces/OdGeSurface.h"
#include "runtime/containers/OdArray.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

ACIS::Straight* xAxisLine(ACIS::File& file) {
  auto* line = new ACIS::Straight(&file);
  line->straight().setLine(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0));
  return line;
}

ACIS::Ellipse* unitCircle(ACIS::File& file) {
  return new ACIS::Ellipse(
      &file, OdGeEllipArc3d(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 1.0, 1.0, 0.0, kTwoPi));
}

OdGePoint3d onCircle(double angle) { return OdGePoint3d(std::cos(angle), std::sin(angle), 0); }

void expectEnds(OdGeCurve3d* curve, const OdGePoint3d& start, const OdGePoint3d& end) {
  ASSERT_NE(curve, nullptr);
  OdGeParamInterval range;
  curve->getInterval(range);
  EXPECT_TRUE(curve->evalPoint(range.lowerLimit()).isEqualTo(start));
  EXPECT_TRUE(curve->evalPoint(range.upperLimit()).isEqualTo(end));
}

TEST(EdgeParameters, ReversedLineRunsOverTheNegatedVertexParameters) {
  ACIS::File file;
  // Records belong to their model, which deletes them.
  ACIS::Edge& edge = *new ACIS::Edge(xAxisLine(file), ACIS::Vertex::makeAtPosition(&file, OdGePoint3d(5, 0, 0)),
                                     ACIS::Vertex::makeAtPosition(&file, OdGePoint3d(0, 0, 0)), 1);
  EXPECT_EQ(edge.startParam(), -5.0);
  EXPECT_EQ(edge.endParam(), 0.0);
  // Mode 0 in the curve's own direction over [0, 5]; mode 1 in the edge's.
  std::unique_ptr<OdGeCurve3d> own(edge.curveAsGe(0));
  expectEnds(own.get(), OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0));
  std::unique_ptr<OdGeCurve3d> along(edge.curveAsGe(1));
  expectEnds(along.get(), OdGePoint3d(5, 0, 0), OdGePoint3d(0, 0, 0));
  EXPECT_EQ(edge.curveAsGe(3), nullptr);
}

TEST(EdgeParameters, ClosedCurvesTakeAPeriodAndStayInTheirRange) {
  struct Case {
    const char* what;
    double startAngle, endAngle;
    bool boundedRange;
    double start, end;
  };
  const Case cases[] = {
      {"a full circle through one vertex", 0.0, 0.0, false, 0.0, kTwoPi},
      {"an arc that wraps past the end of [0, 2pi]", 5.0, 1.0, true, 5.0 - kTwoPi, 1.0},
      {"an arc inside the range", 1.0, 2.0, true, 1.0, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ACIS::File file;
    ACIS::Ellipse* circle = unitCircle(file);
    if (c.boundedRange) circle->ellipse().range() = OdGeParamInterval(0, kTwoPi, 1e-12);
    ACIS::Vertex* start = ACIS::Vertex::makeAtPosition(&file, onCircle(c.startAngle));
    ACIS::Vertex* end = c.startAngle == c.endAngle ? start : ACIS::Vertex::makeAtPosition(&file, onCircle(c.endAngle));
    ACIS::Edge& edge = *new ACIS::Edge(circle, start, end, 0);
    EXPECT_NEAR(edge.startParam(), c.start, 1e-9);
    EXPECT_NEAR(edge.endParam(), c.end, 1e-9);
  }
}

TEST(EdgeParameters, EdgeWithoutCurveHasAnEmptyRangeAndNoCurve) {
  ACIS::File file;
  ACIS::Vertex* apex = ACIS::Vertex::makeAtPosition(&file, OdGePoint3d(0, 0, 1));
  ACIS::Edge& edge = *new ACIS::Edge(nullptr, apex, apex, 0);
  edge.computeParameters();
  EXPECT_EQ(edge.startParam(), 0.0);
  EXPECT_EQ(edge.endParam(), 0.0);
  EXPECT_TRUE(edge.isDegenerate());
  OdGeCurve3d* curve = reinterpret_cast<OdGeCurve3d*>(1);
  EXPECT_EQ(edge.getCurve(curve), 147);
  EXPECT_EQ(curve, nullptr);
  EXPECT_EQ(edge.curveKind(), 54);
}

TEST(FaceViews, SquarePlaneFaceIsBoundedAPercentBeyondItsBoundary) {
  ACIS::File region;
  const OdGeLineSeg3d sides[] = {{OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)},
                                 {OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0)},
                                 {OdGePoint3d(10, 10, 0), OdGePoint3d(0, 10, 0)},
                                 {OdGePoint3d(0, 10, 0), OdGePoint3d(0, 0, 0)}};
  OdArray<OdGeCurve3d*> curves;
  for (const OdGeLineSeg3d& side : sides) curves.append(const_cast<OdGeLineSeg3d*>(&side));
  ASSERT_TRUE(region.buildPlanarRegion(curves));
  auto* face = dynamic_cast<ACIS::Face*>(region.subentityByKind(1, 1));
  ASSERT_NE(face, nullptr);
  int kind = 0;
  EXPECT_TRUE(face->surfaceKind(kind));
  EXPECT_EQ(kind, 25);
  std::unique_ptr<OdGeSurface> surface(face->surfaceAsGe());
  ASSERT_NE(surface, nullptr);
  // Each range is the square's own in the plane's coordinates and a hundredth of its side on
  // either side.
  double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};
  for (const OdGeLineSeg3d& side : sides) {
    const OdGeFlatPoint uv = surface->paramOf(side.startPoint());
    low[0] = std::min(low[0], uv.x);
    high[0] = std::max(high[0], uv.x);
    low[1] = std::min(low[1], uv.y);
    high[1] = std::max(high[1], uv.y);
  }
  const OdGeParamInterval ranges[2] = {face->uRangeCache(), face->vRangeCache()};
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(ranges[i].hasBothBounds());
    EXPECT_NEAR(high[i] - low[i], 10, 1e-9);
    EXPECT_NEAR(ranges[i].lowerLimit(), low[i] - 0.1, 1e-9);
    EXPECT_NEAR(ranges[i].upperLimit(), high[i] + 0.1, 1e-9);
  }
  // The views' corners are those of the enlarged square.
  OdGeParamInterval u, v;
  surface->getEnvelope(u, v);
  EXPECT_NEAR(u.length(), 10.2, 1e-9);
  EXPECT_NEAR(v.length(), 10.2, 1e-9);
}

TEST(FaceViews, ConeFaceRangeEndsAtTheApex) {
  ACIS::File cone;
  cone.buildFrustum(4, 2, 2, 0);
  ACIS::Face* side = nullptr;
  for (ACIS::ENTITY* r : cone.records()) {
    auto* face = dynamic_cast<ACIS::Face*>(r);
    if (face && dynamic_cast<ACIS::ConeDef*>(face->surface()->definition())) side = face;
  }
  ASSERT_NE(side, nullptr);
  auto* def = dynamic_cast<ACIS::ConeDef*>(side->surface()->definition());
  std::unique_ptr<OdGeSurface> view(side->surfaceAsGe());
  ASSERT_NE(view, nullptr);
  const OdGeParamInterval range = side->uRangeCache();
  ASSERT_TRUE(range.hasBothBounds());
  // The apex (0, 0, 2) bounds the range exactly on its side; the base lies a percent inside the
  // other bound.
  std::unique_ptr<OdGeSurface> unbounded(def->newGeSurface());
  const double apex = unbounded->paramOf(OdGePoint3d(0, 0, 2)).x;
  const double base = unbounded->paramOf(OdGePoint3d(2, 0, -2)).x;
  const double margin = std::fabs(apex - base) / 100;
  if (apex > base) {
    EXPECT_EQ(range.upperLimit(), apex);
    EXPECT_NEAR(range.lowerLimit(), base - margin, 1e-9);
  } else {
    EXPECT_EQ(range.lowerLimit(), apex);
    EXPECT_NEAR(range.upperLimit(), base + margin, 1e-9);
  }
  // A NURBS form of the face is asked over the same range.
  OdGeNurbSurface nurbs;
  EXPECT_TRUE(side->surfaceAsNurbs(nurbs));
}

}  // namespace
