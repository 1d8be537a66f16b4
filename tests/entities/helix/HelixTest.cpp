// The helix: the curve made from its parameters (fit points per turn, handedness, a spiral from
// the axis), the curve of a file kept until the first transformation, transformation and mirror,
// explode and the spline it becomes for R13 and R14 files, and its groups.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "database/filers/OdDbRecordingFiler.h"
#include "database/object/OdDbObjectImpl.h"
#include "entities/helix/OdDbHelix.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "tests/entities/BlockReferenceTestSupport.h"
#include "tests/entities/PolylineTestSupport.h"

namespace entities_helix_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Axis through the origin along z, start at (r0, 0, 0), ending at radius 1.
OdDbHelixPtr helix(double turns, double startRadius = 1.0, bool counterClockwise = true) {
  // The four parameters are set before the curve is made, so the fit points the tests read follow
  // from them. With a turn height of 2, a point t radians along lies at z = t * 2 / (2 * pi), so
  // one turn ends at z = 2 and two turns at z = 4.
  OdDbHelixPtr h = OdDbHelix::createObject();
  h->assignStartPoint(OdGePoint3d(startRadius, 0, 0));
  h->assignTurns(turns);
  h->assignTurnHeight(2.0);
  h->assignCounterClockwise(counterClockwise);
  h->regenerateCurve();
  return h;
}

// Takes the base class, so that a helix and a plain spline can both be read, and keeps the order
// from start to end: the tests index the points by their place along the curve.
std::vector<OdGePoint3d> fitPoints(const OdDbSpline* spline) {
  std::vector<OdGePoint3d> out;
  for (int i = 0; i < spline->fetchFitPointCount(); ++i) out.push_back(spline->fetchFitPointAt(i));
  return out;
}

class Helices : public BlockFixture {
 protected:
  void SetUp() override {
    BlockFixture::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so a class that is not registered
    // shows up here and not as a crash inside a test.
    ASSERT_NE(OdDbHelix::desc(), nullptr);
  }
};

}  // namespace

