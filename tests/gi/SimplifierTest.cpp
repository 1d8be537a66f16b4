// The geometry simplifier: curves reduced within the deviation (the segment counts the sampling rule
// gives and a measured chord error), faces with holes and meshes cut into triangles that cover the
// face area, wide lightweight polylines as mitred outlines, and the base output's polygon loop.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/services/OdFont.h"
#include "tests/support/TestFonts.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/simplifier/OdGiGeometrySimplifier.h"
#include "tests/gi/GiTestSupport.h"
#include "tests/gi/LinetypeTestSupport.h"

namespace gi_simplifier_test {

namespace {

constexpr double kPi = std::numbers::pi;

// Records the simplifier's final outputs.
class RecordingOutput : public OdGiGeometrySimplifier {
 public:
  std::vector<std::vector<OdGePoint3d>> polylines;
  std::vector<std::vector<OdGePoint3d>> polygons;
  void emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) override {
    polylines.emplace_back(points, points + count);
  }
  void emitPolygonPoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*) override {
    polygons.emplace_back(points, points + count);
  }
  double polygonArea() const {
    double area = 0.0;
    for (const auto& p : polygons) {
      OdGeVector3d sum;
      for (std::size_t i = 1; i + 1 < p.size(); ++i) sum += (p[i] - p[0]).crossProduct(p[i + 1] - p[0]);
      area += sum.length() / 2.0;
    }
    return area;
  }
};

// An output that overrides only the polyline output, as a device that draws no areas.
class LinesOnlyOutput : public OdGiGeometrySimplifier {
 public:
  int polylines = 0;
  void emitPolylinePoints(OdInt32, const OdGePoint3d*) override { ++polylines; }
};

class SimplifierTest : public ::testing::Test {
 protected:
  void SetUp() override { out.bindContext(&context); }
  void setDeviation(double d) { setDeviationOf(out, d); }
  // One deviation for every kind.
  static void setDeviationOf(OdGiGeometrySimplifier& simplifier, double d) {
    OdGiDeviationValues values;
    for (int i = 0; i < 5; ++i) values.append(d);
    simplifier.assignDeviationValues(values);
  }
  // Another simplifier on the test's context.
  void bindWithDeviation(OdGiGeometrySimplifier& simplifier, double d) {
    simplifier.bindContext(&context);
    setDeviationOf(simplifier, d);
  }
  gitest::TestConveyorContext context;
  RecordingOutput out;
};

// Segments of a full turn under the sampling rule for deviation / radius = x.
int ruleSegments(double sweep, double x) {
  double step;
  if (x <= 0.0)
    step = kPi / 16;
  else if (x < 5e-6)
    step = 2 * kPi / 1000;
  else if (x >= 2.0)
    step = kPi / 2;
  else
    step = std::fmin(2.0 * std::acos(1.0 - x), kPi / 4);
  return static_cast<int>(std::ceil(std::fabs(sweep) / step - 1e-12));
}

// The largest distance of the curve from its chords, measured on a dense sampling of each span.
template <class Curve>
double chordError(const Curve& curve, const std::vector<OdGePoint3d>& points, double from, double to) {
  const int n = static_cast<int>(points.size()) - 1;
  double worst = 0.0;
  for (int k = 0; k < n; ++k) {
    const OdGeVector3d chord = points[k + 1] - points[k];
    for (int s = 1; s < 16; ++s) {
      const double t = from + (to - from) * (k + s / 16.0) / n;
      const OdGeVector3d v = curve.evalPoint(t) - points[k];
      const double along = chord.lengthSqrd() > 0 ? v.dot(chord) / chord.lengthSqrd() : 0.0;
      worst = std::fmax(worst, (v - chord * along).length());
    }
  }
  return worst;
}

