/*
 * Creates, places, copies and registers block references, with the state held in an implementation
 * object reached through impl(). Position and rotation setters first look up the placement for the
 * current annotation scale, and write the reference's own field only when there is no such
 * placement or it is the default one. Registration with the block record is tracked by
 * m_registered: changing the block, copying, closing and handing over identity each update it. A
 * reference that has no id yet is registered when it is closed after joining a drawing.
 */
#include "entities/blocks/OdDbBlockReference.h"

#include <cmath>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/filers/OdDbDwgCopyFilerForClone.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "entities/blocks/OdDbContextDataBlockReference.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

ODDB_DEFINE_MEMBERS(OdDbBlockReference, OdDbBlockReferenceImpl, OdDbEntity, OdDbEntity)

namespace {

// Hands out a writable implementation even for a const reference, so the compiler does not guard
// the fields. Public methods therefore call requireReadable or requireWritable before they touch
// it.
OdDbBlockReferenceImpl* impl(const OdDbBlockReference* object) { return OdDbBlockReferenceImpl::getImpl(object); }

// The reference's placement for the current annotation scale; null when it keeps none.
OdDbBlkRefObjectContextDataPtr currentPlacement(const OdDbBlockReference* reference) {
  // Null covers three cases for callers: no context data store, no data for the current scale, and
  // data of another class, which the cast turns into null.
  const OdDbBlockReferenceImpl* self = impl(reference);
  if (!self->contextDataStore()) return OdDbBlkRefObjectContextDataPtr();
  const OdRxObjectPtr data = OdDbContextDataStore::currentScaleData(self, reference);
  return OdDbBlkRefObjectContextDataPtr::cast(data.get());
}

// For this normal the plane's frame and the world frame coincide, so callers skip the matrix and
// keep the coordinates unchanged.
bool isWorldZ(const OdGeVector3d& normal) { return normal.isEqualTo(OdGeVector3d(0.0, 0.0, 1.0)); }

}  // namespace

OdDbBlockReferencePtr OdDbBlockReference::newInstance() {
  // The class descriptor exists only once the class is registered; without it there is nothing to
  // create the instance from.
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr created = desc()->createInstance();
  OdDbBlockReferencePtr reference = tryCast(created.get());
  if (reference.isNull())
    throw OdError_NotThatKindOfClass(created.isNull() ? nullptr : created->classDescriptor(), desc());
  return reference;
}

OdDbBlockReferencePtr OdDbBlockReference::tryCast(const OdRxObject* object) {
  if (!object || !desc()) return OdDbBlockReferencePtr();
  return OdDbBlockReferencePtr::cast(object);
}

OdDbObjectId OdDbBlockReference::findBlockRecordIdByName(const OdString& name, OdDbDatabase* database) {
  return OdDbBlockTable::recordIdByName(name, database);
}

// ---------------------------------------------------------------------------------------------------
// Accessors.

OdDbObjectId OdDbBlockReference::fetchBlockRecordId() const {
  requireReadable();
  return impl(this)->m_blockId;
}

void OdDbBlockReference::assignBlockRecord(const OdDbObjectId& blockId) {
  requireWritable();
  OdDbBlockReferenceImpl* self = impl(this);
  // Assigning the same block again must leave the existing registration alone.
  if (blockId == self->m_blockId) return;
  // Has to run while m_blockId still names the old block, since that is the record to withdraw
  // from. The cached record belongs to the old block as well and is dropped before the new id goes
  // in.
  self->registerWithBlock(false);
  self->m_registered = false;
  self->m_cachedBlock = nullptr;
  self->m_blockId = blockId;
  // Without an id the reference is not yet in a drawing, so registration is left to
  // beforeCloseHook, which finds m_registered false.
  if (!ownId().isNull()) self->m_registered = self->registerWithBlock(true);
}

