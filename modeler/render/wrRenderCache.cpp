#include "modeler/render/wrRenderCache.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "geometry/OdGeSurface.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "modeler/brep/OdBrTraverser.h"
#include "modeler/render/wrFaceParamLoops.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kMaxStripsPerFace = 4096;
constexpr int kMaxRowsPerCell = 512;

bool angularIn(wrSurfaceKind kind, int d) {
  switch (kind) {
    case wrSurfaceKind::kSphere:
    case wrSurfaceKind::kTorus:
      return true;
    case wrSurfaceKind::kCylinder:
    case wrSurfaceKind::kCone:
      return d == 1;
    default:
      return false;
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
    return std::max(degrees, 0.5) * kPi / 180.0;
  }
  return range > 0.0 ? range / 16.0 : HUGE_VAL;
}

class MeshBuilder {
 public:
  MeshBuilder(const OdGeSurface* surface, wrFaceMesh& mesh) : m_surface(surface), m_mesh(mesh) {}
  OdInt32 vertex(double u, double v) {
    const auto key = std::make_pair(std::llround(u * 1e9), std::llround(v * 1e9));
    auto found = m_index.find(key);
    if (found != m_index.end()) return found->second;
    const OdInt32 index = static_cast<OdInt32>(m_mesh.points.size());
    m_mesh.points.push_back(m_surface->evalPoint(OdGeFlatPoint(u, v)));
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
  std::map<std::pair<long long, long long>, OdInt32> m_index;
};

// Strips across u between the corners of the boundary and the grid lines; in each strip the
// pieces inside the face are quadrilaterals between two boundary segments, cut into rows along v.
void triangulateFace(const wrFaceParamLoops& face, const wrRenderSettings& settings, wrFaceMesh& mesh,
                     OdUInt64& budget, OdUInt64& dropped) {
  const double lo = face.lower(0);
  const double hi = face.periodic(0) ? lo + face.period(0) : face.upper(0);
  if (!(hi > lo)) return;
  std::vector<double> cuts;
  for (const wrParamSegment& s : face.segments()) {
    for (double u : {s.from.x, s.to.x})
      if (u > lo && u < hi) cuts.push_back(u);
  }
  const double stepU = gridStep(face, settings, 0);
  if (std::isfinite(stepU)) {
    const int n = static_cast<int>(std::min<double>(kMaxStripsPerFace, std::ceil((hi - lo) / stepU)));
    for (int i = 1; i < n; ++i) cuts.push_back(lo + (hi - lo) * i / n);
  }
  cuts.push_back(lo);
  cuts.push_back(hi);
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end(), [](double a, double b) { return std::fabs(a - b) < 1e-12; }),
             cuts.end());
  if (cuts.size() > static_cast<size_t>(kMaxStripsPerFace)) {
    std::vector<double> thinned;
    const size_t every = cuts.size() / kMaxStripsPerFace + 1;
    for (size_t i = 0; i < cuts.size(); i += every) thinned.push_back(cuts[i]);
    if (thinned.back() != cuts.back()) thinned.push_back(cuts.back());
    cuts.swap(thinned);
  }
  const double stepV = gridStep(face, settings, 1);
  MeshBuilder builder(face.surface(), mesh);
  struct Crossing {
    double vMid;
    const wrParamSegment* segment;
  };
  std::vector<Crossing> crossings;
  auto vAt = [](const wrParamSegment* s, double u) {
    const double du = s->to.x - s->from.x;
    if (std::fabs(du) < 1e-15) return s->from.y;
    return s->from.y + (u - s->from.x) / du * (s->to.y - s->from.y);
  };
  for (size_t c = 0; c + 1 < cuts.size(); ++c) {
    const double ua = cuts[c], ub = cuts[c + 1], mid = 0.5 * (ua + ub);
    crossings.clear();
    for (const wrParamSegment& s : face.segments()) {
      const double a = s.from.x, b = s.to.x;
      if ((a <= mid && mid < b) || (b <= mid && mid < a)) crossings.push_back({vAt(&s, mid), &s});
    }
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& x, const Crossing& y) { return x.vMid < y.vMid; });
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const wrParamSegment* low = crossings[i].segment;
      const wrParamSegment* high = crossings[i + 1].segment;
      double la = vAt(low, ua), lb = vAt(low, ub), ha = vAt(high, ua), hb = vAt(high, ub);
      // One period in v: the neighbouring copies of the boundary cover the rest.
      if (face.periodic(1)) {
        const double w0 = face.lower(1), w1 = w0 + face.period(1);
        if (crossings[i + 1].vMid <= w0 || crossings[i].vMid >= w1) continue;
        la = std::max(la, w0);
        lb = std::max(lb, w0);
        ha = std::min(ha, w1);
        hb = std::min(hb, w1);
        if (ha <= la && hb <= lb) continue;
      }
      const double span = std::max(ha - la, hb - lb);
      int rows = 1;
      if (std::isfinite(stepV) && span > 0.0) rows = static_cast<int>(std::min<double>(kMaxRowsPerCell, std::ceil(span / stepV)));
      rows = std::max(rows, 1);
      if (budget < static_cast<OdUInt64>(2 * rows)) {
        dropped += 2 * rows;
        continue;
      }
      budget -= 2 * rows;
      OdInt32 prevA = builder.vertex(ua, la), prevB = builder.vertex(ub, lb);
      for (int r = 1; r <= rows; ++r) {
        const double t = static_cast<double>(r) / rows;
        const OdInt32 nextA = builder.vertex(ua, la + (ha - la) * t);
        const OdInt32 nextB = builder.vertex(ub, lb + (hb - lb) * t);
        builder.triangle(prevA, prevB, nextB);
        builder.triangle(prevA, nextB, nextA);
        prevA = nextA;
        prevB = nextB;
      }
    }
  }
}

