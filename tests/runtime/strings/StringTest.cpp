/*
 * Tests a copy-on-write string by looking at its block as well as its text: reference counts,
 * block addresses and buffer pointers are compared, so a change in the sharing rules fails even
 * when the characters stay right. Two small helpers turn a string into values gtest can compare,
 * and several tests run one body over a table of arguments. Apart from the static empty block and
 * one file-scope literal near the end, strings are local to their test. An expected count depends
 * on which copies are alive at that statement, so adding or moving a local string can change it.
 */
#include "runtime/strings/OdString.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "runtime/errors/OdError.h"

namespace runtime_string_test {

namespace {

// Takes the stored length rather than stopping at the first zero, so embedded zeros reach the
// comparison. The result is an independent copy that stays valid when the string changes
// afterwards.
std::u16string text(const OdString& s) {
  return std::u16string(s.wideChars(), static_cast<std::size_t>(s.characterCount()));
}

// A positive value is the number of strings sharing the block. The tests below also meet markers
// that are not counts: -1 for the empty block and for a locked block, and kEmbedded for a literal.
OdInt32 countOf(const OdString& s) { return s.stringBlock()->refCount.value(); }

// Copies and changes

TEST(StringSharingTest, EmptyStringsShareTheEmptyBlock) {
  const OdString a;
  const OdString b(u"");
  // The cast selects the wide-character constructor; a bare nullptr would also fit a constructor
  // taking narrow text.
  const OdString c(static_cast<const OdChar*>(nullptr));
  EXPECT_EQ(a.stringBlock(), &odStringEmptyBlock);
  EXPECT_EQ(b.stringBlock(), &odStringEmptyBlock);
  EXPECT_EQ(c.stringBlock(), &odStringEmptyBlock);
  EXPECT_EQ(a.wideChars()[0], 0);
  EXPECT_STREQ(a.ansiChars(), "");
  EXPECT_EQ(a.ansiLength(), 0);
  EXPECT_TRUE(a.hasNoCharacters());
  // Three strings use the block at this point, yet the value is -1: the empty block is not
  // counted.
  EXPECT_EQ(countOf(a), -1);
}

TEST(StringSharingTest, CopySharesAndWriteCopiesFirst) {
  OdString first(u"hello");
  // The address is kept because equal text alone cannot tell a shared block from a copied one.
  const OdChar* data = first.wideChars();
  OdString second(first);
  EXPECT_EQ(second.wideChars(), data);
  EXPECT_EQ(countOf(first), 2);

  OdString third;
  third = first;
  EXPECT_EQ(third.wideChars(), data);
  EXPECT_EQ(countOf(first), 3);

  // The block has three owners here, so the append must first move second to a block of its own.
  // That lowers the count from 3 to 2 and leaves first at its old address.
  second.appendChar(u'!');
  EXPECT_NE(second.wideChars(), data);
  EXPECT_EQ(text(second), u"hello!");
  EXPECT_EQ(first.wideChars(), data);
  EXPECT_EQ(text(first), u"hello");
  EXPECT_EQ(countOf(first), 2);

  // A write that keeps the length has to detach just like one that grows the text. Afterwards
  // first is the only owner left.
  third.setCharAt(0, u'j');
  EXPECT_EQ(text(third), u"jello");
  EXPECT_EQ(text(first), u"hello");
  EXPECT_EQ(countOf(first), 1);
}

TEST(StringSharingTest, EveryChangeLeavesTheOtherCopyAlone) {
  using Change = void (*)(OdString&);
  // Lambdas without captures convert to plain function pointers, so unrelated operations fit in
  // one table. The pointer check in the loop expects the copy to leave the shared block, so a new
  // entry must really alter the text or ask for a writable buffer.
  const Change changes[] = {
      [](OdString& s) { s.appendWideText(u"x"); },       [](OdString& s) { s.insertChar(1, u'x'); },
      [](OdString& s) { s.insertText(1, u"xy"); },       [](OdString& s) { s.eraseRange(0, 2); },
      [](OdString& s) { s.substituteChar(u'a', u'z'); }, [](OdString& s) { s.substituteText(u"ab", u"Q"); },
      [](OdString& s) { s.removeChar(u'b'); },           [](OdString& s) { s.setCharAt(2, u'!'); },
      [](OdString& s) { s.toUpperInPlace(); },           [](OdString& s) { s.stripLeadingChar(u'a'); },
      [](OdString& s) { s.stripTrailingSet(u"cb "); },   [](OdString& s) { s.assignWideText(u"other"); },
      [](OdString& s) { s.openBuffer(20)[0] = u'#'; },   [](OdString& s) { s.printFormatted(u"%d", 5); },
  };
  for (Change change : changes) {
    // The text gives the entries something to act on: a leading 'a', the pair "ab" twice, and a
    // trailing space. Stripping the set "cb " from the end, for example, removes the space and the
    // 'b' and stops at 'a', leaving "abca".
    const OdString original(u"abcab ");
    OdString copy(original);
    change(copy);
    EXPECT_EQ(text(original), u"abcab ");
    EXPECT_NE(copy.wideChars(), original.wideChars());
    // The copy must also give up its share when it detaches; otherwise the count would stay at 2
    // and the block would not be released with its last owner.
    EXPECT_EQ(countOf(original), 1);
  }
}

TEST(StringSharingTest, LiteralAndLockedBlocksAreCopiedNotShared) {
  // Static storage matters because the literal string points at these characters instead of
  // copying them, as the next check shows.
  static const OdChar kName[] = u"ByLayer";
  OdLiteralString literal(kName);
  EXPECT_EQ(literal.wideChars(), kName);
  EXPECT_EQ(literal.characterCount(), 7);
  EXPECT_EQ(countOf(literal), OdStringBlock::kEmbedded);

  // A plain string made from a literal gets its own characters and an ordinary count of 1, so it
  // does not depend on how long the literal lives.
  OdString copy(literal);
  EXPECT_NE(copy.wideChars(), kName);
  EXPECT_EQ(text(copy), u"ByLayer");
  EXPECT_EQ(countOf(copy), 1);

  OdString assigned;
  assigned = literal;
  EXPECT_NE(assigned.wideChars(), kName);

  OdString locked(u"abc");
  // Locking replaces the count of 1 with -1, and a block in that state is not shared. The copy
  // made below therefore has its own characters, and the write through buffer reaches only the
  // locked string.
  OdChar* buffer = locked.lockBuffer();
  EXPECT_EQ(countOf(locked), -1);
  OdString fromLocked(locked);
  EXPECT_NE(fromLocked.wideChars(), buffer);
  buffer[0] = u'X';
  EXPECT_EQ(text(fromLocked), u"abc");
  // Unlocking makes the block shareable again with a count of 1. The 'X' written in the meantime
  // is kept, which is why the next copy shares the text "Xbc".
  locked.unlockBuffer();
  EXPECT_EQ(countOf(locked), 1);
  OdString shared(locked);
  EXPECT_EQ(shared.wideChars(), locked.wideChars());
  EXPECT_EQ(text(shared), u"Xbc");
}

TEST(StringSharingTest, ChangingALiteralStringNeverWritesTheLiteral) {
  static const OdChar kName[] = u"Continuous";
  OdLiteralString literal(kName);
  // The characters are const, so writing them in place would be undefined behaviour. The string
  // has to move to a private copy before changing its first unit.
  literal.setCharAt(0, u'c');
  EXPECT_EQ(text(literal), u"continuous");
  EXPECT_EQ(kName[0], u'C');

  OdLiteralString other(kName);
  const std::u16string temporary = u"temporary";
  other = temporary.c_str();  // copied, so the text may go away
  EXPECT_EQ(text(other), u"temporary");
  EXPECT_NE(other.wideChars(), temporary.c_str());

  OdLiteralString cleared(kName);
  // Clearing has to let go of the literal rather than put a terminator over its first character,
  // which the check on kName[0] would reveal.
  cleared.clearText();
  EXPECT_EQ(cleared.characterCount(), 0);
  EXPECT_EQ(kName[0], u'C');
}

TEST(StringSharingTest, AssigningToALockedStringWritesItsOwnBlock) {
  OdString locked(u"0123456789");
  OdChar* buffer = locked.lockBuffer();
  const OdString source(u"abc");
  // The caller still holds the pointer from lockBuffer, so assignment must copy into that buffer.
  // Taking over the source's block instead would leave the pointer aimed at text the string no
  // longer uses. Three units fit in a buffer made for ten, and the source's count stays 1.
  locked = source;
  EXPECT_EQ(locked.wideChars(), buffer);
  EXPECT_EQ(text(locked), u"abc");
  EXPECT_EQ(countOf(source), 1);
  locked.unlockBuffer();
}

// Narrow copies

TEST(StringNarrowTest, NarrowTextIsConvertedOnDemandAndKept) {
  // The second argument is the code page, which the next test reads back through codePage(). The
  // wide form is absent at first and exists once characterCount has returned.
  OdString s("abc", 45);
  EXPECT_EQ(s.stringBlock()->wide, nullptr);
  EXPECT_FALSE(s.hasNoCharacters());
  EXPECT_EQ(s.characterCount(), 3);
  EXPECT_NE(s.stringBlock()->wide, nullptr);
  EXPECT_EQ(text(s), u"abc");
  // Conversion adds the wide form beside the narrow one instead of replacing it, so ansiChars can
  // still return the original text.
  EXPECT_STREQ(s.stringBlock()->narrow.chars(), "abc");
  EXPECT_STREQ(s.ansiChars(), "abc");
}

TEST(StringNarrowTest, ChangingACopyKeepsTheSharedNarrowCopy) {
  const OdString first("abc", 30);
  OdString second(first);
  second.appendChar(u'd');
  EXPECT_EQ(text(second), u"abcd");
  // The narrow text no longer matches "abcd", so the new block must not carry it along. The first
  // string keeps its own, together with its code page.
  EXPECT_TRUE(second.stringBlock()->narrow.isEmpty());
  EXPECT_STREQ(first.stringBlock()->narrow.chars(), "abc");
  EXPECT_EQ(first.stringBlock()->narrow.codePage(), 30);
}

TEST(StringNarrowTest, NarrowFormIsMadeFromWideAndDroppedOnChange) {
  OdString s(u"abc");
  EXPECT_TRUE(s.stringBlock()->narrow.isEmpty());
  EXPECT_STREQ(s.ansiChars(), "abc");
  EXPECT_EQ(s.ansiLength(), 3);
  EXPECT_STREQ(s.stringBlock()->narrow.chars(), "abc");
  EXPECT_TRUE(s == "abc");
  EXPECT_TRUE(s != "abd");
  // The narrow form cached by ansiChars must go with this change; if it stayed, the last check
  // would read "abc" instead of "abcd".
  s.appendChar(u'd');
  EXPECT_TRUE(s.stringBlock()->narrow.isEmpty());
  EXPECT_STREQ(s.ansiChars(), "abcd");
}

TEST(StringNarrowTest, FromAnsiStringSharesItsText) {
  const OdAnsiString narrow("xyz", 3, 30);
  const OdString s(narrow);
  // Equal addresses show that the narrow text is shared between the two string types, not copied.
  EXPECT_EQ(s.stringBlock()->narrow.chars(), narrow.chars());
  EXPECT_EQ(text(s), u"xyz");
  // An empty narrow string leads to the static empty block, the same as an empty wide text.
  EXPECT_EQ(OdString(OdAnsiString()).stringBlock(), &odStringEmptyBlock);

  OdString assigned(u"old");
  assigned = narrow;
  EXPECT_EQ(text(assigned), u"xyz");
  assigned = "from narrow";
  EXPECT_EQ(text(assigned), u"from narrow");
}

// Assignment

TEST(StringAssignTest, AssignCharsFromTheStringsOwnBuffer) {
  OdString s(u"hello world");
  // The source lies inside the target: units 6 to 10 move down to 0 to 4. The old buffer must
  // therefore stay alive until the units are copied, and the copy must be right for a range within
  // the same buffer.
  s.assignChars(s.wideChars() + 6, 5);
  EXPECT_EQ(text(s), u"world");

  OdString shared(u"hello world");
  const OdString keep(shared);
  // The source pointer now belongs to a block that keep also holds. The result needs a separate
  // block, and the old one must remain unchanged.
  shared.assignChars(shared.wideChars() + 6, 5);
  EXPECT_EQ(text(shared), u"world");
  EXPECT_EQ(text(keep), u"hello world");

  OdString whole(u"abc");
  whole.assignChars(whole.wideChars(), 3);
  EXPECT_EQ(text(whole), u"abc");

  OdString self(u"abc");
  const OdString& same = self;
  // Source and target are the same object, so releasing the old block before taking the new one
  // would destroy the only copy of the text.
  self = same;
  EXPECT_EQ(text(self), u"abc");
}

TEST(StringAssignTest, AssignKeepsALargeEnoughPrivateBlock) {
  OdString s(u"0123456789");
  const OdChar* data = s.wideChars();
  // Three units fit in the private block for ten, so address and capacity stay as they were. The
  // later text of 13 units does not fit and brings a block of exactly 13; capacity leaves out the
  // terminator.
  s.assignWideText(u"abc");
  EXPECT_EQ(s.wideChars(), data);
  EXPECT_EQ(s.stringBlock()->capacity, 10);
  s.assignWideText(u"0123456789ABC");
  EXPECT_EQ(s.stringBlock()->capacity, 13);
  // Assigning empty text gives the block up altogether instead of keeping it at length zero, so
  // the assignChar that follows starts from the static empty block.
  s.assignWideText(u"");
  EXPECT_EQ(s.stringBlock(), &odStringEmptyBlock);
  s.assignChar(u'q');
  EXPECT_EQ(text(s), u"q");
}

TEST(StringAssignTest, MoveHandsOverTheBlock) {
  OdString a(u"moved");
  const OdStringBlock* block = a.stringBlock();
  // Moving passes the block on without touching the characters. The source ends on the empty
  // block, so it remains a valid empty string.
  OdString b(std::move(a));
  EXPECT_EQ(b.stringBlock(), block);
  EXPECT_EQ(a.stringBlock(), &odStringEmptyBlock);
  OdLiteralString literal(u"lit");
  // Moving out of a literal gives an ordinary block with count 1, not one marked kEmbedded.
  OdString c(std::move(literal));
  EXPECT_EQ(text(c), u"lit");
  EXPECT_EQ(countOf(c), 1);
}

// Reading, search and comparison

TEST(StringSearchTest, SearchOperations) {
  const OdString s(u"a.b.c");
  EXPECT_EQ(s.indexOfChar(u'.'), 1);
  EXPECT_EQ(s.indexOfChar(u'x'), -1);
  EXPECT_EQ(OdString().indexOfChar(u'a'), -1);
  // The points are at 1 and 3, so a search from 2 finds the second. A negative start acts as 0,
  // and a start equal to the length finds nothing.
  EXPECT_EQ(s.indexOfCharFrom(u'.', 2), 3);
  EXPECT_EQ(s.indexOfCharFrom(u'a', -4), 0);
  EXPECT_EQ(s.indexOfCharFrom(u'c', 5), -1);
  EXPECT_EQ(s.lastIndexOfChar(u'.'), 3);
  EXPECT_EQ(s.lastIndexOfChar(u'x'), -1);
  EXPECT_EQ(s.indexOfText(u"b.c"), 2);
  EXPECT_EQ(s.indexOfText(u"c.d"), -1);
  EXPECT_EQ(s.indexOfTextFrom(u".", 2), 3);
  // An empty text is found at 5, the end of the string, but not at 6, which is past it. An empty
  // character set, in contrast, matches nothing.
  EXPECT_EQ(s.indexOfTextFrom(u"", 5), 5);
  EXPECT_EQ(s.indexOfTextFrom(u"", 6), -1);
  // The argument is a set, not a sequence: 'b' at 2 comes before 'c' at 4, whatever their order in
  // the set.
  EXPECT_EQ(s.indexOfAnyChar(u"cb"), 2);
  EXPECT_EQ(s.indexOfAnyChar(u""), -1);
}

TEST(StringSearchTest, CodeUnitAtChecksItsIndex) {
  // Reading accepts 0 up to and including the length, so for "ab" the index 2 is valid and 3 is
  // not. setCharAt is stricter and refuses the length itself.
  const OdString s(u"ab");
  EXPECT_EQ(s.codeUnitAt(1), u'b');
  EXPECT_EQ(s.codeUnitAt(2), 0);  // the terminator
  EXPECT_THROW(s.codeUnitAt(3), OdError_InvalidIndex);
  EXPECT_THROW(s.codeUnitAt(-1), OdError_InvalidIndex);
}

// The field exact holds only a sign, because the test reduces the result of compareWith to one.
// The field ignoringCase is compared directly, so compareIgnoringCase must return exactly -1, 0 or
// 1.
struct CompareCase {
  const OdChar* a;
  const OdChar* b;
  int exact;
  int ignoringCase;
};

TEST(StringCompareTest, ExactAndCaseInsensitive) {
  const CompareCase cases[] = {
      {u"ByLayer", u"BYLAYER", 1, 0},
      {u"abc", u"abc", 0, 0},
      {u"abc", u"abd", -1, -1},
      {u"ab", u"abc", -1, -1},
      {u"", u"a", -1, -1},
      {u"\uFFFF", u"a", 1, 1},  // units compare unsigned
      {u"_", u"a", -1, 1},  // upper-cased first: 'A' < '_'
  };
  for (const CompareCase& c : cases) {
    const OdString a(c.a);
    const OdString b(c.b);
    EXPECT_EQ(a.compareWith(b) < 0 ? -1 : a.compareWith(b) > 0 ? 1 : 0, c.exact);
    // Repeats the check with raw text as the argument, so both forms must agree on the order.
    EXPECT_EQ(a.compareWith(c.b) < 0 ? -1 : a.compareWith(c.b) > 0 ? 1 : 0, c.exact);
    EXPECT_EQ(a.compareIgnoringCase(b), c.ignoringCase);
    EXPECT_EQ(a.compareIgnoringCase(c.b), c.ignoringCase);
    EXPECT_EQ(a == b, c.exact == 0);
    EXPECT_EQ(a < b, c.exact < 0);
  }
  // The lengths 3 and 2 differ only after an embedded zero. A comparison that stopped at the zero
  // would see "a" twice and call the strings equal.
  const OdChar withZero[] = {u'a', 0, u'b'};
  EXPECT_NE(OdString(withZero, 3).compareWith(OdString(withZero, 2)), 0);
  EXPECT_TRUE(OdString(u"x").equalsWideText(u"x"));
  // compareWide is true for texts that differ, the opposite sense of equalsWideText above.
  EXPECT_TRUE(OdString(u"x").compareWide(u"y"));
}

// Sub-strings and changes from the tables

struct RangeCase {
  int start;
  int count;
  const OdChar* expected;
};

TEST(StringSubstringTest, SubstringClampsItsArguments) {
  const OdString s(u"abcdef");
  // The start is clamped before the count is applied: {-3, 2} gives "ab", so the three positions
  // before the string do not use up the count. A negative count gives an empty result.
  const RangeCase cases[] = {
      {2, 100, u"cdef"}, {7, 1, u""}, {-3, 2, u"ab"}, {0, 6, u"abcdef"}, {6, 1, u""}, {1, -1, u""},
  };
  for (const RangeCase& c : cases) {
    EXPECT_EQ(text(s.substring(c.start, c.count)), c.expected) << c.start << "," << c.count;
  }
  EXPECT_EQ(s.substring(0, 99).stringBlock(), s.stringBlock());  // the whole string is shared
  EXPECT_EQ(text(s.substringFrom(4)), u"ef");
  EXPECT_EQ(text(s.substringFrom(-1)), u"abcdef");
  EXPECT_EQ(text(s.leading(2)), u"ab");
  EXPECT_EQ(s.leading(10).stringBlock(), s.stringBlock());
  EXPECT_EQ(text(s.leading(-2)), u"");
  EXPECT_EQ(text(s.trailing(2)), u"ef");
  EXPECT_EQ(s.trailing(6).stringBlock(), s.stringBlock());
  // The argument is a set of stopping characters: 'c' at index 2 is met first, so "ab" remains. If
  // none occurs, the whole text is returned.
  EXPECT_EQ(text(s.leadingExcluding(u"dc")), u"ab");
  EXPECT_EQ(text(s.leadingExcluding(u"xyz")), u"abcdef");
}

TEST(StringChangeTest, InsertClampsTheIndex) {
  struct {
    int index;
    const OdChar* expected;
  } cases[] = {{99, u"abcXY"}, {-5, u"XYabc"}, {1, u"aXYbc"}, {3, u"abcXY"}};
  for (const auto& c : cases) {
    OdString s(u"abc");
    // The result is the new length, 3 + 2 = 5, wherever the clamped index falls. Null or empty
    // text, tested below, leaves the length at 3.
    EXPECT_EQ(s.insertText(c.index, u"XY"), 5);
    EXPECT_EQ(text(s), c.expected);
  }
  OdString s(u"abc");
  EXPECT_EQ(s.insertText(1, nullptr), 3);
  EXPECT_EQ(s.insertText(1, u""), 3);
  EXPECT_EQ(s.insertChar(-1, u'Z'), 4);
  EXPECT_EQ(text(s), u"Zabc");

  OdString self(u"abc");
  // The inserted text is the string's own buffer. Shifting "bc" to make room would overwrite part
  // of the source in a plain in-place insert; the right result is "a" + "abc" + "bc".
  self.insertText(1, self.wideChars());
  EXPECT_EQ(text(self), u"aabcbc");
}

TEST(StringChangeTest, EraseRangeClampsTheRange) {
  const RangeCase cases[] = {
      {1, 100, u"a"}, {-2, 1, u"bc"}, {3, 1, u"abc"}, {1, 0, u"abc"}, {0, -1, u"abc"}, {1, 1, u"ac"},
  };
  for (const RangeCase& c : cases) {
    OdString s(u"abc");
    // eraseRange returns the length that remains, not the number removed, so it is worked out from
    // the expected text.
    EXPECT_EQ(s.eraseRange(c.start, c.count), static_cast<int>(std::u16string(c.expected).size()));
    EXPECT_EQ(text(s), c.expected);
  }
}

TEST(StringChangeTest, SubstituteText) {
  struct {
    const OdChar* source;
    const OdChar* oldText;
    const OdChar* newText;
    int count;
    const OdChar* expected;
  } cases[] = {
      {u"aaaa", u"aa", u"a", 2, u"aa"},  {u"abab", u"a", u"ax", 2, u"axbaxb"},  // not replaced inside the inserted text
      {u"abc", u"x", u"y", 0, u"abc"},   {u"abc", u"", u"y", 0, u"abc"},
      {u"abc", u"b", nullptr, 1, u"ac"}, {u"a.b.c", u".", u"::", 2, u"a::b::c"},
  };
  for (const auto& c : cases) {
    OdString s(c.source);
    // The result counts replacements made from left to right without overlap: "aa" occurs twice in
    // "aaaa", not three times. A null replacement deletes the match, and an empty search text
    // matches nothing.
    EXPECT_EQ(s.substituteText(c.oldText, c.newText), c.count);
    EXPECT_EQ(text(s), c.expected);
  }
  // Runs after an embedded zero are searched too.
  const OdChar withZero[] = {u'a', 0, u'a'};
  OdString z(withZero, 3);
  // Both 'a' units grow to two and the zero between them stays, giving 2 + 1 + 2 = 5 units.
  EXPECT_EQ(z.substituteText(u"a", u"bb"), 2);
  EXPECT_EQ(z.characterCount(), 5);
}

TEST(StringChangeTest, CharacterChangesAndCase) {
  OdString s(u"banana");
  EXPECT_EQ(s.substituteChar(u'a', u'o'), 3);
  EXPECT_EQ(text(s), u"bonono");
  // Replacing a character by itself counts as no change, although the string holds several 'o'
  // units.
  EXPECT_EQ(s.substituteChar(u'o', u'o'), 0);
  EXPECT_EQ(s.removeChar(u'n'), 2);
  EXPECT_EQ(text(s), u"booo");
  EXPECT_EQ(OdString().substituteChar(u'a', u'b'), 0);

  // Case mapping reaches beyond ASCII, turning U+00E9 into U+00C9, but works one unit to one unit.
  // U+00DF would need two letters in upper case, so it stays and the length is unchanged.
  OdString word(u"\u00E9cole Stra\u00DFe");
  word.toUpperInPlace();
  EXPECT_EQ(text(word), u"\u00C9COLE STRA\u00DFE");
  word.toLowerInPlace();
  EXPECT_EQ(text(word), u"\u00E9cole stra\u00DFe");
  EXPECT_EQ(OdString(u"ROMAN").compareIgnoringCase(OdString(u"roman")), 0);
  EXPECT_NE(OdString(u"ROMAN").compareWith(OdString(u"roman")), 0);
}

TEST(StringChangeTest, SetCharAtChecksItsIndex) {
  OdString s(u"abc");
  EXPECT_EQ(s.setCharAt(2, u'z'), 2);
  EXPECT_EQ(text(s), u"abz");
  // The index 3 equals the length and would overwrite the terminator, so it is refused along with
  // the plainly invalid ones.
  for (int index : {3, -1, 100}) {
    try {
      s.setCharAt(index, u'q');
      // Reached only when nothing was thrown. The explicit try block is used because the error
      // code is checked too, which EXPECT_THROW does not do.
      ADD_FAILURE() << index;
    } catch (const OdError_InvalidIndex& e) {
      EXPECT_EQ(e.code(), eInvalidIndex);
    }
  }
  EXPECT_EQ(text(s), u"abz");
  OdString empty;
  EXPECT_THROW(empty.setCharAt(0, u'a'), OdError_InvalidIndex);
  // The refused write must leave the empty string on the shared static block.
  EXPECT_EQ(empty.stringBlock(), &odStringEmptyBlock);
}

TEST(StringChangeTest, Trimming) {
  struct {
    // The strip methods return a reference to the string, so a call can be chained or, as in the
    // loop, passed straight to text.
    OdString& (*strip)(OdString&);
    const OdChar* source;
    const OdChar* expected;
  } cases[] = {
      {[](OdString& s) -> OdString& { return s.stripTrailingSpaces(); }, u"    ", u""},
      {[](OdString& s) -> OdString& { return s.stripTrailingSpaces(); }, u" a  ", u" a"},
      {[](OdString& s) -> OdString& { return s.stripLeadingSpaces(); }, u"  a ", u"a "},
      {[](OdString& s) -> OdString& { return s.stripTrailingChar(u'0'); }, u"1.500", u"1.5"},
      {[](OdString& s) -> OdString& { return s.stripLeadingChar(u'0'); }, u"007", u"7"},
      {[](OdString& s) -> OdString& { return s.stripTrailingSet(u"\r\n"); }, u"line\r\n\n", u"line"},
      {[](OdString& s) -> OdString& { return s.stripLeadingSet(u"\t "); }, u"\t \tx", u"x"},
      {[](OdString& s) -> OdString& { return s.stripLeadingSet(nullptr); }, u"  x", u"  x"},
      {[](OdString& s) -> OdString& { return s.stripTrailingSet(u""); }, u"x  ", u"x  "},
  };
  for (const auto& c : cases) {
    OdString s(c.source);
    EXPECT_EQ(text(c.strip(s)), c.expected);
  }
  OdString empty;
  // Stripping an empty string has nothing to write and must not give it a block of its own.
  empty.stripTrailingSpaces();
  EXPECT_EQ(empty.stringBlock(), &odStringEmptyBlock);
}

TEST(StringChangeTest, AppendAndConcatenate) {
  OdString s(u"ab");
  // All three calls add nothing: a null text, a zero unit and a count of 0. In particular,
  // appendChar(0) does not put a zero into the text.
  s.appendWideText(nullptr).appendChar(0).appendChars(u"xyz", 0);
  EXPECT_EQ(text(s), u"ab");
  s += u"cd";
  s += OdString(u"ef");
  s += u'g';
  s += "h";
  EXPECT_EQ(text(s), u"abcdefgh");
  // Source and target are one string whose text doubles from 8 to 16 units. If a larger block is
  // needed, the old one has to survive until its units have been read.
  s.appendString(s);
  EXPECT_EQ(text(s), u"abcdefghabcdefgh");
  EXPECT_EQ(s.stringBlock()->capacity, s.characterCount());  // no spare room is reserved

  OdString roomy(u"0123456789");
  // The shorter text keeps the block for ten, which leaves room for the append below. Its source
  // length must be fixed beforehand, because the first appended unit lands on the old terminator.
  roomy.assignWideText(u"ab");
  const OdChar* data = roomy.wideChars();
  roomy.appendString(roomy);  // in place, reading its own buffer
  EXPECT_EQ(roomy.wideChars(), data);
  EXPECT_EQ(text(roomy), u"abab");

  const OdString a(u"one");
  EXPECT_EQ(text(a + u"two"), u"onetwo");
  EXPECT_EQ(text(u"zero" + a), u"zeroone");
  EXPECT_EQ(text(a + OdString(u"!")), u"one!");
  EXPECT_EQ(text(a + u'?'), u"one?");
  EXPECT_EQ(text(u'<' + a), u"<one");
  // Joining two empty strings gives the static empty block, not a fresh block of length zero.
  EXPECT_EQ(concatStrings(OdString(), OdString()).stringBlock(), &odStringEmptyBlock);
  EXPECT_EQ(text(concatStringText(a, nullptr)), u"one");
}

TEST(StringChangeTest, OutOfMemoryWhileAppendingKeepsTheOldText) {
  OdString s(u"keep");
  const OdChar* data = s.wideChars();
  const OdChar unit = u'x';
  try {
    // The new length would be 4 + INT_MAX, which an int cannot hold. The size must be refused
    // before the sum wraps round and before the single unit is read beyond its end.
    s.appendChars(&unit, INT_MAX);  // never read: the size is refused first
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eOutOfMemory);
  }
  // The same address and text show that the failed append had not released or changed the old
  // block.
  EXPECT_EQ(s.wideChars(), data);
  EXPECT_EQ(text(s), u"keep");
}

// Buffers

TEST(StringBufferTest, OpenAndCloseBuffer) {
  OdString s(u"ab");
  // Opening provides capacity but does not change the length, which stays 2 until the buffer is
  // closed.
  OdChar* buffer = s.openBuffer(10);
  EXPECT_GE(s.stringBlock()->capacity, 10);
  EXPECT_EQ(s.characterCount(), 2);
  buffer[2] = u'c';
  // closeBuffer without an argument takes the length from the first zero, so the caller must write
  // this terminator: three units come before it.
  buffer[3] = 0;
  EXPECT_EQ(s.closeBuffer(), 3);
  EXPECT_EQ(text(s), u"abc");
  EXPECT_EQ(s.closeBuffer(1), 1);
  EXPECT_EQ(text(s), u"a");

  // A length past the buffer would write the terminator outside it.
  EXPECT_THROW(s.closeBuffer(11), OdError);
  EXPECT_THROW(s.closeBuffer(-2), OdError);
  EXPECT_EQ(text(s), u"a");

  OdString empty;
  // This form sets the length at once, so the text is complete after the three writes without a
  // closeBuffer call.
  OdChar* fresh = empty.openBufferWithLength(3);
  EXPECT_NE(empty.stringBlock(), &odStringEmptyBlock);
  fresh[0] = u'x';
  fresh[1] = u'y';
  fresh[2] = u'z';
  EXPECT_EQ(text(empty), u"xyz");
  // The writes must have gone to a new block; in the static one they would appear in all strings
  // that use it.
  EXPECT_EQ(odStringEmptyBlock.wide[0], 0);
}

// Formatting

TEST(StringFormatTest, WideFormatting) {
  OdString s;
  // In this wide format %ls takes wide text and %S takes narrow text. The exponent written by %e
  // has three digits, as e+003 shows.
  s.printFormatted(u"%ls=%d, %S, %.2f, %e", u"n", 42, "narrow", 2.5, 1500.0);
  EXPECT_EQ(text(s), u"n=42, narrow, 2.50, 1.500000e+003");
  const OdString name(u"layer");
  OdLiteralString literal(u"lit");
  EXPECT_EQ(text(s.printFormatted(u"[%s|%ls]", name, literal)), u"[layer|lit]");
  // The cast comes before the shift because shifting a 32-bit int by 40 is undefined. The result
  // is too large for 32 bits and needs the 64-bit conversion.
  EXPECT_EQ(text(s.printFormatted(u"%I64d", static_cast<OdInt64>(1) << 40)), u"1099511627776");
  EXPECT_EQ(text(s.printFormatted(u"%s", s)), u"1099511627776");  // formatting its own text
  EXPECT_EQ(text(s.printFormatted(u"")), u"");
}

TEST(StringFormatTest, BadFormatsRaiseAndKeepTheText) {
  OdString s(u"before");
  int count = 0;
  // The three calls fail for different reasons: %n is not accepted, an argument is missing, and
  // narrow text is given where %s expects wide text. The count remaining 0 shows that %n stored
  // nothing.
  EXPECT_THROW(s.printFormatted(u"ab%n", &count), OdError);
  EXPECT_THROW(s.printFormatted(u"%d"), OdError);
  EXPECT_THROW(s.printFormatted(u"%s", "narrow for wide"), OdError);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(text(s), u"before");
}

// Gives the va_list form a variadic caller. A va_list carries no types, so the arguments must
// match the format exactly. The list is ended before the return, once the text has been built in
// s.
OdString formatList(const OdChar* format, ...) {
  va_list args;
  va_start(args, format);
  OdString s;
  s.printFormattedList(format, args);
  va_end(args);
  return s;
}

TEST(StringFormatTest, ArgumentListForm) {
  EXPECT_EQ(text(formatList(u"Unknown message (code: %d)", 900)), u"Unknown message (code: 900)");
  EXPECT_EQ(text(formatList(u"%ls can't be cast to %ls.", u"A", u"B")), u"A can't be cast to B.");
}

// Positions count from 1, so "AB" gives 1 * 65 + 2 * 66 = 197. A unit read as signed would turn
// U+FFFF into -1 instead of 65535.
TEST(StringFingerprintTest, SumsPositionTimesUnit) {
  EXPECT_EQ(wideTextFingerprint(OdString()), 0.0);
  EXPECT_EQ(wideTextFingerprint(OdString(u"A")), 65.0);
  EXPECT_EQ(wideTextFingerprint(OdString(u"AB")), 65.0 + 2 * 66.0);
  EXPECT_EQ(wideTextFingerprint(OdString(u"\uFFFF")), 65535.0);  // unsigned units
}

}  // namespace

