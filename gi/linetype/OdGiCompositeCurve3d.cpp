/*
 * Joins bounded curves end to end under one parameter that starts at 0 and grows by the length of
 * each sub-curve's interval. The public class is a thin handle: its constructor attaches a
 * CompositeImpl and its methods forward to it. Appending copies the curve and records where its
 * stretch starts, its own lower limit and its span. Evaluation and arc length walks then turn a
 * chain parameter into a sub-curve and a parameter on it, let that curve do the work, and shift
 * any resulting parameter back.
 */
#include "gi/linetype/OdGiCompositeCurve3d.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "geometry/curves/OdGeCircArc3dImpl.h"
#include "geometry/curves/OdGeCurve3dImpl.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "runtime/errors/OdError.h"

namespace {

// A curve handle over a copy of another curve's implementation. A circular arc's implementation
// makes no copies of itself (its handle copies it by value): it is copied here the same way.
class CurveCopy : public OdGeCurve3d {
 public:
  explicit CurveCopy(const OdGeCurve3d& curve) {
    const OdGeCurve3dImpl* source = curve.curveImpl();
    // The kind test is what makes the static cast to the arc implementation valid.
    if (source->entityKind() == OdGe::kCircArc3d)
      attachImpl(new OdGeCircArc3dImpl(*static_cast<const OdGeCircArc3dImpl*>(source)));
    else
      attachImpl(source->copy());
  }
};

class CompositeImpl : public OdGeCurve3dImpl {
  ODGE_POOLED_IMPL(CompositeImpl)
 public:
  CompositeImpl() = default;
  // The curves sit behind unique pointers, so a copied chain must clone each one; the three number
  // arrays are copied as they are.
  CompositeImpl(const CompositeImpl& other)
      : OdGeCurve3dImpl(other), m_starts(other.m_starts), m_lows(other.m_lows), m_spans(other.m_spans) {
    for (const auto& c : other.m_curves) m_curves.push_back(std::make_unique<CurveCopy>(*c));
  }

  bool matchesKind(OdUInt32 kind) const override {
    return kind == OdGe::kCompositeCrv3d || OdGeCurve3dImpl::matchesKind(kind);
  }
  OdUInt32 entityKind() const override { return OdGe::kCompositeCrv3d; }
  OdGeEntity3dImpl* copy() const override { return new CompositeImpl(*this); }

  void append(const OdGeCurve3d& curve) {
    OdGeParamInterval interval;
    curve.getInterval(interval);
    // Checked before any array grows, so a refused curve leaves the chain as it was.
    if (!interval.hasBothBounds()) throw OdError(eDegenerateGeometry);
    // The new stretch starts where the last one ends. Intervals [1, 3] and then [5, 8] give starts
    // 0 and 2, lows 1 and 5, spans 2 and 3, and a total of 5.
    const double start = m_starts.empty() ? 0.0 : m_starts.back() + span(static_cast<int>(m_curves.size()) - 1);
    m_curves.push_back(std::make_unique<CurveCopy>(curve));
    m_starts.push_back(start);
    m_lows.push_back(interval.lowerLimit());
    m_spans.push_back(interval.upperLimit() - interval.lowerLimit());
  }
  int count() const { return static_cast<int>(m_curves.size()); }
  const OdGeCurve3d& at(int index) const {
    if (index < 0 || index >= count()) throw OdError_InvalidIndex();
    return *m_curves[static_cast<std::size_t>(index)];
  }
  double span(int index) const { return m_spans[static_cast<std::size_t>(index)]; }
  double total() const { return m_curves.empty() ? 0.0 : m_starts.back() + span(count() - 1); }

  // Finds the last stretch starting at or before the parameter, or strictly before it when
  // preferEarlier is set, and shifts into that curve's own interval. With starts 0 and 2 and lows
  // 1 and 5, parameter 4 gives index 1 and local 5 + (4 - 2) = 7. Parameter 2 gives the second
  // curve at 5, or with preferEarlier the first curve at 3. An empty chain raises
  // OdError_InvalidIndex.
  void local(double parameter, int& index, double& local, bool preferEarlier) const {
    if (m_curves.empty()) throw OdError_InvalidIndex();
    auto it = preferEarlier ? std::lower_bound(m_starts.begin(), m_starts.end(), parameter)
                            : std::upper_bound(m_starts.begin(), m_starts.end(), parameter);
    index = static_cast<int>(it - m_starts.begin()) - 1;
    // Reached for a parameter below 0, and for exactly 0 with preferEarlier. Parameters outside
    // the chain are not clamped: they run past the limits of the first or last curve.
    if (index < 0) index = 0;
    local = m_lows[static_cast<std::size_t>(index)] + (parameter - m_starts[static_cast<std::size_t>(index)]);
  }

  void getInterval(OdGeParamInterval& interval) const override { interval.setBounds(0.0, total()); }
  using OdGeCurve3dImpl::getInterval;

