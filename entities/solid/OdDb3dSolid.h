#pragma once
// A 3D solid: a closed ACIS body, with the id of its history object.
// The model and its caches live in the implementation (OdDbSolidModelImpl.h).

#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbClassGlue.h"
#include "entities/modeler/OdDbModelerGeometryInterfaces.h"

class OdDb3dSolid;
using OdDb3dSolidPtr = OdSmartPtr<OdDb3dSolid>;

class OdDb3dSolid : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDb3dSolid);
  // Through the registered class (OdError 254 when it is not registered).
  static OdDb3dSolidPtr createObject();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // The modeler's drawing; answers false, and the viewport drawing adds the silhouette of the
  // view when DISPSILH is on.
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;
  // 147 for degenerate axes, 137 for a scale that is not uniform.
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;

  // The body holding the model (an on-demand one is made when there is none); the caller uses it
  // while the entity lives.
  OdModelerGeometry* modelerGeometry() const;
  OdResult assignModelerGeometry(OdModelerGeometry* model);
  OdInt32 currentModificationCount() const;
  OdDbObjectId historyId() const;

  // Primitives centred on the origin (write check); they need the modeler, and without it the
  // solid keeps its model.
  void makeBox(double xLength, double yLength, double zLength);
  void makeFrustum(double height, double xRadius, double yRadius, double topXRadius);
  void makeSphere(double radius);
  void makeTorus(double majorRadius, double minorRadius);
  void makeWedge(double xLength, double yLength, double zLength);
  // 0 union, 1 intersection, 2 subtraction with the other solid (both open for write); 5 for no
  // other solid or another code; the modeler's answer otherwise.
  OdResult booleanOperation(int operation, OdDb3dSolid* other);
  OdResult edgeLengthSum(double& length) const;
  // A new entity for face (kind 1), edge (2) or vertex (3) number index of the model, counted from 1.
  OdResult subentityToEntity(OdInt32 kind, OdInt32 index, OdRxObjectPtr& entity) const;

 protected:
  ~OdDb3dSolid() override = default;
};
