/*
 * Implements a point stored as a surface pointer and a (u, v) pair, together with its public
 * handle. The position is not cached: point() evaluates the surface at the stored parameter on
 * each call, so a change to the surface shows in the next answer. The point() overloads that take
 * arguments store them first and then evaluate, which makes them setters too. A surface has to be
 * set before the position is asked for.
 */
#include "geometry/surfaces/OdGePointOnSurfaceImpl.h"

#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/surfaces/OdGePointOnSurface.h"
#include "geometry/surfaces/OdGeSurface.h"
#include "geometry/surfaces/OdGeSurfaceImpl.h"
#include "runtime/errors/OdResult.h"

bool OdGePointOnSurfaceImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kPointOnSurface || OdGePointEnt3dImpl::matchesKind(kind);
}
OdUInt32 OdGePointOnSurfaceImpl::entityKind() const { return OdGe::kPointOnSurface; }

// Requires exactly the same kind on both sides, which is what makes the static_cast valid; a null
// other gives false.
bool OdGePointOnSurfaceImpl::isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol) const {
  if (!other || other->entityKind() != entityKind()) return false;
  const auto* o = static_cast<const OdGePointOnSurfaceImpl*>(other);
  // Points compare by parameter and not by position, so the two ends of a closed parameter range
  // count as different even where they coincide in space.
  if (!m_parameter.isEqualTo(o->m_parameter, tol)) return false;
  // Without a surface on either side only two detached points compare equal.
  if (!m_surface || !o->m_surface) return m_surface == o->m_surface;
  // Surfaces are compared through isEqualTo() and not by address, so points on two separate
  // surface objects can be equal. tol applies to the parameters, while the surfaces use the
  // default tolerance.
  return m_surface->isEqualTo(*o->m_surface, geDefaultTolerance);
}

// Writes the position into the caller's object and returns a reference to that same object, not to
// a member.
OdGePoint3d& OdGePointOnSurfaceImpl::point3d(OdGePoint3d& result) const {
  result = point();
  return result;
}

const OdGeSurface* OdGePointOnSurfaceImpl::surface() const { return m_surface; }
OdGeFlatPoint OdGePointOnSurfaceImpl::surfaceParameter() const { return m_parameter; }

OdGePoint3d OdGePointOnSurfaceImpl::point(const OdGeSurface& surface, const OdGeFlatPoint& param) {
  // The address of the argument is kept, so a temporary surface must not be passed if the point is
  // used later.
  m_surface = &surface;
  m_parameter = param;
  return point();
}

// Keeps the current surface. Without one the parameter is still stored, and point() then reports
// the error and returns a default point.
OdGePoint3d OdGePointOnSurfaceImpl::point(const OdGeFlatPoint& param) {
  m_parameter = param;
  return point();
}

OdGePoint3d OdGePointOnSurfaceImpl::point() const {
  if (!m_surface) {
    OdGeGlobalHooks::reportError(eNotInitializedYet);
    return OdGePoint3d();
  }
  return m_surface->evalPoint(m_parameter);
}

OdGeVector3d OdGePointOnSurfaceImpl::normal() const {
  notImplemented("OdGePointOnSurfaceImpl::normal");
  return OdGeVector3d();
}
OdGeVector3d OdGePointOnSurfaceImpl::uDeriv(int) const {
  notImplemented("OdGePointOnSurfaceImpl::uDeriv");
  return OdGeVector3d();
}
OdGeVector3d OdGePointOnSurfaceImpl::vDeriv(int) const {
  notImplemented("OdGePointOnSurfaceImpl::vDeriv");
  return OdGeVector3d();
}
OdGeVector3d OdGePointOnSurfaceImpl::mixedPartial() const {
  notImplemented("OdGePointOnSurfaceImpl::mixedPartial");
  return OdGeVector3d();
}
OdGeVector3d OdGePointOnSurfaceImpl::tangentVector(const OdGeFlatVector&) const {
  notImplemented("OdGePointOnSurfaceImpl::tangentVector");
  return OdGeVector3d();
}
OdGeFlatVector OdGePointOnSurfaceImpl::inverseTangentVector(const OdGeVector3d&) const {
  notImplemented("OdGePointOnSurfaceImpl::inverseTangentVector");
  return OdGeFlatVector();
}

OdGePointOnSurfaceImpl& OdGePointOnSurfaceImpl::setSurface(const OdGeSurface* surface) {
  // A null pointer detaches the point. The stored parameter stays and is read against the new
  // surface at the next evaluation.
  m_surface = surface;
  return *this;
}

OdGePointOnSurfaceImpl& OdGePointOnSurfaceImpl::setParameter(const OdGeFlatPoint& param) {
  m_parameter = param;
  return *this;
}

OdGePointOnSurfaceImpl* OdGePointOnSurface::posImpl() const { return static_cast<OdGePointOnSurfaceImpl*>(impl()); }
OdGePointOnSurface::OdGePointOnSurface() { attachImpl(new OdGePointOnSurfaceImpl()); }
OdGePointOnSurface::OdGePointOnSurface(const OdGePointOnSurface& other) : OdGePointEnt3d() {
  // The new implementation receives the same surface pointer, so both points refer to one surface
  // but can move apart in their parameters.
  attachImpl(new OdGePointOnSurfaceImpl(*other.posImpl()));
}
const OdGeSurface* OdGePointOnSurface::surface() const { return posImpl()->surface(); }
OdGeFlatPoint OdGePointOnSurface::surfaceParameter() const { return posImpl()->surfaceParameter(); }
OdGePoint3d OdGePointOnSurface::point() const { return posImpl()->point(); }
OdGePoint3d OdGePointOnSurface::point(const OdGeFlatPoint& param) { return posImpl()->point(param); }
OdGePoint3d OdGePointOnSurface::point(const OdGeSurface& surface, const OdGeFlatPoint& param) {
  return posImpl()->point(surface, param);
}
OdGePointOnSurface& OdGePointOnSurface::setSurface(const OdGeSurface& surface) {
  posImpl()->setSurface(&surface);
  return *this;
}
OdGePointOnSurface& OdGePointOnSurface::setParameter(const OdGeFlatPoint& param) {
  posImpl()->setParameter(param);
  return *this;
}

void OdGeSurface::getClosestPointTo(const OdGePoint3d& point, OdGePointOnSurface& result,
                                    const OdGeTolerance& tol) const {
  OdGeSurfaceImpl* self = surfaceImpl();
  // The result is tied to this surface before the implementation receives it, which replaces a
  // surface it referred to earlier.
  result.setSurface(*this);
  self->getClosestPointTo(point, result, tol);
}
