// 2d circular arcs: construction, queries, transforms, sampling, area and extents.
#include "geometry/curves/OdGeCircArc2dImpl.h"

#include <cmath>
#include <numbers>

#include "geometry/curves/OdGeArcSampleStep.h"
#include "geometry/bounds/OdGeBoundBlock2d.h"
#include "geometry/flat/OdGeFlatExtents.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/curves/OdGeLine2dImpl.h"
#include "platform/Turn.h"
#include "runtime/errors/OdResult.h"
#include "geometry/math/OdGeBoundedSteps.h"

namespace {
// Length threshold for normalizing, set so low that a very short but nonzero chord or radius still
// yields a direction.
constexpr double kTiny = 1e-300;

double reduceToTurn(double x) { return odgeAngleInTurn(x, OdGeTurnEdge::kRemainder); }
// Positive when b lies counterclockwise of a, negative when clockwise, zero when they are
// parallel.
double cross(const OdGeFlatVector& a, const OdGeFlatVector& b) { return a.x * b.y - a.y * b.x; }
}  // namespace

OdGeCircArc2dImpl::OdGeCircArc2dImpl(const OdGeFlatPoint& start, const OdGeFlatPoint& end, double bulge,
                                     bool bulgeIsHeight) {
  set(start, end, bulge, bulgeIsHeight);
}

bool OdGeCircArc2dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kCircArc2d || OdGeCurve2dImpl::matchesKind(kind);
}
OdUInt32 OdGeCircArc2dImpl::entityKind() const { return OdGe::kCircArc2d; }
OdGeEntity2dImpl* OdGeCircArc2dImpl::copy() const { return new OdGeCircArc2dImpl(*this); }

// Compares the stored form, not the drawn shape: reference (1, 0) with start pi/2 differs from
// reference (0, 1) with start 0, although both begin at the same point. The kind check must come
// before the cast.
bool OdGeCircArc2dImpl::isEqualTo(const OdGeEntity2dImpl* other, const OdGeTolerance& tol) const {
  if (!other || other->entityKind() != entityKind()) return false;
  const auto* o = static_cast<const OdGeCircArc2dImpl*>(other);
  const double p = tol.pointTolerance;
  const double v = tol.vectorTolerance;
  return std::fabs(m_start - o->m_start) <= p && std::fabs(m_sweep - o->m_sweep) <= p &&
         m_centre.isEqualTo(o->m_centre, tol) && (m_refVec - o->m_refVec).length() <= v &&
         std::fabs(m_radius - o->m_radius) <= v;
}

OdGeEntity2dImpl& OdGeCircArc2dImpl::transformBy(const OdGeFlatMatrix& m) {
  OdGeFlatVector ref;
  OdGeFlatMatrix::transformVector(ref, m, m_refVec);
  ref.makeUnitLength(geDefaultTolerance);  // reports 5 before anything changes
  m_centre.transformBy(m);
  m_refVec = ref;
  m_radius *= m.largestAxisScale();
  // A negative determinant means the matrix mirrors the plane. Angles counted from the transformed
  // reference then run the other way, so a sweep of pi/2 becomes -pi/2.
  const double det = m.entry[0][0] * m.entry[1][1] - m.entry[0][1] * m.entry[1][0];
  if (det < 0.0) {
    m_start = -m_start;
    m_sweep = -m_sweep;
  }
  return *this;
}

bool OdGeCircArc2dImpl::isOn(const OdGeFlatPoint& point, const OdGeTolerance& tol) const {
  const double d = point.distanceTo(m_centre);
  if (std::fabs(d - m_radius) > tol.pointTolerance) return false;
  // With a radius of almost zero no direction can be told apart, and the division below would blow
  // up, so the distance test alone decides.
  if (std::fabs(m_radius) <= tol.vectorTolerance) return true;
  // Turns the distance tolerance into an angle: 0.01 on a radius of 10 allows 0.001 radians past
  // either end.
  const double angTol = tol.pointTolerance / m_radius;
  const OdGeFlatVector v = point - m_centre;
  double a = m_refVec.angleBetween(v);
  // angleBetween carries no sign, so the cross product supplies it; the next line then moves the
  // angle into one turn from zero.
  if (!(cross(m_refVec, v) > 0.0)) a = -a;
  if (a < 0.0) a += kTurn;
  if (m_sweep > 0.0) {
    // The range may pass a full turn, so the angle is tried twice. With start 3*pi/2 and sweep pi,
    // a point at pi/4 fails at first but fits as 9*pi/4.
    const double lo = m_start - angTol, hi = m_start + m_sweep + angTol;
    if (a >= lo && a <= hi) return true;
    a += kTurn;
    return a >= lo && a <= hi;
  }
  // A clockwise range extends below the start, so the second try goes a turn back: for start 0 and
  // sweep -pi/2, 7*pi/4 fits as -pi/4.
  const double lo = m_start + m_sweep - angTol, hi = m_start + angTol;
  if (a >= lo && a <= hi) return true;
  a -= kTurn;
  return a >= lo && a <= hi;
}

