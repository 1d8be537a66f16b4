// The strokes of DGN linetypes: a thin dash becomes a polyline along the curve; a wide one an
// outline offset to one or both sides with a width that may taper, mitred at the corners and capped
// at its ends, drawn filled or as its two long edges. A dash cut at the element's start or end keeps
// the width profile of its whole length and is cut cleanly there.

#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/curves/OdGeCachingCurve3dImpl.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeCircArc3dImpl.h"
#include "geometry/curves/OdGeEllipArc3dImpl.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/curves/OdGeOffsetCurve3d.h"
#include "geometry/polygon/OdGePolygonUtils.h"
#include "gi/linetype/OdGiDgLinetyperImpl.h"
#include "gi/linetype/OdGiLinetypeSupport.h"

namespace {

// Half-widths and widths no larger than this count as zero: such an end gets no offset and no cap.
constexpr double kStrokeZero = 1e-10;

// The perpendicular to the left of a direction about the normal; of the normal when the direction
// is zero.
OdGeVector3d leftOf(const OdGeVector3d& direction, const OdGeVector3d& normal) {
  // A zero direction still has to yield a unit vector, or the offsets built on it would collapse
  // onto the centre line.
  if (direction.isNegligible(geDefaultTolerance)) return normal.perpendicular().normal();
  return normal.crossProduct(direction).normal();
}

// Parameters become lengths along the samples (polylines are measured by length already).
void toLengths(const OdGePoint3dArray& points, OdGeDoubleArray& values, bool polyline) {
  // Works in place and needs one value per point, in the same order. Values 2, 3, 4 over samples
  // 10 long become 0, 5, 10.
  if (polyline || values.size() < 2) return;
  double chord = 0.0;
  for (OdUInt32 i = 1; i < points.size(); ++i) chord += points[i].distanceTo(points[i - 1]);
  const double first = values.first();
  const double span = values.last() - first;
  // On this return the values keep their old origin and need not start at 0, so callers may use
  // only differences between them. The zero span is excluded because it is the divisor below.
  if (std::fabs(chord - span) <= kStrokeZero || span == 0.0) return;
  for (double& v : values) v = chord / span * (v - first);
}

}  // namespace

// Chooses the sampling tolerance by the kind of curve and a point on or about it: the centre of a
// circle or ellipse, the lower end of a NURBS curve. Other kinds yield 0.
double OdGiDgLinetyperImpl::strokeDeviation(const OdGeCurve3d& curve) const {
  const OdGeCurve3d* decisive = &curve;
  // An offset curve is judged by the curve it is offset from; just one level is unwrapped.
  if (curve.entityKind() == OdGe::kOffsetCurve3d) {
    const OdGeCurve3d* base = static_cast<const OdGeOffsetCurve3d&>(curve).baseCurve();
    if (base) decisive = base;
  }
  switch (decisive->entityKind()) {
    case OdGe::kCircArc3d:
      return deviationForKind(kGiDeviationCircle,
                              static_cast<const OdGeCircArc3dImpl*>(decisive->curveImpl())->center());
    case OdGe::kEllipArc3d:
      return deviationForKind(kGiDeviationCurve,
                              static_cast<const OdGeEllipArc3dImpl*>(decisive->curveImpl())->center());
    case OdGe::kNurbCurve3d: {
      OdGeParamInterval interval;
      decisive->getInterval(interval);
      return deviationForKind(kGiDeviationCurve, decisive->evalPoint(interval.lowerLimit()));
    }
    default: return 0.0;
  }
}

