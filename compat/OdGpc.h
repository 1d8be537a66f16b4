#pragma once
// The polygon-clipper calls the engine makes (clipping, triangle strips, release), with the records
// they pass. Every contour of a polygon counts by the even-odd rule, whatever its hole flag; results
// carry hole flags of their own. Arrays of results are owned by the caller, who releases them with the
// matching free call. Coordinates that are not finite give an empty result; out of memory raises OdError 9.
// The Boolean operations come from the engine the program installed (compat/OdGpcEngine.h); without
// one the clipping and strip calls raise OdError eNotInitializedYet and leave their results empty.

enum gpc_op { GPC_DIFF, GPC_INT, GPC_XOR, GPC_UNION };

struct gpc_vertex {
  double x;
  double y;
};

struct gpc_vertex_list {
  int num_vertices;
  gpc_vertex* vertex;
};

struct gpc_polygon {
  int num_contours;
  int* hole;  // 0 outer, 1 hole
  gpc_vertex_list* contour;
};

struct gpc_tristrip {
  int num_strips;
  gpc_vertex_list* strip;
};

void gpc_polygon_clip(gpc_op operation, gpc_polygon* subject, gpc_polygon* clip, gpc_polygon* result);
// The result of the operation as triangle strips: strip vertices v0 v1 v2 v3 ... make the triangles
// (v0 v1 v2), (v1 v2 v3) ..., every other one turned the other way round.
void gpc_tristrip_clip(gpc_op operation, gpc_polygon* subject, gpc_polygon* clip, gpc_tristrip* result);
void gpc_free_polygon(gpc_polygon* polygon);
void gpc_free_tristrip(gpc_tristrip* tristrip);

// Fill rules for the triangulation of contours that cross or overlap: even-odd is the clipper's own
// rule; non-zero fills every area that the contours wind around.
enum class GpcFillRule { kEvenOdd, kNonZero };
// The area the polygon's contours fill under the rule, as triangle strips.
void gpcTristripsOf(const gpc_polygon* polygon, GpcFillRule rule, gpc_tristrip* result);
