/*
 * Turns a block reference's stored placement into a block transform and back, and keeps the
 * reference consistent with its block record. The free functions check and repair scale and angle
 * values, build the matrix and code the scale for DWG files; the class methods apply them to the
 * fields. Most methods reach the block through openBlockRecord(), which prefers m_cachedBlock to
 * m_blockId, so whoever changes the id must drop the cache. Position and normal are held in world
 * coordinates, and the base point of the block is folded in when composing and taken out again
 * when decomposing. Auditing first repairs the scale and the block id, then settles the
 * registration in the record's list.
 */
#include "entities/blocks/OdDbBlockReferenceImpl.h"

#include <algorithm>
#include <cmath>

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/entity/OdDbContextDataStore.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/blocks/OdDbContextDataBlockReference.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDwgStream.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "database/core/OdDbLoadRepair.h"

namespace blockref {

// The class is checked before the static cast; while the entity class has no descriptor the answer
// is null as well.
OdDbEntity* entityOf(OdDbObject* object) {
  if (!object || !OdDbEntity::desc() || !object->classDescriptor()->isDerivedFromClass(OdDbEntity::desc()))
    return nullptr;
  return static_cast<OdDbEntity*>(object);
}

// The sign does not matter, so mirrored factors pass: (-2, 1, 1) is usable, (0, 1, 1) is not.
bool isUsableScale(const OdGeScale3d& scale) {
  for (double v : {scale.sx, scale.sy, scale.sz}) {
    const double m = std::fabs(v);
    // NaN fails both comparisons.
    if (!(m > 1e-15 && m < 1e99)) return false;
  }
  return true;
}

double normalizeRotationAngle(double angle) {
  // Written as a negated comparison so that NaN gives 0 too, along with infinities. Near 1e15
  // neighbouring doubles lie 0.125 apart, so a larger angle says little about its place in the
  // turn.
  if (!(std::fabs(angle) <= 1e15)) return 0.0;
  return odgeAngleInTurn(angle, OdGeTurnEdge::kWholeTurnStays);
}

// Both tolerances are relative to the axis lengths, so the size of the drawing does not matter:
// lengths 2 and 2.000000001 differ by 1e-9, more than the 2e-10 allowed, and are not uniform. A
// zero or NaN axis fails.
bool isUniformOrthogonal(const OdGeMatrix3d& m) {
  const OdGeVector3d x = m.axisX(), y = m.axisY(), z = m.axisZ();
  const double lx = x.length(), ly = y.length(), lz = z.length();
  if (!(lx > 0.0 && ly > 0.0 && lz > 0.0)) return false;
  if (std::fabs(lx - ly) > 1e-10 * std::max(lx, ly) || std::fabs(ly - lz) > 1e-10 * std::max(ly, lz)) return false;
  const double tol = 1e-10;
  return std::fabs(x.dot(y)) <= tol * lx * ly && std::fabs(y.dot(z)) <= tol * ly * lz &&
         std::fabs(x.dot(z)) <= tol * lx * lz;
}

// Lengths are not compared, and a zero axis passes because 0 <= 0 holds; a caller that needs a
// usable matrix must check the lengths itself.
bool hasPerpendicularAxes(const OdGeMatrix3d& m) {
  const OdGeVector3d x = m.axisX(), y = m.axisY(), z = m.axisZ();
  const double lx = x.length(), ly = y.length(), lz = z.length();
  const double tol = 1e-10;
  return std::fabs(x.dot(y)) <= tol * lx * ly && std::fabs(y.dot(z)) <= tol * ly * lz &&
         std::fabs(x.dot(z)) <= tol * lx * lz;
}

OdGeMatrix3d composeTransform(const OdGePoint3d& position, const OdGeScale3d& scale, double rotation,
                              const OdGeVector3d& normal) {
  OdGeMatrix3d s;
  s.setToScalingAbout(OdGeVector3d(scale.sx, scale.sy, scale.sz));
  const OdGeMatrix3d f = OdGeMatrix3d::normalFrameToWorld(normal);
  const OdGeMatrix3d r = OdGeMatrix3d::makeRotationMatrix(rotation, normal);
  // Applied right to left: scale, then the normal's frame, then the rotation. With scale 2,
  // rotation 90 degrees, normal +Z and position (10, 0, 0), the block point (1, 0, 0) goes to (2,
  // 0, 0), (0, 2, 0) and at last (10, 2, 0). The product has no translation of its own, so the
  // position can simply be written into the last column.
  OdGeMatrix3d b = r * f * s;
  b(0, 3) = position.x;
  b(1, 3) = position.y;
  b(2, 3) = position.z;
  return b;
}

bool requiresUniformScaling(const OdDbBlockTableRecord* record) {
  // A null record asks for nothing, so callers may pass one they could not open.
  return record && OdDbBlockTableRecordImpl::getImpl(record)->m_blockScaling == 1;
}

OdGeScale3d acceptedScale(const OdGeScale3d& scale, const OdDbBlockTableRecord* record) {
  OdGeScale3d kept = scale;
  for (double* v : {&kept.sx, &kept.sy, &kept.sz}) {
    const double m = std::fabs(*v);
    if (!(m > 1e-15 && m < 1e99)) *v = 1.0;
  }
  // Runs after the repair above, so the magnitude taken from sx is usable. With uniform scaling
  // (-2, 3, -4) becomes (-2, 2, -2), and (0, 3, -4) becomes (1, 1, -1).
  if (requiresUniformScaling(record)) {
    const double m = std::fabs(kept.sx);
    kept.sy = std::copysign(m, kept.sy);
    kept.sz = std::copysign(m, kept.sz);
  }
  return kept;
}

bool usesPackedScale(const OdDbFiler* filer) {
  // Only file filers pack the scale, whatever version another filer reports. Reader and writer
  // must both ask here, or the stream gets out of step.
  return filer->kindOfFiler() == OdDbFiler::kFileFiler && filer->fileVersion() >= OdDb::kDwgVersionAC1500;
}

namespace {

OdDwgStream* packedStream(OdDbDwgFiler* filer) {
  OdDwgStream* stream =
      OdDwgStream::desc() ? static_cast<OdDwgStream*>(filer->queryInterface(OdDwgStream::desc())) : nullptr;
  if (!stream) throw OdError_NotThatKindOfClass(filer->classDescriptor(), OdDwgStream::desc());
  // queryInterface added a reference; the filer keeps its own.
  stream->releaseReference();
  return stream;
}

}  // namespace

// Two flags choose among four forms: both set means all ones, only the second means x is 1, only
// the first means all factors equal x, and neither means x is followed by y and z. The all-ones
// form returns a default OdGeScale3d, so it depends on that default being the unit scale.
OdGeScale3d readPackedScaleFactors(OdDbDwgFiler* filer) {
  OdDwgStream* stream = packedStream(filer);
  const bool first = stream->readBool();
  const bool second = stream->readBool();
  OdGeScale3d s;
  if (first && second) return s;
  if (!first && second) {
    s.sx = 1.0;
    s.sy = stream->readDefaultedDouble(1.0);
    s.sz = stream->readDefaultedDouble(1.0);
    return s;
  }
  s.sx = stream->readRawDouble();
  if (first) {
    s.sy = s.sz = s.sx;
    return s;
  }
  // y and z are coded against x as their default, which has to be the same default the writer
  // passes.
  s.sy = stream->readDefaultedDouble(s.sx);
  s.sz = stream->readDefaultedDouble(s.sx);
  return s;
}

void writePackedScaleFactors(OdDbDwgFiler* filer, const OdGeScale3d& s) {
  OdDwgStream* stream = packedStream(filer);
  // Comparisons are exact, so reading gives back the same values. (2, 2, 2) is written as true,
  // false and one raw 2; (2, 2, 3) as false, false, raw 2, then y and z against the default 2.
  if (s.sx != 1.0) {
    const bool allEqual = s.sx == s.sy && s.sy == s.sz;
    stream->writeBool(allEqual);
    stream->writeBool(false);
    stream->writeRawDouble(s.sx);
    if (!allEqual) {
      stream->writeDefaultedDouble(s.sy, s.sx);
      stream->writeDefaultedDouble(s.sz, s.sx);
    }
    return;
  }
  const bool ones = s.sy == 1.0 && s.sz == 1.0;
  stream->writeBool(ones);
  stream->writeBool(true);
  if (!ones) {
    // sx is exactly 1.0 in this branch, which matches the fixed default 1.0 used by the reader.
    stream->writeDefaultedDouble(s.sy, s.sx);
    stream->writeDefaultedDouble(s.sz, s.sx);
  }
}

}  // namespace blockref

