// ByLayer and ByBlock traits as drawables meet them: at the top level and inside nested blocks, on
// layer "0", on frozen, off and non-plotting layers, and on layers frozen in one view only.

#include <memory>

#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_traits_resolution_test {

namespace {

using gstest::Drawn;
using gstest::TestContext;
using gstest::TestEntity;
using gstest::TestLayer;

// Raw colours carry their kind in the top byte. With 0xC3 the low bits are a colour index, so kRed
// is index 1; indexes 0 and 256 are expected to behave like kByBlock and kByLayer.
constexpr OdUInt32 kByLayer = 0xC0000000u;
constexpr OdUInt32 kByBlock = 0xC1000000u;
constexpr OdUInt32 kRed = 0xC3000001u;
constexpr OdUInt32 kGreen = 0xC3000003u;
constexpr OdUInt32 kBlue = 0xC3000005u;

enum LayerId { kZero = 1, kRedLayer, kFrozen, kOff, kNoPlot, kGreenLayer };

// Holds a context with six layers, a vectorizer with an open view pass, and a log that the test
// entities write to when drawn. Tests draw through the holder and then read the resolved traits
// back from the log.
class TraitsResolutionTest : public gstest::GsTest {
 protected:
  // The base set-up has to run before the vectorizer is made, and the context is attached before
  // the pass starts.
  void SetUp() override {
    GsTest::SetUp();
    addLayer(kZero, 0x40000 | 0x8000, 0xC3000007u, 18);
    // The next layers share colour and lineweight and differ from this one by a single flag:
    // kFrozen adds 0x10000, kOff adds 0x20000 and kNoPlot lacks 0x40000. A different outcome
    // between them therefore comes from the flag alone.
    addLayer(kRedLayer, 0x40000, kRed, 25);
    addLayer(kFrozen, 0x40000 | 0x10000, kRed, 25);
    addLayer(kOff, 0x40000 | 0x20000, kRed, 25);
    addLayer(kNoPlot, 0, kRed, 25);
    // Lineweight -1 on a layer names no width of its own, which forces the fallback to the context
    // default.
    addLayer(kGreenLayer, 0x40000, kGreen, -1);
    holder = std::make_unique<OdStaticRxObject<OdGiBaseVectorizer>>();
    holder->useGiContext(&context);
    holder->startViewPass();
  }
  // Undoes SetUp in reverse: the pass is closed and the vectorizer destroyed while the context's
  // layers and the base fixture still exist.
  void TearDown() override {
    holder->finishViewPass();
    holder.reset();
    context.objects.clear();
    GsTest::TearDown();
  }
  // Registers the layer under its fake id, the same id entity() puts on its entities. Adding an id
  // twice replaces the earlier layer.
  void addLayer(int id, OdUInt32 flags, OdUInt32 color, int lineweight) {
    OdSmartPtr<TestLayer> layer = OdRxObjectImpl<TestLayer>::createObject();
    layer->id = gstest::fakeId(id);
    layer->flags = flags;
    layer->color = OdCmRawColor(color);
    layer->lineweight = lineweight;
    context.objects[layer->id] = layer;
  }
  // Lineweights below zero are symbolic: -1 is ByLayer, -2 is ByBlock and -3 is the default. In
  // attributes, the tests add 0x4 for a compound drawable and 0x10 for an invisible one. The
  // entity keeps plain pointers to the holder's vectorizer and to the log, so it must not be drawn
  // after the fixture is torn down.
  OdSmartPtr<TestEntity> entity(const char* name, int layer, OdUInt32 color, int lineweight,
                                OdUInt32 attributes = 0x1) {
    OdSmartPtr<TestEntity> e = OdRxObjectImpl<TestEntity>::createObject();
    e->name = name;
    e->layer = gstest::fakeId(layer);
    e->color = OdCmRawColor(color);
    e->lineweight = lineweight;
    e->attributes = attributes;
    e->vectorizer = holder.get();
    e->log = &log;
    return e;
  }
  // Returns the first entry of that name, or null if nothing was drawn under it. The pointer goes
  // into the log vector, so it is valid only until the log is cleared or grows; look it up again
  // after another draw.
  const Drawn* find(const std::string& name) const {
    for (const Drawn& d : log)
      if (d.name == name) return &d;
    return nullptr;
  }

