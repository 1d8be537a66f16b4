// Cell contents (values, fields, blocks with attribute values) and data links of the linked table
// data.

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/nongraphical/OdDbField.h"
#include "table/OdDbDataLink.h"
#include "table/OdDbLinkedTableData.h"
#include "table/OdTableData.h"
#include "table/OdTableLimits.h"
#include "runtime/errors/OdError.h"
#include "text/attributes/OdDbAttribute.h"

namespace {

using Impl = OdDbLinkedTableDataImpl;

// Reads and edits the contents and data links of table cells by row, column and content index.
// Readers ask for read access and answer an absent place with an empty value or an error,
// depending on the method; editors ask for write access and throw when the cell is missing. The
// forms without an index work on content 0. Setters for text, values, data types and formats can
// create the first content of an empty cell, while those for fields and blocks need one made
// beforehand, for example by createContent. Looking up or removing a single link starts by moving
// to the top left cell of its range.
const Impl* readContentsImpl(const OdDbLinkedTableData* data) {
  data->requireReadable();
  return Impl::getImpl(data);
}

Impl* writeContentsImpl(OdDbLinkedTableData* data) {
  data->requireWritable();
  return Impl::getImpl(data);
}

// The reference points into the row's cell array and holds only while the rows and cells stay in
// place; growing the cell's own contents does not disturb it.
LinkedTableCell& requireContentsCell(Impl* impl, OdInt32 row, OdInt32 column) {
  LinkedTableCell* cell = impl->cellAt(row, column);
  if (!cell) throw OdError(eInvalidInput);
  return *cell;
}

void requireContentEditable(const Impl* impl, OdInt32 row, OdInt32 column) {
  if (!impl->isContentEditableCell(row, column)) throw OdError(eIsWriteProtected);
}

// Null covers a missing cell, a negative index and one past the end, so a reader can chain this on
// cellAt without checks of its own.
const CellContent* contentAt(const LinkedTableCell* cell, OdInt32 index) {
  if (!cell || index < 0 || OdUInt32(index) >= cell->contents.length()) return nullptr;
  return &cell->contents[OdUInt32(index)];
}

// The counterpart of contentAt for editing, which throws instead of giving null. Adding or
// removing contents can invalidate the reference, so callers append first and fetch afterwards.
CellContent& requireContent(LinkedTableCell& cell, OdInt32 index) {
  if (index < 0 || OdUInt32(index) >= cell.contents.length()) throw OdError(eInvalidInput);
  return cell.contents[OdUInt32(index)];
}

// The limit is tested before the append, so a full list throws and stays unchanged. The new
// content has type none until a setter gives it another.
void appendContent(LinkedTableCell& cell) {
  if (OdInt64(cell.contents.length()) >= odtable::kMaxListItems) throw OdError(eInvalidInput);
  cell.contents.append(CellContent());
}

// Walks the entities of a block record with attribute definitions; the visitor answers true to stop.
template <class F>
void forEachAttributeDefinition(const OdDbObjectId& blockId, F&& visit) {
  OdDbObjectPtr object = blockId.fetchObjectOrThrow(OdDb::kForRead);
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr::cast(object.get());
  if (block.isNull()) throw OdError(eNotOpenedForRead);
  if (!block->hasAttributeDefinitions()) return;
  for (OdDbObjectIteratorPtr it = block->makeEntityIterator(true, true); !it->isAtEnd(); it->stepOnce()) {
    OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinitionPtr::cast(it->openCurrent(OdDb::kForRead).get());
    if (!definition.isNull() && visit(definition.get())) return;
  }
}

// Drops the link but leaves the other state bits: a state of 0x7 becomes 0x2, since 0x1 and 0x4
// are cleared and the read-only bit stays. The contents of the cell are kept.
void clearLink(LinkedTableCell& cell) {
  cell.state &= ~(kCellContentLocked | kCellLinked);
  cell.dataLinkFlag = 0;
  cell.dataLinkId = OdDbObjectId();
  cell.linkedRowCount = 0;
  cell.linkedColumnCount = 0;
}

}  // namespace

