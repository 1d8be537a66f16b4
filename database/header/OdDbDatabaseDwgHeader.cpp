// The header variables section of a DWG file (R13 and later): the values one after the other, with no
// names, in an order fixed by the file version. Values go straight into the fields, without the
// setters' checks, notices or undo; the header audit catches bad values later.

#include "database/header/OdDbDatabaseDwgHeader.h"

#include "database/filers/OdDbFiledCounts.h"
#include "database/header/OdDbDwgHeaderLayout.h"

#include <algorithm>

#include "database/color/OdCmColor.h"
#include "database/xdata/OdBinaryData.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/entity/OdDbEntityLookups.h"
#include "database/tables/OdDbArrowBlocks.h"
#include "database/tables/OdDbLayerTableRecordLineweights.h"
#include "runtime/errors/OdError.h"

namespace {

using V = OdDb::DwgVersion;

// A value of the sequence that nothing keeps.
struct Unused {};

// The readers evaluate filer->readX() before calling this, so the filer moves on whether or not
// the value is kept. The field's own assignment does the conversion.
template <typename Field, typename Value>
void store(Field& field, const Value& value) {
  field = value;
}
// Chosen over the general form for an Unused place: the value has been read to keep the sequence
// in step and is dropped here.
template <typename Value>
void store(Unused&, const Value&) {}

// The filings of the layout, one reader each.
template <typename F>
void readBool(OdDbDwgFiler* filer, F& field) {
  store(field, filer->readBool() ? 1 : 0);
}
template <typename F>
void readInt8(OdDbDwgFiler* filer, F& field) {
  store(field, filer->readInt8());
}
template <typename F>
void readUInt8(OdDbDwgFiler* filer, F& field) {
  store(field, filer->readUInt8());
}
template <typename F>
void readUInt8Flag(OdDbDwgFiler* filer, F& field) {
  // Any nonzero byte becomes 1, so a stored 4 is kept as 1.
  store(field, filer->readUInt8() ? 1 : 0);
}
template <typename F>
void readInt16(OdDbDwgFiler* filer, F& field) {
  store(field, filer->readInt16());
}
template <typename F>
void readInt16LowByte(OdDbDwgFiler* filer, F& field) {
  // The cast to unsigned comes before the mask, so the result lies in 0 to 255: 0x0105 gives 5,
  // and -1 gives 255.
  store(field, OdUInt16(filer->readInt16()) & 0xFF);
}
template <typename F>
void readInt32(OdDbDwgFiler* filer, F& field) {
  store(field, filer->readInt32());
}
template <typename F>
void readInt64(OdDbDwgFiler* filer, F& field) {
  store(field, filer->readInt64());
}
// The numbers as stored: one that is not finite stays so, for the load to take as absent.
template <typename F>
void readDouble(OdDbDwgFiler* filer, F& field) {
  store(field, readStoredDouble(filer));
}
template <typename F>
void readString(OdDbDwgFiler* filer, F& field) {
  store(field, filer->readString());
}
template <typename F>
void readHandle(OdDbDwgFiler* filer, F& field) {
  store(field, OdUInt64(filer->readHandle()));
}
template <typename F>
void readHardPointer(OdDbDwgFiler* filer, F& field) {
  store(field, filer->readHardPointerRef());
}
template <typename F>
void readHardOwner(OdDbDwgFiler* filer, F& field) {
  store(field, filer->readHardOwnerRef());
}
template <typename F>
void readPoint2d(OdDbDwgFiler* filer, F& field) {
  store(field, readStoredPoint2d(filer));
}
template <typename F>
void readPoint3d(OdDbDwgFiler* filer, F& field) {
  store(field, readStoredPoint3d(filer));
}
template <typename F>
void readDirection(OdDbDwgFiler* filer, F& field) {
  // A direction is filed as a point, so it is read as one and its three numbers are carried over
  // without being normalized.
  const OdGePoint3d p = readStoredPoint3d(filer);
  store(field, OdGeVector3d(p.x, p.y, p.z));
}
// A colour is read into its field, which keeps what the reading leaves alone.
void readColor(OdDbDwgFiler* filer, OdCmColor& field) { field.readDwg(filer); }
// A date of the file: day number, then milliseconds; a day has no more than 86399999 of them.
void readDate(OdDbDwgFiler* filer, OdJulianDateTime& field) {
  const OdUInt32 day = OdUInt32(filer->readInt32());
  OdUInt32 millis = OdUInt32(filer->readInt32());
  // A day has 24 * 60 * 60 * 1000 = 86400000 milliseconds. A larger count is held at the last one
  // and does not carry into the day number; a negative count, being huge once unsigned, ends there
  // too.
  if (millis >= 86400000u) millis = 86399999u;
  OdJulianDateTime date;
  date.setDayAndMillis(day, millis);
  field = date;
}

// The packed flags word of version 22 and later.
void readPackedFlags(OdDbDwgFiler* filer, OdDbHeaderVariables& h) {
  // Taken as unsigned so that the shifts below bring in no sign bits. For example, 0x2A3D gives
  // lineweight index 29 (CELWEIGHT -1), ENDCAPS 1, JOINSTYLE 0, LWDISPLAY 0, XEDIT 1, EXTNAMES 1,
  // PSTYLEMODE 1 and OLESTARTUP 0.
  const OdUInt32 flags = OdUInt32(filer->readInt32());
  h.CELWEIGHT = dwgLineweightFromIndex(flags & 0x1F);
  h.ENDCAPS = OdInt32((flags >> 5) & 3);
  h.JOINSTYLE = OdInt32((flags >> 7) & 3);
  // This bit and the next are inverted, set for off: a word of zero turns LWDISPLAY and XEDIT on
  // and the flags after them off. writePackedFlags has to invert the same two.
  h.LWDISPLAY = (flags & 0x200) ? 0 : 1;
  h.XEDIT = (flags & 0x400) ? 0 : 1;
  h.EXTNAMES = (flags & 0x800) ? 1 : 0;
  h.PSTYLEMODE = (flags & 0x2000) ? 1 : 0;
  h.OLESTARTUP = (flags & 0x4000) ? 1 : 0;
}

// The R14 settings that later files keep in other dimension variables.
void readLegacyDimfit(OdDbDwgFiler* filer, OdDimensionInfo& d) { d.applyLegacyDimfit(filer->readUInt8()); }
// Both legacy readers take the whole OdDimensionInfo and not one field, because the old number has
// no field of its own and is translated into others.
void readLegacyDimunit(OdDbDwgFiler* filer, OdDimensionInfo& d) { d.applyLegacyDimunit(filer->readInt16()); }

// What the layout's places and conditions name.
// The application settings that R14 and older files hold in their header.
struct HostSettings {
  // These starting values are what gets written when no application services can be reached. On
  // reading, the struct belongs to a local context and nothing here passes it on to the
  // application.
  bool BLIPMODE = false;
  bool ATTREQ = true;
  bool ATTDIA = false;
  bool DELOBJ = true;
  OdInt16 DRAGMODE = 2;
  OdInt16 OSMODE = 37;
  OdInt16 COORDS = 1;
  OdInt16 PICKSTYLE = 1;
};

// The layout's conditions and places are macros that receive this context by name, so a member
// they use must have the same name here and in WriteContext. The references let the readers store
// straight into the database. It is filled by position, so the member order must match the braces
// in readDwgHeaderSequence.
struct ReadContext {
  OdDbDatabaseImpl& db;
  OdDbHeaderVariables& h;
  OdDbDatabaseImpl::RoundTripValues& kept;
  OdDbDwgHeaderExtras& extras;
  OdInt32 version;
  bool fileFiler;
  Unused unused;
  OdDbObjectId unusedId;
  HostSettings host;
};

}  // namespace

