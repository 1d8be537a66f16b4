#pragma once
// The common base of the nine dimension entities ("AcDbDimension"): definition point, text,
// measurement, style with per-entity overrides of every dimension variable, and the anonymous "*D"
// block that holds what the dimension shows. The block is drawn placed by the block transform; the
// recompute module rebuilds it through OdDbDimensionRecomputePE.

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/color/OdCmColor.h"
#include "database/entity/OdDbEntity.h"
#include "database/header/OdDimVarAccess.h"
#include "database/object/OdDbObjectId.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/strings/OdString.h"

class OdDbDimStyleTableRecord;
class OdDbDimension;
class OdDbDimensionObjectContextData;
using OdDbDimensionPtr = OdSmartPtr<OdDbDimension>;

// The layer whose dimensions show dimensional constraints.
extern const OdChar* const kConstraintDimensionLayer;

class OdDbDimension : public OdDbEntity {
 public:
  // rxInit: OdError 312 when already registered; rxUninit: 254 when not.
  ODRX_DECLARE_MEMBERS(OdDbDimension);
  explicit OdDbDimension(OdDbObjectImpl* impl);

  // The object as a dimension; null for null or another class.
  static OdDbDimension* cast(const OdRxObject* object);

  // Plain fields (read check / write check).
  OdGeVector3d fetchNormal() const;
  // A vector of no length (1e-10) is OdError 5; stored unit length.
  void assignNormal(const OdGeVector3d& normal);
  // The height of the dimension plane (the text position's z in the plane).
  double fetchElevation() const;
  void assignElevation(double elevation);
  // The user text (DXF 1): empty for the measurement, "<>" stands for it, " " hides it.
  OdString fetchDimensionText() const;
  void assignDimensionText(const OdString& text);
  double fetchTextRotation() const;
  void assignTextRotation(double rotation);
  double fetchHorizontalRotation() const;
  void assignHorizontalRotation(double rotation);
  OdInt32 fetchTextAttachment() const;
  OdInt32 fetchTextLineSpacingStyle() const;
  double fetchTextLineSpacingFactor() const;
  void assignTextLineSpacingFactor(double factor);
  bool fetchArrowFlip1() const;
  bool fetchArrowFlip2() const;
  void assignArrowFlip1(bool flipped);
  // -1 until a recompute measured the dimension.
  double fetchMeasurement() const;
  void assignMeasurement(double value);
  // The oblique angle of the linear kinds (0: extension lines perpendicular to the line).
  double fetchObliqueAngle() const;
  void assignObliqueAngle(double angle);
  // The definition point as stored, without annotation scale data.
  OdGePoint3d fetchDefinitionPointPlain() const;
  // The block's placement: (0,0) position, (1,1,1) scale and rotation 0 again.
  void resetBlockPlacement();
  OdGePoint3d fetchBlockPosition() const;
  // Write check; a world point, kept as x and y in the dimension plane.
  void assignBlockPosition(const OdGePoint3d& point);

  // DIMFXLON and DIMFXL as they apply.
  bool fixedExtensionLineOn() const;
  double fixedExtensionLineLength() const;
  // DIMTFILL, with DIMTFILLCLR copied into the colour.
  OdInt16 fetchTextFill(OdCmColor& color) const;
  // "ACAD_DSTYLE_DIMTALN" of the dimension, else the style's DIMTALN.
  bool fetchDimtaln() const;
  // "ACAD_DSTYLE_DIMINSPECT": on (value 1), shape flags, label and rate.
  bool isInspection() const;
  OdInt16 inspectionShape() const;
  OdString inspectionLabel() const;
  OdString inspectionRate() const;

  // Text placement in world coordinates; the current scale's data when it is not the default one.
  OdGePoint3d fetchTextPosition() const;
  void assignTextPosition(const OdGePoint3d& point);
  bool isUsingDefaultTextPosition() const;
  void useSetTextPosition();
  void useDefaultTextPosition();

  // P x T x S x R: the plane, the block position at the elevation, the block scale and rotation.
  OdGeMatrix3d blockTransform() const;

  // Style.
  OdDbObjectId fetchDimensionStyle() const;
  // Moves the persistent reactor link from the old style to the new one, then stores the id.
  void assignDimensionStyle(const OdDbObjectId& styleId);
  // Fills the record (open for write) with the variables in force for this dimension.
  void fetchDimstyleData(OdDbDimStyleTableRecord* record) const;
  // Makes the overrides the differences between the record and the style.
  void assignDimstyleData(const OdDbDimStyleTableRecord* record);
  // DIMLTYPE, DIMLTEX1, DIMLTEX2: the value in force, else the style record's.
  OdDbObjectId effectiveDimltype() const;
  OdDbObjectId effectiveDimltex1() const;
  OdDbObjectId effectiveDimltex2() const;
  // When the style id is null, erased or missing: the current style and the current variables.
  void repairDimensionStyle();

