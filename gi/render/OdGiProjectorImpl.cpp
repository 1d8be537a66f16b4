// The projector stages: points go to their foot on the plane, vectors lose their component along
// the projection direction, normals snap to the plane normal or its reverse, and curves that do
// not lie parallel to the plane are rebuilt as elliptical arcs through the projection matrix.

#include "gi/render/OdGiProjectorImpl.h"

#include <cmath>
#include <cstdlib>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiVertexData.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

// Ties each interface class to the pseudoConstructor() at the end of this file, so an instance can
// be made through the class descriptor without naming the implementing type.
ODRX_DEFINE_MEMBERS(OdGiXYProjector, OdGiConveyorNode, OD_T("OdGiXYProjector"), OdGiXYProjectorImpl::pseudoConstructor,
                    0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiPlaneProjector, OdGiConveyorNode, OD_T("OdGiPlaneProjector"),
                    OdGiPlaneProjectorImpl::pseudoConstructor, 0, 0, 0, OD_T(""), OD_T(""), 0)

namespace {

// Lengths up to this count as zero: a projected extrusion is then dropped, a tilted circle shrinks
// to a point and a plane normal is refused.
constexpr double kZeroTolerance = 1e-10;

}  // namespace

template <class TImpl, class TInterface>
OdGiProjectorNodeImpl<TImpl, TInterface>::OdGiProjectorNodeImpl() = default;

// Defined here, where the curve headers are included, because deleting the scratch curves held
// from std::make_unique needs their complete types.
template <class TImpl, class TInterface>
OdGiProjectorNodeImpl<TImpl, TInterface>::~OdGiProjectorNodeImpl() = default;

template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::enable() {
  // A second call returns here, so the sources are not pointed at this stage twice.
  if (m_enabled) return;
  m_enabled = true;
  this->pointSourcesAt(*this);
}

template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::disable() {
  if (!m_enabled) return;
  m_enabled = false;
  // From here on the sources bypass this stage, and primitives reach the destination unprojected.
  this->pointSourcesAt(*this->m_destination);
}

// Projects an optional extrusion vector. One that runs along the projection direction vanishes,
// and null is returned so that the receiver sees no extrusion instead of a zero vector: in the XY
// stage (0, 0, 5) gives null and (3, 0, 5) gives (3, 0, 0). The result points into m_extrusion and
// is overwritten by the next call, so it serves one primitive at a time.
template <class TImpl, class TInterface>
const OdGeVector3d* OdGiProjectorNodeImpl<TImpl, TInterface>::extrusion(const OdGeVector3d* e) {
  if (!e) return nullptr;
  m_extrusion = vector(*e);
  return m_extrusion.length() > kZeroTolerance ? &m_extrusion : nullptr;
}

// Projects an array into the reused buffer m_points. The returned pointer holds only until the
// next call, which may resize the buffer, so a method must forward it before it maps another
// array. A null source or a count of zero or less comes back as it went in and is left to the
// receiver.
template <class TImpl, class TInterface>
const OdGePoint3d* OdGiProjectorNodeImpl<TImpl, TInterface>::points(OdInt32 count, const OdGePoint3d* source) {
  if (count <= 0 || !source) return source;
  m_points.resize(static_cast<std::size_t>(count));
  for (OdInt32 i = 0; i < count; ++i) m_points[static_cast<std::size_t>(i)] = point(source[i]);
  return m_points.data();
}

// The caller supplies the buffer because a mesh or shell can need vertex and face normals at the
// same time; with one shared buffer the second call would overwrite the first result.
template <class TImpl, class TInterface>
const OdGeVector3d* OdGiProjectorNodeImpl<TImpl, TInterface>::normals(std::vector<OdGeVector3d>& work,
                                                                      std::size_t count, const OdGeVector3d* source) {
  if (!source) return nullptr;
  work.resize(count);
  for (std::size_t i = 0; i < count; ++i) work[i] = impl().mapNormal(source[i]);
  return work.data();
}

template <class TImpl, class TInterface>
OdGeBoundBlock3d OdGiProjectorNodeImpl<TImpl, TInterface>::mappedBlock(const OdGeBoundBlock3d& block) {
  OdGePoint3d low, high;
  block.getMinMaxPoints(low, high);
  return OdGeBoundBlock3d(point(low), point(high));
}

