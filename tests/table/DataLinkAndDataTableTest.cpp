// Data links keep their fields (the connection texts as plain data) through DWG and DXF; data
// tables file their typed columns under the marker of the file version.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "table/OdDbDataLink.h"
#include "table/OdDbDataTable.h"
#include "table/OdDbFormattedTableData.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_table_data_link_test {

using DataLinkTest = NewDatabaseFixture;

TEST_F(DataLinkTest, FieldsAndTimeStampSurviveDwgAndDxf) {
  OdDbDataLinkPtr link = OdDbDataLink::createObject();
  OdDbDataLinkImpl* impl = OdDbDataLinkImpl::getImpl(link.get());
  // A connection text is only data here: nothing opens it.
  impl->m_text1 = OdString(OD_T("../sheets/parts.xlsx!Sheet1"));
  impl->m_optionFlags = 0x9;
  impl->m_value92 = 5;
  impl->m_customData.append(CustomDataItem{OdString(OD_T("key")), OdValue(OdString(OD_T("v")))});

  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  link->writeDxfFields(dxf.get());
  const std::string dump = dxf->dump();
  // A fresh stamp is 1 January 1990; the custom data bit goes as a block, not in group 90.
  EXPECT_NE(dump.find("wrInt16 170 1990\nwrInt16 171 1\nwrInt16 172 1\nwrInt16 173 0"), std::string::npos);
  EXPECT_NE(dump.find("wrInt32 90 1\n"), std::string::npos);
  EXPECT_NE(dump.find("wrString 305 \"CUSTOMDATA\""), std::string::npos);
  dxf->rewind();
  OdDbDataLinkPtr fromDxf = OdDbDataLink::createObject();
  EXPECT_EQ(fromDxf->readDxfFields(dxf.get()), eOk);
  OdDbDataLinkImpl* back = OdDbDataLinkImpl::getImpl(fromDxf.get());
  EXPECT_EQ(back->m_optionFlags, 0x9);
  EXPECT_EQ(back->m_text1, impl->m_text1);
  ASSERT_EQ(back->m_customData.length(), 1u);
  EXPECT_EQ(back->m_customData[0].key, OdString(OD_T("key")));
  OdInt16 parts[8];
  timeStampParts(back->m_timeStamp, parts);
  EXPECT_EQ(parts[0], 1990);

  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  link->writeDwgFields(dwg.get());
  dwg->rewind();
  OdDbDataLinkPtr fromDwg = OdDbDataLink::createObject();
  EXPECT_EQ(fromDwg->readDwgFields(dwg.get()), eOk);
  EXPECT_TRUE(dwg->atEnd());
  EXPECT_EQ(OdDbDataLinkImpl::getImpl(fromDwg.get())->m_value92, 5);
}

TEST_F(DataLinkTest, TimeStampPartsOutOfRangeAreRefused) {
  const OdInt16 cases[][8] = {{2020, 13, 1, 0, 0, 0, 0, 0}, {2020, 1, 32, 0, 0, 0, 0, 0},
                              {0, 1, 1, 0, 0, 0, 0, 0},     {2020, 1, 1, 24, 0, 0, 0, 0},
                              {2020, 1, 1, 0, 60, 0, 0, 0}, {2020, 1, 1, 0, 0, 0, 1000, 0}};
  for (const auto& parts : cases) {
    try {
      timeStampFromParts(parts);
      ADD_FAILURE() << parts[0] << "-" << parts[1] << "-" << parts[2] << " " << parts[3] << ":" << parts[4];
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eOutOfRange);
    }
  }
}

