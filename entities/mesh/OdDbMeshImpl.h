#pragma once
// The implementations of the two heavy meshes and their vertices, and what their filing, drawing
// and explode share.

#include <vector>

#include "database/core/OdDbDatabase.h"
#include "entities/polylines/OdDbHeavyPolylineImpl.h"
#include "entities/polylines/OdDbVertexImpl.h"
#include "entities/mesh/OdDbPolyFaceMesh.h"
#include "entities/mesh/OdDbPolygonMesh.h"

class OdGiCommonDraw;

// The polyline base's flags field holds the mesh flags, its curve type field the surface type.
class OdDbPolygonMeshImpl : public OdPolylineBaseImpl {
 public:
  static OdDbPolygonMeshImpl* getImpl(const OdDbPolygonMesh* mesh) {
    return static_cast<OdDbPolygonMeshImpl*>(OdDbObjectImpl::getImpl(mesh));
  }
  OdDbPolygonMeshImpl() { m_flags = 0x10; }
  OdRxClass* vertexClass() const override { return OdDbPolygonMeshVertex::desc(); }
  OdDbHeavyChain chain() const override { return OdDbHeavyChain(); }

  OdInt16 m_mCount = 0, m_nCount = 0, m_mDensity = 0, m_nDensity = 0;
};

class OdDbPolygonMeshVertexImpl : public OdDb3dPolylineVertexImpl {
 public:
  OdDbPolygonMeshVertexImpl() { m_flags = 0x40; }
};

class OdDbPolyFaceMeshImpl : public OdPolylineBaseImpl {
 public:
  static OdDbPolyFaceMeshImpl* getImpl(const OdDbPolyFaceMesh* mesh) {
    return static_cast<OdDbPolyFaceMeshImpl*>(OdDbObjectImpl::getImpl(mesh));
  }
  OdRxClass* vertexClass() const override { return OdDbPolyFaceMeshVertex::desc(); }
  OdDbHeavyChain chain() const override { return OdDbHeavyChain(); }
  // Vertices and face records.
  bool acceptsSubEntityClass(const OdRxClass* cls) const override;

  OdInt16 m_vertexCount = 0, m_faceCount = 0;
};

class OdDbPolyFaceMeshVertexImpl : public OdDb3dPolylineVertexImpl {
 public:
  OdDbPolyFaceMeshVertexImpl() { m_flags = 0xC0; }
};

class OdDbFaceRecordImpl : public OdDbEntityImpl {
 public:
  static OdDbFaceRecordImpl* getImpl(const OdDbFaceRecord* face) {
    return static_cast<OdDbFaceRecordImpl*>(OdDbObjectImpl::getImpl(face));
  }
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  OdInt16 m_indices[4] = {0, 0, 0, 0};
};

namespace entmesh {

// The "Continuous" linetype for the rest of the drawing, when the context has a database.
void drawContinuous(const OdGiCommonDraw* draw, OdDbDatabase* database);
// After the entity writer, the vertex records and the sequence end.
void writeWithVertices(const OdDbEntity* mesh, OdPolylineBaseImpl* impl, OdDbDxfFiler* filer);
// A new or changed mesh outside loading gets its sequence end.
void bindSequenceEnd(const OdDbEntity* mesh, OdPolylineBaseImpl* impl);
// Every vertex opened for write and transformed, then the extended data points.
OdResult transformVertices(OdDbEntity* mesh, OdPolylineBaseImpl* impl, const OdGeMatrix3d& xform, bool skipFaceRecords);
// The shared R12 vertex groups: position (with elevation 38), 67 dropped, 70 flags.
OdResult readR12VertexGroups(OdDbVertexImpl* impl, OdDbDxfFiler* filer);
// 10 as a 2D point before version code 12 (else 3D), then 70 unless 0.
void writeR12VertexGroups(const OdDbVertex* vertex, const OdDbVertexImpl* impl, OdDbDxfFiler* filer);

// Counts read from files are 16-bit; this many vertices or faces at most are ever followed.
constexpr OdInt32 kIndexLimit = 32767;

}  // namespace entmesh
