// The layout of multi-line text: line breaks at the reference width, paragraphs, tabs and the
// placement by the attachment point, measured on small texts in the drawing's standard style.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "geometry/bounds/OdGeExtents3d.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "platform/fonts/FontMatcher.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/text/MTextTestSupport.h"
#include "text/entities/OdDbText.h"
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
      {"a blank left alone after an overflow gives way", u"aaaaaaaaaaaa{\\C1; }bbbbbbbbbbbb", one, 2},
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

// East-Asian characters drawn for a stroke font (its big font nowhere) fill a big font's cell, as
// wide as the text is high: a line breaks between them only where it is full.
TEST_F(MTextLayout, EastAsianTextBreaksBetweenCharactersOnlyWhereTheLineIsFull) {
  if (!FontMatcher::faceCovering(0x623F) || !FontMatcher::faceCovering(0x95F4)) {
    std::printf("no installed font draws the characters; test skipped\n");
    return;
  }
  struct Case {
    double width;  // in text heights
    int lines;
  };
  for (const Case& c : {Case{2.5, 1}, Case{1.5, 2}, Case{0.0, 1}}) {
    SCOPED_TRACE(c.width);
    OdDbMTextPtr m = make(u"\u623F\u95F4", c.width * kHeight);
    EXPECT_EQ(lineCount(m.get()), c.lines);
  }
  EXPECT_NEAR(widthOf(u"\u623F\u95F4"), 2.0 * kHeight, 0.25 * kHeight);
}

TEST_F(MTextLayout, TableCellsBreakLongWordsBetweenCharacters) {
  const double four = widthOf(u"aaaa");
  OdDbMTextPtr m = make(u"aaaaaaaaaa");
  OdMTextRendererData params = *OdDbMTextImpl::getImpl(m.get());
  params.referenceWidth = four * 1.01;
  params.tableCell = true;
  OdGiTextStyle style;
  OdDbMTextImpl::getImpl(m.get())->baseStyle(style);
  OdArray<MTextFragment> f;
  layoutMTextPlain(m_db, params, style, 0xC0000000u, f);
  ASSERT_EQ(f.size(), 3u);
  // Four characters fit a line by their ink; the rest goes on the last line.
  const int lengths[] = {4, 4, 2};
  for (unsigned i = 0; i < f.size(); ++i) EXPECT_EQ(f[i].text.getLength(), lengths[i]) << i;

  // Outside a table cell the word overflows on one line.
  params.tableCell = false;
  OdArray<MTextFragment> whole;
  layoutMTextPlain(m_db, params, style, 0xC0000000u, whole);
  EXPECT_EQ(whole.size(), 1u);
}