TEST_F(SimplifierTest, CirclesArcsAndEllipsesWithinTheDeviation) {
  const double radius = 2.0;
  for (double d : {0.0, 1e-6, 1e-3, 0.01, 0.1, 0.5, 1.0, 5.0}) {
    SCOPED_TRACE(d);
    setDeviation(d);
    // Full circle: the rule's segment count, the loop closed exactly.
    out.polylines.clear();
    out.receiveCircle(OdGePoint3d(1, 2, 0), radius, OdGeVector3d(0, 0, 1), nullptr);
    ASSERT_EQ(out.polylines.size(), 1u);
    const auto& circle = out.polylines[0];
    EXPECT_EQ(static_cast<int>(circle.size()) - 1, ruleSegments(2 * kPi, d / radius));
    EXPECT_EQ(gitest::pt(circle.front()), gitest::pt(circle.back()));
    OdGeCircArc3d geCircle(OdGePoint3d(1, 2, 0), OdGeVector3d(0, 0, 1), radius);
    // Below a relative deviation of 5e-6 the count stops at 1000 segments per turn.
    const bool capped = d / radius < 5e-6;
    if (d > 0.0 && d < radius && !capped) {
      EXPECT_LE(chordError(geCircle, circle, 0.0, 2 * kPi), d * (1 + 1e-9));
    }

    // Arc of 100 degrees.
    out.polylines.clear();
    const double sweep = 100.0 * kPi / 180.0;
    out.receiveArc(OdGePoint3d(), radius, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), sweep, 0, nullptr);
    ASSERT_EQ(out.polylines.size(), 1u);
    if (d >= radius) {
      EXPECT_EQ(out.polylines[0].size(), 2u);  // a chord from start to end
    } else {
      EXPECT_EQ(static_cast<int>(out.polylines[0].size()) - 1, ruleSegments(sweep, d / radius));
      OdGeCircArc3d geArc(OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), radius, 0.0, sweep);
      if (d > 0.0 && !capped) {
        EXPECT_LE(chordError(geArc, out.polylines[0], 0.0, sweep), d * (1 + 1e-9));
      }
    }

    // Elliptical arc: the step follows the major radius.
    out.polylines.clear();
    OdGeEllipArc3d ellipse(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 3.0, 1.0, 0.0, kPi);
    out.receiveEllipticalArc(ellipse, nullptr, 0, nullptr);
    ASSERT_EQ(out.polylines.size(), 1u);
    EXPECT_EQ(static_cast<int>(out.polylines[0].size()) - 1, ruleSegments(kPi, d / 3.0));
    if (d / 3.0 >= 5e-6 && d < 3.0) {
      EXPECT_LE(chordError(ellipse, out.polylines[0], 0.0, kPi), d * (1 + 1e-9));
    }
  }
}

// An output that draws a second circle while the first one's outline is handed to it, as a device
// that marks a circle with another would: each outline arrives whole and the first is unchanged by
// the second.
class NestingOutput : public RecordingOutput {
 public:
  void emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) override {
    const std::vector<OdGePoint3d> before(points, points + count);
    if (!nested) {
      nested = true;
      receiveCircle(OdGePoint3d(10, 0, 0), 0.5, OdGeVector3d(0, 0, 1), nullptr);
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), points, [](const OdGePoint3d& a, const OdGePoint3d& b) {
      return a.x == b.x && a.y == b.y && a.z == b.z;
    }));
    RecordingOutput::emitPolylinePoints(count, points);
  }
  bool nested = false;
};

TEST_F(SimplifierTest, CircleDrawnWhileAnotherIsOutput) {
  NestingOutput nesting;
  bindWithDeviation(nesting, 0.01);
  nesting.receiveCircle(OdGePoint3d(1, 2, 0), 2.0, OdGeVector3d(0, 0, 1), nullptr);
  ASSERT_EQ(nesting.polylines.size(), 2u);
  // The inner circle arrives first, then the outer one, each closed, about its own centre.
  const std::pair<OdGePoint3d, double> circles[] = {{OdGePoint3d(10, 0, 0), 0.5}, {OdGePoint3d(1, 2, 0), 2.0}};
  for (std::size_t k = 0; k < 2; ++k) {
    const auto& outline = nesting.polylines[k];
    EXPECT_EQ(static_cast<int>(outline.size()) - 1, ruleSegments(2 * kPi, 0.01 / circles[k].second));
    EXPECT_EQ(gitest::pt(outline.front()), gitest::pt(outline.back()));
    for (const OdGePoint3d& p : outline) EXPECT_NEAR(p.distanceTo(circles[k].first), circles[k].second, 1e-9);
  }
  // Drawn again, the outer circle gives the very same points.
  const std::vector<OdGePoint3d> first = nesting.polylines[1];
  nesting.polylines.clear();
  nesting.receiveCircle(OdGePoint3d(1, 2, 0), 2.0, OdGeVector3d(0, 0, 1), nullptr);
  ASSERT_EQ(nesting.polylines.size(), 1u);
  EXPECT_EQ(nesting.polylines[0].size(), first.size());
  for (std::size_t i = 0; i < first.size() && i < nesting.polylines[0].size(); ++i)
    EXPECT_EQ(gitest::pt(nesting.polylines[0][i]), gitest::pt(first[i]));
}

