#include "layouts/OdDbLayoutViewSync.h"

#include "layouts/OdDbViewport.h"

void layoutSyncPaperViewportToHeader(OdDbViewport* viewport) { OdDbViewport::syncPaperSpaceUcs(viewport); }
void layoutSyncModelViewportToHeader(OdDbViewport* viewport) { OdDbViewport::syncModelSpaceUcs(viewport, false); }
// The viewport table record has no synchronisation of its own yet: the header keeps its values.
void layoutSyncActiveRecordToHeader(OdRxObject*) {}
