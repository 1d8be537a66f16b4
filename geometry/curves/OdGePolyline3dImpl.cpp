/*
 * Stores the vertices together with a cache of segment lengths and the interval from 0 to their
 * sum, which updateSegmentLengths builds for the constructors. A parameter is the distance
 * travelled from the first vertex, so evaluation walks the cached lengths until it reaches the
 * segment holding the parameter, then interpolates inside it. Plane, line and area queries work on
 * the vertices, with two free functions supplying the normal and the area. Bad input goes to the
 * error hook or raises OdError_InvalidIndex, and the code after a hook call still has to leave a
 * usable result.
 */
#include "geometry/curves/OdGePolyline3dImpl.h"

#include <cmath>
#include <limits>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLineSeg3dImpl.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/errors/OdError.h"

OdGePolyline3dImpl::OdGePolyline3dImpl(const OdGePoint3dArray& points) : m_vertices(points) { updateSegmentLengths(); }

OdGePolyline3dImpl::OdGePolyline3dImpl(int count, const OdGePoint3d* points) {
  // A null pointer is accepted with a count of 0. After a report that returns, count becomes 0, so
  // the copy loop never reads points and the chain is empty.
  if (count < 0 || (count > 0 && !points)) {
    OdGeGlobalHooks::reportError(eInvalidInput);
    count = 0;
  }
  m_vertices.resize(static_cast<unsigned>(count));
  for (int i = 0; i < count; ++i) m_vertices[static_cast<unsigned>(i)] = points[i];
  updateSegmentLengths();
}

OdGePolyline3dImpl::OdGePolyline3dImpl(const OdGeCurve3dImpl* curve, double approxTolerance) {
  OdGeParamInterval interval(1e-12);
  curve->getInterval(interval);
  // Sampling needs two finite limits. If the hook returns, the result is an empty chain with
  // interval [0, 0].
  if (!interval.hasBothBounds()) {
    updateSegmentLengths();
    OdGeGlobalHooks::reportError(eInvalidInput);
    return;
  }
  curve->sampleByDeviation(interval.lowerLimit(), interval.upperLimit(), approxTolerance, m_vertices, nullptr);
  updateSegmentLengths();
}

OdGePolyline3dImpl::OdGePolyline3dImpl(const OdGePolyline3dImpl& other) : OdGeSplineEnt3dImpl() { *this = other; }

// The cached lengths and interval are copied along with the vertices, not recomputed, so the copy
// evaluates exactly as the source does.
OdGePolyline3dImpl& OdGePolyline3dImpl::operator=(const OdGePolyline3dImpl& other) {
  if (this == &other) return *this;
  OdGeSplineEnt3dImpl::operator=(other);
  m_vertices = other.m_vertices;
  m_segmentLengths = other.m_segmentLengths;
  m_interval = other.m_interval;
  return *this;
}

// Fills n - 1 lengths for n vertices and sets the interval to [0, sum]: lengths 3 and 4 give [0,
// 7]. One vertex gives no lengths and [0, 0].
void OdGePolyline3dImpl::updateSegmentLengths() {
  const unsigned n = m_vertices.length();
  // Must come before the resize: n is unsigned, so n - 1 would wrap to a huge size for an empty
  // chain.
  if (n == 0) {
    m_segmentLengths.eraseAll();
    m_interval.setBounds(0.0, 0.0);
    return;
  }
  m_segmentLengths.resize(n - 1);
  double sum = 0.0;
  for (unsigned k = 0; k + 1 < n; ++k) {
    const double len = m_vertices[k].distanceTo(m_vertices[k + 1]);
    m_segmentLengths[k] = len;
    sum += len;
  }
  m_interval.setBounds(0.0, sum);
}

bool OdGePolyline3dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kPolyline3d || OdGeSplineEnt3dImpl::matchesKind(kind);
}
OdUInt32 OdGePolyline3dImpl::entityKind() const { return OdGe::kPolyline3d; }
OdGeEntity3dImpl* OdGePolyline3dImpl::copy() const { return new OdGePolyline3dImpl(*this); }

// The kinds must match exactly before the cast. Vertices are compared in order, so the same path
// stored backwards is generally unequal.
bool OdGePolyline3dImpl::isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol) const {
  if (!other || other->entityKind() != entityKind()) return false;
  const auto* o = static_cast<const OdGePolyline3dImpl*>(other);
  if (m_vertices.length() != o->m_vertices.length() || m_segmentLengths.length() != o->m_segmentLengths.length())
    return false;
  for (unsigned i = 0; i < m_vertices.length(); ++i)
    if (!m_vertices[i].isEqualTo(o->m_vertices[i], tol)) return false;
  // The cached lengths are compared too, because they fix the parametrisation. The negated <= also
  // makes a NaN length unequal.
  for (unsigned i = 0; i < m_segmentLengths.length(); ++i)
    if (!(std::fabs(m_segmentLengths[i] - o->m_segmentLengths[i]) <= tol.pointTolerance)) return false;
  return true;
}

