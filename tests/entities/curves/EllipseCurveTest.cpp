// The ellipse as a curve: its parameter setters, arc lengths both ways, derivatives, the parameter
// of a point, its area and plane, and its audit.
#include <gtest/gtest.h>

#include <cmath>

#include "database/object/OdDbAuditInfo.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/curves/OdDbEllipseImpl.h"
#include "geometry/surfaces/OdGePlane.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DxfTestSupport.h"
#include "tests/entities/BlockReferenceTestSupport.h"

namespace entities_ellipse_curve_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Major radius 2 along x, minor radius 2 * ratio, centred at (1, 2, 0), between the angles.
OdDbEllipsePtr ellipse(double ratio, double startAngle = 0.0, double endAngle = 2 * kPi) {
  OdDbEllipsePtr e = OdDbEllipse::createObject();
  e->setFromCenterAxesRatio(OdGePoint3d(1, 2, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(2, 0, 0), ratio, startAngle,
                            endAngle);
  return e;
}

// The pair is start and end parameter, in radians.
std::pair<double, double> params(const OdDbEllipse* e) {
  double s = 0.0, t = 0.0;
  e->fetchStartParam(s);
  e->fetchEndParam(t);
  return {s, t};
}

class EllipseCurve : public BlockFixture {};

}  // namespace

// Whole turns are added or taken off so that the end lies above the start by no more than one
// turn. An end of -1 becomes 2 pi - 1, about 5.283, and a start of 4, past the end at pi, becomes
// 4 - 2 pi, about -2.283. A value that meets the other bound is ignored, also when it misses it by
// only 1e-8, since no arc would be left.
TEST_F(EllipseCurve, ParameterSettersKeepTheStartBelowTheEnd) {
  struct Case {
    const char* what;
    bool setStart;
    double value, start, end;
  };
  // Each case starts from the half ellipse 0..pi.
  const Case cases[] = {
      {"end at the start changes nothing", false, 1e-8, 0.0, kPi},
      {"end below the start goes a turn on", false, -1.0, 0.0, 2 * kPi - 1.0},
      {"end inside the turn", false, 1.0, 0.0, 1.0},
      {"end beyond a turn comes back", false, 1.0 + 4 * kPi, 0.0, 1.0},
      {"start at the end changes nothing", true, kPi, 0.0, kPi},
      {"start inside the range", true, 1.0, 1.0, kPi},
      {"start past the end goes a turn back", true, 4.0, 4.0 - 2 * kPi, kPi},
      {"start far below comes into the turn", true, 1.0 - 6 * kPi, 1.0, kPi},
  };
  for (const Case& c : cases) {
    OdDbEllipsePtr e = ellipse(0.5, 0.0, kPi);
    if (c.setStart)
      e->assignStartParam(c.value);
    else
      e->assignEndParam(c.value);
    const auto [s, t] = params(e.get());
    EXPECT_NEAR(s, c.start, 1e-12) << c.what;
    EXPECT_NEAR(t, c.end, 1e-12) << c.what;
  }
}

TEST_F(EllipseCurve, LengthsAndParametersBothWays) {
  // A circle of radius 2 and an ellipse of radii 2 and 1 (perimeter 9.68844822054767...).
  OdDbEllipsePtr circle = ellipse(1.0);
  double d = 0.0;
  ASSERT_EQ(circle->distanceForParam(kPi, d), eOk);
  EXPECT_NEAR(d, 2 * kPi, 1e-9);
  // The full circle ends at 2 pi, about 6.283, so the parameter 10 gives the whole circumference 4
  // pi and no error.
  ASSERT_EQ(circle->distanceForParam(10.0, d), eOk) << "clamped to the end";
  EXPECT_NEAR(d, 4 * kPi, 1e-9);
  OdDbEllipsePtr e = ellipse(0.5);
  ASSERT_EQ(e->distanceForParam(2 * kPi, d), eOk);
  EXPECT_NEAR(d, 9.688448220547675, 1e-8);
  // Each parameter is turned into a length and back. The -1 put into the result beforehand lies
  // outside the range, so a call that answered eOk without setting it would be noticed.
  for (double t : {0.0, 0.3, 1.0, kPi / 2, 2.5, 4.0, 6.0}) {
    ASSERT_EQ(e->distanceForParam(t, d), eOk);
    double back = -1.0;
    ASSERT_EQ(e->paramForDistance(d, back), eOk);
    EXPECT_NEAR(back, t, 1e-8) << t;
  }
  double t = 0.0;
  // Unlike a parameter beyond the end, a negative length or one that is not a number is refused.
  EXPECT_EQ(e->paramForDistance(-1.0, t), eInvalidInput);
  EXPECT_EQ(e->paramForDistance(std::nan(""), t), eInvalidInput);
}

