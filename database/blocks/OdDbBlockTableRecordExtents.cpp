// Draw order, drawing and extents of a block: the draw order table of the extension dictionary,
// the walk over the entities in that order, and the recursion guards of a block met inside itself.

#include <algorithm>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/nongraphical/OdDbSortentsTable.h"
#include "database/nongraphical/OdDbSortentsTableImpl.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiPathNode.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"

using Impl = OdDbBlockTableRecordImpl;

namespace {

const OdChar* const kSortentsKey = OD_T("ACAD_SORTENTS");
constexpr OdInt32 kRegenerationForExtents = 5;

// Sets a state bit for the life of the guard; cleared also when an error ends the operation.
class StateBitGuard {
 public:
  StateBitGuard(Impl* impl, OdUInt16 bit) : m_impl(impl), m_bit(bit) { m_impl->setStateBit(m_bit, true); }
  ~StateBitGuard() { m_impl->setStateBit(m_bit, false); }
  StateBitGuard(const StateBitGuard&) = delete;
  StateBitGuard& operator=(const StateBitGuard&) = delete;

 private:
  Impl* m_impl;
  OdUInt16 m_bit;
};

bool liveId(const OdDbObjectId& id) { return !id.isNull() && !id.isErasedOrMissing(); }

}  // namespace

bool drawPathContains(const OdGiPathNode* path, const OdDbObjectId& id) {
  // A path is short; the bound only keeps a damaged chain from running forever.
  for (int depth = 0; path && depth < 100000; ++depth, path = path->parentNode())
    if (path->drawableObjectId() == id.stub()) return true;
  return false;
}

OdDbSortentsTablePtr OdDbBlockTableRecord::sortentsTable(bool create) {
  requireReadable();
  OdDbObjectId dictionaryId = extensionDictionaryId();
  if (!liveId(dictionaryId)) {
    if (!create) return OdDbSortentsTablePtr();
    if (!isOpenForWrite()) upgradeToWrite();
    ensureExtensionDictionary();
    dictionaryId = extensionDictionaryId();
  }
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(dictionaryId.fetchObject(OdDb::kForRead));
  if (dictionary.isNull()) return OdDbSortentsTablePtr();
  OdDbSortentsTablePtr table =
      OdDbSortentsTablePtr::cast(dictionary->entryId(OdString(kSortentsKey)).fetchObject(OdDb::kForWrite));
  if (table.isNull()) {
    if (!create) return OdDbSortentsTablePtr();
    dictionary->upgradeToWrite();
    table = OdDbSortentsTable::newInstance();
    dictionary->putEntry(OdString(kSortentsKey), table.get());
  }
  OdDbSortentsTableImpl::getImpl(table.get())->blockId = ownId();
  return table;
}

void OdDbBlockTableRecordImpl::refreshSortentsTable() {
  if (m_id.isNull() || !m_pDatabase || m_pDatabase->impl()->isBeingLoaded()) return;
  const OdDbObjectId dictionaryId = extensionDictionaryMemberId();
  if (!liveId(dictionaryId)) return;
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(dictionaryId.fetchObject(OdDb::kForRead));
  if (dictionary.isNull()) return;
  OdDbSortentsTablePtr table =
      OdDbSortentsTablePtr::cast(dictionary->entryId(OdString(kSortentsKey)).fetchObject(OdDb::kForWrite));
  if (table.isNull()) return;
  // The moved sort handles are kept; the next sorted walk rebuilds the order from the entities.
  OdDbSortentsTableImpl::getImpl(table.get())->dropDrawList(table.get());
}

void OdDbBlockTableRecordImpl::refreshSortentsTablesOfOwners(std::vector<OdDbBlockTableRecord*> owners,
                                                             OdDbBlockTableRecord* target) {
  std::sort(owners.begin(), owners.end());
  owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
  for (OdDbBlockTableRecord* owner : owners)
    if (owner) getImpl(owner)->refreshSortentsTable();
  if (target) getImpl(target)->refreshSortentsTable();
}

OdUInt32 OdDbBlockTableRecord::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  return OdDbSymbolTableRecord::setDrawTraitsImpl(traits) | kGiAttrContainer;
}

