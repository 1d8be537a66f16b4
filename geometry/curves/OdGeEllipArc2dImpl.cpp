/*
 * Evaluates, transforms, samples and intersects a plane elliptical arc kept as a centre, two unit
 * axes, two radii, a start angle and a sweep. Evaluation goes from parameter to ellipse angle to
 * point through evalPoint and pointAtAngle; paramOf and transformBy go the other way through
 * frameAngleOf and odgeEllipseParamFromAngle. The direction of travel comes from the handedness of
 * the axes together with the sign of the sweep. The setters that take angles end in
 * setStartEndAngles, which derives the sweep, so the radii and axes can be changed without
 * touching it.
 */
#include "geometry/curves/OdGeEllipArc2dImpl.h"

#include <cmath>
#include <numbers>

#include "geometry/curves/OdGeArcSampleStep.h"
#include "geometry/curves/OdGeCircArc2dImpl.h"
#include "geometry/curves/OdGeEllipseAngles.h"
#include "geometry/flat/OdGeFlatExtents.h"
#include "geometry/flat/OdGeFlatMatrix.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/curves/OdGeLinearEnt2dImpl.h"
#include "platform/Turn.h"
#include "runtime/errors/OdResult.h"

namespace {
// Upper bound on the step count of one sampling call. The test against it is written as a negated
// <=, so that a NaN count fails it too.
constexpr double kMaxSamples = 1e7;

// Positive when b lies counter-clockwise from a: (1, 0) and (0, 1) give 1, and swapped they give
// -1.
double cross(const OdGeFlatVector& a, const OdGeFlatVector& b) { return a.x * b.y - a.y * b.x; }

// Into [0, 2 pi) by one turn either way.
double intoTurn(double a) {
  if (a < 0.0) a += kTurn;
  // Adding a turn to a tiny negative angle such as -1e-20 rounds to exactly one turn; this second
  // test folds that back to 0. An input several turns away is not fully reduced.
  if (a >= kTurn) a -= kTurn;
  return a;
}
}  // namespace

bool OdGeEllipArc2dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kEllipArc2d || OdGeCurve2dImpl::matchesKind(kind);
}
OdUInt32 OdGeEllipArc2dImpl::entityKind() const { return OdGe::kEllipArc2d; }
OdGeEntity2dImpl* OdGeEllipArc2dImpl::copy() const { return new OdGeEllipArc2dImpl(*this); }

// Compares the stored description, not the set of points: the same ellipse started one turn later
// is unequal. Radii are held to the vector tolerance and angles to the point tolerance.
bool OdGeEllipArc2dImpl::isEqualTo(const OdGeEntity2dImpl* other, const OdGeTolerance& tol) const {
  // The kind must match exactly before the cast below is valid.
  if (!other || other->entityKind() != OdGe::kEllipArc2d) return false;
  const OdGeEllipArc2dImpl& o = *static_cast<const OdGeEllipArc2dImpl*>(other);
  return m_center.isEqualTo(o.m_center, tol) && m_majorAxis.isEqualTo(o.m_majorAxis, tol) &&
         std::fabs(m_majorRadius - o.m_majorRadius) <= tol.vectorTolerance &&
         m_minorAxis.isEqualTo(o.m_minorAxis, tol) &&
         std::fabs(m_minorRadius - o.m_minorRadius) <= tol.vectorTolerance &&
         std::fabs(m_startAngle - o.m_startAngle) <= tol.pointTolerance &&
         std::fabs(m_sweep - o.m_sweep) <= tol.pointTolerance;
}

// The angle is the ellipse parameter, not a polar angle: radii 2 and 1 at pi/4 give about (1.414,
// 0.707) in the frame, which is seen from the centre at about 26.6 degrees.
OdGeFlatPoint OdGeEllipArc2dImpl::pointAtAngle(double a) const {
  return m_center + m_majorAxis * (m_majorRadius * std::cos(a)) + m_minorAxis * (m_minorRadius * std::sin(a));
}

