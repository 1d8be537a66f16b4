// Dimension variables through versions that cannot hold them: extended data of "ACAD_DSTYLE_"
// applications for R2000 to R2004, round-trip groups for R14 and older and for versions before
// R2010. The values come from files, so every item's type is checked before it is read and every
// walk is bounded.

#include "database/tables/OdDbDimStyleRoundTrip.h"

#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbTextHooks.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/object/OdDbObject.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "database/xdata/OdXDataLookups.h"
#include "database/xdata/OdBinaryData.h"
#include "runtime/errors/OdError.h"

namespace {

using Impl = OdDbDimStyleTableRecordImpl;

// Extended data of one application holds at most 16 KB, and a round-trip xrecord is bounded the
// same way in practice; a walk longer than this follows a broken chain.
constexpr int kMaxItems = 1 << 16;

// Each name is shared by one put and one take method below, and so is the marker number used with
// it. The names go into files, so changing one leaves the data of existing drawings unread.
const OdChar kTextFillApp[] = OD_T("ACAD_DSTYLE_DIMTEXT_FILL");
const OdChar kDimextEnabledApp[] = OD_T("ACAD_DSTYLE_DIMEXT_ENABLED");
const OdChar kDimextLengthApp[] = OD_T("ACAD_DSTYLE_DIMEXT_LENGTH");
const OdChar kJogAngleApp[] = OD_T("ACAD_DSTYLE_DIMJOGGED_JOGANGLE_SYMBOL");
const OdChar kArcSymbolApp[] = OD_T("ACAD_DSTYLE_DIMARC_LENGTH_SYMBOL");
const OdChar kLinetypeApp[] = OD_T("ACAD_DSTYLE_DIM_LINETYPE");
const OdChar kExt1LinetypeApp[] = OD_T("ACAD_DSTYLE_DIM_EXT1_LINETYPE");
const OdChar kExt2LinetypeApp[] = OD_T("ACAD_DSTYLE_DIM_EXT2_LINETYPE");
// Group names are written as spelled here and compared without regard to case in groupKind().
const OdChar kR14Group[] = OD_T("ACADR14ROUNDTRIP");
const OdChar kR2010Group[] = OD_T("ACADR2010ROUNDTRIP");

OdResBufPtr int16Item(int code, OdInt16 value) { return OdResBuf::newWithInt16(code, value); }
OdResBufPtr realItem(int code, double value) { return OdResBuf::newWithDouble(code, value); }
// Extended data refers to an object by its handle under code 1005; idOf() turns the value back
// into an id on loading.
OdResBufPtr handleItem(const OdDbObjectId& id) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(1005);
  item->setHandleValue(id.handleValue());
  return item;
}

// Replaces the application's data on the record by (1001 name) and the items.
void storeStyleXData(const Impl* impl, OdDbObject* record, const OdChar* app,
                     std::initializer_list<OdResBufPtr> items) {
  // The application name has to be registered in a database, so a record outside one gets no
  // extended data.
  if (!impl->m_pDatabase) return;
  const OdString name(app);
  // Extended data may only use application names that the drawing registers, hence the
  // registration before the data is attached.
  OdXDataLookups::registerApp(impl->m_pDatabase, name);
  OdResBufPtr head = OdResBuf::newWithString(1001, name);
  OdResBufPtr last = head;
  // linkNext() gives back the item just linked, which becomes the new tail.
  for (const OdResBufPtr& item : items) last = last->linkNext(item.get());
  record->replaceXData(head.get());
}

// A marker item: a 16- or 32-bit integer.
bool markerOf(const OdResBufPtr& item, OdInt32& marker) {
  if (item.isNull()) return false;
  // The group code decides which getter fits: a 1070 item is read as 16 bits and a 1071 item as 32
  // bits. An item of another kind yields false and is never read as a number.
  switch (dxfGroupCodeValueType(item->typeCode())) {
    case OdDxfCode::kInteger16: marker = item->int16Value(); return true;
    case OdDxfCode::kInteger32: marker = item->int32Value(); return true;
    default: return false;
  }
}

