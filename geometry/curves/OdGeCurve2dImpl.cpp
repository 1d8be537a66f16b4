/*
 * Answers curve queries by reducing them to a few virtual calls that a concrete curve overrides.
 * Length, arc parameter and line tests all walk a chain of samples: sampleByDeviation empties the
 * output arrays and hands over to appendSamplesByDeviation, which the concrete curve provides.
 * Closest-point queries wrap the implementation in a temporary handle, because the point objects
 * take public curves. Operations with no generic answer call notImplemented, and the value
 * returned after it is a neutral filler such as false, 0.0 or null.
 */
#include "geometry/curves/OdGeCurve2dImpl.h"
#include "geometry/curves/OdGePolyline2dImpl.h"

#include <cmath>

#include "geometry/entity/OdError_GeNotImplemted.h"
#include "geometry/bounds/OdGeBoundBlock2d.h"
#include "geometry/curves/OdGeCurve2d.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/curves/OdGeLine2d.h"
#include "geometry/curves/OdGePointOnCurve2d.h"
#include "runtime/errors/OdResult.h"

namespace {
// Used to construct the local OdGeParamInterval objects before getInterval fills them.
constexpr double kWorkTolerance = 1e-12;

// A handle that lends an implementation to queries taking public curves; it never owns it.
class BorrowedCurve2d : public OdGeCurve2d {
 public:
  // The pointer is stored directly, without attachImpl. The const_cast is needed because the
  // handle keeps a non-const pointer, so code using this handle must not modify the curve.
  explicit BorrowedCurve2d(const OdGeCurve2dImpl* impl) { m_pImpl = const_cast<OdGeCurve2dImpl*>(impl); }
  // This body runs before the base destructor, which then finds no implementation to release.
  // Without it the handle could give up an object that belongs to someone else.
  ~BorrowedCurve2d() { m_pImpl = nullptr; }
  // A copy would carry the borrowed pointer into a second handle, beyond the control of this
  // destructor.
  BorrowedCurve2d(const BorrowedCurve2d&) = delete;
  BorrowedCurve2d& operator=(const BorrowedCurve2d&) = delete;
};

// The chain of samples over the whole bounded interval that stands for the curve in the area and
// line tests; an interval open on either side reports 5 and gives no samples.
bool approximate(const OdGeCurve2dImpl& curve, double deviation, OdGeFlatPointArray& points) {
  OdGeParamInterval interval(kWorkTolerance);
  curve.getInterval(interval);
  if (!interval.hasBothBounds()) {
    OdGeGlobalHooks::reportError(eInvalidInput);
    return false;
  }
  curve.sampleByDeviation(interval.lowerLimit(), interval.upperLimit(), deviation, points, nullptr);
  return true;
}
}  // namespace

// The kind test climbs the hierarchy: a curve matches its own kind and also whatever its parent
// class matches.
bool OdGeCurve2dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kCurve2d || OdGeEntity2dImpl::matchesKind(kind);
}
OdUInt32 OdGeCurve2dImpl::entityKind() const { return OdGe::kCurve2d; }

OdGeEntity2dImpl* OdGeCurve2dImpl::copy() const {
  notImplemented("OdGeCurve2dImpl::copy");
  return nullptr;
}
// With no geometry to compare, the base answers false even for the same object; a concrete curve
// has to override this to be equal to anything.
bool OdGeCurve2dImpl::isEqualTo(const OdGeEntity2dImpl*, const OdGeTolerance&) const { return false; }

// Forwards to the overload that also yields the parameter, so a curve that overrides that one gets
// this test with it.
bool OdGeCurve2dImpl::isOn(const OdGeFlatPoint& point, const OdGeTolerance& tol) const {
  double scratch = 0.0;
  return isOn(point, scratch, tol);
}

