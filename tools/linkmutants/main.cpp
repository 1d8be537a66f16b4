// link-mutants: the DWG half of tools/link-sweep, which spoils one link of a real drawing at a
// time and judges what the converter makes of it.
//
//   link-mutants records FILE            every record of the drawing, one JSON line each: its handle,
//                                        class, kind, owner, and the references its fields hold
//   link-mutants write FILE OUT [CHANGE] the drawing written again as DWG of its own version (R13 and
//                                        later), with one change:
//       ref H I T      the I-th reference of record H names handle T (0: nothing)
//       owner H T      record H is written with owner T (0: nothing)
//       handle H T     record H is written under handle T, which another record has
//       drop H         record H is left out of the file; what names it names a missing handle
//       erase H        record H erased as an edit erases it (the drawing without the record)
//   link-mutants inventory FILE          the entities of every block as the converter opens the
//                                        drawing (normally, else through recovery), as JSON
//   link-mutants extents FILE            the same with each entity's extents in the plan
//
// The references of a record are those its DWG fields write, in their order; a change the record
// does not keep when it reads them back (a link the writer works out again) is refused with exit
// status 3, so that the sweep counts only mutants that hold their change.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/OdEngineModules.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/entity/OdDbEntity.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/object/OdObjectHandle.h"
#include "database/object/OdStubBTree.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "layouts/OdDbLayout.h"
#include "platform/ProcessHeap.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/streams/OdFileBuf.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/strings/OdCodePage.h"

namespace {

const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule}, {nullptr, nullptr}};

std::string narrow(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) {
    const OdChar c = text[i];
    out += c < 0x80 ? char(c) : '?';
  }
  return out;
}

OdString pathText(const char* path) {
  std::vector<OdChar> units;
  utf8ToWide(path, 0, units);
  return OdString(units.data());
}

std::string hexOf(OdUInt64 handle) { return narrow(handleToText(OdObjectHandle(handle))); }

OdUInt64 handleOf(const char* text) { return std::strtoull(text, nullptr, 16); }

bool isA(const OdDbObject* object, const OdRxClass* cls) {
  return object && cls && object->classDescriptor()->isDerivedFromClass(cls);
}

// The kinds a link may name, as the sweep picks a record of each wrong kind.
const char* kindOf(const OdDbObject* object) {
  if (!object) return "missing";
  if (isA(object, OdDbEntity::desc())) return "entity";
  if (isA(object, OdDbBlockTableRecord::desc())) return "block-record";
  if (isA(object, OdDbSymbolTableRecord::desc())) return "table-record";
  if (isA(object, OdDbSymbolTable::desc())) return "table";
  if (isA(object, OdDbLayout::desc())) return "layout";
  if (isA(object, OdDbDictionary::desc())) return "dictionary";
  return "object";
}

OdDbObjectPtr openAny(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
  OdDbObjectPtr object;
  if (id.isNull() || id.openObject(object, mode) != eOk) return OdDbObjectPtr();
  return object;
}

bool isReference(OdDbFilerLog::Type type) {
  return type == OdDbFilerLog::kSoftOwnerId || type == OdDbFilerLog::kHardOwnerId ||
         type == OdDbFilerLog::kSoftPointerId || type == OdDbFilerLog::kHardPointerId;
}

const char* referenceName(OdDbFilerLog::Type type) {
  switch (type) {
    case OdDbFilerLog::kSoftOwnerId: return "soft-owner";
    case OdDbFilerLog::kHardOwnerId: return "hard-owner";
    case OdDbFilerLog::kSoftPointerId: return "soft-pointer";
    default: return "hard-pointer";
  }
}

struct Engine {
  OdStaticRxObject<ExSystemServices> services;
  OdStaticRxObject<OdDbHostAppServices> host;
  Engine() {
    registerStaticModuleTable(kModules);
    if (!startObjectRuntime(&services)) throw OdError(eNotInitializedYet);
    dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
  }
};

