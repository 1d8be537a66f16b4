/*
 * Forwards the public NURBS calls to the spline implementation the handle holds, reached through
 * one unchecked cast. Queries copy their results into the caller's objects, while setting a
 * definition and recomputing the property words change the held spline in place and return the
 * handle for chaining. The pole queries mask bits out of those stored words, so they are as fresh
 * as the last analysis. Offsetting and the rolling-ball blend are left to free functions that read
 * and write a surface through this same handle.
 */
#include "geometry/surfaces/OdGeNurbSurface.h"

#include "geometry/surfaces/OdGeNurbSurfaceApprox.h"
#include "geometry/surfaces/OdGeNurbSurfaceImpl.h"
#include "geometry/surfaces/OdGePointSetPlane.h"

// Nothing checks the held kind here, so a handle whose implementation is not a NURBS one must not
// reach these calls; operator= tests entityKind first for that reason.
OdGeNurbSurfaceImpl* OdGeNurbSurface::nurbImpl() const { return static_cast<OdGeNurbSurfaceImpl*>(impl()); }
OdGeNurbSurface::OdGeNurbSurface() { attachImpl(new OdGeNurbSurfaceImpl()); }
// The new implementation duplicates the spline, so changing either handle later leaves the other
// alone.
OdGeNurbSurface::OdGeNurbSurface(const OdGeNurbSurface& other) : OdGeSurface() {
  attachImpl(new OdGeNurbSurfaceImpl(*other.nurbImpl()));
}
OdGeNurbSurface& OdGeNurbSurface::operator=(const OdGeNurbSurface& other) {
  if (this == &other) return *this;
  // Assigning in place keeps this handle's implementation object and replaces only its contents. A
  // handle without an implementation, or a pair of another kind, goes to the base assignment.
  if (m_pImpl && m_pImpl->entityKind() == OdGe::kNurbSurface && other.impl()->entityKind() == OdGe::kNurbSurface)
    *static_cast<OdGeNurbSurfaceImpl*>(m_pImpl) = *other.nurbImpl();
  else
    OdGeEntity3d::operator=(other);
  return *this;
}

bool OdGeNurbSurface::isRationalAlongU() const { return nurbImpl()->isRationalAlongU(); }
bool OdGeNurbSurface::isRationalAlongV() const { return nurbImpl()->isRationalAlongV(); }
// The period is written whenever a spline exists, also when the answer is false, so test the
// result before using it.
bool OdGeNurbSurface::isPeriodicInU(double& period) const { return nurbImpl()->isPeriodicAlongU(period); }
bool OdGeNurbSurface::isPeriodicInV(double& period) const { return nurbImpl()->isPeriodicAlongV(period); }
int OdGeNurbSurface::degreeInU() const { return nurbImpl()->degreeAlongU(); }
int OdGeNurbSurface::degreeInV() const { return nurbImpl()->degreeAlongV(); }
int OdGeNurbSurface::numControlPointsInU() const { return nurbImpl()->numControlPointsAlongU(); }
int OdGeNurbSurface::numControlPointsInV() const { return nurbImpl()->numControlPointsAlongV(); }
int OdGeNurbSurface::numKnotsInU() const { return nurbImpl()->numKnotsAlongU(); }
int OdGeNurbSurface::numKnotsInV() const { return nurbImpl()->numKnotsAlongV(); }
OdGeKnotSequence& OdGeNurbSurface::getUKnots(OdGeKnotSequence& knots) const {
  nurbImpl()->getUKnots(knots);
  return knots;
}
OdGeKnotSequence& OdGeNurbSurface::getVKnots(OdGeKnotSequence& knots) const {
  nurbImpl()->getVKnots(knots);
  return knots;
}
OdGePoint3dArray& OdGeNurbSurface::getControlPoints(OdGePoint3dArray& points) const {
  nurbImpl()->getControlPoints(points);
  return points;
}
bool OdGeNurbSurface::getWeights(OdGeDoubleArray& weights) const { return nurbImpl()->getWeights(weights); }
void OdGeNurbSurface::getDefinition(int& degreeU, int& degreeV, int& propsU, int& propsV, int& countU, int& countV,
                                    OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights, OdGeKnotSequence& knotsU,
                                    OdGeKnotSequence& knotsV) const {
  nurbImpl()->getDefinition(degreeU, degreeV, propsU, propsV, countU, countV, controlPoints, weights, knotsU, knotsV);
}
// The given words only seed the result: once the closure analysis succeeds, just the periodic bit
// of a closed direction survives from them.
OdGeNurbSurface& OdGeNurbSurface::set(int degreeU, int degreeV, int propsU, int propsV, int countU, int countV,
                                      const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights,
                                      const OdGeKnotSequence& knotsU, const OdGeKnotSequence& knotsV,
                                      const OdGeTolerance& tol) {
  nurbImpl()->setDefinition(degreeU, degreeV, propsU, propsV, countU, countV, controlPoints, weights, knotsU, knotsV,
                            tol);
  return *this;
}
OdGeNurbSurface& OdGeNurbSurface::recomputeProperties() {
  nurbImpl()->updateProperties();
  return *this;
}
namespace {
// The four values 0x10 to 0x80 make the mask 0xF0. A word 0x22, closed with a collapsed start,
// gives 0x20; the closed bit is dropped.
constexpr int kPoleBits =
    static_cast<int>(kGeSurfaceNoPole | kGeSurfacePoleAtMin | kGeSurfacePoleAtMax | kGeSurfacePolesAtBoth);
}  // namespace
int OdGeNurbSurface::degenerateFlagsU() const { return nurbImpl()->propertiesAlongU() & kPoleBits; }
int OdGeNurbSurface::degenerateFlagsV() const { return nurbImpl()->propertiesAlongV() & kPoleBits; }
bool OdGeNurbSurface::offsetControlNet(double distance) { return offsetNurbSurfaceByControlNet(*this, distance); }
void OdGeNurbSurface::isoCurveAtU(double u, OdGeNurbCurve3d& curve) const { nurbImpl()->isoCurveAtU(u, curve); }
void OdGeNurbSurface::isoCurveAtV(double v, OdGeNurbCurve3d& curve) const { nurbImpl()->isoCurveAtV(v, curve); }
OdGeFlatPoint OdGeNurbSurface::paramOfNearest(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  return nurbImpl()->paramOfNearest(point, tol);
}
bool OdGeNurbSurface::makeRollingBallBlend(OdGeNurbSurface& result, const OdGeCurve3d& spine, const OdGeSurface& first,
                                           const OdGeSurface& second, double radius, int option) {
  // Another option returns before the result is touched. The final false below makes u run along
  // the arcs and v along the spine.
  if (option != 0) return false;
  return rollingBallBlendSurface(result, spine, first, second, radius, false);
}
