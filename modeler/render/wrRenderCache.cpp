#include "modeler/render/wrRenderCache.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

#include "acis/file/ModelFailure.h"
#include "geometry/surfaces/OdGeSurface.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiEdgeData.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiVertexData.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "modeler/brep/OdBrTraverser.h"
#include "modeler/render/wrDrawGuards.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "modeler/render/wrEdgeSampler.h"
#include "modeler/render/wrFaceParamLoops.h"
#include "modeler/render/wrFaceTable.h"
#include "modeler/render/wrFaceTessellator.h"
#include "modeler/render/wrPolygonTriangulation.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

namespace {

constexpr int kMaxStripsPerFace = 4096;
constexpr int kMaxRowsPerCell = 512;

bool angularIn(wrSurfaceKind kind, int d) {
  switch (kind) {
    case wrSurfaceKind::kSphere:
    case wrSurfaceKind::kTorus: return true;
    case wrSurfaceKind::kCylinder:
    case wrSurfaceKind::kCone: return d == 1;
    default: return false;
  }
}

bool curvedIn(wrSurfaceKind kind, int d) {
  return angularIn(kind, d) || kind == wrSurfaceKind::kNurbs || kind == wrSurfaceKind::kOther;
}

// Steps of the parameter grid in a direction: the facet angle for angular directions, a fixed
// division of the face's range for free-form ones.
double gridStep(const wrFaceParamLoops& face, const wrRenderSettings& settings, int d) {
  if (!curvedIn(face.kind(), d)) return HUGE_VAL;
  const double range = face.upper(d) - face.lower(d);
  if (angularIn(face.kind(), d)) {
    const double degrees = settings.maxFacetAngle > 0.0 ? settings.maxFacetAngle : 15.0;
    return std::max(degrees, 0.5) * std::numbers::pi / 180.0;
  }
  return range > 0.0 ? range / 16.0 : HUGE_VAL;
}

// Vertices by position, so that the faces' copies of one boundary point, seams and poles come
// together; triangles that fold onto a point or a line are left out. Curved faces get the
// surface's normal at each vertex, turned out of the body.
class MeshBuilder {
 public:
  MeshBuilder(const OdGeSurface* surface, wrFaceMesh& mesh, double normalSign)
      : m_surface(surface), m_mesh(mesh), m_normalSign(normalSign) {}
  OdInt32 vertex(const OdGeFlatPoint& uv) {
    OdGeVector3d normal;
    OdGePoint3d p;
    if (m_mesh.planar) {
      p = m_surface->evalPoint(uv);
    } else {
      OdGeVector3dArray derivatives;
      p = m_surface->evalPoint(uv, 0, derivatives, normal);
    }
    const auto key = std::make_tuple(std::llround(p.x * 1e8), std::llround(p.y * 1e8), std::llround(p.z * 1e8));
    auto found = m_index.find(key);
    if (found != m_index.end()) return found->second;
    const OdInt32 index = static_cast<OdInt32>(m_mesh.points.size());
    m_mesh.points.push_back(p);
    if (!m_mesh.planar) {
      if (!std::isfinite(normal.x) || !std::isfinite(normal.y) || !std::isfinite(normal.z) || normal.isNegligible())
        normal = OdGeVector3d();
      else
        normal = normal.normal() * m_normalSign;
      m_mesh.vertexNormals.push_back(normal);
    }
    m_index.emplace(key, index);
    return index;
  }
  void triangle(OdInt32 a, OdInt32 b, OdInt32 c) {
    if (a == b || b == c || a == c) return;
    m_mesh.triangles.push_back(a);
    m_mesh.triangles.push_back(b);
    m_mesh.triangles.push_back(c);
  }

