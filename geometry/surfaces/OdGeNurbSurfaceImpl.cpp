// The NURBS surface over the spline library: definition, evaluation, closest points and the
// foot-point refinement.
#include "geometry/surfaces/OdGeNurbSurfaceImpl.h"

#include <sisl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/nurbs/OdGeKnotClamp.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/surfaces/OdGeNurbSurface.h"
#include "geometry/surfaces/OdGePointOnSurface.h"
#include "geometry/surfaces/OdGePointSetPlane.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"

namespace {
constexpr int kClosed = 2;
constexpr int kPeriodic = 4;
// Stands for the length of a parameter range without both bounds, so that the step limits in
// footPointOf stay finite.
constexpr double kUnboundedLength = 1000.0;

bool isRationalKind(const SISLSurf* s) { return s->ikind == 2 || s->ikind == 4; }

// Coordinates of control point (i, j) in the library's array, u index fastest.
const double* coefficientAt(const SISLSurf* s, int i, int j) { return s->ecoef + 3 * (j * s->in1 + i); }

// Valid for a rational surface only. An rcoef entry is four numbers, the weighted coordinates and
// then the weight, while ecoef holds the coordinates already divided by it.
double weightAt(const SISLSurf* s, int i, int j) { return s->rcoef[4 * (j * s->in1 + i) + 3]; }

void boxOfControlPoints(const SISLSurf* s, OdGePoint3d& lo, OdGePoint3d& hi) {
  lo = OdGePoint3d(1e300, 1e300, 1e300);
  hi = OdGePoint3d(-1e300, -1e300, -1e300);
  const int n = s->in1 * s->in2;
  for (int k = 0; k < n; ++k) {
    const double* p = s->ecoef + 3 * k;
    lo.x = std::fmin(lo.x, p[0]);
    lo.y = std::fmin(lo.y, p[1]);
    lo.z = std::fmin(lo.z, p[2]);
    hi.x = std::fmax(hi.x, p[0]);
    hi.y = std::fmax(hi.y, p[1]);
    hi.z = std::fmax(hi.z, p[2]);
  }
}

bool strictlyUsable(double x) { return std::fabs(x) > 1e-10; }

// The surface point with its derivatives up to order 2 and unit normal at a parameter, evaluated
// once per parameter.
struct WorkRecord {
  const OdGeNurbSurfaceImpl& surface;
  OdGeFlatPoint param;
  bool evaluated = false;
  OdGePoint3d point;
  OdGeVector3d su, sv, suu, suv, svv, normal;

  WorkRecord(const OdGeNurbSurfaceImpl& s, const OdGeFlatPoint& p) : surface(s), param(p) {}

  void evaluate() {
    if (evaluated) return;
    OdGeVector3dArray d;
    point = surface.evalPoint(param, 2, d, normal);
    // The places are those evalPoint fills for order 2: Su, Suu, Sv, Svv, Suv. The two must change
    // together.
    su = d[0];
    suu = d[1];
    sv = d[2];
    svv = d[3];
    suv = d[4];
    evaluated = true;
  }
  // Marks the values as stale without computing; point and derivatives still belong to the old
  // parameter until evaluate runs.
  void moveTo(const OdGeFlatPoint& p) {
    param = p;
    evaluated = false;
  }
};

double sign(double x) { return x < 0.0 ? -1.0 : 1.0; }
}  // namespace

OdGeNurbSurfaceImpl::OdGeNurbSurfaceImpl(const OdGeNurbSurfaceImpl& other)
    : OdGeSurfaceImpl(other), m_propsU(other.m_propsU), m_propsV(other.m_propsV),
      m_vectorTolerance(other.m_vectorTolerance), m_pointTolerance(other.m_pointTolerance),
      m_surface(other.m_surface ? copySurface(other.m_surface) : nullptr) {
  if (other.m_surface && !m_surface) throw OdError(eOutOfMemory);
}

OdGeNurbSurfaceImpl& OdGeNurbSurfaceImpl::operator=(const OdGeNurbSurfaceImpl& other) {
  if (this == &other) return *this;
  // The duplicate is made before the old spline is freed, so running out of memory leaves this
  // object unchanged.
  SISLSurf* duplicate = other.m_surface ? copySurface(other.m_surface) : nullptr;
  if (other.m_surface && !duplicate) throw OdError(eOutOfMemory);
  if (m_surface) freeSurf(m_surface);
  m_surface = duplicate;
  m_normalReversed = other.m_normalReversed;
  m_propsU = other.m_propsU;
  m_propsV = other.m_propsV;
  m_vectorTolerance = other.m_vectorTolerance;
  m_pointTolerance = other.m_pointTolerance;
  return *this;
}

