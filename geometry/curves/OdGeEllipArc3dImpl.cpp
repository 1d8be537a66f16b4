/*
 * Implements the elliptical arc in space: evaluation, length, extents, projection and
 * intersection. The parameter is the ellipse angle itself, from m_startAngle to m_startAngle +
 * m_sweep. evalPoint turns it into a point, and paramOf inverts that through normalisedFrame, in
 * which the ellipse is the unit circle. The plane queries use the same frame, while the line
 * intersection works in the arc's plane and the projected one in a view frame; found points are
 * then carried back and filtered with isOn. Axes may be skew, for instance after a projection or a
 * shear, until orthogonalizeAxes is called.
 */
#include "geometry/curves/OdGeEllipArc3dImpl.h"

#include <cmath>
#include <memory>

#include "geometry/curves/OdGeArcSampleStep.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/curves/OdGeCircArc3dImpl.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLineSeg3dImpl.h"
#include "geometry/curves/OdGeLinearEnt3dImpl.h"
#include "geometry/surfaces/OdGePlanarEntImpl.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "platform/Turn.h"
#include "runtime/errors/OdResult.h"

namespace {

// Angles moved by whole turns past a bound; stored angles may be huge or not finite, and one that
// is not finite stays as it is.
double raiseToAtLeast(double a, double floor) {
  if (!std::isfinite(a) || !std::isfinite(floor)) return a;
  return odgeRaiseByPeriods(a, floor, kTurn);
}

double lowerToAtMost(double a, double ceiling) {
  if (!std::isfinite(a) || !std::isfinite(ceiling)) return a;
  return odgeLowerByPeriods(a, ceiling, kTurn);
}

// Gives a value in [0, 2 pi] with both ends possible: 5 pi/2 becomes pi/2 and -pi/2 becomes 3
// pi/2, while exactly one turn stays.
double reduceInto2Pi(double a) { return lowerToAtMost(raiseToAtLeast(a, 0.0), kTurn); }

double angleInXY(const OdGeVector3d& r) { return geAxisX.angleAround(r, geAxisZ); }
}  // namespace

OdGeEllipArc3dImpl::OdGeEllipArc3dImpl(const OdGePoint3d& centre, const OdGeVector3d& majorAxis,
                                       const OdGeVector3d& minorAxis, double majorRadius, double minorRadius) {
  set(centre, majorAxis, minorAxis, majorRadius, minorRadius);
}

OdGeEllipArc3dImpl::OdGeEllipArc3dImpl(const OdGePoint3d& centre, const OdGeVector3d& majorAxis,
                                       const OdGeVector3d& minorAxis, double majorRadius, double minorRadius,
                                       double startAngle, double endAngle) {
  double s = startAngle, e = endAngle;
  // Reversed angles are exchanged, not wrapped, so the arc covers the range between them.
  if (e < s) std::swap(s, e);
  // A range this small becomes a zero sweep.
  if (e - s < 1e-6) e = s;
  set(centre, majorAxis, minorAxis, majorRadius, minorRadius, s, e);
}

OdGeEllipArc3dImpl::OdGeEllipArc3dImpl(const OdGeCircArc3dImpl& arc) { setFromCircArc(arc); }

bool OdGeEllipArc3dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kEllipArc3d || OdGeCurve3dImpl::matchesKind(kind);
}
OdUInt32 OdGeEllipArc3dImpl::entityKind() const { return OdGe::kEllipArc3d; }
OdGeEntity3dImpl* OdGeEllipArc3dImpl::copy() const { return new OdGeEllipArc3dImpl(*this); }

// Compares the stored values, so the same ellipse described with another start or swapped axes is
// unequal. The kind test comes before the cast, which depends on it.
bool OdGeEllipArc3dImpl::isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol) const {
  if (!other || !other->matchesKind(OdGe::kEllipArc3d)) return false;
  const auto* o = static_cast<const OdGeEllipArc3dImpl*>(other);
  const double v = tol.vectorTolerance, p = tol.pointTolerance;
  auto axesEqual = [v](const OdGeVector3d& a, const OdGeVector3d& b) {
    return std::fabs(a.x - b.x) <= v && std::fabs(a.y - b.y) <= v && std::fabs(a.z - b.z) <= v;
  };
  return m_centre.isEqualTo(o->m_centre, tol) && axesEqual(m_majorAxis, o->m_majorAxis) &&
         std::fabs(m_majorRadius - o->m_majorRadius) <= v && axesEqual(m_minorAxis, o->m_minorAxis) &&
         std::fabs(m_minorRadius - o->m_minorRadius) <= v && std::fabs(m_startAngle - o->m_startAngle) <= p &&
         std::fabs(m_sweep - o->m_sweep) <= p;
}

// A linear map sends centre + u cos t + v sin t to the same expression in the mapped vectors, so
// the angles stay valid and no end point has to be recomputed.
OdGeEntity3dImpl& OdGeEllipArc3dImpl::transformBy(const OdGeMatrix3d& m) {
  m_centre.transformBy(m);
  OdGeVector3d u = m_majorAxis * m_majorRadius, v = m_minorAxis * m_minorRadius;
  u.transformBy(m);
  v.transformBy(m);
  if (u.lengthSqrd() < v.lengthSqrd()) {
    const OdGeVector3d oldU = u;
    u = v;
    v = -oldU;
    // With v as major and -u as minor axis, the point of old angle t has angle t - pi/2: cos(t -
    // pi/2) v - sin(t - pi/2) u equals u cos t + v sin t. The sweep is unaffected.
    m_startAngle -= std::numbers::pi / 2;
    if (m_startAngle < 0.0) m_startAngle += kTurn;
  }
  m_majorAxis = u;
  // The tiny threshold lets very short axes be normalised too; the radius is the length from
  // before.
  m_majorRadius = m_majorAxis.normalizeReturningLength(1e-300);
  m_minorAxis = v;
  m_minorRadius = m_minorAxis.normalizeReturningLength(1e-300);
  return *this;
}

// Maps the unit circle of the xy plane onto the ellipse, (cos t, sin t, 0) to the point at t.
// Callers that invert it need non-zero radii and axes that are not parallel.
OdGeMatrix3d OdGeEllipArc3dImpl::normalisedFrame() const {
  OdGeMatrix3d f;
  f.setFromAxes(m_centre, m_majorAxis * m_majorRadius, m_minorAxis * m_minorRadius, normal());
  return f;
}

double OdGeEllipArc3dImpl::paramOf(const OdGePoint3d& point, const OdGeTolerance&) const {
  OdGeMatrix3d g = normalisedFrame();
  g.invertInPlace();
  OdGePoint3d q = point;
  q.transformBy(g);
  // Dropping z ignores the height above the arc's plane. In this frame the polar angle is already
  // the ellipse parameter, so no correction for the radii follows.
  const OdGeVector3d r(q.x, q.y, 0.0);
  // The centre has no direction; the start angle stands in for it.
  if (r.isNegligible(geDefaultTolerance)) return m_startAngle;
  double a = angleInXY(r);
  a = raiseToAtLeast(a, m_startAngle);
  // Moves by whole turns, not a clamp. On an arc from 0 to pi/2 a point at angle pi comes back as
  // -pi, below the start, which is how isOn sees that it misses the arc.
  return lowerToAtMost(a, m_startAngle + m_sweep);
}