// Turns a packed index into a lineweight: 7 gives 25, 23 gives 211, and 31 gives -3. Indexes 24 to
// 27 give 0, as does anything above 31. The parameter is unsigned, so a negative argument counts
// as too large and cannot reach in front of the table.
OdInt32 dwgLineweightFromIndex(OdUInt32 index) {
  static const OdInt16 table[32] = {0,  5,   9,   13,  15,  18,  20,  25,  30, 35, 40, 50, 53, 60, 70, 80,
                                    90, 100, 106, 120, 140, 158, 200, 211, 0,  0,  0,  0,  -1, -1, -2, -3};
  return index < 32 ? table[index] : 0;
}

void readDwgHeaderSequence(OdDbDatabaseImpl& db, OdDbDwgFiler* filer, OdDbDwgHeaderExtras& extras) {
  // The version and the kind of filer are asked for once, before the first value, so all
  // conditions of the layout are judged on the same answers.
  ReadContext c{
      db, db.m_header, db.m_roundTrip, extras, filer->fileVersion(), filer->kindOfFiler() == OdDbFiler::kFileFiler, {},
      {}, {}};
// The filing's name is pasted onto the function name: Int16 becomes readInt16(filer, place). A new
// kind of filing therefore needs both a read and a write function of that name.
#define ODDB_DWGHV_READ(when, filing, place, name) \
  if (ODDB_DWGHV_WHEN(when, c)) read##filing(filer, ODDB_DWGHV_PLACE(place, c, name));
  // Each row of the layout becomes one if statement, run in the layout's order. A row whose
  // condition fails consumes nothing. The file carries no names, so one wrong condition would
  // shift the values after it into the wrong fields.
  ODDB_DWG_HEADER_LAYOUT(ODDB_DWGHV_READ)
#undef ODDB_DWGHV_READ
}

