#pragma once
// The subdivision mesh ("MESH"): a control mesh of faces of any size with creased edges and
// per-face overrides, smoothed to its level when drawn.

#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbClassGlue.h"
#include "geometry/math/OdGeArrays.h"

class OdDbSubDMesh;
using OdDbSubDMeshPtr = OdSmartPtr<OdDbSubDMesh>;

class OdDbSubDMesh : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbSubDMesh);
  static void rxInit();
  static void rxUninit();
  // Through the registered class (OdError 254 when it is not registered).
  static OdDbSubDMeshPtr createObject();

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  // 69 "Bad Dxf sequence" for a record out of order; what was read stays.
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // 224 for a mesh without vertices.
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  OdResult geometricExtents(OdGeExtents3d& extents) const override;
  // Faces, edges and vertices by their markers (8 i + 1, 8 i + 2, 8 i + 3): 189 for a type other
  // than 1 to 3 or a marker that does not fit the type.
  OdResult subentPathsAtMarkerDefault(int subentType, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                      const OdGeMatrix3d& worldToEye, OdDbFullSubentPathArray& paths,
                                      const OdArray<OdDbObjectId>* insertStack) const override;
  OdResult markersAtSubentPathDefault(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const override;
  // Through the shell it draws: the pieces of the one polyface mesh that gives; 153 otherwise.
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;

  // The control mesh. Indices are checked when the mesh is drawn, not when it is set.
  void setMesh(const OdGePoint3dArray& vertices, const OdArray<OdInt32>& faceList);
  void setSmoothLevel(OdUInt8 level);
  // The smoothed mesh of the level (the control mesh at level 0); OdError 3 when it cannot be made.
  void smoothedMesh(OdGePoint3dArray& vertices, OdArray<OdInt32>& faceList) const;

 protected:
  ~OdDbSubDMesh() override = default;
};
