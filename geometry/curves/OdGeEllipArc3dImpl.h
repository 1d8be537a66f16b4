#pragma once
// Full ellipse or elliptical arc in any plane of space, parametrised by the eccentric angle:
// centre + major radius cos t major axis + minor radius sin t minor axis.

#include <functional>

#include "geometry/curves/OdGeCurve3dImpl.h"
#include "platform/Turn.h"

class OdGeCircArc3dImpl;
class OdGeExtents3d;
class OdGeLinearEnt3d;
class OdGeLinearEnt3dImpl;
class OdGeMatrix3d;
class OdGePlanarEntImpl;
class OdGePlane;

class OdGeEllipArc3dImpl : public OdGeCurve3dImpl {
  ODGE_POOLED_IMPL(OdGeEllipArc3dImpl)
 public:
  OdGeEllipArc3dImpl() = default;
  OdGeEllipArc3dImpl(const OdGeEllipArc3dImpl&) = default;
  OdGeEllipArc3dImpl& operator=(const OdGeEllipArc3dImpl&) = default;
  OdGeEllipArc3dImpl(const OdGePoint3d& centre, const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis,
                     double majorRadius, double minorRadius);
  explicit OdGeEllipArc3dImpl(const OdGeCircArc3dImpl& arc);
  // The angles are ordered first; ends closer than 1e-6 give a zero sweep.
  OdGeEllipArc3dImpl(const OdGePoint3d& centre, const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis,
                     double majorRadius, double minorRadius, double startAngle, double endAngle);

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeEntity3dImpl& transformBy(const OdGeMatrix3d& m) override;
  bool isOn(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  using OdGeCurve3dImpl::isOn;

  void getInterval(OdGeParamInterval& interval, OdGePoint3d& start, OdGePoint3d& end) const override;
  void getInterval(OdGeParamInterval& interval) const override;
  OdGeCurve3dImpl& reverseParam() override;
  bool setInterval(const OdGeParamInterval& interval) override;
  using OdGeCurve3dImpl::setInterval;
  OdGeBoundBlock3d orthoBoundBlock() const override;
  using OdGeCurve3dImpl::orthoBoundBlock;
  double paramOf(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isClosed(const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool liesInPlane(OdGePlane& plane, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool liesOnLine(OdGeLine3d& line, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool areaOf(double startParam, double endParam, double& value,
              const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool hasStartPoint(OdGePoint3d& point) const override;
  bool hasEndPoint(OdGePoint3d& point) const override;
  OdGePoint3d evalPoint(double param, int numDerivatives, OdGeVector3dArray& derivatives) const override;
  OdGePoint3d evalPoint(double param) const override;
  void appendSamplesByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                OdGeDoubleArray* params) const override;
  // The arc length between the parameters (either order), integrated, not summed over chords.
  double length(double fromParam, double toParam, double tol = 1e-10) const override;
  // The parameter at that true length from the datum, so that it agrees with length.
  double paramAtArc(double datumParam, double arcLength, bool positiveDirection, double tol = 1e-10) const override;
  using OdGeCurve3dImpl::length;

  // Parallel projection: a line segment when seen edge-on, else an elliptical arc with conjugate
  // axes; null (after reporting 148) when the direction runs along the plane. The caller owns it.
  OdGeEntity3dImpl* project(const OdGePlane& plane, const OdGeVector3d& direction,
                            const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeEntity3dImpl* orthoProject(const OdGePlane& plane, const OdGeTolerance& tol = geDefaultTolerance) const override;

  // Relations with planes, lines and points.
  virtual OdGePoint3d nearestPointToPlane(const OdGePlanarEntImpl* plane, OdGePoint3d& pointOnPlane,
                                          const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool intersectWith(const OdGePlanarEntImpl* plane, int& count, OdGePoint3d& p1, OdGePoint3d& p2,
                             const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool intersectWith(const OdGeLinearEnt3dImpl* line, int& count, OdGePoint3d& p1, OdGePoint3d& p2,
                             const OdGeTolerance& tol = geDefaultTolerance) const;
  // Crossings of the arc and the line as seen along the direction: pairs of (arc point, line point).
  virtual bool projectedIntersectWith(const OdGeLinearEnt3d& line, const OdGeVector3d& direction, int& count,
                                      OdGePoint3d& onArc1, OdGePoint3d& onArc2, OdGePoint3d& onLine1,
                                      OdGePoint3d& onLine2, const OdGeTolerance& tol = geDefaultTolerance) const;
  // The road both arcs take: `working` gives the whole ellipse seen in the view frame it is given;
  // `arcPoint` turns a crossing moved back onto the carrier plane into the arc's point and answers
  // whether that point is on the arc.
  static bool projectedCrossings(const OdGeLinearEnt3d& line, const OdGeVector3d& direction, const OdGePlane& carrier,
                                 const std::function<OdGeEllipArc3dImpl(const OdGeMatrix3d&)>& working,
                                 const std::function<bool(OdGePoint3d&)>& arcPoint, int& count, OdGePoint3d& onArc1,
                                 OdGePoint3d& onArc2, OdGePoint3d& onLine1, OdGePoint3d& onLine2,
                                 const OdGeTolerance& tol);
  virtual bool isInside(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const;

  virtual OdGePlane& carrierPlane(OdGePlane& plane) const;
  virtual bool hasEqualRadii(const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual OdGePoint3d center() const;
  virtual double semiMinorLength() const;
  virtual double semiMajorLength() const;
  virtual OdGeVector3d minorAxis() const;
  virtual OdGeVector3d majorAxis() const;
  virtual OdGeVector3d normal() const;
  virtual double angleAtStart() const;
  virtual double angleAtEnd() const;
  virtual void startPoint(OdGePoint3d& point) const;
  virtual void endPoint(OdGePoint3d& point) const;
  virtual OdGeEllipArc3dImpl& setCenter(const OdGePoint3d& centre);
  virtual OdGeEllipArc3dImpl& setMinorRadius(double radius);
  virtual OdGeEllipArc3dImpl& setMajorRadius(double radius);
  virtual OdGeEllipArc3dImpl& setAxes(const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis);
  virtual OdGeEllipArc3dImpl& setStartEndAngles(double startAngle, double endAngle);
  // Same points at the same parameters as the circular arc.
  virtual OdGeEllipArc3dImpl& setFromCircArc(const OdGeCircArc3dImpl& arc);
  virtual OdGeEllipArc3dImpl& set(const OdGePoint3d& centre, const OdGeVector3d& majorAxis,
                                  const OdGeVector3d& minorAxis, double majorRadius, double minorRadius,
                                  double startAngle, double endAngle);
  virtual OdGeEllipArc3dImpl& set(const OdGePoint3d& centre, const OdGeVector3d& majorAxis,
                                  const OdGeVector3d& minorAxis, double majorRadius, double minorRadius);

  OdGeVector3d tangentDirectionAt(double param) const;
  // Turns conjugate semi-diameters into the principal axes; the point set is kept.
  // Status 0 done (or already perpendicular), 13 degenerate axes (nothing changed).
  void orthogonalizeAxes(const OdGeTolerance& tol, int& status);
  // As above; reports 147 when the status is not 0.
  void orthogonalizeAxes(const OdGeTolerance& tol);
  void addToExtents(OdGeExtents3d& extents) const;
  // Parameters on the arc where the tangent is parallel to the direction; 147 when the
  // direction lies along the normal (nothing appended).
  int tangentParallelParams(const OdGeVector3d& direction, OdGeDoubleArray& params) const;
  // Parameters on the arc of its extreme points along the plane's normal (a coordinate axis for the
  // standard planes).
  void axisExtremeParams(const OdGePlane& plane, OdGeDoubleArray& params) const;
  void addAxisExtremes(OdGeExtents3d& extents) const;

  // a x^2 + b x + c = 0. -3 every x, -2 none, -1 linear (root1), 0 complex (real, imaginary),
  // 1 double root, 2 two roots.
  static int solveQuadratic(double a, double b, double c, double& root1, double& root2);

 private:
  OdGeMatrix3d normalisedFrame() const;

  OdGePoint3d m_centre;
  OdGeVector3d m_majorAxis{1.0, 0.0, 0.0};
  OdGeVector3d m_minorAxis{0.0, 1.0, 0.0};
  double m_majorRadius = 1.0;
  double m_minorRadius = 1.0;
  double m_startAngle = 0.0;
  double m_sweep = kTurn;
};
