/*
 * Cuts, clips and tests polygons given as closed vertex rings, where the last vertex joins back to
 * the first. The crossing tests share a sweep that proposes edge pairs and an exact segment test
 * that decides them, and they work on x and y alone. Splitting runs one template over a small cut
 * type, a 2d line or a 3d plane, and yields separate pieces; the clip functions yield a single
 * ring instead, whose parts stay linked along the cut. The kept side is the one the normal points
 * to. Nothing is shared between calls, but the splitters append to the caller's array while the
 * clippers empty theirs first.
 */
#include "geometry/polygon/OdGePolygonUtils.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/curves/OdGeLine2dImpl.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/curves/OdGeLineSeg2dImpl.h"
#include "geometry/surfaces/OdGePlane.h"

namespace {

// Twice the signed area of the triangle spanned by the vectors: positive when b lies to the left
// of a, zero when they are parallel.
double cross(const OdGeFlatVector& a, const OdGeFlatVector& b) { return a.x * b.y - a.y * b.x; }
OdGeFlatPoint flatVertex(const OdGeFlatPoint& p) { return p; }
OdGeFlatPoint flatVertex(const OdGePoint3d& p) { return OdGeFlatPoint(p.x, p.y); }

// The distance from the point to the segment, the projection clamped to its ends; a segment not
// longer than the vector tolerance counts as its start.
double distanceToSegment(const OdGeFlatPoint& p, const OdGeFlatPoint& s, const OdGeFlatPoint& t,
                         const OdGeTolerance& tol) {
  const OdGeFlatVector d = t - s;
  const double len2 = d.lengthSquared();
  // Also guards the division below, as the squared length of a zero-length segment would be the
  // divisor.
  if (len2 <= tol.vectorTolerance * tol.vectorTolerance) return p.distanceTo(s);
  double u = (p - s).dot(d) / len2;
  u = u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u);
  return p.distanceTo(s + d * u);
}

// Non-neighbouring edges whose boxes overlap, found by a sweep along x. The visitor gets the two edge
// indexes (lower first) and answers whether to stop.
template <class P, class Visit>
void forEachCandidateEdgePair(const P* points, int count, Visit&& visit) {
  struct Edge {
    double minX, maxX, minY, maxY;
    int index;
  };
  // Edge i runs from vertex i to vertex i + 1 and the last edge wraps to vertex 0, so there are as
  // many edges as vertices.
  if (count < 2) return;  // one edge has no other to meet
  std::vector<Edge> edges(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const OdGeFlatPoint a = flatVertex(points[i]), b = flatVertex(points[(i + 1) % count]);
    edges[static_cast<size_t>(i)] =
        Edge{std::fmin(a.x, b.x), std::fmax(a.x, b.x), std::fmin(a.y, b.y), std::fmax(a.y, b.y), i};
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.minX < b.minX; });
  for (size_t e = 0; e < edges.size(); ++e) {
    const Edge& a = edges[e];
    // With the edges sorted by their left end, the first one starting right of a.maxX ends the
    // search for this edge. The comparison is inclusive, so boxes that merely touch are still
    // reported.
    for (size_t f = e + 1; f < edges.size() && edges[f].minX <= a.maxX; ++f) {
      const Edge& b = edges[f];
      if (b.minY > a.maxY || b.maxY < a.minY) continue;
      const int i = std::min(a.index, b.index), j = std::max(a.index, b.index);
      // Neighbours share a vertex and would always count as meeting. The second condition covers
      // the first and last edge, which are neighbours across the wrap although their indexes lie
      // far apart.
      if (j - i < 2 || (i == 0 && j == count - 1)) continue;
      if (visit(i, j)) return;
    }
  }
}

