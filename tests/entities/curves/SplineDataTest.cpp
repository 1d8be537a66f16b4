// The spline's definition access, planarity, extension, DWG and DXF records, the extended data
// that carries its newer flags through older files, and its audit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/xdata/OdResBuf.h"
#include "entities/curves/OdDbSpline.h"
#include "entities/curves/OdDbSplineImpl.h"
#include "entities/curves/OdDbSplinePE.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/entities/BlockReferenceTestSupport.h"
#include "tests/entities/DrawRecordingFake.h"
#include "tests/support/AuditFindings.h"
#include "tests/entities/PolylineTestSupport.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "runtime/streams/OdFlatMemStream.h"

namespace entities_spline_data_test {

namespace {

using brtest::near;

OdGePoint3dArray pointsOf(std::initializer_list<OdGePoint3d> list) {
  OdGePoint3dArray out;
  for (const OdGePoint3d& p : list) out.push_back(p);
  return out;
}
OdGeDoubleArray valuesOf(std::initializer_list<double> list) {
  OdGeDoubleArray out;
  for (double v : list) out.push_back(v);
  return out;
}

// Always a cubic. A zero tangent counts as not given, so the defaults leave both end directions to
// the interpolation.
OdDbSplinePtr fitSpline(std::initializer_list<OdGePoint3d> points, const OdGeVector3d& start = OdGeVector3d(),
                        const OdGeVector3d& end = OdGeVector3d()) {
  OdDbSplinePtr spline = OdDbSpline::createObject();
  spline->assignFitData(pointsOf(points), 3, 1e-10, start, end);
  return spline;
}

// A quadratic with three control points.
OdDbSplinePtr controlSpline(std::initializer_list<OdGePoint3d> points, const OdGeDoubleArray& weights = {}) {
  OdDbSplinePtr spline = OdDbSpline::createObject();
  // Six knots suit exactly three control points of degree 2 (3 + 2 + 1), so callers must pass
  // three. With every knot at an end the curve is a single piece from the first point to the last.
  // Passing weights is what makes it rational.
  spline->assignNurbsDataFromValues(2, !weights.isEmpty(), false, false, pointsOf(points), valuesOf({0, 0, 0, 1, 1, 1}),
                                    weights, 1e-10, 1e-9);
  return spline;
}

std::vector<OdGePoint3d> fitPoints(const OdDbSpline* s) {
  std::vector<OdGePoint3d> out;
  for (int i = 0; i < s->fetchFitPointCount(); ++i) out.push_back(s->fetchFitPointAt(i));
  return out;
}
std::vector<OdGePoint3d> controlPoints(const OdDbSpline* s) {
  std::vector<OdGePoint3d> out;
  for (int i = 0; i < s->fetchControlPointCount(); ++i) out.push_back(s->fetchControlPointAt(i));
  return out;
}
void expectSamePoints(const std::vector<OdGePoint3d>& a, const std::vector<OdGePoint3d>& b) {
  // A failed ASSERT returns from this helper alone, which keeps the loop from indexing past the
  // shorter list while the calling test runs on.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(near(a[i], b[i], 1e-9)) << i;
}

// The two splines pass through the same points at the same fractions of their end parameters.
void expectSameCurve(const OdDbSpline* a, const OdDbSpline* b, std::initializer_list<double> fractions) {
  // Fractions are scaled by each curve's own end parameter, so two curves with different knot
  // ranges can still be compared: with ends 1 and 4, the fraction 0.5 reads them at 0.5 and 2.
  // This takes both curves to start at parameter 0.
  double endA = 0, endB = 0;
  a->fetchEndParam(endA);
  b->fetchEndParam(endB);
  for (double t : fractions) {
    OdGePoint3d p, q;
    ASSERT_EQ(a->pointForParam(t * endA, p), eOk);
    ASSERT_EQ(b->pointForParam(t * endB, q), eOk);
    EXPECT_TRUE(near(p, q, 1e-9)) << t;
  }
}

// Carries splines through recorded DWG and DXF records held in memory. A round trip writes the
// fields of one spline, rewinds the filer and reads them into a new spline of the model space, so
// a test sees just what the record preserves.
class SplineData : public BlockFixture {
 protected:
  // The version given here decides which form of the record the spline writes and reads; the filer
  // is also tied to the fixture's database.
  OdSmartPtr<OdDbRecordingDwgFiler> dwgFiler(OdDb::DwgVersion version) {
    OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
    filer->setDatabase(m_db.get());
    return filer;
  }
  // Gives the spline an object id in the fixture's database, which the tests on erasing, replacing
  // and auditing look up. The same object is returned, so calls can be nested.
  OdDbSplinePtr inModelSpace(OdDbSplinePtr spline) {
    m_db->addObjectToDatabase(spline.get(), modelSpaceId());
    return spline;
  }
  // Written for the version and read back into a new spline of the model space.
  OdDbSplinePtr throughDwg(const OdDbSpline* spline, OdDb::DwgVersion version, OdResult expected = eOk) {
    OdSmartPtr<OdDbRecordingDwgFiler> filer = dwgFiler(version);
    spline->writeDwgFields(filer.get());
    OdDbSplinePtr back = inModelSpace(OdDbSpline::createObject());
    // Writing has left the filer behind its last entry; reading has to begin again at the first.
    filer->rewind();
    // An EXPECT, since googletest's ASSERT macros cannot be used in a function that returns a
    // value. The spline is returned even when the read gives another result.
    EXPECT_EQ(back->readDwgFields(filer.get()), expected);
    return back;
  }
  // The filer comes back without being rewound: tests that look into its log can use it directly,
  // while throughDxf rewinds it before reading.
  OdSmartPtr<OdDbRecordingDxfFiler> dxfOf(const OdDbSpline* spline) {
    OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
    filer->setDatabase(m_db.get());
    spline->writeDxfFields(filer.get());
    return filer;
  }
  OdDbSplinePtr throughDxf(const OdDbSpline* spline) {
    OdSmartPtr<OdDbRecordingDxfFiler> filer = dxfOf(spline);
    OdDbSplinePtr back = inModelSpace(OdDbSpline::createObject());
    filer->rewind();
    EXPECT_EQ(back->readDxfFields(filer.get()), eOk);
    return back;
  }
};

// The value of the first DXF group of the code, or -1.
OdInt64 dxfInteger(const OdDbRecordingDxfFiler* filer, int code) {
  for (const auto& e : filer->log().entries())
    if (e.groupCode == code) return e.integer;
  return -1;
}
int dxfCount(const OdDbRecordingDxfFiler* filer, int code) {
  int n = 0;
  for (const auto& e : filer->log().entries()) n += e.groupCode == code;
  return n;
}

// The DXF groups of a cubic fit spline with the 70 flags and the fit points, rewound for reading.
OdSmartPtr<OdDbRecordingDxfFiler> fitRecord(OdInt16 flags, std::initializer_list<OdGePoint3d> points) {
  // Writes the subclass markers, the flags (70), the degree (71), the number of fit points (74)
  // and the points themselves (11). There are no knots or control points, so the reader has to
  // make the curve from the fit points.
  OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
  filer->writeString(100, OdString(OD_T("AcDbEntity")));
  filer->writeString(100, OdString(OD_T("AcDbSpline")));
  filer->writeInt16(70, flags);
  filer->writeInt16(71, 3);
  filer->writeInt16(74, static_cast<OdInt16>(points.size()));
  for (const OdGePoint3d& p : points) filer->writePoint3d(11, p);
  filer->rewind();
  return filer;
}

}  // namespace

// A spline is usable straight after creation: it already has two fit points, and its parameter
// range yields points without any data being assigned.
TEST_F(SplineData, NewSplineIsTheStraightFitCurveOfUnitLength) {
  OdDbSplinePtr spline = OdDbSpline::createObject();
  expectSamePoints(fitPoints(spline.get()), {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)});
  OdGePoint3d mid;
  double start = 0, end = 0;
  ASSERT_EQ(spline->fetchStartParam(start), eOk);
  ASSERT_EQ(spline->fetchEndParam(end), eOk);
  ASSERT_EQ(spline->pointForParam((start + end) / 2, mid), eOk);
  EXPECT_TRUE(near(mid, OdGePoint3d(0.5, 0, 0), 1e-9));
  // Planar in the x-y plane until its geometry changes.
  OdGePlane plane;
  OdInt32 kind = -1;
  EXPECT_EQ(spline->planeOf(plane, kind), eOk);
  // The kinds met in these tests are 1 for a curve that fixes its plane, 2 for a straight one,
  // which lies in many planes, and 0 for one that leaves any plane.
  EXPECT_EQ(kind, 1);
  EXPECT_TRUE(plane.normal().isEqualTo(OdGeVector3d(0, 0, 1)));
}

