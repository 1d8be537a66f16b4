// The camera of a view and the transforms from world to device: the visible field fitted to the
// viewport's shape, reversed device axes, twisted and perspective views, the unit up vector of the
// eye frame, lineweights in pixels and what invalidates the view.

#include <cmath>

#include "gi/raster/OdGiRasterImage.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "gs/cache/OdGsCullingVolume.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_view_camera_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Multiplies the 4x4 matrix out by hand so that the bottom row gives w. With a bottom row of 0, 0,
// 0, 1 the divisor is 1 and the division changes nothing. The point must not lie where w is 0.
OdGePoint3d toDevice(const OdGsViewImpl& view, const OdGePoint3d& world) {
  // The combined transform carries the perspective row: divide by w.
  const OdGeMatrix3d m = view.combinedTransform();
  const double x = m(0, 0) * world.x + m(0, 1) * world.y + m(0, 2) * world.z + m(0, 3);
  const double y = m(1, 0) * world.x + m(1, 1) * world.y + m(1, 2) * world.z + m(1, 3);
  const double z = m(2, 0) * world.x + m(2, 1) * world.y + m(2, 2) * world.z + m(2, 3);
  const double w = m(3, 0) * world.x + m(3, 1) * world.y + m(3, 2) * world.z + m(3, 3);
  return OdGePoint3d(x / w, y / w, z / w);
}

// Takes x and y as fractions of the output rectangle, with z held at 0; the callers compare x and
// y of the result.
OdGePoint3d normalizedToDevice(const OdGsViewImpl& view, double x, double y) {
  return OdGeMatrix3d::transformPoint(view.normalizedToDeviceTransform(), OdGePoint3d(x, y, 0.0));
}

class ViewCameraTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    view = OdRxObjectImpl<OdGsViewImpl>::createObject();
  }
  void TearDown() override {
    view.releaseHeld();
    GsTest::TearDown();
  }
  // Hands the rectangle over as given, even with its maximum below its minimum, and derives the
  // reversal of each axis from that order: {0, 480, 640, 0} gives false for x and true for y. By
  // default the normalized viewport is the whole rectangle.
  void place(const OdGsDCRect& rect, const OdGeFlatPoint& ll = OdGeFlatPoint(0, 0),
             const OdGeFlatPoint& ur = OdGeFlatPoint(1, 1)) {
    view->placeViewportFromInts(rect);
    view->setAxisReversal(rect.maxX < rect.minX, rect.maxY < rect.minY);
    view->placeNormalizedViewport(ll, ur);
  }
  OdGsViewImplPtr view;
};

// The field given to the camera grows in one direction until it has the viewport's shape; it is
// never cut. A field of 1 x 2 on 200 x 100 pixels keeps its height 2 and widens to 4, while 2 x 1
// on a square becomes 2 x 2.
TEST_F(ViewCameraTest, DeviceCornersAndVisibleFieldForATableOfViews) {
  struct Case {
    const char* name;
    OdGsDCRect output;
    // Upper right corner of the normalized viewport, whose lower left stays at (0, 0). With {1,
    // 0.5} the viewport is 100 x 50 pixels, already the shape of a 2 x 1 field.
    OdGeFlatPoint viewportUR;
    double fieldWidth, fieldHeight;
    double visibleWidth, visibleHeight;
    OdGePoint3d normalizedOrigin, normalizedUnit;  // where (0,0) and (1,1) land on the device
  } cases[] = {
      {"square", {0, 0, 100, 100}, {1, 1}, 2, 1, 2, 2, {0, 0, 0}, {100, 100, 0}},
      {"viewport wider than the field", {0, 0, 100, 100}, {1, 0.5}, 2, 1, 2, 1, {0, 0, 0}, {100, 100, 0}},
      {"field taller than the viewport", {0, 0, 200, 100}, {1, 1}, 1, 2, 4, 2, {0, 0, 0}, {200, 100, 0}},
      {"device y runs down", {0, 480, 640, 0}, {1, 1}, 4, 3, 4, 3, {0, 480, 0}, {640, 0, 0}},
      {"device x runs left", {640, 0, 0, 480}, {1, 1}, 4, 3, 4, 3, {640, 0, 0}, {0, 480, 0}},
  };
  for (const Case& c : cases) {
    place(c.output, OdGeFlatPoint(0, 0), c.viewportUR);
    view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), c.fieldWidth, c.fieldHeight,
                      0);
    // Reversed axes are kept apart from the rotation: the two cases with a reversed axis also
    // report 0.
    EXPECT_EQ(view->deviceRotation(), 0) << c.name;
    EXPECT_NEAR(view->visibleWidth(), c.visibleWidth, 1e-12) << c.name;
    EXPECT_NEAR(view->visibleHeight(), c.visibleHeight, 1e-12) << c.name;
    // The unit square spans the whole output rectangle, not the viewport within it: in the second
    // case (1, 1) still lands on (100, 100) although the viewport ends at half the height.
    const OdGePoint3d o = normalizedToDevice(*view, 0, 0), u = normalizedToDevice(*view, 1, 1);
    EXPECT_NEAR(o.x, c.normalizedOrigin.x, 1e-9) << c.name;
    EXPECT_NEAR(o.y, c.normalizedOrigin.y, 1e-9) << c.name;
    EXPECT_NEAR(u.x, c.normalizedUnit.x, 1e-9) << c.name;
    EXPECT_NEAR(u.y, c.normalizedUnit.y, 1e-9) << c.name;
  }
}

