// The two viewport lists of a layout, their iterator, and the numbering of viewports.

#include <algorithm>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/entity/OdDbEntity.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbVXTable.h"
#include "database/tables/OdDbVXTableRecord.h"
#include "database/tables/OdDbViewportTable.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbLayoutImpl.h"
#include "layouts/OdDbLayoutSupport.h"
#include "layouts/OdDbViewport.h"
#include "layouts/OdDbViewportImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// Hands out a changeable implementation object even for a const layout, since the viewport lists
// are caches that queries bring up to date on a layout open only for read.
OdDbLayoutImpl* viewportsLayoutImpl(const OdDbLayout* layout) { return OdDbLayoutImpl::getImpl(layout); }

OdDbViewportPtr viewportOf(const OdDbObjectPtr& object) { return OdDbViewportPtr::cast(object); }

// Removes the first match and puts the id at index 0, so [A, B, C] with C becomes [C, A, B]. An id
// that is not in the list is still inserted and makes the list one longer, which is why some
// callers test contains() first.
void moveToFront(OdArray<OdDbObjectId>& list, const OdDbObjectId& id) {
  for (OdUInt32 i = 0; i < list.size(); ++i) {
    if (list[i] != id) continue;
    list.removeAt(i);
    break;
  }
  list.insertAt(0, id);
}

bool contains(const OdArray<OdDbObjectId>& list, const OdDbObjectId& id) {
  for (const OdDbObjectId& each : list)
    if (each == id) return true;
  return false;
}

// The iterator over one of the two lists, read in place.
class LayoutVpIter : public OdDbObjectIterator {
 public:
  LayoutVpIter() = default;
  // Must run before any other call, because the list pointer is null until then. The const_cast is
  // needed only because the smart pointer holds a non-const layout.
  void init(const OdDbLayout* layout, const OdArray<OdDbObjectId>* list) {
    m_layout = const_cast<OdDbLayout*>(layout);
    m_list = list;
  }

  void rewindTo(bool atBeginning, bool skipErased) override {
    // The size is made signed before the subtraction, so an empty list rewound to its end gives
    // -1, which isAtEnd() recognises, and not a huge unsigned index.
    m_index = atBeginning ? 0 : static_cast<OdInt32>(m_list->size()) - 1;
    // An erased first entry is left in the direction of travel: forwards from the beginning,
    // backwards from the end.
    if (skipErased && !isAtEnd() && (*m_list)[m_index].isErasedOrMissing()) stepOnce(atBeginning, true);
  }
  // One test serves both directions, since stepping backwards leaves the list at -1 and stepping
  // forwards leaves it at size().
  bool isAtEnd() const override { return m_index < 0 || m_index >= static_cast<OdInt32>(m_list->size()); }
  OdDbObjectId currentId() const override {
    if (isAtEnd()) throw OdError_InvalidIndex();
    return (*m_list)[m_index];
  }
  // Past the end this throws, while an entry that does not open gives a null pointer, so callers
  // must test the result. An object that is not an entity throws as well.
  OdDbObjectPtr openCurrent(OdDb::OpenMode mode, bool openErased) override {
    if (isAtEnd()) throw OdError_InvalidIndex();
    OdDbObjectPtr object = (*m_list)[m_index].fetchObject(mode, openErased);
    if (!object) return OdDbObjectPtr();
    if (!object->asEntity()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbEntity::desc());
    return object;
  }
  // Moves one place at least, then on over erased or missing entries when asked. The index may end
  // outside the list, and isAtEnd() has to be asked before the entry is read.
  void stepOnce(bool forward, bool skipErased) override {
    const OdInt32 step = forward ? 1 : -1;
    m_index += step;
    if (!skipErased) return;
    while (!isAtEnd() && (*m_list)[m_index].isErasedOrMissing()) m_index += step;
  }
  bool findObject(const OdDbObject* object) override { return object && findId(object->ownId()); }
  // Moves the iterator to the first entry with this id, erased or not. When the id is not found
  // the position stays as it was.
  bool findId(const OdDbObjectId& id) override {
    for (OdUInt32 i = 0; i < m_list->size(); ++i) {
      if ((*m_list)[i] != id) continue;
      m_index = static_cast<OdInt32>(i);
      return true;
    }
    return false;
  }