// All three cases pass false for closed and periodic. The last one still reads back true for both,
// because its first and last control points coincide: these answers follow the geometry and not
// the arguments.
TEST_F(SplineData, ControlDefinitionComesBackAsGiven) {
  struct Case {
    const char* name;
    std::vector<OdGePoint3d> points;
    std::vector<double> weights;
    bool closed, periodic;
  };
  const Case cases[] = {
      {"open, polynomial", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {}, false, false},
      {"open, rational", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {1, 0.5, 1}, false, false},
      // Ends that meet: closed by the control-point tolerance, periodic by the ends.
      {"ends meet", {{0, 0, 0}, {1, 1, 0}, {0, 0, 0}}, {}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGePoint3dArray points;
    for (const OdGePoint3d& p : c.points) points.push_back(p);
    OdGeDoubleArray weights;
    for (double w : c.weights) weights.push_back(w);
    OdDbSplinePtr spline = OdDbSpline::createObject();
    // The knot tolerance travels inside the knot sequence and the control-point tolerance is
    // passed separately. They differ, 1e-8 and 1e-7, so that mixing them up would show in the last
    // two checks.
    spline->assignNurbsData(2, !weights.isEmpty(), false, false, points,
                            OdGeKnotSequence(valuesOf({0, 0, 0, 1, 1, 1}), 1e-8), weights, 1e-7, 1e-8);
    int degree = 0;
    bool rational = false, closed = false, periodic = false;
    OdGePoint3dArray cps;
    OdGeDoubleArray knots, ws;
    double cpTol = 0, knotTol = 0;
    spline->getNurbsDataInto(degree, rational, closed, periodic, cps, knots, ws, cpTol, knotTol);
    EXPECT_EQ(degree, 2);
    EXPECT_EQ(rational, !c.weights.empty());
    EXPECT_EQ(closed, c.closed);
    EXPECT_EQ(periodic, c.periodic);
    expectSamePoints(std::vector<OdGePoint3d>(cps.begin(), cps.end()), c.points);
    EXPECT_EQ(std::vector<double>(knots.begin(), knots.end()), (std::vector<double>{0, 0, 0, 1, 1, 1}));
    // Weights are compared just for a rational curve; the polynomial cases supply none.
    if (rational) {
      EXPECT_EQ(std::vector<double>(ws.begin(), ws.end()), c.weights);
    }
    EXPECT_EQ(cpTol, 1e-7);
    EXPECT_EQ(knotTol, 1e-8);
  }
}

// Each refused definition is tried on the same spline, and one comparison at the end shows that
// none of them left a trace.
TEST_F(SplineData, DefinitionsNoCurveCanHaveThrowAndKeepTheCurve) {
  OdDbSplinePtr spline = controlSpline({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 0, 0)});
  const auto before = controlPoints(spline.get());
  // Turns a throw into its error code and a normal return into eOk, so every refusal can be
  // checked with a plain comparison.
  auto code = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const OdError& e) {
      return e.code();
    }
    return eOk;
  };
  // The last point differs from the spline's own, (5, 5, 0) against (2, 0, 0), so a definition
  // that was refused but partly stored would be noticed at the end.
  const OdGePoint3dArray three = pointsOf({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(5, 5, 0)});
  EXPECT_EQ(code([&] {
              // The knots fall from 1 to 0.5, and a knot sequence may not decrease.
              spline->assignNurbsDataFromValues(2, false, false, false, three, valuesOf({0, 0, 1, 0.5, 1, 1}), {},
                                                1e-10, 1e-9);
            }),
            eGeneralModelingFailure);
  EXPECT_EQ(code([&] {
              // The curve is declared rational but has two weights for its three control points.
              spline->assignNurbsDataFromValues(2, true, false, false, three, valuesOf({0, 0, 0, 1, 1, 1}),
                                                valuesOf({1, 1}), 1e-10, 1e-9);
            }),
            eGeneralModelingFailure);
  EXPECT_EQ(code([&] {
              // The number and form of the points are fine here; the coordinate 1e32 is what gets
              // the definition refused.
              spline->assignFitData(pointsOf({OdGePoint3d(0, 0, 0), OdGePoint3d(1e32, 0, 0)}), 3, 1e-10, OdGeVector3d(),
                                    OdGeVector3d());
            }),
            eGeneralModelingFailure);
  expectSamePoints(controlPoints(spline.get()), before);
}

TEST_F(SplineData, FitTangentsAreUnitAndZeroMeansNotGiven) {
  OdDbSplinePtr spline =
      fitSpline({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 0, 0)}, OdGeVector3d(0, 3, 0));
  OdGeVector3d start, end;
  // Both flags start out opposite to the expected answers, so a call that left them untouched
  // would fail.
  bool startGiven = false, endGiven = true;
  spline->curve().getFitTangents(start, end, startGiven, endGiven);
  EXPECT_TRUE(startGiven);
  EXPECT_FALSE(endGiven);
  // The tangent went in as (0, 3, 0); its direction is kept and its length is not.
  EXPECT_TRUE(near(start, OdGeVector3d(0, 1, 0), 1e-12));
}

