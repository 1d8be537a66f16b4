// The renderer's surfaces (grid steps per kind and settings, seams, poles, the parameter domain,
// NURBS knot spans) and the face table that pairs a body's faces with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeCurve2d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/math/OdGeParamInterval.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/surfaces/OdGeCone.h"
#include "geometry/surfaces/OdGeCylinder.h"
#include "geometry/surfaces/OdGeNurbSurface.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/surfaces/OdGeSphere.h"
#include "geometry/surfaces/OdGeTorus.h"
#include "modeler/render/wrDrawGuards.h"
#include "modeler/render/wrEdgeUseCache.h"
#include "modeler/render/wrFaceTable.h"
#include "modeler/render/wrFaceTessellator.h"
#include "modeler/render/wrSurface.h"
#include "modeler/brep/OdBrTraverser.h"
#include "tests/modeler/ModelerTestSupport.h"

namespace modeler_renderer_surface_test {

using namespace modelertest;

namespace {

constexpr double kPi = 3.141592653589793;

std::unique_ptr<wrSurface> wrap(const OdGeSurface& s, const wrRenderSettings* settings) {
  std::unique_ptr<wrSurface> w = wrMakeSurface(static_cast<OdGeSurface*>(s.copy()));
  if (w) w->settings = settings;
  return w;
}

// A bilinear patch over the four corners, indexed [u][v].
OdGeNurbSurface bilinearPatch(const OdGePoint3d corners[2][2]) {
  OdGePoint3dArray points;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) points.push_back(corners[i][j]);
  const double knots[] = {0, 0, 1, 1};
  OdGeNurbSurface patch;
  patch.set(1, 1, 0, 0, 2, 2, points, OdGeDoubleArray(), OdGeKnotSequence(4, knots), OdGeKnotSequence(4, knots));
  return patch;
}

}  // namespace

// Steps per kind: the facet angle on the curved directions, the edge length's chord, none on a
// plane without a length; the shrunk step, and a zero step that stays zero.
TEST(RendererSurface, StepsPerKindAndSettings) {
  const OdGeSphere sphere(2.0, OdGePoint3d());
  const OdGeTorus torus(3.0, 1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1));
  const OdGeCylinder cylinder(2.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                              OdGeParamInterval(0.0, 4.0), -kPi, kPi);
  const OdGePlane plane;
  struct Case {
    const char* name;
    const OdGeSurface* surface;
    double edgeLength, angle;
    double u, v;
  };
  const double deg15 = 15.0 * kPi / 180.0;
  const Case cases[] = {
      {"sphere defaults", &sphere, 0.0, 15.0, deg15, deg15},
      {"sphere chord", &sphere, 0.5, 15.0, 2 * std::asin(0.125) / std::sqrt(2.0),
       2 * std::asin(0.125) / std::sqrt(2.0)},
      {"torus", &torus, 0.0, 6.0, 6.0 * kPi / 180.0, 6.0 * kPi / 180.0},
      {"torus chord", &torus, 1.0, 0.0, 2 * std::asin(0.5) / std::sqrt(2.0), 2 * std::asin(0.5 / 4.0) / std::sqrt(2.0)},
      {"cylinder", &cylinder, 1.0, 15.0, 0.5 / std::sqrt(2.0), std::min(deg15, 2 * std::asin(0.25) / std::sqrt(2.0))},
      {"cylinder no length", &cylinder, 0.0, 15.0, 0.0, deg15},
      {"plane", &plane, 0.0, 15.0, 0.0, 0.0},
      {"plane length", &plane, 1.0, 15.0, 1.0 / std::sqrt(2.0), 1.0 / std::sqrt(2.0)},
  };
  for (const Case& c : cases) {
    wrRenderSettings settings;
    settings.maxFacetEdgeLength = c.edgeLength;
    settings.maxFacetAngle = c.angle;
    std::unique_ptr<wrSurface> s = wrap(*c.surface, &settings);
    ASSERT_TRUE(s) << c.name;
    EXPECT_NEAR(s->maxStepU(false), c.u, 1e-12) << c.name;
    EXPECT_NEAR(s->maxStepV(false), c.v, 1e-12) << c.name;
    EXPECT_EQ(s->maxStepU(true), c.u == 0.0 ? 0.0 : 0.9 * c.u - 1e-9) << c.name;
  }
}

