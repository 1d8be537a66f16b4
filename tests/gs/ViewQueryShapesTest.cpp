// The shapes a view's display asks its children's extents against: the oriented box of a parallel
// view shrunk to the extents, the bounded frustum of a perspective one, their depth from the
// clipping planes, and the query for a clip rectangle in eye or device coordinates.

#include <cmath>
#include <memory>

#include "gs/cache/OdGsViewQueryShapes.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_view_query_shapes_test {

namespace {

OdGeExtents3d box(double x0, double y0, double z0, double x1, double y1, double z1) {
  return OdGeExtents3d(OdGePoint3d(x0, y0, z0), OdGePoint3d(x1, y1, z1));
}

bool meets(const OdSiShape* shape, const OdGeExtents3d& b) {
  return shape->testBoxSecond(b, false, geDefaultTolerance);
}

class ViewQueryShapesTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    device = OdRxObjectImpl<gstest::VectorizeTestDevice>::createObject();
    OdGsViewPtr made = device->makeView(nullptr, nullptr);
    device->adoptView(made.get());
    view = static_cast<OdGsViewImpl*>(made.get());
    // 100 pixels for a field of 20 units: a pixel is 0.2.
    device->setOutputRect({0, 100, 100, 0});
    view->placeNormalizedViewport(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    lookFrom(OdGeVector3d(0, 0, 1));
  }
  void TearDown() override {
    view = nullptr;
    device.releaseHeld();
    GsTest::TearDown();
  }
  // A parallel view of a field 20 wide centred on the origin, from the given side.
  void lookFrom(const OdGeVector3d& towardsEye, int projection = 0) {
    const OdGeVector3d up =
        towardsEye.isParallelTo(OdGeVector3d(0, 0, 1)) ? OdGeVector3d(0, 1, 0) : OdGeVector3d(0, 0, 1);
    view->placeCamera(OdGePoint3d(0, 0, 0) + towardsEye.normal() * 50.0, OdGePoint3d(0, 0, 0), up, 20, 20, projection);
  }

  OdSmartPtr<gstest::VectorizeTestDevice> device;
  OdGsViewImpl* view = nullptr;
  ViewQueryShapes shapes;
};

// Seen whole, the extents are the query; seen in part, the view's box is cut to them, bounded in
// depth by them; extents out of sight give nothing, invalid extents everything.
TEST_F(ViewQueryShapesTest, AParallelViewAsksItsBoxShrunkToTheExtents) {
  const OdGeExtents3d small = box(-5, -5, 0, 5, 5, 0);
  const OdSiShape* shape = shapes.buildForView(*view, small, 0, nullptr);
  ASSERT_EQ(shape, &shapes.box());
  EXPECT_TRUE(shapes.box().isBox());
  EXPECT_TRUE(shapes.box().lowCorner().isEqualTo(small.minPoint()));
  EXPECT_TRUE(shapes.box().highCorner().isEqualTo(small.maxPoint()));

  const OdGeExtents3d large = box(-100, -100, -3, 100, 100, 4);
  shape = shapes.buildForView(*view, large, 0, nullptr);
  ASSERT_EQ(shape, &shapes.box());
  EXPECT_TRUE(shapes.box().lowCorner().isEqualTo(OdGePoint3d(-10, -10, -3)));
  EXPECT_TRUE(shapes.box().highCorner().isEqualTo(OdGePoint3d(10, 10, 4)));
  EXPECT_TRUE(meets(shape, box(9, 9, 0, 12, 12, 0)));
  EXPECT_FALSE(meets(shape, box(10.5, 0, 0, 12, 1, 0)));
  EXPECT_TRUE(shape->testBoxFirst(box(-9, -9, -3, 9, 9, 4), false, geDefaultTolerance));
  EXPECT_FALSE(shape->testBoxFirst(box(-9, -9, -30, 9, 9, 4), false, geDefaultTolerance));

  EXPECT_EQ(shapes.buildForView(*view, box(30, 30, 0, 40, 40, 0), 0, nullptr), &OdSi::noSpace());
  EXPECT_EQ(shapes.buildForView(*view, OdGeExtents3d(), 0, nullptr), &OdSi::overallSpace());
}

