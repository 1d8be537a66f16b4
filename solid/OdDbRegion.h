#pragma once
// A region: a flat area bounded by curves, kept as an ACIS model.
// The model and its caches live in the implementation (OdDbSolidModelImpl.h).

#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbClassGlue.h"
#include "entities/modeler/OdDbModelerGeometryInterfaces.h"

class OdDbRegion;
using OdDbRegionPtr = OdSmartPtr<OdDbRegion>;

class OdDbRegion : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbRegion);
  // Through the registered class (OdError 254 when it is not registered).
  static OdDbRegionPtr createObject();
  static OdDbRegionPtr newInstance() { return createObject(); }

  // The entity's traits, marked sectionable.
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  // The entity in the form of a file of the version code: its shaded faces, or, without a drawing
  // or by the host's save-as mode, its wires (cached ones only above R12).
  bool drawForExplode(OdGiWorldDraw* worldDraw, OdInt32 versionCode) const override;
  // 147 for degenerate axes, 137 for a scale that is not uniform.
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // Sub-entities through the model (read check): the paths at a marker, with the entity's own id
  // as their id path; the markers of a path; a face or edge as a new entity (null when none).
  OdResult subentPathsAtMarkerDefault(int subentType, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                      const OdGeMatrix3d& worldToEye, OdDbFullSubentPathArray& paths,
                                      const OdArray<OdDbObjectId>* insertStack) const override;
  OdResult markersAtSubentPathDefault(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const override;
  OdDbEntityPtr subentEntityDefault(const OdDbFullSubentPath& path) const override;
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;
  // Where the model's edges meet the other entity (a curve or another solid model); 3 unless the other
  // entity lies in a plane.
  OdResult intersectEntitiesOnPlaneDefault(const OdDbEntity* other, int kind, const OdGePlane& plane,
                                           OdGePoint3dArray& points, OdInt64 thisMarker,
                                           OdInt64 otherMarker) const override;
  OdResult intersectEntitiesDefault(const OdDbEntity* other, int kind, OdGePoint3dArray& points, OdInt64 thisMarker,
                                    OdInt64 otherMarker) const override;

  // The body holding the model (an on-demand one is made when there is none); the caller uses it
  // while the entity lives.
  OdModelerGeometry* modelerGeometry() const;
  OdResult assignModelerGeometry(OdModelerGeometry* model);
  OdModelerGeometry* loadModelFromStream(OdStreamBuf* stream, OdUInt32* typeAndVersion) override;
  OdInt32 currentModificationCount() const;
  // 0 union, 1 intersection, 2 subtraction with the other region (both open for write); 5 for no
  // other region or another code; the modeler's answer otherwise.
  OdResult booleanOperation(int operation, OdDbRegion* other);
  // The sum of the lengths of the region's edges.
  OdResult perimeter(double& length) const;
  // The normal of the model's plane; (0, 0, 1) with planeOf's result when it has no plane.
  OdResult fetchNormal(OdGeVector3d& normal) const;
  // The plane of the model; 144 without a model.
  OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const override;
  bool liesInPlane() const override { return true; }
  // The modeler's own queries, passed through after the read check; 3 where it does none.
  OdResult readOnlyModelerQuery(OdModelerArg a) const;
  OdResult regionQueryA(OdModelerArg a) const;
  OdModelerResultRecord resultRecordQuery(OdModelerArg a) const;
  OdResult modelerQueryF(OdModelerArg a) const;

 protected:
  ~OdDbRegion() override = default;
};
