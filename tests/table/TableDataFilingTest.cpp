// A drawing holding a table style, a table content with a data link, a data table, a table geometry
// and a cell style map is saved as DWG and as DXF in every version that holds them and read back:
// every object comes back as it was, the style's newer data through the round trip of older files.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "table/OdDbCellStyleMap.h"
#include "table/OdDbDataLink.h"
#include "table/OdDbDataTable.h"
#include "table/OdDbFormattedTableData.h"
#include "table/OdDbTableStyle.h"
#include "table/OdDbTableStyleImpl.h"
#include "table/OdTableData.h"
#include "table/OdTableLimits.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_table_data_filing_test {

namespace {

// Each character is cut to one byte. That is enough for the ASCII names, texts and format strings
// used here; other characters would not come through it intact.
std::string narrow(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) out += char(text[i]);
  return out;
}

// Puts one format record into a bracketed group. The labels and their order are part of the tests:
// expectedStyle() and the content check search for pieces such as "dt 2/2 fmt " and "flags 0]
// [_HEADER", so rewording this output means changing those patterns too. Grids and margins are
// sampled (lineweight of grid 0, visibility of grid 5, margins 0, 1 and 4), so a difference in the
// others does not show.
void describeRecord(std::ostringstream& out, const OdTableFormat& f) {
  out << " [" << narrow(f.cellStyleName) << " id " << f.cellStyleId << " cls " << f.cellStyleClass << " h "
      << f.content.textHeight << " a " << f.content.alignment << " dt " << f.content.dataType << "/"
      << f.content.unitType << " fmt " << narrow(f.content.formatString) << " fill " << f.backgroundFill << " bg "
      << f.backgroundColor.rawValue() << " lw " << f.grids[0].lineweight << " vis " << f.grids[5].visibility << " m "
      << f.margins[0] << "/" << f.margins[1] << "/" << f.margins[4] << " ms " << f.marginsSet << " ov "
      << f.overrideFlags << "/" << f.content.overrideFlags << " flags " << f.tableFlags << "]";
}

// The style's own fields come before its records, and its flags are followed by a space where a
// record's are followed by a bracket. That lets " flags 3 " match the style's flags alone. The
// suppression values stand side by side, title first: "suppressed 10" is a hidden title and a
// shown header.
std::string describeStyle(const OdDbTableStyle* style) {
  std::ostringstream out;
  out << narrow(style->descriptionText()) << " flow " << style->flowUpward() << " flags " << style->styleFlags()
      << " margins " << style->horizontalMargin() << "/" << style->verticalMargin() << " suppressed "
      << style->titleRowSuppressed() << style->headerRowSuppressed();
  for (OdUInt32 i = 0; i < style->cellStyleCount(); ++i) describeRecord(out, style->cellStyleAt(i));
  return out.str();
}