// The range from..to is the whole dash, even where it runs past the element. startCut and
// endClamp, when not null, are the curve parameters between which it may be seen.
void OdGiDgLinetyperImpl::takeStroke(double from, double to, const DgStroke& stroke, const double* endClamp,
                                     const double* startCut) {
  const OdGeCurve3d* curve = m_currentCurve;
  if (!curve) return;
  // A wrapper curve is replaced by its base and the call repeated, so the kind tests below see the
  // real geometry.
  if (curve->entityKind() == OdGe::kExternalCurve3d) {
    const OdGeCurve3d* base = static_cast<const OdGeCachingCurve3dImpl*>(curve->curveImpl())->baseCurve();
    if (!base) return;
    ValueGuard<const OdGeCurve3d*> wrapped(m_currentCurve, base);
    takeStroke(from, to, stroke, endClamp, startCut);
    return;
  }
  const double deviation = strokeDeviation(*curve);
  OdGiSubEntityTraits* traits = traitsSink();
  LinetypeTraitsGuard guard(traits, context());
  const OdGeVector3d* normal = &m_planeNormal;
  // Half-widths at the scale in force: a width of 4 at scale 0.5 gives 1.
  double b = stroke.widthAtStart * 0.5 * m_effectiveScale;
  double e = stroke.widthAtEnd * 0.5 * m_effectiveScale;
  // A taper needs the flag for its direction. Widths 2 to 6 without kGrows are drawn 2 wide
  // throughout.
  if ((b > e && !(stroke.flags & DgStroke::kShrinks)) || (b < e && !(stroke.flags & DgStroke::kGrows))) e = b;
  // An end width alone makes the dash wide only with kGrows; without it the end has just been set
  // to the zero start width.
  const bool wide =
      stroke.widthMode != 0 && (std::fabs(stroke.widthAtStart) > kStrokeZero ||
                                (std::fabs(stroke.widthAtEnd) > kStrokeZero && (stroke.flags & DgStroke::kGrows)));
  const double visibleFrom = startCut ? *startCut : from;
  const double visibleTo = endClamp ? *endClamp : to;
  OdGePoint3dArray& points = m_samplePoints;
  OdGeDoubleArray& values = m_sampleParams;
  points.clear();
  values.clear();
  // A thin dash has no width profile to preserve, so sampling the visible range is enough.
  if (!wide) {
    curve->appendSamplesByDeviation(visibleFrom, visibleTo, deviation, points, &values);
    if (traits && !m_currentExtrusion) guard.setNoFill();
    destination().receivePolyline(static_cast<OdInt32>(points.size()), points.getPtr(), normal, m_currentExtrusion, -1);
    return;
  }
  const bool polyline = curve->entityKind() == OdGe::kPolyline3d;
  if (!startCut && !endClamp) {
    curve->appendSamplesByDeviation(from, to, deviation, points, &values);
  } else {
    // Only the visible part is sampled from the curve. The hidden rest is added as straight
    // pieces, so the curve is not evaluated beyond the cuts.
    curve->appendSamplesByDeviation(visibleFrom, visibleTo, deviation, points, &values);
    // Must come before the extensions, which are distances and could not be mixed with curve
    // parameters.
    toLengths(points, values, polyline);
    if (points.isEmpty()) return;
    const double visibleLength = values.last() - values.first();
    if (endClamp) {
      OdGeVector3dArray d;
      const OdGePoint3d at = curve->evalPoint(*endClamp, 1, d);
      // Length per parameter in the visible part, times the hidden parameter range. With from 0,
      // clamp 6, to 10 and a visible length of 3, the extension is 3 / 6 * 4 = 2.
      const double extension = visibleLength / (*endClamp - visibleFrom) * (to - *endClamp);
      points.append(at + d[0].normal() * extension);
      values.append(values.last() + extension);
    }
    if (startCut) {
      OdGeVector3dArray d;
      const OdGePoint3d at = curve->evalPoint(*startCut, 1, d);
      const double extension = visibleLength / (to - *startCut) * (*startCut - from);
      points.insertAt(0, at - d[0].normal() * extension);
      values.insertAt(0, values.first() - extension);
    }
  }

  // Equal neighbours are merged.
  OdGePoint3dArray p;
  // Stays in step with p. A repeated point would leave a segment without direction and so a
  // meaningless perpendicular.
  OdGeDoubleArray l;
  for (OdUInt32 i = 0; i < points.size(); ++i) {
    if (!p.isEmpty() && p.last().isEqualTo(points[i], geDefaultTolerance)) continue;
    p.append(points[i]);
    l.append(values[i]);
  }
  if (p.size() < 2) return;
  // The square caps add b and e to the span, and those are distances, so the values must be
  // lengths too.
  if (stroke.capMode == 2) toLengths(p, l, polyline);
  double start = l.first();
  double span = l.last() - l.first();
  // The taper then runs over the dash and both caps. With b 1, e 3 and a dash 10 long, start moves
  // to -1 and span becomes 14.
  if (stroke.capMode == 2) {
    if (std::fabs(b) > kStrokeZero) start -= b, span += b;
    if (std::fabs(e) > kStrokeZero) span += e;
  }
  // Mode 1 widens to the left, 2 to the right, 3 to both. A side without width stays on the centre
  // line.
  const bool leftWide = stroke.widthMode == 1 || stroke.widthMode == 3;
  const bool rightWide = stroke.widthMode == 2 || stroke.widthMode == 3;
  const OdGeVector3d& n = m_planeNormal;
  const OdUInt32 count = p.size();
  std::vector<OdGePoint3d> left(count), right(count);
  const OdGeVector3d firstQ = leftOf(p[1] - p[0], n);
  const OdGeVector3d lastQ = leftOf(p[count - 1] - p[count - 2], n);
  const auto place = [&](OdUInt32 i, const OdGeVector3d& offset) {
    left[i] = leftWide ? p[i] + offset : p[i];
    right[i] = rightWide ? p[i] - offset : p[i];
  };
  place(0, std::fabs(b) > kStrokeZero ? firstQ * b : OdGeVector3d());
  OdGeVector3d previousQ = firstQ;
  for (OdUInt32 i = 1; i + 1 < count; ++i) {
    const OdGeVector3d q = leftOf(p[i + 1] - p[i], n);
    const OdGeVector3d sum = previousQ + q;
    OdGeVector3d mitre;
    // The line turns straight back, so the perpendiculars cancel. This product points along the
    // incoming direction, past the turning point.
    if (sum.isNegligible(geDefaultTolerance)) {
      mitre = q.crossProduct(-n).normal();
    } else {
      mitre = sum.normal();
      // Dividing by the sine lengthens the mitre so that both edges keep their distance from the
      // centre line. At a right angle the sine is 0.707 and the mitre 1.414 long.
      const double sine = (p[i] - p[i - 1]).normal().crossProduct(mitre).length();
      if (sine > kStrokeZero) mitre = mitre / sine;
    }
    // Linear between the ends: with b 1, e 3 and no square caps, the middle of the dash gets 2.
    const double w = span != 0.0 ? b + (l[i] - start) / span * (e - b) : b;
    place(i, mitre * w);
    previousQ = q;
  }
  place(count - 1, std::fabs(e) > kStrokeZero ? lastQ * e : OdGeVector3d());

  // One loop: right side forwards, end cap, left side backwards, start cap. The caps rely on this
  // order for their own direction.
  OdGePoint3dArray outline;
  outline.reserve(count * 3);
  for (OdUInt32 i = 0; i < count; ++i) outline.append(right[i]);
  // An arc-shaped cap: interior samples of the arc about the end point from the given side.
  const auto arcCap = [&](const OdGePoint3d& centre, double radius, const OdGeVector3d& from, double sweep,
                          bool firstBefore, bool lastAfter) {
    // Sample counts for cap modes 3, 4 and 5, indexed by mode minus 3; mode 30 samples by
    // deviation instead.
    const int counts[] = {16, 8, 10};
    std::vector<OdGePoint3d> samples;
    const OdGeCircArc3d arc(centre, n, from.normal(), radius, 0.0, sweep);
    if (stroke.capMode == 30) {
      OdGePoint3dArray s;
      arc.appendSamplesByDeviation(0.0, sweep, deviationForKind(kGiDeviationCircle, centre), s);
      samples.assign(s.begin(), s.end());
    } else {
      const int k = counts[stroke.capMode - 3];
      // Dividing by k - 1 puts the last sample exactly on the end of the sweep.
      for (int j = 0; j < k; ++j) samples.push_back(arc.evalPoint(sweep * j / (k - 1)));
    }
    if (samples.size() < 2) return;
    // An arc end on a widened side is already an outline point and is left out; on a one-sided
    // stroke the end at the tip is new and must be added.
    if (firstBefore) outline.append(samples.front());
    for (std::size_t j = 1; j + 1 < samples.size(); ++j) outline.append(samples[j]);
    if (lastAfter) outline.append(samples.back());
  };
  const bool arcs = stroke.capMode == 3 || stroke.capMode == 4 || stroke.capMode == 5 || stroke.capMode == 30;
  // Two widened sides need a half circle, a single one a quarter between its edge and the tip.
  const double sweep = (leftWide && rightWide) ? std::numbers::pi : std::numbers::pi / 2;
  if (std::fabs(e) > kStrokeZero) {
    const OdGePoint3d& end = p[count - 1];
    const OdGeVector3d d = (p[count - 1] - p[count - 2]).normal();
    if (stroke.capMode == 2) {
      // The square cap projects by the half-width: an end at x 10 with e 2 and both sides wide
      // gets corners at (12, -2) and (12, 2).
      outline.append(rightWide ? end + d * e - lastQ * e : end + d * e);
      outline.append(leftWide ? end + d * e + lastQ * e : end + d * e);
    } else if (arcs) {
      arcCap(end, e, rightWide ? -lastQ : d, sweep, !rightWide, !leftWide);
    }
  }
  for (OdUInt32 i = count; i-- > 0;) outline.append(left[i]);
  if (std::fabs(b) > kStrokeZero) {
    const OdGePoint3d& begin = p[0];
    const OdGeVector3d d = (p[1] - p[0]).normal();
    if (stroke.capMode == 2) {
      outline.append(leftWide ? begin - d * b + firstQ * b : begin - d * b);
      outline.append(rightWide ? begin - d * b - firstQ * b : begin - d * b);
    } else if (arcs) {
      arcCap(begin, b, leftWide ? firstQ : -d, sweep, !leftWide, !rightWide);
    }
  }

  // The cut and the clamp end the outline where the element ends.
  if (endClamp) {
    OdGeVector3dArray d;
    const OdGePoint3d at = curve->evalPoint(*endClamp, 1, d);
    OdGePoint3dArray kept;
    clipPolygonByPlane(outline, kept, at, -d[0]);
    outline = kept;
  }
  if (startCut) {
    OdGeVector3dArray d;
    const OdGePoint3d at = curve->evalPoint(*startCut, 1, d);
    OdGePoint3dArray kept;
    clipPolygonByPlane(outline, kept, at, d[0]);
    outline = kept;
  }
  if (outline.isEmpty()) return;
  if (stroke.capMode == 1) {
    if (traits && !m_currentExtrusion) guard.setNoFill();
    // Mode 1 adds no cap points, so an uncut outline is count right points followed by count left
    // ones, and halving it separates the edges.
    const OdUInt32 half = outline.size() / 2;
    destination().receivePolyline(static_cast<OdInt32>(half), outline.getPtr(), normal, m_currentExtrusion, -1);
    destination().receivePolyline(static_cast<OdInt32>(outline.size() - half), outline.getPtr() + half, normal,
                                  m_currentExtrusion, -1);
    return;
  }
  if (traits) guard.setFilledOutline();
  destination().receivePolygon(static_cast<OdInt32>(outline.size()), outline.getPtr(), normal, m_currentExtrusion);
}
