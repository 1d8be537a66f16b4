// Entity lists of owners: appending and inserting across pages, iteration forward and backward with
// erased entities skipped, the first and last links under erasure, owners not in a database, the
// sequence end, DWG filing by filer kind, chains of old files and the audit.

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/entity/OdDbEntity.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbObjectReactor.h"
#include "database/blocks/OdEntityContainerChainLinks.h"
#include "database/blocks/OdEntitySeqEndContainer.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/object/OdDbZombie.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/TestText.h"

namespace database_entity_container_test {

namespace {

using dbtest::narrow;

// An entity that keeps the links of the old chain.
class LinkedEntityImpl : public OdDbObjectImpl, public OdEntityContainerChainLinks {
 public:
  // Hands out the links half of this object, so that code holding only an OdDbObjectImpl can reach
  // the neighbours.
  OdEntityContainerChainLinks* chainLinksPart() override { return this; }
  // Fills both ids in any case; the result alone tells whether links were set.
  bool chainNeighbourIds(OdDbObjectId& previous, OdDbObjectId& next) const override {
    previous = m_previous;
    next = m_next;
    return m_hasLinks;
  }
  // One neighbour is enough to count as linked, so the first and last of a chain are linked too.
  // Setting two null ids makes the entity unlinked again.
  void setChainNeighbourIds(const OdDbObjectId& previous, const OdDbObjectId& next) override {
    m_previous = previous;
    m_next = next;
    m_hasLinks = !previous.isNull() || !next.isNull();
  }
  void downgradeForSave(OdDbObject* object, int format, int version) override {
    OdDbObjectImpl::downgradeForSave(object, format, version);
    ++m_downgrades;
  }
  OdDbObjectId m_previous, m_next;
  bool m_hasLinks = false;
  int m_tag = 0;
  int m_downgrades = 0;
  int m_upgrades = 0;
  // Each transform the entity is given, in order, kept instead of applied to any geometry.
  std::vector<OdGeMatrix3d> m_moves;
};

// The entity that OwnerList accepts. It carries counters, a tag and the chain links in its
// implementation, where the tests read them through links().
class LinkedEntity : public OdDbEntity {
 public:
  ODRX_DECLARE_MEMBERS(LinkedEntity);
  LinkedEntity() : OdDbEntity(new LinkedEntityImpl()) {}
  // kOdAdopt hands the new object's first reference to the smart pointer, so nothing else has to
  // release it.
  static OdSmartPtr<LinkedEntity> create(int tag = 0) {
    OdSmartPtr<LinkedEntity> entity(new LinkedEntity(), kOdAdopt);
    entity->links()->m_tag = tag;
    return entity;
  }
  static OdRxObjectPtr construct() { return OdRxObjectPtr(new LinkedEntity(), kOdAdopt); }
  // The cast holds because the only constructor puts a LinkedEntityImpl into the object.
  LinkedEntityImpl* links() const { return static_cast<LinkedEntityImpl*>(OdDbObjectImpl::getImpl(this)); }
  // Copies the tag and nothing else: chain links and counters stay with the source, and the tag is
  // how the copying test recognises which entity a copy came from.
  void copyContentsFrom(const OdRxObject* source) override {
    links()->m_tag = static_cast<const LinkedEntity*>(source)->links()->m_tag;
  }
  void notifyStubOnce(int format, int version, void* unused) override {
    OdDbEntity::notifyStubOnce(format, version, unused);
    ++links()->m_upgrades;
  }
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override {
    links()->m_moves.push_back(xform);
    return eOk;
  }
};
// The name CONTAINERTESTENTITY given here is the record name that the DXF test expects for each
// entity.
ODRX_DEFINE_MEMBERS_LINKAGE(inline, LinkedEntity, OdDbEntity, OD_T("ContainerTestEntity"), LinkedEntity::construct, 0,
                            0, 0, OD_T("CONTAINERTESTENTITY"), OD_T(""), 0)

// An entity of a class that the owner refuses.
class RefusedEntity : public OdDbEntity {
 public:
  // Derives from OdDbEntity and not from LinkedEntity, which is all that makes
  // acceptsSubEntityClass turn it down.
  ODRX_DECLARE_MEMBERS(RefusedEntity);
  RefusedEntity() : OdDbEntity(new OdDbObjectImpl()) {}
  static OdSmartPtr<RefusedEntity> create() { return OdSmartPtr<RefusedEntity>(new RefusedEntity(), kOdAdopt); }
};
ODRX_DEFINE_MEMBERS_LINKAGE(inline, RefusedEntity, OdDbEntity, OD_T("ContainerTestRefused"), nullptr, 0, 0, 0,
                            OD_T("CONTAINERTESTREFUSED"), OD_T(""), 0)

// An object that is no entity.
class PlainObject : public OdDbObject {
 public:
  ODRX_DECLARE_MEMBERS(PlainObject);
  PlainObject() : OdDbObject(new OdDbObjectImpl()) {}
  static OdSmartPtr<PlainObject> create() { return OdSmartPtr<PlainObject>(new PlainObject(), kOdAdopt); }
};
ODRX_DEFINE_MEMBERS_LINKAGE(inline, PlainObject, OdDbObject, OD_T("ContainerTestPlain"), nullptr, 0, 0, 0,
                            OD_T("CONTAINERTESTPLAIN"), OD_T(""), 0)

// The sequence end the tests make when the database module registers none.
class TestSequenceEnd : public OdDbEntity {
 public:
  ODRX_DECLARE_MEMBERS(TestSequenceEnd);
  TestSequenceEnd() : OdDbEntity(new OdDbObjectImpl()) {}
  static OdRxObjectPtr construct() { return OdRxObjectPtr(new TestSequenceEnd(), kOdAdopt); }
};
// Registered under the class name AcDbSequenceEnd and the record name SEQEND, so that it can stand
// in where sequenceEndClass() finds nothing. SetUp registers it only in that case.
ODRX_DEFINE_MEMBERS_LINKAGE(inline, TestSequenceEnd, OdDbEntity, OD_T("AcDbSequenceEnd"), TestSequenceEnd::construct, 0,
                            0, 0, OD_T("SEQEND"), OD_T(""), 0)

// The owner's list: two ids a page, so that a few entities span several pages.
class OwnerList : public OdEntitySeqEndContainer {
 public:
  explicit OwnerList(OdDbObjectImpl* owner) : OdEntitySeqEndContainer(2), m_owner(owner) {}
  OdDbObjectImpl* ownerImplementation() const override { return m_owner; }
  // Accepts LinkedEntity and classes derived from it; a null class is refused and not
  // dereferenced.
  bool acceptsSubEntityClass(const OdRxClass* cls) const override {
    return cls && cls->isDerivedFromClass(LinkedEntity::desc());
  }
  // Puts the list into the state of an old file whose chain is not yet walked: only the two end
  // ids are known. Ids the list already holds and the links in the entities stay as they are.
  void setPendingChain(const OdDbObjectId& first, const OdDbObjectId& last) {
    m_firstEntityId = first;
    m_lastEntityId = last;
  }