// Derivatives are compared with central differences of neighbouring points, and each point must
// lead back to its own parameter.
TEST_F(EllipseCurve, DerivativesAndPointParameters) {
  OdDbEllipsePtr e = ellipse(0.5, 0.0, kPi);
  const double h = 1e-6;
  for (double t : {0.2, 1.0, 2.9}) {
    OdGePoint3d a, b, c;
    e->pointForParam(t - h, a);
    e->pointForParam(t, b);
    e->pointForParam(t + h, c);
    OdGeVector3d first, second;
    ASSERT_EQ(e->firstDerivativeForParam(t, first), eOk);
    ASSERT_EQ(e->secondDerivativeForParam(t, second), eOk);
    EXPECT_TRUE((first - (c - a) / (2 * h)).length() < 1e-6);
    // The second difference is divided by h * h = 1e-12, which raises rounding errors of a few
    // 1e-16 in the coordinates to some 1e-4. That is why the tolerance is 1e-3 here and 1e-6 for
    // the first derivative.
    EXPECT_TRUE((second - ((c - b) - (b - a)) / (h * h)).length() < 1e-3);
    double back = -1.0;
    ASSERT_EQ(e->paramForPoint(b, back), eOk);
    EXPECT_NEAR(back, t, 1e-12);
  }
  double t = 0.0;
  OdGePoint3d below;
  // pointForParam also evaluates parameters outside the arc, here the lowest point (1, 1, 0) of
  // the full ellipse. The way back accepts only points on the arc itself.
  e->pointForParam(3 * kPi / 2, below);
  EXPECT_EQ(e->paramForPoint(below, t), eInvalidInput) << "outside the half ellipse";
  // The point is 0.5 above the centre, while the minor radius is 1.
  EXPECT_EQ(e->paramForPoint(OdGePoint3d(1, 2.5, 0), t), eInvalidInput) << "inside, not on it";
}

// An open arc is closed by its chord, so the area is a * b / 2 * (sweep - sin(sweep)). With radii
// 2 and 1 a quarter gives pi / 2 - 1; for half and full ellipses the sine vanishes and the plain
// sector remains.
TEST_F(EllipseCurve, AreaAndPlane) {
  double area = 0.0;
  ASSERT_EQ(ellipse(0.5)->fetchArea(area), eOk);
  EXPECT_NEAR(area, kPi * 2 * 1, 1e-12);
  ASSERT_EQ(ellipse(0.5, 0.0, kPi)->fetchArea(area), eOk);
  EXPECT_NEAR(area, kPi, 1e-12) << "half: the chord passes the centre";
  ASSERT_EQ(ellipse(0.5, 0.0, kPi / 2)->fetchArea(area), eOk);
  EXPECT_NEAR(area, kPi / 2 - 1.0, 1e-12) << "a quarter less the triangle of the centre";
  OdGePlane plane;
  OdInt32 kind = 0;
  ASSERT_EQ(ellipse(0.5)->planeOf(plane, kind), eOk);
  EXPECT_EQ(kind, 1);
  EXPECT_TRUE(plane.normal().isParallelTo(OdGeVector3d(0, 0, 1)));
  EXPECT_NEAR(plane.signedDistanceOf(OdGePoint3d(7, 8, 0)), 0.0, 1e-12);
  OdGePoint3d c;
  OdGeVector3d n, major;
  double ratio = 0.0, a0 = 0.0, a1 = 0.0;
  // The definition comes back in the terms it was set with: the major axis as a vector whose
  // length is the radius, the minor radius as a ratio, and both angles.
  ellipse(0.5, kPi / 4, kPi)->fetchDefinition(c, n, major, ratio, a0, a1);
  EXPECT_TRUE(c.isEqualTo(OdGePoint3d(1, 2, 0)));
  EXPECT_TRUE(major.isEqualTo(OdGeVector3d(2, 0, 0)));
  EXPECT_NEAR(ratio, 0.5, 1e-15);
  EXPECT_NEAR(a0, kPi / 4, 1e-12);
  EXPECT_NEAR(a1, kPi, 1e-12);
}

