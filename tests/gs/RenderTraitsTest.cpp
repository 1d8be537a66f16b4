// The traits objects the view properties hand to viewports and rendering objects: their new values,
// the viewport's inert entity part, the render environment's copied texture, the two parts of the
// ray-traced settings, and their registration with the graphics system.

#include <string>

#include "gi/interfaces/OdGiImageFileTexture.h"
#include "gi/render/OdGiLightTraitsImpl.h"
#include "gs/properties/OdGsPropertiesSupport.h"
#include "gs/properties/OdGsTraitsImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_render_traits_test {

namespace {

using gstest::fakeId;

// Each test gets its traits objects through the class descriptor, by the same
// gsprops::createThrough that the last test drives into its errors. A null descriptor or one of
// another kind makes that call throw, so a failure here ends the test with an exception rather
// than a null pointer.
template <class T>
OdSmartPtr<T> made() {
  return gsprops::createThrough<T>(T::desc());
}

// Serves both as the viewport's default ambient colour and as the answer of its inert entity
// colours, so a change here affects two tests.
constexpr OdUInt32 kBlack = 0xC2000000u;

// Each code unit is cut to one char, which is right only for plain ASCII such as the file names
// used here. A unit of 0x0141 would come out as 0x41, the letter A, and could make two different
// strings compare equal.
std::string narrow(const OdString& s) {
  std::string out;
  for (int i = 0; i < s.characterCount(); ++i) out += static_cast<char>(s.codeUnitAt(i));
  return out;
}

// Turns a thrown OdError into its code so that failures can be compared as values. A call that
// returns normally gives eOk, and an exception of another type passes through to the test
// framework.
template <class F>
OdResult codeOf(F f) {
  try {
    f();
  } catch (const OdError& e) {
    return e.code();
  }
  return eOk;
}

}  // namespace

using RenderTraitsTest = gstest::GsTest;

// Values are compared exactly, without a tolerance, because they are stored constants and not
// results of arithmetic.
TEST_F(RenderTraitsTest, NewTraitsAnswerTheirDefaults) {
  OdSmartPtr<OdGiViewportTraitsImpl> viewport = made<OdGiViewportTraitsImpl>();
  EXPECT_EQ(viewport->brightness(), 50.0);
  EXPECT_EQ(viewport->contrast(), 50.0);
  EXPECT_EQ(viewport->ambientLightColor().rawValue(), kBlack);
  EXPECT_FALSE(viewport->defaultLightingOn());
  EXPECT_EQ(viewport->defaultLightingType(), 0);
  EXPECT_EQ(viewport->visualStyle(), nullptr);
  const OdGiToneOperatorParameters& tone = viewport->toneOperatorParameters();
  // The tone operator defaults are not spelled out but taken from a newly constructed object, so
  // this part checks that the viewport leaves them untouched, whatever they are.
  OdStaticRxObject<OdGiToneOperatorParameters> fresh;
  EXPECT_EQ(tone.firstFlag(), fresh.firstFlag());
  EXPECT_EQ(tone.firstReal(), fresh.firstReal());
  EXPECT_EQ(tone.secondReal(), fresh.secondReal());
  EXPECT_EQ(tone.thirdReal(), fresh.thirdReal());
  EXPECT_EQ(tone.secondInteger(), fresh.secondInteger());

  OdSmartPtr<OdGiRenderEnvironmentTraitsImpl> environment = made<OdGiRenderEnvironmentTraitsImpl>();
  EXPECT_FALSE(environment->enable());
  EXPECT_FALSE(environment->isBackground());
  EXPECT_EQ(environment->fogColor().rawValue(), 0xC2808080u);
  EXPECT_EQ(environment->nearDistance(), 0.0);
  EXPECT_EQ(environment->farDistance(), 100.0);
  EXPECT_EQ(environment->nearPercentage(), 0.0);
  EXPECT_EQ(environment->farPercentage(), 100.0);
  EXPECT_EQ(environment->environmentMap(), nullptr);

  OdSmartPtr<OdGiRenderSettingsTraitsImpl> plain = made<OdGiRenderSettingsTraitsImpl>();
  // A reference into the object held by plain, used again below as the yardstick for the plain
  // part of the ray-traced settings, so plain has to stay alive until then.
  const OdGiRenderSettingsTraitsData& p = plain->renderSettingsData();
  EXPECT_TRUE(p.materialEnabled && p.textureSampling && p.backFacesEnabled && p.shadowsEnabled);
  EXPECT_FALSE(p.diagnosticBackgroundEnabled);
  EXPECT_EQ(p.modelScaleFactor, 1.0);

  OdSmartPtr<OdGiMentalRayRenderSettingsTraitsImpl> ray = made<OdGiMentalRayRenderSettingsTraitsImpl>();
  const OdGiMentalRayRenderSettingsTraitsData& r = ray->mentalRayRenderSettingsData();
  // The cast to the base record limits the comparison to the plain part; the members added by the
  // ray-traced record are checked one by one below.
  EXPECT_TRUE(static_cast<const OdGiRenderSettingsTraitsData&>(r) == p);
  // Members of integer, float and double type are widened to double so that one loop can compare
  // them all, and the name tells which row failed. The contrast is stored as a float, so its
  // expected value is double(0.1f), about 0.1000000015, which is not equal to the double 0.1.
  const struct {
    const char* name;
    double value, expected;
  } members[] = {
      {"sampling minimum", double(r.samplingMin), -1},
      {"sampling maximum", double(r.samplingMax), 0},
      {"filter width", r.filterWidth, 1.0},
      {"contrast alpha", double(r.contrastAlpha), double(0.1f)},
      {"trace depth", double(r.traceDepth), 4},
      {"GI samples", double(r.giSampleCount), 500},
      {"photons per light", double(r.photonsPerLight), 10000},
      {"photon trace depth", double(r.photonTraceDepth), 5},
      {"final gathering rays", double(r.finalGatheringRays), 1000},
      {"light luminance scale", r.lightLuminanceScale, 1.0},
      {"diagnostic grid size", double(r.diagnosticGridSize), 10.0},
      {"tile size", double(r.tileSize), 32},
      {"memory limit", double(r.memoryLimit), 1048},
      {"energy multiplier", double(r.energyMultiplier), 1.0},
      {"first info integer", double(r.infoFirstInteger), 2},
      {"info factor", r.infoFactor, 1.0},
  };
  for (const auto& m : members) EXPECT_EQ(m.value, m.expected) << m.name;
  EXPECT_TRUE(r.shadowMapsEnabled && r.rayTracingEnabled);
  // The negated "or" holds only if all three flags are off, just as the "and" above needs both of
  // its flags on.
  EXPECT_FALSE(r.globalIlluminationEnabled || r.finalGatheringEnabled || r.exportStatisticsEnabled);
  EXPECT_TRUE(r.statisticsFileName.isEmpty());
}

