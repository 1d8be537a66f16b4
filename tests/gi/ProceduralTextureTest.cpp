// Noise, procedural textures and texture entries: determinism for a seed, the lattice zeros and
// the turbulence cut-off, wood bands and marble at zero noise, the opacity screen, the texture
// manager's cache modes, and images too large or without pixels refused.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdlib>
#include <vector>

#include "gi/interfaces/OdGiImageFileTexture.h"
#include "gi/interfaces/OdGiMarbleTexture.h"
#include "gi/interfaces/OdGiWoodTexture.h"
#include "gi/render/OdGiMaterialTextureEntry.h"
#include "gi/render/OdGiNoiseGenerator.h"
#include "gi/render/OdGiProceduralGenerator.h"
#include "runtime/errors/OdError.h"
#include "tests/gi/GiTestSupport.h"

namespace gi_procedural_texture_test {

namespace {

using ProceduralTextureTest = gitest::GiModuleTest;

TEST_F(ProceduralTextureTest, NoiseIsDeterministicForASeed) {
  OdGiNoiseGeneratorPtr a = createNoiseGenerator(32000), b = createNoiseGenerator(32000);
  OdGiNoiseGeneratorPtr other = createNoiseGenerator(7);
  bool differs = false;
  for (int i = 0; i < 50; ++i) {
    const OdGePoint3d p(0.37 * i, 1.3 - 0.11 * i, 0.07 * i * i);
    EXPECT_EQ(a->noise3(p), b->noise3(p));
    EXPECT_EQ(a->noise2(p.x, p.y), b->noise2(p.x, p.y));
    EXPECT_EQ(a->noise1(p.x), b->noise1(p.x));
    EXPECT_LE(std::fabs(a->noise3(p)), 1.0);
    differs = differs || a->noise3(p) != other->noise3(p);
  }
  EXPECT_TRUE(differs);
  // A reseed rebuilds the same tables.
  a->setSeed(7);
  EXPECT_EQ(a->noise3(OdGePoint3d(0.5, 0.25, 0.125)), other->noise3(OdGePoint3d(0.5, 0.25, 0.125)));

  // Lattice points, dimension 0 and low frequencies give 0.
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(3, -2, 7), OdGePoint3d(-100, 5, 1)}) {
    EXPECT_EQ(b->noise3(p), 0.0);
    EXPECT_EQ(b->noiseByDimension(p, 0), 0.0);
  }
  const OdGePoint3d q(0.3, 0.6, 0.9);
  EXPECT_EQ(b->noiseByDimension(OdGePoint3d(1.7, 2, 3), 0), 0.0);
  EXPECT_EQ(b->noiseByDimension(q, 2), b->noise2(0.3, 0.6));
  EXPECT_EQ(b->turbulence(q, 0.5), 0.0);
  EXPECT_EQ(b->signedTurbulence(q, 0.5), 0.0);
  EXPECT_EQ(b->turbulence(q, 1.0), std::fabs(b->noise3(q)));
  // Half of a fourth octave.
  const double three = b->fractalSum(q, 0.5, 2.0, 3.0);
  const double fourth = b->noise3(OdGePoint3d(q.x * 8, q.y * 8, q.z * 8)) * std::pow(8.0, -0.5);
  EXPECT_NEAR(b->fractalSum(q, 0.5, 2.0, 3.5), three + 0.5 * fourth, 1e-15);
  // Octaves beyond the cache and odd values stay bounded.
  EXPECT_TRUE(std::isfinite(b->fractalSum(q, 0.5, 2.0, 1e9)));
  EXPECT_TRUE(std::isfinite(b->turbulence(q, 1e300)));
  EXPECT_EQ(b->noise3(OdGePoint3d(NAN, 1e300, -1e300)), b->noise3(OdGePoint3d(NAN, 1e300, -1e300)));
}

TEST_F(ProceduralTextureTest, ColorBlendsAndRamps) {
  EXPECT_EQ(odGiSwapRedBlue(0x11223344u), 0x11443322u);
  EXPECT_EQ(odGiBlendColors(0x00000000u, 0x00FF8040u, 0.5, 0), 0x007F4020u);
  EXPECT_EQ(odGiBlendColors(0x00000000u, 0x00FFFFFFu, 1.5, 0), 0x007F7F7Fu);  // t wraps to 0.5
  EXPECT_EQ(odGiBlendColors(0x00000000u, 0x00000100u, 0.0, 1), 0x00000000u);
  EXPECT_EQ(odGiBlendColors(0x000000FFu, 0x00000000u, 0.0, 1), 0x000000FEu);  // A + (B - A) / 256
  EXPECT_EQ(odGiBlendColors(0x00000000u, 0x000000FFu, 0.5, 3), 0x0000007Fu);

  OdGiColorRamp ramp;
  ramp.threeStop(0x000000u, 0x0000FFu, 0x000000u, 5, 0);
  ASSERT_EQ(ramp.colors.size(), 5u);
  EXPECT_EQ(ramp.colors[0], 0u);
  EXPECT_EQ(ramp.colors[2], 0xFFu);
  EXPECT_EQ(ramp.colors[4], 0u);
  EXPECT_EQ(ramp.positionIndex(1.25), 1u);  // wraps
  ramp.wrap = 0;
  EXPECT_EQ(ramp.positionIndex(1.25), 4u);  // clamps
  ramp.fill(0x123456u, 7, 9);  // beyond the end without wrap: the last entry
  EXPECT_EQ(ramp.colors[4], 0x123456u);
}