 private:
  OdDbObjectImpl* m_owner;
};

class OwnerImpl : public OdDbObjectImpl {
 public:
  // The list gets a pointer to an owner still being built, which works because OwnerList only
  // stores it.
  OwnerImpl() : list(this) {}
  OdEntityContainer* entityContainerPart() override { return &list; }
  OwnerList list;
};

class Owner : public OdDbEntity {
 public:
  ODRX_DECLARE_MEMBERS(Owner);
  Owner() : OdDbEntity(new OwnerImpl()) {}
  static OdSmartPtr<Owner> create() { return OdSmartPtr<Owner>(new Owner(), kOdAdopt); }
  // Refers into the implementation, so a caller has to keep its OwnerPtr for as long as it uses
  // the list.
  OwnerList& list() const { return static_cast<OwnerImpl*>(OdDbObjectImpl::getImpl(this))->list; }
};
ODRX_DEFINE_MEMBERS_LINKAGE(inline, Owner, OdDbEntity, OD_T("ContainerTestOwner"), nullptr, 0, 0, 0,
                            OD_T("CONTAINERTESTOWNER"), OD_T(""), 0)

using OwnerPtr = OdSmartPtr<Owner>;
using Ids = std::vector<OdDbObjectId>;

// Host services that note the warnings they are given.
class WarningHost : public OdDbHostAppServices {
 public:
  // codes and ids grow together, so equal positions belong to the same warning.
  void warnCodeWithObjectPlain(OdResult code, const OdDbObjectId& id) override {
    codes.push_back(code);
    ids.push_back(id);
  }
  std::vector<OdResult> codes;
  Ids ids;
};

// Audit information that keeps the texts it is given.
class NotedAudit : public OdDbAuditInfo {
 public:
  using OdDbAuditInfo::OdDbAuditInfo;
  void reportObjectError(const OdDbObject*, const OdString& value, const OdString& validation,
                         const OdString& action) override {
    // Joins the three texts into one line, so that a test can search a report without knowing
    // which text holds the words.
    reports.push_back(narrow(value) + " | " + narrow(validation) + " | " + narrow(action));
  }
  std::vector<std::string> reports;
};

// Collects the ids of one complete walk. It rewinds first, so one iterator can serve several walks
// in either direction; rewinding and stepping must get the same two flags, or the walk would start
// at the wrong end or stop at erased entries.
Ids walk(OdDbObjectIterator* it, bool forward, bool skipErased) {
  Ids ids;
  for (it->rewindTo(forward, skipErased); !it->isAtEnd(); it->stepOnce(forward, skipErased))
    ids.push_back(it->currentId());
  return ids;
}

}  // namespace

class EntityContainerTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    // The classes are registered after the base fixture is up and before a test creates objects of
    // them; TearDown undoes this in reverse.
    LinkedEntity::rxInit();
    RefusedEntity::rxInit();
    PlainObject::rxInit();
    Owner::rxInit();
    if (!OdEntitySeqEndContainer::sequenceEndClass()) {
      TestSequenceEnd::rxInit();
      m_ownSequenceEnd = true;
    }
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_db->impl()->suspendUndo(false);
    m_db->impl()->setHostAppServices(&m_host);
  }
  void TearDown() override {
    // The database goes first: its entities are of the classes unregistered below, and it still
    // refers to m_host.
    m_db = nullptr;
    if (m_ownSequenceEnd) TestSequenceEnd::rxUninit();
    Owner::rxUninit();
    PlainObject::rxUninit();
    RefusedEntity::rxUninit();
    LinkedEntity::rxUninit();
    DatabaseModuleFixture::TearDown();
  }

  OdDbObjectId addOwner() { return m_db->addObjectToDatabase(Owner::create()); }
  OwnerPtr openOwner(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForWrite) {
    return OwnerPtr(id.fetchObjectOrThrow(mode, true));
  }
  // An owner in the database with n new entities appended.
  OdDbObjectId ownerWith(int n, Ids& ids) {
    // New ids are added behind what ids already holds, so callers start with an empty vector to
    // have positions match the list.
    const OdDbObjectId ownerId = addOwner();
    OwnerPtr owner = openOwner(ownerId);
    for (int i = 0; i < n; ++i) ids.push_back(owner->list().addEntity(LinkedEntity::create()));
    return ownerId;
  }
  void erase(const OdDbObjectId& id) {
    OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForWrite);
    // A failed ASSERT in a helper leaves only the helper; the calling test runs on.
    ASSERT_EQ(object->setErasedState(true), eOk);
  }
  // The returned pointer outlives the smart pointer it came from. It stays usable because the
  // database keeps the entity.
  LinkedEntityImpl* linksOf(const OdDbObjectId& id) {
    return OdSmartPtr<LinkedEntity>(id.fetchObjectOrThrow(OdDb::kForRead, true))->links();
  }
  // An entity in the database with the owner recorded but not in the owner's list.
  OdDbObjectId looseEntity(const OdDbObjectId& ownerId) {
    return m_db->addObjectToDatabase(LinkedEntity::create(), ownerId);
  }

  // The repair report's line for the chains completed since the last call, empty for none.
  std::string chainNote() {
    // Takes a copy of the lines before clearing the report, so that the next call sees only what
    // was noted in between. Tests call this after each chain to keep the notes apart.
    const std::vector<std::string> lines = m_host.repairReport().warnings();
    m_host.repairReport().clear();
    return lines.empty() ? std::string() : lines[0];
  }

  OdDbDatabasePtr m_db;
  // Declared after m_db and so destroyed before it. TearDown therefore has to release the database
  // while these host services still exist.
  OdStaticRxObject<WarningHost> m_host;
  bool m_ownSequenceEnd = false;
};

namespace {

// Builds the complete expected line, the handle included, so a note that names another owner does
// not match.
std::string chainNoteOf(const OdDbObjectId& owner, const char* how) {
  return "1 chain of entities that breaks off is completed from its other end: CONTAINERTESTOWNER (handle " +
         narrow(handleToText(owner.handleValue())) + "): " + how;
}

}  // namespace

TEST_F(EntityContainerTest, AppendedEntitiesBecomeResidentOwnedAndOrderedAcrossPages) {
  Ids ids;
  const OdDbObjectId ownerId = ownerWith(5, ids);
  OwnerPtr owner = openOwner(ownerId);
  OwnerList& list = owner->list();

  // Five entities at two ids a page fill two pages and start a third: 2 + 2 + 1.
  EXPECT_EQ(list.idList().pageCount(), 3u);
  for (const OdDbObjectId& id : ids) {
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(id.fetchObjectOrThrow(OdDb::kForRead)->recordedOwnerId(), ownerId);
  }
  OdDbObjectIteratorPtr it = list.createEntityIterator();
  EXPECT_EQ(walk(it, true, true), ids);
  EXPECT_EQ(walk(it, false, true), Ids(ids.rbegin(), ids.rend()));

  // The same entity again: its id once more, stored twice.
  OdDbObjectPtr again = ids[1].fetchObjectOrThrow(OdDb::kForWrite);
  EXPECT_EQ(list.addEntity(OdDbEntityPtr(again.get())), ids[1]);
  // The list does not look for duplicates when appending: an entity it already owns is taken
  // again, 5 + 1 = 6 entries. Repeated entries are a matter for the audit.
  EXPECT_EQ(list.entityIds().size(), 6u);
  EXPECT_EQ(list.entityIds().back(), ids[1]);
}

