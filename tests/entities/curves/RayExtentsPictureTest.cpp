// Rays and construction lines drawn as the converter draws a drawing: they have no extents, so the
// picture framed by the drawing's extents shows the other geometry whole, and a drawing of nothing
// else shows its limits. With RASTOVA_PICTURE_DIR set, each picture is also written there as PNG.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/FixtureFile.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/PictureFixture.h"

namespace entities_ray_extents_picture_test {

namespace {

std::string fixture(const std::string& name) { return dbtest::fixtureBytes("entities/" + name); }

using RayExtentsPicture = PictureFixture;

}  // namespace

// A line from (0, 0) to (10, 5) and a ray based at (100, 100) running to +x: the line fills the
// picture's width; the ray lies outside it.
TEST_F(RayExtentsPicture, ARayFarAwayLeavesTheLineFramed) {
  ASSERT_TRUE(loadBytes(fixture("ray_base_far.dxf"))) << "fixture missing";
  const testpicture::Picture p = testpicture::drawActiveLayout(*m_db, "ray_base_far", 400, 300);
  long left = 0, right = 0, bottom = 0, top = 0;
  p.pixelOf(0.0, 0.0, left, bottom);
  p.pixelOf(10.0, 5.0, right, top);
  EXPECT_GT(right - left, 380);
  EXPECT_GT(bottom - top, 150);
  for (const double t : {0.05, 0.5, 0.95}) EXPECT_TRUE(p.drawnNear(10.0 * t, 5.0 * t, 1)) << t;
}

// Five rays based at (100, 100) and three construction lines through (110, 105), with the limits
// (0, 0) to (420, 297): the picture shows the limits, the lines crossing them.
TEST_F(RayExtentsPicture, RaysAndConstructionLinesAloneShowTheLimits) {
  ASSERT_TRUE(loadBytes(fixture("rays_and_xlines_only.dxf"))) << "fixture missing";
  const testpicture::Picture p = testpicture::drawActiveLayout(*m_db, "rays_and_xlines_only", 400, 300);
  long left = 0, right = 0, bottom = 0, top = 0;
  p.pixelOf(0.0, 0.0, left, bottom);
  p.pixelOf(420.0, 297.0, right, top);
  EXPECT_NEAR(right - left, 400 / 1.02, 4);
  EXPECT_NEAR(bottom - top, 297.0 * 400 / 1.02 / 420.0, 4);
  // The horizontal ray to the limits' right side, the construction lines across the picture.
  for (const double x : {150.0, 300.0, 410.0}) EXPECT_TRUE(p.drawnNear(x, 100.0, 1)) << x;
  for (const double x : {10.0, 200.0, 410.0}) EXPECT_TRUE(p.drawnNear(x, 105.0, 1)) << x;
  for (const double y : {10.0, 150.0, 290.0}) EXPECT_TRUE(p.drawnNear(110.0, y, 1)) << y;
  // Nothing left of the ray's base on its own line.
  EXPECT_FALSE(p.drawnNear(50.0, 100.0, 1));
}

}  // namespace entities_ray_extents_picture_test
