// The DXF writer: sections in the order the loader reads them, every record through its object.
#include "fileio/dxf/OdDbDxfWriter.h"

#include <algorithm>
#include <cstring>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableImpl.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "runtime/rx/OdRxClassesDictionaryImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/entity/OdDbEntity.h"
#include "database/filers/OdDbAsciiDxfFilerImpl.h"
#include "database/filers/OdDbBinaryDxfFilerImpl.h"
#include "database/header/OdDbHeaderRoundTrip.h"
#include "database/header/OdDbHeaderSaveConversion.h"
#include "database/object/OdDbDwgClassMap.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbZombie.h"
#include "database/nongraphical/OdDbDataStorage.h"
#include "database/object/OdStubBTree.h"
#include "database/proxies/OdProxyClass.h"
#include "database/proxies/OdProxyStuff.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "fileio/dwg/r12/OdDwgR12FileLoader.h"
#include "fileio/dxf/OdDxfHeaderWriter.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/streams/OdStreamBuf.h"

namespace {

constexpr char kWrittenBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";  // with its zero, 22 bytes
constexpr OdUInt32 kWrittenBinarySentinelSize = 22;
// The flag of a stub whose record the write has put out (the object's writer sets it).
constexpr OdUInt32 kStubWritten = 0x20;

bool derivesFrom(const OdDbObject* object, const OdRxClass* base) {
  const OdRxClass* cls = object ? object->classDescriptor() : nullptr;
  return base && cls && cls->isDerivedFromClass(base);
}

bool isEntityObject(const OdDbObject* object) { return derivesFrom(object, OdDbEntity::desc()); }

// Tables and their records go out in the TABLES section.
bool isTableObject(const OdDbObject* object) {
  return derivesFrom(object, OdDbSymbolTable::desc()) || derivesFrom(object, OdDbSymbolTableRecord::desc());
}

bool isStubWritten(const OdDbObjectId& id) { return id.stub() && id.stub()->flagSet(kStubWritten); }

void writeSectionStart(OdDbDxfFiler* filer, const OdChar* name) {
  filer->writeString(0, OdString(OD_T("SECTION")));
  filer->writeString(2, OdString(name));
}

void writeSectionEnd(OdDbDxfFiler* filer) { filer->writeString(0, OdString(OD_T("ENDSEC"))); }

// Clears the written marks of every id, also when the write fails half way.
struct WrittenMarks {
  OdDbDxfWriter& writer;
  explicit WrittenMarks(OdDbDxfWriter& w) : writer(w) { writer.clearLoadMarks(); }
  ~WrittenMarks() { writer.clearLoadMarks(); }
};

}  // namespace

// -------------------------------------------------------------------------------------------------
// Life.

OdDbDxfWriter::OdDbDxfWriter() = default;
OdDbDxfWriter::~OdDbDxfWriter() = default;

OdSmartPtr<OdDbDxfWriter> OdDbDxfWriter::createObject() { return OdRxObjectImpl<OdDbDxfWriter>::createObject(); }

OdRxClass* OdDbDxfWriter::classDescriptor() const {
  if (OdRxClass* registered = odDbDxfWriterClass()) return registered;
  return OdDbFilerController::classDescriptor();
}

OdDbObjectPtr OdDbDxfWriter::readOneObject(OdUInt64) { throw OdError(eNotApplicable); }

void OdDbDxfWriter::noteOwnedIdWritten(const OdDbObjectId& id) {
  if (m_collectOwned && !id.isNull() && !isStubWritten(id)) m_owned.push_back(id);
}

bool OdDbDxfWriter::writesVersion(OdInt32 version) {
  if (version == OdDb::kDwgVersionR12) return true;
  if (version < OdDb::kDwgVersionAC1012 || version > OdDb::kDwgVersionR2013) return false;
  return dwgVersionName(version) != nullptr;
}

// -------------------------------------------------------------------------------------------------
// The write.