TEST_F(MTextLayout, SplitGuessNeverDividesByNothing) {
  struct Case {
    int count;
    double width, limit;
    int guess;
  };
  const Case cases[] = {
      {5, 0.0, 1.0, 5},  // no advance: the characters are taken whole
      {5, std::nan(""), 1.0, 5},  // nor an advance that is not a number
      {10, 10.0, 2.0, 3},  // 1.5 times the limit over the average advance
      {10, 10.0, 0.1, 1},  // at least one character
      {10, 10.0, 1e300, 10},  // never more than there are
  };
  for (const Case& c : cases) EXPECT_EQ(firstSplitGuess(c.count, c.width, c.limit), c.guess) << c.width;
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
      {1, 0.0, -kHeight},   {2, -w / 2.0, -kHeight}, {3, -w, -kHeight}, {5, -w / 2.0, H / 2.0 - kHeight},
      {9, -w, H - kHeight},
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

// An empty paragraph between two others is a line of the text's height, under either line
// spacing rule: its break stands as tall as the text it is in.
TEST_F(MTextLayout, AnEmptyParagraphIsALineOfTheTextHeight) {
  for (int rule : {1, 2}) {
    SCOPED_TRACE(rule);
    OdDbMTextPtr two = make(u"aaaa\\Pbbbb"), three = make(u"aaaa\\P\\Pbbbb");
    two->setLineGapRule(rule);
    three->setLineGapRule(rule);
    EXPECT_NEAR(three->measuredHeight() - two->measuredHeight(), 5.0 * kHeight / 3.0, 0.05 * kHeight);
    // So is the empty last line that a trailing line feed gives (the first line's depth below its
    // base line aside).
    OdDbMTextPtr one = make(u"aaaa"), fed = make(u"aaaa\n");
    one->setLineGapRule(rule);
    fed->setLineGapRule(rule);
    EXPECT_NEAR(fed->measuredHeight() - one->measuredHeight(), 5.0 * kHeight / 3.0, 0.1 * kHeight);
  }
}

// A tab whose stop lies beyond the line: after text it wraps with the word that follows it, which
// starts the next line (where the tab, still beyond, goes); starting a line it goes at once.
TEST_F(MTextLayout, ATabBeyondTheLineWrapsOrGoes) {
  struct Case {
    const char* name;
    const char16_t* contents;
    int lines;
  };
  const Case cases[] = {
      {"after text", u"a\tb", 2},
      {"starting the line", u"\tb", 1},
      {"after text, alone: it goes on to the next line", u"a\t", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMTextPtr m = make(c.contents, 3.0 * kHeight);  // the first stop, four heights in, is beyond
    EXPECT_EQ(lineCount(m.get()), c.lines);
    const OdArray<MTextFragment>& f = fragments(m.get());
    ASSERT_FALSE(f.isEmpty());
    // The b starts its line: nothing of the tab is left in front of it.
    for (const MTextFragment& piece : f) {
      if (piece.text == OdString(u"b")) {
        EXPECT_NEAR(piece.location.x, f[0].location.x, kHeight * 0.2);
      }
    }
  }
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

namespace {

struct Walk {
  std::vector<MTextFragmentRecord> records;
  std::size_t stopAfter = 1000;
};

int keep(const MTextFragmentRecord* record, void* data) {
  Walk* walk = static_cast<Walk*>(data);
  walk->records.push_back(*record);
  return walk->records.size() < walk->stopAfter ? 1 : 0;
}

std::string narrowText(const OdString& s) {
  std::string out;
  for (int i = 0; i < s.getLength(); ++i) out += static_cast<char>(s.codeUnitAt(i));
  return out;
}

}  // namespace

TEST_F(MTextLayout, FragmentWalkHandsOutEachFragmentUntilStopped) {
  OdDbMTextPtr m = make(u"aa\\P\\Lb\\l\\C1;cc\\L\t\\ldd{\\Fcustom.shx;ee}ff");
  m->setInsertionPoint(OdGePoint3d(10, 20, 0));
  Walk walk;
  m->enumerateFragments(keep, &walk);
  const OdArray<MTextFragment>& f = fragments(m.get());
  ASSERT_EQ(walk.records.size(), f.size());
  std::vector<std::string> texts;
  for (const MTextFragmentRecord& r : walk.records) texts.push_back(narrowText(r.text));
  const std::vector<std::string> expected = {"aa", "b", "cc", "\t", "dd", "ee", "ff"};
  ASSERT_EQ(texts.size(), expected.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i], expected[i]) << i;
    EXPECT_TRUE(walk.records[i].location.isEqualTo(f[i].location)) << i;
    EXPECT_NEAR(walk.records[i].textHeight, kHeight, 1e-12) << i;
  }
  EXPECT_TRUE(walk.records[0].lineEnd);
  EXPECT_FALSE(walk.records.back().lineEnd);
  EXPECT_LT(walk.records[1].location.y, walk.records[0].location.y);
  // The underline runs under the underlined fragment only.
  EXPECT_TRUE(walk.records[1].underlined);
  EXPECT_FALSE(walk.records[0].underlined);
  EXPECT_GT(walk.records[1].underline[1].x, walk.records[1].underline[0].x);
  EXPECT_NE(walk.records[2].color, walk.records[0].color) << "the colour code reaches the record";
  // Font changes: the MText's fonts, then another font, then the MText's again.
  EXPECT_EQ(walk.records[0].fontChange, 0);
  EXPECT_EQ(walk.records[4].fontChange, 0);
  EXPECT_EQ(walk.records[5].fontChange, 2);
  EXPECT_EQ(walk.records[6].fontChange, 1);
  EXPECT_GT(walk.records[0].extents[0], 0.0);
  // A callback answering 0 ends the walk.
  Walk first;
  first.stopAfter = 2;
  m->enumerateFragments(keep, &first);
  EXPECT_EQ(first.records.size(), 2u);
  // An empty MText hands out nothing.
  Walk none;
  make(u"")->enumerateFragments(keep, &none);
  EXPECT_TRUE(none.records.empty());
}

TEST_F(MTextLayout, NonBreakingSpaceCodes) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  for (const Case& c : {Case{u"a\\~b", u"a\u00A0b"}, Case{u"a\\\\~b", u"a\\\\~b"}, Case{u"\\", u"\\"}})
    EXPECT_TRUE(resolveNonBreakingSpaceCodes(OdString(c.in)) == OdString(c.out));

  // Contents of a million units are rewritten in one pass (a unit at a time into a string of
  // exact size took minutes): "x\~" becomes two units, "\\~" stays three.
  std::u16string big;
  while (big.size() < 1000000) big += u"x\\~\\\\~";
  const OdString out = resolveNonBreakingSpaceCodes(OdString(big.c_str(), static_cast<int>(big.size())));
  const int groups = static_cast<int>(big.size() / 6);
  ASSERT_EQ(out.getLength(), groups * 5);
  for (int g : {0, groups / 2, groups - 1}) {
    EXPECT_EQ(out.codeUnitAt(5 * g + 1), OdChar(0x00A0));
    EXPECT_EQ(out.codeUnitAt(5 * g + 4), u'~');
  }
}

