/*
 * Evaluates a 3d curve by sending a parameter through a 2d curve to get u, v and then through a
 * surface to get the point. The way back projects a point to u, v, shifts it by whole periods to
 * where the curve runs, and asks the 2d curve for the parameter. The object owns private copies of
 * both parts: transforms change only the surface, while interval changes and reversal touch only
 * the curve. If the curve closes in space, parameters beyond its interval are wrapped back into
 * it.
 */
#include "geometry/surfaces/OdGeSurfaceCurve2dTo3dImpl.h"

#include <cmath>
#include <limits>

#include "geometry/curves/OdGeCurve2dImpl.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/surfaces/OdGeSurfaceCurve2dTo3d.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"

namespace {
// Parameter step of the difference quotient that stands in for the first derivative.
constexpr double kStep = 1e-4;
// Decides whether parameters are wrapped, independently of the tolerance a caller passes to
// isClosed.
const OdGeTolerance kClosureTolerance{1e-4, 1e-4};

// The caller owns the returned copy.
OdGeCurve2d* copyOf(const OdGeCurve2d& curve) { return static_cast<OdGeCurve2d*>(curve.copy()); }
OdGeSurface* copyOf(const OdGeSurface& surface) { return static_cast<OdGeSurface*>(surface.copy()); }
}  // namespace

OdGeSurfaceCurve2dTo3dImpl::OdGeSurfaceCurve2dTo3dImpl(const OdGeCurve2d& curve, const OdGeSurface& surface)
    : m_curve(copyOf(curve)), m_surface(nullptr) {
  try {
    m_surface = copyOf(surface);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the curve already
    // copied must be freed here.
    delete m_curve;
    throw;
  }
}

// Delegates to the constructor above, so the copy gets its own curve and surface and each object
// can delete its pair.
OdGeSurfaceCurve2dTo3dImpl::OdGeSurfaceCurve2dTo3dImpl(const OdGeSurfaceCurve2dTo3dImpl& other)
    : OdGeSurfaceCurve2dTo3dImpl(*other.m_curve, *other.m_surface) {}

OdGeSurfaceCurve2dTo3dImpl::~OdGeSurfaceCurve2dTo3dImpl() {
  delete m_curve;
  delete m_surface;
}

bool OdGeSurfaceCurve2dTo3dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kSurfaceCurve2dTo3d || OdGeCurve3dImpl::matchesKind(kind);
}
OdUInt32 OdGeSurfaceCurve2dTo3dImpl::entityKind() const { return OdGe::kSurfaceCurve2dTo3d; }
OdGeEntity3dImpl* OdGeSurfaceCurve2dTo3dImpl::copy() const { return new OdGeSurfaceCurve2dTo3dImpl(*this); }

OdGeEntity3dImpl& OdGeSurfaceCurve2dTo3dImpl::transformBy(const OdGeMatrix3d& m) {
  // The 2d curve's u, v values are left as they are.
  m_surface->transformBy(m);
  return *this;
}

bool OdGeSurfaceCurve2dTo3dImpl::isOn(const OdGePoint3d&, const OdGeTolerance&) const {
  OdGeGlobalHooks::reportError(eNotImplementedYet);
  return false;
}

void OdGeSurfaceCurve2dTo3dImpl::getInterval(OdGeParamInterval& interval) const { m_curve->getInterval(interval); }
OdGeCurve3dImpl& OdGeSurfaceCurve2dTo3dImpl::reverseParam() {
  m_curve->curveImpl()->reverseParam();
  return *this;
}
bool OdGeSurfaceCurve2dTo3dImpl::setInterval(const OdGeParamInterval& interval) {
  return m_curve->curveImpl()->setInterval(interval);
}

// Evaluates without wrapping. isClosed must use this and not evalPoint, because evalPoint calls
// wrapped, which calls isClosed again and would never end.
OdGePoint3d OdGeSurfaceCurve2dTo3dImpl::pointAt(double t) const { return m_surface->evalPoint(m_curve->evalPoint(t)); }

double OdGeSurfaceCurve2dTo3dImpl::wrapped(double t) const {
  OdGeParamInterval range;
  m_curve->getInterval(range);
  // The bounds are tested first because isClosed evaluates both limits. An open curve gets its
  // parameter back unchanged.
  if (!range.hasBothBounds() || !isClosed(kClosureTolerance)) return t;
  const double len = range.length();
  // Keeps a zero length out of the divisions below and passes infinities and NaN through.
  if (!(len > 0.0) || !std::isfinite(t)) return t;
  // Whole periods at once, so that a far parameter costs no more than a near one.
  if (t < range.lowerLimit()) t += std::ceil((range.lowerLimit() - t) / len) * len;
  // With the range 0 to 4, t = 9.5 gives ceil(5.5 / 4) = 2 periods and becomes 1.5, while t = 4
  // stays at the upper limit.
  if (t > range.upperLimit()) t -= std::ceil((t - range.upperLimit()) / len) * len;
  return t;
}

