/*
 * Stores, queries, draws and splits a database spline whose geometry is a NURBS curve kept in the
 * implementation object. Definitions by control points and by fit points both go through
 * assignDefinition, which builds a separate curve and replaces the stored one only after each step
 * has succeeded. Planarity is cached in status bits: a new definition or a transform marks it
 * stale, and updatePlanarity works it out again. Parameter queries first get the range from the
 * knots, give up when there are none, and then ask the NURBS curve. An extension attached to the
 * class takes over paramForPoint and fetchArea.
 */
#include "entities/curves/OdDbSpline.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "database/core/OdStripedLockGuard.h"
#include "database/entity/OdDbEntityImpl.h"
#include "entities/curves/OdDbSplineImpl.h"
#include "entities/curves/OdDbSplinePE.h"
#include "geometry/nurbs/OdGe_NurbCurve3dImpl.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/surfaces/OdGePointSetPlane.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "database/filers/OdDbFiledCounts.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/math/OdGeParamInterval.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"

// A new spline is not empty: it gets fit data from (0, 0, 0) to (1, 0, 0) with both tangents along
// X, so a fresh object already has a curve behind its queries.
OdDbSplineImpl::OdDbSplineImpl() {
  OdGePoint3dArray points;
  points.push_back(OdGePoint3d(0, 0, 0));
  points.push_back(OdGePoint3d(1, 0, 0));
  m_curve.setFitData(points, OdGeVector3d(1, 0, 0), OdGeVector3d(1, 0, 0), 0, OdGeTolerance{1e-10, 1e-10});
}

ODDB_DEFINE_MEMBERS(OdDbSpline, OdDbSplineImpl, OdDbCurve, OdDbCurve)

namespace {

OdDbSplineImpl* splineImpl(const OdDbSpline* spline) { return OdDbSplineImpl::getImpl(spline); }

// Equal neighbours pass, since repeated knots are normal in a NURBS curve. The negated comparison
// also refuses a NaN, which a plain less-than test would let through. 0, 0, 1, 1 passes, while 0,
// 1, 0.5 fails at the last value. Arrays of no or one knot pass too, so callers check the count
// separately.
bool knotsAscend(const OdGeDoubleArray& knots) {
  for (OdUInt32 i = 1; i < knots.size(); ++i)
    if (!(knots[i] >= knots[i - 1])) return false;
  return true;
}

// Exact comparison is enough for vectors from unitOrZero, which are either of unit length or zero.
bool isZero(const OdGeVector3d& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 0.0; }

// A tangent of unit length, or zero when it is too short to have a direction.
OdGeVector3d unitOrZero(const OdGeVector3d& v) {
  OdGeVector3d unit = v;
  int status = 0;
  // A nonzero status means the vector was too short to normalise. The zero vector returned then is
  // what assignDefinition reads as a tangent not given.
  unit.normalizeWithStatus(OdGeTolerance{1e-10, 1e-10}, status);
  return status == 0 ? unit : OdGeVector3d();
}

}  // namespace

// Adds a point under the limits on fit points. False means the point is unacceptable, while a
// point that repeats the last one is dropped and still gives true. Only the last kept point is
// compared, so a final point equal to the first one stays in the list.
bool OdDbSplineImpl::appendFitPoint(OdGePoint3dArray& points, const OdGePoint3d& p) {
  // Written as a negated comparison so that NaN coordinates are refused as well.
  if (!(p.asVector().length() <= 1e31)) return false;
  if (!points.isEmpty()) {
    const double step = p.distanceTo(points.last());
    if (!(step <= 1e16)) return false;
    // A dropped point does not become the reference for the next one. For x values 0, 5e-11 and
    // 1.2e-10, the second is dropped and the third is kept, because it is measured from 0.
    if (step <= 1e-10) return true;
  }
  points.push_back(p);
  return true;
}

