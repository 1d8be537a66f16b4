// The viewport clip boundary builder.

#include "bridge/layout/ClippingBoundaryBuilder.h"

#include "database/entity/OdDbEntity.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "gi/conveyor/OdGiModelToViewProc.h"
#include "gi/interfaces/OdGiPolyline.h"
#include "runtime/errors/OdError.h"

// Draws one database entity through a vectorizer and gathers the points it gives off into loops.
// The constructor routes the output to m_loops, whose receive methods turn polylines and meshes
// into point runs, and emitPolylinePoints joins these runs or starts new loops. The three loop
// fields change together: loopCount equals the size of loopVertexCounts, and the counts add up to
// the size of loopPoints. A deviation view, if wanted, has to be bound before buildLoops, since
// curves are sampled while the entity is drawn.
void ClippingBoundaryBuilder::Loops::reset() {
  loopCount = 0;
  loopVertexCounts.clear();
  loopPoints.clear();
}

// Joins a run to the last loop when it starts where that loop ends. Runs A-B, B-C and C-A give one
// loop with the points A, B, C, A: the count goes 2, 3, 4 as each joined run leaves out its shared
// first point. Runs of fewer than two points are dropped.
void ClippingBoundaryBuilder::Loops::emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) {
  if (count <= 1 || !points) return;
  const OdGePoint3d& first = points[0];
  // A run that ends at its own start is a whole loop, so it is kept apart even if it begins at the
  // last stored point.
  if (loopCount > 0 && !loopPoints.empty() && first.isEqualTo(loopPoints.back()) &&
      !first.isEqualTo(points[count - 1])) {
    loopVertexCounts.back() += count - 1;
    loopPoints.insert(loopPoints.end(), points + 1, points + count);
    return;
  }
  ++loopCount;
  loopVertexCounts.push_back(count);
  loopPoints.insert(loopPoints.end(), points, points + count);
}

void ClippingBoundaryBuilder::Loops::receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*,
                                                     const OdGeVector3d*, OdInt32) {
  emitPolylinePoints(count, points);
}

void ClippingBoundaryBuilder::Loops::receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform,
                                                       OdUInt32 firstSegment, OdUInt32 segmentCount) {
  const double width = polyline.constantWidthValue();
  // Without widths the base class can handle the polyline and its runs come back through the other
  // overrides; the code below is for wide ones, whose width would otherwise shape the output.
  if (!polyline.hasVertexWidths() && width >= -1e-10 && width <= 1e-10) {
    OdGiGeometrySimplifier::receiveLwPolyline(polyline, transform, firstSegment, segmentCount);
    return;
  }
  // Widths are ignored: the centre line bounds the clip.
  const OdUInt32 vertices = polyline.vertexCount();
  if (vertices == 0) return;
  // A count of 0 asks for the whole polyline: with 4 vertices that is 4 segments when closed and 3
  // when open.
  if (segmentCount == 0) segmentCount = polyline.isClosedLoop() ? vertices : vertices - 1;
  OdGeMatrix3d toWorld = OdGeMatrix3d::normalFrameToWorld(polyline.planeNormal());
  // The plane frame is applied first and the caller's transform second, so the order of this
  // product matters.
  if (transform) toWorld = *transform * toWorld;
  const double elevation = polyline.elevationValue();
  // The sum is made in 64 bits because a large segmentCount added to firstSegment could wrap in 32
  // bits and end the loop early.
  for (OdUInt64 i = firstSegment; i < OdUInt64(firstSegment) + segmentCount && i < vertices; ++i) {
    const OdUInt32 index = static_cast<OdUInt32>(i);
    switch (polyline.segmentKind(index)) {
      case OdGiPolyline::kLine: {
        OdGeLineSeg2d segment;
        polyline.lineSegment2d(index, segment);
        const OdGePoint3d run[2] = {
            OdGeMatrix3d::transformPoint(toWorld,
                                         OdGePoint3d(segment.startPoint().x, segment.startPoint().y, elevation)),
            OdGeMatrix3d::transformPoint(toWorld, OdGePoint3d(segment.endPoint().x, segment.endPoint().y, elevation))};
        emitPolylinePoints(2, run);
        break;
      }
      case OdGiPolyline::kArc: {
        OdGeCircArc3d circular;
        polyline.arcSegment3d(index, circular);
        // A transform that scales unevenly turns a circle into an ellipse, which a circular arc
        // could not hold.
        OdGeEllipArc3d arc(circular);
        arc.transformBy(toWorld);
        OdGePoint3dArray samples;
        arc.sampleOverInterval(nullptr, deviationForKind(kGiDeviationCircle, arc.center()), samples);
        emitPolylinePoints(static_cast<OdInt32>(samples.size()), samples.getPtr());
        break;
      }
      default: break;
    }
  }
}

