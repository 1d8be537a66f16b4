// The model's companion record: external-reference databases watched once and their block nodes
// dropped once when they unload, the one-entry live-section cache, the accessor's threading
// switch; light nodes; and the accessor stub every model starts with.

#include "gs/cache/OdGiIndirectEntityAccessor.h"
#include "gs/cache/OdGsBlockNode.h"
#include "gs/cache/OdGsContainerNode.h"
#include "gs/cache/OdGsLightNode.h"
#include "gs/cache/OdGsModelRecord.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/vectorizer/OdGsBaseVectorizer.h"
#include "gs/view/OdGsViewImpl.h"
#include "gi/interfaces/OdGiDistantLightTraits2.h"
#include "gi/interfaces/OdGiPointLightTraits2.h"
#include "gi/interfaces/OdGiSpotLightTraits2.h"
#include "gi/interfaces/OdGiWebLightTraits.h"
#include "runtime/errors/OdError.h"
#include "tests/gs/GsTestSupport.h"
#include "tests/gs/GsViewDevice.h"
#include "geometry/math/OdGeMatrix3d.h"

#include <cmath>
#include <map>

namespace gs_model_record_test {

namespace {

// Hands out distinct non-null addresses inside a static array, so the same n gives the same
// database on repeated calls. The address serves for identity alone and must not be dereferenced,
// since no OdRxObject lives there. With 8 slots, n has to stay within 0 to 7.
OdRxObject* fakeDatabase(int n) {
  static char slots[8];
  return reinterpret_cast<OdRxObject*>(&slots[n]);
}

// Counts what the record asks of the database side.
class CountingAccessor : public OdGiIndirectEntityAccessorStub {
 public:
  int attached = 0, detached = 0, threadingCalls = 0, sectionQueries = 0;
  bool threading = false;
  // Given for whichever block is asked about, so a null answer from the record while this is set
  // shows that the record did not pass on the accessor's answer. Null stands for no live section.
  OdDbIdStub* section = nullptr;
  // Returns a null pointer, so the count is the one trace an attachment leaves here.
  OdRxObjectPtr attachUnloadReactor(OdRxObject*, OdRxObject*, DatabaseUnloadReactor*) override {
    ++attached;
    return OdRxObjectPtr();
  }
  void detachUnloadReactor(OdRxObject*, OdRxObject*) override { ++detached; }
  // Answers whether the mode changed, as a database does.
  bool setDatabaseThreading(OdRxObject*, bool on) override {
    ++threadingCalls;
    // The comparison must come before the assignment, otherwise the answer would be false every
    // time.
    const bool changed = threading != on;
    threading = on;
    return changed;
  }
  OdDbIdStub* liveSectionOfBlock(OdDbIdStub*, OdDbIdStub** settings) const override {
    // The query is const and the counter is not mutable, hence the cast. The accessor object
    // itself is not const, so writing through the cast is well defined.
    ++const_cast<CountingAccessor*>(this)->sectionQueries;
    if (settings) *settings = gstest::fakeId(40);
    return section;
  }
};

// A light whose kind a test picks before its node is made. It writes nothing into the traits it is
// given and merely counts how often it was asked.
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

// A drawable that sets no traits and reports no attributes. It serves as a block, a space, a
// transaction object or simply something that is no light.
class Plain : public gstest::TestDrawable {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0; }
};

// Gives each test a new model that already asks the counting accessor, so the counters start at
// zero and the calls seen come from that one test.
class ModelRecordTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    model = OdRxObjectImpl<OdGsBaseModel>::createObject();
    model->assignEntityAccessor(&accessor);
  }
  void TearDown() override {
    // The model goes before the base class tears down and while the accessor, a member of the
    // fixture, still exists.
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
  // A null database is ignored so early that not even the reactor is created; the reactor first
  // appears with a real database.
  record.watchXrefDatabase(nullptr);
  EXPECT_EQ(record.unloadReactor(), nullptr);
  record.watchXrefDatabase(fakeDatabase(1), node);
  // Repeating the pair must not attach again. Three calls with databases 1, 1 and 2 therefore give
  // two attachments and two listed databases.
  record.watchXrefDatabase(fakeDatabase(1), node);
  record.watchXrefDatabase(fakeDatabase(2));
  ASSERT_NE(record.unloadReactor(), nullptr);
  EXPECT_EQ(accessor.attached, 2);
  EXPECT_EQ(record.unloadReactor()->databases().size(), 2u);

  // The notice marks the block node registered with database 1 and takes that database off the
  // list, leaving database 2 alone on it.
  record.unloadReactor()->databaseUnloading(fakeDatabase(1));
  EXPECT_TRUE(node->flags() & OdGsBlockNode::kUnloading);
  EXPECT_EQ(record.unloadReactor()->databases().size(), 1u);
  // A second notice finds the node marked and leaves it alone.
  node->setFlags(node->flags() | 0x1);
  record.unloadReactor()->databaseUnloading(fakeDatabase(1));
  // Comparing the whole flag word, not just one bit, shows that the added 0x1 survived and that
  // nothing else was set by the second notice.
  EXPECT_EQ(node->flags(), OdGsBlockNode::kUnloading | 0x1);
  // A notice without a database just has to return; no expectation follows it.
  record.unloadReactor()->databaseUnloading(nullptr);
}

