// Dictionaries in both key orders, with erased items and iterators.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionaryImpl.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/strings/OdString.h"
#include "tests/support/TestText.h"

namespace runtime_dictionary_test {

namespace {

class DictValue : public OdRxObject {};

OdRxObjectPtr newValue() { return OdRxObjectImpl<DictValue, OdRxObject>::createObject(); }

OdRxDictionaryPtr makeDictionary(OdRxDictionaryImpl::KeyOrder order) {
  return OdRxObjectImpl<OdRxDictionaryImpl, OdRxDictionary>::createObject(order, OdRxDictionaryImpl::kAlwaysLocked);
}

using dbtest::narrow;

OdString key(const char* text) { return OdString(text); }

std::vector<std::string> walk(const OdRxDictionary* d, int kind) {
  std::vector<std::string> keys;
  OdRxDictionaryIteratorPtr it = d->createIterator(kind);
  for (; !it->isDone(); it->advance()) keys.push_back(narrow(it->currentKey()));
  return keys;
}

struct OrderCase {
  OdRxDictionaryImpl::KeyOrder order;
  bool caseSensitive;
  std::vector<std::string> keyOrder;  // after storing "beta", "Alpha", "alpha", "Gamma"
  OdUInt32 entries;
};

class DictionaryOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DictionaryOrderTest, StoresLooksUpAndOrdersKeys) {
  const OrderCase& c = GetParam();
  OdRxDictionaryPtr d = makeDictionary(c.order);
  EXPECT_EQ(d->isCaseSensitive(), c.caseSensitive);
  OdRxObjectPtr first = newValue();
  OdRxObjectPtr second = newValue();
  d->storeByKey(key("beta"), newValue());
  d->storeByKey(key("Alpha"), first);
  OdRxObjectPtr previous = d->storeByKey(key("alpha"), second);
  d->storeByKey(key("Gamma"), newValue());
  EXPECT_EQ(d->entryCount(), c.entries);
  EXPECT_EQ(walk(d, kRxIterByKey), c.keyOrder);
  if (c.caseSensitive) {
    EXPECT_TRUE(previous.isNull());
    EXPECT_EQ(d->itemByKey(key("Alpha")), first);
  } else {
    // One entry: the value replaced, the key kept as first stored.
    EXPECT_EQ(previous, first);
    EXPECT_EQ(d->itemByKey(key("ALPHA")), second);
    EXPECT_EQ(narrow(d->keyAtIndex(d->indexOfKey(key("alpha")))), "Alpha");
  }
  EXPECT_EQ(d->indexOfKey(key("delta")), -1);
  EXPECT_TRUE(d->itemByKey(key("delta")).isNull());
  EXPECT_FALSE(d->hasKey(key("delta")));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, DictionaryOrderTest,
    ::testing::Values(OrderCase{OdRxDictionaryImpl::kCaseSensitive, true, {"Alpha", "Gamma", "alpha", "beta"}, 4},
                      OrderCase{OdRxDictionaryImpl::kCaseInsensitive, false, {"Alpha", "beta", "Gamma"}, 3}));

class DictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d = makeDictionary(OdRxDictionaryImpl::kCaseSensitive);
    for (const char* k : {"c", "a", "b"}) d->storeByKey(key(k), newValue());
  }
  OdRxDictionaryPtr d;
};

TEST_F(DictionaryTest, ErasedItemsKeepTheirPlaceAndAreReused) {
  OdRxObjectPtr removed = d->removeAtIndex(0);
  EXPECT_FALSE(removed.isNull());
  EXPECT_EQ(d->entryCount(), 2u);
  EXPECT_FALSE(d->hasIndex(0));
  EXPECT_EQ(narrow(d->keyAtIndex(0)), "c");
  EXPECT_TRUE(d->itemAtIndex(0).isNull());
  EXPECT_TRUE(d->removeAtIndex(0).isNull());
  OdUInt32 index = 99;
  d->storeByKey(key("d"), newValue(), &index);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(narrow(d->keyAtIndex(0)), "d");
  EXPECT_EQ(d->entryCount(), 3u);
}