// Compares points in space, so a curve whose u, v ends differ by a full turn around a closed
// surface is closed even though the 2d curve is open.
bool OdGeSurfaceCurve2dTo3dImpl::isClosed(const OdGeTolerance& tol) const {
  OdGeParamInterval range;
  m_curve->getInterval(range);
  return pointAt(range.lowerLimit()).isEqualTo(pointAt(range.upperLimit()), tol);
}

bool OdGeSurfaceCurve2dTo3dImpl::hasStartPoint(OdGePoint3d& point) const {
  OdGeParamInterval range;
  m_curve->getInterval(range);
  point = pointAt(range.lowerLimit());
  return true;
}
bool OdGeSurfaceCurve2dTo3dImpl::hasEndPoint(OdGePoint3d& point) const {
  OdGeParamInterval range;
  m_curve->getInterval(range);
  point = pointAt(range.upperLimit());
  return true;
}

OdGePoint3d OdGeSurfaceCurve2dTo3dImpl::evalPoint(double param) const { return pointAt(wrapped(param)); }

OdGePoint3d OdGeSurfaceCurve2dTo3dImpl::evalPoint(double param, int numDerivatives,
                                                  OdGeVector3dArray& derivatives) const {
  if (numDerivatives > 1) OdGeGlobalHooks::reportError(eNotImplementedYet);
  derivatives.resize(numDerivatives > 0 ? static_cast<unsigned>(numDerivatives) : 0u);
  // The result is a unit tangent: its direction is meaningful, but the speed along the curve is
  // lost. At the upper limit the step goes backwards, so that it does not leave the interval.
  if (numDerivatives == 1) {
    const double t = wrapped(param);
    OdGeParamInterval range;
    m_curve->getInterval(range);
    OdGeVector3d d =
        std::fabs(t - range.upperLimit()) > 1e-10 ? pointAt(t + kStep) - pointAt(t) : pointAt(t) - pointAt(t - kStep);
    d.makeUnitLength(geDefaultTolerance);
    derivatives[0] = d;
  }
  return evalPoint(param);
}

double OdGeSurfaceCurve2dTo3dImpl::paramOf(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  const double minusInfinity = -std::numeric_limits<double>::infinity();
  OdGeFlatPoint uv = m_surface->paramOf(point, tol);
  // Minus infinity in either coordinate is taken as a failed projection. One retry with tolerances
  // 100000 times wider follows before the error is reported.
  if (uv.x == minusInfinity || uv.y == minusInfinity) {
    uv = m_surface->paramOf(point, OdGeTolerance{tol.vectorTolerance * 1e5, tol.pointTolerance * 1e5});
    if (uv.x == minusInfinity || uv.y == minusInfinity) OdGeGlobalHooks::reportError(eOutOfRange);
  }
  const bool closedU = m_surface->isClosedInU(geDefaultTolerance);
  const bool closedV = m_surface->isClosedInV(geDefaultTolerance);
  // On a closed surface one point has many u, v pairs, a period apart, and the projection may
  // return one away from the curve. The box around the curve's samples shows which copy is wanted.
  if (closedU || closedV) {
    OdGeParamInterval ru, rv;
    m_surface->getEnvelope(ru, rv);
    OdGeParamInterval range;
    m_curve->getInterval(range);
    OdGeFlatPointArray samples;
    m_curve->sampleByDeviation(range.lowerLimit(), range.upperLimit(), 0.0, samples, nullptr);
    if (!samples.isEmpty()) {
      OdGeFlatPoint lo = samples[0], hi = samples[0];
      for (const OdGeFlatPoint& s : samples) {
        lo.set(std::fmin(lo.x, s.x), std::fmin(lo.y, s.y));
        hi.set(std::fmax(hi.x, s.x), std::fmax(hi.y, s.y));
      }
      // Widens the box on both sides, so that a value just outside it through rounding is not
      // moved by a whole period.
      const double e = tol.pointTolerance;
      // Brings the value into the period of the samples' box by whole periods, in a few steps
      // however far it lies.
      auto settle = [e](double value, double period, double low, double high) {
        if (!(period > 0.0) || !std::isfinite(value)) return value;
        const double lowered = odgeLowerByPeriods(value, high + e, period);
        if (std::isfinite(lowered)) value = lowered;
        const double raised = odgeRaiseByPeriods(value, low - e, period);
        if (std::isfinite(raised)) value = raised;
        // The value may still fall in the gap between two copies of the box; the nearer side wins.
        // With a box from 0 to 2, period 6 and value 5, the distances are 1 below and 3 above, so
        // it becomes -1.
        if (value > high + e && low - (value - period) < value - high) value -= period;
        return value;
      };
      // Only closed directions are shifted, with the envelope's length as the period.
      if (closedU) uv.x = settle(uv.x, ru.length(), lo.x, hi.x);
      if (closedV) uv.y = settle(uv.y, rv.length(), lo.y, hi.y);
    }
  }
  return m_curve->paramOf(uv, tol);
}

