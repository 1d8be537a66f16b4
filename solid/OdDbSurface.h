#pragma once
// Surfaces: ACIS models drawn as edges with isolines. The NURBS surface adds a short record of the
// newest formats; the lofted, extruded, revolved and swept surfaces keep the recipe they were
// made from (the curves, vectors, matrices and an option record); the plane surface adds nothing.
// The model and its caches live in the implementation (OdDbSurfaceImpl.h).

#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbClassGlue.h"
#include "entities/modeler/OdDbModelerGeometryInterfaces.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "platform/Turn.h"

class OdDbSurface;
class OdDbNurbSurface;
class OdDbPlaneSurface;
class OdDbLoftedSurface;
class OdDbExtrudedSurface;
class OdDbRevolvedSurface;
class OdDbSweptSurface;
class OdDbRegion;
class OdDb3dSolid;
class OdStreamBuf;
struct OdGiMapper;
using OdDbSurfacePtr = OdSmartPtr<OdDbSurface>;
using OdDbNurbSurfacePtr = OdSmartPtr<OdDbNurbSurface>;
using OdDbPlaneSurfacePtr = OdSmartPtr<OdDbPlaneSurface>;
using OdDbLoftedSurfacePtr = OdSmartPtr<OdDbLoftedSurface>;
using OdDbExtrudedSurfacePtr = OdSmartPtr<OdDbExtrudedSurface>;
using OdDbRevolvedSurfacePtr = OdSmartPtr<OdDbRevolvedSurface>;
using OdDbSweptSurfacePtr = OdSmartPtr<OdDbSweptSurface>;
using OdDbEntityPtrArray = OdArray<OdDbEntityPtr, OdObjectsAllocator<OdDbEntityPtr>>;

// The options of a loft.
struct OdDbLoftParams {
  OdInt32 normalMode = 0;
  double angle1 = std::numbers::pi / 2;
  double angle2 = std::numbers::pi / 2;
  double magnitude1 = 0.0;
  double magnitude2 = 0.0;
  bool loftFlagA = false;
  bool loftFlagB = true;
  bool loftFlagC = true;
  bool loftFlagD = true;
  bool loftFlagE = false;
  bool loftFlagF = false;
  bool loftFlagG = true;
};

// The options of a revolution.
struct OdDbRevolveParams {
  double revolveReal43 = 0.0;
  double revolveReal46 = 0.0;
  bool revolveFlag291 = false;
};

// The options of an extrusion or a sweep; the unfiled fields travel only with copies.
struct OdDbSweepParams {
  double sweepReal42 = 0.0;
  double sweepReal43 = 0.0;
  double sweepReal44 = 0.0;
  double sweepReal45 = 0.0;
  double sweepReal48 = 1.0;
  double sweepReal49 = 0.0;
  OdInt32 sweepMode70 = 0;
  OdInt32 sweepMode71 = 1;
  OdUInt8 sweepByte = 1;
  OdGeVector3d sweepVectorA;
  OdUInt8 sweepByteB = 0;
  OdUInt8 sweepByteC = 1;
  OdGeVector3d sweepVector11;
  OdGeMatrix3d sweepMatrix46;
  OdGeMatrix3d sweepMatrix47;
  bool sweepFlag292 = true;
  bool sweepFlag293 = false;
  bool sweepFlag294 = false;
  bool sweepFlag295 = false;
  bool sweepFlag296 = false;
  bool sweepFlag290 = false;

  void readDwg(OdDbDwgFiler* filer);
  void writeDwg(OdDbDwgFiler* filer) const;
  // Groups to the end of the object's data; 0.
  OdResult readDxf(OdDbDxfFiler* filer);
  void writeDxf(OdDbDxfFiler* filer) const;
};

