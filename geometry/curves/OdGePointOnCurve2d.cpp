// Forwarders of the public point on a 2d curve beyond its stored data.
#include "geometry/curves/OdGePointOnCurve2d.h"

#include "geometry/curves/OdGePointOnCurve2dImpl.h"

// Moves the stored parameter as a side effect, so a later parameter() or point() call works with
// the new value.
OdGeFlatPoint OdGePointOnCurve2d::point(double param) { return pointImpl()->point(param); }
// Only the address of the curve is passed on, so the curve must outlive its use by this point.
OdGeFlatPoint OdGePointOnCurve2d::point(const OdGeCurve2d& curve, double param) {
  return pointImpl()->point(&curve, param);
}
OdGeFlatVector OdGePointOnCurve2d::deriv(int order, double param) { return pointImpl()->deriv(order, param); }
OdGeFlatVector OdGePointOnCurve2d::deriv(int order, const OdGeCurve2d& curve, double param) {
  return pointImpl()->deriv(order, &curve, param);
}
bool OdGePointOnCurve2d::isSingular(const OdGeTolerance& tol) const { return pointImpl()->isSingular(tol); }
double OdGePointOnCurve2d::curvature(double param) { return pointImpl()->curvature(param); }
