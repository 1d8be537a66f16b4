// Arcs and ellipses whose stored angles or parameters lie many turns away, read by the DXF and DWG
// loaders and drawn as the converter draws them: each is taken as its setters take it, drawn in a
// moment as its remainder, and written back within one turn. Before, the work grew with the angle
// (seconds at -3e5 degrees, minutes and gigabytes further out) and a count made from it left the
// range of its integer type. With RASTOVA_PICTURE_DIR set, each picture is also written there as
// PNG for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/curves/OdDbEllipseImpl.h"
#include "database/entity/OdDbCurve.h"
#include "database/filers/OdDbDwgVersion.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/PictureFixture.h"

namespace entities_stored_angles_picture_test {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

struct Probe {
  double x, y;
  bool drawn;
};

// The point at an angle in degrees on the circle of radius 5 about the origin.
Probe onCircle(double degrees, bool drawn) {
  const double a = degrees * kPi / 180.0;
  return {5.0 * std::cos(a), 5.0 * std::sin(a), drawn};
}

// The point at a parameter of the ellipse of the fixture: major radius 5 along x, ratio 0.5.
Probe onEllipse(double param, bool drawn) { return {5.0 * std::cos(param), 2.5 * std::sin(param), drawn}; }

// The curve of the drawing: its first arc or ellipse of model space.
OdDbEntityPtr firstCurve(OdDbDatabase* db) {
  OdDbEntityPtr found;
  dbtest::forEachBlockEntity(db, [&](const std::string& block, const OdDbObjectPtr& object) {
    if (!found.isNull() || block != "*MODEL_SPACE") return;
    if (!OdDbArcPtr::cast(object).isNull() || !OdDbEllipsePtr::cast(object).isNull())
      found = OdDbEntityPtr::cast(object);
  });
  return found;
}

// The arcs of the drawing's model space, in the order it lists them.
std::vector<OdDbArcPtr> arcsOf(OdDbDatabase* db) {
  std::vector<OdDbArcPtr> arcs;
  dbtest::forEachBlockEntity(db, [&](const std::string& block, const OdDbObjectPtr& object) {
    if (OdDbArcPtr arc = OdDbArcPtr::cast(object); block == "*MODEL_SPACE" && !arc.isNull()) arcs.push_back(arc);
  });
  return arcs;
}

// What the arc draws from its start angle.
double sweepOf(const OdDbArcPtr& arc) { return odgeArcSweep(arc->fetchStartAngle(), arc->fetchEndAngle()); }

// The curve's angles (an arc) or parameters (an ellipse) lie within one turn.
void expectWithinATurn(const OdDbEntityPtr& curve) {
  if (OdDbArcPtr arc = OdDbArcPtr::cast(curve); !arc.isNull()) {
    for (const double a : {arc->fetchStartAngle(), arc->fetchEndAngle()}) {
      EXPECT_GE(a, 0.0);
      EXPECT_LE(a, kTwoPi);
    }
    return;
  }
  OdDbEllipsePtr ellipse = OdDbEllipsePtr::cast(curve);
  ASSERT_FALSE(ellipse.isNull());
  double start = 0.0, end = 0.0;
  ASSERT_EQ(ellipse->fetchStartParam(start), eOk);
  ASSERT_EQ(ellipse->fetchEndParam(end), eOk);
  EXPECT_LE(std::fabs(start), kTwoPi);
  EXPECT_GT(end - start, 0.0);
  EXPECT_LE(end - start, kTwoPi + 1e-6);
}

// The point at the curve's start or end parameter.
OdGePoint3d endPoint(const OdDbCurvePtr& curve, bool atEnd) {
  double t = 0.0;
  EXPECT_EQ(atEnd ? curve->fetchEndParam(t) : curve->fetchStartParam(t), eOk);
  OdGePoint3d point;
  EXPECT_EQ(curve->pointForParam(t, point), eOk);
  return point;
}

using StoredAnglesPicture = PictureFixture;

}  // namespace

