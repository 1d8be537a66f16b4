// MText in file versions that lack some of its properties (line spacing, background, defined
// height, columns, paragraph codes, strike-through): on save they go into blocks of "ACAD"
// extended data and contents xrecords and columns become MText entities of their own; on load
// they come back, when the simplified contents were not edited in between.

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbWrongKindLinks.h"
#include "database/header/OdDbHeaderSaveConversion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbField.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdDbXDataBlock.h"
#include "database/xdata/OdDbXDataEntry.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataLookups.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/errors/OdError.h"
#include "text/entities/OdDbTextStrike.h"
#include "text/fields/OdFieldChildMarkers.h"
#include "text/fonts/OdTextEscapes.h"
#include "text/mtext/MTextCodePages.h"
#include "text/mtext/OdDbMText.h"
#include "text/mtext/OdDbMTextImpl.h"
#include "text/mtext/OdMTextIterator.h"
#include "text/mtext/OdMTextLayout.h"

// On save, downgradeForSave appends tagged blocks to one item chain through XDataWriter, has
// splitColumns turn columns into entities, and moves full contents into xrecords keyed by a
// checksum of the simplified contents left in the entity. On load, upgradeAfterLoad goes the other
// way: it recodes the contents, restores them from the records, and then reads the blocks, which
// ends in mergeColumns. A block is a pair of marker strings with tags and values between them.
// Both directions share tag numbers, marker names, item types and checksum functions, so a change
// to one needs the matching change in the other.
struct MTextXDataBlock {
  const OdChar* begin;
  const OdChar* end;
};

