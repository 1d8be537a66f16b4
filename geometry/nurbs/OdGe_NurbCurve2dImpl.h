/*
 * Wraps a 3d NURBS curve of dimension 2 behind the 2d curve interface. Calls lift flat points and
 * vectors to z = 0, run on the held curve and flatten the results, so knots, weights, fit data and
 * the spline live in that one object. Each 2d curve owns exactly one held curve, clones it when
 * copied and deletes it when destroyed. Fit data edits drop the spline on the 3d side, and a later
 * query builds it again.
 */
#pragma once
// Implementation of the 2d NURBS curve: one 3d NURBS implementation of dimension 2 does the work;
// points and vectors get z = 0 on the way in and lose it on the way out.

#include "geometry/nurbs/OdGeSplineEnt2dImpl.h"

class OdGe_NurbCurve3dImpl;
class OdGeKnotSequence;
class OdGeLine2d;
class OdGeLinearEnt2dImpl;

// Has no geometry of its own beyond m_held. A new operation belongs on the 3d curve first, with a
// forwarding member here that converts points and vectors.
class OdGe_NurbCurve2dImpl : public OdGeSplineEnt2dImpl {
  ODGE_POOLED_IMPL(OdGe_NurbCurve2dImpl)
 public:
  OdGe_NurbCurve2dImpl();
  // Deep copy: later edits of either curve do not show in the other.
  OdGe_NurbCurve2dImpl(const OdGe_NurbCurve2dImpl& other);
  // Error 144 for knots or weights that fit none of the knot forms.
  OdGe_NurbCurve2dImpl(int degree, const OdGeKnotSequence& knots, const OdGeFlatPointArray& controlPoints,
                       const OdGeDoubleArray& weights, bool periodic);
  // Takes a 3d implementation of dimension 2.
  explicit OdGe_NurbCurve2dImpl(OdGe_NurbCurve3dImpl* held);
  // Copies the definition and fit data by assigning the held curve; the held object is reused, not
  // replaced.
  OdGe_NurbCurve2dImpl& operator=(const OdGe_NurbCurve2dImpl& other);
  // Deletes the held curve, so pointers obtained from held() end their life here.
  ~OdGe_NurbCurve2dImpl() override;

