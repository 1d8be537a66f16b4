#pragma once
// The marker that files up to R2010 carry in the extended data of objects newer than themselves:
// 1000 "AcDbSavedByObjectVersion" and 1070 0. A save marks the object in memory, so the next save
// first takes an earlier save's marker off: one save, one marker, and none in a newer file.

#include "database/xdata/OdResBuf.h"

inline const OdChar* const kOdDbSavedByMarker = OD_T("AcDbSavedByObjectVersion");

// Cuts the first marker after the chain's first item out, with the 1070 after it; false when
// there is none.
inline bool odDbCutSavedByMarker(const OdResBufPtr& chain) {
  if (chain.isNull()) return false;
  for (OdResBufPtr before = chain; !before->next().isNull(); before = before->next()) {
    OdResBufPtr item = before->next();
    if (item->typeCode() != 1000 || item->stringValue() != OdString(kOdDbSavedByMarker)) continue;
    OdResBufPtr after = item->next();
    if (!after.isNull() && after->typeCode() == 1070) after = after->next();
    before->linkNext(after.get());
    return true;
  }
  return false;
}

// Appends the marker after the chain's last item.
inline void odDbAppendSavedByMarker(const OdResBufPtr& chain) {
  OdResBufPtr last = OdResBuf::lastInChain(chain.get());
  last = last->linkNext(OdResBuf::newWithString(1000, OdString(kOdDbSavedByMarker)).get());
  last->linkNext(OdResBuf::newWithInt16(1070, 0).get());
}
