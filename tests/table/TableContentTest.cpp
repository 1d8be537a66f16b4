// The table content: its cells, contents, merges and data links survive DWG and DXF filing; row
// and column edits move merged ranges; the property chains fall back to the table style and the
// defaults; sizes and counts from callers or files beyond the bounds are refused.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "table/OdDbDataLink.h"
#include "database/nongraphical/OdDbField.h"
#include "table/OdDbFormattedTableData.h"
#include "table/OdDbTableStyle.h"
#include "table/OdDbTableStyleImpl.h"
#include "table/OdTableData.h"
#include "runtime/base/OdCmRawColor.h"
#include "text/attributes/OdDbAttribute.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_table_content_test {

namespace {

// Casts each code unit to one char, so the result is faithful for ASCII texts, which is what these
// tests store and compare.
std::string narrow(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) out += char(text[i]);
  return out;
}

// Gives the bounds as top, left, bottom, right, for example "1,1,2,3" for rows 1 to 2 and columns
// 1 to 3. The expected strings in the tests below rely on this order, and both ends of a range are
// inclusive.
std::string rangeText(const OdCellRange& r) {
  return std::to_string(r.topRow) + "," + std::to_string(r.leftColumn) + "," + std::to_string(r.bottomRow) + "," +
         std::to_string(r.rightColumn);
}

// Everything a reader must bring back, one line per cell.
std::string describe(OdDbTableContent* content) {
  // Reads part of the state from the implementation object and part through the public calls, so
  // two contents compare equal only when both agree. A field that is not printed here is not
  // checked by the tests that compare descriptions.
  OdDbLinkedTableDataImpl* impl = OdDbLinkedTableDataImpl::getImpl(content);
  std::ostringstream out;
  out << content->rowCount() << "x" << content->columnCount() << " name " << narrow(content->name()) << " desc "
      << narrow(content->description()) << " merges";
  for (const OdCellRange& r : impl->m_mergedRanges) out << " " << rangeText(r);
  out << "\n";
  for (OdInt32 c = 0; c < content->columnCount(); ++c)
    out << "col " << c << " " << narrow(content->columnName(c)) << " w " << content->columnWidth(c) << " cs "
        << impl->m_columns[OdUInt32(c)].cellStyleId << "\n";
  for (OdInt32 r = 0; r < content->rowCount(); ++r) {
    // A column of -1 addresses the row itself rather than one of its cells.
    out << "row " << r << " h " << content->rowHeight(r) << " cd " << content->customData(r, -1) << "\n";
    for (OdInt32 c = 0; c < content->columnCount(); ++c) {
      // The pointer is dereferenced without a null check, which holds because both loops stay
      // inside the row and column counts.
      const LinkedTableCell& cell = *impl->cellAt(r, c);
      out << " " << r << "," << c << " state " << cell.state << " tip " << narrow(cell.toolTip) << " link "
          << cell.dataLinkFlag << " " << cell.linkedRowCount << "x" << cell.linkedColumnCount << " items "
          << cell.customDataItems.length() << " geo " << cell.hasGeometry << "/" << cell.geometryFlags << " cs "
          << cell.cellStyleId << "\n";
      for (const CellContent& item : cell.contents) {
        // Formatting runs on a temporary copy of the value, so describing a content leaves its
        // stored value alone.
        out << "   type " << item.contentType << " flag " << item.contentFormatFlag << " text ["
            << narrow(OdValue(item.value).formattedText()) << "] dt " << item.format.content.dataType << " fmt "
            << narrow(item.format.content.formatString) << " attrs";
        // Each attribute value prints as text@position, which gives "a@5 b@9" for the sample's
        // block cell.
        for (const CellAttributeValue& a : item.attributeValues) out << " " << narrow(a.text) << "@" << a.position;
        out << "\n";
      }
    }
  }
  return out.str();
}

// Works on the new database of its base fixture and adds one richly filled content for the filing
// tests to write and read back.
class TableContentTest : public NewDatabaseFixture {
 protected:
  // A 3 by 3 content with texts, a merge, a linked range, custom data and block attribute values.
  OdDbTableContentPtr sample() {
    OdDbTableContentPtr content = OdDbTableContent::createObject();
    content->setName(OdString(OD_T("parts")));
    content->setDescription(OdString(OD_T("list")));
    content->setSize(3, 3);
    // Each text spells its own place as row * 10 + column: cell 1,2 holds "12" and cell 2,1 holds
    // "21". A cell that lands in the wrong place after reading therefore shows up at once.
    for (OdInt32 r = 0; r < 3; ++r)
      for (OdInt32 c = 0; c < 3; ++c) content->setText(r, c, OdString(std::to_string(r * 10 + c).c_str()));
    content->setColumnName(1, OdString(OD_T("qty")));
    content->setColumnWidth(2, 2.5);
    content->setRowHeight(1, 0.75);
    // Covers the whole first row, as the last column, 2, belongs to the range.
    content->mergeCells(OdCellRange{0, 0, 0, 2});
    content->setToolTip(1, 1, OdString(OD_T("tip")));
    OdValue number(42.0);
    content->setCustomDataValue(1, 1, OdString(OD_T("k")), &number);
    // Goes to row 2 itself, where describe prints it after "cd".
    content->setCustomData(2, -1, 7);
    content->setDataType(2, 2, OdValue::kDouble, 0);
    content->setDataFormat(2, 2, OdString(OD_T("%lu2%pr1")));
    // The link's fields are set by hand, without a data link object: the cell starts a range of 2
    // rows by 1 column, so it reaches from 1,0 to 2,0.
    LinkedTableCell& linked = *OdDbLinkedTableDataImpl::getImpl(content.get())->cellAt(1, 0);
    linked.dataLinkFlag = 3;
    linked.linkedRowCount = 2;
    linked.linkedColumnCount = 1;
    linked.state = kCellLinked;
    LinkedTableCell& blockCell = *OdDbLinkedTableDataImpl::getImpl(content.get())->cellAt(2, 1);
    // Content 0 exists because the loop above gave every cell a text. The value is emptied along
    // with the type change, since the cell is to hold a block and no text.
    blockCell.contents[0].contentType = kCellContentBlock;
    blockCell.contents[0].value = OdValue();
    // The positions 5 and 9 differ on purpose from the places 1 and 2 in the list, so that a
    // reader can tell a renumbered position from a stored one.
    blockCell.contents[0].attributeValues.append(CellAttributeValue{OdString(OD_T("a")), OdDbObjectId(), 5});
    blockCell.contents[0].attributeValues.append(CellAttributeValue{OdString(OD_T("b")), OdDbObjectId(), 9});
    blockCell.hasGeometry = 1;
    blockCell.geometryFlags = 4;
    return content;
  }
};

}  // namespace

