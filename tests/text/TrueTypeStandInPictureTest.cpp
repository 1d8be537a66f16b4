// A character that a text's stand-in strokes lack, drawn as the converter draws a drawing: its
// TrueType stand-in glyph is filled as TrueType text is, beside strokes as beside a TrueType face.
// With RASTOVA_PICTURE_DIR set, the picture is also written there as PNG for a look.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/fonts/FontMatcher.h"
#include "tests/support/FixtureFile.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/PictureFixture.h"

namespace text_true_type_stand_in_picture_test {

namespace {

std::string fixture(const std::string& name) { return dbtest::fixtureBytes("text/" + name); }

// The drawn pixels of the world rectangle whose four neighbours are drawn too: the inside of
// areas, which lines a pixel wide do not have.
int insidePixels(const testpicture::Picture& p, double x0, double y0, double x1, double y1) {
  long left = 0, right = 0, top = 0, bottom = 0;
  p.pixelOf(x0, y0, left, bottom);
  p.pixelOf(x1, y1, right, top);
  int inside = 0;
  for (long row = top + 1; row < bottom; ++row)
    for (long x = left + 1; x < right; ++x)
      if (p.rgb(x, row) && p.rgb(x - 1, row) && p.rgb(x + 1, row) && p.rgb(x, row - 1) && p.rgb(x, row + 1)) ++inside;
  return inside;
}

using TrueTypeStandInPicture = PictureFixture;

}  // namespace

// Styles of a missing "calibri.ttf" (its letters come from the standard text font's strokes) and
// of "arial.ttf", each with an MTEXT and a TEXT "H \U+1F9E ab", 5 high: the one character the
// strokes lack, ᾞ, comes from a TrueType face and is filled in every one of them.
TEST_F(TrueTypeStandInPicture, TheStandInGlyphIsFilledAmongStrokes) {
  if (!FontMatcher::faceCovering(0x1F9E)) GTEST_SKIP() << "no installed font draws U+1F9E";
  ASSERT_TRUE(loadBytes(fixture("text_missing_ttf_fallback.dxf"))) << "fixture missing";
  const testpicture::Picture p = testpicture::drawActiveLayout(*m_db, "true_type_stand_in", 2400, 1800);
  struct Band {
    const char* name;
    double x, y;  // the lower left of the text's line
  };
  // The MTEXTs are placed by their top left corner, the TEXTs by their base point.
  const Band bands[] = {{"MTEXT of the missing face", 0.0, -17.0},
                        {"TEXT of the missing face", 40.0, -17.0},
                        {"MTEXT of Arial", 0.0, -29.0},
                        {"TEXT of Arial", 40.0, -29.0}};
  for (const Band& b : bands) {
    SCOPED_TRACE(b.name);
    // The glyph's stems, several pixels wide here, are filled: their inside counts thousands of
    // pixels, where an outline has next to none.
    EXPECT_GT(insidePixels(p, b.x, b.y - 2.0, b.x + 35.0, b.y + 7.0), 1000);
  }
}

}  // namespace text_true_type_stand_in_picture_test
