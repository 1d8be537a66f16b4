#include "modeler/render/OdBrepRenderer.h"

#include <algorithm>
#include <cmath>

#include "acis/file/ModelFailure.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/math/OdGeParamInterval.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/surfaces/OdGeSurface.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "modeler/brep/OdBrTraverser.h"
#include "modeler/render/wrDrawGuards.h"
#include "modeler/render/wrEdgeUseCache.h"
#include "modeler/render/wrFaceParamLoops.h"
#include "modeler/render/wrRenderCache.h"
#include "modeler/render/wrRenderSettings.h"
#include "platform/Turn.h"

namespace {

// More isolines than this per direction are not drawn, whatever the count asked.
constexpr int kMaxIsolinesPerDirection = 2048;

template <class Element>
bool colorOf(const Element& element, OdUInt32& raw) {
  return ACIS::orIfDamaged(false, [&] { return element.fetchColor(raw); });
}

void setMarker(OdGiCommonDraw* draw, OdInt32 marker) {
  if (OdGiSubEntityTraits* traits = draw->entityTraits()) traits->assignSelectionMarker(marker);
}

bool edgeEndPoints(const OdBrEdge& edge, OdGePoint3d& start, OdGePoint3d& end) {
  OdBrVertex a, b;
  if (!edge.startVertex(a) || !edge.endVertex(b)) return false;
  start = a.position();
  end = b.position();
  return true;
}

// One edge by the kind of its curve.
void drawEdgeCurve(const OdBrEdge& edge, OdGiGeometry* geometry) {
  const int kind = edge.curveKindCode();
  if (kind == OdGe::kLineSeg3d) {
    OdGePoint3d points[2];
    if (edgeEndPoints(edge, points[0], points[1])) geometry->drawPolylinePoints(2, points, nullptr, -1);
    return;
  }
  std::unique_ptr<OdGeCurve3d> curve(edge.curveCopy());
  if (kind == OdGe::kEllipArc3d && curve && curve->isKindOf(OdGe::kEllipArc3d)) {
    geometry->drawEllipticalArc(static_cast<const OdGeEllipArc3d&>(*curve), nullptr, 0);
    return;
  }
  if (kind == OdGe::kNurbCurve3d && curve && curve->isKindOf(OdGe::kNurbCurve3d)) {
    geometry->drawNurbsCurve(static_cast<const OdGeNurbCurve3d&>(*curve));
    return;
  }
  // A curve that cannot be sampled is drawn as the line between the edge's ends; only the sampling
  // is guarded, so that a failure of the output is not drawn over again.
  OdGePoint3dArray points;
  if (curve && !ACIS::ranUndamaged([&] { curve->sampleOverInterval(nullptr, 0.0, points); })) points.clear();
  if (points.size() >= 2) {
    geometry->drawPolylinePoints(static_cast<OdInt32>(points.size()), points.getPtr(), nullptr, -1);
    return;
  }
  OdGePoint3d ends[2];
  if (edgeEndPoints(edge, ends[0], ends[1])) geometry->drawPolylinePoints(2, ends, nullptr, -1);
}

void drawAllEdges(const OdBrBrep& brep, OdGiCommonDraw* draw) {
  OdGiGeometry* geometry = draw->baseGeometry();
  if (!geometry) return;
  wrModelTransformGuard transform(brep, geometry);
  OdBrBrepEdgeTraverser edges;
  if (edges.attachToBrep(brep) != 0) return;
  OdInt32 marker = 6;
  for (; !edges.atEnd(); edges.advance(), marker += 4) {
    const OdBrEdge edge = edges.currentEdge();
    OdUInt32 raw = 0;
    const bool colored = colorOf(edge, raw);
    wrFaceColorGuard color(draw->entityTraits(), colored, raw);
    setMarker(draw, marker);
    drawEdgeCurve(edge, geometry);
  }
}

void drawFreeEdges(const OdBrBrep& brep, OdGiCommonDraw* draw) {
  OdGiGeometry* geometry = draw->baseGeometry();
  if (!geometry) return;
  wrModelTransformGuard transform(brep, geometry);
  OdBrBrepEdgeTraverser edges;
  if (edges.attachToBrep(brep) != 0) return;
  OdInt32 marker = 2;
  for (; !edges.atEnd(); edges.advance()) {
    marker += 4;
    const OdBrEdge edge = edges.currentEdge();
    OdBrEdgeLoopTraverser around;
    if (around.attachToEdge(edge) != kBrErrorDegenerate) continue;
    OdUInt32 raw = 0;
    const bool colored = colorOf(edge, raw);
    wrFaceColorGuard color(draw->entityTraits(), colored, raw);
    setMarker(draw, marker);
    drawEdgeCurve(edge, geometry);
  }
}

// The curve of a loop's coedge in the coedge's direction: circles as circles or 3-point arcs,
// ellipses with the coedge's end points, lines between them, NURBS curves as they are.
void drawCoedgeCurve(const OdBrLoopEdgeTraverser& along, const OdBrEdge& edge, OdGiGeometry* geometry) {
  OdGePoint3d start, end;
  const bool ends = edgeEndPoints(edge, start, end);
  if (ends && !along.usesEdgeForwards()) std::swap(start, end);
  switch (edge.curveKindCode()) {
    case OdGe::kEllipArc3d: {
      std::unique_ptr<OdGeCurve3d> curve(along.orientedCurveCopy());
      if (!curve || !curve->isKindOf(OdGe::kEllipArc3d)) return;
      const OdGeEllipArc3d& arc = static_cast<const OdGeEllipArc3d&>(*curve);
      const bool closed = curve->isClosed();
      if (arc.hasEqualRadii()) {
        if (closed) {
          geometry->drawCircleByCenter(arc.center(), arc.semiMinorLength(), arc.normal());
          return;
        }
        if (!ends) return;
        OdGeParamInterval interval;
        arc.getInterval(interval);
        double lower = interval.lowerLimit(), upper = interval.upperLimit();
        // An interval given the other way round is read over the turn.
        if (std::isfinite(upper) && std::isfinite(lower)) upper = odgeRaiseByPeriods(upper, lower, kTurn);
        geometry->drawArcBy3Points(start, arc.evalPoint(0.5 * (lower + upper)), end, 0);
        return;
      }
      if (closed || !ends) {
        geometry->drawEllipticalArc(arc, nullptr, 0);
        return;
      }
      const OdGePoint3d overrides[2] = {start, end};
      geometry->drawEllipticalArc(arc, overrides, 0);
      return;
    }
    case OdGe::kLineSeg3d: {
      if (!ends) return;
      const OdGePoint3d points[2] = {start, end};
      geometry->drawPolylinePoints(2, points, nullptr, -1);
      return;
    }
    case OdGe::kNurbCurve3d: {
      std::unique_ptr<OdGeCurve3d> curve(along.orientedCurveCopy());
      if (curve && curve->isKindOf(OdGe::kNurbCurve3d))
        geometry->drawNurbsCurve(static_cast<const OdGeNurbCurve3d&>(*curve));
      return;
    }
    default: {
      std::unique_ptr<OdGeCurve3d> curve(edge.curveCopy());
      if (curve) {
        OdGePoint3dArray points;
        curve->sampleOverInterval(nullptr, 0.0, points);
        if (points.size() >= 2)
          geometry->drawPolylinePoints(static_cast<OdInt32>(points.size()), points.getPtr(), nullptr, -1);
        return;
      }
      OdGePoint3d points[2];
      if (edgeEndPoints(edge, points[0], points[1])) geometry->drawPolylinePoints(2, points, nullptr, -1);
      return;
    }
  }
}

void drawLoopEdges(const OdBrBrep& brep, OdGiCommonDraw* draw) {
  OdGiGeometry* geometry = draw->baseGeometry();
  if (!geometry) return;
  wrModelTransformGuard transform(brep, geometry);
  std::vector<OdIBrEntity*> edgeList;
  OdBrBrepEdgeTraverser edges;
  if (edges.attachToBrep(brep) == 0)
    for (; !edges.atEnd(); edges.advance()) edgeList.push_back(edges.currentEdge().record());
  OdBrBrepFaceTraverser faces;
  if (faces.attachToBrep(brep) != 0) return;
  for (; !faces.atEnd(); faces.advance()) {
    OdBrFaceLoopTraverser loops;
    if (loops.attachToFace(faces.currentFace()) != 0) continue;
    for (; !loops.atEnd(); loops.advance()) {
      OdBrLoopEdgeTraverser along;
      if (along.attachToLoop(loops.currentLoop()) != 0) continue;
      for (; !along.atEnd(); along.advance()) {
        const OdBrEdge edge = along.currentEdge();
        const auto found = std::find(edgeList.begin(), edgeList.end(), edge.record());
        if (found != edgeList.end()) setMarker(draw, 4 * static_cast<OdInt32>(found - edgeList.begin() + 1) + 2);
        OdUInt32 raw = 0;
        const bool colored = colorOf(edge, raw);
        wrFaceColorGuard color(draw->entityTraits(), colored, raw);
        drawCoedgeCurve(along, edge, geometry);
      }
    }
  }
}

// ---- isolines

struct IsolineRequest {
  OdInt32 countU = 4;
  OdInt32 countV = 4;
  bool wanted = false;
};

// Lines of constant u (direction 0) and constant v (direction 1) a surface kind asks for.
void isolineCounts(const wrFaceParamLoops& face, const IsolineRequest& request, int counts[2]) {
  const int cu = std::max(0, request.countU), cv = std::max(0, request.countV);
  const bool w = request.wanted;
  auto open = [&](int d, int c) { return face.periodic(d) ? c : c + 1; };
  switch (face.kind()) {
    case wrSurfaceKind::kPlane:
      counts[0] = w ? cu + 1 : 0;
      counts[1] = w ? cv + 1 : 0;
      break;
    case wrSurfaceKind::kSphere:
      counts[0] =
          w ? open(0, cu) : static_cast<int>(static_cast<unsigned>(cv) / 2 - static_cast<unsigned>(cv) / 10 + 1);
      counts[1] = w ? open(1, cv) : cv;
      break;
    case wrSurfaceKind::kCylinder:
    case wrSurfaceKind::kCone:
      counts[0] = w ? open(0, cu) : 0;
      counts[1] = w ? open(1, cv) : cv;
      break;
    case wrSurfaceKind::kTorus:
      counts[0] = w ? open(0, cu) : cv;
      counts[1] = w ? open(1, cv) : cv;
      break;
    default:
      counts[0] = w ? cu : cv;
      counts[1] = w ? cv : cv;
      break;
  }
  counts[0] = std::min(counts[0], kMaxIsolinesPerDirection);
  counts[1] = std::min(counts[1], kMaxIsolinesPerDirection);
}

// First line and step per direction.
void isolineSpacing(const wrFaceParamLoops& face, const int counts[2], double first[2], double step[2]) {
  for (int d = 0; d < 2; ++d) {
    first[d] = 0.0;
    step[d] = 0.0;
    if (counts[d] <= 0) continue;
    const double length = face.upper(d) - face.lower(d);
    switch (face.kind()) {
      case wrSurfaceKind::kSphere:
        first[d] = d == 0 ? -std::numbers::pi / 2 : -std::numbers::pi;
        step[d] = d == 0 ? std::numbers::pi / (counts[0] + 1) : kTurn / counts[1];
        break;
      case wrSurfaceKind::kTorus: step[d] = kTurn / counts[d]; break;
      case wrSurfaceKind::kCylinder:
      case wrSurfaceKind::kCone: step[d] = d == 0 ? length / counts[0] : kTurn / counts[1]; break;
      default:
        first[d] = face.lower(d);
        step[d] = length / counts[d];
        break;
    }
  }
}

// Whether the surface is straight along the parameter that runs (direction of travel).
bool straightAlong(wrSurfaceKind kind, int running) {
  return kind == wrSurfaceKind::kPlane ||
         ((kind == wrSurfaceKind::kCylinder || kind == wrSurfaceKind::kCone) && running == 0);
}

void drawIsolinePiece(const wrFaceParamLoops& face, OdGiGeometry* geometry, int fixed, double value, double from,
                      double to) {
  const int running = 1 - fixed;
  int samples = 2;
  if (!straightAlong(face.kind(), running)) {
    const bool angular = face.kind() != wrSurfaceKind::kNurbs && face.kind() != wrSurfaceKind::kOther;
    // Bounded before the cast: a span that is no number, or of many turns.
    const double wanted = angular ? std::ceil(std::fabs(to - from) / (std::numbers::pi / 36)) + 1 : 33;
    samples = wanted >= 3.0 ? static_cast<int>(std::min(wanted, 512.0)) : 3;
  }
  OdGePoint3dArray points;
  points.reserve(samples);
  for (int i = 0; i < samples; ++i) {
    const double t = from + (to - from) * i / (samples - 1);
    const OdGeFlatPoint uv = fixed == 0 ? OdGeFlatPoint(value, t) : OdGeFlatPoint(t, value);
    points.append(face.surface()->evalPoint(uv));
  }
  geometry->drawPolylinePoints(static_cast<OdInt32>(points.size()), points.getPtr(), nullptr, -1);
}

void drawFaceIsolines(const wrFaceParamLoops& face, const IsolineRequest& request, OdGiGeometry* geometry) {
  int counts[2];
  isolineCounts(face, request, counts);
  if (counts[0] == 0 && counts[1] == 0) return;
  double first[2], step[2];
  isolineSpacing(face, counts, first, step);
  std::vector<std::pair<double, double>> pieces;
  for (int fixed = 0; fixed < 2; ++fixed) {
    if (counts[fixed] == 0 || !(step[fixed] > 0.0) || !std::isfinite(step[fixed])) continue;
    const int running = 1 - fixed;
    const double lo = face.lower(fixed),
                 hi = face.periodic(fixed) ? face.lower(fixed) + face.period(fixed) : face.upper(fixed);
    // The first grid line at or after the low end of the face.
    double k = std::ceil((lo - first[fixed]) / step[fixed] - 1e-9);
    for (int n = 0; n <= kMaxIsolinesPerDirection; ++n, k += 1.0) {
      const double value = first[fixed] + k * step[fixed];
      if (value > hi - 1e-9 * std::max(1.0, std::fabs(hi))) break;
      if (!face.periodic(fixed) && value < lo + 1e-9 * std::max(1.0, std::fabs(lo))) continue;
      face.insideIntervals(fixed, value, pieces);
      const double winLo = face.lower(running);
      const double winHi = face.periodic(running) ? winLo + face.period(running) : face.upper(running);
      for (const auto& piece : pieces) {
        const double a = std::max(piece.first, winLo), b = std::min(piece.second, winHi);
        if (b - a > 1e-12) drawIsolinePiece(face, geometry, fixed, value, a, b);
      }
    }
  }
}

double edgeDeviation(OdGiCommonDraw* draw, const OdBrBrep& brep) {
  OdGePoint3d anyPoint;
  OdBrBrepEdgeTraverser edges;
  if (edges.attachToBrep(brep) == 0) {
    OdBrVertex vertex;
    if (edges.currentEdge().startVertex(vertex)) anyPoint = vertex.position();
  }
  const double deviation = draw->tessellationDeviation(3, anyPoint);
  return (deviation > 0.0 && std::isfinite(deviation)) ? deviation : 0.0;
}

void drawIsolines(const OdBrBrep& brep, OdGiCommonDraw* draw, const IsolineRequest& request) {
  OdGiGeometry* geometry = draw->baseGeometry();
  if (!geometry) return;
  wrModelTransformGuard transform(brep, geometry);
  const double deviation = edgeDeviation(draw, brep);
  OdBrBrepFaceTraverser faces;
  if (faces.attachToBrep(brep) != 0) return;
  wrEdgeUseCache uses;
  OdInt32 faceNumber = 1;
  for (; !faces.atEnd(); faces.advance(), ++faceNumber) {
    const OdBrFace face = faces.currentFace();
    std::unique_ptr<OdGeSurface> surface;
    ACIS::ranUndamaged([&] { surface.reset(face.surfaceCopy()); });
    if (!surface) continue;
    wrFaceParamLoops loops(face, surface.release(), deviation, 0.0, nullptr, &uses);
    if (!loops.valid()) continue;
    OdUInt32 raw = 0;
    const bool colored = colorOf(face, raw);
    wrFaceColorGuard color(draw->entityTraits(), colored, raw);
    setMarker(draw, 4 * faceNumber + 1);
    drawFaceIsolines(loops, request, geometry);
  }
}

}  // namespace