OdGeNurbSurfaceImpl::~OdGeNurbSurfaceImpl() {
  if (m_surface) freeSurf(m_surface);
}

bool OdGeNurbSurfaceImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kNurbSurface || OdGeSurfaceImpl::matchesKind(kind);
}
OdUInt32 OdGeNurbSurfaceImpl::entityKind() const { return OdGe::kNurbSurface; }
OdGeEntity3dImpl* OdGeNurbSurfaceImpl::copy() const { return new OdGeNurbSurfaceImpl(*this); }

// ---- definition

void OdGeNurbSurfaceImpl::setDefinition(int degreeU, int degreeV, int propsU, int propsV, int countU, int countV,
                                        const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights,
                                        const OdGeKnotSequence& knotsU, const OdGeKnotSequence& knotsV,
                                        const OdGeTolerance& tolerance) {
  // Counts come from files: the grid must be exactly the point array, in 64-bit arithmetic.
  const long long cells = static_cast<long long>(countU) * countV;
  // A grid of 4 by 3 with degrees 3 and 2 needs 12 points, 8 knots in u and 6 in v. Weights are
  // either absent or one for each point. Refusal here comes before anything is changed.
  if (degreeU < 0 || degreeV < 0 || countU < 0 || countV < 0 || cells != controlPoints.length() ||
      (!weights.isEmpty() && weights.length() != controlPoints.length()) ||
      (cells > 0 && (knotsU.length() != static_cast<long long>(countU) + degreeU + 1 ||
                     knotsV.length() != static_cast<long long>(countV) + degreeV + 1)))
    throw OdError(eInvalidInput);
  // Takes ownership of the new spline and replaces words and tolerances along with it, so the old
  // state is given up in one step, after the checks.
  auto store = [&](SISLSurf* surface) {
    if (m_surface) freeSurf(m_surface);
    m_surface = surface;
    m_propsU = propsU;
    m_propsV = propsV;
    m_vectorTolerance = tolerance.vectorTolerance;
    m_pointTolerance = tolerance.pointTolerance;
  };
  // An empty grid clears the spline; the knots are not looked at and the given words stay, since
  // there is nothing to analyse.
  if (cells == 0) {
    store(nullptr);
    return;
  }

  auto knotsUsable = [](const OdGeKnotSequence& k, int degree, int count) {
    for (int i = 0; i < k.length(); ++i) {
      if (!std::isfinite(k.knotAt(i))) return false;
      if (i > 0 && k.knotAt(i) < k.knotAt(i - 1)) return false;
    }
    // The surface lives between knot[degree] and knot[count], and this range must have a length.
    // Degree 2 with 3 points and knots 0, 0, 0, 1, 1, 1 compares 0 with 1 and passes, while knots
    // that are all equal fail.
    return k.knotAt(degree) < k.knotAt(count);
  };
  if (!knotsUsable(knotsU, degreeU, countU) || !knotsUsable(knotsV, degreeV, countV))
    OdGeGlobalHooks::reportError(eGeneralModelingFailure);
  const bool rational = !weights.isEmpty();
  const int stride = rational ? 4 : 3;
  std::vector<double> coefficients(static_cast<size_t>(cells) * stride);
  for (int i = 0; i < countU; ++i) {
    for (int j = 0; j < countV; ++j) {
      const unsigned k = static_cast<unsigned>(i * countV + j);
      const OdGePoint3d& p = controlPoints[k];
      const double w = rational ? weights[k] : 1.0;
      // Written as !(w > 0.0) so that a weight that is no number is refused too.
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !(w > 0.0) || !std::isfinite(w))
        OdGeGlobalHooks::reportError(eGeneralModelingFailure);
      // Turns the grid round: the caller runs v fastest, the library u. With 4 by 3 points, (1, 2)
      // is read at 1 * 3 + 2 = 5 and written at 2 * 4 + 1 = 9.
      double* c = coefficients.data() + static_cast<size_t>(j * countU + i) * stride;
      // The library takes weighted coordinates: (2, 0, 1) with weight 0.5 is stored as 1, 0, 0.5,
      // 0.5.
      c[0] = p.x * w;
      c[1] = p.y * w;
      c[2] = p.z * w;
      if (rational) c[3] = w;
    }
  }
  OdGeClampedNet u{std::vector<double>(knotsU.values().getPtr(), knotsU.values().getPtr() + knotsU.length()),
                   degreeU,
                   countU,
                   countV,
                   stride,
                   true,
                   std::move(coefficients)};
  if (!u.clamped()) u.clamp();
  // The u pass must be finished first: this net takes over its coefficients and reads u.count, not
  // countU, as the number of points across.
  OdGeClampedNet v{std::vector<double>(knotsV.values().getPtr(), knotsV.values().getPtr() + knotsV.length()),
                   degreeV,
                   countV,
                   u.count,
                   stride,
                   false,
                   std::move(u.coefficients)};
  if (!v.clamped()) v.clamp();
  // A refused definition leaves the old surface in place.
  SISLSurf* made = newSurf(u.count, v.count, degreeU + 1, degreeV + 1, u.knots.data(), v.knots.data(),
                           v.coefficients.data(), rational ? 2 : 1, 3, 1);
  // The last argument of newSurf makes the library copy the arrays, so the local vectors may go
  // out of scope. Orders are degree plus one.
  if (!made) OdGeGlobalHooks::reportError(eGeneralModelingFailure);
  store(made);
  // Must follow the store, since the analysis works on a copy of this object.
  updateProperties();
}

