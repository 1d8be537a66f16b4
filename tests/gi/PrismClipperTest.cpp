// The orthogonal-prism clipper: lines, polylines, polygons, shells and meshes against a rectangle
// and a non-convex outline, with and without Z caps; curves and text recorded and passed on whole
// or in pieces; raster images and bounding blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "gi/clip/OdGiOrthoPrismIntersectorImpl.h"
#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "runtime/errors/OdError.h"
#include "tests/gi/PipelineTestSupport.h"

namespace gi_prism_clipper_test {
namespace {

using gitest::Primitive;

// Joins the printed points with nothing between them, giving text such as "(2,2,1)(3,3,1)" that
// the tables below can compare as a string. An empty list gives an empty string.
std::string points(const std::vector<OdGePoint3d>& pts) {
  std::string s;
  for (const OdGePoint3d& p : pts) s += gitest::pt(p);
  return s;
}

// Half the length of the summed cross products of neighbouring corners, the last one wrapping to
// the first. This holds for a flat loop in any plane, so walls and tilted faces need no
// projection. The result has no sign and is therefore blind to winding; PolygonsKeepTheirWinding
// sums the same products itself to see the direction.
double area(const std::vector<OdGePoint3d>& pts) {
  OdGeVector3d sum;
  for (std::size_t i = 0; i < pts.size(); ++i)
    sum += pts[i].asVector().crossProduct(pts[(i + 1) % pts.size()].asVector());
  return sum.length() / 2;
}

// The area of a shell's faces less their holes.
double shellArea(const Primitive& p) {
  // The face list is a run of records, a corner count followed by that many point indices, and a
  // negative count marks a hole. {4,0,1,2,3, -4,4,5,6,7} for a 6 by 6 square with a 2 by 2 hole
  // gives 36 - 4 = 32.
  double total = 0.0;
  for (std::size_t i = 0; i < p.faceList.size();) {
    const int n = std::abs(p.faceList[i]);
    std::vector<OdGePoint3d> loop;
    for (int k = 0; k < n; ++k) loop.push_back(p.points[p.faceList[i + 1 + k]]);
    total += (p.faceList[i] > 0 ? 1 : -1) * area(loop);
    // Steps over the count and its indices to the next record; n is already the absolute value, so
    // holes advance forward too.
    i += 1 + n;
  }
  return total;
}

// Walks the records as shellArea does and adds one for each negative count. The absolute value in
// the step keeps the walk moving forward over holes.
int holeCount(const Primitive& p) {
  int holes = 0;
  for (std::size_t i = 0; i < p.faceList.size(); i += 1 + std::abs(p.faceList[i])) holes += p.faceList[i] < 0;
  return holes;
}

// A rectangle given by two corners and a non-convex L of the same size.
const OdGeFlatPoint kRectangle[2] = {OdGeFlatPoint(0, 0), OdGeFlatPoint(10, 10)};
// Listed counter-clockwise. The notch is the region with x > 4 and y > 4, so the L is the bottom
// strip up to y = 4 plus the arm up to x = 4. Many expected numbers below follow from these two
// limits.
const OdGeFlatPoint kEll[6] = {OdGeFlatPoint(0, 0), OdGeFlatPoint(10, 0), OdGeFlatPoint(10, 4),
                               OdGeFlatPoint(4, 4), OdGeFlatPoint(4, 10), OdGeFlatPoint(0, 10)};

// Wires up a small pipeline for each test: entry feeds the clipper, and the clipper feeds out,
// which logs what arrives. A test sets a prism, draws into input() and reads out.log. The log
// keeps growing until a test clears it, so tests that draw several times clear it between steps.
class PrismClipperTest : public gitest::GiModuleTest {
 protected:
  void SetUp() override {
    gitest::GiModuleTest::SetUp();
    clipper = odGiCreateStage<OdGiOrthoPrismIntersector>();
    // A plain view of the object that clipper owns. It serves to compare addresses when a test
    // asks whether the stage is in the path or bypassed.
    impl = static_cast<OdGiOrthoPrismIntersectorImpl*>(clipper.get());
    clipper->outputSide().routeTo(out);
    clipper->inputSide().attachSource(entry);
    clipper->bindConveyorContext(&context);
    OdGiDeviationValues deviations;
    for (int i = 0; i < 5; ++i) deviations.append(0.01);
    clipper->assignDeviationValues(deviations);
  }
  // Undoes SetUp in reverse: the entry point is unhooked while the stage still exists, then the
  // fixture's reference to the stage is dropped, and the base class tears down last.
  void TearDown() override {
    clipper->inputSide().detachSource(entry);
    clipper = nullptr;
    gitest::GiModuleTest::TearDown();
  }
  // Two points are taken as opposite corners of a rectangle, more as an outline. The one caps flag
  // switches both Z limits, so without caps the prism has no end in Z and the default 0 and 5 have
  // no effect. Tests that need a single limit call assignPrismFromPoints directly.
  void prism(const OdGeFlatPoint* boundary, int count, bool caps, double lower = 0.0, double upper = 5.0) {
    clipper->assignPrismFromPoints(count, boundary, caps, lower, caps, upper);
  }
  // Asks the entry point anew on each call. The target changes when a prism is set or removed,
  // since a stage with nothing to cut is bypassed, so a reference kept across such a change could
  // point at the wrong receiver.
  OdGiConveyorGeometry& input() { return entry.geometry(); }