TEST_F(EntityContainerTest, IteratorsSkipErasedEntriesInBothDirections) {
  struct Case {
    const char* erased;  // one letter per entity: E erased, L live
  };
  // The patterns put erased entities at the front, in the middle, at the end and everywhere, plus
  // the empty list. For LEELE the forward walk gives entities 0 and 3, the backward walk 3 and 0,
  // and the walk that does not skip gives all five.
  const Case cases[] = {{""}, {"EELLL"}, {"LEELE"}, {"LLLLE"}, {"EEEEE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.erased);
    Ids ids;
    const int n = static_cast<int>(std::string(c.erased).size());
    const OdDbObjectId ownerId = ownerWith(n, ids);
    Ids live;
    for (int i = 0; i < n; ++i) {
      if (c.erased[i] == 'E')
        erase(ids[i]);
      else
        live.push_back(ids[i]);
    }
    OwnerPtr owner = openOwner(ownerId);
    OdDbObjectIteratorPtr it = owner->list().createEntityIterator();
    EXPECT_EQ(walk(it, true, true), live);
    EXPECT_EQ(walk(it, false, true), Ids(live.rbegin(), live.rend()));
    EXPECT_EQ(walk(it, true, false), ids);
    // The first entity is the first live one, and null when there is no live one, as for EEEEE and
    // the empty list.
    EXPECT_EQ(owner->list().firstEntityId(), live.empty() ? OdDbObjectId() : live.front());
  }
}

TEST_F(EntityContainerTest, BackwardStepFromFirstLiveEntryReachesTheEnd) {
  Ids ids;
  const OdDbObjectId ownerId = ownerWith(4, ids);
  erase(ids[0]);
  erase(ids[1]);
  OwnerPtr owner = openOwner(ownerId);
  // Starts forward with erased entries skipped, which places the iterator on the third entity, as
  // the first two are erased.
  OdDbObjectIteratorPtr it = owner->list().createEntityIterator(true, true);
  ASSERT_EQ(it->currentId(), ids[2]);
  // Stepping back passes the two erased entries and finds no live one, so it must run off the list
  // and not rest on an erased entry. At the end the id and the object are null.
  it->stepOnce(false, true);
  EXPECT_TRUE(it->isAtEnd());
  EXPECT_TRUE(it->currentId().isNull());
  EXPECT_TRUE(it->openCurrent().isNull());

  // A copy stands where the original stood.
  it->findId(ids[3]);
  OdDbObjectIteratorPtr copy = OdDbObjectIteratorPtr(it->cloneObject());
  EXPECT_EQ(copy->currentId(), ids[3]);
  // A search that fails moves the iterator to its end, even though it stood on the last entity
  // before.
  EXPECT_FALSE(it->findId(OdDbObjectId()));
  EXPECT_TRUE(it->isAtEnd());
}

TEST_F(EntityContainerTest, FirstAndLastLinksNameLiveEntitiesOnly) {
  Ids ids;  // a b c d
  const OdDbObjectId ownerId = ownerWith(4, ids);
  erase(ids[0]);
  erase(ids[3]);
  OwnerPtr owner = openOwner(ownerId);
  OwnerList& list = owner->list();
  EXPECT_EQ(list.firstEntityId(), ids[1]);

  // For this old file version the list is written as its first and last id only; the entities
  // carry the links in between.
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
  filer->setDatabase(m_db);
  list.writeDwgIds(filer);
  const auto& entries = filer->log().entries();
  ASSERT_EQ(entries.size(), 3u);  // first, last, then the sequence end
  // a and d are erased, so the chain written is b to c and not a to d.
  EXPECT_EQ(entries[0].id, ids[1]);
  EXPECT_EQ(entries[1].id, ids[2]);

  // Writing the ids also stores the links in the entities. b gets no previous and c as next, c
  // gets b as previous and no next; the erased neighbours do not appear.
  EXPECT_EQ(linksOf(ids[1])->m_previous, OdDbObjectId());
  EXPECT_EQ(linksOf(ids[1])->m_next, ids[2]);
  EXPECT_EQ(linksOf(ids[2])->m_previous, ids[1]);
  EXPECT_EQ(linksOf(ids[2])->m_next, OdDbObjectId());
  EXPECT_TRUE(m_host.codes.empty());

  // Writing the chain again finds the links of the first write.
  list.writeDwgIds(filer);
  // Both live entities now have links, which the writer takes as a sign that they were already put
  // in a chain. It warns once for each of them, two warnings in all.
  EXPECT_EQ(m_host.codes, (std::vector<OdResult>{eEntityReferencesItself, eEntityReferencesItself}));

  // Removing the first live entry moves the first link on.
  list.removeSubEntityId(ids[1]);
  EXPECT_EQ(list.firstEntityId(), ids[2]);
  // With b and c removed, and then a, only the erased d is left, so there is no first entity to
  // name.
  list.removeSubEntityId(ids[2]);
  list.removeSubEntityId(ids[0]);
  EXPECT_TRUE(list.firstEntityId().isNull());
}

TEST_F(EntityContainerTest, InsertKeepsOrderAcrossFullPages) {
  struct Case {
    const char* what;
    int after;  // index of the neighbour, -1 none, 9 an entity not in the list
    // A plain function pointer suffices because the lambdas below capture nothing. It gets the ids
    // before the insertion and the id of the new entity.
    Ids (*expected)(const Ids& ids, const OdDbObjectId& x);
  };
  // Four entities fill two pages, [0 1] [2 3], so an insertion cannot use a free slot. Behind 1
  // the new id falls between the pages; behind 2 it lands inside the second page, which has to
  // give way.
  const Case cases[] = {
      {"front", -1,
       [](const Ids& v, const OdDbObjectId& x) {
         return Ids{x, v[0], v[1], v[2], v[3]};
       }},
      {"behind the last of a full page", 1,
       [](const Ids& v, const OdDbObjectId& x) {
         return Ids{v[0], v[1], x, v[2], v[3]};
       }},
      {"inside a full page", 2,
       [](const Ids& v, const OdDbObjectId& x) {
         return Ids{v[0], v[1], v[2], x, v[3]};
       }},
      {"behind the last", 3,
       [](const Ids& v, const OdDbObjectId& x) {
         return Ids{v[0], v[1], v[2], v[3], x};
       }},
      {"neighbour not in the list", 9,
       [](const Ids& v, const OdDbObjectId& x) {
         // An unknown neighbour is no error: the new entity goes to the end.
         return Ids{v[0], v[1], v[2], v[3], x};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ids ids;
    const OdDbObjectId ownerId = ownerWith(4, ids);
    OwnerPtr owner = openOwner(ownerId);
    // Stays null for the case with -1, and a null neighbour means insertion at the front.
    OdDbEntityPtr neighbour;
    if (c.after == 9)
      neighbour = OdDbEntityPtr(looseEntity(ownerId).fetchObjectOrThrow(OdDb::kForRead));
    else if (c.after >= 0)
      neighbour = OdDbEntityPtr(ids[c.after].fetchObjectOrThrow(OdDb::kForRead));
    const OdDbObjectId x = owner->list().insertEntityAfter(neighbour, LinkedEntity::create());
    ASSERT_FALSE(x.isNull());
    const Ids expected = c.expected(ids, x);
    EXPECT_EQ(owner->list().entityIds(), expected);
    OdDbObjectIteratorPtr it = owner->list().createEntityIterator();
    // Walks backward as well, because a split page whose backward order is wrong would still look
    // right going forward.
    EXPECT_EQ(walk(it, false, true), Ids(expected.rbegin(), expected.rend()));
  }
}

TEST_F(EntityContainerTest, RemovingAnAbsentIdIsInvalidIndexAndLeavesTheList) {
  Ids ids;
  const OdDbObjectId ownerId = ownerWith(3, ids);
  OwnerPtr owner = openOwner(ownerId);
  OwnerList& list = owner->list();
  const OdDbObjectId stranger = looseEntity(ownerId);
  // FAIL guards the call that should throw; without it a silent removal would pass as success.
  try {
    list.removeSubEntityId(stranger);
    FAIL() << "an absent id was removed";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidIndex);
  }
  EXPECT_EQ(list.entityIds(), ids);

  // Emptied pages go; an empty list refuses the same way.
  for (const OdDbObjectId& id : ids) list.removeSubEntityId(id);
  // Pages disappear with their last id, so the emptied list has none, not two empty ones.
  EXPECT_EQ(list.idList().pageCount(), 0u);
  EXPECT_THROW(list.removeSubEntityId(ids[0]), OdError);
}

TEST_F(EntityContainerTest, AdoptionRefusesWhatTheOwnerCannotTake) {
  const OdDbObjectId ownerId = addOwner();
  const OdDbObjectId otherOwnerId = addOwner();
  // Resides in the database with the other owner recorded, although that owner's list does not
  // contain it.
  const OdDbObjectId foreign = looseEntity(otherOwnerId);
  OwnerPtr owner = openOwner(ownerId);
  OwnerList& list = owner->list();

  struct Case {
    const char* what;
    OdDbEntityPtr entity;
    OdResult code;
  };
  const Case cases[] = {
      {"null entity", OdDbEntityPtr(), eNullObjectPointer},
      {"refused class", OdDbEntityPtr(RefusedEntity::create()), eIllegalEntityType},
      {"owned by another owner", OdDbEntityPtr(foreign.fetchObjectOrThrow(OdDb::kForWrite)), eAlreadyInDatabase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each refusal is caught by itself, so that the codes can be compared and the later cases
    // still run.
    try {
      list.addEntity(c.entity);
      ADD_FAILURE() << "accepted";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), c.code);
    }
  }
  // The refusals come before the list is touched: after three of them it is still empty.
  EXPECT_TRUE(list.entityIds().empty());

  // While the database is being loaded the entity changes owner.
  m_db->impl()->setBeingLoaded(true);
  OdDbEntityPtr moved(foreign.fetchObjectOrThrow(OdDb::kForWrite));
  // The same entity that was refused as eAlreadyInDatabase is now accepted, keeps its id and gets
  // the new owner recorded. Only the loading state differs, so it is switched off again right
  // after.
  EXPECT_EQ(list.addEntity(moved), foreign);
  m_db->impl()->setBeingLoaded(false);
  EXPECT_EQ(moved->recordedOwnerId(), ownerId);
}

TEST_F(EntityContainerTest, OwnerOutsideADatabaseHoldsObjectsUntilItJoinsOne) {
  OwnerPtr owner = Owner::create();
  OwnerList& list = owner->list();
  std::vector<OdSmartPtr<LinkedEntity>> entities;
  for (int i = 0; i < 3; ++i) {
    entities.push_back(LinkedEntity::create());
    // Without a database there is no id to give, so the result is null although the entity was
    // accepted.
    EXPECT_TRUE(list.addEntity(entities.back()).isNull());
  }
  // The list works in one of two states, holding objects or holding ids. Here it holds objects
  // until makeSubEntitiesResident is called.
  EXPECT_FALSE(list.holdsIds());

  OdDbObjectIteratorPtr it = list.createEntityIterator();
  try {
    // The iterator stands on an entity, but that entity has no id yet. This is an error and not a
    // null id, which would look like the end of the list.
    it->currentId();
    ADD_FAILURE() << "an object without id gave an id";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotApplicable);
  }
  for (const auto& entity : entities) {
    ASSERT_FALSE(it->isAtEnd());
    // In this state openCurrent gives back the very object that was appended.
    EXPECT_EQ(it->openCurrent(OdDb::kForWrite).get(), static_cast<OdDbObject*>(entity.get()));
    it->stepOnce();
  }
  EXPECT_TRUE(it->isAtEnd());
  EXPECT_TRUE(it->findObject(entities[1]));

  // An entity already in a database cannot join an owner outside one.
  const OdDbObjectId resident = looseEntity(OdDbObjectId());
  try {
    list.addEntity(OdDbEntityPtr(resident.fetchObjectOrThrow(OdDb::kForWrite)));
    ADD_FAILURE() << "accepted";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eOwnerNotInDatabase);
  }
  // The iterator walks the held objects, so it is let go before the list changes over to ids.
  it = nullptr;

  const OdDbObjectId ownerId = m_db->addObjectToDatabase(owner);
  // Called once the owner is in the database, because the entities take that database and the
  // owner's id from it.
  list.makeSubEntitiesResident();
  ASSERT_TRUE(list.holdsIds());
  const Ids ids = list.entityIds();
  ASSERT_EQ(ids.size(), 3u);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // The objects themselves became resident, in their old order: each id equals the one now
    // stored in the object appended at that place.
    EXPECT_EQ(ids[i], OdDbObjectImpl::getImpl(entities[i])->m_id);
    EXPECT_EQ(ids[i].fetchObjectOrThrow(OdDb::kForRead, true)->recordedOwnerId(), ownerId);
  }
}

