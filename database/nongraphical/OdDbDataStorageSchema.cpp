#include "database/nongraphical/OdDbDataStorageSchema.h"

#include "database/filers/OdDbFiledCounts.h"
#include "database/nongraphical/OdDbDataStorage.h"
#include "database/nongraphical/OdDbDataStorageReader.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

void odDbRegisterBagFilerClass();
void odDbUnregisterBagFilerClass();

namespace OdDs {

namespace {

OdRxObjectPtr constructSchema() { return OdRxObjectImpl<Schema>::createObject(); }
OdRxObjectPtr constructRecord() { return OdRxObjectImpl<Record>::createObject(); }

constexpr OdInt32 kTypeSizes[16] = {0, 0, 2, 1, 2, 4, 8, 1, 2, 4, 8, 4, 8, 0, 0, 0};

// A count read as a signed 16-bit value; a negative one is damaged data.
OdUInt32 readCount16(SectionReader& reader) { return filed::checkItemCount(reader.readInt16()); }

OdResBufPtr newValue(int code) { return OdResBuf::createWithTypeCode(code); }

const OdResBuf& valueOf(const OdResBufPtr& value) {
  if (value.isNull()) throw OdError_InvalidResBuf();
  return *value;
}

}  // namespace

OdInt32 valueTypeSize(OdInt32 valueType) {
  if (valueType < 0 || valueType > 15) throw OdError(eInvalidInput);
  return kTypeSizes[valueType];
}

// ---------------------------------------------------------------------------------------------
// Classes

ODRX_DEFINE_MEMBERS(Object, OdRxObject, OD_T("OdDs::Object"), nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(Schema, Object, OD_T("OdDs::Schema"), constructSchema, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(Record, Object, OD_T("OdDs::Record"), constructRecord, 0, 0, 0, OD_T(""), OD_T(""), 0)

SchemaPtr Schema::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  SchemaPtr schema = SchemaPtr::cast(desc()->createInstance().get());
  if (schema.isNull()) throw OdError(eNotThatKindOfClass);
  return schema;
}

RecordPtr Record::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  RecordPtr record = RecordPtr::cast(desc()->createInstance().get());
  if (record.isNull()) throw OdError(eNotThatKindOfClass);
  return record;
}

// ---------------------------------------------------------------------------------------------
// DWG schema body

void SchemaProperty::read(SectionReader& reader) {
  m_flags = reader.readInt32();
  m_nameIndex = reader.readInt32();
  m_valueSize = 0;
  if ((m_flags & 4) == 0) {
    m_valueType = reader.readInt32();
    if (m_valueType == 14) {
      m_valueSize = reader.readInt32();
      filed::checkItemCount(m_valueSize);
    } else {
      m_valueSize = valueTypeSize(m_valueType);
    }
  }
  if (m_flags == 1)
    m_extraA = reader.readInt32();
  else if (m_flags == 8)
    m_extraB = reader.readInt32();
  const OdUInt32 count = readCount16(reader);
  if (m_valueSize != 0) reader.requireItems(count, static_cast<OdUInt64>(m_valueSize));
  m_defaults.clear();
  m_defaults.resize(count);
  if (m_valueSize == 0) return;
  for (OdUInt32 i = 0; i < count; ++i) {
    OdBinaryData& value = m_defaults[i];
    value.resize(static_cast<OdUInt32>(m_valueSize));
    reader.readBytes(value.asArrayPtr(), static_cast<OdUInt64>(m_valueSize));
  }
}

void Schema::readBody(SectionReader& reader) {
  const OdUInt32 valueCount = readCount16(reader);
  reader.requireItems(valueCount, 8);
  m_values.resize(valueCount);
  for (OdUInt32 i = 0; i < valueCount; ++i) m_values[i] = reader.readInt64();
  const OdUInt32 propertyCount = readCount16(reader);
  // Flags, name index and default count at least.
  reader.requireItems(propertyCount, 10);
  m_properties.resize(propertyCount);
  for (OdUInt32 i = 0; i < propertyCount; ++i) m_properties[i].read(reader);
}

// ---------------------------------------------------------------------------------------------
// DXF forms

void Item::readDxf(OdDbDxfFiler* filer) {
  filer->nextGroupCode();
  m_name = filer->readString();
  filer->nextGroupCode();
  m_valueType = static_cast<OdUInt8>(filer->readInt8());
}

void Item::writeDxf(OdDbDxfFiler* filer) const {
  filer->writeString(2, m_name);
  filer->writeInt8(280, static_cast<OdInt8>(m_valueType));
}

void DataItem::readDxf(OdDbDxfFiler* filer) {
  Item::readDxf(filer);
  m_value = nullptr;
  const int code = filer->nextGroupCode();
  switch (m_valueType) {
    case 1:
      m_value = newValue(code);
      m_value->setBoolValue(filer->readBool());
      break;
    case 2:
    case 4:
    case 8:
      m_value = newValue(code);
      m_value->setInt16Value(filer->readInt16());
      break;
    case 3:
    case 7:
      m_value = newValue(code);
      m_value->setInt8Value(filer->readInt8());
      break;
    case 5:
    case 9:
      m_value = newValue(code);
      m_value->setInt32Value(filer->readInt32());
      break;
    case 6:
      m_value = newValue(code);
      m_value->setInt64Value(filer->readInt64());
      break;
    case 10:
      if (code == 161) {
        m_value = newValue(161);
        m_value->setInt64Value(static_cast<OdInt64>(filer->readUInt64()));
      } else {
        m_value = newValue(code);
        m_value->setHandleValue(filer->readHandle());
      }
      break;
    case 11:
    case 12:
      m_value = newValue(code);
      m_value->setDoubleValue(filer->readDouble());
      break;
    case 15: {
      // The declared count is only a hint: the chunks that follow decide.
      filer->readInt32();
      OdBinaryData bytes;
      OdArray<OdUInt8> chunk;
      while (!filer->atDataSectionEnd()) {
        if (filer->nextGroupCode() != 310) {
          filer->replayCurrentItem();
          break;
        }
        filer->readBinaryChunk(chunk);
        const OdUInt32 at = bytes.size();
        if (chunk.size() > 0xFFFFFFFFu - at) throw OdError(eInvalidInput);
        bytes.resize(at + chunk.size());
        for (OdUInt32 i = 0; i < chunk.size(); ++i) bytes[at + i] = chunk[i];
      }
      m_value = newValue(310);
      m_value->setBinaryChunkValue(bytes);
      break;
    }
    default:
      // Types without a value: the group read belongs to what follows.
      filer->replayCurrentItem();
      break;
  }
}

void DataItem::writeDxf(OdDbDxfFiler* filer) const {
  Item::writeDxf(filer);
  switch (m_valueType) {
    case 1: filer->writeBool(291, valueOf(m_value).boolValue()); break;
    case 2: filer->writeInt16(170, valueOf(m_value).int16Value()); break;
    case 3: filer->writeInt8(281, valueOf(m_value).int8Value()); break;
    case 4: filer->writeInt16(70, valueOf(m_value).int16Value()); break;
    case 5: filer->writeInt32(92, valueOf(m_value).int32Value()); break;
    case 6: filer->writeInt64(160, valueOf(m_value).int64Value()); break;
    case 7: filer->writeInt8(282, valueOf(m_value).int8Value()); break;
    case 8: filer->writeInt16(71, valueOf(m_value).int16Value()); break;
    case 9: filer->writeInt32(93, valueOf(m_value).int32Value()); break;
    case 10:
      // A value read from group 161 is a 64-bit integer, not a handle: it goes back the same way.
      if (valueOf(m_value).typeCode() == 161)
        filer->writeUInt64(161, static_cast<OdUInt64>(m_value->int64Value()));
      else
        filer->writeHandle(320, valueOf(m_value).handleFieldValue());
      break;
    case 11: filer->writeDouble(41, valueOf(m_value).doubleValue()); break;
    case 12: filer->writeDouble(40, valueOf(m_value).doubleValue()); break;
    case 14:
    case 15: {
      const OdBinaryData& bytes = valueOf(m_value).binaryChunkValue();
      filer->writeInt32(94, static_cast<OdInt32>(bytes.size()));
      filer->writeBinaryChunk(310, bytes.getPtr(), bytes.size());
      break;
    }
    default: break;
  }
}

void SchemaProperty::readDxf(OdDbDxfFiler* filer) {
  filer->nextGroupCode();
  m_name = filer->readString();
  filer->nextGroupCode();
  m_valueType = static_cast<OdUInt8>(filer->readInt8());
  filer->nextGroupCode();
  m_flags = filer->readInt32();
  // Flags 1 carry the extra value in group 284.
  if (m_flags == 1 && !filer->atDataSectionEnd()) {
    if (filer->nextGroupCode() == 284)
      m_extraA = filer->readInt8();
    else
      filer->replayCurrentItem();
  }
}

void SchemaProperty::writeDxf(OdDbDxfFiler* filer) const {
  filer->writeString(2, m_name);
  filer->writeInt8(280, static_cast<OdInt8>(m_valueType));
  filer->writeInt32(91, m_flags);
  if (m_flags == 1) filer->writeInt8(284, static_cast<OdInt8>(m_extraA));
}

void SchemaAttribute::readDxf(OdDbDxfFiler* filer) {
  const int code = filer->nextGroupCode();
  if (code == 95)
    m_propertyIndex = filer->readInt32();
  else if (code == 1)
    m_name = filer->readString();
  if (filer->nextGroupCode() == 90)
    m_value = filer->readInt32();
  else
    filer->replayCurrentItem();
  m_item.readDxf(filer);
}

void SchemaAttribute::writeDxf(OdDbDxfFiler* filer) const {
  filer->writeString(101, OdString(OD_T("ACDSRECORD")));
  if (m_propertyIndex == -1)
    filer->writeString(1, m_name);
  else
    filer->writeInt32(95, m_propertyIndex);
  filer->writeInt32(90, m_value);
  m_item.writeDxf(filer);
}

void Schema::readDxf(OdDbDxfFiler* filer) {
  filer->nextGroupCode();
  m_index = filer->readInt32();
  filer->nextGroupCode();
  m_name = OdAnsiString(filer->readString());
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    if (code == 2) {
      filer->replayCurrentItem();
      SchemaProperty property;
      property.readDxf(filer);
      m_properties.push_back(property);
    } else if (code == 101) {
      filer->readString();
      SchemaAttribute attribute;
      attribute.readDxf(filer);
      m_attributes.push_back(attribute);
    }
  }
}

