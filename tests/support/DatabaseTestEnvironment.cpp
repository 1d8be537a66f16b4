/*
 * Brings the object run time up and down with the database module in it, moves databases between
 * files, bytes and memory, and offers small edits and walks over their contents.
 * startDatabaseRuntime has to succeed first, because databases are created by class name through
 * the run time. The loaders each fill a database from newDatabase by way of a stream. References
 * to databases and to the module are to be dropped before stopDatabaseRuntime, as the fixtures do.
 */
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

#include <vector>

#include "app/OdEngineModules.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseUndoState.h"
#include "database/core/OdDbDatabaseModule.h"
#include "database/filers/OdDbUndoFiler.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/object/OdDbObjectImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFileBuf.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/streams/OdMemoryStream.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "indexes/OdSiModule.h"

namespace dbtest {

// The spatial index module comes with the graphics-interface module, as in the program.
const OdRxStaticModuleEntry kDatabaseModules[] = {
    {OD_T("TD_Db.dll"), createEngineModule}, {OD_T("DU_VurozedArido.dll"), odSiCreateModule}, {nullptr, nullptr}};

// One object, made on the first call and shared by each later start of the run time.
OdStaticRxObject<ExSystemServices>& services() {
  static OdStaticRxObject<ExSystemServices> s;
  return s;
}

OdString moduleName() { return OdString(OD_T("TD_Db.dll")); }

// The table is registered first, since the linker finds the module's create function through it.
// The result is null both when the run time does not start and when the module does not load.
OdRxModulePtr startDatabaseRuntime() {
  registerStaticModuleTable(kDatabaseModules);
  if (!startObjectRuntime(&services())) return OdRxModulePtr();
  return dynamicLinker()->findOrLoadModule(moduleName(), false);
}

// Undoes the start in reverse: the module, the run time, then the table. An OdError skips the rest
// of the try block, but the table is still cleared.
bool stopDatabaseRuntime() {
  bool clean = true;
  try {
    dynamicLinker()->dropModule(moduleName());
    stopObjectRuntime();
  } catch (const OdError&) {
    clean = false;
  }
  registerStaticModuleTable(nullptr);
  return clean;
}

OdDbDatabasePtr newDatabase() {
  OdRxObjectPtr object = createObjectByClassName(OdString(OD_T("OdDbDatabase")));
  return OdDbDatabasePtr(object);
}

OdDbDatabasePtr loadDrawingFile(const std::string& path, OdDbHostAppServices* host) {
  OdDbDatabasePtr db = newDatabase();
  // The host is set before reading, so that it is already there for the load.
  if (host) OdDbDatabaseHostedState::of(db)->setHostAppServices(host);
  OdSmartPtr<OdRdFileBuf> file = OdRdFileBuf::createObject();
  // Each byte of the path becomes one character, which suits ASCII paths. The closing 0 is needed
  // because OdString is built from a bare pointer.
  std::vector<OdChar> units(path.begin(), path.end());
  units.push_back(0);
  file->open(OdString(units.data()), 1, 0x80000000u, 3);
  db->readDrawingStream(file.get(), false, nullptr, OdString());
  return db;
}

OdDbDatabasePtr openDrawingFile(const std::string& path) {
  try {
    return loadDrawingFile(path);
  } catch (const OdError&) {
  }
  // Recovery starts on a fresh database, since the failed load may have left the first one half
  // filled. An OdError from this second read goes on to the caller.
  OdDbDatabasePtr db = newDatabase();
  OdSmartPtr<OdRdFileBuf> file = OdRdFileBuf::createObject();
  std::vector<OdChar> units(path.begin(), path.end());
  units.push_back(0);
  file->open(OdString(units.data()), 1, 0x80000000u, 3);
  OdDbAuditInfo audit;
  audit.assignFixMode(true);
  db->readDrawingStream(file.get(), false, &audit, OdString());
  return db;
}

OdDbDatabasePtr loadDrawingBytes(std::string& bytes, OdDbHostAppServices* host) {
  OdDbDatabasePtr db = newDatabase();
  if (host) OdDbDatabaseHostedState::of(db)->setHostAppServices(host);
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  db->readDrawingStream(stream.get(), false, nullptr, OdString());
  return db;
}

std::string writeDrawingBytes(OdDbDatabase* db, int kind, int version, const OdString& password) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(1 << 16);
  db->writeDrawingStream(stream.get(), kind, version, password);
  // The length sizes the buffer, and the rewind is needed because writing leaves the position at
  // the end.
  std::string bytes(static_cast<std::size_t>(stream->streamLength()), '\0');
  stream->rewind();
  if (!bytes.empty()) stream->readBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  return bytes;
}