// The same sample goes through both recording filers, and each copy must describe itself exactly
// as the source does, apart from the attribute positions.
TEST_F(TableContentTest, CellsContentsAndMergesSurviveDwgAndDxf) {
  OdDbTableContentPtr content = sample();
  std::string expected = describe(content.get());
  // Attribute values are written at their places in the list.
  for (const char* from : {"a@5 b@9"}) expected.replace(expected.find(from), 7, "a@1 b@2");

  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  content->writeDwgFields(dwg.get());
  // The filer plays back the entries it has just recorded, so it must be rewound before the read.
  dwg->rewind();
  OdDbTableContentPtr fromDwg = OdDbTableContent::createObject();
  EXPECT_EQ(fromDwg->readDwgFields(dwg.get()), eOk);
  // The reader must take exactly as many entries as the writer made; one left over would mean that
  // the two are out of step even if the fields happened to match.
  EXPECT_TRUE(dwg->atEnd());
  EXPECT_EQ(describe(fromDwg.get()), expected);

  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  content->writeDxfFields(dxf.get());
  // The DXF form writes a data link's flag 3 as 1.
  EXPECT_NE(dxf->dump().find("wrInt32 92 1\nwrObjectId 340"), std::string::npos);
  dxf->rewind();
  OdDbTableContentPtr fromDxf = OdDbTableContent::createObject();
  EXPECT_EQ(fromDxf->readDxfFields(dxf.get()), eOk);
  // The expected text still says "link 3" for cell 1,0, so reading has to turn the 1 found in the
  // DXF form back into 3.
  EXPECT_EQ(describe(fromDxf.get()), expected);
}

// The flag passed as true selects the embedded form of the body for both the write and the read.
// The two filer kinds must differ in the list of field ids and agree on everything checked after
// reading.
TEST_F(TableContentTest, EmbeddedBodyWritesFieldIdsOnlyForClones) {
  OdDbTableContentPtr content = sample();
  // Turns the cell's text content into a field content without giving it a field, which is enough
  // for the writer to have one id to list.
  OdDbLinkedTableDataImpl::getImpl(content.get())->cellAt(0, 1)->contents[0].contentType = kCellContentField;
  for (OdDbFiler::FilerKind kind : {OdDbFiler::kFileFiler, OdDbFiler::kDeepCloneFiler}) {
    auto dwg = OdDbRecordingDwgFiler::createObject(kind, OdDb::kDwgVersionR2010);
    content->writeContentFields(dwg.get(), true);
    const std::string dump = dwg->dump();
    // Looks for a count of 1 directly followed by a hard owner id: the list with the one field
    // content's id.
    const bool listed = dump.find("wrInt32 1\nwrHardOwnerId") != std::string::npos;
    EXPECT_EQ(listed, kind == OdDbFiler::kDeepCloneFiler) << kind;
    dwg->rewind();
    OdDbTableContentPtr back = OdDbTableContent::createObject();
    back->readContentFields(dwg.get(), true);
    EXPECT_EQ(narrow(back->name()), "parts");
    // Cell 1,2 comes after the field content at 0,1, so its text is right only if the reader
    // stayed in step past the field, with or without the id list.
    EXPECT_EQ(back->text(1, 2), OdString(OD_T("12")));
  }
}

// Each case starts from a 6 by 6 content with the ranges 1,1,2,3 and 4,4,4,5. Inserting 2 columns
// at index 2 widens the first from columns 1-3 to 1-5 and moves the second from 4-5 to 6-7.
// Deleting 3 columns at index 2 leaves the first only column 1, and the second's remaining column
// 5 becomes column 2.
TEST_F(TableContentTest, RowAndColumnEditsMoveMergedRanges) {
  struct Case {
    const char* what;
    void (*edit)(OdDbTableContent*);
    const char* ranges;
  } cases[] = {
      {"insert 2 columns inside a range", [](OdDbTableContent* t) { t->insertColumns(2, 2); }, " 1,1,2,5 4,6,4,7"},
      {"insert 1 column left of everything", [](OdDbTableContent* t) { t->insertColumns(0, 1); }, " 1,1,2,3 4,4,4,5"},
      {"delete columns cutting a range", [](OdDbTableContent* t) { t->deleteColumns(2, 3); }, " 1,1,2,1 4,2,4,2"},
      {"delete the columns of a range", [](OdDbTableContent* t) { t->deleteColumns(4, 2); }, " 1,1,2,3"},
      {"insert rows inside a range", [](OdDbTableContent* t) { t->insertRows(2, 3); }, " 1,1,5,3 7,4,7,5"},
      {"delete rows below a range", [](OdDbTableContent* t) { t->deleteRows(3, 1); }, " 1,1,2,3 3,4,3,5"},
      {"delete rows from a range's middle", [](OdDbTableContent* t) { t->deleteRows(2, 2); }, " 1,1,1,3 2,4,2,5"},
      {"shrinking the size drops the ranges", [](OdDbTableContent* t) { t->setSize(5, 6); }, ""},
      // The part of a range past the deleted columns stays, moved back to the deleted index.
      {"delete columns a range starts in", [](OdDbTableContent* t) { t->deleteColumns(3, 2); }, " 1,1,2,2 4,3,4,3"},
      {"a size that keeps the table's column count",
       [](OdDbTableContent* t) {
         // One more entry goes straight into the column array before the call. Asking for 6 by 6
         // must then keep both ranges, whereas the 5 by 6 case above, with fewer rows, drops them.
         OdDbLinkedTableDataImpl::getImpl(t)->m_columns.append(LinkedTableColumn());
         t->setSize(6, 6);
       },
       " 1,1,2,3 4,4,4,5"},
      {"rows inserted after a template row with a one-row range",
       [](OdDbTableContent* t) { t->insertRowsWithFormat(5, 4, 2); }, " 1,1,2,3 4,4,4,5 5,4,5,5 6,4,6,5"},
      {"unmerging removes the stored ranges that widen the given one",
       [](OdDbTableContent* t) {
         // The range 0,0,1,3 has the same rows as the given 0,0,1,1 but more columns, so unmerging
         // removes it. The range 0,0,2,1 reaches one row further down and stays. Both are stored
         // although they overlap the range 1,1,2,3.
         t->mergeCells(OdCellRange{0, 0, 1, 3});
         t->mergeCells(OdCellRange{0, 0, 2, 1});
         t->unmergeCells(OdCellRange{0, 0, 1, 1});
       },
       " 1,1,2,3 4,4,4,5 0,0,2,1"},
  };
  for (const Case& c : cases) {
    // A new content for each case keeps one edit from shifting the ranges that the next one starts
    // from.
    OdDbTableContentPtr content = OdDbTableContent::createObject();
    content->setSize(6, 6);
    content->mergeCells(OdCellRange{1, 1, 2, 3});
    content->mergeCells(OdCellRange{4, 4, 4, 5});
    c.edit(content.get());
    std::string ranges;
    // The ranges are joined in stored order with a space before each, so the order counts as well
    // as the bounds, and no ranges at all give the empty string.
    for (const OdCellRange& r : OdDbLinkedTableDataImpl::getImpl(content.get())->m_mergedRanges)
      ranges += ' ' + rangeText(r);
    EXPECT_EQ(ranges, c.ranges) << c.what;
  }
}

