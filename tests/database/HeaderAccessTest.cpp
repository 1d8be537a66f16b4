// Header-variable setters: notice order, the unchanged-value short cut, validation texts, the
// write check and undo of a change.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/header/OdDbDatabaseHeaderAccess.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/core/OdEditorReactor.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/core/OdRxEventImpl.h"
#include "database/header/SysvarChangeGuard.h"
#include "database/filers/OdDbUndoFiler.h"
#include "runtime/errors/OdErrorContext.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace database_header_access_test {

namespace {

using Journal = std::vector<std::string>;

// Keeps the low byte of each code unit, which is exact for the plain ASCII names and messages
// compared here. Text beyond that range would be cut, so two different strings could then look
// equal.
std::string narrowText(const OdString& s) {
  std::string out;
  for (int i = 0; i < s.getLength(); ++i) out += static_cast<char>(s.codeUnitAt(i));
  return out;
}

// Turns each notice it overrides into one line of a shared journal. Since several listeners write
// to the same vector, comparing it with a list checks the order between them as well as what was
// sent.
class HeaderJournalReactor : public OdDbDatabaseReactor {
 public:
  Journal* journal = nullptr;
  std::string tag = "db";
  // Runs once, from inside the first will-change notice, so a test can alter the reactor list
  // while the notices of one change are still going out.
  std::function<void()> onFirstWillChange;

  void onHeaderVariableWillChange(const OdDbDatabase*, const OdString& name) override {
    note("will:" + narrowText(name));
    if (onFirstWillChange) {
      // The action is taken out and the member cleared before the call. If the action itself
      // caused another will-change notice, the nested call would find nothing to run. The explicit
      // reset is needed because a moved-from std::function has no specified state.
      std::function<void()> action = std::move(onFirstWillChange);
      onFirstWillChange = nullptr;
      action();
    }
  }
  void onWillChange_LTSCALE(const OdDbDatabase*) override { note("ownWill:LTSCALE"); }
  void onHeaderVariableChanged(const OdDbDatabase*, const OdString& name) override {
    note("changed:" + narrowText(name));
  }
  void onChanged_LTSCALE(const OdDbDatabase*) override { note("ownChanged:LTSCALE"); }

 private:
  void note(const std::string& what) {
    // Without a journal the notice is dropped. With one, tag db and text will:LTSCALE give the
    // line db.will:LTSCALE.
    if (journal) journal->push_back(tag + "." + what);
  }
};

// Writes the application-wide notices into the same journal under the fixed prefix event. It has
// no null check, so the journal has to be set before the reactor is added to the event object, as
// SetUp does.
class SysvarJournal : public OdEditorReactor {
 public:
  Journal* journal = nullptr;
  void onSysvarAboutToChange(OdDbDatabase*, const OdString& name) override {
    journal->push_back("event.will:" + narrowText(name));
  }
  void onSysvarChanged(OdDbDatabase*, const OdString& name) override {
    journal->push_back("event.changed:" + narrowText(name));
  }
};

}  // namespace

class HeaderAccessTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_first.journal = &m_journal;
    m_second.journal = &m_journal;
    m_second.tag = "second";
    // The second reactor gets its journal and tag here but is not attached; a test that wants two
    // listeners appends it itself. The exact journal comparisons below rely on a single database
    // reactor.
    m_db->appendDatabaseReactor(&m_first);
    m_event = OdSmartPtr<OdRxEventImpl>::cast(findRxEventObject());
    ASSERT_FALSE(m_event.isNull());
    m_sysvars = OdRxObjectImpl<SysvarJournal>::createObject();
    m_sysvars->journal = &m_journal;
    m_event->addReactor(m_sysvars);
  }
  void TearDown() override {
    // The event object is found, not made, by the fixture, so the reactor is taken off it before
    // the last reference here goes. The database is released while the reactors and the journal
    // are still alive as members, so a late notice would still find them.
    m_event->removeReactor(m_sysvars);
    m_event = nullptr;
    m_sysvars = nullptr;
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  // Undo as a drawing with its contents has it.
  void recordUndo() {
    // A test that reads recorder() or replays a record calls this first, because a new database
    // starts with undo suspended and then has no recorder.
    m_db->impl()->suspendUndo(false);
    m_db->finishUndoStep();
  }
  // Flips the flag alone and leaves the object open, so the write check can be met without closing
  // the database. A test that clears it sets it back before the fixture lets the database go.
  void setOpenForWrite(bool write) {
    OdDbObjectImpl::getImpl(m_db.heldObject())->setFlags(OdDbObjectImpl::kOpenForWrite, write);
  }
  // Null as long as undo is suspended.
  OdDbUndoFiler* recorder() const { return m_db->impl()->m_undo.recorder; }
  bool replayNewestRecord() { return dbtest::replayNewestUndoRecord(m_db.get()); }

  Journal m_journal;
  OdStaticRxObject<HeaderJournalReactor> m_first;
  OdStaticRxObject<HeaderJournalReactor> m_second;
  OdSmartPtr<OdRxEventImpl> m_event;
  OdSmartPtr<SysvarJournal> m_sysvars;
  OdDbDatabasePtr m_db;
};

