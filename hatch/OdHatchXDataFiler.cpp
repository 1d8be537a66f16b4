/*
 * Carries a hatch's values along a linked chain of extended-data items, with m_current marking the
 * place reached. Reading a value steps to the following item and takes it; writing makes an item,
 * and append() links it behind the current one. Points and vectors travel as runs of doubles,
 * references as handles. Strings, raw bytes, one-byte integers and scales are not carried: writing
 * them adds nothing, and reading them gives a default without moving. Call rxInit() first, or
 * fromFiler() recognises no filer.
 */
#include "hatch/OdHatchXDataFiler.h"

#include "runtime/errors/OdError.h"

namespace {

OdRxClass* g_filerClass = nullptr;

}  // namespace

OdRxClass* HatchXDataFiler::g_classDesc = nullptr;
OdRxClass* HatchXDataFiler::desc() { return g_classDesc; }
OdRxClass* HatchXDataFiler::classDescriptor() const { return g_classDesc; }
OdRxObject* HatchXDataFiler::queryInterface(const OdRxClass* asked) const {
  if (OdRxObject* found = rxQueryOwnOrExtension(this, g_classDesc, asked)) return found;
  return OdDbDwgFiler::queryInterface(asked);
}
// OdDbDwgFiler::desc() is read here, so the base class has to be registered before this one. The
// null maker means that filers are constructed directly on an item, not made through the class. A
// second call without rxUninit() between raises eExtendedError.
void HatchXDataFiler::rxInit() {
  if (g_filerClass) throw OdError(eExtendedError);
  g_filerClass =
      createClassDescriptor(OD_T("HatchXDataFiler"), OdDbDwgFiler::desc(), nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0);
  g_classDesc = g_filerClass;
}

void HatchXDataFiler::rxUninit() {
  if (!g_filerClass) throw OdError(eNotInitializedYet);
  retireClassDescriptor(g_filerClass);
  g_filerClass = nullptr;
  g_classDesc = nullptr;
}

HatchXDataFiler::HatchXDataFiler(OdResBuf* current) : m_current(current) {}
HatchXDataFiler::~HatchXDataFiler() = default;

// Null comes back for a null filer, for another kind of filer and while the class is unregistered.
// A successful queryInterface() adds a reference, which is given back at once, so the result is
// borrowed and lives only as long as the caller's own filer.
HatchXDataFiler* HatchXDataFiler::fromFiler(OdDbFiler* filer) {
  if (!filer || !g_classDesc || !filer->queryInterface(g_classDesc)) return nullptr;
  filer->releaseReference();
  return static_cast<HatchXDataFiler*>(filer);
}

OdDbFiler::FilerKind HatchXDataFiler::kindOfFiler() const { return kCopyFiler; }
OdDbDatabase* HatchXDataFiler::targetDatabase() const { return nullptr; }
OdDb::DwgVersion HatchXDataFiler::fileVersion(OdInt32* maintenanceVersion) const {
  if (maintenanceVersion) *maintenanceVersion = 8;
  return static_cast<OdDb::DwgVersion>(31);
}
OdResult HatchXDataFiler::currentStatus() const { throw OdError(eNotApplicable); }
void HatchXDataFiler::changeStatus(OdResult) { throw OdError(eNotApplicable); }
void HatchXDataFiler::attachController(OdDbFilerController*) { throw OdError(eNotApplicable); }
OdDbFilerController* HatchXDataFiler::attachedController() const { return nullptr; }

// The step is taken before the check. On a mismatch m_current already stands on the refused item,
// and at the end of the chain it is null, so a failed read cannot simply be repeated with another
// code.
OdResBuf* HatchXDataFiler::next(int code) {
  OdResBufPtr following = m_current.isNull() ? OdResBufPtr() : m_current->next();
  m_current = following;
  if (m_current.isNull() || m_current->typeCode() != code) throw OdError(eInvalidResBuf);
  return m_current.get();
}

// The filer keeps a reference to the newest item only, so whoever needs the whole chain has to
// hold its first item. With no current item the new one starts a chain.
void HatchXDataFiler::append(const OdResBufPtr& item) {
  if (!m_current.isNull()) m_current->linkNext(item.get());
  m_current = item;
}