  // Block.
  // The current scale's block when the dimension has scale data, else its own.
  OdDbObjectId fetchDimBlockId() const;
  // Stores the id and whether the block is this dimension's only; a non-null id drops the block
  // held in memory; the current scale's data takes the id too.
  void assignDimBlockId(const OdDbObjectId& blockId, bool blockIsOwn = true);
  // The block of a dimension outside a database.
  void assignMemoryBlock(OdDbBlockTableRecord* block);
  // The block to read (kForRead) or to fill (kForWrite: the own block, or a new "*D" one). Null when
  // there is none to read. Another class where a block is expected is OdError_NotThatKindOfClass.
  OdDbObjectPtr dimBlockForMode(OdDb::OpenMode mode);
  OdDbBlockTableRecordPtr openDimBlockForWrite();
  bool blockUsedOnlyByThis() const;
  // The request to rebuild the block, unless this is a constraint dimension.
  void recomputeUnlessConstraint(bool force);
  // The request to rebuild the block (force rebuilds an open, unchanged dimension too).
  void recomputeDimBlock(bool force = true);
  // The dimension on the constraint layer (exact name) shows a dimensional constraint.
  bool isConstraintDimension() const;
  // Copies the "TEXT" field onto the target; OdError 5 without one.
  void copyTextFieldTo(OdDbObject* target);

  // The 156 per-variable accessors: fetchDimadec / assignDimadec ... in table order.
#define ODDB_DIMENSION_VAR_ACCESSORS(id, name, code, kind) \
  virtual OdDimFetch##kind fetch##name() const;            \
  virtual void assign##name(OdDbHvArg##kind value);
  ODDB_DIMENSION_GROUP_CODES(ODDB_DIMENSION_VAR_ACCESSORS)
#undef ODDB_DIMENSION_VAR_ACCESSORS

  // Overrides.
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;
  void beforeCloseHook() override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;
  void attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) override;
  // The style was modified: its watcher marks the dimension for a recompute.
  void notificationHookE(const OdDbObject* object) override;
  OdDbObjectPtr makeWblockCopyDefault(OdDbIdMapping& idMap) const override;
  OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const override;
  OdResult explodeGeometryToList(OdRxObjectPtrArray& entities) const override;
  void applyClassDefaults(OdDbDatabase* database, bool doSubents) override;
  void entityCoordinateSystem(OdGeMatrix3d& xform) const override;
  // 137 for a matrix that is not orthogonal with uniform scale.
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  OdResult transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const override;
  // The lines, solids and texts of the block, without its points; 5 for a constraint dimension.
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;
  OdResult compoundObjectTransformDefault(OdGeMatrix3d& xform) const override;

  // The base's part of the record, for the kinds.
  OdResult readDimensionDwg(OdDbDwgFiler* filer);
  void writeDimensionDwg(OdDbDwgFiler* filer) const;
  OdResult readDimensionDxf(OdDbDxfFiler* filer);
  void writeDimensionDxf(OdDbDxfFiler* filer) const;
  void writeDimensionDxfR12(OdDbDxfFiler* filer) const;

 protected:
  ~OdDbDimension() override = default;
};

// The object as the class T (a dimension kind) when it is of that class or derives from it; null
// otherwise.
template <class T>
T* odDbKindCast(const OdRxObject* object) {
  if (!object || !T::desc()) return nullptr;
  OdRxClass* cls = object->classDescriptor();
  if (!cls || !cls->isDerivedFromClass(T::desc())) return nullptr;
  return static_cast<T*>(const_cast<OdRxObject*>(object));
}

// Per-entity values of the "ACAD_DSTYLE_" applications (the dimension open for read).
bool dimJagPositionFlag(const OdDbDimension* dimension);
OdGePoint3d dimJagPosition(const OdDbDimension* dimension);
double dimJagValue(const OdDbDimension* dimension);
bool dimAngularExtensionFlag(const OdDbDimension* dimension);
bool dimRadialExtensionFlag(const OdDbDimension* dimension);
double dimRadialExtensionValueA(const OdDbDimension* dimension);
double dimRadialExtensionValueB(const OdDbDimension* dimension);
bool dimtalnOfDimension(const OdDbDimension* dimension);
// Write check; stores the jog position of a linear dimension (registering the application).
void assignDimJagPosition(OdDbDimension* dimension, const OdGePoint3d& point);

// The dimension style of the name in the database; null when none.
OdDbObjectId dimStyleIdByName(const OdString& name, OdDbDatabase* database);
// A persistent reactor of the object is an associative dependency (or a proxy standing for one).
bool hasAssocDependencyReactor(const OdDbObject* object);
// The current dimension variables of the drawing (its header set) in a record outside any database.
OdSmartPtr<OdDbDimStyleTableRecord> currentDimVarsRecord(OdDbDatabase* database);
