#include "compat/dwf/WT_XAML_File.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "compat/dwf/DWFXml.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "platform/Turn.h"

using DWFCore::DWFException;
using DWFCore::DWFXmlElement;

namespace {

constexpr size_t kMaxPartBytes = size_t(64) << 20;

// x' = a x + c y + e, y' = b x + d y + f (the order XAML writes a matrix in: m11 m12 m21 m22 dx dy).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  void apply(double x, double y, double& ox, double& oy) const {
    ox = a * x + c * y + e;
    oy = b * x + d * y + f;
  }
  // This transform first, then `outer`.
  Affine then(const Affine& o) const {
    Affine r;
    r.a = a * o.a + b * o.c;
    r.b = a * o.b + b * o.d;
    r.c = c * o.a + d * o.c;
    r.d = c * o.b + d * o.d;
    r.e = e * o.a + f * o.c + o.e;
    r.f = e * o.b + f * o.d + o.f;
    return r;
  }
  double scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
};

bool parseMatrix(const std::string& text, Affine& m) {
  if (text.empty() || text == "Identity") return false;
  const std::vector<double> v = DWFCore::parseNumberList(text);
  if (v.size() < 6) return false;
  for (double x : v)
    if (!std::isfinite(x)) return false;
  m = Affine{v[0], v[1], v[2], v[3], v[4], v[5]};
  return true;
}

// The element's transform: its RenderTransform (or Transform) attribute or a MatrixTransform child.
Affine elementTransform(const DWFXmlElement& e, const char* attribute, const char* property) {
  Affine m;
  if (parseMatrix(e.attribute(attribute), m)) return m;
  if (const DWFXmlElement* p = e.child(property))
    if (const DWFXmlElement* t = p->child("MatrixTransform")) parseMatrix(t->attribute("Matrix"), m);
  return m;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A colour of the page as W2D stores one (blue in byte 0, alpha in byte 3); false when unreadable.
bool parseColor(const std::string& text, uint32_t& rgba) {
  if (text.size() >= 3 && text.compare(0, 3, "sc#") == 0) {
    std::vector<double> v = DWFCore::parseNumberList(text.substr(3));
    if (v.size() == 3) v.insert(v.begin(), 1.0);
    if (v.size() != 4) return false;
    auto channel = [](double x) {
      // scRGB channels are linear; the page wants them as stored for display.
      const double s = x <= 0.0031308 ? x * 12.92 : 1.055 * std::pow(std::clamp(x, 0.0, 1.0), 1.0 / 2.4) - 0.055;
      return uint32_t(std::lround(std::clamp(s, 0.0, 1.0) * 255.0));
    };
    const uint32_t alpha = uint32_t(std::lround(std::clamp(v[0], 0.0, 1.0) * 255.0));
    rgba = (alpha << 24) | (channel(v[1]) << 16) | (channel(v[2]) << 8) | channel(v[3]);
    return true;
  }
  if (text.empty() || text[0] != '#') return false;
  const std::string hex = text.substr(1);
  if (hex.size() != 6 && hex.size() != 8) return false;
  uint32_t value = 0;
  for (char c : hex) {
    const int h = hexDigit(c);
    if (h < 0) return false;
    value = (value << 4) | uint32_t(h);
  }
  rgba = hex.size() == 6 ? 0xFF000000u | value : value;
  return true;
}

struct PagePoint {
  double x, y;
};

struct Figure {
  std::vector<PagePoint> points;
  bool closed = false;
  bool filled = true;
};

WT_Logical_Point roundedPoint(double x, double y) { return {int32_t(std::lround(x)), int32_t(std::lround(y))}; }

struct Pt {
  double x, y;
};

double cross(const Pt& o, const Pt& a, const Pt& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

double signedArea(const std::vector<Pt>& polygon) {
  double area = 0.0;
  for (size_t i = 0, n = polygon.size(); i < n; ++i)
    area += polygon[i].x * polygon[(i + 1) % n].y - polygon[(i + 1) % n].x * polygon[i].y;
  return area / 2.0;
}

// Clip polygons larger than this are taken as their box: the exact cut costs their size per point.
constexpr size_t kMaxExactClipPoints = 1024;

// An element's clip in logical coordinates: its figures (even-odd), their box, and for fills the
// convex pieces that tile it (one piece for a convex clip, trapezoids for another, none when it
// can only be taken as its box).
struct ClipRegion {
  std::vector<std::vector<Pt>> figures;
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  std::vector<std::vector<Pt>> pieces;
  bool convex = false;

  bool empty() const { return !(x0 <= x1 && y0 <= y1); }
  bool inBox(const Pt& p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
  // Even-odd over every figure; points on an edge count as inside.
  bool contains(const Pt& p) const {
    if (!inBox(p)) return false;
    bool inside = false;
    for (const auto& f : figures)
      for (size_t i = 0, j = f.size() - 1; i < f.size(); j = i++) {
        const Pt& a = f[i];
        const Pt& b = f[j];
        if (std::fabs(cross(a, b, p)) < 1e-9 && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) &&
            p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y))
          return true;
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
      }
    return inside;
  }
  std::vector<Pt> boxPolygon() const { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
};

// The points without repeats and without corners that lie on a straight run.
std::vector<Pt> simplified(const std::vector<Pt>& points) {
  const auto straight = [](const Pt& a, const Pt& b, const Pt& c) {
    return std::fabs(cross(a, b, c)) <= 1e-9 * (std::fabs(a.x - c.x) + std::fabs(a.y - c.y) + 1.0);
  };
  std::vector<Pt> out;
  for (const Pt& p : points) {
    if (!out.empty() && out.back().x == p.x && out.back().y == p.y) continue;
    while (out.size() >= 2 && straight(out[out.size() - 2], out.back(), p)) out.pop_back();
    out.push_back(p);
  }
  while (out.size() > 1 && out.front().x == out.back().x && out.front().y == out.back().y) out.pop_back();
  // Where the figure closes: corners on a straight run through the first point.
  size_t first = 0;
  bool changed = true;
  while (changed && out.size() - first >= 3) {
    changed = false;
    if (straight(out[out.size() - 2], out.back(), out[first])) {
      out.pop_back();
      changed = true;
    } else if (straight(out.back(), out[first], out[first + 1])) {
      ++first;
      changed = true;
    }
  }
  out.erase(out.begin(), out.begin() + long(first));
  return out;
}

// True for a convex polygon that turns once (counter-clockwise order assumed).
bool isConvex(const std::vector<Pt>& p) {
  if (p.size() < 3) return false;
  double turning = 0.0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Pt& a = p[i];
    const Pt& b = p[(i + 1) % n];
    const Pt& c = p[(i + 2) % n];
    if (cross(a, b, c) < 0) return false;
    double t = std::atan2(c.y - b.y, c.x - b.x) - std::atan2(b.y - a.y, b.x - a.x);
    while (t <= -std::numbers::pi) t += kTurn;
    while (t > std::numbers::pi) t -= kTurn;
    turning += t;
  }
  return std::fabs(turning - kTurn) < 1e-6;
}

// Pieces that tile a clip region of any figures (even-odd) exactly when its edges do not cross:
// between each two neighbouring corner heights, each span inside is a trapezoid. Empty when
// there would be more than kMaxClipPieces of them.
constexpr size_t kMaxClipPieces = 4096;
// Pieces one fill may be cut into; beyond them the rest of the fill is dropped.
constexpr size_t kMaxFillPieces = 65536;

std::vector<std::vector<Pt>> trapezoids(const std::vector<std::vector<Pt>>& figures) {
  std::vector<double> heights;
  std::vector<std::pair<Pt, Pt>> edges;
  for (const auto& f : figures)
    for (size_t i = 0; i < f.size(); ++i) {
      heights.push_back(f[i].y);
      edges.emplace_back(f[i], f[(i + 1) % f.size()]);
    }
  // Where edges cross (a clip that crosses itself) the order of the spans changes: a small clip
  // gets those heights as well.
  if (edges.size() <= 256)
    for (size_t i = 0; i < edges.size(); ++i)
      for (size_t j = i + 1; j < edges.size(); ++j) {
        const auto& [a, b] = edges[i];
        const auto& [c, d] = edges[j];
        const double den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
        if (den == 0.0) continue;
        const double t = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / den;
        const double u = ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / den;
        if (t > 0.0 && t < 1.0 && u > 0.0 && u < 1.0) heights.push_back(a.y + t * (b.y - a.y));
      }
  std::sort(heights.begin(), heights.end());
  heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
  struct Crossing {
    double middle, low, high;
  };
  std::vector<std::vector<Pt>> out;
  std::vector<Crossing> crossings;
  for (size_t k = 1; k < heights.size(); ++k) {
    const double y0 = heights[k - 1], y1 = heights[k], ym = (y0 + y1) / 2.0;
    crossings.clear();
    for (const auto& f : figures)
      for (size_t i = 0, n = f.size(); i < n; ++i) {
        const Pt& a = f[i];
        const Pt& b = f[(i + 1) % n];
        if ((a.y < ym) == (b.y < ym)) continue;
        const auto at = [&](double y) { return a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y); };
        crossings.push_back({at(ym), at(y0), at(y1)});
      }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& l, const Crossing& r) { return l.middle < r.middle; });
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const Crossing& l = crossings[i];
      const Crossing& r = crossings[i + 1];
      std::vector<Pt> piece = {{l.low, y0}, {r.low, y0}, {r.high, y1}, {l.high, y1}};
      piece = simplified(piece);
      if (piece.size() < 3) continue;
      if (out.size() >= kMaxClipPieces) return {};
      out.push_back(std::move(piece));
    }
  }
  return out;
}

// The region of the figures; the caller has checked that there is at least one point.
// Work is what is left of the page's budget for cutting; the pieces cost corners times edges.
ClipRegion makeRegion(std::vector<std::vector<Pt>> figures, size_t& work) {
  ClipRegion region;
  size_t total = 0;
  for (const auto& f : figures) {
    total += f.size();
    for (const Pt& p : f)
      region.x0 = std::min(region.x0, p.x), region.y0 = std::min(region.y0, p.y), region.x1 = std::max(region.x1, p.x),
      region.y1 = std::max(region.y1, p.y);
  }
  if (total <= kMaxExactClipPoints)
    for (auto& f : figures) f = simplified(f);
  figures.erase(std::remove_if(figures.begin(), figures.end(), [](const auto& f) { return f.size() < 3; }),
                figures.end());
  if (figures.empty() || total > kMaxExactClipPoints) {
    // Too large, or a clip of no area: its box.
    if (!region.empty())
      figures = {region.boxPolygon()};
    else
      figures.clear();
  }
  region.figures = std::move(figures);
  if (region.figures.size() == 1) {
    std::vector<Pt> polygon = region.figures[0];
    if (signedArea(polygon) < 0) std::reverse(polygon.begin(), polygon.end());
    if (isConvex(polygon)) {
      region.convex = true;
      region.pieces = {polygon};
      return region;
    }
  }
  if (!region.figures.empty() && total * total <= work) {
    work -= total * total;
    region.pieces = trapezoids(region.figures);
  }
  return region;
}