void OdGePolyline3dImpl::getInterval(OdGeParamInterval& interval) const { interval = m_interval; }

OdGeBoundBlock3d OdGePolyline3dImpl::orthoBoundBlock() const {
  if (m_vertices.isEmpty()) throw OdError_InvalidIndex();
  // Starts as a block of zero size at the first vertex, so no artificial corner such as the origin
  // gets in.
  OdGeBoundBlock3d block(m_vertices[0], m_vertices[0]);
  for (unsigned i = 1; i < m_vertices.length(); ++i) block.extend(m_vertices[i]);
  return block;
}

// Projects p onto each segment, keeps the nearest foot point and turns it into arc length. For
// (0,0,0), (3,0,0), (3,4,0) and p = (5,2,0), the squared distances are 8 and 4, so the second
// segment wins with (3,2,0) and the result is 3 + 2 = 5. A point off the chain still gets a
// parameter.
double OdGePolyline3dImpl::paramOf(const OdGePoint3d& p, const OdGeTolerance& tol) const {
  const unsigned n = m_vertices.length();
  if (n < 2) throw OdError_InvalidIndex();
  double best = std::numeric_limits<double>::max();
  unsigned bestSegment = 0;
  OdGePoint3d bestPoint = m_vertices[0];
  for (unsigned k = 0; k + 1 < n; ++k) {
    OdGeLineSeg3dImpl segment(m_vertices[k], m_vertices[k + 1]);
    const OdGePoint3d c = segment.closestPointTo(p, tol);
    const double d = (c - p).lengthSqrd();
    // The strict comparison lets the earliest segment win a tie, so a point on a shared vertex
    // gets its parameter from the segment ending there.
    if (d < best) {
      best = d;
      bestSegment = k;
      bestPoint = c;
    }
  }
  double before = 0.0;
  for (unsigned k = 0; k < bestSegment; ++k) before += m_segmentLengths[k];
  return before + bestPoint.distanceTo(m_vertices[bestSegment]);
}

bool OdGePolyline3dImpl::liesInPlane(OdGePlane& plane, const OdGeTolerance& tol) const {
  const unsigned n = m_vertices.length();
  if (n == 0) return false;
  OdGeVector3d normal = estimatePolylineNormal(m_vertices);
  int status = 0;
  normal.normalizeWithStatus(tol, status);
  // A status of 0 means the normal could be normalised and is fit to define the plane.
  if (status == 0) {
    plane.set(m_vertices[0], normal);
    for (unsigned i = 1; i + 1 < n; ++i)
      if (!plane.isOn(m_vertices[i], tol)) return false;
    return true;
  }
  // Without a usable normal many planes may fit. The one chosen passes through the first vertex
  // and the first vertex distinct from it; if all coincide, the Z axis serves as normal.
  const OdGePoint3d a = m_vertices[0];
  OdGePoint3d b = a;
  for (unsigned i = 1; i < n; ++i)
    if (!m_vertices[i].isEqualTo(a, tol)) {
      b = m_vertices[i];
      break;
    }
  plane.set(a, b.isEqualTo(a, tol) ? geAxisZ : (b - a).perpendicular());
  return true;
}

bool OdGePolyline3dImpl::liesOnLine(OdGeLine3d& line, const OdGeTolerance& tol) const {
  const unsigned n = m_vertices.length();
  if (n == 0) throw OdError_InvalidIndex();
  // A chain that returns to its start takes its first distinct vertex, so the line has a direction.
  OdGePoint3d second = m_vertices[n - 1];
  for (unsigned i = 1; second.isEqualTo(m_vertices[0], tol) && i < n; ++i) second = m_vertices[i];
  // All vertices coincide within tolerance, so any direction fits and the X axis is used.
  if (second.isEqualTo(m_vertices[0], tol)) {
    line.set(m_vertices[0], geAxisX);
    return true;
  }
  line.setThroughPoints(m_vertices[0], second);
  // The first vertex lies on the line by construction; the last either defined it or coincides
  // with the first, so neither is tested.
  for (unsigned i = 1; i + 1 < n; ++i)
    if (!line.isOn(m_vertices[i], tol)) return false;
  return true;
}

