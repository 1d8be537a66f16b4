/*
 * Forwards the public bound block calls to an OdGeBoundBlock3dImpl that the constructors create
 * and attach. Queries return the implementation's answers unchanged, while the modifying calls
 * return the handle itself so they can be chained. All geometry rules, including the errors raised
 * for unusable sides, come from the implementation.
 */
#include "geometry/bounds/OdGeBoundBlock3d.h"

#include "geometry/bounds/OdGeBoundBlock3dImpl.h"

// The cast is unchecked: the attached implementation must really be a bound block. A const handle
// still yields a writable implementation.
OdGeBoundBlock3dImpl* OdGeBoundBlock3d::blockImpl() const { return static_cast<OdGeBoundBlock3dImpl*>(impl()); }

OdGeBoundBlock3d::OdGeBoundBlock3d() { attachImpl(new OdGeBoundBlock3dImpl()); }
OdGeBoundBlock3d::OdGeBoundBlock3d(const OdGePoint3d& p1, const OdGePoint3d& p2) {
  attachImpl(new OdGeBoundBlock3dImpl(p1, p2));
}
OdGeBoundBlock3d::OdGeBoundBlock3d(const OdGePoint3d& base, const OdGeVector3d& s1, const OdGeVector3d& s2,
                                   const OdGeVector3d& s3) {
  attachImpl(new OdGeBoundBlock3dImpl(base, s1, s2, s3));
}
// The new handle gets its own copy of the implementation, so later changes to one block do not
// show in the other.
OdGeBoundBlock3d::OdGeBoundBlock3d(const OdGeBoundBlock3d& other) : OdGeEntity3d() {
  attachImpl(new OdGeBoundBlock3dImpl(*other.blockImpl()));
}

OdGeBoundBlock3d& OdGeBoundBlock3d::assign(const OdGeBoundBlock3d& other) {
  if (this == &other) return *this;
  // Both kinds are tested before the cast because a handle may have nothing attached or hold
  // another entity kind.
  if (m_pImpl && m_pImpl->entityKind() == OdGe::kBoundBlock3d && other.impl()->entityKind() == OdGe::kBoundBlock3d)
    *static_cast<OdGeBoundBlock3dImpl*>(m_pImpl) = *other.blockImpl();
  else
    OdGeEntity3d::operator=(other);
  return *this;
}

// For a parallelepiped this is a corner of the surrounding axis-aligned box, which need not be a
// vertex of the block.
OdGePoint3d OdGeBoundBlock3d::lowCorner() const { return blockImpl()->minPoint(); }
OdGePoint3d OdGeBoundBlock3d::highCorner() const { return blockImpl()->maxPoint(); }
OdGePoint3d OdGeBoundBlock3d::center() const { return blockImpl()->centerPoint(); }
void OdGeBoundBlock3d::getMinMaxPoints(OdGePoint3d& minimum, OdGePoint3d& maximum) const {
  blockImpl()->getMinMaxPoints(minimum, maximum);
}
void OdGeBoundBlock3d::getBaseAndSides(OdGePoint3d& base, OdGeVector3d& s1, OdGeVector3d& s2, OdGeVector3d& s3) const {
  blockImpl()->getBaseAndSides(base, s1, s2, s3);
}
OdGeBoundBlock3d& OdGeBoundBlock3d::setBaseAndSides(const OdGePoint3d& base, const OdGeVector3d& s1,
                                                    const OdGeVector3d& s2, const OdGeVector3d& s3) {
  blockImpl()->setBaseAndSides(base, s1, s2, s3);
  return *this;
}
// Replaces the whole shape and returns a parallelepiped to box form.
OdGeBoundBlock3d& OdGeBoundBlock3d::set(const OdGePoint3d& p1, const OdGePoint3d& p2) {
  blockImpl()->setCorners(p1, p2);
  return *this;
}
OdGeBoundBlock3d& OdGeBoundBlock3d::extend(const OdGePoint3d& point) {
  blockImpl()->extend(point);
  return *this;
}
OdGeBoundBlock3d& OdGeBoundBlock3d::swell(double distance) {
  blockImpl()->swell(distance);
  return *this;
}
bool OdGeBoundBlock3d::contains(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  return blockImpl()->contains(point, tol);
}
bool OdGeBoundBlock3d::isDisjoint(const OdGeBoundBlock3d& other, const OdGeTolerance& tol) const {
  return blockImpl()->isDisjoint(other.blockImpl(), tol);
}
bool OdGeBoundBlock3d::isBox() const { return blockImpl()->isBox(); }
OdGeBoundBlock3d& OdGeBoundBlock3d::setToBox(bool toBox) {
  blockImpl()->setToBox(toBox);
  return *this;
}
