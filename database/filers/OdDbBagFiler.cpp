/*
 * Reads and writes DXF items on a linked chain of result buffers held in memory. Two pointers and
 * a flag carry the state: the head, the current item, and whether the current item is still to be
 * answered by the next read. Writers build one buffer each and hang it after the current item,
 * while nextGroupCode moves along the chain and the typed readers take the value of the item it
 * stopped at. objectDataAsResBufChain puts this to use: it has an object write itself into an
 * empty filer and answers the chain. The class must be registered before createBagFiler can make a
 * filer.
 */
#include "database/filers/OdDbBagFiler.h"

#include <algorithm>

#include "database/xdata/OdBinaryData.h"
#include "database/object/OdDbObject.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/strings/OdWildcardPattern.h"

namespace {

OdRxObjectPtr constructBagFiler() { return OdRxObjectImpl<OdBagFiler>::createObject(); }

// Answered when there is no item to read. Zero could not serve, since it is a real group code
// here, and neither could -1 or -3, which mark the entity name and the start of extended data.
constexpr int kNoItem = -9999;

OdResBufPtr newOfCode(int code) { return OdResBuf::createWithTypeCode(code); }

// One special character anywhere is enough. A plain name such as MY-APP therefore counts as a
// pattern because of its hyphen, and takes the filtering path in objectDataAsResBufChain instead
// of the direct lookup.
bool isWildcardPattern(const OdString& pattern) {
  static const char16_t kSpecial[] = u"[]*,@#~-.?`";
  const OdChar* chars = pattern.c_str();
  for (int i = 0; i < pattern.getLength(); ++i)
    for (const char16_t* s = kSpecial; *s; ++s)
      if (chars[i] == *s) return true;
  return false;
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdBagFiler, OdDbCommonDxfFilerImpl, OD_T("OdBagFiler"), constructBagFiler, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)

namespace {
// The shared DXF filer base is not registered by the filers themselves; the bag filer needs it as its
// parent, so it is registered here when missing and retired with the bag filer.
bool g_registeredCommonBase = false;
}  // namespace

void odDbRegisterBagFilerClass() {
  // The parent has to be registered before the class that names it. The flag is set only when the
  // base was missing, so that unregistering leaves alone a base somebody else registered.
  if (!OdDbCommonDxfFilerImpl::desc()) {
    OdDbCommonDxfFilerImpl::rxInit();
    g_registeredCommonBase = true;
  }
  OdBagFiler::rxInit();
}

void odDbUnregisterBagFilerClass() {
  // Reverse order of registration: the derived class goes first, then the base, and that only if
  // it was registered here. Clearing the flag lets the pair be called again.
  OdBagFiler::rxUninit();
  if (g_registeredCommonBase) {
    OdDbCommonDxfFilerImpl::rxUninit();
    g_registeredCommonBase = false;
  }
}

OdBagFilerPtr createBagFiler() {
  // Without a class descriptor there is nothing to create the instance from, so a call before
  // registration throws instead of answering null.
  if (!OdBagFiler::desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = OdBagFiler::desc()->createInstance();
  OdBagFilerPtr filer = OdBagFilerPtr::cast(made.get());
  if (filer.isNull()) throw OdError(eNotThatKindOfClass);
  return filer;
}

// ---------------------------------------------------------------------------------------------
// Set-up and queries

void OdBagFiler::setChain(OdDbDatabase* database, OdInt32 fileVersion, OdResBuf* head) {
  m_database = database;
  m_fileVersion = fileVersion;
  m_head = head;
  m_current = head;
  // Only the current item moves past the entity name; the head still points at it, so chainHead
  // and position count it. A chain of nothing but that item leaves no current item.
  if (!m_current.isNull() && m_current->typeCode() == OdResBuf::kRtEntityName) m_current = m_current->next();
  // The current item has not been read yet: the first nextGroupCode answers it without moving on.
  m_itemPending = 1;
}

void OdBagFiler::appendItem(OdResBuf* item) {
  // Holds the item while the links change. With a current item the new one is linked behind it;
  // without one it becomes the head only if the chain is empty.
  OdResBufPtr held(item);
  if (!m_current.isNull()) {
    m_current->linkNext(item);
    m_current = held;
    return;
  }
  m_current = held;
  if (m_head.isNull()) m_head = held;
}

// A chain in memory keeps no filing status and no text precision, so these calls throw. The
// precision arguments of the writers below are ignored for the same reason: reals are stored as
// they are.
OdResult OdBagFiler::currentStatus() const { throw OdError(eNotApplicable); }
void OdBagFiler::changeStatus(OdResult) { throw OdError(eNotApplicable); }
void OdBagFiler::setDoublePrecision(int) { throw OdError(eNotApplicable); }

// The maintenance version is not supplied: the pointer is ignored and what it points to stays as
// it was.
OdDb::DwgVersion OdBagFiler::fileVersion(OdInt32*) const { return static_cast<OdDb::DwgVersion>(m_fileVersion); }

// ---------------------------------------------------------------------------------------------
// Moving through the chain

void OdBagFiler::seekTo(OdInt64 offset, OdInt32 origin) {
  // Offsets count items, not bytes. An offset beyond the chain stops at the last item: in a chain
  // of three, 7 ends on the third.
  if (origin == OdStreamBuf::kSeekFromStart) {
    if (offset < 0) throw OdError(eInvalidInput);
    m_current = m_head;
    for (OdInt64 i = 0; i < offset && !m_current.isNull() && !m_current->next().isNull(); ++i)
      m_current = m_current->next();
    return;
  }
  if (origin == OdStreamBuf::kSeekFromEnd) {
    if (offset != 0) throw OdError(eInvalidInput);
    m_current = m_head.isNull() ? OdResBufPtr() : OdResBuf::lastInChain(m_head.get());
    // The last item counts as read, so the next read finds the end and the next write is linked
    // behind it.
    m_itemPending = 0;
    return;
  }
  if (origin == OdStreamBuf::kSeekFromCurrent) throw OdError(eInvalidInput);
}

OdUInt64 OdBagFiler::position() {
  // Counts the links from the head to the current item: 0 at the head, 1 at the second item. With
  // no current item the loop runs out and the length of the chain is answered. The cost grows with
  // the position.
  OdUInt64 steps = 0;
  for (OdResBuf* item = m_head.get(); item; item = item->next().get()) {
    if (item == m_current.get()) return steps;
    ++steps;
  }
  return steps;
}

bool OdBagFiler::atDataSectionEnd() {
  // Looks at the item behind the current one without moving. An object's own data ends at the next
  // object, a subclass marker or extended data, the latter either at its -3 header or directly at
  // a 1001 application name.
  OdResBuf* next = nextItem();
  if (!next) return true;
  const int code = next->typeCode();
  return code == 0 || code == 100 || code == 1001 || code == -3;
}

bool OdBagFiler::atNextObjectStart() {
  OdResBuf* next = nextItem();
  return !next || next->typeCode() == 0;
}

bool OdBagFiler::atXdataStart() {
  OdResBuf* next = nextItem();
  if (!next) return false;
  // The -3 item is only a header, so it is consumed and the next read answers the application name
  // behind it. A 1001 item carries data and is left for the caller to read.
  if (next->typeCode() == -3) {
    m_current = next;
    m_itemPending = 0;
    return true;
  }
  return next->typeCode() == 1001;
}

bool OdBagFiler::isAtSubclassMarker(const OdString& className) {
  OdResBuf* next = nextItem();
  if (!next || next->typeCode() != 100) return false;
  if (next->stringValue() != className) return false;
  // A matching marker is consumed, so the next read gives the first group of that class. On a
  // mismatch nothing has moved and another class name can be tried.
  m_current = next;
  m_itemPending = 0;
  return true;
}

int OdBagFiler::nextGroupCode() {
  if (m_current.isNull()) return kNoItem;
  // For a chain of codes 0, 5, 100 just set, the calls answer 0 (pending, no move), 5, 100 and
  // then kNoItem. Further calls keep answering kNoItem.
  if (m_itemPending)
    m_itemPending = 0;
  else if (!m_current->next().isNull())
    m_current = m_current->next();
  else {
    // Past the last item: no current item, so position answers the chain's length.
    m_current = nullptr;
    return kNoItem;
  }
  return m_current->typeCode();
}

OdResBufPtr OdBagFiler::readResultBuffer() {
  // Advances like any read, then hands out the chain's own item and not a copy. Its link still
  // leads to the rest of the chain.
  if (nextGroupCode() == kNoItem) return OdResBufPtr();
  return m_current;
}

void OdBagFiler::replayCurrentItem() {
  // After the end was reached, the last item becomes current again, already read, so the next read
  // reports the end once more.
  if (m_current.isNull()) {
    m_current = m_head.isNull() ? OdResBufPtr() : OdResBuf::lastInChain(m_head.get());
    return;
  }
  if (m_current.get() == m_head.get()) return;
  // Items are followed forward only, so the predecessor is found by walking from the head. Making
  // it current lets the next read arrive at the replayed item again.
  OdResBuf* before = m_head.get();
  while (before && before->next().get() != m_current.get()) before = before->next().get();
  if (before) m_current = before;
}

// ---------------------------------------------------------------------------------------------
// Readers: the current item's value

void OdBagFiler::readStringInto(OdString& value) {
  // With no current item the caller's string keeps its old content.
  if (!m_current.isNull()) value = m_current->stringValue();
}
// The scalar readers from here to readDouble need a current item: call them only after
// nextGroupCode answered a real code. The point, vector, scale and chunk readers accept its
// absence.
bool OdBagFiler::readBool() { return m_current->boolValue(); }
OdInt8 OdBagFiler::readInt8() { return m_current->int8Value(); }
OdInt16 OdBagFiler::readInt16() { return m_current->int16Value(); }
OdInt32 OdBagFiler::readInt32() { return m_current->int32Value(); }
OdInt64 OdBagFiler::readInt64() { return m_current->int64Value(); }
OdUInt8 OdBagFiler::readUInt8() { return static_cast<OdUInt8>(m_current->int8Value()); }
// Unsigned values share the signed field of the same width, and the cast restores the bits: 65535
// is stored as -1 and read back as 65535.
OdUInt16 OdBagFiler::readUInt16() { return static_cast<OdUInt16>(m_current->int16Value()); }
OdUInt32 OdBagFiler::readUInt32() { return static_cast<OdUInt32>(m_current->int32Value()); }
OdUInt64 OdBagFiler::readUInt64() { return static_cast<OdUInt64>(m_current->int64Value()); }
OdObjectHandle OdBagFiler::readHandle() { return m_current->handleFieldValue(); }
OdDbObjectId OdBagFiler::readObjectId() { return m_current->objectIdValue(m_database); }
// No unit conversion takes place, here or in writeAngle: an angle comes back in the unit it was
// written in.
double OdBagFiler::readAngle() { return m_current->doubleValue(); }
double OdBagFiler::readDouble() { return m_current->doubleValue(); }

OdGeFlatPoint OdBagFiler::readPoint2d() {
  if (m_current.isNull()) return OdGeFlatPoint();
  const OdGePoint3d& p = m_current->pointValue();
  return OdGeFlatPoint(p.x, p.y);
}
OdGePoint3d OdBagFiler::readPoint3d() {
  if (m_current.isNull()) return OdGePoint3d();
  return m_current->pointValue();
}
OdGeFlatVector OdBagFiler::readVector2d() {
  if (m_current.isNull()) return OdGeFlatVector();
  const OdGePoint3d& p = m_current->pointValue();
  return OdGeFlatVector(p.x, p.y);
}
OdGeVector3d OdBagFiler::readVector3d() {
  if (m_current.isNull()) return OdGeVector3d();
  const OdGePoint3d& p = m_current->pointValue();
  return OdGeVector3d(p.x, p.y, p.z);
}
OdGeScale3d OdBagFiler::readScale3d() {
  if (m_current.isNull()) return OdGeScale3d();
  const OdGePoint3d& p = m_current->pointValue();
  return OdGeScale3d(p.x, p.y, p.z);
}
void OdBagFiler::readBinaryChunk(OdArray<OdUInt8>& bytes) {
  if (!m_current.isNull()) bytes = m_current->binaryChunkValue();
}

// ---------------------------------------------------------------------------------------------
// Writers: one new item each

void OdBagFiler::beginItems() { appendItem(newOfCode(-3).get()); }

void OdBagFiler::writeResultBuffer(const OdResBuf* item) {
  if (!item) return;
  // The source stays in its own chain; only a copy enters this one. The copy's link is cleared
  // before it is appended, so that no followers of the source come along.
  OdResBufPtr copy = newOfCode(item->typeCode());
  copy->copyContentsFrom(item);
  copy->linkNext(nullptr);
  appendItem(copy.get());
  m_itemPending = 0;
}

void OdBagFiler::writeName(int groupCode, const OdString& value) { writeString(groupCode, value); }
void OdBagFiler::writeString(int groupCode, const OdString& value) {
  appendItem(OdResBuf::newWithString(groupCode, value).get());
}
void OdBagFiler::writeBool(int groupCode, bool value) {
  OdResBufPtr item = newOfCode(groupCode);
  item->setBoolValue(value);
  appendItem(item.get());
}
void OdBagFiler::writeInt8(int groupCode, OdInt8 value) { appendItem(OdResBuf::newWithInt8(groupCode, value).get()); }
void OdBagFiler::writeUInt8(int groupCode, OdUInt8 value) {
  appendItem(OdResBuf::newWithInt8(groupCode, static_cast<OdInt8>(value)).get());
}
void OdBagFiler::writeInt16(int groupCode, OdInt16 value) {
  appendItem(OdResBuf::newWithInt16(groupCode, value).get());
}
void OdBagFiler::writeUInt16(int groupCode, OdUInt16 value) {
  appendItem(OdResBuf::newWithInt16(groupCode, static_cast<OdInt16>(value)).get());
}
void OdBagFiler::writeInt32(int groupCode, OdInt32 value) {
  appendItem(OdResBuf::newWithInt32(groupCode, value).get());
}
void OdBagFiler::writeUInt32(int groupCode, OdUInt32 value) {
  appendItem(OdResBuf::newWithInt32(groupCode, static_cast<OdInt32>(value)).get());
}
void OdBagFiler::writeInt64(int groupCode, OdInt64 value) {
  appendItem(OdResBuf::newWithInt64(groupCode, value).get());
}
void OdBagFiler::writeUInt64(int groupCode, OdUInt64 value) {
  appendItem(OdResBuf::newWithInt64(groupCode, static_cast<OdInt64>(value)).get());
}
void OdBagFiler::writeHandle(int groupCode, const OdObjectHandle& value) {
  OdResBufPtr item = newOfCode(groupCode);
  item->setHandleValue(value);
  appendItem(item.get());
}
void OdBagFiler::writeObjectId(int groupCode, const OdDbObjectId& id) {
  OdResBufPtr item = newOfCode(groupCode);
  item->setObjectIdValue(id);
  appendItem(item.get());
}
void OdBagFiler::writeAngle(int groupCode, double value, int) {
  appendItem(OdResBuf::newWithDouble(groupCode, value).get());
}
void OdBagFiler::writeDouble(int groupCode, double value, int) {
  appendItem(OdResBuf::newWithDouble(groupCode, value).get());
}
void OdBagFiler::writePoint2d(int groupCode, const OdGeFlatPoint& value, int) {
  appendItem(OdResBuf::newWithPoint2d(groupCode, value).get());
}
void OdBagFiler::writePoint3d(int groupCode, const OdGePoint3d& value, int) {
  appendItem(OdResBuf::newWithPoint3d(groupCode, value).get());
}
void OdBagFiler::writeVector2d(int groupCode, const OdGeFlatVector& value, int) {
  // Vectors and scales are stored as points, which is the form their readers take them from.
  appendItem(OdResBuf::newWithPoint2d(groupCode, OdGeFlatPoint(value.x, value.y)).get());
}
void OdBagFiler::writeVector3d(int groupCode, const OdGeVector3d& value, int) {
  appendItem(OdResBuf::newWithPoint3d(groupCode, OdGePoint3d(value.x, value.y, value.z)).get());
}
void OdBagFiler::writeScale3d(int groupCode, const OdGeScale3d& value, int) {
  appendItem(OdResBuf::newWithPoint3d(groupCode, OdGePoint3d(value.sx, value.sy, value.sz)).get());
}
void OdBagFiler::writeBinaryChunk(int groupCode, const OdUInt8* bytes, OdUInt32 length) {
  OdResBufPtr item = newOfCode(groupCode);
  OdBinaryData copy;
  copy.resize(length);
  // An empty chunk may come with a null pointer, as nothing is copied then. The whole length goes
  // into a single item.
  if (length) std::copy(bytes, bytes + length, copy.asArrayPtr());
  item->setBinaryChunkValue(copy);
  appendItem(item.get());
}

// ---------------------------------------------------------------------------------------------

OdResBufPtr objectDataAsResBufChain(const OdDbObject* object, const OdString& appNamePattern) {
  if (!object) throw OdError(eNullObjectPointer);
  OdBagFilerPtr filer = createBagFiler();
  // Starting from an empty chain, the entity name written next becomes the head.
  filer->setChain(object->residentDatabase(), 31, nullptr);
  filer->writeObjectId(OdResBuf::kRtEntityName, object->ownId());
  OdRxClass* saved = object->forwardToImplPassThrough(object->classDescriptor());
  filer->writeString(0, saved ? saved->dxfName() : OdString());
  object->writeDxfFields(filer.get());
  if (appNamePattern.isEmpty()) return filer->chainHead();

  if (!isWildcardPattern(appNamePattern)) {
    OdResBufPtr xdata = object->xDataFor(appNamePattern);
    if (!xdata.isNull()) {
      filer->beginItems();
      // This links the whole extended data chain by its first item, which also becomes the current
      // one. Nothing may be appended after it, since that would replace the link to the remaining
      // items.
      filer->appendItem(xdata.get());
    }
    return filer->chainHead();
  }

  // The extended data of all applications comes as one run in which each 1001 item opens a
  // section. With the pattern A* and sections ALPHA and BETA, the items from ALPHA up to BETA are
  // copied and the rest is passed over.
  OdResBufPtr all = object->xDataFor(OdString());
  bool started = false;
  bool copying = false;
  for (OdResBuf* item = all.get(); item; item = item->next().get()) {
    if (item->typeCode() == 1001) {
      copying = matchesWildcardPattern(item->stringValue(), appNamePattern);
      if (copying && !started) {
        // Written once, before the first matching section, so that a pattern without a match
        // leaves no empty -3 header.
        filer->beginItems();
        started = true;
      }
    }
    if (copying) filer->writeResultBuffer(item);
  }
  return filer->chainHead();
}