OdInt32 OdDbLinkedTableData::contentCount(OdInt32 row, OdInt32 column) const {
  const LinkedTableCell* cell = readContentsImpl(this)->cellAt(row, column);
  if (!cell) throw OdError(eInvalidInput);
  return OdInt32(cell->contents.length());
}

OdInt32 OdDbLinkedTableData::createContent(OdInt32 row, OdInt32 column, OdInt32 index) {
  LinkedTableCell& cell = requireContentsCell(writeContentsImpl(this), row, column);
  // A negative index or one past the end appends, and the result is the index really used. With
  // two contents, index 5 gives 2, while index 1 inserts there, moves the old content 1 to 2 and
  // gives 1.
  if (index == -1 || index < 0 || OdUInt32(index) >= cell.contents.length()) {
    appendContent(cell);
    return OdInt32(cell.contents.length()) - 1;
  }
  if (OdInt64(cell.contents.length()) >= odtable::kMaxListItems) throw OdError(eInvalidInput);
  cell.contents.insertAt(OdUInt32(index), CellContent());
  return index;
}

void OdDbLinkedTableData::deleteAllContents(OdInt32 row, OdInt32 column) {
  Impl* impl = writeContentsImpl(this);
  LinkedTableCell& cell = requireContentsCell(impl, row, column);
  requireContentEditable(impl, row, column);
  cell.contents.clear();
}

void OdDbLinkedTableData::deleteContent(OdInt32 row, OdInt32 column, OdInt32 index) {
  Impl* impl = writeContentsImpl(this);
  requireContentEditable(impl, row, column);
  LinkedTableCell& cell = requireContentsCell(impl, row, column);
  // An index outside the contents is ignored without an error. The contents after a removed one
  // move down by one index, so indexes held by a caller shift.
  if (index >= 0 && OdUInt32(index) < cell.contents.length()) cell.contents.removeAt(OdUInt32(index));
}

OdInt32 OdDbLinkedTableData::contentTypeAt(OdInt32 row, OdInt32 column, OdInt32 index) const {
  const LinkedTableCell* cell = readContentsImpl(this)->cellAt(row, column);
  if (!cell) return 0;
  if (const CellContent* content = contentAt(cell, index)) return content->contentType;
  // Index 0 gets here only when the cell is empty, and an empty cell counts as holding a value, in
  // line with contentType. Any other index without a content gives none.
  return index == 0 ? kCellContentValue : kCellContentNone;
}

OdInt32 OdDbLinkedTableData::contentType(OdInt32 row, OdInt32 column) const {
  const LinkedTableCell* cell = readContentsImpl(this)->cellAt(row, column);
  if (!cell) return 0;
  return cell->contents.isEmpty() ? kCellContentValue : cell->contents[0].contentType;
}

void OdDbLinkedTableData::dataTypeAt(OdInt32 row, OdInt32 column, OdInt32 index, OdInt32& dataType,
                                     OdInt32& unitType) const {
  const CellContent* content = contentAt(readContentsImpl(this)->cellAt(row, column), index);
  if (!content) throw OdError(eInvalidInput);
  dataType = content->format.content.dataType;
  unitType = content->format.content.unitType;
}

void OdDbLinkedTableData::dataType(OdInt32 row, OdInt32 column, OdInt32& dataType, OdInt32& unitType) const {
  const LinkedTableCell* cell = readContentsImpl(this)->cellAt(row, column);
  if (!cell) throw OdError(eInvalidInput);
  // An empty cell answers 512 and 0 here, while dataTypeAt with index 0 throws for the same cell.
  if (cell->contents.isEmpty()) {
    dataType = 512;
    unitType = 0;
    return;
  }
  dataType = cell->contents[0].format.content.dataType;
  unitType = cell->contents[0].format.content.unitType;
}