// After a load the sequence end takes its owner as its owner; an end id that names nothing the
// drawing holds, or an entity of another kind, is dropped (no other record is taken for the end)
// and named.
TEST_F(EntityContainerTest, ASequenceEndThatNamesNoSequenceEndIsDroppedAndNamed) {
  Ids ids;
  const OdDbObjectId ownerId = ownerWith(1, ids);
  const OdDbObjectId other = looseEntity(addOwner());
  const OdDbObjectPtr made = OdDbObjectPtr::cast(OdEntitySeqEndContainer::sequenceEndClass()->createInstance().get());
  // Recorded under another entity at first, so that the change of owner by bindSequenceEnd can be
  // seen.
  const OdDbObjectId end = m_db->addObjectToDatabase(made.get(), other);
  const struct {
    const char* what;
    OdDbObjectId named;
    bool kept;
  } cases[] = {{"its sequence end, owned by another", end, true},
               {"an entity of another kind", other, false},
               {"a handle the drawing lacks", m_db->idFromHandle(OdObjectHandle(0xABCDE), true), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OwnerPtr owner = openOwner(ownerId);
    // One owner serves the three rounds; setting the id anew replaces what the round before left.
    owner->list().setSequenceEndId(c.named);
    owner->list().bindSequenceEnd();
    EXPECT_EQ(owner->list().sequenceEndId(), c.kept ? c.named : OdDbObjectId());
    if (c.kept) {
      EXPECT_EQ(end.fetchObjectOrThrow(OdDb::kForRead)->recordedOwnerId(), ownerId);
    }
    const std::vector<std::string> notes = m_host.repairReport().warnings();
    // Clears the report, as a note left over from one round would be counted in the next.
    m_host.repairReport().clear();
    EXPECT_EQ(notes, c.kept ? std::vector<std::string>{}
                            : std::vector<std::string>{"1 sequence without its end is closed where the next record "
                                                       "begins: CONTAINERTESTOWNER (handle " +
                                                       narrow(handleToText(ownerId.handleValue())) +
                                                       "): its SEQEND handle names no sequence end"});
  }
}

TEST_F(EntityContainerTest, NextIdWalksLiveEntitiesThenTheSequenceEnd) {
  Ids ids;
  const OdDbObjectId ownerId = ownerWith(3, ids);
  erase(ids[1]);
  OwnerPtr owner = openOwner(ownerId);
  OwnerList& list = owner->list();
  list.createSequenceEndIfMissing();
  const OdDbObjectId end = list.sequenceEndId();
  ASSERT_FALSE(end.isNull());
  EXPECT_EQ(end.fetchObjectOrThrow(OdDb::kForRead)->recordedOwnerId(), ownerId);

  // With the second entity erased the order is 0, 2, end, null. A null id asks for the start, and
  // the sequence end has nothing behind it.
  EXPECT_EQ(list.nextSubEntityId(OdDbObjectId()), ids[0]);
  EXPECT_EQ(list.nextSubEntityId(ids[0]), ids[2]);
  EXPECT_EQ(list.nextSubEntityId(ids[2]), end);
  EXPECT_EQ(list.nextSubEntityId(end), OdDbObjectId());
  // A walk started elsewhere seeks its place first.
  EXPECT_EQ(list.nextSubEntityId(ids[1]), ids[2]);
}

TEST_F(EntityContainerTest, DwgFilingFollowsTheFilerKind) {
  Ids ids;  // a, b (erased), c
  const OdDbObjectId ownerId = ownerWith(3, ids);
  erase(ids[1]);
  OwnerPtr owner = openOwner(ownerId);
  OwnerList& list = owner->list();
  list.createSequenceEndIfMissing();
  const OdDbObjectId end = list.sequenceEndId();
  // none is a null id, used for entries where an id means nothing and for the null end of the copy
  // filer.
  const OdDbObjectId a = ids[0], c = ids[2], none;

  using L = OdDbFilerLog;
  // One entry as the filer should have logged it. count matters for kInt32 entries and id for the
  // others, as the comparison below reads just one of the two.
  struct Expected {
    L::Type type;
    OdInt64 count;  // for kInt32
    OdDbObjectId id;
  };
  struct Case {
    const char* what;
    OdDbFiler::FilerKind kind;
    OdDb::DwgVersion version;
    std::vector<Expected> written;
    Ids readBack;  // the list of a fresh owner that reads what was written
  };
  // The kinds differ in order and content. The newer file puts the count of 2 behind the ids, the
  // id filer puts it in front, the copy filer writes a null sequence end, and the undo filer
  // writes the sequence end alone. The erased b is left out of the list and of the count.
  const Case cases[] = {
      {"file, newer version",
       OdDbFiler::kFileFiler,
       OdDb::kDwgVersionR2010,
       {{L::kHardOwnerId, 0, a}, {L::kHardOwnerId, 0, c}, {L::kInt32, 2, none}, {L::kHardOwnerId, 0, end}},
       {}},
      {"id filer",
       OdDbFiler::kIdFiler,
       OdDb::kDwgVersionCurrent,
       {{L::kInt32, 2, none}, {L::kHardOwnerId, 0, a}, {L::kHardOwnerId, 0, c}, {L::kHardOwnerId, 0, end}},
       {a, c}},
      {"copy filer: the list is read and dropped",
       OdDbFiler::kCopyFiler,
       OdDb::kDwgVersionCurrent,
       {{L::kInt32, 2, none}, {L::kHardOwnerId, 0, a}, {L::kHardOwnerId, 0, c}, {L::kHardOwnerId, 0, none}},
       {}},
      {"undo filer: no list", OdDbFiler::kUndoFiler, OdDb::kDwgVersionCurrent, {{L::kHardOwnerId, 0, end}}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto filer = OdDbRecordingDwgFiler::createObject(k.kind, k.version);
    filer->setDatabase(m_db);
    list.writeDwgIds(filer);
    const auto& entries = filer->log().entries();
    // An entry too many or too few ends the test here, since the loop compares by position; the
    // dump shows what was written.
    ASSERT_EQ(entries.size(), k.written.size()) << filer->dump();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].type, k.written[i].type) << i;
      if (entries[i].type == L::kInt32)
        EXPECT_EQ(entries[i].integer, k.written[i].count);
      else
        EXPECT_EQ(entries[i].id, k.written[i].id) << i;
    }
    // Reading back is tried for the other three kinds only, so the empty readBack of the file case
    // is never compared.
    if (k.kind == OdDbFiler::kFileFiler) continue;
    filer->rewind();
    OwnerPtr reader = Owner::create();
    reader->list().readDwgIds(filer);
    // The reader has to consume exactly what was written. For the copy filer this matters most:
    // its ids are dropped, yet they must be read past so that whatever follows lines up.
    EXPECT_TRUE(filer->atEnd());
    EXPECT_EQ(reader->list().entityIds(), k.readBack);
  }
}

