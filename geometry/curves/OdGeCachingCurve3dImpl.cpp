/*
 * Answers curve queries from samples taken once in the constructor, treating the curve as straight
 * chords between them. Points, parameters and chord lengths sit in parallel arrays, and findSpan
 * maps a parameter to the chord that the evaluation and length methods then interpolate on. The
 * base curve is kept by pointer and read again just for equality. Operations that the samples do
 * not support raise or report a not-implemented error.
 */
#include "geometry/curves/OdGeCachingCurve3dImpl.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "geometry/curves/OdGeCachingCurve3d.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "runtime/errors/OdError.h"

namespace {
constexpr double kParamTolerance = 1e-10;  // the vector value of the default tolerance

[[noreturn]] void throwNotImplemented() { throw OdError(eNotImplementedYet); }
}  // namespace

// A null curve is accepted and leaves the arrays empty; the end point queries then return false
// and evaluation throws.
OdGeCachingCurve3dImpl::OdGeCachingCurve3dImpl(const OdGeCurve3d* curve, double deviation) : m_baseCurve(curve) {
  if (curve) curve->sampleOverInterval(nullptr, deviation, m_samplePoints, &m_sampleParams);
  // Both arrays index the same samples; never trust a curve to have given as many of each.
  const auto n = std::min(m_samplePoints.length(), m_sampleParams.length());
  m_samplePoints.resize(n);
  m_sampleParams.resize(n);
  m_sampleCount = static_cast<OdInt32>(n);
  if (n > 1) {
    m_chordLengths.setPhysicalLength(n - 1);
    const OdGePoint3d* p = m_samplePoints.getPtr();
    // Entry k is the distance from sample k to sample k + 1, so there is one entry fewer than
    // there are samples.
    for (OdGePoint3dArray::size_type k = 0; k + 1 < n; ++k) m_chordLengths.append(p[k].distanceTo(p[k + 1]));
  }
}

bool OdGeCachingCurve3dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kExternalCurve3d || OdGeCurve3dImpl::matchesKind(kind);
}
OdUInt32 OdGeCachingCurve3dImpl::entityKind() const { return OdGe::kExternalCurve3d; }
OdGeEntity3dImpl* OdGeCachingCurve3dImpl::copy() const { return new OdGeCachingCurve3dImpl(*this); }

bool OdGeCachingCurve3dImpl::isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol) const {
  // Only another caching curve has the arrays to compare (other curves may share kind 54).
  if (!other || typeid(*other) != typeid(*this)) return false;
  const OdGeCachingCurve3dImpl* c = static_cast<const OdGeCachingCurve3dImpl*>(other);
  // The same base pointer needs no further check. Different pointers may still match if both are
  // set and the curves compare equal, but one null pointer makes the objects differ.
  if (m_baseCurve != c->m_baseCurve) {
    if (!m_baseCurve || !c->m_baseCurve || !m_baseCurve->isEqualTo(*c->m_baseCurve, tol)) return false;
  }
  if (m_sampleCount != c->m_sampleCount || m_samplePoints.length() != c->m_samplePoints.length()) return false;
  for (OdGePoint3dArray::size_type i = 0; i < m_samplePoints.length(); ++i)
    if (!m_samplePoints[i].isEqualTo(c->m_samplePoints[i], tol)) return false;
  auto sameValues = [](const OdGeDoubleArray& a, const OdGeDoubleArray& b) {
    if (a.length() != b.length()) return false;
    for (OdGeDoubleArray::size_type i = 0; i < a.length(); ++i)
      if (std::fabs(a[i] - b[i]) > 1e-10) return false;
    return true;
  };
  return sameValues(m_sampleParams, c->m_sampleParams) && sameValues(m_chordLengths, c->m_chordLengths);
}

