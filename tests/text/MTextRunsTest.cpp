// The MText parser: contents cut into runs of one formatting, with markers and paragraph records.

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/base/OdCmRawColor.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/support/TestText.h"
#include "text/mtext/OdMTextIterator.h"
#include "text/mtext/TextProps.h"

namespace text_mtext_runs_test {

namespace {

// Feeds short MText strings, and one stored drawing, through the run parser and compares the
// resulting runs, paragraph records and format stack with expected values. The tests that look at
// runs go through parse(), which puts a starting style on the stack, runs the parser and returns a
// Parsed holding both the results and the source text, because runs name their characters by
// offset. Most of these checks are tables of contents and expected results, while a few call the
// iterator, the tab stop lookup or the line height functions directly. The last part decodes the
// contents out of DXF text and checks the runs of the whole drawing.
constexpr double kPi = 3.14159265358979323846;

// Keeps the source string beside the runs, which need it to give their text. The pointers in list
// borrow the elements of runs, so they hold only until runs is cleared or changed.
struct Parsed {
  OdString contents;
  OdList<TextProps> runs;
  TextPropsStack stack;
  OdArray<MTextParagraphProps> paragraphs;
  bool stopped = false;
  std::vector<const TextProps*> list;

  // A stacked run has two texts instead of one, so it is shown as top, bar, bottom: "\S1/2;" reads
  // "1|2".
  std::string textOf(const TextProps& run) const {
    if (run.stacked) return dbtest::narrow(run.stackTop()) + "|" + dbtest::narrow(run.stackBottom());
    return dbtest::narrow(run.runText(contents));
  }
  // Each run's text; markers as [tab], [P], [N], [LF].
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const TextProps* r : list) {
      // Marker flags are tested before the text, so a marker shows by its tag. A line break gets
      // [LF] only when the run is empty; a run with both text and breakAfter is listed by its
      // text.
      if (r->tab)
        out.push_back("[tab]");
      else if (r->paragraphEnd)
        out.push_back("[P]");
      else if (r->columnBreak)
        out.push_back("[N]");
      else if (r->breakAfter && r->textLength == 0)
        out.push_back("[LF]");
      else
        out.push_back(textOf(*r));
    }
    return out;
  }
};

// An aggregate whose first field is the height: calls such as Options{2.5} rely on that order and
// leave the other fields at their defaults.
struct Options {
  double height = 1.0;
  bool percentCodes = true;
  bool fields = false;
  bool stops = false;
  bool plain = false;
};

Parsed parse(const OdString& contents, const Options& o = Options(), OdDbDatabase* db = nullptr) {
  Parsed p;
  p.contents = contents;
  OdMTextIterator it(db, contents, 0, nullptr, nullptr, o.percentCodes);
  it.m_fieldMarkers = o.fields;
  it.enableSeparatorCode(o.stops);
  TextProps start;
  // This is the height that relative codes multiply: with 2.5 here, "\H2x;" gives 5.0.
  start.style.assignTextHeight(o.height);
  // The base record must be on the stack before parsing. It also counts in the stack sizes checked
  // later: 1 after balanced braces, 2 with one group left open.
  p.stack.push_back(start);
  p.stopped = it.parseMTextRuns(p.runs, p.stack, p.paragraphs, o.plain);
  // The addresses are taken only after the parser has finished filling the list.
  for (const TextProps& r : p.runs) p.list.push_back(&r);
  return p;
}

using Texts = std::vector<std::string>;