// Takes the fit points when there are any and the control points and knots otherwise, and reports
// failure as false so that the caller chooses the error. All work happens on a local curve, so a
// refused definition leaves the stored curve, knot tolerance and planarity as they were.
bool OdDbSplineImpl::assignDefinition(const OdDbSplineDefinition& d) {
  if (d.degree < 1 || d.degree > 25) return false;
  try {
    OdGeNurbCurve3d curve;
    if (!d.fitPoints.isEmpty()) {
      if (d.fitPoints.size() < 2) return false;
      // Tangents are reduced to unit length or zero first, so that the flags passed to
      // setFitTangents mark a tangent too short to have a direction as not given.
      const OdGeVector3d start = unitOrZero(d.startTangent), end = unitOrZero(d.endTangent);
      curve.setFitData(d.degree, d.fitPoints, OdGeTolerance{d.fitTolerance, d.fitTolerance});
      curve.setFitTangents(start, end, !isZero(start), !isZero(end));
      // 15 and 16 name no way of placing fit knots; such curves keep the chord one.
      if (m_knotParam >= 0 && m_knotParam <= 2) curve.setFitKnotParameterization(m_knotParam);
    } else {
      // A knot vector must not decrease and must fit the control points.
      if (!knotsAscend(d.knots) || d.controlPoints.size() < 2 ||
          d.knots.size() != d.controlPoints.size() + static_cast<OdUInt32>(d.degree) + 1)
        return false;
      // Weights count only for a rational curve. For any other curve an empty array is passed on,
      // whatever d.weights holds.
      if (d.rational && d.weights.size() != d.controlPoints.size()) return false;
      // The sizes agree by now: degree 3 with 4 control points comes with 4 + 3 + 1 = 8 knots, for
      // example 0, 0, 0, 0, 1, 1, 1, 1.
      curve.set(d.degree, OdGeKnotSequence(d.knots, d.knotTolerance), d.controlPoints,
                d.rational ? d.weights : OdGeDoubleArray(), d.periodic);
    }
    // Closing comes before the curve is stored, so an OdError raised by it ends in the handler
    // below with the old curve still in place.
    if (d.closed) curve.makeClosed();
    m_curve = curve;
    // A fit definition does not set the knot tolerance; the value stored earlier stays.
    if (d.fitPoints.isEmpty()) m_knotTolerance = d.knotTolerance;
  } catch (const OdError&) {
    return false;
  }
  markPlanarityStale();
  return true;
}

// Settles the shape of a closed fit curve that m_curve already holds. When control describes a
// usable curve, it becomes the definition and the present fit data are kept beside it; otherwise
// the curve is converted to a periodic one. Open curves, and curves with fewer than two fit
// points, are left alone.
void OdDbSplineImpl::closeFitCurve(const OdDbSplineDefinition& d, const OdDbSplineDefinition& control) {
  if (!d.closed || d.fitPoints.isEmpty() || m_curve.numFitPoints() < 2) return;
  OdGe_NurbCurve3dImpl* impl = m_curve.nurbImpl();
  if (!impl) return;
  try {
    // The same conditions that assignDefinition sets, repeated because this control data goes
    // straight to the NURBS implementation.
    const bool usable =
        control.degree >= 1 && control.degree <= 25 && knotsAscend(control.knots) &&
        control.controlPoints.size() >= 2 &&
        control.knots.size() == control.controlPoints.size() + static_cast<OdUInt32>(control.degree) + 1 &&
        (!control.rational || control.weights.size() == control.controlPoints.size());
    if (usable) {
      // The fit points, tangents and tolerance are copied out first, because the call below sets
      // the control definition and the fit data together and needs them as arguments.
      OdGePoint3dArray fit;
      for (int i = 0; i < m_curve.numFitPoints(); ++i) {
        OdGePoint3d p;
        if (m_curve.getFitPointAt(i, p)) fit.push_back(p);
      }
      OdGeVector3d start, end;
      bool startGiven = false, endGiven = false;
      m_curve.getFitTangents(start, end, startGiven, endGiven);
      OdGeTolerance tolerance;
      m_curve.getFitTolerance(tolerance);
      impl->setDefinitionAndFitData(control.degree, OdGeKnotSequence(control.knots, control.knotTolerance),
                                    control.controlPoints, control.rational ? control.weights : OdGeDoubleArray(), fit,
                                    start, end, startGiven, endGiven, false, tolerance);
      return;
    }
    // Reached only when the control data is not usable.
    m_curve.convertToPeriodic();
  } catch (const OdError&) {
    // Too many fit points for the periodic system: the clamped closing stays.
  }
}

