/*
 * Draws a brep shaded, as isolines, as edges by face loop or as plain edges, and draws silhouettes
 * from a render cache. drawBrep picks one mode from the flags, and the edge and isoline modes walk
 * the model with traversers, setting colour and selection marker before each piece is drawn.
 * Markers number elements from 1 in walk order: face n gets 4n + 1 and edge n gets 4n + 2, so
 * skipped elements must still be counted. Isolines are counted and spaced by surface kind, cut to
 * the inside of the face, then drawn piece by piece.
 */
#include "modeler/render/OdBrepRenderer.h"

#include <algorithm>
#include <cmath>

#include "acis/file/ModelFailure.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/math/OdGeParamInterval.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/surfaces/OdGeCone.h"
#include "geometry/surfaces/OdGeCylinder.h"
#include "geometry/surfaces/OdGeNurbSurface.h"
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
  // The kind code comes from the edge and the object from the copy, so both are tested before the
  // cast. If they disagree or the copy is null, control falls through to sampling and then to the
  // straight line.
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
  // Points gathered before a failure are thrown away, so a half-sampled curve is not drawn in
  // place of the whole one.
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
  // Edge n carries 4n + 2, so the first gets 6 and the second 10. drawFreeEdges and drawLoopEdges
  // arrive at the same numbers for the same edges.
  OdInt32 marker = 6;
  for (; !edges.atEnd(); edges.advance(), marker += 4) {
    const OdBrEdge edge = edges.currentEdge();
    wrFaceColorGuard color(edge, draw->entityTraits());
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
    // Counted before the test below, so an edge that is skipped still uses up its number. With
    // edges 1 and 2 in loops, a free third edge gets 2 + 3 * 4 = 14.
    marker += 4;
    const OdBrEdge edge = edges.currentEdge();
    OdBrEdgeLoopTraverser around;
    // The error is the wanted answer here: 3020 marks an edge whose coedges lead to no loop. On
    // any other answer, success included, the edge is passed over.
    if (around.attachToEdge(edge) != kBrErrorDegenerate) continue;
    wrFaceColorGuard color(edge, draw->entityTraits());
    setMarker(draw, marker);
    drawEdgeCurve(edge, geometry);
  }
}

// The curve of a loop's coedge in the coedge's direction: circles as circles or 3-point arcs,
// ellipses with the coedge's end points, lines between them, NURBS curves as they are.
void drawCoedgeCurve(const OdBrLoopEdgeTraverser& along, const OdBrEdge& edge, OdGiGeometry* geometry) {
  OdGePoint3d start, end;
  const bool ends = edgeEndPoints(edge, start, end);
  // The vertices come in the edge's own order. A coedge running against the edge needs them
  // exchanged, so that they follow the direction of the loop.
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
        // Limits of 5.5 and 0.5 have the plain mean 3.0, which lies on the part of the circle the
        // arc does not cover. Raising the upper limit by a turn to about 6.78 gives the mean 6.14,
        // inside the arc.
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
  // Edges in the order of the brep walk; the position in this list plus one is the edge number
  // used for the marker. The search is linear, so the cost grows with edges times coedges.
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
        // An edge shared by two faces comes up once for each coedge and is drawn each time, with
        // the same marker.
        const OdBrEdge edge = along.currentEdge();
        const auto found = std::find(edgeList.begin(), edgeList.end(), edge.record());
        // An edge not found in the list leaves the marker as it was.
        if (found != edgeList.end()) setMarker(draw, 4 * static_cast<OdInt32>(found - edgeList.begin() + 1) + 2);
        wrFaceColorGuard color(edge, draw->entityTraits());
        drawCoedgeCurve(along, edge, geometry);
      }
    }
  }
}

// ---- isolines

struct IsolineRequest {
  OdInt32 countU = 4;
  OdInt32 countV = 4;
  // True when isolines were asked for outright, false when only the default ones were;
  // isolineCounts chooses different numbers of lines for the two cases.
  bool wanted = false;
};

