/*
 * Finds meeting points numerically, with both sides treated as parametrised tracks.
 * intersectModelEdges wraps the model's edges and the other entity in Track objects, takes the
 * scale of all sampling and tolerances from the box of the edges, and has sampleTrack turn each
 * track into a chain of chords. Chord pairs that pass a box test go to closestOnSegments for a
 * starting guess, and refine then works on the true curves. With a projection plane, distances are
 * measured after Flatten has removed the part along the normal. GeTrack and CurveEntityTrack only
 * borrow their curves, which must outlive them.
 */
#include "solid/OdSolidModelIntersect.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "database/entity/OdDbCurve.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbLine.h"
#include "entities/curves/OdDbRay.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/math/OdGeParamInterval.h"
#include "geometry/surfaces/OdGePlane.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

namespace {

// A curve walked by its parameter over [lo, hi].
class Track {
 public:
  virtual ~Track() = default;
  // The point and first derivative at t; false where the curve gives none.
  virtual bool eval(double t, OdGePoint3d& point, OdGeVector3d& derivative) const = 0;
  // Both ends belong to the track. refine clamps its parameters to them, so they also decide
  // whether a curve can be met past its end.
  double lo = 0.0, hi = 0.0;
};

class GeTrack : public Track {
 public:
  GeTrack(const OdGeCurve3d* curve, double from, double to) : m_curve(curve) {
    lo = from;
    hi = to;
  }
  bool eval(double t, OdGePoint3d& point, OdGeVector3d& derivative) const override {
    OdGeVector3dArray derivatives;
    point = m_curve->evalPoint(t, 1, derivatives);
    // A zero vector stands in for a missing derivative; refine then sees a zero determinant and no
    // longer solves for both parameters.
    derivative = derivatives.isEmpty() ? OdGeVector3d() : derivatives[0];
    return true;
  }

 private:
  const OdGeCurve3d* m_curve;
};

class LineTrack : public Track {
 public:
  LineTrack(const OdGePoint3d& base, const OdGeVector3d& direction, double from, double to)
      : m_base(base), m_direction(direction) {
    lo = from;
    hi = to;
  }
  bool eval(double t, OdGePoint3d& point, OdGeVector3d& derivative) const override {
    point = m_base + m_direction * t;
    derivative = m_direction;
    return true;
  }
  const OdGePoint3d& base() const { return m_base; }
  const OdGeVector3d& direction() const { return m_direction; }

 private:
  OdGePoint3d m_base;
  OdGeVector3d m_direction;
};

class CurveEntityTrack : public Track {
 public:
  // Leaves lo and hi at 0. The caller fills them in before eval, which needs the range for its
  // difference quotient.
  explicit CurveEntityTrack(const OdDbCurve* curve) : m_curve(curve) {}
  bool eval(double t, OdGePoint3d& point, OdGeVector3d& derivative) const override {
    if (m_curve->pointForParam(t, point) != eOk) return false;
    if (m_curve->firstDerivativeForParam(t, derivative) == eOk) return true;
    // Curves that give no derivative: a difference quotient inside the range.
    const double h = 1e-7 * std::max(hi - lo, 1e-9);
    // The window is cut at the ends, which makes the quotient one-sided there: over [0, 10] h is
    // 1e-6, and at t = 0 the window is [0, 1e-6]. An empty window counts as failure.
    const double a = std::max(lo, t - h), b = std::min(hi, t + h);
    OdGePoint3d pa, pb;
    if (!(b > a) || m_curve->pointForParam(a, pa) != eOk || m_curve->pointForParam(b, pb) != eOk) return false;
    derivative = (pb - pa) / (b - a);
    return true;
  }