TEST_F(SimplifierTest, NurbsCurvesWithinTheDeviation) {
  OdGePoint3dArray control;
  for (const OdGePoint3d& p :
       {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 6, 0), OdGePoint3d(6, -4, 0), OdGePoint3d(9, 3, 0), OdGePoint3d(12, 0, 0)})
    control.append(p);
  OdGeKnotSequence knots;
  for (double k : {0.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
  const OdGeNurbCurve3d curve(3, knots, control, OdGeDoubleArray(), false);
  for (double d : {0.5, 0.05, 0.005}) {
    SCOPED_TRACE(d);
    setDeviation(d);
    out.polylines.clear();
    out.receiveNurbsCurve(curve);
    ASSERT_EQ(out.polylines.size(), 1u);
    const auto& p = out.polylines[0];
    EXPECT_EQ(gitest::pt(p.front()), "(0,0,0)");
    EXPECT_EQ(gitest::pt(p.back()), "(12,0,0)");
    // Render style 0 reduces by 0.007 of the deviation; every curve point lies that close to the line.
    double worst = 0.0;
    for (int s = 0; s <= 2000; ++s) {
      const OdGePoint3d q = curve.evalPoint(s / 2000.0);
      double best = 1e300;
      for (std::size_t k = 0; k + 1 < p.size(); ++k) {
        const OdGeVector3d chord = p[k + 1] - p[k];
        const double t = std::clamp((q - p[k]).dot(chord) / chord.lengthSqrd(), 0.0, 1.0);
        best = std::fmin(best, (q - (p[k] + chord * t)).length());
      }
      worst = std::fmax(worst, best);
    }
    EXPECT_LE(worst, d);
  }
}

TEST_F(SimplifierTest, BulgedPolylineArcsWithinTheDeviation) {
  lttest::TestPolyline polyline;
  polyline.vertices = {{0, 0, 1.0}, {4, 0}};  // a half circle of radius 2 below the chord
  for (double d : {0.001, 0.01, 0.1}) {
    SCOPED_TRACE(d);
    setDeviation(d);
    out.polylines.clear();
    out.receiveLwPolyline(polyline, nullptr, 0, 0);
    ASSERT_EQ(out.polylines.size(), 1u);
    const auto& p = out.polylines[0];
    EXPECT_EQ(static_cast<int>(p.size()) - 1, ruleSegments(kPi, d / 2.0));
    OdGeCircArc3d arc;
    polyline.arcSegment3d(0, arc);
    double worst = 0.0;
    for (std::size_t k = 0; k + 1 < p.size(); ++k) {
      const OdGePoint3d mid((p[k].x + p[k + 1].x) / 2, (p[k].y + p[k + 1].y) / 2, 0);
      worst = std::fmax(worst, 2.0 - (mid - arc.center()).length());
      EXPECT_NEAR((p[k] - arc.center()).length(), 2.0, 1e-9);
    }
    EXPECT_LE(worst, d * (1 + 1e-9));
  }
}

TEST_F(SimplifierTest, WidePolylinesAsMitredOutlines) {
  setDeviation(0.01);
  lttest::TestPolyline polyline;
  polyline.constantWidth = 2.0;
  polyline.vertices = {{0, 0}, {10, 0}, {10, 10}};
  out.receiveLwPolyline(polyline, nullptr, 0, 0);
  // Unfilled: each wide segment is the closed outline of its quadrilateral; the right angle is
  // mitred, so both share their outer and inner corners.
  ASSERT_EQ(out.polylines.size(), 2u);
  const auto text = [](const std::vector<OdGePoint3d>& p) {
    std::string s;
    for (const OdGePoint3d& q : p) s += gitest::pt(q);
    return s;
  };
  EXPECT_EQ(text(out.polylines[0]), "(0,-1,0)(0,1,0)(9,1,0)(11,-1,0)(0,-1,0)");
  EXPECT_EQ(text(out.polylines[1]), "(11,-1,0)(9,1,0)(9,10,0)(11,10,0)(11,-1,0)");

  // A closed wide square: every corner mitred, the first segment starting from the last one's join.
  out.polylines.clear();
  polyline.vertices = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  polyline.closed = true;
  out.receiveLwPolyline(polyline, nullptr, 0, 0);
  ASSERT_EQ(out.polylines.size(), 4u);
  EXPECT_EQ(text(out.polylines[0]), "(-1,-1,0)(1,1,0)(9,1,0)(11,-1,0)(-1,-1,0)");

  // Filled: the quadrilaterals come out as triangles covering the band (the area of the outline).
  out.polylines.clear();
  context.traits.fillMode = kGiFillAlways;
  polyline.closed = false;
  polyline.vertices = {{0, 0}, {10, 0}};
  out.receiveLwPolyline(polyline, nullptr, 0, 0);
  EXPECT_TRUE(out.polylines.empty());
  EXPECT_NEAR(out.polygonArea(), 20.0, 1e-9);

  // A wide arc wider than its diameter is drawn with the diameter as its width.
  out.polygons.clear();
  polyline.constantWidth = 10.0;
  polyline.vertices = {{0, 0, 1.0}, {4, 0}};
  out.receiveLwPolyline(polyline, nullptr, 0, 0);
  // Half width 2 about radius 2: the band reaches from the centre to radius 4, never beyond.
  EXPECT_NEAR(out.polygonArea(), kPi * 16.0 / 2.0, 0.01 * kPi * 8.0);
  for (const auto& quad : out.polygons)
    for (const OdGePoint3d& q : quad) {
      EXPECT_LE((q - OdGePoint3d(2, 0, 0)).length(), 4.0 + 1e-9);
    }
}

TEST_F(SimplifierTest, ThinPolylinesAsOneRunOrPerSegment) {
  setDeviation(0.01);
  lttest::TestPolyline polyline;
  polyline.vertices = {{0, 0}, {1, 0}, {1, 1}, {2, 1}};
  out.receiveLwPolyline(polyline, nullptr, 0, 0);
  ASSERT_EQ(out.polylines.size(), 1u);
  EXPECT_EQ(out.polylines[0].size(), 4u);
  EXPECT_TRUE(context.traits.markers.empty());
  // Per-segment mode: each segment its own polyline with its own selection marker.
  out.polylines.clear();
  context.optionBits = kGiPerSegmentMarkers;
  out.receiveLwPolyline(polyline, nullptr, 0, 0);
  EXPECT_EQ(out.polylines.size(), 3u);
  EXPECT_EQ(context.traits.markers, (std::vector<OdInt32>{1, 2, 3}));
}

TEST_F(SimplifierTest, ShellsAndMeshesCoverTheirArea) {
  context.traits.fillMode = kGiFillAlways;
  // A 10 x 10 square with a 4 x 4 hole, then a concave L-shaped face.
  const OdGePoint3d pts[14] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {3, 3, 0},  {3, 7, 0},  {7, 7, 0},
                               {7, 3, 0}, {20, 0, 0}, {26, 0, 0},  {26, 2, 0}, {22, 2, 0}, {22, 6, 0}, {20, 6, 0}};
  const OdInt32 faces[] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7, 6, 8, 9, 10, 11, 12, 13};
  out.receiveShell(14, pts, static_cast<OdInt32>(std::size(faces)), faces, nullptr, nullptr, nullptr);
  for (const auto& t : out.polygons) {
    EXPECT_EQ(t.size(), 3u);
  }
  EXPECT_NEAR(out.polygonArea(), 100.0 - 16.0 + 6 * 2 + 2 * 4, 1e-9);

  // A face whose given normal is the zero vector is not output.
  out.polygons.clear();
  const OdGeVector3d zero;
  OdGiFaceData faceData;
  faceData.normals = &zero;
  const OdInt32 quad[] = {4, 0, 1, 2, 3};
  out.receiveShell(4, pts, 5, quad, nullptr, &faceData, nullptr);
  EXPECT_TRUE(out.polygons.empty());

  // A 3 x 4 mesh over a 2 x 3 rectangle: 12 triangles, area 6.
  out.polygons.clear();
  std::vector<OdGePoint3d> grid;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) grid.emplace_back(j, i, 0);
  out.receiveMesh(3, 4, grid.data(), nullptr, nullptr, nullptr);
  EXPECT_EQ(out.polygons.size(), 12u);
  EXPECT_NEAR(out.polygonArea(), 6.0, 1e-12);

  // Unfilled, a 1 x n mesh is one polyline of its row.
  out.polygons.clear();
  context.traits.fillMode = kGiFillNever;
  out.receiveMesh(1, 4, grid.data(), nullptr, nullptr, nullptr);
  ASSERT_EQ(out.polylines.size(), 1u);
  EXPECT_EQ(out.polylines[0].size(), 4u);
}

