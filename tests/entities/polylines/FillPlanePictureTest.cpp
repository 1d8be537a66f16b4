// A wide polyline and a SOLID beside it, drawn as the converter draws them: both are filled in a
// plan view and both are drawn as their outlines in a view that looks at their plane obliquely,
// directly and through a graphics model's recordings. Before, the polyline stayed filled in the
// oblique view. With RASTOVA_PICTURE_DIR set, each picture is also written there as PNG for a
// look.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/math/OdGePoint3d.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/PictureFixture.h"

namespace entities_fill_plane_picture_test {

namespace {

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The drawing: a polyline 3 wide from (0, 0) to (20, 0) to (20, 10), a SOLID over (30, 0) to
// (40, 10) and a thin line under both, with a saved view from (1, -1, 1).
const std::string kDrawing = std::string(RASTOVA_FIXTURE_DIR) + "/entities/wide_polyline_oblique_view.dxf";

// Points inside each figure, off its centre line and away from its edges, where only a fill
// draws.
std::vector<OdGePoint3d> polylineInterior() {
  std::vector<OdGePoint3d> points;
  for (double t = 3.0; t <= 17.0; t += 1.0) {
    points.push_back(OdGePoint3d(t, 0.75, 0.0));
    points.push_back(OdGePoint3d(t, -0.75, 0.0));
  }
  for (double t = 3.0; t <= 7.0; t += 1.0) {
    points.push_back(OdGePoint3d(19.25, t, 0.0));
    points.push_back(OdGePoint3d(20.75, t, 0.0));
  }
  return points;
}
std::vector<OdGePoint3d> solidInterior() {
  std::vector<OdGePoint3d> points;
  for (double x = 32.0; x <= 38.0; x += 1.5)
    for (double y = 2.0; y <= 8.0; y += 1.5) points.push_back(OdGePoint3d(x, y, 0.0));
  return points;
}

// How many of the points land on a drawn pixel.
int drawnAt(const testpicture::Picture& p, const std::vector<OdGePoint3d>& points) {
  int drawn = 0;
  for (const OdGePoint3d& q : points) {
    OdGePoint3d at = q;
    at.transformBy(p.toDevice);
    const long column = long(at.x + 0.5), row = long(p.height() - at.y + 0.5);
    drawn += p.rgb(column, row) != 0;
  }
  return drawn;
}

class FillPlanePicture : public PictureFixture {};

}  // namespace

TEST_F(FillPlanePicture, FillsAreDrawnInAPlanViewAndOutlinedInAnObliqueOne) {
  ASSERT_TRUE(loadBytes(fileBytes(kDrawing))) << "fixture missing: " << kDrawing;
  const std::vector<OdGePoint3d> polyline = polylineInterior(), solid = solidInterior();
  const struct {
    const char* name;
    OdGeVector3d direction;
    OdGeVector3d up;
    bool cached;
    bool filled;
  } cases[] = {
      {"plan", OdGeVector3d(0, 0, 1), OdGeVector3d(0, 1, 0), false, true},
      {"plan_cached", OdGeVector3d(0, 0, 1), OdGeVector3d(0, 1, 0), true, true},
      {"oblique", OdGeVector3d(1, -1, 1), OdGeVector3d(0, 0, 1), false, false},
      {"oblique_cached", OdGeVector3d(1, -1, 1), OdGeVector3d(0, 0, 1), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testpicture::Frame frame;
    frame.target = OdGePoint3d(20, 5, 0);
    frame.direction = c.direction * 50.0;
    frame.up = c.up;
    frame.fieldWidth = frame.fieldHeight = 50.0;
    frame.cached = c.cached;
    const testpicture::Picture p = testpicture::drawModelSpace(*m_db, std::string("fill_plane_") + c.name, frame);
    if (c.filled) {
      EXPECT_EQ(drawnAt(p, polyline), int(polyline.size()));
      EXPECT_EQ(drawnAt(p, solid), int(solid.size()));
    } else {
      EXPECT_EQ(drawnAt(p, polyline), 0);
      EXPECT_EQ(drawnAt(p, solid), 0);
    }
  }
}

// The drawing as the converter renders it, in its saved oblique view: neither figure is filled,
// while their outlines and the line under them are drawn.
TEST_F(FillPlanePicture, TheSavedObliqueViewOutlinesBothFigures) {
  ASSERT_TRUE(loadBytes(fileBytes(kDrawing))) << "fixture missing: " << kDrawing;
  const testpicture::Picture p = testpicture::drawActiveLayout(*m_db, "fill_plane_saved_view", 400, 300);
  EXPECT_EQ(drawnAt(p, polylineInterior()), 0);
  EXPECT_EQ(drawnAt(p, solidInterior()), 0);
  EXPECT_TRUE(p.drawnNear(10.0, 1.5, 1));  // the polyline's edge
  EXPECT_TRUE(p.drawnNear(35.0, 0.0, 1));  // the SOLID's
  EXPECT_TRUE(p.drawnNear(20.0, -5.0, 1));  // the line
}

}  // namespace entities_fill_plane_picture_test