void OdGeCurve2dImpl::getInterval(OdGeParamInterval&, OdGeFlatPoint&, OdGeFlatPoint&) const {
  notImplemented("OdGeCurve2dImpl::getInterval");
}
// length, paramAtArc, areaOf, liesOnLine and appendSamplesByCount all depend on this overload.
// Overriding only the one with end points leaves those operations without an interval.
void OdGeCurve2dImpl::getInterval(OdGeParamInterval&) const { notImplemented("OdGeCurve2dImpl::getInterval"); }
OdGeCurve2dImpl& OdGeCurve2dImpl::reverseParam() {
  notImplemented("OdGeCurve2dImpl::reverseParam");
  return *this;
}
bool OdGeCurve2dImpl::setInterval(const OdGeParamInterval&) {
  notImplemented("OdGeCurve2dImpl::setInterval");
  return false;
}
OdGeCurve2dImpl& OdGeCurve2dImpl::setInterval() {
  notImplemented("OdGeCurve2dImpl::setInterval");
  return *this;
}
double OdGeCurve2dImpl::distanceTo(const OdGeCurve2d&, const OdGeTolerance&) const {
  notImplemented("OdGeCurve2dImpl::distanceTo");
  return 0.0;
}
// Not derived from closestPointTo, so a curve that supplies a closest point still has to override
// the distance.
double OdGeCurve2dImpl::distanceTo(const OdGeFlatPoint&, const OdGeTolerance&) const {
  notImplemented("OdGeCurve2dImpl::distanceTo");
  return 0.0;
}

OdGeFlatPoint OdGeCurve2dImpl::closestPointTo(const OdGeCurve2d& other, OdGeFlatPoint& pointOnOther,
                                              const OdGeTolerance& tol) const {
  // Declared before the point objects so that it is destroyed after them; they refer to this
  // handle until the function ends.
  BorrowedCurve2d self(this);
  OdGePointOnCurve2d onThis, onOther;
  onThis.setCurve(self);
  onOther.setCurve(other);
  // Both points need their curves set before the search, and their positions are read only after
  // it has filled them in.
  getClosestPointTo(other, onThis, onOther, tol);
  pointOnOther = onOther.point();
  return onThis.point();
}

// Same scheme as the overload above with one point object; the search itself is the virtual
// getClosestPointTo.
OdGeFlatPoint OdGeCurve2dImpl::closestPointTo(const OdGeFlatPoint& point, const OdGeTolerance& tol) const {
  BorrowedCurve2d self(this);
  OdGePointOnCurve2d onThis;
  onThis.setCurve(self);
  getClosestPointTo(point, onThis, tol);
  return onThis.point();
}

void OdGeCurve2dImpl::getClosestPointTo(const OdGeCurve2d&, OdGePointOnCurve2d&, OdGePointOnCurve2d&,
                                        const OdGeTolerance&) const {
  notImplemented("OdGeCurve2dImpl::getClosestPointTo");
}
void OdGeCurve2dImpl::getClosestPointTo(const OdGeFlatPoint&, OdGePointOnCurve2d&, const OdGeTolerance&) const {
  notImplemented("OdGeCurve2dImpl::getClosestPointTo");
}
bool OdGeCurve2dImpl::getNormalPoint(const OdGeFlatPoint&, OdGePointOnCurve2d&, const OdGeTolerance&) const {
  notImplemented("OdGeCurve2dImpl::getNormalPoint");
  return false;
}
bool OdGeCurve2dImpl::isOn(double, const OdGeTolerance&) const {
  notImplemented("OdGeCurve2dImpl::isOn");
  return false;
}

// The end points are tested before the parameter range, so a point just past an end still counts.
// On a straight curve from x = 0 to x = 10 with a tolerance of 0.01, the point x = 10.005 matches
// the end point, whatever isOn says about its parameter. In that case param keeps the value from
// paramOf and is not moved to the interval limit.
bool OdGeCurve2dImpl::isOn(const OdGeFlatPoint& point, double& param, const OdGeTolerance& tol) const {
  param = paramOf(point, geDefaultTolerance);
  OdGeFlatPoint end;
  // The short circuit matters: end holds a usable point only when hasStartPoint returns true. A
  // curve open on this side simply skips the test.
  if (hasStartPoint(end) && point.isEqualTo(end, tol)) return true;
  if (hasEndPoint(end) && point.isEqualTo(end, tol)) return true;
  // The parameter must pass this test before the curve is evaluated there; the last line then
  // checks that the curve really passes through the point.
  if (!isOn(param, tol)) return false;
  return evalPoint(param).isEqualTo(point, tol);
}

