// Placing laid-out MText: paragraph alignment against the block's attachment, justified and
// distributed lines, decoration lines and the fall-back font for characters a shape font lacks.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "runtime/services/OdFont.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/text/MTextTestSupport.h"
#include "tests/text/TextTestSupport.h"
#include "text/fonts/OdShxFont.h"
#include "text/mtext/OdDbMText.h"
#include "text/mtext/OdDbMTextImpl.h"
#include "text/mtext/OdMTextLayout.h"

namespace text_m_text_placement_test {

namespace {

constexpr double kHeight = 2.0;
constexpr double kWidth = 40.0;

std::vector<std::string> texts(const OdArray<MTextFragment>& f) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < f.size(); ++i) {
    std::string s;
    for (int k = 0; k < f[i].text.getLength(); ++k) s += static_cast<char>(f[i].text.codeUnitAt(k));
    out.push_back(s);
  }
  return out;
}

class MTextPlacement : public NewDatabaseFixture {
 protected:
  OdDbMTextPtr make(const char16_t* contents, double width = kWidth, int attachment = 1) {
    return mtexttest::makeMText(m_db, contents, kHeight, width, attachment);
  }
  static const OdArray<MTextFragment>& fragments(const OdDbMText* m) {
    m->measuredHeight();
    return OdDbMTextImpl::getImpl(m)->m_fragments;
  }
};

