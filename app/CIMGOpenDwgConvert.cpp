// One drawing into one picture: the render target, the drawing with its off layers and layout,
// the image device with the views of the active layout, zoom, update and the output file.

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#include "app/AppText.h"
#include "app/AttachedPictures.h"
#include "app/CIMGOpenDwg.h"
#include "app/CRastovaApp.h"
#include "app/ConversionLimits.h"
#include "app/OutputFileCommit.h"
#include "bridge/context/OdGiContextForDbDatabase.h"
#include "bridge/layout/OdGsLayoutViews.h"
#include "bridge/layout/OdLayoutZoom.h"
#include "app/LayoutContent.h"
#include "devices/core/DevicePalette.h"
#include "compat/image/CxImage.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "devices/gdi/ExGdiOutputTarget.h"
#include "devices/gdi/ExGsHandleTable.h"
#include "gi/interfaces/OdGiExpansionBudget.h"
#include "gi/interfaces/OdGiModule.h"
#include "gs/OdGsLayoutHelper.h"
#include "gs/OdGsModule.h"
#include "platform/gdi/GdiMetafileDC.h"
#include "platform/gdiplus/GpBitmap.h"
#include "platform/gdiplus/GpImageCodecs.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxVariant.h"
#include "runtime/rx/RxInit.h"

namespace {

// The scratch context is lent to the device by a handle id for the update only. The table holds
// contexts weakly: the lender keeps the one it lends.
class ScratchDcId {
 public:
  explicit ScratchDcId(GdiMetafileDC* scratch) {
    if (!scratch) return;
    m_dc = std::shared_ptr<GdiDC>(scratch, [](GdiDC*) {});
    m_id = ExGsHandleTable::registerDc(m_dc);
  }
  ~ScratchDcId() { ExGsHandleTable::releaseId(m_id); }
  OdUInt32 id() const { return m_id; }

 private:
  std::shared_ptr<GdiDC> m_dc;
  OdUInt32 m_id = 0;
};

// The views' conveyors are made by the graphics module, held while the device lives.
class GiModuleHold {
 public:
  GiModuleHold() { loadGiModule(); }
  ~GiModuleHold() { releaseGiModule(); }
  GiModuleHold(const GiModuleHold&) = delete;
  GiModuleHold& operator=(const GiModuleHold&) = delete;
};

// The image device's target and scratch context, set through its properties for one update;
// every way out of the update takes the target away again, and with it the device's output.
class DeviceOutput {
 public:
  DeviceOutput(OdRxDictionary* properties, ExGdiOutputTarget* target, OdUInt32 scratchId) : m_properties(properties) {
    OdSmartPtr<OdRxVariant> window = OdRxVariant::createObject();
    window->setInt32(OdInt32(scratchId));
    m_properties->storeByKey(OdString(OD_T("WindowHDC")), window.get());
    m_properties->storeByKey(OdString(OD_T("OutputTarget")), target);
  }
  ~DeviceOutput() {
    try {
      m_properties->storeByKey(OdString(OD_T("OutputTarget")), nullptr);
    } catch (const OdError&) {
    }
  }
  DeviceOutput(const DeviceOutput&) = delete;
  DeviceOutput& operator=(const DeviceOutput&) = delete;

 private:
  OdRxDictionary* m_properties;
};

// How a TIFF of an output page choice is written: with the encoder's compression, or reduced to
// one bit and written with a CCITT scheme.
struct TiffScheme {
  std::int32_t encoderCompression = 0;
  int ccittOption = 0;
};

TiffScheme tiffSchemeOf(int outOptions) {
  switch (outOptions) {
    case 0: return {GpImageCodecs::kCompressionLzw, 0};
    case 1: return {0, CxImage::kTiffEncodeCcittGroup4};
    case 2: return {0, CxImage::kTiffEncodeCcittGroup3};
    case 3: return {0, CxImage::kTiffEncodeCcittHuffman};
    case 4: return {GpImageCodecs::kCompressionRle, 0};
    default:
      // "Default": the encoder's own choice.
      return {};
  }
}

bool hasProperty(const OdRxDictionary* properties, const OdChar* name) {
  return properties && properties->hasKey(OdString(name));
}

}  // namespace