// The one value after the application's marker goes to apply when the marker is the expected one;
// found data is removed in every case. A value of the wrong type leaves the variable as it was.
template <class Apply>
void takeOneValue(OdDbObject* record, const OdChar* app, int expectedMarker, Apply apply) {
  const OdString name(app);
  OdResBufPtr data = record->xDataFor(name);
  if (data.isNull()) return;
  OdResBufPtr key = data->next();
  OdInt32 marker = 0;
  // Just the first marker and value pair is examined; later pairs of the application are ignored.
  if (markerOf(key, marker) && marker == expectedMarker) {
    OdResBufPtr value = key->next();
    if (!value.isNull()) {
      try {
        apply(value.get());
      } catch (const OdError_InvalidResBuf&) {
      }
    }
  }
  // A chain holding nothing but the 1001 name clears that application's data, so the member is the
  // one place that keeps the value after loading.
  record->replaceXData(OdResBuf::newWithString(1001, name).get());
}

// A reference of a file: resolved in the database without making a stub.
OdDbObjectId idOf(const OdResBuf* value, OdDbDatabase* database) {
  // Raised as the same error as a badly typed value, so takeOneValue() catches it, keeps the old
  // reference and still removes the data.
  if (!database) throw OdError_InvalidResBuf();
  return value->objectIdValue(database);
}

// The DIMTFILLCLR chunk: six 32-bit little-endian integers, the third the colour's raw value.
OdBinaryData textFillChunk(const OdCmColor& color) {
  OdBinaryData chunk;
  // Six words give 24 bytes, with the colour in bytes 8 to 11. A raw value of 0xC3010203 is laid
  // down there as 03 02 01 C3.
  const OdUInt32 words[] = {24, 1, color.rawValue(), 0, 0, 0};
  for (OdUInt32 word : words)
    for (int shift = 0; shift < 32; shift += 8) chunk.append(static_cast<OdUInt8>(word >> shift));
  return chunk;
}

// The raw colour of a chunk; false when it is too short to hold one.
bool rawColorOfChunk(const OdBinaryData& chunk, OdUInt32& raw) {
  // Twelve is the offset 8 of the colour plus its four bytes; whatever follows is not needed.
  if (chunk.size() < 12) return false;
  raw = 0;
  // Going from byte 11 down to byte 8 puts the last byte on top, so 03 02 01 C3 becomes 0xC3010203
  // again.
  for (int b = 3; b >= 0; --b) raw = (raw << 8) | chunk[static_cast<OdBinaryData::size_type>(8 + b)];
  return true;
}

// ---- Round-trip groups

class GroupBuilder {
 public:
  // The group's opening is built at once, but nothing reaches the record before park(). A builder
  // that never gets a pair is simply dropped with its items.
  explicit GroupBuilder(const OdChar* name) {
    m_head = OdResBuf::newWithString(102, OdString(name));
    m_last = m_head->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("DSTYLE"))).get());
    m_last = m_last->linkNext(OdResBuf::newWithString(1002, OdString(OD_T("{"))).get());
  }
  // The value item is already built when this is called, even if the condition is false; it is
  // then discarded. A pair is two linked items, the 1070 variable code first.
  void add(bool when, int code, const OdResBufPtr& value) {
    if (!when) return;
    m_last = m_last->linkNext(OdResBuf::newWithInt16(1070, static_cast<OdInt16>(code)).get());
    m_last = m_last->linkNext(value.get());
    ++m_pairs;
  }
  // The closed group, parked in the record's xrecord; nothing without a pair.
  void park(OdDbObject* record) {
    // Without this test a style whose variables all hold their defaults would still get an empty
    // group.
    if (m_pairs == 0) return;
    m_last->linkNext(OdResBuf::newWithString(1002, OdString(OD_T("}"))).get());
    odDbParkRoundTripItems(record, m_head.get());
  }

 private:
  // The head keeps the 102 item that park() hands over, while the second pointer follows the tail
  // so that appending needs no walk.
  OdResBufPtr m_head;
  OdResBufPtr m_last;
  int m_pairs = 0;
};

