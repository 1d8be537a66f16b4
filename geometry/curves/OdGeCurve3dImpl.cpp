/*
 * Answers queries on a general 3d curve from a few primitives that a concrete class overrides:
 * interval, evaluation, end points and parameter of a point. Length, arc-length parameter and
 * nearest point walk the chords of an adaptively sampled curve, while plane, line, box and area
 * queries go to an OdGePolyline3dImpl built from it. Sample functions clear the arrays and pass to
 * the append functions, and deviation sampling goes on to the recursive subdivideByDeviation.
 * These steps are virtual apart from the recursion, so an override also changes what is built on
 * it. Operations without a default call notImplemented, then return a neutral value if they return
 * one.
 */
#include "geometry/curves/OdGeCurve3dImpl.h"

#include <limits>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLineSeg3dImpl.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/curves/OdGePointOnCurve3d.h"
#include "geometry/curves/OdGePolyline3dImpl.h"
#include "runtime/errors/OdResult.h"

namespace {
// Used only to construct the local intervals that getInterval or a caller's range then fills;
// sampling accuracy comes from the deviation arguments instead.
constexpr double kCurve3dWorkTolerance = 1e-12;

// A handle that lends an implementation to queries taking public curves; it never owns it.
class BorrowedCurve : public OdGeCurve3d {
 public:
  // The cast is needed because the queries that lend themselves out are const while the handle
  // stores a non-const pointer.
  explicit BorrowedCurve(const OdGeCurve3dImpl* impl) { m_pImpl = const_cast<OdGeCurve3dImpl*>(impl); }
  // A derived destructor runs before its base's, so the base part is torn down with a null pointer
  // and cannot touch the borrowed implementation.
  ~BorrowedCurve() { m_pImpl = nullptr; }
  // A copy would be a second handle on an implementation that neither of them owns.
  BorrowedCurve(const BorrowedCurve&) = delete;
  BorrowedCurve& operator=(const BorrowedCurve&) = delete;
};
}  // namespace

// Accepts its own kind and otherwise asks the parent, so a curve also matches the kinds its
// ancestors accept.
bool OdGeCurve3dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kCurve3d || OdGeEntity3dImpl::matchesKind(kind);
}
OdUInt32 OdGeCurve3dImpl::entityKind() const { return OdGe::kCurve3d; }

OdGeEntity3dImpl* OdGeCurve3dImpl::copy() const {
  notImplemented("OdGeCurve3dImpl::copy");
  return nullptr;
}

// Goes through the virtual three-argument overload, so a curve that overrides that one gets this
// answer too; the parameter found is dropped.
bool OdGeCurve3dImpl::isOn(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  double scratch = 0.0;
  return isOn(point, scratch, tol);
}

// The two getInterval overloads do not call each other, so a concrete curve has to supply both.
// Nearest point, length and the interval-wide samplers here use the one without end points.
void OdGeCurve3dImpl::getInterval(OdGeParamInterval&, OdGePoint3d&, OdGePoint3d&) const {
  notImplemented("OdGeCurve3dImpl::getInterval");
}
void OdGeCurve3dImpl::getInterval(OdGeParamInterval&) const { notImplemented("OdGeCurve3dImpl::getInterval"); }
OdGeCurve3dImpl& OdGeCurve3dImpl::reverseParam() {
  notImplemented("OdGeCurve3dImpl::reverseParam");
  return *this;
}
bool OdGeCurve3dImpl::setInterval(const OdGeParamInterval&) {
  notImplemented("OdGeCurve3dImpl::setInterval");
  return false;
}
OdGeCurve3dImpl& OdGeCurve3dImpl::setInterval() {
  notImplemented("OdGeCurve3dImpl::setInterval");
  return *this;
}
double OdGeCurve3dImpl::distanceTo(const OdGeCurve3dImpl*, const OdGeTolerance&) const {
  notImplemented("OdGeCurve3dImpl::distanceTo");
  return 0.0;
}
// Inherits the accuracy of closestPointTo: with the default version this is the distance to a
// chord of the sampled curve.
double OdGeCurve3dImpl::distanceTo(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  return point.distanceTo(closestPointTo(point, tol));
}