// Mixes what the content answers through its calls with what its implementation stores, so a file
// that loses either one changes the text. Ids are reduced to null or not null, since the text of
// one drawing is compared with that of another.
std::string describeContent(OdDbTableContent* content) {
  const OdDbLinkedTableDataImpl* impl = OdDbLinkedTableDataImpl::getImpl(content);
  std::ostringstream out;
  out << narrow(content->name()) << "/" << narrow(content->description()) << " " << content->rowCount() << "x"
      << content->columnCount() << " style " << !content->tableStyleId().isNull() << " table";
  describeRecord(out, impl->m_tableFormat);
  out << " merges";
  for (const OdCellRange& r : impl->m_mergedRanges)
    out << " " << r.topRow << "," << r.leftColumn << "," << r.bottomRow << "," << r.rightColumn;
  out << "\n";
  for (OdInt32 c = 0; c < content->columnCount(); ++c) {
    // Row -1 addresses a column as a whole; below, column -1 addresses a row, and build() uses
    // both at once for the table.
    out << "col " << c << " " << narrow(content->columnName(c)) << " w " << content->columnWidth(c) << " cs "
        << narrow(content->cellStyleName(-1, c));
    describeRecord(out, impl->m_columns[OdUInt32(c)].format);
    out << "\n";
  }
  for (OdInt32 r = 0; r < content->rowCount(); ++r) {
    out << "row " << r << " h " << content->rowHeight(r) << " cs " << narrow(content->cellStyleName(r, -1)) << " cd "
        << content->customData(r, -1) << "\n";
    for (OdInt32 c = 0; c < content->columnCount(); ++c) {
      const LinkedTableCell& cell = *impl->cellAt(r, c);
      // The values after "th" and "bg" are the content's answers for the cell, while the bracketed
      // record that follows is what the cell itself stores. The cell styled "Totals" answers a
      // height of 7 that it gets from its style, so this part also shows whether the style was
      // found again.
      out << " " << r << "," << c << " state " << cell.state << " tip " << narrow(cell.toolTip) << " link "
          << cell.dataLinkFlag << " " << !content->dataLinkId(r, c).isNull() << " " << cell.linkedRowCount << "x"
          << cell.linkedColumnCount << " items " << cell.customDataItems.length() << " cs "
          << narrow(content->cellStyleName(r, c)) << " th " << content->textHeight(r, c) << " bg "
          << content->backgroundColor(r, c).rawValue();
      describeRecord(out, cell.format);
      for (const CellContent& item : cell.contents) {
        out << "\n   type " << item.contentType << " flag " << item.contentFormatFlag << " text ["
            << narrow(OdValue(item.value).formattedText()) << "]";
        // Of a content's record only the content format part is filed.
        out << " " << item.format.content.textHeight << " " << item.format.content.dataType << " "
            << narrow(item.format.content.formatString) << " ov " << item.format.content.overrideFlags;
      }
      out << "\n";
    }
  }
  return out.str();
}

// Goes column by column. Each cell writes its own type beside the column's, because the two can
// differ: a cell that was never filled has type 0 in a string column of type 3. Types without a
// case below write their number and no value.
std::string describeDataTable(const OdDbDataTable* table) {
  std::ostringstream out;
  out << narrow(table->name()) << " " << table->rowCount() << "x" << table->columnCount();
  for (OdUInt32 c = 0; c < table->columnCount(); ++c) {
    out << " | " << narrow(table->columnNameAt(c)) << " t" << table->columnTypeAt(c);
    for (OdUInt32 r = 0; r < table->rowCount(); ++r) {
      OdDbDataCellPtr cell = table->cellAt(r, c);
      out << " " << cell->cellType() << ":";
      switch (cell->cellType()) {
        case kDataCellInt32: out << cell->int32Value(); break;
        case kDataCellDouble: out << cell->doubleValue(); break;
        case kDataCellString: out << narrow(cell->stringValue()); break;
        case kDataCellHardPointerId: out << !cell->objectIdValue().isNull(); break;
        default: break;
      }
    }
  }
  return out.str();
}

// Of each content's geometry the x of the first vector and the value at index 3 are written. The
// one cell build() fills comes out as " (5 1.5 2.5 1 1 1,9)": flags, the two sizes, an id that is
// set, one content, then that content.
std::string describeGeometry(const OdDbTableGeometry* geometry) {
  const OdDbTableGeometryImpl* impl = OdDbTableGeometryImpl::getImpl(geometry);
  std::ostringstream out;
  out << impl->m_rowCount << "x" << impl->m_columnCount;
  for (const TableGeometryRow& row : impl->m_rows)
    for (const TableGeometryCell& cell : row) {
      out << " (" << cell.flags << " " << cell.first << " " << cell.second << " " << !cell.objectId.isNull() << " "
          << cell.contentCount;
      for (const CellGeometryData& data : cell.contents) out << " " << data.first.x << "," << data.values[3];
      out << ")";
    }
  return out.str();
}

// Records are written in list order, so a map that comes back with the same styles in another
// order gives a different text.
std::string describeMap(OdDbCellStyleMap* map) {
  std::ostringstream out;
  for (const OdTableFormat& record : map->cellStyles()) describeRecord(out, record);
  return out.str();
}