TEST_F(SplineData, PlanarityFollowsTheGeometry) {
  struct Case {
    const char* name;
    OdDbSplinePtr spline;
    OdResult result;
    OdInt32 kind;
    OdGeVector3d normal;
  };
  // The cases cover a straight curve, a plane through the origin, a plane away from the origin,
  // and points on a line where the end tangent alone decides the plane.
  const Case cases[] = {
      {"straight control points",
       controlSpline({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1), OdGePoint3d(2, 2, 2)}),
       eDegenerateGeometry,
       2,
       {}},
      {"twisted", controlSpline({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0)}), eOk, 1, {0, 0, 1}},
      {"in the plane x = 3, through its first fit point",
       fitSpline({OdGePoint3d(3, 0, 0), OdGePoint3d(3, 1, 1), OdGePoint3d(3, 0, 2)}),
       eOk,
       1,
       {1, 0, 0}},
      // The straight fit points and an end tangent off their line span a plane.
      {"straight fit points with a tangent off the line",
       fitSpline({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0)}, OdGeVector3d(),
                 OdGeVector3d(0, 1, 0)),
       eOk,
       1,
       {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGePlane plane;
    OdInt32 kind = -1;
    EXPECT_EQ(c.spline->planeOf(plane, kind), c.result);
    EXPECT_EQ(kind, c.kind);
    // Holds for the straight curve too: planeOf reports it as degenerate because no single plane
    // belongs to it, yet it does lie in a plane.
    EXPECT_EQ(c.spline->liesInPlane(), true);
    // A straight curve has no plane of its own, so there is no normal to compare.
    if (c.result != eOk) continue;
    // Parallel rather than equal, since a plane's normal may point to either side.
    EXPECT_TRUE(plane.normal().isParallelTo(c.normal)) << drawtest::pt(OdGePoint3d() + plane.normal());
    OdGePoint3d start;
    ASSERT_EQ(c.spline->fetchStartPoint(start), eOk);
    // The normal alone would not place the plane. For the case at x = 3, a plane through the
    // origin would have the right normal and still miss the curve.
    EXPECT_TRUE(plane.isOn(start));
  }
  // Out of its plane after one control point moves; back in after a rotation of the whole.
  OdDbSplinePtr twisted =
      fitSpline({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(1, 1, 1)});
  // The first three fit points lie in z = 0 and the fourth, (1, 1, 1), lies above it, so no plane
  // holds all four.
  OdGePlane plane;
  OdInt32 kind = -1;
  EXPECT_EQ(twisted->planeOf(plane, kind), eNonCoplanarGeometry);
  EXPECT_EQ(kind, 0);
  EXPECT_FALSE(twisted->liesInPlane());
  OdDbSplinePtr flat = fitSpline({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 0, 0)});
  // The plane is asked for once before the rotation, so an answer kept from this call and not
  // brought up to date would fail the check after it.
  ASSERT_EQ(flat->planeOf(plane, kind), eOk);
  // A quarter turn about x takes the normal from the z direction to the y direction.
  ASSERT_EQ(flat->applyTransform(OdGeMatrix3d::makeRotationMatrix(std::acos(-1.0) / 2, OdGeVector3d(1, 0, 0))), eOk);
  ASSERT_EQ(flat->planeOf(plane, kind), eOk);
  EXPECT_TRUE(plane.normal().isParallelTo(OdGeVector3d(0, 1, 0))) << drawtest::pt(OdGePoint3d() + plane.normal());
}

namespace {
// The two answers differ on purpose: one is a value with success, the other a value with an error.
// The spline has to hand on both the result and the value as the extension gave them.
struct AnsweringSplinePE : OdDbSplinePE {
  OdResult paramForPoint(const OdDbSpline*, const OdGePoint3d&, double& param) const override {
    param = 42;
    return eOk;
  }
  OdResult fetchArea(const OdDbSpline*, double& area) const override {
    area = 7;
    return eInvalidInput;
  }
};
}  // namespace

TEST_F(SplineData, AnAttachedExtensionAnswersParameterOfPointAndArea) {
  OdDbSplinePtr spline = controlSpline({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 0, 0)});
  double value = 0;
  // With no extension attached the spline gives no parameter for a point and returns
  // eInvalidInput; the last check of the test expects the same again.
  EXPECT_EQ(spline->paramForPoint(OdGePoint3d(5, 5, 5), value), eInvalidInput);
  OdStaticRxObject<AnsweringSplinePE> pe;
  // The extension is attached to the class descriptor and so answers for every spline, not just
  // this one. It is a local object, so it must be detached before the test ends, or the class
  // would keep a pointer to an object that is gone.
  OdDbSpline::desc()->addExtension(OdDbSplinePE::desc(), &pe);
  EXPECT_EQ(spline->paramForPoint(OdGePoint3d(5, 5, 5), value), eOk);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(spline->fetchArea(value), eInvalidInput);
  // The area arrives although the call returned an error, so the result does not hold back the
  // value.
  EXPECT_EQ(value, 7);
  OdDbSpline::desc()->removeExtension(OdDbSplinePE::desc());
  EXPECT_EQ(spline->paramForPoint(OdGePoint3d(5, 5, 5), value), eInvalidInput);
}