// Sends a whole circle that is not parallel to the plane as its projected ellipse. The circle is
// converted to an ellipse first, since a circular arc type cannot hold the result of the
// flattening matrix.
template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::sendFullEllipse(const OdGeCircArc3d& circle, bool withEnds,
                                                               const OdGeVector3d* extr) {
  // Made on first use and then reused by the circle and arc methods, so its content is valid only
  // until the next curve arrives.
  if (!m_ellipse) m_ellipse = std::make_unique<OdGeEllipArc3d>();
  m_ellipse->setFromCircArc(circle);
  m_ellipse->transformBy(m_matrix);
  OdGePoint3d ends[2];
  if (withEnds) {
    // Read after transformBy(), so the point lies on the projected curve. A full ellipse ends
    // where it begins, hence both entries are equal.
    m_ellipse->startPoint(ends[0]);
    ends[1] = ends[0];
  }
  this->m_destination->receiveEllipticalArc(*m_ellipse, withEnds ? ends : nullptr, 2, extrusion(extr));
}

template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveLwPolyline(const OdGiPolyline& polyline,
                                                                 const OdGeMatrix3d* transform, OdUInt32 firstSegment,
                                                                 OdUInt32 segmentCount) {
  // The polyline itself is not touched; the projection travels with it as a matrix. The caller's
  // transform stands on the right so that it acts first and the projection flattens its result.
  // Reversing the product would project in the polyline's own coordinates and could then tilt the
  // result out of the plane.
  const OdGeMatrix3d combined = transform ? m_matrix * *transform : m_matrix;
  this->m_destination->receiveLwPolyline(polyline, &combined, firstSegment, segmentCount);
}

// The incoming normal is left unnamed and null goes on in its place, while count and baseMarker
// pass through unchanged.
template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receivePolyline(OdInt32 count, const OdGePoint3d* pts,
                                                               const OdGeVector3d*, const OdGeVector3d* extr,
                                                               OdInt32 baseMarker) {
  const OdGePoint3d* mapped = points(count, pts);
  this->m_destination->receivePolyline(count, mapped, nullptr, extrusion(extr), baseMarker);
}

// Handled like receivePolyline(): new points and extrusion, no normal.
template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receivePolygon(OdInt32 count, const OdGePoint3d* pts,
                                                              const OdGeVector3d*, const OdGeVector3d* extr) {
  const OdGePoint3d* mapped = points(count, pts);
  this->m_destination->receivePolygon(count, mapped, nullptr, extrusion(extr));
}

// A line along the projection direction ends up with two equal points, which are forwarded as they
// are: in the XY stage (1, 2, 0) and (1, 2, 9) both become (1, 2, 0).
template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveInfiniteLine(const OdGePoint3d& first,
                                                                   const OdGePoint3d& second) {
  this->m_destination->receiveInfiniteLine(point(first), point(second));
}

template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveRay(const OdGePoint3d& first, const OdGePoint3d& second) {
  this->m_destination->receiveRay(point(first), point(second));
}

// The base moves as a point and the direction as a vector, so a direction along the projection
// becomes a zero vector for the receiver to deal with.
template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveInfiniteLineByDirection(const OdGePoint3d& base,
                                                                              const OdGeVector3d& direction) {
  this->m_destination->receiveInfiniteLineByDirection(point(base), vector(direction));
}

template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveRayByDirection(const OdGePoint3d& base,
                                                                     const OdGeVector3d& direction) {
  this->m_destination->receiveRayByDirection(point(base), vector(direction));
}

template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices,
                                                           const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                                           const OdGiVertexData* vertexData) {
  // Multiplied in 64 bits, because 70000 by 70000 vertices would overflow 32 bits. The upper bound
  // below is the largest count that points() can take.
  const OdInt64 vertexCount = rows > 0 && columns > 0 ? OdInt64(rows) * columns : 0;
  if (vertexCount <= 0 || vertexCount > 0x7FFFFFFF) {
    // Nothing that can be mapped: the receiver judges the counts.
    this->m_destination->receiveMesh(rows, columns, vertices, edges, faces, vertexData);
    return;
  }
  // The incoming attribute structures are const, so a local copy carries the replaced normals
  // pointer and the other attributes keep their values. The copies are declared at function level
  // because the pointers redirected to them are still read by the final receiveMesh() call.
  OdGiVertexData vertexCopy;
  OdGiFaceData faceCopy;
  // Attributes without normals need no mapping and go on through the original pointer.
  if (vertexData && vertexData->normals) {
    vertexCopy = *vertexData;
    vertexCopy.normals = normals(m_vertexNormals, static_cast<std::size_t>(vertexCount), vertexData->normals);
    vertexData = &vertexCopy;
  }
  if (faces && faces->normals) {
    faceCopy = *faces;
    // A grid has one face between neighbouring rows and columns: 3 rows by 4 columns give 2 * 3 =
    // 6 normals. With a single row or column there are no faces, and none of the caller's normals
    // are read.
    const std::size_t faceCount =
        rows > 1 && columns > 1 ? static_cast<std::size_t>(OdInt64(rows - 1) * (columns - 1)) : 0;
    faceCopy.normals = normals(m_faceNormals, faceCount, faces->normals);
    faces = &faceCopy;
  }
  const OdGePoint3d* mapped = points(static_cast<OdInt32>(vertexCount), vertices);
  this->m_destination->receiveMesh(rows, columns, mapped, edges, faces, vertexData);
}