 private:
  const OdGeSurface* m_surface;
  wrFaceMesh& m_mesh;
  double m_normalSign;
  std::map<std::tuple<long long, long long, long long>, OdInt32> m_index;
};

// The outward normal of a triangle with corners p, q, r lies along (p - q) x (r - q); each triangle
// is turned (first and third corner swapped) where that disagrees with the face's own normals.
// Vertices where the surface gave no normal (poles) take the mean of their triangles'.
void orientTriangles(wrFaceMesh& mesh, const OdGeVector3d& planeNormal) {
  const size_t count = mesh.triangles.size() / 3;
  for (size_t t = 0; t < count; ++t) {
    OdInt32* corner = mesh.triangles.data() + 3 * t;
    const OdGePoint3d& p = mesh.points[corner[0]];
    const OdGePoint3d& q = mesh.points[corner[1]];
    const OdGePoint3d& r = mesh.points[corner[2]];
    const OdGeVector3d facet = (p - q).crossProduct(r - q);
    OdGeVector3d wanted = planeNormal;
    if (!mesh.planar)
      wanted = mesh.vertexNormals[corner[0]] + mesh.vertexNormals[corner[1]] + mesh.vertexNormals[corner[2]];
    if (facet.dot(wanted) < 0.0) std::swap(corner[0], corner[2]);
  }
  if (mesh.planar) return;
  std::vector<OdGeVector3d> sums;
  for (size_t t = 0; t < count; ++t) {
    const OdInt32* corner = mesh.triangles.data() + 3 * t;
    for (int k = 0; k < 3; ++k) {
      if (!mesh.vertexNormals[corner[k]].isNegligible()) continue;
      if (sums.empty()) sums.resize(mesh.points.size());
      const OdGePoint3d& p = mesh.points[corner[0]];
      const OdGePoint3d& q = mesh.points[corner[1]];
      const OdGePoint3d& r = mesh.points[corner[2]];
      sums[corner[k]] += (p - q).crossProduct(r - q);
    }
  }
  for (size_t i = 0; i < sums.size(); ++i)
    if (mesh.vertexNormals[i].isNegligible() && !sums[i].isNegligible()) mesh.vertexNormals[i] = sums[i].normal();
}

double at(const OdGeFlatPoint& p, int d) { return d == 0 ? p.x : p.y; }

OdGeFlatPoint make(int sweep, double s, double t) { return sweep == 0 ? OdGeFlatPoint(s, t) : OdGeFlatPoint(t, s); }

// The other coordinate where the segment meets the cut s; the same arithmetic for every caller, so
// that the ends of neighbouring pieces are the same numbers.
double crossAt(const wrParamSegment& seg, int sweep, double s) {
  const int other = 1 - sweep;
  const double a = at(seg.from, sweep), b = at(seg.to, sweep);
  if (std::fabs(b - a) < 1e-15) return at(seg.from, other);
  return at(seg.from, other) + (s - a) / (b - a) * (at(seg.to, other) - at(seg.from, other));
}

// Strips between cuts across the sweep direction: at every boundary corner and every grid line.
// On each cut the points are the boundary crossings and the grid steps between them, the same for
// the strips on both sides; inside a strip, the piece between two boundary segments is stitched
// from the points of its two cuts. So the faces share their boundary points and the triangles meet
// without gaps.
void triangulateFace(const wrFaceParamLoops& face, const wrRenderSettings& settings, wrFaceMesh& mesh,
                     double normalSign, OdUInt64& budget, OdUInt64& dropped) {
  // Plane faces: the ears of the boundary, on the boundary's own points.
  if (face.kind() == wrSurfaceKind::kPlane && !face.simpleLoops().empty()) {
    std::vector<int> triangles;
    if (wrTriangulatePolygon(face.simpleLoops(), triangles)) {
      if (budget < triangles.size() / 3) {
        dropped += triangles.size() / 3;
        return;
      }
      budget -= triangles.size() / 3;
      MeshBuilder builder(face.surface(), mesh, normalSign);
      std::vector<OdInt32> ids;
      for (const auto& loop : face.simpleLoops())
        for (const OdGeFlatPoint& p : loop) ids.push_back(builder.vertex(p));
      for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        builder.triangle(ids[triangles[i]], ids[triangles[i + 1]], ids[triangles[i + 2]]);
      return;
    }
  }
  const int sweep = (face.periodic(1) && !face.periodic(0)) ? 1 : 0;
  const int other = 1 - sweep;
  const double lo = face.lower(sweep);
  const double hi = face.periodic(sweep) ? lo + face.period(sweep) : face.upper(sweep);
  if (!(hi > lo)) return;
  std::vector<double> cuts;
  for (const wrParamSegment& seg : face.segments()) {
    for (double c : {at(seg.from, sweep), at(seg.to, sweep)})
      if (c > lo && c < hi) cuts.push_back(c);
  }
  cuts.push_back(lo);
  cuts.push_back(hi);
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end(), [](double a, double b) { return std::fabs(a - b) < 1e-12; }),
             cuts.end());
  // Grid lines only where the boundary's own corners leave a gap wider than a step, so that the
  // boundary gets no points its neighbouring face lacks.
  const double stepS = gridStep(face, settings, sweep);
  if (std::isfinite(stepS)) {
    std::vector<double> filled;
    for (size_t k = 0; k + 1 < cuts.size() && filled.size() < static_cast<size_t>(kMaxStripsPerFace); ++k) {
      filled.push_back(cuts[k]);
      const double gap = cuts[k + 1] - cuts[k];
      const int n = static_cast<int>(std::min<double>(kMaxStripsPerFace, std::ceil(gap / stepS - 1e-9)));
      for (int i = 1; i < n; ++i) filled.push_back(cuts[k] + gap * i / n);
    }
    filled.push_back(cuts.back());
    cuts.swap(filled);
  }
  if (cuts.size() > static_cast<size_t>(kMaxStripsPerFace)) {
    std::vector<double> thinned;
    const size_t every = cuts.size() / kMaxStripsPerFace + 1;
    for (size_t i = 0; i < cuts.size(); i += every) thinned.push_back(cuts[i]);
    if (thinned.back() != cuts.back()) thinned.push_back(cuts.back());
    cuts.swap(thinned);
  }
  const double stepT = gridStep(face, settings, other);
  const bool windowT = face.periodic(other);
  const double w0 = face.lower(other), w1 = w0 + face.period(other);
  MeshBuilder builder(face.surface(), mesh, normalSign);

  // The points of each cut, ascending.
  std::vector<std::vector<double>> cutPoints(cuts.size());
  for (size_t c = 0; c < cuts.size(); ++c) {
    std::vector<double>& points = cutPoints[c];
    for (const wrParamSegment& seg : face.segments()) {
      const double a = at(seg.from, sweep), b = at(seg.to, sweep);
      if ((a <= cuts[c] && cuts[c] <= b) || (b <= cuts[c] && cuts[c] <= a)) {
        if (std::fabs(b - a) < 1e-15) {
          points.push_back(at(seg.from, other));
          points.push_back(at(seg.to, other));
        } else {
          points.push_back(crossAt(seg, sweep, cuts[c]));
        }
      }
    }
    if (windowT) {
      points.push_back(w0);
      points.push_back(w1);
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (std::isfinite(stepT)) {
      std::vector<double> fine;
      for (size_t k = 0; k + 1 < points.size(); ++k) {
        fine.push_back(points[k]);
        const double span = points[k + 1] - points[k];
        const int n = static_cast<int>(std::min<double>(kMaxRowsPerCell, std::ceil(span / stepT)));
        for (int r = 1; r < n; ++r) fine.push_back(points[k] + span * r / n);
      }
      if (!points.empty()) fine.push_back(points.back());
      points.swap(fine);
    }
  }

  struct Crossing {
    double mid;
    const wrParamSegment* segment;
  };
  std::vector<Crossing> crossings;
  std::vector<OdInt32> sideA, sideB;
  auto sidePoints = [&](size_t c, double from, double to, std::vector<OdInt32>& out) {
    out.clear();
    const std::vector<double>& points = cutPoints[c];
    const double tol = 1e-12 * std::max(1.0, std::max(std::fabs(from), std::fabs(to)));
    auto first = std::lower_bound(points.begin(), points.end(), from - tol);
    for (auto it = first; it != points.end() && *it <= to + tol; ++it) {
      const double t = std::clamp(*it, from, to);
      out.push_back(builder.vertex(make(sweep, cuts[c], t)));
    }
    if (out.empty()) out.push_back(builder.vertex(make(sweep, cuts[c], from)));
  };
  for (size_t c = 0; c + 1 < cuts.size(); ++c) {
    const double sa = cuts[c], sb = cuts[c + 1], mid = 0.5 * (sa + sb);
    crossings.clear();
    for (const wrParamSegment& seg : face.segments()) {
      const double a = at(seg.from, sweep), b = at(seg.to, sweep);
      if ((a <= mid && mid < b) || (b <= mid && mid < a)) crossings.push_back({crossAt(seg, sweep, mid), &seg});
    }
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& x, const Crossing& y) { return x.mid < y.mid; });
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      double la = crossAt(*crossings[i].segment, sweep, sa), lb = crossAt(*crossings[i].segment, sweep, sb);
      double ha = crossAt(*crossings[i + 1].segment, sweep, sa), hb = crossAt(*crossings[i + 1].segment, sweep, sb);
      // One period across: the neighbouring copies of the boundary cover the rest.
      if (windowT) {
        if (crossings[i + 1].mid <= w0 || crossings[i].mid >= w1) continue;
        la = std::max(la, w0);
        lb = std::max(lb, w0);
        ha = std::min(ha, w1);
        hb = std::min(hb, w1);
        if (ha <= la && hb <= lb) continue;
      }
      sidePoints(c, la, ha, sideA);
      sidePoints(c + 1, lb, hb, sideB);
      const OdUInt64 wanted = sideA.size() + sideB.size();
      if (budget < wanted) {
        dropped += wanted;
        continue;
      }
      budget -= wanted;
      // Stitch the two sides from the low boundary to the high one, always taking the step that
      // stays lower, so that the triangles do not cross.
      size_t p = 0, q = 0;
      auto fraction = [](size_t k, size_t n) { return n > 1 ? static_cast<double>(k) / (n - 1) : 1.0; };
      while (p + 1 < sideA.size() || q + 1 < sideB.size()) {
        const bool stepA = q + 1 >= sideB.size() ||
                           (p + 1 < sideA.size() && fraction(p + 1, sideA.size()) <= fraction(q + 1, sideB.size()));
        if (stepA) {
          builder.triangle(sideA[p], sideB[q], sideA[p + 1]);
          ++p;
        } else {
          builder.triangle(sideA[p], sideB[q], sideB[q + 1]);
          ++q;
        }
      }
    }
  }
}

}  // namespace

