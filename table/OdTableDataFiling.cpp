// DWG and DXF filing of the four table data levels and of the table content's own operations.

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "table/OdDbFormattedTableData.h"
#include "table/OdTableData.h"
#include "table/OdTableLimits.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/RxInit.h"

// Writes and reads table content in DWG, a plain sequence of values, and in DXF, group codes with
// begin and end markers. Each class level files its base first and then its own part, so data
// passes from name and description to columns, rows and cells, then to table format and merged
// ranges, and last to the table style. Work on columns, rows, cells and contents sits in paired
// write and read helpers that must agree on order, flags and markers. Counts from the file pass
// through a limit check before they size a list. Short accessors for style, height and width close
// the code.
ODDB_DEFINE_MEMBERS(OdDbTableContent, OdDbTableContentImpl, OdDbFormattedTableData, OdDbFormattedTableData)

namespace {

using Impl = OdDbLinkedTableDataImpl;

OdString dxfText(const char16_t* value) { return OdString(value); }

// Consumes the string of the current group whether or not it matches. A caller that has to compare
// one string with several markers must read it once into a variable instead, as the loops over
// group 1 do.
bool textIs(OdDbDxfFiler* filer, const char16_t* expected) { return filer->readString() == OdString(expected); }

// A list index taken from the file: past the announced count is an invalid index.
template <class Array>
typename Array::value_type& slotAt(Array& items, OdUInt32 index) {
  // Because of this check the count group has to come before the entries in DXF. With a count of
  // 2, indexes 0 and 1 pass and a third entry asks for index 2 and throws; with no count read yet
  // the list may be empty and even index 0 throws.
  if (index >= items.length()) throw OdError_InvalidIndex();
  return items[index];
}

// Every count that sizes a list goes through here with its own limit. The result is cast to
// unsigned, so fileCount must not hand back a negative number: -1 would turn into 4294967295.
OdUInt32 countFromFile(OdInt32 count, OdInt64 limit) { return OdUInt32(odtable::fileCount(count, limit)); }

// ---- DWG ----

void writeContentDwg(OdDbDwgFiler* filer, const CellContent& content) {
  // The type goes first because it decides what follows: a value, one object reference, or nothing
  // for any other type. DWG carries no tags, so readContentDwg has to branch on the same type in
  // the same way or every later read is out of step.
  filer->writeInt32(content.contentType);
  if (content.contentType == kCellContentValue)
    content.value.writeDwgFields(filer);
  else if (content.contentType == kCellContentField || content.contentType == kCellContentBlock)
    filer->writeHardPointerRef(content.objectId);
  filer->writeInt32(OdInt32(content.attributeValues.length()));
  // Positions are numbered afresh from 1 in list order and the stored position is not used. Three
  // attribute values are filed as 1, 2 and 3 whatever their position fields held, and reading
  // brings back those new numbers.
  OdInt32 position = 0;
  for (const CellAttributeValue& value : content.attributeValues) {
    filer->writeSoftPointerRef(value.attributeDefinitionId);
    filer->writeString(value.text);
    filer->writeInt32(++position);
  }
  // The flag precedes the format and tells the reader whether a format follows; with 0 nothing
  // more is filed for this content.
  filer->writeInt16(OdInt16(content.contentFormatFlag));
  if (content.contentFormatFlag != 0) content.format.content.writeDwgFields(filer);
}

void readContentDwg(OdDbDwgFiler* filer, CellContent& content) {
  content.contentType = filer->readInt32();
  if (content.contentType == kCellContentValue)
    content.value.readDwgFields(filer);
  else if (content.contentType == kCellContentField || content.contentType == kCellContentBlock)
    content.objectId = filer->readHardPointerRef();
  // The list gets its full length first and is then filled in place, one definition reference,
  // text and position per entry, in the order writeContentDwg uses.
  content.attributeValues.resize(countFromFile(filer->readInt32(), odtable::kMaxListItems));
  for (CellAttributeValue& value : content.attributeValues) {
    value.attributeDefinitionId = filer->readSoftPointerRef();
    value.text = filer->readString();
    value.position = filer->readInt32();
  }
  content.contentFormatFlag = filer->readInt16();
  if (content.contentFormatFlag != 0) content.format.content.readDwgFields(filer);
}

void writeCellDwg(OdDbDwgFiler* filer, const LinkedTableCell& cell) {
  // Field order here is the file layout and must match readCellDwg step for step. Three parts
  // depend on a flag filed just before them: the data link, the geometry, and the geometry data
  // inside the geometry part.
  filer->writeInt32(cell.state);
  filer->writeString(cell.toolTip);
  filer->writeInt32(cell.customData);
  writeCustomDataDwg(filer, cell.customDataItems);
  filer->writeInt32(cell.dataLinkFlag);
  // A cell without a link files only the zero flag. The reader tests the same flag, so adding a
  // field inside this block means adding it at the same place inside the reader's block.
  if (cell.dataLinkFlag != 0) {
    filer->writeHardPointerRef(cell.dataLinkId);
    filer->writeInt32(cell.linkedRowCount);
    filer->writeInt32(cell.linkedColumnCount);
    filer->writeInt32(cell.dataLinkOption);
  }
  filer->writeInt32(OdInt32(cell.contents.length()));
  for (const CellContent& content : cell.contents) writeContentDwg(filer, content);
  cell.format.writeDwg(filer);
  filer->writeInt32(cell.cellStyleId);
  filer->writeInt32(cell.hasGeometry);
  if (cell.hasGeometry != 0) {
    filer->writeInt32(cell.geometryFlags);
    filer->writeDouble(cell.geometryFirst);
    filer->writeDouble(cell.geometrySecond);
    // This flag is written before the object reference, but the data it announces comes after it.
    // Moving either line would shift the stream for the reader.
    filer->writeInt32(cell.hasGeometryData);
    filer->writeSoftPointerRef(cell.geometryObjectId);
    if (cell.hasGeometryData != 0) writeCellGeometryDwg(filer, cell.geometryData);
  }
}

void readCellDwg(OdDbDwgFiler* filer, LinkedTableCell& cell) {
  cell.state = filer->readInt32();
  cell.toolTip = filer->readString();
  cell.customData = filer->readInt32();
  readCustomDataDwg(filer, cell.customDataItems);
  cell.dataLinkFlag = filer->readInt32();
  if (cell.dataLinkFlag != 0) {
    cell.dataLinkId = filer->readHardPointerRef();
    cell.linkedRowCount = filer->readInt32();
    cell.linkedColumnCount = filer->readInt32();
    cell.dataLinkOption = filer->readInt32();
  }
  // Contents are built in a local object and appended once complete. Existing contents are not
  // cleared, so the cell passed in should be a fresh one, as it is in readBodyDwg.
  const OdUInt32 contents = countFromFile(filer->readInt32(), odtable::kMaxListItems);
  for (OdUInt32 i = 0; i < contents; ++i) {
    CellContent content;
    readContentDwg(filer, content);
    cell.contents.append(content);
  }
  cell.format.readDwg(filer);
  cell.cellStyleId = filer->readInt32();
  cell.hasGeometry = filer->readInt32();
  if (cell.hasGeometry != 0) {
    cell.geometryFlags = filer->readInt32();
    cell.geometryFirst = filer->readDouble();
    cell.geometrySecond = filer->readDouble();
    cell.hasGeometryData = filer->readInt32();
    cell.geometryObjectId = filer->readSoftPointerRef();
    // The geometry data is filed only for a nonzero flag, and only inside a cell that has geometry
    // at all. Otherwise geometryData keeps the state it had before the call.
    if (cell.hasGeometryData != 0) readCellGeometryDwg(filer, cell.geometryData);
  }
}

// ---- DXF ----

void writeContentDxf(OdDbDxfFiler* filer, const CellContent& content) {
  // The 302 group announces one content and is consumed by readLinkedCellDxf. Two blocks follow,
  // first the content itself and then its format; readContentDxf takes the end of the second block
  // as the end of the content, so their order matters.
  filer->writeString(302, dxfText(u"CONTENT"));
  filer->writeString(1, dxfText(u"CELLCONTENT_BEGIN"));
  filer->writeInt32(90, content.contentType);
  if (content.contentType == kCellContentValue) {
    filer->writeString(300, dxfText(u"VALUE"));
    content.value.writeDxfFields(filer);
  } else if (content.contentType == kCellContentField || content.contentType == kCellContentBlock) {
    filer->writeObjectId(340, content.objectId);
  }
  // The count has to precede the attribute groups, since the reader sizes its list from it. Each
  // attribute is then written as 330, 301 and 92, with 92 last because the reader moves to the
  // next entry on it.
  filer->writeInt32(91, OdInt32(content.attributeValues.length()));
  OdInt32 position = 0;
  for (const CellAttributeValue& value : content.attributeValues) {
    filer->writeObjectId(330, value.attributeDefinitionId);
    filer->writeString(301, value.text);
    filer->writeInt32(92, ++position);
  }
  filer->writeString(309, dxfText(u"CELLCONTENT_END"));
  filer->writeString(1, dxfText(u"FORMATTEDCELLCONTENT_BEGIN"));
  filer->writeInt16(170, OdInt16(content.contentFormatFlag));
  if (content.contentFormatFlag != 0) content.format.content.writeDxf(filer);
  filer->writeString(309, dxfText(u"FORMATTEDCELLCONTENT_END"));
}

void readContentBlockDxf(OdDbDxfFiler* filer, CellContent& content) {
  // Index of the attribute value being filled. Groups 330 and 301 write to the current entry, and
  // 92 writes its position and then steps on. For two attributes the first 330, 301, 92 fill entry
  // 0, the next three fill entry 1, and the index ends at 2.
  OdUInt32 attribute = 0;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 90: content.contentType = filer->readInt32(); break;
      case 91: content.attributeValues.resize(countFromFile(filer->readInt32(), odtable::kMaxListItems)); break;
      case 330: slotAt(content.attributeValues, attribute).attributeDefinitionId = filer->readObjectId(); break;
      case 301: slotAt(content.attributeValues, attribute).text = filer->readString(); break;
      case 92: slotAt(content.attributeValues, attribute++).position = filer->readInt32(); break;
      case 300:
        if (textIs(filer, u"VALUE")) content.value.readDxfFields(filer);
        break;
      case 340: content.objectId = filer->readObjectId(); break;
      case 309:
        // Only the matching text ends the block. Any other 309 string is consumed and reading goes
        // on, and the same holds for the other block readers.
        if (textIs(filer, u"CELLCONTENT_END")) return;
        break;
      default: break;
    }
  }
}

