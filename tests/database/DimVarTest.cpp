// Dimension variables of the database: defaults of both measurement systems, validation and its
// texts, the order of write check, undo and notices, undo replay, the text size and style that keep
// the current text style's prior size in step, and the legacy DIMFIT and DIMUNIT values.

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "database/header/OdDbDimensionVariables.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/header/OdDbVariableNotices.h"
#include "database/core/OdEditorReactor.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/core/OdRxEventImpl.h"
#include "database/filers/OdDbUndoFiler.h"
#include "runtime/errors/OdErrorContext.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace database_dim_var_test {

namespace {

using dbtest::narrow;
using Journal = std::vector<std::string>;

// Writes the database's notices into the journal in the order they come. The general pair names
// any variable; the own pair is overridden for four variables only, so a change of another one
// leaves no ownWill or ownChanged entry.
class DimJournalReactor : public OdDbDatabaseReactor {
 public:
  // Not owned. It has to be set before the reactor is attached, as the notices use it without a
  // null check.
  Journal* journal = nullptr;
  void onHeaderVariableWillChange(const OdDbDatabase*, const OdString& name) override {
    journal->push_back("will:" + narrow(name));
  }
  void onHeaderVariableChanged(const OdDbDatabase*, const OdString& name) override {
    journal->push_back("changed:" + narrow(name));
  }
  void onWillChange_DIMADEC(const OdDbDatabase*) override { journal->push_back("ownWill:DIMADEC"); }
  void onChanged_DIMADEC(const OdDbDatabase*) override { journal->push_back("ownChanged:DIMADEC"); }
  void onWillChange_DIMTFILLCLR(const OdDbDatabase*) override { journal->push_back("ownWill:DIMTFILLCLR"); }
  void onChanged_DIMTFILLCLR(const OdDbDatabase*) override { journal->push_back("ownChanged:DIMTFILLCLR"); }
  void onWillChange_DIMALTMZS(const OdDbDatabase*) override { journal->push_back("ownWill:DIMALTMZS"); }
  void onChanged_DIMALTMZS(const OdDbDatabase*) override { journal->push_back("ownChanged:DIMALTMZS"); }
  void onWillChange_TEXTSTYLE(const OdDbDatabase*) override { journal->push_back("ownWill:TEXTSTYLE"); }
  void onChanged_TEXTSTYLE(const OdDbDatabase*) override { journal->push_back("ownChanged:TEXTSTYLE"); }
};

// Writes the editor-level notices into the same journal under an event prefix, so one list shows
// how the two channels interleave.
class EventJournal : public OdEditorReactor {
 public:
  Journal* journal = nullptr;
  void onSysvarAboutToChange(OdDbDatabase*, const OdString& name) override {
    journal->push_back("event.will:" + narrow(name));
  }
  void onSysvarChanged(OdDbDatabase*, const OdString& name) override {
    journal->push_back("event.changed:" + narrow(name));
  }
};

// Seventeen significant digits tell any two different doubles apart; std::to_string would cut
// 0.03937007874016 to 0.039370.
std::string num(double v) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.17g", v);
  return text;
}

using dbtest::refusal;

}  // namespace

// Attaches both reactors to one journal around each test. A test clears m_journal before the step
// it wants to look at, because every earlier setter has written to it too.
class DimVarTest : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    // A fatal failure in the base set-up only returns from that function, so without this check
    // the lines below could use a database that was never made.
    if (HasFatalFailure()) return;
    m_reactor.journal = &m_journal;
    m_db->appendDatabaseReactor(&m_reactor);
    m_event = OdSmartPtr<OdRxEventImpl>::cast(findRxEventObject());
    ASSERT_FALSE(m_event.isNull());
    m_events = OdRxObjectImpl<EventJournal>::createObject();
    m_events->journal = &m_journal;
    m_event->addReactor(m_events);
  }
  void TearDown() override {
    // The event object is found, not made by the fixture, so the reactor must be taken off before
    // m_journal, which it points to, is destroyed.
    m_event->removeReactor(m_events);
    m_event = nullptr;
    m_events = nullptr;
    NewDatabaseFixture::TearDown();
  }
  // Switches the flag on the database object itself, with no open or close, so that a test can
  // meet the write check and then go on.
  void setOpenForWrite(bool write) {
    OdDbObjectImpl::getImpl(m_db.heldObject())->setFlags(OdDbObjectImpl::kOpenForWrite, write);
  }
  OdDbUndoFiler* recorder() const { return m_db->impl()->m_undo.recorder; }
  bool replayNewestRecord() { return dbtest::replayNewestUndoRecord(m_db.get()); }
  // The record is closed when the local pointers go out of scope on return. It then takes the
  // TEXTSIZE of that moment as its prior size, so the place of this call among the setTEXTSIZE
  // calls matters.
  OdDbObjectId addTextStyle(const OdChar* name) {
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::newInstance();
    style->setRecordName(OdString(name));
    OdDbSymbolTablePtr table =
        OdDbSymbolTable::castOrThrow(m_db->idOfTextStyleTable().fetchObjectOrThrow(OdDb::kForWrite).heldObject());
    return table->addRecord(style);
  }
  double priorSizeOf(const OdDbObjectId& id) {
    return OdSmartPtr<OdDbTextStyleTableRecord>::cast(id.fetchObjectOrThrow(OdDb::kForRead).heldObject())->priorSize();
  }

  Journal m_journal;
  OdStaticRxObject<DimJournalReactor> m_reactor;
  OdSmartPtr<OdRxEventImpl> m_event;
  OdSmartPtr<EventJournal> m_events;
};