// Does work only in the stale state, where kLinearOrStale is set and kPlanar is not, so repeated
// calls cost little. Afterwards kPlanar alone means planar with a valid m_normal, neither bit
// means not planar, and both bits together mean linear. Changing one bit by itself elsewhere can
// therefore turn one state into another.
void OdDbSplineImpl::updatePlanarity() {
  if (!(m_status & kLinearOrStale) || (m_status & kPlanar)) return;
  OdGePoint3dArray points;
  const int fitCount = m_curve.numFitPoints();
  if (fitCount == 0) {
    // Points of a NURBS curve are weighted averages of its control points, so a plane that holds
    // all of these holds the curve.
    for (int i = 0; i < m_curve.numControlPoints(); ++i) points.push_back(m_curve.controlPointAt(i));
  } else {
    for (int i = 0; i < fitCount; ++i) {
      OdGePoint3d p;
      if (m_curve.getFitPointAt(i, p)) points.push_back(p);
    }
    OdGeVector3d start, end;
    bool startGiven = false, endGiven = false;
    m_curve.getFitTangents(start, end, startGiven, endGiven);
    if (!points.isEmpty()) {
      // Copied before anything is appended, since push_back changes what last() returns.
      const OdGePoint3d first = points.first(), last = points.last();
      // An end tangent can pull the curve out of the plane of its fit points, so each tangent is
      // turned into an extra point for the test. With fit points (0, 0, 0), (1, 0, 0) and (1, 1,
      // 0) and the end tangent (0, 0, 1), the extra point (1, 1, 1) shows that z = 0 does not hold
      // the curve.
      if (!isZero(end)) points.push_back(last + end);
      if (!isZero(start)) points.push_back(first + start);
    }
  }
  OdGePlane plane;
  const OdInt32 answer = computePlaneThroughPoints(points, plane);
  if (answer == 0) {
    m_normal = plane.normal();
    // Makes a curve parallel to the XY plane report +Z whichever way the computed plane faces.
    // Only an exact -Z is turned round; other normals keep their sign.
    if (m_normal.x == 0.0 && m_normal.y == 0.0 && m_normal.z == -1.0) m_normal = OdGeVector3d(0, 0, 1);
    m_status = static_cast<OdUInt8>((m_status | kPlanar) & ~kLinearOrStale);
  } else if (answer == 12) {
    // Clearing both bits records that no single plane holds the points, and also that the answer
    // is settled.
    m_status = static_cast<OdUInt8>(m_status & ~(kPlanar | kLinearOrStale));
  } else {
    // The linear state: no single plane is defined, so m_normal is not updated.
    m_status = static_cast<OdUInt8>(m_status | kPlanar | kLinearOrStale);
  }
}

// Compares the stored end points, fit points if there are any and control points otherwise,
// without evaluating the curve. Ends less than 1e-6 apart count as closed. A curve with neither
// kind of point throws.
bool OdDbSplineImpl::isClosedByEnds() const {
  OdGePoint3d first, last;
  const int fitCount = m_curve.numFitPoints();
  if (fitCount > 0) {
    m_curve.getFitPointAt(0, first);
    m_curve.getFitPointAt(fitCount - 1, last);
  } else {
    const int count = m_curve.numControlPoints();
    if (count == 0) throw OdError(eDegenerateGeometry);
    first = m_curve.controlPointAt(0);
    last = m_curve.controlPointAt(count - 1);
  }
  return first.distanceTo(last) < 1e-6;
}

double OdDbSplineImpl::knotTolerance() const { return m_knotTolerance; }

OdDbSplinePtr OdDbSpline::createObject() {
  // The class descriptor has to exist before an object can be allocated through it.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbSplinePtr(allocatePairedObject(), kOdAdopt);
}

OdUInt32 OdDbSpline::fetchFlags() const {
  requireReadable();
  return splineImpl(this)->m_flags;
}
void OdDbSpline::assignFlags(OdUInt32 flags) {
  requireWritable();
  splineImpl(this)->m_flags = flags;
}
// Returns the stored curve itself, not a copy. The reference follows later edits and must not
// outlive the spline.
const OdGeNurbCurve3d& OdDbSpline::curve() const {
  requireReadable();
  return splineImpl(this)->m_curve;
}

OdInt32 OdDbSpline::fetchKnotParameterization() const {
  requireReadable();
  return splineImpl(this)->m_knotParam;
}

