// The HEADER section reader and the pre-scan over small crafted sections, in both encodings.
#include <gtest/gtest.h>

#include <strings.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "database/color/OdCmColor.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/nongraphical/OdDbDatabaseSummaryInfo.h"
#include "database/core/OdDbHostAppServices.h"
#include "fileio/dxf/DxfHeaderKeptValues.h"
#include "fileio/dxf/OdDxfHeaderReader.h"
#include "runtime/errors/OdError.h"
#include "runtime/base/OdJulianDateTime.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/fileio/DxfHeaderTestSupport.h"
#include "tests/support/TestText.h"

namespace fileio_dxf_header_read_test {

using dxhtest::Encoding;
using dxhtest::HeaderFiler;
using dxhtest::Items;

namespace {

// The file gives angles in degrees and the database holds radians, so expected angles are written
// as fractions of this: 90 becomes kPi / 2.
constexpr double kPi = 3.14159265358979323846;

using dbtest::narrow;

// Keeps every finding with its four texts.
class RecordingAudit : public OdDbAuditInfo {
 public:
  struct Finding {
    std::string name, value, validation, defaultText;
  };
  // The override stores the texts and leaves the totals alone, so the foundErrorTotal() and
  // fixedErrorTotal() that the tests check are counted outside it.
  void reportNamedError(const OdString& name, const OdString& value, const OdString& validation,
                        const OdString& defaultText) override {
    findings.push_back({narrow(name), narrow(value), narrow(validation), narrow(defaultText)});
  }
  std::vector<Finding> findings;
};

// Stands in for the host application. It receives the messages that the reader sends when it is
// given no audit information.
class RecordingHost : public OdDbHostAppServices {
 public:
  void warnObject(const OdString& text) override { warnings.push_back(narrow(text)); }
  std::vector<std::string> warnings;
};

using dbtest::codeOf;

class DxfHeaderReadTest : public DatabaseModuleFixture {
 protected:
  // The base fixture is set up first because fresh() makes a database, which needs the module
  // environment. TearDown() goes the other way round.
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    fresh();
  }
  void TearDown() override {
    // Drops the fixture's reference while the environment still stands; left to the member's
    // destructor, it would go only after the base TearDown() had run.
    db = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  // A new empty database and new kept values.
  void fresh() {
    // Both are replaced together. Names held from an earlier read would otherwise still be there
    // for the next one, as the reader writes into the same kept object.
    db = dbtest::newDatabase();
    kept = DxfHeaderKeptValues();
  }
  // Reads the section (ENDSEC added) and checks that the ENDSEC is left pending.
  void read(Encoding e, Items items, int version = 23, OdDbAuditInfo* audit = nullptr) {
    // The items are taken by value, so the ENDSEC goes into this copy and the caller's list is
    // unchanged.
    items.push_back({0, "ENDSEC"});
    try {
      HeaderFiler h(e, items, db.get(), version);
      dxfReadHeaderSection(h.filer(), db.get(), kept, audit);
      // The reader has to stop in front of the ENDSEC: the code is still waiting here, and
      // readString() then takes its text. An ASSERT that fails leaves this helper only, not the
      // test that called it.
      ASSERT_EQ(h.filer()->nextGroupCode(), 0);
      EXPECT_EQ(h.filer()->readString(), OdString(OD_T("ENDSEC")));
    } catch (const OdError& error) {
      // Turns an unexpected error into a test failure with its code and text, and the calling test
      // goes on. Tests that expect an error must therefore build their own HeaderFiler and not use
      // this helper.
      ADD_FAILURE() << "OdError " << error.code() << ": " << narrow(error.fullDescription());
    }
  }
  // Gives access to the header fields themselves, for values that the tests check without a getter
  // of the database.
  OdDbDatabaseHeaderState* impl() const { return OdDbDatabaseHeaderState::of(db.get()); }

  OdDbDatabasePtr db;
  DxfHeaderKeptValues kept;
};

TEST_F(DxfHeaderReadTest, ValuesOfEveryKindReachTheirPlaces) {
  for (Encoding e : dxhtest::kEncodings) {
    SCOPED_TRACE(dxhtest::nameOf(e));
    fresh();
    // All variables share one section, so a reader that takes one group too many or too few for a
    // variable also upsets those after it. The codes cover reals, 16-bit and 8-bit integers, a
    // boolean, texts, points with and without Z, colours and dates.
    read(e, {{9, "$ANGBASE"},
             {50, "90.0"},
             {9, "$LTSCALE"},
             {40, "2.5"},
             {9, "$ATTMODE"},
             {70, "2"},
             {9, "$ANGDIR"},
             {70, "256"},  // not 0: true
             {9, "$DIMTOL"},
             {70, "256"},  // low 8 bits 0: false
             {9, "$DIMTAD"},
             {70, "259"},  // low 8 bits: 3
             {9, "$INSUNITS"},
             {70, "4"},
             {9, "$CEPSNTYPE"},
             {380, "3"},
             {9, "$DIMASSOC"},
             {280, "1"},
             {9, "$DRAWORDERCTL"},
             {280, "1"},
             {9, "$HIDETEXT"},
             {280, "0"},
             {9, "$EXTNAMES"},
             {290, "0"},
             {9, "$EXTMIN"},
             {10, "1.5"},
             {20, "-2"},
             {30, "3"},
             {9, "$INSBASE"},
             {10, "7"},
             {20, "8"},  // no Z group
             {9, "$PLIMMAX"},
             {10, "30"},
             {20, "20"},
             {9, "$DIMPOST"},
             {1, "<> mm"},
             {9, "$MENU"},
             {1, "mymenu"},
             {9, "$OBSCOLOR"},
             {70, "5"},
             {9, "$DIMCLRD"},
             {70, "257"},
             {9, "$DIMCLRT"},
             {70, "3"},
             {9, "$CECOLOR"},
             {62, "5"},
             {9, "$DWGCODEPAGE"},
             {3, "ansi_1251"},
             {9, "$LIMMAX"},
             {10, "100"},
             {20, "50"},
             {9, "$UCSXDIR"},
             {10, "0"},
             {20, "1"},
             {30, "0"},
             {9, "$TILEMODE"},
             {70, "0"},
             {9, "$TEXTSIZE"},
             {40, "0.3"},
             {9, "$SORTENTS"},
             {280, "95"},
             {9, "$REQUIREDVERSIONS"},
             {160, "4096"},
             {9, "$DIMFIT"},
             {70, "4"},
             {9, "$DIMUNIT"},
             {70, "6"},
             {9, "$ACADMAINTVER"},
             {70, "6"},
             {9, "$PROJECTNAME"},
             {1, "Bridge"},
             {9, "$TDUCREATE"},
             {40, "2451545.5"},
             {9, "$TDINDWG"},
             {40, "0.25"}});
    // Degrees to radians is a multiplication that rounds, hence a tolerance here, while values
    // stored as read are compared exactly.
    EXPECT_NEAR(db->getANGBASE(), kPi / 2, 1e-12);
    EXPECT_EQ(db->getLTSCALE(), 2.5);
    EXPECT_EQ(db->getATTMODE(), 2);
    // $ANGDIR and $DIMTOL both get 256 but end differently: the first asks whether the whole
    // number is 0, the second looks at the low byte alone, and 256 has a low byte of 0.
    EXPECT_EQ(db->getANGDIR(), 1);
    EXPECT_EQ(db->getDIMTOL(), 0);
    EXPECT_EQ(db->getDIMTAD(), 3);
    EXPECT_EQ(db->getINSUNITS(), 4);
    EXPECT_EQ(db->getCEPSNTYPE(), 3);
    EXPECT_EQ(db->getDIMASSOC(), 1);
    EXPECT_EQ(db->getDRAWORDERCTL(), 1);
    EXPECT_EQ(db->getHIDETEXT(), 0);
    EXPECT_EQ(db->getEXTNAMES(), 0);
    EXPECT_EQ(db->getEXTMIN().x, 1.5);
    EXPECT_EQ(db->getEXTMIN().y, -2.0);
    EXPECT_EQ(db->getEXTMIN().z, 3.0);
    EXPECT_EQ(db->getINSBASE().y, 8.0);
    EXPECT_EQ(db->getINSBASE().z, 0.0) << "a missing Z group is 0";
    EXPECT_EQ(db->getPLIMMAX().x, 30.0);
    EXPECT_EQ(db->getPLIMMAX().y, 20.0);
    EXPECT_EQ(db->getDIMPOST(), OdString(OD_T("<> mm")));
    // The file's name and the accessor's name differ here, as they do for $OBSCOLOR, which is read
    // back with getOBSCUREDCOLOR().
    EXPECT_EQ(db->getMENUNAME(), OdString(OD_T("mymenu")));
    EXPECT_EQ(db->getOBSCUREDCOLOR(), 5);
    EXPECT_EQ(db->getDIMCLRD().methodCode(), 0xC8) << "257 is the colour none";
    EXPECT_EQ(db->getDIMCLRT().colorIndexValue(), 3);
    EXPECT_EQ(db->getCECOLOR().colorIndexValue(), 5);
    // The code page is stored as a number and not as the file's text; ansi_1251 gives 29, next to
    // the 30 of ANSI_1252.
    EXPECT_EQ(db->getDWGCODEPAGE(), 29);
    EXPECT_EQ(impl()->header().LIMMAX.x, 100.0);
    EXPECT_EQ(impl()->header().UCSXDIR.y, 1.0);
    EXPECT_EQ(impl()->header().TILEMODE, 0);
    EXPECT_EQ(impl()->header().TEXTSIZE, 0.3);
    EXPECT_EQ(impl()->header().SORTENTS, 95);
    EXPECT_EQ(impl()->header().REQUIREDVERSIONS, 4096u);
    // $DIMFIT and $DIMUNIT are older variables with no field of their own here; each one is split
    // over two newer ones. A $DIMFIT of 4 becomes DIMATFIT 3 with DIMTMOVE 1, and a $DIMUNIT of 6
    // becomes DIMLUNIT 4 with DIMFRAC 2.
    EXPECT_EQ(db->getDIMATFIT(), 3);
    EXPECT_EQ(db->getDIMTMOVE(), 1);
    EXPECT_EQ(db->getDIMLUNIT(), 4);
    EXPECT_EQ(db->getDIMFRAC(), 2);
    OdInt32 maintenance = 0;
    // The maintenance number comes back through the pointer; the returned version is not needed.
    db->currentFileVersion(&maintenance);
    EXPECT_EQ(maintenance, 6);
    EXPECT_EQ(impl()->header().PROJECTNAME, OdString(OD_T("Bridge")));
    // A date is split at the decimal point: 2451545.5 is day 2451545 and half of the 86,400,000
    // milliseconds of a day, which is 43,200,000. The 0.25 of $TDINDWG gives 21,600,000 in the
    // same way.
    EXPECT_EQ(impl()->header().TDUCREATE.julianDay(), 2451545u);
    EXPECT_EQ(impl()->header().TDUCREATE.milliseconds(), 43200000u);
    EXPECT_EQ(impl()->header().TDINDWG.milliseconds(), 21600000u);
  }
}

TEST_F(DxfHeaderReadTest, CodePagesInEitherSpelling) {
  // Upper and lower case, and a hyphen or an underscore, lead to the same id, as the two spellings
  // of 23 show. A name that is not known gives 0 and does not fail the read.
  const std::pair<const char*, int> cases[] = {
      {"ANSI_1252", 30}, {"MAC-ROMAN", 23}, {"mac_roman", 23}, {"ISO8859-1", 2},
      {"ISO8859_2", 3},  {"dos866", 27},    {"nonsense", 0},
  };
  for (auto [name, id] : cases) {
    SCOPED_TRACE(name);
    // Without a new database the 27 from dos866 would still be in place when the unknown name is
    // read.
    fresh();
    read(dxhtest::kEncodings[0], {{9, "$DWGCODEPAGE"}, {3, name}});
    EXPECT_EQ(db->getDWGCODEPAGE(), id);
  }
}

TEST_F(DxfHeaderReadTest, HeldValuesWaitInTheKeptValues) {
  for (Encoding e : dxhtest::kEncodings) {
    SCOPED_TRACE(dxhtest::nameOf(e));
    // Only the kept values are renewed for each encoding. The database can stay, since the checks
    // below look at nothing in it.
    kept = DxfHeaderKeptValues();
    kept.snapMode = 7;  // the reader starts the view values at 0
    // The names and view values cannot go into the database yet, because the records they belong
    // to come later in a file. The view points use their own groups: 12 and 22 for the centre, 16,
    // 26 and 36 for the direction, 14 and 24 for the snap unit.
    read(e, {{9, "$CLAYER"},      {8, "Walls"},     {9, "$DIMSTYLE"}, {2, "Arch"},  {9, "$DIMBLK"},   {1, "_ARCHTICK"},
             {9, "$UCSORTHOREF"}, {2, "Front"},     {9, "$VIEWCTR"},  {12, "10"},   {22, "20"},       {9, "$VIEWSIZE"},
             {40, "12.5"},        {9, "$VIEWDIR"},  {16, "0"},        {26, "0"},    {36, "1"},        {9, "$SNAPANG"},
             {50, "45"},          {9, "$SNAPUNIT"}, {14, "0.5"},      {24, "0.25"}, {9, "$GRIDMODE"}, {70, "1"}});
    // The name is held as the text that was read, in its own case; nothing has to exist under it
    // at this point.
    EXPECT_EQ(kept.currentLayerName, OdString(OD_T("Walls")));
    EXPECT_EQ(kept.dimStyleName, OdString(OD_T("Arch")));
    EXPECT_EQ(kept.arrowBlockName, OdString(OD_T("_ARCHTICK")));
    EXPECT_EQ(kept.ucsOrthoRefName, OdString(OD_T("Front")));
    EXPECT_EQ(kept.viewCenter.y, 20.0);
    EXPECT_EQ(kept.viewSize, 12.5);
    EXPECT_EQ(kept.viewDirection.z, 1.0);
    EXPECT_NEAR(kept.snapAngle, kPi / 4, 1e-12);
    EXPECT_EQ(kept.snapUnit.y, 0.25);
    EXPECT_EQ(kept.gridMode, 1);
    // The section has no $SNAPMODE, so the 7 set above can have been cleared only by the reader
    // itself. A caller cannot pass defaults in through these fields.
    EXPECT_EQ(kept.snapMode, 0);
  }
}

TEST_F(DxfHeaderReadTest, NamesAreFoundWithTrailingBlanksAndAnyCase) {
  struct Case {
    const char* name;
    bool found;
  };
  // Blanks are cut at the end of a name but not at its start, the dollar sign is required, and a
  // longer name that merely begins with a known one does not match.
  const Case cases[] = {{"$angbase", true}, {"$ANGBASE   ", true}, {" $ANGBASE", false},
                        {"ANGBASE", false}, {"$", false},          {"$ANGBASEX", false}};
  for (Encoding e : dxhtest::kEncodings) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(dxhtest::nameOf(e)) + " [" + c.name + "]");
      fresh();
      RecordingAudit audit;
      read(e, {{9, c.name}, {50, "30"}, {9, "$LTSCALE"}, {40, "3"}}, 23, &audit);
      // One comparison serves both outcomes: 30 degrees must arrive as kPi / 6 when the name is
      // found, and must not when it is unknown.
      EXPECT_EQ(std::fabs(db->getANGBASE() - kPi / 6) < 1e-12, c.found);
      EXPECT_EQ(db->getLTSCALE(), 3.0) << "the next variable is read either way";
      ASSERT_EQ(audit.findings.size(), c.found ? 0u : 1u);
      if (!c.found) {
        // Shown as normalised; a name too short to look up as it stands.
        std::string shown(c.name);
        // Builds the expected text by the reader's rule. The leading blank of " $ANGBASE" stays,
        // so that message has two blanks in front of the dollar sign.
        if (shown.size() >= 2) {
          while (!shown.empty() && shown.back() == ' ') shown.pop_back();
          // The cast to unsigned char matters, as std::toupper is undefined for a negative char
          // value.
          for (char& ch : shown) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        EXPECT_EQ(audit.findings[0].value, "Unknown System Variable " + shown);
        EXPECT_EQ(audit.findings[0].name, "Database header");
        EXPECT_EQ(audit.findings[0].validation, "Invalid");
        EXPECT_EQ(audit.findings[0].defaultText, "Ignored");
        // Ignoring the variable counts as its repair, so one finding raises both totals by one.
        EXPECT_EQ(audit.foundErrorTotal(), 1);
        EXPECT_EQ(audit.fixedErrorTotal(), 1);
      }
    }
  }
}