// The part of the polygon on the left of each edge of a convex counter-clockwise polygon.
std::vector<Pt> clipConvex(std::vector<Pt> points, const std::vector<Pt>& convex) {
  for (size_t e = 0, n = convex.size(); e < n && !points.empty(); ++e) {
    const Pt& a = convex[e];
    const Pt& b = convex[(e + 1) % n];
    const auto side = [&](const Pt& p) { return cross(a, b, p); };
    std::vector<Pt> out;
    for (size_t i = 0; i < points.size(); ++i) {
      const Pt& p = points[(i + points.size() - 1) % points.size()];
      const Pt& q = points[i];
      const double sp = side(p), sq = side(q);
      if (sq >= 0) {
        if (sp < 0) out.push_back({p.x + (q.x - p.x) * sp / (sp - sq), p.y + (q.y - p.y) * sp / (sp - sq)});
        out.push_back(q);
      } else if (sp >= 0) {
        out.push_back({p.x + (q.x - p.x) * sp / (sp - sq), p.y + (q.y - p.y) * sp / (sp - sq)});
      }
    }
    points.swap(out);
  }
  return points;
}

std::vector<Pt> toPts(const std::vector<WT_Logical_Point>& points) {
  std::vector<Pt> out;
  out.reserve(points.size());
  for (const WT_Logical_Point& p : points) out.push_back({double(p.m_x), double(p.m_y)});
  return out;
}

std::vector<WT_Logical_Point> toLogical(const std::vector<Pt>& points) {
  std::vector<WT_Logical_Point> out;
  for (const Pt& p : points) {
    const WT_Logical_Point l = roundedPoint(p.x, p.y);
    if (out.empty() || !(out.back() == l)) out.push_back(l);
  }
  if (out.size() > 1 && out.front() == out.back()) out.pop_back();
  return out;
}

// Loops of an even-odd region as one polygon for an image's clip. Each loop turns
// counter-clockwise when it lies inside an even number of the others, else clockwise, so both
// fill rules give the region; each further loop is reached by a bridge walked there and back, so
// bridges add no area. `area` is the region's. Past kMaxImageClipPoints the loops' box serves.
constexpr size_t kMaxImageClipPoints = 4096;

std::vector<WT_Logical_Point> joinedLoops(std::vector<std::vector<Pt>> loops, double& area) {
  area = 0.0;
  const auto inside = [](const std::vector<Pt>& f, const Pt& p) {
    bool in = false;
    for (size_t i = 0, j = f.size() - 1; i < f.size(); j = i++)
      if ((f[i].y > p.y) != (f[j].y > p.y) && p.x < (f[j].x - f[i].x) * (p.y - f[i].y) / (f[j].y - f[i].y) + f[i].x)
        in = !in;
    return in;
  };
  size_t total = 0;
  for (const auto& loop : loops) total += loop.size() + 2;
  if (loops.size() > 1 && total <= kMaxImageClipPoints) {
    const auto corner = [](const std::vector<Pt>& l) {
      Pt c = l[0];
      for (const Pt& p : l) c = {std::min(c.x, p.x), std::min(c.y, p.y)};
      return c;
    };
    std::stable_sort(loops.begin(), loops.end(), [&](const std::vector<Pt>& u, const std::vector<Pt>& v) {
      const Pt a = corner(u), b = corner(v);
      return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    // Boxes spare the point-in-loop test for loops that cannot hold the probe.
    std::vector<std::pair<Pt, Pt>> boxes;
    for (const auto& l : loops) {
      Pt lo = l[0], hi = l[0];
      for (const Pt& p : l)
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)}, hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
      boxes.emplace_back(lo, hi);
    }
    std::vector<bool> hole(loops.size(), false);
    for (size_t i = 0; i < loops.size(); ++i) {
      // A point just inside the loop beside the middle of its longest edge.
      const std::vector<Pt>& l = loops[i];
      size_t longest = 0;
      double best = -1.0;
      for (size_t k = 0; k < l.size(); ++k) {
        const Pt& a = l[k];
        const Pt& b = l[(k + 1) % l.size()];
        const double d = std::hypot(b.x - a.x, b.y - a.y);
        if (d > best) best = d, longest = k;
      }
      const Pt& a = l[longest];
      const Pt& b = l[(longest + 1) % l.size()];
      const double side = (signedArea(l) > 0 ? 1.0 : -1.0) * 1e-3 / best;
      const Pt probe = {(a.x + b.x) / 2 - (b.y - a.y) * side, (a.y + b.y) / 2 + (b.x - a.x) * side};
      size_t depth = 0;
      for (size_t j = 0; j < loops.size(); ++j)
        if (j != i && probe.x >= boxes[j].first.x && probe.x <= boxes[j].second.x && probe.y >= boxes[j].first.y &&
            probe.y <= boxes[j].second.y && inside(loops[j], probe))
          ++depth;
      hole[i] = depth % 2 == 1;
    }
    std::vector<Pt> out;
    std::vector<Pt> last;  // the loop joined last, as it lies in `out` from `start`
    size_t start = 0;
    for (size_t i = 0; i < loops.size(); ++i) {
      std::vector<Pt>& l = loops[i];
      const double a = signedArea(l);
      if ((a < 0) != hole[i]) std::reverse(l.begin(), l.end());
      area += hole[i] ? -std::fabs(a) : std::fabs(a);
      if (i == 0) {
        out = last = l;
        continue;
      }
      // Loops in order of their lowest left corner lie near the one before: the shortest bridge
      // to that one keeps the frame's extra line short.
      size_t from = 0, to = 0;
      double best = std::numeric_limits<double>::max();
      for (size_t k = 0; k < last.size(); ++k)
        for (size_t m = 0; m < l.size(); ++m) {
          const double d = (last[k].x - l[m].x) * (last[k].x - l[m].x) + (last[k].y - l[m].y) * (last[k].y - l[m].y);
          if (d < best) best = d, from = k, to = m;
        }
      std::vector<Pt> detour;
      for (size_t m = 0; m <= l.size(); ++m) detour.push_back(l[(to + m) % l.size()]);
      detour.push_back(last[from]);
      const size_t at = start + from + 1;
      out.insert(out.begin() + long(at), detour.begin(), detour.end());
      start = at;
      last.assign(detour.begin(), detour.begin() + long(l.size()));
    }
    std::vector<WT_Logical_Point> joined;
    for (const Pt& p : out)
      if (joined.empty() || !(joined.back() == roundedPoint(p.x, p.y))) joined.push_back(roundedPoint(p.x, p.y));
    if (joined.size() > 1 && joined.front() == joined.back()) joined.pop_back();
    return joined;
  }
  std::vector<Pt> one = loops.empty() ? std::vector<Pt>() : loops[0];
  if (loops.size() > 1) {
    Pt lo = loops[0][0], hi = loops[0][0];
    for (const auto& l : loops)
      for (const Pt& p : l)
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)}, hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    one = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
  }
  if (signedArea(one) < 0) std::reverse(one.begin(), one.end());
  area = signedArea(one);
  return toLogical(one);
}

// The runs of the polyline inside the region: each segment is cut where it crosses the region's
// edges and the pieces whose middles lie inside are kept; at most `points` points come out
// (the count is taken from it).
std::vector<std::vector<Pt>> clipPolyline(const std::vector<Pt>& line, const ClipRegion& region, size_t& points) {
  std::vector<std::vector<Pt>> runs;
  std::vector<Pt> run;
  const auto flush = [&] {
    if (run.size() >= 2) runs.push_back(std::move(run));
    run.clear();
  };
  std::vector<double> cuts;
  for (size_t i = 1; i < line.size(); ++i) {
    const Pt a = line[i - 1], b = line[i];
    const double dx = b.x - a.x, dy = b.y - a.y;
    cuts.assign({0.0, 1.0});
    for (const auto& f : region.figures)
      for (size_t k = 0, n = f.size(); k < n; ++k) {
        const Pt& c = f[k];
        const Pt& d = f[(k + 1) % n];
        const double ex = d.x - c.x, ey = d.y - c.y;
        const double den = dx * ey - dy * ex;
        if (den == 0.0) continue;
        const double t = ((c.x - a.x) * ey - (c.y - a.y) * ex) / den;
        const double u = ((c.x - a.x) * dy - (c.y - a.y) * dx) / den;
        if (t > 0.0 && t < 1.0 && u >= 0.0 && u <= 1.0) cuts.push_back(t);
      }
    std::sort(cuts.begin(), cuts.end());
    // Crossing one edge changes sides; where cuts meet (a corner, a touch) the next piece is asked.
    bool known = false, inside = false;
    for (size_t k = 1; k < cuts.size(); ++k) {
      const double t0 = cuts[k - 1], t1 = cuts[k];
      if (t1 - t0 <= 1e-9) {
        known = false;
        continue;
      }
      const double tm = (t0 + t1) / 2.0;
      inside = known ? !inside : region.contains({a.x + tm * dx, a.y + tm * dy});
      known = true;
      if (!inside) {
        flush();
        continue;
      }
      const Pt from = t0 > 0.0 ? Pt{a.x + t0 * dx, a.y + t0 * dy} : a;
      const Pt to = t1 < 1.0 ? Pt{a.x + t1 * dx, a.y + t1 * dy} : b;
      if (points < 2) {
        flush();
        return runs;
      }
      if (run.empty() || run.back().x != from.x || run.back().y != from.y) {
        flush();
        run.push_back(from);
        --points;
      }
      run.push_back(to);
      --points;
    }
  }
  flush();
  return runs;
}

// An arc of a path as written: its ends, radii and the turn of its axes (degrees) in the
// coordinates of its geometry, and the geometry's own transform.
struct ArcPiece {
  double x0, y0, x1, y1, rx, ry, rotation;
  Affine local;
};
// Takes an arc in place of its flattened points; false leaves it to be flattened.
using ArcSink = std::function<bool(const ArcPiece&)>;

// The path mini-language (M, L, H, V, C, S, Q, T, A, Z and their relative forms, F fill rule);
// curves are flattened into a bounded number of points, except the arcs a sink takes.
class GeometryParser {
 public:
  GeometryParser(const std::string& text, size_t& budget, const ArcSink* sink = nullptr)
      : m_p(text.c_str()), m_budget(budget), m_sink(sink && *sink ? sink : nullptr) {}

  std::vector<Figure> parse() {
    char command = 0;
    while (true) {
      skipBlanks();
      if (!*m_p) break;
      if (std::isalpha(static_cast<unsigned char>(*m_p))) {
        command = *m_p++;
        if (command == 'F') {
          number();
          command = 0;
          continue;
        }
        if (command == 'Z' || command == 'z') {
          closeFigure();
          continue;
        }
      } else if (!command) {
        break;
      }
      if (!step(command)) break;
      // After a move, further pairs are lines.
      if (command == 'M')
        command = 'L';
      else if (command == 'm')
        command = 'l';
    }
    finishFigure();
    return std::move(m_figures);
  }

