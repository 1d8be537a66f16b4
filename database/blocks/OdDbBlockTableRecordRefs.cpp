// The block references a block knows, its nested external references, and the state of an
// external reference: status, attached drawing, path and loading on demand.

#include <algorithm>
#include <unordered_set>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/object/OdDbIdMapping.h"
#include "database/blocks/OdDbBlockTableRecordUndo.h"
#include "database/blocks/OdDbXrefContentsLoader.h"
#include "database/blocks/OdEntityContainer.h"
#include "database/object/OdDbClassNames.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/entity/OdDbEntity.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbUndoFiler.h"
#include "runtime/errors/OdError.h"

using Impl = OdDbBlockTableRecordImpl;

namespace {
Impl* readRefsImpl(const OdDbBlockTableRecord* record) { return static_cast<Impl*>(record->requireReadable()); }

const OdChar* const kBlockReferenceClass = OD_T("AcDbBlockReference");
}  // namespace

// The id is appended without a search, so adding the same id twice gives two entries;
// registerReferenceWithBlock is the path that checks for duplicates. A null record or a null id
// returns false and changes nothing.
bool OdDbBlockTableRecord::addBlockReferenceId(OdDbBlockTableRecord* record, const OdDbObjectId& referenceId) {
  if (!record || referenceId.isNull()) return false;
  Impl* impl = Impl::getImpl(record);
  // A record without an id writes no undo entry. The entry holds just the reference id and no
  // position, because its replay takes the last item off the list; the id must therefore be
  // appended at the end.
  if (!impl->m_id.isNull()) {
    if (OdDbUndoFiler* recorder = blockRecordUndoEntry(record, kBlockUndoAddReference))
      recorder->writeSoftPointerRef(referenceId);
  }
  impl->m_blockReferenceIds.push_back(referenceId);
  impl->setStateBit(Impl::kStateReferencesChanged, true);
  return true;
}

// Returns false when the id is not listed, and then writes no undo entry. Only the one entry found
// is cleared.
bool OdDbBlockTableRecord::removeBlockReferenceId(OdDbBlockTableRecord* record, const OdDbObjectId& referenceId) {
  if (!record || referenceId.isNull()) return false;
  Impl* impl = Impl::getImpl(record);
  const std::size_t found = impl->m_blockReferenceIds.indexOf(referenceId);
  if (found == impl->m_blockReferenceIds.npos) return false;
  const OdInt32 position = static_cast<OdInt32>(found);
  // The position goes into the entry so that the replay can fill the same slot. With [A, B, C],
  // removing B leaves [A, null, C] and records (B, 1); the replay finds null at 1 and puts B back
  // there.
  if (!impl->m_id.isNull()) {
    if (OdDbUndoFiler* recorder = blockRecordUndoEntry(record, kBlockUndoRemoveReference)) {
      recorder->writeSoftPointerRef(referenceId);
      recorder->writeInt32(position);
    }
  }
  // The entry stays as a hole, so the positions of the others (and undo) hold.
  impl->m_blockReferenceIds.set(found, OdDbObjectId());
  return true;
}

void OdDbBlockTableRecord::removeReferenceFromBlock(const OdDbObjectId& blockId, const OdDbObjectId& referenceId) {
  OdDbBlockTableRecordPtr block = tryCast(blockId.fetchObject(OdDb::kForWrite, true).get());
  if (!block.isNull()) removeBlockReferenceId(block.get(), referenceId);
}

// Unlike addBlockReferenceId, this opens the block for read and writes no undo entry. It may be
// called again for the same reference: a known id is not added twice and the answer is still true.
// An erased or missing block loses the id instead, and the answer is false.
bool OdDbBlockTableRecord::registerReferenceWithBlock(const OdDbObjectId& blockId, const OdDbObjectId& referenceId) {
  if (blockId.isNull() || referenceId.isNull()) return false;
  if (blockId.isErasedOrMissing()) {
    removeReferenceFromBlock(blockId, referenceId);
    return false;
  }
  OdDbBlockTableRecordPtr block = tryCast(blockId.fetchObject(OdDb::kForRead).get());
  if (block.isNull()) return false;
  Impl* impl = Impl::getImpl(block.get());
  if (!impl->m_blockReferenceIds.contains(referenceId)) {
    impl->m_blockReferenceIds.push_back(referenceId);
    impl->setStateBit(Impl::kStateReferencesChanged, true);
  }
  return true;
}