OdGePoint3d OdGeCurve3dImpl::closestPointTo(const OdGeCurve3d& other, OdGePoint3d& pointOnOther,
                                            const OdGeTolerance& tol) const {
  // Declared before the two points so that it is destroyed after them, because locals die in
  // reverse order and onThis is attached to this handle.
  BorrowedCurve self(this);
  OdGePointOnCurve3d onThis, onOther;
  onThis.setCurve(self);
  onOther.setCurve(other);
  // Does the real search, and has no default for two curves, so this function works only for
  // curves that override it. Both points must have their curves by now, since point() is read from
  // them afterwards.
  getClosestPointTo(other, onThis, onOther, tol);
  pointOnOther = onOther.point();
  return onThis.point();
}

// Samples the curve within the point tolerance and keeps the nearest point over all chords. The
// result lies on a chord, so it can sit slightly off a bent curve. A curve lacking either bound
// cannot be sampled from end to end: the error is reported and a default point returned.
OdGePoint3d OdGeCurve3dImpl::closestPointTo(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  OdGeParamInterval interval(kCurve3dWorkTolerance);
  getInterval(interval);
  if (!interval.hasBothBounds()) {
    OdGeGlobalHooks::reportError(eNotImplementedYet);
    return OdGePoint3d();
  }
  OdGePoint3dArray samples;
  OdGeDoubleArray params;
  sampleByDeviation(interval.lowerLimit(), interval.upperLimit(), tol.pointTolerance, samples, &params);
  // The base sampler always adds both ends, so only an override can deliver no samples or a single
  // one.
  if (samples.isEmpty()) {
    OdGeGlobalHooks::reportError(eDegenerateGeometry);
    return OdGePoint3d();
  }
  // A single sample is its own nearest point.
  OdGePoint3d best = samples[0];
  // Starting from the largest double lets the first chord replace the initial guess.
  double bestDistance = std::numeric_limits<double>::max();
  for (unsigned i = 1; i < samples.length(); ++i) {
    OdGeLineSeg3dImpl chord(samples[i - 1], samples[i]);
    const OdGePoint3d p = chord.closestPointTo(point, tol);
    const double d = (p - point).lengthSqrd();
    // Squared distances order the same way as distances and save a root. The strict comparison
    // keeps the earliest chord when two are equally near.
    if (bestDistance > d) {
      bestDistance = d;
      best = p;
    }
  }
  return best;
}

void OdGeCurve3dImpl::getClosestPointTo(const OdGeCurve3d&, OdGePointOnCurve3d&, OdGePointOnCurve3d&,
                                        const OdGeTolerance&) const {
  notImplemented("OdGeCurve3dImpl::getClosestPointTo");
}
void OdGeCurve3dImpl::getClosestPointTo(const OdGePoint3d&, OdGePointOnCurve3d&, const OdGeTolerance&) const {
  notImplemented("OdGeCurve3dImpl::getClosestPointTo");
}

// Same scheme as closestPointTo for two curves, but resting on getProjClosestPointTo, which a
// concrete curve has to override for this to work.
OdGePoint3d OdGeCurve3dImpl::closestAlong(const OdGeCurve3d& other, const OdGeVector3d& direction,
                                          OdGePoint3d& pointOnOther, const OdGeTolerance& tol) const {
  BorrowedCurve self(this);
  OdGePointOnCurve3d onThis, onOther;
  onThis.setCurve(self);
  onOther.setCurve(other);
  getProjClosestPointTo(other, direction, onThis, onOther, tol);
  pointOnOther = onOther.point();
  return onThis.point();
}

OdGePoint3d OdGeCurve3dImpl::closestAlong(const OdGePoint3d& point, const OdGeVector3d& direction,
                                          const OdGeTolerance& tol) const {
  BorrowedCurve self(this);
  OdGePointOnCurve3d onThis;
  onThis.setCurve(self);
  getProjClosestPointTo(point, direction, onThis, tol);
  return onThis.point();
}

