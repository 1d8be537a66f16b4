// The translation stage: points get one vector added, everything else passes unchanged. Inside a
// transform stage whose matrix is a pure translation, the transform stage's sides act for it.

#include <cmath>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/conveyor/OdGiXformImpl.h"
#include "runtime/rx/OdRxObjectImpl.h"

OdGiTranslationXformImpl::OdGiTranslationXformImpl() = default;
// Defined here, where the ellipse and NURBS headers are included, because destroying the owned
// m_ellipse and m_nurbs needs their complete types.
OdGiTranslationXformImpl::~OdGiTranslationXformImpl() = default;

OdRxObjectPtr OdGiTranslationXformImpl::pseudoConstructor() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiTranslationXformImpl, OdGiTranslationXform>::createObject());
}

// Only the translation part is kept. A matrix that rotates by 90 degrees and shifts by (5, 0, 0)
// loads as the vector (5, 0, 0).
void OdGiTranslationXformImpl::loadMatrix(const OdGeMatrix3d& matrix) { setTranslation(matrix.translation()); }

// Builds a fresh matrix from the stored vector, so what comes back is a pure translation whatever
// loadMatrix was given.
void OdGiTranslationXformImpl::loadedMatrix(OdGeMatrix3d& matrix) const {
  matrix = OdGeMatrix3d::makeTranslationMatrix(m_vector);
}

void OdGiTranslationXformImpl::setTranslation(const OdGeVector3d& translation) {
  // Setting a vector directly ends any tie to a transform stage; from here on the stage uses its
  // own sources and destination.
  m_owner = nullptr;
  m_vector = translation;
  // The old state is read before it is overwritten, so sources are re-pointed only when the stage
  // switches on or off. Going from (0, 0, 0) to (5, 0, 0) re-points them. Going from (5, 0, 0) to
  // (7, 0, 0) does not need to, since the receive methods read m_vector at each call.
  const bool wasActive = m_active;
  // A vector that is negligible within the default tolerance counts as no shift, and the stage is
  // then bypassed.
  m_active = !m_vector.isNegligible(geDefaultTolerance);
  if (wasActive != m_active) pointSourcesAt(feedTarget());
}

// Ties the stage to a transform stage, or unties it when owner is null. The pointer is kept and
// used by later calls, so the owner must outlive the tie.
void OdGiTranslationXformImpl::attachToTransform(OdGiXform* owner) {
  m_owner = owner;
  if (owner) {
    OdGeMatrix3d matrix;
    owner->loadedMatrix(matrix);
    // The vector is copied once. If the owner's matrix changes afterwards, this stage must be
    // attached again to pick up the new shift.
    m_vector = matrix.translation();
    // No tolerance check here: an attached stage is active even when the owner's translation is
    // zero.
    m_active = true;
  } else {
    m_active = false;
  }
}

OdGiConveyorGeometry& OdGiTranslationXformImpl::feedReceiver() {
  // The receive methods write to m_destination directly, so it is refreshed from the owner's
  // output side before this receiver is handed out. After the owner is routed elsewhere, this must
  // be called again or geometry goes to the former destination.
  if (m_owner) m_destination = &m_owner->outputSide().routedTo();
  return *this;
}

OdGiConveyorGeometry& OdGiTranslationXformImpl::feedTarget() {
  // An inactive stage hands out its destination, so sources skip it at no cost per primitive.
  return m_active ? static_cast<OdGiConveyorGeometry&>(*this) : *m_destination;
}

void OdGiTranslationXformImpl::attachSource(OdGiConveyorOutput& source) {
  // While attached, sources are registered with the owner's input side, so they belong to the
  // owner and not to this stage's own list.
  if (m_owner)
    m_owner->inputSide().attachSource(source);
  else
    Base::attachSource(source);
}

void OdGiTranslationXformImpl::detachSource(OdGiConveyorOutput& source) {
  // Follows the same choice as attachSource, so a source has to be detached under the same owner
  // it was attached under.
  if (m_owner)
    m_owner->inputSide().detachSource(source);
  else
    Base::detachSource(source);
}

