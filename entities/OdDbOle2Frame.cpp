/*
 * Files the OLE2 frame to and from DWG while carrying its item as an uninterpreted block of bytes.
 * Reading and writing follow one field order, so a change to either must be made in both. The
 * values live in the paired data object, which both reach through impl().
 */
#include "entities/OdDbOle2Frame.h"

#include "database/object/OdObjectWithImpl.h"
#include "entities/OdDbImage.h"
#include "entities/OdDbOle2FrameImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDwgStream.h"
#include "runtime/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbOle2Frame, OdDbOle2FrameImpl, OdDbOleFrame, OdDbOleFrame)

void OdDbOle2FrameImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  eraseWhenSavedToR12(this, object, format, version);
}

namespace {

OdDbOle2FrameImpl* impl(const OdDbOle2Frame* object) {
  // The cast relies on the pairing set up by the macro above.
  return static_cast<OdDbOle2FrameImpl*>(OdDbObjectImpl::getImpl(object));
}

// The bytes that remain in a bit stream; unbounded for other filers, which check each read.
OdUInt64 bytesLeft(OdDbDwgFiler* filer) {
  OdDwgStream* stream = OdDwgStream::desc() ? static_cast<OdDwgStream*>(filer->queryInterface(OdDwgStream::desc())) : nullptr;
  if (!stream) return ~OdUInt64(0);
  const OdUInt64 size = stream->bitSize(), position = stream->bitPosition();
  stream->releaseReference();
  // Only whole bytes count: 100 bits with the position at 37 leave 63 bits, so 7 bytes. The
  // comparison keeps the unsigned subtraction from wrapping.
  return position < size ? (size - position) / 8 : 0;
}

}  // namespace

OdDbOle2FramePtr OdDbOle2Frame::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbOle2FramePtr(allocatePairedObject(), kOdAdopt);
}

OdResult OdDbOle2Frame::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbOleFrame::readDwgFields(filer);
  if (result != eOk) return result;
  OdDbOle2FrameImpl* self = impl(this);
  const bool r2000 = filer->fileVersion() >= OdDb::kDwgVersionR2000;
  self->m_type = filer->readInt16();
  // Older records have no mode, so the member keeps its value.
  if (r2000) self->m_mode = filer->readInt16();
  const OdInt32 count = filer->readInt32();
  // The test comes before the resize, so a damaged count cannot cause a huge allocation. The sign
  // is tested first because the cast would turn a negative count into a huge one.
  if (count < 0 || static_cast<OdUInt64>(count) > bytesLeft(filer)) throw OdError(eObjectImproperlyRead);
  self->m_bytes.resize(static_cast<OdUInt32>(count));
  if (count > 0) filer->readBytes(self->m_bytes.asArrayPtr(), static_cast<OdUInt32>(count));
  if (r2000) self->m_trailer = filer->readUInt8();
  return eOk;
}

void OdDbOle2Frame::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbOleFrame::writeDwgFields(filer);
  const OdDbOle2FrameImpl* self = impl(this);
  const bool r2000 = filer->fileVersion() >= OdDb::kDwgVersionR2000;
  filer->writeInt16(self->m_type);
  if (r2000) filer->writeInt16(self->m_mode);
  filer->writeInt32(static_cast<OdInt32>(self->m_bytes.length()));
  if (!self->m_bytes.isEmpty()) filer->writeBytes(self->m_bytes.getPtr(), self->m_bytes.length());
  if (r2000) filer->writeUInt8(self->m_trailer);
}

OdArray<OdUInt8> OdDbOle2Frame::itemBytes() const {
  requireReadable();
  return impl(this)->m_bytes;
}
