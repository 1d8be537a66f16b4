// System variables kept outside the drawing header, read and set by name: the host services'
// settings (shared by the databases of one host) and USERS1 to USERS5 and BINDTYPE of each database;
// their checks, notices and undo. Also the host services' new databases and their class registration.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/header/OdDbSysVarDictionary.h"
#include "database/core/OdEditorReactor.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/xdata/OdResBuf.h"
#include "database/core/OdRxEventImpl.h"
#include "database/filers/OdDbUndoFiler.h"
#include "runtime/errors/OdErrorContext.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/services/OdRxSystemServices.h"

namespace database_sys_var_host_test {

namespace {

using dbtest::narrow;
using Journal = std::vector<std::string>;

// Turns notices into text lines in the order they arrive, so a test can compare a whole sequence
// at once. It is attached to the event object, not to one database, and therefore also hears of
// databases made by other hosts.
class SysvarJournal : public OdEditorReactor {
 public:
  // Borrowed from the fixture and used without a null check, so it must be set before the reactor
  // is attached.
  Journal* journal = nullptr;
  void onSysvarAboutToChange(OdDbDatabase*, const OdString& name) override {
    journal->push_back("will:" + narrow(name));
  }
  void onSysvarChanged(OdDbDatabase*, const OdString& name) override { journal->push_back("changed:" + narrow(name)); }
  void onDatabaseCreated(OdDbDatabase*) override { journal->push_back("created"); }
};

// Writes to the same journal under its own prefix. The exact journal comparisons below contain no
// "header:" line, which shows that setting these variables does not send the header notice.
class HeaderJournal : public OdDbDatabaseReactor {
 public:
  Journal* journal = nullptr;
  void onHeaderVariableWillChange(const OdDbDatabase*, const OdString& name) override {
    journal->push_back("header:" + narrow(name));
  }
};

using dbtest::refusal;

// These three helpers build the forms the setters are tested with: 5003 for 16-bit integers, 5001
// for reals and 5005 for text. A setter that expects another form answers with error 68.
OdResBufPtr shortValue(OdInt16 v) { return OdResBuf::newWithInt16(5003, v); }
OdResBufPtr realValue(double v) { return OdResBuf::newWithDouble(5001, v); }
OdResBufPtr textValue(const char* v) { return OdResBuf::newWithString(5005, OdString(v)); }

}  // namespace

// Gives each test its own host, a database made by that host, and one journal fed by both
// reactors. Host settings therefore start from their initial values in each test.
class SysVarHostTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    // Made before the journal is attached, so the notice of this database's creation is not
    // recorded and tests begin with an empty journal.
    m_db = m_host.newDatabase(true, 0);
    ASSERT_FALSE(m_db.isNull());
    m_event = OdSmartPtr<OdRxEventImpl>::cast(findRxEventObject());
    ASSERT_FALSE(m_event.isNull());
    m_events = OdRxObjectImpl<SysvarJournal>::createObject();
    // The order matters: the reactor writes through this pointer as soon as it is notified, so it
    // is filled in before addReactor().
    m_events->journal = &m_journal;
    m_event->addReactor(m_events);
    m_reactor.journal = &m_journal;
    m_db->appendDatabaseReactor(&m_reactor);
  }
  void TearDown() override {
    // The database holds the address of a fixture member, so the reactor is detached while both
    // still exist.
    if (m_db) m_db->removeDatabaseReactor(&m_reactor);
    m_event->removeReactor(m_events);
    m_event = nullptr;
    m_events = nullptr;
    // The database is released before the base class takes the module down.
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  OdResBufPtr read(const char* name) { return m_db->sysVarByName(OdString(name)); }
  // Calls the row's setter directly, without the converter that setting by name applies, so the
  // value must already have the form the setter takes. The row must have a setter, since it is
  // called unchecked.
  void setRaw(const char* name, const OdResBufPtr& value) {
    OdSysVarInfoPtr row = findSysVar(OdString(name));
    // In this helper the assertion leaves only the helper, not the test that called it.
    ASSERT_FALSE(row.isNull()) << name;
    row->setter(m_db.get(), value.get());
  }
  // Gives "accepted" when the setter returns normally, otherwise the message or error code.
  std::string setting(const char* name, const OdResBufPtr& value) {
    return refusal([&] { setRaw(name, value); });
  }
  // Changes the open flag directly on the implementation object, without closing and reopening the
  // database. Tests that clear it put it back before they end.
  void setOpenForWrite(bool write) {
    OdDbObjectImpl::getImpl(m_db.heldObject())->setFlags(OdDbObjectImpl::kOpenForWrite, write);
  }
  // Tests compare the position of its last record before and after a set to see whether undo data
  // was written.
  OdDbUndoFiler* recorder() const { return m_db->impl()->m_undo.recorder; }
  // Replays the latest record and not the whole history: after two sets of a text, one call brings
  // back the first text.
  bool replayNewestRecord() { return dbtest::replayNewestUndoRecord(m_db.get()); }

  // Declared before m_db, so it is destroyed after it. The database refers to its host through
  // appServices().
  OdStaticRxObject<OdDbHostAppServices> m_host;
  OdDbDatabasePtr m_db;
  Journal m_journal;
  OdSmartPtr<OdRxEventImpl> m_event;
  OdSmartPtr<SysvarJournal> m_events;
  OdStaticRxObject<HeaderJournal> m_reactor;
};