TEST_F(EntityContainerTest, BrokenChainIsWarnedOrRepairedBackward) {
  const OdDbObjectId ownerId = addOwner();
  Ids chain;  // a b c d, linked both ways but with the link b -> c missing
  for (int i = 0; i < 4; ++i) chain.push_back(looseEntity(ownerId));
  for (int i = 0; i < 4; ++i) {
    // The forward links run a to b and stop, then c to d. The backward links are whole, d to c to
    // b to a, which is what makes the repair possible.
    linksOf(chain[i])->setChainNeighbourIds(i > 0 ? chain[i - 1] : OdDbObjectId(),
                                            i < 3 && i != 1 ? chain[i + 1] : OdDbObjectId());
  }
  OwnerPtr owner = openOwner(ownerId);
  OwnerList& list = owner->list();

  // While pending, the iterator follows the links.
  list.setPendingChain(chain[0], chain[3]);
  EXPECT_EQ(list.firstEntityId(), chain[0]);
  OdDbObjectIteratorPtr it = list.createEntityIterator();
  // Forward ends at the break after a and b; backward starts from the recorded last entity and
  // gets all four.
  EXPECT_EQ(walk(it, true, true), (Ids{chain[0], chain[1]}));
  EXPECT_EQ(walk(it, false, true), (Ids{chain[3], chain[2], chain[1], chain[0]}));
  EXPECT_TRUE(it->findId(chain[1]));
  // The search goes along the forward links, so c is not found, although the backward walk reaches
  // it.
  EXPECT_FALSE(it->findId(chain[2]));

  // Read without audit: the entities after the break are found backward from the recorded last
  // entity all the same, and the repair is noted for the owner.
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
  filer->setDatabase(m_db);
  // Turns the two end ids and the links into a list of ids. The forward walk gives a and b without
  // meeting d, and the walk back from d supplies c and d behind them.
  list.resolvePendingChain(filer);
  EXPECT_EQ(list.entityIds(), chain);
  EXPECT_EQ(chainNote(), chainNoteOf(ownerId, "it breaks off before its last entity"));
  // The recorded last id has served its purpose and is cleared, so the chain does not count as
  // pending any more.
  EXPECT_TRUE(list.lastEntityId().isNull());

  // Without its first entity the chain is found backward from its last, with audit information or
  // without.
  for (bool audited : {false, true}) {
    SCOPED_TRACE(audited ? "no first, audited" : "no first");
    // Empties the list first, since resolving a chain adds to the ids already there.
    list.clearSubEntities();
    list.setPendingChain(OdDbObjectId(), chain[1]);
    NotedAudit firstless(true);
    if (audited)
      list.resolveChainWithAudit(&firstless);
    else
      list.resolvePendingChain(filer);
    // The walk starts at b and goes back, so c and d do not belong to this chain.
    EXPECT_EQ(list.entityIds(), (Ids{chain[0], chain[1]}));
    EXPECT_EQ(chainNote(), chainNoteOf(ownerId, "its first entity is missing"));
  }

  // With audit information the rest is found backward from the recorded last entity.
  list.clearSubEntities();
  list.setPendingChain(chain[0], chain[3]);
  NotedAudit audit(true);
  list.resolveChainWithAudit(&audit);
  EXPECT_EQ(list.entityIds(), chain);
  // The break counts as one error found and fixed, however many entities it cost; here c and d
  // come back under a single report.
  EXPECT_EQ(audit.foundErrorTotal(), 1);
  EXPECT_EQ(audit.fixedErrorTotal(), 1);
  ASSERT_EQ(audit.reports.size(), 1u);
  EXPECT_NE(audit.reports[0].find("does not match"), std::string::npos) << audit.reports[0];
}

