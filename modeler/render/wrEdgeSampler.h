#pragma once
// Every edge of a B-rep sampled once, so that the faces on both sides of it meet at the same
// points. A curved face's edges that run along one of its parameter lines (the circles of a
// cylinder) are given samples wherever its other such edges have them, and the face lays its grid
// lines through those values: the cells beside the edges are then quads, not fans.

#include <array>
#include <map>
#include <vector>

#include "geometry/math/OdGeArrays.h"
#include "geometry/math/OdGePoint3d.h"
#include "modeler/brep/OdBrEntity.h"
#include "modeler/render/wrRenderSettings.h"

class OdGeCurve3d;

// The samples of a curve by the chord deviation and, on arcs, by the largest turn between two.
void wrSampleEdgeCurve(const OdGeCurve3d& curve, double deviation, double maxAngle, OdGePoint3dArray& samples);

class wrEdgeSampler {
 public:
  // Steps longer than the grid steps of the settings on any face of the edge are halved.
  void sampleBrep(const OdBrBrep& brep, const wrRenderSettings& settings, double deviation, double maxAngle);
  // The samples along the edge's own curve; null for an edge not sampled.
  const std::vector<OdGePoint3d>* samplesOf(const OdBrEdge& edge) const;
  // The values of the face's lines of constant u (family 0) or v (family 1) that its edges lying
  // along the other direction pass through; null when there are none.
  const std::vector<double>* lineValues(const OdBrFace& face, int family) const;
  size_t edgeCount() const { return m_edges.size(); }

 private:
  std::map<const void*, std::vector<OdGePoint3d>> m_edges;
  std::map<const void*, std::array<std::vector<double>, 2>> m_faces;
};

// Lines whose values are given, one list per family, in a face's own parameter box.
struct wrGridLineValues {
  const std::vector<double>* values[2] = {nullptr, nullptr};
};