TEST_F(HeaderAccessTest, SetterSendsItsNoticesInOrderAroundTheStore) {
  // 2.5 differs from the initial 1.0. Setting 1.0 would take the unchanged-value short cut and
  // leave the journal empty.
  m_db->setLTSCALE(2.5);
  EXPECT_EQ(m_db->getLTSCALE(), 2.5);
  // In both halves the general database notice comes first, then the one for this variable, then
  // the event notice. Comparing whole journals also shows that nothing else was sent.
  const Journal expected = {"db.will:LTSCALE",    "db.ownWill:LTSCALE",    "event.will:LTSCALE",
                            "db.changed:LTSCALE", "db.ownChanged:LTSCALE", "event.changed:LTSCALE"};
  EXPECT_EQ(m_journal, expected);

  // The variable whose identifier cannot start with a digit still goes by its own name.
  m_journal.clear();
  m_db->set_3DDWFPREC(3.0);
  EXPECT_EQ(m_journal.front(), "db.will:3DDWFPREC");
}

TEST_F(HeaderAccessTest, UnchangedValueSendsNothingAndNeedsNoWriteAccess) {
  // Write access is taken away before the table runs. A setter that checked it ahead of comparing
  // the values would throw on the very first row.
  setOpenForWrite(false);
  struct Case {
    const char* name;
    std::function<void(OdDbDatabase*)> set;
  };
  // Each row sets what a new database already holds: 1.0, the origin, (12, 9), a single dot, a
  // null id and 0. The two points are off by 5e-11, which still counts as equal, so the stored
  // point is not nudged by such a call.
  const Case cases[] = {
      {"same real", [](OdDbDatabase* db) { db->setLTSCALE(1.0); }},
      {"point within tolerance", [](OdDbDatabase* db) { db->setINSBASE(OdGePoint3d(0.0, 5e-11, 0.0)); }},
      {"2d point within tolerance", [](OdDbDatabase* db) { db->setLIMMAX(OdGeFlatPoint(12.0, 9.0 + 5e-11)); }},
      {"same text", [](OdDbDatabase* db) { db->setMENUNAME(OdString(OD_T("."))); }},
      {"same null id", [](OdDbDatabase* db) { db->setUCSNAME(OdDbObjectId()); }},
      {"same bool", [](OdDbDatabase* db) { db->setORTHOMODE(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NO_THROW(c.set(m_db));
  }
  EXPECT_TRUE(m_journal.empty());

  // A changed value on a database open for read: the will-change notices go out, then 62.
  try {
    m_db->setLTSCALE(4.0);
    ADD_FAILURE() << "no write check";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eNotOpenedForWrite);
  }
  // The will-change notices are not taken back when the write check then throws. A listener can
  // therefore hear that a change is coming and never hear that it happened.
  const Journal expected = {"db.will:LTSCALE", "db.ownWill:LTSCALE", "event.will:LTSCALE"};
  EXPECT_EQ(m_journal, expected);
  setOpenForWrite(true);
  // The old value shows that the throw came before the store.
  EXPECT_EQ(m_db->getLTSCALE(), 1.0);
}

TEST_F(HeaderAccessTest, NanIsNeverUnchangedAndPassesTheSignRules) {
  // Every ordered comparison with a NaN is false. A rule that refuses value <= 0 therefore lets it
  // through, while the seemingly equal form !(value > 0) would refuse it; rewriting the setters'
  // checks that way breaks this test.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  m_db->setLTSCALE(nan);  // greater than 0
  m_db->setLTSCALE(nan);  // a NaN is not equal to the stored NaN
  m_db->setTRACEWID(nan);  // not negative
  // isnan is needed, as EXPECT_EQ with a NaN fails even when a NaN was stored.
  EXPECT_TRUE(std::isnan(m_db->getLTSCALE()));
  EXPECT_TRUE(std::isnan(m_db->getTRACEWID()));
  // Two changed lines mean the second call was a full change and not the short cut.
  EXPECT_EQ(std::count(m_journal.begin(), m_journal.end(), "db.changed:LTSCALE"), 2);
}

TEST_F(HeaderAccessTest, InvalidValuesAreRefusedWithTheirTexts) {
  struct Case {
    const char* name;
    std::function<void(OdDbDatabase*)> set;
    const char* text;
  };
  // The range rows sit just outside their limits: 6 and 0 for 1 to 5, 13001 for an upper end of
  // 13000. Range rules name their limits in the text, while the other rules name just the
  // variable. The last row builds the guard itself, because a setter cannot be called without a
  // database.
  const Case cases[] = {
      {"bool", [](OdDbDatabase* db) { db->setORTHOMODE(2); }, "Requires 0 or 1 only."},
      {"integer range", [](OdDbDatabase* db) { db->setLUNITS(6); }, "Requires an integer between 1 and 5."},
      {"below the range", [](OdDbDatabase* db) { db->setLUNITS(0); }, "Requires an integer between 1 and 5."},
      {"32-bit range", [](OdDbDatabase* db) { db->setTIMEZONE(13001); },
       "Requires an integer between -12000 and 13000."},
      {"real range", [](OdDbDatabase* db) { db->setFACETRES(10.5); }, "Requires a real between 0.01 and 10."},
      {"greater than 0", [](OdDbDatabase* db) { db->setLTSCALE(0.0); }, "Cannot set LTSCALE to that value."},
      {"not negative", [](OdDbDatabase* db) { db->setCHAMFERA(-1.0); }, "Cannot set CHAMFERA to that value."},
      {"lineweight", [](OdDbDatabase* db) { db->setCELWEIGHT(7); }, "Cannot set CELWEIGHT to that value."},
      {"point mode", [](OdDbDatabase* db) { db->setPDMODE(5); }, "Cannot set PDMODE to that value."},
      {"layer without a database",
       [](OdDbDatabase*) { SysvarChangeGuard(OdString(OD_T("CLAYER")), nullptr, OdDbObjectId()).requireLayerRecord(); },
       "Cannot set CLAYER to that value."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler for the specific error stands before the one for its base class; in the other
    // order the base handler would catch it and report every row as a failure.
    try {
      c.set(m_db);
      ADD_FAILURE() << "accepted";
    } catch (const OdError_InvalidSysvarValue& error) {
      EXPECT_EQ(error.code(), eInvalidInput);
      EXPECT_EQ(narrowText(error.context()->errorText()), c.text);
    } catch (const OdError& error) {
      ADD_FAILURE() << "other error " << narrowText(error.fullDescription());
    }
  }
  // Validation comes before the will-change notices, unlike the write check, which comes after
  // them. A refused value is thus never announced.
  EXPECT_TRUE(m_journal.empty());
  EXPECT_EQ(m_db->getORTHOMODE(), 0);
  EXPECT_EQ(m_db->getLUNITS(), 2);
  EXPECT_EQ(m_db->getLTSCALE(), 1.0);

  // The edges of the rules are accepted.
  m_db->setPDMODE(100);
  // These calls come after the empty-journal check because accepted values do send notices. 10.0
  // is the closed upper end of the FACETRES range, and 0.0 passes the not-negative rule that
  // refused -1.0.
  m_db->setCELWEIGHT(211);
  m_db->setFACETRES(10.0);
  m_db->setCHAMFERA(0.0);
  EXPECT_EQ(m_db->getPDMODE(), 100);
}

TEST_F(HeaderAccessTest, ReactorRemovedDuringANoticeDoesNotHearIt) {
  m_second.journal = &m_journal;
  m_db->appendDatabaseReactor(&m_second);
  // The action runs inside the first reactor's notice, before the second one is reached. Index 1
  // is the second reactor, since SetUp appended the first. A sender that walked a copied list
  // without looking at the live one would still call the removed reactor.
  m_first.onFirstWillChange = [this] {
    OdArray<OdDbDatabaseReactor*>& live = m_db->impl()->databaseReactors();
    live.removeAt(1);
  };
  m_db->setLTSCALE(3.0);
  for (const std::string& line : m_journal) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // second.will:LTSCALE gives 0, db.will:LTSCALE gives npos.
    EXPECT_NE(line.rfind("second.", 0), 0u) << line;
  }
}

TEST_F(HeaderAccessTest, ChangesReplayTheirOldValueThroughTheSetter) {
  recordUndo();
  // Getters return text so that variables of all types fit one table. Reals go through
  // std::to_string, so 2.0 is compared as 2.000000.
  struct Case {
    const char* name;
    std::function<void(OdDbDatabase*)> set;
    std::function<std::string(OdDbDatabase*)> get;
    std::string before;
    std::string after;
  };
  auto num = [](double v) { return std::to_string(v); };
  // The rows differ in the type of value a record has to carry. The before column holds the new
  // database's own values. The 3d point row joins the texts of x and z, not their sum, and leaves
  // y unchecked.
  const Case cases[] = {
      {"real", [](OdDbDatabase* db) { db->setLTSCALE(2.0); }, [num](OdDbDatabase* db) { return num(db->getLTSCALE()); },
       num(1.0), num(2.0)},
      {"bool", [](OdDbDatabase* db) { db->setORTHOMODE(1); },
       [](OdDbDatabase* db) { return std::to_string(db->getORTHOMODE()); }, "0", "1"},
      {"16-bit", [](OdDbDatabase* db) { db->setLUNITS(5); },
       [](OdDbDatabase* db) { return std::to_string(db->getLUNITS()); }, "2", "5"},
      {"32-bit in a byte", [](OdDbDatabase* db) { db->setINSUNITS(20); },
       [](OdDbDatabase* db) { return std::to_string(db->getINSUNITS()); }, "1", "20"},
      {"32-bit whole", [](OdDbDatabase* db) { db->setTIMEZONE(-12000); },
       [](OdDbDatabase* db) { return std::to_string(db->getTIMEZONE()); }, "-8000", "-12000"},
      {"lineweight", [](OdDbDatabase* db) { db->setCELWEIGHT(211); },
       [](OdDbDatabase* db) { return std::to_string(db->getCELWEIGHT()); }, "-1", "211"},
      {"3d point", [](OdDbDatabase* db) { db->setINSBASE(OdGePoint3d(1.0, 2.0, 3.0)); },
       [num](OdDbDatabase* db) { return num(db->getINSBASE().x) + num(db->getINSBASE().z); }, num(0.0) + num(0.0),
       num(1.0) + num(3.0)},
      {"2d point", [](OdDbDatabase* db) { db->setLIMMAX(OdGeFlatPoint(40.0, 30.0)); },
       [num](OdDbDatabase* db) { return num(db->getLIMMAX().x); }, num(12.0), num(40.0)},
      {"text", [](OdDbDatabase* db) { db->setHYPERLINKBASE(OdString(OD_T("base"))); },
       [](OdDbDatabase* db) { return narrowText(db->getHYPERLINKBASE()); }, "", "base"},
      {"transparency", [](OdDbDatabase* db) { db->setCETRANSPARENCY(0x020000FFu); },
       [](OdDbDatabase* db) { return std::to_string(db->getCETRANSPARENCY()); }, "0", std::to_string(0x020000FFu)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.get(m_db), c.before);
    const OdInt32 before = recorder()->lastRecordPosition();
    c.set(m_db);
    EXPECT_EQ(c.get(m_db), c.after);
    // The last record must have moved on, which proves that this setter wrote one. Otherwise the
    // replay below could pick up the record of an earlier row.
    ASSERT_GT(recorder()->lastRecordPosition(), before);
    ASSERT_TRUE(replayNewestRecord());
    EXPECT_EQ(c.get(m_db), c.before);
  }
}

TEST_F(HeaderAccessTest, UndoReplayNotifiesAndSkipsValidation) {
  recordUndo();
  m_db->setLTSCALE(2.0);
  // Cleared after the set, so the changed line looked for below can come only from the replay.
  m_journal.clear();
  ASSERT_TRUE(replayNewestRecord());
  EXPECT_EQ(m_db->getLTSCALE(), 1.0);
  EXPECT_NE(std::find(m_journal.begin(), m_journal.end(), "db.changed:LTSCALE"), m_journal.end());

  // While the database is changed by undo a header setter takes what its rule refuses.
  OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(m_db.heldObject());
  // Set by hand to reach the undo branch without a replay. The same value 2 is refused for
  // ORTHOMODE in normal use, and here it is stored as it is, not brought into range.
  impl->setFlags(OdDbObjectImpl::kChangedByUndo, true);
  EXPECT_NO_THROW(m_db->setORTHOMODE(2));
  impl->setFlags(OdDbObjectImpl::kChangedByUndo, false);
  EXPECT_EQ(m_db->getORTHOMODE(), 2);

  // An unused code does nothing.
  OdDbUndoFiler* undo = recorder();
  // The position is kept before the code is written, so that the seek returns to exactly this
  // record. 230 lies above 209, the last code in use, and no value follows it, so nothing may be
  // read after the code.
  const OdInt32 start = static_cast<OdInt32>(undo->position());
  undo->writeInt16(230);
  undo->seekTo(start, OdDbDwgFiler::kSeekFromStart);
  EXPECT_NO_THROW(m_db->applyUndoRecord(undo, OdDbDatabase::desc()));
}

TEST_F(HeaderAccessTest, SuspendedUndoWritesNoRecord) {
  // A new database keeps undo suspended until its contents exist: the change stays after undo.
  m_db->setLTSCALE(2.0);
  // There is no recorder at all, not merely an empty one.
  EXPECT_EQ(m_db->impl()->m_undo.recorder, nullptr);
  EXPECT_EQ(m_db->getLTSCALE(), 2.0);
}

TEST(HeaderVariableTable, UndoCodesFollowTheSetterOrder) {
  int count = 0;
  const OdDbHeaderVariableInfo* rows = headerVariableInfo(count);
  // Codes are expected to run upward from 14 in row order. Three rows lie outside that run with
  // fixed codes: TEXTSTYLE 8, TEXTSIZE 9 and TILEMODE 0.
  int next = 14;
  int setters = 0;
  for (int n = 0; n < count; ++n) {
    const std::string name = rows[n].name;
    // A code of -1 marks a row that undo does not cover; it neither counts as a setter nor uses up
    // a number.
    if (rows[n].undoCode == -1) continue;
    ++setters;
    if (name == "TEXTSTYLE")
      EXPECT_EQ(rows[n].undoCode, 8);
    else if (name == "TEXTSIZE")
      EXPECT_EQ(rows[n].undoCode, 9);
    else if (name == "TILEMODE")
      EXPECT_EQ(rows[n].undoCode, 0);
    else
      EXPECT_EQ(rows[n].undoCode, next++) << name;
  }
  // The run 14 to 209 holds 196 codes, and the three fixed ones make 199. A row inserted in the
  // middle shifts all later codes, which the fixed check on 136 then shows.
  EXPECT_EQ(setters, 199);
  EXPECT_EQ(next - 1, 209);
  EXPECT_STREQ(findHeaderVariableByUndoCode(136)->name, "CANNOSCALE");
  EXPECT_EQ(findHeaderVariableByUndoCode(210), nullptr);
}

TEST_F(HeaderAccessTest, NewDrawingTimeStamps) {
  resetHeaderTimeStamps(m_db);
  const OdJulianDateTime created = m_db->getTDUCREATE();
  const OdJulianDateTime updated = m_db->getTDUUPDATE();
  EXPECT_NE(created.julianDay(), 0u);
  // Day and time are joined into one count so that midnight does no harm: a creation at 86399999
  // ms of one day and an update at 0 ms of the next still differ by 1. The cast comes first
  // because the product would overflow 32 bits.
  const OdInt64 createdMs = static_cast<OdInt64>(created.julianDay()) * 86400000 + created.milliseconds();
  const OdInt64 updatedMs = static_cast<OdInt64>(updated.julianDay()) * 86400000 + updated.milliseconds();
  EXPECT_EQ(updatedMs - createdMs, 1);
  // Both timers start at one millisecond, not at zero.
  for (const OdJulianDateTime& timer : {m_db->getTDINDWG(), m_db->getTDUSRTIMER()}) {
    EXPECT_EQ(timer.julianDay(), 0u);
    EXPECT_EQ(timer.milliseconds(), 1u);
  }
}

}  // namespace database_header_access_test
