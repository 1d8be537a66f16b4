// DWG file stream: the bit stream working for a loader.
#include "database/filers/OdDwgFileStream.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdStubBTree.h"
#include "database/filers/OdDbFilerController.h"
#include "runtime/errors/OdError.h"

// Ties the bit stream to a loader's controller, which supplies the file version and the database
// whose handle tree turns stored handles into ids. The begin and open methods set the controller
// before the stream is opened; without one, references read as null ids and the version comes from
// the base stream.
ODRX_DEFINE_RTTI(OdDwgFileStream, OdDwgStream, OD_T("OdDwgFileStream"))

OdDwgFileStream::OdDwgFileStream() = default;

OdDwgFileStream::~OdDwgFileStream() = default;

OdDbFiler::FilerKind OdDwgFileStream::kindOfFiler() const { return kFileFiler; }

OdDb::DwgVersion OdDwgFileStream::fileVersion(OdInt32* maintenanceVersion) const {
  if (m_controller) return m_controller->fileVersion(maintenanceVersion);
  return OdDwgStream::fileVersion(maintenanceVersion);
}

void OdDwgFileStream::attachController(OdDbFilerController* controller) { m_controller = controller; }

OdDbFilerController* OdDwgFileStream::attachedController() const { return m_controller; }

OdDbObjectId OdDwgFileStream::readReference(OdDb::ReferenceType& kind) {
  OdUInt8 code = 0;
  const OdUInt64 handle = readHandleWithCode(code);
  // Code 5 gives kind 1 and code 2 gives kind 2. The value is taken as the handle whatever the
  // code, with no offset from an own handle.
  kind = static_cast<OdDb::ReferenceType>(code & 3);
  return idFromHandle(handle);
}

OdDbObjectId OdDwgFileStream::readSoftOwnerRef() {
  OdDb::ReferenceType kind;
  const OdDbObjectId id = readReference(kind);
  // Passes on the kind found in the file, even if it differs from the one this reader is named
  // for.
  noteReference(id, kind);
  return id;
}

OdDbObjectId OdDwgFileStream::readHardOwnerRef() {
  OdDb::ReferenceType kind;
  const OdDbObjectId id = readReference(kind);
  noteReference(id, kind);
  return id;
}

OdDbObjectId OdDwgFileStream::readHardPointerRef() {
  OdDb::ReferenceType kind;
  const OdDbObjectId id = readReference(kind);
  noteReference(id, kind);
  return id;
}

OdDbObjectId OdDwgFileStream::readSoftPointerRef() {
  OdDb::ReferenceType kind;
  // Soft pointers are not noted.
  return readReference(kind);
}

void OdDwgFileStream::beginObjectRead(const OdBinaryData& bytes, OdUInt32 bitCount, OdDbFilerController* controller) {
  m_controller = controller;
  openForReading(bytes, bitCount);
}

const OdBinaryData& OdDwgFileStream::openObjectBuffer(const OdBinaryData& bytes, OdDbFilerController* controller) {
  m_controller = controller;
  openForReading(bytes);
  // Answers the caller's own object, so the reference lasts only as long as that does.
  return bytes;
}

void OdDwgFileStream::beginObjectWrite(OdDbFilerController* controller) {
  m_controller = controller;
  openForWriting();
}

void OdDwgFileStream::splitAtDataEnd() {}

OdUInt16 OdDwgFileStream::readObjectType() { return static_cast<OdUInt16>(plainBitShort()); }

// The cast keeps the 16 bits: type 40000 is passed on as -25536, and the unsigned cast in
// readObjectType turns that back into 40000.
void OdDwgFileStream::writeObjectType(OdUInt16 type) { writeInt16(static_cast<OdInt16>(type)); }

OdDbObjectId OdDwgFileStream::idFromHandle(OdUInt64 handle) {
  // Handle 0 is the null reference and is not searched for.
  if (handle == 0 || !m_controller) return OdDbObjectId();
  OdDbDatabase* db = m_controller->database();
  if (!db) return OdDbObjectId();
  // Every reference of a load comes here: the database's tree is asked directly.
  return OdDbObjectId(db->impl()->handleTree().find(OdObjectHandle(handle)));
}