TEST_F(ModelRecordTest, TheLiveSectionIsCachedForOneBlock) {
  OdGsModelRecord& record = model->record();
  EXPECT_EQ(record.liveSectionOfRoot(gstest::fakeId(1)), nullptr);
  accessor.section = gstest::fakeId(9);
  // The null answer of the first call was not kept, so the accessor is asked again and now gives
  // 9.
  EXPECT_EQ(record.liveSectionOfRoot(gstest::fakeId(1)), gstest::fakeId(9));
  // The accessor would give 9 for this block too. The null shows that the record, once it has
  // found a section for block 1, answers for another block without asking.
  EXPECT_EQ(record.liveSectionOfRoot(gstest::fakeId(2)), nullptr);
  EXPECT_EQ(record.liveSectionOfRoot(gstest::fakeId(1)), gstest::fakeId(9));
  // Two queries for four calls: the first, which found nothing, and the second, which found 9. The
  // call for block 2 and the last call for block 1 cost none.
  EXPECT_EQ(accessor.sectionQueries, 2);
}

TEST_F(ModelRecordTest, AccessorThreadingSwitchesOnlyOnChange) {
  OdGsModelRecord& record = model->record();
  // Switching off what was not switched on makes no call to the database side.
  record.setAccessorThreading(false, fakeDatabase(1), 4);
  EXPECT_EQ(accessor.threadingCalls, 0);
  record.setAccessorThreading(true, fakeDatabase(1), 4);
  // The mode is already on, so the request is dropped as a whole: the count stays at 4 and does
  // not become 8.
  record.setAccessorThreading(true, fakeDatabase(1), 8);
  EXPECT_EQ(accessor.threadingCalls, 1);
  EXPECT_TRUE(accessor.threading);
  EXPECT_EQ(record.threadCount(), 4u);
  record.setAccessorThreading(false, fakeDatabase(1), 4);
  EXPECT_FALSE(accessor.threading);
  // Switching off resets the count to 0, whatever count was passed along with the request.
  EXPECT_EQ(record.threadCount(), 0u);
}