// The grid over a box: whole steps widen by 2e-9 over the range, a part step adds a line, a zero
// step spans the box, no box leaves the grid alone.
TEST(RendererSurface, GridStepsOverABox) {
  const OdGeSphere sphere(1.0, OdGePoint3d());
  const double step = 15.0 * kPi / 180.0;
  struct Case {
    double range;
    double du;
  };
  const Case cases[] = {{2 * step, (2 * step + 2e-9) / 2}, {2.5 * step, (2.5 * step + 2e-9) / 3}, {0.5 * step, step}};
  for (const Case& c : cases) {
    wrRenderSettings settings;
    std::unique_ptr<wrSurface> s = wrap(sphere, &settings);
    wrParamBox box;
    box.umin = 0.1;
    box.umax = 0.1 + c.range;
    box.vmin = -1.0;
    box.vmax = 1.0;
    wrGridOrigin grid;
    EXPECT_FALSE(s->gridSteps(&box, grid));
    EXPECT_NEAR(grid.du, c.du, 1e-15) << c.range;
    EXPECT_NEAR(grid.uFirst, 0.1 - 1e-9, 1e-15);
  }
  wrRenderSettings settings;
  std::unique_ptr<wrSurface> plane = wrap(OdGePlane(), &settings);
  wrParamBox box;
  box.umax = 3.0;
  box.vmax = 2.0;
  wrGridOrigin grid;
  grid.du = -7.0;
  EXPECT_TRUE(plane->gridSteps(nullptr, grid));
  EXPECT_EQ(grid.du, -7.0);
  plane->gridSteps(&box, grid);
  EXPECT_NEAR(grid.du, 3.0 + 2e-9, 1e-15);
  EXPECT_NEAR(grid.dv, 2.0 + 2e-9, 1e-15);
}

// Seams and poles: a sphere closes in v with poles at both u ends, a torus in both directions, a
// cylinder in v only, a plane nowhere.
TEST(RendererSurface, SeamsPolesAndTheDomain) {
  struct Case {
    const char* name;
    std::unique_ptr<wrSurface> s;
    bool closedU, closedV;
    int poles;
  };
  std::vector<Case> cases;
  cases.push_back({"sphere", wrap(OdGeSphere(), nullptr), false, true, 5});
  cases.push_back({"torus", wrap(OdGeTorus(3.0, 1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1)), nullptr), true, true, 0});
  cases.push_back(
      {"horn torus", wrap(OdGeTorus(1.0, 1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1)), nullptr), true, true, 5});
  cases.push_back({"cylinder",
                   wrap(OdGeCylinder(1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                                     OdGeParamInterval(0.0, 1.0), -kPi, kPi),
                        nullptr),
                   false, true, 0});
  cases.push_back({"plane", wrap(OdGePlane(), nullptr), false, false, 0});
  for (const Case& c : cases) {
    ASSERT_TRUE(c.s) << c.name;
    wrParamDomain d;
    d.fill(*c.s);
    EXPECT_EQ(d.closedU, c.closedU) << c.name;
    EXPECT_EQ(d.closedV, c.closedV) << c.name;
    EXPECT_EQ(c.s->seamJumpU(), c.closedU ? 3 * kPi / 2 : HUGE_VAL) << c.name;
    EXPECT_EQ(c.s->seamJumpV(), c.closedV ? 3 * kPi / 2 : HUGE_VAL) << c.name;
    EXPECT_EQ(d.poleUMax, (c.poles & 1) != 0) << c.name;
    EXPECT_EQ(d.poleUMin, (c.poles & 4) != 0) << c.name;
    EXPECT_EQ(d.anyPole, c.poles != 0) << c.name;
    EXPECT_EQ(d.planeOrNurbs, std::string(c.name) == "plane") << c.name;
    if (c.closedV) {
      EXPECT_NEAR(d.vPeriod, 2 * kPi, 1e-12) << c.name;
    }
  }
}