// Groups refer to objects by id under code 340, unlike the 1005 handles of extended data.
OdResBufPtr idItem(const OdDbObjectId& id) { return OdResBuf::newWithObjectId(340, id); }
OdResBufPtr textItem(const OdString& text) { return OdResBuf::newWithString(0, text); }

// Each variable is added only when it differs from its default, the same value that
// writeDxfFields() leaves out for newer files. For example DIMDSEP 46, the full stop, adds
// nothing, while 44, the comma, adds the pair 278 and 44. A code added here needs its case in
// applyGroupPair().
void buildR14Group(const Impl* d, OdDbObject* record) {
  GroupBuilder group(kR14Group);
  group.add(d->m_DIMAZIN != 0, 79, int16Item(70, d->m_DIMAZIN));
  group.add(d->m_DIMALTRND != 0.0, 148, realItem(40, d->m_DIMALTRND));
  group.add(d->m_DIMADEC != 0, 179, int16Item(70, d->m_DIMADEC));
  group.add(d->m_DIMFRAC != 0, 276, int16Item(70, d->m_DIMFRAC));
  group.add(d->m_DIMLUNIT != 2, 277, int16Item(70, d->m_DIMLUNIT));
  group.add(d->m_DIMDSEP != 46, 278, int16Item(70, static_cast<OdInt16>(d->m_DIMDSEP)));
  group.add(d->m_DIMTMOVE != 0, 279, int16Item(70, d->m_DIMTMOVE));
  group.add(d->m_DIMATFIT != 3, 289, int16Item(70, d->m_DIMATFIT));
  group.add(!d->m_DIMLDRBLK.isNull(), 341, idItem(d->m_DIMLDRBLK));
  group.add(!d->m_DIMBLK.isNull(), 342, idItem(d->m_DIMBLK));
  group.add(!d->m_DIMBLK1.isNull(), 343, idItem(d->m_DIMBLK1));
  group.add(!d->m_DIMBLK2.isNull(), 344, idItem(d->m_DIMBLK2));
  group.add(d->m_DIMLWD != -2, 371, int16Item(70, static_cast<OdInt16>(d->m_DIMLWD)));
  group.add(d->m_DIMLWE != -2, 372, int16Item(70, static_cast<OdInt16>(d->m_DIMLWE)));
  group.park(record);
}

void buildR2010Group(const Impl* d, OdDbObject* record) {
  GroupBuilder group(kR2010Group);
  // The flag is filed as 1 whatever nonzero value the field has; a flag of 0 is expressed by
  // leaving the pair out.
  group.add(d->m_DIMTXTDIRECTION != 0, 294, int16Item(70, 1));
  group.add(d->m_DIMALTMZF != 100.0, 295, realItem(40, d->m_DIMALTMZF));
  group.add(!d->m_DIMALTMZS.isEmpty(), 296, textItem(d->m_DIMALTMZS));
  group.add(d->m_DIMMZF != 100.0, 297, realItem(40, d->m_DIMMZF));
  group.add(!d->m_DIMMZS.isEmpty(), 298, textItem(d->m_DIMMZS));
  group.park(record);
}

