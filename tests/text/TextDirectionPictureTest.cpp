// Text that does not run plainly from left to right, as the converter draws the shared
// reproducers: a Hebrew word in a TrueType style reads from the right (its first letter rightmost),
// and a top-to-bottom MText with "\L" and "\K" shows its underline beside its column and its
// strike-through down the middle. With RASTOVA_PICTURE_DIR set, each picture is also written there
// as PNG for a look.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tests/support/ConverterPicture.h"
#include "tests/support/PictureFixture.h"

namespace text_text_direction_picture_test {

namespace {

std::string reproducer(const char* name) {
  std::ifstream in(std::string(RASTOVA_TESTDATA_DIR) + "/../repro/draw-branches/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The bytes with the first occurrence of `from` replaced (nothing when it is missing).
std::string replaced(std::string s, const std::string& from, const std::string& to) {
  const std::size_t at = s.find(from);
  if (at == std::string::npos) return std::string();
  return s.replace(at, from.size(), to);
}

class TextDirectionPicture : public PictureFixture {};

}  // namespace

// The reproducer's word "shalom" (shin, lamed, vav, final mem) drawn, and the final mem alone at the
// same place, both beside a long line that fixes the zoom: every pixel of the lone final mem is one
// of the word's, since the word starts on the left with its last letter.
TEST_F(TextDirectionPicture, AHebrewWordReadsFromTheRight) {
  const std::string bytes = reproducer("rtl_hebrew.dxf");
  if (bytes.empty()) {
    std::cout << "[  SKIPPED ] rtl_hebrew.dxf is absent\n";
    return;
  }
  const std::string word = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";  // shin lamed vav final-mem, UTF-8
  const std::string frame =
      "  0\nLINE\n  8\n0\n 10\n-20.0\n 20\n-30.0\n 30\n0.0\n 11\n80.0\n 21\n30.0\n 31\n0.0\n  0\nENDSEC";
  const auto framed = [&](const std::string& text) {
    const std::string withText = replaced(bytes, "\n" + word + "\n", "\n" + text + "\n");
    const std::size_t entities = withText.find("ENTITIES");
    const std::size_t end = withText.find("  0\nENDSEC", entities);
    if (entities == std::string::npos || end == std::string::npos) return std::string();
    return std::string(withText).replace(end, 10, frame);
  };
  ASSERT_TRUE(loadBytes(framed(word)));
  const testpicture::Picture whole = testpicture::drawActiveLayout(*m_db, "rtl_word", 640, 480);
  ASSERT_TRUE(loadBytes(framed("\xD7\x9D")));
  const testpicture::Picture mem = testpicture::drawActiveLayout(*m_db, "rtl_final_mem", 640, 480);
  ASSERT_EQ(whole.width(), mem.width());
  int inked = 0, missing = 0;
  for (long row = 0; row < mem.height(); ++row)
    for (long x = 0; x < mem.width(); ++x) {
      // The text's band, above the line of "ABC".
      if (mem.rgb(x, row) == 0) continue;
      long c0 = 0, r0 = 0, c1 = 0, r1 = 0;
      mem.pixelOf(-1.0, 12.0, c0, r0);
      mem.pixelOf(40.0, -1.0, c1, r1);
      if (row < r0 || row > r1 || x < c0 || x > c1) continue;
      ++inked;
      if (whole.rgb(x, row) == 0) ++missing;
    }
  ASSERT_GT(inked, 100);
  EXPECT_LT(missing, inked / 20) << missing << " of " << inked;
}

// The decorated MText and the plain one share their extents (a long line sets them): the
// decorated one has ink a fifth of the text height left of its column, down the length of
// "UNDER", where the plain one has none, and more ink in all.
TEST_F(TextDirectionPicture, AVerticalMTextShowsItsLinesBesideAndThroughItsColumn) {
  const std::string decorated = reproducer("mtext_decor_vertical.dxf"), plain = reproducer("mtext_plain_vertical.dxf");
  if (decorated.empty() || plain.empty()) {
    std::cout << "[  SKIPPED ] the vertical MText reproducers are absent\n";
    return;
  }
  ASSERT_TRUE(loadBytes(decorated));
  const testpicture::Picture withLines = testpicture::drawActiveLayout(*m_db, "mtext_decor_vertical", 640, 480);
  ASSERT_TRUE(loadBytes(plain));
  const testpicture::Picture without = testpicture::drawActiveLayout(*m_db, "mtext_plain_vertical", 640, 480);
  // The text is 5 high: the underline stands at x = -1 beside "UNDER", from y = 0 down.
  EXPECT_GT(withLines.drawnIn(-1.6, -22.0, -0.4, -2.0), 10);
  EXPECT_EQ(without.drawnIn(-1.6, -22.0, -0.4, -2.0), 0);
  EXPECT_GT(withLines.drawnIn(-2.0, -62.0, 8.0, 2.0), without.drawnIn(-2.0, -62.0, 8.0, 2.0));
}

}  // namespace text_text_direction_picture_test
