#pragma once
// What layouts do when a drawing is saved to an older format, and after an older DWG file is read;
// the database calls these through its layout hooks.

#include "database/object/OdDbObjectId.h"

class OdDbDatabase;

// One VX record per viewport of the paper-space layout, switched on with the viewport and chained
// in the layout's current-first order; each viewport keeps its record, the database the first one.
// Nothing without a paper-space layout; OdError_NotThatKindOfClass when the paper-space block or
// its layout is of another class.
void odDbRebuildVxTable(OdDbDatabase* database);
// The viewport switched on or off; an id that names no viewport changes nothing.
void odDbSwitchViewportByVxRecord(const OdDbObjectId& viewportId, bool on);
// Every entry leaves the layout dictionary; the block records of layouts other than the model and
// paper space are erased. OdError_NotThatKindOfClass for an entry that is no layout.
void odDbTakeLayoutsOutForOldDxf(OdDbDatabase* database);