// One pair of a group; a value of another type than the code's, or an unknown code, is passed over.
void applyGroupPair(Impl* d, int code, const OdResBuf* value) {
  // Two codes are in play: the variable's code from the 1070 item and the type code of the value
  // item itself. The variable is set only when the second fits the first.
  const int type = value->typeCode();
  // The plain 16-bit variables share one assignment through this pointer; a null pointer means
  // that the code belongs to one of the later switches.
  OdInt16* integers = nullptr;
  switch (code) {
    case 79: integers = &d->m_DIMAZIN; break;
    case 179: integers = &d->m_DIMADEC; break;
    case 276: integers = &d->m_DIMFRAC; break;
    case 277: integers = &d->m_DIMLUNIT; break;
    case 279: integers = &d->m_DIMTMOVE; break;
    case 289: integers = &d->m_DIMATFIT; break;
    default: break;
  }
  if (integers) {
    if (type == 70) *integers = value->int16Value();
    return;
  }
  switch (code) {
    case 278:
      // Going through the unsigned type avoids sign extension: an item of -8192 becomes the
      // character 57344 (0xE000).
      if (type == 70) d->m_DIMDSEP = static_cast<OdChar>(static_cast<OdUInt16>(value->int16Value()));
      return;
    case 371:
      if (type == 70) d->m_DIMLWD = value->int16Value();
      return;
    case 372:
      if (type == 70) d->m_DIMLWE = value->int16Value();
      return;
    case 294:
      // Only exactly 1 switches the flag on; a 2 reads as 0.
      if (type == 70) d->m_DIMTXTDIRECTION = value->int16Value() == 1 ? 1 : 0;
      return;
    case 148:
      if (type == 40) d->m_DIMALTRND = value->doubleValue();
      return;
    case 295:
      if (type == 40) d->m_DIMALTMZF = value->doubleValue();
      return;
    case 297:
      if (type == 40) d->m_DIMMZF = value->doubleValue();
      return;
    case 296:
      if (type == 0) d->m_DIMALTMZS = value->stringValue();
      return;
    case 298:
      if (type == 0) d->m_DIMMZS = value->stringValue();
      return;
    default: break;
  }
  OdDbObjectId* reference = nullptr;
  switch (code) {
    case 341: reference = &d->m_DIMLDRBLK; break;
    case 342: reference = &d->m_DIMBLK; break;
    case 343: reference = &d->m_DIMBLK1; break;
    case 344: reference = &d->m_DIMBLK2; break;
    default: return;
  }
  // A reference can be resolved only in a database; without one the arrow keeps its value.
  if (type == 340 && d->m_pDatabase) *reference = value->objectIdValue(d->m_pDatabase);
}

bool isBracket(const OdResBufPtr& item) { return !item.isNull() && item->typeCode() == 1002; }

// Parses one group and moves the position past what it consumed, which is the extent that
// upgradeAfterLoad() cuts out of the chain. True means that the opening was complete, even when no
// pair followed.
bool readGroup(Impl* d, OdResBufPtr& position) {
  if (position.isNull()) return false;
  OdResBufPtr item = position->next();
  // The position now stands on the unexpected item, so the caller removes the 102 item alone and
  // looks at this one afresh.
  if (item.isNull() || item->typeCode() != 1000) {
    position = item;
    return false;
  }
  item = item->next();
  // Any 1002 item passes as the opening; its text is not compared with the brace.
  if (!isBracket(item)) {
    position = item;
    return false;
  }
  item = item->next();
  // The pairs end at the first item that is not a 1070 code. Since two items are consumed per
  // round, a value that happens to be a 1070 item is not mistaken for a code.
  for (int n = 0; !item.isNull() && item->typeCode() == 1070 && n < kMaxItems; ++n) {
    const int code = item->int16Value();
    OdResBufPtr value = item->next();
    // A code at the very end of the chain has no value; the group then counts as read up to the
    // end.
    if (value.isNull()) {
      item = value;
      break;
    }
    applyGroupPair(d, code, value.get());
    item = value->next();
  }
  // A missing closing bracket is tolerated: the group ends where its pairs end and the next item
  // stays in the chain.
  if (isBracket(item)) item = item->next();
  position = item;
  return true;
}

// Which group a 102 item opens: 1 for R14, 2 for R2010, 0 for none of them.
int groupKind(const OdResBuf* item) {
  if (item->typeCode() != 102) return 0;
  OdString name;
  // A 102 item whose value is no string belongs to somebody else and must not stop the load, so it
  // counts as no known group.
  try {
    name = item->stringValue();
  } catch (const OdError_InvalidResBuf&) {
    return 0;
  }
  if (name.compareIgnoringCase(kR14Group) == 0) return 1;
  if (name.compareIgnoringCase(kR2010Group) == 0) return 2;
  return 0;
}

}  // namespace

