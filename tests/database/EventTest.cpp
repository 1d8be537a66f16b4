// The event broadcaster: attaching and detaching reactors, finding the broadcaster, and notices sent
// to a snapshot of the reactors under the broadcaster's lock.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdEditorImpl.h"
#include "database/core/OdEditorReactor.h"
#include "database/core/OdRxEventImpl.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/support/TestText.h"

namespace database_event_test {

namespace {

using Journal = std::vector<std::string>;

using dbtest::narrow;

// Writes its name and the notice into a journal and runs an action once, inside the notice.
class EditorRecorder : public OdEditorReactor {
 public:
  // Borrowed, and used without a null test, so it has to be set before the first notice; the
  // fixture's editor() does that.
  Journal* journal = nullptr;
  std::string name;
  std::function<void()> during;

  void onSysvarAboutToChange(OdDbDatabase*, const OdString& var) override { note("will:" + narrow(var)); }
  void onSysvarChanged(OdDbDatabase*, const OdString& var) override { note("changed:" + narrow(var)); }
  void onDatabaseCreated(OdDbDatabase*) override { note("created"); }

 private:
  void note(const std::string& what) {
    journal->push_back(name + "." + what);
    // The entry is already in the journal, so whatever the action writes follows it. The action is
    // moved to a local and the member cleared before the call, so a notice raised from inside the
    // action does not run it again.
    if (during) {
      std::function<void()> action = std::move(during);
      during = nullptr;
      action();
    }
  }
};

// An event reactor that is no editor reactor.
class PlainRecorder : public OdRxEventReactor {
 public:
  Journal* journal = nullptr;
  void onDatabaseCreated(OdDbDatabase*) override { journal->push_back("plain.created"); }
  void onDatabaseToBeDestroyed(OdDbDatabase*) override { journal->push_back("plain.destroyed"); }
};

// A broadcaster of the test's own, whose lock the test can probe from another thread.
class ProbedBroadcaster : public OdRxEventImpl {
 public:
  // Probes from a second thread because the lock can be entered again by the thread that holds it,
  // which would hide that it is taken. tryEnter does not wait, so the probe also ends when called
  // inside a notice; the join makes the result ready before it is read.
  bool lockFreeForAnotherThread() {
    bool free = false;
    std::thread other([&] {
      free = m_lock.tryEnter();
      if (free) m_lock.leave();
    });
    other.join();
    return free;
  }
};

// Puts one blank between entries and none at the ends: {"a.x", "b.y"} gives "a.x b.y", and an
// empty journal gives "".
std::string joined(const Journal& journal) {
  std::string s;
  for (const std::string& e : journal) s += (s.empty() ? "" : " ") + e;
  return s;
}

}  // namespace

class EventTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_event = OdSmartPtr<OdRxEventImpl>::cast(findRxEventObject());
    ASSERT_FALSE(m_event.isNull());
  }
  void TearDown() override {
    // The test's reference goes before the module is shut down.
    m_event = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  OdSmartPtr<EditorRecorder> editor(const std::string& name) {
    OdSmartPtr<EditorRecorder> r = OdRxObjectImpl<EditorRecorder>::createObject();
    r->journal = &m_journal;
    r->name = name;
    return r;
  }

  OdSmartPtr<OdRxEventImpl> m_event;
  Journal m_journal;
};

// Uses no fixture, so the module has not been started for this test and the lookup has to answer
// null instead of failing.
TEST(EventLookupTest, NoBroadcasterWithoutRunningRunTime) { EXPECT_TRUE(findRxEventObject().isNull()); }

