#pragma once
// Finding the solid modeler at run time, and the two bodies used while it is not needed: the dummy,
// which keeps SAT or SAB bytes exactly as read and writes them back, and the on-demand body,
// which turns its bytes into a real body of the modeler the first time the shape is needed.

#include "entities/modeler/OdDbModelerGeometryInterfaces.h"
#include "runtime/rx/OdRxModule.h"
#include "runtime/streams/OdMemoryStream.h"

// Model data larger than this is refused: no drawing holds a body that size, and a forged
// length must not make the loader swallow the machine.
constexpr OdUInt64 kMaxModelBytes = 64ull << 20;

// The creator class the modeler module publishes, or null when none is registered. OdError 49
// (not that kind of class) when the service entry is not a class.
OdRxClass* findModelerCreatorClass();
// The creator class, loading the "ModelerGeometry" module the first time it is missing; null
// when there is no such module.
OdRxClass* obtainModelerCreatorClass();
// True once a creator class has been found.
bool modelerIsReady();

// The tools class published under "OdModelerTools", or null; OdError 49 when the entry is not a class.
OdRxClass* findModelerToolsClass();
// The "ModelerGeometry" module, loaded silently; null when there is none. While several threads
// run it is loaded on the main thread when a way there is installed, else on the calling thread.
OdRxModulePtr loadModelerModule();
OdRxModulePtr loadModelerModuleOnMainThread();

// Worker threads not yet introduced to the modeler, recorded while it is not loaded and handed to
// its tools once it is. The four notices of the threads-counter reactor; each answers whether it
// was taken.
bool noteModelerThreadsStarted(int count, const OdUInt32* threadIds);
bool noteModelerThreadsEnded(int count, const OdUInt32* threadIds);
bool askIntroduceModelerThread();
bool askReleaseModelerThread();
// Introduces the calling thread when it is recorded and not yet introduced; the tools object
// comes from the factory when one is given.
void initModelerForCurrentThread(OdRxObjectPtr (*factory)() = nullptr);
// Recorded threads not yet introduced.
int pendingModelerThreadCount();
// Forgets every recorded thread (the database module's stop).
void clearPendingModelerThreads();

class OdDummyModelerGeometry : public OdModelerGeometry {
 public:
  ODRX_DECLARE_MEMBERS(OdDummyModelerGeometry);
  OdDummyModelerGeometry();

  bool fillBrep(OdBrBrep& brep) const override;
  // Stores the bytes of one model: SAT text to the end of the stream, SAB up to its end marker
  // (OdError 83 when the marker is missing). A null stream only reports the stored word.
  OdResult readModel(OdStreamBuf* stream, OdUInt32* typeAndVersion, bool modelStreamFlag) override;
  // The stored bytes, unless another data kind is asked for (then nothing); always 0.
  OdResult writeModel(OdStreamBuf* stream, OdUInt32 typeAndVersion, bool modelStreamFlag) override;

  // A result of the dummy is 3, this one too (the modeler's own answers 0).
  OdResult surfaceOperationF(OdModelerArg) const override { return eNotImplementedYet; }

  OdUInt32 storedTypeVersion() const { return m_storedTypeVersion; }
  // The stored bytes, rewound.
  OdStreamBuf* storedData() const;
  OdUInt64 storedLength() const;

 protected:
  OdUInt32 m_storedTypeVersion = 0xFFFFFFFFu;
  OdMemoryStreamPtr m_storedData;
};

class OdModelerGeometryOnDemand : public OdDummyModelerGeometry {
 public:
  ODRX_DECLARE_MEMBERS(OdModelerGeometryOnDemand);

  OdResult readModel(OdStreamBuf* stream, OdUInt32* typeAndVersion, bool modelStreamFlag) override;
  OdResult writeModel(OdStreamBuf* stream, OdUInt32 typeAndVersion, bool modelStreamFlag) override;
  bool fillBrep(OdBrBrep& brep) const override;
  bool drawWithFlags(OdGiCommonDraw* draw, OdUInt32 flags, const OdUInt32* isolines) override;
  void drawSilhouettes(OdGiViewportDraw* draw) override;
  bool queryThroughBrep(OdGeMatrix3d& matrix) const override;
  OdResult subentityToEntity(OdInt32 kind, OdInt32 index, OdRxObjectPtr& entity) const override;
  bool hasTrueColorSubentities() const override;
  bool collectEdgeCurves(OdGeCurve3dSharedArray& curves) const override;
  void setFacetResolution(double facetRes) override;
  void transformModel(const OdGeMatrix3d& xform) override;
  bool entitiesFromModel(OdRxObjectPtrArray& entities) override;
  OdResult modelPlane(OdGePlane& plane) const override;
  void dropColorAttributes() override;
  void dropMaterialAttributes() override;
  void dropMapperAttributes() override;
  OdResult setSubentityColor(OdInt32 kind, OdInt32 index, const OdCmColor& color) override;
  OdResult subentityColor(OdInt32 kind, OdInt32 index, OdCmColor& color) const override;
  OdResult setFaceMaterial(OdInt32 kind, OdInt32 index, OdUInt64 materialHandle) override;
  OdResult faceMaterial(OdInt32 kind, OdInt32 index, OdUInt64& materialHandle) const override;
  OdResult setFaceMaterialMapping(OdInt32 kind, OdInt32 index, const OdGeMatrix3d& mapping, OdUInt8 projection,
                                  OdUInt8 tiling, OdUInt8 autoTransform) override;
  OdResult faceMaterialMapping(OdInt32 kind, OdInt32 index, OdGeMatrix3d& mapping, OdUInt8& projection, OdUInt8& tiling,
                               OdUInt8& autoTransform) const override;
  OdResult setDefaultColor(const OdCmColor& color) override;
  OdResult setDefaultMaterial(OdUInt64 materialHandle) override;
  OdResult setDefaultMaterialMapping(const OdGeMatrix3d& mapping, OdUInt8 projection, OdUInt8 tiling,
                                     OdUInt8 autoTransform) override;