// Face-shell loops: a repeated closing point is dropped, Bezier spans are flattened, a loop that
// crosses itself gets its crossing point.
class ShellCatcher : public RecordingOutput {
 public:
  std::vector<OdGePoint3d> vertices;
  std::vector<OdInt32> faces;
  void receiveShell(OdInt32 n, const OdGePoint3d* v, OdInt32 size, const OdInt32* list, const OdGiEdgeData*,
                    const OdGiFaceData*, const OdGiVertexData*) override {
    vertices.assign(v, v + n);
    faces.assign(list, list + size);
  }
};

TEST_F(SimplifierTest, FaceShellLoops) {
  ShellCatcher shells;
  bindWithDeviation(shells, 0.01);
  const OdGePoint3d square[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  const OdInt32 loop[6] = {5, 0, 1, 2, 3, 4};
  shells.receiveFaceShell(5, square, 6, loop, nullptr, nullptr);
  EXPECT_EQ(shells.faces, (std::vector<OdInt32>{4, 0, 1, 2, 3}));

  // On-curve (0,0), a cubic span to (3,0) bulging up, then on-curve (3,-1), closing.
  const OdGePoint3d curved[5] = {{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}, {3, -1, 0}};
  const OdUInt8 kinds[5] = {6, 4, 4, 4, 3};
  const OdInt32 curvedLoop[6] = {5, 0, 1, 2, 3, 4};
  shells.receiveFaceShell(5, curved, 6, curvedLoop, kinds, nullptr);
  // The span: L = 0.05 x root of the summed squared control legs, n = ceil(L / deviation) = 17.
  ASSERT_EQ(shells.vertices.size(), 1u + 16u + 1u + 1u);
  EXPECT_EQ(gitest::pt(shells.vertices.front()), "(0,0,0)");
  EXPECT_EQ(gitest::pt(shells.vertices.back()), "(3,-1,0)");
  double highest = 0.0;
  for (const OdGePoint3d& p : shells.vertices) highest = std::fmax(highest, p.y);
  EXPECT_NEAR(highest, 1.5, 0.01);  // the span's top at t = 0.5

  // A bow tie gets its crossing inserted into both crossing edges.
  const OdGePoint3d bow[4] = {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}};
  const OdInt32 bowLoop[5] = {4, 0, 1, 2, 3};
  shells.receiveFaceShell(4, bow, 5, bowLoop, nullptr, nullptr);
  EXPECT_EQ(shells.faces.front(), 6);
  EXPECT_EQ(std::count_if(shells.vertices.begin(), shells.vertices.end(),
                          [](const OdGePoint3d& p) { return p.isEqualTo(OdGePoint3d(1, 1, 0)); }),
            2);
}

