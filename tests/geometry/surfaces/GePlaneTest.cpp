/*
 * Checks planes, and positions on a surface, against coordinates small enough to work out by hand.
 * Planes are built from three points, from coefficients, or from a point and axes or a normal,
 * then asked for distances, crossings and the matrices derived from them. A three-point plane
 * takes its origin from the middle point, and its normal has unit length only when the two axes
 * meet at a right angle, which several expected values rest on. Within a test, planes, points and
 * positions are often changed in place and used again, so statement order matters.
 */
#include <cmath>
#include <numbers>

#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/surfaces/OdGePointOnSurface.h"
#include "runtime/errors/OdResult.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_plane_test {

namespace {
const double kHalfRoot2 = std::sqrt(0.5);

TEST(GePlaneTest, ConstructionForms) {
  const OdGePlane three(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0));
  OdGePoint3d origin;
  OdGeVector3d u, v;
  three.getOriginAndAxes(origin, u, v);
  // The middle argument becomes the origin, and the axes run from it to the first and third
  // points: (0,0,0) - (1,0,0) = (-1,0,0) and (0,1,0) - (1,0,0) = (-1,1,0). They come back
  // unscaled.
  expectNear(origin, OdGePoint3d(1, 0, 0));
  expectNear(u, OdGeVector3d(-1, 0, 0));
  expectNear(v, OdGeVector3d(-1, 1, 0));
  // The axes are made unit and then crossed, and the product is not scaled again: (-1,0,0) x
  // (-1,1,0)/sqrt(2) has z = -1/sqrt(2). The order of the points sets the sign.
  expectNear(three.normal(), OdGeVector3d(0, 0, -kHalfRoot2));

  OdGePlane coeff;
  coeff.setCoefficients(0, 0, 1, 5);
  expectNear(coeff.originPoint(), OdGePoint3d(0, 0, 5));

  const OdGePlane pn(OdGePoint3d(1, 2, 3), OdGeVector3d(0, 0, 2));
  pn.getOriginAndAxes(origin, u, v);
  expectNear(u, OdGeVector3d(1, 0, 0));  // the perpendicular of a near-z normal
  expectNear(v, OdGeVector3d(0, 2, 0));  // normal as passed crossed with u
  expectNear(pn.normal(), geAxisZ);
  EXPECT_EQ(geErrorCodeOf([] { OdGePlane(OdGePoint3d(), OdGeVector3d(0, 0, 0)); }), eInvalidInput);
  double a, b, c, d;
  pn.getCoefficients(a, b, c, d);
  // d is minus the unit normal dotted with the origin, here -(1 * 3) = -3. The distance below is 4
  // - 3 = 1, so the length 2 of the normal passed in does not scale it.
  EXPECT_DOUBLE_EQ(d, -3.0);
  EXPECT_DOUBLE_EQ(pn.signedDistanceOf(OdGePoint3d(9, 9, 4)), 1.0);
}

TEST(GePlaneTest, NormalFlipAndTransform) {
  OdGePlane p(OdGePoint3d(0, 0, 0), geAxisZ);
  EXPECT_FALSE(p.normalIsReversed());
  p.flipNormal();
  EXPECT_TRUE(p.normalIsReversed());
  OdGeVector3dArray derivs;
  derivs.append(geAxisX);
  OdGeVector3d n;
  // p is reversed at this point, yet the normal written here ignores the flip. Two derivatives are
  // asked for and the array goes in holding one vector, but it must come back empty.
  p.evalPoint(OdGeFlatPoint(1, 1), 2, derivs, n);
  expectNear(n, geAxisZ);  // the direction of u x v
  EXPECT_TRUE(derivs.isEmpty());
  // Even an identity transform clears the reversed state, so a flip that has to last must come
  // after the transform.
  p.transformBy(OdGeMatrix3d());
  EXPECT_FALSE(p.normalIsReversed());
  p.transformBy(OdGeMatrix3d::makeRotationMatrix(std::numbers::pi / 2, geAxisX));
  expectNear(p.normal(), OdGeVector3d(0, -1, 0));
  EXPECT_TRUE(p.isOn(OdGePoint3d(5, 0, 7)));
  OdGePoint3d foot;
  p.footPointOf(OdGePoint3d(1, 3, 2), foot);
  expectNear(foot, OdGePoint3d(1, 0, 2));
}

// For a segment, dir is the offset from base to its end, so its length matters; for a line it
// gives the direction.
struct LineCase {
  const char* name;
  OdGePoint3d base;
  OdGeVector3d dir;
  bool segment;
  bool hits;
  OdGePoint3d point;
};