// Common body of receiveShell() and receiveFaceShell(). It projects the vertices and normals and
// picks the receiver's method by faceShell; the arguments that the chosen method does not take are
// null in the call.
template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::passShell(OdInt32 vertexCount, const OdGePoint3d* vertices,
                                                         OdInt32 faceListSize, const OdInt32* faceList,
                                                         const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                                         const OdGiVertexData* vertexData, const OdUInt8* pointKinds,
                                                         bool faceShell) {
  OdGiVertexData vertexCopy;
  OdGiFaceData faceCopy;
  // The check on vertexCount matters for the cast: a negative count turned into std::size_t would
  // ask for an enormous buffer.
  if (vertexData && vertexData->normals && vertexCount > 0) {
    vertexCopy = *vertexData;
    vertexCopy.normals = normals(m_vertexNormals, static_cast<std::size_t>(vertexCount), vertexData->normals);
    vertexData = &vertexCopy;
  }
  if (faces && faces->normals) {
    // One normal per face; hole loops (negative counts) have none. A count that runs past the
    // list ends the walk.
    std::size_t faceCount = 0;
    // Without a list faceCount stays 0 and no normals are read.
    if (faceList) {
      // Each loop is stored as a count followed by that many indices. The list 4, 0, 1, 2, 3, -3,
      // 4, 5, 6 has size 9: the walk takes the 4 as a face and moves to position 5, takes the -3
      // as a hole and moves to 9, so faceCount is 1.
      for (OdInt64 i = 0; i < faceListSize;) {
        // Widened before the sign is changed, since the smallest 32-bit value has no positive
        // counterpart in 32 bits.
        const OdInt64 n = faceList[i];
        const OdInt64 size = n < 0 ? -n : n;
        if (i + 1 + size > faceListSize) break;
        if (n > 0) ++faceCount;
        // The extra 1 steps over the count itself, so even a loop of size 0 moves the walk forward
        // and it cannot hang.
        i += 1 + size;
      }
    }
    faceCopy = *faces;
    faceCopy.normals = normals(m_faceNormals, faceCount, faces->normals);
    faces = &faceCopy;
  }
  const OdGePoint3d* mapped = points(vertexCount, vertices);
  if (faceShell)
    this->m_destination->receiveFaceShell(vertexCount, mapped, faceListSize, faceList, pointKinds, faces);
  else
    this->m_destination->receiveShell(vertexCount, mapped, faceListSize, faceList, edges, faces, vertexData);
}

template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices,
                                                            OdInt32 faceListSize, const OdInt32* faceList,
                                                            const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                                            const OdGiVertexData* vertexData) {
  // The null stands for the point kinds, which only a face shell carries.
  passShell(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData, nullptr, false);
}

template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices,
                                                                OdInt32 faceListSize, const OdInt32* faceList,
                                                                const OdUInt8* pointKinds, const OdGiFaceData* faces) {
  // A face shell brings neither edge nor vertex attributes, so both are null.
  passShell(vertexCount, vertices, faceListSize, faceList, nullptr, faces, nullptr, pointKinds, true);
}

