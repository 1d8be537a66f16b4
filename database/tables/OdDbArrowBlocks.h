#pragma once
// Arrowheads named by text: a built-in arrow's block is named with a leading underscore, which callers
// may leave out; names compare case-insensitively. The empty name and "." are the default arrow,
// which has no block.

#include "database/object/OdDbObjectId.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;

// The existing block of the arrow, or the null id; creates nothing. OdError 122 without a database.
OdDbObjectId lookupArrowBlock(OdDbDatabase* database, const OdString& arrowName);
// The block's name with one leading underscore removed; empty for the null id or a block that does
// not open.
OdString arrowNameOfBlock(const OdDbObjectId& blockId);

// The arrow's block; a built-in arrow that the drawing lacks is made first by the installed maker
// (the dimension library's). The null id for the default arrow and for names that are neither a
// block of the drawing nor built in, and, while no maker is installed, for every missing block.
// OdError 122 without a database.
OdDbObjectId findOrCreateArrowBlock(OdDbDatabase* database, const OdString& arrowName);

// The maker of built-in arrow blocks: the new block's id, or the null id for a name that is not
// built in. The library that draws the arrows installs it; null removes it.
using OdDbArrowBlockMaker = OdDbObjectId (*)(OdDbDatabase* database, const OdString& arrowName);
void odDbInstallArrowBlockMaker(OdDbArrowBlockMaker maker);