void ClippingBoundaryBuilder::Loops::receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices,
                                                 const OdGiEdgeData*, const OdGiFaceData*, const OdGiVertexData*) {
  // Four corners are read: a smaller mesh bounds nothing.
  if (!vertices || rows < 1 || columns < 1 || OdInt64(rows) * OdInt64(columns) < 4) return;
  // In a 2 by 2 mesh, 0 and 1 form one row and 2 and 3 the next, so 3 comes before 2 to walk round
  // the edge instead of crossing it. The repeated first vertex closes the run, which keeps it from
  // being joined to an earlier loop.
  const OdGePoint3d run[5] = {vertices[0], vertices[1], vertices[3], vertices[2], vertices[0]};
  emitPolylinePoints(5, run);
}

void ClippingBoundaryBuilder::Loops::receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices,
                                                  OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData*,
                                                  const OdGiFaceData* faces, const OdGiVertexData* vertexData) {
  // The vertices are loaded first because emitShellFaces is given just the face list, not the
  // points it refers to.
  loadVertexArrays(vertexCount, vertices, vertexData);
  emitShellFaces(faceListSize, faceList, nullptr, faces);
}

void ClippingBoundaryBuilder::DeviationRedir::bindView(OdGsView* view, OdInt32 value) {
  // Cleared up front, so a null view, an unregistered view class or a failed cast all leave the
  // state without a view, in which toleranceFor answers 0.
  m_view = nullptr;
  m_value = 0;
  if (!view || !OdGsViewImpl::desc()) return;
  m_view = OdGsViewImplPtr::cast(view);
  if (!m_view.isNull()) m_value = value;
}

double ClippingBoundaryBuilder::DeviationRedir::toleranceFor(OdUInt32 kind, const OdGePoint3d& point) const {
  return m_view.isNull() ? 0.0 : m_view->deviationFor(static_cast<int>(kind), point, m_value == 0);
}

ClippingBoundaryBuilder::ClippingBoundaryBuilder() {
  m_loops.bindContext(this);
  modelToView().bindConveyorContext(this);
  vectorizerOutput().routeTo(m_loops);
  setModeFlag(0x4 | 0x8, true);
}

ClippingBoundaryBuilder::~ClippingBoundaryBuilder() { m_redir.bindView(nullptr, 0); }

void ClippingBoundaryBuilder::useGiContext(OdGiContext* context) {
  // The base call comes first; the two bindings after it put the builder back as the context of
  // the conveyor and the loops, as in the constructor.
  OdGiBaseVectorizer::useGiContext(context);
  modelToView().bindConveyorContext(this);
  m_loops.bindContext(this);
}

void ClippingBoundaryBuilder::bindDeviationView(OdGsView* view) {
  m_redir.bindView(view, 0);
  if (m_redir.holdsView()) m_loops.attachDeviationSource(&m_redir);
}

double ClippingBoundaryBuilder::toleranceFor(OdUInt32 kind, const OdGePoint3d& point) const {
  return m_redir.toleranceFor(kind, point);
}

bool ClippingBoundaryBuilder::buildLoops(const OdDbObjectId& objectId) {
  // Loops of an earlier call are gone from here on, even if the object then fails to open, so a
  // caller must copy what it needs from loops() before the next call.
  m_loops.reset();
  OdDbObjectPtr object;
  objectId.openObject(object, OdDb::kForRead);
  if (object.isNull()) return false;
  OdDbEntityPtr entity(object.get());
  drawNestedDrawable(entity.get());
  return m_loops.loopCount != 0;
}
