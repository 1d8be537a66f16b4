// The 2d NURBS curve: everything goes to a 3d NURBS implementation of dimension 2.
#include "geometry/nurbs/OdGe_NurbCurve2dImpl.h"

#include <sisl.h>

#include "geometry/flat/OdGeFlatMatrix.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/curves/OdGeLine2d.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLinearEnt2dImpl.h"
#include "geometry/nurbs/OdGe_NurbCurve3dImpl.h"

namespace {
// Points and vectors have separate overloads so that overload resolution keeps the two kinds
// apart. A vector (3, 4) becomes (3, 4, 0) and keeps its length.
OdGePoint3d lifted(const OdGeFlatPoint& p) { return OdGePoint3d(p.x, p.y, 0.0); }
OdGeVector3d lifted(const OdGeFlatVector& v) { return OdGeVector3d(v.x, v.y, 0.0); }
// The z value is dropped without a check. That loses nothing only while the held curve stays in
// the plane z = 0, which transformBy and the lifted inputs maintain.
OdGeFlatPoint flat(const OdGePoint3d& p) { return OdGeFlatPoint(p.x, p.y); }
OdGeFlatVector flat(const OdGeVector3d& v) { return OdGeFlatVector(v.x, v.y); }

// Order and count are kept, so index i in the 3d array is index i in the 2d one. An empty input
// gives an empty array.
OdGePoint3dArray liftedAll(const OdGeFlatPointArray& points) {
  OdGePoint3dArray result;
  result.reserve(points.length());
  for (const OdGeFlatPoint& p : points) result.append(lifted(p));
  return result;
}
// The target is emptied first: earlier content of result is replaced, not extended.
void flattenInto(const OdGePoint3dArray& points, OdGeFlatPointArray& result) {
  result.eraseAll();
  result.reserve(points.length());
  for (const OdGePoint3d& p : points) result.append(flat(p));
}
}  // namespace

// m_held is set by each constructor and dereferenced without a null check in the rest of the
// class, so even an empty curve owns a 3d implementation.
OdGe_NurbCurve2dImpl::OdGe_NurbCurve2dImpl() : m_held(new OdGe_NurbCurve3dImpl(2)) {}

// The held curve is cloned, not shared. Both objects delete their own m_held, so copying the
// pointer would free one curve twice and let edits of one show in the other.
OdGe_NurbCurve2dImpl::OdGe_NurbCurve2dImpl(const OdGe_NurbCurve2dImpl& other)
    : OdGeSplineEnt2dImpl(other), m_held(new OdGe_NurbCurve3dImpl(*other.m_held)) {}

// The leading 2 is the dimension given to the 3d implementation. It has to agree with the
// two-component point and normal that intersectWith passes to the intersection routine.
OdGe_NurbCurve2dImpl::OdGe_NurbCurve2dImpl(int degree, const OdGeKnotSequence& knots,
                                           const OdGeFlatPointArray& controlPoints, const OdGeDoubleArray& weights,
                                           bool periodic)
    : m_held(new OdGe_NurbCurve3dImpl(2, degree, knots, liftedAll(controlPoints), weights, periodic)) {}

// Takes ownership: the destructor deletes the pointer. The caller must not delete it or give it to
// a second curve. getSplitCurves uses this to wrap its pieces without copying them.
OdGe_NurbCurve2dImpl::OdGe_NurbCurve2dImpl(OdGe_NurbCurve3dImpl* held) : m_held(held) {}

// Assigns into the existing held object, so the address returned by held() stays the same
// afterwards. The self check skips the pointless assignment of the held curve to itself.
OdGe_NurbCurve2dImpl& OdGe_NurbCurve2dImpl::operator=(const OdGe_NurbCurve2dImpl& other) {
  if (this != &other) *m_held = *other.m_held;
  return *this;
}

OdGe_NurbCurve2dImpl::~OdGe_NurbCurve2dImpl() { delete m_held; }

