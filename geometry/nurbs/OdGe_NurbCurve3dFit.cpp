// Fit data of the NURBS curve: the cubic interpolation that builds the spline on demand, the
// reverse derivation of fit data from a spline, and the closing operations.
#include <cmath>
#include <vector>

#include "geometry/nurbs/OdGeBSplineBasis.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGePointOnCurve3d.h"
#include "geometry/nurbs/OdGe_NurbCurve3dImpl.h"
#include "geometry/nurbs/OdGeBandMatrix.h"
#include "geometry/nurbs/OdGeMatrix.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"

namespace {
// The dense periodic system grows with the square of the fit points and its inversion with the
// cube: beyond this many points the data are refused rather than left to exhaust the machine.
constexpr int kMaxPeriodicFitPoints = 1000;

// Knots of the cubic through n fit points: 0 four times, one step per fit point, the last value four
// times. Custom knots are taken as they stand and must number n + 6.
OdGeKnotSequence fitKnotsFor(const OdGePoint3dArray& points, int knotParam, const OdGeKnotSequence& custom) {
  // A cubic through n points needs n + 2 control points, and so (n + 2) + 3 + 1 = n + 6 knots.
  // Four fit points give 6 control points and 10 knots.
  const int n = static_cast<int>(points.length());
  if (knotParam == OdGe_NurbCurve3dImpl::kCustom) {
    if (custom.length() != n + 6) OdGeGlobalHooks::reportError(eGeneralModelingFailure);
    OdGeKnotSequence copy(custom);
    // Works on a copy, so the caller's knots keep their own tolerance.
    copy.setTolerance(1e-10);
    return copy;
  }
  // The zero fill already provides the four equal knots at the start, k[0] to k[3]; the loop
  // continues from k[3].
  std::vector<double> k(static_cast<size_t>(n + 6), 0.0);
  for (int i = 1; i < n; ++i) {
    const double chord = points[static_cast<unsigned>(i)].distanceTo(points[static_cast<unsigned>(i - 1)]);
    // Unknown parameterizations are taken as chord, the default.
    const double step = knotParam == OdGe_NurbCurve3dImpl::kSqrtChord ? std::sqrt(chord)
                        : knotParam == OdGe_NurbCurve3dImpl::kUniform ? 1.0
                                                                      : chord;
    // Fit point i gets the parameter k[3 + i]. For points at x = 0, 3 and 5 with chord steps, the
    // knots become 0 0 0 0 3 5 5 5 5. Coinciding neighbours have chord 0 and so repeat a knot
    // under the chord and square root rules.
    k[static_cast<size_t>(3 + i)] = k[static_cast<size_t>(2 + i)] + step;
  }
  // Repeats the last value, already stored once at n + 2, three more times. This fourfold end knot
  // makes the curve end in its last control point.
  for (int j = 3; j < 6; ++j) k[static_cast<size_t>(n + j)] = k[static_cast<size_t>(n + 2)];
  return OdGeKnotSequence(n + 6, k.data(), 1e-10);
}

// The solvers take points on the right-hand side, so a scaled tangent has to be passed as one.
OdGePoint3d asPoint(const OdGeVector3d& v) { return OdGePoint3d(v.x, v.y, v.z); }

// A curve's definition data, read in one go.
struct Definition {
  int degree = 0;
  bool rational = false;
  bool periodic = false;
  OdGeKnotSequence knots;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  // Everything is copied out of the curve, so the members can be changed and handed back to the
  // same curve, as makeClosed does.
  explicit Definition(const OdGe_NurbCurve3dImpl& curve) {
    curve.getDefinitionData(degree, rational, periodic, knots, points, weights);
  }
};
}  // namespace

// ---- fit data queries

int OdGe_NurbCurve3dImpl::numFitPoints() const { return static_cast<int>(m_fitPoints.length()); }

bool OdGe_NurbCurve3dImpl::getFitKnotParameterization(int& knotParam) const {
  knotParam = m_knotParam;
  return true;
}

bool OdGe_NurbCurve3dImpl::getFitPointAt(int index, OdGePoint3d& point) const {
  if (index < 0 || index >= numFitPoints()) return false;
  point = m_fitPoints[static_cast<unsigned>(index)];
  return true;
}

