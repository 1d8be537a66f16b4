/*
 * Hands out an iterator over a table's item array: the interface object only forwards, while the
 * implementation it owns keeps the index, the step and the erased filter. Restarting and stepping
 * set the index and then let skipErasedItems move it on to a record that may be shown. Done is not
 * a separate flag but an index at or beyond the item count, which includes the huge value left by
 * stepping below zero. Attach the table first and then restart, because attaching neither moves
 * the index nor passes over erased items at the start.
 */
#include "database/tables/OdDbSymbolTableIterator.h"

#include <memory>

#include "database/tables/OdDbSymbolTableIteratorImpl.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/strings/OdString.h"

ODRX_DEFINE_MEMBERS(OdDbSymbolTableIterator, OdRxObject, OD_T("OdDbSymbolTableIterator"), nullConstructor, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)

namespace {

// The concrete iterator object: a reference count over the interface.
class SymbolTableIteratorObject : public OdDbSymbolTableIterator {
 public:
  explicit SymbolTableIteratorObject(OdDbSymbolTableIteratorImpl* impl) : OdDbSymbolTableIterator(impl) {}
};

}  // namespace

OdSmartPtr<OdDbSymbolTableIterator> odDbNewSymbolTableIterator(OdDbSymbolTableIteratorImpl* impl) {
  // Held here until the iterator exists, so that a throw while creating it still deletes the
  // implementation; the release afterwards leaves the iterator as the one owner.
  std::unique_ptr<OdDbSymbolTableIteratorImpl> owned(impl);
  OdSmartPtr<OdDbSymbolTableIterator> iterator =
      OdRxObjectImpl<SymbolTableIteratorObject, OdDbSymbolTableIterator>::createObject(owned.get());
  (void)owned.release();
  return iterator;
}

OdDbSymbolTableIterator::OdDbSymbolTableIterator(OdDbSymbolTableIteratorImpl* impl) : m_pImpl(impl) {}
OdDbSymbolTableIterator::~OdDbSymbolTableIterator() { delete m_pImpl; }

void OdDbSymbolTableIterator::restart(bool atBeginning, bool skipErased) { m_pImpl->restart(atBeginning, skipErased); }
bool OdDbSymbolTableIterator::isDone() const { return m_pImpl->isDone(); }
OdDbObjectId OdDbSymbolTableIterator::currentId() const { return m_pImpl->currentId(); }

// Throws through currentId when the walk is done. An open that fails gives a null object, which
// castOrThrow hands on as null instead of throwing.
OdDbSymbolTableRecordPtr OdDbSymbolTableIterator::openCurrent(OdDb::OpenMode mode, bool openErased) const {
  OdDbObjectPtr object = m_pImpl->currentId().fetchObject(mode, openErased);
  return OdDbSymbolTableRecord::castOrThrow(object.heldObject());
}

void OdDbSymbolTableIterator::advance(bool forward, bool skipErased) { m_pImpl->advance(forward, skipErased); }

// The outcome of the search is dropped: for a record outside this table the position simply stays
// where it was.
void OdDbSymbolTableIterator::seekToRecord(const OdDbSymbolTableRecord* record) {
  if (!record) throw OdError(eInvalidInput);
  m_pImpl->seekToId(record->ownId());
}

bool OdDbSymbolTableIterator::seekToId(const OdDbObjectId& id) { return m_pImpl->seekToId(id); }

// ---------------------------------------------------------------------------------------------
// Implementation.

OdDbSymbolTableIteratorImpl::~OdDbSymbolTableIteratorImpl() = default;

void OdDbSymbolTableIteratorImpl::attachTable(OdDbObject* table, const OdDbSymbolTableImpl::ItemArray* items) {
  m_table = table;
  m_items = items;
}

// Read afresh on each call, so a change in the table's size during a walk moves the point at which
// it is done. Without a table the count is 0 and the iterator is done.
OdUInt32 OdDbSymbolTableIteratorImpl::itemCount() const { return m_items ? static_cast<OdUInt32>(m_items->size()) : 0; }