// Walks marker and value in steps of two, so a value equal to the marker is not taken for one. The
// first matching marker wins, and a match at the end of the chain gives null just as a missing
// marker does.
OdResBufPtr findDstyleXDataValue(const OdResBuf* chain, int marker) {
  if (!chain) return OdResBufPtr();
  OdResBufPtr item = chain->next();
  for (int n = 0; !item.isNull() && n < kMaxItems; ++n) {
    OdResBufPtr value = item->next();
    if (item->int16Value() == marker) return value;
    if (value.isNull()) break;
    item = value->next();
  }
  return OdResBufPtr();
}

// The answer matters for R14 only: upgradeAfterLoad() derives missing values itself when no such
// group was read.
bool readR14RoundTripList(OdDbDimStyleTableRecordImpl* record, OdResBufPtr& position) {
  return readGroup(record, position);
}

void readR2010RoundTripList(OdDbDimStyleTableRecordImpl* record, OdResBufPtr& position) { readGroup(record, position); }

namespace {

// Reads one value without changing the object, unlike the take methods. An object without data for
// the application gives a null chain, which findDstyleXDataValue() answers with null.
OdResBufPtr dstyleValue(const OdDbObject* object, const OdChar* app, int marker) {
  if (!object) throw OdError(eNullObjectPointer);
  object->requireReadable();
  OdResBufPtr data = object->xDataFor(OdString(app));
  return findDstyleXDataValue(data.get(), marker);
}

}  // namespace

double dimjagXDataValue(const OdDbObject* dimension) {
  OdResBufPtr value = dstyleValue(dimension, OD_T("ACAD_DSTYLE_DIMJAG"), 388);
  return value.isNull() ? 0.0 : value->doubleValue();
}

double dimjagOrDefault(const OdDbObject* dimension) {
  const double factor = dimjagXDataValue(dimension);
  // Anything within 1e-10 of zero counts as not set: 0.0 and 1e-12 give 1.5, while 2.0 and -2.0
  // are returned as they are.
  return std::fabs(factor) <= 1e-10 ? 1.5 : factor;
}

bool dimtalnXDataValue(const OdDbObject* object) {
  OdResBufPtr value = dstyleValue(object, OD_T("ACAD_DSTYLE_DIMTALN"), 392);
  return !value.isNull() && value->int16Value() != 0;
}

bool dimtalnOf(const OdDbObject* object) { return dimtalnXDataValue(object); }

// ---- The record's writers and readers

void Impl::putTextFillXData(OdDbObject* record) const {
  // Nothing is stored only when both variables have their defaults. If one differs, both pairs go
  // out, so a colour set while the fill is 0 is kept as well.
  if (m_DIMTFILL == 0 && m_DIMTFILLCLR.isByBlockColor()) return;
  OdResBufPtr chunk = OdResBuf::createWithTypeCode(1004);
  chunk->setBinaryChunkValue(textFillChunk(m_DIMTFILLCLR));
  storeStyleXData(this, record, kTextFillApp,
                  {int16Item(1070, 376), int16Item(1070, m_DIMTFILL), int16Item(1070, 377), chunk});
}
void Impl::putDimextEnabledXData(OdDbObject* record) const {
  // The switch is stored only when it is on, so absent data stands for off. The length below
  // follows the same switch and is not carried while it is off.
  if (m_DIMFXLON) storeStyleXData(this, record, kDimextEnabledApp, {int16Item(1070, 383), int16Item(1070, 1)});
}
void Impl::putDimextLengthXData(OdDbObject* record) const {
  if (m_DIMFXLON) storeStyleXData(this, record, kDimextLengthApp, {int16Item(1070, 378), realItem(1040, m_DIMFXL)});
}
void Impl::putJogAngleXData(OdDbObject* record) const {
  // The default angle of a quarter pi is compared exactly; any other value, however close, is
  // stored.
  if (m_DIMJOGANG != OdDbHv::kQuarterPi)
    storeStyleXData(this, record, kJogAngleApp, {int16Item(1070, 384), realItem(1040, m_DIMJOGANG)});
}
void Impl::putArcLengthSymbolXData(OdDbObject* record) const {
  if (m_DIMARCSYM != 0)
    storeStyleXData(this, record, kArcSymbolApp, {int16Item(1070, 379), int16Item(1070, m_DIMARCSYM)});
}
void Impl::putDimLinetypeXData(OdDbObject* record) const {
  if (!m_DIMLTYPE.isNull()) storeStyleXData(this, record, kLinetypeApp, {int16Item(1070, 380), handleItem(m_DIMLTYPE)});
}
void Impl::putExt1LinetypeXData(OdDbObject* record) const {
  if (!m_DIMLTEX1.isNull())
    storeStyleXData(this, record, kExt1LinetypeApp, {int16Item(1070, 381), handleItem(m_DIMLTEX1)});
}
void Impl::putExt2LinetypeXData(OdDbObject* record) const {
  if (!m_DIMLTEX2.isNull())
    storeStyleXData(this, record, kExt2LinetypeApp, {int16Item(1070, 382), handleItem(m_DIMLTEX2)});
}

