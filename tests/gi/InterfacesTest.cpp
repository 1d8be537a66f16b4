// The value records and defaults of the drawing interfaces: the traits record, the text style's
// corrected values and flags, and the drawable's default answers.

#include <gtest/gtest.h>

#include <numbers>

#include "geometry/bounds/OdGeExtents3d.h"
#include "gi/interfaces/ModelTransformGuard.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiModule.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace gi_interfaces_test {

namespace {

// The expected values are literals, so changing a default in either record fails here. Numbers are
// compared exactly because they are stored constants; only the matrix is compared within a
// tolerance, against a default-constructed one.
TEST(EffectiveTraitsTest, NewRecordHoldsTheDefaults) {
  const OdGiEffectiveTraitsData t;
  EXPECT_EQ(t.color.rawValue(), 0xC3000007u);
  EXPECT_EQ(t.fillType, 2);
  EXPECT_EQ(t.lineweight, 0);
  EXPECT_EQ(t.linetypeScale, 1.0);
  EXPECT_EQ(t.plotStyleKind, 2u);
  EXPECT_EQ(t.transparency, 0x020000FFu);
  EXPECT_EQ(t.mapper.projection, 1);
  EXPECT_EQ(t.mapper.autoTransform, 1);
  EXPECT_TRUE(t.mapper.transform.isEqualTo(OdGeMatrix3d(), geZeroTolerance));
  EXPECT_EQ(t.layer, nullptr);
  EXPECT_EQ(t.material, nullptr);
  // The layer record has defaults of its own: line weight -3 and plot style kind 3, where the
  // effective record starts with 0 and 2. One cannot stand in for the other.
  const OdGiLayerTraitsData layer;
  EXPECT_EQ(layer.layerFlags, 0x40000u);
  EXPECT_EQ(layer.lineweight, -3);
  EXPECT_EQ(layer.plotStyleKind, 3u);
}

TEST(TextStyleTest, ValuesAreCorrectedAndFlagsFollowTheSetters) {
  OdGiTextStyle style;
  EXPECT_EQ(style.textHeight(), 0.2);
  EXPECT_EQ(style.widthFactor(), 1.0);
  EXPECT_EQ(style.trackingPercent(), 1.0);

  // A negative factor reads back as 1.0, not as its absolute value 2.0.
  style.assignWidthFactor(-2.0);
  EXPECT_EQ(style.widthFactor(), 1.0);
  // Tracking is clamped to the nearer limit, 0.75 below and 4.0 above, so 0.5 becomes 0.75 and 9.0
  // becomes 4.0.
  style.assignTrackingPercent(0.5);
  EXPECT_EQ(style.trackingPercent(), 0.75);
  style.assignTrackingPercent(9.0);
  EXPECT_EQ(style.trackingPercent(), 4.0);
  // A small negative slant is stored with a full turn added: -0.1 becomes about 6.183. A value
  // such as 1.5 is replaced by 0.0, while 4.8 is kept as it is, being the same direction as about
  // -1.483. Only the first result is computed, hence the tolerance there.
  style.assignSlantAngle(-0.1);
  EXPECT_NEAR(style.slantAngle(), 2 * std::numbers::pi - 0.1, 1e-15);
  style.assignSlantAngle(1.5);
  EXPECT_EQ(style.slantAngle(), 0.0);
  style.assignSlantAngle(4.8);
  EXPECT_EQ(style.slantAngle(), 4.8);

  // A font name marks a shape font to load; loading marks it loaded; a new name asks again.
  style.assignFontName(OdString(OD_T("txt.shx")));
  EXPECT_TRUE(style.isShapeFont());
  style.loadFonts(nullptr);
  EXPECT_TRUE(style.fontsLoaded());
  // With a null argument the resolved path is simply the assigned font name.
  EXPECT_EQ(style.resolvedFontFilePath(nullptr), OdString(OD_T("txt.shx")));
  style.assignFontName(OdString(OD_T("romans.shx")));
  EXPECT_FALSE(style.fontsLoaded());

  // A TrueType description empties both file names and is no shape font.
  style.assignBigFontName(OdString(OD_T("big.shx")));
  // The big font is named just before this call so that both file names hold text to be emptied.
  style.assignTrueTypeDescriptor(OdString(OD_T("Arial")), true, false, 0, 34);
  EXPECT_FALSE(style.isShapeFont());
  EXPECT_TRUE(style.fontName().isEmpty());
  EXPECT_TRUE(style.bigFontName().isEmpty());
  OdString face;
  // The outputs checked below start with values other than the expected ones, so a getter that
  // left one unwritten would fail.
  bool bold = false, italic = true;
  int charset = -1, pitch = -1;
  style.trueTypeDescriptor(face, bold, italic, charset, pitch);
  EXPECT_EQ(face, OdString(OD_T("Arial")));
  EXPECT_TRUE(bold);
  EXPECT_FALSE(italic);
  EXPECT_EQ(pitch, 34);

  style.switchUnderline(true);
  style.switchStrikeThrough(true);
  // The mask keeps the comparison to the two bits just switched; other flags may be set by the
  // earlier steps.
  EXPECT_EQ(style.flags() & (OdGiTextStyle::kUnderlined | OdGiTextStyle::kStrikeThrough),
            OdUInt32(OdGiTextStyle::kUnderlined | OdGiTextStyle::kStrikeThrough));
  // A copy shares everything.
  OdGiTextStyle copy;
  copy.assignFrom(style);
  EXPECT_EQ(copy.flags(), style.flags());
  EXPECT_EQ(copy.typeface(), style.typeface());
}

// Overrides nothing that the test below asks about, so drawableKind(), drawableExtents() and
// viewportDependencyFlags() answer from the base class.
class PlainDrawable : public OdStaticRxObject<OdGiDrawable> {
 public:
  bool isDatabaseResident() const override { return false; }
  OdDbIdStub* objectIdentity() const override { return nullptr; }
  void attachGsNode(OdGsCache*) override {}
  OdGsCache* attachedGsNode() const override { return nullptr; }
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0; }
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { return true; }
  void produceViewportGeometryImpl(OdGiViewportDraw*) const override {}
};

