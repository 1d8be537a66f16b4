// The walk of DGN linetype components: how often a pattern repeats, how it is stretched, shifted
// by its phase or centred, and the strokes, dots and symbols it hands the stage.

#include <cmath>
#include <memory>

#include "geometry/curves/OdGeCachingCurve3dImpl.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/curves/OdGeOffsetCurve3d.h"
#include "geometry/curves/OdGePolyline3d.h"
#include "geometry/curves/OdGePolyline3dImpl.h"
#include "gi/linetype/OdGiDgLinetyperImpl.h"
#include "runtime/errors/OdError.h"

namespace {

// Runs the components of the current linetype definition along one curve and hands the resulting
// strokes, dots and symbols to the stroke taker. For a component, the walk picks the curve to
// measure on (the given one or an offset copy), countRepetitions settles the number of patterns
// and their phase, stretch or centring, walkStrokes draws them, and placeElementSymbols adds the
// symbols that belong to the whole element. These steps pass their results through members, so the
// count must precede each stroke walk, which uses up m_phaseRemaining. Segment mode re-enters
// walkComponent for the straight segments of a polyline. A failing step ends the whole walk, but
// pieces already handed over stay with the taker.
constexpr double kZero = 1e-10;
constexpr double kMaxRepetitions = 50000;

// The mask 0x7 joins kAtStart, kAtEnd and kAtVertices, so one of these bits is enough; whether the
// stroke has a symbolId is tested later, when the symbol is placed.
bool carriesElementSymbol(const DgStroke& stroke) { return (stroke.symbolFlags & 0x7) != 0; }

// The mitre offset of a polyline's vertices to the left of the travel (turning about n).
OdGePoint3dArray offsetVertices(const OdGePolyline3dImpl& polyline, const OdGeVector3d& n, double d) {
  const int count = polyline.pointCount();
  OdGePoint3dArray out;
  // With fewer than two points there is no direction to offset from, so the points come back
  // unmoved.
  if (count < 2) {
    for (int i = 0; i < count; ++i) out.append(polyline.pointAt(i));
    return out;
  }
  // The direction of the segment that leaves vertex i (equal vertices skipped), or that arrives.
  const auto leaving = [&](int i) -> OdGeVector3d {
    for (int j = i + 1; j < count; ++j) {
      const OdGeVector3d v = polyline.pointAt(j) - polyline.pointAt(i);
      if (!v.isNegligible(geDefaultTolerance)) return v.normal();
    }
    return OdGeVector3d();
  };
  const auto arriving = [&](int i) -> OdGeVector3d {
    for (int j = i - 1; j >= 0; --j) {
      const OdGeVector3d v = polyline.pointAt(i) - polyline.pointAt(j);
      if (!v.isNegligible(geDefaultTolerance)) return v.normal();
    }
    return OdGeVector3d();
  };
  for (int i = 0; i < count; ++i) {
    const OdGeVector3d in = arriving(i), outward = leaving(i);
    OdGeVector3d shift;
    // An end vertex has one neighbouring direction and moves square to it. If all points coincide,
    // both directions are zero vectors and so is the shift.
    if (in.isNegligible()) {
      shift = n.crossProduct(outward);
    } else if (outward.isNegligible()) {
      shift = n.crossProduct(in);
    } else {
      // The two left normals add up to the bisector of the corner. The shift is lengthened by
      // 1/sine so that both offset segments keep the distance d: at a right-angle turn sine is
      // 0.707 and the vertex moves 1.414 * d. Where the path doubles back, the normals cancel and
      // the outgoing one is used.
      const OdGeVector3d sum = n.crossProduct(in) + n.crossProduct(outward);
      const double sine = in.crossProduct(sum.normal()).length();
      shift = sum.isNegligible() ? n.crossProduct(outward) : sum.normal() / (sine > kZero ? sine : 1.0);
    }
    out.append(polyline.pointAt(i) + shift * d);
  }
  return out;
}

}  // namespace