void HatchXDataFiler::seekTo(OdInt64, OdInt32) {}
OdUInt64 HatchXDataFiler::position() { return 0; }
bool HatchXDataFiler::readBool() { return next(1070)->int16Value() != 0; }
OdString HatchXDataFiler::readString() { return OdString(); }
void HatchXDataFiler::readBytes(void*, OdUInt32) {}
OdInt8 HatchXDataFiler::readInt8() { return 0; }
OdUInt8 HatchXDataFiler::readUInt8() { return 0; }
// Looks ahead without moving, because a 16-bit value may also be stored as a 1071 item. The cast
// keeps the low 16 bits: 7 stays 7, while 70000 becomes 4464.
OdInt16 HatchXDataFiler::readInt16() {
  OdResBufPtr following = m_current.isNull() ? OdResBufPtr() : m_current->next();
  if (!following.isNull() && following->typeCode() == 1071) return static_cast<OdInt16>(next(1071)->int32Value());
  return next(1070)->int16Value();
}
OdInt32 HatchXDataFiler::readInt32() { return next(1071)->int32Value(); }
OdInt64 HatchXDataFiler::readInt64() { throw OdError(eNotApplicable); }
// The pointer starts as null because readBytes() leaves the buffer untouched here, and that null
// is what the caller gets.
void* HatchXDataFiler::readAddress() {
  void* address = nullptr;
  readBytes(&address, sizeof(address));
  return address;
}
double HatchXDataFiler::readDouble() { return next(1040)->doubleValue(); }
OdObjectHandle HatchXDataFiler::readHandle() { return next(1005)->handleFieldValue(); }
// Unlike next(), this accepts an item of whatever type code. The four kinds of reference share
// this path, since the chain does not record which kind was written.
OdDbObjectId HatchXDataFiler::readSoftOwnerRef() {
  OdResBufPtr following = m_current.isNull() ? OdResBufPtr() : m_current->next();
  if (following.isNull()) throw OdError(eInvalidResBuf);
  m_current = following;
  OdDbDatabase* db = targetDatabase();
  if (!db) throw OdError(eNoDatabase);
  return m_current->objectIdValue(db);
}
OdDbObjectId HatchXDataFiler::readHardOwnerRef() { return readSoftOwnerRef(); }
OdDbObjectId HatchXDataFiler::readHardPointerRef() { return readSoftOwnerRef(); }
OdDbObjectId HatchXDataFiler::readSoftPointerRef() { return readSoftOwnerRef(); }
OdGeFlatPoint HatchXDataFiler::readPoint2d() {
  // x is read into a local first because C++ leaves the order of evaluating arguments open. Two
  // reads inside the constructor call could swap the coordinates.
  const double x = readDouble();
  return OdGeFlatPoint(x, readDouble());
}
OdGePoint3d HatchXDataFiler::readPoint3d() {
  // Declarators are evaluated from left to right, so x is taken before y, and z follows in the
  // return statement.
  const double x = readDouble(), y = readDouble();
  return OdGePoint3d(x, y, readDouble());
}
OdGeFlatVector HatchXDataFiler::readVector2d() {
  const double x = readDouble();
  return OdGeFlatVector(x, readDouble());
}
OdGeVector3d HatchXDataFiler::readVector3d() {
  const double x = readDouble(), y = readDouble();
  return OdGeVector3d(x, y, readDouble());
}
OdGeScale3d HatchXDataFiler::readScale3d() { return OdGeScale3d(1.0, 1.0, 1.0); }

void HatchXDataFiler::writeBool(bool value) { append(OdResBuf::newWithInt16(1070, value ? 1 : 0)); }
void HatchXDataFiler::writeString(const OdString&) {}
void HatchXDataFiler::writeBytes(const void*, OdUInt32) {}
void HatchXDataFiler::writeInt8(OdInt8) {}
void HatchXDataFiler::writeUInt8(OdUInt8) {}
void HatchXDataFiler::writeInt16(OdInt16 value) { append(OdResBuf::newWithInt16(1070, value)); }
void HatchXDataFiler::writeInt32(OdInt32 value) { append(OdResBuf::newWithInt32(1071, value)); }
void HatchXDataFiler::writeInt64(OdInt64) { throw OdError(eNotApplicable); }
void HatchXDataFiler::writeAddress(const void* value) { writeBytes(&value, sizeof(value)); }
void HatchXDataFiler::writeDouble(double value) { append(OdResBuf::newWithDouble(1040, value)); }
void HatchXDataFiler::writeHandle(const OdObjectHandle& value) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(1005);
  item->setHandleValue(value);
  append(item);
}
// All four reference writers store the bare handle as a 1005 item, so the kind of ownership has to
// be known to the code that reads it back.
void HatchXDataFiler::writeSoftOwnerRef(const OdDbObjectId& id) { writeHandle(id.handleValue()); }
void HatchXDataFiler::writeHardOwnerRef(const OdDbObjectId& id) { writeHandle(id.handleValue()); }
void HatchXDataFiler::writeSoftPointerRef(const OdDbObjectId& id) { writeHandle(id.handleValue()); }
void HatchXDataFiler::writeHardPointerRef(const OdDbObjectId& id) { writeHandle(id.handleValue()); }
void HatchXDataFiler::writePoint2d(const OdGeFlatPoint& value) {
  writeDouble(value.x);
  writeDouble(value.y);
}
void HatchXDataFiler::writePoint3d(const OdGePoint3d& value) {
  writeDouble(value.x);
  writeDouble(value.y);
  writeDouble(value.z);
}
void HatchXDataFiler::writeVector2d(const OdGeFlatVector& value) {
  writeDouble(value.x);
  writeDouble(value.y);
}
void HatchXDataFiler::writeVector3d(const OdGeVector3d& value) {
  writeDouble(value.x);
  writeDouble(value.y);
  writeDouble(value.z);
}
void HatchXDataFiler::writeScale3d(const OdGeScale3d&) {}
bool HatchXDataFiler::tracksReferences() const { return true; }
