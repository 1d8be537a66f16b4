// The constructive curve operations go to the curve protocol extension attached to the curve's
// class or a parent class, with their arguments, and its answer comes back unchanged; without one
// they answer 3. Also the ellipse angle conversions of the curve base.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "database/entity/OdDbCurvePE.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/curves/OdDbLine.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/curves/OdDbSpline.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/entities/BlockReferenceTestSupport.h"

namespace entities_curve_extension_test {

namespace {

using brtest::kPi;

// Records which operation was asked, of which curve, with the numbers it was given.
class RecordingCurvePE : public OdDbCurvePE {
 public:
  // The operations are const in the interface, so what they record has to be mutable.
  mutable std::string called;
  // Kept only to compare addresses with the curve that was asked; the extension does not own it.
  mutable const OdDbCurve* curve = nullptr;
  mutable double number = 0.0;
  OdResult answer = eOk;

  // Every override ends here with one number taken from its arguments, enough to show that they
  // arrived. The result is the preset answer, so a test can tell which of two extensions replied.
  OdResult note(const char* name, const OdDbCurve* c, double n) const {
    called = name;
    curve = c;
    number = n;
    return answer;
  }
  OdResult orthoProjectedCurve(const OdDbCurve* c, const OdGePlane&, OdDbCurvePtr&) const override {
    return note("orthoProjectedCurve", c, 0);
  }
  OdResult projectedCurve(const OdDbCurve* c, const OdGePlane&, const OdGeVector3d& d, OdDbCurvePtr&) const override {
    // A direction or point is represented by a single coordinate: x here, y for the nearest point
    // along a direction and z for the nearest point. The calls in kOperations give that coordinate
    // a value other than zero.
    return note("projectedCurve", c, d.x);
  }
  OdResult offsetCurves(const OdDbCurve* c, double distance, OdRxObjectPtrArray&) const override {
    return note("offsetCurves", c, distance);
  }
  OdResult offsetCurvesForNormal(const OdDbCurve* c, const OdGeVector3d&, double distance,
                                 OdRxObjectPtrArray&) const override {
    return note("offsetCurvesForNormal", c, distance);
  }
  OdResult splitAtPoints(const OdDbCurve* c, const OdGePoint3dArray& points, OdRxObjectPtrArray&) const override {
    // For lists, the number of elements stands for the argument.
    return note("splitAtPoints", c, points.size());
  }
  OdResult splitAtParams(const OdDbCurve* c, const OdGeDoubleArray& params, OdRxObjectPtrArray&) const override {
    return note("splitAtParams", c, params.size());
  }
  OdResult extendToPoint(OdDbCurve* c, bool atStart, const OdGePoint3d&) const override {
    return note("extendToPoint", c, atStart ? 1 : 0);
  }
  OdResult extendToParam(OdDbCurve* c, double param) const override { return note("extendToParam", c, param); }
  OdResult makeSplineEntity(const OdDbCurve* c, OdSmartPtr<OdDbSpline>&) const override {
    return note("makeSplineEntity", c, 0);
  }
  OdResult nearestPointAlongDirection(const OdDbCurve* c, const OdGePoint3d&, const OdGeVector3d& d, bool,
                                      OdGePoint3d&) const override {
    return note("nearestPointAlongDirection", c, d.y);
  }
  OdResult nearestPoint(const OdDbCurve* c, const OdGePoint3d& given, bool, OdGePoint3d&) const override {
    return note("nearestPoint", c, given.z);
  }
};

// One call through the curve's public method, with the name and number that note() must have
// recorded afterwards. The lambdas capture nothing, which is what lets them convert to a plain
// function pointer.
struct Operation {
  const char* name;
  double number;
  OdResult (*call)(OdDbCurve*);
};

OdGePlane plane() { return OdGePlane(OdGePoint3d(), OdGeVector3d(0, 0, 1)); }

// Each number repeats the argument that the matching override records: the direction (2, 0, 1)
// gives 2, a list of two points gives 2, and extending at the start gives 1 for true. A changed
// argument needs its number changed as well.
const Operation kOperations[] = {
    {"orthoProjectedCurve", 0,
     [](OdDbCurve* c) {
       OdDbCurvePtr out;
       return c->orthoProjectedCurve(plane(), out);
     }},
    {"projectedCurve", 2,
     [](OdDbCurve* c) {
       OdDbCurvePtr out;
       return c->projectedCurve(plane(), OdGeVector3d(2, 0, 1), out);
     }},
    {"offsetCurves", 1.5,
     [](OdDbCurve* c) {
       OdRxObjectPtrArray out;
       return c->offsetCurves(1.5, out);
     }},
    {"offsetCurvesForNormal", -2,
     [](OdDbCurve* c) {
       OdRxObjectPtrArray out;
       return c->offsetCurvesForNormal(OdGeVector3d(0, 0, 1), -2, out);
     }},
    {"splitAtPoints", 2,
     [](OdDbCurve* c) {
       OdGePoint3dArray points;
       points.push_back(OdGePoint3d());
       points.push_back(OdGePoint3d(1, 0, 0));
       OdRxObjectPtrArray out;
       return c->splitAtPoints(points, out);
     }},
    {"splitAtParams", 1,
     [](OdDbCurve* c) {
       OdGeDoubleArray params;
       params.push_back(0.5);
       OdRxObjectPtrArray out;
       return c->splitAtParams(params, out);
     }},
    {"extendToPoint", 1, [](OdDbCurve* c) { return c->extendToPoint(true, OdGePoint3d(9, 9, 9)); }},
    {"extendToParam", 3.25, [](OdDbCurve* c) { return c->extendToParam(3.25); }},
    {"makeSplineEntity", 0,
     [](OdDbCurve* c) {
       OdSmartPtr<OdDbSpline> out;
       return c->makeSplineEntity(out);
     }},
    {"nearestPointAlongDirection", 4,
     [](OdDbCurve* c) {
       OdGePoint3d out;
       return c->nearestPointAlongDirection(OdGePoint3d(), OdGeVector3d(0, 4, 0), false, out);
     }},
    {"nearestPoint", 7,
     [](OdDbCurve* c) {
       OdGePoint3d out;
       return c->nearestPoint(OdGePoint3d(0, 0, 7), true, out);
     }},
};

class CurveExtension : public BlockFixture {};

}  // namespace

// Three states are checked in turn: no extension, one on the polyline class together with one on
// the curve root, and none again. The first loop has to run before anything is attached, since
// extensions belong to the class and not to a single curve.
TEST_F(CurveExtension, OperationsGoToTheExtensionOfTheClassOrAParent) {
  OdDb2dPolylinePtr heavy = OdDb2dPolyline::createObject();
  OdDbLinePtr line = OdDbLine::createObject();
  // No extension: every operation answers 3.
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.name);
    EXPECT_EQ(op.call(heavy.get()), eNotImplementedYet);
  }

  // The extensions live on the stack while the class descriptors outlast the test, so both must be
  // detached before the function ends. Only EXPECT checks stand in between, because a failing
  // ASSERT would return before the removal.
  OdStaticRxObject<RecordingCurvePE> onPolyline;
  onPolyline.answer = eInvalidInput;
  OdDb2dPolyline::desc()->addExtension(OdDbCurvePE::desc(), &onPolyline);
  OdStaticRxObject<RecordingCurvePE> onCurves;
  // The two extensions give different answers, so the result alone shows which one was reached.
  onCurves.answer = eDegenerateGeometry;
  OdDbCurve::desc()->addExtension(OdDbCurvePE::desc(), &onCurves);
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.name);
    // The class's own extension wins over the parent's.
    EXPECT_EQ(op.call(heavy.get()), eInvalidInput);
    EXPECT_EQ(onPolyline.called, op.name);
    EXPECT_EQ(onPolyline.curve, heavy.get());
    EXPECT_EQ(onPolyline.number, op.number);
    // A line has none of its own: the one of the curve root answers.
    EXPECT_EQ(op.call(line.get()), eDegenerateGeometry);
    EXPECT_EQ(onCurves.called, op.name);
    EXPECT_EQ(onCurves.curve, line.get());
  }
  OdDbCurve::desc()->removeExtension(OdDbCurvePE::desc());
  OdDb2dPolyline::desc()->removeExtension(OdDbCurvePE::desc());
  // After the removal the line answers as in the first loop; entry 2 is offsetCurves.
  EXPECT_EQ(kOperations[2].call(line.get()), eNotImplementedYet);
}

