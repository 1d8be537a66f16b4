/*
 * Keeps the way to an object through nested block references as one array of records with the leaf
 * last, and files, compares, remaps and composes it. The setters replace the array, while the DWG
 * and DXF readers append to it and so expect an empty path. An implementation of another class is
 * copied through its plain list of ids. The class descriptors must be registered before a path can
 * be recognised as one.
 */
#include "xref/OdDbCompoundObjectId.h"

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbIdMapping.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "database/filers/OdDbFiledCounts.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

OdRxObjectPtr newCompoundId() { return OdRxObjectImpl<OdDbCompoundObjectId>::createObject(); }
OdRxObjectPtr newPathId() { return OdRxObjectImpl<OdDbImpBlockRefPathObjectId>::createObject(); }

// A record reads at least two bytes and a reference.
constexpr OdUInt64 kMinRecordBits = 18;

// The other implementation as a path, or null; classes are told by their descriptors.
const OdDbImpBlockRefPathObjectId* asPath(const OdDbCompoundObjectIdImpl& other) {
  // A null or foreign descriptor gives null, so the static_cast is reached only for a real path.
  // On null, isEqualToImpl answers false and copyFromImpl goes through the ids.
  const OdRxClass* kind = other.classDescriptor();
  return kind && OdDbImpBlockRefPathObjectId::desc() && kind->isDerivedFromClass(OdDbImpBlockRefPathObjectId::desc())
             ? static_cast<const OdDbImpBlockRefPathObjectId*>(&other)
             : nullptr;
}

OdUInt8 tagFor(const OdDbObjectId& id, OdDbDatabase* database) { return id.databaseOf() == database ? 1 : 2; }

}  // namespace

ODRX_DEFINE_MEMBERS(OdDbCompoundObjectIdImpl, OdRxObject, OD_T("AcDbImpCompoundObjectId"), nullptr, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdDbImpBlockRefPathObjectId, OdDbCompoundObjectIdImpl, OD_T("AcDbImpBlockRefPathObjectId"),
                    newPathId, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdDbCompoundObjectId, OdRxObject, OD_T("OdDbCompoundObjectId"), newCompoundId, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)

bool OdDbImpBlockRefPathObjectId::isEqualToImpl(const OdDbCompoundObjectIdImpl& other) const {
  const OdDbImpBlockRefPathObjectId* path = asPath(other);
  // Kinds, tags and order count as well as ids: the same id tagged 1 in one path and 2 in the
  // other makes them unequal. Two empty paths are equal.
  if (!path || path->m_path.size() != m_path.size()) return false;
  for (OdUInt32 i = 0; i < m_path.size(); ++i) {
    const Record& a = m_path[i];
    const Record& b = path->m_path[i];
    if (a.id != b.id || a.kind != b.kind || a.databaseTag != b.databaseTag) return false;
  }
  return true;
}

OdDbObjectId OdDbImpBlockRefPathObjectId::firstId() const { return m_path.isEmpty() ? OdDbObjectId() : m_path[0].id; }

OdDbObjectId OdDbImpBlockRefPathObjectId::leafId() const {
  if (m_path.isEmpty()) throw OdError_InvalidIndex();
  return m_path[m_path.size() - 1].id;
}

// An empty path answers true as well, so true does not promise that leafId has an id to return.
bool OdDbImpBlockRefPathObjectId::isLeafOnly() const { return m_path.size() < 2; }

OdResult OdDbImpBlockRefPathObjectId::readDwgImpl(OdDbDwgFiler* filer) {
  // Read to keep the place in the stream and then dropped; writeDwgImpl puts 0 here.
  filer->readInt16();
  const OdUInt32 count = filed::readDwgItemCount(filer, kMinRecordBits);
  for (OdUInt32 i = 0; i < count; ++i) {
    Record record;
    record.kind = filer->readUInt8();
    record.databaseTag = filer->readUInt8();
    record.id = filer->readSoftPointerRef();
    m_path.append(record);
  }
  return eOk;
}

void OdDbImpBlockRefPathObjectId::writeDwgImpl(OdDbDwgFiler* filer) const {
  filer->writeInt16(0);
  filer->writeInt32(static_cast<OdInt32>(m_path.size()));
  for (const Record& record : m_path) {
    filer->writeUInt8(record.kind);
    filer->writeUInt8(record.databaseTag);
    filer->writeSoftPointerRef(record.id);
  }
}

OdResult OdDbImpBlockRefPathObjectId::readDxfImpl(OdDbDxfFiler* filer) {
  // The end is tested first, so no code is asked for past the data. A code that does not match is
  // already taken from the filer and is not put back.
  auto next = [&](int code) { return !filer->atDataSectionEnd() && filer->nextGroupCode() == code; };
  if (!next(90)) return eBadDxfSequence;
  filer->readInt32();
  if (!next(91)) return eBadDxfSequence;
  const OdInt32 count = filer->readInt32();
  // The records come from the groups present, never more than the count.
  for (OdInt32 i = 0; i < count; ++i) {
    Record record;
    // The groups must come in the order writeDxfImpl uses: three records make 2 + 3 × 3 = 11
    // groups.
    if (!next(281)) return eBadDxfSequence;
    record.kind = filer->readUInt8();
    if (!next(280)) return eBadDxfSequence;
    record.databaseTag = filer->readUInt8();
    if (!next(332)) return eBadDxfSequence;
    record.id = filer->readObjectId();
    m_path.append(record);
  }
  return eOk;
}

