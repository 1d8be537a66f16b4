/*
 * Holds a 2d block in one of two forms, chosen by m_isBox: a box given by two corners, or a
 * parallelogram given by a base point and two side vectors. In the second form both corners of
 * m_corners equal the base. getBaseAndSides reads either form as base and sides, and transformBy
 * builds on that.
 */
#include "geometry/bounds/OdGeBoundBlock2dImpl.h"

#include <algorithm>
#include <cmath>

#include "geometry/entity/OdGeGlobalHooks.h"
#include "runtime/errors/OdResult.h"

bool OdGeBoundBlock2dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kBoundBlock2d || OdGeEntity2dImpl::matchesKind(kind);
}
OdUInt32 OdGeBoundBlock2dImpl::entityKind() const { return OdGe::kBoundBlock2d; }
OdGeEntity2dImpl* OdGeBoundBlock2dImpl::copy() const { return new OdGeBoundBlock2dImpl(*this); }

bool OdGeBoundBlock2dImpl::isEqualTo(const OdGeEntity2dImpl* other, const OdGeTolerance& tol) const {
  // Null or another kind is unequal, and the kind test is what makes the cast below valid.
  if (!other || other->entityKind() != entityKind()) return false;
  const auto* o = static_cast<const OdGeBoundBlock2dImpl*>(other);
  return m_isBox == o->m_isBox && m_corners.minPoint().isEqualTo(o->m_corners.minPoint(), tol) &&
         m_corners.maxPoint().isEqualTo(o->m_corners.maxPoint(), tol) && m_side1.isEqualTo(o->m_side1, tol) &&
         m_side2.isEqualTo(o->m_side2, tol);
}

void OdGeBoundBlock2dImpl::settleParallelogram(const OdGeFlatPoint& base, const OdGeFlatVector& side1,
                                               const OdGeFlatVector& side2) {
  m_corners = OdGeFlatExtents(base, base);
  m_side1 = side1;
  m_side2 = side2;
  if (std::fabs(side1.dot(side2)) <= geDefaultTolerance.vectorTolerance) {
    m_isBox = 0;
    return;
  }
  m_isBox = 1;
  m_corners.includeTranslated(side1);
  m_corners.includeTranslated(side2);
}

OdGeEntity2dImpl& OdGeBoundBlock2dImpl::transformBy(const OdGeFlatMatrix& m) {
  OdGeFlatPoint base;
  OdGeFlatVector s1, s2;
  // Base and sides describe the whole shape in both forms; two opposite corners alone would not be
  // enough under a rotation or shear.
  getBaseAndSides(base, s1, s2);
  base.transformBy(m);
  OdGeFlatVector t1, t2;
  OdGeFlatMatrix::transformVector(t1, m, s1);
  OdGeFlatMatrix::transformVector(t2, m, s2);
  settleParallelogram(base, t1, t2);
  return *this;
}

OdGeEntity2dImpl& OdGeBoundBlock2dImpl::moveBy(const OdGeFlatVector& v) {
  if (m_isBox) {
    m_corners = OdGeFlatExtents(m_corners.minPoint() + v, m_corners.maxPoint() + v);
  } else {
    // Only the base moves, since side vectors do not depend on position.
    const OdGeFlatPoint base = m_corners.minPoint() + v;
    m_corners = OdGeFlatExtents(base, base);
  }
  return *this;
}

void OdGeBoundBlock2dImpl::setCorners(const OdGeFlatPoint& p1, const OdGeFlatPoint& p2) {
  m_isBox = 1;
  m_corners = OdGeFlatExtents(p1, p2);
}

void OdGeBoundBlock2dImpl::setBaseAndSides(const OdGeFlatPoint& base, const OdGeFlatVector& side1,
                                           const OdGeFlatVector& side2) {
  m_isBox = 0;
  m_corners = OdGeFlatExtents(base, base);
  m_side1 = side1;
  m_side2 = side2;
}

void OdGeBoundBlock2dImpl::getMinMaxPoints(OdGeFlatPoint& minimum, OdGeFlatPoint& maximum) const {
  if (m_isBox) {
    minimum = m_corners.minPoint();
    maximum = m_corners.maxPoint();
    return;
  }
  const OdGeFlatPoint b = m_corners.minPoint();
  // Sides may point in any direction, so all four corners are compared. Base (0,0) with sides
  // (2,0) and (1,1) gives corners (0,0), (2,0), (1,1), (3,1), hence minimum (0,0) and maximum
  // (3,1).
  const OdGeFlatPoint c[4] = {b, b + m_side1, b + m_side2, b + m_side1 + m_side2};
  minimum = maximum = b;
  for (const OdGeFlatPoint& p : c) {
    minimum.set(std::min(minimum.x, p.x), std::min(minimum.y, p.y));
    maximum.set(std::max(maximum.x, p.x), std::max(maximum.y, p.y));
  }
}

void OdGeBoundBlock2dImpl::getBaseAndSides(OdGeFlatPoint& base, OdGeFlatVector& side1, OdGeFlatVector& side2) const {
  base = m_corners.minPoint();
  // A box from (1,2) to (4,6) gives base (1,2) and sides (3,0) and (0,4).
  if (m_isBox) {
    side1.set(m_corners.maxPoint().x - base.x, 0.0);
    side2.set(0.0, m_corners.maxPoint().y - base.y);
  } else {
    side1 = m_side1;
    side2 = m_side2;
  }
}

void OdGeBoundBlock2dImpl::extend(const OdGeFlatPoint& point) {
  if (m_isBox) {
    m_corners.includePoint(point);
    return;
  }
  const OdGeFlatPoint base = m_corners.minPoint();
  const double det = m_side1.x * m_side2.y - m_side1.y * m_side2.x;
  // Written as a negated "greater than" so that a NaN determinant is turned away too, before it is
  // used as a divisor.
  if (!(std::fabs(det) > 1e-100)) {
    // Sides that do not span the plane give no frame to grow in; the block stays as it is.
    OdGeGlobalHooks::reportError(eInvalidInput);
    return;
  }
  const OdGeFlatVector d = point - base;
  // Solves d = u * side1 + v * side2. For base (0,0), sides (2,0) and (1,1) and point (5,1), det
  // is 2, u = (5 - 1) / 2 = 2 and v = 2 / 2 = 1.
  const double u = (d.x * m_side2.y - d.y * m_side2.x) / det;
  const double v = (m_side1.x * d.y - m_side1.y * d.x) / det;
  // The ranges start from 0 to 1, the present block, and only widen. With u = 2 the first side is
  // doubled; with u = -1 the base steps back by one side1 and that side is doubled as well.
  const double u0 = std::min(0.0, u), u1 = std::max(1.0, u);
  const double v0 = std::min(0.0, v), v1 = std::max(1.0, v);
  const OdGeFlatVector s1 = m_side1, s2 = m_side2;
  settleParallelogram(base + s1 * u0 + s2 * v0, s1 * (u1 - u0), s2 * (v1 - v0));
}
