/*
 * Flattens geometry on its way through a conveyor, onto z = 0 in OdGiXYProjectorImpl and onto a
 * plane set by the caller in OdGiPlaneProjectorImpl. feedTarget() picks the receiver for the
 * stage's input: the stage itself while enabled, otherwise the stored destination, which then gets
 * the data unflattened. Inside the stage, point() and vector() reach the mapping functions of the
 * concrete class through impl(), bound at compile time. The working arrays and curve objects are
 * members shared by the receive methods, so they belong to one primitive at a time.
 */
#pragma once
// The two projector stages share one receiver: TImpl supplies the mapping of points, vectors and
// normals and the projection matrix; the rest (curves rebuilt, normals redirected) is common.

#include <memory>
#include <vector>

#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "gi/conveyor/OdGiConveyorNodeImpl.h"
#include "gi/render/OdGiProjector.h"

class OdGeCircArc3d;
class OdGeEllipArc3d;
class OdGeNurbCurve3d;

// TImpl must be the very class that derives from this template, since impl() casts to it with no
// runtime check, and its mapPoint and mapVector must be accessible from here. The object is a
// conveyor node and a geometry receiver at once, which is what lets feedTarget() hand out the
// stage itself.
template <class TImpl, class TInterface>
class OdGiProjectorNodeImpl : public OdGiConveyorNodeImpl<TImpl, TInterface>, public OdGiConveyorGeometry {
  using Base = OdGiConveyorNodeImpl<TImpl, TInterface>;

 public:
  OdGiProjectorNodeImpl();
  // Has to be instantiated where OdGeEllipArc3d and OdGeNurbCurve3d are complete types, because
  // destroying m_ellipse and m_nurbs deletes them and this header only forward declares both.
  ~OdGiProjectorNodeImpl() override;

  void enable() override;
  void disable() override;
  bool isEnabled() const override { return m_enabled; }
  void storeDestination(OdGiConveyorGeometry& destination) override { Base::storeDestination(destination); }
  void bindConveyorContext(OdGiConveyorContext* context) override { Base::bindConveyorContext(context); }

  // The choice is made at the moment of the call, so a reference obtained earlier does not follow
  // a later enable() or disable(). While the stage is disabled, a destination must already have
  // been stored, because m_destination is dereferenced here.
  OdGiConveyorGeometry& feedTarget() {
    // The cast gives both arms of the conditional the same type. The explicit this-> is needed
    // because m_destination comes from a base class that depends on the template parameters.
    return m_enabled ? static_cast<OdGiConveyorGeometry&>(*this) : *this->m_destination;
  }

  void receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform, OdUInt32 firstSegment,
                         OdUInt32 segmentCount) override;
  // The empty body drops this primitive while the stage is enabled. While it is disabled, input
  // sent to feedTarget() goes straight to the destination and never gets here.
  void receiveUnusedPrimitive(OdUInt32, OdUInt32, OdUInt32, OdUInt32, OdUInt32) override {}
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                       const OdGeVector3d* extrusion, OdInt32 baseMarker) override;
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                      const OdGeVector3d* extrusion) override;
  void receiveInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) override;
  void receiveRay(const OdGePoint3d& first, const OdGePoint3d& second) override;
  void receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                   const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override;
  void receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third,
                              const OdGeVector3d* extrusion) override;
  void receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                     const OdGeVector3d* extrusion) override;
  void receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end, OdInt32 arcKind,
                           const OdGeVector3d* extrusion) override;
  void receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& startVector,
                  double sweepAngle, OdInt32 arcKind, const OdGeVector3d* extrusion) override;
  void receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints, OdInt32 arcKind,
                            const OdGeVector3d* extrusion) override;
  void receiveNurbsCurve(const OdGeNurbCurve3d& curve) override;
  void receiveText(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                   const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                   const OdGeVector3d* extrusion) override;
  void receiveTextExtended(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                           const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                           const OdGeVector3d* extrusion, const OdGePoint3d* extentsBox) override;
  void receiveShape(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                    OdInt32 shapeNumber, const OdGiTextStyle* style, const OdGeVector3d* extrusion) override;
  void receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                          const OdGiRasterImage* image, const OdGeFlatPoint* boundary, OdUInt32 boundaryCount,
                          bool transparency, double brightness, double contrast, double fade) override;
  void receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                       const OdGiMetafile* metafile, bool dcAligned, bool allowClipping) override;
  void receiveInfiniteLineByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) override;
  void receiveRayByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) override;
  void receiveExtents(const OdGePoint3d* box, bool transformable) override;
  bool offerPointWithBox(OdUInt32 value, const OdGePoint3d& point, const OdGeBoundBlock3d* block) override;
  void receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                        const OdUInt8* pointKinds, const OdGiFaceData* faces) override;
  void receiveBoundingBoxInfo(const OdGeBoundBlock3d& block, OdUInt32& flags) override;

 protected:
  TImpl& impl() { return static_cast<TImpl&>(*this); }
  OdGePoint3d point(const OdGePoint3d& p) { return impl().mapPoint(p); }
  OdGeVector3d vector(const OdGeVector3d& v) { return impl().mapVector(v); }
  // The mapped extrusion, or null when absent or negligible once flattened.
  const OdGeVector3d* extrusion(const OdGeVector3d* e);
  const OdGePoint3d* points(OdInt32 count, const OdGePoint3d* source);
  // Mapped normals into the working array; null when the source has none.
  const OdGeVector3d* normals(std::vector<OdGeVector3d>& work, std::size_t count, const OdGeVector3d* source);
  OdGeBoundBlock3d mappedBlock(const OdGeBoundBlock3d& block);
  // Takes the combined arguments of receiveShell and receiveFaceShell: edges and vertexData exist
  // only in the former, pointKinds only in the latter.
  void passShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                 const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData,
                 const OdUInt8* pointKinds, bool faceShell);
  void sendFullEllipse(const OdGeCircArc3d& circle, bool withEnds, const OdGeVector3d* extrusion);

  // Starts false, so a new stage is bypassed until it is enabled.
  bool m_enabled = false;
  OdGeMatrix3d m_matrix;
  std::vector<OdGePoint3d> m_points;
  // Separate from m_faceNormals so that mapped vertex normals and face normals can exist side by
  // side for one mesh or shell; normals() writes into whichever array it is handed.
  std::vector<OdGeVector3d> m_vertexNormals;
  std::vector<OdGeVector3d> m_faceNormals;
  OdGeVector3d m_extrusion;
  OdGeVector3d m_normal;
  std::unique_ptr<OdGeEllipArc3d> m_ellipse;
  std::unique_ptr<OdGeNurbCurve3d> m_nurbs;
};

