// The geometry faces and edges hand to the B-rep access: surfaces as geometry-library objects
// (with the bounded views of plane and cone faces), their NURBS forms, the spline-face queries,
// and the reversal of geometry-library curves.

#include <cmath>
#include <limits>
#include <memory>

#include "acis/file/File.h"
#include "acis/geometry/AnalyticSurfaces.h"
#include "acis/geometry/SplineSurface.h"
#include "acis/topology/Topology.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/curves/OdGeCompositeCurve3d.h"
#include "geometry/curves/OdGeCompositeCurve3dImpl.h"
#include "geometry/surfaces/OdGeCone.h"
#include "geometry/surfaces/OdGeCylinder.h"
#include "geometry/surfaces/OdGeEllipCone.h"
#include "geometry/surfaces/OdGeEllipCylinder.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/surfaces/OdGeExternalBoundedSurface.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/surfaces/OdGeNurbSurface.h"
#include "geometry/surfaces/OdGePlanarEntImpl.h"
#include "geometry/surfaces/OdGePlane.h"

namespace ACIS {

namespace {

// A bound for walks over linked records: a chain of distinct records cannot be longer than the
// file's record count, so a walk that passes it is going round a ring that misses its start. A
// file of 200 records gives 201; without a file the bound is 1048576.
size_t walkLimitOf(const ENTITY* entity) {
  const File* file = entity ? entity->owningFile() : nullptr;
  return file ? static_cast<size_t>(file->recordCount()) + 1 : size_t(1) << 20;
}

// The base surface of a bounded external surface, a new object; the bounded one is deleted.
OdGeSurface* takeBaseSurface(OdGeSurface* surface) {
  if (!surface) return nullptr;
  if (surface->entityKind() != OdGe::kExternalBoundedSurface) return surface;
  OdGeSurface* base = nullptr;
  static_cast<OdGeExternalBoundedSurface*>(surface)->getBaseSurface(base);
  delete surface;
  return base;
}

// A new bounded external surface over a view that holds a copy of the surface.
OdGeSurface* wrapBounded(const OdGeSurface& surface) {
  std::unique_ptr<ABSurface_ExternalImpl> view(new ABSurface_ExternalImpl());
  view->set(const_cast<OdGeSurface*>(&surface), 0, true);
  // The last argument asks for a copy of the view, which is needed because the unique_ptr destroys
  // the view on return.
  return new OdGeExternalBoundedSurface(static_cast<OdIGeExtSurface*>(view.get()), OdGe::kExternalInterface, true);
}

// Null when the face has no surface, when the definition is not a spline, or when the spline gives
// no NURBS surface; the spline queries below answer 5 to each of these. The pointer is borrowed
// and must not be deleted.
const OdGeNurbSurface* splineOf(const Face* face) {
  Surface* s = face->surface();
  SplineDef* d = s ? dynamic_cast<SplineDef*>(s->definition()) : nullptr;
  return d ? d->nurbSurfacePtr() : nullptr;
}

}  // namespace

// ---- boundary extremes

void Face::extremeBoundaryPoints(const OdGeVector3d* directions, int count, OdGePoint3d* points) const {
  // Each direction keeps the boundary candidate with the largest dot product so far. The cap on
  // count matches the four slots of best. An entry of points is written only when a candidate is
  // offered, so callers fill it beforehand with a fallback.
  count = std::min(count, 4);
  double best[4];
  for (int i = 0; i < count; ++i) best[i] = -std::numeric_limits<double>::max();
  auto offer = [&](int i, const OdGePoint3d& p) {
    const double d = p.asVector().dot(directions[i]);
    if (d > best[i]) {
      best[i] = d;
      points[i] = p;
    }
  };
  const size_t limit = walkLimitOf(this);
  Loop* first = firstLoop();
  size_t loops = 0;
  for (Loop* loop = first; loop; loop = loop->nextLoop()) {
    if (++loops > limit) break;
    Coedge* start = loop->startCoedge();
    size_t steps = 0;
    for (Coedge* c = start; c; c = c->next()) {
      Edge* e = c->edgeRecord();
      if (e) {
        switch (e->curveKind()) {
          // The corners of the curve's axis-aligned box stand in for the curve. The box encloses
          // it, so the extreme found may lie beyond the curve but not short of it. The bits of k
          // pick the corner: k = 5 takes hi.x, lo.y and hi.z.
          case 17: {
            std::unique_ptr<OdGeCurve3d> curve(e->curveAsGe(0));
            if (curve) {
              OdGePoint3d lo(-1e20, -1e20, -1e20), hi(1e20, 1e20, 1e20);
              curve->orthoBoundBlock().getMinMaxPoints(lo, hi);
              for (int k = 0; k < 8; ++k) {
                const OdGePoint3d corner(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z);
                for (int i = 0; i < count; ++i) offer(i, corner);
              }
            }
            break;
          }
          case 23: {
            Vertex* sv = e->startVertexRecord();
            Vertex* ev = e->endVertexRecord();
            for (int i = 0; i < count; ++i) {
              if (sv && ev) {
                const OdGePoint3d a = sv->position(), b = ev->position();
                offer(i, a.asVector().dot(directions[i]) >= b.asVector().dot(directions[i]) ? a : b);
              } else if (sv) {
                offer(i, sv->position());
              } else if (ev) {
                offer(i, ev->position());
              }
            }
            break;
          }
          // A NURBS curve with positive weights lies within the convex hull of its control points,
          // so the farthest control point bounds it without evaluating the curve. A curve of
          // another class offers nothing.
          case 42: {
            std::unique_ptr<OdGeCurve3d> curve(e->curveAsGe(0));
            if (curve && curve->isKindOf(OdGe::kNurbCurve3d)) {
              const OdGeNurbCurve3d& n = static_cast<const OdGeNurbCurve3d&>(*curve);
              for (int k = 0; k < n.numControlPoints(); ++k)
                for (int i = 0; i < count; ++i) offer(i, n.controlPointAt(k));
            }
            break;
          }
          default:
            if (Vertex* sv = e->startVertexRecord())
              for (int i = 0; i < count; ++i) offer(i, sv->position());
            break;
        }
      }
      if (c->next() == start || ++steps > limit) break;
    }
    if (loop->nextLoop() == first) break;
  }
}

void Face::planeParamRanges(const OdGePlane& plane, OdGeParamInterval& u, OdGeParamInterval& v) const {
  OdGePoint3d origin;
  OdGeVector3d ua, va;
  plane.getCoordSystem(origin, ua, va);
  // Opposite pairs give the largest and smallest reach along each plane axis in one walk. The
  // origin is the fallback, so a face whose boundary offers no point gets the ranges 0 to 0.
  const OdGeVector3d directions[4] = {ua, -ua, va, -va};
  OdGePoint3d points[4] = {origin, origin, origin, origin};
  extremeBoundaryPoints(directions, 4, points);
  double umin = std::numeric_limits<double>::max(), umax = -umin, vmin = umin, vmax = -umin;
  for (const OdGePoint3d& p : points) {
    const OdGeFlatPoint uv = plane.paramOf(p);
    umin = std::min(umin, uv.x);
    umax = std::max(umax, uv.x);
    vmin = std::min(vmin, uv.y);
    vmax = std::max(vmax, uv.y);
  }
  // One percent of the extent is added at each end, so the points found lie inside the range: 0 to
  // 50 becomes -0.5 to 50.5.
  const double du = (umax - umin) / 100, dv = (vmax - vmin) / 100;
  u = OdGeParamInterval(umin - du, umax + du, 1e-12);
  v = OdGeParamInterval(vmin - dv, vmax + dv, 1e-12);
}

// ---- bounded views

OdGeSurface* Face::planeSurfaceView(bool makeResult) {
  OdGeParamInterval u = m_uRangeCache, v = m_vRangeCache;
  Surface* s = surface();
  SurfaceDef* d = s ? s->definition() : nullptr;
  if (!d) raise(ABError::kInconsistent);
  std::unique_ptr<OdGeSurface> base(takeBaseSurface(d->newGeSurface()));
  if (!base || !base->isKindOf(OdGe::kPlane)) return nullptr;
  OdGePlane& plane = static_cast<OdGePlane&>(*base);
  // Cached ranges are used as they are; the boundary is walked only while a bound is missing, and
  // then both ranges are replaced together.
  if (!u.hasBothBounds() || !v.hasBothBounds()) {
    planeParamRanges(plane, u, v);
    m_uRangeCache = u;
    m_vRangeCache = v;
  }
  if (!makeResult) return nullptr;
  // The envelope has to be set before wrapBounded, which copies the plane as it stands.
  if (plane.planeImpl()) static_cast<OdGePlanarEntImpl*>(plane.planarImpl())->setEnvelope(u, v);
  return wrapBounded(plane);
}

OdGeSurface* Face::coneSurfaceView(ConeDef& cone, bool makeResult) {
  if (cone.geKind() == OdGe::kPlane) return planeSurfaceView(makeResult);
  std::unique_ptr<OdGeSurface> surface(takeBaseSurface(cone.newGeSurface()));
  if (!surface) return nullptr;
  OdGeParamInterval r = m_uRangeCache;
  const OdUInt32 kind = surface->entityKind();
  if (!r.hasBothBounds()) {
    // The face's reach along the axis comes from the boundary points farthest along the base
    // ellipse's normal and against it. With nothing offered, both stay at the ellipse centre.
    OdGeVector3d a;
    cone.baseEllipse.normal(a);
    const OdGeVector3d directions[2] = {a, -a};
    OdGePoint3d points[2] = {cone.baseEllipse.center(), cone.baseEllipse.center()};
    extremeBoundaryPoints(directions, 2, points);
    const double d = surface->paramOf(points[0]).x, e = surface->paramOf(points[1]).x;
    const double lo = std::min(d, e), hi = std::max(d, e), m = (hi - lo) / 100;
    if (kind == OdGe::kCone || kind == OdGe::kEllipCone) {
      OdGePoint3d apex;
      if (kind == OdGe::kCone)
        apex = static_cast<OdGeCone&>(*surface).apex();
      else
        static_cast<OdGeEllipCone&>(*surface).apexPoint(apex);
      // The margin must not carry the range across the apex, where the cone would open into its
      // other half. An end within the margin of the apex is set on the apex itself: with lo 0, hi
      // 100 and the apex at 100.4, m is 1 and the range becomes -1 to 100.4, not -1 to 101.
      const double rr = surface->paramOf(apex).x;
      const double upper = std::fabs(hi - rr) <= m ? rr : hi + m;
      const double lower = std::fabs(lo - rr) <= m ? rr : lo - m;
      r = OdGeParamInterval(lower, upper, 1e-12);
    } else {
      r = OdGeParamInterval(lo - m, hi + m, 1e-12);
    }
    m_uRangeCache = r;
  }
  if (!makeResult) return nullptr;
  // The cache holds surface parameters. The circular cylinder and cone take their range as
  // heights, so the limits pass through heightAt; the elliptic kinds are given the parameters
  // directly.
  switch (kind) {
    case OdGe::kCylinder: {
      OdGeCylinder& c = static_cast<OdGeCylinder&>(*surface);
      c.setHeightRange(OdGeParamInterval(c.heightAt(r.lowerLimit()), c.heightAt(r.upperLimit()), 1e-12));
      break;
    }
    case OdGe::kCone: {
      OdGeCone& c = static_cast<OdGeCone&>(*surface);
      c.setHeightRange(OdGeParamInterval(c.heightAt(r.lowerLimit()), c.heightAt(r.upperLimit()), 1e-12));
      break;
    }
    case OdGe::kEllipCone: static_cast<OdGeEllipCone&>(*surface).setHeightRange(r); break;
    case OdGe::kEllipCylinder: static_cast<OdGeEllipCylinder&>(*surface).setHeightRange(r); break;
    default: break;
  }
  return wrapBounded(*surface);
}

// ---- B-rep surface slots

OdGeSurface* Face::surfaceAsGe() {
  Surface* s = surface();
  SurfaceDef* d = s ? s->definition() : nullptr;
  if (!d) raise(ABError::kInconsistent);
  if (dynamic_cast<PlaneDef*>(d)) return planeSurfaceView(true);
  if (ConeDef* cone = dynamic_cast<ConeDef*>(d)) return coneSurfaceView(*cone, true);
  return d->newGeSurface();
}

bool Face::surfaceAsNurbs(OdGeNurbSurface& nurbs) {
  Surface* s = surface();
  SurfaceDef* d = s ? s->definition() : nullptr;
  if (!d) return false;
  if (dynamic_cast<PlaneDef*>(d)) {
    // Called for its effect on the range caches, which are read right after; the null it returns
    // is expected.
    planeSurfaceView(false);
    const OdGeParamInterval u = m_uRangeCache, v = m_vRangeCache;
    return d->getNurbSurface(nurbs, u, v);
  }
  if (ConeDef* cone = dynamic_cast<ConeDef*>(d)) {
    coneSurfaceView(*cone, false);
    const OdGeParamInterval u = m_uRangeCache;
    return d->getNurbSurface(nurbs, u, u);
  }
  // An interval made from a tolerance alone is unbounded, so no range is imposed on the remaining
  // surface kinds.
  return d->getNurbSurface(nurbs, OdGeParamInterval(1e-12), OdGeParamInterval(1e-12));
}

bool Face::orientationAgreesWithSurface() const {
  Surface* s = surface();
  SplineDef* d = s ? dynamic_cast<SplineDef*>(s->definition()) : nullptr;
  if (d) {
    AUXLogicalReverse r;
    d->reversedLogical(r);
    // A reversed spline turns the orientation once and a reversed face turns it again, so with
    // both set the two cancel and the answer is true; with just one set it is false.
    if (r.value()) return isReversed();
  }
  return !isReversed();
}

// ---- spline faces

int Face::splineProperty(int index, int& value) const {
  // Answers 0 on success and 5 for a face without a NURBS surface or an index outside 0 to 8;
  // value is then left as it was.
  const OdGeNurbSurface* n = splineOf(this);
  if (!n) return 5;
  switch (index) {
    case 0: value = n->numControlPointsInU(); break;
    case 1: value = n->numControlPointsInV(); break;
    case 2: value = n->numKnotsInU(); break;
    case 3: value = n->numKnotsInV(); break;
    case 4: value = n->degreeInU(); break;
    case 5: value = n->degreeInV(); break;
    case 6: value = n->isClosedInU() ? 1 : 0; break;
    case 7: value = n->isClosedInV() ? 1 : 0; break;
    case 8: value = n->isRationalAlongU() && n->isRationalAlongV() ? 1 : 0; break;
    default: return 5;
  }
  return 0;
}

int Face::splinePeriodicity(bool& periodic, double& period, bool inU) const {
  const OdGeNurbSurface* n = splineOf(this);
  if (!n) return 5;
  double p = 0.0;
  periodic = inU ? n->isPeriodicInU(p) : n->isPeriodicInV(p);
  period = periodic ? p : 0.0;
  return 0;
}

int Face::splineKnots(OdGeDoubleArray& knots, bool inU) const {
  const OdGeNurbSurface* n = splineOf(this);
  if (!n) return 5;
  OdGeKnotSequence k;
  if (inU)
    n->getUKnots(k);
  else
    n->getVKnots(k);
  knots = k.values();
  return 0;
}

int Face::splineControlPoints(int& countU, int& countV, OdGePoint3dArray& points, OdGeDoubleArray& weights) const {
  const OdGeNurbSurface* n = splineOf(this);
  if (!n) return 5;
  countU = n->numControlPointsInU();
  countV = n->numControlPointsInV();
  n->getControlPoints(points);
  n->getWeights(weights);
  return 0;
}

int Face::splineDefinition(int& degreeU, int& degreeV, bool& rational, int& countU, int& countV,
                           OdGePoint3dArray& points, OdGeDoubleArray& weights, OdGeDoubleArray& uKnots,
                           OdGeDoubleArray& vKnots) const {
  const OdGeNurbSurface* n = splineOf(this);
  if (!n) return 5;
  int pu = 0, pv = 0;
  OdGeKnotSequence uk, vk;
  n->getDefinition(degreeU, degreeV, pu, pv, countU, countV, points, weights, uk, vk);
  rational = n->isRationalAlongU() && n->isRationalAlongV();
  uKnots = uk.values();
  vKnots = vk.values();
  return 0;
}

// ---- curve reversal

void reverseNurbsCurve3d(OdGeNurbCurve3d& curve) {
  // The reversed curve at t is the old one at -t. Points and weights swap end for end; the knots
  // are swapped and negated, which keeps them ascending: 0, 0, 1, 3 becomes -3, -1, 0, 0. A curve
  // without control points is left alone.
  if (curve.numControlPoints() <= 0) return;
  int degree = 0;
  bool rational = false, periodic = false;
  OdGeKnotSequence knots;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  OdGeParamInterval interval(1e-12);
  curve.getInterval(interval);
  curve.getDefinitionData(degree, rational, periodic, knots, points, weights);
  const unsigned nw = weights.length();
  for (unsigned i = 0; i < nw / 2; ++i) std::swap(weights[i], weights[nw - 1 - i]);
  const unsigned np = points.length();
  for (unsigned i = 0; i < np / 2; ++i) std::swap(points[i], points[np - 1 - i]);
  OdGeDoubleArray& k = knots.valuesForWrite();
  const unsigned nk = k.length();
  for (unsigned i = 0; i < nk / 2; ++i) std::swap(k[i], k[nk - 1 - i]);
  for (unsigned i = 0; i < nk; ++i) k[i] = -k[i];
  curve.set(degree, knots, points, weights, periodic);
  if (nk == 0) return;
  if (std::fabs(interval.lowerLimit() - k[0]) <= 1e-10 && std::fabs(interval.upperLimit() - k[nk - 1]) <= 1e-10) return;
  // The limits change sign and places: a range of 1 to 2 on knots 0 to 3 becomes -2 to -1 on knots
  // -3 to 0.
  curve.setInterval(OdGeParamInterval(-interval.upperLimit(), -interval.lowerLimit(), 1e-12));
}

void reverseGeCurve(OdGeCurve3d* curve) {
  if (!curve) return;
  switch (curve->entityKind()) {
    case OdGe::kNurbCurve3d: reverseNurbsCurve3d(static_cast<OdGeNurbCurve3d&>(*curve)); break;
    case OdGe::kCompositeCrv3d: {
      OdGeCompositeCurve3d& composite = static_cast<OdGeCompositeCurve3d&>(*curve);
      OdGeCurve3dPtrArray list;
      composite.getCurveList(list);
      OdGeCurve3dPtrArray reversed;
      // Each piece is reversed and so is their order, so that ends still meet: A then B becomes
      // reversed B then reversed A. Nested composites are handled by the recursion, and the
      // countdown form keeps the unsigned index valid on an empty list.
      for (unsigned i = list.length(); i-- > 0;) {
        reverseGeCurve(list[i].get());
        reversed.append(list[i]);
      }
      composite.setCurveList(reversed);
      break;
    }
    default: curve->reverseParam(); break;
  }
}

}  // namespace ACIS