// An elliptical cylinder or cone: counted and spaced as the circular ones, drawn by samples
// around; an unknown surface: counted and spaced as a NURBS surface, drawn by samples.
bool isEllipticalKind(const wrFaceParamLoops& face) {
  return face.kind() == wrSurfaceKind::kOther && face.surface() &&
         (face.surface()->isKindOf(OdGe::kEllipCylinder) || face.surface()->isKindOf(OdGe::kEllipCone));
}

// Lines of constant u (direction 0) and constant v (direction 1) a surface kind asks for.
void isolineCounts(const wrFaceParamLoops& face, const IsolineRequest& request, int counts[2]) {
  const int cu = std::max(0, request.countU), cv = std::max(0, request.countV);
  const bool w = request.wanted;
  // A closed direction with c lines has c equal gaps. An open one needs c + 1, because lines on
  // its two borders are not drawn. With c = 4 on a span from 0 to 10 the count is 5, the step 2,
  // and the lines fall at 2, 4, 6 and 8.
  auto open = [&](int d, int c) { return face.periodic(d) ? c : c + 1; };
  const wrSurfaceKind kind = isEllipticalKind(face) ? wrSurfaceKind::kCylinder : face.kind();
  switch (kind) {
    case wrSurfaceKind::kPlane:
      counts[0] = w ? cu + 1 : 0;
      counts[1] = w ? cv + 1 : 0;
      break;
    case wrSurfaceKind::kSphere:
      // Without a request the latitudes follow from countV alone: 4 gives 2 - 0 + 1 = 3, and 20
      // gives 10 - 2 + 1 = 9.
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
    default: {
      // A ruled direction (two control points) has no isolines of its own.
      const OdGeNurbSurface* nurbs =
          face.kind() == wrSurfaceKind::kNurbs && face.surface()->isKindOf(OdGe::kNurbSurface)
              ? static_cast<const OdGeNurbSurface*>(face.surface())
              : nullptr;
      // A default count of 4 in an open direction makes four gaps and so three inner lines,
      // against four inner lines when isolines are asked for.
      counts[0] = w ? open(0, cu) : (nurbs && nurbs->numControlPointsInU() == 2 ? 0 : cu);
      counts[1] = w ? open(1, cv) : (nurbs && nurbs->numControlPointsInV() == 2 ? 0 : cv);
      break;
    }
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
    switch (isEllipticalKind(face) ? wrSurfaceKind::kCylinder : face.kind()) {
      case wrSurfaceKind::kSphere:
        // The grid covers the whole sphere, whatever part of it the face holds. Three latitudes
        // give a step of pi / 4 and lines at -pi / 4, 0 and pi / 4; the extra gap keeps the last
        // one off the pole.
        first[d] = d == 0 ? -std::numbers::pi / 2 : -std::numbers::pi;
        step[d] = d == 0 ? std::numbers::pi / (counts[0] + 1) : kTurn / counts[1];
        break;
      case wrSurfaceKind::kTorus: step[d] = kTurn / counts[d]; break;
      // Angles are counted from 0 and divide a full turn, as on the torus, so the grid does not
      // depend on where the face begins. Along u the step follows the face's own length.
      case wrSurfaceKind::kCylinder:
      case wrSurfaceKind::kCone: step[d] = d == 0 ? length / counts[0] : kTurn / counts[1]; break;
      default:
        first[d] = face.lower(d);
        step[d] = length / counts[d];
        break;
    }
  }
}

// The arc through three points, as an arc by its centre; the three points as a polyline where they
// make no arc.
void drawThreePointArc(OdGiGeometry* geometry, const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) {
  OdGeCircArc3d arc;
  int status = 1;
  arc.set(a, b, c, status);
  if (status != 0) {
    const OdGePoint3d points[3] = {a, b, c};
    geometry->drawPolylinePoints(3, points, nullptr, -1);
    return;
  }
  geometry->drawArcByCenter(arc.center(), arc.radius(), arc.normal(), a - arc.center(),
                            arc.angleAtEnd() - arc.angleAtStart(), 0);
}

