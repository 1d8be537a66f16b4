// Id maps: pairs kept in the key stubs, iteration in store order, and stubs left clean.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "database/object/OdDbIdMappingImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdStubBTree.h"
#include "runtime/errors/OdError.h"

namespace database_id_mapping_test {

namespace {

// The stub flags a mapping sets on its keys. A pair stored with both flags on turns on all four
// bits, and destroying the mapping clears them.
constexpr OdUInt32 kMapBits = 0x0F000000u;

class IdMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (OdUInt64 h = 1; h <= 6; ++h) ids.push_back(tree.addStub(nullptr, h));
    // The two databases stay null; 8 is the clone context and 1 the duplicate record mode.
    mapping = OdDbIdMappingImpl::createObject(nullptr, nullptr, 8, 1, 0);
  }

  std::vector<OdDbObjectId> pairsInOrder() {
    std::vector<OdDbObjectId> keys;
    OdDbIdMappingIterPtr it = mapping->makeIterator();
    for (; !it->isExhausted(); it->advance()) {
      OdDbIdMapPair pair;
      it->currentPair(pair);
      keys.push_back(pair.key);
    }
    return keys;
  }

  // Members are destroyed in reverse order, so the mapping goes first. It has to: its end clears
  // flags and entries in stubs that the tree holds.
  OdStubBTree tree;  // outlives the mapping
  std::vector<OdDbObjectId> ids;
  OdDbIdMappingPtr mapping;
};

TEST_F(IdMappingTest, UnknownKeyLeavesThePairAlone) {
  // The value and flags are filled in beforehand, so that a lookup that fails and still writes
  // would show.
  OdDbIdMapPair pair(ids[0], ids[5], 1, 1);
  EXPECT_FALSE(mapping->lookUpPair(pair));
  EXPECT_EQ(pair.value, ids[5]);
  EXPECT_EQ(pair.flag1, 1);
  OdDbIdMapPair nullKey(OdDbObjectId(), ids[5]);
  EXPECT_FALSE(mapping->lookUpPair(nullKey));
  EXPECT_FALSE(mapping->removePair(ids[0]));
  EXPECT_FALSE(mapping->removePair(OdDbObjectId()));
}

TEST_F(IdMappingTest, StoreOverwritesAndListsTheKeyOnce) {
  struct Store {
    OdDbObjectId value;
    OdUInt8 flag1, flag2;
  };
  // All four go to the same key, each replacing the last. A null value still makes a pair that is
  // found, and a nonzero flag reads back as 1: 7 and 7 give 1 and 1.
  const Store stores[] = {{ids[1], 1, 0}, {ids[2], 0, 1}, {ids[3], 0, 0}, {OdDbObjectId(), 7, 7}};
  for (const Store& s : stores) {
    mapping->storePair(OdDbIdMapPair(ids[0], s.value, s.flag1, s.flag2));
    OdDbIdMapPair found(ids[0]);
    ASSERT_TRUE(mapping->lookUpPair(found));
    EXPECT_EQ(found.value, s.value);
    EXPECT_EQ(found.flag1, s.flag1 ? 1 : 0);
    EXPECT_EQ(found.flag2, s.flag2 ? 1 : 0);
  }
  const auto* impl = static_cast<const OdDbIdMappingImpl*>(mapping.heldObject());
  EXPECT_EQ(impl->keyList().length(), 1u);
  EXPECT_EQ(pairsInOrder(), std::vector<OdDbObjectId>{ids[0]});
}

TEST_F(IdMappingTest, NullKeyIsRefused) {
  try {
    // Storing throws on a null key, while lookUpPair and removePair answer false.
    mapping->storePair(OdDbIdMapPair(OdDbObjectId(), ids[1]));
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNullObjectId);
  }
}

TEST_F(IdMappingTest, IterationSkipsRemovedPairs) {
  // The order differs from that of the handles, so the list below can come from the order of
  // storing alone.
  for (int k : {3, 0, 4, 1}) mapping->storePair(OdDbIdMapPair(ids[k], ids[5]));
  EXPECT_EQ(pairsInOrder(), (std::vector<OdDbObjectId>{ids[3], ids[0], ids[4], ids[1]}));
  EXPECT_TRUE(mapping->removePair(ids[3]));
  EXPECT_TRUE(mapping->removePair(ids[4]));
  EXPECT_FALSE(mapping->removePair(ids[4]));
  OdDbIdMapPair gone(ids[3]);
  EXPECT_FALSE(mapping->lookUpPair(gone));
  EXPECT_EQ(pairsInOrder(), (std::vector<OdDbObjectId>{ids[0], ids[1]}));
  // A removed key stays listed: storing it again does not list it twice.
  mapping->storePair(OdDbIdMapPair(ids[3], ids[2]));
  // ids[3] returns at its old place in front, not at the end.
  EXPECT_EQ(pairsInOrder(), (std::vector<OdDbObjectId>{ids[3], ids[0], ids[1]}));
}

