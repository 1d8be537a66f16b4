#pragma once
// The Boolean operation under the polygon-clipper calls (compat/OdGpc.h). The calls own the records,
// the checks and the triangulation; the operation itself comes from an engine that a program which
// draws installs at its start (compat/clipper/, over Clipper). A program that never clips, the
// summary tool, installs none and so does not link Clipper: without an engine the clipper calls
// raise OdError eNotInitializedYet and leave their results empty.

#include <vector>

#include "compat/OdGpc.h"

// One contour of a result. The contours come outer before inner: a contour's parent is the index
// of the contour that directly holds it (-1 for none), the holes of an outer contour are the
// contours whose parent it is, and an outer contour inside a hole has that hole as its parent.
struct OdGpcContour {
  std::vector<gpc_vertex> vertices;
  bool hole = false;
  int parent = -1;
};

class OdGpcEngine {
 public:
  virtual ~OdGpcEngine() = default;
  // The operation on the two polygons (either may be null: no contours) under the fill rule, into
  // result (emptied first). Every coordinate given is finite. Out of memory raises OdError 9.
  virtual void execute(gpc_op operation, const gpc_polygon* subject, const gpc_polygon* clip, GpcFillRule rule,
                       std::vector<OdGpcContour>& result) const = 0;
};

// Installs the engine for the process (null takes it away); the engine outlives its use.
void odGpcSetEngine(const OdGpcEngine* engine);
const OdGpcEngine* odGpcEngine();