void OdDbSpline::assignNurbsData(int degree, bool rational, bool closed, bool periodic,
                                 const OdGePoint3dArray& controlPoints, const OdGeKnotSequence& knots,
                                 const OdGeDoubleArray& weights, double controlPointTolerance, double knotTolerance) {
  // Only the knot values are passed on; the knot tolerance comes from the argument and not from
  // the sequence.
  assignNurbsDataFromValues(degree, rational, closed, periodic, controlPoints, knots.values(), weights,
                            controlPointTolerance, knotTolerance);
}

void OdDbSpline::assignNurbsDataFromValues(int degree, bool rational, bool closed, bool periodic,
                                           const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& knots,
                                           const OdGeDoubleArray& weights, double controlPointTolerance,
                                           double knotTolerance) {
  requireWritable();
  OdDbSplineDefinition d;
  d.degree = degree;
  d.rational = rational;
  d.closed = closed;
  d.periodic = periodic;
  d.controlPoints = controlPoints;
  d.knots = knots;
  d.weights = weights;
  d.knotTolerance = knotTolerance;
  // A refused definition changes nothing, so the spline keeps its old curve when this throws. The
  // control point tolerance is stored afterwards for the same reason.
  if (!splineImpl(this)->assignDefinition(d)) throw OdError(eGeneralModelingFailure);
  splineImpl(this)->m_controlTolerance = controlPointTolerance;
}

void OdDbSpline::assignFitData(const OdGePoint3dArray& fitPoints, int degree, double fitTolerance,
                               const OdGeVector3d& startTangent, const OdGeVector3d& endTangent) {
  requireWritable();
  // No control data is filled in. An empty fitPoints array therefore ends in the control point
  // branch of assignDefinition, which refuses it for having fewer than two control points.
  OdDbSplineDefinition d;
  d.degree = degree;
  d.fitTolerance = fitTolerance;
  d.startTangent = startTangent;
  d.endTangent = endTangent;
  for (const OdGePoint3d& p : fitPoints) {
    // Unlike a file, a caller's repeated point is kept.
    if (!(p.asVector().length() <= 1e31) || (!d.fitPoints.isEmpty() && !(p.distanceTo(d.fitPoints.last()) <= 1e16)))
      OdGeGlobalHooks::reportError(eGeneralModelingFailure);
    d.fitPoints.push_back(p);
  }
  if (!splineImpl(this)->assignDefinition(d)) throw OdError(eGeneralModelingFailure);
}

void OdDbSpline::getNurbsDataInto(int& degree, bool& rational, bool& closed, bool& periodic,
                                  OdGePoint3dArray& controlPoints, OdGeDoubleArray& knots, OdGeDoubleArray& weights,
                                  double& controlPointTolerance, double& knotTolerance) const {
  requireReadable();
  const OdDbSplineImpl* self = splineImpl(this);
  const OdDbSplineNurbs n(self->m_curve);
  degree = n.degree;
  rational = n.rational;
  controlPoints = n.points;
  weights = n.weights;
  knots = n.knots.values();
  controlPointTolerance = self->m_controlTolerance;
  knotTolerance = self->m_knotTolerance;
  // Worked out from the present geometry and tolerance, not remembered from the values passed to
  // assignNurbsData.
  closed =
      !controlPoints.isEmpty() && controlPoints.first().distanceTo(controlPoints.last()) <= self->m_controlTolerance;
  periodic = self->isClosedByEnds();
}

int OdDbSpline::fetchControlPointCount() const { return curve().numControlPoints(); }
OdGePoint3d OdDbSpline::fetchControlPointAt(int index) const {
  if (index < 0 || index >= fetchControlPointCount()) throw OdError_InvalidIndex();
  return curve().controlPointAt(index);
}
int OdDbSpline::fetchFitPointCount() const { return curve().numFitPoints(); }
OdGePoint3d OdDbSpline::fetchFitPointAt(int index) const {
  OdGePoint3d p;
  // The curve judges the index, and its refusal becomes the same exception that
  // fetchControlPointAt throws.
  if (!curve().getFitPointAt(index, p)) throw OdError_InvalidIndex();
  return p;
}

bool OdDbSpline::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  // Threads drawing one spline of a threaded drawing take turns.
  OdStripedLockGuard lock(this, residentDatabase());
  OdGiWorldGeometry* geometry = worldDraw ? worldDraw->worldGeometry() : nullptr;
  if (!geometry) return true;
  geometry->drawNurbsCurve(splineImpl(this)->m_curve);
  if (splineImpl(this)->m_flags & kFrameShown) {
    for (int i = 0; i < fetchControlPointCount(); ++i) {
      // A polyline between two equal points has no length and marks the control point as a dot.
      const OdGePoint3d dot[2] = {fetchControlPointAt(i), fetchControlPointAt(i)};
      geometry->drawPolylinePoints(2, dot, nullptr, -1);
    }
  }
  return true;
}

