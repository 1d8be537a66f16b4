#pragma once
// A 2d elliptical arc: centre, unit major and minor axes (not necessarily perpendicular; the arc
// is clockwise when major x minor < 0), their radii, a start angle and a sweep. The parameter p
// runs over [0, |sweep|] and stands for the angle start + p (start - p for a negative sweep).

#include "geometry/curves/OdGeCurve2dImpl.h"
#include "platform/Turn.h"

class OdGeCircArc2dImpl;
class OdGeFlatExtents;
class OdGeLinearEnt2dImpl;

class OdGeEllipArc2dImpl : public OdGeCurve2dImpl {
  ODGE_POOLED_IMPL(OdGeEllipArc2dImpl)
 public:
  OdGeEllipArc2dImpl() = default;
  OdGeEllipArc2dImpl(const OdGeEllipArc2dImpl&) = default;
  OdGeEllipArc2dImpl& operator=(const OdGeEllipArc2dImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity2dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity2dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeEntity2dImpl& transformBy(const OdGeFlatMatrix& m) override;
  using OdGeCurve2dImpl::getInterval;
  void getInterval(OdGeParamInterval& interval) const override;
  OdGeCurve2dImpl& reverseParam() override;
  using OdGeCurve2dImpl::isOn;
  bool isOn(double param, const OdGeTolerance& tol = geDefaultTolerance) const override;
  double paramOf(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isClosed(const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool hasStartPoint(OdGeFlatPoint& point) const override;
  bool hasEndPoint(OdGeFlatPoint& point) const override;
  using OdGeCurve2dImpl::evalPoint;
  OdGeFlatPoint evalPoint(double param) const override;
  void appendSamplesByDeviation(double from, double to, double deviation, OdGeFlatPointArray& points,
                                OdGeDoubleArray* params) const override;

  virtual bool intersectWith(const OdGeLinearEnt2dImpl* line, int& count, OdGeFlatPoint& first, OdGeFlatPoint& second,
                             const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool hasEqualRadii(const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isInside(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual OdGeFlatPoint center() const;
  virtual double semiMinorLength() const;
  virtual double semiMajorLength() const;
  virtual OdGeFlatVector minorAxis() const;
  virtual OdGeFlatVector majorAxis() const;
  virtual double angleAtStart() const;
  virtual double angleAtEnd() const;
  virtual OdGeFlatPoint startPoint() const;
  virtual OdGeFlatPoint endPoint() const;
  virtual bool isClockwise() const;
  virtual OdGeEllipArc2dImpl& setCenter(const OdGeFlatPoint& centre);
  virtual OdGeEllipArc2dImpl& setSemiMinorLength(double radius);
  virtual OdGeEllipArc2dImpl& setSemiMajorLength(double radius);
  // Both normalised with the default tolerance (error 5 for a zero axis).
  virtual OdGeEllipArc2dImpl& setAxes(const OdGeFlatVector& majorAxis, const OdGeFlatVector& minorAxis);
  // The end is raised by whole turns until it is not below the start.
  virtual OdGeEllipArc2dImpl& setStartEndAngles(double startAngle, double endAngle);
  virtual OdGeEllipArc2dImpl& setFromCircArc(const OdGeCircArc2dImpl& arc);
  virtual OdGeEllipArc2dImpl& set(const OdGeFlatPoint& centre, const OdGeFlatVector& majorAxis,
                                  const OdGeFlatVector& minorAxis, double majorRadius, double minorRadius,
                                  double startAngle, double endAngle);
  virtual OdGeEllipArc2dImpl& set(const OdGeFlatPoint& centre, const OdGeFlatVector& majorAxis,
                                  const OdGeFlatVector& minorAxis, double majorRadius, double minorRadius);

  // Parameters within the arc where its tangent is parallel to the direction, appended.
  void tangentParams(const OdGeFlatVector& direction, OdGeDoubleArray& params) const;
  // The exact box: extreme points in x and y inside the range, and both end points.
  void addToExtents(OdGeFlatExtents& extents) const;

 private:
  OdGeFlatPoint pointAtAngle(double angle) const;
  // The signed angle from the major axis towards the minor axis.
  double frameAngleOf(const OdGeFlatVector& v) const;

  OdGeFlatPoint m_center;
  OdGeFlatVector m_majorAxis{1.0, 0.0};
  OdGeFlatVector m_minorAxis{0.0, 1.0};
  double m_majorRadius = 1.0;
  double m_minorRadius = 1.0;
  double m_startAngle = 0.0;
  double m_sweep = kTurn;
};
