#pragma once
// A circle or circular arc in the plane. The parameter is the angle travelled from the start
// point in the arc's own direction: [0, |sweep|], a negative sweep running clockwise.

#include "geometry/curves/OdGeCurve2dImpl.h"
#include "platform/Turn.h"

class OdGeCurve2d;
class OdGeFlatExtents;
class OdGeLinearEnt2dImpl;

class OdGeCircArc2dImpl : public OdGeCurve2dImpl {
  ODGE_POOLED_IMPL(OdGeCircArc2dImpl)
 public:
  // The unit circle.
  constexpr OdGeCircArc2dImpl() = default;
  constexpr OdGeCircArc2dImpl(const OdGeFlatPoint& centre, double radius) : m_centre(centre), m_radius(radius) {}
  constexpr OdGeCircArc2dImpl(const OdGeCircArc2dImpl&) = default;
  OdGeCircArc2dImpl(const OdGeFlatPoint& start, const OdGeFlatPoint& end, double bulge, bool bulgeIsHeight);
  OdGeCircArc2dImpl& operator=(const OdGeCircArc2dImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity2dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity2dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeEntity2dImpl& transformBy(const OdGeFlatMatrix& m) override;
  using OdGeCurve2dImpl::isOn;
  bool isOn(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  using OdGeCurve2dImpl::getInterval;
  void getInterval(OdGeParamInterval& interval) const override;
  OdGeCurve2dImpl& reverseParam() override;
  double paramOf(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isClosed(const OdGeTolerance& tol = geDefaultTolerance) const override;
  // Exact: the swept angle times the radius, never sampled.
  using OdGeCurve2dImpl::length;
  double length(double fromParam, double toParam, double tol = 1e-10) const override;
  bool areaOf(double startParam, double endParam, double& value,
              const OdGeTolerance& tol = geDefaultTolerance) const override;
  using OdGeCurve2dImpl::boundBlock;
  OdGeBoundBlock2d boundBlock() const override;
  bool hasStartPoint(OdGeFlatPoint& point) const override;
  bool hasEndPoint(OdGeFlatPoint& point) const override;
  using OdGeCurve2dImpl::evalPoint;
  OdGeFlatPoint evalPoint(double param) const override;
  void appendSamplesByDeviation(double from, double to, double deviation, OdGeFlatPointArray& points,
                                OdGeDoubleArray* params) const override;

  // Relations to other curves.
  virtual bool intersectWith(const OdGeCircArc2dImpl* other, int& count, OdGeFlatPoint& point1, OdGeFlatPoint& point2,
                             const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool intersectWith(const OdGeLinearEnt2dImpl* line, int& count, OdGeFlatPoint& point1, OdGeFlatPoint& point2,
                             const OdGeTolerance& tol = geDefaultTolerance) const;
  // Status 10 on the circle, 11 inside, 9 outside.
  virtual bool tangent(const OdGeFlatPoint& point, OdGeLine2d& line, const OdGeTolerance& tol, int& status) const;
  virtual bool tangent(const OdGeFlatPoint& point, OdGeLine2d& line,
                       const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isInside(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual OdGeFlatPoint center() const;
  virtual double radius() const;
  virtual double startAngle() const;
  virtual double endAngle() const;
  virtual bool runsClockwise() const;
  virtual OdGeFlatVector referenceVector() const;
  virtual OdGeFlatPoint startPoint() const;
  virtual OdGeFlatPoint endPoint() const;
  virtual OdGeCircArc2dImpl& setCenter(const OdGeFlatPoint& centre);
  virtual OdGeCircArc2dImpl& setRadius(double radius);
  virtual OdGeCircArc2dImpl& setStartEndAngles(double startAngle, double endAngle);
  virtual OdGeCircArc2dImpl& setToComplement();
  virtual OdGeCircArc2dImpl& setReferenceVector(const OdGeFlatVector& vector);
  // Circle tangent to three curves: not provided.
  virtual OdGeCircArc2dImpl& set(const OdGeCurve2d& curve1, const OdGeCurve2d& curve2, const OdGeCurve2d& curve3,
                                 double& param1, double& param2, double& param3, bool& success);
  // Fillet of radius |radius| touching both curves; the parameters carry hints in and the
  // touching parameters out.
  virtual OdGeCircArc2dImpl& set(const OdGeCurve2d& curve1, const OdGeCurve2d& curve2, double radius, double& param1,
                                 double& param2, bool& success);
  virtual OdGeCircArc2dImpl& set(const OdGeFlatPoint& start, const OdGeFlatPoint& end, double bulge,
                                 bool bulgeIsHeight);
  // Status 8 when the points lie on one line; the arc is then unchanged.
  virtual OdGeCircArc2dImpl& set(const OdGeFlatPoint& start, const OdGeFlatPoint& middle, const OdGeFlatPoint& end,
                                 int& status);
  virtual OdGeCircArc2dImpl& set(const OdGeFlatPoint& start, const OdGeFlatPoint& middle, const OdGeFlatPoint& end);
  virtual OdGeCircArc2dImpl& set(const OdGeFlatPoint& centre, double radius, double startAngle, double endAngle,
                                 const OdGeFlatVector& refVector, bool clockwise);
  virtual OdGeCircArc2dImpl& set(const OdGeFlatPoint& centre, double radius);

  double startAngleFromXAxis() const;
  double endAngleFromXAxis() const;
  void addToExtents(OdGeFlatExtents& extents) const;

  // 0 when the line through the two points misses the circle, else 2 (equal roots for a tangent).
  static int circleLineRoots(const OdGeFlatPoint& p1, const OdGeFlatPoint& p2, double cx, double cy, double radius,
                             OdGeFlatPoint& root1, OdGeFlatPoint& root2);
  // Whether the point where a circle of that signed radius about the candidate touches the
  // circle of the arc curve lies on the curve.
  static bool isTangencyPointOn(const OdGeFlatPoint& candidate, double signedRadius, const OdGeCurve2d& curve);

  // Angle step for sampling a circle of the given deviation-to-radius ratio.
  static double arcSampleStep(double ratio);

  double sweep() const { return m_sweep; }
  double storedStartAngle() const { return m_start; }

 private:
  OdGeFlatPoint pointAtAngle(double angle) const;

  OdGeFlatPoint m_centre;
  OdGeFlatVector m_refVec{1.0, 0.0};
  double m_radius = 1.0;
  double m_start = 0.0;
  double m_sweep = kTurn;
};
