// The generic dictionary over an item type of its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/rx/OdBaseDictionaryImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"
#include "tests/support/TestText.h"

namespace runtime_base_dictionary_test {

namespace {

struct TagItem {
  OdString key;
  int payload = 0;
  OdInt32 nextFree = -1;
  void clearValue() { payload = 0; }
};

struct OrdinalLess {
  bool operator()(const OdString& a, const OdString& b) const { return a.compareWith(b) < 0; }
};

using TagDictionary = OdBaseDictionaryImpl<TagItem, OrdinalLess>;

using dbtest::narrow;

class BaseDictionaryTest : public ::testing::Test {
 protected:
  // Adds a key that must be new; returns its index.
  OdUInt32 add(const char* key, int payload) {
    OdUInt32 position = 0;
    EXPECT_FALSE(dict.findKey(OdString(key), position)) << key;
    return dict.addItem(position, TagItem{OdString(key), payload, 5});
  }
  // Index of a key, or -1.
  OdInt32 find(const char* key) const {
    OdUInt32 position = 0;
    if (!dict.findKey(OdString(key), position)) return -1;
    return static_cast<OdInt32>(dict.sortedItemIndex(position));
  }
  void remove(const char* key) {
    OdUInt32 position = 0;
    ASSERT_TRUE(dict.findKey(OdString(key), position)) << key;
    dict.removeAtSortedPosition(position);
  }
  std::vector<std::string> keysInOrder() const {
    dict.ensureSorted();
    std::vector<std::string> keys;
    for (OdUInt32 p = 0; p < dict.sortedCount(); ++p) keys.push_back(narrow(dict.itemAt(dict.sortedItemIndex(p)).key));
    return keys;
  }

  TagDictionary dict;
};

TEST_F(BaseDictionaryTest, AddsInIndexOrderAndFindsByKey) {
  const char* keys[] = {"m", "c", "x", "a", "q"};
  for (OdUInt32 i = 0; i < 5; ++i) {
    EXPECT_EQ(add(keys[i], static_cast<int>(i) + 10), i);
    EXPECT_EQ(dict.itemAt(i).nextFree, -1) << "a stored item is live";
  }
  EXPECT_EQ(keysInOrder(), (std::vector<std::string>{"a", "c", "m", "q", "x"}));
  for (OdUInt32 i = 0; i < 5; ++i) {
    EXPECT_EQ(find(keys[i]), static_cast<OdInt32>(i));
    EXPECT_EQ(dict.itemAt(i).payload, static_cast<int>(i) + 10);
  }
  struct Missing {
    const char* key;
    OdUInt32 position;
  };
  const Missing missing[] = {{"", 0}, {"b", 1}, {"n", 3}, {"z", 5}, {"M", 0}};
  for (const Missing& m : missing) {
    OdUInt32 position = 99;
    EXPECT_FALSE(dict.findKey(OdString(m.key), position)) << m.key;
    EXPECT_EQ(position, m.position) << m.key;
  }
  EXPECT_EQ(dict.liveCount(), 5u);
}

TEST_F(BaseDictionaryTest, RemovedSlotsAreReusedMostRecentFirst) {
  for (const char* k : {"a", "b", "c", "d"}) add(k, 1);
  remove("b");
  remove("c");
  EXPECT_EQ(dict.itemCount(), 4u);
  EXPECT_EQ(dict.erasedCount(), 2u);
  EXPECT_EQ(dict.liveCount(), 2u);
  EXPECT_EQ(dict.freeListHead(), 2);
  EXPECT_FALSE(dict.isLive(1));
  EXPECT_EQ(dict.itemAt(1).payload, 0) << "an erased item releases what it held";
  EXPECT_EQ(narrow(dict.itemAt(1).key), "b") << "an erased item keeps its key";
  EXPECT_EQ(find("b"), -1);
  EXPECT_EQ(keysInOrder(), (std::vector<std::string>{"a", "d"}));

  EXPECT_EQ(add("e", 7), 2u);
  EXPECT_EQ(add("f", 8), 1u);
  EXPECT_EQ(add("g", 9), 4u) << "with the free list empty, new items are appended";
  EXPECT_EQ(dict.erasedCount(), 0u);
  EXPECT_EQ(dict.freeListHead(), -2);
  EXPECT_EQ(find("e"), 2);
  EXPECT_EQ(find("f"), 1);
  EXPECT_EQ(dict.itemAt(1).payload, 8);
  EXPECT_EQ(keysInOrder(), (std::vector<std::string>{"a", "d", "e", "f", "g"}));
}

TEST_F(BaseDictionaryTest, RemovingTheLastItemShrinksTheArray) {
  for (const char* k : {"a", "b", "c"}) add(k, 1);
  remove("a");
  remove("c");
  EXPECT_EQ(dict.itemCount(), 2u);
  EXPECT_EQ(dict.erasedCount(), 1u);
  EXPECT_EQ(dict.liveCount(), 1u);
  EXPECT_EQ(add("d", 2), 0u);
  EXPECT_EQ(add("e", 3), 2u);
  EXPECT_EQ(keysInOrder(), (std::vector<std::string>{"b", "d", "e"}));
}

TEST_F(BaseDictionaryTest, RenameResortsBeforeTheNextLookup) {
  for (const char* k : {"a", "b", "c"}) add(k, 1);
  EXPECT_TRUE(dict.renameItem(0, OdString("z")));
  EXPECT_EQ(find("z"), 0);
  EXPECT_EQ(find("a"), -1);
  EXPECT_EQ(keysInOrder(), (std::vector<std::string>{"b", "c", "z"}));
  // A new key lands in its place among the re-sorted ones.
  EXPECT_EQ(add("d", 2), 3u);
  EXPECT_EQ(keysInOrder(), (std::vector<std::string>{"b", "c", "d", "z"}));
  EXPECT_TRUE(dict.renameItem(0, OdString("z"))) << "renaming to its own key";
}

TEST_F(BaseDictionaryTest, RenameRefusesTakenKeysAndBadIndexes) {
  for (const char* k : {"a", "b"}) add(k, 1);
  EXPECT_FALSE(dict.renameItem(0, OdString("b")));
  EXPECT_FALSE(dict.renameItem(2, OdString("x")));
  EXPECT_EQ(find("a"), 0);
  EXPECT_EQ(find("b"), 1);
}

TEST_F(BaseDictionaryTest, PositionsOutsideTheArraysThrow) {
  add("a", 1);
  EXPECT_THROW(dict.sortedItemIndex(1), OdError);
  EXPECT_THROW(dict.itemAt(1), OdError);
  EXPECT_THROW(dict.removeAtSortedPosition(1), OdError);
  EXPECT_THROW(dict.addItem(2, TagItem{OdString("b"), 1, -1}), OdError);
  EXPECT_EQ(dict.itemCount(), 1u);
  EXPECT_EQ(dict.sortedCount(), 1u);
}

TEST_F(BaseDictionaryTest, SortedPositionOfLiveItemsOnly) {
  for (const char* k : {"b", "a"}) add(k, 1);
  OdUInt32 position = 9;
  EXPECT_TRUE(dict.sortedPositionOf(0, position));
  EXPECT_EQ(position, 1u);
  add("c", 1);
  remove("a");
  EXPECT_FALSE(dict.sortedPositionOf(1, position)) << "erased";
  EXPECT_FALSE(dict.sortedPositionOf(7, position)) << "outside";
}

}  // namespace

}  // namespace runtime_base_dictionary_test