void OdDbLinkedTableData::setDataTypeAt(OdInt32 row, OdInt32 column, OdInt32 index, OdInt32 dataType,
                                        OdInt32 unitType) {
  Impl* impl = writeContentsImpl(this);
  requireContentEditable(impl, row, column);
  LinkedTableCell& cell = requireContentsCell(impl, row, column);
  // Only index 0 succeeds on an empty cell: one content is appended, and requireContent then
  // throws for any other index.
  if (cell.contents.isEmpty()) appendContent(cell);
  OdContentFormat& format = requireContent(cell, index).format.content;
  format.dataType = dataType;
  format.unitType = unitType;
  format.hasData = 1;
}

void OdDbLinkedTableData::setDataType(OdInt32 row, OdInt32 column, OdInt32 dataType, OdInt32 unitType) {
  setDataTypeAt(row, column, 0, dataType, unitType);
}

OdString OdDbLinkedTableData::dataFormatAt(OdInt32 row, OdInt32 column, OdInt32 index) const {
  const CellContent* content = contentAt(readContentsImpl(this)->cellAt(row, column), index);
  return content ? content->format.content.formatString : OdString();
}

OdString OdDbLinkedTableData::dataFormat(OdInt32 row, OdInt32 column) const { return dataFormatAt(row, column, 0); }

void OdDbLinkedTableData::setDataFormatAt(OdInt32 row, OdInt32 column, OdInt32 index, const OdString& format) {
  Impl* impl = writeContentsImpl(this);
  LinkedTableCell& cell = requireContentsCell(impl, row, column);
  // A format change asks isFormatEditableCell, where the setters for data types, values and text
  // ask isContentEditableCell; the two protections are separate.
  if (!impl->isFormatEditableCell(row, column)) throw OdError(eIsWriteProtected);
  if (cell.contents.isEmpty()) appendContent(cell);
  requireContent(cell, index).format.content.formatString = format;
}

void OdDbLinkedTableData::setDataFormat(OdInt32 row, OdInt32 column, const OdString& format) {
  setDataFormatAt(row, column, 0, format);
}

OdValue OdDbLinkedTableData::valueAt(OdInt32 row, OdInt32 column, OdInt32 index) const {
  const CellContent* content = contentAt(readContentsImpl(this)->cellAt(row, column), index);
  return content ? content->value : OdValue();
}

OdValue OdDbLinkedTableData::value(OdInt32 row, OdInt32 column) const { return valueAt(row, column, 0); }

void OdDbLinkedTableData::setValueWithOption(OdInt32 row, OdInt32 column, OdInt32 index, const OdValue& value,
                                             OdInt32) {
  setValueAt(row, column, index, value);
}

void OdDbLinkedTableData::setValueAt(OdInt32 row, OdInt32 column, OdInt32 index, const OdValue& value) {
  Impl* impl = writeContentsImpl(this);
  requireContentEditable(impl, row, column);
  LinkedTableCell& cell = requireContentsCell(impl, row, column);
  // On an empty cell index is forced to 0, so any index stores the first value; on a filled cell
  // an index outside the contents throws. setTextAt differs by appending in that case.
  if (cell.contents.isEmpty()) {
    appendContent(cell);
    index = 0;
  }
  CellContent& content = requireContent(cell, index);
  content.value = value;
  // Without this a content that held a field or block would still be treated as one, and textAt
  // would give empty text for it.
  content.contentType = kCellContentValue;
}

void OdDbLinkedTableData::setValue(OdInt32 row, OdInt32 column, const OdValue& value) {
  setValueAt(row, column, 0, value);
}

OdString OdDbLinkedTableData::textWithOption(OdInt32 row, OdInt32 column, OdInt32 index, OdInt32) const {
  return textAt(row, column, index);
}