OdResult OdDbSpline::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  splineImpl(this)->m_curve.transformBy(xform);
  // The cached normal belongs to the curve before the transform.
  splineImpl(this)->markPlanarityStale();
  transformXDataPoints(this, xform);
  return eOk;
}

OdResult OdDbSpline::geometricExtents(OdGeExtents3d& extents) const {
  requireReadable();
  // The curve lies inside the hull of its control points.
  const int n = fetchControlPointCount();
  if (n == 0) return eInvalidExtents;
  OdGeExtents3d box;
  // The box can be larger than the curve. A single quadratic arc with equal weights over (0, 0,
  // 0), (1, 2, 0) and (2, 0, 0) rises only to y = 1, while the box reaches y = 2.
  for (int i = 0; i < n; ++i) box.includePoint(fetchControlPointAt(i));
  extents = box;
  return eOk;
}

bool OdDbSpline::isClosedCurve() const { return curveEndsMeet(this); }

OdResult OdDbSpline::fetchStartParam(double& param) const {
  requireReadable();
  // Without knots there is no interval to ask for. The queries that need a range pass this result
  // on to their callers.
  if (splineImpl(this)->m_curve.numKnots() == 0) return eDegenerateGeometry;
  OdGeParamInterval interval;
  splineImpl(this)->m_curve.getInterval(interval);
  param = interval.lowerLimit();
  return eOk;
}

OdResult OdDbSpline::fetchEndParam(double& param) const {
  requireReadable();
  if (splineImpl(this)->m_curve.numKnots() == 0) return eDegenerateGeometry;
  OdGeParamInterval interval;
  splineImpl(this)->m_curve.getInterval(interval);
  param = interval.upperLimit();
  return eOk;
}

OdResult OdDbSpline::fetchStartPoint(OdGePoint3d& point) const {
  requireReadable();
  if (splineImpl(this)->m_curve.numControlPoints() == 0) return eDegenerateGeometry;
  point = splineImpl(this)->m_curve.startPoint();
  return eOk;
}

OdResult OdDbSpline::fetchEndPoint(OdGePoint3d& point) const {
  requireReadable();
  if (splineImpl(this)->m_curve.numControlPoints() == 0) return eDegenerateGeometry;
  point = splineImpl(this)->m_curve.endPoint();
  return eOk;
}

OdResult OdDbSpline::pointForParam(double param, OdGePoint3d& point) const {
  double start = 0, end = 0;
  // fetchStartParam also makes the read check, so this method has none of its own.
  OdResult result = fetchStartParam(start);
  if (result == eOk) result = fetchEndParam(end);
  if (result != eOk) return result;
  // The slack admits parameters that rounding put just outside the range, and the negated form
  // refuses a NaN. An accepted parameter is evaluated as it is, without clamping.
  if (!(param >= start - 1e-10 && param <= end + 1e-10)) return eInvalidInput;
  point = splineImpl(this)->m_curve.evalPoint(param);
  return eOk;
}

// -------------------------------------------------------------------------------------------------
// The curve queries the NURBS curve answers.

namespace {

// Equal to the slack in pointForParam, so paramForPoint and the derivatives accept the same
// parameters as that method.
constexpr double kParamSlack = 1e-10;

// The parameter range, or 147 without knots.
OdResult rangeOf(const OdDbSpline* spline, double& start, double& end) {
  OdResult result = spline->fetchStartParam(start);
  if (result == eOk) result = spline->fetchEndParam(end);
  return result;
}

}  // namespace

namespace {
// The extension attached to the spline class, if any.
OdDbSplinePEPtr splineExtension(const OdDbSpline* spline) {
  // The extension class may not be registered, or may be registered without being attached to the
  // spline. Either case gives an empty pointer, which callers take as the sign to compute the
  // answer themselves.
  OdRxObject* found = OdDbSplinePE::desc() ? spline->queryInterface(OdDbSplinePE::desc()) : nullptr;
  return found ? OdDbSplinePEPtr(static_cast<OdDbSplinePE*>(found), kOdAdopt) : OdDbSplinePEPtr();
}
}  // namespace