void OdGiTranslationXformImpl::routeTo(OdGiConveyorGeometry& destination) {
  // With an owner only its output side is re-routed; m_destination here catches up at the next
  // feedReceiver call.
  if (m_owner)
    m_owner->outputSide().routeTo(destination);
  else
    Base::routeTo(destination);
}

OdGiConveyorGeometry& OdGiTranslationXformImpl::routedTo() {
  // Asks the owner for its current route, so the answer is right even when m_destination has not
  // been refreshed yet.
  return m_owner ? m_owner->outputSide().routedTo() : *m_destination;
}

// Writes the shifted points into the member buffer m_points and returns that. The result lasts
// only until the next call, so one primitive can have just one array shifted this way. With the
// vector (10, 0, 0), the points (1, 2, 0) and (3, 4, 0) become (11, 2, 0) and (13, 4, 0).
const OdGePoint3d* OdGiTranslationXformImpl::moved(OdInt32 count, const OdGePoint3d* source) {
  // Empty or null input comes back as it was given, so a null pointer still reaches the
  // destination as null.
  if (count <= 0 || !source) return source;
  m_points.resize(static_cast<std::size_t>(count));
  for (OdInt32 i = 0; i < count; ++i) m_points[static_cast<std::size_t>(i)] = source[i] + m_vector;
  return m_points.data();
}

void OdGiTranslationXformImpl::receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform,
                                                 OdUInt32 firstSegment, OdUInt32 segmentCount) {
  // The polyline object itself is not touched; the shift travels in the matrix that goes with it.
  // A null transform therefore becomes a matrix holding the shift alone.
  OdGeMatrix3d combined = OdGeMatrix3d::makeTranslationMatrix(m_vector);
  // The caller's transform must act first and the shift second, so the shift stands on the left.
  // With a scale of 2 and the vector (10, 0, 0), the point (1, 0, 0) goes to (2, 0, 0) and then
  // (12, 0, 0); the other order would give (22, 0, 0).
  if (transform) combined = combined * *transform;
  // The matrix is a local, so the pointer is good only during this call.
  m_destination->receiveLwPolyline(polyline, &combined, firstSegment, segmentCount);
}

void OdGiTranslationXformImpl::receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                               const OdGeVector3d* extrusion, OdInt32 baseMarker) {
  // The normal and the extrusion are directions, which a translation leaves alone, so only the
  // points are replaced. The same holds for the other primitives below.
  m_destination->receivePolyline(count, moved(count, points), normal, extrusion, baseMarker);
}

void OdGiTranslationXformImpl::receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                              const OdGeVector3d* extrusion) {
  m_destination->receivePolygon(count, moved(count, points), normal, extrusion);
}

void OdGiTranslationXformImpl::receiveInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) {
  // Both arguments are points on the line, so both move; shifting one alone would turn the line.
  m_destination->receiveInfiniteLine(first + m_vector, second + m_vector);
}

void OdGiTranslationXformImpl::receiveRay(const OdGePoint3d& first, const OdGePoint3d& second) {
  m_destination->receiveRay(first + m_vector, second + m_vector);
}

void OdGiTranslationXformImpl::receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices,
                                           const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                           const OdGiVertexData* vertexData) {
  // Multiplied in 64 bits because the product of two 32-bit sizes may not fit: 70000 by 70000 is
  // 4900000000.
  const OdInt64 count = OdInt64(rows) * columns;
  // The shifting helper takes a 32-bit count, so the cast is made only for a product that fits; a
  // grid of 3 by 4 gives 12 points.
  const OdGePoint3d* points =
      count > 0 && count <= 0x7FFFFFFF ? moved(static_cast<OdInt32>(count), vertices) : vertices;
  m_destination->receiveMesh(rows, columns, points, edges, faces, vertexData);
}

