#pragma once
// The implementation object behind every database.

#include "database/OdDbDatabase.h"

class OdDbDatabaseImpl {
 public:
  // Ids and handles.

  // Write access, transactions and undo.

};
