/*
 * Checks how symbol names are validated, how they are rewritten for older versions, and which text
 * and dimension styles a new drawing offers. The validity check gives the index of the first
 * refused character or -1, and the error code follows from that index. The scanner walks a name
 * with a cursor, while its rewriting calls work on the whole text wherever the cursor stands.
 * Checks that depend on a code page may switch the process locale for a while, so one test
 * compares the locale before and after.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "layouts/OdDbSymbolNameCheck.h"
#include "layouts/OdDbSymbolNameLocaleGuard.h"
#include "layouts/OdDbSymbolNameScanner.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace layouts_symbol_name_test {

namespace {

// Turns the engine string into a standard one, so that the comparisons check the characters
// themselves.
std::u16string text(const OdString& s) { return std::u16string(s.c_str()); }

// The extended flag admits a vertical bar, though not at either end: "a|b" passes with it, while
// "|ab" fails at 0 and "ab|" at 2. Spaces are refused at the ends and kept inside, and an empty
// name reports index 0 rather than -1.
TEST(SymbolNameCheck, AllowedCharactersByPosition) {
  struct Case {
    const char16_t* name;
    bool extended;
    int invalidAt;
  };
  const Case cases[] = {
      {u"Layer 1", false, -1},  {u" Layer", false, 0},   {u"Layer ", false, 5}, {u"a|b", false, 1},
      {u"a|b", true, -1},       {u"|ab", true, 0},       {u"ab|", true, 2},     {u"a/b", false, 1},
      {u"a/b", true, 1},        {u"", false, 0},         {u"x", false, -1},     {u" ", false, 0},
      {u"A-B_C$D", false, -1},  {u"a<b", false, 1},      {u"a\"b", false, 1},   {u"\u00e9t\u00e9", false, -1},
      {u"a\u2028b", false, -1}, {u"a\u202Ab", false, 1}, {u"a\tb", false, 1},   {u"ab*", false, 2},
      {u"ab?", false, 2},       {u"a  b", false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(OdString(c.name).ansiChars());
    EXPECT_EQ(c.invalidAt, firstInvalidNameCharacter(OdString(c.name), c.extended));
    EXPECT_EQ(c.invalidAt == -1 ? eOk : eInvalidInput, checkSymbolName(OdString(c.name), nullptr, c.extended));
  }
  // Only the first 4096 characters are looked at.
  OdString longName(u'a', 5000);
  // Index 4500 lies past the part that is examined, so the slash goes unnoticed; 4095 below is the
  // last index that is still examined.
  longName.setCharAt(4500, u'/');
  EXPECT_EQ(-1, firstInvalidNameCharacter(longName, false));
  longName.setCharAt(4095, u'/');
  EXPECT_EQ(4095, firstInvalidNameCharacter(longName, false));
}

// Letters become upper case and characters outside the older set become underscores, one for one.
// An asterisk survives just in first place, which is why "**x" gives "*_X", while "$", "-", "_"
// and "|" stay as they are.
TEST(SymbolNameScanner, NamesForOlderVersions) {
  struct Case {
    const char16_t* name;
    const char16_t* older;
  };
  const Case cases[] = {
      {u"*Model_Space", u"*MODEL_SPACE"},
      {u"a.b c", u"A_B_C"},
      {u"x$-_|y", u"X$-_|Y"},
      {u"**x", u"*_X"},
      {u"", u""},
      {u"caf\u00e9", u"CAF\u00c9"},  // in code page 1252
      {u"\u0416ar", u"_AR"},  // Cyrillic is not in code page 1252
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(OdString(c.name).ansiChars());
    const OdString name(c.name);
    SymbolNameScanner scanner(name, kCodePageAnsi1252);
    EXPECT_EQ(std::u16string(c.older), text(scanner.nameForOlderVersion()));
    // Rewinds: a second call gives the same.
    EXPECT_EQ(std::u16string(c.older), text(scanner.nameForOlderVersion()));
  }
}

TEST(SymbolNameScanner, LocaleIsRestoredAfterEachCheck) {
  // Passing a null locale asks for the current one without changing it. The answer is copied into
  // a string because a later setlocale call may overwrite the buffer it points to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  const OdString name(OD_T("caf\u00e9"));
  // The scanner is a temporary and is gone at the end of this statement, so the next line sees the
  // locale after its destruction.
  SymbolNameScanner(name, kCodePageAnsi1252).nameForOlderVersion();
  EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));
  {
    CodePageLocaleGuard guard(LC_ALL, 1252);
    CodePageLocaleGuard nested(LC_ALL, 1252);  // the lock is re-entrant; the same locale is kept
  }
  EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));
  { CodePageLocaleGuard none(LC_ALL, 0); }
  // Code page 0 is accepted by the guard and leaves the locale as it was.
  EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));
}

TEST(SymbolNameScanner, CursorAndRewrites) {
  const OdString name(OD_T("ABCDEF"));
  SymbolNameScanner scanner(name, kCodePageAnsi1252);
  EXPECT_EQ(6, scanner.textLength());
  // Reading the current character does not move the cursor, so the second call repeats 'A' and the
  // loop goes on with 'B'.
  EXPECT_EQ(u'A', scanner.currentChar());  // reads the first one
  EXPECT_EQ(u'A', scanner.currentChar());
  for (const char16_t c : std::u16string(u"BCDEF")) {
    EXPECT_EQ(c, scanner.nextChar());
  }
  EXPECT_EQ(0, scanner.nextChar());
  EXPECT_EQ(0, scanner.nextChar());  // stays at the end
  EXPECT_EQ(0, scanner.currentChar());
  bool flag = false;
  EXPECT_EQ(0, scanner.nextCharChecked(flag));
  EXPECT_FALSE(flag);  // left as it was

  // The tail is overwritten, not extended: six characters stay six, "ABCD" plus "_1". When the new
  // tail is longer than the name, as in the next two lines, the result is the whole tail.
  EXPECT_EQ(u"ABCD_1", text(scanner.replaceTail(OdString(OD_T("_1")))));
  EXPECT_EQ(u"_123", text(SymbolNameScanner(OdString(OD_T("AB")), 0).replaceTail(OdString(OD_T("_123")))));
  EXPECT_EQ(u"_12", text(SymbolNameScanner(OdString(OD_T("AB")), 0).replaceTail(OdString(OD_T("_12")))));
  EXPECT_EQ(u"ABC", text(scanner.leadingText(3)));
  EXPECT_EQ(u"EF", text(scanner.trailingText(2)));
  EXPECT_EQ(u"ABCDEF_x", text(scanner.appendedText(OdString(OD_T("_x")))));
  EXPECT_EQ(2, scanner.indexOfChar(u'C'));
  EXPECT_EQ(-1, scanner.indexOfChar(u'Z'));
  // The result is the earliest place in the name where one of the listed characters stands, so D
  // at 3 wins although F is listed first.
  EXPECT_EQ(3, scanner.indexOfAnyChar(OD_T("FED")));
  const OdString dotted(OD_T("a.b.c"));
  EXPECT_EQ(u"a_b_c", text(SymbolNameScanner(dotted, 0).substitutedText(u'.', u'_')));
  EXPECT_EQ(u"A.B.C", text(SymbolNameScanner(dotted, 0).upperCaseText()));

  const OdString odd(OD_T("a\u0416"));
  // The flag tells whether the character exists in the code page; the character itself is returned
  // either way.
  SymbolNameScanner checked(odd, kCodePageAnsi1252);
  EXPECT_EQ(u'a', checked.nextCharChecked(flag));
  EXPECT_TRUE(flag);
  EXPECT_EQ(u'\u0416', checked.nextCharChecked(flag));
  EXPECT_FALSE(flag);
}

TEST(SymbolNameScanner, LengthLimit) {
  const OdString longest(u'n', 65534);
  EXPECT_NO_THROW(SymbolNameScanner(longest, 0));
  const OdString tooLong(u'n', 65535);
  // Caught by hand rather than with a throw macro, so that the error code can be compared too.
  // 65534 characters pass and 65535 do not.
  try {
    SymbolNameScanner scanner(tooLong, 0);
    ADD_FAILURE() << "a name of 65535 characters was accepted";
  } catch (const OdError& e) {
    EXPECT_EQ(eInvalidInput, e.code());
  }
}

class StandardStyleLookupTest : public DatabaseModuleFixture {};

TEST_F(StandardStyleLookupTest, StylesOfANewDrawing) {
  struct Case {
    OdInt32 measurement;
    const char16_t* dimStyle;
  };
  for (const Case c : {Case{0, u"Standard"}, Case{1, u"ISO-25"}}) {
    SCOPED_TRACE(c.measurement);
    // A fresh database per case, because the style ids are kept after the first lookup and would
    // carry over.
    OdDbDatabasePtr db = dbtest::newDatabase();
    ASSERT_FALSE(db.isNull());
    db->createDefaultContents(c.measurement);
    const OdDbObjectId textStyle = standardTextStyleId(db.get());
    ASSERT_FALSE(textStyle.isNull());
    OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecordPtr::cast(textStyle.fetchObjectOrThrow());
    EXPECT_EQ(u"Standard", text(record->recordName()));
    const OdDbObjectId dimStyle = defaultDimStyleId(db.get());
    ASSERT_FALSE(dimStyle.isNull());
    record = OdDbSymbolTableRecordPtr::cast(dimStyle.fetchObjectOrThrow());
    EXPECT_EQ(std::u16string(c.dimStyle), text(record->recordName()));
    // Cached: the measurement no longer matters.
    db->setMEASUREMENT(1 - c.measurement);
    EXPECT_EQ(dimStyle, defaultDimStyleId(db.get()));
    EXPECT_EQ(textStyle, standardTextStyleId(db.get()));
    EXPECT_FALSE(standardMlineStyleId(db.get()).isNull());
  }
}

}  // namespace

}  // namespace layouts_symbol_name_test
