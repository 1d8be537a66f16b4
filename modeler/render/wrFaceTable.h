#pragma once
// Every face of a B-rep, in traversal order, with the renderer surface made for it and whether
// all its coedges carry parameter curves that run between their edges' vertices. The passes of one
// shaded rendering find a face's surface here and name the face by its index.

#include <memory>
#include <vector>

#include "modeler/brep/OdBrEntity.h"
#include "modeler/render/wrSurface.h"

struct wrFaceEntry {
  OdBrFace face;
  std::unique_ptr<wrSurface> surface;
  bool hasParamCurves = false;
};

class wrFaceTable {
 public:
  // Fills an empty table; a face without a surface keeps an empty entry at its position.
  void build(const OdBrBrep& brep, const wrRenderSettings* settings);
  // The position of the face (true), or false with index left as it was.
  bool findFace(const OdBrFace& face, OdInt32& index) const;
  size_t size() const { return m_entries.size(); }
  // Past the end raises InvalidIndex.
  const wrFaceEntry& at(size_t index) const;
  wrSurface* surfaceAt(size_t index) const { return at(index).surface.get(); }

 private:
  std::vector<wrFaceEntry> m_entries;
};

// Whether every coedge of the face has a parameter curve that runs, through the surface, between
// its edge's vertices (wrParamCurveMatchesEdge).
bool wrFaceParamCurvesOk(const OdBrFace& face, const OdGeSurface& surface);

class OdBrLoopEdgeTraverser;
class OdGeCurve2d;
class OdGeCurve3d;
class OdGeParamInterval;
struct OdGeFlatPoint;

// The points of the edge's two vertices into the outputs given; false when it lacks one or a
// B-rep error stops the queries.
bool wrEdgeEndPoints(const OdBrEdge& edge, OdGePoint3d* start, OdGePoint3d* end);
// Whether the curve is periodic or closed (within 1e-4), with its period: 2 pi for elliptical arcs,
// the knot range for NURBS curves (tested over it), else the interval's length (-1 unbounded).
bool wrCurvePeriod(const OdGeCurve3d& curve, double* period);
// Moves start and end together by whole periods toward the interval, each direction only while the
// value lies more than 1e-7 outside it; nothing for a period within 1e-10 of 0.
void wrShiftIntoInterval(const OdGeParamInterval& interval, double period, double& start, double& end);
// How far wrShiftIntoInterval moves the start: the start before minus the start after.
double wrShiftAmount(const OdGeParamInterval& interval, double period, double start, double end);
// Whether the parameter curve (reversed in place when it runs backwards) runs between the edge's
// vertices through the surface: its points at the vertices' curve parameters (20% and 80% of the
// period for a closed edge) inside the envelope and each within 0.5 of its own vertex.
bool wrParamCurveMatchesEdge(const OdBrEdge& edge, const OdGeCurve3d* curve, OdGeCurve2d& paramCurve,
                             const OdGeSurface& surface);
// The coedge's parameter curve into paramCurve when it matches its edge (error 0), else false
// (error 3013; untouched when the coedge has no parameter curve). Without a curve the edge's own.
bool wrCoedgeParamCurveOk(const OdBrLoopEdgeTraverser& along, const OdBrEdge& edge, const OdGeCurve3d* curve,
                          const OdGeSurface& surface, std::unique_ptr<OdGeCurve2d>& paramCurve, int* error);
// The curve parameters of the edge's start and end vertices, brought into one period of closed
// kinds so that the end follows the start; the curve's interval without vertices. Always true.
bool wrEdgeParamRange(const OdBrEdge& edge, const OdGeCurve3d& curve, double& t0, double& t1);
// Whether the point lies in the surface's envelope within 1e-8, closed directions always passing.
bool wrInsideEnvelope(const OdGeSurface& surface, const OdGeFlatPoint& point);
// Whether the point lies within the tolerance of a corner of the envelope of a surface closed in
// both directions.
bool wrOnBoxCorner(const OdGeSurface& surface, const OdGeFlatPoint& point, double tolerance);