template <class P>
bool anyEdgesMeet(const P* points, int count) {
  // In a triangle every two edges are neighbours, so there is no pair to test.
  if (count <= 3 || !points) return false;
  bool found = false;
  forEachCandidateEdgePair(points, count, [&](int i, int j) {
    // The lower index i is never the last edge, so i + 1 needs no wrap; j can be the last edge and
    // does.
    found = segmentsIntersect2d(flatVertex(points[i]), flatVertex(points[i + 1]), flatVertex(points[j]),
                                flatVertex(points[(j + 1) % count]));
    return found;
  });
  return found;
}

// ---- cutting a polygon into pieces: the 2d line and the 3d plane differ only in these operations

struct LineCut {
  using Point = OdGeFlatPoint;
  OdGeFlatPoint q;
  OdGeFlatVector m;
  OdGeTolerance tol;
  // A point exactly on the line is not negative, so it belongs to the kept side. Only the sign
  // matters here, so m need not have unit length.
  bool negative(const Point& p) const { return (p - q).dot(m) < 0.0; }
  bool meets(const Point& p0, const Point& p1, Point& x) const {
    // The normal turned by a quarter gives the direction of the cut line through q.
    const OdGeLine2dImpl line(q, m.turnedLeft());
    const OdGeLineSeg2dImpl edge(p0, p1);
    return line.intersectWith(&edge, x, tol);
  }
  static double dot(const Point& a, const Point& b, const Point& c, const Point& d) { return (a - b).dot(c - d); }
};

struct PlaneCut {
  using Point = OdGePoint3d;
  OdGePoint3d origin;
  OdGeVector3d n;  // unit
  OdGeTolerance tol;
  double side(const Point& p) const { return (p - origin).dot(n); }
  bool negative(const Point& p) const { return side(p) < 0.0; }
  // As the plane's intersection with the edge: none when they are parallel, none outside the edge.
  bool meets(const Point& p0, const Point& p1, Point& x) const {
    // The signed distances give the crossing directly: with a = -1 and b = 3, t is -1 / -4 = 0.25,
    // a quarter of the way from p0.
    const double a = side(p0), b = side(p1);
    const OdGeVector3d d = p1 - p0;
    // The product with n equals b - a, so this test also keeps the divisor below away from zero.
    // An edge of zero length ends here too.
    if (std::fabs(d.dot(n)) <= tol.vectorTolerance * d.length()) return false;
    const double t = a / (a - b);
    x = p0 + d * t;
    return (t >= 0.0 && t <= 1.0) || x.isEqualTo(p0, tol) || x.isEqualTo(p1, tol);
  }
  static double dot(const Point& a, const Point& b, const Point& c, const Point& d) { return (a - b).dot(c - d); }
};