bool OdGiDgLinetypeApplierImpl::applyToCurve(const OdGeCurve3d& curve, SegTaker&, int) {
  OdGeParamInterval interval(1e-12);
  curve.getInterval(interval);
  if (!interval.hasBothBounds()) throw OdError(eDegenerateGeometry);
  m_curve = &curve;
  m_interval = interval;
  if (!m_definition || !m_strokeTaker) return false;
  for (const DgLinetypeComponent& component : m_definition->components)
    if (!walkComponent(component, curve)) return false;
  return true;
}

double OdGiDgLinetypeApplierImpl::chooseScale(const DgLinetypeComponent& component) {
  // The view's scale applies to a component flagged kViewScale if the definition has at least two
  // components, or if the component also has kViewWidth and at least two strokes. Otherwise the
  // scale given to setDefinition stands.
  const bool byView = (component.flags & DgLinetypeComponent::kViewScale) &&
                      (m_definition->components.size() >= 2 ||
                       ((component.flags & DgLinetypeComponent::kViewWidth) && component.strokes.size() >= 2));
  return byView ? m_strokeTaker->componentScale((component.flags & DgLinetypeComponent::kViewWidth) != 0) : m_scale;
}

bool OdGiDgLinetypeApplierImpl::walkComponent(const DgLinetypeComponent& component, const OdGeCurve3d& curve) {
  m_firstElementSymbolStroke = -1;
  // The taker's curve is the walked one again on every way out.
  struct Restore {
    DgSegTaker* taker;
    const OdGeCurve3d* curve;
    ~Restore() { taker->setCurrentCurve(curve); }
  } restore{m_strokeTaker, &curve};
  // A component without strokes counts as walked, so the components after it still run.
  if (component.strokes.isEmpty()) return true;
  // Must come before the plane normal is fetched for the offset: it replaces an unknown normal and
  // settles which side counts as left.
  m_strokeTaker->orientNormal();
  const bool bySegments = (component.flags & DgLinetypeComponent::kSegmentMode) && m_segmentModeAllowed &&
                          curve.entityKind() != OdGe::kLineSeg3d;
  if (bySegments) {
    // The segments draw the strokes here. What follows then serves only to place the element
    // symbols once on the whole curve, so without such symbols the component is finished.
    if (!walkSegments(component, curve)) return false;
    bool elementSymbols = false;
    for (const DgStroke& stroke : component.strokes) elementSymbols = elementSymbols || carriesElementSymbol(stroke);
    if (!elementSymbols) return true;
  }

  // The offset copy of the curve, when the component lies beside it.
  std::unique_ptr<OdGePolyline3d> offsetPolyline;
  std::unique_ptr<OdGeOffsetCurve3d> offsetCurve;
  const OdGeCurve3d* measured = &curve;
  if (std::fabs(component.offset) > kZero) {
    OdGeVector3d normal;
    m_strokeTaker->fetchPlaneNormal(normal);
    // The offset uses the definition's scale, as chooseScale has not yet replaced m_scale at this
    // point.
    const double d = component.offset * m_scale;
    if (curve.entityKind() == OdGe::kPolyline3d) {
      offsetPolyline = std::make_unique<OdGePolyline3d>(
          offsetVertices(*static_cast<const OdGePolyline3dImpl*>(curve.curveImpl()), normal, d));
      measured = offsetPolyline.get();
    } else {
      const OdGeCurve3d* base = &curve;
      if (curve.entityKind() == OdGe::kExternalCurve3d)
        base = static_cast<const OdGeCachingCurve3dImpl*>(curve.curveImpl())->baseCurve();
      // Without a base curve or a usable normal there is no side to offset to, and the false stops
      // the remaining components too.
      if (!base || normal.isNegligible()) return false;
      offsetCurve = std::make_unique<OdGeOffsetCurve3d>(*base, normal, d);
      measured = offsetCurve.get();
    }
    // The parameters handed over from here on belong to the offset copy, so the taker must
    // evaluate them on that copy.
    m_strokeTaker->setCurrentCurve(measured);
  }

  if (!bySegments) {
    struct ScaleRestore {
      double& slot;
      double saved;
      ~ScaleRestore() { slot = saved; }
    } scaleRestore{m_scale, m_scale};
    // Replaced for this component alone; ScaleRestore puts the old value back on each way out, so
    // the next component's offset and scale start from the definition's scale.
    m_scale = chooseScale(component);
    if (!countRepetitions(component, *measured, m_scale)) return false;
    if (!walkStrokes(component, *measured)) return false;
  } else {
    // countRepetitions did not run for the whole curve in this mode, and the segment walks left
    // the index at -1, so the first element-symbol stroke is looked up here.
    for (OdUInt32 i = 0; i < component.strokes.size() && m_firstElementSymbolStroke < 0; ++i)
      if (carriesElementSymbol(component.strokes[i])) m_firstElementSymbolStroke = static_cast<OdInt32>(i);
  }
  placeElementSymbols(component, curve, *measured);
  return true;
}