// A 2 x 2 field on 100 x 100 pixels gives 50 pixels a unit around the centre (50, 50), so world
// (1, 0, 0) lands on (100, 50). In the perspective cases a point at 0.5 is doubled to 1 and lands
// on that same edge.
TEST_F(ViewCameraTest, WorldPointsLandWhereTheCameraPutsThem) {
  struct Case {
    const char* name;
    OdGsDCRect output;
    // May be of any length and lean towards the view direction: of {0, 0.5, -3} the part along z
    // drops out, and the rest, made a unit vector, is (0, 1, 0).
    OdGeVector3d up;
    double twist;
    int projection;
    // Enters the result through the perspective distance, which is the field's diagonal times lens
    // / 42; the parallel cases do not depend on it.
    double lens;
    OdGePoint3d world, device;
  } cases[] = {
      {"plain", {0, 0, 100, 100}, {0, 1, 0}, 0, 0, 50, {1, 0, 0}, {100, 50, 0}},
      {"y down", {0, 100, 100, 0}, {0, 1, 0}, 0, 0, 50, {0, 1, 0}, {50, 0, 0}},
      // Twisted by a quarter turn: the world x axis points down the screen.
      {"twisted", {0, 0, 100, 100}, {0, 1, 0}, kPi / 2, 0, 50, {1, 0, 0}, {50, 0, 0}},
      // The up vector is used as a unit vector perpendicular to the view direction.
      {"long up", {0, 0, 100, 100}, {0, 2, 0}, 0, 0, 50, {0, 1, 0}, {50, 100, 0}},
      {"slanted up", {0, 0, 100, 100}, {0, 0.5, -3}, 0, 0, 50, {0, 1, 0}, {50, 100, 0}},
      // Perspective with lens 42 and field 2 x 2: F = sqrt(8), a point at depth F/2 doubles.
      {"perspective", {0, 0, 100, 100}, {0, 1, 0}, 0, 1, 42, {0.5, 0, std::sqrt(8.0) / 2}, {100, 50, 0}},
      {"perspective slanted up", {0, 0, 100, 100}, {0, 3, 1}, 0, 1, 42, {0, 0.5, std::sqrt(8.0) / 2}, {50, 100, 0}},
  };
  for (const Case& c : cases) {
    // A new view for each case, so that no twist, lens or cached transform carries over from the
    // one before.
    view = OdRxObjectImpl<OdGsViewImpl>::createObject();
    place(c.output);
    view->assignFocalLength(c.lens);
    view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), c.up, 2, 2, c.projection);
    // The twist has to follow placeCamera, which sets the up vector anew and would undo an earlier
    // turn.
    if (c.twist != 0.0) view->turnAboutViewAxis(c.twist);
    const OdGePoint3d d = toDevice(*view, c.world);
    EXPECT_NEAR(d.x, c.device.x, 1e-9) << c.name;
    EXPECT_NEAR(d.y, c.device.y, 1e-9) << c.name;
    // The stored up vector stays as it was given.
    if (c.twist == 0.0) {
      EXPECT_EQ(view->upDirection().y, c.up.y) << c.name;
      EXPECT_EQ(view->upDirection().z, c.up.z) << c.name;
    }
  }
}