class OdGiXYProjectorImpl : public OdGiProjectorNodeImpl<OdGiXYProjectorImpl, OdGiXYProjector> {
 public:
  OdGiXYProjectorImpl();
  static OdRxObjectPtr pseudoConstructor();

  // Drops z and keeps x and y, so (3, 4, 5) becomes (3, 4, 0) and points that differ only in z
  // coincide.
  OdGePoint3d mapPoint(const OdGePoint3d& p) const { return OdGePoint3d(p.x, p.y, 0.0); }
  OdGeVector3d mapVector(const OdGeVector3d& v) const { return OdGeVector3d(v.x, v.y, 0.0); }
  // Keeps only the side the normal faces, as a unit vector: (0.6, 0, -0.8) gives (0, 0, -1). A
  // normal lying in the plane, with z = 0, counts as facing up, so the result is never a zero
  // vector.
  OdGeVector3d mapNormal(const OdGeVector3d& n) const {
    return n.z >= 0.0 ? OdGeVector3d(0.0, 0.0, 1.0) : OdGeVector3d(0.0, 0.0, -1.0);
  }
  const OdGeVector3d& direction() const { return m_direction; }

 private:
  // Stored as a member because direction() returns a reference. The mapping functions do not read
  // it, so changing it alone would not change the projection.
  OdGeVector3d m_direction{0.0, 0.0, 1.0};
};

class OdGiPlaneProjectorImpl : public OdGiProjectorNodeImpl<OdGiPlaneProjectorImpl, OdGiPlaneProjector> {
 public:
  OdGiPlaneProjectorImpl();
  static OdRxObjectPtr pseudoConstructor();

  void setPlane(const OdGePlane& plane) override;
  const OdGePlane& projectionPlane() const override { return m_plane; }
  const OdGeVector3d& projectionNormal() const override { return m_planeNormal; }

  // The foot point on the plane.
  OdGePoint3d mapPoint(const OdGePoint3d& p) const { return p - m_planeNormal * (p - m_origin).dot(m_planeNormal); }
  // Removes the component along the plane normal and leaves m_origin out, since a displacement
  // does not depend on where the plane lies. A vector parallel to the normal becomes zero.
  OdGeVector3d mapVector(const OdGeVector3d& v) const { return v - m_planeNormal * v.dot(m_planeNormal); }
  OdGeVector3d mapNormal(const OdGeVector3d& n) const {
    return n.dot(m_planeNormal) >= 0.0 ? m_planeNormal : m_reversedNormal;
  }
  const OdGeVector3d& direction() const { return m_planeNormal; }

 private:
  // This field and the three after it must describe the same plane: projectionPlane() returns this
  // one, while the mapping functions read only the others.
  OdGePlane m_plane;
  OdGePoint3d m_origin;
  // Must have unit length, because mapPoint and mapVector multiply by it twice. With the origin at
  // zero, (1, 1, 5) lands on (1, 1, 0); a normal of (0, 0, 2) would give a dot product of 10 and z
  // = 5 - 20 = -15.
  OdGeVector3d m_planeNormal{0.0, 0.0, 1.0};
  OdGeVector3d m_reversedNormal{0.0, 0.0, -1.0};
};