 private:
  OdDbLayoutPtr m_layout;  // keeps the layout alive
  // Points at the layout's own list and is not a copy: a list rebuilt or reordered during a walk
  // changes what the index refers to. Code that alters the lists while walking should work from
  // collectViewportIds().
  const OdArray<OdDbObjectId>* m_list = nullptr;
  OdInt32 m_index = 0;
};

// The new iterator already stands on the first entry that is not erased. A caller that wants the
// erased ones too must rewind it again, as layoutViewportNumber() does.
OdDbObjectIteratorPtr makeIterator(const OdDbLayout* layout, const OdArray<OdDbObjectId>* list) {
  OdDbObjectIteratorPtr iterator = OdRxObjectImpl<LayoutVpIter, OdDbObjectIterator>::createObject();
  static_cast<LayoutVpIter*>(iterator.heldObject())->init(layout, list);
  iterator->rewindTo(true, true);
  return iterator;
}

// The layout of a viewport's owner block; null when there is none.
OdDbLayoutPtr layoutOfViewport(const OdDbViewport* viewport, OdDb::OpenMode mode) {
  // The layout id known to the viewport itself is tried first. Only when it is null is the owner
  // block opened and asked for its layout.
  OdDbObjectId layoutId = viewport->owningLayoutId();
  if (layoutId.isNull()) {
    OdDbObjectPtr owner = viewport->recordedOwnerId().fetchObject();
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(owner.heldObject());
    if (block) layoutId = block->layoutId();
  }
  if (layoutId.isNull()) return OdDbLayoutPtr();
  OdDbObjectPtr object = layoutId.fetchObject(mode);
  if (!object) return OdDbLayoutPtr();
  return OdDbLayoutPtr(object.heldObject());  // another class throws
}

}  // namespace