// Accepts its own kind and, through the base class, whatever kinds the bases accept.
bool OdGe_NurbCurve2dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kNurbCurve2d || OdGeSplineEnt2dImpl::matchesKind(kind);
}
OdUInt32 OdGe_NurbCurve2dImpl::entityKind() const { return OdGe::kNurbCurve2d; }
// The caller gets a new object with its own held curve, by way of the copy constructor.
OdGeEntity2dImpl* OdGe_NurbCurve2dImpl::copy() const { return new OdGe_NurbCurve2dImpl(*this); }

// Rebuilds the flat matrix as a 3d one from its origin and two axes. With (0, 0, 1) as the third
// axis and z = 0 in the others, points of the plane stay in the plane. A shift by (5, 2) gives the
// origin (5, 2, 0), so the control point (1, 1, 0) moves to (6, 3, 0).
OdGeEntity2dImpl& OdGe_NurbCurve2dImpl::transformBy(const OdGeFlatMatrix& m) {
  OdGeFlatPoint origin;
  OdGeFlatVector x, y;
  m.getAxesAndOrigin(origin, x, y);
  OdGeMatrix3d m3;
  m3.setFromAxes(lifted(origin), lifted(x), lifted(y), OdGeVector3d(0.0, 0.0, 1.0));
  m_held->transformBy(m3);
  return *this;
}

// The interval is filled directly by the held curve. Only the two end points need local 3d values
// that are flattened afterwards.
void OdGe_NurbCurve2dImpl::getInterval(OdGeParamInterval& interval, OdGeFlatPoint& start, OdGeFlatPoint& end) const {
  OdGePoint3d s, e;
  m_held->getInterval(interval, s, e);
  start = flat(s);
  end = flat(e);
}
void OdGe_NurbCurve2dImpl::getInterval(OdGeParamInterval& interval) const { m_held->getInterval(interval); }
// Returns this object rather than the result of the held call, which would be a 3d curve and of no
// use for chaining 2d calls. The setters below do the same.
OdGeCurve2dImpl& OdGe_NurbCurve2dImpl::reverseParam() {
  m_held->reverseParam();
  return *this;
}
// The point is lifted to z = 0, the plane of the curve, so distances measured in 3d equal those in
// 2d and tol keeps its meaning.
double OdGe_NurbCurve2dImpl::paramOf(const OdGeFlatPoint& point, const OdGeTolerance& tol) const {
  return m_held->paramOf(lifted(point), tol);
}
bool OdGe_NurbCurve2dImpl::isClosed(const OdGeTolerance& tol) const { return m_held->isClosed(tol); }
bool OdGe_NurbCurve2dImpl::isPeriodic(double& period) const { return m_held->isPeriodic(period); }

// line is written only on success; when the curve is not straight within tol, the caller's line
// keeps its old value.
bool OdGe_NurbCurve2dImpl::liesOnLine(OdGeLine2d& line, const OdGeTolerance& tol) const {
  OdGeLine3d line3;
  if (!m_held->liesOnLine(line3, tol)) return false;
  line.set(flat(line3.basePoint()), flat(line3.direction()));
  return true;
}

double OdGe_NurbCurve2dImpl::length(double fromParam, double toParam, double tol) const {
  return m_held->length(fromParam, toParam, tol);
}

// Both results start as null, and a piece the held curve does not deliver stays null, so callers
// have to test each one. The pieces are new objects that belong to the caller.
void OdGe_NurbCurve2dImpl::getSplitCurves(double param, OdGeCurve2dImpl*& head, OdGeCurve2dImpl*& tail) const {
  head = tail = nullptr;
  OdGeCurve3dImpl* first = nullptr;
  OdGeCurve3dImpl* second = nullptr;
  m_held->getSplitCurves(param, first, second);
  // The pieces keep dimension 2: each becomes the held curve of a 2d curve of its own.
  if (first) head = new OdGe_NurbCurve2dImpl(static_cast<OdGe_NurbCurve3dImpl*>(first));
  // The static_cast is not checked at run time. It relies on the held NURBS curve handing out
  // pieces of its own class; a change there must be matched here.
  if (second) tail = new OdGe_NurbCurve2dImpl(static_cast<OdGe_NurbCurve3dImpl*>(second));
}