  TestContext context;
  // Made once the graphics-interface module runs: the vectorizer's stages come from it.
  std::unique_ptr<OdStaticRxObject<OdGiBaseVectorizer>> holder;
  std::vector<Drawn> log;
};

TEST_F(TraitsResolutionTest, TopLevelValuesResolveFromTheLayerOrToFixedDefaults) {
  // No layer or case uses 9, so a result of 9 can only have come from the context.
  context.defaultLineweight = 9;
  struct Case {
    const char* name;
    int layer;
    OdUInt32 color;
    int lineweight;
    OdUInt32 wantColor;
    int wantLineweight;
  } cases[] = {
      {"bylayer", kRedLayer, kByLayer, -1, kRed, 25},
      {"index 256 is bylayer", kRedLayer, 0xC3000100u, -1, kRed, 25},
      // A ByBlock value met at the top level resolves to colour 7 and the default lineweight.
      {"byblock", kRedLayer, kByBlock, -2, 0xC3000007u, 9},
      {"index 0 is byblock", kRedLayer, 0xC3000000u, -2, 0xC3000007u, 9},
      {"own values", kRedLayer, kBlue, 35, kBlue, 35},
      // The layer's own ByLayer lineweight falls back to the context default.
      {"layer lineweight bylayer", kGreenLayer, kByLayer, -1, kGreen, 9},
      {"default lineweight", kRedLayer, kBlue, -3, kBlue, 9},
  };
  for (const Case& c : cases) {
    log.clear();
    holder->drawNestedDrawable(entity(c.name, c.layer, c.color, c.lineweight).get());
    // Exactly one entry is required before log[0] is read; an empty log stops the test here.
    ASSERT_EQ(log.size(), 1u) << c.name;
    EXPECT_EQ(log[0].traits.color.rawValue(), c.wantColor) << c.name;
    EXPECT_EQ(log[0].traits.lineweight, c.wantLineweight) << c.name;
  }
}

TEST_F(TraitsResolutionTest, AMapperIsKeptUntilClearedAndTravelsWithAWholeRecord) {
  OdGiBaseVectorizer& v = *holder;
  EXPECT_EQ(v.currentMapper(), nullptr);
  OdGiMapper planar;
  planar.projection = 2;
  planar.transform.setTranslation(OdGeVector3d(1, 2, 3));
  v.assignMapper(&planar);
  ASSERT_NE(v.currentMapper(), nullptr);
  // The mapper is compared by value, not by address.
  EXPECT_TRUE(*v.currentMapper() == planar);
  EXPECT_EQ(v.effectiveTraits().mapperPresent, 1u);
  EXPECT_EQ(v.effectiveTraits().mapper.projection, 2);
  // A whole record sets it again, or clears it when the record has none.
  OdGiEffectiveTraitsData record = v.effectiveTraits();
  // The record is a separate copy taken while the mapper was set, so clearing the vectorizer
  // leaves it intact for the restore below.
  v.assignMapper(nullptr);
  EXPECT_EQ(v.currentMapper(), nullptr);
  EXPECT_EQ(v.effectiveTraits().mapperPresent, 0u);
  v.applyTraitsData(record);
  ASSERT_NE(v.currentMapper(), nullptr);
  EXPECT_TRUE(v.currentMapper()->transform.isEqualTo(planar.transform));
  // Only the presence flag changes; the record still contains the planar mapper. The flag alone
  // must decide that applying it clears the current mapper.
  record.mapperPresent = 0;
  v.applyTraitsData(record);
  EXPECT_EQ(v.currentMapper(), nullptr);
}

TEST_F(TraitsResolutionTest, LayerStateDecidesWhatIsDrawn) {
  struct Case {
    const char* name;
    int layer;
    OdUInt32 attributes;
    bool plotting;
    bool drawn;
  } cases[] = {
      {"plain", kRedLayer, 0x1, false, true},
      {"frozen", kFrozen, 0x1, false, false},
      {"off", kOff, 0x1, false, false},
      // A block reference on an off layer is drawn; its contents decide for themselves.
      {"compound on off layer", kOff, 0x1 | 0x4, false, true},
      {"compound on frozen layer", kFrozen, 0x1 | 0x4, false, false},
      {"not plottable, on screen", kNoPlot, 0x1, false, true},
      {"not plottable, plotting", kNoPlot, 0x1, true, false},
      {"invisible", kRedLayer, 0x1 | 0x10, false, false},
  };
  for (const Case& c : cases) {
    log.clear();
    context.plotting = c.plotting;
    // The plotting state is set before the pass starts, so the whole case runs under it.
    holder->startViewPass();
    holder->drawNestedDrawable(entity(c.name, c.layer, kByLayer, -1, c.attributes).get());
    // The name is looked up in both directions: a hidden entity that gets logged fails just as a
    // visible one that is missing.
    EXPECT_EQ(find(c.name) != nullptr, c.drawn) << c.name;
  }
}

TEST_F(TraitsResolutionTest, NestedBlocksPassTheirTraitsDown) {
  // outer (blue, lw 50, on the red layer) > inner (ByBlock colour, ByLayer lineweight, layer 0)
  //   > leaves with ByBlock and ByLayer values on layer 0 and on the green layer.
  auto outer = entity("outer", kRedLayer, kBlue, 50, 0x1 | 0x4);
  // Both the colour and the lineweight here are ByBlock, so inner takes blue and 50 from outer.
  // The ByBlock leaf below it gets the same values through two levels.
  auto inner = entity("inner", kZero, kByBlock, -2, 0x1 | 0x4);
  auto byBlockLeaf = entity("byblock leaf", kZero, kByBlock, -2);
  // Layer "0" has its own colour index 7 and lineweight 18. The expected red and 25 show that the
  // outer reference's layer was used in its place.
  auto byLayerOnZero = entity("bylayer on 0", kZero, kByLayer, -1);
  auto byLayerOnGreen = entity("bylayer on green", kGreenLayer, kByLayer, -1);
  auto onFrozen = entity("on frozen", kFrozen, kByLayer, -1);
  inner->children = {byBlockLeaf, byLayerOnZero, byLayerOnGreen, onFrozen};
  outer->children = {inner};
  // Only outer is drawn directly; the others are reached through the children lists, which must be
  // filled before this call.
  holder->drawNestedDrawable(outer.get());

  struct Want {
    const char* name;
    OdUInt32 color;
    int lineweight;
  } wants[] = {
      {"outer", kBlue, 50},
      // Inner sits on layer "0": it takes the outer reference's layer and its ByBlock values.
      {"inner", kBlue, 50},
      {"byblock leaf", kBlue, 50},
      // ByLayer on layer "0" inside a block resolves against the enclosing reference's layer.
      {"bylayer on 0", kRed, 25},
      {"bylayer on green", kGreen, 0},
  };
  // The green leaf expects lineweight 0 because its layer has -1 and this test leaves the context
  // default unset, unlike the 9 used in the top-level test.
  for (const Want& w : wants) {
    const Drawn* d = find(w.name);
    ASSERT_NE(d, nullptr) << w.name;
    EXPECT_EQ(d->traits.color.rawValue(), w.color) << w.name;
    EXPECT_EQ(d->traits.lineweight, w.lineweight) << w.name;
  }
  EXPECT_EQ(find("on frozen"), nullptr);
  // Outer, inner and three leaves make five. Since find() stops at the first match, this count is
  // what would reveal an entity drawn twice.
  EXPECT_EQ(log.size(), 5u);

  // After a compound drawable the next one starts from default traits.
  auto next = entity("next", kRedLayer, kByLayer, -1);
  holder->drawNestedDrawable(next.get());
  ASSERT_NE(find("next"), nullptr);
  EXPECT_EQ(find("next")->traits.color.rawValue(), kRed);
}

TEST_F(TraitsResolutionTest, LayersFrozenInOneViewAreHiddenThereOnly) {
  OdSmartPtr<OdGsBaseVectorizeDevice> device = OdRxObjectImpl<OdGsBaseVectorizeDevice>::createObject();
  OdSmartPtr<OdGsBaseViewVectorizer> hiding = OdRxObjectImpl<OdGsBaseViewVectorizer>::createObject();
  OdSmartPtr<OdGsBaseViewVectorizer> showing = OdRxObjectImpl<OdGsBaseViewVectorizer>::createObject();
  // Only this view hides the green layer; the layer object in the shared context is not touched.
  hiding->hideLayerInView(gstest::fakeId(kGreenLayer));

  for (OdGsBaseViewVectorizer* view : {hiding.get(), showing.get()}) {
    // Without this, the red entry left by the first view would satisfy the check for the second.
    log.clear();
    OdGsBaseVectorizer& v = view->vectorizer();
    v.useGiContext(&context);
    v.startViewPass();
    auto green = entity("green", kGreenLayer, kByLayer, -1);
    auto red = entity("red", kRedLayer, kByLayer, -1);
    // entity() binds new entities to the fixture's vectorizer, so they are pointed at this view's
    // one before drawing.
    green->vectorizer = red->vectorizer = &v;
    v.drawNestedDrawable(green.get());
    v.drawNestedDrawable(red.get());
    EXPECT_EQ(find("green") != nullptr, view == showing.get());
    EXPECT_NE(find("red"), nullptr);
  }
}

}  // namespace

}  // namespace gs_traits_resolution_test

