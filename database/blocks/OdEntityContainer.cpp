/*
 * Keeps the ordered sub-entities of an owner object in one of three states. A list of database ids
 * is the normal one; while the owner has no id of its own, the slots hold object addresses
 * instead, each with a reference the container owns, and m_resolved is false. After reading an old
 * drawing only the two ends of a linked chain may be known, and m_firstEntityId stays set until
 * resolveChain or resolveChainWithAudit has turned the chain into ids. Code that changes or writes
 * the list therefore settles a pending chain first, and makeSubEntitiesResident turns addresses
 * into ids once the owner has one. Filing, audit, copying and property hand-down all work on this
 * list, for the most part through createEntityIterator.
 */
#include "database/blocks/OdEntityContainer.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "database/filers/OdDbFiledCounts.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/entity/OdDbEntity.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/object/OdDbDwgClassMap.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbObjectReactor.h"
#include "database/object/OdDbZombie.h"
#include "database/blocks/OdEntityContainerChainLinks.h"
#include "database/blocks/OdDbBlockBegin.h"
#include "database/blocks/OdDbBlockEnd.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdStubBTree.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"

namespace {

// The stub flag that marks an id already met during the audit of a list.
constexpr OdUInt32 kAuditMark = 0x4;

// Message codes of the audit reports.
constexpr OdResult kMsgMultipleEntries = static_cast<OdResult>(687);
constexpr OdResult kMsgLastEntityMismatch = static_cast<OdResult>(688);
constexpr OdResult kMsgInvalidSubentityType = static_cast<OdResult>(690);
constexpr OdResult kMsgInvalid = static_cast<OdResult>(497);
constexpr OdResult kMsgRemoved = static_cast<OdResult>(516);
constexpr OdResult kMsgRepaired = static_cast<OdResult>(518);

// The conversion throws OdError_NotThatKindOfClass for an object that is not an entity. The chain
// walks depend on this: resolveChainWithAudit catches that error to drop the foreign object from
// the list.
OdDbEntityPtr requireEntity(const OdDbObjectPtr& object) { return OdDbEntityPtr(object.get()); }

// A chain read from a file that breaks off, or lacks its first entity, is completed from its other
// end.
const OdDbRepairKind kChainCompleted{"1 chain of entities that breaks off is completed from its other end: ",
                                     " chains of entities that break off are completed from their other ends, the "
                                     "first ",
                                     OdDbRepairKind::Detail::kAfterColon, 10};

// The successor (forward) or predecessor of an entity in the old chain; null when it keeps none.
OdDbObjectId chainLink(const OdDbObject* entity, bool forward) {
  OdDbObjectId previous, next;
  // An entity without a links part leaves both ids null, which a walk takes for the end of the
  // chain.
  if (OdEntityContainerChainLinks* links = OdEntityContainerChainLinks::of(entity))
    links->chainNeighbourIds(previous, next);
  return forward ? next : previous;
}

// A chain from a file may loop back on itself; a walk stops at an id it has met before.
// The stubs seen so far, in one open-addressed table: a walk visits every entity of a block, and a
// node per visit was a good part of loading a large drawing.
class ChainWalkGuard {
 public:
  // True the first time an id is given and false on each repeat, so it can stand directly in a
  // loop condition. The null id has no stub to store and is tracked by its own flag.
  bool firstVisit(const OdDbObjectId& id) {
    const OdDbIdStub* stub = id.stub();
    if (!stub) return !std::exchange(m_sawNull, true);
    // The table is kept at most half full, so probing always meets an empty slot and ends. The
    // first call grows 0 slots to 64; with 32 stubs stored, the next call sees 33 * 2 = 66 > 64
    // and grows to 128.
    if ((m_count + 1) * 2 > m_slots.size()) grow();
    const std::size_t mask = m_slots.size() - 1;
    // Linear probing with wrap-around: the mask works as a modulo because the slot count is a
    // power of two. In a table of 64, the slot after 63 is 0.
    for (std::size_t i = slotOf(stub, mask);; i = (i + 1) & mask) {
      if (m_slots[i] == stub) return false;
      if (!m_slots[i]) {
        m_slots[i] = stub;
        ++m_count;
        return true;
      }
    }
  }

 private:
  static std::size_t slotOf(const OdDbIdStub* stub, std::size_t mask) {
    const std::uint64_t bits = reinterpret_cast<std::uintptr_t>(stub);
    // Stub addresses share their low bits through alignment, so those bits alone would crowd a few
    // slots. The product mixes the address, and its upper half is used for the slot.
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  }
  void grow() {
    // The new size stays a power of two, which the masks need. The stubs are placed afresh because
    // their slots depend on the mask; m_count does not change.
    std::vector<const OdDbIdStub*> old(m_slots.empty() ? 64 : m_slots.size() * 2, nullptr);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const OdDbIdStub* stub : old) {
      if (!stub) continue;
      std::size_t i = slotOf(stub, mask);
      while (m_slots[i]) i = (i + 1) & mask;
      m_slots[i] = stub;
    }
  }

  std::vector<const OdDbIdStub*> m_slots;
  std::size_t m_count = 0;
  bool m_sawNull = false;
};

// Entities of a block that neither walk of a broken chain reaches (the chain broken on both sides
// of what the file left out) still name the block as their owner: they follow in the order of
// their handles.
std::vector<OdDbObjectId> entitiesOffTheChain(OdDbDatabase* db, const OdDbObjectId& owner, ChainWalkGuard& guard) {
  // The guard must already hold the ids in the list, or they would be found a second time. Nothing
  // is gathered unless the owner is a block table record.
  std::vector<OdDbObjectId> found;
  if (!db || owner.isNull()) return found;
  OdDbObjectPtr ownerObject = owner.fetchObject(OdDb::kForRead, true);
  if (OdDbBlockTableRecord::tryCast(ownerObject.get()).isNull()) return found;
  OdStubBTree::Iterator it;
  for (it.start(db->impl()->handleTree()); !it.done(); it.next()) {
    OdDbIdStub* stub = it.current();
    // The owner and the erased flag are read from the stub, so objects of other owners are passed
    // over without being opened.
    if (stub->ownerId() != owner || stub->flagSet(OdDbIdStub::kErasedMask)) continue;
    const OdDbObjectId id(stub);
    if (!guard.firstVisit(id)) continue;
    OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
    const OdRxClass* cls = object.isNull() ? nullptr : object->classDescriptor();
    // The begin and end objects of a block are owned by it as well but do not belong in its entity
    // list.
    if (!cls || !cls->isDerivedFromClass(OdDbEntity::desc()) || cls->isDerivedFromClass(OdDbBlockBegin::desc()) ||
        cls->isDerivedFromClass(OdDbBlockEnd::desc()))
      continue;
    found.push_back(id);
  }
  return found;
}

