// Splines read from DXF groups: fit and control definitions, repeated fit points, and records no
// curve can be made of.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdStripedLockGuard.h"
#include "runtime/threads/ThreadsCounter.h"
#include "tests/entities/DrawRecordingFake.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "entities/curves/OdDbSpline.h"
#include "runtime/errors/OdError.h"
#include "tests/entities/BlockReferenceTestSupport.h"

namespace entities_spline_test {

namespace {

using brtest::near;
using Groups = std::function<void(OdDbRecordingDxfFiler*)>;

// Builds the record in memory: the two subclass markers go in first, then whatever the callback
// adds, so a callback writes just the spline's own groups. The result of the read is handed back
// unchecked, which lets a case expect a failure.
OdResult readSpline(const OdDbSplinePtr& spline, const Groups& groups) {
  OdSmartPtr<OdDbRecordingDxfFiler> filer =
      OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
  filer->writeString(100, OdString(OD_T("AcDbEntity")));
  filer->writeString(100, OdString(OD_T("AcDbSpline")));
  groups(filer.get());
  // Reading starts where the filer stands, so without the rewind the loader would begin after the
  // last group written.
  filer->rewind();
  return spline->readDxfFields(filer.get());
}

// A degree 2 spline on three control points, which needs 3 + 2 + 1 = 6 knots. The caller picks the
// knots, and group 72 is taken from their number, so a wrong number of knots disagrees with the
// control points and not with its own count.
void controlGroups(OdDbRecordingDxfFiler* f, std::initializer_list<double> knots) {
  f->writeInt16(70, 8);
  f->writeInt16(71, 2);
  f->writeInt16(72, static_cast<OdInt16>(knots.size()));
  f->writeInt16(73, 3);
  f->writeInt16(74, 0);
  for (double k : knots) f->writeDouble(40, k);
  f->writePoint3d(10, OdGePoint3d(0, 0, 0));
  f->writePoint3d(10, OdGePoint3d(1, 1, 0));
  f->writePoint3d(10, OdGePoint3d(2, 0, 0));
}

class Splines : public BlockFixture {};

}  // namespace

TEST_F(Splines, DxfDefinitions) {
  struct Case {
    const char* name;
    Groups groups;
    OdResult result;
    // A negative controlPoints means the count is not compared. For a case that expects an error,
    // the counts and points are never looked at.
    int controlPoints, fitPoints;
    OdGePoint3d start, end;
  };
  const Case cases[] = {
      {"control points",
       [](OdDbRecordingDxfFiler* f) {
         // Three equal knots at either end, degree + 1, make the curve start on the first control
         // point and end on the last.
         controlGroups(f, {0, 0, 0, 1, 1, 1});
       },
       eOk,
       3,
       0,
       {0, 0, 0},
       {2, 0, 0}},
      {"fit points win over control points; a repeated fit point is kept once",
       [](OdDbRecordingDxfFiler* f) {
         // The control points end at (2,0,0) and the fit points at (3,0,0), so the expected end
         // tells which definition was used. Group 74 still says 0 fit points, and the four that
         // follow must be read all the same.
         controlGroups(f, {0, 0, 0, 1, 1, 1});
         f->writePoint3d(11, OdGePoint3d(0, 0, 0));
         f->writePoint3d(11, OdGePoint3d(1, 2, 0));
         f->writePoint3d(11, OdGePoint3d(1, 2, 0));
         f->writePoint3d(11, OdGePoint3d(3, 0, 0));
       },
       eOk,
       -1,
       3,
       {0, 0, 0},
       {3, 0, 0}},
      {"a start knot repeated past degree + 1: the point before it reaches no part of the curve",
       [](OdDbRecordingDxfFiler* f) {
         f->writeInt16(70, 8);
         f->writeInt16(71, 2);
         // 4 + 2 + 1 = 7 knots, so the count is right. The first control point acts over the first
         // four knots, all 0, a span of no width: (5,5,0) has no influence, is dropped, and the
         // curve starts at (0,0,0).
         f->writeInt16(72, 7);
         f->writeInt16(73, 4);
         f->writeInt16(74, 0);
         for (double k : {0, 0, 0, 0, 1, 1, 1}) f->writeDouble(40, k);
         for (const OdGePoint3d& p :
              {OdGePoint3d(5, 5, 0), OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 0, 0)})
           f->writePoint3d(10, p);
       },
       eOk,
       3,
       0,
       {0, 0, 0},
       {2, 0, 0}},
      {"decreasing knots",
       [](OdDbRecordingDxfFiler* f) {
         // Six knots is the right number, so the step back from 1 to 0.5 is the sole reason to
         // refuse the record.
         controlGroups(f, {0, 0, 0, 1, 0.5, 1});
       },
       eInvalidInput,
       -1,
       0,
       {},
       {}},
      {"knots that do not fit the control points",
       [](OdDbRecordingDxfFiler* f) {
         // Four knots in order, and group 72 agrees with them, but three control points of degree
         // 2 need six.
         controlGroups(f, {0, 0, 1, 1});
       },
       eInvalidInput,
       -1,
       0,
       {},
       {}},
      {"a fit point out of range",
       [](OdDbRecordingDxfFiler* f) {
         f->writePoint3d(11, OdGePoint3d(0, 0, 0));
         // 1e32 is a finite double, so a test for infinity or NaN alone would let it through.
         f->writePoint3d(11, OdGePoint3d(1e32, 0, 0));
       },
       eInvalidInput,
       -1,
       0,
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbSplinePtr spline = OdDbSpline::createObject();
    ASSERT_EQ(readSpline(spline, c.groups), c.result);
    // After a refused read there is no curve to measure.
    if (c.result != eOk) continue;
    if (c.controlPoints >= 0) {
      EXPECT_EQ(spline->fetchControlPointCount(), c.controlPoints);
    }
    EXPECT_EQ(spline->fetchFitPointCount(), c.fitPoints);
    OdGePoint3d start, end;
    ASSERT_EQ(spline->fetchStartPoint(start), eOk);
    EXPECT_TRUE(near(start, c.start, 1e-9)) << drawtest::pt(start);
    ASSERT_EQ(spline->fetchEndPoint(end), eOk);
    EXPECT_TRUE(near(end, c.end, 1e-9)) << drawtest::pt(end);
  }
}

TEST_F(Splines, DrawsTheCurveAndItsFrameWhenShown) {
  OdDbSplinePtr spline = OdDbSpline::createObject();
  ASSERT_EQ(readSpline(spline, [](OdDbRecordingDxfFiler* f) { controlGroups(f, {0, 0, 0, 1, 1, 1}); }), eOk);
  spline->assignFlags(OdDbSpline::kFrameShown);
  drawtest::Recorder r;
  EXPECT_TRUE(spline->produceWorldGeometry(&r.world));
  // Each control point is expected as a polyline of two equal vertices, a dot. The comparison is
  // of the whole list, so the curve itself must not turn up as a polyline.
  EXPECT_EQ(r.log.only("polyline"),
            (std::vector<std::string>{"polyline (0,0,0) (0,0,0) n=none m=-1", "polyline (1,1,0) (1,1,0) n=none m=-1",
                                      "polyline (2,0,0) (2,0,0) n=none m=-1"}));
  double start = 0, end = 0;
  ASSERT_EQ(spline->fetchStartParam(start), eOk);
  ASSERT_EQ(spline->fetchEndParam(end), eOk);
  OdGePoint3d p;
  // A parameter past the end is refused, not clamped to the end point.
  EXPECT_EQ(spline->pointForParam(end + 1, p), eInvalidInput);
  ASSERT_EQ(spline->pointForParam((start + end) / 2, p), eOk);
  // At the middle the weights of the three points are 1/4, 1/2 and 1/4: x = 0.5 + 0.5 = 1 and y =
  // 0.5 * 1 = 0.5.
  EXPECT_TRUE(near(p, OdGePoint3d(1, 0.5, 0), 1e-9)) << drawtest::pt(p);
}

// On a threaded drawing, a thread that draws a spline waits while another holds its stripe.
TEST_F(Splines, ThreadsDrawingOneSplineTakeTurns) {
  using namespace std::chrono_literals;
  OdDbSplinePtr spline = OdDbSpline::createObject();
  ASSERT_EQ(readSpline(spline, [](OdDbRecordingDxfFiler* f) { controlGroups(f, {0, 0, 0, 1, 1, 1}); }), eOk);
  open<OdDbBlockTableRecord>(modelSpaceId())->addEntity(spline);
  // This call and the thread count below are both undone at the end of the test, once the second
  // thread has finished.
  m_db->integerDatabaseOp(1);
  runningThreadsCounter().increment();
  {
    OdStripedLockGuard held(spline.get(), m_db.get());
    // If the guard held nothing, the other thread would have no reason to wait and the check below
    // would mean nothing.
    ASSERT_TRUE(held.isLocked());
    std::atomic<bool> drawn{false};
    std::thread other([&] {
      drawtest::Recorder r;
      spline->produceWorldGeometry(&r.world);
      drawn = true;
    });
    // Time enough for the other thread to start and finish its drawing if nothing stopped it.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(drawn);
    // The lock must go before the join: the other thread waits for it, so joining first would hang
    // both.
    held.unlock();
    other.join();
    EXPECT_TRUE(drawn);
  }
  runningThreadsCounter().decrement();
  m_db->integerDatabaseOp(0);
}

namespace {
// A degree-1 spline through the points, with knots 0 .. n-1.
OdDbSplinePtr polygonal(std::initializer_list<OdGePoint3d> points) {
  // For n points this gives n + 2 knots, as degree 1 needs: four points get 0, 0, 1, 2, 3, 3. The
  // doubled ends put the curve on its first and last points, and parameter i falls on point i.
  OdGePoint3dArray controls;
  for (const OdGePoint3d& p : points) controls.push_back(p);
  OdGeDoubleArray knots;
  knots.push_back(0);
  for (unsigned i = 0; i < controls.size(); ++i) knots.push_back(i);
  knots.push_back(controls.size() - 1.0);
  OdDbSplinePtr spline = OdDbSpline::createObject();
  spline->assignNurbsDataFromValues(1, false, false, false, controls, knots, OdGeDoubleArray(), 1e-10, 1e-9);
  return spline;
}
}  // namespace

TEST_F(Splines, CurveQueriesAlongTheCurve) {
  // Straight from (0,0,0) to (4,0,0) over the parameters 0 to 1.
  OdDbSplinePtr line = polygonal({OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0)});
  double value = 0;
  ASSERT_EQ(line->paramForPoint(OdGePoint3d(1, 0, 0), value), eOk);
  // x = 4t on this line, so x = 1 lies at 0.25; the distances below follow from the same relation.
  EXPECT_NEAR(value, 0.25, 1e-9);
  // One unit off the line: the point is refused, not projected onto the curve.
  EXPECT_EQ(line->paramForPoint(OdGePoint3d(1, 1, 0), value), eInvalidInput);
  ASSERT_EQ(line->distanceForParam(0.5, value), eOk);
  EXPECT_NEAR(value, 2, 1e-9);
  // Past the end the distance is the whole length.
  ASSERT_EQ(line->distanceForParam(3, value), eOk);
  EXPECT_NEAR(value, 4, 1e-9);
  ASSERT_EQ(line->paramForDistance(3, value), eOk);
  EXPECT_NEAR(value, 0.75, 1e-6);
  OdGePoint3d point;
  ASSERT_EQ(line->pointForDistance(1, point), eOk);
  EXPECT_TRUE(near(point, OdGePoint3d(1, 0, 0), 1e-6));
  OdGeVector3d d;
  ASSERT_EQ(line->firstDerivativeForParam(0.5, d), eOk);
  EXPECT_TRUE(near(d, OdGeVector3d(4, 0, 0), 1e-9));
  ASSERT_EQ(line->secondDerivativeForParam(0.5, d), eOk);
  EXPECT_TRUE(near(d, OdGeVector3d(0, 0, 0), 1e-9));
  // Unlike distanceForParam, the derivatives do not accept a parameter outside 0 to 1.
  EXPECT_EQ(line->firstDerivativeForParam(1.5, d), eInvalidInput);
  EXPECT_EQ(line->secondDerivativeForParam(-0.5, d), eInvalidInput);

