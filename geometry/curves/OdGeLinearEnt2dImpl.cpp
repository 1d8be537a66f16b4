// Straight 2d curves: the linear base, the unbounded line, their public handles and the mirror
// matrix about a line.
#include "geometry/curves/OdGeLinearEnt2dImpl.h"

#include <cmath>

#include "geometry/bounds/OdGeBoundBlock2d.h"
#include "geometry/curves/OdGeLine2d.h"
#include "geometry/curves/OdGeLine2dImpl.h"
#include "geometry/entity/OdGeStaticImpl.h"

namespace {
// Lengths not above this count as no direction. The tests are written as !(len > kTinyLength), so
// a NaN length takes the degenerate branch too.
constexpr double kTinyLength = 1e-300;

// constinit forces these to be built at compile time, so static initialisers in other source files
// can use the axis lines whatever order they run in.
constinit OdGeStaticImplHolder<OdGeLine2dImpl> s_line2dX(OdGeFlatPoint(0, 0), OdGeFlatVector(1, 0));
constinit OdGeStaticImplHolder<OdGeLine2dImpl> s_line2dY(OdGeFlatPoint(0, 0), OdGeFlatVector(0, 1));
}  // namespace

// The tagged constructor takes the address of an existing static implementation, where the
// ordinary constructors allocate one.
constinit const OdGeLine2d line2dXAxisConstant(OdGeLine2d::ConstantTag{}, &s_line2dX.impl);
constinit const OdGeLine2d line2dYAxisConstant(OdGeLine2d::ConstantTag{}, &s_line2dY.impl);

// ---- linear base

OdGeLinearEnt2dImpl& OdGeLinearEnt2dImpl::operator=(const OdGeLinearEnt2dImpl& other) {
  // Just the geometry is copied. The curve base's assignment is not called, so any state held
  // there stays as it was in the target.
  if (this != &other) {
    m_base = other.m_base;
    m_dir = other.m_dir;
  }
  return *this;
}

// Each level tests its own kind and hands the rest to its base, so a line answers true for kLine2d
// and for kLinearEnt2d, while entityKind names the exact class.
bool OdGeLinearEnt2dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kLinearEnt2d || OdGeCurve2dImpl::matchesKind(kind);
}
OdUInt32 OdGeLinearEnt2dImpl::entityKind() const { return OdGe::kLinearEnt2d; }
OdGeEntity2dImpl* OdGeLinearEnt2dImpl::copy() const {
  notImplemented("OdGeLinearEnt2dImpl::copy");
  return nullptr;
}

// Compares the representation, not the set of points. Base (0,0) with direction (1,0) differs from
// base (5,0) with the same direction, and also from base (0,0) with direction (2,0), although all
// three describe the same carrier.
bool OdGeLinearEnt2dImpl::isEqualTo(const OdGeEntity2dImpl* other, const OdGeTolerance& tol) const {
  if (!other || other->entityKind() != entityKind()) return false;
  // Same kind number: a linear 2d entity by construction of the kind tree.
  const auto* o = static_cast<const OdGeLinearEnt2dImpl*>(other);
  return m_base.isEqualTo(o->m_base, tol) && (m_dir - o->m_dir).length() <= tol.vectorTolerance;
}

OdGeEntity2dImpl& OdGeLinearEnt2dImpl::transformBy(const OdGeFlatMatrix& m) {
  m_base.transformBy(m);
  // m_dir is both source and target, so a temporary copy is passed to keep the input intact while
  // the result is written. The result is not normalised, so a scaling also scales the parameter
  // unit and t keeps naming the image of the same point.
  OdGeFlatMatrix::transformVector(m_dir, m, OdGeFlatVector(m_dir));
  return *this;
}

// Tests the distance to the unbounded carrier and ignores the extent, so a bounded entity needs
// its own version.
bool OdGeLinearEnt2dImpl::isOn(const OdGeFlatPoint& point, const OdGeTolerance& tol) const {
  const double len = m_dir.length();
  if (!(len > kTinyLength)) return point.isEqualTo(m_base, tol);
  // With a unit normal the dot product below is the distance itself. For base (0,0), direction
  // (0,2) and point (3,7) the normal is (-1,0) and the distance 3.
  const OdGeFlatVector n = m_dir.dividedBy(len).turnedLeft();
  return std::fabs((point - m_base).dot(n)) <= tol.pointTolerance;
}