TEST_F(SysVarHostTest, RowsStandInRegistrationOrderUnderUpperCaseKeys) {
  OdRxDictionary* variables = sysVarDictionary();
  ASSERT_NE(variables, nullptr);
  ASSERT_EQ(variables->entryCount(), 359u);
  struct Position {
    OdUInt32 index;
    const char* key;
  };
  // The 58 host rows run from 240 to 297. After the dates and the undo marks come USERS1 to USERS5
  // at 301 to 305 and BINDTYPE at 306.
  const Position positions[] = {{239, "POINTCLOUDCLIPFRAME"},
                                {240, "ATTREQ"},
                                {253, "LWDEFAULT"},
                                {267, "R12SAVEDEVIATION"},
                                {270, "ACISPROXYMODE"},
                                {296, "RECOMPUTEDIMBLOCKSREQUIRED"},
                                {297, "MTMODE"},
                                {298, "TDCREATE"},
                                {300, "UNDOMARKS"},
                                {301, "USERS1"},
                                {305, "USERS5"},
                                {306, "BINDTYPE"}};
  for (const Position& p : positions) {
    EXPECT_EQ(narrow(variables->keyAtIndex(p.index)), p.key) << p.index;
  }
  // The accessors are spelled in mixed case, but the key is upper case and either spelling finds
  // the same row.
  EXPECT_EQ(findSysVar(OdString(OD_T("MtMode"))).get(), findSysVar(OdString(OD_T("MTMODE"))).get());
  EXPECT_EQ(findSysVar(OdString(OD_T("acisproxymode"))).get(), findSysVar(OdString(OD_T("ACISPROXYMODE"))).get());
  // Converters: the booleans and the byte only.
  for (const OdChar* name : {OD_T("SAVEROUNDTRIP"), OD_T("DXFTEXTADJUSTALIGNMENT"), OD_T("RECOMPUTEDIMBLOCKSREQUIRED"),
                             OD_T("ACISPROXYMODE")})
    EXPECT_NE(findSysVar(OdString(name))->converter, nullptr) << narrow(OdString(name));
  // These rows are set with a value of the same code they are read with, so there is nothing to
  // convert.
  for (const OdChar* name : {OD_T("ATTREQ"), OD_T("LWDEFAULT"), OD_T("FONTALT"), OD_T("USERS1"), OD_T("BINDTYPE")})
    EXPECT_EQ(findSysVar(OdString(name))->converter, nullptr) << narrow(OdString(name));
}