void drawStraightIsoline(OdGiGeometry* geometry, const OdGePoint3d& a, const OdGePoint3d& b) {
  const OdGePoint3d points[2] = {a, b};
  geometry->drawPolylinePoints(2, points, nullptr, -1);
}

// Equal steps of the running parameter, one polyline.
void drawSampledIsoline(const wrFaceParamLoops& face, OdGiGeometry* geometry, int fixed, double value, double from,
                        double to, int samples) {
  OdGePoint3dArray points;
  points.reserve(static_cast<unsigned>(samples));
  for (int i = 0; i < samples; ++i) {
    // There must be at least two samples, as the divisor is samples - 1. The last point has i
    // equal to that divisor and so reaches the end of the piece.
    const double t = from + (to - from) * i / (samples - 1);
    points.append(face.surface()->evalPoint(fixed == 0 ? OdGeFlatPoint(value, t) : OdGeFlatPoint(t, value)));
  }
  geometry->drawPolylinePoints(static_cast<OdInt32>(points.size()), points.getPtr(), nullptr, -1);
}

// A NURBS isoline: the iso-curve at the fixed parameter, sampled to the draw's deviation; nothing
// when the parameter lies off the knots of its direction.
void drawNurbsIsoline(const OdGeNurbSurface& surface, OdGiCommonDraw* draw, OdGiGeometry* geometry, int fixed,
                      double value, double from, double to) {
  OdGeKnotSequence knots(1e-9);
  if (fixed == 0)
    surface.getUKnots(knots);
  else
    surface.getVKnots(knots);
  if (knots.length() == 0) return;
  const double first = knots.firstKnot(), last = knots.lastKnot();
  // A grid value can miss an end knot by rounding. A gap of up to 1e-10 is closed by moving the
  // value to the knot; a larger one means the line lies off the surface.
  if (value < first) {
    if (first - value > 1e-10) return;
    value = first;
  } else if (value > last) {
    if (value - last > 1e-10) return;
    value = last;
  }
  OdGeNurbCurve3d curve;
  if (fixed == 0)
    surface.isoCurveAtU(value, curve);
  else
    surface.isoCurveAtV(value, curve);
  if (curve.numControlPoints() < 1) return;
  const double scale = geometry->stackedModelMatrix().largestAxisScale();
  double deviation = draw ? draw->tessellationDeviation(1, curve.controlPointAt(0)) : 0.0;
  // Brings the tolerance to the curve's own units, before the model matrix is applied: 0.1 under a
  // scale of 10 becomes 0.01. A scale near zero or not finite is ignored.
  if (scale > 1e-10 && std::isfinite(scale)) deviation /= scale;
  // The comparison is negated so that NaN is caught too; an unusable value becomes 0.
  if (!(deviation > 0.0) || !std::isfinite(deviation)) deviation = 0.0;
  OdGePoint3dArray points;
  curve.appendSamplesByDeviation(from, to, deviation, points);
  if (points.size() >= 2)
    geometry->drawPolylinePoints(static_cast<OdInt32>(points.size()), points.getPtr(), nullptr, -1);
}

