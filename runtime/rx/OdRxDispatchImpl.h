#pragma once
// Dictionary operations over a fixed property map: each key names an OdRxPropDesc, and reading or
// storing an entry reads or writes that property of this object. A key that is not in the map
// (an index at or past the map's entry count) raises OdError 5.

#include <utility>

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxDictionaryIterator.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxPropDesc.h"

template <class TBase = OdRxDictionary>
class OdRxDispatchImpl : public TBase {
 public:
  // The map from property name to descriptor, shared by every object of the class.
  virtual OdRxDictionaryPtr propertyMap() const = 0;
  // Stores the class's descriptors into a new map, its base class's first.
  virtual void fillPropertyMap(OdRxDictionary*) const {}

  // Walks the map, giving each property's value (not its descriptor) under its name; it holds
  // the object whose values it reads.
  class Iterator : public OdRxDictionaryIterator {
   public:
    Iterator(const OdRxDispatchImpl* owner, OdRxDictionaryIteratorPtr entries)
        : m_hold(const_cast<OdRxDispatchImpl*>(owner)), m_owner(owner), m_entries(std::move(entries)) {}
    bool isDone() const override { return m_entries->isDone(); }
    bool advance() override { return m_entries->advance(); }
    OdUInt32 currentIndex() const override { return m_entries->currentIndex(); }
    OdRxObjectPtr currentObject() const override { return m_owner->itemAtIndex(currentIndex()); }
    OdString currentKey() const override { return m_owner->keyAtIndex(currentIndex()); }

   private:
    OdRxObjectPtr m_hold;
    const OdRxDispatchImpl* m_owner;
    OdRxDictionaryIteratorPtr m_entries;
  };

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
    OdRxDictionaryIteratorPtr entries = propertyMap()->createIterator(kind);
    if (entries.isNull()) return entries;
    return OdRxObjectImpl<Iterator, OdRxDictionaryIterator>::createObject(this, entries);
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