void Schema::writeDxf(OdDbDxfFiler* filer) const {
  filer->writeInt32(90, m_index);
  filer->writeString(1, OdString(m_name));
  for (const SchemaProperty& property : m_properties) property.writeDxf(filer);
  for (const SchemaAttribute& attribute : m_attributes) attribute.writeDxf(filer);
}

void Schema::afterDxfRead() {
  if (OdDbDataStorage* store = OdDbDataStorage::of(database(), true)) store->appendSchema(this);
}

void Record::readDxf(OdDbDxfFiler* filer) {
  filer->nextGroupCode();
  m_schemaIndex = filer->readInt32();
  m_items.clear();
  m_items.resize(2);
  for (OdUInt32 i = 0; i < 2; ++i) m_items[i].readDxf(filer);
}

void Record::writeDxf(OdDbDxfFiler* filer) const {
  filer->writeInt32(90, m_schemaIndex);
  for (const DataItem& item : m_items) item.writeDxf(filer);
}

void Record::afterDxfRead() {
  if (m_items.size() != 2 || !database()) return;
  if (m_items[1].m_name != OdString(OD_T("ASM_Data"))) return;
  const OdUInt64 handle = valueOf(m_items[0].m_value).handleFieldValue();
  const OdBinaryData& bytes = valueOf(m_items[1].m_value).binaryChunkValue();
  OdDbDataStorage::of(database(), true)->addDataStorageRecord(handle, bytes);
}

}  // namespace OdDs

void odDbRegisterDataStorageClasses() {
  OdDs::Object::rxInit();
  OdDs::Schema::rxInit();
  OdDs::Record::rxInit();
  odDbRegisterBagFilerClass();
}

void odDbUnregisterDataStorageClasses() {
  odDbUnregisterBagFilerClass();
  OdDs::Record::rxUninit();
  OdDs::Schema::rxUninit();
  OdDs::Object::rxUninit();
}