// Whichever form the record takes, the control points and the drawn curve must survive. What
// varies with version and definition is whether the fit points and the knot placing come back too.
TEST_F(SplineData, DwgRecordsBackByVersionAndForm) {
  struct Case {
    const char* name;
    std::function<OdDbSplinePtr()> make;
    OdDb::DwgVersion version;
    bool fitBack;  // the fit points come back (else only control points)
  };
  // Returns a maker instead of a spline, so each case builds its own object when its turn comes.
  auto fitWithParam = [](OdInt32 param) {
    return [param]() {
      OdDbSplinePtr s =
          fitSpline({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(3, 1, 0), OdGePoint3d(4, 4, 0)},
                    OdGeVector3d(1, 0, 0));
      // The knot placing is held twice, in the spline's data and in its curve. Both are set, so
      // that the code that is saved and the curve that is drawn agree.
      OdDbSplineImpl::getImpl(s.get())->m_knotParam = param;
      OdDbSplineImpl::getImpl(s.get())->m_curve.setFitKnotParameterization(param);
      s->assignFlags(OdDbSpline::kFitDefined);
      return s;
    };
  };
  const Case cases[] = {
      {"chord fit, 2010", fitWithParam(0), OdDb::kDwgVersionR2010, true},
      {"chord fit, 2013", fitWithParam(0), OdDb::kDwgVersionR2013, true},
      // Older files hold fit data only with chord knots.
      {"square-root fit, 2010", fitWithParam(1), OdDb::kDwgVersionR2010, false},
      {"square-root fit, 2013", fitWithParam(1), OdDb::kDwgVersionR2013, true},
      {"rational control, 2010",
       [] {
         return controlSpline({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 0, 0)}, valuesOf({1, 3, 1}));
       },
       OdDb::kDwgVersionR2010, false},
      {"rational control, 2013",
       [] {
         return controlSpline({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 0, 0)}, valuesOf({1, 3, 1}));
       },
       OdDb::kDwgVersionR2013, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbSplinePtr spline = c.make();
    OdDbSplinePtr back = throughDwg(spline.get(), c.version);
    if (c.fitBack) {
      expectSamePoints(fitPoints(back.get()), fitPoints(spline.get()));
      EXPECT_EQ(back->fetchKnotParameterization(), spline->fetchKnotParameterization());
    } else {
      // The definition falls back to control points: the record keeps the shape but no longer says
      // which points it was fitted through.
      EXPECT_EQ(back->fetchFitPointCount(), 0);
    }
    expectSamePoints(controlPoints(back.get()), controlPoints(spline.get()));
    // The rational cases use weights 1, 3, 1. Losing them would pull the curve away from its
    // middle control point, which the curve comparison after this would also show.
    EXPECT_EQ(back->curve().isRational(), spline->curve().isRational());
    expectSameCurve(spline.get(), back.get(), {0.2, 0.5, 0.9});
  }
}

TEST_F(SplineData, PeriodicFitSplinesOfNewerFilesComeBackClosed) {
  OdDbSplinePtr spline =
      fitSpline({OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 3, 0), OdGePoint3d(0, 3, 0)});
  // The periodic flag is set on a curve whose ends are still apart, (0, 0, 0) and (0, 3, 0);
  // closing it is left to the reader of the record.
  spline->assignFlags(OdDbSpline::kFitDefined | OdDbSpline::kPeriodic);
  struct Case {
    OdDb::DwgVersion version;
    bool closed;  // older records hold no closure of a fit definition
  };
  for (const Case& c : {Case{OdDb::kDwgVersionR2013, true}, Case{OdDb::kDwgVersionR2010, false}}) {
    SCOPED_TRACE(static_cast<int>(c.version));
    OdDbSplinePtr back = throughDwg(spline.get(), c.version);
    OdGePoint3d start, end;
    ASSERT_EQ(back->fetchStartPoint(start), eOk);
    ASSERT_EQ(back->fetchEndPoint(end), eOk);
    EXPECT_TRUE(near(start, OdGePoint3d(0, 0, 0), 1e-9));
    // Closed and open records begin at the same point; the difference shows in where the curve
    // ends.
    EXPECT_EQ(start.isEqualTo(end), c.closed) << drawtest::pt(end);
    EXPECT_EQ(back->isClosedCurve(), c.closed);
    // The fit points stay, the closed curve repeating the first at the end.
    std::vector<OdGePoint3d> expected = fitPoints(spline.get());
    // A closed curve comes back with five fit points for the four written, the fifth being the
    // first again.
    if (c.closed) expected.push_back(expected.front());
    expectSamePoints(fitPoints(back.get()), expected);
    // A second trip keeps the curve as it is.
    OdDbSplinePtr again = throughDwg(back.get(), c.version);
    // The list is the same as after the first trip, so a curve that already ends on its first
    // point does not get that point a second time.
    expectSamePoints(fitPoints(again.get()), expected);
    expectSameCurve(back.get(), again.get(), {0.3, 0.7});
  }
}

// A closed fit spline as a file writes it: the fit points do not repeat the first, the flags say
// closed and periodic. The DXF record gives the curve its 2013 DWG twin gives.
TEST_F(SplineData, ClosedFitSplinesOfDxfFilesAreClosedAsTheirDwgTwins) {
  const OdGePoint3d points[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 3, 0), OdGePoint3d(0, 3, 0)};
  OdDbSplinePtr twin = fitSpline({points[0], points[1], points[2], points[3]});
  twin->assignFlags(OdDbSpline::kFitDefined | OdDbSpline::kPeriodic);
  // The flag alone leaves the four fit points as given. Reading the 2013 record is what closes the
  // curve, so the result of that trip serves as the model for the DXF cases.
  twin = throughDwg(twin.get(), OdDb::kDwgVersionR2013);
  ASSERT_TRUE(twin->isClosedCurve());
  struct Case {
    const char* name;
    OdInt16 flags;
    bool closed;
  };
  // Bits 1 and 2 mark closed and periodic, and 8 marks planar. The sums are 1067, 11 and 1064; the
  // first and last differ just in the bits 1 and 2, which are what closes the curve.
  const Case cases[] = {
      {"2013 form, closed", 1024 | 32 | 8 | 2 | 1, true},
      {"older form, closed", 8 | 2 | 1, true},
      {"open", 1024 | 32 | 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbRecordingDxfFiler> filer = fitRecord(c.flags, {points[0], points[1], points[2], points[3]});
    OdDbSplinePtr spline = inModelSpace(OdDbSpline::createObject());
    ASSERT_EQ(spline->readDxfFields(filer.get()), eOk);
    EXPECT_EQ(spline->isClosedCurve(), c.closed);
    OdGePoint3d start, end;
    ASSERT_EQ(spline->fetchStartPoint(start), eOk);
    ASSERT_EQ(spline->fetchEndPoint(end), eOk);
    EXPECT_TRUE(near(start, points[0], 1e-9));
    // An open curve ends at the last fit point, (0, 3, 0), while a closed one returns to the
    // first, (0, 0, 0).
    EXPECT_TRUE(near(end, c.closed ? points[0] : points[3], 1e-9)) << drawtest::pt(end);
    if (c.closed) {
      expectSamePoints(fitPoints(spline.get()), fitPoints(twin.get()));
      expectSameCurve(spline.get(), twin.get(), {0.1, 0.4, 0.6, 0.9});
    }
  }
}