// Appends the parts of the polygon on the kept side and returns whether something was cut off.
// Keeping x >= 2 of the square (0,0), (4,0), (4,4), (0,4) enters on edge 0 at (2,0), collects
// (4,0) and (4,4), leaves on edge 2 at (2,4), and gives one piece of these four points. Pieces
// already in the array stay untouched.
template <class Cut>
bool splitByCut(const OdArray<typename Cut::Point>& polygon, OdArray<OdArray<typename Cut::Point>>& pieces,
                const Cut& cut) {
  using Point = typename Cut::Point;
  using Piece = OdArray<Point>;
  const int n = static_cast<int>(polygon.length());
  auto edgeStart = [&](int k) -> const Point& { return polygon[static_cast<unsigned>(k % n)]; };
  auto edgeEnd = [&](int k) -> const Point& { return polygon[static_cast<unsigned>((k + 1) % n)]; };
  // An edge crosses into the kept side from a negative start, and out of it to a negative end: a vertex
  // lying on the cut line is not a crossing of the edges that merely touch the line there.
  auto entering = [&](const Point& s, const Point& e, Point& at) {
    return cut.negative(s) && !cut.negative(e) && cut.meets(s, e, at);
  };
  auto leaving = [&](const Point& s, const Point& e, Point& at) {
    return !cut.negative(s) && cut.negative(e) && cut.meets(s, e, at);
  };
  // The walk has to begin at an entering edge; begun inside the kept side, it would break the
  // piece that spans vertex 0 into two.
  int first = -1;
  Point x;
  for (int k = 0; k < n && first < 0; ++k)
    if (entering(edgeStart(k), edgeEnd(k), x)) first = k;
  // Without an entering edge the polygon is not divided: if its first vertex is on the negative
  // side nothing is appended and the result is true, otherwise the polygon is passed on whole,
  // even an empty one, and the result is false.
  if (first < 0) {
    if (n > 0 && cut.negative(polygon[0])) return true;
    pieces.append(polygon);
    return false;
  }
  // Merging looks only at pieces from this index on, so the pieces of polygons split earlier into
  // the same array are never joined with these.
  const unsigned base = pieces.length();
  bool closedAny = false, open = false;
  for (int step = 0; step < n; ++step) {
    const int k = first + step;
    const Point& s = edgeStart(k);
    const Point& e = edgeEnd(k);
    // A repeated vertex is dropped here; the next edge starts at the same place and supplies it.
    if (s.isEqualTo(e, geDefaultTolerance)) continue;
    if (entering(s, e, x)) {
      pieces.append(Piece());
      open = true;
      // When the crossing coincides with the edge's end, that vertex is added by the next step as
      // its start, so adding x as well would double it.
      if (!x.isEqualTo(e, geDefaultTolerance)) pieces.last().append(x);
    } else if (open && leaving(s, e, x)) {
      Piece& piece = pieces.last();
      piece.append(s);
      if (!x.isEqualTo(s, geDefaultTolerance)) piece.append(x);
      open = false;
      closedAny = true;
      // A piece whose cut lies within an earlier piece's cut belongs to that piece.
      for (unsigned h = base; h + 1 < pieces.length(); ++h) {
        const Piece& earlier = pieces[h];
        if (earlier.isEmpty() || piece.isEmpty()) continue;
        // The ends of both cuts lie on the cut, so the sign tells nested from separate. An earlier
        // cut from 0 to 10 and a new one from 7 to 3 give (0 - 7) * (10 - 3) = -49, nested; cuts
        // from 0 to 2 and from 5 to 7 give +25, separate.
        if (Cut::dot(earlier.first(), piece.first(), earlier.last(), piece.last()) < 0.0) {
          pieces[h].append(piece);
          pieces.removeAt(pieces.length() - 1);
          // The loop must end here, since the reference to the new piece died with its removal
          // from the array.
          break;
        }
      }
    } else if (open) {
      pieces.last().append(s);
    }
  }
  // A piece left open has no closing crossing: it is not a piece of the polygon.
  if (open) pieces.removeAt(pieces.length() - 1);
  return closedAny;
}

}  // namespace

// Returns 0 outside, 1 inside and 2 within the point tolerance of an edge. It counts the edges
// crossed by a ray towards smaller x; an odd count means inside.
int pointInPolygon(const OdGeFlatPoint& p, const OdGeFlatPoint* points, int count, const OdGeTolerance& tol) {
  const double e = tol.pointTolerance, v = tol.vectorTolerance;
  int crossings = 0;
  for (int i = 0; i < count; ++i) {
    OdGeFlatPoint s = points[i], t = points[(i + 1) % count];
    if (s.isEqualTo(t, geDefaultTolerance)) continue;
    // The lower end comes first, so that the height test below works for edges of either
    // direction.
    if (s.y > t.y) std::swap(s, t);
    if (distanceToSegment(p, s, t, tol) <= e) return 2;
    const double dy = t.y - s.y;
    // The ray's height is raised by the tolerance so that a vertex level with the point is not
    // counted twice. In the diamond (2,0), (4,2), (2,4), (0,2) the point (2,2) is level with the
    // vertex (0,2); only the edge going up from it counts, giving one crossing. Nearly horizontal
    // edges are left out.
    if (std::fabs(dy) > 1e-10 && s.y < p.y + e && p.y + e < t.y && (t - s).lengthSquared() * v * v < dy * dy &&
        s.x + (p.y - s.y) / dy * (t.x - s.x) < p.x)
      ++crossings;
  }
  return crossings % 2;
}