void OdGeCircArc2dImpl::getInterval(OdGeParamInterval& interval) const { interval.setBounds(0.0, std::fabs(m_sweep)); }

double OdGeCircArc2dImpl::length(double fromParam, double toParam, double) const {
  return std::fabs(toParam - fromParam) * std::fabs(m_radius);
}

OdGeCurve2dImpl& OdGeCircArc2dImpl::reverseParam() {
  // The old end becomes the new start, which needs the sweep before its sign is flipped. Start 0
  // with sweep pi/2 turns into start pi/2 with sweep -pi/2.
  m_start = reduceToTurn(m_start + m_sweep);
  m_sweep = -m_sweep;
  return *this;
}

double OdGeCircArc2dImpl::paramOf(const OdGeFlatPoint& point, const OdGeTolerance&) const {
  const OdGeFlatVector v = point - m_centre;
  // The centre has no direction from itself, so no parameter can be derived for it.
  if (v.lengthSquared() == 0.0) OdGeGlobalHooks::reportError(eInvalidInput);
  double a = m_refVec.angleBetween(v);
  if (!(cross(m_refVec, v) > 0.0)) a = -a;
  a -= m_start;
  // Parameters grow along the arc's own direction, so clockwise arcs negate the angle. The result
  // is not clamped and can exceed |sweep| for a point off the arc.
  if (m_sweep < 0.0) a = -a;
  // Behind the start the parameter lies above zero, a whole turn back at the end; ahead of it
  // below a turn.
  return odgeAngleInTurn(a, a < 0.0 ? OdGeTurnEdge::kAboveZero : OdGeTurnEdge::kBelowTurn);
}

bool OdGeCircArc2dImpl::isClosed(const OdGeTolerance& tol) const {
  // Measures the gap as arc length, so the same missing angle can count as closed on a small
  // circle and open on a large one.
  return std::fabs((std::fabs(m_sweep) - kTurn) * m_radius) <= tol.pointTolerance;
}

bool OdGeCircArc2dImpl::areaOf(double startParam, double endParam, double& value, const OdGeTolerance&) const {
  double theta = std::fabs(endParam - startParam);
  if (theta > kTurn) theta = odgeAngleInTurn(theta, OdGeTurnEdge::kRemainder);
  if (std::fabs(theta) <= 1e-10) theta = m_sweep;
  // Area between the arc and its chord, r*r*(theta - sin theta)/2. Half a circle of radius 2 gives
  // 2*pi, and a full turn gives the whole disc.
  value = m_radius * ((theta - std::sin(theta)) * m_radius) / 2.0;
  return true;
}

OdGeBoundBlock2d OdGeCircArc2dImpl::boundBlock() const {
  const OdGeFlatPoint s = startPoint();
  const OdGeFlatPoint e = endPoint();
  const OdGeFlatPoint mid = s + (e - s) * 0.5;
  const double span = std::fabs(m_sweep);
  OdGeBoundBlock2d block;
  // At half a turn the chord passes through the centre, so the centre-to-midpoint vector used
  // below has no usable direction. The side is taken perpendicular to the start radius, towards
  // the arc.
  if (std::fabs(span - std::numbers::pi) <= 1e-10) {
    const OdGeFlatVector r = s - m_centre;
    block.set(s, e - s, m_sweep < 0.0 ? OdGeFlatVector(r.y, -r.x) : r.turnedLeft());
  } else if (span < std::numbers::pi) {
    OdGeFlatVector u = mid - m_centre;
    const double dist = u.normalizeReturningLength(kTiny);
    // The block is as high as the arc rises over its chord: radius 5 and chord 6 put the chord 4
    // from the centre, leaving a height of 1.
    block.set(s, e - s, u * (m_radius - dist));
  } else {
    OdGeFlatVector u = e - s;
    u.normalizeReturningLength(kTiny);
    OdGeFlatVector w = m_centre - mid;
    const double dist = w.normalizeReturningLength(kTiny);
    // Past half a turn the arc is wider than its chord, so the block spans a full diameter and
    // reaches from the chord across the centre to the far side.
    block.set(mid - u * m_radius, u * (2.0 * m_radius), w * (dist + m_radius));
  }
  return block;
}