// A closed fit spline turns smoothly through its start: the direction leaving the start is the
// direction arriving at the end, whether the fit points repeat the first or not, and whether the file
// gives the control points and knots beside them or not. Given control data shape the curve.
TEST_F(SplineData, ClosedFitSplinesHaveNoCornerAtTheirStart) {
  // Six points that do not repeat the first. The cases that need the repetition append it while
  // writing the record.
  const std::vector<OdGePoint3d> fit = {
      OdGePoint3d(-1.135298664976644, -5.184552823386357, 0), OdGePoint3d(0.4973351706329325, -4.16938947688553, 0),
      OdGePoint3d(1.721810547340114, -4.922912785628411, 0),  OdGePoint3d(2.266021825876639, -4.504288725215701, 0),
      OdGePoint3d(0.8217688174527835, -6.628805831810213, 0), OdGePoint3d(-0.5387593788885294, -5.320605643020488, 0)};
  // Thirteen knots belong to the nine control points below at degree 3 (9 + 3 + 1). The end knots
  // are fourfold, so the curve begins at the first control point and ends at the last, which are
  // the same point.
  const std::vector<double> knots = {0,
                                     0,
                                     0,
                                     0,
                                     1.9225113422958,
                                     3.360265606758616,
                                     4.046860115652172,
                                     6.615797578603358,
                                     8.503236241709848,
                                     9.11509365122363,
                                     9.11509365122363,
                                     9.11509365122363,
                                     9.11509365122363};
  const std::vector<OdGePoint3d> control = {
      OdGePoint3d(-1.135298664976644, -5.184552823386357, 0), OdGePoint3d(-1.476839932054117, -4.976346816997665, 0),
      OdGePoint3d(0.6933965948434737, -3.272375518465274, 0), OdGePoint3d(1.433830295746211, -5.424947301661069, 0),
      OdGePoint3d(3.018639792331153, -3.572852803680145, 0),  OdGePoint3d(0.5999523680431931, -8.242281734217539, 0),
      OdGePoint3d(0.0724465206984408, -5.204275996902797, 0), OdGePoint3d(-1.026599927903641, -5.250816353234804, 0),
      OdGePoint3d(-1.135298664976644, -5.184552823386357, 0)};
  struct Case {
    const char* name;
    OdInt16 flags;
    bool repeatFirst;  // the fit points end on the first again
    bool withControl;  // the file's control points and knots come with the fit points
  };
  const Case cases[] = {
      {"fit points only", 1024 | 32 | 8 | 2 | 1, false, false},
      {"fit points ending on the first", 1024 | 32 | 8 | 2 | 1, true, false},
      {"fit points ending on the first, with control data", 1024 | 32 | 8 | 2 | 1, true, true},
      {"fit points with control data", 1024 | 32 | 8 | 2 | 1, false, true},
      {"older form ending on the first", 8 | 2 | 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
    filer->writeString(100, OdString(OD_T("AcDbEntity")));
    filer->writeString(100, OdString(OD_T("AcDbSpline")));
    filer->writeInt16(70, c.flags);
    filer->writeInt16(71, 3);
    // Groups 72, 73 and 74 announce the numbers of knots, control points and fit points. They must
    // match the groups written after them: 13, 9 and 6, with 0 for the first two when the control
    // data are left out and 7 for the last when the first point is repeated.
    filer->writeInt16(72, static_cast<OdInt16>(c.withControl ? knots.size() : 0));
    filer->writeInt16(73, static_cast<OdInt16>(c.withControl ? control.size() : 0));
    filer->writeInt16(74, static_cast<OdInt16>(fit.size() + (c.repeatFirst ? 1 : 0)));
    // Groups 42, 43 and 44 are the tolerances for knots, control points and fit points.
    filer->writeDouble(42, 1e-9);
    filer->writeDouble(43, 1e-10);
    filer->writeDouble(44, 0);
    if (c.withControl) {
      for (double k : knots) filer->writeDouble(40, k);
      for (const OdGePoint3d& p : control) filer->writePoint3d(10, p);
    }
    for (const OdGePoint3d& p : fit) filer->writePoint3d(11, p);
    if (c.repeatFirst) filer->writePoint3d(11, fit.front());
    filer->rewind();
    OdDbSplinePtr spline = inModelSpace(OdDbSpline::createObject());
    ASSERT_EQ(spline->readDxfFields(filer.get()), eOk);
    EXPECT_TRUE(spline->isClosedCurve());
    double startParam = 0, endParam = 0;
    ASSERT_EQ(spline->fetchStartParam(startParam), eOk);
    ASSERT_EQ(spline->fetchEndParam(endParam), eOk);
    OdGePoint3d start, end;
    ASSERT_EQ(spline->pointForParam(startParam, start), eOk);
    ASSERT_EQ(spline->pointForParam(endParam, end), eOk);
    EXPECT_TRUE(near(start, fit.front(), 1e-9)) << drawtest::pt(start);
    EXPECT_TRUE(near(end, fit.front(), 1e-9)) << drawtest::pt(end);
    OdGeVector3d leaving, arriving;
    ASSERT_EQ(spline->firstDerivativeForParam(startParam, leaving), eOk);
    ASSERT_EQ(spline->firstDerivativeForParam(endParam, arriving), eOk);
    // A derivative of zero length has no direction, so both are checked before they are
    // normalized.
    ASSERT_GT(leaving.length(), 1e-9);
    ASSERT_GT(arriving.length(), 1e-9);
    // The dot product of unit vectors is the cosine of the angle between them; 1 - 1e-6 allows
    // about 0.08 degrees. The lengths are left out, since a smooth turn needs equal directions and
    // not equal speed.
    EXPECT_GT(leaving.normal().dot(arriving.normal()), 1 - 1e-6)
        << "leaving " << drawtest::pt(OdGePoint3d() + leaving) << " arriving "
        << drawtest::pt(OdGePoint3d() + arriving);
    // The curve passes through every fit point.
    std::vector<OdGePoint3d> samples;
    // The parameters at which the curve meets its fit points are not asked for. The curve is
    // sampled at 4001 places instead, and each fit point must have a sample close by; the bound of
    // 1e-2 leaves room for the gaps between samples.
    for (int i = 0; i <= 4000; ++i) {
      OdGePoint3d q;
      ASSERT_EQ(spline->pointForParam(startParam + (endParam - startParam) * i / 4000.0, q), eOk);
      samples.push_back(q);
    }
    for (const OdGePoint3d& p : fit) {
      double nearest = 1e300;
      for (const OdGePoint3d& q : samples) nearest = std::min(nearest, q.distanceTo(p));
      EXPECT_LT(nearest, 1e-2) << drawtest::pt(p);
    }
    if (c.withControl) {
      // The file's control data make the curve: it meets their curve at their parameters.
      OdGePoint3dArray controlArray;
      for (const OdGePoint3d& p : control) controlArray.push_back(p);
      // Built directly from the record's knots and control points, without the spline class, as an
      // independent curve to compare with.
      OdGeNurbCurve3d given(3, OdGeKnotSequence(static_cast<int>(knots.size()), knots.data()), controlArray,
                            OdGeDoubleArray(), false);
      for (double t : {1.0, 3.0, 5.0, 7.5}) {
        OdGePoint3d mine;
        // The parameter t belongs to the file's knots, which run from 0 to 9.115. It is taken as a
        // fraction of that range and carried over to the spline's own range, so the comparison
        // holds even if the two ranges differ.
        ASSERT_EQ(spline->pointForParam(startParam + (endParam - startParam) * t / knots.back(), mine), eOk);
        EXPECT_LT(mine.distanceTo(given.evalPoint(t)), 1e-6) << t;
      }
    }
  }
}

// Whether the defining end points meet is kept with the fit data by either reader; a record read into a
// spline that met before must clear it.
TEST_F(SplineData, EndsMeetStatusFollowsTheFitPointsOfEitherFile) {
  const OdGePoint3d meeting[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 3, 0),
                                 OdGePoint3d(0, 0, 0)};
  const OdGePoint3d apart[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 3, 0), OdGePoint3d(0, 3, 0)};
  // Reads the status bit straight from the implementation object, because the value under test is
  // the stored bit itself.
  auto endsMeet = [](const OdDbSpline* s) {
    return (OdDbSplineImpl::getImpl(s)->m_status & OdDbSplineImpl::kEndsMeet) != 0;
  };
  OdDbSplinePtr dwgTwin =
      throughDwg(fitSpline({meeting[0], meeting[1], meeting[2], meeting[3]}).get(), OdDb::kDwgVersionR2013);
  EXPECT_TRUE(endsMeet(dwgTwin.get()));
  OdDbSplinePtr spline = inModelSpace(OdDbSpline::createObject());
  // The flags are 8 alone, without the closed or periodic bits, so the status can come just from
  // the first and last fit points being equal.
  ASSERT_EQ(spline->readDxfFields(fitRecord(8, {meeting[0], meeting[1], meeting[2], meeting[3]}).get()), eOk);
  EXPECT_TRUE(endsMeet(spline.get()));
  // The same spline is read into again on purpose: its bit is set from the record before, and a
  // reader that merely sets the bit would leave it standing.
  ASSERT_EQ(spline->readDxfFields(fitRecord(8, {apart[0], apart[1], apart[2], apart[3]}).get()), eOk);
  EXPECT_FALSE(endsMeet(spline.get()));
}

