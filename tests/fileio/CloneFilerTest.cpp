// The deep and wblock clone filers: which references are recorded in the id map, which are queued,
// and the queue processing that clones what was queued.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "database/object/OdDbIdMappingImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbObjectReactor.h"
#include "database/object/OdStubBTree.h"
#include "database/filers/OdDbDeepCloneFiler.h"
#include "database/filers/OdDbDeepCloneFilerImpl.h"
#include "database/filers/OdDbWblockCloneFiler.h"
#include "database/filers/OdDbXlateFilerImpl.h"

namespace fileio_clone_filer_test {

namespace {

// An object that notes the copies asked of it; it may write a further owned reference into a filer
// while it is being copied, as an owner of owners would.
class CloneProbe : public OdDbObject {
 public:
  mutable int deepCopies = 0;
  mutable int wblockCopies = 0;
  OdDbDwgFiler* ownsThrough = nullptr;
  OdDbObjectId ownedId;

  OdDbObjectPtr makeDeepCopy(OdDbIdMapping&, bool) const override {
    ++deepCopies;
    if (ownsThrough) ownsThrough->writeHardOwnerRef(ownedId);
    return OdDbObjectPtr();
  }
  OdDbObjectPtr makeWblockCopy(OdDbIdMapping&, bool) const override {
    ++wblockCopies;
    if (ownsThrough) ownsThrough->writeHardOwnerRef(ownedId);
    return OdDbObjectPtr();
  }
};

class CloneFilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (OdUInt64 h = 1; h <= 6; ++h) {
      OdDbIdStub* stub = tree.addStub(nullptr, h);
      probes.push_back(OdSmartPtr<CloneProbe>(new CloneProbe(), kOdAdopt));
      stub->bindObject(probes.back().heldObject());
      ids.push_back(OdDbObjectId(stub));
    }
    idMap = OdDbIdMappingImpl::createObject(nullptr, nullptr, 8, 1, 0);
  }

  std::vector<OdDbObjectId> queued(OdDbDeepCloneFiler& filer) {
    std::vector<OdDbObjectId> out;
    filer.restartQueue();
    OdDbObjectId id;
    while (filer.nextQueued(id)) out.push_back(id);
    return out;
  }
  OdDbIdMapPair pairOf(const OdDbObjectId& id) {
    OdDbIdMapPair pair(id);
    pair.flag1 = pair.flag2 = 0xEE;  // left alone when the key is not mapped
    idMap->lookUpPair(pair);
    return pair;
  }

  OdStubBTree tree;
  std::vector<OdSmartPtr<CloneProbe>> probes;
  std::vector<OdDbObjectId> ids;
  OdDbIdMappingPtr idMap;
};

TEST_F(CloneFilerTest, KindsAndTheirIdMap) {
  OdDbDeepCloneFilerPtr deep = newDeepCloneFiler(idMap.heldObject());
  OdDbWblockCloneFilerPtr wblock = newWblockCloneFiler(idMap.heldObject());
  EXPECT_EQ(deep->kindOfFiler(), OdDbFiler::kDeepCloneFiler);
  EXPECT_EQ(wblock->kindOfFiler(), OdDbFiler::kWblockCloneFiler);
  EXPECT_EQ(&deep->idMapping(), idMap.heldObject());
  EXPECT_EQ(&wblock->idMapping(), idMap.heldObject());
  EXPECT_THROW(newDeepCloneFiler(nullptr), OdError);
  EXPECT_THROW(newWblockCloneFiler(nullptr), OdError);
}

// Deep clone: owned references are queued once and marked owned; pointers are never queued; erased
// and null ids are written but neither queued nor recorded; every id reads back as written.
TEST_F(CloneFilerTest, DeepCloneQueuesOwnedReferencesOnce) {
  OdDbIdStub* erased = ids[4].stub();
  erased->setFlags(OdDbIdStub::kErased);
  OdDbDeepCloneFilerPtr filer = newDeepCloneFiler(idMap.heldObject());
  filer->writeHardOwnerRef(ids[0]);
  filer->writeHardOwnerRef(ids[0]);
  filer->writeSoftOwnerRef(ids[1]);
  filer->writeSoftPointerRef(ids[2]);
  filer->writeHardPointerRef(ids[3]);
  filer->writeHardOwnerRef(ids[4]);
  filer->writeSoftOwnerRef(OdDbObjectId());
  EXPECT_EQ(filer->position(), 7 * sizeof(void*));

  EXPECT_EQ(queued(*filer), (std::vector<OdDbObjectId>{ids[0], ids[1]}));
  for (int i : {0, 1}) {
    const OdDbIdMapPair pair = pairOf(ids[i]);
    EXPECT_TRUE(pair.value.isNull());
    EXPECT_EQ(pair.flag2, 1) << i;
  }
  for (int i : {2, 3, 4}) EXPECT_EQ(pairOf(ids[i]).flag2, 0xEE) << i;  // never recorded

  filer->seekTo(0, OdDbDwgFiler::kSeekFromStart);
  for (const OdDbObjectId& expected : {ids[0], ids[0], ids[1], ids[2], ids[3], ids[4], OdDbObjectId()}) {
    const OdDbObjectId read = filer->readSoftPointerRef();
    EXPECT_EQ(read.stub(), expected.stub());
  }
}