double OdGeCurve2dImpl::paramOf(const OdGeFlatPoint&, const OdGeTolerance&) const {
  notImplemented("OdGeCurve2dImpl::paramOf");
  return 0.0;
}
void OdGeCurve2dImpl::getTrimmedOffset(double, OdArray<OdGeCurve2dImpl*>&, int, const OdGeTolerance&) const {
  notImplemented("OdGeCurve2dImpl::getTrimmedOffset");
}

// A curve lacking either end point is never closed here. Periodicity is not consulted, only
// whether the two ends coincide within the tolerance.
bool OdGeCurve2dImpl::isClosed(const OdGeTolerance& tol) const {
  OdGeFlatPoint start, end;
  if (!hasStartPoint(start) || !hasEndPoint(end)) return false;
  return start.isEqualTo(end, tol);
}

bool OdGeCurve2dImpl::isPeriodic(double&) const {
  notImplemented("OdGeCurve2dImpl::isPeriodic");
  return false;
}

// Decided on the sampled chain, never through another curve's liesOnLine, so no call comes back here.
bool OdGeCurve2dImpl::liesOnLine(OdGeLine2d& line, const OdGeTolerance& tol) const {
  OdGeFlatPointArray points;
  // The emptiness check protects the read of points[0] below.
  if (!approximate(*this, tol.pointTolerance, points) || points.isEmpty()) return false;
  const OdGeFlatPoint first = points[0];
  unsigned far = 0;
  double farDistance = 0.0;
  // The farthest sample is used rather than the last, because on a closed curve the last one may
  // coincide with the first and give no direction.
  for (unsigned i = 1; i < points.length(); ++i) {
    const double d = first.distanceTo(points[i]);
    if (d > farDistance) {
      farDistance = d;
      far = i;
    }
  }
  // This also keeps a zero distance out of the division below.
  if (farDistance <= tol.pointTolerance) return false;  // a point does not choose a line
  const OdGeFlatVector dir = points[far] - first;
  // The normal has unit length, so the dot product below is a true distance from the line. Its
  // side does not matter because the absolute value is taken.
  const OdGeFlatVector normal = dir.dividedBy(farDistance).turnedLeft();
  for (unsigned i = 1; i < points.length(); ++i) {
    if (std::fabs((points[i] - first).dot(normal)) > tol.pointTolerance) return false;
  }
  // The line is written only on success, so a false result leaves the caller's line untouched. The
  // direction passed has length farDistance, not one.
  line.set(first, dir);
  return true;
}

double OdGeCurve2dImpl::length(double tol) const {
  OdGeParamInterval interval(kWorkTolerance);
  getInterval(interval);
  if (!interval.hasBothBounds()) {
    // Reported as code 3 through the error hook, raised as this operation's missing answer.
    notImplemented("OdGeCurve2dImpl::length");
    return 0.0;
  }
  return length(interval.lowerLimit(), interval.upperLimit(), tol);
}

// Adds up the chords between neighbouring samples: (0,0), (3,4), (3,10) give 5 + 6 = 11. Fewer
// than two samples give 0.
double OdGeCurve2dImpl::length(double fromParam, double toParam, double) const {
  OdGeFlatPointArray samples;
  sampleByDeviation(fromParam, toParam, 0.0, samples, nullptr);
  double sum = 0.0;
  for (unsigned i = 1; i < samples.length(); ++i) sum += samples[i - 1].distanceTo(samples[i]);
  return sum;
}