OdString OdDbLinkedTableData::textAt(OdInt32 row, OdInt32 column, OdInt32 index) const {
  const CellContent* content = contentAt(readContentsImpl(this)->cellAt(row, column), index);
  if (!content || content->contentType != kCellContentValue) return OdString();
  OdValue value(content->value);
  return value.formattedText();
}

OdString OdDbLinkedTableData::text(OdInt32 row, OdInt32 column) const { return textAt(row, column, 0); }

void OdDbLinkedTableData::setTextAt(OdInt32 row, OdInt32 column, OdInt32 index, const OdString& text) {
  Impl* impl = writeContentsImpl(this);
  requireContentEditable(impl, row, column);
  LinkedTableCell& cell = requireContentsCell(impl, row, column);
  // Any index outside the contents means append: with two contents, index 7 puts the text into a
  // third one at index 2, not 7.
  if (index < 0 || OdUInt32(index) >= cell.contents.length()) {
    appendContent(cell);
    index = OdInt32(cell.contents.length()) - 1;
  }
  CellContent& content = cell.contents[OdUInt32(index)];
  content.value.setText(text);
  content.contentType = kCellContentValue;
}

void OdDbLinkedTableData::setText(OdInt32 row, OdInt32 column, const OdString& text) {
  Impl* impl = writeContentsImpl(this);
  requireContentEditable(impl, row, column);
  LinkedTableCell& cell = requireContentsCell(impl, row, column);
  if (cell.contents.isEmpty()) appendContent(cell);
  CellContent& content = cell.contents[0];
  content.value.setText(text);
  content.contentType = kCellContentValue;
  content.value.formattedText();
}

bool OdDbLinkedTableData::isFieldQuery(OdInt32 row, OdInt32 column, OdInt32 index) const {
  openFieldAt(row, column, index, OdDb::kForRead);
  return false;
}

OdString OdDbLinkedTableData::fieldTextAt(OdInt32 row, OdInt32 column, OdInt32 index) const {
  if (!contentAt(readContentsImpl(this)->cellAt(row, column), index)) throw OdError(eInvalidInput);
  openFieldAt(row, column, index, OdDb::kForRead);
  return OdString();
}

void OdDbLinkedTableData::setFieldTextAt(OdInt32, OdInt32, OdInt32, const OdString&) { writeContentsImpl(this); }

OdDbObjectId OdDbLinkedTableData::fieldIdAt(OdInt32 row, OdInt32 column, OdInt32 index) const {
  const CellContent* content = contentAt(readContentsImpl(this)->cellAt(row, column), index);
  // objectId serves both fields and blocks, so the type decides whether it may be given out as a
  // field id; a block content gives a null id here.
  return content && content->contentType == kCellContentField ? content->objectId : OdDbObjectId();
}

OdDbObjectId OdDbLinkedTableData::fieldId(OdInt32 row, OdInt32 column) const { return fieldIdAt(row, column, 0); }

void OdDbLinkedTableData::setFieldIdAt(OdInt32 row, OdInt32 column, OdInt32 index, const OdDbObjectId& id) {
  Impl* impl = writeContentsImpl(this);
  // The content must exist already, as nothing is appended here. Both checks come before the first
  // write, so a refusal leaves the content as it was.
  CellContent& content = requireContent(requireContentsCell(impl, row, column), index);
  requireContentEditable(impl, row, column);
  content.contentType = kCellContentField;
  content.objectId = id;
}

void OdDbLinkedTableData::setFieldId(OdInt32 row, OdInt32 column, const OdDbObjectId& id) {
  setFieldIdAt(row, column, 0, id);
}

OdDbFieldPtr OdDbLinkedTableData::openFieldAt(OdInt32 row, OdInt32 column, OdInt32 index, OdDb::OpenMode mode) const {
  const CellContent* content = contentAt(readContentsImpl(this)->cellAt(row, column), index);
  // An absent content, one of another type or one with a null id gives a null pointer. An id that
  // opens as something other than a field is an error, reported with the class found and the class
  // wanted.
  if (!content || content->contentType != kCellContentField || content->objectId.isNull()) return OdDbFieldPtr();
  OdDbObjectPtr object = content->objectId.fetchObjectOrThrow(mode);
  OdDbFieldPtr field = OdDbFieldPtr::cast(object.get());
  if (field.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbField::desc());
  return field;
}

