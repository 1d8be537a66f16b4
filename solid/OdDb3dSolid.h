#pragma once
// A 3D solid: a closed ACIS body, with the id of its history object.
// The model and its caches live in the implementation (OdDbSolidModelImpl.h).

#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbClassGlue.h"
#include "entities/modeler/OdDbModelerGeometryInterfaces.h"

class OdDb3dSolid;
class OdDbRegion;
struct OdGePoint3d;
struct OdGeVector3d;
struct OdGiMapper;
struct OdDbLoftParams;
struct OdDbRevolveParams;
struct OdDbSweepParams;
using OdDb3dSolidPtr = OdSmartPtr<OdDb3dSolid>;

class OdDb3dSolid : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDb3dSolid);
  // Through the registered class (OdError 254 when it is not registered).
  static OdDb3dSolidPtr createObject();
  static OdDb3dSolidPtr newInstance() { return createObject(); }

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
  // Colours of faces (kind 1) and edges (kind 2); a face's colour also goes to its edges. Other
  // kinds answer 5; a sub-entity without a colour reads as 4.
  OdResult setSubentityColor(OdInt32 kind, OdInt32 index, const OdCmColor& color);
  OdResult subentityColor(OdInt32 kind, OdInt32 index, OdCmColor& color) const;
  // Face materials and mappers (kind 1 only, else 5); 33 when the face has none.
  OdResult setSubentityMaterial(OdInt32 kind, OdInt32 index, const OdDbObjectId& materialId);
  OdResult subentityMaterial(OdInt32 kind, OdInt32 index, OdDbObjectId& materialId) const;
  OdResult setSubentityMapper(OdInt32 kind, OdInt32 index, const OdGiMapper& mapper);
  OdResult subentityMapper(OdInt32 kind, OdInt32 index, OdGiMapper& mapper) const;
  // Solids made from profiles through the modeler (write check): 5 for a missing region, profile or
  // path, 145 for an extrusion height within 1e-6 of 0 or a taper of a right angle or more; what the
  // modeler answers otherwise (3 where it builds no such solid).
  OdResult extrudeRegion(const OdDbRegion* region, double height, double taperAngle);
  OdResult extrudeProfile(OdDbEntity* profile, const OdGeVector3d& direction, OdDbSweepParams& options);
  OdResult loftProfiles(const OdRxObjectPtrArray& crossSections, const OdRxObjectPtrArray& guides, OdDbEntity* path,
                        OdDbLoftParams& options);
  OdResult revolveProfile(OdDbEntity* profile, const OdGePoint3d& axisPoint, const OdGeVector3d& axisDirection,
                          double angle, double startAngle, OdDbRevolveParams& options);
  OdResult sweepProfile(OdDbEntity* profile, OdDbEntity* path, OdDbSweepParams& options);
  // A new entity for face (kind 1), edge (2) or vertex (3) number index of the model, counted from 1.
  OdResult subentityToEntity(OdInt32 kind, OdInt32 index, OdRxObjectPtr& entity) const;
  // The same for a face only (kind 1) or an edge only (kind 2); another kind answers 5.
  OdResult faceToEntity(OdInt32 kind, OdInt32 index, OdRxObjectPtr& entity) const;
  OdResult edgeToEntity(OdInt32 kind, OdInt32 index, OdRxObjectPtr& entity) const;
  // A face (kind 1) of a 3D solid, this one or another, taken as a new entity and made into this
  // solid: extruded along its plane's normal by the distance, extruded along the direction,
  // revolved or swept. 5 when no face entity can be had; the face's plane failure is answered.
  OdResult extrudeSolidFace(OdDbEntity* solid, OdInt32 kind, OdInt32 index, double distance, OdDbSweepParams& options);
  OdResult extrudeFaceProfile(OdDbEntity* solid, OdInt32 kind, OdInt32 index, const OdGeVector3d& direction,
                              OdDbSweepParams& options);
  OdResult revolveFaceProfile(OdDbEntity* solid, OdInt32 kind, OdInt32 index, const OdGePoint3d& axisPoint,
                              const OdGeVector3d& axisDirection, double angle, double startAngle,
                              OdDbRevolveParams& options);
  OdResult sweepFaceProfile(OdDbEntity* solid, OdInt32 kind, OdInt32 index, OdDbEntity* path, OdDbSweepParams& options);

  // The modeler's own operations, passed through after the open check (queries read, the others
  // write); the answers are the modeler's, 3 where it does none of them. A region must hold a
  // model and an object must be given (5 otherwise).
  OdResult regionOperationA(const OdDbRegion* region, OdModelerArg a, OdModelerArg b, double real);
  OdResult regionOperationB(const OdDbRegion* region, OdRxObject* object, double real);
  OdResult modifyWithObject(OdRxObject* object);
  OdResult readOnlyModelerQuery(OdModelerArg a) const;
  OdResult solidQueryA(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d) const;
  OdResult solidQueryB(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d, OdModelerArg e, OdModelerArg f,
                       OdModelerArg g, OdModelerArg h) const;
  OdResult solidQueryC(OdModelerArg a, OdModelerArg b) const;
  OdResult solidOperationA(OdModelerArg a, OdModelerArg b, OdModelerArg c);
  OdResult solidOperationB(OdModelerArg a, OdModelerArg b, OdModelerArg c);
  OdResult solidOperationC();
  OdResult solidOperationD(double real);
  OdResult solidOperationE(OdModelerArg a);
  OdResult solidOperationF(double first, OdModelerArg a, double second, double third);
  // Only checks that the solid is open for read.
  void readOnlyCheck(OdModelerArg a, OdModelerArg b) const;
  OdModelerResultRecord resultRecordQuery(OdModelerArg a) const;
  OdResult modelerQueryF(OdModelerArg a) const;
  // A first real within 1e-10 of 0 answers 5, before the open check.
  OdResult modelOperationG(OdModelerArg a, double first, double second);
  OdResult modelOperationH(OdModelerArg a, OdModelerArg b);
  OdResult modelOperationA(OdModelerArg a, OdModelerArg b, OdModelerArg c, double real);
  OdResult modelOperationE(OdModelerArg a, OdModelerArg b);
  OdResult modelOperationB(OdModelerArg a);
  OdResult modelOperationC(OdModelerArg a, double real);
  OdResult modelOperationD(OdModelerArg a, double real);
  OdResult twoRealOperationA(OdModelerArg a, OdModelerArg b, double first, double second);
  OdResult twoRealOperationB(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d);
  OdResult modelOperationF(OdModelerArg a);
  // Reserved: false, and 3 for the operations.
  bool reservedQueryA() const { return false; }
  bool reservedQueryB() const { return false; }
  OdResult reservedOperationA(OdModelerArg) { return eNotImplementedYet; }
  OdResult reservedOperationB(OdModelerArg) { return eNotImplementedYet; }
  OdResult reservedOperationC(OdModelerArg) { return eNotImplementedYet; }

 protected:
  ~OdDb3dSolid() override = default;
};