// The 4 x 2 field has the shape of the 200 x 100 viewport, so nothing is widened and 50 pixels
// make a unit. The camera looks at (5, 3), away from the world origin, so an offset lost or added
// twice would show in the corners.
TEST_F(ViewCameraTest, TheFieldRectangleCoversTheViewportOnTheDevice) {
  place({0, 0, 200, 100});
  view->placeCamera(OdGePoint3d(5, 3, 10), OdGePoint3d(5, 3, 0), OdGeVector3d(0, 1, 0), 4, 2, 0);
  OdGeFlatPoint ll, ur;
  view->eyeFieldRect(ll, ur);
  // Sizes are compared rather than corners, which leaves open where the eye coordinates have their
  // origin; the device positions below settle the placement.
  EXPECT_NEAR(ur.x - ll.x, 4.0, 1e-12);
  EXPECT_NEAR(ur.y - ll.y, 2.0, 1e-12);
  // Within this test the matrix hides the helper function of the same name.
  const OdGeMatrix3d toDevice = view->eyeToDeviceTransform();
  const OdGePoint3d a = OdGeMatrix3d::transformPoint(toDevice, OdGePoint3d(ll.x, ll.y, 0));
  const OdGePoint3d b = OdGeMatrix3d::transformPoint(toDevice, OdGePoint3d(ur.x, ur.y, 0));
  EXPECT_NEAR(a.x, 0.0, 1e-9);
  EXPECT_NEAR(a.y, 0.0, 1e-9);
  EXPECT_NEAR(b.x, 200.0, 1e-9);
  EXPECT_NEAR(b.y, 100.0, 1e-9);
  // The copy of the combined transform is the transform; no view narrows its scene's depth.
  EXPECT_TRUE(view->combinedTransformCopy() == view->combinedTransform());
  double farthest = 7, nearest = 7;
  EXPECT_FALSE(view->sceneDepthRange(farthest, nearest));
  EXPECT_FALSE(view->optionalQueryA());
  EXPECT_FALSE(view->optionalQueryB());
  // The base view keeps no pixels to make a snapshot of.
  OdSmartPtr<OdGiRasterImage> image;
  // Caught by hand because the error code matters as well as the throw; ADD_FAILURE marks the test
  // as failed if the call returns.
  try {
    view->snapshotImage(image, {0, 0, 10, 10});
    ADD_FAILURE() << "a snapshot was made";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotImplementedYet);
  }
}

TEST_F(ViewCameraTest, TheDeviceRotationsAreSharedQuarterTurns) {
  const OdGeMatrix3d* m = OdGsViewImpl::axisRotationMatrices();
  // Two calls must give the same address: the matrices are shared, not built for each caller.
  ASSERT_EQ(m, OdGsViewImpl::axisRotationMatrices());
  struct Case {
    // Number of counterclockwise quarter turns about z: one turn takes (x, y) to (-y, x), hence
    // (1, 2) to (-2, 1).
    int index;
    OdGePoint3d to;  // where (1, 2, 3) goes
  } cases[] = {{0, {1, 2, 3}}, {1, {-2, 1, 3}}, {2, {-1, -2, 3}}, {3, {2, -1, 3}}};
  for (const Case& c : cases) {
    const OdGePoint3d p = OdGeMatrix3d::transformPoint(m[c.index], OdGePoint3d(1, 2, 3));
    // Compared without a tolerance, so the entries have to be whole numbers, not rounded sines and
    // cosines.
    EXPECT_EQ(p.x, c.to.x) << c.index;
    EXPECT_EQ(p.y, c.to.y) << c.index;
    EXPECT_EQ(p.z, c.to.z) << c.index;
    EXPECT_EQ(m[c.index](3, 3), 1.0) << c.index;
  }
}

