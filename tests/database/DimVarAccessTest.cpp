// The per-variable accessors of dimension overrides: a value assigned to an entity is stored in its
// "ACAD" list under the variable's override type and fetched back; without an override the style's
// value comes through; checks refuse bad values before anything is stored; an override of the
// wrong type falls back on the measurement's default with a warning; arrow blocks honour the
// legacy name keys; and a style record takes an entity's overrides.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/header/OdDimOverrides.h"
#include "database/header/OdDimVarAccess.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/header/OdInvalidSysvarValueErrCtx.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/tables/OdDbArrowBlocks.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/database/DimChainText.h"
#include "tests/database/XrecordTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace database_dim_var_access_test {

namespace {

using xrectest::WarningHost;

// Runs each test on a new database with two changes: the host is swapped for one that records
// warnings, and an xrecord stands in for the entity, as the accessors take any OdDbObject and keep
// overrides in its extended data. The style under test is whatever DIMSTYLE the new database
// points to.
class DimVarAccessTest : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    if (HasFatalFailure()) return;
    // Kept so that TearDown can put it back: m_host is a member of the fixture and dies with it,
    // so the database must not go on pointing to it.
    m_previousHost = m_db->impl()->hostAppServices();
    m_db->impl()->setHostAppServices(&m_host);
    // The entity has to belong to the database before the tests start, as warnings are checked
    // against its id.
    m_entity = OdDbXrecord::createObject();
    m_db->addObjectToDatabase(m_entity);
    m_style = m_db->getDIMSTYLE();
    ASSERT_FALSE(m_style.isNull());
  }
  void TearDown() override {
    m_entity = nullptr;
    // TearDown also runs after a failed SetUp, when there may be no database to restore the host
    // on.
    if (m_db) m_db->impl()->setHostAppServices(m_previousHost);
    NewDatabaseFixture::TearDown();
  }
  // Opens the style for writing and returns its implementation for direct field access. The
  // pointer is good only while m_styleRecord holds the record, so callers finish their edits, set
  // m_styleRecord to null and only then fetch through the style's id.
  OdDbDimStyleTableRecordImpl* styleForWrite() {
    m_styleRecord = OdDbDimStyleTableRecordPtr::cast(m_style.fetchObject(OdDb::kForWrite));
    return OdDbDimStyleTableRecordImpl::getImpl(m_styleRecord.get());
  }
  // The "ACAD" data as "code:value" items separated by blanks.
  std::string acadData() const { return dimtest::describeChain(m_entity->xDataFor(OdString(OD_T("ACAD"))).get()); }
  // Adds an empty block under the given name and returns the id the table gave it. The name is set
  // before the record is added, since the table files records by name.
  OdDbObjectId addBlock(const OdChar* name) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(OdString(name));
    OdDbSymbolTablePtr table =
        OdDbSymbolTable::castOrThrow(m_db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    return table->addRecord(block.get());
  }

  OdStaticRxObject<WarningHost> m_host;
  OdDbHostAppServices* m_previousHost = nullptr;
  OdSmartPtr<OdDbXrecord> m_entity;
  OdDbObjectId m_style;
  OdDbDimStyleTableRecordPtr m_styleRecord;
};