// The ids' own comparison, without its call where the stubs alone decide: equal stubs, or different
// ones of one database.
bool sameEntity(const OdDbObjectId& a, const OdDbObjectId& b) {
  const OdDbIdStub* left = a.stub();
  const OdDbIdStub* right = b.stub();
  if (left == right) return true;
  // Null against non-null is unequal, and so are two stubs of one database. Only stubs of
  // different databases need the full comparison.
  if (!left || !right || left->database() == right->database()) return false;
  return a == b;
}

// A chain walk that throws leaves the list as it found it: otherwise the half-made list and the
// pending chain stay, and each later append walks and appends the whole chain again.
class ListRollback {
 public:
  // The size is taken at construction, so the guard object must exist before the first append of a
  // walk. Entries that were already there survive the rollback.
  explicit ListRollback(OdDbEntityIdList& ids) : m_ids(ids), m_size(ids.size()) {}
  ~ListRollback() {
    if (!m_kept) m_ids.truncate(m_size);
  }
  ListRollback(const ListRollback&) = delete;
  ListRollback& operator=(const ListRollback&) = delete;
  OdUInt32 sizeBefore() const noexcept { return m_size; }
  // To be called after the last append that can throw; from then on the destructor leaves the list
  // alone.
  void keep() noexcept { m_kept = true; }

 private:
  OdDbEntityIdList& m_ids;
  OdUInt32 m_size;
  bool m_kept = false;
};

OdInt32 readCount(OdDbDwgFiler* filer) { return static_cast<OdInt32>(filed::readDwgItemCount(filer, 0)); }

}  // namespace

OdEntityContainer::OdEntityContainer(OdUInt32 pageCapacity) : m_ids(pageCapacity) {}

OdEntityContainer::~OdEntityContainer() {
  // In the unresolved state the container holds one reference on each object, which must be given
  // back here.
  releaseObjectPointers();
  m_cachedIterator = nullptr;
}

// Owner.

OdDbObjectImpl* OdEntityContainer::ownerImplementation() const { return nullptr; }

OdDbObjectId OdEntityContainer::ownerId() const {
  const OdDbObjectImpl* owner = ownerImplementation();
  return owner ? owner->m_id : OdDbObjectId();
}

OdDbDatabase* OdEntityContainer::ownerDatabase() const {
  const OdDbObjectImpl* owner = ownerImplementation();
  return owner ? owner->m_pDatabase : nullptr;
}

// Resident means here that the owner has a database id, not that the owner object is loaded in
// memory.
bool OdEntityContainer::ownerResident() const { return !ownerId().isNull(); }

bool OdEntityContainer::acceptsSubEntityClass(const OdRxClass* cls) const {
  // While the entity class has no descriptor yet, no class is accepted.
  return cls && OdDbEntity::desc() && cls->isDerivedFromClass(OdDbEntity::desc());
}

// The cached iterator of nextSubEntityId remembers a place in the list. Code that inserts, removes
// or replaces entries must drop it, or the next call would go on from a stale place.
void OdEntityContainer::dropCachedIterator() noexcept { m_cachedIterator = nullptr; }

OdDbEntityIdList::Position OdEntityContainer::findSlot(const OdDbObjectId& slot) const {
  // The slots are object addresses in the guise of ids in this state, so only their raw values may
  // be compared. The full id comparison can look beyond the stub, and there is no stub behind such
  // a slot.
  if (!m_resolved) return m_ids.findIf([&slot](const OdDbObjectId& stored) { return stored.stub() == slot.stub(); });
  return m_ids.findIf([&slot](const OdDbObjectId& stored) { return stored == slot; });
}

std::vector<OdDbObjectId> OdEntityContainer::entityIds() const {
  std::vector<OdDbObjectId> ids;
  // Object addresses must not leave the container as ids, so an unresolved list answers empty. A
  // resolved one is copied slot by slot, erased entities included; a pending chain is not part of
  // it.
  if (!m_resolved) return ids;
  for (auto* page = m_ids.firstPage(); page; page = page->next)
    for (OdUInt32 i = 0; i < page->count; ++i) ids.push_back(page->items()[i]);
  return ids;
}

// Adopting, appending, inserting, removing.

OdDbObjectId OdEntityContainer::adoptSubEntity(OdDbEntity* entity) {
  // Makes the entity ready for the list and returns the value to store in its slot. The caller
  // must store it: in the non-resident case a reference has been taken already, which addEntity
  // and insertEntityAfter release again if storing fails.
  if (!entity) throw OdError(eNullObjectPointer);
  if (!acceptsSubEntityClass(entity->classDescriptor())) throw OdError(eIllegalEntityType);
  const OdDbObjectId owner = ownerId();
  const OdDbObjectId entityId = entity->ownId();
  if (owner.isNull()) {
    // An entity with a database id cannot join an owner that has none.
    if (!entityId.isNull()) throw OdError(eOwnerNotInDatabase);
    entity->addReference();
    m_resolved = false;
    return entityListSlotOf(entity);
  }
  // A new entity enters the owner's database here and gets its id and owner in one step.
  if (entityId.isNull()) {
    OdDbDatabase* db = ownerDatabase();
    if (!db) throw OdError(eNoDatabase);
    return db->addObjectToDatabase(entity, owner, 0);
  }
  const OdDbObjectId recorded = entity->recordedOwnerId();
  // An entity already in a database may be taken over when it has no recorded owner or its flag
  // two is set. With another owner recorded, this is allowed only while the owner's database is
  // being loaded. If the recorded owner is this one, the entity is not touched.
  if (recorded.isNull() || entity->flagTwoSet()) {
    entity->upgradeToWrite();
    entity->assignOwnerId(owner);
  } else if (recorded != owner) {
    OdDbDatabase* db = ownerDatabase();
    if (!db || !db->impl()->isBeingLoaded()) throw OdError(eAlreadyInDatabase);
    entity->upgradeToWrite();
    entity->assignOwnerId(owner);
  }
  return entityId;
}

