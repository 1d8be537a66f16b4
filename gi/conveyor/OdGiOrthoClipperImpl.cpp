// The ortho clipper: a spatial filter in front of the prism intersector. The filter lets whole
// primitives inside a rectangular outline go straight on and sends crossing ones to the exact cut.

#include "gi/conveyor/OdGiOrthoClipperImpl.h"

#include <cfloat>
#include <cmath>

#include "geometry/math/OdGeTolerance.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "runtime/rx/OdRxObjectImpl.h"

// A primitive that arrives here first meets the drop-all switch and then goes to the filter or
// straight to the exact cut. The intersector holds the prism, the filter a box derived from it,
// and the two have to be set together. The routes between them depend on the prism, on whether the
// outline is a rectangle and on the destination, so a change to any of these ends in routing the
// inner outputs again. While no prism is set, sources are pointed past this stage at the
// destination.
ODRX_DEFINE_MEMBERS(OdGiOrthoClipper, OdGiConveyorNode, OD_T("OdGiOrthoClipper"),
                    OdGiOrthoClipperImpl::pseudoConstructor, 0, 0, 0, OD_T(""), OD_T(""), 0)

namespace {

// Only the other component is tested, against an absolute tolerance, so an edge of no length
// counts as running along both axes.
bool alongX(const OdGeFlatVector& e) { return std::fabs(e.y) <= geDefaultTolerance.equalVector(); }
bool alongY(const OdGeFlatVector& e) { return std::fabs(e.x) <= geDefaultTolerance.equalVector(); }

// Two points are opposite corners and make a rectangle by definition. Four must have edges that
// alternate: (0, 0), (4, 0), (4, 2), (0, 2) gives x, y, x, y and passes. The points are read only
// for a count of 4, so a null pointer with a count of 0 is fine.
bool isAxisAlignedRectangle(OdUInt32 count, const OdGeFlatPoint* p) {
  if (count == 2) return true;
  if (count != 4) return false;
  const OdGeFlatVector e0 = p[0] - p[1], e1 = p[1] - p[2], e2 = p[2] - p[3], e3 = p[3] - p[0];
  return (alongX(e0) && alongX(e2) && alongY(e1) && alongY(e3)) ||
         (alongY(e0) && alongY(e2) && alongX(e1) && alongX(e3));
}

}  // namespace

OdGiOrthoClipperImpl::OdGiOrthoClipperImpl()
    : m_intersector(odGiCreateStage<OdGiOrthoPrismIntersector>()), m_filter(odGiCreateStage<OdGiSpatialFilter>()) {
  // The connectors are the sources through which this stage feeds its two inner stages; the
  // destructor has to detach them again.
  m_intersector->inputSide().attachSource(m_toIntersector);
  m_filter->inputSide().attachSource(m_toFilter);
  // What lies wholly outside the prism is thrown away.
  m_filter->outsideOutput().routeTo(OdGiEmptyGeometry::unconnectedInstance());
}

OdGiOrthoClipperImpl::~OdGiOrthoClipperImpl() {
  m_intersector->inputSide().detachSource(m_toIntersector);
  m_filter->inputSide().detachSource(m_toFilter);
}

OdRxObjectPtr OdGiOrthoClipperImpl::pseudoConstructor() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiOrthoClipperImpl, OdGiOrthoClipper>::createObject());
}

// The intersector holds the only copy of the prism, so the count is fetched from it and cannot
// drift from what is really cut.
OdUInt32 OdGiOrthoClipperImpl::boundaryPointCount() const {
  OdGeFlatPointArray points;
  bool lowerOn = false, upperOn = false;
  double lower = 0.0, upper = 0.0;
  m_intersector->fetchPrism(points, lowerOn, lower, upperOn, upper);
  return points.size();
}

bool OdGiOrthoClipperImpl::isActive() const {
  OdGeFlatPointArray points;
  bool lowerOn = false, upperOn = false;
  double lower = 0.0, upper = 0.0;
  m_intersector->fetchPrism(points, lowerOn, lower, upperOn, upper);
  // Decided by the heights, not by the switches: a plane that is off is held at the largest double
  // of its sign. No outline with a lower plane at 0 is active; no outline and no planes is not.
  return !points.isEmpty() || lower > -DBL_MAX || upper < DBL_MAX;
}

// What sources should feed: this stage while there is something to clip, otherwise the destination
// directly, which costs nothing per primitive.
OdGiConveyorGeometry& OdGiOrthoClipperImpl::feedTarget() {
  return isActive() ? static_cast<OdGiConveyorGeometry&>(*this) : *m_destination;
}