namespace {

// Serves for checksums as well as lengths: a stored and a recomputed checksum count as equal when
// they differ by no more than this.
constexpr double kRoundTripTol = 1e-10;
// The longest text, in UTF-16 units, put into one string item of a contents record.
constexpr int kPiece = 250;
// Extended data items walked at most; a chain is finite, the bound keeps the walk so.
constexpr std::size_t kMostRoundTripItems = 1u << 16;

const OdChar* const kAcad = OD_T("ACAD");
// The loader looks for this record first; when it exists, the two older contents records below are
// not opened.
const OdChar* const kRecord2013 = OD_T("ACAD_MTEXT_2013_RT");
const OdChar* const kRecord2008 = OD_T("ACAD_MTEXT_2008_RT");
const OdChar* const kRecordOld = OD_T("ACAD_MTEXT_RT");
// Holds 340 items with the ids of entities that are erased on load if this MText owns them.
const OdChar* const kRecordStrike = OD_T("ACAD_MTEXT_STRIKE_RT");

// readBlock and resetBlock tell the blocks apart by the address of these constants, so pass a
// reference to one of them and not a copy.
const MTextXDataBlock kLineSpacing{OD_T("MTEXTBEGIN"), OD_T("MTEXTEND")};
const MTextXDataBlock kBackground{OD_T("ACAD_MTEXT_BBRT"), OD_T("ACAD_MTEXT_BERT")};
const MTextXDataBlock kDefinedHeight{OD_T("ACAD_MTEXT_DEFINED_HEIGHT_BEGIN"), OD_T("ACAD_MTEXT_DEFINED_HEIGHT_END")};
const MTextXDataBlock kColumnInfo{OD_T("ACAD_MTEXT_COLUMN_INFO_BEGIN"), OD_T("ACAD_MTEXT_COLUMN_INFO_END")};
const MTextXDataBlock kColumnList{OD_T("ACAD_MTEXT_COLUMNS_BEGIN"), OD_T("ACAD_MTEXT_COLUMNS_END")};

const OdChar* const kMTextTextField = OD_T("TEXT");

// Attachments outside this test and the next one, such as 1, 4 and 7, need no shift of the
// location when the width of the box changes, because their box starts at the location.
bool centredAttachment(int a) { return a == 2 || a == 5 || a == 8; }
bool rightAlignedAttachment(int a) { return a == 3 || a == 6 || a == 9; }

int mtextDrawingCodePage(const OdDbDatabase* db) { return db ? static_cast<int>(db->getDWGCODEPAGE()) : 0; }

// ---- The chain the block writers append to. ----

struct XDataWriter {
  // head is the 1001 item that names the application, last the tail the next item is linked to.
  // Both are null until something is added or startFromObject finds data.
  OdResBufPtr head, last;
  // The head item is made on the first add, so a writer that got nothing leaves head null, and
  // downgradeForSave can tell that there is nothing to store.
  void add(const OdResBufPtr& item) {
    if (head.isNull()) head = last = OdResBuf::newWithString(1001, OdString(kAcad));
    last = last->linkNext(item.get());
  }
  void marker(const OdChar* text) { add(OdResBuf::newWithString(1000, OdString(text))); }
  // A tag and a 16-bit value have the same type code, so position alone tells them apart:
  // int16(75, 2) gives the items 1070:75 and 1070:2. An item left out or added between them puts
  // the reader out of step.
  void tag(OdInt16 tag) { add(OdResBuf::newWithInt16(1070, tag)); }
  void int16(OdInt16 tagValue, OdInt16 value) {
    tag(tagValue);
    add(OdResBuf::newWithInt16(1070, value));
  }
  void int32(OdInt16 tagValue, OdInt32 value) {
    tag(tagValue);
    add(OdResBuf::newWithInt32(1071, value));
  }
  void real(OdInt16 tagValue, double value) {
    tag(tagValue);
    add(OdResBuf::newWithDouble(1040, value));
  }
  void text(OdInt16 tagValue, const OdString& value) {
    tag(tagValue);
    add(OdResBuf::newWithString(1000, value));
  }
};

// The writers start from the object's own "ACAD" data.
void startFromObject(XDataWriter& w, const OdDbObject* object) {
  // The chain built here is later handed to replaceXData as a whole, so items already stored under
  // "ACAD" have to be in it; new blocks go behind them. Without such data the writer stays empty.
  OdResBufPtr own = object->xDataFor(OdString(kAcad));
  if (own.isNull()) return;
  w.head = own;
  w.last = OdResBuf::lastInChain(own.get());
}

// ---- Reading tagged blocks. ----

using Items = std::vector<OdResBufPtr>;

bool isMarker(const OdResBufPtr& item, const OdChar* text) {
  return item->typeCode() == 1000 && item->stringValue() == text;
}

// The value item after a tag, which must be of the code.
const OdResBuf& valueOf(const Items& items, std::size_t& at, int code) {
  // Running out of items and finding the wrong type both throw the same error, which
  // restoreXDataBlocks catches to reset the block. The index moves past the value on success.
  if (at >= items.size() || items[at]->typeCode() != code) throw OdError(eInvalidResBuf);
  return *items[at++];
}

// The index after the end marker of the block beginning at begin (or the end of the items).
std::size_t skipBlock(const Items& items, std::size_t begin, const OdChar* end) {
  // With the block at 3 and its end marker at 7 the answer is 8. Without an end marker the block
  // takes up the rest of the items, and the answer is their number.
  std::size_t at = begin + 1;
  while (at < items.size() && !isMarker(items[at], end)) ++at;
  return at < items.size() ? at + 1 : at;
}

// Calls read(tag, at) for each tagged value up to the end marker; answers the index after it.
template <class Read>
std::size_t readTagged(const Items& items, std::size_t begin, const OdChar* end, Read read) {
  // read must move the index past the value when it answers true and leave it alone when it
  // answers false, since one item is then skipped here. For marker, 73, 2, 44, 1.5, end marker
  // from index 0, the tags are found at 1 and 3 and the answer is 6.
  std::size_t at = begin + 1;
  while (at < items.size() && !isMarker(items[at], end)) {
    // Another type where a tag is due means that tags and values are out of step, so nothing after
    // it can be trusted to its tag.
    if (items[at]->typeCode() != 1070) throw OdError(eInvalidResBuf);
    const OdInt16 tag = items[at++]->int16Value();
    // A tag that is the last item has no value; the walk ends without an error and the values read
    // so far stand.
    if (at >= items.size()) break;
    if (!read(tag, at)) ++at;  // a tag the reader does not know: its value is skipped
  }
  return at < items.size() ? at + 1 : at;
}

// ---- Contents xrecords. ----

OdDbDictionaryPtr extensionDictionary(const OdDbObject* object, OdDb::OpenMode mode) {
  // Null stands both for an object without a dictionary and for an id that names an object of
  // another class, so callers need one test.
  const OdDbObjectId id = object->extensionDictionaryId();
  if (id.isNull()) return OdDbDictionaryPtr();
  return OdDbDictionaryPtr::cast(id.fetchObject(mode).get());
}

// The record is one 40 item with the checksum, then the text in 1 items, to be joined in order.
// The checksum is that of the simplified contents the entity keeps, not of the text stored here;
// on load it shows whether the entity was edited in between.
void writeContentsRecord(OdDbObject* object, const OdChar* name, double checksum, const OdString& text) {
  OdDbXrecordPtr record = object->namedXrecordInExtensionDictionary(OdString(name), 1);
  OdResBufPtr head = OdResBuf::newWithDouble(40, checksum);
  OdResBufPtr last = head;
  const int n = text.getLength();
  // Empty text still gets a string item, as the loop below would add none.
  if (n == 0) last = last->linkNext(OdResBuf::newWithString(1, text).get());
  for (int start = 0; start < n;) {
    int take = std::min(kPiece, n - start);
    // A piece must not end between the two halves of a surrogate pair. A text of 600 units is cut
    // into 250, 250 and 100; if unit 249 is a high surrogate, the pieces are 249, 250 and 101. The
    // test for take > 1 keeps the loop moving when a lone high surrogate is all that is left.
    const OdChar c = text.codeUnitAt(start + take - 1);
    if (take > 1 && c >= 0xD800 && c <= 0xDBFF) --take;
    last = last->linkNext(OdResBuf::newWithString(1, text.substring(start, take)).get());
    start += take;
  }
  record->replaceItems(head.get(), OdDbObjectImpl::getImpl(object)->m_pDatabase);
}

void eraseEntry(const OdDbObject* object, const OdChar* name) {
  OdDbDictionaryPtr dictionary = extensionDictionary(object, OdDb::kForWrite);
  if (dictionary.isNull()) return;
  // The entry is opened before its name is removed, since the name is the way to reach it. The
  // name goes even when nothing opens under it.
  OdDbObjectPtr entry = dictionary->openEntry(OdString(name), OdDb::kForWrite);
  if (!entry.isNull()) entry->setErasedState(true);
  dictionary->removeName(OdString(name));
}

OdDbXrecordPtr contentsRecord(const OdDbObject* object, const OdChar* name) {
  OdDbDictionaryPtr dictionary = extensionDictionary(object, OdDb::kForRead);
  if (dictionary.isNull()) return OdDbXrecordPtr();
  return OdDbXrecordPtr::cast(dictionary->openEntry(OdString(name), OdDb::kForRead).get());
}

OdString withoutStrikeCodes(const OdString& contents) {
  // The callback answers true for both cases of the letter and writes nothing in its place, so the
  // codes go while the text between them stays.
  return rewriteBackslashCodes(contents, [](OdChar code, OdString&) { return code == u'K' || code == u'k'; });
}

// Contents an older version cannot show as written: a tab, or a paragraph code with arguments.
bool needsFlattening(const OdString& contents, const OdDbDatabase* db) {
  OdMTextIterator scan(nullptr, contents, mtextDrawingCodePage(db), nullptr, nullptr, false);
  return !scan.onlyPlainTextAhead();
}

OdAnsiString narrowForm(const OdString& text, const OdDbDatabase* db) {
  return OdAnsiString(text, mtextDrawingCodePage(db));
}

// The "TEXT" field of an MText; OdError_NotThatKindOfClass when the entry holds another object.
OdDbFieldPtr textFieldOf(const OdDbMText* mtext, OdDb::OpenMode mode) {
  if (!mtext->hasFields()) return OdDbFieldPtr();
  OdDbObjectPtr object = mtext->openFieldByName(OdString(kMTextTextField), mode);
  if (object.isNull()) return OdDbFieldPtr();
  OdDbFieldPtr field = OdDbFieldPtr::cast(object.get());
  if (field.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbField::desc());
  return field;
}

// Contents that an older file held as text of the drawing's code page take the code pages of
// their fonts. The loaders decode with the drawing's page only, so this is the one decoding by
// font. With a "TEXT" field its code is decoded alike and the contents show it anew.
void recodeContents(OdDbMText* self) {
  OdDbMTextImpl* impl = OdDbMTextImpl::getImpl(self);
  const OdDbObjectId style = impl->effectiveStyleId();
  // An entry of another class counts as no field here, while textFieldOf throws for it.
  OdDbFieldPtr field = self->hasFields()
                           ? OdDbFieldPtr::cast(self->openFieldByName(OdString(kMTextTextField), OdDb::kForWrite).get())
                           : OdDbFieldPtr();
  if (!field.isNull()) {
    const OdString code = field->storedFieldCode();
    const OdString decoded = decodeTextForStyleCodePage(code, impl->m_pDatabase, style);
    // When the field's code needs no decoding, the contents it shows are left as loaded too.
    if (decoded == code) return;
    const bool textField = field->evaluatorId() == OdString(OD_T("_text"));
    // The children are preserved because the decoded code still names them by their markers. The
    // new code has to be set before the contents are taken from the field, or they would show the
    // old text.
    field->setFieldCode(decoded, OdDbField::kPreserveChildren | (textField ? OdDbField::kTextField : 0));
    impl->contents = field->getFieldCode(OdDbField::kEvaluatedText);
    return;
  }
  impl->contents = decodeTextForStyleCodePage(impl->contents, impl->m_pDatabase, style);
}

// Every child of one field goes, in order, to the end of another's list and is owned by it. An
// entry that does not open as a field keeps its place, so that the numbers stay in step.
void moveChildFields(OdDbField* from, OdDbField* to) {
  // The two lists run in parallel: children has a null where the entry does not open as a field,
  // and listed then gives the id that keeps the place.
  const OdArray<OdDbObjectId> children = childFieldSlots(from);
  const OdArray<OdDbObjectId> listed = from->childFieldIds();
  for (unsigned i = 0; i < children.size(); ++i) {
    const OdDbObjectId id = children[i].isNull() ? listed[i] : children[i];
    to->childFieldList().append(id);
    // An entry that is not a field keeps its owner, and the target field must not become its own
    // owner.
    if (children[i].isNull() || id == to->ownId()) continue;
    if (OdDbObjectPtr child = id.fetchObject(OdDb::kForWrite)) child->assignOwnerId(to->ownId());
  }
  // The source is emptied last, so that it no longer lists children that now belong to the other
  // field when the caller erases it.
  from->childFieldList().clear();
}

}  // namespace

