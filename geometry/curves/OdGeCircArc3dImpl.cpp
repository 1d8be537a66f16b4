/*
 * Evaluates, samples, measures and transforms a circle or arc held as a centre, a normal, a
 * reference vector, a radius, a start angle and a sweep. The point at parameter t is the centre
 * plus radius times cos t along the reference vector and radius times sin t along the cross
 * product of normal and reference vector. paramOf() inverts this, and isOn() tests a point by
 * going to the parameter and back. The end angle is not stored; it follows from start and sweep,
 * so code that moves the start moves the end as well.
 */
#include "geometry/curves/OdGeCircArc3dImpl.h"

#include <cmath>

#include "geometry/curves/OdGeArcSampleStep.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLinearEnt3dImpl.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/surfaces/OdGePlaneImpl.h"
#include "platform/Turn.h"
#include "runtime/errors/OdResult.h"

namespace {
constexpr double kAngleBand = 1e-10;
// A circle is sampled at most 1000 times a turn (the finest step); past this many turns the samples
// only go round it again.
constexpr unsigned kMaxTurns = 64;
constexpr unsigned kMaxSamples = 1000 * kMaxTurns;

// x reduced into [0, 2pi].
double reduceArcToTurn(double x) { return odgeAngleInTurn(x, OdGeTurnEdge::kRemainder); }

}  // namespace

OdGeCircArc3dImpl::OdGeCircArc3dImpl(const OdGePoint3d& centre, const OdGeVector3d& normal, double radius) {
  set(centre, normal, radius);
}

OdGeCircArc3dImpl::OdGeCircArc3dImpl(const OdGePoint3d& centre, const OdGeVector3d& normal, const OdGeVector3d& refVec,
                                     double radius, double startAngle, double endAngle) {
  set(centre, normal, refVec, radius, startAngle, endAngle);
}

// When the points give no circle, set() returns early and the zero centre and reference vector
// stay; the radius 1 and the full sweep then come from the class's initialisers.
OdGeCircArc3dImpl::OdGeCircArc3dImpl(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end)
    : m_center(0.0, 0.0, 0.0), m_normal(0.0, 0.0, 0.0), m_refVec(0.0, 0.0, 0.0) {
  set(start, middle, end);
}

bool OdGeCircArc3dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kCircArc3d || OdGeCurve3dImpl::matchesKind(kind);
}
OdUInt32 OdGeCircArc3dImpl::entityKind() const { return OdGe::kCircArc3d; }

OdGeEntity3dImpl* OdGeCircArc3dImpl::copy() const {
  notImplemented("OdGeCircArc3dImpl::copy");
  return nullptr;
}

// Compares the stored fields, not the points covered: one circle described by two different
// reference vectors counts as unequal.
bool OdGeCircArc3dImpl::isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol) const {
  if (other == nullptr || other->entityKind() != OdGe::kCircArc3d) return false;
  const auto* o = static_cast<const OdGeCircArc3dImpl*>(other);
  const double p = tol.pointTolerance;
  return std::fabs(m_startAngle - o->m_startAngle) <= p && std::fabs(m_sweep - o->m_sweep) <= p &&
         m_center.isEqualTo(o->m_center, tol) && m_refVec.isEqualTo(o->m_refVec, tol) &&
         m_normal.isEqualTo(o->m_normal, tol) && std::fabs(m_radius - o->m_radius) <= tol.vectorTolerance;
}

// Carries the start direction through the matrix and measures the start angle again from the
// result. The old axes are kept because that direction must be built before the matrix is applied.
// The radius takes a single factor, so an uneven scale still leaves a circle.
OdGeEntity3dImpl& OdGeCircArc3dImpl::transformBy(const OdGeMatrix3d& m) {
  const OdGeVector3d oldNormal = m_normal;
  const OdGeVector3d oldRef = m_refVec;
  m_center.transformBy(m);
  m_normal.transformBy(m);
  m_refVec.transformBy(m);
  m_radius *= m.largestAxisScale();
  // Under a mirror the cross product of the transformed axes flips. Negating the normal keeps the
  // parameter running the same way along the image, so the sweep can stay as it is.
  if (m.determinantOf3x3() < 0.0) m_normal.negate();
  m_normal.makeUnitLength(geDefaultTolerance);
  m_refVec.makeUnitLength(geDefaultTolerance);
  // A zero sweep stays a point-sized arc: only a sweep of whole turns is taken as a full circle.
  if (m_sweep > kAngleBand && odgeAngleInTurn(m_sweep, OdGeTurnEdge::kRemainder) < kAngleBand) {
    m_startAngle = 0.0;
    m_sweep = kTurn;
    return *this;
  }
  OdGeVector3d s = oldRef;
  s.rotateAbout(m_startAngle, oldNormal);
  s.transformBy(m);
  m_startAngle = m_refVec.angleAround(s, m_normal);
  return *this;
}