void readFormattedContentDxf(OdDbDxfFiler* filer, CellContent& content) {
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      // The flag is stored but does not steer this loop. The format is read when a 300 group names
      // it, whatever value the flag has.
      case 170: content.contentFormatFlag = filer->readInt16(); break;
      case 300:
        if (textIs(filer, u"CONTENTFORMAT")) content.format.content.readDxf(filer);
        break;
      case 309:
        if (textIs(filer, u"FORMATTEDCELLCONTENT_END")) return;
        break;
      default: break;
    }
  }
}

void readContentDxf(OdDbDxfFiler* filer, CellContent& content) {
  // Expects the announcing 302 group to be consumed already. The end of the first block only
  // returns here, so the loop can go on to the format block, and the end of that block finishes
  // the content.
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 1: {
        const OdString marker = filer->readString();
        if (marker == dxfText(u"CELLCONTENT_BEGIN")) {
          readContentBlockDxf(filer, content);
        } else if (marker == dxfText(u"FORMATTEDCELLCONTENT_BEGIN")) {
          readFormattedContentDxf(filer, content);
          return;
        }
        break;
      }
      case 300:
        // A value met outside the content block is read into a temporary and dropped. Reading it
        // in full keeps its own groups from being taken for markers of this content.
        if (textIs(filer, u"VALUE")) {
          OdValue scratch;
          scratch.readDxfFields(filer);
        }
        break;
      default: break;
    }
  }
}