TEST_F(ModelRecordTest, AccessorThreadingLeavesTheModeTheApplicationSet) {
  OdGsModelRecord& record = model->record();
  // The application keeps the database in its several-threads mode: a run leaves it there.
  accessor.threading = true;
  // The accessor reports no change because the mode was already on. The record then leaves its own
  // flag clear, and that flag is what later tells it whether there is something to undo.
  record.setAccessorThreading(true, fakeDatabase(1), 4);
  EXPECT_EQ(record.flags() & OdGsModelRecord::kAccessorThreading, 0u);
  record.setAccessorThreading(false, fakeDatabase(1), 0);
  EXPECT_TRUE(accessor.threading);
  // The one call is the attempt to switch on. Switching off did not reach the accessor, so the
  // application's mode survived.
  EXPECT_EQ(accessor.threadingCalls, 1);
  // Switched on by the record, it goes back off.
  accessor.threading = false;
  record.setAccessorThreading(true, fakeDatabase(1), 4);
  EXPECT_TRUE(accessor.threading);
  EXPECT_EQ(record.threadCount(), 4u);
  record.setAccessorThreading(false, fakeDatabase(1), 0);
  EXPECT_FALSE(accessor.threading);
  // One call from the first half, then one to switch on and one to switch off.
  EXPECT_EQ(accessor.threadingCalls, 3);
}

TEST_F(ModelRecordTest, LightsGetLightNodesThatReadTheirTraitsAgainWhenInvalidated) {
  // The list mixes light kinds with others, so the same loop checks both outcomes of the factory.
  for (OdUInt32 kind : {1u, 2u, 3u, 10u, 0u, 5u}) {
    SCOPED_TRACE(kind);
    OdSmartPtr<Light> light = OdRxObjectImpl<Light>::createObject();
    light->kind = kind;
    OdGsEntityNode* node = OdGsEntityNode::makeEntityNodeFor(model.get(), light.get());
    ASSERT_NE(node, nullptr);
    auto* lightNode = dynamic_cast<OdGsLightNode*>(node);
    // The expected outcome comes from isLightKind, so the factory and that predicate are held to
    // the same answer for each kind. A kind that is no light still gets a node, just not a light
    // node.
    EXPECT_EQ(lightNode != nullptr, OdGsLightNode::isLightKind(kind));
    if (lightNode) {
      ASSERT_NE(lightNode->lightTraits(), nullptr);
      EXPECT_EQ(lightNode->lightTraits()->kind, kind);
      const int reads = lightNode->traitsReads();
      lightNode->dropCachedData(nullptr, nullptr, OdGsBaseModel::kEverything);
      // Exactly one more read: invalidating must fetch the traits again, and must not do so twice.
      EXPECT_EQ(lightNode->traitsReads(), reads + 1);
    }
    // The node was made without a container to own it, so the test deletes it, and does so before
    // the light goes at the end of the iteration.
    delete node;
  }
  OdSmartPtr<Light> other = OdRxObjectImpl<Light>::createObject();
  other->kind = 4;
  // The factory falls back to another node class for a kind that is no light, but constructing a
  // light node directly for such a kind throws.
  EXPECT_THROW(OdGsLightNode(model.get(), other.get()), OdError);
}

// A light that sets its traits: on or off, at a place, shining along a direction or at a target.
class PlacedLight : public gstest::TestDrawable {
 public:
  OdUInt32 kind = 2;
  bool on = true;
  OdGePoint3d position{1, 2, 3};
  // Straight below the default position, so a spot light shines along negative z.
  OdGePoint3d target{1, 2, 0};
  OdGeVector3d direction{1, 0, 0};
  OdUInt32 drawableKind() const override { return kind; }
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    // The casts are tried independently, not as alternatives, because one traits object may offer
    // several of these interfaces. Whatever it does not offer is left out without an error.
    if (auto* light = dynamic_cast<OdGiLightTraits*>(traits)) light->setOn(on);
    if (auto* point = dynamic_cast<OdGiPointLightTraits*>(traits)) point->setPosition(position);
    if (auto* spot = dynamic_cast<OdGiSpotLightTraits*>(traits)) {
      spot->setPosition(position);
      spot->setTargetLocation(target);
    }
    if (auto* distant = dynamic_cast<OdGiDistantLightTraits*>(traits)) distant->setLightDirection(direction);
    return kGiAttrEntity;
  }
};

