// Id queries, redirection, comparisons across databases, stub extension entries and the error
// that names an object.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "database/object/OdDbIdStub.h"
#include "database/object/OdError_WithId.h"
#include "database/object/OdStubBTree.h"
#include "runtime/strings/OdString.h"

namespace database_object_id_test {

namespace {

// Database pointers that are only stored and compared, never followed.
OdDbDatabase* fakeDatabase(int n) { return reinterpret_cast<OdDbDatabase*>(std::uintptr_t(0x1000 * n)); }

class ObjectIdTest : public ::testing::Test {
 protected:
  OdStubBTree first;
  OdStubBTree second;
};

TEST_F(ObjectIdTest, NullId) {
  const OdDbObjectId id;
  EXPECT_TRUE(id.isNull());
  EXPECT_TRUE(OdDbObjectId::kNull.isNull());
  EXPECT_EQ(id.databaseOf(), nullptr);
  EXPECT_EQ(id.databasePtr(), nullptr);
  EXPECT_TRUE(id.handleValue().isNull());
  EXPECT_FALSE(id.objectAvailable());
  EXPECT_TRUE(id.isErasedOrMissing());
  EXPECT_FALSE(id.isPendingLoad());
  EXPECT_TRUE(id == OdDbObjectId::kNull);
  OdDbObjectId copy = id;
  copy.resolveRedirection();
  EXPECT_TRUE(copy.isNull());
  copy.markPermanentlyErased();  // harmless on the null id
}

TEST_F(ObjectIdTest, StubWithoutObjectIsMissing) {
  OdDbIdStub* stub = first.addStub(fakeDatabase(1), 0x1F);
  const OdDbObjectId id(stub);
  EXPECT_EQ(id.databaseOf(), fakeDatabase(1));
  EXPECT_EQ(id.databasePtr(), fakeDatabase(1));
  EXPECT_EQ(OdUInt64(id.handleValue()), 0x1Fu);
  EXPECT_FALSE(id.objectAvailable());
  EXPECT_TRUE(id.isErasedOrMissing());
  // Pending load without a database that reads its file is still missing.
  const OdDbObjectId pending(first.addStub(nullptr, 0x20));
  pending.stub()->setFlags(OdDbIdStub::kPendingLoad);
  EXPECT_TRUE(pending.isPendingLoad());
  EXPECT_FALSE(pending.objectAvailable());
  EXPECT_TRUE(pending.isErasedOrMissing());
}

TEST_F(ObjectIdTest, PermanentErase) {
  OdDbIdStub* stub = first.addStub(nullptr, 7);
  OdDbObjectId id(stub);
  id.markPermanentlyErased();
  EXPECT_TRUE(stub->flagSet(OdDbIdStub::kPermErased));
  EXPECT_TRUE(id.isErasedOrMissing());
  EXPECT_EQ(id.stub(), stub);  // the id still names its stub
}

TEST_F(ObjectIdTest, RedirectionFollowsOneStep) {
  OdDbIdStub* target = second.addStub(fakeDatabase(2), 0x40);
  OdDbIdStub* redirected = first.addStub(fakeDatabase(1), 0x41);
  redirected->setFlags(OdDbIdStub::kRedirected);
  redirected->setExtensionEntry(OdDbIdStub::kExtTarget, target);
  const OdDbObjectId id(redirected);
  EXPECT_EQ(id.databaseOf(), fakeDatabase(1));
  EXPECT_EQ(id.databasePtr(), fakeDatabase(2));
  EXPECT_EQ(&id.handleValue(), &target->handle());
  OdDbObjectId resolved = id;
  resolved.resolveRedirection();
  EXPECT_EQ(resolved.stub(), target);

  // Only one step: a target that itself redirects is not followed further.
  OdDbIdStub* further = first.addStub(fakeDatabase(1), 0x42);
  target->setFlags(OdDbIdStub::kRedirected);
  target->setExtensionEntry(OdDbIdStub::kExtTarget, further);
  EXPECT_EQ(OdUInt64(id.handleValue()), 0x40u);
}

TEST_F(ObjectIdTest, RedirectionWithoutTargetActsAsNull) {
  OdDbIdStub* stub = first.addStub(fakeDatabase(1), 0x55);
  stub->setFlags(OdDbIdStub::kRedirected);
  const OdDbObjectId id(stub);
  EXPECT_TRUE(id.handleValue().isNull());
  EXPECT_EQ(id.databasePtr(), nullptr);
  EXPECT_EQ(id.databaseOf(), fakeDatabase(1));
  OdDbObjectId resolved = id;
  resolved.resolveRedirection();
  EXPECT_TRUE(resolved.isNull());
  // A null target entry is the same as none.
  stub->setExtensionEntry(OdDbIdStub::kExtTarget, nullptr);
  EXPECT_TRUE(id.handleValue().isNull());
  EXPECT_EQ(id.databasePtr(), nullptr);
}

TEST_F(ObjectIdTest, ComparisonAcrossDatabasesFollowsRedirection) {
  OdDbIdStub* inSecond = second.addStub(fakeDatabase(2), 0x10);
  OdDbIdStub* proxy = first.addStub(fakeDatabase(1), 0x90);
  OdDbIdStub* sibling = first.addStub(fakeDatabase(1), 0x91);
  proxy->setFlags(OdDbIdStub::kRedirected);
  proxy->setExtensionEntry(OdDbIdStub::kExtTarget, inSecond);

  const OdDbObjectId a(proxy), b(inSecond), c(sibling);
  // Different databases: compared by what they stand for.
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(b == a);
  EXPECT_FALSE(a != b);
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(b < a);
  // The same database: compared by stub address, redirection or not.
  OdDbIdStub* sameDbTarget = first.addStub(fakeDatabase(1), 0x92);
  sibling->setFlags(OdDbIdStub::kRedirected);
  sibling->setExtensionEntry(OdDbIdStub::kExtTarget, sameDbTarget);
  const OdDbObjectId d(sameDbTarget);
  EXPECT_FALSE(c == d);
  EXPECT_NE(c < d, d < c);
  EXPECT_EQ(c < d, std::uintptr_t(sibling) < std::uintptr_t(sameDbTarget));
  // A null id is equal only to a null id and sorts first.
  EXPECT_FALSE(a == OdDbObjectId());
  EXPECT_TRUE(OdDbObjectId() < a);
}

TEST_F(ObjectIdTest, OrderIsConsistentWithEquality) {
  std::vector<OdDbObjectId> ids;
  for (OdUInt64 h = 1; h <= 30; ++h) ids.push_back(first.addStub(fakeDatabase(1), h));
  std::vector<OdDbObjectId> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    EXPECT_TRUE(sorted[i - 1] < sorted[i]);
    EXPECT_FALSE(sorted[i] < sorted[i - 1]);
    EXPECT_TRUE(sorted[i - 1] != sorted[i]);
  }
}

// Every order of setting four kinds must read back each value, whatever the storage.
TEST_F(ObjectIdTest, ExtensionEntriesInAnyOrder) {
  const OdUInt32 kinds[] = {OdDbIdStub::kExt10000, OdDbIdStub::kExtTarget, OdDbIdStub::kExtPaging, 0x80000};
  int values[4];
  std::vector<int> order = {0, 1, 2, 3};
  OdUInt64 handle = 1;
  do {
    OdDbIdStub* stub = first.addStub(nullptr, handle++);
    for (std::size_t n = 0; n < order.size(); ++n) {
      stub->setExtensionEntry(kinds[order[n]], &values[order[n]]);
      EXPECT_EQ(stub->flagSet(OdDbIdStub::kExtDirect), n == 0);
      for (std::size_t m = 0; m <= n; ++m) EXPECT_EQ(stub->extensionEntry(kinds[order[m]]), &values[order[m]]);
      for (std::size_t m = n + 1; m < order.size(); ++m) EXPECT_EQ(stub->extensionEntry(kinds[order[m]]), nullptr);
    }
    // Overwriting keeps the others.
    int replacement = 0;
    stub->setExtensionEntry(OdDbIdStub::kExtPaging, &replacement);
    EXPECT_EQ(stub->extensionEntry(OdDbIdStub::kExtPaging), &replacement);
    EXPECT_EQ(stub->extensionEntry(OdDbIdStub::kExtTarget), &values[1]);
    // Removing one unlinks only its node.
    stub->removeExtensionEntry(OdDbIdStub::kExtTarget);
    EXPECT_FALSE(stub->flagSet(OdDbIdStub::kExtTarget));
    EXPECT_EQ(stub->extensionEntry(OdDbIdStub::kExtTarget), nullptr);
    EXPECT_EQ(stub->extensionEntry(OdDbIdStub::kExt10000), &values[0]);
    EXPECT_EQ(stub->extensionEntry(OdDbIdStub::kExtPaging), &replacement);
    EXPECT_EQ(stub->extensionEntry(0x80000), &values[3]);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(ObjectIdTest, SingleExtensionEntryIsStoredDirectly) {
  OdDbIdStub* stub = first.addStub(nullptr, 1);
  int value = 0;
  stub->setExtensionEntry(OdDbIdStub::kExtTarget, &value);
  EXPECT_EQ(stub->flags(), OdUInt32(OdDbIdStub::kExtTarget | OdDbIdStub::kExtDirect));
  stub->removeExtensionEntry(OdDbIdStub::kExtTarget);
  EXPECT_EQ(stub->flags(), 0u);
  EXPECT_EQ(stub->extensionEntry(OdDbIdStub::kExtTarget), nullptr);
  // Removing what is not there changes nothing; a value that is not a single kind bit is refused.
  stub->setExtensionEntry(OdDbIdStub::kExtPaging, &value);
  stub->removeExtensionEntry(OdDbIdStub::kExtTarget);
  EXPECT_EQ(stub->extensionEntry(OdDbIdStub::kExtPaging), &value);
  EXPECT_THROW(stub->setExtensionEntry(0x30000, &value), OdError);
  EXPECT_THROW(stub->setExtensionEntry(OdDbIdStub::kExtDirect, &value), OdError);
  EXPECT_EQ(stub->extensionEntry(0x30000), nullptr);
  // Emptying a list and then adding again goes back to the direct form.
  stub->setExtensionEntry(OdDbIdStub::kExtTarget, &value);
  stub->removeExtensionEntry(OdDbIdStub::kExtTarget);
  stub->removeExtensionEntry(OdDbIdStub::kExtPaging);
  EXPECT_EQ(stub->flags() & 0x00FF0000u, 0u);
  stub->setExtensionEntry(OdDbIdStub::kExt10000, &value);
  EXPECT_TRUE(stub->flagSet(OdDbIdStub::kExtDirect));
  EXPECT_EQ(stub->extensionEntry(OdDbIdStub::kExt10000), &value);
}

TEST_F(ObjectIdTest, ErrorWithIdNamesClassAndHandle) {
  OdDbIdStub* stub = first.addStub(nullptr, 0x1A2B);
  struct Case {
    OdResult code;
    OdDbObjectId id;
    const char* className;
    const char* text;
  };
  const Case cases[] = {
      {eObjectWasErased, OdDbObjectId(stub), "AcDbLine", "Object was erased AcDbLine: (1A2B)"},
      {eObjectWasErased, OdDbObjectId(stub), "", "Object was erased object: (1A2B)"},
      {eNullObjectId, OdDbObjectId(), "", "Null object Id object: (0)"},
  };
  for (const Case& c : cases) {
    const OdError_WithId error(c.code, c.id, OdString(c.className));
    EXPECT_EQ(error.code(), c.code);
    EXPECT_EQ(error.fullDescription(), OdString(c.text)) << c.text;
    const OdErrorContextPtr held = error.context();
    const OdErrorContextWithId* context = static_cast<const OdErrorContextWithId*>(held.get());
    EXPECT_EQ(context->objectId(), c.id);
    EXPECT_EQ(context->className(), OdString(c.className));
  }
}

}  // namespace

}  // namespace database_object_id_test