TEST_F(SplineData, BadDwgRecordsEraseTheSpline) {
  struct Case {
    const char* name;
    std::function<void(OdDbRecordingDwgFiler*)> body;
  };
  // Writes the start of a control-point record, up to the knots: a leading 1, the degree 2, flags,
  // tolerances, then the two counts. The counts are parameters so that a case can announce more
  // than it goes on to write.
  auto controlHead = [](OdDbRecordingDwgFiler* f, OdInt32 knots, OdInt32 points) {
    f->writeInt32(1);
    f->writeInt32(2);
    f->writeBool(false);
    f->writeBool(false);
    f->writeBool(false);
    f->writeDouble(1e-9);
    f->writeDouble(1e-10);
    f->writeInt32(knots);
    f->writeInt32(points);
    f->writeBool(false);
  };
  // The first case writes -2147483647 - 1 because 2147483648 does not fit an int, so the smallest
  // value cannot be written as one negated int literal.
  const Case cases[] = {
      {"negative control point count", [&](OdDbRecordingDwgFiler* f) { controlHead(f, 6, -2147483647 - 1); }},
      {"control points the record does not hold",
       [&](OdDbRecordingDwgFiler* f) {
         // The head announces 2147483647 control points and a single one follows, so the reader
         // must fail when the record runs out.
         controlHead(f, 6, 2147483647);
         for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) f->writeDouble(k);
         f->writePoint3d(OdGePoint3d(0, 0, 0));
       }},
      {"decreasing knots",
       [&](OdDbRecordingDwgFiler* f) {
         controlHead(f, 6, 3);
         // The knots fall from 1.0 to 0.5. The counts are right, so the order of the knots is the
         // one thing that makes this record bad.
         for (double k : {0.0, 0.0, 1.0, 0.5, 1.0, 1.0}) f->writeDouble(k);
         for (int i = 0; i < 3; ++i) f->writePoint3d(OdGePoint3d(i, i % 2, 0));
       }},
      {"a fit point far out",
       [](OdDbRecordingDwgFiler* f) {
         // A leading 2 opens a fit record: degree 3, a tolerance, two zero tangents, then the
         // number of points and the points. The second lies at 2e31, beyond what a fit definition
         // accepts.
         f->writeInt32(2);
         f->writeInt32(3);
         f->writeDouble(1e-10);
         f->writeVector3d(OdGeVector3d());
         f->writeVector3d(OdGeVector3d());
         f->writeInt32(2);
         f->writePoint3d(OdGePoint3d(0, 0, 0));
         f->writePoint3d(OdGePoint3d(0, 2e31, 0));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbSplinePtr model = OdDbSpline::createObject();
    OdSmartPtr<OdDbRecordingDwgFiler> filer = dwgFiler(OdDb::kDwgVersionR2010);
    // The qualified call writes the common entity part without the spline's own fields. The case's
    // body then stands exactly where the reader expects the spline data to begin.
    model->OdDbEntity::writeDwgFields(filer.get());
    c.body(filer.get());
    OdDbSplinePtr back = inModelSpace(OdDbSpline::createObject());
    // The id is taken before the read, because the read erases the spline and the id is what shows
    // it afterwards.
    const OdDbObjectId id = back->ownId();
    filer->rewind();
    EXPECT_EQ(back->readDwgFields(filer.get()), eObjectWasErased);
    EXPECT_TRUE(id.isErasedOrMissing());
  }
}

// Three splines show what the flags in group 70 have to carry: closure found from the ends, a knot
// placing the fit data cannot express here, and a straight rational curve.
TEST_F(SplineData, DxfRecordsBack) {
  // Closed by its ends: 70 carries 1 and 2.
  OdDbSplinePtr closed =
      fitSpline({OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(0, 0, 0)});
  OdSmartPtr<OdDbRecordingDxfFiler> filer = dxfOf(closed.get());
  EXPECT_EQ(dxfInteger(filer.get(), 70) & 11, 11);  // closed, periodic, planar
  EXPECT_EQ(dxfCount(filer.get(), 11), 4);
  OdDbSplinePtr back = throughDxf(closed.get());
  expectSamePoints(fitPoints(back.get()), fitPoints(closed.get()));
  EXPECT_TRUE(back->liesInPlane());

  // Fit-defined with square-root knots: the fit data stays out, the code goes with 1024 and 64.
  OdDbSplinePtr sqrt = fitSpline({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(3, 1, 0)});
  OdDbSplineImpl::getImpl(sqrt.get())->m_knotParam = 1;
  OdDbSplineImpl::getImpl(sqrt.get())->m_curve.setFitKnotParameterization(1);
  sqrt->assignFlags(OdDbSpline::kFitDefined);
  filer = dxfOf(sqrt.get());
  // 1024 says that the flags carry a knot placing and 64 stands for the code 1 set above, so the
  // reader can restore the code without any fit points.
  EXPECT_EQ(dxfInteger(filer.get(), 70) & (1024 | 64), 1024 | 64);
  EXPECT_EQ(dxfCount(filer.get(), 11), 0);
  // The count is still written, as 0, and agrees with the absent fit points.
  EXPECT_EQ(dxfInteger(filer.get(), 74), 0);
  back = throughDxf(sqrt.get());
  EXPECT_EQ(back->fetchKnotParameterization(), 1);
  EXPECT_EQ(back->fetchFlags() & OdDbSpline::kFitDefined, OdDbSpline::kFitDefined);
  // With the fit data left out, the shape travels in the control points, which must come back
  // unchanged.
  expectSamePoints(controlPoints(back.get()), controlPoints(sqrt.get()));

  // Weights and a straight spline's flags.
  OdDbSplinePtr straight =
      controlSpline({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0)}, valuesOf({1, 2, 1}));
  filer = dxfOf(straight.get());
  // 4 is rational, 8 planar and 16 straight, 28 in all. A straight curve counts as planar as well,
  // and neither closed (1) nor periodic (2) is set.
  EXPECT_EQ(dxfInteger(filer.get(), 70), 4 | 8 | 16);
  // Group 41 holds one weight for each of the three control points.
  EXPECT_EQ(dxfCount(filer.get(), 41), 3);
  back = throughDxf(straight.get());
  EXPECT_TRUE(back->curve().isRational());
  OdGePlane plane;
  OdInt32 kind = -1;
  EXPECT_EQ(back->planeOf(plane, kind), eDegenerateGeometry);
  // Nothing for R12.
  OdSmartPtr<OdDbRecordingDxfFiler> r12 =
      OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR12);
  straight->writeDxfFields(r12.get());
  // The R12 format has no spline entity, so not even a subclass marker may be written.
  EXPECT_EQ(r12->log().size(), 0u);
}

