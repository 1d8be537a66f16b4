// Light traits and material items: defaults of a new light, the validated cone angles, the basic
// shadow settings as a part of the extended ones, and texture entries replaced while held.
#include <gtest/gtest.h>

#include "gi/render/OdGiLightTraitsImpl.h"
#include "gi/render/OdGiMaterialItem.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/gi/GiTestSupport.h"

namespace gi_light_traits_test {

namespace {

// Registers the light trait classes around each test, because the tests create their lights
// through the class descriptors.
class LightTraitsTest : public gitest::GiModuleTest {
 protected:
  void SetUp() override {
    // The base fixture goes first here and last in TearDown(), so the light classes are registered
    // and unregistered while its set-up is in force.
    gitest::GiModuleTest::SetUp();
    odGiRegisterLightTraitsImplClasses();
  }
  void TearDown() override {
    odGiUnregisterLightTraitsImplClasses();
    gitest::GiModuleTest::TearDown();
  }
};

TEST_F(LightTraitsTest, DefaultsConeAnglesAndShadows) {
  OdSmartPtr<OdGiPointLightTraits> point = OdGiPointLightTraitsImpl::desc()->createInstance();
  // A new light is off and has no intensity, though its shadows are already on.
  EXPECT_FALSE(point->isOn());
  EXPECT_EQ(point->intensity(), 0.0);
  EXPECT_EQ(point->lightColor().rawValue(), 0xC2000000u);
  EXPECT_TRUE(point->shadowParameters().shadowsOn);
  EXPECT_EQ(point->shadowParameters().mapSize, 256);
  EXPECT_EQ(point->attenuation().endLimit, 10.0);

  OdSmartPtr<OdGiSpotLightTraits> spot = OdGiSpotLightTraitsImpl::desc()->createInstance();
  // A pair is accepted when 0 <= inner <= outer and outer is at most 2.7925268031909272, which is
  // 160 degrees in radians. Both limits and equal angles pass, and 2.8 is just too wide. NaN has
  // its own row because every ordered comparison with it is false, so a test looking only for
  // values out of range would let it through.
  const struct {
    double inner, outer;
    bool accepted;
  } cases[] = {{0.5, 0.4, false},  {0.0, 2.7925268031909272, true},
               {-0.1, 0.2, false}, {0.1, 2.8, false},
               {NAN, 0.2, false},  {0.2, 0.2, true}};
  for (const auto& c : cases) {
    // Each round starts again from 0.1 and 0.3, so a refused pair must leave both angles at these
    // values, including the one that was acceptable by itself.
    ASSERT_TRUE(spot->setHotspotAndFalloff(0.1, 0.3));
    EXPECT_EQ(spot->setHotspotAndFalloff(c.inner, c.outer), c.accepted) << c.inner << " " << c.outer;
    EXPECT_EQ(spot->hotspot(), c.accepted ? c.inner : 0.1);
    EXPECT_EQ(spot->falloff(), c.accepted ? c.outer : 0.3);
  }

  // The basic settings are the first four of the extended ones.
  OdSmartPtr<OdGiDistantLightTraits2> distant = OdGiDistantLightTraits2Impl::desc()->createInstance();
  OdGiShadowParameters ext;
  ext.samples = 99, ext.value = 7, ext.mapSize = 512;
  // The extended settings go in first so that the basic ones have something to overwrite: the map
  // size goes from 512 to 1024, while the 99 samples stay.
  distant->setExtendedShadowParameters(ext);
  OdGiShadowParameters basic;
  basic.mapSize = 1024, basic.shadowsOn = false, basic.samples = 1;
  distant->setShadowParameters(basic);
  EXPECT_EQ(distant->extendedShadowParameters().mapSize, 1024);
  EXPECT_EQ(distant->extendedShadowParameters().samples, 99);
  // Reads neither the 1 passed in with the basic settings nor the stored 99.
  EXPECT_EQ(distant->shadowParameters().samples, 16);  // not part of the basic settings
  // The 5.0 given here does not show up in the strength.
  distant->setIgnoredFirst(5.0);
  EXPECT_EQ(distant->strength(), 1500.0);

  OdSmartPtr<OdGiWebLightTraits> web = OdGiWebLightTraitsImpl::desc()->createInstance();
  EXPECT_EQ(web->webFirst(), 3);
  EXPECT_EQ(web->strength(), 1500.0);
  // A web light also answers to the point light interface, so code telling the two apart must ask
  // for the web interface first.
  EXPECT_TRUE(web->supportsInterface(OdGiPointLightTraits::desc()));
}

TEST_F(LightTraitsTest, MaterialItemEntriesAndKeys) {
  OdGiMaterialRenderItemPtr item = OdGiMaterialRenderItem::desc()->createInstance();
  // A new item counts as having key 0, so only a different key is another material.
  EXPECT_FALSE(item->isOtherMaterial(0));
  EXPECT_TRUE(item->isOtherMaterial(3));
  EXPECT_FALSE(item->hasSpecularTextureEntry());
  OdGiMaterialTextureEntryPtr first = item->createSpecularTextureEntry();
  // Creating again replaces the item's entry instead of returning the existing one.
  OdGiMaterialTextureEntryPtr second = item->createSpecularTextureEntry();
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(item->specularTextureEntry().get(), second.get());
  EXPECT_EQ(first->textureWidth(), 256);  // the old entry lives on with its holder
  item->setMaterialKey(4);
  EXPECT_FALSE(item->isOtherMaterial(4));
  // The returned pointer is dropped, so the item's own reference keeps this entry.
  item->createDiffuseTextureEntry();
  EXPECT_TRUE(item->hasDiffuseTextureEntry());
  // Also leaves the specular channel empty, which the check inside the loop below relies on.
  item->releaseTextureEntry(OdGiMaterialRenderItem::kSpecular);
  EXPECT_FALSE(item->hasSpecularTextureEntry());
  EXPECT_THROW(item->textureEntry(OdGiMaterialRenderItem::Channel(6)), OdError);

  // Each channel's named operations reach that channel's entry and no other.
  using Item = OdGiMaterialRenderItem;
  // Each row must name one channel throughout; a function taken from another channel makes the
  // checks below fail.
  const struct {
    Item::Channel channel;
    OdGiMaterialTextureEntryPtr (Item::*create)();
    bool (Item::*has)() const;
    void (Item::*release)();
  } channels[] = {
      {Item::kReflection, &Item::createReflectionTextureEntry, &Item::hasReflectionTextureEntry,
       &Item::releaseReflectionTextureEntry},
      {Item::kOpacity, &Item::createOpacityTextureEntry, &Item::hasOpacityTextureEntry,
       &Item::releaseOpacityTextureEntry},
      {Item::kBump, &Item::createBumpTextureEntry, &Item::hasBumpTextureEntry, &Item::releaseBumpTextureEntry},
      {Item::kRefraction, &Item::createRefractionTextureEntry, &Item::hasRefractionTextureEntry,
       &Item::releaseRefractionTextureEntry},
      {Item::kNormalMap, &Item::createNormalMapTextureEntry, &Item::hasNormalMapTextureEntry,
       &Item::releaseNormalMapTextureEntry},
  };
  for (const auto& c : channels) {
    // The built-in ->* needs the raw pointer, and the parentheses are required because a call
    // binds more tightly than ->*.
    OdGiMaterialTextureEntryPtr made = (item.get()->*c.create)();
    EXPECT_TRUE((item.get()->*c.has)()) << c.channel;
    // Looking the entry up by channel value shows that the named function stored it under that
    // channel.
    EXPECT_EQ(item->textureEntry(c.channel).get(), made.get()) << c.channel;
    EXPECT_FALSE(item->hasSpecularTextureEntry()) << c.channel;
    (item.get()->*c.release)();
    EXPECT_FALSE(item->hasTextureEntry(c.channel)) << c.channel;
  }
}

}  // namespace

}  // namespace gi_light_traits_test