// A NURBS surface's poles are the boundaries its degenerate-boundary flags name: a corner of the
// patch pulled onto its neighbour collapses that boundary to a point.
TEST(RendererSurface, NurbsPolesFollowTheCollapsedBoundaries) {
  const OdGePoint3d a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 0);
  struct Case {
    const char* name;
    OdGePoint3d corners[2][2];
    int flagsU, flagsV, poles;
  };
  const Case cases[] = {
      {"square", {{a, c}, {b, d}}, 0x10, 0x10, 0},
      {"u start collapsed", {{a, a}, {b, d}}, 0x20, 0x10, 4},
      {"u end collapsed", {{a, c}, {d, d}}, 0x40, 0x10, 1},
      {"v end collapsed", {{a, d}, {b, d}}, 0x10, 0x40, 2},
      {"v start collapsed", {{a, c}, {a, d}}, 0x10, 0x20, 8},
  };
  for (const Case& k : cases) {
    const OdGeNurbSurface patch = bilinearPatch(k.corners);
    EXPECT_EQ(patch.degenerateFlagsU(), k.flagsU) << k.name;
    EXPECT_EQ(patch.degenerateFlagsV(), k.flagsV) << k.name;
    std::unique_ptr<wrSurface> s = wrap(patch, nullptr);
    ASSERT_TRUE(s) << k.name;
    wrParamDomain domain;
    domain.fill(*s);
    EXPECT_EQ(domain.poleUMax, (k.poles & 1) != 0) << k.name;
    EXPECT_EQ(domain.poleVMax, (k.poles & 2) != 0) << k.name;
    EXPECT_EQ(domain.poleUMin, (k.poles & 4) != 0) << k.name;
    EXPECT_EQ(domain.poleVMin, (k.poles & 8) != 0) << k.name;
  }
  // A vertex loop at the collapsed start of u runs the whole boundary, the way the face runs.
  const OdGePoint3d collapsed[2][2] = {{a, a}, {b, d}};
  std::unique_ptr<wrSurface> s = wrap(bilinearPatch(collapsed), nullptr);
  std::vector<OdGeFlatPoint> line;
  s->vertexLoopPoints(a, &line, nullptr);
  ASSERT_EQ(line.size(), 2u);
  EXPECT_TRUE(line[0].isEqualTo(OdGeFlatPoint(0, 1)));
  EXPECT_TRUE(line[1].isEqualTo(OdGeFlatPoint(0, 0)));
  line.clear();
  s->orientedToSurface = false;
  s->vertexLoopPoints(a, &line, nullptr);
  ASSERT_EQ(line.size(), 2u);
  EXPECT_TRUE(line[0].isEqualTo(OdGeFlatPoint(0, 0)));
  line.clear();
  s->vertexLoopPoints(OdGePoint3d(0.5, 0.5, 0), &line, nullptr);  // on no boundary
  EXPECT_TRUE(line.empty());
}

// The isoline pass's counts per kind, asked for (counts 2 and 3) and from the drawing's setting
// of 4: closed directions as asked, open ones one more; without asking, a plane has none, a
// sphere 4 / 2 - 4 / 10 + 1 across its poles, a swept surface none along its axis, a ruled NURBS
// none.
TEST(RendererSurface, IsolineCountsPerKind) {
  const OdGePoint3d square[2][2] = {{OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0)},
                                    {OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0)}};
  struct Case {
    const char* name;
    std::unique_ptr<wrSurface> s;
    int askedU, askedV, settingU, settingV;
  };
  std::vector<Case> cases;
  cases.push_back({"plane", wrap(OdGePlane(), nullptr), 3, 4, 0, 0});
  cases.push_back({"sphere", wrap(OdGeSphere(), nullptr), 3, 3, 3, 4});
  cases.push_back({"cylinder",
                   wrap(OdGeCylinder(1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                                     OdGeParamInterval(0.0, 4.0), -kPi, kPi),
                        nullptr),
                   3, 3, 0, 4});
  cases.push_back({"torus", wrap(OdGeTorus(3.0, 1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1)), nullptr), 2, 3, 4, 4});
  cases.push_back({"ruled nurbs", wrap(bilinearPatch(square), nullptr), 3, 4, 0, 0});
  for (const Case& c : cases) {
    ASSERT_TRUE(c.s) << c.name;
    const wrIsolineRequest asked{2, 3, true, 0}, setting{4, 4, false, 0};
    EXPECT_EQ(c.s->isolineCountU(asked), c.askedU) << c.name;
    EXPECT_EQ(c.s->isolineCountV(asked), c.askedV) << c.name;
    EXPECT_EQ(c.s->isolineCountU(setting), c.settingU) << c.name;
    EXPECT_EQ(c.s->isolineCountV(setting), c.settingV) << c.name;
    EXPECT_EQ(c.s->lacksIsolinesU(setting), c.settingU == 0) << c.name;
  }
}