bool OdGeCircArc2dImpl::hasStartPoint(OdGeFlatPoint& point) const {
  point = startPoint();
  return true;
}
bool OdGeCircArc2dImpl::hasEndPoint(OdGeFlatPoint& point) const {
  point = endPoint();
  return true;
}

// Relies on m_refVec having unit length; the angle is counterclockwise from it, without m_start
// added.
OdGeFlatPoint OdGeCircArc2dImpl::pointAtAngle(double angle) const {
  OdGeFlatVector r = m_refVec;
  r.turnBy(angle);
  return m_centre + r * m_radius;
}

OdGeFlatPoint OdGeCircArc2dImpl::evalPoint(double param) const {
  // The parameter is an unsigned travelled angle, so the sweep supplies the direction: start 0,
  // sweep -pi/2 and parameter pi/2 evaluate at angle -pi/2.
  const double s = m_sweep < 0.0 ? -1.0 : 1.0;
  return pointAtAngle(m_start + s * param);
}

double OdGeCircArc2dImpl::arcSampleStep(double ratio) { return ::arcSampleStep(ratio); }

void OdGeCircArc2dImpl::appendSamplesByDeviation(double from, double to, double deviation, OdGeFlatPointArray& points,
                                                 OdGeDoubleArray* params) const {
  double angle0, span, param0;
  // Two zeros stand for the whole arc, so an empty range at the start cannot be asked for.
  if (from == 0.0 && to == 0.0) {
    angle0 = m_start;
    span = m_sweep;
    param0 = 0.0;
  } else if (m_sweep >= 0.0) {
    angle0 = m_start + from;
    span = to - from;
    param0 = from;
  } else {
    angle0 = m_start - from;
    span = from - to;
    param0 = from;
  }
  double count = 1.0;
  if (std::fabs(m_radius) > 1e-10) {
    // Rounding up keeps each step within the permitted angle; an empty span still gets one step,
    // which avoids dividing by zero below.
    count = std::ceil(std::fabs(span) / arcSampleStep(deviation / m_radius));
    if (count == 0.0) count = 1.0;
  }
  // A non-finite range or a tiny deviation on a huge radius would ask for an absurd count.
  if (!(count <= 1e7)) OdGeGlobalHooks::reportError(eInvalidInput);
  const unsigned n = static_cast<unsigned>(count);
  // n steps need n + 1 points, and they are added behind whatever the array already holds.
  points.setPhysicalLength(points.length() + n + 1);
  if (params) params->setPhysicalLength(params->length() + n + 1);

  const double step = span / count;
  OdGeFlatMatrix rot;
  rot.setToRotationAbout(step);
  OdGeFlatVector r = m_refVec;
  r.turnBy(angle0);
  r = r * m_radius;
  points.append(m_centre + r);
  for (unsigned k = 1; k <= n; ++k) {
    // One fixed rotation is applied again and again, which saves a sine and cosine per point but
    // lets rounding build up towards the end. The copy keeps the input apart from the output being
    // written.
    OdGeFlatMatrix::transformVector(r, rot, OdGeFlatVector(r));
    points.append(m_centre + r);
  }
  if (params) {
    // Parameters rise even when the angles fall: a whole arc of sweep -pi/2 in two steps gives 0,
    // pi/4 and pi/2.
    const double dp = std::fabs(span) / count;
    for (unsigned k = 0; k <= n; ++k) params->append(param0 + k * dp);
  }
}

bool OdGeCircArc2dImpl::isInside(const OdGeFlatPoint& point, const OdGeTolerance& tol) const {
  // Tests against the full disc and ignores the sweep; points just outside the circle pass within
  // the tolerance.
  return point.distanceTo(m_centre) < m_radius + tol.pointTolerance;
}
OdGeFlatPoint OdGeCircArc2dImpl::center() const { return m_centre; }
double OdGeCircArc2dImpl::radius() const { return m_radius; }
double OdGeCircArc2dImpl::startAngle() const {
  if (m_sweep > 0.0) return m_start;
  // Undoes the negation that set applies to clockwise angles: a start of pi/6 is stored as -pi/6
  // and comes back as pi/6.
  return reduceToTurn(-m_start);
}
double OdGeCircArc2dImpl::endAngle() const { return startAngle() + std::fabs(m_sweep); }
bool OdGeCircArc2dImpl::runsClockwise() const { return m_sweep < 0.0; }
OdGeFlatVector OdGeCircArc2dImpl::referenceVector() const { return m_refVec; }
OdGeFlatPoint OdGeCircArc2dImpl::startPoint() const { return pointAtAngle(m_start); }
OdGeFlatPoint OdGeCircArc2dImpl::endPoint() const { return pointAtAngle(m_start + m_sweep); }