void OdGeLinearEnt2dImpl::getInterval(OdGeParamInterval& interval, OdGeFlatPoint& start, OdGeFlatPoint& end) const {
  getInterval(interval);
  // These are the points at parameters 0 and 1, whatever interval the derived class reports; on an
  // unbounded line they are simply two points of it.
  start = m_base;
  end = m_base + m_dir;
}

OdGeCurve2dImpl& OdGeLinearEnt2dImpl::reverseParam() {
  // The base has to move before the direction is negated. Base (0,0) with direction (4,0) becomes
  // base (4,0) with direction (-4,0), so the new t is the old 1 - t: 0.25 now gives (3,0),
  // formerly at 0.75.
  m_base = m_base + m_dir;
  m_dir.negate();
  return *this;
}

// Projects the point onto the carrier and measures in units of the stored direction, hence the
// division by its squared length. With base (0,0) and direction (4,0), point (2,5) gives 8 / 16 =
// 0.5. The result is not clamped to the interval.
double OdGeLinearEnt2dImpl::paramOf(const OdGeFlatPoint& point, const OdGeTolerance&) const {
  const double dd = m_dir.dot(m_dir);
  // A zero direction has no parameter scale: every point maps to the base point's parameter.
  if (dd == 0.0) return 0.0;
  return m_dir.dot(point - m_base) / dd;
}

bool OdGeLinearEnt2dImpl::liesOnLine(OdGeLine2d& line, const OdGeTolerance&) const {
  line.set(m_base, m_dir);
  return true;
}

OdGeFlatPoint OdGeLinearEnt2dImpl::evalPoint(double param) const { return m_base + m_dir * param; }

// A chord of a straight curve has no deviation, so two points are enough and the deviation
// argument is ignored. Values are appended behind existing content, and params, when given, grows
// in step with points.
void OdGeLinearEnt2dImpl::appendSamplesByDeviation(double from, double to, double, OdGeFlatPointArray& points,
                                                   OdGeDoubleArray* params) const {
  points.append(m_base + m_dir * from);
  points.append(m_base + m_dir * to);
  if (params) {
    params->append(from);
    params->append(to);
  }
}

bool OdGeLinearEnt2dImpl::intersectWith(const OdGeLinearEnt2dImpl* other, OdGeFlatPoint& point,
                                        const OdGeTolerance& tol) const {
  const OdGeFlatVector& a = m_dir;
  const OdGeFlatVector& b = other->m_dir;
  // The negated cross product of the directions. Comparing squares below tests |sin(angle)| > v
  // without square roots and independently of the lengths. A zero direction gives 0 > 0 and is
  // therefore reported as parallel.
  const double c = a.y * b.x - a.x * b.y;
  const double v = tol.vectorTolerance;
  if (!(c * c > a.dot(a) * b.dot(b) * v * v)) return false;
  const OdGeFlatPoint& b1 = m_base;
  const OdGeFlatPoint& b2 = other->m_base;
  // Parameter of the crossing on this entity. Base (0,0), direction (2,0) against base (3,-1),
  // direction (0,1) gives c = -2 and t = -3 / -2 = 1.5, so the point is (3,0).
  const double t = ((b2.y - b1.y) * b.x - (b2.x - b1.x) * b.y) / c;
  point = b1 + a * t;
  // The point is already written here. If this entity covers just [0, 1], the t of 1.5 above makes
  // the answer false, yet (3,0) stays in the output.
  return containsPoint(point, tol) && other->containsPoint(point, tol);
}

bool OdGeLinearEnt2dImpl::overlap(const OdGeLinearEnt2dImpl*, OdGeLinearEnt2dImpl*&, const OdGeTolerance&) const {
  notImplemented("OdGeLinearEnt2dImpl::overlap");
  return false;
}

