/*
 * Turns the straight and arc segments of a wide polyline into outline points and shapes the ends
 * where neighbours meet. Widths come through OdGiLwWidths; corners run start right, start left,
 * end left, end right, seen along the segment. A join moves the end corners of one line or
 * supplies the start corners of the next. OdGiWideLineWalker passes those start corners on in
 * m_carry, so its segments must be visited in order, with prepareClosingJoin before the first and
 * carryFromArc after an arc that leads into a line.
 */
#include "gi/simplifier/OdGiWidePolyline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/math/OdGeVector3d.h"
#include "gi/interfaces/OdGiPolyline.h"
#include "runtime/errors/OdError.h"

namespace {

constexpr double kZero = 1e-10;

struct V {
  double x, y;
};
V diff(const OdGeFlatPoint& a, const OdGeFlatPoint& b) { return {a.x - b.x, a.y - b.y}; }
OdGeFlatPoint operator+(const OdGeFlatPoint& p, V v) { return OdGeFlatPoint(p.x + v.x, p.y + v.y); }
OdGeFlatPoint operator-(const OdGeFlatPoint& p, V v) { return OdGeFlatPoint(p.x - v.x, p.y - v.y); }
V scaled(V v, double f) { return {v.x * f, v.y * f}; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y; }
double cross(V a, V b) { return a.x * b.y - a.y * b.x; }
double length(V v) { return std::hypot(v.x, v.y); }
// A zero-length vector stays zero instead of dividing by zero, so the corners of a zero-length
// segment collapse onto its end points.
V unit(V v) {
  const double l = length(v);
  return l > 0.0 ? V{v.x / l, v.y / l} : V{0.0, 0.0};
}
V left(V v) { return {-v.y, v.x}; }
V turned(V v, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}
double distance(const OdGeFlatPoint& a, const OdGeFlatPoint& b) { return length(diff(a, b)); }

// The point where line a-b meets line c-d; false when they are parallel.
bool intersect(const OdGeFlatPoint& a, const OdGeFlatPoint& b, const OdGeFlatPoint& c, const OdGeFlatPoint& d,
               OdGeFlatPoint& out) {
  const V r = diff(b, a), s = diff(d, c);
  const double denominator = cross(r, s);
  // The tolerance grows with the product of the two lengths once that exceeds 1, so long lines are
  // compared by angle, not by size. On failure out is left as it was.
  if (std::fabs(denominator) <= kZero * std::fmax(1.0, length(r) * length(s))) return false;
  // t is not limited to 0..1: the lines are endless, and the result may lie beyond either segment.
  const double t = cross(diff(c, a), s) / denominator;
  out = a + scaled(r, t);
  return true;
}

// Expects p to lie on the line through a and b already, so testing one coordinate is enough; y
// serves when x can't tell the ends apart.
bool isBetweenOnSegment(const OdGeFlatPoint& p, const OdGeFlatPoint& a, const OdGeFlatPoint& b) {
  if (std::fabs(std::fabs(a.x) - std::fabs(b.x)) > kZero)
    return p.x >= std::fmin(a.x, b.x) && p.x <= std::fmax(a.x, b.x);
  return p.y >= std::fmin(a.y, b.y) && p.y <= std::fmax(a.y, b.y);
}

void cornersOfLine(const OdGiLwWidths& widths, OdUInt32 i, OdGeFlatPoint corners[4], double& sw, double& ew) {
  OdGeLineSeg2d segment;
  widths.polyline.lineSegment2d(i, segment);
  widths.at(i, sw, ew);
  wideLineCorners(segment, sw, ew, corners);
}

// Where the edge lines of a wide line (corners 0-3 and 1-2) meet the radial line through the arc's
// centre and its end at the joint; accepted when both lie within 2w of the joint, their midpoint
// within w/4, and one of them on its edge.
bool radialJoin(const OdGeFlatPoint corners[4], const OdGeFlatPoint& center, const OdGeFlatPoint& radial,
                const OdGeFlatPoint& joint, double w, OdGeFlatPoint& first, OdGeFlatPoint& second) {
  if (!intersect(corners[0], corners[3], center, radial, first) ||
      !intersect(corners[1], corners[2], center, radial, second))
    return false;
  // With w = 4, each point may lie up to 8 from the joint, but their midpoint only up to 1, which
  // rejects lopsided joins. Both outputs may have been written even when the answer is false, so
  // callers pass locals.
  const OdGeFlatPoint middle((first.x + second.x) / 2.0, (first.y + second.y) / 2.0);
  if (distance(first, joint) > 2.0 * w || distance(second, joint) > 2.0 * w || distance(middle, joint) > w / 4.0)
    return false;
  return isBetweenOnSegment(first, corners[0], corners[3]) || isBetweenOnSegment(second, corners[1], corners[2]);
}

V lineDirection(const OdGiPolyline& polyline, OdUInt32 i) {
  OdGeLineSeg2d segment;
  polyline.lineSegment2d(i, segment);
  return unit(diff(segment.endPoint(), segment.startPoint()));
}

}  // namespace