void OdGeCurve3dImpl::getProjClosestPointTo(const OdGeCurve3d&, const OdGeVector3d&, OdGePointOnCurve3d&,
                                            OdGePointOnCurve3d&, const OdGeTolerance&) const {
  notImplemented("OdGeCurve3dImpl::getProjClosestPointTo");
}
void OdGeCurve3dImpl::getProjClosestPointTo(const OdGePoint3d&, const OdGeVector3d&, OdGePointOnCurve3d&,
                                            const OdGeTolerance&) const {
  notImplemented("OdGeCurve3dImpl::getProjClosestPointTo");
}
bool OdGeCurve3dImpl::getNormalPoint(const OdGePoint3d&, OdGePointOnCurve3d&, const OdGeTolerance&) const {
  notImplemented("OdGeCurve3dImpl::getNormalPoint");
  return false;
}
OdGeBoundBlock3d OdGeCurve3dImpl::boundBlock(const OdGeParamInterval&) const {
  notImplemented("OdGeCurve3dImpl::boundBlock");
  return OdGeBoundBlock3d();
}
OdGeBoundBlock3d OdGeCurve3dImpl::boundBlock() const {
  notImplemented("OdGeCurve3dImpl::boundBlock");
  return OdGeBoundBlock3d();
}
OdGeBoundBlock3d OdGeCurve3dImpl::orthoBoundBlock(const OdGeParamInterval&) const {
  notImplemented("OdGeCurve3dImpl::orthoBoundBlock");
  return OdGeBoundBlock3d();
}
// The box is that of a polyline built from this curve, with 0.0 passed where the plane, line and
// area queries pass the point tolerance.
OdGeBoundBlock3d OdGeCurve3dImpl::orthoBoundBlock() const {
  OdGePolyline3dImpl approximation(this, 0.0);
  return approximation.orthoBoundBlock();
}
OdGeEntity3dImpl* OdGeCurve3dImpl::project(const OdGePlane&, const OdGeVector3d&, const OdGeTolerance&) const {
  notImplemented("OdGeCurve3dImpl::project");
  return nullptr;
}
OdGeEntity3dImpl* OdGeCurve3dImpl::orthoProject(const OdGePlane&, const OdGeTolerance&) const {
  notImplemented("OdGeCurve3dImpl::orthoProject");
  return nullptr;
}
bool OdGeCurve3dImpl::isOn(double, const OdGeTolerance&) const {
  notImplemented("OdGeCurve3dImpl::isOn");
  return false;
}

// Finds the parameter first and then checks that the curve really passes through the point there.
// param is written on every path, including those that return false.
bool OdGeCurve3dImpl::isOn(const OdGePoint3d& point, double& param, const OdGeTolerance& tol) const {
  param = paramOf(point, geDefaultTolerance);
  OdGePoint3d end;
  // Ends are compared before the range test, so a point within tolerance of an end is accepted
  // even if its parameter falls just outside the interval. The has call must come first in each
  // condition because it fills in the point being compared.
  if (hasStartPoint(end) && end.isEqualTo(point, tol)) return true;
  if (hasEndPoint(end) && end.isEqualTo(point, tol)) return true;
  // A parameter outside the curve's range is rejected here, before the curve is evaluated at it.
  if (!isOn(param, tol)) return false;
  return evalPoint(param).isEqualTo(point, tol);
}

double OdGeCurve3dImpl::paramOf(const OdGePoint3d&, const OdGeTolerance&) const {
  notImplemented("OdGeCurve3dImpl::paramOf");
  return 0.0;
}
void OdGeCurve3dImpl::getTrimmedOffset(double, const OdGeVector3d&, OdArray<OdGeCurve3dImpl*>&, int,
                                       const OdGeTolerance&) const {
  notImplemented("OdGeCurve3dImpl::getTrimmedOffset");
}

// Closed means only that the two ends coincide within tolerance; tangents are not compared. A
// curve missing either end is never closed.
bool OdGeCurve3dImpl::isClosed(const OdGeTolerance& tol) const {
  OdGePoint3d start, end;
  if (!hasStartPoint(start) || !hasEndPoint(end)) return false;
  return start.isEqualTo(end, tol);
}

// The verdict, and the plane handed back, are those of a polyline approximating the curve, not of
// the exact curve.
bool OdGeCurve3dImpl::liesInPlane(OdGePlane& plane, const OdGeTolerance& tol) const {
  OdGePolyline3dImpl approximation(this, tol.pointTolerance);
  return approximation.liesInPlane(plane, tol);
}

bool OdGeCurve3dImpl::liesOnLine(OdGeLine3d& line, const OdGeTolerance& tol) const {
  OdGePolyline3dImpl approximation(this, tol.pointTolerance);
  return approximation.liesOnLine(line, tol);
}

// Each curve must lie in a plane of its own and the two planes must coincide. The output plane is
// written only on success and is then the one found for this curve.
bool OdGeCurve3dImpl::coplanarTest(const OdGeCurve3dImpl* other, OdGePlane& plane, const OdGeTolerance& tol) const {
  OdGePlane a, b;
  if (!liesInPlane(a, tol) || !other->liesInPlane(b, tol)) return false;
  if (!a.isCoplanarTo(b, tol)) return false;
  plane = a;
  return true;
}