// point is assigned even when the result is false, so only the return value tells whether it means
// anything. hasEndPoint follows the same pattern.
bool OdGe_NurbCurve2dImpl::hasStartPoint(OdGeFlatPoint& point) const {
  OdGePoint3d p;
  const bool result = m_held->hasStartPoint(p);
  point = flat(p);
  return result;
}
bool OdGe_NurbCurve2dImpl::hasEndPoint(OdGeFlatPoint& point) const {
  OdGePoint3d p;
  const bool result = m_held->hasEndPoint(p);
  point = flat(p);
  return result;
}

// The derivative array takes the length the 3d evaluation delivered, not one computed from
// numDerivatives. Both arrays therefore always match in the loop, and entries left over from an
// earlier call are cut off or overwritten.
OdGeFlatPoint OdGe_NurbCurve2dImpl::evalPoint(double param, int numDerivatives,
                                              OdArray<OdGeFlatVector>& derivatives) const {
  OdGeVector3dArray d3;
  const OdGePoint3d p = m_held->evalPoint(param, numDerivatives, d3);
  derivatives.resize(d3.length());
  for (unsigned i = 0; i < d3.length(); ++i) derivatives[i] = flat(d3[i]);
  return flat(p);
}
OdGeFlatPoint OdGe_NurbCurve2dImpl::evalPoint(double param) const { return flat(m_held->evalPoint(param)); }

// The 3d samples go to a local array because the element types differ, and are then appended
// behind the points already present. params needs no conversion and goes straight through, null
// included.
void OdGe_NurbCurve2dImpl::appendSamplesByDeviation(double from, double to, double deviation,
                                                    OdGeFlatPointArray& points, OdGeDoubleArray* params) const {
  OdGePoint3dArray samples;
  m_held->appendSamplesByDeviation(from, to, deviation, samples, params);
  points.reserve(points.length() + samples.length());
  for (const OdGePoint3d& p : samples) points.append(flat(p));
}

bool OdGe_NurbCurve2dImpl::isRational() const { return m_held->isRational(); }
int OdGe_NurbCurve2dImpl::degree() const { return m_held->degree(); }
int OdGe_NurbCurve2dImpl::order() const { return m_held->order(); }
int OdGe_NurbCurve2dImpl::numKnots() const { return m_held->numKnots(); }
// The sequence comes from the 3d side without conversion, since knots are plain parameter values
// that do not depend on the dimension.
const OdGeKnotSequence* OdGe_NurbCurve2dImpl::knots() const { return m_held->knots(); }
int OdGe_NurbCurve2dImpl::numControlPoints() const { return m_held->numControlPoints(); }
double OdGe_NurbCurve2dImpl::startParam() const { return m_held->startParam(); }
double OdGe_NurbCurve2dImpl::endParam() const { return m_held->endParam(); }
OdGeFlatPoint OdGe_NurbCurve2dImpl::startPoint() const { return flat(m_held->startPoint()); }
OdGeFlatPoint OdGe_NurbCurve2dImpl::endPoint() const { return flat(m_held->endPoint()); }
bool OdGe_NurbCurve2dImpl::hasFitData() const { return m_held->hasFitData(); }
double OdGe_NurbCurve2dImpl::knotAt(int index) const { return m_held->knotAt(index); }
OdGeSplineEnt2dImpl& OdGe_NurbCurve2dImpl::setKnotAt(int index, double value) {
  m_held->setKnotAt(index, value);
  return *this;
}
OdGeFlatPoint OdGe_NurbCurve2dImpl::controlPointAt(int index) const { return flat(m_held->controlPointAt(index)); }
// The index goes through unchanged, as 2d and 3d control points share one numbering.
OdGeSplineEnt2dImpl& OdGe_NurbCurve2dImpl::setControlPointAt(int index, const OdGeFlatPoint& point) {
  m_held->setControlPointAt(index, lifted(point));
  return *this;
}

