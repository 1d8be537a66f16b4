#pragma once
// Rebuilding the VX table before a DWG save to AC1015 or older: one VX record per paper-space
// viewport, switched on with the viewport, chained in the layout's second viewport order.
// The layout supplies its viewports; this part keeps the table and the records.

#include "database/object/OdDbObjectId.h"
#include "runtime/containers/OdArray.h"

class OdDbDatabase;

// One paper-space viewport, as the layout's first viewport walk gives it.
struct OdDbVXViewportEntry {
  OdDbObjectId viewportId;
  // Not switched off and with a positive viewport number.
  bool onAndVisible = false;
};

struct OdDbVXRebuildResult {
  // The VX record of each viewport of the walk, in walk order; each viewport keeps it as its own.
  OdArray<OdDbObjectId> recordIds;
  // The record of the first viewport of the chain, null without viewports.
  OdDbObjectId firstRecordId;
};

// Within one transaction of the database (rolled back when anything throws): makes the VX table
// when there is none, reuses its records in item order (un-erasing erased ones), adds records
// while viewports remain, erases the records left over, and links each viewport's record to the
// next one in chainOrder. A chainOrder id that is not among the walk's viewports is passed over.
// OdError 122 without a database.
OdDbVXRebuildResult rebuildVxRecords(OdDbDatabase* database, const OdArray<OdDbVXViewportEntry>& walk,
                                     const OdArray<OdDbObjectId>& chainOrder);
