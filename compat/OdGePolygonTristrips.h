#pragma once
// Triangulation of one polygon through the polygon clipper: its contour exclusive-or an empty polygon,
// so that a self-crossing outline fills by the even-odd rule.

#include "compat/OdGpc.h"
#include "geometry/math/OdGeArrays.h"
#include "geometry/math/OdGeMatrix3d.h"

// The triangle strips of the polygon; the caller releases them with gpc_free_tristrip.
gpc_tristrip polygonToTristrips(const OdGeFlatPoint* points, int count);
// Appends the strips' vertices, (x, y, 0) transformed by the matrix, and one face entry (3, a, b, c)
// per triangle, every triangle turned the same way. Answers the number of triangles.
int triangulateByClipper(const OdGeFlatPoint* points, int count, OdGePoint3dArray& vertices, OdGeIntArray& faces,
                         const OdGeMatrix3d& matrix);