TEST(DimVarTable, FollowsTheNoticeListWithItsUndoCodes) {
  std::vector<std::string> notices;
// Expands the notice list into its names in list order, to be compared with the table row by row.
#define DIM_TEST_NAME(NAME) notices.push_back(#NAME);
  ODDB_DIMENSION_VARIABLE_NOTICES(DIM_TEST_NAME)
#undef DIM_TEST_NAME
  int count = 0;
  const OdDbHeaderVariableInfo* rows = dimensionVariableInfo(count);
  ASSERT_EQ(count, 78);
  ASSERT_EQ(notices.size(), 78u);
  for (int n = 0; n < count; ++n) {
    EXPECT_EQ(rows[n].name, notices[n]);
    // The undo code follows from the position: row 0 has 274 and row 77 has 351, the code of
    // DIMALTMZS. A variable put in the middle would shift the code of every later one.
    EXPECT_EQ(rows[n].undoCode, 274 + n) << rows[n].name;
  }
  EXPECT_EQ(findDimensionVariable("DIMALTMZS")->undoCode, 351);
  EXPECT_EQ(findDimensionVariable("dimadec"), nullptr);
}

// The Default column, imperial and metric, for the variables whose defaults differ and a few that
// do not.
TEST_F(DimVarTest, DefaultsOfBothMeasurementSystems) {
  using Get = std::function<std::string(OdDbDatabase*)>;
  // Values are compared as text so that numbers, colours and ids fit one table.
  struct Case {
    const char* name;
    Get get;
    std::string imperial;
    std::string metric;
  };
  auto i = [](auto value) { return std::to_string(value); };
  const Case cases[] = {
      {"DIMADEC", [i](OdDbDatabase* d) { return i(d->getDIMADEC()); }, "0", "0"},
      {"DIMALTD", [i](OdDbDatabase* d) { return i(d->getDIMALTD()); }, "2", "3"},
      {"DIMALTF", [](OdDbDatabase* d) { return num(d->getDIMALTF()); }, num(25.4), num(0.03937007874016)},
      {"DIMALTTD", [i](OdDbDatabase* d) { return i(d->getDIMALTTD()); }, "2", "3"},
      {"DIMALTU", [i](OdDbDatabase* d) { return i(d->getDIMALTU()); }, "2", "2"},
      {"DIMASZ", [](OdDbDatabase* d) { return num(d->getDIMASZ()); }, num(0.18), num(2.5)},
      {"DIMATFIT", [i](OdDbDatabase* d) { return i(d->getDIMATFIT()); }, "3", "3"},
      {"DIMCEN", [](OdDbDatabase* d) { return num(d->getDIMCEN()); }, num(0.09), num(2.5)},
      {"DIMCLRD", [i](OdDbDatabase* d) { return i(d->getDIMCLRD().methodCode()); }, "193", "193"},
      {"DIMTFILLCLR", [i](OdDbDatabase* d) { return i(d->getDIMTFILLCLR().methodCode()); }, "193", "193"},
      {"DIMDEC", [i](OdDbDatabase* d) { return i(d->getDIMDEC()); }, "4", "2"},
      {"DIMDLI", [](OdDbDatabase* d) { return num(d->getDIMDLI()); }, num(0.38), num(3.75)},
      {"DIMDSEP", [i](OdDbDatabase* d) { return i(static_cast<int>(d->getDIMDSEP())); }, "46", "44"},
      {"DIMEXE", [](OdDbDatabase* d) { return num(d->getDIMEXE()); }, num(0.18), num(1.25)},
      {"DIMEXO", [](OdDbDatabase* d) { return num(d->getDIMEXO()); }, num(0.0625), num(0.625)},
      {"DIMGAP", [](OdDbDatabase* d) { return num(d->getDIMGAP()); }, num(0.09), num(0.625)},
      {"DIMLUNIT", [i](OdDbDatabase* d) { return i(d->getDIMLUNIT()); }, "2", "2"},
      {"DIMLWD", [i](OdDbDatabase* d) { return i(d->getDIMLWD()); }, "-2", "-2"},
      {"DIMLWE", [i](OdDbDatabase* d) { return i(d->getDIMLWE()); }, "-2", "-2"},
      {"DIMSCALE", [](OdDbDatabase* d) { return num(d->getDIMSCALE()); }, num(1.0), num(1.0)},
      {"DIMTAD", [i](OdDbDatabase* d) { return i(d->getDIMTAD()); }, "0", "1"},
      {"DIMTDEC", [i](OdDbDatabase* d) { return i(d->getDIMTDEC()); }, "4", "2"},
      {"DIMTIH", [i](OdDbDatabase* d) { return i(d->getDIMTIH()); }, "1", "0"},
      {"DIMTOFL", [i](OdDbDatabase* d) { return i(d->getDIMTOFL()); }, "0", "1"},
      {"DIMTOH", [i](OdDbDatabase* d) { return i(d->getDIMTOH()); }, "1", "0"},
      {"DIMTOLJ", [i](OdDbDatabase* d) { return i(d->getDIMTOLJ()); }, "1", "0"},
      {"DIMTXT", [](OdDbDatabase* d) { return num(d->getDIMTXT()); }, num(0.18), num(2.5)},
      {"DIMTZIN", [i](OdDbDatabase* d) { return i(d->getDIMTZIN()); }, "0", "8"},
      {"DIMZIN", [i](OdDbDatabase* d) { return i(d->getDIMZIN()); }, "0", "8"},
      {"DIMJOGANG", [](OdDbDatabase* d) { return num(d->getDIMJOGANG()); }, num(0.7853981633974483),
       num(0.7853981633974483)},
      {"DIMMZF", [](OdDbDatabase* d) { return num(d->getDIMMZF()); }, num(100.0), num(100.0)},
      {"DIMBLK", [](OdDbDatabase* d) { return std::string(d->getDIMBLK().isNull() ? "null" : "id"); }, "null", "null"},
      {"TEXTSIZE", [](OdDbDatabase* d) { return num(d->getTEXTSIZE()); }, num(0.2), num(2.5)},
  };
  // m_db was set up by the base fixture and serves as the imperial side; this one is made with
  // measurement 1.
  OdDbDatabasePtr metric = dbtest::newDatabase();
  metric->createInitialContents(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.get(m_db), c.imperial);
    EXPECT_EQ(c.get(metric), c.metric);
  }
  // A database as constructed holds the imperial column; its set-up gives DIMTXSTY the "Standard"
  // text style, the same as TEXTSTYLE.
  OdDbDatabasePtr bare = dbtest::newDatabase();
  EXPECT_EQ(bare->getDIMDEC(), 4);
  EXPECT_EQ(bare->getDIMDSEP(), u'.');
  EXPECT_FALSE(m_db->getDIMTXSTY().isNull());
  EXPECT_EQ(m_db->getDIMTXSTY(), m_db->getTEXTSTYLE());
  EXPECT_EQ(metric->getDIMTXSTY(), metric->getTEXTSTYLE());
}

