/*
 * Fits a pattern to a curve and then walks it, each stage passing its results on in member fields.
 * applyToCurve records curve, interval and receiver, fitPattern derives the fitted scale,
 * repetition count and start offset, and walkPattern reads them, so that order is fixed. A curve
 * the pattern cannot be fitted to goes out as one dash or dot, or is refused when the pattern has
 * no visible dash. As all of this lives in the object, one instance serves one cut at a time.
 */
#include "gi/stages/OdGiLinetypeApplierImpl.h"

#include <cmath>

#include "geometry/curves/OdGeCurve3d.h"
#include "gi/interfaces/OdGiModule.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_MEMBERS(OdGiLinetypeApplier, OdRxObject, OD_T("OdGiLinetypeApplier"),
                    OdGiLinetypeApplierImpl::pseudoConstructor, 0, 0, 0, OD_T(""), OD_T(""), 0)

namespace {

constexpr double kPointTolerance = 1e-10;
constexpr OdInt32 kMaxRepetitions = 10000;

bool carriesSymbol(const OdGiLinetypeDash& dash) { return (dash.flags & 0x6) != 0; }

}  // namespace

OdRxObjectPtr OdGiLinetypeApplierImpl::pseudoConstructor() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiLinetypeApplierImpl, OdGiLinetypeApplier>::createObject());
}

void OdGiLinetypeApplierImpl::assignPatternAsIs(const OdGiLinetypeDashes& pattern, double scale) {
  m_pattern = pattern;
  m_scale = scale;
  m_infoValid = false;
}

void OdGiLinetypeApplierImpl::assignPattern(const OdGiLinetypeDashes& pattern, double scale) {
  assignPatternAsIs(pattern, scale);
  // Every element is looked at: a pattern whose only visible element is its last one is not a
  // pattern of gaps.
  for (const OdGiLinetypeDash& dash : m_pattern.dashes)
    if (dash.length >= 0.0 && !((dash.flags & 0x4) && std::fabs(dash.length) <= 1e-10)) return;
  // Only gaps and symbols: every repetition starts with a dot.
  const OdGiLinetypeDashArray* defaults = defaultLinetypeDashes();
  if (m_pattern.dashes.isEmpty() && defaults)
    m_pattern.dashes = *defaults;
  else
    m_pattern.dashes.insertAt(0, OdGiLinetypeDash());
  // The stored length belonged to the elements before the change; without this, computePatternInfo
  // would prefer it to the new sum.
  m_pattern.flags &= ~OdGiLinetypeDashes::kLengthValid;
}

// Works on unscaled lengths, so the cached values outlive a change of scale; storing another
// pattern is what drops them.
void OdGiLinetypeApplierImpl::computePatternInfo() {
  if (m_infoValid) return;
  double total = 0.0;
  bool gaps = false;
  for (OdUInt32 i = m_pattern.dashes.size(); i-- > 0;) {
    const OdGiLinetypeDash& dash = m_pattern.dashes[i];
    total += std::fabs(dash.length);
    gaps = gaps || dash.length < 0.0 || carriesSymbol(dash);
  }
  const double stored = m_pattern.patternLength();
  // A pattern may declare a repetition longer than its elements.
  if (std::fabs(stored - total) > kPointTolerance && stored > kPointTolerance) total = stored;
  m_totalLength = total;
  m_gapsOrSymbols = gaps;
  m_infoValid = true;
}

double OdGiLinetypeApplierImpl::scaledPatternLength() {
  computePatternInfo();
  return m_totalLength * m_scale;
}

bool OdGiLinetypeApplierImpl::hasVisibleDash() const {
  for (const OdGiLinetypeDash& dash : m_pattern.dashes)
    if (dash.length > 1e-10) return true;
  return false;
}

double OdGiLinetypeApplierImpl::step(double p, double d) const {
  return m_curve->paramAtArc(p, d, true, m_stepTolerance);
}

double OdGiLinetypeApplierImpl::clamp(double value) const {
  const double hi = m_interval.upperLimit();
  return value - hi > 1e-10 ? hi : value;
}

// False means there is nothing to walk; m_notFinite then tells a length that is no number from a
// plain misfit. A curve shorter than one repetition is turned away before the count is taken,
// which would otherwise be zero.
bool OdGiLinetypeApplierImpl::fitPattern() {
  m_notFinite = false;
  const double lo = m_interval.lowerLimit(), hi = m_interval.upperLimit();
  if (hi - kPointTolerance < lo) return false;
  computePatternInfo();
  double k = m_scale;
  const double p = k * m_totalLength;
  // A pattern or a curve whose length is no number (read as NaN, or overflowing) has no
  // repetitions to count.
  m_notFinite = !std::isfinite(p);
  if (m_notFinite || !m_gapsOrSymbols) return false;
  const double length = m_curve->length(lo, hi, kPointTolerance);
  m_notFinite = !std::isfinite(length);
  if (m_notFinite || std::fabs(p) <= 1e-10 || length < p) return false;
  double offset = 0.0;
  OdInt32 m;
  if (m_closed) {
    // Rounds to the nearest count and adjusts the scale: length 60 over a pattern of 25 gives
    // floor(2.9) = 2 repetitions at 1.2 times the scale, each 30 long. The limit is tested before
    // the cast to an integer.
    const double count = std::floor(length / p + 0.5);
    if (!(count <= kMaxRepetitions)) return false;
    m = static_cast<OdInt32>(count);
    // Exactly m repetitions fill the curve.
    k = m_scale * length / (m * p);
  } else {
    const double count = std::floor(length / p + 1e-10);
    if (!(count <= kMaxRepetitions)) return false;
    m = static_cast<OdInt32>(count);
    // For a leading dash the scale stays and both ends share the leftover: with 16, -9 on length
    // 60, p = 25, m = 2 and u = (60 - (50 - 16)) / 2 = 13, so the walk lays dash 13, gap 9, dash
    // 16, gap 9, dash 13.
    const double t = k * m_pattern.dashes[0].length;
    const double u = (length - (m * p - t)) / 2;
    if (t > 0.0) {
      offset = u;
    } else if (t == 0.0) {
      const double second = m_pattern.dashes.size() > 1 ? m_pattern.dashes[1].length : 0.0;
      // After a leading dot the negative offset holds the widened first and last gap: 0, -9 on
      // length 30 gives m = 3 and -(30 - (27 - 18)) / 2 = -10.5, thus dots at 0, 10.5, 19.5 and
      // 30.
      offset = -(length - (m * p - 2 * std::fabs(k * second))) / 2;
    } else {
      offset = u < 0.0 ? t + u : u;
    }
  }
  m_fittedScale = k;
  m_repeatCount = m;
  m_startOffset = offset;
  return true;
}

