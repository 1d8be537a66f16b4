#pragma once
// Dictionary operations over a fixed property map: each key names an OdRxPropDesc, and reading or
// storing an entry reads or writes that property of this object. A key that is not in the map
// (an index at or past the map's entry count) raises OdError 5.

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxPropDesc.h"

template <class TBase = OdRxDictionary>
class OdRxDispatchImpl : public TBase {
 public:
  // The map from property name to descriptor, shared by every object of the class.
  virtual OdRxDictionaryPtr propertyMap() const = 0;

  void reserveEntries(OdUInt32) override {}
  OdRxObjectPtr itemAtIndex(OdUInt32 index) const override { return descriptorAt(index)->readValue(this); }
  OdRxObjectPtr itemByKey(const OdString& key) const override { return itemAtIndex(indexOf(key)); }
  OdRxObjectPtr storeAtIndex(OdUInt32 index, OdRxObject* object) override {
    const OdRxPropDesc* descriptor = descriptorAt(index);
    OdRxObjectPtr previous = descriptor->readValue(this);
    descriptor->writeValue(this, object);
    return previous;
  }
  OdRxObjectPtr storeByKey(const OdString& key, OdRxObject* object, OdUInt32* index = nullptr) override {
    const OdUInt32 at = indexOf(key);
    if (index) *index = at;
    return storeAtIndex(at, object);
  }
  bool renameAtIndex(OdUInt32, const OdString&) override { throw OdError(eNotApplicable); }
  OdRxObjectPtr removeAtIndex(OdUInt32) override { throw OdError(eNotApplicable); }
  OdRxObjectPtr removeByKey(const OdString&) override { throw OdError(eNotApplicable); }
  bool hasIndex(OdUInt32 index) const override { return index < propertyMap()->entryCount(); }
  bool hasKey(const OdString& key) const override { return propertyMap()->hasKey(key); }
  OdInt32 indexOfKey(const OdString& key) const override { return propertyMap()->indexOfKey(key); }
  OdString keyAtIndex(OdUInt32 index) const override { return propertyMap()->keyAtIndex(index); }
  OdUInt32 entryCount() const override { return propertyMap()->entryCount(); }
  OdRxDictionaryIteratorPtr createIterator(int kind = kRxIterByKey) const override {
    return propertyMap()->createIterator(kind);
  }
  bool isCaseSensitive() const override { return propertyMap()->isCaseSensitive(); }

 private:
  OdUInt32 indexOf(const OdString& key) const {
    const OdInt32 index = propertyMap()->indexOfKey(key);
    return index < 0 ? OdUInt32(0xFFFFFFFFu) : OdUInt32(index);
  }
  const OdRxPropDesc* descriptorAt(OdUInt32 index) const {
    OdRxDictionaryPtr map = propertyMap();
    if (index >= map->entryCount()) throw OdError(eInvalidInput);
    // NOLINTNEXTLINE(rastova-dangling-temporary): property maps are kept for the process with their entries.
    return static_cast<const OdRxPropDesc*>(map->itemAtIndex(index).heldObject());
  }
};
