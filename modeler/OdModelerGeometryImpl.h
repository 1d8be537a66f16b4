#pragma once
// The modeler bodies: one ACIS model each. The NR body answers queries and edits over the model
// without drawing; the full body adds the B-rep renderer and the B-rep bound at the first draw.

#include <memory>

#include "entities/modeler/OdDbModelerGeometryInterfaces.h"
#include "modeler/brep/OdBrEntity.h"
#include "modeler/render/OdBrepRenderer.h"

namespace ACIS {
class File;
}

class OdIBrFile;
class OdRxClass;
class OdRxModule;

// A reference on the module that owns the class, held while the holder lives: the module is not
// unloaded under an object made of its classes.
class OdOwningModuleHold {
 public:
  explicit OdOwningModuleHold(const OdRxClass* cls);
  ~OdOwningModuleHold();
  OdOwningModuleHold(const OdOwningModuleHold&) = delete;
  OdOwningModuleHold& operator=(const OdOwningModuleHold&) = delete;
  OdRxModule* module() const { return m_module; }

 private:
  OdRxModule* m_module = nullptr;
};

class OdModelerGeometryNRImpl : public OdModelerGeometry {
 public:
  ODRX_DECLARE_MEMBERS(OdModelerGeometryNRImpl);
  OdModelerGeometryNRImpl();
  ~OdModelerGeometryNRImpl() override;