void OdDbImpBlockRefPathObjectId::writeDxfImpl(OdDbDxfFiler* filer) const {
  filer->writeInt32(90, 0);
  filer->writeInt32(91, static_cast<OdInt32>(m_path.size()));
  for (const Record& record : m_path) {
    filer->writeUInt8(281, record.kind);
    filer->writeUInt8(280, record.databaseTag);
    filer->writeObjectId(332, record.id);
  }
}

void OdDbImpBlockRefPathObjectId::copyFromImpl(const OdDbCompoundObjectIdImpl& other, OdDbDatabase* database) {
  // A path is copied with its kinds and tags unchanged, and the database argument plays no part.
  // The other way sets the kinds to 0 and works the tags out anew.
  if (const OdDbImpBlockRefPathObjectId* path = asPath(other)) {
    m_path = path->m_path;
    return;
  }
  OdArray<OdDbObjectId> ids;
  other.fetchFullPath(ids);
  setFromFullPath(ids, database);
}

void OdDbImpBlockRefPathObjectId::setLeafOnly(const OdDbObjectId& id) {
  m_path.clear();
  m_path.append(Record{0, 1, id});
}

void OdDbImpBlockRefPathObjectId::setLeafWithPath(const OdDbObjectId& id, const OdArray<OdDbObjectId>& references,
                                                  OdDbDatabase* database) {
  if (!database) database = id.databaseOf();
  OdArray<Record> path;
  // Built apart from m_path, so id may refer to a record of the old path. With references in the
  // given database and in another one, the tags are 1, 2 and then 1 for the leaf.
  for (const OdDbObjectId& reference : references) path.append(Record{0, tagFor(reference, database), reference});
  path.append(Record{0, 1, id});
  m_path = path;
}

void OdDbImpBlockRefPathObjectId::fetchPathIds(OdArray<OdDbObjectId>& out) const {
  out.clear();
  // Written as i + 1 < size because size - 1 would wrap around for an empty path.
  for (OdUInt32 i = 0; i + 1 < m_path.size(); ++i) out.append(m_path[i].id);
}

void OdDbImpBlockRefPathObjectId::fetchFullPath(OdArray<OdDbObjectId>& out) const {
  // Taken first, so an empty path throws before the caller's array is touched.
  const OdDbObjectId leaf = leafId();
  fetchPathIds(out);
  out.append(leaf);
}

int OdDbImpBlockRefPathObjectId::setFromFullPath(const OdArray<OdDbObjectId>& ids, OdDbDatabase* database) {
  m_path.clear();
  if (ids.isEmpty()) return 0;
  if (!database) database = ids[0].databaseOf();
  for (const OdDbObjectId& id : ids) m_path.append(Record{0, tagFor(id, database), id});
  return static_cast<int>(m_path.size());
}

bool OdDbImpBlockRefPathObjectId::remapIds(OdDbIdMapping& map) {
  bool changed = false;
  for (OdUInt32 i = 0; i < m_path.size(); ++i) {
    OdDbIdMapPair pair(m_path[i].id);
    // Ids the map does not know stay as they are, and one mapped to itself does not count as a
    // change.
    if (map.lookUpPair(pair) && pair.value != m_path[i].id) {
      m_path[i].id = pair.value;
      changed = true;
    }
  }
  return changed;
}

void OdDbImpBlockRefPathObjectId::pathTransform(OdGeMatrix3d& out) const {
  out = OdGeMatrix3d();
  if (m_path.size() < 2) return;
  for (OdUInt32 i = 0; i + 1 < m_path.size(); ++i) {
    OdDbObjectPtr object = m_path[i].id.fetchObjectOrThrow();
    OdDbBlockReferencePtr reference = OdDbBlockReferencePtr::cast(object.get());
    if (reference.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbBlockReference::desc());
    // Multiplying on the left applies the nearest reference first. If it moves by (1,0,0) and the
    // next one out scales by 2, the origin goes to (1,0,0) and then to (2,0,0).
    out = reference->blockTransform() * out;
  }
}

void odDbRegisterCompoundIdClasses() {
  OdDbCompoundObjectId::rxInit();
  // The base class is registered before the path class derived from it, and unregistering runs in
  // reverse.
  OdDbCompoundObjectIdImpl::rxInit();
  OdDbImpBlockRefPathObjectId::rxInit();
}

void odDbUnregisterCompoundIdClasses() {
  OdDbImpBlockRefPathObjectId::rxUninit();
  OdDbCompoundObjectIdImpl::rxUninit();
  OdDbCompoundObjectId::rxUninit();
}