bool OdGeEllipArc3dImpl::isOn(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  OdGePoint3d s, e;
  startPoint(s);
  endPoint(e);
  // The ends are compared as points first, since rounding can put their angle just outside the
  // range.
  if (point.isEqualTo(s, tol) || point.isEqualTo(e, tol)) return true;
  const double t = paramOf(point, tol);
  if (!(m_startAngle <= t && t <= m_startAngle + m_sweep)) return false;
  // The parameter reflects just a direction within the plane, so the distance to the evaluated
  // point decides, including any height off the plane.
  return evalPoint(t).isEqualTo(point, tol);
}

void OdGeEllipArc3dImpl::getInterval(OdGeParamInterval& interval, OdGePoint3d& start, OdGePoint3d& end) const {
  getInterval(interval);
  startPoint(start);
  endPoint(end);
}

void OdGeEllipArc3dImpl::getInterval(OdGeParamInterval& interval) const {
  interval = OdGeParamInterval(m_startAngle, m_startAngle + m_sweep, 1e-12);
}

OdGeCurve3dImpl& OdGeEllipArc3dImpl::reverseParam() {
  const double start = m_startAngle, end = m_startAngle + m_sweep;
  // Negating the major axis turns angle t into pi - t: the cosine changes sign with the axis and
  // the sine stays. The range 0 to pi/2 becomes pi/2 to pi, beginning at the old end point. The
  // normal flips as well.
  m_majorAxis.negate();
  setStartEndAngles(std::numbers::pi - end, std::numbers::pi - start);
  return *this;
}

bool OdGeEllipArc3dImpl::setInterval(const OdGeParamInterval& interval) {
  // A range open on either side is refused and leaves the arc unchanged.
  if (!interval.isBoundedBelow() || !interval.isBoundedAbove()) return false;
  setStartEndAngles(interval.lowerLimit(), interval.upperLimit());
  return true;
}

OdGeBoundBlock3d OdGeEllipArc3dImpl::orthoBoundBlock() const {
  OdGeExtents3d ext;
  addToExtents(ext);
  return OdGeBoundBlock3d(ext.minPoint(), ext.maxPoint());
}

bool OdGeEllipArc3dImpl::isClosed(const OdGeTolerance& tol) const {
  // The angular gap is scaled by the larger radius, so a length is compared with the point
  // tolerance.
  return tol.pointTolerance >= std::max(m_majorRadius, m_minorRadius) * std::fabs(m_sweep - kTurn);
}

// An ellipse is planar by construction, so the answer is true and the plane is filled in.
bool OdGeEllipArc3dImpl::liesInPlane(OdGePlane& plane, const OdGeTolerance&) const {
  carrierPlane(plane);
  return true;
}

bool OdGeEllipArc3dImpl::liesOnLine(OdGeLine3d&, const OdGeTolerance&) const { return false; }

bool OdGeEllipArc3dImpl::areaOf(double startParam, double endParam, double& value, const OdGeTolerance&) const {
  const double a = endParam - startParam;
  if (std::fabs(a) > kTurn) return false;
  // Area between the arc and its chord. Half a turn with radii 2 and 1 gives pi * 0.5 * 2 = pi,
  // half of the full 2 pi. The sign follows the order of the parameters, and ranges beyond one
  // turn are refused with value untouched.
  value = (a - std::sin(a)) * 0.5 * m_majorRadius * m_minorRadius;
  return true;
}

bool OdGeEllipArc3dImpl::hasStartPoint(OdGePoint3d& point) const {
  point = evalPoint(m_startAngle);
  return true;
}

bool OdGeEllipArc3dImpl::hasEndPoint(OdGePoint3d& point) const {
  point = evalPoint(m_startAngle + m_sweep);
  return true;
}

OdGePoint3d OdGeEllipArc3dImpl::evalPoint(double param, int numDerivatives, OdGeVector3dArray& derivatives) const {
  const OdGeVector3d u = m_majorAxis * m_majorRadius, v = m_minorAxis * m_minorRadius;
  const double c = std::cos(param), s = std::sin(param);
  // A negative count leaves the array alone; otherwise it is resized to exactly that many entries.
  if (numDerivatives >= 0) {
    derivatives.resize(static_cast<unsigned>(numDerivatives));
    for (int i = 0; i < numDerivatives; ++i) {
      // Entry i holds derivative i + 1. Differentiating sine and cosine repeats after four steps,
      // so any order is covered.
      switch (i % 4) {
        case 0: derivatives[i] = u * -s + v * c; break;
        case 1: derivatives[i] = u * -c - v * s; break;
        case 2: derivatives[i] = u * s - v * c; break;
        default: derivatives[i] = u * c + v * s; break;
      }
    }
  }
  return m_centre + u * c + v * s;
}

OdGePoint3d OdGeEllipArc3dImpl::evalPoint(double param) const {
  return m_centre + m_majorAxis * (m_majorRadius * std::cos(param)) + m_minorAxis * (m_minorRadius * std::sin(param));
}

namespace {

// Speed of centre + a cos t X + b sin t Y at t.
double ellipseSpeed(double a, double b, double t) {
  const double s = a * std::sin(t), c = b * std::cos(t);
  return std::sqrt(s * s + c * c);
}

// Gauss-Legendre rules of 5 and 10 points on [lo, hi].
double gaussLength(double a, double b, double lo, double hi, bool fine) {
  // The tables list the nodes on one side of the midpoint; the loops mirror them. The middle node
  // of the 5-point rule belongs to no pair, so it is added once on its own and that loop starts at
  // 1.
  static const double x5[] = {0.0, 0.5384693101056831, 0.9061798459386640};
  static const double w5[] = {0.5688888888888889, 0.4786286704993665, 0.2369268850561891};
  static const double x10[] = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244, 0.8650633666889845,
                               0.9739065285171717};
  static const double w10[] = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820, 0.1494513491505806,
                               0.0666713443086881};
  const double mid = 0.5 * (lo + hi), half = 0.5 * (hi - lo);
  double sum = 0.0;
  if (fine) {
    for (int i = 0; i < 5; ++i)
      sum += w10[i] * (ellipseSpeed(a, b, mid - half * x10[i]) + ellipseSpeed(a, b, mid + half * x10[i]));
  } else {
    sum = w5[0] * ellipseSpeed(a, b, mid);
    for (int i = 1; i < 3; ++i)
      sum += w5[i] * (ellipseSpeed(a, b, mid - half * x5[i]) + ellipseSpeed(a, b, mid + half * x5[i]));
  }
  // The rule is stated for [-1, 1], hence the factor of half the interval's width.
  return sum * half;
}

// Halves a piece until the two rules agree; the depth bounds the work for flat ellipses.
double adaptiveLength(double a, double b, double lo, double hi, double tol, int depth) {
  const double coarse = gaussLength(a, b, lo, hi, false), fine = gaussLength(a, b, lo, hi, true);
  if (depth <= 0 || std::fabs(fine - coarse) <= tol) return fine;
  const double mid = 0.5 * (lo + hi);
  // Each half gets half of the tolerance, so the errors of the pieces together stay within the
  // tolerance of the whole.
  return adaptiveLength(a, b, lo, mid, 0.5 * tol, depth - 1) + adaptiveLength(a, b, mid, hi, 0.5 * tol, depth - 1);
}