TEST(MTextRuns, ContentsSplitIntoRuns) {
  struct Case {
    const char16_t* contents;
    Options options;
    Texts runs;
  };
  Options noPercent;
  noPercent.percentCodes = false;
  Options fields;
  fields.fields = true;
  Options stops;
  stops.stops = true;
  Options plain;
  plain.plain = true;
  // Blanks stay with the word before them, so "A   B" cuts after the third blank. An unmatched "}"
  // vanishes but still ends the run. A field marker with no closing part stays as text, and in
  // plain mode "\{" keeps its backslash.
  const Case cases[] = {
      {u"", {}, {""}},
      {u"A B", {}, {"A ", "B"}},
      {u"A   B", {}, {"A   ", "B"}},
      {u"  A", {}, {"  ", "A"}},
      {u"a}b", {}, {"a", "b"}},
      {u"a\tb", {}, {"a", "[tab]", "b"}},
      {u"a\nb", {}, {"a", "[LF]", "b"}},
      {u"a\\Pb\\Nc", {}, {"a", "[P]", "b", "[N]", "c"}},
      {u"\\X and \\~", {}, {"\\X ", "and ", "\\~"}},
      {u"a\\\\b", {}, {"a", "\\", "b"}},
      {u"x\\{y", {}, {"x", "{", "y"}},
      {u"10%%d", noPercent, {"10\u00B0"}},
      {u"%%x", noPercent, {"%%x"}},
      {u"a%<x>%b", fields, {"a", "x", "b"}},
      {u"a%<b", fields, {"a%<b"}},
      {u"a%<\\AcVar Date>%", fields, {"a", "AcVar ", "Date", ""}},
      {u"A%%vB", stops, {"A", "", "B"}},
      {u"{\\H2;x}y", {}, {"x", "y"}},
      {u"ab\\S1/2;c", {}, {"ab", "1|2", "c"}},
      {u"a b\\{c", plain, {"a ", "b\\{c"}},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(OdString(c.contents), c.options);
    const Texts got = p.texts();
    // Degree sign and friends compare by their low byte.
    Texts expected = c.runs;
    for (std::string& s : expected) {
      std::string bytes;
      for (std::size_t i = 0; i < s.size(); ++i) {
        // The expected literals hold UTF-8, where U+00B0 is C2 B0, while narrow() yields the
        // single byte B0. Dropping the C2 lead byte is enough for U+0080 to U+00BF, whose second
        // byte equals the code point; other lead bytes are left as they are.
        if (static_cast<unsigned char>(s[i]) == 0xC2 && i + 1 < s.size()) {
          bytes += s[++i];
          continue;
        }
        bytes += s[i];
      }
      s = bytes;
    }
    EXPECT_EQ(got, expected) << dbtest::narrow(OdString(c.contents));
  }
}

// Whether the rest of the contents is plain for an older version: no tab, and no \p code with an
// argument before its end.
TEST(MTextRuns, OnlyPlainTextAhead) {
  struct Case {
    const char16_t* contents;
    bool plain;
  };
  // An empty argument, as in "\p;", counts as plain, but contents that end inside a \p code do
  // not, with or without an argument ("ab\p", "\pxi2"). A backslash cuts the argument off, which
  // makes "\pi1\Pab" plain.
  const Case cases[] = {
      {u"", true},
      {u"plain {\\H2;text}", true},
      {u"a\tb", false},
      {u"\\pxi2;ab", false},
      {u"\\p;ab", true},
      {u"\\\\pab", true},
      {u"ab\\p", false},
      {u"\\pxi2", false},
      {u"\\p\\H2;x", true},
      {u"\\p{x}", true},
      {u"\\pi1\\Pab", true},
      // The code that cut the argument short is read again.
      {u"\\pi1\\pxi2;", false},
      // A tab after a backslash is still a tab.
      {u"\\pi1\\\ta", false},
      // Escapes are not decoded: the scan reads raw units.
      {u"\\U+0009", true},
  };
  for (const Case& c : cases) {
    OdMTextIterator it(nullptr, OdString(c.contents), 0, nullptr, nullptr, false);
    EXPECT_EQ(it.onlyPlainTextAhead(), c.plain) << dbtest::narrow(OdString(c.contents));
  }
  // It reads on from where the iterator stands and consumes what it read.
  OdMTextIterator it(nullptr, OdString(u"x\ty\\pi2;z"), 0, nullptr, nullptr, false);
  // The order of these calls matters, since each one moves the iterator. The first scan stops just
  // after the tab, leaving 'y'; the second reads "\pi2;" through its semicolon, leaving 'z'; the
  // third finds nothing left and reports plain text.
  EXPECT_EQ(it.nextRawUnit(), u'x');
  EXPECT_FALSE(it.onlyPlainTextAhead());
  EXPECT_EQ(it.nextRawUnit(), u'y');
  EXPECT_FALSE(it.onlyPlainTextAhead());
  EXPECT_EQ(it.nextRawUnit(), u'z');
  EXPECT_TRUE(it.onlyPlainTextAhead());
}

