#pragma once
// Root of the graphical database objects: the common drawing properties (colour, layer, linetype,
// lineweight, plot style, material, visual styles, visibility, shadows, transparency), their filing and
// the entry points of the geometric operations. The properties live in OdDbEntityImpl.

#include "database/object/OdDbObject.h"
#include "database/color/OdCmColor.h"
#include "runtime/base/OdCmRawColor.h"
#include "geometry/math/OdGeArrays.h"
#include "database/entity/OdDbFullSubentPath.h"

#include <memory>

class OdDbEntityImpl;
class OdDbBlockTableRecord;
class OdDbMaterialMapping;
class OdGeMatrix3d;
class OdGePlane;
class OdGeExtents3d;
class OdModelerGeometry;
class OdStreamBuf;
struct OdGeVector3d;
class OdDbEntity;
using OdDbEntityPtr = OdSmartPtr<OdDbEntity>;
using OdDbMaterialMappingPtr = OdSmartPtr<OdDbMaterialMapping>;
using OdRxObjectPtrArray = OdArray<OdRxObjectPtr, OdObjectsAllocator<OdRxObjectPtr>>;
struct OdGePoint3d;
// Grip records (OdDbEntityOverrule.h) and the class data of grips that move.
struct OdDbGripDataRecord;
using OdDbGripDataPtr = std::shared_ptr<OdDbGripDataRecord>;
using OdDbGripDataPtrArray = OdArray<OdDbGripDataPtr>;
using OdDbVoidPtrArray = OdArray<void*>;

class OdDbEntity : public OdDbObject {
 public:
  // Registered as the abstract root "AcDbEntity" (rxInit: OdError 312 when already registered;
  // rxUninit: 254 when not).
  ODRX_DECLARE_MEMBERS(OdDbEntity);

  // Takes ownership of the implementation. Entity classes hand in an OdDbEntityImpl (or one derived
  // from it); an object implementation of another kind keeps only the object-level behaviour.
  explicit OdDbEntity(OdDbObjectImpl* impl);

