/*
 * Indexes a B-rep's faces with their renderer surfaces, and checks that parameter curves agree
 * with the 3d edges they belong to. The table is filled in two walks, one to count and one to
 * fill, so an entry's index is its face's place in the traversal. The check descends from face to
 * loop to coedge, then puts two points of the parameter curve through the surface and compares
 * them with the edge's ends. Along the way curve parameters move by whole periods, and the ends
 * are swapped first when the edge runs against its curve. A rebuild replaces the entries, so
 * surface pointers taken earlier do not survive it.
 */
#include "modeler/render/wrFaceTable.h"

#include <cmath>
#include <memory>
#include <utility>

#include "acis/file/ModelFailure.h"
#include "geometry/curves/OdGeCurve2d.h"
#include "geometry/curves/OdGeCurve2dImpl.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/math/OdGeTolerance.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/math/OdGeParamInterval.h"
#include "geometry/surfaces/OdGeSurface.h"
#include "modeler/brep/OdBrTraverser.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

namespace {

// Shifts stop after this many periods: a period far below the values' spread is no period.
constexpr int kMaxShifts = 1 << 20;

}  // namespace

bool wrEdgeEndPoints(const OdBrEdge& edge, OdGePoint3d* start, OdGePoint3d* end) {
  try {
    OdBrVertex a, b;
    if (!edge.startVertex(a) || !edge.endVertex(b)) return false;
    // Both positions are read before either output is written, so a query that throws leaves the
    // caller's points as they were.
    const OdGePoint3d p = a.position(), q = b.position();
    if (start) *start = p;
    if (end) *end = q;
    return true;
  } catch (const OdError&) {
    return false;
  }
}

bool wrCurvePeriod(const OdGeCurve3d& curve, double* period) {
  const OdGeTolerance loose(1e-4, 1e-4);
  // An elliptical arc counts as periodic even when it covers only part of the turn; no closure
  // test is made.
  if (curve.isKindOf(OdGe::kEllipArc3d)) {
    if (period) *period = kTurn;
    return true;
  }
  if (curve.isKindOf(OdGe::kNurbCurve3d)) {
    const OdGeNurbCurve3d& nurbs = static_cast<const OdGeNurbCurve3d&>(curve);
    const int n = nurbs.numKnots();
    if (n < 2) return false;
    const double first = nurbs.knotAt(0), last = nurbs.knotAt(n - 1);
    // Tested over its whole knot range, on a copy: the caller's curve keeps its interval.
    OdGeNurbCurve3d whole(nurbs);
    whole.setInterval(OdGeParamInterval(first, last, 1e-12));
    // Written before the closure test, so an open NURBS curve returns false with a nonzero period.
    // Callers must go by the return value.
    if (period) *period = last - first;
    return whole.isClosed(loose);
  }
  if (!curve.isClosed(loose)) return false;
  if (period) {
    OdGeParamInterval range(1e-12);
    curve.getInterval(range);
    *period = range.length();
  }
  return true;
}

// With the interval [0, 10] and period 10, the pair 23, 27 goes to 13, 17 and then 3, 7. The upper
// limit has the last word: -3, 2 goes up to 7, 12 and straight back to -3, 2, so a caller still
// has to test the bounds afterwards. All four loops draw on one shift count.
void wrShiftIntoInterval(const OdGeParamInterval& interval, double period, double& start, double& end) {
  if (std::fabs(period) <= 1e-10) return;
  const double lo = interval.lowerLimit(), hi = interval.upperLimit();
  int n = 0;
  if (lo > start)
    while (std::fabs(lo - start) > 1e-7 && start < lo && ++n < kMaxShifts) {
      start += period;
      end += period;
    }
  while (lo > end && std::fabs(lo - end) > 1e-7 && ++n < kMaxShifts) {
    start += period;
    end += period;
  }
  while (hi < start && std::fabs(hi - start) > 1e-7 && ++n < kMaxShifts) {
    start -= period;
    end -= period;
  }
  while (hi < end && std::fabs(hi - end) > 1e-7 && ++n < kMaxShifts) {
    start -= period;
    end -= period;
  }
}

// Works on its own copies of start and end. For the interval [0, 10], period 10 and start 23, end
// 27, the start lands on 3 and the result is 20: subtract it to apply the same move elsewhere.
double wrShiftAmount(const OdGeParamInterval& interval, double period, double start, double end) {
  const double before = start;
  wrShiftIntoInterval(interval, period, start, end);
  return before - start;
}

bool wrInsideEnvelope(const OdGeSurface& surface, const OdGeFlatPoint& point) {
  OdGeParamInterval u(1e-12), v(1e-12);
  surface.getEnvelope(u, v);
  auto passes = [](bool closed, const OdGeParamInterval& range, double x) {
    if (closed) return true;
    // A side without a bound rejects nothing; only bounds that exist are compared.
    if (range.isBoundedBelow() && x < range.lowerLimit() - 1e-8) return false;
    return !(range.isBoundedAbove() && x > range.upperLimit() + 1e-8);
  };
  return passes(surface.isClosedInU(), u, point.x) && passes(surface.isClosedInV(), v, point.y);
}

