#pragma once
// The implementation of a dictionary with default: the dictionary's, plus the default id.

#include "database/nongraphical/OdDbDictionaryImpl.h"

class OdDbDictionaryWithDefault;

class OdDbDictionaryWithDefaultImpl : public OdDbDictionaryImpl {
 public:
  // Also marks the object as one that writes its own version (implementation flag 0x40).
  OdDbDictionaryWithDefaultImpl();

  static OdDbDictionaryWithDefaultImpl* getImpl(const OdDbDictionaryWithDefault* dictionary);

  OdDbObjectId m_defaultId;

 protected:
  ~OdDbDictionaryWithDefaultImpl() override;
};