double OdGeEllipArc2dImpl::frameAngleOf(const OdGeFlatVector& v) const {
  double a = m_majorAxis.angleBetween(v);
  // The unsigned angle gets its sign from the side of the major axis v lies on. A vector exactly
  // opposite to the major axis has a zero cross product and so yields -pi, not pi.
  if (cross(m_majorAxis, v) <= 0.0) a = -a;
  // A clockwise frame turns the other way: its angles grow towards the minor axis.
  if (isClockwise()) a = -a;
  return a;
}

// The parameter is not clamped; a value outside [0, |sweep|] gives a point on the same ellipse
// beyond the arc.
OdGeFlatPoint OdGeEllipArc2dImpl::evalPoint(double param) const {
  return pointAtAngle(m_sweep < 0.0 ? m_startAngle - param : m_startAngle + param);
}

void OdGeEllipArc2dImpl::getInterval(OdGeParamInterval& interval) const { interval.setBounds(0.0, std::fabs(m_sweep)); }

// Negating the minor axis turns angle a into -a, so the old end angle becomes the new start,
// written as one turn minus it; the sweep stays. Start 0 with sweep pi/2 becomes start 3 pi/2,
// where cosine 0 and sine -1 on the negated axis give the old end point. The new start is not
// reduced and can be negative.
OdGeCurve2dImpl& OdGeEllipArc2dImpl::reverseParam() {
  m_minorAxis.negate();
  m_startAngle = kTurn - (m_sweep + m_startAngle);
  return *this;
}

bool OdGeEllipArc2dImpl::isOn(double param, const OdGeTolerance&) const {
  return param >= 0.0 && param <= std::fabs(m_sweep);
}

// Uses just the direction from the centre, so a point off the curve still gets a parameter. The
// ratio of radii requires a non-zero major radius.
double OdGeEllipArc2dImpl::paramOf(const OdGeFlatPoint& point, const OdGeTolerance&) const {
  const double t = odgeEllipseParamFromAngle(frameAngleOf(point - m_center), m_minorRadius / m_majorRadius);
  double p = t - m_startAngle;
  if (m_sweep < 0.0) p = -p;
  // Start 3 pi/2 and ellipse angle pi/4 differ by -5 pi/4, which becomes 3 pi/4. A result above
  // |sweep| means the direction misses the arc, and isOn(param) rejects it.
  return intoTurn(p);
}

bool OdGeEllipArc2dImpl::isClosed(const OdGeTolerance& tol) const {
  // The angular gap times the larger radius bounds the gap along the curve, so the test is a
  // length: with radius 100 and tolerance 1e-10 the sweep must be within 1e-12 of a turn.
  return std::fmax(m_majorRadius, m_minorRadius) * std::fabs(std::fabs(m_sweep) - kTurn) <= tol.pointTolerance;
}

bool OdGeEllipArc2dImpl::hasStartPoint(OdGeFlatPoint& point) const {
  point = startPoint();
  return true;
}
bool OdGeEllipArc2dImpl::hasEndPoint(OdGeFlatPoint& point) const {
  point = endPoint();
  return true;
}