TEST_F(SysVarHostTest, ReadsGiveTheStoredFormAndInitialValues) {
  struct Case {
    const char* name;
    int code;
    // Expected values are kept as text, so that one table can hold integers, reals, flags and
    // strings.
    std::string value;
  };
  const Case cases[] = {{"ATTREQ", 5003, "1"},
                        {"ATTDIA", 5003, "0"},
                        {"OSMODE", 5003, "37"},
                        {"LWDISPSCALE", 5001, "0.55"},
                        {"LWDEFAULT", 5003, "25"},
                        {"LOCALROOTPREFIX", 5005, ""},
                        {"MAXHATCHDENSITY", 5010, "1000000"},
                        {"POINTCLOUDPOINTMAX", 5010, "1500000"},
                        {"SAVEROUNDTRIP", 290, "1"},
                        {"ACISPROXYMODE", 280, "1"},
                        {"R12SAVEACCURACY", 5003, "8"},
                        {"GRIPCOLOR", 5003, "160"},
                        {"MTMODE", 5003, "1"},
                        {"USERS2", 5005, ""},
                        {"BINDTYPE", 5003, "0"}};
  for (const Case& c : cases) {
    OdResBufPtr value = read(c.name);
    ASSERT_FALSE(value.isNull()) << c.name;
    EXPECT_EQ(value->typeCode(), c.code) << c.name;
    std::string text;
    // The accessor has to fit the code of the value, so the code from the table picks it. The
    // check of typeCode() above has already compared the two.
    switch (c.code) {
      case 5001: {
        char buffer[32];
        // The short format prints 0.55 as "0.55", where std::to_string would add trailing zeros.
        std::snprintf(buffer, sizeof(buffer), "%g", value->doubleValue());
        text = buffer;
        break;
      }
      case 5005: text = narrow(value->stringValue()); break;
      case 5010: text = std::to_string(value->int32Value()); break;
      case 290: text = value->boolValue() ? "1" : "0"; break;
      // std::to_string promotes the byte to an integer, so it gives "1" and not a character.
      case 280: text = std::to_string(value->int8Value()); break;
      // Takes the remaining code in the table, 5003.
      default: text = std::to_string(value->int16Value()); break;
    }
    EXPECT_EQ(text, c.value) << c.name;
  }
  // The outside forms of the boolean and the byte.
  EXPECT_EQ(sysVarOutsideValue(m_db.get(), OdString(OD_T("SAVEROUNDTRIP")))->typeCode(), 5003);
  // The byte is stored as 280 and the boolean as 290, yet both are handed out as 16-bit integers.
  EXPECT_EQ(sysVarOutsideValue(m_db.get(), OdString(OD_T("AcisProxyMode")))->typeCode(), 5003);
  // A 32-bit value outside 16 bits reads by its low 16 bits.
  m_host.setPROXYSHOW(0x10002);
  // 0x10002 is 65538, or 65536 + 2, so 2 is left. The value went in through the host's own
  // accessor, because the setter by name refuses anything above 2.
  EXPECT_EQ(read("PROXYSHOW")->int16Value(), 2);
}

TEST_F(SysVarHostTest, SettersCheckBeforeAnythingIsStored) {
  struct Case {
    const char* name;
    std::function<OdResBufPtr()> value;
    const char* expected;
  };
  // Limits are probed just outside the range, such as -1 and 51 for 0 to 50. LWDEFAULT is
  // different: 26 lies between accepted weights but is not one itself, so the message names no
  // range.
  const Case cases[] = {
      {"PICKBOX", [] { return shortValue(51); }, "Requires an integer between 0 and 50."},
      {"PICKBOX", [] { return shortValue(-1); }, "Requires an integer between 0 and 50."},
      {"GRIPCOLOR", [] { return shortValue(0); }, "Requires an integer between 1 and 255."},
      {"GRIPTIPS", [] { return shortValue(2); }, "Requires 0 or 1 only."},
      {"PROXYSHOW", [] { return shortValue(3); }, "Requires an integer between 0 and 2."},
      {"XFADECTL", [] { return shortValue(91); }, "Requires an integer between 0 and 90."},
      {"THUMBSIZE", [] { return shortValue(9); }, "Requires an integer between 0 and 8."},
      {"LWDEFAULT", [] { return shortValue(26); }, "Cannot set LWDEFAULT to that value."},
      {"LWDISPSCALE", [] { return realValue(0.05); }, "Requires a real between 0.1 and 1."},
      {"LWDISPSCALE", [] { return realValue(1.5); }, "Requires a real between 0.1 and 1."},
      {"AcisProxyMode", [] { return shortValue(-1); }, "Requires 0 or 1 only."},
      {"ATTREQ", [] { return realValue(1.0); }, "error 68"},
      {"FONTALT", [] { return shortValue(1); }, "error 68"},
      {"MAXHATCHDENSITY", [] { return realValue(2.0); }, "error 68"},
      {"BINDTYPE", [] { return shortValue(2); }, "Requires 0 or 1 only."},
      {"BINDTYPE", [] { return textValue("1"); }, "error 68"},
  };
  // The journal is not cleared between the cases, so a notice sent by any one of them would still
  // be there for the check that follows.
  for (const Case& c : cases) {
    EXPECT_EQ(setting(c.name, c.value()), c.expected) << c.name;
  }
  // Nothing was sent or stored.
  EXPECT_TRUE(m_journal.empty());
  EXPECT_EQ(m_host.getPICKBOX(), 3);
  EXPECT_EQ(m_host.getGRIPCOLOR(), 160);
  EXPECT_EQ(m_host.getPROXYSHOW(), 1);
  EXPECT_EQ(m_host.getLWDEFAULT(), 25);
  EXPECT_EQ(m_host.getLWDISPSCALE(), 0.55);
  EXPECT_EQ(m_host.getAcisProxyMode(), 1);
  // BINDTYPE checks the kind of its value before sending notices, unlike the USERS texts, which
  // announce the change first.
  EXPECT_EQ(read("BINDTYPE")->int16Value(), 0);
}