 private:
  void skipBlanks() {
    while (*m_p == ' ' || *m_p == ',' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r') ++m_p;
  }
  bool number(double& v) {
    skipBlanks();
    char* end = nullptr;
    v = std::strtod(m_p, &end);
    if (end == m_p || !std::isfinite(v)) return false;
    m_p = end;
    return true;
  }
  void number() {
    double v;
    number(v);
  }
  bool pair(bool relative, double& x, double& y) {
    if (!number(x) || !number(y)) return false;
    if (relative) x += m_cx, y += m_cy;
    return true;
  }
  void add(double x, double y) {
    if (m_budget == 0) return;
    --m_budget;
    if (!m_open) {
      m_figures.emplace_back();
      m_figures.back().points.push_back({m_cx, m_cy});
      m_open = true;
    }
    m_figures.back().points.push_back({x, y});
  }
  void finishFigure() { m_open = false; }
  void closeFigure() {
    // A figure cut by an arc taken elsewhere closes with a line back to where it began.
    if (m_split) {
      if (m_cx != m_sx || m_cy != m_sy) add(m_sx, m_sy);
    } else if (m_open) {
      m_figures.back().closed = true;
    }
    m_open = false;
    m_split = false;
    m_cx = m_sx, m_cy = m_sy;
  }
  bool step(char command) {
    const bool rel = std::islower(static_cast<unsigned char>(command)) != 0;
    double x = 0, y = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    switch (std::toupper(static_cast<unsigned char>(command))) {
      case 'M':
        if (!pair(rel, x, y)) return false;
        finishFigure();
        m_split = false;
        m_cx = m_sx = x, m_cy = m_sy = y;
        m_lastControl = false;
        return true;
      case 'L':
        if (!pair(rel, x, y)) return false;
        add(x, y);
        break;
      case 'H':
        if (!number(x)) return false;
        if (rel) x += m_cx;
        y = m_cy;
        add(x, y);
        break;
      case 'V':
        if (!number(y)) return false;
        if (rel) y += m_cy;
        x = m_cx;
        add(x, y);
        break;
      case 'C':
      case 'S': {
        if (std::toupper(static_cast<unsigned char>(command)) == 'C') {
          if (!pair(rel, x1, y1)) return false;
        } else {
          x1 = m_lastControl ? 2 * m_cx - m_kx : m_cx;
          y1 = m_lastControl ? 2 * m_cy - m_ky : m_cy;
        }
        if (!pair(rel, x2, y2) || !pair(rel, x, y)) return false;
        cubic(x1, y1, x2, y2, x, y);
        m_kx = x2, m_ky = y2, m_lastControl = true;
        m_cx = x, m_cy = y;
        return true;
      }
      case 'Q':
      case 'T': {
        if (std::toupper(static_cast<unsigned char>(command)) == 'Q') {
          if (!pair(rel, x1, y1)) return false;
        } else {
          x1 = m_lastControl ? 2 * m_cx - m_kx : m_cx;
          y1 = m_lastControl ? 2 * m_cy - m_ky : m_cy;
        }
        if (!pair(rel, x, y)) return false;
        cubic(m_cx + 2.0 / 3.0 * (x1 - m_cx), m_cy + 2.0 / 3.0 * (y1 - m_cy), x + 2.0 / 3.0 * (x1 - x),
              y + 2.0 / 3.0 * (y1 - y), x, y);
        m_kx = x1, m_ky = y1, m_lastControl = true;
        m_cx = x, m_cy = y;
        return true;
      }
      case 'A': {
        double rx, ry, rotation, large, sweep;
        if (!number(rx) || !number(ry) || !number(rotation) || !number(large) || !number(sweep) || !pair(rel, x, y))
          return false;
        if (m_sink && (*m_sink)(ArcPiece{m_cx, m_cy, x, y, rx, ry, rotation, Affine()})) {
          finishFigure();
          m_split = true;
          break;
        }
        arc(rx, ry, rotation, large != 0.0, sweep != 0.0, x, y);
        break;
      }
      default: return false;
    }
    m_cx = x, m_cy = y;
    m_lastControl = false;
    return true;
  }
  void cubic(double x1, double y1, double x2, double y2, double x, double y) {
    const double x0 = m_cx, y0 = m_cy;
    constexpr int kSteps = 16;
    for (int i = 1; i <= kSteps; ++i) {
      const double t = double(i) / kSteps, s = 1.0 - t;
      add(s * s * s * x0 + 3 * s * s * t * x1 + 3 * s * t * t * x2 + t * t * t * x,
          s * s * s * y0 + 3 * s * s * t * y1 + 3 * s * t * t * y2 + t * t * t * y);
    }
  }
  // The endpoint form of an elliptical arc, turned into its centre form and flattened.
  void arc(double rx, double ry, double rotationDeg, bool large, bool sweep, double x, double y) {
    rx = std::fabs(rx), ry = std::fabs(ry);
    const double x0 = m_cx, y0 = m_cy;
    if (rx < 1e-12 || ry < 1e-12 || (x0 == x && y0 == y)) return add(x, y);
    // The turn is an angle: its remainder, so that a huge one stays finite.
    const double phi = odgeDegreesWithinTurn(rotationDeg);
    const double cp = std::cos(phi), sp = std::sin(phi);
    const double dx = (x0 - x) / 2, dy = (y0 - y) / 2;
    const double x1p = cp * dx + sp * dy, y1p = -sp * dx + cp * dy;
    const double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
    if (lambda > 1) rx *= std::sqrt(lambda), ry *= std::sqrt(lambda);
    const double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    const double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // Radii or ends so large that these overflow give no centre: the arc is drawn as its chord, as
    // one of no radius is (at such a radius it is one).
    if (!std::isfinite(num) || !std::isfinite(den)) return add(x, y);
    double k = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
    if (large == sweep) k = -k;
    const double cxp = k * rx * y1p / ry, cyp = -k * ry * x1p / rx;
    const double cx = cp * cxp - sp * cyp + (x0 + x) / 2, cy = sp * cxp + cp * cyp + (y0 + y) / 2;
    const double t1 = std::atan2((y1p - cyp) / ry, (x1p - cxp) / rx);
    double dt = std::atan2((-y1p - cyp) / ry, (-x1p - cxp) / rx) - t1;
    if (sweep && dt < 0)
      dt += kTurn;
    else if (!sweep && dt > 0)
      dt -= kTurn;
    // The step count is made only from a finite sweep.
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(t1) || !std::isfinite(dt)) return add(x, y);
    const int steps = int(std::clamp(std::ceil(std::fabs(dt) / (std::numbers::pi / 12)), 1.0, 48.0));
    for (int i = 1; i < steps; ++i) {
      const double t = t1 + dt * i / steps;
      add(cx + rx * std::cos(t) * cp - ry * std::sin(t) * sp, cy + rx * std::cos(t) * sp + ry * std::sin(t) * cp);
    }
    add(x, y);
  }

  const char* m_p;
  size_t& m_budget;
  const ArcSink* m_sink;
  std::vector<Figure> m_figures;
  bool m_open = false;
  bool m_split = false;
  double m_cx = 0, m_cy = 0, m_sx = 0, m_sy = 0, m_kx = 0, m_ky = 0;
  bool m_lastControl = false;
};

std::string folderOf(const std::string& part) {
  const size_t slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// The part a reference names, from the page part: "." and ".." resolved, absolute from the root.
std::string resolveReference(const std::string& page, const std::string& reference) {
  std::string path = !reference.empty() && reference[0] == '/' ? reference.substr(1) : folderOf(page) + reference;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string item = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (item == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!item.empty() && item != ".") {
      parts.push_back(item);
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

// Page coordinates (1/96 inch, y down) to logical points. With a page transform (logical points
// to paper units) that is usable, a page point goes to paper units by the ratio of the paper to
// the page and back through the transform, so that logical points are those of the page's W2D
// form; otherwise it is kLogicalPerPageUnit points a page unit, y up from the page's bottom.
Affine pageToLogical(const double t[6], double paperWidth, double paperHeight, double pageWidth, double pageHeight) {
  const double k = WT_XAML_File::kLogicalPerPageUnit;
  const Affine fallback{k, 0, 0, -k, 0, pageHeight * k};
  if (!(pageWidth > 0 && pageHeight > 0 && std::isfinite(paperWidth) && std::isfinite(paperHeight) && paperWidth > 0 &&
        paperHeight > 0))
    return fallback;
  for (int i = 0; i < 6; ++i)
    if (!std::isfinite(t[i])) return fallback;
  const double det = t[0] * t[3] - t[1] * t[2];
  if (!std::isfinite(det) || det == 0.0) return fallback;
  // The inverse of x' = a x + c y + e, y' = b x + d y + f.
  Affine inverse{t[3] / det, -t[1] / det, -t[2] / det, t[0] / det, 0, 0};
  inverse.e = -(inverse.a * t[4] + inverse.c * t[5]);
  inverse.f = -(inverse.b * t[4] + inverse.d * t[5]);
  const double sx = paperWidth / pageWidth, sy = paperHeight / pageHeight;
  const Affine toLogical = Affine{sx, 0, 0, -sy, 0, pageHeight * sy}.then(inverse);
  // The page's corners must land in the logical range, at least a thousand points apart each way.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const auto& [x, y] : {std::make_pair(0.0, 0.0), std::make_pair(pageWidth, 0.0),
                             std::make_pair(pageWidth, pageHeight), std::make_pair(0.0, pageHeight)}) {
    double lx, ly;
    toLogical.apply(x, y, lx, ly);
    if (!std::isfinite(lx) || !std::isfinite(ly) || std::fabs(lx) > 2.1e9 || std::fabs(ly) > 2.1e9) return fallback;
    x0 = std::min(x0, lx), y0 = std::min(y0, ly), x1 = std::max(x1, lx), y1 = std::max(y1, ly);
  }
  if (x1 - x0 < 1000.0 || y1 - y0 < 1000.0) return fallback;
  return toLogical;
}

}  // namespace

bool imagePixelSize(const std::vector<uint8_t>& data, uint32_t& columns, uint32_t& rows, int& format) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (data.size() >= 24 && std::memcmp(data.data(), kPng, 8) == 0 && std::memcmp(data.data() + 12, "IHDR", 4) == 0) {
    auto be32 = [&](size_t at) {
      return (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) | (uint32_t(data[at + 2]) << 8) | data[at + 3];
    };
    columns = be32(16), rows = be32(20), format = 12;
    return columns && rows;
  }
  if (data.size() >= 4 && data[0] == 0xFF && data[1] == 0xD8) {
    size_t at = 2;
    // Markers are walked by their lengths; each step moves forward, so the walk ends.
    while (at + 4 <= data.size()) {
      if (data[at] != 0xFF) return false;
      const uint8_t marker = data[at + 1];
      if (marker == 0xFF) {
        ++at;
        continue;
      }
      const size_t length = (size_t(data[at + 2]) << 8) | data[at + 3];
      if (length < 2) return false;
      const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (frame) {
        if (at + 9 > data.size()) return false;
        rows = (uint32_t(data[at + 5]) << 8) | data[at + 6];
        columns = (uint32_t(data[at + 7]) << 8) | data[at + 8];
        format = 8;
        return columns && rows;
      }
      at += 2 + length;
    }
  }
  return false;
}

// The page's W2D extension: the W2D objects it states for each element of the page, by the
// element's name, those for no element of the page (reported first), and the ellipses that stand
// for the arcs of each path, in the order of the arcs.
struct WT_XAML_File::Extension {
  struct Ellipse {
    bool usable = false;
    bool filled = false;
    int32_t x = 0, y = 0;
    uint16_t start = 0, end = 0;
  };
  // In the extension's order until the page's names are known; then by name, and first those that
  // name no element of the page.
  std::vector<std::pair<std::string, Step>> items;
  std::map<std::string, std::vector<Step>> byName;
  std::vector<Step> leading;
  std::map<std::string, std::vector<Ellipse>> ellipses;
  std::map<std::string, size_t> ellipsesUsed;
  // Whether the extension states line weights or line patterns: then they are its, not the page's.
  bool weights = false;
  bool dashes = false;
};

namespace {

// Items of an extension read at most; past them the rest is left out.
constexpr size_t kMaxExtensionItems = size_t(1) << 20;

bool integerAttribute(const DWFXmlElement& e, const char* name, int64_t low, int64_t high, int64_t& value) {
  const std::string text = e.attribute(name);
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str() || errno == ERANGE || v < low || v > high) return false;
  value = v;
  return true;
}