// Walks the lookup from its far end: first the built-in defaults, then a table style, then
// overrides on a row, a column and a neighbouring cell.
TEST_F(TableContentTest, PropertiesFallBackToTheTableStyleThenToDefaults) {
  OdDbTableContentPtr content = OdDbTableContent::createObject();
  content->setSize(3, 2);
  // Without a table style.
  EXPECT_DOUBLE_EQ(content->textHeight(1, 1), 0.18);
  EXPECT_EQ(content->alignment(1, 1), 1);
  EXPECT_TRUE(content->backgroundColor(1, 1).isNoneColor());
  EXPECT_EQ(content->contentColor(1, 1).methodCode(), OdCmRawColor::kByBlock);
  EXPECT_DOUBLE_EQ(content->margin(1, 1, kMarginTop), 0.06);
  EXPECT_EQ(content->gridLineWeight(1, 1, kGridTop), -2);
  EXPECT_DOUBLE_EQ(content->scale(1, 1), 1.0);

  OdDbTableStylePtr style = OdDbTableStyle::createObject();
  style->applyDatabaseDefaults(m_db.get());
  // Each setting goes to one kind of row only. The height 2.5 can reach row 1 only as a data row,
  // and the alignment 7 can reach row 0 only as the title row, so the checks below also prove
  // which cell style was taken.
  style->assignTextHeightForRows(2.5, kTableDataRow);
  style->assignAlignmentForRows(7, kTableTitleRow);
  // The content refers to its style by id, and the style gets that id by being added to the
  // database, so this comes before setTableStyleId.
  const OdDbObjectId styleId = style->addToDatabase(m_db.get(), OdString(OD_T("Parts")));
  content->setTableStyleId(styleId);
  content->setCellStyleName(0, -1, OdString(OD_T("_TITLE")));
  content->setCellStyleName(1, -1, OdString());  // a row without a known style takes "_DATA"
  EXPECT_EQ(content->cellStyleName(1, -1), OdString(OD_T("_DATA")));
  EXPECT_DOUBLE_EQ(content->textHeight(1, 1), 2.5);
  EXPECT_EQ(content->alignment(0, 1), 7);

  // A column's value is seen only when the column itself is asked.
  content->setTextHeight(-1, 1, 9.0);
  EXPECT_DOUBLE_EQ(content->textHeight(1, 1), 2.5);
  EXPECT_DOUBLE_EQ(content->textHeight(-1, 1), 9.0);
  // A row set to what its style gives keeps no override.
  content->setAlignment(0, -1, 7);
  EXPECT_EQ(content->overrideFlags(0, -1, -1) & kTableAlignmentBit, 0);
  // The value 3 differs from the style's 7, so this time the row keeps an override, and cell 0,1,
  // which has none, reads it from there.
  content->setAlignment(0, -1, 3);
  EXPECT_EQ(content->alignment(0, 1), 3);
  // A neighbour's overridden bottom line is the top line of the cell below.
  content->setGridColor(1, 1, kGridBottom, OdCmColor::constructWithMethod(OdCmRawColor::kByLayer));
  EXPECT_EQ(content->gridColor(2, 1, kGridTop).methodCode(), OdCmRawColor::kByLayer);
  // A height of zero is refused with an error and is not taken to mean "no override".
  EXPECT_THROW(content->setTextHeight(1, 1, 0.0), OdError);
}