TEST(DrawableTest, DefaultAnswers) {
  const PlainDrawable drawable;
  EXPECT_EQ(drawable.drawableKind(), 0u);
  // The box starts with real corners so that a change by the failing call would show: the error
  // must leave it as the caller filled it.
  OdGeExtents3d box(OdGePoint3d(1, 2, 3), OdGePoint3d(4, 5, 6));
  EXPECT_EQ(drawable.drawableExtents(box), eInvalidExtents);
  EXPECT_EQ(box.minPoint().x, 1.0);
  EXPECT_EQ(box.maxPoint().z, 6.0);
  EXPECT_EQ(drawable.viewportDependencyFlags(nullptr), 0u);
}

}  // namespace

namespace {

TEST(PolygonValidityTest, ClosingPointAndCrossings) {
  const auto polygon = [](std::initializer_list<OdGeFlatPoint> points) {
    OdGeFlatPointArray a;
    for (const OdGeFlatPoint& p : points) a.append(p);
    return a;
  };
  // An empty array is answered with false, not with an error.
  EXPECT_FALSE(isValidPolygon(OdGeFlatPointArray()));
  // A last point equal to the first is not counted as a corner. This list keeps three corners and
  // passes; the next keeps only two and fails.
  EXPECT_TRUE(isValidPolygon(polygon({{0, 0}, {1, 0}, {0, 1}, {0, 0}})));
  EXPECT_FALSE(isValidPolygon(polygon({{0, 0}, {1, 0}, {0, 0}})));
  // The edges (0,0)-(1,1) and (1,0)-(0,1) meet at (0.5, 0.5). The next case visits the same
  // corners in ring order, without a closing point, and is valid.
  EXPECT_FALSE(isValidPolygon(polygon({{0, 0}, {1, 1}, {1, 0}, {0, 1}})));  // a bow tie
  EXPECT_TRUE(isValidPolygon(polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}})));
}

}  // namespace

namespace {
// The guard pops what it pushed once, whether the scope ends, finish() is called first, or drawing
// throws; a guard without a geometry does nothing.
TEST(ModelTransformGuardTest, PopsWhatItPushedOnce) {
  // Counts the calls and ignores the matrices, since the test is about pairing pushes with pops.
  struct Stack : OdStaticRxObject<OdGiGeometry> {
    int pushed = 0;
    int popped = 0;
    void stackMatrix(const OdGeMatrix3d&) override { ++pushed; }
    void unstackMatrix() override { ++popped; }
  };
  Stack stack;
  {
    ModelTransformGuard guard(&stack, OdGeMatrix3d());
    EXPECT_EQ(stack.pushed, 1);
    EXPECT_EQ(stack.popped, 0);
    guard.finish();
    EXPECT_EQ(stack.popped, 1);
    // The second finish() and then the destructor both run after the pop, so the count read after
    // the scope must still be 1.
    guard.finish();
  }
  EXPECT_EQ(stack.popped, 1);
  try {
    ModelTransformGuard guard(&stack, OdGeMatrix3d());
    // Unwinding destroys the guard before the handler is entered, so the second pop comes from the
    // destructor alone.
    throw 1;
  } catch (int) {
  }
  EXPECT_EQ(stack.pushed, 2);
  EXPECT_EQ(stack.popped, 2);
  {
    ModelTransformGuard none(nullptr, OdGeMatrix3d());
    none.finish();
  }
  EXPECT_EQ(stack.pushed, 2);
  EXPECT_EQ(stack.popped, 2);
}

}  // namespace

}  // namespace gi_interfaces_test
