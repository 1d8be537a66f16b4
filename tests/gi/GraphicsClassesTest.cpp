// The graphics libraries' classes: registered by their entry functions, retired by their exits, and
// the defaults of the root interfaces.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "gi/interfaces/OdGiClassRegistration.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gs/OdGsClassRegistration.h"
#include "gs/OdGsDevice.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"

namespace gi_graphics_classes_test {

namespace {

// Cuts each code unit down to one char, which is faithful for the plain ASCII class names compared
// here but not for wider text.
std::string narrow(const OdString& s) {
  std::string out;
  for (int i = 0; i < s.characterCount(); ++i) out += static_cast<char>(s.codeUnitAt(i));
  return out;
}

OdStaticRxObject<ExSystemServices>& graphicsServices() {
  static OdStaticRxObject<ExSystemServices> services;
  return services;
}

// A started run time with both graphics libraries registered.
class GraphicsClassesTest : public ::testing::Test {
 protected:
  // The two libraries are registered in this order and retired in the opposite one, and the run
  // time has to be up before either.
  void SetUp() override {
    ASSERT_TRUE(startObjectRuntime(&graphicsServices()));
    odGiRegisterLibrary();
    odGsRegisterLibrary();
  }
  void TearDown() override {
    odGsUnregisterLibrary();
    odGiUnregisterLibrary();
    stopObjectRuntime();
  }
};

TEST_F(GraphicsClassesTest, EntryFunctionsRegisterAndExitsRetire) {
  // The dictionary is fetched once and held through the whole test, so the same object is asked
  // before the exits, after them and after the new registration.
  OdRxDictionaryPtr classes = classDictionary();
  const char* const names[] = {
      "OdGiContext", "AcGiDrawable", "OdGiSelfGdiDrawable", "OdGiVisualStyle", "OdGiDrawableOverrule",
      "OdGsDevice",  "OdGsView",     "OdGsModel",           "OdGsModule"};
  for (const char* name : names) {
    EXPECT_TRUE(classes->hasKey(OdString(name))) << name;
  }
  // Registered under its product name only.
  EXPECT_FALSE(classes->hasKey(OdString(OD_T("OdGiDrawable"))));

  // A second registration is refused.
  try {
    // The call must throw. If it returns, the next line records a failure, and the test still goes
    // on to the exits.
    odGiRegisterLibrary();
    ADD_FAILURE() << "registered twice";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), static_cast<OdResult>(312));
  }

  // Retires the libraries by hand while the run time keeps running, so the names must vanish
  // because of the exits and not because the run time stopped.
  odGsUnregisterLibrary();
  odGiUnregisterLibrary();
  for (const char* name : names) {
    EXPECT_FALSE(classes->hasKey(OdString(name))) << name;
  }
  // Shows that a retired library can be registered again, and also restores the state that
  // TearDown expects to undo.
  odGiRegisterLibrary();
  odGsRegisterLibrary();
  for (const char* name : names) {
    EXPECT_TRUE(classes->hasKey(OdString(name))) << name;
  }
}

// Root interface defaults: drawables and device rectangles.
class StartupDrawable : public OdGiDrawable {
 public:
  ODRX_DECLARE_MEMBERS(StartupDrawable);
  bool isDatabaseResident() const override { return false; }
  OdDbIdStub* objectIdentity() const override { return nullptr; }
  void attachGsNode(OdGsCache*) override {}
  OdGsCache* attachedGsNode() const override { return nullptr; }
  // An arbitrary nonzero answer that DrawableDefaults can recognise when it comes back through
  // setDrawTraits.
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 7; }
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { return true; }
  void produceViewportGeometryImpl(OdGiViewportDraw*) const override {}
};
// Names OdGiDrawable as the parent class, which is why an instance answers for the interface of
// its parent in the test below.
ODRX_DEFINE_MEMBERS(StartupDrawable, OdGiDrawable, OD_T("StartupDrawable"), nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0x23)

TEST_F(GraphicsClassesTest, DrawableDefaults) {
  // This class belongs to neither library, so the test registers it itself, after SetUp has
  // registered its parent.
  StartupDrawable::rxInit();
  OdSmartPtr<StartupDrawable> d = OdRxObjectImpl<StartupDrawable>::createObject();
  EXPECT_EQ(narrow(OdGiDrawable::desc()->className()), "AcGiDrawable");
  EXPECT_EQ(d->drawableCategory(), 3u);
  EXPECT_EQ(d->setDrawTraits(nullptr), 7u);  // overruling is off: the implementation answers
  EXPECT_EQ(d->viewportDependencyFlags(nullptr), 0u);
  EXPECT_EQ(d->drawableKind(), 0u);
  EXPECT_TRUE(d->supportsInterface(OdGiDrawable::desc()));
  // The last reference is dropped before the class is retired, so no instance outlives its class
  // description.
  d = nullptr;
  StartupDrawable::rxUninit();
}

