// Reading text strings as fonts draw them: control codes, escapes, pieces and narrow text.

#include <string>

#include "TextTestSupport.h"
#include "runtime/errors/OdError.h"
#include "text/fonts/MbcsTextReader.h"
#include "text/fonts/OdCodePageNames.h"
#include "text/fonts/OdSpecialSymbols.h"
#include "text/fonts/OdTextEscapes.h"
#include "text/fonts/OdTextIterator.h"
#include "text/services/OdFontTable.h"

namespace text_text_iterator_test {

using namespace texttest;

namespace {

class TextIteratorTest : public FontFixture {
 protected:
  void SetUp() override {
    FontFixture::SetUp();
    // The font has a shape for code 65 only, so the signs asked of it in the cases below are not
    // among its shapes.
    m_shapes10Bytes = shapeFontFile({{65, "A", {1, 0x10}}});
    m_shapes10 = loadShx(m_shapes10Bytes);
  }
  std::vector<OdUInt8> m_shapes10Bytes;
  OdShxFontPtr m_shapes10;
};

// Collects the codes until the end of the text. A zero code ends the loop only when no separator
// was met, because a separator is reported as zero too. The text is read in code page 30.
std::vector<OdUInt16> codesOf(const OdChar* text, int length, bool raw, const OdFont* font,
                              const OdFont* bigFont = nullptr) {
  OdTextIterator it(text, length, raw, 30, font, bigFont);
  std::vector<OdUInt16> codes;
  for (OdUInt16 c = it.readNextCode(); c != 0 || it.separatorMet(); c = it.readNextCode()) codes.push_back(c);
  return codes;
}

// With the shape font the degree sign comes as 127, whether written %%d, %%256 or \U+00B0; without
// a font %%d stays 256. A numeric code takes three digits at most, so %%1234 is 123 and then the
// character 4. A bad hex digit leaves the whole escape as plain characters, a single percent sign
// stands for itself, and a bare %% at the end gives nothing.
TEST_F(TextIteratorTest, ControlCodesAndEscapes) {
  struct Case {
    const OdChar* text;
    bool raw;
    bool withFont;
    std::vector<OdUInt16> codes;
  } cases[] = {
      {u"%%d", false, true, {127}},
      {u"%%d", false, false, {256}},
      {u"%%p%%c", false, false, {257, 258}},
      {u"%%%", false, false, {u'%'}},
      {u"%%d", true, false, {u'%', u'%', u'd'}},
      {u"%%123", false, false, {123}},
      {u"%%065", false, false, {65}},
      {u"%%1234", false, false, {123, u'4'}},
      {u"%%256", false, true, {127}},
      {u"%%x", false, false, {u'x'}},
      {u"\\U+00B0", false, true, {127}},
      {u"\\U+0041", false, false, {65}},
      {u"\\U+00G1", false, false, {u'\\', u'U', u'+', u'0', u'0', u'G', u'1'}},
      {u"\\M+18140", false, false, {0x8140}},
      {u"A%", false, false, {u'A', u'%'}},
      {u"%%", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::u16string(c.text).size());
    EXPECT_EQ(codesOf(c.text, -1, c.raw, c.withFont ? m_shapes10.get() : nullptr), c.codes);
  }
}

TEST_F(TextIteratorTest, CurrentCodeReadsOnceThenRepeats) {
  OdTextIterator it(u"AB", -1, false, 30, nullptr, nullptr);
  EXPECT_EQ(it.currentCode(), u'A');  // read on first asking
  EXPECT_EQ(it.currentCode(), u'A');
  // Asking for the current code had already consumed A, so the next read gives B and not A again.
  EXPECT_EQ(it.readNextCode(), u'B');
  EXPECT_EQ(it.currentCode(), u'B');
}

TEST_F(TextIteratorTest, TogglesAccumulateAndLongRunsOfCodesReadOn) {
  // Each %%u flips the state, so two of them before the letter cancel out and one leaves the
  // underline on.
  OdTextIterator twice(u"%%u%%uA", -1, false, 30, nullptr, nullptr);
  EXPECT_EQ(twice.readNextCode(), u'A');
  EXPECT_FALSE(twice.underlineOn());
  OdTextIterator once(u"%%uA", -1, false, 30, nullptr, nullptr);
  EXPECT_EQ(once.readNextCode(), u'A');
  EXPECT_TRUE(once.underlineOn());
  // A long run of toggles is read in one call without growing the stack.
  std::u16string many;
  // An even count of %%o leaves the overline off at the end. The toggles give no code of their
  // own, so a single call has to pass over 1,200,000 characters to reach Z.
  for (int i = 0; i < 200000; ++i) many += u"%%o%%k";
  many += u"Z";
  OdTextIterator it(many.c_str(), -1, false, 30, nullptr, nullptr);
  EXPECT_EQ(it.readNextCode(), u'Z');
  EXPECT_FALSE(it.overlineOn());
  EXPECT_TRUE(it.isLastCharacter());
  // Toggles at the very end give the end.
  OdTextIterator tail(u"%%u", -1, false, 30, nullptr, nullptr);
  // The toggle is applied even though no character follows it.
  EXPECT_EQ(tail.readNextCode(), 0);
  EXPECT_TRUE(tail.underlineOn());
}

TEST_F(TextIteratorTest, EscapeFlagsLengthsAndSeparators) {
  // The digit after \M+ decides the flag: 1 marks the code as East Asian, while 0 gives the same
  // code without the mark.
  OdTextIterator eastAsian(u"\\M+18140", -1, false, 30, nullptr, nullptr);
  EXPECT_EQ(eastAsian.readNextCode(), 0x8140);
  EXPECT_TRUE(eastAsian.isEastAsian());
  OdTextIterator plain(u"\\M+08140", -1, false, 30, nullptr, nullptr);
  EXPECT_EQ(plain.readNextCode(), 0x8140);
  EXPECT_FALSE(plain.isEastAsian());
  EXPECT_EQ(codesOf(u"ABC", 2, false, nullptr), (std::vector<OdUInt16>{u'A', u'B'}));
  // An escape is not read past the length given.
  EXPECT_EQ(codesOf(u"\\U+0041", 5, false, nullptr).size(), 5u);
  OdTextIterator tolerance(u"a%%vb", -1, false, 30, nullptr, nullptr);
  // Once enabled, %%v is returned as a zero code with separatorMet set. Zero alone therefore
  // doesn't mean the end, and reading goes on to b.
  tolerance.enableSeparatorCode(true);
  EXPECT_EQ(tolerance.readNextCode(), u'a');
  EXPECT_EQ(tolerance.readNextCode(), 0);
  EXPECT_TRUE(tolerance.separatorMet());
  EXPECT_EQ(tolerance.readNextCode(), u'b');
}

// The result tells the caller whether to go on: 3 while text remains after the piece, 1 for the
// last piece, 0 when nothing was left. So 251 characters come as 250 and then 1.
TEST_F(TextIteratorTest, LeadingPiecesKeepEscapesWhole) {
  std::u16string text(251, u'x');
  OdTextIterator it(text.c_str(), -1, false, 30, nullptr, nullptr);
  OdString piece;
  EXPECT_EQ(it.takeLeadingText(250, piece), 3);
  EXPECT_EQ(piece.getLength(), 250);
  EXPECT_EQ(it.takeLeadingText(250, piece), 1);
  EXPECT_EQ(piece.getLength(), 1);
  EXPECT_EQ(it.takeLeadingText(250, piece), 0);
  OdTextIterator escaped(u"ab\\U+0041c", -1, false, 30, nullptr, nullptr);
  // The piece is nine characters long for a limit of three, because the seven characters of the
  // escape are kept together. The c is still to come, hence 3 and not 1.
  EXPECT_EQ(escaped.takeLeadingText(3, piece), 3);
  EXPECT_TRUE(piece == OdString(OD_T("ab\\U+0041")));
}

TEST_F(TextIteratorTest, NarrowTextWritesEscapesWhereTheCodePageLacksACharacter) {
  OdAnsiString out;
  OdTextIterator same(u"\u00e9", -1, false, 30, nullptr, nullptr);
  // Page 30 is ANSI_1252, where this letter is the single byte E9. Page 1 below has no such
  // letter, so it is written as a seven-character \U+ escape.
  same.toNarrowText(out, 30);
  EXPECT_EQ(std::string(out.c_str()), std::string("\xe9"));
  OdTextIterator ascii(u"a\u00e9", -1, false, 30, nullptr, nullptr);
  ascii.toNarrowText(out, 1);
  EXPECT_EQ(std::string(out.c_str()), std::string("a\\U+00E9"));
}

TEST_F(TextIteratorTest, NarrowReaderKeepsDoubleBytesAndEscapesTogether) {
  MbcsTextReader reader;
  // The literal is split because a hex escape takes in every hex digit that follows, and the
  // letter a is one. The length is 2 bytes for the pair, 1 for a and 7 for the escape, 10 in all.
  const OdAnsiString text(
      "\x81\x40"
      "a\\U+0041",
      10, 38);
  reader.start(text, 38);
  EXPECT_EQ(reader.readNextCode(), 0x8140);
  EXPECT_EQ(reader.readNextCode(), u'a');
  EXPECT_EQ(reader.readNextCode(), 0x41);
  EXPECT_EQ(reader.readNextCode(), 0);
  MbcsTextReader pieces;
  const OdAnsiString abc("abcde", 5, 30);
  pieces.start(abc, 30);
  OdAnsiString piece;
  // A limit of three bytes yields two characters here, unlike takeLeadingText, which fills its
  // limit. The results 3 and 1 again tell a piece with more behind it from the last one.
  EXPECT_EQ(pieces.takeLeadingBytes(3, piece), 3);
  EXPECT_EQ(std::string(piece.c_str()), "ab");
  EXPECT_EQ(pieces.takeLeadingBytes(3, piece), 3);
  EXPECT_EQ(std::string(piece.c_str()), "cd");
  EXPECT_EQ(pieces.takeLeadingBytes(3, piece), 1);
  EXPECT_EQ(std::string(piece.c_str()), "e");
  // The scan can be skipped only for text with no backslash in a page without double bytes; page
  // 38 needs it even for plain letters.
  EXPECT_TRUE(mbcsScanNotNeeded("abc", 3, 30));
  EXPECT_FALSE(mbcsScanNotNeeded("a\\b", 3, 30));
  EXPECT_FALSE(mbcsScanNotNeeded("abc", 3, 38));
}

// An unknown name gives 0, whereas a number past the last page, 45, throws.
TEST_F(TextIteratorTest, CodePageNamesEscapesAndSymbols) {
  EXPECT_EQ(codePageFromName(OdString(OD_T("ANSI_1252"))), 30);
  EXPECT_EQ(codePageFromName(OdString(OD_T("cnt"))), 45);
  EXPECT_EQ(codePageFromName(OdString(OD_T("latin"))), 0);
  EXPECT_TRUE(codePageName(23) == OdString(OD_T("mac-roman")));
  EXPECT_THROW(codePageName(46), OdError);
  EXPECT_EQ(codePageFromEscapeDigit(u'2'), 41);
  EXPECT_EQ(codePageFromEscapeDigit(u'6'), 0);
  char buffer[8];
  // The escape is seven characters long and a smaller buffer gets nothing, reported as 0. A buffer
  // of exactly seven is enough, so no terminating zero can be counted on and the string is built
  // with its length.
  EXPECT_EQ(formatUnicodeEscape(0xE9, buffer, 6), 0);
  EXPECT_EQ(formatUnicodeEscape(0xE9, buffer, 7), 7);
  EXPECT_EQ(std::string(buffer, 7), "\\U+00E9");
  EXPECT_EQ(formatCodePageEscape(0x8140, 22, buffer, 8), 8);
  EXPECT_EQ(std::string(buffer, 8), "\\M+18140");
  // The letter may be small, and the page digit 5 is accepted while 6 is not.
  EXPECT_TRUE(isCodePageEscape(u"\\m+58140"));
  EXPECT_FALSE(isCodePageEscape(u"\\M+68140"));
  bool replaced = false;
  // The diameter sign maps to 258, the same code %%c gives, and the flag reports the change. Code
  // 248 comes back as it was, with the flag cleared.
  EXPECT_EQ(mapSpecialSymbol(nullptr, 0x2205, replaced), 258);
  EXPECT_TRUE(replaced);
  EXPECT_EQ(mapSpecialSymbol(nullptr, 248, replaced), 248);
  EXPECT_FALSE(replaced);
}

TEST_F(TextIteratorTest, BigFontCodesFromPairsAndEscapes) {
  // The big font declares 0x81 to 0x9F as lead bytes. The text below holds one byte in each
  // character, so 0x81 calls for a second one and the two join into 0x8140.
  std::vector<OdUInt8> bytes = bigFontFile({{0x8140, "k", {1, 0x10}}}, {{0x81, 0x9F}}, {8, 0, 0, 0, 0});
  OdFontPtr big = loadShxFontFromStream(streamOver(bytes).get());
  OdTextIterator pair(u"\u0081\u0040", -1, false, 30, m_shapes10.get(), big.get());
  EXPECT_EQ(pair.readNextCode(), 0x8140);
  EXPECT_TRUE(pair.isBigFontCode());
  EXPECT_TRUE(pair.isEastAsian());
  OdTextIterator escape(u"\\M+18140", -1, false, 30, m_shapes10.get(), big.get());
  EXPECT_EQ(escape.readNextCode(), 0x8140);
  EXPECT_TRUE(escape.isBigFontCode());
  // With a big font an unknown control code reads on to the next character.
  EXPECT_EQ(codesOf(u"%%xA", -1, false, m_shapes10.get(), big.get()), (std::vector<OdUInt16>{u'A'}));
}

// A font that is not a Unicode font is asked for codes of the text's code page; the character
// itself stays known, so that a stand-in for a character the font lacks draws the right one. The
// bytes of a big font's page that a loader read one by one, and "\\M+" codes, give their
// characters even when the big font is nowhere.
TEST_F(TextIteratorTest, TheCharacterOfEachCodeStaysKnown) {
  OdFontPtr font = fontTable()->defaultTextFont();
  struct Case {
    const char* name;
    std::u16string text;
    int codePage;  // of the text
    int bigFontPage;  // of a big font that is nowhere
    std::vector<OdUInt16> codes, characters;
  };
  // The code is what the font is asked for, the character what it means. U+5929 in a page 39 text
  // is asked for as 0xCCEC, and \M+5CCEC gives the same pair. Loose bytes CC EC join only when
  // page 39 is assumed for the big font, and then code and character are both U+5929; with page 0
  // they stay two codes.
  const Case cases[] = {
      {"a character of a double-byte text page", u"\u5929", 39, 0, {0xCCEC}, {0x5929}},
      {"a code of a double-byte page", u"\\M+5CCEC", 30, 0, {0xCCEC}, {0x5929}},
      {"bytes of the big font's page", std::u16string{0xCC, 0xEC, u'A'}, 30, 39, {0x5929, u'A'}, {0x5929, u'A'}},
      {"bytes without a big font", std::u16string{0xCC, 0xEC}, 30, 0, {0xCC, 0xEC}, {0xCC, 0xEC}},
      {"the signs of control codes", u"%%d%%p%%c", 30, 0, {256, 257, 258}, {0xB0, 0xB1, 0x2300}},
      {"plain letters", u"Ab", 30, 0, {u'A', u'b'}, {u'A', u'b'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdTextIterator it(c.text.c_str(), -1, false, c.codePage, font.get(), nullptr);
    // The page has to be set before the first read, since joining bytes depends on it.
    it.assumeBigFontCodePage(c.bigFontPage);
    std::vector<OdUInt16> codes, characters;
    // The cap of ten codes ends the loop even if the iterator never returns zero.
    for (OdUInt16 code = it.readNextCode(); code != 0 && codes.size() < 10; code = it.readNextCode()) {
      codes.push_back(code);
      characters.push_back(it.unicodeCode());
    }
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(characters, c.characters);
  }
}

TEST_F(TextIteratorTest, AStringIsDrawnCodeByCodeWithOneHandle) {
  // The way text drawing uses the pieces: the iterator gives codes, the font draws each with the
  // string's handle, and the pen moves by each advance.
  OdFontPtr font = fontTable()->defaultTextFont();
  OdShxFontPtr shx = OdShxFontPtr::cast(font);
  // One handle serves the whole string, while the properties are built anew for each code so that
  // an underline follows the iterator's current state.
  SequenceHandlePtr handle = SequenceHandle::create();
  OdTextIterator it(u"A%%dB", -1, false, 30, font.get(), nullptr);
  RecordingGeometry geometry;
  double pen = 0.0;
  std::vector<OdUInt16> drawn;
  for (OdUInt16 code = it.readNextCode(); code != 0; code = it.readNextCode()) {
    OdTextCharProperties props;
    if (it.underlineOn()) props.flags |= OdTextCharProperties::kUnderline;
    OdGeFlatVector advance;
    ASSERT_EQ(shx->emitToConveyor(code, advance, &geometry, props, handle.get()), eOk);
    pen += advance.x;
    drawn.push_back(code);
  }
  EXPECT_EQ(drawn, (std::vector<OdUInt16>{u'A', 256, u'B'}));
  // The pen ends at the sum of the three advances: 16 for A, 8 for the degree sign and 15 for B.
  // This font is asked for the sign as 256, not as 127 like the fixture's own shape font.
  EXPECT_DOUBLE_EQ(pen, 16.0 + 8.0 + 15.0);
}

}  // namespace

}  // namespace text_text_iterator_test