// The Valid values column: what is taken, and the text of what is refused (lower-case names).
TEST_F(DimVarTest, ValidValuesAndTheirErrors) {
  // Ids of a layer, a linetype and a text style from this database. The lambdas capture them to
  // offer a variable a record of the right or the wrong table.
  OdDbObjectId layerZero = m_db->getCLAYER();
  OdDbObjectId byLayer = m_db->getCELTYPE();
  OdDbObjectId standard = m_db->getTEXTSTYLE();
  struct Case {
    const char* name;
    std::function<void(OdDbDatabase*)> set;
    const char* expected;
  };
  // The upper limit of DIMJOGANG is 90 degrees with a small tolerance. 1.57079632685 lies about
  // 5.5e-11 above it and is taken; 1.5708 lies about 3.7e-6 above it and is refused, although the
  // message prints the limit, rounded to six digits, as that very number. 0.0698 is about 4
  // degrees, below the lower limit of 5.
  const Case cases[] = {
      {"DIMADEC 9", [](OdDbDatabase* d) { d->setDIMADEC(9); }, "Requires an integer between 0 and 8."},
      {"DIMADEC -1", [](OdDbDatabase* d) { d->setDIMADEC(-1); }, "Requires an integer between 0 and 8."},
      {"DIMADEC 8", [](OdDbDatabase* d) { d->setDIMADEC(8); }, "accepted"},
      {"DIMALTU 0", [](OdDbDatabase* d) { d->setDIMALTU(0); }, "Requires an integer between 1 and 8."},
      {"DIMALTZ 16", [](OdDbDatabase* d) { d->setDIMALTZ(16); }, "Requires an integer between 0 and 15."},
      {"DIMTOLJ 3", [](OdDbDatabase* d) { d->setDIMTOLJ(3); }, "Requires an integer between 0 and 2."},
      {"DIMLUNIT 7", [](OdDbDatabase* d) { d->setDIMLUNIT(7); }, "Requires an integer between 1 and 6."},
      {"DIMALTF 0", [](OdDbDatabase* d) { d->setDIMALTF(0.0); },
       "Requires a real between 2.22507e-308 and 1.79769e+308."},
      {"DIMALTF infinity", [](OdDbDatabase* d) { d->setDIMALTF(HUGE_VAL); },
       "Requires a real between 2.22507e-308 and 1.79769e+308."},
      {"DIMASZ 0", [](OdDbDatabase* d) { d->setDIMASZ(0.0); }, "accepted"},
      {"DIMASZ -0.1", [](OdDbDatabase* d) { d->setDIMASZ(-0.1); }, "Requires a real between 0 and 1.79769e+308."},
      {"DIMTSZ 0", [](OdDbDatabase* d) { d->setDIMTSZ(0.0); }, "accepted"},
      {"DIMDLI 0", [](OdDbDatabase* d) { d->setDIMDLI(0.0); }, "accepted"},
      {"DIMEXE 0", [](OdDbDatabase* d) { d->setDIMEXE(0.0); }, "accepted"},
      {"DIMEXO 0", [](OdDbDatabase* d) { d->setDIMEXO(0.0); }, "accepted"},
      {"DIMRND 0", [](OdDbDatabase* d) { d->setDIMRND(0.0); }, "accepted"},
      {"DIMSCALE 0", [](OdDbDatabase* d) { d->setDIMSCALE(0.0); }, "accepted"},
      {"DIMSCALE -1", [](OdDbDatabase* d) { d->setDIMSCALE(-1.0); }, "Cannot set dimscale to that value."},
      {"DIMTXT 0", [](OdDbDatabase* d) { d->setDIMTXT(0.0); }, "Cannot set dimtxt to that value."},
      {"DIMTFAC 0", [](OdDbDatabase* d) { d->setDIMTFAC(0.0); }, "Cannot set dimtfac to that value."},
      {"DIMFXLON 2", [](OdDbDatabase* d) { d->setDIMFXLON(2); }, "Requires 0 or 1 only."},
      {"DIMTXTDIRECTION 2", [](OdDbDatabase* d) { d->setDIMTXTDIRECTION(2); }, "Requires 0 or 1 only."},
      {"DIMSAH 2", [](OdDbDatabase* d) { d->setDIMSAH(2); }, "accepted"},
      {"DIMJOGANG above 90 degrees within tolerance", [](OdDbDatabase* d) { d->setDIMJOGANG(1.57079632685); },
       "accepted"},
      {"DIMJOGANG 1.5708", [](OdDbDatabase* d) { d->setDIMJOGANG(1.5708); },
       "Requires a real between 0.0872665 and 1.5708."},
      {"DIMJOGANG 4 degrees", [](OdDbDatabase* d) { d->setDIMJOGANG(0.0698); },
       "Requires a real between 0.0872665 and 1.5708."},
      {"DIMLWD 211", [](OdDbDatabase* d) { d->setDIMLWD(211); }, "accepted"},
      {"DIMLWD -3", [](OdDbDatabase* d) { d->setDIMLWD(-3); }, "accepted"},
      {"DIMLWD 212", [](OdDbDatabase* d) { d->setDIMLWD(212); }, "Cannot set dimlwd to that value."},
      {"DIMLWE 1", [](OdDbDatabase* d) { d->setDIMLWE(1); }, "Cannot set dimlwe to that value."},
      {"DIMBLK null", [](OdDbDatabase* d) { d->setDIMBLK(OdDbObjectId()); }, "accepted"},
      {"DIMBLK a layer", [layerZero](OdDbDatabase* d) { d->setDIMBLK(layerZero); }, "Cannot set dimblk to that value."},
      {"DIMLTYPE a linetype", [byLayer](OdDbDatabase* d) { d->setDIMLTYPE(byLayer); }, "accepted"},
      {"DIMLTEX1 a text style", [standard](OdDbDatabase* d) { d->setDIMLTEX1(standard); },
       "Cannot set dimltex1 to that value."},
      {"DIMTXSTY null", [](OdDbDatabase* d) { d->setDIMTXSTY(OdDbObjectId()); }, "accepted"},
      {"DIMTXSTY a layer", [layerZero](OdDbDatabase* d) { d->setDIMTXSTY(layerZero); },
       "Cannot set dimtxsty to that value."},
      {"TEXTSTYLE null", [](OdDbDatabase* d) { d->setTEXTSTYLE(OdDbObjectId()); },
       "Cannot set TEXTSTYLE to that value."},
  };
  // The cases share one database, so an accepted value stays for the cases after it and for the
  // checks below the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_journal.clear();
    // refusal gives the word accepted when nothing is thrown, and otherwise the error's text, so
    // one string covers both outcomes.
    const std::string outcome = refusal([&] { c.set(m_db); });
    EXPECT_EQ(outcome, c.expected);
    // A refusal stores nothing and nobody hears of it.
    if (outcome != "accepted") {
      EXPECT_TRUE(m_journal.empty());
    }
  }
  // Of the DIMADEC cases 9, -1 and 8 only the last was stored. DIMSAH keeps 2 as it is, not turned
  // into 1, and DIMTXT still has its imperial default after the refused 0.
  EXPECT_EQ(m_db->getDIMADEC(), 8);
  EXPECT_EQ(m_db->getDIMSAH(), 2);
  EXPECT_EQ(m_db->getDIMTXT(), 0.18);
  EXPECT_EQ(m_db->getDIMTXSTY(), OdDbObjectId());
  EXPECT_EQ(m_db->getTEXTSTYLE(), standard);
}

