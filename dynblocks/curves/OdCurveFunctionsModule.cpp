/*
 * Reads the points, vectors and angles out of line and arc entities, computes on those, and gives
 * the answer as new entities or as changed ends. A curve of the wrong class makes curveAs throw,
 * while unusable numbers and points come back as a status. Arc methods that deal with points start
 * from an ArcFrame, and arcParamOf decides for them whether a point lies on the arc. The module at
 * the end hangs one extension object on the line class and one on the arc class, and takes them
 * off again at shutdown.
 */
#include "dynblocks/curves/OdCurveFunctionsModule.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "database/core/OdDbDatabase.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbLine.h"
#include "entities/curves/OdDbSpline.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// Declared early because the member definitions further down name them.
OdRxObjectPtr newLinePE();
OdRxObjectPtr newArcPE();

// The smart pointer gives up its reference on return, so the result is valid only while the caller
// keeps the curve alive. The const is cast away for the extend methods, which change the entity;
// the other methods keep the result as a pointer to const.
template <class T>
T* curveAs(const OdDbCurve* curve) {
  OdSmartPtr<T> typed = OdSmartPtr<T>::cast(curve);
  if (typed.isNull()) throw OdError_NotThatKindOfClass(curve ? curve->classDescriptor() : nullptr, T::desc());
  // The caller holds the curve.
  return const_cast<T*>(typed.heldObject());
}

// A new line with only its two points.
OdDbLinePtr newLine(const OdGePoint3d& start, const OdGePoint3d& end) {
  OdDbLinePtr line = OdDbLine::createObject();
  line->assignStartPoint(start);
  line->assignEndPoint(end);
  return line;
}

// The spline of a NURBS curve: its definition, neither closed nor periodic.
OdSmartPtr<OdDbSpline> splineOf(const OdGeNurbCurve3d& nurbs) {
  int degree = 0;
  bool rational = false, periodic = false;
  OdGeKnotSequence knots;
  OdGePoint3dArray controls;
  OdGeDoubleArray weights;
  nurbs.getDefinitionData(degree, rational, periodic, knots, controls, weights);
  OdSmartPtr<OdDbSpline> spline = OdDbSpline::createObject();
  spline->assignNurbsData(degree, rational, false, false, controls, knots, weights, geDefaultTolerance.equalPoint(),
                          1e-9);
  return spline;
}

// The foot of the perpendicular from a point onto a plane.
OdGePoint3d footOn(const OdGePlane& plane, const OdGePoint3d& point) {
  OdGePoint3d foot = point;
  plane.projectAlong(point, plane.normal(), foot);
  return foot;
}

// ---------------------------------------------------------------------------------------------
// Arc geometry.

struct ArcFrame {
  OdGePoint3d centre;
  double radius = 0.0;
  OdGeVector3d normal;
  double startAngle = 0.0, endAngle = 0.0;  // as stored
  double startParam = 0.0, endParam = 0.0;  // the end brought into [start, start + 2 pi)
  OdGePoint3d start, middle, end;
};

ArcFrame arcFrameOf(const OdDbArc* arc) {
  ArcFrame f;
  f.centre = arc->fetchCenter();
  f.radius = arc->fetchRadius();
  f.normal = arc->fetchNormal().normal();
  f.startAngle = arc->fetchStartAngle();
  f.endAngle = arc->fetchEndAngle();
  arc->fetchStartParam(f.startParam);
  arc->fetchEndParam(f.endParam);
  arc->pointForParam(f.startParam, f.start);
  // The mean needs an end parameter that is not below the start. An arc from 350 to 10 degrees has
  // parameters 350 and 370 and so a middle at 360; the stored angles would give 180, on the
  // opposite side.
  arc->pointForParam((f.startParam + f.endParam) / 2, f.middle);
  arc->pointForParam(f.endParam, f.end);
  return f;
}

// The middle point tells the two arcs between the same ends apart, so the result covers the
// entity's own side of the circle.
OdGeCircArc3d threePointArc(const ArcFrame& f) { return OdGeCircArc3d(f.start, f.middle, f.end); }

