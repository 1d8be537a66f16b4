// The model's companion record: external-reference databases watched once and their block nodes
// dropped once when they unload, the one-entry live-section cache, the accessor's threading
// switch; light nodes; and the accessor stub every model starts with.

#include "gs/cache/OdGiIndirectEntityAccessor.h"
#include "gs/cache/OdGsBlockNode.h"
#include "gs/cache/OdGsLightNode.h"
#include "gs/cache/OdGsModelRecord.h"
#include "gs/model/OdGsBaseModel.h"
#include "runtime/errors/OdError.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_model_record_test {

namespace {

OdRxObject* fakeDatabase(int n) {
  static char slots[8];
  return reinterpret_cast<OdRxObject*>(&slots[n]);
}

// Counts what the record asks of the database side.
class CountingAccessor : public OdGiIndirectEntityAccessorStub {
 public:
  int attached = 0, detached = 0, threadingCalls = 0, sectionQueries = 0;
  bool threading = false;
  OdDbIdStub* section = nullptr;
  OdRxObjectPtr attachUnloadReactor(OdRxObject*, OdRxObject*, DatabaseUnloadReactor*) override {
    ++attached;
    return OdRxObjectPtr();
  }
  void detachUnloadReactor(OdRxObject*, OdRxObject*) override { ++detached; }
  // Answers whether the mode changed, as a database does.
  bool setDatabaseThreading(OdRxObject*, bool on) override {
    ++threadingCalls;
    const bool changed = threading != on;
    threading = on;
    return changed;
  }
  OdDbIdStub* liveSectionOfBlock(OdDbIdStub*, OdDbIdStub** settings) const override {
    ++const_cast<CountingAccessor*>(this)->sectionQueries;
    if (settings) *settings = gstest::fakeId(40);
    return section;
  }
};

class Light : public gstest::TestDrawable {
 public:
  OdUInt32 kind = 2;
  mutable int traitsAsked = 0;
  OdUInt32 drawableKind() const override { return kind; }
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override {
    ++traitsAsked;
    return kGiAttrEntity;
  }
};

class Plain : public gstest::TestDrawable {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0; }
};

class ModelRecordTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    model = OdRxObjectImpl<OdGsBaseModel>::createObject();
    model->assignEntityAccessor(&accessor);
  }
  void TearDown() override {
    model.releaseHeld();
    GsTest::TearDown();
  }
  OdStaticRxObject<CountingAccessor> accessor;
  OdSmartPtr<OdGsBaseModel> model;
};

TEST_F(ModelRecordTest, ADatabaseIsWatchedOnceAndItsBlocksDropOnceWhenItUnloads) {
  OdGsModelRecord& record = model->record();
  OdSmartPtr<Plain> block = OdRxObjectImpl<Plain>::createObject();
  OdGsBlockNode* node = record.blockNodeFor(block.get());
  record.watchXrefDatabase(nullptr);
  EXPECT_EQ(record.unloadReactor(), nullptr);
  record.watchXrefDatabase(fakeDatabase(1), node);
  record.watchXrefDatabase(fakeDatabase(1), node);
  record.watchXrefDatabase(fakeDatabase(2));
  ASSERT_NE(record.unloadReactor(), nullptr);
  EXPECT_EQ(accessor.attached, 2);
  EXPECT_EQ(record.unloadReactor()->databases().size(), 2u);

  record.unloadReactor()->databaseUnloading(fakeDatabase(1));
  EXPECT_TRUE(node->flags() & OdGsBlockNode::kUnloading);
  EXPECT_EQ(record.unloadReactor()->databases().size(), 1u);
  // A second notice finds the node marked and leaves it alone.
  node->setFlags(node->flags() | 0x1);
  record.unloadReactor()->databaseUnloading(fakeDatabase(1));
  EXPECT_EQ(node->flags(), OdGsBlockNode::kUnloading | 0x1);
  record.unloadReactor()->databaseUnloading(nullptr);
}

TEST_F(ModelRecordTest, TheLiveSectionIsCachedForOneBlock) {
  OdGsModelRecord& record = model->record();
  EXPECT_EQ(record.liveSectionOfRoot(gstest::fakeId(1)), nullptr);
  accessor.section = gstest::fakeId(9);
  EXPECT_EQ(record.liveSectionOfRoot(gstest::fakeId(1)), gstest::fakeId(9));
  EXPECT_EQ(record.liveSectionOfRoot(gstest::fakeId(2)), nullptr);
  EXPECT_EQ(record.liveSectionOfRoot(gstest::fakeId(1)), gstest::fakeId(9));
  EXPECT_EQ(accessor.sectionQueries, 2);
}

TEST_F(ModelRecordTest, AccessorThreadingSwitchesOnlyOnChange) {
  OdGsModelRecord& record = model->record();
  record.setAccessorThreading(false, fakeDatabase(1), 4);
  EXPECT_EQ(accessor.threadingCalls, 0);
  record.setAccessorThreading(true, fakeDatabase(1), 4);
  record.setAccessorThreading(true, fakeDatabase(1), 8);
  EXPECT_EQ(accessor.threadingCalls, 1);
  EXPECT_TRUE(accessor.threading);
  EXPECT_EQ(record.threadCount(), 4u);
  record.setAccessorThreading(false, fakeDatabase(1), 4);
  EXPECT_FALSE(accessor.threading);
  EXPECT_EQ(record.threadCount(), 0u);
}