void OdGiLinetypeApplierImpl::walkPattern() {
  const double hi = m_interval.upperLimit();
  const double k = m_fittedScale;
  const OdGiLinetypeDashArray& dashes = m_pattern.dashes;
  const OdInt32 n = static_cast<OdInt32>(dashes.size());
  const auto scaled = [&](OdInt32 i) { return k * dashes[static_cast<OdUInt32>(i)].length; };
  double offset = m_startOffset;
  double cur = m_interval.lowerLimit();
  int counter = 10;
  for (OdInt32 r = 0; r < m_repeatCount; ++r) {
    for (OdInt32 i = 0; i < n; ++i) {
      if (--counter == 0) {
        // A stop leaves without the tail, and applyToCurve still returns true.
        if (m_taker->segmentQuery()) return;
        counter = 10;
      }
      double next = cur;
      const double e = scaled(i);
      bool laid = false;
      if (r == 0 && i == 0) {
        if (offset > 0.0) {
          const double end = clamp(step(cur, offset));
          m_taker->takeDashBetween(cur, end);
          next = end;
          laid = true;
        } else if (offset < 0.0 && e < 0.0) {
          next = step(cur, -offset);
          offset = -offset;
          laid = true;
        }
      }
      if (!laid && offset < 0.0) {
        // The last gap of a leading-dot pattern is left to the tail, which steps by the offset and
        // sets the closing dot.
        if (r == m_repeatCount - 1 && i == n - 1) goto tail;
        if (r == 0 && i == 1) {
          next = step(cur, -offset);
          laid = true;
        }
      }
      if (!laid) {
        if (e > 0.0) {
          const double end = clamp(step(cur, e));
          if (cur < end) m_taker->takeDashBetween(cur, end);
          next = end;
        } else if (e < 0.0) {
          next = step(cur, -e);
        } else {
          // No dot right after a dash, nor beyond the end.
          const double before = i > 0 ? scaled(i - 1) : (r > 0 ? scaled(n - 1) : 0.0);
          if (!(before > 1e-10) && !(cur - hi > 1e-10)) m_taker->takeDotAt(cur);
        }
      }
      const OdGiLinetypeDash& dash = dashes[static_cast<OdUInt32>(i)];
      // A symbol sits at the end of its element, hence at next; a copy is scaled so that the
      // stored pattern stays as assigned.
      if (carriesSymbol(dash) && next <= hi) {
        OdGiLinetypeDash copy = dash;
        copy.shapeScale *= k;
        copy.shapeOffset.x *= k;
        copy.shapeOffset.y *= k;
        m_taker->takeSymbolHook(next, copy);
      }
      cur = next;
      if (cur >= hi) goto tail;
    }
  }
tail:
  if (offset > 0.0) {
    double end = step(cur, offset);
    if (scaled(0) < 0.0) end = step(end, offset);
    end = clamp(end);
    if (cur < end) m_taker->takeDashBetween(cur, end);
  } else if (offset < 0.0) {
    const double end = step(cur, -offset);
    m_taker->takeDotAt(end - hi <= 1e-10 ? end : hi);
  }
}

bool OdGiLinetypeApplierImpl::applyToCurve(const OdGeCurve3d& curve, SegTaker& taker, int closedMode) {
  OdGeParamInterval interval(1e-12);
  curve.getInterval(interval);
  if (!interval.hasBothBounds()) throw OdError(eDegenerateGeometry);
  switch (closedMode) {
    case 0: m_closed = curve.isClosed(geDefaultTolerance); break;
    case 1: m_closed = true; break;
    case 2: m_closed = false; break;
    default: break;
  }
  m_curve = &curve;
  m_interval = interval;
  m_taker = &taker;
  if (fitPattern()) {
    walkPattern();
    return true;
  }
  // Drawn as without the linetype, whatever the pattern's elements are.
  if (!m_notFinite && !hasVisibleDash()) return false;
  // A length that is no number gets here too, so then even a pattern of dots leaves the curve
  // drawn whole.
  const double lo = interval.lowerLimit(), hi = interval.upperLimit();
  if (std::fabs(hi - lo) > 1e-10)
    taker.takeDashBetween(lo, hi);
  else
    taker.takeDotAt(lo);
  return true;
}