bool numberAttribute(const DWFXmlElement& e, const char* name, double& value) {
  const std::string text = e.attribute(name);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || end == text.c_str() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool trueText(const std::string& text) { return text == "true" || text == "True" || text == "1" || text == "on"; }

// A logical box "x0 y0 x1 y1" (blanks or commas).
bool boxAttribute(const DWFXmlElement& e, const char* name, WT_Logical_Box& box) {
  const std::vector<double> v = DWFCore::parseNumberList(e.attribute(name));
  if (v.size() != 4) return false;
  for (double x : v)
    if (!(std::fabs(x) <= 2147483647.0)) return false;
  box.m_min = {int32_t(std::lround(std::min(v[0], v[2]))), int32_t(std::lround(std::min(v[1], v[3])))};
  box.m_max = {int32_t(std::lround(std::max(v[0], v[2]))), int32_t(std::lround(std::max(v[1], v[3])))};
  return true;
}

// A colour of the extension: "#RRGGBB", "#AARRGGBB" or "r,g,b[,a]"; an index alone takes the
// default palette's entry.
bool extensionColor(const DWFXmlElement& e, uint32_t& rgba, int& index) {
  int64_t i = -1;
  index = integerAttribute(e, "Index", 0, 255, i) ? int(i) : -1;
  const std::string text = e.attribute("Color", e.attribute("RGBA"));
  if (!text.empty() && parseColor(text, rgba)) return true;
  const std::vector<double> v = DWFCore::parseNumberList(text);
  if (v.size() == 3 || v.size() == 4) {
    uint32_t c[4] = {0, 0, 0, 255};
    for (size_t k = 0; k < v.size(); ++k) {
      if (!(v[k] >= 0 && v[k] <= 255)) return false;
      c[k] = uint32_t(std::lround(v[k]));
    }
    rgba = (c[3] << 24) | (c[0] << 16) | (c[1] << 8) | c[2];
    return true;
  }
  return false;
}

const char* const kMetadataNames[] = {"Author",
                                      "Comments",
                                      "Copyright",
                                      "Creation_Time",
                                      "Creator",
                                      "Description",
                                      "Keywords",
                                      "Modification_Time",
                                      "Source_Creation_Time",
                                      "Source_Filename",
                                      "Source_Modification_Time",
                                      "Subject",
                                      "Title"};
const WT_Type kMetadataTypes[] = {WT_Type::Author,
                                  WT_Type::Comments,
                                  WT_Type::Copyright,
                                  WT_Type::Creation_Time,
                                  WT_Type::Creator,
                                  WT_Type::Description,
                                  WT_Type::Keywords,
                                  WT_Type::Modification_Time,
                                  WT_Type::Source_Creation_Time,
                                  WT_Type::Source_Filename,
                                  WT_Type::Source_Modification_Time,
                                  WT_Type::Subject,
                                  WT_Type::Title};

// One attribute element of the extension as the W2D object (and rendition change) a stream gives
// for that opcode; false for elements that say nothing the page's reader keeps.
bool extensionStep(const DWFXmlElement& e, bool& weights, bool& dashes, std::function<void(WT_Rendition&)>& apply,
                   std::unique_ptr<WT_Object>& object) {
  const std::string& n = e.name;
  int64_t v = 0;
  if (n == "Layer") {
    auto layer = std::make_unique<WT_Layer>();
    if (integerAttribute(e, "Number", 0, INT32_MAX, v)) layer->m_number = int32_t(v);
    layer->m_name = widenW2dText(e.attribute("Name"));
    if (layer->m_number < 0 && layer->m_name.empty()) return false;
    object = std::move(layer);
  } else if (n == "Line_Weight") {
    if (!integerAttribute(e, "Weight", 0, INT32_MAX, v)) return false;
    weights = true;
    apply = [w = int32_t(v)](WT_Rendition& r) { r.m_line_weight = w; };
    object = std::make_unique<WT_Object>(WT_Type::Line_Weight);
  } else if (n == "Color") {
    auto color = std::make_unique<WT_Color>();
    uint32_t rgba = 0;
    int index = -1;
    const bool given = extensionColor(e, rgba, index);
    if (!given && index < 0) return false;
    color->m_index = index;
    // An index alone is the default palette's colour; the page's own colour follows it.
    static const std::vector<uint32_t> palette = WT_File().rendition().m_color_map;
    color->m_rgba = given ? rgba : palette[size_t(index)];
    object = std::move(color);
  } else if (n == "Line_Pattern") {
    const std::string pattern = e.attribute("Pattern", e.attribute("Id"));
    int id = WT_File::line_pattern_id(pattern);
    if (!id && integerAttribute(e, e.hasAttribute("Pattern") ? "Pattern" : "Id", 1, 35, v)) id = int(v);
    if (!id) return false;
    dashes = true;
    apply = [id](WT_Rendition& r) {
      r.m_line_pattern = id;
      r.m_dash_pattern = WT_Dash_Pattern();
    };
    object = std::make_unique<WT_Object>(WT_Type::Line_Pattern);
  } else if (n == "Dash_Pattern") {
    WT_Dash_Pattern dash;
    if (integerAttribute(e, "Number", -1, INT32_MAX, v)) dash.m_number = int32_t(v);
    const std::vector<double> weights = DWFCore::parseNumberList(e.attribute("Pattern", e.attribute("Values")));
    if (weights.size() > 256) return false;
    for (double w : weights) {
      if (!(w >= 0 && w <= 32767)) return false;
      dash.m_weights.push_back(int16_t(std::lround(w)));
    }
    if (dash.m_number >= 0 && dash.m_weights.size() % 2) return false;
    dashes = true;
    apply = [dash](WT_Rendition& r) { r.m_dash_pattern = dash; };
    object = std::make_unique<WT_Object>(WT_Type::Dash_Pattern);
  } else if (n == "Fill_Pattern") {
    auto fill = std::make_unique<WT_Fill_Pattern>();
    const std::string pattern = e.attribute("Pattern", e.attribute("Id"));
    int id = WT_File::fill_pattern_id(pattern);
    if (!id && integerAttribute(e, e.hasAttribute("Pattern") ? "Pattern" : "Id", 1, 10, v)) id = int(v);
    if (!id) return false;
    fill->m_id = id;
    double scale = 0.0;
    if (numberAttribute(e, "Scale", scale) && scale >= 0 && scale <= 1e9) fill->m_scale = scale;
    object = std::move(fill);
  } else if (n == "Visibility") {
    const bool visible = trueText(e.attribute("Visible", e.attribute("Visibility", "true")));
    apply = [visible](WT_Rendition& r) { r.m_visible = visible; };
    object = std::make_unique<WT_Object>(WT_Type::Visibility);
  } else if (n == "Object_Node") {
    auto node = std::make_unique<WT_Object_Node>();
    if (!integerAttribute(e, "Number", -1, INT32_MAX, v)) return false;
    node->m_number = int32_t(v);
    node->m_name = widenW2dText(e.attribute("Name"));
    object = std::move(node);
  } else if (n == "URL") {
    std::vector<WT_URL_Item> urls;
    for (const auto& c : e.children) {
      if (c->name != "URL_Item" || urls.size() >= 1024) continue;
      WT_URL_Item item;
      if (integerAttribute(*c, "Index", 0, INT32_MAX, v)) item.m_index = int32_t(v);
      item.m_address = widenW2dText(c->attribute("Address"));
      item.m_friendly_name = widenW2dText(c->attribute("Friendly_Name", c->attribute("FriendlyName")));
      urls.push_back(std::move(item));
    }
    apply = [urls](WT_Rendition& r) { r.m_urls = urls; };
    object = std::make_unique<WT_Object>(WT_Type::URL);
  } else if (n == "Units") {
    auto units = std::make_unique<WT_Units>();
    const std::vector<double> t = DWFCore::parseNumberList(e.attribute("Transform"));
    if (t.size() != 16) return false;
    for (size_t k = 0; k < 16; ++k) {
      if (!std::isfinite(t[k])) return false;
      units->m_transform[k] = t[k];
    }
    units->m_name = widenW2dText(e.attribute("Units", e.attribute("Name")));
    object = std::move(units);
  } else if (n == "View" || n == "Named_View") {
    auto view = n == "View" ? std::make_unique<WT_View>() : std::make_unique<WT_Named_View>();
    if (!boxAttribute(e, "Area", view->m_view)) return false;
    view->m_name = widenW2dText(e.attribute("Name"));
    object = std::move(view);
  } else if (n == "Viewport") {
    // The viewport's outline is the clip of its element, which the page already applies.
    auto viewport = std::make_unique<WT_Viewport>();
    viewport->m_name = widenW2dText(e.attribute("Name"));
    object = std::move(viewport);
  } else if (n == "Background") {
    auto background = std::make_unique<WT_Background>();
    int index = -1;
    if (!extensionColor(e, background->m_rgba, index)) return false;
    object = std::move(background);
  } else {
    for (size_t k = 0; k < std::size(kMetadataNames); ++k)
      if (n == kMetadataNames[k]) {
        auto text = std::make_unique<WT_Informational>(kMetadataTypes[k]);
        text->m_string = widenW2dText(e.attribute("String", e.attribute("Value", e.text)));
        object = std::move(text);
        return true;
      }
    return false;
  }
  return true;
}

}  // namespace

void WT_XAML_File::readExtension() {
  m_ext.reset();
  m_extensionRead = false;
  if (!m_extension) return;
  auto ext = std::make_unique<Extension>();
  try {
    const std::unique_ptr<DWFXmlElement> root = DWFCore::parseXml(DWFCore::readAll(*m_extension, kMaxStreamBytes));
    if (root->name != "W2X") return;
    size_t count = 0;
    const auto add = [&](const DWFXmlElement& e, const std::string& name) {
      if (++count > kMaxExtensionItems) return;
      if (e.name == "Outline_Ellipse" || e.name == "Filled_Ellipse") {
        Extension::Ellipse ellipse;
        int64_t x = 0, y = 0, start = 0, end = 0;
        ellipse.filled = e.name == "Filled_Ellipse";
        // A record that cannot be read still stands for its arc, which stays as the page draws it.
        // Angles past a full turn come back into one; a full turn or more is the whole ellipse.
        if (!name.empty() && integerAttribute(e, "CenterX", INT32_MIN, INT32_MAX, x) &&
            integerAttribute(e, "CenterY", INT32_MIN, INT32_MAX, y) &&
            integerAttribute(e, "Start", -(int64_t(1) << 40), int64_t(1) << 40, start) &&
            integerAttribute(e, "End", -(int64_t(1) << 40), int64_t(1) << 40, end)) {
          ellipse.usable = true;
          ellipse.x = int32_t(x), ellipse.y = int32_t(y);
          const bool whole = end == start || std::llabs(end - start) >= 65536;
          ellipse.start = uint16_t(start & 0xFFFF);
          ellipse.end = whole ? ellipse.start : uint16_t(end & 0xFFFF);
        }
        if (!name.empty()) ext->ellipses[name].push_back(ellipse);
        return;
      }
      Step step;
      if (!extensionStep(e, ext->weights, ext->dashes, step.apply, step.object)) return;
      ext->items.emplace_back(name, std::move(step));
    };
    for (const auto& item : root->children) {
      const std::string name = item->attribute("refName");
      if (item->name == "RenditionSync") {
        for (const auto& c : item->children) add(*c, name);
      } else {
        add(*item, name);
      }
    }
  } catch (const DWFException& e) {
    // A damaged extension leaves the page as its elements draw it; memory that ran out fails the page.
    noteUnreadPart(m_extensionPart, "W2D extension", std::string("cannot be read: ") + e.what());
    return;
  }
  m_ext = std::move(ext);
  m_extensionRead = true;
}