TEST_F(DictionaryTest, RemovingTheLastItemShrinksTheArray) {
  d->removeByKey(key("a"));  // index 1: erased
  d->removeByKey(key("b"));  // index 2, the last: the array shrinks
  EXPECT_EQ(d->entryCount(), 1u);
  EXPECT_THROW(d->keyAtIndex(2), OdError_InvalidIndex);
  EXPECT_EQ(narrow(d->keyAtIndex(1)), "a");
  OdUInt32 index = 99;
  d->storeByKey(key("e"), newValue(), &index);
  EXPECT_EQ(index, 1u);  // the erased item is reused before the array grows
}

TEST_F(DictionaryTest, IteratorsInAllKinds) {
  EXPECT_EQ(walk(d, kRxIterByKey), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(walk(d, kRxIterByIndex), (std::vector<std::string>{"c", "a", "b"}));
  d->removeByKey(key("a"));
  EXPECT_EQ(walk(d, kRxIterByIndexBackward), (std::vector<std::string>{"b", "c"}));
  EXPECT_TRUE(d->createIterator(3).isNull());
  OdRxDictionaryIteratorPtr it = d->createIterator(kRxIterByKey);
  EXPECT_EQ(it->currentIndex(), 2u);  // "b" is item 2
  while (it->advance()) {
  }
  EXPECT_TRUE(it->isDone());
  EXPECT_THROW(it->currentObject(), OdError_InvalidIndex);
  EXPECT_THROW(it->currentKey(), OdError_InvalidIndex);
}

TEST_F(DictionaryTest, IteratorOverErasedItemsIsDoneAtOnce) {
  // Items 0 and 1 are erased; the last one leaves the array.
  d->removeByKey(key("c"));
  d->removeByKey(key("a"));
  d->removeByKey(key("b"));
  EXPECT_EQ(d->entryCount(), 0u);
  for (int kind : {kRxIterByKey, kRxIterByIndex, kRxIterByIndexBackward})
    EXPECT_TRUE(d->createIterator(kind)->isDone()) << kind;
}

TEST_F(DictionaryTest, RenameMovesTheLookup) {
  EXPECT_TRUE(d->renameAtIndex(0, key("z")));
  EXPECT_TRUE(d->hasKey(key("z")));
  EXPECT_FALSE(d->hasKey(key("c")));
  EXPECT_EQ(d->indexOfKey(key("z")), 0);
  EXPECT_EQ(walk(d, kRxIterByKey), (std::vector<std::string>{"a", "b", "z"}));
  EXPECT_FALSE(d->renameAtIndex(7, key("y")));
}

TEST_F(DictionaryTest, ChangesAfterARenameUseTheNewOrder) {
  // Nothing has been looked up since the rename: removal and insertion must sort first.
  EXPECT_TRUE(d->renameAtIndex(1, key("y")));  // "a" -> "y"
  EXPECT_FALSE(d->removeAtIndex(1).isNull());
  EXPECT_FALSE(d->hasKey(key("y")));
  EXPECT_TRUE(d->renameAtIndex(2, key("0")));  // "b" -> "0"
  OdUInt32 index = 99;
  d->storeByKey(key("m"), newValue(), &index);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(walk(d, kRxIterByKey), (std::vector<std::string>{"0", "c", "m"}));
  EXPECT_EQ(d->indexOfKey(key("0")), 2);
  EXPECT_EQ(d->indexOfKey(key("b")), -1);
}

TEST_F(DictionaryTest, RefusesChangesThatWouldCorruptIt) {
  // Renaming onto another entry's key would leave two entries under one key.
  EXPECT_FALSE(d->renameAtIndex(0, key("a")));
  EXPECT_EQ(narrow(d->keyAtIndex(0)), "c");
  EXPECT_TRUE(d->renameAtIndex(0, key("c")));  // its own key is fine
  // Storing into an erased item would make a live item that no key finds.
  d->removeByKey(key("c"));
  try {
    d->storeAtIndex(0, newValue());
    ADD_FAILURE() << "store into an erased item";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eKeyNotFound);
  }
  EXPECT_FALSE(d->hasIndex(0));
  EXPECT_EQ(d->entryCount(), 2u);
}