// Front and back clipping bound the depth (eye z, growing towards the camera, 0 at the target);
// planes that cross leave nothing.
TEST_F(ViewQueryShapesTest, TheClippingPlanesBoundTheDepth) {
  const OdGeExtents3d deep = box(-5, -5, -20, 5, 5, 20);
  const struct {
    const char* name;
    bool front, back;
    double frontDistance, backDistance;
    bool nothing;
    double low, high;  // of the box in z
  } cases[] = {
      {"no clipping: the depth of the extents", false, false, 0, 0, false, -20, 20},
      {"front clipping", true, false, 3, 0, false, -20, 3},
      {"back clipping", false, true, 0, -2, false, -2, 20},
      {"both", true, true, 3, -2, false, -2, 3},
      {"back at front", true, true, 1, 1, true, 0, 0},
      {"back before front", true, true, 1, 2, true, 0, 0},
      {"beyond the extents", true, true, 40, 30, true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view->enableNearPlane(c.front);
    view->assignNearPlane(c.frontDistance);
    view->enableFarPlane(c.back);
    view->assignFarPlane(c.backDistance);
    const OdSiShape* shape = shapes.buildForView(*view, deep, 0, nullptr);
    if (c.nothing) {
      EXPECT_EQ(shape, &OdSi::noSpace());
      continue;
    }
    ASSERT_EQ(shape, &shapes.box());
    EXPECT_NEAR(shapes.box().lowCorner().z, c.low, 1e-9);
    EXPECT_NEAR(shapes.box().highCorner().z, c.high, 1e-9);
  }
}

// A view that looks along no axis asks an oriented box: what lies beside its field is left out
// though the field's axis-aligned box would hold it.
TEST_F(ViewQueryShapesTest, AnObliqueViewAsksAnOrientedBox) {
  lookFrom(OdGeVector3d(1, 1, 1));
  const OdSiShape* shape = shapes.buildForView(*view, box(-100, -100, -100, 100, 100, 100), 0, nullptr);
  ASSERT_EQ(shape, &shapes.box());
  EXPECT_FALSE(shapes.box().isBox());
  EXPECT_TRUE(meets(shape, box(-1, -1, -1, 1, 1, 1)));
  // Far along the view direction, within the extents: still in the box.
  EXPECT_TRUE(meets(shape, box(40, 40, 40, 41, 41, 41)));
  // Beside the field: x and y of the eye beyond 10.
  const OdGeMatrix3d& toWorld = view->eyeToWorldMatrix();
  const OdGeVector3d right(toWorld(0, 0), toWorld(1, 0), toWorld(2, 0));
  const OdGePoint3d beside = OdGePoint3d(0, 0, 0) + right * 12.0;
  EXPECT_FALSE(meets(
      shape, box(beside.x - 0.5, beside.y - 0.5, beside.z - 0.5, beside.x + 0.5, beside.y + 0.5, beside.z + 0.5)));
  // A copy asks the same.
  std::unique_ptr<OdSiShape> copy(shape->cloneShape());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(meets(copy.get(), box(-1, -1, -1, 1, 1, 1)));
}

// A clip rectangle, given in eye coordinates or by device points, is asked a pixel wider on every
// side: one of no width still asks a pixel's width.
TEST_F(ViewQueryShapesTest, AClipRectangleIsAskedAPixelWider) {
  const OdGeExtents3d all = box(-100, -100, 0, 100, 100, 0);
  const OdGeFlatPoint line[2] = {OdGeFlatPoint(2, -3), OdGeFlatPoint(2, 3)};
  const OdSiShape* shape = shapes.buildForView(*view, all, 2, line);
  ASSERT_EQ(shape, &shapes.box());
  EXPECT_NEAR(shapes.box().lowCorner().x, 1.8, 1e-9);
  EXPECT_NEAR(shapes.box().highCorner().x, 2.2, 1e-9);
  EXPECT_NEAR(shapes.box().highCorner().y, 3.2, 1e-9);
  EXPECT_TRUE(meets(shape, box(2.1, 0, 0, 2.15, 1, 0)));
  EXPECT_FALSE(meets(shape, box(2.5, 0, 0, 3, 1, 0)));

  // The left half of the device: pixels 0 to 50 across, the whole height.
  const OdGsDCPoint corners[2] = {{0, 0}, {50, 100}};
  shape = shapes.buildForDeviceRect(*view, all, 2, corners);
  ASSERT_EQ(shape, &shapes.box());
  EXPECT_NEAR(shapes.box().lowCorner().x, -10.2, 1e-9);
  EXPECT_NEAR(shapes.box().highCorner().x, 0.2, 1e-9);
  EXPECT_NEAR(shapes.box().lowCorner().y, -10.2, 1e-9);
  EXPECT_NEAR(shapes.box().highCorner().y, 10.2, 1e-9);
}

// A view reaching beyond its device's output asks the part on the output only.
TEST_F(ViewQueryShapesTest, AViewBeyondTheOutputAsksThePartOnIt) {
  OdGeFlatPoint points[2];
  OdUInt32 count = 0;
  EXPECT_FALSE(clipRectToOutput(*view, points, count));
  EXPECT_EQ(count, 0u);
  // The view's output twice as wide, its right half off the device.
  view->placeOutputRect(0, 100, 200, 0);
  lookFrom(OdGeVector3d(0, 0, 1));
  ASSERT_TRUE(clipRectToOutput(*view, points, count));
  ASSERT_EQ(count, 2u);
  EXPECT_NEAR(points[0].x, -view->visibleWidth() / 2, 1e-9);
  EXPECT_NEAR(points[1].x, 0.0, 1e-9);
  const OdSiShape* shape = shapes.buildForView(*view, box(-100, -100, 0, 100, 100, 0), 0, nullptr);
  EXPECT_TRUE(meets(shape, box(-5, 0, 0, -4, 1, 0)));
  EXPECT_FALSE(meets(shape, box(4, 0, 0, 5, 1, 0)));
  // Points already given are cut to that part.
  OdGeFlatPoint given[2] = {OdGeFlatPoint(-3, -1), OdGeFlatPoint(5, 1)};
  count = 2;
  ASSERT_TRUE(clipRectToOutput(*view, given, count));
  EXPECT_NEAR(given[0].x, -3.0, 1e-9);
  EXPECT_NEAR(given[1].x, 0.0, 1e-9);
}

// The frustum's sides pass through a rectangle at distance 1 when the near plane is nearer, the
// near plane staying where it was asked.
TEST_F(ViewQueryShapesTest, ANearPlaneCloserThanOneKeepsTheSidesThroughDistanceOne) {
  const double quarter = std::atan(1.0);
  const OdSi::Volume v(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, -1), OdGeVector3d(0, 1, 0), OdGeVector3d(1, 0, 0), 1.0,
                       2 * quarter, true, false, true, 0.2, true, 10);
  EXPECT_EQ(v.planeCount(), 6u);
  // A right angle across: the rectangle at distance 1 is 2 wide; the bottom plane passes through
  // its lower left corner.
  EXPECT_TRUE(v.plane(0).point.isEqualTo(OdGePoint3d(-1, -1, -1)));
  EXPECT_TRUE(v.plane(4).point.isEqualTo(OdGePoint3d(0, 0, -0.2)));
  EXPECT_TRUE(v.plane(5).point.isEqualTo(OdGePoint3d(0, 0, -10)));
  const struct {
    const char* name;
    OdGeExtents3d b;
    bool meets, inside;
  } cases[] = {
      {"on the axis between near and far", box(-0.1, -0.1, -5, 0.1, 0.1, -4), true, true},
      {"between the eye and the near plane", box(-0.01, -0.01, -0.15, 0.01, 0.01, -0.1), false, false},
      {"beyond the far plane", box(-0.1, -0.1, -12, 0.1, 0.1, -11), false, false},
      {"behind the eye", box(-0.1, -0.1, 1, 0.1, 0.1, 2), false, false},
      {"across a side", box(4, -0.1, -5, 6, 0.1, -4), true, false},
      {"beside the sides", box(6, -0.1, -5, 7, 0.1, -4), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(v.testBoxSecond(c.b, false, geDefaultTolerance), c.meets);
    EXPECT_EQ(v.testBoxFirst(c.b, false, geDefaultTolerance), c.inside);
  }
}

// A perspective view asks its frustum, bounded in depth by the extents; seeing them whole it asks
// everything. Front clipping beyond the camera clips at the camera.
TEST_F(ViewQueryShapesTest, APerspectiveViewAsksItsFrustum) {
  view->assignFocalLength(50.0);
  lookFrom(OdGeVector3d(0, 0, 1), 1);
  const double f = view->perspectiveDistance();
  ASSERT_GT(f, 1.0);
  const OdGeExtents3d wide = box(-1000, -1000, -5, 1000, 1000, 5);
  const OdSiShape* shape = shapes.buildForView(*view, wide, 0, nullptr);
  ASSERT_EQ(shape, &shapes.volume());
  EXPECT_TRUE(meets(shape, box(-1, -1, 0, 1, 1, 0)));
  EXPECT_TRUE(meets(shape, box(9, 9, 0, 9.5, 9.5, 0)));
  EXPECT_FALSE(meets(shape, box(11, 0, 0, 12, 1, 0)));
  // Nearer the camera the field is narrower.
  EXPECT_FALSE(meets(shape, box(9, 9, 4, 9.5, 9.5, 4)));

  EXPECT_EQ(shapes.buildForView(*view, box(-1, -1, 0, 1, 1, 0), 0, nullptr), &OdSi::overallSpace());
  EXPECT_EQ(shapes.buildForView(*view, box(100, 100, 0, 110, 110, 0), 0, nullptr), &OdSi::noSpace());

  view->enableNearPlane(true);
  view->assignNearPlane(2 * f);
  shape = shapes.buildForView(*view, box(-1000, -1000, -5, 1000, 1000, 2 * f), 0, nullptr);
  ASSERT_EQ(shape, &shapes.volume());
  ASSERT_TRUE(shapes.volume().isPlaneEnabled(4));
  // The frustum's apex: the target plus the focal distance towards the camera.
  EXPECT_TRUE(shapes.volume().plane(4).point.isEqualTo(OdGePoint3d(0, 0, f), OdGeTolerance(1e-6, 1e-6)));
}

}  // namespace

}  // namespace gs_view_query_shapes_test