OdGeEntity3dImpl& OdGeCachingCurve3dImpl::transformBy(const OdGeMatrix3d&) { throwNotImplemented(); }
OdGeCurve3dImpl& OdGeCachingCurve3dImpl::reverseParam() { throwNotImplemented(); }
bool OdGeCachingCurve3dImpl::setInterval(const OdGeParamInterval&) { throwNotImplemented(); }
OdGeCurve3dImpl& OdGeCachingCurve3dImpl::setInterval() { throwNotImplemented(); }
double OdGeCachingCurve3dImpl::paramOf(const OdGePoint3d&, const OdGeTolerance&) const { throwNotImplemented(); }
bool OdGeCachingCurve3dImpl::liesInPlane(OdGePlane&, const OdGeTolerance&) const { throwNotImplemented(); }
bool OdGeCachingCurve3dImpl::liesOnLine(OdGeLine3d&, const OdGeTolerance&) const { throwNotImplemented(); }
bool OdGeCachingCurve3dImpl::isPeriodic(double&) const { throwNotImplemented(); }
void OdGeCachingCurve3dImpl::getSplitCurves(double, OdGeCurve3dImpl*&, OdGeCurve3dImpl*&) const {
  throwNotImplemented();
}
void OdGeCachingCurve3dImpl::appendSamplesByDeviation(double, double, double, OdGePoint3dArray&,
                                                      OdGeDoubleArray*) const {
  throwNotImplemented();
}
void OdGeCachingCurve3dImpl::unsupportedCurveQuery() const { throwNotImplemented(); }
bool OdGeCachingCurve3dImpl::unsupportedCurveTest(const OdGeCurve3d&, OdGePlane&, const OdGeTolerance&) const {
  // Goes through the global error hook instead of throwing directly; if the hook returns, the
  // caller gets false.
  OdGeGlobalHooks::reportError(eNotImplementedYet);
  return false;
}

OdGeEntity3dImpl* OdGeCachingCurve3dImpl::project(const OdGePlane&, const OdGeVector3d&, const OdGeTolerance&) const {
  OdGeGlobalHooks::reportError(eNotImplementedYet);
  return nullptr;
}

void OdGeCachingCurve3dImpl::getInterval(OdGeParamInterval& interval) const {
  // Without samples there are no bounds to give, so this throws, whereas hasStartPoint and
  // hasEndPoint return false.
  if (m_sampleParams.isEmpty()) throw OdError_InvalidIndex();
  interval.setBounds(m_sampleParams[0], m_sampleParams[m_sampleParams.length() - 1]);
}

bool OdGeCachingCurve3dImpl::hasStartPoint(OdGePoint3d& point) const {
  if (m_sampleCount == 0) return false;
  point = m_samplePoints[0];
  return true;
}
bool OdGeCachingCurve3dImpl::hasEndPoint(OdGePoint3d& point) const {
  if (m_sampleCount == 0) return false;
  point = m_samplePoints[m_samplePoints.length() - 1];
  return true;
}

// Finds by bisection the index k of the chord between samples k and k + 1 that holds t. The result
// is at most n - 2, so callers may read entry k + 1. The parameters must be in ascending order.
int OdGeCachingCurve3dImpl::findSpan(double t) const {
  const int n = m_sampleCount;
  // A single sample has no chord to evaluate on: refused like no samples at all.
  if (n < 2) throw OdError(eDegenerateGeometry);
  if (n == 2) return 0;
  const double* tp = m_sampleParams.getPtr();
  int lo = 0, hi = n - 1;
  while (hi > lo + 1) {
    if (t + kParamTolerance < tp[lo] || t - kParamTolerance > tp[hi]) throw OdError(eDegenerateGeometry);
    // A value outside by no more than the tolerance is pulled to the nearest bound, so rounding at
    // the ends does not cause an error.
    t = std::clamp(t, tp[lo], tp[hi]);
    const int mid = (lo + hi) / 2;
    // A parameter equal to a sample goes to the chord that ends there: with parameters 0, 1, 2, 3,
    // 4 and t = 1, hi drops to 2 and then 1, giving span 0.
    if (tp[lo] <= t && t <= tp[mid])
      hi = mid;
    else
      lo = mid;
  }
  return lo;
}

OdGePoint3d OdGeCachingCurve3dImpl::pointInSpan(int k, double t) const {
  const OdGePoint3d& a = m_samplePoints[k];
  const OdGePoint3d& b = m_samplePoints[k + 1];
  const double span = m_sampleParams[k + 1] - m_sampleParams[k];
  if (span == 0.0) return a;  // repeated parameter: no direction to move along
  // Position follows the parameter linearly within the chord: with parameters 2 and 4, t = 3 gives
  // the midpoint.
  return a + (b - a) * ((t - m_sampleParams[k]) / span);
}

OdGePoint3d OdGeCachingCurve3dImpl::evalPoint(double param) const { return pointInSpan(findSpan(param), param); }