OdDbObjectId OdDbLinkedTableData::blockIdAt(OdInt32 row, OdInt32 column, OdInt32 index) const {
  const CellContent* content = contentAt(readContentsImpl(this)->cellAt(row, column), index);
  return content && content->contentType == kCellContentBlock ? content->objectId : OdDbObjectId();
}

OdDbObjectId OdDbLinkedTableData::blockId(OdInt32 row, OdInt32 column) const { return blockIdAt(row, column, 0); }

namespace {

void assignBlock(Impl* impl, OdInt32 row, OdInt32 column, OdInt32 index, const OdDbObjectId& blockId, bool openNullId) {
  CellContent& content = requireContent(requireContentsCell(impl, row, column), index);
  requireContentEditable(impl, row, column);
  content.contentType = kCellContentBlock;
  content.objectId = blockId;
  content.format.content.overrideFlags = 8;
  if (blockId.isNull() && !openNullId) return;
  OdInt32 position = 0;
  forEachAttributeDefinition(blockId, [&](OdDbAttributeDefinition* definition) {
    // Constant definitions get no value and use up no position: of three definitions whose second
    // is constant, the others get positions 1 and 2. The visitor answers false throughout so that
    // the walk reaches every definition.
    if (definition->isConstant()) return false;
    if (OdInt64(content.attributeValues.length()) >= odtable::kMaxListItems) throw OdError(eInvalidInput);
    CellAttributeValue value;
    value.attributeDefinitionId = definition->ownId();
    value.position = ++position;
    content.attributeValues.append(value);
    return false;
  });
}

// A value stored on the content wins over the definition's own text, which is the fallback when no
// value is stored for that definition. The indexed call passes requireBlock as true and gets empty
// text for other content types; the call without an index goes on with whatever objectId holds.
OdString attributeTextOf(const CellContent* content, const OdDbObjectId& definitionId, bool requireBlock) {
  if (!content) return OdString();
  if (content->contentType == kCellContentBlock) {
    for (const CellAttributeValue& value : content->attributeValues)
      if (value.attributeDefinitionId == definitionId) return value.text;
  } else if (requireBlock) {
    return OdString();
  }
  if (content->objectId.isNull()) return OdString();
  // The object is tested here first because forEachAttributeDefinition throws for anything but a
  // block record, while this read should give empty text.
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr::cast(content->objectId.fetchObject(OdDb::kForRead).get());
  if (block.isNull()) return OdString();
  OdString text;
  forEachAttributeDefinition(content->objectId, [&](OdDbAttributeDefinition* definition) {
    if (definition->ownId() != definitionId) return false;
    text = definition->plainString();
    return true;
  });
  return text;
}

void assignAttributeText(Impl* impl, OdInt32 row, OdInt32 column, OdInt32 index, const OdDbObjectId& definitionId,
                         const OdString& text) {
  LinkedTableCell& cell = requireContentsCell(impl, row, column);
  requireContentEditable(impl, row, column);
  // A wrong index and a content that is not a block both give eNotApplicable, whereas a missing
  // cell gives eInvalidInput.
  if (index < 0 || OdUInt32(index) >= cell.contents.length()) throw OdError(eNotApplicable);
  CellContent& content = cell.contents[OdUInt32(index)];
  if (content.contentType != kCellContentBlock) throw OdError(eNotApplicable);
  for (CellAttributeValue& value : content.attributeValues)
    if (value.attributeDefinitionId == definitionId) {
      value.text = text;
      return;
    }
  if (OdInt64(content.attributeValues.length()) >= odtable::kMaxListItems) throw OdError(eInvalidInput);
  CellAttributeValue value;
  value.text = text;
  value.attributeDefinitionId = definitionId;
  // Numbering goes on from the last value: after positions 1 and 2 the new one gets 3, and the
  // first value of a content gets 1. This relies on the values being stored in rising order of
  // position.
  value.position = content.attributeValues.isEmpty() ? 1 : content.attributeValues.last().position + 1;
  content.attributeValues.append(value);
}

}  // namespace