  // ---- entity and curve operations
  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity2dImpl* copy() const override;
  // Changes this curve in place and returns it; call copy() first to keep the original.
  OdGeEntity2dImpl& transformBy(const OdGeFlatMatrix& m) override;
  void getInterval(OdGeParamInterval& interval, OdGeFlatPoint& start, OdGeFlatPoint& end) const override;
  void getInterval(OdGeParamInterval& interval) const override;
  OdGeCurve2dImpl& reverseParam() override;
  using OdGeCurve2dImpl::setInterval;
  // The result is a curve parameter, not a distance, and refers to the current parameter interval.
  double paramOf(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isClosed(const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isPeriodic(double& period) const override;
  bool liesOnLine(OdGeLine2d& line, const OdGeTolerance& tol = geDefaultTolerance) const override;
  using OdGeCurve2dImpl::length;
  double length(double fromParam, double toParam, double tol = 1e-10) const override;
  // head and tail are set to null first and then to new curves owned by the caller. Values they
  // held before the call are overwritten without being deleted.
  void getSplitCurves(double param, OdGeCurve2dImpl*& head, OdGeCurve2dImpl*& tail) const override;
  bool hasStartPoint(OdGeFlatPoint& point) const override;
  bool hasEndPoint(OdGeFlatPoint& point) const override;
  OdGeFlatPoint evalPoint(double param, int numDerivatives, OdArray<OdGeFlatVector>& derivatives) const override;
  OdGeFlatPoint evalPoint(double param) const override;
  // Adds to points instead of clearing it, so samples of several stretches can be collected in one
  // array. params may be null.
  void appendSamplesByDeviation(double from, double to, double deviation, OdGeFlatPointArray& points,
                                OdGeDoubleArray* params) const override;

  // ---- spline operations
  bool isRational() const override;
  int degree() const override;
  int order() const override;
  int numKnots() const override;
  // Points to data on the 3d side; read it before the next edit instead of keeping it.
  const OdGeKnotSequence* knots() const override;
  int numControlPoints() const override;
  double startParam() const override;
  double endParam() const override;
  OdGeFlatPoint startPoint() const override;
  OdGeFlatPoint endPoint() const override;
  bool hasFitData() const override;
  double knotAt(int index) const override;
  OdGeSplineEnt2dImpl& setKnotAt(int index, double value) override;
  OdGeFlatPoint controlPointAt(int index) const override;
  OdGeSplineEnt2dImpl& setControlPointAt(int index, const OdGeFlatPoint& point) override;

  // ---- NURBS operations, in their fixed order
  virtual int numFitPoints() const;
  // Returns false and leaves point alone for a negative index or one past the last fit point.
  virtual bool getFitPointAt(int index, OdGeFlatPoint& point) const;
  // Returns whether the curve has fit data; tol receives the stored value in both cases.
  virtual bool getFitTolerance(OdGeTolerance& tol) const;
  // True as soon as one of the two tangents is defined.
  virtual bool getFitTangents(OdGeFlatVector& startTangent, OdGeFlatVector& endTangent) const;
  virtual bool getFitData(OdGeFlatPointArray& fitPoints, OdGeTolerance& tol, bool& tangentsExist,
                          OdGeFlatVector& startTangent, OdGeFlatVector& endTangent, int& knotParam) const;
  virtual bool getFitData(OdGeFlatPointArray& fitPoints, OdGeTolerance& tol, bool& tangentsExist,
                          OdGeFlatVector& startTangent, OdGeFlatVector& endTangent) const;
  virtual bool getFitKnotParameterization(int& knotParam) const;
  // Output only: each argument is overwritten. The control points are flat copies, so changing
  // them does not touch the curve.
  virtual void getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotSequence& knots,
                                 OdGeFlatPointArray& controlPoints, OdGeDoubleArray& weights) const;
  virtual int numWeights() const;
  virtual double weightAt(int index) const;
  virtual bool evalMode() const;
  virtual bool getParamsOfC1Discontinuity(OdGeDoubleArray& params, const OdGeTolerance& tol) const;
  virtual bool getParamsOfG1Discontinuity(OdGeDoubleArray& params, const OdGeTolerance& tol) const;
  // A valid index drops the current spline, which is interpolated again through the changed points
  // on a later query.
  virtual bool setFitPointAt(int index, const OdGeFlatPoint& point);
  virtual bool addFitPointAt(int index, const OdGeFlatPoint& point);
  virtual bool addControlPointAt(double param, const OdGeFlatPoint& point, double weight);
  virtual bool deleteControlPointAt(int index);
  // Valid indices run from 0 to numFitPoints() - 1; others return false and change nothing.
  virtual bool deleteFitPointAt(int index);
  virtual bool setFitKnotParameterization(int knotParam);
  // Needs fit data. A point tolerance above the library default lets the rebuilt curve pass near
  // the inner fit points instead of through them.
  virtual bool setFitTolerance(const OdGeTolerance& tol);
  virtual bool setFitTangents(const OdGeFlatVector& startTangent, const OdGeFlatVector& endTangent);
  virtual void setFitData(const OdGeFlatPointArray& fitPoints, const OdGeFlatVector& startTangent,
                          const OdGeFlatVector& endTangent, int knotParam, const OdGeTolerance& tol);
  virtual void setFitData(int degree, const OdGeFlatPointArray& fitPoints, const OdGeTolerance& tol);
  virtual void setFitData(const OdGeKnotSequence& fitKnots, const OdGeFlatPointArray& fitPoints,
                          const OdGeFlatVector& startTangent, const OdGeFlatVector& endTangent,
                          const OdGeTolerance& tol, bool periodic);
  // Marks both tangents as defined, zero vectors included. The knot parameterization is kept from
  // before.
  virtual void setFitData(const OdGeFlatPointArray& fitPoints, const OdGeFlatVector& startTangent,
                          const OdGeFlatVector& endTangent, const OdGeTolerance& tol);
  // Turns the curve into a plain spline: the shape is built from the fit points before they are
  // erased. Returns false when there were none.
  virtual bool purgeFitData();
  virtual void addKnot(double value);
  virtual void insertKnot(double value);
  virtual void setWeightAt(int index, double weight);
  virtual void setEvalMode(bool mode);
  virtual void joinWith(const OdGe_NurbCurve2dImpl& other);
  virtual void hardTrimByParams(double from, double to);
  virtual void makeRational(double weight);
  virtual void makeClosed();
  virtual void makePeriodic();
  virtual void makeNonPeriodic();
  virtual void makeOpen();
  virtual void elevateDegree(int amount);
  // Crossings with a line through the library's curve and line intersection.
  virtual bool intersectWith(const OdGeLinearEnt2dImpl* line, OdGeFlatPointArray& points, OdGeDoubleArray* params,
                             const OdGeTolerance& tol = geDefaultTolerance) const;

  // Converts the control points and replaces degree, knots, control points and weights of the held
  // curve in one call.
  void setDefinition(int degree, const OdGeKnotSequence& knots, const OdGeFlatPointArray& controlPoints,
                     const OdGeDoubleArray& weights, bool periodic);
  // The definition, then the fit points and both tangents; the tangent flags and the fit tolerance
  // stay as they were.
  void setDefinitionAndFitData(int degree, const OdGeKnotSequence& knots, const OdGeFlatPointArray& controlPoints,
                               const OdGeDoubleArray& weights, bool periodic, const OdGeFlatPointArray& fitPoints,
                               const OdGeFlatVector& startTangent, const OdGeFlatVector& endTangent);

  // Lends the 3d curve for direct work; ownership stays here. Whoever edits it must keep its
  // points at z = 0, because z is dropped on the way out.
  OdGe_NurbCurve3dImpl* held() const { return m_held; }

 private:
  // Owned, and not null after construction as long as the pointer constructor is given a curve.
  OdGe_NurbCurve3dImpl* m_held;
};