void OdDbBlockTableRecord::collectBlockReferenceIds(std::vector<OdDbObjectId>& ids, bool directOnly,
                                                    bool completeLoad) {
  // Completing the load needs a record that is in a database, so eNoDatabase is thrown otherwise.
  // The load comes before the lists are read, because references may still register while it
  // completes.
  if (completeLoad) {
    OdDbDatabase* db = Impl::getImpl(this)->m_pDatabase;
    if (!db || ownId().isNull()) throw OdError(eNoDatabase);
    requireWritable(true, true);
    db->completeLoadFromController();
  } else {
    requireReadable();
  }
  ids.clear();
  // Holes left by removeBlockReferenceId and erased references are skipped, so the result can be
  // shorter than the lists it comes from.
  auto collectFrom = [&ids](const Impl* impl) {
    for (const OdDbObjectId& id : impl->m_blockReferenceIds)
      if (!id.isNull() && !id.isErasedOrMissing()) ids.push_back(id);
  };
  if (directOnly) {
    collectFrom(Impl::getImpl(this));
    return;
  }
  // Blocks that hold references, found upwards; each block is visited once, so a block that
  // holds a reference to itself ends the walk.
  std::vector<OdDbObjectId> work{ownId()};
  // Kept beside the work list so that a block is queued once, however many of its references lead
  // to it.
  std::unordered_set<OdDbIdStub*> queued{ownId().stub()};
  // An index walks the list because the body appends to it, which could invalidate iterators.
  // Example: R1 lies in block B and refers to this block, R2 lies in M and refers to B. The first
  // pass collects R1 and queues B, the second collects R2 and queues M, and the third finds
  // nothing, which ends the walk with [R1, R2].
  for (std::size_t next = 0; next < work.size(); ++next) {
    const Impl* impl = nullptr;
    OdDbBlockTableRecordPtr block;
    // This record is already open, so its implementation is used directly and it is not opened a
    // second time.
    if (work[next] == ownId()) {
      impl = Impl::getImpl(this);
    } else {
      block = tryCast(work[next].fetchObject(OdDb::kForRead).get());
      if (block.isNull()) continue;
      impl = Impl::getImpl(block.get());
    }
    // Marks where this block's ids begin, so that the inner loop opens just the references added
    // in this pass and not those of earlier blocks.
    const std::size_t first = ids.size();
    collectFrom(impl);
    for (std::size_t i = first; i < ids.size(); ++i) {
      OdDbObjectPtr reference = ids[i].fetchObject(OdDb::kForRead);
      // An id that does not open, or is no block reference, stays in the result but leads to no
      // further block.
      if (reference.isNull() || !derivesFromClassNamed(reference.get(), kBlockReferenceClass)) continue;
      const OdDbObjectId owner = reference->recordedOwnerId();
      // Owners are block records of this database: their stubs tell them apart.
      if (!owner.isNull() && queued.insert(owner.stub()).second) work.push_back(owner);
    }
  }
}

bool OdDbBlockTableRecord::hasBlockReferences() const {
  Impl* impl = readRefsImpl(this);
  // Files up to R2004 hold no reference lists: the references register while the load completes.
  if (OdDbDatabase* db = impl->m_pDatabase) {
    // The load is completed only while the database still has a filer controller. This query can
    // therefore fill the very list that it tests below, although it is const.
    if (!db->impl()->filerController().isNull() && db->impl()->loadedFileVersion() <= 21)
      db->completeLoadFromController();
  }
  return !impl->m_blockReferenceIds.empty();
}