OdString decodeUnicodeEscapes(const OdString& contents) {
  // Built aside and made a string once: appending to a string copies it whole each time.
  std::u16string out;
  const int n = contents.getLength();
  const OdChar* text = contents.c_str();
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    OdUInt16 code = 0;
    OdChar unit = text[i];
    // An escape is seven units long: six are skipped here and the seventh by the loop, so
    // "\U+0041" becomes "A". A backslash that starts no such escape is copied as it stands.
    if (unit == u'\\' && parseUnicodeEscape(text + i, code, n - i)) {
      unit = static_cast<OdChar>(code);
      i += 6;
    }
    // Zero units are dropped, whether they stood in the text or came from an escape such as
    // "\U+0000", so the result holds no terminator in its middle.
    if (unit) out.push_back(unit);
  }
  return OdString(out.data(), static_cast<int>(out.size()));
}

// ---------------------------------------------------------------------------------------------
// Save.

void OdDbMTextImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::downgradeForSave(object, format, version);
  OdDbMText* self = dynamic_cast<OdDbMText*>(object);
  if (!self || m_id.isNull() || version <= 16) return;
  object->upgradeToWrite();
  XDataWriter w;
  startFromObject(w, object);
  // Stays false when only contents records are written: these live in the extension dictionary,
  // and the extended data then need not be replaced.
  bool wrote = false;

  if (m_columns.type != 0) {
    // The layout is made anew before the column count, heights and texts are read from it, so that
    // the blocks and the column entities agree with the present contents.
    dropCache();
    ensureFragments();
    w.marker(kColumnInfo.begin);
    w.int16(75, static_cast<OdInt16>(m_columns.type));
    w.int16(79, m_columns.autoHeight ? 1 : 0);
    w.int16(76, static_cast<OdInt16>(m_columns.count));
    w.int16(78, m_columns.flowReversed ? 1 : 0);
    w.real(48, m_columns.width);
    w.real(49, m_columns.gutter);
    // The count is stored in 16 bits. Capping it also caps the loop below, so the count and the
    // items written agree: 40000 heights give the count 32767 and as many items.
    const OdInt16 n = static_cast<OdInt16>(std::min<unsigned>(m_columns.heights.size(), 0x7FFF));
    if (!m_columns.autoHeight && n != 0) {
      // The heights follow the count as bare 1040 items without tags, so the reader depends on
      // this count to find the next tag.
      w.int16(50, n);
      for (OdInt16 i = 0; i < n; ++i) w.add(OdResBuf::newWithDouble(1040, m_columns.heights[static_cast<unsigned>(i)]));
    }
    w.marker(kColumnInfo.end);
    wrote = true;
    // The split has to come before the list below is written, because it fills entityIds with the
    // columns it creates.
    if (!m_columns.texts.isEmpty()) splitColumns(self);
    if (!m_columns.entityIds.isEmpty()) {
      w.marker(kColumnList.begin);
      // The count includes this MText: with two column entities it is 3, followed by two handles.
      w.int16(47, static_cast<OdInt16>(m_columns.entityIds.size() + 1));
      for (unsigned i = 0; i < m_columns.entityIds.size(); ++i) {
        w.add(OdResBuf::newWithObjectId(1005, m_columns.entityIds[i]));
      }
      w.marker(kColumnList.end);
      // splitColumns appends to this list, so ids left here would be listed again by the next
      // save.
      m_columns.entityIds.clear();
      // The drawing lists the objects saved with round-trip data.
      if (m_pDatabase) addToRecomposeSet(m_pDatabase, m_id);
    }
  }
  // A quick search first; the comparison after it keeps a match that is no strike code from
  // producing a record.
  if (version <= 29 && contents.indexOfText(OD_T("\\K")) >= 0) {
    const OdString simplified = withoutStrikeCodes(contents);
    if (simplified != contents) {
      // The checksum is taken of the simplified text, because that is what the entity will hold
      // when the file is loaded.
      writeContentsRecord(object, kRecord2013, wideTextChecksum(simplified), contents);
      contents = simplified;
    }
  }
  // Style 1 and factor 1.0 are the defaults that resetBlock also sets. A value at its default is
  // left out of the block, and with both at their defaults there is no block.
  if (version <= 21 && (lineSpacingFactor != 1.0 || lineSpacingStyle != 1)) {
    w.marker(kLineSpacing.begin);
    if (lineSpacingStyle != 1) w.int16(73, lineSpacingStyle);
    if (lineSpacingFactor != 1.0) w.real(44, lineSpacingFactor);
    w.marker(kLineSpacing.end);
    wrote = true;
  }
  if (version <= 23) {
    if (m_background.flags & MTextBackground::kFilled) {
      w.marker(kBackground.begin);
      w.int32(91, m_background.flags);
      w.real(46, m_background.borderScale);
      w.int32(64, static_cast<OdInt32>(m_background.fillColor.rawValue()));
      w.text(65, m_background.fillColor.colorName());
      w.text(66, m_background.fillColor.bookName());
      w.int32(442, static_cast<OdInt32>(m_background.transparency));
      w.marker(kBackground.end);
      wrote = true;
    }
    if (needsFlattening(contents, m_pDatabase)) {
      const OdString full = m_contentsBeforeRestore.isEmpty() ? contents : m_contentsBeforeRestore;
      const OdAnsiString encodedFull = encodeMTextForCodePages(full, m_pDatabase, effectiveStyleId());
      OdString flat;
      flattenContents(flat);
      contents = flat;
      const OdAnsiString encodedFlat = encodeMTextForCodePages(flat, m_pDatabase, effectiveStyleId());
      // The sum is taken of the flat text in its encoded form, since upgradeAfterLoad sums the
      // narrow form of the contents before it recodes them.
      writeContentsRecord(object, kRecordOld, narrowTextChecksum(encodedFlat),
                          OdString(encodedFull.c_str(), encodedFull.length(), mtextDrawingCodePage(m_pDatabase)));
    }
  }
  // Set when a load swapped in the text of a record. That swap is turned round here: the present
  // contents go to the record, and the earlier text, whose checksum is the key, goes back to the
  // entity.
  if (version <= 25 && !m_contentsBeforeRestore.isEmpty()) {
    writeContentsRecord(object, kRecord2008, narrowTextChecksum(narrowForm(m_contentsBeforeRestore, m_pDatabase)),
                        contents);
    contents = m_contentsBeforeRestore;
  }
  // Written for every version that gets this far. The loader applies it below version 26 and
  // otherwise just removes the block.
  if (std::fabs(definedHeight) > kRoundTripTol) {
    w.marker(kDefinedHeight.begin);
    w.real(46, definedHeight);
    w.marker(kDefinedHeight.end);
    wrote = true;
  }
  if (wrote && !w.head.isNull()) {
    // Extended data refers to its application by a registered name, so the name is registered
    // before the data is attached.
    OdXDataLookups::registerApp(m_pDatabase, OdString(kAcad));
    object->replaceXData(w.head.get());
  }
  // Contents and location may have changed above, so fragments laid out from the old ones must not
  // be kept.
  dropCache();
  setFlags(kGraphicsChanged, false);
}