// Follows one content through two topics: how indexes beyond a cell's contents are treated, then
// how a linked range is found from its start cell, its counts and the state of its cells.
TEST_F(TableContentTest, ContentsAndDataLinksOfCells) {
  OdDbTableContentPtr content = OdDbTableContent::createObject();
  content->setSize(4, 4);
  EXPECT_EQ(content->contentType(1, 1), kCellContentValue);
  // A cell without contents still reports the value type for the cell as a whole, while asking for
  // a content index it lacks gives none.
  EXPECT_EQ(content->contentTypeAt(1, 1, 1), kCellContentNone);
  // The cell has no contents yet. Index 7 does not create eight of them: one content is made, and
  // the value is found there as the cell's text.
  content->setValueAt(1, 1, 7, OdValue(OdString(OD_T("v"))));
  EXPECT_EQ(content->contentCount(1, 1), 1);
  EXPECT_EQ(content->text(1, 1), OdString(OD_T("v")));
  try {
    content->setDataTypeAt(2, 2, 3, OdValue::kDouble, 0);
    ADD_FAILURE() << "content 3 of a cell without contents";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  // The refused call has still left its mark: the cell had no contents before and has one now. The
  // order inside that call is thus add first, then check the index.
  EXPECT_EQ(content->contentCount(2, 2), 1);

  OdDbDataLinkPtr link = OdDbDataLink::createObject();
  const OdDbObjectId linkId = m_db->addObjectToDatabase(link.get());
  content->setDataLink(1, 1, linkId, 0);
  // Without counts no range reaches the cell.
  EXPECT_TRUE(content->dataLinkId(1, 1).isNull());
  // With counts of 2 and 2 the link that starts at 1,1 covers rows 1 to 2 and columns 1 to 2, so
  // it reaches cell 2,2. That cell must carry the linked state too, which is set by hand here.
  OdDbLinkedTableDataImpl::getImpl(content.get())->cellAt(1, 1)->linkedRowCount = 2;
  OdDbLinkedTableDataImpl::getImpl(content.get())->cellAt(1, 1)->linkedColumnCount = 2;
  OdDbLinkedTableDataImpl::getImpl(content.get())->cellAt(2, 2)->state |= kCellLinked;
  EXPECT_EQ(content->dataLinkId(2, 2), linkId);
  EXPECT_EQ(rangeText(content->dataLinkRange(2, 2)), "1,1,2,2");
  // Protected cells refuse edits.
  content->setCellState(1, 1, kCellContentLocked);
  // Setting the state to the lock alone does not drop the linked bit, which setDataLink had put
  // there.
  EXPECT_EQ(content->cellState(1, 1), kCellContentLocked | kCellLinked);
  EXPECT_THROW(content->setText(1, 1, OdString(OD_T("x"))), OdError);
  // Called on a cell inside the range and not on its start. The removal still finds the link at
  // 1,1 and clears that cell's state completely, the content lock included.
  content->removeDataLink(2, 2);
  EXPECT_FALSE(content->isLinked(2, 2));
  EXPECT_EQ(content->cellState(1, 1), 0);
  // Cell 3,3 lies just outside the range 1,1,2,2 and belongs to no link, so there is nothing to
  // remove and the call is refused.
  EXPECT_THROW(content->removeDataLink(3, 3), OdError);
}

// Calls that are refused, or that find nothing to do, leave the content as it was.
TEST_F(TableContentTest, RefusedOrEmptyEditsChangeNothing) {
  OdDbTableContentPtr content = OdDbTableContent::createObject();
  content->setSize(2, 2);
  content->setText(0, 0, OdString(OD_T("a")));
  content->deleteAllContents(1, 1);
  content->setCellState(1, 1, kCellFormatLocked);
  const OdDbObjectId textStyle = m_db->firstTextStyleId();
  // A null style id could be refused for a reason of its own. Making sure that the id exists
  // leaves the format lock as the reason for the refusal.
  ASSERT_FALSE(textStyle.isNull());
  struct Case {
    const char* what;
    OdResult code;  // eOk: no refusal
    std::function<void(OdDbTableContent*)> call;
  } cases[] = {
      {"a text style for a protected cell without contents", eIsWriteProtected,
       [&](OdDbTableContent* t) { t->setTextStyleOfContent(1, 1, 0, textStyle); }},
      {"removing a key the cell does not have", eOk,
       [](OdDbTableContent* t) { t->setCustomDataValue(0, 0, OdString(OD_T("none")), nullptr); }},
      {"the first reserved format operation", eNotImplementedYet,
       [](OdDbTableContent* t) { t->reservedFormatOperationA(); }},
      {"the second reserved format operation", eNotImplementedYet,
       [](OdDbTableContent* t) { t->reservedFormatOperationB(); }},
  };
  const std::string before = describe(content.get());
  for (const Case& c : cases) {
    // Starts as eOk and is overwritten only by a caught error, so a call that returns normally is
    // compared as eOk.
    OdResult code = eOk;
    try {
      c.call(content.get());
    } catch (const OdError& e) {
      code = e.code();
    }
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_EQ(describe(content.get()), before) << c.what;
  }
  // The refusal has to come before a first content is made for the empty cell. Otherwise the count
  // would be 1, as it is after a refused setDataTypeAt with a bad index.
  EXPECT_EQ(content->contentCount(1, 1), 0);
  try {
    content->customDataValue(0, 0, OdString(OD_T("none")));
    ADD_FAILURE() << "a key that was never set";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eKeyNotFound);
  }
  // The two queries kept in their places answer true.
  EXPECT_TRUE(content->checkAtIndex(0, 0));
  // Holds even for arguments that name no place in this 2 by 2 content.
  EXPECT_TRUE(content->checkRangeAtIndex(5, -1, 9));
}

// The background colour is looked for first in the record of content 0, as every other cell
// property is, then in the cell's own record.
TEST_F(TableContentTest, BackgroundStartsAtTheFirstContentRecord) {
  OdDbTableContentPtr content = OdDbTableContent::createObject();
  content->setSize(2, 2);
  content->setText(1, 1, OdString(OD_T("a")));
  content->setBackgroundColor(1, 1, OdCmColor::constructWithMethod(OdCmRawColor::kByLayer));
  EXPECT_EQ(content->backgroundColor(1, 1).methodCode(), OdCmRawColor::kByLayer);
  // Written directly into content 0's record, past the setter, so that this record and the cell's
  // own one hold different colours. The override bit has to be added separately, as the direct
  // write does not set it.
  OdTableFormat& first = OdDbLinkedTableDataImpl::getImpl(content.get())->cellAt(1, 1)->contents[0].format;
  first.backgroundColor.setColorIndexValue(3);
  content->addOverrideFlags(1, 1, 0, kTableBackgroundBit);
  // Index 3 from content 0 wins over the by-layer colour that the cell gave a moment ago.
  EXPECT_EQ(content->backgroundColor(1, 1).colorIndexValue(), 3);
  // A cell without contents reads its own record; a missing cell is refused as protected.
  content->setBackgroundColor(0, 1, OdCmColor::constructWithMethod(OdCmRawColor::kByLayer));
  // Deleting the contents takes their records away but leaves the cell's own record, where the
  // colour is then found.
  content->deleteAllContents(0, 1);
  EXPECT_EQ(content->backgroundColor(0, 1).methodCode(), OdCmRawColor::kByLayer);
  try {
    content->backgroundColor(5, 1);
    ADD_FAILURE() << "a cell outside the table";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eIsWriteProtected);
  }
}

