#pragma once
// One face triangulated in its surface's parameter plane: the boundary loops become a graph of
// nodes and edges, long loop segments are refined to the surface's grid steps, plane faces are cut
// as one polygon with holes, and curved faces get a grid of constant-u and constant-v lines clipped
// to the loops, woven into the graph, whose closed cells are triangulated one by one.

#include <vector>

#include "geometry/flat/OdGeFlatPoint.h"
#include "modeler/render/stGraph.h"
#include "modeler/render/wrRenderSettings.h"

class OdBrFace;
class OdGeSurface;
class OdGeKnotSequence;
class wrEdgeSampler;

struct wrParamBox {
  double umin = 0.0, vmin = 0.0, umax = 0.0, vmax = 0.0;
  static wrParamBox fromLoop(const stLoop& loop);
  // The box of every node of the loops; unchanged when they hold none.
  void fromLoops(const std::vector<stLoop>& loops);
};

// The square of a thousandth of the box's diagonal, at most 1e-7: loops of less area have none.
double wrAreaToleranceOf(const wrParamBox& box);

// Largest grid steps of a surface under the settings (0: no limit in that direction).
struct wrGridSteps {
  double u = 0.0;
  double v = 0.0;
};
wrGridSteps wrMaxGridSteps(const OdGeSurface& surface, const wrRenderSettings& settings);

// The grid over a box: first line values and steps; a zero maximum step spans the whole range.
struct wrGrid {
  double uFirst = 0.0, vFirst = 0.0, du = 0.0, dv = 0.0;
  // Given line values of a family (sorted, inside the box) replace its equal steps.
  std::vector<double> lines[2];
};
// The given values of a family (any period copies inside the box), with equal steps filling the
// gaps wider than the family's step; empty when no value falls inside.
std::vector<double> wrGridLinesThrough(const std::vector<double>& values, double lo, double hi, double period,
                                       double step);
wrGrid wrGridOver(const wrParamBox& box, const wrGridSteps& steps);

// The grid lines of a NURBS direction: the knots, spans shorter than the average merged into
// their neighbours, each span with `extra` lines at equal spacing, those within 1e-4 of the box
// bounds or outside dropped.
std::vector<double> wrNurbsKnotLines(const OdGeKnotSequence& knots, int extra, double lo, double hi);

// Half the cross product of the parameter triangle above the square of 1e-10.
bool wrTriangleHasArea(const stNode& a, const stNode& b, const stNode& c);

// The clipped grid lines of a face, one family per direction, and the loop segments their ends lie on.
struct wrStroke {
  OdGeFlatPoint from, to;
  OdInt32 fromSegment = -1, toSegment = -1;
};

class wrSurface;

class wrFaceTessellator {
 public:
  wrFaceTessellator(const OdGeSurface& surface, std::vector<OdGePoint3d>& points, wrEdgePool* edges, wrNodePool& nodes);
  // On a renderer surface: its pole sides steer how coedges join (appendCoedgePolyline).
  wrFaceTessellator(const wrSurface& surface, std::vector<OdGePoint3d>& points, wrEdgePool* edges, wrNodePool& nodes);

  std::vector<stLoop> loops;

  // The loops are kept open: the first node is not repeated at the end.
  stLoop& addLoop();
  void appendPoints(const std::vector<OdGeFlatPoint>& points);