bool OdGeLinearEnt2dImpl::isParallelTo(const OdGeLinearEnt2dImpl* other, const OdGeTolerance& tol) const {
  // Copies, because makeUnitLength works in place. Both the difference and the sum are tested, so
  // opposite directions count as parallel.
  OdGeFlatVector a = m_dir;
  OdGeFlatVector b = other->m_dir;
  a.makeUnitLength(tol);
  b.makeUnitLength(tol);
  return (a - b).length() <= tol.vectorTolerance || (a + b).length() <= tol.vectorTolerance;
}

bool OdGeLinearEnt2dImpl::isPerpendicularTo(const OdGeLinearEnt2dImpl* other, const OdGeTolerance& tol) const {
  const double den = m_dir.length() * other->m_dir.length();
  if (den == 0.0) return false;  // no direction, no angle
  // The quotient is the cosine of the angle, so the lengths do not influence the answer: (3,0)
  // against (1,1) gives about 0.707 and fails.
  return std::fabs(m_dir.dot(other->m_dir)) / den <= tol.vectorTolerance;
}

bool OdGeLinearEnt2dImpl::parallelTest(const OdGeLinearEnt2dImpl* other, const OdGeTolerance& tol) const {
  return isParallelTo(other, tol);
}

// The direction is turned a quarter to the right with its length kept, (1,0) becoming (0,-1). The
// point need not lie on this entity.
OdGeLine2d& OdGeLinearEnt2dImpl::perpendicularLineThrough(const OdGeFlatPoint& point, OdGeLine2d& line) const {
  return line.set(point, OdGeFlatVector(m_dir.y, -m_dir.x));
}

OdGeFlatPoint OdGeLinearEnt2dImpl::basePoint() const { return m_base; }

// The result has unit length except when the stored direction is too short to divide by; then it
// comes back as stored, so a zero vector stays zero.
OdGeFlatVector OdGeLinearEnt2dImpl::direction() const {
  const double len = m_dir.length();
  if (!(len > kTinyLength)) return m_dir;
  return m_dir.dividedBy(len);
}

OdGeLine2d& OdGeLinearEnt2dImpl::toInfiniteLine(OdGeLine2d& line) const { return line.set(m_base, m_dir); }

// Checks the extent, not the distance from the carrier, so the point must already be known to lie
// on the line, as the crossing in intersectWith does.
bool OdGeLinearEnt2dImpl::containsPoint(const OdGeFlatPoint& point, const OdGeTolerance& tol) const {
  OdGeParamInterval interval(0.0);
  getInterval(interval);
  if (interval.contains(paramOf(point, tol))) return true;
  // Second chance by distance for points just past an end. On a segment 0.001 long with range [0,
  // 1], a point 1e-9 beyond the end has parameter 1.000001 but may well be within the point
  // tolerance. The variable holds the start first, then the end.
  OdGeFlatPoint end;
  if (hasStartPoint(end) && end.isEqualTo(point, tol)) return true;
  return hasEndPoint(end) && end.isEqualTo(point, tol);
}

// ---- unbounded line

