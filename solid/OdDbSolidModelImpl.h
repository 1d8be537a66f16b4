#pragma once
// The implementation shared by 3D solids, regions, bodies and surfaces: the modeler body with the
// model bytes, the cached wires and silhouettes, the edges model, the change GUID and the linked
// entries that a drawing record carries, their DWG and DXF filing, and the drawing of the model
// (through the modeler when one is loaded, else from the cached wires or the model's own edges).

#include "entities/modeler/OdDbModelerGeometryImpl.h"
#include "solid/OdSatFiling.h"
#include "solid/OdSolidWires.h"

class OdDbObjectId;
class OdDbEntity;
class OdCmColor;
struct OdGePoint3d;
struct OdGeVector3d;
class OdGiViewportDraw;

class OdGiDrawableTraits;
class OdDbDxfLoadController;

// Solids and surfaces are cut by section planes: their sub-entity traits say so.
void markSectionable(OdGiDrawableTraits* traits);
// Read check; the model's paths at the marker, their id path the entity's own id.
OdResult modelSubentPathsAtMarker(const OdDbEntity* entity, int subentType, OdInt64 gsMarker,
                                  const OdGePoint3d& pickPoint, const OdGeMatrix3d& worldToEye,
                                  OdDbFullSubentPathArray& paths);

struct OdModelerLinkedEntry {
  OdInt32 first = 0;
  OdInt32 second = 0;
  OdDbObjectId id;
};

class OdDbSolidModelImpl : public OdDbModelerGeometryImpl {
 public:
  OdDbSolidModelImpl();

  // The held body, an on-demand one made first when there is none.
  OdModelerGeometryPtr ensureModelerGeometry() { return fetchModelerGeometry(); }
  OdModelerGeometryPtr& ensureEdgesModel() { return m_edgesModel; }
  // Drops everything derived from the model.
  virtual void invalidateCaches();
  // Replaces the body (the caches go in any case); 0.
  OdResult setModelerGeometry(OdModelerGeometry* model);
  // NOLINTNEXTLINE(rastova-dangling-temporary): the entity holds the body it hands out.
  OdModelerGeometry* modelerGeometryObject() { return ensureModelerGeometry().heldObject(); }
  OdInt32 currentModificationCount() const { return m_modificationCount; }
  // The model read anew from the stream, the caches dropped; null without a stream or a model.
  OdModelerGeometry* loadModel(OdStreamBuf* stream, OdUInt32* typeAndVersion);
  // 1 (wires); surfaces answer 16 and their isoline pair.
  virtual OdUInt32 drawFlags() const { return kModelDrawWires; }
  virtual const OdUInt32* isolineCounts() const { return nullptr; }

  OdResult readDwgModelerFields(OdDbDwgFiler* filer, OdDbObject* owner);
  void writeDwgModelerFields(OdDbDwgFiler* filer, const OdDbObject* owner) const;
  OdResult readDxfModelerFields(OdDbDxfFiler* filer, OdDbObject* owner);
  void writeDxfModelerFields(OdDbDxfFiler* filer) const;