// Length over [lo, hi] with hi - lo at most a turn: quarter pieces, split where the speed has its
// extremes (multiples of a quarter turn), so that each piece is smooth even for a flat ellipse.
double ellipseArcLength(double a, double b, double lo, double hi, double tol) {
  const double quarter = 0.5 * std::numbers::pi;
  double sum = 0.0;
  double from = lo;
  // A turn starting anywhere crosses at most five quarter pieces; the guard ends the loop if
  // rounding spoils the progress, and the line after it takes up what remains.
  for (int guard = 0; from < hi && guard < 8; ++guard) {
    // The next multiple of a quarter turn above from: for from = 1 it is 1.5708.
    double to = (std::floor(from / quarter) + 1.0) * quarter;
    // Next to very large angles the computed multiple may not lie above from.
    if (!(to > from)) to = from + quarter;
    if (to > hi) to = hi;
    sum += adaptiveLength(a, b, from, to, tol, 24);
    from = to;
  }
  if (from < hi) sum += adaptiveLength(a, b, from, hi, tol, 24);
  return sum;
}

}  // namespace

// The order of the two parameters does not matter, and the result is never negative. An empty
// range or a value that is not finite gives 0.
double OdGeEllipArc3dImpl::length(double fromParam, double toParam, double tol) const {
  double lo = std::min(fromParam, toParam), hi = std::max(fromParam, toParam);
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) return 0.0;
  const double a = std::fabs(m_majorRadius), b = std::fabs(m_minorRadius);
  if (!std::isfinite(a) || !std::isfinite(b)) return 0.0;
  // A circle needs no integration.
  if (std::fabs(a - b) <= 1e-14 * std::max(a, b)) return a * (hi - lo);
  // A tolerance that is not positive falls back to 1e-10. The floor relative to the radius avoids
  // asking for more than double precision can deliver, and the factor leaves room for the errors
  // of several pieces.
  const double precision = std::max(tol > 0.0 ? tol : 1e-10, 1e-15 * std::max(a, b)) * 1e-2;
  // Whole turns count as many full ellipses.
  const double turn = kTurn;
  const double turns =
      std::floor((hi - lo) / turn);  // NOLINT(rastova-angle-in-turn): whole turns counted, each a full ellipse
  double sum = 0.0;
  if (turns >= 1.0) {
    // One full ellipse is integrated and multiplied, so the work does not grow with the number of
    // turns: a range of 5 pi is two turns plus a remainder of pi.
    sum = turns * ellipseArcLength(a, b, 0.0, turn, precision);
    lo += turns * turn;
    if (!(hi > lo)) return sum;
  }
  return sum + ellipseArcLength(a, b, lo, hi, precision);
}

// Finds the parameter at a given arc length from the datum, forwards or backwards, by inverting
// length. The unknown u is the distance from the datum in angle and is not negative in either
// direction.
double OdGeEllipArc3dImpl::paramAtArc(double datum, double arcLength, bool positive, double tol) const {
  const double a = std::fabs(m_majorRadius), b = std::fabs(m_minorRadius);
  // Values that are not finite would defeat the iteration below, so the general curve method takes
  // them.
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(datum) || !std::isfinite(arcLength))
    return OdGeCurve3dImpl::paramAtArc(datum, arcLength, positive, tol);
  OdGeParamInterval interval(1e-12);
  getInterval(interval);
  const double bound = positive ? interval.upperLimit() : interval.lowerLimit();
  const double sense = positive ? 1.0 : -1.0;
  // Lengths are walked from the datum towards the bound, as far as it is.
  const double span = positive ? bound - datum : datum - bound;
  // Zero, negative and NaN lengths all stay at the datum.
  if (!(arcLength > 0.0)) return datum;
  const auto lengthTo = [&](double u) { return positive ? length(datum, datum + u) : length(datum - u, datum); };
  const double available = span > 0.0 ? lengthTo(span) : 0.0;
  if (arcLength >= available) {
    // Past the end: the bound; backwards past the start by more than the tolerance is an error.
    if (!positive && arcLength > available + tol) OdGeGlobalHooks::reportError(eInvalidInput);
    return bound;
  }
  // The length grows with the distance u from the datum at the speed of the curve: Newton steps kept
  // inside a bracket that halves when a step would leave it.
  double low = 0.0, high = span;
  // The first guess assumes constant speed, which is already exact for a circle.
  double u = span * (arcLength / available);
  const double close = 1e-13 * std::max(a, b);
  for (int step = 0; step < 64; ++step) {
    const double miss = lengthTo(u) - arcLength;
    if (std::fabs(miss) <= close) break;
    if (miss > 0.0)
      high = u;
    else
      low = u;
    const double t = datum + sense * u;
    const double speed = std::hypot(a * std::sin(t), b * std::cos(t));
    // At zero speed the step is undefined; low - 1 lies outside the bracket on purpose, so the
    // next line bisects instead.
    double next = speed > 0.0 ? u - miss / speed : low - 1.0;
    if (!(next > low && next < high)) next = 0.5 * (low + high);
    // The bracket can no longer be refined in double precision.
    if (next == u) break;
    u = next;
  }
  return datum + sense * u;
}

// Appends points from one angle to the other, including both. Unlike the 2d version, equal bounds
// give a single point here, and the parameters handed out are the angles themselves.
void OdGeEllipArc3dImpl::appendSamplesByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                                  OdGeDoubleArray* params) const {
  const double span = to - from;
  unsigned n = 0;
  double step = 0.0;
  // Without a major radius the ratio has no value; n stays 0 and just the point at from is
  // appended.
  if (m_majorRadius != 0.0) {
    const double count = std::ceil(std::fabs(span) / arcSampleStep(deviation / m_majorRadius));
    // A non-finite span or radius must not ask for an unbounded number of samples.
    if (!(count >= 0.0) || count > 1e7) return;
    n = static_cast<unsigned>(count);
    if (n != 0) step = span / n;
  }
  const OdGeVector3d u = m_majorAxis * m_majorRadius, v = m_minorAxis * m_minorRadius;
  // Each sample turns the previous sine and cosine by the fixed step, which saves the
  // trigonometric calls per point.
  const double cs = std::cos(step), ss = std::sin(step);
  double c = std::cos(from), s = std::sin(from);
  for (unsigned i = 0; i <= n; ++i) {
    points.append(m_centre + u * c + v * s);
    if (params) params->append(from + i * step);
    // Kept aside because the sine update on the next line needs the old cosine.
    const double nc = c * cs - s * ss;
    s = s * cs + c * ss;
    c = nc;
  }
}

OdGePlane& OdGeEllipArc3dImpl::carrierPlane(OdGePlane& plane) const {
  return plane.setOriginAndAxes(m_centre, m_majorAxis, m_minorAxis);
}

bool OdGeEllipArc3dImpl::hasEqualRadii(const OdGeTolerance& tol) const {
  // Skew axes with equal radii still form an ellipse, so perpendicularity is required too.
  return std::fabs(m_majorAxis.dot(m_minorAxis)) <= tol.vectorTolerance &&
         std::fabs(m_majorRadius - m_minorRadius) <= tol.pointTolerance;
}

