// The recovering loader: its class, its attach, the order of the whole recovery and its summary,
// and what is done with the objects that nothing reached.

#include "fileio/dwg/recover/OdDwgRecover.h"

#include <unordered_set>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/blocks/OdEntityContainerChainLinks.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostMessages.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/entity/OdDbEntity.h"
#include "database/header/OdDbHeaderRoundTrip.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "fileio/dwg/recover/OdObjRecoverResolver.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

OdRxObjectPtr constructDwgRecover() { return OdRxObjectImpl<OdDwgRecover, OdRxObject>::createObject(); }

bool classDerivesFrom(const OdRxClass* cls, const OdRxClass* base) {
  return cls && base && cls->isDerivedFromClass(base);
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdDwgRecover, OdDbFilerController, OD_T("OdDwgRecover"), constructDwgRecover, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)

void registerDwgRecoverClass() { OdDwgRecover::rxInit(); }

void unregisterDwgRecoverClass() { OdDwgRecover::rxUninit(); }

OdDbFilerControllerPtr newDwgRecover() {
  if (!OdDwgRecover::desc()) throw OdError(eNotInitializedYet);
  OdDbFilerControllerPtr controller = OdDbFilerControllerPtr::cast(OdDwgRecover::desc()->createInstance());
  if (controller.isNull()) throw OdError(eNotThatKindOfClass);
  return controller;
}

OdDwgRecover::OdDwgRecover() = default;

OdDwgRecover::~OdDwgRecover() = default;

void OdDwgRecover::useAuditInfo(OdDbAuditInfo* auditInfo) {
  if (!auditInfo) throw OdError(eNullObjectPointer);
  assignAuditInfo(auditInfo);
  OdDbFilerController::useAuditInfo(auditInfo);
}

void OdDwgRecover::attachDatabase(OdDbDatabase* database, OdDbHostAppProgressMeter* meter) {
  readThroughCrcStream();
  useCrcStream(m_crcStream);
  OdDbFilerController::attachDatabase(database, meter);
  startRecover(database);
}

// -------------------------------------------------------------------------------------------------
// The recovery.

void OdDwgRecover::runLoad() {
  if (!m_database) return;
  try {
    m_mapRebuilt = false;
    recoverFileHeader();
    while (!isLoadQueueEmpty()) takeNextFromQueue();
    if (m_meter) {
      m_meter->start(message(eMsgRecoveringObjects));
      m_meter->setLimit(static_cast<int>(m_located.length()));
    }
    recoverRootTables(0, 8);
    recoverNamedObjects();
    recoverDefaultRecords();
    if (m_version <= OdDb::kDwgVersionR14) {
      try {
        preloadR14();
      } catch (const OdError&) {
        reportFinding(message(eMsgDatabaseHeaderHasErrors), message(eMsgSkip));
      }
    }
    if (errorsFound() == 0) {
      recoverRootTables(9, 9);
      checkRecordClasses(9);
      loadPendingObjects();
      // A sound file gives every object of its map, as the ordinary load does.
      loadRemainingObjects();
    } else {
      // A paper-space block left without a layout gets one; the layouts and their blocks are linked
      // again by the steps after the load, as after every reader.
      attachOrphanEntities();
      if (m_version >= OdDb::kDwgVersionAC1500) createPaperSpaceLayouts();
    }
    resolveMissingReferences();
  } catch (const OdError&) {
    if (m_meter) m_meter->stop();
    releaseUnreadPlaceholders();
    reportSummary();
    reportInfo(message(eMsgRecoveryFailed));
    throw;
  }
  if (m_meter) m_meter->stop();
  releaseUnreadPlaceholders();
  leaveOutNotFiniteEntities();
  // The header variables that older versions keep in the drawing's dictionaries, read while this
  // controller is attached so that their findings reach the audit information.
  try {
    if (m_version <= OdDb::kDwgVersionR14) readHeaderRoundTrip(m_database);
    applyVariableDictionaryOfOldFile(m_database, 0);
  } catch (const OdError&) {
    reportFinding(message(eMsgDatabaseHeaderHasErrors), message(eMsgSkip));
  }
  reportSummary();
}

