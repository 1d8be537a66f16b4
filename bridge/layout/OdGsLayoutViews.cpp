// Building a device's views for a layout.

#include "bridge/layout/OdGsLayoutViews.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbViewportTable.h"
#include "bridge/layout/OdGsLayoutHelperImpl.h"
#include "bridge/view/OdAbstractViewPE.h"
#include "gs/OdGsDatabaseContext.h"
#include "gs/OdGsClientViewInfo.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbLayoutUpdater.h"
#include "layouts/OdDbPlotSettingsValidator.h"
#include "layouts/OdDbViewport.h"
#include "render/legacy/OdAveModule.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/RxInit.h"
#include "runtime/rx/OdRxIterator.h"

namespace {

// Turns a layout of a database into views on a device. buildViewsForActiveLayout and
// buildViewsForLayout only decide between model and paper and hand over to setupModelLayoutViews
// or setupPaperLayoutViews. Both of these give the device its drawing context, make a layout
// helper for it, adopt the views through that helper, fill them from viewport objects, and end
// with makeViewActive and then finishSetup. The paper path can also write to the drawing: it adds
// a missing overall viewport and a default paper before the first view is made.
OdDbLayoutPtr openLayout(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
  OdDbObjectPtr object = id.fetchObjectOrThrow(mode);
  OdDbLayoutPtr layout = OdDbLayout::tryCast(object.get());
  if (layout.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbLayout::desc());
  return layout;
}

// Casts to a viewport or throws. A null object is let in and reported without a class, since there
// is none to ask for.
OdDbViewportPtr castViewport(const OdDbObjectPtr& object) {
  OdDbViewportPtr viewport = OdDbViewportPtr::cast(object);
  if (viewport.isNull())
    throw OdError_NotThatKindOfClass(object.isNull() ? nullptr : object->classDescriptor(), OdDbViewport::desc());
  return viewport;
}

// A null context and a context without a database end in the same eNoDatabase, so callers can use
// the context unchecked after this call.
OdDbDatabase* databaseOf(OdGsDatabaseContext* context) {
  OdDbDatabase* database = context ? context->database() : nullptr;
  if (!database) throw OdError(eNoDatabase);
  return database;
}

// Values up to 1e-10 on either side of zero count as zero. A viewport or paper with such a size
// has no area to show.
bool nearZero(double value) { return value >= -1e-10 && value <= 1e-10; }

// The setup functions pass the layout helper as the device, so that the helper's own adoptView
// runs and does its linking and bookkeeping besides storing the view.
OdGsViewPtr makeAndAdoptView(OdGsDevice* device, const OdGsClientViewInfo& info) {
  OdGsViewPtr view = device->makeView(&info, nullptr);
  // A device that makes no views cannot show the layout.
  if (view.isNull()) throw OdError(eNotImplementedYet);
  device->adoptView(view.get());
  return view;
}

}  // namespace

// Each base width is scaled, rounded by adding 0.5 and cutting off the fraction, and bounded to 0
// to 255. With the factor 0.55 a base of 2 gives 1.6 and is stored as 1, and a base of 12 gives
// 7.1 and is stored as 7. The table is emptied first, so a reused array does not grow.
void buildLineweightPixelTable(OdArray<OdUInt8>& table, double factor) {
  static const int kWidths[24] = {2, 2, 2, 2, 2, 2, 2, 2, 6, 6, 8, 10, 10, 12, 14, 16, 18, 20, 20, 24, 26, 28, 30, 30};
  table.clear();
  for (int k : kWidths) {
    const double value = k * factor + 0.5;
    // Kept inside a byte whatever the factor.
    const double bounded = value < 0.0 ? 0.0 : (value > 255.0 ? 255.0 : value);
    table.append(static_cast<OdUInt8>(bounded));
  }
}