std::vector<OdUInt32> wood(OdGiProceduralGenerator& g, double w1, double w2, double w3, OdUInt32 w, OdUInt32 h,
                           double scale) {
  std::vector<OdUInt32> pixels(std::size_t(w) * h, 0xDEADBEEFu);
  OdGiTextureImage image{pixels.data(), w, h};
  g.generateWood(0x000000u, 0xFFFFFFu, w1, w2, w3, image, scale);
  return pixels;
}

TEST_F(ProceduralTextureTest, WoodAndMarbleFollowTheirFormulas) {
  OdGiProceduralGeneratorPtr g = OdGiProceduralGenerator::desc()->createInstance();
  OdGiProceduralGeneratorPtr g2 = OdGiProceduralGenerator::desc()->createInstance();
  EXPECT_EQ(wood(*g, 1.0, 2.0, 3.0, 16, 16, 1.0), wood(*g2, 1.0, 2.0, 3.0, 16, 16, 1.0));
  EXPECT_EQ(g->colorRamp().colors.size(), 16u);

  // Without noise the rings depend on y alone: every row is one colour.
  OdGiProceduralGeneratorPtr flat = OdGiProceduralGenerator::desc()->createInstance();
  const std::vector<OdUInt32> rings = wood(*flat, 0.0, 1.0, 1.0, 8, 8, 4.0);
  for (int i = 0; i < 8; ++i)
    for (int j = 1; j < 8; ++j) EXPECT_EQ(rings[i * 8 + j], rings[i * 8]) << i;
  // k = trunc(y n w2 / w3) with y = 4 i / 8 and n = 8: rows 0 and 2 are entries 0 and 8 mod 8.
  EXPECT_EQ(rings[0], rings[2 * 8]);
  EXPECT_EQ(rings[0], odGiSwapRedBlue(flat->colorRamp().colors[0]));
  // A negative w2 wraps into the table from the top; without wrap the last entry is taken.
  const std::vector<OdUInt32> negative = wood(*flat, 0.0, -1.0, 1.0, 8, 8, 4.0);
  EXPECT_EQ(negative[1 * 8], odGiSwapRedBlue(flat->colorRamp().colors[4]));  // k = -4 + 8
  OdGiColorRamp clamped = flat->colorRamp();
  clamped.wrap = 0;
  flat->setColorRamp(clamped);
  const std::vector<OdUInt32> last = wood(*flat, 0.0, 1.0, 1.0, 8, 8, 4.0);
  EXPECT_EQ(last[7 * 8], odGiSwapRedBlue(clamped.colors[7]));

  // Marble at the origin, where the noise is 0, takes the ramp position 0.5.
  OdGiProceduralGeneratorPtr m = OdGiProceduralGenerator::desc()->createInstance();
  std::vector<OdUInt32> pixels(4 * 4);
  OdGiTextureImage image{pixels.data(), 4, 4};
  m->generateMarble(0x0000FFu, 0xFF0000u, 1.0, 1.0, image, 1.0);
  EXPECT_EQ(pixels[0], odGiSwapRedBlue(m->colorRamp().colors[m->colorRamp().positionIndex(0.5)]));

  // An empty image writes nothing and leaves the ramp empty.
  OdGiProceduralGeneratorPtr empty = OdGiProceduralGenerator::desc()->createInstance();
  OdGiTextureImage none{nullptr, 0, 0};
  empty->generateWood(0, 0xFFFFFF, 1, 1, 1, none, 1.0);
  EXPECT_TRUE(empty->colorRamp().colors.isEmpty());
  EXPECT_FALSE(empty->generateWithExtension(nullptr, none, 1.0));
}

OdGiMaterialTextureEntryPtr newEntry() { return OdGiMaterialTextureEntry::desc()->createInstance(); }
const OdRxClass* dataClass() { return OdGiDefaultMaterialTextureDataImpl::desc(); }

int setPixels(const OdGiMaterialTextureEntry& e) {
  OdArray<OdUInt32> pixels;
  OdUInt32 w = 0, h = 0;
  e.textureDataObject()->textureData(pixels, w, h);
  int n = 0;
  for (OdUInt32 p : pixels) n += p == 0xFFFFFFFFu;
  return n;
}