TEST_F(MTextPlacement, ParagraphAlignmentMovesTheLineWithinTheWidth) {
  // A paragraph aligned on its own lies where the block of that attachment would, moved by the
  // part of the width between the two.
  struct Case {
    const char* name;
    int attachment;
    const char16_t* code;
    int sameAs;
    double shift;  // in widths
  };
  const Case cases[] = {
      {"left block, centred paragraph", 1, u"\\pqc;", 2, 0.5},
      {"left block, right paragraph", 1, u"\\pqr;", 3, 1.0},
      {"left block, left paragraph", 1, u"\\pql;", 1, 0.0},
      {"centred block, left paragraph", 2, u"\\pql;", 1, -0.5},
      {"centred block, right paragraph", 2, u"\\pqr;", 3, 0.5},
      {"right block, left paragraph", 3, u"\\pql;", 1, -1.0},
      {"right block, centred paragraph", 3, u"\\pqc;", 2, -0.5},
      {"middle right block, centred paragraph", 6, u"\\pqc;", 5, -0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMTextPtr aligned = make((std::u16string(c.code) + u"abc def").c_str(), kWidth, c.attachment);
    OdDbMTextPtr plain = make(u"abc def", kWidth, c.sameAs);
    const OdArray<MTextFragment>& a = fragments(aligned.get());
    const OdArray<MTextFragment>& p = fragments(plain.get());
    ASSERT_EQ(a.size(), p.size());
    ASSERT_FALSE(a.isEmpty());
    for (unsigned i = 0; i < a.size(); ++i) {
      EXPECT_NEAR(a[i].location.x, p[i].location.x + c.shift * kWidth, 1e-9) << i;
      EXPECT_NEAR(a[i].location.y, p[i].location.y, 1e-9) << i;
    }
  }
}

TEST_F(MTextPlacement, EachParagraphAlignsOnItsOwnAndRightIndentsHoldItOff) {
  OdDbMTextPtr m = make(u"\\pqr;abc\\P\\pql;abc\\P\\pxr2,qr;abc");
  const OdArray<MTextFragment>& f = fragments(m.get());
  ASSERT_EQ(f.size(), 3u);
  OdDbMTextPtr right = make(u"abc", kWidth, 3);
  const double x = fragments(right.get())[0].location.x;
  EXPECT_NEAR(f[0].location.x, x + kWidth, 1e-9);
  // Paragraphs keep the alignment of the one before until they set their own; the third keeps
  // two text heights off the edge.
  EXPECT_NEAR(f[1].location.x, fragments(make(u"abc").get())[0].location.x, 1e-9);
  EXPECT_NEAR(f[2].location.x, x + kWidth - 2.0 * kHeight, 1e-9);
}

TEST_F(MTextPlacement, ParagraphsAlignWithinTheirColumn) {
  // Two static columns of width 10 with a gutter of 2: the paragraph after the column break
  // lies right-aligned in the second column.
  OdDbMTextPtr m = make(u"abc\\N\\pqr;abc", 10.0);
  MTextColumns& columns = OdDbMTextImpl::getImpl(m.get())->m_columns;
  columns.type = 1;
  columns.count = 2;
  columns.width = 10.0;
  columns.gutter = 2.0;
  m->setDefinedHeight(100.0);
  const OdArray<MTextFragment>& f = fragments(m.get());
  ASSERT_EQ(f.size(), 2u);
  OdDbMTextPtr right = make(u"abc", 10.0, 3);
  EXPECT_NEAR(f[1].location.x, fragments(right.get())[0].location.x + 12.0 + 10.0, 1e-9);
  // The first paragraph stays left in the first column.
  EXPECT_NEAR(f[0].location.x, fragments(make(u"abc", 10.0).get())[0].location.x, 1e-9);
}

TEST_F(MTextPlacement, JustifiedLinesReachTheWidthButTheLastLineDoesNot) {
  const double one = make(u"aaaa", 0.0)->measuredWidth();
  const double three = make(u"aaaa aaaa aaaa", 0.0)->measuredWidth();
  // Three words to a line, four lines' worth of words: the width leaves room to spread.
  const double width = three + one / 2.0;
  const char16_t* words = u"aaaa aaaa aaaa aaaa aaaa aaaa aaaa";
  OdDbMTextPtr justified = make((std::u16string(u"\\pqj;") + words).c_str(), width);
  OdDbMTextPtr plain = make(words, width);
  const OdArray<MTextFragment>& j = fragments(justified.get());
  const OdArray<MTextFragment>& p = fragments(plain.get());
  // Unspread, a line of one formatting is one fragment; spread, one per word with its spaces.
  ASSERT_EQ(texts(p), (std::vector<std::string>{"aaaa aaaa aaaa", "aaaa aaaa aaaa", "aaaa"}));
  ASSERT_EQ(j.size(), 7u);
  // On a spread line the first word stays, each later one moves by one more share of the room;
  // the last line (one word) stays where it was.
  const double step = (three - one) / 2.0;
  const double share = (j[2].location.x - p[0].location.x - 2.0 * step) / 2.0;
  EXPECT_GT(share, one / 8.0);
  for (unsigned i = 0; i < 6; ++i)
    EXPECT_NEAR(j[i].location.x - p[i / 3].location.x, (step + share) * (i % 3), 1e-9) << i;
  EXPECT_NEAR(j[6].location.x, p[2].location.x, 1e-9);
  EXPECT_TRUE(j[2].lineEnd && j[5].lineEnd);
  // The room spread is what the line lacked of the width.
  EXPECT_NEAR(2.0 * share, width - three, 1e-6);

  // A line with no gap to spread (a word longer than the line) keeps its paragraph's indent.
  OdDbMTextPtr lone = make(u"\\pxl2,qj;aaaaaaaaaaaa b", one);
  OdDbMTextPtr loneLeft = make(u"\\pxl2;aaaaaaaaaaaa b", one);
  ASSERT_EQ(fragments(lone.get()).size(), 2u);
  EXPECT_NEAR(fragments(lone.get())[0].location.x, fragments(loneLeft.get())[0].location.x, 1e-9);
  EXPECT_GT(fragments(lone.get())[0].location.x, kHeight);
}

TEST_F(MTextPlacement, DistributedLinesSpreadEveryCharacterAndNeverSqueeze) {
  const double natural = make(u"abc", 0.0)->measuredWidth();
  OdDbMTextPtr m = make(u"\\pqd;abc", kWidth);
  const OdArray<MTextFragment>& f = fragments(m.get());
  ASSERT_EQ(texts(f), (std::vector<std::string>{"a", "b", "c"}));
  // Two gaps share what the line lacks of the width; the last character ends at the width.
  const double gap1 = f[1].location.x - (f[0].location.x + f[0].width);
  const double gap2 = f[2].location.x - (f[1].location.x + f[1].width);
  EXPECT_NEAR(gap1, gap2, 1e-9);
  EXPECT_NEAR(gap1, (kWidth - natural) / 2.0, natural * 0.1);

  // Without a width there is nothing to spread over: the line keeps its own spacing rather than
  // having its characters pushed onto each other.
  struct Case {
    const char* name;
    double width;
  };
  for (const Case& c : {Case{"no width", 0.0}, Case{"narrower than the line", natural / 2.0}}) {
    SCOPED_TRACE(c.name);
    OdDbMTextPtr narrow = make(u"\\pqd;abc", c.width);
    const OdArray<MTextFragment>& n = fragments(narrow.get());
    ASSERT_EQ(texts(n), (std::vector<std::string>{"abc"}));
    EXPECT_NEAR(narrow->measuredWidth(), natural, 1e-9);
  }
}

TEST_F(MTextPlacement, VerticalAlignmentRaisesSmallRunsAgainstTheTallest) {
  struct Case {
    const char16_t* contents;
    double raise;  // in text heights
  };
  // The tall run is twice the height: centring raises the small one by half the difference,
  // topping by all of it.
  const Case cases[] = {{u"{\\H2x;B}{\\A0;a}", 0.0}, {u"{\\H2x;B}{\\A1;a}", 0.5}, {u"{\\H2x;B}{\\A2;a}", 1.0}};
  for (const Case& c : cases) {
    OdDbMTextPtr m = make(c.contents, 0.0);
    const OdArray<MTextFragment>& f = fragments(m.get());
    ASSERT_EQ(f.size(), 2u);
    EXPECT_NEAR(f[1].location.y - f[0].location.y, c.raise * kHeight, 1e-9) << c.raise;
  }
}

TEST_F(MTextPlacement, DecorationLinesEndAtTheLastVisibleCharacter) {
  const double abc = make(u"abc", 0.0)->measuredWidth();
  struct Case {
    const char* name;
    const char16_t* contents;
    bool under, over, strike;
  };
  const Case cases[] = {
      {"underline", u"\\Labc   ", true, false, false},
      {"overline", u"\\Oabc   ", false, true, false},
      {"strike-through", u"\\Kabc   ", false, false, true},
      {"all three", u"\\L\\O\\Kabc   ", true, true, true},
      {"a blank run after the word", u"\\Labc{\\H1.5x;   }", true, false, false},
      // Blank runs ending a line draw no line of any kind, and the word before them has its
      // lines cut back to its last letter.
      {"blank runs after the word", u"\\Kabc{\\H1.5x;   }{\\H1.2x;  }", false, false, true},
      {"the word's own blanks before a blank run", u"\\L\\Kabc   {\\H1.5x;  }", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMTextPtr m = make(c.contents, 0.0);
    const OdArray<MTextFragment>& f = fragments(m.get());
    ASSERT_FALSE(f.isEmpty());
    const MTextFragment& word = f[0];
    EXPECT_EQ(word.hasUnderline, c.under);
    EXPECT_EQ(word.hasOverline, c.over);
    EXPECT_EQ(word.hasStrikeThrough, c.strike);
    for (unsigned i = 1; i < f.size(); ++i)
      EXPECT_FALSE(f[i].hasUnderline || f[i].hasOverline || f[i].hasStrikeThrough) << "blank " << i;
    const double x = word.location.x, y = word.location.y;
    const auto check = [&](bool present, const OdGePoint3d& a, const OdGePoint3d& b, double yMin, double yMax) {
      if (!present) return;
      EXPECT_NEAR(a.x, x, abc * 0.2);
      EXPECT_NEAR(b.x, x + abc, abc * 0.2);
      EXPECT_LT(b.x, x + abc + kHeight * 0.5) << "runs under the trailing blanks";
      EXPECT_NEAR(a.y, b.y, 1e-12);
      EXPECT_GE(a.y, y + yMin);
      EXPECT_LE(a.y, y + yMax);
    };
    check(word.hasUnderline, word.lines().underlineStart, word.lines().underlineEnd, -kHeight, 0.0);
    check(word.hasOverline, word.lines().overlineStart, word.lines().overlineEnd, kHeight, 2.0 * kHeight);
    check(word.hasStrikeThrough, word.lines().strikeStart, word.lines().strikeEnd, kHeight / 2.0 - 1e-9,
          kHeight / 2.0 + 1e-9);
  }
}

TEST_F(MTextPlacement, UnderlinedTabsAndWrappedWordsCarryTheirLines) {
  // An underlined tab has a line from where it starts to its stop, at the text's underline.
  OdDbMTextPtr tab = make(u"\\La\tb", 0.0);
  const OdArray<MTextFragment>& t = fragments(tab.get());
  ASSERT_EQ(t.size(), 3u);
  EXPECT_TRUE(t[1].tab && t[1].text.isEmpty());
  ASSERT_TRUE(t[1].hasUnderline);
  EXPECT_NEAR(t[1].lines().underlineStart.x, t[0].location.x + t[0].width, 1e-9);
  EXPECT_NEAR(t[1].lines().underlineEnd.x, 4.0 * kHeight, kHeight * 0.3);
  EXPECT_NEAR(t[1].lines().underlineStart.y, t[0].lines().underlineStart.y, 1e-12);

  // A wrapped underlined line ends its line at its last letter, not under the space that the
  // line break took.
  const double one = make(u"aaaa", 0.0)->measuredWidth(), two = make(u"aaaa aaaa", 0.0)->measuredWidth();
  OdDbMTextPtr wrapped = make(u"\\Laaaa aaaa", (one + two) / 2.0);
  const OdArray<MTextFragment>& w = fragments(wrapped.get());
  ASSERT_EQ(texts(w), (std::vector<std::string>{"aaaa", "aaaa"}));
  EXPECT_NEAR(w[0].lines().underlineEnd.x - w[0].location.x, w[1].lines().underlineEnd.x - w[1].location.x, one * 0.1);
}

// A shape font of unit-wide letters and space: "j" starts its ink one unit left of its start,
// "k" has the same advance with no overhang, "p" starts its ink one unit in. Ten units to the text height.
std::string overhangFontCode() {
  static const std::string path = [] {
    const std::vector<OdUInt8> bytes = texttest::shapeFontFile({{32, "sp", {2, 0x20}},
                                                                {97, "a", {0x20}},
                                                                {106, "j", {2, 0x18, 1, 0x30}},
                                                                {107, "k", {0x20}},
                                                                {112, "p", {2, 0x10, 1, 0x10}}},
                                                               10);
    const std::string file = ::testing::TempDir() + "placement_overhang.shx";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
  }();
  return "\\F" + path + ";";
}

TEST_F(MTextPlacement, AWordReachingLeftOfItsStartPushesTheNextWordByThatMuch) {
  struct Case {
    const char* name;
    const char* contents;
    unsigned index;
    double x;
  };
  // Each letter and space is 2 units of 0.2 wide; "j" reaches 0.2 left of its start.
  // The colour keeps the word a fragment of its own: words of one formatting share one, and the
  // font then draws the overhang within it.
  const Case cases[] = {
      {"an overhanging word inside the line", "a {\\C1;j} a", 2, 1.4},
      {"the same advance without the overhang", "a {\\C1;k} a", 2, 1.2},
      // Starting the line, a shape font's word is moved in by its bearing, even a negative one,
      // and leaves no extra room after it.
      {"an overhanging word starting the line", "{\\C1;j} a", 1, 0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMTextPtr m = make(texttest::wide(overhangFontCode() + c.contents).c_str(), 0.0);
    const OdArray<MTextFragment>& f = fragments(m.get());
    ASSERT_GT(f.size(), c.index);
    EXPECT_NEAR(f[c.index].location.x, c.x, 1e-9);
  }
}

TEST_F(MTextPlacement, ATabFollowedByTextSitsAtItsStop) {
  // Underlined so that the tab keeps a fragment; the stop is four text heights in.
  const std::string font = overhangFontCode();
  OdDbMTextPtr m = make(texttest::wide("\\L" + font + "a\ta").c_str(), 0.0);
  const OdArray<MTextFragment>& f = fragments(m.get());
  ASSERT_EQ(f.size(), 3u);
  ASSERT_TRUE(f[1].tab);
  EXPECT_NEAR(f[1].location.x, 4.0 * kHeight, 1e-9);
  EXPECT_NEAR(f[2].location.x, 4.0 * kHeight, 1e-9);
  // Its line still runs from where it started to the stop.
  EXPECT_NEAR(f[1].lines().underlineStart.x, 0.4, 1e-9);
  EXPECT_NEAR(f[1].lines().underlineEnd.x, 4.0 * kHeight, 1e-9);
  // Two tabs: the first sits at its stop, the second at its own.
  OdDbMTextPtr two = make(texttest::wide("\\L" + font + "a\t\ta").c_str(), 0.0);
  const OdArray<MTextFragment>& t = fragments(two.get());
  ASSERT_EQ(t.size(), 4u);
  EXPECT_NEAR(t[1].location.x, 4.0 * kHeight, 1e-9);
  EXPECT_NEAR(t[2].location.x, 8.0 * kHeight, 1e-9);
  // A tab that ends the line keeps the place where it starts.
  OdDbMTextPtr trailing = make(texttest::wide("\\L" + font + "a\t").c_str(), 0.0);
  const OdArray<MTextFragment>& e = fragments(trailing.get());
  ASSERT_GE(e.size(), 2u);
  ASSERT_TRUE(e[1].tab);
  EXPECT_NEAR(e[1].location.x, 0.4, 1e-9);
}

// Receives text and polyline calls and linetype changes, and reports the regeneration kind it
// is given.
class DecorationCalls : public OdGiWorldGeometry, public OdGiWorldDraw, public OdGiSubEntityTraits {
 public:
  explicit DecorationCalls(OdInt32 kind) : m_kind(kind) {}
  void addReference() override {}
  void releaseReference() override {}
  OdInt32 regenerationKind() const override { return m_kind; }
  OdGiSubEntityTraits* entityTraits() const override { return const_cast<DecorationCalls*>(this); }
  void assignLinetype(OdDbIdStub* id) override {
    linetypes.push_back(id);
    m_linetype = id;
  }
  OdDbIdStub* currentLinetype() const override { return m_linetype; }
  std::vector<OdDbIdStub*> linetypes;
  OdDbIdStub* m_linetype = nullptr;
  void drawTextStyled(const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&, const OdChar* text, OdInt32 length,
                      bool, const OdGiTextStyle* style) override {
    texts.emplace_back(OdString(text, length), style ? *style : OdGiTextStyle());
  }
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, OdInt32) override {
    lines.emplace_back(points, points + count);
  }
  OdGiWorldGeometry* worldGeometry() const override { return const_cast<DecorationCalls*>(this); }
  std::vector<std::pair<OdString, OdGiTextStyle>> texts;
  std::vector<std::vector<OdGePoint3d>> lines;

 private:
  OdInt32 m_kind;
};

TEST_F(MTextPlacement, ATabsUnderlineMeetsTheTextAfterIt) {
  // The line's first glyph and the text after the tab may start their ink at different offsets;
  // the underline stays one line.
  for (const char* contents : {"p\ta", "j\ta", "a\tj", "a\tp", "\ta"}) {
    SCOPED_TRACE(contents);
    OdDbMTextPtr m = make(texttest::wide("\\L" + overhangFontCode() + contents).c_str(), 0.0);
    const OdArray<MTextFragment>& f = fragments(m.get());
    ASSERT_GE(f.size(), 2u);
    const MTextFragment& tab = f[f.size() - 2];
    ASSERT_TRUE(tab.tab);
    EXPECT_NEAR(tab.lines().underlineEnd.x, f[f.size() - 1].lines().underlineStart.x, 1e-9);
    if (f.size() == 3) {
      EXPECT_NEAR(tab.lines().underlineStart.x, f[0].lines().underlineEnd.x, 1e-9);
    }
  }
}

TEST_F(MTextPlacement, DrawingDrawsTheLinesApartExceptWhenExploding) {
  OdDbMTextPtr m = make(u"\\L\\Kabc\\l\\k\\Pdef", 0.0);
  m->setInsertionPoint(OdGePoint3d(5, 7, 0));
  m->setXAxisDirection(OdGeVector3d(0, 1, 0));
  DecorationCalls screen(0);
  m->produceWorldGeometryImpl(&screen);
  ASSERT_EQ(screen.texts.size(), 2u);
  for (const auto& [text, style] : screen.texts)
    EXPECT_FALSE(style.isUnderlined() || style.isOverlined() || style.isStrikeThrough());
  ASSERT_EQ(screen.lines.size(), 2u);  // underline and strike-through of "abc"
  for (const auto& line : screen.lines) {
    ASSERT_EQ(line.size(), 2u);
    // Along the text's x axis, which is world y here.
    EXPECT_NEAR(line[0].x, line[1].x, 1e-9);
    EXPECT_GT(line[1].y, line[0].y);
  }

  // Drawn in the continuous linetype, the entity's own restored after.
  const std::vector<OdDbIdStub*> linetypes{OdDbDatabaseCachedIds::of(m_db.get())->continuousLinetypeId().stub(),
                                           nullptr};
  EXPECT_EQ(screen.linetypes, linetypes);

  DecorationCalls explode(kGiRegenForExplode);
  m->produceWorldGeometryImpl(&explode);
  EXPECT_TRUE(explode.lines.empty());
  ASSERT_EQ(explode.texts.size(), 2u);
  EXPECT_TRUE(explode.texts[0].second.isUnderlined());
  EXPECT_FALSE(explode.texts[1].second.isUnderlined());
}

TEST_F(MTextPlacement, StackedFractionsDrawTheirBar) {
  OdDbMTextPtr m = make(u"\\S1/2;", 0.0);
  DecorationCalls screen(0);
  m->produceWorldGeometryImpl(&screen);
  ASSERT_EQ(screen.texts.size(), 2u);
  ASSERT_EQ(screen.lines.size(), 1u);
  const std::vector<OdGePoint3d>& bar = screen.lines[0];
  EXPECT_NEAR(bar[0].y, bar[1].y, 1e-12);
  EXPECT_GT(bar[1].x, bar[0].x);
}

TEST_F(MTextPlacement, CentredStacksSitOnTheMiddleOfTheNumberBeforeThem) {
  struct Case {
    const char16_t* contents;
    int gapRule;  // 1 at least: the number rises to the stack; 2 exactly: the stack sinks to the number
  };
  const Case cases[] = {{u"\\A1;75\\S1/2;", 1}, {u"\\A1;75\\S1/2;", 2}, {u"\\A1;75\\S1^2;", 1},
                        {u"\\A1;75\\S1^2;", 2}, {u"\\A1;75\\S1#2;", 1}, {u"\\A1;75\\S1#2;", 2}};
  for (const Case& c : cases) {
    const char kind = static_cast<char>(c.contents[9]);
    SCOPED_TRACE(std::string(1, kind) + " rule " + std::to_string(c.gapRule));
    OdDbMTextPtr m = make(c.contents, 0.0);
    m->setLineGapRule(c.gapRule);
    const OdArray<MTextFragment>& f = fragments(m.get());
    ASSERT_EQ(texts(f), (std::vector<std::string>{"75", "1", "2"}));
    const MTextFragment &number = f[0], &upper = f[1], &lower = f[2];
    ASSERT_TRUE(upper.firstStackPart && lower.secondStackPart);
    const double middle = number.location.y + kHeight / 2;
    // The upper part of a '#' stack stands on the stack's middle; the others a sixth above it.
    EXPECT_NEAR(upper.location.y - (kind == '#' ? 0.0 : kHeight / 6), middle, 1e-9);
    EXPECT_LT(lower.location.y, number.location.y);
    EXPECT_GT(upper.location.x, number.location.x);
    EXPECT_EQ(upper.hasUnderline, kind != '^');
    if (!upper.hasUnderline) continue;
    const OdGePoint3d a = upper.lines().underlineStart, b = upper.lines().underlineEnd;
    EXPECT_NEAR((a.y + b.y) / 2, middle, 1e-9);
    if (kind == '/') {
      EXPECT_NEAR(a.y, b.y, 1e-12);
      EXPECT_GT(b.x, a.x);
    } else {
      // The diagonal: 55 degrees, as long as two text heights, between the two parts.
      EXPECT_NEAR(std::atan2(b.y - a.y, b.x - a.x), 0.959931, 1e-6);
      EXPECT_NEAR(a.distanceTo(b), 2 * kHeight, 1e-9);
      EXPECT_GT((a.x + b.x) / 2, upper.location.x);
      EXPECT_LT((a.x + b.x) / 2, lower.location.x);
    }
  }
}

TEST_F(MTextPlacement, AWideNumeratorLeavesTheLineSpacingAlone) {
  // Under the at-least rule the line after a stack keeps its place whatever the numerator's width.
  const auto nextBaseline = [&](const char16_t* contents) {
    OdDbMTextPtr m = make(contents, 0.0);
    m->setLineGapRule(1);
    const OdArray<MTextFragment>& f = fragments(m.get());
    EXPECT_FALSE(f.isEmpty());
    return f.isEmpty() ? 0.0 : f[f.size() - 1].location.y;
  };
  EXPECT_NEAR(nextBaseline(u"\\S1/2;\\Px"), nextBaseline(u"\\S11111111/2;\\Px"), 1e-9);
}

class MissingGlyphs : public NewDatabaseFixture {
 protected:
  // A Unicode shape font that draws only "A" and "B", as the base style of a layout.
  // With a big font, one named so that its code page is known and that draws only the code
  // of U+3000 there.
  OdArray<MTextFragment> layOut(const char16_t* contents, bool withBigFont = false) {
    OdFontPtr font = texttest::loadShx(m_bytes);
    EXPECT_FALSE(font.isNull());
    OdGiTextStyle style;
    style.assignTextHeight(kHeight);
    OdFontPtr big;
    if (withBigFont) {
      big = loadShxFontFromStream(texttest::streamOver(m_bigBytes).get());
      EXPECT_FALSE(big.isNull());
      style.assignBigFontName(OdString(u"bigfont.shx"));
    }
    style.assignFonts(font, big);
    style.markShapeFont(true);
    style.markFontsLoaded(true);
    OdMTextRendererData params;
    params.textHeight = kHeight;
    params.contents = OdString(contents);
    OdArray<MTextFragment> out;
    layoutMTextPlain(m_db, params, style, 0xC0000000u, out);
    return out;
  }
  std::vector<OdUInt8> m_bytes =
      texttest::unifontFile({{u'A', "A", {1, 0x30, 0x40}}, {u'B', "B", {1, 0x30, 0x40}}, {u' ', "space", {8, 6, 0}}});
  std::vector<OdUInt8> m_bigBytes = texttest::bigFontFile({{0x8140, "k", {1, 0x30}}}, {{0x81, 0x9F}}, {10, 0, 0, 0, 0});
};

TEST_F(MissingGlyphs, CharactersTheShapeFontLacksGoToTheFallBack) {
  struct Case {
    const char* name;
    const char16_t* contents;
    bool bigFont;
    std::vector<std::string> texts;
    std::vector<bool> fallback;
  };
  // Texts are compared by their low bytes: U+3000 and U+3001 read as 0x00 and 0x01.
  const Case cases[] = {
      {"all drawn", u"AB", false, {"AB"}, {false}},
      {"one missing between", u"AxyB", false, {"A", "xy", "B"}, {false, true, false}},
      {"missing at both ends", u"xABy", false, {"x", "AB", "y"}, {true, false, true}},
      {"a word each", u"AB xy", false, {"AB ", "xy"}, {false, true}},
      {"drawn by the big font", u"A\u3000", true, {std::string("A") + '\0'}, {false}},
      {"lacked by both", u"A\u3001", true, {"A", std::string(1, '\1')}, {false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OdArray<MTextFragment> f = layOut(c.contents, c.bigFont);
    std::vector<bool> fallback;
    for (unsigned i = 0; i < f.size(); ++i) {
      OdString typeface;
      bool bold = true, italic = true;
      int charset = -1, pitch = 0;
      f[i].style.trueTypeDescriptor(typeface, bold, italic, charset, pitch);
      const bool isFallBack = typeface == OdString(u"Arial");
      fallback.push_back(isFallBack);
      if (isFallBack) {
        EXPECT_TRUE(!bold && !italic && charset == 0 && pitch == 34);
      }
    }
    EXPECT_EQ(texts(f), c.texts);
    EXPECT_EQ(fallback, c.fallback);
    // The pieces follow each other along the line.
    for (unsigned i = 1; i < f.size(); ++i) EXPECT_GT(f[i].location.x, f[i - 1].location.x) << i;
  }
}

}  // namespace

}  // namespace text_m_text_placement_test