// Values are assigned that differ from the answers expected afterwards, for example colour index 1
// against 0 and lineweight 50 against 0, so a setter that stored its argument would be noticed.
TEST_F(RenderTraitsTest, ViewportTraitsKeepOnlyTheVisualStyleOfTheEntityProperties) {
  OdSmartPtr<OdGiViewportTraitsImpl> viewport = made<OdGiViewportTraitsImpl>();
  // The entity part of a viewport reaches them as sub-entity traits.
  OdGiSubEntityTraitsPtr sub = OdGiSubEntityTraitsPtr::cast(viewport);
  // Everything below goes through this pointer, so the test has to stop here if the cast gives
  // null.
  ASSERT_FALSE(sub.isNull());
  sub->assignTrueColor(OdCmRawColor(0xC2FF0000u));
  sub->assignColorIndex(1);
  sub->assignLayer(fakeId(1));
  sub->assignLinetype(fakeId(2));
  sub->assignLineWeight(50);
  sub->assignLinetypeScale(3.0);
  sub->assignThickness(2.0);
  sub->assignFillMode(kGiFillAlways);
  sub->assignTransparency(0x02000080u);
  // Neither half of the plot style may stick: the kind is expected to read 1 and not 2, and the id
  // to stay null.
  sub->assignPlotStyle(2, fakeId(3));
  sub->assignSelectionOnly(true);
  sub->assignSectionable(true);
  sub->assignSecondaryColor(OdCmRawColor(0xC200FF00u));
  sub->assignVisualStyle(fakeId(4));

  EXPECT_EQ(sub->currentTrueColor().rawValue(), kBlack);
  EXPECT_EQ(sub->currentSecondaryColor().rawValue(), kBlack);
  EXPECT_EQ(sub->currentColorIndex(), 0);
  EXPECT_EQ(sub->currentLayer(), nullptr);
  EXPECT_EQ(sub->currentLinetype(), nullptr);
  EXPECT_EQ(sub->currentLineWeight(), 0);
  EXPECT_EQ(sub->currentLinetypeScale(), 0.0);
  EXPECT_EQ(sub->currentThickness(), 0.0);
  EXPECT_EQ(sub->currentFillMode(), 2);
  OdGeVector3d normal;
  // Only the returned false counts, meaning that there is no fill plane; the vector is a required
  // output argument and is not examined.
  EXPECT_FALSE(sub->currentFillPlane(normal));
  EXPECT_EQ(sub->currentTransparency(), 0u);
  EXPECT_EQ(sub->currentPlotStyleKind(), 1u);
  EXPECT_EQ(sub->currentPlotStyleId(), nullptr);
  EXPECT_FALSE(sub->currentSelectionOnly());
  EXPECT_FALSE(sub->currentSectionable());
  EXPECT_EQ(sub->contextMode(), 3u);
  // The visual style is the viewport's own.
  EXPECT_EQ(sub->currentVisualStyle(), fakeId(4));
  // Assigned through the sub-entity interface and read back through the viewport's own accessor,
  // which shows that both reach the same value.
  EXPECT_EQ(viewport->visualStyle(), fakeId(4));
}

