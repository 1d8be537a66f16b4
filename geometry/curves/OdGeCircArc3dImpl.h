/*
 * Keeps an arc by value as a point, two vectors and three numbers, and offers it through overrides
 * of the general curve interface plus arc-specific relations, getters and setters. Parameters are
 * angles in radians, so lengths along the arc are parameter differences times the radius. Angles
 * come in as a start and an end but are kept as a start and a sweep; code that writes one of these
 * two fields directly has to keep the other in step.
 */
#pragma once
// Circle or circular arc in any plane of space; the parameter is the angle about the normal,
// measured from the reference vector.

#include "geometry/curves/OdGeCurve3dImpl.h"
#include "platform/Turn.h"

class OdGeCircArc3d;
class OdGeExtents3d;
class OdGeLinearEnt3d;
class OdGeLinearEnt3dImpl;
class OdGePlanarEntImpl;

// The normal and the reference vector are expected to be perpendicular unit vectors. The setters
// do not check the right angle, so it is the caller's duty.
class OdGeCircArc3dImpl : public OdGeCurve3dImpl {
  ODGE_POOLED_IMPL(OdGeCircArc3dImpl)
 public:
  OdGeCircArc3dImpl() = default;
  OdGeCircArc3dImpl(const OdGeCircArc3dImpl&) = default;
  OdGeCircArc3dImpl& operator=(const OdGeCircArc3dImpl&) = default;
  OdGeCircArc3dImpl(const OdGePoint3d& centre, const OdGeVector3d& normal, double radius);
  OdGeCircArc3dImpl(const OdGePoint3d& centre, const OdGeVector3d& normal, const OdGeVector3d& refVec, double radius,
                    double startAngle, double endAngle);
  OdGeCircArc3dImpl(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end);

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  // A default argument is chosen by the static type of the call, so this one should match the
  // base's for calls through either type to agree.
  bool isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeEntity3dImpl& transformBy(const OdGeMatrix3d& m) override;
  bool isOn(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  // The using-declaration after this override keeps the base's other overloads of the name
  // visible; without it the override would hide them from calls on this class.
  void getInterval(OdGeParamInterval& interval) const override;
  using OdGeCurve3dImpl::getInterval;
  OdGeCurve3dImpl& reverseParam() override;
  bool setInterval(const OdGeParamInterval& interval) override;
  using OdGeCurve3dImpl::setInterval;
  OdGeBoundBlock3d orthoBoundBlock() const override;
  using OdGeCurve3dImpl::orthoBoundBlock;
  bool isOn(const OdGePoint3d& point, double& param, const OdGeTolerance& tol = geDefaultTolerance) const override;
  using OdGeCurve3dImpl::isOn;
  // The result is shifted by whole turns towards the arc's range. For a direction the arc does not
  // cover it still lies outside that range, so callers must test it.
  double paramOf(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isClosed(const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool liesInPlane(OdGePlane& plane, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool liesOnLine(OdGeLine3d& line, const OdGeTolerance& tol = geDefaultTolerance) const override;
  // The tolerance is not used, since the length is angle times radius; the result is negative when
  // toParam is below fromParam.
  double length(double fromParam, double toParam, double tol = 1e-10) const override;
  using OdGeCurve3dImpl::length;
  double paramAtArc(double datumParam, double arcLength, bool positiveDirection, double tol = 1e-10) const override;
  bool hasStartPoint(OdGePoint3d& point) const override;
  bool hasEndPoint(OdGePoint3d& point) const override;
  OdGePoint3d evalPoint(double param, int numDerivatives, OdGeVector3dArray& derivatives) const override;
  OdGePoint3d evalPoint(double param) const override;
  // deviation is a length: it is divided by the radius before the angular step is derived from it.
  // params may be null.
  void appendSamplesByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                OdGeDoubleArray* params) const override;

  // Relations with planes, lines and other arcs.
  virtual OdGePoint3d nearestPointToPlane(const OdGePlanarEntImpl* plane, OdGePoint3d& pointOnPlane,
                                          const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool intersectWith(const OdGePlanarEntImpl* plane, int& count, OdGePoint3d& p1, OdGePoint3d& p2,
                             const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool intersectWith(const OdGeCircArc3dImpl* other, int& count, OdGePoint3d& p1, OdGePoint3d& p2,
                             const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool intersectWith(const OdGeLinearEnt3dImpl* line, int& count, OdGePoint3d& p1, OdGePoint3d& p2,
                             const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool projectedIntersectWith(const OdGeLinearEnt3d& line, const OdGeVector3d& projectionDir, int& count,
                                      OdGePoint3d& onArc1, OdGePoint3d& onArc2, OdGePoint3d& onLine1,
                                      OdGePoint3d& onLine2, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool tangent(const OdGePoint3d& point, OdGeLine3d& line, const OdGeTolerance& tol, int& status) const;
  virtual bool tangent(const OdGePoint3d& point, OdGeLine3d& line, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual OdGePlane& carrierPlane(OdGePlane& plane) const;
  virtual bool isInside(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const;

  virtual OdGePoint3d center() const;
  virtual OdGeVector3d normal() const;
  virtual OdGeVector3d referenceVector() const;
  virtual double radius() const;
  virtual double angleAtStart() const;
  // Start plus sweep, so it can exceed 2pi: an arc set from 3pi/2 to pi/2 ends at 5pi/2.
  virtual double angleAtEnd() const;
  virtual OdGePoint3d startPoint() const;
  virtual OdGePoint3d endPoint() const;
  virtual OdGeCircArc3dImpl& setCenter(const OdGePoint3d& centre);
  virtual OdGeCircArc3dImpl& setAxes(const OdGeVector3d& normal, const OdGeVector3d& refVec);
  virtual OdGeCircArc3dImpl& setRadius(double radius);
  virtual OdGeCircArc3dImpl& setStartEndAngles(double startAngle, double endAngle);
  // Kept for slot order; has no effect and writes none of its arguments.
  virtual OdGeCircArc3dImpl& reservedOperation(double& a, double& b, double& c, double& d, double& e, double& f,
                                               double& g);
  // Rounding arc of the given radius touching two curves (circular arcs or linear entities).
  virtual OdGeCircArc3dImpl& set(const OdGeCurve3d& curve1, const OdGeCurve3d& curve2, double radius, double& param1,
                                 double& param2, bool& success);
  virtual OdGeCircArc3dImpl& set(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end,
                                 int& status);
  virtual OdGeCircArc3dImpl& set(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end);
  virtual OdGeCircArc3dImpl& set(const OdGePoint3d& centre, const OdGeVector3d& normal, const OdGeVector3d& refVec,
                                 double radius, double startAngle, double endAngle);
  // Makes a whole circle, with the parameter running from 0 to 2pi.
  virtual OdGeCircArc3dImpl& set(const OdGePoint3d& centre, const OdGeVector3d& normal, double radius);

  // Widens the extents by the arc; a point-sized arc replaces them by its centre.
  void addToExtents(OdGeExtents3d& extents) const;
  // Crossings of the arc with a plane, through the line where the two planes meet.
  int planeCrossings(const OdGePlanarEntImpl* plane, const OdGeTolerance& tol, OdGePoint3d& p1, OdGePoint3d& p2) const;
  // Whether the direction of the point from the arc's centre falls within the arc's range.
  static bool isTangencyPointOn(const OdGePoint3d& point, double signedRadius, const OdGeCircArc3dImpl& arc);

 private:
  // The initial values describe the unit circle in the xy plane, with parameter 0 on the x axis.
  OdGePoint3d m_center{0.0, 0.0, 0.0};
  OdGeVector3d m_normal{0.0, 0.0, 1.0};
  // Direction of parameter 0, which is the start point's direction just when m_startAngle is a
  // whole number of turns.
  OdGeVector3d m_refVec{1.0, 0.0, 0.0};
  // May be zero: sampling then yields one point, and addToExtents() sets the box to the centre.
  double m_radius = 1.0;
  double m_startAngle = 0.0;
  // Angle covered from the start. A magnitude of kTurn or more makes addToExtents() take the arc
  // as a whole circle, and zero stands for a single point.
  double m_sweep = kTurn;
};