// Holds the drawing under test and the descriptions taken of its objects before any save. build()
// fills both, and the tests compare what they read back with these texts, not with the live
// objects, which a save may touch.
class TableDataFilingTest : public NewDatabaseFixture {
 protected:
  // A new drawing holding the objects: a save with round-trip data parks it in the drawing itself,
  // so each save starts from its own.
  void fresh() {
    // The old drawing lets go of the host before it is replaced. TearDown() does the same for the
    // last one, because m_host is a member of this class and is destroyed before the members of
    // the base fixture.
    if (m_db) OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
    m_db = dbtest::newDatabase();
    m_db->createInitialContents(0);
    // Switched on again for each new drawing, so a test that wants it off has to say so after
    // calling fresh().
    m_host.setSaveRoundTrip(true);
    OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&m_host);
    build();
  }
  void TearDown() override {
    if (m_db) OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
    NewDatabaseFixture::TearDown();
  }

  // Opened for writing because build() puts its entries through it.
  OdDbDictionaryPtr named(OdDbDatabase* db) {
    return OdDbDictionaryPtr::cast(db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite).get());
  }

  // Makes the objects in the order of their references: the style and the link come first, because
  // the content, the data table and the geometry store their ids. Each description is taken once
  // its object is complete; an edit placed after it would make every comparison of that object
  // fail.
  void build() {
    OdDbTableStylePtr style = OdDbTableStyle::createObject();
    style->applyDatabaseDefaults(m_db.get());
    style->assignDescriptionText(OdString(OD_T("parts list")));
    style->assignStyleFlags(3);
    style->assignFlowUpward(1);
    style->assignTitleRowSuppressed(true);
    style->assignTextHeightForRows(3.5, kTableHeaderRow);
    style->assignAlignmentForRows(8, kTableTitleRow);
    // These two calls give the data record the piece "dt 2/2 fmt %lu2%pr3", which expectedStyle()
    // looks for.
    style->assignDataTypeForRows(OdValue::kDouble, 2, kTableDataRow);
    style->assignFormatStringForRows(OdString(OD_T("%lu2%pr3")), kTableDataRow);
    style->assignGridLineweightForRows(50, kGridTop, kTableHeaderRow);
    style->assignBackgroundColorForRows(OdCmColor::constructWithMethod(OdCmRawColor::kByLayer), kTableTitleRow);
    // A copy of the data record as changed above, so whatever is not set below, such as its data
    // type, stays equal to that record.
    OdTableFormat custom = style->cellStyleAt(0);
    custom.cellStyleName = OdString(OD_T("Totals"));
    custom.cellStyleId = 101;
    custom.content.textHeight = 7.0;
    custom.content.formatString = OdString(OD_T("%lu4"));
    // Appended last, behind the data, title and header records at 0, 1 and 2. Other code counts on
    // that place: index 3 is used for the expected DXF order and for a later edit, and
    // expectedStyle() cuts the text from this record to its end.
    OdDbTableStyleImpl::getImpl(style.get())->m_cellStyles.append(custom);
    const OdDbObjectId styleId = style->addToDatabase(m_db.get(), OdString(OD_T("Parts")));
    m_style = describeStyle(style.get());

    OdDbDictionaryPtr dictionary = named(m_db.get());
    OdDbDataLinkPtr link = OdDbDataLink::createObject();
    OdDbDataLinkImpl::getImpl(link.get())->m_text1 = OdString(OD_T("connection"));
    const OdDbObjectId linkId = dictionary->putEntry(OdString(OD_T("LINK")), link.get());

    OdDbTableContentPtr content = OdDbTableContent::createObject();
    dictionary->putEntry(OdString(OD_T("CONTENT")), content.get());
    content->setName(OdString(OD_T("parts")));
    content->setDescription(OdString(OD_T("the list")));
    content->setTableStyleId(styleId);
    content->setSize(4, 3);
    // Each cell's text tells its place: row 2, column 1 reads "21", so swapped rows or columns
    // show up.
    for (OdInt32 r = 0; r < 4; ++r)
      for (OdInt32 c = 0; c < 3; ++c) content->setText(r, c, OdString(std::to_string(r * 10 + c).c_str()));
    content->setCellStyleName(0, -1, OdString(OD_T("_TITLE")));
    content->setCellStyleName(1, -1, OdString(OD_T("_HEADER")));
    // Rows 2 and 3 lose their row style name, so the one given to cell (3, 2) below stands out
    // against cells without any.
    content->setCellStyleName(2, -1, OdString());
    content->setCellStyleName(3, -1, OdString());
    content->setCellStyleName(3, 2, OdString(OD_T("Totals")));
    content->setCellStyleName(-1, 1, OdString(OD_T("_DATA")));
    // The first row becomes a single cell across all three columns.
    content->mergeCells(OdCellRange{0, 0, 0, 2});
    content->setColumnName(1, OdString(OD_T("qty")));
    content->setColumnWidth(2, 2.5);
    content->setRowHeight(1, 0.75);
    content->setToolTip(2, 1, OdString(OD_T("tip")));
    OdValue number(42.0);
    content->setCustomDataValue(2, 1, OdString(OD_T("k")), &number);
    content->setCustomData(3, -1, 7);
    content->setDataType(3, 1, OdValue::kDouble, 0);
    content->setDataFormat(3, 1, OdString(OD_T("%lu2%pr1")));
    content->setTextHeight(2, 2, 1.25);
    content->setAlignment(3, -1, 4);
    content->setBackgroundColor(2, 0, OdCmColor::constructWithMethod(OdCmRawColor::kByLayer));
    content->setMargins(-1, -1, kMarginTop | kMarginLeft, 0.3);
    content->setGridLineWeight(1, 1, kGridBottom, 35);
    content->setFlowUpward(true);
    content->setDataLink(2, 0, linkId, 0);
    // The link starts at (2, 0) and covers two rows and one column, that is (2, 0) and (3, 0). The
    // extent is set directly in the stored cell, and the second cell gets its linked mark further
    // down, added to the state bits it already has.
    LinkedTableCell& start = *OdDbLinkedTableDataImpl::getImpl(content.get())->cellAt(2, 0);
    start.linkedRowCount = 2;
    start.linkedColumnCount = 1;
    OdDbLinkedTableDataImpl::getImpl(content.get())->cellAt(3, 0)->state |= kCellLinked;
    content->setCellState(1, 2, kCellFormatLocked);
    // Taken after the last edit, since it is the text each file's content is compared with.
    m_content = describeContent(content.get());

    OdDbDataTablePtr data = OdDbDataTable::createObject();
    dictionary->putEntry(OdString(OD_T("DATA")), data.get());
    data->setName(OdString(OD_T("values")));
    data->appendColumn(kDataCellInt32, OdString(OD_T("n")));
    data->appendColumn(kDataCellDouble, OdString(OD_T("x")));
    data->appendColumn(kDataCellHardPointerId, OdString(OD_T("ref")));
    for (OdInt32 i = 0; i < 3; ++i) {
      OdDbDataCellArray row;
      for (int k = 0; k < 3; ++k) row.append(OdDbDataCell::createObject());
      row[0]->setInt32(i);
      row[1]->setDouble(i + 0.5);
      // One reference is set and two are null, so both kinds have to pass through the files.
      row[2]->setHardPointerId(i == 1 ? styleId : OdDbObjectId());
      data->appendRow(row);
    }
    // Added when three rows already exist, which leaves cells of type 0 in it. Only row 2 is then
    // given a string.
    data->appendColumn(kDataCellString, OdString(OD_T("s")));
    OdDbDataCellPtr text = OdDbDataCell::createObject();
    text->setString(OdString(OD_T("last")));
    data->setCellAt(2, 3, text.get());
    // The cells the new column got are empty; a file holds them as the empty value of its type.
    m_dataFiled = describeDataTable(data.get());
    // The text "t3 0: 0: 3:last" becomes "t3 3: 3: 3:last"; 8 is the length of the piece taken
    // out. If describeDataTable() changes and the piece is no longer found, replace() throws
    // instead of leaving a wrong expectation.
    m_dataFiled.replace(m_dataFiled.find("t3 0: 0:"), 8, "t3 3: 3:");

    OdDbTableGeometryPtr geometry = odtable::createThrough<OdDbTableGeometry>(OdDbTableGeometry::desc());
    dictionary->putEntry(OdString(OD_T("GEOMETRY")), geometry.get());
    geometry->setSize(2, 3);
    // The size has to be set first, as this refers to the last cell of the 2 by 3 grid. The other
    // cells keep their defaults.
    TableGeometryCell& cell = OdDbTableGeometryImpl::getImpl(geometry.get())->m_rows[1][2];
    cell.flags = 5;
    cell.first = 1.5;
    cell.second = 2.5;
    cell.objectId = linkId;
    // Kept equal to the number of parts appended below.
    cell.contentCount = 1;
    CellGeometryData part;
    part.first = OdGeVector3d(1.0, 2.0, 3.0);
    part.values[3] = 9.0;
    cell.contents.append(part);
    m_geometry = describeGeometry(geometry.get());

    OdDbCellStyleMapPtr map = OdDbCellStyleMap::createObject();
    dictionary->putEntry(OdString(OD_T("MAP")), map.get());
    map->cellStyles() = OdDbTableStyleImpl::getImpl(style.get())->m_cellStyles;
    m_map = describeMap(map.get());
    OdDbCellStyleMapPtr reordered = OdDbCellStyleMap::createObject();
    // The order expected from DXF: title (1), header (2), data (0), then the custom style (3).
    // This second map is never put in the drawing; it serves to produce the text.
    for (OdUInt32 i : {1u, 2u, 0u, 3u}) reordered->cellStyles().append(map->cellStyles()[i]);
    m_mapDxf = describeMap(reordered.get());
  }

  // Changes the first match only. A pattern that is not there is reported as a failure, so a stale
  // expectation cannot pass unnoticed. The assertion leaves this helper but not its caller, which
  // goes on with the text unchanged.
  static void replace(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  }

  // What each file gives back of the style. The DWG form of R2010 and later has no style flags
  // and no suppression flags. A DXF of R2000 carries no round-trip data: no custom cell styles, no
  // data types and formats, and the legacy rebuild marks the title style.
  std::string expectedStyle(int version, int kind) {
    // Starts from the text of the style as built and edits the parts that a given file form holds
    // differently. A kind of 0 is DWG and 1 is DXF.
    std::string out = m_style;
    if (kind == 0 && version >= OdDb::kDwgVersionR2010) {
      replace(out, " flags 3 ", " flags 0 ");
      replace(out, "suppressed 10", "suppressed 00");
    }
    if (kind == 1 && version <= OdDb::kDwgVersionR2000) {
      // The custom record is the last one, so everything from its opening bracket on goes.
      out.erase(out.find(" [Totals"));
      replace(out, "dt 2/2 fmt %lu2%pr3", "dt 4/0 fmt ");
      // The header's name anchors the match to the end of the record before it, which is the
      // title's.
      replace(out, "flags 0] [_HEADER", "flags 32768] [_HEADER");
    }
    return out;
  }

  OdStaticRxObject<OdDbHostAppServices> m_host;
  std::string m_style, m_content, m_dataFiled, m_geometry, m_map, m_mapDxf;
};

}  // namespace