// The viewport has the shape of the 3 x 4 field, so the effective field stays as given and its
// diagonal is 5. No lens is assigned here; the view's own value of 50 gives a distance of 5 * 50 /
// 42, about 5.95.
TEST_F(ViewCameraTest, PerspectiveDistanceAndItsInverse) {
  place({0, 0, 300, 400});
  view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 3, 4, 1);
  EXPECT_DOUBLE_EQ(view->effectiveFieldWidth(), 3.0);
  EXPECT_DOUBLE_EQ(view->effectiveFieldHeight(), 4.0);
  EXPECT_DOUBLE_EQ(view->perspectiveDistance(), 5.0 * 50.0 / 42.0);
  // Points on, in front of and behind the target plane, each with z below the distance of 5.95, so
  // that the projection exists and can be undone.
  for (const OdGePoint3d& start : {OdGePoint3d(1, 2, 0), OdGePoint3d(-1, 0.5, 3), OdGePoint3d(2, -1, -7)}) {
    OdGePoint3d p = start;
    // Both calls change the point in place. ASSERT ends the test on a refusal, so the inverse is
    // not tried on a point that was never projected.
    ASSERT_TRUE(view->applyPerspective(p));
    ASSERT_TRUE(view->removePerspective(p));
    EXPECT_NEAR(p.distanceTo(start), 0.0, 1e-9);
  }
  // Behind the focal point nothing is projected.
  OdGePoint3d behind(0, 0, 10);
  // z = 10 exceeds the distance of 5.95, and the refusal is reported by the return value.
  EXPECT_FALSE(view->applyPerspective(behind));
}

TEST_F(ViewCameraTest, LineweightsInPixels) {
  view->setLineweightPixelScale(0.1);
  EXPECT_EQ(view->lineweightToPixels(25), 2);  // 2.5 rounds to even
  // 3.5 is a tie as well and goes up to the even 4. Together with the line above this tells
  // rounding to even from rounding halves up, which would give 3 and 4.
  EXPECT_EQ(view->lineweightToPixels(35), 4);
  const OdUInt8 table[8] = {0, 1, 1, 2, 2, 3, 3, 9};
  view->setLineweightPixelTable(8, table);
  // The table takes the place of the scale. It is indexed by position among the standard
  // lineweights 0, 5, 9, 13, 15, 18, 20, 25, so 25 reads entry 7, which holds 9.
  EXPECT_EQ(view->lineweightToPixels(25), 9);
  EXPECT_EQ(view->lineweightToPixels(17), 0);  // not a standard lineweight
  // 30 is the next standard lineweight, position 8, one past the end of the eight entries. That
  // raises an error, unlike a value that is not standard at all.
  EXPECT_THROW(view->lineweightToPixels(30), OdError_InvalidIndex);
}

TEST_F(ViewCameraTest, ClipContoursDecideWhichDevicePointsAreInside) {
  place({0, 0, 100, 100});
  struct Case {
    OdGeFlatPoint point;
    bool withoutContours, withContours;
  } cases[] = {
      {{1, 1}, true, true},  // inside the outer square only
      {{5, 5}, true, false},  // inside both: even-odd leaves it out
      {{100, 50}, true, false},  // on the view's edge
      {{20, 20}, true, false},  {{101, 50}, false, false},
  };
  for (const Case& c : cases) {
    // With no contours assigned the view's rectangle alone decides, and its edge belongs to it: x
    // = 100 is inside, x = 101 is not.
    EXPECT_EQ(view->containsDevicePoint(c.point), c.withoutContours);
  }
  // One count for each contour; the points of all contours follow one another in a single array,
  // here an outer square from 0 to 10 and an inner one from 2 to 8.
  const OdInt32 counts[] = {4, 4};
  const OdGeFlatPoint points[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {2, 2}, {8, 2}, {8, 8}, {2, 8}};
  view->assignClipContours(2, counts, 8, points);
  for (const Case& c : cases) {
    EXPECT_EQ(view->containsDevicePoint(c.point), c.withContours);
  }
  // Counts that add up to more points than given are refused.
  const OdInt32 tooMany[] = {4, 5};
  // 4 + 5 asks for nine points where eight are given; reading on would run past the array.
  EXPECT_THROW(view->assignClipContours(2, tooMany, 8, points), OdError);
}