void OdGeNurbSurfaceImpl::updateProperties() {
  if (!m_surface) return;
  OdGePoint3d lo, hi;
  boxOfControlPoints(m_surface, lo, hi);
  // The closure tolerance follows the size of the control box: a diagonal of 200 gives 0.3.
  const double t = 0.0015 * lo.distanceTo(hi);
  OdGeNurbSurface probe;
  probe.attachImpl(copy());
  OdUInt32 u = 0, v = 0;
  if (surfaceClosureFlags(probe, u, v, OdGeTolerance{t, t})) {
    // The analysis tells closed from open; a closed direction keeps the periodicity it was given.
    const int givenU = m_propsU, givenV = m_propsV;
    // A given word 4 and an analysed 2 make 6; an analysed 1 stays 1 and the periodic bit is lost.
    m_propsU = static_cast<int>(u) | ((u & kClosed) ? (givenU & kPeriodic) : 0);
    m_propsV = static_cast<int>(v) | ((v & kClosed) ? (givenV & kPeriodic) : 0);
  }
}

void OdGeNurbSurfaceImpl::getDefinition(int& degreeU, int& degreeV, int& propsU, int& propsV, int& countU, int& countV,
                                        OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights,
                                        OdGeKnotSequence& knotsU, OdGeKnotSequence& knotsV) const {
  degreeU = degreeAlongU();
  degreeV = degreeAlongV();
  propsU = m_propsU;
  propsV = m_propsV;
  countU = numControlPointsAlongU();
  countV = numControlPointsAlongV();
  getControlPoints(controlPoints);
  getWeights(weights);
  getUKnots(knotsU);
  getVKnots(knotsV);
}

bool OdGeNurbSurfaceImpl::isRationalAlongU() const { return m_surface && isRationalKind(m_surface); }
bool OdGeNurbSurfaceImpl::isRationalAlongV() const { return isRationalAlongU(); }
bool OdGeNurbSurfaceImpl::isPeriodicAlongU(double& period) const {
  if (!m_surface) return false;
  period = m_surface->et1[m_surface->ik1] - m_surface->et1[m_surface->ik1 - 1];
  return (m_propsU & kPeriodic) != 0;
}
bool OdGeNurbSurfaceImpl::isPeriodicAlongV(double& period) const {
  if (!m_surface) return false;
  period = m_surface->et2[m_surface->ik2] - m_surface->et2[m_surface->ik2 - 1];
  return (m_propsV & kPeriodic) != 0;
}
int OdGeNurbSurfaceImpl::propertiesAlongU() const { return m_propsU; }
int OdGeNurbSurfaceImpl::propertiesAlongV() const { return m_propsV; }
int OdGeNurbSurfaceImpl::degreeAlongU() const { return m_surface ? m_surface->ik1 - 1 : 0; }
int OdGeNurbSurfaceImpl::numControlPointsAlongU() const { return m_surface ? m_surface->in1 : 0; }
int OdGeNurbSurfaceImpl::degreeAlongV() const { return m_surface ? m_surface->ik2 - 1 : 0; }
int OdGeNurbSurfaceImpl::numControlPointsAlongV() const { return m_surface ? m_surface->in2 : 0; }
int OdGeNurbSurfaceImpl::numKnotsAlongU() const { return m_surface ? m_surface->in1 + m_surface->ik1 : 0; }
int OdGeNurbSurfaceImpl::numKnotsAlongV() const { return m_surface ? m_surface->in2 + m_surface->ik2 : 0; }

void OdGeNurbSurfaceImpl::getControlPoints(OdGePoint3dArray& points) const {
  points.eraseAll();
  if (!m_surface) return;
  points.reserve(static_cast<unsigned>(m_surface->in1 * m_surface->in2));
  // Restores the caller's order, v fastest, from the library's u fastest. getWeights loops the
  // same way, so weight k belongs to point k.
  for (int i = 0; i < m_surface->in1; ++i)
    for (int j = 0; j < m_surface->in2; ++j) {
      const double* p = coefficientAt(m_surface, i, j);
      points.append(OdGePoint3d(p[0], p[1], p[2]));
    }
}