TEST_F(DxfHeaderReadTest, UnknownVariablesAreSkippedWhole) {
  for (Encoding e : dxhtest::kEncodings) {
    SCOPED_TRACE(dxhtest::nameOf(e));
    fresh();
    RecordingAudit audit;
    // A point of three groups, then a value-less name: the skip stops at the next group 9 each time.
    read(e,
         {{9, "$NOSUCHPOINT"},
          {10, "1"},
          {20, "2"},
          {30, "3"},
          {9, "$LTSCALE"},
          {40, "4"},
          {9, "$NOVALUE"},
          {9, "$CELTSCALE"},
          {40, "2"},
          {9, "$LASTONE"},
          {10, "1"},
          {20, "2"},
          {30, "3"}},
         23, &audit);
    EXPECT_EQ(db->getLTSCALE(), 4.0);
    EXPECT_EQ(db->getCELTSCALE(), 2.0) << "a name without a value does not swallow the next one";
    // One finding for each unknown name; the six value groups that are skipped add none.
    EXPECT_EQ(audit.findings.size(), 3u);
  }
}

TEST_F(DxfHeaderReadTest, RejectedValuesAreReportedAndKeepTheOldValue) {
  // shownName is the name that the report must carry. A setter's error gives it without the dollar
  // sign, while the reader's own check of $CECOLOR keeps it.
  struct Case {
    const char* name;
    int code;
    const char* value;
    const char* shownName;
    const char* validation;
  };
  const Case cases[] = {
      {"$LUNITS", 70, "9", "LUNITS", "Not 1..5"},  // integer range
      {"$LATITUDE", 40, "100", "LATITUDE", "Not -90..90"},  // real range
      {"$LTSCALE", 40, "-1", "LTSCALE", "Invalid"},  // no range
      {"$DIMTAD", 70, "300", "DIMTAD", "Not 0..4"},  // low 8 bits: 44
      {"$CECOLOR", 62, "257", "$CECOLOR", "Not 0..256"},  // the reader's own check
      {"$CECOLOR", 62, "-1", "$CECOLOR", "Not 0..256"},  // taken as 65535
  };
  for (Encoding e : dxhtest::kEncodings) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(dxhtest::nameOf(e)) + " " + c.name + " " + c.value);
      fresh();
      // The values are taken from the new database before the read. All five are compared after
      // it, so a rejected value must leave the other variables alone too.
      const OdInt16 lunits = db->getLUNITS();
      const double latitude = db->getLATITUDE();
      const double ltscale = db->getLTSCALE();
      const OdInt16 dimtad = db->getDIMTAD();
      const OdCmColor cecolor = db->getCECOLOR();
      RecordingAudit audit;
      read(e, {{9, c.name}, {c.code, c.value}, {9, "$CELTSCALE"}, {40, "2"}}, 23, &audit);
      EXPECT_EQ(db->getCELTSCALE(), 2.0) << "the load goes on";
      EXPECT_EQ(db->getLUNITS(), lunits);
      EXPECT_EQ(db->getLATITUDE(), latitude);
      EXPECT_EQ(db->getLTSCALE(), ltscale);
      EXPECT_EQ(db->getDIMTAD(), dimtad);
      EXPECT_TRUE(db->getCECOLOR() == cecolor);
      ASSERT_EQ(audit.findings.size(), 1u);
      EXPECT_EQ(audit.findings[0].name, "Database header");
      // The name as the setter's error gives it (the dimension setters give theirs in lower case).
      EXPECT_EQ(
          strcasecmp(audit.findings[0].value.c_str(), (std::string("System Variable \"") + c.shownName + "\"").c_str()),
          0)
          << audit.findings[0].value;
      // The text is the allowed range when the failed check has one, and a plain "Invalid" when it
      // has not, as for an $LTSCALE of -1.
      EXPECT_EQ(audit.findings[0].validation, c.validation);
      EXPECT_EQ(audit.findings[0].defaultText, "Ignored");
      EXPECT_EQ(audit.foundErrorTotal(), 1);
      EXPECT_EQ(audit.fixedErrorTotal(), 1);
    }
  }
}