// ---- compact arrays

void wrCompactIndexArray::reset(size_t size, OdUInt64 count) {
  m_size = size;
  m_width = size == 0 ? kEmpty : widthFor(count);
  m_bytes.assign(size * (m_width == kEmpty ? 0 : bytesPer()), 0);
}

OdInt32 wrCompactIndexArray::at(size_t i) const {
  if (i >= m_size) throw OdError(eInvalidIndex);
  const OdUInt8* p = m_bytes.data() + i * bytesPer();
  switch (m_width) {
    case k8: return p[0];
    case k16: return static_cast<OdInt32>(p[0] | (p[1] << 8));
    default:
      return static_cast<OdInt32>(static_cast<OdUInt32>(p[0]) | (static_cast<OdUInt32>(p[1]) << 8) |
                                  (static_cast<OdUInt32>(p[2]) << 16) | (static_cast<OdUInt32>(p[3]) << 24));
  }
}

void wrCompactIndexArray::set(size_t i, OdInt32 value) {
  if (i >= m_size) throw OdError(eInvalidIndex);
  OdUInt8* p = m_bytes.data() + i * bytesPer();
  const OdUInt32 v = static_cast<OdUInt32>(value);
  p[0] = static_cast<OdUInt8>(v);
  if (m_width == k8) return;
  p[1] = static_cast<OdUInt8>(v >> 8);
  if (m_width == k16) return;
  p[2] = static_cast<OdUInt8>(v >> 16);
  p[3] = static_cast<OdUInt8>(v >> 24);
}

