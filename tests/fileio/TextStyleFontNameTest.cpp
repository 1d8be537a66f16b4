// The file name a text style names is the drawing's: loading its fonts, which may find an
// installed file that stands in for it, leaves it as it was, so that a save writes it back.
#include <gtest/gtest.h>

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace fileio_text_style_font_name_test {

namespace {

using TextStyleFontName = NewDatabaseFixture;

TEST_F(TextStyleFontName, LoadingTheFontsKeepsTheStyleFileName) {
  struct Case {
    const char16_t* file;
    const char16_t* typeface;
  };
  // File names of their own, so that no font cached by another test answers for them.
  const Case cases[] = {
      {u"rastova-kept-name-1.ttf", u"Arial"},
      {u"rastova-kept-name-2.ttf", u"Times New Roman"},
  };
  OdDbSymbolTablePtr table =
      OdDbSymbolTable::castOrThrow(m_db->idOfTextStyleTable().fetchObjectOrThrow(OdDb::kForRead).get());
  const OdDbObjectId id = table->lookupId(OdString(OD_T("Standard")));
  ASSERT_FALSE(id.isNull());
  table = nullptr;
  int loaded = 0;
  for (const Case& c : cases) {
    {
      OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::tryCast(id.fetchObject(OdDb::kForWrite).get());
      ASSERT_FALSE(style.isNull());
      style->setFontFileName(OdString(c.file));
      style->setFontDescription(OdString(c.typeface), false, false, 0, 34);
    }
    OdGiTextStyle gi;
    loadTextStyleById(id, gi);
    if (!gi.resolvedFontPath().isEmpty()) ++loaded;
    OdDbTextStyleTableRecordPtr again = OdDbTextStyleTableRecord::tryCast(id.fetchObject(OdDb::kForRead).get());
    ASSERT_FALSE(again.isNull());
    EXPECT_EQ(again->fontFileName().compareWith(OdString(c.file)), 0);
  }
  if (loaded == 0) GTEST_SKIP() << "no installed font stands in for the typefaces";
}

}  // namespace

}  // namespace fileio_text_style_font_name_test
