#pragma once
// Reads one result-buffer item (group code and value) from a DWG filer; the reader lives with its
// writer in the database, which replays such items from undo records too.

#include "database/header/OdDbDatabaseDwgHeader.h"