void wrCompactIndexArray::erase(size_t from, size_t n) {
  if (from > m_size || n > m_size - from) throw OdError(eInvalidIndex);
  const size_t w = bytesPer();
  m_bytes.erase(m_bytes.begin() + static_cast<std::ptrdiff_t>(from * w),
                m_bytes.begin() + static_cast<std::ptrdiff_t>((from + n) * w));
  m_size -= n;
}

void wrPackedFlags::pack(const std::vector<OdUInt8>& flags) {
  m_size = flags.size();
  const bool twoBits = std::find(flags.begin(), flags.end(), OdUInt8(2)) != flags.end();
  m_packing = twoBits ? kTwoBits : kOneBit;
  m_bytes.assign(twoBits ? (m_size + 3) / 4 : (m_size + 7) / 8, 0);
  for (size_t i = 0; i < m_size; ++i) {
    if (twoBits)
      m_bytes[i / 4] |= static_cast<OdUInt8>((flags[i] & 3) << (2 * (i % 4)));
    else
      m_bytes[i / 8] |= static_cast<OdUInt8>((flags[i] & 1) << (i % 8));
  }
}

OdUInt8 wrPackedFlags::at(size_t i) const {
  if (i >= m_size) throw OdError(eInvalidIndex);
  if (m_packing == kTwoBits) return (m_bytes[i / 4] >> (2 * (i % 4))) & 3;
  if (m_packing == kOneBit) return (m_bytes[i / 8] >> (i % 8)) & 1;
  return 0;
}

void wrPackedFlags::unpack(std::vector<OdUInt8>& flags) const {
  flags.resize(m_size);
  for (size_t i = 0; i < m_size; ++i) flags[i] = at(i);
}

// ---- edges of the face's triangles

