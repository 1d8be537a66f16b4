#include "database/nongraphical/OdDbDataStorage.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDataStorageSchema.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectId.h"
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

void OdDbDataStorage::storeModelForSave(OdUInt64 handle, OdStreamBuf* stream) {
  if (stream)
    m_modelsForSave[handle] = OdStreamBufPtr(stream);
  else
    m_modelsForSave.erase(handle);
}

std::vector<OdDs::ModelRecord> OdDbDataStorage::takeModelsForSave(OdDbDatabase* database) {
  std::map<OdUInt64, OdStreamBufPtr> taken;
  taken.swap(m_modelsForSave);
  std::vector<OdDs::ModelRecord> records;
  if (!database) return records;
  for (const auto& [handle, stream] : taken) {
    // A save that failed before its write leaves models of objects erased since.
    const OdDbObjectId id = database->idFromHandle(OdObjectHandle(handle));
    if (id.isNull() || id.stub()->flagSet(OdDbIdStub::kErasedMask)) continue;
    const OdUInt64 length = stream->streamLength();
    if (length == 0 || length > 0xFFFFFFF0u) continue;
    OdDs::ModelRecord record;
    record.handle = handle;
    record.bytes.resize(static_cast<OdUInt32>(length));
    stream->seekTo(0, OdStreamBuf::kSeekFromStart);
    stream->readBytes(record.bytes.asArrayPtr(), static_cast<OdUInt32>(length));
    records.push_back(record);
  }
  return records;
}

void OdDbDataStorage::appendSchema(OdDs::Schema* schema) {
  if (schema) m_schemas.push_back(OdRxObjectPtr(schema));
}

OdDs::Schema* OdDbDataStorage::schemaAt(OdUInt32 index) const {
  if (index >= m_schemas.size()) throw OdError(eInvalidIndex);
  return static_cast<OdDs::Schema*>(m_schemas[index].heldObject());
}

namespace {

OdDs::DataItem dataItem(const OdChar* name, OdUInt8 type, const OdResBufPtr& value) {
  OdDs::DataItem item;
  item.m_name = OdString(name);
  item.m_valueType = type;
  item.m_value = value;
  return item;
}

OdResBufPtr boolValue(bool value) {
  OdResBufPtr buffer = OdResBuf::createWithTypeCode(291);
  buffer->setBoolValue(value);
  return buffer;
}

OdDs::SchemaProperty schemaProperty(const OdChar* name, OdInt32 type, OdInt32 flags, OdInt32 extra = 0) {
  OdDs::SchemaProperty property;
  property.m_name = OdString(name);
  property.m_valueType = type;
  property.m_flags = flags;
  property.m_extraA = extra;
  return property;
}

// An attribute of the schema itself (by its index) or of its named property, whose value is in
// the attribute schema of the index given.
OdDs::SchemaAttribute schemaAttribute(OdInt32 ownIndex, const OdChar* property, OdInt32 attributeSchema,
                                      const OdDs::DataItem& item) {
  OdDs::SchemaAttribute attribute;
  attribute.m_propertyIndex = property ? -1 : ownIndex;
  if (property) attribute.m_name = OdString(property);
  attribute.m_value = attributeSchema;
  attribute.m_item = item;
  return attribute;
}

// The solid-model schema (index 0) and the attribute schemas 1 to 4 its attributes name, as
// drawings of version 30 and later have them.
OdArray<OdDs::SchemaPtr> modelSchemas() {
  OdArray<OdDs::SchemaPtr> schemas;
  const auto add = [&](const char* name) {
    OdDs::SchemaPtr schema = OdDs::Schema::createObject();
    schema->m_index = static_cast<OdInt32>(schemas.size());
    schema->m_name = OdAnsiString(name);
    schemas.push_back(schema);
    return schema;
  };
  OdDs::SchemaPtr model = add("AcDb3DSolid_ASM_Data");
  model->m_properties.push_back(schemaProperty(OD_T("AcDbDs::ID"), 10, 8));
  model->m_properties.push_back(schemaProperty(OD_T("ASM_Data"), 15, 0));
  OdResBufPtr handleAttribute = OdResBuf::createWithTypeCode(282);
  handleAttribute->setInt8Value(1);
  model->m_attributes.push_back(
      schemaAttribute(0, nullptr, 1, dataItem(OD_T("AcDbDs::TreatedAsObjectData"), 1, boolValue(true))));
  model->m_attributes.push_back(schemaAttribute(0, nullptr, 2, dataItem(OD_T("AcDbDs::Legacy"), 1, boolValue(true))));
  model->m_attributes.push_back(
      schemaAttribute(0, OD_T("AcDbDs::ID"), 3, dataItem(OD_T("AcDs:Indexable"), 1, boolValue(true))));
  model->m_attributes.push_back(
      schemaAttribute(0, OD_T("AcDbDs::ID"), 4, dataItem(OD_T("AcDbDs::HandleAttribute"), 7, handleAttribute)));
  add("AcDbDs::TreatedAsObjectDataSchema")
      ->m_properties.push_back(schemaProperty(OD_T("AcDbDs::TreatedAsObjectData"), 1, 0));
  add("AcDbDs::LegacySchema")->m_properties.push_back(schemaProperty(OD_T("AcDbDs::Legacy"), 1, 0));
  add("AcDbDs::IndexedPropertySchema")->m_properties.push_back(schemaProperty(OD_T("AcDs:Indexable"), 1, 0));
  add("AcDbDs::HandleAttributeSchema")
      ->m_properties.push_back(schemaProperty(OD_T("AcDbDs::HandleAttribute"), 7, 1, 1));
  return schemas;
}

}  // namespace

void odDbWriteDataStorageDxf(OdDbDatabase* database, OdDbDxfFiler* filer) {
  if (!filer) throw OdError(eInvalidInput);
  OdDbDataStorage* store = OdDbDataStorage::of(database, false);
  if (!store) return;
  const std::vector<OdDs::ModelRecord> records = store->takeModelsForSave(database);
  if (records.empty()) return;
  filer->writeString(0, OdString(OD_T("SECTION")));
  filer->writeString(2, OdString(OD_T("ACDSDATA")));
  filer->writeInt16(70, 2);
  filer->writeInt16(71, 8);
  for (const OdDs::SchemaPtr& schema : modelSchemas()) {
    filer->writeString(0, OdString(OD_T("ACDSSCHEMA")));
    schema->writeDxf(filer);
  }
  OdDs::RecordPtr record = OdDs::Record::createObject();
  record->m_schemaIndex = 0;
  record->m_items.resize(2);
  for (const OdDs::ModelRecord& model : records) {
    OdResBufPtr handle = OdResBuf::createWithTypeCode(320);
    handle->setHandleValue(OdObjectHandle(model.handle));
    OdResBufPtr bytes = OdResBuf::createWithTypeCode(310);
    bytes->setBinaryChunkValue(model.bytes);
    record->m_items[0] = dataItem(OD_T("AcDbDs::ID"), 10, handle);
    record->m_items[1] = dataItem(OD_T("ASM_Data"), 15, bytes);
    filer->writeString(0, OdString(OD_T("ACDSRECORD")));
    record->writeDxf(filer);
  }
  filer->writeString(0, OdString(OD_T("ENDSEC")));
}
