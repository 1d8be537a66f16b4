#pragma once
// Implementation of the NURBS curve (3d, or 2d with z = 0). It keeps the spline as a spline-library
// curve, built on first use from the fit data when only those are given, and dropped by every edit
// that invalidates it. Queries build and cache the spline: one object serves one thread at a time.

#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/nurbs/OdGeSplineEnt3dImpl.h"

struct SISLCurve;
class OdGeEllipArc3d;
class OdGeLinearEnt3d;
class OdGeNurbCurve3d;

class OdGe_NurbCurve3dImpl : public OdGeSplineEnt3dImpl {
  ODGE_POOLED_IMPL(OdGe_NurbCurve3dImpl)
 public:
  // Knot parameterizations of fit data.
  enum KnotParameterization { kChord = 0, kSqrtChord = 1, kUniform = 2, kCustom = 15, kNotDefined = 16 };

  explicit OdGe_NurbCurve3dImpl(int dimension = 3);
  // Through setDefinitionData: errors 144 for knots or weights that fit none of the knot forms.
  OdGe_NurbCurve3dImpl(int dimension, int degree, const OdGeKnotSequence& knots, const OdGePoint3dArray& controlPoints,
                       const OdGeDoubleArray& weights, bool periodic);
  OdGe_NurbCurve3dImpl(int dimension, int degree, const OdGeKnotSequence& knots, const OdGePoint3dArray& controlPoints,
                       bool periodic);
  OdGe_NurbCurve3dImpl(int degree, const OdGeKnotSequence& knots, const OdGePoint3d* controlPoints, int pointCount,
                       const double* weights, int weightCount, bool periodic);
  // The straight order-2 spline of a segment whose interval [lo, hi] is bounded: knots lo, lo, hi, hi.
  OdGe_NurbCurve3dImpl(int dimension, const OdGeLinearEnt3d& segment);
  // The rational quadratic of an elliptical arc, in at least the given number of segments (more for
  // sweeps above a quarter turn); its range is the arc's angles.
  OdGe_NurbCurve3dImpl(int dimension, const OdGeEllipArc3d& arc, int minSegments);
  OdGe_NurbCurve3dImpl(const OdGe_NurbCurve3dImpl& other);
  OdGe_NurbCurve3dImpl& operator=(const OdGe_NurbCurve3dImpl& other);
  ~OdGe_NurbCurve3dImpl() override;