OdGeEntity2dImpl& OdGeEllipArc2dImpl::transformBy(const OdGeFlatMatrix& m) {
  // Both end points are taken before any member changes, since they are evaluated from the centre,
  // axes and angles about to be replaced.
  OdGeFlatPoint c = m_center, s = startPoint(), e = endPoint();
  OdGeFlatPoint a = m_center + m_majorAxis * m_majorRadius, b = m_center + m_minorAxis * m_minorRadius;
  c.transformBy(m);
  s.transformBy(m);
  e.transformBy(m);
  a.transformBy(m);
  b.transformBy(m);
  m_center = c;
  const OdGeFlatVector u = a - c, v = b - c;
  // The longer image becomes the major axis. On a swap the old major axis is negated, because v x
  // (-u) equals u x v and the turning sense is thereby kept.
  if (v.lengthSquared() <= u.lengthSquared()) {
    m_majorAxis = u;
    m_minorAxis = v;
  } else {
    m_majorAxis = v;
    m_minorAxis = u.negated();
  }
  // With so small a tolerance very short axes are still normalised. The lengths must be read
  // first, as normalising discards them.
  const OdGeTolerance tiny{1e-300, 1e-300};
  m_majorRadius = m_majorAxis.length();
  m_minorRadius = m_minorAxis.length();
  m_majorAxis.makeUnitLength(tiny);
  m_minorAxis.makeUnitLength(tiny);
  // The ends of a full ellipse coincide and could not be told from an empty arc, so its angles are
  // left alone.
  if (std::fabs(m_sweep - kTurn) <= 1e-10) return *this;
  const double k = m_minorRadius / m_majorRadius;
  double h = odgeEllipseParamFromAngle(frameAngleOf(s - c), k);
  double g = odgeEllipseParamFromAngle(frameAngleOf(e - c), k);
  // Both angles move by the same turn, which keeps their difference: -pi/2 and pi/2 become 3 pi/2
  // and 5 pi/2, a sweep of pi.
  if (h < 0.0) {
    h += kTurn;
    g += kTurn;
  }
  setStartEndAngles(h, g);
  return *this;
}

// Solves in the frame of the axes, then keeps the candidates that lie on both the line entity and
// the arc. Outputs beyond count are left as the caller passed them.
bool OdGeEllipArc2dImpl::intersectWith(const OdGeLinearEnt2dImpl* line, int& count, OdGeFlatPoint& first,
                                       OdGeFlatPoint& second, const OdGeTolerance& tol) const {
  count = 0;
  if (!line || std::fabs(m_sweep) <= 1e-10 || m_majorAxis.isNegligible(tol) || m_minorAxis.isNegligible(tol) ||
      std::fabs(m_majorRadius) <= tol.vectorTolerance || std::fabs(m_minorRadius) <= tol.vectorTolerance)
    return false;
  const double e = tol.pointTolerance;
  // Frame coordinates: point = centre + x major + y minor.
  const double det = cross(m_majorAxis, m_minorAxis);
  // Parallel axes span no plane, and the frame coordinates below divide by this determinant.
  if (det == 0.0) return false;
  auto toFrame = [&](const OdGeFlatPoint& p) {
    const OdGeFlatVector w = p - m_center;
    // Cramer's rule for w = x major + y minor, which also holds for axes that are not
    // perpendicular.
    return OdGeFlatPoint(cross(w, m_minorAxis) / det, cross(m_majorAxis, w) / det);
  };
  auto fromFrame = [&](const OdGeFlatPoint& q) { return m_center + m_majorAxis * q.x + m_minorAxis * q.y; };
  const OdGeFlatPoint base = line->basePoint();
  const OdGeFlatPoint b0 = toFrame(base), b1 = toFrame(base + line->direction());
  const double R = m_majorRadius, r = m_minorRadius;
  OdGeFlatPoint candidates[2];
  int n = 0;
  // A direction without length in the frame leaves the base point as sole candidate; the tests at
  // the end decide whether it is on the ellipse.
  if (b0.isEqualTo(b1, tol)) {
    candidates[n++] = b0;
  } else if (std::fabs(b0.x - b1.x) <= e) {
    const double x0 = b0.x;
    // The margin e admits a line that just misses the ellipse, and fmax then turns the negative
    // radicand into 0, a tangent point. For R = 5, r = 3 and x0 = 4, y is 3 * 3 / 5 = 1.8.
    if (-(R + e) <= x0 && x0 <= R + e) {
      const double y = r * std::sqrt(std::fmax(0.0, R * R - x0 * x0)) / R;
      candidates[n++] = OdGeFlatPoint(x0, y);
      // At the tip of the ellipse the mirrored point would be a duplicate.
      if (std::fabs(y) > e) candidates[n++] = OdGeFlatPoint(x0, -y);
    }
  } else if (std::fabs(b0.y - b1.y) <= e) {
    const double y0 = b0.y;
    if (std::fabs(y0) <= r + e) {
      const double x = std::fabs(R * std::sqrt(std::fmax(0.0, 1.0 - y0 * y0 / (r * r))));
      candidates[n++] = OdGeFlatPoint(x, y0);
      if (std::fabs(x) > e) candidates[n++] = OdGeFlatPoint(-x, y0);
    }
  } else {
    const double m = (b1.y - b0.y) / (b1.x - b0.x);
    const double c = b0.y - m * b0.x;
    // Coefficients from putting y = m x + c into x^2/R^2 + y^2/r^2 = 1 and multiplying by r^2. The
    // leading one is positive because r is not zero here.
    const double a = r * r / (R * R) + m * m, b = 2.0 * m * c, k = c * c - r * r;
    const double d = b * b - 4.0 * a * k;
    if (d == 0.0) {
      const double x = -b / (2.0 * a);
      candidates[n++] = OdGeFlatPoint(x, m * x + c);
    } else if (d > 0.0) {
      // Giving the root the sign of b avoids subtracting nearly equal numbers; the second solution
      // follows from the product of the roots. For y = x on the unit circle a = 2, b = 0, k = -1,
      // so q = -1.414 and x is -0.707 and 0.707.
      const double q = b >= 0.0 ? -(b + std::sqrt(d)) / 2.0 : -(b - std::sqrt(d)) / 2.0;
      candidates[n++] = OdGeFlatPoint(q / a, m * (q / a) + c);
      if (q != 0.0) candidates[n++] = OdGeFlatPoint(k / q, m * (k / q) + c);
    }
  }
  OdGeFlatPoint* outputs[2] = {&first, &second};
  for (int i = 0; i < n; ++i) {
    const OdGeFlatPoint p = fromFrame(candidates[i]);
    if (line->isOn(p, tol) && isOn(p, tol)) *outputs[count++] = p;
  }
  return count > 0;
}