TEST_F(ProceduralTextureTest, OpacityScreensAndProceduralEntries) {
  const struct {
    double opacity;
    int pixels;
  } cases[] = {{0.5, 34}, {0.0, 2}, {1.0, 64}, {7.0, 64}, {-0.02, 0}, {-5.0, 0}, {NAN, 0}};
  for (const auto& c : cases) {
    OdGiMaterialTextureEntryPtr e = newEntry();
    e->loadOpacityPattern(OdGiTextureDeviceData(), dataClass(), nullptr, c.opacity);
    EXPECT_EQ(setPixels(*e), c.pixels) << c.opacity;
  }

  // A wood texture through an entry: by-block colours generate between black and white.
  OdGiWoodTexturePtr t = OdGiWoodTexture::desc()->createInstance();
  OdGiMaterialColor c;
  c.color = OdCmRawColor(0xC1000000u);
  t->assignFirstColor(c);
  t->assignSecondColor(c);
  t->assignFirstValue(1.0), t->assignSecondValue(1.0), t->assignThirdValue(1.0);
  OdGiMaterialTextureEntryPtr e = newEntry();
  e->setTextureSize(32, 16);
  ASSERT_TRUE(e->loadFromTexture(OdGiTextureDeviceData(), dataClass(), nullptr, t.get(), nullptr));
  OdArray<OdUInt32> pixels;
  OdUInt32 w = 0, h = 0;
  e->textureDataObject()->textureData(pixels, w, h);
  EXPECT_EQ(w, 32u);
  EXPECT_EQ(h, 16u);
  bool dark = false, light = false;
  for (OdUInt32 p : pixels) dark |= (p & 0xFFFFFF)<0x202020, light |= (p & 0xFF)> 0xE0;
  EXPECT_TRUE(dark && light);

  // Sizes beyond the limit are refused before anything is allocated.
  OdGiMaterialTextureEntryPtr huge = newEntry();
  huge->setTextureSize(65536, 32768);  // 2^31 pixels
  EXPECT_FALSE(huge->loadFromTexture(OdGiTextureDeviceData(), dataClass(), nullptr, t.get(), nullptr));
  OdSmartPtr<OdGiMaterialTextureData> data(dataClass()->createInstance());
  OdGiTextureImage big{nullptr, 65536, 32768};
  EXPECT_THROW(data->setTextureData(OdGiTextureDeviceData(), big), OdError);
  OdGiTextureImage noPixels{nullptr, 2, 2};
  EXPECT_THROW(data->setTextureData(OdGiTextureDeviceData(), noPixels), OdError);

  // A data class of another kind is refused.
  EXPECT_THROW(newEntry()->loadOpacityPattern(OdGiTextureDeviceData(), OdGiWoodTexture::desc(), nullptr, 0.5),
               OdError_NotThatKindOfClass);
  // A file that no loader reads fails the load.
  EXPECT_FALSE(newEntry()->loadFromFile(OdGiTextureDeviceData(), dataClass(), nullptr,
                                        OdString(OD_T("/nonexistent/none.png")), nullptr));
}

TEST_F(ProceduralTextureTest, ManagerCacheModes) {
  OdGiMaterialTextureManagerPtr m = OdGiMaterialTextureManager::desc()->createInstance();
  OdSmartPtr<OdGiMaterialTextureData> d1(dataClass()->createInstance()), d2(dataClass()->createInstance());
  OdGiWoodTexturePtr woodTexture = OdGiWoodTexture::desc()->createInstance();
  const OdString name(OD_T("a.png"));

  // Mode 0: wood is not linked; a map with a texture object falls back to its file name.
  m->linkByTexture(woodTexture.get(), d1.get());
  EXPECT_FALSE(m->isLinked(d1.get()));
  m->linkByFileName(name, d1.get());
  m->linkByFileName(name, d2.get());  // the same name keeps one pair, with the new data
  EXPECT_FALSE(m->isLinked(d1.get()));
  EXPECT_TRUE(m->isLinked(d2.get()));
  OdGiMaterialMapData map;
  map.fileName = name;
  map.texture = woodTexture;
  EXPECT_EQ(m->findByMap(map).get(), d2.get());

  // Mode 1 caches every kind.
  m->setCacheMode(1);
  m->linkByTexture(woodTexture.get(), d1.get());
  EXPECT_EQ(m->findByTexture(woodTexture.get()).get(), d1.get());
  EXPECT_EQ(m->findByMap(map).get(), d1.get());

  // Mode 2: nothing is found.
  m->setCacheMode(2);
  EXPECT_TRUE(m->findByFileName(name).isNull());
  EXPECT_TRUE(m->findByMap(map).isNull());
  m->setCacheMode(0);
  m->unlink(d2.get());
  EXPECT_TRUE(m->findByFileName(name).isNull());
  m->clearCache();
  EXPECT_FALSE(m->isLinked(d1.get()));
}

}  // namespace

}  // namespace gi_procedural_texture_test