void drawMesh(const wrFaceMesh& mesh, OdGiCommonDraw* draw) {
  OdGiGeometry* geometry = draw->baseGeometry();
  if (!geometry || mesh.triangles.empty()) return;
  OdGiSubEntityTraits* traits = draw->entityTraits();
  if (traits) traits->assignSelectionMarker(mesh.marker);
  OdUInt16 oldIndex = 256;
  if (traits && mesh.hasColor) {
    oldIndex = traits->currentColorIndex();
    if ((mesh.rawColor >> 24) == 0xC3)
      traits->assignColorIndex(static_cast<OdUInt16>(mesh.rawColor & 0xFF));
    else if ((mesh.rawColor >> 24) == 0xC2)
      traits->assignTrueColor(OdCmRawColor(mesh.rawColor));
  }
  std::vector<OdInt32> faceList;
  faceList.reserve(mesh.triangles.size() / 3 * 4);
  for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
    faceList.push_back(3);
    faceList.push_back(mesh.triangles[i]);
    faceList.push_back(mesh.triangles[i + 1]);
    faceList.push_back(mesh.triangles[i + 2]);
  }
  geometry->drawShellFaces(static_cast<OdInt32>(mesh.points.size()), mesh.points.data(),
                           static_cast<OdInt32>(faceList.size()), faceList.data(), nullptr, nullptr, nullptr);
  if (traits && mesh.hasColor) traits->assignColorIndex(oldIndex);
}

}  // namespace

void wrRenderCache::transformBy(const OdGeMatrix3d& matrix) {
  for (wrFaceMesh& face : faces)
    for (OdGePoint3d& p : face.points) p.transformBy(matrix);
}

OdUInt64 wrRenderCache::triangleCount() const {
  OdUInt64 count = 0;
  for (const wrFaceMesh& face : faces) count += face.triangles.size() / 3;
  return count;
}

void wrTessellateBrep(const OdBrBrep& brep, const wrRenderSettings& settings, double deviation, wrRenderCache& out) {
  out.faces.clear();
  out.droppedTriangles = 0;
  out.settings = settings;
  OdGeMatrix3d transform;
  const bool transformed = brepBodyTransform(brep, transform);
  OdBrBrepFaceTraverser faces;
  if (faces.attachToBrep(brep) != 0) return;
  OdUInt64 budget = kWrMaxTrianglesPerBody;
  OdInt32 position = 0;
  for (; !faces.atEnd(); faces.advance(), ++position) {
    const OdBrFace face = faces.currentFace();
    std::unique_ptr<OdGeSurface> surface;
    try {
      surface.reset(face.surfaceCopy());
    } catch (...) {
    }
    if (!surface) continue;
    try {
      wrFaceParamLoops loops(face, surface.release(), deviation);
      if (!loops.valid()) continue;
      wrFaceMesh mesh;
      mesh.marker = 4 * position + 5;
      try {
        mesh.hasColor = face.fetchColor(mesh.rawColor);
      } catch (...) {
      }
      triangulateFace(loops, settings, mesh, budget, out.droppedTriangles);
      if (transformed)
        for (OdGePoint3d& p : mesh.points) p.transformBy(transform);
      out.faces.push_back(std::move(mesh));
    } catch (...) {
      // A face whose loops fail is left out; the others still draw.
    }
  }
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
    wrTessellateBrep(brep, settings, deviation, *cache);
  }
  if (!draw) return;
  for (const wrFaceMesh& mesh : cache->faces) drawMesh(mesh, draw);
}