bool OdGiDgLinetypeApplierImpl::walkSegments(const DgLinetypeComponent& component, const OdGeCurve3d& curve) {
  if (curve.entityKind() != OdGe::kPolyline3d) return false;
  const OdGePolyline3dImpl& polyline = *static_cast<const OdGePolyline3dImpl*>(curve.curveImpl());
  struct Restore {
    OdGiDgLinetypeApplierImpl& self;
    bool allowed, suppressed;
    const OdGeCurve3d* curve;
    OdGeParamInterval interval;
    // Runs on failure and on exceptions too. Without it m_curve would keep pointing at a segment
    // that lives for one turn of the loop.
    ~Restore() {
      self.m_segmentModeAllowed = allowed;
      self.m_suppressElementSymbols = suppressed;
      self.m_curve = curve;
      self.m_interval = interval;
    }
  } restore{*this, m_segmentModeAllowed, m_suppressElementSymbols, m_curve, m_interval};
  // Both flags hold for the nested walks: they must not split again, and they must not repeat the
  // element's own symbols on each segment.
  m_segmentModeAllowed = false;
  m_suppressElementSymbols = true;
  for (int i = 0; i + 1 < polyline.pointCount(); ++i) {
    const OdGePoint3d a = polyline.pointAt(i), b = polyline.pointAt(i + 1);
    // Coincident vertices are skipped because countRepetitions fails on a curve without length,
    // which would end the walk of the whole polyline.
    if (a.distanceTo(b) < kZero) continue;
    const OdGeLineSeg3d segment(a, b);
    segment.getInterval(m_interval);
    m_curve = &segment;
    m_strokeTaker->setCurrentCurve(&segment);
    if (!walkComponent(component, segment)) return false;
  }
  return true;
}

