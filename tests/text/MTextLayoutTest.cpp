// The layout of multi-line text: line breaks at the reference width, paragraphs, tabs and the
// placement by the attachment point, measured on small texts in the drawing's standard style.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "gi/interfaces/OdGiWorldDraw.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/text/MTextTestSupport.h"
#include "text/mtext/OdDbMText.h"
#include "text/mtext/OdDbMTextImpl.h"
#include "text/mtext/OdMTextLayout.h"

namespace text_m_text_layout_test {

namespace {

constexpr double kHeight = 2.0;

class MTextLayout : public NewDatabaseFixture {
 protected:
  OdDbMTextPtr make(const char16_t* contents, double width = 0.0, int attachment = 1) {
    OdDbMTextPtr m = OdDbMText::createObject();
    m->applyDatabaseDefaults(m_db);
    m->setCharHeight(kHeight);
    m->setLineGapRule(2);  // exactly: the height tells the number of lines whatever the font
    m->setRawContents(OdString(contents));
    m->setBoxWidth(width);
    m->setAnchorPoint(attachment);
    return m;
  }
  static const OdArray<MTextFragment>& fragments(const OdDbMText* m) {
    m->measuredHeight();
    return OdDbMTextImpl::getImpl(m)->m_fragments;
  }
  // Lines of the exactly style: h for the first, 5/3 h for each further one, h/3 below the last.
  static int lineCount(const OdDbMText* m) {
    const double h = kHeight;
    return static_cast<int>(std::lround((m->measuredHeight() - h / 3.0 - h) / (5.0 * h / 3.0))) + 1;
  }
  double widthOf(const char16_t* text) { return make(text)->measuredWidth(); }
};

TEST_F(MTextLayout, LinesBreakAtTheReferenceWidth) {
  const double one = widthOf(u"aaaa"), two = widthOf(u"aaaa bbbb");
  ASSERT_GT(one, 0.0) << "the standard style measures nothing";
  struct Case {
    const char* name;
    const char16_t* contents;
    double width;
    int lines;
  };
  const Case cases[] = {
      {"no width", u"aaaa bbbb", 0.0, 1},
      {"wide enough", u"aaaa bbbb", two * 1.5, 1},
      {"between the words", u"aaaa bbbb", (one + two) / 2.0, 2},
      {"a tenth of the height never wraps", u"aaaa bbbb", kHeight / 10.0, 1},
      {"a word wider than the line overflows alone", u"aaaaaaaaaaaa b", one, 2},
      {"paragraphs", u"aaaa\\Pbbbb", 0.0, 2},
      {"an empty paragraph between", u"aaaa\\P\\Pbbbb", 0.0, 3},
      {"a trailing paragraph end", u"aaaa\\P", 0.0, 1},
      {"a line feed", u"aaaa\nbbbb", 0.0, 2},
  };
  for (const Case& c : cases) {
    OdDbMTextPtr m = make(c.contents, c.width);
    EXPECT_EQ(lineCount(m.get()), c.lines) << c.name;
  }
}

TEST_F(MTextLayout, WrappedLinesStartAtTheLeftAndLoseTheirTrailingBlank) {
  const double one = widthOf(u"aaaa"), two = widthOf(u"aaaa bbbb");
  OdDbMTextPtr m = make(u"aaaa bbbb", (one + two) / 2.0);
  const OdArray<MTextFragment>& f = fragments(m.get());
  ASSERT_EQ(f.size(), 2u);
  EXPECT_TRUE(f[0].text == OdString(u"aaaa"));
  EXPECT_TRUE(f[1].text == OdString(u"bbbb"));
  EXPECT_NEAR(f[0].location.x, f[1].location.x, 1e-9);
  // First baseline one height below the top, the next 5/3 of the height lower.
  EXPECT_NEAR(f[0].location.y, -kHeight, 1e-9);
  EXPECT_NEAR(f[1].location.y, -kHeight - 5.0 * kHeight / 3.0, 1e-9);
  EXPECT_NEAR(m->measuredWidth(), one, 1e-9);
}

TEST_F(MTextLayout, AttachmentPlacesTheBlock) {
  const double w = widthOf(u"abc");
  const double H = kHeight + kHeight / 3.0;  // one line, exactly
  struct Case {
    int attachment;
    double x, baseline;
  };
  const Case cases[] = {
      {1, 0.0, -kHeight},          {2, -w / 2.0, -kHeight},          {3, -w, -kHeight},
      {5, -w / 2.0, H / 2.0 - kHeight}, {9, -w, H - kHeight},
  };
  for (const Case& c : cases) {
    OdDbMTextPtr m = make(u"abc", 0.0, c.attachment);
    const OdArray<MTextFragment>& f = fragments(m.get());
    ASSERT_EQ(f.size(), 1u) << c.attachment;
    EXPECT_NEAR(m->measuredHeight(), H, 1e-9);
    EXPECT_NEAR(f[0].location.y, c.baseline, 1e-9) << c.attachment;
    // The left bearing of the first glyph shifts the start a little; the width is far larger.
    EXPECT_NEAR(f[0].location.x, c.x, w * 0.2) << c.attachment;
  }
}

TEST_F(MTextLayout, TabsStopAtTheParagraphInterval) {
  // The default interval is four text heights.
  OdDbMTextPtr m = make(u"a\tb");
  const OdArray<MTextFragment>& f = fragments(m.get());
  ASSERT_EQ(f.size(), 2u);
  EXPECT_NEAR(f[1].location.x, 4.0 * kHeight, kHeight * 0.2);
}

TEST_F(MTextLayout, FragmentsLieInThePlaneOfTheText) {
  OdDbMTextPtr m = make(u"aaaa\\Pbbbb");
  m->setInsertionPoint(OdGePoint3d(10, 20, 0));
  m->setXAxisDirection(OdGeVector3d(0, 1, 0));
  const OdArray<MTextFragment>& f = fragments(m.get());
  ASSERT_EQ(f.size(), 2u);
  // Lines go down the text's own y axis, which is world -x here.
  EXPECT_NEAR(f[0].location.x, 10 + kHeight, 1e-9);
  EXPECT_NEAR(f[1].location.x, 10 + kHeight + 5.0 * kHeight / 3.0, 1e-9);
}

TEST_F(MTextLayout, NonBreakingSpaceCodes) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  for (const Case& c : {Case{u"a\\~b", u"a\u00A0b"}, Case{u"a\\\\~b", u"a\\\\~b"}, Case{u"\\", u"\\"}})
    EXPECT_TRUE(resolveNonBreakingSpaceCodes(OdString(c.in)) == OdString(c.out));
}

// Receives the text calls of a drawing.
class TextCalls : public OdGiWorldGeometry, public OdGiWorldDraw {
 public:
  std::vector<std::pair<OdGePoint3d, OdString>> calls;
  void addReference() override {}
  void releaseReference() override {}
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d&, const OdGeVector3d&, const OdChar* text,
                      OdInt32 length, bool, const OdGiTextStyle*) override {
    calls.emplace_back(position, OdString(text, length));
  }
  OdGiWorldGeometry* worldGeometry() const override { return const_cast<TextCalls*>(this); }
};

