#pragma once
// A body: a general ACIS body that is neither a 3D solid nor a region.
// The model and its caches live in the implementation (OdDbSolidModelImpl.h).

#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbClassGlue.h"
#include "entities/modeler/OdDbModelerGeometryInterfaces.h"

class OdDbBody;
using OdDbBodyPtr = OdSmartPtr<OdDbBody>;

class OdDbBody : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBody);
  // Through the registered class (OdError 254 when it is not registered).
  static OdDbBodyPtr createObject();
  static OdDbBodyPtr newInstance() { return createObject(); }

  // The entity's traits, marked sectionable.
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // The modeler's drawing; answers false, and the viewport drawing adds the silhouette of the
  // view when DISPSILH is on.
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  // The entity in the form of a file of the version code: its shaded faces, or, without a drawing
  // or by the host's save-as mode, its wires (cached ones only above R12).
  bool drawForExplode(OdGiWorldDraw* worldDraw, OdInt32 versionCode) const override;
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;
  // 147 for degenerate axes, 137 for a scale that is not uniform.
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // The entities the model breaks into; a body that breaks into one body answers 4 and leaves the
  // array as it was.
  // Sub-entities through the model (read check): the paths at a marker, with the entity's own id
  // as their id path; the markers of a path; a face or edge as a new entity (null when none).
  OdResult subentPathsAtMarkerDefault(int subentType, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                      const OdGeMatrix3d& worldToEye, OdDbFullSubentPathArray& paths,
                                      const OdArray<OdDbObjectId>* insertStack) const override;
  OdResult markersAtSubentPathDefault(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const override;
  OdDbEntityPtr subentEntityDefault(const OdDbFullSubentPath& path) const override;
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;
  // Where the model's edges meet the other entity (a curve or another solid model).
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
  // The modeler's own queries, passed through after the read check.
  OdModelerResultRecord resultRecordQuery(OdModelerArg a) const;
  OdResult modelerQueryF(OdModelerArg a) const;

 protected:
  ~OdDbBody() override = default;
};
