/*
 * Walks the entities of a container in either direction over one of three sources: a paged list of
 * ids, a list whose slots hold object pointers, or a chain in which entities name their
 * neighbours. The list walkers keep a position in a list they do not own; the pointer variant
 * inherits the movement and replaces whatever would read a slot as an id. The chain walker keeps a
 * current id and opens the entity there to learn where to go next. A position must be set by
 * rewindTo or a find first, because a step at the end does nothing.
 */
#include "database/object/OdDbObjectIteratorImpl.h"

#include <unordered_set>

#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/blocks/OdEntityContainerChainLinks.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

OdEntityContainerChainLinks* OdEntityContainerChainLinks::of(const OdDbObject* object) {
  if (!object) return nullptr;
  return OdDbObjectImpl::getImpl(object)->chainLinksPart();
}

namespace {

using ListImpl = OdRxObjectImpl<OdDbObjectIteratorImpl, OdDbObjectIterator>;
using NonDbImpl = OdRxObjectImpl<OdDbNonDBROObjectIteratorImpl, OdDbObjectIterator>;
using ChainImpl = OdRxObjectImpl<OdDbAc15ListObjectIteratorImpl, OdDbObjectIterator>;

// The neighbour of an entity in the old chain: the successor (forward) or the predecessor. The null
// id when the object does not open (or, with orThrow, the open's error) or keeps no links; an object
// that is no entity raises OdError_NotThatKindOfClass.
OdDbObjectId chainNeighbour(const OdDbObjectId& id, bool forward, bool orThrow) {
  // Erased objects are opened as well (the true argument), so a walk can follow the links of an
  // erased entity to the live ones behind it.
  OdDbObjectPtr object = orThrow ? id.fetchObjectOrThrow(OdDb::kForRead, true) : id.fetchObject(OdDb::kForRead, true);
  if (object.isNull()) return OdDbObjectId();
  OdDbEntityPtr entity(object.get());
  OdDbObjectId previous, next;
  if (OdEntityContainerChainLinks* links = OdEntityContainerChainLinks::of(entity.get()))
    links->chainNeighbourIds(previous, next);
  return forward ? next : previous;
}

// A chain read from a file may loop back on itself; a walk stops at the first id it has seen.
class ChainWalkGuard {
 public:
  // The insert reports false for a stub already in the set, so a chain A, B, A is refused at the
  // second A.
  bool firstVisit(const OdDbObjectId& id) { return m_seen.insert(id.stub()).second; }

 private:
  std::unordered_set<const OdDbIdStub*> m_seen;
};

}  // namespace

// List iterator.

OdDbObjectIteratorPtr OdDbObjectIteratorImpl::createObject(OdDbEntityIdList* list) {
  if (!list) throw OdError(eNullObjectPointer);
  return ListImpl::createObject(list);
}

void OdDbObjectIteratorImpl::step(bool forward) noexcept {
  if (forward)
    OdDbEntityIdList::stepForward(m_position);
  else
    OdDbEntityIdList::stepBackward(m_position);
}

// Off the list this gives the null id, so a caller can test the id alone and needs no separate
// test of the position.
OdDbObjectId OdDbObjectIteratorImpl::slotAtPosition() const {
  return m_position.holdsEntry() ? m_position.page->items()[m_position.index] : OdDbObjectId();
}

void OdDbObjectIteratorImpl::rewindTo(bool atBeginning, bool skipErased) {
  // With no entry to stand on, the position stays as it was.
  if (m_list->isEmpty()) return;
  if (atBeginning) {
    m_position = m_list->begin();
  } else {
    // The end position lies past the last entry; one step back lands on that entry.
    m_position = m_list->endPosition();
    OdDbEntityIdList::stepBackward(m_position);
  }
  // The starting side doubles as the direction of the skip. With entries A, B, C and C erased, a
  // rewind to the end moves backward and stops at B.
  if (skipErased) skipErasedEntries(atBeginning);
}

bool OdDbObjectIteratorImpl::isAtEnd() const { return !m_position.holdsEntry(); }

OdDbObjectId OdDbObjectIteratorImpl::currentId() const { return slotAtPosition(); }

OdDbObjectPtr OdDbObjectIteratorImpl::openCurrent(OdDb::OpenMode mode, bool openErased) {
  const OdDbObjectId id = slotAtPosition();
  // This covers both the end of the list and a slot that holds a null id.
  if (id.isNull()) return OdDbObjectPtr();
  return id.fetchObject(mode, openErased);
}

void OdDbObjectIteratorImpl::stepOnce(bool forward, bool skipErased) {
  // The end is a stop for both directions: a backward step from there does not return to the last
  // entry, which takes rewindTo(false).
  if (isAtEnd()) return;
  step(forward);
  if (skipErased) skipErasedEntries(forward);
}

bool OdDbObjectIteratorImpl::findObject(const OdDbObject* object) {
  if (!object) throw OdError(eNotOpenedForRead);
  return findId(object->ownId());
}

bool OdDbObjectIteratorImpl::findId(const OdDbObjectId& id) {
  // The position is replaced even when nothing matches, so a failed search leaves the iterator at
  // its end. Erased entries are matched like the others.
  m_position = m_list->findIf([&id](const OdDbObjectId& slot) { return slot == id; });
  return m_position.holdsEntry();
}

