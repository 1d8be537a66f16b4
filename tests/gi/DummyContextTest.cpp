/*
 * Checks the answers of the fallback drawing context, on its shared instance and on a local object
 * of a derived class that overrides a few of them. One helper takes the interface type, so both
 * objects are asked the same questions through virtual calls. The shared instance is one object
 * for all callers, so the tests depend on its setters leaving it unchanged. The derived object
 * carries its own state and starts out with the same answers as the fallback.
 */
#include <gtest/gtest.h>

#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/DummyContext.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace gi_dummy_context_test {

namespace runtime_dummy_context_test {

namespace {

// A context that keeps its own plot switch and palette colour over the fixed answers.
class BareContext : public DummyContext {
 public:
  OdRxObject* drawingDatabase() const override { return nullptr; }
  OdSmartPtr<OdGiDrawable> fetchDrawableForId(OdDbIdStub*) const override { return {}; }
  OdUInt32 paletteBackgroundColor() const override { return m_color; }
  void setPlotGenerationFlag(bool on) override { m_plot = on; }
  void setPaletteBackgroundColor(OdUInt32 color) override { m_color = color; }
  bool plotGenerationFlag() const override { return m_plot; }
  // Both start values must equal the fixed answers, since a fresh object is passed to
  // expectFallbackAnswers.
  bool m_plot = false;
  OdUInt32 m_color = 0;
};

using Bare = OdStaticRxObject<BareContext>;

// The fixed answers, asked through the interface so that a slot mix-up shows.
void expectFallbackAnswers(const OdGiContext& c) {
  EXPECT_EQ(c.drawingDatabase(), nullptr);
  EXPECT_TRUE(c.fetchDrawableForId(nullptr).isNull());
  EXPECT_EQ(c.defaultLineweightSetting(), 0u);
  EXPECT_EQ(c.drawingLinetypeScale(), 1.0);
  EXPECT_EQ(c.circleSidesSetting(nullptr), 100u);
  EXPECT_FALSE(c.plotGenerationFlag());
  EXPECT_EQ(c.paletteBackgroundColor(), 0u);
  EXPECT_TRUE(c.trueTypeFillSetting());
  EXPECT_EQ(c.isolineSetting(), 4u);
  EXPECT_FALSE(c.quickTextSetting());
  EXPECT_EQ(c.textQualitySetting(), 50u);
  EXPECT_EQ(c.rasterImageQualitySetting(), 1u);
  EXPECT_EQ(c.imageFadeSetting(), 50);
  EXPECT_FALSE(c.textFlagQueryA());
  EXPECT_FALSE(c.optionFlagC());
  EXPECT_EQ(c.plotStyleModeSetting(), 0u);
  EXPECT_EQ(c.objectIdForHandle(0x1234), nullptr);
  EXPECT_FALSE(c.optionFlagE());
  EXPECT_FALSE(c.textFlagQueryB());
  EXPECT_FALSE(c.verticalGlyphQuery());
}

TEST(DummyContextTest, FixedAnswers) {
  expectFallbackAnswers(DummyContext::shared());
  Bare bare;
  expectFallbackAnswers(bare);
}

TEST(DummyContextTest, AnswersThatDependOnTheArgument) {
  struct Case {
    OdUInt32 argument;
    OdUInt32 settingA;
    OdUInt32 settingB;
    bool flagD;
  };
  // Setting A is 50 for argument 1 alone, and setting B is 1 for argument 0 alone; the largest
  // unsigned value must fall in with the ordinary rest.
  const Case cases[] = {
      {0, 0, 1, false}, {1, 50, 2, false}, {2, 0, 2, false}, {5, 0, 2, false}, {0xFFFFFFFFu, 0, 2, false},
  };
  Bare bare;
  // The casts give both pointers one type, without which the braced list could not be deduced.
  for (const OdGiContext* c :
       {static_cast<const OdGiContext*>(&DummyContext::shared()), static_cast<const OdGiContext*>(&bare)}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.argument);
      EXPECT_EQ(c->kindSettingA(k.argument), k.settingA);
      EXPECT_EQ(c->kindSettingB(k.argument), k.settingB);
      EXPECT_EQ(c->kindFlagD(k.argument), k.flagD);
    }
  }
}

TEST(DummyContextTest, SettersChangeNothingOnTheSharedContext) {
  DummyContext& shared = DummyContext::shared();
  // Both values differ from the fixed answers, so a setter that stored its argument would show
  // below.
  shared.setPlotGenerationFlag(true);
  shared.setPaletteBackgroundColor(0x00FF00);
  EXPECT_FALSE(shared.plotGenerationFlag());
  EXPECT_EQ(shared.paletteBackgroundColor(), 0u);
  EXPECT_EQ(&shared, &DummyContext::shared());
  // Asking for the shared context repeatedly must leave no extra reference behind.
  EXPECT_EQ(shared.referenceCount(), 1);
}

TEST(DummyContextTest, DerivedContextKeepsItsOwnAnswers) {
  Bare bare;
  bare.setPlotGenerationFlag(true);
  bare.setPaletteBackgroundColor(0x123456);
  const OdGiContext& c = bare;
  EXPECT_TRUE(c.plotGenerationFlag());
  EXPECT_EQ(c.paletteBackgroundColor(), 0x123456u);
  // BareContext does not override this one, so the answer comes from the base class.
  EXPECT_EQ(c.isolineSetting(), 4u);
  // The shared fallback is not touched by a derived context.
  EXPECT_FALSE(DummyContext::shared().plotGenerationFlag());
}

}  // namespace

}  // namespace runtime_dummy_context_test

}  // namespace gi_dummy_context_test
