// The database object: construction, life, residency of objects and the small accessors.

#include "database/core/OdDbDatabase.h"
#include "database/blocks/OdDbXrefContentsLoader.h"

#include "database/annotation/OdDbAnnotationScaleCollection.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdEntityContainer.h"
#include "database/nongraphical/OdDbDatabaseSummaryInfo.h"
#include "database/nongraphical/OdDbLayerStateManager.h"

#include "database/core/OdDbDatabaseImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/header/OdDbDatabaseHeaderAccess.h"
#include "database/header/OdDbSysVarHost.h"
#include "database/core/OdDbDatabaseUndo.h"
#include "database/nongraphical/OdFileDependencyManagerImpl.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "database/object/OdDbDwgClassMap.h"
#include "database/object/OdDbIdStub.h"
#include "database/proxies/OdProxyStuff.h"
#include "database/filers/OdDbUndoFiler.h"
#include "database/header/OdDbDatabaseDwgHeader.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/threads/OdCriticalSectionGuard.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"

namespace {

constexpr OdUInt32 kOwnStubFlag = 0x80000;  // carried only by a database's own stub

// The creation function of the class "OdDbDatabase".
OdRxObjectPtr newDatabaseObject() {
  return OdRxObjectPtr(static_cast<OdRxObject*>(new OdDbDatabaseHelper()), kOdAdopt);
}

OdDbObjectImpl* newDatabaseImpl() { return new OdDbDatabaseImpl(); }

}  // namespace