// In the isoline pass a surface's steps come from the request, not from the render settings: a
// closed direction 0.9 of its period less the seam jump, an open one its length over the lines
// asked, or -HUGE without lines asked; the first answer is kept.
TEST(RendererSurface, IsolineModeStepsComeFromTheRequest) {
  const OdGeCylinder cylinder(1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                              OdGeParamInterval(0.0, 4.0), -kPi, kPi);
  const double closed = (2 * kPi - 3 * kPi / 2) * 0.9;
  struct Case {
    const char* name;
    const OdGeSurface* surface;
    wrIsolineRequest request;
    double u, v;
  };
  const OdGeSphere sphere;
  const Case cases[] = {
      {"cylinder asked", &cylinder, {4, 4, true, 0}, 4.0 / 5, closed},
      {"cylinder setting", &cylinder, {4, 4, false, 0}, -HUGE_VAL, closed},
      {"sphere asked", &sphere, {4, 4, true, 0}, kPi / 5, closed},
  };
  for (const Case& c : cases) {
    std::unique_ptr<wrSurface> s = wrap(*c.surface, nullptr);
    s->isolineMode = true;
    const double u = s->maxStepU(false, &c.request);
    if (std::isinf(c.u))
      EXPECT_EQ(u, c.u) << c.name;
    else
      EXPECT_NEAR(u, c.u, 1e-12) << c.name;
    EXPECT_NEAR(s->maxStepV(false, &c.request), c.v, 1e-12) << c.name;
    const wrIsolineRequest other{1, 1, true, 0};
    EXPECT_NEAR(s->maxStepV(false, &other), c.v, 1e-12) << c.name;
  }
  // The same cylinder tessellated takes the settings' facet angle round its axis.
  std::unique_ptr<wrSurface> shaded = wrap(cylinder, nullptr);
  EXPECT_NEAR(shaded->maxStepV(false), 15.0 * kPi / 180.0, 1e-12);
}

// A vertex loop at a cone's apex is the line of its apex across the whole turn in steps of the
// isoline pass, upward for a cone that opens along its axis, downward when the face is reversed,
// closed on its first point.
TEST(RendererSurface, ConeApexLoopRunsTheTurnInIsolineSteps) {
  const double c = std::sqrt(0.5);
  const OdGeCone cone(c, c, OdGePoint3d(), 1.0, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                      OdGeParamInterval(-1.0, 0.0), -kPi, kPi);
  const double s = (2 * kPi - 3 * kPi / 2) * 0.9;
  for (bool oriented : {true, false}) {
    std::unique_ptr<wrSurface> w = wrap(cone, nullptr);
    w->isolineMode = true;
    w->orientedToSurface = oriented;
    const wrIsolineRequest request{4, 4, false, 0};
    std::vector<OdGeFlatPoint> line;
    w->vertexLoopPoints(cone.apex(), &line, &request);
    const double sign = oriented ? 1.0 : -1.0;
    std::vector<double> expected = {-sign * kPi, -sign * kPi + sign * 0.1 * s};
    for (double v = -sign * kPi + sign * s; sign * v < kPi - 0.1 * s; v += sign * s) expected.push_back(v);
    expected.push_back(sign * kPi - sign * 0.1 * s);
    expected.push_back(sign * kPi);
    expected.push_back(-sign * kPi);
    ASSERT_EQ(line.size(), expected.size()) << oriented;
    const double u = cone.paramOf(cone.apex()).x;
    for (size_t i = 0; i < line.size(); ++i) {
      EXPECT_NEAR(line[i].x, u, 1e-12);
      EXPECT_NEAR(line[i].y, expected[i], 1e-12) << i;
    }
  }
  std::unique_ptr<wrSurface> w = wrap(OdGeCylinder(1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                                                   OdGeParamInterval(0.0, 1.0), -kPi, kPi),
                                      nullptr);
  std::vector<OdGeFlatPoint> none;
  w->vertexLoopPoints(OdGePoint3d(), &none, nullptr);
  EXPECT_TRUE(none.empty());
}

// NURBS grid spans: the average over the distinct knots, short spans merged into their
// neighbours, and the smallest span left.
TEST(RendererSurface, KnotSpansMergeShortOnes) {
  struct Case {
    std::vector<double> knots;
    double average, smallest;
    std::vector<double> left;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 1, 1, 1, 1}, 0.5, 1.0, {0, 1}},
      {{0, 0.1, 1, 2, 3}, 0.6, 1.0, {0, 1, 2, 3}},
      {{0, 1, 2, 2.1}, 2.1 / 4, 1.0, {0, 1, 2.1}},
  };
  for (const Case& c : cases) {
    const OdGeKnotSequence knots(static_cast<int>(c.knots.size()), c.knots.data());
    EXPECT_NEAR(wrAverageKnotSpan(knots), c.average, 1e-12);
    std::vector<double> values = c.knots;
    EXPECT_NEAR(wrSmallestMergedSpan(values, c.average), c.smallest, 1e-12);
    EXPECT_EQ(values, c.left);
  }
  EXPECT_THROW(wrAverageKnotSpan(OdGeKnotSequence()), OdError);
}