// The drawing as the converter opens it: normally, and through recovery when that fails.
OdDbDatabasePtr openDrawing(Engine& engine, const char* path, std::string& how) {
  for (const bool recovering : {false, true}) {
    OdDbDatabasePtr db(createObjectByClassName(OdString(OD_T("OdDbDatabase"))));
    OdDbDatabaseHostedState::of(db)->setHostAppServices(&engine.host);
    OdSmartPtr<OdRdFileBuf> file = OdRdFileBuf::createObject();
    try {
      file->open(pathText(path), 1, 0x80000000u, 3);
      if (recovering) {
        OdDbAuditInfo audit;
        audit.assignFixMode(true);
        db->readDrawingStream(file.get(), false, &audit, OdString());
      } else {
        db->readDrawingStream(file.get(), false, nullptr, OdString());
      }
      how = recovering ? "recovered" : "normal";
      return db;
    } catch (const OdError& e) {
      how = narrow(e.fullDescription());
    }
  }
  return OdDbDatabasePtr();
}

// The references record writes in its DWG fields, in order, with the log they came from.
OdSmartPtr<OdDbRecordingDwgFiler> recordFields(OdDbDatabase* db, const OdDbObject* object) {
  OdSmartPtr<OdDbRecordingDwgFiler> filer =
      OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::DwgVersion(db->loadedFileVersion()));
  filer->setDatabase(db);
  object->writeDwgFields(filer.get());
  return filer;
}

std::vector<OdDbObjectId> allRecords(OdDbDatabase* db) {
  std::vector<OdDbObjectId> ids;
  OdStubBTree::Iterator it;
  for (it.start(OdDbDatabaseFiling::of(db)->handleTree()); !it.done(); it.next()) {
    OdDbIdStub* stub = it.current();
    if (!stub || stub->handle().isNull() || stub->flagSet(OdDbIdStub::kPlaceholder | OdDbIdStub::kErasedMask)) continue;
    ids.push_back(OdDbObjectId(stub));
  }
  return ids;
}

int listRecords(Engine& engine, const char* path) {
  std::string how;
  OdDbDatabasePtr db = openDrawing(engine, path, how);
  if (db.isNull()) {
    std::printf("%s\n", nlohmann::json{{"error", how}}.dump().c_str());
    return 1;
  }
  const char* version = dwgVersionName(db->loadedFileVersion());
  std::printf(
      "%s\n",
      nlohmann::json{{"opened", how}, {"version", version ? version : ""}, {"handseed", hexOf(db->handseedRange())}}
          .dump()
          .c_str());
  for (const OdDbObjectId& id : allRecords(db.get())) {
    OdDbObjectPtr object = openAny(id);
    if (object.isNull()) continue;
    nlohmann::json line{{"handle", hexOf(OdUInt64(id.handleValue()))},
                        {"class", narrow(object->classDescriptor()->dxfName())},
                        {"kind", kindOf(object.get())},
                        {"owner", hexOf(OdUInt64(id.stub()->ownerId().handleValue()))}};
    if (const OdDbSymbolTableRecord* record = dynamic_cast<const OdDbSymbolTableRecord*>(object.get()))
      line["name"] = narrow(record->recordName());
    nlohmann::json references = nlohmann::json::array();
    try {
      OdSmartPtr<OdDbRecordingDwgFiler> filer = recordFields(db.get(), object.get());
      const auto& entries = filer->log().entries();
      int index = 0;
      for (const auto& entry : entries) {
        if (!isReference(entry.type)) continue;
        OdDbObjectPtr target = openAny(entry.id);
        references.push_back({index++, referenceName(entry.type), hexOf(OdUInt64(entry.id.handleValue())),
                              entry.id.isNull() ? "null" : kindOf(target.get())});
      }
    } catch (const OdError& e) {
      line["unrecorded"] = narrow(e.fullDescription());
    }
    line["references"] = std::move(references);
    std::printf("%s\n", line.dump().c_str());
  }
  return 0;
}

// The index-th reference of the record set to the target, read back into the record; false when
// the record does not keep it.
bool setReference(OdDbDatabase* db, const OdDbObjectId& id, int index, const OdDbObjectId& target) {
  OdDbObjectPtr object = openAny(id, OdDb::kForWrite);
  if (object.isNull()) return false;
  OdSmartPtr<OdDbRecordingDwgFiler> filer = recordFields(db, object.get());
  auto& entries = const_cast<std::vector<OdDbFilerLog::Entry>&>(filer->log().entries());
  int seen = 0;
  std::size_t at = entries.size();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (isReference(entries[i].type) && seen++ == index) {
      at = i;
      break;
    }
  if (at == entries.size()) return false;
  entries[at].id = target;
  filer->rewind();
  if (object->readDwgFields(filer.get()) != eOk) return false;
  OdSmartPtr<OdDbRecordingDwgFiler> again = recordFields(db, object.get());
  const auto& kept = again->log().entries();
  return kept.size() == entries.size() && kept[at].id == target;
}