void OdGeSurfaceCurve2dTo3dImpl::appendSamplesByDeviation(double from, double to, double deviation,
                                                          OdGePoint3dArray& points, OdGeDoubleArray* params) const {
  // A deviation of practically zero asks for an automatic one: a hundredth of the longest side of
  // the box around a coarse sampling, so sides of 20, 5 and 0 give 0.2. The floor keeps it
  // positive for a curve shrunk to a point.
  if (std::fabs(deviation) <= 1e-10) {
    OdGePoint3dArray probe;
    OdGeDoubleArray probeParams;
    sampleByCount(10, probe, probeParams);
    double extent = 0.0;
    if (!probe.isEmpty()) {
      OdGePoint3d lo = probe[0], hi = probe[0];
      for (const OdGePoint3d& p : probe) {
        lo.set(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z));
        hi.set(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z));
      }
      extent = std::fmax(hi.x - lo.x, std::fmax(hi.y - lo.y, hi.z - lo.z));
    }
    deviation = std::fmax(extent / 100.0, 5e-10);
  }
  // Also rejects NaN, and throws before anything is appended to the outputs.
  if (!(from < to)) throw OdError(eInvalidInput);
  const OdGePoint3d start = evalPoint(from), end = evalPoint(to);
  // The middle is always sampled. On a closed curve start and end coincide, and subdividing
  // between them directly would stop at once.
  const double middle = (from + to) / 2.0;
  const OdGePoint3d mid = evalPoint(middle);
  points.append(start);
  if (params) params->append(from);
  subdivide(from, start, middle, mid, deviation, points, params);
  points.append(mid);
  if (params) params->append(middle);
  subdivide(middle, mid, to, end, deviation, points, params);
  points.append(end);
  if (params) params->append(to);
}

// Appends only points strictly between a and b, in rising order; the caller adds the ends, so none
// appears twice. The deviation acts as the permitted spacing of neighbouring points, not as the
// distance between chord and curve.
void OdGeSurfaceCurve2dTo3dImpl::subdivide(double a, const OdGePoint3d& pa, double b, const OdGePoint3d& pb,
                                           double deviation, OdGePoint3dArray& points, OdGeDoubleArray* params) const {
  // The parameter limit ends the recursion even where points stay apart, as at a jump: a span of 1
  // is halved at most 34 times.
  if (pa.isEqualTo(pb, OdGeTolerance{deviation, deviation}) || std::fabs(a - b) <= 1e-10) return;
  const double h = (a + b) / 2.0;
  const OdGePoint3d ph = evalPoint(h);
  subdivide(a, pa, h, ph, deviation, points, params);
  points.append(ph);
  if (params) params->append(h);
  subdivide(h, ph, b, pb, deviation, points, params);
}

// ---- handle

OdGeSurfaceCurve2dTo3dImpl* OdGeSurfaceCurve2dTo3d::surfaceCurveImpl() const {
  return static_cast<OdGeSurfaceCurve2dTo3dImpl*>(impl());
}
OdGeSurfaceCurve2dTo3d::OdGeSurfaceCurve2dTo3d(const OdGeCurve2d& curve, const OdGeSurface& surface) {
  attachImpl(new OdGeSurfaceCurve2dTo3dImpl(curve, surface));
}
OdGeSurfaceCurve2dTo3d::OdGeSurfaceCurve2dTo3d(const OdGeSurfaceCurve2dTo3d& other) : OdGeCurve3d() {
  // Attaches a deep copy, so the two handles share neither curve nor surface.
  attachImpl(other.surfaceCurveImpl()->copy());
}