TEST_F(TableDataFilingTest, EveryVersionInBothFormsBringsTheTableObjectsBack) {
  for (int version : {OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007, OdDb::kDwgVersionR2010,
                      OdDb::kDwgVersionR2013})
    for (int kind : {0, 1}) {
      SCOPED_TRACE(std::to_string(version) + (kind ? " DXF" : " DWG"));
      // A new drawing for each file, so nothing an earlier save left in the drawing can help or
      // disturb this one.
      fresh();
      std::string bytes = dbtest::writeDrawingBytes(m_db.get(), kind, version);
      OdDbDatabasePtr back = dbtest::loadDrawingBytes(bytes, &m_host);
      ASSERT_FALSE(back.isNull());
      OdDbDictionaryPtr styles =
          OdDbDictionaryPtr::cast(back->idOfTableStyleDictionary(false).fetchObject(OdDb::kForRead).get());
      ASSERT_FALSE(styles.isNull());
      OdDbTableStylePtr style = OdDbTableStyle::tryCast(styles->openEntry(OdString(OD_T("Parts"))).get());
      ASSERT_FALSE(style.isNull());
      EXPECT_EQ(describeStyle(style.get()), expectedStyle(version, kind));
      // build() gives the style no extension dictionary, so one found here would be left over from
      // saving or loading.
      EXPECT_TRUE(style->extensionDictionaryId().isNull());
      OdDbDictionaryPtr dictionary = named(back.get());
      OdDbTableContentPtr content = OdDbTableContentPtr::cast(dictionary->openEntry(OdString(OD_T("CONTENT"))).get());
      ASSERT_FALSE(content.isNull());
      // Without the custom cell style a cell of it has no style name and the defaults.
      std::string expectedContent = m_content;
      // The empty style name leaves two spaces between "cs" and "th", and the height falls from
      // the style's 7 to 0.18. A DWG of the same version keeps the style, so this applies to DXF
      // alone.
      if (version <= OdDb::kDwgVersionR2000 && kind == 1) replace(expectedContent, "cs Totals th 7", "cs  th 0.18");
      EXPECT_EQ(describeContent(content.get()), expectedContent);
      OdDbDataTablePtr data = OdDbDataTablePtr::cast(dictionary->openEntry(OdString(OD_T("DATA"))).get());
      ASSERT_FALSE(data.isNull());
      EXPECT_EQ(describeDataTable(data.get()), m_dataFiled);
      OdDbTableGeometryPtr geometry =
          OdDbTableGeometryPtr::cast(dictionary->openEntry(OdString(OD_T("GEOMETRY"))).get());
      ASSERT_FALSE(geometry.isNull());
      EXPECT_EQ(describeGeometry(geometry.get()), m_geometry);
      OdDbCellStyleMapPtr map = OdDbCellStyleMapPtr::cast(dictionary->openEntry(OdString(OD_T("MAP"))).get());
      ASSERT_FALSE(map.isNull());
      // DXF lists the title, header and data styles first and reads the list back in file order.
      EXPECT_EQ(describeMap(map.get()), kind == 1 ? m_mapDxf : m_map);
      OdDbDataLinkPtr link = OdDbDataLinkPtr::cast(dictionary->openEntry(OdString(OD_T("LINK"))).get());
      ASSERT_FALSE(link.isNull());
      EXPECT_EQ(OdDbDataLinkImpl::getImpl(link.get())->m_text1, OdString(OD_T("connection")));
    }
}

}  // namespace entities_table_data_filing_test