bool OdGeLine2dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kLine2d || OdGeLinearEnt2dImpl::matchesKind(kind);
}
OdUInt32 OdGeLine2dImpl::entityKind() const { return OdGe::kLine2d; }
OdGeEntity2dImpl* OdGeLine2dImpl::copy() const { return new OdGeLine2dImpl(*this); }
bool OdGeLine2dImpl::isEqualTo(const OdGeEntity2dImpl* other, const OdGeTolerance& tol) const {
  return OdGeLinearEnt2dImpl::isEqualTo(other, tol);
}
void OdGeLine2dImpl::getInterval(OdGeParamInterval& interval) const { interval.setUnbounded(); }
double OdGeLine2dImpl::distanceTo(const OdGeFlatPoint& point, const OdGeTolerance& tol) const {
  // No clamping is needed because a line has no ends. A zero direction gives parameter 0 and so
  // the distance to the base point.
  const double t = paramOf(point, tol);
  return point.distanceTo(evalPoint(t));
}
void OdGeLine2dImpl::getClosestPointTo(const OdGeCurve2d& other, OdGePointOnCurve2d& pointOnThis,
                                       OdGePointOnCurve2d& pointOnOther, const OdGeTolerance& tol) const {
  OdGeLinearEnt2dImpl::getClosestPointTo(other, pointOnThis, pointOnOther, tol);
}
void OdGeLine2dImpl::getClosestPointTo(const OdGeFlatPoint& point, OdGePointOnCurve2d& pointOnCurve,
                                       const OdGeTolerance& tol) const {
  OdGeLinearEnt2dImpl::getClosestPointTo(point, pointOnCurve, tol);
}
bool OdGeLine2dImpl::isOn(double param, const OdGeTolerance& tol) const {
  return OdGeLinearEnt2dImpl::isOn(param, tol);
}
void OdGeLine2dImpl::getSplitCurves(double param, OdGeCurve2dImpl*& head, OdGeCurve2dImpl*& tail) const {
  OdGeLinearEnt2dImpl::getSplitCurves(param, head, tail);
}
OdGeBoundBlock2d OdGeLine2dImpl::boundBlock() const { return OdGeLinearEnt2dImpl::boundBlock(); }
OdGeBoundBlock2d OdGeLine2dImpl::orthoBoundBlock(const OdGeParamInterval& range) const {
  return OdGeLinearEnt2dImpl::orthoBoundBlock(range);
}
bool OdGeLine2dImpl::overlap(const OdGeLinearEnt2dImpl* other, OdGeLinearEnt2dImpl*& overlapOut,
                             const OdGeTolerance& tol) const {
  return OdGeLinearEnt2dImpl::overlap(other, overlapOut, tol);
}
OdGeFlatPoint OdGeLine2dImpl::basePoint() const { return OdGeLinearEnt2dImpl::basePoint(); }
// True even for points off the line, which suits intersectWith, whose crossing is on the carrier
// by construction. Use isOn to test a point of unknown position.
bool OdGeLine2dImpl::containsPoint(const OdGeFlatPoint&, const OdGeTolerance&) const { return true; }
OdGeLine2dImpl& OdGeLine2dImpl::setThroughPoints(const OdGeFlatPoint& first, const OdGeFlatPoint& second) {
  m_base = first;
  // The second point sits at parameter 1. Coinciding points leave a zero direction, which the base
  // methods treat as a degenerate line.
  m_dir = second - first;
  return *this;
}
OdGeLine2dImpl& OdGeLine2dImpl::set(const OdGeFlatPoint& point, const OdGeFlatVector& dir) {
  m_base = point;
  m_dir = dir;
  return *this;
}

// ---- public handles

OdGeLinearEnt2dImpl* OdGeLinearEnt2d::linearImpl() const { return static_cast<OdGeLinearEnt2dImpl*>(impl()); }
// The handles carry no geometry logic: both sides are unwrapped and the virtual method of this
// side's implementation decides.
bool OdGeLinearEnt2d::intersectWith(const OdGeLinearEnt2d& other, OdGeFlatPoint& point,
                                    const OdGeTolerance& tol) const {
  return linearImpl()->intersectWith(other.linearImpl(), point, tol);
}
bool OdGeLinearEnt2d::isParallelTo(const OdGeLinearEnt2d& other, const OdGeTolerance& tol) const {
  return linearImpl()->isParallelTo(other.linearImpl(), tol);
}
bool OdGeLinearEnt2d::isPerpendicularTo(const OdGeLinearEnt2d& other, const OdGeTolerance& tol) const {
  return linearImpl()->isPerpendicularTo(other.linearImpl(), tol);
}
OdGeLine2d& OdGeLinearEnt2d::perpendicularLineThrough(const OdGeFlatPoint& point, OdGeLine2d& line) const {
  return linearImpl()->perpendicularLineThrough(point, line);
}
OdGeFlatPoint OdGeLinearEnt2d::basePoint() const { return linearImpl()->basePoint(); }
OdGeFlatVector OdGeLinearEnt2d::direction() const { return linearImpl()->direction(); }
OdGeLine2d& OdGeLinearEnt2d::toInfiniteLine(OdGeLine2d& line) const { return linearImpl()->toInfiniteLine(line); }