void writeCellDxf(OdDbDxfFiler* filer, const LinkedTableCell& cell) {
  // A cell is three blocks in a row: linked data, format, then style and geometry. Group codes are
  // reused between them, for example 90 is the state in the first block and the cell style in the
  // third, so each block needs its own reader.
  filer->writeString(1, dxfText(u"LINKEDTABLEDATACELL_BEGIN"));
  filer->writeInt32(90, cell.state);
  filer->writeString(300, cell.toolTip);
  filer->writeInt32(91, cell.customData);
  filer->writeString(301, dxfText(u"CUSTOMDATA"));
  writeCustomDataDxf(filer, cell.customDataItems);
  // The link flag has a different value in DXF than in memory: 3 is filed as 1, and
  // readLinkedCellDxf turns 1 back into 3. Other values, such as 0 or 2, pass unchanged. The test
  // below uses the value in memory, which is nonzero in the same cases.
  filer->writeInt32(92, cell.dataLinkFlag == 3 ? 1 : cell.dataLinkFlag);
  if (cell.dataLinkFlag != 0) {
    filer->writeObjectId(340, cell.dataLinkId);
    filer->writeInt32(93, cell.linkedRowCount);
    filer->writeInt32(94, cell.linkedColumnCount);
    filer->writeInt32(96, cell.dataLinkOption);
  }
  filer->writeInt32(95, OdInt32(cell.contents.length()));
  for (const CellContent& content : cell.contents) writeContentDxf(filer, content);
  filer->writeString(309, dxfText(u"LINKEDTABLEDATACELL_END"));
  filer->writeString(1, dxfText(u"FORMATTEDTABLEDATACELL_BEGIN"));
  filer->writeString(300, dxfText(u"CELLTABLEFORMAT"));
  cell.format.writeDxf(filer);
  filer->writeString(309, dxfText(u"FORMATTEDTABLEDATACELL_END"));
  filer->writeString(1, dxfText(u"TABLECELL_BEGIN"));
  filer->writeInt32(90, cell.cellStyleId);
  filer->writeInt32(91, cell.hasGeometry);
  // Group 91 is written a second time here, now for the geometry flags. readTableCellDxf tells the
  // two apart by order alone, so no other 91 may be put between or before them.
  if (cell.hasGeometry != 0) {
    filer->writeInt32(91, cell.geometryFlags);
    filer->writeDouble(40, cell.geometryFirst);
    filer->writeDouble(41, cell.geometrySecond);
    filer->writeObjectId(330, cell.geometryObjectId);
    filer->writeInt32(92, cell.hasGeometryData);
  }
  filer->writeString(309, dxfText(u"TABLECELL_END"));
}

void readLinkedCellDxf(OdDbDxfFiler* filer, LinkedTableCell& cell) {
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 90: cell.state = filer->readInt32(); break;
      case 91: cell.customData = filer->readInt32(); break;
      case 92: {
        const OdInt32 flag = filer->readInt32();
        cell.dataLinkFlag = flag == 1 ? 3 : flag;
        break;
      }
      case 93: cell.linkedRowCount = filer->readInt32(); break;
      case 94: cell.linkedColumnCount = filer->readInt32(); break;
      // The announced number of contents is read only to consume it. The list grows by one for
      // each CONTENT announcement, so its length comes from what is really there.
      case 95: filer->readInt32(); break;
      case 96: cell.dataLinkOption = filer->readInt32(); break;
      // In this block a 300 group is the tool tip whatever its text, so it is not compared with a
      // marker.
      case 300: cell.toolTip = filer->readString(); break;
      case 301:
        if (textIs(filer, u"CUSTOMDATA")) readCustomDataDxf(filer, cell.customDataItems);
        break;
      case 302:
        if (textIs(filer, u"CONTENT")) {
          // Since the announced count is not used, the limit is enforced here before each append.
          // A list that already holds kMaxListItems contents refuses the next one by throwing.
          if (OdInt64(cell.contents.length()) >= odtable::kMaxListItems) throw OdError(eInvalidInput);
          CellContent content;
          readContentDxf(filer, content);
          cell.contents.append(content);
        }
        break;
      case 340: cell.dataLinkId = filer->readObjectId(); break;
      case 309:
        if (textIs(filer, u"LINKEDTABLEDATACELL_END")) return;
        break;
      default: break;
    }
  }
}

// A formatted block: its format after the announcing 300, up to the block's end marker.
void readFormattedBlockDxf(OdDbDxfFiler* filer, OdTableFormat& format, const char16_t* formatName,
                           const char16_t* endMarker) {
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 300:
        // Shared by cells, rows and columns, which differ only in the two names passed in. A cell,
        // for example, passes CELLTABLEFORMAT and FORMATTEDTABLEDATACELL_END. A 300 with another
        // name is consumed and leaves the format untouched.
        if (textIs(filer, formatName)) format.readDxf(filer);
        break;
      case 309:
        if (textIs(filer, endMarker)) return;
        break;
      default: break;
    }
  }
}