void OdDbDxfWriter::writeDrawing(OdDbDatabase* database, OdStreamBuf* stream, OdDb::DwgVersion version, bool binary,
                                 int precision) {
  if (!database || !stream) throw OdError(eInvalidInput);
  if (!writesVersion(version)) throw OdError(eInvalidFileVersion);
  if (precision < 0 || precision > 16) throw OdError(eInvalidInput);
  struct Detach {
    OdDbDxfWriter& writer;
    ~Detach() {
      writer.endOperation();
      writer.m_collectOwned = false;
      writer.m_owned.clear();
      writer.attachStream(nullptr);
      writer.m_scratch = nullptr;
      writer.m_file = nullptr;
      writer.m_database = nullptr;
    }
  } detach{*this};
  m_database = database;
  m_written = 0;
  m_leftOut = 0;
  m_owned.clear();
  m_file = stream;
  m_scratch = OdMemoryStream::createWithPageSize(1 << 16);
  attachStream(m_scratch.get());
  setFileVersion(version, 0);
  // The header and the objects in the form of the version, from the newest in memory.
  prepareDatabaseForSave(database, version, 1);
  // The meter names the file written, not the scratch stream the sections gather in.
  attachStream(stream);
  takeDatabaseState();
  attachStream(m_scratch.get());
  setFileVersion(version, 0);
  if (version > OdDb::kDwgVersionR12) registerObjectClasses();

  OdSmartPtr<OdDbCommonDxfFilerImpl> filer;
  if (binary) {
    filer = OdDbBinaryDxfFilerImpl::createObject();
    m_scratch->writeBytes(kWrittenBinarySentinel, kWrittenBinarySentinelSize);
  } else {
    OdSmartPtr<OdDbAsciiDxfFilerImpl> ascii = OdDbAsciiDxfFilerImpl::createObject();
    ascii->setDoublePrecision(precision);
    filer = ascii.get();
  }
  filer->attachController(this);
  struct Unhook {
    OdDbCommonDxfFilerImpl* filer;
    ~Unhook() { filer->attachController(nullptr); }
  } unhook{filer.get()};

  const WrittenMarks marks(*this);
  {
    OdDbObjectPtr object = database->idOfBlockTable().fetchObject(OdDb::kForRead);
    const OdDbBlockTable* table = dynamic_cast<const OdDbBlockTable*>(object.get());
    m_paperSpaceId = table ? OdDbBlockTableImpl::getImpl(table)->paperSpaceId() : OdDbObjectId();
  }
  dxfWriteHeaderSection(filer.get(), database);
  if (version > OdDb::kDwgVersionR12) writeClassesSection(filer.get());
  writeTablesSection(filer.get());
  writeBlocksSection(filer.get());
  writeEntitiesSection(filer.get());
  if (version > OdDb::kDwgVersionR12) writeObjectsSection(filer.get());
  // From R2013 on the solid models follow in the data storage section.
  if (version >= OdDb::kDwgVersion30) odDbWriteDataStorageDxf(database, filer.get());
  filer->writeString(0, OdString(OD_T("EOF")));
  flushScratch();
}

void OdDbDxfWriter::registerObjectClasses() {
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  OdDbDwgClassMap* map = OdDbDwgClassMap::current();
  OdStubBTree::Iterator it;
  for (it.start(impl->handleTree()); !it.done(); it.next()) {
    OdDbIdStub* stub = it.current();
    if (!stub || stub->handle().isNull() || stub->flagSet(OdDbIdStub::kPlaceholder | OdDbIdStub::kErasedMask)) continue;
    OdDbObjectPtr object;
    if (OdDbObjectId(stub).openObject(object, OdDb::kForRead) != eOk || object.isNull()) continue;
    // A proxy's groups name the class it stands for by its number in the list, built in or not.
    if (const OdProxyStuff* stuff = odDbProxyStuffOf(object.get())) {
      OdRxClass* real = stuff->m_realClass.get();
      if (real && OdProxyStuff::classNumberOf(m_database, real) < 0)
        OdDbDatabaseFiling::registerClassEntry(m_database, real, false);
    }
    OdRxClass* cls = object->forwardToImplPassThrough(object->classDescriptor());
    if (!cls) continue;
    if (map && map->typeOfEntry(cls) != 0) continue;  // a kind with a fixed number needs no class record
    if (OdProxyStuff::classNumberOf(m_database, cls) < 0)
      OdDbDatabaseFiling::registerClassEntry(m_database, cls, false);
  }
}