  // ---- entity and curve operations
  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  OdGeEntity3dImpl& transformBy(const OdGeMatrix3d& m) override;
  void getInterval(OdGeParamInterval& interval, OdGePoint3d& start, OdGePoint3d& end) const override;
  void getInterval(OdGeParamInterval& interval) const override;
  OdGeCurve3dImpl& reverseParam() override;
  bool setInterval(const OdGeParamInterval& interval) override;
  using OdGeCurve3dImpl::orthoBoundBlock;
  using OdGeCurve3dImpl::setInterval;
  OdGeBoundBlock3d orthoBoundBlock() const override;
  using OdGeCurve3dImpl::isOn;
  bool isOn(double param, const OdGeTolerance& tol = geDefaultTolerance) const override;
  double paramOf(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isClosed(const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool liesInPlane(OdGePlane& plane, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool liesOnLine(OdGeLine3d& line, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isPeriodic(double& period) const override;
  using OdGeCurve3dImpl::length;
  double length(double fromParam, double toParam, double tol = 1e-10) const override;
  bool isDegenerate(int& degenerateKind, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isDegenerate(OdGeEntity3dImpl*& converted, const OdGeTolerance& tol = geDefaultTolerance) const override;
  void getSplitCurves(double param, OdGeCurve3dImpl*& head, OdGeCurve3dImpl*& tail) const override;
  bool hasStartPoint(OdGePoint3d& point) const override;
  bool hasEndPoint(OdGePoint3d& point) const override;
  OdGePoint3d evalPoint(double param, int numDerivatives, OdGeVector3dArray& derivatives) const override;
  OdGePoint3d evalPoint(double param) const override;
  void appendSamplesByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                OdGeDoubleArray* params) const override;

  // ---- spline operations
  bool isRational() const override;
  int degree() const override;
  int order() const override;
  int numKnots() const override;
  const OdGeKnotSequence* knots() const override;
  int numControlPoints() const override;
  double startParam() const override;
  double endParam() const override;
  OdGePoint3d startPoint() const override;
  OdGePoint3d endPoint() const override;
  bool hasFitData() const override;
  // OdError_InvalidIndex outside [0, knot count) or without spline.
  double knotAt(int index) const override;
  OdGeSplineEnt3dImpl& setKnotAt(int index, double value) override;
  // OdError_InvalidIndex outside [0, control point count) or without spline.
  OdGePoint3d controlPointAt(int index) const override;
  OdGeSplineEnt3dImpl& setControlPointAt(int index, const OdGePoint3d& point) override;

  // ---- NURBS operations, in their fixed order
  virtual int numFitPoints() const;
  virtual bool getFitKnotParameterization(int& knotParam) const;
  virtual bool getFitPointAt(int index, OdGePoint3d& point) const;
  virtual bool getFitTolerance(OdGeTolerance& tol) const;
  virtual bool getFitTangents(OdGeVector3d& startTangent, OdGeVector3d& endTangent, bool& startDefined,
                              bool& endDefined) const;
  virtual bool getFitTangents(OdGeVector3d& startTangent, OdGeVector3d& endTangent) const;
  virtual bool getFitData(OdGePoint3dArray& fitPoints, OdGeTolerance& tol, bool& tangentsExist,
                          OdGeVector3d& startTangent, OdGeVector3d& endTangent, int& knotParam) const;
  virtual bool getFitData(OdGePoint3dArray& fitPoints, OdGeTolerance& tol, bool& tangentsExist,
                          OdGeVector3d& startTangent, OdGeVector3d& endTangent) const;
  virtual bool setFitPointAt(int index, const OdGePoint3d& point);
  virtual bool addFitPointAt(int index, const OdGePoint3d& point);
  virtual bool addControlPointAt(double param, const OdGePoint3d& point, double weight);
  virtual bool deleteControlPointAt(int index);
  virtual bool deleteFitPointAt(int index);
  virtual bool setFitTolerance(const OdGeTolerance& tol);
  virtual bool setFitKnotParameterization(int knotParam);
  virtual bool setFitTangents(const OdGeVector3d& startTangent, const OdGeVector3d& endTangent, bool startDefined,
                              bool endDefined);
  virtual bool setFitTangents(const OdGeVector3d& startTangent, const OdGeVector3d& endTangent);
  virtual void setFitData(const OdGePoint3dArray& fitPoints, const OdGeVector3d& startTangent,
                          const OdGeVector3d& endTangent, int knotParam, const OdGeTolerance& tol);
  virtual void setFitData(int degree, const OdGePoint3dArray& fitPoints, const OdGeTolerance& tol);
  // Raises 5 unless there are fit point count + 6 knots.
  virtual void setFitData(const OdGeKnotSequence& fitKnots, const OdGePoint3dArray& fitPoints,
                          const OdGeVector3d& startTangent, const OdGeVector3d& endTangent, const OdGeTolerance& tol,
                          bool periodic);
  virtual bool purgeFitData();
  // Only when no knot lies within 1e-9 of the value.
  virtual void addKnot(double value);
  // Error 5 outside the range; fit data stay beside the refined spline.
  virtual void insertKnot(double value);
  // OdError_InvalidIndex without spline or outside the control points; a polynomial curve turns
  // rational first. Error 144 for a weight that is not positive.
  virtual void setWeightAt(int index, double weight);
  virtual void getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotSequence& knots,
                                 OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights) const;
  virtual int numWeights() const;
  // OdError_InvalidIndex for a polynomial spline, without spline or outside [0, count).
  virtual double weightAt(int index) const;
  virtual bool evalMode() const;
  virtual bool getParamsOfC1Discontinuity(OdGeDoubleArray& params, const OdGeTolerance& tol) const;
  virtual bool getParamsOfG1Discontinuity(OdGeDoubleArray& params, const OdGeTolerance& tol) const;
  virtual void setEvalMode(bool mode);
  // Error 5 for closed curves, ends that do not meet or curves of different dimensions.
  virtual void joinWith(const OdGe_NurbCurve3dImpl& other);
  // Raises 5 outside the spline's range; an empty range leaves no spline.
  virtual void hardTrimByParams(double from, double to);
  virtual void makeRational(double weight);
  virtual void makeClosed();
  virtual void makePeriodic();
  virtual OdGe_NurbCurve3dImpl& makeNonPeriodic();
  virtual OdGe_NurbCurve3dImpl& makeOpen();
  virtual void elevateDegree(int amount);

  // ---- setters of the spline and the fit data
  // Raises 144 unless there are count + degree + 1 knots, count knots, or count + 1 knots with
  // periodic set, and when weights are given for other than every control point.
  void setDefinitionData(int degree, const OdGeKnotSequence& knots, const OdGePoint3dArray& controlPoints,
                         const OdGeDoubleArray& weights, bool periodic);
  void setNurbsData(int degree, const double* knots, int knotCount, const OdGePoint3d* controlPoints, int pointCount,
                    const double* weights, bool periodic, bool purge);
  void setDefinitionAndFitData(int degree, const OdGeKnotSequence& knots, const OdGePoint3dArray& controlPoints,
                               const OdGeDoubleArray& weights, const OdGePoint3dArray& fitPoints,
                               const OdGeVector3d& startTangent, const OdGeVector3d& endTangent, bool startDefined,
                               bool endDefined, bool periodic, const OdGeTolerance& fitTolerance);
  void setFitDataWithTangents(const OdGePoint3dArray& fitPoints, const OdGeVector3d& startTangent,
                              const OdGeVector3d& endTangent, const OdGeTolerance& tol);
  // Fit data derived from the spline; false without one. Degrees above 3 are not implemented.
  bool buildFitData(int knotParam);
  void convertToPeriodic();
  // The lazy build: the cubic through the fit data, nothing for fewer than two fit points.
  void buildFromFitData();

  int dimension() const { return m_dimension; }
  bool isPeriodicCurve() const { return m_periodic; }
  bool hasSpline() const { return m_spline != nullptr; }
  // The library record, built first when missing; null when none can be built.
  SISLCurve* splineRecord() const { return spline(); }

 private:
  // Both build the spline first when it is missing; null when none can be built.
  SISLCurve* spline() const;
  void dropSpline();
  void replaceSpline(SISLCurve* curve);
  // Replaces the spline by its part before the parameter; 144 when the library gives none.
  void splineRange(double& start, double& end) const;
  double clampParameter(double param) const;
  bool isClosedSpline(double tol) const;
  double controlBoxSize() const;
  void evalInto(double param, int numDerivatives, double* values) const;
  void interpolateClosedFitData();
  OdGeVector3d firstDerivativeAt(double param) const;

  SISLCurve* m_spline = nullptr;
  int m_dimension;
  OdGeParamInterval m_interval{1e-12};
  mutable OdGeKnotSequence m_knots{1e-9};
  OdGePoint3dArray m_fitPoints;
  OdGeVector3d m_startTangent;
  OdGeVector3d m_endTangent;
  OdGeTolerance m_fitTolerance = geDefaultTolerance;
  bool m_periodic = false;
  bool m_startTangentDefined = false;
  bool m_endTangentDefined = false;
  int m_knotParam = kChord;
  bool m_evalMode = false;
};