// The face table: every face at its traversal position with its surface, found again at the same
// index; faces of another body are not found; a body without faces gives an empty table.
TEST(FaceTable, FacesAtTheirPositions) {
  OdSmartPtr<OdModelerGeometryImpl> box = newBody();
  box->makeBox(2, 1.5, 1);
  OdSmartPtr<OdModelerGeometryImpl> other = newBody();
  other->makeBox(2, 1.5, 1);
  OdBrBrep brep, otherBrep;
  ASSERT_TRUE(box->fillBrep(brep));
  ASSERT_TRUE(other->fillBrep(otherBrep));
  wrRenderSettings settings;
  wrFaceTable table;
  table.build(brep, &settings);
  ASSERT_EQ(table.size(), 6u);
  OdBrBrepFaceTraverser faces;
  ASSERT_EQ(faces.attachToBrep(brep), 0);
  for (OdInt32 i = 0; !faces.atEnd(); faces.advance(), ++i) {
    OdInt32 index = -1;
    ASSERT_TRUE(table.findFace(faces.currentFace(), index));
    EXPECT_EQ(index, i);
    OdInt32 again = -1;
    table.findFace(faces.currentFace(), again);
    EXPECT_EQ(again, i);
    ASSERT_NE(table.surfaceAt(static_cast<size_t>(i)), nullptr);
    EXPECT_EQ(table.surfaceAt(static_cast<size_t>(i))->settings, &settings);
    EXPECT_TRUE(table.surfaceAt(static_cast<size_t>(i))->geSurface().isKindOf(OdGe::kPlane));
  }
  OdBrBrepFaceTraverser foreign;
  ASSERT_EQ(foreign.attachToBrep(otherBrep), 0);
  OdInt32 index = -1;
  EXPECT_FALSE(table.findFace(foreign.currentFace(), index));
  EXPECT_EQ(index, -1);
  EXPECT_THROW(table.at(6), OdError);
  wrFaceTable empty;
  empty.build(OdBrBrep(), &settings);
  EXPECT_EQ(empty.size(), 0u);
}

// A NURBS face's parameter of a point comes from the surface's own nearest-point search, or from
// the shared projection when the wire option asks for it.
TEST(RendererSurface, NurbsParametersFollowTheWireOption) {
  const OdGePoint3d corners[2][2] = {{OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0)},
                                     {OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 1)}};
  const OdGeNurbSurface patch = bilinearPatch(corners);
  const OdGeTolerance tol(1e-4, 1e-4);
  for (const OdUInt8 option : {0, 1}) {
    SCOPED_TRACE(int(option));
    wrRenderSettings settings;
    settings.wireOption = option;
    const std::unique_ptr<wrSurface> w = wrap(patch, &settings);
    ASSERT_TRUE(w);
    for (const OdGePoint3d& point : {OdGePoint3d(0.25, 0.5, 0.125), OdGePoint3d(0.2, 0.8, 3.0)}) {
      const OdGeFlatPoint expected = option ? patch.paramOf(point, tol) : patch.paramOfNearest(point, tol);
      const OdGeFlatPoint got = w->parameterOf(point, tol);
      EXPECT_EQ(got.x, expected.x);
      EXPECT_EQ(got.y, expected.y);
    }
    // A point on the surface comes back at its own parameters either way.
    const OdGeFlatPoint on = w->parameterOf(patch.evalPoint(OdGeFlatPoint(0.25, 0.75)), tol);
    EXPECT_NEAR(on.x, 0.25, 1e-6);
    EXPECT_NEAR(on.y, 0.75, 1e-6);
  }
}

// The period of closed curve kinds, and shifts of a parameter range by whole periods toward an
// interval.
TEST(FaceCurves, PeriodsAndShifts) {
  const double turn = 2.0 * 3.14159265358979323846;
  // Closed circular arcs by their closedness; the model's elliptical arcs by their angle.
  const OdGeCircArc3d circle(OdGePoint3d(), OdGeVector3d(0, 0, 1), 2.0);
  const OdGeEllipArc3d arc(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 2.0, 1.0, 0.0, 1.0);
  const OdGeCircArc3d openArc(OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 2.0, 0.0, 1.0);
  const OdGeLineSeg3d line(OdGePoint3d(), OdGePoint3d(1, 0, 0));
  double period = -7.0;
  EXPECT_TRUE(wrCurvePeriod(circle, &period));
  EXPECT_EQ(period, turn);
  period = -7.0;
  // An arc's parameter is an angle, whatever its extent.
  EXPECT_TRUE(wrCurvePeriod(arc, &period));
  EXPECT_EQ(period, turn);
  period = -7.0;
  EXPECT_FALSE(wrCurvePeriod(openArc, &period));
  EXPECT_FALSE(wrCurvePeriod(line, &period));
  EXPECT_EQ(period, -7.0);

  struct Case {
    double lo, hi, period, s, e, s2, e2;
  };
  const Case cases[] = {
      {0.0, turn, turn, 7.0, 8.0, 7.0 - turn, 8.0 - turn},  // above: down by one period
      {0.0, 10.0, 10.0, -3.0, -1.0, 7.0, 9.0},  // below: up
      {0.0, 10.0, 10.0, 1.0, 2.0, 1.0, 2.0},  // inside: unchanged
      {0.0, 10.0, 1e-11, -3.0, -1.0, -3.0, -1.0},  // no period
      {0.0, 10.0, 10.0, 10.00000001, 11.0, 0.00000001, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s << " " << c.e);
    const OdGeParamInterval range(c.lo, c.hi, 1e-12);
    double s = c.s, e = c.e;
    wrShiftIntoInterval(range, c.period, s, e);
    EXPECT_NEAR(s, c.s2, 1e-12);
    EXPECT_NEAR(e, c.e2, 1e-12);
    EXPECT_NEAR(wrShiftAmount(range, c.period, c.s, c.e), c.s - c.s2, 1e-12);
  }
}

