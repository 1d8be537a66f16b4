/*
 * Fits planes to point sets and curve loops, and classifies how a surface closes on itself.
 * planeOfCurveLoop() drives the curve path: planeOfCurves() gathers points, fits them with
 * computePlaneThroughPoints() and orients the normal, and curvesLieInPlane() then checks the
 * curves against the result. These functions report through status codes, with zero for success.
 * surfaceClosureFlags() stands apart and works by sampling the surface.
 */
#include "geometry/surfaces/OdGePointSetPlane.h"

#include <cmath>

#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeCircArc3dImpl.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/curves/OdGeEllipArc3dImpl.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/surfaces/OdGeNurbSurface.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/nurbs/OdGeSplineEnt3d.h"
#include "runtime/errors/OdError.h"

namespace {
// A failure names its cause: 12 when a point or curve lies off the plane, 13 when the input is
// empty or collinear, 14 when the widest extent collapses to one point.
constexpr OdInt32 kStatusOk = 0;
constexpr OdInt32 kStatusNonCoplanar = 12;
constexpr OdInt32 kStatusDegenerate = 13;
constexpr OdInt32 kStatusCoincident = 14;

// The carrier plane of a circular or elliptical arc; false for other curves.
bool arcCarrierPlane(const OdGeCurve3d& curve, OdGePlane& plane) {
  // The exact kind is tested first because each static_cast needs the matching implementation
  // type. plane is written in the two arc cases only.
  const OdUInt32 kind = curve.entityKind();
  if (kind == OdGe::kCircArc3d) {
    static_cast<const OdGeCircArc3dImpl*>(curve.impl())->carrierPlane(plane);
    return true;
  }
  if (kind == OdGe::kEllipArc3d) {
    static_cast<const OdGeEllipArc3dImpl*>(curve.impl())->carrierPlane(plane);
    return true;
  }
  return false;
}
}  // namespace

// Takes the extreme points of the widest coordinate axis as a base line, then the point farthest
// from that line, and finally tests each point against the resulting plane. For (0, 0, 0), (4, 0,
// 0) and (0, 2, 0) the base line runs along x, the cross product is (0, 0, 8), and the plane
// passes through (2, 0, 0) with normal z.
OdInt32 computePlaneThroughPoints(const OdGePoint3d* points, int count, OdGePlane& plane, const OdGeTolerance& tol) {
  if (!points || count <= 0) return kStatusDegenerate;
  int minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
  // Indices are kept so that the chosen extremes are real input points and not mixed coordinates.
  // With strict comparisons the first of equal extremes wins.
  for (int i = 1; i < count; ++i) {
    const OdGePoint3d& p = points[i];
    if (p.x < points[minX].x) minX = i;
    if (p.x > points[maxX].x) maxX = i;
    if (p.y < points[minY].y) minY = i;
    if (p.y > points[maxY].y) maxY = i;
    if (p.z < points[minZ].z) minZ = i;
    if (p.z > points[maxZ].z) maxZ = i;
  }
  const double rx = points[maxX].x - points[minX].x;
  const double ry = points[maxY].y - points[minY].y;
  const double rz = points[maxZ].z - points[minZ].z;
  int first = minZ, second = maxZ;  // ties prefer z, then y
  if (rx > ry && rx > rz) {
    first = minX;
    second = maxX;
  } else if (rx <= ry && ry > rz) {
    first = minY;
    second = maxY;
  }
  const OdGePoint3d& a = points[first];
  const OdGePoint3d& b = points[second];
  // A single point, or a set of equal points, ends here because both extremes are then the same.
  if (a.isEqualTo(b, geDefaultTolerance)) return kStatusCoincident;

  const OdGeVector3d span = b - a;
  OdGeVector3d best;
  // A negative start lets the first point win even though its squared length may be 0.
  double bestLength = -1.0;
  for (int i = 0; i < count; ++i) {
    // The length of w is the span's length times the distance of the point from the base line, so
    // comparing squares finds the farthest point without a root.
    const OdGeVector3d w = span.crossProduct(points[i] - a);
    const double len = w.dot(w);
    if (len > bestLength) {
      bestLength = len;
      best = w;
    }
  }
  const double pointTol = tol.equalPoint();
  // Dividing both sides by the squared span shows the test: the farthest point must be more than
  // equalPoint() away from the base line. With span 4 and distance 2, 64 is compared with 16 times
  // the squared tolerance.
  const double limit = span.dot(span) * pointTol * pointTol;
  if (bestLength <= limit) return kStatusDegenerate;

  // best scales with the span, so the tolerance for normalising it is scaled the same way. The
  // check above ensures that best is longer than unitTol.
  const double unitTol = std::sqrt(limit);
  const OdGePoint3d middle(0.5 * (a.x + b.x), 0.5 * (a.y + b.y), 0.5 * (a.z + b.z));
  plane.set(middle, best.normal(OdGeTolerance{unitTol, unitTol}));
  // plane is already written here, so after a non-coplanar result it holds the fitted plane; the
  // earlier failures leave it alone.
  for (int i = 0; i < count; ++i)
    if (!plane.isOn(points[i], tol)) return kStatusNonCoplanar;
  return kStatusOk;
}