  // The modelling operations: the caches go, the modeler changes the body, the change is counted.
  // A body that only keeps bytes is replaced by a new one of the modeler first; without a modeler
  // the primitives change nothing and the others answer 4.
  void makePrimitive(void (*make)(OdModelerGeometry*, const double*), const double* values);
  // The boolean moves each entity's colour, material and mapper into its model first, so that the
  // result keeps them per face; the other entity's body is consumed on success.
  // This body combined with another model into new entities: 5 for a bad code or no model.
  OdResult combineWithObject(int operation, OdModelerGeometry* other, OdRxObjectPtrArray& results);
  OdResult booleanWith(int operation, OdDbSolidModelImpl* other, OdDbEntity* self = nullptr,
                       OdDbEntity* otherEntity = nullptr);
  // Sub-entity colours (faces 1, edges 2), face materials (by the material's handle) and mappings,
  // through the modeler; 4 without a modeler.
  OdResult setSubentityColor(OdInt32 kind, OdInt32 index, const OdCmColor& color);
  OdResult subentityColor(OdInt32 kind, OdInt32 index, OdCmColor& color);
  OdResult setSubentityMaterial(OdInt32 kind, OdInt32 index, OdUInt64 materialHandle);
  OdResult subentityMaterial(OdInt32 kind, OdInt32 index, OdUInt64& materialHandle);
  OdResult setSubentityMapper(OdInt32 kind, OdInt32 index, const OdGeMatrix3d& mapping, OdUInt8 projection,
                              OdUInt8 tiling, OdUInt8 autoTransform);
  OdResult subentityMapper(OdInt32 kind, OdInt32 index, OdGeMatrix3d& mapping, OdUInt8& projection, OdUInt8& tiling,
                           OdUInt8& autoTransform);
  // A region (holding a body) extruded by a height (|height| > 1e-6) with a taper angle below a
  // right angle: 5 for no region, 145 for the height or angle out of range.
  OdResult extrudeRegion(const OdDbEntity* region, double height, double taperAngle, bool solid);
  OdResult extrudeProfile(OdRxObject* profile, const OdGeVector3d& direction, const void* sweepOptions, bool solid);
  OdResult loftProfiles(const OdRxObjectPtrArray& crossSections, const OdRxObjectPtrArray& guides, OdRxObject* path,
                        const void* loftOptions, bool solid);
  OdResult revolveProfile(OdRxObject* profile, const OdGePoint3d& axisPoint, const OdGeVector3d& axisDirection,
                          double angle, double startAngle, const void* revolveOptions, bool solid);
  OdResult sweepProfile(OdRxObject* profile, OdRxObject* path, const void* sweepOptions, bool solid);
  OdResult edgeLengthSum(double& length);
  // A new entity for one face (1), edge (2) or vertex (3) of the model; 4 without a modeler.
  OdResult subentityToEntity(OdInt32 kind, OdInt32 index, OdRxObjectPtr& entity);

  // The modeler's own operations, passed through with their arguments (OdModelerGeometry); the
  // changes drop the caches first and count a success. A region argument must hold a model, and
  // an object that is asked for must be given (5 otherwise); objects are held for the call.
  OdResult regionOperationA(const OdDbEntity* region, OdModelerArg a, OdModelerArg b, double real, bool solid);
  OdResult regionOperationB(const OdDbEntity* region, OdRxObject* object, double real, bool solid);
  OdResult modifyWithObject(OdRxObject* object);
  OdResult modelOperationA(OdModelerArg a, OdModelerArg b, OdModelerArg c, double real);
  OdResult modelOperationB(OdModelerArg a);
  OdResult modelOperationC(OdModelerArg a, double real);
  OdResult modelOperationD(OdModelerArg a, double real);
  OdResult modelOperationE(OdModelerArg a, OdModelerArg b);
  OdResult modelOperationF(OdModelerArg a);
  OdResult modelOperationG(OdModelerArg a, double first, double second);
  OdResult modelOperationH(OdModelerArg a, OdModelerArg b);
  OdResult twoRealOperationA(OdModelerArg a, OdModelerArg b, double first, double second);
  OdResult twoRealOperationB(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d);
  OdModelerResultRecord resultRecordQuery(OdModelerArg a);
  OdResult modelerQueryF(OdModelerArg a);
  OdResult readOnlyModelerQuery(OdModelerArg a);
  OdResult readOnlyModelerQueryB(OdModelerArg a, OdModelerArg b);
  OdResult objectQueryA(OdModelerArg a, OdRxObject* object, OdModelerArg b);
  OdResult modelQueryA(OdModelerArg a);
  OdResult modelQueryB(OdModelerArg a);
  OdResult modelQueryC(OdModelerArg a);
  OdResult modelQueryD(OdModelerArg a);
  OdResult modelQueryE(OdModelerArg a);
  OdResult modelQueryF(OdModelerArg a);
  OdResult modelQueryG(OdModelerArg a);
  OdResult modelQueryH(OdModelerArg a);

  // The sub-entity paths at a marker (the id path holding the entity's own id), the markers of a
  // path, and a face or edge path as a new entity (null when none is made).
  OdResult subentPathsAtMarker(OdInt32 subentType, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                               const OdGeMatrix3d& worldToEye, OdDbFullSubentPathArray& paths,
                               const OdArray<OdDbObjectId>& idPath);
  OdResult markersAtSubentPath(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers);
  OdDbEntityPtr subentEntity(const OdDbFullSubentPath& path);