// The circle is found from the original points and projected afterwards. Projecting the points
// first and fitting a circle through them would give a different curve, because a tilted circle
// projects to an ellipse.
template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveCircleBy3Points(const OdGePoint3d& first,
                                                                      const OdGePoint3d& second,
                                                                      const OdGePoint3d& third,
                                                                      const OdGeVector3d* extr) {
  OdGeCircArc3d circle;
  int status = 0;
  circle.set(first, second, third, status);
  // Tested before the general failure check below, which would otherwise also catch this status
  // and reduce the line to a point.
  if (status == 8) {
    // Collinear points: the line through them.
    const OdGePoint3d pts[3] = {first, second, third};
    const OdGePoint3d* mapped = points(3, pts);
    this->m_destination->receivePolyline(3, mapped, nullptr, extrusion(extr), -1);
    return;
  }
  // With no circle and no line to draw, only the first point survives, as a polyline of one point
  // without extrusion.
  if (status != 0) {
    const OdGePoint3d p = point(first);
    this->m_destination->receivePolyline(1, &p, nullptr, nullptr, -1);
    return;
  }
  // Setting the circle again from centre, normal and radius drops the start and end that came from
  // the three points, so the full circle is sent and not the arc between them.
  circle.set(circle.center(), circle.normal(), circle.radius());
  sendFullEllipse(circle, false, extr);
}

template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveCircle(const OdGePoint3d& center, double radius,
                                                             const OdGeVector3d& normal, const OdGeVector3d* extr) {
  // A circle parallel to the plane keeps its shape and radius; only its centre moves and its
  // normal is snapped. Tilted ones turn into ellipses: a radius of 2 with the normal 60 degrees
  // off the direction gives half axes of 2 and 2 * cos(60) = 1.
  if (normal.isParallelTo(impl().direction())) {
    m_normal = impl().mapNormal(normal);
    this->m_destination->receiveCircle(point(center), radius, m_normal, extrusion(extr));
    return;
  }
  // Reached only by tilted circles. A radius that is tiny, zero or negative skips the ellipse and
  // is drawn as the projected centre.
  if (radius > kZeroTolerance) {
    sendFullEllipse(OdGeCircArc3d(center, normal, radius), true, extr);
    return;
  }
  const OdGePoint3d c = point(center);
  this->m_destination->receivePolyline(1, &c, nullptr, nullptr, -1);
}

template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle,
                                                                   const OdGePoint3d& end, OdInt32 arcKind,
                                                                   const OdGeVector3d* extr) {
  OdGeCircArc3d arc;
  int status = 0;
  arc.set(start, middle, end, status);
  // Any failure, collinear points included, falls back to straight segments through the three
  // projected points. An arcKind of 0 gives an open polyline, any other value a closed polygon.
  if (status != 0) {
    const OdGePoint3d pts[3] = {start, middle, end};
    const OdGePoint3d* mapped = points(3, pts);
    if (arcKind == 0)
      this->m_destination->receivePolyline(3, mapped, nullptr, extrusion(extr), -1);
    else
      this->m_destination->receivePolygon(3, mapped, nullptr, extrusion(extr));
    return;
  }
  if (!m_ellipse) m_ellipse = std::make_unique<OdGeEllipArc3d>();
  m_ellipse->setFromCircArc(arc);
  m_ellipse->transformBy(m_matrix);
  // The ends are projected from the given points instead of being evaluated on the ellipse, so
  // they match the ends of neighbouring primitives that were projected from the same points.
  const OdGePoint3d ends[2] = {point(start), point(end)};
  this->m_destination->receiveEllipticalArc(*m_ellipse, ends, arcKind, extrusion(extr));
}

template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveArc(const OdGePoint3d& center, double radius,
                                                          const OdGeVector3d& normal, const OdGeVector3d& startVector,
                                                          double sweepAngle, OdInt32 arcKind,
                                                          const OdGeVector3d* extr) {
  // In the parallel case the projection does not distort the arc, so radius and sweep stay valid
  // and only the placement changes.
  if (normal.isParallelTo(impl().direction())) {
    m_normal = impl().mapNormal(normal);
    this->m_destination->receiveArc(point(center), radius, m_normal, vector(startVector), sweepAngle, arcKind,
                                    extrusion(extr));
    return;
  }
  if (!m_ellipse) m_ellipse = std::make_unique<OdGeEllipArc3d>();
  // The arc is built in its own plane, from 0 to sweepAngle measured from startVector, and
  // flattened as a whole. Its angles could not be reused on the projected curve directly, because
  // the projection changes angles in a tilted plane.
  m_ellipse->setFromCircArc(OdGeCircArc3d(center, normal, startVector, radius, 0.0, sweepAngle));
  m_ellipse->transformBy(m_matrix);
  // This form of the arc comes without end points, so null is passed for them.
  this->m_destination->receiveEllipticalArc(*m_ellipse, nullptr, arcKind, extrusion(extr));
}