OdDbObjectId OdEntityContainer::addEntity(OdDbEntity* entity) {
  // A pending chain goes into the list first; otherwise the new entity would stand before the
  // entities that came from the file.
  if (!m_firstEntityId.isNull()) resolveChain();
  const bool resident = ownerResident();
  // A list of ids cannot take an object address, since m_resolved describes all the slots at once.
  // An empty list may still change to addresses.
  if (!resident && m_resolved && !m_ids.isEmpty()) throw OdError(eObjectNotInDatabase);
  const OdDbObjectId slot = adoptSubEntity(entity);
  try {
    m_ids.append(slot);
  } catch (...) {
    if (!resident) entity->releaseReference();
    throw;
  }
  // A non-resident owner gets a null id back, because the slot value is an address and not an id a
  // caller could use.
  return resident ? slot : OdDbObjectId();
}

OdDbObjectId OdEntityContainer::insertEntityAfter(const OdDbEntity* after, OdDbEntity* entity) {
  if (!m_firstEntityId.isNull()) resolveChain();
  const bool resident = ownerResident();
  if (!resident && m_resolved && !m_ids.isEmpty()) throw OdError(eObjectNotInDatabase);
  // Without a neighbour the entity goes to the front of the list.
  OdDbEntityIdList::Position position = m_ids.begin();
  if (after) {
    OdDbObjectId neighbour = after->ownId();
    if (!resident) {
      if (!neighbour.isNull()) throw OdError(eOwnerNotInDatabase);
      // The neighbour is looked up by the same address form that adoptSubEntity stored for it.
      neighbour = entityListSlotOf(const_cast<OdDbEntity*>(after));
    } else if (neighbour.isNull()) {
      throw OdError(eObjectNotInDatabase);
    }
    position = findSlot(neighbour);
    // Insertion happens before a position, so one step past the neighbour puts the entity right
    // behind it: in A B C, inserting X after A takes the position of B and gives A X B C.
    if (position.holdsEntry()) OdDbEntityIdList::stepForward(position);
  }
  const OdDbObjectId slot = adoptSubEntity(entity);
  dropCachedIterator();
  try {
    m_ids.insertAt(position, slot);
  } catch (...) {
    if (!resident) entity->releaseReference();
    throw;
  }
  return resident ? slot : OdDbObjectId();
}

// Takes the id out of the list only; the entity itself is neither erased nor given another owner.
// An id that is not in the list throws eInvalidIndex.
void OdEntityContainer::removeSubEntityId(const OdDbObjectId& id) {
  dropCachedIterator();
  const OdDbEntityIdList::Position position = findSlot(id);
  if (!position.holdsEntry()) throw OdError(eInvalidIndex);
  m_ids.removeAt(position);
}

// Does nothing for a list of ids. Otherwise the list ends empty and resolved, from where it can
// take ids or, for a non-resident owner, addresses again.
void OdEntityContainer::releaseObjectPointers() {
  if (m_resolved) return;
  // The slots mean nothing once their objects are released: the list goes with them.
  dropCachedIterator();
  m_ids.forEach([](OdDbObjectId& slot) { entityListObjectOf(slot)->releaseReference(); });
  m_ids.clear();
  m_resolved = true;
}

void OdEntityContainer::clearSubEntities() {
  // This must come before the clear, since clearing alone would drop the addresses without giving
  // back their references.
  releaseObjectPointers();
  m_ids.clear();
  dropCachedIterator();
}

void OdEntityContainer::clearSubEntitiesOf(OdDbObject* object) {
  if (!object) throw OdError(eNullObjectPointer);
  // The write check comes first, so an object that refuses writing throws before its list is
  // touched. An object without a container part is left as it is.
  object->requireWritable(true, true);
  if (OdEntityContainer* container = OdDbObjectImpl::getImpl(object)->entityContainerPart())
    container->clearSubEntities();
}

// Residency.

void OdEntityContainer::makeSubEntitiesResident() {
  if (m_resolved) {
    const OdDbEntityIdList::Position first = m_ids.findIf([](const OdDbObjectId& id) { return !id.isNull(); });
    if (first.holdsEntry() && first.page->items()[first.index].databasePtr() != ownerDatabase())
      throw OdError(eIllegalReplacement);
    return;
  }
  const OdDbObjectId owner = ownerId();
  OdDbDatabase* db = ownerDatabase();
  if (owner.isNull() || !db) throw OdError(eObjectNotInDatabase);
  dropCachedIterator();
  for (auto* page = m_ids.firstPage(); page; page = page->next) {
    for (OdUInt32 i = 0; i < page->count; ++i) {
      OdDbObjectId& slot = page->items()[i];
      OdDbObject* object = entityListObjectOf(slot);
      OdDbObjectId id = OdDbObjectImpl::getImpl(object)->m_id;
      // An object that got an id by another way is only given its owner; one without an id is
      // added to the database under this owner.
      if (!id.isNull()) {
        object->upgradeToWrite();
        object->assignOwnerId(owner);
      } else {
        id = db->addObjectToDatabase(object, owner, 0);
        OdDbObjectImpl::getImpl(object)->setFlags(OdDbObjectImpl::kAppendPending, false);
      }
      object->closeAfterUse();
      slot = id;
      // The container's reference goes last, as the lines above still use the object, and the slot
      // now holds the id instead.
      object->releaseReference();
    }
  }
  m_resolved = true;
}

// Iteration.

OdDbObjectIteratorPtr OdEntityContainer::createEntityIterator(bool atBeginning, bool skipErased) const {
  OdDbObjectIteratorPtr iterator;
  OdDbEntityIdList* list = const_cast<OdDbEntityIdList*>(&m_ids);
  // The state of the container decides the iterator: a pending chain is walked along its links
  // from first to last without being resolved, ids go through the database, and addresses are used
  // directly. The chain is tested first because m_ids does not hold its entities yet.
  if (!m_firstEntityId.isNull())
    iterator = OdDbAc15ListObjectIteratorImpl::createObject(m_firstEntityId, m_lastEntityId);
  else if (m_resolved)
    iterator = OdDbObjectIteratorImpl::createObject(list);
  else
    iterator = OdDbNonDBROObjectIteratorImpl::createObject(list);
  iterator->rewindTo(atBeginning, skipErased);
  return iterator;
}