void OdDbObjectIteratorImpl::skipErasedEntries(bool forward) {
  while (m_position.holdsEntry() && slotAtPosition().isErasedOrMissing()) step(forward);
}

// The copy shares the list and takes the current position; after that the two iterators move
// independently.
OdRxObjectPtr OdDbObjectIteratorImpl::cloneObject() const { return ListImpl::createObject(*this); }

// Iterator over objects that are not in a database.

OdDbObjectIteratorPtr OdDbNonDBROObjectIteratorImpl::createObject(OdDbEntityIdList* list) {
  if (!list) throw OdError(eNullObjectPointer);
  return NonDbImpl::createObject(list);
}

OdDbObjectId OdDbNonDBROObjectIteratorImpl::currentId() const { throw OdError(eNotApplicable); }

OdDbObjectPtr OdDbNonDBROObjectIteratorImpl::openCurrent(OdDb::OpenMode, bool) {
  if (!m_position.holdsEntry()) return OdDbObjectPtr();
  return OdDbObjectPtr(entityListObjectOf(slotAtPosition()));
}

bool OdDbNonDBROObjectIteratorImpl::findObject(const OdDbObject* object) {
  m_position = m_list->findIf([object](const OdDbObjectId& slot) { return entityListObjectOf(slot) == object; });
  return m_position.holdsEntry();
}

bool OdDbNonDBROObjectIteratorImpl::findId(const OdDbObjectId& id) {
  m_position = m_list->findIf([&id](const OdDbObjectId& slot) { return slot.stub() == id.stub(); });
  return m_position.holdsEntry();
}

// The inherited rewindTo and stepOnce call this. It has to do nothing, since an erasure test would
// read an object pointer as if it were an id stub.
void OdDbNonDBROObjectIteratorImpl::skipErasedEntries(bool) {}

OdRxObjectPtr OdDbNonDBROObjectIteratorImpl::cloneObject() const { return NonDbImpl::createObject(*this); }

// Iterator over the old chain.

OdDbObjectIteratorPtr OdDbAc15ListObjectIteratorImpl::createObject(const OdDbObjectId& firstId,
                                                                   const OdDbObjectId& lastId) {
  // Null ids are accepted here: they stand for an empty chain, and a rewind then leaves the
  // iterator at its end.
  return ChainImpl::createObject(firstId, lastId);
}

void OdDbAc15ListObjectIteratorImpl::skipErased(bool forward) {
  ChainWalkGuard guard;
  while (!m_currentId.isNull() && m_currentId.isErasedOrMissing()) {
    // A ring made up of erased entities would never reach a live one, so the second visit to an id
    // ends the walk with the null id.
    if (!guard.firstVisit(m_currentId)) {
      m_currentId = OdDbObjectId();
      return;
    }
    // A failed open gives the null id here and so ends the skip quietly, unlike the open in
    // stepOnce.
    m_currentId = chainNeighbour(m_currentId, forward, false);
  }
}

void OdDbAc15ListObjectIteratorImpl::rewindTo(bool atBeginning, bool skipErasedEntries) {
  m_currentId = atBeginning ? m_firstId : m_lastId;
  if (skipErasedEntries) skipErased(atBeginning);
}

bool OdDbAc15ListObjectIteratorImpl::isAtEnd() const { return m_currentId.isNull(); }

OdDbObjectId OdDbAc15ListObjectIteratorImpl::currentId() const { return m_currentId; }

OdDbObjectPtr OdDbAc15ListObjectIteratorImpl::openCurrent(OdDb::OpenMode mode, bool openErased) {
  if (m_currentId.isNull()) return OdDbObjectPtr();
  return m_currentId.fetchObject(mode, openErased);
}

void OdDbAc15ListObjectIteratorImpl::stepOnce(bool forward, bool skipErasedEntries) {
  if (m_currentId.isNull()) return;
  // An entity that does not open raises its error here instead of passing for the end of the
  // chain. The current id is assigned after the call, so it is unchanged when the call throws.
  m_currentId = chainNeighbour(m_currentId, forward, true);
  if (skipErasedEntries) skipErased(forward);
}

bool OdDbAc15ListObjectIteratorImpl::findObject(const OdDbObject* object) {
  if (!object) throw OdError(eNotOpenedForRead);
  return findId(object->ownId());
}

bool OdDbAc15ListObjectIteratorImpl::findId(const OdDbObjectId& id) {
  // The search starts from the first entry that is not erased, whatever the position was before
  // the call.
  rewindTo(true, true);
  ChainWalkGuard guard;
  while (!m_currentId.isNull() && m_currentId != id) {
    if (!guard.firstVisit(m_currentId)) {
      m_currentId = OdDbObjectId();
      break;
    }
    // No skip follows this step, so an erased entity further along the chain can still be found by
    // its id.
    m_currentId = chainNeighbour(m_currentId, true, false);
  }
  // The null test matters when the id sought is itself null: the walk ends on the null id, which
  // would otherwise count as a match.
  return !m_currentId.isNull() && m_currentId == id;
}

OdRxObjectPtr OdDbAc15ListObjectIteratorImpl::cloneObject() const { return ChainImpl::createObject(*this); }
