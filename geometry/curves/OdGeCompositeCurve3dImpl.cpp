/*
 * Treats a chain of curves as one curve whose parameter is the distance along the chain. rebuild
 * derives lengths, intervals and the total from m_curves, so a method that changes the curves has
 * to end with it. Evaluation and sampling go through globalToLocal to find a curve and the
 * parameter on it, while paramOf returns through localToGlobal. On closed chains wrapped first
 * shifts a parameter by whole periods.
 */
#include "geometry/curves/OdGeCompositeCurve3dImpl.h"

#include <cmath>

#include "geometry/entity/OdGeGlobalHooks.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"

namespace {
// Used as the precision asked of the curves' length calls, as the limit when stored values are
// compared, and as the slack at the end of the chain.
constexpr double kLengthTolerance = 1e-10;
constexpr OdGeTolerance kClosedTolerance{1e-5, 1e-5};
}  // namespace

OdGeCompositeCurve3dImpl::OdGeCompositeCurve3dImpl(const OdGeCurve3dPtrArray& curves) : m_curves(curves) { rebuild(); }

bool OdGeCompositeCurve3dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kCompositeCrv3d || OdGeCurve3dImpl::matchesKind(kind);
}
OdUInt32 OdGeCompositeCurve3dImpl::entityKind() const { return OdGe::kCompositeCrv3d; }

OdGeEntity3dImpl* OdGeCompositeCurve3dImpl::copy() const {
  // The member copy brings along lengths, intervals and m_interval while still sharing the curves;
  // the list is then replaced by duplicates. Without a rebuild, an interval chosen through
  // setInterval survives the copy.
  OdGeCompositeCurve3dImpl* result = new OdGeCompositeCurve3dImpl(*this);
  OdGeCurve3dPtrArray own;
  own.reserve(m_curves.length());
  for (const OdSharedPtr<OdGeCurve3d>& c : m_curves)
    own.append(OdSharedPtr<OdGeCurve3d>(static_cast<OdGeCurve3d*>(c->copy())));
  result->m_curves = own;
  return result;
}

// Resets m_interval to the whole chain, so an interval set earlier through setInterval is lost.
// Curves of length 3 and 5 give [0, 8].
void OdGeCompositeCurve3dImpl::rebuild() {
  const unsigned n = m_curves.length();
  m_lengths.resize(n);
  m_intervals.resize(n);
  double total = 0.0;
  for (unsigned i = 0; i < n; ++i) {
    OdGeParamInterval interval;
    m_curves[i]->getInterval(interval);
    // A curve without both bounds has no finite length to add to the chain.
    if (!interval.hasBothBounds()) OdGeGlobalHooks::reportError(eInvalidInput);
    m_intervals[i] = interval;
    m_lengths[i] = m_curves[i]->length(interval.lowerLimit(), interval.upperLimit(), kLengthTolerance);
    total += m_lengths[i];
  }
  m_interval = OdGeParamInterval(0.0, total, 0.0);
}

// Compares the stored intervals as well as the curves, so two composites of equal curves differ if
// setInterval narrowed only one of them. The kind is checked first because the cast depends on it.
bool OdGeCompositeCurve3dImpl::isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol) const {
  if (!other || other->entityKind() != entityKind()) return false;
  const OdGeCompositeCurve3dImpl& o = *static_cast<const OdGeCompositeCurve3dImpl*>(other);
  if (o.m_curves.length() != m_curves.length()) return false;
  for (unsigned i = 0; i < m_curves.length(); ++i)
    if (!m_curves[i]->isEqualTo(*o.m_curves[i], tol)) return false;
  if (m_lengths.length() != o.m_lengths.length() || m_intervals.length() != o.m_intervals.length()) return false;
  for (unsigned i = 0; i < m_lengths.length(); ++i)
    if (std::fabs(m_lengths[i] - o.m_lengths[i]) > kLengthTolerance) return false;
  for (unsigned i = 0; i < m_intervals.length(); ++i)
    if (std::fabs(m_intervals[i].lowerLimit() - o.m_intervals[i].lowerLimit()) > kLengthTolerance ||
        std::fabs(m_intervals[i].upperLimit() - o.m_intervals[i].upperLimit()) > kLengthTolerance)
      return false;
  return std::fabs(m_interval.lowerLimit() - o.m_interval.lowerLimit()) <= kLengthTolerance &&
         std::fabs(m_interval.upperLimit() - o.m_interval.upperLimit()) <= kLengthTolerance;
}