// The envelope tests of a point: closed directions always pass; a box corner needs a surface closed
// both ways.
TEST(FaceCurves, EnvelopeAndBoxCorners) {
  const OdGeCylinder cylinder(1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                              OdGeParamInterval(0.0, 2.0), 0.0, 1.0);
  OdGeParamInterval u(1e-12), v(1e-12);
  cylinder.getEnvelope(u, v);
  ASSERT_TRUE(u.hasBothBounds() && v.hasBothBounds());
  const OdGeFlatPoint middle(0.5 * (u.lowerLimit() + u.upperLimit()), 0.5 * (v.lowerLimit() + v.upperLimit()));
  EXPECT_TRUE(wrInsideEnvelope(cylinder, middle));
  EXPECT_TRUE(wrInsideEnvelope(cylinder, OdGeFlatPoint(u.upperLimit() + 1e-9, middle.y)));
  EXPECT_FALSE(wrInsideEnvelope(cylinder, OdGeFlatPoint(u.upperLimit() + 1e-6, middle.y)));
  EXPECT_FALSE(wrInsideEnvelope(cylinder, OdGeFlatPoint(middle.x, v.lowerLimit() - 1e-6)));
  EXPECT_FALSE(wrOnBoxCorner(cylinder, OdGeFlatPoint(u.lowerLimit(), v.lowerLimit()), 1e-8));

  const OdGeTorus torus(3.0, 1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1));
  ASSERT_TRUE(torus.isClosedInU() && torus.isClosedInV());
  torus.getEnvelope(u, v);
  EXPECT_TRUE(wrInsideEnvelope(torus, OdGeFlatPoint(u.upperLimit() + 5.0, v.lowerLimit() - 5.0)));
  EXPECT_TRUE(wrOnBoxCorner(torus, OdGeFlatPoint(u.lowerLimit(), v.upperLimit() + 1e-9), 1e-8));
  EXPECT_FALSE(wrOnBoxCorner(torus, OdGeFlatPoint(0.5 * (u.lowerLimit() + u.upperLimit()), v.upperLimit()), 1e-8));
}

// Edge parameter ranges run from the start vertex to the end: a closed circular edge over one
// turn, a straight edge between its ends. Coedges without parameter curves do not pass, and leave
// the error code alone.
TEST(FaceCurves, EdgeRangesAndParameterCurves) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeFrustum(4, 1, 1, 1);
  OdBrBrep brep;
  ASSERT_TRUE(body->fillBrep(brep));
  OdBrBrepEdgeTraverser edges;
  ASSERT_EQ(edges.attachToBrep(brep), 0);
  int circles = 0;
  for (; !edges.atEnd(); edges.advance()) {
    const OdBrEdge edge = edges.currentEdge();
    std::unique_ptr<OdGeCurve3d> curve(edge.curveCopy());
    ASSERT_TRUE(curve);
    double t0 = 0.0, t1 = 0.0;
    ASSERT_TRUE(wrEdgeParamRange(edge, *curve, t0, t1));
    OdGePoint3d start, end;
    ASSERT_TRUE(wrEdgeEndPoints(edge, &start, &end));
    if (edge.curveKindCode() == OdGe::kEllipArc3d && start.isEqualTo(end)) {
      ++circles;
      EXPECT_NEAR(t1 - t0, 2.0 * 3.14159265358979323846, 1e-9);
      EXPECT_GE(t0, 0.0);
    } else {
      EXPECT_LT(t0, t1);
    }
  }
  EXPECT_EQ(circles, 2);
  OdSmartPtr<OdModelerGeometryImpl> box = newBody();
  box->makeBox(1, 2, 3);
  ASSERT_TRUE(box->fillBrep(brep));
  OdBrBrepFaceTraverser faces;
  ASSERT_EQ(faces.attachToBrep(brep), 0);
  const std::unique_ptr<OdGeSurface> surface(faces.currentFace().surfaceCopy());
  ASSERT_TRUE(surface);
  EXPECT_FALSE(wrFaceParamCurvesOk(faces.currentFace(), *surface));
  OdBrFaceLoopTraverser loops;
  ASSERT_EQ(loops.attachToFace(faces.currentFace()), 0);
  OdBrLoopEdgeTraverser along;
  ASSERT_EQ(along.attachToLoop(loops.currentLoop()), 0);
  std::unique_ptr<OdGeCurve2d> paramCurve;
  int error = 77;
  EXPECT_FALSE(wrCoedgeParamCurveOk(along, along.currentEdge(), nullptr, *surface, paramCurve, &error));
  EXPECT_EQ(error, 77);
}