// Each case assigns one value, compares the whole stored list as text and fetches the value back.
// A stored pair is the variable's key as a 1070 item, then the value in an item whose code depends
// on its type: 1070 for integers, 1040 for reals, 1000 for text, 1005 for references.
TEST_F(DimVarAccessTest, AnAssignedValueIsStoredUnderItsTypeAndFetchedBack) {
  OdCmColor green;
  green.setColorIndexValue(3);
  const OdDbObjectId textStyle = m_db->getTEXTSTYLE();
  const OdDbObjectId linetype = m_db->getCELTYPE();
  struct Case {
    const char* name;
    int code;
    const char* stored;  // the pair as it lands in the list
    // A std::function rather than a plain function pointer, because some cases capture the colour
    // or an id from the test body.
    std::function<void(OdDbObject*)> assign;
    std::function<bool(const OdDbObjectId&, const OdDbObject*)> fetchedBack;
  };
  const Case cases[] = {
      {"int16", 179, "1070:179 1070:3", [](OdDbObject* e) { DimVarOverrides::assignDimadec(e, 3, true); },
       [](const OdDbObjectId& s, const OdDbObject* e) { return DimVarOverrides::fetchDimadec(s, e) == 3; }},
      {"bool", 170, "1070:170 1070:1", [](OdDbObject* e) { DimVarOverrides::assignDimalt(e, 1, true); },
       [](const OdDbObjectId& s, const OdDbObject* e) { return DimVarOverrides::fetchDimalt(s, e); }},
      {"byte", 286, "1070:286 1070:7", [](OdDbObject* e) { DimVarOverrides::assignDimalttz(e, 7, true); },
       [](const OdDbObjectId& s, const OdDbObject* e) { return DimVarOverrides::fetchDimalttz(s, e) == 7; }},
      {"character", 278, "1070:278 1070:44", [](OdDbObject* e) { DimVarOverrides::assignDimdsep(e, u',', true); },
       [](const OdDbObjectId& s, const OdDbObject* e) { return DimVarOverrides::fetchDimdsep(s, e) == u','; }},
      {"lineweight", 371, "1070:371 1070:35", [](OdDbObject* e) { DimVarOverrides::assignDimlwd(e, 35, true); },
       [](const OdDbObjectId& s, const OdDbObject* e) { return DimVarOverrides::fetchDimlwd(s, e) == 35; }},
      {"negative lineweight", 372, "1070:372 1070:-1",
       [](OdDbObject* e) { DimVarOverrides::assignDimlwe(e, -1, true); },
       [](const OdDbObjectId& s, const OdDbObject* e) { return DimVarOverrides::fetchDimlwe(s, e) == -1; }},
      {"real", 41, "1070:41 1040:0.500000", [](OdDbObject* e) { DimVarOverrides::assignDimasz(e, 0.5, true); },
       [](const OdDbObjectId& s, const OdDbObject* e) { return DimVarOverrides::fetchDimasz(s, e) == 0.5; }},
      {"text", 3, "1070:3 1000:<> mm",
       [](OdDbObject* e) { DimVarOverrides::assignDimpost(e, OdString(OD_T("<> mm")), true); },
       [](const OdDbObjectId& s, const OdDbObject* e) {
         return DimVarOverrides::fetchDimpost(s, e) == OdString(OD_T("<> mm"));
       }},
      {"colour", 176, "1070:176 1070:3", [&](OdDbObject* e) { DimVarOverrides::assignDimclrd(e, green, true); },
       [](const OdDbObjectId& s, const OdDbObject* e) {
         return DimVarOverrides::fetchDimclrd(s, e).colorIndexValue() == 3;
       }},
      {"text style", 340, "1070:340 1005:ref",
       [&](OdDbObject* e) { DimVarOverrides::assignDimtxsty(e, textStyle, true); },
       [&](const OdDbObjectId& s, const OdDbObject* e) { return DimVarOverrides::fetchDimtxsty(s, e) == textStyle; }},
      {"linetype", 345, "1070:345 1005:ref", [&](OdDbObject* e) { DimVarOverrides::assignDimltype(e, linetype, true); },
       [&](const OdDbObjectId& s, const OdDbObject* e) { return DimVarOverrides::fetchDimltype(s, e) == linetype; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A chain with nothing but the application name leaves the entity without "ACAD" data, so a
    // pair from the case before cannot show up in this one's list.
    m_entity->replaceXData(OdResBuf::newWithString(1001, OdString(OD_T("ACAD"))).get());
    c.assign(m_entity.get());
    // The first assignment has to build the DSTYLE wrapper too. For DIMADEC set to 3 the full text
    // is "1001:ACAD 1000:DSTYLE 1002:{ 1070:179 1070:3 1002:}".
    EXPECT_EQ(acadData(), std::string("1001:ACAD 1000:DSTYLE 1002:{ ") + c.stored + " 1002:}");
    // The override wins over the style, whose id may also be null.
    EXPECT_TRUE(c.fetchedBack(m_style, m_entity.get()));
    EXPECT_TRUE(c.fetchedBack(OdDbObjectId(), m_entity.get()));
  }
  // A warning here would mean that a fetch could not read what its own assign had stored.
  EXPECT_TRUE(m_host.codes.empty());
}

TEST_F(DimVarAccessTest, WithoutOverridesTheStyleAnswers) {
  OdDbDimStyleTableRecordImpl* style = styleForWrite();
  style->m_DIMDEC = 6;
  style->m_DIMTOH = 0;
  style->m_DIMGAP = 0.25;
  style->m_DIMAPOST = OdString(OD_T("[]"));
  // A true colour travels as its colour index, so its true value does not come back.
  style->m_DIMCLRD.setTrueColorRgb(255, 0, 0);
  // Makes sure the style really starts with a true colour; otherwise the later check that the
  // fetched one is not true colour would prove nothing.
  ASSERT_TRUE(style->m_DIMCLRD.isTrueColor());
  // Lets go of the record opened for writing before the fetches below open the style by its id.
  m_styleRecord = nullptr;
  EXPECT_EQ(DimVarOverrides::fetchDimdec(m_style, m_entity.get()), 6);
  EXPECT_FALSE(DimVarOverrides::fetchDimtoh(m_style, m_entity.get()));
  EXPECT_EQ(DimVarOverrides::fetchDimgap(m_style, m_entity.get()), 0.25);
  EXPECT_EQ(DimVarOverrides::fetchDimapost(m_style, m_entity.get()), OdString(OD_T("[]")));
  const OdCmColor color = DimVarOverrides::fetchDimclrd(m_style, m_entity.get());
  EXPECT_FALSE(color.isTrueColor());
  // Pure red, RGB 255,0,0, matches colour index 1.
  EXPECT_EQ(color.colorIndexValue(), 1);
  // Fetching only reads: falling through to the style must not leave a list on the entity.
  EXPECT_TRUE(m_entity->xDataFor(OdString(OD_T("ACAD"))).isNull());
}

// Every case runs twice on the same value: with checking on it must throw and store nothing, with
// checking off it must be stored.
TEST_F(DimVarAccessTest, ChecksRefuseBadValuesBeforeStoring) {
  // A valid, non-null id of the wrong kind, so the reference checks have to look at what the id
  // points to and not just whether it is set.
  const OdDbObjectId layer = m_db->getCLAYER();
  struct Case {
    const char* name;
    // The bool is handed on as the accessor's last argument, which turns the check on or off.
    std::function<void(OdDbObject*, bool)> assign;
    const char* message;  // the variable the error names
    const char* text;
  };
  // The values sit just outside what is allowed: 0.0 is below the smallest positive real DIMALTF
  // accepts, 0.08 is under the jog angle's lower limit of about 0.0873 radians (5 degrees), and 7
  // is not one of the fixed lineweights.
  const Case cases[] = {
      {"integer range", [](OdDbObject* e, bool v) { DimVarOverrides::assignDimtxtdirection(e, 2, v); },
       "Dimtxtdirection", "Requires 0 or 1 only."},
      {"real range", [](OdDbObject* e, bool v) { DimVarOverrides::assignDimaltf(e, 0.0, v); }, "Dimaltf",
       "Requires a real between 2.22507e-308 and 1.79769e+308."},
      {"jog angle below its tolerance", [](OdDbObject* e, bool v) { DimVarOverrides::assignDimjogang(e, 0.08, v); },
       "Dimjogang", "Requires a real between 0.0872665 and 1.5708."},
      {"positive", [](OdDbObject* e, bool v) { DimVarOverrides::assignDimtxt(e, 0.0, v); }, "Dimtxt",
       "Cannot set Dimtxt to that value."},
      {"lineweight", [](OdDbObject* e, bool v) { DimVarOverrides::assignDimlwd(e, 7, v); }, "Dimlwd",
       "Cannot set Dimlwd to that value."},
      {"text style of another table", [&](OdDbObject* e, bool v) { DimVarOverrides::assignDimtxsty(e, layer, v); },
       "Dimtxsty", "Cannot set Dimtxsty to that value."},
      {"arrow block that is a layer", [&](OdDbObject* e, bool v) { DimVarOverrides::assignDimblk1(e, layer, v); },
       "Dimblk1", "Cannot set Dimblk1 to that value."},
      {"linetype that is a layer", [&](OdDbObject* e, bool v) { DimVarOverrides::assignDimltex2(e, layer, v); },
       "Dimltex2", "Cannot set Dimltex2 to that value."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_entity->replaceXData(OdResBuf::newWithString(1001, OdString(OD_T("ACAD"))).get());
    try {
      c.assign(m_entity.get(), true);
      // Reached only if the assignment did not throw. It records the failure without ending the
      // test, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const OdError_InvalidSysvarValue& error) {
      // Holds a reference to the context for as long as the raw pointer cast from it is in use.
      const OdErrorContextPtr held = error.context();
      auto* context = dynamic_cast<OdInvalidSysvarValueErrCtx*>(held.get());
      ASSERT_NE(context, nullptr);
      // The std::string on the right makes this a comparison of characters; two plain char
      // pointers would be compared by address.
      EXPECT_EQ(OdAnsiString(context->name()).c_str(), std::string(c.message));
      EXPECT_EQ(error.code(), eInvalidInput);
      EXPECT_EQ(OdAnsiString(context->errorText()).c_str(), std::string(c.text));
    }
    EXPECT_EQ(acadData(), "");
    // Unchecked, the same value is stored.
    c.assign(m_entity.get(), false);
    EXPECT_NE(acadData(), "");
  }
}

TEST_F(DimVarAccessTest, EdgesOfTheChecks) {
  DimVarOverrides::assignDimjogang(m_entity.get(), 0.0872664625, true);  // within the tolerance
  // Five degrees is about 0.0872664626 radians, so the value is short by roughly 1e-10. It passes
  // and comes back exactly as given, not moved up to the limit.
  EXPECT_EQ(DimVarOverrides::fetchDimjogang(m_style, m_entity.get()), 0.0872664625);
  DimVarOverrides::assignDimtoh(m_entity.get(), 5, true);  // a boolean stores 0 or 1
  // Reads the raw pair under key 74, DIMTOH's key, because fetchDimtoh returns a bool and would
  // hide a stored 5.
  EXPECT_EQ(dimOverrideValueOf(74, m_entity.get())->int16Value(), 1);
  DimVarOverrides::assignDimblk(m_entity.get(), OdDbObjectId(), true);  // no block is the default arrow
  EXPECT_TRUE(DimVarOverrides::fetchDimblk(m_style, m_entity.get()).isNull());
}

TEST_F(DimVarAccessTest, AnOverrideOfTheWrongTypeGivesTheMeasurementsDefault) {
  // DIMDEC is an integer; a real under its key cannot be read.
  storeDimOverride(m_entity.get(), 271, OdResBuf::newWithDouble(1040, 3.0).get());
  // The stored 3.0 differs from both expected defaults, 4 and 2, so a fetch that simply converted
  // the real to an integer would fail in either round.
  const struct {
    OdInt32 measurement;
    OdInt16 expected;
  } cases[] = {{0, 4}, {1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.measurement);
    m_host.codes.clear();
    // Set before the fetch, since the default is picked by the database's measurement at that
    // moment: 4 decimals for 0, 2 for 1.
    m_db->setMEASUREMENT(c.measurement);
    EXPECT_EQ(DimVarOverrides::fetchDimdec(m_style, m_entity.get()), c.expected);
    ASSERT_EQ(m_host.codes.size(), 1u);
    EXPECT_EQ(m_host.codes[0], eInvalidResBufWithDimensionStyleData);
    // The warning names the entity that carries the bad pair, not the style.
    EXPECT_EQ(m_host.ids[0], m_entity->ownId());
  }
}

TEST_F(DimVarAccessTest, ArrowBlocksHonourLegacyNames) {
  const OdDbObjectId dot = addBlock(OD_T("_Dot"));
  const OdDbObjectId closed = addBlock(OD_T("_Closed"));
  // A block name of an older file under key 5 stands for DIMBLK.
  OdResBufPtr head = OdResBuf::newWithString(1001, OdString(OD_T("ACAD")));
  // linkNext returns the item just linked, which lets the calls chain; head stays on the 1001 item
  // that replaceXData needs.
  head->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("DSTYLE"))).get())
      ->linkNext(OdResBuf::newWithString(1002, OdString(OD_T("{"))).get())
      ->linkNext(OdResBuf::newWithInt16(1070, 5).get())
      ->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("_Dot"))).get())
      ->linkNext(OdResBuf::newWithString(1002, OdString(OD_T("}"))).get());
  m_entity->replaceXData(head.get());
  EXPECT_EQ(DimVarOverrides::fetchDimblk(m_style, m_entity.get()), dot);
  EXPECT_EQ(effectiveDimBlockId(m_style, m_entity.get(), 342), lookupArrowBlock(m_db.get(), OdString(OD_T("_Dot"))));
  // Without any override the style's block answers.
  styleForWrite()->m_DIMBLK1 = closed;
  m_styleRecord = nullptr;
  // The entity still has a DSTYLE list at this point, but only for DIMBLK. Overrides count per
  // variable, so DIMBLK1 comes from the style.
  EXPECT_EQ(DimVarOverrides::fetchDimblk1(m_style, m_entity.get()), closed);
  EXPECT_TRUE(DimVarOverrides::fetchDimblk2(m_style, m_entity.get()).isNull());
  // Assigning replaces the legacy pair by a reference.
  DimVarOverrides::assignDimblk(m_entity.get(), closed, true);
  // One pair is left: the name under key 5 has gone, so it cannot compete with the reference under
  // 342.
  EXPECT_EQ(acadData(), "1001:ACAD 1000:DSTYLE 1002:{ 1070:342 1005:ref 1002:}");
  EXPECT_EQ(DimVarOverrides::fetchDimblk(m_style, m_entity.get()), closed);
  EXPECT_TRUE(m_host.codes.empty());
}