int OdGe_NurbCurve2dImpl::numFitPoints() const { return m_held->numFitPoints(); }
// Unlike hasStartPoint, this leaves point untouched when the index is outside 0 to numFitPoints()
// - 1.
bool OdGe_NurbCurve2dImpl::getFitPointAt(int index, OdGeFlatPoint& point) const {
  OdGePoint3d p;
  if (!m_held->getFitPointAt(index, p)) return false;
  point = flat(p);
  return true;
}
// The held curve writes its stored tolerance even when it has no fit data and returns false.
// setDefinitionAndFitData depends on that.
bool OdGe_NurbCurve2dImpl::getFitTolerance(OdGeTolerance& tol) const { return m_held->getFitTolerance(tol); }
// True means that at least one tangent is defined, not both. The two vectors are written in either
// case, and this form does not tell which of them is in force.
bool OdGe_NurbCurve2dImpl::getFitTangents(OdGeFlatVector& startTangent, OdGeFlatVector& endTangent) const {
  OdGeVector3d s, e;
  const bool result = m_held->getFitTangents(s, e);
  startTangent = flat(s);
  endTangent = flat(e);
  return result;
}
bool OdGe_NurbCurve2dImpl::getFitData(OdGeFlatPointArray&, OdGeTolerance&, bool&, OdGeFlatVector&, OdGeFlatVector&,
                                      int&) const {
  notImplemented("OdGe_NurbCurve2dImpl::getFitData");
  return false;
}
bool OdGe_NurbCurve2dImpl::getFitData(OdGeFlatPointArray&, OdGeTolerance&, bool&, OdGeFlatVector&,
                                      OdGeFlatVector&) const {
  notImplemented("OdGe_NurbCurve2dImpl::getFitData");
  return false;
}
bool OdGe_NurbCurve2dImpl::getFitKnotParameterization(int&) const {
  notImplemented("OdGe_NurbCurve2dImpl::getFitKnotParameterization");
  return false;
}