void readTableCellDxf(OdDbDxfFiler* filer, LinkedTableCell& cell) {
  // Tells the two uses of group 91 apart. The first 91 sets hasGeometry and the second sets
  // geometryFlags: 91 = 1 followed by 91 = 4 gives hasGeometry 1 and geometryFlags 4. A cell
  // without geometry has only the first.
  bool nextIsFlags = false;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 40: cell.geometryFirst = filer->readDouble(); break;
      case 41: cell.geometrySecond = filer->readDouble(); break;
      case 90: cell.cellStyleId = filer->readInt32(); break;
      case 91:
        if (nextIsFlags)
          cell.geometryFlags = filer->readInt32();
        else
          cell.hasGeometry = filer->readInt32();
        nextIsFlags = !nextIsFlags;
        break;
      case 92: cell.hasGeometryData = filer->readInt32(); break;
      case 330: cell.geometryObjectId = filer->readObjectId(); break;
      case 309:
        if (textIs(filer, u"TABLECELL_END")) return;
        break;
      default: break;
    }
  }
}

void readDataCellDxf(OdDbDxfFiler* filer, LinkedTableCell& cell) {
  while (!filer->atDataSectionEnd()) {
    // Groups between the blocks are passed over until a begin marker turns up. The TABLECELL block
    // has to be the last of the three, because its end also ends the cell and hands control back
    // to the row.
    if (filer->nextGroupCode() != 1) continue;
    const OdString marker = filer->readString();
    if (marker == dxfText(u"LINKEDTABLEDATACELL_BEGIN")) {
      readLinkedCellDxf(filer, cell);
    } else if (marker == dxfText(u"FORMATTEDTABLEDATACELL_BEGIN")) {
      readFormattedBlockDxf(filer, cell.format, u"CELLTABLEFORMAT", u"FORMATTEDTABLEDATACELL_END");
    } else if (marker == dxfText(u"TABLECELL_BEGIN")) {
      readTableCellDxf(filer, cell);
      return;
    }
  }
}

void writeRowDxf(OdDbDxfFiler* filer, const LinkedTableRow& row) {
  filer->writeString(301, dxfText(u"ROW"));
  filer->writeString(1, dxfText(u"LINKEDTABLEDATAROW_BEGIN"));
  // The cell count comes before the cells so that readRowDxf can size the row and charge its
  // budget. Each cell is announced by its own 300 group, and the TABLEROW block closes the row.
  filer->writeInt32(90, OdInt32(row.cells.length()));
  for (const LinkedTableCell& cell : row.cells) {
    filer->writeString(300, dxfText(u"CELL"));
    writeCellDxf(filer, cell);
  }
  filer->writeInt32(91, row.customData);
  filer->writeString(301, dxfText(u"CUSTOMDATA"));
  writeCustomDataDxf(filer, row.customDataItems);
  filer->writeString(309, dxfText(u"LINKEDTABLEDATAROW_END"));
  filer->writeString(1, dxfText(u"FORMATTEDTABLEDATAROW_BEGIN"));
  filer->writeString(300, dxfText(u"ROWTABLEFORMAT"));
  row.format.writeDxf(filer);
  filer->writeString(309, dxfText(u"FORMATTEDTABLEDATAROW_END"));
  filer->writeString(1, dxfText(u"TABLEROW_BEGIN"));
  filer->writeInt32(90, row.cellStyleId);
  filer->writeDouble(40, row.height);
  filer->writeString(309, dxfText(u"TABLEROW_END"));
}

void readRowDxf(OdDbDxfFiler* filer, LinkedTableRow& row, OdInt64& cellBudget) {
  if (filer->atDataSectionEnd()) return;
  if (filer->nextGroupCode() != 1) {
    // A ROW announcement with no group 1 behind it leaves the row as it is. The group just fetched
    // is put back so that the loop in readBodyDxf can still handle it.
    filer->replayCurrentItem();
    return;
  }
  if (!textIs(filer, u"LINKEDTABLEDATAROW_BEGIN")) return;
  OdUInt32 cell = 0;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 90: {
        const OdUInt32 count = countFromFile(filer->readInt32(), odtable::kMaxLines);
        // The budget is shared by all rows of the table, so many rows within the per-row limit
        // still cannot exceed the total. Only the change in length is charged: a row first
        // announced with 3 cells costs 3, and a second count of 5 for the same row costs 2 more.
        // The check stands before the resize so that nothing is allocated for a refused count.
        cellBudget -= OdInt64(count) - OdInt64(row.cells.length());
        if (cellBudget < 0) throw OdError(eInvalidInput);
        row.cells.resize(count);
        break;
      }
      case 91: row.customData = filer->readInt32(); break;
      case 300:
        // The index moves on with each announced cell, and a cell beyond the count from group 90
        // throws in slotAt.
        if (textIs(filer, u"CELL")) readDataCellDxf(filer, slotAt(row.cells, cell++));
        break;
      case 301:
        if (textIs(filer, u"CUSTOMDATA")) readCustomDataDxf(filer, row.customDataItems);
        break;
      // An end marker does not end the row here, because the format and TABLEROW blocks come after
      // the linked data. The row is finished only by TABLEROW_END.
      case 309: filer->readString(); break;
      case 1: {
        const OdString marker = filer->readString();
        if (marker == dxfText(u"FORMATTEDTABLEDATAROW_BEGIN")) {
          readFormattedBlockDxf(filer, row.format, u"ROWTABLEFORMAT", u"FORMATTEDTABLEDATAROW_END");
        } else if (marker == dxfText(u"TABLEROW_BEGIN")) {
          // This block has its own loop because 90 means the cell style here, while in the outer
          // loop it would resize the cell list.
          while (!filer->atDataSectionEnd()) {
            const int code = filer->nextGroupCode();
            if (code == 40) {
              row.height = filer->readDouble();
            } else if (code == 90) {
              row.cellStyleId = filer->readInt32();
            } else if (code == 309 && textIs(filer, u"TABLEROW_END")) {
              return;
            }
          }
        }
        break;
      }
      default: break;
    }
  }
}