// Touching ends count as meeting. Collinear segments that overlap meet too, but only when no
// crossing is asked for, because they have no single one.
bool segmentsIntersect2d(const OdGeFlatPoint& a0, const OdGeFlatPoint& a1, const OdGeFlatPoint& b0,
                         const OdGeFlatPoint& b1, OdGeFlatPoint* crossing) {
  if (std::fmax(a0.x, a1.x) < std::fmin(b0.x, b1.x) || std::fmax(b0.x, b1.x) < std::fmin(a0.x, a1.x) ||
      std::fmax(a0.y, a1.y) < std::fmin(b0.y, b1.y) || std::fmax(b0.y, b1.y) < std::fmin(a0.y, a1.y))
    return false;
  const OdGeFlatVector da = a1 - a0, db = b1 - b0, w = b0 - a0;
  const double d = cross(da, db);
  // s / d and t / d are the positions of the crossing along a and b; comparing with d avoids the
  // division. For (0,0)-(4,4) and (0,4)-(4,0), d = -32 and s = t = -16, so both are 0.5 and the
  // crossing is (2,2). A negative d reverses the comparisons.
  const double s = cross(w, db), t = cross(w, da);
  const bool within =
      d >= 0.0 ? (s >= 0.0 && s <= d && t >= 0.0 && t <= d) : (s <= 0.0 && s >= d && t <= 0.0 && t >= d);
  if (!within) return false;
  if (crossing) {
    if (std::fabs(d) <= 1e-300) return false;
    *crossing = a0 + da * (s / d);
  }
  return true;
}

bool segmentsIntersect2d(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b, OdGeFlatPoint* crossing) {
  return segmentsIntersect2d(a.startPoint(), a.endPoint(), b.startPoint(), b.endPoint(), crossing);
}

bool isSelfIntersecting(const OdGeFlatPoint* points, int count) { return anyEdgesMeet(points, count); }
bool isSelfIntersecting(const OdGePoint3d* points, int count) { return anyEdgesMeet(points, count); }

// Puts each crossing into both edges as a vertex with z = 0 and returns the new count. The ring
// (0,0), (4,4), (4,0), (0,4) becomes (0,0), (2,2), (4,4), (4,0), (2,2), (0,4). A range that does
// not fit the array is left as it is.
int insertSelfCrossings(OdGePoint3dArray& points, int start, int count) {
  if (count < 4 || start < 0 || static_cast<long long>(start) + count > static_cast<long long>(points.length()))
    return count;
  // Each insertion resolves one crossing and the search starts again; the work stays bounded for
  // polygons crossing themselves beyond reason.
  const long long budget = 100000000LL;
  long long spent = 0;
  for (;;) {
    // Fetched anew in each round, because the insertions below can move the array's storage.
    const OdGePoint3d* p = points.getPtr() + start;
    int bestI = -1, bestJ = -1;
    OdGeFlatPoint bestX;
    forEachCandidateEdgePair(p, count, [&](int i, int j) {
      // The sweep reports pairs in order of x, not of index, so the visitor never stops it and
      // keeps the lowest pair seen.
      if (bestI >= 0 && (i > bestI || (i == bestI && j > bestJ))) return false;
      const OdGeFlatPoint a0 = flatVertex(p[i]), a1 = flatVertex(p[i + 1]), b0 = flatVertex(p[j]),
                          b1 = flatVertex(p[(j + 1) % count]);
      OdGeFlatPoint x;
      if (!segmentsIntersect2d(a0, a1, b0, b1, &x)) return false;
      // A crossing at an end of either edge needs no new vertex. This also lets the search finish:
      // once inserted, a crossing is an end of its edges and is not found again.
      for (const OdGeFlatPoint& end : {a0, a1, b0, b1})
        if (x.isEqualTo(end, geDefaultTolerance)) return false;
      bestI = i;
      bestJ = j;
      bestX = x;
      return false;
    });
    spent += count;
    if (bestI < 0) return count;
    const OdGePoint3d x(bestX.x, bestX.y, 0.0);
    // Into the later edge first, so that the earlier one's index still holds.
    points.insertAt(static_cast<unsigned>(start + bestJ + 1), x);
    points.insertAt(static_cast<unsigned>(start + bestI + 1), x);
    count += 2;
    // Crossings can remain in the polygon when the budget ends the search.
    if (spent > budget) return count;
  }
}