TEST_F(DataLinkTest, DataTablesFileUnderTheMarkerOfTheirVersion) {
  OdDbDataTablePtr table = OdDbDataTable::createObject();
  table->appendColumn(kDataCellInt32, OdString(OD_T("n")));
  table->appendColumn(kDataCellHardPointerId, OdString(OD_T("id")));
  for (OdInt32 i = 0; i < 3; ++i) {
    OdDbDataCellArray row;
    OdDbDataCellPtr number = OdDbDataCell::createObject();
    number->setInt32(i);
    OdDbDataCellPtr id = OdDbDataCell::createObject();
    id->setHardPointerId(OdDbObjectId());
    row.append(number);
    row.append(id);
    table->appendRow(row);
  }
  // A new column gets an empty cell per row; one cannot be inserted at the end.
  table->appendColumn(kDataCellString, OdString(OD_T("s")));
  EXPECT_EQ(table->columnAt(2)->cellCount(), 3u);
  EXPECT_THROW(table->insertColumnAt(3, kDataCellString, OdString()), OdError);
  table->removeColumnAt(2);
  OdDbDataCellArray shortRow;
  EXPECT_THROW(table->appendRow(shortRow), OdError);

  struct Case {
    OdDb::DwgVersion version;
    const char* marker;
  } cases[] = {{OdDb::kDwgVersionR2000, "ACDBDATATABLE"}, {OdDb::kDwgVersionR2004, "AcDbDataTable"}};
  for (const Case& c : cases) {
    auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, c.version);
    table->writeDxfFields(dxf.get());
    EXPECT_NE(dxf->dump().find(std::string("wrString 100 \"") + c.marker + "\""), std::string::npos) << c.marker;
    for (const Case& reader : cases) {
      dxf->rewind();
      auto other = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, reader.version);
      other->log() = dxf->log();
      other->rewind();
      OdDbDataTablePtr back = OdDbDataTable::createObject();
      EXPECT_EQ(back->readDxfFields(other.get()), eOk);
      const bool same = reader.version == c.version;
      EXPECT_EQ(back->columnCount(), same ? 2u : 0u) << c.marker << " read as " << reader.marker;
      if (same) {
        EXPECT_EQ(back->rowCount(), 3u);
        EXPECT_EQ(back->cellAt(2, 0)->int32Value(), 2);
        EXPECT_EQ(back->cellAt(1, 1)->cellType(), kDataCellHardPointerId);
      }
    }
  }
  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2004);
  table->writeDwgFields(dwg.get());
  // Column by column, one hard pointer per row for a type 8 column.
  EXPECT_NE(dwg->dump().find("wrInt32 8\nwrString \"id\"\nwrHardPointerId null\nwrHardPointerId null\n"
                             "wrHardPointerId null\n"),
            std::string::npos)
      << dwg->dump();
  dwg->rewind();
  OdDbDataTablePtr back = OdDbDataTable::createObject();
  EXPECT_EQ(back->readDwgFields(dwg.get()), eOk);
  EXPECT_EQ(back->cellAt(1, 1)->cellType(), kDataCellHardPointerId);
  EXPECT_THROW(back->cellAt(1, 0)->doubleValue(), OdError);
}

}  // namespace entities_table_data_link_test

namespace entities_table_data_link_test {

// Whatever a link's connection text names (a local file, a share, a web address), asking for an
// update reads nothing: the link and the cells it fills stay as the drawing holds them.
TEST_F(DataLinkTest, LinksToPathsAndAddressesAreNeverOpened) {
  const std::string missing = ::testing::TempDir() + "rastova_table_link_source.csv";
  std::remove(missing.c_str());
  const std::string cases[] = {missing, "/etc/passwd", "https://example.invalid/parts.xlsx!Sheet1",
                               "\\\\server\\share\\parts.xls", "../../../parts.csv"};
  OdDbTableContentPtr content = OdDbTableContent::createObject();
  content->setSize(2, 2);
  content->setText(0, 0, OdString(OD_T("kept")));
  for (const std::string& source : cases) {
    SCOPED_TRACE(source);
    OdDbDataLinkPtr link = OdDbDataLink::createObject();
    const OdString text(source.c_str());
    OdDbDataLinkImpl::getImpl(link.get())->m_text1 = text;
    const OdDbObjectId id = m_db->addObjectToDatabase(link.get());
    content->setDataLink(0, 0, id, 0);
    try {
      content->updateDataLinkQuery(0, id);
      ADD_FAILURE() << "an update answered";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eNotImplementedYet);
    }
    EXPECT_EQ(OdDbDataLinkImpl::getImpl(link.get())->m_text1, text);
    EXPECT_EQ(content->text(0, 0), OdString(OD_T("kept")));
  }
  std::FILE* made = std::fopen(missing.c_str(), "rb");
  EXPECT_EQ(made, nullptr);
  if (made) std::fclose(made);
}

}  // namespace entities_table_data_link_test