bool OdGeNurbSurfaceImpl::getWeights(OdGeDoubleArray& weights) const {
  weights.eraseAll();
  if (!isRationalAlongU()) return false;
  for (int i = 0; i < m_surface->in1; ++i)
    for (int j = 0; j < m_surface->in2; ++j) weights.append(weightAt(m_surface, i, j));
  return true;
}

void OdGeNurbSurfaceImpl::getUKnots(OdGeKnotSequence& knots) const {
  // The caller's sequence keeps its own tolerance; only its values are replaced.
  if (m_surface)
    knots.assignFrom(numKnotsAlongU(), m_surface->et1, knots.tolerance());
  else
    knots.valuesForWrite().eraseAll();
}
void OdGeNurbSurfaceImpl::getVKnots(OdGeKnotSequence& knots) const {
  if (m_surface)
    knots.assignFrom(numKnotsAlongV(), m_surface->et2, knots.tolerance());
  else
    knots.valuesForWrite().eraseAll();
}

// ---- evaluation

void OdGeNurbSurfaceImpl::getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const {
  if (!m_surface) {
    u = OdGeParamInterval(u.tolerance());
    v = OdGeParamInterval(v.tolerance());
    return;
  }
  double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  int status = 0;
  s1603(m_surface, &u0, &v0, &u1, &v1, &status);
  u.setBounds(u0, u1);
  v.setBounds(v0, v1);
}

// Answers from the stored word and ignores the tolerance. Since wrapped relies on this, the
// periodic bit alone does not make parameters wrap.
bool OdGeNurbSurfaceImpl::isClosedInU(const OdGeTolerance&) const { return (m_propsU & kClosed) != 0; }
bool OdGeNurbSurfaceImpl::isClosedInV(const OdGeTolerance&) const { return (m_propsV & kClosed) != 0; }

void OdGeNurbSurfaceImpl::envelopeLengths(double& lu, double& lv) const {
  OdGeParamInterval u, v;
  getEnvelope(u, v);
  lu = u.hasBothBounds() ? u.length() : kUnboundedLength;
  lv = v.hasBothBounds() ? v.length() : kUnboundedLength;
}

OdGeFlatPoint OdGeNurbSurfaceImpl::wrapped(const OdGeFlatPoint& param) const {
  OdGeFlatPoint p = param;
  if (!isClosedInU() && !isClosedInV()) return p;
  OdGeParamInterval u, v;
  getEnvelope(u, v);
  auto wrap = [](double x, const OdGeParamInterval& range) {
    const double len = range.length();
    // A range without length would divide by zero below, and a parameter that is no number cannot
    // be moved into it.
    if (!(len > 0.0) || !std::isfinite(x)) return x;
    // Whole periods at once: a parameter far outside must not cost one step per period.
    if (x < range.lowerLimit() - 1e-10) x += std::ceil((range.lowerLimit() - 1e-10 - x) / len) * len;
    // On the range 0 to 2, 5.5 is 3.5 too far, which makes ceil(1.75) = 2 periods and gives 1.5.
    // The 1e-10 margin keeps 2 itself at the end instead of sending it to 0.
    if (x > range.upperLimit() + 1e-10) x -= std::ceil((x - range.upperLimit() - 1e-10) / len) * len;
    return x;
  };
  if (isClosedInU()) p.x = wrap(p.x, u);
  if (isClosedInV()) p.y = wrap(p.y, v);
  return p;
}

OdGePoint3d OdGeNurbSurfaceImpl::evalPoint(const OdGeFlatPoint& param) const {
  if (!m_surface) return OdGePoint3d();
  const OdGeFlatPoint p = wrapped(param);
  double uv[2] = {p.x, p.y};
  double out[3] = {0, 0, 0}, normal[3];
  int left1 = 0, left2 = 0, status = 0;
  s1421(m_surface, 0, uv, &left1, &left2, out, normal, &status);
  return OdGePoint3d(out[0], out[1], out[2]);
}