OdBrepRendererImpl::OdBrepRendererImpl() = default;
OdBrepRendererImpl::~OdBrepRendererImpl() = default;

void OdBrepRendererImpl::turnCacheOff(bool deleteCache) {
  m_cacheOn = false;
  if (deleteCache) m_cache.reset();
}

void OdBrepRendererImpl::transformCache(const OdGeMatrix3d& matrix) {
  if (m_cache) m_cache->transformBy(matrix);
}

bool OdBrepRendererImpl::drawBrep(OdGiCommonDraw* draw, OdUInt32 flags, const OdInt32* isolines) {
  if (flags == 0 || !m_brep || !brepInterfaceOf(*m_brep)) return true;
  if (!draw) return true;
  const wrRenderSettings defaults{};
  const wrRenderSettings& settings = m_settings ? *m_settings : defaults;
  if (flags & kBrepDrawShaded) {
    wrRenderShaded(*m_brep, draw, settings, m_cacheOn ? &m_cache : nullptr);
    drawFreeEdges(*m_brep, draw);
    return true;
  }
  if (flags & (kBrepDrawIsolines | kBrepDrawDefaultIsolines)) {
    IsolineRequest request;
    const bool wanted = (flags & kBrepDrawIsolines) != 0;
    if (wanted && isolines) {
      request.countU = isolines[0];
      request.countV = isolines[1];
    } else {
      request.countU = static_cast<OdInt32>(draw->isolineCount());
      request.countV = static_cast<OdInt32>(draw->isolineCount());
    }
    request.wanted = wanted;
    drawIsolines(*m_brep, draw, request);
    return true;
  }
  if (flags & kBrepDrawFaceEdges) {
    drawLoopEdges(*m_brep, draw);
    return true;
  }
  if (flags & kBrepDrawEdges) {
    drawAllEdges(*m_brep, draw);
    return true;
  }
  return false;
}

bool OdBrepRendererImpl::drawSilhouettes(OdGiViewportDraw* draw) {
  if (!m_brep || !brepInterfaceOf(*m_brep)) return false;
  const wrRenderSettings defaults{};
  // An existing cache is used as it is; otherwise one is made for this call without drawing.
  if (!m_cache) wrRenderShaded(*m_brep, nullptr, m_settings ? *m_settings : defaults, &m_cache);
  if (!m_cache) return false;
  m_cache->drawSilhouettes(draw);
  if (!m_cacheOn) m_cache.reset();
  return true;
}