TEST_F(SimplifierTest, ArcKindsAndExtrusions) {
  setDeviation(0.01);
  // A sector runs through the centre and closes; kind 3 draws nothing.
  out.receiveArc(OdGePoint3d(5, 5, 0), 1.0, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), kPi / 2, 1, nullptr);
  ASSERT_EQ(out.polylines.size(), 1u);
  const auto& sector = out.polylines[0];
  EXPECT_EQ(gitest::pt(sector[sector.size() - 2]), "(5,5,0)");
  EXPECT_EQ(gitest::pt(sector.back()), gitest::pt(sector.front()));
  out.polylines.clear();
  out.receiveArc(OdGePoint3d(5, 5, 0), 1.0, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), kPi / 2, 3, nullptr);
  EXPECT_TRUE(out.polylines.empty());

  // A filled chord arc in render style 1 is a closed polyline.
  out.setRenderStyle(1);
  context.traits.fillMode = kGiFillAlways;
  out.receiveArc(OdGePoint3d(), 1.0, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), kPi, 2, nullptr);
  ASSERT_EQ(out.polylines.size(), 1u);
  EXPECT_EQ(gitest::pt(out.polylines[0].front()), gitest::pt(out.polylines[0].back()));
  out.setRenderStyle(0);
  context.traits.fillMode = kGiFillNever;

  // An extruded polyline of n points is an n x 2 mesh: its edges are drawn.
  out.polylines.clear();
  const OdGePoint3d line[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  const OdGeVector3d up(0, 0, 1);
  out.receivePolyline(3, line, nullptr, &up, -1);
  // Per row the two edges across and the row itself, then the last row.
  EXPECT_EQ(out.polylines.size(), 2u * (2u + 1u) + 1u);
}