// Halves move away from zero on both sides, 0.5 to 1 and -2.5 to -3, unlike the lineweights, which
// round to even.
TEST_F(ViewCameraTest, ClipContoursInPixelsRoundHalfAwayFromZero) {
  const OdInt32 counts[] = {3};
  // The last point is large but within signed 32 bits, whose upper limit is 2147483647; 3e9 below
  // is beyond it.
  const OdGeFlatPoint points[] = {{0.5, -0.5}, {2.49, -2.5}, {-1e9, 3e9 / 2}};
  view->assignClipContours(1, counts, 3, points);
  std::vector<OdInt32> c;
  std::vector<OdGsDCPoint> p;
  view->clipContoursInPixels(c, p);
  EXPECT_EQ(c, std::vector<OdInt32>{3});
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].x, 1);
  EXPECT_EQ(p[0].y, -1);
  EXPECT_EQ(p[1].x, 2);
  EXPECT_EQ(p[1].y, -3);
  EXPECT_EQ(p[2].x, -1000000000);
  EXPECT_EQ(p[2].y, 1500000000);
  // Beyond 32 bits, and not a number, raise the overflow error and leave the out-values alone.
  for (double bad : {3e9, std::nan("")}) {
    const OdGeFlatPoint far[] = {{0, 0}, {bad, 0}, {0, 1}};
    view->assignClipContours(1, counts, 3, far);
    try {
      view->clipContoursInPixels(c, p);
      ADD_FAILURE() << "no overflow";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eAnArithmeticOverflow);
    }
    // Still the value from the first, successful call: the conversion must not fill the vectors
    // before it knows that all the points fit.
    EXPECT_EQ(p[2].y, 1500000000);
  }
}

TEST_F(ViewCameraTest, TheClearModeAndTheDeviceRectangle) {
  EXPECT_EQ(view->clearMode(), 2);
  view->setStateFlags(OdGsViewImpl::kInvalid, false);
  // 5 is no known mode and counts as 2. The list ends with 1, which the flag check below relies
  // on.
  for (OdInt32 value : {0, 1, 5, 2, 1}) {
    // Called through the base interface, so the override is reached as a client of OdGsView would
    // reach it.
    static_cast<OdGsView&>(*view).assignClearMode(value);
    EXPECT_EQ(view->clearMode(), value == 5 ? 2 : value);
  }
  // Changing the clear mode does not ask for a new drawing: the flag cleared above stays clear.
  EXPECT_FALSE(view->stateFlags() & OdGsViewImpl::kInvalid);
  // The mode is held in two flags that exclude each other, and mode 2 has neither. Setting 1 must
  // therefore also remove the mark of 0.
  EXPECT_EQ(view->stateFlags() & (OdGsViewImpl::kClearModeZero | OdGsViewImpl::kClearModeOne),
            OdGsViewImpl::kClearModeOne);
  // A copy of the settings carries each mode.
  for (OdInt32 value : {0, 1, 2}) {
    view->assignClearMode(value);
    OdSmartPtr<OdGsViewImpl> other = OdRxObjectImpl<OdGsViewImpl>::createObject();
    // Starts the target on a different mode, so that a copy which leaves the mode out cannot pass
    // by chance.
    other->assignClearMode(value == 0 ? 1 : 0);
    view->copyViewSettingsTo(*other);
    EXPECT_EQ(other->clearMode(), value);
  }

  // The corners are rounded with halves away from zero, 10.5 to 11 and -3.5 to -4, and keep their
  // order although the second lies below the first.
  view->placeOutputRect(10.5, 20.4, -3.5, 7.0);
  OdGsDCPoint a, b;
  view->deviceRectangle(a, b);
  EXPECT_EQ(a.x, 11);
  EXPECT_EQ(a.y, 20);
  EXPECT_EQ(b.x, -4);
  EXPECT_EQ(b.y, 7);
}

