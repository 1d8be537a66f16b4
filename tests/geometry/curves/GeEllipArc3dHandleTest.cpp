/*
 * Exercises the 3d elliptical arc through its public handle, from construction and assignment to
 * intersection, carrier planes, axis repair, projection and splitting. The implementation is
 * reached just to compare object identity and to read the axes. Here, unlike in the planar arc,
 * the parameter is the angle itself, measured from the major axis. Operations that return new
 * curves are held in unique pointers, and the entity kind is checked before each downcast.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/curves/OdGeEllipArc3dImpl.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/errors/OdError.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_ellip_arc3d_handle_test {

namespace {

constexpr double kPi = 3.141592653589793;

TEST(GeEllipArc3dHandle, ConstructionFromDataAndCircle) {
  const OdGeEllipArc3d e(OdGePoint3d(1, 2, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 4.0, 2.0);
  EXPECT_EQ(e.entityKind(), static_cast<OdUInt32>(OdGe::kEllipArc3d));
  EXPECT_DOUBLE_EQ(e.semiMajorLength(), 4.0);
  EXPECT_DOUBLE_EQ(e.semiMinorLength(), 2.0);
  EXPECT_FALSE(e.hasEqualRadii());
  EXPECT_TRUE(e.center().isEqualTo(OdGePoint3d(1, 2, 0)));
  // A quarter turn from the major axis lands on the minor axis: the centre (1, 2, 0) plus 2 along
  // y.
  EXPECT_TRUE(e.evalPoint(kPi / 2).isEqualTo(OdGePoint3d(1, 4, 0)));

  // From a circular arc: the same points at the same parameters.
  const OdGeCircArc3d c(OdGePoint3d(0, 0, 1), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 3.0, 0.0, kPi);
  const OdGeEllipArc3d fromCircle(c);
  EXPECT_TRUE(fromCircle.hasEqualRadii());
  // The points are compared at equal parameters, so the conversion may change neither the
  // reference direction nor the sense.
  for (double t : {0.0, 0.7, kPi / 2, kPi}) EXPECT_TRUE(fromCircle.evalPoint(t).isEqualTo(c.evalPoint(t))) << t;
}

TEST(GeEllipArc3dHandle, AssignmentCopiesInPlaceAndCopiesAreIndependent) {
  OdGeEllipArc3d a(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 2.0, 1.0);
  const OdGeEllipArc3d b(OdGePoint3d(5, 0, 0), OdGeVector3d(0, 1, 0), OdGeVector3d(-1, 0, 0), 3.0, 1.5, 0.0, kPi);
  // Taken before the assignment, so the later comparison shows that the object was not replaced.
  // Pointers to the implementation stay usable across an assignment.
  const OdGeEllipArc3dImpl* before = a.ellipImpl();
  a = b;
  EXPECT_EQ(a.ellipImpl(), before);  // same implementation object, new contents
  EXPECT_TRUE(a.isEqualTo(b));
  OdGeEllipArc3d copy(a);
  // Changing the copy must not reach the radius 1.5 that the original took over from b.
  copy.setMinorRadius(0.5);
  EXPECT_DOUBLE_EQ(copy.semiMinorLength(), 0.5);
  EXPECT_DOUBLE_EQ(a.semiMinorLength(), 1.5);
}

TEST(GeEllipArc3dHandle, IntersectionsThroughTheHandles) {
  const OdGeEllipArc3d e(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 4.0, 2.0);
  const OdGeLineSeg3d seg(OdGePoint3d(-10, 0, 0), OdGePoint3d(10, 0, 0));
  int count = 0;
  OdGePoint3d p1, p2;
  ASSERT_TRUE(e.intersectWith(seg, count, p1, p2));
  ASSERT_EQ(count, 2);
  // The order of the two hits is left open, so the sign of x is ignored.
  EXPECT_NEAR(std::fabs(p1.x), 4.0, 1e-9);
  EXPECT_NEAR(std::fabs(p2.x), 4.0, 1e-9);

  const OdGePlane cut(OdGePoint3d(0, 1, 0), OdGeVector3d(0, 1, 0));  // the line y = 1 in the ellipse's plane
  ASSERT_TRUE(e.intersectWith(cut, count, p1, p2));
  EXPECT_EQ(count, 2);
  EXPECT_NEAR(p1.y, 1.0, 1e-9);
}

TEST(GeEllipArc3dHandle, CarrierPlanesOfArcs) {
  const OdGeEllipArc3d e(OdGePoint3d(1, 2, 3), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 4.0, 2.0);
  const OdGeCircArc3d c(OdGePoint3d(0, 0, -2), OdGeVector3d(1, 0, 0), 5.0);
  struct Case {
    const char* name;
    const OdGeCurve3d* curve;
    OdGePlane plane;
    OdGeVector3d normal;
    OdGePoint3d onCurve;
  };
  // The default planes are placeholders that the two carrierPlane calls fill in, which is why the
  // array is not const. Each onCurve point is the centre moved by one radius: (1 + 4, 2, 3) and
  // (0, 5, -2).
  Case cases[] = {
      {"elliptical arc", &e, OdGePlane(), OdGeVector3d(0, 0, 1), OdGePoint3d(5, 2, 3)},
      {"circular arc", &c, OdGePlane(), OdGeVector3d(1, 0, 0), OdGePoint3d(0, 5, -2)},
  };
  e.carrierPlane(cases[0].plane);
  c.carrierPlane(cases[1].plane);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A plane's normal may point to either side, so parallel is enough.
    EXPECT_TRUE(k.plane.normal().isParallelTo(k.normal));
    EXPECT_NEAR(k.plane.signedDistanceOf(k.onCurve), 0.0, 1e-12);
    // One unit step along the expected normal must change the distance by one. This fails if the
    // plane's normal is tilted or not of unit length.
    EXPECT_NEAR(std::fabs(k.plane.signedDistanceOf(k.onCurve + k.normal)), 1.0, 1e-12);
  }
}

TEST(GeEllipArc3dHandle, SetAndTangentDirections) {
  OdGeEllipArc3d e;
  e.set(OdGePoint3d(0, 0, 1), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 4.0, 2.0, 0.0, kPi / 2);
  EXPECT_TRUE(e.evalPoint(0.0).isEqualTo(OdGePoint3d(4, 0, 1)));
  EXPECT_TRUE(e.evalPoint(kPi / 2).isEqualTo(OdGePoint3d(0, 2, 1)));
  // At a quarter of pi the derivative is proportional to (-4, 2), whose length is the root of 20.
  struct Case {
    double param;
    OdGeVector3d tangent;
  } const cases[] = {
      {0.0, OdGeVector3d(0, 1, 0)},
      {kPi / 2, OdGeVector3d(-1, 0, 0)},
      {kPi / 4, OdGeVector3d(-4, 2, 0) / std::sqrt(20.0)},  // unit length, not the derivative
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.param);
    EXPECT_TRUE(e.tangentDirectionAt(k.param).isEqualTo(k.tangent));
  }
}

TEST(GeEllipArc3dHandle, OrthogonalizedAxesKeepTheCurve) {
  const OdGePoint3d centre(1, 1, 0);
  // These half axes are 45 degrees apart, yet u0 cos t + v0 sin t still traces an ellipse. The
  // call below takes unit directions and lengths apart, 2 and the root of 2.
  const OdGeVector3d u0 = OdGeVector3d(2, 0, 0), v0 = OdGeVector3d(1, 1, 0);
  OdGeEllipArc3d e;
  e.set(centre, u0 / u0.length(), v0 / v0.length(), u0.length(), v0.length(), 0.0, 2 * kPi);
  int status = -1;
  e.orthogonalizeAxes(geDefaultTolerance, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(e.ellipImpl()->majorAxis().dot(e.ellipImpl()->minorAxis()), 0.0, 1e-12);
  for (double t : {0.0, 0.7, 2.0, 4.0}) {
    SCOPED_TRACE(t);
    // New axes give a point a new parameter, so the old points are tested for lying on the curve
    // and not evaluated at t.
    EXPECT_TRUE(e.isOn(centre + u0 * std::cos(t) + v0 * std::sin(t), OdGeTolerance(1e-9, 1e-9)));
  }

  // Parallel axes have no ellipse: the status form says so, the other reports it.
  OdGeEllipArc3d flat;
  flat.set(centre, OdGeVector3d(1, 0, 0), OdGeVector3d(1, 0, 0), 2.0, 1.0, 0.0, 2 * kPi);
  flat.orthogonalizeAxes(geDefaultTolerance, status);
  EXPECT_EQ(status, 13);
  EXPECT_NE(geErrorCodeOf([&] { flat.orthogonalizeAxes(); }), -1);
}

// Projection and splitting through the public curve handle: the caller owns what comes back.
TEST(GeEllipArc3dHandle, ProjectAndSplitThroughTheCurveHandle) {
  const OdGeEllipArc3d e(OdGePoint3d(0, 0, 3), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 2.0, 1.0);
  const OdGeCurve3d& curve = e;
  const OdGePlane ground;
  std::unique_ptr<OdGeEntity3d> flat(curve.project(ground, OdGeVector3d(0, 0, -1)));
  ASSERT_TRUE(flat);
  // A fatal check, because the static cast that follows does not verify the kind.
  ASSERT_EQ(flat->entityKind(), OdGe::kEllipArc3d);
  const OdGeCurve3d& shadow = static_cast<const OdGeCurve3d&>(*flat);
  // The view is square to the ellipse's plane, so the shadow keeps the radii 2 and 1 and just
  // drops to z = 0.
  EXPECT_TRUE(shadow.isOn(OdGePoint3d(2, 0, 0)));
  EXPECT_TRUE(shadow.isOn(OdGePoint3d(0, -1, 0)));

  // Seen edge-on the ellipse is the segment between its silhouette points.
  const OdGePlane side(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0));
  // The view direction lies in the ellipse's own plane, which flattens the curve to a segment
  // along x at height 3.
  std::unique_ptr<OdGeEntity3d> edge(curve.project(side, OdGeVector3d(0, 1, 0)));
  ASSERT_TRUE(edge);
  ASSERT_EQ(edge->entityKind(), OdGe::kLineSeg3d);
  const OdGeCurve3d& seen = static_cast<const OdGeCurve3d&>(*edge);
  EXPECT_TRUE(seen.isOn(OdGePoint3d(2, 0, 3)));
  EXPECT_TRUE(seen.isOn(OdGePoint3d(-2, 0, 3)));

  // Curves that do not project or split say which operation is missing.
  const OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  // The delete releases a result if the call should return one instead of reporting.
  EXPECT_EQ(geNotImplementedTextOf([&] { delete seg.project(ground, OdGeVector3d(0, 0, -1)); }),
            geNotImplementedText(u"OdGeCurve3dImpl::project", u"kLineSeg3d"));
  OdGeLineSeg3d before;
  // Both pointers start out non-null, so the null checks at the end prove that they were cleared
  // before the error was reported. A caller that cleans up afterwards then deletes nothing of its
  // own.
  OdGeCurve3d* head = &before;
  OdGeCurve3d* tail = &before;
  EXPECT_EQ(geNotImplementedTextOf([&] { seg.getSplitCurves(0.5, head, tail); }),
            geNotImplementedText(u"OdGeCurve3dImpl::getSplitCurves", u"kLineSeg3d"));
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(tail, nullptr);
}

}  // namespace

}  // namespace geometry_ge_ellip_arc3d_handle_test