// A web light: it also sets the web light's own values.
class WebLight : public PlacedLight {
 public:
  // The base class reports this member as the drawable's kind, so setting it is enough to make the
  // drawable count as a web light.
  WebLight() { kind = 10; }
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    // The cast succeeds only on a traits object that offers the web interface. The file name thus
    // shows whether the node passed one in.
    if (auto* web = dynamic_cast<OdGiWebLightTraits*>(traits)) web->setWebFile(OD_T("lamp.ies"));
    // The base part must still run: it sets the position and the on state, which the web light
    // needs with or without its web values.
    return PlacedLight::setDrawTraitsImpl(traits);
  }
};

// The device of the model's first view decides which traits a light gives: a web light gives its
// web values only to a device that takes extended light traits, its point-light part to any.
TEST_F(ModelRecordTest, AWebLightGivesItsWebValuesOnlyToADeviceTakingExtendedTraits) {
  OdSmartPtr<gstest::ViewDevice> device = OdRxObjectImpl<gstest::ViewDevice>::createObject();
  OdGsViewPtr view = device->makeView(nullptr, nullptr);
  device->adoptView(view.get());
  OdSmartPtr<Plain> space = OdRxObjectImpl<Plain>::createObject();
  // Attaching the space with this model is what makes the device the model's first view device, as
  // the next check confirms. The cast is unchecked and relies on the test device making views of
  // this class.
  static_cast<OdGsBaseViewVectorizer*>(view.get())->attachDrawable(space.get(), model.get());
  ASSERT_EQ(model->firstViewDevice(), device.get());
  OdSmartPtr<WebLight> web = OdRxObjectImpl<WebLight>::createObject();
  for (bool extended : {false, true}) {
    SCOPED_TRACE(extended);
    device->setStateFlags(OdGsLightNode::kExtendedLightTraits, extended);
    // A new node for each setting, made after the flag is set, so its traits are gathered under
    // that setting.
    OdGsLightNode node(model.get(), web.get());
    ASSERT_NE(node.lightTraits(), nullptr);
    EXPECT_EQ(node.lightTraits()->kind, 10u);
    EXPECT_TRUE(node.lightTraits()->web.position.isEqualTo(OdGePoint3d(1, 2, 3)));
    // Checks both directions at once: the file name has to be there when the device takes extended
    // traits and absent when it does not, while the kind and position hold in both rounds.
    EXPECT_EQ(node.lightTraits()->web.webFile == OD_T("lamp.ies"), extended);
  }
  // The view lets go of the space and the model before the test's locals are destroyed.
  static_cast<OdGsBaseViewVectorizer*>(view.get())->detachAllDrawables();
}

// Notes the lights handed to it; web lights reach it as point lights, as the base passes them.
class LightNotingVectorizer : public OdGsBaseVectorizer {
 public:
  // One record type for the three light classes. Values a class does not have stay at their
  // defaults, and the kind tells a web light (10) from a point light (2), as both arrive through
  // addPointLight.
  struct Noted {
    OdInt32 kind;
    OdGePoint3d at;
    OdGePoint3d target;
    OdGeVector3d direction;
  };
  std::vector<Noted> noted;
  void addPointLight(const OdGiPointLightTraitsData& l) override { noted.push_back({l.kind, l.position, {}, {}}); }
  void addSpotLight(const OdGiSpotLightTraitsData& l) override { noted.push_back({l.kind, l.position, l.target, {}}); }
  void addDistantLight(const OdGiDistantLightTraitsData& l) override { noted.push_back({l.kind, {}, {}, l.direction}); }
};