TEST_F(ModelRecordTest, AccessorThreadingLeavesTheModeTheApplicationSet) {
  OdGsModelRecord& record = model->record();
  // The application keeps the database in its several-threads mode: a run leaves it there.
  accessor.threading = true;
  record.setAccessorThreading(true, fakeDatabase(1), 4);
  EXPECT_EQ(record.flags() & OdGsModelRecord::kAccessorThreading, 0u);
  record.setAccessorThreading(false, fakeDatabase(1), 0);
  EXPECT_TRUE(accessor.threading);
  EXPECT_EQ(accessor.threadingCalls, 1);
  // Switched on by the record, it goes back off.
  accessor.threading = false;
  record.setAccessorThreading(true, fakeDatabase(1), 4);
  EXPECT_TRUE(accessor.threading);
  EXPECT_EQ(record.threadCount(), 4u);
  record.setAccessorThreading(false, fakeDatabase(1), 0);
  EXPECT_FALSE(accessor.threading);
  EXPECT_EQ(accessor.threadingCalls, 3);
}

TEST_F(ModelRecordTest, LightsGetLightNodesThatReadTheirTraitsAgainWhenInvalidated) {
  for (OdUInt32 kind : {1u, 2u, 3u, 10u, 0u, 5u}) {
    SCOPED_TRACE(kind);
    OdSmartPtr<Light> light = OdRxObjectImpl<Light>::createObject();
    light->kind = kind;
    OdGsEntityNode* node = OdGsEntityNode::makeEntityNodeFor(model.get(), light.get());
    ASSERT_NE(node, nullptr);
    auto* lightNode = dynamic_cast<OdGsLightNode*>(node);
    EXPECT_EQ(lightNode != nullptr, OdGsLightNode::isLightKind(kind));
    if (lightNode) {
      ASSERT_NE(lightNode->lightTraits(), nullptr);
      EXPECT_EQ(lightNode->lightTraits()->kind, kind);
      const int reads = lightNode->traitsReads();
      lightNode->dropCachedData(nullptr, nullptr, OdGsBaseModel::kEverything);
      EXPECT_EQ(lightNode->traitsReads(), reads + 1);
    }
    delete node;
  }
  OdSmartPtr<Light> other = OdRxObjectImpl<Light>::createObject();
  other->kind = 4;
  EXPECT_THROW(OdGsLightNode(model.get(), other.get()), OdError);
}

TEST_F(ModelRecordTest, TheStubAnswersNothing) {
  OdGiIndirectEntityAccessor& stub = OdGiIndirectEntityAccessorStub::instance();
  OdSmartPtr<Plain> d = OdRxObjectImpl<Plain>::createObject();
  bool multi = true;
  EXPECT_FALSE(stub.isBlockReference(d.get(), &multi));
  for (OdInt32 kind = 0; kind <= 6; ++kind) {
    EXPECT_FALSE(stub.isOfKind(d.get(), kind));
    EXPECT_EQ(stub.dataForKind(d.get(), kind), nullptr);
  }
  OdDbIdStub* settings = gstest::fakeId(3);
  EXPECT_EQ(stub.liveSectionOfBlock(gstest::fakeId(1), &settings), nullptr);
  EXPECT_EQ(settings, nullptr);
  EXPECT_EQ(stub.modelSpaceId(nullptr), nullptr);
  EXPECT_EQ(stub.paperSpaceId(nullptr), nullptr);
  EXPECT_EQ(stub.currentLayoutId(nullptr), nullptr);
  EXPECT_EQ(stub.hostXrefBlockId(nullptr), nullptr);
  EXPECT_FALSE(stub.isPlainCachedEntity(d.get()));
  EXPECT_FALSE(stub.isLiveSection(d.get()));
  EXPECT_TRUE(stub.attachUnloadReactor(nullptr, nullptr, nullptr).isNull());
  EXPECT_TRUE(stub.newSectionGeometryMap().isNull());
  // A model without an accessor answers through the stub.
  OdSmartPtr<OdGsBaseModel> fresh = OdRxObjectImpl<OdGsBaseModel>::createObject();
  EXPECT_EQ(&fresh->entityAccessor(), &stub);
}

}  // namespace

}  // namespace gs_model_record_test

namespace gs_model_settings_test {

namespace {

class Opened : public gstest::TestDrawable {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0; }
};

OdGiDrawable* g_opened = nullptr;

OdSmartPtr<OdGiDrawable> openNothingButOne(OdDbIdStub* id) {
  return id == gstest::fakeId(1) ? OdSmartPtr<OdGiDrawable>(g_opened) : OdSmartPtr<OdGiDrawable>();
}

class ModelSettingsTest : public gstest::GsTest {};

TEST_F(ModelSettingsTest, SettingsAreStoredAsGivenAndTheOpenerOpensById) {
  OdGsBaseModelPtr model = OdRxObjectImpl<OdGsBaseModel>::createObject();
  EXPECT_EQ(model->settingA(), 7);  // none
  EXPECT_EQ(model->settingB(), 0);
  EXPECT_EQ(model->settingC(), 0);
  model->assignSettingA(2);
  model->assignSettingB(1);
  model->assignSettingC(-5);
  EXPECT_EQ(model->settingA(), 2);
  EXPECT_EQ(model->settingB(), 1);
  EXPECT_EQ(model->settingC(), -5);

  OdSmartPtr<Opened> one = OdRxObjectImpl<Opened>::createObject();
  g_opened = one.get();
  EXPECT_TRUE(model->openDrawable(gstest::fakeId(1)).isNull());  // no opener yet
  model->setDrawableOpener(&openNothingButOne);
  EXPECT_FALSE(model->openDrawable(gstest::fakeId(1)).isNull());
  EXPECT_TRUE(model->openDrawable(gstest::fakeId(2)).isNull());
  EXPECT_TRUE(model->openDrawable(nullptr).isNull());
  g_opened = nullptr;
}

}  // namespace

}  // namespace gs_model_settings_test