TEST_F(RenderTraitsTest, TheRenderEnvironmentKeepsACopyOfAMaterialTextureOnly) {
  OdSmartPtr<OdGiRenderEnvironmentTraitsImpl> environment = made<OdGiRenderEnvironmentTraitsImpl>();
  OdGiImageFileTexturePtr texture(OdGiImageFileTexture::desc()->createInstance());
  texture->assignFileName(OdString(OD_T("sky.png")));
  environment->setEnvironmentMap(texture.get());

  OdGiImageFileTexturePtr held = OdGiImageFileTexturePtr::cast(environment->environmentMap());
  ASSERT_FALSE(held.isNull());
  // A different address together with equal content is what tells a copy from a shared reference.
  EXPECT_NE(held.get(), texture.get());
  EXPECT_TRUE(held->isEqualTo(texture.get()));
  // The object that handed it over may change or go.
  texture->assignFileName(OdString(OD_T("other.png")));
  // Drops the test's own reference to the source texture, so the name read next can come only from
  // the copy.
  texture = nullptr;
  EXPECT_EQ((narrow(held->fileName())), "sky.png");

  // An object of another class, or none, leaves no map.
  OdSmartPtr<OdGiSolidBackgroundTraitsImpl> notATexture = made<OdGiSolidBackgroundTraitsImpl>();
  // The environment still holds the sky.png copy at this point, so the null expected next shows
  // that a wrong class clears the earlier map instead of leaving it in place.
  environment->setEnvironmentMap(notATexture.get());
  EXPECT_EQ(environment->environmentMap(), nullptr);
  // Our own reference kept this texture alive after the environment let it go. Setting it again
  // gives the following null call a map to clear.
  environment->setEnvironmentMap(held.get());
  ASSERT_NE(environment->environmentMap(), nullptr);
  environment->setEnvironmentMap(nullptr);
  EXPECT_EQ(environment->environmentMap(), nullptr);
}

TEST_F(RenderTraitsTest, RayTracedSettingsKeepTheirOwnPartWhenThePlainOneIsSet) {
  OdSmartPtr<OdGiMentalRayRenderSettingsTraitsImpl> ray = made<OdGiMentalRayRenderSettingsTraitsImpl>();
  OdGiMentalRayRenderSettingsTraitsData d;
  // The values set here differ from the defaults, such as -1 for the sampling minimum, so they can
  // be recognised after the plain part has been replaced.
  d.samplingMin = 2;
  d.fgMaxRadiusEnabled = true;
  d.fgRadiiInPixels = true;
  d.statisticsFileName = OD_T("stats.txt");
  d.shadowsEnabled = false;
  ray->setMentalRayRenderSettingsData(d);

  // A plain settings object sets the plain part only, even from a larger record.
  OdGiMentalRayRenderSettingsTraitsData plain;
  plain.materialEnabled = false;
  plain.samplingMin = 7;
  // The setter takes the base record, so the 7 in samplingMin is not carried over and the earlier
  // 2 remains. The plain part is replaced as a whole: materialEnabled becomes false, and
  // shadowsEnabled goes from false back to the true that the new record was constructed with.
  ray->setRenderSettingsData(plain);
  const OdGiMentalRayRenderSettingsTraitsData& now = ray->mentalRayRenderSettingsData();
  EXPECT_FALSE(now.materialEnabled);
  EXPECT_TRUE(now.shadowsEnabled);
  EXPECT_EQ(now.samplingMin, 2);
  EXPECT_EQ((narrow(now.statisticsFileName)), "stats.txt");

  // Each flag starts as the opposite of its expected answer, so an output that is never written
  // fails the check.
  bool minEnabled = true, maxEnabled = false, inPixels = false;
  ray->finalGatherRadiusFlags(minEnabled, maxEnabled, inPixels);
  EXPECT_FALSE(minEnabled);
  EXPECT_TRUE(maxEnabled);
  EXPECT_TRUE(inPixels);

  OdSmartPtr<OdGiRenderSettingsTraitsImpl> plainTraits = made<OdGiRenderSettingsTraitsImpl>();
  // The relation between the two classes runs one way: a plain settings object does not answer as
  // a ray-traced one.
  EXPECT_TRUE(OdGiMentalRayRenderSettingsTraitsPtr::cast(plainTraits).isNull());
  plainTraits->setRenderSettingsData(now);
  EXPECT_TRUE(plainTraits->renderSettingsData() == static_cast<const OdGiRenderSettingsTraitsData&>(now));
}