void writeColumnDxf(OdDbDxfFiler* filer, const LinkedTableColumn& column) {
  // The 300 group is the announcement that readBodyDxf consumes; the next 300, inside the first
  // block, is the column name. As with rows, the TABLECOLUMN block must stay last because its end
  // finishes the column.
  filer->writeString(300, dxfText(u"COLUMN"));
  filer->writeString(1, dxfText(u"LINKEDTABLEDATACOLUMN_BEGIN"));
  filer->writeString(300, column.name);
  filer->writeInt32(91, column.customData);
  filer->writeString(301, dxfText(u"CUSTOMDATA"));
  writeCustomDataDxf(filer, column.customDataItems);
  filer->writeString(309, dxfText(u"LINKEDTABLEDATACOLUMN_END"));
  filer->writeString(1, dxfText(u"FORMATTEDTABLEDATACOLUMN_BEGIN"));
  filer->writeString(300, dxfText(u"COLUMNTABLEFORMAT"));
  column.format.writeDxf(filer);
  filer->writeString(309, dxfText(u"FORMATTEDTABLEDATACOLUMN_END"));
  filer->writeString(1, dxfText(u"TABLECOLUMN_BEGIN"));
  filer->writeInt32(90, column.cellStyleId);
  filer->writeDouble(40, column.width);
  filer->writeString(309, dxfText(u"TABLECOLUMN_END"));
}