void wrFaceMesh::classifyEdges() {
  const size_t count = triangles.size() / 3;
  // Normals already given (a plane face's own) are kept.
  const bool given = !triangleNormals.empty();
  if (!given) triangleNormals.reserve(planar ? 1 : count);
  for (size_t t = 0; t < count && !given; ++t) {
    const OdGePoint3d& p = points.at(triangles[3 * t]);
    const OdGePoint3d& q = points.at(triangles[3 * t + 1]);
    const OdGePoint3d& r = points.at(triangles[3 * t + 2]);
    OdGeVector3d normal;
    if (!p.isEqualTo(q) && !q.isEqualTo(r) && !r.isEqualTo(p)) normal = (p - q).crossProduct(r - q);
    // A plane face keeps the normal of its first triangle that has one.
    if (planar) {
      if (triangleNormals.empty() && !normal.isNegligible()) triangleNormals.push_back(normal);
      continue;
    }
    triangleNormals.push_back(normal);
  }
  if (triangleNormals.empty()) triangleNormals.push_back(OdGeVector3d());
  // The triangles on each side of every edge: the edges sorted by their two corner indices, so
  // that the uses of one edge come together in triangle order; the first two uses are its sides.
  const size_t edgeCount = 3 * count;
  std::vector<std::pair<OdUInt64, OdUInt32>> uses(edgeCount);
  for (size_t e = 0; e < edgeCount; ++e) {
    const size_t t = e / 3, k = e % 3;
    const auto ends = std::minmax(triangles[3 * t + k], triangles[3 * t + (k + 1) % 3]);
    uses[e] = {(static_cast<OdUInt64>(static_cast<OdUInt32>(ends.first)) << 32) | static_cast<OdUInt32>(ends.second),
               static_cast<OdUInt32>(e)};
  }
  std::sort(uses.begin(), uses.end());
  // The unit normals, made once rather than per edge.
  const OdGeTolerance tolerance{1e-8, 1e-8};
  std::vector<OdGeVector3d> units(triangleNormals.size());
  std::vector<bool> usable(triangleNormals.size());
  for (size_t i = 0; i < triangleNormals.size(); ++i) {
    usable[i] = !triangleNormals[i].isNegligible(tolerance);
    if (usable[i]) units[i] = triangleNormals[i].normal();
  }
  auto unitOf = [&](size_t t) -> size_t { return triangleNormals.size() == 1 ? 0 : t; };
  neighbours.reset(edgeCount, edgeCount);
  std::vector<OdUInt8> flags(edgeCount, 0);
  for (size_t g = 0; g < edgeCount;) {
    size_t end = g + 1;
    while (end < edgeCount && uses[end].first == uses[g].first) ++end;
    if (end - g == 1) {
      flags[uses[g].second] = 1;
      g = end;
      continue;
    }
    const size_t first = uses[g].second / 3, second = uses[g + 1].second / 3;
    const size_t n0 = unitOf(first), n1 = unitOf(second);
    if (n0 >= units.size() || n1 >= units.size()) throw OdError(eInvalidIndex);
    const bool smooth = usable[n0] && usable[n1] && units[n0].isParallelTo(units[n1], tolerance);
    for (size_t u = g; u < end; ++u) {
      const size_t e = uses[u].second, t = e / 3;
      const size_t other = t == first ? second : first;
      neighbours.set(e, static_cast<OdInt32>(other) + 1);
      flags[e] = smooth ? 0 : 2;
    }
    g = end;
  }
  edgeFlags.pack(flags);
}

void wrRenderCache::transformBy(const OdGeMatrix3d& matrix) { transform.multiplyFromLeft(matrix); }

void wrRenderCache::drawSilhouettes(OdGiViewportDraw* draw) const {
  if (!draw) return;
  OdGiViewport* viewport = draw->currentViewport();
  OdGiGeometry* geometry = draw->baseGeometry();
  if (!viewport || !geometry) return;
  wrModelTransformGuard placed(transform, geometry);
  OdGeVector3d view = viewport->viewDirectionVector();
  view.transformBy(geometry->stackedInverseModelMatrix());
  OdGiSubEntityTraits* traits = draw->entityTraits();
  auto facing = [](double d) { return std::fabs(d) <= 1e-8 ? 0.0 : d; };
  for (const wrFaceMesh& face : faces) {
    const size_t edgeCount = std::min(face.triangles.size() / 3 * 3, face.edgeFlags.size());
    if (face.neighbours.size() < edgeCount || face.triangleNormals.empty()) continue;
    for (size_t e = 0; e < edgeCount; ++e) {
      if (face.edgeFlags.at(e) != 2) continue;
      const OdInt32 d = face.neighbours.at(e);
      const size_t t = e / 3;
      if (d <= 0 || static_cast<size_t>(d) > face.triangles.size() / 3) continue;
      if (face.triangleNormals.size() != 1 && static_cast<size_t>(d) > face.triangleNormals.size()) continue;
      const OdGeVector3d& normalA = face.triangleNormal(t);
      const OdGeVector3d& normalB = face.triangleNormal(static_cast<size_t>(d - 1));
      if (normalA.isNegligible() || normalB.isNegligible()) continue;
      const double a = facing(view.dot(normalA)), b = facing(view.dot(normalB));
      if ((a < 0.0) == (b < 0.0)) continue;
      // The element's colour unless it has none (or is the foreground index).
      wrFaceColorGuard color(traits, face.rawColor);
      if (traits) traits->assignSelectionMarker(face.marker);
      const size_t k = e % 3;
      const OdGePoint3d points[2] = {face.points.at(face.triangles[3 * t + k]),
                                     face.points.at(face.triangles[3 * t + (k + 1) % 3])};
      geometry->drawPolylinePoints(2, points, nullptr, -1);
    }
  }
}

