// The codes of the degree, plus-minus and diameter signs by the kind flags of the font, the signs
// written directly mapped to them, and the code page names by number.

#include <gtest/gtest.h>

#include "runtime/errors/OdError.h"
#include "runtime/services/OdFont.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "text/fonts/OdCodePageNames.h"
#include "text/fonts/OdSpecialSymbols.h"
#include "tests/support/TestFonts.h"

namespace text_special_symbol_codes_test {

namespace {

using testfonts::FlagsFont;

}  // namespace

TEST(SpecialSymbolCodes, FirstMatchingKindFlagGivesTheCode) {
  struct Case {
    OdInt32 flags;  // -1: no font
    OdUInt16 degree, plusMinus, diameter;
  };
  const Case cases[] = {
      {-1, 256, 257, 258},    {0, 256, 257, 258},    {0x80, 256, 177, 258},  {0x40, 126, 96, 110},
      {0x44, 126, 96, 110},   {0x10, 248, 241, 237}, {0x04, 127, 128, 129},  {0x20, 176, 177, 216},
      {0x02, 176, 177, 8709}, {0x200, 94, 200, 201}, {0x220, 176, 177, 216}, {0xC0, 126, 177, 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    OdStaticRxObject<FlagsFont> font(c.flags < 0 ? 0 : c.flags);
    const OdFont* f = c.flags < 0 ? nullptr : &font;
    EXPECT_EQ(degreeSymbolCode(f), c.degree);
    EXPECT_EQ(plusMinusSymbolCode(f), c.plusMinus);
    EXPECT_EQ(diameterSymbolCode(f), c.diameter);
    // The signs written directly map the same way.
    struct Sign {
      OdUInt16 code, expected;
    } signs[] = {{176, c.degree}, {177, c.plusMinus}, {216, c.diameter}, {8709, c.diameter}};
    for (const Sign& s : signs) {
      bool replaced = false;
      EXPECT_EQ(mapSpecialSymbol(f, s.code, replaced), s.expected) << s.code;
      EXPECT_TRUE(replaced);
    }
    bool replaced = true;
    EXPECT_EQ(mapSpecialSymbol(f, 248, replaced), 248);
    EXPECT_FALSE(replaced);
  }
}

TEST(SpecialSymbolCodes, CodePageNamesByNumber) {
  const struct {
    unsigned number;
    const OdChar* name;
  } cases[] = {{0, u"undefined"}, {2, u"iso8859-1"}, {11, u"dos437"},    {22, u"dos932"}, {30, u"ansi_1252"},
               {31, u"gb2312"},   {37, u"ansi_874"}, {43, u"ansi_1200"}, {45, u"cnt"}};
  for (const auto& c : cases) EXPECT_EQ(codePageName(c.number), OdString(c.name)) << c.number;
  // Each name leads back to its number.
  for (unsigned n = 1; n < 46; ++n) EXPECT_EQ(codePageFromName(codePageName(n)), static_cast<int>(n)) << n;
  EXPECT_THROW(codePageName(46), OdError);
  EXPECT_THROW(codePageName(static_cast<unsigned>(-1)), OdError);
}

}  // namespace text_special_symbol_codes_test
