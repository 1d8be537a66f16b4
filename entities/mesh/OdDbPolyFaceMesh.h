#pragma once
// The polyface mesh ("POLYLINE" with flag 0x40): shared world vertices ("VERTEX" records of
// OdDbPolyFaceMeshVertex), then faces of up to four vertices ("VERTEX" records of OdDbFaceRecord,
// 1-based indices, a negative index hiding the edge that starts there), then "SEQEND". Drawn as
// one shell with per-edge visibility and per-face colour, layer and visibility.

#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObjectIterator.h"
#include "entities/polylines/OdDbVertex.h"
#include "geometry/math/OdGePoint3d.h"

class OdDbPolyFaceMesh;
class OdDbPolyFaceMeshVertex;
class OdDbFaceRecord;
using OdDbPolyFaceMeshPtr = OdSmartPtr<OdDbPolyFaceMesh>;
using OdDbPolyFaceMeshVertexPtr = OdSmartPtr<OdDbPolyFaceMeshVertex>;
using OdDbFaceRecordPtr = OdSmartPtr<OdDbFaceRecord>;

class OdDbPolyFaceMeshVertex : public OdDbVertex {
 public:
  ODDB_DECLARE_MEMBERS(OdDbPolyFaceMeshVertex);

  static OdDbPolyFaceMeshVertexPtr createObject();
  static OdDbPolyFaceMeshVertexPtr tryCast(OdRxObject* object);

  OdUInt8 fetchFlags() const;
  OdGePoint3d fetchPosition() const;
  void assignPosition(const OdGePoint3d& position);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // 116 while the mesh has faces; otherwise the mesh's vertex count follows.
  OdResult eraseRequestHook(bool erasing) override;

 protected:
  ~OdDbPolyFaceMeshVertex() override = default;
};

class OdDbFaceRecord : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbFaceRecord);

  static OdDbFaceRecordPtr createObject();
  static OdDbFaceRecordPtr tryCast(OdRxObject* object);

  // Index i + 1 for i in 0..3; OdError_InvalidIndex above 3.
  OdInt16 vertexIndexAt(OdUInt16 i) const;
  void assignVertexIndexAt(OdUInt16 i, OdInt16 value);
  // The index made negative (hidden edge).
  void makeEdgeInvisibleAt(OdUInt16 i);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;
  // The mesh's face count follows erasing and un-erasing.
  OdResult eraseRequestHook(bool erasing) override;
  OdResult geometricExtents(OdGeExtents3d& extents) const override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;

 protected:
  ~OdDbFaceRecord() override = default;
};

class OdDbPolyFaceMesh : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbPolyFaceMesh);

  static OdDbPolyFaceMeshPtr createObject();

  OdInt16 numVertices() const;
  OdInt16 numFaces() const;
  OdUInt16 fetchFlags() const;
  OdUInt16 surfaceType() const;
  // OdError 71 "Polyface Mesh vertex after face" once the mesh has faces.
  OdDbObjectId appendPolyFaceVertex(OdDbPolyFaceMeshVertex* vertex);
  OdDbObjectId appendFaceRecord(OdDbFaceRecord* face);
  OdDbObjectIteratorPtr makeVertexIterator() const;

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  // The records that follow, then both counts taken from them.
  OdResult readDxf(OdDbDxfFiler* filer) override;
  void writeDxf(OdDbDxfFiler* filer) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;
  void beforeCloseHook() override;
  void auditObject(OdDbAuditInfo* auditInfo) override;
  OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // 3D faces with the mesh's properties.
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;
  // 3D faces with the face records' properties.
  OdResult explodeGeometryToList(OdRxObjectPtrArray& entities) const override;
  OdResult geometricExtents(OdGeExtents3d& extents) const override;

 protected:
  ~OdDbPolyFaceMesh() override = default;
};