OdGeCircArc2dImpl& OdGeCircArc2dImpl::setCenter(const OdGeFlatPoint& centre) {
  m_centre = centre;
  return *this;
}
OdGeCircArc2dImpl& OdGeCircArc2dImpl::setRadius(double radius) {
  m_radius = radius;
  return *this;
}
OdGeCircArc2dImpl& OdGeCircArc2dImpl::setStartEndAngles(double startAngle, double endAngle) {
  m_start = startAngle;
  // The difference is stored without wrapping, so an end below the start makes the arc clockwise:
  // (pi/2, 0) gives a sweep of -pi/2.
  m_sweep = endAngle - startAngle;
  return *this;
}
OdGeCircArc2dImpl& OdGeCircArc2dImpl::setToComplement() {
  // The complement keeps both end points and takes the other way round, so pi/2 becomes -3*pi/2. A
  // full circle would be left with an empty sweep that way, so it only changes direction.
  if (isClosed(geDefaultTolerance))
    m_sweep = -m_sweep;
  else if (m_sweep > 0.0)
    m_sweep -= kTurn;
  else
    m_sweep += kTurn;
  return *this;
}
OdGeCircArc2dImpl& OdGeCircArc2dImpl::setReferenceVector(const OdGeFlatVector& vector) {
  // The stored angles stay as they are, so a new reference rotates the whole arc about its centre.
  m_refVec = vector.normal(geDefaultTolerance);
  return *this;
}

OdGeCircArc2dImpl& OdGeCircArc2dImpl::set(const OdGeCurve2d&, const OdGeCurve2d&, const OdGeCurve2d&, double&, double&,
                                          double&, bool&) {
  notImplemented("OdGeCircArc2dImpl::set");
  return *this;
}

OdGeCircArc2dImpl& OdGeCircArc2dImpl::set(const OdGeFlatPoint& start, const OdGeFlatPoint& end, double value,
                                          bool bulgeIsHeight) {
  if (start.isEqualTo(end, geDefaultTolerance)) {
    OdGeGlobalHooks::reportError(eInvalidInput);
    return *this;
  }
  const OdGeFlatVector h = (start - end) * 0.5;
  const double halfChord = h.length();
  // Bulge is the arc height over half the chord: height 0.5 on a chord of 2 gives 0.5.
  const double bulge = bulgeIsHeight ? value / halfChord : value;
  // A flat arc has no finite centre and would divide by zero below; the negated comparison turns
  // away NaN too.
  if (!(std::fabs(bulge) > 1e-10)) {
    OdGeGlobalHooks::reportError(eInvalidInput);
    return *this;
  }
  // Distance of the centre from the chord, in half chords. From (1, 0) to (-1, 0) with bulge 0.5,
  // o is 0.75, the centre is (0, -0.75) and the radius 1.25.
  const double o = (1.0 / bulge - bulge) / 2.0;
  OdGeFlatVector ref = h + OdGeFlatVector(-h.y, h.x) * o;
  m_centre = start - ref;
  m_radius = ref.normalizeReturningLength(kTiny);
  m_refVec = ref;
  m_start = 0.0;
  // The bulge is the tangent of a quarter of the sweep, sign included: 1 gives pi, a
  // counterclockwise half circle, and -1 the clockwise one.
  m_sweep = 4.0 * std::atan(bulge);
  return *this;
}