TEST_F(DxfHeaderReadTest, WithoutAuditInformationTheHostIsWarned) {
  OdStaticRxObject<RecordingHost> host;
  // The database is given the address of an object on this function's stack, so the host has to be
  // taken out again before the function ends.
  OdDbDatabaseHostedState::of(db.get())->setHostAppServices(&host);
  read(Encoding::kAscii, {{9, "$CECOLOR"}, {62, "-1"}, {9, "$LUNITS"}, {70, "9"}, {9, "$BOGUS"}, {70, "1"}});
  // The fixture's database lives until TearDown(), longer than the local host, and would be left
  // with a dangling pointer.
  OdDbDatabaseHostedState::of(db.get())->setHostAppServices(nullptr);
  ASSERT_EQ(host.warnings.size(), 3u);
  // The host gets a single line in place of the four audit texts. The reader's own check shows the
  // offending number as -1, the setter's error for $LUNITS shows neither the value nor the range
  // 1..5, and an unknown name has no closing "Invalid".
  EXPECT_EQ(host.warnings[0], "Database header: System Variable \"$CECOLOR\" = Not -1 - Invalid");
  EXPECT_EQ(host.warnings[1], "Database header: System Variable \"LUNITS\" - Invalid");
  EXPECT_EQ(host.warnings[2], "Database header: Unknown System Variable $BOGUS");
}