std::string CIMGOpenDwg::completedOutputName(const std::string& drawingPath, const std::string& outputName,
                                             bool oneFileCommandLineJob) {
  if (!oneFileCommandLineJob) return outputName;
  const std::size_t separator = drawingPath.rfind('/');
  std::string name = separator == std::string::npos ? drawingPath : drawingPath.substr(separator + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  std::string folder = outputName;
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder + name;
}

bool CIMGOpenDwg::selectLayout(OdDbDatabase* database, std::string& failureText) const {
  if (!database || SpaceType == 2) return true;
  std::string names;
  try {
    OdDbObjectPtr object = database->idOfLayoutDictionary().fetchObjectOrThrow(OdDb::kForRead);
    OdSmartPtr<OdDbDictionary> layouts = OdSmartPtr<OdDbDictionary>::cast(object.get());
    if (layouts.isNull()) return true;
    const OdString model(OD_T("Model"));
    for (OdDbDictionaryIteratorPtr it = layouts->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance()) {
      const OdString name = it->entryName();
      const bool isModel = name.compareIgnoringCase(model) == 0;
      bool match = false;
      if (SpaceType == 0)
        match = isModel;
      else if (SpaceType == 3)
        match = name.compareIgnoringCase(wideText(SpaceName)) == 0;
      else
        match = !isModel;
      names += (names.empty() ? "\"" : ", \"") + narrowText(name) + "\"";
      if (!match) continue;
      database->activateLayoutByName(name);
      return true;
    }
  } catch (const OdError&) {
    // The drawing's current layout is rendered.
    return true;
  }
  // A layout asked for by name that the drawing lacks would give a picture of another one.
  if (SpaceType != 3) return true;
  failureText = "the drawing has no layout \"" + SpaceName + "\"; its layouts are " + (names.empty() ? "none" : names);
  return false;
}

int CIMGOpenDwg::saveByOutputType(const GpBitmap& bitmap, std::string& outputName) {
  static const char* const kExtensions[] = {".bmp", ".jpg", ".gif", ".png", ".tif"};
  static const char16_t* const kMimeTypes[] = {u"image/bmp", u"image/jpeg", u"image/gif", u"image/png", u"image/tiff"};
  if (OutputType < 0 || OutputType > 4) return int(GpStatus::kInvalidParameter);
  outputName += kExtensions[OutputType];
  outputFilePath = outputName;
  // Written under a temporary name, renamed into place when whole.
  auto file = std::make_unique<OutputFileCommit>(outputName);
  if (file->failed()) return int(GpStatus::kWin32Error);
  const std::string path = file->temporaryPath();
  const int encoder = GpImageCodecs::findEncoder(kMimeTypes[OutputType]);
  // The TIFF compression of the output page's choice; the CCITT schemes take a one-bit picture,
  // which the black and white copy below makes.
  const TiffScheme scheme = OutputType == 4 ? tiffSchemeOf(OutOptions) : TiffScheme{};
  const bool oneBitBmp = OutputType == 0 && BackMode != 0;
  if (scheme.ccittOption == 0 && !oneBitBmp) {
    GpEncoderParameters parameters;
    parameters.hasCompression = scheme.encoderCompression != 0;
    parameters.compression = scheme.encoderCompression;
    const GpStatus status =
        GpImageCodecs::save(bitmap, path, encoder, parameters.hasCompression ? &parameters : nullptr);
    if (status != GpStatus::kOk) return int(status);
  } else {
    // The black and white picture is made from the picture in memory (the colour file that it would
    // replace is not written and read back); a step that fails fails the file.
    CxImage image;
    const CxImage::ImageFormat format = oneBitBmp ? CxImage::kFormatBmp : CxImage::kFormatTiff;
    if (!image.assign(bitmap)) return int(GpStatus::kGenericError);
    // A coloured drawing keeps its lines in black and white: what differs from the background is
    // ink. The grey and white/black modes draw black on white already.
    const bool reduced = oneBitBmp ? image.decreaseToBlackAndWhite()
                                   : image.decreaseToInkOnBackground(static_cast<unsigned char>(backgroundArgb >> 16),
                                                                     static_cast<unsigned char>(backgroundArgb >> 8),
                                                                     static_cast<unsigned char>(backgroundArgb));
    if (!reduced) return int(GpStatus::kGenericError);
    if (!oneBitBmp) image.setCodecOption(scheme.ccittOption, format);
    if (!image.save(path, format)) return int(GpStatus::kGenericError);
  }
  return finishOutputFile(std::move(file)) ? 0 : int(GpStatus::kWin32Error);
}

bool CIMGOpenDwg::finishOutputFile(std::unique_ptr<OutputFileCommit> file) {
  if (!file || file->failed()) return false;
  if (deferredCommits) {
    deferredCommits->push_back(std::move(file));
    return true;
  }
  std::string reason;
  return file->commit(reason);
}

int CIMGOpenDwg::convertOneDrawing(const std::string& drawingPath, std::string& outputName, std::string& failureText) {
  failedPrimitives = 0;
  firstPrimitiveFailure.clear();
  layoutOutcomes.clear();
  lastOpenRecovered = false;
  lastOpenError.clear();
  if (const std::string problem = outputSizeProblem(); !problem.empty()) {
    failureText = problem;
    return 0;
  }
  // Only a one-file command-line job hands over the output folder alone; the wizard's base is whole.
  const CRastovaApp* app = currentApp();
  const bool oneFileCommandLineJob = ConvertType != 0 && app && app->commandLineMode != 0;
  outputName = completedOutputName(drawingPath, outputName, oneFileCommandLineJob);
  // Named as the wizard names it: with the picture's size when that naming is chosen.
  if (oneFileCommandLineJob && OutputFileType == 1) {
    int width = 0;
    int height = 0;
    outputPixelSize(width, height);
    outputName += std::to_string(width) + "X" + std::to_string(height);
  }
  // What the drawing's work may take; the picture is not counted.
  const DrawingMemoryLimit memoryLimit(MemoryLimitMB);
  if (SpaceType == 4) return convertAllLayouts(drawingPath, outputName, failureText);
  OdDbDatabasePtr database = OdDbDatabasePtr::cast(openDrawing(drawingPath).get());
  if (database.isNull()) {
    failureText = "the drawing did not load";
    return 0;
  }
  switchOffListedLayers(database.get(), offLayers);
  if (!selectLayout(database.get(), failureText)) return 0;
  chooseLayoutThatDraws(database.get());
  return renderActiveLayout(database.get(), outputName, failureText);
}

void CIMGOpenDwg::chooseLayoutThatDraws(OdDbDatabase* database) {
  layoutNote.clear();
  if (!database) return;
  const OdString current = database->activeLayoutName(true);
  if (layoutDrawsSomething(database, current)) return;
  // A DWF import puts each page into a layout of its own, so model space and the new drawing's
  // first paper layout are empty: the user asked for the drawing, which is its first page.
  if (lastOpenWasDwf && (SpaceType == 0 || SpaceType == 1) && !dwfPageLayouts.empty()) {
    const OdString page = wideText(dwfPageLayouts.front());
    if (page != current && layoutDrawsSomething(database, page)) {
      database->activateLayoutByName(page);
      layoutNote = "\tthe layout \"" + narrowText(current) + "\" draws nothing; the first page of the package, \"" +
                   dwfPageLayouts.front() + "\", is drawn";
      return;
    }
  }
  layoutNote = '\t' + drawsNothingNote(current, layoutsInTabOrder(database));
}

int CIMGOpenDwg::renderActiveLayout(OdDbDatabase* database, std::string& outputName, std::string& failureText) {
  failedPrimitives = 0;
  firstPrimitiveFailure.clear();
  if (metafileOutput()) {
    // A recording needs no canvas: the last one is given back.
    canvas.reset();
    outputMetafileDC = std::make_unique<GdiMetafileDC>(GdiMetafileDC::Format::kWmf);
  } else {
    if (!canvas || canvas->width() != OutPixWidth || canvas->height() != OutPixHeight) {
      const MemoryLimitLifted picture;
      canvas.reset();
      canvas = std::make_unique<GpBitmap>(OutPixWidth, OutPixHeight);
    }
    if (!canvas->ok()) {
      canvas.reset();
      failureText = "the output bitmap of " + std::to_string(OutPixWidth) + " x " + std::to_string(OutPixHeight) +
                    " pixels could not be made: out of memory";
      return 0;
    }
    canvas->setResolution(float(DPI), float(DPI));
  }
  // Whatever way the conversion ends, no recording is left open for the next drawing.
  struct MetafileScope {
    CIMGOpenDwg& owner;
    ~MetafileScope() { owner.outputMetafileDC.reset(); }
  } metafileScope{*this};

  loadAttachedPictures(database);
  OdSmartPtr<OdGiContextForDbDatabase> context = OdGiContextForDbDatabase::createInstance();
  context->bindDatabase(database, true);

  GiModuleHold giModule;
  OdRxModulePtr module =
      dynamicLinker() ? dynamicLinker()->findOrLoadModule(OdString(OD_T("WinGDIIMG")), true) : OdRxModulePtr();
  OdGsModulePtr gsModule = OdGsModulePtr::cast(module);
  if (gsModule.isNull()) {
    failureText = "the image device module could not be loaded";
    return 0;
  }
  OdGsDevicePtr device = gsModule->createDevice();
  OdRxDictionary* properties = device.isNull() ? nullptr : device->deviceProperties();
  if (!hasProperty(properties, OD_T("OutputTarget")) || !hasProperty(properties, OD_T("WindowHDC"))) {
    failureText = "the image device could not be made";
    return 0;
  }
  OdGsLayoutHelperPtr helper = buildViewsForActiveLayout(device.get(), context.get());
  if (helper.isNull() || helper->viewCount() == 0 || !helper->viewByIndex(0)) {
    failureText = "the layout has no view to render";
    return 0;
  }
  // The device clears the picture to the background and draws into it (or into the recording).
  OdSmartPtr<ExGdiOutputTarget> target = OdRxObjectImpl<ExGdiOutputTarget>::createObject();
  target->target = renderTarget(metafileOutput() ? nullptr : canvas.get(), outputMetafileDC.get());
  // What the device lost is reported however the conversion ends.
  struct FailureReport {
    CIMGOpenDwg& owner;
    const ExGdiOutputTarget& target;
    ~FailureReport() {
      owner.failedPrimitives = target.failedPrimitives;
      owner.firstPrimitiveFailure = narrowText(target.firstFailure);
    }
  } failureReport{*this, *target};
  ScratchDcId scratch(scratchMetafileDC.get());
  std::optional<DeviceOutput> output(std::in_place, properties, target.get(), scratch.id());
  const OdUInt32 background = target->target.backgroundColorRef();
  device->assignBackdropColor(background);
  device->assignPalette(lightOrDarkPalette(background), kDevicePaletteSize);
  context->setPaletteBackgroundColor(background);
  const OdGsDCRect rect{0, 0, OutPixWidth, OutPixHeight};
  helper->setOutputRect(rect);
  // The zoom's measuring and the drawing of each view are passes of their own, each with the same
  // budget: what nested expansion multiplies on top of one drawing of every entity listed.
  const int limit = ExpansionLimit > 0 ? ExpansionLimit : kDefaultExpansionLimit;
  const std::uint64_t perPass = passExpansionBudget(limit, listedEntityCount(database));
  OdGiExpansionBudget zoomBudget(perPass);
  if (AreaType == 0 || AreaType == 2) {
    OdGiExpansionBudget::Scope zoomScope(zoomBudget);
    try {
      zoomLayoutToExtents(rect, helper.get(), database, false);
    } catch (const OdError&) {
      // A layout without a viewport object keeps its view.
    }
  }
  // A drawing that the zoom found past its budget is not drawn.
  OdGiExpansionBudget budget(perPass);
  if (!zoomBudget.cut()) {
    OdGiExpansionBudget::Scope budgetScope(budget);
    helper->updateDevice(nullptr);
  }
  // The device lets go of the picture before it is saved.
  output.reset();
  if (zoomBudget.cut() || budget.cut()) {
    failureText = expansionCutText(static_cast<std::uint64_t>(limit));
    return 0;
  }

  if (metafileOutput()) {
    if (!saveMetafileOutput(outputName)) {
      failureText = "the metafile could not be written to " + outputName + ": " +
                    OutputFileCommit::writeFailure("the recording failed");
      return 0;
    }
    return 1;
  }
  int status = 0;
  {
    // The encoding's copies and helper threads belong to the picture.
    const MemoryLimitLifted picture;
    status = saveByOutputType(*canvas, outputName);
  }
  if (status != 0) {
    failureText = "the picture could not be written to " + outputName + ": " +
                  OutputFileCommit::writeFailure("the encoder failed");
    return 0;
  }
  return 1;
}