// This application holds two pairs, so the walk covers them all and accepts them in either order.
// The handlers sit inside the loop: a bad fill value does not prevent the colour after it from
// being read.
void Impl::takeTextFillXData(OdDbObject* record) {
  const OdString name(kTextFillApp);
  OdResBufPtr data = record->xDataFor(name);
  if (data.isNull()) return;
  OdResBufPtr key = data->next();
  OdInt32 marker = 0;
  for (int n = 0; markerOf(key, marker) && n < kMaxItems; ++n) {
    OdResBufPtr value = key->next();
    if (value.isNull()) break;
    try {
      OdUInt32 raw = 0;
      if (marker == 376) {
        m_DIMTFILL = value->int16Value();
      } else if (marker == 377 && rawColorOfChunk(value->binaryChunkValue(), raw)) {
        // The colour is built in a local first; if setRawValue() raises, the member has not been
        // touched.
        OdCmColor color;
        color.setRawValue(raw);  // OdError 5 for a method outside the known ones
        m_DIMTFILLCLR = color;
      }
    } catch (const OdError_InvalidResBuf&) {
    } catch (const OdError& error) {
      // A colour no version writes: the variable keeps its value rather than failing the drawing.
      if (error.code() != eInvalidInput) throw;
    }
    key = value->next();
  }
  record->replaceXData(OdResBuf::newWithString(1001, name).get());
}
void Impl::takeDimextEnabledXData(OdDbObject* record) {
  takeOneValue(record, kDimextEnabledApp, 383, [this](const OdResBuf* v) { m_DIMFXLON = v->boolValue() ? 1 : 0; });
}
void Impl::takeDimextLengthXData(OdDbObject* record) {
  takeOneValue(record, kDimextLengthApp, 378, [this](const OdResBuf* v) { m_DIMFXL = v->doubleValue(); });
}
void Impl::takeJogAngleXData(OdDbObject* record) {
  takeOneValue(record, kJogAngleApp, 384, [this](const OdResBuf* v) { m_DIMJOGANG = v->doubleValue(); });
}
void Impl::takeArcLengthSymbolXData(OdDbObject* record) {
  takeOneValue(record, kArcSymbolApp, 379, [this](const OdResBuf* v) { m_DIMARCSYM = v->int16Value(); });
}
void Impl::takeDimLinetypeXData(OdDbObject* record) {
  takeOneValue(record, kLinetypeApp, 380, [this](const OdResBuf* v) { m_DIMLTYPE = idOf(v, m_pDatabase); });
}
void Impl::takeExt1LinetypeXData(OdDbObject* record) {
  takeOneValue(record, kExt1LinetypeApp, 381, [this](const OdResBuf* v) { m_DIMLTEX1 = idOf(v, m_pDatabase); });
}
void Impl::takeExt2LinetypeXData(OdDbObject* record) {
  takeOneValue(record, kExt2LinetypeApp, 382, [this](const OdResBuf* v) { m_DIMLTEX2 = idOf(v, m_pDatabase); });
}