namespace gs_material_traits_test {

namespace {

// Equality is identity: two separate textures never compare equal, even with the same contents.
class Texture : public OdGiMaterialTexture {
 public:
  bool isEqualTo(const OdGiMaterialTexture* other) const override { return other == this; }
};

class MaterialTraitsTest : public gstest::GsTest {};

TEST_F(MaterialTraitsTest, TheTakerStartsAtTheDefaultsAndKeepsWhatIsSet) {
  OdGiMaterialTraitsTaker taker;
  OdGiMaterialColor color;
  taker.ambientColor(color);
  EXPECT_EQ(color.method, 0);
  EXPECT_EQ(color.factor, 1.0);
  EXPECT_EQ(color.color.rawValue(), 0xC2000000u);
  EXPECT_EQ(taker.modeB(), 1);
  EXPECT_EQ(taker.scaleD(), 100.0);
  EXPECT_TRUE(taker.switchA());
  EXPECT_EQ(taker.modeE(), 3);
  EXPECT_EQ(taker.modeF(), 3);
  OdGiMaterialMapData map;
  // The outputs start at values other than the expected 0 and 1.0, so the checks fail if normalMap
  // leaves them unwritten.
  OdInt32 method = -1;
  double strength = 0.0;
  taker.normalMap(map, method, strength);
  EXPECT_EQ(map.source, 1);
  EXPECT_EQ(map.blendFactor, 1.0);
  EXPECT_EQ(map.mapper.projection, 1);
  EXPECT_EQ(method, 0);
  EXPECT_EQ(strength, 1.0);

  // A map is copied with its texture shared.
  OdSmartPtr<Texture> texture = OdRxObjectImpl<Texture>::createObject();
  OdGiMaterialMapData textured;
  textured.fileName = OD_T("wood.png");
  textured.blendFactor = 0.5;
  textured.texture = texture.get();
  OdGiMaterialColor red;
  red.method = 1;
  red.color = OdCmRawColor(0xC3000001u);
  // The same textured map goes into two slots, specular and refraction, which is why the taker
  // accounts for two of the texture references counted below.
  taker.assignSpecular(red, textured, 0.25);
  taker.assignRefraction(1.5, textured);
  taker.assignFactorC(2.0);
  taker.assignModeA(4);
  OdGiMaterialMapData out;
  double gloss = 0.0;
  taker.specular(color, out, gloss);
  EXPECT_EQ(color, red);
  EXPECT_EQ(gloss, 0.25);
  EXPECT_TRUE(out.fileName == OD_T("wood.png"));
  EXPECT_EQ(out.texture.get(), texture.get());
  EXPECT_EQ(texture->referenceCount(), 5);  // ours, textured, two in the taker, out
  double index = 0.0;
  taker.refraction(index, out);
  EXPECT_EQ(index, 1.5);
  EXPECT_EQ(taker.factorC(), 2.0);
  EXPECT_EQ(taker.modeA(), 4);
}

// First the working record is checked on a cache of its own, then the record map on the cache
// inside a vectorizer.
TEST_F(MaterialTraitsTest, TheCacheTakesAWorkingRecordOncePerIdAndForgetsItsRecordsAfterAPass) {
  OdGiMaterialTraitsCache cache(true);
  EXPECT_TRUE(cache.isEnabled());
  EXPECT_EQ(OdGiMaterialTraitsCache::kFlags, 0x18000u);
  OdGiMaterialTraitsData glossy;
  glossy.specularGloss = 0.75;
  // The last argument forces the copy. It is false here, yet the record is taken because id 3 is
  // new to the cache.
  cache.assignWorkingTraits(gstest::fakeId(3), glossy, false);
  EXPECT_EQ(cache.cachedId(), gstest::fakeId(3));
  EXPECT_EQ(cache.data().specularGloss, 0.75);

  // The same id again is not copied unless forced.
  OdGiMaterialTraitsData matte;
  cache.assignWorkingTraits(gstest::fakeId(3), matte, false);
  EXPECT_EQ(cache.data().specularGloss, 0.75);
  cache.assignWorkingTraits(gstest::fakeId(3), matte, true);
  // A default record has gloss 0.0, so the change from 0.75 proves the forced copy.
  EXPECT_EQ(cache.data().specularGloss, 0.0);

  // The vectorizer's records go at the end of each view pass.
  OdStaticRxObject<OdGiBaseVectorizer> vectorizer;
  gstest::TestContext context;
  vectorizer.useGiContext(&context);
  vectorizer.startViewPass();
  // The record is added after the pass has started, so its absence later is due to finishViewPass
  // and not to the start.
  vectorizer.materialTraitsCache().records()[gstest::fakeId(4)] = glossy;
  vectorizer.finishViewPass();
  EXPECT_TRUE(vectorizer.materialTraitsCache().records().empty());
}

}  // namespace

}  // namespace gs_material_traits_test