bool wrOnBoxCorner(const OdGeSurface& surface, const OdGeFlatPoint& point, double tolerance) {
  if (!surface.isClosedInU() || !surface.isClosedInV()) return false;
  OdGeParamInterval u(1e-12), v(1e-12);
  surface.getEnvelope(u, v);
  auto atBound = [tolerance](const OdGeParamInterval& range, double x) {
    return std::fabs(x - range.lowerLimit()) <= tolerance || std::fabs(x - range.upperLimit()) <= tolerance;
  };
  return atBound(v, point.y) && atBound(u, point.x);
}

bool wrParamCurveMatchesEdge(const OdBrEdge& edge, const OdGeCurve3d* curve, OdGeCurve2d& paramCurve,
                             const OdGeSurface& surface) {
  if (!curve) return false;
  const bool along = edge.runsAlongCurve();
  double period = 0.0;
  const bool periodic = wrCurvePeriod(*curve, &period);
  // Clears what an open NURBS curve leaves in period, so the shifts below do nothing for curves
  // that do not close.
  if (!periodic) period = 0.0;
  OdGePoint3d e0, e1;
  if (wrEdgeEndPoints(edge, &e0, &e1)) {
    // From here e0 and e1 follow the curve's direction, not the edge's.
    if (!along) std::swap(e0, e1);
  } else {
    OdGeParamInterval range(1e-12);
    OdGePoint3d end;
    curve->getInterval(range, e0, end);
    // Without vertices both ends become the curve's start point, which leads into the closed-edge
    // case below.
    e1 = e0;
  }
  const OdGeTolerance onCurve(1e-3, 1e-3);
  double s = 0.0, e = 0.0;
  if (e0.isEqualTo(e1)) {
    // A closed edge is tested inside its run, away from the point where it closes.
    const double t = curve->paramOf(e0, onCurve);
    // With period 10 and the closing point at 2, the samples lie at 4 and 10. Two distinct points
    // are needed: at the closing point itself both directions would look the same.
    s = t + 0.2 * period;
    e = t + period - 0.2 * period;
    e0 = curve->evalPoint(s);
    e1 = curve->evalPoint(e);
  } else {
    s = curve->paramOf(e0, onCurve);
    e = curve->paramOf(e1, onCurve);
    // An edge running over the curve's seam has its start moved back: on a full turn, 5 to 1
    // becomes about -1.28 to 1.
    for (int n = 0; periodic && period > 0.0 && s > e && n < kMaxShifts; ++n) s -= period;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The second attempt takes the parameter curve the other way; it stays so.
    if (attempt == 1) paramCurve.curveImpl()->reverseParam();
    OdGeParamInterval range(1e-12);
    paramCurve.getInterval(range);
    if (!range.hasBothBounds()) continue;
    double a = s, b = e;
    wrShiftIntoInterval(range, period, a, b);
    // A span still sticking out after the shift is not evaluated; this attempt fails.
    if (!(a > range.lowerLimit() - 1e-7 && range.upperLimit() + 1e-7 > b)) continue;
    const OdGeFlatPoint p0 = paramCurve.evalPoint(a), p1 = paramCurve.evalPoint(b);
    if (!wrInsideEnvelope(surface, p0) || !wrInsideEnvelope(surface, p1)) continue;
    const OdGePoint3d q0 = surface.evalPoint(p0), q1 = surface.evalPoint(p1);
    const double d00 = e0.distanceTo(q0), d01 = e0.distanceTo(q1);
    const double d11 = e1.distanceTo(q1), d10 = e1.distanceTo(q0);
    // Each end must be nearer its own point than the other one, which tells the direction; the
    // distance limit alone could accept a short edge run backwards.
    if (d00 < d01 && d11 < d10 && d00 <= 0.5 && d11 <= 0.5) return true;
  }
  return false;
}

bool wrCoedgeParamCurveOk(const OdBrLoopEdgeTraverser& along, const OdBrEdge& edge, const OdGeCurve3d* curve,
                          const OdGeSurface& surface, std::unique_ptr<OdGeCurve2d>& paramCurve, int* error) {
  std::unique_ptr<OdGeCurve3d> own;
  if (!curve) {
    // own keeps the copy alive until the return, as curve only points into it.
    own.reset(edge.curveCopy());
    curve = own.get();
  }
  paramCurve.reset(along.parameterCurveCopy());
  if (!paramCurve) return false;
  // On a mismatch the caller still receives the parameter curve, left reversed by the second
  // attempt.
  const bool matches = wrParamCurveMatchesEdge(edge, curve, *paramCurve, surface);
  if (error) *error = matches ? 0 : kBrErrorNoElement;
  return matches;
}