void OdDwgRecover::createPaperSpaceLayouts() {
  OdSmartPtr<OdRxDictionary> classes = classDictionary();
  OdRxClass* layoutClass = classes.isNull()
                               ? nullptr
                               : static_cast<OdRxClass*>(classes->itemByKey(OdString(OD_T("AcDbLayout"))).heldObject());
  const OdDbObjectId currentPaper = m_database->idOfPaperSpace();
  for (const OdDbObjectId& id : m_paperSpaceBlocks) {
    OdDbObjectPtr object = id.fetchObject();
    OdDbBlockTableRecord* block = dynamic_cast<OdDbBlockTableRecord*>(object.get());
    if (!block || id == currentPaper) continue;
    OdDbObjectPtr dictionaryObject = m_database->idOfLayoutDictionary(true).fetchObjectOrThrow();
    OdDbDictionary* dictionary = dynamic_cast<OdDbDictionary*>(dictionaryObject.get());
    if (!dictionary) throw OdError_NotThatKindOfClass(dictionaryObject->classDescriptor(), OdDbDictionary::desc());
    const OdDbObjectId layoutId = block->fetchLayoutId();
    OdDbObjectPtr layout = layoutId.fetchObject();
    if (!layout.isNull() && layoutClass && layout->classDescriptor()->isDerivedFromClass(layoutClass) &&
        dictionary->hasId(layoutId))
      continue;
    int number = static_cast<int>(dictionary->entryCount());
    OdString name = message(eMsgLayoutD, number);
    while (dictionary->hasName(name)) name = message(eMsgLayoutD, ++number);
    object = nullptr;
    dictionaryObject = nullptr;
    layout = nullptr;
    odDbLayoutHooks().createLayoutForBlock(m_database, name, id);
  }
  m_paperSpaceBlocks.clear();
}

void OdDwgRecover::reportSummary() {
  OdInt32 loaded = 0, withErrors = 0, invalid = 0;
  for (const RecoverMapEntry& entry : m_located) {
    if (entry.loaded) {
      ++loaded;
      if (entry.invalid) ++withErrors;
    } else if (entry.invalid) {
      ++invalid;
    }
  }
  reportInfo(message(eMsgTotalObjectsInTheHandleTableFoundD, static_cast<int>(m_located.length())));
  reportInfo(message(eMsgLoadedObjectsDWithErrorsDInvalidObjectsD, loaded, withErrors, invalid));
  reportInfo(message(eMsgTotalErrorsFoundDuringRecoverD, errorsFound()));
}

// -------------------------------------------------------------------------------------------------
// Objects nothing reached.