TEST_F(ViewCameraTest, RepeatedSettingsDoNotInvalidateAgain) {
  place({0, 0, 100, 100});
  view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 2, 2, 0);
  view->assignNearPlane(2.0);
  // Cleared once everything has been set, near plane included, so that the calls below repeat
  // values already in force. A setter that invalidated without comparing would raise the flag
  // again.
  view->setStateFlags(OdGsViewImpl::kInvalid, false);
  view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 2, 2, 0);
  view->placeViewportFromInts({0, 0, 100, 100});
  view->placeNormalizedViewport(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  view->assignNearPlane(2.0);
  view->orbitCamera(0.0, 0.0);
  EXPECT_FALSE(view->stateFlags() & OdGsViewImpl::kInvalid);
  view->zoomBy(2.0);
  EXPECT_TRUE(view->stateFlags() & OdGsViewImpl::kInvalid);
  // Zooming by 2 divides the field: 2 becomes 1.
  EXPECT_DOUBLE_EQ(view->visibleWidth(), 1.0);
}

// Moving keeps the direction and moves position and target along the camera's own axes; orbiting
// turns the position about the target, pivoting the target about the position.
TEST_F(ViewCameraTest, MovingOrbitingAndPivotingTheCamera) {
  place({0, 0, 100, 100});
  // Placing a moved camera back marks the view invalid, so the flag is cleared afterwards; the
  // checks that follow then see the effect of the tested call alone.
  const auto reset = [&] {
    view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 2, 2, 0);
    view->setStateFlags(OdGsViewImpl::kInvalid, false);
  };
  const auto expectPoint = [](const OdGePoint3d& got, double x, double y, double z) {
    EXPECT_NEAR(got.x, x, 1e-9);
    EXPECT_NEAR(got.y, y, 1e-9);
    EXPECT_NEAR(got.z, z, 1e-9);
  };
  // Camera x axis (1, 0, 0), up (0, 1, 0), direction towards the eye (0, 0, 1).
  reset();
  // Position and target shift alike by (1, 2, 3), so (0, 0, 10) becomes (1, 2, 13), and the
  // viewing direction and distance stay.
  view->moveCamera(1, 2, 3);
  expectPoint(view->eyePoint(), 1, 2, 13);
  expectPoint(view->lookAtPoint(), 1, 2, 3);
  EXPECT_TRUE(view->stateFlags() & OdGsViewImpl::kInvalid);
  // The transforms kept from before the move have to be dropped, or the next query would answer
  // for the old camera.
  EXPECT_FALSE(view->stateFlags() & (OdGsViewImpl::kEyeToWorldCached | OdGsViewImpl::kWorldToEyeCached |
                                     OdGsViewImpl::kWorldToDeviceCached));
  // The world moves the other way on the device.
  const OdGePoint3d centre = toDevice(*view, OdGePoint3d(1, 2, 0));
  EXPECT_NEAR(centre.x, 50.0, 1e-9);
  EXPECT_NEAR(centre.y, 50.0, 1e-9);
  reset();
  view->moveCameraByVector(OdGeVector3d(-1, 0, 0));
  expectPoint(view->eyePoint(), -1, 0, 10);
  expectPoint(view->lookAtPoint(), -1, 0, 0);

  // Angles are right-handed. A quarter turn about x takes the eye's offset (0, 0, 10) from the
  // target to (0, -10, 0). Pivoting turns the target's offset (0, 0, -10) from the eye instead, to
  // (0, 10, 0), which puts the target at (0, 10, 10).
  struct Case {
    double aboutX, aboutUp;
    bool pivot;
    OdGePoint3d eye, target;
  } cases[] = {
      {kPi / 2, 0, false, {0, -10, 0}, {0, 0, 0}},
      {kPi / 2, 0, true, {0, 0, 10}, {0, 10, 10}},
      {0, kPi / 2, false, {10, 0, 0}, {0, 0, 0}},
      {0, kPi / 2, true, {0, 0, 10}, {-10, 0, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.aboutX << " " << c.aboutUp << (c.pivot ? " pivot" : " orbit"));
    reset();
    if (c.pivot)
      view->pivotCamera(c.aboutX, c.aboutUp);
    else
      view->orbitCamera(c.aboutX, c.aboutUp);
    expectPoint(view->eyePoint(), c.eye.x, c.eye.y, c.eye.z);
    expectPoint(view->lookAtPoint(), c.target.x, c.target.y, c.target.z);
    // Turning either point about the other keeps their distance.
    EXPECT_NEAR(view->eyePoint().distanceTo(view->lookAtPoint()), 10.0, 1e-9);
    EXPECT_TRUE(view->stateFlags() & OdGsViewImpl::kInvalid);
  }
  // No angle changes nothing.
  reset();
  view->pivotCamera(0, 0);
  EXPECT_FALSE(view->stateFlags() & OdGsViewImpl::kInvalid);
  expectPoint(view->lookAtPoint(), 0, 0, 0);
}