  // The operations the entities call.
  OdResult readModel(OdStreamBuf* stream, OdUInt32* typeAndVersion, bool modelStreamFlag) override;
  OdInt64 unusableRealsOfLastRead() const override { return m_unusableRealsRead; }
  // What the reading of a model handed to setFile counted.
  void noteUnusableRealsRead(OdInt64 count) { m_unusableRealsRead = count; }
  OdResult writeModel(OdStreamBuf* stream, OdUInt32 typeAndVersion, bool modelStreamFlag) override;
  bool fillBrep(OdBrBrep& brep) const override;
  void transformModel(const OdGeMatrix3d& matrix) override;
  OdResult modelPlane(OdGePlane& plane) const override { return regionPlane(plane); }
  // The model broken up: a region, surface or body per face model, a curve entity per wire or
  // face-boundary curve, a point per free vertex, placed by the body's transform.
  bool entitiesFromModel(OdRxObjectPtrArray& entities) override;
  // A new entity for one face (1), edge (2) or vertex (3) of the model; 5 when none is made.
  OdResult subentityToEntity(OdInt32 kind, OdInt32 index, OdRxObjectPtr& entity) const override;
  // Graphics markers are 4 x index + kind (face 1, edge 2, vertex 3). The paths of the wanted kind
  // a marker stands for (an edge's marker gives the faces that use the edge), and the markers of a
  // face (its own, then one per coedge of its loops) or an edge.
  virtual OdResult subentPathsByGsMarker(OdInt32 kind, OdInt32 marker, const OdArray<OdDbObjectId>& ids,
                                         OdArray<OdBrSubentPath>& paths) const;
  virtual OdResult gsMarkersOfSubentity(const OdBrSubentPath& path, OdArray<OdInt32>& markers) const;
  // Binds the access object to the sub-entity of the path, whose last id is the entity that owns
  // the body: a face, edge or vertex to kinds 1, 2 or 3 (index 0 is 28), the brep to kind 0, any
  // other kind 189; another access object 4, no ids 21, an id that does not open 5,
  // OdError_NotThatKindOfClass for an object that is no entity; 5 when the binding fails.
  OdResult bindBrEntityToPath(OdBrEntity& entity, const OdBrSubentPath& path) const;
  OdResult bindBrEntityToPath(OdBrBrep& brep, const OdBrSubentPath& path) const;
  // The same two through the entities' interface: a marker or index beyond 32 bits names nothing.
  // Paths are appended only when the whole answer is 0.
  OdResult subentPathsAtMarker(OdInt32 subentType, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                               const OdGeMatrix3d& worldToEye, OdDbFullSubentPathArray& paths,
                               const OdArray<OdDbObjectId>& idPath) const override;
  OdResult subentityGeometryAt(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const override;

  // The NURBS-surface queries, over the model's only face when it is a spline face: 5 without a
  // model, with a second face or for another surface. The weights the definition carries are not
  // given by the first two. controlPointAt throws OdError 28 for an index outside the net and
  // answers the closed-in-u query in its flag and result.
  OdResult nurbSurfaceData(int& degreeU, int& degreeV, bool& rational, int& countU, int& countV,
                           OdGePoint3dArray& controlPoints, OdGeDoubleArray& knotsU,
                           OdGeDoubleArray& knotsV) const override;
  OdResult surfaceTriple(OdGePoint3dArray& controlPoints, int& countU, int& countV) const override;
  OdResult controlPointAt(int uIndex, int vIndex, OdGePoint3d& point, double& weight, bool& flag) const override;
  OdResult controlPointCountU(int& count) const override;
  OdResult controlPointCountV(int& count) const override;
  OdResult knotCountU(int& count) const override;
  OdResult knotCountV(int& count) const override;
  OdResult knotsU(OdGeDoubleArray& knots) const override;
  OdResult knotsV(OdGeDoubleArray& knots) const override;
  OdResult degreeU(int& degree) const override;
  OdResult degreeV(int& degree) const override;
  OdResult isClosedU(bool& closed) const override;
  OdResult isClosedV(bool& closed) const override;
  OdResult isPeriodicU(bool& periodic) const override;
  OdResult isPeriodicV(bool& periodic) const override;
  OdResult periodU(double& period) const override;
  OdResult periodV(double& period) const override;
  OdResult nurbsQueryS(bool& closed) const override { return isClosedU(closed); }
  void dropColorAttributes() override;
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
  void dropMaterialAttributes() override;
  void dropMapperAttributes() override;

  // The rest of the body's operations.
  OdResult writeModelConst(OdStreamBuf* stream, OdUInt32 typeAndVersion, bool modelStreamFlag) const;
  virtual bool bodyTransform(OdGeMatrix3d& matrix) const;
  void makeBox(double xLength, double yLength, double zLength) override;
  void makeFrustum(double height, double baseXRadius, double baseYRadius, double topXRadius) override;
  void makeSphere(double radius) override;
  void makeTorus(double majorRadius, double minorRadius) override;
  void makeWedge(double xLength, double yLength, double zLength) override;
  virtual bool hasTrueColor() const;
  bool queryThroughBrep(OdGeMatrix3d& matrix) const override { return bodyTransform(matrix); }
  bool hasTrueColorSubentities() const override { return hasTrueColor(); }
  // Without a model there are no curves to give, and that is no failure.
  bool collectEdgeCurves(OdGeCurve3dSharedArray& curves) const override;
  virtual OdResult regionPlane(OdGePlane& plane) const;
  virtual OdInt32 bodyClassification() const;
  OdResult edgeLengthSum(double& length) const override;
  virtual OdResult clearModel();
  virtual bool isNullModel() const { return !m_model; }
  virtual OdResult flushCaches();
  virtual bool setFileReal(double scale);
  virtual bool fileReal(double& scale) const;
  // The model's file-level B-rep access; null without a model.
  OdIBrFile* brepFile() const;

  // Takes the model over (may be null); the old one goes after the caches are flushed.
  virtual void setFile(ACIS::File* model);
  virtual void turnRenderCacheOn() {}
  virtual void turnRenderCacheOff(bool deleteCache) { (void)deleteCache; }
  virtual bool isRenderCacheOn() const { return false; }
  ACIS::File* file() const { return m_model.get(); }

 protected:
  template <class Build>
  void rebuild(Build build);
  std::unique_ptr<ACIS::File> m_model;
  // What the last readModel of a stream counted; -1 when it failed.
  OdInt64 m_unusableRealsRead = -1;
};

class OdModelerGeometryImpl : public OdModelerGeometryNRImpl {
 public:
  ODRX_DECLARE_MEMBERS(OdModelerGeometryImpl);
  OdModelerGeometryImpl();
  ~OdModelerGeometryImpl() override;

  void setFacetResolution(double resolution) override { applyFacetResolution(resolution); }
  bool drawWithFlags(OdGiCommonDraw* draw, OdUInt32 flags, const OdUInt32* isolines) override;
  void drawSilhouettes(OdGiViewportDraw* draw) override { drawSilhouettesOf(draw); }
  // False when the resolution was not taken (settings not following it, or out of range).
  bool applyFacetResolution(double resolution);
  bool drawSilhouettesOf(OdGiViewportDraw* draw);
  void transformModel(const OdGeMatrix3d& matrix) override;
  OdResult flushCaches() override;
  void turnRenderCacheOn() override;
  void turnRenderCacheOff(bool deleteCache) override;
  bool isRenderCacheOn() const override;
  OdBrepRendererImpl* renderer() const { return m_renderer.get(); }

 private:
  bool prepareRenderer();
  OdOwningModuleHold m_moduleHold;
  std::unique_ptr<OdBrepRendererImpl> m_renderer;
  OdBrBrep m_cachedBrep;
};
