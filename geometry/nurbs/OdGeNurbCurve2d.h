#pragma once
// Public handle of the 2d NURBS curve.

#include "geometry/nurbs/OdGeSplineEnt2d.h"

class OdGe_NurbCurve2dImpl;
class OdGeLinearEnt2d;

class OdGeNurbCurve2d : public OdGeSplineEnt2d {
 public:
  OdGeNurbCurve2d();
  // Error 144 for knots or weights that do not fit the control points.
  OdGeNurbCurve2d(int degree, const OdGeKnotSequence& knots, const OdGeFlatPointArray& controlPoints,
                  const OdGeDoubleArray& weights, bool periodic = false);
  OdGeNurbCurve2d(const OdGeNurbCurve2d& other);
  OdGeNurbCurve2d& operator=(const OdGeNurbCurve2d& other);

  OdGeNurbCurve2d& setFromDefinition(int degree, const OdGeKnotSequence& knots, const OdGeFlatPointArray& controlPoints,
                                     const OdGeDoubleArray& weights, bool periodic = false);
  OdGeNurbCurve2d& set(int degree, const OdGeKnotSequence& knots, const OdGeFlatPointArray& controlPoints,
                       const OdGeDoubleArray& weights, bool periodic = false);
  void getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotSequence& knots,
                         OdGeFlatPointArray& controlPoints, OdGeDoubleArray& weights) const;
  double weightAt(int index) const;
  int numFitPoints() const;
  bool getFitPointAt(int index, OdGeFlatPoint& point) const;
  OdGeNurbCurve2d& joinWith(const OdGeNurbCurve2d& other);
  OdGeNurbCurve2d& makeClosed();
  OdGeNurbCurve2d& makePeriodic();
  void getSplitCurves(double param, OdGeNurbCurve2d*& first, OdGeNurbCurve2d*& second) const;
  bool intersectWith(const OdGeLinearEnt2d& line, OdGeFlatPointArray& points, OdGeDoubleArray* params = nullptr,
                     const OdGeTolerance& tol = geDefaultTolerance) const;

  OdGe_NurbCurve2dImpl* nurbImpl() const;
};
