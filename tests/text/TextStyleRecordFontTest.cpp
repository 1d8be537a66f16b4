// Text style records reach the fonts through the font services: shapes by name and number.

#include <cstdio>
#include <fstream>

#include "tests/support/DatabaseTestEnvironment.h"
#include "TextTestSupport.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/tables/OdDbTextStyleTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "text/services/OdDbRootModule.h"

namespace text_text_style_record_font_test {

namespace {

// Writes a small shape font to a temporary file and checks that a style record finds its shapes by
// name and by number, but finds none when the record is a text style. The fixture starts the
// runtime and the font root module, then creates a database and registers a text style table in
// its cached ids. Teardown goes the other way: the table and database handles are dropped before
// the module and the runtime they depend on. Records are filled in before they join the table.
class TextStyleRecordFontTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    acquireRootModule();
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_table = OdDbTextStyleTable::newInstance();
    OdDbDatabaseCachedIds::of(m_db)->textStyleTableId() = m_db->addObjectToDatabase(m_table, m_db->ownId());
  }
  void TearDown() override {
    m_table = nullptr;
    m_db = nullptr;
    releaseRootModule();
    DatabaseModuleFixture::TearDown();
  }
  OdDbTextStyleTableRecordPtr add(const OdString& fontFile, bool shapeFile) {
    OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::newInstance();
    if (!shapeFile) record->setRecordName(OdString(OD_T("Notes")));
    record->setIsShapeFile(shapeFile);
    record->setFontFileName(fontFile);
    m_table->addRecord(record);
    return record;
  }
  OdDbDatabasePtr m_db;
  OdDbTextStyleTablePtr m_table;
};

TEST_F(TextStyleRecordFontTest, ShapesByNameAndNumber) {
  const std::vector<OdUInt8> bytes = texttest::shapeFontFile({{130, "BOX", {1, 0x10}}, {131, "DOT", {1, 0x01}}});
  const std::string path = ::testing::TempDir() + "record_shapes.shx";
  {
    // The inner scope closes the stream, so the whole font is on disk before a record looks it up.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  OdDbTextStyleTableRecordPtr shapes = add(texttest::wide(path), true);
  // The lower-case name must still find BOX; an unknown name gives 0.
  EXPECT_EQ(shapeNumberFromName(shapes->ownId(), OdString(OD_T("box"))), 130);
  EXPECT_TRUE(shapeNameFromNumber(shapes->ownId(), 131) == OdString(OD_T("DOT")));
  EXPECT_EQ(shapeNumberFromName(shapes->ownId(), OdString(OD_T("none"))), 0);
  // A text style is no shape file.
  OdDbTextStyleTableRecordPtr text = add(texttest::wide(path), false);
  EXPECT_EQ(shapeNumberFromName(text->ownId(), OdString(OD_T("BOX"))), 0);
  EXPECT_TRUE(shapeNameFromNumber(text->ownId(), 130).isEmpty());
  std::remove(path.c_str());
}

}  // namespace

}  // namespace text_text_style_record_font_test
