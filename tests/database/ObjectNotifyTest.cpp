// Notices of objects: the order in which transient reactors, persistent reactors and database
// reactors hear of changes, erase and unerase, and what release does.

#include "ObjectProbe.h"

namespace database_object_notify_test {

using probe::Journal;
using probe::JournalDatabaseReactor;
using probe::JournalReactor;
using probe::ProbeObject;
using probe::ProbeObjectPtr;
using Impl = OdDbObjectImpl;

namespace {

class ObjectNotifyTest : public ObjectProbeFixture {
 protected:
  void SetUp() override {
    ObjectProbeFixture::SetUp();
    m_reactor = probe::makeReactor<JournalReactor>();
    m_reactor->journal = &m_journal;
    m_dbReactor = probe::makeReactor<JournalDatabaseReactor>();
    m_dbReactor->journal = &m_journal;
    m_db->appendDatabaseReactor(m_dbReactor);
  }
  void TearDown() override {
    m_db->impl()->databaseReactors().clear();
    ObjectProbeFixture::TearDown();
  }

  // An object added and closed, with the journal reactor attached; the journal starts empty.
  OdDbObjectId watchedProbe() {
    const OdDbObjectId id = addProbe();
    ProbeObjectPtr object = open(id, OdDb::kForRead);
    object->addTransientReactor(m_reactor);
    object = nullptr;
    m_journal.clear();
    return id;
  }

