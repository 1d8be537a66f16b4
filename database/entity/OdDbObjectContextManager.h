#pragma once
// The object context manager of a database: it keeps the database's context collections (the
// annotation scales among them). Every database makes one at construction through this class;
// the collections come with annotation scaling.

#include "runtime/OdRxClass.h"

class OdDbObjectContextManager : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectContextManager);

  // A new manager with one reference.
  static OdRxObjectPtr createObject();
};
