/*
 * Puts the fields of DwfProperties within reach by name. A descriptor reads and writes one field
 * of whatever owner it is handed and keeps no owner itself, so one map of descriptors serves all
 * instances. Plain fields travel as variants through FieldDesc; the database and the stream are
 * passed as the objects themselves. propertyMap builds the map on its first call, with
 * populatePropertyMap filling it through storeDescriptor. A value of the wrong class is refused
 * with OdError_NotThatKindOfClass before the field changes.
 */
#include "dwf/import/DwfProperties.h"

#include <mutex>

#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxVariant.h"

namespace TD_DWF_IMPORT {

namespace {

// The cast is unchecked: a descriptor must be handed a DwfProperties as owner, since its member
// pointer means nothing on another class.
DwfProperties* ownerOf(OdRxObject* owner) { return static_cast<DwfProperties*>(owner); }
const DwfProperties* ownerOf(const OdRxObject* owner) { return static_cast<const DwfProperties*>(owner); }

// A value written to a variant-typed property must be a variant; a null value leaves the field.
const OdRxVariant* propertyVariantOf(OdRxObject* value) {
  if (!value) return nullptr;
  const auto* variant = dynamic_cast<const OdRxVariant*>(value);
  if (!variant) throw OdError_NotThatKindOfClass(value->classDescriptor(), nullptr);
  return variant;
}

// One descriptor class per kind of field: the field is reached through a member pointer.
template <class T>
class FieldDesc : public OdRxPropDesc {
 public:
  FieldDesc(const OdChar* name, T DwfProperties::*field) : m_name(name), m_field(field) {}
  OdString propertyName() const override { return m_name; }
  OdRxObjectPtr readValue(const OdRxObject* owner) const override {
    OdRxVariantPtr v;
    const T& value = ownerOf(owner)->*m_field;
    // The field's type picks the variant's kind at compile time. Whatever is not a string, double
    // or bool takes the 32-bit integer branch, so a field of a further type needs its own branch
    // both here and in writeValue.
    if constexpr (std::is_same_v<T, OdString>)
      v.initString(value);
    else if constexpr (std::is_same_v<T, double>)
      v.initDouble(value);
    else if constexpr (std::is_same_v<T, bool>)
      v.initBool(value);
    else
      v.initInt32(value);
    return OdRxObjectPtr(v.get());
  }
  void writeValue(OdRxObject* owner, OdRxObject* value) const override {
    const OdRxVariant* v = propertyVariantOf(value);
    if (!v) return;
    T& field = ownerOf(owner)->*m_field;
    if constexpr (std::is_same_v<T, OdString>)
      field = v->stringValue();
    else if constexpr (std::is_same_v<T, double>)
      field = v->doubleValue();
    else if constexpr (std::is_same_v<T, bool>)
      field = v->boolValue();
    else
      field = v->int32Value();
  }

 private:
  OdString m_name;
  T DwfProperties::*m_field;
};

// Unlike FieldDesc, this takes null as a value: writing null clears the field, where a plain field
// keeps what it held. StreamDesc does the same.
class DatabaseDesc : public OdRxPropDesc {
 public:
  OdString propertyName() const override { return OdString(OD_T("Database")); }
  OdRxObjectPtr readValue(const OdRxObject* owner) const override {
    return OdRxObjectPtr(ownerOf(owner)->m_Database.get());
  }
  void writeValue(OdRxObject* owner, OdRxObject* value) const override {
    OdDbDatabasePtr database;
    if (value) {
      // The new value is cast into a local first, so a throw leaves the owner's old database in
      // place.
      database = OdDbDatabasePtr::cast(value);
      if (database.isNull()) throw OdError_NotThatKindOfClass(value->classDescriptor(), OdDbDatabase::desc());
    }
    ownerOf(owner)->m_Database = database;
  }
};

class StreamDesc : public OdRxPropDesc {
 public:
  OdString propertyName() const override { return OdString(OD_T("Stream")); }
  OdRxObjectPtr readValue(const OdRxObject* owner) const override {
    return OdRxObjectPtr(ownerOf(owner)->m_Stream.get());
  }
  void writeValue(OdRxObject* owner, OdRxObject* value) const override {
    OdSmartPtr<OdStreamBuf> stream;
    if (value) {
      stream = OdSmartPtr<OdStreamBuf>::cast(value);
      if (stream.isNull()) throw OdError_NotThatKindOfClass(value->classDescriptor(), OdStreamBuf::desc());
    }
    ownerOf(owner)->m_Stream = stream;
  }
};

template <class TDesc, class... Args>
void storeDescriptor(OdRxDictionary* map, Args&&... args) {
  OdSmartPtr<OdRxPropDesc> descriptor = OdRxObjectImpl<TDesc, OdRxPropDesc>::createObject(std::forward<Args>(args)...);
  // The key is the name the descriptor itself reports, so the two cannot drift apart.
  map->storeByKey(descriptor->propertyName(), descriptor.get());
}

}  // namespace

DwfProperties::DwfProperties() = default;

void DwfProperties::populatePropertyMap(OdRxDictionary* map) {
  storeDescriptor<FieldDesc<OdString>>(map, OD_T("DwfPath"), &DwfProperties::m_DwfPath);
  storeDescriptor<FieldDesc<OdString>>(map, OD_T("Password"), &DwfProperties::m_Password);
  storeDescriptor<FieldDesc<double>>(map, OD_T("PaperWidth"), &DwfProperties::m_PaperWidth);
  storeDescriptor<FieldDesc<double>>(map, OD_T("PaperHeight"), &DwfProperties::m_PaperHeight);
  storeDescriptor<DatabaseDesc>(map);
  storeDescriptor<FieldDesc<OdInt32>>(map, OD_T("Background"), &DwfProperties::m_Background);
  storeDescriptor<FieldDesc<bool>>(map, OD_T("PreserveColorIndices"), &DwfProperties::m_PreserveColorIndices);
  storeDescriptor<FieldDesc<OdInt32>>(map, OD_T("LayoutNumber"), &DwfProperties::m_LayoutNumber);
  storeDescriptor<FieldDesc<bool>>(map, OD_T("ImportW3d"), &DwfProperties::m_ImportW3d);
  storeDescriptor<StreamDesc>(map);
  storeDescriptor<FieldDesc<bool>>(map, OD_T("UseStableImageNames"), &DwfProperties::m_UseStableImageNames);
  storeDescriptor<FieldDesc<bool>>(map, OD_T("ProcessGradients"), &DwfProperties::m_ProcessGradients);
}

OdRxDictionaryPtr DwfProperties::propertyMap() const {
  // Built on first use and kept for the process.
  static OdRxDictionaryPtr map = [] {
    // A local static is initialised once even when several threads ask at the same time. Callers
    // share the one map, so a change made to it through one instance shows in the others.
    OdRxDictionaryPtr made = OdRxDictionaryPtr::cast(newDictionaryObject());
    populatePropertyMap(made.get());
    return made;
  }();
  return map;
}

OdRxDictionaryPtr newDwfProperties() { return OdRxObjectImpl<DwfProperties, OdRxDictionary>::createObject(); }

}  // namespace TD_DWF_IMPORT