// Walks the page's elements and turns them into W2D objects.
class WT_XAML_File::Builder {
 public:
  // toLogical maps page coordinates (y down) to logical points (y up).
  Builder(WT_XAML_File& file, const Affine& toLogical) : m_file(file), m_toLogical(toLogical) {}

  void select(bool all) { m_selected = all; }

  void walk(const DWFXmlElement& e, const Affine& outer) {
    if (m_budget == 0) return;
    // What the extension states for the element comes first, as a stream gives its attributes
    // before its geometry; they hold on after it, drawn or not.
    if (m_file.m_ext)
      if (const std::string name = e.attribute("Name"); !name.empty())
        if (auto it = m_file.m_ext->byName.find(name); it != m_file.m_ext->byName.end()) {
          for (Step& step : it->second) m_file.m_steps.push_back(std::move(step));
          m_file.m_ext->byName.erase(it);
        }
    collectResources(e);
    // Opacity multiplies down the tree; what ends fully transparent is not drawn.
    const double opacity = m_opacity * opacityOf(e.attribute("Opacity", "1"));
    if (alphaByte(255, opacity) == 0) return;
    const char* property = e.name == "Path"     ? "Path.RenderTransform"
                           : e.name == "Glyphs" ? "Glyphs.RenderTransform"
                                                : "Canvas.RenderTransform";
    const Affine m = elementTransform(e, "RenderTransform", property).then(outer);
    // An element's clip is in its own coordinates and holds for what it draws and contains.
    const size_t clips = m_clips.size();
    const double saved = m_opacity;
    const bool wasSelected = m_selected;
    m_opacity = opacity;
    if (!m_selected && e.attribute("Name") == m_file.m_element) m_selected = true;
    if (pushClip(e, m)) {
      if (e.name == "Canvas" || e.name == "FixedPage") {
        for (const auto& c : e.children) walk(*c, m);
      } else if (m_selected && e.name == "Path") {
        path(e, m);
      } else if (m_selected && e.name == "Glyphs") {
        glyphs(e, m);
      }
    }
    m_selected = wasSelected;
    m_opacity = saved;
    m_clips.resize(clips);
  }

 private:
  void collectResources(const DWFXmlElement& e) {
    if (e.name != "ResourceDictionary") {
      for (const auto& c : e.children)
        if (c->name.size() > 10 && c->name.compare(c->name.size() - 10, 10, ".Resources") == 0)
          for (const auto& d : c->children) collectResources(*d);
      return;
    }
    if (e.hasAttribute("Source"))
      if (const DWFXmlElement* remote = remoteDictionary(e.attribute("Source")))
        for (const auto& item : remote->children)
          if (item->hasAttribute("Key")) m_resources[item->attribute("Key")] = item.get();
    for (const auto& item : e.children)
      if (item->hasAttribute("Key")) m_resources[item->attribute("Key")] = item.get();
  }

  // A dictionary part the page refers to, read once; null when it cannot be read. Its own
  // references to further parts are not followed.
  const DWFXmlElement* remoteDictionary(const std::string& source) {
    if (!m_file.m_materializer || source.empty()) return nullptr;
    const std::string resolved = resolveReference(m_file.m_pagePart, source);
    if (auto it = m_dictionaries.find(resolved); it != m_dictionaries.end()) return it->second.get();
    if (m_dictionaries.size() >= kMaxDictionaries) return nullptr;
    std::unique_ptr<DWFXmlElement>& slot = m_dictionaries[resolved];
    std::unique_ptr<DWFCore::DWFInputStream> stream;
    static const char kKind[] = "resource dictionary";
    const int found = m_file.m_materializer->getPartInputStream("./" + resolved, &stream);
    if (found != 0 || !stream) {
      m_file.noteUnreadPart(resolved, kKind, m_file.partFailure(resolved, found));
      return nullptr;
    }
    try {
      std::unique_ptr<DWFXmlElement> root = DWFCore::parseXml(DWFCore::readAll(*stream, kMaxPartBytes));
      if (root->name == "ResourceDictionary")
        slot = std::move(root);
      else
        m_file.noteUnreadPart(resolved, kKind,
                              "is no resource dictionary: its XML is a " + root->name.substr(0, 64) + " element");
    } catch (const DWFException& e) {
      // A damaged dictionary gives no resources; what refers to them is not drawn.
      m_file.noteUnreadPart(resolved, kKind, std::string("cannot be read: ") + e.what());
    }
    return slot.get();
  }

  const DWFXmlElement* resource(const std::string& reference) const {
    // "{StaticResource key}"
    static const char kPrefix[] = "{StaticResource ";
    if (reference.compare(0, sizeof kPrefix - 1, kPrefix) != 0 || reference.back() != '}') return nullptr;
    const std::string key = reference.substr(sizeof kPrefix - 1, reference.size() - sizeof kPrefix);
    const auto it = m_resources.find(key);
    return it == m_resources.end() ? nullptr : it->second;
  }

  // Values beyond [0, 1] are taken at the nearer end; one that cannot be read is opaque.
  static double opacityOf(const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    return end != text.c_str() && std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 1.0;
  }
  static uint32_t alphaByte(uint32_t alpha, double opacity) {
    return uint32_t(std::lround(std::clamp(double(alpha) * opacity, 0.0, 255.0)));
  }

  WT_Logical_Point logical(const Affine& m, double x, double y, bool& ok) const {
    double px, py;
    m.then(m_toLogical).apply(x, y, px, py);
    if (!std::isfinite(px) || !std::isfinite(py) || std::fabs(px) > 2.1e9 || std::fabs(py) > 2.1e9) {
      ok = false;
      return {};
    }
    return {int32_t(std::lround(px)), int32_t(std::lround(py))};
  }
  // Logical units per page unit under the element transform.
  double logicalScale(const Affine& m) const { return m.then(m_toLogical).scale(); }

  // The element's clip, added to the clips around it; false when together they leave nothing.
  bool pushClip(const DWFXmlElement& e, const Affine& m) {
    std::string text = e.attribute("Clip");
    const DWFXmlElement* element = nullptr;
    if (!text.empty() && text[0] == '{') {
      element = resource(text);
      text.clear();
    } else if (text.empty()) {
      if (const DWFXmlElement* p = e.child(e.name + ".Clip")) element = p->child("PathGeometry");
    }
    std::vector<Figure> parsed;
    if (!text.empty())
      parsed = GeometryParser(text, m_budget).parse();
    else if (element && element->name == "PathGeometry")
      parsed = pathGeometry(*element, nullptr);
    std::vector<std::vector<Pt>> figures;
    bool ok = true, found = false;
    if (!parsed.empty())
      for (const Figure& f : parsed) {
        figures.emplace_back();
        for (const PagePoint& p : f.points) {
          found = true;
          const WT_Logical_Point l = logical(m, p.x, p.y, ok);
          if (!ok) break;
          figures.back().push_back({double(l.m_x), double(l.m_y)});
        }
      }
    // A clip that cannot be read clips nothing.
    if (found && ok) m_clips.push_back(makeRegion(std::move(figures), m_clipWork));
    double x0 = -1e300, y0 = -1e300, x1 = 1e300, y1 = 1e300;
    for (const ClipRegion& c : m_clips) {
      if (c.figures.empty()) return false;
      x0 = std::max(x0, c.x0), y0 = std::max(y0, c.y0), x1 = std::min(x1, c.x1), y1 = std::min(y1, c.y1);
    }
    return x0 <= x1 && y0 <= y1;
  }

  // The clip's convex pieces for cutting fills: its own, else its box. A cut whose work would pass
  // what is left of the budget takes the box as well.
  std::vector<std::vector<Pt>> fillPieces(const ClipRegion& clip, size_t points) {
    size_t edges = 0;
    for (const auto& piece : clip.pieces) edges += piece.size();
    if (clip.pieces.empty() || points * edges > m_clipWork || m_cutPoints == 0) {
      m_clipWork -= std::min(m_clipWork, points * 4);
      return {clip.boxPolygon()};
    }
    m_clipWork -= points * edges;
    return clip.pieces;
  }

  // The polygon cut by every clip around it, in pieces that do not overlap one another.
  std::vector<std::vector<WT_Logical_Point>> clippedFill(const std::vector<WT_Logical_Point>& outline) {
    std::vector<std::vector<Pt>> pieces = {toPts(outline)};
    for (const ClipRegion& clip : m_clips) {
      size_t points = 0;
      for (const auto& p : pieces) points += p.size();
      std::vector<std::vector<Pt>> next;
      for (const auto& convex : fillPieces(clip, points))
        for (const auto& piece : pieces) {
          std::vector<Pt> cut = clipConvex(piece, convex);
          if (cut.size() >= 3 && next.size() < kMaxFillPieces) next.push_back(std::move(cut));
        }
      pieces.swap(next);
    }
    std::vector<std::vector<WT_Logical_Point>> out;
    for (const auto& piece : pieces) {
      std::vector<WT_Logical_Point> l = toLogical(piece);
      if (l.size() >= 3 && l.size() <= m_budget) {
        m_budget -= l.size();
        m_cutPoints -= std::min(m_cutPoints, l.size());
        out.push_back(std::move(l));
      }
    }
    return out;
  }

  // The runs of the line inside every clip around it.
  std::vector<std::vector<WT_Logical_Point>> clippedLine(std::vector<WT_Logical_Point> line) {
    if (m_clips.empty()) return {std::move(line)};
    std::vector<std::vector<Pt>> runs = {toPts(line)};
    for (const ClipRegion& clip : m_clips) {
      size_t points = 0, edges = 0;
      for (const auto& r : runs) points += r.size();
      for (const auto& f : clip.figures) edges += f.size();
      ClipRegion box;
      const ClipRegion* use = &clip;
      const bool exact = points * edges <= m_clipWork && m_cutPoints > 0;
      if (!exact) {
        box = clip;
        box.figures = {clip.boxPolygon()};
        use = &box;
        edges = 4;
      }
      m_clipWork -= std::min(m_clipWork, points * edges);
      std::vector<std::vector<Pt>> next;
      // An exact cut may give many pieces (a comb of a clip): what it gives is bounded per page.
      size_t left = exact ? std::min(m_budget, m_cutPoints) : m_budget;
      const size_t before = left;
      for (const auto& run : runs)
        for (auto& piece : clipPolyline(run, *use, left)) next.push_back(std::move(piece));
      if (exact) m_cutPoints -= std::min(m_cutPoints, before - left);
      runs.swap(next);
    }
    std::vector<std::vector<WT_Logical_Point>> out;
    for (const auto& run : runs) {
      std::vector<WT_Logical_Point> l;
      for (const Pt& p : run) {
        const WT_Logical_Point q = roundedPoint(p.x, p.y);
        if (l.empty() || !(l.back() == q)) l.push_back(q);
      }
      if (l.size() >= 2 && l.size() <= m_budget) {
        m_budget -= l.size();
        out.push_back(std::move(l));
      }
    }
    return out;
  }