OdGePoint3d OdDbBlockReference::fetchPosition() const {
  requireReadable();
  const OdDbBlockReferenceImpl* self = impl(this);
  const OdDbBlkRefObjectContextDataPtr placement = currentPlacement(this);
  // The own position is kept in world coordinates, while a placement keeps its point in the
  // plane's frame. Only a non-default placement therefore needs the conversion below.
  if (placement.isNull() || placement->fetchDefaultFlag()) return self->m_position;
  const OdGePoint3d ocs = placement->fetchContextPosition();
  return isWorldZ(self->m_normal) ? ocs
                                  : OdGeMatrix3d::transformPoint(OdGeMatrix3d::normalFrameToWorld(self->m_normal), ocs);
}

void OdDbBlockReference::assignPosition(const OdGePoint3d& position) {
  requireWritable();
  OdDbBlockReferenceImpl* self = impl(this);
  // At the current scale the reference stands where that scale's placement puts it; its own
  // position follows only the default placement.
  const OdDbBlkRefObjectContextDataPtr placement = currentPlacement(this);
  if (!placement.isNull()) {
    placement->assignContextPosition(
        isWorldZ(self->m_normal)
            ? position
            : OdGeMatrix3d::transformPoint(OdGeMatrix3d::worldToNormalFrame(self->m_normal), position));
    // With a non-default placement only that scale moves. If m_position is (0,0,0) and the caller
    // assigns (5,5,0), m_position stays at the origin while fetchPosition answers (5,5,0) as long
    // as that scale is current. A default placement falls through, so both values change together.
    if (!placement->fetchDefaultFlag()) return;
  }
  self->m_position = position;
}

OdGeScale3d OdDbBlockReference::fetchScaleFactors() const {
  requireReadable();
  return impl(this)->m_scale;
}

void OdDbBlockReference::assignScaleFactors(const OdGeScale3d& scale) {
  requireWritable();
  // Checked before anything is stored, so a rejected scale leaves the reference and its placements
  // as they were.
  if (!blockref::isUsableScale(scale)) throw OdError(eInvalidInput);
  OdSmartPtr<OdDbBlockTableRecord> record = impl(this)->openBlockRecord();
  if (blockref::requiresUniformScaling(record.get())) {
    // Magnitudes are compared, so mirroring is allowed on a uniformly scaled block: (-2, 2, 2)
    // passes, while (2, 2, 3) raises the error.
    const double x = std::fabs(scale.sx), y = std::fabs(scale.sy), z = std::fabs(scale.sz);
    if (std::fabs(x - y) > 1e-10 || std::fabs(y - z) > 1e-10) throw OdError(eCannotTransformByNonUniformScalingMatrix);
  }
  impl(this)->m_scale = scale;
  // Each scale's placement keeps the factors as that scale shows them.
  if (const OdDbContextDataStore* store = impl(this)->contextDataStore()) {
    for (const OdRxObjectPtr& item : store->dataList(OdString(kAnnotationScalesCollection))) {
      const OdDbBlkRefObjectContextDataPtr placement = OdDbBlkRefObjectContextDataPtr::cast(item.get());
      const OdDbAnnotationScale* context = placement.isNull() ? nullptr : placement->context();
      double ratio = 0.0;
      // A context whose scale has no value keeps its factors.
      if (!context || context->scaleRatio(ratio) != eOk || !(std::fabs(ratio) > 0.0)) continue;
      // Dividing by the ratio enlarges the factors for reduced scales: at 1:50 the ratio is 0.02,
      // so a factor of 2 is kept as 100. The loop covers all scales in the store, not just the
      // current one.
      placement->assignContextScaleFactors(OdGeScale3d(scale.sx / ratio, scale.sy / ratio, scale.sz / ratio));
    }
  }
}

double OdDbBlockReference::fetchRotation() const {
  requireReadable();
  return impl(this)->m_rotation;
}