// Uses no fixture: the rounding and the device on the stack are exercised without a started run
// time.
TEST(DeviceRectTest, RoundsHalfAwayFromZeroAndClamps) {
  struct Case {
    double in;
    OdInt32 out;
  };
  // Halves move away from zero on both sides, values outside the 32-bit range stop at its ends,
  // and a NaN becomes 0. The input 2147483646.6 sits at the edge: it rounds up to the largest
  // value without needing the clamp.
  const Case cases[] = {{2.5, 3},          {-2.5, -3},        {2.4999, 2},
                        {3e9, 2147483647}, {-3e9, INT32_MIN}, {2147483646.6, 2147483647},
                        {0.0, 0},          {std::nan(""), 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(roundToDeviceCoordinate(c.in), c.out) << c.in;
  }

  // Keeps the integer rectangle that resizeFromRect passes on, so the conversion can be read back
  // without a real device.
  class RecordingDevice : public OdGsDevice {
   public:
    OdGsDCRect last;
    void setOutputRect(const OdGsDCRect& rect) override { last = rect; }
  };
  OdStaticRxObject<RecordingDevice> device;
  // Each side is rounded on its own by the rule above: 0.5 gives 1, -0.5 gives -1, 1023.4 gives
  // 1023 and 767.5 gives 768.
  device.resizeFromRect(OdGsDCRectDouble{0.5, -0.5, 1023.4, 767.5});
  EXPECT_EQ(device.last.minX, 1);
  EXPECT_EQ(device.last.minY, -1);
  EXPECT_EQ(device.last.maxX, 1023);
  EXPECT_EQ(device.last.maxY, 768);
}

// Each interface answers for its own class, then for an extension registered with its class, then
// as its parent does.
TEST_F(GraphicsClassesTest, InterfacesFallBackToTheirParentsClasses) {
  // Each pair is a class and its direct parent, so a class hung one level too high or too low in
  // the tree fails the comparison.
  const std::pair<const char*, const char*> tree[] = {
      {"OdGiWorldDraw", "OdGiCommonDraw"},
      {"OdGiViewportGeometry", "OdGiGeometry"},
      {"OdGiViewportTraits", "OdGiDrawableTraits"},
      {"OdGiSkyBackgroundTraits", "OdGiDrawableTraits"},
      {"OdGiSpotLightTraits", "OdGiStandardLightTraits"},
      {"OdGiWebLightTraits", "OdGiPointLightTraits"},
      {"OdGiDistantLightTraits2", "OdGiDistantLightTraits"},
      {"OdGiMentalRayRenderSettingsTraits", "OdGiRenderSettingsTraits"},
      {"OdGiImageFileTexture", "OdGiImageTexture"},
      {"OdGiGenericTexture", "OdGiProceduralTexture"},
      {"OdGiToneOperatorParameters", "OdRxObject"},
      {"OdGsView", "OdRxObject"},
  };
  OdRxDictionaryPtr classes = classDictionary();
  for (const auto& [name, parent] : tree) {
    // The dictionary holds plain objects, hence the cast. The assertions after it stop the test
    // before a missing class or parent is dereferenced.
    OdRxClassPtr c = OdRxClassPtr::cast(classes->itemByKey(OdString(name)));
    ASSERT_FALSE(c.isNull()) << name;
    ASSERT_NE(c->parentClass(), nullptr) << name;
    EXPECT_EQ(narrow(c->parentClass()->className()), parent) << name;
  }

  // The tone operator's parameters are made through their class.
  OdRxClassPtr tone = OdRxClassPtr::cast(classes->itemByKey(OdString(OD_T("OdGiToneOperatorParameters"))));
  OdRxObjectPtr made = tone->createInstance();
  ASSERT_FALSE(made.isNull());
  // Compares descriptor addresses, so the object must be of exactly this class; one of a derived
  // class would not pass.
  EXPECT_EQ(made->classDescriptor(), tone.get());

  // An extension registered for a class answers for it: the tone parameters asked for a class they
  // are not of answer null until an extension is registered with their own class.
  OdRxClassPtr visualStyle = OdRxClassPtr::cast(classes->itemByKey(OdString(OD_T("OdGiVisualStyle"))));
  EXPECT_EQ(made->queryInterface(visualStyle.get()), nullptr);
  // A bare object is enough, since the check below compares identity and calls nothing on the
  // extension.
  OdRxObjectPtr extension = OdRxObjectImpl<OdRxObject>::createObject();
  tone->addExtension(visualStyle.get(), extension.get());
  // The raw pointer is adopted, so the smart pointer takes over the reference that comes with it
  // instead of adding another.
  OdRxObjectPtr answered(made->queryInterface(visualStyle.get()), kOdAdopt);
  EXPECT_EQ(answered.get(), extension.get());
  // The object was made before the extension was added and is still alive now. Its answer changes
  // both times, so the lookup goes through the class at each query and is not fixed when an object
  // is created.
  tone->removeExtension(visualStyle.get());
  EXPECT_EQ(made->queryInterface(visualStyle.get()), nullptr);
}

}  // namespace

}  // namespace gi_graphics_classes_test