bool OdGiDgLinetypeApplierImpl::countRepetitions(const DgLinetypeComponent& component, const OdGeCurve3d& measured,
                                                 double s) {
  OdGeParamInterval interval(1e-12);
  measured.getInterval(interval);
  const double lo = interval.lowerLimit(), hi = interval.upperLimit();
  if (lo > hi - kZero) return false;
  const double length = measured.length(lo, hi, 1e-10);
  // A length that is no number (a drawing's NaN or infinity) counts no repetitions.
  if (!std::isfinite(length) || std::fabs(length) <= kZero) return false;
  m_walkScale = s;
  const double declared = m_definition->patternLength;
  double h = declared, stretchable = 0.0;
  m_stretchCount = 0;
  // Only a definition without a pattern length of its own gets here: the length is summed from the
  // strokes, and the stretchable strokes are counted along the way. With a declared length
  // m_stretchCount stays 0 and nothing is stretched.
  if (std::fabs(declared) <= kZero && !component.strokes.isEmpty()) {
    h = 0.0;
    bool noStretch = false;
    for (OdUInt32 i = 0; i < component.strokes.size(); ++i) {
      const DgStroke& stroke = component.strokes[i];
      h += stroke.length;
      if (stroke.flags & DgStroke::kStretchable) {
        stretchable += stroke.length;
        ++m_stretchCount;
      }
      noStretch = noStretch || (stroke.flags & DgStroke::kNoStretch);
      if (m_firstElementSymbolStroke < 0 && carriesElementSymbol(stroke))
        m_firstElementSymbolStroke = static_cast<OdInt32>(i);
    }
    if (noStretch) m_stretchCount = 0;
  }
  const double hs = h * s;
  if (!std::isfinite(hs)) return false;
  m_repetitions = 0;
  m_clampToEnd = false;
  m_hasPhase = m_centred = false;
  m_stretchLength = 0.0;
  m_phaseRemaining = 0.0;
  // A pattern without length repeats zero times but does not fail, so a continuous component still
  // draws its one stroke and element symbols are still placed.
  if (std::fabs(hs) <= kZero) return !component.strokes.isEmpty();

  const bool fit = (component.flags & DgLinetypeComponent::kFit) != 0;
  const bool counted = (component.flags & DgLinetypeComponent::kIterations) != 0;
  double shift = 0.0;
  bool centre = false;
  if (fit) {
    // With kFit the phase does not skip into the pattern; it becomes a negative shift that
    // shortens the stretched repetition below. Centring is considered only when there is neither
    // fit nor phase.
    shift = m_stretchCount > 0 ? -component.phase : 0.0;
  } else if (std::fabs(component.phase) > kZero) {
    m_hasPhase = true;
    m_phaseRemaining = component.phase;
  } else if (component.flags & DgLinetypeComponent::kCentered) {
    centre = true;
  }
  double n = -1.0;
  if (centre) {
    m_centred = true;
    // The small addend keeps a length that rounding left just under a whole number of patterns
    // from losing one.
    const double f = std::floor(length / hs + 1e-10);
    const DgStroke& first = component.strokes[0];
    // A single dash without symbol or width would look the same however it is repeated, so it is
    // drawn as one stroke over the full length.
    const bool plainDash =
        component.strokes.size() == 1 && (first.flags & DgStroke::kDash) && !(first.symbolPosition && first.symbolId) &&
        (first.widthMode == 0 || (std::fabs(first.widthAtStart) <= kZero && std::fabs(first.widthAtEnd) <= kZero));
    const double whole = plainDash ? 0.0 : f;
    if (!(whole <= kMaxRepetitions)) return false;
    if (whole == 0.0) {
      n = 1;
      m_phaseRemaining = length;
    } else {
      // What the whole patterns leave over is split between the first stroke of the first and of
      // the last repetition. For a dash of 2 and a gap of 1 on a length of 10, whole is 3, both
      // end dashes become (10 - (9 - 2)) / 2 = 1.5, and n is 4.
      m_phaseRemaining = (length - (whole * hs - first.length * s)) * 0.5;
      n = whole + 1;
    }
  } else {
    if (m_stretchCount > 0 && (fit || counted)) {
      n = counted ? component.iterations : std::floor(length / hs - 1e-10);
      if (n == 0) n = 1;
      double r = length / n;
      // More iterations than fit would mean shrinking the pattern; the plain repetition below
      // takes over instead, with the strokes at their own lengths.
      if (r < hs) {
        n = -1.0;
      } else {
        if (fit) r += shift * stretchable * s / n;
        // The repetition's length less its fixed strokes is shared equally among the stretchable
        // ones. With a stretchable dash of 2 and a gap of 1 on a length of 10, n is 3, r is 3.333
        // and the dash becomes 2.333.
        m_stretchLength = (r - (hs - stretchable * s)) / m_stretchCount;
        // The shortened repetition no longer fills the element, so the count is taken again and
        // the last one is cut. In the same example a phase of 0.5 brings r down to 3 and n up to
        // 4, and the element ends in a dash cut to 1.
        if (std::fabs(shift) > kZero) {
          n = std::ceil(length / r);
          m_clampToEnd = true;
        }
        if (m_hasPhase) {
          n += 1;
          m_clampToEnd = true;
          m_phaseRemaining = std::fmod(m_phaseRemaining, r);
          if (m_phaseRemaining < 0) m_phaseRemaining += r;
        }
      }
    }
    if (n < 0) {
      // Rounds up so that the pattern reaches the end, where the last repetition is cut: a length
      // of 10 with a pattern of 3 gives 4. The small deduction keeps 9 / 3 from becoming 4 through
      // rounding.
      n = length < hs ? 1 : std::ceil(length / hs - 1e-10);
      if (!(n <= kMaxRepetitions)) return false;
      m_clampToEnd = true;
      if (m_hasPhase) {
        // Brings the phase into one pattern, so -1 with a pattern of 3 becomes 2. The extra
        // repetition makes up for what the phase skips: at a phase of 2.5, four patterns would
        // cover 9.5 of a length of 10.
        m_phaseRemaining = std::fmod(m_phaseRemaining, hs);
        if (m_phaseRemaining < 0) m_phaseRemaining += hs;
        n += 1;
      }
    }
  }
  // A phase or stretch that is no number leaves the count none.
  if (!(n <= kMaxRepetitions + 1)) return false;
  m_repetitions = static_cast<OdInt32>(n);
  return true;
}