// The scalar results, knots and weights are filled by the held curve itself. Only the control
// points take a detour through a local 3d array, and they replace the content of controlPoints.
void OdGe_NurbCurve2dImpl::getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotSequence& knots,
                                             OdGeFlatPointArray& controlPoints, OdGeDoubleArray& weights) const {
  OdGePoint3dArray points;
  m_held->getDefinitionData(degree, rational, periodic, knots, points, weights);
  flattenInto(points, controlPoints);
}
int OdGe_NurbCurve2dImpl::numWeights() const { return m_held->numWeights(); }
double OdGe_NurbCurve2dImpl::weightAt(int index) const { return m_held->weightAt(index); }
bool OdGe_NurbCurve2dImpl::evalMode() const {
  notImplemented("OdGe_NurbCurve2dImpl::evalMode");
  return false;
}
bool OdGe_NurbCurve2dImpl::getParamsOfC1Discontinuity(OdGeDoubleArray&, const OdGeTolerance&) const {
  notImplemented("OdGe_NurbCurve2dImpl::getParamsOfC1Discontinuity");
  return false;
}
bool OdGe_NurbCurve2dImpl::getParamsOfG1Discontinuity(OdGeDoubleArray&, const OdGeTolerance&) const {
  notImplemented("OdGe_NurbCurve2dImpl::getParamsOfG1Discontinuity");
  return false;
}
bool OdGe_NurbCurve2dImpl::setFitPointAt(int index, const OdGeFlatPoint& point) {
  return m_held->setFitPointAt(index, lifted(point));
}
// index may equal the number of fit points, which appends. The held curve also answers true,
// without inserting, when the new point coincides with the one it is compared with.
bool OdGe_NurbCurve2dImpl::addFitPointAt(int index, const OdGeFlatPoint& point) {
  return m_held->addFitPointAt(index, lifted(point));
}
bool OdGe_NurbCurve2dImpl::addControlPointAt(double, const OdGeFlatPoint&, double) {
  notImplemented("OdGe_NurbCurve2dImpl::addControlPointAt");
  return false;
}
bool OdGe_NurbCurve2dImpl::deleteControlPointAt(int index) { return m_held->deleteControlPointAt(index); }
bool OdGe_NurbCurve2dImpl::deleteFitPointAt(int index) { return m_held->deleteFitPointAt(index); }
bool OdGe_NurbCurve2dImpl::setFitKnotParameterization(int knotParam) {
  return m_held->setFitKnotParameterization(knotParam);
}
bool OdGe_NurbCurve2dImpl::setFitTolerance(const OdGeTolerance& tol) { return m_held->setFitTolerance(tol); }
// Reaches the two-argument form of the 3d curve, which marks both tangents as defined. Without fit
// data it changes nothing and returns false.
bool OdGe_NurbCurve2dImpl::setFitTangents(const OdGeFlatVector& startTangent, const OdGeFlatVector& endTangent) {
  return m_held->setFitTangents(lifted(startTangent), lifted(endTangent));
}
void OdGe_NurbCurve2dImpl::setFitData(const OdGeFlatPointArray&, const OdGeFlatVector&, const OdGeFlatVector&, int,
                                      const OdGeTolerance&) {
  notImplemented("OdGe_NurbCurve2dImpl::setFitData");
}
void OdGe_NurbCurve2dImpl::setFitData(int, const OdGeFlatPointArray&, const OdGeTolerance&) {
  notImplemented("OdGe_NurbCurve2dImpl::setFitData");
}
void OdGe_NurbCurve2dImpl::setFitData(const OdGeKnotSequence&, const OdGeFlatPointArray&, const OdGeFlatVector&,
                                      const OdGeFlatVector&, const OdGeTolerance&, bool) {
  notImplemented("OdGe_NurbCurve2dImpl::setFitData");
}
// Goes to setFitDataWithTangents, which marks both tangents as defined and leaves the knot
// parameterization as it was. The spline itself is built by a later query.
void OdGe_NurbCurve2dImpl::setFitData(const OdGeFlatPointArray& fitPoints, const OdGeFlatVector& startTangent,
                                      const OdGeFlatVector& endTangent, const OdGeTolerance& tol) {
  m_held->setFitDataWithTangents(liftedAll(fitPoints), lifted(startTangent), lifted(endTangent), tol);
}
bool OdGe_NurbCurve2dImpl::purgeFitData() { return m_held->purgeFitData(); }
void OdGe_NurbCurve2dImpl::addKnot(double value) { m_held->addKnot(value); }
void OdGe_NurbCurve2dImpl::insertKnot(double value) { m_held->insertKnot(value); }
void OdGe_NurbCurve2dImpl::setWeightAt(int index, double weight) { m_held->setWeightAt(index, weight); }
void OdGe_NurbCurve2dImpl::setEvalMode(bool) { notImplemented("OdGe_NurbCurve2dImpl::setEvalMode"); }
// Only the held curves meet; the other 2d curve is taken by const reference and stays the owner of
// its own.
void OdGe_NurbCurve2dImpl::joinWith(const OdGe_NurbCurve2dImpl& other) { m_held->joinWith(*other.m_held); }
void OdGe_NurbCurve2dImpl::hardTrimByParams(double from, double to) { m_held->hardTrimByParams(from, to); }
void OdGe_NurbCurve2dImpl::makeRational(double weight) { m_held->makeRational(weight); }
void OdGe_NurbCurve2dImpl::makeClosed() { m_held->makeClosed(); }
void OdGe_NurbCurve2dImpl::makePeriodic() { notImplemented("OdGe_NurbCurve2dImpl::makePeriodic"); }
void OdGe_NurbCurve2dImpl::makeNonPeriodic() { notImplemented("OdGe_NurbCurve2dImpl::makeNonPeriodic"); }
void OdGe_NurbCurve2dImpl::makeOpen() { notImplemented("OdGe_NurbCurve2dImpl::makeOpen"); }
void OdGe_NurbCurve2dImpl::elevateDegree(int amount) { m_held->elevateDegree(amount); }