// tol is written before the check for fit data, so a caller gets the stored value even with a
// false result.
bool OdGe_NurbCurve3dImpl::getFitTolerance(OdGeTolerance& tol) const {
  tol = m_fitTolerance;
  return hasFitData();
}

bool OdGe_NurbCurve3dImpl::getFitTangents(OdGeVector3d& startTangent, OdGeVector3d& endTangent, bool& startDefined,
                                          bool& endDefined) const {
  startTangent = m_startTangent;
  endTangent = m_endTangent;
  startDefined = m_startTangentDefined;
  // A vector counts only with its flag. A stored tangent whose flag is false is ignored by the
  // interpolation, which then uses a free end.
  endDefined = m_endTangentDefined;
  return m_startTangentDefined || m_endTangentDefined;
}

bool OdGe_NurbCurve3dImpl::getFitTangents(OdGeVector3d& startTangent, OdGeVector3d& endTangent) const {
  bool s = false, e = false;
  return getFitTangents(startTangent, endTangent, s, e);
}

bool OdGe_NurbCurve3dImpl::getFitData(OdGePoint3dArray& fitPoints, OdGeTolerance& tol, bool& tangentsExist,
                                      OdGeVector3d& startTangent, OdGeVector3d& endTangent, int& knotParam) const {
  // This form leaves all its arguments alone without fit data. The shorter form below fills them
  // from the members first and reports afterwards.
  if (!hasFitData()) return false;
  getFitData(fitPoints, tol, tangentsExist, startTangent, endTangent);
  knotParam = m_knotParam;
  return true;
}

bool OdGe_NurbCurve3dImpl::getFitData(OdGePoint3dArray& fitPoints, OdGeTolerance& tol, bool& tangentsExist,
                                      OdGeVector3d& startTangent, OdGeVector3d& endTangent) const {
  fitPoints = m_fitPoints;
  tol = m_fitTolerance;
  tangentsExist = m_startTangentDefined || m_endTangentDefined;
  startTangent = m_startTangent;
  endTangent = m_endTangent;
  return hasFitData();
}

// ---- fit data edits: each drops the spline, the next query rebuilds it

bool OdGe_NurbCurve3dImpl::setFitPointAt(int index, const OdGePoint3d& point) {
  // The index is checked before the spline is dropped, so a refused call costs no rebuild.
  if (index < 0 || index >= numFitPoints()) return false;
  dropSpline();
  m_fitPoints[static_cast<unsigned>(index)] = point;
  return true;
}

bool OdGe_NurbCurve3dImpl::addFitPointAt(int index, const OdGePoint3d& point) {
  const int count = numFitPoints();
  if (index < 0 || index > count) return false;
  const OdGeTolerance& tol = m_fitTolerance;
  // A point equal within the fit tolerance to the one now at index, or to the last one when
  // appending, is not stored again. The call still counts as a success and the spline survives.
  if (index < count && point.isEqualTo(m_fitPoints[static_cast<unsigned>(index)], tol)) return true;
  if (index == count && count > 0 && point.isEqualTo(m_fitPoints.last(), tol)) return true;
  dropSpline();
  m_fitPoints.insertAt(static_cast<unsigned>(index), point);
  return true;
}

bool OdGe_NurbCurve3dImpl::deleteFitPointAt(int index) {
  if (index < 0 || index >= numFitPoints()) return false;
  dropSpline();
  m_fitPoints.removeAt(static_cast<unsigned>(index));
  return true;
}

bool OdGe_NurbCurve3dImpl::setFitTolerance(const OdGeTolerance& tol) {
  if (!hasFitData()) return false;
  dropSpline();
  // buildFromFitData compares this value with the default tolerance to choose between pure
  // interpolation and approximation.
  m_fitTolerance = tol;
  return true;
}

bool OdGe_NurbCurve3dImpl::setFitKnotParameterization(int knotParam) {
  if (!hasFitData()) return false;
  // The knots of the current spline become the custom ones.
  if (knotParam == kCustom) knots();
  // Has to follow the knots() call, which must still see the old parameterization. Once kCustom is
  // set, fitKnotsFor takes m_knots as they stand and checks only their number.
  m_knotParam = knotParam;
  dropSpline();
  return true;
}

