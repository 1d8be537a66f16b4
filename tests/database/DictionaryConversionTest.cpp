// Dictionaries saved to older versions (short names kept in the round-trip xrecord, hard ownership
// in extended data), loaded back, and audited.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestText.h"
#include "XrecordTestSupport.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdError.h"

namespace database_dictionary_conversion_test {

namespace {

using dbtest::narrow;

OdString wide(const std::string& text) { return OdString(text.c_str()); }

// "code:text" or "code:number" per item.
std::vector<std::string> describe(OdResBufPtr item) {
  // Codes 70 and 1070 are read as integers and others as text, so an item {70, "5"} becomes
  // "70:5". A null chain gives an empty list.
  std::vector<std::string> out;
  for (; !item.isNull(); item = item->next()) {
    const int code = item->typeCode();
    if (code == 1070)
      out.push_back(std::to_string(code) + ":" + std::to_string(item->int16Value()));
    else if (code == 70)
      out.push_back(std::to_string(code) + ":" + std::to_string(item->int16Value()));
    else
      out.push_back(std::to_string(code) + ":" + narrow(item->stringValue()));
  }
  return out;
}

// The reverse of describe: a text under 70 or 1070 is parsed as a number, others are stored as
// they are. An empty list gives a null chain.
OdResBufPtr chainOf(const std::vector<std::pair<int, std::string>>& items) {
  OdResBufPtr head, tail;
  for (const auto& [code, text] : items) {
    OdResBufPtr item = (code == 70 || code == 1070) ? OdResBuf::newWithInt16(code, OdInt16(std::stoi(text)))
                                                    : OdResBuf::newWithString(code, wide(text));
    if (head.isNull())
      head = item;
    else
      tail->linkNext(item);
    tail = item;
  }
  return head;
}

// Keeps each report as "value / check / action" text. The override does not call the base, so the
// found and fixed totals that the tests compare are counted apart from these reports.
class RecordingAudit : public OdDbAuditInfo {
 public:
  using OdDbAuditInfo::OdDbAuditInfo;
  void reportObjectError(const OdDbObject*, const OdString& value, const OdString& check,
                         const OdString& action) override {
    reports.push_back(narrow(value) + " / " + narrow(check) + " / " + narrow(action));
  }
  std::vector<std::string> reports;
};

// Forty letters whose first 26, in upper case, equal kUpper26. That makes kUpper26 the expected
// short form of this name.
const std::string kForty = "abcdefghijklmnopqrstuvwxyzabcdefghijklmn";
const std::string kUpper26 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

class DictionaryConversionTest : public XrecordFixture {
 protected:
  void SetUp() override {
    XrecordFixture::SetUp();
    m_db->impl()->suspendUndo(false);
  }
  void TearDown() override {
    // The dictionary is released before its database, and the database before the base class tears
    // down the run time they both need.
    m_dictionary = nullptr;
    m_db->impl()->setHostAppServices(nullptr);
    m_db = nullptr;
    XrecordFixture::TearDown();
  }

  // A resident dictionary, open for write, holding a placeholder under each name.
  OdDbDictionary* dictionaryWith(const std::vector<std::string>& names) {
    // Assigning the member lets go of the previous dictionary, so a loop gets a fresh one on each
    // pass. The raw pointer returned is good as long as m_dictionary holds the object.
    m_dictionary = OdDbDictionary::createObject();
    m_db->addObjectToDatabase(m_dictionary);
    for (const std::string& name : names) m_dictionary->putEntry(wide(name), newEntry());
    return m_dictionary.heldObject();
  }
  OdDbObjectPtr newEntry() { return OdDbObjectPtr(OdDbPlaceHolder::newPairedObject()); }
  OdDbDictionaryImpl* impl() { return OdDbDictionaryImpl::getImpl(m_dictionary); }
  // Runs the conversion on the open dictionary without writing a drawing. Note that
  // downgradeForSave takes the format before the version. Format 1 is used for the DXF case.
  void save(int version, int format = 0) { impl()->downgradeForSave(m_dictionary, format, version); }
  void load(int version) { impl()->upgradeAfterLoad(m_dictionary, 0, version); }