TEST_F(ModelRecordTest, AContainerHandsItsLightsPlacedToShadedViewsOnly) {
  auto makeLight = [](OdUInt32 kind, bool on) {
    OdSmartPtr<PlacedLight> light = OdRxObjectImpl<PlacedLight>::createObject();
    light->kind = kind;
    light->on = on;
    return light;
  };
  OdSmartPtr<PlacedLight> childPoint = makeLight(2, true), childOff = makeLight(2, false);
  OdSmartPtr<PlacedLight> nestedDistant = makeLight(1, true), nestedSpot = makeLight(3, true),
                          nestedWeb = makeLight(10, true);
  OdSmartPtr<Plain> plain = OdRxObjectImpl<Plain>::createObject();
  OdSmartPtr<OdGsViewImpl> view = OdRxObjectImpl<OdGsViewImpl>::createObject();
  {
    // The container lives in an inner block so that it is gone before the model is released after
    // it.
    OdGsContainerNode container(model.get(), nullptr);
    container.addChild(OdGsEntityNode::makeEntityNodeFor(model.get(), childPoint.get()));
    container.addChild(OdGsEntityNode::makeEntityNodeFor(model.get(), childOff.get()));
    // Turned a quarter about z and moved 10 along x.
    const OdGeMatrix3d placed = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(10, 0, 0)) *
                                OdGeMatrix3d::makeRotationMatrix(std::acos(0.0), OdGeVector3d(0, 0, 1));
    // The placement turns first and moves second. The quarter turn takes (x, y, z) to (-y, x, z),
    // so the position (1, 2, 3) becomes (-2, 1, 3) and then (8, 1, 3) after the move by 10.
    EXPECT_TRUE(container.adoptLight(nestedDistant.get(), placed));
    EXPECT_TRUE(container.adoptLight(nestedSpot.get(), placed));
    EXPECT_TRUE(container.adoptLight(nestedWeb.get(), placed));
    // A drawable whose light node exists, as a child or adopted, and one that is no light.
    EXPECT_FALSE(container.adoptLight(childPoint.get(), placed));
    // A different placement makes no difference: a light is known by its drawable, so it cannot be
    // adopted a second time elsewhere.
    EXPECT_FALSE(container.adoptLight(nestedSpot.get(), OdGeMatrix3d()));
    EXPECT_FALSE(container.adoptLight(plain.get(), placed));
    // Adopted lights do not become children. They appear in the light list alone.
    EXPECT_EQ(container.children().size(), 2u);
    // Two child lights and three adopted ones. The light that is off is listed as well and is
    // dropped later, when the lights are passed on.
    ASSERT_EQ(container.lights().size(), 5u);

    for (OdInt32 style : {0, 1, 2, 3, 4}) {
      SCOPED_TRACE(style);
      view->setRenderingStyle(style);
      // A new vectorizer for each style, so that the notes of one round do not add to the next.
      OdStaticRxObject<LightNotingVectorizer> v;
      // The view has to be attached first, because its rendering style decides whether lights are
      // passed at all.
      v.attachView(view.get());
      container.passLightsToVectorizer(v);
      // Styles 0 to 2 receive no lights; 3 and 4 do.
      if (style < 3) {
        EXPECT_TRUE(v.noted.empty());
        continue;
      }
      // The light that is off is left out; the others come in the order they came.
      ASSERT_EQ(v.noted.size(), 4u);
      EXPECT_EQ(v.noted[0].kind, 2);
      // A light that is a child keeps its own position. The placement applies to the adopted
      // lights alone.
      EXPECT_TRUE(v.noted[0].at.isEqualTo(OdGePoint3d(1, 2, 3)));
      EXPECT_EQ(v.noted[1].kind, 1);
      // A direction turns with the placement but is not moved: (1, 0, 0) becomes (0, 1, 0),
      // without the 10 along x.
      EXPECT_TRUE(v.noted[1].direction.isEqualTo(OdGeVector3d(0, 1, 0)));
      EXPECT_EQ(v.noted[2].kind, 3);
      EXPECT_TRUE(v.noted[2].at.isEqualTo(OdGePoint3d(8, 1, 3)));
      // The target is placed as a point, like the position: (1, 2, 0) becomes (8, 1, 0).
      EXPECT_TRUE(v.noted[2].target.isEqualTo(OdGePoint3d(8, 1, 0)));
      EXPECT_EQ(v.noted[3].kind, 10);
      EXPECT_TRUE(v.noted[3].at.isEqualTo(OdGePoint3d(8, 1, 3)));
    }
    // A light child that leaves the container leaves its lights; adopted lights stay.
    OdGsEntityNode* first = container.children()[0];
    EXPECT_TRUE(container.dropChild(first));
    // Five lights less the dropped child. The child that is off and the three adopted lights
    // remain.
    EXPECT_EQ(container.lights().size(), 4u);
    container.releaseSubnodes();
    // Releasing the subnodes clears the adopted lights too, not just those that came from
    // children.
    EXPECT_TRUE(container.lights().empty());
  }
  // The adopted light nodes are the model's; they go with it, before their drawables.
  model.releaseHeld();
}

