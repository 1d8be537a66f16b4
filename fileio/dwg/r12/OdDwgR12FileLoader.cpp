// The R12 loader: its classes, the version check, the order of the load, the table loop, the
// block and entity sections with their jumps, and the table purge at the end.
#include "fileio/dwg/r12/OdDwgR12FileLoader.h"

#include "entities/mesh/OdDbPolyFaceMesh.h"

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableImpl.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/blocks/OdEntitySeqEndContainer.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbRepairReport.h"
#include "database/tables/OdDbNotFiniteNumbers.h"
#include "database/core/OdDbDatabaseInitialContents.h"
#include "database/core/OdDbHostMessages.h"
#include "database/core/OdDbHostAppProgressMeter.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdObjectHandle.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/tables/OdDbVXTableRecord.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/RxInit.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/streams/OdStreamBuf.h"
#include "database/core/OdDbLoadRepair.h"

#include <algorithm>

namespace {

// A record index (an entity's layer, linetype, style or block) past the records of its table.
const OdDbRepairKind kRecordIndexMissing{"1 record index the file's table lacks is given a record of its own: ",
                                         " record indexes the file's tables lack are given records of their own, "
                                         "the first ",
                                         OdDbRepairKind::Detail::kInParentheses, 20};

}  // namespace

// -------------------------------------------------------------------------------------------------
// The file state.

OdDbObjectId DwgR12FileInfo::lookupRecordIndex(int table, OdInt64 index) {
  // A table or index outside the file's range gives a null id and not an error, so the caller
  // decides what a bad reference costs; openTableRecord makes a record for it or throws.
  if (table < 0 || table >= kR12TableCount || index < 0) return OdDbObjectId();
  R12TableEntry& entry = tables[table];
  if (static_cast<OdUInt64>(index) >= entry.recordIds.size()) return OdDbObjectId();
  // A lookup counts as a reference. purgeTableRecords reads this flag at the end of the load and
  // keeps a placeholder record only when something asked for it by index, so a lookup made merely
  // to inspect a table would keep it as well.
  entry.referencedFlags[static_cast<size_t>(index)] = 1;
  return entry.recordIds[static_cast<size_t>(index)];
}

// The three lists grow together, one entry a record, so that a position in any of them is the
// record's index in the file's table. Records must be registered in file order and none left out,
// or the indexes held by entities would reach the wrong record.
void DwgR12FileInfo::registerTableRecord(int table, const OdDbObjectId& id, const OdString& name) {
  R12TableEntry& entry = tables[table];
  entry.recordNames.push_back(name);
  entry.recordIds.push_back(id);
  entry.referencedFlags.push_back(0);
}

// The reverse of lookupRecordIndex, found by a linear search, without marking the record as
// referenced. An id that is null or not in the table gives -1. The answer has to fit an unsigned
// 16-bit index: position 65535 is returned, position 65536 throws.
OdInt32 DwgR12FileInfo::indexOfRecordId(int table, const OdDbObjectId& id) const {
  if (id.isNull() || table < 0 || table >= kR12TableCount) return -1;
  const std::vector<OdDbObjectId>& ids = tables[table].recordIds;
  const auto it = std::find(ids.begin(), ids.end(), id);
  if (it == ids.end()) return -1;
  const size_t position = static_cast<size_t>(it - ids.begin());
  if (position >= 65536) throw OdError(eInvalidIndex);
  return static_cast<OdInt32>(position);
}

// Clears what the last record left behind. Some fields are read only when a flag announces them:
// without the reset, an extraFlags of 0x02 from one record would make readEntityRecord look for
// extended data in the next one that has no such byte.
void DwgR12FileInfo::resetEntityRecord() {
  entityType = 0;
  entityFlags = 0;
  recordLength = 0;
  layerIndex = 0;
  optionWord = 0;
  extraFlags = 0;
  erasedRecord = false;
  rawXData.clear();
  recordStart = 0;
  entityElevation = 0.0;
  entityThickness = 0.0;
  entityHandle = 0;
  inPaperSpace = false;
}

// -------------------------------------------------------------------------------------------------
// Classes.