OdDbBlockReferenceImpl::OdDbBlockReferenceImpl() : OdEntitySeqEndContainer(8) {}

OdDbBlockReferenceImpl::~OdDbBlockReferenceImpl() {
  m_cachedBlock = nullptr;
  m_derivedObject = nullptr;
}

OdDbObjectImpl* OdDbBlockReferenceImpl::ownerImplementation() const {
  // The class has two bases, so the cast selects the object part explicitly instead of passing the
  // container's address on.
  return const_cast<OdDbObjectImpl*>(static_cast<const OdDbObjectImpl*>(this));
}

bool OdDbBlockReferenceImpl::acceptsSubEntityClass(const OdRxClass* cls) const {
  if (!cls) return false;
  OdRxDictionary* classes = rxClassDictionaryPointer();
  if (!classes) return false;
  // The attribute class is looked up by name at run time. Until it is registered no class is
  // accepted; afterwards classes derived from it are accepted too.
  OdRxClass* attribute = OdSmartPtr<OdRxClass>::cast(classes->itemByKey(OdString(OD_T("AcDbAttribute")))).heldObject();
  return attribute && cls->isDerivedFromClass(attribute);
}

void OdDbBlockReferenceImpl::childModifiedImpl(OdDbObject* object, const OdDbObject* subObject) {
  subObjectModifiedNotice(object, subObject);
}

void OdDbBlockReferenceImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::downgradeForSave(object, format, version);
  // The attributes follow the entity's own step, and only for a reference that has an id.
  if (!m_id.isNull()) propagateSaveDowngrade(format, version);
}

void OdDbBlockReferenceImpl::auditImpl(OdDbAuditInfo* auditInfo) { OdDbEntityImpl::auditImpl(auditInfo); }

// Called by the R12 reader for groups 70, 71, 44 and 45; a plain reference drops the values.
void OdDbBlockReferenceImpl::setRowCountHook(OdInt16) {}
void OdDbBlockReferenceImpl::setColumnCountHook(OdInt16) {}
void OdDbBlockReferenceImpl::setRowSpacingHook(double) {}
void OdDbBlockReferenceImpl::setColumnSpacingHook(double) {}

OdSmartPtr<OdDbBlockTableRecord> OdDbBlockReferenceImpl::openBlockRecord() const {
  // The cache is returned without comparing it with m_blockId.
  if (!m_cachedBlock.isNull()) return m_cachedBlock;
  if (m_blockId.isNull()) return OdSmartPtr<OdDbBlockTableRecord>();
  OdDbObjectPtr object = m_blockId.fetchObject(OdDb::kForRead);
  if (object.isNull()) return OdSmartPtr<OdDbBlockTableRecord>();
  OdSmartPtr<OdDbBlockTableRecord> record = OdDbBlockTableRecord::tryCast(object.get());
  // An object of the wrong class throws, while a null id or an object that does not open gives
  // null. Callers that can do without the record catch the error and go on.
  if (record.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbBlockTableRecord::desc());
  return record;
}

OdGeMatrix3d OdDbBlockReferenceImpl::composeBlockTransform(const OdDbBlkRefObjectContextData* placement) const {
  OdGeMatrix3d b;
  if (placement) {
    const OdGePoint3d ocs = placement->fetchContextPosition();
    // The context data holds its position in object coordinates, but composeTransform() wants
    // world ones. For the +Z normal the two are the same.
    const OdGePoint3d position = m_normal.isEqualTo(OdGeVector3d(0.0, 0.0, 1.0))
                                     ? ocs
                                     : OdGeMatrix3d::transformPoint(OdGeMatrix3d::normalFrameToWorld(m_normal), ocs);
    b = blockref::composeTransform(position, placement->fetchContextScaleFactors(), placement->fetchContextRotation(),
                                   m_normal);
  } else {
    b = blockref::composeTransform(m_position, m_scale, m_rotation, m_normal);
  }
  OdSmartPtr<OdDbBlockTableRecord> record;
  // A record that cannot be opened is no reason to fail: the transform is then built as if the
  // base point were the origin.
  try {
    record = openBlockRecord();
  } catch (const OdError&) {
    record = nullptr;
  }
  if (!record.isNull()) {
    const OdGePoint3d base = OdDbBlockTableRecordImpl::getImpl(record.get())->m_origin;
    // On the right side of the product the shift acts first, so the base point lands on the
    // insertion point. With base (1, 0, 0), scale 2 and position (10, 0, 0), the block point (1,
    // 0, 0) goes to (10, 0, 0).
    if (!base.isEqualTo(OdGePoint3d())) b = b * OdGeMatrix3d::makeTranslationMatrix(-base.asVector());
  }
  return b;
}