// Null is returned both when there is no module and when the drawing has no lights, so a caller
// has one test to make.
OdSmartPtr<OdRxIterator> listLegacyLights(OdDbDatabase* database) {
  // A program without the legacy render module builds its views all the same.
  OdRxModulePtr module = dynamicLinker()->findOrLoadModule(OdString(OD_T("VO_Vid")), true);
  // The class descriptor is needed by the cast and by the error below, so a missing one is treated
  // like a missing module.
  if (module.isNull() || !OdAveModule::desc()) return OdSmartPtr<OdRxIterator>();
  OdAveModulePtr legacy = OdAveModulePtr::cast(module);
  // A module of that name that is no legacy render module is refused.
  if (legacy.isNull()) throw OdError_NotThatKindOfClass(module->classDescriptor(), OdAveModule::desc());
  OdArray<OdRxObjectPtr> lights;
  legacy->listLights(database, lights);
  if (lights.isEmpty()) return OdSmartPtr<OdRxIterator>();
  return newLegacyObjectIterator(lights);
}

// TILEMODE means that the model layout is active. Otherwise the paper space block leads to its
// layout through layoutId. If that block cannot be opened nothing is built: the device itself is
// returned, provided that it is a layout helper already, and a null device gives a null helper.
OdGsLayoutHelperPtr buildViewsForActiveLayout(OdGsDevice* device, OdGsDatabaseContext* context) {
  OdDbDatabase* database = databaseOf(context);
  if (database->getTILEMODE()) return OdGsLayoutHelperPtr(setupModelLayoutViews(device, context));
  OdDbObjectPtr object;
  database->idOfPaperSpace().openObject(object, OdDb::kForRead);
  if (!object.isNull()) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::castOrThrow(object.get());
    return OdGsLayoutHelperPtr(setupPaperLayoutViews(device, block->layoutId(), context));
  }
  if (!device) return OdGsLayoutHelperPtr();
  OdGsLayoutHelper* helper = OdGsLayoutHelper::desc()
                                 ? static_cast<OdGsLayoutHelper*>(device->queryInterface(OdGsLayoutHelper::desc()))
                                 : nullptr;
  if (!helper) throw OdError_NotThatKindOfClass(device->classDescriptor(), OdGsLayoutHelper::desc());
  // queryInterface hands back a counted reference, so the pointer adopts it instead of adding
  // another.
  return OdGsLayoutHelperPtr(helper, kOdAdopt);
}

OdGsLayoutHelperPtr buildViewsForLayout(const OdDbObjectId& layoutId, OdGsDevice* device,
                                        OdGsDatabaseContext* context) {
  OdDbDatabase* database = databaseOf(context);
  OdDbLayoutPtr layout = openLayout(layoutId);
  // A layout is the model layout when its block record is the database's model space; its name
  // plays no part.
  const bool model = layout->fetchBlockRecordId() == database->idOfModelSpace();
  // Released before the setup functions run, because they open the layout again and the paper one
  // may have to upgrade it to write.
  layout = nullptr;
  if (model) return OdGsLayoutHelperPtr(setupModelLayoutViews(device, context));
  return OdGsLayoutHelperPtr(setupPaperLayoutViews(device, layoutId, context));
}

