#include "database/blocks/OdEntitySeqEndContainer.h"

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntity.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/OdError.h"
#include "runtime/OdRxDictionary.h"
#include "runtime/OdString.h"
#include "runtime/RxInit.h"

namespace {

constexpr OdResult kMsgEntryObject = static_cast<OdResult>(685);
constexpr OdResult kMsgInvalid = static_cast<OdResult>(497);
constexpr OdResult kMsgCreated = static_cast<OdResult>(515);

// The object as a sequence end: OdError_NotThatKindOfClass for another class.
void requireSequenceEnd(const OdDbObject* object) {
  OdRxClass* cls = OdEntitySeqEndContainer::sequenceEndClass();
  if (!cls || !object->classDescriptor()->isDerivedFromClass(cls))
    throw OdError_NotThatKindOfClass(object->classDescriptor(), cls);
}

}  // namespace

OdEntitySeqEndContainer::OdEntitySeqEndContainer(OdUInt32 pageCapacity) : OdEntityContainer(pageCapacity) {}

OdRxClass* OdEntitySeqEndContainer::sequenceEndClass() {
  OdSmartPtr<OdRxDictionary> classes;
  try {
    classes = classDictionary();
  } catch (const OdError&) {
    return nullptr;
  }
  if (classes.isNull()) return nullptr;
  return OdRxClassPtr::cast(classes->itemByKey(OdString(OD_T("AcDbSequenceEnd")))).heldObject();
}

bool OdEntitySeqEndContainer::needsSequenceEnd() const { return true; }

OdDbObjectId OdEntitySeqEndContainer::nextSubEntityId(const OdDbObjectId& id) {
  if (!id.isNull() && id == m_sequenceEndId) return OdDbObjectId();
  const OdDbObjectId next = OdEntityContainer::nextSubEntityId(id);
  return next.isNull() ? m_sequenceEndId : next;
}

void OdEntitySeqEndContainer::propagateLoadUpgrade(int format, int version) {
  OdEntityContainer::propagateLoadUpgrade(format, version);
  if (m_sequenceEndId.isNull()) return;
  OdDbObjectPtr end = m_sequenceEndId.fetchObject(OdDb::kForWrite, false);
  if (!end.isNull()) end->notifyStubOnce(format, version, nullptr);
}

void OdEntitySeqEndContainer::propagateSaveDowngrade(int format, int version) {
  OdEntityContainer::propagateSaveDowngrade(format, version);
  if (m_sequenceEndId.isNull()) return;
  OdDbObjectPtr end = m_sequenceEndId.fetchObject(OdDb::kForWrite, false);
  if (end.isNull()) return;
  OdDbObjectImpl::getImpl(end.get())->downgradeForSave(end.get(), format, version);
  end->closeAfterUse();
}

void OdEntitySeqEndContainer::readDwgIds(OdDbDwgFiler* filer) {
  OdEntityContainer::readDwgIds(filer);
  m_sequenceEndId = filer->readHardOwnerRef();
}

void OdEntitySeqEndContainer::writeDwgIds(OdDbDwgFiler* filer) {
  OdEntityContainer::writeDwgIds(filer);
  filer->writeHardOwnerRef(filer->kindOfFiler() == OdDbFiler::kCopyFiler ? OdDbObjectId() : m_sequenceEndId);
}

void OdEntitySeqEndContainer::writeSubEntitiesDxf(OdDbDxfFiler* filer) const {
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler) return;
  OdEntityContainer::writeSubEntitiesDxf(filer);
  OdDbObjectPtr end = m_sequenceEndId.fetchObject(OdDb::kForRead, false);
  if (end.isNull()) return;
  requireSequenceEnd(end.get());
  end->writeDxf(filer);
}

void OdEntitySeqEndContainer::createSequenceEndIfMissing() {
  if (!m_sequenceEndId.isNull()) return;
  const OdDbObjectId owner = ownerId();
  if (owner.isErasedOrMissing()) return;
  OdRxClass* cls = sequenceEndClass();
  if (!cls) throw OdError(eNotInitializedYet);
  OdDbEntityPtr end(cls->createInstance().get());
  // The owner must open as an entity.
  OdDbEntityPtr ownerEntity(owner.fetchObjectOrThrow(OdDb::kForRead, false).get());
  (void)ownerEntity;
  OdDbDatabase* db = ownerDatabase();
  if (!db) throw OdError(eNoDatabase);
  m_sequenceEndId = db->addObjectToDatabase(end.get(), owner, 0);
}

void OdEntitySeqEndContainer::auditSubEntities(OdDbAuditInfo* auditInfo) {
  if (!auditInfo) return;
  auditSubEntityList(auditInfo);
  if (!needsSequenceEnd()) return;
  OdDbObjectPtr end = m_sequenceEndId.fetchObject(OdDb::kForRead, false);
  if (!end.isNull()) {
    requireSequenceEnd(end.get());
    return;
  }
  auditInfo->countFoundErrors(1);
  OdDbObjectPtr owner = ownerId().fetchObjectOrThrow(OdDb::kForWrite, true);
  OdDbHostAppServices& host = hostServicesFor(ownerDatabase());
  auditInfo->reportObjectError(owner.get(), host.formatCodeMessage(kMsgEntryObject, OdString(OD_T("SEQEND"))),
                               host.formatCodeMessage(kMsgInvalid), host.formatCodeMessage(kMsgCreated));
  if (!auditInfo->fixErrors()) return;
  owner->requireWritable(true, true);
  // A sequence end id that does not open is replaced.
  m_sequenceEndId = OdDbObjectId();
  createSequenceEndIfMissing();
  auditInfo->countFixedErrors(1);
}