OdDbObjectId OdEntityContainer::firstEntityId() const {
  // For a pending chain the recorded first entity is answered as it stands, without a check for
  // erasure; the iterator below skips erased entities.
  if (!m_firstEntityId.isNull()) return m_firstEntityId;
  if (!ownerResident()) return OdDbObjectId();
  OdDbObjectIteratorPtr iterator = createEntityIterator(true, true);
  return iterator->isAtEnd() ? OdDbObjectId() : iterator->currentId();
}

// A null id starts a new pass, and the answer is null at the end. The iterator is kept between
// calls and stays on the id last answered, so a caller that passes each answer back moves one step
// at a time; another id costs a search.
OdDbObjectId OdEntityContainer::nextSubEntityId(const OdDbObjectId& id) {
  if (id.isNull()) {
    m_cachedIterator = createEntityIterator(true, false);
  } else {
    if (m_cachedIterator.isNull()) m_cachedIterator = createEntityIterator(true, false);
    if (m_cachedIterator->isAtEnd() || m_cachedIterator->currentId() != id) m_cachedIterator->findId(id);
    if (!m_cachedIterator->isAtEnd()) m_cachedIterator->stepOnce(true, true);
  }
  // Erased or missing entities are passed over, so the iterator comes to rest on an entity that
  // can be opened or at the end.
  while (!m_cachedIterator->isAtEnd() && m_cachedIterator->currentId().isErasedOrMissing())
    m_cachedIterator->stepOnce(true, false);
  return m_cachedIterator->isAtEnd() ? OdDbObjectId() : m_cachedIterator->currentId();
}

// The pending chain.

void OdEntityContainer::completeEntityChain(OdDbDwgFiler* filer) { resolvePendingChain(filer); }

OdDbObjectId OdEntityContainer::nextInChain(const OdDbObjectId& entityId) const {
  // A chain is walked once per block at the end of a load: an entity in memory is looked at in
  // place, anything else goes through a full open.
  if (const OdDbIdStub* stub = entityId.stub()) {
    if (const OdDbObject* resident = stub->residentObjectForLook()) {
      OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(resident);
      // An object in memory that is not an entity falls through to the full open below, where
      // requireEntity throws for it.
      if (impl->isEntityImpl()) {
        OdDbObjectId previous, next;
        if (OdEntityContainerChainLinks* links = impl->chainLinksPart()) links->chainNeighbourIds(previous, next);
        return next;
      }
    }
  }
  OdDbObjectPtr object = entityId.fetchObject(OdDb::kForRead, true);
  return object.isNull() ? OdDbObjectId() : chainLink(requireEntity(object).get(), true);
}

OdDbObjectId OdEntityContainer::previousInChain(const OdDbObjectId& entityId) const {
  OdDbObjectPtr object = entityId.fetchObject(OdDb::kForRead, true);
  return object.isNull() ? OdDbObjectId() : chainLink(requireEntity(object).get(), false);
}

void OdEntityContainer::resolvePendingChain(OdDbDwgFiler* filer) {
  // Either end is enough to start from: a missing first entity is looked for from the last one.
  // With an audit attached to the filer, breaks are reported to it instead of being noted as
  // repairs.
  if (m_firstEntityId.isNull() && m_lastEntityId.isNull()) return;
  if (OdDbAuditInfo* audit = filerAuditInfo(filer))
    resolveChainWithAudit(audit);
  else
    resolveChain();
}

void OdEntityContainer::noteChainCompleted(const OdChar* how) const {
  OdDbDatabase* db = ownerDatabase();
  if (!db) db = m_lastEntityId.databasePtr();
  const OdDbObjectId owner = ownerId();
  // The owner is named by its class only if it is already in memory; it is not opened for the sake
  // of the message.
  const OdDbObject* object = owner.stub() ? owner.stub()->residentObjectForLook() : nullptr;
  odDbNoteRepair(db, kChainCompleted,
                 OdDbRepair{object ? object->classDescriptor()->dxfName() : OdString(OD_T("entity chain")),
                            owner.isNull() ? OdString() : handleToText(owner.handleValue()), OdString(how)});
}

void OdEntityContainer::findFirstFromLast() {
  // Needed only when the last entity is known and the first is not. With D recorded as last and
  // links D to C to B, where B has no predecessor, B becomes the first entity.
  if (!m_firstEntityId.isNull() || m_lastEntityId.isNull()) return;
  // The chain's first entity is the earliest one its links lead back to from the last.
  ChainWalkGuard guard;
  OdDbObjectId first;
  for (OdDbObjectId id = m_lastEntityId; !id.isNull() && guard.firstVisit(id);) {
    OdDbObjectPtr object = id.fetchObject(OdDb::kForRead, true);
    if (object.isNull() || !object->classDescriptor()->isDerivedFromClass(OdDbEntity::desc())) break;
    // Recorded before the step back, so an entity whose link cannot be read still counts as found.
    first = id;
    try {
      id = previousInChain(id);
    } catch (const OdError&) {
      break;
    }
  }
  if (first.isNull()) return;
  m_firstEntityId = first;
  noteChainCompleted(OD_T("its first entity is missing"));
}