// The class is already registered when the test starts, so another rxInit must throw
// eExtendedError. The failure line is reached only when nothing is thrown.
TEST_F(CurveExtension, TheExtensionClassIsRegisteredOnce) {
  ASSERT_NE(OdDbCurvePE::desc(), nullptr);
  EXPECT_EQ(OdDbCurvePE::desc()->className(), OdString(OD_T("OdDbCurvePE")));
  try {
    OdDbCurvePE::rxInit();
    ADD_FAILURE() << "registered twice";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eExtendedError);
  }
  // Asked for its own class, an extension answers itself.
  OdStaticRxObject<RecordingCurvePE> pe;
  OdRxObject* self = pe.queryInterface(OdDbCurvePE::desc());
  EXPECT_EQ(self, static_cast<OdRxObject*>(&pe));
  // The interface query hands over a reference along with the pointer, and it has to be given
  // back.
  if (self) self->releaseReference();
}

// With a ratio r of minor to major radius, the angle of a parameter p has the tangent r * tan(p).
// At an eighth turn and ratio 0.5 that is atan(0.5), about 0.4636, while quarter turns stay put
// and whole turns are kept. nearestAngleBranch shifts its first angle by whole turns until it is
// closest to the second: 0.1 becomes 6.383 to be near 6.2.
TEST(EllipseAngles, ParametersAndAnglesConvert) {
  struct Case {
    const char* name;
    double value, expected;
  };
  const Case cases[] = {
      {"quarter turn stays", ellipseAngleFromParam(kPi / 2, 0.5), kPi / 2},
      {"eighth turn flattens", ellipseAngleFromParam(kPi / 4, 0.5), std::atan(0.5)},
      {"full turn is exact", ellipseAngleFromParam(2 * kPi, 0.3), 2 * kPi},
      {"start is exact", ellipseAngleFromParam(1e-12, 0.3), 0},
      {"second turn keeps its turn", ellipseAngleFromParam(2 * kPi + kPi / 4, 0.5), 2 * kPi + std::atan(0.5)},
      {"back from the angle", ellipseParamFromAngle(std::atan(0.5), 0.5), kPi / 4},
      {"branch moves up a turn", nearestAngleBranch(0.1, 6.2), 0.1 + 2 * kPi},
      {"branch moves down two turns", nearestAngleBranch(4 * kPi + 0.2, 0.1), 0.2},
      {"branch within pi stays", nearestAngleBranch(1.0, 3.0), 1.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.value, c.expected, 1e-12) << c.name;

  struct Window {
    double start, margin, angle, expected;
  };
  // The window is one turn from the start, widened by the margin. -2 pi + 1 moves up to 1 and 5 pi
  // comes down to pi. -0.25 lies below the start 0 but within the margin 0.5, so it stays and does
  // not become 6.03.
  for (const Window& w : {Window{0, 0.1, -2 * kPi + 1, 1}, Window{0, 0.1, 5 * kPi, kPi}, Window{1, 0, 2, 2},
                          Window{0, 0.5, -0.25, -0.25}}) {
    // The angle is changed in place, so a copy is passed and the constant table entry remains for
    // the message.
    double angle = w.angle;
    normalizeAngleIntoWindow(w.start, w.margin, angle);
    EXPECT_NEAR(angle, w.expected, 1e-12) << w.angle;
  }
}

}  // namespace entities_curve_extension_test