  std::vector<std::string> names() { return namesOf(m_dictionary); }
  static std::vector<std::string> namesOf(const OdDbDictionary* dictionary) {
    // The iterator goes by name, so expected lists are in name order, whatever order the entries
    // were put in.
    std::vector<std::string> out;
    for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(OdDbDictionary::kByName); !it->isDone(); it->advance())
      out.push_back(narrow(it->entryName()));
    return out;
  }
  // The items of the round-trip xrecord, or nothing when there is none.
  std::vector<std::string> roundTripItems() {
    // A missing extension dictionary, a missing xrecord and an empty chain all give an empty list.
    // Tests that care about the difference check extensionDictionaryId themselves.
    const OdDbObjectId extDict = m_dictionary->extensionDictionaryId();
    if (extDict.isNull()) return {};
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr(extDict.fetchObject(OdDb::kForRead));
    OdSmartPtr<OdDbXrecord> xrecord =
        OdSmartPtr<OdDbXrecord>::cast(dictionary->openEntry(OdString(OD_T("ACAD_XREC_ROUNDTRIP"))));
    if (xrecord.isNull()) return {};
    OdResBufPtr chain;
    xrecord->itemChain(chain, m_db);
    return describe(chain);
  }
  void storeRoundTripItems(const std::vector<std::pair<int, std::string>>& items) {
    // This also works on a dictionary that has no extension dictionary yet. The items replace
    // whatever the xrecord held before.
    OdSmartPtr<OdDbXrecord> xrecord =
        m_dictionary->namedXrecordInExtensionDictionary(OdString(OD_T("ACAD_XREC_ROUNDTRIP")));
    xrecord->replaceItems(chainOf(items), m_db);
  }
  std::vector<std::string> acadXData() { return describe(m_dictionary->xDataFor(OdString(OD_T("ACAD")))); }