// Half widths are kept as fractions of the radius, because sample minus centre already has the
// radius as its length. Widths 2 to 4, radius 10 and 5 samples give 0.1 plus 0.025 per sample, so
// 0.2, an offset of 2, at the last. A zero radius gives zero offsets. Only a pointer to the
// samples is kept, so they must outlive this object.
ArcWidthEval::ArcWidthEval(double startWidth, double endWidth, double radius, const OdGePoint3dArray& samples,
                           const OdGePoint3d& center)
    : m_halfStartByRadius(radius != 0.0 ? startWidth / 2.0 / radius : 0.0),
      m_increment(radius != 0.0 && samples.size() > 1
                      ? (endWidth - startWidth) / 2.0 / radius / double(samples.size() - 1)
                      : 0.0),
      m_samples(&samples), m_center(center) {}

OdGeVector3d ArcWidthEval::offsetAt(OdUInt32 index) const {
  if (index >= m_samples->size()) throw OdError(eInvalidIndex);
  return ((*m_samples)[index] - m_center) * (m_halfStartByRadius + index * m_increment);
}

void widenArcPoints(OdGePoint3dArray& samples, const ArcWidthEval& eval) {
  const OdUInt32 n = samples.size();
  OdGePoint3dArray outline(2 * n, 1);
  outline.resize(2 * n);
  for (OdUInt32 i = 0; i < n; ++i) {
    const OdGeVector3d offset = eval.offsetAt(i);
    outline[i] = samples[i] + offset;
    // Filling from the back makes the outline one ring: with n = 3, sample 0 gives points 0 and 5,
    // sample 2 gives points 2 and 3.
    outline[2 * n - 1 - i] = samples[i] - offset;
  }
  // Replaced only after the loop, since eval may be reading this very array.
  samples = outline;
}

void widenArcPointsWith(OdGePoint3dArray& samples, double startWidth, double endWidth, double radius,
                        const OdGePoint3d& center) {
  const OdGePoint3dArray copy = samples;
  widenArcPoints(samples, ArcWidthEval(startWidth, endWidth, radius, copy, center));
}

// A segment from (0,0) to (10,0) with widths 2 and 4 gives (0,-1), (0,1), (10,2), (10,-2). Edges
// 0-3 and 1-2 are therefore the long sides, which the joins rely on.
void wideLineCorners(const OdGeLineSeg2d& segment, double startWidth, double endWidth, OdGeFlatPoint corners[4]) {
  const OdGeFlatPoint s = segment.startPoint(), e = segment.endPoint();
  const V u = left(unit(diff(e, s)));
  corners[0] = s - scaled(u, startWidth / 2.0);
  corners[1] = s + scaled(u, startWidth / 2.0);
  corners[2] = e + scaled(u, endWidth / 2.0);
  corners[3] = e - scaled(u, endWidth / 2.0);
}

// A nonzero constant width overrides vertex widths; a zero one counts as uniform only when there
// are no vertex widths. The polyline is held by reference and must outlive this object.
OdGiLwWidths::OdGiLwWidths(const OdGiPolyline& p)
    : polyline(p),
      uniform(std::fabs(p.constantWidthValue()) > kZero || (p.constantWidthValue() == 0.0 && !p.hasVertexWidths())),
      constantWidth(p.constantWidthValue()) {}