bool OdGe_NurbCurve3dImpl::setFitTangents(const OdGeVector3d& startTangent, const OdGeVector3d& endTangent,
                                          bool startDefined, bool endDefined) {
  if (!hasFitData()) return false;
  dropSpline();
  // Both vectors are stored whatever the flags say; the flags alone decide whether the
  // interpolation uses them.
  m_startTangent = startTangent;
  m_endTangent = endTangent;
  m_startTangentDefined = startDefined;
  m_endTangentDefined = endDefined;
  return true;
}

bool OdGe_NurbCurve3dImpl::setFitTangents(const OdGeVector3d& startTangent, const OdGeVector3d& endTangent) {
  return setFitTangents(startTangent, endTangent, true, true);
}

void OdGe_NurbCurve3dImpl::setFitDataWithTangents(const OdGePoint3dArray& fitPoints, const OdGeVector3d& startTangent,
                                                  const OdGeVector3d& endTangent, const OdGeTolerance& tol) {
  // Leaves m_knotParam and m_periodic alone, so callers that need other values set them after this
  // call, as the longer setFitData forms do.
  dropSpline();
  m_fitPoints = fitPoints;
  m_startTangent = startTangent;
  m_endTangent = endTangent;
  m_startTangentDefined = m_endTangentDefined = true;
  m_fitTolerance = tol;
}

void OdGe_NurbCurve3dImpl::setFitData(const OdGePoint3dArray& fitPoints, const OdGeVector3d& startTangent,
                                      const OdGeVector3d& endTangent, int knotParam, const OdGeTolerance& tol) {
  setFitDataWithTangents(fitPoints, startTangent, endTangent, tol);
  // Comes second because setFitKnotParameterization refuses to work on a curve without fit data.
  setFitKnotParameterization(knotParam);
}

// The tangents, their flags and the knot parameterization keep their former values; only points
// and tolerance are replaced.
void OdGe_NurbCurve3dImpl::setFitData(int, const OdGePoint3dArray& fitPoints, const OdGeTolerance& tol) {
  dropSpline();
  m_fitPoints = fitPoints;
  m_fitTolerance = tol;
}

void OdGe_NurbCurve3dImpl::setFitData(const OdGeKnotSequence& fitKnots, const OdGePoint3dArray& fitPoints,
                                      const OdGeVector3d& startTangent, const OdGeVector3d& endTangent,
                                      const OdGeTolerance& tol, bool periodic) {
  // Same count as in fitKnotsFor: 5 fit points need 11 knots. The test stands before the first
  // change to the members.
  if (fitKnots.length() != static_cast<int>(fitPoints.length()) + 6) OdGeGlobalHooks::reportError(eInvalidInput);
  setFitDataWithTangents(fitPoints, startTangent, endTangent, tol);
  m_knots = fitKnots;
  m_knotParam = kCustom;
  m_periodic = periodic;
}

bool OdGe_NurbCurve3dImpl::purgeFitData() {
  if (!hasFitData()) return false;
  // Called for its effect: the spline must be built while the fit points still exist. Erasing
  // first would leave a curve given only by fit data with nothing to build from.
  spline();
  m_fitPoints.eraseAll();
  m_startTangentDefined = m_endTangentDefined = false;
  m_startTangent = m_endTangent = OdGeVector3d();
  return true;
}

// ---- interpolation