// The result must be another array than the input, as it is emptied before the input is read. Each
// kept edge contributes both ends, and appendPoint drops the repeats.
void clipPolygonByPlane(const OdGePoint3dArray& points, OdGePoint3dArray& result, const OdGePoint3d& origin,
                        const OdGeVector3d& normal, const OdGeTolerance& tol) {
  result.eraseAll();
  const double d = tol.vectorTolerance;
  const OdGeVector3d n = normal.normal(geZeroTolerance);
  const unsigned count = points.length();
  auto appendPoint = [&](const OdGePoint3d& p) {
    if (result.isEmpty() || !result.last().isEqualTo(p, tol)) result.append(p);
  };
  for (unsigned i = 0; i < count; ++i) {
    OdGePoint3d s = points[i], e = points[(i + 1) % count];
    const double a = (s - origin).dot(n), b = (e - origin).dot(n);
    // Edges that stay within the tolerance of the plane are kept whole. Past both tests one end
    // lies clearly on each side, so a - b cannot be zero.
    if (!(a >= -d && b >= -d)) {
      if (a <= d && b <= d) continue;
      const OdGePoint3d x = s + (e - s) * (a / (a - b));
      if (a >= -1e-10)
        e = x;
      else
        s = x;
    }
    appendPoint(s);
    appendPoint(e);
  }
  if (result.length() > 1 && result.last().isEqualTo(result.first(), tol)) result.removeAt(result.length() - 1);
}

// The normal need not have unit length, since only signs and the ratio a / (a - b) are used: a = 3
// and b = -1 give 0.75 of the way from p0.
void clipPolygonByHalfPlane(const OdGeFlatPoint* points, int count, OdGeFlatPointArray& result, const OdGeFlatPoint& q,
                            const OdGeFlatVector& m, const OdGeTolerance& tol) {
  result.eraseAll();
  auto appendPoint = [&](const OdGeFlatPoint& p) {
    if (result.isEmpty() || !result.last().isEqualTo(p, tol)) result.append(p);
  };
  for (int i = 0; i < count; ++i) {
    OdGeFlatPoint p0 = points[i], p1 = points[(i + 1) % count];
    const double a = (p0 - q).dot(m), b = (p1 - q).dot(m);
    if (a < 0.0 && b < 0.0) continue;
    if (a >= 0.0 && b < 0.0)
      p1 = p0 + (p1 - p0) * (a / (a - b));
    else if (a < 0.0 && b >= 0.0)
      p0 = p0 + (p1 - p0) * (a / (a - b));
    appendPoint(p0);
    appendPoint(p1);
  }
  if (result.length() > 1 && result.last().isEqualTo(result.first(), tol)) result.removeAt(result.length() - 1);
}