TEST(MTextRuns, StopsAndGroupsAreReported) {
  Options stops;
  stops.stops = true;
  const Parsed p = parse(OdString(u"A%%vB"), stops);
  // Meeting "%%v" makes the parser return true, yet B is still delivered. The stop itself is the
  // empty middle run, marked by lastPart.
  EXPECT_TRUE(p.stopped);
  ASSERT_EQ(p.list.size(), 3u);
  EXPECT_TRUE(p.list[1]->lastPart);

  const Parsed group = parse(OdString(u"{\\H2;x}y"));
  ASSERT_EQ(group.list.size(), 2u);
  // The closing brace brings the height back from 2.0 to 1.0, so both runs count as changed: x
  // against the starting style, y against x. The group's record is popped again, leaving the base
  // one.
  EXPECT_EQ(group.list[0]->style.textHeight(), 2.0);
  EXPECT_TRUE(group.list[0]->propertiesChanged);
  EXPECT_EQ(group.list[1]->style.textHeight(), 1.0);
  EXPECT_TRUE(group.list[1]->propertiesChanged);
  EXPECT_EQ(group.stack.size(), 1u);

  // An unclosed group leaves its record on the stack.
  EXPECT_EQ(parse(OdString(u"{\\H2;x")).stack.size(), 2u);
}

TEST(MTextRuns, FormatCodesSetTheRunStyle) {
  struct Case {
    const char16_t* contents;
    double height, width, tracking, obliqueDegrees;
  };
  // Factors with an 'x' multiply the current value: 2 times 1.5 gives width 3. Widths are held to
  // 0.1 through 10, tracking of 0.1 is raised to 0.75, and a negative height leaves the old one.
  // An oblique angle of -10 wraps to 350, while 100 gives 0 even after 30.
  const Case cases[] = {
      {u"\\H0.5x;a", 0.5, 1.0, 1.0, 0.0}, {u"\\H-1;a", 1.0, 1.0, 1.0, 0.0},    {u"\\H3;a", 3.0, 1.0, 1.0, 0.0},
      {u"\\W20;a", 1.0, 10.0, 1.0, 0.0},  {u"\\W0.01;a", 1.0, 0.1, 1.0, 0.0},  {u"\\W2;\\W1.5x;a", 1.0, 3.0, 1.0, 0.0},
      {u"\\T0.1;a", 1.0, 1.0, 0.75, 0.0}, {u"\\Q-10;a", 1.0, 1.0, 1.0, 350.0}, {u"\\Q30;\\Q100;a", 1.0, 1.0, 1.0, 0.0},
      {u"\\H2x", 1.0, 1.0, 1.0, 0.0},  // "2x" relative: the number ends at the 'x'
  };
  for (const Case& c : cases) {
    const Parsed p = parse(OdString(c.contents));
    ASSERT_FALSE(p.list.empty());
    // The last run carries the result of the codes before it. This also works for contents without
    // text, since parsing still yields a run.
    const OdGiTextStyle& s = p.list.back()->style;
    SCOPED_TRACE(dbtest::narrow(OdString(c.contents)));
    // This row has no semicolon and no text and is checked by height alone: 1.0 times 2. The row's
    // own numbers are not compared.
    if (std::u16string(c.contents) == u"\\H2x") {
      EXPECT_EQ(s.textHeight(), 2.0);
      continue;
    }
    EXPECT_NEAR(s.textHeight(), c.height, 1e-12);
    EXPECT_NEAR(s.widthFactor(), c.width, 1e-12);
    EXPECT_NEAR(s.trackingPercent(), c.tracking, 1e-12);
    // The table gives degrees but the style holds radians, so 350 is compared as about 6.109.
    EXPECT_NEAR(s.slantAngle(), c.obliqueDegrees * kPi / 180.0, 1e-12);
  }
}

TEST(MTextRuns, ColoursAndDecorations) {
  struct Case {
    const char16_t* contents;
    OdUInt32 color;
  };
  // The high byte tells the kind of colour and the rest its value. \C puts an index in the low
  // byte, with 0, 256 and the out-of-range 300 getting kinds of their own. \c swaps the outer
  // bytes of its number: 255 is 0x0000FF and comes out as FF0000.
  const Case cases[] = {
      {u"\\C300;a", 0xC0000000u}, {u"\\C256;a", 0xC0000000u}, {u"\\C0;a", 0xC1000000u},
      {u"\\C1;a", 0xC3000001u},   {u"\\c255;a", 0xC2FF0000u}, {u"\\c16711680;a", 0xC20000FFu},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(OdString(c.contents));
    EXPECT_EQ(p.list.back()->color, c.color) << dbtest::narrow(OdString(c.contents));
  }
  // Upper case letters switch a decoration on and lower case ones switch it off, so a has all
  // three and b has none.
  const Parsed d = parse(OdString(u"\\L\\O\\Ka\\l\\o\\kb"));
  ASSERT_EQ(d.list.size(), 2u);
  EXPECT_TRUE(d.list[0]->style.isUnderlined() && d.list[0]->style.isOverlined() && d.list[0]->style.isStrikeThrough());
  EXPECT_FALSE(d.list[1]->style.isUnderlined() || d.list[1]->style.isOverlined() || d.list[1]->style.isStrikeThrough());
  // A colour set back to what the run before has is no change of formatting.
  const Parsed same = parse(OdString(u"\\C1;a\\C1;b"));
  // The repeated code still cuts the text into two runs; only the changed flag stays off.
  ASSERT_EQ(same.list.size(), 2u);
  EXPECT_FALSE(same.list[1]->propertiesChanged);
}