TEST_F(DxfHeaderReadTest, HandlesBecomeIdsOfTheDatabase) {
  // Handles are hexadecimal text in either case: "1F" is 31 and "2a" is 42.
  read(Encoding::kAscii, {{9, "$CEPSNID"}, {390, "1F"}, {9, "$CMATERIAL"}, {347, "2a"}});
  EXPECT_EQ(static_cast<OdUInt64>(impl()->header().CEPSNID.handleValue()), 0x1Fu);
  EXPECT_TRUE(impl()->header().CMATERIAL == db->idFromHandle(OdObjectHandle(0x2A)))
      << "an id made for a handle not known yet, which the load fills later";
}

// A handle of 0 names nothing: the variable holds the null id, as a DWG header's null handle gives
// it, and the variables after it are read.
TEST_F(DxfHeaderReadTest, AHandleOfZeroIsTheNullId) {
  // The pointer to member lets one loop check a different header field for each variable. The
  // group code differs as well, since each kind of reference has its own.
  const struct {
    const char* name;
    int code;
    OdDbObjectId OdDbHeaderVariables::*field;
  } cases[] = {
      {"$CEPSNID", 390, &OdDbHeaderVariables::CEPSNID},
      {"$CMATERIAL", 347, &OdDbHeaderVariables::CMATERIAL},
      {"$DRAGVS", 349, &OdDbHeaderVariables::DRAGVS},
      {"$INTERFEREOBJVS", 330, &OdDbHeaderVariables::INTERFEREOBJVS},
      {"$INTERFEREVPVS", 330, &OdDbHeaderVariables::INTERFEREVPVS},
  };
  for (Encoding e : dxhtest::kEncodings) {
    for (const auto& [name, code, field] : cases) {
      SCOPED_TRACE(std::string(dxhtest::nameOf(e)) + " " + name);
      fresh();
      // The field first gets an id that is not null, so the null id found after the read must have
      // been written by it and is not just the starting value.
      impl()->header().*field = db->idFromHandle(OdObjectHandle(0x1F), true);
      read(e, {{9, name}, {code, "0"}, {9, "$LTSCALE"}, {40, "2"}});
      EXPECT_TRUE((impl()->header().*field).isNull());
      EXPECT_EQ(db->getLTSCALE(), 2.0);
    }
  }
}

