// Records of a DXF file that carry a handle an earlier record holds: each is read under a free
// handle of its own (idOfRecordHandle), and once every record is read the references to the handle
// are taken to the record of the kind their place needs, as the DWG loader takes them while it
// reads (a dictionary's entry to the record that names the dictionary its owner, a block's layout
// to the layout). The references of a file come before the second record of a handle as often as
// after it, so they are taken only then, and only in a drawing whose file repeats a handle: the
// owners first, then every reference written by a record that read one of such a handle (the filer
// logs each reference with its reader), each record refiled only where one changes.
#include "fileio/dxf/OdDbDxfLoader.h"

#include <algorithm>
#include <unordered_map>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/filers/OdCopyFilerBase.h"
#include "database/filers/OdCopyFilerImpl.h"
#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "database/filers/OdDbDwgCopyFiler.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdStubBTree.h"
#include "fileio/OdDbSharedHandleRecords.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

using SharedRecords = std::unordered_map<const OdDbIdStub*, std::vector<OdDbSharedHandleRecord>>;

// The object a stub holds when it is read and not erased; null otherwise.
const OdDbObject* heldObject(const OdDbIdStub* stub) {
  if (!stub || stub->flagSet(OdDbIdStub::kErased)) return nullptr;
  return dynamic_cast<const OdDbObject*>(stub->object());
}

// Whether records of the file share the stub's handle: the maps below are looked in only then, which
// keeps a drawing of many records from a lookup of each in tables that outgrow the caches.
bool sharesHandle(const OdDbIdStub* stub) { return stub && stub->flagSet(OdDbIdStub::kHandleShared); }

// The handle a record carries in the file: that of the stub, or for one read under a handle of its
// own (given so) the file's.
OdUInt64 carriedHandle(const std::unordered_map<const OdDbIdStub*, OdUInt64>& carried, const OdDbIdStub* stub) {
  if (!stub) return 0;
  if (stub->flagSet(OdDbIdStub::kHandleGiven))
    if (const auto found = carried.find(stub); found != carried.end()) return found->second;
  return OdUInt64(stub->handle());
}

// Writes an object's state as a translation filer does, with every reference to a handle that
// records share taken to the one its place needs; reading it back gives the object those.
class SharedReferenceFiler
    : public OdDbDwgCopyFiler<
          OdCopyFilerImpl<OdCopyFilerBase<OdDbDwgFiler, OdMemoryStreamImpl<OdMemoryStreamDummyBase>>>> {
 public:
  SharedReferenceFiler(OdDbDatabase* database, const SharedRecords& records,
                       const std::unordered_map<const OdDbIdStub*, OdUInt64>& carried, OdDbSharedHandlePicks& picks)
      : m_records(records), m_carried(carried), m_picks(picks) {
    setTargetDatabase(database);
  }
  FilerKind kindOfFiler() const override { return kIdXlateFiler; }

  // Starts writing the object's state; whether any reference was taken elsewhere, once written.
  void begin(const OdDbObject* reader) {
    rewind();
    m_reader = reader;
    m_trail = OdDbReferenceTrail();
    m_occurrences.clear();
    m_changed = false;
  }
  bool changed() const { return m_changed; }

  void writeSoftOwnerRef(const OdDbObjectId& id) override { writeRawId(choose(id, 2)); }
  void writeHardOwnerRef(const OdDbObjectId& id) override { writeRawId(choose(id, 3)); }
  void writeSoftPointerRef(const OdDbObjectId& id) override { writeRawId(choose(id, 4)); }
  void writeHardPointerRef(const OdDbObjectId& id) override { writeRawId(choose(id, 5)); }

 private:
  OdDbObjectId choose(const OdDbObjectId& id, OdUInt8 code) {
    const OdDbReferenceTrail before = m_trail;
    m_trail.add(code);
    if (!sharesHandle(id.stub()) || !m_reader) return id;
    const auto shared = m_records.find(id.stub());
    if (shared == m_records.end()) return id;
    const OdDbIdStub* self = m_reader->ownId().stub();
    const OdUInt64 readerHandle = carriedHandle(m_carried, self);
    const OdDbObjectId chosen = odDbSharedHandleChoice(
        shared->second, m_picks, id, code, self, odDbSharedHandleTraits(m_reader->classDescriptor()), readerHandle,
        before, code == 2 || code == 3 ? m_occurrences.next(id.stub()) : 0);
    m_changed = m_changed || chosen != id;
    return chosen;
  }

  const SharedRecords& m_records;
  const std::unordered_map<const OdDbIdStub*, OdUInt64>& m_carried;
  OdDbSharedHandlePicks& m_picks;
  const OdDbObject* m_reader = nullptr;
  OdDbReferenceTrail m_trail;
  OdDbSharedHandleOccurrences m_occurrences;
  bool m_changed = false;
};

}  // namespace

