#pragma once
// The anonymous block of a database that overlaid references and references that lead back to
// their host map to, made on first use and kept by the database.

#include "database/object/OdDbObjectId.h"

class OdDbDatabase;

// OdError 122 without a database.
OdDbObjectId odDbPlaceholderBlockId(OdDbDatabase* database);