  OdDbDictionaryPtr m_dictionary;
};

using Names = std::vector<std::string>;

TEST_F(DictionaryConversionTest, OlderVersionsGetShortUpperCaseNamesAndNewerOnesGetThemBack) {
  // The three colliding names share these 26 letters and differ only behind them, so cutting at 26
  // makes them equal.
  const std::string p = kForty.substr(0, 26);
  struct Case {
    const char* what;
    Names names;
    Names saved;  // in name order
    Names recorded;  // the round-trip section
  };
  // A short name is the upper-case form with spaces as underscores, cut to 26 characters. If it is
  // taken, a digit replaces its last character: "a b" would become A_B, which another entry holds,
  // so it becomes A_0. Each renamed entry is recorded as a pair, 1 for the short name and 2 for
  // the original, while a name that stays, like KEEP, is not recorded.
  const Case cases[] = {
      {"long, spaced and plain names",
       {kForty, "two words", "KEEP"},
       {kUpper26, "KEEP", "TWO_WORDS"},
       {"102:EXTNAMES", "1:" + kUpper26, "2:" + kForty, "1:TWO_WORDS", "2:two words"}},
      {"colliding short names",
       {p + "111111", p + "222222", p + "333333"},
       {kUpper26.substr(0, 25) + "0", kUpper26.substr(0, 25) + "1", kUpper26},
       {"102:EXTNAMES", "1:" + kUpper26, "2:" + p + "111111", "1:" + kUpper26.substr(0, 25) + "0", "2:" + p + "222222",
        "1:" + kUpper26.substr(0, 25) + "1", "2:" + p + "333333"}},
      // Renaming onto the name another entry keeps would fail and mislead the load.
      {"a name another entry holds", {"a b", "A_B"}, {"A_0", "A_B"}, {"102:EXTNAMES", "1:A_0", "2:a b"}},
      {"nothing to rename", {"KEEP", "ALSO_KEPT"}, {"ALSO_KEPT", "KEEP"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dictionaryWith(c.names);
    const Names before = names();
    save(21);
    EXPECT_EQ(names(), c.saved);
    EXPECT_EQ(roundTripItems(), c.recorded);
    load(21);
    EXPECT_EQ(names(), before);
    // The section was all the xrecord held: it and the extension dictionary are gone.
    EXPECT_TRUE(m_dictionary->extensionDictionaryId().isNull());
  }
}

TEST_F(DictionaryConversionTest, VersionAndSettingDecideWhatIsConverted) {
  struct Case {
    const char* what;
    int version;
    int format;
    bool roundTrip;
    bool shortened;
    bool recorded;
  };
  // Shortening depends on the version alone: 21 shortens, 16 and 22 do not. Recording the old
  // names also needs SAVEROUNDTRIP on and a format other than DXF.
  const Case cases[] = {
      {"R12 is left alone", 16, 0, true, false, false},
      {"version 22 keeps long names", 22, 0, true, false, false},
      {"version 21 records them", 21, 0, true, true, true},
      {"SAVEROUNDTRIP off", 21, 0, false, true, false},
      {"DXF output", 21, 1, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The setting has to be in place before save, which decides there whether the old names are
    // recorded.
    m_host.setSaveRoundTrip(c.roundTrip);
    dictionaryWith({"lower"});
    save(c.version, c.format);
    EXPECT_EQ(names(), Names{c.shortened ? "LOWER" : "lower"});
    EXPECT_EQ(!roundTripItems().empty(), c.recorded);
    load(c.version);
    // A shortened name that was not recorded cannot come back, so it stays LOWER after loading. In
    // the other cases the dictionary ends with "lower", restored or never changed.
    EXPECT_EQ(names(), Names{c.recorded || !c.shortened ? "lower" : "LOWER"});
  }
  m_host.setSaveRoundTrip(true);
}

TEST_F(DictionaryConversionTest, RoundTripSectionGoesFirstAndOtherSectionsStay) {
  dictionaryWith({"lower"});
  // A section starts at an item of code 102 and runs to the next one, so "70:5" belongs to OTHER
  // and must stay with it.
  storeRoundTripItems({{102, "OTHER"}, {70, "5"}});
  save(21);
  EXPECT_EQ(roundTripItems(), (Names{"102:EXTNAMES", "1:LOWER", "2:lower", "102:OTHER", "70:5"}));
  // Loading takes out just the EXTNAMES section. The xrecord survives here because OTHER is still
  // in it.
  load(21);
  EXPECT_EQ(names(), Names{"lower"});
  EXPECT_EQ(roundTripItems(), (Names{"102:OTHER", "70:5"}));

  // Read back from anywhere in the xrecord.
  storeRoundTripItems({{102, "OTHER"}, {70, "5"}, {102, "EXTNAMES"}, {1, "SHORT"}, {2, "lower"}});
  // The entry is renamed by hand to the short name that the stored section lists, as a save would
  // have left it.
  m_dictionary->renameEntry(OdString(OD_T("lower")), OdString(OD_T("SHORT")));
  load(21);
  EXPECT_EQ(names(), Names{"lower"});
  EXPECT_EQ(roundTripItems(), (Names{"102:OTHER", "70:5"}));
}

TEST_F(DictionaryConversionTest, LoadingDropsAnEmptyExtensionDictionary) {
  dictionaryWith({"KEEP"});
  // The extension dictionary is empty and no names were recorded, so its removal does not depend
  // on a round-trip section being there.
  m_dictionary->ensureExtensionDictionary();
  ASSERT_FALSE(m_dictionary->extensionDictionaryId().isNull());
  load(21);
  EXPECT_TRUE(m_dictionary->extensionDictionaryId().isNull());
}

TEST_F(DictionaryConversionTest, HardOwnershipTravelsAsExtendedDataForVersion19) {
  dictionaryWith({"KEEP"});
  m_dictionary->setEntriesHardOwned(true);
  // Version 21 needs no marker for hard ownership, so the extended data stays empty. Version 19
  // gets the marker under the ACAD application name.
  save(21);
  EXPECT_TRUE(acadXData().empty());
  save(19);
  const Names marked{"1001:ACAD", "1000:TREAT_AS_HARD", "1070:1"};
  EXPECT_EQ(acadXData(), marked);
  save(19);  // a second save finds the marker and adds nothing
  EXPECT_EQ(acadXData(), marked);

  // Clearing the flag imitates a dictionary read from a file that cannot hold it, so after
  // load(19) the flag can have come from nothing but the marker.
  impl()->setDictFlag(OdDbDictionaryImpl::kHardOwner, false);
  load(21);  // newer files keep such items as they are
  EXPECT_EQ(acadXData(), marked);
  EXPECT_FALSE(impl()->isHardOwner());
  load(19);
  EXPECT_TRUE(impl()->isHardOwner());
  // The marker and its value must be gone once used. The bare application name may remain, so both
  // outcomes are accepted.
  const Names left = acadXData();
  EXPECT_TRUE(left.empty() || left == Names{"1001:ACAD"});
}

TEST_F(DictionaryConversionTest, MalformedParkedDataIsRefused) {
  dictionaryWith({"SHORT"});
  // A short name (1) must be followed by its original (2). Here a second 1 follows instead, which
  // breaks the pair.
  storeRoundTripItems({{102, "EXTNAMES"}, {1, "SHORT"}, {1, "OTHER"}});
  // The lambda turns the outcome into a code, eOk when nothing is thrown, so a load that passes
  // and one that fails with another error both show up in the comparison.
  EXPECT_EQ(
      [&] {
        try {
          load(21);
        } catch (const OdError& e) {
          return e.code();
        }
        return eOk;
      }(),
      eInvalidResBuf);

  dictionaryWith({"SHORT"});
  // The marker text is followed by a second text where the integer item 1070 belongs.
  m_dictionary->replaceXData(chainOf({{1001, "ACAD"}, {1000, "TREAT_AS_HARD"}, {1000, "oops"}}));
  EXPECT_EQ(
      [&] {
        try {
          load(19);
        } catch (const OdError& e) {
          return e.code();
        }
        return eOk;
      }(),
      eInvalidResBuf);
}

TEST_F(DictionaryConversionTest, AuditRepairsMergeStyleOnlyWhenFixing) {
  for (bool fixing : {false, true}) {
    SCOPED_TRACE(fixing ? "fixing" : "checking");
    dictionaryWith({"A"});
    // The value is written straight into the implementation so that it lies outside the range 0 to
    // 5 which the audit accepts.
    impl()->m_mergeStyle = 7;
    RecordingAudit audit(fixing);
    m_dictionary->auditObject(&audit);
    ASSERT_EQ(audit.reports.size(), 1u);
    // The report reads the same in both modes, "Set to 1" included. Only the fixed total and the
    // stored value tell whether the repair was made.
    EXPECT_EQ(audit.reports[0], "Duplicate record cloning (merge) flag (7) / Not 0..5 / Set to 1");
    EXPECT_EQ(audit.foundErrorTotal(), 1);
    EXPECT_EQ(audit.fixedErrorTotal(), fixing ? 1 : 0);
    EXPECT_EQ(impl()->m_mergeStyle, fixing ? 1 : 7);
  }
}

TEST_F(DictionaryConversionTest, AuditRemovesRepeatedAndUnopenableEntries) {
  for (bool fixing : {false, true}) {
    SCOPED_TRACE(fixing ? "fixing" : "checking");
    dictionaryWith({"first", "gone", "kept"});
    // Both ids are taken while the entries are intact, since the checks below need them after the
    // objects and entries have been changed.
    const OdDbObjectId firstId = m_dictionary->entryId(OdString(OD_T("first")));
    const OdDbObjectId goneId = m_dictionary->entryId(OdString(OD_T("gone")));
    // Erased the way undo can bring back (an erase without undo purges the entry).
    OdDbObjectImpl::getImpl(goneId.fetchObjectOrThrow(OdDb::kForWrite))->markStubFlag(true);
    // A second entry naming the first one's object, behind it in item order.
    impl()->appendUnsorted(OdString(OD_T("again")), firstId);

    RecordingAudit audit(fixing);
    m_dictionary->auditObject(&audit);
    const std::string goneText = narrow(OdDbPlaceHolder::desc()->className()) + narrow(describeObjectId(goneId));
    ASSERT_EQ(audit.reports.size(), 2u);
    EXPECT_EQ(audit.reports[0],
              "Multiple entries of reference " + narrow(describeObjectId(firstId)) + " / Invalid / Removed");
    EXPECT_EQ(audit.reports[1], "Entry object " + goneText + " / Invalid / Removed");
    EXPECT_EQ(audit.foundErrorTotal(), 2);
    EXPECT_EQ(audit.fixedErrorTotal(), fixing ? 2 : 0);
    // Of two entries naming one object the earlier in item order is kept, so the id still answers
    // to "first" and "again" is the one removed.
    EXPECT_EQ(narrow(m_dictionary->nameOf(firstId)), "first");
    // Without repair both faulty entries are reported but stay in the dictionary, hence the
    // expectation of !fixing here and on the next line.
    EXPECT_EQ(m_dictionary->hasName(OdString(OD_T("again"))), !fixing);
    EXPECT_EQ(m_dictionary->hasName(OdString(OD_T("gone"))), !fixing);
    EXPECT_TRUE(m_dictionary->hasName(OdString(OD_T("kept"))));
    // The audit must leave this bit of the id's stub clear in both modes, or a later pass over the
    // same id would find a leftover mark.
    EXPECT_FALSE(firstId.stub()->flagSet(0x4));
  }
}

TEST_F(DictionaryConversionTest, DictionariesHoldingEachOtherAreSavedOnce) {
  dictionaryWith({"lower"});
  OdDbDictionaryPtr inner = OdDbDictionary::createObject();
  m_dictionary->putEntry(OdString(OD_T("inner")), inner);
  inner->putEntry(OdString(OD_T("leaf")), newEntry());
  // A damaged file can close the loop: the inner dictionary names the outer one again.
  OdDbDictionaryImpl::getImpl(inner)->appendUnsorted(OdString(OD_T("outer")), m_dictionary->ownId());
  // The id is kept and the pointer released, so that the save can open the inner dictionary itself
  // and the test can reopen it afterwards.
  const OdDbObjectId innerId = inner->ownId();
  inner = nullptr;

  // Saving the outer dictionary also converts the inner one it holds, and the loop back to the
  // outer must not start the work again. Each one's names come out shortened once, and the outer
  // is still open for write at the end.
  save(21);
  EXPECT_EQ(names(), (Names{"INNER", "LOWER"}));
  OdDbDictionaryPtr reopened = OdDbDictionaryPtr(innerId.fetchObjectOrThrow(OdDb::kForRead));
  EXPECT_EQ(namesOf(reopened), (Names{"LEAF", "OUTER"}));
  EXPECT_TRUE(m_dictionary->isOpenForWrite());
}

}  // namespace database_dictionary_conversion_test