void OdGe_NurbCurve3dImpl::buildFromFitData() {
  const int n = numFitPoints();
  // Fewer than two points, or no parameterization, leave the spline as it is; callers have to cope
  // with there being none.
  if (n < 2 || m_knotParam == kNotDefined) return;
  // Local copies, because the approximation further down still reads the original points and knots
  // after setNurbsData has installed the first spline.
  const OdGePoint3dArray P = m_fitPoints;
  const OdGeKnotSequence K = fitKnotsFor(P, m_knotParam, m_knots);
  auto k = [&K](int i) { return K.knotAt(i); };

  // One row per unknown control point Q[0..n+1]: the ends, the end conditions, one row per inner fit point.
  OdGeBandMatrix a(n + 2);
  OdGePoint3dArray rhs, q;
  rhs.resize(static_cast<unsigned>(n + 2));
  q.resize(static_cast<unsigned>(n + 2));
  // With the start knot repeated four times the curve begins in Q[0], so this row simply sets Q[0]
  // to the first fit point.
  a.diagonal(0) = 1.0;
  a.upper(0) = 0.0;
  rhs[0] = P[0];
  if (m_startTangentDefined) {
    // The row reads Q[1] - Q[0] = tangent * k(4) / 3, which is the start derivative of a clamped
    // cubic whose knots begin at 0. With k(4) = 3 and the tangent (1, 0, 0), Q[1] lies one unit
    // along x from Q[0].
    a.lower(1) = -1.0;
    a.diagonal(1) = 1.0;
    a.upper(1) = 0.0;
    rhs[1] = asPoint(m_startTangent * (k(4) / 3.0));
  } else {
    // Without a tangent the end is free: the row asks for a second derivative of zero. rhs[1] is
    // not written here, so it has to be the origin after resize.
    a.lower(1) = basisFunctionSecondDerivative(K, 0, 3, k(0));
    a.diagonal(1) = basisFunctionSecondDerivative(K, 1, 3, k(0));
    a.upper(1) = basisFunctionSecondDerivative(K, 2, 3, k(0));
  }
  for (int i = 1; i < n - 1; ++i) {
    // k(3 + i) is the parameter of fit point i. At a simple inner knot only three cubic basis
    // functions differ from zero, which is what keeps the system tridiagonal. Among evenly spaced
    // knots away from the ends their values are 1/6, 2/3 and 1/6. With two fit points the loop
    // does not run.
    const double t = k(3 + i);
    a.lower(1 + i) = basisFunctionValue(K, i, 3, t);
    a.diagonal(1 + i) = basisFunctionValue(K, i + 1, 3, t);
    a.upper(1 + i) = basisFunctionValue(K, i + 2, 3, t);
    rhs[static_cast<unsigned>(1 + i)] = P[static_cast<unsigned>(i)];
  }
  if (m_endTangentDefined) {
    // Mirror image of the start: Q[n + 1] - Q[n] equals the end tangent times a third of the last
    // knot span.
    a.lower(n) = 0.0;
    a.diagonal(n) = -1.0;
    a.upper(n) = 1.0;
    rhs[static_cast<unsigned>(n)] = asPoint(m_endTangent * ((k(n + 2) - k(n + 1)) / 3.0));
  } else {
    a.lower(n) = basisFunctionSecondDerivative(K, n - 1, 3, k(n + 2));
    a.diagonal(n) = basisFunctionSecondDerivative(K, n, 3, k(n + 2));
    a.upper(n) = basisFunctionSecondDerivative(K, n + 1, 3, k(n + 2));
  }
  // The curve ends in its last control point, so Q[n + 1] is the last fit point.
  a.lower(n + 1) = 0.0;
  a.diagonal(n + 1) = 1.0;
  rhs[static_cast<unsigned>(n + 1)] = P[static_cast<unsigned>(n - 1)];
  solveTridiagonal(a, rhs, q);
  setNurbsData(3, K.values().getPtr(), n + 6, q.getPtr(), n + 2, nullptr, false, false);

  // Interpolation is the final result at the default tolerance or below, and also for two points,
  // where no inner point could move.
  if (!(m_fitTolerance.pointTolerance > geDefaultTolerance.pointTolerance) || n <= 2) return;

  // Approximation: the fit points are drawn towards a cubic Bezier between the ends, by at most the
  // fit tolerance, and the cubic through the moved points replaces the interpolation.
  double s = 0.0, e = 0.0;
  splineRange(s, e);
  // Missing end directions are read from the interpolation just installed, a tiny step inside the
  // range so that the evaluation does not sit on the end knots. The setNurbsData call above must
  // therefore come first.
  const OdGeVector3d c = m_startTangentDefined ? m_startTangent : firstDerivativeAt(s + 1e-10);
  const OdGeVector3d endDir = m_endTangentDefined ? m_endTangent : firstDerivativeAt(e - 1e-10);
  // The Bezier runs over 0 to 1 and the spline over s to e, so a tangent is scaled by e - s and
  // divided by 3 to give the handle. Over a range from 0 to 6 the tangent (1, 0, 0) gives a handle
  // 2 long.
  const double j = (e - s) / 3.0;
  const OdGePoint3d first = P[0], last = P[static_cast<unsigned>(n - 1)];
  OdGe_NurbCurve3dImpl bezier(3);
  const double bezierKnots[] = {0, 0, 0, 0, 1, 1, 1, 1};
  const OdGePoint3d bezierPoints[] = {first, first + c * j, last - endDir * j, last};
  bezier.setNurbsData(3, bezierKnots, 8, bezierPoints, 4, nullptr, false, false);
  double d = m_fitTolerance.pointTolerance;
  // For a closed curve the largest move is also limited by the size of the loop. If the farthest
  // fit point is 2 away from the start and the tolerance is 5, points move by at most 1.8.
  if (first.isEqualTo(last)) {
    double far = 0.0;
    for (int i = 1; i < n; ++i) far = std::fmax(far, first.distanceTo(P[static_cast<unsigned>(i)]));
    d = std::fmin(d, 0.9 * far);
  }
  OdGePoint3dArray r = P;
  // The first and last points are skipped, so the ends of the curve stay exact.
  for (int i = 1; i < n - 1; ++i) {
    const OdGePoint3d& p = P[static_cast<unsigned>(i)];
    const OdGePoint3d b = bezier.evalPoint((k(3 + i) - s) / (e - s));
    const double gap = b.distanceTo(p);
    // A point within reach lands on the Bezier; others move by exactly d towards it. With d = 0.1
    // and gap = 0.5 the point covers a fifth of the way. The first branch also takes gap = 0, so
    // there is no division by zero.
    r[static_cast<unsigned>(i)] = gap <= d ? b : p + (b - p) * (d / gap);
  }
  // The Bezier object is reused as a scratch curve for the moved points. It gets the default
  // tolerance, so its own build stops after the interpolation and does not enter this
  // approximation again.
  bezier.setFitDataWithTangents(r, c, endDir, geDefaultTolerance);
  bezier.setFitKnotParameterization(m_knotParam);
  const Definition approximated(bezier);
  // If the scratch curve yields no control points, the interpolation installed earlier stays in
  // place.
  if (approximated.points.isEmpty()) return;
  setNurbsData(3, approximated.knots.values().getPtr(), approximated.knots.length(), approximated.points.getPtr(),
               static_cast<int>(approximated.points.length()), nullptr, m_periodic, false);
}