OdResult OdDbDatabaseImpl::readDwgHeaderVariables(OdDbDwgFiler* filer, OdString* blockNames) {
  OdDbDwgHeaderExtras extras;
  // A filer error leaves by exception: the fields read up to then keep their new values, while
  // m_currentVxRecordId and blockNames are still untouched.
  readDwgHeaderSequence(*this, filer, extras);
  m_currentVxRecordId = extras.viewportEntityHeader;
  // The caller passes null when it does not want the arrow names; otherwise the pointer must lead
  // to three strings, for DIMBLK, DIMBLK1 and DIMBLK2 in that order.
  if (blockNames) {
    for (int i = 0; i < 3; ++i) blockNames[i] = extras.blockNames[i];
  }
  return eOk;
}

namespace {

// The writing twins of the readers, filing by filing. A value that nothing keeps goes out as the
// filing's zero.
template <typename F>
OdInt32 intOf(const F& field) {
  return OdInt32(field);
}
// A plain function wins over a template that matches equally well, so an Unused place comes here
// and never reaches the cast, which would not compile.
inline OdInt32 intOf(const Unused&) { return 0; }
template <typename F>
double doubleOf(const F& field) {
  return double(field);
}
inline double doubleOf(const Unused&) { return 0.0; }

template <typename F>
void writeBool(OdDbDwgFiler* filer, const F& field) {
  filer->writeBool(intOf(field) != 0);
}
template <typename F>
void writeInt8(OdDbDwgFiler* filer, const F& field) {
  filer->writeInt8(OdInt8(intOf(field)));
}
template <typename F>
void writeUInt8(OdDbDwgFiler* filer, const F& field) {
  filer->writeUInt8(OdUInt8(intOf(field)));
}
template <typename F>
void writeUInt8Flag(OdDbDwgFiler* filer, const F& field) {
  filer->writeUInt8(intOf(field) != 0 ? 1 : 0);
}
template <typename F>
void writeInt16(OdDbDwgFiler* filer, const F& field) {
  filer->writeInt16(OdInt16(intOf(field)));
}
template <typename F>
void writeInt16LowByte(OdDbDwgFiler* filer, const F& field) {
  // The high byte goes out as zero, so a field of 0x0105 is written as 5, the value
  // readInt16LowByte would have kept.
  filer->writeInt16(OdInt16(intOf(field) & 0xFF));
}
template <typename F>
void writeInt32(OdDbDwgFiler* filer, const F& field) {
  filer->writeInt32(intOf(field));
}
template <typename F>
void writeInt64(OdDbDwgFiler* filer, const F& field) {
  // Cast directly and not through intOf, which would cut the value to 32 bits.
  filer->writeInt64(OdInt64(field));
}
// The attribute quiets the compiler when the layout has no unkept value of this filing; an unused
// plain function in an unnamed namespace draws a warning, which an unused template does not.
[[maybe_unused]] inline void writeInt64(OdDbDwgFiler* filer, const Unused&) { filer->writeInt64(0); }
template <typename F>
void writeDouble(OdDbDwgFiler* filer, const F& field) {
  filer->writeDouble(doubleOf(field));
}
void writeString(OdDbDwgFiler* filer, const OdString& field) { filer->writeString(field); }
[[maybe_unused]] void writeString(OdDbDwgFiler* filer, const Unused&) { filer->writeString(OdString()); }
template <typename F>
void writeHandle(OdDbDwgFiler* filer, const F& field) {
  // Handles, directions, colours and dates have no overload for Unused on the writing side. A
  // layout row that keeps nothing for one of these filings compiles for reading but needs such an
  // overload here first.
  filer->writeHandle(OdObjectHandle(OdUInt64(field)));
}
void writeHardPointer(OdDbDwgFiler* filer, const OdDbObjectId& field) { filer->writeHardPointerRef(field); }
[[maybe_unused]] void writeHardPointer(OdDbDwgFiler* filer, const Unused&) {
  // A null reference is still written, since the reader will take one at this place.
  filer->writeHardPointerRef(OdDbObjectId());
}
void writeHardOwner(OdDbDwgFiler* filer, const OdDbObjectId& field) { filer->writeHardOwnerRef(field); }
[[maybe_unused]] void writeHardOwner(OdDbDwgFiler* filer, const Unused&) { filer->writeHardOwnerRef(OdDbObjectId()); }
void writePoint2d(OdDbDwgFiler* filer, const OdGeFlatPoint& field) { filer->writePoint2d(field); }
[[maybe_unused]] void writePoint2d(OdDbDwgFiler* filer, const Unused&) { filer->writePoint2d(OdGeFlatPoint()); }
void writePoint3d(OdDbDwgFiler* filer, const OdGePoint3d& field) { filer->writePoint3d(field); }
[[maybe_unused]] void writePoint3d(OdDbDwgFiler* filer, const Unused&) { filer->writePoint3d(OdGePoint3d()); }
void writeDirection(OdDbDwgFiler* filer, const OdGeVector3d& field) {
  filer->writePoint3d(OdGePoint3d(field.x, field.y, field.z));
}
void writeColor(OdDbDwgFiler* filer, const OdCmColor& field) { field.writeDwg(filer); }
void writeDate(OdDbDwgFiler* filer, const OdJulianDateTime& field) {
  // The day goes first and the milliseconds second, as readDate takes them. No limit is applied
  // here; that happens on reading.
  filer->writeInt32(OdInt32(field.julianDay()));
  filer->writeInt32(OdInt32(field.milliseconds()));
}

void writePackedFlags(OdDbDwgFiler* filer, const OdDbHeaderVariables& h) {
  // The mask keeps an index outside 0 to 31 from spilling into the ENDCAPS bits above it.
  OdUInt32 flags = OdUInt32(OdDbLayerLineweights::lineweightToIndex(h.CELWEIGHT)) & 0x1F;
  // Two bits each: ENDCAPS 2 adds 0x40 and JOINSTYLE 1 adds 0x80. A larger value loses its upper
  // bits, so 5 is written as 1.
  flags |= (OdUInt32(h.ENDCAPS) & 3) << 5;
  flags |= (OdUInt32(h.JOINSTYLE) & 3) << 7;
  // Inverted as in readPackedFlags: these two bits are set when the variable is off.
  if (!h.LWDISPLAY) flags |= 0x200;
  if (!h.XEDIT) flags |= 0x400;
  if (h.EXTNAMES) flags |= 0x800;
  if (h.PSTYLEMODE) flags |= 0x2000;
  if (h.OLESTARTUP) flags |= 0x4000;
  filer->writeInt32(OdInt32(flags));
}

void writeLegacyDimfit(OdDbDwgFiler* filer, const OdDimensionInfo& d) {
  filer->writeUInt8(OdUInt8(d.legacyDimfitValue()));
}
void writeLegacyDimunit(OdDbDwgFiler* filer, const OdDimensionInfo& d) { filer->writeInt16(d.legacyDimunitValue()); }

// The same member names as ReadContext, so that one layout serves both directions, but with const
// references: a layout place cannot change the database while it is written.
struct WriteContext {
  const OdDbDatabaseImpl& db;
  const OdDbHeaderVariables& h;
  const OdDbDatabaseImpl::RoundTripValues& kept;
  const OdDbDwgHeaderExtras& extras;
  OdInt32 version;
  bool fileFiler;
  Unused unused;
  OdDbObjectId unusedId;
  HostSettings host;
};

// Gathers the application's current settings at the time of writing, since the database does not
// hold them.
HostSettings hostSettingsOf(const OdDbDatabaseImpl& db) {
  HostSettings values;
  // A database implementation without its OdDbDatabase, or a database without services, is written
  // with the defaults of HostSettings.
  const OdDbHostAppServices* services = db.m_pDatabase ? db.m_pDatabase->appServices() : nullptr;
  if (!services) return values;
  values.BLIPMODE = services->getBLIPMODE();
  values.ATTREQ = services->getATTREQ();
  values.ATTDIA = services->getATTDIA();
  values.DELOBJ = services->getDELOBJ();
  values.DRAGMODE = services->getDRAGMODE();
  values.OSMODE = services->getOSMODE();
  values.COORDS = services->getCOORDS();
  values.PICKSTYLE = services->getPICKSTYLE();
  return values;
}

}  // namespace