OdGePoint3d OdGeEllipArc3dImpl::center() const { return m_centre; }
double OdGeEllipArc3dImpl::semiMinorLength() const { return m_minorRadius; }
double OdGeEllipArc3dImpl::semiMajorLength() const { return m_majorRadius; }
OdGeVector3d OdGeEllipArc3dImpl::minorAxis() const { return m_minorAxis; }
OdGeVector3d OdGeEllipArc3dImpl::majorAxis() const { return m_majorAxis; }

OdGeVector3d OdGeEllipArc3dImpl::normal() const {
  const OdGeVector3d n = m_majorAxis.crossProduct(m_minorAxis);
  const double len = n.length();
  // The division is needed because skew unit axes have a cross product shorter than 1.
  if (len > 1e-300) return n / len;
  // Parallel axes define no plane; some perpendicular of the major axis is used so that callers
  // still get a direction.
  return m_majorAxis.perpendicular();
}

double OdGeEllipArc3dImpl::angleAtStart() const { return m_startAngle; }
double OdGeEllipArc3dImpl::angleAtEnd() const { return m_startAngle + m_sweep; }
void OdGeEllipArc3dImpl::startPoint(OdGePoint3d& point) const { point = evalPoint(m_startAngle); }
void OdGeEllipArc3dImpl::endPoint(OdGePoint3d& point) const { point = evalPoint(m_startAngle + m_sweep); }

OdGeEllipArc3dImpl& OdGeEllipArc3dImpl::setCenter(const OdGePoint3d& centre) {
  m_centre = centre;
  return *this;
}
OdGeEllipArc3dImpl& OdGeEllipArc3dImpl::setMinorRadius(double radius) {
  m_minorRadius = radius;
  return *this;
}
OdGeEllipArc3dImpl& OdGeEllipArc3dImpl::setMajorRadius(double radius) {
  m_majorRadius = radius;
  return *this;
}

// Each axis is normalised on its own and the pair is not made perpendicular.
OdGeEllipArc3dImpl& OdGeEllipArc3dImpl::setAxes(const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis) {
  m_majorAxis = majorAxis;
  m_majorAxis.makeUnitLength(geDefaultTolerance);
  m_minorAxis = minorAxis;
  m_minorAxis.makeUnitLength(geDefaultTolerance);
  return *this;
}

// For finite angles the sweep is never negative. Equal angles give an empty arc, so a full ellipse
// has to be asked for with an end one turn above the start.
OdGeEllipArc3dImpl& OdGeEllipArc3dImpl::setStartEndAngles(double startAngle, double endAngle) {
  m_startAngle = startAngle;
  double e = endAngle;
  e = raiseToAtLeast(e, startAngle);
  m_sweep = e - startAngle;
  return *this;
}

OdGeEllipArc3dImpl& OdGeEllipArc3dImpl::setFromCircArc(const OdGeCircArc3dImpl& arc) {
  m_centre = arc.center();
  const OdGeVector3d ref = arc.referenceVector();
  m_majorAxis = ref.normal(geDefaultTolerance);
  // The normal crossed with the reference vector is the direction a quarter turn ahead on the
  // circle, so the circle's angles carry over unchanged.
  m_minorAxis = arc.normal().crossProduct(ref).normal(geDefaultTolerance);
  m_majorRadius = m_minorRadius = arc.radius();
  m_startAngle = arc.angleAtStart();
  m_sweep = arc.angleAtEnd() - arc.angleAtStart();
  return *this;
}

OdGeEllipArc3dImpl& OdGeEllipArc3dImpl::set(const OdGePoint3d& centre, const OdGeVector3d& majorAxis,
                                            const OdGeVector3d& minorAxis, double majorRadius, double minorRadius,
                                            double startAngle, double endAngle) {
  m_centre = centre;
  setAxes(majorAxis, minorAxis);
  m_majorRadius = majorRadius;
  m_minorRadius = minorRadius;
  return setStartEndAngles(startAngle, endAngle);
}

OdGeEllipArc3dImpl& OdGeEllipArc3dImpl::set(const OdGePoint3d& centre, const OdGeVector3d& majorAxis,
                                            const OdGeVector3d& minorAxis, double majorRadius, double minorRadius) {
  return set(centre, majorAxis, minorAxis, majorRadius, minorRadius, 0.0, kTurn);
}

OdGeVector3d OdGeEllipArc3dImpl::tangentDirectionAt(double t) const {
  // First derivative of the point by the angle, scaled to unit length afterwards.
  OdGeVector3d d = m_minorAxis * (m_minorRadius * std::cos(t)) - m_majorAxis * (m_majorRadius * std::sin(t));
  return d.makeUnitLength(geDefaultTolerance);
}

// Replaces skew axes by the perpendicular principal axes of the same ellipse and recomputes the
// angles so that the arc keeps its ends. Members are written at the very end, so a failure leaves
// the arc as it was.
void OdGeEllipArc3dImpl::orthogonalizeAxes(const OdGeTolerance& tol, int& status) {
  const double p = tol.pointTolerance, p2 = p * p;
  const OdGeVector3d u0 = m_majorAxis * m_majorRadius, v0 = m_minorAxis * m_minorRadius;
  // The ends and the closed state must be captured now, as they are the link between the old and
  // the new angles.
  OdGePoint3d startPt, endPt;
  startPoint(startPt);
  endPoint(endPt);
  const bool closed = isClosed(geDefaultTolerance);
  const double lu0 = u0.lengthSqrd(), lv0 = v0.lengthSqrd();
  const OdGeVector3d n0 = u0.crossProduct(v0);
  status = 13;
  // Compares the squared sine of the angle between the axes with the squared tolerance, and
  // rejects radii that are too small.
  if (std::fabs(n0.lengthSqrd()) <= p2 * lu0 * lv0 || lu0 <= p2 || lv0 <= p2) return;
  status = 0;
  // Already perpendicular: success without any change.
  if (std::fabs(u0.dot(v0)) <= p) return;

  OdGeVector3d u, v;
  if (std::fabs(lu0 - lv0) <= p) {
    // For conjugate vectors of equal length the sum and the difference are perpendicular, as their
    // dot product is the difference of the squared lengths.
    u = (u0 + v0) * std::sqrt(0.5);
    v = (u0 - v0) * std::sqrt(0.5);
  } else {
    // k is the tangent of twice the rotation to the principal axes, and c and s follow from the
    // half-angle formulas. For u0 = (2, 0) and v0 = (1, 1), k = 2, c = 0.851 and s = 0.526.
    const double k = 2.0 * u0.dot(v0) / (lu0 - lv0);
    const double m = std::sqrt(k * k + 1.0);
    const double c = std::sqrt(0.5 / m + 0.5), s = std::sqrt(1.0 - c * c);
    const OdGeVector3d cand[4] = {v0 * c + u0 * s, v0 * c - u0 * s, v0 * s + u0 * c, v0 * s - u0 * c};
    // Which sign fits depends on the quadrant, so the longest and shortest candidates are picked.
    // In the example these are (2.227, 0.526) and (-0.201, 0.851), which are perpendicular.
    u = v = cand[0];
    for (int i = 1; i < 4; ++i) {
      if (cand[i].lengthSqrd() > u.lengthSqrd()) u = cand[i];
      if (cand[i].lengthSqrd() < v.lengthSqrd()) v = cand[i];
    }
  }
  if (v.lengthSqrd() > u.lengthSqrd()) std::swap(u, v);
  OdGeVector3d n = u.crossProduct(v);
  // Keeps the new normal on the side of the old one, so the arc runs in the same sense.
  if (n0.length() > p && n.length() > p && n.dot(n0) < 0.0) {
    v.negate();
    n = u.crossProduct(v);
  }
  // Set back to failure until the new axes have passed the same checks.
  status = 13;
  const double lu = u.lengthSqrd(), lv = v.lengthSqrd();
  if (std::fabs(n.lengthSqrd()) <= p2 * lu * lv || lu <= p2 || lv <= p2) return;
  int unitStatus = 0;
  n.normalizeWithStatus(tol, unitStatus);
  if (unitStatus != 0) return;

  OdGeMatrix3d g;
  // The axes go in with their full lengths, so the inverse maps the ellipse to the unit circle and
  // the polar angles of the ends are ellipse parameters.
  g.setFromAxes(m_centre, u, v, n);
  g.invertInPlace();
  OdGePoint3d qs = startPt, qe = endPt;
  qs.transformBy(g);
  qe.transformBy(g);
  double s = angleInXY(OdGeVector3d(qs.x, qs.y, 0.0));
  double e = angleInXY(OdGeVector3d(qe.x, qe.y, 0.0));
  if (s >= kTurn) s -= kTurn;
  if (s < 0.0) {
    s += kTurn;
    e += kTurn;
  }
  m_majorRadius = u.length();
  m_majorAxis = u / m_majorRadius;
  m_minorRadius = v.length();
  m_minorAxis = v / m_minorRadius;
  m_startAngle = s;
  // The ends of a closed ellipse coincide and would give a sweep of 0, so it is set to a turn.
  // Otherwise an end below the start is one turn ahead.
  m_sweep = closed ? kTurn : (s > e ? e + kTurn : e) - s;
  status = 0;
}