void OdDbLinkedTableData::setBlockIdAt(OdInt32 row, OdInt32 column, OdInt32 index, const OdDbObjectId& blockRecordId) {
  assignBlock(writeContentsImpl(this), row, column, index, blockRecordId, true);
}

void OdDbLinkedTableData::setBlockId(OdInt32 row, OdInt32 column, const OdDbObjectId& blockRecordId) {
  assignBlock(writeContentsImpl(this), row, column, 0, blockRecordId, false);
}

OdString OdDbLinkedTableData::blockAttributeValueAt(OdInt32 row, OdInt32 column, OdInt32 index,
                                                    const OdDbObjectId& definitionId) const {
  return attributeTextOf(contentAt(readContentsImpl(this)->cellAt(row, column), index), definitionId, true);
}

OdString OdDbLinkedTableData::blockAttributeValue(OdInt32 row, OdInt32 column, const OdDbObjectId& definitionId) const {
  return attributeTextOf(contentAt(readContentsImpl(this)->cellAt(row, column), 0), definitionId, false);
}

void OdDbLinkedTableData::setBlockAttributeValueAt(OdInt32 row, OdInt32 column, OdInt32 index,
                                                   const OdDbObjectId& definitionId, const OdString& text) {
  if (definitionId.isNull()) throw OdError(eInvalidInput);
  assignAttributeText(writeContentsImpl(this), row, column, index, definitionId, text);
}

void OdDbLinkedTableData::setBlockAttributeValue(OdInt32 row, OdInt32 column, const OdDbObjectId& definitionId,
                                                 const OdString& text) {
  setBlockAttributeValueAt(row, column, 0, definitionId, text);
}

// ---------------------------------------------------------------------------------------------------
// Data links

bool OdDbLinkedTableData::isLinked(OdInt32 row, OdInt32 column) const {
  const LinkedTableCell* cell = readContentsImpl(this)->cellAt(row, column);
  // Looks at the cell's own bit and does not search for a range around it, while dataLinkId finds
  // the link from any cell its range holds. A missing cell counts as not linked.
  return cell && (cell->state & kCellLinked) != 0;
}

OdInt32 OdDbLinkedTableData::collectDataLinkIds(const OdCellRange& range, OdArray<OdDbObjectId>& ids) const {
  const Impl* impl = readContentsImpl(this);
  if (!impl->cellAt(range.topRow, range.leftColumn) || !impl->cellAt(range.bottomRow, range.rightColumn)) return 0;
  for (OdInt32 r = range.topRow; r <= range.bottomRow; ++r)
    for (OdInt32 c = range.leftColumn; c <= range.rightColumn; ++c) {
      const LinkedTableCell* cell = impl->cellAt(r, c);
      if (cell && cell->dataLinkFlag != 0) ids.append(cell->dataLinkId);
    }
  // Counts the whole array, including ids that were in it before the call: with two already there
  // and one found, the result is 3. An id met in several cells is appended once for each.
  return OdInt32(ids.length());
}

OdDbDataLinkPtr OdDbLinkedTableData::openDataLink(OdInt32 row, OdInt32 column, OdDb::OpenMode mode) const {
  const OdDbObjectId id = dataLinkId(row, column);
  if (id.isNull()) return OdDbDataLinkPtr();
  return OdDbDataLinkPtr::cast(id.fetchObjectOrThrow(mode).get());
}