// Builds the views from the viewport table, not from the layout. The layout supplies the id for
// the helper and, at the end, the viewport whose view becomes active.
OdGsModelLayoutHelperPtr setupModelLayoutViews(OdGsDevice* device, OdGsDatabaseContext* context) {
  OdDbDatabase* database = databaseOf(context);
  if (!device) throw OdError(eInvalidInput);
  device->assignDrawingContext(context->giContext());
  OdDbBlockTableRecordPtr modelSpace =
      OdDbBlockTableRecord::castOrThrow(database->idOfModelSpace().fetchObjectOrThrow(OdDb::kForRead).get());
  const OdDbObjectId layoutId = modelSpace->layoutId();
  OdDbLayoutPtr layout = openLayout(layoutId);
  OdGsModelLayoutHelperPtr helper = makeModelLayoutHelper(device, layoutId);
  if (helper.isNull()) throw OdError(eNotImplementedYet);
  OdGsModel* model = helper->gsModel();

  OdDbObjectPtr tableObject = database->idOfViewportTable().fetchObjectOrThrow(OdDb::kForRead);
  OdDbViewportTablePtr table = OdDbViewportTable::tryCast(tableObject.get());
  if (table.isNull()) throw OdError_NotThatKindOfClass(tableObject->classDescriptor(), OdDbViewportTable::desc());

  // In this mode a single view fills the device. LWDISPLAY is not read, so lineweights stays false
  // and the view gets the scale 0.0.
  const bool wholeDevice = context->contextFlagBit0();
  bool lineweights = false;
  OdArray<OdUInt8> widths;
  if (!wholeDevice) {
    lineweights = database->getLWDISPLAY() != 0;
    OdDbHostAppServices* host = database->appServices();
    // The model helper's updateDevice builds its table with the same function and the same 0.55
    // fallback, so both arrive at equal widths for equal settings.
    buildLineweightPixelTable(widths, host ? host->getLWDISPSCALE() : 0.55);
  }
  OdSmartPtr<OdRxIterator> lights = listLegacyLights(database);

  // Several records can carry the name *Active, one for each tile of a split model view, so the
  // table is walked to its end instead of being searched by name.
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
    OdDbSymbolTableRecordPtr record = it->openCurrent();
    if (record.isNull() || record->recordName().compareIgnoringCase(OD_T("*Active")) != 0) continue;
    OdGsClientViewInfo info;
    // The info has to be filled before the view is made, as makeView takes it as input.
    context->fillRecordFromDatabase(it->currentId().stub(), info);
    OdGsViewPtr view = makeAndAdoptView(helper.get(), info);
    // The record's stored view.
    viewExtensionOf(view.get())->applyViewFrom(view.get(), record.get());
    view->attachDrawable(modelSpace.get(), model);
    // One of the two is set on each view: the table of widths, or a pixel scale of 0.0 when
    // lineweights are not shown.
    if (lineweights)
      view->setLineweightPixelTable(static_cast<int>(widths.size()), widths.getPtr());
    else
      view->setLineweightPixelScale(0.0);
    view->showBorder(false);
    if (!lights.isNull()) view->assignLegacyLights(lights.get());
    if (wholeDevice) {
      // The corners run from 0 to 1 on both axes, and the break keeps a further *Active record
      // from being laid over this view.
      view->placeViewportCorners(OdGeFlatPoint(0.0, 0.0), OdGeFlatPoint(1.0, 1.0));
      break;
    }
  }
  // Drawing a drawing changes nothing in it: a view without a sun draws as it is, and the sun is
  // made when the view itself is changed.
  helper->makeViewActive(layout->currentViewportId().stub());
  // Comes last, because it links the views which the helper holds by now and registers the helper
  // for changes of the drawing.
  helper->finishSetup(database->idOfViewportTable().stub());
  return helper;
}

