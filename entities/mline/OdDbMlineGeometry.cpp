// Multiline geometry: directions, miters and element parameters from the vertices and the style,
// the primitives that drawing and explode share, and the transformation.

#include <algorithm>
#include <cmath>

#include "database/nongraphical/OdDbMlineStyle.h"
#include "database/nongraphical/OdDbMlineStyleImpl.h"
#include "database/object/OdDbObjectXData.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbLine.h"
#include "entities/mline/OdDbMline.h"
#include "entities/mline/OdDbMlineImpl.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

namespace {

// Derives a direction, a miter and per-element parameters for the vertices from their positions
// and the style, then turns these into polylines, arcs and fill polygons. Recomputing runs in a
// fixed order: directions first, miters from neighbouring directions, then parameters for the
// vertices whose records are empty, so clearing a record is how a rebuild is requested. Drawing,
// explode and extents share one const routine that reads the stored records and reports to a sink,
// so the parameters must be filled before it runs. Transforming updates the stored values
// directly.
constexpr double kTol = 1e-10;

bool negligible(const OdGeVector3d& v) { return v.length() <= kTol; }

// A vector too short to normalise comes back unchanged, not as a unit vector, so callers test the
// result with negligible() before relying on its direction.
OdGeVector3d unit(const OdGeVector3d& v) {
  const double len = v.length();
  return len > kTol ? v / len : v;
}

OdGeVector3d turned(const OdGeVector3d& v, double angle, const OdGeVector3d& axis) {
  OdGeVector3d r = v;
  r.rotateAbout(angle, axis);
  return r;
}

// Compares component by component with an absolute tolerance, so rounding noise in a recomputed
// miter does not count as a move and does not discard element records.
bool changed(const OdGeVector3d& a, const OdGeVector3d& b) {
  return std::fabs(a.x - b.x) > kTol || std::fabs(a.y - b.y) > kTol || std::fabs(a.z - b.z) > kTol;
}

// The style opened for read; null when nothing opens, OdError_NotThatKindOfClass for another class.
OdDbMlineStylePtr openMlineStyle(const OdDbObjectId& id) {
  // The object is fetched untyped first, so that an id that opens nothing can be told apart from
  // one that opens an object of the wrong class.
  OdDbObjectPtr object = id.fetchObject();
  if (object.isNull()) return OdDbMlineStylePtr();
  OdDbMlineStylePtr style = OdDbMlineStyle::tryCast(object.heldObject());
  if (style.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbMlineStyle::desc());
  return style;
}

}  // namespace

// Tells whether u points to the left of v when n points at the viewer: with n = +Z and v = +X, u =
// +Y gives v x u = +Z, so true. For parallel vectors the cross product says nothing, and only an
// opposite u counts as left.
bool isLeftOfDirection(const OdGeVector3d& n, const OdGeVector3d& u, const OdGeVector3d& v) {
  const OdGeVector3d side = v.crossProduct(u);
  return negligible(side) ? v.dot(u) < 0.0 : side.dot(n) > 0.0;
}

// Gives the unit direction of the corner line between incoming direction a and outgoing direction
// b. The difference a - b lies on the bisector, and it is flipped when needed to point left of b,
// which keeps an element on one side all along the run. With n = +Z, a = (1,0,0) and b = (0,1,0),
// the difference (1,-1,0) lies on the right, so the result is (-0.707,0.707,0).
OdGeVector3d computeMiterDirection(const OdGeVector3d& a, const OdGeVector3d& n, const OdGeVector3d& b) {
  OdGeVector3d m = a - b;
  // Going straight on leaves no difference to bisect, so the perpendicular on the left of b is
  // used instead.
  if (negligible(m))
    m = n.crossProduct(b);
  else if (!isLeftOfDirection(n, m, b))
    m.negate();
  // A full reversal, b = -a, arrives here as 2a and yields a miter parallel to the segments;
  // fillElementParameters guards its division against that case.
  return unit(m);
}

// ---------------------------------------------------------------------------------------------------
// Recompute