const OdDbBlkRefObjectContextData* OdDbBlockReferenceImpl::placementToUse(const OdRxObject* data) {
  // The caller holds the data.
  const OdDbBlkRefObjectContextData* placement = OdDbBlkRefObjectContextDataPtr::cast(data).heldObject();
  if (!placement || placement->fetchDefaultFlag()) return nullptr;
  // Values from a file that make no transform leave the reference where its own fields put it.
  const OdGePoint3d p = placement->fetchContextPosition();
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return nullptr;
  if (!std::isfinite(placement->fetchContextRotation())) return nullptr;
  if (!blockref::isUsableScale(placement->fetchContextScaleFactors())) return nullptr;
  return placement;
}

OdGeMatrix3d OdDbBlockReferenceImpl::blockTransformForCurrentScale(const OdDbBlockReference* self) const {
  if (!self || !isAnnotativeImpl()) return composeBlockTransform();
  // The smart pointer must live until the transform is composed, since placementToUse() returns a
  // bare pointer into this data.
  const OdRxObjectPtr data = OdDbContextDataStore::currentScaleData(this, self);
  return composeBlockTransform(placementToUse(data.get()));
}

OdGePoint3d OdDbBlockReferenceImpl::ocsPosition() const {
  if (m_normal.isEqualTo(OdGeVector3d(0.0, 0.0, 1.0))) return m_position;
  return OdGeMatrix3d::transformPoint(OdGeMatrix3d::worldToNormalFrame(m_normal), m_position);
}

void OdDbBlockReferenceImpl::setFromBlockTransform(const OdGeMatrix3d& xform) {
  OdGeMatrix3d m = xform;
  OdSmartPtr<OdDbBlockTableRecord> record = openBlockRecord();
  if (!record.isNull()) {
    const OdGePoint3d base = OdDbBlockTableRecordImpl::getImpl(record.get())->m_origin;
    // Cancels the base point shift that composeBlockTransform() puts on the right, so the last
    // column holds the insertion point.
    if (!base.isEqualTo(OdGePoint3d())) m = m * OdGeMatrix3d::makeTranslationMatrix(base.asVector());
  }
  OdGeVector3d x = m.axisX(), y = m.axisY(), z = m.axisZ();
  double sx = x.length(), sy = y.length(), sz = z.length();
  // A collapsed or NaN axis is refused before any field is changed, so the reference keeps its old
  // placement.
  if (!(sx > 0.0 && sy > 0.0 && sz > 0.0)) throw OdError(eInvalidInput);
  // A mirrored matrix is expressed by a negative x factor, whichever axis was mirrored. A mirror
  // in y, diag(1, -1, 1), comes out as scale (-1, 1, 1) with a rotation of 180 degrees: the same
  // transform, but not the signs it may have been built from.
  if (m.determinantOf3x3() <= 0.0) sx = -sx;
  x = x / sx;
  y = y / sy;
  z = z / sz;
  m_scale = OdGeScale3d(sx, sy, sz);
  m_position = OdGePoint3d(m(0, 3), m(1, 3), m(2, 3));
  // Only the directions of x and z are kept. The direction of y is implied by them, so any skew in
  // the matrix is lost.
  m_normal = z;
  m_normal.makeUnitLength();
  // The rotation is the angle of the block's x axis within the normal's own frame, so the axis has
  // to be brought there first.
  OdGeVector3d ocsX = OdGeMatrix3d::transformVector(OdGeMatrix3d::worldToNormalFrame(m_normal), x);
  double r = std::atan2(ocsX.y, ocsX.x);
  // atan2 gives -90 degrees where the field keeps 270.
  if (r < 0.0) r += kTurn;
  m_rotation = r;
}

bool OdDbBlockReferenceImpl::registerWithBlock(bool enter) {
  if (m_id.isNull() || m_blockId.isNull()) return false;
  // Erased records are opened too, so a reference can still be taken out of the list of an erased
  // block.
  OdDbObjectPtr object = m_blockId.fetchObject(OdDb::kForWrite, true);
  OdSmartPtr<OdDbBlockTableRecord> record = OdDbBlockTableRecord::tryCast(object.get());
  if (record.isNull()) return false;
  auto& ids = OdDbBlockTableRecordImpl::getImpl(record.get())->m_blockReferenceIds;
  if (enter) {
    // An id is entered once at most, and a record that lists it already is not marked as modified.
    if (!ids.contains(m_id)) {
      record->requireWritable(false, true);
      ids.push_back(m_id);
    }
    return true;
  }
  const std::size_t found = ids.indexOf(m_id);
  if (found != ids.npos) {
    record->requireWritable(false, true);
    ids.removeAt(found);
  }
  // After a removal the answer is false whether or not the id had been in the list;
  // auditReference() stores this result in m_registered.
  return false;
}

