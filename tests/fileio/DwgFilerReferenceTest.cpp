// Reference bookkeeping shared by the DWG filers, and the filer controller's queue of ids to load.
#include <gtest/gtest.h>

#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdStubBTree.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace fileio_dwg_filer_reference_test {

namespace {

class PlainController : public OdDbFilerController {
 public:
  OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
};

constexpr OdUInt32 kQueued = 0x20;
constexpr OdUInt32 kHardReferenced = 0x40;

class DwgFilerReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler);
    filer->attachController(&controller);
  }
  // An id whose object is loaded.
  OdDbObjectId liveId(OdUInt64 handle) {
    OdDbIdStub* stub = tree.addStub(nullptr, handle);
    OdDbObjectPtr object(new OdDbObject(), kOdAdopt);
    stub->bindObject(object.heldObject());
    return OdDbObjectId(stub);
  }

  OdStubBTree tree;
  OdStaticRxObject<PlainController> controller;
  OdSmartPtr<OdDbRecordingDwgFiler> filer;
};

TEST_F(DwgFilerReferenceTest, OwnedIdsAreQueuedOnceHardPointersMarked) {
  const OdDbObjectId owned = liveId(0x10);
  const OdDbObjectId hard = liveId(0x11);
  const OdDbObjectId soft = liveId(0x12);

  filer->noteReference(owned, OdDb::kHardOwnerRef);
  filer->noteReference(owned, OdDb::kSoftOwnerRef);  // already queued
  filer->noteReference(hard, OdDb::kHardPointerRef);
  filer->noteReference(soft, OdDb::kSoftPointerRef);
  filer->noteReference(OdDbObjectId(), OdDb::kHardOwnerRef);

  EXPECT_TRUE(owned.stub()->flagSet(kQueued));
  EXPECT_TRUE(hard.stub()->flagSet(kHardReferenced));
  EXPECT_FALSE(hard.stub()->flagSet(kQueued));
  EXPECT_EQ(soft.stub()->flags() & (kQueued | kHardReferenced), 0u);
  ASSERT_EQ(controller.loadQueueLength(), 1u);
  const OdDbTypedId first = controller.takeNextFromQueue();
  EXPECT_EQ(first.id, owned);
  EXPECT_EQ(first.kind, OdDb::kHardOwnerRef);
  EXPECT_TRUE(controller.isLoadQueueEmpty());
}

TEST_F(DwgFilerReferenceTest, NothingIsQueuedWhenItCannotBeLoaded) {
  const OdDbObjectId erased = liveId(0x20);
  erased.stub()->setFlags(OdDbIdStub::kErased);
  const OdDbObjectId missing(tree.addStub(nullptr, 0x21));
  const OdDbObjectId live = liveId(0x22);

  filer->noteReference(erased, OdDb::kSoftOwnerRef);
  filer->noteReference(missing, OdDb::kHardOwnerRef);
  controller.setQueueDisabled(true);
  filer->noteReference(live, OdDb::kHardOwnerRef);
  EXPECT_TRUE(controller.isLoadQueueEmpty());
  // The queue being off leaves the id unmarked, so it is queued once the queue is on again.
  EXPECT_FALSE(live.stub()->flagSet(kQueued));
  controller.setQueueDisabled(false);
  filer->noteReference(live, OdDb::kHardOwnerRef);
  EXPECT_EQ(controller.loadQueueLength(), 1u);

  // Without a controller nothing is noted at all.
  auto loose = OdDbRecordingDwgFiler::createObject();
  const OdDbObjectId other = liveId(0x23);
  loose->noteReference(other, OdDb::kHardPointerRef);
  loose->noteReference(other, OdDb::kHardOwnerRef);
  EXPECT_EQ(other.stub()->flags() & (kQueued | kHardReferenced), 0u);
}

TEST_F(DwgFilerReferenceTest, ControllerQueueIsFirstInFirstOut) {
  const OdDbObjectId a = liveId(0x30), b = liveId(0x31), c = liveId(0x32);
  controller.queueForLoading(a, OdDb::kSoftOwnerRef);
  controller.queueForLoading(b, OdDb::kHardOwnerRef);
  EXPECT_EQ(controller.takeNextFromQueue().id, a);
  controller.queueForLoading(c, OdDb::kHardOwnerRef);
  EXPECT_EQ(controller.takeNextFromQueue().id, b);
  EXPECT_EQ(controller.takeNextFromQueue().id, c);
  EXPECT_TRUE(controller.takeNextFromQueue().id.isNull());  // empty: a null entry
  EXPECT_EQ(controller.fileVersion(), OdDb::kDwgVersionCurrent);
  OdDbObjectPtr none;
  EXPECT_EQ(controller.readObjectAtPosition(0, none), eUnsupportedMethod);
}

}  // namespace

}  // namespace fileio_dwg_filer_reference_test