OdGeEntity3dImpl& OdGeCompositeCurve3dImpl::transformBy(const OdGeMatrix3d& m) {
  // The curves change in place, so other holders of the same pointers see the move. Scaling alters
  // lengths, hence the rebuild.
  for (OdSharedPtr<OdGeCurve3d>& c : m_curves) c->transformBy(m);
  rebuild();
  return *this;
}

void OdGeCompositeCurve3dImpl::getInterval(OdGeParamInterval& interval) const { interval = m_interval; }

// Both steps are needed: turning the order round makes the last curve first, and reversing each
// curve makes its old end the new start, so neighbours still join.
OdGeCurve3dImpl& OdGeCompositeCurve3dImpl::reverseParam() {
  const unsigned n = m_curves.length();
  OdGeCurve3dPtrArray reversed;
  reversed.reserve(n);
  // The unsigned counter is tested before it is decremented, so an empty list skips the body.
  for (unsigned i = n; i-- > 0;) reversed.append(m_curves[i]);
  m_curves = reversed;
  for (OdSharedPtr<OdGeCurve3d>& c : m_curves) c->reverseParam();
  rebuild();
  return *this;
}

// Replaces only the reported interval; curves and lengths stay. globalToLocal still measures
// against the full length, while paramOf wraps into this interval.
bool OdGeCompositeCurve3dImpl::setInterval(const OdGeParamInterval& interval) {
  if (!interval.hasBothBounds()) return false;
  m_interval = interval;
  return true;
}

// Open chains get g back unchanged. On a closed chain of length 10 with range [0, 10], 23 becomes
// 3 and -4 becomes 6, while 10 itself stays 10 and so still means the end.
double OdGeCompositeCurve3dImpl::wrapped(double g, const OdGeParamInterval& range) const {
  if (!isClosed(kClosedTolerance)) return g;
  double total = 0.0;
  for (double l : m_lengths) total += l;
  // A zero period would divide by zero, and an infinite or NaN parameter cannot be shifted into
  // range.
  if (!(total > 0.0) || !std::isfinite(g)) return g;
  // Whole periods at once: a parameter far away must not cost one step per period.
  if (g < range.lowerLimit()) g += std::ceil((range.lowerLimit() - g) / total) * total;
  if (g > range.upperLimit()) g -= std::ceil((g - range.upperLimit()) / total) * total;
  return g;
}

// Walks the chain, with s as the distance at which curve i starts. With lengths 3 and 5, a
// parameter of 4 lies 1 along the second curve, while exactly 3 stays on the first, so a joint
// belongs to the curve that ends there. On an error index is not written.
double OdGeCompositeCurve3dImpl::globalToLocal(double globalParam, int& index) const {
  double total = 0.0;
  for (double l : m_lengths) total += l;
  const double g = wrapped(globalParam, OdGeParamInterval(0.0, total, 0.0));
  const unsigned n = m_curves.length();
  if (n == 0) {
    OdGeGlobalHooks::reportError(eInvalidInput);
    return 0.0;
  }
  double s = 0.0;
  unsigned i = 0;
  for (; i < n; ++i) {
    double end = s + m_lengths[i];
    // Summing lengths rounds, so a parameter meant as the very end may land slightly past it; the
    // last curve accepts that.
    if (i + 1 == n) end += kLengthTolerance;
    if (!(end < g)) break;
    s += m_lengths[i];
  }
  if (i == n) {
    OdGeGlobalHooks::reportError(eInvalidInput);
    return 0.0;
  }
  while (m_lengths[i] == 0.0 && i + 1 < n) ++i;
  index = static_cast<int>(i);
  // Zero-length curves stepped over just above added nothing to s, so g - s is still the distance
  // from the start of the chosen curve.
  return m_curves[i]->paramAtArc(m_intervals[i].lowerLimit(), g - s, true, kLengthTolerance);
}

// With lengths 3 and 5, a point 2 along the curve at index 1 has the global parameter 5. The fmin
// keeps a local parameter past the curve's end from reaching into the next curve. An empty
// composite throws for every index.
double OdGeCompositeCurve3dImpl::localToGlobal(double localParam, int index) const {
  if (index < 0 || static_cast<unsigned>(index) >= m_curves.length()) throw OdError_InvalidIndex();
  double g = 0.0;
  for (int i = 0; i < index; ++i) g += m_lengths[i];
  const double along = m_curves[index]->length(m_intervals[index].lowerLimit(), localParam, kLengthTolerance);
  return g + std::fmin(along, m_lengths[index]);
}