double OdGiDgLinetypeApplierImpl::phasedStart(const OdGeCurve3d& measured, double x, double a, double& y) const {
  double start = x;
  try {
    start = measured.paramAtArc(x, m_phaseRemaining, false, m_stepTolerance);
  } catch (const OdError& error) {
    // Invalid input here means that the curve cannot be measured back past its start; start stays
    // at x and the fallback below takes over. Other errors go on to the caller.
    if (error.code() != eInvalidInput) throw;
  }
  if (start < x) {
    y = measured.paramAtArc(start, a, true, m_stepTolerance);
    return start;
  }
  // A curve that ends at its start (a spline, an offset curve) cannot be walked back: the stroke
  // runs on from the start by what is left of it, and its start before the curve is reckoned at the
  // rate of that part.
  const double visible = a - m_phaseRemaining;
  y = measured.paramAtArc(x, visible, true, m_stepTolerance);
  // For a stroke of 4 with 1 before the start, the visible part is 3; if that spans 6 in
  // parameter, the start is set 2 before x.
  return y > x && visible > kZero ? x - (y - x) * m_phaseRemaining / visible : x;
}

bool OdGiDgLinetypeApplierImpl::walkStrokes(const DgLinetypeComponent& component, const OdGeCurve3d& measured) {
  OdGeParamInterval interval(1e-12);
  measured.getInterval(interval);
  const double lo = interval.lowerLimit();
  double hi = interval.upperLimit();
  // A component length of zero means one continuous stroke, so the counted repetitions are not
  // used.
  if (!component.strokes.isEmpty() && std::fabs(component.length) <= kZero) {
    m_strokeTaker->takeStroke(lo, hi, component.strokes[0], nullptr, nullptr);
    return true;
  }
  // Every stroke is walked; only the stroke symbols from the first element-symbol stroke on are held
  // back, as those strokes carry the symbols placed once for the whole element.
  const OdUInt32 symbolStrokes =
      m_firstElementSymbolStroke >= 0 ? static_cast<OdUInt32>(m_firstElementSymbolStroke) : component.strokes.size();
  const auto at = [&](double from, double distance, bool forward) {
    return measured.paramAtArc(from, distance, forward, m_stepTolerance);
  };
  double x = lo;
  int counter = 0;
  for (OdInt32 r = 0; r < m_repetitions; ++r) {
    for (OdUInt32 i = 0; i < component.strokes.size(); ++i) {
      // The taker is asked on each tenth stroke whether to stop, which keeps a long pattern
      // interruptible at little cost; stopping counts as a failed walk.
      if (++counter % 10 == 0 && m_strokeTaker->segmentQuery()) return false;
      const DgStroke& stroke = component.strokes[i];
      double a = m_walkScale * stroke.length;
      bool last = false;
      // When centred, m_phaseRemaining holds the length of the end strokes instead of a phase. The
      // first stroke of the last repetition closes the element, so the strokes after it are not
      // drawn.
      if (m_centred && i == 0 && (r == 0 || r == m_repetitions - 1)) {
        a = m_phaseRemaining;
        last = r == m_repetitions - 1;
      } else if ((stroke.flags & DgStroke::kStretchable) && std::fabs(m_stretchLength) > kZero) {
        a = m_stretchLength;
      }
      double start = x;
      double cutValue = 0.0;
      const double* cut = nullptr;
      double y = x;
      bool ended = false;
      if (m_hasPhase && std::fabs(m_phaseRemaining) > kZero) {
        // Strokes that end at or before the element's start are passed over. With a dash of 2, a
        // gap of 1 and a phase of 2.5, the dash is used up, 0.5 remains, and the gap shows its
        // last 0.5.
        if (a <= m_phaseRemaining) {
          m_phaseRemaining -= a;
          continue;
        }
        // The stroke began before the element: it is drawn from the element's start.
        start = phasedStart(measured, x, a, y);
        ended = true;
        cutValue = x;
        cut = &cutValue;
        m_phaseRemaining = 0.0;
      }
      if (!ended) y = a != 0.0 ? at(start, a, true) : x;
      // The stroke keeps its full extent and the cut goes along separately, so the taker still
      // knows where the uncut stroke would end.
      const double* clamp = (m_clampToEnd && y > hi) ? &hi : nullptr;
      if (stroke.flags & DgStroke::kDash) {
        if (a != 0.0) {
          if (y > x) m_strokeTaker->takeStroke(start, y, stroke, clamp, cut);
        } else {
          m_strokeTaker->takeDot(x, stroke);
        }
      }
      // The dash flag is not asked for, so a gap can carry a symbol as well; a stroke without
      // length cannot.
      if (stroke.symbolPosition && stroke.symbolId && i < symbolStrokes && x < y)
        m_strokeTaker->takeSymbol(start, y, stroke, clamp, cut);
      x = y;
      if (y >= hi || last) return true;
    }
  }
  return true;
}