TEST_F(DimVarTest, WriteCheckAndUndoComeBeforeTheNotices) {
  m_db->setDIMADEC(3);
  // Before and after the store the order is the same: the general notice, the variable's own, then
  // the editor's event.
  const Journal expected = {"will:DIMADEC",    "ownWill:DIMADEC",    "event.will:DIMADEC",
                            "changed:DIMADEC", "ownChanged:DIMADEC", "event.changed:DIMADEC"};
  EXPECT_EQ(m_journal, expected);

  // Not open for write: the write check refuses before any notice.
  m_journal.clear();
  setOpenForWrite(false);
  // 5 differs from the stored 3, so the setter gets as far as the write check; the final check
  // shows that 3 was kept.
  EXPECT_EQ(dbtest::codeOf([&] { m_db->setDIMADEC(5); }), eNotOpenedForWrite);
  EXPECT_TRUE(m_journal.empty());
  // The same value needs no write access; a text differing only in case is a change.
  EXPECT_NO_THROW(m_db->setDIMADEC(3));
  setOpenForWrite(true);
  m_db->setDIMPOST(OdString(OD_T("mm")));
  m_journal.clear();
  m_db->setDIMPOST(OdString(OD_T("MM")));
  // Four entries and not six, because the reactor has no own pair for DIMPOST.
  EXPECT_EQ(m_journal, (Journal{"will:DIMPOST", "event.will:DIMPOST", "changed:DIMPOST", "event.changed:DIMPOST"}));
  EXPECT_EQ(m_db->getDIMADEC(), 3);
}

