// Wide polylines broken into pieces: the pieces the algorithm emits, and the pixels the GDI
// geometry paints for each cap and join.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "devices/gdi/ExGiGDIGeometry.h"
#include "devices/gdi/OdExExtendedLineWeightStyleClient.h"
#include "gi/stages/OdGiPlotGeneratorImpl.h"
#include "tests/devices/gdi/GdiCanvas.h"

namespace devices_gdi_wide_polyline_test {

namespace {

using gditest::Canvas;
using gditest::kRed;

struct Piece {
  std::vector<OdGePoint3d> points;  // empty: a round part at centre
  OdGePoint3d centre;
};

class RecordingClient : public OdExExtendedLineWeightStyleClient {
 public:
  using OdExExtendedLineWeightStyleClient::OdExExtendedLineWeightStyleClient;
  std::vector<Piece> pieces;
  bool drawPolygon(const OdGePoint3d* points, OdInt32 count) override {
    pieces.push_back(Piece{std::vector<OdGePoint3d>(points, points + count), OdGePoint3d()});
    return true;
  }
  bool drawRoundPart(const OdGePoint3d& centre, const OdGeVector3d&, double) override {
    pieces.push_back(Piece{{}, centre});
    return true;
  }
  std::vector<std::size_t> sizes() const {
    std::vector<std::size_t> out;
    for (const Piece& p : pieces) out.push_back(p.points.size());
    return out;
  }
};

double farthestFrom(const Piece& piece, const OdGePoint3d& vertex) {
  double d = 0.0;
  for (const OdGePoint3d& p : piece.points) d = std::max(d, p.distanceTo(vertex));
  return d;
}

TEST(WidePolylinePieces, CapsJoinsAndDegenerateInput) {
  struct Case {
    const char* name;
    int cap, join;
    std::vector<OdGePoint3d> points;
    std::vector<std::size_t> sizes;  // 0 stands for a round part
  };
  const std::vector<Case> cases = {
      {"butt line", 0, 0, {{0, 0, 0}, {10, 0, 0}}, {4}},
      {"square caps", 1, 0, {{0, 0, 0}, {10, 0, 0}}, {4, 4, 4}},
      {"round caps", 2, 0, {{0, 0, 0}, {10, 0, 0}}, {0, 4, 0}},
      {"diamond caps", 3, 0, {{0, 0, 0}, {10, 0, 0}}, {3, 4, 3}},
      {"bevel corner", 0, 1, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, {4, 3, 4}},
      {"straight on", 0, 0, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, {4, 4}},
      {"repeated middle points", 0, 1, {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 10, 0}}, {4, 3, 4}},
      {"closed square", 1, 1, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}, {3, 4, 3, 4, 3, 4, 3, 4}},
      {"all points equal", 1, 0, {{5, 5, 0}, {5, 5, 0}, {5, 5, 0}}, {4, 4}},
  };
  for (const Case& c : cases) {
    RecordingClient client(4.0, c.join, c.cap);
    std::vector<std::size_t> expected;
    for (std::size_t s : c.sizes) expected.push_back(s);
    EXPECT_TRUE(client.drawWidePolyline(c.points.data(), OdInt32(c.points.size()))) << c.name;
    EXPECT_EQ(client.sizes(), expected) << c.name;
  }
  RecordingClient client(4.0, 0, 0);
  const OdGePoint3d one(0, 0, 0);
  EXPECT_FALSE(client.drawWidePolyline(&one, 1));
  EXPECT_FALSE(client.drawWidePolyline(nullptr, 2));
}

