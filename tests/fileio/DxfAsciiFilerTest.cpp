// ASCII DXF filer: line and item reading, value conversion, point look-ahead and the written forms.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdResBuf.h"
#include "tests/support/DxfTestSupport.h"
#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/support/TestText.h"

namespace fileio_dxf_ascii_filer_test {

using dxftest::Ascii;

namespace {

constexpr double kPi = 3.141592653589793;

using dbtest::codeOf;

using dbtest::narrow;

class DxfAsciiFilerTest : public DatabaseModuleFixture {};

TEST_F(DxfAsciiFilerTest, GroupCodeLines) {
  struct Case {
    std::string file;
    int code;  // expected code, or -1 for OdError 67
    std::string value;  // expected value text
  };
  const Case cases[] = {
      {"  0\nSECTION\n", 0, "SECTION"},
      {"0abc\nX\n", 0, "X"},
      {"  10\n1.5\n", 10, "1.5"},
      {"\t\v 70\n 5\n", 70, " 5"},
      {"99999\nbig\n", 99999, "big"},  // five digits are kept whole, not wrapped to 16 bits
      {"40000\nv\n", 40000, "v"},
      {"-1\nX\n", -1, ""},
      {"\nX\n", -1, ""},
      {"123456\nX\n", -1, ""},
      {"abc\nX\n", -1, ""},
  };
  for (const Case& c : cases) {
    std::string bytes = c.file;
    Ascii h;
    h.readFrom(bytes);
    if (c.code < 0) {
      EXPECT_EQ(codeOf([&] { h.filer->nextGroupCode(); }), eInvalidGroupCode) << c.file;
      EXPECT_EQ(h.filer->lineNumber(), 1u) << c.file;
    } else {
      EXPECT_EQ(h.filer->nextGroupCode(), c.code) << c.file;
      EXPECT_EQ(h.filer->valueText(), c.value) << c.file;
    }
  }
}

TEST_F(DxfAsciiFilerTest, LineEndsGiveTheSameItems) {
  for (const char* end : {"\n", "\r", "\r\n", "\n\r"}) {
    std::string bytes;
    for (const char* line : {"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015"})
      bytes += std::string(line) + end;
    Ascii h;
    h.readFrom(bytes);
    EXPECT_EQ(h.filer->nextGroupCode(), 0);
    EXPECT_EQ(narrow(h.filer->readString()), "SECTION");
    EXPECT_EQ(h.filer->nextGroupCode(), 2);
    EXPECT_EQ(h.filer->nextGroupCode(), 9);
    EXPECT_EQ(narrow(h.filer->readString()), "$ACADVER");
    EXPECT_EQ(h.filer->nextGroupCode(), 1);
    EXPECT_EQ(narrow(h.filer->readString()), "AC1015");
    EXPECT_EQ(h.filer->lineNumber(), 8u);
    EXPECT_EQ(codeOf([&] { h.filer->nextGroupCode(); }), eUnexpectedEndOfFile) << "no EOF group";
  }
  // LF LF ends two lines: an empty value, then SECTION is taken as a code line.
  std::string bytes("0\n\nSECTION\n", 11);
  Ascii h;
  h.readFrom(bytes);
  EXPECT_EQ(h.filer->nextGroupCode(), 0);
  EXPECT_EQ(h.filer->valueText(), "");
  EXPECT_EQ(codeOf([&] { h.filer->nextGroupCode(); }), eInvalidGroupCode);
}

TEST_F(DxfAsciiFilerTest, LineEndsAtEveryPlaceOfALine) {
  // Values of each length up to several of the widest steps a line end is searched in, each end at
  // each offset, with spaces and letters that differ from the end bytes in one bit.
  for (const char* end : {"\n", "\r", "\r\n", "\n\r"})
    for (std::size_t length = 0; length <= 300; ++length) {
      std::string value;
      for (std::size_t i = 0; i < length; ++i) value += "\x0b\x0c a\x8aZ\x8d"[i % 7];
      // Items before and after, so that the values are also read in place in the read buffer.
      std::string bytes = std::string("0") + end + "LEAD" + end + "1" + end + value + end + "2" + end + value + "x" +
                          end + "3" + end + "TAIL" + end;
      Ascii h;
      h.readFrom(bytes);
      EXPECT_EQ(h.filer->nextGroupCode(), 0) << length;
      EXPECT_EQ(h.filer->nextGroupCode(), 1) << length;
      EXPECT_EQ(h.filer->valueText(), value) << length;
      EXPECT_EQ(h.filer->nextGroupCode(), 2) << length;
      EXPECT_EQ(h.filer->valueText(), value + "x") << length;
      EXPECT_EQ(h.filer->nextGroupCode(), 3) << length;
      EXPECT_EQ(h.filer->valueText(), "TAIL") << length;
    }
}

TEST_F(DxfAsciiFilerTest, CodeLinesOfEveryFormAmidMoreItems) {
  // With more items behind it an item is read in place, its code line in one step: each form of
  // code line (blanks, digit counts, what follows the digits, lengths around 32 bytes) with each
  // line end and value length reads as a lone item does.
  struct Case {
    std::string line;
    int code;  // -1: OdError 67
  };
  const Case cases[] = {
      {"0", 0},
      {"  0", 0},
      {" 10", 10},
      {"100", 100},
      {"1001", 1001},
      {"99999", 99999},
      {"00042", 42},
      {"00000", 0},
      {" 99999", 99999},
      {"   1001", 1001},
      {"  12345", 12345},
      {"    70", 70},
      {"       5", 5},
      {"   54321", 54321},
      {"1 0", 1},
      {"\t70", 70},
      {"  \v\f70", 70},
      {"10 ", 10},
      {"10x", 10},
      {std::string(31, ' ') + "5", 5},
      {std::string(28, ' ') + "123", 123},
      {std::string(29, ' ') + "12345", 12345},
      {std::string(40, ' ') + "7", 7},
      {"", -1},
      {"  ", -1},
      {"123456", -1},
      {"-1", -1},
      {"x1", -1},
  };
  for (const Case& c : cases)
    for (const char* end : {"\n", "\r", "\r\n", "\n\r"})
      for (std::size_t length : {0, 1, 5, 14, 15, 16, 17, 27, 28, 29, 30, 31, 32, 33, 40}) {
        const std::string e = end;
        const std::string value(length, 'v');
        std::string bytes = c.line + e + value + e + "  2" + e + "next" + e + "  3" + e + std::string(64, 'f') + e +
                            "  0" + e + "EOF" + e;
        const std::string where = "[" + c.line + "] " + std::to_string(length) + " " + std::to_string(e.size());
        Ascii h;
        h.readFrom(bytes);
        if (c.code < 0) {
          EXPECT_EQ(codeOf([&] { h.filer->nextGroupCode(); }), eInvalidGroupCode) << where;
          continue;
        }
        EXPECT_EQ(h.filer->nextGroupCode(), c.code) << where;
        EXPECT_EQ(h.filer->valueText(), value) << where;
        EXPECT_EQ(h.filer->nextGroupCode(), 2) << where;
        EXPECT_EQ(h.filer->valueText(), "next") << where;
        EXPECT_EQ(h.filer->nextGroupCode(), 3) << where;
        EXPECT_EQ(h.filer->valueText(), std::string(64, 'f')) << where;
        EXPECT_EQ(h.filer->lineNumber(), 6u) << where;
      }
}

TEST_F(DxfAsciiFilerTest, ItemsAcrossTheEndOfTheReadBuffer) {
  // Values are read in place in the 64 KB read buffer: put each line, line end and the byte after it
  // at its end, where the next refill would overwrite a value still in use.
  constexpr std::size_t kBuffer = 1u << 16;
  for (const char* end : {"\n", "\r\n", "\n\r", "\r"})
    for (std::size_t shift = 0; shift <= 48; ++shift) {
      const std::string e = end;
      const std::string tail = "  1" + e + "AB^ C" + e + " 10" + e + "1.5" + e + " 20" + e + "-2.25" + e + " 30" + e +
                               "3e2" + e + "  5" + e + "1F" + e + "  0" + e + "EOF" + e;
      const std::size_t head = kBuffer - 40 + shift;
      std::string bytes = "999" + e;
      bytes += std::string(head - bytes.size() - e.size(), 'c') + e + tail;
      bytes += std::string(kBuffer, '-');  // so that a refill overwrites the whole buffer
      Ascii h;
      h.readFrom(bytes);
      EXPECT_EQ(h.filer->nextGroupCode(), 1) << shift;
      EXPECT_EQ(narrow(h.filer->readString()), "AB^C") << shift;
      EXPECT_EQ(h.filer->nextGroupCode(), 10) << shift;
      const OdGePoint3d p = h.filer->readPoint3d();
      EXPECT_EQ(p.x, 1.5) << shift;
      EXPECT_EQ(p.y, -2.25) << shift;
      EXPECT_EQ(p.z, 300.0) << shift;
      EXPECT_EQ(h.filer->nextGroupCode(), 5) << shift;
      EXPECT_EQ(static_cast<OdUInt64>(h.filer->readHandle()), 0x1Fu) << shift;
      EXPECT_EQ(h.filer->nextGroupCode(), 0) << shift;
      EXPECT_EQ(h.filer->valueText(), "EOF") << shift;
      EXPECT_EQ(h.filer->lineNumber(), 14u) << shift;
    }
}

TEST_F(DxfAsciiFilerTest, LongLines) {
  // A code line is cut at 256 characters; the rest is the next line.
  std::string bytes = "1" + std::string(299, 'x') + "\n";
  {
    Ascii h;
    h.readFrom(bytes);
    EXPECT_EQ(h.filer->nextGroupCode(), 1);
    EXPECT_EQ(h.filer->valueText(), std::string(44, 'x'));
  }
  // A value line of megabytes (longer than the read buffer) is read whole, and the next item follows.
  std::string big = "1\n" + std::string(3 * 1024 * 1024 + 7, 'v') + "\r\n  0\nEOF\n";
  Ascii h;
  h.readFrom(big);
  EXPECT_EQ(h.filer->nextGroupCode(), 1);
  EXPECT_EQ(h.filer->valueText().size(), 3u * 1024 * 1024 + 7);
  EXPECT_EQ(h.filer->nextGroupCode(), 0);
  EXPECT_EQ(h.filer->valueText(), "EOF");
}

TEST_F(DxfAsciiFilerTest, ZerosInValuesAndALastLineWithoutItsEnd) {
  // A zero byte ends no line: the value keeps it, a text ends at it and a number is read up to it.
  // The end of the stream ends the last line. Read in place (items behind) and line by line.
  for (const bool inPlace : {true, false}) {
    const std::string pad = inPlace ? "999\n" + std::string(80, 'p') + "\n" : "";
    std::string bytes = std::string("  1\nAB\0CD\n", 10) + pad + std::string(" 70\n  12\0 3\n", 12) + pad +
                        std::string(" 40\n1.5\0\n", 9) + pad + "  0\nEOF";
    Ascii h;
    h.readFrom(bytes);
    EXPECT_EQ(h.filer->nextGroupCode(), 1) << inPlace;
    EXPECT_EQ(h.filer->valueText(), std::string("AB\0CD", 5)) << inPlace;
    EXPECT_EQ(narrow(h.filer->readString()), "AB") << inPlace;
    EXPECT_EQ(h.filer->nextGroupCode(), 70) << inPlace;
    EXPECT_EQ(h.filer->readInt16(), 12) << inPlace;
    EXPECT_EQ(h.filer->nextGroupCode(), 40) << inPlace;
    EXPECT_EQ(h.filer->readDouble(), 1.5) << inPlace;
    EXPECT_EQ(h.filer->nextGroupCode(), 0) << inPlace;
    EXPECT_EQ(h.filer->valueText(), "EOF") << inPlace;
    EXPECT_EQ(h.filer->lineNumber(), inPlace ? 14u : 8u) << inPlace;
    EXPECT_EQ(codeOf([&] { h.filer->nextGroupCode(); }), eUnexpectedEndOfFile) << inPlace;
  }
  // A code line the stream ends: its value is missing.
  std::string cut = " 10\n1.5\n 20";
  Ascii h;
  h.readFrom(cut);
  EXPECT_EQ(h.filer->nextGroupCode(), 10);
  EXPECT_EQ(codeOf([&] { h.filer->nextGroupCode(); }), eUnexpectedEndOfFile);
}

TEST_F(DxfAsciiFilerTest, CommentsPeeksAndReplay) {
  std::string bytes = "999\nnote\n 70\n5\n999\nmore\n100\nAcDbEntity\n  0\nLINE\n";
  Ascii h;
  h.readFrom(bytes);
  EXPECT_EQ(h.filer->nextGroupCode(), 70);
  EXPECT_EQ(h.filer->lineNumber(), 4u);
  EXPECT_EQ(h.filer->readInt16(), 5);
  h.filer->replayCurrentItem();
  EXPECT_EQ(h.filer->nextGroupCode(), 70);
  EXPECT_TRUE(h.filer->atDataSectionEnd());  // 100 is pending now
  EXPECT_EQ(h.filer->lineNumber(), 8u);
  EXPECT_FALSE(h.filer->isAtSubclassMarker(OdString(OD_T("AcDbLine"))));
  EXPECT_TRUE(h.filer->isAtSubclassMarker(OdString(OD_T("AcDbEntity"))));
  EXPECT_TRUE(h.filer->atNextObjectStart());
  EXPECT_EQ(h.filer->nextGroupCode(), 0);
  EXPECT_EQ(narrow(h.filer->readString()), "LINE");

  // A seek back with the saved line number gives the same items again.
  h.filer->seekTo(0, 0);
  h.filer->setLineNumber(0);
  EXPECT_EQ(h.filer->nextGroupCode(), 70);
  EXPECT_EQ(h.filer->lineNumber(), 4u);
}

TEST_F(DxfAsciiFilerTest, SubclassMarkersMatchWholeDecodedNames) {
  struct Case {
    const char* line;
    const OdChar* name;
    bool matches;
  };
  const Case cases[] = {
      {"AcDbEntity", OD_T("AcDbEntity"), true},
      {"AcDbEntity", OD_T("AcDbEntit"), false},
      {"AcDbEntit", OD_T("AcDbEntity"), false},
      {"acdbentity", OD_T("AcDbEntity"), false},
      {"", OD_T(""), true},
      {"A^ B", OD_T("A^B"), true},
      {"A^ B", OD_T("A^ B"), false},
      {"Caf\xc3\xa9", OD_T("Caf\u00e9"), true},
      {"Caf\xc3\xa9", OD_T("Cafe"), false},
  };
  for (const Case& c : cases) {
    std::string bytes = std::string("100\n") + c.line + "\n  0\nEOF\n";
    Ascii h(OdDb::kDwgVersionAC701a);  // texts of UTF-8
    h.readFrom(bytes);
    EXPECT_EQ(h.filer->isAtSubclassMarker(OdString(c.name)), c.matches) << c.line;
    EXPECT_EQ(h.filer->nextGroupCode(), c.matches ? 0 : 100) << c.line;
  }
}

TEST_F(DxfAsciiFilerTest, NumbersAndHandles) {
  struct Case {
    const char* text;
    OdInt64 integer;
    double real;
    OdUInt64 handle;
  };
  const Case cases[] = {
      {"   -12abc", -12, -12.0, 0},
      {"+7", 7, 7.0, 0},
      {" 1.5e3", 1, 1500.0, 0},
      {"1A", 1, 1.0, 0x1A},
      {"\tff", 0, 0.0, 0xFF},
      {"", 0, 0.0, 0},
      {"zz", 0, 0.0, 0},
      {"1e999", 1, HUGE_VAL, 0x1E999},
      {"70000", 70000, 70000.0, 0x70000},
      // Right-aligned integers, their spaces taken four at a time.
      {"     1", 1, 1.0, 1},
      {"        0", 0, 0.0, 0},
      {"       -42", -42, -42.0, 0},
      {"    ", 0, 0.0, 0},
      {"    \t 5", 5, 5.0, 5},
      // One sign at most; no hexadecimal reals.
      {"+-5", 0, 0.0, 0},
      {"-+5", 0, 0.0, 0},
      {"0x1A", 0, 0.0, 0},
      // Integers at and beyond 64 bits: what they hold is kept, anything beyond reads as the largest
      // value of its sign; a handle keeps its last sixteen digits.
      {"9223372036854775807", std::numeric_limits<OdInt64>::max(), 9223372036854775807.0, 0x3372036854775807ull},
      {"-9223372036854775808", std::numeric_limits<OdInt64>::min(), -9223372036854775808.0, 0},
      {"-9223372036854775809", std::numeric_limits<OdInt64>::min(), -9223372036854775809.0, 0},
      {"18446744073709551615", -1, 18446744073709551615.0, 0x6744073709551615ull},
      {"18446744073709551616", std::numeric_limits<OdInt64>::max(), 18446744073709551616.0, 0x6744073709551616ull},
      {"18446744073709551610", -6, 18446744073709551610.0, 0x6744073709551610ull},
      {"123456789012345678901234", std::numeric_limits<OdInt64>::max(), 123456789012345678901234.0,
       0x9012345678901234ull},
      {"-123456789012345678901234.5", std::numeric_limits<OdInt64>::min(), -123456789012345678901234.5, 0},
  };
  // Under a text code, read alike and named nowhere; the loader's tests name those of number codes.
  for (const Case& c : cases) {
    std::string bytes = std::string("  1\n") + c.text + "\n";
    Ascii h;
    h.readFrom(bytes);
    h.filer->nextGroupCode();
    EXPECT_EQ(h.filer->readInt64(), c.integer) << c.text;
    EXPECT_EQ(h.filer->readInt32(), static_cast<OdInt32>(c.integer)) << c.text;
    EXPECT_EQ(h.filer->readInt16(), static_cast<OdInt16>(c.integer)) << c.text;
    EXPECT_EQ(h.filer->readDouble(), c.real) << c.text;
    EXPECT_EQ(static_cast<OdUInt64>(h.filer->readHandle()), c.handle) << c.text;
  }
}

TEST_F(DxfAsciiFilerTest, RealsReadAsTheFullConversionGivesThem) {
  // Decimal texts take quicker paths than std::from_chars: each must give the same bits, both signs
  // of zero and the forms at the edges of those paths included.
  std::vector<std::string> texts = {
      "0",
      "-0",
      "0.0",
      "-0.0",
      "0e5",
      "-0.000e-400",
      "1.",
      "1.e5",
      ".5",
      "-.5",
      "1e",
      "1e+",
      "2E-",
      "1e22",
      "1e23",
      "1e-22",
      "1e-23",
      "9007199254740992",
      "9007199254740993",
      "-9007199254740993.5",
      "0.1",
      "0.2",
      "0.3",
      "123456789012345678",
      "1234567890123456789",
      "12345678901234567890",
      "0.1234567890123456",
      "12345.67890123456",
      "4.35",
      "1.05",
      "2.675",
      "0.000001",
      "1e-7",
      "3.141592653589793",
      "57.29577951308232",
      "1.7976931348623157e308",
      "4.9e-324",
      "1e400",
      "00000000000000000000000012.5",
      "12.50000000000000000000000",
      "0.0000000000000000000000000001",
      "1.5x",
      "7e2.5",
      "-",
      ".",
      "+",
      "-e5",
      "inf",
      "nan",
      "-Infinity",
      "0x1p3",
      "1_000",
      // Long significands, as older files write them, and the edges of their path: ties at 2^53 that
      // only the last digits break, 19 and 20 whole digits, 27 and 28 fraction digits, 38 and 39 digits.
      "4117.6177433871589528",
      "-2680430.0681091980077326",
      "490.6216519543077084",
      "9007199254740993.0000",
      "9007199254740993.00000000000000000001",
      "-9007199254740995.0000",
      "9007199254740994.99999999999999999999",
      "1234567890123456789.5",
      "12345678901234567890.5",
      "0.000000000000000000000000001",
      "0.0000000000000000000000000001",
      "0.123456789012345678901234567",
      "0.1234567890123456789012345678",
      "12345678901.234567890123456789012345678",
      "12345678901.2345678901234567890123456789",
      "0.00000000000000000000",
      "-0.00000000000000000000",
      "1234567890.1234567890e3",
      "1234567890.1234567890x",
      "98765432109876543210.",
      "1.7976931348623157081452742373170435680",
      "2.2250738585072013830902327173324040642",
  };
  // And a sweep of texts of the form real files hold: up to 17 digits, a point anywhere, exponents.
  OdUInt64 state = 0x9E3779B97F4A7C15ull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string t = next() % 3 == 0 ? "-" : "";
    const int digits = 1 + static_cast<int>(next() % 17);
    const int point = static_cast<int>(next() % static_cast<OdUInt64>(digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point) t += '.';
      t += static_cast<char>('0' + next() % 10);
    }
    if (next() % 4 == 0) t += 'e' + std::to_string(static_cast<int>(next() % 61) - 30);
    texts.push_back(t);
  }
  // Long texts: 18 to 40 digits; doubles written with 17 to 25 digits after the point; and the exact
  // halfway points between neighbouring doubles from 2^27 on, written in full, which round to the
  // even one.
  for (int i = 0; i < 30000; ++i) {
    std::string t = next() % 3 == 0 ? "-" : "";
    if (i % 3 == 0) {
      const int digits = 18 + static_cast<int>(next() % 23);
      const int point = static_cast<int>(next() % static_cast<OdUInt64>(digits + 1));
      for (int d = 0; d < digits; ++d) {
        if (d == point) t += '.';
        t += static_cast<char>('0' + next() % 10);
      }
    } else if (i % 3 == 1) {
      const OdUInt64 bits = (next() & 0x800FFFFFFFFFFFFFull) | (static_cast<OdUInt64>(1023 - 40 + next() % 80) << 52);
      double x = 0.0;
      std::memcpy(&x, &bits, sizeof x);
      char buf[128];
      std::snprintf(buf, sizeof buf, "%.*f", 17 + static_cast<int>(next() % 9), x);
      t = buf;
    } else {
      const int exponent = 27 + static_cast<int>(next() % 34);
      const OdUInt64 bits = (next() & 0x000FFFFFFFFFFFFFull) | (static_cast<OdUInt64>(1023 + exponent) << 52);
      double x = 0.0;
      std::memcpy(&x, &bits, sizeof x);
      const long double half = (static_cast<long double>(x) + std::nextafter(x, 1e300)) / 2;
      char buf[128];
      std::snprintf(buf, sizeof buf, "%s%.*Lf", t.c_str(), exponent < 52 ? 53 - exponent : 1, half);
      t = buf;
    }
    texts.push_back(t);
  }
  // Under a text code, so that the texts without a number read as 0 rather than refuse the file.
  std::string bytes;
  for (const std::string& t : texts) bytes += "  1\n" + t + "\n";
  Ascii h;
  h.readFrom(bytes);
  for (const std::string& t : texts) {
    ASSERT_EQ(h.filer->nextGroupCode(), 1) << t;
    const double got = h.filer->readDouble();
    double want = 0.0;
    const char* p = t.data() + (t[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(p, t.data() + t.size(), want);
    if (r.ec == std::errc::result_out_of_range) continue;  // the range rule is the table below's
    if (r.ec != std::errc()) want = 0.0;
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << t << ": " << got << " against " << want;
  }
}

TEST_F(DxfAsciiFilerTest, RealsBeyondTheDoubles) {
  // Infinite or zero of the text's sign, by where its first digit that is not 0 stands as well as
  // by its exponent.
  const std::string tinyFraction = "0." + std::string(400, '0') + "1";
  const std::string hugeWhole = "1" + std::string(400, '0');
  const struct {
    std::string text;
    double real;
  } cases[] = {
      {"1e999", HUGE_VAL},         {"-1e999", -HUGE_VAL},     {"1e-999", 0.0},
      {"-1e-999", -0.0},           {tinyFraction, 0.0},       {"-" + tinyFraction, -0.0},
      {tinyFraction + "e-5", 0.0}, {hugeWhole, HUGE_VAL},     {"-" + hugeWhole + ".5", -HUGE_VAL},
      {"0.0000001e-320", 0.0},     {"1000000e303", HUGE_VAL}, {tinyFraction + "e700", 1e299},
  };
  for (const auto& c : cases) {
    std::string bytes = " 10\n" + c.text + "\n  0\nEOF\n";
    Ascii h;
    h.readFrom(bytes);
    ASSERT_EQ(h.filer->nextGroupCode(), 10) << c.text;
    const double got = h.filer->readDouble();
    EXPECT_EQ(got, c.real) << c.text;
    EXPECT_EQ(std::signbit(got), std::signbit(c.real)) << c.text;
  }
}

TEST_F(DxfAsciiFilerTest, AnglesByVersion) {
  struct Case {
    int version;
    const char* text;
    bool asAngle;
    double degrees;
  };
  const Case cases[] = {
      {OdDb::kDwgVersionR12, "370", true, 10.0},   {OdDb::kDwgVersionR2000, "370", true, 370.0},
      {OdDb::kDwgVersionR12, "-90", true, 270.0},  {OdDb::kDwgVersionR2000, "-90", true, -90.0},
      {OdDb::kDwgVersionR2000, "90", false, 90.0},  // readDouble of group 50
  };
  for (const Case& c : cases) {
    std::string bytes = std::string(" 50\n") + c.text + "\n";
    Ascii h(c.version);
    h.readFrom(bytes);
    h.filer->nextGroupCode();
    const double r = c.asAngle ? h.filer->readAngle() : h.filer->readDouble();
    EXPECT_NEAR(r, c.degrees * kPi / 180.0, 1e-12) << c.text << " v" << c.version;
  }
  // readDouble turns degrees into radians for exactly the codes of the angle type, whatever the
  // value type of the code otherwise (999 is a comment, passed over).
  std::string bytes;
  for (int code = 0; code <= 5020; ++code)
    if (code != 999) bytes += std::to_string(code) + "\n90\n";
  Ascii h(OdDb::kDwgVersionR2000);
  h.readFrom(bytes);
  for (int code = 0; code <= 5020; ++code) {
    if (code == 999) continue;
    ASSERT_EQ(h.filer->nextGroupCode(), code);
    const bool angle = dxfGroupCodeValueType(code) == OdDxfCode::kAngle;
    EXPECT_EQ(h.filer->readDouble(), angle ? 90.0 * (kPi / 180.0) : 90.0) << code;
  }
}

TEST_F(DxfAsciiFilerTest, PointsTakeTheirFollowingItems) {
  {
    std::string bytes = " 10\n1.0\n 20\n2.0\n  0\nLINE\n";
    Ascii h;
    h.readFrom(bytes);
    h.filer->nextGroupCode();
    EXPECT_EQ(h.filer->readPoint3d(), OdGePoint3d(1, 2, 0));
    EXPECT_EQ(h.filer->nextGroupCode(), 0);
  }
  {
    std::string bytes = " 10\n1\n 20\n2\n 30\n3\n 40\n4\n";
    Ascii h;
    h.readFrom(bytes);
    h.filer->nextGroupCode();
    const OdGeFlatPoint p = h.filer->readPoint2d();  // its z is dropped
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.y, 2.0);
    EXPECT_EQ(h.filer->nextGroupCode(), 40);
  }
  {
    std::string bytes = " 41\n2\n 51\n3\n  0\nX\n";
    Ascii h;
    h.readFrom(bytes);
    h.filer->nextGroupCode();
    EXPECT_EQ(h.filer->readScale3d(), OdGeScale3d(2, 3, 1));
  }
  // Old files repeat y and z of extended-data points; newer ones do not.
  for (int version : {int(OdDb::kDwgVersionR12), int(OdDb::kDwgVersionR2000)}) {
    std::string bytes = "1011\n1\n1021\n2\n1031\n3\n1021\n4\n1031\n5\n  0\nX\n";
    Ascii h(version);
    h.readFrom(bytes);
    h.filer->nextGroupCode();
    const OdGePoint3d p = h.filer->readPoint3d();
    if (version == OdDb::kDwgVersionR12) {
      EXPECT_EQ(p, OdGePoint3d(1, 4, 5));
      EXPECT_EQ(h.filer->nextGroupCode(), 0);
    } else {
      EXPECT_EQ(p, OdGePoint3d(1, 2, 3));
      EXPECT_EQ(h.filer->nextGroupCode(), 1021);
    }
  }
}

TEST_F(DxfAsciiFilerTest, TextDecoding) {
  struct Case {
    int version;
    std::string text;
    std::u16string expected;
  };
  const Case cases[] = {
      {OdDb::kDwgVersionR2000, "a^ b", u"a^b"},
      {OdDb::kDwgVersionR2000, "x^Jy^M", u"x\ny\r"},
      {OdDb::kDwgVersionR2000, "end^", u"end^"},
      {OdDb::kDwgVersionR2000, "\\U+00E9t\\U+00E9", u"\u00e9t\u00e9"},
      {OdDb::kDwgVersionR2007, "caf\xC3\xA9", u"caf\u00e9"},
      // A four-byte sequence is one character outside the basic plane: a surrogate pair.
      {OdDb::kDwgVersionR2007, "\xF0\x9F\x98\x80!", u"\U0001F600!"},
  };
  for (const Case& c : cases) {
    std::string bytes = "  1\n" + c.text + "\n";
    Ascii h(c.version);
    h.readFrom(bytes);
    h.filer->nextGroupCode();
    const OdString s = h.filer->readString();
    EXPECT_EQ(std::u16string(s.c_str(), static_cast<std::size_t>(s.getLength())), c.expected) << c.text;
  }
  // Texts are checked for escapes many bytes at a time, the last ones too: a caret escape at any
  // place is undone, and escapes right after the value (here in a comment) belong to no text.
  for (std::size_t length = 0; length <= 40; ++length)
    for (std::size_t at = 0; at <= length; ++at) {
      std::string text(length, 'a');
      std::u16string expected(length, u'a');
      if (at < length && length >= 2 && at + 1 < length) {
        text[at] = '^';
        text[at + 1] = 'J';
        expected.replace(at, 2, 1, u'\n');
      }
      std::string bytes = "  1\n" + text + "\n999\n^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^\n  2\nx\n  0\nEOF\n";
      Ascii h;
      h.readFrom(bytes);
      h.filer->nextGroupCode();
      const OdString s = h.filer->readString();
      EXPECT_EQ(std::u16string(s.c_str(), static_cast<std::size_t>(s.getLength())), expected) << length << " " << at;
      EXPECT_EQ(h.filer->nextGroupCode(), 2) << length << " " << at;
    }
}

// Names under the codes 6, 7 and 8 may be shared with the same name read before: each read still
// gives the text of its own item, whatever the names around it and whatever is done to a text given.
TEST_F(DxfAsciiFilerTest, RepeatedNamesReadAsTheirOwnItems) {
  struct Item {
    int code;
    std::string line;
    std::u16string expected;
  };
  const std::string longName = "LAYER_NAME_0123456789";
  std::vector<Item> items = {
      {8, "A", u"A"},
      {8, "A", u"A"},
      {8, "B", u"B"},
      {6, "A", u"A"},
      {8, "AB", u"AB"},
      {8, "A^ ", u"A^"},  // the same text through an escape
      {8, "A^", u"A^"},
      {7, "STANDARD", u"STANDARD"},
      {1, "STANDARD", u"STANDARD"},
      {7, "STANDARD", u"STANDARD"},
      {8, "", u""},
      {8, "A", u"A"},
  };
  // The same length, one byte apart at every place (the bytes are compared eight at a time).
  for (std::size_t at = 0; at < longName.size(); ++at) {
    std::string other = longName;
    other[at] = '#';
    items.push_back({8, longName, std::u16string(longName.begin(), longName.end())});
    items.push_back({8, other, std::u16string(other.begin(), other.end())});
  }
  std::string bytes;
  for (const Item& item : items) bytes += std::to_string(item.code) + "\n" + item.line + "\n";
  bytes += "  0\nEOF\n";
  Ascii h;
  h.readFrom(bytes);
  for (std::size_t i = 0; i < items.size(); ++i) {
    ASSERT_EQ(h.filer->nextGroupCode(), items[i].code) << i;
    OdString s = h.filer->readString();
    EXPECT_EQ(std::u16string(s.c_str(), static_cast<std::size_t>(s.getLength())), items[i].expected) << i;
    s += OD_T("x");  // a change to the text given leaves the next read of the same name as it is
  }
}

TEST_F(DxfAsciiFilerTest, ObjectIds) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  std::string bytes = "330\n0\n330\n7FFF1\n330\n 1A\n340\n7FFF1\n";
  Ascii h(OdDb::kDwgVersionR2000, db.get());
  h.readFrom(bytes);
  h.filer->nextGroupCode();
  EXPECT_TRUE(h.filer->readObjectId().isNull());
  h.filer->nextGroupCode();
  const OdDbObjectId stub = h.filer->readObjectId();
  ASSERT_FALSE(stub.isNull());
  EXPECT_EQ(static_cast<OdUInt64>(stub.handleValue()), 0x7FFF1u);
  h.filer->nextGroupCode();
  const OdDbObjectId afterBlank = h.filer->readObjectId();
  ASSERT_FALSE(afterBlank.isNull()) << "leading blanks are skipped as in a handle";
  EXPECT_EQ(static_cast<OdUInt64>(afterBlank.handleValue()), 0x1Au);
  h.filer->nextGroupCode();
  EXPECT_EQ(h.filer->readObjectId(), stub) << "the same handle gives the same stub";
}

TEST_F(DxfAsciiFilerTest, BinaryChunkText) {
  struct Case {
    const char* text;
    std::vector<OdUInt8> bytes;
  };
  const Case cases[] = {{"", {}},
                        {"0aFF", {0x0A, 0xFF}},
                        {"123", {0x01, 0x23}},
                        {"aBcD", {0xAB, 0xCD}},
                        {"zz1G", {0x00, 0x10}}};  // a damaged digit reads as 0
  for (const Case& c : cases) {
    std::string bytes = std::string("310\n") + c.text + "\n";
    Ascii h;
    h.readFrom(bytes);
    h.filer->nextGroupCode();
    OdArray<OdUInt8> out;
    h.filer->readBinaryChunk(out);
    EXPECT_EQ(std::vector<OdUInt8>(out.begin(), out.end()), c.bytes) << c.text;
  }
  // Long chunks are converted many digits at a time: every byte that can stand in a line, at every
  // place of the blocks and the tail, reads as a digit or as 0.
  auto nibble = [](unsigned char c) -> OdUInt8 {
    if (c >= '0' && c <= '9') return OdUInt8(c - '0');
    if (c >= 'a' && c <= 'f') return OdUInt8(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return OdUInt8(c - 'A' + 10);
    return 0;
  };
  std::string all;
  for (int c = 1; c < 256; ++c)
    if (c != '\n' && c != '\r') all.push_back(static_cast<char>(c));
  for (std::size_t start = 0; start < all.size(); start += 37)
    for (std::size_t length : {15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 80, 254}) {
      std::string text;
      for (std::size_t i = 0; i < length; ++i) text.push_back(all[(start + i) % all.size()]);
      std::vector<OdUInt8> expected;
      std::size_t i = 0;
      if (length & 1) expected.push_back(nibble(static_cast<unsigned char>(text[i++])));
      for (; i < length; i += 2)
        expected.push_back(OdUInt8(nibble(static_cast<unsigned char>(text[i])) << 4 |
                                   nibble(static_cast<unsigned char>(text[i + 1]))));
      std::string bytes = "310\n" + text + "\n  0\nEOF\n";
      Ascii h;
      h.readFrom(bytes);
      h.filer->nextGroupCode();
      OdUInt32 count = 0;
      const OdUInt8* decoded = h.filer->binaryChunkBytes(count);
      EXPECT_EQ(std::vector<OdUInt8>(decoded, decoded + count), expected) << start << " " << length;
      OdArray<OdUInt8> out;
      h.filer->readBinaryChunk(out);
      EXPECT_EQ(std::vector<OdUInt8>(out.begin(), out.end()), expected) << start << " " << length;
    }
}

TEST_F(DxfAsciiFilerTest, RealAndVectorForms) {
  struct Case {
    double value;
    int precision;
    const char* real;
  };
  const Case cases[] = {
      {0.0, 16, "0.0"},
      {1.0, 16, "1.0"},
      {2.5, 16, "2.5"},
      {100.0, 16, "100.0"},
      {0.1, 16, "0.1"},
      {1.0 / 3.0, 16, "0.3333333333333333"},
      {12345.678, 16, "12345.678"},
      {1e-17, 16, "0.0"},
      {1e-20, 16, "0.0"},
      {-0.25, 16, "-0.25"},
      {123456789.125, 16, "123456789.125"},
      {1e20, 16, "1.000000000000000E+20"},
      {1e200, 16, "1.000000000000000E+99"},
      {HUGE_VAL, 16, "1.797693134862316E+99"},
      {1.23456, 2, "1.23"},
      {0.004, 2, "0.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(OdDbAsciiDxfFilerImpl::formatReal(c.value, c.precision), c.real) << c.value;
  EXPECT_EQ(OdDbAsciiDxfFilerImpl::formatVector(0.0), "0.0");
  EXPECT_EQ(OdDbAsciiDxfFilerImpl::formatVector(1.0), "1.0");
  EXPECT_EQ(OdDbAsciiDxfFilerImpl::formatVector(0.5), "0.5");
  EXPECT_EQ(OdDbAsciiDxfFilerImpl::formatVector(1e-5), "1.000000000000000E-5");
}

TEST_F(DxfAsciiFilerTest, WrittenLines) {
  Ascii h;
  h.writeToMemory();
  h.filer->writeUInt32(90, 4294967295u);
  h.filer->writeBool(290, true);
  h.filer->writeInt16(1070, -3);
  h.filer->writeHandle(5, OdObjectHandle(0x2AFu));
  h.filer->writeString(1, OdString(OD_T("a\tb^\nc")));
  h.filer->writeAngle(50, kPi / 2);
  h.filer->writeDouble(50, kPi);
  h.filer->writeBinaryChunk(310, nullptr, 0);
  h.filer->writeSubclassName(OdString(OD_T("AcDbEntity")));
  EXPECT_EQ(h.written(),
            " 90\r\n       -1\r\n"
            "290\r\n     1\r\n"
            "1070\r\n    -3\r\n"
            "  5\r\n2AF\r\n"
            "  1\r\na^Ib^ ^Jc\r\n"
            " 50\r\n90.0\r\n"
            " 50\r\n180.0\r\n"
            "310\r\n\r\n"
            "100\r\nAcDbEntity\r\n");
}

// The byte helpers of the readers of binary values: a double that is no finite number reads as 0.0.
TEST_F(DxfAsciiFilerTest, CheckedDoublesAndStreamIntegers) {
  const double values[] = {
      2.5, 0.0, 4.9e-324, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), -1e300};
  const double read[] = {2.5, 0.0, 0.0, 0.0, 0.0, -1e300};
  OdUInt8 bytes[sizeof values];
  std::memcpy(bytes, values, sizeof values);
  const OdUInt8* cursor = bytes;
  for (double expected : read) EXPECT_EQ(readCheckedDouble(cursor), expected);
  EXPECT_EQ(cursor, bytes + sizeof bytes);

  const OdInt64 number = -0x123456789AB;
  OdUInt8 raw[9];
  std::memcpy(raw, &number, 8);
  raw[8] = 7;
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(raw, sizeof raw);
  EXPECT_EQ(readInt64FromStream(stream.get()), number);
  EXPECT_NE(codeOf([&] { readInt64FromStream(stream.get()); }), eOk) << "one byte left";
}

// Narrow texts: caret escapes undone on the bytes of a pure-ASCII value (any version) or of any value
// before version 2007; written escaped, a code line then the text line.
TEST_F(DxfAsciiFilerTest, NarrowTextsReadAndWritten) {
  const struct {
    int version;
    std::string text;
    std::string expected;
  } cases[] = {
      {OdDb::kDwgVersionR2000, "a^ b", "a^b"},
      {OdDb::kDwgVersionR2007, "x^Jy", "x\ny"},
      {OdDb::kDwgVersionR2000, "\xE9t^I", "\xE9t\t"},
      {OdDb::kDwgVersionR2007, "end^", "end^"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string bytes = "  1\n" + c.text + "\n";
    Ascii h(c.version);
    h.readFrom(bytes);
    h.filer->nextGroupCode();
    OdAnsiString value;
    h.filer->readAnsiString(value);
    EXPECT_EQ(std::string(value.c_str(), static_cast<std::size_t>(value.length())), c.expected);
  }
  Ascii w;
  w.writeToMemory();
  w.filer->writeAnsiString(1, OdAnsiString("a\tb^\nc"));
  EXPECT_EQ(w.written(), "  1\r\na^Ib^ ^Jc\r\n");
}

TEST_F(DxfAsciiFilerTest, WrittenItemsReadBack) {
  Ascii w(OdDb::kDwgVersionR12);
  w.writeToMemory();
  std::vector<OdUInt8> chunk(300);
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<OdUInt8>(i * 7);
  w.filer->writeString(1, OdString(OD_T("line\nwith ^ caret")));
  w.filer->writePoint3d(10, OdGePoint3d(1.5, -2.25, 1e-3));
  w.filer->writePoint3d(1011, OdGePoint3d(4, 5, 6));
  w.filer->writeVector3d(210, OdGeVector3d(0, 0, 1));
  w.filer->writeBinaryChunk(310, chunk.data(), static_cast<OdUInt32>(chunk.size()));
  w.filer->writeInt64(160, -5000000000LL);
  w.filer->writeString(0, OdString(OD_T("EOF")));

  std::string bytes = w.written();
  Ascii r(OdDb::kDwgVersionR12);
  r.readFrom(bytes);
  EXPECT_EQ(r.filer->nextGroupCode(), 1);
  EXPECT_EQ(narrow(r.filer->readString()), "line\nwith ^ caret");
  EXPECT_EQ(r.filer->nextGroupCode(), 10);
  EXPECT_EQ(r.filer->readPoint3d(), OdGePoint3d(1.5, -2.25, 1e-3));
  EXPECT_EQ(r.filer->nextGroupCode(), 1011);
  EXPECT_EQ(r.filer->readPoint3d(), OdGePoint3d(4, 5, 6));
  EXPECT_EQ(r.filer->nextGroupCode(), 210);
  EXPECT_EQ(r.filer->readVector3d(), OdGeVector3d(0, 0, 1));
  std::vector<OdUInt8> back;
  int groups = 0;
  while (r.filer->nextGroupCode() == 310) {
    OdArray<OdUInt8> part;
    r.filer->readBinaryChunk(part);
    back.insert(back.end(), part.begin(), part.end());
    ++groups;
  }
  EXPECT_EQ(groups, 3);
  EXPECT_EQ(back, chunk);
  EXPECT_EQ(r.filer->readInt64(), -5000000000LL);
  EXPECT_TRUE(r.filer->atNextObjectStart());
}

TEST_F(DxfAsciiFilerTest, ResultBuffersAndCopy) {
  std::string bytes = "1001\nAPP\n1040\n2.5\n1010\n1\n1020\n2\n1030\n3\n1071\n77\n  0\nEND\n";
  Ascii src;
  src.readFrom(bytes);
  Ascii dst;
  dst.writeToMemory();
  OdDbAsciiDxfFilerImpl* target = dst.filer.get();
  copyItemsToObjectEnd(target, src.filer.get());
  EXPECT_EQ(dst.written(),
            "1001\r\nAPP\r\n1040\r\n2.5\r\n1010\r\n1.0\r\n1020\r\n2.0\r\n1030\r\n3.0\r\n1071\r\n       77\r\n");
  src.filer->seekTo(0, 0);
  OdResBufPtr rb = src.filer->readResultBuffer();
  EXPECT_EQ(rb->typeCode(), 1001);
  EXPECT_EQ(narrow(rb->stringValue()), "APP");
}

}  // namespace

}  // namespace fileio_dxf_ascii_filer_test