  // Overrides of inherited operations, in their inherited order.
  void copyContentsFrom(const OdRxObject* source) override;
  // Hands the properties to the traits: answer 0x01, with 0x10 when invisible.
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  OdResult drawableExtents(OdGeExtents3d& extents) const override;
  void identityHandOverHook(OdDbObject* newObject) override;
  void identitySwapHook(const OdDbObjectId& otherId, bool swapXData, bool swapExtDict) override;
  OdResult readDxf(OdDbDxfFiler* filer) override;
  void writeDxf(OdDbDxfFiler* filer) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;
  void applyUndoRecord(OdDbDwgFiler* undoFiler, OdRxClass* recordClass) override;
  void attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) override;
  OdDbEntity* asEntity() override;
  OdDbObjectPtr makeDeepCopyDefault(OdDbIdMapping& idMap) const override;
  OdDbObjectPtr makeWblockCopyDefault(OdDbIdMapping& idMap) const override;

  // The entity's own virtual operations, in their fixed order.
  // Colour, transparency, plot style.
  virtual OdResult setColorFrom(const OdCmColor& color, bool doSubents = true);
  // The raw colour; a linked colour-book entry's colour when there is one.
  virtual OdCmRawColor colorObject() const;
  virtual OdResult setColorIndexValue(OdUInt16 colorIndex, bool doSubents = true);
  virtual OdResult setColorEntryId(const OdDbObjectId& entryId, bool doSubents = true);
  virtual OdResult setTransparencyValue(const OdUInt32& transparency, bool doSubents = true);
  // 286 while the drawing uses colour-dependent plot styles.
  virtual OdResult setPlotStyleRef(OdUInt8 kind, const OdDbObjectId& plotStyleId, bool doSubents = true);
  // Plot style names, layer, linetype, material, visual style.
  // An entry of the plot style name dictionary (a placeholder entry is made for a new name);
  // "ByLayer" and "ByBlock" in any case give those kinds. OdError 122 without a database.
  virtual OdResult setPlotStyleByName(const OdString& name, bool doSubents = true);
  // 447 for a hidden layer (old or new) unless allowHidden; that test comes before the write check.
  virtual OdResult setLayerById(const OdDbObjectId& layerId, bool doSubents = true, bool allowHidden = false);
  virtual OdResult setLayerByName(const OdString& name, bool doSubents = true, bool allowHidden = false);
  virtual OdResult setLinetypeById(const OdDbObjectId& linetypeId, bool doSubents = true);
  virtual OdResult setLinetypeByName(const OdString& name, bool doSubents = true);
  virtual OdResult setMaterialById(const OdDbObjectId& materialId, bool doSubents = true);
  virtual OdResult setMaterialByName(const OdString& name, bool doSubents = true);
  // Index 0 to 2; 28 otherwise.
  virtual OdResult setVisualStyleId(const OdDbObjectId& visualStyleId, int index, bool doSubents = true);
  // Material mapping, scale, visibility, lineweight.
  virtual OdDbMaterialMappingPtr materialMapping() const;
  virtual OdResult setMaterialMapping(const OdDbMaterialMapping* mapper, bool doSubents = true);
  virtual OdResult setLinetypeScaleValue(double scale, bool doSubents = true);
  // 1 invisible, anything else visible.
  virtual OdResult setVisibilityState(OdInt32 visibility, bool doSubents = true);
  virtual OdResult setLineweightValue(OdInt32 lineweight, bool doSubents = true);
  // The two shadow flags (display bits 0x02 and 0x01); true means the bit is clear.
  virtual bool secondDisplayFlagClear() const;
  virtual void setSecondDisplayFlag(bool clear);
  virtual bool firstDisplayFlagClear() const;
  virtual void setFirstDisplayFlag(bool clear);
  // Plane queries.
  virtual int constantOneQuery() const;
  virtual bool liesInPlane() const;
  virtual OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const;
  // Geometric entry points. While overruling is on, the head overrule of the entry point's kind for
  // the entity's class gets the call; otherwise (or without one) the default below runs.
  virtual OdResult applyTransform(const OdGeMatrix3d& xform);
  virtual OdResult transformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const;
  virtual OdResult explodeToList(OdRxObjectPtrArray& entities) const;
  // Run at the end of applyDatabaseDefaults; nothing here.
  virtual void applyClassDefaults(OdDbDatabase* database, bool doSubents);
  // The operation without arguments of the properties overrule list; nothing by default.
  virtual void noArgOverrulableOpDefault();
  virtual void noArgOverrulableOp();
  virtual bool isSnappable() const;
  virtual OdResult gripPointList(OdGePoint3dArray& points) const;
  virtual OdResult moveGripPoints(const OdGeIntArray& indices, const OdGeVector3d& offset);
  virtual OdResult stretchPointList(OdGePoint3dArray& points) const;
  virtual OdResult moveStretchPoints(const OdGeIntArray& indices, const OdGeVector3d& offset);
  virtual void emptyEntityHook();
  virtual void gripStatusNotice(int status);
  virtual bool copyForDragging() const;
  virtual bool hideForDragging() const;
  // The entity drawn into the form of a file of the version code; by default its world drawing.
  virtual bool drawForExplode(OdGiWorldDraw* worldDraw, OdInt32 versionCode) const;
  virtual OdResult compoundObjectTransform(OdGeMatrix3d& xform) const;
  // Grips as records, snap points, intersections and sub-entities: each offered to the head
  // overrule of its list first, else its default below.
  virtual OdResult gripData(OdDbGripDataPtrArray& records, double viewUnitSize, int gripSize,
                            const OdGeVector3d& viewDirection, int flags) const;
  virtual OdResult moveGripData(const OdDbVoidPtrArray& appData, const OdGeVector3d& offset, int flags);
  virtual OdResult snapPointList(int snapMode, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                 const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                                 OdGePoint3dArray& points) const;
  virtual OdResult snapPointListWithMatrix(int snapMode, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                           const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                                           OdGePoint3dArray& points, const OdGeMatrix3d& insertion) const;
  virtual OdResult intersectEntitiesOnPlane(const OdDbEntity* other, int kind, const OdGePlane& plane,
                                            OdGePoint3dArray& points, OdInt64 thisMarker, OdInt64 otherMarker) const;
  virtual OdResult intersectEntities(const OdDbEntity* other, int kind, OdGePoint3dArray& points, OdInt64 thisMarker,
                                     OdInt64 otherMarker) const;
  virtual OdResult subentPathsAtMarker(int subentType, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                       const OdGeMatrix3d& worldToEye, OdDbFullSubentPathArray& paths,
                                       const OdArray<OdDbObjectId>* insertStack) const;
  virtual OdResult markersAtSubentPath(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const;
  virtual OdResult subentGripData(const OdDbFullSubentPath& path, OdDbGripDataPtrArray& records, double viewUnitSize,
                                  int gripSize, const OdGeVector3d& viewDirection, int flags) const;
  virtual OdResult moveSubentGripData(const OdDbFullSubentPathArray& paths, const OdDbVoidPtrArray& appData,
                                      const OdGeVector3d& offset, int flags);
  virtual OdResult appendSubentPaths(const OdDbFullSubentPathArray& paths);
  virtual OdResult dropSubentPaths(const OdDbFullSubentPathArray& paths);
  virtual OdDbEntityPtr subentEntity(const OdDbFullSubentPath& path) const;
  virtual OdResult transformSubentPathList(const OdDbFullSubentPathArray& paths, const OdGeMatrix3d& xform);
  // Pass-through operations of the sub-entity list without a settled meaning.
  virtual OdResult subentOverruleOpA(void* first, void* second);
  virtual OdResult subentOverruleOpB(void* first, void* second);
  virtual void subentOverruleOpC(void* first, void* second);
  // Sets or clears the highlight of the whole entity (a path without ids) or of the sub-entity
  // path's markers: offered to the head highlight overrule first, else highlightDefault.
  virtual void highlightThroughOverrule(const OdDbFullSubentPath& path, bool markersOnly, bool highlight) const;
  // The identity here; planar classes answer their plane.
  virtual void entityCoordinateSystem(OdGeMatrix3d& xform) const;
  // Defaults behind the entry points.
  // 4 for an orthogonal matrix of uniform scale, else 137.
  virtual OdResult applyTransformDefault(const OdGeMatrix3d& xform);
  virtual OdResult transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const;
  virtual OdResult explodeDefault(OdRxObjectPtrArray& entities) const;
  virtual OdResult compoundObjectTransformDefault(OdGeMatrix3d& xform) const;
  virtual bool copyForDraggingDefault() const;
  virtual bool hideForDraggingDefault() const;
  virtual void gripStatusNoticeDefault(int status);
  virtual bool isSnappableDefault() const;
  // Through the class's grip points extension; 3 without one.
  virtual OdResult gripDataDefault(OdDbGripDataPtrArray& records, double viewUnitSize, int gripSize,
                                   const OdGeVector3d& viewDirection, int flags) const;
  virtual OdResult moveGripDataDefault(const OdDbVoidPtrArray& appData, const OdGeVector3d& offset, int flags);
  virtual OdResult snapPointListDefault(int snapMode, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                        const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                                        OdGePoint3dArray& points) const;
  virtual OdResult snapPointListWithMatrixDefault(int snapMode, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                                  const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                                                  OdGePoint3dArray& points, const OdGeMatrix3d& insertion) const;
  virtual OdResult subentGripDataDefault(const OdDbFullSubentPath& path, OdDbGripDataPtrArray& records,
                                         double viewUnitSize, int gripSize, const OdGeVector3d& viewDirection,
                                         int flags) const;
  virtual OdResult moveSubentGripDataDefault(const OdDbFullSubentPathArray& paths, const OdDbVoidPtrArray& appData,
                                             const OdGeVector3d& offset, int flags);
  // Through the class's intersection extension; 3 without one.
  virtual OdResult intersectEntitiesOnPlaneDefault(const OdDbEntity* other, int kind, const OdGePlane& plane,
                                                   OdGePoint3dArray& points, OdInt64 thisMarker,
                                                   OdInt64 otherMarker) const;
  virtual OdResult intersectEntitiesDefault(const OdDbEntity* other, int kind, OdGePoint3dArray& points,
                                            OdInt64 thisMarker, OdInt64 otherMarker) const;
  // 4 ("Not applicable") for the path operations and A, B; nothing for C; a null entity.
  virtual OdResult subentPathsAtMarkerDefault(int subentType, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                              const OdGeMatrix3d& worldToEye, OdDbFullSubentPathArray& paths,
                                              const OdArray<OdDbObjectId>* insertStack) const;
  virtual OdResult markersAtSubentPathDefault(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const;
  virtual OdResult appendSubentPathsDefault(const OdDbFullSubentPathArray& paths);
  virtual OdResult dropSubentPathsDefault(const OdDbFullSubentPathArray& paths);
  virtual OdDbEntityPtr subentEntityDefault(const OdDbFullSubentPath& path) const;
  virtual OdResult transformSubentPathListDefault(const OdDbFullSubentPathArray& paths, const OdGeMatrix3d& xform);
  virtual OdResult subentOverruleOpADefault(void* first, void* second);
  virtual OdResult subentOverruleOpBDefault(void* first, void* second);
  virtual void subentOverruleOpCDefault(void* first, void* second);
  // Builds the graphics paths of the highlight and hands them to the entity's cache node; nothing
  // without a node.
  virtual void highlightDefault(const OdDbFullSubentPath& path, bool markersOnly, bool highlight) const;
  // Through the class's grip points extension; 3 without one.
  virtual OdResult gripPointListDefault(OdGePoint3dArray& points) const;
  // Through the extension; without one 5 for no index, else the whole entity moves by the offset
  // through applyTransform.
  virtual OdResult moveGripPointsDefault(const OdGeIntArray& indices, const OdGeVector3d& offset);
  virtual OdResult stretchPointListDefault(OdGePoint3dArray& points) const;
  virtual OdResult moveStretchPointsDefault(const OdGeIntArray& indices, const OdGeVector3d& offset);
  // 1 when invisible, else 0.
  virtual OdInt32 visibilityDefault() const;
  virtual OdResult setVisibilityDefault(OdInt32 visibility, bool doSubents);
  // eNullExtents here; classes with geometry answer their extents.
  virtual OdResult geometricExtents(OdGeExtents3d& extents) const;
  // The box around what the entity draws, measured by drawing it; eNullExtents when it draws
  // nothing finite. What geometricExtents answers for a class without recorded graphics.
  OdResult extentsAsDrawn(OdGeExtents3d& extents) const;
  // The pieces of explodeToList appended to the block record (each given the entity's extended
  // data), their ids to the array when one is given; the explode result. A piece that is no entity
  // throws OdError_NotThatKindOfClass, a null block record OdError 5.
  virtual OdResult explodeIntoOwner(OdDbBlockTableRecord* owner, OdArray<OdDbObjectId>* ids = nullptr) const;
  // The same through explodeGeometryToList, without the extended data.
  virtual OdResult explodeGeometryIntoOwner(OdDbBlockTableRecord* owner, OdArray<OdDbObjectId>* ids = nullptr) const;
  // What the entity draws, as plain geometry entities (nested drawables drawn in as well); eOk, or
  // eCanNotExplodeEntity when nothing was drawn.
  virtual OdResult explodeGeometryToList(OdRxObjectPtrArray& entities) const;
  // A region's, body's, solid's or surface's model read anew from the stream (write check), its
  // cached drawing dropped; the model, or null for an entity without one or when none can be made.
  virtual OdModelerGeometry* loadModelFromStream(OdStreamBuf* stream, OdUInt32* typeAndVersion);

  // Non-virtual getters, each after the read check.
  // Layer "0" when none is stored (written back when it is this database's).
  OdDbObjectId fetchLayerId() const;
  OdString fetchLayerName() const;
  // The BYLAYER linetype when none is stored.
  OdDbObjectId fetchLinetypeId() const;
  OdString fetchLinetypeName() const;
  // By the material kind when none is stored: "ByLayer", "ByBlock", "Global" or null.
  OdDbObjectId fetchMaterialId() const;
  OdInt16 fetchColorIndex() const;
  OdCmColor fetchColor() const;
  OdUInt32 fetchTransparency() const;
  double fetchLinetypeScale() const;
  OdInt32 fetchLineweight() const;
  OdUInt8 fetchPlotStyleKind() const;
  // The plot style id, the dictionary's default entry when none is stored.
  OdDbObjectId fetchPlotStyleId() const;
  OdDbObjectId fetchColorEntryId() const;
  // Null for an index above 2.
  OdDbObjectId fetchVisualStyleId(int index) const;
  OdUInt8 fetchShadowFlags() const;
  // 1 invisible, 0 visible.
  OdInt32 effectiveVisibility() const;
  // The block table record that finally owns the entity.
  OdDbObjectId owningBlockId() const;

  // Entity-level operations.
  // Current header values ("CLAYER", "CELTYPE", ...) for a new entity; OdError 122 without any
  // database, 40 when the given one is not the entity's.
  void applyDatabaseDefaults(OdDbDatabase* database = nullptr, bool doSubents = false);
  // Takes over the other entity's properties (and, with doSubents, its sub-entities do too).
  void adoptPropertiesOf(const OdDbEntity* other, bool doSubents = false);

  // The entity implementation; null when the object was built over another implementation.
  OdDbEntityImpl* entityImpl() const;

 protected:
  ~OdDbEntity() override = default;
};

// A piece of an explosion as an entity; OdError_NotThatKindOfClass when it is none.
OdDbEntityPtr odDbPieceAsEntity(const OdRxObjectPtr& piece);