bool OdDbBlockTableRecord::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  Impl* impl = static_cast<Impl*>(requireReadable());
  if (!worldDraw) return true;
  OdDbDatabase* db = impl->m_pDatabase;
  if (OdGiContext* context = worldDraw->drawContext()) {
    OdSmartPtr<OdDbDatabase> drawn = OdSmartPtr<OdDbDatabase>::cast(context->drawingDatabase());
    if (!drawn.isNull()) db = drawn.get();
  }
  OdGiWorldGeometry* geometry = worldDraw->worldGeometry();

  // Several drawing threads share the record: the draw path is the guard then, not the record.
  bool ownsGuard = false;
  if (db && db->impl()->multiThreadingMode() == 1) {
    // A vectorizer's path starts with the node of the drawing in progress, this record's own: the
    // guard looks at the nodes that enclose it.
    const OdGiPathNode* path = geometry ? geometry->activeDrawPath() : nullptr;
    if (path && path->drawableObject() == this) path = path->parentNode();
    if (drawPathContains(path, ownId())) return true;
  } else {
    if (impl->stateBit(Impl::kStateBeingDrawn)) return true;
    ownsGuard = true;
  }
  struct Clear {
    Impl* impl;
    bool active;
    ~Clear() {
      if (active) impl->setStateBit(Impl::kStateBeingDrawn, false);
    }
  } clear{impl, ownsGuard};
  if (ownsGuard) impl->setStateBit(Impl::kStateBeingDrawn, true);

  loadXrefIfNeeded(const_cast<OdDbBlockTableRecord*>(this));
  const bool sorted = db && worldDraw->regenerationKind() != kRegenerationForExtents;
  OdDbObjectIteratorPtr it = makeEntityIterator(true, true, sorted);
  const OdDbIdStub* ownStub = ownId().stub();
  const bool passNoLock = ownStub && ownStub->flagSet(OdDbIdStub::kNoLock);
  while (!it->isAtEnd() && !worldDraw->isAbortRequested()) {
    if (passNoLock) {
      OdDbObjectId entityId = it->currentId();
      entityId.resolveRedirection();
      if (OdDbIdStub* stub = entityId.stub()) stub->setFlags(OdDbIdStub::kNoLock, true);
    }
    OdDbObjectPtr entity = it->openCurrent(OdDb::kForRead, false);
    if (!entity.isNull() && geometry) geometry->drawNestedDrawable(entity.get());
    it->stepOnce(true, true);
  }
  return true;
}

OdResult OdDbBlockTableRecordImpl::computeBlockExtents(const OdDbBlockTableRecord* record,
                                                       OdGeExtents3d& extents) const {
  Impl* self = const_cast<Impl*>(this);
  if (stateBit(kStateExtentsBusy)) return eInvalidExtents;
  StateBitGuard busy(self, kStateExtentsBusy);
  extents = OdGeExtents3d();
  bool any = false;
  // The ids first: an entity's own extents may open other objects.
  std::vector<OdDbObjectId> ids;
  std::vector<OdDbObjectPtr> held;  // a block outside a database holds its entities themselves
  for (OdDbObjectIteratorPtr it = record->makeEntityIterator(true, true, false); !it->isAtEnd();
       it->stepOnce(true, true)) {
    if (m_id.isNull())
      held.push_back(it->openCurrent(OdDb::kForRead));
    else
      ids.push_back(it->currentId());
  }
  auto include = [&extents, &any](const OdDbObject* entity) {
    OdGeExtents3d box;
    if (!entity || entity->drawableExtents(box) != eOk) return;
    extents.includeExtents(box);
    any = true;
  };
  for (const OdDbObjectPtr& entity : held) include(entity.get());
  for (const OdDbObjectId& id : ids) include(id.fetchObjectOrThrow(OdDb::kForRead).get());
  if (!any) return eInvalidExtents;
  if (!m_origin.isEqualTo(OdGePoint3d(0.0, 0.0, 0.0))) {
    const OdGePoint3d& low = extents.minPoint();
    const OdGePoint3d& high = extents.maxPoint();
    extents.set(OdGePoint3d(low.x - m_origin.x, low.y - m_origin.y, low.z - m_origin.z),
                OdGePoint3d(high.x - m_origin.x, high.y - m_origin.y, high.z - m_origin.z));
  }
  return eOk;
}

OdResult OdDbBlockTableRecord::drawableExtents(OdGeExtents3d& extents) const {
  return static_cast<Impl*>(requireReadable())->computeBlockExtents(this, extents);
}

void OdDbBlockTableRecord::beforeCloseHook() {
  OdDbSymbolTableRecord::beforeCloseHook();
  Impl* impl = Impl::getImpl(this);
  if (impl->stateBit(Impl::kStateEntitiesChanged) && isNewOrChanged()) impl->refreshSortentsTable();
  impl->setStateBit(Impl::kStateEntitiesChanged, false);
  // A new or changed record closes with its block begin and end markers; a load makes them after
  // the record is read.
  if (isNewOrChanged() && impl->m_pDatabase && !impl->m_pDatabase->impl()->isBeingLoaded())
    impl->createMissingMarkers();
}