// An owned id already cloned is only marked owned; noting references queues owned kinds only and
// does not take away the owned mark.
TEST_F(CloneFilerTest, DeepCloneRespectsPairsAlreadyInTheMap) {
  idMap->storePair(OdDbIdMapPair(ids[0], ids[5], 1, 0));
  OdDbDeepCloneFilerPtr filer = newDeepCloneFiler(idMap.heldObject());
  filer->writeHardOwnerRef(ids[0]);
  EXPECT_TRUE(queued(*filer).empty());
  OdDbIdMapPair cloned = pairOf(ids[0]);
  EXPECT_EQ(cloned.value, ids[5]);
  EXPECT_EQ(cloned.flag1, 1);
  EXPECT_EQ(cloned.flag2, 1);

  filer->writeSoftOwnerRef(ids[1]);
  filer->noteReference(ids[1], OdDb::kHardOwnerRef);  // already queued: stays once, stays owned
  filer->noteReference(ids[2], OdDb::kSoftOwnerRef);
  filer->noteReference(ids[3], OdDb::kHardPointerRef);
  filer->noteReference(ids[4], OdDb::kSoftPointerRef);
  filer->noteReference(ids[0], OdDb::kHardOwnerRef);  // cloned already
  EXPECT_EQ(queued(*filer), (std::vector<OdDbObjectId>{ids[1], ids[2]}));
  EXPECT_EQ(pairOf(ids[1]).flag2, 1);
  EXPECT_EQ(pairOf(ids[2]).flag2, 0);
  EXPECT_EQ(pairOf(ids[3]).flag2, 0xEE);
  EXPECT_EQ(filer->position(), 2 * sizeof(void*));  // notes write nothing
}

// Wblock clone: soft-owned objects are recorded but not queued; hard owners and hard pointers are
// queued unless already cloned; soft pointers pass.
TEST_F(CloneFilerTest, WblockCloneQueuesHardReferencesOnly) {
  idMap->storePair(OdDbIdMapPair(ids[3], ids[5], 1, 0));
  OdDbWblockCloneFilerPtr filer = newWblockCloneFiler(idMap.heldObject());
  filer->writeSoftOwnerRef(ids[0]);
  filer->writeHardOwnerRef(ids[1]);
  filer->writeHardPointerRef(ids[2]);
  filer->writeHardPointerRef(ids[3]);  // cloned already
  filer->writeSoftPointerRef(ids[4]);
  filer->writeHardPointerRef(ids[0]);  // brought by a hard pointer after all
  EXPECT_EQ(queued(*filer), (std::vector<OdDbObjectId>{ids[1], ids[2], ids[0]}));
  EXPECT_EQ(pairOf(ids[0]).flag2, 1);  // the owned mark survives the later pointer
  EXPECT_EQ(pairOf(ids[1]).flag2, 1);
  EXPECT_EQ(pairOf(ids[2]).flag2, 0);
  EXPECT_EQ(pairOf(ids[3]).flag2, 0);
  EXPECT_EQ(pairOf(ids[4]).flag2, 0xEE);

  OdDbWblockCloneFilerPtr noting = newWblockCloneFiler(idMap.heldObject());
  noting->noteReference(ids[4], OdDb::kHardPointerRef);
  noting->noteReference(ids[5], OdDb::kSoftOwnerRef);
  noting->noteReference(ids[5], OdDb::kSoftPointerRef);
  EXPECT_EQ(queued(*noting), (std::vector<OdDbObjectId>{ids[4]}));
}