void readColumnDxf(OdDbDxfFiler* filer, LinkedTableColumn& column) {
  while (!filer->atDataSectionEnd()) {
    if (filer->nextGroupCode() != 1) continue;
    const OdString marker = filer->readString();
    if (marker == dxfText(u"LINKEDTABLEDATACOLUMN_BEGIN")) {
      while (!filer->atDataSectionEnd()) {
        const int code = filer->nextGroupCode();
        if (code == 300) {
          column.name = filer->readString();
        } else if (code == 91) {
          column.customData = filer->readInt32();
        } else if (code == 301) {
          if (textIs(filer, u"CUSTOMDATA")) readCustomDataDxf(filer, column.customDataItems);
        } else if (code == 309 && textIs(filer, u"LINKEDTABLEDATACOLUMN_END")) {
          // Leaves only the inner loop. The outer loop then looks for the format block and the
          // TABLECOLUMN block of the same column.
          break;
        }
      }
    } else if (marker == dxfText(u"FORMATTEDTABLEDATACOLUMN_BEGIN")) {
      if (filer->atDataSectionEnd()) return;
      // Looks one group ahead to see whether a format is present. If not, the group is put back
      // and the outer loop takes it, so a column without a format does not run on in search of an
      // end marker and swallow the TABLECOLUMN block.
      if (filer->nextGroupCode() != 300) {
        filer->replayCurrentItem();
        continue;
      }
      // The 300 was fetched only to look at it. readFormattedBlockDxf needs to meet it itself in
      // order to compare the format name, so it is put back.
      filer->replayCurrentItem();
      readFormattedBlockDxf(filer, column.format, u"COLUMNTABLEFORMAT", u"FORMATTEDTABLEDATACOLUMN_END");
    } else if (marker == dxfText(u"TABLECOLUMN_BEGIN")) {
      while (!filer->atDataSectionEnd()) {
        const int code = filer->nextGroupCode();
        if (code == 40) {
          column.width = filer->readDouble();
        } else if (code == 90) {
          column.cellStyleId = filer->readInt32();
        } else if (code == 309 && textIs(filer, u"TABLECOLUMN_END")) {
          return;
        }
      }
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Custom data

void writeCustomDataDwg(OdDbDwgFiler* filer, const CustomDataItemArray& items) {
  // Used for cells, rows and columns alike. An empty map is still filed as a count of 0, which the
  // reader needs because it reads a count every time.
  filer->writeInt32(OdInt32(items.length()));
  for (const CustomDataItem& item : items) {
    filer->writeString(item.key);
    item.value.writeDwgFields(filer);
  }
}

void readCustomDataDwg(OdDbDwgFiler* filer, CustomDataItemArray& items) {
  // Sizing the list to the count also drops surplus entries of an earlier, longer list. The
  // entries are then overwritten in order, key before value.
  items.resize(countFromFile(filer->readInt32(), odtable::kMaxListItems));
  for (CustomDataItem& item : items) {
    item.key = filer->readString();
    item.value.readDwgFields(filer);
  }
}

void writeCustomDataDxf(OdDbDxfFiler* filer, const CustomDataItemArray& items) {
  filer->writeString(1, dxfText(u"DATAMAP_BEGIN"));
  filer->writeInt32(90, OdInt32(items.length()));
  for (const CustomDataItem& item : items) {
    filer->writeString(300, item.key);
    filer->writeString(301, dxfText(u"DATAMAP_VALUE"));
    item.value.writeDxfFields(filer);
  }
  filer->writeString(309, dxfText(u"DATAMAP_END"));
}

void readCustomDataDxf(OdDbDxfFiler* filer, CustomDataItemArray& items) {
  if (filer->atDataSectionEnd()) return;
  if (filer->nextGroupCode() != 1) {
    // The map is optional after its CUSTOMDATA announcement. If the next group is not a 1, it goes
    // back to the reader that called, which may need it as its own end marker or next field.
    filer->replayCurrentItem();
    return;
  }
  if (!textIs(filer, u"DATAMAP_BEGIN")) return;
  OdUInt32 index = 0;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 90: items.resize(countFromFile(filer->readInt32(), odtable::kMaxListItems)); break;
      case 300: slotAt(items, index).key = filer->readString(); break;
      case 301:
        // The entry is complete with its value, so the index moves on here and not at the key. For
        // two items the first 300 and 301 fill entry 0 and the second pair fills entry 1; a 301
        // with other text is consumed without moving the index.
        if (textIs(filer, u"DATAMAP_VALUE")) slotAt(items, index++).value.readDxfFields(filer);
        break;
      case 309:
        if (textIs(filer, u"DATAMAP_END")) return;
        break;
      default: break;
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Table body

void OdDbLinkedTableDataImpl::writeBodyDwg(OdDbDwgFiler* filer, bool embedded) const {
  // Name and description are filed here only when the content is embedded in another object.
  // Otherwise OdDbLinkedData has already filed them, and writing them again would shift everything
  // that follows.
  if (embedded) {
    filer->writeString(m_name);
    filer->writeString(m_description);
  }
  filer->writeInt32(OdInt32(m_columns.length()));
  for (const LinkedTableColumn& column : m_columns) {
    filer->writeString(column.name);
    filer->writeInt32(column.customData);
    writeCustomDataDwg(filer, column.customDataItems);
    column.format.writeDwg(filer);
    filer->writeInt32(column.cellStyleId);
    filer->writeDouble(column.width);
  }
  filer->writeInt32(OdInt32(m_rows.length()));
  for (const LinkedTableRow& row : m_rows) {
    filer->writeInt32(OdInt32(row.cells.length()));
    for (const LinkedTableCell& cell : row.cells) writeCellDwg(filer, cell);
    filer->writeInt32(row.customData);
    writeCustomDataDwg(filer, row.customDataItems);
    row.format.writeDwg(filer);
    filer->writeInt32(row.cellStyleId);
    filer->writeDouble(row.height);
  }
  // The call needs a non-const object, hence the cast. It must come before the length is taken
  // below, so that count and references describe the same list.
  const_cast<OdDbLinkedTableDataImpl*>(this)->collectFieldIds();
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  // Field references are left out when the table is embedded, except for the two cloning filers. A
  // count of 0 is written in that case, because readBodyDwg reads a count no matter which filer is
  // in use.
  const bool withFields = !embedded || kind == OdDbFiler::kDeepCloneFiler || kind == OdDbFiler::kWblockCloneFiler;
  filer->writeInt32(withFields ? OdInt32(m_fieldIds.length()) : 0);
  if (withFields)
    for (const OdDbObjectId& id : m_fieldIds) filer->writeHardOwnerRef(id);
}

void OdDbLinkedTableDataImpl::readBodyDwg(OdDbDwgFiler* filer, bool embedded) {
  if (embedded) {
    m_name = filer->readString();
    m_description = filer->readString();
  }
  const OdUInt32 columns = countFromFile(filer->readInt32(), odtable::kMaxLines);
  m_columns.resize(columns);
  for (LinkedTableColumn& column : m_columns) {
    column.name = filer->readString();
    column.customData = filer->readInt32();
    readCustomDataDwg(filer, column.customDataItems);
    column.format.readDwg(filer);
    column.cellStyleId = filer->readInt32();
    column.width = filer->readDouble();
  }
  const OdUInt32 rows = countFromFile(filer->readInt32(), odtable::kMaxLines);
  // Rows are appended one by one below, so rows from earlier would otherwise stay in front of the
  // new ones. Appending also lets memory grow with the data actually read and not with the
  // announced row count.
  m_rows.clear();
  OdInt64 cellBudget = odtable::kMaxCells;
  for (OdUInt32 r = 0; r < rows; ++r) {
    m_rows.append(LinkedTableRow());
    LinkedTableRow& row = m_rows.last();
    const OdUInt32 cells = countFromFile(filer->readInt32(), odtable::kMaxCells);
    // Each row costs its number of cells plus one. Rows of 10 and 5 cells take 11 and 6, so 17 in
    // all, from a budget that starts at kMaxCells. The charge is made before any cell of the row
    // is read.
    cellBudget -= cells;
    // Rows without cells count too, so a hostile row count cannot run forever either.
    if (--cellBudget < 0) throw OdError(eInvalidInput);
    for (OdUInt32 c = 0; c < cells; ++c) {
      LinkedTableCell cell;
      readCellDwg(filer, cell);
      row.cells.append(cell);
    }
    row.customData = filer->readInt32();
    readCustomDataDwg(filer, row.customDataItems);
    row.format.readDwg(filer);
    row.cellStyleId = filer->readInt32();
    row.height = filer->readDouble();
  }
  m_fieldIds.resize(countFromFile(filer->readInt32(), odtable::kMaxCells));
  for (OdDbObjectId& id : m_fieldIds) id = filer->readHardOwnerRef();
}

void OdDbLinkedTableDataImpl::writeFormattedDwg(OdDbDwgFiler* filer, bool embedded) const {
  // When not embedded, the body has already been written by OdDbLinkedTableData as part of the
  // base call. Both directions must be given the same value for embedded, since it is not recorded
  // in the stream.
  if (embedded) writeBodyDwg(filer, true);
  m_tableFormat.writeDwg(filer);
  filer->writeInt32(OdInt32(m_mergedRanges.length()));
  for (const OdCellRange& range : m_mergedRanges) {
    filer->writeInt32(range.topRow);
    filer->writeInt32(range.leftColumn);
    filer->writeInt32(range.bottomRow);
    filer->writeInt32(range.rightColumn);
  }
}

void OdDbLinkedTableDataImpl::readFormattedDwg(OdDbDwgFiler* filer, bool embedded) {
  if (embedded) readBodyDwg(filer, true);
  m_tableFormat.readDwg(filer);
  m_mergedRanges.resize(countFromFile(filer->readInt32(), odtable::kMaxListItems));
  // The four corners are read in the order top, left, bottom, right, as written. They are not
  // compared with the number of rows and columns here.
  for (OdCellRange& range : m_mergedRanges) {
    range.topRow = filer->readInt32();
    range.leftColumn = filer->readInt32();
    range.bottomRow = filer->readInt32();
    range.rightColumn = filer->readInt32();
  }
}

void OdDbLinkedTableDataImpl::writeBodyDxf(OdDbDxfFiler* filer) const {
  filer->writeInt32(90, OdInt32(m_columns.length()));
  for (const LinkedTableColumn& column : m_columns) writeColumnDxf(filer, column);
  filer->writeInt32(91, OdInt32(m_rows.length()));
  for (const LinkedTableRow& row : m_rows) writeRowDxf(filer, row);
}

void OdDbLinkedTableDataImpl::readBodyDxf(OdDbDxfFiler* filer) {
  // Each kind of entry has its own running index, which moves on with every announcement of that
  // kind. The cell budget is also kept for the whole body and handed by reference to each row.
  OdUInt32 column = 0;
  OdUInt32 row = 0;
  OdUInt32 field = 0;
  OdInt64 cellBudget = odtable::kMaxCells;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 90: m_columns.resize(countFromFile(filer->readInt32(), odtable::kMaxLines)); break;
      case 91: {
        const OdUInt32 rows = countFromFile(filer->readInt32(), odtable::kMaxLines);
        m_rows.resize(rows);
        // Rows that survive the resize may still hold cells. Emptying them makes readRowDxf start
        // from length 0, so the full cell count is charged to the budget and no old cell stays
        // behind.
        for (LinkedTableRow& record : m_rows) record.cells.clear();
        break;
      }
      case 92: m_fieldIds.resize(countFromFile(filer->readInt32(), odtable::kMaxCells)); break;
      case 300:
        if (textIs(filer, u"COLUMN")) readColumnDxf(filer, slotAt(m_columns, column++));
        break;
      case 301:
        if (textIs(filer, u"ROW")) readRowDxf(filer, slotAt(m_rows, row++), cellBudget);
        break;
      case 360: slotAt(m_fieldIds, field++) = filer->readObjectId(); break;
      default: break;
    }
  }
}

void OdDbLinkedTableDataImpl::writeFormattedDxf(OdDbDxfFiler* filer) const {
  filer->writeString(300, dxfText(u"TABLEFORMAT"));
  m_tableFormat.writeDxf(filer);
  filer->writeInt32(90, OdInt32(m_mergedRanges.length()));
  for (const OdCellRange& range : m_mergedRanges) {
    filer->writeInt32(91, range.topRow);
    filer->writeInt32(92, range.leftColumn);
    filer->writeInt32(93, range.bottomRow);
    filer->writeInt32(94, range.rightColumn);
  }
}

void OdDbLinkedTableDataImpl::readFormattedDxf(OdDbDxfFiler* filer) {
  OdUInt32 index = 0;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 90: m_mergedRanges.resize(countFromFile(filer->readInt32(), odtable::kMaxListItems)); break;
      case 91: slotAt(m_mergedRanges, index).topRow = filer->readInt32(); break;
      case 92: slotAt(m_mergedRanges, index).leftColumn = filer->readInt32(); break;
      case 93: slotAt(m_mergedRanges, index).bottomRow = filer->readInt32(); break;
      // Group 94 is the last of the four corners, so the index moves on here. For two ranges the
      // first 91 to 94 fill entry 0 and the next four fill entry 1; the count in 90 has to come
      // first.
      case 94: slotAt(m_mergedRanges, index++).rightColumn = filer->readInt32(); break;
      case 300:
        if (textIs(filer, u"TABLEFORMAT")) m_tableFormat.readDxf(filer);
        break;
      default: break;
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// The four levels

OdResult OdDbLinkedData::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  // The base part lies ahead of this one in the stream, so it has to be read first. If it fails,
  // the status is returned before any field of this level is touched.
  if (OdResult status = OdDbObject::readDwgFields(filer); status != eOk) return status;
  OdDbLinkedDataImpl* impl = OdDbLinkedDataImpl::getImpl(this);
  impl->m_name = filer->readString();
  impl->m_description = filer->readString();
  return eOk;
}

void OdDbLinkedData::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const OdDbLinkedDataImpl* impl = OdDbLinkedDataImpl::getImpl(this);
  filer->writeString(impl->m_name);
  filer->writeString(impl->m_description);
}

OdResult OdDbLinkedData::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  if (OdResult status = OdDbObject::readDxfFields(filer); status != eOk) return status;
  // A missing marker is not an error. The fields of this level keep their values and eOk lets the
  // derived levels go on to look for their own markers.
  if (!filer->isAtSubclassMarker(dxfText(u"AcDbLinkedData"))) return eOk;
  OdDbLinkedDataImpl* impl = OdDbLinkedDataImpl::getImpl(this);
  // The loop relies on atDataSectionEnd to stop before the next level's marker, which the derived
  // class then tests for itself.
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    if (code == 1)
      impl->m_name = filer->readString();
    else if (code == 300)
      impl->m_description = filer->readString();
  }
  return eOk;
}

