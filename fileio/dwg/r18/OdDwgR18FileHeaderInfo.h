#pragma once
// The plain fields of the first 0x80 bytes of a paged DWG file, for the loader to hand on.

#include "runtime/base/OdTypes.h"

struct OdDwgR18FileHeaderInfo {
  char versionText[7] = {};  // zero-terminated
  OdUInt8 maintenanceVersion = 0;
  OdUInt32 previewPosition = 0;
  OdUInt8 applicationVersion = 0;
  OdUInt8 applicationMaintenanceVersion = 0;
  OdUInt16 codePage = 0;
  OdUInt32 securityFlags = 0;
  OdUInt32 summaryInfoPosition = 0;
  OdUInt32 vbaProjectPosition = 0;
};