void OdDbMlineImpl::recomputeAll() {
  if (m_styleId.isNull()) {
    resolveDefaultStyle();
    if (!m_styleId.isNull()) syncElementCountFromStyle();
    // The justification offset kept so far did not come from the newly resolved style, so it is
    // marked for fresh computation before fillElementParameters asks for it.
    m_justificationOffset = kNotComputed;
  }
  OdDbMlineStylePtr style = openMlineStyle(m_styleId);
  // Without a style there are no angles or offsets to work from, so the stored directions, miters
  // and records stay as they were.
  if (style.isNull()) return;
  const OdDbMlineStyleImpl& s = *OdDbMlineStyleImpl::getImpl(style.get());
  if (recomputeDirectionsAndMiters(s)) fillElementParameters(s);
}

// Counterpart of recomputeAll for a single moved vertex: it refreshes just the directions and
// miters the move can affect. Both checks come before any change, so a bad index leaves the
// multiline untouched.
void OdDbMlineImpl::updateAfterVertexMove(int index) {
  if (m_vertices.isEmpty()) throw OdError(eNotApplicable);
  if (index < 0 || static_cast<OdUInt32>(index) >= m_vertices.length()) throw OdError_InvalidIndex();
  if (m_styleId.isNull()) {
    resolveDefaultStyle();
    if (!m_styleId.isNull()) syncElementCountFromStyle();
  }
  OdDbMlineStylePtr style = openMlineStyle(m_styleId);
  if (style.isNull()) return;
  const OdDbMlineStyleImpl& s = *OdDbMlineStyleImpl::getImpl(style.get());
  if (updateAroundVertex(index, s)) fillElementParameters(s);
}

// Rebuilds directions and miters for the whole run but leaves the parameters to
// fillElementParameters. Returns false only when there are no vertices, in which case there is
// nothing to fill.
bool OdDbMlineImpl::recomputeDirectionsAndMiters(const OdDbMlineStyleImpl& style) {
  const OdUInt32 n = m_vertices.length();
  if (n == 0) return false;
  // A single vertex has no segment to take a direction from, so it gets a fixed one along +Y with
  // the miter opposite.
  if (n == 1) {
    OdDbMlineVertex& v = m_vertices[0];
    const OdGeVector3d miter(0.0, -1.0, 0.0);
    v.direction = OdGeVector3d(0.0, 1.0, 0.0);
    if (changed(v.miter, miter)) v.elements.clear();
    v.miter = miter;
    return true;
  }
  const bool closed = isClosed();
  m_basePoint = m_vertices[0].position;
  OdArray<OdGeVector3d> d;
  d.resize(n);
  for (OdUInt32 i = 0; i + 1 < n; ++i) d[i] = unit(m_vertices[i + 1].position - m_vertices[i].position);
  // The last vertex owns the closing segment when closed; when open it has no segment of its own
  // and repeats the direction of the one that arrives there.
  d[n - 1] = closed ? unit(m_vertices[0].position - m_vertices[n - 1].position) : d[n - 2];
  OdGeVector3d r;
  // Chooses the direction that coincident vertices at the end of the run will inherit: the last
  // one if usable, otherwise the first usable one.
  if (!negligible(d[n - 1])) {
    r = d[n - 1];
  } else {
    for (OdUInt32 i = 0; i < n; ++i)
      if (!negligible(d[i])) {
        r = unit(d[i]);
        break;
      }
  }
  // Every vertex coincides with its neighbour, so +X is taken throughout to give the miters
  // something to work with.
  if (r.length() == 0.0) {
    for (OdUInt32 i = 0; i < n; ++i) d[i] = OdGeVector3d(1.0, 0.0, 0.0);
  } else {
    // Walking backwards gives a zero-length segment the direction of the next usable segment after
    // it: directions X, 0, Y, Y become X, Y, Y, Y. Without this, a repeated vertex would feed a
    // null vector into the miter.
    for (OdUInt32 i = n; i-- > 0;) {
      if (negligible(d[i]))
        d[i] = r;
      else
        r = d[i];
    }
  }
  OdArray<OdGeVector3d> m;
  m.resize(n);
  // An open end has no second segment to bisect with, so its miter is the segment direction turned
  // by the style's angle; 90 degrees gives a square end, on the same left side as the inner
  // miters.
  m[0] = closed ? computeMiterDirection(d[n - 1], m_normal, d[0]) : unit(turned(d[0], style.m_startAngle, m_normal));
  for (OdUInt32 i = 1; i + 1 < n; ++i) m[i] = computeMiterDirection(d[i - 1], m_normal, d[i]);
  m[n - 1] =
      closed ? computeMiterDirection(d[n - 2], m_normal, d[n - 1]) : unit(turned(d[n - 1], style.m_endAngle, m_normal));
  for (OdUInt32 i = 0; i < n; ++i) {
    OdDbMlineVertex& v = m_vertices[i];
    v.direction = d[i];
    // Element records can hold line breaks besides the offset, so they are dropped only where the
    // miter moved. Records that stay are skipped by fillElementParameters and keep their breaks.
    if (changed(v.miter, m[i])) v.elements.clear();
    v.miter = m[i];
  }
  return true;
}

