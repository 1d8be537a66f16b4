// The 2d ray and its public handle.
#include "geometry/curves/OdGeRay2dImpl.h"

#include <cmath>

#include "geometry/curves/OdGeRay2d.h"

bool OdGeRay2dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kRay2d || OdGeLinearEnt2dImpl::matchesKind(kind);
}
OdUInt32 OdGeRay2dImpl::entityKind() const { return OdGe::kRay2d; }
OdGeEntity2dImpl* OdGeRay2dImpl::copy() const { return new OdGeRay2dImpl(*this); }

// The lower bound is set last, since setUnbounded applies to both ends.
void OdGeRay2dImpl::getInterval(OdGeParamInterval& interval) const {
  interval.setUnbounded();
  interval.setLowerBound(0.0);
}

bool OdGeRay2dImpl::isClosed(const OdGeTolerance&) const { return false; }

bool OdGeRay2dImpl::hasStartPoint(OdGeFlatPoint& point) const {
  point = m_base;
  return true;
}

bool OdGeRay2dImpl::hasEndPoint(OdGeFlatPoint&) const { return false; }

// Solves m_base + d * m = o + e * t for m through cross products with e. For base (0,0), d = (2,0)
// and a line through (4,-1) along (0,1), c is -2 and m is 2, giving (4,0). m counts multiples of
// d, not distance.
bool OdGeRay2dImpl::intersectWith(const OdGeLinearEnt2dImpl* other, OdGeFlatPoint& point,
                                  const OdGeTolerance& tol) const {
  const OdGeFlatVector& d = m_dir;
  const OdGeFlatVector e = other->storedDirection();
  const double c = d.y * e.x - d.x * e.y;
  // A cross product near zero means parallel directions, and dividing by it would give no
  // meaningful point.
  if (std::fabs(c) < tol.vectorTolerance * d.lengthSquared()) return false;
  const OdGeFlatPoint o = other->basePoint();
  const double m = ((o.y - m_base.y) * e.x - (o.x - m_base.x) * e.y) / c;
  if (m < 0.0) return false;
  point = m_base + d * m;
  // The other entity may be bounded, so the point must lie on both. It is already written to the
  // output by now, so callers should read it only when the result is true.
  return containsPoint(point, tol) && other->containsPoint(point, tol);
}

OdGeRay2dImpl& OdGeRay2dImpl::set(const OdGeFlatPoint& point, const OdGeFlatVector& dir) {
  m_base = point;
  m_dir = dir;
  return *this;
}

// ---- public handle

OdGeRay2d::OdGeRay2d() { attachImpl(new OdGeRay2dImpl()); }
OdGeRay2d::OdGeRay2d(const OdGeFlatPoint& basePoint, const OdGeFlatVector& direction) {
  attachImpl(new OdGeRay2dImpl(basePoint, direction));
}
OdGeRay2d::OdGeRay2d(const OdGeRay2d& other) : OdGeLinearEnt2d() { attachImpl(new OdGeRay2dImpl(*other.rayImpl())); }
OdGeRay2dImpl* OdGeRay2d::rayImpl() const { return static_cast<OdGeRay2dImpl*>(impl()); }
