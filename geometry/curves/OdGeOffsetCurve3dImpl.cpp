/*
 * Evaluates a curve lying at a signed distance beside another one, without storing any geometry of
 * its own. A point comes from the base curve at the same parameter, moved along the cross product
 * of the plane normal and the tangent, so both curves share one parametrization. Derivatives
 * follow by differentiating that formula, and sampling lets the base curve choose the parameters
 * before the points are replaced. The base curve is borrowed, and copies share the same pointer.
 * The public handle at the end also unwraps two other wrapper kinds.
 */
#include "geometry/curves/OdGeOffsetCurve3dImpl.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "geometry/curves/OdGeCachingCurve3dImpl.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/curves/OdGeLengthScaledCurve3dImpl.h"
#include "geometry/curves/OdGeOffsetCurve3d.h"

OdGeOffsetCurve3dImpl::OdGeOffsetCurve3dImpl(const OdGeCurve3d* curve, const OdGeVector3d& planeNormal, double distance)
    : m_baseCurve(curve), m_normal(planeNormal.normal(geDefaultTolerance)), m_distance(distance) {
  // A null curve is tolerated here, but evaluation and sampling dereference the pointer, so one
  // must be assigned before either is used.
  if (curve) curve->getInterval(m_interval);
}

bool OdGeOffsetCurve3dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kOffsetCurve3d || OdGeCurve3dImpl::matchesKind(kind);
}
OdUInt32 OdGeOffsetCurve3dImpl::entityKind() const { return OdGe::kOffsetCurve3d; }
OdGeEntity3dImpl* OdGeOffsetCurve3dImpl::copy() const { return new OdGeOffsetCurve3dImpl(*this); }

bool OdGeOffsetCurve3dImpl::isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol) const {
  if (!other || other->entityKind() != entityKind()) return false;
  const OdGeOffsetCurve3dImpl* c = static_cast<const OdGeOffsetCurve3dImpl*>(other);
  // Identical pointers need no geometric comparison. Different ones require both to be present and
  // the curves equal within the tolerance.
  if (m_baseCurve != c->m_baseCurve) {
    if (!m_baseCurve || !c->m_baseCurve || !m_baseCurve->isEqualTo(*c->m_baseCurve, tol)) return false;
  }
  // The distance is held to a fixed 1e-10, whatever tolerance the caller passes.
  return m_normal.isEqualTo(c->m_normal, tol) && std::fabs(m_distance - c->m_distance) <= 1e-10 &&
         m_interval.isEqualTo(c->m_interval);
}

void OdGeOffsetCurve3dImpl::getInterval(OdGeParamInterval& interval) const { interval = m_interval; }

bool OdGeOffsetCurve3dImpl::hasStartPoint(OdGePoint3d& point) const {
  // An interval open at this end has no start point, and the output is left untouched.
  if (!m_interval.isBoundedBelow()) return false;
  point = evalPoint(m_interval.lowerLimit());
  return true;
}
bool OdGeOffsetCurve3dImpl::hasEndPoint(OdGePoint3d& point) const {
  if (!m_interval.isBoundedAbove()) return false;
  point = evalPoint(m_interval.upperLimit());
  return true;
}

OdGePoint3d OdGeOffsetCurve3dImpl::evalPoint(double param) const {
  OdGeVector3dArray d;
  const OdGePoint3d p = m_baseCurve->evalPoint(param, 1, d);
  // Without a tangent there is no side to move to, so the base point is returned.
  if (d.isEmpty() || d[0].isNegligible(geDefaultTolerance)) return p;
  // Normal (0, 0, 1) and tangent (1, 0, 0) give (0, 1, 0), so a distance of 2 moves the point 2
  // units to the left and -2 to the right.
  return p + m_normal.crossProduct(d[0].normal(geDefaultTolerance)) * m_distance;
}

