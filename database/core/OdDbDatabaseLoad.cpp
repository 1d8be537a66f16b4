// The road by which a drawing stream becomes a loaded database: the installed loader factory picks
// the controller, which is attached, runs its load and is released.

#include <unordered_set>

#include "database/annotation/OdDbAnnotationScaleCollection.h"
#include "database/audit/OdDbAuditController.h"
#include "database/core/OdDbDatabase.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDimRecomputeModule.h"
#include "database/core/OdDbHostAppProgressMeter.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/core/OdDbLoadRepair.h"
#include "database/core/OdDbOlderSaveHooks.h"
#include "database/core/OdDbRenderContentsHooks.h"
#include "database/core/OdRxEventImpl.h"
#include "database/entity/OdDbEntityHooks.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbLoaderFactory.h"
#include "database/filers/OdDbWriterFactory.h"
#include "database/header/OdDbHeaderRoundTrip.h"
#include "database/header/OdDbHeaderSaveConversion.h"
#include "database/header/OdDbDimensionDefaults.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbNotFiniteNumbers.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/streams/OdStreamBuf.h"

namespace {

OdDbFilerController* currentController(OdDbDatabaseImpl* impl) {
  // Only filer controllers are kept as the database's current controller.
  return static_cast<OdDbFilerController*>(impl->filerController().heldObject());
}

// Old files chain a block's entities through the entities themselves; once every object is in,
// each block record turns its chain into its list. A chain that cannot be followed stays as it is
// and is followed again when the block is used.
void completeBlockRecords(OdDbDatabase* database) {
  OdDbObjectPtr object;
  if (database->idOfBlockTable().openObject(object) != eOk) return;
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(object.get());
  if (table.isNull()) return;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
    OdDbSymbolTableRecordPtr record = it->openCurrent();
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(record.get());
    if (block.isNull()) continue;
    try {
      OdDbBlockTableRecordImpl::getImpl(block.get())->m_entities.completeAfterLoad();
    } catch (const OdError&) {
    }
  }
}

// Files before R2007 knew no MSLTSCALE.
void settleLinetypeScale(OdDbDatabaseImpl* impl, OdInt32 version, OdInt32 maintenance) {
  if (version < OdDb::kDwgVersionR2007 || (version == OdDb::kDwgVersionR2007 && maintenance < 15))
    impl->header().MSLTSCALE = 0;
}

// Files of R2000 to R2010 keep the wipeout frame switch in the wipeout object, not in the header;
// older files may hold the object, written by a newer program. The switch shows the frame unless
// the object says otherwise.
void takeWipeoutFrameFromItsObject(OdDbDatabase* database) {
  const auto setting = odDbEntityHooks().wipeoutFrameSetting;
  const OdInt16 frame = setting ? setting(database) : OdInt16(-1);
  database->impl()->header().WIPEOUTFRAME = OdInt16(frame < 0 || frame == 1 ? 1 : 0);
}

// The header variables the file's version cannot hold, which the drawing parks in records of its
// own, taken back as the reader says; a reader that took them back itself learnt the version only
// as it read, and MSLTSCALE is settled for it now.
void takeBackParkedHeaderVariables(OdDbDatabase* database, const OdDbLoadHandover& handover,
                                   OdDbFilerController* controller) {
  if (handover.takesParkedHeaderVariables) {
    settleLinetypeScale(database->impl(), handover.version, handover.maintenance);
    return;
  }
  const bool any = handover.parksHeaderRoundTrip || handover.parksOldVariableDictionary ||
                   handover.parksVariableDictionary || handover.parks2007HeaderVariables;
  OdDbHostAppProgressMeter* meter = any && controller->pagesObjects() ? controller->progressMeter() : nullptr;
  if (meter) {
    meter->meterBegin(hostServicesFor(database).formatCodeMessage(eMsgResolvingHeaderRoundTrip));
    meter->meterLimit(controller->objectIdCount());
  }
  if (handover.parksHeaderRoundTrip) readHeaderRoundTrip(database);
  if (handover.parksOldVariableDictionary) applyVariableDictionaryOfOldFile(database, handover.fileFormat);
  if (handover.parksVariableDictionary) applyVariableDictionary(database);
  if (handover.parks2007HeaderVariables) apply2007HeaderVarsRoundTrip(database);
  if (meter) meter->meterEnd();
}

