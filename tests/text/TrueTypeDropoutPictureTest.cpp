// Filled TrueType text narrower than a pixel, drawn as the converter draws a drawing: a stem or bar
// of a glyph thinner than a pixel still sets the pixels it crosses, as a TrueType rasteriser's
// dropout control sets them, where a plain fill of the pixels whose centres it covers loses it.
// With RASTOVA_PICTURE_DIR set, the picture is also written there as PNG for a look.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/FixtureFile.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/PictureFixture.h"

namespace text_true_type_dropout_picture_test {

namespace {

std::string fixture(const std::string& name) { return dbtest::fixtureBytes("text/" + name); }

// Of the picture's rows (or columns) across the world rectangle, those without a drawn pixel in
// it, and how many there are.
int emptyLines(const testpicture::Picture& p, double x0, double y0, double x1, double y1, bool rows, int& lines) {
  long left = 0, right = 0, top = 0, bottom = 0;
  p.pixelOf(x0, y0, left, bottom);
  p.pixelOf(x1, y1, right, top);
  int empty = 0;
  lines = 0;
  for (long a = rows ? top : left; a <= (rows ? bottom : right); ++a, ++lines) {
    bool ink = false;
    for (long b = rows ? left : top; b <= (rows ? right : bottom) && !ink; ++b) ink = rows ? p.rgb(b, a) : p.rgb(a, b);
    if (!ink) ++empty;
  }
  return empty;
}

using TrueTypeDropoutPicture = PictureFixture;

}  // namespace

// A frame of 100 x 75 units, 4 pixels to the unit, and Arial text: eight "l"s 5 high squeezed to a
// tenth of their width (stems a quarter of a pixel wide, 20 pixels high) and eight hyphens 1 high
// stretched eight times (bars under half a pixel high, 10 pixels long), each at another part of a
// pixel. Every row of each stem and every column of each bar has its pixel.
TEST_F(TrueTypeDropoutPicture, StemsAndBarsThinnerThanAPixelKeepTheirPixels) {
  ASSERT_TRUE(loadBytes(fixture("truetype_thin_stems.dxf"))) << "fixture missing";
  const testpicture::Picture p = testpicture::drawActiveLayout(*m_db, "true_type_dropout", 400, 300);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(testing::Message() << "glyph " << i);
    int lines = 0;
    // The stem of the "l" stands at its base point, from the base line to the capital height.
    const double x = 10.0 + i * 2.13;
    EXPECT_EQ(emptyLines(p, x - 0.25, 40.5, x + 1.0, 44.0, true, lines), 0) << "rows of the stem";
    EXPECT_GE(lines, 12);
    // The hyphen's bar runs from about half a unit after its base point, a third of a unit up.
    const double y = 10.0 + i * 3.07;
    EXPECT_EQ(emptyLines(p, 61.0, y, 62.5, y + 0.75, false, lines), 0) << "columns of the bar";
    EXPECT_GE(lines, 5);
  }
}

}  // namespace text_true_type_dropout_picture_test
