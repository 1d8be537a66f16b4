// Document properties: the custom pair list, the copy, fetch and store through the database, and
// the "DWGPROPS" xrecord round trip.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "SymbolTableFixture.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDatabaseSummaryInfo.h"
#include "database/nongraphical/OdDbSummaryInfoImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"

namespace database_summary_info_test {

using symtest::codeOf;
using symtest::narrow;
using symtest::wide;

namespace {
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Reads the list by index into plain strings, so that one comparison checks count, order, keys and
// values together. An empty list gives an empty vector.
Pairs pairsOf(const OdDbDatabaseSummaryInfo* info) {
  Pairs out;
  for (OdInt32 i = 0; i < info->customCount(); ++i) {
    OdString key, value;
    info->customAt(i, key, value);
    out.emplace_back(narrow(key), narrow(value));
  }
  return out;
}

// Eight texts in a fixed order. A new object gives eight empty strings, which the fetch test
// compares with a vector of that size.
std::vector<std::string> textsOf(const OdDbDatabaseSummaryInfo* info) {
  return {narrow(info->title()),          narrow(info->subject()),      narrow(info->author()),
          narrow(info->keywords()),       narrow(info->comments()),     narrow(info->lastSavedBy()),
          narrow(info->revisionNumber()), narrow(info->hyperlinkBase())};
}

// Each text gets its own last letter, so two fields swapped by a copy or a load show up in
// textsOf: with the prefix "p" the comments are "pC" and the keywords "pK".
void fillTexts(OdDbDatabaseSummaryInfo* info, const char* prefix) {
  const std::string p(prefix);
  info->setTitle(wide((p + "T").c_str()));
  info->setSubject(wide((p + "S").c_str()));
  info->setAuthor(wide((p + "A").c_str()));
  info->setKeywords(wide((p + "K").c_str()));
  info->setComments(wide((p + "C").c_str()));
  info->setLastSavedBy(wide((p + "L").c_str()));
  info->setRevisionNumber(wide((p + "R").c_str()));
  info->setHyperlinkBase(wide((p + "H").c_str()));
}
}  // namespace

class SummaryInfoTest : public SymbolTableFixture {
 protected:
  // A bare database has no named objects dictionary: give it one.
  OdDbObjectId namedObjects() {
    // The dictionary is made once. Later calls answer the same id, so putProps, propsEntry and the
    // code under test all work on one dictionary.
    if (m_db->idOfNamedObjectsDictionary().isNull()) {
      OdDbDictionaryPtr root = OdDbDictionary::createObject();
      m_db->impl()->m_namedObjectsDictionaryId = m_db->addObjectToDatabase(root);
    }
    return m_db->idOfNamedObjectsDictionary();
  }
  // Null when the dictionary has no such entry. The round trip test relies on that to see that
  // nothing was written, or that a load consumed the entry.
  OdDbObjectId propsEntry() {
    OdDbDictionaryPtr root = OdDbDictionaryPtr(namedObjects().fetchObjectOrThrow(OdDb::kForRead));
    return root->entryId(wide("DWGPROPS"));
  }
  // The codes and texts of the "DWGPROPS" xrecord.
  std::vector<std::pair<int, std::string>> propsItems() {
    // Needs an existing entry, so call this only after a save has written one.
    OdDbXrecordPtr xrecord = OdDbXrecordPtr(propsEntry().fetchObjectOrThrow(OdDb::kForRead));
    OdResBufPtr chain;
    xrecord->itemChain(chain, m_db.get());
    std::vector<std::pair<int, std::string>> out;
    for (; !chain.isNull(); chain = chain->next()) {
      const int code = chain->typeCode();
      // Group codes 40 to 90 carry numbers, so their text is left empty and a test can compare
      // only the code, as it does for the closing group 90.
      out.emplace_back(code, code >= 40 && code <= 90 ? std::string() : narrow(chain->stringValue()));
    }
    return out;
  }
  // Puts hand-made items under the entry without going through a save, so a load can be tried on
  // texts that a save would not produce.
  void putProps(const std::vector<std::pair<int, const char*>>& items) {
    OdResBufPtr head, tail;
    for (const auto& [code, text] : items) {
      OdResBufPtr b = OdResBuf::newWithString(code, wide(text));
      // The first buffer is both ends of the chain. After that only the tail moves, and head still
      // names the start that replaceItems needs.
      if (head.isNull())
        head = tail = b;
      else
        tail = tail->linkNext(b);
    }
    OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
    xrecord->replaceItems(head.get(), m_db.get());
    OdDbDictionaryPtr root = OdDbDictionaryPtr(namedObjects().fetchObjectOrThrow(OdDb::kForWrite));
    root->putEntry(wide("DWGPROPS"), xrecord.get());
  }
};

TEST_F(SummaryInfoTest, CustomPairsKeepOrderAndMatchKeysExactly) {
  OdDbDatabaseSummaryInfoPtr info = OdDbSummaryInfoImpl::createObject();
  // addCustom does not look for an existing key: adding "Key" twice leaves two pairs of that name,
  // with "key" between them.
  info->addCustom(wide("Key"), wide("1"));
  info->addCustom(wide("key"), wide("2"));
  info->addCustom(wide("Key"), wide("3"));

  OdString value;
  ASSERT_TRUE(info->customValue(wide("key"), value));
  EXPECT_EQ(narrow(value), "2");
  // The old text is there to show that a failed lookup empties the output instead of leaving it
  // alone.
  value = wide("stale");
  EXPECT_FALSE(info->customValue(wide("KEY"), value));
  EXPECT_TRUE(value.isEmpty());

  // Only the first pair with the key changes; a new key appends.
  info->setCustomValue(wide("Key"), wide("one"));
  info->setCustomValue(wide("New"), wide("n"));
  EXPECT_EQ(pairsOf(info.get()), (Pairs{{"Key", "one"}, {"key", "2"}, {"Key", "3"}, {"New", "n"}}));

  // Takes away only the first "Key". What is left is key=2, Key=3, New=n, so index 2 below is the
  // "New" pair.
  EXPECT_TRUE(info->removeCustom(wide("Key")));
  EXPECT_FALSE(info->removeCustom(wide("Absent")));
  info->removeCustomAt(2);
  EXPECT_EQ(pairsOf(info.get()), (Pairs{{"key", "2"}, {"Key", "3"}}));
}

TEST_F(SummaryInfoTest, SetCustomAtGrowsTheListAndIndicesAreChecked) {
  OdDbDatabaseSummaryInfoPtr info = OdDbSummaryInfoImpl::createObject();
  // Setting index 3 of an empty list first fills 0 to 2 with empty pairs, which makes four in all.
  info->setCustomAt(3, wide("k"), wide("v"));
  EXPECT_EQ(pairsOf(info.get()), (Pairs{{"", ""}, {"", ""}, {"", ""}, {"k", "v"}}));
  // An index inside the list overwrites in place, so the count stays at four.
  info->setCustomAt(1, wide("a"), wide("b"));
  EXPECT_EQ(info->customCount(), 4);

  OdString key, value;
  // With four pairs the valid indices are 0 to 3, and 4 is the first one past the end. setCustomAt
  // appears only with a negative index, because a large one grows the list.
  const struct {
    const char* what;
    std::function<void()> action;
  } refused[] = {
      {"customAt past end", [&] { info->customAt(4, key, value); }},
      {"customAt negative", [&] { info->customAt(-1, key, value); }},
      {"removeCustomAt past end", [&] { info->removeCustomAt(4); }},
      {"removeCustomAt negative", [&] { info->removeCustomAt(-1); }},
      {"setCustomAt negative", [&] { info->setCustomAt(-1, key, value); }},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(codeOf(c.action), eInvalidIndex) << c.what;
  }
  // The refused calls, setCustomAt(-1) among them, neither added nor removed a pair.
  EXPECT_EQ(info->customCount(), 4);
}

TEST_F(SummaryInfoTest, CopyTakesTextsAndReplacesPairsButNotTheDatabase) {
  OdDbDatabaseSummaryInfoPtr source = OdDbSummaryInfoImpl::createObject();
  fillTexts(source.get(), "x");
  source->addCustom(wide("a"), wide("1"));
  source->addCustom(wide("b"), wide("2"));

  OdDbDatabaseSummaryInfoPtr target = OdDbSummaryInfoImpl::createObject();
  // This pair has to disappear: the copy replaces the list and does not append to it.
  target->addCustom(wide("old"), wide("0"));
  // Set before the copy. The source belongs to no database, so a copy that took the owner along
  // would clear this one.
  target->setOwnerDatabase(m_db.get());
  target->copyContentsFrom(source.get());
  EXPECT_EQ(textsOf(target.get()), textsOf(source.get()));
  EXPECT_EQ(pairsOf(target.get()), (Pairs{{"a", "1"}, {"b", "2"}}));
  EXPECT_EQ(target->ownerDatabase(), m_db.get());

  // Anything else leaves the object as it was.
  target->copyContentsFrom(m_db.get());
  EXPECT_EQ(pairsOf(target.get()), (Pairs{{"a", "1"}, {"b", "2"}}));
}

TEST_F(SummaryInfoTest, FetchGivesACopyThatOnlyStoreHandsBack) {
  // Nothing is kept in a new database, yet a fetch still gives a usable object: empty texts, no
  // pairs and the owner already set.
  EXPECT_EQ(keptSummaryInfo(m_db.get()), nullptr);
  OdDbDatabaseSummaryInfoPtr fetched = fetchSummaryInfo(m_db.get());
  EXPECT_EQ(fetched->ownerDatabase(), m_db.get());
  EXPECT_EQ(textsOf(fetched.get()), std::vector<std::string>(8));
  EXPECT_EQ(fetched->customCount(), 0);

  fillTexts(fetched.get(), "v1");
  fetched->addCustom(wide("k"), wide("v"));
  // Fetching and filling alone leave no trace in the database. Only the store below makes it keep
  // something.
  EXPECT_EQ(keptSummaryInfo(m_db.get()), nullptr);
  storeSummaryInfo(fetched.get());
  ASSERT_NE(keptSummaryInfo(m_db.get()), nullptr);

  // Changing a fetched object does not reach the database until it is stored.
  OdDbDatabaseSummaryInfoPtr again = fetchSummaryInfo(m_db.get());
  // A fetch never hands out the kept object itself, or the edits below would change the database
  // without a store.
  EXPECT_NE(again.get(), keptSummaryInfo(m_db.get()));
  again->setTitle(wide("changed"));
  again->addCustom(wide("k2"), wide("v2"));
  EXPECT_EQ(narrow(fetchSummaryInfo(m_db.get())->title()), "v1T");
  EXPECT_EQ(pairsOf(fetchSummaryInfo(m_db.get()).get()), (Pairs{{"k", "v"}}));
}

TEST_F(SummaryInfoTest, NullDatabaseAndObjectsWithoutDatabaseAreRefused) {
  // This object has no owner, so a store cannot tell which database it is meant for and answers
  // eNoDatabase. A null argument is a different error.
  OdDbDatabaseSummaryInfoPtr loose = OdDbSummaryInfoImpl::createObject();
  EXPECT_EQ(codeOf([] { fetchSummaryInfo(nullptr); }), eNullObjectPointer);
  EXPECT_EQ(codeOf([] { storeSummaryInfo(nullptr); }), eNullObjectPointer);
  EXPECT_EQ(codeOf([&] { storeSummaryInfo(loose.get()); }), eNoDatabase);
}

TEST_F(SummaryInfoTest, XrecordRoundTripKeepsTheFirstTenPairs) {
  // The dictionary exists before the save, so a missing entry afterwards comes from having nothing
  // kept and not from having nowhere to write.
  namedObjects();
  saveSummaryInfoToXrecord(m_db.get());  // nothing kept: nothing written
  EXPECT_TRUE(propsEntry().isNull());

  OdDbDatabaseSummaryInfoPtr info = fetchSummaryInfo(m_db.get());
  fillTexts(info.get(), "p");
  Pairs expected;
  for (int i = 0; i < 12; ++i) {
    const std::string key = 'k' + std::to_string(i), value = 'v' + std::to_string(i);
    info->addCustom(wide(key.c_str()), wide(value.c_str()));
    // Twelve pairs go in but only k0 to k9 are expected back, because the xrecord holds ten.
    if (i < 10) expected.emplace_back(key, value);
  }
  storeSummaryInfo(info.get());
  saveSummaryInfoToXrecord(m_db.get());
  const auto items = propsItems();
  // The ten pairs end with group 309 at index 17, and the other thirteen items are the marker, the
  // texts and the closing values. Writing k10 and k11 as well would raise the total.
  ASSERT_EQ(items.size(), 23u);
  EXPECT_EQ(items[0], std::make_pair(1, std::string("DWGPROPS COOKIE")));
  EXPECT_EQ(items[4], std::make_pair(6, std::string("pC")));  // comments before keywords
  EXPECT_EQ(items[5], std::make_pair(7, std::string("pK")));
  EXPECT_EQ(items[17], std::make_pair(309, std::string("k9=v9")));
  EXPECT_EQ(items[21], std::make_pair(1, std::string("pH")));
  EXPECT_EQ(items[22].first, 90);

  // Saving again replaces the items of the same xrecord.
  const OdDbObjectId first = propsEntry();
  saveSummaryInfoToXrecord(m_db.get());
  EXPECT_EQ(propsEntry(), first);
  EXPECT_EQ(propsItems().size(), 23u);

  // Drops the kept object, so that what is fetched below can only have come from the xrecord.
  releaseSummaryInfo(m_db.get());
  loadSummaryInfoFromXrecord(m_db.get());
  OdDbDatabaseSummaryInfoPtr loaded = fetchSummaryInfo(m_db.get());
  EXPECT_EQ(textsOf(loaded.get()), textsOf(info.get()));
  EXPECT_EQ(pairsOf(loaded.get()), expected);
  EXPECT_TRUE(propsEntry().isNull());  // the xrecord is consumed
}

TEST_F(SummaryInfoTest, XrecordLoadParsesPairsAndSkipsTheMarker) {
  // A pair is split at its first "=": "a=b=c" gives the key "a" and the value "b=c". "=v" keeps
  // its empty key, while "=" with both sides empty and "plain" without a sign give no pair.
  putProps({{1, "DWGPROPS COOKIE"}, {2, "T"}, {300, "="}, {301, "=v"}, {302, "a=b=c"}, {303, "plain"}, {5, "x"}});
  loadSummaryInfoFromXrecord(m_db.get());
  OdDbDatabaseSummaryInfoPtr info = fetchSummaryInfo(m_db.get());
  EXPECT_EQ(narrow(info->title()), "T");
  // Group 1 is used both for the marker and for the hyperlink base, so the leading marker must not
  // end up in this text.
  EXPECT_TRUE(info->hyperlinkBase().isEmpty());
  EXPECT_EQ(pairsOf(info.get()), (Pairs{{"", "v"}, {"a", "b=c"}}));
}

TEST_F(SummaryInfoTest, XrecordEntryOfAnotherClassIsRefused) {
  {
    OdDbDictionaryPtr other = OdDbDictionary::createObject();
    // The inner scope lets go of the root, opened here for write, before the load and the save
    // run.
    OdDbDictionaryPtr root = OdDbDictionaryPtr(namedObjects().fetchObjectOrThrow(OdDb::kForWrite));
    root->putEntry(wide("DWGPROPS"), other.get());
  }
  // Something has to be kept first: with nothing kept the save would write nothing and never run
  // into the wrong class.
  storeSummaryInfo(fetchSummaryInfo(m_db.get()).get());
  EXPECT_EQ(codeOf([&] { loadSummaryInfoFromXrecord(m_db.get()); }), eNotThatKindOfClass);
  EXPECT_EQ(codeOf([&] { saveSummaryInfoToXrecord(m_db.get()); }), eNotThatKindOfClass);
  EXPECT_EQ(codeOf([] { loadSummaryInfoFromXrecord(nullptr); }), eNullObjectPointer);
}

}  // namespace database_summary_info_test