// The formatted level's own rules, as an editor uses them: block scale, auto-scale, content
// layout, flow, the margin chain (the table before the row), grid formats and their override words,
// clearing overrides, columns inserted after a template and field contents.
TEST_F(TableContentTest, FormatOperationsKeepTheirOwnRules) {
  OdDbTableStylePtr style = OdDbTableStyle::createObject();
  style->applyDatabaseDefaults(m_db.get());
  // Sets the top margin of the style's table record, and not of a row style, to 0.5. The margin
  // checks further down tell the two apart by this value.
  OdDbTableStyleImpl::getImpl(style.get())->m_tableFormat.margins[0] = 0.5;
  const OdDbObjectId styleId = style->addToDatabase(m_db.get(), OdString(OD_T("Parts")));
  OdDbTableContentPtr content = OdDbTableContent::createObject();
  m_db->addObjectToDatabase(content.get());
  content->setSize(3, 3);
  // Gives every cell one content, since several of the settings below are stored in, or read from,
  // content 0.
  for (OdInt32 r = 0; r < 3; ++r)
    for (OdInt32 c = 0; c < 3; ++c) content->setText(r, c, OdString(OD_T("t")));
  LinkedTableCell& blockCell = *OdDbLinkedTableDataImpl::getImpl(content.get())->cellAt(2, 2);
  blockCell.contents[0].contentType = kCellContentBlock;

  // A scale that holds 0 counts as none; auto-scale needs a block content.
  content->setScale(1, 1, 0.0);
  // A stored 0 falls through to the default of 1.0, so a caller cannot end up with a content
  // scaled to nothing.
  EXPECT_DOUBLE_EQ(content->scale(1, 1), 1.0);
  content->setScale(1, 1, 2.0);
  EXPECT_DOUBLE_EQ(content->scale(1, 1), 2.0);
  // For a cell with a value content the cell-level call is ignored without an error, while the
  // call that names a content is refused. On the block cell 2,2 both work and show the same
  // setting.
  content->setAutoScale(1, 1, true);
  EXPECT_FALSE(content->isAutoScale(1, 1));
  EXPECT_THROW(content->setAutoScaleOfContent(1, 1, 0, true), OdError);
  content->setAutoScale(2, 2, true);
  EXPECT_TRUE(content->isAutoScale(2, 2));
  EXPECT_TRUE(content->isAutoScaleOfContent(2, 2, 0));
  content->setAutoScaleOfContent(2, 2, 0, false);
  EXPECT_FALSE(content->isAutoScale(2, 2));

  // Content layout: 1 is the default and keeps no override; a protected cell refuses.
  content->setContentLayout(1, 0, 3);
  EXPECT_EQ(content->contentLayout(1, 0), 3);
  // The third argument picks the record: 0 is the first content, while -1 is the cell's own
  // record, where the layout is kept.
  EXPECT_NE(content->overrideFlags(1, 0, -1) & kTableContentLayoutBit, 0);
  content->setContentLayout(1, 0, 1);
  EXPECT_EQ(content->overrideFlags(1, 0, -1) & kTableContentLayoutBit, 0);
  // A cell outside the 3 by 3 table gives the default layout instead of an error.
  EXPECT_EQ(content->contentLayout(9, 9), 1);
  content->setCellState(0, 0, kCellFormatLocked);
  try {
    content->setContentLayout(0, 0, 2);
    ADD_FAILURE() << "a protected cell";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eIsWriteProtected);
  }
  // The lock is taken off again because the grid formats below are set over a range that starts at
  // this cell.
  content->setCellState(0, 0, 0);

  // Flow: an override only where it differs from the style.
  content->setFlowUpward(true);
  EXPECT_TRUE(content->flowUpward());
  // With -1 for the row and the column as well, the flags are those of the table itself.
  EXPECT_NE(content->overrideFlags(-1, -1, -1) & kTableFlowBit, 0);
  content->setTableStyleId(styleId);
  // False is what the style gives, so the call removes the override set above instead of storing a
  // second one.
  content->setFlowUpward(false);
  EXPECT_FALSE(content->flowUpward());
  EXPECT_EQ(content->overrideFlags(-1, -1, -1) & kTableFlowBit, 0);

  // Margins: the table asks the style's "Table" record; a cell sees the table's override before
  // its row's.
  content->setCellStyleName(1, -1, OdString(OD_T("_DATA")));
  EXPECT_DOUBLE_EQ(content->margin(-1, -1, kMarginTop), 0.5);
  // The cell takes 0.06 and not the 0.5 of the style's table record: that record answers for the
  // table alone.
  EXPECT_DOUBLE_EQ(content->margin(1, 1, kMarginTop), 0.06);
  content->setMargins(1, -1, kMarginTop, 0.2);
  EXPECT_DOUBLE_EQ(content->margin(1, 1, kMarginTop), 0.2);
  // The row still holds its 0.2, yet the cell now reads 0.3, because the table's own override is
  // asked first. The two margin bits set both sides in one call.
  content->setMargins(-1, -1, kMarginTop | kMarginBottom, 0.3);
  EXPECT_DOUBLE_EQ(content->margin(1, 1, kMarginTop), 0.3);
  EXPECT_DOUBLE_EQ(content->margin(1, 1, kMarginBottom), 0.3);
  EXPECT_DOUBLE_EQ(content->margin(-1, -1, kMarginTop), 0.3);

  // Grid formats: the given flags say which properties are set and become the override word.
  OdGridLineFormat format;
  format.flags = kGridLineweightBit | kGridVisibilityBit;
  format.lineweight = 70;
  format.visibility = 1;
  format.lineStyle = 2;  // not in the flags
  // Sets the top and left lines of the four cells 0,0 to 1,1. The line style 2 is not announced in
  // the flags, so it is left out and the style keeps reading as 1.
  content->setGridFormatOverRange(OdCellRange{0, 0, 1, 1}, kGridTop | kGridLeft, format);
  for (OdInt32 r = 0; r < 2; ++r)
    for (OdInt32 c = 0; c < 2; ++c) {
      EXPECT_EQ(content->gridOverrideFlags(r, c, kGridTop), kGridLineweightBit | kGridVisibilityBit) << r << c;
      EXPECT_EQ(content->gridLineWeight(r, c, kGridLeft), 70) << r << c;
      EXPECT_EQ(content->gridLineStyle(r, c, kGridTop), 1) << r << c;
    }
  EXPECT_EQ(content->gridOverrideFlags(2, 2, kGridTop), 0);
  OdGridLineFormat read;
  // For a read, the flags work as a request: they name the properties that the call is to fill in.
  read.flags = kGridLineweightBit | kGridVisibilityBit | kGridLineStyleBit;
  content->gridFormat(1, 1, kGridTop, read);
  EXPECT_EQ(read.lineweight, 70);
  EXPECT_EQ(read.visibility, 1);
  EXPECT_EQ(read.lineStyle, 1);
  content->addGridOverrideFlags(1, 1, kGridRight, kGridColorBit);
  // The colour bit stands alone, as the range call above set top and left lines and left the right
  // one untouched.
  EXPECT_EQ(content->gridOverrideFlags(1, 1, kGridRight), kGridColorBit);
  content->setTextHeight(1, 1, 0.7);
  content->addOverrideFlags(1, 1, -1, kTableAlignmentBit);
  // Clears the overrides of content 0 and of the grid lines, but the alignment bit in the cell's
  // own record stays. Code that needs a cell without overrides must treat that record separately.
  content->clearOverrides(1, 1);
  EXPECT_EQ(content->overrideFlags(1, 1, 0), 0);
  EXPECT_EQ(content->overrideFlags(1, 1, -1), kTableAlignmentBit);
  EXPECT_EQ(content->gridOverrideFlags(1, 1, kGridTop), 0);
  EXPECT_EQ(content->gridOverrideFlags(1, 1, kGridRight), 0);

  // Columns after a template take its width, cell styles and content formats, and its one-column
  // merges.
  content->setColumnWidth(1, 4.0);
  content->setCellStyleName(0, 1, OdString(OD_T("_HEADER")));
  content->setDataFormat(0, 1, OdString(OD_T("%lu2")));
  // One column wide and therefore repeated for each new column: the template's 1,1,2,1 gives
  // 1,2,2,2 and 1,3,2,3.
  content->mergeCells(OdCellRange{1, 1, 2, 1});
  // Inserts 2 columns at index 2 after the pattern of column 1. The new ones are columns 2 and 3,
  // and the former column 2 moves to index 4.
  EXPECT_EQ(content->insertColumnsWithFormat(2, 1, 2), 2);
  for (OdInt32 c : {2, 3}) {
    EXPECT_DOUBLE_EQ(content->columnWidth(c), 4.0) << c;
    EXPECT_EQ(content->cellStyleName(0, c), OdString(OD_T("_HEADER"))) << c;
    EXPECT_EQ(content->contentCount(0, c), 1) << c;
    EXPECT_EQ(content->contentTypeAt(0, c, 0), kCellContentValue) << c;
    EXPECT_EQ(content->dataFormat(0, c), OdString(OD_T("%lu2"))) << c;
    EXPECT_EQ(rangeText(content->mergeRangeOf(1, c)), "1," + std::to_string(c) + ",2," + std::to_string(c)) << c;
  }
  // The template cell's own contents stay as they were.
  EXPECT_EQ(content->contentCount(0, 4), 1);

  // A field content takes the cell's value format when asked to.
  OdDbFieldPtr field = OdDbField::createObject();
  const OdDbObjectId fieldId = m_db->addObjectToDatabase(field.get());
  content->setDataFormat(2, 0, OdString(OD_T("%pr3")));
  // The cell's own record gets a format different from the one set through setDataFormat, so the
  // field's format shows which of the two was taken.
  OdDbLinkedTableDataImpl::getImpl(content.get())->cellAt(2, 0)->format.content.formatString = OdString(OD_T("%lu6"));
  // The last argument asks for the format to be handed over: the field object itself then carries
  // "%lu6", the format of the cell's own record.
  content->setFieldContent(2, 0, fieldId, 1);
  EXPECT_EQ(content->contentTypeAt(2, 0, 0), kCellContentField);
  EXPECT_EQ(content->fieldId(2, 0), fieldId);
  EXPECT_EQ(field->getFormat(), OdString(OD_T("%lu6")));
  // The cell holds one content, so index 3 is refused; setting a field does not extend the list up
  // to it.
  EXPECT_THROW(content->setFieldContentAt(2, 0, 3, fieldId, 0), OdError);
}