void OdDbMTextImpl::splitColumns(OdDbMText* self) {
  // A "TEXT" field is cut with the columns: each column gets a field of its column text holding
  // the children that text names.
  OdDbFieldPtr removed;
  if (self->hasFields()) {
    const OdDbObjectId fieldId = self->fieldIdByName(OdString(kMTextTextField));
    if (!fieldId.isNull()) {
      // removed keeps hold of the field after it is detached, because its child slots are read
      // below and its presence decides how the column texts are used.
      removed = OdDbFieldPtr::cast(fieldId.fetchObject(OdDb::kForRead).get());
      self->removeFieldByName(OdString(kMTextTextField));
      self->dropEmptyExtensionDictionary();
    }
  }
  const OdArray<OdDbObjectId> children = removed.isNull() ? OdArray<OdDbObjectId>() : childFieldSlots(removed.get());
  const auto columnField = [&](OdDbObject* host, const OdString& text) {
    return attachPartField(host, fieldCodePart(text, children), true);
  };
  // The box shrinks from all columns to the first one, and its left edge must stay where it is.
  // With 3 columns of width 10 and gutter 2 the total is 34: a centred location moves by (10 - 34)
  // / 2 = -12, a right-aligned one by -24. mergeColumns adds the same amounts back.
  const double n = static_cast<double>(m_columns.count), cw = m_columns.width, g = m_columns.gutter;
  const double total = (n - 1.0) * g + n * cw;
  if (centredAttachment(attachment))
    location += xDirection * ((cw - total) / 2.0);
  else if (rightAlignedAttachment(attachment))
    location += xDirection * (cw - total);
  const OdDbObjectId owner = ownerIdFromStub();
  OdSmartPtr<OdDbBlockTableRecord> block =
      owner.isNull() ? OdSmartPtr<OdDbBlockTableRecord>()
                     : OdSmartPtr<OdDbBlockTableRecord>::cast(owner.fetchObject(OdDb::kForWrite).get());
  // Starts from the shifted location, so each column lies one width and one gutter from the one
  // before. The step is taken at the top of the loop, so a column that could not be added still
  // keeps its space.
  OdGePoint3d at = location;
  for (unsigned i = 1; i < m_columns.texts.size() && !block.isNull(); ++i) {
    at += xDirection * (g + cw);
    OdDbMTextPtr column = OdDbMText::createObject();
    column->copyContentsFrom(self);
    OdDbMTextImpl* c = getImpl(column.get());
    // The copy brings this MText's column data along. It is cleared to make a plain MText;
    // mergeColumns also takes in and erases only those of column type 0.
    c->m_columns = MTextColumns();
    c->location = at;
    c->contents = m_columns.texts[i];
    c->dropCache();
    const OdDbObjectId id = block->addEntity(column.get());
    if (id.isNull()) continue;
    m_columns.entityIds.append(id);
    // With a field the column text is field code, not text to show. The field is attached once the
    // column is in the block, and its evaluated text then replaces the contents set above.
    if (!removed.isNull())
      c->contents = columnField(column.get(), m_columns.texts[i])->getFieldCode(OdDbField::kEvaluatedText);
  }
  if (!removed.isNull() && !m_columns.texts.isEmpty()) {
    // This MText keeps the first column. Without a field, a single column text leaves the contents
    // as they are.
    contents = columnField(self, m_columns.texts[0])->getFieldCode(OdDbField::kEvaluatedText);
  } else if (m_columns.texts.size() > 1) {
    contents = m_columns.texts[0];
  }
}