// Before a save to an older version, the variables which that version has no field for are
// attached to the object in a form that survives there.
void Impl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbSymbolTableRecordImpl::downgradeForSave(object, format, version);
  // With round-trip data switched off, nothing is attached and those variables are not carried.
  if (!odDbSaveRoundTripOn(object)) return;
  // This range applies to DWG and DXF alike, because both writers leave these variables out up to
  // R2004.
  if (version >= OdDb::kDwgVersionAC1500 && version <= OdDb::kDwgVersionR2004) {
    putTextFillXData(object);
    putDimextEnabledXData(object);
    putDimextLengthXData(object);
    putJogAngleXData(object);
    putArcLengthSymbolXData(object);
    putDimLinetypeXData(object);
    putExt1LinetypeXData(object);
    putExt2LinetypeXData(object);
    odDbPutBackAfterSave(object);
  }
  if (format != 0) return;  // a DXF file holds every variable
  // The two tests overlap on purpose: a file of R14 or older gets both groups, one from R2000 to
  // R2007 just the second.
  if (version <= OdDb::kDwgVersionR14) buildR14Group(this, object);
  if (version <= OdDb::kDwgVersionR2007) buildR2010Group(this, object);
}

// Undoes downgradeForSave() and fills in what old files lack. The order matters: the group comes
// before the derived values, which are used only when no R14 group was read.
void Impl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbSymbolTableRecordImpl::upgradeAfterLoad(object, format, version);
  // The loaders read these texts in the drawing's code page; the style's font may imply another.
  if (version < OdDb::kDwgVersionR2007 && format == 0) {
    const auto decode = odDbTextHooks().decodeTextForStyleCodePage;
    // Decoding relies on DIMTXSTY, so it can happen only after the record's references have been
    // read.
    m_DIMPOST = decode(m_DIMPOST, m_pDatabase, m_DIMTXSTY);
    m_DIMAPOST = decode(m_DIMAPOST, m_pDatabase, m_DIMTXSTY);
  }
  bool r14GroupRead = false;
  {
    OdDbRoundTripReader reader(object);
    if (reader.hasContainer()) {
      // The last item that stays in the chain; null means that the run to be removed starts at the
      // chain's head.
      OdResBufPtr previous;
      OdResBufPtr item = reader.chain();
      for (int n = 0; !item.isNull() && n < kMaxItems; ++n) {
        const int kind = groupKind(item.get());
        if (kind == 0) {
          previous = item;
          item = item->next();
          continue;
        }
        // The group is cut out of the chain up to where its reading stopped.
        OdResBufPtr position = item;
        if (kind == 1)
          r14GroupRead = readR14RoundTripList(this, position) || r14GroupRead;
        else
          readR2010RoundTripList(this, position);
        int count = 0;
        // Counts the items from the 102 item up to where reading stopped. A group with one pair,
        // closed properly, has six: 102, 1000, 1002, the code, the value and 1002. readGroup()
        // advances by at least one item, so the loop makes progress.
        for (OdResBufPtr p = item; !p.isNull() && p.get() != position.get() && count < kMaxItems; p = p->next())
          ++count;
        reader.removeItems(previous, count);
        // The removed items can no longer be followed, so the walk resumes from the last kept item
        // or from the new head.
        item = previous.isNull() ? reader.chain() : previous->next();
      }
      reader.finish(true);
    }
  }
  if (!r14GroupRead && version <= OdDb::kDwgVersionR14) {
    // Files this old have no leader arrow of their own: it follows DIMBLK, or DIMBLK1 when DIMBLK
    // is null.
    m_DIMLDRBLK = m_DIMBLK.isNull() ? m_DIMBLK1 : m_DIMBLK;
    // R12 and older styles carry no unit format, so the drawing's LUNITS supplies it.
    if (version <= OdDb::kDwgVersionR12 && m_pDatabase) applyLegacyDimunit(m_pDatabase->getLUNITS());
  }
  // Run for every version up to R2004; where an application has no data, its method returns at
  // once and the variable stays as it was.
  if (version <= OdDb::kDwgVersionR2004) {
    takeTextFillXData(object);
    takeDimextEnabledXData(object);
    takeDimextLengthXData(object);
    takeJogAngleXData(object);
    takeArcLengthSymbolXData(object);
    takeDimLinetypeXData(object);
    takeExt1LinetypeXData(object);
    takeExt2LinetypeXData(object);
  }
}