bool OdGeCircArc3dImpl::isOn(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  double scratch = 0.0;
  return isOn(point, scratch, tol);
}

void OdGeCircArc3dImpl::getInterval(OdGeParamInterval& interval) const {
  interval.setBounds(m_startAngle, m_startAngle + m_sweep);
}

// Negating both axes leaves their cross product alone and turns parameter t into pi - t, so the
// ends swap: the range 0 to pi/2 becomes pi/2 to pi, which starts at the old end point.
OdGeCurve3dImpl& OdGeCircArc3dImpl::reverseParam() {
  const double s = angleAtStart(), e = angleAtEnd();
  m_normal.negate();
  m_refVec.negate();
  setStartEndAngles(std::numbers::pi - e, std::numbers::pi - s);
  return *this;
}

bool OdGeCircArc3dImpl::setInterval(const OdGeParamInterval& interval) {
  if (!interval.hasBothBounds()) return false;
  setStartEndAngles(interval.lowerLimit(), interval.upperLimit());
  return true;
}

OdGeBoundBlock3d OdGeCircArc3dImpl::orthoBoundBlock() const {
  OdGeExtents3d ext;
  addToExtents(ext);
  return OdGeBoundBlock3d(ext.minPoint(), ext.maxPoint());
}

// param is written on success alone. The angle is checked against the interval first; evaluating
// it and comparing positions then rejects points off the plane or at another distance from the
// centre.
bool OdGeCircArc3dImpl::isOn(const OdGePoint3d& point, double& param, const OdGeTolerance& tol) const {
  OdGeParamInterval interval(1e-12);
  getInterval(interval);
  const double t = paramOf(point, geDefaultTolerance);
  if (!interval.contains(t)) return false;
  if (!evalPoint(t).isEqualTo(point, tol)) return false;
  param = t;
  return true;
}

double OdGeCircArc3dImpl::paramOf(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  const OdGeVector3d n = m_normal.normal(geDefaultTolerance);
  const OdGeVector3d d = m_center - point;
  // v is the point's offset from the centre with the part along the normal taken out. A point on
  // the axis has no angle and gets 0.0, whatever the arc's range is.
  const OdGeVector3d v = n * d.dot(n) - d;
  if (v.isNegligible(tol)) return 0.0;
  double a = m_refVec.angleAround(v, n);
  // Into the arc's turn by whole turns, the band kept as the stepping loops kept it; an angle that
  // cannot be moved there (a start that is not finite) stays as it is.
  if (a < m_startAngle - kAngleBand) {
    const double raised = odgeRaiseByPeriods(a, m_startAngle - kAngleBand, kTurn);
    if (std::isfinite(raised)) a = raised;
  }
  // On an arc from 3pi/2 to 5pi/2, pi/4 has been raised to 9pi/4 and is kept. The angle pi has
  // been raised to 3pi, is past the end and comes back to pi, outside the range, where isOn()
  // rejects it.
  const double e = m_startAngle + m_sweep;
  if (a > e + kAngleBand) {
    const double lowered = odgeLowerByPeriods(a, e + kAngleBand, kTurn);
    if (std::isfinite(lowered)) a = lowered;
  }
  return a;
}

// The gap is measured as arc length, so closing depends on size: a sweep 1e-6 short of a turn
// leaves 1e-6 at radius 1 but 1e-3 at radius 1000.
bool OdGeCircArc3dImpl::isClosed(const OdGeTolerance& tol) const {
  return m_radius * std::fabs(m_sweep - kTurn) <= tol.pointTolerance;
}

bool OdGeCircArc3dImpl::liesInPlane(OdGePlane& plane, const OdGeTolerance&) const {
  plane.planeImpl()->set(m_center, m_normal);
  return true;
}

bool OdGeCircArc3dImpl::liesOnLine(OdGeLine3d&, const OdGeTolerance&) const { return false; }

double OdGeCircArc3dImpl::length(double fromParam, double toParam, double) const {
  return (toParam - fromParam) * m_radius;
}

// Inverse of length(): at radius 2 an arc length of pi moves the parameter by pi/2. The radius
// must not be zero.
double OdGeCircArc3dImpl::paramAtArc(double datumParam, double arcLength, bool positiveDirection, double) const {
  return positiveDirection ? datumParam + arcLength / m_radius : datumParam - arcLength / m_radius;
}

