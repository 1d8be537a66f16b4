/*
 * Builds a database for a test, binds it to host services that live inside the fixture, and writes
 * the notices it receives as text lines, so that a test can compare a whole sequence at once. In
 * LayoutDatabaseFixture both reactors write into one journal, which shows the order of layout
 * notices relative to TILEMODE notices. The two database fixtures bind the host at different
 * points: DefaultContentsFixture after the contents exist, LayoutDatabaseFixture before. Tear-down
 * lets go of the reactors and the database before the base fixture's own tear-down runs.
 */
#pragma once
// A new database with its default layouts and host services, and journals of the layout manager's
// and the database's notices.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/core/OdDbHostAppServices.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbLayoutImpl.h"
#include "layouts/OdDbLayoutManager.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace layouttest {

using dbtest::narrow;

using Journal = std::vector<std::string>;

class JournalingManagerReactor : public OdDbLayoutManagerReactor {
 public:
  // Borrowed, not owned; while it is null, notices leave no line.
  Journal* journal = nullptr;
  // Prefix of the lines, so that two reactors sharing one journal can be told apart.
  std::string tag = "lm";
  // Optional hook that lets a test act from inside the activation notice; it runs even when there
  // is no journal.
  std::function<void()> onActivated;

  // Joins tag, event and name: note("added", "Plan") with the default tag gives "lm.added Plan".
  void note(const std::string& what, const OdString& name) {
    if (journal) journal->push_back(tag + "." + what + " " + narrow(name));
  }
  void noticeLayoutAdded(const OdString& n, const OdDbObjectId&) override { note("added", n); }
  void noticeLayoutRemoving(const OdString& n, const OdDbObjectId&) override { note("removing", n); }
  void noticeLayoutRemoved(const OdString& n, const OdDbObjectId&) override { note("removed", n); }
  void noticeLayoutRemoveAborted(const OdString& n, const OdDbObjectId&) override { note("removeAborted", n); }
  void noticeLayoutCopying(const OdString& n, const OdDbObjectId&) override { note("copying", n); }
  void noticeLayoutCopyAborted(const OdString& n, const OdDbObjectId&) override { note("copyAborted", n); }
  // Rename notices carry both names in one line, old before new: "lm.nameChanging A>B".
  void noticeLayoutNameChanging(const OdString& o, const OdString& n, const OdDbObjectId&) override {
    note("nameChanging", o + OdString(OD_T(">")) + n);
  }
  void noticeLayoutNameChanged(const OdString& o, const OdString& n, const OdDbObjectId&) override {
    note("nameChanged", o + OdString(OD_T(">")) + n);
  }
  void noticeLayoutNameChangeAborted(const OdString& o, const OdString& n, const OdDbObjectId&) override {
    note("nameChangeAborted", o + OdString(OD_T(">")) + n);
  }
  void noticeLayoutActivated(const OdString& n, const OdDbObjectId&) override {
    // The line is written before the hook runs, so whatever the hook triggers is journalled after
    // this activation.
    note("activated", n);
    if (onActivated) onActivated();
  }
  void noticeLayoutLeaving(const OdString& n, const OdDbObjectId&) override { note("leaving", n); }
};

// Records a TILEMODE change through both the general header variable callbacks and the callbacks
// of that one variable, with different texts so that a test sees which came first.
class TilemodeReactor : public OdDbDatabaseReactor {
 public:
  Journal* journal = nullptr;
  void onHeaderVariableWillChange(const OdDbDatabase*, const OdString& name) override {
    // This callback is told the variable's name, so the name test keeps other header variables out
    // of the journal.
    if (journal && name == OdString(OD_T("TILEMODE"))) journal->push_back("db.willChange TILEMODE");
  }
  void onWillChange_TILEMODE(const OdDbDatabase*) override {
    if (journal) journal->push_back("db.tilemodeWillChange");
  }
  void onHeaderVariableChanged(const OdDbDatabase*, const OdString& name) override {
    if (journal && name == OdString(OD_T("TILEMODE"))) journal->push_back("db.changed TILEMODE");
  }
  void onChanged_TILEMODE(const OdDbDatabase*) override {
    if (journal) journal->push_back("db.tilemodeChanged");
  }
};

}  // namespace layouttest

