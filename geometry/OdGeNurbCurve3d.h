#pragma once
// Public handle of the 3d NURBS curve.

#include "geometry/OdGeSplineEnt3d.h"

class OdGe_NurbCurve3dImpl;

class OdGeNurbCurve3d : public OdGeSplineEnt3d {
 public:
  OdGeNurbCurve3d();
  OdGeNurbCurve3d(int degree, const OdGeKnotSequence& knots, const OdGePoint3dArray& controlPoints,
                  const OdGeDoubleArray& weights, bool periodic = false);
  OdGeNurbCurve3d(const OdGeNurbCurve3d& other);
  // Copies in place when both hold NURBS curves.
  OdGeNurbCurve3d& operator=(const OdGeNurbCurve3d& other);

  double weightAt(int index) const;

  OdGe_NurbCurve3dImpl* nurbImpl() const;
};