namespace entities_table_data_link_test {

// A column added to a table that has rows holds empty cells, and a resized column array holds
// empty entries: both forms file them in their places, so every later cell keeps its row and
// every column its place.
TEST_F(DataLinkTest, EmptyCellsAndColumnsKeepTheirPlacesInBothForms) {
  OdDbDataTablePtr table = OdDbDataTable::createObject();
  table->appendColumn(kDataCellInt32, OdString(OD_T("n")));
  for (OdInt32 i = 0; i < 2; ++i) {
    OdDbDataCellArray row;
    row.append(OdDbDataCell::createObject());
    row[0]->setInt32(i);
    table->appendRow(row);
  }
  table->appendColumn(kDataCellString, OdString(OD_T("s")));
  OdDbDataCellPtr text = OdDbDataCell::createObject();
  text->setString(OdString(OD_T("x")));
  table->setCellAt(1, 1, text.get());
  table->resizeColumns(3);
  for (int form : {0, 1}) {
    SCOPED_TRACE(form ? "DXF" : "DWG");
    OdDbDataTablePtr back = OdDbDataTable::createObject();
    if (form == 0) {
      auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2004);
      table->writeDwgFields(dwg.get());
      dwg->rewind();
      ASSERT_EQ(back->readDwgFields(dwg.get()), eOk);
    } else {
      auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2004);
      table->writeDxfFields(dxf.get());
      dxf->rewind();
      ASSERT_EQ(back->readDxfFields(dxf.get()), eOk);
    }
    ASSERT_EQ(back->columnCount(), 3u);
    EXPECT_EQ(back->rowCount(), 2u);
    ASSERT_EQ(back->columnAt(1)->cellCount(), 2u);
    EXPECT_EQ(back->cellAt(0, 1)->stringValue(), OdString());
    EXPECT_EQ(back->cellAt(1, 1)->stringValue(), OdString(OD_T("x")));
    EXPECT_EQ(back->columnTypeAt(2), kDataCellNone);
  }
}

// The queries the interface keeps in their places, and the grow lengths of rows and columns.
TEST_F(DataLinkTest, DataTableGrowLengthsAndKeptQueries) {
  OdDbDataTablePtr table = OdDbDataTable::createObject();
  EXPECT_EQ(table->reservedQuery(5), 0);
  EXPECT_EQ(table->rowGrowLength(), 0u);
  const OdUInt32 before = table->columnGrowLength();
  table->setColumnGrowLength(0);
  EXPECT_EQ(table->columnGrowLength(), before);
  table->setColumnGrowLength(16);
  EXPECT_EQ(table->columnGrowLength(), 16u);
  table->appendColumn(kDataCellDouble, OdString());
  table->setRowGrowLength(0);
  EXPECT_EQ(table->rowGrowLength(), 8u);
  table->setRowGrowLength(32);
  EXPECT_EQ(table->rowGrowLength(), 32u);
  table->growRowCount(4);
  EXPECT_EQ(table->rowCount(), 4u);
  EXPECT_EQ(table->rowCapacity(), 4u);
  EXPECT_TRUE(table->columnAt(0)->cellAt(3).isNull());
}

}  // namespace entities_table_data_link_test
