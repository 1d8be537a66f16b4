#pragma once
// The steps both tessellators share, over their two kinds of records. Included only by the two
// tessellator sources. Records supplies the contour and vertex types and how records are made,
// freed and chained:
//   Handle                                      what holds a contour (a pointer or a counted reference)
//   static V* allocateVertex(C* owner);         zeroed
//   static void freeVertex(C* contour, V* v);
//   static Handle newContour(const C* like);    the same points and flat flag, clockwise clear
//   static C* raw(const Handle& h);
//   static void insertAfter(C* c, const Handle& piece);
//   static C* next(const C* c);
//   static void unlinkAfter(C* predecessor);    may destroy the unlinked contour
//   static constexpr bool kPiecesOwnTheirVertices;

#include <algorithm>
#include <cmath>

#include "geometry/curves/OdGeLineSeg2dImpl.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/tess/OdGeTess2.h"
#include "runtime/containers/OdArray.h"

namespace odGeTessSteps {

inline double cross(const OdGeFlatVector& a, const OdGeFlatVector& b) { return a.x * b.y - a.y * b.x; }

bool isInConePoints(const OdGeFlatPoint& a, const OdGeFlatPoint& prev, const OdGeFlatPoint& next,
                    const OdGeFlatPoint& b);
bool probeRayPoints(const OdGeFlatPoint& v, const OdGeFlatPoint& prev, const OdGeFlatPoint& next, OdGeFlatPoint& end,
                    double length, const OdGeTolerance& tol);

template <class V>
OdGeFlatPoint pointOf(const V* v) {
  const auto* c = v->owner;
  if (c->flags & OdGeTess2::kFlatPoints) return static_cast<const OdGeFlatPoint*>(c->points)[v->pointIndex];
  const OdGePoint3d& p = static_cast<const OdGePoint3d*>(c->points)[v->pointIndex];
  return OdGeFlatPoint(p.x, p.y);
}

template <class V>
bool isInCone(const V* a, const V* b) {
  return isInConePoints(pointOf(a), pointOf(a->prev), pointOf(a->next), pointOf(b));
}

template <class V>
bool probeRay(const V* v, OdGeFlatPoint& end, double length, double tol) {
  return probeRayPoints(pointOf(v), pointOf(v->prev), pointOf(v->next), end, length, OdGeTolerance{tol, tol});
}

template <class Records>
struct Steps {
  using C = typename Records::Contour;
  using V = typename Records::Vertex;
  struct Hit {
    V* start;
    double param;
  };
  using Hits = OdArray<Hit>;

  // Bridge searches move to nearer candidates; equal distances could otherwise cycle.
  static constexpr int kMaxBridgeSteps = 1000;

  static int ringSize(const C* c) {
    const V* f = c->firstVertex;
    if (!f) return 0;
    int n = 0;
    const V* v = f;
    do {
      ++n;
      v = v->next;
    } while (v != f);
    return n;
  }

  // Whether the chain is small enough and finite; the quadratic steps are not run otherwise.
  static bool admits(const C* first) {
    long long total = 0;
    for (const C* c = first; c; c = Records::next(c)) {
      const V* f = c->firstVertex;
      if (!f) continue;
      const V* v = f;
      do {
        const OdGeFlatPoint p = pointOf(v);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || ++total > OdGeTess2::kMaxTessellationVertices) return false;
        v = v->next;
      } while (v != f);
    }
    return true;
  }

  using Handle = typename Records::Handle;

  static V* newVertex(C* owner) {
    V* v = Records::allocateVertex(owner);
    v->owner = owner;
    return v;
  }

  static V* addVertex(C* c, OdInt32 pointIndex, OdInt32 edgeValue) {
    V* v = newVertex(c);
    v->pointIndex = pointIndex;
    v->edgeValue = edgeValue;
    append(c, v);
    return v;
  }

  // Copies of the contours in order (only the first unless whole), over the first one's points.
  static Handle copyChain(const C* source, bool whole) {
    Handle first{};
    C* last = nullptr;
    for (const C* s = source; s; s = whole ? Records::next(s) : nullptr) {
      const Handle copy = Records::newContour(source);
      C* c = Records::raw(copy);
      c->flags |= s->flags & OdGeTess2::kClockwise;
      if (const V* f = s->firstVertex) {
        const V* v = f;
        do {
          addVertex(c, v->pointIndex, v->edgeValue);
          v = v->next;
        } while (v != f);
      }
      if (last)
        Records::insertAfter(last, copy);
      else
        first = copy;
      last = c;
    }
    return first;
  }