OdDbObjectId OdDbLinkedTableData::dataLinkId(OdInt32 row, OdInt32 column) const {
  const Impl* impl = readContentsImpl(this);
  // row and column are this method's own copies, so findLinkCell may move them to the top left
  // cell of the link, which is where the id is read, without the caller noticing.
  if (!impl->findLinkCell(row, column)) return OdDbObjectId();
  return impl->cellAt(row, column)->dataLinkId;
}

void OdDbLinkedTableData::updateDataLinkQuery(OdInt32, const OdDbObjectId& dataLinkId) {
  // Links are kept as data: no source is ever read to refresh them.
  OdDbObjectPtr object = dataLinkId.fetchObjectOrThrow(OdDb::kForRead);
  if (!OdDbDataLinkPtr::cast(object.get()).isNull()) throw OdError(eNotImplementedYet);
  throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDataLink::desc());
}

void OdDbLinkedTableData::setDataLink(OdInt32 row, OdInt32 column, const OdDbObjectId& dataLinkId, OdInt32) {
  if (dataLinkId.isNull()) throw OdError(eInvalidInput);
  OdDbObjectPtr object = dataLinkId.fetchObjectOrThrow(OdDb::kForRead);
  // The object is checked before the table is asked for write access, so an id of the wrong kind
  // leaves the cell unchanged.
  if (OdDbDataLinkPtr::cast(object.get()).isNull())
    throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDataLink::desc());
  LinkedTableCell& cell = requireContentsCell(writeContentsImpl(this), row, column);
  cell.dataLinkFlag = 3;
  cell.dataLinkId = dataLinkId;
  // isLinked and removeAllDataLinks look at this bit while collectDataLinkIds tests dataLinkFlag,
  // so the two are set together here and reset together in clearLink.
  cell.state |= kCellLinked;
}

OdCellRange OdDbLinkedTableData::dataLinkRange(OdInt32 row, OdInt32 column) const {
  const Impl* impl = readContentsImpl(this);
  OdCellRange range;
  if (!impl->findLinkCell(row, column)) return range;
  const LinkedTableCell* cell = impl->cellAt(row, column);
  range.topRow = row;
  range.leftColumn = column;
  // The counts are sizes and the range includes its last row and column, hence the minus 1: a link
  // at row 2 with three rows ends at row 4.
  range.bottomRow = row + cell->linkedRowCount - 1;
  range.rightColumn = column + cell->linkedColumnCount - 1;
  return range;
}

void OdDbLinkedTableData::removeAllDataLinks() {
  for (LinkedTableRow& row : writeContentsImpl(this)->m_rows)
    for (LinkedTableCell& cell : row.cells)
      if (cell.state & kCellLinked) clearLink(cell);
}

void OdDbLinkedTableData::removeDataLink(OdInt32 row, OdInt32 column) {
  Impl* impl = writeContentsImpl(this);
  // Any cell of the link's range may be given, since the search moves row and column to its start.
  // Finding no link is an error here, whereas dataLinkId answers with a null id.
  if (!impl->findLinkCell(row, column)) throw OdError(eInvalidInput);
  const LinkedTableCell* start = impl->cellAt(row, column);
  // Both ends are worked out before the loop because clearLink zeroes the counts of the start cell
  // on the first pass. In 64 bits a large count cannot overflow the sum; row 3 with two rows gives
  // a last row of 4.
  const OdInt64 lastRow = OdInt64(row) + start->linkedRowCount - 1;
  const OdInt64 lastColumn = OdInt64(column) + start->linkedColumnCount - 1;
  for (OdInt64 r = row; r <= lastRow && r < impl->rowCount(); ++r)
    for (OdInt64 c = column; c <= lastColumn; ++c) {
      LinkedTableCell* cell = impl->cellAt(OdInt32(r), OdInt32(c));
      // The recorded range may reach past the table. The loop condition stops the rows at
      // rowCount, and this ends a row at its first missing cell and goes on with the next row.
      if (!cell) break;
      clearLink(*cell);
    }
}