// Processing reads the queue while copies add to it, and reaches what they added.
TEST_F(CloneFilerTest, ProcessingFollowsTheGrowingQueue) {
  OdDbDeepCloneFilerPtr filer = newDeepCloneFiler(idMap.heldObject());
  probes[0]->ownsThrough = filer.heldObject();
  probes[0]->ownedId = ids[2];
  probes[2]->ownsThrough = filer.heldObject();
  probes[2]->ownedId = ids[0];  // already queued: not again
  filer->writeHardOwnerRef(ids[0]);
  filer->writeSoftOwnerRef(ids[1]);
  filer->processQueue();
  EXPECT_EQ(probes[0]->deepCopies, 1);
  EXPECT_EQ(probes[1]->deepCopies, 1);
  EXPECT_EQ(probes[2]->deepCopies, 1);
  EXPECT_EQ(probes[3]->deepCopies, 0);
  EXPECT_EQ(probes[0]->wblockCopies, 0);

  OdDbWblockCloneFilerPtr wblock = newWblockCloneFiler(idMap.heldObject());
  wblock->writeHardPointerRef(ids[3]);
  wblock->processQueue();
  EXPECT_EQ(probes[3]->wblockCopies, 1);
  EXPECT_EQ(probes[3]->deepCopies, 0);
}

// Registered twice: 312; retired without a registration: 254. The wblock class needs its parent.
TEST(CloneFilerClassTest, RegistrationTwiceAndRetirementWithoutOne) {
  auto codeOf = [](void (*op)()) {
    try {
      op();
    } catch (const OdError& e) {
      return e.code();
    }
    return eOk;
  };
  const struct {
    void (*registerClass)();
    void (*unregisterClass)();
    OdRxClass* (*descriptor)();
    const OdChar* name;
  } classes[] = {
      {registerDeepCloneFilerClass, unregisterDeepCloneFilerClass, OdDbDeepCloneFiler::desc,
       OD_T("OdDbDeepCloneFiler")},
      {registerWblockCloneFilerClass, unregisterWblockCloneFilerClass, OdDbWblockCloneFiler::desc,
       OD_T("OdDbWblockCloneFiler")},
      {registerXlateFilerClass, unregisterXlateFilerClass, OdDbXlateFilerImpl::desc, OD_T("OdDbXlateFilerImpl")},
  };
  for (const auto& c : classes) {
    ASSERT_EQ(codeOf(c.registerClass), eOk);
    EXPECT_EQ(codeOf(c.registerClass), eExtendedError);
    EXPECT_EQ(c.descriptor()->className(), OdString(c.name));
  }
  EXPECT_EQ(OdDbWblockCloneFiler::desc()->parentClass(), OdDbDeepCloneFiler::desc());
  for (auto c = std::rbegin(classes); c != std::rend(classes); ++c) {
    EXPECT_EQ(codeOf(c->unregisterClass), eOk);
    EXPECT_EQ(codeOf(c->unregisterClass), eNotInitializedYet);
    EXPECT_EQ(c->descriptor(), nullptr);
  }
}

// Translation after cloning: a reference to a clone's source becomes the clone; an unmapped one stays
// when it belongs to the target database and becomes null otherwise. Databases are only compared here,
// so two dummy addresses stand for them.
TEST(XlateFilerTest, ReferencesTranslateByMapAndDatabase) {
  alignas(16) static char targetBlock[16];
  alignas(16) static char otherBlock[16];
  OdDbDatabase* target = reinterpret_cast<OdDbDatabase*>(targetBlock);
  OdDbDatabase* other = reinterpret_cast<OdDbDatabase*>(otherBlock);
  OdStubBTree tree;
  const OdDbObjectId source = tree.addStub(other, 1);
  const OdDbObjectId clone = tree.addStub(target, 2);
  const OdDbObjectId pending = tree.addStub(other, 3);  // in the map, no clone yet
  const OdDbObjectId local = tree.addStub(target, 4);  // unmapped, of the target
  const OdDbObjectId foreign = tree.addStub(other, 5);  // unmapped, of another database
  OdDbIdMappingPtr idMap = OdDbIdMappingImpl::createObject(other, target, 3, 1, 0);
  idMap->storePair(OdDbIdMapPair(source, clone, 1, 1));
  idMap->storePair(OdDbIdMapPair(pending));

  OdStaticRxObject<OdDbXlateFilerImpl> filer(idMap.heldObject());
  EXPECT_EQ(filer.kindOfFiler(), OdDbFiler::kIdXlateFiler);
  EXPECT_EQ(filer.targetDatabase(), target);
  using Reader = OdDbObjectId (OdDbDwgFiler::*)();
  const Reader readers[] = {&OdDbDwgFiler::readSoftOwnerRef, &OdDbDwgFiler::readHardOwnerRef,
                            &OdDbDwgFiler::readHardPointerRef, &OdDbDwgFiler::readSoftPointerRef};
  const struct {
    OdDbObjectId written;
    OdDbObjectId expected;
  } cases[] = {{source, clone},
               {pending, OdDbObjectId()},
               {local, local},
               {foreign, OdDbObjectId()},
               {OdDbObjectId(), OdDbObjectId()}};
  for (std::size_t r = 0; r < std::size(readers); ++r)
    for (const auto& c : cases) filer.writeSoftPointerRef(c.written);
  filer.rewind();
  for (const Reader read : readers) {
    for (const auto& c : cases) {
      EXPECT_EQ((filer.*read)().stub(), c.expected.stub());
    }
  }
}