namespace {

// The class that is instantiated. The base is registered without a constructor function, so that
// loaders are created through this class's descriptor.
class OdDwgR12Loader : public OdDwgR12FileLoader {
 public:
  ODRX_DECLARE_MEMBERS(OdDwgR12Loader);
};

OdRxObjectPtr constructR12Loader() { return OdRxObjectImpl<OdDwgR12Loader, OdRxObject>::createObject(); }

// The writer names have descriptors and no objects behind them.
OdRxClass* g_r12WriterClass = nullptr;
OdRxClass* g_dxfWriterClass = nullptr;

// Creates a controller through its registered descriptor. A null descriptor means that the class
// is not registered at the moment; an instance of another kind is refused instead of being handed
// on as a null pointer.
OdDbFilerControllerPtr createThrough(OdRxClass* cls) {
  if (!cls) throw OdError(eNotInitializedYet);
  OdDbFilerControllerPtr controller = OdDbFilerControllerPtr::cast(cls->createInstance());
  if (controller.isNull()) throw OdError(eNotThatKindOfClass);
  return controller;
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdDwgR12FileLoader, OdDbFilerController, OD_T("OdDwgR12FileLoader"), nullptr, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdDwgR12Loader, OdDwgR12FileLoader, OD_T("OdDwgR12Loader"), constructR12Loader, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)

void registerDwgR12RecoverClass();
void unregisterDwgR12RecoverClass();
OdRxClass* dwgR12RecoverClass();

// The base class is initialised before the loader derived from it, because the derived descriptor
// names the base as its parent. The two writer descriptors get a null constructor function.
void odDwgRegisterR12Classes() {
  OdDwgR12FileLoader::rxInit();
  OdDwgR12Loader::rxInit();
  registerDwgR12RecoverClass();
  g_r12WriterClass = createClassDescriptor(OD_T("OdDwgR12FileWriter"), OdDbFilerController::desc(), nullptr, 0, 0, 0,
                                           OD_T(""), OD_T(""), 0);
  g_dxfWriterClass = createClassDescriptor(OD_T("OdDbDxfWriter"), OdDbFilerController::desc(), nullptr, 0, 0, 0,
                                           OD_T(""), OD_T(""), 0);
}

// Takes the classes down in the reverse order of the registration, so that a derived descriptor
// goes before its parent.
void odDwgUnregisterR12Classes() {
  retireClassDescriptor(g_dxfWriterClass);
  retireClassDescriptor(g_r12WriterClass);
  // Cleared so that odDbDxfWriterClass answers null after the retirement and not a descriptor that
  // is gone.
  g_dxfWriterClass = g_r12WriterClass = nullptr;
  unregisterDwgR12RecoverClass();
  OdDwgR12Loader::rxUninit();
  OdDwgR12FileLoader::rxUninit();
}

OdRxClass* odDbDxfWriterClass() { return g_dxfWriterClass; }

OdDbFilerControllerPtr newDwgR12Loader() { return createThrough(OdDwgR12Loader::desc()); }

OdDbFilerControllerPtr newDwgR12Recover() { return createThrough(dwgR12RecoverClass()); }

OdDwgR12FileLoader::OdDwgR12FileLoader() = default;

OdDwgR12FileLoader::~OdDwgR12FileLoader() = default;

// -------------------------------------------------------------------------------------------------
// Attach and version check.

void OdDwgR12FileLoader::attachDatabase(OdDbDatabase* database, OdDbHostAppProgressMeter* meter) {
  OdDbFilerController::attachDatabase(database, meter);
  if (!m_stream) throw OdError(eNotApplicable);
  // Positions in the file are 32-bit: a longer stream cannot be a file of these releases.
  const OdUInt64 length = m_stream->streamLength();
  if (length > 0xFFFFFFFFull) throw OdError(eBadDwgFile);
  m_file.assign(static_cast<size_t>(length), 0);
  m_stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  if (length) m_stream->readBytes(m_file.data(), static_cast<OdUInt32>(length));
  if (m_database) m_codePage = OdDbDatabaseFiling::of(m_database)->header().DWGCODEPAGE;
  // The filer is given the address and size of m_file, so it is made only once the vector has its
  // final size and the code page is known. Resizing m_file later would leave it with a stale
  // address.
  m_in = OdR12DwgFiler(m_file.data(), m_file.size(), m_codePage);
  // Every record takes at least its four prefix bytes.
  m_recordBudget = length / 4 + 16;

  // The length test comes first: it guards the two letters read here and the six characters copied
  // below.
  if (length < 6 || m_file[0] != 'A' || m_file[1] != 'C') throw OdError(eBadDwgFile);
  // Seven zeroed characters keep the text terminated after the six copied from the file.
  char text[7] = {};
  for (int i = 0; i < 6; ++i) text[i] = static_cast<char>(m_file[i]);
  // The six-character name is tried first, then its first five characters. The shorter name counts
  // only when it gives 7 or less, so the second try can lead only to the error for a release that
  // is too early; it never makes a file acceptable.
  OdInt32 number = dwgVersionFromName(text);
  if (number == OdDb::kDwgVersionUnknown) {
    // The oldest version text has five characters.
    text[5] = 0;
    const OdInt32 shorter = dwgVersionFromName(text);
    if (shorter <= 7) number = shorter;
  }
  // What passes both tests lies from 8 up to kDwgVersionR12. The order matters for the error a
  // caller sees: an older DWG is reported as too early, and a newer one as no file for this
  // loader.
  if (number <= 7) throw OdError(eUnsupportedEarlyDwgFileVersion);
  if (number > OdDb::kDwgVersionR12) throw OdError(eBadDwgFile);
  m_fileVersion = number;
  setFileVersion(static_cast<OdDb::DwgVersion>(number), 0);
  if (m_database) OdDbDatabaseFiling::of(m_database)->setLoadedFileVersion(number, 0);
}

// -------------------------------------------------------------------------------------------------
// The load.

void OdDwgR12FileLoader::runLoad() {
  if (!m_database) throw OdError(eNoDatabase);
  if (m_meter) {
    m_meter->start(hostServicesFor(m_database).formatCodeMessage(eMsgLoadingDwgFile));
    // The limit matches the step computed in loadSections, which is about a hundredth of the bytes
    // to read.
    m_meter->setLimit(100);
  }
  loadSections();
  if (m_meter) m_meter->stop();
}

// The order is fixed. The header comes first because the section bounds used below are part of the
// file state. The tables precede the blocks and entities, which name their records by index, and
// finishTables comes last because it needs the reference flags that the whole load has set.
void OdDwgR12FileLoader::loadSections() {
  readHeader();
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  impl->setHandleSeed(odDbFileHandleSeed(m_database, impl->handleSeed(), OD_T("header variable HANDSEED")));
  // The sizes are widened to 64 bits before they are added, and an entity section whose end is not
  // past its start counts as 0, since the unsigned difference would wrap to a huge span.
  const OdUInt64 span =
      static_cast<OdUInt64>(extrasSize) + blocksSize + (entitiesEnd > entitiesStart ? entitiesEnd - entitiesStart : 0);
  // The added 1 keeps the step above 0 for an empty or tiny file. A span of 250000 bytes gives a
  // step of 2501, and so 99 ticks at the most for that many bytes, within the meter's limit of
  // 100.
  progressStep = static_cast<OdInt32>(std::min<OdUInt64>(span / 100 + 1, 0x7FFFFFFF));
  progressCountdown = progressStep;
  readAllTables();
  readBlockSection();
  readEntitySection();
  finishTables();
  // Handles given out during the load may have passed the seed of the file. The seed is only
  // raised here, never lowered, so that the next new object does not get a handle already in use.
  if (impl->nextFreeHandle() > impl->handleSeed()) impl->setHandleSeed(impl->nextFreeHandle());
}

// Counts down the bytes read and ticks the meter at most once a call. The overshoot is carried
// over: with a step of 2501 and 100 bytes left, a record of 300 gives -200, and the next count
// starts at 2301. When a record is longer than the step can absorb, the count starts again at the
// full step.
void OdDwgR12FileLoader::advanceProgress(OdUInt32 bytes) {
  progressCountdown -= static_cast<OdInt32>(std::min<OdUInt32>(bytes, 0x7FFFFFFF));
  if (progressCountdown <= 0) {
    progressCountdown = progressStep + progressCountdown;
    if (progressCountdown <= 0) progressCountdown = progressStep;
    if (m_meter) m_meter->meterProgress();
  }
}

// This version ignores the section name and always answers true. Callers still test the answer,
// because the operation is virtual and an override may report a position that it cannot reach.
bool OdDwgR12FileLoader::seekTo(OdUInt64 position, const OdChar*) {
  m_in.seek(position);
  return true;
}

// The caller runs the CRC over the data and the stored CRC bytes together, so a match leaves 0 and
// there is no second value to compare with.
void OdDwgR12FileLoader::checkSectionCrc(const OdChar*, OdUInt16 runningCrc) {
  if (runningCrc != 0) throw OdError(eCRCDoesNotMatch);
}

void OdDwgR12FileLoader::addLoadedObject(OdDbObject* object, OdUInt64 handle) {
  // A second record of a handle is given a free one, as the DXF reader gives it (the records of
  // these files name each other by index, never by handle).
  OdDbObjectPtr keeper;
  // A handle of 0 has nothing to collide with, and during an audit the search is skipped, so the
  // handle of the record is then passed on as it is. The keeper stays fetched to the end because
  // the note names its class beside that of the new object.
  if (handle && !currentAuditInfo()) keeper = m_database->idFromHandle(OdObjectHandle(handle), false).fetchObject();
  m_database->addObjectToDatabase(object, OdDbObjectId(), keeper.isNull() ? handle : 0);
  m_lastLoaded = object->ownId();
  if (!keeper.isNull()) {
    // Given in place of the file's; not made for want of one.
    if (OdDbIdStub* stub = m_lastLoaded.stub()) {
      stub->setFlags(OdDbIdStub::kHandleMade, false);
      stub->setFlags(OdDbIdStub::kHandleGiven);
    }
    odDbNoteSharedHandle(m_database, object->classDescriptor()->dxfName(), OdObjectHandle(handle),
                         keeper->classDescriptor()->dxfName(), object->ownId().handleValue());
  }
}

// Resolves an index in three steps: the record registered from the file, which also marks it as
// referenced; else a record made for the index, when the file gave this table any records; else
// the record at that place in the database's own table. An index that none of these can serve
// throws.
OdDbObjectId OdDwgR12FileLoader::openTableRecord(int table, OdInt64 index) {
  const OdDbObjectId id = lookupRecordIndex(table, index);
  if (!id.isNull()) return id;
  if (table <= 0 || table >= kR12TableCount) throw OdError(eInvalidIndex);
  // An index the file's table lacks costs only the link: the record it names is made, as the
  // recovery makes it, and named.
  if (!tables[table].recordIds.empty()) return recordForMissingIndex(table, index, true);
  // A table that received no records from the file: its own records in the table's order.
  OdDbObjectPtr object = tableIdOf(table).fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbSymbolTable> symbols = OdDbSymbolTable::tryCast(object.get());
  if (symbols.isNull() || index < 0) throw OdError(eInvalidIndex);
  // Counts from 0 in the iterator's order, so index 2 gives the third record. Running off the end
  // falls through to the error below.
  OdInt64 at = 0;
  for (OdDbSymbolTableIteratorPtr it = symbols->makeIterator(); !it->isDone(); it->advance(), ++at)
    if (at == index) return it->currentId();
  throw OdError(eInvalidIndex);
}

// The name derived from the index serves as the key. A second reference to the same missing index
// finds the record by name and returns before anything is created, so the repair is noted once.
// The new record is not registered in the tables of the file state: that would shift the match
// between list position and file index.
OdDbObjectId OdDwgR12FileLoader::recordForMissingIndex(int table, OdInt64 index, bool note) {
  const OdString name = makeAuditNameWithNumber(static_cast<int>(index), &hostServicesFor(m_database));
  OdDbObjectPtr object = tableIdOf(table).fetchObjectOrThrow(OdDb::kForWrite);
  OdSmartPtr<OdDbSymbolTable> symbols = OdDbSymbolTable::castOrThrow(object.get());
  const OdDbObjectId existing = symbols->lookupId(name);
  if (!existing.isNull()) return existing;
  OdRxObjectPtr created = createObjectByClassName(OdString(odDwgR12RecordClassName(table)));
  OdSmartPtr<OdDbSymbolTableRecord> record = OdDbSymbolTableRecord::castOrThrow(created.get());
  // The name is set before the record is added, since later calls for the same index look it up in
  // the table by this name.
  record->setRecordName(name);
  const OdDbObjectId id = symbols->addRecord(record.get());
  if (note) {
    OdString detail;
    detail.printFormatted(OD_T("index %lld"), static_cast<long long>(index));
    odDbNoteRepair(
        m_database, kRecordIndexMissing,
        OdDbRepair{record->classDescriptor()->dxfName() + OD_T(" \"") + name + OD_T("\""), OdString(), detail});
  }
  return id;
}

// -------------------------------------------------------------------------------------------------
// Tables.

OdDbObjectId OdDwgR12FileLoader::tableIdOf(int table) const {
  OdDbDatabase* db = m_database;
  // Table numbers without a case give a null id. A new table needs a case here, a name in
  // odDwgR12RecordClassName and a place in the list that readAllTables walks.
  switch (table) {
    case kR12Block: return db->idOfBlockTable();
    case kR12Linetype: return db->idOfLinetypeTable();
    case kR12Layer: return db->idOfLayerTable();
    case kR12TextStyle: return db->idOfTextStyleTable();
    case kR12View: return db->idOfViewTable();
    case kR12Ucs: return db->idOfUcsTable();
    case kR12Viewport: return db->idOfViewportTable();
    case kR12RegApp: return db->idOfRegAppTable();
    case kR12DimStyle: return db->idOfDimStyleTable();
    case kR12Vx: return OdDbDatabaseCachedIds::of(db)->vxTableId();
    default: return OdDbObjectId();
  }
}

const OdChar* odDwgR12RecordClassName(int table) {
  // Indexed directly by table number, so the order must follow the table constants. Entry 0 is the
  // common base class, which belongs to no table of its own.
  static const OdChar* const kNames[kR12TableCount] = {
      OD_T("AcDbSymbolTableRecord"),   OD_T("AcDbBlockTableRecord"),     OD_T("AcDbLinetypeTableRecord"),
      OD_T("AcDbLayerTableRecord"),    OD_T("AcDbTextStyleTableRecord"), OD_T("AcDbViewTableRecord"),
      OD_T("AcDbUCSTableRecord"),      OD_T("AcDbViewportTableRecord"),  OD_T("AcDbRegAppTableRecord"),
      OD_T("AcDbDimStyleTableRecord"), OD_T("AcDbVXTableRecord")};
  return table >= 0 && table < kR12TableCount ? kNames[table] : OD_T("");
}

void OdDwgR12FileLoader::readAllTables() {
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  // The code page is kept aside and put back after the initial contents are filled in, so that the
  // header variable still holds the value it had before, whatever the filling sets.
  const OdInt32 codePage = impl->header().DWGCODEPAGE;
  // A database that already has its block table is not filled a second time.
  if (impl->blockTableId().isNull()) odDbFillInitialContents(m_database, 0, m_fileVersion, false);
  impl->header().DWGCODEPAGE = codePage;
  findStandardLinetypes();
  for (int table : {kR12Block, kR12Linetype, kR12Layer, kR12Viewport, kR12Ucs, kR12RegApp, kR12View, kR12TextStyle,
                    kR12DimStyle, kR12Vx})
    readTable(table);
  completeTablesAndHeader();
}

void OdDwgR12FileLoader::readTable(int table) {
  R12TableEntry& entry = tables[table];
  if (entry.recordCount == 0) return;
  // A count is bounded by what the file holds from the table on: no record is shorter than one
  // byte, and none shorter than its stated size.
  const OdUInt64 position = entry.tablePosition;
  // Tested before the subtraction below, which would wrap for a position past the end.
  if (position > m_file.size()) throw OdError(eUnexpectedEndOfFile);
  const OdUInt64 room = m_file.size() - position;
  // Dividing the room avoids the overflow that multiplying count by size could bring. With 1000
  // bytes left and records of 128, at most 7 are accepted. A stated size of 0 is taken as 1, which
  // also keeps the division valid.
  if (static_cast<OdUInt64>(entry.recordCount) > room / std::max<OdUInt64>(entry.recordSize, 1))
    throw OdError(eUnexpectedEndOfFile);
  OdDbObjectPtr object = tableIdOf(table).fetchObjectOrThrow(OdDb::kForWrite);
  OdSmartPtr<OdDbSymbolTable> symbols = OdDbSymbolTable::castOrThrow(object.get());
  // The table has a filer of its own, so the position of m_in, which the entity loops use, does
  // not move.
  OdR12DwgFiler filer(m_file.data(), m_file.size(), m_codePage);
  filer.seek(position);
  for (OdUInt32 i = 0; i < entry.recordCount; ++i) {
    const OdUInt64 start = filer.position();
    readTableRecord(table, filer, symbols.get(), i);
    // Every record takes exactly its stated size.
    const OdUInt64 end = start + entry.recordSize;
    // Steps over the fields at the end of a record that its readers did not take. A record that
    // starts at 1000 with a size of 41 and is read up to 1038 has 3 bytes skipped, so that the
    // next one starts at 1041.
    if (end > filer.position()) filer.skip(end - filer.position());
  }
}

// The steps depend on each other: the name is read and repaired before the record goes into the
// table under it, and the body is read once the record has its id there. Every record that is read
// is then registered, which keeps its list position equal to its number in the file.
void OdDwgR12FileLoader::readTableRecord(int table, OdR12DwgFiler& filer, OdDbSymbolTable* symbols, OdUInt32 number) {
  OdRxObjectPtr created = createObjectByClassName(OdString(odDwgR12RecordClassName(table)));
  OdSmartPtr<OdDbSymbolTableRecord> record = OdDbSymbolTableRecord::tryCast(created.get());
  if (record.isNull()) throw OdError(eNotInitializedYet);
  OdString name;
  OdUInt8 flags = 0;
  readCommonRecord(filer, record.get(), name, flags);
  repairRecordName(symbols, record.get(), table, number, name);
  const OdDbObjectId id = symbols->addRecord(record.get());
  readRecordBody(table, filer, record.get(), name);
  registerTableRecord(table, id, name);
}

// Must run after the block and entity sections: until then a placeholder that a later entity
// refers to would still look unused and be erased.
void OdDwgR12FileLoader::finishTables() {
  for (int table = kR12Block; table < kR12TableCount; ++table) {
    purgeTableRecords(table);
    OdDbObjectPtr object = tableIdOf(table).fetchObject(OdDb::kForWrite);
    OdSmartPtr<OdDbSymbolTable> symbols = OdDbSymbolTable::tryCast(object.get());
    if (!symbols.isNull()) OdDbSymbolTableImpl::markUnsorted(symbols.get());
  }
}

void OdDwgR12FileLoader::purgeTableRecords(int table) {
  R12TableEntry& entry = tables[table];
  const bool visretain = OdDbDatabaseFiling::of(m_database)->header().VISRETAIN != 0;
  for (size_t i = 0; i < entry.recordIds.size(); ++i) {
    OdDbObjectPtr object = entry.recordIds[i].fetchObject(OdDb::kForWrite);
    OdSmartPtr<OdDbSymbolTableRecord> record = OdDbSymbolTableRecord::tryCast(object.get());
    if (record.isNull()) continue;
    OdDbSymbolTableRecordImpl* impl = OdDbSymbolTableRecordImpl::getImpl(record.get());
    // A placeholder that was looked up loses its mark and becomes an ordinary record; one that
    // nobody asked for is erased.
    if (impl->flagBit(kR12PlaceholderMark)) {
      if (entry.referencedFlags[i]) {
        impl->setFlagBit(kR12PlaceholderMark, false);
      } else {
        record->setErasedState(true);
        continue;
      }
    }
    // With VISRETAIN at 0, a record with this flag is erased whether or not it was referenced. A
    // placeholder kept just above is tested here as well.
    if (!visretain && impl->flagBit(0x10)) record->setErasedState(true);
  }
}

// -------------------------------------------------------------------------------------------------
// Block and entity sections.

void OdDwgR12FileLoader::readBlockSection() {
  // Block records and definition addresses are paired by index, and the loop stops at the shorter
  // of the two lists.
  const R12TableEntry& blocks = tables[kR12Block];
  for (size_t i = 0; i < blocks.recordIds.size() && i < blockDefinitionAddresses.size(); ++i) {
    OdDbObjectPtr object = blocks.recordIds[i].fetchObject(OdDb::kForRead);
    OdSmartPtr<OdDbSymbolTableRecord> record = OdDbSymbolTableRecord::tryCast(object.get());
    if (record.isNull() || OdDbSymbolTableRecordImpl::getImpl(record.get())->flagBit(kR12PlaceholderMark)) continue;
    // Both pointers are let go before the definition is read, because appendToBlock opens the same
    // block record for write.
    object = nullptr;
    record = nullptr;
    // The addresses count from the start of the block section: with blocksStart at 5000, an
    // address of 320 leads to 5320.
    const OdUInt64 start = static_cast<OdUInt64>(blocksStart) + blockDefinitionAddresses[i];
    if (!seekTo(start, OD_T("BlockRecord"))) continue;
    const OdDbObjectId blockId = blocks.recordIds[i];
    // Passing the block as both paper space and owner is the sign of a block definition.
    // readEntityRange and followJump both compare the two ids to tell a definition from the entity
    // section.
    readEntityRange(blockId, blockId, blocksStart, static_cast<OdUInt64>(blocksStart) + blocksSize);
    // A block whose ENDBLK is missing ends where the next block begins, or with the blocks.
    if (m_blockEndMissed.isEmpty()) continue;
    OdDbObjectPtr block = blockId.fetchObject(OdDb::kForRead);
    OdSmartPtr<OdDbSymbolTableRecord> named = OdDbSymbolTableRecord::tryCast(block.get());
    odDbNoteRepair(
        m_database, kBlockWithoutEnd,
        OdDbRepair{OdString(OD_T("BLOCK \"")) + (named.isNull() ? OdString() : named->recordName()) + OD_T("\""),
                   handleToText(blockId.handleValue()), OdString(OD_T("no ENDBLK before ")) + m_blockEndMissed});
    m_blockEndMissed = OdString();
  }
}

void OdDwgR12FileLoader::readEntitySection() {
  const OdDbObjectId paper = m_database->idOfPaperSpace();
  const OdDbObjectId model = m_database->idOfModelSpace();
  // Here the owner is model space and the base is the start of the extra section, which followJump
  // adds to the addresses of jumps that lead there. The range itself ends with the entity section
  // until a jump changes it.
  if (seekTo(entitiesStart, OD_T("EntityList"))) readEntityRange(paper, model, extrasStart, entitiesEnd);
  // The spaces get their block begin and end objects.
  for (const OdDbObjectId& id : {paper, model}) {
    OdDbObjectPtr object = id.fetchObject(OdDb::kForWrite);
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(object.get());
    if (!block.isNull()) OdDbBlockTableRecordImpl::getImpl(block.get())->createMissingMarkers();
  }
}

namespace {

// Puts the entity into the block's container and then, if asked, clears bit 0x02 of the block's
// flags. The caller asks for this when an ATTDEF lies outside a block definition.
void appendToBlock(const OdDbObjectId& blockId, OdDbEntity* entity, bool clearAttributeMark) {
  OdDbObjectPtr object = blockId.fetchObjectOrThrow(OdDb::kForWrite);
  OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::castOrThrow(object.get());
  OdDbBlockTableRecordImpl* impl = OdDbBlockTableRecordImpl::getImpl(block.get());
  impl->m_entities.addEntity(entity);
  if (clearAttributeMark) impl->setFlagBit(0x02, false);
}

}  // namespace

void OdDwgR12FileLoader::readEntityRange(const OdDbObjectId& paperSpace, const OdDbObjectId& owner, OdUInt64 base,
                                         OdUInt64 end) {
  // These are members because followJump needs them and changes rangeEnd while the loop below is
  // running. The loop must therefore test the member and not a copy taken at the start.
  paperSpaceBlock = paperSpace;
  ownerBlock = owner;
  jumpBase = base;
  rangeEnd = end;
  // A block definition begins with its BLOCK record: another one is the next block's.
  const bool definition = paperSpace == owner && owner != m_database->idOfModelSpace();
  bool begun = false;
  m_blockEndMissed = OdString();
  while (m_in.position() < rangeEnd && !m_in.atEnd()) {
    if (definition) {
      // The next block's BLOCK record is left unread: it would set this block's origin.
      const OdUInt8 typeByte = m_in.readUInt8();
      m_in.seek(m_in.position() - 1);
      if (typeByte == 12) {
        if (begun) {
          m_blockEndMissed = OD_T("BLOCK");
          return;
        }
        begun = true;
      }
    }
    subEntitiesFollow = false;
    m_recordRepair = OdString();
    OdDbEntityPtr object;
    // False means the end mark of the list or a jump that was not followed. For a definition this
    // leads to the note after the loop, since no ENDBLK was met.
    if (!readEntityRecord(object)) break;
    const int type = entityType;
    // Jumps, BLOCK and SEQEND records, and vertices and attributes met outside a sequence are not
    // appended to a block. The position has already moved past them, or to the target of the jump.
    if (erasedRecord || type == 18 || type == 12 || type == 17 || type == 20 || type == 16) continue;
    // Copied now, like the type above, because reading the sub-entities resets both members for
    // each record.
    const bool notFinite = m_recordNotFinite;
    if (type == 13) return;
    if (object.isNull()) {
      // A polyline kept as a proxy still owns its vertices.
      if (type == 19 && !readComplexChildren(nullptr, 20)) return;
      continue;
    }
    const OdDbObjectId target = inPaperSpace ? paperSpaceBlock : ownerBlock;
    appendToBlock(target, object.get(), type == 15 && paperSpaceBlock != ownerBlock);
    // Named once the entity has its handle.
    if (!m_recordRepair.isEmpty()) odDbNoteObjectRepair(m_database, object.get(), kValueRepaired, m_recordRepair);
    m_childNotFinite = false;
    // The entity is already in its block at this point, so its children can take its id as their
    // owner. A POLYLINE always has its list read, with VERTEX as the member type; an INSERT only
    // when its record announced attributes. A false answer means that the range is used up, and
    // the loop stops once the entity itself is dealt with.
    const bool ended =
        ((type == 14 && subEntitiesFollow) || type == 19) && !readComplexChildren(object.get(), type == 14 ? 16 : 20);
    // The entity goes with what it holds, as a DXF record holds its vertices and attributes.
    if (notFinite || m_childNotFinite) leaveOutNotFinite(object.get());
    if (ended) break;
  }
  if (definition) m_blockEndMissed = OD_T("the end of the blocks");
}

void OdDwgR12FileLoader::leaveOutNotFinite(OdDbEntity* entity) {
  OdDbIdStub* stub = entity->ownId().stub();
  if (!stub) return;
  // The entity is marked as erased through its id and not taken out of the block. This waits until
  // the sub-entities are read, since their records have to be passed in any case.
  stub->setFlags(OdDbIdStub::kErased, true);
  odDbNoteRepair(m_database, kNotFiniteEntityLeftOut,
                 OdDbRepair{entity->classDescriptor()->dxfName(), handleToText(stub->handle()), OdString()});
}

namespace {

// The record names of the entity types, for the notes.
const OdChar* entityRecordName(int type) {
  // Entries 5, 6 and 10 are empty because isAcceptedEntityType refuses these types, and 18 because
  // it is the jump, which ends no list.
  static const OdChar* const kNames[25] = {
      OD_T(""),       OD_T("LINE"),   OD_T("POINT"),  OD_T("CIRCLE"),    OD_T("SHAPE"),
      OD_T(""),       OD_T(""),       OD_T("TEXT"),   OD_T("ARC"),       OD_T("TRACE"),
      OD_T(""),       OD_T("SOLID"),  OD_T("BLOCK"),  OD_T("ENDBLK"),    OD_T("INSERT"),
      OD_T("ATTDEF"), OD_T("ATTRIB"), OD_T("SEQEND"), OD_T(""),          OD_T("POLYLINE"),
      OD_T("VERTEX"), OD_T("3DLINE"), OD_T("3DFACE"), OD_T("DIMENSION"), OD_T("VIEWPORT")};
  return type >= 0 && type <= 24 ? kNames[type] : OD_T("");
}

}  // namespace

bool OdDwgR12FileLoader::readComplexChildren(OdDbEntity* owner, int memberType) {
  // The owner is published for the readers of the sub-entity records. The local guard below clears
  // it on every way out, also when a reader throws, so that a later entity does not see a stale
  // owner.
  complexOwner = owner ? owner->ownId() : OdDbObjectId();
  struct Reset {
    OdDbObjectId& id;
    ~Reset() { id = OdDbObjectId(); }
  } reset{complexOwner};
  // Without an owner both pointers are null. The records are still read up to the sequence end,
  // but nothing is attached.
  OdEntityContainer* container = owner ? OdDbObjectImpl::getImpl(owner)->entityContainerPart() : nullptr;
  OdEntitySeqEndContainer* sequence = dynamic_cast<OdEntitySeqEndContainer*>(container);
  while (m_in.position() < rangeEnd && !m_in.atEnd()) {
    // A live record that is neither a member, the sequence end nor a jump ends the list as its end
    // would; it is left unread for the entity loop.
    const OdUInt8 typeByte = m_in.readUInt8();
    m_in.seek(m_in.position() - 1);
    const int type = typeByte & 0x7F;
    // Only a live foreign record ends the list here. For vertices, 0x01 (a LINE) ends it and stays
    // unread, 0x81 (an erased LINE) is read and skipped, and 0xFF goes to readEntityRecord, which
    // reports it as the end.
    if (typeByte != 0xFF && !(typeByte & 0x80) && type != memberType && type != 17 && type != 18) {
      if (sequence) sequence->closeWithoutSequenceEnd(owner, OdString(entityRecordName(type)));
      return true;
    }
    OdDbEntityPtr child;
    if (!readEntityRecord(child)) {
      if (sequence) sequence->closeWithoutSequenceEnd(owner, OdString(OD_T("the end of the entities")));
      return false;
    }
    // A jump has already moved the position and the range end, so the list simply goes on at the
    // target.
    if (erasedRecord || entityType == 18) continue;
    if (m_recordNotFinite) m_childNotFinite = true;
    if (entityType == 17) {
      if (!child.isNull() && owner) {
        child->assignOwnerId(owner->ownId());
        if (sequence) sequence->setSequenceEndId(child->ownId());
      }
      return true;
    }
    if (child.isNull() || !container) continue;
    try {
      // A polyface mesh counts its vertices and faces as they are appended.
      OdDbPolyFaceMesh* polyface = dynamic_cast<OdDbPolyFaceMesh*>(owner);
      // A polyface mesh takes its faces and vertices through its own append calls and not through
      // the plain container.
      if (polyface && dynamic_cast<OdDbFaceRecord*>(child.get()))
        polyface->appendFaceRecord(static_cast<OdDbFaceRecord*>(child.get()));
      else if (polyface && dynamic_cast<OdDbPolyFaceMeshVertex*>(child.get()))
        polyface->appendPolyFaceVertex(static_cast<OdDbPolyFaceMeshVertex*>(child.get()));
      else
        container->addEntity(child.get());
    } catch (const OdError& error) {
      // A sub-entity its owner may not hold (a kept attribute, a vertex after the faces) is left out.
      if (error.code() != eIllegalEntityType && error.code() != ePolyfaceMeshVertexAfterFace) throw;
      // Only the two errors named above cost a single child; any other goes on to the caller and
      // ends the load.
      child->setErasedState(true);
    }
  }
  if (sequence) sequence->closeWithoutSequenceEnd(owner, OdString(OD_T("the end of the entities")));
  return false;
}

bool OdDwgR12FileLoader::followJump(OdUInt32 t) {
  // The low 30 bits are the address and bit 31 selects the extra section; bit 30 is dropped. So
  // 0x80000120 is address 0x120 with the extra flag set.
  const OdUInt64 a = t & 0x3FFFFFFFu;
  const bool extra = (t & 0x80000000u) != 0;
  OdUInt64 target = 0;
  const OdUInt64 extrasEnd = static_cast<OdUInt64>(extrasStart) + extrasSize;
  if (paperSpaceBlock == ownerBlock) {
    rangeEnd = static_cast<OdUInt64>(blocksStart) + blocksSize;
    // When the extra section follows the blocks directly, a flagged jump from a definition may run
    // on into it, so the range is extended to its end. The target still counts from the start of
    // the blocks.
    if (extra && rangeEnd == extrasStart) rangeEnd = extrasEnd;
    target = jumpBase + a;
  } else if (extra) {
    rangeEnd = extrasEnd;
    target = jumpBase + a;
  } else {
    rangeEnd = entitiesEnd;
    // Without the flag, an address in the entity section counts from the start of the file, so no
    // base is added.
    target = a;
  }
  // A jump back is allowed (from the extra section into the entity list), but each target only
  // once: a second visit would be a cycle.
  if (!m_followedJumps.insert(target).second) throw OdError(eBadDwgFile);
  return seekTo(target, OD_T("Entity NEXTLOCATION"));
}

bool OdDwgR12FileLoader::readEntityRecord(OdDbEntityPtr& object) {
  object = nullptr;
  m_lastLoaded = OdDbObjectId();
  // The budget covers the whole load and counts erased records and jumps too. A file of 4000 bytes
  // allows 1016 records, which stops a load that keeps reading the same bytes again.
  if (++m_recordsRead > m_recordBudget) throw OdError(eBadDwgFile);
  resetEntityRecord();
  m_recordNotFinite = false;
  OdR12DwgFiler& f = m_in;
  recordStart = f.position();
  const OdUInt8 typeByte = f.readUInt8();
  // Tested before the byte is split: masked, 0xFF would pass for an erased record of type 127.
  if (typeByte == 0xFF) return false;
  erasedRecord = (typeByte & 0x80) != 0;
  entityType = typeByte & 0x7F;
  entityFlags = f.readUInt8();
  recordLength = f.readUInt16();
  if (!isAcceptedEntityType(entityType)) throw OdError(eIllegalEntityType);
  // A jump holds just its target after the common four bytes, and it returns before the layer,
  // body and CRC steps. The type stays 18 so that the callers can tell it from an entity.
  if (entityType == 18) {
    const OdUInt32 target = f.readUInt32();
    advanceProgress(recordLength);
    return followJump(target);
  }
  layerIndex = f.readInt16();
  optionWord = f.readUInt16();
  if (entityFlags & 0x40) extraFlags = f.readUInt8();
  if (extraFlags & 0x02) {
    const OdUInt16 size = f.readUInt16();
    if (size) {
      const OdUInt8* bytes = f.take(size);
      rawXData.assign(bytes, bytes + size);
    }
  }
  const bool withCrc = m_fileVersion > 13;
  // The stated length covers the whole record, prefix and CRC included. With a length of 60, 8
  // bytes read so far and a CRC of 2, the body has 50 bytes. The sum is signed so that a length
  // too short for its own prefix turns negative and is refused.
  const OdInt64 body =
      static_cast<OdInt64>(recordLength) - static_cast<OdInt64>(f.position() - recordStart) - (withCrc ? 2 : 0);
  if (body < 0) throw OdError(eInvalidInput);
  const OdUInt8* bytes = f.take(static_cast<OdUInt64>(body));
  m_recordBody.assign(bytes, bytes + body);
  if (!erasedRecord) {
    // The body is read from a copy through a filer of its own, so a reader that asks for too much
    // meets the end of this body and not the next record. An erased record is stepped over without
    // being read, but its CRC is still checked.
    OdR12DwgFiler bodyFiler(m_recordBody.data(), m_recordBody.size(), m_codePage);
    readEntityBody(bodyFiler, object);
    m_recordNotFinite = bodyFiler.takeNonFiniteReals() != 0;
  }
  if (withCrc) {
    f.take(2);
    // Runs from the type byte over the full stated length, which takes in the two stored CRC bytes
    // just passed; that is why the result must be 0.
    checkSectionCrc(OD_T("Object"), OdStreamWithCrc16::update(0xC0C1, m_file.data() + recordStart, recordLength));
  }
  advanceProgress(recordLength);
  return true;
}

bool OdDwgR12FileLoader::isAcceptedEntityType(int type) {
  // Refuses 0, 5, 6, 10 and whatever is above 24. The jump, 18, is accepted here because
  // readEntityRecord checks the type before it handles jumps.
  return (type >= 1 && type <= 4) || (type >= 7 && type <= 9) || (type >= 11 && type <= 24);
}

const OdChar* OdDwgR12FileLoader::entityClassName(int type) {
  // Types 5, 6 and 10 have names here although isAcceptedEntityType refuses them, so a name does
  // not mean that the type can be read. Types 1 and 21 share one class.
  static const OdChar* const kNames[25] = {OD_T(""),
                                           OD_T("AcDbLine"),
                                           OD_T("AcDbPoint"),
                                           OD_T("AcDbCircle"),
                                           OD_T("AcDbShape"),
                                           OD_T("AcDbEllipse"),
                                           OD_T("AcDbSpline"),
                                           OD_T("AcDbText"),
                                           OD_T("AcDbArc"),
                                           OD_T("AcDbTrace"),
                                           OD_T("AcDbRegion"),
                                           OD_T("AcDbSolid"),
                                           OD_T("AcDbBlockBegin"),
                                           OD_T("AcDbBlockEnd"),
                                           OD_T("AcDbMInsertBlock"),
                                           OD_T("AcDbAttributeDefinition"),
                                           OD_T("AcDbAttribute"),
                                           OD_T("AcDbSequenceEnd"),
                                           OD_T(""),
                                           OD_T("AcDbPolyline"),
                                           OD_T("AcDbVertex"),
                                           OD_T("AcDbLine"),
                                           OD_T("AcDbFace"),
                                           OD_T("AcDbDimension"),
                                           OD_T("AcDbViewport")};
  return type >= 0 && type <= 24 ? kNames[type] : OD_T("");
}
