#pragma once
// The dictionary of a drawing's classes: case-sensitive, always locked, and an entry's index
// never names another class, because DWG files number drawing classes 500 plus the index.

#include "runtime/rx/OdRxDictionaryImpl.h"

class OdRxClassesDictionaryImpl : public OdRxDictionaryImpl {
 public:
  static constexpr OdUInt32 kFirstDwgClassNumber = 500;

  OdRxClassesDictionaryImpl();

  // OdError_InvalidIndex for an index not below the slot count; an empty slot removes nothing.
  OdRxObjectPtr removeAtIndex(OdUInt32 index) override;

  // 500 plus the class's index, or -1 when the class is not in the dictionary.
  OdInt32 dwgClassNumber(const OdString& className) const;

  // A file's class numbers may skip or repeat: fillers no name finds keep the later numbers in
  // place, and a class met again takes a new last entry that its name finds from then on.
  using OdRxDictionaryImpl::appendUnlistedCopy;
  using OdRxDictionaryImpl::isListedEntry;
  using OdRxDictionaryImpl::moveKeyToNewEntry;

 protected:
  ~OdRxClassesDictionaryImpl() override = default;
};