// Each fixture holds the curve: radius 5, or major radius 5 along x and ratio 0.5, about the origin.
TEST_F(StoredAnglesPicture, FarAnglesAreTakenAsTheSettersTakeThem) {
  const struct {
    const char* file;
    std::vector<Probe> probes;
  } cases[] = {
      // 0 to -300,000 degrees: to 240 degrees.
      {"arc_end_angle_3e5.dxf", {onCircle(60, true), onCircle(120, true), onCircle(200, true), onCircle(300, false)}},
      // The same kind of arc in an R2000 DWG, to -1e7 degrees: to 80 degrees.
      {"arc_end_angle_1e7.dwg", {onCircle(20, true), onCircle(60, true), onCircle(200, false), onCircle(300, false)}},
      // Dashed, to -1e17 degrees: the count of its samples stays an integer's.
      {"arc_end_angle_1e17_linetype.dxf", {}},
      // End parameter 1e5: 1e5 less 15,915 turns, about 2.75.
      {"ellipse_end_param_1e5.dxf",
       {onEllipse(0.5, true), onEllipse(1.4, true), onEllipse(2.4, true), onEllipse(4.0, false),
        onEllipse(5.2, false)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    m_db = dbtest::openDrawingFile(std::string(RASTOVA_FIXTURE_DIR) + "/entities/" + c.file);
    ASSERT_FALSE(m_db.isNull());
    const OdDbEntityPtr curve = firstCurve(m_db.get());
    ASSERT_FALSE(curve.isNull());
    expectWithinATurn(curve);
    // Model space: one of the DWG files makes a sheet of paper space current.
    const testpicture::Picture p = testpicture::drawModelSpace(*m_db, std::string("stored_angles_") + c.file);
    for (const Probe& probe : c.probes)
      EXPECT_EQ(p.drawnNear(probe.x, probe.y, 2), probe.drawn) << probe.x << ", " << probe.y;
    // Written back as DWG and DXF, the curve reads back as it was taken.
    const double radius = 5.0;
    for (const int kind : {0, 1}) {
      SCOPED_TRACE(kind == 0 ? "DWG" : "DXF");
      std::string bytes = dbtest::writeDrawingBytes(m_db.get(), kind, OdDb::kDwgVersionR2000);
      OdDbDatabasePtr again = dbtest::loadDrawingBytes(bytes);
      const OdDbEntityPtr back = firstCurve(again.get());
      ASSERT_FALSE(back.isNull());
      expectWithinATurn(back);
      const OdDbCurvePtr before = OdDbCurvePtr::cast(curve), after = OdDbCurvePtr::cast(back);
      EXPECT_NEAR(endPoint(before, false).distanceTo(endPoint(after, false)), 0.0, 1e-6 * radius);
      EXPECT_NEAR(endPoint(before, true).distanceTo(endPoint(after, true)), 0.0, 1e-6 * radius);
    }
    m_db = nullptr;
  }
}

// An ellipse whose stored ratio lies below the least its setter takes (5e-7, under 1e-6) is taken as
// that least, in DWG as in DXF, and drawn; before, the DWG reader left it out.
TEST_F(StoredAnglesPicture, ARatioBelowTheLeastIsTakenAsTheLeastInDwgAndDxf) {
  m_db = dbtest::openDrawingFile(std::string(RASTOVA_FIXTURE_DIR) + "/entities/ellipse_end_param_1e5.dxf");
  ASSERT_FALSE(m_db.isNull());
  OdDbEllipsePtr ellipse = OdDbEllipsePtr::cast(firstCurve(m_db.get()));
  ASSERT_FALSE(ellipse.isNull());
  OdDbEllipseImpl* stored = OdDbEllipseImpl::getImpl(ellipse.get());
  stored->m_minorRadius = stored->m_majorRadius * 5e-7;
  ellipse = nullptr;
  for (const int kind : {0, 1}) {
    SCOPED_TRACE(kind == 0 ? "DWG" : "DXF");
    std::string bytes = dbtest::writeDrawingBytes(m_db.get(), kind, OdDb::kDwgVersionR2000);
    OdDbDatabasePtr again = dbtest::loadDrawingBytes(bytes);
    const OdDbEllipsePtr back = OdDbEllipsePtr::cast(firstCurve(again.get()));
    ASSERT_FALSE(back.isNull());
    EXPECT_DOUBLE_EQ(back->fetchRadiusRatio(), 1e-6);
    const testpicture::Picture p =
        testpicture::drawModelSpace(*again, kind == 0 ? "ratio_least_dwg" : "ratio_least_dxf");
    EXPECT_TRUE(p.drawnNear(4.0, 0.0, 2));
  }
  m_db = nullptr;
}

// Beside a line, three ARCs of radius 10 about x = 0, 25 and 50 whose stored angles lie a whole turn
// apart (-180 to 180, 90 to 450 and -90 to 270 degrees; the R12 file has 0 to 360 first): each is a
// whole circle, and stays one written back and read again, and moved. Taken one angle at a time
// within its turn, each pair became two equal angles and drew nothing.
TEST_F(StoredAnglesPicture, AWholeTurnStoredAnyWayIsAWholeCircle) {
  const struct {
    const char* what;
    int kind;
    int version;
  } writers[] = {
      {"DWG", 0, OdDb::kDwgVersionR2000},
      {"DXF", 1, OdDb::kDwgVersionR2000},
      {"R12 DXF", 1, OdDb::kDwgVersionR12},
  };
  for (const char* file : {"arc_whole_turn_stored_otherwise.dxf", "arc_r12_whole_turns.dxf"}) {
    SCOPED_TRACE(file);
    m_db = dbtest::openDrawingFile(std::string(RASTOVA_FIXTURE_DIR) + "/entities/" + file);
    ASSERT_FALSE(m_db.isNull());
    const testpicture::Picture p = testpicture::drawModelSpace(*m_db, std::string("whole_turn_") + file);
    EXPECT_TRUE(p.drawnNear(30, -15, 2));
    for (const double x : {0.0, 25.0, 50.0})
      for (const double degrees : {45.0, 135.0, 225.0, 315.0}) {
        const double a = degrees * kPi / 180.0;
        EXPECT_TRUE(p.drawnNear(x + 10.0 * std::cos(a), 10.0 * std::sin(a), 2)) << x << " at " << degrees;
      }
    const std::vector<OdDbArcPtr> arcs = arcsOf(m_db.get());
    ASSERT_EQ(arcs.size(), 3u);
    for (const OdDbArcPtr& arc : arcs) EXPECT_EQ(sweepOf(arc), kTwoPi);
    for (const auto& writer : writers) {
      SCOPED_TRACE(writer.what);
      std::string bytes = dbtest::writeDrawingBytes(m_db.get(), writer.kind, writer.version);
      OdDbDatabasePtr again = dbtest::loadDrawingBytes(bytes);
      ASSERT_FALSE(again.isNull());
      const std::vector<OdDbArcPtr> back = arcsOf(again.get());
      ASSERT_EQ(back.size(), 3u);
      for (const OdDbArcPtr& arc : back) EXPECT_NEAR(sweepOf(arc), kTwoPi, 1e-12);
    }
    // Turned and moved, as a reference's explode places them, and mirrored.
    for (const OdDbArcPtr& arc : arcs) {
      arc->upgradeToWrite();
      EXPECT_EQ(arc->applyTransform(OdGeMatrix3d::makeRotationMatrix(0.5, OdGeVector3d(0, 0, 1), OdGePoint3d(1, 2, 0)) *
                                    OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(3, 4, 0))),
                eOk);
      EXPECT_NEAR(sweepOf(arc), kTwoPi, 1e-12);
      EXPECT_EQ(
          arc->applyTransform(OdGeMatrix3d::makeReflectionInPlane(OdGePlane(OdGePoint3d(), OdGeVector3d(1, 0, 0)))),
          eOk);
      EXPECT_NEAR(sweepOf(arc), kTwoPi, 1e-12);
    }
    m_db = nullptr;
  }
}

// An R12 file holds each angle within one turn: an ARC stored 0 to 400 degrees is the arc of 0 to 40
// degrees, not a whole circle. Pairs whole turns apart stay whole circles (above); the other angles
// beyond a turn are brought into it, read from R12 DXF text and from an R12 DWG.
TEST_F(StoredAnglesPicture, AnR12AngleBeyondATurnIsBroughtIntoIt) {
  m_db = dbtest::openDrawingFile(std::string(RASTOVA_FIXTURE_DIR) + "/entities/arc_r12_0_400.dxf");
  ASSERT_FALSE(m_db.isNull());
  const testpicture::Picture p = testpicture::drawModelSpace(*m_db, "r12_arc_0_400");
  // The line beside it, radius 10 about the origin.
  EXPECT_TRUE(p.drawnNear(0, -15, 2));
  for (const double degrees : {10.0, 30.0})
    EXPECT_TRUE(p.drawnNear(10.0 * std::cos(degrees * kPi / 180), 10.0 * std::sin(degrees * kPi / 180), 2)) << degrees;
  for (const double degrees : {90.0, 180.0, 270.0, 330.0})
    EXPECT_FALSE(p.drawnNear(10.0 * std::cos(degrees * kPi / 180), 10.0 * std::sin(degrees * kPi / 180), 2)) << degrees;
  m_db = nullptr;

  const struct {
    double start, end;  // degrees, as stored
    double sweep;  // degrees drawn
  } cases[] = {
      {0, 400, 40},     {370, 380, 10}, {-30, 400, 70}, {400, 10, 330},
      {-400, -380, 20}, {0, 360, 360},  {0, 720, 360},  {10, 360, 350},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
    std::string dxf =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        "0\nARC\n8\n0\n10\n0\n20\n0\n40\n10\n50\n" +
        std::to_string(c.start) + "\n51\n" + std::to_string(c.end) + "\n0\nENDSEC\n0\nEOF\n";
    OdDbDatabasePtr db = dbtest::loadDrawingBytes(dxf);
    const std::vector<OdDbArcPtr> arcs = arcsOf(db.get());
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(sweepOf(arcs[0]) * 180 / kPi, c.sweep, 1e-9);
    // A whole circle keeps its pair as the file gave it.
    if (c.sweep < 360)
      for (const double a : {arcs[0]->fetchStartAngle(), arcs[0]->fetchEndAngle()}) {
        EXPECT_GE(a, 0.0);
        EXPECT_LE(a, kTwoPi);
      }
  }
}

}  // namespace entities_stored_angles_picture_test