// A database side with one long transaction whose work set lists ids.
class WorkSetData : public OdGiIndirectEntityDataForLongTransaction {
 public:
  OdDbIdStub* active = nullptr;
  std::vector<OdDbIdStub*> set;
  // Both start at the opposite of what the test expects, so its checks pass only if an iterator
  // was really asked for with the right arguments. They are mutable because the asking method is
  // const.
  mutable bool askedRemoved = true, askedSecondary = false;
  class Iterator : public WorkSetIterator {
   public:
    // Copies the ids, so a later change to the set cannot disturb an iteration under way.
    explicit Iterator(const std::vector<OdDbIdStub*>& ids) : m_ids(ids) {}
    bool done() const override { return m_at >= m_ids.size(); }
    void step() override { ++m_at; }
    // Valid only while done() is false, as the index is not checked here.
    OdDbIdStub* objectId() const override { return m_ids[m_at]; }

   private:
    std::vector<OdDbIdStub*> m_ids;
    std::size_t m_at = 0;
  };
  OdDbIdStub* destinationBlockId(const OdRxObject*) const override { return nullptr; }
  // Says no for any object, so a node can get its mark only through the ids the iterator lists.
  bool isInWorkSet(const OdRxObject*, OdDbIdStub*) const override { return false; }
  WorkSetIteratorPtr newWorkSetIterator(const OdGiDrawable*, bool includeRemoved,
                                        bool includeSecondary) const override {
    askedRemoved = includeRemoved;
    askedSecondary = includeSecondary;
    return WorkSetIteratorPtr(new Iterator(set));
  }
  OdDbIdStub* activeTransactionId(const OdRxObject*) const override { return active; }
};

class WorkSetAccessor : public OdGiIndirectEntityAccessorStub {
 public:
  WorkSetData data;
  bool offersData = true;
  const OdRxObject* transaction = nullptr;
  bool isOfKind(const OdRxObject* object, OdInt32 kind) const override {
    // The transaction is recognised by address, so a drawable that opens but is a different object
    // does not count as a long transaction.
    return kind == kLongTransaction && object && object == transaction;
  }
  OdGiIndirectEntityDataBase* dataForKind(const OdRxObject*, OdInt32 kind) const override {
    return offersData && kind == kLongTransaction ? const_cast<WorkSetData*>(&data) : nullptr;
  }
};

// The model takes a plain function as its opener, which can carry no state, so the drawables are
// reached through this static map. It holds raw pointers and must be cleared before the drawables
// go.
std::map<OdDbIdStub*, OdGiDrawable*>& openable() {
  static std::map<OdDbIdStub*, OdGiDrawable*> drawables;
  return drawables;
}

OdSmartPtr<OdGiDrawable> openById(OdDbIdStub* id) {
  auto it = openable().find(id);
  // An unknown id gives a null pointer instead of an error.
  return it == openable().end() ? OdSmartPtr<OdGiDrawable>() : OdSmartPtr<OdGiDrawable>(it->second);
}

class Entity : public gstest::TestDrawable {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return kGiAttrEntity; }
};

