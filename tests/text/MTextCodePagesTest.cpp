// Text of files before Unicode: decoding by the code page of the font, and MText contents written
// with each run in the code page of its font.

#include <algorithm>
#include <string>
#include <vector>

#include "database/filers/OdDbRecordingFiler.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/tables/OdDbSymbolTable.h"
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

// A dimension style's DIMPOST and DIMAPOST go to a file before Unicode in the code page of the
// DIMTXSTY font, as the readers of such files decode them; from R2007 on they go as they are.
TEST_F(MTextCodePages, DimensionStyleSuffixesAreWrittenInTheirFontsCodePage) {
  useBigFont(u"bigfont.shx");
  OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::newInstance();
  style->setRecordName(OdString(u"Suffixes"));
  OdDbSymbolTablePtr table =
      OdDbSymbolTable::castOrThrow(m_db->idOfDimStyleTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  table->addRecord(style.get());
  OdDbDimStyleTableRecordImpl* d = OdDbDimStyleTableRecordImpl::getImpl(style.get());
  d->m_DIMTXSTY = m_style;
  d->m_DIMPOST = OdString(u"<> \u3042");
  d->m_DIMAPOST = OdString(u"[] \u3042");
  const OdString oldPost = readAs1252("<> \x82\xa0"), oldAltPost = readAs1252("[] \x82\xa0");
  // The texts of each DWG layout's record and of each DXF one, by what the filer logged.
  const auto written = [](const OdDbFilerLog& log, int firstGroup) {
    std::vector<OdString> texts;
    for (const OdDbFilerLog::Entry& e : log.entries())
      if (e.type == OdDbFilerLog::kString && (firstGroup < 0 || e.groupCode == 3 || e.groupCode == 4))
        texts.push_back(e.text);
    return texts;
  };
  const struct {
    OdDb::DwgVersion version;
    bool encoded;
  } cases[] = {{OdDb::kDwgVersionR14, true}, {OdDb::kDwgVersionR2004, true}, {OdDb::kDwgVersionR2007, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.version));
    const OdString post = c.encoded ? oldPost : d->m_DIMPOST, altPost = c.encoded ? oldAltPost : d->m_DIMAPOST;
    auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, c.version);
    dwg->setDatabase(m_db);
    style->writeDwgFields(dwg);
    const std::vector<OdString> dwgTexts = written(dwg->log(), -1);
    EXPECT_NE(std::find(dwgTexts.begin(), dwgTexts.end(), post), dwgTexts.end());
    EXPECT_NE(std::find(dwgTexts.begin(), dwgTexts.end(), altPost), dwgTexts.end());
    auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, c.version);
    dxf->setDatabase(m_db);
    style->writeDxfFields(dxf);
    const std::vector<OdString> dxfTexts = written(dxf->log(), 3);
    ASSERT_EQ(dxfTexts.size(), 2u);
    EXPECT_TRUE(dxfTexts[0] == post);
    EXPECT_TRUE(dxfTexts[1] == altPost);
  }
  // R12 DXF as well.
  auto r12 = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR12);
  r12->setDatabase(m_db);
  style->writeDxfFieldsR12(r12);
  const std::vector<OdString> r12Texts = written(r12->log(), 3);
  ASSERT_EQ(r12Texts.size(), 2u);
  EXPECT_TRUE(r12Texts[0] == oldPost);
  // The style's own values stay as they were.
  EXPECT_TRUE(d->m_DIMPOST == OdString(u"<> \u3042"));
}

}  // namespace

}  // namespace text_mtext_code_pages_test