void mapBoundaryThroughPlane(const OdGeFlatPoint* points, int count, OdGeFlatPointArray& result, const OdGePlane& plane,
                             const OdGeMatrix3d& matrix) {
  result.eraseAll();
  std::vector<OdGeFlatPoint> boundary;
  // Two points are opposite corners of a rectangle: (1,1) and (3,2) become (1,1), (1,2), (3,2),
  // (3,1).
  if (count == 2) {
    const OdGeFlatPoint& a = points[0];
    const OdGeFlatPoint& b = points[1];
    boundary = {{a.x, a.y}, {a.x, b.y}, {b.x, b.y}, {b.x, a.y}};
  } else {
    boundary.assign(points, points + (count > 0 ? count : 0));
  }
  const OdGePoint3d o = plane.originPoint();
  const OdGeVector3d n = plane.normal();
  for (const OdGeFlatPoint& b : boundary) {
    OdGePoint3d p(b.x, b.y, 0.0);
    // Along z onto the plane; a plane that contains the z direction leaves the point where it is.
    if (std::fabs(n.z) > geDefaultTolerance.vectorTolerance) p.z = o.z - (n.x * (p.x - o.x) + n.y * (p.y - o.y)) / n.z;
    p.transformBy(matrix);
    result.append(OdGeFlatPoint(p.x, p.y));
  }
}

void clipBoundaryFrontBack(const OdGeFlatPoint* points, int count, OdGeFlatPointArray& result, const OdGePlane& plane,
                           const OdGeMatrix3d& matrix, bool front, double frontDistance, bool back, double backDistance,
                           const OdGeTolerance& tol) {
  if (!front && !back) {
    mapBoundaryThroughPlane(points, count, result, plane, matrix);
    return;
  }
  const OdGeVector3d n = plane.normal();
  const double z = plane.originPoint().z;
  // A plane of constant z is kept or dropped as a whole: it survives when its z is at least the
  // front distance and at most the back distance.
  if (n.isParallelTo(OdGeVector3d(0, 0, 1), geDefaultTolerance)) {
    result.eraseAll();
    if ((front && frontDistance > z) || (back && backDistance < z)) return;
    mapBoundaryThroughPlane(points, count, result, plane, matrix);
    return;
  }
  OdGeFlatPointArray work;
  mapBoundaryThroughPlane(points, count, work, plane, matrix);
  OdGeVector3d axis(0, 0, 1);
  axis.transformBy(matrix);
  const OdGeFlatVector d(axis.x, axis.y);
  // The half-plane through the line where z = distance meets the plane, facing along the mapped z axis.
  auto clipAt = [&](double distance, const OdGeFlatVector& normal, OdGeFlatPointArray& out) {
    const OdGePlane level(OdGePoint3d(0, 0, distance), OdGeVector3d(0, 0, 1));
    OdGeLine3d line;
    out.eraseAll();
    if (!plane.intersectWith(level, line, tol)) return;
    OdGePoint3d p = line.basePoint();
    p.transformBy(matrix);
    const OdGeFlatPointArray in = work;
    clipPolygonByHalfPlane(in.getPtr(), static_cast<int>(in.length()), out, OdGeFlatPoint(p.x, p.y), normal, tol);
  };
  if (front) {
    clipAt(frontDistance, d, result);
    // The back clip reads from work, so the front's outcome has to be stored there for both limits
    // to apply.
    work = result;
  }
  if (back) clipAt(backDistance, d.negated(), result);
}

bool splitPolygonByLine(const OdGeFlatPointArray& polygon, OdArray<OdGeFlatPointArray>& pieces,
                        const OdGeFlatPoint& linePoint, const OdGeFlatVector& normal, const OdGeTolerance& tol) {
  return splitByCut(polygon, pieces, LineCut{linePoint, normal, tol});
}

bool splitPolygonByLine(const OdArray<OdGeFlatPointArray>& polygons, OdArray<OdGeFlatPointArray>& pieces,
                        const OdGeFlatPoint& linePoint, const OdGeFlatVector& normal, const OdGeTolerance& tol) {
  // The call stands before the || so that each polygon is split even after an earlier one has
  // reported a change.
  bool changed = false;
  for (const OdGeFlatPointArray& p : polygons)
    changed = splitPolygonByLine(p, pieces, linePoint, normal, tol) || changed;
  return changed;
}

