/*
 * Connects the public surface handle to its polymorphic implementation. Each method defined here
 * fetches the OdGeSurfaceImpl and forwards its arguments unchanged, so the result depends on the
 * concrete surface attached, for example a sphere. No checks or conversions happen on the way, and
 * the handle keeps no results.
 */
#include "geometry/surfaces/OdGeSurface.h"

#include "geometry/surfaces/OdGeSurfaceImpl.h"

// The unchecked cast relies on derived handles attaching a surface implementation before any of
// these methods is called.
OdGeSurfaceImpl* OdGeSurface::surfaceImpl() const { return static_cast<OdGeSurfaceImpl*>(impl()); }

OdGeFlatPoint OdGeSurface::paramOf(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  return surfaceImpl()->paramOf(point, tol);
}
bool OdGeSurface::isOn(const OdGePoint3d& point, OdGeFlatPoint& param, const OdGeTolerance& tol) const {
  return surfaceImpl()->isOn(point, param, tol);
}
OdGePoint3d OdGeSurface::closestPointTo(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  return surfaceImpl()->closestPointTo(point, tol);
}
double OdGeSurface::distanceTo(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  return surfaceImpl()->distanceTo(point, tol);
}
bool OdGeSurface::normalIsReversed() const { return surfaceImpl()->normalIsReversed(); }
OdGeSurface& OdGeSurface::flipNormal() {
  // Changes the attached implementation in place, so the next normalIsReversed() or evaluated
  // normal reflects it.
  surfaceImpl()->flipNormal();
  return *this;
}
void OdGeSurface::getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const { surfaceImpl()->getEnvelope(u, v); }
bool OdGeSurface::isClosedInU(const OdGeTolerance& tol) const { return surfaceImpl()->isClosedInU(tol); }
bool OdGeSurface::isClosedInV(const OdGeTolerance& tol) const { return surfaceImpl()->isClosedInV(tol); }
OdGePoint3d OdGeSurface::evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives,
                                   OdGeVector3d& normal) const {
  return surfaceImpl()->evalPoint(param, derivOrder, derivatives, normal);
}
OdGePoint3d OdGeSurface::evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives) const {
  // Kept as a separate call, so that the implementation can choose how to evaluate when no normal
  // is wanted.
  return surfaceImpl()->evalPoint(param, derivOrder, derivatives);
}
OdGePoint3d OdGeSurface::evalPoint(const OdGeFlatPoint& param) const { return surfaceImpl()->evalPoint(param); }
bool OdGeSurface::footPointOf(const OdGePoint3d& point, OdGePoint3d& result, const OdGeTolerance& tol) const {
  return surfaceImpl()->footPointOf(point, result, tol);
}