bool OdGe_NurbCurve2dImpl::intersectWith(const OdGeLinearEnt2dImpl* line, OdGeFlatPointArray& points,
                                         OdGeDoubleArray* params, const OdGeTolerance& tol) const {
  // The results are emptied before the early return, so a false result leaves empty arrays and no
  // crossings from an earlier call.
  points.eraseAll();
  if (params) params->eraseAll();
  // The record is borrowed from the held curve: it is used for the call below and not freed here.
  SISLCurve* curve = m_held->splineRecord();
  if (!curve || !line) return false;
  // Only the base point and the direction enter, so the linear entity counts as an unbounded line.
  const OdGeFlatPoint base = line->basePoint();
  const OdGeFlatVector dir = line->direction();
  double point[2] = {base.x, base.y};
  // In two dimensions s1850 describes the line by a point and a normal. Turning the direction by
  // 90 degrees gives that normal: direction (1, 0) becomes (0, 1). Its length need not be 1.
  double normal[2] = {-dir.y, dir.x};
  int count = 0, curveCount = 0, status = 0;
  double* found = nullptr;
  SISLIntcurve** curves = nullptr;
  s1850(curve, point, normal, 2, 0.0, tol.pointTolerance, &count, &found, &curveCount, &curves, &status);
  // SISL reports errors as negative status values and warnings as positive ones, so results that
  // come with a warning are still used.
  if (status >= 0 && found) {
    for (int i = 0; i < count; ++i) {
      // Each parameter is evaluated on the curve again, which places the points on the curve
      // itself. Entry i of params belongs to entry i of points.
      points.append(evalPoint(found[i]));
      if (params) params->append(found[i]);
    }
  }
  // SISL allocates both results with the C allocator and leaves them to the caller, so they are
  // released even after an error status. Stretches where curve and line coincide arrive in curves;
  // they are released without adding points, so such a stretch alone does not make the result
  // true.
  if (found) free(found);
  if (curves) freeIntcrvlist(curves, curveCount);
  return !points.isEmpty();
}

// Replaces the definition inside the existing held object, which therefore keeps its address.
void OdGe_NurbCurve2dImpl::setDefinition(int degree, const OdGeKnotSequence& knots,
                                         const OdGeFlatPointArray& controlPoints, const OdGeDoubleArray& weights,
                                         bool periodic) {
  m_held->setDefinitionData(degree, knots, liftedAll(controlPoints), weights, periodic);
}

void OdGe_NurbCurve2dImpl::setDefinitionAndFitData(int degree, const OdGeKnotSequence& knots,
                                                   const OdGeFlatPointArray& controlPoints,
                                                   const OdGeDoubleArray& weights, bool periodic,
                                                   const OdGeFlatPointArray& fitPoints,
                                                   const OdGeFlatVector& startTangent,
                                                   const OdGeFlatVector& endTangent) {
  // s and e only satisfy the signature; their values are not used. What counts are the two flags,
  // which must be read before the call below stores the new data.
  OdGeVector3d s, e;
  bool startDefined = false, endDefined = false;
  m_held->getFitTangents(s, e, startDefined, endDefined);
  // The default is only a starting value: getFitTolerance overwrites it with the stored tolerance
  // whatever it returns.
  OdGeTolerance fitTol = geDefaultTolerance;
  m_held->getFitTolerance(fitTol);
  // The new tangents are passed on together with the old flags. If only the start tangent was in
  // force before, the new end tangent is handed over with endDefined still false.
  m_held->setDefinitionAndFitData(degree, knots, liftedAll(controlPoints), weights, liftedAll(fitPoints),
                                  lifted(startTangent), lifted(endTangent), startDefined, endDefined, periodic, fitTol);
}
