#pragma once
// Arrowheads named by text: a built-in arrow's block is named with a leading underscore, which callers
// may leave out; names compare case-insensitively. The empty name and "." are the default arrow,
// which has no block.

#include "database/object/OdDbObjectId.h"
#include "runtime/OdString.h"

class OdDbDatabase;

// The existing block of the arrow, or the null id; creates nothing. OdError 122 without a database.
OdDbObjectId lookupArrowBlock(OdDbDatabase* database, const OdString& arrowName);
// The block's name with one leading underscore removed; empty for the null id or a block that does
// not open.
OdString arrowNameOfBlock(const OdDbObjectId& blockId);