void OdGeEllipArc3dImpl::orthogonalizeAxes(const OdGeTolerance& tol) {
  int status = 0;
  orthogonalizeAxes(tol, status);
  if (status != 0) OdGeGlobalHooks::reportError(147);
}

// Handles ellipses collapsed to a point or a segment here and passes the regular case on to
// addAxisExtremes.
void OdGeEllipArc3dImpl::addToExtents(OdGeExtents3d& extents) const {
  const bool majorDegenerate = m_majorAxis.isNegligible(geDefaultTolerance) || std::fabs(m_majorRadius) <= 1e-10;
  const bool minorDegenerate = m_minorAxis.isNegligible(geDefaultTolerance) || std::fabs(m_minorRadius) <= 1e-10;
  if (majorDegenerate && minorDegenerate) {
    extents.includePoint(m_centre);
    return;
  }
  OdGeDoubleArray params;
  if (majorDegenerate) {
    // With no major part the arc runs along the minor axis, whose tips are at these two angles.
    params.append(std::numbers::pi / 2);
    params.append(-std::numbers::pi / 2);
  } else if (minorDegenerate) {
    params.append(0.0);
    params.append(std::numbers::pi);
  } else {
    if (m_majorAxis.isParallelTo(m_minorAxis, geDefaultTolerance)) {
      // For axes pointing the same way the offset is a cos t + b sin t, which peaks at atan2(b,
      // a): radii 3 and 4 reach 5.
      const double a = std::atan2(m_minorRadius, m_majorRadius);
      params.append(a);
      params.append(a + std::numbers::pi);
    } else {
      addAxisExtremes(extents);
      return;
    }
    if (std::fabs(m_sweep) < kTurn) {
      params.append(m_startAngle);
      params.append(m_startAngle + m_sweep);
    }
  }
  for (unsigned i = 0; i < params.size(); ++i) {
    // A zero sweep appends the same angle twice.
    if (i > 0 && params[i] == params[i - 1]) continue;
    extents.includePoint(evalPoint(params[i]));
  }
}

// Each coordinate of centre + cos t A + sin t B runs between its value at atan2(B_k, A_k) and at
// that plus pi, centre_k +- hypot(A_k, B_k): a whole ellipse is boxed by those, an arc by the ones
// its sweep reaches and its ends.
void OdGeEllipArc3dImpl::addAxisExtremes(OdGeExtents3d& extents) const {
  const OdGeVector3d a = m_majorAxis * m_majorRadius, b = m_minorAxis * m_minorRadius;
  const double ac[3] = {a.x, a.y, a.z}, bc[3] = {b.x, b.y, b.z}, cc[3] = {m_centre.x, m_centre.y, m_centre.z};
  const double scale = std::max(std::fabs(m_majorRadius), std::fabs(m_minorRadius));
  if (std::fabs(m_sweep) >= kTurn) {
    double low[3], high[3];
    for (int k = 0; k < 3; ++k) {
      const double reach = std::hypot(ac[k], bc[k]);
      // A reach this small against the larger radius is rounding noise of an ellipse lying flat in
      // that coordinate, so the box stays flat there.
      const double r = reach <= 1e-10 * scale ? 0.0 : reach;
      low[k] = cc[k] - r;
      high[k] = cc[k] + r;
    }
    extents.includePoint(OdGePoint3d(low[0], low[1], low[2]));
    extents.includePoint(OdGePoint3d(high[0], high[1], high[2]));
    return;
  }
  const double s0 = reduceInto2Pi(m_startAngle);
  for (int k = 0; k < 3; ++k) {
    // A coordinate that is constant along the arc is already covered by the end points.
    if (std::hypot(ac[k], bc[k]) <= 1e-10 * scale) continue;
    const double theta = reduceInto2Pi(std::atan2(bc[k], ac[k]));
    // The angle is measured from the start and compared with the sweep, which copes with arcs
    // across angle 0: start 3 pi/2, sweep pi and theta 0 give pi/2, inside.
    if (reduceInto2Pi(theta - s0) <= m_sweep) extents.includePoint(evalPoint(theta));
    double opposite = theta + std::numbers::pi;
    if (opposite >= kTurn) opposite -= kTurn;
    if (reduceInto2Pi(opposite - s0) <= m_sweep) extents.includePoint(evalPoint(opposite));
  }
  extents.includePoint(evalPoint(m_startAngle));
  extents.includePoint(evalPoint(m_startAngle + m_sweep));
}

