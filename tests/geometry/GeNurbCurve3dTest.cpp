#include "geometry/OdGeEntityKind.h"
#include "geometry/OdGeKnotSequence.h"
#include "geometry/OdGeNurbCurve3d.h"
#include "runtime/OdResult.h"
#include "tests/geometry/GeTestSupport.h"
#include "geometry/OdGeNurbSurface.h"

namespace geometry_ge_nurb_curve3d_test {

namespace {
TEST(GeNurbCurve3dTest, DataQueriesAndIndexChecks) {
  const OdGeNurbCurve3d empty;
  EXPECT_EQ(empty.entityKind(), OdGe::kNurbCurve3d);
  EXPECT_TRUE(empty.matchesKind(OdGe::kSplineEnt3d));
  EXPECT_EQ(empty.numControlPoints(), 0);
  EXPECT_EQ(empty.knots()->tolerance(), 1e-9);
  OdGeParamInterval iv;
  empty.getInterval(iv);
  EXPECT_FALSE(iv.hasBothBounds());
  EXPECT_EQ(geErrorCodeOf([&] { empty.controlPointAt(0); }), eInvalidIndex);

  OdGePoint3dArray pts;
  pts.append(OdGePoint3d(0, 0, 0));
  pts.append(OdGePoint3d(1, 1, 0));
  pts.append(OdGePoint3d(2, 0, 0));
  const double k[] = {0, 0, 0, 1, 1, 1};
  OdGeDoubleArray noWeights;
  const OdGeNurbCurve3d curve(2, OdGeKnotSequence(6, k), pts, noWeights);
  EXPECT_EQ(curve.degree(), 2);
  EXPECT_EQ(curve.numKnots(), 6);
  EXPECT_FALSE(curve.isRational());
  expectNear(curve.controlPointAt(1), OdGePoint3d(1, 1, 0), 0);
  EXPECT_EQ(geErrorCodeOf([&] { curve.controlPointAt(3); }), eInvalidIndex);
  EXPECT_EQ(geErrorCodeOf([&] { curve.weightAt(0); }), eInvalidIndex);  // not rational
  curve.getInterval(iv);
  EXPECT_EQ(iv.upperLimit(), 1.0);

  OdGeDoubleArray weights;
  for (double w : {1.0, 0.5, 1.0}) weights.append(w);
  OdGeNurbCurve3d rational(2, OdGeKnotSequence(6, k), pts, weights);
  EXPECT_EQ(rational.weightAt(1), 0.5);
  EXPECT_EQ(geErrorCodeOf([&] { rational.weightAt(-1); }), eInvalidIndex);
  const OdGeEntity3dImpl* before = rational.implOrNull();
  rational = curve;
  EXPECT_EQ(rational.implOrNull(), before);
  EXPECT_FALSE(rational.isRational());

  // Knots that do not fit the control points are refused.
  EXPECT_EQ(geErrorCodeOf([&] { OdGeNurbCurve3d(2, OdGeKnotSequence(5, k), pts, noWeights); }), eInvalidInput);
  EXPECT_EQ(geErrorCodeOf([&] { OdGeNurbCurve3d(0, OdGeKnotSequence(6, k), pts, noWeights); }), eInvalidInput);
}
}  // namespace


namespace {
TEST(GeNurbSurfaceTest, DefinitionRoundTripAndChecks) {
  OdGeNurbSurface s;
  EXPECT_EQ(s.controlCountU(), 0);
  EXPECT_FALSE(s.isRationalAlongU());
  OdGePoint3dArray grid;
  s.controlPointGrid(grid);
  EXPECT_TRUE(grid.isEmpty());

  OdGePoint3dArray pts;
  for (int u = 0; u < 2; ++u)
    for (int v = 0; v < 3; ++v) pts.append(OdGePoint3d(u, v, 0));
  const double ku[] = {0, 0, 1, 1}, kv[] = {0, 0, 0.5, 1, 1};
  OdGeDoubleArray noWeights;
  s.setDefinition(1, 1, 0, 0, 2, 3, pts, noWeights, OdGeKnotSequence(4, ku), OdGeKnotSequence(5, kv));
  EXPECT_EQ(s.controlCountV(), 3);
  EXPECT_EQ(s.weightIndex(1, 2), 5);
  s.controlPointGrid(grid);
  expectNear(grid[static_cast<unsigned>(s.weightIndex(1, 2))], OdGePoint3d(1, 2, 0), 0);
  int du, dv, pu, pv, cu, cv;
  OdGePoint3dArray outPts;
  OdGeDoubleArray outW;
  OdGeKnotSequence outKu, outKv;
  s.getDefinition(du, dv, pu, pv, cu, cv, outPts, outW, outKu, outKv);
  EXPECT_EQ(cu * cv, 6);
  EXPECT_EQ(outKv.length(), 5);
  // Counts that do not describe the points are refused, the old definition kept.
  EXPECT_EQ(geErrorCodeOf([&] {
              s.setDefinition(1, 1, 0, 0, 3, 3, pts, noWeights, OdGeKnotSequence(4, ku), OdGeKnotSequence(5, kv));
            }),
            eInvalidInput);
  EXPECT_EQ(geErrorCodeOf([&] {
              s.setDefinition(1, 1, 0, 0, 65536, 65536, pts, noWeights, OdGeKnotSequence(4, ku),
                              OdGeKnotSequence(5, kv));
            }),
            eInvalidInput);
  EXPECT_EQ(s.controlCountU(), 2);
}
}  // namespace

}  // namespace geometry_ge_nurb_curve3d_test
