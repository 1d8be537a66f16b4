#pragma once
// Every database that exists in the process, for any service that looks the collection up in the
// system registry ("OdDbDatabaseCollection"). It listens to the created and destroyed notices.

#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxIterator.h"
#include "runtime/rx/OdRxObject.h"

class OdDbDatabaseCollection : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDatabaseCollection);
  // The iterator holds the collection's lock until it is destroyed: keep it short-lived.
  virtual OdRxIteratorPtr newIterator() = 0;
  virtual int count() const = 0;
};
using OdDbDatabaseCollectionPtr = OdSmartPtr<OdDbDatabaseCollection>;

// Registers the class and publishes a new collection; the reverse.
void odDbRegisterDatabaseCollection();
void odDbUnregisterDatabaseCollection();