void OdDbBlockReferenceImpl::repairZeroScale(const OdDbObject* reference, OdDbAuditInfo* auditInfo) {
  if (blockref::isUsableScale(m_scale)) return;
  OdString description;
  description.printFormatted(OD_T("Scale has zero component (%g %g %g)"), m_scale.sx, m_scale.sy, m_scale.sz);
  // Noted in every case; after that either the audit counts and reports the error or, without one,
  // the host shows a warning.
  odDbNoteObjectRepair(m_pDatabase, reference, kValueRepaired, odDbRepairDetail(description, OD_T("taken as 1")));
  if (auditInfo) {
    auditInfo->countFoundErrors(1);
    auditInfo->countFixedErrors(1);
    auditInfo->reportObjectError(reference, description, OdString(OD_T("Scale must have no zero components")),
                                 OdString(OD_T("1.0")));
  } else if (m_pDatabase && m_pDatabase->appServices()) {
    OdString text = describeObject(reference);
    text += OdString(OD_T(":\n"));
    text += description;
    m_pDatabase->appServices()->warnObject(text);
  }
  // No record is passed, so a block's demand for uniform scaling is not applied here. Only the bad
  // factors change: (0, 2, 3) becomes (1, 2, 3).
  m_scale = blockref::acceptedScale(m_scale, nullptr);
}

void OdDbBlockReferenceImpl::auditReference(OdDbBlockReference* reference, OdDbAuditInfo* auditInfo) {
  if (!auditInfo) return;
  // The audit mode alone is not enough: a reference not open for write is only reported on.
  const bool fixing = auditInfo->isFixing() && reference->isOpenForWrite();
  auditSubEntities(auditInfo);
  if (fixing) {
    repairZeroScale(reference, auditInfo);
  } else if (!blockref::isUsableScale(m_scale)) {
    // Reported only: the object is not open for the repair.
    OdString description;
    description.printFormatted(OD_T("Scale has zero component (%g %g %g)"), m_scale.sx, m_scale.sy, m_scale.sz);
    auditInfo->countFoundErrors(1);
    auditInfo->reportObjectError(reference, description, OdString(OD_T("Scale must have no zero components")),
                                 OdString(OD_T("1.0")));
  }

  OdDbObjectPtr object = m_blockId.isNull() ? OdDbObjectPtr() : m_blockId.fetchObject(OdDb::kForRead);
  if (OdDbBlockTableRecord::tryCast(object.get()).isNull()) {
    auditInfo->countFoundErrors(1);
    // The second fetch accepts erased objects, which tells an erased record, to be brought back,
    // from a missing one, to be made anew.
    OdDbObjectPtr erased = m_blockId.isNull() ? OdDbObjectPtr() : m_blockId.fetchObject(OdDb::kForRead, true);
    const bool isErasedRecord = !OdDbBlockTableRecord::tryCast(erased.get()).isNull();
    OdString description;
    if (isErasedRecord)
      description.printFormatted(OD_T("BlockTableRecord %ls is erased"), describeObject(erased.get()).c_str());
    else
      description.printFormatted(OD_T("BlockTableRecord %ls"), describeObjectId(m_blockId).c_str());
    auditInfo->reportObjectError(reference, description, OdString(OD_T("Invalid")),
                                 OdString(isErasedRecord ? OD_T("UnErased") : OD_T("Created")));
    if (fixing) {
      if (isErasedRecord) {
        erased->upgradeToWrite();
        erased->setErasedState(false);
      } else if (m_pDatabase) {
        // The name is made from the lost id, so further references to the same id find the record
        // already made through the lookup below and share it.
        const OdString name = makeAuditNameForId(m_blockId, m_pDatabase->appServices());
        OdDbObjectPtr tableObject = m_pDatabase->idOfBlockTable().fetchObject(OdDb::kForWrite);
        OdSmartPtr<OdDbBlockTable> table = OdDbBlockTable::tryCast(tableObject.get());
        if (!table.isNull()) {
          OdDbObjectId found = table->lookupId(name);
          if (found.isNull()) {
            OdSmartPtr<OdDbBlockTableRecord> made = OdDbBlockTableRecord::newInstance();
            made->setRecordName(name);
            found = table->addRecord(made.get());
          }
          m_blockId = found;
        }
      }
      auditInfo->countFixedErrors(1);
    }
  }
  // Comes last because it needs the repaired m_blockId: the reference is entered in a block that
  // is present and taken out of one that is still erased.
  if (fixing) m_registered = registerWithBlock(!m_blockId.isErasedOrMissing());
}