// The edge-use cache over a box's loops: a shared edge is stored on its first use, found on its
// second and gone on the call after; an edge asked without the sharing check, or used by one
// loop only (the open box's rim), goes through the scratch entry.
TEST(EdgeUseCache, SharedEdgesLiveUntilTheirLastUse) {
  OdSmartPtr<OdModelerGeometryImpl> box = newBody();
  box->makeBox(2, 1.5, 1);
  OdBrBrep brep;
  ASSERT_TRUE(box->fillBrep(brep));
  std::vector<OdBrEdge> edges;
  OdBrBrepEdgeTraverser walk;
  ASSERT_EQ(walk.attachToBrep(brep), 0);
  for (; !walk.atEnd(); walk.advance()) edges.push_back(walk.currentEdge());
  ASSERT_EQ(edges.size(), 12u);
  wrEdgeUseCache cache;
  EXPECT_EQ(cache.size(), 1u);
  cache.useEdge(edges[0], true);
  ASSERT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.current(), 1u);
  EXPECT_EQ(cache.at(1).remainingUses, 1);
  cache.currentSamplePoints().push_back(OdGePoint3d(1, 2, 3));
  cache.useEdge(edges[1], true);
  EXPECT_EQ(cache.size(), 3u);
  cache.useEdge(edges[0], true);
  EXPECT_EQ(cache.current(), 1u);
  EXPECT_EQ(cache.at(1).remainingUses, 0);
  ASSERT_EQ(cache.currentSamplePoints().size(), 1u);
  EXPECT_EQ(cache.currentSamplePoints()[0], OdGePoint3d(1, 2, 3));
  // The next call drops the finished entry; edge 1's entry moves down.
  cache.useEdge(edges[2], false);
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.current(), 0u);
  EXPECT_TRUE(cache.currentSamplePoints().empty());
  EXPECT_TRUE(cache.at(1).edge.sameElementAs(edges[1]));
  EXPECT_THROW(cache.at(5), OdError);

  OdSmartPtr<OdModelerGeometryImpl> open = bodyFromText(fixtureText("open-box.sat"));
  ASSERT_FALSE(open.isNull());
  OdBrBrep openBrep;
  ASSERT_TRUE(open->fillBrep(openBrep));
  wrEdgeUseCache rim;
  OdBrBrepEdgeTraverser openWalk;
  ASSERT_EQ(openWalk.attachToBrep(openBrep), 0);
  size_t single = 0;
  for (; !openWalk.atEnd(); openWalk.advance()) {
    OdBrEdgeLoopTraverser around;
    int loops = 0;
    if (around.attachToEdge(openWalk.currentEdge()) == 0)
      for (; !around.atEnd(); around.advance()) ++loops;
    rim.useEdge(openWalk.currentEdge(), true);
    EXPECT_EQ(rim.current() == 0, loops <= 1);
    single += loops <= 1;
  }
  EXPECT_GE(single, 4u);
}