void OdDbLinkedData::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  const OdDbLinkedDataImpl* impl = OdDbLinkedDataImpl::getImpl(this);
  // Group 100 opens the part of this level, and each derived class writes its own marker after
  // calling its base. The text must be the same as the one the reader tests for.
  filer->writeString(100, dxfText(u"AcDbLinkedData"));
  filer->writeString(1, impl->m_name);
  filer->writeString(300, impl->m_description);
}

OdResult OdDbLinkedTableData::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  if (OdResult status = OdDbLinkedData::readDwgFields(filer); status != eOk) return status;
  // Passes false because name and description were read by the base call just above.
  Impl::getImpl(this)->readBodyDwg(filer, false);
  return eOk;
}

void OdDbLinkedTableData::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbLinkedData::writeDwgFields(filer);
  Impl::getImpl(this)->writeBodyDwg(filer, false);
}

OdResult OdDbLinkedTableData::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  if (OdResult status = OdDbLinkedData::readDxfFields(filer); status != eOk) return status;
  if (filer->isAtSubclassMarker(dxfText(u"AcDbLinkedTableData"))) Impl::getImpl(this)->readBodyDxf(filer);
  return eOk;
}

void OdDbLinkedTableData::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbLinkedData::writeDxfFields(filer);
  filer->writeString(100, dxfText(u"AcDbLinkedTableData"));
  Impl::getImpl(this)->writeBodyDxf(filer);
}