// The angle of a point about the centre, from the x axis of the arc's own coordinate system.
double angleOfPoint(const ArcFrame& f, const OdGePoint3d& point) {
  const OdGeVector3d x = OdGeMatrix3d::normalFrameToWorld(f.normal).axisX();
  return x.angleAround(point - f.centre, f.normal);
}

// The parameter of a point of the arc; false for a point off it. It may exceed 2 pi for an arc
// across angle 0.
bool arcParamOf(const ArcFrame& f, const OdGePoint3d& point, double& param) {
  if (std::fabs(point.distanceTo(f.centre) - f.radius) > geDefaultTolerance.equalPoint()) return false;
  double angle = angleOfPoint(f, point);
  // Moves the angle into the turn that begins at the start: with parameters 350 to 370 degrees, a
  // point at 5 becomes 365 and is found inside. The margin keeps a start point that rounding put
  // slightly low from being sent a whole turn ahead.
  if (angle < f.startParam - 1e-12) angle += kTurn;
  // The tolerance is a length; divided by the radius it becomes the angle that covers this length
  // on the circle.
  const double slack = f.radius > 0 ? geDefaultTolerance.equalPoint() / f.radius : 0.0;
  // With a start at 0, a point a hair before it measures almost 360 degrees and looks past the
  // end. One turn less is within the slack of the start.
  if (angle > f.endParam + slack) {
    // Just before the start counts as the start.
    if (std::fabs(angle - kTurn - f.startParam) <= slack)
      angle -= kTurn;
    else
      return false;
  }
  // Points accepted within the slack land exactly on the start or end parameter. splitAtPoints
  // needs that, because it skips empty pieces with an exact comparison.
  param = std::clamp(angle, f.startParam, f.endParam);
  return true;
}

// Offsets and pieces begin as a clone, not a new arc, so whatever they do not set stays as in the
// source.
OdDbArcPtr copyOf(const OdDbArc* arc) {
  OdRxObjectPtr clone = arc->cloneObject();
  OdDbArcPtr copy = OdDbArcPtr::cast(clone.get());
  if (copy.isNull())
    throw OdError_NotThatKindOfClass(clone.isNull() ? nullptr : clone->classDescriptor(), OdDbArc::desc());
  return copy;
}

OdDbArcPtr piece(const OdDbArc* arc, double from, double to) {
  OdDbArcPtr copy = copyOf(arc);
  copy->assignStartAngle(from);
  copy->assignEndAngle(to);
  return copy;
}

// An arc seen edge-on along a direction in its plane: the range of its points across that
// direction, along w (the unit of direction x normal), measured from the centre.
void acrossRange(const ArcFrame& f, const OdGeVector3d& w, double& low, double& high) {
  low = std::min((f.start - f.centre).dot(w), (f.end - f.centre).dot(w));
  high = std::max((f.start - f.centre).dot(w), (f.end - f.centre).dot(w));
  double param = 0.0;
  // The circle reaches furthest at one radius either way along w, but those points count only if
  // the arc contains them. For radius 5 from 0 to 180 degrees and w at 90, both ends give 0, the
  // point at 90 is on the arc and the one at 270 is not: the range is 0 to 5.
  if (arcParamOf(f, f.centre + w * f.radius, param)) high = f.radius;
  if (arcParamOf(f, f.centre - w * f.radius, param)) low = -f.radius;
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdDbCurvePE_Line, OdDbCurvePE, OD_T("OdDbCurvePE_Line"), newLinePE, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdDbCurvePE_Arc, OdDbCurvePE, OD_T("OdDbCurvePE_Arc"), newArcPE, 0, 0, 0, OD_T(""), OD_T(""), 0)