// Walks the chords away from the datum until their sum exceeds arcLength, then interpolates the
// parameter linearly inside that last chord. The result is therefore as fine as the sampling, and
// arcLength is expected to be zero or positive.
double OdGeCurve2dImpl::paramAtArc(double datum, double arcLength, bool forward, double tol) const {
  OdGeParamInterval interval(kWorkTolerance);
  getInterval(interval);
  OdGeFlatPointArray pts;
  OdGeDoubleArray ts;
  if (forward) {
    sampleByDeviation(datum, interval.upperLimit(), tol, pts, &ts);
    // The shorter of the two arrays sets the limit, so both can be indexed with the same i.
    const unsigned n = pts.length() < ts.length() ? pts.length() : ts.length();
    double sum = 0.0;
    for (unsigned i = 1; i < n; ++i) {
      const double before = sum;
      sum += pts[i - 1].distanceTo(pts[i]);
      // With parameters 0, 1, 2, chords of 4 and arcLength 6, the second chord gives 1 + (6 - 4) *
      // 1 / (8 - 4) = 1.5. For a non-negative arcLength the divisor is positive, because before
      // has not passed arcLength while sum has; chords of zero length are stepped over.
      if (sum > arcLength) return ts[i - 1] + (arcLength - before) * (ts[i] - ts[i - 1]) / (sum - before);
    }
    // An arc length that reaches or passes the end of the chain gives the upper limit, without an
    // error report.
    return interval.upperLimit();
  }
  // The samples still run upwards from the lower limit to the datum, so the loop below reads them
  // from the back.
  sampleByDeviation(interval.lowerLimit(), datum, 0.0, pts, &ts);
  // Signed, because the loop counts down past zero and n - 2 is negative when there are fewer than
  // two samples.
  const int n = static_cast<int>(pts.length() < ts.length() ? pts.length() : ts.length());
  double sum = 0.0;
  for (int i = n - 2; i >= 0; --i) {
    const double before = sum;
    sum += pts[i + 1].distanceTo(pts[i]);
    // Mirror of the forward case: from datum 2 with parameters 0, 1, 2, chords of 4 and arcLength
    // 6, the result is 1 - (6 - 4) * 1 / (8 - 4) = 0.5.
    if (sum > arcLength) return ts[i + 1] - (arcLength - before) * (ts[i + 1] - ts[i]) / (sum - before);
  }
  // Unlike the forward direction, running out of curve by more than tol is reported; the lower
  // limit is returned either way.
  if (arcLength > sum + tol) OdGeGlobalHooks::reportError(eInvalidInput);
  return interval.lowerLimit();
}

bool OdGeCurve2dImpl::areaOf(double start, double end, double& value, const OdGeTolerance& tol) const {
  const double t = tol.pointTolerance;
  // The polyline through the curve's samples answers; an unbounded curve reports 5 and has none.
  OdGePolyline2dImpl approximation(this, t);
  // The point tolerance serves here as a parameter tolerance. Only distinct parameters on a closed
  // curve need adjusting, since there the two interval limits mean the same point.
  if (std::fabs(start - end) > t) {
    if (isClosed(tol)) {
      OdGeParamInterval interval(kWorkTolerance);
      getInterval(interval);
      // An end beyond the upper limit, by however much, is first pulled back to it; the next line
      // then turns the upper limit into the lower one. On a closed curve over 0 to 10, a request
      // from 0 to 10 thus becomes 0 to 0.
      if (end > interval.upperLimit() - t) end = interval.upperLimit();
      if (std::fabs(end - interval.upperLimit()) <= t) end = interval.lowerLimit();
      if (std::fabs(start - interval.lowerLimit()) <= t) start = interval.lowerLimit();
    }
  }
  // Nearly equal parameters are made exactly equal, so the polyline is not asked about a sliver
  // between them.
  if (std::fabs(start - end) <= t) end = start;
  return approximation.areaOf(start, end, value, tol);
}