// Appends the angles at which the tangent is parallel to the direction, two at most and limited to
// the arc. They lie within one turn and may be below the start angle, which evalPoint tolerates.
int OdGeEllipArc3dImpl::tangentParallelParams(const OdGeVector3d& direction, OdGeDoubleArray& params) const {
  const double s0 = reduceInto2Pi(m_startAngle);
  OdGeMatrix3d g;
  // The derivative is minor * b cos t - major * a sin t. With minor * b as x axis and major * -a
  // as y axis it becomes (cos t, sin t), so the angle of the direction in this frame is t itself.
  g.setFromAxes(geOriginPoint, m_minorAxis * m_minorRadius, m_majorAxis * -m_majorRadius, -normal());
  g.invertInPlace();
  OdGeVector3d r = direction;
  r.transformBy(g);
  const double scale = std::max(m_majorRadius, m_minorRadius);
  // Undoes the division by the radii, so the test below does not depend on the size of the
  // ellipse; the part along the normal is dropped.
  r.set(r.x * scale, r.y * scale, 0.0);
  // The direction is perpendicular to the arc's plane and matches no tangent; nothing is appended.
  if (r.isNegligible(geDefaultTolerance)) return 147;
  const double theta = angleInXY(r);
  if (reduceInto2Pi(theta - s0) <= m_sweep) params.append(theta);
  double theta2 = theta + std::numbers::pi;
  if (theta2 >= kTurn) theta2 -= kTurn;
  if (reduceInto2Pi(theta2 - s0) <= m_sweep) params.append(theta2);
  return 0;
}

void OdGeEllipArc3dImpl::axisExtremeParams(const OdGePlane& plane, OdGeDoubleArray& params) const {
  // Where the tangent runs across the plane's normal the arc is at its extremes along it.
  tangentParallelParams(plane.normal().crossProduct(normal()), params);
}

// Returns 2 for two real roots, 1 for a double root, 0 for a complex pair with root1 the real and
// root2 the imaginary part, -1 for a linear equation solved in root1, -2 for no solution and -3
// when every value solves it.
int OdGeEllipArc3dImpl::solveQuadratic(double a, double b, double c, double& root1, double& root2) {
  if (a == 0.0) {
    if (b == 0.0) return c == 0.0 ? -3 : -2;
    root1 = -c / b;
    return -1;
  }
  const double d = b * b - 4.0 * a * c;
  if (d == 0.0) {
    root1 = root2 = -b / (2.0 * a);
    return 1;
  }
  if (d < 0.0) {
    root1 = -b * (0.5 / a);
    root2 = std::sqrt(-d) * (0.5 / a);
    return 0;
  }
  // Adding magnitudes of equal sign avoids cancellation; the other root comes from the product c /
  // a. For 1, -3, 2, q is -4 and the roots are 2 and 1.
  const double q = b >= 0.0 ? b + std::sqrt(d) : b - std::sqrt(d);
  root1 = -0.5 * q / a;
  root2 = c / (-0.5 * q);
  return 2;
}

bool OdGeEllipArc3dImpl::intersectWith(const OdGeLinearEnt3dImpl* line, int& count, OdGePoint3d& p1, OdGePoint3d& p2,
                                       const OdGeTolerance& tol) const {
  count = 0;
  p1 = p2 = OdGePoint3d();
  if (!line) return false;
  const double v = tol.vectorTolerance, p = tol.pointTolerance;
  // The comparisons are negated so that NaN values are refused as well.
  if (!(std::fabs(m_sweep) > 1e-10) || m_majorAxis.isNegligible(tol) || !(std::fabs(m_majorRadius) > v) ||
      m_minorAxis.isNegligible(tol) || !(std::fabs(m_minorRadius) > v))
    return false;
  OdGeEllipArc3dImpl e(*this);
  // The unbounded carrier line, along the entity's unit direction.
  OdGeLine3dImpl l(line->basePoint(), line->direction());
  OdGePlane h;
  carrierPlane(h);
  OdGeMatrix3d k;
  // In this frame the ellipse lies in z = 0 around the origin, so the problem becomes a line
  // against an ellipse in two dimensions.
  k.setToWorldToPlaneFrame(h);
  e.transformBy(k);
  l.transformBy(k);
  const double a = e.semiMajorLength(), b = e.semiMinorLength();
  OdGePoint3d pe = l.basePoint();
  OdGePoint3d pf = pe + l.storedDirection();
  // The line is flattened into the plane to find candidates; accept then tests each one against
  // the unflattened line.
  pe.z = 0.0;
  pf.z = 0.0;

  auto accept = [&](const OdGePoint3d& candidate) {
    // A line that pierces the plane at a slant shares a single point with it, so candidates
    // elsewhere on its flattened image drop out here.
    if (!l.isOn(candidate, tol)) return;
    if (count == 0)
      p1 = candidate;
    else
      p2 = candidate;
    ++count;
  };
  // A line perpendicular to the plane flattens to a point, which leaves no slope to work with.
  if (pe.isEqualTo(pf, tol)) {
    if (e.isOn(pe, tol) && l.isOn(pe, tol)) {
      count = 1;
      p1 = pe;
    }
  } else if (std::fabs(pe.x - pf.x) <= p) {
    const double x = pe.x;
    // The tolerance lets a near miss count as a tangent, with the radicand clamped at 0.
    if (-(a + p) <= x && x <= a + p) {
      const double y = std::sqrt(std::max(0.0, a * a - x * x)) * b / a;
      accept(OdGePoint3d(x, y, 0.0));
      if (std::fabs(y) > p) accept(OdGePoint3d(x, -y, 0.0));
    }
  } else if (std::fabs(pe.y - pf.y) <= p) {
    const double y = pe.y;
    if (-(b + p) <= y && y <= b + p) {
      const double x = std::fabs(std::sqrt(std::max(0.0, 1.0 - y * y / (b * b))) * a);
      accept(OdGePoint3d(x, y, 0.0));
      if (std::fabs(x) > p) accept(OdGePoint3d(-x, y, 0.0));
    }
  } else {
    const double slope = (pe.y - pf.y) / (pe.x - pf.x);
    // The line as y = slope * x + c0, put into the ellipse equation multiplied by b^2.
    const double c0 = pe.y - pe.x * slope;
    double x1 = 0.0, x2 = 0.0;
    const int roots = solveQuadratic(b * b / (a * a) + slope * slope, 2.0 * c0 * slope, c0 * c0 - b * b, x1, x2);
    if (roots > 0) accept(OdGePoint3d(x1, slope * x1 + c0, 0.0));
    if (roots == 2) accept(OdGePoint3d(x2, slope * x2 + c0, 0.0));
  }
  // The candidates are on the full ellipse; this limits them to the arc. The second is tested
  // first because dropping the first moves p2 into its place.
  if (count == 2 && !e.isOn(p2, tol)) count = 1;
  if (count >= 1 && !e.isOn(p1, tol)) {
    --count;
    p1 = count ? p2 : OdGePoint3d();
  }
  const OdGeMatrix3d back = k.inverse();
  if (count >= 1) p1.transformBy(back);
  if (count >= 2) p2.transformBy(back);
  // Clears what is left in p2 after such a move.
  if (count < 2) p2 = OdGePoint3d();
  return count > 0;
}

bool OdGeEllipArc3dImpl::isInside(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  const double d = point.distanceTo(m_centre);
  // The centre has no direction from which a boundary point could be found.
  if (d <= tol.pointTolerance) return true;
  OdGePlane h;
  carrierPlane(h);
  if (!h.isOn(point, tol)) return false;
  // The boundary point on the ray from the centre through the point. paramOf shifts by whole turns
  // without clamping to the sweep, so the test is against the whole ellipse.
  const OdGePoint3d q = evalPoint(paramOf(point, tol));
  return q.distanceTo(m_centre) + tol.pointTolerance > d;
}