  line->reverseDirection();
  ASSERT_EQ(line->fetchStartPoint(point), eOk);
  EXPECT_TRUE(near(point, OdGePoint3d(4, 0, 0)));

  // A closed unit square.
  OdDbSplinePtr square = polygonal(
      {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(0, 0, 0)});
  ASSERT_EQ(square->fetchArea(value), eOk);
  EXPECT_NEAR(value, 1, 1e-6);
}

TEST_F(Splines, SplitAtParamsMakesOneSplinePerPiece) {
  // The points sit at x = 0, 1, 2, 3 with knots to match, so x equals the parameter and the
  // expected ends can be read as parameters.
  OdDbSplinePtr spline =
      polygonal({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(3, 0, 0)});
  // Set before the split so that the pieces can be seen to take the source's colour.
  spline->setColorIndexValue(4);
  struct Case {
    const char* name;
    std::vector<double> params;
    std::vector<double> ends;  // x of each piece's end
  };
  // In the first case 2.5, 1, 1 cuts at 1 and 2.5, giving 0 to 1, 1 to 2.5 and 2.5 to 3; the
  // second 1 adds no empty piece. With no usable cut the result is still one piece, the whole
  // curve.
  const Case cases[] = {
      {"unsorted and repeated", {2.5, 1, 1}, {1, 2.5, 3}},
      {"ends and outside left out", {0, 3, -1, 7}, {3}},
      {"none", {}, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGeDoubleArray params;
    for (double p : c.params) params.push_back(p);
    OdRxObjectPtrArray pieces;
    ASSERT_EQ(spline->splitAtParams(params, pieces), eOk);
    ASSERT_EQ(pieces.size(), c.ends.size());
    double start = 0;
    for (unsigned i = 0; i < pieces.size(); ++i) {
      OdDbSplinePtr piece = OdDbSplinePtr::cast(pieces[i].get());
      ASSERT_FALSE(piece.isNull());
      EXPECT_EQ(piece->fetchColorIndex(), 4);
      OdGePoint3d a, b;
      ASSERT_EQ(piece->fetchStartPoint(a), eOk);
      ASSERT_EQ(piece->fetchEndPoint(b), eOk);
      EXPECT_NEAR(a.x, start, 1e-9);
      EXPECT_NEAR(b.x, c.ends[i], 1e-9);
      // The next piece must start where this one ended, so a gap, an overlap or a wrong order
      // fails.
      start = b.x;
    }
  }
}

}  // namespace entities_spline_test