void OdGiOrthoClipperImpl::setBoundaryArray(const OdGeFlatPointArray& points, bool lowerOn, double lower, bool upperOn,
                                            double upper) {
  // An empty array is passed as a null pointer. This form points the sources again on every call,
  // even when the stage was active before and stays so.
  assignPrism(points.size(), points.isEmpty() ? nullptr : points.getPtr(), lowerOn, lower, upperOn, upper, true);
}

void OdGiOrthoClipperImpl::setBoundary(OdUInt32 count, const OdGeFlatPoint* points, bool lowerOn, double lower,
                                       bool upperOn, double upper) {
  // A null pointer counts as no outline whatever the count says. Sources are pointed again only if
  // the stage has become active or inactive.
  assignPrism(points ? count : 0, points, lowerOn, lower, upperOn, upper, false);
}

void OdGiOrthoClipperImpl::assignPrism(OdUInt32 count, const OdGeFlatPoint* points, bool lowerOn, double lower,
                                       bool upperOn, double upper, bool repointAlways) {
  // Has to be read before the prism changes, since isActive() looks at the prism itself.
  const bool wasActive = isActive();
  // The intersector refuses a bad outline before anything here changes.
  m_intersector->assignPrismFromPoints(count, points, lowerOn, lower, upperOn, upper);
  // Decides whether the filter's word "inside" can be trusted without a cut; rewire() uses it, so
  // it has to be set before that call.
  m_rectangle = isAxisAlignedRectangle(count, points);
  // Two corners given the wrong way round enclose nothing. Every new outline decides afresh, so a
  // later sound outline clips again instead of dropping everything.
  m_dropAll = count == 2 && points[1].x > points[0].x && points[1].y < points[0].y;
  // The filter works on the box around the outline. The start values are inside out so that the
  // first point sets both corners; without points the box stays that way.
  OdGeFlatPoint minimum(1e20, 1e20), maximum(-1e20, -1e20);
  for (OdUInt32 i = 0; i < count; ++i) {
    minimum.x = std::fmin(minimum.x, points[i].x), minimum.y = std::fmin(minimum.y, points[i].y);
    maximum.x = std::fmax(maximum.x, points[i].x), maximum.y = std::fmax(maximum.y, points[i].y);
  }
  m_filter->assignFilter(minimum, maximum, lowerOn, lower, upperOn, upper);
  // The inner routes are put in order before sources are pointed here, so that geometry finds a
  // complete chain.
  rewire();
  if (repointAlways || wasActive != isActive()) pointSourcesAt(feedTarget());
}

void OdGiOrthoClipperImpl::rewire() {
  // Attaching a connector again lets the stage behind it say afresh where it wants to be fed,
  // which changes when the prism appears or goes away. This has to come before exact() is used for
  // the routes below.
  m_intersector->inputSide().detachSource(m_toIntersector);
  m_intersector->inputSide().attachSource(m_toIntersector);
  m_filter->inputSide().detachSource(m_toFilter);
  m_filter->inputSide().attachSource(m_toFilter);
  m_filter->crossingOutput().routeTo(exact());
  // The filter tests against a box. For an axis-aligned rectangle the box is the outline, so what
  // is inside may go straight to the destination. For a triangle a primitive can lie in the box
  // and yet outside the outline, so it still has to be cut.
  m_filter->outputSide().routeTo(m_rectangle ? *m_destination : exact());
}

void OdGiOrthoClipperImpl::routeInnerOutputs() {
  // Comes before the intersector is attached again below, because a bypassed intersector passes on
  // the destination it has at that moment.
  m_intersector->outputSide().routeTo(*m_destination);
  m_filter->outsideOutput().routeTo(OdGiEmptyGeometry::unconnectedInstance());
  if (m_rectangle) m_filter->outputSide().routeTo(*m_destination);
  // A bypassed intersector hands its sources its destination: connector A follows it.
  m_intersector->inputSide().detachSource(m_toIntersector);
  m_intersector->inputSide().attachSource(m_toIntersector);
  // Used only after the connector has been renewed, so the crossing output does not keep an
  // outdated target.
  m_filter->crossingOutput().routeTo(exact());
  if (!m_rectangle) m_filter->outputSide().routeTo(exact());
}

void OdGiOrthoClipperImpl::storeDestination(OdGiConveyorGeometry& destination) {
  // The base records the destination first, as the inner routes are made from it.
  Node::storeDestination(destination);
  routeInnerOutputs();
}