OdGePoint3d OdGeNurbSurfaceImpl::evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives,
                                           OdGeVector3d& normal) const {
  derivatives.eraseAll();
  if (!m_surface || derivOrder < 0) return OdGePoint3d();
  // The library's derivative count grows with the square of the order: callers asking more than a
  // handful ask nonsense.
  if (derivOrder > 8) OdGeGlobalHooks::reportError(eInvalidInput);
  // The normal needs first derivatives, so they are computed even for order 0, where the
  // derivative array then stays empty.
  const int k = derivOrder < 1 ? 1 : derivOrder;
  const OdGeFlatPoint p = wrapped(param);
  double uv[2] = {p.x, p.y};
  std::vector<double> out(static_cast<size_t>(3 * (k + 1) * (k + 2) / 2), 0.0);
  double n[3] = {0, 0, 0};
  int left1 = 0, left2 = 0, status = 0;
  s1421(m_surface, k, uv, &left1, &left2, out.data(), n, &status);
  normal.set(n[0], n[1], n[2]);
  if (normalIsReversed()) normal.negate();
  int normalStatus = 0;
  normal.normalizeWithStatus(geZeroTolerance, normalStatus);
  auto vec = [&out](int i) { return OdGeVector3d(out[3 * i], out[3 * i + 1], out[3 * i + 2]); };
  if (derivOrder == 1) {
    derivatives.append(vec(1));
    derivatives.append(vec(2));
  } else if (derivOrder == 2) {
    // The library gives S, Su, Sv, Suu, Suv, Svv.
    derivatives.append(vec(1));
    // Order 2 is regrouped by direction to Su, Suu, Sv, Svv, Suv, the places WorkRecord reads;
    // higher orders keep the library's sequence.
    derivatives.append(vec(3));
    derivatives.append(vec(2));
    derivatives.append(vec(5));
    derivatives.append(vec(4));
  } else if (derivOrder > 2) {
    const int count = (k + 1) * (k + 2) / 2;
    for (int i = 1; i < count; ++i) derivatives.append(vec(i));
  }
  return OdGePoint3d(out[0], out[1], out[2]);
}

OdGePoint3d OdGeNurbSurfaceImpl::evalPoint(const OdGeFlatPoint& param, int derivOrder,
                                           OdGeVector3dArray& derivatives) const {
  OdGeVector3d normal;
  return evalPoint(param, derivOrder, derivatives, normal);
}

// ---- closest points

double OdGeNurbSurfaceImpl::searchTolerance(double given) const {
  // A negative value is the caller's way to force its magnitude, bypassing the surface's own
  // tolerance; footPointOf uses it.
  if (given < 0.0) return -given;
  // The value 1e-10 counts as not set and is replaced by half a percent of the box diagonal, but
  // at least 1e-4: a diagonal of 10 gives 0.05. The result is kept, although the method is const,
  // until a definition or an assignment brings new tolerances.
  if (m_surface && std::fabs(m_pointTolerance - 1e-10) <= 1e-16) {
    OdGePoint3d lo, hi;
    boxOfControlPoints(m_surface, lo, hi);
    m_pointTolerance = std::fmax(1e-4, 0.01 * lo.distanceTo(hi) / 2.0);
  }
  // One rule for every call: the larger of the caller's and the surface's own value.
  return std::fmax(given, m_pointTolerance);
}

OdGeFlatPoint OdGeNurbSurfaceImpl::paramOf(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  if (!m_surface) return OdGeFlatPoint();
  double p[3] = {point.x, point.y, point.z};
  double uv[2] = {0, 0}, dist = 0;
  int status = 0;
  s1958(m_surface, p, 3, 0.0, searchTolerance(tol.pointTolerance), uv, &dist, &status);
  return OdGeFlatPoint(uv[0], uv[1]);
}

OdGeFlatPoint OdGeNurbSurfaceImpl::paramOfNearest(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  if (!m_surface) return OdGeFlatPoint();
  const double search = searchTolerance(tol.pointTolerance);
  double p[3] = {point.x, point.y, point.z};
  double uv[2] = {0, 0}, dist = 0;
  int status = 0;
  s1958(m_surface, p, 3, 0.0, search, uv, &dist, &status);
  // Unlike paramOf, this checks the outcome of the point search. A hit counts only within the
  // search distance, so a point well off the surface goes on to the full search below.
  if (status >= 0 && dist <= search) return OdGeFlatPoint(uv[0], uv[1]);

  int pointCount = 0, curveCount = 0;
  double* params = nullptr;
  SISLIntcurve** curves = nullptr;
  status = 0;
  // The full search returns single nearest points and whole curves of them, as for a point on a
  // cylinder's axis. Its tolerance is capped at 1e-5 however wide the first search was.
  s1954(m_surface, p, 3, 0.0, std::fmin(search, 1e-5), &pointCount, &params, &curveCount, &curves, &status);
  OdGeFlatPoint pointCandidate, curveCandidate;
  double pointDistance = 1e300, curveDistance = 1e300;
  if (status >= 0 && pointCount > 0 && params) {
    pointCandidate = OdGeFlatPoint(params[0], params[1]);
    pointDistance = evalPoint(pointCandidate).distanceTo(point);
  }
  if (status >= 0 && curveCount > 0 && curves && curves[0] && curves[0]->ipoint > 0 && curves[0]->epar2) {
    curveCandidate = OdGeFlatPoint(curves[0]->epar2[0], curves[0]->epar2[1]);
    curveDistance = evalPoint(curveCandidate).distanceTo(point);
  }
  // The library allocates these itself, so the parameters go back through free and the curves
  // through its own list routine, whichever candidate wins.
  if (params) free(params);
  if (curves) freeIntcrvlist(curves, curveCount);
  // Equal distances choose the curve. If the search gave neither, both stay 1e300 and the default
  // parameter is returned.
  return curveDistance > pointDistance ? pointCandidate : curveCandidate;
}