void OdDbSymbolTableIteratorImpl::skipErasedItems() {
  if (!m_skipErased) return;
  while (m_index < itemCount()) {
    const OdDbObjectId id = (*m_items)[m_index].id;
    // A record still waiting for the loader is brought in once before its state is judged.
    if (id.isPendingLoad()) id.fetchObject(OdDb::kForRead, true);
    if (!id.isErasedOrMissing()) return;
    // With a step of -1 the unsigned addition takes index 3 to 2, and index 0 to 0xFFFFFFFF, which
    // fails the loop test and so ends a backward walk.
    m_index += static_cast<OdUInt32>(m_step);
  }
}

void OdDbSymbolTableIteratorImpl::restartItems(bool atBeginning, bool skipErased) {
  if (atBeginning) {
    m_step = 1;
    m_index = 0;
  } else {
    m_step = -1;
    m_index = itemCount() - 1;  // wraps to done on an empty table
  }
  m_skipErased = skipErased;
  skipErasedItems();
}

bool OdDbSymbolTableIteratorImpl::itemsDone() const { return m_index >= itemCount(); }

OdDbObjectId OdDbSymbolTableIteratorImpl::currentItemId() const {
  if (itemsDone()) throw OdError_InvalidIndex();
  return (*m_items)[m_index].id;
}

bool OdDbSymbolTableIteratorImpl::stepItems(bool forward, bool skipErased) {
  m_skipErased = skipErased;
  const OdUInt32 count = itemCount();
  const bool alongDirection = (m_step > 0) == forward;
  // Comes out as +1 for forward and -1 for backward, whichever end the walk began at: after a
  // restart at the end m_step is -1, and forward gives -(-1) = 1.
  const OdInt32 step = alongDirection ? m_step : -m_step;
  // An index that ran off one end comes back in at the other when the walk turns round.
  if (count > 0) {
    // Only an index that wrapped below zero is greater than the count. One equal to the count ran
    // off the far end, and a further forward step leaves it done.
    if (step > 0 && m_index > count) {
      m_index = 0;
      const OdInt32 saved = m_step;
      m_step = step;
      skipErasedItems();
      m_step = saved;
      return m_index < count;
    }
    // With 5 items, a walk that finished at index 5 resumes at 4.
    if (step < 0 && m_index == count) {
      m_index = count - 1;
      const OdInt32 saved = m_step;
      m_step = step;
      skipErasedItems();
      m_step = saved;
      return m_index < count;
    }
  }
  if (m_index >= count) return false;
  m_index += static_cast<OdUInt32>(step);
  const OdInt32 saved = m_step;
  // skipErasedItems moves by m_step, so it borrows the direction of this step; the direction set
  // by the last restart is put back afterwards.
  m_step = step;
  skipErasedItems();
  m_step = saved;
  return m_index < count;
}

// Looks at ids only, so it can land on an erased record even when the walk skips them.
bool OdDbSymbolTableIteratorImpl::seekItem(const OdDbObjectId& id) {
  const OdUInt32 count = itemCount();
  for (OdUInt32 i = 0; i < count; ++i) {
    if ((*m_items)[i].id == id) {
      m_index = i;
      return true;
    }
  }
  return false;
}

void OdDbSymbolTableIteratorImpl::restart(bool atBeginning, bool skipErased) { restartItems(atBeginning, skipErased); }
bool OdDbSymbolTableIteratorImpl::isDone() const { return itemsDone(); }
OdDbObjectId OdDbSymbolTableIteratorImpl::currentId() const { return currentItemId(); }
void OdDbSymbolTableIteratorImpl::advance(bool forward, bool skipErased) { stepItems(forward, skipErased); }
bool OdDbSymbolTableIteratorImpl::seekToId(const OdDbObjectId& id) { return seekItem(id); }