TEST_F(Helices, CurveFollowsTurnsHandednessAndTheRadiusFromTheStart) {
  struct Case {
    const char* name;
    double turns, startRadius;
    bool counterClockwise;
    // Eight steps a turn and the start point: 2.5 turns give 8 * 2.5 + 1 = 21 points.
    std::size_t points;
  };
  const Case cases[] = {
      {"one turn", 1.0, 1.0, true, 9},
      {"two and a half turns", 2.5, 1.0, true, 21},
      {"clockwise", 1.0, 1.0, false, 9},
      // Starting on the axis the radius grows to 1 over the turns.
      {"spiral from the axis", 2.0, 0.0, true, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbHelixPtr h = helix(c.turns, c.startRadius, c.counterClockwise);
    const std::vector<OdGePoint3d> points = fitPoints(h.get());
    // Fatal, because the loop divides by the size less one and the handedness check reads the
    // second point.
    ASSERT_EQ(points.size(), c.points);
    const double total = c.turns * 2 * kPi;
    for (std::size_t k = 0; k < points.size(); ++k) {
      // The points are evenly spaced in angle. For one turn the second point is at 2 * pi / 8, an
      // eighth of a turn, and the last one at the full angle.
      const double t = total * k / (points.size() - 1);
      // The radius runs in a straight line from the start radius to 1. In the spiral of two turns
      // the point k = 8 is at t = 2 * pi of 4 * pi, so its radius is 0.5 and its height 2.
      const double r = c.startRadius + t * (1.0 - c.startRadius) / total;
      EXPECT_NEAR(std::hypot(points[k].x, points[k].y), r, 1e-9) << k;
      EXPECT_NEAR(points[k].z, t * 2.0 / (2 * kPi), 1e-9) << k;
    }
    // The second point is an eighth of a turn on: above the x axis counter-clockwise, below it
    // clockwise.
    if (c.startRadius > 0) {
      // A start on the axis gives no direction to measure the turn from, so the spiral is left
      // out. For the others y is plus or minus sin(45 degrees), about 0.71, far enough from zero
      // for a plain sign test.
      EXPECT_EQ(points[1].y > 0, c.counterClockwise);
    }
  }
}

TEST_F(Helices, FileCurveStaysUntilTheFirstTransformation) {
  // The spline part gives a two-point fit curve; the helix part one turn about z.
  std::string file = pltest::dxf(
      {"0",   "SECTION",  "2",   "HEADER", "9",  "$ACADVER", "1",   "AC1021",     "0",  "ENDSEC", "0",   "SECTION",
       "2",   "ENTITIES", "0",   "HELIX",  "5",  "40",       "100", "AcDbEntity", "8",  "0",      "100", "AcDbSpline",
       "70",  "1024",     "71",  "3",      "74", "2",        "11",  "1",          "21", "0",      "31",  "0",
       "11",  "1",        "21",  "0",      "31", "2",        "100", "AcDbHelix",  "90", "27",     "91",  "1",
       "10",  "0",        "20",  "0",      "30", "0",        "11",  "1",          "21", "0",      "31",  "0",
       "12",  "0",        "22",  "0",      "32", "1",        "40",  "1",          "41", "1",      "42",  "2",
       "290", "0",        "280", "0",      "0",  "ENDSEC",   "0",   "EOF"});
  OdDbDatabasePtr db = dbtest::loadDrawingBytes(file);
  ASSERT_FALSE(db.isNull());
  const std::vector<OdDbObjectPtr> entities = pltest::modelSpaceEntities(db.get());
  ASSERT_EQ(entities.size(), 1u);
  OdDbHelixPtr h = OdDbHelixPtr::cast(entities[0].get());
  ASSERT_FALSE(h.isNull());
  // The two points are those of the spline part, (1, 0, 0) and (1, 0, 2). A curve made from the
  // helix part would have nine, so this shows that loading did not make it again.
  EXPECT_EQ(h->fetchFitPointCount(), 2);
  EXPECT_FALSE(h->isCounterClockwise());
  // The flag is already set on the helix as read, and the file's points stand all the same: it
  // takes effect at the transformation below.
  EXPECT_TRUE(h->helixFlags() & OdDbHelix::kRegenerates);
  OdDbObjectId id = h->ownId();
  // The first pointer is let go before the object is opened again for write; the id is what
  // carries over.
  h = nullptr;
  h = OdDbHelixPtr(id.fetchObjectOrThrow(OdDb::kForWrite));
  ASSERT_EQ(h->applyTransform(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(0, 0, 5))), eOk);
  const std::vector<OdGePoint3d> points = fitPoints(h.get());
  ASSERT_EQ(points.size(), 9u);
  // The start point (1, 0, 0) is moved up by 5. One turn of height 2 then ends above it, at z = 5
  // + 2 = 7.
  EXPECT_TRUE(points[0].isEqualTo(OdGePoint3d(1, 0, 5)));
  EXPECT_TRUE(points[8].isEqualTo(OdGePoint3d(1, 0, 7)));
  // The handedness read from group 290 must reach the new curve too; the two points of the file
  // could not show it.
  EXPECT_LT(points[1].y, 0.0) << "clockwise";
}

TEST_F(Helices, TransformationScalesRadiusAndHeightAndMirrorsHandedness) {
  struct Case {
    const char* name;
    OdGeMatrix3d xform;
    OdResult result;
    double radius, height;
    bool counterClockwise;
  };
  // The plane through the origin with its normal along y holds both the z axis and the start point
  // (1, 0, 0), so the mirror leaves these in place and changes the handedness alone.
  OdGePlane mirror(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0));
  const Case cases[] = {
      {"uniform scale", OdGeMatrix3d::makeUniformScaling(3.0), eOk, 3.0, 6.0, true},
      {"mirror", OdGeMatrix3d::makeReflectionInPlane(mirror), eOk, 1.0, 2.0, false},
      {"turned upside down", OdGeMatrix3d::makeRotationMatrix(kPi, OdGeVector3d(1, 0, 0)), eOk, 1.0, 2.0, true},
      {"non-uniform", OdGeMatrix3d::makeAxisScaling(OdGeVector3d(1, 2, 1)), eCannotTransformByNonUniformScalingMatrix,
       1.0, 2.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbHelixPtr h = helix(1.0);
    // Added to the flags the helix has, so that the transformation makes the curve from the
    // changed parameters, which the point checks below rely on.
    h->assignHelixFlags(h->helixFlags() | OdDbHelix::kRegenerates);
    // The refused scaling must leave the helix as it was, so its case expects the radius 1 and
    // height 2 it started with. Uniform scaling by 3 gives 1 * 3 and 2 * 3.
    EXPECT_EQ(h->applyTransform(c.xform), c.result);
    EXPECT_NEAR(h->radius(), c.radius, 1e-9);
    EXPECT_NEAR(h->turnHeight(), c.height, 1e-9);
    EXPECT_EQ(h->isCounterClockwise(), c.counterClockwise);
    // The curve made again still starts at the start point and climbs along the axis.
    const std::vector<OdGePoint3d> points = fitPoints(h.get());
    ASSERT_EQ(points.size(), 9u);
    EXPECT_TRUE(points[0].isEqualTo(h->startPoint()));
    // After a whole turn the end lies straight above or below the start, so the difference has no
    // part across the axis. Turned upside down, the curve climbs along -z.
    EXPECT_TRUE((points[8] - points[0]).isParallelTo(h->axisVector()));
  }
}

