#pragma once
// The properties every device publishes, as a dictionary over the device's own fields: each class
// keeps one map from name to descriptor for all its objects, filled on first use with its base
// class's properties first. Values travel as OdRxVariant objects.

#include "runtime/rx/OdRxDispatchImpl.h"
#include "runtime/rx/OdRxVariant.h"

class OdGiContext;

class OdCommonDeviceProps : public OdRxDispatchImpl<OdRxDictionary> {
 public:
  bool drawSelection = false;
  bool doubleBufferEnabled = true;
  bool drawDragging = false;
  bool blocksCache = false;
  bool enableMultithread = false;
  bool forcePartialUpdate = false;
  OdUInt16 maxRegenThreads = 4;

  OdRxDictionaryPtr propertyMap() const override;
  void fillPropertyMap(OdRxDictionary* map) const override;
  // The seven, in their fixed order.
  static void fillCommonProperties(OdRxDictionary* map);

  // Whether an update may regenerate on several threads: the device's own switch, else the
  // drawing's setting, read through the database extension of the context's drawing.
  bool multithreadWanted(const OdGiContext* context) const;
  // The threads such an update may use: the device's own count while its switch is on, else the
  // drawing's; 1 without a drawing that says.
  OdUInt32 regenThreadCount(const OdGiContext* context) const;
};

namespace oddeviceprops {

// A descriptor whose read and write are two functions of the dictionary object it is given.
template <class Owner>
class FunctionPropDesc : public OdRxPropDesc {
 public:
  using Read = OdRxObjectPtr (*)(const Owner&);
  using Write = void (*)(Owner&, OdRxObject*);
  FunctionPropDesc(const OdChar* name, Read read, Write write) : m_name(name), m_read(read), m_write(write) {}
  OdString propertyName() const override { return m_name; }
  OdRxObjectPtr readValue(const OdRxObject* owner) const override { return m_read(*static_cast<const Owner*>(owner)); }
  void writeValue(OdRxObject* owner, OdRxObject* value) const override { m_write(*static_cast<Owner*>(owner), value); }

 private:
  OdString m_name;
  Read m_read;
  Write m_write;
};

// Stores a new descriptor under its name; a name already there gets the new one.
template <class Owner>
void storeProperty(OdRxDictionary* map, const OdChar* name, typename FunctionPropDesc<Owner>::Read read,
                   typename FunctionPropDesc<Owner>::Write write) {
  OdSmartPtr<OdRxPropDesc> descriptor =
      OdRxObjectImpl<FunctionPropDesc<Owner>, OdRxPropDesc>::createObject(name, read, write);
  map->storeByKey(descriptor->propertyName(), descriptor.get());
}

OdRxObjectPtr boolVariant(bool value);
OdRxObjectPtr int16Variant(OdInt16 value);
OdRxObjectPtr int32Variant(OdInt32 value);
// The variant a written value must be: OdError_NotThatKindOfClass for anything else, no value
// included. Reading it as the wrong kind raises OdError_InvalidVariantType.
const OdVariant& writtenVariant(OdRxObject* value);
// A boolean property takes a boolean variant only.
bool writtenBool(OdRxObject* value);

}  // namespace oddeviceprops
