/*
 * Pins down what the default context answers without a drawing behind it and what geometry its
 * text routines emit. A text case binds a style to a test font, then runs either drawTextRun,
 * which takes an origin with direction and up vectors and sends to a recording geometry, or
 * drawTextRunInDraw, which draws through a draw object and hands back the end point. The checks
 * then read the recorded strokes, and the codes and flags the font was asked for. Font and
 * recorders gather entries across calls, so table-driven cases build new ones for each row.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/TestFonts.h"
#include "bridge/context/OdGiDefaultContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/bridge/context/TextFixtures.h"

namespace bridge_default_context_test {

using namespace bridge_text_fixtures;

namespace {

using testfonts::BareContext;

using Context = OdStaticRxObject<BareContext>;

constexpr double kPi = 3.14159265358979323846;

TEST(DefaultContext, FixedAnswersThroughTheInterface) {
  Context context;
  // Calling through the const interface reference exercises the virtual answers that callers
  // holding only an OdGiContext would get.
  const OdGiContext& c = context;
  EXPECT_EQ(c.defaultLineweightSetting(), 0u);
  EXPECT_EQ(c.drawingLinetypeScale(), 1.0);
  EXPECT_EQ(c.circleSidesSetting(nullptr), 100u);
  EXPECT_FALSE(c.plotGenerationFlag());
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
  struct Case {
    OdUInt32 argument, settingA, settingB;
  };
  // Only arguments 0 and 1 stand apart: 0 gives 0 and 1, while 1 gives 50 and 2. The rows 2, 5 and
  // the largest unsigned value share the answer 0 and 2, so an unfamiliar argument falls into the
  // general case instead of failing.
  const Case cases[] = {{0, 0, 1}, {1, 50, 2}, {2, 0, 2}, {5, 0, 2}, {0xFFFFFFFFu, 0, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.argument);
    EXPECT_EQ(c.kindSettingA(k.argument), k.settingA);
    EXPECT_EQ(c.kindSettingB(k.argument), k.settingB);
    EXPECT_FALSE(c.kindFlagD(k.argument));
  }
}

// What the image device fills by: the drawable's class name, in any case; other classes and a
// missing drawable are ordinary.
TEST(DefaultContext, FillKindOfTheDrawablesClass) {
  struct Case {
    const OdChar* className;
    OdUInt32 kind;
  };
  // The last row shows that the whole name has to match: AcDbMTextX begins like a known class but
  // is still ordinary.
  const Case cases[] = {
      {OD_T("acdbmtext"), OdGiContext::kFillMText},      {OD_T("AcDbLayout"), OdGiContext::kFillSheet},
      {OD_T("ACDBVIEWPORT"), OdGiContext::kFillSheet},   {OD_T("AcDbProxyEntity"), OdGiContext::kFillProxy},
      {OD_T("AcDbHatch"), OdGiContext::kFillModelHatch}, {OD_T("AcDbAttribute"), OdGiContext::kFillAttribute},
      {OD_T("AcDbWipeout"), OdGiContext::kFillWipeout},  {OD_T("AcDbSolid"), OdGiContext::kFillOrdinary},
      {OD_T("AcDbMTextX"), OdGiContext::kFillOrdinary},
  };
  for (const Case& c : cases) EXPECT_EQ(OdGiDefaultContext::fillKindOfClass(OdString(c.className)), c.kind);
  Context context;
  EXPECT_EQ(context.drawableFillKind(nullptr), OdGiContext::kFillOrdinary);
}

// Nearly every field checked below first gets a value unlike its default, so one that
// fillDefaultTextStyle forgot to write would show. The big font has to be cleared as well, not
// just the main font replaced.
TEST(DefaultContext, DefaultTextStyleReplacesEveryField) {
  Context context;
  OdGiTextStyle style;
  style.assignBigFontName(OD_T("big.shx"));
  style.assignTextHeight(7.0);
  style.assignWidthFactor(3.0);
  style.assignSlantAngle(0.5);
  style.switchVertical(true);
  style.switchUnderline(true);
  style.switchFlag80(true);
  context.fillDefaultTextStyle(style);
  EXPECT_EQ(style.fontName(), OdString(OD_T("simplex.shx")));
  EXPECT_TRUE(style.bigFontName().isEmpty());
  EXPECT_EQ(style.textHeight(), 1.0);
  EXPECT_EQ(style.widthFactor(), 1.0);
  EXPECT_EQ(style.slantAngle(), 0.0);
  EXPECT_FALSE(style.isVertical() || style.isUnderlined() || style.isBackwards() || style.isUpsideDown() ||
               style.isOverlined() || style.isStrikeThrough());
}

// What reaches the conveyor's end for each kind of font and extrusion: strokes of shape fonts take
// the text's extrusion and areas are dropped; outline glyphs keep their areas and shells.
TEST(DefaultContext, TextRunPrimitivesByFontKindAndExtrusion) {
  struct Case {
    bool shapeFont;
    bool withExtrusion;
    int polygons, shells;
    bool strokeCarriesExtrusion;
  };
  // Only the first row loses its polygon and shell: it takes both a shape font and an extrusion. A
  // shape font without extrusion keeps its areas, and outline glyphs keep theirs but their stroke
  // carries no extrusion even when one is passed.
  const Case cases[] = {
      {true, true, 0, 0, true},
      {true, false, 1, 1, false},
      {false, true, 1, 1, false},
      {false, false, 1, 1, false},
  };
  // Declared outside the loop because the recorder's extrusion is compared by address: the pointer
  // given to drawTextRun has to come out at the far end, not a copy of the vector.
  const OdGeVector3d thickness(0, 0, 5);
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "shape font " << k.shapeFont << ", extrusion " << k.withExtrusion);
    Context context;
    Font font(k.shapeFont);
    const OdGiTextStyle style = styleWith(&font);
    RecordingGeometry out;
    // A length of -1 means the whole string; an explicit 0 draws nothing, as a later test shows.
    context.drawTextRun(&out, OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), OD_T("A"), -1, true,
                        &style, k.withExtrusion ? &thickness : nullptr);
    ASSERT_EQ(out.polylines.size(), 1u);
    EXPECT_EQ(out.polylines[0].extrusion, k.strokeCarriesExtrusion ? &thickness : nullptr);
    EXPECT_EQ(out.polygons, k.polygons);
    EXPECT_EQ(out.shells, k.shells);
  }
}

TEST(DefaultContext, TextRunPlacesCharactersInTheTextFrame) {
  Context context;
  Font font(true);
  const OdGiTextStyle style = styleWith(&font);
  RecordingGeometry out;
  // The direction and up vectors carry width 2 and height 3; one font height (10) is one unit.
  context.drawTextRun(&out, OdGePoint3d(5, 1, 0), OdGeVector3d(2, 0, 0), OdGeVector3d(0, 3, 0), OD_T("AB"), -1, true,
                      &style, nullptr);
  ASSERT_EQ(out.polylines.size(), 2u);
  EXPECT_TRUE(near(out.polylines[0].points[0], OdGePoint3d(5, 1, 0)));
  // The stroke of A rises one font height, which the up vector scales to 3, so it ends at y = 1 +
  // 3 = 4. The advance is one unit scaled by the direction vector to 2, which puts the start of B
  // at x = 5 + 2 = 7.
  EXPECT_TRUE(near(out.polylines[0].points[1], OdGePoint3d(5, 4, 0)));
  EXPECT_TRUE(near(out.polylines[1].points[0], OdGePoint3d(7, 1, 0)));
  // Each character is requested from the font once and in text order, so drawing makes no extra
  // measuring pass over the glyphs.
  EXPECT_EQ(font.codes, (std::vector<OdUInt16>{'A', 'B'}));
}

// Covers the ways text can be absent: a length of 0 over real characters, a null pointer with
// length -1, and an empty string. In each the routine has to return before it asks the font for a
// glyph.
TEST(DefaultContext, EmptyOrMissingTextDrawsAndMeasuresNothing) {
  Context context;
  Font font(true);
  const OdGiTextStyle style = styleWith(&font);
  RecordingGeometry out;
  context.drawTextRun(&out, OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), OD_T("AB"), 0, true, &style,
                      nullptr);
  context.drawTextRun(&out, OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), nullptr, -1, true, &style,
                      nullptr);
  Draw draw;
  // The output points start away from the origin, because the routines must reset them to it even
  // when there is nothing to draw; leaving them untouched would fail the checks below.
  OdGePoint3d end(9, 9, 9);
  context.drawTextRunInDraw(&draw, end, OD_T(""), -1, &style, 0);
  OdGePoint3d lo(1, 1, 1), hi(2, 2, 2), endMeasured(3, 3, 3);
  context.measureText(style, OD_T("X"), 0, 0, lo, hi, &endMeasured);
  EXPECT_TRUE(out.polylines.empty());
  EXPECT_TRUE(draw.polylines.empty());
  EXPECT_TRUE(font.codes.empty());
  EXPECT_TRUE(near(end, OdGePoint3d()));
  EXPECT_TRUE(near(lo, OdGePoint3d()) && near(hi, OdGePoint3d()) && near(endMeasured, OdGePoint3d()));
}

// The oblique angle shears the characters up to 85 degrees either way round the circle.
TEST(DefaultContext, ObliqueAngleLimits) {
  struct Case {
    double degrees;
    bool sheared;
  };
  // The limits include 85 and 275, the latter being -85 degrees. Past them the angle is ignored,
  // not clamped: 86 and 274 draw upright. With text height 2, 30 degrees moves the top by 2 *
  // tan(30) = 1.155, and 275 degrees moves it by about -22.86.
  const Case cases[] = {{0, false}, {30, true}, {85, true}, {86, false}, {274, false}, {275, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.degrees);
    Context context;
    Font font(true);
    OdGiTextStyle style = styleWith(&font, 2.0);
    // The style holds the angle in radians, and the expected shear below is computed from the
    // value read back from it.
    style.assignSlantAngle(k.degrees * kPi / 180.0);
    Draw draw;
    OdGePoint3d end;
    context.drawTextRunInDraw(&draw, end, OD_T("A"), -1, &style, 0);
    ASSERT_EQ(draw.polylines.size(), 1u);
    const OdGePoint3d top = draw.polylines[0][1];
    EXPECT_NEAR(top.y, 2.0, 1e-9);
    const double expectedX = k.sheared ? 2.0 * std::tan(style.slantAngle()) : 0.0;
    EXPECT_NEAR(top.x, expectedX, 1e-9);
    // Shearing tilts the strokes but leaves the advance alone, so the end stays at 2 for every
    // angle.
    EXPECT_NEAR(end.x, 2.0, 1e-9);
  }
}

TEST(DefaultContext, MirrorFlagsInTheDrawContextAndRestoredState) {
  Context context;
  Font font(true);
  OdGiTextStyle style = styleWith(&font, 1.0);
  style.switchFlag80(true);
  style.switchFlag02(true);
  Draw draw;
  // Merely a recognisable address to compare afterwards. No object lies behind it, so the drawing
  // code may carry it around but must not dereference it.
  OdDbIdStub* linetype = reinterpret_cast<OdDbIdStub*>(0x10);
  draw.assignLinetype(linetype);
  draw.assignThickness(4.0);
  OdGePoint3d end;
  context.drawTextRunInDraw(&draw, end, OD_T("AA"), -1, &style, 0);
  ASSERT_EQ(draw.polylines.size(), 2u);
  // The two flags together turn both axes: the stroke of the first A goes down to y = -1, the
  // second A starts at x = -1, and the end point follows the mirrored direction to -2.
  EXPECT_TRUE(near(draw.polylines[0][1], OdGePoint3d(0, -1, 0)));
  EXPECT_TRUE(near(draw.polylines[1][0], OdGePoint3d(-1, 0, 0)));
  EXPECT_TRUE(near(end, OdGePoint3d(-2, 0, 0)));
  // Each character is drawn inside its own pushed matrix, and the traits come back as they were.
  EXPECT_EQ(draw.depths, (std::vector<std::size_t>{1, 1}));
  // Every pushed matrix has to be popped again, or whatever the caller draws next would inherit
  // the character's transform.
  EXPECT_EQ(draw.stackDepth(), 0u);
  EXPECT_EQ(draw.currentLinetype(), linetype);
  EXPECT_EQ(draw.currentThickness(), 4.0);
}

TEST(DefaultContext, ModelTransformIsUndoneForWorldCharacters) {
  Context context;
  Font font(true);
  const OdGiTextStyle style = styleWith(&font, 1.0);
  Draw draw;
  draw.stackMatrix(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(100, 0, 0)));
  OdGePoint3d end;
  context.drawTextRunInDraw(&draw, end, OD_T("A"), -1, &style, 0);
  ASSERT_EQ(draw.polylines.size(), 1u);
  // The translation must count once. Were the model transform not undone for characters already
  // placed in world coordinates, the stroke would start at 200 instead of 100. The end point is a
  // world point too: 100 plus an advance of 1.
  EXPECT_TRUE(near(draw.polylines[0][0], OdGePoint3d(100, 0, 0)));
  EXPECT_TRUE(near(end, OdGePoint3d(101, 0, 0)));
  // The matrix pushed by the caller is still there; the routine removes just its own.
  EXPECT_EQ(draw.stackDepth(), 1u);
}

// A single shape code takes the style's underline only while drawing for regeneration kind 7.
TEST(DefaultContext, ShapeCodeDecorationFollowsTheRegenerationKind) {
  struct Case {
    OdInt32 kind;
    bool underlined;
  };
  const Case cases[] = {{7, true}, {1, false}, {2, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    Context context;
    Font font(true);
    OdGiTextStyle style = styleWith(&font, 1.0);
    // The style asks for underline in every row, so the regeneration kind alone decides whether
    // the flag reaches the font.
    style.switchUnderline(true);
    Draw draw;
    draw.kind = k.kind;
    OdGePoint3d end;
    context.drawShapeCode(&draw, end, 135, &style);
    ASSERT_EQ(font.codes.size(), 1u);
    EXPECT_EQ(font.codes[0], 135);
    EXPECT_EQ((font.flags[0] & OdTextCharProperties::kUnderline) != 0, k.underlined);
  }
}

// The context asks itself whether TrueType glyphs of a vertical style go down their column: by
// default they do not and the line stays across; a context that asks for vertical glyphs stacks
// them, one font height apart from one font height below the start. Shape fonts lay out vertical
// text themselves, whatever the context answers. Both text routines decide alike.
class VerticalGlyphsContext : public BareContext {
 public:
  // A plain field, so that a case can choose the answer after the context has been constructed.
  bool verticalGlyphs = false;
  bool verticalGlyphQuery() const override { return verticalGlyphs; }
};

TEST(DefaultContext, VerticalTrueTypeTextGoesDownItsColumnOnlyWhenTheContextAsks) {
  struct Case {
    const char* name;
    bool shapeFont;
    bool verticalGlyphs;
    bool column;
  };
  // Only TrueType with a context that answers true makes a column. In the last row the same answer
  // leaves the shape font's own advance untouched.
  const Case cases[] = {
      {"TrueType, the default answer", false, false, false},
      {"TrueType, vertical glyphs asked for", false, true, true},
      {"shape font, the default answer", true, false, false},
      {"shape font, vertical glyphs asked for", true, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OdStaticRxObject<VerticalGlyphsContext> context;
    context.verticalGlyphs = k.verticalGlyphs;
    // One font serves both routines below, so the flags checked at the end of the case cover the
    // characters drawn by each.
    Font font(k.shapeFont);
    OdGiTextStyle style = styleWith(&font, 1.0);
    style.switchVertical(true);
    // In a column the characters start at y = -1 and -2 and the text ends at -3; across, they
    // start at x = 0 and 1 and the text ends at 2.
    const OdGePoint3d second = k.column ? OdGePoint3d(0, -2, 0) : OdGePoint3d(1, 0, 0);

    RecordingGeometry out;
    context.drawTextRun(&out, OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), OD_T("AB"), -1, true,
                        &style, nullptr);
    ASSERT_EQ(out.polylines.size(), 2u);
    EXPECT_TRUE(near(out.polylines[0].points[0], k.column ? OdGePoint3d(0, -1, 0) : OdGePoint3d(0, 0, 0)));
    EXPECT_TRUE(near(out.polylines[1].points[0], second));

    Draw draw;
    OdGePoint3d end;
    context.drawTextRunInDraw(&draw, end, OD_T("AB"), -1, &style, 0);
    ASSERT_EQ(draw.polylines.size(), 2u);
    EXPECT_TRUE(near(draw.polylines[1][0], second));
    EXPECT_TRUE(near(end, k.column ? OdGePoint3d(0, -3, 0) : OdGePoint3d(2, 0, 0)));
    // The characters are drawn as vertical text all the same.
    for (OdUInt16 flags : font.flags) EXPECT_NE(flags & OdTextCharProperties::kVertical, 0);
  }
}

}  // namespace

}  // namespace bridge_default_context_test