TEST_F(Helices, ExplodeAndOldVersionsGiveASplineOfTheCurve) {
  OdDbHelixPtr h = helix(1.0);
  h->setColorIndexValue(4);
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(h->explodeToList(pieces), eOk);
  ASSERT_EQ(pieces.length(), 1u);
  OdDbSplinePtr spline = OdDbSplinePtr::cast(pieces[0].get());
  ASSERT_FALSE(spline.isNull());
  // A helix would pass the cast to a spline as well, so the failed cast to a helix is what shows
  // that the piece is a plain spline.
  EXPECT_TRUE(OdDbHelixPtr::cast(spline.get()).isNull());
  EXPECT_EQ(spline->fetchColorIndex(), 4);
  // Fatal, so that the loop does not ask the piece for control points it lacks.
  ASSERT_EQ(spline->fetchControlPointCount(), h->fetchControlPointCount());
  for (int i = 0; i < h->fetchControlPointCount(); ++i)
    EXPECT_TRUE(spline->fetchControlPointAt(i).isEqualTo(h->fetchControlPointAt(i))) << i;

  // Saved for R14 the helix's place goes to a spline; for 2000 it stays.
  for (int version : {OdDb::kDwgVersionR14, OdDb::kDwgVersionR2000}) {
    SCOPED_TRACE(version);
    // Each version gets its own helix, since the downgrade for R14 puts another object in its
    // place.
    OdDbHelixPtr resident = helix(1.0);
    const OdDbObjectId id = append(modelSpaceId(), resident.get());
    OdDbObjectImpl::getImpl(resident.get())->downgradeForSave(resident.get(), 0, version);
    // Let go before the id is opened, so that the checks see what the id now names and not the
    // helix held here.
    resident = nullptr;
    OdDbObjectPtr saved = id.fetchObjectOrThrow();
    EXPECT_FALSE(OdDbSplinePtr::cast(saved.get()).isNull());
    // The spline check above holds for both versions; this one tells them apart, being null for
    // R14 and a helix for 2000.
    EXPECT_EQ(OdDbHelixPtr::cast(saved.get()).isNull(), version == OdDb::kDwgVersionR14);
  }
}

TEST_F(Helices, GroupsFollowTheSplinesAndACopyKeepsTheParameters) {
  OdDbHelixPtr h = helix(2.0, 0.5, false);
  h->assignConstraint(1);
  OdSmartPtr<OdDbRecordingDxfFiler> filer =
      OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
  h->writeDxfFields(filer.get());
  const std::string dump = filer->dump();
  const std::size_t spline = dump.find("\"AcDbSpline\""), marker = dump.find("\"AcDbHelix\"");
  ASSERT_NE(marker, std::string::npos) << dump;
  // If the spline marker is missing, find gives npos, the largest value, and the comparison fails
  // as it should.
  EXPECT_LT(spline, marker);
  // The search starts at the helix marker, so that groups with the same codes in the spline part
  // cannot match. The text also fixes the order: the axis point comes before the start point.
  EXPECT_NE(dump.find("wrInt32 90 27\nwrInt32 91 1\nwrPoint3d 10 (0, 0, 0)\nwrPoint3d 11 (0.5, 0, 0)\n", marker),
            std::string::npos)
      << dump;
  // False is the clockwise helix made above, and 1 is the constraint set on it.
  EXPECT_NE(dump.find("wrBool 290 false\nwrUInt8 280 1\n", marker), std::string::npos) << dump;

  // A copy is filed and read back: the parameters travel and the copy regenerates.
  OdDbHelixPtr copy = OdDbHelixPtr::cast(h->cloneObject().get());
  ASSERT_FALSE(copy.isNull());
  EXPECT_DOUBLE_EQ(copy->turns(), 2.0);
  EXPECT_DOUBLE_EQ(copy->turnHeight(), 2.0);
  EXPECT_TRUE(copy->startPoint().isEqualTo(OdGePoint3d(0.5, 0, 0)));
  EXPECT_EQ(copy->constraint(), 1);
  EXPECT_FALSE(copy->isCounterClockwise());
  // Two turns give 8 * 2 + 1 = 17 points.
  EXPECT_EQ(copy->fetchFitPointCount(), 17);
}

}  // namespace entities_helix_test
