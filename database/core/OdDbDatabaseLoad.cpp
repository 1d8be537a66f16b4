// The road by which a drawing stream becomes a loaded database: the installed loader factory picks
// the controller, which is attached, runs its load and is released.

#include "database/annotation/OdDbAnnotationScaleCollection.h"
#include "database/core/OdDbDatabase.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDimRecomputeModule.h"
#include "database/core/OdDbHostAppProgressMeter.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/core/OdDbLoadRepair.h"
#include "database/core/OdRxEventImpl.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbLoaderFactory.h"
#include "database/filers/OdDbWriterFactory.h"
#include "database/header/OdDbHeaderRoundTrip.h"
#include "database/header/OdDbDimensionDefaults.h"
#include "database/object/OdDbAuditInfo.h"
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
    // The recovering loader learns the version while it reads and takes back the header variables
    // kept in the drawing's dictionaries itself; its findings still reach the audit below.
    const bool convertedByLoader = controller->convertsHeaderVariables();
    OdInt32 maintenance = 0;
    OdInt32 version = controller->fileVersion(&maintenance);
    // Header fix-ups of the first phase: files before R2007 knew no MSLTSCALE.
    const auto fixLinetypeScale = [&] {
      if (version < OdDb::kDwgVersionR2007 || (version == OdDb::kDwgVersionR2007 && maintenance < 15))
        impl->header().MSLTSCALE = 0;
    };
    if (!convertedByLoader) fixLinetypeScale();
    if (!controller->isPartialLoad()) completeLoadFromController();
    const bool readByDxf = impl->loadedRecordsMarker() == 1;
    // A DXF file names its version in its header, read with the rest.
    if (readByDxf) version = controller->fileVersion(&maintenance);
    const auto convertAfterLoad = [&](OdInt32 fileFormat) {
      OdDbUndoSuppressionGuard noUndo(this);
      // The conversion starts from the version of the file just read.
      impl->m_currentVersion = version;
      impl->m_currentMaintenance = maintenance;
      if (fileFormat == 1 && version > OdDb::kDwgVersionR2000) applyVariableDictionary(this);
      convertDatabaseVersion(this, OdDb::kDwgVersionCurrent, fileFormat, true);
    };
    if (convertedByLoader) {
      version = controller->fileVersion(&maintenance);
      fixLinetypeScale();
    } else if (readByDxf) {
      convertAfterLoad(1);
    } else if (version <= OdDb::kDwgVersionR12) {
      convertAfterLoad(0);
    } else {
      // Header variables that older versions park in the drawing's own dictionaries.
      OdDbHostAppProgressMeter* meter = controller->pagesObjects() ? meterLoan.meter : nullptr;
      if (meter) {
        meter->meterBegin(hostServicesFor(this).formatCodeMessage(eMsgResolvingHeaderRoundTrip));
        meter->meterLimit(controller->objectIdCount());
      }
      if (version <= OdDb::kDwgVersionR14) readHeaderRoundTrip(this);
      if (version <= OdDb::kDwgVersionR2000)
        applyVariableDictionaryOfOldFile(this, 0);
      else if (!auditInfo)
        applyVariableDictionary(this);
      if (version < OdDb::kDwgVersionR2007 && !auditInfo) apply2007HeaderVarsRoundTrip(this);
      if (meter) meter->meterEnd();
      // Threads that read the objects leave their after-load steps to the conversion.
      if (impl->multiThreadingMode() == 2) {
        OdDbUndoSuppressionGuard noUndo(this);
        convertDatabaseVersion(this, OdDb::kDwgVersionCurrent, 0, true);
      }
    }
    // What the drawing lacks that the engine needs is made, each repair a notice (the DXF loader
    // does it before its deferred fix-ups); a partial load leaves the objects on the file until
    // they are asked for.
    if (!controller->isPartialLoad() && !readByDxf) OdDbDatabaseImpl::completeStandardObjects(this, auditInfo, 0);
    if (auditInfo) {
      // A drawing read with audit information is audited, and repaired, before it is used.
      auditInfo->reportInfo(hostServicesFor(this).formatCodeMessage(eMsgAuditRecoveredDatabase));
      auditObject(auditInfo);
    }
    // After a DWG load the database reports the newest version pair.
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

void OdDbDatabase::completeLoadFromController() {
  OdDbDatabaseImpl* impl = OdDbDatabaseImpl::getImpl(this);
  if (impl->filerController().isNull()) return;
  OdDbFilerControllerPtr controller(currentController(impl));
  const bool wasLoading = impl->isBeingLoaded();
  impl->setBeingLoaded(true);
  // The objects a load makes mostly live as long as the database: they share blocks.
  const OdDbPairedMemoryScope sharedBlocks;
  try {
    controller->runLoad();
  } catch (...) {
    impl->setBeingLoaded(wasLoading);
    throw;
  }
  // Links that name no record of the kind they need are dropped before the steps that follow them
  // (the DXF loader drops them itself, with its other repairs).
  if (impl->loadedRecordsMarker() != 1) OdDbLoadRepair(this, controller->currentAuditInfo()).dropWrongKindLinks();
  completeBlockRecords(this);
  // While still loading: a record that takes a number as absent sends no notices of its change.
  odDbTakeNotFiniteNumbersAsAbsent(this);
  impl->setBeingLoaded(wasLoading);
  impl->filerController() = nullptr;
  // The DXF loader repairs its layouts itself.
  if (impl->loadedRecordsMarker() != 1) {
    impl->setLoadedRecordsMarker(0);
    relinkLayoutsAndBlocks();
  }
}

namespace {

// The drawing read back from an image of it in the current version, or null when the image cannot
// be written or read.
OdDbDatabasePtr currentVersionCopy(OdDbDatabase* database) {
  OdDbHostAppServices& host = hostServicesFor(database);
  try {
    OdMemoryStreamPtr image = OdMemoryStream::createWithPageSize(1 << 16);
    odDbWriterFactory().writeDrawing(database, image.get(), OdDbSaveKind::kDwg, OdDb::kDwgVersionCurrent, OdString());
    image->rewind();
    OdDbDatabasePtr copy = host.newDatabase(false);
    if (copy.isNull()) return copy;
    copy->readDrawingStream(image.get(), false, nullptr, OdString());
    return copy;
  } catch (const OdError&) {
    return OdDbDatabasePtr();
  }
}

}  // namespace

void OdDbDatabase::writeDrawingStream(OdStreamBuf* stream, OdInt32 kind, OdInt32 version, const OdString& password) {
  if (!stream) throw OdError(eInvalidInput);
  if (kind < 0 || kind > 2) throw OdError(eInvalidInput);
  // For R14 and older the save takes apart, renames and drops what the version cannot hold: that is
  // done to a copy, so the drawing in memory stays as it was. Without a copy it is done in place.
  if (version <= OdDb::kDwgVersionR14) {
    OdDbDatabasePtr copy = currentVersionCopy(this);
    if (!copy.isNull()) {
      odDbWriterFactory().writeDrawing(copy.get(), stream, static_cast<OdDbSaveKind>(kind), version, password);
      return;
    }
  }
  odDbWriterFactory().writeDrawing(this, stream, static_cast<OdDbSaveKind>(kind), version, password);
}