// What every drawing the engine reads holds, whatever wrote it: a scale list, the default
// materials and the standard visual styles, added where the file lacks them. A drawing whose
// dictionaries refuse them is read as it is; their lookups try again when they are asked for.
// The drawing as the read leaves it, before the default materials and visual styles are made: the
// last entity of model space, model space and the next free handle.
void recordLoadEnd(OdDbDatabase* database) {
  OdDbDatabaseImpl* impl = database->impl();
  OdDbDatabaseFiling::LoadEnd& end = impl->m_loadEnd;
  end = OdDbDatabaseFiling::LoadEnd{};
  end.modelSpace = database->idOfModelSpace();
  end.nextFreeHandle = impl->nextFreeHandle();
  try {
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::tryCast(end.modelSpace.fetchObject().get());
    if (space.isNull()) return;
    OdDbObjectIteratorPtr it = space->makeEntityIterator(false, true, false);
    if (!it.isNull() && !it->isAtEnd()) end.lastModelSpaceEntity = it->currentId();
  } catch (const OdError&) {
    // A model space that does not open holds no entity to record.
  }
}

void ensureLoadedDrawingContents(OdDbDatabase* database) {
  OdDbUndoSuppressionGuard noUndo(database);
  try {
    database->idOfScaleListDictionary(true);
  } catch (const OdError&) {
  }
  recordLoadEnd(database);
  try {
    database->ensureDefaultMaterials();
    database->ensureStandardVisualStyles();
  } catch (const OdError&) {
  }
}

}  // namespace

void OdDbDatabase::readDrawingStream(OdStreamBuf* stream, bool partial, OdDbAuditInfo* auditInfo,
                                     const OdString& password) {
  OdDbDatabaseImpl* impl = OdDbDatabaseImpl::getImpl(this);
  loadDimRecomputeModule(appServices());
  impl->setBeingLoaded(true);
  impl->m_fileName = OdString();
  if (stream) {
    try {
      impl->m_fileName = stream->streamName();
    } catch (const OdError&) {
      // A memory stream has no name.
    }
  }
  if (impl->m_blockTableId.isNull()) impl->header().INSUNITS = 0;
  try {
    OdDbFilerControllerPtr controller = odDbLoaderFactory().controllerForStream(stream, auditInfo != nullptr);
    controller->useAuditInfo(auditInfo);
    controller->setPassword(password);
    if (partial && controller->pagesObjects() && !auditInfo) {
      controller->setPartialLoad(true);
      if (OdSmartPtr<OdRxEventImpl> events = OdSmartPtr<OdRxEventImpl>::cast(findRxEventObject()))
        events->notifyPartialOpenStarting(this);
    }
    // The host's meter shows the load; it goes back to the host once the objects are read.
    OdDbHostAppServices* host = appServices();
    struct MeterLoan {
      OdDbHostAppServices* host;
      OdDbHostAppProgressMeter* meter;
      ~MeterLoan() {
        if (host && meter) host->dropMeterObject(meter);
      }
    } meterLoan{host, host ? host->meterObject() : nullptr};
    controller->attachDatabase(this, meterLoan.meter);
    controller->setPendingFlag(false);
    // Header fix-ups of the first phase, for the version the file names; a reader that learns it
    // only as it reads has them made after the load.
    if (!controller->convertsHeaderVariables()) {
      OdInt32 maintenance = 0;
      const OdInt32 version = controller->fileVersion(&maintenance);
      settleLinetypeScale(impl, version, maintenance);
    }
    // A partial load leaves the objects on the file until they are asked for; the steps after the
    // load wait for them.
    if (!controller->isPartialLoad()) completeLoadFromController();
    ensureLoadedDrawingContents(this);
    // After a load the database reports the newest version pair.
    impl->m_currentVersion = OdDb::kDwgVersionCurrent;
    impl->m_currentMaintenance = OdDb::kDwgMaintenanceCurrent;
  } catch (...) {
    impl->filerController() = nullptr;
    impl->setBeingLoaded(false);
    throw;
  }
  impl->setBeingLoaded(false);
  fillCollectionsFromScaleList(idOfScaleListDictionary(false));
  if (OdSmartPtr<OdRxEventImpl> events = OdSmartPtr<OdRxEventImpl>::cast(findRxEventObject()))
    events->notifyDatabaseLoaded(this);
}