  // Loops collected coedge by coedge, as a face's boundary is walked. nurbs: the edge's curve is a
  // NURBS curve; where such an edge meets one of another kind, the other edge's end point wins.
  // Consecutive coedges share their meeting point, unless the two ends lie along a pole side:
  // then both stay and the loop runs along the pole.
  // The face's loops from the shared edge samples, each coedge's parameter points run in the
  // coedge's direction; false when an edge, a coedge or a vertex loop has no sample record.
  bool collectLoops(const OdBrFace& face, const wrEdgeSampler& sampler);
  void clearCoedgeFlags();
  void appendCoedgePolyline(const std::vector<OdGeFlatPoint>& polyline, bool nurbs);
  // Ends the loop being collected on its first node (along a pole side by one more step).
  void closeCurrentLoop();
  // Whether a and b (not one point within tol) lie on one pole side of the surface.
  bool onDegenerateSide(const OdGeFlatPoint& a, const OdGeFlatPoint& b, double tol) const;
  // The same for nodes i and j of the last loop.
  bool loopEndsOnDegenerateSide(size_t i, size_t j, double tol) const;
  // A node made and not needed: its own edge list is emptied (the far ends keep theirs).
  static void dropNode(stNode* node);
  // OdError_InvalidIndex when there is none / past the end.
  stLoop& lastLoop();
  void removeLoopAt(size_t index);
  // The node total, and the length of a shell face list of the loops (one count per loop with nodes).
  std::pair<size_t, size_t> faceListSizes() const;
  // Drops a closing point equal to the first.
  void closeLoops();
  // The repair passes of every loop, in their order: into the box; on a closed surface the pole
  // runs and corners; the unwrapping and the class; on a closed surface into the box again and
  // the seam jumps; near neighbours merged; on a doubly closed surface the box corners. Loops of
  // fewer than three nodes, and those the passes empty, go. The passes take the loops as a face's
  // coedges run, the face on their right unless its normal is reversed, and class a loop 1 when
  // it turns counter-clockwise: loops with the face on their left are passed as reversed, and
  // reverseLoopClasses then gives them the tessellator's classes (2 counter-clockwise).
  void prepareLoops(const wrParamDomain& domain, bool normalReversed);
  const wrParamBox& parameterBox();
  double areaTolerance();
  // Loops of fewer than three nodes or no area; true when no loop is left.
  bool dropDegenerateLoops();
  // The largest loop is the outer one (class 2, turned counter-clockwise), the others holes (class 1,
  // clockwise), so that the face lies on the left of every loop.
  void classifyLoops();
  void reverseLoopClasses();
  // Splits every segment longer than a grid step (0: no limit) into equal parts; with a 3d length,
  // segments longer than it in space instead.
  void refineLoopSegments(double stepU, double stepV, double maxLength3d = 0.0);
  // The same on the loops' graph (their edges linked, seam links made by the cutting): no segment
  // longer than the surface's grid step over the parameter box in u or v; a segment along a pole
  // side gets new nodes on the pole's one vertex; a segment whose copy lies across a seam (an edge
  // between the seam twins of its ends) is refined in step with the copy, pairwise linked and
  // sharing 3d vertices, and the copy's loop takes those nodes on the next pass.
  void refineLoopsInGraph(wrSurface& surface);
  void linkLoopEdges();
  void mergeCoincidentNodes();
  void markLoopSides();
  size_t totalNodeCount() const;
  bool anyLoopClassBit1() const;
  // No loop was cut at a seam or has the class flag 2.
  bool noLoopCutOrClass2() const;
  // The graph edge from flat node k (over all loops) to the next node of its loop.
  stEdge* edgeOfSegment(size_t k) const;

  // Plane faces: the outer loop and its holes as one polygon.
  void triangulatePlanarFace(std::vector<stLoop>& triangles);
  // Curved faces: grid lines, weave, cells.
  void triangulateOverGrid(const wrGrid& grid, std::vector<stLoop>& triangles);
  // The clipped lines of one family (0: constant u) at first + k * step, with extra lines through
  // loops that none meets when asked.
  void gridStrokes(const wrGrid& grid, std::vector<wrStroke>& uStrokes, std::vector<wrStroke>& vStrokes) const;

  const OdGeSurface& surface() const { return m_surface; }
  std::vector<OdGePoint3d>& points() { return m_points; }
  wrNodePool& nodePool() { return m_nodes; }
  wrEdgePool* edgePool() { return m_edges; }

 private:
  stNode* newNode(double u, double v);
  void strokesAt(int family, double value, std::vector<wrStroke>& out,
                 const std::vector<OdInt32>* only = nullptr) const;
  struct Segment {
    const stNode* a;
    const stNode* b;
  };
  mutable std::vector<Segment> m_segments;

  const OdGeSurface& m_surface;
  const wrSurface* m_renderSurface = nullptr;
  std::vector<OdGePoint3d>& m_points;
  wrEdgePool* m_edges;
  wrNodePool& m_nodes;
  wrParamBox m_box;
  bool m_haveBox = false;
  // The coedge flags of the first and of the latest coedge of the loop being collected, and its
  // node count after its latest coedge (-1 before the first loop, 0 once a loop is closed).
  bool m_firstNurbs = false;
  bool m_lastNurbs = false;
  int m_currentLength = -1;
};

// The clipped grid segments as graph edges: one group per line value (segments sorted by their
// constant coordinate, a new group where it moves by more than 1e-10), each segment an edge
// between two nodes of its own; joining touching segments is left to the triangulation.
class OdGeLineSeg2d;
class wrIsolineEdges {
 public:
  wrIsolineEdges(wrEdgePool& edges, wrNodePool& nodes) : m_edges(edges), m_nodes(nodes) {}
  std::vector<std::vector<stEdge*>> groups;
  std::vector<stEdge*>& appendGroup();
  // c: the constant coordinate (0 u, 1 v).
  void build(const std::vector<OdGeLineSeg2d>& segments, int c);

 private:
  wrEdgePool& m_edges;
  wrNodePool& m_nodes;
};

// The two end nodes of every grid segment, with the loop edge each lies on, for the weave.
struct wrIsolineEnds {
  std::vector<stNode*> nodes;
  std::vector<stEdge*> loopEdges;
  // pairs: per segment in group order, the loop segments (counted over the nodes of all loops)
  // its start and its end lie on; OdError_InvalidIndex past the pairs or the loop segments.
  void appendFromGroups(const wrFaceTessellator& tess, const std::vector<std::vector<stEdge*>>& groups,
                        const std::vector<std::pair<OdInt32, OdInt32>>& pairs);
};