void OdDbBlockReference::assignRotation(double angle) {
  requireWritable();
  // Normalised once, so the placement and the own field receive the same angle when both are
  // written.
  const double rotation = blockref::normalizeRotationAngle(angle);
  const OdDbBlkRefObjectContextDataPtr placement = currentPlacement(this);
  if (!placement.isNull()) {
    placement->assignContextRotation(rotation);
    if (!placement->fetchDefaultFlag()) return;
  }
  impl(this)->m_rotation = rotation;
}

OdGeVector3d OdDbBlockReference::fetchNormal() const {
  requireReadable();
  return impl(this)->m_normal;
}

void OdDbBlockReference::assignNormal(const OdGeVector3d& normal) {
  requireWritable();
  OdDbBlockReferenceImpl* self = impl(this);
  OdGeVector3d unit = normal;
  // Raises the geometry error for a zero vector before anything changes.
  unit.makeUnitLength();
  // A unit vector has length 1, so this catches a vector that could not be normalised. The negated
  // comparison also rejects NaN, which a plain "less than" test would let through.
  if (!(unit.length() > 0.5)) throw OdError(eInvalidInput);
  // Read before m_normal changes. The coordinates within the plane are what is kept; mapping them
  // through the new normal means the world position can move when the normal does.
  const OdGePoint3d ocs = self->ocsPosition();
  self->m_normal = unit;
  self->m_position = unit.isEqualTo(OdGeVector3d(0.0, 0.0, 1.0))
                         ? ocs
                         : OdGeMatrix3d::transformPoint(OdGeMatrix3d::normalFrameToWorld(unit), ocs);
}

OdGeMatrix3d OdDbBlockReference::blockTransform() const {
  requireReadable();
  return impl(this)->blockTransformForCurrentScale(this);
}

OdResult OdDbBlockReference::assignBlockTransform(const OdGeMatrix3d& xform) {
  // Three scale factors, a rotation and a normal cannot express shear, so skewed axes are refused
  // before the object is even asked to be writable.
  if (!blockref::hasPerpendicularAxes(xform)) return eInvalidInput;
  requireWritable();
  OdDbBlockReferenceImpl* self = impl(this);
  OdSmartPtr<OdDbBlockTableRecord> record = self->openBlockRecord();
  if (blockref::requiresUniformScaling(record.get()) && !blockref::isUniformOrthogonal(xform))
    return eCannotTransformByNonUniformScalingMatrix;
  const OdGeMatrix3d m = xform;
  // An axis of practically zero length gives no direction and no usable scale factor. All refusals
  // come before setFromBlockTransform, so an error result means nothing was changed.
  if (m.axisX().isNegligible() || m.axisY().isNegligible() || m.axisZ().isNegligible()) return eInvalidInput;
  self->setFromBlockTransform(m);
  return eOk;
}

bool OdDbBlockReference::optionalQuery() const { return false; }

bool OdDbBlockReference::liesInPlane() const { return true; }

// ---------------------------------------------------------------------------------------------------
// Attributes.

OdDbObjectIteratorPtr OdDbBlockReference::makeAttributeIterator() const {
  requireReadable();
  return impl(this)->createEntityIterator(true, true);
}

OdDbObjectId OdDbBlockReference::addAttribute(OdDbEntity* attribute) {
  requireWritable();
  if (!attribute) throw OdError(eNullObjectPointer);
  return impl(this)->addEntity(attribute);
}

OdDbObjectId OdDbBlockReference::sequenceEndId() const {
  requireReadable();
  return impl(this)->sequenceEndId();
}

// ---------------------------------------------------------------------------------------------------
// Object hooks.

