#include "database/object/OdDbIdBuffer.h"

#include <algorithm>

#include "database/object/OdDbIdBufferIdArrays.h"
#include "database/object/OdDbIdBufferImpl.h"
#include "database/object/OdDbIdBufferIteratorImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/strings/OdString.h"

ODRX_DEFINE_MEMBERS(OdDbIdBuffer, OdDbObject, OD_T("AcDbIdBuffer"), OdDbIdBuffer::newPairedObject, 20, 0, 0x8000,
                    OD_T("IDBUFFER"), OD_T("ObjectDBX Classes"), 0x80)

using IdBufferImpl = OdDbIdBufferImpl;

namespace {
const OdChar* const kIdBufferMarker = OD_T("AcDbIdBuffer");
// The largest run of references a file read reserves room for at once.
constexpr OdUInt32 kReadChunk = 65535;
}  // namespace

// Counted id lists.

void readIdArray(OdDbDwgFiler* filer, OdArray<OdDbObjectId>& ids) {
  const OdUInt32 count = static_cast<OdUInt32>(filer->readInt32());
  ids.clear();
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler) {
    // The same result as sizing the array to the count first, without trusting the count up front.
    ids.reserve(std::min(count, kReadChunk));
    for (OdUInt32 i = 0; i < count; ++i) ids.push_back(filer->readSoftPointerRef());
    return;
  }
  for (OdUInt32 chunkStart = 0; chunkStart < count;) {
    const OdUInt32 chunkEnd = count - chunkStart > kReadChunk ? chunkStart + kReadChunk : count;
    ids.reserve(chunkEnd);
    for (OdUInt32 i = chunkStart; i < chunkEnd; ++i) {
      const OdDbObjectId id = filer->readSoftPointerRef();
      if (!id.isNull()) ids.push_back(id);
    }
    chunkStart = chunkEnd;
  }
}

void writeLiveIdArray(OdDbDwgFiler* filer, const OdArray<OdDbObjectId>& ids) {
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler) {
    filer->writeInt32(static_cast<OdInt32>(ids.size()));
    for (const OdDbObjectId& id : ids) filer->writeSoftPointerRef(id);
    return;
  }
  OdArray<OdDbObjectId> live;
  for (const OdDbObjectId& id : ids)
    if (!id.isNull() && !id.stub()->flagSet(OdDbIdStub::kErasedMask)) live.push_back(id);
  filer->writeInt32(static_cast<OdInt32>(live.size()));
  for (const OdDbObjectId& id : static_cast<const OdArray<OdDbObjectId>&>(live)) filer->writeSoftPointerRef(id);
}

// The buffer.

IdBufferImpl::OdDbIdBufferImpl() = default;
IdBufferImpl::~OdDbIdBufferImpl() = default;

IdBufferImpl* IdBufferImpl::getImpl(const OdDbIdBuffer* buffer) {
  return static_cast<IdBufferImpl*>(OdDbObjectImpl::getImpl(buffer));
}

OdDbIdBuffer::OdDbIdBuffer(OdDbObjectImpl* impl) : OdDbObject(impl) {}

OdRxObjectPtr OdDbIdBuffer::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbIdBuffer, IdBufferImpl>::allocatePairedObject(), kOdAdopt);
}

OdDbIdBufferPtr OdDbIdBuffer::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbIdBufferPtr::cast(desc()->createInstance());
}

OdDbIdBufferIteratorPtr OdDbIdBuffer::makeIterator() const {
  requireReadable();
  return OdRxObjectImpl<OdDbIdBufferIteratorImpl, OdDbIdBufferIterator>::createObject(this);
}

void OdDbIdBuffer::addId(const OdDbObjectId& id) {
  requireWritable();
  IdBufferImpl::getImpl(this)->m_ids.push_back(id);
}

OdArray<OdDbObjectId> OdDbIdBuffer::ids() const {
  requireReadable();
  return IdBufferImpl::getImpl(this)->m_ids;
}

void OdDbIdBuffer::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const IdBufferImpl* impl = IdBufferImpl::getImpl(this);
  filer->writeUInt8(impl->m_headerByte);
  writeLiveIdArray(filer, impl->m_ids);
}

OdResult OdDbIdBuffer::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  IdBufferImpl* impl = IdBufferImpl::getImpl(this);
  impl->m_headerByte = filer->readUInt8();
  readIdArray(filer, impl->m_ids);
  return eOk;
}

void OdDbIdBuffer::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  filer->writeString(100, OdString(kIdBufferMarker));
  const OdArray<OdDbObjectId>& ids = IdBufferImpl::getImpl(this)->m_ids;
  for (const OdDbObjectId& id : ids) filer->writeObjectId(330, id);
}

OdResult OdDbIdBuffer::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdLiteralString(kIdBufferMarker))) return eOk;
  IdBufferImpl* impl = IdBufferImpl::getImpl(this);
  while (!filer->atDataSectionEnd()) {
    if (filer->nextGroupCode() == 330) impl->m_ids.push_back(filer->readObjectId());
  }
  return eOk;
}

// The iterator.

OdDbIdBufferIteratorImpl::OdDbIdBufferIteratorImpl(const OdDbIdBuffer* buffer) : m_buffer(buffer) {}

void OdDbIdBufferIteratorImpl::restart() { m_index = 0; }

bool OdDbIdBufferIteratorImpl::isDone() const {
  m_buffer->requireReadable();
  return static_cast<OdUInt32>(m_index) >= IdBufferImpl::getImpl(m_buffer.get())->m_ids.size();
}

void OdDbIdBufferIteratorImpl::advance() {
  if (m_index < 0x7fffffff) ++m_index;
}

OdDbObjectId OdDbIdBufferIteratorImpl::currentId() const {
  m_buffer->requireReadable();
  const OdArray<OdDbObjectId>& ids = IdBufferImpl::getImpl(m_buffer.get())->m_ids;
  if (static_cast<OdUInt32>(m_index) >= ids.size()) throw OdError_InvalidIndex();
  return ids[static_cast<OdUInt32>(m_index)];
}

bool OdDbIdBufferIteratorImpl::moveToId(const OdDbObjectId& id) {
  for (restart(); !isDone(); advance())
    if (currentId() == id) return true;
  return false;
}

void OdDbIdBufferIteratorImpl::removeCurrent() {
  m_buffer->requireWritable();
  OdArray<OdDbObjectId>& ids = IdBufferImpl::getImpl(m_buffer.get())->m_ids;
  if (static_cast<OdUInt32>(m_index) >= ids.size()) throw OdError_InvalidIndex();
  ids.removeAt(static_cast<OdUInt32>(m_index));
}