// A ratio above one or too close to zero is set to 1, and the ellipse stays. A zero radius or
// equal parameters leave no curve, so the ellipse is erased when fixing is on. The errors add up:
// ratio 3 with a sweep of 0 counts two, both reported as fixed.
TEST_F(EllipseCurve, AuditRepairsRatioAndRemovesDegenerateOnes) {
  struct Case {
    const char* what;
    double majorRadius, ratio, sweep;
    int errors;
    bool erased;
    double fixedRatio;
  };
  const Case cases[] = {
      {"sound", 2, 0.5, kPi, 0, false, 0.5},
      {"ratio above one", 2, 2.0, kPi, 1, false, 1.0},
      {"ratio too small", 2, 1e-7, kPi, 1, false, 1.0},
      {"equal parameters", 2, 0.5, 1e-7, 1, true, 0.5},
      {"bad ratio and equal parameters", 2, 3.0, 0.0, 2, true, 1.0},
      {"zero radius", 0, 0.5, kPi, 1, true, 0.0},
      {"zero radius and equal parameters", 0, 0.5, 0.0, 2, true, 0.0},
  };
  for (const bool fix : {false, true}) {
    for (const Case& c : cases) {
      OdDbEllipsePtr e = ellipse(0.5);
      OdDbEllipseImpl* p = OdDbEllipseImpl::getImpl(e.get());
      // The values go straight into the implementation object, so that invalid ones reach the
      // audit without passing through the setters. The minor radius follows from the ratio: 2 * 3
      // = 6 for a ratio of 3.
      p->m_majorRadius = c.majorRadius;
      p->m_minorRadius = c.majorRadius * c.ratio;
      p->m_sweep = c.sweep;
      const OdDbObjectId id = append(modelSpaceId(), e.get());
      OdDbAuditInfo audit(fix);
      open<OdDbEllipse>(id)->auditObject(&audit);
      EXPECT_EQ(audit.foundErrorTotal(), c.errors) << c.what;
      EXPECT_EQ(audit.fixedErrorTotal(), fix ? c.errors : 0) << c.what;
      EXPECT_EQ(id.isErasedOrMissing(), fix && c.erased) << c.what;
      // The object can still be read after being erased because e holds on to it. With a zero
      // major radius there is no ratio to compare, so fixedRatio is not used for those cases.
      if (fix && c.majorRadius > 0) {
        EXPECT_NEAR(p->ratio(), c.fixedRatio, 1e-15) << c.what;
      }
    }
  }
}

// A file recovered with its audit hears of a normal that does not stand perpendicular to the major
// axis; the ellipse is read with its minor axis perpendicular to both.
TEST_F(EllipseCurve, ARecoveredNormalThatLeansOnTheMajorAxisIsTold) {
  // The derived struct exists to set the inherited audit pointer, through which the reader reports
  // what it finds.
  struct AuditingController : dxftest::StreamController {
    void setAudit(OdDbAuditInfo* audit) { m_auditInfo = audit; }
  };
  for (const bool leaning : {false, true}) {
    SCOPED_TRACE(leaning ? "leaning" : "perpendicular");
    OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
    filer->setDatabase(m_db.get());
    filer->writeString(100, OD_T("AcDbEntity"));
    filer->writeString(100, OD_T("AcDbEllipse"));
    filer->writePoint3d(10, OdGePoint3d(0, 0, 0));
    filer->writeVector3d(11, OdGeVector3d(2, 0, 0));
    // The leaning normal has unit length, but its dot product with the major axis (2, 0, 0) is
    // 1.2, where a perpendicular one gives 0.
    filer->writeVector3d(210, leaning ? OdGeVector3d(0.6, 0, 0.8) : OdGeVector3d(0, 0, 1));
    filer->writeDouble(40, 0.5);
    filer->writeDouble(41, 0.0);
    filer->writeDouble(42, 2 * kPi);
    filer->rewind();
    OdStaticRxObject<AuditingController> controller;
    controller.setDatabase(m_db.get());
    OdDbAuditInfo audit(true);
    controller.setAudit(&audit);
    filer->attachController(&controller);
    // The ellipse is put into the database and opened for writing before its fields are read.
    OdDbEllipsePtr e = open<OdDbEllipse>(append(modelSpaceId(), OdDbEllipse::createObject().get()), OdDb::kForWrite);
    ASSERT_EQ(e->readDxfFields(filer.get()), eOk);
    EXPECT_EQ(audit.foundErrorTotal(), leaning ? 1 : 0);
    EXPECT_EQ(audit.fixedErrorTotal(), leaning ? 1 : 0);
    // This holds in both passes: the leaning normal is reported and counted as fixed, and the
    // minor axis is still perpendicular to the major one.
    EXPECT_TRUE(e->fetchMinorAxisScaled().isPerpendicularTo(e->fetchMajorAxisScaled()));
  }
}

}  // namespace entities_ellipse_curve_test