void OdGiLwWidths::at(OdUInt32 segment, double& startWidth, double& endWidth) const {
  if (uniform) {
    startWidth = endWidth = constantWidth;
    return;
  }
  polyline.widthsAt(segment, startWidth, endWidth);
}

// Corners are filled with the plain outline of segment i before any test, so they are usable even
// when no join is made.
bool joinLineToLine(const OdGiLwWidths& widths, OdUInt32 i, OdUInt32 j, OdGeFlatPoint corners[4]) {
  double wis, wie, wjs, wje;
  OdGeFlatPoint cj[4];
  cornersOfLine(widths, i, corners, wis, wie);
  cornersOfLine(widths, j, cj, wjs, wje);
  if ((std::fabs(wis) <= kZero && std::fabs(wie) <= kZero) || (std::fabs(wjs) <= kZero && std::fabs(wje) <= kZero) ||
      std::fabs(wjs) <= kZero)
    return false;
  const V di = lineDirection(widths.polyline, i), dj = lineDirection(widths.polyline, j);
  // The angle between the two segments at the joint: pi when j runs straight on, near 0 when it
  // folds back. Clamping keeps rounding from pushing acos out of its domain.
  const double alpha = std::acos(std::clamp(dot(dj, scaled(di, -1.0)), -1.0, 1.0));
  // Almost straight on, the plain ends already meet.
  if (std::fabs(alpha - std::numbers::pi) <= 0.01) return false;
  OdGeLineSeg2d segment;
  widths.polyline.lineSegment2d(i, segment);
  const OdGeFlatPoint joint = segment.endPoint();
  if (widths.uniform) {
    // A mitre lengthens as 1/sin(alpha/2), so sharp folds keep their plain ends.
    if (alpha <= 0.50536052) return false;
    const V pj = left(dj), pi = left(di);
    const double d = dot(pj, pi);
    double phi = d >= 1.0 ? 0.0 : (d <= -1.0 ? std::numbers::pi : std::acos(d));
    if (cross(pj, pi) <= 0.0) phi = -phi;
    // m halves the angle between the two left normals; dividing by its part across dj stretches it
    // to reach both edges. For width 2, turning from (1,0) to (0,1), m becomes (-1,1): corner 2 is
    // joint + (-1,1), corner 3 joint + (1,-1).
    V m = turned(pj, phi / 2.0);
    const double c = cross(dj, m);
    if (std::fabs(c) <= kZero) return false;
    m = scaled(m, (widths.constantWidth / 2.0) / c);
    corners[2] = joint + m;
    corners[3] = joint - m;
    return true;
  }
  // Tapered edges are not parallel to the centre line, so the mitre comes from intersecting right
  // edge with right and left with left. Parallel edges, or a corner at least twice the wider width
  // from the joint, leave the join unmade.
  OdGeFlatPoint first, second;
  if (!intersect(corners[0], corners[3], cj[0], cj[3], first) ||
      !intersect(corners[1], corners[2], cj[1], cj[2], second))
    return false;
  const double w = std::fmax(wie, wjs);
  if (w <= 0.0 || std::fmax(distance(joint, first), distance(joint, second)) / w >= 2.0) return false;
  corners[2] = second;
  corners[3] = first;
  return true;
}

// Each segment must keep its own width constant, though the two may differ. The line's end is cut
// along the arc's radius at its start; otherwise corners hold the plain outline.
bool joinLineToArc(const OdGiLwWidths& widths, OdUInt32 i, OdUInt32 j, OdGeFlatPoint corners[4]) {
  double wis, wie, wjs, wje;
  cornersOfLine(widths, i, corners, wis, wie);
  widths.at(j, wjs, wje);
  if (std::fabs(wis - wie) > kZero || std::fabs(wjs - wje) > kZero || std::fabs(wie) <= kZero) return false;
  OdGeCircArc2d arc;
  widths.polyline.arcSegment2d(j, arc);
  OdGeLineSeg2d segment;
  widths.polyline.lineSegment2d(i, segment);
  OdGeFlatPoint first, second;
  if (!radialJoin(corners, arc.center(), arc.startPoint(), segment.endPoint(), std::fmax(wie, wjs), first, second))
    return false;
  corners[3] = first;
  corners[2] = second;
  return true;
}

