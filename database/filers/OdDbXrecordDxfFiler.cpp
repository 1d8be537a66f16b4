/*
 * Lets code written for DXF groups read and extend an xrecord, with one result buffer item
 * standing for one group. Reading is a loop: atDataSectionEnd, then nextGroupCode, which takes the
 * next item from the iterator and keeps it as the current one, then a typed read that converts
 * that item. The typed reads do not move the iterator, so the order of groups hangs on
 * nextGroupCode alone. Each write builds an item and passes it to the xrecord through append, with
 * no buffering and no closing call.
 */
#include "database/filers/OdDbXrecordDxfFiler.h"

#include <algorithm>

#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

// The constructor is protected, so filers are made here, through the wrapper class that supplies
// the reference counting.
OdSmartPtr<OdDbXrecDxfFiler> OdDbXrecDxfFiler::createObject(OdDbXrecord* xrecord, OdDbDatabase* database) {
  return OdRxObjectImpl<OdDbXrecDxfFiler>::createObject(xrecord, database);
}

OdDbXrecDxfFiler::OdDbXrecDxfFiler(OdDbXrecord* xrecord, OdDbDatabase* database)
    : m_xrecord(xrecord), m_database(database) {
  // Tested before the iterator is asked for, since that call goes through the pointer.
  if (!xrecord) throw OdError(eNullObjectPointer);
  m_iterator = xrecord->makeIterator();
}

// An xrecord has no file position, controller or precision setting, so this call and those down to
// isAtSubclassMarker throw and leave the reading state alone. Code that tests for subclass markers
// cannot run over this filer.
OdResult OdDbXrecDxfFiler::currentStatus() const { throw OdError(eNotApplicable); }
void OdDbXrecDxfFiler::changeStatus(OdResult) { throw OdError(eNotApplicable); }
void OdDbXrecDxfFiler::attachController(OdDbFilerController*) { throw OdError(eNotApplicable); }
void OdDbXrecDxfFiler::seekTo(OdInt64, OdInt32) { throw OdError(eNotApplicable); }
OdUInt64 OdDbXrecDxfFiler::position() { throw OdError(eNotApplicable); }
int OdDbXrecDxfFiler::doublePrecision() const { throw OdError(eNotApplicable); }
void OdDbXrecDxfFiler::setDoublePrecision(int) { throw OdError(eNotApplicable); }
bool OdDbXrecDxfFiler::atNextObjectStart() { throw OdError(eNotApplicable); }
bool OdDbXrecDxfFiler::atXdataStart() { throw OdError(eNotApplicable); }
bool OdDbXrecDxfFiler::isAtSubclassMarker(const OdString&) { throw OdError(eNotApplicable); }

OdDb::DwgVersion OdDbXrecDxfFiler::fileVersion(OdInt32* maintenanceVersion) const {
  // Both answers are constants and do not depend on the database; the argument may be null when
  // the caller does not want the second one.
  if (maintenanceVersion) *maintenanceVersion = 8;
  return static_cast<OdDb::DwgVersion>(31);
}

bool OdDbXrecDxfFiler::atDataSectionEnd() {
  // A replayed item is still to be handed out, even when the iterator already stands past the last
  // one.
  if (m_replay) return false;
  return m_iterator.isNull() || m_iterator->atEnd();
}

int OdDbXrecDxfFiler::nextGroupCode() {
  if (m_replay) {
    // The iterator was moved on when the item was first taken, so a replay hands out m_current
    // again and leaves the iterator alone.
    m_replay = 0;
  } else {
    // Past the end there is no item: callers ask atDataSectionEnd first.
    if (m_iterator.isNull() || m_iterator->atEnd()) throw OdError(eEndOfOject);
    // The item is kept before the iterator moves, as the typed reads use it afterwards.
    m_current = m_iterator->currentItem();
    m_iterator->advance();
  }
  return current().typeCode();
}

void OdDbXrecDxfFiler::replayCurrentItem() {
  // One step back is all there is: a second replay without a nextGroupCode between them throws.
  if (m_replay) throw OdError(eNotApplicable);
  m_replay = 1;
}

const OdResBuf& OdDbXrecDxfFiler::current() const {
  // This happens when a value is asked for before the first nextGroupCode.
  if (m_current.isNull()) throw OdError_InvalidResBuf();
  return *m_current;
}

