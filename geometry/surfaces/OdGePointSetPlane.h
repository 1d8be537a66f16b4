#pragma once
// Free routines deciding whether points or curves lie in one plane, fitting that plane, polygon
// normals and areas, and how a parametric surface closes on itself. Statuses are plain integers:
// 0 success, 12 not in one plane, 13 degenerate (nothing given, or all on one line), 14 all coincide.

#include "geometry/math/OdGeArrays.h"
#include "geometry/math/OdGeTolerance.h"
#include "runtime/base/OdTypes.h"

class OdGeCurve3d;
class OdGePlane;
class OdGeSurface;

OdInt32 computePlaneThroughPoints(const OdGePoint3d* points, int count, OdGePlane& plane,
                                  const OdGeTolerance& tol = geDefaultTolerance);
OdInt32 computePlaneThroughPoints(const OdGePoint3dArray& points, OdGePlane& plane,
                                  const OdGeTolerance& tol = geDefaultTolerance);
OdInt32 computePointsNormal(const OdGePoint3d* points, int count, OdGeVector3d* normal,
                            const OdGeTolerance& tol = geDefaultTolerance);
OdInt32 computePointsNormal(const OdGePoint3dArray& points, OdGeVector3d* normal,
                            const OdGeTolerance& tol = geDefaultTolerance);
// The first circular or elliptical arc decides the plane; otherwise it is fitted through the
// curves' points and turned so that the loop runs counter-clockwise about its normal.
OdInt32 planeOfCurves(const OdGeCurve3d* const* curves, int count, OdGePlane& plane,
                      const OdGeTolerance& tol = geDefaultTolerance);
OdInt32 curvesLieInPlane(const OdGeCurve3d* const* curves, int count, const OdGePlane& plane,
                         const OdGeTolerance& tol = geDefaultTolerance);
OdInt32 planeOfCurveLoop(const OdGeCurve3d* const* curves, int count, OdGePlane& plane,
                         const OdGeTolerance& tol = geDefaultTolerance);
// Twice the signed area of the x-y projection (positive counter-clockwise seen from +z); the
// closing edge is added unless the last point repeats the first. OdError_InvalidIndex when empty.
double polygonDoubledAreaXY(const OdGePoint3dArray& points);

// Closure flags per direction.
enum : OdUInt32 {
  kGeSurfaceOpen = 1,
  kGeSurfaceClosed = 2,
  kGeSurfaceWeightsVary = 8,
  kGeSurfaceNoPole = 16,
  kGeSurfacePoleAtMin = 32,
  kGeSurfacePoleAtMax = 64,
  kGeSurfacePolesAtBoth = 128,
};
// False (outputs untouched) when the surface's envelope is not bounded in u and v.
bool surfaceClosureFlags(const OdGeSurface& surface, OdUInt32& uFlags, OdUInt32& vFlags,
                         const OdGeTolerance& tol = geDefaultTolerance);