OdGePoint3d OdGeNurbSurfaceImpl::closestPointTo(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  return evalPoint(paramOfNearest(point, tol));
}

void OdGeNurbSurfaceImpl::getClosestPointTo(const OdGePoint3d& point, OdGePointOnSurface& result,
                                            const OdGeTolerance& tol) const {
  result.setParameter(paramOf(point, tol));
}

bool OdGeNurbSurfaceImpl::footPointOf(const OdGePoint3d& point, OdGePoint3d& result, const OdGeTolerance& tol) const {
  const double t = tol.pointTolerance;
  // Fine tolerances go straight to the nearest-point search; the refinement below serves coarser
  // ones. Negating t makes searchTolerance use its magnitude as given.
  if (t < 1e-5) {
    result = evalPoint(paramOfNearest(point, OdGeTolerance{tol.vectorTolerance, -t}));
    return true;
  }
  double lengthU = 0, lengthV = 0;
  envelopeLengths(lengthU, lengthV);
  // The start decides which foot point is reached, as both stages below only improve locally.
  WorkRecord w(*this, paramOf(point, OdGeTolerance{tol.vectorTolerance, -t}));
  auto parallelToNormal = [&] {
    w.evaluate();
    // With a unit normal, the cross product's length is how far the point lies off the normal
    // line, so the limit is a distance.
    return w.normal.crossProduct(point - w.point).length() < 1e-10;
  };

  // Newton steps on the gradient of the squared distance.
  bool found = false;
  {
    double previous = 0.0;
    OdGeFlatPoint before = w.param;
    bool lastTiny = false;
    // Takes up to five Newton steps; a sixth round only tests the last one.
    for (int step = 0;; ++step) {
      w.evaluate();
      if (w.normal.isNegligible(geDefaultTolerance)) break;
      const OdGeVector3d d = point - w.point;
      // Both products vanish when the line to the point is perpendicular to the surface; 1e-16 on
      // the sum of squares means 1e-8 on the gradient.
      const double gu = d.dot(w.su), gv = d.dot(w.sv);
      const double g2 = gu * gu + gv * gv;
      if (g2 < 1e-16) {
        found = parallelToNormal();
        break;
      }
      if (step > 0 && g2 > previous) {
        if (lastTiny) {
          w.moveTo(before);
          w.normal = OdGeVector3d();
          w.evaluated = true;  // the record keeps the rejected point, as stored
        }
        if (lastTiny) found = w.normal.crossProduct(point - w.point).length() < 1e-10;
        break;
      }
      if (step > 0 && lastTiny) {
        found = parallelToNormal();
        break;
      }
      if (step == 5) break;
      // Derivatives of gu and gv. On a flat patch with Su = (2, 0, 0), Sv = (0, 1, 0) and d = (4,
      // 3, 0) they are a = -4, b = 0, c = -1; with gu = 8 and gv = 3 the step is du = 2, dv = 3,
      // exactly the foot point.
      const double a = d.dot(w.suu) - w.su.dot(w.su), b = d.dot(w.suv) - w.su.dot(w.sv),
                   c = d.dot(w.svv) - w.sv.dot(w.sv);
      const double det = a * c - b * b;
      if (det == 0.0 || !std::isfinite(det)) break;
      double du = -(c * gu - b * gv) / det, dv = -(a * gv - b * gu) / det;
      const double lu = 0.2 * lengthU, lv = 0.2 * lengthV;
      if (!(std::fabs(du) < lu && std::fabs(dv) < lv)) {
        // One factor for both keeps the direction. With unit ranges a step (0.5, 0.1) is scaled by
        // 0.4 to (0.2, 0.04).
        const double scale = std::fabs(du) / lu > std::fabs(dv) / lv ? lu / std::fabs(du) : lv / std::fabs(dv);
        du *= scale;
        dv *= scale;
      }
      previous = g2;
      before = w.param;
      lastTiny = std::fabs(du) <= 1e-10 * lengthU && std::fabs(dv) <= 1e-10 * lengthV;
      w.moveTo(OdGeFlatPoint(w.param.x + du, w.param.y + dv));
    }
  }

  // A damped iteration in the tangent frame when Newton does not settle.
  if (!found) {
    // Starts where Newton stopped, with steps held to a tenth of each range instead of a fifth.
    const double mu = 0.1 * lengthU, mv = 0.1 * lengthV;
    double F = 0.0;
    OdGeFlatPoint before = w.param;
    double du = 0.0, dv = 0.0;
    for (int pass = 0; pass < 100; ++pass) {
      w.evaluate();
      const OdGeVector3d cross = w.su.crossProduct(w.sv);
      const double crossLength = cross.length(), suLength = w.su.length();
      // No tangent frame exists where Su and Sv are parallel or Su vanishes, as can happen at a
      // pole, so the point reached is kept.
      if (crossLength < 1e-16 || !(suLength > 0.0)) break;
      const OdGeVector3d e1 = w.su / suLength;
      const OdGeVector3d& n = w.normal;
      const OdGeVector3d ne1 = n.crossProduct(e1);
      if (!(ne1.length() > 1e-10)) break;
      const OdGeVector3d e2 = ne1 / ne1.length();
      // The derivative of a unit vector is the raw derivative without its part along the vector,
      // divided by the length.
      const OdGeVector3d e1u = (w.suu - e1 * e1.dot(w.suu)) / suLength;
      const OdGeVector3d e1v = (w.suv - e1 * e1.dot(w.suv)) / suLength;
      const OdGeVector3d Nu = w.suu.crossProduct(w.sv) + w.su.crossProduct(w.suv);
      const OdGeVector3d Nv = w.suv.crossProduct(w.sv) + w.su.crossProduct(w.svv);
      const OdGeVector3d nu = (Nu - n * n.dot(Nu)) / crossLength, nv = (Nv - n * n.dot(Nv)) / crossLength;
      const OdGeVector3d e2u = nu.crossProduct(e1) + n.crossProduct(e1u);
      const OdGeVector3d e2v = nv.crossProduct(e1) + n.crossProduct(e1v);
      const OdGeVector3d d = point - w.point;
      // Offsets from the normal line along the two frame axes. The foot point is where both are 0,
      // whatever the height above the surface.
      const double t1 = d.dot(e1), t2 = d.dot(e2);
      const double f = t1 * t1 + t2 * t2;
      if (f < 1e-16) break;
      if (pass > 0) {
        if (std::fabs(du) <= 1e-10 * lengthU && std::fabs(dv) <= 1e-10 * lengthV) {
          if (f > F) w.moveTo(before);
          break;
        }
        if (f > F) {
          // The rejected step is shortened and tried again from the last good parameter. With F =
          // 1 and f = 3 the factor is 0.25; f = 99 would give 0.01 and is held at 0.1. F stays the
          // value to beat.
          const double shrink = std::fmax(0.1, F / (F + f));
          du *= shrink;
          dv *= shrink;
          w.moveTo(OdGeFlatPoint(before.x + du, before.y + dv));
          continue;
        }
      }
      F = f;
      before = w.param;
      // First-order change of t1 and t2 with u and v. Solving the pair for t1 = t2 = 0 gives du =
      // K / H and dv = L / H.
      const double A11 = d.dot(e1u) - w.su.dot(e1), A12 = d.dot(e1v) - w.sv.dot(e1);
      const double A21 = d.dot(e2u) - w.su.dot(e2), A22 = d.dot(e2v) - w.sv.dot(e2);
      const double H = A11 * A22 - A21 * A12;
      const double K = A12 * t2 - A22 * t1, L = A21 * t1 - A11 * t2;
      bool scaled = false;
      // Comparing products avoids dividing by a tiny H; a zero H fails the test.
      if (std::fabs(K) < std::fabs(H) * mu && std::fabs(L) < std::fabs(H) * mv) {
        du = K / H;
        dv = L / H;
      } else {
        const bool u11 = strictlyUsable(A11), u12 = strictlyUsable(A12), u21 = strictlyUsable(A21),
                   u22 = strictlyUsable(A22);
        auto ratio = [](double num, double den) { return den == 0.0 ? 0.0 : num / den; };
        // Two opposite estimates would cancel to no step at all, so the first is taken: 0.3 and
        // -0.3 give 0.3.
        auto mean = [](double a, double b) { return a == -b ? a : (a + b) / 2.0; };
        // The first equation says nothing when its row is negligible, so each unknown is estimated
        // from the second alone. Too long a step, or a second row of zeros, goes on to the scaling
        // below.
        if (!u11 && !u12) {
          du = ratio(-t2, A21);
          dv = ratio(-t2, A22);
          scaled = (A21 == 0.0 && A22 == 0.0) || std::fabs(du) > mu || std::fabs(dv) > mv;
        } else if (!u21 && !u22) {
          du = ratio(-t1, A11);
          dv = ratio(-t1, A12);
          scaled = (A11 == 0.0 && A12 == 0.0) || std::fabs(du) > mu || std::fabs(dv) > mv;
        } else if (u11 && u21 && !u12 && !u22) {
          // Only u has an effect here, so v stays and u takes the mean of what both equations ask.
          dv = 0.0;
          du = mean(-t1 / A11, -t2 / A21);
          if (std::fabs(du) > mu) du = sign(du) * mu;
        } else if (u12 && u22 && !u11 && !u21) {
          du = 0.0;
          dv = mean(-t1 / A12, -t2 / A22);
          if (std::fabs(dv) > mv) dv = sign(dv) * mv;
        } else {
          scaled = true;
        }
        if (scaled) {
          if (K == 0.0 && L == 0.0) break;
          // Stretches or shrinks (K, L) until the first limit is met, with H giving only the sign.
          // For limits of 0.1, K = 2, L = 1 and H = -0.5, s is 0.05 and the step is (-0.1, -0.05).
          const double s = std::fabs(L) * mu < std::fabs(K) * mv ? std::fabs(mu / K) : std::fabs(mv / L);
          du = sign(H) * K * s;
          dv = sign(H) * L * s;
        }
      }
      if (!std::isfinite(du) || !std::isfinite(dv)) break;
      w.moveTo(OdGeFlatPoint(w.param.x + du, w.param.y + dv));
    }
  }
  // Computes only if the loop ended right after a move. Running out of passes still answers true,
  // with the point reached.
  w.evaluate();
  result = w.point;
  return true;
}

