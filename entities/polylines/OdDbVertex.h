#pragma once
// The vertex entities of heavy polylines ("VERTEX" records): the abstract base, the 2D polyline
// vertex (position in the polyline's coordinate system, widths, bulge, tangent, identifier) and the
// 3D polyline vertex (world position). Their owner draws them; they draw nothing themselves.

#include "database/object/OdDbClassGlue.h"
#include "database/entity/OdDbEntity.h"
#include "geometry/math/OdGePoint3d.h"

class OdDbVertex : public OdDbEntity {
 public:
  // Registered as "AcDbVertex" before the built-in class table (312 / 254 on misuse).
  ODRX_DECLARE_MEMBERS(OdDbVertex);

  explicit OdDbVertex(OdDbObjectImpl* impl);

  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // No extents of their own: 35.
  OdResult geometricExtents(OdGeExtents3d& extents) const override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;

 protected:
  ~OdDbVertex() override = default;
};

class OdDb2dVertex;
using OdDb2dVertexPtr = OdSmartPtr<OdDb2dVertex>;

class OdDb2dVertex : public OdDbVertex {
 public:
  ODDB_DECLARE_MEMBERS(OdDb2dVertex);

  // Vertex types.
  enum Type : int { kVertex = 0, kControlVertex = 1, kSplineFitVertex = 2, kCurveFitVertex = 3 };

  static OdDb2dVertexPtr createObject();

  int vertexType() const;
  OdUInt8 fetchFlags() const;
  void assignFlags(OdUInt8 flags);
  // In the owning polyline's coordinate system; its z is kept but the polyline's elevation is used.
  OdGePoint3d fetchPosition() const;
  void assignPosition(const OdGePoint3d& position);
  double fetchStartWidth() const;
  double fetchEndWidth() const;
  void assignStartWidth(double width);
  void assignEndWidth(double width);
  double fetchBulge() const;
  void assignBulge(double bulge);
  double fetchTangent() const;
  void assignTangent(double tangent);
  void clearTangentUsed();
  OdInt32 fetchVertexIdentifier() const;
  void assignVertexIdentifier(OdInt32 identifier);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  // OdError 132 when the vertex is owned by no 2D polyline.
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;
  // 137 unless orthogonal with uniform scale.
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // 4: a vertex is transformed with its polyline.
  OdResult transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const override;
  // Position through the frame, widths times the scale, bulge negated when mirrored, tangent turned.
  void transformInFrame(const OdGeMatrix3d& frame, double scale, bool mirrored);

 protected:
  ~OdDb2dVertex() override = default;
};

class OdDb3dPolylineVertex;
using OdDb3dPolylineVertexPtr = OdSmartPtr<OdDb3dPolylineVertex>;

class OdDb3dPolylineVertex : public OdDbVertex {
 public:
  ODDB_DECLARE_MEMBERS(OdDb3dPolylineVertex);

  enum Type : int { kVertex = 0, kControlVertex = 1, kFitVertex = 2 };

  static OdDb3dPolylineVertexPtr createObject();

  int vertexType() const;
  // OdError 5 for a type other than 0, 1 and 2.
  void assignVertexType(int type);
  OdUInt8 fetchFlags() const;
  void assignFlags(OdUInt8 flags);
  OdGePoint3d fetchPosition() const;
  void assignPosition(const OdGePoint3d& position);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;

 protected:
  ~OdDb3dPolylineVertex() override = default;
};

// The vertex identifier across file versions without its field: parked as (102 "VERTEXIDENTIFIER",
// 90 identifier) in the vertex's round-trip xrecord on save, and taken back on load; the load
// erases the xrecord whatever it holds and drops an extension dictionary left empty. The vertex is
// open for write.
void odDbParkVertexIdentifier(OdDb2dVertex* vertex);
void odDbRestoreVertexIdentifier(OdDb2dVertex* vertex);