TEST_F(EventTest, BroadcasterIsFoundUnderItsKeyOnly) {
  OdRxDictionary* registry = systemRegistry();
  EXPECT_EQ(m_event.heldObject(), registry->itemByKey(OdString(OD_T("OdRxEvent"))).heldObject());

  // Another kind of object under the key is no broadcaster; an absent key gives none.
  OdRxObjectPtr kept = registry->itemByKey(OdString(OD_T("OdRxEvent")));
  OdSmartPtr<EditorRecorder> stranger = editor("x");
  // The pointer kept above holds the registered object while its entry is replaced and removed, so
  // the same object can be stored back and found again at the end.
  registry->storeByKey(OdString(OD_T("OdRxEvent")), stranger.heldObject());
  EXPECT_TRUE(findRxEventObject().isNull());
  registry->removeByKey(OdString(OD_T("OdRxEvent")));
  EXPECT_TRUE(findRxEventObject().isNull());
  registry->storeByKey(OdString(OD_T("OdRxEvent")), kept.heldObject());
  EXPECT_EQ(findRxEventObject().heldObject(), static_cast<OdRxEvent*>(m_event.heldObject()));
}

TEST_F(EventTest, AttachingTwiceKeepsOneEntryAndDetachingAnAbsentReactorChangesNothing) {
  OdSmartPtr<EditorRecorder> a = editor("a");
  OdSmartPtr<EditorRecorder> b = editor("b");
  // Taken before attaching, so the later checks show that two attach calls add one reference and
  // that one detach gives it back.
  const OdInt32 countBefore = a->referenceCount();
  // The database collection listens from the module's start.
  const std::size_t others = m_event->reactors().size();

  m_event->addReactor(a);
  m_event->addReactor(a);
  ASSERT_EQ(m_event->reactors().size(), others + 1);
  EXPECT_EQ(a->referenceCount(), countBefore + 1);

  m_event->removeReactor(b);
  EXPECT_EQ(m_event->reactors().size(), others + 1);

  m_event->notifySysvarChanged(nullptr, OdString(OD_T("ANGBASE")));
  // A second entry for the same reactor would have written this text twice.
  EXPECT_EQ(joined(m_journal), "a.changed:ANGBASE");

  m_event->removeReactor(a);
  EXPECT_EQ(m_event->reactors().size(), others);
  EXPECT_EQ(a->referenceCount(), countBefore);
}

TEST_F(EventTest, NoticeGoesToASnapshotOfTheReactors) {
  OdSmartPtr<EditorRecorder> a = editor("a");
  OdSmartPtr<EditorRecorder> b = editor("b");
  OdSmartPtr<EditorRecorder> c = editor("c");
  OdSmartPtr<EditorRecorder> d = editor("d");
  m_event->addReactor(a);
  m_event->addReactor(b);
  m_event->addReactor(c);
  // a detaches b and attaches d from inside the notice (re-entering the lock on this thread).
  a->during = [&] {
    m_event->removeReactor(b);
    m_event->addReactor(d);
  };

  m_event->notifySysvarAboutToChange(nullptr, OdString(OD_T("CLAYER")));
  // b is in the snapshot but is detached before its turn, so it is passed over. d is attached
  // after the snapshot was taken and has to wait for the next notice.
  EXPECT_EQ(joined(m_journal), "a.will:CLAYER c.will:CLAYER");

  m_journal.clear();
  m_event->notifySysvarChanged(nullptr, OdString(OD_T("CLAYER")));
  // The action ran in the first notice and was cleared, so the list stays as it is now: a, c, then
  // d at the end.
  EXPECT_EQ(joined(m_journal), "a.changed:CLAYER c.changed:CLAYER d.changed:CLAYER");
}

TEST_F(EventTest, AReactorThatDetachesItselfLivesUntilItsNoticeReturns) {
  OdSmartPtr<EditorRecorder> self = editor("self");
  OdSmartPtr<EditorRecorder> next = editor("next");
  const std::size_t others = m_event->reactors().size();
  m_event->addReactor(self);
  m_event->addReactor(next);
  EditorRecorder* raw = self.heldObject();
  // Only the broadcaster holds it now; detaching drops that reference during the call.
  self = nullptr;
  // The name is read after the detach, when neither the test nor the broadcaster's list holds the
  // reactor. The snapshot's own reference has to keep it alive until the call returns.
  raw->during = [&] {
    m_event->removeReactor(raw);
    m_journal.push_back(raw->name + ".still-alive");
  };

  m_event->notifySysvarChanged(nullptr, OdString(OD_T("OSMODE")));
  EXPECT_EQ(joined(m_journal), "self.changed:OSMODE self.still-alive next.changed:OSMODE");
  ASSERT_EQ(m_event->reactors().size(), others + 1);
}