// Shell edges of visibility 2 under a context that decides silhouettes: a boundary edge is always
// drawn, an edge between two faces is drawn only where one faces the viewer and the other does not.
class SilhouetteContext : public DummyContext {
 public:
  bool silhouetteEdgesSetting() const override { return decide; }
  bool decide = true;
};

class ViewAlong : public OdGiViewport {
 public:
  OdGeMatrix3d modelToEyeMatrix() const override { return OdGeMatrix3d(); }
  OdGeMatrix3d eyeToModelMatrix() const override { return OdGeMatrix3d(); }
  void deviceCorners(OdGeFlatPoint& lowerLeft, OdGeFlatPoint& upperRight) const override {
    lowerLeft = OdGeFlatPoint(0, 0);
    upperRight = OdGeFlatPoint(1, 1);
  }
  OdGeVector3d viewDirectionVector() const override { return direction; }
  OdGeVector3d direction{0, 0, 1};
};

class ViewportContext : public gitest::TestConveyorContext {
 public:
  const OdGiViewport* activeViewportInterface() const override { return &viewport; }
  OdStaticRxObject<ViewAlong> viewport;
};

TEST_F(SimplifierTest, SilhouetteEdgesAgainstTheView) {
  SilhouetteContext gi;
  ViewportContext view;
  view.giContext = &gi;
  view.traits.fillMode = kGiFillNever;
  out.bindContext(&view);
  out.setRenderStyle(2);
  const auto edgesDrawn = [&](const OdGePoint3d* points, const OdInt32* faceList, const OdUInt8* visibility,
                              const OdGiFaceData* faces) {
    out.polylines.clear();
    OdGiEdgeData edges;
    edges.visibilities = visibility;
    out.receiveShell(4, points, 8, faceList, &edges, faces, nullptr);
    return out.polylines.size();
  };
  // Two triangles of a unit square, both facing +z, sharing the diagonal 0-2.
  const OdGePoint3d flat[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const OdInt32 halves[8] = {3, 0, 1, 2, 3, 0, 2, 3};
  const OdUInt8 allSilhouette[6] = {2, 2, 2, 2, 2, 2};
  EXPECT_EQ(edgesDrawn(flat, halves, allSilhouette, nullptr), 4u);  // the outline without the diagonal
  // Seen edge-on, no face is strictly in front: the diagonal shows too.
  view.viewport.direction = OdGeVector3d(1, 0, 0);
  EXPECT_EQ(edgesDrawn(flat, halves, allSilhouette, nullptr), 6u);
  view.viewport.direction = OdGeVector3d(0, 0, 1);
  // Folded along the diagonal so that the second face turns its back on the viewer.
  const OdGePoint3d folded[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 1}};
  EXPECT_EQ(edgesDrawn(folded, halves, allSilhouette, nullptr), 6u);
  // Given face normals take the place of the computed ones.
  const OdGeVector3d opposite[2] = {{0, 0, 1}, {0, 0, -1}};
  OdGiFaceData normals;
  normals.normals = opposite;
  EXPECT_EQ(edgesDrawn(flat, halves, allSilhouette, &normals), 6u);
  // Visible edges are drawn as they come, hidden ones never; a hidden edge still counts as a side:
  // the diagonal, hidden in the first face, is no boundary of the second one.
  const OdUInt8 mixed[6] = {1, 0, 0, 2, 2, 0};
  EXPECT_EQ(edgesDrawn(flat, halves, mixed, nullptr), 1u + 1u);
  // Faces that share an edge through copies of its vertices still share it.
  const OdGePoint3d apart[6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const OdInt32 separate[8] = {3, 0, 1, 2, 3, 3, 4, 5};
  out.polylines.clear();
  OdGiEdgeData copies;
  copies.visibilities = allSilhouette;
  out.receiveShell(6, apart, 8, separate, &copies, nullptr, nullptr);
  EXPECT_EQ(out.polylines.size(), 4u);
  // A context that does not decide silhouettes draws them like visible edges.
  gi.decide = false;
  EXPECT_EQ(edgesDrawn(flat, halves, allSilhouette, nullptr), 6u);
  gi.decide = true;
  out.setRenderStyle(0);
  EXPECT_EQ(edgesDrawn(flat, halves, allSilhouette, nullptr), 6u);
}

// An output that takes neither polygons nor triangles must still end: the polygon becomes a shell,
// its faces triangles, the triangles polygons again; the second time round they go out as outlines.
TEST_F(SimplifierTest, BaseOutputEndsThePolygonLoop) {
  LinesOnlyOutput lines;
  gitest::TestConveyorContext filled;
  filled.traits.fillMode = kGiFillAlways;
  lines.bindContext(&filled);
  const OdGePoint3d square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  lines.receivePolygon(4, square, nullptr, nullptr);
  EXPECT_EQ(lines.polylines, 2);  // the two triangles' outlines
}

}  // namespace