class OdDbSurface : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbSurface);
  // Through the registered class (OdError 254 when it is not registered).
  static OdDbSurfacePtr createObject();
  static OdDbSurfacePtr newInstance() { return createObject(); }
  static void rxInit();
  static void rxUninit();

  // The entity's traits, marked sectionable.
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  // 147 for degenerate axes, 137 for a scale that is not uniform; the extended data follows.
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // Sub-entities through the model (read check): the paths at a marker, with the entity's own id
  // as their id path; the markers of a path; a face or edge as a new entity (null when none).
  OdResult subentPathsAtMarkerDefault(int subentType, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                      const OdGeMatrix3d& worldToEye, OdDbFullSubentPathArray& paths,
                                      const OdArray<OdDbObjectId>* insertStack) const override;
  OdResult markersAtSubentPathDefault(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const override;
  OdDbEntityPtr subentEntityDefault(const OdDbFullSubentPath& path) const override;
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;

  // The counts are filed and answered by their low 16 bits; no open check.
  OdUInt16 uIsolineCount() const;
  void setUIsolineCount(OdUInt16 count);
  OdUInt16 vIsolineCount() const;
  void setVIsolineCount(OdUInt16 count);

  // The body holding the model (an on-demand one is made when there is none).
  OdModelerGeometry* modelerGeometry() const;
  OdResult assignModelerGeometry(OdModelerGeometry* model);
  // Reads the model from SAT or SAB data (write check).
  OdResult readModelFromStream(OdStreamBuf* stream);
  OdModelerGeometry* loadModelFromStream(OdStreamBuf* stream, OdUInt32* typeAndVersion) override;
  // Writes the model as SAT text of its own version (read check).
  OdResult writeModelToStream(OdStreamBuf* stream) const;

  // Face (kind 1) and edge (kind 2) colours; materials and mappers of faces only. Other kinds
  // answer 5; a material is read only while the surface is in a database.
  OdResult setSubentityColor(OdInt32 kind, OdInt32 index, const OdCmColor& color);
  OdResult subentityColor(OdInt32 kind, OdInt32 index, OdCmColor& color) const;
  OdResult setSubentityMaterial(OdInt32 kind, OdInt32 index, const OdDbObjectId& materialId);
  OdResult subentityMaterial(OdInt32 kind, OdInt32 index, OdDbObjectId& materialId) const;
  OdResult setSubentityMapper(OdInt32 kind, OdInt32 index, const OdGiMapper& mapper);
  OdResult subentityMapper(OdInt32 kind, OdInt32 index, OdGiMapper& mapper) const;

  // Combinations with another entity's model (0 union, 1 intersection, 2 subtraction). An operand
  // without a model, or not a surface, solid, region or body, answers 5; the modeler here answers 3.
  OdResult combineWithModelEntity(OdRxObjectPtrArray& results, OdDbEntity* entity) const;
  OdResult combineSurfaceZero(OdDbSurface* surface, OdDbSurfacePtr& result) const;
  OdResult combineSolidTwo(OdDb3dSolid* solid, OdDbSurfacePtr& result) const;
  OdResult combineSurfaceTwo(OdDbSurface* surface, OdDbSurfacePtr& result) const;
  OdResult combineSolidOne(OdDb3dSolid* solid, OdRxObjectPtrArray& results) const;
  OdResult combineSurfaceOne(OdDbSurface* surface, OdRxObjectPtrArray& results) const;

  // The modeler's own operations, passed through (OdModelerGeometry): queries after the read
  // check, changes after the write check; the result record and modelerQueryF check nothing.
  // Objects are held for the call; modifyWithObject without one answers 5. The answers are the
  // modeler's, 3 where it does none of them.
  OdResult readOnlyQueryA(OdModelerArg a) const;
  OdResult deriveWithReal(double real, OdModelerArg a, OdModelerArg b) const;
  OdResult readOnlyModelerQuery(OdModelerArg a) const;
  OdModelerResultRecord resultRecordQuery(OdModelerArg a) const;
  OdResult modelerQueryF(OdModelerArg a) const;
  OdResult modifyWithObject(OdRxObject* object);
  OdResult readOnlyModelerQueryB(OdModelerArg a, OdModelerArg b) const;
  // These two add the class flag: 1 for a plain or plane surface, else 0.
  OdResult queryWithClassFlag(OdModelerArg a, OdModelerArg b, OdModelerArg c);
  OdResult queryObjectWithClassFlag(OdRxObject* object, OdModelerArg a, OdModelerArg b);
  OdResult twoRealOperationA(OdModelerArg a, OdModelerArg b, double first, double second);
  OdResult twoRealOperationB(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d);
  OdResult modelerQueryWithValue(OdModelerArg a);

 protected:
  ~OdDbSurface() override = default;
  // Read and write checks, the entity part and the surface part; the derived classes file their
  // own part after these.
  OdResult readSurfaceDwg(OdDbDwgFiler* filer);
  void writeSurfaceDwg(OdDbDwgFiler* filer) const;
  OdResult readSurfaceDxf(OdDbDxfFiler* filer);
  void writeSurfaceDxf(OdDbDxfFiler* filer) const;
};