TEST_F(DxfHeaderReadTest, ColoursByTheirIndex) {
  // 256 and 0 are the two ends of the range that $CECOLOR accepts, and both are special: 256 is by
  // layer and 0 is by block. $DIMCLRE comes in a group 70 and follows the same numbering.
  read(Encoding::kAscii,
       {{9, "$CECOLOR"}, {62, "256"}, {9, "$INTERFERECOLOR"}, {62, "300"}, {9, "$DIMCLRE"}, {70, "0"}});
  EXPECT_TRUE(db->getCECOLOR().isByLayerColor());
  EXPECT_TRUE(db->getDIMCLRE().isByBlockColor());
  EXPECT_TRUE(db->getINTERFERECOLOR().isByLayerColor()) << "300 is dropped without a report";
}

TEST_F(DxfHeaderReadTest, FaultsThatEndTheSection) {
  struct Case {
    Items items;
    OdResult code;
    const char* what;
  };
  // These faults throw, unlike the rejected values that are reported and passed over. 257 is still
  // accepted for a dimension colour, as none, so 258 is the first index that fails.
  const Case cases[] = {
      {{{5, "1A"}}, eInvalidGroupCode, "a group 5 where a name is due"},
      {{{9, "$DIMCLRD"}, {70, "258"}}, eInvalidInput, "a colour index above 257"},
  };
  for (Encoding e : dxhtest::kEncodings) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(dxhtest::nameOf(e)) + " " + c.what);
      fresh();
      // A valid $TITLE goes before the fault. Were the summary stored variable by variable, the
      // title would already be in the database when the error comes.
      Items items{{9, "$TITLE"}, {1, "Plan"}};
      items.insert(items.end(), c.items.begin(), c.items.end());
      items.push_back({0, "ENDSEC"});
      HeaderFiler h(e, items, db.get(), 23);
      // The reader is called directly because read() would turn the expected error into a failure.
      EXPECT_EQ(codeOf([&] { dxfReadHeaderSection(h.filer(), db.get(), kept, nullptr); }), c.code);
      EXPECT_TRUE(fetchSummaryInfo(db.get())->title().isEmpty()) << "the summary is stored only at the end";
    }
  }
  // The end of the file inside the section, also while an unknown variable is skipped.
  for (const Items& items : {Items{{9, "$LTSCALE"}, {40, "2"}}, Items{{9, "$BOGUS"}, {10, "1"}}}) {
    // There is no ENDSEC here, so the data runs out while the reader still looks for the next name
    // or skips a value.
    HeaderFiler h(Encoding::kAscii, items, db.get(), 23);
    // Some error has to come, but the test does not fix which one.
    EXPECT_NE(codeOf([&] { dxfReadHeaderSection(h.filer(), db.get(), kept, nullptr); }), eOk);
  }
}