bool OdGeEllipArc2dImpl::hasEqualRadii(const OdGeTolerance& tol) const {
  // Equal radii alone are not enough: on skew axes they still describe an ellipse.
  return std::fabs(m_majorAxis.dot(m_minorAxis)) <= tol.vectorTolerance &&
         std::fabs(m_majorRadius - m_minorRadius) <= tol.pointTolerance;
}

// Tests the whole ellipse; the start angle and sweep play no part.
bool OdGeEllipArc2dImpl::isInside(const OdGeFlatPoint& point, const OdGeTolerance& tol) const {
  const OdGeFlatVector v = point - m_center;
  const double d = v.length();
  // The two radii settle most distances without trigonometry. This relies on the minor radius
  // being the smaller one, which the radius setters do not enforce.
  if (m_minorRadius + tol.pointTolerance > d) return true;
  if (m_majorRadius + tol.pointTolerance <= d) return false;
  // The angle is unsigned, so points on either side of the major axis map to one half; by symmetry
  // the boundary is equally far on both.
  const double t = odgeEllipseParamFromAngle(v.angleBetween(m_majorAxis), m_minorRadius / m_majorRadius);
  const OdGeFlatVector q = m_majorAxis * (m_majorRadius * std::cos(t)) + m_minorAxis * (m_minorRadius * std::sin(t));
  return q.length() + tol.pointTolerance > d;
}

OdGeFlatPoint OdGeEllipArc2dImpl::center() const { return m_center; }
double OdGeEllipArc2dImpl::semiMinorLength() const { return m_minorRadius; }
double OdGeEllipArc2dImpl::semiMajorLength() const { return m_majorRadius; }
OdGeFlatVector OdGeEllipArc2dImpl::minorAxis() const { return m_minorAxis; }
OdGeFlatVector OdGeEllipArc2dImpl::majorAxis() const { return m_majorAxis; }
double OdGeEllipArc2dImpl::angleAtStart() const { return m_sweep > 0.0 ? m_startAngle : intoTurn(-m_startAngle); }
// Never reduced, so the end is not below the start: start 3 pi/2 with sweep pi ends at 5 pi/2.
double OdGeEllipArc2dImpl::angleAtEnd() const { return angleAtStart() + std::fabs(m_sweep); }
OdGeFlatPoint OdGeEllipArc2dImpl::startPoint() const { return evalPoint(0.0); }
OdGeFlatPoint OdGeEllipArc2dImpl::endPoint() const { return evalPoint(std::fabs(m_sweep)); }
bool OdGeEllipArc2dImpl::isClockwise() const { return cross(m_majorAxis, m_minorAxis) < 0.0; }