// Each setter reaches its own variable's notices and no other's: a middle and the last name of the
// list, and one whose notices this reactor does not take.
TEST_F(DimVarTest, EachSetterSendsItsOwnVariablesNotices) {
  OdCmColor red;
  red.setColorIndexValue(1);
  const struct {
    const char* name;
    std::function<void(OdDbDatabase*)> set;
    Journal expected;
  } cases[] = {
      {"DIMTFILLCLR",
       [&](OdDbDatabase* d) { d->setDIMTFILLCLR(red); },
       {"will:DIMTFILLCLR", "ownWill:DIMTFILLCLR", "event.will:DIMTFILLCLR", "changed:DIMTFILLCLR",
        "ownChanged:DIMTFILLCLR", "event.changed:DIMTFILLCLR"}},
      {"DIMALTMZS",
       [](OdDbDatabase* d) { d->setDIMALTMZS(OdString(OD_T("cm"))); },
       {"will:DIMALTMZS", "ownWill:DIMALTMZS", "event.will:DIMALTMZS", "changed:DIMALTMZS", "ownChanged:DIMALTMZS",
        "event.changed:DIMALTMZS"}},
      {"DIMALTMZF",
       [](OdDbDatabase* d) { d->setDIMALTMZF(25.0); },
       {"will:DIMALTMZF", "event.will:DIMALTMZF", "changed:DIMALTMZF", "event.changed:DIMALTMZF"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_journal.clear();
    c.set(m_db);
    // The journal must match entry for entry, so a notice sent under a neighbouring variable's
    // name fails the case.
    EXPECT_EQ(m_journal, c.expected);
  }
}

TEST_F(DimVarTest, UndoReplaysTheOldValueOfEachKind) {
  struct Case {
    const char* name;
    std::function<void(OdDbDatabase*)> set;
    std::function<std::string(OdDbDatabase*)> get;
  };
  const OdDbObjectId standard = m_db->getTEXTSTYLE();
  OdCmColor red;
  red.setColorIndexValue(1);
  // One variable for each way a value is stored. An undo record has to give back the very value,
  // so DIMSAH must return to 2 and not to 1, and the colour is compared by its raw value.
  const Case cases[] = {
      {"Int16", [](OdDbDatabase* d) { d->setDIMDEC(7); },
       [](OdDbDatabase* d) { return std::to_string(d->getDIMDEC()); }},
      {"unsigned byte", [](OdDbDatabase* d) { d->setDIMZIN(15); },
       [](OdDbDatabase* d) { return std::to_string(d->getDIMZIN()); }},
      {"bool holding 2", [](OdDbDatabase* d) { d->setDIMSAH(0); },
       [](OdDbDatabase* d) { return std::to_string(d->getDIMSAH()); }},
      {"double", [](OdDbDatabase* d) { d->setDIMGAP(-1.5); }, [](OdDbDatabase* d) { return num(d->getDIMGAP()); }},
      {"character", [](OdDbDatabase* d) { d->setDIMDSEP(u','); },
       [](OdDbDatabase* d) { return std::to_string(d->getDIMDSEP()); }},
      {"lineweight", [](OdDbDatabase* d) { d->setDIMLWD(25); },
       [](OdDbDatabase* d) { return std::to_string(d->getDIMLWD()); }},
      {"text", [](OdDbDatabase* d) { d->setDIMAPOST(OdString(OD_T("in"))); },
       [](OdDbDatabase* d) { return narrow(d->getDIMAPOST()); }},
      {"id", [](OdDbDatabase* d) { d->setDIMTXSTY(OdDbObjectId()); },
       [standard](OdDbDatabase* d) { return std::string(d->getDIMTXSTY() == standard ? "standard" : "other"); }},
      {"colour", [red](OdDbDatabase* d) { d->setDIMCLRT(red); },
       [](OdDbDatabase* d) { return std::to_string(d->getDIMCLRT().rawValue()); }},
  };
  // Old values that a narrower record would lose.
  m_db->setDIMSAH(2);
  // 211 does not fit a signed byte, as the 2 above does not fit a bool. Both are set while nothing
  // is recorded yet, so they are the old values that the records must carry.
  m_db->setDIMLWD(211);
  // Recording starts here, after the preparation, so the newest record in each pass belongs to the
  // case itself.
  m_db->impl()->suspendUndo(false);
  m_db->finishUndoStep();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = c.get(m_db);
    const OdInt32 position = recorder()->lastRecordPosition();
    c.set(m_db);
    // A setter given the value already held would let the last check pass without any undo, hence
    // this assertion.
    ASSERT_NE(c.get(m_db), before);
    // The position must have moved on; otherwise the replay would take a record of some earlier
    // change.
    ASSERT_GT(recorder()->lastRecordPosition(), position);
    ASSERT_TRUE(replayNewestRecord());
    EXPECT_EQ(c.get(m_db), before);
  }
}

TEST_F(DimVarTest, ReplayValidatesTheRecordedValue) {
  m_db->impl()->suspendUndo(false);
  m_db->finishUndoStep();
  OdDbUndoFiler* undo = recorder();
  ASSERT_NE(undo, nullptr);
  const OdInt32 start = static_cast<OdInt32>(undo->position());
  // A record is the variable's undo code followed by its value. Written by hand, it can hold 9,
  // outside DIMDEC's range of 0 to 8.
  undo->writeInt16(findDimensionVariable("DIMDEC")->undoCode);
  undo->writeInt16(9);
  undo->seekTo(start, OdDbDwgFiler::kSeekFromStart);
  OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(m_db.heldObject());
  // applyUndoRecord is called directly here, so the test itself sets the flag for the length of
  // the call and clears it afterwards.
  impl->setFlags(OdDbObjectImpl::kChangedByUndo, true);
  EXPECT_EQ(refusal([&] { m_db->applyUndoRecord(undo, OdDbDatabase::desc()); }),
            "Requires an integer between 0 and 8.");
  impl->setFlags(OdDbObjectImpl::kChangedByUndo, false);
  EXPECT_EQ(m_db->getDIMDEC(), 4);
}

TEST_F(DimVarTest, TextSizeAndStyleKeepThePriorSizeInStep) {
  const OdDbObjectId standard = m_db->getTEXTSTYLE();
  // A style record takes the current text size as its prior size when it is closed after a change.
  m_db->setTEXTSIZE(3.5);
  // Made while TEXTSIZE is 3.5, which becomes its prior size. The next line changes only the
  // current style, Standard, so Large keeps 3.5 while Standard goes to 5.
  const OdDbObjectId large = addTextStyle(OD_T("Large"));
  m_db->setTEXTSIZE(5.0);
  EXPECT_EQ(priorSizeOf(standard), 5.0);
  EXPECT_EQ(priorSizeOf(large), 3.5);

  // Within 1e-10 nothing changes.
  m_journal.clear();
  // The difference of 1e-11 counts as equal, so the setter returns before any store or notice and
  // exactly 5.0 remains.
  m_db->setTEXTSIZE(5.0 + 1e-11);
  EXPECT_TRUE(m_journal.empty());
  EXPECT_EQ(m_db->getTEXTSIZE(), 5.0);

  // A new style brings its prior size with it, with the notices of TEXTSTYLE only.
  m_db->setTEXTSTYLE(large);
  // TEXTSIZE follows the prior size of the new style. No TEXTSIZE notice announces this, so a
  // reader of the journal learns of it only through TEXTSTYLE.
  EXPECT_EQ(m_db->getTEXTSIZE(), 3.5);
  const Journal expected = {"will:TEXTSTYLE",    "ownWill:TEXTSTYLE",    "event.will:TEXTSTYLE",
                            "changed:TEXTSTYLE", "ownChanged:TEXTSTYLE", "event.changed:TEXTSTYLE"};
  EXPECT_EQ(m_journal, expected);
  EXPECT_EQ(priorSizeOf(standard), 5.0);

  // Undo of a style change brings the old style and its prior size back.
  m_db->impl()->suspendUndo(false);
  m_db->finishUndoStep();
  m_db->setTEXTSTYLE(standard);
  EXPECT_EQ(m_db->getTEXTSIZE(), 5.0);
  // One record covers both: replaying it returns the style to Large and the size to 3.5.
  ASSERT_TRUE(replayNewestRecord());
  EXPECT_EQ(m_db->getTEXTSTYLE(), large);
  EXPECT_EQ(m_db->getTEXTSIZE(), 3.5);

  // Without a current text style the open fails after the store and the notices.
  OdDbDatabasePtr bare = dbtest::newDatabase();
  // Unlike a refused value, this error leaves the new size stored, so a caller can't take the
  // throw to mean that nothing changed.
  EXPECT_EQ(dbtest::codeOf([&] { bare->setTEXTSIZE(1.0); }), eNullObjectId);
  EXPECT_EQ(bare->getTEXTSIZE(), 1.0);
}

TEST(DimVarLegacy, DimfitAndDimunitMapOntoTheirFields) {
  struct Fit {
    OdInt16 dimfit;
    OdInt16 atfit;
    OdInt16 tmove;
    OdInt16 readBack;
  };
  // DIMFIT 4 becomes DIMATFIT 3 with DIMTMOVE 1, and 5 the same with 2; DIMTMOVE is what tells 3,
  // 4 and 5 apart on the way back. 6 and -1 both land on 3 and 0, so they read back as 3.
  const Fit fits[] = {{0, 0, 0, 0}, {3, 3, 0, 3}, {4, 3, 1, 4}, {5, 3, 2, 5}, {6, 3, 0, 3}, {-1, 3, 0, 3}};
  for (const Fit& f : fits) {
    SCOPED_TRACE(f.dimfit);
    OdDimensionInfo info;
    info.applyLegacyDimfit(f.dimfit);
    EXPECT_EQ(info.m_DIMATFIT, f.atfit);
    EXPECT_EQ(info.m_DIMTMOVE, f.tmove);
    EXPECT_EQ(info.legacyDimfitValue(), f.readBack);
  }
  struct Unit {
    OdInt16 dimunit;
    OdInt16 lunit;
    OdInt16 frac;
    OdInt16 readBack;
  };
  // DIMFRAC 2 separates 6 from 4 when reading back, as both use DIMLUNIT 4. 7 and 8 go to DIMLUNIT
  // 5 and 6. 0 and 9 fall back to DIMLUNIT 2 and so read back as 2.
  const Unit units[] = {{1, 1, 0, 1}, {4, 4, 0, 4}, {6, 4, 2, 6}, {7, 5, 2, 7},
                        {8, 6, 0, 8}, {9, 2, 2, 2}, {0, 2, 2, 2}};
  for (const Unit& u : units) {
    SCOPED_TRACE(u.dimunit);
    OdDimensionInfo info;
    info.applyLegacyDimunit(u.dimunit);
    EXPECT_EQ(info.m_DIMLUNIT, u.lunit);
    EXPECT_EQ(info.m_DIMFRAC, u.frac);
    EXPECT_EQ(info.legacyDimunitValue(), u.readBack);
  }
  // Values outside the fields' ranges read back as the defaults of the old variables.
  OdDimensionInfo odd;
  // Written past the setters; setDIMLUNIT takes only 1 to 6.
  odd.m_DIMATFIT = 7;
  odd.m_DIMLUNIT = 9;
  EXPECT_EQ(odd.legacyDimfitValue(), 3);
  EXPECT_EQ(odd.legacyDimunitValue(), 2);
}

TEST_F(DimVarTest, CurrentVariablesAreCopiedIntoAStyleRecord) {
  m_db->setDIMSCALE(2.5);
  m_db->setDIMPOST(OdString(OD_T("<> mm")));
  m_db->setDIMTXT(0.3);
  // A record from newInstance belongs to no table yet and can be written at once, without being
  // opened.
  OdDbDimStyleTableRecordPtr record = OdDbDimStyleTableRecord::newInstance();
  m_db->copyDimensionVariablesTo(record.get());
  EXPECT_EQ(record->fetchDimscale(), 2.5);
  EXPECT_EQ(narrow(record->fetchDimpost()), "<> mm");
  EXPECT_EQ(record->fetchDimtxt(), 0.3);

  // A record open only for read is refused before anything is copied.
  OdDbObjectId styleId = m_db->getDIMSTYLE();
  ASSERT_FALSE(styleId.isNull());
  OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::tryCast(styleId.fetchObjectOrThrow(OdDb::kForRead).get());
  ASSERT_FALSE(style.isNull());
  const double before = style->fetchDimscale();
  // A try block rather than EXPECT_THROW, since the error's code matters too; ADD_FAILURE reports
  // the case in which nothing is thrown.
  try {
    m_db->copyDimensionVariablesTo(style.get());
    ADD_FAILURE() << "copied into a record open for read";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eNotOpenedForWrite);
  }
  // The database holds DIMSCALE 2.5 by now, so a copy that had begun would show here.
  EXPECT_EQ(style->fetchDimscale(), before);
  EXPECT_THROW(m_db->copyDimensionVariablesTo(nullptr), OdError);
}