// Circles are tessellated at the viewport's circle zoom percent: 1000 makes their deviation a
// tenth of the half pixel; other curves keep the half pixel, and a percent out of range counts as 100.
TEST_F(ViewCameraTest, CircleDeviationFollowsTheCircleZoomPercent) {
  struct ZoomContext : gstest::TestContext {
    OdUInt32 percent = 100;
    OdUInt32 circleSidesSetting(OdDbIdStub*) const override { return percent; }
  };
  // Supplies the context directly, so the view needs no device for the test.
  struct ContextView : OdGsViewImpl {
    OdGiContext* context = nullptr;
    OdGiContext* drawingContext() const override { return context; }
  };
  // The view keeps a bare pointer to this object. Declared first, it is destroyed after the smart
  // pointer to the view.
  OdStaticRxObject<ZoomContext> context;
  OdSmartPtr<ContextView> zoomed = OdRxObjectImpl<ContextView>::createObject();
  zoomed->context = &context;
  zoomed->placeViewportFromInts(OdGsDCRect{0, 0, 100, 100});
  zoomed->placeNormalizedViewport(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  // 100 pixels over 10 units: half a pixel is 0.05.
  zoomed->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 10, 10, 0);
  // The circle deviation is 0.05 * 100 / percent: 1000 gives 0.005 and 50 gives 0.1. 20000 is
  // still honoured, while 0 and 20001 fall back to 0.05.
  const struct {
    OdUInt32 percent;
    double circle;
  } cases[] = {{100, 0.05}, {1000, 0.005}, {50, 0.1}, {20000, 0.00025}, {0, 0.05}, {20001, 0.05}};
  for (const auto& c : cases) {
    // Changed without telling the view, so the percent must be read at each query and not
    // remembered.
    context.percent = c.percent;
    // Kind 0 is the circle; kinds 1 to 4 in the loop below must not follow the percent.
    EXPECT_NEAR(zoomed->deviationFor(0, OdGePoint3d(0, 0, 0), true), c.circle, 1e-12) << c.percent;
    for (int kind = 1; kind < 5; ++kind)
      EXPECT_NEAR(zoomed->deviationFor(kind, OdGePoint3d(0, 0, 0), true), 0.05, 1e-12) << c.percent;
  }
}

}  // namespace

}  // namespace gs_view_camera_test