bool OdGeCurve3dImpl::isPeriodic(double&) const {
  notImplemented("OdGeCurve3dImpl::isPeriodic");
  return false;
}

double OdGeCurve3dImpl::length(const OdGeTolerance& tol) const {
  OdGeParamInterval interval(kCurve3dWorkTolerance);
  getInterval(interval);
  if (!interval.hasBothBounds()) {
    notImplemented("OdGeCurve3dImpl::length");
    return 0.0;
  }
  // Passes to the virtual ranged overload, so a curve with an exact formula needs to override only
  // that one to improve both.
  return length(interval.lowerLimit(), interval.upperLimit(), tol.pointTolerance);
}

// The last argument is unnamed and has no effect here. Sampling asks for zero deviation, which
// appendSamplesByDeviation turns into a tiny positive one, so curved ranges are split very finely
// and may be costly. A sum of chords never exceeds the true arc length, so the result approaches
// it from below.
double OdGeCurve3dImpl::length(double fromParam, double toParam, double) const {
  OdGePoint3dArray samples;
  sampleByDeviation(fromParam, toParam, 0.0, samples, nullptr);
  double sum = 0.0;
  for (unsigned i = 1; i < samples.length(); ++i) sum += samples[i - 1].distanceTo(samples[i]);
  return sum;
}

// Walks the chords from datum, adding up their lengths, and interpolates linearly inside the chord
// where the sum passes arcLength. This needs a non-negative arcLength, points and parameters that
// match index by index, and an interval bounded on the side walked.
double OdGeCurve3dImpl::paramAtArc(double datum, double arcLength, bool positive, double tol) const {
  OdGeParamInterval interval(kCurve3dWorkTolerance);
  getInterval(interval);
  OdGePoint3dArray pts;
  OdGeDoubleArray ts;
  if (positive) {
    sampleByDeviation(datum, interval.upperLimit(), tol, pts, &ts);
    double cum = 0.0;
    for (unsigned i = 1; i < pts.length(); ++i) {
      const double prev = cum;
      cum += pts[i - 1].distanceTo(pts[i]);
      // With parameters 0, 1, 2 and chords of length 2 and 3, an arcLength of 3 stops at the
      // second chord and gives 1 + 1 * (3 - 2) / (5 - 2), about 1.33. As the previous sum did not
      // exceed arcLength and this one does, the divisor is positive.
      if (cum > arcLength) return ts[i - 1] + (ts[i] - ts[i - 1]) * (arcLength - prev) / (cum - prev);
    }
    // Reached when the curve ends before the sum exceeds arcLength; the result is held at the
    // upper limit.
    return interval.upperLimit();
  }
  sampleByDeviation(interval.lowerLimit(), datum, 0.0, pts, &ts);
  double cum = 0.0;
  const int n = static_cast<int>(pts.length());
  // The datum is the last sample here, so the walk runs from the end of the array to its start.
  // With parameters 0, 1, 2, chords of 2 and 3 and an arcLength of 4, it stops in the first chord
  // at 1 - 1 * (4 - 3) / (5 - 3) = 0.5.
  for (int i = n - 2; i >= 0; --i) {
    const double prev = cum;
    cum += pts[i + 1].distanceTo(pts[i]);
    if (cum > arcLength) return ts[i + 1] - (ts[i + 1] - ts[i]) * (arcLength - prev) / (cum - prev);
  }
  // Overshooting by no more than tol is accepted silently as reaching the start; a larger excess
  // is reported, and the lower limit is returned in both cases.
  if (arcLength > cum + tol) OdGeGlobalHooks::reportError(eInvalidInput);
  return interval.lowerLimit();
}

bool OdGeCurve3dImpl::areaOf(double s, double e, double& value, const OdGeTolerance& tol) const {
  OdGePolyline3dImpl approximation(this, tol.pointTolerance);
  double ps = s, pe = e;
  if (e != s) {
    // The polyline has its own parameters, so each limit is carried over through the point it
    // marks on the curve. Equal limits skip this step and are passed on unchanged.
    ps = approximation.paramOf(evalPoint(s), tol);
    pe = approximation.paramOf(evalPoint(e), tol);
  }
  return approximation.areaOf(ps, pe, value, tol);
}