// A context that notes the fill type in force while it draws a text.
class FillNotingContext : public DummyContext {
 public:
  const gitest::KeepingTraits* traits = nullptr;
  mutable OdInt32 fillWhileDrawn = -1;
  void drawTextRun(OdGiConveyorGeometry*, const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdChar*,
                   OdInt32, bool, const OdGiTextStyle*, const OdGeVector3d*) const override {
    fillWhileDrawn = traits->fillMode;
  }
};

// A shape font's text is drawn unfilled, unless its font says it fills its shapes (kind flag
// 0x200); the fill type comes back afterwards either way.
TEST_F(SimplifierTest, ShapeFontTextIsUnfilledUnlessItsFontFills) {
  struct Case {
    OdInt32 kind;
    OdInt32 drawnWith;
  };
  for (const Case& c : {Case{0x08, kGiFillNever}, Case{0x08 | OdFont::kSymbols200, kGiFillAlways}}) {
    SCOPED_TRACE(c.kind);
    FillNotingContext giContext;
    giContext.traits = &context.traits;
    context.giContext = &giContext;
    context.traits.fillMode = kGiFillAlways;
    OdStaticRxObject<testfonts::FlagsFont> font(c.kind);
    OdGiTextStyle style;
    style.assignFonts(OdSmartPtr<OdFont>(&font), OdSmartPtr<OdFont>());
    style.markShapeFont(true);
    style.markFontsLoaded(true);
    out.receiveText(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), u"a", 1, true, &style, nullptr);
    EXPECT_EQ(giContext.fillWhileDrawn, c.drawnWith);
    EXPECT_EQ(context.traits.fillMode, kGiFillAlways);
    context.giContext = nullptr;
  }
}

}  // namespace gi_simplifier_test