OdInt32 computePlaneThroughPoints(const OdGePoint3dArray& points, OdGePlane& plane, const OdGeTolerance& tol) {
  return computePlaneThroughPoints(points.getPtr(), static_cast<int>(points.length()), plane, tol);
}

OdInt32 computePointsNormal(const OdGePoint3d* points, int count, OdGeVector3d* normal, const OdGeTolerance& tol) {
  OdGePlane plane;
  const OdInt32 status = computePlaneThroughPoints(points, count, plane, tol);
  if (status != kStatusOk) return status;
  OdGeVector3d n = plane.normal();
  // Snaps a normal within tolerance of +z to the exact vector, so that rounding noise does not
  // reach the caller.
  if (n.isEqualTo(OdGeVector3d(0, 0, 1), tol)) n.set(0, 0, 1);
  // A null normal is allowed when the caller wants just the status. On failure the vector is not
  // written.
  if (normal) *normal = n;
  return kStatusOk;
}

OdInt32 computePointsNormal(const OdGePoint3dArray& points, OdGeVector3d* normal, const OdGeTolerance& tol) {
  return computePointsNormal(points.getPtr(), static_cast<int>(points.length()), normal, tol);
}

// The first circular or elliptical arc settles the plane by itself, and the function returns there
// without the fit or the orientation step. Points gathered from earlier curves are then dropped.
OdInt32 planeOfCurves(const OdGeCurve3d* const* curves, int count, OdGePlane& plane, const OdGeTolerance& tol) {
  // Null or negative input becomes an empty set, which the fit reports as degenerate.
  if (!curves || count < 0) count = 0;
  OdGePoint3dArray points;
  points.setPhysicalLength(static_cast<OdGePoint3dArray::size_type>(count));
  for (int i = 0; i < count; ++i) {
    const OdGeCurve3d* curve = curves[i];
    if (!curve) continue;
    const bool isArc = arcCarrierPlane(*curve, plane);
    // A spline can bend between its ends, so points sampled along it take part in the fit.
    if (!isArc && curve->entityKind() == OdGe::kNurbCurve3d) {
      // Added to what the earlier curves gave, so that they still count in the fit.
      OdGePoint3dArray samples;
      curve->sampleByCount(10, samples);
      points.append(samples);
    }
    // Curves that are neither arcs nor splines give just their start point. In a closed loop each
    // end is the next curve's start, so a triangle of three segments still supplies its three
    // corners.
    OdGePoint3d start;
    if (curve->hasStartPoint(start)) points.append(start);
    if (isArc) return kStatusOk;
  }
  const OdInt32 status = computePlaneThroughPoints(points, plane, tol);
  if (status != kStatusOk) return status;

  // Keep the normal when the loop runs counter-clockwise in the plane's own (u, v) coordinates,
  // else turn it over.
  OdGePoint3d origin;
  OdGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  OdGeMatrix3d frame;
  frame.setFromAxes(origin, u, v, v.crossProduct(u));
  const OdGeMatrix3d toPlane = frame.inverse();
  OdGePoint3dArray local;
  local.setPhysicalLength(points.length());
  for (const OdGePoint3d& p : points) {
    // transformBy() changes the point it is called on, so a copy is transformed and the collected
    // points stay as they are.
    OdGePoint3d q = p;
    local.append(q.transformBy(toPlane));
  }
  // The points are now in (u, v) coordinates, so a negative area means a clockwise loop. Negating
  // v reverses u cross v and with it the normal, while origin and u stay.
  if (polygonDoubledAreaXY(local) < 0.0) plane.setOriginAndAxes(origin, u, -v);
  return kStatusOk;
}