bool OdGeCircArc3dImpl::hasStartPoint(OdGePoint3d& point) const {
  point = startPoint();
  return true;
}
bool OdGeCircArc3dImpl::hasEndPoint(OdGePoint3d& point) const {
  point = endPoint();
  return true;
}

// derivatives is resized to the requested number, with the first derivative at index 0; a negative
// number counts as none. Sine and cosine repeat after four derivations, hence the four cases.
OdGePoint3d OdGeCircArc3dImpl::evalPoint(double param, int numDerivatives, OdGeVector3dArray& derivatives) const {
  const OdGeVector3d u = m_refVec.normal(geDefaultTolerance);
  const OdGeVector3d w = m_normal.crossProduct(m_refVec).normal(geDefaultTolerance);
  const double c = m_radius * std::cos(param), s = m_radius * std::sin(param);
  const int count = numDerivatives > 0 ? numDerivatives : 0;
  derivatives.resize(static_cast<unsigned>(count));
  for (int i = 0; i < count; ++i) {
    switch (i % 4) {
      case 0: derivatives[i] = c * w - s * u; break;
      case 1: derivatives[i] = -c * u - s * w; break;
      case 2: derivatives[i] = s * u - c * w; break;
      default: derivatives[i] = c * u + s * w; break;
    }
  }
  return m_center + c * u + s * w;
}

// Uses the stored axes without normalising them, so they must be perpendicular unit vectors for
// the point to lie at the radius.
OdGePoint3d OdGeCircArc3dImpl::evalPoint(double param) const {
  const OdGeVector3d w = m_normal.crossProduct(m_refVec);
  return m_center + (m_radius * std::cos(param)) * m_refVec + (m_radius * std::sin(param)) * w;
}

// Appends count + 1 points with both ends included and leaves earlier entries in place. A zero
// radius gives one point, and a negative span is walked backwards.
void OdGeCircArc3dImpl::appendSamplesByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                                 OdGeDoubleArray* params) const {
  const double span = to - from;
  double n = 0.0;
  if (m_radius != 0.0) n = std::ceil(std::fabs(span) / arcSampleStep(deviation / m_radius));
  // Checked before the cast: a span that is no number gives the start point alone, and one of many
  // turns no more samples than the finest step takes for 64 turns.
  const unsigned count = std::isfinite(n) ? odgeBoundedCount(n, kMaxSamples) : 0;
  const double step = count != 0 ? span / count : 0.0;
  const OdGeVector3d u = m_refVec.normal(geDefaultTolerance);
  const OdGeVector3d w = m_normal.crossProduct(m_refVec).normal(geDefaultTolerance);
  const unsigned base = points.size();
  points.resize(base + count + 1);
  const unsigned paramBase = params ? params->size() : 0;
  if (params) params->resize(paramBase + count + 1);
  // Written through the arrays' own storage, made unshared by the resize: a drawing samples every
  // circle here, and a checked write per point costs as much as the point.
  OdGePoint3d* out = points.asArrayPtr() + base;
  double* outParams = params ? params->asArrayPtr() + paramBase : nullptr;
  double c = std::cos(from), s = std::sin(from);
  const double cs = std::cos(step), ss = std::sin(step);
  for (unsigned i = 0; i <= count; ++i) {
    out[i] = m_center + (m_radius * c) * u + (m_radius * s) * w;
    if (outParams) outParams[i] = from + i * step;
    // nc holds the new cosine back because the sine's update still needs the old one. The
    // angle-sum formulas spare a sine and a cosine call per point.
    const double nc = c * cs - s * ss;
    s = s * cs + c * ss;
    c = nc;
  }
}

OdGePoint3d OdGeCircArc3dImpl::center() const { return m_center; }
OdGeVector3d OdGeCircArc3dImpl::normal() const { return m_normal; }
OdGeVector3d OdGeCircArc3dImpl::referenceVector() const { return m_refVec; }
double OdGeCircArc3dImpl::radius() const { return m_radius; }
double OdGeCircArc3dImpl::angleAtStart() const { return m_startAngle; }
double OdGeCircArc3dImpl::angleAtEnd() const { return m_startAngle + m_sweep; }

OdGePoint3d OdGeCircArc3dImpl::startPoint() const {
  OdGeVector3d v = m_refVec * m_radius;
  v.rotateAbout(m_startAngle, m_normal);
  return m_center + v;
}
OdGePoint3d OdGeCircArc3dImpl::endPoint() const {
  OdGeVector3d v = m_refVec * m_radius;
  v.rotateAbout(m_startAngle + m_sweep, m_normal);
  return m_center + v;
}