TEST(MTextRuns, StacksSplitIntoParts) {
  struct Case {
    const char16_t* contents;
    const char* top;
    const char* bottom;
    OdChar kind;
    OdInt16 alignChar;
  };
  // The first unescaped separator splits the stack, so "1#2/3" keeps its slash in the bottom part.
  // An escaped slash is plain text, which leaves the bottom empty and the kind at '^'. After '~'
  // comes the alignment character, here '.', and "%%d" is decoded inside a stack too.
  const Case cases[] = {
      {u"\\S1/2;", "1", "2", u'/', 0},
      {u"\\S1\\/2;", "1/2", "", u'^', 0},
      {u"\\S+0.1~.-0.2;", "+0.1", "-0.2", u'^', u'.'},
      {u"\\S1#2/3;", "1", "2/3", u'#', 0},
      {u"\\S%%d#x;", "\xB0", "x", u'#', 0},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(OdString(c.contents));
    SCOPED_TRACE(dbtest::narrow(OdString(c.contents)));
    ASSERT_GE(p.list.size(), 1u);
    const TextProps& s = *p.list[0];
    ASSERT_TRUE(s.stacked);
    EXPECT_EQ(dbtest::narrow(s.stackTop()), c.top);
    EXPECT_EQ(dbtest::narrow(s.stackBottom()), c.bottom);
    EXPECT_EQ(s.stackSeparator, c.kind);
    EXPECT_EQ(s.stackAlignChar, c.alignChar);
  }
}

TEST(MTextRuns, ParagraphCodes) {
  // Without the 'x' the lengths are taken as written, even at text height 2.5. The numbers after
  // 't' form a list, so 3 and 6 are both tab stops.
  const Parsed a = parse(OdString(u"\\pi1,l2,t3,6;x"), Options{2.5});
  ASSERT_EQ(a.paragraphs.length(), 1u);
  EXPECT_EQ(a.paragraphs[0].firstIndent, 1.0);
  EXPECT_EQ(a.paragraphs[0].leftMargin, 2.0);
  ASSERT_EQ(a.paragraphs[0].tabStops.length(), 2u);
  EXPECT_EQ(a.paragraphs[0].tabStops[0], 3.0);
  EXPECT_EQ(a.paragraphs[0].tabStops[1], 6.0);
  EXPECT_EQ(a.paragraphs[0].tabInterval, 10.0);

  // With the 'x' the lengths are multiples of the text height: 1 times 2.5.
  const Parsed b = parse(OdString(u"\\pxi1;x"), Options{2.5});
  EXPECT_EQ(b.paragraphs[0].firstIndent, 2.5);
  // Two codes in one paragraph add up in the same record; the second does not reset the alignment
  // set by the first.
  const Parsed c = parse(OdString(u"\\pxqc;\\pxsm1.5;x"));
  EXPECT_EQ(c.paragraphs[0].alignment, 2);
  EXPECT_TRUE(c.paragraphs[0].alignmentSet);
  EXPECT_EQ(c.paragraphs[0].lineSpacingStyle, 3);
  EXPECT_EQ(c.paragraphs[0].lineSpacingFactor, 1.5);

  // Each paragraph end starts a record copied from the one before, a final one too.
  const Parsed d = parse(OdString(u"\\pxqr;a\\Pb\\P"));
  // One starting record plus two paragraph ends make three, and the last, for an empty paragraph,
  // still has the alignment given at the start.
  ASSERT_EQ(d.paragraphs.length(), 3u);
  EXPECT_EQ(d.paragraphs[2].alignment, 3);
}