  // The held body for a query: the modeler's own made from the stored bytes when it can be had,
  // else the body that keeps them (which answers neutrally); null only when none can be made.
  OdModelerGeometryPtr queryModel();
  // A change through the modeler: caches dropped, the modeler asked, a success counted. Without a
  // body the answer is 3.
  template <class Call>
  OdResult forwardChange(Call call) {
    OdModelerGeometryPtr model = workableModel();
    if (model.isNull()) model = ensureModelerGeometry();
    if (model.isNull()) return eNotImplementedYet;
    invalidateCaches();
    const OdResult result = call(*model);
    if (result == eOk) ++m_modificationCount;
    return result;
  }
  template <class Call>
  OdResult forwardQuery(Call call) {
    OdModelerGeometryPtr model = queryModel();
    if (model.isNull()) return eNotImplementedYet;
    return call(*model);
  }

  // A new colour for the whole entity: the model's own face and edge colours go, and the cached
  // wires take the colour at once instead of being made again. Counted.
  void setColorIndex(OdUInt16 colorIndex, bool doSubents, OdDbEntity* entity) override;
  void setColor(const OdCmColor& color, bool doSubents, OdDbEntity* entity) override;
  void setColorEntryId(const OdDbObjectId& entryId, bool doSubents, OdDbEntity* entity) override;
  // A new material drops the model's own materials, when there is a model (none is made for it);
  // a new mapper drops its mappers. Counted.
  void setMaterialId(const OdDbObjectId& id) override;
  OdResult setMaterialMapper(OdDbEntity* entity, const OdDbMaterialMapping* mapper) override;

  // 147 for degenerate axes, 137 for a matrix that is not a uniform scale; the caches follow.
  OdResult transformBy(const OdGeMatrix3d& xform);

  // The entry hooks of the base.
  void writeModelDxf(OdDbDxfFiler* filer) const override { writeDxfModelerFields(filer); }
  OdResult readModelDxf(OdDbDxfFiler* filer) override { return readDxfModelerFields(filer, nullptr); }
  void writeModelDwg(OdDbDwgFiler* filer) const override { writeDwgModelerFields(filer, nullptr); }
  bool drawWireframe(OdGiWorldDraw* worldDraw) const override;
  bool drawForRegenerationKind(OdGiWorldDraw* worldDraw, OdInt32 kind) const override;
  // The form the entity takes in a file version without such records: shaded faces while the
  // host's save-as mode is 0, else the faces' edges (from the cache for versions above 16).
  bool drawForSave(OdGiWorldDraw* worldDraw, const OdDbEntity* entity, int versionCode) const;
  bool drawModelForExplode(OdGiWorldDraw* worldDraw, const OdDbEntity* entity, OdInt32 versionCode) const override {
    return drawForSave(worldDraw, entity, versionCode);
  }
  OdResult explodeModel(OdRxObjectPtrArray& entities) const override;
  OdResult modelPlane(OdGePlane& plane) const override;
  // The points where the model's edges meet the other entity: a curve, or the edges of another
  // solid model. An empty entity meets nothing; 144 when the modeler gives no edges; 3 for an
  // entity of another kind.
  OdResult intersectModelWith(const OdDbEntity* other, OdInt32 intersectKind, const OdGePlane* projection,
                              OdGePoint3dArray& points) const override;
  // The model's edge curves placed where the body is; false when the modeler gives none.
  bool worldEdgeCurves(OdGeCurve3dSharedArray& curves);
  void resetCachedData() override { const_cast<OdDbSolidModelImpl*>(this)->invalidateCaches(); }

  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  // The drawing by regeneration kind: isolines from the cache (made anew through the modeler when
  // they do not fit) and the edges for the standard display, shaded faces or the face walk for
  // the others. Answers false so that the viewport drawing follows.
  bool worldDrawModeler(OdGiWorldDraw* worldDraw, const OdDbEntity* entity) const;
  // The silhouette of the view when DISPSILH is on, kept per viewport while the view holds.
  void viewportDrawModeler(OdGiViewportDraw* draw, const OdDbEntity* entity) const;
  // Every loop's edges (regions in the standard display).
  void drawFacesAndEdges(OdGiWorldDraw* worldDraw) const;
  void drawIsolinesCached(OdGiWorldDraw* worldDraw, const OdDbEntity* entity, OdUInt32 flags, bool useCache,
                          bool transient) const;
  bool drawCachedIsolines(OdGiWorldDraw* worldDraw, const OdDbEntity* entity, OdInt32 count) const;
  bool drawCachedSilhouettes(OdGiViewportDraw* draw, const OdDbEntity* entity) const;
  // Cached wires may not be replayed: the entity or a face or edge has a true colour.
  bool cachedWiresStale(const OdDbEntity* entity) const;