ODRX_DEFINE_MEMBERS(OdDbDatabase, OdDbObject, OD_T("OdDbDatabase"), newDatabaseObject, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdDbDatabase::OdDbDatabase() : OdDbObject(newDatabaseImpl()), m_pDbImpl(static_cast<OdDbDatabaseImpl*>(m_pImpl)) {
  OdDbDatabaseImpl* impl = m_pDbImpl;
  // The own stub: handle 0, never in the handle tree; it keeps a reference to the database.
  OdDbIdStub* own = OdDbStubExtFactory().createStub(this, 0);
  impl->m_id = OdDbObjectId(own);
  impl->m_undoTransactionMark = -1;
  impl->m_transactionAddMark = -1;
  impl->m_pDatabase = this;
  own->setFlags(kOwnStubFlag);
  // The stub holds the database, so the database opens through its id like any object.
  own->replaceObjectReference(this);
  impl->m_unitsFormatter.setDatabase(this);
  // One layer state manager for the database's life; it does not count the database.
  impl->m_layerStateManager = OdDbLayerStateManager::createFor(this);
  // One file dependency manager for the database's life; it does not count the database.
  impl->m_fileDependencyManager = OdFileDependencyManagerImpl::createFor(this);
  odDbRegisterAnnotationScaleCollections(this);
}

OdDbDatabase::~OdDbDatabase() {
  releaseSummaryInfo(this);
  // While the database is whole and its records still hold them, what mode 1 holds is let go.
  if (m_pDbImpl) m_pDbImpl->leaveThreadingModeOnDestruction();
  // The implementation goes while the database is still whole: the objects that the handle tree
  // releases may still ask their database.
  if (m_pImpl) {
    OdDbObjectImpl* impl = m_pImpl;
    m_pImpl = nullptr;
    m_pDbImpl = nullptr;
    impl->destroyAndFree(true);
  }
}

void OdDbDatabase::addReference() { m_pImpl->m_nRefCounter.increment(); }

void OdDbDatabase::releaseReference() {
  OdDbDatabaseImpl* impl = m_pDbImpl;
  // Only the own stub holds the database at 1: the last outside reference has gone.
  if (impl->m_nRefCounter.decrement() != 1) return;
  impl->m_nRefCounter.increment();
  // Reactors may still use the database during the notices: the reference taken again keeps it.
  odDbNotifyDatabaseToBeDestroyed(this);
  impl->notifyDatabaseGoingAway(this);
  impl->m_nRefCounter.decrement();
  delete this;
}

// The audit entry is with the database audit (database/audit/OdDbAuditController.cpp).

OdResult OdDbDatabase::readDwgFields(OdDbDwgFiler* filer) {
  OdString blockNames[3];
  return impl()->readDwgHeaderVariables(filer, blockNames);
}

// The header as an object: its references keep the tables, the current records and the root
// dictionaries alive for the filers that collect references; the other filers get the whole
// header variables layout of their version.
void OdDbDatabase::writeDwgFields(OdDbDwgFiler* filer) const {
  const OdDbDatabaseImpl* self = impl();
  {
    OdDbObjectPtr named = self->m_namedObjectsDictionaryId.fetchObject(OdDb::kForRead);
    if (!named.isNull() && OdDbDictionaryPtr::cast(named).isNull())
      throw OdError_NotThatKindOfClass(named->classDescriptor(), OdDbDictionary::desc());
  }
  self->writeDwgHeaderVariables(filer);
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  if (kind == OdDbFiler::kIdFiler || kind == OdDbFiler::kPurgeFiler) {
    // The layout keeps the paper space block for files only; the collectors need it too.
    filer->writeHardOwnerRef(self->m_fontTableId);
    filer->writeHardPointerRef(idOfPaperSpace());
  }
  if (kind == OdDbFiler::kWblockCloneFiler) filer->noteReference(self->m_acadRegAppId, OdDb::kHardPointerRef);
}

void OdDbDatabase::applyUndoRecord(OdDbDwgFiler* undoFiler, OdRxClass* recordClass) {
  if (recordClass != OdDbDatabase::desc()) {
    OdDbObject::applyUndoRecord(undoFiler, recordClass);
    return;
  }
  const OdInt16 opcode = undoFiler->readInt16();
  if (OdDbDatabaseImpl::applyMarkUndoRecord(this, undoFiler, opcode)) return;
  switch (opcode) {
    case 1: {
      // Restoring through the setter writes the record that redo needs.
      const OdInt16 version = undoFiler->readInt16();
      const OdInt16 maintenance = undoFiler->readInt16();
      setCurrentFileVersion(version, maintenance);
      return;
    }
    case 10: setLongTransactionId(undoFiler->readSoftPointerRef()); return;
    case 13: applySummaryInfoUndo(this, undoFiler); return;
    case 2: {
      // The layout that was current comes back; activation records the switch it undoes. The
      // second id names the viewport that was current, when it is one.
      const OdDbObjectId layout = undoFiler->readSoftPointerRef();
      const OdDbObjectId viewport = undoFiler->readSoftPointerRef();
      if (!layout.isNull() && layout != layoutIdOfCurrentSpace()) activateLayout(layout);
      if (!viewport.isNull()) odDbLayoutHooks().restoreCurrentViewport(this, viewport);
      return;
    }
    case 3:
    case 4: {
      const OdDbObjectId blockId = undoFiler->readSoftPointerRef();
      const bool reload = undoFiler->readBool();
      const bool unloaded = undoFiler->readBool();
      OdDbBlockTableRecordPtr block =
          OdDbBlockTableRecord::castOrThrow(blockId.fetchObjectOrThrow(OdDb::kForWrite).get());
      if (reload && opcode == 4) OdDbBlockTableRecord::loadXrefContents(block.get());
      block->setUnloaded(unloaded);
      return;
    }
    case 11: {
      OdDbXrefRedirectionReplayFn replay = odDbXrefRedirectionReplay();
      if (!replay) throw OdError(eNotImplementedYet);
      replay(this, undoFiler);
      return;
    }
    case 12:
    case -4:
    case -5: return;
    default:
      if (odDbApplyHeaderUndoRecord(this, undoFiler, opcode)) return;
      if (odDbApplyDimensionUndoRecord(this, undoFiler, opcode)) return;
      if (odDbApplyDatabaseImplSysVarUndoRecord(this, undoFiler, opcode)) return;
      if (odDbApplyDatabaseUndoRecord(this, undoFiler, opcode)) return;
      // The other database records come with the id-map replays.
      throw OdError(eNotImplementedYet);
  }
}

OdDbObjectPtr OdDbDatabase::makeWblockCopyDefault(OdDbIdMapping&) const { return OdDbObjectPtr(); }

OdString OdDbDatabase::storedNameString() const { return m_pDbImpl->m_fileName; }

void* OdDbDatabase::implDataBlock() const { return m_pDbImpl; }

void OdDbDatabase::createDefaultContents(OdInt32 measurement) { createInitialContents(measurement); }

OdDbObjectId OdDbDatabase::addObjectToDatabase(OdDbObject* object, const OdDbObjectId& ownerId, OdUInt64 handle) {
  if (!object) return OdDbObjectId();
  OdDbObjectImpl* objectImpl = OdDbObjectImpl::getImpl(object);
  if (objectImpl->m_id.stub()) {
    if (objectImpl->m_id.stub()->database() == this) return OdDbObjectId();
    // Binding it here would leave the other database's stub pointing at an object it no longer owns.
    throw OdError(eWrongDatabase);
  }
  // A proxy is listed by the class it stands for; one that stands for none cannot be filed. Asked
  // before anything changes.
  OdRxClass* listed = object->classDescriptor();
  const OdProxyStuff* stuff = objectImpl->proxyStuffPart();
  if (stuff) {
    listed = stuff->m_realClass.get();
    if (!listed) throw OdError(eNoClassId);
  }
  OdDbDatabaseImpl* impl = m_pDbImpl;
  // A handle made while a file is read is none the file gave.
  const bool made = handle == 0;
  if (made) handle = impl->takeFreeHandle();
  // The handle is reserved before the object changes: a taken handle throws 15 and leaves it as it was.
  OdDbIdStub* stub = impl->handleTree().addStub(this, handle);
  if (made && impl->isBeingLoaded()) stub->setFlags(OdDbIdStub::kHandleMade);
  objectImpl->m_pDatabase = this;
  stub->bindObject(object);
  stub->setOwnerId(ownerId);
  // Classes that are not built into the module are numbered by the drawing's class dictionary; a
  // proxy's record names its class by that number, built in or not.
  if (listed) {
    const OdDbDwgClassMap* builtIn = OdDbDwgClassMap::current();
    if ((stuff || !(builtIn && builtIn->holdsEntry(listed))) && impl->m_classDictionary)
      impl->m_classDictionary->storeByKey(listed->className(), listed);
  }
  if (!impl->isBeingLoaded() || impl->m_loadedVersion > 16) stub->setFlags(OdDbIdStub::kUpgraded);
  objectImpl->moveInMemoryFields(object);
  impl->setUndoStateBit(OdDbDatabaseImpl::kUndoForceRecord, true);
  object->requireWritable(false, true);
  if (impl->m_undo.suspendCounter == 0 && impl->undoStateBit(OdDbDatabaseImpl::kUndoRecordOpen)) {
    if (OdDbUndoFiler* recorder = OdDbDatabaseImpl::undoRecorder(this, false)) {
      recorder->writeAddress(OdDbObject::desc());
      recorder->writeInt16(2);  // object added
    }
  }
  objectImpl->m_undoTransactionMark = openTransactionCount();
  const OdDbObjectId id(stub);
  object->assignOwnerId(ownerId);
  // What the object held before it had a drawing (a copied reference's attributes) comes along.
  if (OdEntityContainer* container = objectImpl->entityContainerPart(); container && !container->holdsIds())
    container->makeSubEntitiesResident();
  return id;
}

void OdDbDatabase::appendDatabaseReactor(OdDbDatabaseReactor* reactor) {
  OdDbDatabaseImpl* impl = m_pDbImpl;
  if (impl->m_multiThreadingMode != 0) {
    impl->m_reactorListLock.lock();
    impl->m_databaseReactors.push_back(reactor);
    impl->m_reactorListLock.unlock();
  } else {
    impl->m_databaseReactors.push_back(reactor);
  }
}

OdDbObjectId OdDbDatabase::idOfBlockTable() const { return m_pDbImpl->m_blockTableId; }
OdDbObjectId OdDbDatabase::idOfDimStyleTable() const { return m_pDbImpl->m_dimStyleTableId; }
OdDbObjectId OdDbDatabase::idOfLayerTable() const { return m_pDbImpl->m_layerTableId; }
OdDbObjectId OdDbDatabase::idOfLinetypeTable() const { return m_pDbImpl->m_linetypeTableId; }
OdDbObjectId OdDbDatabase::idOfTextStyleTable() const { return m_pDbImpl->m_textStyleTableId; }
OdDbObjectId OdDbDatabase::idOfUcsTable() const { return m_pDbImpl->m_ucsTableId; }
OdDbObjectId OdDbDatabase::idOfViewTable() const { return m_pDbImpl->m_viewTableId; }
OdDbObjectId OdDbDatabase::idOfViewportTable() const { return m_pDbImpl->m_viewportTableId; }
OdDbObjectId OdDbDatabase::idOfRegAppTable() const { return m_pDbImpl->m_regAppTableId; }
OdDbObjectId OdDbDatabase::idOfNamedObjectsDictionary() const { return m_pDbImpl->m_namedObjectsDictionaryId; }

OdJulianDateTime OdDbDatabase::localCreationDate() const { return localCreationTime(this); }

OdJulianDateTime OdDbDatabase::localUpdateDate() const { return localUpdateTime(this); }

void OdDbDatabase::copyDimensionVariablesTo(OdDbDimStyleTableRecord* record) const {
  if (!record) throw OdError(eNullObjectPointer);
  record->requireWritable(true, true);
  static_cast<OdDimensionInfo&>(*OdDbDimStyleTableRecordImpl::getImpl(record)) =
      static_cast<const OdDimensionInfo&>(*m_pDbImpl);
}

OdInt32 OdDbDatabase::loadedFileVersion(OdInt32* maintenance) const {
  return m_pDbImpl->loadedFileVersion(maintenance);
}

OdInt32 OdDbDatabase::currentFileVersion(OdInt32* maintenance) const {
  if (maintenance) *maintenance = m_pDbImpl->m_currentMaintenance;
  return m_pDbImpl->m_currentVersion;
}

OdDbUndoFiler* OdDbDatabase::recorderForDatabaseRecord() {
  requireWritable(false, true);
  OdDbDatabaseImpl* impl = m_pDbImpl;
  if (impl->m_undo.suspendCounter != 0 || !impl->undoStateBit(OdDbDatabaseImpl::kUndoRecordOpen)) return nullptr;
  OdDbUndoFiler* recorder = OdDbDatabaseImpl::undoRecorder(this, false);
  if (recorder) {
    recorder->writeAddress(OdDbDatabase::desc());
  }
  return recorder;
}

void OdDbDatabase::setCurrentFileVersion(OdInt32 version, OdInt32 maintenance) {
  OdDbDatabaseImpl* impl = m_pDbImpl;
  if (OdDbUndoFiler* recorder = recorderForDatabaseRecord()) {
    recorder->writeInt16(1);
    recorder->writeInt16(static_cast<OdInt16>(impl->m_currentVersion));
    recorder->writeInt16(static_cast<OdInt16>(impl->m_currentMaintenance));
  }
  impl->m_currentVersion = version;
  impl->m_currentMaintenance = maintenance;
}

OdUInt64 OdDbDatabase::handseedRange() const { return m_pDbImpl->nextFreeHandle(); }

OdRxObjectPtr OdDbDatabase::contextManagerRef() const { return m_pDbImpl->m_contextManager; }

void OdDbDatabase::setXrefHostBlock(OdDbObject* blockRecord) {
  OdDbDatabaseImpl* impl = m_pDbImpl;
  impl->m_xrefHostBlock = static_cast<OdRxObject*>(blockRecord);
  impl->m_xrefHostBlockId = blockRecord ? blockRecord->ownId() : OdDbObjectId();
}

OdDbObjectId OdDbDatabase::hostXrefBlockId() const { return m_pDbImpl->m_xrefHostBlockId; }

OdDbHostAppServices* OdDbDatabase::appServices() const { return m_pDbImpl->m_hostApp; }

void OdDbDatabase::recordUndoMarkerA() {
  if (OdDbUndoFiler* recorder = recorderForDatabaseRecord()) recorder->writeInt16(-4);
  m_pDbImpl->setUndoStateBit(OdDbDatabaseImpl::kUndoMarkA, false);
}

void OdDbDatabase::recordUndoMarkerB(OdDbDwgFiler* filer) {
  OdDbDatabaseImpl* impl = m_pDbImpl;
  if (impl->undoStateBit(OdDbDatabaseImpl::kUndoReplayMarker)) {
    if (filer && filer->readInt32() < 2) impl->setUndoStateBit(OdDbDatabaseImpl::kUndoReplayMarker, false);
    return;
  }
  if (OdDbUndoFiler* recorder = recorderForDatabaseRecord()) recorder->writeInt16(-5);
  impl->setUndoStateBit(OdDbDatabaseImpl::kUndoMarkA | OdDbDatabaseImpl::kUndoGroupOpen, false);
}

void OdDbDatabase::recordLayoutSwitch(const OdDbObjectId& first, const OdDbObjectId& second) {
  if (OdDbUndoFiler* recorder = recorderForDatabaseRecord()) {
    recorder->writeInt16(2);
    recorder->writeSoftPointerRef(first);
    recorder->writeSoftPointerRef(second);
  }
}

void OdDbDatabase::recordXrefStateForUndo(const OdDbObjectId& blockId, bool attached, bool unloaded, OdInt16 kind) {
  if (kind != 3 && kind != 4) throw OdError(eInvalidInput);
  if (OdDbUndoFiler* recorder = recorderForDatabaseRecord()) {
    recorder->writeInt16(kind);
    recorder->writeSoftPointerRef(blockId);
    recorder->writeBool(attached);
    recorder->writeBool(unloaded);
  }
}

void OdDbDatabase::recordDimVarValues(const OdResBuf* chain) {
  // An item under the end code would cut the record short and leave the rest to be read as another.
  for (const OdResBuf* item = chain; item; item = item->next().get())
    if (item->typeCode() == -1) throw OdError(eInvalidInput);
  if (OdDbUndoFiler* recorder = recorderForDatabaseRecord()) {
    recorder->writeInt16(5);
    for (const OdResBuf* item = chain; item; item = item->next().get()) writeResBufToDwgFiler(recorder, item);
    recorder->writeInt16(-1);
  }
}

OdDbUndoFiler* OdDbDatabase::beginRedirectionReleaseRecord() {
  OdDbUndoFiler* recorder = recorderForDatabaseRecord();
  if (recorder) recorder->writeInt16(11);
  return recorder;
}

void OdDbDatabase::recordLongTransactionEnd() {
  if (OdDbUndoFiler* recorder = recorderForDatabaseRecord()) recorder->writeInt16(12);
}

void OdDbDatabase::setLongTransactionId(const OdDbObjectId& id) {
  OdDbDatabaseImpl* impl = m_pDbImpl;
  if (OdDbUndoFiler* recorder = recorderForDatabaseRecord()) {
    recorder->writeInt16(10);
    recorder->writeSoftPointerRef(impl->m_longTransactionId);
  }
  impl->m_longTransactionId = id;
}

OdDbObjectId OdDbDatabase::longTransactionId() const { return m_pDbImpl->m_longTransactionId; }

OdDbObjectId OdDbDatabase::anonymousWorkBlockId() {
  OdDbObjectId& cached = m_pDbImpl->m_anonymousWorkBlockId;
  if (!cached.isNull() && !cached.isErasedOrMissing()) return cached;
  OdDbSymbolTablePtr table = OdDbSymbolTable::castOrThrow(idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(OdString(OD_T("*U")));
  cached = table->addRecord(block.get());
  return cached;
}