// Mirrors joinLineToArc at the arc's end, cutting the start of line j. startCorners is written
// only on success.
bool joinArcToLine(const OdGiLwWidths& widths, OdUInt32 i, OdUInt32 j, OdGeFlatPoint startCorners[2]) {
  double wis, wie, wjs, wje;
  OdGeFlatPoint cj[4];
  cornersOfLine(widths, j, cj, wjs, wje);
  widths.at(i, wis, wie);
  if (std::fabs(wjs) <= kZero || std::fabs(wjs - wje) > kZero || std::fabs(wis - wie) > kZero) return false;
  OdGeCircArc2d arc;
  widths.polyline.arcSegment2d(i, arc);
  OdGeLineSeg2d segment;
  widths.polyline.lineSegment2d(j, segment);
  OdGeFlatPoint first, second;
  if (!radialJoin(cj, arc.center(), arc.endPoint(), segment.startPoint(), std::fmax(wjs, wie), first, second))
    return false;
  startCorners[0] = first;
  startCorners[1] = second;
  return true;
}

OdGiWideLineWalker::OdGiWideLineWalker(const OdGiLwWidths& widths, OdUInt32 segmentCount, bool closed)
    : m_widths(widths), m_count(segmentCount), m_closed(closed) {}

// The signed 64-bit result leaves room for -1 beside every 32-bit index.
OdInt64 OdGiWideLineWalker::nextOf(OdUInt32 i) const {
  if (i + 1 < m_count) return i + 1;
  return m_closed ? 0 : -1;
}

// Must run before cornersOf(0), which uses up the carried corners. Nothing is carried when segment
// 0 is not a line.
void OdGiWideLineWalker::prepareClosingJoin() {
  if (!m_closed || m_count < 2 || m_widths.polyline.segmentKind(0) != OdGiPolyline::kLine) return;
  const OdUInt32 last = m_count - 1;
  const OdInt32 kind = m_widths.polyline.segmentKind(last);
  if (kind == OdGiPolyline::kArc) {
    m_carried = joinArcToLine(m_widths, last, 0, m_carry);
  } else if (kind == OdGiPolyline::kLine) {
    OdGeFlatPoint corners[4];
    if (joinLineToLine(m_widths, last, 0, corners)) {
      // The right end corner 3 becomes the next line's right start corner 0, and left 2 becomes
      // left 1.
      m_carry[0] = corners[3];
      m_carry[1] = corners[2];
      m_carried = true;
    }
  }
}

void OdGiWideLineWalker::cornersOf(OdUInt32 i, OdGeFlatPoint corners[4]) {
  double sw, ew;
  cornersOfLine(m_widths, i, corners, sw, ew);
  // The incoming join is copied and cleared first, because a join with the next segment overwrites
  // m_carry; without a new join, the next line starts with plain corners.
  const bool carriedIn = m_carried;
  const OdGeFlatPoint in[2] = {m_carry[0], m_carry[1]};
  m_carried = false;
  const OdInt64 next = nextOf(i);
  if (next >= 0) {
    const OdInt32 kind = m_widths.polyline.segmentKind(static_cast<OdUInt32>(next));
    if (kind == OdGiPolyline::kArc) {
      joinLineToArc(m_widths, i, static_cast<OdUInt32>(next), corners);
    } else if (kind == OdGiPolyline::kLine && joinLineToLine(m_widths, i, static_cast<OdUInt32>(next), corners)) {
      m_carry[0] = corners[3];
      m_carry[1] = corners[2];
      m_carried = true;
    }
  }
  // Applied last, since the join functions recompute all four corners and would undo it.
  if (carriedIn) corners[0] = in[0], corners[1] = in[1];
}

// A failed join also clears the flag, so corners from an earlier segment can't reach line j.
void OdGiWideLineWalker::carryFromArc(OdUInt32 i, OdUInt32 j) { m_carried = joinArcToLine(m_widths, i, j, m_carry); }