// Parameters are arc lengths, so the length is their difference. It is negative for reversed
// bounds if the hook returns.
double OdGePolyline3dImpl::length(double from, double to, double tol) const {
  if (to + tol < from) OdGeGlobalHooks::reportError(eInvalidInput);
  return to - from;
}

// Arc length can be added to the parameter directly. The result is not clamped to the interval.
double OdGePolyline3dImpl::paramAtArc(double datum, double arcLength, bool positive, double) const {
  return positive ? datum + arcLength : datum - arcLength;
}

// Measures the region enclosed by the piece of chain between the two parameters and the straight
// line joining its ends. On the square (0,0), (4,0), (4,4), (0,4), from 2 to 6 gives (2,0), (4,0),
// (4,2) and an area of 2. A chain that is not planar gets no value.
bool OdGePolyline3dImpl::areaOf(double from, double to, double& value, const OdGeTolerance& tol) const {
  OdGePlane scratch;
  if (!liesInPlane(scratch, tol)) return false;
  // Equal bounds are taken as the whole chain, just like the full interval.
  if (from == to || (from == 0.0 && to == m_interval.upperLimit())) {
    value = polygonVectorArea(m_vertices);
    return true;
  }
  int i = 0, j = 0;
  const OdGePoint3d pf = evalPointAndSegment(from, i);
  const OdGePoint3d pt = evalPointAndSegment(to, j);
  OdGePoint3dArray points;
  points.append(pf);
  const int n = static_cast<int>(m_vertices.length());
  // Adds the vertices between the two end points. A from that falls on a vertex repeats that
  // vertex, which adds no area.
  for (int k = i + 1; k <= j && k < n; ++k)
    if (k >= 0) points.append(m_vertices[static_cast<unsigned>(k)]);
  points.append(pt);
  value = polygonVectorArea(points);
  return true;
}

bool OdGePolyline3dImpl::hasStartPoint(OdGePoint3d& point) const {
  if (m_vertices.isEmpty()) return false;
  point = m_vertices[0];
  return true;
}

bool OdGePolyline3dImpl::hasEndPoint(OdGePoint3d& point) const {
  if (m_vertices.isEmpty()) return false;
  point = m_vertices.last();
  return true;
}

// Finds the first segment whose end reaches s, so a parameter on an inner vertex belongs to the
// segment ending there: with lengths 3 and 4, s = 3 gives segment 0. On a report, segment is not
// written.
OdGePoint3d OdGePolyline3dImpl::evalPointAndSegment(double s, int& segment) const {
  if (s < 0.0) {
    OdGeGlobalHooks::reportError(eInvalidInput);
    return OdGePoint3d();
  }
  const unsigned n = m_vertices.length();
  double cum = 0.0;
  for (unsigned k = 0; k + 1 < n; ++k) {
    const double len = m_segmentLengths[k];
    if (cum + len >= s) {
      segment = static_cast<int>(k);
      // Avoids dividing by a length that is practically zero; both ends are the same point here.
      if (std::fabs(len) <= 1e-10) return m_vertices[k];
      return m_vertices[k] + (m_vertices[k + 1] - m_vertices[k]) * ((s - cum) / len);
    }
    cum += len;
  }
  // Accepts a parameter up to 1e-10 past the end, which rounding can produce. A single vertex has
  // no segment, so segment becomes -1.
  if (n > 0 && s <= cum + 1e-10) {
    segment = static_cast<int>(n) - 2;
    return m_vertices[n - 1];
  }
  OdGeGlobalHooks::reportError(eInvalidInput);
  return OdGePoint3d();
}

// The first derivative is the unit edge direction and higher ones are zero. Unlike
// evalPointAndSegment, a parameter on an inner vertex belongs to the segment that starts there:
// with lengths 3 and 4, s = 3 takes its direction from the second.
OdGePoint3d OdGePolyline3dImpl::evalPoint(double s, int numDerivatives, OdGeVector3dArray& derivatives) const {
  if (s < 0.0) {
    OdGeGlobalHooks::reportError(eInvalidInput);
    return OdGePoint3d();
  }
  if (numDerivatives >= 0) {
    derivatives.resize(static_cast<unsigned>(numDerivatives));
    // Entry 0 is skipped because it is filled once the segment is known.
    for (int i = 1; i < numDerivatives; ++i) derivatives[static_cast<unsigned>(i)] = OdGeVector3d();
  }
  const unsigned n = m_vertices.length();
  if (n < 2) {
    OdGeGlobalHooks::reportError(eInvalidInput);
    return OdGePoint3d();
  }
  double cum = 0.0;
  for (unsigned k = 0; k + 1 < n; ++k) {
    const double len = m_segmentLengths[k];
    const bool degenerate = -1e-10 <= len && len <= 1e-10;
    const bool last = k + 2 == n;
    // The strict test never matches the very end of the chain, so the last segment also accepts s
    // within 1e-10 of it.
    if ((!degenerate && cum + len > s) || (last && std::fabs(cum + len - s) <= 1e-10)) {
      const OdGeVector3d edge = m_vertices[k + 1] - m_vertices[k];
      if (degenerate) {
        // A zero-length last segment has no direction: its end is the answer.
        if (numDerivatives >= 1) derivatives[0] = OdGeVector3d();
        return m_vertices[k + 1];
      }
      if (numDerivatives >= 1) derivatives[0] = edge / len;
      return m_vertices[k] + edge * ((s - cum) / len);
    }
    cum += len;
  }
  OdGeGlobalHooks::reportError(eInvalidInput);
  return OdGePoint3d();
}