TEST_F(SplineData, FitSplinesOfEveryParameterizationCodeHaveACurve) {
  // 15 and 16 name no placing of fit knots: the curve is still made, by chords.
  for (int bit : {32, 64, 128, 256, 512}) {
    SCOPED_TRACE(bit);
    // 1024 goes with exactly one placing bit in each round, and 8 marks the curve planar. The
    // largest sum, 1024 + 512 + 8 = 1544, fits the 16-bit group value.
    OdSmartPtr<OdDbRecordingDxfFiler> filer = fitRecord(
        static_cast<OdInt16>(1024 | bit | 8), {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(3, 1, 0)});
    OdDbSplinePtr spline = OdDbSpline::createObject();
    ASSERT_EQ(spline->readDxfFields(filer.get()), eOk);
    // The record holds fit points alone, so any control points must have been computed from them
    // while reading.
    EXPECT_GT(spline->fetchControlPointCount(), 0);
    OdGePoint3d end;
    ASSERT_EQ(spline->fetchEndPoint(end), eOk);
    EXPECT_TRUE(near(end, OdGePoint3d(3, 1, 0), 1e-9));
  }
}

TEST_F(SplineData, NewerFlagsTravelThroughOlderFilesAsExtendedData) {
  struct Case {
    const char* name;
    OdUInt32 flags;
    OdInt32 knotParam;
    std::vector<int> data;  // the 1070 values of "ACAD_SPLINE_DATA", empty for none
    std::vector<int> data2;  // of "ACAD_SPLINE_DATA2"
  };
  // The numbers run in pairs of a key and its value. In these cases 101 follows the shown frame,
  // 102 and 104 repeat the knot code, 103 goes with the periodic flag, and 100 is 1 where the
  // spline is not fit-defined. The second list is needed just for the periodic spline.
  const Case cases[] = {
      {"periodic control spline", OdDbSpline::kPeriodic, 15, {100, 1, 101, 0, 102, 15}, {103, 1, 104, 15}},
      {"uniform fit with its frame shown",
       OdDbSpline::kFitDefined | OdDbSpline::kFrameShown,
       2,
       {100, 0, 101, 1, 102, 2},
       {}},
      {"chord fit needs nothing", OdDbSpline::kFitDefined, 0, {}, {}},
  };
  // Walks the application's chain and keeps its 1070 integers in order. Without data for the
  // application the chain is null and the list stays empty, which is how a case states that
  // nothing was written.
  auto valuesOfApp = [](OdDbObject* o, const OdChar* app) {
    std::vector<int> out;
    OdResBufPtr chain = o->xDataFor(OdString(app));
    for (OdResBufPtr item = chain; item; item = item->next())
      if (item->typeCode() == 1070) out.push_back(item->int16Value());
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbSplinePtr spline = inModelSpace(fitSpline({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(3, 1, 0)}));
    spline->assignFlags(c.flags);
    OdDbSplineImpl::getImpl(spline.get())->m_knotParam = c.knotParam;
    // Called before the spline is written, as a save to an older version would: it attaches the
    // extended data to the spline itself.
    OdDbObjectImpl::getImpl(spline.get())->downgradeForSave(spline.get(), 0, OdDb::kDwgVersionR2007);
    EXPECT_EQ(valuesOfApp(spline.get(), OD_T("ACAD_SPLINE_DATA")), c.data);
    EXPECT_EQ(valuesOfApp(spline.get(), OD_T("ACAD_SPLINE_DATA2")), c.data2);

    // The version 27 record loses the flags; the extended data brings them back and goes.
    OdDbSplinePtr back = throughDwg(spline.get(), OdDb::kDwgVersionR2007);
    // The helper carries just the spline's fields from one object to the other, so the extended
    // data is handed over here before the upgrade looks for it.
    back->replaceXData(spline->xDataFor(OdString()).get());
    OdDbObjectImpl::getImpl(back.get())->upgradeAfterLoad(back.get(), 0, OdDb::kDwgVersionR2007);
    // The mask keeps the comparison to the three flags that the extended data stands for.
    EXPECT_EQ(back->fetchFlags() & (OdDbSpline::kFitDefined | OdDbSpline::kFrameShown | OdDbSpline::kPeriodic),
              c.flags);
    EXPECT_EQ(back->fetchKnotParameterization(), c.knotParam);
    // Once its values are back in the spline the extended data has to go, or a later save could
    // find an outdated copy beside the real flags.
    EXPECT_TRUE(back->xDataFor(OdString(OD_T("ACAD_SPLINE_DATA"))).isNull());
    EXPECT_TRUE(back->xDataFor(OdString(OD_T("ACAD_SPLINE_DATA2"))).isNull());
  }
  // Newer targets carry the flags in the record itself.
  OdDbSplinePtr spline = inModelSpace(fitSpline({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(3, 1, 0)}));
  // The same flag made both lists necessary for the 2007 target above; for 2013 no extended data
  // may appear.
  spline->assignFlags(OdDbSpline::kPeriodic);
  OdDbObjectImpl::getImpl(spline.get())->downgradeForSave(spline.get(), 0, OdDb::kDwgVersionR2013);
  EXPECT_TRUE(spline->xDataFor(OdString()).isNull());
}