namespace {
OdRxObjectPtr newLinePE() { return OdRxObjectPtr(new OdRxObjectImpl<OdDbCurvePE_Line>(), kOdAdopt); }
OdRxObjectPtr newArcPE() { return OdRxObjectPtr(new OdRxObjectImpl<OdDbCurvePE_Arc>(), kOdAdopt); }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Lines.

OdResult OdDbCurvePE_Line::orthoProjectedCurve(const OdDbCurve* curve, const OdGePlane& plane,
                                               OdDbCurvePtr& projected) const {
  const OdDbLine* line = curveAs<OdDbLine>(curve);
  // A line parallel to the plane's normal becomes a line with two equal ends, still with eOk.
  projected = newLine(footOn(plane, line->fetchStartPoint()), footOn(plane, line->fetchEndPoint()));
  return eOk;
}

OdResult OdDbCurvePE_Line::projectedCurve(const OdDbCurve* curve, const OdGePlane& plane, const OdGeVector3d& direction,
                                          OdDbCurvePtr& projected) const {
  const OdDbLine* line = curveAs<OdDbLine>(curve);
  // A direction lying in the plane never reaches it. Refusing it here is why the projections below
  // go unchecked.
  if (direction.isNegligible() || direction.isPerpendicularTo(plane.normal())) return eInvalidInput;
  OdGePoint3d start, end;
  plane.projectAlong(line->fetchStartPoint(), direction, start);
  plane.projectAlong(line->fetchEndPoint(), direction, end);
  projected = newLine(start, end);
  return eOk;
}

OdResult OdDbCurvePE_Line::offsetCurves(const OdDbCurve* curve, double distance, OdRxObjectPtrArray& curves) const {
  const OdDbLine* line = curveAs<OdDbLine>(curve);
  const OdGePoint3d s = line->fetchStartPoint(), e = line->fetchEndPoint();
  OdGeVector3d v;
  // The side comes from the current UCS: its Z axis crossed with the line's direction. With world
  // axes, the line (0,0) to (10,0) and distance 2 give (0,2) to (10,2), so positive is to the
  // left.
  if (OdDbDatabase* db = line->residentDatabase())
    v = db->getUCSXDIR().crossProduct(db->getUCSYDIR()).crossProduct(e - s);
  // The cross product gives nothing for a line without a database, without length or along the UCS
  // Z axis. The line's own normal is then the offset direction.
  if (v.isNegligible()) v = line->fetchNormal();
  if (v.isNegligible() || !std::isfinite(distance)) return eInvalidInput;
  v.makeUnitLength();
  curves.push_back(OdRxObjectPtr(newLine(s + v * distance, e + v * distance)));
  return eOk;
}

OdResult OdDbCurvePE_Line::offsetCurvesForNormal(const OdDbCurve* curve, const OdGeVector3d& normal, double distance,
                                                 OdRxObjectPtrArray& curves) const {
  const OdDbLine* line = curveAs<OdDbLine>(curve);
  const OdGePoint3d s = line->fetchStartPoint(), e = line->fetchEndPoint();
  // The ends move along this vector, so it must be perpendicular to the line or the copy would
  // also slide lengthwise.
  if (normal.isNegligible() || !normal.isPerpendicularTo(e - s) || !std::isfinite(distance)) return eInvalidInput;
  const OdGeVector3d n = normal.normal();
  curves.push_back(OdRxObjectPtr(newLine(s + n * distance, e + n * distance)));
  return eOk;
}

OdResult OdDbCurvePE_Line::splitAtPoints(const OdDbCurve* curve, const OdGePoint3dArray& points,
                                         OdRxObjectPtrArray& curves) const {
  const OdDbLine* line = curveAs<OdDbLine>(curve);
  const OdGePoint3d s = line->fetchStartPoint();
  const OdGeVector3d d = line->fetchEndPoint() - s;
  if (d.isNegligible()) return eDegenerateGeometry;
  const OdGeVector3d u = d.normal();
  double previous = 0.0;
  // Each point closes the piece begun at the one before, so the stretch after the last point is
  // added only if the line's end is passed too. On a length of 10, points at 4 and 10 give 0 to 4
  // and 4 to 10. The points are taken in the caller's order, not sorted.
  for (const OdGePoint3d& point : points) {
    double param = 0.0;
    if (line->paramForPoint(point, param) != eOk) return eInvalidInput;
    // A repeated point, or the start given as first point, would make a piece without length and
    // adds nothing.
    if (param != previous) curves.push_back(OdRxObjectPtr(newLine(s + u * previous, s + u * param)));
    previous = param;
  }
  return eOk;
}

OdResult OdDbCurvePE_Line::splitAtParams(const OdDbCurve* curve, const OdGeDoubleArray& params,
                                         OdRxObjectPtrArray& curves) const {
  const OdDbLine* line = curveAs<OdDbLine>(curve);
  const OdGePoint3d s = line->fetchStartPoint();
  const OdGeVector3d d = line->fetchEndPoint() - s;
  if (d.isNegligible()) return eDegenerateGeometry;
  const double length = d.length();
  const OdGeVector3d u = d / length;
  double previous = 0.0;
  for (double param : params) {
    // The negated test also refuses NaN, for which both comparisons are false.
    if (!(param >= 0.0 && param <= length)) return eInvalidInput;
    if (param != previous) curves.push_back(OdRxObjectPtr(newLine(s + u * previous, s + u * param)));
    previous = param;
  }
  return eOk;
}

OdResult OdDbCurvePE_Line::extendToPoint(OdDbCurve* curve, bool atStart, const OdGePoint3d& point) const {
  OdDbLine* line = curveAs<OdDbLine>(curve);
  const OdGePoint3d s = line->fetchStartPoint(), e = line->fetchEndPoint();
  if (s.isEqualTo(e)) return eDegenerateGeometry;
  const OdGeLine3d through(s, e);
  if (!through.isOn(point)) return eInvalidInput;
  // Position as a fraction of the line, 0 at the start and 1 at the end. On a length of 10, a
  // point at 15 gives 1.5 and can become the new end; one at 5 gives 0.5 and is refused for either
  // end, as it would shorten the line.
  const double t = (point - s).dot(e - s) / (e - s).lengthSqrd();
  if (atStart) {
    if (t > 0.0) return eInvalidInput;
    line->assignStartPoint(point);
  } else {
    if (t < 1.0) return eInvalidInput;
    line->assignEndPoint(point);
  }
  return eOk;
}

OdResult OdDbCurvePE_Line::extendToParam(OdDbCurve* curve, double param) const {
  OdDbLine* line = curveAs<OdDbLine>(curve);
  const OdGePoint3d s = line->fetchStartPoint();
  const OdGeVector3d d = line->fetchEndPoint() - s;
  if (d.isNegligible()) return eDegenerateGeometry;
  if (!std::isfinite(param)) return eInvalidInput;
  const OdGeVector3d u = d.normal();
  // On a length of 10, -3 moves the start back by 3 and 12 moves the end on by 2. Once the start
  // has moved, parameters count from the new start, so values worked out earlier mark other
  // points.
  if (param < 0.0) {
    line->assignStartPoint(s + u * param);
    return eOk;
  }
  if (!(param > d.length())) return eInvalidInput;
  line->assignEndPoint(s + u * param);
  return eOk;
}

OdResult OdDbCurvePE_Line::makeSplineEntity(const OdDbCurve* curve, OdSmartPtr<OdDbSpline>& spline) const {
  const OdDbLine* line = curveAs<OdDbLine>(curve);
  spline = splineOf(OdGeNurbCurve3d(OdGeLineSeg3d(line->fetchStartPoint(), line->fetchEndPoint())));
  return eOk;
}

OdResult OdDbCurvePE_Line::nearestPointAlongDirection(const OdDbCurve* curve, const OdGePoint3d& given,
                                                      const OdGeVector3d& direction, bool extend,
                                                      OdGePoint3d& point) const {
  const OdDbLine* line = curveAs<OdDbLine>(curve);
  if (direction.isNegligible()) return eInvalidInput;
  const OdGePoint3d s = line->fetchStartPoint(), e = line->fetchEndPoint();
  OdDbCurvePtr projected;
  // Flattens the line onto the plane through the given point, finds the nearest point there, then
  // returns along the direction to the line. For the line (0,0,0) to (10,0,10), the point (4,5,0)
  // and direction Z, the flat answer is (4,0,0) and the final one (4,0,4).
  orthoProjectedCurve(line, OdGePlane(given, direction), projected);
  point = given;
  nearestPoint(projected.get(), given, extend, point);
  if (s.isEqualTo(e)) {
    point = s;
    return eOk;
  }
  OdGePoint3d meeting;
  // A line running along the direction has no single meeting point. Its flattened point already
  // lies on the infinite line, and without extend it is brought back to the segment.
  if (OdGeLine3d(s, e).intersectWith(OdGeLine3d(point, direction), meeting))
    point = meeting;
  else if (!extend)
    point = OdGeLineSeg3d(s, e).closestPointTo(point);
  return eOk;
}

OdResult OdDbCurvePE_Line::nearestPoint(const OdDbCurve* curve, const OdGePoint3d& given, bool extend,
                                        OdGePoint3d& point) const {
  const OdDbLine* line = curveAs<OdDbLine>(curve);
  const OdGePoint3d s = line->fetchStartPoint(), e = line->fetchEndPoint();
  // Equal ends give no direction for a line. They also arise when nearestPointAlongDirection
  // flattens a line that runs along its direction.
  if (s.isEqualTo(e))
    point = s;
  else if (extend)
    point = OdGeLine3d(s, e).closestPointTo(given);
  else
    point = OdGeLineSeg3d(s, e).closestPointTo(given);
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// Arcs.

OdResult OdDbCurvePE_Arc::orthoProjectedCurve(const OdDbCurve* curve, const OdGePlane& plane,
                                              OdDbCurvePtr& projected) const {
  return projectedCurve(curve, plane, plane.normal(), projected);
}

OdResult OdDbCurvePE_Arc::projectedCurve(const OdDbCurve* curve, const OdGePlane& plane, const OdGeVector3d& direction,
                                         OdDbCurvePtr& projected) const {
  const OdDbArc* arc = curveAs<OdDbArc>(curve);
  if (direction.isNegligible() || direction.isPerpendicularTo(plane.normal())) return eInvalidInput;
  const ArcFrame f = arcFrameOf(arc);
  // This case must be taken out before the matrix projection below, since the arc collapses into a
  // segment.
  if (direction.isPerpendicularTo(f.normal)) {
    // Seen edge-on the arc is the segment of its points' extent across the direction.
    const OdGeVector3d w = direction.crossProduct(f.normal).normal();
    double low = 0.0, high = 0.0;
    acrossRange(f, w, low, high);
    OdGePoint3d from, to;
    plane.projectAlong(f.centre + w * low, direction, from);
    plane.projectAlong(f.centre + w * high, direction, to);
    OdDbLinePtr line = newLine(from, to);
    line->assign2dNormal(plane.normal());
    projected = line;
    return eOk;
  }
  OdDbEntityPtr copy;
  // The copy need not be an arc, so it is cast only to the general curve class. A null copy is
  // passed on as a null projected curve with eOk, so callers must test the pointer as well as the
  // status.
  arc->transformedCopy(OdGeMatrix3d::makeParallelProjection(plane, direction), copy);
  if (copy.isNull()) {
    projected = OdDbCurvePtr();
    return eOk;
  }
  projected = OdDbCurvePtr::cast(copy.get());
  if (projected.isNull()) throw OdError_NotThatKindOfClass(copy->classDescriptor(), OdDbCurve::desc());
  return eOk;
}

OdResult OdDbCurvePE_Arc::offsetCurves(const OdDbCurve* curve, double distance, OdRxObjectPtrArray& curves) const {
  const OdDbArc* arc = curveAs<OdDbArc>(curve);
  const double radius = arc->fetchRadius() + distance;
  // A positive distance moves the arc outwards. On radius 5, a distance of -5 or less leaves no
  // circle and is refused; the negated test also catches NaN.
  if (!(radius > 0.0) || !std::isfinite(radius)) return eInvalidInput;
  OdDbArcPtr copy = copyOf(arc);
  copy->assignRadius(radius);
  curves.push_back(OdRxObjectPtr(copy));
  return eOk;
}

OdResult OdDbCurvePE_Arc::offsetCurvesForNormal(const OdDbCurve* curve, const OdGeVector3d& normal, double distance,
                                                OdRxObjectPtrArray& curves) const {
  const OdDbArc* arc = curveAs<OdDbArc>(curve);
  if (normal.isNegligible() || !arc->fetchNormal().isParallelTo(normal)) return eInvalidInput;
  return offsetCurves(arc, distance, curves);
}

OdResult OdDbCurvePE_Arc::splitAtPoints(const OdDbCurve* curve, const OdGePoint3dArray& points,
                                        OdRxObjectPtrArray& curves) const {
  const OdDbArc* arc = curveAs<OdDbArc>(curve);
  if (points.isEmpty()) return eOk;
  const ArcFrame f = arcFrameOf(arc);
  // Same scheme as for lines, with angles as positions: on an arc from 0 to 90 degrees, points at
  // 30 and 90 give 0 to 30 and 30 to 90.
  double previous = f.startAngle;
  for (const OdGePoint3d& point : points) {
    double param = 0.0;
    if (!arcParamOf(f, point, param)) return eInvalidInput;
    if (param != previous) curves.push_back(OdRxObjectPtr(piece(arc, previous, param)));
    previous = param;
  }
  return eOk;
}

OdResult OdDbCurvePE_Arc::splitAtParams(const OdDbCurve* curve, const OdGeDoubleArray& params,
                                        OdRxObjectPtrArray& curves) const {
  const OdDbArc* arc = curveAs<OdDbArc>(curve);
  if (params.isEmpty()) return eOk;
  const double a0 = arc->fetchStartAngle(), a1 = arc->fetchEndAngle();
  double previous = a0;
  for (double param : params) {
    if (!(param >= a0 && param <= a1)) return eInvalidInput;
    if (param != previous) curves.push_back(OdRxObjectPtr(piece(arc, previous, param)));
    previous = param;
  }
  return eOk;
}

OdResult OdDbCurvePE_Arc::extendToPoint(OdDbCurve* curve, bool atStart, const OdGePoint3d& point) const {
  OdDbArc* arc = curveAs<OdDbArc>(curve);
  const ArcFrame f = arcFrameOf(arc);
  // arcParamOf answers false both off the circle and on the circle outside the arc. Only the
  // second kind can extend the arc, so the first is sorted out here.
  if (std::fabs(point.distanceTo(f.centre) - f.radius) > geDefaultTolerance.equalPoint()) return eInvalidInput;
  double param = 0.0;
  if (arcParamOf(f, point, param)) return eInvalidInput;
  // The turn between the old end and the point is applied to the stored angle. On an arc from 0 to
  // 90 degrees, a point at 120 moves the end to 90 + 30 = 120, and a point at 300 moves the start
  // to 0 - 60 = -60.
  if (atStart)
    arc->assignStartAngle(f.startAngle - (point - f.centre).angleAround(f.start - f.centre, f.normal));
  else
    arc->assignEndAngle(f.endAngle + (f.end - f.centre).angleAround(point - f.centre, f.normal));
  return eOk;
}

OdResult OdDbCurvePE_Arc::extendToParam(OdDbCurve* curve, double param) const {
  OdDbArc* arc = curveAs<OdDbArc>(curve);
  if (!std::isfinite(param)) return eInvalidInput;
  // A value between the two angles, or equal to one, would not lengthen the arc and is refused.
  if (arc->fetchStartAngle() > param)
    arc->assignStartAngle(param);
  else if (arc->fetchEndAngle() < param)
    arc->assignEndAngle(param);
  else
    return eInvalidInput;
  return eOk;
}

OdResult OdDbCurvePE_Arc::makeSplineEntity(const OdDbCurve* curve, OdSmartPtr<OdDbSpline>& spline) const {
  const OdDbArc* arc = curveAs<OdDbArc>(curve);
  spline = splineOf(OdGeNurbCurve3d(OdGeEllipArc3d(threePointArc(arcFrameOf(arc))), 0));
  return eOk;
}

OdResult OdDbCurvePE_Arc::nearestPointAlongDirection(const OdDbCurve* curve, const OdGePoint3d& given,
                                                     const OdGeVector3d& direction, bool extend,
                                                     OdGePoint3d& point) const {
  const OdDbArc* arc = curveAs<OdDbArc>(curve);
  if (direction.isNegligible()) return eInvalidInput;
  const ArcFrame f = arcFrameOf(arc);
  const OdGePlane plane(given, direction);
  const OdGeVector3d u = direction.normal();
  if (direction.isPerpendicularTo(f.normal)) {
    // Seen edge-on: the circle's point behind the point picked across the direction.
    const OdGeVector3d w = direction.crossProduct(f.normal).normal();
    const OdGePoint3d foot = footOn(plane, f.centre);
    double low = -f.radius, high = f.radius;
    if (!extend) acrossRange(f, w, low, high);
    // Signed distance of the given point from the centre across the direction, held to the part
    // the arc covers, or the whole circle with extend.
    const double across = std::clamp((given - foot).dot(w), low, high);
    const OdGePoint3d g = foot + w * across;
    // Half the chord that runs along the direction at this offset: radius 5 and across 3 give 4.
    // The max keeps rounding at the rim from handing sqrt a negative number.
    const double k = std::sqrt(std::max(0.0, f.radius * f.radius - across * across));
    if (extend) {
      point = f.centre + w * across + u * k;
      return eOk;
    }
    bool found = false;
    // Either crossing may lie off the arc. If both are on it, the one nearer to the given point's
    // plane wins, and a tie keeps the first.
    for (double sign : {1.0, -1.0}) {
      const OdGePoint3d candidate = f.centre + w * across + u * (sign * k);
      double param = 0.0;
      if (!arcParamOf(f, candidate, param)) continue;
      // The found test comes first because until then point still holds whatever the caller passed
      // in.
      if (!found || candidate.distanceTo(g) < point.distanceTo(g)) point = candidate;
      found = true;
    }
    return found ? eOk : eInvalidInput;
  }
  OdDbCurvePtr projected;
  OdResult status = orthoProjectedCurve(arc, plane, projected);
  if (status != eOk) return status;
  if (projected.isNull()) return eInvalidInput;
  OdGePoint3d near;
  // A projected arc already faces the direction, so its plain nearest point is enough. Other
  // curves must still be asked along the direction.
  if (!OdDbArcPtr::cast(projected.get()).isNull())
    status = nearestPoint(projected.get(), given, extend, near);
  else
    status = projected->nearestPointAlongDirection(given, direction, extend, near);
  if (status != eOk) return status;
  // The point found lies in the projection plane; this carries it back along the direction into
  // the arc's own plane.
  if (!OdGePlane(f.centre, f.normal).projectAlong(near, direction, point)) return eInvalidInput;
  return eOk;
}

OdResult OdDbCurvePE_Arc::nearestPoint(const OdDbCurve* curve, const OdGePoint3d& given, bool extend,
                                       OdGePoint3d& point) const {
  const OdDbArc* arc = curveAs<OdDbArc>(curve);
  const ArcFrame f = arcFrameOf(arc);
  if (extend)
    point = OdGeCircArc3d(f.centre, f.normal, f.radius).closestPointTo(given);
  else
    point = threePointArc(f).closestPointTo(given);
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// Module.

struct OdCurveFunctionsModule::Extensions {
  // Both objects live exactly as long as this struct. The class descriptors are given their
  // addresses, so they have to be detached before the module is destroyed.
  OdStaticRxObject<OdDbCurvePE_Line> line;
  OdStaticRxObject<OdDbCurvePE_Arc> arc;
};

OdCurveFunctionsModule::OdCurveFunctionsModule() : m_extensions(new Extensions) {}
OdCurveFunctionsModule::~OdCurveFunctionsModule() { delete m_extensions; }

void OdCurveFunctionsModule::initializeModule() {
  // Tested before anything is registered, so a throw here leaves nothing half attached.
  if (!OdDbLine::desc() || !OdDbArc::desc() || !OdDbCurvePE::desc()) throw OdError(eNotInitializedYet);
  OdDbCurvePE_Line::rxInit();
  OdDbLine::desc()->addExtension(OdDbCurvePE::desc(), &m_extensions->line);
  OdDbCurvePE_Arc::rxInit();
  OdDbArc::desc()->addExtension(OdDbCurvePE::desc(), &m_extensions->arc);
}

void OdCurveFunctionsModule::uninitializeModule() {
  // The descriptors are tested again because a class may be gone by now. Detaching comes before
  // rxUninit, so no entity class still refers to an extension whose own class has been taken down.
  if (OdDbCurvePE::desc()) {
    if (OdDbArc::desc()) OdDbArc::desc()->removeExtension(OdDbCurvePE::desc());
    if (OdDbLine::desc()) OdDbLine::desc()->removeExtension(OdDbCurvePE::desc());
  }
  OdDbCurvePE_Line::rxUninit();
  OdDbCurvePE_Arc::rxUninit();
}

OdRxModule* createCurveFunctionsModule(const OdString& moduleName) {
  return new OdRxStaticModule<OdCurveFunctionsModule>(moduleName);
}