// Works in two stages. The first, skipped when changedByUndo is set, makes sure that the layout
// has an overall viewport and a paper size. The second makes the views: the overall one first,
// then those of the other viewports until MAXACTVP is reached.
OdGsPaperLayoutHelperPtr setupPaperLayoutViews(OdGsDevice* device, const OdDbObjectId& layoutId,
                                               OdGsDatabaseContext* context) {
  OdDbDatabase* database = databaseOf(context);
  if (!device) throw OdError(eInvalidInput);
  device->assignDrawingContext(context->giContext());
  OdGsPaperLayoutHelperPtr helper = makePaperLayoutHelper(device, layoutId);
  if (helper.isNull()) throw OdError(eNotImplementedYet);
  OdGsModel* model = helper->gsModel();

  OdDbLayoutPtr layout = openLayout(layoutId);
  const OdDbObjectId blockId = layout->fetchBlockRecordId();
  OdDbObjectId overallId = layout->fetchOverallViewportId();

  if (!database->changedByUndo()) {
    // Null, erased and missing ids are treated alike: a new viewport is added to the layout's
    // block and its id takes over as overallId.
    if (overallId.isNull() || overallId.isErasedOrMissing()) {
      OdDbViewportPtr viewport = newViewportInstance();
      OdDbBlockTableRecordPtr block =
          OdDbBlockTableRecord::castOrThrow(blockId.fetchObjectOrThrow(OdDb::kForWrite).get());
      overallId = block->addEntity(viewport.get());
      // Gives up the write reference as soon as the viewport is in; the block is opened again for
      // read further down.
      block = nullptr;
      viewport->applyDatabaseDefaults(database);
      const bool metric = database->getMEASUREMENT() == 1;
      viewport->setWidthValue(metric ? 205.6 : 8.4);
      viewport->setHeightValue(metric ? 156.0 : 6.4);
      // Equal view height and paper height give a scale of one to one, 156.0 to 156.0 in a metric
      // drawing. This is what remains if zoomToExtents throws.
      viewport->setViewHeightValue(viewport->fetchHeight());
      try {
        viewport->zoomToExtents();
      } catch (const OdError&) {
        // Without the view extension the viewport keeps its default view.
      }
    }
    // The default paper is written into a layout open for write; one that has its paper stays open
    // for read and unchanged.
    double paperWidth = 0.0, paperHeight = 0.0;
    layout->fetchPaperSize(paperWidth, paperHeight);
    if (nearZero(paperWidth) || nearZero(paperHeight)) layout->upgradeToWrite();
    if (applyDefaultPaper(layout.get(), database)) {
      OdDbHostAppServices* host = database->appServices();
      OdRxObjectPtr holder = host ? host->settingsValidatorForPlots() : OdRxObjectPtr();
      // The cast holds the reference the query adds, so the validator dies with its host.
      OdDbPlotSettingsValidatorPtr validator = holder.isNull() || !OdDbPlotSettingsValidator::desc()
                                                   ? OdDbPlotSettingsValidatorPtr()
                                                   : OdDbPlotSettingsValidatorPtr::cast(holder);
      if (!validator.isNull()) {
        validator->assignStandardScaleIndex(layout.get(), 0);
        validator->assignPlotType(layout.get(), 1);
        // The pair starts as an empty box, low above high, before layoutPaperExtents receives it.
        OdGeFlatPoint low(1e20, 1e20), high(-1e20, -1e20);
        layoutPaperExtents(layout.get(), low, high);
        database->setPLIMMIN(low);
        database->setPLIMMAX(high);
      }
    }
  }

  // An erased viewport may be opened here. When changedByUndo is set no replacement has been made
  // above, so overallId can still name an erased one.
  OdDbObjectPtr overallObject = overallId.fetchObjectOrThrow(OdDb::kForRead, true);
  OdDbViewportPtr overall = castViewport(overallObject);
  OdGsClientViewInfo info;
  context->fillRecordFromDatabase(overallId.stub(), info);
  info.flags |= OdGsClientViewInfo::kOverallView;
  OdGsViewPtr paperView = makeAndAdoptView(helper.get(), info);
  // The view has to be adopted by now, since the helper looks up its index. It is assigned before
  // the other viewports are synchronized, because their clipping is judged against the overall
  // viewport.
  if (!helper->assignOverallView(paperView.get())) throw OdError(eInvalidInput);
  helper->setupViewFromViewport(0, overall.get());
  // The layout and its block are separate drawables of one view, as the paper helper later
  // detaches and attaches the block alone.
  paperView->attachDrawable(layout.get(), model);
  OdDbObjectPtr blockObject = blockId.fetchObjectOrThrow(OdDb::kForRead);
  paperView->attachDrawable(OdDbBlockTableRecord::castOrThrow(blockObject.get()).get(), model);

  // The count starts at 1 for the overall view, which the loop skips. With a MAXACTVP of 3 the
  // loop ends once two further viewports are counted. A viewport that is off has its view
  // suppressed and does not use up the limit.
  int shown = 1;
  const int limit = database->getMAXACTVP();
  for (OdDbObjectIteratorPtr it = layout->newCurrentFirstViewportIterator(); !it->isAtEnd() && shown < limit;
       it->stepOnce(true, true)) {
    if (it->currentId() == overallId) continue;
    OdDbViewportPtr viewport = castViewport(it->currentId().fetchObjectOrThrow(OdDb::kForRead));
    // Without a size or a view height there is no scale between model and paper, so such a
    // viewport gets no view and is not counted.
    if (nearZero(viewport->fetchViewHeight()) || nearZero(viewport->fetchWidth()) || nearZero(viewport->fetchHeight()))
      continue;
    OdGsViewPtr view = helper->addViewportView(viewport.get());
    if (!viewport->isOnAndVisible() && !view.isNull() && view->isDisplayAllowed())
      view->suppressDisplay();
    else
      ++shown;
  }
  // Runs after the loop, when the view of the current viewport has been added and can be found.
  helper->makeViewActive(layout->currentViewportId().stub());
  helper->finishSetup();
  return helper;
}
