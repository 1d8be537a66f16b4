// SHX shape programs run into glyphs: one table per rule on small fonts built here; and a dot of
// one, drawn as the converter draws text. With RASTOVA_PICTURE_DIR set, the pictures are also
// written there as PNG for a look.

#include <cmath>
#include <numbers>

#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "bridge/context/OdGiContextForDbDatabase.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/PictureFixture.h"
#include "text/fonts/OdShxBigFont.h"

namespace text_shx_shape_test {

using namespace texttest;

namespace {

// Tolerance for advances, radii and box edges. Scaled and octant values come from floating-point
// arithmetic, so these are compared to within 1e-9 rather than exactly.
constexpr double kEps = 1e-9;

// Builds a font file in memory and loads it. The bytes go into the caller's vector, which must be
// declared before the font so that it is destroyed after it.
OdShxFontPtr fontOf(const std::vector<ShapeDef>& shapes, std::vector<OdUInt8>& keep, int above = 10) {
  keep = shapeFontFile(shapes, above);
  return loadShx(keep);
}

// Checks x and y and ignores z. It uses EXPECT, so a wrong point is reported and the points after
// it are still compared.
void expectPoint(const OdGePoint3d& p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
}

// Gives the tests their font set-up. They share one path: a shape program given as bytes becomes a
// one-table font, a character is drawn into a recorder, and the recorded strokes, arcs and advance
// are compared with values worked out by hand.
class ShxShapeTest : public FontFixture {};

// One program with its expected strokes. Each inner list is one unbroken pen-down run, and an
// empty outer list means nothing is drawn. The advance is where the pen ends, whether it was up or
// down.
struct VectorCase {
  const char* what;
  std::vector<OdUInt8> program;
  std::vector<std::vector<std::pair<double, double>>> polylines;
  double advanceX, advanceY;
};

TEST_F(ShxShapeTest, VectorsAndDisplacementsBuildPolylinesAndAdvance) {
  // A vector byte holds the length in its high half and the direction in its low half: 0x14 is one
  // unit up, 0x1C one unit down, 0x21 goes to (2, 1). In the scale row, code 4 with 2 makes 0x10
  // two units long, then code 3 with 2 brings it back to one, hence x = 0, 2, 3. In the code 9
  // row, 0xFF is the signed byte -1, so (3, 4) is followed by (2, 4). Restoring a saved point
  // starts a new stroke even though the pen is still down.
  const VectorCase cases[] = {
      {"two vectors in direction 0", {1, 0x10, 0x10}, {{{0, 0}, {1, 0}, {2, 0}}}, 2, 0},
      {"a pen-up move splits the strokes and still moves",
       {1, 0x14, 2, 0x10, 1, 0x1C},
       {{{0, 0}, {0, 1}}, {{1, 1}, {1, 0}}},
       1,
       0},
      {"direction 1 rises half a unit per unit", {1, 0x21}, {{{0, 0}, {2, 1}}}, 2, 1},
      {"direction 11 falls by one and goes back by a half", {1, 0x2B}, {{{0, 0}, {-1, -2}}}, -1, -2},
      {"code 8 with (0, 0) draws a dot where the pen stands", {2, 0x14, 1, 8, 0, 0}, {{{0, 1}, {0, 1}}}, 0, 1},
      {"code 8 with (0, 0) with the pen up draws nothing", {2, 0x14, 8, 0, 0}, {}, 0, 1},
      {"code 9 runs until (0, 0)", {1, 9, 3, 4, 0xFF, 0, 0, 0}, {{{0, 0}, {3, 4}, {2, 4}}}, 2, 4},
      {"scale codes multiply and divide", {1, 4, 2, 0x10, 3, 2, 0x10}, {{{0, 0}, {2, 0}, {3, 0}}}, 3, 0},
      {"a scale divisor of 0 is ignored", {1, 3, 0, 0x10}, {{{0, 0}, {1, 0}}}, 1, 0},
      {"position stack returns to a saved point", {1, 5, 0x14, 6, 0x10}, {{{0, 0}, {0, 1}}, {{0, 0}, {1, 0}}}, 1, 0},
  };
  for (const VectorCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<OdUInt8> bytes;
    OdShxFontPtr font = fontOf({{65, "A", c.program}}, bytes);
    // A font that did not load would be dereferenced below, so the test stops here.
    ASSERT_FALSE(font.isNull());
    // The recorder and the advance are new for each row, so nothing from one program can satisfy
    // the next.
    RecordingGeometry geometry;
    OdGeFlatVector advance;
    ASSERT_EQ(drawInto(*font, 65, geometry, advance), eOk);
    EXPECT_NEAR(advance.x, c.advanceX, kEps);
    EXPECT_NEAR(advance.y, c.advanceY, kEps);
    // The counts are asserted, not just expected, because the loops below index the recorded
    // strokes by the expected sizes.
    ASSERT_EQ(geometry.rec.polylines.size(), c.polylines.size());
    for (std::size_t i = 0; i < c.polylines.size(); ++i) {
      // For the dot this demands two equal points; a stroke with a single point would not pass.
      ASSERT_EQ(geometry.rec.polylines[i].points.size(), c.polylines[i].size());
      for (std::size_t k = 0; k < c.polylines[i].size(); ++k)
        expectPoint(geometry.rec.polylines[i].points[k], c.polylines[i][k].first, c.polylines[i][k].second);
    }
  }
}

// One arc program with the number of arcs and circles it must give. A row with neither leaves the
// points empty.
struct ArcCase {
  const char* what;
  std::vector<OdUInt8> program;
  int arcs, circles;
  // The first arc's start, middle and end, or the circle's centre and radius.
  std::vector<std::pair<double, double>> points;
  double advanceX, advanceY;
};

TEST_F(ShxShapeTest, OctantAndBulgeArcs) {
  // The sine and cosine of 45 degrees, which is one octant. A point half-way through a quarter
  // turn of radius 2 is therefore 2r from the centre along both axes.
  const double r = std::sqrt(0.5);
  // Code 10 takes a radius and a byte with the start octant in the high digit and the octant count
  // in the low one. 0x10 starts at octant 1 with count 0, a full turn, so with the pen at the
  // origin the centre is (-r, -r). Clockwise arcs are expected with their ends swapped, as the
  // same curve run counter-clockwise: 0x82 moves the pen to (-2, -2), yet that point comes first.
  // A bulge of 127 is a half circle: a chord of 4 gives a height of 2.
  const ArcCase cases[] = {
      {"octant 0x10 with no count is a full circle", {1, 10, 1, 0x10}, 0, 1, {{-r, -r}, {1, 0}}, 0, 0},
      {"two octants counter-clockwise", {1, 10, 2, 0x02}, 1, 0, {{0, 0}, {-2 + 2 * r, 2 * r}, {-2, 2}}, -2, 2},
      {"a negative octant byte turns clockwise",
       {1, 10, 2, 0x82},
       1,
       0,
       {{-2, -2}, {-2 + 2 * r, -2 * r}, {0, 0}},
       -2,
       -2},
      {"a positive bulge bends to the right of the chord", {1, 12, 4, 0, 127}, 1, 0, {{0, 0}, {2, -2}, {4, 0}}, 4, 0},
      {"a negative bulge bends to the left", {1, 12, 4, 0, 0x81}, 1, 0, {{4, 0}, {2, 2}, {0, 0}}, 4, 0},
      {"bulge 0 is a straight line", {1, 12, 3, 0, 0}, 0, 0, {}, 3, 0},
      {"code 13 runs bulge triples until (0, 0)",
       {1, 13, 4, 0, 127, 4, 0, 127, 0, 0},
       2,
       0,
       {{0, 0}, {2, -2}, {4, 0}},
       8,
       0},
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<OdUInt8> bytes;
    OdShxFontPtr font = fontOf({{65, "A", c.program}}, bytes);
    RecordingGeometry geometry;
    OdGeFlatVector advance;
    ASSERT_EQ(drawInto(*font, 65, geometry, advance), eOk);
    EXPECT_NEAR(advance.x, c.advanceX, kEps);
    EXPECT_NEAR(advance.y, c.advanceY, kEps);
    // The counts come first because the checks below read element 0 of these lists.
    ASSERT_EQ(static_cast<int>(geometry.rec.arcs.size()), c.arcs);
    ASSERT_EQ(static_cast<int>(geometry.rec.circles.size()), c.circles);
    // The first arc alone is compared point by point. For the row with two arcs, the second is
    // covered by the count and by the advance of 8.
    if (c.arcs > 0)
      for (int k = 0; k < 3; ++k) expectPoint(geometry.rec.arcs[0][k], c.points[k].first, c.points[k].second);
    // For a circle the second pair carries the radius in its first number; its second number is
    // not read.
    if (c.circles > 0) {
      expectPoint(geometry.rec.circles[0].first, c.points[0].first, c.points[0].second);
      EXPECT_NEAR(geometry.rec.circles[0].second, c.points[1].first, kEps);
    }
  }
}

// The half circle over a chord of 4 dips to y = -2 between two ends that both lie at y = 0. A box
// taken from the end points alone would have no height.
TEST_F(ShxShapeTest, ArcBoxIsTheArcsOwnExtent) {
  std::vector<OdUInt8> bytes;
  OdShxFontPtr font = fontOf({{65, "A", {1, 12, 4, 0, 127}}}, bytes);
  const OdShxGlyph* glyph = font->glyphFor(65, OdTextCharProperties(), false, nullptr);
  ASSERT_NE(glyph, nullptr);
  EXPECT_NEAR(glyph->boxMin.y, -2.0, kEps);
  EXPECT_NEAR(glyph->boxMax.y, 0.0, kEps);
  EXPECT_NEAR(glyph->boxMax.x, 4.0, kEps);
}

// A calls B, which lowers the pen and moves 2; back in A the pen is still down and 0x10 adds 1,
// giving 3. C calls itself. D draws one unit, calls shape 90, which the font lacks, and its last
// vector must not run.
TEST_F(ShxShapeTest, SubshapesRunInTheSameStateAndStopAfterFourLevels) {
  std::vector<OdUInt8> bytes;
  OdShxFontPtr font = fontOf(
      {{65, "A", {7, 66, 0x10}}, {66, "B", {1, 0x20}}, {67, "C", {7, 67}}, {68, "D", {1, 0x10, 7, 90, 0x10}}}, bytes);
  RecordingGeometry geometry;
  OdGeFlatVector advance;
  ASSERT_EQ(drawInto(*font, 65, geometry, advance), eOk);
  EXPECT_NEAR(advance.x, 3.0, kEps);
  // A subshape calling itself ends after four levels; nothing is cached.
  EXPECT_NO_THROW(drawInto(*font, 67, geometry, advance));
  EXPECT_FALSE(font->glyphFor(67, OdTextCharProperties(), false, nullptr)->valid);
  // A missing subshape ends the shape: what came before it stays.
  drawInto(*font, 68, geometry, advance);
  // A has already drawn a stroke into this same recorder, so the count of one relies on drawInto
  // starting from an empty record. Two points mean that D's second 0x10 was not reached.
  ASSERT_EQ(geometry.rec.polylines.size(), 1u);
  EXPECT_EQ(geometry.rec.polylines[0].points.size(), 2u);
  EXPECT_FALSE(font->glyphFor(68, OdTextCharProperties(), false, nullptr)->valid);
}

// The subshape number follows code 7 with its high byte first: 0x4E, 0x00 is shape 0x4E00. It
// moves 3 and the remaining 0x10 adds 1, giving 4. Read as a one-byte number, 0x4E would name
// another shape and the 0x00 after it would be taken as a code.
TEST_F(ShxShapeTest, UnicodeSubshapesTakeTwoBytes) {
  std::vector<OdUInt8> bytes = unifontFile({{0x4E00, "x", {1, 0x30}}, {65, "A", {7, 0x4E, 0x00, 0x10}}});
  OdShxFontPtr font = loadShx(bytes);
  ASSERT_FALSE(font.isNull());
  EXPECT_EQ(font->kindFlags() & OdFont::kUnicodeFont, OdFont::kUnicodeFont);
  RecordingGeometry geometry;
  OdGeFlatVector advance;
  ASSERT_EQ(drawInto(*font, 65, geometry, advance), eOk);
  EXPECT_NEAR(advance.x, 4.0, kEps);
}

TEST_F(ShxShapeTest, AScaleLeftBehindCarriesToTheNextCharacterUntilCodeZero) {
  std::vector<OdUInt8> bytes;
  OdShxFontPtr font = fontOf({{65, "A", {4, 2, 1, 0x10}}, {66, "B", {1, 0x10}}}, bytes);
  // The handle carries the scale from one character to the next, so this test calls emitToConveyor
  // with the same handle throughout.
  SequenceHandlePtr handle = SequenceHandle::create();
  RecordingGeometry geometry;
  OdGeFlatVector advance;
  const OdTextCharProperties props;
  font->emitToConveyor(65, advance, &geometry, props, handle.get());
  font->emitToConveyor(66, advance, &geometry, props, handle.get());
  // A leaves the scale at 2, so B's single unit becomes 2. The advance belongs to the last
  // character alone; a running sum would be 4.
  EXPECT_NEAR(advance.x, 2.0, kEps);
  font->emitToConveyor(0, advance, &geometry, props, handle.get());
  font->emitToConveyor(66, advance, &geometry, props, handle.get());
  // Character 0 put the scale back to 1, so the same B now advances 1.
  EXPECT_NEAR(advance.x, 1.0, kEps);
}

TEST_F(ShxShapeTest, MissingCharactersDrawTheQuestionMarkOrNothing) {
  std::vector<OdUInt8> bytes;
  OdShxFontPtr font = fontOf({{65, "A", {1, 0x10}}}, bytes);
  RecordingGeometry geometry;
  // Starts at a value other than zero, so that the check below shows the failed call wrote a zero
  // advance.
  OdGeFlatVector advance(5, 5);
  EXPECT_EQ(drawInto(*font, 66, geometry, advance), eCharacterNotFound);
  EXPECT_EQ(advance.x, 0.0);
  std::vector<OdUInt8> bytes2;
  // The font has no shape 66 but has 63, the code of the question mark. Its advance of 3
  // identifies the shape drawn, and the call reports success.
  OdShxFontPtr withQuestion = fontOf({{63, "Q", {1, 0x30}}}, bytes2);
  EXPECT_EQ(drawInto(*withQuestion, 66, geometry, advance), eOk);
  EXPECT_NEAR(advance.x, 3.0, kEps);
}

TEST_F(ShxShapeTest, DecorationsSitAtTheFontsAbove) {
  std::vector<OdUInt8> bytes;
  OdShxFontPtr font = fontOf({{65, "A", {1, 0x40}}}, bytes, 10);
  RecordingGeometry geometry;
  OdGeFlatVector advance;
  OdTextCharProperties props;
  props.flags = OdTextCharProperties::kUnderline | OdTextCharProperties::kOverline;
  // Tracking multiplies the advance: the shape is 4 wide, so the advance becomes 8. The underline
  // still spans 4, from -1.5 to 2.5.
  props.tracking = 2.0;
  ASSERT_EQ(drawInto(*font, 65, geometry, advance, props), eOk);
  // The character's own stroke comes first, then the underline, then the overline; the indices
  // below depend on this order.
  ASSERT_EQ(geometry.rec.polylines.size(), 3u);
  expectPoint(geometry.rec.polylines[1].points[0], -1.5, -2.0);
  expectPoint(geometry.rec.polylines[1].points[1], 2.5, -2.0);
  expectPoint(geometry.rec.polylines[2].points[0], -1.5, 12.0);
  EXPECT_NEAR(advance.x, 8.0, kEps);
  // The offsets asked for at height 10 must agree with the heights at which the lines were drawn
  // above.
  EXPECT_DOUBLE_EQ(font->underlineOffset(10), -2.0);
  EXPECT_DOUBLE_EQ(font->overlineOffset(10), 12.0);
}

TEST_F(ShxShapeTest, ExtentsDrawingGivesTheBoxDiagonal) {
  std::vector<OdUInt8> bytes;
  OdShxFontPtr font = fontOf({{65, "A", {1, 0x14, 0x10}}, {32, "space", {2, 0x40}}}, bytes);
  RecordingDraw draw;
  // Regenerating for extents replaces the strokes by one line across the box. The shape goes up
  // and then right, so its second stroke point would be (0, 1), while the diagonal's is (1, 1).
  draw.kind = kGiRegenForExtents;
  OdGeFlatVector advance;
  ASSERT_EQ(font->emitCharacterVariant(65, advance, &draw, OdTextCharProperties()), eOk);
  ASSERT_EQ(draw.geometry.rec.polylines.size(), 1u);
  expectPoint(draw.geometry.rec.polylines[0].points[1], 1, 1);
  // An empty character with underline and overline covers the band between them.
  draw.geometry.rec.clear();
  OdTextCharProperties props;
  props.flags = OdTextCharProperties::kUnderline | OdTextCharProperties::kOverline;
  font->emitCharacterVariant(32, advance, &draw, props);
  // The space is a pen-up move with no ink of its own. The last line recorded runs from the
  // underline at -2 to the overline at 12, so both decorations count towards the extents.
  ASSERT_EQ(draw.geometry.rec.polylines.size(), 2u);
  EXPECT_NEAR(draw.geometry.rec.polylines[1].points[0].y, -2.0, kEps);
  EXPECT_NEAR(draw.geometry.rec.polylines[1].points[1].y, 12.0, kEps);
}

// Code 14 makes the command after it apply to vertical text alone. Horizontal text skips 0x40 and
// advances 1; vertical text runs it and advances 4 + 1 = 5.
TEST_F(ShxShapeTest, VerticalOnlyCommandsRunForVerticalText) {
  std::vector<OdUInt8> bytes;
  OdShxFontPtr font = fontOf({{65, "A", {1, 14, 0x40, 0x10}}}, bytes);
  OdGeFlatVector advance;
  RecordingGeometry geometry;
  drawInto(*font, 65, geometry, advance);
  EXPECT_NEAR(advance.x, 1.0, kEps);
  OdTextCharProperties vertical;
  vertical.flags = OdTextCharProperties::kVertical;
  drawInto(*font, 65, geometry, advance, vertical);
  EXPECT_NEAR(advance.x, 5.0, kEps);
}

// ---------------------------------------------------------------------------------------------
// Big fonts.

TEST_F(ShxShapeTest, BigFontInformationAndEscapeRanges) {
  // The first two information bytes are the height and width, the third the modes. The first row
  // has a height of 0, for which 8 is expected, while its width stays 0.
  struct Case {
    std::vector<OdUInt8> info;
    int height, width, modes;
  } cases[] = {{{0, 0, 2, 0, 0}, 8, 0, 2}, {{12, 12, 2, 0, 0}, 12, 12, 2}};
  for (const Case& c : cases) {
    std::vector<OdUInt8> bytes = bigFontFile({{0x8140, "k", {1, 0x10}}}, {{0x81, 0x9F}, {0xE0, 0xFC}}, c.info);
    OdFontPtr font = loadShxFontFromStream(streamOver(bytes).get());
    OdShxBigFontPtr big = queryShxBigFont(font.get());
    ASSERT_FALSE(big.isNull());
    EXPECT_EQ(big->bigFontHeight(), c.height);
    EXPECT_EQ(big->bigFontWidth(), c.width);
    EXPECT_EQ(big->modes(), c.modes);
    EXPECT_DOUBLE_EQ(big->ascentHeight(), c.height);
    EXPECT_TRUE(big->definesCharacter(0x8140));
    EXPECT_TRUE(big->isInEscapeRange(0x81));
    // Both ends of a range belong to it: 0x9F is inside the first range and 0xA0, one further,
    // lies in the gap before 0xE0.
    EXPECT_TRUE(big->isInEscapeRange(0x9F));
    EXPECT_TRUE(big->isInEscapeRange(0xE0));
    EXPECT_FALSE(big->isInEscapeRange(0xA0));
    EXPECT_EQ(big->fixedKindValue(), 3);
  }
}

TEST_F(ShxShapeTest, BigFontSubshapesFallBackToTheCompanionAtItsSize) {
  // The big font is 20 high, the companion 10: the companion's shape is drawn twice as large.
  std::vector<OdUInt8> bigBytes =
      bigFontFile({{0x8140, "k", {7, 65, 0x10}}, {0x8141, "x", {7, 0, 0x81, 0x40, 2, 3, 10, 10, 0x10}}}, {{0x81, 0x9F}},
                  {20, 20, 0, 0, 0});
  // The big font has no shape 65, so 0x8140 needs the companion. In 0x8141 the 0 after code 7
  // marks the extended form: shape 0x8140, origin (2, 3), width 10 and height 10.
  OdShxBigFontPtr big = queryShxBigFont(loadShxFontFromStream(streamOver(bigBytes).get()).get());
  std::vector<OdUInt8> mainBytes;
  OdShxFontPtr main = fontOf({{65, "A", {1, 0x30}}}, mainBytes, 10);
  big->setCompanionFont(main.get());
  RecordingGeometry geometry;
  OdGeFlatVector advance;
  ASSERT_EQ(drawInto(*big, 0x8140, geometry, advance), eOk);
  // The companion's 3 units are scaled by 20 / 10 to 6. The last 0x10 then adds 1 at the big
  // font's own scale, giving 7; had the factor stayed in force it would be 8.
  EXPECT_NEAR(advance.x, 7.0, kEps);
  // The extended form moves by the origin, scales by width and height over the cell, and puts the
  // point and the scale back afterwards.
  ASSERT_EQ(drawInto(*big, 0x8141, geometry, advance), eOk);
  // The subshape leaves no trace in the advance: the last 0x10 starts from the restored origin at
  // full scale. At the subshape's scale of 10 / 20 it would add just a half.
  EXPECT_NEAR(advance.x, 1.0, kEps);
}

TEST_F(ShxShapeTest, BigFontsServingEachOtherStillStopAfterFourLevels) {
  // Each lacks the subshape and hands it to the other: the nesting depth goes along, so the chain
  // ends with "not found" instead of running for ever.
  std::vector<OdUInt8> firstBytes = bigFontFile({{0x41, "a", {1, 0x10, 7, 0x42}}}, {{0x81, 0x9F}}, {8, 0, 0, 0, 0});
  std::vector<OdUInt8> secondBytes = bigFontFile({{0x42, "b", {1, 0x10, 7, 0x41}}}, {{0x81, 0x9F}}, {8, 0, 0, 0, 0});
  OdShxBigFontPtr first = queryShxBigFont(loadShxFontFromStream(streamOver(firstBytes).get()).get());
  OdShxBigFontPtr second = queryShxBigFont(loadShxFontFromStream(streamOver(secondBytes).get()).get());
  // The two fonts now form a ring: 0x41 in the first, 0x42 in the second, 0x41 in the first again,
  // and so on. A depth counted separately in each font would not end it.
  first->setCompanionFont(second.get());
  second->setCompanionFont(first.get());
  RecordingGeometry geometry;
  OdGeFlatVector advance;
  EXPECT_NO_THROW(drawInto(*first, 0x41, geometry, advance));
  // Four levels drew one stroke each before the fifth was refused.
  EXPECT_EQ(geometry.rec.polylines.size(), 4u);
  EXPECT_FALSE(first->glyphFor(0x41, OdTextCharProperties(), false, nullptr)->valid);
  // The ring is opened again before the two fonts go out of scope.
  first->setCompanionFont(nullptr);
  second->setCompanionFont(nullptr);
}

}  // namespace

namespace {

// One character of a shape font, 10 high (one shape unit to a drawing unit), at the origin.
class ShapeText : public OdGiDrawable {
 public:
  OdGiTextStyle style;
  bool isDatabaseResident() const override { return false; }
  OdDbIdStub* objectIdentity() const override { return nullptr; }
  void attachGsNode(OdGsCache*) override {}
  OdGsCache* attachedGsNode() const override { return nullptr; }
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  // The text is the same in every view, so it is drawn here and the viewport method stays empty.
  // The style is passed by address and must be filled in before the drawing starts.
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    draw->worldGeometry()->drawTextStyled(OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), u"A", 1, false,
                                          &style);
    return true;
  }
  void produceViewportGeometryImpl(OdGiViewportDraw*) const override {}
};