bool OdGeCurve3dImpl::isDegenerate(int&, const OdGeTolerance&) const {
  notImplemented("OdGeCurve3dImpl::isDegenerate");
  return false;
}
bool OdGeCurve3dImpl::isDegenerate(OdGeEntity3dImpl*&, const OdGeTolerance&) const {
  notImplemented("OdGeCurve3dImpl::isDegenerate");
  return false;
}
void OdGeCurve3dImpl::getSplitCurves(double, OdGeCurve3dImpl*&, OdGeCurve3dImpl*&) const {
  notImplemented("OdGeCurve3dImpl::getSplitCurves");
}
bool OdGeCurve3dImpl::explode(OdArray<OdGeCurve3dImpl*>&, OdGeIntArray&) const {
  notImplemented("OdGeCurve3dImpl::explode");
  return false;
}
void OdGeCurve3dImpl::getLocalClosestPoints(const OdGePoint3d&, OdGePointOnCurve3d&, const OdGeTolerance&) const {
  notImplemented("OdGeCurve3dImpl::getLocalClosestPoints");
}
void OdGeCurve3dImpl::getLocalClosestPoints(const OdGeCurve3d&, OdGePointOnCurve3d&, OdGePointOnCurve3d&,
                                            const OdGeTolerance&) const {
  notImplemented("OdGeCurve3dImpl::getLocalClosestPoints");
}
bool OdGeCurve3dImpl::hasStartPoint(OdGePoint3d&) const {
  notImplemented("OdGeCurve3dImpl::hasStartPoint");
  return false;
}
bool OdGeCurve3dImpl::hasEndPoint(OdGePoint3d&) const {
  notImplemented("OdGeCurve3dImpl::hasEndPoint");
  return false;
}
OdGePoint3d OdGeCurve3dImpl::evalPoint(double, int, OdGeVector3dArray&) const {
  notImplemented("OdGeCurve3dImpl::evalPoint");
  return OdGePoint3d();
}
// Asks the derivative overload for zero derivatives and drops the scratch array, so a concrete
// curve needs to override only that overload to be evaluated.
OdGePoint3d OdGeCurve3dImpl::evalPoint(double param) const {
  OdGeVector3dArray derivatives;
  return evalPoint(param, 0, derivatives);
}

void OdGeCurve3dImpl::sampleOverInterval(const OdGeParamInterval* range, double deviation, OdGePoint3dArray& points,
                                         OdGeDoubleArray* params) const {
  OdGeParamInterval interval(kCurve3dWorkTolerance);
  if (range)
    interval = *range;
  else
    getInterval(interval);
  // Returns before anything is cleared, so for an interval lacking a bound the arrays keep their
  // earlier contents.
  if (!interval.hasBothBounds()) return;
  sampleByDeviation(interval.lowerLimit(), interval.upperLimit(), deviation, points, params);
}

void OdGeCurve3dImpl::sampleByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                        OdGeDoubleArray* params) const {
  // Points and parameters are emptied together so that equal indices refer to the same sample
  // afterwards.
  points.eraseAll();
  if (params) params->eraseAll();
  appendSamplesByDeviation(from, to, deviation, points, params);
}

void OdGeCurve3dImpl::sampleByCount(int count, OdGePoint3dArray& points, OdGeDoubleArray& params) const {
  points.eraseAll();
  params.eraseAll();
  appendSamplesByCount(count, points, &params);
}

void OdGeCurve3dImpl::sampleByCount(int count, OdGePoint3dArray& points) const {
  points.eraseAll();
  appendSamplesByCount(count, points, nullptr);
}

void OdGeCurve3dImpl::sampleByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                        OdGeDoubleArray& params) const {
  points.eraseAll();
  params.eraseAll();
  appendSamplesByDeviation(from, to, deviation, points, &params);
}

// Nothing is cleared, so samples pile up across calls. Points and parameters keep matching by
// index only if both arrays had the same length before the call.
void OdGeCurve3dImpl::appendSamplesOverInterval(const OdGeParamInterval* range, double deviation,
                                                OdGePoint3dArray& points, OdGeDoubleArray* params) const {
  OdGeParamInterval interval(kCurve3dWorkTolerance);
  if (range)
    interval = *range;
  else
    getInterval(interval);
  if (!interval.hasBothBounds()) return;
  appendSamplesByDeviation(interval.lowerLimit(), interval.upperLimit(), deviation, points, params);
}