TEST_F(SplineData, R12TargetsGetTheDrawnPiecesInPlaceOfTheSpline) {
  for (int version : {OdDb::kDwgVersionR12, OdDb::kDwgVersionAC1010}) {
    SCOPED_TRACE(version);
    OdDbSplinePtr spline = inModelSpace(fitSpline({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(3, 1, 0)}));
    const OdDbObjectId id = spline->ownId();
    OdDbObjectImpl::getImpl(spline.get())->downgradeForSave(spline.get(), 0, version);
    // Releases the test's own pointer, so that what is found next comes from the id and not from
    // the object held here.
    spline = nullptr;
    OdDbObjectPtr now = id.fetchObject(OdDb::kForRead, true);
    // An id that still leads to an object is not enough: that object must be a spline and must not
    // be erased, since another entity may have taken its place.
    const bool stillSpline = !now.isNull() && now->classDescriptor() == OdDbSpline::desc() && !id.isErasedOrMissing();
    // R12 is the last version whose target gets the pieces; a spline saved for the version after
    // it stays a spline.
    EXPECT_EQ(stillSpline, version > OdDb::kDwgVersionR12);
  }
}

// A file of an older version (no header: the oldest the loader knows) whose spline carries the
// extended data an older save leaves.
TEST_F(SplineData, AnOlderDxfFileBringsTheFlagsBackFromItsExtendedData) {
  // Group 70 is 8, which says planar and nothing else, and there are no control points or knots.
  // The fit flag, the frame, the periodic flag and the knot code 2 must therefore come from the
  // two lists at the entity's end. Both application names are entered in the APPID table.
  const std::string text = pltest::dxf({"0",    "SECTION",
                                        "2",    "TABLES",
                                        "0",    "TABLE",
                                        "2",    "LAYER",
                                        "70",   "1",
                                        "0",    "LAYER",
                                        "2",    "0",
                                        "70",   "0",
                                        "62",   "7",
                                        "6",    "CONTINUOUS",
                                        "0",    "ENDTAB",
                                        "0",    "TABLE",
                                        "2",    "APPID",
                                        "70",   "2",
                                        "0",    "APPID",
                                        "2",    "ACAD_SPLINE_DATA",
                                        "70",   "0",
                                        "0",    "APPID",
                                        "2",    "ACAD_SPLINE_DATA2",
                                        "70",   "0",
                                        "0",    "ENDTAB",
                                        "0",    "ENDSEC",
                                        "0",    "SECTION",
                                        "2",    "ENTITIES",
                                        "0",    "SPLINE",
                                        "8",    "0",
                                        "100",  "AcDbEntity",
                                        "100",  "AcDbSpline",
                                        "70",   "8",
                                        "71",   "3",
                                        "72",   "0",
                                        "73",   "0",
                                        "74",   "3",
                                        "11",   "0",
                                        "21",   "0",
                                        "31",   "0",
                                        "11",   "1",
                                        "21",   "2",
                                        "31",   "0",
                                        "11",   "3",
                                        "21",   "1",
                                        "31",   "0",
                                        "1001", "ACAD_SPLINE_DATA",
                                        "1070", "100",
                                        "1070", "0",
                                        "1070", "101",
                                        "1070", "1",
                                        "1070", "102",
                                        "1070", "2",
                                        "1001", "ACAD_SPLINE_DATA2",
                                        "1070", "103",
                                        "1070", "1",
                                        "1070", "104",
                                        "1070", "2",
                                        "0",    "ENDSEC",
                                        "0",    "EOF"});
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabaseHostedState::of(db)->setHostAppServices(&host);
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(const_cast<char*>(text.data()), text.size());
  // A load that throws becomes a test failure that names the error code.
  try {
    db->readDrawingStream(stream.get(), false, nullptr, OdString());
  } catch (const OdError& e) {
    FAIL() << "load: " << e.code();
  }
  const std::vector<OdDbObjectPtr> entities = pltest::modelSpaceEntities(db.get());
  ASSERT_EQ(entities.size(), 1u);
  OdDbSplinePtr spline = OdDbSplinePtr::cast(entities[0].get());
  ASSERT_FALSE(spline.isNull());
  // Compared whole and without a mask, so no further flag may have been set along the way.
  EXPECT_EQ(spline->fetchFlags(), OdDbSpline::kFitDefined | OdDbSpline::kFrameShown | OdDbSpline::kPeriodic);
  // The value given under 102 and again under 104.
  EXPECT_EQ(spline->fetchKnotParameterization(), 2);
  // The load itself ran the upgrade, which takes the extended data away after using it.
  EXPECT_TRUE(spline->xDataFor(OdString()).isNull());
  // The host is a local object declared after the database and so is destroyed first; it is
  // detached here so that the database does not keep a pointer to it.
  OdDbDatabaseHostedState::of(db)->setHostAppServices(nullptr);
}

TEST_F(SplineData, AuditRemovesSplinesWithCoincidentControlPoints) {
  // One round only reports and the other also repairs. Both must find the same error, and the
  // spline may disappear just in the repairing one.
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    // All three control points are (1, 1, 0), so the curve has no length at all. The definition
    // itself is accepted; the audit is what finds it.
    OdDbSplinePtr bad = inModelSpace(controlSpline({OdGePoint3d(1, 1, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(1, 1, 0)}));
    const OdDbObjectId badId = bad->ownId();
    OdDbSplinePtr good =
        inModelSpace(controlSpline({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 0, 0)}));
    AuditFindings audit;
    audit.assignFixMode(fix);
    // The sound spline is audited first with the same audit object. Its totals add up, so a false
    // finding here would also spoil the count of 1 expected below.
    good->auditObject(&audit);
    EXPECT_EQ(audit.foundErrorTotal(), 0);
    bad->auditObject(&audit);
    EXPECT_EQ(audit.foundErrorTotal(), 1);
    EXPECT_EQ(audit.fixedErrorTotal(), fix ? 1 : 0);
    ASSERT_EQ(audit.lines.size(), 1u);
    // The message ends in "Removed" in both rounds; whether the removal took place is told by the
    // count of fixed errors and by the id.
    EXPECT_NE(audit.lines[0].find("|Control points of spline are coincident|Invalid|Removed"), std::string::npos)
        << audit.lines[0];
    EXPECT_EQ(badId.isErasedOrMissing(), fix);
  }
}

}  // namespace entities_spline_data_test