// Opens erased objects too, so that an erased viewport still counts as one and keeps its place in
// the lists.
bool isViewportId(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.fetchObject(OdDb::kForRead, true);
  return viewportOf(object) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Keeping the lists up to date.

OdDbLayoutImpl* OdDbLayoutImpl::refreshViewportLists(const OdDbLayout* layout) {
  layout->requireReadable();
  OdDbLayoutImpl* self = viewportsLayoutImpl(layout);
  // Equal sizes are the sign that the lists are up to date, and then nothing is scanned. Different
  // sizes ask for a scan: resetViewportLists() leaves 0 against 1 for this purpose, so code that
  // changes one list must change the other too.
  if (self->m_viewportIds.size() == self->m_currentViewportIds.size()) return self;
  // A model layout keeps no viewports here. Clearing both lists makes their sizes equal, so the
  // next call returns early.
  if (self->isModelLayout()) {
    self->m_viewportIds.clear();
    self->m_currentViewportIds.clear();
    return self;
  }
  OdDbObjectPtr object = self->m_blockRecordId.fetchObject();
  // The lists stay unequal when the block does not open, so the next query tries again.
  if (!object) return self;
  OdDbBlockTableRecordPtr block(object.heldObject());  // another class throws
  // The block is walked with erased entities included, in block order, and the first viewport
  // found becomes the overall one at index 0.
  self->m_viewportIds.clear();
  for (OdDbObjectIteratorPtr it = block->makeEntityIterator(true, false, false); !it->isAtEnd();
       it->stepOnce(true, false)) {
    const OdDbObjectId id = it->currentId();
    if (isViewportId(id)) self->m_viewportIds.push_back(id);
  }
  // The head of the current list is saved before the list is overwritten, because it names the
  // last active viewport. With scanned ids [O, A, B] and B remembered, the current list becomes
  // [B, O, A].
  const OdDbObjectId remembered = self->m_currentViewportIds.isEmpty() ? OdDbObjectId() : self->m_currentViewportIds[0];
  self->m_currentViewportIds = self->m_viewportIds;
  if (!remembered.isNull() && !self->m_currentViewportIds.isEmpty() && self->m_currentViewportIds[0] != remembered)
    moveToFront(self->m_currentViewportIds, remembered);
  return self;
}

void OdDbLayoutImpl::resetViewportLists(const OdDbLayout* layout) {
  layout->requireReadable();
  OdDbLayoutImpl* self = viewportsLayoutImpl(layout);
  self->m_viewportIds.clear();
  self->m_currentViewportIds.clear();
  // The null id is a placeholder that makes the sizes 0 and 1, so the next refresh scans the
  // block. Being null, it is not taken for a remembered viewport there.
  self->m_currentViewportIds.push_back(OdDbObjectId());
}

// Orders the lists by the numbers stored in the viewports and not by block order. Erased viewports
// are left out, unlike in the scan of refreshViewportLists().
void OdDbLayoutImpl::rebuildViewportListsFromViewports(const OdDbLayout* layout) {
  layout->requireReadable();
  OdDbLayoutImpl* self = viewportsLayoutImpl(layout);
  OdDbObjectPtr object = self->m_blockRecordId.fetchObject();
  if (!object) return;
  OdDbBlockTableRecordPtr block(object.heldObject());  // another class throws
  struct Entry {
    OdDbObjectId id;
    OdUInt16 number;
    OdUInt16 status;
  };
  // Most paper spaces hold one viewport or a few, and a new one none.
  std::vector<Entry> work;
  for (OdDbObjectIteratorPtr it = block->makeEntityIterator(true, true, false); !it->isAtEnd();
       it->stepOnce(true, true)) {
    OdDbViewportPtr viewport = viewportOf(it->openCurrent(OdDb::kForRead, false));
    if (!viewport) continue;
    const OdDbViewportImpl* data = OdDbViewportImpl::getImpl(viewport.heldObject());
    // The conversion to unsigned 16 bits sets the order: a stored number 1 becomes 0 and sorts
    // first, while 0 becomes 65535 and sorts last. A status of -1 likewise becomes 65535 and goes
    // to the end of the current list.
    work.push_back(
        {viewport->ownId(), static_cast<OdUInt16>(data->m_r12Number - 1), static_cast<OdUInt16>(data->m_r12Status)});
  }
  // Without viewports both lists stay untouched, so a remembered id or a placeholder survives for
  // a later refresh.
  if (work.empty()) return;
  std::stable_sort(work.begin(), work.end(), [](const Entry& a, const Entry& b) { return a.number < b.number; });
  self->m_viewportIds.clear();
  for (const Entry& entry : work) self->m_viewportIds.push_back(entry.id);
  // Only a list of exactly one entry is taken as a remembered last active viewport. It has to be
  // read before the list is cleared below.
  const OdDbObjectId remembered =
      self->m_currentViewportIds.size() == 1 ? self->m_currentViewportIds[0] : OdDbObjectId();
  // The entries are already in number order and the sort is stable, so viewports of equal status
  // keep that order.
  std::stable_sort(work.begin(), work.end(), [](const Entry& a, const Entry& b) { return a.status < b.status; });
  self->m_currentViewportIds.clear();
  for (const Entry& entry : work) self->m_currentViewportIds.push_back(entry.id);
  if (!remembered.isNull() && contains(self->m_currentViewportIds, remembered))
    moveToFront(self->m_currentViewportIds, remembered);
}

// Takes the viewport order from the VX table. An OdError on the way, such as a missing database or
// a broken chain, is caught and ends in resetViewportLists(), so the next refresh falls back to
// scanning the block.
void OdDbLayoutImpl::rebuildViewportListsFromVxTable(const OdDbLayout* layout, OdDbDatabase* database) {
  OdDbLayoutImpl* self = viewportsLayoutImpl(layout);
  try {
    layout->requireReadable();
    // The last active viewport the layout's own record named, as read.
    const OdDbObjectId lastActive =
        self->m_currentViewportIds.size() == 1 ? self->m_currentViewportIds[0] : OdDbObjectId();
    self->m_viewportIds.clear();
    if (!database) throw OdError(eNoDatabase);
    OdDbObjectPtr object = OdDbDatabaseCachedIds::of(database)->vxTableId().fetchObject();
    if (!object) throw OdError(eNullObjectId);
    OdDbVXTablePtr table(object.heldObject());  // another class throws
    int records = 0;
    bool first = true;
    for (OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true); !it->isDone(); it->advance(true, true)) {
      // The first record of the table is passed over and neither listed nor counted.
      if (first) {
        first = false;
        continue;
      }
      OdDbObjectPtr recordObject = it->openCurrent(OdDb::kForRead, false);
      if (!recordObject) continue;
      OdDbVXTableRecordPtr record(recordObject.heldObject());  // another class throws
      const OdDbObjectId viewportId = record->viewportId();
      // Two records may name the same viewport: it is listed once, but both records count, since
      // the count limits the length of the chain walk below.
      if (!contains(self->m_viewportIds, viewportId)) self->m_viewportIds.push_back(viewportId);
      ++records;
    }
    if (records > 0) {
      // The chain from the current VX record the file named, then the viewports it does not reach.
      OdDbObjectPtr currentObject = OdDbDatabaseCachedIds::of(database)->currentVxRecordId().fetchObject();
      OdDbVXTableRecordPtr record = OdDbVXTableRecordPtr::cast(currentObject);
      if (record.isNull()) {
        // Without one the layout's own last active viewport stays current.
        self->m_currentViewportIds = self->m_viewportIds;
        if (!lastActive.isNull() && contains(self->m_currentViewportIds, lastActive))
          moveToFront(self->m_currentViewportIds, lastActive);
      } else {
        OdArray<OdDbObjectId> left = self->m_viewportIds;
        OdArray<OdDbObjectId> chain;
        for (;;) {
          // Stops a chain that runs in a circle. With 3 records and A, B, A, B and so on, the
          // chain holds three entries when the fourth round starts, and the error leads to the
          // reset.
          if (static_cast<int>(chain.size()) == records) throw OdError(eDwgFileNeedsRecovery);
          const OdDbObjectId viewportId = record->viewportId();
          chain.push_back(viewportId);
          // What the chain reaches is struck from the rest, so the ids left over can be appended
          // without repeating it.
          for (OdUInt32 i = 0; i < left.size(); ++i) {
            if (left[i] != viewportId) continue;
            left.removeAt(i);
            break;
          }
          const OdDbObjectId next = record->nextVXRecordId();
          // A record that names itself as the next one ends the chain. A next id that does not
          // lead to a VX record ends it too.
          if (next == record->ownId()) break;
          record = OdDbVXTableRecordPtr::cast(next.fetchObject());
          if (record.isNull()) break;
        }
        for (const OdDbObjectId& id : left) chain.push_back(id);
        self->m_currentViewportIds = chain;
      }
    } else if (self->m_viewportIds.size() == 1) {
      self->m_currentViewportIds = self->m_viewportIds;
    }
  } catch (const OdError&) {
    resetViewportLists(layout);
  }
}