void writeDwgHeaderSequence(const OdDbDatabaseImpl& db, OdDbDwgFiler* filer, const OdDbDwgHeaderExtras& extras) {
  const WriteContext c{
      db, db.m_header, db.m_roundTrip,    extras, filer->fileVersion(), filer->kindOfFiler() == OdDbFiler::kFileFiler,
      {}, {},          hostSettingsOf(db)};
// Built from the same layout rows as the reading macro, with the same condition and place, so a
// change to the layout reaches both directions at once and the two stay in step.
#define ODDB_DWGHV_WRITE(when, filing, place, name) \
  if (ODDB_DWGHV_WHEN(when, c)) write##filing(filer, ODDB_DWGHV_PLACE(place, c, name));
  ODDB_DWG_HEADER_LAYOUT(ODDB_DWGHV_WRITE)
#undef ODDB_DWGHV_WRITE
}

void writeDwgHeaderTail(OdDbDwgFiler* filer) {
  const OdInt32 version = filer->fileVersion();
  // Older versions have no tail, so nothing is written, and readDwgHeaderTail returns at the same
  // test.
  if (version < V::kDwgVersionAC1013) return;
  // The number, types and order of these zeros must match the reads in readDwgHeaderTail: four
  // 16-bit values, then from version 24 on two 32-bit values and a bool.
  for (int i = 0; i < 4; ++i) filer->writeInt16(0);
  if (version >= V::kDwgVersion24) {
    filer->writeInt32(0);
    filer->writeInt32(0);
    filer->writeBool(false);
  }
}