bool OdGe_NurbCurve3dImpl::buildFitData(int knotParam) {
  if (!m_spline) return false;
  const int d = degree();
  if (d > 3) {
    notImplemented("OdGe_NurbCurve3dImpl::buildFitData");
    return false;
  }
  // The fit form is cubic, so lower degrees are raised first. The spline is tested again
  // afterwards, since the steps below read its control points.
  if (d < 3) elevateDegree(3 - d);
  if (!m_spline) return false;
  // Clears old fit points and tangent flags before the new ones are derived, so an end that gets
  // no tangent below is left undefined rather than keeping a former one.
  purgeFitData();
  const int n = numControlPoints();
  const OdGePoint3d c0 = controlPointAt(0), c1 = controlPointAt(1);
  const OdGePoint3d cl = controlPointAt(n - 1), cp = controlPointAt(n - 2);
  OdGePoint3dArray fit;
  fit.append(c0);
  // In a clamped cubic with n control points the inner knots have the indices 4 to n - 1. Six
  // control points give two inner points plus both ends, so 4 fit points, which again lead to 6
  // control points. A single Bezier segment, n = 4, gives just its ends.
  for (int i = 4; i <= n - 1; ++i) fit.append(evalPoint(knotAt(i)));
  fit.append(cl);
  m_fitPoints = fit;
  // Reverses the tangent row of buildFromFitData: three times the first control leg divided by the
  // first knot span. A leg of (1, 0, 0) over a span of 3 gives (1, 0, 0). Coinciding control
  // points give no direction, and the tangent stays undefined.
  if (!(c1 - c0).isNegligible()) {
    m_startTangent = (c1 - c0) * (3.0 / (knotAt(4) - knotAt(3)));
    m_startTangentDefined = true;
  }
  if (!(cl - cp).isNegligible()) {
    m_endTangent = (cl - cp) * (3.0 / (knotAt(n) - knotAt(n - 1)));
    m_endTangentDefined = true;
  }
  m_knotParam = knotParam;
  return true;
}