OdGePoint3d OdGePolyline3dImpl::evalPoint(double param) const {
  int segment = 0;
  return evalPointAndSegment(param, segment);
}

// Straight segments need no refinement, so the deviation is ignored and the samples are the two
// limits plus the vertices between them. With lengths 3 and 4, from 1 to 5 gives parameters 1, 3
// and 5. When params is given, it grows in step with points.
void OdGePolyline3dImpl::appendSamplesByDeviation(double from, double to, double, OdGePoint3dArray& points,
                                                  OdGeDoubleArray* params) const {
  const unsigned n = m_vertices.length();
  if (n == 0) {
    if (0.0 <= to) throw OdError_InvalidIndex();
    return;
  }
  double cum = 0.0;
  for (unsigned k = 0; k + 1 < n; ++k) {
    const double len = m_segmentLengths[k];
    if (cum <= from && from <= cum + len) {
      points.append(evalPoint(from));
      if (params) params->append(from);
    } else if (from < cum && cum <= to) {
      points.append(m_vertices[k]);
      if (params) params->append(cum);
    }
    if (cum < to && to < cum + len) {
      points.append(evalPoint(to));
      if (params) params->append(to);
    }
    cum += len;
  }
  // The loop emits only segment starts and the limits, so the final vertex is added here when the
  // range reaches it.
  if (cum <= to) {
    points.append(m_vertices[n - 1]);
    if (params) params->append(cum);
  }
}

int OdGePolyline3dImpl::pointCount() const { return static_cast<int>(m_vertices.length()); }

OdGePoint3d OdGePolyline3dImpl::pointAt(int index) const {
  // The cast turns a negative index into a large unsigned value, so one comparison rejects both
  // ends.
  if (static_cast<unsigned>(index) >= m_vertices.length()) throw OdError_InvalidIndex();
  return m_vertices[static_cast<unsigned>(index)];
}

OdGePolyline3dImpl& OdGePolyline3dImpl::setPointAt(int index, const OdGePoint3d& point) {
  if (index < 0 || static_cast<unsigned>(index) >= m_vertices.length()) {
    OdGeGlobalHooks::reportError(eInvalidInput);
    return *this;
  }
  m_vertices[static_cast<unsigned>(index)] = point;
  return *this;
}

// Turns in opposite directions can cancel in the full sum, so the longest partial sum is kept. For
// (0,0,0), (1,0,0), (1,1,0), (2,1,0) the cross products are +1 and -1 along Z: the total is zero,
// but the result is (0,0,1). It is not normalised.
OdGeVector3d estimatePolylineNormal(const OdGePoint3dArray& q) {
  const unsigned n = q.length();
  OdGeVector3d sum, best;
  if (n < 3) return best;
  for (unsigned i = 1; i + 1 < n; ++i) {
    sum += (q[i] - q[i - 1]).crossProduct(q[i + 1] - q[i]);
    if (sum.lengthSqrd() > best.lengthSqrd()) best = sum;
  }
  return best;
}

// The outline is closed implicitly from the last point to the first. Vectors are summed before the
// length is taken, so triangles of opposite orientation subtract, as a concave outline needs. The
// unit square gives (1 + 1) * 0.5 = 1.
double polygonVectorArea(const OdGePoint3dArray& p) {
  const unsigned n = p.length();
  if (n == 0) throw OdError_InvalidIndex();
  if (n < 3) return 0.0;
  OdGeVector3d sum;
  for (unsigned i = 1; i + 1 < n; ++i) sum += (p[i] - p[0]).crossProduct(p[i + 1] - p[0]);
  return sum.length() * 0.5;
}