OdGeCircArc3dImpl& OdGeCircArc3dImpl::setCenter(const OdGePoint3d& centre) {
  m_center = centre;
  return *this;
}
// Both vectors are stored as given, so the caller has to normalise them; startPoint() and
// endPoint() scale the reference vector by the radius as it stands.
OdGeCircArc3dImpl& OdGeCircArc3dImpl::setAxes(const OdGeVector3d& normal, const OdGeVector3d& refVec) {
  m_normal = normal;
  m_refVec = refVec;
  return *this;
}
OdGeCircArc3dImpl& OdGeCircArc3dImpl::setRadius(double radius) {
  m_radius = radius;
  return *this;
}
// An end below the start gains one turn: from 3pi/2 to pi/2 the difference -pi becomes a sweep of
// pi. Equal angles give a zero sweep, which is a point and not a circle. An end more than a turn
// below the start leaves the sweep negative.
OdGeCircArc3dImpl& OdGeCircArc3dImpl::setStartEndAngles(double startAngle, double endAngle) {
  m_startAngle = startAngle;
  m_sweep = endAngle - startAngle;
  if (startAngle > endAngle) m_sweep += kTurn;
  return *this;
}

OdGeCircArc3dImpl& OdGeCircArc3dImpl::reservedOperation(double&, double&, double&, double&, double&, double&, double&) {
  return *this;
}

// Moves the points into a frame whose z axis is their normal, solves for the centre in two
// dimensions and moves the result back. Parameter 0 falls on the first point. On status 8 the
// normal has already been replaced, while the other fields keep their former values.
OdGeCircArc3dImpl& OdGeCircArc3dImpl::set(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                                          int& status) {
  const OdGeVector3d n = (b - a).crossProduct(c - b);
  m_normal = n;
  const double len = n.length();
  if (!(len > geDefaultTolerance.vectorTolerance)) {
    status = 8;
    return *this;
  }
  m_normal = n / len;
  const OdGeMatrix3d toWorld = OdGeMatrix3d::normalFrameToWorld(m_normal);
  const OdGeMatrix3d toFrame = toWorld.inverse();
  OdGePoint3d pa = a, pb = b, pc = c;
  pa.transformBy(toFrame);
  pb.transformBy(toFrame);
  pc.transformBy(toFrame);
  const double h = pa.z;

  // Circle through three points of the plane: the meeting point of two perpendicular bisectors.
  const double d1x = -(pb.y - pa.y), d1y = pb.x - pa.x;
  const double d2x = -(pc.y - pb.y), d2y = pc.x - pb.x;
  const double m1x = 0.5 * (pa.x + pb.x), m1y = 0.5 * (pa.y + pb.y);
  const double m2x = 0.5 * (pb.x + pc.x), m2y = 0.5 * (pb.y + pc.y);
  const double denom = d1x * d2y - d1y * d2x;
  const double l1 = std::hypot(d1x, d1y), l2 = std::hypot(d2x, d2y);
  // denom over both chord lengths is the sine of the angle between the chords, so nearly straight
  // points are rejected alike at small and large scale. Coinciding neighbours fail the length
  // test.
  if (!(l1 > 0.0 && l2 > 0.0) || !(std::fabs(denom) > geDefaultTolerance.vectorTolerance * l1 * l2)) {
    status = 8;
    return *this;
  }
  // For (1, 0), (0, 1) and (-1, 0) denom is 2 and s is 0.5; from the midpoint (0.5, 0.5) along
  // (-1, -1) this reaches the centre (0, 0).
  const double s = ((m2x - m1x) * d2y - (m2y - m1y) * d2x) / denom;
  const double cx = m1x + s * d1x, cy = m1y + s * d1y;
  double rx = pa.x - cx, ry = pa.y - cy;
  const double ex = pc.x - cx, ey = pc.y - cy;
  // atan2 gives the short way from start to end, and the turn at the middle point decides whether
  // to go the long way. For (1, 0), (-1, 0) and (0, -1) it gives -pi/2; the turn is positive, so
  // the sweep becomes 3pi/2 and passes the middle point at pi.
  double sweep = std::atan2(rx * ey - ry * ex, rx * ex + ry * ey);
  const double turn = (pb.x - pa.x) * (pc.y - pb.y) - (pb.y - pa.y) * (pc.x - pb.x);
  if (turn > 0.0) {
    if (sweep < 0.0) sweep += kTurn;
  } else if (sweep > 0.0) {
    sweep -= kTurn;
  }
  const double r = std::hypot(rx, ry);
  if (r > 1e-300) {
    rx /= r;
    ry /= r;
  }
  OdGePoint3d centre(cx, cy, h);
  centre.transformBy(toWorld);
  OdGeVector3d ref(rx, ry, 0.0);
  ref.transformBy(toWorld);
  m_center = centre;
  m_refVec = ref;
  m_radius = r;
  m_startAngle = 0.0;
  m_sweep = sweep;
  status = 0;
  return *this;
}