template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveEllipticalArc(const OdGeEllipArc3d& arc,
                                                                    const OdGePoint3d* endPoints, OdInt32 arcKind,
                                                                    const OdGeVector3d* extr) {
  // The argument is const, so the projection is applied to the reused scratch copy.
  if (!m_ellipse) m_ellipse = std::make_unique<OdGeEllipArc3d>();
  *m_ellipse = arc;
  m_ellipse->transformBy(m_matrix);
  OdGePoint3d ends[2];
  // End points are optional; when they are given they are projected on their own, and otherwise
  // null is passed on below.
  if (endPoints) ends[0] = point(endPoints[0]), ends[1] = point(endPoints[1]);
  this->m_destination->receiveEllipticalArc(*m_ellipse, endPoints ? ends : nullptr, arcKind, extrusion(extr));
}

template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveNurbsCurve(const OdGeNurbCurve3d& curve) {
  // The object is kept between calls, and the assignment that follows replaces the previous curve.
  if (!m_nurbs) m_nurbs = std::make_unique<OdGeNurbCurve3d>();
  *m_nurbs = curve;
  // Fit data would rebuild the unprojected curve; only the control points are projected.
  m_nurbs->purgeFitData();
  // A parallel projection is an affine map, so moving the control points gives exactly the
  // projected curve, without sampling it.
  m_nurbs->transformBy(m_matrix);
  this->m_destination->receiveNurbsCurve(*m_nurbs);
}

// Direction and up vector are projected separately, so text in a tilted plane is foreshortened and
// may become skewed. In the XY stage an up vector of (0, 0.6, 0.8) becomes (0, 0.6, 0), which is
// 60 percent of its length.
template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveText(const OdGePoint3d& position, const OdGeVector3d& direction,
                                                           const OdGeVector3d& upVector, const OdChar* characters,
                                                           OdInt32 count, bool raw, const OdGiTextStyle* style,
                                                           const OdGeVector3d* extr) {
  this->m_destination->receiveText(point(position), vector(direction), vector(upVector), characters, count, raw, style,
                                   extrusion(extr));
}

template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveTextExtended(
    const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector, const OdChar* characters,
    OdInt32 count, bool raw, const OdGiTextStyle* style, const OdGeVector3d* extr, const OdGePoint3d* extentsBox) {
  this->m_destination->receiveTextExtended(point(position), vector(direction), vector(upVector), characters, count, raw,
                                           style, extrusion(extr), extentsBox);
}

// Placed in the same way as text; the shape number and style are forwarded untouched.
template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveShape(const OdGePoint3d& position, const OdGeVector3d& direction,
                                                            const OdGeVector3d& upVector, OdInt32 shapeNumber,
                                                            const OdGiTextStyle* style, const OdGeVector3d* extr) {
  this->m_destination->receiveShape(point(position), vector(direction), vector(upVector), shapeNumber, style,
                                    extrusion(extr));
}

// Projecting the two side vectors separately can turn a tilted rectangular image into a
// parallelogram. The pixels, the boundary and the display settings do not change.
template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u,
                                                                  const OdGeVector3d& v, const OdGiRasterImage* image,
                                                                  const OdGeFlatPoint* boundary, OdUInt32 boundaryCount,
                                                                  bool transparency, double brightness, double contrast,
                                                                  double fade) {
  this->m_destination->receiveRasterImage(point(origin), vector(u), vector(v), image, boundary, boundaryCount,
                                          transparency, brightness, contrast, fade);
}

// Follows the same scheme as the raster image: the frame is projected and the content is forwarded
// as it is.
template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u,
                                                               const OdGeVector3d& v, const OdGiMetafile* metafile,
                                                               bool dcAligned, bool allowClipping) {
  this->m_destination->receiveMetafile(point(origin), vector(u), vector(v), metafile, dcAligned, allowClipping);
}