OdUInt64 wrRenderCache::triangleCount() const {
  OdUInt64 count = 0;
  for (const wrFaceMesh& face : faces) count += face.triangles.size() / 3;
  return count;
}

void wrFaceMesh::drawShell(OdGiGeometry& geometry) const {
  const size_t count = triangles.size() / 3;
  if (count == 0 || points.empty()) return;
  std::vector<OdInt32> faceList;
  faceList.reserve(count * 4);
  for (size_t i = 0; i < count; ++i) {
    faceList.push_back(3);
    faceList.push_back(triangles[3 * i]);
    faceList.push_back(triangles[3 * i + 1]);
    faceList.push_back(triangles[3 * i + 2]);
  }
  // The edge flags are the edges' visibilities: hidden inside smooth faces, shown at the face's
  // boundary, silhouette where facets fold.
  std::vector<OdUInt8> flags;
  edgeFlags.unpack(flags);
  OdGiEdgeData edges;
  const bool withEdges = flags.size() == triangles.size();
  if (withEdges) edges.visibilities = flags.data();
  OdGiFaceData faceData;
  OdGiVertexData vertexData;
  std::vector<OdGeVector3d> repeated;
  bool withFaces = false, withVertices = false;
  if (!vertexNormals.empty() && vertexNormals.size() == points.size()) {
    vertexData.normals = vertexNormals.data();
    vertexData.orientation = -1;
    withVertices = true;
  } else if (triangleNormals.size() == 1) {
    repeated.assign(count, triangleNormals[0]);
    faceData.normals = repeated.data();
    withFaces = true;
  } else if (triangleNormals.size() == count) {
    faceData.normals = triangleNormals.data();
    withFaces = true;
  }
  geometry.drawShellFaces(static_cast<OdInt32>(points.size()), points.data(), static_cast<OdInt32>(faceList.size()),
                          faceList.data(), withEdges ? &edges : nullptr, withFaces ? &faceData : nullptr,
                          withVertices ? &vertexData : nullptr);
}

void wrRenderCache::replay(OdGiCommonDraw* draw) const {
  OdGiGeometry* geometry = draw ? draw->baseGeometry() : nullptr;
  if (!geometry) return;
  wrModelTransformGuard placed(transform, geometry);
  AutoMaterial material(draw);
  OdGiSubEntityTraits* traits = draw->entityTraits();
  // The draw's own mapper, for faces made without a draw that have none of their own.
  std::shared_ptr<const OdGiMapper> drawMapper;
  if (traits)
    if (const OdGiMapper* current = traits->currentMapper()) drawMapper = std::make_shared<OdGiMapper>(*current);
  for (const wrFaceMesh& mesh : faces) {
    if (mesh.triangles.empty()) continue;
    wrFaceColorGuard color(traits, mesh.rawColor);
    if (traits) {
      const bool own = mesh.withTraits || mesh.ownMapper;
      const OdGiMapper* mapper = own ? mesh.mapper.get() : drawMapper.get();
      // The face's mapper follows what moved the body since the faces were made.
      if (own && mapper && placed.pushed()) {
        OdGiMapper moved = *mapper;
        moved.transform.multiplyFromLeft(transform);
        traits->assignMapper(&moved);
      } else {
        traits->assignMapper(mapper);
      }
    }
    if (traits && mesh.withTraits) traits->assignMaterial(mesh.material);
    if (traits) traits->assignSelectionMarker(mesh.marker);
    mesh.drawShell(*geometry);
  }
}