void OdDbBlockReference::copyContentsFrom(const OdRxObject* source) {
  if (!source) throw OdError(eNullObjectPointer);
  OdDbBlockReferencePtr other = tryCast(source);
  if (other.isNull()) throw OdError(eWrongObjectType);
  // An exact class match is required for the direct field copy; a base or derived class shares
  // only the block reference part, which goes through the filer instead.
  if (other->classDescriptor() != classDescriptor()) {
    copyThroughDwgFiler(other.get());
    return;
  }
  OdDbEntity::copyContentsFrom(source);
  // The placement travels with the entity copy only for this very class; derived classes and
  // copies of them take it here as well.
  requireWritable();
  OdDbBlockReferenceImpl* self = impl(this);
  const OdDbBlockReferenceImpl* from = impl(other.get());
  // Copying onto itself stops here, otherwise the registration flag would be cleared below.
  if (self == from) return;
  self->m_position = from->m_position;
  self->m_scale = from->m_scale;
  self->m_rotation = from->m_rotation;
  self->m_normal = from->m_normal;
  self->m_blockId = from->m_blockId;
  self->m_cachedBlock = from->m_cachedBlock;
  // The block record knows the source, not this copy. Clearing the flag makes beforeCloseHook
  // register the copy under its own id.
  self->m_registered = false;
}

void OdDbBlockReference::copyThroughDwgFiler(const OdDbBlockReference* source) {
  if (!source) throw OdError(eNullObjectPointer);
  requireWritable();
  OdDbBlockReferenceImpl* self = impl(this);
  OdDbBlockReferenceImpl* from = impl(source);
  OdDbDatabase* database = from->m_pDatabase;
  // A target without a database adopts the source's; two different databases are refused, because
  // the ids in the copied fields have meaning only within their own drawing.
  if (database) {
    if (!self->m_pDatabase)
      self->m_pDatabase = database;
    else if (self->m_pDatabase != database)
      throw OdError(eWrongDatabase);
  }
  // Only the part both classes share travels: this reference keeps the fields of its own class.
  OdStaticRxObject<OdDbDwgCopyFilerForClone> filer(database);
  writeXDataDwg(from, &filer);
  // The qualified call bypasses virtual dispatch, so a derived source writes only its block
  // reference fields. The read below is qualified the same way and follows the same order,
  // extended data first, because the filer is a plain sequence.
  source->OdDbBlockReference::writeDwgFields(&filer);
  filer.rewind();
  OdResult read = readDwgXData(&filer);
  if (read == eOk) read = OdDbBlockReference::readDwgFields(&filer);
  if (read != eOk) throw OdError(read);
  // Owner references come back null: the attributes are copied as entities of their own.
  self->copySubEntitiesFrom(*from);
  // Sent last, so that whoever is notified sees the copy with its fields and attributes in place.
  from->fireCopied(const_cast<OdDbBlockReference*>(source), this);
}

void OdDbBlockReference::beforeCloseHook() {
  OdDbEntity::beforeCloseHook();
  OdDbBlockReferenceImpl* self = impl(this);
  // References outside a drawing, and those closed without a change, need neither a sequence end
  // nor registration.
  if (ownId().isNull() || !isNewOrChanged()) return;
  if (self->hasSubEntities()) {
    try {
      self->createSequenceEndIfMissing();
    } catch (const OdError&) {
      // No sequence end class registered: the attributes stay without one.
    }
  }
  // The flag takes the call's result, so a registration that fails is tried again at the next
  // close after a change.
  if (!self->m_registered) self->m_registered = self->registerWithBlock(true);
}

void OdDbBlockReference::identityHandOverHook(OdDbObject* newObject) {
  OdDbBlockReferenceImpl* self = impl(this);
  OdDbEntity::identityHandOverHook(newObject);
  const bool wasRegistered = self->m_registered;
  // The old object gives up its claim in either case. A successor that is a block reference
  // inherits the flag without registering again; for another class, the entry with the block is
  // withdrawn instead.
  self->m_registered = false;
  OdDbBlockReferencePtr other = tryCast(newObject);
  if (!other.isNull()) {
    impl(other.get())->m_registered = wasRegistered;
    return;
  }
  self->registerWithBlock(false);
}

void OdDbBlockReference::auditObject(OdDbAuditInfo* auditInfo) {
  OdDbEntity::auditObject(auditInfo);
  if (!auditInfo) return;
  impl(this)->auditReference(this, auditInfo);
}