void OdDbBlockTableRecord::addNestedXrefId(const OdDbObjectId& id) {
  requireWritable();
  Impl::getImpl(this)->m_nestedXrefIds.push_back(id);
}

// Takes out the first match only. addNestedXrefId does not check for duplicates, so an id added
// twice must be removed twice; an unknown id is ignored.
void OdDbBlockTableRecord::removeNestedXrefId(const OdDbObjectId& id) {
  requireWritable();
  std::vector<OdDbObjectId>& ids = Impl::getImpl(this)->m_nestedXrefIds;
  auto found = std::find(ids.begin(), ids.end(), id);
  if (found != ids.end()) ids.erase(found);
}

void OdDbBlockTableRecord::clearNestedXrefIds() {
  requireWritable();
  Impl::getImpl(this)->m_nestedXrefIds.clear();
}

void OdDbBlockTableRecord::clearEntityList() { OdEntityContainer::clearSubEntitiesOf(this); }

// The order of the tests decides when several bits are set: a reference that is both unloaded and
// not found gives 2, not 4. The overlaid flag alone is not enough for a status other than 0, while
// loadXrefIfNeeded accepts either flag.
int OdDbBlockTableRecord::xrefStatus() const {
  const Impl* impl = readRefsImpl(this);
  if (!impl->flagBit(Impl::kExternalReference)) return 0;
  if (impl->stateBit(Impl::kStateUnloaded)) return 2;
  if (impl->flagBit(Impl::kXrefResolved)) return 1;
  if (!impl->flagBit(Impl::kXrefReferenced)) {
    // Without the referenced flag, one live entry in the reference list is enough to go on. Holes
    // and erased references do not count, so a list of those alone gives 3.
    const bool direct = std::any_of(impl->m_blockReferenceIds.begin(), impl->m_blockReferenceIds.end(),
                                    [](const OdDbObjectId& id) { return !id.isNull() && !id.isErasedOrMissing(); });
    if (!direct) return 3;
  }
  if (impl->stateBit(Impl::kStateFileNotFound)) return 4;
  return 5;
}

// Attaches a drawing to the record, or detaches it when null. Passing the drawing already attached
// skips the exchange but still copies its base point and units again.
void OdDbBlockTableRecord::setXrefDatabase(OdDbDatabase* database) {
  requireReadable();
  Impl* impl = Impl::getImpl(this);
  OdDbDatabaseImpl* host = impl->m_pDatabase ? impl->m_pDatabase->impl() : nullptr;
  if (database != impl->xrefDatabase()) {
    // Kept alive until the host has let go of it: this record may hold its last reference.
    const OdRxObjectPtr previous = impl->m_xrefDatabase;
    // The raw pointer is taken before the member is overwritten, since the host must be told which
    // drawing was let go.
    OdDbDatabase* detached = impl->xrefDatabase();
    impl->m_xrefDatabase = database;
    // The database let go no longer runs in the host's threading mode for it (unless another
    // record of the host still attaches it).
    if (host) host->releaseAttachedFromThreadingMode(detached);
  }
  if (!database) {
    // Detaching clears the two status bits but leaves the origin and the insert units as the last
    // drawing set them. With the load-failed bit gone, loadXrefIfNeeded may try again.
    impl->setFlagBit(Impl::kXrefResolved, false);
    impl->setStateBit(Impl::kStateLoadFailed, false);
    return;
  }
  if (host) host->holdAttachedInThreadingMode(database);
  // The base point and units are copies made at this moment: a later change in the attached
  // drawing's header reaches the record only when this method runs again.
  impl->m_origin = database->getINSBASE();
  impl->m_insertUnits = static_cast<OdInt16>(database->getINSUNITS());
  impl->setFlagBit(Impl::kXrefResolved, true);
  impl->setStateBit(Impl::kStateLoadFailed, false);
}

OdDbDatabase* OdDbBlockTableRecord::fetchXrefDatabase() const { return readRefsImpl(this)->xrefDatabase(); }