// Whether the drawing written keeps a reference or owner change: a drawing of R14 and older is
// written through a copy the engine reads back, whose load repairs a link of the wrong kind (and
// names it to a host that prints nothing), so that the file would hold no change at all.
bool writtenKeeps(Engine& engine, std::string bytes, const std::string& change, OdUInt64 record, int index,
                  OdUInt64 target) {
  OdDbDatabasePtr db(createObjectByClassName(OdString(OD_T("OdDbDatabase"))));
  OdDbDatabaseHostedState::of(db)->setHostAppServices(&engine.host);
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  try {
    db->readDrawingStream(stream.get(), false, nullptr, OdString());
  } catch (const OdError&) {
    return true;  // the converter's judgement, not the tool's
  }
  const OdDbObjectId id = db->idFromHandle(OdObjectHandle(record), false);
  if (change == "owner") return !id.isNull() && OdUInt64(id.stub()->ownerId().handleValue()) == target;
  OdDbObjectPtr object = openAny(id);
  if (object.isNull()) return false;
  OdSmartPtr<OdDbRecordingDwgFiler> filer = recordFields(db.get(), object.get());
  int seen = 0;
  for (const auto& entry : filer->log().entries())
    if (isReference(entry.type) && seen++ == index) return OdUInt64(entry.id.handleValue()) == target;
  return false;
}

int writeDrawing(Engine& engine, const char* path, const char* out, int argc, char** argv) {
  std::string how;
  OdDbDatabasePtr db = openDrawing(engine, path, how);
  if (db.isNull()) {
    std::fprintf(stderr, "link-mutants: %s: %s\n", path, how.c_str());
    return 1;
  }
  const OdInt32 version = db->loadedFileVersion();
  if (version < OdDb::kDwgVersionAC1012) {
    std::fprintf(stderr, "link-mutants: %s: the writer writes no file of this version\n", path);
    return 3;
  }
  const std::string change = argc > 0 ? argv[0] : "";
  OdDbIdStub* renamed = nullptr;
  OdObjectHandle ownHandle;
  if (!change.empty()) {
    if (argc < 2) return 2;
    const OdDbObjectId id = db->idFromHandle(OdObjectHandle(handleOf(argv[1])), false);
    if (id.isNull() || openAny(id).isNull()) {
      std::fprintf(stderr, "link-mutants: no record %s\n", argv[1]);
      return 3;
    }
    if (change == "ref" && argc == 4) {
      const OdUInt64 target = handleOf(argv[3]);
      const OdDbObjectId targetId = target ? db->idFromHandle(OdObjectHandle(target), true) : OdDbObjectId();
      if (!setReference(db.get(), id, std::atoi(argv[2]), targetId)) {
        std::fprintf(stderr, "link-mutants: record %s does not keep the change\n", argv[1]);
        return 3;
      }
    } else if (change == "owner" && argc == 3) {
      const OdUInt64 target = handleOf(argv[2]);
      id.stub()->setOwnerId(target ? db->idFromHandle(OdObjectHandle(target), true) : OdDbObjectId());
    } else if (change == "handle" && argc == 3) {
      renamed = id.stub();
      ownHandle = renamed->handle();
      const_cast<OdObjectHandle&>(renamed->handle()) = OdObjectHandle(handleOf(argv[2]));
    } else if (change == "drop" && argc == 2) {
      id.stub()->setFlags(OdDbIdStub::kErased);
    } else if (change == "erase" && argc == 2) {
      OdDbObjectPtr object = openAny(id, OdDb::kForWrite);
      if (object.isNull() || object->setErasedState(true) != eOk) {
        std::fprintf(stderr, "link-mutants: record %s is not erased\n", argv[1]);
        return 3;
      }
    } else {
      return 2;
    }
  }
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(1 << 16);
  try {
    db->writeDrawingStream(stream.get(), 0, version, OdString());
  } catch (const OdError& e) {
    if (renamed) const_cast<OdObjectHandle&>(renamed->handle()) = ownHandle;
    std::fprintf(stderr, "link-mutants: the drawing is not written: %s\n", narrow(e.fullDescription()).c_str());
    return 3;
  }
  if (renamed) const_cast<OdObjectHandle&>(renamed->handle()) = ownHandle;
  std::string bytes(static_cast<std::size_t>(stream->streamLength()), '\0');
  stream->rewind();
  if (!bytes.empty()) stream->readBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  if (version <= OdDb::kDwgVersionR14 && ((change == "ref" && argc == 4) || (change == "owner" && argc == 3)) &&
      !writtenKeeps(engine, bytes, change, handleOf(argv[1]), change == "ref" ? std::atoi(argv[2]) : 0,
                    handleOf(argv[argc - 1]))) {
    std::fprintf(stderr, "link-mutants: the drawing written does not keep the change (its copy repairs it)\n");
    return 3;
  }
  std::FILE* file = std::fopen(out, "wb");
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
    std::fprintf(stderr, "link-mutants: %s is not written\n", out);
    return 1;
  }
  return 0;
}