OdGeEllipArc2dImpl& OdGeEllipArc2dImpl::setCenter(const OdGeFlatPoint& centre) {
  m_center = centre;
  return *this;
}
OdGeEllipArc2dImpl& OdGeEllipArc2dImpl::setSemiMinorLength(double radius) {
  m_minorRadius = radius;
  return *this;
}
OdGeEllipArc2dImpl& OdGeEllipArc2dImpl::setSemiMajorLength(double radius) {
  m_majorRadius = radius;
  return *this;
}
OdGeEllipArc2dImpl& OdGeEllipArc2dImpl::setAxes(const OdGeFlatVector& majorAxis, const OdGeFlatVector& minorAxis) {
  m_majorAxis = majorAxis.normal(geDefaultTolerance);
  m_minorAxis = minorAxis.normal(geDefaultTolerance);
  return *this;
}

OdGeEllipArc2dImpl& OdGeEllipArc2dImpl::setStartEndAngles(double startAngle, double endAngle) {
  m_startAngle = startAngle;
  // An end already above the start is kept, even more than a turn ahead, and equal angles give a
  // zero sweep. From 3 pi/2 to pi/2 the end becomes 5 pi/2. Whole turns cannot be counted for
  // values that are not finite, so those skip the step.
  if (std::isfinite(startAngle) && std::isfinite(endAngle) && endAngle < startAngle)
    endAngle = odgeRaiseByPeriods(endAngle, startAngle, kTurn);
  m_sweep = endAngle - startAngle;
  return *this;
}

OdGeEllipArc2dImpl& OdGeEllipArc2dImpl::setFromCircArc(const OdGeCircArc2dImpl& arc) {
  m_center = arc.center();
  m_majorAxis = OdGeFlatVector(1.0, 0.0);
  m_minorAxis = OdGeFlatVector(0.0, 1.0);
  m_majorRadius = m_minorRadius = arc.radius();
  double r = arc.referenceVector().angle();
  // The axes stay on x and y, so the direction of the circle's reference vector goes into the
  // angles. In a clockwise frame angles grow the other way and r changes sign: reference (0, 1)
  // gives -pi/2, which evaluates to (0, 1) again on the minor axis (0, -1).
  if (arc.runsClockwise()) {
    m_minorAxis = OdGeFlatVector(0.0, -1.0);
    r = -r;
  }
  return setStartEndAngles(arc.startAngle() + r, arc.endAngle() + r);
}

OdGeEllipArc2dImpl& OdGeEllipArc2dImpl::set(const OdGeFlatPoint& centre, const OdGeFlatVector& majorAxis,
                                            const OdGeFlatVector& minorAxis, double majorRadius, double minorRadius,
                                            double startAngle, double endAngle) {
  m_center = centre;
  m_majorAxis = majorAxis.normal(geZeroTolerance);
  m_minorAxis = minorAxis.normal(geZeroTolerance);
  m_majorRadius = majorRadius;
  m_minorRadius = minorRadius;
  return setStartEndAngles(startAngle, endAngle);
}

OdGeEllipArc2dImpl& OdGeEllipArc2dImpl::set(const OdGeFlatPoint& centre, const OdGeFlatVector& majorAxis,
                                            const OdGeFlatVector& minorAxis, double majorRadius, double minorRadius) {
  m_center = centre;
  m_majorAxis = majorAxis.normal(geDefaultTolerance);
  m_minorAxis = minorAxis.normal(geDefaultTolerance);
  m_majorRadius = majorRadius;
  m_minorRadius = minorRadius;
  return setStartEndAngles(0.0, kTurn);
}