bool OdGeCurve2dImpl::isDegenerate(int&, const OdGeTolerance&) const {
  notImplemented("OdGeCurve2dImpl::isDegenerate");
  return false;
}
bool OdGeCurve2dImpl::isDegenerate(OdGeEntity2dImpl*&, const OdGeTolerance&) const {
  notImplemented("OdGeCurve2dImpl::isDegenerate");
  return false;
}
// The two output pointers are not written here, so callers should set them to null beforehand.
void OdGeCurve2dImpl::getSplitCurves(double, OdGeCurve2dImpl*&, OdGeCurve2dImpl*&) const {
  notImplemented("OdGeCurve2dImpl::getSplitCurves");
}
bool OdGeCurve2dImpl::explode(OdArray<OdGeCurve2dImpl*>&, OdGeIntArray&) const {
  notImplemented("OdGeCurve2dImpl::explode");
  return false;
}
void OdGeCurve2dImpl::getLocalClosestPoints(const OdGeFlatPoint&, OdGePointOnCurve2d&, const OdGeTolerance&) const {
  notImplemented("OdGeCurve2dImpl::getLocalClosestPoints");
}
void OdGeCurve2dImpl::getLocalClosestPoints(const OdGeCurve2d&, OdGePointOnCurve2d&, OdGePointOnCurve2d&,
                                            const OdGeTolerance&) const {
  notImplemented("OdGeCurve2dImpl::getLocalClosestPoints");
}
OdGeBoundBlock2d OdGeCurve2dImpl::boundBlock(const OdGeParamInterval&) const {
  notImplemented("OdGeCurve2dImpl::boundBlock");
  return OdGeBoundBlock2d();
}
OdGeBoundBlock2d OdGeCurve2dImpl::boundBlock() const {
  notImplemented("OdGeCurve2dImpl::boundBlock");
  return OdGeBoundBlock2d();
}
OdGeBoundBlock2d OdGeCurve2dImpl::orthoBoundBlock(const OdGeParamInterval&) const {
  notImplemented("OdGeCurve2dImpl::orthoBoundBlock");
  return OdGeBoundBlock2d();
}
OdGeBoundBlock2d OdGeCurve2dImpl::orthoBoundBlock() const {
  notImplemented("OdGeCurve2dImpl::orthoBoundBlock");
  return OdGeBoundBlock2d();
}
bool OdGeCurve2dImpl::hasStartPoint(OdGeFlatPoint&) const {
  notImplemented("OdGeCurve2dImpl::hasStartPoint");
  return false;
}
bool OdGeCurve2dImpl::hasEndPoint(OdGeFlatPoint&) const {
  notImplemented("OdGeCurve2dImpl::hasEndPoint");
  return false;
}
// A curve that overrides this overload also serves evalPoint(param), which asks for zero
// derivatives.
OdGeFlatPoint OdGeCurve2dImpl::evalPoint(double, int, OdArray<OdGeFlatVector>&) const {
  notImplemented("OdGeCurve2dImpl::evalPoint");
  return OdGeFlatPoint();
}
OdGeFlatPoint OdGeCurve2dImpl::evalPoint(double param) const {
  OdArray<OdGeFlatVector> scratch;
  return evalPoint(param, 0, scratch);
}

// Points and parameters are emptied together so that entries with the same index keep belonging
// together.
void OdGeCurve2dImpl::sampleByDeviation(double from, double to, double deviation, OdGeFlatPointArray& points,
                                        OdGeDoubleArray* params) const {
  points.clear();
  if (params) params->clear();
  appendSamplesByDeviation(from, to, deviation, points, params);
}
void OdGeCurve2dImpl::sampleByCount(int count, OdGeFlatPointArray& points) const {
  points.clear();
  appendSamplesByCount(count, points);
}
// Goes straight to the append function, so overriding the pointer version does not change this
// one.
void OdGeCurve2dImpl::sampleByDeviation(double from, double to, double deviation, OdGeFlatPointArray& points,
                                        OdGeDoubleArray& params) const {
  points.clear();
  params.clear();
  appendSamplesByDeviation(from, to, deviation, points, &params);
}

// Samples are evenly spaced in parameter, not in arc length. Over 0 to 10 a count of 5 gives 0,
// 2.5, 5, 7.5 and 10. A closed curve leaves out the last, which would repeat the first, and so
// adds count - 1 points. An unbounded interval or a count below 2 adds nothing and reports
// nothing.
void OdGeCurve2dImpl::appendSamplesByCount(int count, OdGeFlatPointArray& points) const {
  OdGeParamInterval interval(kWorkTolerance);
  getInterval(interval);
  if (!interval.hasBothBounds() || count <= 1) return;
  const double lower = interval.lowerLimit();
  const double upper = interval.upperLimit();
  // The guard above ensures count is at least 2, so the divisor is never zero.
  const double step = (upper - lower) / (count - 1);
  points.append(evalPoint(lower));
  double t = lower;
  for (int k = 1; k <= count - 2; ++k) {
    t += step;
    points.append(evalPoint(t));
  }
  // Evaluated at the limit itself and not at the running t, so rounding gathered by the repeated
  // additions does not shift the last point.
  if (!isClosed(geDefaultTolerance)) points.append(evalPoint(upper));
}