// ---------------------------------------------------------------------------------------------
// Load.

bool OdDbMTextImpl::restoreContentsFromXrecord(int version, bool& restored, const OdDbXrecord* record) {
  // The answer tells whether the record is done with and may be erased, which is so even when its
  // checksum does not match; restored tells whether the contents were replaced. Only a record
  // without items answers false.
  OdResBufPtr chain;
  record->itemChain(chain, m_pDatabase);
  if (chain.isNull()) return false;
  double stored = 0.0;
  OdString text;
  std::size_t guard = 0;
  for (OdResBufPtr item = chain; !item.isNull() && guard < kMostRoundTripItems; item = item->next(), ++guard) {
    if (item->typeCode() == 40)
      stored = item->doubleValue();
    else if (item->typeCode() == 1)
      text += item->stringValue();
  }
  if (text.isEmpty()) return true;
  // Versions above 26 are compared by the wide checksum alone. Older ones are first compared by
  // the narrow one, because their contents were stored as text of a code page.
  if (version > 26) {
    if (std::fabs(stored - wideTextChecksum(contents)) <= kRoundTripTol) {
      contents = text;
      restored = true;
    }
    return true;
  }
  // Zero stands for no checksum taken on load. The narrow sum is then made from the contents as
  // they are now, which may already have been recoded.
  double reference = loadChecksum;
  if (reference == 0.0) reference = narrowTextChecksum(narrowForm(contents, m_pDatabase));
  if (std::fabs(stored - reference) <= kRoundTripTol ||
      std::fabs(stored - wideTextChecksum(contents)) <= kRoundTripTol) {
    // The simplified text is kept so that a later save to an older version can put it back in the
    // entity.
    m_contentsBeforeRestore = contents;
    contents = text;
    restored = true;
  }
  return true;
}

void OdDbMTextImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::upgradeAfterLoad(object, format, version);
  OdDbMText* self = dynamic_cast<OdDbMText*>(object);
  if (!self) return;
  if (m_pDatabase)
    odDbDropLinkOfWrongKind(m_pDatabase, OdString(OD_T("text style link")), m_id, m_styleId,
                            OD_T("AcDbTextStyleTableRecord"), m_pDatabase->getTEXTSTYLE());
  // The checksum has to be taken before the recoding, which can change the text that the record's
  // checksum is compared with.
  if (version < 27 && format == 0) {
    loadChecksum = narrowTextChecksum(narrowForm(contents, m_pDatabase));
    recodeContents(self);
  }
  restoreContentsRecords(object, version);
  // The narrow checksum has served its purpose and must not be used for a later record;
  // restoreXDataBlocks sets a wide one if it gets that far.
  loadChecksum = 0.0;
  restoreXDataBlocks(self, format, version);
  if (m_columns.type == 2) {
    // The reference width is brought down to one column with the left edge kept in place. With a
    // reference width of 34 and a column width of 10, d is 24: a centred location moves back by
    // 12, a right-aligned one by 24. For other attachments both the width and the location stay.
    double d = referenceWidth - m_columns.width;
    if (std::fabs(d) > kRoundTripTol && (centredAttachment(attachment) || rightAlignedAttachment(attachment))) {
      if (centredAttachment(attachment)) d /= 2.0;
      if (std::fabs(d) > kRoundTripTol) {
        referenceWidth = m_columns.width;
        location -= xDirection * d;
      }
    }
  }
  // Decoding comes after restoring and merging: the checksums are compared with the text as
  // loaded, escapes included, and text taken from records and columns is decoded along with the
  // rest.
  contents = decodeUnicodeEscapes(contents);
  dropCache();
  setFlags(kGraphicsChanged, false);
}

void OdDbMTextImpl::restoreContentsRecords(OdDbObject* object, int version) {
  if (object->extensionDictionaryId().isNull()) return;
  object->upgradeToWrite();
  bool restored = false;
  if (OdDbXrecordPtr record = contentsRecord(object, kRecord2013)) {
    // The record goes once it was examined, whether or not its text was used; one without items
    // stays.
    if (restoreContentsFromXrecord(version, restored, record.get())) eraseEntry(object, kRecord2013);
    if (OdDbXrecordPtr strike = contentsRecord(object, kRecordStrike)) {
      OdResBufPtr chain;
      strike->itemChain(chain, m_pDatabase);
      std::size_t guard = 0;
      for (OdResBufPtr item = chain; !item.isNull() && guard < kMostRoundTripItems; item = item->next(), ++guard) {
        if (item->typeCode() != 340) continue;
        // Only entities of this MText's own making: an id from the file could name anything.
        const OdDbObjectId id = item->objectIdValue(m_pDatabase);
        // This MText's own id is skipped so that the record cannot make it erase itself.
        if (id.isNull() || id == m_id) continue;
        OdDbObjectPtr named = id.fetchObject(OdDb::kForWrite);
        if (named.isNull()) continue;
        if (!named->asEntity()) throw OdError_NotThatKindOfClass(named->classDescriptor(), OdDbEntity::desc());
        if (named->recordedOwnerId() == m_id) named->setErasedState(true);
      }
      eraseEntry(object, kRecordStrike);
    }
  } else {
    if (OdDbXrecordPtr record = contentsRecord(object, kRecord2008))
      if (restoreContentsFromXrecord(version, restored, record.get())) eraseEntry(object, kRecord2008);
    if (OdDbXrecordPtr record = contentsRecord(object, kRecordOld)) {
      // When the 2008 record has restored the contents, this one is erased unread: its checksum
      // belongs to the simplified text that has just been replaced.
      if (restored || restoreContentsFromXrecord(version, restored, record.get())) eraseEntry(object, kRecordOld);
    }
  }
  // Restored contents of such versions are text of the drawing's code page too.
  if (restored && version <= 26)
    if (OdDbMText* self = dynamic_cast<OdDbMText*>(object)) recodeContents(self);
  if (!object->extensionDictionaryId().isNull()) object->dropEmptyExtensionDictionary();
}