bool splitPolygonByPlane(const OdGePoint3dArray& polygon, OdArray<OdGePoint3dArray>& pieces, const OdGePoint3d& origin,
                         const OdGeVector3d& normal, const OdGeTolerance& tol) {
  // The normal is brought to unit length because PlaneCut takes its products as distances.
  return splitByCut(polygon, pieces, PlaneCut{origin, normal.normal(geZeroTolerance), tol});
}

bool splitPolygonByPlane(const OdArray<OdGePoint3dArray>& polygons, OdArray<OdGePoint3dArray>& pieces,
                         const OdGePoint3d& origin, const OdGeVector3d& normal, const OdGeTolerance& tol) {
  bool changed = false;
  for (const OdGePoint3dArray& p : polygons) changed = splitPolygonByPlane(p, pieces, origin, normal, tol) || changed;
  return changed;
}

// Appends the parts of the segment inside the polygon. Returns true when it meets an edge or loses
// a part, so a mere touch of the boundary counts as well. For the square from (0,0) to (4,4), the
// segment (-2,2)-(6,2) has stops at x = -2, 0, 4 and 6, and only the middle interval is kept:
// (0,2)-(4,2).
bool clipSegmentByPolygon(const OdGeLineSeg2d& segment, const OdGeFlatPointArray& polygon,
                          OdArray<OdGeLineSeg2d>& segments, const OdGeTolerance& tol) {
  const OdGeFlatPoint a = segment.startPoint(), b = segment.endPoint();
  const int n = static_cast<int>(polygon.length());
  const OdGeFlatPoint* poly = polygon.getPtr();
  std::vector<OdGeFlatPoint> cuts;
  const OdGeLineSeg2dImpl seg(a, b);
  for (int i = 0; i < n; ++i) {
    const OdGeLineSeg2dImpl edge(poly[i], poly[(i + 1) % n]);
    OdGeFlatPoint x;
    if (seg.intersectWith(&edge, x, geDefaultTolerance)) cuts.push_back(x);
  }
  const bool crossed = !cuts.empty();
  cuts.push_back(a);
  cuts.push_back(b);
  // The points all lie along the segment, so the distance from its start puts them in order.
  std::sort(cuts.begin(), cuts.end(),
            [&a](const OdGeFlatPoint& p, const OdGeFlatPoint& q) { return a.distanceTo(p) < a.distanceTo(q); });
  // Points closer than the tolerance count as one.
  std::vector<OdGeFlatPoint> stops;
  for (const OdGeFlatPoint& p : cuts)
    if (stops.empty() || stops.back().distanceTo(p) >= tol.pointTolerance) stops.push_back(p);
  bool cutAway = crossed;
  // Runs of intervals whose middles lie inside or on the boundary become the parts.
  int runStart = -1;
  for (size_t i = 0; i + 1 < stops.size(); ++i) {
    const OdGeFlatPoint mid((stops[i].x + stops[i + 1].x) / 2, (stops[i].y + stops[i + 1].y) / 2);
    const bool kept = pointInPolygon(mid, poly, n, tol) != 0;
    if (kept && runStart < 0) runStart = static_cast<int>(i);
    if (!kept) cutAway = true;
    // A run ends at the first interval outside or at the last stop. Neighbouring kept intervals
    // stay one part, so touching a vertex from inside does not split the segment.
    if ((!kept || i + 2 == stops.size()) && runStart >= 0) {
      const size_t last = kept ? i + 1 : i;
      segments.append(OdGeLineSeg2d(stops[static_cast<size_t>(runStart)], stops[last]));
      runStart = -1;
    }
  }
  // A segment shorter than the tolerance has a single stop and yields no part; the answer then
  // depends only on whether its start lies outside.
  if (stops.size() < 2) cutAway = pointInPolygon(a, poly, n, tol) == 0;
  return cutAway;
}
