#include "database/nongraphical/OdDbDataStorage.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDataStorageSchema.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/rx/OdRxObjectImpl.h"

OdDbDataStorage* OdDbDataStorage::of(OdDbDatabase* database, bool create) {
  if (!database) return nullptr;
  OdDbDatabaseImpl* impl = OdDbDatabaseImpl::getImpl(database);
  if (impl->m_dataStorage.isNull()) {
    if (!create) return nullptr;
    impl->m_dataStorage = OdRxObjectImpl<OdDbDataStorage>::createObject();
  }
  return static_cast<OdDbDataStorage*>(impl->m_dataStorage.heldObject());
}

OdDbDataStorage::~OdDbDataStorage() {
  // The streams read the buffers: they go first.
  m_streams.clear();
}

void OdDbDataStorage::addDataStorageRecord(OdUInt64 handle, const OdBinaryData& bytes) {
  if (bytes.isEmpty()) {
    // A flat stream needs bytes; an empty record is an empty stream.
    fileObjectDataStream(handle, OdMemoryStream::createWithPageSize(16).get());
    return;
  }
  m_buffers.push_back(bytes);
  // Made writable here, so the stored buffer is unshared before a stream is laid over it.
  OdUInt8* data = m_buffers[m_buffers.size() - 1].asArrayPtr();
  OdStreamBufPtr stream = OdStreamBufPtr::cast(OdFlatMemStream::createOver(data, bytes.size()).get());
  if (stream.isNull()) throw OdError(eNotThatKindOfClass);
  fileObjectDataStream(handle, stream.get());
}

void OdDbDataStorage::fileObjectDataStream(OdUInt64 handle, OdStreamBuf* stream) {
  if (!stream) return;
  // A multimap keeps streams of equal handle in the order they were filed.
  m_streams.emplace(handle, OdStreamBufPtr(stream));
  ++m_filedStreams;
}

OdStreamBufPtr OdDbDataStorage::takeObjectDataStream(OdUInt64 handle) {
  m_dataLock.lock();
  OdStreamBufPtr taken;
  auto found = m_streams.find(handle);
  if (found != m_streams.end()) {
    taken = found->second;
    m_streams.erase(found);
  }
  m_dataLock.unlock();
  return taken;
}

OdUInt32 OdDbDataStorage::objectDataStreamCount() const { return static_cast<OdUInt32>(m_streams.size()); }

OdUInt32 OdDbDataStorage::objectDataStreamCount(OdUInt64 handle) const {
  return static_cast<OdUInt32>(m_streams.count(handle));
}

void OdDbDataStorage::appendSchema(OdDs::Schema* schema) {
  if (schema) m_schemas.push_back(OdRxObjectPtr(schema));
}

OdDs::Schema* OdDbDataStorage::schemaAt(OdUInt32 index) const {
  if (index >= m_schemas.size()) throw OdError(eInvalidIndex);
  return static_cast<OdDs::Schema*>(m_schemas[index].heldObject());
}
