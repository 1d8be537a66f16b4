#pragma once
// Every edge of a B-rep sampled once, so that the faces on both sides of it meet at the same
// points. A curved face's edges that run along one of its parameter lines (the circles of a
// cylinder) are given samples wherever its other such edges have them, and the face lays its grid
// lines through those values: the cells beside the edges are then quads, not fans.

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeArrays.h"
#include "geometry/math/OdGePoint3d.h"
#include "modeler/brep/OdBrEntity.h"
#include "modeler/render/wrRenderSettings.h"
#include "modeler/render/wrSurface.h"

class OdGeCurve3d;

// The samples of a curve by the chord deviation and, on arcs, by the largest turn between two.
void wrSampleEdgeCurve(const OdGeCurve3d& curve, double deviation, double maxAngle, OdGePoint3dArray& samples);

struct wrFaceEntry;
class wrFaceTable;
class wrSurface;
class OdGeCurve2d;
class OdIBrCoedge;
class OdBrLoopEdgeTraverser;

// One face's use of a sampled edge: the parameter point of every sample on the face's surface
// ((HUGE_VAL, HUGE_VAL) while not computed), and the coedge's parameter curve when the face's
// coedges have usable ones, evaluated at the sample's parameter minus paramOffset.
struct wrFaceUse {
  const wrFaceEntry* faceEntry = nullptr;
  std::vector<OdGeFlatPoint> uvs;
  std::unique_ptr<OdGeCurve2d> paramCurve;
  double paramOffset = 0.0;
  // The coedge, by which a face's tessellation finds its own use.
  const OdIBrCoedge* coedge = nullptr;
  wrFaceUse();
  wrFaceUse(wrFaceUse&&) noexcept;
  wrFaceUse& operator=(wrFaceUse&&) noexcept;
  ~wrFaceUse();
};

// One edge sampled along its own direction: curve parameters (non-decreasing) and the indexes of
// their 3d points in the shared array, and one use per face loop that uses the edge.
struct wrEdgeSamples {
  double curvePeriod = 0.0;
  std::vector<OdInt32> pointIndices;
  std::vector<double> params;
  bool isNurbsCurve = false;
  OdBrEdge edge;
  std::vector<wrFaceUse> uses;
};

// A loop of one vertex (an apex, a pole): the vertex's parameter points on its face.
struct wrVertexFaceUse {
  const wrFaceEntry* faceEntry = nullptr;
  std::vector<OdGeFlatPoint> uvs;
  OdBrLoop loop;
};
struct wrVertexLoopSamples {
  std::vector<OdInt32> pointIndices;
  OdBrLoop loop;
  std::vector<wrVertexFaceUse> uses;
};

class wrEdgeSampler {
 public:
  wrEdgeSampler() = default;
  // The faces' sampling: 3d points are appended to points (never merged).
  explicit wrEdgeSampler(std::vector<OdGePoint3d>* points) : m_points(points) {}

  // Every edge once and every vertex loop once, each face that uses an edge getting its parameter
  // points of the samples; a step that crosses a seam gets a sample on each side of it, one 3d
  // point for both, and a step longer than the face's grid step is split. False when the sampling
  // aborts (a sample index past 100000, a long step between equal parameters off a NURBS surface).
  bool sampleBrep(const OdBrBrep& brep, const wrFaceTable& faceTable, const wrRenderSettings& settings,
                  const wrIsolineRequest* extra = nullptr);
  bool findEdge(const OdBrEdge& edge, size_t& index) const;
  void appendEdge(wrEdgeSamples&& samples);
  void appendVertexLoop(wrVertexLoopSamples&& samples);
  // The record of a vertex loop, or null.
  const wrVertexLoopSamples* findVertexLoop(const OdBrLoop& loop) const;
  bool sampleLoopEdges(OdBrLoopEdgeTraverser& traverser, const wrRenderSettings& settings,
                       const wrIsolineRequest* extra);
  void sampleVertexLoop(const OdBrLoop& loop, const wrIsolineRequest* extra);
  // Line segments two samples; else 6, or the settings' count when no face of the edge has a grid
  // step (0: the curve's own samples; fewer than 6 raised to 6), spread evenly over [t0, t1].
  void sampleEdgeCurve(const wrRenderSettings& settings, const OdBrEdge& edge, const OdGeCurve3d& curve,
                       wrEdgeSamples& samples, double t0, double t1, const wrIsolineRequest* extra);
  bool facesHaveNoStep(const OdBrEdge& edge, const wrIsolineRequest* extra) const;

  std::vector<wrEdgeSamples> edges;
  std::vector<wrVertexLoopSamples> vertexLoops;
  const wrFaceTable* faceTable = nullptr;
  std::vector<OdGePoint3d>* points() const { return m_points; }

  // The earlier sampling by chord deviation, for the faces tessellated on their own.
  // Steps longer than the grid steps of the settings on any face of the edge are halved.
  void sampleBrep(const OdBrBrep& brep, const wrRenderSettings& settings, double deviation, double maxAngle);
  // The samples along the edge's own curve; null for an edge not sampled.
  const std::vector<OdGePoint3d>* samplesOf(const OdBrEdge& edge) const;
  // The values of the face's lines of constant u (family 0) or v (family 1) that its edges lying
  // along the other direction pass through; null when there are none.
  const std::vector<double>* lineValues(const OdBrFace& face, int family) const;
  size_t edgeCount() const { return m_edges.size(); }

 private:
  bool parameterOfSample(size_t b, wrSurface& surface, wrEdgeSamples& samples, size_t use, const OdGeCurve3d& curve,
                         int& inserted);
  bool stepLoop(wrEdgeSamples& samples, size_t use, const OdGeCurve3d& curve, double t0, double uStep, double vStep);
  OdInt32 appendPoint(const OdGePoint3d& point);

  std::vector<OdGePoint3d>* m_points = nullptr;
  std::map<const void*, size_t> m_edgeIndex;
  std::map<const void*, std::vector<OdGePoint3d>> m_edges;
  std::map<const void*, std::array<std::vector<double>, 2>> m_faces;
};

// Lines whose values are given, one list per family, in a face's own parameter box.
struct wrGridLineValues {
  const std::vector<double>* values[2] = {nullptr, nullptr};
};