TEST_F(IdMappingTest, ExhaustedIterator) {
  OdDbIdMappingIterPtr it = mapping->makeIterator();
  it->rewind();
  EXPECT_TRUE(it->isExhausted());
  OdDbIdMapPair pair(ids[0], ids[1], 1, 0);
  it->currentPair(pair);
  EXPECT_TRUE(pair.key.isNull());  // the key is cleared, the rest stays as given
  EXPECT_EQ(pair.value, ids[1]);
  EXPECT_EQ(pair.flag1, 1);
  try {
    it->advance();
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eOutOfRange);
  }
  // Pairs that were all removed leave the iterator exhausted too.
  mapping->storePair(OdDbIdMapPair(ids[2], ids[1]));
  // The key stays listed, so the iterator has to skip it when it is made, not on the first
  // advance.
  mapping->removePair(ids[2]);
  EXPECT_TRUE(mapping->makeIterator()->isExhausted());
}

TEST_F(IdMappingTest, DestroyingTheMappingCleansItsStubsOnly) {
  OdDbIdStub* key = ids[0].stub();
  OdDbIdStub* other = ids[1].stub();
  // Their addresses serve as extension entries that do not belong to the mapping, which it must
  // leave in place.
  int paging = 0, extra = 0;
  key->setExtensionEntry(OdDbIdStub::kExtPaging, &paging);
  key->setExtensionEntry(OdDbIdStub::kExt10000, &extra);
  key->setFlags(OdDbIdStub::kModified);
  mapping->storePair(OdDbIdMapPair(ids[0], ids[2], 1, 1));
  mapping->storePair(OdDbIdMapPair(ids[3], ids[4], 1, 0));
  // This pair is gone before the mapping is, but its key stays listed; its stub must end up
  // without map flags too.
  mapping->removePair(ids[3]);
  EXPECT_EQ(key->flags() & kMapBits, kMapBits);
  EXPECT_EQ(key->extensionEntry(OdDbIdStub::kExtTarget), ids[2].stub());
  other->setFlags(OdDbIdStub::kErased);

  mapping = nullptr;
  EXPECT_EQ(key->flags() & kMapBits, 0u);
  EXPECT_EQ(key->extensionEntry(OdDbIdStub::kExtTarget), nullptr);
  EXPECT_EQ(key->extensionEntry(OdDbIdStub::kExtPaging), &paging);
  EXPECT_EQ(key->extensionEntry(OdDbIdStub::kExt10000), &extra);
  EXPECT_TRUE(key->flagSet(OdDbIdStub::kModified));
  EXPECT_EQ(ids[3].stub()->flags() & kMapBits, 0u);
  EXPECT_EQ(other->flags(), OdUInt32(OdDbIdStub::kErased));  // never in the mapping
}

TEST_F(IdMappingTest, DatabasesAndFields) {
  auto* origin = reinterpret_cast<OdDbDatabase*>(std::uintptr_t(0x1000));
  auto* destination = reinterpret_cast<OdDbDatabase*>(std::uintptr_t(0x2000));
  OdDbIdMappingPtr m = OdDbIdMappingImpl::createObject(origin, nullptr, 3, 2, 1);
  EXPECT_EQ(m->originDatabase(), origin);
  // With no destination given, the origin answers for it until one is set.
  EXPECT_EQ(m->destinationDatabase(), origin);
  m->setDestinationDatabase(destination);
  EXPECT_EQ(m->destinationDatabase(), destination);
  EXPECT_EQ(m->cloneContext(), 3);
  EXPECT_EQ(m->duplicateRecordMode(), 2u);
  OdDbObjectId extra = ids[0];
  m->extraId(extra);
  EXPECT_TRUE(extra.isNull());
}

TEST(IdMappingClassTest, MadeThroughItsRegisteredClass) {
  // The check holds only if nothing earlier in the process has registered the class and left it
  // so; hence the matching rxUninit calls at the end.
  ASSERT_EQ(OdDbIdMapping::desc(), nullptr) << "the run time starts without the id mapping class";
  EXPECT_THROW(OdDbIdMapping::newInstance(), OdError);
  // The interfaces come before their implementations, and the end undoes the calls in reverse.
  OdDbIdMapping::rxInit();
  OdDbIdMappingIter::rxInit();
  OdDbIdMappingImpl::rxInit();
  OdDbIdMappingIterImpl::rxInit();
  {
    // The inner block releases the object before its class is unregistered. Creation through the
    // interface gives the implementation, with the defaults 8 and 1.
    OdDbIdMappingPtr m = OdDbIdMapping::newInstance();
    ASSERT_FALSE(m.isNull());
    EXPECT_TRUE(m->supportsInterface(OdDbIdMappingImpl::desc()));
    EXPECT_EQ(m->cloneContext(), 8);
    EXPECT_EQ(m->duplicateRecordMode(), 1u);
    EXPECT_EQ(m->originDatabase(), nullptr);
    EXPECT_EQ(m->destinationDatabase(), nullptr);
    EXPECT_TRUE(m->makeIterator()->supportsInterface(OdDbIdMappingIterImpl::desc()));
  }
  OdDbIdMappingIterImpl::rxUninit();
  OdDbIdMappingImpl::rxUninit();
  OdDbIdMappingIter::rxUninit();
  OdDbIdMapping::rxUninit();
}

}  // namespace

}  // namespace database_id_mapping_test