OdResult OdDbSpline::paramForPoint(const OdGePoint3d& point, double& param) const {
  // An attached extension answers alone; the range and distance checks below are not applied to
  // its result.
  if (OdDbSplinePEPtr pe = splineExtension(this)) return pe->paramForPoint(this, point, param);
  double start = 0, end = 0;
  const OdResult result = rangeOf(this, start, end);
  if (result != eOk) return result;
  const OdGeNurbCurve3d& c = splineImpl(this)->m_curve;
  const double t = c.paramOf(point);
  // Evaluating the curve at the found parameter and comparing with the given point refuses a point
  // that lies off the curve, even when its parameter is in range.
  if (!(t >= start - kParamSlack && t <= end + kParamSlack) || !c.evalPoint(t).isEqualTo(point)) return eInvalidInput;
  param = t;
  return eOk;
}

OdResult OdDbSpline::distanceForParam(double param, double& distance) const {
  double start = 0, end = 0;
  const OdResult result = rangeOf(this, start, end);
  if (result != eOk) return result;
  // Out of range parameters are clamped here, where pointForParam refuses them. On the range 0 to
  // 1, the parameter 1.5 gives the full length and -0.5 gives 0.
  const double to = param < start ? start : (param > end ? end : param);
  distance = splineImpl(this)->m_curve.length(start, to);
  return eOk;
}

OdResult OdDbSpline::paramForDistance(double distance, double& param) const {
  double start = 0, end = 0;
  const OdResult result = rangeOf(this, start, end);
  if (result != eOk) return result;
  try {
    // paramAtArc reports failure by throwing, while this interface returns codes, so the handler
    // turns the one into the other.
    param = splineImpl(this)->m_curve.paramAtArc(start, distance, true);
  } catch (const OdError& e) {
    return e.code();
  }
  return eOk;
}

namespace {
// Serves the first and second derivative queries, with order 1 or 2. The output is written only on
// success.
OdResult derivativeAt(const OdDbSpline* spline, const OdGeNurbCurve3d& c, double param, int order, OdGeVector3d& out) {
  double start = 0, end = 0;
  const OdResult result = rangeOf(spline, start, end);
  if (result != eOk) return result;
  if (!(param >= start - kParamSlack && param <= end + kParamSlack)) return eInvalidInput;
  OdGeVector3dArray derivatives;
  c.evalPoint(param, order, derivatives);
  // The evaluator may deliver fewer derivatives than asked for. The derivative of order n sits at
  // index n - 1, so the count is checked before the array is read.
  if (derivatives.size() < static_cast<unsigned>(order)) return eInvalidInput;
  out = derivatives[order - 1];
  return eOk;
}
}  // namespace

OdResult OdDbSpline::firstDerivativeForParam(double param, OdGeVector3d& derivative) const {
  requireReadable();
  return derivativeAt(this, splineImpl(this)->m_curve, param, 1, derivative);
}

OdResult OdDbSpline::secondDerivativeForParam(double param, OdGeVector3d& derivative) const {
  requireReadable();
  return derivativeAt(this, splineImpl(this)->m_curve, param, 2, derivative);
}

OdResult OdDbSpline::fetchArea(double& area) const {
  requireReadable();
  if (OdDbSplinePEPtr pe = splineExtension(this)) return pe->fetchArea(this, area);
  const OdGeNurbCurve3d& c = splineImpl(this)->m_curve;
  OdGeExtents3d box;
  for (int i = 0; i < c.numControlPoints(); ++i) box.includePoint(c.controlPointAt(i));
  // The tolerance grows with the drawing size of the curve: a box diagonal of 100 gives 0.01. The
  // floor of 1e-10 covers tiny curves and an empty box.
  double tolerance = box.isNonEmpty() ? 1e-4 * (box.maxPoint() - box.minPoint()).length() : 0.0;
  if (tolerance < 1e-10) tolerance = 1e-10;
  double value = 0.0;
  // When no area can be computed, the caller's value stays untouched.
  if (!c.areaOf(0.0, 0.0, value, OdGeTolerance{tolerance, tolerance})) return eNotApplicable;
  area = value;
  return eOk;
}