// A block content lists the block's attribute definitions that are not constant, each time the
// block is set (each listing numbered from 1); an attribute value falls back to the definition's
// own text; a new one is placed after the last.
TEST_F(TableContentTest, BlockContentsTakeTheBlocksAttributes) {
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(OdString(OD_T("TAG")));
  OdSmartPtr<OdDbBlockTable> blocks =
      OdSmartPtr<OdDbBlockTable>::cast(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite));
  const OdDbObjectId blockId = blocks->addRecord(block.get());
  OdDbObjectId definitions[3];
  for (int i = 0; i < 3; ++i) {
    OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::createObject();
    definition->setTag(OdString(std::string(1, char('A' + i)).c_str()));
    definition->setPlainString(OdString((std::string("default ") + char('a' + i)).c_str()));
    // Makes the middle one constant, so that skipping it leaves a gap in the definitions but must
    // leave none in the numbering.
    definition->setConstant(i == 1);
    definitions[i] = block->addEntity(definition.get());
  }
  OdDbTableContentPtr content = OdDbTableContent::createObject();
  content->setSize(2, 2);
  content->setText(1, 1, OdString(OD_T("x")));
  content->setBlockId(1, 1, blockId);
  // This reference is used up to the end of the attribute checks, so the calls in between must
  // change the content in place and not replace it in the cell's list.
  const CellContent& item = OdDbLinkedTableDataImpl::getImpl(content.get())->cellAt(1, 1)->contents[0];
  EXPECT_EQ(content->blockId(1, 1), blockId);
  EXPECT_EQ(item.format.content.overrideFlags, kTableBlockScaleBit);
  // A and C are listed, B is not. C thus stands at index 1 with position 2, although it is the
  // third definition.
  ASSERT_EQ(item.attributeValues.length(), 2u);
  EXPECT_EQ(item.attributeValues[1].attributeDefinitionId, definitions[2]);
  EXPECT_EQ(item.attributeValues[1].position, 2);
  // Set again, the block's attributes are listed again after the ones kept.
  content->setBlockId(1, 1, blockId);
  EXPECT_EQ(item.attributeValues.length(), 4u);

  content->setBlockAttributeValue(1, 1, definitions[0], OdString(OD_T("given")));
  EXPECT_EQ(content->blockAttributeValue(1, 1, definitions[0]), OdString(OD_T("given")));
  // The constant definition has no value of its own: its text comes from the block.
  EXPECT_EQ(content->blockAttributeValue(1, 1, definitions[1]), OdString(OD_T("default b")));
  content->setBlockAttributeValue(1, 1, definitions[1], OdString(OD_T("new")));
  // The list now ends with the values at positions 1, 2, 1, 2. The new one takes the last position
  // plus one, 3, and not its place in the list, which would be 5.
  EXPECT_EQ(item.attributeValues.last().position, 3);
  // Only a block content holds attribute values.
  content->setText(0, 0, OdString(OD_T("y")));
  // Each refusal has its own cause: no definition to look for, a content that is not a block, and
  // a cell whose list of contents is empty.
  const struct {
    const char* what;
    OdResult code;
    std::function<void(OdDbTableContent*)> call;
  } refusals[] = {
      {"a null definition", eInvalidInput,
       [](OdDbTableContent* t) { t->setBlockAttributeValue(1, 1, OdDbObjectId(), OdString()); }},
      {"a value content", eNotApplicable,
       [&](OdDbTableContent* t) { t->setBlockAttributeValue(0, 0, definitions[0], OdString()); }},
      {"a cell without the content", eInvalidInput, [&](OdDbTableContent* t) { t->setBlockId(0, 1, blockId); }},
  };
  for (const auto& c : refusals) {
    try {
      c.call(content.get());
      ADD_FAILURE() << c.what;
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), c.code) << c.what;
    }
  }
}

