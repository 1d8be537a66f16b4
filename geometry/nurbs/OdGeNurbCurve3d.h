#pragma once
// Public handle of the 3d NURBS curve.

#include "geometry/nurbs/OdGeSplineEnt3d.h"

class OdGe_NurbCurve3dImpl;
class OdGeEllipArc3d;
class OdGeLineSeg3d;

class OdGeNurbCurve3d : public OdGeSplineEnt3d {
 public:
  OdGeNurbCurve3d();
  // Error 144 for knots or weights that do not fit the control points (see setDefinitionData).
  OdGeNurbCurve3d(int degree, const OdGeKnotSequence& knots, const OdGePoint3dArray& controlPoints,
                  const OdGeDoubleArray& weights, bool periodic = false);
  // Degree 1 over the segment's interval.
  explicit OdGeNurbCurve3d(const OdGeLineSeg3d& segment);
  // Rational quadratic, at least minSegments pieces.
  explicit OdGeNurbCurve3d(const OdGeEllipArc3d& arc, int minSegments = 0);
  OdGeNurbCurve3d(const OdGeNurbCurve3d& other);
  // Copies in place when both hold NURBS curves.
  OdGeNurbCurve3d& operator=(const OdGeNurbCurve3d& other);

  OdGeNurbCurve3d& set(int degree, const OdGeKnotSequence& knots, const OdGePoint3dArray& controlPoints,
                       const OdGeDoubleArray& weights, bool periodic = false);
  void getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotSequence& knots,
                         OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights) const;
  OdGeNurbCurve3d& setControlPointAt(int index, const OdGePoint3d& point);
  OdGeNurbCurve3d& setKnotAt(int index, double value);
  bool addControlPointAt(double param, const OdGePoint3d& point, double weight = 1.0);
  bool deleteControlPointAt(int index);
  OdGeNurbCurve3d& addKnot(double value);
  OdGeNurbCurve3d& insertKnot(double value);
  OdGeNurbCurve3d& setWeightAt(int index, double weight);
  OdGeNurbCurve3d& joinWith(const OdGeNurbCurve3d& other);
  OdGeNurbCurve3d& makeRational(double weight = 1.0);
  int numWeights() const;
  double weightAt(int index) const;
  bool evalMode() const;
  OdGeNurbCurve3d& setEvalMode(bool mode);

  // Fit data: the curve is rebuilt from them on the next query after every change.
  int numFitPoints() const;
  bool getFitPointAt(int index, OdGePoint3d& point) const;
  bool getFitTolerance(OdGeTolerance& tol) const;
  bool getFitTangents(OdGeVector3d& startTangent, OdGeVector3d& endTangent, bool& startDefined, bool& endDefined) const;
  bool getFitKnotParameterization(int& knotParam) const;
  bool getFitData(OdGePoint3dArray& fitPoints, OdGeTolerance& tol, bool& tangentsExist, OdGeVector3d& startTangent,
                  OdGeVector3d& endTangent, int& knotParam) const;
  // Both tangents marked defined.
  OdGeNurbCurve3d& setFitData(const OdGePoint3dArray& fitPoints, const OdGeVector3d& startTangent,
                              const OdGeVector3d& endTangent, int knotParam,
                              const OdGeTolerance& fitTol = geDefaultTolerance);
  OdGeNurbCurve3d& setFitData(int degree, const OdGePoint3dArray& fitPoints,
                              const OdGeTolerance& fitTol = geDefaultTolerance);
  OdGeNurbCurve3d& setFitData(const OdGeKnotSequence& fitKnots, const OdGePoint3dArray& fitPoints,
                              const OdGeVector3d& startTangent, const OdGeVector3d& endTangent,
                              const OdGeTolerance& fitTol, bool periodic);
  // The fit data with their own knots; the knot count is checked against the points first.
  OdGeNurbCurve3d& setFitDataAndKnots(const OdGePoint3dArray& fitPoints, const OdGeKnotSequence& fitKnots,
                                      const OdGeVector3d& startTangent, const OdGeVector3d& endTangent,
                                      const OdGeTolerance& fitTol = geDefaultTolerance, bool periodic = false);
  // The point at param and its first numDerivatives derivatives.
  OdGePoint3d forwardDerivEval(double param, int numDerivatives, OdGeVector3dArray& derivatives) const;
  bool setFitPointAt(int index, const OdGePoint3d& point);
  bool addFitPointAt(int index, const OdGePoint3d& point);
  bool deleteFitPointAt(int index);
  bool setFitTolerance(const OdGeTolerance& fitTol);
  bool setFitTangents(const OdGeVector3d& startTangent, const OdGeVector3d& endTangent, bool startDefined,
                      bool endDefined);
  bool setFitKnotParameterization(int knotParam);
  bool purgeFitData();
  bool buildFitData(int knotParam);

  OdGeNurbCurve3d& makeClosed();
  OdGeNurbCurve3d& makePeriodic();
  OdGeNurbCurve3d& convertToPeriodic();
  OdGeNurbCurve3d& hardTrimByParams(double from, double to);
  OdGeNurbCurve3d& elevateDegree(int amount);
  void getSplitCurves(double param, OdGeNurbCurve3d*& first, OdGeNurbCurve3d*& second) const;

  OdGe_NurbCurve3dImpl* nurbImpl() const;
};