TEST_F(MTextLayout, DrawingSendsOneTextCallPerFragment) {
  OdDbMTextPtr m = make(u"aaaa\\Pbbbb");
  TextCalls draw;
  m->produceWorldGeometryImpl(&draw);
  ASSERT_EQ(draw.calls.size(), 2u);
  EXPECT_TRUE(draw.calls[1].second == OdString(u"bbbb"));
  EXPECT_NEAR(draw.calls[1].first.y, -kHeight - 5.0 * kHeight / 3.0, 1e-9);
}

// The eight MText of the inline-code sample lay out with finite sizes.
TEST_F(MTextLayout, InlineCodesOfTheSampleLayOutFinitely) {
  const std::string file = "ezdxf_mtext_complex_inline_codes.dxf";
  if (!corpus::find(file)) GTEST_SKIP() << "the shared test drawings are not available";
  int error = 0;
  OdDbDatabasePtr db = corpus::loadDrawing(file, error);
  ASSERT_FALSE(db.isNull()) << error;
  const std::vector<OdDbMTextPtr> texts = mtexttest::modelSpaceMTexts(db.get());
  EXPECT_EQ(texts.size(), 8u);
  for (const OdDbMTextPtr& m : texts) {
    EXPECT_TRUE(std::isfinite(m->measuredWidth()));
    EXPECT_TRUE(std::isfinite(m->measuredHeight()));
    EXPECT_GT(m->measuredHeight(), 0.0);
  }
}

}  // namespace

}  // namespace text_m_text_layout_test
