// Top-to-bottom MTEXT and multileader text in a TrueType face, from two small files that each hold
// the same three lines twice, once flowing top to bottom and once left to right: each line of the
// top-to-bottom text stays across, the lines stand side by side, and a picture framed by the
// drawing's extents holds every line whole. With RASTOVA_PICTURE_DIR set, each picture is also
// written there as PNG for a look.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/FixtureFile.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/PictureFixture.h"

namespace mleader_top_to_bottom_text_picture_test {

namespace {

std::string fixture(const std::string& name) { return dbtest::fixtureBytes("text/" + name); }

class TopToBottomTextPicture : public PictureFixture {
 protected:
  // The file's model space, framed as the converter frames it (its extents, a margin of 1.02).
  testpicture::Picture picture(const std::string& file) {
    m_bytes = fixture(file);
    EXPECT_FALSE(m_bytes.empty()) << "fixture missing";
    m_db = dbtest::loadDrawingBytes(m_bytes);
    testpicture::Frame frame;
    frame.width = 640;
    frame.height = 480;
    return testpicture::drawModelSpace(*m_db, file, frame);
  }
};

// Whether the picture's outermost rows and columns are blank: nothing runs out of the frame.
bool borderIsBlank(const testpicture::Picture& p) {
  for (long x = 0; x < p.width(); ++x)
    if (p.rgb(x, 0) || p.rgb(x, p.height() - 1)) return false;
  for (long row = 0; row < p.height(); ++row)
    if (p.rgb(0, row) || p.rgb(p.width() - 1, row)) return false;
  return true;
}

}  // namespace

// Both files put the top-to-bottom text's insertion point at (x0, 0), its text 4 high, the lines
// "MULTILEADER", "TEST" and "123"; the left-to-right twin's lines run down from (x1, y1).
TEST_F(TopToBottomTextPicture, LinesStayAcrossSideBySideAndInsideTheFrame) {
  struct Case {
    const char* file;
    double x0;  // where the top-to-bottom text starts
    double x1, y1;  // the left-to-right twin's first line
  };
  const Case cases[] = {{"mtext_ttb_arial.dxf", 0.0, 0.0, -40.0}, {"mleader_ttb.dxf", 80.0, 0.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const testpicture::Picture p = picture(c.file);
    ASSERT_FALSE(m_db.isNull());
    EXPECT_TRUE(borderIsBlank(p));
    // The first line, across: ink along its baseline, none below it where stacked glyphs went.
    EXPECT_GT(p.drawnIn(c.x0, -1.0, c.x0 + 30.0, 3.0), 0);
    EXPECT_EQ(p.drawnIn(c.x0 - 1.0, -30.0, c.x0 + 30.0, -6.0), 0);
    // The three lines one beside the other hold the ink the twin's three lines hold, glyph for
    // glyph, none drawn over another. Glyphs take the pixels whose centres they cover, so where a
    // line falls on the pixels weighs it: a bar under two pixels high takes one row or two, along
    // the whole line.
    const int across = p.drawnIn(c.x0 - 1.0, -2.0, c.x0 + 80.0, 4.0);
    const int twin = p.drawnIn(c.x1 - 1.0, c.y1 + 1.0, c.x1 + 45.0, c.y1 - 20.0);
    EXPECT_NEAR(across, twin, twin * 0.2);
  }
}

}  // namespace mleader_top_to_bottom_text_picture_test
