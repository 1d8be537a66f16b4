#pragma once
// The drawing database: the object that holds every object of one drawing.

#include "database/OdDbObjectId.h"

class OdDbDatabaseImpl;

class OdDbDatabase {
 public:
  // Ids and handles.

  // Write access, transactions and undo.

};