// ---- closing

void OdGe_NurbCurve3dImpl::makeClosed() {
  // The fixed, tight tolerance means that a small but real gap between the ends still gets closed.
  if (isClosed(OdGeTolerance{1e-10, 1e-10})) return;
  if (hasFitData()) {
    const unsigned d = m_fitPoints.length();
    if (!m_startTangentDefined) {
      // The direction from the last point to the second one runs across the seam. For the square
      // (0, 0), (1, 0), (1, 1), (0, 1) it is (1, -1), scaled to unit length. At least two fit
      // points are needed.
      OdGeVector3d t = m_fitPoints[1] - m_fitPoints[d - 1];
      t.makeUnitLength();
      m_startTangent = t;
      m_startTangentDefined = true;
    }
    // The same vector at both ends makes the curve pass through the seam without a kink; a former
    // end tangent is replaced.
    m_endTangent = m_startTangent;
    m_endTangentDefined = true;
    m_fitPoints.append(m_fitPoints[0]);
    // The closed interpolation is built now and the fit data stay: they still define the curve.
    dropSpline();
    spline();
    // Set after the build, because buildFromFitData hands its interpolated spline over as not
    // periodic.
    m_periodic = true;
    return;
  }
  if (!m_spline) return;
  if (degree() < 3) elevateDegree(3 - degree());
  if (!m_spline) return;

  Definition def(*this);
  const int deg = def.degree;
  OdGeKnotSequence& knots = def.knots;
  OdGePoint3dArray& points = def.points;
  OdGeDoubleArray& weights = def.weights;
  double s = 0.0, e = 0.0;
  splineRange(s, e);
  // Derivatives and end points are taken from the old spline, before setDefinitionData replaces
  // it.
  const OdGeVector3d d0 = firstDerivativeAt(s), d1 = firstDerivativeAt(e);
  const OdGePoint3d first = points.first(), last = points.last();

  // Handle length from where the two end tangent lines come closest.
  const OdGeLine3d l0(first, -d0), l1(last, d1);
  OdGePointOnCurve3d on0, on1;
  on0.setCurve(l0);
  on1.setCurve(l1);
  l0.getClosestPointTo(l1, on0, on1, geDefaultTolerance);
  const double a = on0.parameter(), b = on1.parameter();
  // w scales the end derivatives into handles. The value 4 remains when no case below sets
  // another, for example when both closest points lie behind the ends.
  double w = 4.0;
  if (a == 0.0 && b == 0.0) {
    w = 0.0;
  } else if (a >= 0.0) {
    if (b >= 0.0) {
      // Both tangent lines meet ahead of the ends: the nearer one decides, so a = 2 and b = 5 give
      // w = 1.28.
      const double m = std::fmin(a, b);
      if (m > 0.0) w = 0.64 * m;
    } else if (a >= 1.0) {
      w = 0.64;
    } else if (a > 0.0) {
      w = 0.64 * a;
    }
  } else if (b > 0.0) {
    w = 0.64 * b;
  }
  // These three points and the old last point form the joining segment. It leaves along the end
  // derivative and arrives along the start derivative, so the direction carries over at both
  // joints.
  points.append(last + d1 * w);
  points.append(first - d0 * w);
  points.append(first);
  if (def.rational) {
    const double lw = weights.last();
    // The start point and its repetition at the end must weigh the same, so the first weight is
    // set to the value the three new points receive.
    weights[0] = lw;
    for (int i = 0; i < 3; ++i) weights.append(lw);
  }
  const double end = knots.lastKnot();
  for (int i = 0; i < 3; ++i) knots.append(end);
  // The joining segment gets a parameter span equal to the straight distance between the old ends.
  const double closedEnd = end + first.distanceTo(last);
  // Moves the last deg + 1 knots to the new end. Cubic knots 0 0 0 0 1 1 1 1 with a gap of 2 first
  // grow by three ones and then become 0 0 0 0 1 1 1 3 3 3 3: 11 knots for 7 control points.
  for (int i = knots.length() - deg - 1; i < knots.length(); ++i) knots.knotAtForWrite(i) = closedEnd;
  setDefinitionData(deg, knots, points, weights, false);
  // The definition is stored in its clamped form, with periodic passed as false; the flag is
  // raised only afterwards.
  m_periodic = true;
}