TEST_F(EntityContainerTest, ChainThatLoopsBackEndsBeforeItsFirstRepeat) {
  // Long enough that the walk's table of seen entities grows several times.
  const OdDbObjectId ownerId = addOwner();
  // Far more entities than one or two table sizes would hold, while the loop of 260 entities from
  // 40 to 299 is closed only at the very end.
  constexpr int kCount = 300;
  Ids chain;
  for (int i = 0; i < kCount; ++i) chain.push_back(looseEntity(ownerId));
  for (int i = 0; i < kCount; ++i) {
    const OdDbObjectId next = i + 1 < kCount ? chain[i + 1] : chain[40];  // the last links back
    linksOf(chain[i])->setChainNeighbourIds(i > 0 ? chain[i - 1] : OdDbObjectId(), next);
  }
  OwnerPtr owner = openOwner(ownerId);
  OwnerList& list = owner->list();
  // The recorded last entity is never reached, so only the repeat stops the walk.
  list.setPendingChain(chain[0], ownerId);
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
  filer->setDatabase(m_db);
  list.resolvePendingChain(filer);
  // The repeat of entity 40 ends the walk without being added, so each of the 300 entities appears
  // once.
  EXPECT_EQ(list.entityIds(), chain);
  EXPECT_EQ(chainNote(), chainNoteOf(ownerId, "it breaks off before its last entity"));
}

TEST_F(EntityContainerTest, LoopsOfEveryShapeAndLengthEndBeforeTheirFirstRepeat) {
  // count entities, the last linking back to backTo; lastAt is the recorded last entity (-1: none
  // of the chain). The walk keeps every entity up to the first repeat or the recorded last one.
  struct Case {
    int count;
    int backTo;
    int lastAt;
  };
  // The lengths cover single entities, short loops and sizes around 64 and 128. With {10, 3, 7}
  // the walk stops at the recorded last entity and keeps 0 to 7, eight in all; with {10, 9, 9} the
  // last is reached before its link to itself matters.
  const Case cases[] = {{1, 0, -1},   {2, 0, -1},   {2, 1, -1},  {3, 1, -1},  {5, 0, -1},
                        {5, 4, -1},   {64, 63, -1}, {65, 0, -1}, {65, 1, -1}, {129, 64, -1},
                        {200, 3, -1}, {10, 3, 7},   {10, 3, 2},  {10, 9, 9},  {1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " back to " << c.backTo << ", last " << c.lastAt);
    const OdDbObjectId ownerId = addOwner();
    Ids chain;
    for (int i = 0; i < c.count; ++i) chain.push_back(looseEntity(ownerId));
    for (int i = 0; i < c.count; ++i) {
      const OdDbObjectId next = i + 1 < c.count ? chain[i + 1] : chain[c.backTo];
      linksOf(chain[i])->setChainNeighbourIds(i > 0 ? chain[i - 1] : OdDbObjectId(), next);
    }
    OwnerPtr owner = openOwner(ownerId);
    OwnerList& list = owner->list();
    // A negative lastAt records the owner's id instead, which the walk cannot meet.
    list.setPendingChain(chain[0], c.lastAt < 0 ? ownerId : chain[c.lastAt]);
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
    filer->setDatabase(m_db);
    list.resolvePendingChain(filer);
    // Up to and including the recorded last entity, hence the + 1; without one, the whole chain.
    const Ids expected(chain.begin(), c.lastAt < 0 ? chain.end() : chain.begin() + c.lastAt + 1);
    EXPECT_EQ(list.entityIds(), expected);
    // Meeting the recorded last entity is a proper end, so no note is expected even if a loop lies
    // behind it.
    EXPECT_EQ(chainNote(), c.lastAt < 0 ? chainNoteOf(ownerId, "it breaks off before its last entity") : "");
  }
}

TEST_F(EntityContainerTest, ChainOfAnObjectThatIsNoEntityFailsOnItsFirstStep) {
  const OdDbObjectId ownerId = addOwner();
  const OdDbObjectId plain = m_db->addObjectToDatabase(PlainObject::create(), ownerId);
  OwnerPtr owner = openOwner(ownerId);
  owner->list().setPendingChain(plain, plain);
  OdDbObjectIteratorPtr it = owner->list().createEntityIterator(true, false);
  // Standing on the object needs nothing but its id. Its class matters at the first step, when the
  // links have to be read from it.
  EXPECT_EQ(it->currentId(), plain);
  EXPECT_THROW(it->stepOnce(true, false), OdError_NotThatKindOfClass);
}