TEST_F(DxfHeaderReadTest, MarkersEndTheSectionEarly) {
  for (int marker : {100, 1001}) {
    Items items{{9, "$LTSCALE"}, {40, "2"}, {marker, "AcDbX"}};
    // Built without read(), which would add an ENDSEC and expect to find it pending. Here the
    // group 100 or 1001 ends the section and no error is raised.
    HeaderFiler h(Encoding::kAscii, items, db.get(), 23);
    dxfReadHeaderSection(h.filer(), db.get(), kept, nullptr);
    EXPECT_EQ(h.filer()->nextGroupCode(), marker) << "the marker stays pending";
  }
}

TEST_F(DxfHeaderReadTest, SummaryInformationAndHyperlinkBase) {
  // The order matters. The first $HYPERLINKBASE stands before any summary variable and the second
  // after several, while $CUSTOMPROPERTY comes once before its tag and twice after it.
  read(Encoding::kAscii, {{9, "$HYPERLINKBASE"},
                          {1, "http://first"},
                          {9, "$CUSTOMPROPERTY"},
                          {1, "untagged"},
                          {9, "$TITLE"},
                          {1, "Plan"},
                          {9, "$AUTHOR"},
                          {1, "Ann"},
                          {9, "$CUSTOMPROPERTYTAG"},
                          {1, "Phase"},
                          {9, "$CUSTOMPROPERTY"},
                          {1, "one"},
                          {9, "$CUSTOMPROPERTY"},
                          {1, "two"},
                          {9, "$HYPERLINKBASE"},
                          {1, "http://second"}});
  OdDbDatabaseSummaryInfoPtr info = fetchSummaryInfo(db.get());
  EXPECT_EQ(info->title(), OdString(OD_T("Plan")));
  EXPECT_EQ(info->author(), OdString(OD_T("Ann")));
  // The later of the two values wins, in the summary as well as in the header variable below.
  EXPECT_EQ(info->hyperlinkBase(), OdString(OD_T("http://second")));
  EXPECT_EQ(db->getHYPERLINKBASE(), OdString(OD_T("http://second")));
  // Each $CUSTOMPROPERTY adds an entry under the latest tag: "untagged" with an empty key, then
  // "one" and "two". The tag is not used up by the first value, and an equal key does not replace
  // the earlier entry.
  ASSERT_EQ(info->customCount(), 3);
  OdString key, value;
  info->customAt(0, key, value);
  EXPECT_TRUE(key.isEmpty());
  EXPECT_EQ(value, OdString(OD_T("untagged")));
  info->customAt(2, key, value);
  EXPECT_EQ(key, OdString(OD_T("Phase")));
  EXPECT_EQ(value, OdString(OD_T("two")));
}