void OdGeCurve3dImpl::appendSamplesByCount(int count, OdGePoint3dArray& points, OdGeDoubleArray* params) const {
  OdGeParamInterval interval(kCurve3dWorkTolerance);
  getInterval(interval);
  // An interval lacking a bound, or a count of zero or less, adds nothing.
  if (!interval.hasBothBounds() || count <= 0) return;
  const double lower = interval.lowerLimit(), upper = interval.upperLimit();
  points.append(evalPoint(lower));
  if (params) params->append(lower);
  if (count > 1) {
    // Spaces the samples evenly in parameter, not in length. For count 5 over 0 to 4 the step is
    // 1: the lower end is already in, the loop adds 1, 2 and 3, and the upper end follows below. A
    // count of 1 never gets here, which avoids dividing by zero.
    const double step = (upper - lower) / (count - 1);
    double t = lower;
    for (int k = 0; k < count - 2; ++k) {
      t += step;
      points.append(evalPoint(t));
      if (params) params->append(t);
    }
    // On a closed curve the upper end would repeat the first point, so it is left out and count 5
    // yields four samples. On an open curve the exact upper limit is used, free of the rounding
    // gathered in t.
    if (!isClosed(geDefaultTolerance)) {
      points.append(evalPoint(upper));
      if (params) params->append(upper);
    }
  }
}

void OdGeCurve3dImpl::appendSamplesByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                               OdGeDoubleArray* params) const {
  // A deviation of exactly zero would demand exact equality in the flatness test, which rounding
  // could defeat even on a straight curve.
  if (deviation == 0.0) deviation = 1e-15;
  points.append(evalPoint(from));
  if (params) params->append(from);
  // The recursion adds interior samples only. The ends are added around it, which keeps the
  // parameters in order from one end to the other and gives at least two samples.
  subdivideByDeviation(from, to, deviation, 0, points, params);
  points.append(evalPoint(to));
  if (params) params->append(to);
}

// Splits the range in half until the curve agrees with its chord at three inner parameters. For
// the curve (t, t*t, 0) from 0 to 1 with deviation 0.1, the middle is 0.25 off the chord and the
// range splits; each half is then at most 0.0625 off at the tested places, so only t = 0.5 is
// added.
void OdGeCurve3dImpl::subdivideByDeviation(double a, double b, double deviation, int depth, OdGePoint3dArray& points,
                                           OdGeDoubleArray* params) const {
  // Ends the recursion where the deviation is out of reach, such as near rounding error or at a
  // jump. Levels 0 to 20 may each split, so there are at most 2^21 - 1 interior samples and no
  // step is shorter than the range divided by 2^21.
  if (depth > 20) return;
  const OdGePoint3d pa = evalPoint(a), pb = evalPoint(b);
  const double m = (a + b) * 0.5;
  const OdGeTolerance flat{deviation, deviation};
  // The weights add up to 1, so each mix of the two ends is a point on the chord. Testing away
  // from the middle catches curves such as a full sine wave, which meets its chord exactly
  // halfway.
  constexpr double f = 0.6897362819287, g = 0.3102637180713;
  const OdGePoint3d pm = evalPoint(m);
  // Curve and chord are compared at the same fraction of the parameter range, so a straight curve
  // run at uneven speed is split as well.
  bool isFlat = pm.isEqualTo(OdGePoint3d((pa.x + pb.x) * 0.5, (pa.y + pb.y) * 0.5, (pa.z + pb.z) * 0.5), flat);
  if (isFlat)
    isFlat = evalPoint(g * a + f * b)
                 .isEqualTo(OdGePoint3d(g * pa.x + f * pb.x, g * pa.y + f * pb.y, g * pa.z + f * pb.z), flat);
  if (isFlat)
    isFlat = evalPoint(f * a + g * b)
                 .isEqualTo(OdGePoint3d(f * pa.x + g * pb.x, f * pa.y + g * pb.y, f * pa.z + g * pb.z), flat);
  if (isFlat) return;
  // First half, middle, second half: this order is what keeps samples sorted along the curve, and
  // the chord walks in length and paramAtArc depend on it.
  subdivideByDeviation(a, m, deviation, depth + 1, points, params);
  points.append(pm);
  if (params) params->append(m);
  subdivideByDeviation(m, b, deviation, depth + 1, points, params);
}