int inventory(Engine& engine, const char* path, bool withExtents) {
  std::string how;
  OdDbDatabasePtr db = openDrawing(engine, path, how);
  if (db.isNull()) {
    std::printf("%s\n", nlohmann::json{{"error", how}}.dump().c_str());
    return 1;
  }
  nlohmann::json blocks = nlohmann::json::object();
  OdDbObjectPtr table = openAny(db->idOfBlockTable());
  OdDbSymbolTable* blockTable = dynamic_cast<OdDbSymbolTable*>(table.get());
  // The spaces as the converter reaches them, whether the block table lists them or not.
  std::vector<OdDbObjectId> ids{db->idOfModelSpace(), db->idOfPaperSpace()};
  if (blockTable)
    for (OdDbSymbolTableIteratorPtr records = blockTable->makeIterator(); !records->isDone(); records->advance())
      if (records->currentId() != ids[0] && records->currentId() != ids[1]) ids.push_back(records->currentId());
  for (const OdDbObjectId& id : ids) {
    OdDbObjectPtr object = openAny(id);
    OdDbBlockTableRecord* block = dynamic_cast<OdDbBlockTableRecord*>(object.get());
    if (!block) continue;
    nlohmann::json entities = nlohmann::json::array();
    for (OdSmartPtr<OdDbObjectIterator> it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbObjectPtr entity = it->openCurrent();
      if (entity.isNull()) continue;
      nlohmann::json entry{hexOf(OdUInt64(entity->ownId().handleValue())),
                           narrow(entity->classDescriptor()->dxfName())};
      OdGeExtents3d extents;
      const OdDbEntity* drawn = dynamic_cast<const OdDbEntity*>(entity.get());
      try {
        if (withExtents && drawn && drawn->geometricExtents(extents) == eOk && extents.isNonEmpty())
          entry.push_back({extents.minPoint().x, extents.minPoint().y, extents.maxPoint().x, extents.maxPoint().y});
      } catch (const OdError&) {
        // An entity that cannot be measured is listed without its extents.
      }
      entities.push_back(std::move(entry));
    }
    std::string name = narrow(block->recordName());
    for (char& c : name) c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    blocks[name] = std::move(entities);
  }
  std::printf("%s\n", nlohmann::json{{"opened", how}, {"blocks", std::move(blocks)}}.dump().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: link-mutants records FILE | write FILE OUT [CHANGE ...] | inventory FILE | extents FILE\n",
               stderr);
    return 2;
  }
  prepareProcessHeap();
  int status = 2;
  try {
    const std::string command = argv[1];
    Engine engine;
    if (command == "records")
      status = listRecords(engine, argv[2]);
    else if (command == "inventory")
      status = inventory(engine, argv[2], false);
    else if (command == "extents")
      status = inventory(engine, argv[2], true);
    else if (command == "write" && argc >= 4)
      status = writeDrawing(engine, argv[2], argv[3], argc - 4, argv + 4);
  } catch (const OdError& e) {
    std::fprintf(stderr, "link-mutants: %s\n", narrow(e.fullDescription()).c_str());
    status = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "link-mutants: %s\n", e.what());
    status = 1;
  }
  std::fflush(stdout);
  // The engine is not taken apart: the system takes the memory back at once.
  std::_Exit(status);
}