void OdGiOrthoClipperImpl::routeTo(OdGiConveyorGeometry& destination) {
  // Set before feedTarget(), which returns this destination while the stage is bypassed.
  m_destination = &destination;
  pointSourcesAt(feedTarget());
  routeInnerOutputs();
}

void OdGiOrthoClipperImpl::boundary(OdGeFlatPointArray& points, bool& lowerOn, double& lower, bool& upperOn,
                                    double& upper) const {
  m_intersector->fetchPrism(points, lowerOn, lower, upperOn, upper);
  // A plane that is off is held as the largest double of its sign.
  lowerOn = lower > -DBL_MAX;
  upperOn = upper < DBL_MAX;
}

void OdGiOrthoClipperImpl::attachDeviation(const OdGiDeviation* deviation) {
  // Both inner stages get the same deviation, so the test for crossing and the cut itself work to
  // one accuracy.
  m_intersector->attachDeviation(deviation);
  m_filter->attachDeviation(deviation);
}

void OdGiOrthoClipperImpl::assignDeviationValues(const OdArray<double>& values) {
  // The values go to both stages unchanged; a caller working in scaled coordinates has to scale
  // them beforehand.
  m_intersector->assignDeviationValues(values);
  m_filter->assignDeviationValues(values);
}

void OdGiOrthoClipperImpl::bindConveyorContext(OdGiConveyorContext* context) {
  // The inner stages are not sources of this node, so they are given the context one by one after
  // the base.
  Node::bindConveyorContext(context);
  m_intersector->bindConveyorContext(context);
  m_filter->bindConveyorContext(context);
}

// Through the filter.
void OdGiOrthoClipperImpl::receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform,
                                             OdUInt32 firstSegment, OdUInt32 segmentCount) {
  // With m_dropAll set the primitive ends here and neither inner stage sees it. The receivers
  // below make the same test, and a new one has to make it too, or geometry would get through an
  // outline that encloses nothing.
  if (!m_dropAll) filtered().receiveLwPolyline(polyline, transform, firstSegment, segmentCount);
}
void OdGiOrthoClipperImpl::receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                          const OdGeVector3d* extrusion) {
  if (!m_dropAll) filtered().receivePolygon(count, points, normal, extrusion);
}
void OdGiOrthoClipperImpl::receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices,
                                       const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                       const OdGiVertexData* vertexData) {
  if (!m_dropAll) filtered().receiveMesh(rows, columns, vertices, edges, faces, vertexData);
}
void OdGiOrthoClipperImpl::receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second,
                                                  const OdGePoint3d& third, const OdGeVector3d* extrusion) {
  if (!m_dropAll) filtered().receiveCircleBy3Points(first, second, third, extrusion);
}
void OdGiOrthoClipperImpl::receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                         const OdGeVector3d* extrusion) {
  if (!m_dropAll) filtered().receiveCircle(center, radius, normal, extrusion);
}
void OdGiOrthoClipperImpl::receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle,
                                               const OdGePoint3d& end, OdInt32 arcKind, const OdGeVector3d* extrusion) {
  if (!m_dropAll) filtered().receiveArcBy3Points(start, middle, end, arcKind, extrusion);
}
void OdGiOrthoClipperImpl::receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                      const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind,
                                      const OdGeVector3d* extrusion) {
  if (!m_dropAll) filtered().receiveArc(center, radius, normal, startVector, sweepAngle, arcKind, extrusion);
}
void OdGiOrthoClipperImpl::receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints,
                                                OdInt32 arcKind, const OdGeVector3d* extrusion) {
  if (!m_dropAll) filtered().receiveEllipticalArc(arc, endPoints, arcKind, extrusion);
}
void OdGiOrthoClipperImpl::receiveText(const OdGePoint3d& position, const OdGeVector3d& direction,
                                       const OdGeVector3d& upVector, const OdChar* characters, OdInt32 count, bool raw,
                                       const OdGiTextStyle* style, const OdGeVector3d* extrusion) {
  if (!m_dropAll) filtered().receiveText(position, direction, upVector, characters, count, raw, style, extrusion);
}
void OdGiOrthoClipperImpl::receiveTextExtended(const OdGePoint3d& position, const OdGeVector3d& direction,
                                               const OdGeVector3d& upVector, const OdChar* characters, OdInt32 count,
                                               bool raw, const OdGiTextStyle* style, const OdGeVector3d* extrusion,
                                               const OdGePoint3d* extentsBox) {
  if (!m_dropAll)
    filtered().receiveTextExtended(position, direction, upVector, characters, count, raw, style, extrusion, extentsBox);
}
void OdGiOrthoClipperImpl::receiveShape(const OdGePoint3d& position, const OdGeVector3d& direction,
                                        const OdGeVector3d& upVector, OdInt32 shapeNumber, const OdGiTextStyle* style,
                                        const OdGeVector3d* extrusion) {
  if (!m_dropAll) filtered().receiveShape(position, direction, upVector, shapeNumber, style, extrusion);
}