// Projects the arc along a direction onto a plane and returns a new object that the caller has to
// delete: an elliptical arc, or a line segment when the arc is seen edge-on. On failure an error
// is reported and the result is null.
OdGeEntity3dImpl* OdGeEllipArc3dImpl::project(const OdGePlane& plane, const OdGeVector3d& direction,
                                              const OdGeTolerance& tol) const {
  const OdGePlanarEntImpl* target = plane.planarImpl();
  if (!target) {
    OdGeGlobalHooks::reportError(20);
    return nullptr;
  }
  const OdGeLine3dImpl through(m_centre, direction);
  OdGePoint3d hit;
  // A direction parallel to the plane never reaches it; the line through the centre serves as a
  // probe.
  if (!target->intersectWith(&through, hit, geDefaultTolerance)) {
    OdGeGlobalHooks::reportError(148);
    return nullptr;
  }
  auto proj = [&](const OdGePoint3d& p) { return p.projectAlongOntoPlane(plane, direction); };
  OdGePoint3d ps, pe;
  startPoint(ps);
  endPoint(pe);
  ps = proj(ps);
  pe = proj(pe);
  if (direction.isPerpendicularTo(normal(), tol)) {
    OdGeDoubleArray params;
    // Seen edge-on, the shadow turns back where the tangent is parallel to the direction, so these
    // points bound the segment unless the arc does not reach them.
    tangentParallelParams(direction, params);
    if (params.size() == 0) return new OdGeLineSeg3dImpl(ps, pe);
    const OdGePoint3d p0 = proj(evalPoint(params[0]));
    if (params.size() == 1) {
      // With one turning point the segment runs from it to the end point farther away.
      if ((p0 - pe).length() <= (p0 - ps).length()) return new OdGeLineSeg3dImpl(ps, p0);
      return new OdGeLineSeg3dImpl(p0, pe);
    }
    return new OdGeLineSeg3dImpl(p0, proj(evalPoint(params[1])));
  }
  const OdGePoint3d pc = proj(m_centre);
  const OdGePoint3d a = proj(m_centre + m_majorAxis * m_majorRadius);
  const OdGePoint3d b = proj(m_centre + m_minorAxis * m_minorRadius);
  OdGeVector3d major, minor;
  // The images of the axis tips still describe the projected ellipse but need not be
  // perpendicular. The longer becomes the major axis, and on a swap the other is negated to keep
  // the sense of travel.
  if ((b - pc).length() < (a - pc).length()) {
    major = a - pc;
    minor = b - pc;
  } else {
    major = b - pc;
    minor = pc - a;
  }
  auto* result = new OdGeEllipArc3dImpl(pc, major, minor, major.length(), minor.length());
  // A closed ellipse keeps the full range from the constructor; its coinciding ends would give an
  // empty one. Otherwise the angles are read off the projected ends.
  if (!isClosed(geDefaultTolerance)) {
    double s = result->paramOf(ps, geDefaultTolerance), e = result->paramOf(pe, geDefaultTolerance);
    if (s < 0.0) {
      s += kTurn;
      e += kTurn;
    }
    result->setStartEndAngles(s, e);
  }
  return result;
}

OdGeEntity3dImpl* OdGeEllipArc3dImpl::orthoProject(const OdGePlane& plane, const OdGeTolerance& tol) const {
  return project(plane, plane.normal(), tol);
}

// Returns the arc's point closest to the plane and stores its counterpart on the plane. The
// regular case works in the frame where the ellipse is the unit circle.
OdGePoint3d OdGeEllipArc3dImpl::nearestPointToPlane(const OdGePlanarEntImpl* plane, OdGePoint3d& pointOnPlane,
                                                    const OdGeTolerance& tol) const {
  pointOnPlane = OdGePoint3d();
  if (!plane) {
    OdGeGlobalHooks::reportError(20);
    return OdGePoint3d();
  }
  const double v = tol.vectorTolerance, p = tol.pointTolerance;
  const bool majorFlat = std::fabs(m_majorRadius) <= p, minorFlat = std::fabs(m_minorRadius) <= p;
  // All points of the ellipse are equally far from a parallel plane, so the centre is the answer,
  // as it is for an ellipse shrunk to a point.
  if ((majorFlat && minorFlat) || plane->normal().isParallelTo(normal(), tol)) {
    plane->footPointOf(m_centre, pointOnPlane);
    return m_centre;
  }
  // With one radius gone the ellipse is a segment through the centre, and the plane's own
  // closest-point search takes over.
  if (majorFlat || minorFlat) {
    const OdGeVector3d half = v > m_minorRadius ? m_majorAxis * m_majorRadius : m_minorAxis * m_minorRadius;
    const OdGeLineSeg3dImpl seg(m_centre - half, m_centre + half);
    OdGePoint3d onSegment;
    pointOnPlane = plane->closestPointToLine(&seg, onSegment, tol);
    return onSegment;
  }
  OdGePoint3d startPt, endPt;
  startPoint(startPt);
  endPoint(endPt);
  auto nearerEnd = [&]() {
    // On equal distances the end point wins over the start point.
    const OdGePoint3d r =
        std::fabs(plane->signedDistanceOf(endPt)) > std::fabs(plane->signedDistanceOf(startPt)) ? startPt : endPt;
    plane->footPointOf(r, pointOnPlane);
    return r;
  };

  const OdGeMatrix3d f = normalisedFrame();
  OdGeMatrix3d g = f;
  g.invertInPlace();
  OdGePlane local(plane->originPoint(), plane->normal());
  local.transformBy(g);
  OdGePoint3d o;
  local.footPointOf(geOriginPoint, o);
  // Direction within the circle's plane towards the cutting plane; q is where the ray from the
  // centre along it arrives.
  const OdGeVector3d d = OdGeVector3d(o.x, o.y, 0.0).normal(geDefaultTolerance);
  OdGePoint3d q;
  local.projectAlong(geOriginPoint, d, q, tol);
  // Farther than the radius 1, so the plane misses the circle and the circle's point in direction
  // d is nearest. An affine map keeps parallel planes parallel, so it is also the nearest point of
  // the ellipse.
  if (q.asVector().length() > 1.0) {
    OdGePoint3d c(d.x, d.y, d.z);
    c.transformBy(f);
    plane->footPointOf(c, pointOnPlane);
    const double a = (pointOnPlane - c).length();
    const double ds = std::fabs(plane->signedDistanceOf(startPt));
    const double de = std::fabs(plane->signedDistanceOf(endPt));
    // That point counts only if the arc reaches it; otherwise the closer end is taken.
    if (a <= ds && a <= de && isOn(c, tol)) return c;
    return nearerEnd();
  }
  // The plane cuts the ellipse, so a crossing on the arc has distance 0 and serves as both
  // results. If the arc contains neither crossing, an end is nearest.
  OdGeEllipArc3dImpl circle;
  int count = 0;
  OdGePoint3d c1, c2;
  circle.intersectWith(local.planarImpl(), count, c1, c2, tol);
  c1.transformBy(f);
  c2.transformBy(f);
  for (const OdGePoint3d& c : {c1, c2}) {
    if (isOn(c, tol)) {
      pointOnPlane = c;
      return c;
    }
  }
  return nearerEnd();
}

