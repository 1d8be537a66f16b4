#pragma once
// The object model of a drawing's data storage, shared by its DWG section and the DXF section
// "ACDSDATA": schemas (named lists of typed properties) and records (a schema index and two named,
// typed data items). A record whose second item is "ASM_Data" carries the solid-model bytes of the
// object whose handle its first item holds.

#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbDxfFiler;

namespace OdDs {

class SectionReader;

// Byte size of one default value of a DWG property by value type (0 to 15); type 14 gives its own.
OdInt32 valueTypeSize(OdInt32 valueType);

class Object : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(Object);

  virtual void readDxf(OdDbDxfFiler* filer) = 0;
  virtual void writeDxf(OdDbDxfFiler* filer) const = 0;
  virtual void afterDxfRead() = 0;

  OdDbDatabase* database() const { return m_database; }
  void setDatabase(OdDbDatabase* database) { m_database = database; }

 protected:
  Object() = default;
  ~Object() override = default;

 private:
  OdDbDatabase* m_database = nullptr;  // not held
};

class Item {
 public:
  virtual ~Item() = default;
  virtual void readDxf(OdDbDxfFiler* filer);
  virtual void writeDxf(OdDbDxfFiler* filer) const;

  OdString m_name;
  OdUInt8 m_valueType = 0;
};

class DataItem : public Item {
 public:
  void readDxf(OdDbDxfFiler* filer) override;
  void writeDxf(OdDbDxfFiler* filer) const override;

  OdResBufPtr m_value;
};

class SchemaProperty {
 public:
  // One DWG property descriptor.
  void read(SectionReader& reader);
  void readDxf(OdDbDxfFiler* filer);
  void writeDxf(OdDbDxfFiler* filer) const;

  OdInt32 m_flags = 0;
  OdInt32 m_nameIndex = 0;
  OdInt32 m_valueType = 0;
  OdInt32 m_valueSize = 0;
  OdInt32 m_extraA = 0;
  OdInt32 m_extraB = 0;
  OdArray<OdBinaryData> m_defaults;
  OdString m_name;
};

class SchemaAttribute {
 public:
  void readDxf(OdDbDxfFiler* filer);
  void writeDxf(OdDbDxfFiler* filer) const;

  OdInt32 m_propertyIndex = -1;
  OdString m_name;
  OdInt32 m_value = 0;
  DataItem m_item;
};

class Schema;
using SchemaPtr = OdSmartPtr<Schema>;

class Schema : public Object {
 public:
  ODRX_DECLARE_MEMBERS(Schema);
  static SchemaPtr createObject();

  // The DWG schema body; index and name are set by the caller, property names resolved after.
  void readBody(SectionReader& reader);
  void readDxf(OdDbDxfFiler* filer) override;
  void writeDxf(OdDbDxfFiler* filer) const override;
  // Appends the schema to the database's schema list.
  void afterDxfRead() override;

  OdInt32 m_index = 0;
  OdAnsiString m_name;
  OdArray<SchemaProperty> m_properties;
  OdArray<SchemaAttribute> m_attributes;
  OdArray<OdInt64> m_values;

 protected:
  Schema() = default;
  ~Schema() override = default;
};

class Record;
using RecordPtr = OdSmartPtr<Record>;

class Record : public Object {
 public:
  ODRX_DECLARE_MEMBERS(Record);
  static RecordPtr createObject();

  void readDxf(OdDbDxfFiler* filer) override;
  void writeDxf(OdDbDxfFiler* filer) const override;
  // A record of two items whose second is "ASM_Data" files the bytes under the first's handle.
  void afterDxfRead() override;

  OdInt32 m_schemaIndex = 0;
  OdArray<DataItem> m_items;

 protected:
  Record() = default;
  ~Record() override = default;
};

}  // namespace OdDs

// Registration of "OdDs::Object", "OdDs::Schema", "OdDs::Record" and the bag filer (312 / 254 on a
// second registration / a retirement without one); the fileio library registers the data storage
// reader.
void odDbRegisterDataStorageClasses();
void odDbUnregisterDataStorageClasses();