// Turns the pending chain into ids at the end of the list and clears both ends. The answer is true
// only if the forward walk arrived at the recorded last entity; a chain completed by other means
// answers false.
bool OdEntityContainer::resolveChain() {
  findFirstFromLast();
  ListRollback rollback(m_ids);
  OdDbObjectId appended;
  // A chain that links back on itself is rare: the walk compares each entity only with one saved a
  // doubling number of steps back, which meets any loop within a few rounds of it, and a walk that
  // met one is done again remembering every entity. A list already holding ids takes that walk too.
  bool looped = !m_ids.isEmpty();
  if (!looped) {
    const OdDbIdStub* saved = nullptr;
    std::size_t power = 1;
    std::size_t steps = 0;
    for (OdDbObjectId id = m_firstEntityId; !id.isNull();) {
      // Take A B C D with D linking back to C. A is saved after one step and C after two more; D
      // is appended, then C comes up again and equals the saved stub. The four ids are cut off,
      // and the walk below appends A B C D and stops at the second C.
      if (id.stub() == saved) {
        looped = true;
        break;
      }
      m_ids.append(id);
      appended = id;
      // The recorded last entity ends the chain even where its link goes on.
      if (sameEntity(id, m_lastEntityId)) break;
      if (++steps == power) {
        // The distance doubles each time, so the saved entities are the 1st, 3rd, 7th, 15th and so
        // on. Once the distance covers the length of a loop, the walk must come back to the saved
        // entity.
        saved = id.stub();
        power *= 2;
        steps = 0;
      }
      id = nextInChain(id);
    }
    if (looped) {
      // Only what this walk appended is removed. The loop may have been appended several times
      // before it was noticed, so the whole part is made again.
      m_ids.truncate(rollback.sizeBefore());
      appended = OdDbObjectId();
    }
  }
  if (looped) {
    ChainWalkGuard guard;
    for (OdDbObjectId id = m_firstEntityId; !id.isNull() && guard.firstVisit(id);) {
      m_ids.append(id);
      appended = id;
      if (id == m_lastEntityId) break;
      id = nextInChain(id);
    }
  }
  const bool endsAtLast = appended == m_lastEntityId;
  if (!endsAtLast) {
    OdDbDatabase* db = ownerDatabase();
    if (!db) db = m_firstEntityId.databasePtr();
    noteChainCompleted(OD_T("it breaks off before its last entity"));
    // A link that leads nowhere (an entity left out of the file) does not lose the entities after
    // it: they are found backward from the recorded last entity, as the audit finds them.
    ChainWalkGuard guard;
    // All ids found forward are entered first, so the backward walk stops where it meets them and
    // nothing is listed twice.
    for (OdDbEntityIdList::Position at = m_ids.begin(); at.holdsEntry(); OdDbEntityIdList::stepForward(at))
      guard.firstVisit(at.page->items()[at.index]);
    std::vector<OdDbObjectId> backward;
    OdDbObjectPtr last = m_lastEntityId.fetchObject(OdDb::kForRead, true);
    // A damaged record may name the owner itself or an object of another class as last entity;
    // neither may enter the list.
    if (!last.isNull() && m_lastEntityId != ownerId() &&
        last->classDescriptor()->isDerivedFromClass(OdDbEntity::desc())) {
      for (OdDbObjectId id = m_lastEntityId; !id.isNull() && guard.firstVisit(id);) {
        backward.push_back(id);
        try {
          id = previousInChain(id);
        } catch (const OdError&) {
          break;
        }
      }
    }
    // The ids were collected from the end, so they are appended in reverse. In A B C D E where B
    // has lost its successor and D its predecessor, the forward walk gives A B, the backward one E
    // D, and the list becomes A B D E; C follows below if it still names the block as owner.
    for (auto it = backward.rbegin(); it != backward.rend(); ++it) m_ids.append(*it);
    for (const OdDbObjectId& id : entitiesOffTheChain(db, ownerId(), guard)) m_ids.append(id);
  }
  // Up to here an exception restores the list and leaves both ends set, so the chain can be tried
  // again. Clearing the ends marks it as settled; otherwise the next append would add all its
  // entities once more.
  rollback.keep();
  dropCachedIterator();
  m_firstEntityId = OdDbObjectId();
  m_lastEntityId = OdDbObjectId();
  return endsAtLast;
}

// The audit's way through a pending chain: errors met on the way end a walk instead of leaving the
// method, and a break is reported against the owner.
void OdEntityContainer::resolveChainWithAudit(OdDbAuditInfo* auditInfo) {
  findFirstFromLast();
  ListRollback rollback(m_ids);
  ChainWalkGuard guard;
  OdDbObjectId lastFound;
  OdDbObjectId beforeLast;
  for (OdDbObjectId id = m_firstEntityId; !id.isNull() && guard.firstVisit(id);) {
    m_ids.append(id);
    // The entity before the current one is remembered because the current one may turn out not to
    // be an entity. For A followed by a foreign X, X is appended, its link throws, X is cut off
    // and the last found entity is A again.
    beforeLast = lastFound;
    lastFound = id;
    if (id == m_lastEntityId) break;
    try {
      id = nextInChain(id);
    } catch (const OdError_NotThatKindOfClass&) {
      // An object of another class in the chain (a damaged record) ends the walk as a link that
      // leads nowhere does; it is not kept in the list, and the backward walk finds what follows.
      m_ids.truncate(m_ids.size() - 1);
      lastFound = beforeLast;
      break;
    } catch (const OdError&) {
      break;
    }
  }
  if (lastFound != m_lastEntityId && auditInfo) {
    OdDbDatabase* db = ownerDatabase();
    if (!db) db = m_firstEntityId.databasePtr();
    OdDbHostAppServices& host = hostServicesFor(db);
    OdDbObjectPtr owner = ownerId().fetchObject(OdDb::kForRead, true);
    auditInfo->reportObjectError(
        owner.get(),
        host.formatCodeMessage(kMsgLastEntityMismatch, describeObjectId(lastFound), describeObjectId(m_lastEntityId)),
        host.formatCodeMessage(kMsgInvalid), host.formatCodeMessage(kMsgRepaired));
    auditInfo->countFoundErrors(1);
    // Counted as fixed whether or not the audit was asked to fix, because the list is completed
    // below in either case.
    auditInfo->countFixedErrors(1);
    // Backward from the recorded last entity up to where the forward walk ended; the part found
    // goes behind the forward part in forward order.
    std::vector<OdDbObjectId> backward;
    // The walk ends at the last entity found forward or at any id the guard has met, so the two
    // parts do not overlap.
    for (OdDbObjectId id = m_lastEntityId; !id.isNull() && id != lastFound && guard.firstVisit(id);) {
      backward.push_back(id);
      try {
        id = previousInChain(id);
      } catch (const OdError_NotThatKindOfClass&) {
        // The id was pushed before its class was known, so a foreign object is taken out again.
        backward.pop_back();
        break;
      } catch (const OdError&) {
        break;
      }
    }
    for (auto it = backward.rbegin(); it != backward.rend(); ++it) m_ids.append(*it);
  }
  rollback.keep();
  dropCachedIterator();
  m_firstEntityId = OdDbObjectId();
  m_lastEntityId = OdDbObjectId();
}