namespace {

// Needs an ANSI code page in which the byte E9 is U+00E9. Both directions and the %S conversion
// must agree on it; the narrow form has one byte per character, hence the length 4.
TEST(StringNarrowTest, NonAsciiTextGoesThroughTheAnsiCodePage) {
  const OdString fromNarrow("caf\xE9", 45);
  EXPECT_EQ(text(fromNarrow), u"caf\u00E9");
  const OdString fromWide(u"caf\u00E9");
  EXPECT_STREQ(fromWide.ansiChars(), "caf\xE9");
  EXPECT_EQ(fromWide.ansiLength(), 4);
  OdString formatted;
  formatted.printFormatted(u"%S", "\xE9");
  EXPECT_EQ(text(formatted), u"\u00E9");
}

}  // namespace

namespace {

// constinit makes the build fail unless the object is initialised at compile time, so code running
// in other static initialisers can use it in any order.
constinit OdLiteralString kFixedName(u"*Model_Space");

TEST(StringSharingTest, LiteralsAreReadyBeforeAnyInitialiserRuns) {
  EXPECT_EQ(kFixedName.characterCount(), 12);
  EXPECT_EQ(text(kFixedName), u"*Model_Space");
  // A null literal counts as empty text.
  EXPECT_EQ(OdLiteralString(nullptr).characterCount(), 0);
}

TEST(StringNumberTest, ToDoubleReadsTheLeadingNumber) {
  // Reading stops at the first character that cannot continue the number, so "mm" is ignored. Text
  // without a number gives 0.0, which a caller cannot tell from a real zero.
  EXPECT_EQ(OdString(u"2.5mm").toDouble(), 2.5);
  EXPECT_EQ(OdString(u"abc").toDouble(), 0.0);
  EXPECT_EQ(OdString("-1e3", 45).toDouble(), -1000.0);
}

}  // namespace

}  // namespace runtime_string_test