void OdDbBlockTableRecordImpl::bindXrefRecord(const OdDbObjectId& newId, const OdDbIdMapping& map) const {
  if (!flagBit(kExternalReference) && !flagBit(kOverlaid)) return;
  OdDbObjectId hostBlockId;
  map.extraId(hostBlockId);
  if (hostBlockId.isNull()) return;
  // Opened for write because addNestedXrefId requires a writable record. An id that does not open
  // throws, whereas a map without an extra id is quietly accepted above.
  OdDbObjectPtr object = hostBlockId.fetchObjectOrThrow(OdDb::kForWrite);
  OdDbBlockTableRecordPtr host = OdDbBlockTableRecord::tryCast(object.get());
  if (host.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbBlockTableRecord::desc());
  host->addNestedXrefId(newId);
}

// eOk also means that there was nothing to try, so it does not prove that a drawing is attached;
// ask fetchXrefDatabase or xrefStatus for that.
OdResult OdDbBlockTableRecord::loadXrefIfNeeded(OdDbBlockTableRecord* record) {
  if (!record) return eOk;
  const Impl* impl = readRefsImpl(record);
  if (!impl->flagBit(Impl::kExternalReference) && !impl->flagBit(Impl::kOverlaid)) return eOk;
  // A failed load or a file not found is not tried again on each call. setXrefDatabase clears the
  // load-failed bit, and setPathName clears the not-found bit when the path changes.
  if (impl->stateBit(Impl::kStateUnloaded) || impl->stateBit(Impl::kStateLoadFailed) ||
      impl->flagBit(Impl::kXrefResolved) || impl->stateBit(Impl::kStateFileNotFound))
    return eOk;
  return loadXrefContents(record);
}

namespace {
// Both stay null until odDbSetXrefContentsLoader is called; loadXrefContents tests the loader for
// this before it calls it.
OdDbXrefContentsLoaderFn g_xrefLoader = nullptr;
OdDbXrefContentsUnloaderFn g_xrefUnloader = nullptr;
}  // namespace

void odDbSetXrefContentsLoader(OdDbXrefContentsLoaderFn loader, OdDbXrefContentsUnloaderFn unloader) {
  g_xrefLoader = loader;
  g_xrefUnloader = unloader;
}

namespace {
OdDbXrefRedirectionReplayFn g_redirectionReplay = nullptr;
}  // namespace

void odDbSetXrefRedirectionReplay(OdDbXrefRedirectionReplayFn replay) { g_redirectionReplay = replay; }
OdDbXrefRedirectionReplayFn odDbXrefRedirectionReplay() { return g_redirectionReplay; }

// The external drawings are read by the external-reference library; without it nothing is loaded
// and the reference stays unresolved.
OdResult OdDbBlockTableRecord::loadXrefContents(OdDbBlockTableRecord* record) {
  return g_xrefLoader ? g_xrefLoader(record) : eNotImplementedYet;
}

OdString OdDbBlockTableRecord::pathName() const { return readRefsImpl(this)->m_xrefPath.fileName(); }

void OdDbBlockTableRecord::setPathName(const OdString& path) {
  requireWritable();
  Impl* impl = Impl::getImpl(this);
  // The comparison must come before the link takes the new path. A different path deserves a new
  // search, so the not-found bit goes; setting the same path again keeps it.
  if (path != impl->m_xrefPath.fileName()) impl->setStateBit(Impl::kStateFileNotFound, false);
  const bool registered = impl->m_xrefPath.isRegistered();
  impl->m_xrefPath.replaceFileName(path, impl->m_pDatabase, registered);
}

// Changes the state bit alone. A drawing already attached stays in m_xrefDatabase, yet xrefStatus
// answers 2 for an external reference and loadXrefIfNeeded no longer loads it.
void OdDbBlockTableRecord::setUnloaded(bool unloaded) {
  requireWritable();
  Impl::getImpl(this)->setStateBit(Impl::kStateUnloaded, unloaded);
}