// ---------------------------------------------------------------------------------------------
// Queries.

OdDbObjectId OdDbLayout::fetchOverallViewportId() const {
  const OdDbLayoutImpl* self = OdDbLayoutImpl::refreshViewportLists(this);
  return self->m_viewportIds.isEmpty() ? OdDbObjectId() : self->m_viewportIds[0];
}

OdDbObjectId OdDbLayout::currentViewportId() const {
  requireReadable();
  const OdDbLayoutImpl* self = viewportsLayoutImpl(this);
  OdDbDatabase* database = residentDatabase();
  // For model space the answer is the active record of the viewport table, so callers get the id
  // of a table record and not of a viewport entity.
  if (database && self->isModelLayout()) {
    OdDbObjectPtr object = database->idOfViewportTable().fetchObject();
    OdDbViewportTablePtr table = OdDbViewportTablePtr::cast(object);
    return table ? table->activeRecordId() : OdDbObjectId();
  }
  // The iterator skips erased entries, so when the remembered viewport has been erased the next
  // live one in the current list is returned.
  OdDbObjectIteratorPtr iterator = newCurrentFirstViewportIterator();
  return iterator->isAtEnd() ? OdDbObjectId() : iterator->currentId();
}

OdDbObjectIteratorPtr OdDbLayout::newViewportIterator() const {
  const OdDbLayoutImpl* self = OdDbLayoutImpl::refreshViewportLists(this);
  return makeIterator(this, &self->m_viewportIds);
}