OdGePoint3d OdGeCachingCurve3dImpl::evalPoint(double param, int numDerivatives, OdGeVector3dArray& derivatives) const {
  const int k = findSpan(param);
  const OdGePoint3d p = pointInSpan(k, param);
  if (numDerivatives > 0) {
    derivatives.resize(static_cast<OdGeVector3dArray::size_type>(numDerivatives));
    // A straight chord has a constant first derivative, stored at index 0, and zero higher ones.
    // At a sample the value belongs to the chord findSpan picks, so the derivative can jump from
    // one chord to the next.
    for (int i = 1; i < numDerivatives; ++i) derivatives[i] = OdGeVector3d(0, 0, 0);
    const double span = m_sampleParams[k + 1] - m_sampleParams[k];
    // Two samples with the same parameter would divide by zero, so the derivative is set to zero.
    derivatives[0] = span == 0.0 ? OdGeVector3d(0, 0, 0) : (m_samplePoints[k + 1] - m_samplePoints[k]) / span;
  }
  return p;
}

double OdGeCachingCurve3dImpl::length(double fromParam, double toParam, double) const {
  // The order of the limits does not matter; the length is not signed.
  if (fromParam > toParam) std::swap(fromParam, toParam);
  const int i = findSpan(fromParam);
  const int j = findSpan(toParam);
  const double* tp = m_sampleParams.getPtr();
  const double* chord = m_chordLengths.getPtr();
  // Takes the share of chord k between two parameters, in proportion to the parameter distance.
  auto part = [&](int k, double a, double b) {
    const double span = tp[k + 1] - tp[k];
    return span == 0.0 ? 0.0 : chord[k] * (b - a) / span;
  };
  if (i == j) return part(i, fromParam, toParam);
  // Adds the rest of the first chord, the whole chords between, and the start of the last one.
  // With parameters 0, 1, 2, 3 and chords 2, 4, 6, the length from 0.5 to 2.5 is 1 + 4 + 3 = 8.
  double sum = part(i, fromParam, tp[i + 1]);
  for (int k = i + 1; k < j; ++k) sum += chord[k];
  return sum + part(j, tp[j], toParam);
}

// Walks along the chords from datum until len is used up, then interpolates the parameter in the
// chord reached. A length that runs past the samples stops at the first or last parameter.
double OdGeCachingCurve3dImpl::paramAtArc(double datum, double len, bool forward, double) const {
  if (std::fabs(len) <= kParamTolerance) return datum;
  int k = findSpan(datum);
  const OdGePoint3d p = pointInSpan(k, datum);
  const double* tp = m_sampleParams.getPtr();
  const double* chord = m_chordLengths.getPtr();
  const int n = m_sampleCount;
  if (forward) {
    // The first step covers just what is left of the current chord, so it is measured from the
    // point at datum, not read from the chord table.
    double b = p.distanceTo(m_samplePoints[k + 1]);
    if (len < b + kParamTolerance) return b == 0.0 ? datum : datum + len * (tp[k + 1] - datum) / b;
    for (int i = k + 1;; ++i) {
      if (i + 1 >= n) return tp[n - 1];
      // The chord just passed is subtracted before the next is loaded. With parameters 0, 1, 2 and
      // chords 2 and 4, going 3 forward from 0.5 uses 1 to reach parameter 1, then 2 of the next
      // 4, giving 1.5.
      len -= b;
      b = chord[i];
      if (!(b + kParamTolerance < len)) return b == 0.0 ? tp[i] : tp[i] + len * (tp[i + 1] - tp[i]) / b;
    }
  }
  double b = p.distanceTo(m_samplePoints[k]);
  if (len < b + kParamTolerance) return b == 0.0 ? datum : datum - len * (datum - tp[k]) / b;
  // Backwards, chord k - 1 ends at sample k. In the same example, going 3 back from 1.5 uses 2 to
  // reach parameter 1, then 1 of 2, giving 0.5.
  for (;; --k) {
    if (k - 1 < 0) return tp[0];
    len -= b;
    b = chord[k - 1];
    // A zero chord comes from repeated points; the sample's own parameter is returned to avoid
    // dividing by zero.
    if (!(b + kParamTolerance < len)) return b == 0.0 ? tp[k] : tp[k] - len * (tp[k] - tp[k - 1]) / b;
  }
}

// The implementation keeps the address of the curve, not a copy. Later changes to the curve do not
// reach the samples, but isEqualTo may still read it.
OdGeCachingCurve3d::OdGeCachingCurve3d(const OdGeCurve3d& curve, double deviation) {
  attachImpl(new OdGeCachingCurve3dImpl(&curve, deviation));
}