  // The model waiting in the drawing's data storage, taken now.
  void takeStoredModel(const OdDbObject* owner) const {
    if (m_modelInStorage) takeModelFromStorage(owner);
  }
  // The entity of a body read from a file that holds a real no model can hold (not finite, or
  // beyond what a length may be) is left out of the drawing, erased as the loaders leave out what
  // they cannot take, and named once: to the DXF load when one is given, so that it counts with
  // the entities that load leaves out, else to the host.
  void leaveOutUnusableBody(OdDbObject* owner, OdDbDxfLoadController* loader = nullptr);

  // Whether the model could be read for drawing without the modeler; false until first drawn.
  bool modelUnreadable() const { return m_modelUnreadable; }
  // The edges the entity shows without the modeler, made from the model once.
  const wrWireArray& fallbackWires() const;
  // The exact edge curves the wires name, taken from the edges model the first time they are
  // needed (one empty holder when they cannot be had); null when no wire names one.
  const OdGeCurve3dSharedArray* exactCurvesFor(const wrWireArray& wires) const;

  bool m_hasWirePoint = false;
  OdGePoint3d m_wirePoint;
  wrSilhouetteCache m_silhouettes;
  ModelerWireCache m_isolineCache;
  OdModelerGeometryPtr m_edgesModel;
  OdInt32 m_changeGuidTail = 0;
  bool m_changeGuidFlag = false;
  OdModelerGuid m_changeGuid;
  // Whether the last save step appended the change GUID to the extended data, where the saved
  // object keeps it in memory: the next save step takes it off first.
  bool m_changeGuidParked = false;
  OdArray<OdModelerLinkedEntry, OdObjectsAllocator<OdModelerLinkedEntry>> m_linkedEntries;
  bool m_modelStreamFlag = true;
  OdInt32 m_modificationCount = 0;

 protected:
  OdModelerGeometryPtr makeModelerGeometry() override;
  // The held body when the modeler can work on it, else a new empty one of the modeler (held from
  // then on), else null.
  OdModelerGeometryPtr workableModel();
  // The model of a record whose bytes wait in the drawing's data storage, taken when first needed.
  void takeModelFromStorage(const OdDbObject* owner) const;
  // Whether the bytes the held body keeps hold a real no model can hold (not finite, or beyond
  // what a length may be); false for a body that keeps none.
  bool storedBodyUnusable() const;
  // The body of a DXF record follows in the drawing's data storage: the load weighs it after its
  // last section.
  void queueStoredBodyCheck(OdDbDxfFiler* filer, OdDbObject* owner);
  // The held body when a modeler can draw it.
  bool modelerDraws(OdModelerGeometryPtr& model) const;
  void drawWithoutModeler(OdGiWorldDraw* worldDraw) const;

 private:
  mutable bool m_modelInStorage = false;
  mutable bool m_fallbackMade = false;
  mutable bool m_modelUnreadable = false;
  // The body read from a file holds a real no model can hold; the entity is left out once.
  mutable bool m_unusableBody = false;
  bool m_unusableBodyLeftOut = false;
  mutable wrWireArray m_fallbackWires;
  mutable OdGeCurve3dSharedArray m_edgeCurves;
  mutable OdUInt64 m_storageHandle = 0;
  mutable OdDbDatabase* m_storageDatabase = nullptr;
};
