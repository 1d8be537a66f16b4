#include "devices/gdi/NarrowFill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace {

struct Flat {
  double x, y;
  bool operator<(const Flat& o) const { return x < o.x || (x == o.x && y < o.y); }
  bool operator==(const Flat& o) const = default;
};

double cross(const Flat& o, const Flat& a, const Flat& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of the n points (sorted in place), counter-clockwise, without repeated or
// collinear points, into hull (room for 2 n); its size.
std::size_t hullOf(Flat* points, std::size_t n, Flat* hull) {
  std::sort(points, points + n);
  n = std::size_t(std::unique(points, points + n) - points);
  if (n < 3) {
    std::copy(points, points + n, hull);
    return n;
  }
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0) --k;
    hull[k++] = points[i];
  }
  for (std::size_t i = n - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0) --k;
    hull[k++] = points[i];
  }
  return k - 1;
}

OdGePoint3d atFlat(double x, double y) { return OdGePoint3d(x, y, 0.0); }

// The bits of a coordinate, both zeros alike, for finding points that coincide.
std::uint64_t bitsOf(double v) {
  if (v == 0.0) v = 0.0;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

struct PointKey {
  std::uint64_t x, y;
  bool operator==(const PointKey&) const = default;
};

}  // namespace

bool narrowStripOf(const OdGePoint3d* points, std::size_t count, double limit, OdGePoint3d& from, OdGePoint3d& to) {
  // A triangle (most pieces of a face) is as narrow as its height over its longest side, and
  // spans that side: the angles beside it are acute.
  if (count == 3 && points) {
    const Flat t[3] = {{points[0].x, points[0].y}, {points[1].x, points[1].y}, {points[2].x, points[2].y}};
    const double twiceArea = std::fabs(cross(t[0], t[1], t[2]));
    double longest = 0.0;
    int side = 0;
    for (int k = 0; k < 3; ++k) {
      const Flat& a = t[k];
      const Flat& b = t[(k + 1) % 3];
      const double length = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
      if (length > longest) longest = length, side = k;
    }
    longest = std::sqrt(longest);
    if (std::isfinite(twiceArea) && std::isfinite(longest) && longest > 0.0) {
      if (!(twiceArea < limit * longest)) return false;
      const Flat& a = t[side];
      const Flat& b = t[(side + 1) % 3];
      const Flat& c = t[(side + 2) % 3];
      // Half the height, towards the third corner.
      const double half = twiceArea / longest / 2.0;
      double nx = -(b.y - a.y) / longest, ny = (b.x - a.x) / longest;
      if (nx * (c.x - a.x) + ny * (c.y - a.y) < 0.0) nx = -nx, ny = -ny;
      from = atFlat(a.x + nx * half, a.y + ny * half);
      to = atFlat(b.x + nx * half, b.y + ny * half);
      return true;
    }
  }
  // Most figures are a few points: their room is on the stack.
  constexpr std::size_t kFew = 16;
  Flat fewPoints[kFew], fewHull[2 * kFew];
  std::vector<Flat> manyPoints, manyHull;
  Flat* flat = fewPoints;
  Flat* hullRoom = fewHull;
  if (count > kFew) {
    manyPoints.resize(count);
    manyHull.resize(2 * count);
    flat = manyPoints.data();
    hullRoom = manyHull.data();
  }
  std::size_t finite = 0;
  for (std::size_t i = 0; points && i < count; ++i)
    if (std::isfinite(points[i].x) && std::isfinite(points[i].y)) flat[finite++] = {points[i].x, points[i].y};
  if (finite == 0) return false;
  const std::size_t n = hullOf(flat, finite, hullRoom);
  const Flat* hull = hullRoom;
  if (n <= 2) {
    from = atFlat(hull[0].x, hull[0].y);
    to = atFlat(hull[n - 1].x, hull[n - 1].y);
    return true;
  }
  // Rotating calipers: for each edge of the hull, the farthest vertex from its line; the strip of
  // the edge with the nearest such vertex is the narrowest.
  double best = INFINITY;
  std::size_t bestEdge = 0;
  std::size_t j = 1;
  for (std::size_t i = 0; i < n; ++i) {
    const Flat& a = hull[i];
    const Flat& b = hull[(i + 1) % n];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (!(length > 0.0)) continue;
    while (cross(a, b, hull[(j + 1) % n]) > cross(a, b, hull[j])) j = (j + 1) % n;
    const double width = cross(a, b, hull[j]) / length;
    if (width < best) best = width, bestEdge = i;
  }
  if (!(best < limit)) return false;
  const Flat& a = hull[bestEdge];
  const Flat& b = hull[(bestEdge + 1) % n];
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  const double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
  // The inner side of a counter-clockwise edge is on its left.
  const double nx = -uy, ny = ux;
  const double middle = nx * a.x + ny * a.y + best / 2.0;
  double low = INFINITY, high = -INFINITY;
  for (std::size_t i = 0; i < n; ++i) {
    const double s = ux * hull[i].x + uy * hull[i].y;
    low = std::min(low, s), high = std::max(high, s);
  }
  from = atFlat(ux * low + nx * middle, uy * low + ny * middle);
  to = atFlat(ux * high + nx * middle, uy * high + ny * middle);
  return true;
}