// A clone whose whole state is three references.
class LinkProbe : public OdDbObject {
 public:
  OdDbObjectId links[3];
  void writeDwgFields(OdDbDwgFiler* filer) const override {
    filer->writeHardPointerRef(links[0]);
    filer->writeSoftPointerRef(links[1]);
    filer->writeHardOwnerRef(links[2]);
  }
  OdResult readDwgFields(OdDbDwgFiler* filer) override {
    links[0] = filer->readHardPointerRef();
    links[1] = filer->readSoftPointerRef();
    links[2] = filer->readHardOwnerRef();
    return eOk;
  }
};

struct CopyWatcher : OdDbObjectReactor {
  std::vector<std::pair<const OdDbObject*, const OdDbObject*>> copies;
  void copiedNotice(const OdDbObject* object, const OdDbObject* copy) override { copies.emplace_back(object, copy); }
};

// Translating every clone of a map rewrites its references, clears the made-by-copy flag, keeps the
// modified flag as it was, and tells each source's reactors about its copy.
TEST(XlateFilerTest, TranslateAllRewritesTheClonesAndNotifiesTheSources) {
  alignas(16) static char otherBlock[16];
  OdDbDatabase* other = reinterpret_cast<OdDbDatabase*>(otherBlock);
  OdStaticRxObject<CopyWatcher> watcher;  // outlives the objects that hold it
  OdStubBTree tree;
  auto made = [&](OdUInt64 handle) {
    OdDbIdStub* stub = tree.addStub(nullptr, handle);
    OdSmartPtr<LinkProbe> object(new LinkProbe(), kOdAdopt);
    stub->bindObject(object.heldObject());
    return std::make_pair(OdDbObjectId(stub), object.heldObject());  // the stub keeps it alive
  };
  const auto [sourceId, source] = made(1);
  const auto [cloneId, clone] = made(2);
  const OdDbObjectId local = tree.addStub(nullptr, 3);
  const OdDbObjectId foreign = tree.addStub(other, 4);
  clone->links[0] = sourceId;
  clone->links[1] = local;
  clone->links[2] = foreign;

  {
    OdDbObjectPtr open;
    ASSERT_EQ(sourceId.openObject(open, OdDb::kForWrite), eOk);
    open->addTransientReactor(&watcher);
  }
  OdDbObjectImpl::getImpl(clone)->setFlags(OdDbObjectImpl::kFlagTwo);
  OdDbObjectImpl::getImpl(clone)->setFlags(OdDbObjectImpl::kGraphicsChanged, false);

  OdDbIdMappingPtr idMap = OdDbIdMappingImpl::createObject(nullptr, nullptr, 8, 1, 0);
  idMap->storePair(OdDbIdMapPair(sourceId, cloneId, 1, 0));
  OdStaticRxObject<OdDbXlateFilerImpl> filer;
  filer.translateAll(idMap.heldObject());

  EXPECT_EQ(clone->links[0], cloneId);
  EXPECT_EQ(clone->links[1], local);
  EXPECT_TRUE(clone->links[2].isNull());
  EXPECT_FALSE(OdDbObjectImpl::getImpl(clone)->flagSet(OdDbObjectImpl::kFlagTwo));
  EXPECT_FALSE(OdDbObjectImpl::getImpl(clone)->flagSet(OdDbObjectImpl::kGraphicsChanged));
  ASSERT_EQ(watcher.copies.size(), 1u);
  EXPECT_EQ(watcher.copies[0].first, source);
  EXPECT_EQ(watcher.copies[0].second, clone);

  // Only objects made by the copy are translated when so set.
  clone->links[0] = sourceId;
  filer.setTranslateChangedOnly(true);
  filer.translateAll(idMap.heldObject());
  EXPECT_EQ(clone->links[0], sourceId);
}

}  // namespace

}  // namespace fileio_clone_filer_test
