/*
 * Registers two export commands with the host's command stack and carries out their shared run. A
 * run asks for the graphics module, the area, the depth, size and colours, and the file name, in
 * that order, and only then renders and writes the picture. Both commands go through the same
 * runCommand; they differ in their global name and in the virtual askBackgroundColor. The prompt
 * texts are shared by the whole process, while the graphics module name and file name are kept in
 * each command object. Most failures leave a run as a thrown OdError, but an empty file name ends
 * it quietly.
 */
#include "app/RasterExportCommands.h"

#include <string>

#include "app/AppText.h"
#include "bridge/context/OdGiContextForDbDatabase.h"
#include "bridge/layout/OdGsLayoutViews.h"
#include "bridge/view/OdAbstractViewPE.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbViewportTable.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbViewport.h"
#include "devices/bitmap/OdGsBitmapVectorizeDevice.h"
#include "devices/core/DevicePalette.h"
#include "devices/raster/ExRasterModule.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "gi/interfaces/OdGiModule.h"
#include "gi/raster/OdGiRasterImage.h"
#include "gs/OdGsDevice.h"
#include "gs/OdGsLayoutHelper.h"
#include "gs/OdGsModule.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/editor/OdEdCommandContext.h"
#include "runtime/editor/OdEdCommandStack.h"
#include "runtime/editor/OdEdUserIO.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdRxVariant.h"
#include "runtime/rx/RxInit.h"