TEST(MTextRuns, TabStopsAfterAPosition) {
  MTextParagraphProps p;
  p.tabInterval = 4.0;
  // With no explicit stops, stops lie at multiples of the interval. A position exactly on a stop
  // moves on to the next one, so 4.0 gives 8.0.
  EXPECT_EQ(p.nextTabStop(1.0), 4.0);
  EXPECT_EQ(p.nextTabStop(4.0), 8.0);
  p.tabStops.append(2.0);
  p.tabStops.append(3.0);
  EXPECT_EQ(p.nextTabStop(1.0), 2.0);
  EXPECT_EQ(p.nextTabStop(2.0), 3.0);
  EXPECT_EQ(p.nextTabStop(1.999995), 4.0);  // the stop lies within 1e-5 of x
  // Beyond the last explicit stop, 3.0, the lookup falls back to the interval.
  EXPECT_EQ(p.nextTabStop(3.5), 4.0);
}

// Line heights and "at least" advances of a line from its runs' heights.
TEST(MTextRuns, LineSpacingFromTheLinesHeights) {
  struct Case {
    const char* name;
    MTextLineHeights line;
    double forStyle1, forStyle2;
    double atLeast;  // factor 2
  } const cases[] = {
      {"text no higher than the largest text height", {1, 1, 0, 3}, 3, 3, 5},
      {"taller ink over a stack", {3, 3, 2, 1}, 3, 1, 5},
      {"taller ink, short stacks", {2.1, 0.3, 0, 2}, 2.1, 2, 2 + 4.0 / 3 - 0.1},
      {"the stack is the tallest", {3, 3, 3.5, 3.3}, 3.5, 3.3, 3.5 + 1.8},
      {"a stack far above the text", {3, 3, 5, 3}, 5, 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In these rows, style 1 gives the largest of the four heights and style 2 gives the fourth
    // one, whatever the others are. In the second row, {3, 3, 2, 1}, that is 3 and 1.
    EXPECT_NEAR(mtextLineHeightForStyle(c.line, 1), c.forStyle1, 1e-12);
    EXPECT_NEAR(mtextLineHeightForStyle(c.line, 2), c.forStyle2, 1e-12);
    EXPECT_NEAR(mtextAtLeastLineAdvance(c.line, 2.0), c.atLeast, 1e-12);
  }

  TextProps run;
  run.style.assignTextHeight(2.5);
  run.lineHeight = 2.0;
  // With true the stored line height is returned as it is, even when it is below the text height
  // of 2.5.
  EXPECT_EQ(run.lineHeightFor(true), 2.0);
  EXPECT_EQ(run.lineHeightFor(false), 2.5);  // never below the text height
  run.lineHeight = 3.0;
  EXPECT_EQ(run.lineHeightFor(false), 3.0);
}

TEST(MTextRuns, CopiedRunsShareNoPointers) {
  // Runs keep offsets into their own text or the source, so copies read the same characters
  // wherever the copy lives, and nothing reads beyond the string it names.
  Options noPercent;
  noPercent.percentCodes = false;
  // "%%d" shrinks from three characters to one, so the first run cannot be a slice of the source
  // and must bring its own text along.
  Parsed p = parse(OdString(u"10%%d more"), noPercent);
  ASSERT_EQ(p.list.size(), 2u);
  std::vector<TextProps> copies(p.runs.begin(), p.runs.end());
  // The copies have to be made before this. Afterwards the pointers in p.list no longer point to
  // living runs, so only the copies are read below.
  p.runs.clear();
  EXPECT_EQ(dbtest::narrow(copies[0].runText(p.contents)), "10\xB0 ");
  EXPECT_EQ(dbtest::narrow(copies[1].runText(p.contents)), "more");
  // A start past the end of the source and a negative one must both give an empty text instead of
  // reading outside the string.
  TextProps wild = copies[1];
  wild.textStart = 1000;
  EXPECT_TRUE(wild.runText(p.contents).isEmpty());
  wild.textStart = -5;
  EXPECT_TRUE(wild.runText(p.contents).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// A drawing's contents, written out by hand.

// A DXF string value with its caret codes resolved ("^I" a tab, "^ " a caret), from UTF-8.
OdString fromDxfValue(const std::string& utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp = c;
    // The lead byte tells how many bytes follow, and the shifted mask strips its length bits. A
    // bullet, E2 80 A2, has two more bytes: 02 becomes 80 and then 2022 in hex.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra) cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
    i += 1 + extra;
    // Masking with 0x1F turns a letter into its control code: 'I' is 0x49 and gives 9, a tab. The
    // character after the caret is consumed with it, and a caret at the very end stays a caret.
    if (cp == U'^' && i < utf8.size()) {
      const char next = utf8[i++];
      out += next == ' ' ? u'^' : static_cast<char16_t>(next & 0x1F);
      continue;
    }
    out += static_cast<char16_t>(cp);
  }
  return OdString(out.c_str(), static_cast<int>(out.size()));
}

// The contents of the first MTEXT of the DXF text: its 3 groups, then its 1 group.
OdString firstMTextContents(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string code, value, contents;
  bool inside = false;
  // DXF text comes as pairs of lines, a group code and then its value, so both are read in one
  // step to stay aligned.
  while (std::getline(in, code) && std::getline(in, value)) {
    // Files with CRLF line ends leave a carriage return on the value, which would make the
    // comparison with "MTEXT" fail. The code line needs no such step, as stoi stops at the first
    // character that is not a digit.
    if (!value.empty() && value.back() == '\r') value.pop_back();
    const int c = std::stoi(code);
    if (c == 0) {
      // A group 0 starts the next entity, so it ends the MTEXT being read and later ones are
      // ignored.
      if (inside) break;
      inside = value == "MTEXT";
      continue;
    }
    if (inside && (c == 3 || c == 1)) contents += value;
  }
  // Decoding waits until the pieces are joined, so a caret pair or a UTF-8 sequence split between
  // two groups is still read whole.
  return fromDxfValue(contents);
}

struct Expected {
  const char* text;
  double height;
  OdUInt32 color;
  OdUInt32 alignment;
};

class MTextDrawing : public DatabaseModuleFixture {};

TEST_F(MTextDrawing, ParagraphsOfTheComplexCodesDrawing) {
  const corpus::Drawing* drawing = corpus::find("ezdxf_mtext_complex_inline_codes.dxf");
  if (!drawing) GTEST_SKIP() << "the shared test drawings are not available";
  const OdString contents = firstMTextContents(corpus::bytesOf(drawing->file));
  ASSERT_FALSE(contents.isEmpty());
  OdDbDatabasePtr db = dbtest::newDatabase();
  db->createInitialContents(0);
  // The absolute heights expected below come from this 2.5: 1.4 times it is 3.5, 0.4 times is 1.0
  // and 0.7 times is 1.75.
  const Parsed p = parse(contents, Options{2.5}, db.get());

  // Finds the run sequence that starts with the text and checks it and the runs that follow.
  const auto expectRunsFrom = [&](const char* first, const std::vector<Expected>& expected) {
    SCOPED_TRACE(first);
    std::size_t at = 0;
    while (at < p.list.size() && p.textOf(*p.list[at]) != first) ++at;
    // A failed ASSERT returns from the lambda only, so the checks after the call still run. The
    // search takes the first match, so the text given must not occur earlier in the drawing.
    ASSERT_LT(at, p.list.size());
    ASSERT_LE(at + expected.size(), p.list.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const TextProps& r = *p.list[at + i];
      const Expected& e = expected[i];
      const std::string text = r.tab ? "[tab]" : r.paragraphEnd ? "[P]" : p.textOf(r);
      EXPECT_EQ(text, e.text) << i;
      EXPECT_NEAR(r.style.textHeight(), e.height, 1e-9) << e.text;
      EXPECT_EQ(r.color, e.color) << e.text;
      EXPECT_EQ(r.verticalAlignment, e.alignment) << e.text;
    }
  };
  const OdUInt32 none = 0xC2000000u, red = 0xC3000001u, yellow = 0xC3000002u, green = 0xC3000003u;
  // {\C1;\fTimes New Roman|b0|i0;\H1.4x;\A1;HEADLINE}
  expectRunsFrom("HEADLINE", {{"HEADLINE", 3.5, red, 1}});
  // {\A1;bold: \C1;\fArial|b1|i0|c0|p0;test test test}\P
  expectRunsFrom("bold: ", {{"bold: ", 2.5, none, 1},
                            {"test ", 2.5, red, 1},
                            {"test ", 2.5, red, 1},
                            {"test", 2.5, red, 1},
                            {"[P]", 2.5, none, 0}});
  // {\A1;italic: \C2;\fArial|b0|i1|c0|p0;test test test}
  expectRunsFrom("italic: ", {{"italic: ", 2.5, none, 1}, {"test ", 2.5, yellow, 1}});
  // width factor: {\W2;wide} {\W0.7;narrow}
  expectRunsFrom("width ", {{"width ", 2.5, none, 0},
                            {"factor: ", 2.5, none, 0},
                            {"wide", 2.5, none, 0},
                            {" ", 2.5, none, 0},
                            {"narrow", 2.5, none, 0}});
  // {\A1;•^Ifirst item}\P: a bullet, a tab, the item.
  expectRunsFrom("first ", {{"first ", 2.5, none, 1}, {"item", 2.5, none, 1}, {"[P]", 2.5, none, 0}});
  // Starts at 2 because the bullet and the tab are looked up two runs and one run before the
  // item's text.
  for (std::size_t i = 2; i < p.list.size(); ++i) {
    if (p.textOf(*p.list[i]) != "first ") continue;
    EXPECT_TRUE(p.list[i - 1]->tab);
    EXPECT_TRUE(p.list[i - 2]->runText(p.contents) == OdString(u"\u2022"));
  }
  // Changing font size: {\C1;\H2x;dolor} ... {\C3;\H0.4x;tempor}
  expectRunsFrom("dolor", {{"dolor", 5.0, red, 1}});
  expectRunsFrom("tempor", {{"tempor", 1.0, green, 1}});
  // Fractions: {\H0.7x;\S1/2;} and {\H0.7x;\S1#2;} and \H0.7x;\S1^ 2;
  expectRunsFrom("1|2", {{"1|2", 1.75, none, 1}});

  // The runs carry the styling codes.
  bool bold = false, italic = false, overline = false, strike = false, underline = false, wide = false, narrow = false;
  bool slanted = false, tabs = false;
  for (const TextProps* r : p.list) {
    const std::string t = p.textOf(*r);
    // The word "test" occurs in several styles, so the flags pick out the run meant. The typeface
    // result is overwritten by each bold match, and the last one decides.
    if (t == "test" && (r->style.trueTypeFlags() & OdGiTextStyle::kBold))
      bold = r->style.typeface() == OdString(u"Arial");
    if (t == "test" && (r->style.trueTypeFlags() & OdGiTextStyle::kItalic)) italic = true;
    if (t == "test" && r->style.isOverlined()) overline = true;
    if (t == "test" && r->style.isStrikeThrough()) strike = true;
    if (t == "test" && r->style.isUnderlined()) underline = true;
    if (t == "wide") wide = r->style.widthFactor() == 2.0;
    // 0.7 has no exact binary form, so it is compared with a tolerance, while 2.0 above can be
    // compared exactly.
    if (t == "narrow") narrow = std::fabs(r->style.widthFactor() - 0.7) < 1e-12;
    if (t == "slanted ") slanted = std::fabs(r->style.slantAngle() - 15 * kPi / 180) < 1e-12;
    if (r->tab) tabs = true;
  }
  EXPECT_TRUE(bold && italic && overline && strike && underline && wide && narrow && slanted && tabs);

  // Fractions of the three kinds, and the bullet list's indents and tab stops (\pxi-3,l4t4 at 2.5).
  std::string kinds;
  for (const TextProps* r : p.list)
    if (r->stacked) kinds += static_cast<char>(r->stackSeparator);
  // Checks number and order at once: exactly three stacked runs, in this sequence.
  EXPECT_EQ(kinds, "/#^");
  bool bulletParagraph = false;
  for (unsigned i = 0; i < p.paragraphs.length(); ++i) {
    const MTextParagraphProps& q = p.paragraphs[i];
    // The indents scale with the text height: -3 times 2.5 is -7.5, and 4 times 2.5 is 10 for both
    // the margin and the tab stop.
    if (q.extendedSyntax && q.firstIndent == -7.5 && q.leftMargin == 10.0 && q.tabStops.length() == 1 &&
        q.tabStops[0] == 10.0)
      bulletParagraph = true;
  }
  EXPECT_TRUE(bulletParagraph);
  // One paragraph record to start with and one more for every paragraph end.
  unsigned ends = 0;
  for (const TextProps* r : p.list) ends += r->paragraphEnd ? 1 : 0;
  EXPECT_EQ(p.paragraphs.length(), ends + 1);
}

}  // namespace

}  // namespace text_mtext_runs_test