  static C* newPieceAfter(C* c) {
    const Handle piece = Records::newContour(c);
    Records::insertAfter(c, piece);
    return Records::raw(piece);
  }

  static V* copyOf(const V* v, C* owner) {
    V* c = newVertex(owner);
    c->pointIndex = v->pointIndex;
    c->edgeValue = 0;
    return c;
  }

  static void insertBefore(V* fresh, V* at) {
    fresh->prev = at->prev;
    fresh->next = at;
    at->prev->next = fresh;
    at->prev = fresh;
  }

  static void link(V* from, V* to) {
    from->next = to;
    to->prev = from;
  }

  // The ring from the vertex on becomes a new contour right after this one.
  static C* cutOff(C* c, V* first) {
    C* piece = newPieceAfter(c);
    piece->firstVertex = first;
    if (Records::kPiecesOwnTheirVertices) {
      V* v = first;
      do {
        v->owner = piece;
        v = v->next;
      } while (v != first);
    }
    return piece;
  }

  static void append(C* c, V* v) {
    if (!c->firstVertex) {
      c->firstVertex = v->next = v->prev = v;
      return;
    }
    insertBefore(v, c->firstVertex);
  }

  static void unlinkVertex(C* c, V* v) {
    if (v->next == v) {
      c->firstVertex = nullptr;
    } else {
      v->prev->next = v->next;
      v->next->prev = v->prev;
      if (c->firstVertex == v) c->firstVertex = v->next;
    }
    Records::freeVertex(c, v);
  }

  static void unlink(C* first, const C* target) {
    for (C* c = first; c; c = Records::next(c)) {
      if (Records::next(c) == target) {
        Records::unlinkAfter(c);
        return;
      }
    }
  }