// ---- equality and iso curves

bool OdGeNurbSurfaceImpl::isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol) const {
  if (!other || other->entityKind() != entityKind()) return false;
  const OdGeNurbSurfaceImpl& o = *static_cast<const OdGeNurbSurfaceImpl*>(other);
  // Property words count as well, so equal nets with different periodicity differ.
  if (degreeAlongU() != o.degreeAlongU() || degreeAlongV() != o.degreeAlongV() || m_propsU != o.m_propsU ||
      m_propsV != o.m_propsV || numControlPointsAlongU() != o.numControlPointsAlongU() ||
      numControlPointsAlongV() != o.numControlPointsAlongV())
    return false;
  if (!m_surface || !o.m_surface) return !m_surface && !o.m_surface;
  if (isRationalKind(m_surface) != isRationalKind(o.m_surface)) return false;
  for (int i = 0; i < m_surface->in1; ++i)
    for (int j = 0; j < m_surface->in2; ++j) {
      const double* a = coefficientAt(m_surface, i, j);
      const double* b = coefficientAt(o.m_surface, i, j);
      if (!OdGePoint3d(a[0], a[1], a[2]).isEqualTo(OdGePoint3d(b[0], b[1], b[2]), tol)) return false;
      if (isRationalKind(m_surface) &&
          std::fabs(weightAt(m_surface, i, j) - weightAt(o.m_surface, i, j)) > tol.pointTolerance)
        return false;
    }
  return true;
}