void wrTessellateBrep(const OdBrBrep& brep, const wrRenderSettings& settings, double deviation, wrRenderCache& out,
                      OdGiCommonDraw* draw, wrTessellator method) {
  out.faces.clear();
  out.paramSpaceFaces = 0;
  out.stitchedFaces = 0;
  wrNodePool nodePool;
  wrEdgePool edgePool;
  out.droppedTriangles = 0;
  out.settings = settings;
  out.transform.setToIdentity();
  OdGeMatrix3d transform;
  const bool transformed = brepBodyTransform(brep, transform);
  OdBrBrepFaceTraverser faces;
  if (faces.attachToBrep(brep) != 0) return;
  OdGiSubEntityTraits* traits = draw ? draw->entityTraits() : nullptr;
  OdGiContext* context = draw ? draw->drawContext() : nullptr;
  OdUInt64 budget = kWrMaxTrianglesPerBody;
  OdInt32 position = 0;
  const double degrees = settings.maxFacetAngle > 0.0 ? std::max(settings.maxFacetAngle, 0.5) : 15.0;
  // Every edge sampled once for the faces on both sides of it.
  std::unique_ptr<wrEdgeSampler> sampler;
  // Every face's renderer surface, found by the face's position.
  wrFaceTable table;
  // The faces' shared samples over the table: every edge once, each face with its parameter points.
  std::vector<OdGePoint3d> sampledPoints;
  std::unique_ptr<wrEdgeSampler> shared;
  if (method == wrTessellator::kParamSpace) {
    // Without the table or the sampler each face is tessellated on its own.
    if (!ACIS::ranUndamaged([&] { table.build(brep, &settings); })) table = wrFaceTable();
    shared = std::make_unique<wrEdgeSampler>(&sampledPoints);
    bool sampled = false;
    if (table.size() > 0 && !ACIS::ranUndamaged([&] { sampled = shared->sampleBrep(brep, table, settings); }))
      sampled = false;
    if (!sampled) shared.reset();
  }
  // The samples by chord deviation, made when a face first needs them (the faces the shared
  // samples do not take).
  bool sampledByDeviation = false;
  auto deviationSampler = [&]() -> const wrEdgeSampler* {
    if (method != wrTessellator::kParamSpace) return nullptr;
    if (!sampledByDeviation) {
      sampledByDeviation = true;
      sampler = std::make_unique<wrEdgeSampler>();
      if (!ACIS::ranUndamaged([&] {
            sampler->sampleBrep(brep, settings, deviation > 0.0 ? deviation : 1e-3, degrees * std::numbers::pi / 180.0);
          }))
        sampler.reset();
    }
    return sampler.get();
  };
  for (; !faces.atEnd(); faces.advance(), ++position) {
    if (draw && draw->isAbortRequested()) break;
    const OdBrFace face = faces.currentFace();
    std::unique_ptr<OdGeSurface> surface;
    ACIS::ranUndamaged([&] { surface.reset(face.surfaceCopy()); });
    if (!surface) continue;
    try {
      bool agrees = true;
      ACIS::ranUndamaged([&] { agrees = face.agreesWithSurface(); });
      wrFaceMesh mesh;
      mesh.marker = 4 * position + 5;
      OdUInt32 raw = 0;
      if (ACIS::orIfDamaged(false, [&] { return face.fetchColor(raw); })) {
        mesh.hasColor = true;
        mesh.rawColor = raw;
      }
      const double sign = agrees ? 1.0 : -1.0;
      wrParamFaceResult done = wrParamFaceResult::kNotHandled;
      bool stitched = false;
      wrSurface* wrapper = method == wrTessellator::kParamSpace && static_cast<size_t>(position) < table.size()
                               ? table.surfaceAt(static_cast<size_t>(position))
                               : nullptr;
      // The face from the shared samples; what they do not take goes the way of a face on its own.
      if (shared && wrapper) {
        const OdGeSurface& ge = wrapper->geSurface();
        mesh.planar = ge.isKindOf(OdGe::kPlane);
        ACIS::ranUndamaged([&] {
          done = wrTessellateSampledFace(*wrapper, face, *shared, settings, sign, mesh, nodePool, edgePool, budget);
        });
        if (done == wrParamFaceResult::kEmpty) continue;
        if (done == wrParamFaceResult::kDone)
          stitched = ge.isClosedInU() || ge.isClosedInV();
        else
          done = wrParamFaceResult::kNotHandled;
      }
      std::optional<wrFaceParamLoops> loops;
      OdGeVector3d planeNormal;
      if (done == wrParamFaceResult::kDone) {
        if (mesh.planar) {
          OdGeVector3dArray derivatives;
          wrapper->geSurface().evalPoint(OdGeFlatPoint(), 0, derivatives, planeNormal);
          if (!planeNormal.isNegligible()) planeNormal = planeNormal.normal() * sign;
        }
      } else {
        mesh.points.clear();
        mesh.vertexNormals.clear();
        mesh.triangles.clear();
        loops.emplace(face, surface.release(), deviation, degrees * std::numbers::pi / 180.0, deviationSampler());
        if (!loops->valid()) continue;
        mesh.planar = loops->kind() == wrSurfaceKind::kPlane;
        if (mesh.planar) {
          OdGeVector3dArray derivatives;
          const OdGeFlatPoint middle(0.5 * (loops->lower(0) + loops->upper(0)),
                                     0.5 * (loops->lower(1) + loops->upper(1)));
          loops->surface()->evalPoint(middle, 0, derivatives, planeNormal);
          if (!planeNormal.isNegligible()) planeNormal = planeNormal.normal() * sign;
        }
        if (method == wrTessellator::kParamSpace) {
          const std::vector<double>* lines[2] = {nullptr, nullptr};
          if (sampler)
            for (int f = 0; f < 2; ++f) lines[f] = sampler->lineValues(face, f);
          done = wrTessellateFaceInParamSpace(*loops, settings, sign, mesh, nodePool, edgePool, budget, lines, wrapper,
                                              &stitched);
          if (done == wrParamFaceResult::kEmpty) continue;
        }
      }
      if (done == wrParamFaceResult::kDone) {
        budget -= mesh.triangles.size() / 3;
        ++out.paramSpaceFaces;
        if (stitched) ++out.stitchedFaces;
      } else {
        mesh.points.clear();
        mesh.vertexNormals.clear();
        mesh.triangles.clear();
        triangulateFace(*loops, settings, mesh, sign, budget, out.droppedTriangles);
      }
      if (mesh.triangles.empty()) continue;
      orientTriangles(mesh, planeNormal);
      if (mesh.planar && !planeNormal.isNegligible()) mesh.triangleNormals.assign(1, planeNormal);
      mesh.classifyEdges();
      // The face's own mapping; without one, what the entity draws with (when a draw is given).
      OdGeMatrix3d mapping;
      OdInt32 projection = 0, tiling = 0, automatic = 0;
      const bool mapped =
          ACIS::orIfDamaged(false, [&] { return face.fetchMaterialMapping(mapping, projection, tiling, automatic); });
      if (mapped) {
        auto mapper = std::make_shared<OdGiMapper>();
        mapper->projection = projection;
        mapper->uTiling = tiling;
        mapper->vTiling = tiling;
        mapper->autoTransform = automatic;
        mapper->transform = mapping;
        mesh.mapper = std::move(mapper);
        mesh.ownMapper = true;
      }
      if (traits) {
        // The face's own material, else the entity's; the material handle needs the context.
        mesh.withTraits = true;
        mesh.material = traits->currentMaterial();
        OdUInt64 handle = 0;
        ACIS::ranUndamaged([&] {
          if (context && face.fetchMaterial(handle)) mesh.material = context->objectIdForHandle(handle);
        });
        if (!mapped)
          if (const OdGiMapper* current = traits->currentMapper()) mesh.mapper = std::make_shared<OdGiMapper>(*current);
      }
      mesh.points.shrink_to_fit();
      mesh.vertexNormals.shrink_to_fit();
      mesh.triangles.shrink_to_fit();
      out.faces.push_back(std::move(mesh));
    } catch (const OdError& error) {
      // A face whose loops fail is left out; the others still draw. Memory that ran out is not
      // the face's.
      if (error.code() == eOutOfMemory) throw;
    } catch (const ACIS::ABException&) {
    }
  }
  // The faces are made in the body's own coordinates; its placement applies when they are drawn.
  if (transformed) out.transform.multiplyFromLeft(transform);
}

void wrRenderShaded(const OdBrBrep& brep, OdGiCommonDraw* draw, const wrRenderSettings& settings,
                    std::unique_ptr<wrRenderCache>* cacheHolder) {
  std::unique_ptr<wrRenderCache> local;
  wrRenderCache* cache = nullptr;
  bool fill = true;
  if (cacheHolder) {
    if (!*cacheHolder) cacheHolder->reset(new wrRenderCache());
    cache = cacheHolder->get();
    fill = cache->faces.empty() || cache->settings.differsForCacheFrom(settings);
  } else {
    local.reset(new wrRenderCache());
    cache = local.get();
  }
  if (fill) {
    double deviation = 0.0;
    if (draw) deviation = draw->tessellationDeviation(3, OdGePoint3d());
    wrTessellateBrep(brep, settings, deviation, *cache, draw, wrTessellator::kParamSpace);
  }
  if (draw) cache->replay(draw);
}