bool NarrowFillFigure::addPiece(OdInt32 count, const OdGePoint3d* points, const Colour& colour) {
  if (count <= 0 || !points) return false;
  Piece piece{m_points.size(), std::size_t(count), false, 0.0, {}};
  piece.own.colour = colour;
  piece.narrow = narrowStripOf(points, piece.count, m_limit, piece.own.from, piece.own.to);
  if (piece.narrow) {
    double twice = 0.0;
    for (OdInt32 i = 0, j = count - 1; i < count; j = i++)
      twice += points[j].x * points[i].y - points[i].x * points[j].y;
    piece.area = std::isfinite(twice) ? std::fabs(twice) / 2.0 : 0.0;
  }
  m_narrowPieces += piece.narrow;
  m_pieces.push_back(piece);
  m_points.insert(m_points.end(), points, points + count);
  return piece.narrow;
}

void NarrowFillFigure::clear() {
  m_points.clear();
  m_pieces.clear();
  m_narrowPieces = 0;
}

bool NarrowFillFigure::narrowPartLine(std::size_t r, const Box& box, const std::vector<std::size_t>& start,
                                      const std::vector<std::size_t>& order, CentreLine& line) const {
  if (start[r + 1] - start[r] == 1) {
    line = m_pieces[r].own;
    return true;
  }
  // A part is at least as wide as its area over the longest line across it: one made of many
  // slivers side by side is found wide at once.
  double area = 0.0, sum[2] = {0.0, 0.0};
  std::size_t points = 0;
  const auto eachPoint = [&](auto&& visit) {
    for (std::size_t k = start[r]; k < start[r + 1]; ++k) {
      const Piece& p = m_pieces[order[k]];
      for (std::size_t q = p.first; q < p.first + p.count; ++q)
        if (std::isfinite(m_points[q].x) && std::isfinite(m_points[q].y)) visit(m_points[q]);
    }
  };
  for (std::size_t k = start[r]; k < start[r + 1]; ++k) area += m_pieces[order[k]].area;
  eachPoint([&](const OdGePoint3d& q) {
    sum[0] += q.x, sum[1] += q.y;
    ++points;
  });
  if (points == 0 || area >= m_limit * std::hypot(box.high[0] - box.low[0], box.high[1] - box.low[1])) return false;
  // The strip across the part's main axis (of its points' spread), or an upright one when that is
  // narrower: exact for a long straight strip, and every part an axis finds narrow is so.
  const double cx = sum[0] / double(points), cy = sum[1] / double(points);
  double sxx = 0.0, syy = 0.0, sxy = 0.0;
  eachPoint([&](const OdGePoint3d& q) {
    sxx += (q.x - cx) * (q.x - cx), syy += (q.y - cy) * (q.y - cy), sxy += (q.x - cx) * (q.y - cy);
  });
  const double angle = 0.5 * std::atan2(2.0 * sxy, sxx - syy);
  const double axes[3][2] = {{std::cos(angle), std::sin(angle)}, {1.0, 0.0}, {0.0, 1.0}};
  double bestWidth = INFINITY, bestAlong[2] = {0.0, 0.0}, bestMiddle = 0.0;
  int best = -1;
  for (int axis = 0; axis < 3; ++axis) {
    const double ux = axes[axis][0], uy = axes[axis][1];
    double along[2] = {INFINITY, -INFINITY}, across[2] = {INFINITY, -INFINITY};
    eachPoint([&](const OdGePoint3d& q) {
      const double s = ux * q.x + uy * q.y, t = -uy * q.x + ux * q.y;
      along[0] = std::min(along[0], s), along[1] = std::max(along[1], s);
      across[0] = std::min(across[0], t), across[1] = std::max(across[1], t);
    });
    if (across[1] - across[0] < bestWidth) {
      bestWidth = across[1] - across[0];
      bestAlong[0] = along[0], bestAlong[1] = along[1];
      bestMiddle = (across[0] + across[1]) / 2.0;
      best = axis;
    }
  }
  if (best < 0 || !(bestWidth < m_limit)) return false;
  const double ux = axes[best][0], uy = axes[best][1];
  line.colour = m_pieces[r].own.colour;
  line.from = atFlat(ux * bestAlong[0] - uy * bestMiddle, uy * bestAlong[0] + ux * bestMiddle);
  line.to = atFlat(ux * bestAlong[1] - uy * bestMiddle, uy * bestAlong[1] + ux * bestMiddle);
  return true;
}