void OdGiDgLinetypeApplierImpl::placeElementSymbols(const DgLinetypeComponent& component, const OdGeCurve3d& original,
                                                    const OdGeCurve3d& measured) {
  if (m_firstElementSymbolStroke < 0 || m_suppressElementSymbols) {
    m_firstElementSymbolStroke = -1;
    return;
  }
  OdGeParamInterval interval(1e-12);
  measured.getInterval(interval);
  for (OdUInt32 i = static_cast<OdUInt32>(m_firstElementSymbolStroke); i < component.strokes.size(); ++i) {
    const DgStroke& stroke = component.strokes[i];
    if (!stroke.symbolId) continue;
    // The placements exclude one another in this order: a stroke with both kAtStart and kAtEnd
    // gets its symbol at the start alone.
    if (stroke.symbolFlags & DgStroke::kAtStart) {
      m_strokeTaker->takeSymbol(interval.lowerLimit(), interval.lowerLimit(), stroke, nullptr, nullptr);
    } else if (stroke.symbolFlags & DgStroke::kAtEnd) {
      m_strokeTaker->takeSymbol(interval.upperLimit(), interval.upperLimit(), stroke, nullptr, nullptr);
    } else if ((stroke.symbolFlags & DgStroke::kAtVertices) && m_segmentModeAllowed &&
               original.entityKind() != OdGe::kLineSeg3d) {
      // The offset polyline is preferred, so the symbols sit on the corners of the line as drawn.
      const OdGeCurve3d& vertices = measured.entityKind() == OdGe::kPolyline3d ? measured : original;
      if (vertices.entityKind() != OdGe::kPolyline3d) continue;
      const OdGePolyline3dImpl& polyline = *static_cast<const OdGePolyline3dImpl*>(vertices.curveImpl());
      double parameter = 0.0;
      // The end vertices are left out, and parameters are lengths summed from the first point:
      // sides of 3, 4 and 3 put symbols at 3 and 7.
      for (int k = 1; k + 1 < polyline.pointCount(); ++k) {
        parameter += polyline.pointAt(k).distanceTo(polyline.pointAt(k - 1));
        m_strokeTaker->takeSymbol(parameter, parameter, stroke, nullptr, nullptr);
      }
    }
  }
  m_firstElementSymbolStroke = -1;
}