OdDbObjectId OdDbDxfLoader::sharedRecordOfClass(const OdDbObjectId& id, const OdRxClass* cls) const {
  if (!sharesHandle(id.stub())) return id;
  const auto shared = m_sharedHandles.find(id.stub());
  if (shared == m_sharedHandles.end() || !cls) return id;
  const OdDbObject* keeper = heldObject(id.stub());
  if (keeper && keeper->classDescriptor()->isDerivedFromClass(cls)) return id;
  for (OdDbIdStub* twin : shared->second)
    if (const OdDbObject* object = heldObject(twin); object && object->classDescriptor()->isDerivedFromClass(cls))
      return OdDbObjectId(twin);
  return id;
}

void OdDbDxfLoader::takeSharedHandlesByKind() {
  if (m_sharedHandles.empty()) return;
  SharedRecords records;
  std::unordered_map<const OdDbIdStub*, OdUInt64> carried;
  // The records of a handle are mostly of one class: its traits are worked out once.
  const OdRxClass* lastClass = nullptr;
  OdUInt32 lastTraits = 0;
  const auto recordOf = [&lastClass, &lastTraits](OdDbIdStub* stub) {
    OdDbSharedHandleRecord record;
    const OdDbObject* object = heldObject(stub);
    if (!object) return record;
    record.stub = stub;
    record.cls = object->classDescriptor();
    if (record.cls != lastClass) {
      lastClass = record.cls;
      lastTraits = odDbSharedHandleTraits(record.cls);
    }
    record.traits = lastTraits;
    record.kind = record.cls->dxfName();
    record.owner = OdUInt64(stub->ownerId().handleValue());
    return record;
  };
  for (const auto& [keeper, twins] : m_sharedHandles) {
    std::vector<OdDbSharedHandleRecord>& list = records[keeper];
    list.push_back(recordOf(const_cast<OdDbIdStub*>(keeper)));
    for (OdDbIdStub* twin : twins) {
      list.push_back(recordOf(twin));
      carried[twin] = OdUInt64(keeper->handle());
    }
  }
  // The owners first: a record's state may be worked out from its owner's as it is written (a draw
  // order finds its block through its dictionary). An owner is the loader's as often as the file's,
  // so every stub is looked at, which costs no more than a lookup of its owner.
  OdStubBTree& tree = OdDbDatabaseFiling::of(m_database)->handleTree();
  OdStubBTree::Iterator it;
  // The records whose references are taken again: those that read a reference to a handle records
  // share, the owners of the records that carry one (whose lists the loader made), and those owned
  // by a record of one. A record that carries the handle and names none is not written again: a
  // drawing of many records of one handle costs one look at each of them.
  std::vector<OdDbIdStub*> readers;
  OdDbSharedHandlePicks picks;
  for (it.start(tree); !it.done(); it.next()) {
    OdDbIdStub* stub = it.current();
    if (!sharesHandle(stub->ownerId().stub())) continue;
    const auto shared = records.find(stub->ownerId().stub());
    if (shared == records.end()) continue;
    const OdDbObject* object = heldObject(stub);
    if (!object) continue;
    readers.push_back(stub);
    const OdUInt64 handle = carriedHandle(carried, stub);
    stub->setOwnerId(odDbSharedHandleChoice(shared->second, picks, stub->ownerId(), 4, stub,
                                            odDbSharedHandleTraits(object->classDescriptor()), handle,
                                            OdDbReferenceTrail()));
  }
  for (const OdDbDxfReadReference& reference : m_readReferences)
    if (reference.reader && sharesHandle(reference.target) && records.count(reference.target))
      readers.push_back(const_cast<OdDbIdStub*>(reference.reader));
  for (const auto& [keeper, list] : records)
    for (const OdDbSharedHandleRecord& record : list)
      if (OdDbIdStub* owner = record.stub ? record.stub->ownerId().stub() : nullptr) readers.push_back(owner);
  // In the order of their handles, as a walk of the whole drawing would take them.
  std::sort(readers.begin(), readers.end(),
            [](const OdDbIdStub* a, const OdDbIdStub* b) { return OdUInt64(a->handle()) < OdUInt64(b->handle()); });
  readers.erase(std::unique(readers.begin(), readers.end()), readers.end());
  OdStaticRxObject<SharedReferenceFiler> filer(m_database, records, carried, picks);
  filer.setPageSize(1024);
  for (OdDbIdStub* stub : readers) {
    if (!heldObject(stub)) continue;
    const OdDbObjectId id(stub);
    OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
    if (object.isNull()) continue;
    filer.begin(object.get());
    try {
      object->writeXDataForRegApps(&filer);
    } catch (const OdError&) {
      continue;  // a record that does not write so keeps its references as read
    }
    if (!filer.changed()) continue;
    // Written again open for write, read back as a translation is.
    object = nullptr;
    object = id.fetchObject(OdDb::kForWrite);
    if (object.isNull()) continue;
    OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(object.get());
    const bool graphicsChanged = impl->flagSet(OdDbObjectImpl::kGraphicsChanged);
    filer.begin(object.get());
    object->writeXDataForRegApps(&filer);
    filer.truncateHere();
    filer.rewind();
    object->readXDataFromDwg(&filer);
    impl->setFlags(OdDbObjectImpl::kGraphicsChanged, graphicsChanged);
  }
}