TEST_F(SysVarHostTest, SettersStoreAcceptedValuesAsTheHostKeepsThem) {
  EXPECT_EQ(setting("PICKBOX", shortValue(50)), "accepted");
  EXPECT_EQ(m_host.getPICKBOX(), 50);
  // The flag accessor takes any non-zero number as set.
  m_host.setATTREQ(false);
  // The flag was cleared beforehand because ATTREQ starts as set, and storing 5 would otherwise
  // prove nothing. It then reads back as 1, not 5. GRIPTIPS, by contrast, refuses a 2.
  EXPECT_EQ(setting("ATTREQ", shortValue(5)), "accepted");
  EXPECT_TRUE(m_host.getATTREQ());
  EXPECT_EQ(read("ATTREQ")->int16Value(), 1);
  // Accepted weights form a list and not a range: the negative -3 and the large 211 pass, while 26
  // is refused above.
  for (OdInt16 weight : {25, -3, 211}) {
    EXPECT_EQ(setting("LWDEFAULT", shortValue(weight)), "accepted") << weight;
    EXPECT_EQ(m_host.getLWDEFAULT(), weight);
  }
  // Both ends of the range belong to it. The value is stored unchanged, so exact comparison of the
  // reals is sound.
  for (double scale : {0.1, 1.0}) {
    EXPECT_EQ(setting("LWDISPSCALE", realValue(scale)), "accepted") << scale;
    EXPECT_EQ(m_host.getLWDISPSCALE(), scale);
  }
  EXPECT_EQ(setting("PROXYSHOW", shortValue(2)), "accepted");
  EXPECT_EQ(m_host.getPROXYSHOW(), 2);
  // 70000 does not fit in 16 bits, so this variable takes a 32-bit value with code 5010.
  EXPECT_EQ(setting("MAXHATCHDENSITY", OdResBuf::newWithInt32(5010, 70000)), "accepted");
  EXPECT_EQ(m_host.getMAXHATCHDENSITY(), 70000);
  EXPECT_EQ(setting("FONTALT", textValue("txt.shx")), "accepted");
  // The text set as FONTALT is what the host returns as its fallback font name.
  EXPECT_EQ(narrow(m_host.fallbackFontName()), "txt.shx");
  // Unlike the 0 or 1 switches, this variable accepts 3.
  EXPECT_EQ(setting("MtMode", shortValue(3)), "accepted");
  EXPECT_EQ(m_host.getMtMode(), 3);
  // By name through the converter: the boolean from 0 or 1, the byte from a 16-bit value.
  setSysVarByName(m_db.get(), OdString(OD_T("SAVEROUNDTRIP")), shortValue(0).get());
  EXPECT_FALSE(m_host.saveRoundTrip());
  // Passes through the converter, since the variable is stored as a byte and the value given is a
  // 16-bit integer.
  setSysVarByName(m_db.get(), OdString(OD_T("ACISPROXYMODE")), shortValue(0).get());
  EXPECT_EQ(m_host.getAcisProxyMode(), 0);
  EXPECT_EQ(refusal([&] { setSysVarByName(m_db.get(), OdString(OD_T("SAVEROUNDTRIP")), shortValue(2).get()); }),
            "Requires 0 or 1 only.");
}