// Data link ids are collected from the cells that start a link; removing all links clears every
// linked cell; copying a range takes cells, row data, widths and merges as its flags say.
TEST_F(TableContentTest, LinksAreCollectedAndRangesCopied) {
  OdDbDataLinkPtr link = OdDbDataLink::createObject();
  const OdDbObjectId linkId = m_db->addObjectToDatabase(link.get());
  OdDbTableContentPtr source = OdDbTableContent::createObject();
  source->setSize(3, 3);
  for (OdInt32 r = 0; r < 3; ++r)
    for (OdInt32 c = 0; c < 3; ++c) source->setText(r, c, OdString(std::to_string(r * 10 + c).c_str()));
  source->setDataLink(0, 0, linkId, 0);
  source->setDataLink(1, 1, linkId, 0);
  OdArray<OdDbObjectId> ids;
  // The list starts with one null id to show that collecting appends to it and returns the list's
  // new length: 1 + 2 = 3. Both cells name the same link, so the result also shows that duplicates
  // are kept.
  ids.append(OdDbObjectId());
  EXPECT_EQ(source->collectDataLinkIds(OdCellRange{0, 0, 2, 2}, ids), 3);
  EXPECT_EQ(ids[2], linkId);
  // A range that reaches outside the 3 by 3 table gives 0, although the list passed in already
  // holds ids.
  EXPECT_EQ(source->collectDataLinkIds(OdCellRange{0, 0, 5, 5}, ids), 0);
  source->setCellState(1, 1, kCellContentLocked);
  source->removeAllDataLinks();
  EXPECT_FALSE(source->isLinked(1, 1));
  // Removing the links also lifts the content lock set above, so the cell can be edited again.
  EXPECT_TRUE(source->isContentEditable(1, 1));
  OdArray<OdDbObjectId> none;
  EXPECT_EQ(source->collectDataLinkIds(OdCellRange{0, 0, 2, 2}, none), 0);

  source->setRowHeight(1, 3.0);
  source->setColumnWidth(2, 5.0);
  // This range lies inside the copied cells 1,1 to 2,2, while the next one is in column 0 and
  // outside them. Only the first may appear in a copy.
  source->mergeCells(OdCellRange{1, 1, 2, 2});
  source->mergeCells(OdCellRange{0, 0, 1, 0});
  const struct {
    OdInt32 flags;
    double height;
    double width;
    const char* merges;
  } cases[] = {
      {0, 0.0, 1.0, " 2,2,3,3"},
      {kTableCopyRowHeights | kTableCopyColumnWidths, 3.0, 5.0, " 2,2,3,3"},
      {kTableCopySkipMerges, 0.0, 1.0, ""},
  };
  for (const auto& c : cases) {
    OdDbTableContentPtr target = OdDbTableContent::createObject();
    target->setSize(4, 4);
    // Copies cells 1,1 to 2,2 to the place that starts at 2,2, so everything moves by one row and
    // one column. Text "11" lands at 2,2, the height of row 1 goes to row 2, the width of column 2
    // goes to column 3, and the merge becomes 2,2,3,3.
    target->copyRangeFrom(source.get(), c.flags, OdCellRange{1, 1, 2, 2}, 2, 2);
    EXPECT_EQ(target->text(2, 2), OdString(OD_T("11"))) << c.flags;
    EXPECT_EQ(target->text(3, 3), OdString(OD_T("22"))) << c.flags;
    // The cell with the source's own indexes stays empty, which shows that the destination is used
    // and not the original place.
    EXPECT_EQ(target->text(1, 1), OdString()) << c.flags;
    EXPECT_DOUBLE_EQ(target->rowHeight(2), c.height) << c.flags;
    EXPECT_DOUBLE_EQ(target->columnWidth(3), c.width) << c.flags;
    std::string merges;
    for (const OdCellRange& r : OdDbLinkedTableDataImpl::getImpl(target.get())->m_mergedRanges)
      merges += ' ' + rangeText(r);
    EXPECT_EQ(merges, c.merges) << c.flags;
  }
  // A destination the range does not fit changes nothing.
  OdDbTableContentPtr small = OdDbTableContent::createObject();
  small->setSize(2, 2);
  // Three rows and columns do not fit into two. The call gives no error, so a caller has to
  // compare the sizes to find out that nothing was copied.
  small->copyRangeFrom(source.get(), 0, OdCellRange{0, 0, 2, 2}, 0, 0);
  EXPECT_EQ(small->contentCount(0, 0), 0);
  small->setSize(3, 3);
  small->copyFrom(source.get(), 0);
  EXPECT_EQ(small->text(2, 1), OdString(OD_T("21")));
  // The whole-table copy brings the merge 0,0,1,0 along: cell 1,0 reports a range that starts in
  // row 0.
  EXPECT_EQ(small->mergeRangeOf(1, 0).topRow, 0);
}