TEST_F(DictionaryTest, StoreAtIndexReplacesAndChecksTheIndex) {
  OdRxObjectPtr replacement = newValue();
  OdRxObjectPtr old = d->itemAtIndex(1);
  EXPECT_EQ(d->storeAtIndex(1, replacement), old);
  EXPECT_EQ(d->itemByKey(key("a")), replacement);
  EXPECT_THROW(d->storeAtIndex(3, replacement), OdError);
}

TEST_F(DictionaryTest, ValuesAreHeldByReference) {
  OdRxObjectPtr value = newValue();
  d->storeByKey(key("held"), value);
  EXPECT_EQ(value->referenceCount(), 2);
  d->removeByKey(key("held"));
  EXPECT_EQ(value->referenceCount(), 1);
}

// Lookups of a shared dictionary run side by side with changes on another thread: a key that stays
// is always found with its value, keys that come and go are found or not but never half-stored,
// and the thread that holds the dictionary through an iterator looks up and stores within it.
TEST(DictionaryThreadsTest, LookupsBesideChangesAndWithinAnIterator) {
  OdRxDictionaryPtr d = makeDictionary(OdRxDictionaryImpl::kCaseInsensitive);
  std::vector<OdRxObjectPtr> kept;
  for (int i = 0; i < 64; ++i) {
    kept.push_back(newValue());
    d->storeByKey(key(("kept" + std::to_string(i)).c_str()), kept.back());
  }
  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&, t] {
      for (int round = 0; !done.load() || round < 200; ++round) {
        const int i = (round * 7 + t) % 64;
        if (d->itemByKey(key(("KEPT" + std::to_string(i)).c_str())) != kept[std::size_t(i)]) ++wrong;
        if (!d->hasKey(key(("kept" + std::to_string(i)).c_str()))) ++wrong;
        OdRxObjectPtr passing = d->itemByKey(key(("passing" + std::to_string(round % 16)).c_str()));
        if (!passing.isNull() && passing->referenceCount() < 1) ++wrong;
      }
    });
  for (int round = 0; round < 300; ++round) {
    const std::string name = "passing" + std::to_string(round % 16);
    d->storeByKey(key(name.c_str()), newValue());
    if (round % 3 == 0) d->removeByKey(key(name.c_str()));
    if (round % 50 == 0) {
      // Holding the dictionary's lock through an iterator, this thread still looks up and stores.
      OdRxDictionaryIteratorPtr it = d->createIterator(kRxIterByKey);
      EXPECT_EQ(d->itemByKey(key("kept1")), kept[1]);
      d->storeByKey(key("inside"), newValue());
      EXPECT_TRUE(d->hasKey(key("inside")));
      EXPECT_FALSE(it->isDone());
    }
  }
  done = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong.load(), 0);
}

// Growing moves the items to new storage (stores one by one, and a reserve in between): every key,
// index and value stays as stored, and each value keeps exactly the one reference the dictionary
// holds, including those of erased slots reused and of keys whose blocks the caller shares.
TEST(DictionaryGrowthTest, ItemsSurviveGrowingWithTheirReferences) {
  for (OdRxDictionaryImpl::KeyOrder order :
       {OdRxDictionaryImpl::kCaseSensitive, OdRxDictionaryImpl::kCaseInsensitive}) {
    OdRxDictionaryPtr d = makeDictionary(order);
    std::vector<OdRxObjectPtr> values;
    std::vector<OdString> keys;
    const int count = 700;
    for (int i = 0; i < count; ++i) {
      keys.push_back(key(('k' + std::to_string(i * 7919 % count)).c_str()));
      values.push_back(newValue());
      OdUInt32 index = 0;
      d->storeByKey(keys.back(), values.back(), &index);
      ASSERT_EQ(index, static_cast<OdUInt32>(i));
      if (i == 300) d->reserveEntries(2 * count);
      if (i == 400) {
        // An erased slot reused, then the array grows past it.
        d->removeByKey(keys[10]);
        EXPECT_EQ(values[10]->referenceCount(), 1);
        d->storeByKey(keys[10], values[10], &index);
        EXPECT_EQ(index, 10u);
      }
    }
    ASSERT_EQ(d->entryCount(), static_cast<OdUInt32>(count));
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(d->itemAtIndex(static_cast<OdUInt32>(i)), values[i]);
      EXPECT_EQ(d->itemByKey(keys[i]), values[i]);
      EXPECT_EQ(narrow(d->keyAtIndex(static_cast<OdUInt32>(i))), narrow(keys[i]));
      EXPECT_EQ(values[i]->referenceCount(), 2);
    }
    d = nullptr;
    for (const OdRxObjectPtr& value : values) EXPECT_EQ(value->referenceCount(), 1);
  }
}

