#pragma once
// The protocol extension of databases that the graphics side asks for a drawing's services and
// name. The module attaches one static instance to the database class.

#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"

class OdDbHostAppServices;

class OdDbDatabasePE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDatabasePE);

  // Virtual operations in their fixed order. Both take a database (OdError_NotThatKindOfClass for
  // anything else).
  // The database's host application services.
  virtual OdDbHostAppServices* appServices(OdRxObject* database) const;
  // The drawing's file name (empty for a new drawing).
  virtual OdString fileName(OdRxObject* database) const;
};