TEST_F(SysVarHostTest, AHostSetSendsOnlyTheEventNoticesEvenWithoutChange) {
  // 37 is already the initial value, so this set changes nothing and still has to produce both
  // notices.
  setRaw("OSMODE", shortValue(37));
  // The name is given in lower case, but the notices below carry the upper-case key.
  setRaw("r12savedeviation", realValue(0.5));
  EXPECT_EQ(m_journal, (Journal{"will:OSMODE", "changed:OSMODE", "will:R12SAVEDEVIATION", "changed:R12SAVEDEVIATION"}));
  EXPECT_EQ(m_host.getR12SaveDeviation(), 0.5);
  // No write check: a database open for read takes host settings all the same.
  setOpenForWrite(false);
  // The variables kept in the database itself refuse the same situation with eNotOpenedForWrite.
  EXPECT_EQ(setting("GRIPS", shortValue(0)), "accepted");
  setOpenForWrite(true);
}

TEST_F(SysVarHostTest, DatabasesOfOneHostShareItsSettings) {
  // Made without contents, which is enough here: the lookup by name needs the host, not the
  // tables.
  OdDbDatabasePtr other = m_host.newDatabase(false, 0);
  setRaw("DRAGMODE", shortValue(0));
  // The value was set through the first database and is read through the second.
  EXPECT_EQ(other->sysVarByName(OdString(OD_T("DRAGMODE")))->int16Value(), 0);
  // The per-database values are not shared.
  setRaw("USERS4", textValue("mine"));
  EXPECT_EQ(narrow(other->sysVarByName(OdString(OD_T("USERS4")))->stringValue()), "");
}

TEST_F(SysVarHostTest, AHostlessDatabaseReadsInitialValuesAndRefusesSets) {
  // This database has no host to ask, so the getter has to supply the initial value, which is 5
  // for GRIPSIZE.
  OdDbDatabasePtr bare = dbtest::newDatabase();
  EXPECT_EQ(bare->sysVarByName(OdString(OD_T("GRIPSIZE")))->int16Value(), 5);
  OdSysVarInfoPtr row = findSysVar(OdString(OD_T("GRIPSIZE")));
  // The setter is called on the row directly because setRaw() works on the fixture's database. The
  // refusal has the same code as setting a read-only variable.
  EXPECT_EQ(refusal([&] { row->setter(bare.get(), shortValue(6).get()); }), "error 4");
  EXPECT_EQ(bare->sysVarByName(OdString(OD_T("GRIPSIZE")))->int16Value(), 5);
}

TEST_F(SysVarHostTest, UserTextsAndBindTypeWriteUndoBeforeTheirNotices) {
  // Undo recording is switched on and the open step finished first, so that the sets below write
  // records that can be replayed.
  m_db->impl()->suspendUndo(false);
  m_db->finishUndoStep();
  // Gives the variable a text that is not empty, so undo has something distinct from the initial
  // value to restore.
  setRaw("USERS3", textValue("first"));
  m_journal.clear();
  // Taken after the first set, so the growth checked below belongs to the second one alone.
  const OdInt32 before = recorder()->lastRecordPosition();
  setRaw("USERS3", textValue("second"));
  EXPECT_GT(recorder()->lastRecordPosition(), before);
  EXPECT_EQ(m_journal, (Journal{"will:USERS3", "changed:USERS3"}));
  EXPECT_EQ(narrow(read("USERS3")->stringValue()), "second");
  // Undo puts the old text back without notices.
  m_journal.clear();
  // The newest record holds the state before the second set, so "second" becomes "first" again.
  ASSERT_TRUE(replayNewestRecord());
  EXPECT_EQ(narrow(read("USERS3")->stringValue()), "first");
  EXPECT_TRUE(m_journal.empty());

  setRaw("BINDTYPE", shortValue(1));
  // Restores 0, the value from before the set on the line above.
  ASSERT_TRUE(replayNewestRecord());
  EXPECT_EQ(read("BINDTYPE")->int16Value(), 0);
  // A refused value writes no record.
  const OdInt32 last = recorder()->lastRecordPosition();
  // The position was read again after the replay, so it does not depend on the records of the
  // earlier steps.
  EXPECT_EQ(setting("BINDTYPE", shortValue(2)), "Requires 0 or 1 only.");
  EXPECT_EQ(recorder()->lastRecordPosition(), last);
}