bool wrEdgeParamRange(const OdBrEdge& edge, const OdGeCurve3d& curve, double& t0, double& t1) {
  OdGePoint3d start, end;
  OdGeParamInterval range(1e-12);
  curve.getInterval(range);
  if (!wrEdgeEndPoints(edge, &start, &end)) {
    t0 = range.lowerLimit();
    t1 = range.upperLimit();
    return true;
  }
  // Puts the ends in curve order, so that t0 to t1 is meant to ascend.
  if (!edge.runsAlongCurve()) std::swap(start, end);
  const OdGeTolerance onCurve(1e-8, 1e-8);
  t0 = curve.paramOf(start, onCurve);
  t1 = curve.paramOf(end, onCurve);
  // The end follows the start within one period of the kind, then both come into it.
  auto wrap = [&](double period, double lo, double hi) {
    if (!(period > 0.0)) return;
    // Equal parameters also move, so a closed edge gets a full period instead of an empty range.
    // An arc from 5 to 1 becomes 5 to 7.28, then the last loop brings it to -1.28 to 1: t0 may end
    // below lo.
    for (int n = 0; t1 <= t0 && n < kMaxShifts; ++n) t1 += period;
    for (int n = 0; t0 < lo && n < kMaxShifts; ++n) t0 += period, t1 += period;
    for (int n = 0; t1 > hi && n < kMaxShifts; ++n) t0 -= period, t1 -= period;
  };
  switch (edge.curveKindCode()) {
    case OdGe::kEllipArc3d: wrap(kTurn, 0.0, kTurn); break;
    case OdGe::kNurbCurve3d:
      // The kind code comes from the edge while the curve is the caller's, so the curve's own kind
      // is checked before the cast.
      if (t1 <= t0 && curve.isKindOf(OdGe::kNurbCurve3d)) {
        const OdGeNurbCurve3d& nurbs = static_cast<const OdGeNurbCurve3d&>(curve);
        const int n = nurbs.numKnots();
        if (n >= 2) {
          const double period = nurbs.knotAt(n - 1) - nurbs.knotAt(0);
          wrap(period, 0.0, period);
        }
      }
      break;
    case OdGe::kExternalCurve3d:
      if (t1 <= t0) wrap(range.length(), range.lowerLimit(), range.upperLimit());
      break;
    default: break;
  }
  return true;
}

bool wrFaceParamCurvesOk(const OdBrFace& face, const OdGeSurface& surface) {
  OdBrFaceLoopTraverser loops;
  // A face whose loops cannot be walked has nothing to contradict it and passes; a single loop
  // that cannot be walked is skipped likewise.
  if (loops.attachToFace(face) != 0) return true;
  for (; !loops.atEnd(); loops.advance()) {
    OdBrLoopEdgeTraverser along;
    if (along.attachToLoop(loops.currentLoop()) != 0) continue;
    for (; !along.atEnd(); along.advance()) {
      const bool fits = ACIS::orIfDamaged(false, [&] {
        const OdBrEdge edge = along.currentEdge();
        std::unique_ptr<OdGeCurve2d> paramCurve;
        return wrCoedgeParamCurveOk(along, edge, nullptr, surface, paramCurve, nullptr);
      });
      // One unfit coedge decides for the whole face.
      if (!fits) return false;
    }
  }
  return true;
}

void wrFaceTable::build(const OdBrBrep& brep, const wrRenderSettings* settings) {
  OdBrBrepFaceTraverser faces;
  // Returning here, or on a count of zero, leaves any earlier entries in place, since the clearing
  // comes later.
  if (faces.attachToBrep(brep) != 0) return;
  size_t count = 0;
  for (; !faces.atEnd(); faces.advance()) ++count;
  if (count == 0) return;
  m_entries.clear();
  m_entries.resize(count);
  faces.rewindWalk();
  for (size_t i = 0; !faces.atEnd() && i < count; faces.advance(), ++i) {
    const OdBrFace face = faces.currentFace();
    std::unique_ptr<wrSurface> surface = wrMakeFaceSurface(face);
    // The loop still advances i, so later faces keep their traversal index. This entry's face is
    // not set and its surface stays null, which users of surfaceAt must expect.
    if (!surface) continue;
    ACIS::ranUndamaged([&] { surface->reversed = !face.agreesWithSurface(); });
    surface->orientedToSurface = !surface->reversed;
    surface->isolineMode = false;
    // Only the pointer is kept: the settings must outlive the surfaces of this table.
    surface->settings = settings;
    wrFaceEntry& entry = m_entries[i];
    // Must come before the surface is moved into the entry below, which empties the local pointer.
    entry.hasParamCurves = wrFaceParamCurvesOk(face, surface->geSurface());
    entry.face = face;
    entry.surface = std::move(surface);
  }
}

bool wrFaceTable::findFace(const OdBrFace& face, OdInt32& index) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    // Skips entries whose face was not filled in, before they are compared.
    if (m_entries[i].face.isUnbound()) continue;
    if (m_entries[i].face.sameElementAs(face)) {
      index = static_cast<OdInt32>(i);
      return true;
    }
  }
  return false;
}

// The reference points into the entry vector and is valid only until the next build or the table's
// end.
const wrFaceEntry& wrFaceTable::at(size_t index) const {
  if (index >= m_entries.size()) throw OdError(eInvalidIndex);
  return m_entries[index];
}
