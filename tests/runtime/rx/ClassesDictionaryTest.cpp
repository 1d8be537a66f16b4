// The drawing-classes dictionary keeps every index for the class first stored there; both
// dictionary kinds share the other rules of entries and iteration.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClassesDictionaryImpl.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"
#include "tests/support/TestText.h"

namespace runtime_classes_dictionary_test {

namespace {

class ClassValue : public OdRxObject {};

OdRxObjectPtr newValue() { return OdRxObjectImpl<ClassValue, OdRxObject>::createObject(); }

using dbtest::narrow;

OdString key(const char* text) { return OdString(text); }

std::vector<std::string> walk(const OdRxDictionary& d, int kind) {
  std::vector<std::string> keys;
  OdRxDictionaryIteratorPtr it = d.createIterator(kind);
  for (; !it->isDone(); it->advance()) keys.push_back(narrow(it->currentKey()));
  return keys;
}

class ClassesDictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"C0", "C1", "C2", "C3", "C4"}) classes.storeByKey(key(name), newValue());
  }
  OdStaticRxObject<OdRxClassesDictionaryImpl> classes;
};

TEST_F(ClassesDictionaryTest, RemovedClassLeavesItsSlotEmpty) {
  EXPECT_EQ(classes.dwgClassNumber(key("C3")), 503);
  EXPECT_FALSE(classes.removeByKey(key("C3")).isNull());
  EXPECT_EQ(classes.entryCount(), 5u);
  EXPECT_FALSE(classes.hasIndex(3));
  EXPECT_FALSE(classes.hasKey(key("C3")));
  EXPECT_EQ(classes.dwgClassNumber(key("C3")), -1);
  OdUInt32 index = 99;
  classes.storeByKey(key("New"), newValue(), &index);
  EXPECT_EQ(index, 5u);
  EXPECT_EQ(classes.dwgClassNumber(key("New")), 505);
  EXPECT_EQ(classes.dwgClassNumber(key("C4")), 504);
  EXPECT_EQ(walk(classes, kRxIterByIndex), (std::vector<std::string>{"C0", "C1", "C2", "C4", "New"}));
  // The empty slot is not an entry to store into.
  EXPECT_THROW(classes.storeAtIndex(3, newValue()), OdError);
  EXPECT_FALSE(classes.hasIndex(3));
}

TEST_F(ClassesDictionaryTest, RemovalByAStaleIndexRemovesNothing) {
  classes.removeAtIndex(3);
  classes.storeByKey(key("C3"), newValue());  // the same name comes back at index 5
  EXPECT_EQ(classes.indexOfKey(key("C3")), 5);
  EXPECT_TRUE(classes.removeAtIndex(3).isNull());
  EXPECT_EQ(classes.indexOfKey(key("C3")), 5);
  EXPECT_TRUE(classes.hasIndex(5));
  EXPECT_THROW(classes.removeAtIndex(6), OdError_InvalidIndex);
  EXPECT_THROW(classes.removeAtIndex(0xFFFFFFFFu), OdError_InvalidIndex);
}

TEST_F(ClassesDictionaryTest, IsStaticAndCaseSensitive) {
  EXPECT_TRUE(classes.isCaseSensitive());
  classes.storeByKey(key("c0"), newValue());
  EXPECT_EQ(classes.indexOfKey(key("c0")), 5);
  OdRxDictionaryPtr held(&classes);  // references do nothing on the static object
  EXPECT_EQ(classes.referenceCount(), 1);
  held = nullptr;
  EXPECT_EQ(classes.entryCount(), 6u);
}

// Rules that hold in both the plain and the classes dictionary.
enum class Kind { kPlain, kClasses };

class DictionaryEntryTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    if (GetParam() == Kind::kPlain)
      d = OdRxObjectImpl<OdRxDictionaryImpl, OdRxDictionary>::createObject(OdRxDictionaryImpl::kCaseSensitive,
                                                                           OdRxDictionaryImpl::kAlwaysLocked);
    else
      d = OdRxObjectImpl<OdRxClassesDictionaryImpl, OdRxDictionary>::createObject();
    for (const char* name : {"e0", "e1", "e2", "e3", "e4"}) d->storeByKey(key(name), newValue());
  }
  OdRxDictionaryPtr d;
};

TEST_P(DictionaryEntryTest, NullValueIsAKnownKeyButNoEntryToVisit) {
  OdUInt32 index = 99;
  EXPECT_TRUE(d->storeByKey(key("empty"), nullptr, &index).isNull());
  EXPECT_EQ(index, 5u);
  EXPECT_TRUE(d->hasKey(key("empty")));
  EXPECT_EQ(d->indexOfKey(key("empty")), 5);
  EXPECT_FALSE(d->hasIndex(5));
  for (int kind : {kRxIterByKey, kRxIterByIndex, kRxIterByIndexBackward}) {
    const std::vector<std::string> keys = walk(*d, kind);
    EXPECT_EQ(keys.size(), 5u) << kind;
  }
  // Storing a value later fills the same entry.
  d->storeByKey(key("empty"), newValue(), &index);
  EXPECT_EQ(index, 5u);
  EXPECT_TRUE(d->hasIndex(5));
}

TEST_P(DictionaryEntryTest, BackwardIterationAndLimits) {
  EXPECT_EQ(walk(*d, kRxIterByIndexBackward), (std::vector<std::string>{"e4", "e3", "e2", "e1", "e0"}));
  OdRxDictionaryIteratorPtr it = d->createIterator(kRxIterByIndexBackward);
  while (it->advance()) {
  }
  EXPECT_TRUE(it->isDone());
  EXPECT_FALSE(it->advance());
  EXPECT_THROW(it->currentIndex(), OdError_InvalidIndex);
  for (int kind : {-1, 3, 100}) {
    EXPECT_TRUE(d->createIterator(kind).isNull()) << kind;
  }
  try {
    d->storeAtIndex(5, newValue());  // one past the last slot
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eKeyNotFound);
  }
  EXPECT_THROW(d->keyAtIndex(5), OdError_InvalidIndex);
  EXPECT_TRUE(d->itemAtIndex(5).isNull());
}

TEST_P(DictionaryEntryTest, RemovingTheLastSlotShortensTheArray) {
  EXPECT_FALSE(d->removeByKey(key("e4")).isNull());
  EXPECT_EQ(d->entryCount(), 4u);
  EXPECT_THROW(d->keyAtIndex(4), OdError_InvalidIndex);
  OdUInt32 index = 99;
  d->storeByKey(key("later"), newValue(), &index);
  EXPECT_EQ(index, 4u);
}

TEST_P(DictionaryEntryTest, RenameIsFoundByTheNewKey) {
  EXPECT_TRUE(d->renameAtIndex(1, key("z")));
  EXPECT_EQ(d->indexOfKey(key("z")), 1);
  EXPECT_FALSE(d->hasKey(key("e1")));
  EXPECT_EQ(walk(*d, kRxIterByKey), (std::vector<std::string>{"e0", "e2", "e3", "e4", "z"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DictionaryEntryTest, ::testing::Values(Kind::kPlain, Kind::kClasses));

}  // namespace

}  // namespace runtime_classes_dictionary_test