void OdDwgRecover::attachOrphanEntities() {
  const OdRxClass* entityClass = OdDbEntity::desc();
  // Blocks whose pending entity chain would not resolve: every append walks the chain again and
  // fails the same way, so their later orphans are reported without another walk.
  std::unordered_set<const OdDbIdStub*> refusingOwners;
  resolveBlockChainsWithAudit();
  for (OdUInt32 index = 0; index < m_located.length(); ++index) {
    RecoverMapEntry& entry = m_located[index];
    if (entry.loaded || entry.invalid) continue;
    if (!classDerivesFrom(entry.objectClass, entityClass)) {
      // Objects of other classes that nothing reached are never read.
      releasePlaceholder(entry);
      continue;
    }
    try {
      OdDbObjectPtr object = entry.id.fetchObject(OdDb::kForRead);
      if (object.isNull()) continue;
      OdSmartPtr<OdDbEntity> entity = OdSmartPtr<OdDbEntity>::cast(object);
      if (entity.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), entityClass);
      // Its links would lead into a chain it no longer belongs to.
      if (OdEntityContainerChainLinks* links = OdEntityContainerChainLinks::of(entity.get()))
        links->setChainNeighbourIds(OdDbObjectId(), OdDbObjectId());
      const OdDbObjectId ownerId = entity->recordedOwnerId();
      if (refusingOwners.count(ownerId.stub())) {
        reportFinding(message(eMsgRemainsEntry), message(eMsgSkip));
        continue;
      }
      OdDbObjectPtr owner = ownerId.fetchObject(OdDb::kForWrite);
      if (!owner.isNull() && owner->classDescriptor() == OdDbBlockTableRecord::desc()) {
        entity->upgradeToWrite();
        OdDbBlockTableRecord* block = static_cast<OdDbBlockTableRecord*>(owner.get());
        try {
          block->addEntity(entity.get());
        } catch (const OdError&) {
          if (OdDbBlockTableRecordImpl::getImpl(block)->m_entities.chainPending())
            refusingOwners.insert(ownerId.stub());
          throw;
        }
      }
    } catch (const OdError&) {
      reportFinding(message(eMsgRemainsEntry), message(eMsgSkip));
    }
  }
  while (!isLoadQueueEmpty()) takeNextFromQueue();
}

// A block's entity chain waits for the end of the load; appending the first orphan would resolve
// it without the repairs of a damaged file, and a chain that runs into an object of another class
// would lose every entity behind it. The chains are resolved here with them first.
void OdDwgRecover::resolveBlockChainsWithAudit() {
  OdDbAuditInfo* audit = currentAuditInfo();
  if (!audit) return;
  const OdRxClass* blockClass = OdDbBlockTableRecord::desc();
  for (OdUInt32 index = 0; index < m_located.length(); ++index) {
    const RecoverMapEntry& entry = m_located[index];
    if (!entry.loaded || entry.invalid || entry.objectClass != blockClass) continue;
    try {
      OdDbObjectPtr object = entry.id.fetchObject(OdDb::kForWrite);
      if (object.isNull() || object->classDescriptor() != blockClass) continue;
      OdEntityContainer& list =
          OdDbBlockTableRecordImpl::getImpl(static_cast<OdDbBlockTableRecord*>(object.get()))->m_entities;
      if (list.chainPending()) list.resolveChainWithAudit(audit);
    } catch (const OdError&) {
      // Its orphans meet the failure again and are reported there.
    }
  }
}

void OdDwgRecover::loadRemainingObjects() {
  for (OdUInt32 index = 0; index < m_located.length(); ++index) {
    const RecoverMapEntry& entry = m_located[index];
    if (entry.loaded || entry.invalid) continue;
    entry.id.fetchObject(OdDb::kForRead);
    loadPendingObjects();
  }
}

void OdDwgRecover::releasePlaceholder(RecoverMapEntry& entry) {
  OdDbIdStub* stub = entry.id.stub();
  if (!stub || !stub->flagSet(OdDbIdStub::kPendingLoad)) return;
  stub->replaceObjectReference(nullptr);
  stub->setFlags(OdDbIdStub::kPendingLoad, false);
}

void OdDwgRecover::releaseUnreadPlaceholders() {
  for (RecoverMapEntry& entry : m_located) releasePlaceholder(entry);
}

void OdDwgRecover::addLocated(const OdDbObjectId& id, OdUInt64 offset, bool invalid) {
  RecoverMapEntry entry;
  entry.id = id;
  entry.fileOffset = offset;
  entry.invalid = invalid;
  m_located.append(entry);
  if (invalid) return;
  OdDbIdStub* stub = id.stub();
  OdRxObjectPtr placeholder = makeObjRecoverResolver(m_database, m_located.length() - 1);
  stub->replaceObjectReference(placeholder.heldObject());
  stub->setFlags(OdDbIdStub::kPendingLoad);
}

OdString OdDwgRecover::describeEntry(const RecoverMapEntry& entry) const { return describeObjectId(entry.id); }