OdResult OdDbFormattedTableData::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  if (OdResult status = OdDbLinkedTableData::readDwgFields(filer); status != eOk) return status;
  // With false only the table format and the merged ranges are read here; columns and rows have
  // come in through the base call.
  Impl::getImpl(this)->readFormattedDwg(filer, false);
  return eOk;
}

void OdDbFormattedTableData::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbLinkedTableData::writeDwgFields(filer);
  Impl::getImpl(this)->writeFormattedDwg(filer, false);
}

OdResult OdDbFormattedTableData::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  if (OdResult status = OdDbLinkedTableData::readDxfFields(filer); status != eOk) return status;
  if (filer->isAtSubclassMarker(dxfText(u"AcDbFormattedTableData"))) Impl::getImpl(this)->readFormattedDxf(filer);
  return eOk;
}

void OdDbFormattedTableData::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbLinkedTableData::writeDxfFields(filer);
  filer->writeString(100, dxfText(u"AcDbFormattedTableData"));
  Impl::getImpl(this)->writeFormattedDxf(filer);
}

OdResult OdDbTableContent::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  if (OdResult status = OdDbFormattedTableData::readDwgFields(filer); status != eOk) return status;
  Impl::getImpl(this)->m_tableStyleId = filer->readHardPointerRef();
  return eOk;
}

void OdDbTableContent::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbFormattedTableData::writeDwgFields(filer);
  filer->writeHardPointerRef(Impl::getImpl(this)->m_tableStyleId);
}

OdResult OdDbTableContent::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  if (OdResult status = OdDbFormattedTableData::readDxfFields(filer); status != eOk) return status;
  // This level holds a single optional group, so there is no loop. If the group is something other
  // than 340 it is put back for whoever reads next, and the table style stays as it was.
  if (filer->isAtSubclassMarker(dxfText(u"AcDbTableContent")) && !filer->atDataSectionEnd()) {
    if (filer->nextGroupCode() == 340)
      Impl::getImpl(this)->m_tableStyleId = filer->readObjectId();
    else
      filer->replayCurrentItem();
  }
  return eOk;
}

void OdDbTableContent::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbFormattedTableData::writeDxfFields(filer);
  filer->writeString(100, dxfText(u"AcDbTableContent"));
  filer->writeObjectId(340, Impl::getImpl(this)->m_tableStyleId);
}

void OdDbTableContent::writeContentFields(OdDbDwgFiler* filer, bool withData) const {
  requireReadable();
  const Impl* impl = Impl::getImpl(this);
  // Files the content inside another object's data without going through the base classes, so the
  // body is written with name and description included. The table style is written in either case.
  // The value of withData is not recorded, so readContentFields must be called with the same one.
  if (withData) impl->writeFormattedDwg(filer, true);
  filer->writeHardPointerRef(impl->m_tableStyleId);
}

void OdDbTableContent::readContentFields(OdDbDwgFiler* filer, bool withData) {
  requireWritable();
  Impl* impl = Impl::getImpl(this);
  if (withData) impl->readFormattedDwg(filer, true);
  impl->m_tableStyleId = filer->readHardPointerRef();
}

// ---------------------------------------------------------------------------------------------------
// Table content operations

void OdDbTableContent::rxInit() {
  rxInitCheck(g_classDesc);
  // The parent's descriptor is an argument here, so the parent class has to be set up before this
  // one.
  g_classDesc = createClassDescriptor(OD_T("AcDbTableContent"), OdDbFormattedTableData::desc(), &newPairedObject, 25,
                                      21, 0x480, OD_T("TABLECONTENT"), OD_T("ObjectDBX Classes"), 0x80);
}

void OdDbTableContent::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  // The pointer is cleared after the descriptor is retired, so the class does not keep pointing at
  // a retired one.
  g_classDesc = nullptr;
}

OdDbTableContentPtr OdDbTableContent::createObject() { return odtable::createThrough<OdDbTableContent>(desc()); }

OdDbObjectId OdDbTableContent::tableStyleId() const {
  requireReadable();
  return Impl::getImpl(this)->m_tableStyleId;
}

void OdDbTableContent::setTableStyleId(const OdDbObjectId& id) {
  requireWritable();
  Impl::getImpl(this)->m_tableStyleId = id;
}

OdString OdDbTableContent::cellStyleName(OdInt32 row, OdInt32 column) const {
  requireReadable();
  return Impl::getImpl(this)->cellStyleNameAt(row, column);
}

void OdDbTableContent::setCellStyleName(OdInt32 row, OdInt32 column, const OdString& name) {
  requireWritable();
  Impl::getImpl(this)->setCellStyleByName(row, column, name);
}

double OdDbTableContent::rowHeight(OdInt32 row) const {
  requireReadable();
  const LinkedTableRow* record = Impl::getImpl(this)->rowAt(row);
  // A row that rowAt does not find gives 0.0 instead of an error, so a caller cannot tell it from
  // a row whose height is 0. setRowHeight throws in the same case.
  return record ? record->height : 0.0;
}

void OdDbTableContent::setRowHeight(OdInt32 row, double height) {
  requireWritable();
  LinkedTableRow* record = Impl::getImpl(this)->rowAt(row);
  if (!record) throw OdError_InvalidIndex();
  // The height is stored as given, with no check for zero or negative values.
  record->height = height;
}

double OdDbTableContent::columnWidth(OdInt32 column) const {
  requireReadable();
  const LinkedTableColumn* record = Impl::getImpl(this)->columnAt(column);
  // Follows the same rule as rowHeight: an unknown column reads as 0.0, while setting its width
  // throws.
  return record ? record->width : 0.0;
}

void OdDbTableContent::setColumnWidth(OdInt32 column, double width) {
  requireWritable();
  LinkedTableColumn* record = Impl::getImpl(this)->columnAt(column);
  if (!record) throw OdError_InvalidIndex();
  record->width = width;
}