void OdGiTranslationXformImpl::receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                            const OdInt32* faceList, const OdGiEdgeData* edges,
                                            const OdGiFaceData* faces, const OdGiVertexData* vertexData) {
  // The face list can go on unchanged because shifting keeps the number and order of the vertices
  // it refers to.
  m_destination->receiveShell(vertexCount, moved(vertexCount, vertices), faceListSize, faceList, edges, faces,
                              vertexData);
}

void OdGiTranslationXformImpl::receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                                const OdInt32* faceList, const OdUInt8* pointKinds,
                                                const OdGiFaceData* faces) {
  m_destination->receiveFaceShell(vertexCount, moved(vertexCount, vertices), faceListSize, faceList, pointKinds, faces);
}

void OdGiTranslationXformImpl::receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second,
                                                      const OdGePoint3d& third, const OdGeVector3d* extrusion) {
  // Moving all three points by the same vector keeps the circle's radius and plane.
  m_destination->receiveCircleBy3Points(first + m_vector, second + m_vector, third + m_vector, extrusion);
}

void OdGiTranslationXformImpl::receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                             const OdGeVector3d* extrusion) {
  m_destination->receiveCircle(center + m_vector, radius, normal, extrusion);
}

void OdGiTranslationXformImpl::receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle,
                                                   const OdGePoint3d& end, OdInt32 arcKind,
                                                   const OdGeVector3d* extrusion) {
  m_destination->receiveArcBy3Points(start + m_vector, middle + m_vector, end + m_vector, arcKind, extrusion);
}

void OdGiTranslationXformImpl::receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                          const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind,
                                          const OdGeVector3d* extrusion) {
  // The start vector is a direction and the sweep an angle, so the center alone carries the
  // position.
  m_destination->receiveArc(center + m_vector, radius, normal, startVector, sweepAngle, arcKind, extrusion);
}

void OdGiTranslationXformImpl::receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints,
                                                    OdInt32 arcKind, const OdGeVector3d* extrusion) {
  // The work copy is created on first use and then reused, so a stage that meets no ellipses never
  // allocates one.
  if (!m_ellipse) m_ellipse = std::make_unique<OdGeEllipArc3d>();
  *m_ellipse = arc;
  // Applied to the copy, since the caller's arc is const and has to stay as it is.
  m_ellipse->transformBy(OdGeMatrix3d::makeTranslationMatrix(m_vector));
  OdGePoint3d ends[2];
  // End points are optional; the comma keeps both assignments under the one test.
  if (endPoints) ends[0] = endPoints[0] + m_vector, ends[1] = endPoints[1] + m_vector;
  // Null is passed on when no end points came in, so the destination can still tell the two cases
  // apart.
  m_destination->receiveEllipticalArc(*m_ellipse, endPoints ? ends : nullptr, arcKind, extrusion);
}

void OdGiTranslationXformImpl::receiveNurbsCurve(const OdGeNurbCurve3d& curve) {
  if (!m_nurbs) m_nurbs = std::make_unique<OdGeNurbCurve3d>();
  *m_nurbs = curve;
  // Works on a reused copy as for ellipses, so the caller's curve keeps its place.
  m_nurbs->transformBy(OdGeMatrix3d::makeTranslationMatrix(m_vector));
  m_destination->receiveNurbsCurve(*m_nurbs);
}

void OdGiTranslationXformImpl::receiveText(const OdGePoint3d& position, const OdGeVector3d& direction,
                                           const OdGeVector3d& upVector, const OdChar* characters, OdInt32 count,
                                           bool raw, const OdGiTextStyle* style, const OdGeVector3d* extrusion) {
  // The position alone is shifted; the direction and up vector fix the orientation, and the
  // characters go on by pointer.
  m_destination->receiveText(position + m_vector, direction, upVector, characters, count, raw, style, extrusion);
}