  // The modeler's own operations, forwarded alike (3 without a modeler).
  OdResult subentPathsAtMarker(OdInt32 subentType, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                               const OdGeMatrix3d& worldToEye, OdDbFullSubentPathArray& paths,
                               const OdArray<OdDbObjectId>& idPath) const override;
  OdResult subentityGeometryAt(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const override;
  OdResult regionOperationA(OdRxObject* region, OdModelerArg a, OdModelerArg b, double real, bool solid) override;
  OdResult regionOperationB(OdRxObject* region, OdRxObject* object, double real, bool solid) override;
  OdResult modifyWithObject(OdRxObject* object) override;
  OdResult modelOperationA(OdModelerArg a, OdModelerArg b, OdModelerArg c, double real) override;
  OdResult modelOperationB(OdModelerArg a) override;
  OdResult modelOperationC(OdModelerArg a, double real) override;
  OdResult modelOperationD(OdModelerArg a, double real) override;
  OdResult modelOperationE(OdModelerArg a, OdModelerArg b) override;
  OdResult modelOperationF(OdModelerArg a) override;
  OdResult modelOperationG(OdModelerArg a, double first, double second) override;
  OdResult modelOperationH(OdModelerArg a, OdModelerArg b) override;
  OdResult twoRealOperationA(OdModelerArg a, OdModelerArg b, double first, double second) override;
  OdResult twoRealOperationB(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d) override;
  OdResult readOnlyModelerQuery(OdModelerArg a) const override;
  OdResult readOnlyModelerQueryB(OdModelerArg a, OdModelerArg b) const override;
  OdResult objectQueryA(OdModelerArg a, OdRxObject* object, OdModelerArg b) const override;
  OdResult modelQueryA(OdModelerArg a) const override;
  OdResult modelQueryB(OdModelerArg a) const override;
  OdResult modelQueryC(OdModelerArg a) const override;
  OdResult modelQueryD(OdModelerArg a) const override;
  OdResult modelQueryE(OdModelerArg a) const override;
  OdResult modelQueryF(OdModelerArg a) const override;
  OdResult modelQueryG(OdModelerArg a) const override;
  OdResult modelQueryH(OdModelerArg a) const override;
  OdResult solidQueryA(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d) const override;
  OdResult solidQueryB(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d, OdModelerArg e, OdModelerArg f,
                       OdModelerArg g, OdModelerArg h) const override;
  OdResult solidQueryC(OdModelerArg a, OdModelerArg b) const override;
  OdResult solidOperationA(OdModelerArg a, OdModelerArg b, OdModelerArg c) override;
  OdResult solidOperationB(OdModelerArg a, OdModelerArg b, OdModelerArg c) override;
  OdResult solidOperationC() override;
  OdResult solidOperationD(double real) override;
  OdResult solidOperationE(OdModelerArg a) override;
  OdResult solidOperationF(double first, OdModelerArg a, double second, double third) override;
  OdResult regionQueryA(OdModelerArg a) const override;
  OdResult regionQueryB(OdModelerArg a) const override;
  OdResult regionQueryC(OdModelerArg a) const override;
  OdResult surfaceOperationA(OdModelerArg a) const override;
  OdResult surfaceOperationB(double real, OdModelerArg a, OdModelerArg b) const override;
  OdResult surfaceOperationC(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg classFlag) override;
  OdResult surfaceOperationD(OdRxObject* object, OdModelerArg a, OdModelerArg b, OdModelerArg classFlag) override;
  OdResult surfaceOperationE(OdModelerArg a) override;
  OdResult surfaceOperationF(OdModelerArg a) const override;
  OdModelerResultRecord resultRecordQuery(OdModelerArg a) const override;
// clang-format off
#define ODDB_NURBS_ON_DEMAND(entityOperation, modelerOperation, kind, params, args) \
  OdResult modelerOperation params ODDB_NURBS_CONST_##kind override {                 \
    OdModelerGeometryPtr body = materialize();                                        \
    return body.isNull() ? eNotImplementedYet : body->modelerOperation args;          \
  }
  // clang-format on
  ODDB_NURBS_SURFACE_RUN(ODDB_NURBS_ON_DEMAND)
#undef ODDB_NURBS_ON_DEMAND

  // The count of the stored bytes' unusable reals, as the modeler counts them while it makes the
  // real body now, so that the bytes are read once; -1 when the bytes do not make one body of one
  // model (the caller counts them itself then).
  OdInt64 unusableRealsOfLastRead() const override;

  // The real body made from the stored bytes, put into the holder; null without a modeler. The
  // bodies the bytes made go to `bodiesMade` when one is given.
  OdModelerGeometryPtr materialize(std::size_t* bodiesMade = nullptr) const;
  void realizeNow() { materialize(); }

  OdModelerGeometryPtr* m_holder = nullptr;
  bool m_readOption = false;
};

// A dummy through its registered class (OdError 254 while it is not registered).
OdModelerGeometryPtr createDummyModeler();
// An on-demand body bound to the holder (the owner's pointer to its body), read option 1.
OdModelerGeometryPtr createOnDemandModeler(OdModelerGeometryPtr* holder);
// A body from SAT or SAB bytes: the modeler's when one is loaded and the data holds one body,
// else a dummy keeping the bytes; null when neither can be had.
OdModelerGeometryPtr createModelerFromStream(OdStreamBuf* stream, bool modelStreamFlag);

void odRegisterModelerClasses();
void odUnregisterModelerClasses();