TEST(WidePolylinePieces, ShapesOfCapsAndCorners) {
  // Butt body of a horizontal line: 4 high and as long as the line.
  RecordingClient butt(4.0, 0, 0);
  const OdGePoint3d line[] = {{0, 0, 0}, {10, 0, 0}};
  ASSERT_TRUE(butt.drawWidePolyline(line, 2));
  ASSERT_EQ(butt.pieces.size(), 1u);
  double minY = 1e9, maxY = -1e9, minX = 1e9, maxX = -1e9;
  for (const OdGePoint3d& p : butt.pieces[0].points) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  EXPECT_DOUBLE_EQ(maxY - minY, 4.0);
  EXPECT_DOUBLE_EQ(maxX - minX, 10.0);

  // Square caps stick out half the width beyond each end.
  RecordingClient square(4.0, 0, 1);
  ASSERT_TRUE(square.drawWidePolyline(line, 2));
  ASSERT_EQ(square.pieces.size(), 3u);
  for (const OdGePoint3d& p : square.pieces[0].points) EXPECT_LE(p.x, 0.0 + 1e-12);
  EXPECT_NEAR(farthestFrom(square.pieces[0], line[0]), std::hypot(2.0, 2.0), 1e-12);

  // A right-angle mitre reaches hw * sqrt(2) from the vertex, on the outer side.
  RecordingClient mitre(4.0, 0, 0);
  const OdGePoint3d corner[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  ASSERT_TRUE(mitre.drawWidePolyline(corner, 3));
  ASSERT_EQ(mitre.sizes(), (std::vector<std::size_t>{4, 4, 4}));
  EXPECT_NEAR(farthestFrom(mitre.pieces[1], corner[1]), 2.0 * std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(mitre.pieces[1].points[2].x, 12.0, 1e-12);
  EXPECT_NEAR(mitre.pieces[1].points[2].y, -2.0, 1e-12);

  // A round join is a dot at the corner.
  RecordingClient round(4.0, 2, 0);
  ASSERT_TRUE(round.drawWidePolyline(corner, 3));
  ASSERT_EQ(round.sizes(), (std::vector<std::size_t>{4, 0, 4}));
  EXPECT_TRUE(round.pieces[1].centre.isEqualTo(corner[1]));
}

TEST(WidePolylinePieces, SharpMitreBecomesBevelPastTheLimit) {
  const double hw = 2.0;
  struct Case {
    double turnBack;  // y of the third point after a 10-unit run along x back toward the start
    bool bevel;
  };
  // Tip distance / hw is 1 / sin(half the corner angle): about 2.6 after a turn of 135 degrees,
  // about 20 when the line folds back almost onto itself.
  for (const Case& c : {Case{10.0, false}, Case{1.0, true}}) {
    RecordingClient client(2 * hw, 0, 0);
    const OdGePoint3d points[] = {{0, 0, 0}, {10, 0, 0}, {0, c.turnBack, 0}};
    ASSERT_TRUE(client.drawWidePolyline(points, 3));
    ASSERT_EQ(client.pieces.size(), 3u);
    EXPECT_EQ(client.pieces[1].points.size(), c.bevel ? 3u : 4u) << c.turnBack;
    EXPECT_LE(farthestFrom(client.pieces[1], points[1]), OdGiPlotGeneratorImpl::kMitreLimit * hw + 1e-9);
  }
}

// The GDI geometry drawing a wide polyline into a bitmap with the given cap and join.
struct WideCanvas {
  Canvas canvas;
  ExGiGDIGeometry geometry;
  WideCanvas(int w, int h, int cap, int join, int width) : canvas(w, h) {
    const OdUInt32 palette[] = {0xFFFFFF, kRed};
    geometry.setPalette(palette, 2);
    geometry.attachDc(&canvas.dc);
    geometry.setColor(kRed);
    geometry.setLineweight(width);
    geometry.setExtendedCapAndJoin(cap, join);
    geometry.realizePenAndBrush(false);
  }
  ~WideCanvas() { geometry.detachDc(); }
  void draw(std::vector<OdGePoint3d> points) { geometry.emitPolylinePoints(OdInt32(points.size()), points.data()); }
  bool red(int x, int y) const { return canvas.at(x, y) == kRed; }
};

// Probe answers: 1 painted, 0 not, -1 either (the one-pixel outline of the diamond pieces).
bool matches(bool painted, int expected) { return expected < 0 || painted == (expected == 1); }

TEST(WidePolylinePixels, CapsOfAHorizontalLine) {
  // Line (30, 40) - (80, 40), 20 pixels wide; probes around its left end.
  struct Probe {
    int dx, dy;
    int answer[4];  // butt, square, round, diamond
  };
  const Probe probes[] = {
      {0, 0, {1, 1, 1, 1}},  // on the line
      {-1, 0, {0, 1, 1, 1}},  // just before the end
      {-8, 0, {0, 1, 1, 1}},  {-6, -7, {0, 1, 1, 0}},  // off the diamond's slope, inside the round end
      {-9, -9, {0, 1, 0, 0}},  // corner of the square only
      {-12, 0, {0, 0, 0, 0}},  // beyond every cap
  };
  for (int cap = 0; cap < 4; ++cap) {
    WideCanvas c(100, 80, cap, 0, 20);
    c.draw({{30, 40, 0}, {80, 40, 0}});
    for (const Probe& p : probes)
      EXPECT_TRUE(matches(c.red(30 + p.dx, 40 + p.dy), p.answer[cap]))
          << "cap " << cap << " at " << p.dx << "," << p.dy << "\n"
          << c.canvas.art(14, 26, 40, 54, kRed);
    // The body spans rows 30 to 49 across the middle of the line.
    EXPECT_TRUE(c.red(55, 30) && c.red(55, 49)) << cap;
    EXPECT_FALSE(c.red(55, 28) || c.red(55, 51)) << cap;
  }
}

TEST(WidePolylinePixels, JoinsOfARightAngle) {
  // (10, 60) - (60, 60) - (60, 10), 40 pixels wide: the outer corner is the square 60..80.
  struct Probe {
    int dx, dy;  // from the vertex, into the outer quadrant
    int answer[4];  // mitre, bevel, round, diamond
  };
  const Probe probes[] = {
      {8, 8, {1, 1, 1, 1}},
      {12, 11, {1, 0, 1, 1}},
      {17, 7, {1, 0, 1, -1}},
      {17, 17, {1, 0, 0, 0}},
  };
  for (int join = 0; join < 4; ++join) {
    WideCanvas c(100, 100, 0, join, 40);
    c.draw({{10, 60, 0}, {60, 60, 0}, {60, 10, 0}});
    for (const Probe& p : probes)
      EXPECT_TRUE(matches(c.red(60 + p.dx, 60 + p.dy), p.answer[join]))
          << "join " << join << " at +" << p.dx << ",+" << p.dy << "\n"
          << c.canvas.art(56, 56, 84, 84, kRed);
    // The inner side is covered by the two bodies whatever the join.
    EXPECT_TRUE(c.red(45, 45)) << join;
    EXPECT_FALSE(c.red(85, 85)) << join;
  }
}

}  // namespace

}  // namespace devices_gdi_wide_polyline_test