using ShxDotPicture = PictureFixture;

}  // namespace

TEST_F(ShxDotPicture, AZeroDisplacementWithThePenDownIsADot) {
  m_db = dbtest::newDatabase();
  ASSERT_FALSE(m_db.isNull());
  m_db->createInitialContents(0);
  OdSmartPtr<OdGiContextForDbDatabase> context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
  context->bindDatabase(m_db.get(), true);
  struct Case {
    const char* name;
    std::vector<OdUInt8> program;  // after a pen-up move to (0, 5) and a move on to (5, 5)
    bool dot;
  };
  // The two rows without a dot separate its conditions: a zero displacement with the pen up, and a
  // pen lowered and raised again without any displacement.
  const Case cases[] = {
      {"pen down", {1, 8, 0, 0}, true},
      {"pen up", {8, 0, 0}, false},
      {"pen down, no displacement", {1, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 0x54 goes up by 5 and 0x50 right by 5, both with the pen up, so the pen waits at (5, 5)
    // without having left ink.
    std::vector<OdUInt8> program = {2, 0x54, 0x50};
    program.insert(program.end(), c.program.begin(), c.program.end());
    std::vector<OdUInt8> bytes = shapeFontFile({{65, "A", program}});
    OdShxFontPtr font = loadShx(bytes);
    ASSERT_FALSE(font.isNull());
    OdSmartPtr<ShapeText> text = OdRxObjectImpl<ShapeText>::createObject();
    text->style.assignTextHeight(10.0);
    text->style.assignFonts(OdFontPtr(font.get()), OdFontPtr());
    // The font comes from memory and the style has no font name, so its kind and its loaded state
    // are set by hand.
    text->style.markShapeFont(true);
    text->style.markFontsLoaded(true);
    testpicture::Frame frame;
    frame.width = frame.height = 200;
    // The window is 30 units wide on 200 pixels and (5, 5) is its centre, so the dot falls at
    // pixel 100 both ways, far from the edges.
    frame.window = OdGeExtents3d(OdGePoint3d(-10, -10, 0), OdGePoint3d(20, 20, 0));
    const testpicture::Picture p = testpicture::draw(*context, {text.get()}, std::string("shx_dot_") + c.name, frame);
    EXPECT_EQ(p.drawnNear(5, 5), c.dot);
    // Looks at the whole window: without a dot the picture must be empty, so ink from the pen-up
    // moves would fail here too.
    EXPECT_EQ(p.drawnIn(-10, -10, 20, 20) > 0, c.dot);
  }
  // The context lets go of the database while m_db still holds it.
  context->bindDatabase(nullptr, false);
}

}  // namespace text_shx_shape_test