void OdGe_NurbCurve3dImpl::makePeriodic() { makeClosed(); }

void OdGe_NurbCurve3dImpl::convertToPeriodic() {
  if (hasFitData()) {
    interpolateClosedFitData();
    return;
  }
  // An already closed spline is left as it is, as is a curve that has no spline.
  if (!spline() || isClosed(geDefaultTolerance)) return;
  const Definition def(*this);
  OdGeDoubleArray k;
  // The former knots are replaced by whole numbers from 0 to the number of control points, so 5
  // points give 0 to 5. Parameters taken from the old curve do not carry over.
  for (unsigned i = 0; i <= def.points.length(); ++i) k.append(static_cast<double>(i));
  setDefinitionData(def.degree, OdGeKnotSequence(k), def.points, def.weights, true);
}

void OdGe_NurbCurve3dImpl::interpolateClosedFitData() {
  if (numFitPoints() < 2) return;
  // The first point is repeated at the end unless it is there already, so n below counts the seam
  // twice.
  if (!m_fitPoints.first().isEqualTo(m_fitPoints.last())) m_fitPoints.append(m_fitPoints.first());
  dropSpline();
  // End tangents have no place in a periodic interpolation, where the seam is an ordinary knot.
  // The zero tolerance keeps later builds from approximating.
  m_startTangentDefined = m_endTangentDefined = false;
  m_startTangent = m_endTangent = OdGeVector3d();
  m_fitTolerance = OdGeTolerance{0.0, 0.0};
  if (m_knotParam == kNotDefined) return;
  const int n = numFitPoints();
  if (n > kMaxPeriodicFitPoints) OdGeGlobalHooks::reportError(eGeneralModelingFailure);

  // The knot spacing of the ends wraps around.
  OdGeKnotSequence K = fitKnotsFor(m_fitPoints, m_knotParam, m_knots);
  // Replaces the repeated end knots by steps borrowed from the opposite end. Each pass builds on
  // the knot written before it, so the order matters. With n = 4 and uniform steps, 0 0 0 0 1 2 3
  // 3 3 3 becomes -3 -2 -1 0 1 2 3 4 5 6.
  for (int j = 0; j < 3; ++j) {
    K.knotAtForWrite(n + 3 + j) = K.knotAt(n + 2 + j) + (K.knotAt(4 + j) - K.knotAt(3 + j));
    K.knotAtForWrite(2 - j) = K.knotAt(3 - j) - (K.knotAt(n + 2 - j) - K.knotAt(n + 1 - j));
  }
  // Interpolation rows for the first n - 1 fit points; the last three control points repeat the first three.
  OdGeMatrix m(n + 2);
  m.setToIdentity();
  OdGePoint3dArray rhs, q;
  rhs.resize(static_cast<unsigned>(n + 2));
  q.resize(static_cast<unsigned>(n + 2));
  // The last fit point gets no row, because it equals the first and periodicity already meets it.
  for (int i = 0; i < n - 1; ++i) {
    const double t = K.knotAt(3 + i);
    // The first index is the control point and the second the equation. The three basis functions
    // that differ from zero at the knot fill the row, overwriting the 1 that setToIdentity put on
    // the diagonal.
    for (int j = i; j <= i + 2; ++j) m.element(j, i) = basisFunctionValue(K, j, 3, t);
    rhs[static_cast<unsigned>(i)] = m_fitPoints[static_cast<unsigned>(i)];
  }
  for (int k = 0; k < 3; ++k) {
    const int u = n - 1 + k;
    // Each row states Q[k] - Q[u] = 0. With n = 4, Q[3], Q[4] and Q[5] repeat Q[0], Q[1] and Q[2].
    // The right-hand sides are not written, so they have to be the origin after resize.
    m.element(k, u) = 1.0;
    m.element(u, u) = -1.0;
  }
  m.invert();
  m.multiplyPoints(rhs, q);
  // Stored as periodic, with the unclamped knots built above, so the curve starts at knot index 3
  // and not at the first knot.
  setNurbsData(3, K.values().getPtr(), K.length(), q.getPtr(), n + 2, nullptr, true, false);
}