void OdDbMTextImpl::restoreXDataBlocks(OdDbMText* self, int format, int version) {
  static const OdString acad(kAcad);
  // The names the blocks begin with, for a look at the entry's bytes before any chain is built.
  static const char* const kBlockBegins[] = {"MTEXTBEGIN", "ACAD_MTEXT_BBRT", "ACAD_MTEXT_COLUMN_INFO_BEGIN",
                                             "ACAD_MTEXT_COLUMNS_BEGIN", "ACAD_MTEXT_DEFINED_HEIGHT_BEGIN"};
  OdDbXDataEntry entry;
  if (!m_pXData || !m_pXData->findEntryByName(acad, entry, m_pDatabase)) return;
  Items items;
  bool changed = false, lineSpacingSeen = false, backgroundSeen = false;
  bool columnsRead = false;
  // If none of the names occurs, items stays empty and no chain is built, but the column checks
  // after the loop still run.
  if (entry.mayHoldText(1000, kBlockBegins, sizeof kBlockBegins / sizeof *kBlockBegins)) {
    OdResBufPtr chain = self->xDataFor(acad);
    if (chain.isNull()) return;
    // Starts after the 1001 item that names the application; a new one is made when the chain is
    // rebuilt.
    for (OdResBufPtr item = chain->next(); !item.isNull() && items.size() < kMostRoundTripItems; item = item->next())
      items.push_back(item);
  }
  // After a block is removed the index stays, because the next item has moved into its place.
  for (std::size_t at = 0; at < items.size();) {
    const OdResBufPtr& item = items[at];
    if (item->typeCode() != 1000) {
      ++at;
      continue;
    }
    const OdString name = item->stringValue();
    const MTextXDataBlock* block = nullptr;
    bool apply = false;
    // The first line spacing block counts, and likewise the first background block; repeats are
    // removed without being read.
    if (name == kLineSpacing.begin) {
      block = &kLineSpacing;
      apply = !lineSpacingSeen;
      lineSpacingSeen = true;
    } else if (name == kBackground.begin) {
      block = &kBackground;
      apply = !backgroundSeen && version < 24;
      backgroundSeen = true;
    } else if (name == kColumnInfo.begin) {
      block = &kColumnInfo;
      apply = true;
    } else if (name == kColumnList.begin) {
      block = &kColumnList;
      apply = true;
    } else if (name == kDefinedHeight.begin) {
      block = &kDefinedHeight;
      apply = version < 26;
    }
    if (!block) {
      ++at;
      continue;
    }
    // Found before reading, so that a block whose reading throws is still removed up to its end
    // marker.
    std::size_t end = skipBlock(items, at, block->end);
    if (apply) {
      const OdInt16 savedStyle = lineSpacingStyle;
      const double savedFactor = lineSpacingFactor;
      try {
        end = readBlock(items, at, *block);
        // Set after the reading, so a list that threw does not lead to a merge.
        if (block == &kColumnList) columnsRead = true;
      } catch (const OdError&) {
        resetBlock(*block);
      }
      // The file's own line spacing wins in versions that hold it, and in DXF.
      if (block == &kLineSpacing && (version > 21 || format == 1)) {
        lineSpacingStyle = savedStyle;
        lineSpacingFactor = savedFactor;
      }
    }
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(at), items.begin() + static_cast<std::ptrdiff_t>(end));
    changed = true;
  }
  // Without column entities, heights that are missing or start below half the text height leave no
  // columns to lay out, so the type is cleared. For a text height of 2.5 the limit is 1.25.
  if (version < 24 && m_columns.type == 2 && !m_columns.autoHeight && m_columns.entityIds.isEmpty() &&
      (m_columns.heights.isEmpty() || m_columns.heights[0] < textHeight / 2.0))
    m_columns.type = 0;
  // Merging waits until the blocks are read, because it needs the count, width and gutter from the
  // column information, which could stand after the list.
  if (m_columns.type != 0 && columnsRead && !m_columns.entityIds.isEmpty()) mergeColumns(self, format, version);
  m_columns.entityIds.clear();
  // Taken after the merge, so that it covers the contents with the column texts in them.
  loadChecksum = wideTextChecksum(contents);
  if (!changed) return;
  self->upgradeToWrite();
  OdResBufPtr head = OdResBuf::newWithString(1001, acad);
  OdResBufPtr last = head;
  for (const OdResBufPtr& item : items) {
    // A kept item still points to its old neighbour, which may belong to a removed block. The link
    // is cut first, so that the new chain holds the kept items alone.
    item->linkNext(nullptr);
    last = last->linkNext(item.get());
  }
  self->replaceXData(head.get());
}

// Answers the index after the end marker. Values are stored as they are read, so an error halfway
// leaves some of them set, and the caller then resets the block.
std::size_t OdDbMTextImpl::readBlock(const std::vector<OdResBufPtr>& items, std::size_t at,
                                     const MTextXDataBlock& block) {
  if (&block == &kLineSpacing)
    return readTagged(items, at, block.end, [&](OdInt16 tag, std::size_t& i) {
      // Tag 74 is known, but its value is only checked for its type and dropped.
      if (tag == 44)
        lineSpacingFactor = valueOf(items, i, 1040).doubleValue();
      else if (tag == 73)
        lineSpacingStyle = valueOf(items, i, 1070).int16Value();
      else if (tag == 74)
        valueOf(items, i, 1070);
      else
        return false;
      return true;
    });
  if (&block == &kBackground) {
    OdString colorName, bookName;
    const std::size_t end = readTagged(items, at, block.end, [&](OdInt16 tag, std::size_t& i) {
      switch (tag) {
        case 46: m_background.borderScale = valueOf(items, i, 1040).doubleValue(); return true;
        case 64:
          m_background.fillColor.setRawValue(static_cast<OdUInt32>(valueOf(items, i, 1071).int32Value()));
          return true;
        case 65: colorName = valueOf(items, i, 1000).stringValue(); return true;
        case 66: bookName = valueOf(items, i, 1000).stringValue(); return true;
        case 91: m_background.flags = static_cast<OdUInt8>(valueOf(items, i, 1071).int32Value()); return true;
        case 442: m_background.transparency = static_cast<OdUInt32>(valueOf(items, i, 1071).int32Value()); return true;
        default: return false;
      }
    });
    // The names come in two separate items but are set together, after the raw value, so they are
    // held until the block has been read.
    if (!colorName.isEmpty()) m_background.fillColor.setNames(colorName, bookName);
    return end;
  }
  if (&block == &kDefinedHeight)
    return readTagged(items, at, block.end, [&](OdInt16 tag, std::size_t& i) {
      if (tag != 46) return false;
      definedHeight = valueOf(items, i, 1040).doubleValue();
      return true;
    });
  if (&block == &kColumnInfo)
    return readTagged(items, at, block.end, [&](OdInt16 tag, std::size_t& i) {
      switch (tag) {
        case 48: m_columns.width = valueOf(items, i, 1040).doubleValue(); return true;
        case 49: m_columns.gutter = valueOf(items, i, 1040).doubleValue(); return true;
        case 50: {
          const OdInt16 n = valueOf(items, i, 1070).int16Value();
          // Reads as many bare values as the count says: a count of 3 takes three 1040 items, and
          // a shorter run throws at the first item of another type.
          for (OdInt16 k = 0; k < n; ++k) m_columns.heights.append(valueOf(items, i, 1040).doubleValue());
          return true;
        }
        case 75: m_columns.type = valueOf(items, i, 1070).int16Value(); return true;
        case 76: m_columns.count = valueOf(items, i, 1070).int16Value(); return true;
        case 78: m_columns.flowReversed = valueOf(items, i, 1070).int16Value() == 1; return true;
        case 79: m_columns.autoHeight = valueOf(items, i, 1070).int16Value() == 1; return true;
        default: return false;
      }
    });
  // The column list: tags and the handles of the column entities.
  std::size_t i = at + 1;
  // The handles have no tags in front of them, so readTagged does not fit here.
  while (i < items.size() && !isMarker(items[i], block.end)) {
    const OdResBufPtr& item = items[i++];
    if (item->typeCode() == 1070) {
      // Steps over the count written with tag 47; the handles themselves decide how many columns
      // there are.
      valueOf(items, i, 1070);
      continue;
    }
    if (item->typeCode() != 1005) throw OdError(eInvalidResBuf);
    const OdDbObjectId id = item->objectIdValue(m_pDatabase);
    if (!id.isNull()) m_columns.entityIds.append(id);
  }
  return i < items.size() ? i + 1 : i;
}