  bool hasStartPoint(OdGePoint3d& point) const override {
    if (m_curves.empty()) return false;
    return m_curves.front()->hasStartPoint(point);
  }
  bool hasEndPoint(OdGePoint3d& point) const override {
    if (m_curves.empty()) return false;
    return m_curves.back()->hasEndPoint(point);
  }
  // At a joint the later curve answers.
  OdGePoint3d evalPoint(double param) const override {
    int index;
    double t;
    local(param, index, t, false);
    return at(index).evalPoint(t);
  }
  // The chain parameter is only a shift of the sub-curve's parameter, so the derivatives need no
  // scaling.
  OdGePoint3d evalPoint(double param, int numDerivatives, OdGeVector3dArray& derivatives) const override {
    int index;
    double t;
    local(param, index, t, false);
    return at(index).evalPoint(t, numDerivatives, derivatives);
  }
  using OdGeCurve3dImpl::length;
  double length(double from, double to, double tol) const override {
    // The order of the two limits does not matter; parts of the range outside the chain add
    // nothing.
    if (to < from) std::swap(from, to);
    double sum = 0.0;
    for (int k = 0; k < count(); ++k) {
      const double a = std::max(from, m_starts[k]);
      const double b = std::min(to, m_starts[k] + span(k));
      if (b > a) sum += at(k).length(m_lows[k] + (a - m_starts[k]), m_lows[k] + (b - m_starts[k]), tol);
    }
    return sum;
  }
  // Walks from the datum curve by curve, using up the arc length, in the direction given by the
  // flag. With two unit-speed lines of spans 2 and 3, datum 1 and length 3 forward, the first line
  // uses 1, the remaining 2 fall on the second, and the answer is 2 + 2 = 4.
  double paramAtArc(double datum, double arcLength, bool positive, double tol) const override {
    int index;
    double t;
    // Walking backward from a joint has to begin at the end of the earlier curve, walking forward
    // at the start of the later one.
    local(datum, index, t, !positive);
    double remaining = arcLength;
    for (;;) {
      const OdGeCurve3d& curve = at(index);
      const double lo = m_lows[index], hi = lo + span(index);
      const double available = positive ? curve.length(t, hi, tol) : curve.length(lo, t, tol);
      // Also stops at the last curve in the walking direction: a length longer than what is left
      // answers that end of the chain.
      if (remaining <= available || (positive ? index + 1 >= count() : index == 0)) {
        const double local =
            remaining <= available ? curve.paramAtArc(t, remaining, positive, tol) : (positive ? hi : lo);
        return m_starts[index] + (local - lo);
      }
      remaining -= available;
      index += positive ? 1 : -1;
      t = positive ? m_lows[index] : m_lows[index] + span(index);
    }
  }
  void appendSamplesByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                OdGeDoubleArray* params) const override {
    for (int k = 0; k < count(); ++k) {
      const double a = std::max(from, m_starts[k]);
      const double b = std::min(to, m_starts[k] + span(k));
      // Only stretches wholly outside the range are skipped; one that merely touches it at a joint
      // is still sampled.
      if (b < a) continue;
      OdGePoint3dArray samples;
      OdGeDoubleArray local;
      at(k).appendSamplesByDeviation(m_lows[k] + (a - m_starts[k]), m_lows[k] + (b - m_starts[k]), deviation, samples,
                                     &local);
      for (OdUInt32 i = 0; i < samples.size(); ++i) {
        // Neighbouring curves both sample their joint, so a first sample equal to the last point
        // is dropped. Its parameter is dropped with it, which keeps the added points and
        // parameters paired.
        if (!points.isEmpty() && i == 0 && points.last().isEqualTo(samples[0])) continue;
        points.append(samples[i]);
        if (params) params->append(m_starts[k] + (local[i] - m_lows[k]));
      }
    }
  }

 private:
  // Four parallel arrays: entry k of each belongs to sub-curve k, and append grows them together.
  // The pointers keep a curve's address fixed when the array grows, so a reference from at()
  // survives later appends.
  std::vector<std::unique_ptr<CurveCopy>> m_curves;
  std::vector<double> m_starts;
  std::vector<double> m_lows;
  std::vector<double> m_spans;
};

// The cast is unchecked and relies on the handle's constructor having attached a CompositeImpl,
// whose copy() makes another one.
CompositeImpl* compositeOf(const OdGeCurve3d& curve) { return static_cast<CompositeImpl*>(curve.curveImpl()); }

}  // namespace

OdGiCompositeCurve3d::OdGiCompositeCurve3d() { attachImpl(new CompositeImpl); }

void OdGiCompositeCurve3d::appendCurve(const OdGeCurve3d& curve) { compositeOf(*this)->append(curve); }
int OdGiCompositeCurve3d::curveCount() const { return compositeOf(*this)->count(); }
const OdGeCurve3d& OdGiCompositeCurve3d::curveAt(int index) const { return compositeOf(*this)->at(index); }
void OdGiCompositeCurve3d::localParameter(double parameter, int& index, double& local, bool preferEarlier) const {
  compositeOf(*this)->local(parameter, index, local, preferEarlier);
}