  // Past the cutting budget only the clips' boxes are asked.
  bool insideClips(const WT_Logical_Point& p) {
    const Pt q{double(p.m_x), double(p.m_y)};
    for (const ClipRegion& clip : m_clips) {
      size_t edges = 0;
      for (const auto& f : clip.figures) edges += f.size();
      const bool exact = edges <= m_clipWork;
      m_clipWork -= std::min(m_clipWork, edges);
      if (exact ? !clip.contains(q) : !clip.inBox(q)) return false;
    }
    return true;
  }

  std::vector<Figure> geometry(const DWFXmlElement& path, const ArcSink* sink) {
    std::string data = path.attribute("Data");
    const DWFXmlElement* element = nullptr;
    if (!data.empty() && data[0] == '{') {
      element = resource(data);
      data.clear();
    } else if (data.empty()) {
      if (const DWFXmlElement* d = path.child("Path.Data")) element = d->child("PathGeometry");
    }
    if (!data.empty()) return GeometryParser(data, m_budget, sink).parse();
    if (!element || element->name != "PathGeometry") return {};
    return pathGeometry(*element, sink);
  }

  std::vector<Figure> pathGeometry(const DWFXmlElement& geometry, const ArcSink* sink) {
    const DWFXmlElement* element = &geometry;
    Affine m;
    parseMatrix(element->attribute("Transform"), m);
    // Arcs are handed on with the geometry's transform.
    ArcSink local;
    if (sink && *sink)
      local = [&m, sink](const ArcPiece& a) {
        ArcPiece b = a;
        b.local = m;
        return (*sink)(b);
      };
    std::vector<Figure> figures;
    if (element->hasAttribute("Figures"))
      figures = GeometryParser(element->attribute("Figures"), m_budget, &local).parse();
    for (const auto& f : element->children) {
      if (f->name != "PathFigure") continue;
      // Each segment form is written back as the mini-language and read by the one parser.
      std::string text = "M " + f->attribute("StartPoint");
      for (const auto& s : f->children) {
        if (s->name == "LineSegment")
          text += " L " + s->attribute("Point");
        else if (s->name == "PolyLineSegment")
          text += " L " + s->attribute("Points");
        else if (s->name == "BezierSegment")
          text += " C " + s->attribute("Point1") + " " + s->attribute("Point2") + " " + s->attribute("Point3");
        else if (s->name == "PolyBezierSegment")
          text += " C " + s->attribute("Points");
        else if (s->name == "QuadraticBezierSegment")
          text += " Q " + s->attribute("Point1") + " " + s->attribute("Point2");
        else if (s->name == "PolyQuadraticBezierSegment")
          text += " Q " + s->attribute("Points");
        else if (s->name == "ArcSegment")
          text += " A " + s->attribute("Size") + " " + s->attribute("RotationAngle", "0") + " " +
                  (s->attribute("IsLargeArc") == "true" ? "1" : "0") + " " +
                  (s->attribute("SweepDirection") == "Clockwise" ? "1" : "0") + " " + s->attribute("Point");
      }
      if (f->attribute("IsClosed") == "true") text += " Z";
      for (Figure& g : GeometryParser(text, m_budget, &local).parse()) {
        g.filled = f->attribute("IsFilled", "true") != "false";
        figures.push_back(std::move(g));
      }
    }
    for (Figure& g : figures)
      for (PagePoint& p : g.points) m.apply(p.x, p.y, p.x, p.y);
    return figures;
  }

  // The brush of a Fill or Stroke: a colour attribute, a resource, or a child brush element.
  const DWFXmlElement* brushElement(const DWFXmlElement& e, const char* attribute, const std::string& property,
                                    std::string& colorText) const {
    colorText = e.attribute(attribute);
    if (!colorText.empty() && colorText[0] == '{') {
      const DWFXmlElement* r = resource(colorText);
      colorText.clear();
      return r;
    }
    if (!colorText.empty()) return nullptr;
    if (const DWFXmlElement* p = e.child(property))
      if (!p->children.empty()) return p->children.front().get();
    return nullptr;
  }

  // The brush's colour with the element's and the brush's opacity in its alpha byte; false for no
  // colour or one that is fully transparent.
  bool brushColor(const DWFXmlElement& e, const char* attribute, const std::string& property, uint32_t& rgba,
                  const DWFXmlElement** image) const {
    std::string text;
    const DWFXmlElement* brush = brushElement(e, attribute, property, text);
    if (image) *image = nullptr;
    bool found = false;
    double opacity = m_opacity;
    if (!text.empty()) {
      found = parseColor(text, rgba);
    } else if (!brush) {
      return false;
    } else {
      opacity *= opacityOf(brush->attribute("Opacity", "1"));
      if (brush->name == "SolidColorBrush") {
        found = parseColor(brush->attribute("Color"), rgba);
      } else if (brush->name == "ImageBrush") {
        if (image && alphaByte(255, opacity) != 0) *image = brush;
        return false;
      } else {
        // A gradient is shown in its first stop's colour.
        std::vector<const DWFXmlElement*> stops;
        brush->collect("GradientStop", stops);
        found = !stops.empty() && parseColor(stops.front()->attribute("Color"), rgba);
      }
    }
    if (!found) return false;
    rgba = (alphaByte(rgba >> 24, opacity) << 24) | (rgba & 0xFFFFFF);
    return (rgba >> 24) != 0;
  }

  void setColor(uint32_t rgba) {
    add([rgba](WT_Rendition& r) {
      // A colour index the extension gave holds while the page draws in that index's colour.
      if (r.m_color_index >= 0 && (r.m_color & 0xFFFFFFu) != (rgba & 0xFFFFFFu)) r.m_color_index = -1;
      r.m_color = rgba;
      r.m_color_from_stream = true;
    });
  }

  void add(std::function<void(WT_Rendition&)> apply, std::unique_ptr<WT_Object> object = nullptr) {
    m_file.m_steps.push_back({std::move(apply), std::move(object)});
  }

  void path(const DWFXmlElement& e, const Affine& m) {
    uint32_t rgba = 0, strokeRgba = 0;
    const DWFXmlElement* image = nullptr;
    const bool filled = brushColor(e, "Fill", "Path.Fill", rgba, &image);
    const bool stroked = brushColor(e, "Stroke", "Path.Stroke", strokeRgba, nullptr);
    // The arcs the extension states as W2D ellipses become those, in the order of the arcs.
    std::vector<std::unique_ptr<WT_Ellipse>> ellipses;
    ArcSink sink;
    const std::string name = m_file.m_ext ? e.attribute("Name") : std::string();
    if (!name.empty())
      if (auto it = m_file.m_ext->ellipses.find(name); it != m_file.m_ext->ellipses.end()) {
        const std::vector<Extension::Ellipse>* records = &it->second;
        size_t* used = &m_file.m_ext->ellipsesUsed[name];
        sink = [this, records, used, filled, stroked, &m, &ellipses](const ArcPiece& a) {
          // The rest of a whole ellipse that an earlier arc stood for is drawn already.
          if (!ellipses.empty() && ellipses.back()->m_start == ellipses.back()->m_end &&
              onEllipse(a, m, *ellipses.back()))
            return true;
          if (*used >= records->size()) return false;
          const Extension::Ellipse& record = (*records)[(*used)++];
          if (!record.usable || record.filled != filled || (!record.filled && !stroked) || m_budget == 0) return false;
          std::unique_ptr<WT_Ellipse> ellipse = ellipseFor(a, record, m);
          if (!ellipse) return false;
          --m_budget;
          ellipses.push_back(std::move(ellipse));
          return true;
        };
      }
    std::vector<Figure> figures = geometry(e, sink ? &sink : nullptr);
    std::vector<std::vector<WT_Logical_Point>> outlines;
    std::vector<bool> closed, filledFigure;
    for (const Figure& f : figures) {
      std::vector<WT_Logical_Point> points;
      bool ok = true;
      for (const PagePoint& p : f.points) points.push_back(logical(m, p.x, p.y, ok));
      if (!ok || points.size() < 2 || points.size() > m_budget) continue;
      m_budget -= points.size();
      outlines.push_back(std::move(points));
      closed.push_back(f.closed);
      filledFigure.push_back(f.filled);
    }
    if (filled) {
      std::vector<std::vector<WT_Logical_Point>> fills;
      for (size_t i = 0; i < outlines.size(); ++i) {
        if (!filledFigure[i] || outlines[i].size() < 3) continue;
        if (m_clips.empty()) {
          fills.push_back(outlines[i]);
          continue;
        }
        for (auto& piece : clippedFill(outlines[i])) fills.push_back(std::move(piece));
      }
      if (!fills.empty() || !ellipses.empty()) {
        setColor(rgba);
        add([](WT_Rendition& r) { r.m_fill = true; });
        if (fills.size() == 1) {
          auto polygon = std::make_unique<WT_Polygon>();
          polygon->m_points = fills[0];
          add(nullptr, std::move(polygon));
        } else if (!fills.empty()) {
          auto contours = std::make_unique<WT_Contour_Set>();
          for (const auto& fill : fills) {
            contours->m_counts.push_back(int32_t(fill.size()));
            contours->m_points.insert(contours->m_points.end(), fill.begin(), fill.end());
          }
          add(nullptr, std::move(contours));
        }
        for (const auto& ellipse : ellipses)
          add(nullptr, std::make_unique<WT_Filled_Ellipse>(copyEllipse<WT_Filled_Ellipse>(*ellipse)));
        add([](WT_Rendition& r) { r.m_fill = false; });
      }
    } else if (image) {
      imageBrush(*image, e, m, figures);
    }
    if (stroked) {
      setColor(strokeRgba);
      // Where the extension states line weights and patterns, those hold, as they do in a stream.
      const bool ownWeights = m_file.m_ext && m_file.m_ext->weights;
      const bool ownDashes = m_file.m_ext && m_file.m_ext->dashes;
      const double thickness = std::strtod(e.attribute("StrokeThickness", "1").c_str(), nullptr);
      if (ownWeights) {
        add([](WT_Rendition& r) { r.m_fill = false; });
      } else {
        // The importer takes a line weight for 2.11 hundredths of a millimetre a unit (the W2D
        // logical unit of 1/1200 inch); the page's own logical units may be other ones.
        const double hundredthsOfMm = thickness * m.scale() * (2540.0 / 96.0);
        const double weight = std::isfinite(hundredthsOfMm) ? std::clamp(hundredthsOfMm / 2.11, 0.0, 1e9) : 0.0;
        add([weight](WT_Rendition& r) {
          r.m_fill = false;
          r.m_line_weight = int32_t(std::lround(weight));
        });
      }
      const bool dashed = !ownDashes && dashPattern(e, std::isfinite(thickness) && thickness > 0 ? thickness : 1.0, m);
      for (size_t i = 0; i < outlines.size(); ++i) {
        std::vector<WT_Logical_Point> points = outlines[i];
        if (closed[i] && !(points.front() == points.back())) points.push_back(points.front());
        for (auto& run : clippedLine(std::move(points))) {
          auto line = std::make_unique<WT_Polyline>();
          line->m_points = std::move(run);
          add(nullptr, std::move(line));
        }
      }
      for (const auto& ellipse : ellipses)
        add(nullptr, std::make_unique<WT_Outline_Ellipse>(copyEllipse<WT_Outline_Ellipse>(*ellipse)));
      if (dashed)
        add([](WT_Rendition& r) {
          r.m_dash_pattern = WT_Dash_Pattern();
          r.m_pattern_scale = 0.0;
        });
    }
  }

  template <class T>
  static T copyEllipse(const WT_Ellipse& from) {
    T to;
    to.m_position = from.m_position;
    to.m_major = from.m_major, to.m_minor = from.m_minor;
    to.m_start = from.m_start, to.m_end = from.m_end, to.m_rotation = from.m_rotation;
    return to;
  }