TEST_F(DimVarTest, LocalDatesMatchTheirVariablesReadByName) {
  OdJulianDateTime created;
  // The two times lie close to midnight, so that a shift to local time can also change the date:
  // one hour ahead makes 23:30 the next day's 00:30, one hour behind makes 00:15 the previous
  // day's 23:15.
  created.setCalendarDate(3, 14, 2021);
  created.setTimeOfDay(23, 30, 0, 0);
  OdJulianDateTime updated;
  updated.setCalendarDate(7, 1, 2024);
  updated.setTimeOfDay(0, 15, 0, 0);
  // The header keeps both dates in universal time. They are written directly, as the test needs
  // fixed values.
  m_db->impl()->m_header.TDUCREATE = created;
  m_db->impl()->m_header.TDUUPDATE = updated;
  struct Case {
    const char* name;
    OdJulianDateTime (OdDbDatabase::*local)() const;
    OdJulianDateTime universal;
  } cases[] = {{"TDCREATE", &OdDbDatabase::localCreationDate, created},
               {"TDUPDATE", &OdDbDatabase::localUpdateDate, updated}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdJulianDateTime expected = c.universal;
    // The expected value goes through the same conversion, so the test does not depend on the zone
    // it runs in.
    expected.universalToLocal();
    const OdJulianDateTime local = ((*m_db).*c.local)();
    EXPECT_TRUE(local.isEqualTo(expected));
    OdResBufPtr value = m_db->sysVarByName(OdString(c.name));
    ASSERT_FALSE(value.isNull());
    // By name, the local date comes as a real number, the Julian day with its fraction, and must
    // equal the direct call's value exactly.
    EXPECT_EQ(value->doubleValue(), local.asJulianDayValue());
  }
}

}  // namespace database_dim_var_test