// Each cell of the graph, a closed node chain, into triangles of its own nodes.
void stTriangulateSimple(const stLoop& cell, std::vector<stLoop>& triangles, wrEdgePool& edges);

// Merges each end node of the grid lines into the nearer end of the loop edge it lies on, or the
// farther one when the nearer would fold a triangle over a loop node.
class wrNodeCollapse {
 public:
  std::vector<stNode*> candidates;
  std::vector<stEdge*> targets;
  wrEdgePool* pool = nullptr;
  void collapse(const std::vector<stLoop>& loops);
  static stNode* chooseTarget(const std::vector<stLoop>& loops, stNode* node, stEdge* edge);
};

// Marks each cell's walk on the edges; the cells found from node n are appended.
void wrTraceCellsFrom(stNode* n, std::vector<stLoop>& cells);

class wrFaceParamLoops;
struct wrFaceMesh;
class wrSurface;

// One coordinate (0 u, 1 v) of a cyclic run of points, continuous across the seams, folded into
// [lo, lo + period]: a point on a seam level becomes the point on the side the run reaches it
// from, followed by a second one on the side it leaves to when the run crosses there.
std::vector<OdGeFlatPoint> wrFoldAcrossSeam(const std::vector<OdGeFlatPoint>& run, int d, double lo, double period);

// What the parameter-space tessellation of one face did.
enum class wrParamFaceResult {
  kDone,  // triangles made
  kEmpty,  // nothing to draw (degenerate loops)
  kNotHandled,  // loops crossing a seam or on a closed surface: left to the strip tessellation
  kFailed,  // the cells did not cover the loops (or the work ran out): left to the strips too
};

// The triangles of the loops of a face (in any orientation, the largest one the outer boundary),
// as nodes of the pools (valid until they are rewound). kFailed when the cells do not cover the
// loops' area or the work runs out.
// With a domain, the loops first go through the loop passes in it.
wrParamFaceResult wrTriangulateParamLoops(const OdGeSurface& surface,
                                          const std::vector<std::vector<OdGeFlatPoint>>& loops,
                                          const wrRenderSettings& settings, wrNodePool& nodes, wrEdgePool& edges,
                                          std::vector<stLoop>& triangles,
                                          const std::vector<double>* lineValues[2] = nullptr,
                                          const double* periods = nullptr, const wrParamDomain* domain = nullptr);

// The loops of a face on a surface closed in u or v (continuous across the seams; the face's
// outward normal is the surface's times normalSign) folded into the surface's parameter box,
// cut where they cross a seam and stitched along the box sides into cells, then triangulated as
// above, in the loops' graph. Nodes with a 3d point index hold one of vertices (shared across the
// seams and along the poles). kNotHandled when the sides do not pair up or the box has no bounds.
wrParamFaceResult wrTriangulateSeamLoops(wrSurface& surface, const std::vector<std::vector<OdGeFlatPoint>>& loops,
                                         double normalSign, const wrRenderSettings& settings, wrNodePool& nodes,
                                         wrEdgePool& edges, std::vector<stLoop>& triangles,
                                         const std::vector<double>* lineValues[2] = nullptr,
                                         std::vector<OdGePoint3d>* vertices = nullptr);

// Triangulates the face into mesh.points, mesh.vertexNormals (curved faces, times normalSign) and
// mesh.triangles, reusing the pools; at most budget triangles.
// lineValues: per family, values the face's grid lines must pass through (or null).
// surface: the face's renderer surface, for the seam cutting of closed faces (or null).
wrParamFaceResult wrTessellateFaceInParamSpace(const wrFaceParamLoops& face, const wrRenderSettings& settings,
                                               double normalSign, wrFaceMesh& mesh, wrNodePool& nodes,
                                               wrEdgePool& edges, OdUInt64 budget,
                                               const std::vector<double>* lineValues[2] = nullptr,
                                               wrSurface* surface = nullptr, bool* stitched = nullptr);

// The face's loops from the shared edge samples (wrFaceTessellator::collectLoops), repaired by the
// loop passes and, on a surface closed in u or v, cut at the seams and stitched into cells in the
// loops' graph; refined in the graph and triangulated over the grid into the mesh as above.
// kNotHandled when the samples do not give the face's loops or its cells do not pair up.
wrParamFaceResult wrTessellateSampledFace(wrSurface& surface, const OdBrFace& face, const wrEdgeSampler& sampler,
                                          const wrRenderSettings& settings, double normalSign, wrFaceMesh& mesh,
                                          wrNodePool& nodes, wrEdgePool& edges, OdUInt64 budget);