  // The ellipse of an arc in logical coordinates: its axes from the arc's radii and turn under
  // the transforms, its centre and angles from the record. Null when the two do not describe one
  // ellipse (the arc's ends off the record's), when the transforms shear it, or when a clip would
  // cut it: the arc is then drawn as the page writes it.
  struct Axes {
    double cx, cy, major, minor, theta;
  };
  bool axesOf(const ArcPiece& a, const Affine& m, Axes& axes) const {
    const Affine t = a.local.then(m).then(m_toLogical);
    const double phi = odgeDegreesWithinTurn(a.rotation);
    const double ux = std::cos(phi) * std::fabs(a.rx), uy = std::sin(phi) * std::fabs(a.rx);
    const double vx = -std::sin(phi) * std::fabs(a.ry), vy = std::cos(phi) * std::fabs(a.ry);
    const double Ux = t.a * ux + t.c * uy, Uy = t.b * ux + t.d * uy;
    const double Vx = t.a * vx + t.c * vy, Vy = t.b * vx + t.d * vy;
    axes.major = std::hypot(Ux, Uy), axes.minor = std::hypot(Vx, Vy);
    if (!(axes.major >= 1.0 && axes.minor >= 1.0 && axes.major < 2.0e9 && axes.minor < 2.0e9)) return false;
    if (std::fabs(Ux * Vx + Uy * Vy) > 1e-6 * axes.major * axes.minor) return false;
    axes.theta = std::atan2(Uy, Ux);
    return true;
  }
  // How far a logical point lies off the ellipse, in logical units along its minor axis.
  static double offEllipse(const Axes& e, double px, double py) {
    const double dx = px - e.cx, dy = py - e.cy;
    const double along = dx * std::cos(e.theta) + dy * std::sin(e.theta);
    const double across = -dx * std::sin(e.theta) + dy * std::cos(e.theta);
    return std::fabs(std::hypot(along / e.major, across / e.minor) - 1.0) * e.minor;
  }
  bool endsOf(const ArcPiece& a, const Affine& m, double& sx, double& sy, double& ex, double& ey) const {
    const Affine t = a.local.then(m).then(m_toLogical);
    t.apply(a.x0, a.y0, sx, sy);
    t.apply(a.x1, a.y1, ex, ey);
    return std::isfinite(sx) && std::isfinite(sy) && std::isfinite(ex) && std::isfinite(ey);
  }
  bool onEllipse(const ArcPiece& a, const Affine& m, const WT_Ellipse& ellipse) const {
    Axes axes;
    double sx, sy, ex, ey;
    if (!axesOf(a, m, axes) || !endsOf(a, m, sx, sy, ex, ey)) return false;
    Axes known{double(ellipse.m_position.m_x), double(ellipse.m_position.m_y), double(ellipse.m_major),
               double(ellipse.m_minor), double(ellipse.m_rotation) * kTurn / 65536.0};
    const double tolerance = 2.0 + 1e-4 * known.major;
    return std::fabs(axes.major - known.major) <= tolerance && std::fabs(axes.minor - known.minor) <= tolerance &&
           offEllipse(known, sx, sy) <= tolerance && offEllipse(known, ex, ey) <= tolerance;
  }
  std::unique_ptr<WT_Ellipse> ellipseFor(const ArcPiece& a, const Extension::Ellipse& record, const Affine& m) const {
    Axes e;
    double sx, sy, ex, ey;
    if (!axesOf(a, m, e) || !endsOf(a, m, sx, sy, ex, ey)) return nullptr;
    e.cx = record.x, e.cy = record.y;
    const double tolerance = 2.0 + 1e-4 * e.major;
    const auto at = [&](uint16_t angle, double& px, double& py) {
      const double s = double(angle) * kTurn / 65536.0;
      px = e.cx + e.major * std::cos(s) * std::cos(e.theta) - e.minor * std::sin(s) * std::sin(e.theta);
      py = e.cy + e.major * std::cos(s) * std::sin(e.theta) + e.minor * std::sin(s) * std::cos(e.theta);
    };
    const auto near = [&](double x0, double y0, double x1, double y1) {
      return std::hypot(x1 - x0, y1 - y0) <= tolerance;
    };
    if (record.start == record.end) {
      if (offEllipse(e, sx, sy) > tolerance || offEllipse(e, ex, ey) > tolerance) return nullptr;
    } else {
      double psx, psy, pex, pey;
      at(record.start, psx, psy);
      at(record.end, pex, pey);
      if (!((near(psx, psy, sx, sy) && near(pex, pey, ex, ey)) || (near(psx, psy, ex, ey) && near(pex, pey, sx, sy))))
        return nullptr;
    }
    // Clips cut lines, not ellipses: an arc is kept only when its box lies inside every clip.
    if (!m_clips.empty()) {
      const double from = double(record.start) * kTurn / 65536.0;
      double sweep = double(record.end) * kTurn / 65536.0 - from;
      if (sweep <= 0.0) sweep += kTurn;
      double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
      const auto take = [&](double t) {
        const double px = e.cx + e.major * std::cos(t) * std::cos(e.theta) - e.minor * std::sin(t) * std::sin(e.theta);
        const double py = e.cy + e.major * std::cos(t) * std::sin(e.theta) + e.minor * std::sin(t) * std::cos(e.theta);
        x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
      };
      take(from);
      take(from + sweep);
      // Where the arc turns in x or in y, if it gets there.
      const double xTurn = std::atan2(-e.minor * std::sin(e.theta), e.major * std::cos(e.theta));
      const double yTurn = std::atan2(e.minor * std::cos(e.theta), e.major * std::sin(e.theta));
      for (double t : {xTurn, xTurn + std::numbers::pi, yTurn, yTurn + std::numbers::pi}) {
        const double d = odgeAngleInTurn(t - from, OdGeTurnEdge::kRemainder);
        if (d <= sweep) take(from + d);
      }
      for (const ClipRegion& clip : m_clips) {
        if (!clip.convex) return nullptr;
        for (const Pt& corner : {Pt{x0, y0}, Pt{x1, y0}, Pt{x1, y1}, Pt{x0, y1}})
          if (!clip.contains(corner)) return nullptr;
      }
    }
    auto ellipse = std::make_unique<WT_Outline_Ellipse>();
    ellipse->m_position = {record.x, record.y};
    ellipse->m_major = int32_t(std::lround(e.major));
    ellipse->m_minor = int32_t(std::lround(e.minor));
    ellipse->m_start = record.start;
    ellipse->m_end = record.end;
    const double turn = e.theta < 0 ? e.theta + kTurn : e.theta;
    ellipse->m_rotation = uint16_t(int64_t(std::lround(turn / kTurn * 65536.0)) & 0xFFFF);
    return ellipse;
  }

  // The stroke's dashes (lengths in stroke thicknesses, an odd list repeated) as a W2D dash pattern
  // whose scale is the pattern's length in logical units; false when the path is not dashed.
  bool dashPattern(const DWFXmlElement& e, double thickness, const Affine& m) {
    std::vector<double> lengths = DWFCore::parseNumberList(e.attribute("StrokeDashArray"));
    if (lengths.empty() || lengths.size() > 64) return false;
    if (lengths.size() % 2) lengths.insert(lengths.end(), lengths.begin(), lengths.end());
    double sum = 0.0;
    for (double v : lengths) {
      if (!std::isfinite(v) || v < 0) return false;
      sum += v;
    }
    const double length = sum * thickness * logicalScale(m);
    if (!(sum > 0.0) || !std::isfinite(length) || length < 1.0 || length > 1e9) return false;
    WT_Dash_Pattern dash;
    // Weights are shares of the pattern; equal patterns get equal numbers on every page.
    uint64_t hash = 1469598103934665603ull ^ uint64_t(std::llround(length));
    for (double v : lengths) {
      dash.m_weights.push_back(int16_t(std::lround(v / sum * 10000.0)));
      hash = (hash ^ uint16_t(dash.m_weights.back())) * 1099511628211ull;
    }
    dash.m_number = int32_t(0x10000 + (hash & 0x3FFFFFFF));
    add([dash, length](WT_Rendition& r) {
      r.m_dash_pattern = dash;
      r.m_pattern_scale = length;
    });
    return true;
  }