// Searches compare the keys' prefixes first: two prefixes that differ must order their keys as the
// key order does, and keys equal under the order must have equal prefixes, for every unit at
// every place of the eight and past them, across the edges of the ASCII letters and beyond.
TEST(DictionaryKeyPrefixTest, PrefixesOrderAsTheirKeys) {
  const char16_t units[] = {0,    u'@', u'A', u'Z', u'[',  u'`',  u'a',  u'z',  u'{',  0x7F,
                            0x80, 0xC0, 0xE0, 0xFF, 0x100, 0x101, 0x3A3, 0x3C3, 0xFFFF};
  std::vector<OdString> keys{OdString(), OdString(u"abcdefgh"), OdString(u"ABCDEFGH"), OdString(u"AbCdEfGhI")};
  for (int length = 1; length <= 10; ++length)
    for (int at = 0; at < length; ++at)
      for (char16_t unit : units) {
        std::u16string text(static_cast<std::size_t>(length), at % 2 ? u'q' : u'Q');
        text[static_cast<std::size_t>(at)] = unit;
        keys.emplace_back(text.data(), length);
      }
  for (const bool caseSensitive : {true, false}) {
    SCOPED_TRACE(caseSensitive ? "case-sensitive" : "ignoring case");
    const OdRxDictionaryKeyLess less{caseSensitive};
    std::vector<OdDictionaryKeyPrefix> prefixes;
    for (const OdString& k : keys) prefixes.push_back(less.prefixOf(k));
    for (std::size_t i = 0; i < keys.size(); ++i)
      for (std::size_t j = 0; j < keys.size(); ++j) {
        const bool before = less(keys[i], keys[j]);
        const bool equal = !before && !less(keys[j], keys[i]);
        if (equal) {
          ASSERT_TRUE(prefixes[i] == prefixes[j]) << i << " " << j;
        } else if (!(prefixes[i] == prefixes[j])) {
          ASSERT_EQ(prefixes[i] < prefixes[j], before) << i << " " << j;
        }
      }
  }
}

// Keys sharing their first eight units and more are told apart by the full comparison.
TEST(DictionaryKeyPrefixTest, KeysAlikeInTheirFirstUnitsStayApart) {
  for (const auto order : {OdRxDictionaryImpl::kCaseSensitive, OdRxDictionaryImpl::kCaseInsensitive}) {
    OdRxDictionaryPtr d = makeDictionary(order);
    const char* const names[] = {
        "AcDbBlockTableRecord", "AcDbBlockTable", "AcDbBlockReference", "AcDbBlock",
        "AcDbBlockBegin",       "acdbblockend",   "AcDbBloc",           "AcDbBlockTableRecordX"};
    for (const char* n : names) d->storeByKey(key(n), newValue());
    EXPECT_EQ(d->entryCount(), 8u);
    for (const char* n : names) EXPECT_TRUE(d->hasKey(key(n))) << n;
    EXPECT_FALSE(d->hasKey(key("AcDbBlockTableRecor")));
    const std::vector<std::string> byKey = walk(d, kRxIterByKey);
    for (std::size_t i = 1; i < byKey.size(); ++i) {
      const OdString a = key(byKey[i - 1].c_str()), b = key(byKey[i].c_str());
      EXPECT_LT(order == OdRxDictionaryImpl::kCaseSensitive ? a.compareWith(b) : a.compareIgnoringCase(b), 0)
          << byKey[i - 1] << " " << byKey[i];
    }
  }
}

}  // namespace

}  // namespace runtime_dictionary_test
