#pragma once
// Free routines over planar polygons given as point arrays, closed implicitly (the last point
// connects to the first): containment with a boundary answer, self-intersection tests and repair,
// clipping by planes and half-planes, cutting into pieces by a line or plane, and clipping a segment
// by a polygon. They do not validate that a polygon is simple.

#include "geometry/math/OdGeArrays.h"
#include "geometry/math/OdGeMatrix3d.h"

class OdGeLineSeg2d;
class OdGePlane;

// 0 outside, 1 inside, 2 on the boundary (within the tolerance's point value).
int pointInPolygon(const OdGeFlatPoint& point, const OdGeFlatPoint* points, int count,
                   const OdGeTolerance& tol = geDefaultTolerance);

// Whether two segments meet, touching ends included. The crossing point, when asked for, is not
// written for parallel segments, which then answer false.
bool segmentsIntersect2d(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b, OdGeFlatPoint* crossing = nullptr);
bool segmentsIntersect2d(const OdGeFlatPoint& a0, const OdGeFlatPoint& a1, const OdGeFlatPoint& b0,
                         const OdGeFlatPoint& b1, OdGeFlatPoint* crossing = nullptr);
// Whether two edges that are not neighbours meet (3 points or fewer never do). Only edges whose
// x ranges overlap are compared, so large polygons cost about n log n.
bool isSelfIntersecting(const OdGeFlatPoint* points, int count);
bool isSelfIntersecting(const OdGePoint3d* points, int count);
// Inserts each crossing of two edges of points [start, start + count), as (x, y, 0), into both edges,
// so that the polygon then touches itself there; answers the new count. Crossings within
// geDefaultTolerance of an end of either edge are left alone.
int insertSelfCrossings(OdGePoint3dArray& points, int start, int count);

// The part of the polygon on the side of the plane its normal points to.
void clipPolygonByPlane(const OdGePoint3dArray& points, OdGePoint3dArray& result, const OdGePoint3d& origin,
                        const OdGeVector3d& normal, const OdGeTolerance& tol = geDefaultTolerance);
// The part on the side the normal points to of the line through the point.
void clipPolygonByHalfPlane(const OdGeFlatPoint* points, int count, OdGeFlatPointArray& result,
                            const OdGeFlatPoint& linePoint, const OdGeFlatVector& normal,
                            const OdGeTolerance& tol = geDefaultTolerance);

// Each point (x, y, 0) moved along z onto the plane, then through the matrix; two points stand for
// the opposite corners of a rectangle.
void mapBoundaryThroughPlane(const OdGeFlatPoint* points, int count, OdGeFlatPointArray& result, const OdGePlane& plane,
                             const OdGeMatrix3d& matrix);
// The mapped boundary cut by the front and back planes (z = distance) where they meet the plane.
void clipBoundaryFrontBack(const OdGeFlatPoint* points, int count, OdGeFlatPointArray& result, const OdGePlane& plane,
                           const OdGeMatrix3d& matrix, bool front, double frontDistance, bool back, double backDistance,
                           const OdGeTolerance& tol = geDefaultTolerance);

// The pieces on the side the normal points to; a piece whose cut lies within an earlier piece's cut
// is joined to that piece. Answers whether the polygon was cut (false: the polygon itself is the
// only piece, or true with no pieces when it lies wholly on the other side).
bool splitPolygonByLine(const OdGeFlatPointArray& polygon, OdArray<OdGeFlatPointArray>& pieces,
                        const OdGeFlatPoint& linePoint, const OdGeFlatVector& normal,
                        const OdGeTolerance& tol = geDefaultTolerance);
bool splitPolygonByLine(const OdArray<OdGeFlatPointArray>& polygons, OdArray<OdGeFlatPointArray>& pieces,
                        const OdGeFlatPoint& linePoint, const OdGeFlatVector& normal,
                        const OdGeTolerance& tol = geDefaultTolerance);
bool splitPolygonByPlane(const OdGePoint3dArray& polygon, OdArray<OdGePoint3dArray>& pieces, const OdGePoint3d& origin,
                         const OdGeVector3d& normal, const OdGeTolerance& tol = geDefaultTolerance);
bool splitPolygonByPlane(const OdArray<OdGePoint3dArray>& polygons, OdArray<OdGePoint3dArray>& pieces,
                         const OdGePoint3d& origin, const OdGeVector3d& normal,
                         const OdGeTolerance& tol = geDefaultTolerance);

// The parts of the segment inside the polygon or on its boundary, in order from its start. Answers
// whether anything was cut away (false: the segment lies wholly inside and is the only part).
bool clipSegmentByPolygon(const OdGeLineSeg2d& segment, const OdGeFlatPointArray& polygon,
                          OdArray<OdGeLineSeg2d>& segments, const OdGeTolerance& tol = geDefaultTolerance);
