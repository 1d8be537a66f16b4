#pragma once
// The polygon mesh ("POLYLINE" with flag 0x10, its "VERTEX" records and "SEQEND"): an M by N grid of
// world vertices stored row after row, open or closed either way, and for a smoothed mesh both its
// control vertices and its generated surface vertices. Drawn as one mesh primitive.

#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObjectIterator.h"
#include "entities/polylines/OdDbVertex.h"
#include "geometry/math/OdGePoint3d.h"

class OdDbPolygonMesh;
class OdDbPolygonMeshVertex;
using OdDbPolygonMeshPtr = OdSmartPtr<OdDbPolygonMesh>;
using OdDbPolygonMeshVertexPtr = OdSmartPtr<OdDbPolygonMeshVertex>;

class OdDbPolygonMeshVertex : public OdDbVertex {
 public:
  ODDB_DECLARE_MEMBERS(OdDbPolygonMeshVertex);

  // 0 plain, 1 control vertex of a smoothed mesh (flag 0x10), 2 generated surface vertex (0x08).
  enum Type : int { kVertex = 0, kControlVertex = 1, kSurfaceVertex = 2 };

  // OdError 254 while the class is not registered.
  static OdDbPolygonMeshVertexPtr createObject();

  // OdError 5 for a type other than 0, 1 and 2.
  void assignVertexType(int type);
  OdUInt8 fetchFlags() const;
  OdGePoint3d fetchPosition() const;
  void assignPosition(const OdGePoint3d& position);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // A mesh vertex goes only with its mesh: 116.
  OdResult eraseRequestHook(bool erasing) override;

 protected:
  ~OdDbPolygonMeshVertex() override = default;
};

class OdDbPolygonMesh : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbPolygonMesh);

  static OdDbPolygonMeshPtr createObject();

  OdInt16 mVertexCount() const;
  void assignMVertexCount(OdInt16 count);
  OdInt16 nVertexCount() const;
  void assignNVertexCount(OdInt16 count);
  OdInt16 mSurfaceDensity() const;
  void assignMSurfaceDensity(OdInt16 count);
  OdInt16 nSurfaceDensity() const;
  void assignNSurfaceDensity(OdInt16 count);
  OdUInt16 fetchFlags() const;
  void assignFlags(OdUInt16 flags);
  OdUInt16 surfaceType() const;
  void assignSurfaceType(OdUInt16 type);
  bool isClosedInM() const;
  bool isClosedInN() const;
  // Sets the vertex type (type 2 also marks the mesh surface-fit) and appends the vertex.
  OdDbObjectId appendMeshVertex(OdDbPolygonMeshVertex* vertex, int type = OdDbPolygonMeshVertex::kVertex);
  // The vertex of the id; null when it does not open; OdError_NotThatKindOfClass for another class.
  OdDbPolygonMeshVertexPtr openVertex(const OdDbObjectId& id, OdDb::OpenMode mode) const;
  // The vertices in order, opened for read.
  OdDbObjectIteratorPtr makeVertexIterator() const;

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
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
  // Meshes are never planar: 146.
  OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // One 3D face per visible grid cell, with the mesh's properties; 147 for a degenerate grid.
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;
  OdResult explodeGeometryToList(OdRxObjectPtrArray& entities) const override;
  OdResult geometricExtents(OdGeExtents3d& extents) const override;

 protected:
  ~OdDbPolygonMesh() override = default;
};

// The grid the mesh draws: rows, columns, the points row after row (closing rows and columns
// repeated) and how many points of the last row are padding. 147 when fewer than two rows or
// columns of vertices of the chosen kind exist. Surface type 0 takes the plain vertices; another
// type the generated ones, or the control vertices while SPLFRAME is on.
struct OdDbPolygonMeshGrid {
  OdInt32 rows = 0;
  OdInt32 columns = 0;
  OdGePoint3dArray points;
  OdInt32 pad = 0;
};
OdResult odDbCollectMeshGrid(const OdDbPolygonMesh* mesh, OdUInt16 surfaceType, OdDbPolygonMeshGrid& grid);