// A chain whose links lead to an object that is no entity (a damaged record): appending fails its
// walk and leaves the list as it was, so that each later append fails the same way instead of
// appending the chain again; the audit's walk ends before the object, keeps it out of the list and
// finds the rest of the chain backward from its last entity.
TEST_F(EntityContainerTest, AnObjectOfAnotherClassInTheChainFailsAnAppendAndIsLeftOutByTheAudit) {
  for (bool audited : {false, true}) {
    SCOPED_TRACE(audited ? "audit" : "append");
    Ids held;
    // One entity is in the list before the chain is set, to show that a failed walk leaves
    // existing entries alone and a repaired chain comes after them.
    const OdDbObjectId ownerId = ownerWith(1, held);
    const Ids chain{looseEntity(ownerId), looseEntity(ownerId), looseEntity(ownerId)};
    const OdDbObjectId plain = m_db->addObjectToDatabase(PlainObject::create(), ownerId);
    // The plain object sits between the first and second chain entities in both directions.
    // Forward the walk gets chain[0], and backward from chain[2] it gets chain[2] and chain[1].
    linksOf(chain[0])->setChainNeighbourIds(OdDbObjectId(), plain);
    linksOf(chain[1])->setChainNeighbourIds(plain, chain[2]);
    linksOf(chain[2])->setChainNeighbourIds(chain[1], OdDbObjectId());
    OwnerPtr owner = openOwner(ownerId);
    owner->list().setPendingChain(chain[0], chain[2]);
    if (audited) {
      NotedAudit audit(true);
      owner->list().resolveChainWithAudit(&audit);
      // The ids found backward are put in chain order behind the one found forward, and the plain
      // object is missing from the list.
      EXPECT_EQ(owner->list().entityIds(), (Ids{held[0], chain[0], chain[1], chain[2]}));
      EXPECT_FALSE(owner->list().chainPending());
      ASSERT_EQ(audit.reports.size(), 1u);
      EXPECT_NE(audit.reports[0].find("does not match"), std::string::npos) << audit.reports[0];
      continue;
    }
    // Tries more than once, because ids kept from a failed walk would show up only as the list
    // grows with each attempt.
    for (int attempt = 0; attempt < 3; ++attempt) {
      EXPECT_THROW(owner->list().addEntity(LinkedEntity::create()), OdError_NotThatKindOfClass);
      EXPECT_EQ(owner->list().entityIds(), held);
      EXPECT_TRUE(owner->list().chainPending());
    }
  }
}

TEST_F(EntityContainerTest, AuditReportsRepeatedAndRefusedEntries) {
  for (const bool fixing : {false, true}) {
    SCOPED_TRACE(fixing ? "fixing" : "reporting");
    Ids ids;
    const OdDbObjectId ownerId = ownerWith(2, ids);
    // The right owner is recorded, so the class is the only thing wrong with this entry.
    const OdDbObjectId refused = m_db->addObjectToDatabase(RefusedEntity::create(), ownerId);
    // A list as a damaged file gives it: a repeated id and an entity of a refused class.
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kIdFiler);
    // Follows the layout the list reads from an id filer: the count, that many ids, then the
    // sequence end, null here.
    filer->writeInt32(4);
    for (const OdDbObjectId& id : {ids[0], ids[1], ids[0], refused}) filer->writeHardOwnerRef(id);
    filer->writeHardOwnerRef(OdDbObjectId());
    filer->rewind();
    OwnerPtr owner = openOwner(ownerId);
    owner->list().readDwgIds(filer);

    NotedAudit audit(fixing);
    owner->list().auditSubEntities(&audit);
    // A repair sets the bad entry to null and does not take it out, so the list keeps its four
    // places and the good ids their positions. Without fixing the list stays as read.
    const Ids expected =
        fixing ? Ids{ids[0], ids[1], OdDbObjectId(), OdDbObjectId()} : Ids{ids[0], ids[1], ids[0], refused};
    EXPECT_EQ(owner->list().entityIds(), expected);
    // Two list errors and the missing sequence end.
    EXPECT_EQ(audit.foundErrorTotal(), 3);
    EXPECT_EQ(audit.fixedErrorTotal(), fixing ? 3 : 0);
    ASSERT_EQ(audit.reports.size(), 3u);
    EXPECT_NE(audit.reports[0].find("Multiple entries of reference"), std::string::npos) << audit.reports[0];
    EXPECT_NE(audit.reports[1].find("Invalid subentity type"), std::string::npos) << audit.reports[1];
    EXPECT_NE(audit.reports[2].find("SEQEND"), std::string::npos) << audit.reports[2];
    // Fixing creates the missing sequence end; reporting leaves it null.
    EXPECT_EQ(owner->list().sequenceEndId().isNull(), !fixing);
    // The audit marks are gone: a second audit of the repaired list finds nothing.
    if (fixing) {
      NotedAudit again(true);
      // Succeeds only if null entries count as no error and if ids[0] is no longer marked as seen,
      // as a mark left behind would make it look repeated.
      owner->list().auditSubEntities(&again);
      EXPECT_EQ(again.foundErrorTotal(), 0);
    }
  }
}

TEST_F(EntityContainerTest, CopyingReplacesTheListWithCopiesOfLiveEntities) {
  const OdDbObjectId sourceId = addOwner();
  Ids source;
  {
    OwnerPtr owner = openOwner(sourceId);
    // The tags 1, 2, 3 give the entities something that survives copying, while their ids do not.
    for (int tag : {1, 2, 3}) source.push_back(owner->list().addEntity(LinkedEntity::create(tag)));
  }
  erase(source[1]);
  Ids before;
  // The target already holds an entity, so that replacing its list can be told from adding to it.
  const OdDbObjectId targetId = ownerWith(1, before);
  OwnerPtr from = openOwner(sourceId);
  OwnerPtr to = openOwner(targetId);
  to->list().copySubEntitiesFrom(from->list());

  const Ids copies = to->list().entityIds();
  ASSERT_EQ(copies.size(), 2u);
  std::vector<int> tags;
  for (const OdDbObjectId& id : copies) {
    // The copies are new objects: neither the sources themselves nor the entity that was in the
    // target before.
    EXPECT_TRUE(id != source[0] && id != source[2] && id != before[0]);
    EXPECT_EQ(id.fetchObjectOrThrow(OdDb::kForRead)->recordedOwnerId(), targetId);
    tags.push_back(linksOf(id)->m_tag);
  }
  // Tag 2 is missing because that entity is erased; the order of the rest is kept.
  EXPECT_EQ(tags, (std::vector<int>{1, 3}));
  // The source list is unchanged and still includes the erased id.
  EXPECT_EQ(from->list().entityIds(), source);
}

TEST_F(EntityContainerTest, SaveAndLoadPassesReachLiveEntitiesOnly) {
  Ids ids;
  const OdDbObjectId ownerId = ownerWith(3, ids);
  erase(ids[1]);
  OwnerPtr owner = openOwner(ownerId);
  owner->list().propagateSaveDowngrade(0, OdDb::kDwgVersionR2000);
  owner->list().propagateLoadUpgrade(0, OdDb::kDwgVersionR2000);
  for (const OdDbObjectId& id : {ids[0], ids[2]}) {
    // Exactly 1 shows that one pass reaches the entity once, and that saving and loading count
    // apart.
    EXPECT_EQ(linksOf(id)->m_downgrades, 1);
    EXPECT_EQ(linksOf(id)->m_upgrades, 1);
  }
}

