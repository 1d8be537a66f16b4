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
  int numWeights() const;
  double weightAt(int index) const;
  OdGeNurbCurve2d& setWeightAt(int index, double weight);
  int numFitPoints() const;
  bool getFitPointAt(int index, OdGeFlatPoint& point) const;
  OdGeNurbCurve2d& setFitData(const OdGeFlatPointArray& fitPoints, const OdGeFlatVector& startTangent,
                              const OdGeFlatVector& endTangent, const OdGeTolerance& fitTol = geDefaultTolerance);
  bool purgeFitData();
  OdGeNurbCurve2d& addKnot(double value);
  OdGeNurbCurve2d& insertKnot(double value);
  OdGeNurbCurve2d& joinWith(const OdGeNurbCurve2d& other);
  OdGeNurbCurve2d& hardTrimByParams(double from, double to);
  OdGeNurbCurve2d& makeRational(double weight = 1.0);
  OdGeNurbCurve2d& makeClosed();
  OdGeNurbCurve2d& makePeriodic();
  OdGeNurbCurve2d& elevateDegree(int amount);
  OdGeNurbCurve2d& reverseParam();
  void getSplitCurves(double param, OdGeNurbCurve2d*& first, OdGeNurbCurve2d*& second) const;
  bool intersectWith(const OdGeLinearEnt2d& line, OdGeFlatPointArray& points, OdGeDoubleArray* params = nullptr,
                     const OdGeTolerance& tol = geDefaultTolerance) const;

  OdGe_NurbCurve2dImpl* nurbImpl() const;
};