void OdGeNurbSurfaceImpl::isoCurve(double value, int direction, OdGeNurbCurve3d& curve) const {
  if (!m_surface) return;
  SISLCurve* iso = nullptr;
  int status = 0;
  // The direction names the parameter held fixed: 1 for u, 2 for v. Without a result the caller's
  // curve stays unchanged.
  s1439(m_surface, value, direction, &iso, &status);
  if (!iso) return;
  const int n = iso->in;
  const bool rational = iso->ikind == 2 || iso->ikind == 4;
  OdGeKnotSequence knots(n + iso->ik, iso->et, 1e-9);
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  for (int i = 0; i < n; ++i) {
    const double* p = iso->ecoef + 3 * i;
    points.append(OdGePoint3d(p[0], p[1], p[2]));
    if (rational) weights.append(iso->rcoef[4 * i + 3]);
  }
  // All that is needed from iso, its order included, is copied out before it is freed.
  const int degree = iso->ik - 1;
  freeCurve(iso);
  curve.set(degree, knots, points, weights, false);
}

void OdGeNurbSurfaceImpl::isoCurveAtV(double v, OdGeNurbCurve3d& curve) const { isoCurve(v, 2, curve); }
void OdGeNurbSurfaceImpl::isoCurveAtU(double u, OdGeNurbCurve3d& curve) const { isoCurve(u, 1, curve); }