TEST_F(SysVarHostTest, UserTextFromAWrongBufferFailsAfterTheWillChangeNotice) {
  setRaw("USERS1", textValue("kept"));
  m_journal.clear();
  // The text is taken from the buffer only after the first notice has gone out, so a reactor can
  // receive "will:" with no "changed:" to follow. It must not count on the two coming as a pair.
  EXPECT_EQ(setting("USERS1", shortValue(3)), "error 68");
  EXPECT_EQ(m_journal, Journal{"will:USERS1"});
  // The failure comes before the value is replaced, so the old text remains.
  EXPECT_EQ(narrow(read("USERS1")->stringValue()), "kept");
}

TEST_F(SysVarHostTest, UserTextsAndBindTypeNeedWriteAccess) {
  setOpenForWrite(false);
  // The write check precedes the notices: the journal is still empty after both refusals.
  EXPECT_EQ(setting("USERS5", textValue("x")), "error " + std::to_string(eNotOpenedForWrite));
  EXPECT_EQ(setting("BINDTYPE", shortValue(1)), "error " + std::to_string(eNotOpenedForWrite));
  // Restored before the checks below and before the database is torn down.
  setOpenForWrite(true);
  EXPECT_TRUE(m_journal.empty());
  EXPECT_EQ(narrow(read("USERS5")->stringValue()), "");
  EXPECT_EQ(read("BINDTYPE")->int16Value(), 0);
}

TEST_F(SysVarHostTest, NewDatabasesBelongToTheirHostAndAreAnnounced) {
  m_journal.clear();
  // Declared before the database it makes, so the database is released first when the test ends.
  OdStaticRxObject<OdDbHostAppServices> otherHost;
  OdDbDatabasePtr empty = otherHost.newDatabase(false, 0);
  EXPECT_EQ(empty->appServices(), &otherHost);
  // With false as the first argument the database gets no block table, while the code page is
  // still set from the system services.
  EXPECT_TRUE(empty->idOfBlockTable().isNull());
  EXPECT_EQ(empty->getDWGCODEPAGE(), systemServices()->platformCodePage());
  // The second argument arrives as MEASUREMENT, so 1 has to read back as 1.
  OdDbDatabasePtr metric = m_host.newDatabase(true, 1);
  EXPECT_EQ(metric->appServices(), &m_host);
  EXPECT_FALSE(metric->idOfBlockTable().isNull());
  EXPECT_EQ(metric->getMEASUREMENT(), 1);
  // Each database is announced once, after its contents are made.
  EXPECT_EQ(std::count(m_journal.begin(), m_journal.end(), std::string("created")), 2);
  // The first of the two databases came from another host and is in the same journal, so
  // announcements are not kept apart by host.
  EXPECT_EQ(m_journal.front(), "created");
  EXPECT_EQ(m_journal.back(), "created");
}

TEST_F(SysVarHostTest, HostServicesClassIsRegisteredOnce) {
  ASSERT_NE(OdDbHostAppServices::desc(), nullptr);
  EXPECT_EQ(narrow(OdDbHostAppServices::desc()->className()), "OdDbHostAppServices");
  // Being derived from the base descriptor is what lets the query below find the services under
  // the base interface.
  EXPECT_TRUE(OdDbHostAppServices::desc()->isDerivedFromClass(OdDbBaseHostAppServices::desc()));
  EXPECT_EQ(m_host.classDescriptor(), OdDbHostAppServices::desc());
  // The class is already registered at this point, so another registration must throw and leave
  // the existing descriptor in place.
  EXPECT_EQ(dbtest::codeOf([] { OdDbHostAppServices::rxInit(); }), eExtendedError);
  // The services answer for their own class and for the base interface.
  OdRxObject* self = m_host.queryInterface(OdDbBaseHostAppServices::desc());
  EXPECT_EQ(self, static_cast<OdRxObject*>(&m_host));
  // queryInterface() returns a counted reference that the caller has to release. The null check is
  // needed because the expectation above reports a failure but does not stop the test.
  if (self) self->releaseReference();
}

}  // namespace database_sys_var_host_test