void OdGiTranslationXformImpl::receiveTextExtended(const OdGePoint3d& position, const OdGeVector3d& direction,
                                                   const OdGeVector3d& upVector, const OdChar* characters,
                                                   OdInt32 count, bool raw, const OdGiTextStyle* style,
                                                   const OdGeVector3d* extrusion, const OdGePoint3d* extentsBox) {
  m_destination->receiveTextExtended(position + m_vector, direction, upVector, characters, count, raw, style, extrusion,
                                     extentsBox);
}

void OdGiTranslationXformImpl::receiveShape(const OdGePoint3d& position, const OdGeVector3d& direction,
                                            const OdGeVector3d& upVector, OdInt32 shapeNumber,
                                            const OdGiTextStyle* style, const OdGeVector3d* extrusion) {
  m_destination->receiveShape(position + m_vector, direction, upVector, shapeNumber, style, extrusion);
}

void OdGiTranslationXformImpl::receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u,
                                                  const OdGeVector3d& v, const OdGiRasterImage* image,
                                                  const OdGeFlatPoint* boundary, OdUInt32 boundaryCount,
                                                  bool transparency, double brightness, double contrast, double fade) {
  // The image is placed by its origin, while u and v are vectors and keep their size and
  // direction.
  m_destination->receiveRasterImage(origin + m_vector, u, v, image, boundary, boundaryCount, transparency, brightness,
                                    contrast, fade);
}

void OdGiTranslationXformImpl::receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                                               const OdGiMetafile* metafile, bool dcAligned, bool allowClipping) {
  m_destination->receiveMetafile(origin + m_vector, u, v, metafile, dcAligned, allowClipping);
}

void OdGiTranslationXformImpl::receiveInfiniteLineByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) {
  // Here the second argument is a direction, not a point, so it must not be shifted: adding (0, 5,
  // 0) to (1, 0, 0) would tilt the line.
  m_destination->receiveInfiniteLineByDirection(base + m_vector, direction);
}

void OdGiTranslationXformImpl::receiveRayByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) {
  m_destination->receiveRayByDirection(base + m_vector, direction);
}

void OdGiTranslationXformImpl::receiveExtents(const OdGePoint3d* box, bool transformable) {
  // A box marked as not transformable goes on untouched. The null test also guards the two corner
  // reads below.
  if (!transformable || !box) {
    m_destination->receiveExtents(box, transformable);
    return;
  }
  // The box is two corner points. Moved by (10, 0, 0), the box from (0, 0, 0) to (2, 2, 0) becomes
  // (10, 0, 0) to (12, 2, 0).
  const OdGePoint3d out[2] = {box[0] + m_vector, box[1] + m_vector};
  m_destination->receiveExtents(out, transformable);
}

OdInt32 OdGiTranslationXformImpl::queryDownstream() { return m_destination->queryDownstream(); }

bool OdGiTranslationXformImpl::offerPointWithBox(OdUInt32 value, const OdGePoint3d& point,
                                                 const OdGeBoundBlock3d* block) {
  // Without a block only the point needs shifting, and the destination's answer is returned as it
  // is.
  if (!block) return m_destination->offerPointWithBox(value, point + m_vector, nullptr);
  // The block is const, so a local copy is moved along with the point to keep the two in the same
  // place; its address is good only during the call.
  OdGeBoundBlock3d copy(*block);
  copy.transformBy(OdGeMatrix3d::makeTranslationMatrix(m_vector));
  return m_destination->offerPointWithBox(value, point + m_vector, &copy);
}

void OdGiTranslationXformImpl::receiveBoundingBoxInfo(const OdGeBoundBlock3d& block, OdUInt32& flags) {
  // An inactive stage must neither move the box nor mark it as transformed.
  if (!m_active) {
    m_destination->receiveBoundingBoxInfo(block, flags);
    return;
  }
  OdGeBoundBlock3d copy(block);
  copy.transformBy(OdGeMatrix3d::makeTranslationMatrix(m_vector));
  // Set before forwarding so the destination sees it. The bit is added with or, which keeps those
  // set by earlier stages, and it stays set for the caller.
  flags |= kGiBoxTransformed;
  m_destination->receiveBoundingBoxInfo(copy, flags);
}