// The draw-state guards: what each sets while it lives and what it puts back (also the colour
// index 257 and a traits' missing mapper), and what it leaves alone.
TEST(DrawGuards, EachPutsBackWhatItChanged) {
  const OdUInt32 index5 = 0xC3000005u, index1 = 0xC3000001u, index257 = 0xC3000101u;
  struct ColorCase {
    const char* name;
    OdUInt32 before, raw;
    bool sets;
  } const colorCases[] = {
      {"none", index5, 0xC8000000u, false},    {"index 257", index5, index257, false},
      {"index 1", index5, index1, true},       {"true colour", index5, 0xC2FF8000u, true},
      {"by layer", index5, 0xC0000000u, true}, {"over index 257", index257, index1, true},
  };
  for (const ColorCase& c : colorCases) {
    SCOPED_TRACE(c.name);
    RecordingDraw draw;
    OdGiSubEntityTraits* traits = draw.entityTraits();
    traits->assignTrueColor(OdCmRawColor(c.before));
    {
      wrFaceColorGuard guard(traits, c.raw);
      EXPECT_EQ(traits->currentTrueColor().rawValue(), c.sets ? c.raw : c.before);
    }
    EXPECT_EQ(traits->currentTrueColor().rawValue(), c.before);
  }

  // The face and edge forms take the record's own colour: a box whose first face is red and whose
  // second has no colour of its own (index 257 is none); the others and the edges are by layer.
  std::string text = fixtureText("box.sat");
  ASSERT_FALSE(text.empty());
  for (const char* from : {"$3 256 #", "$5 256 #"}) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, std::string(from).size(), from[1] == '3' ? "$3 1 #" : "$5 257 #");
  }
  OdSmartPtr<OdModelerGeometryImpl> box = bodyFromText(text);
  ASSERT_FALSE(box.isNull());
  OdBrBrep brep;
  ASSERT_TRUE(box->fillBrep(brep));
  OdBrBrepFaceTraverser faces;
  ASSERT_EQ(faces.attachToBrep(brep), 0);
  std::vector<OdUInt32> seen;
  for (; !faces.atEnd(); faces.advance()) {
    RecordingDraw draw;
    OdGiSubEntityTraits* traits = draw.entityTraits();
    traits->assignTrueColor(OdCmRawColor(index5));
    {
      wrFaceColorGuard guard(faces.currentFace(), traits);
      seen.push_back(traits->currentTrueColor().rawValue());
    }
    EXPECT_EQ(traits->currentTrueColor().rawValue(), index5);
  }
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0], index1);
  EXPECT_EQ(seen[1], index5);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), index5), 1);
  OdBrBrepEdgeTraverser edges;
  ASSERT_EQ(edges.attachToBrep(brep), 0);
  for (; !edges.atEnd(); edges.advance()) {
    RecordingDraw draw;
    OdGiSubEntityTraits* traits = draw.entityTraits();
    traits->assignTrueColor(OdCmRawColor(index5));
    {
      wrFaceColorGuard guard(edges.currentEdge(), traits);
      EXPECT_EQ(traits->currentTrueColor().rawValue(), 0xC0000000u);
    }
    EXPECT_EQ(traits->currentTrueColor().rawValue(), index5);
  }

  // Material and mapper: a mapper the traits had comes back as it was; one they had not is cleared.
  OdDbIdStub* const before = reinterpret_cast<OdDbIdStub*>(std::uintptr_t{0x10010});
  OdDbIdStub* const faceMaterial = reinterpret_cast<OdDbIdStub*>(std::uintptr_t{0x10020});
  OdGiMapper planar;
  planar.projection = 2;
  planar.transform.setTranslation(OdGeVector3d(1, 2, 3));
  OdGiMapper faceMapper;
  faceMapper.projection = 4;
  for (bool hadMapper : {false, true}) {
    SCOPED_TRACE(hadMapper);
    RecordingDraw draw;
    OdGiSubEntityTraits* traits = draw.entityTraits();
    traits->assignMaterial(before);
    traits->assignMapper(hadMapper ? &planar : nullptr);
    {
      AutoMaterial material(&draw);
      traits->assignMaterial(faceMaterial);
      traits->assignMapper(&faceMapper);
    }
    EXPECT_EQ(traits->currentMaterial(), before);
    ASSERT_EQ(traits->currentMapper() != nullptr, hadMapper);
    if (hadMapper) {
      EXPECT_TRUE(*traits->currentMapper() == planar);
    }
  }
  { AutoMaterial nothing(nullptr); }

  // The transform: the identity, the body's missing placement and a missing geometry push nothing.
  RecordingDraw draw;
  OdGiGeometry* geometry = draw.baseGeometry();
  OdGeMatrix3d moved;
  moved.setTranslation(OdGeVector3d(5, 0, 0));
  {
    wrModelTransformGuard identity(OdGeMatrix3d(), geometry);
    wrModelTransformGuard unplaced(brep, geometry);
    wrModelTransformGuard nowhere(moved, nullptr);
    EXPECT_FALSE(identity.pushed() || unplaced.pushed() || nowhere.pushed());
    EXPECT_EQ(draw.drawn.pushes, 0);
    {
      wrModelTransformGuard placed(moved, geometry);
      EXPECT_TRUE(placed.pushed());
      EXPECT_EQ(draw.drawn.pushes, 1);
      EXPECT_EQ(draw.drawn.pops, 0);
    }
    EXPECT_EQ(draw.drawn.pops, 1);
  }
  EXPECT_EQ(draw.drawn.pops, 1);
}

}  // namespace modeler_renderer_surface_test