  void imageBrush(const DWFXmlElement& brush, const DWFXmlElement& path, const Affine& m,
                  const std::vector<Figure>& figures) {
    (void)path;
    const std::string source = brush.attribute("ImageSource");
    if (source.empty() || !m_file.m_materializer) return;
    std::vector<uint8_t> bytes;
    int id = 0;
    // Parts go to the materializer by their full names, marked as resolved with "./".
    const std::string resolved = resolveReference(m_file.m_pagePart, source);
    if (auto it = m_images.find(resolved); it != m_images.end()) {
      id = it->second.first;
      bytes = it->second.second;
    } else {
      std::unique_ptr<DWFCore::DWFInputStream> stream;
      const int found = m_file.m_materializer->getPartInputStream("./" + resolved, &stream);
      std::vector<uint8_t> read;
      std::string why;
      if (found == 0 && stream) {
        try {
          read = DWFCore::readAll(*stream, kMaxPartBytes);
        } catch (const DWFException& e) {
          read.clear();
          why = std::string("cannot be read: ") + e.what();
        }
      } else {
        why = m_file.partFailure(resolved, found);
      }
      uint32_t columns = 0, rows = 0;
      int format = 0;
      if (why.empty() && !imagePixelSize(read, columns, rows, format))
        why = "is no PNG or JPEG picture, the forms a page's pictures are drawn from";
      else if (why.empty() && (columns > 65535 || rows > 65535))
        why = "is larger than the 65535 by 65535 pixels a page's picture may have";
      // Said once, however often the page paints with it.
      if (!why.empty()) m_file.noteUnreadPart(resolved, "picture", why);
      id = int(m_images.size()) + 1;
      m_images[resolved] = {id, read};
      bytes = std::move(read);
    }
    uint32_t columns = 0, rows = 0;
    int format = 0;
    if (!imagePixelSize(bytes, columns, rows, format) || columns > 65535 || rows > 65535) return;
    // The image covers the brush's viewport when it is given in page units, else the path.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const std::vector<double> viewport = DWFCore::parseNumberList(brush.attribute("Viewport"));
    if (viewport.size() == 4 && brush.attribute("ViewportUnits", "RelativeToBoundingBox") == "Absolute") {
      x0 = viewport[0], y0 = viewport[1], x1 = viewport[0] + viewport[2], y1 = viewport[1] + viewport[3];
    } else {
      bool first = true;
      for (const Figure& f : figures)
        for (const PagePoint& p : f.points) {
          if (first) x0 = x1 = p.x, y0 = y1 = p.y, first = false;
          x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
      if (first) return;
    }
    Affine brushTransform;
    parseMatrix(brush.attribute("Transform"), brushTransform);
    const Affine t = brushTransform.then(m);
    bool ok = true;
    const WT_Logical_Point corners[4] = {logical(t, x0, y0, ok), logical(t, x1, y0, ok), logical(t, x1, y1, ok),
                                         logical(t, x0, y1, ok)};
    if (!ok) return;
    auto image = std::make_unique<WT_Image>(format == 12 ? WT_Type::PNG_Group4_Image : WT_Type::Image);
    image->m_columns = uint16_t(columns);
    image->m_rows = uint16_t(rows);
    image->m_format = format;
    image->m_identifier = id;
    image->m_source = resolved;
    image->m_min = image->m_max = corners[0];
    for (const WT_Logical_Point& c : corners) {
      image->m_min = {std::min(image->m_min.m_x, c.m_x), std::min(image->m_min.m_y, c.m_y)};
      image->m_max = {std::max(image->m_max.m_x, c.m_x), std::max(image->m_max.m_y, c.m_y)};
    }
    if (!m_clips.empty()) {
      // The image's rectangle cut by the clips becomes the image's own clip; an image the clips
      // leave nothing of is not drawn. Convex clips cut every loop; the first clip that is not
      // convex gives its figures cut to what is left (convex so far); a later one cuts every loop
      // by each of its convex pieces, which do not overlap, or past kMaxClipPieces serves as its box.
      std::vector<Pt> rect = {{double(image->m_min.m_x), double(image->m_min.m_y)},
                              {double(image->m_max.m_x), double(image->m_min.m_y)},
                              {double(image->m_max.m_x), double(image->m_max.m_y)},
                              {double(image->m_min.m_x), double(image->m_max.m_y)}};
      const double whole = signedArea(rect);
      std::vector<std::vector<Pt>> loops = {rect};
      bool convexSoFar = true;
      // Exact cuts draw on the page's cutting budget; past it a clip's box serves.
      const auto afford = [this](size_t work) {
        if (work > m_clipWork) return false;
        m_clipWork -= work;
        return true;
      };
      const auto pointsOf = [](const std::vector<std::vector<Pt>>& polygons) {
        size_t n = 0;
        for (const auto& p : polygons) n += p.size();
        return n;
      };
      for (const ClipRegion& clip : m_clips) {
        std::vector<std::vector<Pt>> next;
        if (!clip.convex && convexSoFar && afford(pointsOf(clip.figures) * loops[0].size())) {
          for (const auto& figure : clip.figures) next.push_back(clipConvex(figure, loops[0]));
          convexSoFar = false;
        } else if (!clip.convex && !clip.pieces.empty() && loops.size() * clip.pieces.size() <= kMaxClipPieces &&
                   afford(pointsOf(loops) * pointsOf(clip.pieces))) {
          for (const auto& loop : loops)
            for (const auto& piece : clip.pieces) next.push_back(clipConvex(loop, piece));
        } else {
          const std::vector<Pt> convex = clip.convex ? clip.pieces[0] : clip.boxPolygon();
          for (const auto& loop : loops) next.push_back(clipConvex(loop, convex));
        }
        loops.clear();
        for (const auto& loop : next) {
          std::vector<Pt> kept = toPts(toLogical(loop));
          if (kept.size() >= 3 && signedArea(kept) != 0.0) loops.push_back(std::move(kept));
        }
        if (loops.empty()) return;
      }
      double shown = 0.0;
      // Joining tells holes from the rest against every loop and bridges each loop to the one before.
      const size_t points = pointsOf(loops);
      size_t widest = 0;
      for (const auto& l : loops) widest = std::max(widest, l.size());
      if (loops.size() > 1 && !afford(points * (loops.size() + widest))) {
        Pt lo = loops[0][0], hi = loops[0][0];
        for (const auto& l : loops)
          for (const Pt& p : l)
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)}, hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        loops = {{lo, {hi.x, lo.y}, hi, {lo.x, hi.y}}};
      }
      std::vector<WT_Logical_Point> cut = joinedLoops(loops, shown);
      if (cut.size() < 3 || !(shown > 0.0)) return;
      if (shown < whole * (1.0 - 1e-9)) image->m_clip = std::move(cut);
    }
    image->m_data = std::move(bytes);
    // The image's opacity travels in the colour's alpha byte as a stroke's does.
    const uint32_t alpha = alphaByte(255, m_opacity * opacityOf(brush.attribute("Opacity", "1")));
    add([alpha](WT_Rendition& r) { r.m_color = (alpha << 24) | (r.m_color & 0xFFFFFFu); });
    add(nullptr, std::move(image));
  }

  void glyphs(const DWFXmlElement& e, const Affine& m) {
    std::string text = e.attribute("UnicodeString");
    if (text.compare(0, 2, "{}") == 0) text.erase(0, 2);
    if (text.empty()) return;
    uint32_t rgba = 0;
    if (!brushColor(e, "Fill", "Glyphs.Fill", rgba, nullptr)) return;
    const double size = std::strtod(e.attribute("FontRenderingEmSize", "0").c_str(), nullptr);
    const double x = std::strtod(e.attribute("OriginX", "0").c_str(), nullptr);
    const double y = std::strtod(e.attribute("OriginY", "0").c_str(), nullptr);
    if (!std::isfinite(size) || !std::isfinite(x) || !std::isfinite(y) || size <= 0) return;
    bool ok = true;
    auto label = std::make_unique<WT_Text>();
    label->m_position = logical(m, x, y, ok);
    // A run that starts outside the clip is left out whole.
    if (!ok || !insideClips(label->m_position)) return;
    label->m_string = widenW2dText(text);

    auto font = std::make_unique<WT_Font_Object>();
    // The font part's file name, unless it is an obfuscated (GUID) name that says nothing.
    std::string uri = e.attribute("FontUri");
    const size_t slash = uri.find_last_of("/\\");
    if (slash != std::string::npos) uri.erase(0, slash + 1);
    if (const size_t dot = uri.rfind('.'); dot != std::string::npos) uri.erase(dot);
    const bool guid = uri.size() == 36 && std::count(uri.begin(), uri.end(), '-') == 4;
    font->m_font.m_name = uri.empty() || guid ? u"Arial" : widenW2dText(uri);
    const double height = std::min(size * logicalScale(m), 2.0e9);
    // A height of 0 would keep the font's last one: the least there is stands for a tiny run.
    font->m_font.m_height = std::max<int32_t>(1, int32_t(std::lround(height)));
    // The base line's direction in logical coordinates (y up).
    const Affine toLogical = m.then(m_toLogical);
    const double angle = std::atan2(toLogical.b, toLogical.a);
    const double turns = angle < 0 ? angle + kTurn : angle;
    font->m_font.m_rotation = uint16_t(int64_t(std::lround(turns / kTurn * 65536.0)) & 0xFFFF);
    const std::string style = e.attribute("StyleSimulations");
    font->m_font.m_bold = style.find("Bold") != std::string::npos;
    font->m_font.m_italic = style.find("Italic") != std::string::npos;
    font->m_font.m_fields_defined = kFontName | kFontHeight | kFontRotation | kFontStyle;
    add(nullptr, std::move(font));
    setColor(rgba);
    // A glyph run is filled, not stroked: the width of an earlier stroke does not thicken it, and
    // the weight in force comes back after it.
    auto saved = std::make_shared<int32_t>(0);
    add([saved](WT_Rendition& r) {
      *saved = r.m_line_weight;
      r.m_line_weight = 0;
    });
    add(nullptr, std::move(label));
    add([saved](WT_Rendition& r) { r.m_line_weight = *saved; });
  }

  WT_XAML_File& m_file;
  Affine m_toLogical;
  double m_opacity = 1.0;
  // Whether what is walked is drawn: inside the element asked for, or everywhere.
  bool m_selected = false;
  size_t m_budget = kMaxPagePoints;
  // Point-by-edge steps left for cutting geometry by clips, and points exact cuts may still give.
  size_t m_clipWork = size_t(1) << 27;
  size_t m_cutPoints = size_t(1) << 17;
  std::map<std::string, const DWFXmlElement*> m_resources;
  // Dictionary parts read, by part name (null for one that could not be read).
  static constexpr size_t kMaxDictionaries = 64;
  std::map<std::string, std::unique_ptr<DWFXmlElement>> m_dictionaries;
  std::map<std::string, std::pair<int, std::vector<uint8_t>>> m_images;
  // The clips of the elements being walked, outermost first; what is drawn lies inside all of them.
  std::vector<ClipRegion> m_clips;
};

WT_XAML_File::WT_XAML_File() = default;
WT_XAML_File::~WT_XAML_File() = default;

void WT_XAML_File::set_page_transform(const double transform[6], double pageWidth, double pageHeight, double scale) {
  std::copy(transform, transform + 6, m_transform);
  m_pageWidth = pageWidth;
  m_pageHeight = pageHeight;
  m_scale = scale;
}

void WT_XAML_File::noteUnreadPart(const std::string& part, const char* kind, const std::string& why) {
  static constexpr size_t kMaxUnreadParts = 1000;
  for (const UnreadPart& unread : m_unread)
    if (unread.part == part) return;
  if (m_unread.size() < kMaxUnreadParts) m_unread.push_back({part, kind, why});
}

std::string WT_XAML_File::partFailure(const std::string& part, int code) const {
  std::string why = m_materializer ? m_materializer->partFailure("./" + part) : std::string();
  if (!why.empty()) return why;
  return code == 17 ? "is not in the package" : "cannot be read from the package";
}

WT_Result WT_XAML_File::open() {
  if (file_mode() != File_Read || !m_xaml) return WT_Result::Toolkit_Usage_Error;
  m_steps.clear();
  m_open_error.clear();
  m_unread.clear();
  try {
    const std::vector<uint8_t> bytes = DWFCore::readAll(*m_xaml, kMaxStreamBytes);
    std::unique_ptr<DWFXmlElement> root = DWFCore::parseXml(bytes);
    if (root->name != "FixedPage" && root->name != "Canvas") {
      m_open_error = "it is not a fixed page: its XML is a " + root->name.substr(0, 64) + " element";
      return WT_Result::Not_A_DWF_File_Error;
    }
    double width = std::strtod(root->attribute("Width", "0").c_str(), nullptr);
    double height = std::strtod(root->attribute("Height", "0").c_str(), nullptr);
    if (!(std::isfinite(width) && width > 0)) width = 0.0;
    if (!(std::isfinite(height) && height > 0)) height = 0.0;
    readExtension();
    std::set<std::string> names;
    std::vector<const DWFXmlElement*> pending = {root.get()};
    while (!pending.empty()) {
      const DWFXmlElement* e = pending.back();
      pending.pop_back();
      if (e->hasAttribute("Name")) names.insert(e->attribute("Name"));
      for (const auto& c : e->children) pending.push_back(c.get());
    }
    if (m_ext) {
      // What names no element of the page is reported before the page's elements.
      for (auto& [name, step] : m_ext->items)
        (names.count(name) ? m_ext->byName[name] : m_ext->leading).push_back(std::move(step));
      m_ext->items.clear();
      for (Step& step : m_ext->leading) m_steps.push_back(std::move(step));
      m_ext->leading.clear();
    }
    Builder builder(*this, pageToLogical(m_transform, m_pageWidth * m_scale, m_pageHeight * m_scale, width, height));
    builder.select(m_element.empty() || !names.count(m_element));
    builder.walk(*root, Affine());
  } catch (const DWFException& e) {
    m_steps.clear();
    m_open_error = std::string("it is not a fixed page that can be read: ") + e.what();
    return WT_Result::Corrupt_File_Error;
  } catch (const std::bad_alloc&) {
    m_steps.clear();
    return WT_Result::Out_Of_Memory_Error;
  }
  return WT_Result::Success;
}

WT_Result WT_XAML_File::close() {
  m_steps.clear();
  m_ext.reset();
  return WT_File::close();
}

bool WT_XAML_File::read_object(std::unique_ptr<WT_Object>& object) {
  while (!m_steps.empty()) {
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    if (step.apply) step.apply(rendition());
    if (step.object) {
      object = std::move(step.object);
      return true;
    }
  }
  return false;
}