 private:
  const OdDbCurve* m_curve;
};

struct Sample {
  double t;
  OdGePoint3d p;
};

// Projection onto the plane (nothing without one).
struct Flatten {
  const OdGePlane* plane = nullptr;
  // Has to be of unit length for the projections below to hold. With normal (0, 0, 1) and a plane
  // through z = 5, point (1, 2, 9) becomes (1, 2, 5) and vector (1, 2, 9) becomes (1, 2, 0).
  OdGeVector3d normal;
  OdGeVector3d vector(const OdGeVector3d& v) const { return plane ? v - normal * v.dot(normal) : v; }
  OdGePoint3d point(const OdGePoint3d& p) const {
    return plane ? p - normal * (p - plane->originPoint()).dot(normal) : p;
  }
};

bool finite(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The track as a chain of samples whose chords keep within the deviation (to a depth bound).
std::vector<Sample> sampleTrack(const Track& track, double deviation) {
  std::vector<Sample> out;
  // The negated comparison turns away a NaN bound too. An empty chain means that the track takes
  // no part in the search.
  if (!(track.hi >= track.lo) || !std::isfinite(track.lo) || !std::isfinite(track.hi)) return out;
  // Sixteen even starting spans keep a closed curve from being judged by one chord of no length.
  // Ten halvings of each limit a chain to 16 * 1024 + 1 = 16385 samples.
  constexpr int kStart = 16;
  constexpr int kMaxDepth = 10;
  OdGeVector3d d;
  auto at = [&](double t, Sample& s) {
    s.t = t;
    return track.eval(t, s.p, d) && finite(s.p);
  };
  struct Span {
    Sample a, b;
    int depth;
  };
  Sample first;
  if (!at(track.lo, first)) return out;
  out.push_back(first);
  if (track.hi == track.lo) return out;
  Sample previous = first;
  for (int k = 1; k <= kStart; ++k) {
    Sample next;
    // A failure here discards the whole track, while a failing midpoint below only ends the
    // halving of its span.
    if (!at(track.lo + (track.hi - track.lo) * k / kStart, next)) return std::vector<Sample>();
    std::vector<Span> stack{{previous, next, 0}};
    while (!stack.empty()) {
      Span span = stack.back();
      stack.pop_back();
      Sample middle;
      if (span.depth < kMaxDepth && at(0.5 * (span.a.t + span.b.t), middle)) {
        const OdGeVector3d chord = span.b.p - span.a.p;
        const double length = chord.length();
        const OdGeVector3d off = middle.p - span.a.p;
        // Distance of the midpoint from the chord's line, or from the end point when both ends
        // coincide. An infinite deviation never splits a span, which leaves the 17 starting
        // samples.
        const double away = length > 0.0 ? off.crossProduct(chord).length() / length : off.length();
        if (away > deviation) {
          // The second half goes on the stack first, so that the samples come out in order.
          stack.push_back({middle, span.b, span.depth + 1});
          stack.push_back({span.a, middle, span.depth + 1});
          continue;
        }
      }
      out.push_back(span.b);
    }
    previous = next;
  }
  return out;
}

// The parameters (along each segment, 0 to 1) of the closest points of two segments.
void closestOnSegments(const OdGePoint3d& a0, const OdGePoint3d& a1, const OdGePoint3d& b0, const OdGePoint3d& b1,
                       double& s, double& t) {
  const OdGeVector3d u = a1 - a0, v = b1 - b0, w = a0 - b0;
  const double a = u.dot(u), b = u.dot(v), c = v.dot(v), d = u.dot(w), e = v.dot(w);
  const double den = a * c - b * b;
  // Solve for s on the unbounded lines, take the best t for it, then the best s for the clamped t.
  // For a from (0, 0, 0) to (2, 0, 0) and b from (1, -1, 0) to (1, 3, 0), den is 64, s = 32 / 64 =
  // 0.5 and t = 4 / 16 = 0.25. Parallel or zero-length segments start from s = 0.
  s = den > 1e-300 ? std::clamp((b * e - c * d) / den, 0.0, 1.0) : 0.0;
  t = c > 1e-300 ? std::clamp((b * s + e) / c, 0.0, 1.0) : 0.0;
  s = a > 1e-300 ? std::clamp((b * t - d) / a, 0.0, 1.0) : 0.0;
}

// Newton steps on the two parameters from the guess; true with the meeting point when the two
// curves come within the tolerance.
bool refine(const Track& a, const Track& b, const Flatten& flat, double s, double t, double tolerance, double& sOut,
            double& tOut) {
  OdGePoint3d pa, pb;
  OdGeVector3d da, db;
  // The smallest gap is kept apart from the current step, since a step can also move the points
  // further apart. A NaN gap never becomes the best, so it cannot pass for a meeting.
  double best = HUGE_VAL;
  for (int i = 0; i < 40; ++i) {
    if (!a.eval(s, pa, da) || !b.eval(t, pb, db)) return false;
    const OdGeVector3d r = flat.vector(pa - pb);
    const double gap = r.length();
    if (gap < best) {
      best = gap;
      sOut = s;
      tOut = t;
    }
    if (gap <= tolerance * 1e-3) break;
    const OdGeVector3d ja = flat.vector(da), jb = -flat.vector(db);
    // Least-squares step on the gap vector r. For the lines (s, 0, 0) and (2, t - 1, 0) from s = t
    // = 0, r is (-2, 1, 0), g1 = 2, g2 = 1 and det = 1, so a single step reaches s = 2, t = 1,
    // where they meet.
    const double m11 = ja.dot(ja), m12 = ja.dot(jb), m22 = jb.dot(jb);
    const double g1 = -ja.dot(r), g2 = -jb.dot(r);
    const double det = m11 * m22 - m12 * m12;
    double ds = 0.0, dt = 0.0;
    if (std::fabs(det) > 1e-24 * std::max(1.0, m11 * m22)) {
      ds = (g1 * m22 - g2 * m12) / det;
      dt = (m11 * g2 - m12 * g1) / det;
    } else if (m11 > 1e-300) {
      ds = g1 / m11;  // tangent curves: slide along the first only
    } else {
      break;
    }
    // Clamping holds the search to both tracks. When neither parameter moves, further rounds would
    // only repeat this one.
    const double ns = std::clamp(s + ds, a.lo, a.hi), nt = std::clamp(t + dt, b.lo, b.hi);
    if (ns == s && nt == t) break;
    s = ns;
    t = nt;
  }
  return best <= tolerance;
}

// The parameter range of a straight line that covers the box (seen along the plane when there
// is one), a little widened; false when the line shows as a point.
bool lineRangeOver(const OdGePoint3d& base, const OdGeVector3d& direction, const std::vector<OdGePoint3d>& corners,
                   const Flatten& flat, double& from, double& to) {
  const OdGeVector3d d = flat.vector(direction);
  const double dd = d.dot(d);
  if (!(dd > 1e-24) || corners.empty()) return false;
  from = HUGE_VAL;
  to = -HUGE_VAL;
  for (const OdGePoint3d& c : corners) {
    // Parameter of the corner's foot on the line. With the base at the origin, direction (2, 0, 0)
    // and corners from x = 10 to x = 14, t runs from 5 to 7, and the margin of 0.2 widens that to
    // 4.8 and 7.2.
    const double t = flat.vector(c - base).dot(d) / dd;
    from = std::min(from, t);
    to = std::max(to, t);
  }
  const double margin = 0.1 * (to - from) + 1e-9;
  from -= margin;
  to += margin;
  return std::isfinite(from) && std::isfinite(to);
}

void appendGeTracks(const OdGeCurve3dSharedArray& curves, std::vector<std::unique_ptr<Track>>& tracks) {
  for (const std::shared_ptr<OdGeCurve3d>& curve : curves) {
    if (!curve) continue;
    OdGeParamInterval range;
    curve->getInterval(range);
    if (!range.hasBothBounds()) continue;  // a model edge always ends
    // Only the raw pointer goes into the track, so the array passed in must live as long as the
    // tracks.
    tracks.push_back(std::make_unique<GeTrack>(curve.get(), range.lowerLimit(), range.upperLimit()));
  }
}

}  // namespace

OdResult intersectModelEdges(const OdGeCurve3dSharedArray& edges, const OdDbEntity* other,
                             const OdGeCurve3dSharedArray* otherEdges, int kind, const OdGePlane* projection,
                             OdGePoint3dArray& points) {
  if (!other) return eNullObjectPointer;
  const bool extendOther = kind == kModelIntersectExtendOther || kind == kModelIntersectExtendBoth;
  Flatten flat;
  if (projection) {
    flat.plane = projection;
    flat.normal = projection->normal();
    if (!(flat.normal.length() > 0.0)) return eInvalidInput;
    flat.normal = flat.normal.normal();
  }

  std::vector<std::unique_ptr<Track>> mine;
  appendGeTracks(edges, mine);
  if (mine.empty()) return eOk;

  // The scale of the model sets the sampling and the tolerances.
  std::vector<std::vector<Sample>> mineSamples;
  OdGePoint3d lo(HUGE_VAL, HUGE_VAL, HUGE_VAL), hi(-HUGE_VAL, -HUGE_VAL, -HUGE_VAL);
  for (const auto& track : mine) {
    OdGePoint3d a, b;
    OdGeVector3d d;
    if (track->eval(track->lo, a, d) && track->eval(track->hi, b, d) && finite(a) && finite(b)) {
      for (const OdGePoint3d& p : {a, b}) {
        lo.set(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi.set(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
      }
    }
  }
  // A first coarse pass gives the box of curved edges too.
  for (const auto& track : mine)
    for (const Sample& s : sampleTrack(*track, HUGE_VAL)) {
      lo.set(std::min(lo.x, s.p.x), std::min(lo.y, s.p.y), std::min(lo.z, s.p.z));
      hi.set(std::max(hi.x, s.p.x), std::max(hi.y, s.p.y), std::max(hi.z, s.p.z));
    }
  // Still infinite when no track gave a finite sample. Like a model without bounded edges, that is
  // an empty result and no error.
  if (!finite(lo) || !finite(hi)) return eOk;
  // The floor keeps a point-like model from a deviation of zero. For a size of 100 the deviation
  // is 0.1 and the tolerance 1e-7; further down, near is about 0.4 and same is 1e-5.
  const double size = std::max((hi - lo).length(), 1e-6);
  const double deviation = 1e-3 * size;
  const double tolerance = 1e-9 * std::max(1.0, size);
  std::vector<OdGePoint3d> corners;
  // The bits of k pick the side for each axis: k = 5 takes hi.x, lo.y and hi.z.
  for (int k = 0; k < 8; ++k) corners.emplace_back(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z);

  // The other side as tracks; their lifetimes are those of these holders.
  std::vector<std::unique_ptr<Track>> theirs;
  std::unique_ptr<OdGeCircArc3d> circle;
  // Edges handed in win over the entity's class. The general curve case has to stay behind the
  // special ones; an arc that is not extended falls through to it and keeps its own ends.
  if (otherEdges) {
    appendGeTracks(*otherEdges, theirs);
  } else if (const OdDbLinePtr line = OdDbLinePtr::cast(other); !line.isNull()) {
    const OdGePoint3d start = line->fetchStartPoint();
    const OdGeVector3d along = line->fetchEndPoint() - start;
    double from = 0.0, to = 1.0;
    if (!extendOther || lineRangeOver(start, along, corners, flat, from, to))
      theirs.push_back(std::make_unique<LineTrack>(start, along, extendOther ? from : 0.0, extendOther ? to : 1.0));
  } else if ((OdDbRay::desc() && other->supportsInterface(OdDbRay::desc())) ||
             (OdDbXline::desc() && other->supportsInterface(OdDbXline::desc()))) {
    const bool ray = (OdDbRay::desc() && other->supportsInterface(OdDbRay::desc()));
    const OdGePoint3d base =
        ray ? OdDbRayPtr::cast(other)->fetchBasePoint() : OdDbXlinePtr::cast(other)->fetchBasePoint();
    const OdGeVector3d along =
        ray ? OdDbRayPtr::cast(other)->fetchUnitDir() : OdDbXlinePtr::cast(other)->fetchUnitDir();
    double from = 0.0, to = 0.0;
    if (lineRangeOver(base, along, corners, flat, from, to)) {
      // A ray starts at parameter 0. When the box lies wholly behind it, to ends up below from and
      // no track is added.
      if (ray && !extendOther) from = std::max(from, 0.0);
      if (to >= from) theirs.push_back(std::make_unique<LineTrack>(base, along, from, to));
    }
  } else if (const OdDbArcPtr arc = extendOther ? OdDbArcPtr::cast(other) : OdDbArcPtr(); !arc.isNull()) {
    // Extended, an arc is its whole circle.
    circle = std::make_unique<OdGeCircArc3d>(arc->fetchCenter(), arc->fetchNormal(), arc->fetchRadius());
    theirs.push_back(std::make_unique<GeTrack>(circle.get(), 0.0, kTurn));
  } else if (const OdSmartPtr<OdDbCurve> curve = OdSmartPtr<OdDbCurve>::cast(other); !curve.isNull()) {
    auto track = std::make_unique<CurveEntityTrack>(curve.get());
    if (curve->fetchStartParam(track->lo) != eOk || curve->fetchEndParam(track->hi) != eOk) return eNotApplicable;
    theirs.push_back(std::move(track));
  } else {
    return eNotImplementedYet;
  }

  // Sampled a second time, now with the deviation that the box has made known.
  for (const auto& track : mine) mineSamples.push_back(sampleTrack(*track, deviation));
  std::vector<std::vector<Sample>> theirSamples;
  for (const auto& track : theirs) theirSamples.push_back(sampleTrack(*track, deviation));

  // Each chain may leave its curve by about one deviation, so curves that meet can have chords
  // about two deviations apart; four leaves some slack.
  const double near = 4.0 * deviation + tolerance;
  const double same = 1e-7 * std::max(1.0, size);
  // A meeting close to a shared sample or vertex is found from several chord pairs but kept once.
  // Points that were in the caller's array on entry count as known too.
  auto known = [&](const OdGePoint3d& p) {
    for (const OdGePoint3d& q : points)
      if (p.distanceTo(q) <= same) return true;
    return false;
  };
  for (size_t i = 0; i < mine.size(); ++i) {
    const std::vector<Sample>& a = mineSamples[i];
    for (size_t j = 0; j < theirs.size(); ++j) {
      const std::vector<Sample>& b = theirSamples[j];
      // Written as ka + 1 < size because size - 1 would wrap round for an empty chain.
      for (size_t ka = 0; ka + 1 < a.size(); ++ka) {
        const OdGePoint3d a0 = flat.point(a[ka].p), a1 = flat.point(a[ka + 1].p);
        for (size_t kb = 0; kb + 1 < b.size(); ++kb) {
          const OdGePoint3d b0 = flat.point(b[kb].p), b1 = flat.point(b[kb + 1].p);
          // Boxes of the two segments apart by more than the sampling error: no meeting there.
          if (std::max(a0.x, a1.x) + near < std::min(b0.x, b1.x) ||
              std::max(b0.x, b1.x) + near < std::min(a0.x, a1.x) ||
              std::max(a0.y, a1.y) + near < std::min(b0.y, b1.y) ||
              std::max(b0.y, b1.y) + near < std::min(a0.y, a1.y) ||
              std::max(a0.z, a1.z) + near < std::min(b0.z, b1.z) || std::max(b0.z, b1.z) + near < std::min(a0.z, a1.z))
            continue;
          double fs = 0.0, ft = 0.0;
          closestOnSegments(a0, a1, b0, b1, fs, ft);
          const OdGePoint3d pa = a0 + (a1 - a0) * fs, pb = b0 + (b1 - b0) * ft;
          if (pa.distanceTo(pb) > near) continue;
          double s = 0.0, t = 0.0;
          // Chord fractions are turned into curve parameters linearly: between t = 2 and t = 4, fs
          // = 0.25 starts the search at 2.5.
          if (!refine(*mine[i], *theirs[j], flat, a[ka].t + (a[ka + 1].t - a[ka].t) * fs,
                      b[kb].t + (b[kb + 1].t - b[kb].t) * ft, tolerance, s, t))
            continue;
          OdGePoint3d hit;
          OdGeVector3d d;
          // Evaluated on the model's edge without flattening, so under a projection the point
          // keeps its own depth.
          if (!mine[i]->eval(s, hit, d) || !finite(hit) || known(hit)) continue;
          points.push_back(hit);
        }
      }
    }
  }
  return eOk;
}