// The load and the steps after it, in their one order for every reader (DWG, DXF, recovery, and the
// DWF import, whose drawing is made in memory and holds no controller): each step runs once, and
// what differs from one reader to another is what the reader hands over (OdDbLoadHandover).
void OdDbDatabase::completeLoadFromController() {
  OdDbDatabaseImpl* impl = OdDbDatabaseImpl::getImpl(this);
  if (impl->filerController().isNull() || impl->m_completingLoad) return;
  OdDbFilerControllerPtr controller(currentController(impl));
  struct Completing {
    OdDbDatabaseImpl* impl;
    bool wasLoading;
    ~Completing() {
      impl->m_completingLoad = false;
      impl->setBeingLoaded(wasLoading);
    }
  } completing{impl, impl->isBeingLoaded()};
  impl->m_completingLoad = true;
  // While still loading: a record that takes a number as absent, or is made whole, sends no notices
  // of its change.
  impl->setBeingLoaded(true);
  // The objects a load makes mostly live as long as the database: they share blocks.
  const OdDbPairedMemoryScope sharedBlocks;
  // 1. The reader's main load.
  controller->runLoad();
  OdDbLoadHandover handover = controller->handOver();
  OdDbAuditInfo* auditInfo = controller->currentAuditInfo();
  impl->setLoadedRecordsMarker(handover.loadedRecordsMarker);
  OdDbDatabaseFiling::of(this)->setLoadFacts(handover.keepsLayoutViewportLists, handover.bindsBlockLinksAsRead);
  OdDbLoadRepair repair(this, auditInfo);
  repair.setTablesListRecordsByHandle(handover.listsTableRecordsByHandle);
  repair.setLinksSettledAsRead(handover.linksAsRead);
  // 2. The ids of the standard records, where the file's header names none.
  if (!handover.namesStandardIds) repair.completeStandardIdsFromNames();
  // 3. Links that name no record of the kind they need, dropped before the steps that follow them.
  repair.dropWrongKindLinks();
  if (handover.linksAsRead) handover.linksAsRead->end();
  repair.setLinksSettledAsRead(nullptr);
  // 4. The chains of old files' blocks turned into their lists.
  completeBlockRecords(this);
  // 5. Numbers that are not finite, taken as absent.
  odDbTakeNotFiniteNumbersAsAbsent(this);
  // 6. What the drawing lacks that the engine needs, each repair a notice; but a drawing whose root
  // dictionary, from which its layouts hang, does not open fails here, before anything is made.
  idOfLayoutDictionary(false);
  repair.completeRequiredRecords();
  // 7. Each layout and its block, linked both ways.
  relinkLayoutsAndBlocks();
  // 8. The references the reader binds once every record is in.
  controller->resolveDeferredReferences();
  // 9. The owners of the objects read without one.
  repair.assignOwners(handover.ownerless, handover.ownerCandidates);
  // The controller goes: nothing that follows reads the file.
  impl->filerController() = nullptr;
  {
    OdDbUndoSuppressionGuard noUndo(this);
    // The steps start from the version of the file just read.
    impl->m_currentVersion = handover.version;
    impl->m_currentMaintenance = handover.maintenance;
    // 10. The header variables the drawing parks in records of its own, over what the version's
    // objects hold; the round-trip record sets dimension variables that may name records of another
    // kind.
    if (!handover.takesParkedHeaderVariables && handover.version >= OdDb::kDwgVersionR2000 &&
        handover.version <= OdDb::kDwgVersionR2010)
      takeWipeoutFrameFromItsObject(this);
    takeBackParkedHeaderVariables(this, handover, controller.get());
    if (handover.parksHeaderRoundTrip) repair.dropWrongKindHeaderDimensionLinks();
    // 11. The drawing brought up to the current version from its roots, where the reader did not
    // bring up each object (threads that read the objects leave that to the conversion too).
    if (!handover.upgradesObjectsAsRead || impl->multiThreadingMode() == 2)
      convertLoadedDatabase(this, handover.fileFormat);
    impl->m_currentVersion = OdDb::kDwgVersionCurrent;
    impl->m_currentMaintenance = OdDb::kDwgMaintenanceCurrent;
  }
  // 12. A drawing read with audit information is audited, and repaired, before it is used; its
  // required records, made whole in step 6, only where the audit repaired something.
  if (auditInfo) {
    auditInfo->reportInfo(hostServicesFor(this).formatCodeMessage(eMsgAuditRecoveredDatabase));
    odDbAuditRecoveredDrawing(this, auditInfo);
  }
  // 13. The cameras of the perspective views, which are made from the views and saved without
  // them: a drawing whose cameras cannot be made is still the drawing it was.
  if (auto syncCameras = odDbRenderContentsHooks().syncViewCameras) {
    OdDbUndoSuppressionGuard noUndo(this);
    try {
      syncCameras(this);
    } catch (const OdError&) {
    }
  }
  OdDbUndoSuppressionGuard noUndo(this);
  // 14. What the objects of an older save took apart is recomposed: its record goes.
  dropRecomposeData(this);
  // 15. A file older than R2000 shows the wipeout frame as its wipeout object says, unless the
  // header gave the setting that shows it only on screen.
  if (handover.version < OdDb::kDwgVersionR2000 && impl->header().WIPEOUTFRAME < 2) takeWipeoutFrameFromItsObject(this);
}

