// Top-to-bottom MTEXT in a TrueType face, drawn as the converter draws it: each line stays across
// and the next line stands after its whole width, whatever spaces and formatting changes it holds,
// and the MTEXT's measured size is that of what is drawn. With RASTOVA_PICTURE_DIR set, each
// picture is also written there as PNG for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/PictureFixture.h"
#include "text/mtext/OdDbMText.h"

namespace text_vertical_mtext_picture_test {

namespace {

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The columns of the picture that hold ink of one colour (by its strongest channel, so that the
// anti-aliased edges count), and the rows they span.
struct Ink {
  long left = -1, right = -1, top = -1, bottom = -1;
  bool any() const { return left >= 0; }
};

Ink inkOf(const testpicture::Picture& p, int channel) {
  Ink ink;
  for (long x = 0; x < p.width(); ++x)
    for (long row = 0; row < p.height(); ++row) {
      const OdUInt32 c = p.rgb(x, row);
      const int parts[3] = {int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)};
      const int mine = parts[channel];
      if (mine < 64 || mine <= parts[(channel + 1) % 3] || mine <= parts[(channel + 2) % 3]) continue;
      if (!ink.any()) ink.left = x, ink.top = row, ink.bottom = row;
      ink.right = x;
      ink.top = std::min(ink.top, row), ink.bottom = std::max(ink.bottom, row);
    }
  return ink;
}

class VerticalMTextPicture : public PictureFixture {
 protected:
  OdDbMTextPtr firstMText() {
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject());
    for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
      if (OdDbMTextPtr mtext = OdDbMTextPtr::cast(it->openCurrent().get()); !mtext.isNull()) return mtext;
    return OdDbMTextPtr();
  }
};

}  // namespace

// Two files of one top-to-bottom MTEXT, text height 1, reference width 40, in an Arial style: the
// shared reproducer ("this is a Mtext" red, then "with multiple lines in it" blue) and a file of
// ours whose second line changes from blue ("with ") to green ("multiple lines in it").
TEST_F(VerticalMTextPicture, EachLineStandsAfterTheWholeWidthOfTheOneBefore) {
  enum { kRed = 0, kGreen = 1, kBlue = 2 };
  struct Case {
    std::string path;
    bool shared;
    std::vector<int> colours;  // left to right
    std::vector<bool> newLine;  // whether each colour after the first starts a new line
  };
  const Case cases[] = {
      {std::string(RASTOVA_TESTDATA_DIR) + "/../repro/mtext_ttb_lines_with_spaces.dxf", true, {kRed, kBlue}, {true}},
      {std::string(RASTOVA_FIXTURE_DIR) + "/text/mtext_ttb_runs_across.dxf",
       false,
       {kRed, kBlue, kGreen},
       {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    m_bytes = fileBytes(c.path);
    if (m_bytes.empty() && c.shared) {
      std::cout << "[  SKIPPED ] " << c.path << " is absent\n";
      continue;
    }
    ASSERT_FALSE(m_bytes.empty()) << "fixture missing";
    m_db = dbtest::loadDrawingBytes(m_bytes);
    ASSERT_FALSE(m_db.isNull());
    const testpicture::Picture p = testpicture::drawActiveLayout(*m_db, "ttb_" + std::to_string(&c - cases), 1280, 960);
    long c0 = 0, c1 = 0, row = 0;
    p.pixelOf(0.0, 0.0, c0, row);
    p.pixelOf(1.0, 0.0, c1, row);
    const double h = double(c1 - c0);  // the text height in pixels
    ASSERT_GT(h, 8.0);

    std::vector<Ink> inks;
    for (int colour : c.colours) {
      inks.push_back(inkOf(p, colour));
      ASSERT_TRUE(inks.back().any()) << "colour " << colour;
    }
    for (std::size_t i = 1; i < inks.size(); ++i) {
      SCOPED_TRACE(i);
      const double gap = double(inks[i].left - inks[i - 1].right);
      // Nothing drawn over the run before; a new line starts a text height after the end of the
      // one before, a run of the same line a space after it.
      EXPECT_GT(gap, 0.0);
      if (c.newLine[i - 1]) {
        EXPECT_NEAR(gap, h, 0.15 * h);
      } else {
        EXPECT_LT(gap, 0.8 * h);
      }
      // Across, on the same band as the first line.
      EXPECT_NEAR(double(inks[i].bottom), double(inks[0].bottom), 0.4 * h);
    }

    // The measured size is that of the ink: all lines across, each a text height tall.
    OdDbMTextPtr mtext = firstMText();
    ASSERT_FALSE(mtext.isNull());
    const double inkWidth = double(inks.back().right + 1 - inks.front().left) / h;
    EXPECT_NEAR(mtext->measuredWidth(), inkWidth, 0.1 * inkWidth);
    EXPECT_GT(mtext->measuredHeight(), 0.6);
    EXPECT_LT(mtext->measuredHeight(), 1.5);
    m_db = nullptr;
  }
}

}  // namespace text_vertical_mtext_picture_test