// Reads the record's head in its stored order: a number, the object id, a flag and the class
// address. That leaves the filer at the record's body for applyUndoRecord. It gives false,
// changing nothing in the database, when there is no record, the id is another object's or the
// flag is set.
bool replayNewestUndoRecord(OdDbDatabase* db) {
  OdDbUndoFiler* undo = OdDbDatabaseUndoState::of(db)->recorder();
  if (!undo || undo->lastRecordPosition() < 0) return false;
  undo->seekTo(undo->lastRecordPosition(), OdDbDwgFiler::kSeekFromStart);
  undo->readInt32();
  const OdDbObjectId id = undo->readSoftPointerRef();
  if (id != db->ownId() || undo->readBool()) return false;
  OdRxClass* recordClass = static_cast<OdRxClass*>(undo->readAddress());
  OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(db);
  OdDbDatabaseUndoState::of(db)->suspendUndo(true);
  impl->setFlags(OdDbObjectImpl::kChangedByUndo, true);
  // Whatever is thrown, both the mark and the suspension are undone before it goes on; otherwise
  // the database would stay unrecorded for the rest of the test.
  try {
    db->applyUndoRecord(undo, recordClass);
  } catch (...) {
    impl->setFlags(OdDbObjectImpl::kChangedByUndo, false);
    OdDbDatabaseUndoState::of(db)->suspendUndo(false);
    throw;
  }
  impl->setFlags(OdDbObjectImpl::kChangedByUndo, false);
  OdDbDatabaseUndoState::of(db)->suspendUndo(false);
  return true;
}

void forEachBlockEntity(OdDbDatabase* db,
                        const std::function<void(const std::string& block, const OdDbObjectPtr& entity)>& visit) {
  OdSmartPtr<OdDbSymbolTable> blocks = OdDbSymbolTable::castOrThrow(db->idOfBlockTable().fetchObjectOrThrow().get());
  for (OdDbSymbolTableIteratorPtr it = blocks->makeIterator(); !it->isDone(); it->advance()) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::castOrThrow(it->openCurrent().get());
    OdString name = block->recordName();
    // Upper case lets callers compare names without regard to case: "*Model_Space" arrives as
    // "*MODEL_SPACE".
    name.toUpperInPlace();
    std::string key;
    // Keeps the low byte of each character, so only ASCII names come through unchanged.
    for (OdChar c : std::u16string(name.c_str())) key += static_cast<char>(c);
    for (OdDbObjectIteratorPtr e = block->makeEntityIterator(); !e->isAtEnd(); e->stepOnce())
      visit(key, e->openCurrent());
  }
}

std::string modelSpaceKinds(OdDbDatabase* db) {
  std::string text;
  forEachBlockEntity(db, [&](const std::string& block, const OdDbObjectPtr& entity) {
    if (block != "*MODEL_SPACE") return;
    // The blank goes in before each name but the first, so an empty model space gives an empty
    // string.
    if (!text.empty()) text += ' ';
    text += narrow(entity->classDescriptor()->dxfName());
  });
  return text;
}

OdSmartPtr<OdDbAnnotationScale> addListedScale(OdDbDatabase* db, const OdString& name, double drawingUnits) {
  const OdDbObjectId listed = odDbScaleListEntryNamed(db, name);
  // A listed entry is returned as it stands, and drawingUnits is then not looked at.
  if (!listed.isNull()) return odDbAnnotationScaleOf(listed);
  OdDbDictionaryPtr list =
      OdDbDictionaryPtr::cast(db->idOfScaleListDictionary(true).fetchObject(OdDb::kForWrite).get());
  OdDbScalePtr object = OdDbScale::newInstance();
  object->setScaleName(name);
  // Paper units are fixed at 1, so a scale named "1:50" needs drawingUnits 50.
  object->setPaperUnits(1.0);
  object->setDrawingUnits(drawingUnits);
  return odDbAnnotationScaleOf(list->putEntry(name, object.get()));
}

OdDbObjectId addViewportStandIn(OdDbDatabase* db, const OdDbObjectId& scaleId) {
  OdDbDictionaryPtr viewport = OdDbDictionary::createObject();
  const OdDbObjectId id = db->addObjectToDatabase(viewport.get());
  OdDbXrecordPtr record =
      viewport->namedXrecordInExtensionDictionary(OdString(OD_T("ASDK_XREC_ANNOTATION_SCALE_INFO")));
  if (record.isNull()) return OdDbObjectId();
  OdResBufPtr items = OdResBuf::createWithTypeCode(90);
  items->setInt32Value(1);
  OdResBufPtr scale = OdResBuf::createWithTypeCode(340);
  scale->setObjectIdValue(scaleId);
  // Chains the two items into 90 = 1, then 340 = the scale's id; only the head of the chain is
  // handed to the record.
  items->linkNext(scale.get());
  record->replaceItems(items.get(), db);
  return id;
}

}  // namespace dbtest
