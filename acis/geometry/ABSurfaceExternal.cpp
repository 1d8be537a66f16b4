/*
 * Passes geometric queries on to one held geometry-library surface, gives a neutral answer when
 * none is held, and keeps track of who frees that surface. The pointer and its ownership flag
 * change together in set, which operator=, makeOwner and clone all go through. An owning view
 * works on its own copy, while a borrowing view shares the caller's object, which must outlive its
 * use here.
 */
#include "acis/geometry/ABSurfaceExternal.h"

#include "geometry/entity/OdError_GeNotImplemted.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/surfaces/OdGeSurface.h"
#include "runtime/errors/OdError.h"

namespace ACIS {

ABSurface_ExternalImpl::~ABSurface_ExternalImpl() {
  if (m_ownsSurface) delete m_surface;
}

// With no surface held, this returns an all-ones value in place of a kind, so the tests below need
// no null check of their own.
OdUInt32 ABSurface_ExternalImpl::heldKind() const { return m_surface ? m_surface->entityKind() : 0xFFFFFFFFu; }

bool ABSurface_ExternalImpl::isPlane() const { return heldKind() == OdGe::kPlane; }
bool ABSurface_ExternalImpl::isSphere() const { return heldKind() == OdGe::kSphere; }
bool ABSurface_ExternalImpl::isCylinder() const { return heldKind() == OdGe::kCylinder; }
bool ABSurface_ExternalImpl::isCone() const { return heldKind() == OdGe::kCone; }
bool ABSurface_ExternalImpl::isEllipCylinder() const { return heldKind() == OdGe::kEllipCylinder; }
bool ABSurface_ExternalImpl::isEllipCone() const { return heldKind() == OdGe::kEllipCone; }
bool ABSurface_ExternalImpl::isTorus() const { return heldKind() == OdGe::kTorus; }

// Without a surface, both intervals keep whatever the caller put in them.
void ABSurface_ExternalImpl::getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const {
  if (m_surface) m_surface->getEnvelope(u, v);
}
bool ABSurface_ExternalImpl::isClosedInU(const OdGeTolerance& tol) const {
  return m_surface && m_surface->isClosedInU(tol);
}
bool ABSurface_ExternalImpl::isClosedInV(const OdGeTolerance& tol) const {
  return m_surface && m_surface->isClosedInV(tol);
}

// Without a surface, the result is a default-constructed point, and the derivatives and normal are
// left untouched.
OdGePoint3d ABSurface_ExternalImpl::evalPoint(const OdGeFlatPoint& param, int derivOrder,
                                              OdGeVector3dArray& derivatives, OdGeVector3d& normal) const {
  return m_surface ? m_surface->evalPoint(param, derivOrder, derivatives, normal) : OdGePoint3d();
}
OdGePoint3d ABSurface_ExternalImpl::evalPoint(const OdGeFlatPoint& param, int derivOrder,
                                              OdGeVector3dArray& derivatives) const {
  return m_surface ? m_surface->evalPoint(param, derivOrder, derivatives) : OdGePoint3d();
}
OdGePoint3d ABSurface_ExternalImpl::evalPoint(const OdGeFlatPoint& param) const {
  return m_surface ? m_surface->evalPoint(param) : OdGePoint3d();
}
OdGeFlatPoint ABSurface_ExternalImpl::paramOf(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  return m_surface ? m_surface->paramOf(point, tol) : OdGeFlatPoint();
}
bool ABSurface_ExternalImpl::normalIsReversed() const { return m_surface && m_surface->normalIsReversed(); }
bool ABSurface_ExternalImpl::isOn(const OdGePoint3d& point, OdGeFlatPoint& param, const OdGeTolerance& tol) const {
  return m_surface && m_surface->isOn(point, param, tol);
}
// Without a surface, the query point itself comes back, which agrees with the zero from
// distanceTo; isOn still answers false.
OdGePoint3d ABSurface_ExternalImpl::closestPointTo(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  return m_surface ? m_surface->closestPointTo(point, tol) : point;
}
double ABSurface_ExternalImpl::distanceTo(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  return m_surface ? m_surface->distanceTo(point, tol) : 0.0;
}
// Flips the held object in place, so when it is borrowed, its owner and other views sharing it see
// the flip too.
void ABSurface_ExternalImpl::flipNormal() {
  if (m_surface) m_surface->flipNormal();
}
void ABSurface_ExternalImpl::getClosestPointTo(const OdGePoint3d& point, OdGePointOnSurface& result,
                                               const OdGeTolerance& tol) const {
  if (m_surface) m_surface->getClosestPointTo(point, result, tol);
}
OdUInt32 ABSurface_ExternalImpl::entityKind() const { return OdGe::kExternalSurface; }

// An empty view yields null and still returns true, so callers must test the pointer.
bool ABSurface_ExternalImpl::getSurface(OdGeSurface*& surface) const {
  surface = m_surface ? static_cast<OdGeSurface*>(m_surface->copy()) : nullptr;
  return true;
}

OdIGeExternalSurface& ABSurface_ExternalImpl::operator=(const OdIGeExternalSurface& other) {
  const ABSurface_ExternalImpl* same = dynamic_cast<const ABSurface_ExternalImpl*>(&other);
  if (!same) {
    // A view of another class has no surface pointer to take, so this view keeps what it holds.
    geReportNotImplemented("ACIS::ABSurface_ExternalImpl::operator =", other.entityKind());
    return *this;
  }
  // The source's ownership mode carries over: an owning source is copied, a borrowed surface ends
  // up shared.
  if (same != this) set(same->m_surface, 0, same->m_ownsSurface);
  return *this;
}

void ABSurface_ExternalImpl::set(OdGeSurface* surface, int, bool owner) {
  // The new surface is taken before the old one goes, so that setting from the held one is safe.
  OdGeSurface* held = owner && surface ? static_cast<OdGeSurface*>(surface->copy()) : surface;
  // The pointers are equal only when the held surface is set again with owner false; it then
  // survives and the view merely stops owning it.
  if (m_ownsSurface && m_surface != held) delete m_surface;
  m_surface = held;
  m_ownsSurface = owner;
}

// Replaces a borrowed surface with a private copy, leaving the original to its owner; a second
// call does nothing.
void ABSurface_ExternalImpl::makeOwner() {
  if (!m_ownsSurface) set(m_surface, 0, true);
}

OdIGeExternalSurface* ABSurface_ExternalImpl::clone() const {
  ABSurface_ExternalImpl* view = new ABSurface_ExternalImpl();
  // Cloning an owning view copies the surface, but a clone of a borrowing view depends on the same
  // outside object.
  view->set(m_surface, 0, m_ownsSurface);
  return view;
}

}  // namespace ACIS