void OdDbDatabaseImpl::writeDwgHeaderVariables(OdDbDwgFiler* filer) const {
  OdDbDwgHeaderExtras extras;
  OdDbDatabase* database = m_pDatabase;
  // Looked up afresh, because readDwgHeaderVariables does not keep the paper space id that it
  // read. Without a database the id stays null.
  if (database) extras.paperSpaceBlock = odDbEntityLookups::paperSpace(database);
  extras.viewportEntityHeader = m_currentVxRecordId;
  if (filer->fileVersion() <= V::kDwgVersionR14) {
    // R14 and older name the arrow blocks by text.
    const OdDbObjectId* arrows[3] = {&m_DIMBLK, &m_DIMBLK1, &m_DIMBLK2};
    // Same order as the strings that readDwgHeaderVariables hands out. For later versions this
    // loop is skipped and the names stay empty.
    for (int i = 0; i < 3; ++i) extras.blockNames[i] = arrowNameOfBlock(*arrows[i]);
  }
  writeDwgHeaderSequence(*this, filer, extras);
}

void readDwgHeaderTail(OdDbDwgFiler* filer) {
  const OdInt32 version = filer->fileVersion();
  if (version < V::kDwgVersionAC1013) return;
  // The tail's values are dropped anyway, so one that stops early costs nothing, and the header
  // variables read before it remain good.
  try {
    for (int i = 0; i < 4; ++i) filer->readInt16();
    if (version >= V::kDwgVersion24) {
      filer->readInt32();
      filer->readInt32();
      filer->readBool();
    }
  } catch (const OdError& error) {
    // The bare throw passes the original exception on with its own type, which throwing a copy of
    // error would cut down to OdError.
    if (error.code() != eObjectImproperlyRead) throw;
  }
}