OdGeCircArc3dImpl& OdGeCircArc3dImpl::set(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end) {
  int status = 0;
  set(start, middle, end, status);
  if (status != 0) OdGeGlobalHooks::reportError(eInvalidInput);
  return *this;
}

OdGeCircArc3dImpl& OdGeCircArc3dImpl::set(const OdGePoint3d& centre, const OdGeVector3d& normal,
                                          const OdGeVector3d& refVec, double radius, double startAngle,
                                          double endAngle) {
  m_center = centre;
  m_normal = normal;
  m_normal.makeUnitLength(geZeroTolerance);
  m_refVec = refVec;
  m_refVec.makeUnitLength(geZeroTolerance);
  m_radius = radius;
  setStartEndAngles(startAngle, endAngle);
  return *this;
}

// perpendicular() picks the reference vector, so the caller does not control where parameter 0
// lies.
OdGeCircArc3dImpl& OdGeCircArc3dImpl::set(const OdGePoint3d& centre, const OdGeVector3d& normal, double radius) {
  m_center = centre;
  m_normal = normal.normal(geDefaultTolerance);
  m_refVec = normal.perpendicular();
  m_radius = radius;
  m_startAngle = 0.0;
  m_sweep = kTurn;
  return *this;
}

void OdGeCircArc3dImpl::addToExtents(OdGeExtents3d& extents) const {
  if (!(std::fabs(m_radius) > 1e-10)) {
    extents.set(m_center, m_center);
    return;
  }
  const bool refDegenerate = m_refVec.isNegligible(geDefaultTolerance);
  const OdGeVector3d w0 = m_normal.crossProduct(m_refVec);
  const bool crossDegenerate = w0.isNegligible(geDefaultTolerance);
  if (refDegenerate && crossDegenerate) {
    extents.includePoint(m_center);
    return;
  }
  // A degenerate axis counts as zero, so the other one can still widen the box.
  const OdGeVector3d u = refDegenerate ? OdGeVector3d() : m_refVec.normal(geDefaultTolerance);
  const OdGeVector3d w = crossDegenerate ? OdGeVector3d() : w0.normal(geDefaultTolerance);
  const double uc[3] = {u.x, u.y, u.z}, wc[3] = {w.x, w.y, w.z};
  if (std::fabs(m_sweep) >= kTurn) {
    // A whole circle reaches centre +- radius hypot(u_k, w_k) along each axis: no angles needed.
    const double cc[3] = {m_center.x, m_center.y, m_center.z};
    double low[3], high[3];
    for (int k = 0; k < 3; ++k) {
      const double reach = std::hypot(uc[k], wc[k]);
      const double r = reach <= 1e-10 ? 0.0 : std::fabs(m_radius) * reach;
      low[k] = cc[k] - r;
      high[k] = cc[k] + r;
    }
    extents.includePoint(OdGePoint3d(low[0], low[1], low[2]));
    extents.includePoint(OdGePoint3d(high[0], high[1], high[2]));
    return;
  }
  auto pointAt = [&](double t) { return m_center + (m_radius * std::cos(t)) * u + (m_radius * std::sin(t)) * w; };
  const double s0 = reduceArcToTurn(m_startAngle);
  // Tests how far t lies ahead of the start. With start 3pi/2 and sweep pi, t = 0 is pi/2 ahead
  // and inside, while t = pi is 3pi/2 ahead and outside.
  auto inRange = [&](double t) { return reduceArcToTurn(t - s0) <= m_sweep; };
  // The extremes along each coordinate axis: where that coordinate's cosine-sine pair peaks.
  for (int k = 0; k < 3; ++k) {
    if (std::hypot(uc[k], wc[k]) <= 1e-10) continue;
    const double theta = reduceArcToTurn(std::atan2(wc[k], uc[k]));
    if (inRange(theta)) extents.includePoint(pointAt(theta));
    const double opposite = reduceArcToTurn(theta + std::numbers::pi);
    if (inRange(opposite)) extents.includePoint(pointAt(opposite));
  }
  if (std::fabs(m_sweep) < kTurn) {
    // The end points count too, since the extremes of a short arc may fall outside its range.
    extents.includePoint(pointAt(m_startAngle));
    extents.includePoint(pointAt(m_startAngle + m_sweep));
  }
}