class OdDbNurbSurface : public OdDbSurface {
 public:
  ODDB_DECLARE_MEMBERS(OdDbNurbSurface);
  static OdDbNurbSurfacePtr createObject();
  // Through the class: OdError 254 while it is not registered, 49 for an object of another class.
  static OdDbNurbSurfacePtr newInstance();
  static void rxInit();
  static void rxUninit();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbNurbSurface() override = default;
};

class OdDbPlaneSurface : public OdDbSurface {
 public:
  ODDB_DECLARE_MEMBERS(OdDbPlaneSurface);
  static OdDbPlaneSurfacePtr createObject();
  static void rxInit();
  static void rxUninit();

  // The region's model becomes this surface's; the write failure or read answer is returned.
  OdResult createFromRegion(OdDbRegion* region);
  // One new region with this surface's model.
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;

 protected:
  ~OdDbPlaneSurface() override = default;
};

class OdDbLoftedSurface : public OdDbSurface {
 public:
  ODDB_DECLARE_MEMBERS(OdDbLoftedSurface);
  static OdDbLoftedSurfacePtr createObject();
  static void rxInit();
  static void rxUninit();

  // Takes the model from the stream (the modeler builds none here: 3 without a stream) and keeps
  // copies of the curves and the options.
  OdResult createLoftedSurface(const OdDbEntityPtrArray& crossSections, const OdDbEntityPtrArray& guides,
                               OdDbEntity* path, const OdDbLoftParams& params, OdStreamBuf* sat);
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;

  OdDbLoftParams& loftParams();
  OdUInt32 crossSectionCount() const;
  OdUInt32 guideCount() const;
  OdDbEntityPtr crossSectionAt(OdUInt32 index) const;
  OdDbEntityPtr pathCurve() const;

 protected:
  ~OdDbLoftedSurface() override = default;
};

class OdDbExtrudedSurface : public OdDbSurface {
 public:
  ODDB_DECLARE_MEMBERS(OdDbExtrudedSurface);
  static OdDbExtrudedSurfacePtr createObject();
  static void rxInit();
  static void rxUninit();

  OdResult createExtrudedSurface(OdDbEntity* profile, const OdGeVector3d& direction, const OdDbSweepParams& params,
                                 OdStreamBuf* sat);
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;

  OdDbSweepParams& sweepParams();
  OdDbEntityPtr profile() const;
  OdGeVector3d extrudeDirection() const;
  OdGeMatrix3d extrudeMatrix() const;

 protected:
  ~OdDbExtrudedSurface() override = default;
};

class OdDbRevolvedSurface : public OdDbSurface {
 public:
  ODDB_DECLARE_MEMBERS(OdDbRevolvedSurface);
  static OdDbRevolvedSurfacePtr createObject();
  static void rxInit();
  static void rxUninit();

  // OdError 5 for a null profile or a zero axis.
  OdResult createRevolvedSurface(OdDbEntity* profile, const OdGePoint3d& axisPoint, const OdGeVector3d& axisDirection,
                                 double real40, double real41, const OdDbRevolveParams& params, OdStreamBuf* sat);
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;

  OdDbRevolveParams& revolveParams();
  OdDbEntityPtr profile() const;
  OdGeVector3d axisDirection() const;
  OdGeMatrix3d revolveMatrix() const;

 protected:
  ~OdDbRevolvedSurface() override = default;
};

class OdDbSweptSurface : public OdDbSurface {
 public:
  ODDB_DECLARE_MEMBERS(OdDbSweptSurface);
  static OdDbSweptSurfacePtr createObject();
  static void rxInit();
  static void rxUninit();

  OdResult createSweptSurface(OdDbEntity* profile, OdDbEntity* path, const OdDbSweepParams& params, OdStreamBuf* sat);
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;

  OdDbEntityPtr profile() const;
  OdDbEntityPtr path() const;

 protected:
  ~OdDbSweptSurface() override = default;
};

// Registration of the seven classes at the solid library's start, in base-first order.
void odRegisterSurfaceClasses();
void odUnregisterSurfaceClasses();