// This and the reads below convert the current item and leave it in place, so asking twice gives
// the value twice. Whether the item's type fits is left to the item.
void OdDbXrecDxfFiler::readStringInto(OdString& value) { value = current().stringValue(); }
bool OdDbXrecDxfFiler::readBool() { return current().boolValue(); }
OdInt8 OdDbXrecDxfFiler::readInt8() { return current().int8Value(); }
OdInt16 OdDbXrecDxfFiler::readInt16() { return current().int16Value(); }
OdInt32 OdDbXrecDxfFiler::readInt32() { return current().int32Value(); }
OdInt64 OdDbXrecDxfFiler::readInt64() { return current().int64Value(); }
OdObjectHandle OdDbXrecDxfFiler::readHandle() { return current().handleFieldValue(); }
// The one read that needs the database besides the item.
OdDbObjectId OdDbXrecDxfFiler::readObjectId() { return current().objectIdValue(m_database); }
double OdDbXrecDxfFiler::readDouble() { return current().doubleValue(); }
OdGePoint3d OdDbXrecDxfFiler::readPoint3d() { return current().pointValue(); }
OdGeFlatPoint OdDbXrecDxfFiler::readPoint2d() {
  // Points, vectors and scales share one item form with three coordinates; the flat readers drop
  // z.
  const OdGePoint3d p = readPoint3d();
  return OdGeFlatPoint(p.x, p.y);
}
OdGeFlatVector OdDbXrecDxfFiler::readVector2d() {
  const OdGePoint3d p = readPoint3d();
  return OdGeFlatVector(p.x, p.y);
}
OdGeVector3d OdDbXrecDxfFiler::readVector3d() {
  const OdGePoint3d p = readPoint3d();
  return OdGeVector3d(p.x, p.y, p.z);
}
OdGeScale3d OdDbXrecDxfFiler::readScale3d() {
  const OdGePoint3d p = readPoint3d();
  return OdGeScale3d(p.x, p.y, p.z);
}
void OdDbXrecDxfFiler::readBinaryChunk(OdArray<OdUInt8>& bytes) { bytes = current().binaryChunkValue(); }

// The items passed in are held by the caller's smart pointer or temporary until this call returns.
void OdDbXrecDxfFiler::append(OdResBuf* item) { m_xrecord->appendItems(item, m_database); }

void OdDbXrecDxfFiler::writeString(int groupCode, const OdString& value) {
  append(OdResBuf::newWithString(groupCode, value).get());
}
void OdDbXrecDxfFiler::writeBool(int groupCode, bool value) {
  // Bool, handle, id and binary values are set on an item first made from the group code; the
  // other writers use a call that does both.
  OdResBufPtr item = OdResBuf::createWithTypeCode(groupCode);
  item->setBoolValue(value);
  append(item.get());
}
void OdDbXrecDxfFiler::writeInt8(int groupCode, OdInt8 value) { append(OdResBuf::newWithInt8(groupCode, value).get()); }
void OdDbXrecDxfFiler::writeInt16(int groupCode, OdInt16 value) {
  append(OdResBuf::newWithInt16(groupCode, value).get());
}
void OdDbXrecDxfFiler::writeInt32(int groupCode, OdInt32 value) {
  append(OdResBuf::newWithInt32(groupCode, value).get());
}
void OdDbXrecDxfFiler::writeInt64(int groupCode, OdInt64 value) {
  append(OdResBuf::newWithInt64(groupCode, value).get());
}
void OdDbXrecDxfFiler::writeHandle(int groupCode, const OdObjectHandle& value) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(groupCode);
  item->setHandleValue(value);
  append(item.get());
}
void OdDbXrecDxfFiler::writeObjectId(int groupCode, const OdDbObjectId& id) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(groupCode);
  item->setObjectIdValue(id);
  append(item.get());
}
void OdDbXrecDxfFiler::writeDouble(int groupCode, double value, int) {
  // The precision argument is ignored here and in the writers below, as the item takes the double
  // itself.
  append(OdResBuf::newWithDouble(groupCode, value).get());
}
void OdDbXrecDxfFiler::writePoint2d(int groupCode, const OdGeFlatPoint& value, int) {
  // Stored with z = 0, so (3, 4) goes in as (3, 4, 0) and readPoint2d gives (3, 4) back.
  append(OdResBuf::newWithPoint3d(groupCode, OdGePoint3d(value.x, value.y, 0.0)).get());
}
void OdDbXrecDxfFiler::writePoint3d(int groupCode, const OdGePoint3d& value, int) {
  append(OdResBuf::newWithPoint3d(groupCode, value).get());
}
void OdDbXrecDxfFiler::writeVector2d(int groupCode, const OdGeFlatVector& value, int) {
  append(OdResBuf::newWithPoint3d(groupCode, OdGePoint3d(value.x, value.y, 0.0)).get());
}
void OdDbXrecDxfFiler::writeVector3d(int groupCode, const OdGeVector3d& value, int) {
  append(OdResBuf::newWithPoint3d(groupCode, OdGePoint3d(value.x, value.y, value.z)).get());
}
void OdDbXrecDxfFiler::writeScale3d(int groupCode, const OdGeScale3d& value, int) {
  append(OdResBuf::newWithPoint3d(groupCode, OdGePoint3d(value.sx, value.sy, value.sz)).get());
}
void OdDbXrecDxfFiler::writeBinaryChunk(int groupCode, const OdUInt8* bytes, OdUInt32 length) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(groupCode);
  OdBinaryData copy;
  copy.resize(length);
  // The bytes are copied, so the caller's buffer may go after the call; with length 0 the pointer
  // is not touched and may be null.
  if (length) std::copy(bytes, bytes + length, copy.asArrayPtr());
  item->setBinaryChunkValue(copy);
  append(item.get());
}