TEST_F(EventTest, SysvarNoticesReachEditorReactorsOnly) {
  OdSmartPtr<PlainRecorder> plain = OdRxObjectImpl<PlainRecorder>::createObject();
  plain->journal = &m_journal;
  OdSmartPtr<EditorRecorder> e = editor("e");
  m_event->addReactor(plain);
  m_event->addReactor(e);

  m_event->notifySysvarAboutToChange(nullptr, OdString(OD_T("LTSCALE")));
  m_event->notifyDatabaseCreated(nullptr);
  m_event->notifySysvarChanged(nullptr, OdString(OD_T("LTSCALE")));
  m_event->notifyDatabaseToBeDestroyed(nullptr);
  // Reactors hear a notice in the order they were attached, so plain comes before e. There is no
  // "e.destroyed" because EditorRecorder does not override that notice.
  EXPECT_EQ(joined(m_journal), "e.will:LTSCALE plain.created e.created e.changed:LTSCALE plain.destroyed");
}

// Sysvar notices skip the broadcaster while no editor reactor is attached: attaching twice,
// detaching, attaching again and a plain reactor left behind keep that count right.
TEST_F(EventTest, SysvarNoticesFollowTheEditorReactorsAttachedNow) {
  OdSmartPtr<PlainRecorder> plain = OdRxObjectImpl<PlainRecorder>::createObject();
  plain->journal = &m_journal;
  OdSmartPtr<EditorRecorder> e = editor("e");
  m_event->addReactor(plain);
  m_event->addReactor(e);
  m_event->addReactor(e);
  // One detach is enough after two attaches, since the second attach added no entry. Just plain is
  // left of the two, and sysvar notices pass it by.
  m_event->removeReactor(e);
  m_event->notifySysvarChanged(nullptr, OdString(OD_T("ORTHOMODE")));
  EXPECT_EQ(joined(m_journal), "");
  m_event->addReactor(e);
  m_event->notifySysvarChanged(nullptr, OdString(OD_T("ORTHOMODE")));
  // Detaching a plain reactor must not lower the count of editor reactors. If it fell from 1 to 0
  // here, the GRIDMODE notice below would be skipped although e is still attached.
  m_event->removeReactor(plain);
  m_event->notifySysvarAboutToChange(nullptr, OdString(OD_T("GRIDMODE")));
  m_event->removeReactor(e);
  m_event->notifySysvarChanged(nullptr, OdString(OD_T("GRIDMODE")));
  EXPECT_EQ(joined(m_journal), "e.changed:ORTHOMODE e.will:GRIDMODE");
}

TEST_F(EventTest, NoticesRunUnderTheBroadcasterLock) {
  OdSmartPtr<ProbedBroadcaster> broadcaster = OdRxObjectImpl<ProbedBroadcaster>::createObject();
  OdSmartPtr<EditorRecorder> r = editor("r");
  // Starts as true so that the check below also fails if the notice never reaches the reactor.
  bool freeDuringNotice = true;
  r->during = [&] { freeDuringNotice = broadcaster->lockFreeForAnotherThread(); };
  broadcaster->addReactor(r);

  // The lock is probed before, during and after the notice, which shows that it is taken for the
  // notice and given back afterwards.
  EXPECT_TRUE(broadcaster->lockFreeForAnotherThread());
  broadcaster->notifySysvarChanged(nullptr, OdString(OD_T("PDMODE")));
  EXPECT_FALSE(freeDuringNotice);
  EXPECT_TRUE(broadcaster->lockFreeForAnotherThread());
  broadcaster->removeReactor(r);
}

}  // namespace database_event_test