TEST(GePlaneTest, IntersectWithLinesAndSegments) {
  const OdGePlane plane(OdGePoint3d(0, 0, 1), geAxisZ);
  const LineCase cases[] = {
      {"crossing line", {1, 2, 0}, {0, 0, 1}, false, true, {1, 2, 1}},
      {"slanted line", {0, 0, 0}, {1, 0, 1}, false, true, {1, 0, 1}},
      {"parallel line", {0, 0, 0}, {1, 0, 0}, false, false, {0, 0, 0}},
      {"segment reaching the plane", {0, 0, 0}, {0, 0, 2}, true, true, {0, 0, 1}},
      {"segment stopping short", {0, 0, 0}, {0, 0, 0.5}, true, false, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts away from every expected point, so a call that leaves p unwritten fails the
    // comparison.
    OdGePoint3d p(9, 9, 9);
    bool hit;
    if (c.segment)
      hit = plane.intersectWith(OdGeLineSeg3d(c.base, c.dir), p);
    else
      hit = plane.intersectWith(OdGeLine3d(c.base, c.dir), p);
    EXPECT_EQ(hit, c.hits);
    // A segment that stops short still reports where its extended line meets the plane: running
    // from z = 0 to 0.5 it misses z = 1, but p must be (0, 0, 1). A parallel line has no such
    // point, so p goes unchecked.
    if (c.hits || c.segment) expectNear(p, c.point);
  }
}

TEST(GePlaneTest, PlaneRelationsAndIntersection) {
  const OdGePlane xy(OdGePoint3d(0, 0, 0), geAxisZ);
  const OdGePlane xz(OdGePoint3d(0, 3, 0), geAxisY);
  const OdGePlane lifted(OdGePoint3d(0, 0, 2), OdGeVector3d(0, 0, -1));
  OdGeLine3d line;
  EXPECT_TRUE(xy.intersectWith(xz, line));
  EXPECT_TRUE(line.isOn(OdGePoint3d(17, 3, 0)));
  EXPECT_FALSE(xy.intersectWith(lifted, line));
  EXPECT_TRUE(xy.isParallelTo(lifted));
  EXPECT_FALSE(xy.isCoplanarTo(lifted));
  EXPECT_TRUE(xy.isCoplanarTo(OdGePlane(OdGePoint3d(5, 5, 1e-11), geAxisZ)));
  EXPECT_TRUE(xy.isPerpendicularTo(xz));
  EXPECT_TRUE(xy.isParallelTo(OdGeLine3d(OdGePoint3d(0, 0, 4), geAxisX)));
  EXPECT_TRUE(xy.isPerpendicularTo(OdGeLine3d(OdGePoint3d(0, 0, 4), geAxisZ)));

  // Parallel planes: the other's origin and its foot on this plane.
  OdGePoint3d onOther;
  const OdGePoint3d onThis = xy.closestPointToPlanarEnt(lifted, onOther);
  expectNear(onOther, OdGePoint3d(0, 0, 2));
  expectNear(onThis, OdGePoint3d(0, 0, 0));
  // Meeting planes: a point on both.
  const OdGePoint3d common = xy.closestPointToPlanarEnt(xz, onOther);
  EXPECT_NEAR(xy.signedDistanceOf(common), 0, 1e-12);
  EXPECT_NEAR(xz.signedDistanceOf(common), 0, 1e-12);
}

TEST(GePlaneTest, MatrixBuildersFromPlanes) {
  const OdGePoint3d p(1, 2, 3);
  OdGePoint3d q = p;
  q.transformBy(OdGeMatrix3d::makeReflectionInPlane(planeXYConstant));
  expectNear(q, OdGePoint3d(1, 2, -3));
  q = p;
  q.transformBy(OdGeMatrix3d::makeReflectionInPlane(planeYZConstant));
  expectNear(q, OdGePoint3d(-1, 2, 3));
  // A separate plane equal to the standard one takes the general path, same matrix.
  const OdGePlane xyCopy(OdGePoint3d(0, 0, 0), geAxisX, geAxisY);
  EXPECT_TRUE(OdGeMatrix3d::makeReflectionInPlane(xyCopy).isEqualTo(
      OdGeMatrix3d::makeReflectionInPlane(planeXYConstant), OdGeTolerance{1e-12, 1e-12}));
  const OdGePlane tilted(OdGePoint3d(0, 0, 1), OdGeVector3d(0, 1, 1));
  q = OdGePoint3d(0, 0, 0);
  q.transformBy(OdGeMatrix3d::makeReflectionInPlane(tilted));
  // The start lies 1/sqrt(2) from the plane along the unit normal (0,1,1)/sqrt(2); moving it twice
  // that far gives (0,1,1).
  expectNear(q, OdGePoint3d(0, 1, 1));
  const OdGePoint3d projected =
      OdGePoint3d(3, 4, 5).projectAlongOntoPlane(OdGePlane(OdGePoint3d(0, 0, 1), geAxisZ), OdGeVector3d(1, 0, 1));
  // Sliding along (1,0,1) from z = 5 to z = 1 takes t = -4, giving (3 - 4, 4, 5 - 4).
  expectNear(projected, OdGePoint3d(-1, 4, 1));
  EXPECT_EQ(geErrorCodeOf([] { OdGePoint3d(0, 0, 5).projectAlongOntoPlane(planeXYConstant, geAxisX); }), eInvalidAxis);
  q = OdGePoint3d(3, 4, 5);
  q.transformBy(OdGeMatrix3d::makeParallelProjection(planeXYConstant, OdGeVector3d(1, 0, 1)));
  expectNear(q, OdGePoint3d(-2, 4, 0));
  const OdGeMatrix3d toPlane = OdGeMatrix3d::worldToPlaneFrame(tilted);
  q = OdGePoint3d(0, 0, 1);
  q.transformBy(toPlane);
  expectNear(q, OdGePoint3d(0, 0, 0));
  expectNear(OdGePoint3d(7, 8, 9).projectedTo(planeXYConstant), OdGePoint3d(7, 8, 0));
}

TEST(GePointOnSurfaceTest, EvaluatesOnItsSurface) {
  OdGePointOnSurface pos;
  EXPECT_EQ(geErrorCodeOf([&] { pos.point(); }), eNotInitializedYet);
  EXPECT_EQ(geErrorCodeOf([&] { pos.copy(); }), eNotImplementedYet);
  const OdGePlane plane(OdGePoint3d(0, 0, 2), geAxisX, geAxisY);
  pos.setSurface(plane).setParameter(OdGeFlatPoint(3, 4));
  expectNear(pos.point(), OdGePoint3d(3, 4, 2));
  OdGePointOnSurface other;
  other.point(plane, OdGeFlatPoint(3, 4));
  EXPECT_TRUE(pos.isEqualTo(other));
  other.setParameter(OdGeFlatPoint(3, 4.1));
  EXPECT_FALSE(pos.isEqualTo(other));
}
TEST(GePlaneTest, ThroughThreePointsCopiedAndMirrored) {
  OdGePlane plane;
  plane.setThroughPoints(OdGePoint3d(0, 0, 1), OdGePoint3d(1, 0, 1), OdGePoint3d(0, 1, 1));
  EXPECT_TRUE(plane.normal().isParallelTo(OdGeVector3d(0, 0, 1)));
  EXPECT_NEAR(plane.signedDistanceOf(OdGePoint3d(5, 5, 1)), 0.0, 1e-12);
  const OdGePlane copy(plane);
  // The copy has its own implementation object, so resetting plane below must leave the copy at z
  // = 1.
  EXPECT_NE(copy.impl(), plane.impl());
  plane.setThroughPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(0, 0, 1));
  EXPECT_NEAR(copy.signedDistanceOf(OdGePoint3d(5, 5, 1)), 0.0, 1e-12);
  // The axes from (0, 1, 0) are 45 degrees apart and the normal is not made unit again.
  EXPECT_NEAR(std::fabs(plane.signedDistanceOf(OdGePoint3d(3, 0, 0))), 3.0 * std::sqrt(0.5), 1e-12);
  // With the corner (0,0,0) in the middle the axes are +y and +z, at right angles, so the normal
  // is +x at full length and the distance is +3. The mirroring below uses this plane.
  plane.setThroughPoints(OdGePoint3d(0, 1, 0), OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 1));
  EXPECT_NEAR(plane.signedDistanceOf(OdGePoint3d(3, 0, 0)), 3.0, 1e-12);

  // Mirroring a segment in the plane x = 0.
  OdGeLineSeg3d seg(OdGePoint3d(1, 0, 0), OdGePoint3d(2, 3, 0));
  seg.reflectIn(plane);
  expectNear(seg.startPoint(), OdGePoint3d(-1, 0, 0));
  expectNear(seg.endPoint(), OdGePoint3d(-2, 3, 0));
}

TEST(GePointOnSurfaceTest, ParameterEvaluationAndCopies) {
  const OdGePlane plane(OdGePoint3d(0, 0, 2), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0));
  OdGePointOnSurface onPlane;
  EXPECT_EQ(onPlane.surface(), nullptr);
  expectNear(onPlane.point(plane, OdGeFlatPoint(1, 2)), OdGePoint3d(1, 2, 2));
  // The position keeps the address of the caller's plane, so the plane has to outlive the position
  // and its copies.
  EXPECT_EQ(onPlane.surface(), &plane);
  expectNear(onPlane.point(OdGeFlatPoint(3, 4)), OdGePoint3d(3, 4, 2));
  const OdGePointOnSurface copy(onPlane);
  EXPECT_EQ(copy.surface(), &plane);
  // Evaluating at a parameter also stores it, so this moves onPlane to (0,0) while the copy made
  // earlier keeps (3,4).
  onPlane.point(OdGeFlatPoint(0, 0));
  expectNear(copy.point(), OdGePoint3d(3, 4, 2));
}

}  // namespace

}  // namespace geometry_ge_plane_test