OdGeLine2d::OdGeLine2d() { attachImpl(new OdGeLine2dImpl()); }
OdGeLine2d::OdGeLine2d(const OdGeFlatPoint& point, const OdGeFlatVector& direction) {
  attachImpl(new OdGeLine2dImpl(point, direction));
}
OdGeLine2d::OdGeLine2d(const OdGeFlatPoint& first, const OdGeFlatPoint& second) {
  attachImpl(new OdGeLine2dImpl(first, second - first));
}
// Builds a fresh line from the other's geometry, so the two handles do not share an
// implementation.
OdGeLine2d::OdGeLine2d(const OdGeLine2d& other) : OdGeLinearEnt2d() {
  attachImpl(new OdGeLine2dImpl(*other.linearImpl()));
}
OdGeLine2d& OdGeLine2d::operator=(const OdGeLine2d& other) {
  if (this == &other) return *this;
  // Between two plain lines the geometry is overwritten in place and this handle keeps its
  // implementation object; other kinds go through the general entity assignment.
  if (impl()->entityKind() == OdGe::kLine2d && other.impl()->entityKind() == OdGe::kLine2d) {
    *lineImpl() = *other.lineImpl();
    return *this;
  }
  OdGeEntity2d::operator=(other);
  return *this;
}
OdGeLine2dImpl* OdGeLine2d::lineImpl() const { return static_cast<OdGeLine2dImpl*>(impl()); }
OdGeLine2d& OdGeLine2d::set(const OdGeFlatPoint& point, const OdGeFlatVector& direction) {
  lineImpl()->set(point, direction);
  return *this;
}
OdGeLine2d& OdGeLine2d::setThroughPoints(const OdGeFlatPoint& first, const OdGeFlatPoint& second) {
  lineImpl()->set(first, second - first);
  return *this;
}

// ---- mirror about a line, shared by every 2d entity

OdGeFlatMatrix OdGeFlatMatrix::makeReflectionInLine(const OdGeLinearEnt2d& line) {
  OdGeFlatMatrix mirror;
  // The mirror in the x axis, y to -y. The rest of the function moves the given line onto that
  // axis, applies this and moves back.
  mirror.entry[1][1] = -1.0;
  const OdGeFlatVector v = line.direction();
  const double c = v.x * geFlatAxisX.y - v.y * geFlatAxisX.x;
  // The direction normally has unit length, so c measures how far it tilts from the x axis. A zero
  // direction gives 0 and takes the translation branch.
  if (std::fabs(c) > 1e-10) {
    const OdGeLine2dImpl xAxis(geFlatOriginPoint, geFlatAxisX);
    OdGeFlatPoint p;
    // Only the crossing is wanted; a bounded entity that stops short of it still gives it.
    line.linearImpl()->intersectWith(&xAxis, p, geDefaultTolerance);
    // The angle comes without a sign; the cross product below supplies it, so a direction pointing
    // down to the right gets a negative one.
    double m = geFlatAxisX.angleBetween(v);
    if (!(geFlatAxisX.x * v.y - geFlatAxisX.y * v.x > 0.0)) m = -m;
    OdGeFlatMatrix r;
    r.setToRotationAbout(-m, p);
    OdGeFlatMatrix rInv;
    r.inverted(rInv);
    // Factors apply from right to left: turn onto the axis, mirror, turn back. For the line x = 1,
    // p is (1,0) and m is 90 degrees, so (3,0) goes to (1,-2), (1,2) and finally (-1,0).
    return rInv * mirror * r;
  }
  // Parallel to the x axis, a shift replaces the rotation. For a base point (0,3), the point (5,1)
  // goes to (5,-2), (5,2) and (5,5).
  const OdGeFlatPoint p = line.basePoint();
  OdGeFlatMatrix to, from;
  to.setToTranslation(OdGeFlatVector(p.x, p.y));
  from.setToTranslation(OdGeFlatVector(-p.x, -p.y));
  return to * mirror * from;
}

OdGeEntity2dImpl& OdGeEntity2dImpl::reflectIn(const OdGeLinearEnt2d& line) {
  // Relies on the virtual transformBy, so an entity type needs no mirror code of its own.
  return transformBy(OdGeFlatMatrix::makeReflectionInLine(line));
}
OdGeEntity2d& OdGeEntity2d::reflectIn(const OdGeLinearEnt2d& line) {
  impl()->reflectIn(line);
  return *this;
}