  static double sizeOfExtents(const C* c, double& diagonal) {
    diagonal = 0.0;
    const V* f = c->firstVertex;
    if (!f) return 0.0;
    OdGeFlatPoint lo = pointOf(f), hi = lo;
    const V* v = f;
    do {
      const OdGeFlatPoint p = pointOf(v);
      lo.set(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y));
      hi.set(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y));
      v = v->next;
    } while (v != f);
    diagonal = (hi - lo).length();
    return std::fmax(
        diagonal, std::fmax(std::fmax(std::fabs(lo.x), std::fabs(lo.y)), std::fmax(std::fabs(hi.x), std::fabs(hi.y))));
  }

  static void removeCoincidentVertices(C* first, double tol) {
    const OdGeTolerance t{tol, tol};
    for (C* c = first; c; c = Records::next(c)) {
      V* f = c->firstVertex;
      if (!f || f->next == f) continue;
      V* v = f;
      bool ended = false;
      while (!ended) {
        for (;;) {
          V* s = v->next;
          if (!pointOf(s).isEqualTo(pointOf(v), t)) break;
          if (s == c->firstVertex) {
            // The ring closes on a copy of its first point: the last vertex goes, and the walk ends.
            unlinkVertex(c, v);
            ended = true;
            break;
          }
          unlinkVertex(c, s);
        }
        if (ended) break;
        v = v->next;
        ended = v == c->firstVertex;
      }
    }
  }

  static void computeOrientation(C* first, bool whole) {
    for (C* c = first; c; c = whole ? Records::next(c) : nullptr) {
      double sum = 0.0;
      if (const V* f = c->firstVertex) {
        const V* v = f;
        do {
          const OdGeFlatPoint p = pointOf(v), q = pointOf(v->next);
          sum += p.y * q.x - p.x * q.y;
          v = v->next;
        } while (v != f);
      }
      if (sum * 0.5 >= 0.0)
        c->flags |= OdGeTess2::kClockwise;
      else
        c->flags &= ~OdGeTess2::kClockwise;
    }
  }

  // Each vertex takes the edge value of its former predecessor, so the value stays with its edge.
  static void reverse(C* c) {
    if (V* f = c->firstVertex) {
      OdInt32 carry = f->prev->edgeValue;
      V* v = f;
      do {
        V* next = v->next;
        std::swap(carry, v->edgeValue);
        std::swap(v->next, v->prev);
        v = next;
      } while (v != f);
    }
    c->flags ^= OdGeTess2::kClockwise;
  }

  // Joins the other ring into this one by the bridge edges a' -> b and b' -> a.
  static void mergeAt(C* self, V* a, C* other, V* b) {
    V* a2 = copyOf(a, self);
    insertBefore(a2, a);
    V* b2 = copyOf(b, other);
    insertBefore(b2, b);
    V* v = b;
    do {
      v->owner = self;
      v = v->next;
    } while (v != b);
    link(a2, b);
    link(b2, a);
    other->firstVertex = nullptr;
  }

  // Cuts the ring along a -> b: this contour keeps a .. b' and the new piece after it b .. a'.
  static C* split(C* self, V* a, V* b) {
    V* a2 = copyOf(a, a->owner);
    insertBefore(a2, a);
    V* b2 = copyOf(b, b->owner);
    insertBefore(b2, b);
    link(b2, a);
    link(a2, b);
    self->firstVertex = a;
    return cutOff(self, b);
  }

  // A vertex that lies on a non-adjacent edge of its own ring cuts the ring there in two.
  static bool splitAtTouchingVertex(C* c) {
    V* f = c->firstVertex;
    if (!f) return false;
    V* q = f;
    do {
      const OdGeFlatPoint qp = pointOf(q);
      for (V* s = q->next->next; s != q->prev && s != q; s = s->next) {
        V* n = s->next;
        const OdGeLineSeg2dImpl seg(pointOf(s), pointOf(n));
        if (!seg.isOn(qp, geDefaultTolerance)) continue;
        c->flags &= ~OdGeTess2::kProbeMark;
        const double t = seg.paramOf(qp, geDefaultTolerance);
        if (std::fabs(t - 1.0) > 1e-10) {
          V* v = newVertex(s->owner);
          v->pointIndex = q->pointIndex;
          v->edgeValue = n->edgeValue;
          insertBefore(v, n);
          n = v;
        }
        V* before = q->prev;
        c->firstVertex = before;
        link(before, n);
        link(s, q);
        cutOff(c, q);
        return true;
      }
      q = q->next;
    } while (q != f);
    return false;
  }

  static bool segmentHit(const OdGeFlatPoint& v, const OdGeFlatPoint& p, double l2, const OdGeFlatPoint& c,
                         const OdGeFlatPoint& d, double& t, double e2) {
    return OdGeTess2::segmentHitParameter(v, p, l2, c, d, t, e2);
  }

  // The edges crossed by the segment from v to p (to the vertex w when given), nearest first.
  static bool collectHits(const C* owner, const V* v, const OdGeFlatPoint& p, const V* w, Hits& hits, bool whole) {
    hits.eraseAll();
    const double e = owner->tolerance, e2 = e * e;
    const OdGeFlatPoint vp = pointOf(v);
    const double l2 = (p - vp).lengthSquared();
    const double minX = std::fmin(vp.x, p.x) - e, maxX = std::fmax(vp.x, p.x) + e;
    const double minY = std::fmin(vp.y, p.y) - e, maxY = std::fmax(vp.y, p.y) + e;
    for (const C* k = owner; k; k = whole ? Records::next(k) : nullptr) {
      V* f = k->firstVertex;
      if (!f) continue;
      V* a = f;
      do {
        V* b = a->next;
        const bool skipped = a->pointIndex == v->pointIndex || b->pointIndex == v->pointIndex ||
                             (w && (a->pointIndex == w->pointIndex || b->pointIndex == w->pointIndex));
        if (!skipped) {
          const OdGeFlatPoint ap = pointOf(a), bp = pointOf(b);
          const bool outside = (ap.x < minX && bp.x < minX) || (ap.x > maxX && bp.x > maxX) ||
                               (ap.y < minY && bp.y < minY) || (ap.y > maxY && bp.y > maxY);
          double t = 0.0;
          if (!outside && segmentHit(vp, p, l2, ap, bp, t, e2)) hits.append(Hit{a, t});
        }
        a = b;
      } while (a != f);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& x, const Hit& y) { return x.param < y.param; });
    return !hits.isEmpty();
  }

  static V* findBridgeVertex(const C* owner, Hits& hits, V* v, bool sameChain) {
    const double e = owner->tolerance;
    const OdGeFlatPoint vp = pointOf(v);
    double best = 1e300;
    for (int step = 0; step < kMaxBridgeSteps && !hits.isEmpty(); ++step) {
      V* chosen = nullptr;
      double distance = 0.0;
      for (;;) {
        V* ev = hits[0].start;
        V* fv = ev->next;
        if (sameChain && ev->owner == v->owner) return nullptr;
        const bool useE = v != ev->prev && isInCone(ev, v) && isInCone(v, ev);
        const bool useF = v != fv->next && isInCone(fv, v) && isInCone(v, fv);
        const double de = (pointOf(ev) - vp).lengthSquared(), df = (pointOf(fv) - vp).lengthSquared();
        if (useE && (!useF || de <= df)) {
          chosen = ev;
          distance = de;
        } else if (useF) {
          chosen = fv;
          distance = df;
        } else {
          // Only when the first two hits are the two directions of one edge is the next one tried.
          if (hits.length() < 2) return nullptr;
          const V* h0 = hits[0].start;
          const V* h1 = hits[1].start;
          if (h0->pointIndex != h1->next->pointIndex || h0->next->pointIndex != h1->pointIndex) return nullptr;
          hits.removeAt(0);
          continue;
        }
        break;
      }
      if (distance > best || distance <= e) return nullptr;
      best = distance;
      if (!collectHits(owner, v, pointOf(chosen), chosen, hits, sameChain)) return chosen;
    }
    return nullptr;
  }

  // Joins every hole to the outer ring H by bridge edges; holes that cannot be bridged are dropped.
  static void mergeHoles(C* h, double d) {
    const double e = h->tolerance, length = 1.1 * d;
    removeCoincidentVertices(h, e);
    computeOrientation(h, false);
    if (!(h->flags & OdGeTess2::kClockwise)) reverse(h);
    for (C* k = Records::next(h); k; k = Records::next(k)) {
      computeOrientation(k, false);
      if (k->flags & OdGeTess2::kClockwise) reverse(k);
    }
    Hits hits;
    hits.reserve(30);
    while (C* hole = Records::next(h)) {
      if (ringSize(hole) < 3) {
        Records::unlinkAfter(h);
        continue;
      }
      bool reversedOnce = false, skipFirst = false, done = false;
      while (!done) {
        V* stop = hole->firstVertex;
        V* r = skipFirst ? stop->next : stop;
        bool bridged = false;
        do {
          OdGeFlatPoint p;
          if (probeRay(r, p, length, e) && collectHits(h, r, p, nullptr, hits, true) && hits[0].start->owner != hole) {
            if (V* t = findBridgeVertex(h, hits, r, true)) {
              C* target = t->owner;
              if (target == h) {
                mergeAt(h, t, hole, r);
                Records::unlinkAfter(h);
                done = true;
              } else {
                // Joined to the other hole first; the merged hole is worked on again as a new one.
                mergeAt(hole, r, target, t);
                unlink(h, target);
                reversedOnce = skipFirst = false;
              }
              bridged = true;
              break;
            }
          }
          r = r->next;
        } while (r != stop);
        if (bridged) continue;
        int crossings = 1;
        for (unsigned i = 1; i < hits.length(); ++i)
          if (hits[i].start->owner == hole) ++crossings;
        if (crossings % 2 == 0 || reversedOnce) {
          Records::unlinkAfter(h);  // its area is filled with the outer ring's
          done = true;
        } else {
          reverse(hole);
          reversedOnce = skipFirst = true;
        }
      }
    }
  }

  // Cuts every ring of the chain along diagonals until each piece is convex or a triangle.
  static void splitConvex(C* h, double d) {
    const double length = 1.1 * d;
    Hits hits;
    hits.reserve(30);
    for (C* c = h; c; c = Records::next(c)) {
      c->tolerance = h->tolerance;
      const double e = c->tolerance;
      for (;;) {
        if (ringSize(c) <= 3) break;
        c->flags &= ~OdGeTess2::kProbeMark;
        bool didSplit = false;
        V* q = c->firstVertex;
        do {
          OdGeFlatPoint p;
          if (probeRay(q, p, length, e)) {
            c->flags |= OdGeTess2::kProbeMark;
            if (collectHits(c, q, p, nullptr, hits, false)) {
              if (V* r = findBridgeVertex(c, hits, q, false)) {
                c->flags &= ~OdGeTess2::kProbeMark;
                split(c, q, r);
                didSplit = true;
                break;
              }
            }
          }
          q = q->next;
        } while (q != c->firstVertex);
        if (didSplit) continue;
        if ((c->flags & OdGeTess2::kProbeMark) && splitAtTouchingVertex(c)) continue;
        break;
      }
    }
  }

  // The working chain (the input or its copy) after both phases.
  static C* run(C* w, OdUInt32 flags, double tol) {
    double d = 0.0;
    sizeOfExtents(w, d);
    w->tolerance = (tol > 0.0 ? tol : 1e-9) * d;
    if (!(flags & OdGeTess2::kSkipHoles)) mergeHoles(w, d);
    splitConvex(w, d);
    return w;
  }
};

}  // namespace odGeTessSteps