  // Declared before out, whose initialiser takes its address, so it is built first and destroyed
  // after out.
  pipetest::TraitsContext context;
  pipetest::StampingGeometry out{&context};
  OdGiConveyorEntryPoint entry;
  OdGiOrthoPrismIntersectorPtr clipper;
  OdGiOrthoPrismIntersectorImpl* impl = nullptr;
};

// One row of the table below. draw sends the primitive into whatever receiver it is given, so the
// row is built before the prism is set and run after it.
struct PieceCase {
  const char* name;
  bool ell;  // the L outline, else the rectangle
  bool caps;  // lower 0 and upper 5
  std::function<void(OdGiConveyorGeometry&)> draw;
  std::vector<std::string> expected;  // per piece: kind and points, or kind and area
  // Sets the fill mode for the row and also how it is judged: by the number of shells and their
  // total area instead of piece by piece. The default lets the other rows leave it out.
  bool filled = false;  // meshes cut as faces, else as their edges
};

// Runs each row against its outline and caps, turns the logged primitives into short texts and
// compares the whole list. A missing, extra or reordered piece therefore fails just as a wrong
// shape does.
TEST_F(PrismClipperTest, PiecesOfLinesPolylinesPolygonsShellsAndMeshes) {
  // The end points are captured by value because the returned function is stored in the table and
  // runs long after this call has returned.
  const auto line = [](OdGePoint3d a, OdGePoint3d b) {
    return [a, b](OdGiConveyorGeometry& g) {
      const OdGePoint3d pts[2] = {a, b};
      g.receivePolyline(2, pts, nullptr, nullptr, -1);
    };
  };
  const auto polygon = [](std::vector<OdGePoint3d> pts) {
    return [pts](OdGiConveyorGeometry& g) {
      g.receivePolygon(static_cast<OdInt32>(pts.size()), pts.data(), nullptr, nullptr);
    };
  };
  const auto square = [](double lo, double hi, double z) {
    return std::vector<OdGePoint3d>{OdGePoint3d(lo, lo, z), OdGePoint3d(hi, lo, z), OdGePoint3d(hi, hi, z),
                                    OdGePoint3d(lo, hi, z)};
  };
  // A vertical rectangle at y = 5, 6 wide and 10 high. The caps 0 and 5 leave 6 * 5 = 30. At y = 5
  // the L ends at x = 4, which leaves a strip 2 wide and 10 high, area 20.
  const std::vector<OdGePoint3d> wall = {OdGePoint3d(2, 5, -2), OdGePoint3d(8, 5, -2), OdGePoint3d(8, 5, 8),
                                         OdGePoint3d(2, 5, 8)};
  // Its height is z = 2 * (y - 2), so the cap at 5 cuts it at y = 4.5. The rest is 6 wide and
  // sqrt(2.5 * 2.5 + 5 * 5) = 5.59 long, area 33.541.
  const std::vector<OdGePoint3d> tilted = {OdGePoint3d(2, 2, 0), OdGePoint3d(8, 2, 0), OdGePoint3d(8, 8, 12),
                                           OdGePoint3d(2, 8, 12)};
  // A square face with a square hole, as a shell.
  const auto frame = [](double lo, double hi, OdGeFlatPoint holeLo, OdGeFlatPoint holeHi, double z) {
    // The outer corners run counter-clockwise and the hole corners clockwise, seen from above.
    const std::vector<OdGePoint3d> pts = {OdGePoint3d(lo, lo, z),
                                          OdGePoint3d(hi, lo, z),
                                          OdGePoint3d(hi, hi, z),
                                          OdGePoint3d(lo, hi, z),
                                          OdGePoint3d(holeLo.x, holeLo.y, z),
                                          OdGePoint3d(holeLo.x, holeHi.y, z),
                                          OdGePoint3d(holeHi.x, holeHi.y, z),
                                          OdGePoint3d(holeHi.x, holeLo.y, z)};
    return [pts](OdGiConveyorGeometry& g) {
      // The hole record follows the face it belongs to and indexes the last four points.
      const OdInt32 faces[10] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7};
      g.receiveShell(8, pts.data(), 10, faces, nullptr, nullptr, nullptr);
    };
  };
  // A 3 by 3 grid over lo..hi, its height rising by the slope along x.
  const auto grid = [](double lo, double hi, double z, double slope) {
    std::vector<OdGePoint3d> pts;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        // lo and hi are doubles, so the product is formed first and the division by 2 is not an
        // integer one: for 1..9 the columns lie at 1, 5 and 9. The points are stored row by row
        // with x changing fastest.
        const double x = lo + (hi - lo) * c / 2, y = lo + (hi - lo) * r / 2;
        pts.emplace_back(x, y, z + slope * (x - lo));
      }
    return [pts](OdGiConveyorGeometry& g) { g.receiveMesh(3, 3, pts.data(), nullptr, nullptr, nullptr); };
  };
  // Areas follow from the notch. The square 2..8 loses 4 * 4, so 36 - 16 = 20. The frame 1..9
  // loses 5 * 5 and its 1.5 by 3 hole: 64 - 25 - 4.5 = 34.5. The frame 5..15 keeps 5 * 5 less a
  // hole of 4, so 21. The mesh 1..9 has 8 triangles; the two in the cell 5..9 by 5..9 lie wholly
  // in the notch, leaving 6 with area 39. The sloping mesh keeps x from 1 to 6, 5 * 8 * sqrt(2) =
  // 56.5685.
  const PieceCase cases[] = {
      {"line inside", false, false, line({2, 2, 1}, {3, 3, 1}), {"polyline (2,2,1)(3,3,1)"}},
      {"line crossing", false, false, line({5, 5, 1}, {15, 5, 1}), {"polyline (5,5,1)(10,5,1)"}},
      {"line outside", false, false, line({20, 20, 1}, {30, 30, 1}), {}},
      {"line over the notch", true, false, line({2, 7, 1}, {8, 7, 1}), {"polyline (2,7,1)(4,7,1)"}},
      {"line through the arm", true, false, line({5, 2, 1}, {15, 2, 1}), {"polyline (5,2,1)(10,2,1)"}},
      {"line through both caps", false, true, line({5, 5, -1}, {5, 5, 6}), {"polyline (5,5,0)(5,5,5)"}},
      {"line above the caps", false, true, line({1, 1, 6}, {9, 9, 7}), {}},
      {"polyline in and out of the notch",
       true,
       false,
       [](OdGiConveyorGeometry& g) {
         const OdGePoint3d pts[4] = {OdGePoint3d(2, 2, 0), OdGePoint3d(8, 2, 0), OdGePoint3d(8, 8, 0),
                                     OdGePoint3d(2, 8, 0)};
         g.receivePolyline(4, pts, nullptr, nullptr, -1);
       },
       {"polyline (2,2,0)(8,2,0)(8,4,0)", "polyline (4,8,0)(2,8,0)"}},
      {"square crossing", false, false, polygon(square(5, 15, 1)), {"polygon 25"}},
      {"square inside", false, false, polygon(square(2, 4, 1)), {"polygon 4"}},
      {"square outside", true, false, polygon(square(5, 9, 1)), {}},
      {"square over the notch", true, false, polygon(square(2, 8, 1)), {"polygon 20"}},
      {"square between the caps", false, true, polygon(square(2, 4, 1)), {"polygon 4"}},
      {"square under the caps", false, true, polygon(square(2, 4, -1)), {}},
      {"wall through both caps", false, true, polygon(wall), {"polygon 30"}},
      {"wall through the notch", true, false, polygon(wall), {"polygon 20"}},
      {"tilted through the upper cap", false, true, polygon(tilted), {"polygon 33.541"}},
      {"framed shell inside, between the caps", false, true, frame(2, 8, {4, 4}, {6, 6}, 1), {"shell 32 holes 1"}},
      {"framed shell above the caps", false, true, frame(2, 8, {4, 4}, {6, 6}, 6), {}},
      // The hole lies in the arm of the L and stays.
      {"framed shell over the notch", true, false, frame(1, 9, {1.5, 5}, {3, 8}, 1), {"shell 34.5 holes 1"}},
      {"framed shell over the notch, between the caps",
       true,
       true,
       frame(1, 9, {1.5, 5}, {3, 8}, 1),
       {"shell 34.5 holes 1"}},
      {"framed shell crossing the wall", false, false, frame(5, 15, {7, 7}, {9, 9}, 1), {"shell 21 holes 1"}},
      {"mesh inside", false, false, grid(2, 8, 1, 0), {"8 triangle shells of 36"}, true},
      {"mesh outside", false, false, grid(20, 30, 1, 0), {}, true},
      {"mesh over the notch", true, false, grid(1, 9, 1, 0), {"6 triangle shells of 39"}, true},
      // Rising from 0 to 8: the part beyond x = 6 is above the upper cap.
      {"sloping mesh through the upper cap", false, true, grid(1, 9, 0, 1), {"8 triangle shells of 56.5685"}, true},
  };
  for (const PieceCase& c : cases) {
    SCOPED_TRACE(c.name);
    prism(c.ell ? kEll : kRectangle, c.ell ? 6 : 2, c.caps);
    // Set for every row because the context is shared: a filled row would otherwise pass its mode
    // on to the next one.
    context.traits.assignFillMode(c.filled ? kGiFillAlways : kGiFillNever);
    out.log.clear();
    c.draw(input());
    // Polygons and shells are reduced to their area, which does not depend on the corner a piece
    // starts from. Open lines are compared point by point, so their direction counts too.
    std::vector<std::string> got;
    for (const Primitive& p : out.log) {
      if (p.kind == "polygon")
        got.push_back("polygon " + gitest::num(area(p.points)));
      else if (p.kind == "shell")
        got.push_back("shell " + gitest::num(shellArea(p)) + " holes " + std::to_string(holeCount(p)));
      else
        got.push_back(p.kind + " " + points(p.points));
    }
    // A filled mesh is cut triangle by triangle: its pieces are one-face shells.
    if (c.filled && !out.log.empty()) {
      // Replaces the list by one summary line. The guard above leaves an empty log alone, so that
      // "mesh outside" can expect no pieces at all instead of a summary with a count of zero.
      double total = 0.0;
      for (const Primitive& p : out.log) total += p.kind == "shell" ? shellArea(p) : 0.0;
      got = {std::to_string(out.kinds().size()) + " triangle shells of " + gitest::num(total)};
      // Other kinds add nothing to the total, so this separate check is what catches a piece that
      // is not a shell.
      EXPECT_EQ(out.kinds(), std::vector<std::string>(out.log.size(), "shell"));
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(PrismClipperTest, PolygonsKeepTheirWinding) {
  prism(kEll, 6, false);
  // Seen from above the corners run clockwise, so the normal of the square points down. The notch
  // takes a corner away, and the new outline has to be built in the same direction.
  const OdGePoint3d clockwise[4] = {OdGePoint3d(2, 2, 0), OdGePoint3d(2, 8, 0), OdGePoint3d(8, 8, 0),
                                    OdGePoint3d(8, 2, 0)};
  input().receivePolygon(4, clockwise, nullptr, nullptr);
  // Stops the test here if there is no piece, because log[0] is read next.
  ASSERT_EQ(out.log.size(), 1u);
  // This sum is twice the area along the normal, so its z is negative for a clockwise loop: about
  // -40 for the remaining area of 20.
  OdGeVector3d normal;
  const std::vector<OdGePoint3d>& p = out.log[0].points;
  for (std::size_t i = 0; i < p.size(); ++i) normal += p[i].asVector().crossProduct(p[(i + 1) % p.size()].asVector());
  EXPECT_LT(normal.z, 0.0);
}

// A square frame with a hole, as a shell, and a polygon that runs round the same frame through a
// slit: the polygon comes back as a shell with a hole that the caps cut.
TEST_F(PrismClipperTest, HolesAreKeptUnlessTheCutOpensThem) {
  const OdGePoint3d frame[8] = {OdGePoint3d(2, 2, 1), OdGePoint3d(8, 2, 1), OdGePoint3d(8, 8, 1), OdGePoint3d(2, 8, 1),
                                OdGePoint3d(4, 4, 1), OdGePoint3d(4, 6, 1), OdGePoint3d(6, 6, 1), OdGePoint3d(6, 4, 1)};
  const OdInt32 faceList[10] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7};
  // The expected result for one frame under one rectangle: the area that is left and whether the
  // hole is still a hole.
  struct Case {
    OdGeFlatPoint boundary[2];
    bool caps;
    double area;
    int holes;
  };
  // The first two prisms contain the frame, so 36 - 4 = 32 stays. The third has a wall at x = 5
  // that passes through the hole: the piece from x = 5 to 8 measures 18 less 1 * 2, so 16. The
  // hole is now open to the cut and becomes part of the outer loop, hence no holes.
  const Case cases[] = {
      {{OdGeFlatPoint(0, 0), OdGeFlatPoint(10, 10)}, false, 32, 1},
      {{OdGeFlatPoint(0, 0), OdGeFlatPoint(10, 10)}, true, 32, 1},
      {{OdGeFlatPoint(5, 0), OdGeFlatPoint(15, 10)}, false, 16, 0},
  };
  for (const Case& c : cases) {
    prism(c.boundary, 2, c.caps);
    out.log.clear();
    input().receiveShell(8, frame, 10, faceList, nullptr, nullptr, nullptr);
    ASSERT_EQ(out.log.size(), 1u);
    EXPECT_NEAR(shellArea(out.log[0]), c.area, 1e-9);
    EXPECT_EQ(holeCount(out.log[0]), c.holes);
  }

  // The keyhole polygon tilted through the upper cap: the band above the cap goes, the hole stays.
  const double s = std::sin(std::numbers::pi / 6), k = std::cos(std::numbers::pi / 6);
  // Goes round the outer square to (0,5), in along the slit to (3,5), round the hole and back out
  // the same way. The points (3,5) and (0,5) therefore occur twice, and the two passes along the
  // slit cancel out in the area.
  const double ring[12][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {3, 5},
                              {3, 7}, {7, 7},  {7, 3},   {3, 3},  {3, 5}, {0, 5}};
  std::vector<OdGePoint3d> keyhole;
  // Turns the flat ring by 30 degrees about the X axis. Lengths along the slope are kept, so areas
  // can still be worked out in ring coordinates.
  for (const auto& p : ring) keyhole.emplace_back(p[0], p[1] * k, p[1] * s);
  // Far wider than the polygon, so the walls cut nothing and the result is the work of the caps
  // alone.
  const OdGeFlatPoint wide[2] = {OdGeFlatPoint(-100, -100), OdGeFlatPoint(100, 100)};
  // A ring point at y has the height y * 0.5, so the cap at 4.5 cuts at y = 9. The hole ends at y
  // = 7, height 3.5, and stays closed. What is left is 9 * 10 less the 4 by 4 hole, 74.
  prism(wide, 2, true, 0.0, 4.5);
  out.log.clear();
  input().receivePolygon(12, keyhole.data(), nullptr, nullptr);
  ASSERT_EQ(out.kinds(), (std::vector<std::string>{"shell"}));
  EXPECT_EQ(holeCount(out.log[0]), 1);
  EXPECT_NEAR(shellArea(out.log[0]), 9.0 * 10 - 16, 1e-6);
  // The heights are checked through the face list, so the points judged are the ones that a loop
  // really uses.
  const std::vector<OdInt32>& used = out.log[0].faceList;
  for (std::size_t i = 0; i < used.size(); i += 1 + std::abs(used[i]))
    for (int k = 1; k <= std::abs(used[i]); ++k) {
      EXPECT_LE(out.log[0].points[used[i + k]].z, 4.5 + 1e-9);
    }
}

// Cuts a closed box at half its height and looks at how the resulting shell is put together: how
// many points it has, how many faces and which edges show.
TEST_F(PrismClipperTest, ABoxCutByTheUpperCapSharesItsCutPointsAndHidesTheCapEdges) {
  const OdGePoint3d box[8] = {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(2, 2, 0), OdGePoint3d(0, 2, 0),
                              OdGePoint3d(0, 0, 2), OdGePoint3d(2, 0, 2), OdGePoint3d(2, 2, 2), OdGePoint3d(0, 2, 2)};
  // Six records of a count and four indices, 30 entries in all: bottom, top, then the four sides.
  const OdInt32 faces[30] = {4, 0, 3, 2, 1, 4, 4, 5, 6, 7, 4, 0, 1, 5, 4, 4, 1, 2, 6, 5, 4, 2, 3, 7, 6, 4, 3, 0, 4, 7};
  // No outline and no lower limit, only the upper cap at z = 1. The bottom face at z = 0 is
  // therefore untouched and the top at z = 2 goes.
  clipper->assignPrismFromPoints(0, nullptr, false, 0.0, true, 1.0);
  input().receiveShell(8, box, 30, faces, nullptr, nullptr, nullptr);
  ASSERT_EQ(out.log.size(), 1u);
  const Primitive& shell = out.log[0];
  EXPECT_EQ(shell.points.size(), 8u);  // four bottom corners and four shared cut points
  int faceCount = 0;
  for (std::size_t i = 0; i < shell.faceList.size(); i += 1 + shell.faceList[i]) ++faceCount;
  // The bottom and the four shortened sides. The cut leaves the box open at the top: no face is
  // added along the cap.
  EXPECT_EQ(faceCount, 5);
  for (const OdGePoint3d& p : shell.points) {
    EXPECT_LE(p.z, 1.0 + 1e-12);
  }
  // The side faces' top edges lie on the cap: invisible; the others visible.
  int invisible = 0;
  for (OdUInt8 v : shell.edgeVisibility) invisible += v == 0;
  EXPECT_EQ(invisible, 4);
  // There is one entry per edge of each face, so an edge shared by two faces is counted twice: 4
  // for the bottom and 4 for each of the four sides, 20 in all.
  EXPECT_EQ(shell.edgeVisibility.size(), 4u + 4 * 4);

  // Wholly above: nothing; wholly inside: unchanged.
  out.log.clear();
  // The lower limit 3 is above the top of the box at 2.
  clipper->assignPrismFromPoints(0, nullptr, true, 3.0, false, 0.0);
  input().receiveShell(8, box, 30, faces, nullptr, nullptr, nullptr);
  EXPECT_TRUE(out.log.empty());
  clipper->assignPrismFromPoints(0, nullptr, true, -1.0, true, 3.0);
  input().receiveShell(8, box, 30, faces, nullptr, nullptr, nullptr);
  ASSERT_EQ(out.log.size(), 1u);
  // An uncut shell must come out with the same records in the same order, not merely with the same
  // shape.
  EXPECT_EQ(out.log[0].faceList, std::vector<OdInt32>(faces, faces + 30));
}

// The colours and normals of the points a cut creates.
class VertexDataGeometry : public gitest::RecordingGeometry {
 public:
  // Colours and normals are appended with each shell, while the edge and face data below hold the
  // last shell only. An index into colors matches an index into a logged shell's points only if
  // that was the single shell since the last clear.
  std::vector<OdCmRawColor> colors;
  std::vector<OdGeVector3d> normals;
  bool hadEdges = false, hadFaces = false;
  std::vector<OdUInt16> edgeColors, faceColors;
  void receiveShell(OdInt32 n, const OdGePoint3d* v, OdInt32 s, const OdInt32* l, const OdGiEdgeData* e,
                    const OdGiFaceData* f, const OdGiVertexData* d) override {
    RecordingGeometry::receiveShell(n, v, s, l, e, f, d);
    // An absent structure and a structure without colours both count as no colours. The arrays are
    // copied within the call, so the tests need not rely on the caller's memory afterwards.
    hadEdges = e && e->colors;
    hadFaces = f && f->colors;
    OdInt32 edges = 0, faces = 0;
    // Hole loops have edges but are not faces of their own: {4,0,1,2,3, -4,4,5,6,7} gives 8 edges
    // and 1 face. These sums are the lengths of the two arrays copied below.
    for (OdInt32 i = 0; i < s; i += 1 + std::abs(l[i])) edges += std::abs(l[i]), faces += l[i] > 0;
    if (hadEdges) edgeColors.assign(e->colors, e->colors + edges);
    if (hadFaces) faceColors.assign(f->colors, f->colors + faces);
    if (d && d->trueColors) colors.insert(colors.end(), d->trueColors, d->trueColors + n);
    if (d && d->normals) normals.insert(normals.end(), d->normals, d->normals + n);
  }
};

TEST_F(PrismClipperTest, CutPointsGetColoursAndNormalsInterpolatedInTheirFace) {
  VertexDataGeometry data;
  clipper->outputSide().routeTo(data);
  // Halfway between the two, the red and blue bytes are each 127.5, which is expected as 0x80;
  // hence 0xC2800080 in the cases.
  const OdCmRawColor red(0xC2FF0000u), blue(0xC20000FFu);
  // The blend of the two is expected as it comes, (0.5, 0, 0.5), and not scaled back to unit
  // length.
  const OdGeVector3d up(0, 0, 1), side(1, 0, 0);
  // Both probes lie midway on an edge that runs from red to blue: x = 5 on an edge from 0 to 10,
  // and z = 5 on an edge from z = 0 to 10. The triangle matters because its view from above is a
  // mere line, so blending by X and Y alone could not place a point in it.
  struct Case {
    const char* name;
    std::vector<OdGePoint3d> corners;
    std::vector<OdCmRawColor> colors;
    OdGePoint3d probe;  // a cut point
    OdUInt32 expectedColor;
    OdGeVector3d expectedNormal;
  };
  // A quadrilateral cut across by the rectangle's wall x = 5, and a triangle standing vertical
  // (in the XZ plane) cut by the cap z = 5.
  const Case cases[] = {
      {"quadrilateral",
       {OdGePoint3d(0, 0, 1), OdGePoint3d(10, 0, 1), OdGePoint3d(10, 10, 1), OdGePoint3d(0, 10, 1)},
       {red, blue, blue, red},
       OdGePoint3d(5, 0, 1),
       0xC2800080u,
       OdGeVector3d(0.5, 0, 0.5)},
      {"vertical triangle",
       {OdGePoint3d(1, 3, 0), OdGePoint3d(9, 3, 0), OdGePoint3d(1, 3, 10)},
       {red, red, blue},
       OdGePoint3d(1, 3, 5),
       0xC2800080u,
       OdGeVector3d(0.5, 0, 0.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data.log.clear(), data.colors.clear(), data.normals.clear();
    // Reaches past the quadrilateral on the other three sides, so that its wall at x = 5 is the
    // only one that touches the face.
    const OdGeFlatPoint half[2] = {OdGeFlatPoint(-1, -1), OdGeFlatPoint(5, 20)};
    const bool quad = c.corners.size() == 4;
    if (quad)
      prism(half, 2, false);
    else
      prism(kRectangle, 2, true);
    std::vector<OdGeVector3d> normals;
    // Normals follow the colours, up for red corners and side for blue ones, so both kinds of data
    // must show the same half and half mixture at the probe.
    for (const OdCmRawColor& color : c.colors) normals.push_back(color.rawValue() == red.rawValue() ? up : side);
    // The structure holds plain pointers to the colour and normal arrays, which have to stay alive
    // until receiveShell has returned.
    OdGiVertexData vertexData;
    vertexData.trueColors = c.colors.data();
    vertexData.normals = normals.data();
    std::vector<OdInt32> faceList{static_cast<OdInt32>(c.corners.size())};
    for (std::size_t i = 0; i < c.corners.size(); ++i) faceList.push_back(static_cast<OdInt32>(i));
    input().receiveShell(static_cast<OdInt32>(c.corners.size()), c.corners.data(),
                         static_cast<OdInt32>(faceList.size()), faceList.data(), nullptr, nullptr, &vertexData);
    ASSERT_EQ(data.log.size(), 1u);
    // Without this flag the case would pass if the cut never produced the probe point, since the
    // checks in the loop would not run.
    bool found = false;
    for (std::size_t i = 0; i < data.log[0].points.size(); ++i) {
      if (!data.log[0].points[i].isEqualTo(c.probe, OdGeTolerance{1e-9, 1e-9})) continue;
      found = true;
      EXPECT_EQ(data.colors[i].rawValue(), c.expectedColor);
      EXPECT_TRUE(data.normals[i].isEqualTo(c.expectedNormal, OdGeTolerance{1e-9, 1e-9}))
          << gitest::vec(data.normals[i]);
    }
    EXPECT_TRUE(found);
  }

  // A mesh triangle standing vertical, cut by the cap: interpolated in its own plane.
  data.log.clear(), data.colors.clear();
  prism(kRectangle, 2, true);
  // Filled, so the mesh is cut as faces and arrives as shells that carry vertex colours.
  context.traits.assignFillMode(kGiFillAlways);
  // The first row lies at z = 0 and the second at z = 10, both at y = 3, so the cap at 5 meets the
  // mesh exactly halfway between the red and the blue row.
  const OdGePoint3d grid[4] = {OdGePoint3d(1, 3, 0), OdGePoint3d(9, 3, 0), OdGePoint3d(1, 3, 10),
                               OdGePoint3d(9, 3, 10)};
  const OdCmRawColor meshColors[4] = {red, red, blue, blue};
  OdGiVertexData meshData;
  meshData.trueColors = meshColors;
  input().receiveMesh(2, 2, grid, nullptr, nullptr, &meshData);
  ASSERT_FALSE(data.log.empty());
  int midColors = 0;
  for (const OdCmRawColor& color : data.colors) midColors += color.rawValue() == 0xC2800080u;
  // A lower bound, not an exact count: each triangle arrives as its own shell, so points on a
  // common edge may be reported more than once.
  EXPECT_GE(midColors, 2);
  for (const Primitive& p : data.log) {
    // Every edge of the pieces is hidden, as a one-face shell has as many edges as points.
    EXPECT_EQ(p.edgeVisibility, std::vector<OdUInt8>(p.points.size(), 0));
  }
}

TEST_F(PrismClipperTest, AComplexFaceKeepsItsDataAfterTheCut) {
  VertexDataGeometry data;
  clipper->outputSide().routeTo(data);
  // The cut at y = 5 runs exactly through the corners (10,5) and (0,5), so it passes through
  // existing points instead of splitting edges.
  const OdGePoint3d hexagon[6] = {OdGePoint3d(2, 0, 0),  OdGePoint3d(8, 0, 0),  OdGePoint3d(10, 5, 0),
                                  OdGePoint3d(8, 10, 0), OdGePoint3d(2, 10, 0), OdGePoint3d(0, 5, 0)};
  const OdInt32 faceList[7] = {6, 0, 1, 2, 3, 4, 5};
  const OdUInt16 faceColors[1] = {3};
  // Edge i runs from corner i to the next one. Edges 0, 1 and 5 lie below the cut and keep the
  // colours 1, 2 and 6; the new edge along the cut gets 0.
  const OdUInt16 edgeColors[6] = {1, 2, 3, 4, 5, 6};
  OdGiFaceData faces;
  faces.colors = faceColors;
  OdGiEdgeData edges;
  edges.colors = edgeColors;
  const OdCmRawColor colors[6] = {OdCmRawColor(0xC2000000u), OdCmRawColor(0xC2000000u), OdCmRawColor(0xC2000000u),
                                  OdCmRawColor(0xC2FFFFFFu), OdCmRawColor(0xC2FFFFFFu), OdCmRawColor(0xC2FFFFFFu)};
  OdGiVertexData vertexData;
  vertexData.trueColors = colors;
  const OdGeFlatPoint lower[2] = {OdGeFlatPoint(-1, -1), OdGeFlatPoint(11, 5)};
  prism(lower, 2, false);
  input().receiveShell(6, hexagon, 7, faceList, &edges, &faces, &vertexData);
  ASSERT_EQ(data.log.size(), 1u);
  EXPECT_TRUE(data.hadEdges);
  EXPECT_TRUE(data.hadFaces);
  // The piece keeps the face's colour; its edges keep theirs, the new edge along the cut has none.
  EXPECT_EQ(data.faceColors, std::vector<OdUInt16>{3});
  // Sorted because the corner at which the piece starts is not part of what is tested.
  std::vector<OdUInt16> kept = data.edgeColors;
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<OdUInt16>{0, 1, 2, 6}));
  ASSERT_EQ(data.colors.size(), data.log[0].points.size());
  for (std::size_t i = 0; i < data.colors.size(); ++i) {
    // Nothing turns yellow: the points on the cut line are grey mixtures of black and white.
    const OdUInt32 c = data.colors[i].rawValue();
    // Equal red, green and blue bytes mean grey. A mixture of black and white corners has to stay
    // so at any position.
    EXPECT_EQ(c & 0xFF, (c >> 8) & 0xFF) << std::hex << c;
    EXPECT_EQ(c & 0xFF, (c >> 16) & 0xFF) << std::hex << c;
  }
}

TEST_F(PrismClipperTest, ABareStageIsBypassedAndOnlyZLimitsEnableIt) {
  // No boundary and no limits: the source feeds the destination straight.
  EXPECT_EQ(&entry.geometry(), static_cast<OdGiConveyorGeometry*>(&out));
  input().receiveInfiniteLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  EXPECT_EQ(out.kinds(), (std::vector<std::string>{"xline"}));
  // A single Z limit without any outline is enough to put the stage back into the path.
  clipper->assignPrismFromPoints(0, nullptr, true, 0.0, false, 0.0);
  EXPECT_EQ(&entry.geometry(), static_cast<OdGiConveyorGeometry*>(impl));
  // The flags and values start out different from what is expected, so the checks fail if
  // fetchPrism leaves them as they were.
  bool clipLower = false, clipUpper = true;
  double lower = 1, upper = 1;
  OdGeFlatPointArray fetched;
  clipper->fetchPrism(fetched, clipLower, lower, clipUpper, upper);
  EXPECT_TRUE(clipLower);
  EXPECT_FALSE(clipUpper);
  // A limit that is switched off reads back as the largest double, not as the 0.0 that was handed
  // in with it.
  EXPECT_EQ(upper, DBL_MAX);
  // One point is no boundary.
  try {
    const OdGeFlatPoint one(1, 1);
    clipper->assignPrismFromPoints(1, &one, false, 0, false, 0);
    // Reached only if the call did not throw, so a missing error fails the test as well as a wrong
    // code.
    FAIL();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  // With neither outline nor limits the stage drops out of the path again, so bypassing works in
  // both directions.
  clipper->assignPrismFromPoints(0, nullptr, false, 0, false, 0);
  EXPECT_EQ(&entry.geometry(), static_cast<OdGiConveyorGeometry*>(&out));
}

// A line or ray that is cut to finite length arrives as a polyline. One that nothing cuts keeps
// its kind: the vertical line runs parallel to the walls and there are no caps, so it stays an
// endless line.
TEST_F(PrismClipperTest, LinesAndRaysAreCutToTheirInsideParts) {
  struct Case {
    const char* name;
    bool ell;
    bool ray;
    OdGePoint3d base;
    OdGeVector3d direction;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"line missing the L", true, false, OdGePoint3d(20, 0, 0), OdGeVector3d(0, 1, 0), {}},
      {"line through both arms",
       true,
       false,
       OdGePoint3d(-5, 7, 0),
       OdGeVector3d(1, 0, 0),
       {"polyline (0,7,0)(4,7,0)"}},
      {"line through the rectangle",
       false,
       false,
       OdGePoint3d(-5, 5, 0),
       OdGeVector3d(1, 0, 0),
       {"polyline (0,5,0)(10,5,0)"}},
      {"ray from inside", false, true, OdGePoint3d(5, 5, 0), OdGeVector3d(1, 0, 0), {"polyline (5,5,0)(10,5,0)"}},
      {"vertical line inside", false, false, OdGePoint3d(5, 5, 0), OdGeVector3d(0, 0, 1), {"xline (5,5,0)(5,5,1)"}},
  };
  // A concave outline that a line enters and leaves twice.
  const OdGeFlatPoint you[8] = {OdGeFlatPoint(0, 0), OdGeFlatPoint(10, 0), OdGeFlatPoint(10, 10), OdGeFlatPoint(7, 10),
                                OdGeFlatPoint(7, 3), OdGeFlatPoint(3, 3),  OdGeFlatPoint(3, 10),  OdGeFlatPoint(0, 10)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prism(c.ell ? kEll : kRectangle, c.ell ? 6 : 2, false);
    out.log.clear();
    if (c.ray)
      input().receiveRayByDirection(c.base, c.direction);
    else
      input().receiveInfiniteLineByDirection(c.base, c.direction);
    std::vector<std::string> got;
    for (const Primitive& p : out.log) got.push_back(p.kind + " " + points(p.points));
    EXPECT_EQ(got, c.expected);
  }
  prism(you, 8, false);
  out.log.clear();
  // The two points only fix the direction; the line goes on beyond them. At y = 6 the outline is
  // open from x = 3 to 7, so the parts 0..3 and 7..10 remain.
  input().receiveInfiniteLine(OdGePoint3d(-1, 6, 0), OdGePoint3d(0, 6, 0));
  EXPECT_EQ(out.kinds(), (std::vector<std::string>{"polyline", "polyline"}));
}

TEST_F(PrismClipperTest, MarkersOfPiecesCountFromTheirFirstSegment) {
  prism(kEll, 6, false);
  // Segment 2 leaves the L at (4,6) and segment 3 comes back in at (8,4), so the second piece
  // starts in segment 3 and carries 100 + 3 = 103.
  const OdGePoint3d pts[6] = {OdGePoint3d(1, 1, 0), OdGePoint3d(2, 1, 0), OdGePoint3d(2, 6, 0),
                              OdGePoint3d(8, 6, 0), OdGePoint3d(8, 2, 0), OdGePoint3d(9, 2, 0)};
  input().receivePolyline(6, pts, nullptr, nullptr, 100);
  ASSERT_EQ(out.log.size(), 2u);
  EXPECT_EQ(out.log[0].marker, 100);
  EXPECT_EQ(out.log[1].marker, 103);
  out.log.clear();
  input().receivePolyline(6, pts, nullptr, nullptr, -1);
  // -1 stands for no marker and is passed on as it is; counting on from it would give 2 here.
  EXPECT_EQ(out.log[1].marker, -1);
}

TEST_F(PrismClipperTest, EdgesAndPointsOfTheRectangle) {
  prism(kRectangle, 2, true);
  // A point on the edge is outside; a segment along the edge within the tolerance survives; a
  // segment outside the caps by less than the Z tolerance survives whole.
  const OdGePoint3d onEdge(10, 5, 1);
  // A single point goes through the same call as a line, with a count of one.
  input().receivePolyline(1, &onEdge, nullptr, nullptr, -1);
  EXPECT_TRUE(out.log.empty());
  // Lies 1e-9 beyond the wall x = 10 over its whole length, which still counts as on the edge.
  const OdGePoint3d along[2] = {OdGePoint3d(10 + 1e-9, 2, 1), OdGePoint3d(10 + 1e-9, 8, 1)};
  input().receivePolyline(2, along, nullptr, nullptr, -1);
  const OdGePoint3d nearCap[2] = {OdGePoint3d(1, 1, 5 + 1e-10), OdGePoint3d(2, 2, 5 + 1e-10)};
  input().receivePolyline(2, nearCap, nullptr, nullptr, -1);
  ASSERT_EQ(out.log.size(), 2u);
  EXPECT_EQ(points(out.log[1].points), "(1,1,5)(2,2,5)");
}

// A context that draws every character that is not a space as a short stroke.
class StrokeTextContext : public DummyContext {
 public:
  // Each character advances by one unit of direction and draws the first half of its cell; style
  // and height have no influence. Text at x = 8 thus puts its characters at 8, 9, 10 and so on,
  // which makes the clipped result easy to predict.
  void drawTextRun(OdGiConveyorGeometry* destination, const OdGePoint3d& position, const OdGeVector3d& direction,
                   const OdGeVector3d&, const OdChar* text, OdInt32 length, bool, const OdGiTextStyle*,
                   const OdGeVector3d*) const override {
    for (OdInt32 i = 0; i < length; ++i) {
      // Skips the stroke but not the advance, since the position comes from the index.
      if (text[i] == u' ') continue;
      const OdGePoint3d stroke[2] = {position + direction * i, position + direction * (i + 0.5)};
      destination->receivePolyline(2, stroke, nullptr, nullptr, -1);
    }
  }
};

TEST_F(PrismClipperTest, CurvesAndTextGoOnWholeWhenNothingCutsThem) {
  OdStaticRxObject<StrokeTextContext> drawing;
  context.giContext = &drawing;
  prism(kRectangle, 2, false);
  const OdGeVector3d z(0, 0, 1), x(1, 0, 0), y(0, 1, 0);
  // Spans 3..7 in both directions and touches no wall, so it goes on as a circle. The next one
  // spans 8..12 in x and is cut by the wall at 10, and the last lies wholly outside.
  input().receiveCircle(OdGePoint3d(5, 5, 0), 2.0, z, nullptr);
  EXPECT_EQ(out.kinds(), (std::vector<std::string>{"circle"}));
  out.log.clear();
  input().receiveCircle(OdGePoint3d(10, 5, 0), 2.0, z, nullptr);
  ASSERT_FALSE(out.log.empty());
  for (const Primitive& p : out.log) {
    EXPECT_EQ(p.kind, "polyline");
    for (const OdGePoint3d& q : p.points) {
      EXPECT_LE(q.x, 10.0 + 1e-9);
    }
  }
  out.log.clear();
  input().receiveCircle(OdGePoint3d(50, 5, 0), 2.0, z, nullptr);
  EXPECT_TRUE(out.log.empty());

  OdGiTextStyle style;
  const OdChar spaces[] = u"   ";
  const OdChar word[] = u"ab c";
  // The position is inside the prism, but spaces draw no strokes, so there is nothing to pass on.
  input().receiveText(OdGePoint3d(1, 1, 0), x, y, spaces, 3, false, &style, nullptr);
  EXPECT_TRUE(out.log.empty());
  input().receiveText(OdGePoint3d(1, 1, 0), x, y, word, 4, false, &style, nullptr);
  EXPECT_EQ(out.kinds(), (std::vector<std::string>{"text"}));
  out.log.clear();
  // The strokes cover 8..8.5, 9..9.5 and 11..11.5. The last is outside, so the text can no longer
  // go on whole and the two strokes inside arrive instead.
  input().receiveText(OdGePoint3d(8, 1, 0), x, y, word, 4, false, &style, nullptr);
  EXPECT_EQ(out.kinds(), (std::vector<std::string>{"polyline", "polyline"}));

  // Metafiles and extents outside the prism are still passed on.
  out.log.clear();
  input().receiveMetafile(OdGePoint3d(100, 100, 0), x, y, nullptr, false, false);
  EXPECT_EQ(out.kinds(), (std::vector<std::string>{"metafile"}));
  // The context outlives the test body and holds the address of a local object, so the pointer is
  // cleared before that object is destroyed.
  context.giContext = nullptr;
}

TEST_F(PrismClipperTest, RasterImagesGetOneCallPerInsidePiece) {
  const OdGiRasterImagePtr image = pipetest::SizedImage::create(4, 2, 8);
  // One unit per pixel, so the 4 by 2 image covers 4 by 2 units and the pixel coordinates expected
  // below are offsets from its origin.
  const OdGeVector3d u(1, 0, 0), v(0, 1, 0);
  struct Case {
    const char* name;
    const OdGeFlatPoint* boundary;
    int count;
    OdGePoint3d origin;
    std::vector<std::string> expected;
  };
  const OdGeFlatPoint you[8] = {OdGeFlatPoint(0, 0), OdGeFlatPoint(10, 0), OdGeFlatPoint(10, 10), OdGeFlatPoint(7, 10),
                                OdGeFlatPoint(7, 3), OdGeFlatPoint(3, 3),  OdGeFlatPoint(3, 10),  OdGeFlatPoint(0, 10)};
  const OdGeFlatPoint corners[2] = {OdGeFlatPoint(1, 0), OdGeFlatPoint(3, 1)};
  // The expected outlines are in the image's own coordinates: the image at (1,1) gives 0..4 by
  // 0..2. Two boundary points stand for a rectangle and come back as its four corners.
  const Case cases[] = {
      {"inside", nullptr, 0, OdGePoint3d(1, 1, 0), {"(0,0,0)(0,2,0)(4,0,0)(4,2,0)"}},
      {"two corners", corners, 2, OdGePoint3d(1, 1, 0), {"(1,0,0)(1,1,0)(3,0,0)(3,1,0)"}},
      {"outside", nullptr, 0, OdGePoint3d(50, 50, 0), {}},
  };
  // The boundary points, sorted: the order of the outline is the clipper's.
  const auto pointSet = [](const Primitive& p) {
    // Starts at 1 because the first logged point is not part of the outline.
    std::vector<std::string> set;
    for (std::size_t i = 1; i < p.points.size(); ++i) set.push_back(gitest::pt(p.points[i]));
    std::sort(set.begin(), set.end());
    std::string s;
    for (const std::string& q : set) s += q;
    return s;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prism(kRectangle, 2, false);
    out.log.clear();
    input().receiveRasterImage(c.origin, u, v, image.get(), c.boundary, c.count, false, 50, 50, 0);
    std::vector<std::string> got;
    for (const Primitive& p : out.log) got.push_back(pointSet(p));
    EXPECT_EQ(got, c.expected);
  }
  // An image across the notch of a concave outline goes out twice.
  prism(you, 8, false);
  out.log.clear();
  // Covers x from 1 to 9 at a height where the outline is open from 3 to 7, which leaves 1..3 and
  // 7..9.
  const OdGiRasterImagePtr wide = pipetest::SizedImage::create(8, 2, 8);
  input().receiveRasterImage(OdGePoint3d(1, 6, 0), u, v, wide.get(), nullptr, 0, false, 50, 50, 0);
  EXPECT_EQ(out.kinds(), (std::vector<std::string>{"image", "image"}));
}

TEST_F(PrismClipperTest, BoundingBlocksAreClassifiedAndPassedOn) {
  prism(kRectangle, 2, true);
  // A block is a base point and three side vectors. Zero vectors reduce it to a flat rectangle, a
  // segment or a point, and the cases cover each of these shapes.
  struct Case {
    const char* name;
    OdGeBoundBlock3d block;
    OdUInt32 flags;
  };
  // Blocks inside report 0. The crossing box and the outside point both report 0x18, so that value
  // alone does not tell the two apart; the crossing segment reports 0x08.
  const Case cases[] = {
      {"point inside", OdGeBoundBlock3d(OdGePoint3d(5, 5, 1), OdGeVector3d(), OdGeVector3d(), OdGeVector3d()), 0},
      {"point outside", OdGeBoundBlock3d(OdGePoint3d(50, 5, 1), OdGeVector3d(), OdGeVector3d(), OdGeVector3d()), 0x18},
      {"flat inside",
       OdGeBoundBlock3d(OdGePoint3d(1, 1, 1), OdGeVector3d(2, 0, 0), OdGeVector3d(0, 2, 0), OdGeVector3d()), 0},
      {"box crossing",
       OdGeBoundBlock3d(OdGePoint3d(8, 8, 1), OdGeVector3d(4, 0, 0), OdGeVector3d(0, 4, 0), OdGeVector3d(0, 0, 1)),
       0x18},
      {"box inside",
       OdGeBoundBlock3d(OdGePoint3d(1, 1, 1), OdGeVector3d(2, 0, 0), OdGeVector3d(0, 2, 0), OdGeVector3d(0, 0, 1)), 0},
      {"segment crossing",
       OdGeBoundBlock3d(OdGePoint3d(5, 5, 1), OdGeVector3d(10, 0, 0), OdGeVector3d(), OdGeVector3d()), 0x08},
  };
  for (const Case& c : cases) {
    out.log.clear();
    OdUInt32 flags = 0;
    input().receiveBoundingBoxInfo(c.block, flags);
    EXPECT_EQ(flags, c.flags) << c.name;
    // The block outside is forwarded as well: the stage reports on blocks but does not hold them
    // back.
    ASSERT_EQ(out.log.size(), 1u) << c.name;
    // The receiver after the clipper must see the same flags as the caller gets back.
    EXPECT_EQ(out.log[0].flags, c.flags) << c.name;
  }
}

TEST_F(PrismClipperTest, RegisteringTwiceAndRemovingTwiceFail) {
  // The fixture's set-up has already registered the class, so even the first call here is a second
  // registration.
  try {
    registerOdGiOrthoPrismIntersector();
    FAIL();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eExtendedError);
  }
  unregisterOdGiOrthoPrismIntersector();
  try {
    unregisterOdGiOrthoPrismIntersector();
    FAIL();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
  // Restores the registration the test started with, so that the teardown finds the state that
  // set-up left.
  registerOdGiOrthoPrismIntersector();
}

}  // namespace
}  // namespace gi_prism_clipper_test