// One isoline piece, by the surface's kind: straight where the surface is, true circles and arcs
// round the analytic kinds, iso-curves of NURBS surfaces, samples of the rest.
void drawIsolinePiece(const wrFaceParamLoops& face, OdGiCommonDraw* draw, OdGiGeometry* geometry, int fixed,
                      double value, double from, double to) {
  const OdGeSurface& surface = *face.surface();
  auto at = [&](double t) { return surface.evalPoint(fixed == 0 ? OdGeFlatPoint(value, t) : OdGeFlatPoint(t, value)); };
  // The parameter held at value is named by fixed, and the other one varies: 0 is u and 1 is v.
  const int running = 1 - fixed;
  // A whole turn of the running parameter: the pieces are cut to one period of the face's window.
  const bool fullTurn = to - from >= kTurn - 1e-10;
  switch (face.kind()) {
    case wrSurfaceKind::kPlane: drawStraightIsoline(geometry, at(from), at(to)); return;
    case wrSurfaceKind::kCylinder:
    case wrSurfaceKind::kCone: {
      if (running == 0) {
        drawStraightIsoline(geometry, at(from), at(to));
        return;
      }
      if (!fullTurn) {
        drawThreePointArc(geometry, at(from), at(0.5 * (from + to)), at(to));
        return;
      }
      // Two points half a turn apart span a diameter, so half their distance is the radius and
      // their midpoint the centre.
      const OdGePoint3d a = at(from), b = at(from + std::numbers::pi);
      const double radius = 0.5 * a.distanceTo(b);
      // The circle of a cone's apex has no size.
      if (!(radius > 1e-10)) return;
      const OdGeVector3d axis = face.kind() == wrSurfaceKind::kCylinder
                                    ? static_cast<const OdGeCylinder&>(surface).axisOfSymmetry()
                                    : static_cast<const OdGeCone&>(surface).symmetryAxis();
      geometry->drawCircleByCenter(a + (b - a) * 0.5, radius, axis);
      return;
    }
    case wrSurfaceKind::kSphere: {
      // A meridian spans half a turn at most, so it is drawn as an arc even when complete.
      if (running == 0 || !fullTurn) {
        drawThreePointArc(geometry, at(from), at(0.5 * (from + to)), at(to));
        return;
      }
      // A circle of latitude; the poles have none.
      const OdGePoint3d a = at(from), b = at(from + std::numbers::pi / 2), c = at(from + std::numbers::pi);
      if (0.5 * a.distanceTo(c) > 1e-10) geometry->drawCircleBy3Points(a, b, c);
      return;
    }
    case wrSurfaceKind::kTorus: {
      if (running == 1 && std::fabs(to - from) <= 1e-6) return;
      if (!fullTurn) {
        drawThreePointArc(geometry, at(from), at(0.5 * (from + to)), at(to));
        return;
      }
      // The points lie at 0, 180 and 270 degrees from the start of the piece. They are tried as a
      // circle first, because points that make none have to go out as a polyline instead.
      const OdGePoint3d a = at(from), b = at(from + std::numbers::pi), c = at(from + 1.5 * std::numbers::pi);
      OdGeCircArc3d check;
      int status = 1;
      check.set(a, b, c, status);
      if (status == 0) {
        geometry->drawCircleBy3Points(a, b, c);
      } else {
        const OdGePoint3d points[3] = {a, b, c};
        geometry->drawPolylinePoints(3, points, nullptr, -1);
      }
      return;
    }
    case wrSurfaceKind::kNurbs:
      if (surface.isKindOf(OdGe::kNurbSurface)) {
        drawNurbsIsoline(static_cast<const OdGeNurbSurface&>(surface), draw, geometry, fixed, value, from, to);
        return;
      }
      break;
    default: break;
  }
  // Elliptical cylinders and cones are straight along u; the rest is sampled in 15 steps.
  if (isEllipticalKind(face) && running == 0) {
    drawStraightIsoline(geometry, at(from), at(to));
    return;
  }
  drawSampledIsoline(face, geometry, fixed, value, from, to, 16);
}