std::vector<NarrowFillFigure::CentreLine> NarrowFillFigure::narrowParts(std::vector<char>& inNarrowPart) const {
  std::vector<CentreLine> lines;
  const std::size_t count = m_pieces.size();
  inNarrowPart.assign(count, 0);
  // Most figures are wide in every piece: nothing more to find then.
  if (m_narrowPieces == 0) return lines;
  if (count == 1) {
    lines.push_back(m_pieces[0].own);
    inNarrowPart[0] = 1;
    return lines;
  }
  // Pieces that share a point are one part of the figure.
  std::vector<std::size_t> parent(count);
  std::iota(parent.begin(), parent.end(), std::size_t(0));
  const auto root = [&parent](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  // Equal points found through a table of open addressing, twice as large as the points at least.
  struct Slot {
    PointKey key;
    std::size_t piece;  // 0: empty, else the piece + 1
  };
  std::size_t size = 16;
  while (size < 2 * m_points.size()) size *= 2;
  std::vector<Slot> table(size, Slot{{0, 0}, 0});
  for (std::size_t i = 0; i < count; ++i) {
    const Piece& p = m_pieces[i];
    for (std::size_t k = p.first; k < p.first + p.count; ++k) {
      const PointKey key{bitsOf(m_points[k].x), bitsOf(m_points[k].y)};
      std::size_t at = std::size_t((key.x * 0x9E3779B97F4A7C15ull) ^ (key.y * 0xC2B2AE3D27D4EB4Full)) >> 7;
      for (;; ++at) {
        Slot& slot = table[at & (size - 1)];
        if (slot.piece == 0) {
          slot = Slot{key, i + 1};
          break;
        }
        if (slot.key == key) {
          const std::size_t a = root(slot.piece - 1), b = root(i);
          if (a != b) parent[std::max(a, b)] = std::min(a, b);
          break;
        }
      }
    }
  }
  // A part with a wide piece is wide; the others are judged whole. The pieces of each part are
  // listed one part after another (by the part's first piece), in order.
  std::vector<char> wide(count, 0);
  std::vector<std::size_t> start(count + 1, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t r = root(i);
    wide[r] = wide[r] || !m_pieces[i].narrow;
    ++start[r + 1];
  }
  std::partial_sum(start.begin(), start.end(), start.begin());
  std::vector<std::size_t> order(count), next(start.begin(), start.end() - 1);
  for (std::size_t i = 0; i < count; ++i) order[next[root(i)]++] = i;
  // The box of each part, by its first piece.
  std::vector<Box> boxes(count);
  // Each part's centre line when it is narrow.
  std::vector<char> narrowPart(count, 0);
  std::vector<CentreLine> partLine(count);
  std::vector<std::size_t> wideParts;
  for (std::size_t r = 0; r < count; ++r) {
    if (root(r) != r) continue;
    Box& box = boxes[r];
    for (std::size_t k = start[r]; k < start[r + 1]; ++k) {
      const Piece& p = m_pieces[order[k]];
      for (std::size_t q = p.first; q < p.first + p.count; ++q) {
        if (!std::isfinite(m_points[q].x) || !std::isfinite(m_points[q].y)) continue;
        box.low[0] = std::min(box.low[0], m_points[q].x), box.high[0] = std::max(box.high[0], m_points[q].x);
        box.low[1] = std::min(box.low[1], m_points[q].y), box.high[1] = std::max(box.high[1], m_points[q].y);
      }
    }
    narrowPart[r] = !wide[r] && narrowPartLine(r, box, start, order, partLine[r]);
    if (!narrowPart[r]) wideParts.push_back(r);
  }
  // Many wide parts stand as the box of them all.
  if (wideParts.size() > 64) {
    Box all;
    for (std::size_t r : wideParts)
      for (int axis = 0; axis < 2; ++axis)
        all.low[axis] = std::min(all.low[axis], boxes[r].low[axis]),
        all.high[axis] = std::max(all.high[axis], boxes[r].high[axis]);
    boxes[wideParts[0]] = all;
    wideParts.erase(wideParts.begin() + 1, wideParts.end());
  }
  for (std::size_t r = 0; r < count; ++r) {
    if (root(r) != r || !narrowPart[r]) continue;
    // A narrow part within reach of a wide one may be a sliver of it that meets it at no point of
    // its own (the pieces of a cut-up face meet on one another's sides too): it stays filled.
    const Box& box = boxes[r];
    if (std::any_of(wideParts.begin(), wideParts.end(), [&](std::size_t w) { return box.meets(boxes[w], m_limit); }))
      continue;
    lines.push_back(partLine[r]);
    for (std::size_t k = start[r]; k < start[r + 1]; ++k) inNarrowPart[order[k]] = 1;
  }
  return lines;
}
