/*
 * Checks a narrow string whose copies share a counted block holding the text, its capacity and its
 * code page. Much of the testing compares chars() pointers: equal pointers mean a shared block or
 * a change made in place, different ones mean a copy was taken. Empty strings point at one static
 * block, odAnsiStringEmptyText, which must stay unwritten, so any operation that needs to store
 * something has to move to a block of its own first. The remaining tests cover searching,
 * conversion from wide strings, formatting and the errors that must leave the text as it was.
 */
#include "runtime/strings/OdAnsiString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <string>

#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"

namespace runtime_ansi_string_test {

namespace {

// Goes by the stored length and not by the terminator, so zeros inside the text would show up in a
// comparison.
std::string text(const OdAnsiString& s) { return std::string(s.chars(), static_cast<std::size_t>(s.length())); }

// The count sits in the block header and is the same seen from any string sharing it. The static
// empty block shows -1 instead of a number of owners.
OdInt32 countOf(const OdAnsiString& s) { return s.stringHeader()->refCount.value(); }

TEST(AnsiStringTest, EmptyTextAndRecordingACodePage) {
  OdAnsiString s;
  EXPECT_EQ(s.length(), 0);
  EXPECT_EQ(s.capacity(), 0);
  EXPECT_EQ(s.codePage(), 0);
  EXPECT_EQ(s.chars(), odAnsiStringEmptyText.zero);
  EXPECT_EQ(countOf(s), -1);
  // Recording a code page writes to the header. The string therefore leaves the static block for
  // its own, with room for 1 character, although its text stays empty.
  s.setCodePage(30);
  EXPECT_NE(s.chars(), odAnsiStringEmptyText.zero);
  EXPECT_EQ(s.capacity(), 1);
  EXPECT_EQ(s.length(), 0);
  EXPECT_EQ(s.codePage(), 30);
  EXPECT_EQ(odAnsiStringEmptyText.header.codePage, 0);

  // Empty input leads back to the static block, whose code page is 0, so the 30 given here is
  // lost.
  const OdAnsiString fromEmpty = OdAnsiString::fromText("", 30);
  EXPECT_EQ(fromEmpty.chars(), odAnsiStringEmptyText.zero);
  EXPECT_EQ(fromEmpty.codePage(), 0);
  EXPECT_EQ(OdAnsiString(nullptr).chars(), odAnsiStringEmptyText.zero);
  EXPECT_EQ(OdAnsiString("x", 0, 30).chars(), odAnsiStringEmptyText.zero);
  EXPECT_EQ(OdAnsiString('x', 0).chars(), odAnsiStringEmptyText.zero);
  EXPECT_EQ(text(OdAnsiString('x', 3)), "xxx");
}

TEST(AnsiStringTest, CopiesShareAndChangesCopyFirst) {
  const OdAnsiString first("hello", 5, 30);
  OdAnsiString second(first);
  EXPECT_EQ(second.chars(), first.chars());
  EXPECT_EQ(countOf(first), 2);
  // The block has two owners, so the change goes to a copy. The first string keeps its text, and
  // its count falls back to 1.
  second.appendChar('!');
  EXPECT_NE(second.chars(), first.chars());
  EXPECT_EQ(text(first), "hello");
  EXPECT_EQ(text(second), "hello!");
  EXPECT_EQ(second.codePage(), 30);
  EXPECT_EQ(countOf(first), 1);

  OdAnsiString third;
  third = first;
  EXPECT_EQ(third.chars(), first.chars());
  EXPECT_EQ(third.replaceCharacter('l', 'L'), 2);
  EXPECT_EQ(text(third), "heLLo");
  EXPECT_EQ(text(first), "hello");
  EXPECT_EQ(third.codePage(), 30);
}

TEST(AnsiStringTest, AppendKeepsTheCodePageInPlaceOrMoved) {
  OdAnsiString s("ab", 2, 30);
  s.appendText("cd");  // moves to a bigger block
  EXPECT_EQ(s.codePage(), 30);
  EXPECT_EQ(s.capacity(), 4);
  // Makes room for at least 10 characters and remembers the address. Closing at length 2 keeps
  // "ab", so the next append fits and must not move the text.
  char* buffer = s.openBuffer(10);
  s.closeBuffer(2);
  s.appendText("xy");  // in place
  EXPECT_EQ(s.chars(), buffer);
  EXPECT_EQ(text(s), "abxy");
  EXPECT_EQ(s.codePage(), 30);
  // Source and destination are the same buffer, so the length to copy must be fixed before the
  // text grows: 4 characters are appended to 4.
  s.appendString(s);  // reads its own buffer
  EXPECT_EQ(text(s), "abxyabxy");
  // Null text, a length of 0 and a negative length each append nothing and still return the string
  // for chaining.
  s.appendText(nullptr).appendText("", 0).appendText("zz", -1);
  EXPECT_EQ(text(s), "abxyabxy");
}

TEST(AnsiStringTest, AssigningToASharedBlockGivesCodePageZero) {
  const OdAnsiString first("hello", 5, 30);
  OdAnsiString second(first);
  // A shared block is replaced by a fresh one, which starts with code page 0. A sole owner is
  // overwritten in place, header included, and so keeps its 30.
  second.assignText("new");
  EXPECT_EQ(second.codePage(), 0);
  EXPECT_EQ(text(second), "new");
  EXPECT_EQ(text(first), "hello");

  OdAnsiString own("hello", 5, 30);
  own.assignText("hi");  // in place keeps the code page
  EXPECT_EQ(own.codePage(), 30);
  // The source overlaps the target by one character, so the copy has to cope with overlapping
  // memory: "hi" from index 1 is "i".
  own.assignChars(own.chars() + 1, 1);  // from its own buffer
  EXPECT_EQ(text(own), "i");
  own.assignText(nullptr);
  EXPECT_EQ(own.length(), 0);
}

TEST(AnsiStringTest, SubStrings) {
  const OdAnsiString s("abcdef", 6, 30);
  const struct {
    int start;
    int count;
    // Counts are clipped to what is left, so 2 and 100 give four characters. A negative start
    // becomes 0 without shortening the count, which is why -1 and 2 give "ab" and not "a".
    const char* expected;
  } cases[] = {{2, 100, "cdef"}, {-1, 2, "ab"}, {6, 1, ""}, {9, 1, ""}, {1, -3, ""}};
  for (const auto& c : cases) {
    const OdAnsiString m = s.mid(c.start, c.count);
    EXPECT_EQ(text(m), c.expected);
    // Empty results are left out, since the static empty block does not carry the code page.
    if (m.length() > 0) {
      EXPECT_EQ(m.codePage(), 30);
    }
  }
  // A range that covers the whole text returns the same block instead of a copy.
  EXPECT_EQ(s.mid(0, 6).chars(), s.chars());
  EXPECT_EQ(text(s.mid(4)), "ef");
  EXPECT_EQ(text(s.left(2)), "ab");
  EXPECT_EQ(s.left(99).chars(), s.chars());
  EXPECT_EQ(text(s.left(-1)), "");
}

TEST(AnsiStringTest, Search) {
  const OdAnsiString s("a-b-c");
  EXPECT_EQ(s.findChar('-'), 1);
  EXPECT_EQ(OdAnsiString().findChar('a'), -1);
  EXPECT_EQ(s.findCharFrom('-', 2), 3);
  // A negative start searches from the beginning. A start at or beyond the length finds nothing.
  EXPECT_EQ(s.findCharFrom('a', -3), 0);
  EXPECT_EQ(s.findCharFrom('c', 5), -1);
  EXPECT_EQ(s.findText("b-c"), 2);
  EXPECT_EQ(s.findText("x"), -1);
  EXPECT_EQ(s.findTextFrom("-", 2), 3);
  EXPECT_EQ(s.findTextFrom("-", 6), -1);
  const OdAnsiString zero("a\0b", 3, 0);
  EXPECT_EQ(zero.findChar('b'), -1);  // the search stops at the zero
}

TEST(AnsiStringTest, ReplaceAndLower) {
  OdAnsiString s("aaaa", 4, 30);
  // Matches are taken from the left without overlap, and replaced text is not searched again:
  // "aaaa" becomes "aa" with 2 replacements and is not reduced further to "a".
  EXPECT_EQ(s.replaceText("aa", "a"), 2);
  EXPECT_EQ(text(s), "aa");
  EXPECT_EQ(s.codePage(), 30);
  OdAnsiString t("abab");
  EXPECT_EQ(t.replaceText("a", "ax"), 2);
  EXPECT_EQ(text(t), "axbaxb");
  // An empty search text matches nowhere, which also keeps the search from looping without
  // progress.
  EXPECT_EQ(t.replaceText("", "q"), 0);
  EXPECT_EQ(t.replaceCharacter('x', 'x'), 0);
  OdAnsiString mixed("MiXed 1");
  EXPECT_EQ(text(mixed.makeLower()), "mixed 1");
}

TEST(AnsiStringTest, BuffersNeverWriteTheEmptyText) {
  OdAnsiString s;
  char* buffer = s.openBufferWithLength(3);
  EXPECT_NE(buffer, odAnsiStringEmptyText.zero);
  buffer[0] = 'x';
  buffer[1] = 0;
  // Without an argument the length is taken up to the first zero, here 1, not the 3 that was
  // opened.
  s.closeBuffer();
  EXPECT_EQ(text(s), "x");
  EXPECT_THROW(s.closeBuffer(4), OdError);
  EXPECT_EQ(odAnsiStringEmptyText.zero[0], 0);
  OdAnsiString empty;
  // Setting a length on an empty string would write into the static block that other empty strings
  // use, so it is refused.
  EXPECT_THROW(empty.closeBuffer(1), OdError);
  EXPECT_EQ(odAnsiStringEmptyText.header.length, 0);
}

TEST(AnsiStringTest, OutOfMemoryKeepsTheOldText) {
  OdAnsiString s("keep");
  const char* data = s.chars();
  const char c = 'x';
  try {
    // The sum of 4 and INT_MAX does not fit in an int. The error has to come before the source is
    // read, because just one character stands behind the pointer.
    s.appendText(&c, INT_MAX);
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eOutOfMemory);
  }
  EXPECT_EQ(s.chars(), data);
  EXPECT_EQ(text(s), "keep");
}

TEST(AnsiStringTest, ConversionsFromWideStrings) {
  // A narrow copy with code page 0 is shared whatever code page is asked for.
  const OdString fromNarrow(OdAnsiString::fromText("abc"));
  // The shared pointer shows that no conversion took place; a narrow copy tagged 30 is shared for
  // 30 alone and copied for 29, as checked below.
  for (int id : {0, 30, 38}) {
    const OdAnsiString converted = OdAnsiString::fromStringWithCodePage(fromNarrow, id);
    EXPECT_EQ(converted.chars(), fromNarrow.stringBlock()->narrow.chars());
  }
  const OdString tagged("abc", 30);
  EXPECT_EQ(OdAnsiString::fromStringWithCodePage(tagged, 30).chars(), tagged.stringBlock()->narrow.chars());
  const OdAnsiString other = OdAnsiString::fromStringWithCodePage(tagged, 29);
  EXPECT_NE(other.chars(), tagged.stringBlock()->narrow.chars());
  EXPECT_EQ(text(other), "abc");
  EXPECT_EQ(other.codePage(), 0);

  const OdString wide(u"wide");
  const OdAnsiString assigned(wide);
  EXPECT_EQ(text(assigned), "wide");
  OdAnsiString target("old");
  target = tagged;
  EXPECT_EQ(target.chars(), tagged.stringBlock()->narrow.chars());
  EXPECT_EQ(text(OdAnsiString(OdString(), 30)), "");
}

TEST(AnsiStringTest, Formatting) {
  OdAnsiString s("old", 3, 30);
  s.printFormatted("VEC(%lg;%lg;%lg)", 1.0, 2.5, -3.0);
  EXPECT_EQ(text(s), "VEC(1;2.5;-3)");
  s.printFormatted("%s|%S|%I64d|%e", "n", u"w", static_cast<OdInt64>(-1) << 40, 1e-5);
  // The expected text fixes the dialect: %S takes wide text inside a narrow format, %I64d a 64-bit
  // number, and exponents have three digits. The number is -2^40.
  EXPECT_EQ(text(s), "n|w|-1099511627776|1.000000e-005");
  int count = 0;
  // %n would write through the pointer. It is rejected before the text is replaced, so both count
  // and s keep their values.
  EXPECT_THROW(s.printFormatted("%n", &count), OdError);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(text(s), "n|w|-1099511627776|1.000000e-005");
}

TEST(AnsiStringTest, Fingerprint) {
  EXPECT_EQ(ansiTextFingerprint(OdAnsiString()), 0.0);
  EXPECT_EQ(ansiTextFingerprint(OdAnsiString("A")), 65.0);
  // Sums each byte times its position counted from 1: 65 + 2 * 66 = 197, so the order of the
  // characters matters.
  EXPECT_EQ(ansiTextFingerprint(OdAnsiString("AB")), 65.0 + 2 * 66.0);
  EXPECT_EQ(ansiTextFingerprint(OdAnsiString("\xFF")), -1.0);  // signed bytes
}

// Turns variable arguments into a va_list. The result is held in a reference because va_end has to
// run before the function returns.
OdAnsiString& formatThroughList(OdAnsiString& s, const char* format, ...) {
  va_list args;
  va_start(args, format);
  OdAnsiString& result = s.printFormattedList(format, args);
  va_end(args);
  return result;
}

TEST(AnsiStringTest, FormattingFromAnArgumentList) {
  OdAnsiString s("old");
  EXPECT_EQ(&formatThroughList(s, "%d-%s-%.2f", 7, "x", 1.5), &s);
  EXPECT_EQ(text(s), "7-x-1.50");
  // A null format empties the string instead of failing.
  formatThroughList(s, nullptr);
  EXPECT_EQ(text(s), "");
  EXPECT_THROW(formatThroughList(s, "%n", nullptr), OdError);
}

}  // namespace

}  // namespace runtime_ansi_string_test