OdGeCircArc2dImpl& OdGeCircArc2dImpl::set(const OdGeFlatPoint& p1, const OdGeFlatPoint& p2, const OdGeFlatPoint& p3,
                                          int& status) {
  // The centre is equally far from all three points, so it lies where the perpendicular bisectors
  // of the two chords meet.
  const OdGeLine2dImpl bis1(p1 + (p2 - p1) * 0.5, (p2 - p1).turnedLeft());
  const OdGeLine2dImpl bis2(p2 + (p3 - p2) * 0.5, (p3 - p2).turnedLeft());
  OdGeFlatPoint centre;
  if (!bis1.intersectWith(&bis2, centre, geDefaultTolerance)) {
    status = 8;
    return *this;
  }
  m_centre = centre;
  OdGeFlatVector ref = p1 - centre;
  const OdGeFlatVector toEnd = p3 - centre;
  m_start = 0.0;
  // atan2 gives the shorter way from start to end, whatever the middle point says; the turn test
  // below corrects that.
  m_sweep = std::atan2(cross(ref, toEnd), ref.dot(toEnd));
  m_radius = ref.normalizeReturningLength(kTiny);
  m_refVec = ref;
  // The turn at the middle point fixes the direction. For (1, 0), (0, 1), (0, -1) atan2 gives
  // -pi/2 but the turn is to the left, so the sweep becomes 3*pi/2.
  if (cross(p2 - p1, p3 - p2) > 0.0) {
    if (m_sweep < 0.0) m_sweep += kTurn;
  } else if (m_sweep > 0.0) {
    m_sweep -= kTurn;
  }
  status = 0;
  return *this;
}

OdGeCircArc2dImpl& OdGeCircArc2dImpl::set(const OdGeFlatPoint& p1, const OdGeFlatPoint& p2, const OdGeFlatPoint& p3) {
  int status = 0;
  set(p1, p2, p3, status);
  if (status != 0) OdGeGlobalHooks::reportError(eInvalidInput);
  return *this;
}

OdGeCircArc2dImpl& OdGeCircArc2dImpl::set(const OdGeFlatPoint& centre, double radius, double a1, double a2,
                                          const OdGeFlatVector& refVector, bool clockwise) {
  // Normalized ahead of the assignments, so if this call throws the arc keeps its old state.
  const OdGeFlatVector ref = refVector.normal(geDefaultTolerance);
  m_centre = centre;
  m_radius = radius;
  m_refVec = ref;
  if (!clockwise) {
    m_start = a1;
    m_sweep = a2 - a1;
    // An end below the start wraps forward: 3*pi/2 to pi/2 sweeps pi. A difference above a turn is
    // kept as it is.
    if (m_sweep < 0.0) m_sweep = odgeAngleInTurn(m_sweep);
  } else {
    // Clockwise input angles are counted clockwise from the reference, while stored angles are
    // counterclockwise, hence the negation.
    m_start = -a1;
    m_sweep = a1 - a2;
    if (m_sweep > 0.0) m_sweep = -odgeAngleInTurn(-m_sweep);
  }
  return *this;
}

// Keeps the reference vector, start and sweep, so a partial arc stays partial.
OdGeCircArc2dImpl& OdGeCircArc2dImpl::set(const OdGeFlatPoint& centre, double radius) {
  setCenter(centre);
  setRadius(radius);
  return *this;
}

double OdGeCircArc2dImpl::startAngleFromXAxis() const {
  double a = m_refVec.angle() + m_start;
  // Clockwise arcs are measured in a mirrored sense, so that start plus |sweep| reaches the end in
  // both directions.
  if (m_sweep < 0.0) a = -a;
  return reduceToTurn(a);
}
double OdGeCircArc2dImpl::endAngleFromXAxis() const { return startAngleFromXAxis() + std::fabs(m_sweep); }

void OdGeCircArc2dImpl::addToExtents(OdGeFlatExtents& extents) const {
  const double a0 = startAngleFromXAxis();
  const double a1 = a0 + std::fabs(m_sweep);
  // Room for at most four axis crossings plus the two end angles.
  double angles[6];
  int n = 0;
  for (int i = 0; i < 4; ++i) {
    const double q = i * (std::numbers::pi / 2.0);
    // Picks the axis directions strictly within the arc, where x or y peaks. From 7*pi/4 to 9*pi/4
    // the second test shifts the range back to -pi/4..pi/4 and finds 0.
    if ((a0 < q && q < a1) || (a1 > kTurn && a0 - kTurn < q && q < a1 - kTurn)) angles[n++] = q;
  }
  angles[n++] = a0;
  angles[n++] = a1;
  // Clockwise angles are mirrored about the X axis, so y is flipped back: a start straight up is
  // 3*pi/2, whose sine of -1 becomes +1.
  const double ySign = m_sweep < 0.0 ? -1.0 : 1.0;
  for (int i = 0; i < n; ++i) {
    extents.includePoint(OdGeFlatPoint(m_centre.x + m_radius * std::cos(angles[i]),
                                       m_centre.y + ySign * m_radius * std::sin(angles[i])));
  }
}