namespace {

const OdDbOlderSaveHooks kNoOlderSaveHooks;
const OdDbOlderSaveHooks* g_olderSaveHooks = &kNoOlderSaveHooks;

}  // namespace

void odDbInstallOlderSaveHooks(const OdDbOlderSaveHooks* hooks) {
  g_olderSaveHooks = hooks ? hooks : &kNoOlderSaveHooks;
}

const OdDbOlderSaveHooks& odDbOlderSaveHooks() { return *g_olderSaveHooks; }

namespace {

// A save of the drawing itself takes apart, for every version, what no file holds (MText columns
// become entities of their own), and parks in the objects what an older file has no room for;
// those objects listed themselves for recomposition or for putting back. Once the file is written
// they are put back together as a load of that file would, and the lists go, so the drawing in
// memory answers as it did before and a later save writes the same file.
void recomposeAfterSave(OdDbDatabase* database, OdInt32 kind, OdInt32 version) {
  OdDbUndoSuppressionGuard noUndo(database);
  OdDbDatabaseImpl* impl = OdDbDatabaseImpl::getImpl(database);
  OdArray<OdDbObjectId> listed = impl->m_recomposeSet;
  OdArray<OdDbObjectId> changed = impl->m_restoreSet;
  impl->m_restoreSet.clear();
  const OdArray<OdDbObjectId> leftOutIds = impl->m_leftOutIds;
  const OdArray<OdDbObjectPtr> leftOut = impl->m_leftOutObjects;
  impl->m_leftOutIds.clear();
  impl->m_leftOutObjects.clear();
  // What the file left out shows again, first, so that its load conversion runs.
  const OdArray<OdDbObjectId> hidden = impl->m_hiddenIds;
  impl->m_hiddenIds.clear();
  for (const OdDbObjectId& id : hidden)
    if (OdDbIdStub* stub = id.stub(); stub && !stub->flagSet(OdDbIdStub::kPermErased))
      stub->setFlags(OdDbIdStub::kErased, false);
  // What the file could not hold comes back first: it takes its identity back from the proxy that
  // stood in for it.
  for (unsigned n = 0; n < leftOutIds.size() && n < leftOut.size(); ++n) {
    OdDbObjectPtr proxy;
    if (leftOutIds[n].openObject(proxy, OdDb::kForWrite) != eOk || proxy.isNull()) continue;
    if (proxy.get() == leftOut[n].get() || !leftOut[n]->ownId().isNull()) continue;
    try {
      proxy->transferIdentityTo(leftOut[n].get(), true, true);
      changed.append(leftOutIds[n]);
    } catch (const OdError&) {
    }
  }
  std::unordered_set<OdDbIdStub*> seen;
  for (const OdDbObjectId& id : listed) seen.insert(id.stub());
  for (const OdDbObjectId& id : changed)
    if (seen.insert(id.stub()).second) listed.append(id);
  for (const OdDbObjectId& id : listed) {
    OdDbObjectPtr object;
    if (id.isErasedOrMissing() || id.openObject(object, OdDb::kForWrite) != eOk || object.isNull()) continue;
    try {
      OdDbObjectImpl::getImpl(object.get())->upgradeAfterLoad(object.get(), kind, version);
    } catch (const OdError&) {
    }
  }
  dropRecomposeData(database);
}

// The records an older save adds to the named objects dictionary for the file alone (the header's
// round-trip dictionary, the drawing properties): a load takes them in and drops them.
constexpr const OdChar* kHeaderSaveRecords[] = {OD_T("ACDBHEADERROUNDTRIPXREC"), OD_T("DWGPROPS")};
constexpr std::size_t kHeaderSaveRecordCount = sizeof(kHeaderSaveRecords) / sizeof(kHeaderSaveRecords[0]);

OdDbDictionaryPtr namedObjectsOf(OdDbDatabase* database, OdDb::OpenMode mode) {
  const OdDbObjectId id = database->idOfNamedObjectsDictionary();
  return id.isNull() ? OdDbDictionaryPtr() : OdDbDictionaryPtr::cast(id.fetchObject(mode).get());
}

// Those the save made, not those the drawing held before it, go once the file is written.
void dropHeaderSaveRecords(OdDbDatabase* database, const OdDbObjectId (&before)[kHeaderSaveRecordCount]) {
  OdDbDictionaryPtr named = namedObjectsOf(database, OdDb::kForWrite);
  if (named.isNull()) return;
  for (std::size_t n = 0; n < kHeaderSaveRecordCount; ++n) {
    const OdString key(kHeaderSaveRecords[n]);
    const OdDbObjectId now = named->entryId(key);
    if (now.isNull() || now == before[n]) continue;
    OdDbObjectPtr record = now.fetchObject(OdDb::kForWrite);
    named->removeName(key);
    if (record.isNull()) continue;
    // The round-trip dictionary's records go with it.
    if (OdDbDictionaryPtr entries = OdDbDictionaryPtr::cast(record); !entries.isNull())
      for (OdDbDictionaryIteratorPtr it = entries->makeIterator(); !it->isDone(); it->advance())
        if (OdDbObjectPtr entry = it->openEntryObject(OdDb::kForWrite); !entry.isNull()) entry->setErasedState(true);
    record->setErasedState(true);
  }
}

void writeInPlace(OdDbDatabase* database, OdStreamBuf* stream, OdInt32 kind, OdInt32 version,
                  const OdString& password) {
  struct Recompose {
    OdDbDatabase* database;
    OdInt32 kind, version;
    OdDbObjectId headerRecords[kHeaderSaveRecordCount];
    ~Recompose() {
      // The table library first takes out what it parked, while the save's list still names it.
      if (auto tidy = odDbOlderSaveHooks().tidyAfterSave) {
        try {
          tidy(database);
        } catch (const OdError&) {
        }
      }
      try {
        recomposeAfterSave(database, kind, version);
      } catch (const OdError&) {
      }
      try {
        OdDbUndoSuppressionGuard noUndo(database);
        dropHeaderSaveRecords(database, headerRecords);
      } catch (const OdError&) {
      }
    }
  } recompose{database, kind, version, {}};
  if (OdDbDictionaryPtr named = namedObjectsOf(database, OdDb::kForRead); !named.isNull())
    for (std::size_t n = 0; n < kHeaderSaveRecordCount; ++n)
      recompose.headerRecords[n] = named->entryId(OdString(kHeaderSaveRecords[n]));
  odDbWriterFactory().writeDrawing(database, stream, static_cast<OdDbSaveKind>(kind), version, password);
}

// The drawing read back from an image of it in the current version, or null when the image cannot
// be written or read.
OdDbDatabasePtr currentVersionCopy(OdDbDatabase* database) {
  OdDbHostAppServices& host = hostServicesFor(database);
  try {
    OdMemoryStreamPtr image = OdMemoryStream::createWithPageSize(1 << 16);
    writeInPlace(database, image.get(), 0, OdDb::kDwgVersionCurrent, OdString());
    image->rewind();
    OdDbDatabasePtr copy = host.newDatabase(false);
    if (copy.isNull()) return copy;
    copy->readDrawingStream(image.get(), false, nullptr, OdString());
    if (auto fill = odDbOlderSaveHooks().fillCopy) fill(database, copy.get());
    return copy;
  } catch (const OdError&) {
    return OdDbDatabasePtr();
  }
}

}  // namespace

void OdDbDatabase::writeDrawingStream(OdStreamBuf* stream, OdInt32 kind, OdInt32 version, const OdString& password) {
  if (!stream) throw OdError(eInvalidInput);
  if (kind < 0 || kind > 2) throw OdError(eInvalidInput);
  // For R14 and older the save takes apart, renames and drops what the version cannot hold, and an
  // older version without round-trip data drops what it has no room for (fields, the newer
  // dictionaries): that is done to a copy, so the drawing in memory stays as it was. Otherwise it
  // is done in place, and what the objects took apart for the file is put back after it.
  const OdDbHostAppServices* host = appServices();
  const bool drops = version < OdDb::kDwgVersionCurrent && host && !host->saveRoundTrip();
  if (version <= OdDb::kDwgVersionR14 || drops) {
    OdDbDatabasePtr copy = currentVersionCopy(this);
    if (!copy.isNull()) {
      odDbWriterFactory().writeDrawing(copy.get(), stream, static_cast<OdDbSaveKind>(kind), version, password);
      return;
    }
  }
  writeInPlace(this, stream, kind, version, password);
}