TEST_F(EntityContainerTest, LoadPassAppliesTheTransformKeptForAnEntityThatWasAProxy) {
  Ids ids;
  const OdDbObjectId ownerId = ownerWith(2, ids);
  OdGeMatrix3d move;
  // Row 0, column 3 holds the shift in X, so this is a move by 10 along X.
  move(0, 3) = 10;
  {
    // The first keeps a transform from its proxy time; the second has a dictionary without one.
    OdDbObjectPtr kept = ids[0].fetchObjectOrThrow(OdDb::kForWrite);
    kept->ensureExtensionDictionary();
    OdSmartPtr<OdDbDictionary> dictionary(kept->extensionDictionaryId().fetchObjectOrThrow(OdDb::kForWrite));
    OdDbProxyEntityDataPtr data = OdDbProxyEntityData::createObject();
    data->setStoredTransform(move);
    dictionary->putEntry(OdString(OD_T("ACAD_PROXY_DATA")), data.get());
    OdDbObjectPtr plain = ids[1].fetchObjectOrThrow(OdDb::kForWrite);
    plain->ensureExtensionDictionary();
    OdSmartPtr<OdDbDictionary> other(plain->extensionDictionaryId().fetchObjectOrThrow(OdDb::kForWrite));
    other->putEntry(OdString(OD_T("OTHER")), OdDbXrecord::newInstance().get());
  }
  // Runs after the block above has closed the entities and their dictionaries, which were open for
  // writing.
  openOwner(ownerId)->list().propagateLoadUpgrade(0, OdDb::kDwgVersionR2000);
  EXPECT_EQ(linksOf(ids[0])->m_moves, std::vector<OdGeMatrix3d>{move});
  // Once the kept transform is applied its entry goes, and with it the dictionary, which held
  // nothing else.
  EXPECT_TRUE(ids[0].fetchObjectOrThrow(OdDb::kForRead)->extensionDictionaryId().isNull());
  EXPECT_TRUE(linksOf(ids[1])->m_moves.empty());
  // Having a dictionary is not enough to be treated as a former proxy: this one has another entry,
  // so it stays and no transform is applied.
  EXPECT_FALSE(ids[1].fetchObjectOrThrow(OdDb::kForRead)->extensionDictionaryId().isNull());
}

TEST_F(EntityContainerTest, SubEntityChangeReachesTheOwnersReactorsOncePerOpen) {
  // Counts the notices that the owner passes on to its reactors.
  struct SubObjectReactor : OdDbObjectReactor {
    int heard = 0;
    void subObjectNotice(const OdDbObject*, const OdDbObject*) override { ++heard; }
  };
  Ids ids;
  const OdDbObjectId ownerId = ownerWith(1, ids);
  OdSmartPtr<SubObjectReactor> reactor = OdRxObjectImpl<SubObjectReactor>::createObject();
  OwnerPtr owner = openOwner(ownerId, OdDb::kForWrite);
  owner->addTransientReactor(reactor);
  // The rest of the test depends on this: open for writing is not yet changed, and the change flag
  // shows when a notice took effect.
  ASSERT_FALSE(owner->isNewOrChanged());

  OdDbObjectPtr refused = m_db->addObjectToDatabase(RefusedEntity::create(), ownerId).fetchObjectOrThrow();
  // A notice about an object the owner would not accept is dropped: no reactor hears it and the
  // owner stays unchanged.
  owner->list().subObjectModifiedNotice(owner, refused);
  EXPECT_EQ(reactor->heard, 0);
  EXPECT_FALSE(owner->isNewOrChanged());

  OdDbObjectPtr entity = ids[0].fetchObjectOrThrow();
  owner->list().subObjectModifiedNotice(owner, entity);
  EXPECT_EQ(reactor->heard, 1);
  EXPECT_TRUE(owner->isNewOrChanged());
  // The owner is already marked as changed in this open, so the second notice goes no further and
  // the count stays at 1.
  owner->list().subObjectModifiedNotice(owner, entity);
  EXPECT_EQ(reactor->heard, 1);
  owner->removeTransientReactor(reactor);
}

TEST_F(EntityContainerTest, ClearingTheListOfAnObjectNeedsWriteAccess) {
  Ids ids;
  const OdDbObjectId ownerId = ownerWith(3, ids);
  {
    // The block closes the owner again, so that it can be opened for writing afterwards.
    OwnerPtr reading = openOwner(ownerId, OdDb::kForRead);
    EXPECT_THROW(OdEntityContainer::clearSubEntitiesOf(reading), OdError);
    // The access check comes before any removal, so the three ids are still there.
    EXPECT_EQ(reading->list().entityIds().size(), 3u);
  }
  OwnerPtr writing = openOwner(ownerId, OdDb::kForWrite);
  OdEntityContainer::clearSubEntitiesOf(writing);
  EXPECT_TRUE(writing->list().entityIds().empty());
  EXPECT_EQ(writing->list().idList().pageCount(), 0u);
  // An object without a list is left alone.
  OdDbObjectPtr plain = m_db->addObjectToDatabase(PlainObject::create()).fetchObjectOrThrow(OdDb::kForWrite);
  EXPECT_NO_THROW(OdEntityContainer::clearSubEntitiesOf(plain));
}

TEST_F(EntityContainerTest, DxfWritesLiveEntitiesThenTheSequenceEndToFilesOnly) {
  Ids ids;
  const OdDbObjectId ownerId = ownerWith(3, ids);
  erase(ids[1]);
  {
    OwnerPtr owner = openOwner(ownerId);
    owner->list().createSequenceEndIfMissing();
  }
  // Reading access is enough for writing DXF, as the sequence end was created beforehand in the
  // block above.
  OwnerPtr owner = openOwner(ownerId, OdDb::kForRead);
  for (const auto kind : {OdDbFiler::kFileFiler, OdDbFiler::kCopyFiler}) {
    SCOPED_TRACE(kind == OdDbFiler::kFileFiler ? "file" : "copy");
    auto dxf = OdDbRecordingDxfFiler::createObject(kind);
    dxf->setDatabase(m_db);
    owner->list().writeSubEntitiesDxf(dxf);
    std::vector<std::string> records;
    // Group code 0 starts a record, so collecting its texts gives the sequence of records without
    // their contents.
    for (const auto& entry : dxf->log().entries())
      if (entry.groupCode == 0) records.push_back(narrow(entry.text));
    // Two entities and not three, since the erased one is left out; a copy filer gets no records
    // at all.
    EXPECT_EQ(records, kind == OdDbFiler::kFileFiler
                           ? (std::vector<std::string>{"CONTAINERTESTENTITY", "CONTAINERTESTENTITY", "SEQEND"})
                           : std::vector<std::string>{});
  }
}

TEST_F(EntityContainerTest, IdsOfAnotherDatabaseAreRefusedWhenTheOwnerBecomesResident) {
  OdDbDatabasePtr other = dbtest::newDatabase();
  const OdDbObjectId foreign = other->addObjectToDatabase(LinkedEntity::create());
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kIdFiler);
  // Two ids, a null one and one from the other database. Reading accepts both because the owner is
  // not in a database yet, so there is nothing to compare them with.
  filer->writeInt32(2);
  filer->writeHardOwnerRef(OdDbObjectId());
  filer->writeHardOwnerRef(foreign);
  filer->writeHardOwnerRef(OdDbObjectId());  // no sequence end
  filer->rewind();
  OwnerPtr owner = Owner::create();
  owner->list().readDwgIds(filer);
  m_db->addObjectToDatabase(owner);
  try {
    // Only here is the owner's database known, so this is where the foreign id is noticed and
    // refused.
    owner->list().makeSubEntitiesResident();
    FAIL() << "ids of another database were kept";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eIllegalReplacement);
  }
}

}  // namespace database_entity_container_test
