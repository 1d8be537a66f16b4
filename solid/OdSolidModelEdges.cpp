/*
 * Turns the edge records of an ACIS model into world-space polylines. modelEdgeWires parses the
 * stream, takes the first body's transformation, then walks the records once, sampling each edge's
 * curve or, without a usable one, joining its two vertices. A bad edge costs only itself; false
 * means a missing stream or a model that does not parse.
 */
#include "solid/OdSolidModelEdges.h"

#include <cmath>
#include <memory>

#include "acis/file/File.h"
#include "acis/topology/Topology.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/math/OdGeParamInterval.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/errors/OdError.h"

namespace {

// Edges drawn and points per edge; a model needs no more to be seen, and a forged one gets no more.
constexpr size_t kMaxEdges = 200000;
constexpr int kSamplesPerCurvedEdge = 48;

}  // namespace

bool modelEdgeWires(OdStreamBuf* stream, bool shortForm, wrWireArray& wires) {
  if (!stream) return false;
  ACIS::File model;
  if (!model.readModel(stream, nullptr, shortForm)) return false;
  OdGeMatrix3d toWorld;
  bool transformed = false;
  try {
    // The first body's transformation serves the edges of the whole model; if fetching it throws,
    // points stay in model coordinates.
    if (ACIS::Body* body = model.firstBody()) transformed = body->getTransformation(toWorld);
  } catch (...) {
    transformed = false;
  }
  size_t edges = 0;
  for (ACIS::ENTITY* record : model.records()) {
    auto* edge = dynamic_cast<ACIS::Edge*>(record);
    if (!edge) continue;
    if (++edges > kMaxEdges) break;
    wrWire wire;
    wire.kind = wrWire::kPolyline;
    // The count includes edges that are dropped later, so the third edge record is -3 even when
    // the second gave no wire.
    wire.id = -static_cast<OdInt32>(edges);
    try {
      std::unique_ptr<OdGeCurve3d> curve(edge->curveAsGe(0));
      if (curve) {
        OdGeParamInterval range;
        curve->getInterval(range);
        if (range.hasBothBounds()) {
          OdGePoint3dArray points;
          const bool straight = curve->type() == OdGe::kLineSeg3d || curve->type() == OdGe::kLine3d;
          curve->sampleByCount(straight ? 2 : kSamplesPerCurvedEdge, points);
          wire.points = points;
        }
      }
      // Reached without a curve, or with one that has an open end: the line between the vertices
      // stands in.
      if (wire.points.size() < 2) {
        ACIS::Vertex* start = edge->startVertexRecord();
        ACIS::Vertex* end = edge->endVertexRecord();
        if (start && end) {
          wire.points.clear();
          wire.points.push_back(start->position());
          wire.points.push_back(end->position());
        }
      }
    } catch (...) {
      // An edge whose curve cannot be had is left out; the others still show.
      wire.points.clear();
    }
    if (wire.points.size() < 2) continue;
    bool finite = true;
    for (OdGePoint3d& p : wire.points) {
      if (transformed) p.transformBy(toWorld);
      finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    }
    if (finite) wires.push_back(wire);
  }
  return true;
}
