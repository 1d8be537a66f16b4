/*
 * Public side of the 2d bound block: the handle owns no geometry and passes each request to its
 * implementation object. The two set overloads choose how the block is held, by two corners or by
 * a base and two sides. Modifying calls return the handle so that they can be chained.
 */
#include "geometry/bounds/OdGeBoundBlock2d.h"

#include "geometry/bounds/OdGeBoundBlock2dImpl.h"

OdGeBoundBlock2dImpl* OdGeBoundBlock2d::blockImpl() const { return static_cast<OdGeBoundBlock2dImpl*>(impl()); }

OdGeBoundBlock2d::OdGeBoundBlock2d() { attachImpl(new OdGeBoundBlock2dImpl()); }
// The base is default constructed and a new implementation attached, so later changes to one block
// do not reach the other.
OdGeBoundBlock2d::OdGeBoundBlock2d(const OdGeBoundBlock2d& other) : OdGeEntity2d() {
  attachImpl(new OdGeBoundBlock2dImpl(*other.blockImpl()));
}
OdGeBoundBlock2d& OdGeBoundBlock2d::operator=(const OdGeBoundBlock2d& other) {
  if (this == &other) return *this;
  // The exact kinds are compared first because the casts below are unchecked.
  if (m_pImpl && m_pImpl->entityKind() == OdGe::kBoundBlock2d && other.impl()->entityKind() == OdGe::kBoundBlock2d)
    *static_cast<OdGeBoundBlock2dImpl*>(m_pImpl) = *other.blockImpl();
  else
    OdGeEntity2d::operator=(other);
  return *this;
}

OdGeBoundBlock2d& OdGeBoundBlock2d::set(const OdGeFlatPoint& p1, const OdGeFlatPoint& p2) {
  blockImpl()->setCorners(p1, p2);
  return *this;
}
OdGeBoundBlock2d& OdGeBoundBlock2d::set(const OdGeFlatPoint& base, const OdGeFlatVector& side1,
                                        const OdGeFlatVector& side2) {
  blockImpl()->setBaseAndSides(base, side1, side2);
  return *this;
}
void OdGeBoundBlock2d::getMinMaxPoints(OdGeFlatPoint& minimum, OdGeFlatPoint& maximum) const {
  blockImpl()->getMinMaxPoints(minimum, maximum);
}
void OdGeBoundBlock2d::getBaseAndSides(OdGeFlatPoint& base, OdGeFlatVector& side1, OdGeFlatVector& side2) const {
  blockImpl()->getBaseAndSides(base, side1, side2);
}
OdGeBoundBlock2d& OdGeBoundBlock2d::extend(const OdGeFlatPoint& point) {
  blockImpl()->extend(point);
  return *this;
}