OdDbObjectIteratorPtr OdDbLayout::newCurrentFirstViewportIterator() const {
  const OdDbLayoutImpl* self = OdDbLayoutImpl::refreshViewportLists(this);
  return makeIterator(this, &self->m_currentViewportIds);
}

// Copies the ids of the viewports that are not erased, so the caller can change the layout's lists
// while working through the result.
OdArray<OdDbObjectId> collectViewportIds(const OdDbLayout* layout) {
  layout->requireReadable();
  OdArray<OdDbObjectId> ids;
  for (OdDbObjectIteratorPtr it = layout->newViewportIterator(); !it->isAtEnd(); it->stepOnce(true, true))
    ids.push_back(it->currentId());
  return ids;
}

void currentLayoutViewportsOnAndVisible(OdDbDatabase* database, OdArray<OdDbObjectId>& viewports) {
  // Cleared before the first test, so the caller gets an empty array and no old entries when there
  // is no database, block or layout.
  viewports.clear();
  if (!database) return;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::tryCast(database->currentSpaceId().fetchObject().get());
  if (space.isNull()) return;
  OdDbLayoutPtr layout = OdDbLayout::tryCast(space->layoutId().fetchObject().get());
  if (layout.isNull()) return;
  for (OdDbObjectIteratorPtr it = layout->newViewportIterator(); !it->isAtEnd(); it->stepOnce(true, true)) {
    OdDbViewportPtr viewport = OdDbViewportPtr::cast(it->currentId().fetchObject().get());
    if (!viewport.isNull() && viewport->isOnAndVisible()) viewports.push_back(it->currentId());
  }
}

void OdDbLayout::makeViewportCurrent(const OdDbObjectId& viewportId) {
  OdDbObjectPtr object = viewportId.fetchObject(OdDb::kForWrite);
  OdDbViewportPtr viewport;
  if (object) viewport = OdDbViewportPtr(object.heldObject());  // another class throws
  // The lists must be up to date before the membership test, or a viewport already in the block
  // could be refused.
  OdDbLayoutImpl* self = OdDbLayoutImpl::refreshViewportLists(this);
  if (!contains(self->m_viewportIds, viewportId)) throw OdError(eInvalidInput);
  requireWritable();
  // Only the current list is reordered. The other one keeps its order, since its first entry marks
  // the overall viewport.
  moveToFront(self->m_currentViewportIds, viewportId);
  // The current layout's current viewport sets the header's view.
  OdDbDatabase* database = residentDatabase();
  // The order has been changed by now, but the header follows only the layout of the current
  // space. A viewport of another layout affects the header no further here.
  if (!database || !viewport || database->layoutIdOfCurrentSpace() != ownId()) return;
  // Index 0 exists because contains() has succeeded above. It is the overall viewport, which
  // carries the paper space view; the others look into model space.
  if (viewportId == self->m_viewportIds[0])
    OdDbViewport::syncPaperSpaceUcs(viewport.heldObject());
  else
    OdDbViewport::syncModelSpaceUcs(viewport.heldObject(), false);
}