// Works in the frame of the unit circle, where the cut is a chord, and maps its ends back to the
// ellipse.
bool OdGeEllipArc3dImpl::intersectWith(const OdGePlanarEntImpl* plane, int& count, OdGePoint3d& p1, OdGePoint3d& p2,
                                       const OdGeTolerance& tol) const {
  count = 0;
  p1 = p2 = OdGePoint3d();
  if (!plane) return false;
  const double p = tol.pointTolerance;
  if (std::fabs(m_minorRadius) <= p || std::fabs(m_majorRadius) <= p) return false;
  const OdGeMatrix3d f = normalisedFrame();
  OdGeMatrix3d g = f;
  g.invertInPlace();
  OdGeEllipArc3dImpl e(*this);
  e.transformBy(g);
  OdGePlane local(plane->originPoint(), plane->normal());
  local.transformBy(g);
  // Parallel planes share no line, or the whole plane, and neither gives single points.
  if (local.normal().isParallelTo(e.normal(), tol)) return false;
  OdGePlane carrier;
  e.carrierPlane(carrier);
  OdGePoint3d foot, footOnCarrier;
  local.footPointOf(e.center(), foot);
  carrier.footPointOf(foot, footOnCarrier);
  const OdGeVector3d u = (footOnCarrier - e.center()).normal(geDefaultTolerance);
  OdGePoint3d j;
  // j is the point of the line common to both planes that is closest to the centre, so its
  // distance d decides between a miss and a chord.
  local.projectAlong(e.center(), u, j, tol);
  const double d = (j - e.center()).length();
  if (d > 1.0) return false;
  // Half the chord length by Pythagoras: d = 0.6 gives h = 0.8.
  const double h = std::sqrt(1.0 - d * d);
  const OdGeVector3d w = (j - e.center()).normal(geDefaultTolerance);
  OdGeVector3d side = e.normal().crossProduct(w).normal(geDefaultTolerance);
  OdGePoint3d a, b;
  carrier.footPointOf(e.center(), a);
  carrier.footPointOf(e.center() + side, b);
  // Taking the direction between two feet on the carrier plane removes any drift off that plane.
  side = (b - a).normal(geDefaultTolerance);
  OdGePoint3d candidates[2] = {j + side * h, j - side * h};
  for (OdGePoint3d& c : candidates) {
    c.transformBy(f);
    // Tested after mapping back, so the tolerance applies in the arc's real units and the sweep is
    // respected.
    if (!isOn(c, tol)) continue;
    (count == 0 ? p1 : p2) = c;
    ++count;
  }
  return count >= 1;
}

// Finds where the arc and a line appear to cross when seen along a direction, with the points on
// both. It supplies the ellipse's own curve and acceptance test to projectedCrossings.
bool OdGeEllipArc3dImpl::projectedIntersectWith(const OdGeLinearEnt3d& line, const OdGeVector3d& direction, int& count,
                                                OdGePoint3d& onArc1, OdGePoint3d& onArc2, OdGePoint3d& onLine1,
                                                OdGePoint3d& onLine2, const OdGeTolerance& tol) const {
  OdGePlane carrier;
  carrierPlane(carrier);
  const auto working = [this](const OdGeMatrix3d& toView) {
    OdGeEllipArc3dImpl whole(*this);
    whole.transformBy(toView);
    // The whole ellipse is projected, since arcPoint checks the range later. This comes after the
    // transformation, which may shift the start angle.
    whole.setStartEndAngles(0.0, kTurn);
    return whole;
  };
  // The crossing on the carrier plane is itself the arc's point.
  const auto arcPoint = [this, &tol](OdGePoint3d& y) { return isOn(y, tol); };
  return projectedCrossings(line, direction, carrier, working, arcPoint, count, onArc1, onArc2, onLine1, onLine2, tol);
}

// Shared procedure for apparent crossings: working delivers the full curve in the view frame, and
// arcPoint accepts a crossing and may move it onto the real curve. Both are called within this
// call only, so they may refer to locals of the caller.
bool OdGeEllipArc3dImpl::projectedCrossings(const OdGeLinearEnt3d& line, const OdGeVector3d& direction,
                                            const OdGePlane& carrier,
                                            const std::function<OdGeEllipArc3dImpl(const OdGeMatrix3d&)>& working,
                                            const std::function<bool(OdGePoint3d&)>& arcPoint, int& count,
                                            OdGePoint3d& onArc1, OdGePoint3d& onArc2, OdGePoint3d& onLine1,
                                            OdGePoint3d& onLine2, const OdGeTolerance& tol) {
  count = 0;
  onArc1 = onArc2 = onLine1 = onLine2 = OdGePoint3d();
  // In the view frame the projection direction is the z axis.
  const OdGePlane viewPlane(geOriginPoint, direction);
  OdGeMatrix3d toView;
  toView.setToWorldToPlaneFrame(viewPlane);

  // The line's working segment, from its point at parameter 0 to its point at parameter 1.
  const double span = line.length(0.0, 1.0, tol.pointTolerance);
  OdGePoint3d segStart = line.basePoint();
  // The flat line is built from these two points, and its parameter is later passed to
  // line.evalPoint unchanged, so both must run on the same scale.
  OdGePoint3d segEnd = segStart + line.direction() * span;
  segStart.transformBy(toView);
  segEnd.transformBy(toView);

  // The whole curve seen along the direction: an ellipse, or a segment when seen edge-on.
  const OdGeEllipArc3dImpl seen = working(toView);
  const OdGePlane ground;
  std::unique_ptr<OdGeEntity3dImpl> shadow(seen.project(ground, OdGeVector3d(0.0, 0.0, -1.0)));
  // Seen edge-on, the shadow is a segment, which is reported as no crossing. The unique_ptr frees
  // it on either path.
  if (!shadow || !shadow->matchesKind(OdGe::kEllipArc3d)) return false;
  const auto* flatEllipse = static_cast<const OdGeEllipArc3dImpl*>(shadow.get());

  // Puts the segment into the same ground plane as the projected ellipse.
  segStart.z = 0.0;
  segEnd.z = 0.0;
  const OdGeLine3dImpl flatLine(segStart, segEnd);
  int found = 0;
  OdGePoint3d crossings[2];
  flatEllipse->intersectWith(&flatLine, found, crossings[0], crossings[1], tol);

  const OdGeMatrix3d back = toView.inverse();
  for (int i = 0; i < found && i < 2; ++i) {
    OdGePoint3d y = crossings[i];
    y.transformBy(back);
    OdGePoint3d moved;
    // The crossing lies in the view plane; moving it along the direction keeps its apparent
    // position and puts it on the curve's plane. If that fails, the point stays where it is.
    if (carrier.projectAlong(y, direction, moved, tol)) y = moved;
    const OdGePoint3d onLine = line.evalPoint(flatLine.paramOf(crossings[i], tol));
    // Both tests must pass before anything is stored, so the points with the same index on arc and
    // line belong to one crossing.
    if (!arcPoint(y) || !line.isOn(onLine, tol)) continue;
    (count == 0 ? onArc1 : onArc2) = y;
    (count == 0 ? onLine1 : onLine2) = onLine;
    ++count;
  }
  return count >= 1;
}