// Copying.

void OdEntityContainer::copySubEntitiesFrom(OdEntityContainer& other) {
  // Copying onto itself would empty the source before reading it.
  if (&other == this) return;
  dropCachedIterator();
  // The ends of an old pending chain must go too, or the first addEntity below would resolve that
  // chain into the new list.
  m_firstEntityId = OdDbObjectId();
  m_lastEntityId = OdDbObjectId();
  releaseObjectPointers();
  m_ids.clear();
  if (!other.m_firstEntityId.isNull()) other.resolveChain();
  for (OdDbObjectIteratorPtr it = other.createEntityIterator(true, true); !it->isAtEnd(); it->stepOnce(true, true)) {
    OdDbObjectPtr source = it->openCurrent(OdDb::kForRead, false);
    if (source.isNull()) continue;
    OdRxObjectPtr copy = source->cloneObject();
    OdDbEntityPtr entity(copy.get());
    // The copies go through addEntity one by one, so they are adopted by this container's owner,
    // or held by address if it has no id. Erased entities of the source are not copied.
    addEntity(entity.get());
  }
}

// Load and save passes.

void OdEntityContainer::propagateLoadUpgrade(int format, int version) {
  OdDbObjectIteratorPtr it = createEntityIterator(true, true);
  while (!it->isAtEnd()) {
    OdDbObjectPtr entity = it->openCurrent(OdDb::kForWrite, false);
    // The iterator moves on before the entity is worked on, so whatever the upgrade does to the
    // entity, the walk no longer stands on it.
    it->stepOnce(true, true);
    if (entity.isNull()) continue;
    entity->notifyStubOnce(format, version, nullptr);
    // An entity of a class without a fixed type may have come back from a proxy: the transform
    // kept for it while it was one is applied now.
    if (entity->extensionDictionaryId().isNull()) continue;
    const OdDbDwgClassMap* classes = OdDbDwgClassMap::current();
    if (classes && classes->typeOfEntry(entity->classDescriptor()) == 0) applyStoredProxyTransform(entity.get());
  }
}

void OdEntityContainer::propagateSaveDowngrade(int format, int version) {
  OdDbObjectIteratorPtr it = createEntityIterator(true, true);
  while (!it->isAtEnd()) {
    OdDbObjectPtr entity = it->openCurrent(OdDb::kForWrite, false);
    // As in the load pass, the step comes before the change.
    it->stepOnce(true, true);
    if (entity.isNull()) continue;
    OdDbObjectImpl::getImpl(entity.get())->downgradeForSave(entity.get(), format, version);
    entity->closeAfterUse();
  }
}

// Property hand-down.

void OdEntityContainer::forEachSubEntityForWrite(const std::function<void(OdDbEntity*)>& step) {
  OdDbObjectIteratorPtr it = createEntityIterator(true, false);
  for (; !it->isAtEnd(); it->stepOnce(true, false)) {
    OdDbObjectPtr object = it->openCurrent(OdDb::kForWrite, true);
    OdDbEntityPtr entity = OdDbEntityPtr::cast(object.get());
    if (!entity.isNull()) step(entity.get());
  }
}

void OdEntityContainer::propagateColorIndex(OdUInt16 colorIndex) {
  forEachSubEntityForWrite([&](OdDbEntity* e) { e->setColorIndexValue(colorIndex, false); });
}
void OdEntityContainer::propagateColor(const OdCmColor& color) {
  forEachSubEntityForWrite([&](OdDbEntity* e) { e->setColorFrom(color, false); });
}
void OdEntityContainer::propagateTransparency(OdUInt32 transparency) {
  forEachSubEntityForWrite([&](OdDbEntity* e) { e->setTransparencyValue(transparency, false); });
}
void OdEntityContainer::propagateDatabaseDefaults(OdDbDatabase* database) {
  forEachSubEntityForWrite([&](OdDbEntity* e) { e->applyDatabaseDefaults(database, true); });
}
void OdEntityContainer::propagateColorEntry(const OdDbObjectId& entryId) {
  forEachSubEntityForWrite([&](OdDbEntity* e) { e->setColorEntryId(entryId, false); });
}
void OdEntityContainer::propagateLayer(const OdDbObjectId& layerId) {
  // The owner has already passed the hidden-layer check.
  forEachSubEntityForWrite([&](OdDbEntity* e) { e->setLayerById(layerId, false, true); });
}
void OdEntityContainer::propagateLinetype(const OdDbObjectId& linetypeId) {
  forEachSubEntityForWrite([&](OdDbEntity* e) { e->setLinetypeById(linetypeId, false); });
}
void OdEntityContainer::propagateMaterial(const OdDbObjectId& materialId) {
  forEachSubEntityForWrite([&](OdDbEntity* e) { e->setMaterialById(materialId, false); });
}
void OdEntityContainer::propagateVisualStyle(const OdDbObjectId& visualStyleId, int index) {
  forEachSubEntityForWrite([&](OdDbEntity* e) { e->setVisualStyleId(visualStyleId, index, false); });
}
void OdEntityContainer::propagatePlotStyle(OdUInt8 kind, const OdDbObjectId& plotStyleId) {
  forEachSubEntityForWrite([&](OdDbEntity* e) { e->setPlotStyleRef(kind, plotStyleId, false); });
}
void OdEntityContainer::propagateMaterialMapping(const OdDbMaterialMapping* mapper) {
  forEachSubEntityForWrite([&](OdDbEntity* e) { e->setMaterialMapping(mapper, false); });
}
void OdEntityContainer::propagateLinetypeScale(double scale) {
  forEachSubEntityForWrite([&](OdDbEntity* e) { e->setLinetypeScaleValue(scale, false); });
}
void OdEntityContainer::propagateVisibility(OdInt32 visibility) {
  forEachSubEntityForWrite([&](OdDbEntity* e) { e->setVisibilityState(visibility, false); });
}
void OdEntityContainer::propagateLineweight(OdInt32 lineweight) {
  forEachSubEntityForWrite([&](OdDbEntity* e) { e->setLineweightValue(lineweight, false); });
}
void OdEntityContainer::propagatePropertiesFrom(const OdDbEntity* source) {
  forEachSubEntityForWrite([&](OdDbEntity* e) { e->adoptPropertiesOf(source, false); });
}