// Tests each curve by the data that ties it to a plane and stops at the first failure. Null
// entries and curves of other kinds do not affect the result. A null array counts as success here,
// whereas planeOfCurveLoop() rejects it beforehand.
OdInt32 curvesLieInPlane(const OdGeCurve3d* const* curves, int count, const OdGePlane& plane,
                         const OdGeTolerance& tol) {
  if (!curves) return kStatusOk;
  for (int i = 0; i < count; ++i) {
    const OdGeCurve3d* curve = curves[i];
    if (!curve) continue;
    bool passes = true;
    OdGePlane carrier;
    if (arcCarrierPlane(*curve, carrier)) {
      passes = plane.isOn(carrier.originPoint(), tol) && carrier.normal().isParallelTo(plane.normal(), tol);
    } else if (curve->entityKind() == OdGe::kLineSeg3d) {
      const OdGeLineSeg3d* seg = static_cast<const OdGeLineSeg3d*>(curve);
      passes = plane.isOn(seg->startPoint(), tol) && plane.isOn(seg->endPoint(), tol);
    } else if (curve->entityKind() == OdGe::kNurbCurve3d) {
      const OdGeSplineEnt3d* spline = static_cast<const OdGeSplineEnt3d*>(curve);
      const int n = spline->numControlPoints();
      // Points of a spline are weighted averages of its control points, so control points in the
      // plane keep the curve in it.
      for (int k = 0; k < n && passes; ++k) passes = plane.isOn(spline->controlPointAt(k), tol);
    }
    if (!passes) return kStatusNonCoplanar;
  }
  return kStatusOk;
}

OdInt32 planeOfCurveLoop(const OdGeCurve3d* const* curves, int count, OdGePlane& plane, const OdGeTolerance& tol) {
  if (!curves) return kStatusDegenerate;
  const OdInt32 status = planeOfCurves(curves, count, plane, tol);
  if (status != kStatusOk) return status;
  return curvesLieInPlane(curves, count, plane, tol);
}

// Shoelace sum, positive for counter-clockwise order and negative for clockwise; z is ignored. The
// corners (0, 0), (1, 0), (1, 1), (0, 1) give 0 + 1 + 1, and 0 for the closing edge, so 2, twice
// the area. An empty array throws, since p[n - 1] needs a point.
double polygonDoubledAreaXY(const OdGePoint3dArray& points) {
  if (points.isEmpty()) throw OdError_InvalidIndex();
  const OdGePoint3d* p = points.getPtr();
  const OdGePoint3dArray::size_type n = points.length();
  double sum = 0.0;
  for (OdGePoint3dArray::size_type i = 0; i + 1 < n; ++i) sum += p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
  // The closing edge is added unless the last point already repeats the first.
  if (!p[n - 1].isEqualTo(p[0], geDefaultTolerance)) sum += p[n - 1].x * p[0].y - p[0].x * p[n - 1].y;
  return sum;
}