namespace TD_RASTER_EXPORT {

namespace {

// The grey behind the picture while plot generation is off.
constexpr OdUInt32 kBackdropGrey = 0x00ADAEAD;

// Built on the first call and changed in place by buildFilter through the returned reference. The
// empty filter at the end marks texts that are not finished yet.
ExportPromptTexts& promptTexts() {
  static ExportPromptTexts texts{OdString(OD_T("Enter file name to save BMP:")), OdString(OD_T("Save BMP")),
                                 OdString(OD_T("bmp")), OdString()};
  return texts;
}

// The search resumes five characters on, the length of "image", so inserted text is not scanned
// again. "Save BMP" becomes "Save image".
OdString replacedBmp(const OdString& text) {
  std::string narrow = narrowText(text);
  for (std::size_t at = narrow.find("BMP"); at != std::string::npos; at = narrow.find("BMP", at + 5))
    narrow.replace(at, 3, "image");
  return wideText(narrow);
}

// The filter of every type the raster services can write, made once.
void buildFilter(ExRasterModule* services) {
  ExportPromptTexts& texts = promptTexts();
  // A filled filter means an earlier run has done this work; the list is then kept even if another
  // services object is passed in.
  if (!texts.filter.isEmpty()) return;
  std::string filter;
  const OdArray<OdUInt32> types = services ? services->supportedImageTypes() : OdArray<OdUInt32>();
  for (unsigned i = 0; i < types.size(); ++i) {
    OdString description;
    // One call gives both the extension and, through the pointer, the description. With null
    // services the type list is empty, so this line is not reached.
    std::string extension = narrowText(services->extensionForType(types[i], &description));
    if (extension.empty()) continue;
    for (char& c : extension)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    std::string text = narrowText(description);
    // A type without a description gets one made from its extension: ".png" gives "PNG (*.png)",
    // and so the entry "PNG (*.png)|*.png|".
    if (text.empty()) {
      std::string upper = extension.substr(extension[0] == '.' ? 1 : 0);
      for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
      text = upper + " (*" + extension + ")";
    }
    filter += text + "|*" + extension + "|";
  }
  if (types.size() > 0) {
    texts.prompt = replacedBmp(texts.prompt);
    texts.caption = replacedBmp(texts.caption);
  }
  // Each entry already ends in "|", and one more closes the list. With no usable type the result
  // is the bitmap entry alone, ending in "*.bmp||".
  if (filter.empty()) filter = "Windows Bitmap Files (*.bmp)|*.bmp|";
  filter += "|";
  texts.filter = wideText(filter);
}

// The views' conveyors come from the graphics module, held while the device renders.
struct GiModuleHold {
  GiModuleHold() { loadGiModule(); }
  ~GiModuleHold() { releaseGiModule(); }
  GiModuleHold(const GiModuleHold&) = delete;
  GiModuleHold& operator=(const GiModuleHold&) = delete;
};

// A view of one block, fitted to its extents; without extents the view stays empty.
void viewBlock(OdGsDevice* device, OdGiContextForDbDatabase* context, OdDbDatabase* database, OdEdUserIO* io) {
  const OdString name = io->getString(OdString(OD_T("Enter block name to save:")), 1, OdString(), OdString());
  // A failed open throws out of the command, as area 2 has no handler around it; the block is
  // looked up before the device is given a view.
  OdDbObjectPtr tableObject = database->idOfBlockTable().fetchObjectOrThrow(OdDb::kForRead);
  OdDbSymbolTablePtr table = OdDbSymbolTable::castOrThrow(tableObject.get());
  OdDbObjectPtr block = table->lookupId(name).fetchObjectOrThrow(OdDb::kForRead);
  device->assignDrawingContext(context);
  OdGsViewPtr view = device->makeView(nullptr, nullptr);
  if (view.isNull()) throw OdError(eNullPtr);
  device->adoptView(view.get());
  OdGeExtents3d extents;
  if (block->drawableExtents(extents) == eOk && extents.isNonEmpty()) {
    view->attachDrawable(block.get(), nullptr);
    if (OdSmartPtr<OdGsViewImpl> impl = OdSmartPtr<OdGsViewImpl>::cast(view.get())) {
      // The camera stands one unit above the middle of the extents and looks down on it, with a
      // field two per cent larger than the block. A block from (0,0) to (10,4) is centred on (5,2)
      // and gets a field of 10.2 by 4.08.
      const OdGePoint3d centre = extents.minPoint() + (extents.maxPoint() - extents.minPoint()) * 0.5;
      impl->placeCamera(centre + OdGeVector3d(0.0, 0.0, 1.0), centre, impl->upDirection(),
                        (extents.maxPoint().x - extents.minPoint().x) * 1.02,
                        (extents.maxPoint().y - extents.minPoint().y) * 1.02, false);
    }
  }
  view->setLineweightPixelScale(0.0);
  view->showBorder(false);
}

// The helper's view fitted, with a margin, to what the drawing object it shows draws: the active
// viewport record of the model, else the overall viewport of the current layout.
void fitToDrawnExtents(OdGsLayoutHelper* helper, OdDbDatabase* database) {
  OdGsViewPtr view = helper->activeView();
  if (view.isNull()) return;
  OdDbObjectId viewportId;
  // TILEMODE on means that model space is current, where the active record of the viewport table
  // is used; otherwise a paper layout is current and its overall viewport is used. The errors
  // thrown from here on are caught by runCommand, which then keeps the view as the helper made it.
  if (database->getTILEMODE()) {
    OdDbObjectPtr table = database->idOfViewportTable().fetchObjectOrThrow(OdDb::kForRead);
    OdSmartPtr<OdDbViewportTable> viewports = OdSmartPtr<OdDbViewportTable>::cast(table);
    if (viewports.isNull()) throw OdError_NotThatKindOfClass(table->classDescriptor(), OdDbViewportTable::desc());
    viewportId = viewports->activeRecordId();
  } else {
    OdDbObjectPtr object = database->layoutIdOfCurrentSpace().fetchObjectOrThrow(OdDb::kForRead);
    OdDbLayoutPtr layout = OdDbLayoutPtr::cast(object);
    if (layout.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbLayout::desc());
    viewportId = layout->fetchOverallViewportId();
  }
  OdDbObjectPtr viewport = viewportId.fetchObjectOrThrow(OdDb::kForRead);
  // The class is checked only for a paper layout, since in model space the object is a viewport
  // table record and not an OdDbViewport.
  if (!database->getTILEMODE() && OdDbViewportPtr::cast(viewport).isNull())
    throw OdError_NotThatKindOfClass(viewport->classDescriptor(), OdDbViewport::desc());
  OdGeBoundBlock3d box;
  // When no extents can be computed, the view keeps its camera. The factor 1.02 is the margin, two
  // per cent over the drawn size.
  if (viewExtensionOf(viewport.get())->computeExtentsWithViewports(viewport.get(), box))
    viewExtensionOf(view.get())->fitViewToExtents(view.get(), &box, 1.02);
}

}  // namespace

OdString _bmpout_cmd::commandGroupName() const { return OdString(kCommandGroup); }
OdString _bmpout_cmd::commandGlobalName() const { return OdString(OD_T("bmpout")); }
// Only the global name is overridden, so both commands share one group. uninitializeModule removes
// them by that group and these names, so a change here must be made there too.
OdString _bmpoutbg_cmd::commandGlobalName() const { return OdString(OD_T("bmpoutbg")); }

OdUInt32 _bmpout_cmd::askBackgroundColor(OdEdUserIO*) { return 0; }

OdUInt32 _bmpoutbg_cmd::askBackgroundColor(OdEdUserIO* io) {
  const OdUInt32 red = OdUInt32(io->getInt(OdString(OD_T("get background R component <255>")), 0, 255, OdString()));
  const OdUInt32 green = OdUInt32(io->getInt(OdString(OD_T("get background G component <255>")), 0, 255, OdString()));
  const OdUInt32 blue = OdUInt32(io->getInt(OdString(OD_T("get background B component <255>")), 0, 255, OdString()));
  // Red goes in the lowest byte: 255, 128 and 0 give 0x000080FF. The masks keep a number out of
  // range from spilling into its neighbour, so 256 counts as 0.
  return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}

void _bmpout_cmd::runCommand(OdEdCommandContext* context) {
  if (!context) throw OdError(eNotThatKindOfClass);
  OdDbDatabasePtr databaseHeld = OdDbDatabasePtr::cast(context->baseDatabase());
  OdDbDatabase* database = databaseHeld.get();
  OdEdUserIO* io = context->userIO();
  if (!database || !io) throw OdError(eNotThatKindOfClass);

  // Declared ahead of the device, helper and context, so it is destroyed after them on every way
  // out, exceptions included, and the graphics module is not released while they still exist.
  GiModuleHold giModule;
  // 1. The graphics module and its bitmap device.
  graphicsModuleName = io->getString(OdString(OD_T("Enter Graphic System name <WinBitmap.txv>:")), 0,
                                     OdString(OD_T("WinBitmap.txv")), OdString());
  if (graphicsModuleName.isEmpty()) graphicsModuleName = OD_T("WinBitmap.txv");
  OdRxDynamicLinker* linker = dynamicLinker();
  if (!linker) throw OdError(eNotInitializedYet);
  OdRxModulePtr module = linker->findOrLoadModule(graphicsModuleName, false);
  if (module.isNull()) throw OdError(eFileNotFound);
  OdGsModulePtr gsModule = OdGsModulePtr::cast(module);
  if (gsModule.isNull()) throw OdError(eNotThatKindOfClass);
  OdGsDevicePtr device = gsModule->createBitmapDevice();
  // A module without a bitmap device cannot render anything.
  if (device.isNull()) throw OdError(eNotApplicable);
  // The device itself, whatever layout helper comes to wrap it: it holds the picture.
  const OdGsDevicePtr bitmapDevice = device;
  // Null when the chosen module's device is of another class, so each later use is guarded and the
  // device's properties are tried first.
  ExBitmapDevice* softwareDevice = dynamic_cast<ExBitmapDevice*>(bitmapDevice.get());

  // 2-4. Area, context and views.
  const int area = io->getKeyword(OdString(OD_T("What to export? [Active Layout/Extents/Block] <Active Layout>:")),
                                  OdString(OD_T("Active Extents Block")), 0, 0);
  OdSmartPtr<OdGiContextForDbDatabase> giContext = OdGiContextForDbDatabase::createInstance();
  giContext->bindDatabase(database, true);
  OdGsLayoutHelperPtr helper;
  // 0 is the active layout, 1 the extents and 2 a block. The first two build the same layout
  // views, which 1 then refits; a block gets a single view on the bare device without a helper.
  if (area == 0 || area == 1) {
    helper = buildViewsForActiveLayout(device.get(), giContext.get());
    // From here on device is the helper, so the palette, output rectangle and update go through
    // it, while depth and picture are still reached through bitmapDevice.
    if (!helper.isNull()) device = OdGsDevicePtr(helper.get());
    if (area == 1 && !helper.isNull()) {
      try {
        fitToDrawnExtents(helper.get(), database);
      } catch (const OdError&) {
        // A layout without a viewport object keeps its view.
      }
    }
  } else if (area == 2) {
    viewBlock(device.get(), giContext.get(), database, io);
  }

  // 5-8. Depth, size, plot generation and background.
  const int bits = io->getInt(OdString(OD_T("BitPerPixel <24>")), 0, 24, OdString());
  // Both sizes are checked once the background is known: each must lie from 1 to 65500, and their
  // product may not pass 100 million. 10000 by 10000 is accepted, 20000 by 6000 refused. The
  // product is taken as long long because 65500 times 65500 does not fit a 32-bit int.
  const int width = io->getInt(OdString(OD_T("Bitmap width <2000>")), 0, 2000, OdString());
  const int height = io->getInt(OdString(OD_T("Bitmap height <2000>")), 0, 2000, OdString());
  const bool plotGeneration =
      io->getKeyword(OdString(OD_T("PlotGeneration [OFF/ON] <ON>")), OdString(OD_T("OFF ON")), 1, 0) != 0;
  const OdUInt32 background = askBackgroundColor(io);
  // An absurd size would allocate without bound; the picture formats hold up to 65500 a side.
  if (width <= 0 || height <= 0 || width > 65500 || height > 65500 ||
      static_cast<long long>(width) * height > 100'000'000)
    throw OdError(eInvalidInput);

  // 9-11. Raster services, filter and file name.
  OdRxModulePtr rasterModule = linker->loadApplication(OdString(OD_T("RxRasterServices")), true);
  if (rasterModule.isNull()) throw OdError(eNotApplicable);
  ExRasterModule* services = dynamic_cast<ExRasterModule*>(rasterModule.get());
  if (!services) throw OdError(eNotThatKindOfClass);
  // Must come before the file prompt, as it fills the filter and rewords the prompt and caption
  // used there.
  buildFilter(services);
  const ExportPromptTexts& texts = promptTexts();
  lastBmpFileName = io->getFilePath(texts.prompt, 1, texts.caption, texts.defaultExtension, lastBmpFileName,
                                    texts.filter, OdString());
  // Nothing has been rendered yet, so leaving here costs no drawing work and writes no file.
  if (lastBmpFileName.isEmpty()) return;

  // 12-15. Device set-up, rendering and saving.
  if (OdRxDictionary* properties = bitmapDevice->deviceProperties();
      properties && properties->hasKey(OdString(OD_T("BitPerPixel")))) {
    // The property takes precedence; the direct setter serves a software device whose dictionary
    // lacks the key.
    OdRxVariantPtr depth;
    properties->storeByKey(OdString(OD_T("BitPerPixel")), depth.initInt32(bits).get());
  } else if (softwareDevice) {
    softwareDevice->setBitsPerPixelOut(bits);
  }
  device->assignBackdropColor(kBackdropGrey);
  giContext->setPlotGenerationFlag(plotGeneration);
  giContext->setPaletteBackgroundColor(background);
  OdUInt32 palette[kDevicePaletteSize];
  const OdUInt32* base = lightOrDarkPalette(background);
  // Copied because entry 0 is replaced by the chosen background, which must not alter the palette
  // that lightOrDarkPalette returned.
  for (int i = 0; i < kDevicePaletteSize; ++i) palette[i] = base[i];
  palette[0] = background;
  device->assignPalette(palette, kDevicePaletteSize);
  // From (0, height) to (width, 0): rows run down the picture.
  const OdGsDCRect rect{0, height, width, 0};
  device->setOutputRect(rect);
  // With plot generation on the backdrop is the chosen background, otherwise the grey. It has to
  // be set before clearBitmap, which fills the picture with it.
  device->assignBackdropColor(giContext->plotGenerationFlag() ? background : kBackdropGrey);
  // The software device's picture is sized to the output and filled with the backdrop before the
  // update (which the layout helper passes on to the device's own).
  if (softwareDevice && device.get() != bitmapDevice.get()) softwareDevice->clearBitmap();
  device->updateDevice(nullptr);
  // The picture: the device's "RasterImage" property, or the software device's own.
  OdRxDictionary* properties = bitmapDevice->deviceProperties();
  // Read only after the update, which draws the picture. A "RasterImage" item takes precedence
  // over the software device's own image; an item of another class casts to null and ends in the
  // error below, without trying the other source.
  OdRxObjectPtr item = properties && properties->hasKey(OdString(OD_T("RasterImage")))
                           ? properties->itemByKey(OdString(OD_T("RasterImage")))
                           : OdRxObjectPtr();
  OdGiRasterImagePtr image;
  if (!item.isNull())
    image = OdGiRasterImagePtr::cast(item.get());
  else if (softwareDevice)
    image = softwareDevice->rasterImageForOutput();
  if (image.isNull()) throw OdError(eNotThatKindOfClass);
  services->writeImageFile(image.get(), lastBmpFileName, nullptr);
}

// The stack is handed the addresses of the module's own members, so they have to be unregistered
// before the module goes away, which uninitializeModule does.
void RasterExportModule::initializeModule() {
  OdEdCommandStackPtr stack = registeredCommands();
  if (stack.isNull()) return;
  stack->addCommandObject(&bmpout);
  stack->addCommandObject(&bmpoutbg);
}

void RasterExportModule::uninitializeModule() {
  OdEdCommandStackPtr stack = registeredCommands();
  if (stack.isNull()) return;
  for (const OdChar* name : {OD_T("bmpout"), OD_T("bmpoutbg")}) {
    // Each name has its own try, so a command that is already gone does not keep the other one
    // registered.
    try {
      stack->removeCommandByName(OdString(kCommandGroup), OdString(name));
    } catch (const OdError&) {
      // Already gone.
    }
  }
}

}  // namespace TD_RASTER_EXPORT

OdRxModule* createRasterExportModule(const OdString& moduleName) {
  return new OdRxStaticModule<TD_RASTER_EXPORT::RasterExportModule>(moduleName);
}