void drawFaceIsolines(const wrFaceParamLoops& face, const IsolineRequest& request, OdGiCommonDraw* draw,
                      OdGiGeometry* geometry) {
  // Without a request, a setting of no isolines draws none.
  if (!request.wanted && request.countU == 0) return;
  int counts[2];
  isolineCounts(face, request, counts);
  if (counts[0] == 0 && counts[1] == 0) return;
  double first[2], step[2];
  isolineSpacing(face, counts, first, step);
  std::vector<std::pair<double, double>> pieces;
  for (int fixed = 0; fixed < 2; ++fixed) {
    if (counts[fixed] == 0 || !(step[fixed] > 0.0) || !std::isfinite(step[fixed])) continue;
    const int running = 1 - fixed;
    // In a closed direction the window is one period from the low end, so hi is the same line as
    // lo and the end test below leaves it out. Four lines on a full cylinder whose window starts
    // at 0 fall at 0, pi / 2, pi and 3 pi / 2.
    const double lo = face.lower(fixed),
                 hi = face.periodic(fixed) ? face.lower(fixed) + face.period(fixed) : face.upper(fixed);
    // The first grid line at or after the low end of the face.
    double k = std::ceil((lo - first[fixed]) / step[fixed] - 1e-9);
    for (int n = 0; n <= kMaxIsolinesPerDirection; ++n, k += 1.0) {
      const double value = first[fixed] + k * step[fixed];
      if (value > hi - 1e-9 * std::max(1.0, std::fabs(hi))) break;
      // In an open direction a line on the low border is dropped, as it would run along the edge
      // of the window. In a closed one the low end is an ordinary line and stays.
      if (!face.periodic(fixed) && value < lo + 1e-9 * std::max(1.0, std::fabs(lo))) continue;
      face.insideIntervals(fixed, value, pieces);
      const double winLo = face.lower(running);
      const double winHi = face.periodic(running) ? winLo + face.period(running) : face.upper(running);
      for (const auto& piece : pieces) {
        // Clipping to one window keeps a piece from being longer than a period. drawIsolinePiece
        // counts on that when it draws a piece of a full turn as one whole circle.
        const double a = std::max(piece.first, winLo), b = std::min(piece.second, winHi);
        if (b - a > 1e-12) drawIsolinePiece(face, draw, geometry, fixed, value, a, b);
      }
    }
  }
}

// Asks the draw for a tolerance at the start of the first edge, or at a default point when there
// is none. A negative, zero or non-finite answer becomes 0.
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
  // The number grows in the loop header, so a face that is skipped keeps its number and the
  // markers of later faces do not shift.
  for (; !faces.atEnd(); faces.advance(), ++faceNumber) {
    const OdBrFace face = faces.currentFace();
    std::unique_ptr<OdGeSurface> surface;
    ACIS::ranUndamaged([&] { surface.reset(face.surfaceCopy()); });
    if (!surface) continue;
    wrFaceParamLoops loops(face, surface.release(), deviation, 0.0, nullptr, &uses);
    if (!loops.valid()) continue;
    wrFaceColorGuard color(face, draw->entityTraits());
    setMarker(draw, 4 * faceNumber + 1);
    drawFaceIsolines(loops, request, draw, geometry);
  }
}

}  // namespace

OdBrepRendererImpl::OdBrepRendererImpl() = default;
OdBrepRendererImpl::~OdBrepRendererImpl() = default;

// A cache kept while caching is off serves the next drawSilhouettes, which uses it once and then
// drops it.
void OdBrepRendererImpl::turnCacheOff(bool deleteCache) {
  m_cacheOn = false;
  if (deleteCache) m_cache.reset();
}

void OdBrepRendererImpl::transformCache(const OdGeMatrix3d& matrix) {
  if (m_cache) m_cache->transformBy(matrix);
}

// Draws one mode only, the first match in the order shaded, isolines, face edges, edges; further
// mode flags are ignored. True can also mean there was nothing to draw, while false is left for
// flags that match no mode here.
bool OdBrepRendererImpl::drawBrep(OdGiCommonDraw* draw, OdUInt32 flags, const OdInt32* isolines) {
  if (flags == 0 || !m_brep || !brepInterfaceOf(*m_brep)) return true;
  if (!draw) return true;
  const wrRenderSettings defaults{};
  const wrRenderSettings& settings = m_settings ? *m_settings : defaults;
  if (flags & kBrepDrawShaded) {
    // The shaded pass is given the cache only while caching is on. Free edges follow in a pass of
    // their own, since no face loop leads to them.
    wrRenderShaded(*m_brep, draw, settings, m_cacheOn ? &m_cache : nullptr);
    drawFreeEdges(*m_brep, draw);
    return true;
  }
  if (flags & (kBrepDrawIsolines | kBrepDrawDefaultIsolines)) {
    IsolineRequest request;
    const bool wanted = (flags & kBrepDrawIsolines) != 0;
    // The array is read only with the explicit flag and must then hold two counts, u before v. In
    // the other cases both counts come from the draw.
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
  // With caching off the cache does not outlive this call, so the next one builds its own from the
  // brep as it then stands.
  if (!m_cacheOn) m_cache.reset();
  return true;
}
