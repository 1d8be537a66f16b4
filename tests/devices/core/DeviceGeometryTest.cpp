// Device rectangles, device point lists and the small point operations.

#include <gtest/gtest.h>

#include "devices/core/DevicePoint.h"
#include "devices/core/DeviceRect.h"
#include "devices/core/PointOps.h"
#include "geometry/flat/OdGeFlatExtents.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/errors/OdError.h"

namespace common_device_geometry_test {

namespace {

// Pins the integer side of device geometry against fixed numbers: rectangles are ordered,
// intersected and made from extents, point lists are rounded, and the small vector helpers write
// into objects the caller owns. kMax and kMin are both the limits that oversized coordinates clamp
// to and the coordinates of the null rectangle, so the tests for null, extents and points rest on
// the same two values. The tests share no other state and can run in any order.
constexpr OdInt32 kMax = 2147483647;
// Written as a subtraction because 2147483648 does not fit a 32-bit int.
constexpr OdInt32 kMin = -2147483647 - 1;

TEST(DeviceRectTest, NullRectangle) {
  const DeviceRect null;
  EXPECT_TRUE(null.isNull());
  EXPECT_EQ(null, DeviceRect(kMax, kMin, kMax, kMin));
  EXPECT_FALSE(DeviceRect(0, 0, 0, 0).isNull());
  // Only x decides.
  EXPECT_FALSE(DeviceRect(0, 10, 10, 0).isNull());
  // minX 10 is above maxX 0, so this is null although y runs in order.
  EXPECT_TRUE(DeviceRect(10, 0, 0, 10).isNull());
}

TEST(DeviceRectTest, ConstructorTakesBothXFirst) {
  const DeviceRect r(1, 2, 3, 4);
  EXPECT_EQ(r.minX, 1);
  EXPECT_EQ(r.maxX, 2);
  EXPECT_EQ(r.minY, 3);
  EXPECT_EQ(r.maxY, 4);
  // The same numbers passed as minX, minY, maxX, maxY would mean x 1 to 3 and y 2 to 4.
  EXPECT_NE(r, DeviceRect(1, 3, 2, 4));
}

TEST(DeviceRectTest, NormaliseSwapsEachAxis) {
  DeviceRect r(10, 0, 7, -3);
  EXPECT_EQ(r.normalise(), DeviceRect(0, 10, -3, 7));
  // A rectangle already in order must come back unchanged: the swap is conditional.
  DeviceRect ok(0, 10, -3, 7);
  EXPECT_EQ(ok.normalise(), DeviceRect(0, 10, -3, 7));
}

TEST(DeviceRectTest, Intersections) {
  const struct {
    DeviceRect a, b, expected;
  } cases[] = {
      {{0, 10, 0, 10}, {20, 30, 0, 10}, DeviceRect()},  // apart in x
      {{0, 10, 0, 10}, {0, 10, 20, 30}, DeviceRect()},  // apart in y only: still null
      {{0, 10, 0, 10}, {5, 15, -5, 5}, {5, 10, 0, 5}},
      {{0, 10, 0, 10}, {10, 20, 10, 20}, {10, 10, 10, 10}},  // touching corners share a point
      {{0, 10, 0, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
      {{0, 10, 0, 10}, DeviceRect(), DeviceRect()},
  };
  for (const auto& c : cases) {
    DeviceRect r = c.a;
    r.intersectWith(c.b);
    // All four fields are compared because isNull() would miss a gap in y: plain maxima and minima
    // would leave x 0 to 10 and y 20 to 10, which does not count as null.
    EXPECT_EQ(r, c.expected) << r.minX << "," << r.maxX << "," << r.minY << "," << r.maxY;
  }
}

TEST(DeviceRectTest, FromExtentsRoundsAndClamps) {
  // Half rounds away from zero, so -2.5 gives -3 and 3.5 gives 4, while 0.49 gives 0.
  const OdGeFlatExtents ext(OdGeFlatPoint(-2.5, 0.49), OdGeFlatPoint(1e12, 3.5));
  EXPECT_EQ(DeviceRect::fromExtents(ext), DeviceRect(-3, kMax, 0, 4));
  // Empty extents (1e20 / -1e20) clamp to the null rectangle.
  EXPECT_TRUE(DeviceRect::fromExtents(OdGeFlatExtents()).isNull());
  EXPECT_EQ(DeviceRect::fromExtents(OdGeFlatExtents()), DeviceRect());
}

TEST(DevicePointTest, ListsAreResizedAndRounded) {
  OdArray<OdGeFlatPoint> points;
  points.append(OdGeFlatPoint(0.5, -0.5));
  points.append(OdGeFlatPoint(1e12, -1e12));
  points.append(OdGeFlatPoint(2.4, 7.0));
  OdArray<DevicePoint> out;
  out.resize(10);  // longer than needed: cut to the count
  toDevicePoints(points, out);
  ASSERT_EQ(out.length(), 3u);
  const DevicePoint expected[] = {{1, -1}, {kMax, kMin}, {2, 7}};
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(out[i].x, expected[i].x) << i;
    EXPECT_EQ(out[i].y, expected[i].y) << i;
  }

  // Starts at the second point with a count of one, so the earlier three results must shrink to
  // the clamped 1e12.
  toDevicePoints(points.getPtr() + 1, 1, out);
  ASSERT_EQ(out.length(), 1u);
  EXPECT_EQ(out[0].x, kMax);

  toDevicePoints(OdArray<OdGeFlatPoint>(), out);
  EXPECT_EQ(out.length(), 0u);
}

TEST(DevicePointTest, MissingPointsAreRefused) {
  OdArray<DevicePoint> out;
  out.resize(2);
  try {
    // Three points are promised but none given; the call must refuse before it resizes the output.
    toDevicePoints(nullptr, 3, out);
    ADD_FAILURE() << "no error";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  EXPECT_EQ(out.length(), 2u);  // untouched
  toDevicePoints(nullptr, 0, out);
  EXPECT_EQ(out.length(), 0u);
}

TEST(SharedPointOpsTest, UnitAxisPairs) {
  const OdGeVector3d x(1, 0, 0), y(0, 1, 0);
  // The tolerance lies between 1e-11, accepted, and 1e-9, refused. The axes may come in either
  // order, but a negated one fails.
  const struct {
    OdGeVector3d u, v;
    bool expected;
  } cases[] = {
      {x, y, true},
      {y, x, true},
      {OdGeVector3d(1 + 1e-11, 0, 0), OdGeVector3d(0, 1, -1e-11), true},
      {OdGeVector3d(1 + 1e-9, 0, 0), y, false},
      {x, x, false},
      {-x, y, false},
      {OdGeVector3d(2, 0, 0), OdGeVector3d(0, 2, 0), false},  // along the axes but not unit
      {x, OdGeVector3d(0, 0, 1), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isUnitAxisPair(c.u, c.v), c.expected)
        << c.u.x << "," << c.u.y << "," << c.u.z << " / " << c.v.x << "," << c.v.y << "," << c.v.z;
  }
}

TEST(SharedPointOpsTest, ResultsGoIntoTheCallersObject) {
  OdGeFlatPoint flat(9, 9);
  const OdGeMatrix3d move = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(10, 20, 30));
  // Equal addresses show that the returned reference is the caller's own point. The z of the
  // result is dropped.
  EXPECT_EQ(&transformToFlat(flat, move, OdGePoint3d(1, 2, 3)), &flat);
  EXPECT_EQ(flat.x, 11.0);
  EXPECT_EQ(flat.y, 22.0);

  EXPECT_EQ(crossProduct2d(OdGeFlatVector(1, 2), OdGeFlatVector(3, 4)), 1 * 4 - 2 * 3);

  OdGeFlatPoint p(5, 5);
  subtractInPlace(p, OdGeFlatVector(1, 2));
  EXPECT_EQ(p.x, 4.0);
  EXPECT_EQ(p.y, 3.0);

  OdGeVector3d d;
  // First minus second: 1 - 4 = -3.
  differenceInto(d, OdGePoint3d(1, 2, 3), OdGePoint3d(4, 6, 8));
  EXPECT_EQ(d.x, -3.0);
  EXPECT_EQ(d.y, -4.0);
  EXPECT_EQ(d.z, -5.0);
}

}  // namespace

}  // namespace common_device_geometry_test