TEST_F(ModelRecordTest, TheNodesOfTheLongTransactionsWorkSetAreMarked) {
  OdStaticRxObject<WorkSetAccessor> side;
  // Replaces the fixture's accessor by a local one, which is why the fixture's accessor has to be
  // put back before the test ends.
  model->assignEntityAccessor(&side);
  model->setDrawableOpener(&openById);
  OdSmartPtr<Plain> transaction = OdRxObjectImpl<Plain>::createObject();
  OdSmartPtr<Entity> inSet = OdRxObjectImpl<Entity>::createObject(), outside = OdRxObjectImpl<Entity>::createObject(),
                     noNode = OdRxObjectImpl<Entity>::createObject();
  openable() = {{gstest::fakeId(10), transaction.get()},
                {gstest::fakeId(11), inSet.get()},
                {gstest::fakeId(12), outside.get()},
                {gstest::fakeId(13), noNode.get()}};
  side.transaction = transaction.get();
  side.data.active = gstest::fakeId(10);
  // The entity without a node and the id that does not open are passed over.
  side.data.set = {gstest::fakeId(11), gstest::fakeId(13), gstest::fakeId(14)};
  // Just a non-null address to pass along; the accessor and data of this test do not look at it.
  OdRxObject* database = reinterpret_cast<OdRxObject*>(gstest::fakeId(30));

  // The first four cases each take away one condition, and the last has them in place. In the
  // third case id 12 opens, but to an entity that is not the transaction.
  const struct {
    const char* name;
    bool offersData;
    OdDbIdStub* active;
    OdRxObject* database;
    bool marked;
  } cases[] = {{"no long-transaction data", false, gstest::fakeId(10), database, false},
               {"no current transaction", true, nullptr, database, false},
               {"the current one is no long transaction", true, gstest::fakeId(12), database, false},
               {"no database", true, gstest::fakeId(10), nullptr, false},
               {"the work set", true, gstest::fakeId(10), database, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // New nodes for each case, so a mark cannot carry over from the case before.
    OdGsContainerNode container(model.get(), nullptr);
    container.addChild(OdGsEntityNode::makeEntityNodeFor(model.get(), inSet.get()));
    container.addChild(OdGsEntityNode::makeEntityNodeFor(model.get(), outside.get()));
    side.offersData = c.offersData;
    side.data.active = c.active;
    container.markWorkSetNodes(model.get(), c.database);
    EXPECT_EQ((container.children()[0]->flags() & OdGsEntityNode::kInWorkSet) != 0, c.marked);
    // Holds in the marked case too: id 12 is not in the work set, so its node must stay unmarked.
    EXPECT_FALSE(container.children()[1]->flags() & OdGsEntityNode::kInWorkSet);
    if (c.marked) {
      // Asked for without removed objects but with secondary ones.
      EXPECT_FALSE(side.data.askedRemoved);
      EXPECT_TRUE(side.data.askedSecondary);
    }
  }
  openable().clear();
  // The local accessor is destroyed when the test returns, while the model lives on until
  // TearDown.
  model->assignEntityAccessor(&accessor);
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
  // Starts non-null, so the null found afterwards shows that the stub writes the settings id
  // rather than leaving it alone.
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
  // Compares addresses: the model refers to the one shared stub and not to a copy.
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

// Raw and global because the opener is a plain function without state. The test sets it and clears
// it again.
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
  // A negative value comes back unchanged, so the setter neither clamps nor rejects it.
  model->assignSettingC(-5);
  EXPECT_EQ(model->settingA(), 2);
  EXPECT_EQ(model->settingB(), 1);
  EXPECT_EQ(model->settingC(), -5);

  OdSmartPtr<Opened> one = OdRxObjectImpl<Opened>::createObject();
  g_opened = one.get();
  // Id 1 would open through the function below; without an opener the model gives null and does
  // not fail.
  EXPECT_TRUE(model->openDrawable(gstest::fakeId(1)).isNull());  // no opener yet
  model->setDrawableOpener(&openNothingButOne);
  EXPECT_FALSE(model->openDrawable(gstest::fakeId(1)).isNull());
  EXPECT_TRUE(model->openDrawable(gstest::fakeId(2)).isNull());
  EXPECT_TRUE(model->openDrawable(nullptr).isNull());
  // The drawable is a local of this test, so the global must not keep pointing at it.
  g_opened = nullptr;
}

}  // namespace

}  // namespace gs_model_settings_test