// The counts are 3 and 3, so the highest valid index is 2. Every call must throw and leave the
// content exactly as it was, which means that the checks have to come before the first change.
TEST_F(TableContentTest, SizesAndRangesOutsideTheBoundsAreRefused) {
  OdDbTableContentPtr content = OdDbTableContent::createObject();
  content->setSize(3, 3);
  struct Case {
    const char* what;
    void (*call)(OdDbTableContent*);
  } cases[] = {
      {"2^31 columns", [](OdDbTableContent* t) { t->setSize(1, 0x7FFFFFFF); }},
      {"a negative size", [](OdDbTableContent* t) { t->setSize(-1, 2); }},
      {"a million rows", [](OdDbTableContent* t) { t->appendRows(1000000); }},
      {"a merge past the last row",
       [](OdDbTableContent* t) {
         // Row 3 is one past the last row, since the bottom of a range is inclusive.
         t->mergeCells(OdCellRange{1, 0, 3, 1});
       }},
      {"a merge with reversed bounds",
       [](OdDbTableContent* t) {
         t->mergeCells(OdCellRange{2, 2, 1, 1});
       }},
      {"deleting every column", [](OdDbTableContent* t) { t->deleteColumns(0, 3); }},
  };
  const std::string before = describe(content.get());
  for (const Case& c : cases) {
    EXPECT_THROW(c.call(content.get()), OdError) << c.what;
    EXPECT_EQ(describe(content.get()), before) << c.what;
  }
}

TEST_F(TableContentTest, HostileCountsInFilesAreRefused) {
  // A DWG body announcing 2^31 - 1 columns stops before anything is allocated for them.
  OdDbTableContentPtr content = sample();
  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  content->writeDwgFields(dwg.get());
  // Changes the recorded entries in place. The sample is 3 by 3, so the first 32-bit entry holding
  // 3 is the column count. The loop stops there, as later entries with the value 3 mean other
  // things.
  for (OdDbFilerLog::Entry& entry : const_cast<std::vector<OdDbFilerLog::Entry>&>(dwg->log().entries()))
    if (entry.type == OdDbFilerLog::kInt32 && entry.integer == 3) {
      entry.integer = 0x7FFFFFFF;
      break;
    }
  dwg->rewind();
  OdDbTableContentPtr back = OdDbTableContent::createObject();
  EXPECT_THROW(back->readDwgFields(dwg.get()), OdError);

  // A DXF merged range beyond the announced count.
  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  // Group 90 announces one merged range, and groups 91 to 94 give its four bounds. The second 91
  // would open another range beyond that count, so it has to be refused by the reader and not
  // stored past the end.
  dxf->log().append(OdDbFilerLog::kInt32, 90).integer = 1;
  for (int code : {91, 92, 93, 94, 91}) dxf->log().append(OdDbFilerLog::kInt32, code).integer = 0;
  OdDbLinkedTableDataImpl* impl = OdDbLinkedTableDataImpl::getImpl(back.get());
  dxf->rewind();
  try {
    // Calls the reader of this one level directly, because the log holds just its groups and none
    // of the data around them.
    impl->readFormattedDxf(dxf.get());
    ADD_FAILURE() << "a fifth range group was accepted";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidIndex);
  }
}

}  // namespace entities_table_content_test

namespace entities_table_content_test {

// A cell shows its value formatted by the value's own format; texts, formulas among them, are kept
// as they are, and a field cell has no value text of its own.
TEST_F(TableContentTest, CellValuesFormatByTheirOwnFormat) {
  // Makes a real value that carries its own format, so the cases below need no format on the cell.
  auto real = [](double x, const OdChar* format) {
    OdValue v(x);
    v.setFormatString(format);
    return v;
  };
  OdValue integer;
  integer.setInteger(42);
  // Two decimals are asked of an integer, which therefore shows as "42.00".
  integer.setFormatString(OD_T("%lu2%pr2"));
  OdValue date;
  // Noon leaves 12 hours back and 14 hours forward without leaving the year 2000.
  date.setDate(946728000);  // noon of 1 January 2000 UTC: the same year in every time zone
  date.setFormatString(OD_T("yyyy"));
  OdValue point;
  point.setPoint2d(OdGeFlatPoint(1.25, 3.0));
  // The format applies to each coordinate: 1.25 and 3.0 become "1.25, 3.00".
  point.setFormatString(OD_T("%lu2%pr2%pt3"));
  struct Case {
    const char* name;
    OdValue value;
    const char* text;
  } cases[] = {
      {"decimal", real(1234.5678, OD_T("%lu2%pr2")), "1234.57"},
      {"thousands", real(1234567.25, OD_T("%lu2%pr2%th44")), "1,234,567.25"},
      {"suffix", real(3.0, OD_T("%lu2%pr1%ps[,m]")), "3.0m"},
      {"integer", integer, "42.00"},
      {"date", date, "2000"},
      {"point", point, "1.25, 3.00"},
      {"text", OdValue(OdString(OD_T("M8 x 20"))), "M8 x 20"},
      {"formula", OdValue(OdString(OD_T("=A1+B1*2"))), "=A1+B1*2"},
  };
  OdDbTableContentPtr content = OdDbTableContent::createObject();
  content->setSize(1, 1);
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same cell is used again, so each value has to replace the one before it together with
    // its format.
    content->setValue(0, 0, c.value);
    EXPECT_EQ(content->contentType(0, 0), kCellContentValue);
    EXPECT_EQ(narrow(content->text(0, 0)), c.text);
  }
  // Even a null id turns the content into a field. The formula text from the last case is no
  // longer shown, and the cell's text is empty.
  content->setFieldId(0, 0, OdDbObjectId());
  EXPECT_EQ(content->contentType(0, 0), kCellContentField);
  EXPECT_EQ(narrow(content->text(0, 0)), "");
}

}  // namespace entities_table_content_test