TEST_F(DxfHeaderReadTest, HyperlinkBaseBeforeAnySummaryVariableSetsOnlyTheHeader) {
  read(Encoding::kAscii, {{9, "$HYPERLINKBASE"}, {1, "http://only"}});
  EXPECT_EQ(db->getHYPERLINKBASE(), OdString(OD_T("http://only")));
  // The summary gets the base only once another summary variable has been read; with
  // $HYPERLINKBASE alone it stays empty.
  EXPECT_TRUE(fetchSummaryInfo(db.get())->hyperlinkBase().isEmpty());
}

TEST_F(DxfHeaderReadTest, MeasurementOnlyTakesOne) {
  // The starting value is taken from the database, so the test holds whatever a new drawing's
  // default is.
  const OdInt32 before = db->getMEASUREMENT();
  // A 0 is read past without a change, so a file cannot use it to turn the setting back. The
  // second read, on the same database, shows that a 1 does get through.
  read(Encoding::kAscii, {{9, "$MEASUREMENT"}, {70, "0"}});
  EXPECT_EQ(db->getMEASUREMENT(), before);
  read(Encoding::kAscii, {{9, "$MEASUREMENT"}, {70, "1"}});
  EXPECT_EQ(db->getMEASUREMENT(), 1);
}

TEST_F(DxfHeaderReadTest, ClipFrameFollowsTheFileVersion) {
  struct Case {
    int version;
    int code;
    OdInt16 stored;
  };
  // The same text "2" is stored in two ways. In version 27 the group is the boolean 290 and any
  // value but 0 becomes 1; in version 29 it is the 8-bit group 280, which keeps the 2.
  for (const Case& c : {Case{27, 290, 1}, Case{29, 280, 2}}) {
    for (Encoding e : dxhtest::kEncodings) {
      SCOPED_TRACE(std::string(dxhtest::nameOf(e)) + " version " + std::to_string(c.version));
      read(e, {{9, "$XCLIPFRAME"}, {c.code, "2"}}, c.version);
      EXPECT_EQ(impl()->header().XCLIPFRAME, c.stored);
    }
  }
}

TEST_F(DxfHeaderReadTest, MaintenanceVersionInEitherWidth) {
  // Newer files give $ACADMAINTVER in a 32-bit group (90), older ones in a 16-bit group (70).
  for (Encoding e : dxhtest::kEncodings) {
    for (int code : {70, 90}) {
      SCOPED_TRACE(std::string(dxhtest::nameOf(e)) + " group " + std::to_string(code));
      fresh();
      // The file version is 32 for both codes, so the reader has to go by the group it finds and
      // not by the version. The filer is built here because its controller is looked at after the
      // read.
      HeaderFiler h(e, {{9, "$ACADMAINTVER"}, {code, "33"}, {0, "ENDSEC"}}, db.get(), 32);
      dxfReadHeaderSection(h.filer(), db.get(), kept, nullptr);
      OdInt32 current = 0, loaded = 0, controller = 0;
      db->currentFileVersion(&current);
      db->loadedFileVersion(&loaded);
      // The number is kept in three places, the database's current and loaded versions and the
      // controller's, and the reader has to bring all three to 33.
      h.controller()->fileVersion(&controller);
      EXPECT_EQ(current, 33);
      EXPECT_EQ(loaded, 33);
      EXPECT_EQ(controller, 33);
    }
  }
}

TEST_F(DxfHeaderReadTest, TheLaterOfTheLocalAndUniversalDatesDecides) {
  // The local and the universal variable both end in TDUCREATE, so whichever is read last
  // overwrites the other. The universal one comes last here, and its half day gives 43,200,000 ms.
  read(Encoding::kAscii, {{9, "$TDCREATE"}, {40, "2451545.25"}, {9, "$TDUCREATE"}, {40, "2451545.5"}});
  EXPECT_EQ(impl()->header().TDUCREATE.milliseconds(), 43200000u) << "the universal value, unconverted";
  read(Encoding::kAscii, {{9, "$TDUCREATE"}, {40, "2451545.5"}, {9, "$TDCREATE"}, {40, "2451545.25"}});
  // The expected value goes through the same conversion as the reader's, since the offset from
  // local to universal time is not a fixed number that the test could write down.
  OdJulianDateTime expected;
  expected.setFromJulianDouble(2451545.25);
  expected.localToUniversal();
  EXPECT_TRUE(impl()->header().TDUCREATE.isEqualTo(expected)) << "the local value, converted";
  read(Encoding::kAscii, {{9, "$TDUPDATE"}, {40, "-3"}});
  EXPECT_EQ(impl()->header().TDUUPDATE.julianDay(), 0u) << "a negative date leaves the empty date";
}