void OdGeCompositeCurve3dImpl::localParamsToGlobal(OdGeDoubleArray& params, unsigned from, int index) const {
  for (unsigned k = from; k < params.length(); ++k) params[k] = localToGlobal(params[k], index);
}

// Asks each curve for its own parameter for the point and keeps the closest result; on a tie the
// earlier curve wins. With no curves, index 0 makes localToGlobal throw.
double OdGeCompositeCurve3dImpl::paramOf(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  double bestParam = 0.0, bestDistance = 0.0;
  int bestIndex = 0;
  for (unsigned i = 0; i < m_curves.length(); ++i) {
    const double t = m_curves[i]->paramOf(point, tol);
    const double d = point.distanceTo(m_curves[i]->evalPoint(t));
    if (i == 0 || d < bestDistance) {
      bestParam = t;
      bestDistance = d;
      bestIndex = static_cast<int>(i);
    }
  }
  return wrapped(localToGlobal(bestParam, bestIndex), m_interval);
}

// The parameter already is arc length, so a difference is enough and the tolerance goes unused.
// The result is negative when toParam comes first.
double OdGeCompositeCurve3dImpl::length(double fromParam, double toParam, double) const { return toParam - fromParam; }

// The result is neither clamped to the chain nor wrapped.
double OdGeCompositeCurve3dImpl::paramAtArc(double datumParam, double arcLength, bool positiveDirection, double) const {
  return positiveDirection ? datumParam + arcLength : datumParam - arcLength;
}

bool OdGeCompositeCurve3dImpl::hasStartPoint(OdGePoint3d& point) const {
  // The emptiness test has to come first, since an empty list has no first curve to ask.
  return !m_curves.isEmpty() && m_curves.first()->hasStartPoint(point);
}
bool OdGeCompositeCurve3dImpl::hasEndPoint(OdGePoint3d& point) const {
  return !m_curves.isEmpty() && m_curves.last()->hasEndPoint(point);
}

OdGePoint3d OdGeCompositeCurve3dImpl::evalPoint(double param, int numDerivatives,
                                                OdGeVector3dArray& derivatives) const {
  int i = 0;
  const double t = globalToLocal(param, i);
  return m_curves[i]->evalPoint(t, numDerivatives, derivatives);
}

OdGePoint3d OdGeCompositeCurve3dImpl::evalPoint(double param) const {
  int i = 0;
  const double t = globalToLocal(param, i);
  return m_curves[i]->evalPoint(t);
}

// Splits the range at the joints: the rest of the first curve, whole curves in between, then the
// start of the last. On a closed chain, 0 to the full length still covers everything, because
// wrapped leaves the upper limit alone. If the end falls before the start, nothing is appended.
void OdGeCompositeCurve3dImpl::appendSamplesByDeviation(double from, double to, double deviation,
                                                        OdGePoint3dArray& points, OdGeDoubleArray* params) const {
  int i0 = 0, i1 = 0;
  const double t0 = globalToLocal(from, i0);
  const double t1 = globalToLocal(to, i1);
  auto sample = [&](int i, double a, double b) {
    // The array may already hold parameters from the caller or from earlier curves; only those
    // added by this call are local to curve i and need converting.
    const unsigned before = params ? params->length() : 0;
    m_curves[i]->appendSamplesByDeviation(a, b, deviation, points, params);
    if (params) localParamsToGlobal(*params, before, i);
  };
  if (i0 < i1) {
    sample(i0, t0, m_intervals[i0].upperLimit());
    for (int i = i0 + 1; i < i1; ++i) sample(i, m_intervals[i].lowerLimit(), m_intervals[i].upperLimit());
    sample(i1, m_intervals[i1].lowerLimit(), t1);
  } else if (i0 == i1 && t1 >= t0) {
    sample(i0, t0, t1);
  }
}

void OdGeCompositeCurve3dImpl::curveList(OdGeCurve3dPtrArray& curves) const { curves = m_curves; }

// Duplicates the curves given, unlike setCurveList, which shares them. A count of zero or less
// leaves an empty composite.
void OdGeCompositeCurve3dImpl::setCurves(const OdGeCurve3d* const* curves, int count) {
  OdGeCurve3dPtrArray list;
  list.reserve(count > 0 ? static_cast<unsigned>(count) : 0u);
  for (int i = 0; i < count; ++i) list.append(OdSharedPtr<OdGeCurve3d>(static_cast<OdGeCurve3d*>(curves[i]->copy())));
  m_curves = list;
  rebuild();
}

void OdGeCompositeCurve3dImpl::setCurveList(const OdGeCurve3dPtrArray& curves) {
  m_curves = curves;
  rebuild();
}
