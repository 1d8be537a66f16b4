#pragma once
// The data of the subdivision mesh and its filing.

#include "database/color/OdCmColor.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/object/OdDbObjectId.h"
#include "solid/OdSubDMeshSmoothing.h"

class OdDbDwgFiler;
class OdDbDxfFiler;
class OdGiWorldDraw;
class OdGiSubEntityTraits;
class OdGeExtents3d;

struct SubDMeshProperty {
  enum Kind : OdInt32 { kColor = 0, kMaterial = 1, kTransparency = 2, kMapper = 3 };
  OdInt32 kind = kColor;
  OdCmColor color;
  OdDbObjectId material;
  OdUInt32 transparency = 0;
};

struct SubDMeshOverride {
  OdInt32 marker = 0;
  OdArray<SubDMeshProperty, OdObjectsAllocator<SubDMeshProperty>> properties;
};

class OdDbSubDMeshImpl : public OdDbEntityImpl {
 public:
  void clearMesh();
  OdResult readDwgData(OdDbDwgFiler* filer);
  void writeDwgData(OdDbDwgFiler* filer) const;
  OdResult readDxfData(OdDbDxfFiler* filer);
  void writeDxfData(OdDbDxfFiler* filer) const;
  // One edge per distinct face side, in the order of the first side that has it; nothing when edges
  // are stored.
  void buildEdgesFromFaces();
  OdResult faceCount(OdUInt32& count) const;
  OdResult faceListVertexTotal(OdUInt32& total) const;
  OdResult vertexExtents(OdGeExtents3d& extents) const;
  OdResult transformVertices(const OdGeMatrix3d& xform);
  // The face traits of the control mesh under the drawing's current traits (markers and overrides).
  void fillFaceTraits(SubDFaceTraits& traits, const OdGiSubEntityTraits* current) const;
  // The mesh to draw at the level; OdError 3 when the smoothing fails.
  void prepareDrawMesh(OdGePoint3dArray& vertices, OdArray<OdInt32>& faceList, SubDEdgeList& edges,
                       SubDFaceTraits& traits) const;
  bool drawWorld(OdGiWorldDraw* worldDraw) const;
  // The per-vertex texture coordinates, normals and colours travel in xrecords of the extension
  // dictionary: written before a save to versions above 16 (each array that holds any), read
  // back after a load.
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  OdInt32 m_blendCrease = 0;
  OdUInt8 m_smoothLevel = 0;
  OdGePoint3dArray m_vertices;
  OdArray<OdInt32> m_faceList;
  OdArray<OdInt32> m_edges;
  OdArray<double> m_edgeCreases;
  OdArray<SubDMeshOverride, OdObjectsAllocator<SubDMeshOverride>> m_overrides;
  OdGePoint3dArray m_vertexTexCoords;
  OdArray<OdGeVector3d> m_vertexNormals;
  OdArray<OdUInt32> m_vertexColors;
};