void OdDbLayout::registerViewport(OdDbViewport* viewport) {
  if (!viewport) return;
  // The layout is found through the viewport's owner and is the one changed, whichever object this
  // method is called on.
  OdDbLayoutPtr layout = layoutOfViewport(viewport, OdDb::kForWrite);
  if (!layout) return;
  layout->requireWritable();
  OdDbLayoutImpl* self = viewportsLayoutImpl(layout.heldObject());
  const OdDbObjectId id = viewport->ownId();
  if (!self->m_viewportIds.isEmpty() && !self->m_currentViewportIds.isEmpty()) {
    // Picks the viewport whose UCS-follow setting the new one takes over: the current one unless
    // that is the overall viewport, otherwise the second of the current list. With viewports [O,
    // A], both [A, O] and [O, A] as current list give A.
    OdDbObjectId reference;
    if (self->m_currentViewportIds[0] != self->m_viewportIds[0])
      reference = self->m_currentViewportIds[0];
    else if (self->m_currentViewportIds.size() >= 2)
      reference = self->m_currentViewportIds[1];
    if (!reference.isNull() && reference != id) {
      OdDbViewportPtr other = viewportOf(reference.fetchObject(OdDb::kForRead, true));
      if (other && other->ucsFollowFlag())
        OdDbViewportImpl::getImpl(viewport)->setStatus(OdDbViewport::kUcsFollow, true);
    }
  }
  // Lists that are out of date are rebuilt as a whole from the block, and a single append would
  // not bring them level.
  if (self->m_viewportIds.size() != self->m_currentViewportIds.size()) {
    OdDbLayoutImpl::refreshViewportLists(layout.heldObject());
    return;
  }
  if (contains(self->m_viewportIds, id)) return;
  self->m_viewportIds.push_back(id);
  // The current list is copied afresh and the active viewport put back in front. Viewports [O, A,
  // B] with B active and N added give [O, A, B, N] and the current list [B, O, A, N], so the sizes
  // stay equal.
  if (!self->m_currentViewportIds.isEmpty()) {
    const OdDbObjectId remembered = self->m_currentViewportIds[0];
    self->m_currentViewportIds = self->m_viewportIds;
    if (!remembered.isNull() && self->m_currentViewportIds[0] != remembered)
      moveToFront(self->m_currentViewportIds, remembered);
  } else {
    self->m_currentViewportIds.push_back(id);
  }
}

// ---------------------------------------------------------------------------------------------
// Numbering.

OdInt16 layoutViewportNumber(const OdDbViewport* viewport, bool skipErased) {
  OdDbLayoutPtr layout = layoutOfViewport(viewport, OdDb::kForRead);
  if (!layout) return -1;
  const OdDbObjectId id = viewport->ownId();
  // Erased entries use up numbers only when skipErased is false: in [O, E, A] with E erased, A is
  // 2 when skipping and 3 otherwise. An erased viewport itself gets -1 either way.
  OdDbObjectIteratorPtr it = layout->newViewportIterator();
  it->rewindTo(true, skipErased);
  for (OdInt16 number = 1; !it->isAtEnd(); it->stepOnce(true, skipErased), ++number) {
    const OdDbObjectId each = it->currentId();
    if (each != id) continue;
    if (!skipErased && each.isErasedOrMissing()) return -1;
    return number;
  }
  return -1;
}

// Gives 0 for a viewport that is off or has no layout, its place among the viewports that are on,
// or -1 when the limit is used up before it is reached.
OdInt16 layoutViewportActiveOrder(const OdDbViewport* viewport) {
  if (!viewport->isOnAndVisible()) return 0;
  OdDbLayoutPtr layout = layoutOfViewport(viewport, OdDb::kForRead);
  if (!layout) return 0;
  OdDbObjectIteratorPtr it = layout->newCurrentFirstViewportIterator();
  if (it->isAtEnd()) return 0;
  OdDbDatabase* database = layout->residentDatabase();
  const int limit = database ? database->getMAXACTVP() : 64;
  const OdDbObjectId id = viewport->ownId();
  int counter = 1;
  // The counter moves on only for viewports that are on and visible, so the others ahead take no
  // place. With a limit of 64 and 64 such viewports ahead, the counter reaches 65 and the result
  // is -1.
  for (; !it->isAtEnd() && counter <= limit; it->stepOnce(true, true)) {
    const OdDbObjectId each = it->currentId();
    OdDbObjectPtr object = (each == id) ? OdDbObjectPtr() : each.fetchObject();
    if (each == id) return static_cast<OdInt16>(counter);
    if (!object) continue;
    OdDbViewportPtr other(object.heldObject());  // another class throws
    if (other->isOnAndVisible()) ++counter;
  }
  return -1;
}
