#pragma once
// The views a device renders for a layout: for the model layout one view per "*Active" viewport
// table record, for a paper layout the overall paper view and one view per visible viewport.

#include "database/object/OdDbObjectId.h"
#include "gs/OdGsLayoutHelper.h"
#include "runtime/containers/OdArray.h"

class OdGsDatabaseContext;
class OdRxIterator;
class OdDbDatabase;

// 24 pixel widths, one per standard lineweight up to 2.11 mm: trunc(k * factor + 0.5).
void buildLineweightPixelTable(OdArray<OdUInt8>& table, double factor);
// The drawing's legacy lights; null, as no legacy light module exists here.
OdSmartPtr<OdRxIterator> listLegacyLights(OdDbDatabase* database);

// The context must be bound to its database.
OdGsLayoutHelperPtr buildViewsForActiveLayout(OdGsDevice* device, OdGsDatabaseContext* context);
OdGsLayoutHelperPtr buildViewsForLayout(const OdDbObjectId& layoutId, OdGsDevice* device, OdGsDatabaseContext* context);
OdGsModelLayoutHelperPtr setupModelLayoutViews(OdGsDevice* device, OdGsDatabaseContext* context);
OdGsPaperLayoutHelperPtr setupPaperLayoutViews(OdGsDevice* device, const OdDbObjectId& layoutId,
                                               OdGsDatabaseContext* context);