bool OdDbDxfWriter::writeOnce(OdDbDxfFiler* filer, const OdDbObjectId& id) {
  if (id.isNull() || id.isErasedOrMissing() || isStubWritten(id)) return false;
  OdDbObjectPtr object = id.fetchObject(OdDb::kForRead, false);
  if (object.isNull()) return false;
  // The record goes to the scratch stream first: one that fails half way is left out whole, and
  // the host told, rather than leaving a file that does not read.
  flushScratch();
  try {
    object->writeDxf(filer);
  } catch (const OdError& error) {
    dropScratch();
    ++m_leftOut;
    if (OdDbHostAppServices* host = m_database->appServices()) host->warnCodeWithObjectPlain(error.code(), id);
    return false;
  }
  flushScratch();
  ++m_written;
  return true;
}

void OdDbDxfWriter::flushScratch() {
  const OdUInt64 length = m_scratch->streamLength();
  if (length) m_scratch->copyToStream(m_file, 0, length);
  dropScratch();
}

void OdDbDxfWriter::dropScratch() {
  m_scratch->rewind();
  m_scratch->truncateHere();
}

void OdDbDxfWriter::writeClassesSection(OdDbDxfFiler* filer) {
  writeSectionStart(filer, OD_T("CLASSES"));
  OdRxDictionary* classes = OdDbDatabaseFiling::of(m_database)->classDictionary();
  const OdUInt32 count = classes ? classes->entryCount() : 0;
  const OdRxClass* entity = OdDbEntity::desc();
  for (OdUInt32 i = 0; i < count; ++i) {
    OdRxClassPtr cls = OdRxClassPtr::cast(classes->itemAtIndex(i));
    // Fillers of class numbers a DWG file skipped, and entries a class left behind, have no record.
    if (cls.isNull() || !static_cast<OdRxClassesDictionaryImpl*>(classes)->isListedEntry(i)) continue;
    filer->writeString(0, OdString(OD_T("CLASS")));
    filer->writeString(1, cls->dxfName());
    filer->writeString(2, cls->className());
    filer->writeString(3, cls->applicationName());
    filer->writeInt32(90, static_cast<OdInt32>(cls->proxyFlags()));
    filer->writeInt8(280, OdProxyClass::recordWasAZombie(cls.get()) ? 1 : 0);
    filer->writeInt8(281, entity && cls->isDerivedFromClass(entity) ? 1 : 0);
  }
  writeSectionEnd(filer);
}

void OdDbDxfWriter::writeTablesSection(OdDbDxfFiler* filer) {
  writeSectionStart(filer, OD_T("TABLES"));
  const bool r12 = fileVersion() <= OdDb::kDwgVersionR12;
  const OdDbObjectId tables[] = {m_database->idOfViewportTable(),
                                 m_database->idOfLinetypeTable(),
                                 m_database->idOfLayerTable(),
                                 m_database->idOfTextStyleTable(),
                                 m_database->idOfViewTable(),
                                 m_database->idOfUcsTable(),
                                 m_database->idOfRegAppTable(),
                                 m_database->idOfDimStyleTable(),
                                 r12 ? OdDbObjectId() : m_database->idOfBlockTable()};
  // Each table writes its records and its ENDTAB.
  for (const OdDbObjectId& id : tables) writeOnce(filer, id);
  writeSectionEnd(filer);
}

void OdDbDxfWriter::writeBlockEntities(OdDbDxfFiler* filer, const OdDbObjectId& blockId) {
  OdDbObjectPtr object = blockId.fetchObject(OdDb::kForRead, false);
  OdDbBlockTableRecord* block = dynamic_cast<OdDbBlockTableRecord*>(object.get());
  if (!block) return;
  OdDbObjectIteratorPtr it = OdDbBlockTableRecordImpl::getImpl(block)->m_entities.createEntityIterator(true, true);
  for (; !it->isAtEnd(); it->stepOnce(true, true)) writeOnce(filer, it->currentId());
}