// DWG and DXF filing.

void OdEntityContainer::readFirstLastEntityIds(OdDbDwgFiler* filer) {
  // The order, first and then last, is that in which writeDwgChain writes the two ends.
  m_firstEntityId = filer->readSoftPointerRef();
  m_lastEntityId = filer->readSoftPointerRef();
  completeEntityChain(filer);
}

void OdEntityContainer::readDwgIds(OdDbDwgFiler* filer) {
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  // Files up to R2000 hold only the two ends of the chain, the order being kept in links on the
  // entities; later files hold every id.
  if (kind == OdDbFiler::kFileFiler && filer->fileVersion() <= OdDb::kDwgVersionR2000) {
    readFirstLastEntityIds(filer);
    return;
  }
  // writeDwgIds writes nothing for an undo filer, so nothing may be read for one.
  if (kind == OdDbFiler::kUndoFiler) return;
  const OdInt32 count = readCount(filer);
  if (kind == OdDbFiler::kCopyFiler) {
    // A copy filer's ids belong to the source. They are read only to move past them, and this list
    // stays as it is.
    for (OdInt32 i = 0; i < count; ++i) filer->readHardOwnerRef();
    return;
  }
  releaseObjectPointers();
  m_ids.clear();
  for (OdInt32 i = 0; i < count; ++i) m_ids.append(filer->readHardOwnerRef());
  dropCachedIterator();
  // A complete list replaces any chain that was pending; ends left set would be resolved into it
  // later.
  m_firstEntityId = OdDbObjectId();
  m_lastEntityId = OdDbObjectId();
}

// The counterpart of writeDwgIdsPlain: a count and that many ids, whatever the filer's kind or
// version.
void OdEntityContainer::readDwgIdsPlain(OdDbDwgFiler* filer) {
  const OdInt32 count = readCount(filer);
  releaseObjectPointers();
  m_ids.clear();
  for (OdInt32 i = 0; i < count; ++i) m_ids.append(filer->readHardOwnerRef());
  dropCachedIterator();
}

namespace {

// The controller a file filer writes for; some filers refuse to name one, and those leave nothing
// out.
const OdDbFilerController* writerOf(OdDbDwgFiler* filer) {
  try {
    return filer->attachedController();
  } catch (const OdError&) {
    return nullptr;
  }
}

}  // namespace

void OdEntityContainer::writeDwgIds(OdDbDwgFiler* filer) {
  // The chain must be in the list before writing, and the choice by filer kind comes only after
  // that.
  if (!m_firstEntityId.isNull()) resolveChain();
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  if (kind == OdDbFiler::kUndoFiler) return;
  if (kind == OdDbFiler::kFileFiler) {
    if (filer->fileVersion() <= OdDb::kDwgVersionR2000) {
      writeDwgChain(filer);
      return;
    }
    const OdDbFilerController* controller = writerOf(filer);
    OdInt32 count = 0;
    for (OdDbObjectIteratorPtr it = createEntityIterator(true, true); !it->isAtEnd(); it->stepOnce(true, true)) {
      if (controller && controller->leavesOut(it->currentId())) continue;
      filer->writeHardOwnerRef(it->currentId());
      ++count;
    }
    // The count covers just the references written: of five entities, with one erased and one left
    // out by the controller, it is 3.
    filer->writeInt32(count);
    return;
  }
  if (!m_resolved) {
    // Object addresses mean nothing to a filer, so a list of them is written as empty; readers
    // still find their count.
    filer->writeInt32(0);
    return;
  }
  // The ids are gathered first because the count goes ahead of them here, and the size of the list
  // would include erased entities.
  std::vector<OdDbObjectId> live;
  for (OdDbObjectIteratorPtr it = createEntityIterator(true, true); !it->isAtEnd(); it->stepOnce(true, true))
    live.push_back(it->currentId());
  filer->writeInt32(static_cast<OdInt32>(live.size()));
  for (const OdDbObjectId& id : live) filer->writeHardOwnerRef(id);
}

void OdEntityContainer::writeDwgIdsPlain(OdDbDwgFiler* filer) const {
  // Erased entities are written as well, unlike in writeDwgIds, and a list still holding addresses
  // gives a count of 0.
  const std::vector<OdDbObjectId> ids = entityIds();
  filer->writeInt32(static_cast<OdInt32>(ids.size()));
  for (const OdDbObjectId& id : ids) filer->writeHardOwnerRef(id);
}

void OdEntityContainer::writeDwgChain(OdDbDwgFiler* filer) {
  std::vector<OdDbObjectId> live;
  const OdDbFilerController* controller = writerOf(filer);
  if (m_resolved)
    for (OdDbObjectIteratorPtr it = createEntityIterator(true, true); !it->isAtEnd(); it->stepOnce(true, true))
      if (!controller || !controller->leavesOut(it->currentId())) live.push_back(it->currentId());
  // The controller may change the order, so this must happen before the ends are written and the
  // links are set from it.
  if (controller && !live.empty()) controller->orderEntityChain(ownerId(), live);
  filer->writeSoftPointerRef(live.empty() ? OdDbObjectId() : live.front());
  filer->writeSoftPointerRef(live.empty() ? OdDbObjectId() : live.back());
  for (std::size_t i = 0; i < live.size(); ++i) {
    const OdDbObjectId& id = live[i];
    OdDbObjectPtr entity = id.fetchObject(OdDb::kForRead, false);
    if (OdEntityContainerChainLinks* links = OdEntityContainerChainLinks::of(entity.get())) {
      OdDbObjectId previous, next;
      // A true answer means the entity names itself as a neighbour. That is only warned about,
      // since the line below replaces both links.
      if (links->chainNeighbourIds(previous, next))
        hostServicesFor(id.databasePtr()).warnCodeWithObjectPlain(eEntityReferencesItself, id);
      // The links are set to match the written sequence. With A B C and B erased, A gets C as
      // successor, C gets A as predecessor, and the outer links are null, so a reader never comes
      // upon B.
      links->setChainNeighbourIds(i > 0 ? live[i - 1] : OdDbObjectId(),
                                  i + 1 < live.size() ? live[i + 1] : OdDbObjectId());
    }
    // The two ends are the only references written, and those as soft pointers; reporting each
    // entity as hard owned tells the filer about the ones in between.
    filer->noteReference(id, OdDb::kHardOwnerRef);
  }
}