void writeResBufToDwgFiler(OdDbDwgFiler* filer, const OdResBuf* item) {
  const int code = item->typeCode();
  // The code goes first because the reader derives from it which kind of value follows.
  filer->writeInt16(OdInt16(code));
  switch (dxfGroupCodeValueType(code)) {
    case OdDxfCode::kUnknown:
      // A code without a value type goes out alone, except for the colour. On the way back
      // readResBufValueOfCode accepts such a bare code only if it is -6, -5 or -3.
      if (code == 5011) item->colorValue().writeDwg(filer);
      return;
    case OdDxfCode::kName:
    case OdDxfCode::kString:
    case OdDxfCode::kLayerName: filer->writeString(item->stringValue()); return;
    case OdDxfCode::kBool: filer->writeBool(item->boolValue()); return;
    case OdDxfCode::kInteger8: filer->writeInt8(item->int8Value()); return;
    case OdDxfCode::kInteger16: filer->writeInt16(item->int16Value()); return;
    case OdDxfCode::kInteger32: filer->writeInt32(item->int32Value()); return;
    case OdDxfCode::kDouble:
    case OdDxfCode::kAngle: filer->writeDouble(item->doubleValue()); return;
    case OdDxfCode::kPoint: filer->writePoint3d(item->pointValue()); return;
    case OdDxfCode::kBinaryChunk: {
      const OdBinaryData& bytes = item->binaryChunkValue();
      // The length is always written, so an empty chunk is a single zero, and its data pointer is
      // not asked for.
      filer->writeInt32(OdInt32(bytes.length()));
      if (bytes.length()) filer->writeBytes(bytes.getPtr(), bytes.length());
      return;
    }
    case OdDxfCode::kHandle:
    // A handle item is written as a soft pointer reference, so it comes back holding an object id
    // and not the text it had.
    case OdDxfCode::kSoftPointerId: filer->writeSoftPointerRef(item->objectIdValue(filer->targetDatabase())); return;
    // Despite the type's name this is a plain handle value and not a reference, so no database is
    // needed. The reader uses readHandle to match.
    case OdDxfCode::kObjectId: filer->writeHandle(item->handleFieldValue()); return;
    case OdDxfCode::kHardPointerId: filer->writeHardPointerRef(item->objectIdValue(filer->targetDatabase())); return;
    case OdDxfCode::kSoftOwnershipId: filer->writeSoftOwnerRef(item->objectIdValue(filer->targetDatabase())); return;
    case OdDxfCode::kHardOwnershipId: filer->writeHardOwnerRef(item->objectIdValue(filer->targetDatabase())); return;
    case OdDxfCode::kInteger64: filer->writeInt64(item->int64Value()); return;
    default: return;
  }
}