namespace gs_view_selection_test {

namespace {

// Notes what selection by device points hands on.
class SelectingView : public OdGsViewImpl {
 public:
  std::vector<OdGeFlatPoint> points;
  bool flagged = false;
  // -1 stands for not called yet.
  OdInt32 mode = -1;
  void selectInView(const OdGeFlatPoint* p, int count, OdInt32 m, SelectionReactor*) override {
    // Copied, because the array belongs to the caller and need not outlive the call.
    points.assign(p, p + count);
    // Read during the call, as the mark is gone again by the time the caller could look.
    flagged = (stateFlags() & kSelecting) != 0;
    mode = m;
    // Mode 99 makes the selection fail after the recording, to exercise the clean-up on an
    // exception.
    if (m == 99) throw OdError(eInvalidInput);
  }
};

class ViewSelectionTest : public gstest::GsTest {};

TEST_F(ViewSelectionTest, DevicePointsAreSelectedAsPointsWhileTheViewIsMarked) {
  OdSmartPtr<SelectingView> view = OdRxObjectImpl<SelectingView>::createObject();
  const OdGsDCPoint points[] = {{3, -4}, {7, 8}};
  view->selectWithDevicePoints(points, 2, 2, nullptr);
  ASSERT_EQ(view->points.size(), 2u);
  EXPECT_EQ(view->points[1].x, 7.0);
  EXPECT_EQ(view->points[0].y, -4.0);
  EXPECT_TRUE(view->flagged);
  EXPECT_EQ(view->mode, 2);
  EXPECT_FALSE(view->stateFlags() & OdGsViewImpl::kSelecting);
  // The mark goes also when the selection throws.
  EXPECT_THROW(view->selectWithDevicePoints(points, 1, 99, nullptr), OdError);
  EXPECT_FALSE(view->stateFlags() & OdGsViewImpl::kSelecting);
  // A null array with a count of 1 is refused with an error rather than read.
  EXPECT_THROW(view->selectWithDevicePoints(nullptr, 1, 2, nullptr), OdError);
}

}  // namespace

}  // namespace gs_view_selection_test

namespace gs_view_culling_test {

namespace {

// Makes plain OdGsViewImpl views, on which the cast in the test below relies.
class CullingDevice : public OdGsBaseVectorizeDevice {
 protected:
  OdGsViewImplPtr createView() override { return OdGsViewImplPtr(OdRxObjectImpl<OdGsViewImpl>::createObject().get()); }
};

class ViewCullingTest : public gstest::GsTest {};

TEST_F(ViewCullingTest, AViewKeepsTheVolumeOfItsProjectionWhileTheDeviceCulls) {
  OdSmartPtr<CullingDevice> device = OdRxObjectImpl<CullingDevice>::createObject();
  OdGsViewPtr made = device->makeView(nullptr, nullptr);
  auto* view = static_cast<OdGsViewImpl*>(made.get());
  // With a field 4 wide centred on the origin, x runs from -2 to 2 at the target: this sphere lies
  // within it, the one at x = 100 far outside.
  const OdGsCullingPrimitive near = OdGsCullingPrimitive::ofSphere(OdGePoint3d(0, 0, 0), 0.5);
  const OdGsCullingPrimitive far = OdGsCullingPrimitive::ofSphere(OdGePoint3d(100, 0, 0), 0.5);

  // Without culling on the device: no volume, everything meets it.
  view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 3, 3, 0);
  EXPECT_FALSE(view->hasCullingVolume());
  EXPECT_TRUE(view->cullingIntersects(far));
  // Without a volume the answer is inside, so nothing is left out of the drawing.
  EXPECT_EQ(view->cullingClassify(far), OdGsCullingVolume::kInside);

  device->setStateFlags(OdGsBaseVectorizeDevice::kCullingSupported, true);
  struct Case {
    int projection;
    int kind;
  } cases[] = {{0, 0}, {1, 1}, {0, 0}};
  // Parallel projection gives kind 0 and perspective kind 1; the return to 0 shows that the volume
  // is replaced with the projection. Each placement differs from the one before in field or
  // projection, so none merely repeats the settings in force.
  for (const Case& c : cases) {
    view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 4, 4, c.projection);
    ASSERT_TRUE(view->hasCullingVolume());
    EXPECT_EQ(view->cullingVolume()->volumeKind(), c.kind);
    EXPECT_TRUE(view->cullingIntersects(near));
    EXPECT_FALSE(view->cullingIntersects(far));
    EXPECT_EQ(view->cullingClassify(far), OdGsCullingVolume::kOutside);
  }
  // Moved along with the scene, the volume now meets the far sphere.
  view->transformCullingVolume(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(100, 0, 0)));
  EXPECT_TRUE(view->cullingIntersects(far));

  device->setStateFlags(OdGsBaseVectorizeDevice::kCullingSupported, false);
  // Run explicitly after the flag changes, since no camera call follows that could bring the
  // volume up to date.
  view->updateCullingVolume();
  EXPECT_FALSE(view->hasCullingVolume());
}

}  // namespace

}  // namespace gs_view_culling_test