// Host services whose lazily made objects (the plot settings validator, the layout manager) are
// dropped before the run time stops.
class DroppingHost : public OdDbHostAppServices {
 public:
  void dropLazyObjects() {
    m_validator = nullptr;
    m_layoutManager = nullptr;
  }
};

// A database with its default contents, then bound to host services (after the contents: their
// layouts would make the host's validator).
class DefaultContentsFixture : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_db->createDefaultContents(0);
    OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&m_host);
  }
  void TearDown() override {
    // The database goes first, while its host still has the validator and layout manager; the
    // host's objects go next, before the base tear-down.
    m_db = nullptr;
    m_host.dropLazyObjects();
    DatabaseModuleFixture::TearDown();
  }

  OdStaticRxObject<DroppingHost> m_host;
  OdDbDatabasePtr m_db;
};

// A database with default contents (imperial unless the fixture says metric) bound to host services
// whose layout manager the fixture's reactor listens to.
class LayoutDatabaseFixture : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_db = dbtest::newDatabase();
    // A failed assertion leaves SetUp early but TearDown still runs, which is why TearDown tests
    // m_manager and m_db before using them.
    ASSERT_FALSE(m_db.isNull());
    OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&m_host);
    m_db->createInitialContents(m_measurement);
    m_manager = odDbLayoutManagerOf(m_db.get());
    ASSERT_FALSE(m_manager.isNull());
    m_reactor.journal = &m_journal;
    // Both reactors are attached after the initial contents are made, so the journal starts empty,
    // without notices from that creation.
    m_manager->attachReactor(&m_reactor);
    m_dbReactor.journal = &m_journal;
    m_db->appendDatabaseReactor(&m_dbReactor);
  }
  void TearDown() override {
    // The manager and the database were given plain addresses of fixture members, so both reactors
    // are taken off before those members are destroyed.
    if (m_manager) m_manager->detachReactor(&m_reactor);
    m_manager = nullptr;
    if (m_db) {
      m_db->removeDatabaseReactor(&m_dbReactor);
      OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
    }
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  // Gives a null pointer both for an unknown name and for an entry that is not a layout, so
  // callers test isNull() instead of catching an error.
  OdDbLayoutPtr layoutNamed(const OdChar* name, OdDb::OpenMode mode = OdDb::kForRead) {
    const OdDbObjectId id = m_db->findLayoutByName(OdString(name));
    if (id.isNull()) return OdDbLayoutPtr();
    return OdDbLayout::tryCast(id.fetchObject(mode).get());
  }
  OdDbObjectId blockOf(const OdChar* name) {
    OdDbLayoutPtr layout = layoutNamed(name);
    return layout.isNull() ? OdDbObjectId() : layout->fetchBlockRecordId();
  }
  // Layout names in tab order.
  std::vector<std::string> namesByTabOrder() {
    // Pairs compare by tab order first and by name on a tie; (1, "B") and (0, "A") come out as
    // "0:A", "1:B".
    std::vector<std::pair<int, std::string>> pairs;
    OdDbDictionaryPtr dictionary(m_db->idOfLayoutDictionary(false).fetchObject(OdDb::kForRead).get());
    for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(OdDbDictionary::kByItem); !it->isDone();
         it->advance()) {
      OdDbLayoutPtr layout = OdDbLayout::tryCast(it->entryObjectId().fetchObject().get());
      if (!layout.isNull()) pairs.emplace_back(layout->fetchTabOrder(), layouttest::narrow(layout->fetchLayoutName()));
    }
    std::sort(pairs.begin(), pairs.end());
    std::vector<std::string> names;
    for (const auto& p : pairs) names.push_back(std::to_string(p.first) + ":" + p.second);
    return names;
  }

  // Read once in SetUp, so a derived fixture has to set it before that, for example in its
  // constructor.
  OdInt32 m_measurement = 0;
  OdStaticRxObject<OdDbHostAppServices> m_host;
  OdDbDatabasePtr m_db;
  OdDbLayoutManagerPtr m_manager;
  layouttest::Journal m_journal;
  OdStaticRxObject<layouttest::JournalingManagerReactor> m_reactor;
  OdStaticRxObject<layouttest::TilemodeReactor> m_dbReactor;
};
