#pragma once
// The views a device renders for a layout: for the model layout one view per "*Active" viewport
// table record, for a paper layout the overall paper view and one view per visible viewport.

#include "database/object/OdDbObjectId.h"
#include "gs/OdGsLayoutHelper.h"
#include "runtime/OdArray.h"

class OdGsDatabaseContext;
class OdRxIterator;
class OdDbDatabase;

// The bridge's makers of the layout helpers; OdError 3 until they are set.
using OdGsModelHelperMaker = OdGsModelLayoutHelperPtr (*)(OdGsDevice* device, const OdDbObjectId& layoutId);
using OdGsPaperHelperMaker = OdGsPaperLayoutHelperPtr (*)(OdGsDevice* device, const OdDbObjectId& layoutId);
void setLayoutHelperMakers(OdGsModelHelperMaker model, OdGsPaperHelperMaker paper);
OdGsModelLayoutHelperPtr createModelLayoutHelper(OdGsDevice* device, const OdDbObjectId& layoutId);
OdGsPaperLayoutHelperPtr createPaperLayoutHelper(OdGsDevice* device, const OdDbObjectId& layoutId);
// The bridge's copier of an object's stored view into a graphics view (through the view's view
// extension, which raises OdError_NotThatKindOfClass when the view has none). Until it is set the
// model views keep the view they were made with. Answers the copier it replaces.
using OdGsViewFromObjectCopier = void (*)(OdGsView* view, OdRxObject* source);
OdGsViewFromObjectCopier setViewFromObjectCopier(OdGsViewFromObjectCopier copier);

// 24 pixel widths, one per standard lineweight up to 2.11 mm: trunc(k * factor + 0.5).
void buildLineweightPixelTable(OdArray<OdUInt8>& table, double factor);
// The drawing's legacy lights; null, as no legacy light module exists here.
OdSmartPtr<OdRxIterator> listLegacyLights(OdDbDatabase* database);

// The context must be bound to its database.
OdGsLayoutHelperPtr buildViewsForActiveLayout(OdGsDevice* device, OdGsDatabaseContext* context);
OdGsLayoutHelperPtr buildViewsForLayout(const OdDbObjectId& layoutId, OdGsDevice* device,
                                        OdGsDatabaseContext* context);
OdGsModelLayoutHelperPtr setupModelLayoutViews(OdGsDevice* device, OdGsDatabaseContext* context);
OdGsPaperLayoutHelperPtr setupPaperLayoutViews(OdGsDevice* device, const OdDbObjectId& layoutId,
                                               OdGsDatabaseContext* context);