// The route depends on the filter's settings: if it breaks such curves up itself, the curve goes
// there and its pieces are sorted; otherwise the exact cut takes the whole curve.
void OdGiOrthoClipperImpl::receiveNurbsCurve(const OdGeNurbCurve3d& curve) {
  if (m_dropAll) return;
  if (m_filter->simplifiesFor(kGiDecomposeNurbsInFilter))
    filtered().receiveNurbsCurve(curve);
  else
    exact().receiveNurbsCurve(curve);
}

// Straight to the exact cut.
void OdGiOrthoClipperImpl::receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                           const OdGeVector3d* extrusion, OdInt32 baseMarker) {
  // Skips the filter, so even a polyline wholly inside the outline goes by way of the intersector.
  if (!m_dropAll) exact().receivePolyline(count, points, normal, extrusion, baseMarker);
}
void OdGiOrthoClipperImpl::receiveInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) {
  // A line without end leaves a closed outline unless it runs parallel to z, so sorting it by
  // "wholly inside" would seldom spare a cut.
  if (!m_dropAll) exact().receiveInfiniteLine(first, second);
}
void OdGiOrthoClipperImpl::receiveRay(const OdGePoint3d& first, const OdGePoint3d& second) {
  if (!m_dropAll) exact().receiveRay(first, second);
}
void OdGiOrthoClipperImpl::receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                        const OdInt32* faceList, const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                        const OdGiVertexData* vertexData) {
  // The shell reaches the cut as one piece with its edge, face and vertex data, so no sorting by
  // the filter comes before it.
  if (!m_dropAll) exact().receiveShell(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
}
void OdGiOrthoClipperImpl::receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                              const OdGiRasterImage* image, const OdGeFlatPoint* boundary,
                                              OdUInt32 boundaryCount, bool transparency, double brightness,
                                              double contrast, double fade) {
  if (!m_dropAll)
    exact().receiveRasterImage(origin, u, v, image, boundary, boundaryCount, transparency, brightness, contrast, fade);
}
void OdGiOrthoClipperImpl::receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                           const OdGiMetafile* metafile, bool dcAligned, bool allowClipping) {
  // The two switches are passed on as they came; this stage does not act on them itself.
  if (!m_dropAll) exact().receiveMetafile(origin, u, v, metafile, dcAligned, allowClipping);
}
void OdGiOrthoClipperImpl::receiveInfiniteLineByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) {
  if (!m_dropAll) exact().receiveInfiniteLineByDirection(base, direction);
}
void OdGiOrthoClipperImpl::receiveRayByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) {
  if (!m_dropAll) exact().receiveRayByDirection(base, direction);
}
void OdGiOrthoClipperImpl::receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                            const OdInt32* faceList, const OdUInt8* pointKinds,
                                            const OdGiFaceData* faces) {
  if (!m_dropAll) exact().receiveFaceShell(vertexCount, vertices, faceListSize, faceList, pointKinds, faces);
}

void OdGiOrthoClipperImpl::receiveBoundingBoxInfo(const OdGeBoundBlock3d& block, OdUInt32& flags) {
  // Unlike the drawing calls, this one does not fall silent while everything is dropped: the
  // caller reads the answer from the flags, so they must be filled in.
  if (!m_dropAll) {
    exact().receiveBoundingBoxInfo(block, flags);
    return;
  }
  // Added to the flags already there, so marks set by earlier stages are kept.
  flags |= kGiBoxDropAll | kGiBoxDropAllToo;
  // Goes straight to the destination, past filter and cut, so that later stages still see the box
  // together with the drop marks.
  m_destination->receiveBoundingBoxInfo(block, flags);
}

void OdGiOrthoClipperImpl::receiveExtents(const OdGePoint3d* box, bool transformable) {
  // The box is handed on as it is, not cut to the prism, so the extents can reach beyond what is
  // drawn. Under m_dropAll nothing is reported.
  if (!m_dropAll) m_destination->receiveExtents(box, transformable);
}
