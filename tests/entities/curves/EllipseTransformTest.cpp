// An ellipse stays the image of itself under any affine map: shears and skewed scales give new
// perpendicular axes, the arc keeps its end points, and only a map that collapses it throws.
#include <gtest/gtest.h>

#include <cmath>

#include "database/xdata/OdResBuf.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbEllipse.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/errors/OdError.h"
#include "tests/entities/BlockReferenceTestSupport.h"

namespace entities_ellipse_transform_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The arguments fill the x-y part row by row, with the translation in column 3; entries not
// written here keep what the default matrix holds. For example matrix(1, 1, 0, 1) sends (x, y) to
// (x + y, y), so (2, 1) lands on (3, 1).
OdGeMatrix3d matrix(double a, double b, double c, double d, double tx = 0.0, double ty = 0.0) {
  OdGeMatrix3d m;
  m(0, 0) = a;
  m(0, 1) = b;
  m(1, 0) = c;
  m(1, 1) = d;
  m(0, 3) = tx;
  m(1, 3) = ty;
  return m;
}

// transformBy changes its point in place, so the work is done on a copy and the caller's point
// stays usable as the original.
OdGePoint3d mapped(const OdGeMatrix3d& m, const OdGePoint3d& p) {
  OdGePoint3d q = p;
  q.transformBy(m);
  return q;
}

class EllipseTransformTest : public BlockFixture {};