// Combines weight, closure and pole flags for each direction. It returns false and leaves both
// outputs untouched when a parameter range lacks a bound, because the edges to compare do not
// exist then.
bool surfaceClosureFlags(const OdGeSurface& surface, OdUInt32& uFlags, OdUInt32& vFlags, const OdGeTolerance& tol) {
  OdUInt32 uf = 0, vf = 0;
  if (surface.matchesKind(OdGe::kNurbSurface)) {
    const OdGeNurbSurface& nurbs = static_cast<const OdGeNurbSurface&>(surface);
    OdGeDoubleArray weights;
    nurbs.getWeights(weights);
    const int cu = nurbs.controlCountU();
    const int cv = nurbs.controlCountV();
    // A weights array shorter than the control grid is not read past its end.
    if (!weights.isEmpty() && cu > 0 && cv > 0 &&
        static_cast<long long>(weights.length()) >= static_cast<long long>(cu) * cv) {
      const double* w = weights.getPtr();
      // Weights are indexed with v running fastest. Comparing a row with its first weight shows a
      // change along v; the second pass compares with the first row and so shows a change along u.
      for (int i = 0; i < cu && !(vf & kGeSurfaceWeightsVary); ++i)
        for (int j = 0; j < cv; ++j)
          if (std::fabs(w[i * cv + j] - w[i * cv]) > 1e-10) {
            vf |= kGeSurfaceWeightsVary;
            break;
          }
      for (int j = 0; j < cv && !(uf & kGeSurfaceWeightsVary); ++j)
        for (int i = 0; i < cu; ++i)
          if (std::fabs(w[i * cv + j] - w[j]) > 1e-10) {
            uf |= kGeSurfaceWeightsVary;
            break;
          }
    }
  }

  OdGeParamInterval uRange(1e-12), vRange(1e-12);
  surface.getEnvelope(uRange, vRange);
  if (!uRange.hasBothBounds() || !vRange.hasBothBounds()) return false;

  double us[6], vs[6];
  for (int k = 0; k < 5; ++k) {
    us[k] = uRange.lowerLimit() + k * (uRange.length() / 5.0);
    vs[k] = vRange.lowerLimit() + k * (vRange.length() / 5.0);
  }
  // The last sample comes from the range itself, because lower + 5 * (length / 5) can miss the
  // limit by rounding. A range from 0 to 10 is sampled at 0, 2, 4, 6, 8 and 10.
  us[5] = uRange.upperLimit();
  vs[5] = vRange.upperLimit();
  const double u0 = us[0], u1 = us[5], v0 = vs[0], v1 = vs[5];
  auto at = [&surface](double u, double v) { return surface.evalPoint(OdGeFlatPoint(u, v)); };

  bool vClosed = true, uClosed = true;
  for (int k = 0; k < 6; ++k) {
    // Closed in v means that the edge at v0 meets the edge at v1 for each sampled u, and one
    // mismatch makes it open. The next line tests u with the roles exchanged.
    if (!at(us[k], v0).isEqualTo(at(us[k], v1), tol)) vClosed = false;
    if (!at(u0, vs[k]).isEqualTo(at(u1, vs[k]), tol)) uClosed = false;
  }
  vf |= vClosed ? kGeSurfaceClosed : kGeSurfaceOpen;
  uf |= uClosed ? kGeSurfaceClosed : kGeSurfaceOpen;

  auto poleFlags = [](bool atMin, bool atMax) -> OdUInt32 {
    if (atMin && atMax) return kGeSurfacePolesAtBoth;
    if (atMax) return kGeSurfacePoleAtMax;
    if (atMin) return kGeSurfacePoleAtMin;
    return kGeSurfaceNoPole;
  };
  {
    // A pole is an edge that shrinks to one point. cornerMin lies on the edges v0 and u0, and
    // cornerMax on v1 and u1, so the same two points serve as reference for both directions.
    const OdGePoint3d cornerMin = at(u0, v0), cornerMax = at(u1, v1);
    bool atMin = true, atMax = true;
    for (int k = 0; k < 6 && (atMin || atMax); ++k) {
      if (atMin && !at(us[k], v0).isEqualTo(cornerMin, tol)) atMin = false;
      if (atMax && !at(us[k], v1).isEqualTo(cornerMax, tol)) atMax = false;
    }
    vf |= poleFlags(atMin, atMax);
    atMin = atMax = true;
    for (int k = 0; k < 6 && (atMin || atMax); ++k) {
      if (atMin && !at(u0, vs[k]).isEqualTo(cornerMin, tol)) atMin = false;
      if (atMax && !at(u1, vs[k]).isEqualTo(cornerMax, tol)) atMax = false;
    }
    uf |= poleFlags(atMin, atMax);
  }
  uFlags = uf;
  vFlags = vf;
  return true;
}