// A block that failed halfway goes back to defaults instead of keeping a mixture of old and new
// values. The two column blocks describe one thing, so a failure in either clears the columns as a
// whole.
void OdDbMTextImpl::resetBlock(const MTextXDataBlock& block) {
  if (&block == &kLineSpacing) {
    lineSpacingStyle = 1;
    lineSpacingFactor = 1.0;
  } else if (&block == &kBackground) {
    m_background = MTextBackground();
    m_background.fillColor = OdCmColor();
  } else if (&block == &kColumnInfo || &block == &kColumnList) {
    m_columns = MTextColumns();
  }
}

void OdDbMTextImpl::mergeColumns(OdDbMText* self, int format, int version) {
  // The MTexts being merged: a column list that names one of them again (itself, or an MText
  // that merges the one naming it) is not followed.
  static thread_local std::set<OdDbObjectId> merging;
  struct Scope {
    OdDbObjectId id;
    explicit Scope(const OdDbObjectId& own) : id(own) { merging.insert(own); }
    // Done in the destructor because the kind checks below throw, and an id left in the set would
    // keep this MText from being merged on that thread again.
    ~Scope() { merging.erase(id); }
  } scope(m_id);
  OdDbFieldPtr merged = textFieldOf(self, OdDb::kForWrite);
  OdString mergedCode = merged.isNull() ? OdString() : merged->storedFieldCode();
  m_columns.texts.clear();
  // The first entry is this MText's own part. With a field the list holds field code, not shown
  // text, which is also what splitColumns cuts the field from.
  m_columns.texts.append(merged.isNull() ? contents : mergedCode);
  const OdDbObjectId owner = ownerIdFromStub();
  std::set<OdDbObjectId> seen;
  for (unsigned i = 0; i < m_columns.entityIds.size(); ++i) {
    const OdDbObjectId id = m_columns.entityIds[i];
    // insert answers false in its second member for an id met before, so a handle listed twice
    // adds its text once.
    if (id == m_id || merging.count(id) || !seen.insert(id).second) continue;
    OdDbObjectPtr object = id.fetchObject(OdDb::kForWrite);
    if (object.isNull()) continue;
    OdDbMText* column = dynamic_cast<OdDbMText*>(object.get());
    if (!column) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbMText::desc());
    // Comes before the column's type and contents are read. It may start a merge in the column
    // itself, which the set above keeps from coming back here.
    column->notifyStubOnce(format, version, nullptr);
    // Only an MText made for the round trip is erased: a column of no columns of its own, in
    // the block of this MText.
    if (column->recordedOwnerId() != owner || getImpl(column)->m_columns.type != 0) continue;
    const OdString text = column->rawContents();
    OdDbFieldPtr columnField = merged.isNull() ? OdDbFieldPtr() : textFieldOf(column, OdDb::kForWrite);
    // A column without a field of its own adds its plain text, also when the merged text is field
    // code.
    if (columnField.isNull() || columnField->ownId() == merged->ownId()) {
      m_columns.texts.append(text);
    } else {
      // The column's children follow the merged field's, their markers renumbered to match.
      const OdString code =
          shiftChildMarkers(columnField->storedFieldCode(), static_cast<unsigned>(merged->childCount()));
      // Has to follow the renumbering, which takes the child count before it grows: if the merged
      // field has 3 children, the column's markers go up by 3, matching the places its children
      // get here.
      moveChildFields(columnField.get(), merged.get());
      mergedCode += code;
      m_columns.texts.append(code);
      column->OdDbObject::removeFieldById(columnField->ownId());
      columnField->setErasedState(true);
    }
    contents += text;
    column->setErasedState(true);
  }
  // Set once after the loop, when the children of the columns are in the list and the code names
  // them by their new numbers.
  if (!merged.isNull()) merged->setFieldCode(mergedCode, OdDbField::kPreserveChildren | OdDbField::kTextField);
  m_columns.entityIds.clear();
  // Reverses the shift made by splitColumns: in its example of 3 columns a centred location moves
  // by +12 and a right-aligned one by +24.
  const double n = static_cast<double>(m_columns.count), cw = m_columns.width, g = m_columns.gutter;
  const double total = (n - 1.0) * g + n * cw;
  if (centredAttachment(attachment))
    location += xDirection * ((total - cw) / 2.0);
  else if (rightAlignedAttachment(attachment))
    location += xDirection * (total - cw);
}