bool near(const OdGePoint3d& a, const OdGePoint3d& b, double tol = 1e-9) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

TEST_F(MTextLayout, TextBoxCoversTheReferenceWidthAndAllColumns) {
  struct Case {
    const char* name;
    int columnType, columnCount;
    double columnWidth, gutter, expectedWidth;
  };
  const Case cases[] = {
      {"no columns", 0, 0, 0.0, 0.0, 10.0},
      {"two static columns", 1, 2, 10.0, 1.0, 21.0},
      {"two dynamic columns", 2, 2, 10.0, 1.0, 21.0},
      {"one column", 1, 1, 10.0, 1.0, 10.0},
      // Measured as the most the setter accepts, 100.
      {"a count of 2^31", 1, 2147483647, 10.0, 1.0, 100.0 * 10.0 + 99.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMTextPtr m = make(u"abc", 10.0);
    MTextColumns& columns = OdDbMTextImpl::getImpl(m.get())->m_columns;
    columns.type = c.columnType;
    columns.count = c.columnCount;
    columns.width = c.columnWidth;
    columns.gutter = c.gutter;
    OdArray<OdGePoint3d> corners;
    m->boxCorners(corners);
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_NEAR(corners[1].x - corners[0].x, c.expectedWidth, 1e-6);
    EXPECT_NEAR(corners[0].y - corners[2].y, m->measuredHeight(), 1e-9);
    if (c.columnCount > 1) {
      EXPECT_NEAR(m->measuredWidth(), c.expectedWidth, 1e-6);
    }
    OdGeExtents3d extents;
    EXPECT_EQ(m->geometricExtents(extents), eOk);
    EXPECT_NEAR(extents.maxPoint().x - extents.minPoint().x, c.expectedWidth, 1e-6);
  }
  // Empty contents under the at-least style: as wide as the reference width, one text height high.
  OdDbMTextPtr empty = make(u"", 10.0);
  empty->setLineGapRule(1);
  OdArray<OdGePoint3d> corners;
  empty->boxCorners(corners);
  EXPECT_NEAR(corners[1].x - corners[0].x, 10.0, 1e-9);
  EXPECT_NEAR(corners[0].y - corners[2].y, kHeight, 1e-9);
}

TEST_F(MTextLayout, AttachmentChangeKeepsTheTextInPlace) {
  const double C = kHeight + kHeight / 3.0;  // one line, exactly
  struct Case {
    const char* name;
    OdGeVector3d normal, xDirection;
    int from, to;
    OdGePoint3d moved;
  };
  const Case cases[] = {
      {"1 to 9", OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 1, 9, OdGePoint3d(10, -C, 0)},
      {"9 to 1", OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 9, 1, OdGePoint3d(-10, C, 0)},
      {"1 to 5 turned a quarter", OdGeVector3d(0, 0, 1), OdGeVector3d(0, 1, 0), 1, 5, OdGePoint3d(C / 2, 5, 0)},
      // A text standing in the world yz plane moves in that plane, not in world x and y.
      {"1 to 9 in the yz plane", OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 1, 9, OdGePoint3d(0, 10, -C)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMTextPtr m = make(u"abc", 10.0, c.from);
    m->setPlaneNormal(c.normal);
    m->setXAxisDirection(c.xDirection);
    OdArray<OdGePoint3d> before, after;
    m->boxCorners(before);
    EXPECT_EQ(m->setAttachmentKeepingPosition(c.to), eOk);
    EXPECT_EQ(m->anchorPoint(), c.to);
    EXPECT_TRUE(near(m->insertionPoint(), c.moved, 1e-9));
    m->boxCorners(after);
    for (unsigned i = 0; i < 4; ++i) EXPECT_TRUE(near(before[i], after[i], 1e-9)) << i;
  }
  OdDbMTextPtr m = make(u"abc", 10.0, 4);
  EXPECT_EQ(m->setAttachmentKeepingPosition(10), eInvalidInput);
  EXPECT_EQ(m->setAttachmentKeepingPosition(4), eOk);
  EXPECT_EQ(m->anchorPoint(), 4);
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
  void drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) override {
    polygons.emplace_back(points, points + count);
  }
  std::vector<std::vector<OdGePoint3d>> polygons;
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

TEST_F(MTextLayout, BackgroundFramesGrowByTheirBorder) {
  struct Case {
    const char* name;
    double scale;
    double grow, extraLeft, extraTop;
  };
  // Text height 2: 1.5 grows by 1; -1.25 by 0.5 and 3.6 further left; -2.2 by 0.2 and 1.6 higher.
  const Case cases[] = {{"1.5", 1.5, 1.0, 0.0, 0.0}, {"-1.25", -1.25, 0.5, 3.6, 0.0}, {"-2.2", -2.2, 0.2, 0.0, 1.6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMTextPtr m = make(u"abc", 10.0);
    m->setMaskFilled(true);
    m->setMaskBorderScale(c.scale);
    OdArray<OdGePoint3d> box;
    m->boxCorners(box);
    TextCalls draw;
    m->produceWorldGeometryImpl(&draw);
    ASSERT_EQ(draw.polygons.size(), 1u);
    const std::vector<OdGePoint3d>& q = draw.polygons[0];
    ASSERT_EQ(q.size(), 4u);
    EXPECT_TRUE(near(q[0], box[0] + OdGeVector3d(-c.grow - c.extraLeft, c.grow + c.extraTop, 0)));
    EXPECT_TRUE(near(q[2], box[3] + OdGeVector3d(c.grow, -c.grow, 0)));
  }
}

TEST_F(MTextLayout, BackgroundsOfBadValuesDrawNothingOrStayBounded) {
  OdDbMTextPtr m = make(u"abc", 10.0);
  m->setMaskFilled(true);
  OdDbMTextImpl* p = OdDbMTextImpl::getImpl(m.get());
  p->m_background.borderScale = std::nan("");  // as a DXF group 45 may give it
  TextCalls draw;
  m->produceWorldGeometryImpl(&draw);
  EXPECT_TRUE(draw.polygons.empty());
  EXPECT_EQ(draw.calls.size(), 1u);

  // Two static columns of width 4 and gutter 1 from x = 0, then a column count of 2^31 - 1.
  p->m_background.borderScale = 1.0;
  p->m_columns.type = 1;
  p->m_columns.count = 2;
  p->m_columns.width = 4.0;
  p->m_columns.gutter = 1.0;
  TextCalls columns;
  m->produceWorldGeometryImpl(&columns);
  ASSERT_EQ(columns.polygons.size(), 2u);
  EXPECT_NEAR(columns.polygons[0][0].x, 0.0, 1e-9);
  EXPECT_NEAR(columns.polygons[0][2].x, 4.0, 1e-9);
  EXPECT_NEAR(columns.polygons[1][0].x, 5.0, 1e-9);
  EXPECT_NEAR(columns.polygons[1][2].x, 9.0, 1e-9);
  p->m_columns.count = 2147483647;
  TextCalls many;
  m->produceWorldGeometryImpl(&many);
  EXPECT_FALSE(many.polygons.empty());
  EXPECT_LT(many.polygons.size(), 100000u);
}

TEST_F(MTextLayout, ColumnBackgroundsCoverTheColumnsTheTextFills) {
  struct Case {
    const char* name;
    OdInt32 type;
    const char16_t* contents;
    std::size_t frames;
  };
  // Three columns of width 4 (two letters wide): static ones all show; dynamic ones only as far
  // as the text goes.
  const Case cases[] = {{"static", 1, u"ab", 3},
                        {"dynamic, one column of text", 2, u"ab", 1},
                        {"dynamic, two columns of text", 2, u"ab\\Nde", 2}};
  for (const Case& c : cases) {
    OdDbMTextPtr m = make(c.contents, 4.0);
    m->setMaskFilled(true);
    m->setMaskBorderScale(1.0);
    OdDbMTextImpl* p = OdDbMTextImpl::getImpl(m.get());
    p->m_columns.type = c.type;
    p->m_columns.autoHeight = true;
    p->m_columns.count = 3;
    p->m_columns.width = 4.0;
    p->m_columns.gutter = 1.0;
    p->dropCache();
    TextCalls draw;
    m->produceWorldGeometryImpl(&draw);
    ASSERT_EQ(draw.polygons.size(), c.frames) << c.name;
    for (std::size_t i = 0; i < draw.polygons.size(); ++i) {
      EXPECT_NEAR(draw.polygons[i][0].x, 5.0 * static_cast<double>(i), 1e-9) << c.name;
      EXPECT_LT(draw.polygons[i][1].y, draw.polygons[i][0].y) << c.name << ": a frame of some height";
    }
  }
}

TEST_F(MTextLayout, ExplodeGivesOneTextPerFragment) {
  OdDbMTextPtr m = make(u"aaaa\\Pbbbb\\P  \\Pcccc");
  m->setInsertionPoint(OdGePoint3d(1, 2, 0));
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(m->explodeDefault(pieces), eOk);
  // The line of blanks gives no text.
  ASSERT_EQ(pieces.size(), 3u);
  const char16_t* const expected[] = {u"aaaa", u"bbbb", u"cccc"};
  for (unsigned i = 0; i < 3; ++i) {
    OdDbTextPtr text = OdDbTextPtr::cast(pieces[i].get());
    ASSERT_FALSE(text.isNull()) << i;
    EXPECT_TRUE(text->plainString() == OdString(expected[i])) << i;
    EXPECT_EQ(text->charHeight(), kHeight);
    EXPECT_TRUE(text->textEntityStyle() == m->textEntityStyle());
  }
  EXPECT_NEAR(OdDbTextPtr::cast(pieces[2].get())->basePoint().y, 2 - kHeight - 3 * 5.0 * kHeight / 3.0, 1e-9);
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

// The one MText of the text samples wraps alike in every version.
TEST_F(MTextLayout, TextSamplesWrapAlikeInEveryVersion) {
  const char* const files[] = {"2000_Text.dwg", "2004_Text.dwg", "2007_Text.dwg",
                               "2007_Text.dxf", "2010_Text.dwg", "2013_Text.dwg"};
  if (!corpus::find(files[0])) GTEST_SKIP() << "the shared test drawings are not available";
  int first = -1;
  for (const char* file : files) {
    SCOPED_TRACE(file);
    int error = 0;
    OdDbDatabasePtr db = corpus::loadDrawing(file, error);
    ASSERT_FALSE(db.isNull()) << error;
    const std::vector<OdDbMTextPtr> texts = mtexttest::modelSpaceMTexts(db.get());
    ASSERT_EQ(texts.size(), 1u);
    std::set<long long> baselines;
    const OdArray<MTextFragment>& f = OdDbMTextImpl::getImpl(texts[0].get())->m_fragments;
    texts[0]->measuredHeight();
    for (unsigned i = 0; i < f.size(); ++i) baselines.insert(std::llround(f[i].location.y * 1e6));
    const int lines = static_cast<int>(baselines.size());
    if (first < 0) first = lines;
    EXPECT_EQ(lines, first);
    EXPECT_LE(texts[0]->measuredWidth(), texts[0]->boxWidth() + 1e-9);
  }
}

}  // namespace

TEST_F(MTextLayout, VerticalTextStandsItsLinesSideBySide) {
  // Two paragraphs, exactly spaced with factor 1: the second line lies 2h to the right.
  OdDbMTextPtr m = make(u"ab\\Pcd");
  m->setFlowMode(3);
  const OdArray<MTextFragment>& f = fragments(m.get());
  ASSERT_EQ(f.size(), 2u);
  EXPECT_TRUE(OdDbMTextImpl::getImpl(m.get())->vertical);
  EXPECT_NEAR(f[1].location.x - f[0].location.x, 2.0 * kHeight, 1e-9);
  // The width runs from the first line to the far side of the last one.
  EXPECT_GE(m->measuredWidth(), 2.0 * kHeight);
  // Attachment 3: the block's right edge at the insertion point.
  const double width = m->measuredWidth();
  m->setAnchorPoint(3);
  const OdArray<MTextFragment>& right = fragments(m.get());
  ASSERT_EQ(right.size(), 2u);
  EXPECT_NEAR(right[0].location.x, -width, kHeight * 0.5);
  EXPECT_NEAR(right[1].location.x - right[0].location.x, 2.0 * kHeight, 1e-9);

  // Flow by style with a horizontal style lays out horizontally.
  m->setFlowMode(5);
  fragments(m.get());
  EXPECT_FALSE(OdDbMTextImpl::getImpl(m.get())->vertical);
}

// Vertical lines hang from the insertion point by their own length: an attachment change moves the
// point by the laid-out height, so the text stays where it was, whatever the reference width.
TEST_F(MTextLayout, AVerticalAttachmentChangeMovesByTheLaidOutHeight) {
  OdDbMTextPtr m = make(u"abc", 10.0, 1);
  m->setFlowMode(3);
  const OdGePoint3d before = fragments(m.get())[0].location;
  const double u = m->measuredHeight(), w = m->measuredWidth();
  ASSERT_GT(u, 0.0);
  ASSERT_LT(u, 10.0 - 1e-6);  // shorter than the reference width, which the box spans
  EXPECT_EQ(m->setAttachmentKeepingPosition(9), eOk);
  EXPECT_TRUE(near(m->insertionPoint(), OdGePoint3d(w, -u, 0), 1e-9));
  EXPECT_TRUE(near(fragments(m.get())[0].location, before, 1e-9));
  EXPECT_EQ(m->setAttachmentKeepingPosition(5), eOk);
  EXPECT_TRUE(near(m->insertionPoint(), OdGePoint3d(w / 2, -u / 2, 0), 1e-9));
  EXPECT_TRUE(near(fragments(m.get())[0].location, before, 1e-9));
}

TEST_F(MTextLayout, VerticalLinesShorterThanARunKeepEveryRunOnALineOfItsOwn) {
  struct Case {
    const char* name;
    const char16_t* contents;
    double width;
  };
  const Case cases[] = {
      {"a width below every run", u"abc def ghi", kHeight / 5.0 + 1e-3},
      {"no width never wraps", u"abc def ghi", 0.0},
      {"breaks only", u"\\P\\P\\P", 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMTextPtr m = make(c.contents, c.width);
    m->setFlowMode(3);
    const OdArray<MTextFragment>& f = fragments(m.get());
    EXPECT_LE(f.size(), 11u);
    EXPECT_TRUE(std::isfinite(m->measuredWidth()));
    EXPECT_TRUE(std::isfinite(m->measuredHeight()));
    for (const MTextFragment& fragment : f) EXPECT_TRUE(std::isfinite(fragment.location.x));
  }
}

// The box a zoom frames stays finite where the text's numbers are, up to the largest height a
// number holds; below the heights whose lines run past it, it is the text's own.
TEST_F(MTextLayout, TheBoxOfAHugeTextStaysFinite) {
  for (double h : {1.0, 1e155, 1e300, 1.7e308}) {
    for (int attachment : {1, 5, 9}) {
      SCOPED_TRACE(testing::Message() << "height " << h << ", attachment " << attachment);
      OdDbMTextPtr m = make(u"abc\\Pdef", 0.0, attachment);
      m->setCharHeight(h);
      OdGeExtents3d extents;
      ASSERT_EQ(m->geometricExtents(extents), eOk);
      for (const OdGePoint3d& p : {extents.minPoint(), extents.maxPoint()})
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
      EXPECT_LE(extents.minPoint().y, 0.0);
      EXPECT_GE(extents.maxPoint().y, 0.0);
      if (h <= 1e300) {
        EXPECT_NEAR((extents.maxPoint().y - extents.minPoint().y) / m->measuredHeight(), 1.0, 1e-9);
      }
    }
  }
}

}  // namespace text_m_text_layout_test