template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveExtents(const OdGePoint3d* box, bool transformable) {
  // A missing box has no corners to read, and one marked as not transformable must reach the
  // destination with its values unchanged.
  if (!box || !transformable) {
    this->m_destination->receiveExtents(box, transformable);
    return;
  }
  // The box around the eight transformed corners.
  OdGePoint3d low, high;
  for (int corner = 0; corner < 8; ++corner) {
    // The three low bits of the corner number choose between the two box points for x, y and z:
    // corner 5 is binary 101 and takes x and z from box[1] and y from box[0]. All eight are needed
    // because an inclined projection mixes the axes, so any corner may supply an extreme value.
    const OdGePoint3d c((corner & 1) ? box[1].x : box[0].x, (corner & 2) ? box[1].y : box[0].y,
                        (corner & 4) ? box[1].z : box[0].z);
    const OdGePoint3d t = OdGeMatrix3d::transformPoint(m_matrix, c);
    // The first corner seeds both limits; starting from zero would wrongly pull the origin into
    // the box.
    if (corner == 0) {
      low = high = t;
    } else {
      low.x = std::fmin(low.x, t.x), low.y = std::fmin(low.y, t.y), low.z = std::fmin(low.z, t.z);
      high.x = std::fmax(high.x, t.x), high.y = std::fmax(high.y, t.y), high.z = std::fmax(high.z, t.z);
    }
  }
  // The result is again a low and high pair, in the order in which this method reads its own
  // input.
  const OdGePoint3d out[2] = {low, high};
  this->m_destination->receiveExtents(out, true);
}

template <class TImpl, class TInterface>
bool OdGiProjectorNodeImpl<TImpl, TInterface>::offerPointWithBox(OdUInt32 value, const OdGePoint3d& p,
                                                                 const OdGeBoundBlock3d* block) {
  if (!block) return this->m_destination->offerPointWithBox(value, point(p), nullptr);
  const OdGeBoundBlock3d mapped = mappedBlock(*block);
  // The mapped block is a local, so the destination may use the pointer only during this call. Its
  // answer goes back to the caller unchanged.
  return this->m_destination->offerPointWithBox(value, point(p), &mapped);
}

template <class TImpl, class TInterface>
void OdGiProjectorNodeImpl<TImpl, TInterface>::receiveBoundingBoxInfo(const OdGeBoundBlock3d& block, OdUInt32& flags) {
  // The marks are added before forwarding so that the destination already sees them. Since flags
  // is a reference, they also reach the caller, and bits set by earlier stages are kept.
  flags |= kGiBoxTransformed | kGiBoxShapeChanged | kGiBoxFlattened;
  this->m_destination->receiveBoundingBoxInfo(mappedBlock(block), flags);
}

// The member templates are defined in this file alone, so each stage that uses them needs its
// explicit instantiation here; a further stage without one would fail to link.
template class OdGiProjectorNodeImpl<OdGiXYProjectorImpl, OdGiXYProjector>;
template class OdGiProjectorNodeImpl<OdGiPlaneProjectorImpl, OdGiPlaneProjector>;

// A default OdGePlane is the XY plane through the origin. This stage has no setter for it, so the
// matrix is computed once here.
OdGiXYProjectorImpl::OdGiXYProjectorImpl() { m_matrix.setToParallelProjection(OdGePlane(), m_direction); }

OdRxObjectPtr OdGiXYProjectorImpl::pseudoConstructor() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiXYProjectorImpl, OdGiXYProjector>::createObject());
}

// Going through setPlane() gives the plane, normals, origin and matrix matching values from the
// start. Within a constructor the call resolves to this class's own version.
OdGiPlaneProjectorImpl::OdGiPlaneProjectorImpl() { setPlane(OdGePlane()); }

OdRxObjectPtr OdGiPlaneProjectorImpl::pseudoConstructor() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiPlaneProjectorImpl, OdGiPlaneProjector>::createObject());
}

void OdGiPlaneProjectorImpl::setPlane(const OdGePlane& plane) {
  OdGeVector3d n = plane.normal();
  // The length is checked before any member is written, so a refused plane leaves the stage
  // exactly as it was.
  const double length = n.length();
  // A plane without a usable normal would project everything to NaN; the old plane stays.
  if (!std::isfinite(length) || !(length > kZeroTolerance)) throw OdError(eInvalidInput);
  // Scaled to unit length: a normal of (0, 0, 5) becomes (0, 0, 1).
  n *= 1.0 / length;
  // These members all describe the same plane and have to change together. The matrix comes last
  // because it is computed from the stored plane and normal.
  m_plane = plane;
  m_origin = plane.originPoint();
  m_planeNormal = n;
  m_reversedNormal = -n;
  m_matrix.setToParallelProjection(m_plane, m_planeNormal);
}