// The 16-bit code keeps its sign when widened to int, so the negative codes compare correctly with
// -6, -5 and -3.
OdResBufPtr readResBufFromDwgFiler(OdDbDwgFiler* filer) { return readResBufValueOfCode(filer, filer->readInt16()); }

OdResBufPtr readResBufValueOfCode(OdDbDwgFiler* filer, int code) {
  const int type = dxfGroupCodeValueType(code);
  // Refused before any of the value is read: without a type there is no telling how long the value
  // is, and the items after it could not be found.
  if (type == OdDxfCode::kUnknown && code != OdResBuf::kRtColor && code != -6 && code != -5 && code != -3)
    throw OdError(eInvalidGroupCode);
  OdResBufPtr rb = OdResBuf::createWithTypeCode(code);
  switch (type) {
    case OdDxfCode::kName:
    case OdDxfCode::kString:
    case OdDxfCode::kLayerName: rb->setStringValue(filer->readString()); break;
    case OdDxfCode::kBool: rb->setBoolValue(filer->readBool()); break;
    case OdDxfCode::kInteger8: rb->setInt8Value(filer->readInt8()); break;
    case OdDxfCode::kInteger16: rb->setInt16Value(filer->readInt16()); break;
    case OdDxfCode::kInteger32: rb->setInt32Value(filer->readInt32()); break;
    case OdDxfCode::kInteger64: rb->setInt64Value(filer->readInt64()); break;
    case OdDxfCode::kDouble:
    case OdDxfCode::kAngle: rb->setDoubleValue(filer->readDouble()); break;
    case OdDxfCode::kPoint: rb->setPointValue(filer->readPoint3d()); break;
    case OdDxfCode::kBinaryChunk: {
      // A negative length is refused here, so the casts to unsigned below cannot turn one into a
      // huge count.
      const OdInt32 length = static_cast<OdInt32>(filed::readDwgItemCount(filer, 8));
      // Grown as the bytes arrive, so a false length in a short filer fails before it costs memory.
      OdBinaryData bytes;
      OdUInt32 done = 0;
      while (done < static_cast<OdUInt32>(length)) {
        // At most 65536 bytes a turn: a length of 150000 is read as 65536, 65536 and 18928. A
        // length of zero skips the loop and leaves an empty chunk.
        const OdUInt32 n = std::min<OdUInt32>(static_cast<OdUInt32>(length) - done, 1u << 16);
        // The array must grow before its pointer is taken, and the pointer is taken anew each
        // turn, because growing may move the bytes.
        bytes.resize(done + n);
        filer->readBytes(bytes.asArrayPtr() + done, n);
        done += n;
      }
      rb->setBinaryChunkValue(bytes);
      break;
    }
    case OdDxfCode::kHandle:
    case OdDxfCode::kSoftPointerId: rb->setObjectIdValue(filer->readSoftPointerRef()); break;
    case OdDxfCode::kObjectId: rb->setHandleValue(filer->readHandle()); break;
    case OdDxfCode::kHardPointerId: rb->setObjectIdValue(filer->readHardPointerRef()); break;
    case OdDxfCode::kSoftOwnershipId: rb->setObjectIdValue(filer->readSoftOwnerRef()); break;
    case OdDxfCode::kHardOwnershipId: rb->setObjectIdValue(filer->readHardOwnerRef()); break;
    default:
      // Of the codes without a value type that passed the check above, only the colour has
      // something to read; -6, -5 and -3 return an item with its code alone.
      if (code == OdResBuf::kRtColor) {
        OdCmColor color;
        color.readDwg(filer);
        rb->setColorValue(color);
      }
      break;
  }
  return rb;
}