void OdDbSpline::reverseDirection() {
  requireWritable();
  // Reversal leaves the curve in the same plane, so the cached planarity is not marked stale.
  splineImpl(this)->m_curve.reverseParam();
}

bool OdDbSpline::liesInPlane() const {
  requireReadable();
  return splineImpl(this)->isPlanar();
}

OdResult OdDbSpline::planeOf(OdGePlane& plane, OdInt32& planarity) const {
  requireReadable();
  OdDbSplineImpl* self = splineImpl(this);
  // Tested before planarity because updatePlanarity sets the planar bit for a linear curve too.
  // Both early returns fill in planarity along with their error code, but leave the plane alone.
  if (self->isLinear()) {
    planarity = 2;
    return eDegenerateGeometry;
  }
  if (!self->isPlanar()) {
    planarity = 0;
    return eNonCoplanarGeometry;
  }
  OdGePoint3d origin;
  // Any point of the curve's plane would serve as origin. The first one is taken from the same
  // kind of points that updatePlanarity used.
  if (self->m_curve.numFitPoints() > 0) {
    self->m_curve.getFitPointAt(0, origin);
  } else {
    if (self->m_curve.numControlPoints() == 0) return eDegenerateGeometry;
    origin = self->m_curve.controlPointAt(0);
  }
  plane = OdGePlane(origin, self->m_normal);
  planarity = 1;
  return eOk;
}

OdResult OdDbSpline::splitAtParams(const OdGeDoubleArray& params, OdRxObjectPtrArray& curves) const {
  requireReadable();
  // Sorting a copy leaves the caller's array alone. The order is essential, because after a cut
  // only the part beyond it is still available.
  std::vector<double> sorted(params.begin(), params.end());
  std::sort(sorted.begin(), sorted.end());
  OdGeNurbCurve3d working(splineImpl(this)->m_curve);
  OdGeParamInterval interval;
  working.getInterval(interval);
  const double lo = interval.lowerLimit(), hi = interval.upperLimit();
  const double kt = splineImpl(this)->m_knotTolerance;
  // A new spline of this one's properties over the piece.
  auto appendPiece = [&](const OdGeNurbCurve3d& piece) {
    OdDbSplinePtr spline = OdDbSpline::createObject();
    spline->adoptPropertiesOf(this, true);
    const OdDbSplineNurbs n(piece);
    OdDbSplineImpl* to = splineImpl(spline.get());
    to->m_curve.set(n.degree, n.knots, n.points, n.rational ? n.weights : OdGeDoubleArray(), n.periodic);
    // Flags are set afresh, so a piece does not inherit the shown frame. The two tolerances are
    // carried over.
    to->m_flags = n.periodic ? static_cast<OdUInt32>(kPeriodic) : 0u;
    to->m_controlTolerance = splineImpl(this)->m_controlTolerance;
    to->m_knotTolerance = splineImpl(this)->m_knotTolerance;
    to->markPlanarityStale();
    // Made without kOdAdopt, so the array holds its own reference after the local pointer is gone.
    curves.push_back(OdRxObjectPtr(spline.get()));
  };
  bool havePrevious = false;
  double previous = 0.0;
  for (double p : sorted) {
    // A cut within the knot tolerance of an end would leave a piece of almost no length. Low
    // parameters are skipped, since later ones may still be inside, but the first one too high
    // ends the loop because the rest are no smaller.
    if (p < lo + kt) continue;
    if (p > hi - kt) break;
    // Repeated parameters make one cut.
    if (havePrevious && std::fabs(p - previous) <= 1e-10) continue;
    havePrevious = true;
    previous = p;
    OdGeNurbCurve3d* first = nullptr;
    OdGeNurbCurve3d* second = nullptr;
    working.getSplitCurves(p, first, second);
    // Takes ownership of both halves at once, so they are released on each way out of this pass.
    std::unique_ptr<OdGeNurbCurve3d> head(first), tail(second);
    if (!head) {
      if (!tail) break;
      // With nothing before the cut, no piece is added and cutting goes on with the rest.
      working = *tail;
      continue;
    }
    if (tail) {
      appendPiece(*head);
      working = *tail;
    } else {
      // With nothing after the cut, the head is all that remains and becomes the curve for the
      // next cut.
      working = *head;
    }
  }
  // The remainder is appended last. When no parameter falls inside the range, the result is one
  // new spline over the whole curve.
  appendPiece(working);
  return eOk;
}
