/*
 * Turns one polygon outline into triangles by clipping it against an empty polygon, then unrolls
 * the strips into the caller's vertex and face arrays. The strips live in C-style memory between
 * the two steps, so they are released on the normal and on the throwing path alike.
 */
#include "compat/OdGePolygonTristrips.h"

#include <vector>

gpc_tristrip polygonToTristrips(const OdGeFlatPoint* points, int count) {
  std::vector<gpc_vertex> vertices;
  // A null points pointer gives a contour of no vertices, whatever the count says.
  for (int i = 0; i < count && points; ++i) vertices.push_back(gpc_vertex{points[i].x, points[i].y});
  gpc_vertex_list contour{static_cast<int>(vertices.size()), vertices.data()};
  int hole = 0;
  gpc_polygon polygon{1, &hole, &contour};
  gpc_polygon empty{0, nullptr, nullptr};
  gpc_tristrip strips{0, nullptr};
  gpc_tristrip_clip(GPC_XOR, &empty, &polygon, &strips);
  return strips;
}

int triangulateByClipper(const OdGeFlatPoint* points, int count, OdGePoint3dArray& vertices, OdGeIntArray& faces,
                         const OdGeMatrix3d& matrix) {
  gpc_tristrip strips = polygonToTristrips(points, count);
  int triangles = 0;
  try {
    for (int s = 0; s < strips.num_strips; ++s) {
      const gpc_vertex_list& strip = strips.strip[s];
      // Taken before the strip's points go in, so faces index the caller's whole array. With 10
      // points already there, f = 1 gives the face (12, 11, 13).
      const int base = static_cast<int>(vertices.length());
      for (int i = 0; i < strip.num_vertices; ++i) {
        OdGePoint3d p(strip.vertex[i].x, strip.vertex[i].y, 0.0);
        vertices.append(p.transformBy(matrix));
      }
      // Every other triangle of a strip runs the other way round: its first two corners are exchanged.
      for (int f = 0; f + 2 < strip.num_vertices; ++f) {
        const bool even = f % 2 == 0;
        faces.append(3);
        faces.append(base + (even ? f : f + 1));
        faces.append(base + (even ? f + 1 : f));
        faces.append(base + f + 2);
        ++triangles;
      }
    }
  } catch (...) {
    gpc_free_tristrip(&strips);
    throw;
  }
  gpc_free_tristrip(&strips);
  return triangles;
}
