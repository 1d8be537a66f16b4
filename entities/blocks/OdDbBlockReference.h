#pragma once
// A block reference (INSERT): the contents of a block table record placed at an insertion point
// (world coordinates), with three scale factors, a rotation about its normal and the normal that
// fixes its plane. It owns the attributes of this one insertion, closed by a sequence end.

#include "database/object/OdDbClassGlue.h"
#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbObjectIterator.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "geometry/math/OdGeScale3d.h"
#include "runtime/containers/OdArray.h"

class OdDbBlockReference;
class OdDbBlockTableRecord;
using OdDbBlockReferencePtr = OdSmartPtr<OdDbBlockReference>;

class OdDbBlockReference : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbBlockReference);

  // Through the registered class (OdError 254 when it is not registered).
  static OdDbBlockReferencePtr newInstance();
  // A block reference pointer, or null for null or another class.
  static OdDbBlockReferencePtr tryCast(const OdRxObject* object);
  // The id of the record of that name in the database's block table; null when there is none.
  static OdDbObjectId findBlockRecordIdByName(const OdString& name, OdDbDatabase* database);

  // Overrides of object and entity operations.
  // A reference of another class derived from this one (or the reverse) is copied through its DWG
  // fields; OdError 39 for an object that is no block reference.
  void copyContentsFrom(const OdRxObject* source) override;
  // The source's extended data and the DWG fields of its block reference part read back by this
  // reference through a memory copy filer; the attributes are copied, the source's reactors told.
  void copyThroughDwgFiler(const OdDbBlockReference* source);
  // An annotative reference answers false below regeneration kind 7, for viewport drawing.
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;
  void beforeCloseHook() override;
  void identityHandOverHook(OdDbObject* newObject) override;
  void auditObject(OdDbAuditInfo* auditInfo) override;
  OdResult readDxf(OdDbDxfFiler* filer) override;
  void writeDxf(OdDbDxfFiler* filer) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;
  bool liesInPlane() const override;
  // 4 when the block record does not open.
  OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const override;
  // 137 for a matrix that is not a uniformly scaled orthogonal one; nothing changes then.
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // 5 for axes that are not perpendicular, 137 for a non-uniform matrix.
  OdResult transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const override;
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;
  // The block transform (for the current annotation scale), result 0.
  OdResult compoundObjectTransformDefault(OdGeMatrix3d& xform) const override;
  // 35 when there is nothing to measure.
  OdResult geometricExtents(OdGeExtents3d& extents) const override;

  // The reference's own virtual operations, in their fixed order.
  virtual void assignBlockRecord(const OdDbObjectId& blockId);
  virtual OdGePoint3d fetchPosition() const;
  virtual void assignPosition(const OdGePoint3d& position);
  // OdError 5 for a component of magnitude 1e-15 or less or 1e99 or more; OdError 137 for unequal
  // magnitudes when the block asks for uniform scaling.
  virtual void assignScaleFactors(const OdGeScale3d& scale);
  virtual void assignRotation(double angle);
  // A zero vector raises the geometry library's error.
  virtual void assignNormal(const OdGeVector3d& normal);
  // 5 for axes that are not perpendicular, 137 for a non-uniform matrix on a uniform-scaling block.
  virtual OdResult assignBlockTransform(const OdGeMatrix3d& xform);
  virtual bool optionalQuery() const;
  // Explodes into the block that owns the reference: 138 not in a database, 4 for a non-uniform
  // scale, 187 when the owner does not open.
  virtual OdResult explodeIntoOwnerSpace();

  // Entity operations the base class does not declare.
  // Clones of the block's entities placed into the owner; their ids appended to the list when given.
  // OdError 20 without an owner; 153 when the block is not explodable or nothing could be placed.
  OdResult explodeIntoOwner(OdDbBlockTableRecord* owner, OdArray<OdDbObjectId>* ids = nullptr) const override;
  // A clone whose block transform is the matrix times this block transform; its non-zero result
  // drops the copy. OdError_NotThatKindOfClass when the clone is no block reference.
  OdResult makeTransformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const;
  // The extents of the pieces of an explode, nested references measured the same way.
  OdResult extentsThroughExplode(OdGeExtents3d& extents) const;

  OdDbObjectId fetchBlockRecordId() const;
  OdGeScale3d fetchScaleFactors() const;
  double fetchRotation() const;
  OdGeVector3d fetchNormal() const;
  // B = T(position) R(rotation, normal) F(normal) S(scale) T(-base point). An annotative
  // reference takes position, rotation and scale from its data for the drawing's current
  // annotation scale, unless those are the default data.
  OdGeMatrix3d blockTransform() const;

  // Attributes: an iterator over the attribute ids, and appending one (it becomes owned by the
  // reference; only attribute entities are accepted).
  OdDbObjectIteratorPtr makeAttributeIterator() const;
  OdDbObjectId addAttribute(OdDbEntity* attribute);
  OdDbObjectId sequenceEndId() const;

 protected:
  ~OdDbBlockReference() override = default;
};