void OdGeEllipArc2dImpl::appendSamplesByDeviation(double from, double to, double deviation, OdGeFlatPointArray& points,
                                                  OdGeDoubleArray* params) const {
  // Without a usable deviation, 1/500 of the minor radius is taken: 0.02 for radius 10.
  if (deviation <= 0.0) deviation = m_minorRadius / 500.0;
  // Equal bounds stand for the whole arc rather than for a single point.
  if (from == to) {
    from = 0.0;
    to = m_sweep;
  }
  const double direction = m_sweep < 0.0 ? -1.0 : 1.0;
  const double a0 = m_startAngle + direction * from, a1 = m_startAngle + direction * to;
  double count = 1.0;
  // A vanishing minor radius would blow up the ratio below; such an arc keeps a single step.
  if (std::fabs(m_minorRadius) > 1e-10) {
    const double s = arcSampleStep(deviation / m_minorRadius);
    // Steps are five times finer than arcSampleStep asks: a step of 0.5 over a range of 1 gives
    // 10.
    count = std::ceil(std::fabs(a1 - a0) / (s / 5.0));
    if (count == 0.0) count = 1.0;
  }
  // A non-finite range or a tiny deviation on a huge ellipse would ask for an absurd count.
  if (!(count <= kMaxSamples)) OdGeGlobalHooks::reportError(eInvalidInput);
  const unsigned n = static_cast<unsigned>(count);
  const double step = (a1 - a0) / count;
  points.setPhysicalLength(points.length() + n + 1);
  // The unit circle point of the running angle turns by a fixed rotation: no sine or cosine per point.
  const double cs = std::cos(step), sn = std::sin(step);
  double c = std::cos(a0), s = std::sin(a0);
  for (unsigned k = 0; k <= n; ++k) {
    points.append(m_center + m_majorAxis * (m_majorRadius * c) + m_minorAxis * (m_minorRadius * s));
    // The new cosine waits in nc because the sine update still needs the old one.
    const double nc = c * cs - s * sn;
    s = s * cs + c * sn;
    c = nc;
  }
  // Receives arc parameters, not angles, one for each point appended above and in the same order.
  if (params) {
    const double dp = (to - from) / count;
    for (unsigned k = 0; k <= n; ++k) params->append(from + k * dp);
  }
}

// With e = d x M and f = N x d, the condition is e sin t + f cos t = 0; the half-angle
// substitution gives tan(t/2) = (e +- h) / f. On the unit circle with d = (1, 0), e = 0 and f =
// -1, giving 3 pi/2 and -3 pi/2, the bottom and the top.
void OdGeEllipArc2dImpl::tangentParams(const OdGeFlatVector& d, OdGeDoubleArray& params) const {
  const OdGeFlatVector M = m_majorAxis * m_majorRadius, N = m_minorAxis * m_minorRadius;
  const double e = d.x * M.y - d.y * M.x, f = d.y * N.x - d.x * N.y;
  const double h = std::sqrt(e * e + f * f);
  // These stand when f vanishes: d is then parallel to the minor axis, as is the tangent at both
  // ends of the major axis.
  double candidates[2] = {0.0, std::numbers::pi};
  if (std::fabs(f) > 1e-10) {
    candidates[0] = 2.0 * std::atan2(h + e, f);
    candidates[1] = 2.0 * std::atan2(e - h, f);
  }
  for (double t : candidates) {
    double p = t - m_startAngle;
    if (m_sweep < 0.0) p = -p;
    if (p < 0.0) p = odgeRaiseByPeriods(p, 0.0, kTurn);
    if (p <= std::fabs(m_sweep)) params.append(p);
  }
}

void OdGeEllipArc2dImpl::addToExtents(OdGeFlatExtents& extents) const {
  OdGeDoubleArray params;
  // A tangent along x marks the extremes in y, and one along y those in x.
  tangentParams(OdGeFlatVector(1.0, 0.0), params);
  tangentParams(OdGeFlatVector(0.0, 1.0), params);
  params.append(0.0);
  params.append(std::fabs(m_sweep));
  for (double p : params) extents.includePoint(evalPoint(p));
}
