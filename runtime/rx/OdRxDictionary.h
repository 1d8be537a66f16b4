#pragma once
// Maps string keys to objects; every entry also has a stable index.

#include "runtime/rx/OdRxDictionaryIterator.h"

class OdString;

// Kinds of dictionary iteration.
enum OdRxDictIterKind : int {
  kRxIterByKey = 0,  // key order
  kRxIterByIndex = 1,  // index order, forward
  kRxIterByIndexBackward = 2
};

class OdRxDictionary : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdRxDictionary);

  // Virtual operations in their fixed order. Objects returned carry a reference for the caller.
  virtual void reserveEntries(OdUInt32 count) = 0;
  virtual OdRxObjectPtr itemAtIndex(OdUInt32 index) const = 0;
  virtual OdRxObjectPtr itemByKey(const OdString& key) const = 0;
  // Returns the previous object; OdError 26 for an index outside the dictionary.
  virtual OdRxObjectPtr storeAtIndex(OdUInt32 index, OdRxObject* object) = 0;
  // Returns the previous object (null for a new key); the entry's index goes to *index.
  virtual OdRxObjectPtr storeByKey(const OdString& key, OdRxObject* object, OdUInt32* index = nullptr) = 0;
  virtual bool renameAtIndex(OdUInt32 index, const OdString& newKey) = 0;
  virtual OdRxObjectPtr removeAtIndex(OdUInt32 index) = 0;
  virtual OdRxObjectPtr removeByKey(const OdString& key) = 0;
  virtual bool hasIndex(OdUInt32 index) const = 0;
  virtual bool hasKey(const OdString& key) const = 0;
  // -1 when the key is absent.
  virtual OdInt32 indexOfKey(const OdString& key) const = 0;
  // A copy of the key, also for an erased entry; OdError_InvalidIndex outside.
  virtual OdString keyAtIndex(OdUInt32 index) const = 0;
  virtual OdUInt32 entryCount() const = 0;
  // Null for an unknown kind.
  virtual OdRxDictionaryIteratorPtr createIterator(int kind = kRxIterByKey) const = 0;
  virtual bool isCaseSensitive() const = 0;
};

using OdRxDictionaryPtr = OdSmartPtr<OdRxDictionary>;

// The constructor function of the OdRxDictionary class: case-sensitive, lazily locked.
OdRxObjectPtr newDictionaryObject();
// The registry's dictionaries: case-insensitive, always locked.
OdRxDictionaryPtr newRegistryDictionary();