void OdDbDxfWriter::writeBlocksSection(OdDbDxfFiler* filer) {
  writeSectionStart(filer, OD_T("BLOCKS"));
  OdDbObjectPtr object = m_database->idOfBlockTable().fetchObject(OdDb::kForRead);
  const OdDbBlockTable* table = dynamic_cast<const OdDbBlockTable*>(object.get());
  const bool r12 = fileVersion() <= OdDb::kDwgVersionR12;
  const OdDbObjectId modelId = m_database->idOfModelSpace();
  if (table) {
    for (OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true); !it->isDone(); it->advance()) {
      const OdDbObjectId id = it->currentId();
      OdDbObjectPtr recordObject = id.fetchObject(OdDb::kForRead, false);
      const OdDbBlockTableRecord* record = dynamic_cast<const OdDbBlockTableRecord*>(recordObject.get());
      if (!record) continue;
      const bool space = id == modelId || id == m_paperSpaceId;
      // R12 files hold the two spaces in the ENTITIES section only; the other layouts' spaces are
      // not of that version.
      if (r12 && (space || record->isLayoutBlock())) continue;
      const OdDbObjectId begin = record->blockBeginId();
      const OdDbObjectId end = record->blockEndId();
      // A block without its begin or end record would not read again as a block.
      if (begin.isNull() || end.isNull()) continue;
      writeOnce(filer, begin);
      if (!space) writeBlockEntities(filer, id);
      writeOnce(filer, end);
    }
  }
  writeSectionEnd(filer);
}

void OdDbDxfWriter::writeEntitiesSection(OdDbDxfFiler* filer) {
  writeSectionStart(filer, OD_T("ENTITIES"));
  writeBlockEntities(filer, m_database->idOfModelSpace());
  writeBlockEntities(filer, m_paperSpaceId);
  writeSectionEnd(filer);
}

void OdDbDxfWriter::writeObjectsSection(OdDbDxfFiler* filer) {
  writeSectionStart(filer, OD_T("OBJECTS"));
  m_collectOwned = true;
  // The root dictionary first: the loader takes the first object for it. Then what the records
  // written so far own (the extension dictionaries of tables and entities among them), each after
  // its owner.
  writeOnce(filer, m_database->idOfNamedObjectsDictionary());
  const auto drain = [&]() {
    while (!m_owned.empty()) {
      const OdDbObjectId id = m_owned.front();
      m_owned.pop_front();
      if (isStubWritten(id) || id.isErasedOrMissing()) continue;
      OdDbObjectPtr object = id.fetchObject(OdDb::kForRead, false);
      if (object.isNull() || isEntityObject(object.get()) || isTableObject(object.get())) continue;
      writeOnce(filer, id);
    }
  };
  drain();
  // The objects no owner named, in handle order.
  std::vector<OdDbObjectId> rest;
  OdStubBTree::Iterator it;
  for (it.start(OdDbDatabaseFiling::of(m_database)->handleTree()); !it.done(); it.next()) {
    OdDbIdStub* stub = it.current();
    if (!stub || stub->handle().isNull() ||
        stub->flagSet(OdDbIdStub::kPlaceholder | OdDbIdStub::kErasedMask | kStubWritten))
      continue;
    rest.push_back(OdDbObjectId(stub));
  }
  std::sort(rest.begin(), rest.end(), [](const OdDbObjectId& a, const OdDbObjectId& b) {
    return OdUInt64(a.handleValue()) < OdUInt64(b.handleValue());
  });
  for (const OdDbObjectId& id : rest) {
    if (isStubWritten(id)) continue;
    OdDbObjectPtr object = id.fetchObject(OdDb::kForRead, false);
    if (object.isNull() || isEntityObject(object.get()) || isTableObject(object.get())) continue;
    writeOnce(filer, id);
    drain();
  }
  m_collectOwned = false;
  writeSectionEnd(filer);
}