void OdEntityContainer::writeSubEntitiesDxf(OdDbDxfFiler* filer) const {
  // The entities are written in list order, erased ones skipped. Other kinds of filer, and lists
  // that hold addresses, get nothing.
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler || !m_resolved) return;
  for (OdDbObjectIteratorPtr it = createEntityIterator(true, true); !it->isAtEnd(); it->stepOnce(true, true)) {
    OdDbObjectPtr entity = it->openCurrent(OdDb::kForRead, false);
    if (!entity.isNull()) entity->writeDxf(filer);
  }
}

// Audit.

void OdEntityContainer::auditSubEntityList(OdDbAuditInfo* auditInfo) {
  if (!auditInfo) return;
  // A pending chain is checked and completed first, so the pass below sees the whole list.
  if (!m_firstEntityId.isNull()) resolveChainWithAudit(auditInfo);
  if (!m_resolved) return;
  OdDbObjectPtr owner = ownerId().fetchObjectOrThrow(OdDb::kForWrite, true);
  OdDbHostAppServices& host = hostServicesFor(ownerDatabase());
  const bool fixing = auditInfo->fixErrors();
  int errors = 0;
  // The marks are set on stubs the whole database shares. They have to be cleared on each way out,
  // or the next audit would take every marked entity for a repeated one.
  std::vector<OdDbIdStub*> marked;
  auto clearMarks = [&marked] {
    for (OdDbIdStub* stub : marked) stub->setFlags(kAuditMark, false);
  };
  try {
    for (auto* page = m_ids.firstPage(); page; page = page->next) {
      for (OdUInt32 i = 0; i < page->count; ++i) {
        OdDbObjectId& slot = page->items()[i];
        // Erased entities are skipped before marking, so an erased id listed twice is not
        // reported.
        if (slot.isErasedOrMissing()) continue;
        OdDbIdStub* stub = slot.stub();
        if (stub->flagSet(kAuditMark)) {
          ++errors;
          auditInfo->reportObjectError(owner.get(), host.formatCodeMessage(kMsgMultipleEntries, describeObjectId(slot)),
                                       host.formatCodeMessage(kMsgInvalid), host.formatCodeMessage(kMsgRemoved));
          // The slot is set to null instead of being cut out, which keeps the page and index of
          // this walk valid. For A B A, the third slot meets A's mark and the list becomes A B
          // null.
          if (fixing) slot = OdDbObjectId();
          continue;
        }
        stub->setFlags(kAuditMark);
        marked.push_back(stub);
        OdDbObjectPtr entity = slot.fetchObject(OdDb::kForRead, false);
        if (!entity.isNull() && !acceptsSubEntityClass(entity->classDescriptor())) {
          ++errors;
          auditInfo->reportObjectError(owner.get(),
                                       host.formatCodeMessage(kMsgInvalidSubentityType, describeObject(entity.get())),
                                       host.formatCodeMessage(kMsgInvalid), host.formatCodeMessage(kMsgRemoved));
          if (fixing) slot = OdDbObjectId();
        }
      }
    }
  } catch (...) {
    clearMarks();
    throw;
  }
  clearMarks();
  if (errors) {
    auditInfo->countFoundErrors(errors);
    // Without fixing, the slots were left alone and the errors count as found only.
    if (fixing) auditInfo->countFixedErrors(errors);
  }
}

// Notice of a changed sub-entity.

void OdEntityContainer::subObjectModifiedNotice(OdDbObject* owner, const OdDbObject* subEntity) {
  if (!owner || !subEntity) throw OdError(eNullObjectPointer);
  // An owner that is new or already changed sends no further notice for its sub-entities.
  if (owner->isNewOrChanged()) return;
  if (!acceptsSubEntityClass(subEntity->classDescriptor())) return;
  owner->requireWritable(false, true);
  // The undo entry is written before the reactors run, so changes they make are recorded after it.
  if (owner->undoRecorderFor()) owner->writeSubObjectUndoHead();
  OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(owner);
  impl->setFlags(OdDbObjectImpl::kNotifying);
  try {
    // A copy is walked because a reactor may add or remove reactors while it is being notified.
    // Ones added meanwhile are not called for this change.
    const OdArray<OdDbObjectReactor*> transients = impl->m_transientReactors;
    for (OdDbObjectReactor* reactor : transients) {
      bool present = false;
      for (OdDbObjectReactor* current : static_cast<const OdArray<OdDbObjectReactor*>&>(impl->m_transientReactors))
        present = present || current == reactor;
      // A reactor removed by an earlier one may no longer exist, so its address is looked up in
      // the current list before it is used.
      if (!present) continue;
      // Held for the length of the call, so it stays alive even if it detaches itself.
      OdDbObjectReactorPtr held(reactor);
      held->subObjectNotice(owner, subEntity);
    }
    const OdArray<OdDbObjectId> persistents = impl->m_persistentReactors;
    for (const OdDbObjectId& reactorId : persistents) {
      // An owner listed among its own reactors must not be notified of its own notice.
      if (reactorId == impl->m_id) continue;
      OdDbObjectPtr reactor = reactorId.fetchObject(OdDb::kForNotify, true);
      if (reactor.isNull()) continue;
      reactor->notificationHookF(owner, subEntity);
      OdDbObjectImpl::getImpl(reactor.get())->setFlags(OdDbObjectImpl::kOpenForNotify, false);
    }
  } catch (...) {
    // The notifying flag is cleared on this way out too; otherwise a throwing reactor would leave
    // the owner marked as notifying.
    impl->setFlags(OdDbObjectImpl::kNotifying, false);
    throw;
  }
  impl->setFlags(OdDbObjectImpl::kNotifying, false);
}