// ---- The pre-scan ----------------------------------------------------------------------------

class DxfHeaderPrescanTest : public DatabaseModuleFixture {};

TEST_F(DxfHeaderPrescanTest, VersionSeedAndWhereTheHeaderBegins) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  for (Encoding e : dxhtest::kEncodings) {
    SCOPED_TRACE(dxhtest::nameOf(e));
    // A comment group stands before the section, the version name is in lower case with blanks
    // after it, and $EXTMIN has to be passed over to reach the seed. None of these may stop the
    // scan.
    const Items items{{999, "comment"}, {0, "SECTION"}, {2, "HEADER"},  {9, "$acadver  "}, {1, "AC1015"},
                      {9, "$EXTMIN"},   {10, "0"},      {20, "0"},      {30, "0"},         {9, "$HANDSEED"},
                      {5, "2A"},        {0, "ENDSEC"},  {0, "SECTION"}, {2, "TABLES"}};
    HeaderFiler h(e, items, db.get(), 23);
    DxfHeaderScan scan;
    dxfPrescanHeader(h.filer(), scan);
    EXPECT_EQ(scan.version, 23);
    // The seed is a handle and so hexadecimal: "2A" is 42.
    EXPECT_EQ(scan.handseed, 0x2Au);
    // A start of 0 stands for no header found, as the test of other first sections expects.
    EXPECT_NE(scan.headerStart, 0u);
    if (e == Encoding::kAscii) {
      // Each item takes two lines in ASCII, and three items come before the first variable: the
      // comment, SECTION and HEADER.
      EXPECT_EQ(scan.headerLine, 6u) << "six lines read before the first variable";
    } else {
      // A binary file has no lines to count, so the number stays 0.
      EXPECT_EQ(scan.headerLine, 0u);
    }
    // The scan stopped at the ENDSEC; the header start leads to the first variable.
    h.filer()->seekTo(static_cast<OdInt64>(scan.headerStart), 0);
    ASSERT_EQ(h.filer()->nextGroupCode(), 9);
    // The text comes back with its case and blanks as written: the scan adapts names for its own
    // comparison alone.
    EXPECT_EQ(h.filer()->readString(), OdString(OD_T("$acadver  ")));
  }
}

TEST_F(DxfHeaderPrescanTest, FilesWhoseFirstSectionIsNotTheHeader) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  // Another section comes first, the section has no name group, or there is no section at all. In
  // the second case an $ACADVER is present but must not be used.
  const Items cases[] = {
      {{0, "SECTION"}, {2, "CLASSES"}, {0, "ENDSEC"}},
      {{0, "SECTION"}, {9, "$ACADVER"}, {1, "AC1015"}},
      {{0, "EOF"}},
  };
  for (const Items& items : cases) {
    HeaderFiler h(Encoding::kAscii, items, db.get(), 16);
    DxfHeaderScan scan;
    dxfPrescanHeader(h.filer(), scan);
    // The version stays at the filer's 16; an AC1015 taken from the second case would have made it
    // 23.
    EXPECT_EQ(scan.version, 16);
    EXPECT_EQ(scan.headerStart, 0u);
  }
}

TEST_F(DxfHeaderPrescanTest, UnknownVersionTextsAndMissingValues) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  // The section name is in lower case and is still taken as the header.
  HeaderFiler unknown(Encoding::kAscii, {{0, "SECTION"}, {2, "header"}, {9, "$ACADVER"}, {1, "AC9999"}, {0, "ENDSEC"}},
                      db.get(), 16);
  DxfHeaderScan scan;
  dxfPrescanHeader(unknown.filer(), scan);
  // An unknown text does not fall back to the filer's 16 but gives a value of its own, so the
  // loader can tell it from a file without $ACADVER.
  EXPECT_EQ(scan.version, 32766) << "the loader fails such a file with 42";

  HeaderFiler none(Encoding::kAscii, {{0, "SECTION"}, {2, "HEADER"}, {9, "$INSUNITS"}, {70, "4"}, {0, "ENDSEC"}},
                   db.get(), 16);
  DxfHeaderScan defaults;
  // A value set beforehand shows whether the scan writes the seed without having found one.
  defaults.handseed = 7;
  dxfPrescanHeader(none.filer(), defaults);
  EXPECT_EQ(defaults.version, 16);
  EXPECT_EQ(defaults.handseed, 7u) << "untouched without $HANDSEED";
  // The header start is recorded even though neither of the variables that the scan looks for is
  // there.
  EXPECT_NE(defaults.headerStart, 0u);

  // The version is already known when the data ends, but the scan goes on towards the ENDSEC and
  // so meets the end of the file.
  HeaderFiler cut(Encoding::kAscii, {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}}, db.get(), 16);
  DxfHeaderScan partial;
  EXPECT_NE(codeOf([&] { dxfPrescanHeader(cut.filer(), partial); }), eOk) << "the filer's error passes";
}

}  // namespace

}  // namespace fileio_dxf_header_read_test