OdGePoint3d OdGeOffsetCurve3dImpl::evalPoint(double param, int m, OdGeVector3dArray& derivatives) const {
  // The offset already contains the first derivative, so order m of the result needs order m + 1
  // of the base: m = 0 asks for 1, m = 1 for 2, and m = 2 for 3.
  const int asked = m < 1 ? 1 : (m == 1 ? 2 : 3);
  OdGeVector3dArray c;
  const OdGePoint3d p = m_baseCurve->evalPoint(param, asked, c);
  if (c.length() < static_cast<OdGeVector3dArray::size_type>(asked)) c.resize(asked);  // missing ones are zero
  const OdGeVector3d c1 = c[0];
  const OdGeVector3d c2 = asked >= 2 ? c[1] : OdGeVector3d();
  const OdGeVector3d c3 = asked >= 3 ? c[2] : OdGeVector3d();
  const double h = c1.dot(c1);
  if (m >= 1) derivatives.resize(static_cast<OdGeVector3dArray::size_type>(m));
  if (h == 0.0) {
    // No tangent: no side to offset to, so the base curve answers as it stands.
    if (m >= 1) derivatives[0] = c1;
    if (m >= 2) derivatives[1] = c2;
    return p;
  }
  // Folds the distance and the tangent's normalization into one factor, so u can stay unnormalized
  // and its derivatives are plain cross products.
  const double k = m_distance / std::sqrt(h);
  const OdGeVector3d u = m_normal.crossProduct(c1);
  if (m >= 1) {
    const double s = c1.dot(c2) / h;
    const OdGeVector3d u1 = m_normal.crossProduct(c2);
    // The term u * s comes from differentiating 1 / |c1|. For a circle of radius 5 with c1 = (0,
    // 5, 0), c2 = (-5, 0, 0), normal (0, 0, 1) and distance 1: k = 0.2, s = 0 and u1 = (0, -5, 0).
    // The result is (0, 4, 0), as a circle of radius 4 should give.
    derivatives[0] = c1 + (u1 - u * s) * k;
    if (m >= 2) {
      const OdGeVector3d u2 = m_normal.crossProduct(c3);
      const double c12 = c1.dot(c2);
      // Derivative of s by the quotient rule; the derivative of h is twice c12.
      const double sPrime = ((c3.dot(c1) + c2.dot(c2)) * h - 2.0 * c12 * c12) / (h * h);
      derivatives[1] = c2 + (u2 - u1 * (2.0 * s) + u * (s * s - sPrime)) * k;
    }
  }
  return p + u * k;
}

void OdGeOffsetCurve3dImpl::appendSamplesByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                                     OdGeDoubleArray* params) const {
  OdGeDoubleArray own;
  // Parameters are needed to move the points even when the caller does not want them, so a local
  // array stands in.
  OdGeDoubleArray& t = params ? *params : own;
  // Both arrays may hold earlier samples, and these marks keep the loop from touching them.
  const auto firstPoint = points.length();
  const auto firstParam = t.length();
  // The deviation is applied to the base curve, not measured again on the offset one.
  m_baseCurve->appendSamplesByDeviation(from, to, deviation, points, &t);
  const auto added = std::min(points.length() - firstPoint, t.length() - firstParam);
  for (OdGePoint3dArray::size_type i = 0; i < added; ++i) points[firstPoint + i] = evalPoint(t[firstParam + i]);
}

const OdGeCurve3d* OdGeOffsetCurve3dImpl::baseCurve() const { return m_baseCurve; }
OdGeVector3d OdGeOffsetCurve3dImpl::planeNormal() const { return m_normal; }
double OdGeOffsetCurve3dImpl::offsetDistance() const { return m_distance; }
bool OdGeOffsetCurve3dImpl::paramDirection() const {
  notImplemented("OdGeOffsetCurve3dImpl::paramDirection");
  return true;
}
OdGeMatrix3d OdGeOffsetCurve3dImpl::transformation() const {
  notImplemented("OdGeOffsetCurve3dImpl::transformation");
  return OdGeMatrix3d();
}
OdGeOffsetCurve3dImpl& OdGeOffsetCurve3dImpl::assignBaseCurve(const OdGeCurve3d* curve) {
  m_baseCurve = curve;
  return *this;
}
OdGeOffsetCurve3dImpl& OdGeOffsetCurve3dImpl::assignNormal(const OdGeVector3d& normal) {
  m_normal = normal;
  return *this;
}
OdGeOffsetCurve3dImpl& OdGeOffsetCurve3dImpl::assignOffsetDistance(double distance) {
  m_distance = distance;
  return *this;
}

OdGeOffsetCurve3d::OdGeOffsetCurve3d(const OdGeCurve3d& curve, const OdGeVector3d& planeNormal, double distance) {
  attachImpl(new OdGeOffsetCurve3dImpl(&curve, planeNormal, distance));
}

const OdGeCurve3d* OdGeOffsetCurve3d::baseCurve() const {
  // Asked by class rather than by reading memory, so a handle to any other curve answers null.
  const OdGeEntity3dImpl* p = impl();
  // typeid compares the exact dynamic class, so a class derived from one of these wrappers would
  // not match; the match is what permits the static cast.
  if (typeid(*p) == typeid(OdGeOffsetCurve3dImpl)) return static_cast<const OdGeOffsetCurve3dImpl*>(p)->baseCurve();
  if (typeid(*p) == typeid(OdGeCachingCurve3dImpl)) return static_cast<const OdGeCachingCurve3dImpl*>(p)->baseCurve();
  if (typeid(*p) == typeid(OdGeLengthScaledCurve3dImpl))
    return static_cast<const OdGeLengthScaledCurve3dImpl*>(p)->baseCurve();
  return nullptr;
}