namespace entities_table_data_filing_test {

namespace {

// Returns null when the drawing has no table style dictionary. Callers check the result, because a
// missing style is the expected outcome for some file forms.
OdDbTableStylePtr styleNamed(OdDbDatabase* db, const OdChar* name, OdDb::OpenMode mode = OdDb::kForRead) {
  OdDbDictionaryPtr styles =
      OdDbDictionaryPtr::cast(db->idOfTableStyleDictionary(false).fetchObject(OdDb::kForRead).get());
  if (styles.isNull()) return OdDbTableStylePtr();
  return OdDbTableStyle::tryCast(styles->openEntry(OdString(name), mode).get());
}

// Leaves out the records, so the text can be compared with fixed strings whatever a form does to
// the cell styles.
std::string legacyFields(const OdDbTableStyle* style) {
  std::ostringstream out;
  out << "flow " << style->flowUpward() << " flags " << style->styleFlags() << " suppressed "
      << style->titleRowSuppressed() << style->headerRowSuppressed();
  return out.str();
}

}  // namespace

// Saves without round-trip data write a copy of the drawing, whose current-version form has no style
// flags and no suppression flags: the older file still carries what the drawing holds.
TEST_F(TableDataFilingTest, StyleFlagsAndSuppressionReachEveryFileThatHoldsThem) {
  for (bool roundTrip : {false, true})
    for (int version : {OdDb::kDwgVersionR14, OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007,
                        OdDb::kDwgVersionR2010, OdDb::kDwgVersionR2013})
      for (int kind : {0, 1}) {
        SCOPED_TRACE(std::to_string(version) + (kind ? " DXF" : " DWG") + (roundTrip ? " round trip" : ""));
        fresh();
        // Has to follow fresh(), which switches round-trip data on.
        m_host.setSaveRoundTrip(roundTrip);
        {
          // The inner block closes the style before the drawing is saved. With the header hidden
          // as well, the expected text has "suppressed 11".
          OdDbTableStylePtr style = styleNamed(m_db.get(), OD_T("Parts"), OdDb::kForWrite);
          ASSERT_FALSE(style.isNull());
          style->assignHeaderRowSuppressed(true);
          style->assignStyleFlags(13);
        }
        std::string bytes = dbtest::writeDrawingBytes(m_db.get(), kind, version);
        // The setting under test concerns the save. Both halves of the loop read the file back
        // with the same host setting.
        m_host.setSaveRoundTrip(true);
        OdDbDatabasePtr back = dbtest::loadDrawingBytes(bytes, &m_host);
        ASSERT_FALSE(back.isNull());
        OdDbTableStylePtr style = styleNamed(back.get(), OD_T("Parts"));
        // R2000 and R14 DWG hold the style only with round-trip data, R14 DXF never.
        const bool held =
            version > OdDb::kDwgVersionR2000 || (roundTrip && (kind == 0 || version == OdDb::kDwgVersionR2000));
        // Checks absence as strictly as presence. An R2000 DXF without round-trip data must not
        // have the style, while an R14 DWG with it must.
        ASSERT_EQ(style.isNull(), !held);
        if (!held) continue;
        // True for DXF in any version and for DWG before R2010, the forms that carry these fields
        // themselves.
        const bool legacy = kind == 1 || version < OdDb::kDwgVersionR2010;
        EXPECT_EQ(legacyFields(style.get()), legacy ? "flow 1 flags 13 suppressed 11" : "flow 1 flags 0 suppressed 00");
        // Looks at the source drawing again: saving to a form without these fields must not clear
        // them in memory.
        EXPECT_EQ(legacyFields(styleNamed(m_db.get(), OD_T("Parts")).get()), "flow 1 flags 13 suppressed 11");
      }
}

// A save with round-trip data parks the style's newer data in the drawing; what the user changes
// afterwards is what a later save in any version writes, once.
TEST_F(TableDataFilingTest, LaterSavesWriteTheStyleAsEditedAfterARoundTripSave) {
  for (int first : {OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007})
    for (int firstKind : {0, 1})
      for (int later : {OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007, OdDb::kDwgVersionR2013})
        for (int kind : {0, 1}) {
          SCOPED_TRACE(std::to_string(first) + (firstKind ? " DXF, then " : " DWG, then ") + std::to_string(later) +
                       (kind ? " DXF" : " DWG"));
          fresh();
          // The bytes are dropped; this save is made for what it leaves in the drawing.
          dbtest::writeDrawingBytes(m_db.get(), firstKind, first);
          std::string edited;
          {
            OdDbTableStylePtr style = styleNamed(m_db.get(), OD_T("Parts"), OdDb::kForWrite);
            ASSERT_FALSE(style.isNull());
            style->assignFormatStringForRows(OdString(OD_T("%lu6")), kTableDataRow);
            style->assignDataTypeForRows(OdValue::kLong, 0, kTableDataRow);
            // Index 3 is the custom style, whose height goes from 7 to 9. With the two calls
            // above, both a built-in record and a custom one differ from what the first save
            // stored, so old data winning over the edit would show in either.
            OdDbTableStyleImpl::getImpl(style.get())->m_cellStyles[3].content.textHeight = 9.0;
            edited = describeStyle(style.get());
          }
          std::string bytes = dbtest::writeDrawingBytes(m_db.get(), kind, later);
          OdDbDatabasePtr back = dbtest::loadDrawingBytes(bytes, &m_host);
          ASSERT_FALSE(back.isNull());
          OdDbTableStylePtr style = styleNamed(back.get(), OD_T("Parts"));
          ASSERT_FALSE(style.isNull());
          std::string expected = edited;
          // The versions here start at R2004, so the R2000 DXF differences do not arise and the
          // DWG ones are all that has to be adjusted. expectedStyle() cannot be used, since it
          // starts from the text taken before the edit.
          if (kind == 0 && later >= OdDb::kDwgVersionR2010) {
            replace(expected, " flags 3 ", " flags 0 ");
            replace(expected, "suppressed 10", "suppressed 00");
          }
          EXPECT_EQ(describeStyle(style.get()), expected);
          EXPECT_TRUE(style->extensionDictionaryId().isNull());
        }
}

}  // namespace entities_table_data_filing_test