TEST_F(EllipseTransformTest, AffineMapsKeepTheCurve) {
  struct Case {
    const char* what;
    OdGeMatrix3d m;
  };
  // The shear sends the semi-axes (2, 0) and (0, 1) to (2, 0) and (1, 1), which are no longer
  // perpendicular, so new axes must be found. The mirror stretches the minor axis from 1 to 2 and
  // makes both axes equally long. The last matrix is a quarter turn with scale 2.
  const Case cases[] = {
      {"shear", matrix(1.0, 1.0, 0.0, 1.0)},
      {"skewed scale", matrix(3.0, 0.5, 0.2, 1.0, 4.0, -2.0)},
      {"mirror", matrix(-1.0, 0.0, 0.0, 2.0)},
      {"rotation and uniform scale", matrix(0.0, -2.0, 2.0, 0.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbEllipsePtr ellipse = OdDbEllipse::createObject();
    // Semi-axes of 2 and 1 about (1, 2). The parameters 0.3 to 2.5 leave the arc open, so its two
    // ends are distinct points that can be followed through the map.
    ellipse->setFromCenterAxesRatio(OdGePoint3d(1.0, 2.0, 0.0), OdGeVector3d(0.0, 0.0, 1.0),
                                    OdGeVector3d(2.0, 0.0, 0.0), 0.5, 0.3, 2.5);
    // Points of the original arc and their images.
    double start = 0.0, end = 0.0;
    ASSERT_EQ(ellipse->fetchStartParam(start), eOk);
    ASSERT_EQ(ellipse->fetchEndParam(end), eOk);
    OdGePoint3d before[9];
    // Sampled in eighths before the map, because applyTransformDefault changes the ellipse itself;
    // entries 0 and 8 are the arc's ends.
    for (int i = 0; i < 9; ++i) {
      ASSERT_EQ(ellipse->pointForParam(start + (end - start) * i / 8.0, before[i]), eOk);
    }

    ASSERT_EQ(ellipse->applyTransformDefault(c.m), eOk);

    const OdGeVector3d major = ellipse->fetchMajorAxisScaled(), minor = ellipse->fetchMinorAxisScaled();
    // The dot product grows with both lengths, so the bound is scaled by them and tests the angle
    // rather than the size.
    EXPECT_LT(std::fabs(major.dot(minor)), 1e-9 * major.length() * minor.length());
    // Equality has to pass: under the mirror both semi-axes come out with length 2.
    EXPECT_GE(major.length(), minor.length());
    double newStart = 0.0, newEnd = 0.0;
    ASSERT_EQ(ellipse->fetchStartParam(newStart), eOk);
    ASSERT_EQ(ellipse->fetchEndParam(newEnd), eOk);
    OdGePoint3d first, last;
    ellipse->pointForParam(newStart, first);
    ellipse->pointForParam(newEnd, last);
    // The arc's ends are the images of the old ends (a mirror runs the arc the other way round).
    const OdGePoint3d a = mapped(c.m, before[0]), b = mapped(c.m, before[8]);
    EXPECT_TRUE((first.distanceTo(a) < 1e-9 && last.distanceTo(b) < 1e-9) ||
                (first.distanceTo(b) < 1e-9 && last.distanceTo(a) < 1e-9))
        << first.x << "," << first.y << " " << last.x << "," << last.y;
    // Every image point lies on the new curve.
    const OdGePoint3d center = ellipse->fetchCenter();
    // The new axes need not be the images of the old ones, so a parameter may name another point
    // after the map. The samples are therefore put into the ellipse equation instead of being
    // compared parameter by parameter.
    for (const OdGePoint3d& p : before) {
      const OdGeVector3d d = mapped(c.m, p) - center;
      // Coordinates of the point along the unit axes, measured from the new center.
      const double x = d.dot(major) / major.length(), y = d.dot(minor) / minor.length();
      // The dot product of an axis with itself is its squared semi-axis length, so this is x²/a² +
      // y²/b², which is 1 on the curve.
      EXPECT_NEAR(x * x / major.dot(major) + y * y / minor.dot(minor), 1.0, 1e-9);
    }
  }
}

TEST_F(EllipseTransformTest, OnlyAMapThatCollapsesBothAxesThrows) {
  OdDbEllipsePtr ellipse = OdDbEllipse::createObject();
  ellipse->setFromCenterAxesRatio(OdGePoint3d(), OdGeVector3d(0.0, 0.0, 1.0), OdGeVector3d(2.0, 0.0, 0.0), 0.5, 0.0,
                                  2.0 * kPi);
  // The next map runs on the same object and expects a major axis of 2, so this check also relies
  // on the throwing call leaving the ellipse as it was.
  EXPECT_THROW(ellipse->applyTransformDefault(matrix(0.0, 0.0, 0.0, 0.0)), OdError);
  // Flattened onto one line: a degenerate ellipse, not a refusal.
  EXPECT_EQ(ellipse->applyTransformDefault(matrix(1.0, 0.0, 0.0, 0.0)), eOk);
  // The map keeps x and drops y: the major axis (2, 0, 0) is unchanged, while the minor axis (0,
  // 1, 0) shrinks to nothing.
  EXPECT_NEAR(ellipse->fetchMajorAxisScaled().length(), 2.0, 1e-12);
  EXPECT_NEAR(ellipse->fetchMinorAxisScaled().length(), 0.0, 1e-12);
}

TEST_F(EllipseTransformTest, CirclesAndArcsThatCannotStayRoundCopyAsEllipses) {
  // Doubling x alone takes the center (1, 1) to (2, 1) and the radius 3 to semi-axes of 6 and 3.
  // Both curves share center and radius, so one set of checks serves the two.
  const OdGeMatrix3d stretch = matrix(2.0, 0.0, 0.0, 1.0);
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->assignCenter(OdGePoint3d(1.0, 1.0, 0.0));
  circle->assignRadius(3.0);
  OdDbArcPtr arc = OdDbArc::createObject();
  arc->assignCenter(OdGePoint3d(1.0, 1.0, 0.0));
  arc->assignRadius(3.0);
  arc->assignStartAngle(0.0);
  arc->assignEndAngle(kPi / 2.0);
  for (OdDbEntity* curve : {static_cast<OdDbEntity*>(circle.get()), static_cast<OdDbEntity*>(arc.get())}) {
    SCOPED_TRACE(curve == circle.get() ? "circle" : "arc");
    m_db->addObjectToDatabase(curve, modelSpaceId());
    curve->setColorIndexValue(3);
    // Group 1001 names the application and the 1000 string linked behind it is its data; the
    // lookup on the copy goes by that application name.
    OdResBufPtr xdata = OdResBuf::newWithString(1001, OdString(OD_T("ACAD")));
    xdata->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("kept"))).get());
    curve->replaceXData(xdata.get());

    // The curve itself refuses the matrix and stays as it was.
    EXPECT_EQ(curve->applyTransform(stretch), eCannotTransformByNonUniformScalingMatrix);
    OdDbEntityPtr copy;
    // The result is an entity of another class, so it cannot be made in place; it arrives through
    // the second argument.
    ASSERT_EQ(curve->transformedCopy(stretch, copy), eOk);
    OdDbEllipsePtr ellipse = OdDbEllipsePtr::cast(copy.get());
    ASSERT_FALSE(ellipse.isNull());
    EXPECT_EQ(ellipse->fetchColorIndex(), 3);
    EXPECT_FALSE(ellipse->xDataFor(OdString(OD_T("ACAD"))).isNull());
    EXPECT_TRUE(ellipse->fetchCenter().isEqualTo(OdGePoint3d(2.0, 1.0, 0.0)));
    EXPECT_NEAR(ellipse->fetchMajorAxisScaled().length(), 6.0, 1e-9);
    EXPECT_NEAR(ellipse->fetchMinorAxisScaled().length(), 3.0, 1e-9);
    double start = 0.0, end = 0.0;
    ellipse->fetchStartParam(start);
    ellipse->fetchEndParam(end);
    OdGePoint3d first, last;
    ellipse->pointForParam(start, first);
    ellipse->pointForParam(end, last);
    if (curve == arc.get()) {
      // The arc starts at (4, 1) and ends at (1, 4); with x doubled these become (8, 1) and (2,
      // 4).
      EXPECT_TRUE(first.isEqualTo(OdGePoint3d(8.0, 1.0, 0.0))) << first.x << "," << first.y;
      EXPECT_TRUE(last.isEqualTo(OdGePoint3d(2.0, 4.0, 0.0))) << last.x << "," << last.y;
    } else {
      EXPECT_NEAR(end - start, 2.0 * kPi, 1e-12);
    }
  }
}

}  // namespace

}  // namespace entities_ellipse_transform_test