bool OdDbMlineImpl::updateAroundVertex(int index, const OdDbMlineStyleImpl& style) {
  const OdUInt32 n = m_vertices.length();
  if (index < 0 || static_cast<OdUInt32>(index) >= n) throw OdError_InvalidIndex();
  const OdUInt32 b = static_cast<OdUInt32>(index);
  if (n == 1) {
    m_vertices[0].direction = OdGeVector3d(0.0, 1.0, 0.0);
    m_vertices[0].miter = OdGeVector3d(0.0, -1.0, 0.0);
    return true;
  }
  const bool closed = isClosed();
  // Back into the plane of the multiline.
  {
    OdGeVector3d nrm = unit(m_normal);
    OdGePoint3d& p = m_vertices[b].position;
    // Removes the component along the normal, measured from the base point: with the base at the
    // origin and normal +Z, a point moved to (5,3,2) ends at (5,3,0). This must precede the
    // directions below, which would otherwise tilt out of the plane.
    p = p - nrm * (p - m_basePoint).dot(nrm);
  }
  auto D = [this](OdUInt32 i) -> OdGeVector3d& { return m_vertices[i].direction; };
  auto P = [this](OdUInt32 i) -> const OdGePoint3d& { return m_vertices[i].position; };
  // Moving vertex b changes two segments, the one arriving at it and the one leaving it. The
  // arriving one is stored on the previous vertex, which for vertex 0 exists only when closed.
  if (b > 0 || closed) {
    const OdUInt32 prev = b > 0 ? b - 1 : n - 1;
    OdGeVector3d v = P(b) - P(prev);
    // Dropped onto its predecessor, the vertex leaves no arriving segment, so the direction before
    // that is carried on, or +Y when an open run has none.
    if (negligible(v)) v = b > 1 ? D(b - 2) : (b == 1 ? OdGeVector3d(0.0, 1.0, 0.0) : D(n - 2));
    D(prev) = unit(v);
  }
  {
    OdGeVector3d v;
    if (b + 1 < n)
      v = P(b + 1) - P(b);
    else
      v = closed ? P(0) - P(b) : D(b - 1);
    if (negligible(v)) v = b > 0 ? D(b - 1) : OdGeVector3d(0.0, 1.0, 0.0);
    D(b) = unit(v);
  }
  // The open last vertex has no segment of its own and must repeat the direction just changed on
  // its neighbour, or its end miter would be turned from an old direction.
  if (!closed && b + 2 == n) D(n - 1) = D(b);
  OdArray<OdUInt32> redone;
  // A miter depends on the directions at its own vertex and the one before, so the inner vertices
  // b - 1, b and b + 1 are affected: moving vertex 3 of 6 redoes 2, 3 and 4. The limits leave out
  // vertex 0 and the last one, which are handled separately below.
  const OdUInt32 first = b > 1 ? b - 1 : 1, last = std::min<OdUInt32>(b + 1, n - 2);
  for (OdUInt32 i = first; i <= last && i + 1 < n; ++i) {
    m_vertices[i].miter = computeMiterDirection(D(i - 1), m_normal, D(i));
    redone.append(i);
  }
  const bool nearStart = b <= 1, nearEnd = b + 2 >= n;
  // In a closed run the first miter also depends on the last direction, so a move near the end
  // reaches it as well; the test for the last vertex mirrors this.
  if (nearStart || (closed && nearEnd)) {
    m_vertices[0].miter =
        closed ? computeMiterDirection(D(n - 1), m_normal, D(0)) : unit(turned(D(0), style.m_startAngle, m_normal));
    redone.append(0);
  }
  if (nearEnd || (closed && nearStart)) {
    m_vertices[n - 1].miter = closed ? computeMiterDirection(D(n - 2), m_normal, D(n - 1))
                                     : unit(turned(D(n - 1), style.m_endAngle, m_normal));
    redone.append(n - 1);
  }
  // These records go without comparing miters, so any breaks stored at the affected vertices are
  // lost and plain parameters take their place.
  for (OdUInt32 i : redone) m_vertices[i].elements.clear();
  return true;
}