TEST_F(DimVarAccessTest, AStyleRecordTakesTheEntitysOverrides) {
  {
    OdDbDimStyleTableRecordImpl* style = styleForWrite();
    style->m_DIMGAP = 0.3;
    style->m_DIMDEC = 5;
    m_styleRecord = nullptr;
  }
  // The bad pair is stored between two good ones, to show that reading does not stop at it.
  DimVarOverrides::assignDimdec(m_entity.get(), 1, true);
  storeDimOverride(m_entity.get(), 140, OdResBuf::newWithInt16(1070, 2).get());  // a real variable: bad
  DimVarOverrides::assignDimasz(m_entity.get(), 0.7, true);
  OdDbDimStyleTableRecordPtr target = OdDbDimStyleTableRecord::newInstance();
  OdDbDimStyleTableRecordImpl* impl = OdDbDimStyleTableRecordImpl::getImpl(target.get());
  // Key 140 belongs to DIMTXT. The height is noted beforehand so that a 2 taken from the bad pair
  // would show.
  const double textHeight = impl->m_DIMTXT;
  // With a null id the result must still include 0.3, which the test set only in the database's
  // current style.
  for (const OdDbObjectId& styleId : {m_style, OdDbObjectId()}) {
    m_host.codes.clear();
    // Cleared so that the second round cannot pass on values left over from the first.
    impl->m_DIMGAP = impl->m_DIMDEC = 0;
    // The error is returned after the work is done: it reports that a pair was skipped, not that
    // the target was left alone.
    EXPECT_EQ(applyDimOverridesWithWarning(styleId, m_entity.get(), target.get()),
              eInvalidResBufWithDimensionStyleData);
    EXPECT_EQ(impl->m_DIMGAP, 0.3);  // from the style
    EXPECT_EQ(impl->m_DIMDEC, 1);  // overridden
    EXPECT_EQ(impl->m_DIMASZ, 0.7);  // the pair after the bad one still applies
    EXPECT_EQ(impl->m_DIMTXT, textHeight);
    ASSERT_EQ(m_host.codes.size(), 1u);
    EXPECT_EQ(m_host.ids[0], m_entity->ownId());
  }
  // The id of another kind of record is refused.
  EXPECT_THROW(applyDimOverridesToStyle(m_db->getCLAYER(), m_entity.get(), target.get()), OdError_NotThatKindOfClass);
}

}  // namespace

}  // namespace database_dim_var_access_test
