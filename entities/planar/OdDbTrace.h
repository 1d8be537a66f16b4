#pragma once
// Traces and solids: flat filled quadrilaterals or triangles of four corners (world coordinates)
// with a normal and a thickness. The outline runs corner 1, 2, 4, 3; a fourth corner equal to the
// first makes the triangle 1, 2, 3. Both draw per viewport: the fill depends on the view direction.

#include "database/object/OdDbClassGlue.h"
#include "database/entity/OdDbEntity.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbTrace;
class OdDbSolid;
using OdDbTracePtr = OdSmartPtr<OdDbTrace>;
using OdDbSolidPtr = OdSmartPtr<OdDbSolid>;

// The operations both classes share.
// clang-format off
#define ODDB_TRACE_OPERATIONS                                                      \
  /* Corner index + 1; OdError_InvalidIndex above 3. */                            \
  OdGePoint3d pointAt(OdUInt16 index) const;                                        \
  void assignPointAt(OdUInt16 index, const OdGePoint3d& point);                     \
  double fetchThickness() const;                                                    \
  void assignThickness(double thickness);                                           \
  OdGeVector3d fetchNormal() const;                                                 \
  void assignNormal(const OdGeVector3d& normal);                                    \
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;           \
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;  \
  OdResult readDwgFields(OdDbDwgFiler* filer) override;                             \
  void writeDwgFields(OdDbDwgFiler* filer) const override;                          \
  OdResult readDxfFields(OdDbDxfFiler* filer) override;                             \
  void writeDxfFields(OdDbDxfFiler* filer) const override;                          \
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;                          \
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;                       \
  bool liesInPlane() const override { return true; }                                \
  OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const override;            \
  void entityCoordinateSystem(OdGeMatrix3d& xform) const override;                  \
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;               \
  OdResult geometricExtents(OdGeExtents3d& extents) const override;
// clang-format on

class OdDbTrace : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbTrace);
  static OdDbTracePtr createObject();
  ODDB_TRACE_OPERATIONS

 protected:
  ~OdDbTrace() override = default;
};

class OdDbSolid : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbSolid);
  static OdDbSolidPtr createObject();
  ODDB_TRACE_OPERATIONS

 protected:
  ~OdDbSolid() override = default;
};

#undef ODDB_TRACE_OPERATIONS