// The steps depend on each other: the classes must be present at the start, are refused a second
// time, are removed and are then registered again.
TEST_F(RenderTraitsTest, TheGraphicsSystemRegistersEveryTraitsClassOnce) {
  const char* const names[] = {"OdGiPointLightTraitsImpl",
                               "OdGiSpotLightTraitsImpl",
                               "OdGiDistantLightTraitsImpl",
                               "OdGiPointLightTraits2Impl",
                               "OdGiSpotLightTraits2Impl",
                               "OdGiDistantLightTraits2Impl",
                               "OdGiWebLightTraitsImpl",
                               "OdGiSolidBackgroundTraitsImpl",
                               "OdGiGradientBackgroundTraitsImpl",
                               "OdGiImageBackgroundTraitsImpl",
                               "OdGiGroundPlaneBackgroundTraitsImpl",
                               "OdGiSkyBackgroundTraitsImpl",
                               "OdGiViewportTraitsImpl",
                               "OdGiVisualStyleTraitsImpl",
                               "OdGiRenderEnvironmentTraitsImpl",
                               "OdGiRenderSettingsTraitsImpl",
                               "OdGiMentalRayRenderSettingsTraitsImpl"};
  OdRxDictionaryPtr classes = classDictionary();
  for (const char* name : names) {
    const OdRxObjectPtr entry = classes->itemByKey(OdString(name));
    // The static cast checks nothing at run time and relies on the dictionary holding class
    // descriptors. A missing name gives a null entry, which stays null through the cast and is
    // caught by the next line. The pointer is borrowed from entry, which lives for the whole
    // iteration.
    const OdRxClass* c = static_cast<const OdRxClass*>(entry.get());
    ASSERT_NE(c, nullptr) << name;
    OdRxObjectPtr object = c->createInstance();
    ASSERT_FALSE(object.isNull()) << name;
    EXPECT_TRUE(object->classDescriptor()->isDerivedFromClass(OdGiDrawableTraits::desc())) << name;
    // The smart pointer has to be the sole owner of a new instance; a higher count would mean that
    // the object outlives it.
    EXPECT_EQ(object->referenceCount(), 1) << name;
  }

  // A second registration stops at the first class already there and changes nothing.
  EXPECT_EQ(codeOf([] { odGsRegisterTraitsImplClasses(); }), static_cast<OdResult>(312));
  // The refused call must not have undone the first registration on its way out.
  for (const char* name : names) EXPECT_TRUE(classes->hasKey(OdString(name))) << name;

  // Must be paired with the registration further down, or the test would end with these classes
  // gone from the dictionary.
  odGsUnregisterTraitsImplClasses();
  for (const char* name : names) EXPECT_FALSE(classes->hasKey(OdString(name))) << name;
  // Making a traits object through a class no longer there is refused.
  EXPECT_EQ(codeOf([] { gsprops::createThrough<OdGiViewportTraitsImpl>(nullptr); }), static_cast<OdResult>(254));
  odGsRegisterTraitsImplClasses();
  // Registering succeeds here where it failed above, which shows that unregistering left no entry
  // behind to stop it.
  for (const char* name : names) EXPECT_TRUE(classes->hasKey(OdString(name))) << name;
  // And through a class of another kind.
  EXPECT_EQ(codeOf([] { gsprops::createThrough<OdGiViewportTraitsImpl>(OdGiSkyBackgroundTraitsImpl::desc()); }),
            eNotThatKindOfClass);
}

}  // namespace gs_render_traits_test