namespace {

// The block record an anonymous block represents: the last item of its "AcDbBlockRepBTag" data,
// when that is a handle; null otherwise.
OdDbObjectId representedBlockId(const OdDbBlockTableRecordImpl* impl) {
  if (!impl->flagBit(OdDbBlockTableRecordImpl::kAnonymous) || !impl->m_pDatabase) return OdDbObjectId();
  OdResBufPtr item = impl->xDataForApp(OdString(OD_T("AcDbBlockRepBTag")), 0);
  OdResBufPtr last;
  // The cap of 4096 items ends the walk even when the chain runs in a circle.
  for (int guard = 0; !item.isNull() && guard < 4096; ++guard, item = item->next()) last = item;
  // 1005 is the extended data code for a handle; any other type at the end means that no block is
  // represented.
  if (last.isNull() || last->typeCode() != 1005) return OdDbObjectId();
  try {
    return last->objectIdValue(impl->m_pDatabase);
  } catch (const OdError&) {
    return OdDbObjectId();
  }
}

}  // namespace

// The stub is stored before the facts, and the facts are stored with release order. A thread that
// sees the known bit through the acquire load therefore also sees the stub. Two threads may both
// compute the values on first use, each storing what it read from the same record. An annotative
// block keeps 1 | 2 = 3, another keeps 1.
bool OdDbBlockTableRecordImpl::ownAnnotativeFacts(OdDbObjectId& represented) const {
  constexpr OdUInt8 kKnown = 1, kAnnotative = 2;
  OdUInt8 facts = m_annotativeFacts.load(std::memory_order_acquire);
  if (!(facts & kKnown)) {
    m_representedStub.store(representedBlockId(this).stub(), std::memory_order_relaxed);
    facts = static_cast<OdUInt8>(kKnown | (hasAnnotativeXData() ? kAnnotative : 0));
    m_annotativeFacts.store(facts, std::memory_order_release);
  }
  represented = OdDbObjectId(m_representedStub.load(std::memory_order_relaxed));
  return (facts & kAnnotative) != 0;
}

bool OdDbBlockTableRecordImpl::isAnnotativeImpl() const {
  // Representations can name each other; a short chain is followed, a loop ends as not annotative.
  const OdDbBlockTableRecordImpl* current = this;
  // Keeps the opened record alive while current points into it; without it, the pointer could
  // dangle in the next round.
  OdSmartPtr<OdDbBlockTableRecord> held;
  for (int depth = 0; depth < 8; ++depth) {
    OdDbObjectId next;
    const bool annotative = current->ownAnnotativeFacts(next);
    // The chain ends at a block that represents none, or itself, and that block's own flag is the
    // answer. When an anonymous block represents D and D represents none, D's flag counts and that
    // of the anonymous block does not.
    if (next.isNull() || next == current->m_id) return annotative;
    OdDbObjectPtr object = next.fetchObject(OdDb::kForRead);
    held = OdDbBlockTableRecord::tryCast(object.get());
    // A represented block that cannot be opened as a block record leaves the answer to the last
    // block reached.
    if (held.isNull()) return annotative;
    current = Impl::getImpl(held.get());
  }
  return false;
}

bool OdDbBlockTableRecordImpl::isAnnotativeDecompositionBlock() const {
  const OdDbObjectId* first = nullptr;
  // Holes are passed over, and the first id that remains speaks for the whole block.
  for (const OdDbObjectId& id : m_blockReferenceIds)
    if (!id.isNull()) {
      first = &id;
      break;
    }
  // An empty list answers true, while a list of holes alone answers false on the next line.
  if (m_blockReferenceIds.empty()) return true;
  if (!first) return false;
  OdDbObjectPtr reference = first->fetchObject(OdDb::kForRead, true);
  if (reference.isNull()) return false;
  return !reference->xDataFor(OdString(OD_T("AcadAnnotativeDecomposition"))).isNull() ||
         !reference->xDataFor(OdString(OD_T("AcadAnnotativeMTextDecomposition"))).isNull();
}