  Journal m_journal;
  OdSmartPtr<JournalReactor> m_reactor;
  OdSmartPtr<JournalDatabaseReactor> m_dbReactor;
};

TEST_F(ObjectNotifyTest, FirstCloseOfANewObjectAnnouncesTheAppend) {
  ProbeObjectPtr object = ProbeObject::create();
  object->addTransientReactor(m_reactor);
  m_db->addObjectToDatabase(object);
  EXPECT_EQ(probe::joined(m_journal), "");  // the opened-for-modify notice waits for the first close
  object = nullptr;
  EXPECT_EQ(probe::joined(m_journal),
            "openedForModify db:openedForModify db:appended graphicsModified modified db:modified closed");
}

TEST_F(ObjectNotifyTest, OrderOfNoticesPerChange) {
  const struct {
    const char* name;
    void (*change)(ProbeObject*);
    const char* atChange;
    const char* atClose;
  } cases[] = {
      {"NoChange", [](ProbeObject*) {}, "", ""},
      {"OneSetter", [](ProbeObject* o) { o->setCount(2); }, "db:openedForModify openedForModify",
       "graphicsModified modified db:modified closed"},
      {"TwoSetters",
       [](ProbeObject* o) {
         o->setCount(2);
         o->setWeight(3.0);
       },
       "db:openedForModify openedForModify", "graphicsModified modified db:modified closed"},
      {"Erase", [](ProbeObject* o) { o->setErasedState(true); }, "db:openedForModify openedForModify",
       "graphicsModified erased(1) db:erased(1) modified db:modified closed"},
  };
  m_db->finishUndoStep();  // keep erased objects resident
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const OdDbObjectId id = watchedProbe();
    ProbeObjectPtr object = open(id, OdDb::kForWrite);
    c.change(object);
    EXPECT_EQ(probe::joined(m_journal), c.atChange);
    m_journal.clear();
    object->closeAfterUse();
    EXPECT_EQ(probe::joined(m_journal), c.atClose);
    m_journal.clear();
    object = nullptr;
    EXPECT_EQ(probe::joined(m_journal), "");  // release after close sends nothing more
  }
}

TEST_F(ObjectNotifyTest, ErasingAnErasedObjectSendsNothing) {
  m_db->finishUndoStep();
  const OdDbObjectId id = watchedProbe();
  {
    ProbeObjectPtr object = open(id, OdDb::kForWrite);
    ASSERT_EQ(object->setErasedState(true), eOk);
  }
  m_journal.clear();
  ProbeObjectPtr object = open(id, OdDb::kForWrite, true);
  EXPECT_EQ(object->setErasedState(true), eOk);
  object = nullptr;
  EXPECT_EQ(probe::joined(m_journal), "");

  object = open(id, OdDb::kForWrite, true);
  EXPECT_EQ(object->setErasedState(false), eOk);
  object = nullptr;
  EXPECT_NE(probe::joined(m_journal).find("erased(0) db:erased(0)"), std::string::npos);
}

TEST_F(ObjectNotifyTest, EraseWithoutUndoDetachesTheObjectForGood) {
  const OdDbObjectId id = addProbe(5);
  ProbeObjectPtr object = open(id, OdDb::kForWrite);
  ASSERT_EQ(object->setErasedState(true), eOk);
  // A new object again: not resident, open for write, its fields kept.
  EXPECT_FALSE(object->isInDatabase());
  EXPECT_EQ(probe::flagsOf(object) & 0xffffu, OdUInt32(Impl::kNewObjectFlags) & 0xffffu);
  EXPECT_TRUE(object->isOpenForWrite());
  EXPECT_EQ(object->count(), 5);
  EXPECT_EQ(id.stub()->object(), nullptr);
  OdDbObjectPtr again;
  EXPECT_EQ(id.openObject(again, OdDb::kForRead, true), eObjectWasPermanentlyErased);
  object->setCount(6);  // no database, no undo
  EXPECT_EQ(object->count(), 6);
}

TEST_F(ObjectNotifyTest, PersistentReactorsHearInNotifyMode) {
  const OdDbObjectId sourceId = watchedProbe();
  const OdDbObjectId receiverId = addProbe();
  {
    ProbeObjectPtr receiver = open(receiverId, OdDb::kForRead);
    receiver->journal = &m_journal;
    ProbeObjectPtr source = open(sourceId, OdDb::kForWrite);
    source->attachPersistentReactor(receiverId);
    source->attachPersistentReactor(sourceId);  // never notifies itself
    source->attachPersistentReactor(receiverId);  // kept once
    EXPECT_EQ(source->persistentReactorIds().length(), 2u);
  }
  m_journal.clear();
  {
    ProbeObjectPtr source = open(sourceId, OdDb::kForWrite);
    source->setCount(9);
    source->closeAfterUse();
  }
  EXPECT_EQ(probe::joined(m_journal),
            "db:openedForModify openedForModify p:openedForModify graphicsModified p:graphicsModified modified "
            "p:modified db:modified closed p:closed");
  // Each receive opened the receiver for notify and cleared only the notify bit after it.
  ProbeObjectPtr receiver = open(receiverId, OdDb::kForRead);
  EXPECT_FALSE(receiver->isOpenForWrite());
  EXPECT_THROW(receiver->requireOpenState(), OdError);
}

TEST_F(ObjectNotifyTest, ReactorRemovedDuringAFanOutHearsNothingMore) {
  const OdDbObjectId id = watchedProbe();
  OdSmartPtr<JournalReactor> second = probe::makeReactor<JournalReactor>();
  second->journal = &m_journal;
  second->name = "second";
  ProbeObjectPtr object = open(id, OdDb::kForWrite);
  object->addTransientReactor(second);
  // The first reactor removes the second on the first notice it hears.
  m_reactor->detachFrom = object.heldObject();
  m_reactor->victim = second.heldObject();
  object->setCount(3);
  object->closeAfterUse();
  EXPECT_EQ(probe::joined(m_journal).find("second:"), std::string::npos);
  EXPECT_EQ(object->transientReactors().length(), 1u);
  m_reactor->detachFrom = nullptr;
}

TEST_F(ObjectNotifyTest, WriteOpenInsideANoticeIsRefused) {
  // Listens to its object and tries to reopen it while the notice runs.
  class Reopener : public OdDbObjectReactor {
   public:
    OdDbObjectId id;
    OdResult write = eOk;
    OdResult read = eNotApplicable;
    void modifiedNotice(const OdDbObject*) override {
      OdDbObjectPtr p;
      write = id.openObject(p, OdDb::kForWrite);
      read = id.openObject(p, OdDb::kForRead);
    }
  };
  const OdDbObjectId id = addProbe();
  OdSmartPtr<Reopener> reopener = probe::makeReactor<Reopener>();
  reopener->id = id;
  ProbeObjectPtr object = open(id, OdDb::kForWrite);
  object->addTransientReactor(reopener);
  object->setCount(4);
  object->closeAfterUse();
  EXPECT_EQ(reopener->write, eWasNotifying);
  EXPECT_EQ(reopener->read, eOk);
}

TEST_F(ObjectNotifyTest, OwnerAndReactorChangesLeaveNoGraphicsChange) {
  const OdDbObjectId other = addProbe();
  const OdDbObjectId id = watchedProbe();
  ProbeObjectPtr object = open(id, OdDb::kForWrite);
  object->assignOwnerId(other);
  object->attachPersistentReactor(other);
  object->detachPersistentReactor(other);
  EXPECT_FALSE(object->changedFlagSet());
  EXPECT_TRUE(object->isNewOrChanged());
  EXPECT_EQ(object->recordedOwnerId(), other);
  object->closeAfterUse();
  EXPECT_EQ(probe::joined(m_journal), "db:openedForModify openedForModify modified db:modified closed");
}

TEST_F(ObjectNotifyTest, LastReferenceSendsDeleted) {
  ProbeObjectPtr object = ProbeObject::create();
  object->addTransientReactor(m_reactor);
  object = nullptr;
  EXPECT_EQ(probe::joined(m_journal), "deleted");
  EXPECT_EQ(m_reactor->referenceCount(), 1);  // the object gave its reference back
}

TEST_F(ObjectNotifyTest, DeferredReleaseOnlyLowersTheCount) {
  const OdDbObjectId id = watchedProbe();
  ProbeObjectPtr object = open(id, OdDb::kForWrite);
  object->setCount(8);
  m_journal.clear();
  OdDbDatabaseImpl* impl = m_db->impl();
  impl->setMultiThreadingMode(2);
  impl->setDeferredRelease(true);
  OdDbObject* raw = object.heldObject();
  object = nullptr;  // two references remained before: the stub's and this one
  EXPECT_EQ(raw->referenceCount(), 1);
  EXPECT_EQ(probe::joined(m_journal), "");
  EXPECT_TRUE(raw->isOpenForWrite());
  // Opening an unpinned stub is refused in this mode.
  OdDbObjectPtr p;
  EXPECT_THROW(id.openObject(p, OdDb::kForRead), OdError);

  impl->setDeferredRelease(false);
  impl->setMultiThreadingMode(0);
  raw->closeAfterUse();
  EXPECT_EQ(probe::joined(m_journal), "graphicsModified modified db:modified closed");
}

}  // namespace

}  // namespace database_object_notify_test
