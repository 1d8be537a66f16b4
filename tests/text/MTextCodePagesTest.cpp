// Text of files before Unicode: decoding by the code page of the font, and MText contents written
// with each run in the code page of its font.

#include <string>

#include "database/tables/OdDbTextStyleTableRecord.h"
#include "runtime/strings/OdCodePage.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "text/entities/OdDbTextImpl.h"
#include "text/fonts/OdCodePageNames.h"
#include "text/mtext/MTextCodePages.h"

namespace text_mtext_code_pages_test {

namespace {

// The bytes as a reader of the drawing's code page would have made them into text.
OdString readAs1252(const std::string& bytes) {
  return OdString(OdAnsiString(bytes.c_str(), static_cast<int>(bytes.size()), kCodePageAnsi1252));
}

std::string bytesOf(const OdAnsiString& s) { return std::string(s.c_str(), static_cast<std::size_t>(s.length())); }

class MTextCodePages : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(m_db->getDWGCODEPAGE(), kCodePageAnsi1252);
    m_style = firstTextStyleId(m_db);
    ASSERT_FALSE(m_style.isNull());
  }
  void useBigFont(const char16_t* name) {
    OdDbObjectPtr object = m_style.fetchObject(OdDb::kForWrite);
    asTextStyleRecord(object.get())->setBigFontFileName(OdString(name));
  }
  OdDbObjectId m_style;
};

TEST_F(MTextCodePages, FontSpecificationsNameTheirCharacterSet) {
  EXPECT_EQ(codePageFromFontSpec("\\fArial;"), 0);
  EXPECT_EQ(codePageFromFontSpec("\\fArial|c238;"), codePageFromName(OdString(u"ansi_1250")));
  EXPECT_EQ(codePageFromFontSpec("\\fSimSun|b0|i0|c134|p2;x"), kCodePageAnsi936);
  EXPECT_EQ(codePageFromFontSpec("\\fArial;|c238"), 0);  // the option is after the code's end
  EXPECT_EQ(codePageFromFontSpec("\\fArial|c"), kCodePageAnsi1252);
}

TEST_F(MTextCodePages, TextIsDecodedByTheCodePageOfItsFont) {
  const OdString plain(u"plain \u00e9 text");
  EXPECT_TRUE(decodeTextForStyleCodePage(plain, m_db, m_style) == plain);

  useBigFont(u"bigfont.shx");
  // A Shift-JIS lead byte makes the whole text Shift-JIS; plain bytes leave it alone.
  EXPECT_TRUE(decodeTextForStyleCodePage(readAs1252("\x82\xa0"), m_db, m_style) == OdString(u"\u3042"));
  EXPECT_TRUE(decodeTextForStyleCodePage(OdString(u"abc"), m_db, m_style) == OdString(u"abc"));

  // Bytes inside the group of a font code with character set 134 are GBK; after the group the
  // drawing's code page holds again.
  const OdString mixed = readAs1252("{\\fSimSun|b0|i0|c134|p2;\xc4\xe3}\xe9");
  EXPECT_TRUE(decodeTextForStyleCodePage(mixed, m_db, m_style) == OdString(u"{\\fSimSun|b0|i0|c134|p2;\u4f60}\u00e9"));
}

TEST_F(MTextCodePages, ContentsAreEncodedRunByRun) {
  EXPECT_TRUE(encodeMTextForCodePages(OdString(), m_db, m_style).isEmpty());
  // Without font changes the whole contents, codes included, are in the drawing's code page.
  const char16_t* contents[] = {u"\\H2;ab {\\C1;cd}\\Pe\u00e9f", u"\\S1/2;x\\pi1;y\tz", u"a\\\\b\\{c\\X"};
  for (const char16_t* c : contents) {
    const OdString text(c);
    EXPECT_EQ(bytesOf(encodeMTextForCodePages(text, m_db, m_style)), bytesOf(OdAnsiString(text, kCodePageAnsi1252)));
  }
  // A run in a font of character set 134 is written in GBK, its codes in the drawing's page.
  EXPECT_EQ(bytesOf(encodeMTextForCodePages(OdString(u"{\\fSimSun|c134;\u4f60}\u00e9"), m_db, m_style)),
            std::string("{\\fSimSun|c134;\xc4\xe3}\xe9"));
}

}  // namespace

}  // namespace text_mtext_code_pages_test