// Gives each vertex without records one parameter list per style element: first the distance along
// the miter, then distances along the segment at which the line alternately starts and stops.
// Vertices that still have records are skipped.
void OdDbMlineImpl::fillElementParameters(const OdDbMlineStyleImpl& style) {
  const OdUInt32 k = style.m_elements.length();
  const double j = justificationOffset();
  for (OdUInt32 i = 0; i < m_vertices.length(); ++i) {
    OdDbMlineVertex& v = m_vertices[i];
    if (!v.elements.isEmpty()) continue;
    // With unit vectors this is the sine of the angle between segment and miter. Dividing by it
    // stretches the offset so that the distance measured square to the segment comes out right.
    double g = v.direction.crossProduct(v.miter).length();
    // A miter almost parallel to the segment would send the parameter towards infinity, so the
    // divisor is held at 0.001 in size.
    if (g >= -1e-10 && g <= 1e-10) g = g > 0.0 ? 0.001 : -0.001;
    v.elements.resize(k);
    for (OdUInt32 e = 0; e < k; ++e) {
      OdDbMlineElementParams& p = v.elements[e];
      p.fillParams.clear();
      p.segmentParams.clear();
      // At a right-angle corner g is 0.7071, so offset 0.5 with justification 0 and scale 2 gives
      // 1.414 along the miter, which is 1.0 square to the segment.
      p.segmentParams.append((style.m_elements[e].offset - j) / g * m_scale);
      // A start at distance 0 with no stop after it means an unbroken line from this vertex to the
      // next.
      p.segmentParams.append(0.0);
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Primitives

void OdDbMlineImpl::produceGeometry(const OdDbMlineStyleImpl& style, bool explode, OdDbMlineGeometrySink& sink) const {
  // Emits fill first, then cap arcs, then joints, cap lines and element lines. It changes nothing
  // in the multiline, so stale records produce stale geometry.
  const OdUInt32 n = m_vertices.length();
  const OdUInt32 count = m_elementCount;
  if (n == 0 || count == 0) return;
  // The style's list, extended with its last element up to the multiline's count.
  OdArray<OdDbMlineStyleElement> elements = style.m_elements;
  if (elements.isEmpty()) elements.append(OdDbMlineStyleElement());
  while (elements.length() < count) elements.append(elements[elements.length() - 1]);

  bool noStart = (m_flags & 0x0004) != 0, noEnd = (m_flags & 0x0008) != 0;
  bool joints = (style.m_flags & 0x0002) != 0;
  bool startLine = (style.m_flags & 0x0010) != 0, endLine = (style.m_flags & 0x0100) != 0;
  const bool fill = (style.m_flags & 0x0001) != 0;
  const bool startInner = (style.m_flags & 0x0020) != 0, startOuter = (style.m_flags & 0x0040) != 0;
  const bool endInner = (style.m_flags & 0x0200) != 0, endOuter = (style.m_flags & 0x0400) != 0;
  if (explode && (m_flags & 0x8000)) {
    noStart = noEnd = true;
    joints = false;
  }
  const bool closed = isClosed();
  // A vertex carries what drawing needs when it has records for the first and the last element.
  auto hasRecords = [&](OdUInt32 v) {
    const auto& r = m_vertices[v].elements;
    return r.length() >= count && !r[0].segmentParams.isEmpty() && !r[count - 1].segmentParams.isEmpty();
  };
  auto first = [&](OdUInt32 v, OdUInt32 e) {
    const auto& r = m_vertices[v].elements;
    return e < r.length() && !r[e].segmentParams.isEmpty() ? r[e].segmentParams[0] : 0.0;
  };
  // The point where element e crosses the miter of vertex v. An element without a record has
  // distance 0 and falls on the vertex itself.
  auto pointOf = [&](OdUInt32 v, OdUInt32 e) { return m_vertices[v].position + m_vertices[v].miter * first(v, e); };
  auto polyline = [&](int element, const OdArray<OdGePoint3d>& points) {
    if (points.isEmpty()) return;
    if (!explode) {
      sink.polyline(element, points.getPtr(), points.length());
      return;
    }
    // Explode wants separate pieces, so four points become three two-point calls, and a lone point
    // produces nothing.
    for (OdUInt32 i = 0; i + 1 < points.length(); ++i) sink.polyline(element, points.getPtr() + i, 2);
  };

  // Fill.
  if (!explode && fill && count >= 2 && n >= 2) {
    const OdUInt32 last = count - 1;
    // Corner of the fill at an open end, shifted along the segment to where the element's line
    // really starts or stops, so that the fill follows trimmed ends.
    auto endPoint = [&](OdUInt32 v, OdUInt32 e, bool atStart) {
      OdGePoint3d p = pointOf(v, e);
      if (closed) return p;
      const auto& r = m_vertices[v].elements;
      const OdArray<double>* s = e < r.length() ? &r[e].segmentParams : nullptr;
      if (atStart) {
        if (s && s->length() >= 2) p += m_vertices[0].direction * std::min((*s)[1], (*s)[s->length() - 1]);
      } else if (v > 0) {
        const auto& pr = m_vertices[v - 1].elements;
        const OdArray<double>* ps = e < pr.length() ? &pr[e].segmentParams : nullptr;
        // An odd list longer than one means the line stopped for good after the previous vertex,
        // so the fill ends at that last stop instead of at the end vertex.
        if ((!s || s->length() < 2) && ps && ps->length() > 1 && ps->length() % 2 == 1)
          p = pointOf(v - 1, e) + m_vertices[v - 1].direction * (*ps)[ps->length() - 1];
        else if (s && s->length() >= 2)
          p += m_vertices[n - 1].direction * (*s)[s->length() - 1];
      }
      return p;
    };
    // A closed run has one more piece, from the last vertex back to the first, which the modulo
    // below wraps round to.
    const OdUInt32 pieces = closed ? n : n - 1;
    for (OdUInt32 i = 0; i < pieces; ++i) {
      const OdUInt32 a = i, b = (i + 1) % n;
      if (!hasRecords(a) || !hasRecords(b)) continue;
      OdGePoint3d quad[4] = {pointOf(a, 0), pointOf(b, 0), pointOf(b, last), pointOf(a, last)};
      if (a == 0) {
        quad[0] = endPoint(a, 0, true);
        quad[3] = endPoint(a, last, true);
      }
      if (b == n - 1) {
        quad[1] = endPoint(b, 0, false);
        quad[2] = endPoint(b, last, false);
      }
      sink.polygon(quad, 4);
    }
    // Half disc between two elements at an end, the outermost pair or, for inner arcs alone, the
    // second pair, which needs at least four elements. Distances -1 and 3 along the miter give a
    // centre at 1 and a radius of 2.
    auto capFill = [&](OdUInt32 v, bool outer, bool inner, double angle) {
      if (!hasRecords(v)) return;
      OdUInt32 e0 = 0, e1 = last;
      if (!outer) {
        if (!inner || count < 4) return;
        e0 = 1;
        e1 = count - 2;
      }
      const double a = first(v, e0), b = first(v, e1);
      const OdDbMlineVertex& x = m_vertices[v];
      sink.arc(-1, x.position + x.miter * ((a + b) / 2.0), std::fabs(a - b) / 2.0, m_normal,
               turned(x.direction, angle, m_normal), std::numbers::pi, true);
    };
    if (!closed) {
      if (!noStart && (startOuter || (startInner && count > 3))) capFill(0, startOuter, startInner, style.m_startAngle);
      // Half a turn is added so that the disc starts on the opposite side and bulges past the end
      // rather than back over the multiline.
      if (!noEnd && (endOuter || (endInner && count > 3)))
        capFill(n - 1, endOuter, endInner, style.m_endAngle + std::numbers::pi);
    }
  }

  // Cap arcs.
  auto capArcs = [&](OdUInt32 v, bool outer, bool inner, const OdGeVector3d& axis, const OdGeVector3d& ref, double w) {
    if (!hasRecords(v)) return;
    const OdDbMlineVertex& x = m_vertices[v];
    // Pairs elements from the outside inwards: five elements give 0 with 4 and 1 with 3, and the
    // middle one gets no arc. Without outer arcs the pairing begins at 1, and without inner arcs
    // it stops after the first pair.
    for (OdUInt32 i = outer ? 0 : 1; i < count - 1 - i; ++i) {
      const OdUInt32 o = count - 1 - i;
      const double a = first(v, i), b = first(v, o);
      const OdGePoint3d c = x.position + x.miter * ((a + b) / 2.0);
      const double radius = std::fabs(a - b) / 2.0;
      // A pair that looks alike is joined by one half circle. Otherwise each element draws its own
      // part in its own look, the two meeting in the direction of ref with sweeps w and pi - w.
      if (elements[i].color == elements[o].color && elements[i].linetypeId == elements[o].linetypeId) {
        // The start is turned from ref to one end of the diameter, so sweeping pi the other way
        // passes through ref and reaches the other end.
        sink.arc(static_cast<int>(i), c, radius, -axis, turned(ref, w, axis), std::numbers::pi, false);
      } else if (m_scale < 0.0) {
        // A negative scale reverses the sign of the distances and so swaps the sides of the two
        // elements; their sweeps and axes are exchanged to match.
        sink.arc(static_cast<int>(i), c, radius, axis, ref, w, false);
        sink.arc(static_cast<int>(o), c, radius, -axis, ref, std::numbers::pi - w, false);
      } else {
        sink.arc(static_cast<int>(i), c, radius, -axis, ref, std::numbers::pi - w, false);
        sink.arc(static_cast<int>(o), c, radius, axis, ref, w, false);
      }
      if (!inner) break;
    }
  };
  if (!closed) {
    if (!noStart && ((startOuter && count >= 2) || (startInner && count >= 4)))
      capArcs(0, startOuter, startInner, m_normal, -m_vertices[0].direction, style.m_startAngle);
    if (!noEnd && ((endOuter && count >= 2) || (endInner && count >= 4)))
      capArcs(n - 1, endOuter, endInner, -m_normal, m_vertices[n - 1].direction, std::numbers::pi - style.m_endAngle);
  } else {
    // A closed run has no ends to cap, so its first and last vertices follow the style's joint
    // setting like the inner ones.
    startLine = endLine = joints;
  }

  OdArray<OdArray<OdGePoint3d>> lines;
  lines.resize(count);
  OdArray<bool> penDown;
  // Tracks for each element whether its line is running when it reaches the next vertex.
  penDown.resizeFilled(count, true);
  const OdUInt32 last = count - 1;
  for (OdUInt32 v = 0; v < n; ++v) {
    const OdDbMlineVertex& x = m_vertices[v];
    const bool isFirst = v == 0, isLast = v + 1 == n;
    // A closed multiline's first and last joints take the place of its cap lines: suppressed caps
    // leave them out.
    const bool across =
        (isFirst && startLine && !noStart) || (isLast && endLine && !noEnd) || (!isFirst && !isLast && joints);
    if (across && hasRecords(v)) {
      OdArray<OdGePoint3d> piece;
      // A line across the multiline takes the look of the outer elements; when these differ it is
      // split at the midpoint and each half takes the look of its own side.
      if (elements[0].color == elements[last].color && elements[0].linetypeId == elements[last].linetypeId) {
        piece.append(pointOf(v, 0));
        piece.append(pointOf(v, last));
        polyline(0, piece);
      } else {
        const OdGePoint3d middle = x.position + x.miter * ((first(v, 0) + first(v, last)) / 2.0);
        piece.append(pointOf(v, 0));
        piece.append(middle);
        polyline(0, piece);
        piece.clear();
        piece.append(pointOf(v, last));
        piece.append(middle);
        polyline(static_cast<int>(last), piece);
      }
    }
    // An element without a record at this vertex is passed over and its pen state kept, so a
    // running line goes straight on to the next vertex that has one.
    for (OdUInt32 e = 0; e < count && e < x.elements.length(); ++e) {
      const OdArray<double>& s = x.elements[e].segmentParams;
      if (s.isEmpty()) continue;
      const OdGePoint3d p = x.position + x.miter * s[0];
      if (s.length() == 1) {
        if (penDown[e]) lines[e].append(p);
      } else {
        // A first start away from the vertex means a gap follows it, so the arriving line is
        // finished at the miter and sent before a new one begins.
        if (std::fabs(s[1]) > kTol && !lines[e].isEmpty() && penDown[e]) {
          lines[e].append(p);
          polyline(static_cast<int>(e), lines[e]);
          lines[e].clear();
        }
        // Odd positions start a piece and even ones end it. The list {0.5, 0, 3, 4} draws from 0
        // to 3 along the segment, leaves a gap, and starts again at 4.
        for (OdUInt32 i = 1; i < s.length(); ++i) {
          lines[e].append(p + x.direction * s[i]);
          if (i % 2 == 0) {
            polyline(static_cast<int>(e), lines[e]);
            lines[e].clear();
          }
        }
      }
      // An even list ends with a start, so the line runs on to the next vertex; an odd one ends
      // with a stop, so the next vertex is reached inside a gap.
      penDown[e] = s.length() % 2 == 0;
    }
  }
  for (OdUInt32 e = 0; e < count; ++e) {
    if (lines[e].isEmpty()) continue;
    // The loop above ends at the last vertex, so the closing segment is drawn by returning to the
    // first vertex's point.
    if (closed) lines[e].append(pointOf(0, e));
    polyline(static_cast<int>(e), lines[e]);
  }
}

// ---------------------------------------------------------------------------------------------------
// Entity operations

namespace {

// Turns the shared primitives into line and arc entities appended to the caller's array. It keeps
// a reference to the element list, which must outlive the sink.
class ExplodeSink : public OdDbMlineGeometrySink {
 public:
  ExplodeSink(const OdDbMline* mline, const OdArray<OdDbMlineStyleElement>& elements, const OdGeVector3d& normal,
              OdRxObjectPtrArray& out)
      : m_mline(mline), m_elements(elements), m_normal(normal), m_out(out) {}

  void polyline(int element, const OdGePoint3d* points, OdUInt32 count) override {
    for (OdUInt32 i = 0; i + 1 < count; ++i) {
      OdDbLinePtr line = OdDbLine::createObject();
      line->assignStartPoint(points[i]);
      line->assignEndPoint(points[i + 1]);
      line->assign2dNormal(m_normal);
      finish(line.get(), element);
      m_out.append(OdRxObjectPtr(line.get()));
    }
  }
  void arc(int element, const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
           const OdGeVector3d& startVector, double sweep, bool) override {
    OdDbArcPtr arc = OdDbArc::createObject();
    arc->assign2dNormal(normal);
    arc->assignCenter(center);
    arc->assignRadius(radius);
    OdGeVector3d local = startVector;
    // Arc entities measure their angles in the plane frame of their normal, so the start vector is
    // brought into that frame first. A local vector (0,1) with sweep pi gives angles pi/2 and
    // 3pi/2.
    local.transformBy(OdGeMatrix3d::worldToNormalFrame(normal));
    const double start = std::atan2(local.y, local.x);
    arc->assignStartAngle(start);
    arc->assignEndAngle(start + sweep);
    finish(arc.get(), element);
    m_out.append(OdRxObjectPtr(arc.get()));
  }
  // Produces no entities, since explode leaves out the fill.
  void polygon(const OdGePoint3d*, OdUInt32) override {}

 private:
  void finish(OdDbEntity* entity, int element) {
    // The multiline's properties are copied first and the element's colour and linetype laid over
    // them; an element without a linetype keeps the multiline's.
    entity->adoptPropertiesOf(m_mline);
    if (element >= 0 && static_cast<OdUInt32>(element) < m_elements.length()) {
      const OdDbMlineStyleElement& e = m_elements[static_cast<OdUInt32>(element)];
      entity->setColorFrom(e.color);
      if (!e.linetypeId.isNull()) entity->setLinetypeById(e.linetypeId);
    }
  }
  const OdDbMline* m_mline;
  const OdArray<OdDbMlineStyleElement>& m_elements;
  OdGeVector3d m_normal;
  OdRxObjectPtrArray& m_out;
};

// Grows a box around the emitted primitives and ignores which element they belong to. The box is
// held by reference, so the caller sees the result directly.
class ExtentsSink : public OdDbMlineGeometrySink {
 public:
  explicit ExtentsSink(OdGeExtents3d& box) : m_box(box) {}
  void polyline(int, const OdGePoint3d* points, OdUInt32 count) override {
    for (OdUInt32 i = 0; i < count; ++i) m_box.includePoint(points[i]);
  }
  void arc(int, const OdGePoint3d& center, double radius, const OdGeVector3d&, const OdGeVector3d&, double,
           bool) override {
    // The full circle's box in the plane bounds the arc; enough for extents.
    m_box.includePoint(center + OdGeVector3d(radius, radius, radius));
    m_box.includePoint(center - OdGeVector3d(radius, radius, radius));
  }
  void polygon(const OdGePoint3d* points, OdUInt32 count) override { polyline(-1, points, count); }

 private:
  OdGeExtents3d& m_box;
};

}  // namespace

OdResult OdDbMline::applyTransformDefault(const OdGeMatrix3d& xform) {
  if (!xform.isOrthogonalUniformScale()) return eCannotTransformByNonUniformScalingMatrix;
  OdDbMlineImpl* self = OdDbMlineImpl::getImpl(this);
  if (changedFlagSet() && !isErasedChecked() && !flagTwoSet() && !changedByUndo()) self->recomputeAll();
  requireWritable();
  self->m_basePoint.transformBy(xform);
  self->m_normal.transformBy(xform);
  self->m_normal = unit(self->m_normal);
  // The check above guarantees a uniform scale, so the largest axis factor is the factor for every
  // axis.
  double s = xform.largestAxisScale();
  if (xform.determinantOf3x3() < 0.0) s = -s;
  // Records filled later are computed from this scale, so it has to grow together with the
  // parameters stored now.
  self->m_scale *= s;
  for (OdUInt32 i = 0; i < self->m_vertices.length(); ++i) {
    OdDbMlineVertex& v = self->m_vertices[i];
    v.position.transformBy(xform);
    v.direction.transformBy(xform);
    v.direction = unit(v.direction);
    v.miter.transformBy(xform);
    // The matrix also scales the vector's length. It is brought back to 1 because the parameters
    // below carry the scale, which would otherwise count twice.
    v.miter = unit(v.miter);
    for (OdUInt32 e = 0; e < v.elements.length(); ++e) {
      for (double& p : v.elements[e].segmentParams) p *= s;
      for (double& p : v.elements[e].fillParams) p *= s;
    }
  }
  transformXDataPoints(this, xform);
  return eOk;
}

// The matrix is tested before a copy is made, and the result code differs from the one
// applyTransformDefault gives for the same matrix.
OdResult OdDbMline::transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const {
  if (!xform.isOrthogonalUniformScale()) return eExplodeBeforeTransform;
  return OdDbEntity::transformedCopyDefault(xform, copy);
}

OdResult OdDbMline::explodeDefault(OdRxObjectPtrArray& entities) const {
  requireReadable();
  const OdDbMlineImpl* self = OdDbMlineImpl::getImpl(this);
  if (self->m_vertices.isEmpty()) return eOk;
  OdDbMlineStylePtr style = openMlineStyle(self->m_styleId);
  // A multiline without vertices or without a style counts as success and adds nothing to the
  // array.
  if (style.isNull()) return eOk;
  const OdDbMlineStyleImpl& s = *OdDbMlineStyleImpl::getImpl(style.get());
  OdArray<OdDbMlineStyleElement> elements = s.m_elements;
  // The list is extended in the same way as in produceGeometry, so every element index the sink
  // receives has a colour and linetype to look up.
  if (elements.isEmpty()) elements.append(OdDbMlineStyleElement());
  while (elements.length() < self->m_elementCount) elements.append(elements[elements.length() - 1]);
  ExplodeSink sink(this, elements, self->m_normal, entities);
  self->produceGeometry(s, true, sink);
  return eOk;
}

OdResult OdDbMline::geometricExtents(OdGeExtents3d& extents) const {
  requireReadable();
  const OdDbMlineImpl* self = OdDbMlineImpl::getImpl(this);
  OdGeExtents3d box;
  OdDbMlineStylePtr style = openMlineStyle(self->m_styleId);
  if (!style.isNull()) {
    ExtentsSink sink(box);
    // Passing false for explode includes the fill polygons and half discs in the box, as in normal
    // drawing.
    self->produceGeometry(*OdDbMlineStyleImpl::getImpl(style.get()), false, sink);
  }
  // Justification can put all elements to one side of the vertices, so the vertices are added
  // themselves; without a style they are all there is.
  for (const OdDbMlineVertex& v : self->m_vertices) box.includePoint(v.position);
  // Only a multiline that yields no points at all ends here, and the caller's extents are left as
  // they were.
  if (!box.isNonEmpty()) return eInvalidExtents;
  extents = box;
  return eOk;
}
