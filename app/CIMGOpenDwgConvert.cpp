// One drawing into one picture: the render target, the drawing with its off layers and layout,
// the image device with the views of the active layout, zoom, update and the output file.

#include <algorithm>
#include <cctype>
#include <memory>

#include "app/AppText.h"
#include "app/CIMGOpenDwg.h"
#include "app/ConversionLimits.h"
#include "app/OutputFileCommit.h"
#include "app/RenderTargetState.h"
#include "bridge/context/OdGiContextForDbDatabase.h"
#include "bridge/layout/OdGsLayoutHelperImpl.h"
#include "bridge/layout/OdLayoutZoom.h"
#include "common/DevicePalette.h"
#include "compat/image/CxImage.h"
#include "database/core/OdDbDatabase.h"
#include "database/objects/OdDbDictionary.h"
#include "database/objects/OdDbDictionaryIterator.h"
#include "devices/gdi/ExGsGDIVectorizeDevicePDF.h"
#include "devices/gdi/ExGsHandleTable.h"
#include "gi/interfaces/OdGiExpansionBudget.h"
#include "layouts/OdGsLayoutViews.h"
#include "platform/gdi/GdiMetafileDC.h"
#include "platform/gdiplus/GpBitmap.h"
#include "platform/gdiplus/GpGraphics.h"
#include "platform/gdiplus/GpImageCodecs.h"
#include "runtime/OdError.h"
#include "runtime/OdRxDynamicLinker.h"
#include "runtime/RxInit.h"
#include "gi/interfaces/OdGiModule.h"
#include "gs/OdGsModule.h"

namespace {

// g_outputGraphics lives for one conversion: every way out of it leaves the variable null.
class OutputGraphicsScope {
 public:
  explicit OutputGraphicsScope(GpBitmap& bitmap) : m_graphics(std::make_unique<GpGraphics>(bitmap)) {
    g_outputGraphics = m_graphics.get();
  }
  ~OutputGraphicsScope() { g_outputGraphics = nullptr; }
  GpGraphics& graphics() { return *m_graphics; }

 private:
  std::unique_ptr<GpGraphics> m_graphics;
};

// The scratch context is lent to the device by a handle id for the update only.
class ScratchDcId {
 public:
  ScratchDcId() {
    if (g_metafileDC) m_id = ExGsHandleTable::registerDc(std::shared_ptr<GdiDC>(g_metafileDC, [](GdiDC*) {}));
  }
  ~ScratchDcId() { ExGsHandleTable::releaseId(m_id); }
  OdUInt32 id() const { return m_id; }

 private:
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

OdGsViewImpl* firstViewOf(OdGsDevice* helper) {
  if (auto* model = dynamic_cast<OdGsModelLayoutHelperImpl*>(helper))
    return model->viewCount() > 0 ? model->viewAt(0) : nullptr;
  if (auto* paper = dynamic_cast<OdGsPaperLayoutHelperImpl*>(helper))
    return paper->viewCount() > 0 ? paper->viewAt(0) : nullptr;
  return nullptr;
}

void updateHelper(OdGsDevice* helper) {
  if (auto* model = dynamic_cast<OdGsModelLayoutHelperImpl*>(helper)) model->updateDevice(nullptr);
  else if (auto* paper = dynamic_cast<OdGsPaperLayoutHelperImpl*>(helper)) paper->updateDevice(nullptr);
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

void CIMGOpenDwg::selectLayout(OdDbDatabase* database) const {
  if (!database || SpaceType == 2) return;
  try {
    OdDbObjectPtr object = database->idOfLayoutDictionary().fetchObjectOrThrow(OdDb::kForRead);
    OdSmartPtr<OdDbDictionary> layouts = OdSmartPtr<OdDbDictionary>::cast(object.get());
    if (layouts.isNull()) return;
    const OdString model(OD_T("Model"));
    for (OdDbDictionaryIteratorPtr it = layouts->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance()) {
      const OdString name = it->entryName();
      const bool isModel = name.compareIgnoringCase(model) == 0;
      bool match = false;
      if (SpaceType == 0) match = isModel;
      else if (SpaceType == 3) match = name.compareIgnoringCase(wideText(SpaceName)) == 0;
      else match = !isModel;
      if (!match) continue;
      database->activateLayoutByName(name);
      return;
    }
  } catch (const OdError&) {
    // The drawing's current layout is rendered.
  }
}

int CIMGOpenDwg::saveByOutputType(const GpBitmap& bitmap, std::string& outputName) const {
  static const char* const kExtensions[] = {".bmp", ".jpg", ".gif", ".png", ".tif"};
  static const char16_t* const kMimeTypes[] = {u"image/bmp", u"image/jpeg", u"image/gif", u"image/png",
                                               u"image/tiff"};
  if (OutputType < 0 || OutputType > 4) return int(GpStatus::kInvalidParameter);
  outputName += kExtensions[OutputType];
  // Written under a temporary name, renamed into place when whole.
  OutputFileCommit file(outputName);
  if (file.failed()) return int(GpStatus::kWin32Error);
  const std::string& path = file.temporaryPath();
  const int encoder = GpImageCodecs::findEncoder(kMimeTypes[OutputType]);
  GpEncoderParameters lzw;
  lzw.hasCompression = true;
  lzw.compression = 2;
  const bool withLzw = OutputType == 4 && OutOptions == 0;
  const GpStatus status = GpImageCodecs::save(bitmap, path, encoder, withLzw ? &lzw : nullptr);
  if (status != GpStatus::kOk) return int(status);
  const bool groupFour = OutputType == 4 && OutOptions == 1;
  const bool oneBitBmp = OutputType == 0 && g_backMode != 0;
  if (groupFour || oneBitBmp) {
    // The black and white copy replaces the first file; a step that fails fails the file.
    CxImage image;
    const CxImage::ImageFormat format = groupFour ? CxImage::kFormatTiff : CxImage::kFormatBmp;
    if (!image.load(path) || !image.decreaseToBlackAndWhite()) return int(GpStatus::kGenericError);
    if (groupFour) image.setCodecOption(CxImage::kTiffEncodeCcittGroup4, format);
    if (!image.save(path, format)) return int(GpStatus::kGenericError);
  }
  std::string reason;
  return file.commit(reason) ? 0 : int(GpStatus::kWin32Error);
}

int CIMGOpenDwg::convertOneDrawing(const std::string& drawingPath, std::string& outputName, std::string& failureText) {
  if (SpaceType == 4) {
    failureText = "converting all layouts of a drawing is not available in this build";
    return 0;
  }
  if (const std::string problem = outputSizeProblem(); !problem.empty()) {
    failureText = problem;
    return 0;
  }
  GpBitmap bitmap(g_outPixWidth, g_outPixHeight);
  if (!bitmap.ok()) {
    failureText = "the output bitmap of " + std::to_string(g_outPixWidth) + " x " + std::to_string(g_outPixHeight) +
                  " pixels could not be made: out of memory";
    return 0;
  }
  bitmap.setResolution(float(DPI), float(DPI));
  std::unique_ptr<OutputGraphicsScope> output;
  if (metafileOutput()) {
    outputMetafileDC = std::make_unique<GdiMetafileDC>(GdiMetafileDC::Format::kWmf);
  } else {
    output = std::make_unique<OutputGraphicsScope>(bitmap);
    output->graphics().clear(backgroundArgb);
    output->graphics().setSmoothingMode(GpGraphics::Smoothing::kAntiAlias);
  }
  // Whatever way the conversion ends, no recording is left open for the next drawing.
  struct MetafileScope {
    CIMGOpenDwg& owner;
    ~MetafileScope() { owner.outputMetafileDC.reset(); }
  } metafileScope{*this};

  applyMemoryLimit(MemoryLimitMB);
  OdDbDatabasePtr database = OdDbDatabasePtr::cast(openDrawing(drawingPath).get());
  if (database.isNull()) {
    failureText = "the drawing did not load";
    return 0;
  }
  switchOffListedLayers(database.get(), offLayers);
  selectLayout(database.get());
  OdSmartPtr<OdGiContextForDbDatabase> context = OdGiContextForDbDatabase::createInstance();
  context->bindDatabase(database.get(), true);

  GiModuleHold giModule;
  OdRxModulePtr module = dynamicLinker() ? dynamicLinker()->findOrLoadModule(OdString(OD_T("WinGDIIMG")), true) : OdRxModulePtr();
  auto* gsModule = dynamic_cast<OdGsModule*>(module.get());
  if (!gsModule) {
    failureText = "the image device module could not be loaded";
    return 0;
  }
  OdGsDevicePtr made = gsModule->createDevice();
  auto* device = dynamic_cast<ExGsGDIVectorizeDevicePDF*>(made.get());
  if (!device) {
    failureText = "the image device could not be made";
    return 0;
  }
  OdGsLayoutHelperPtr helper = buildViewsForActiveLayout(made.get(), context.get());
  auto* view = dynamic_cast<ExGDIVectorizeViewPDF*>(firstViewOf(helper.get()));
  if (!view) {
    failureText = "the layout has no view to render";
    return 0;
  }
  view->setSettingsObject(this);
  device->setBackEnd(this);
  ScratchDcId scratch;
  device->setWindowHdc(scratch.id());
  const OdUInt32 background = g_colorIndexPalette[std::size_t(g_backColor & 0xFF)];
  device->assignBackdropColor(background);
  device->assignPalette(lightOrDarkPalette(background), kDevicePaletteSize);
  context->setPaletteBackgroundColor(background);
  const OdGsDCRect rect{0, 0, g_outPixWidth, g_outPixHeight};
  helper->setOutputRect(rect);
  OdGiExpansionBudget budget(static_cast<std::uint64_t>(ExpansionLimit > 0 ? ExpansionLimit : kDefaultExpansionLimit));
  OdGiExpansionBudget::Scope budgetScope(budget);
  if (AreaType == 0 || AreaType == 2) {
    try {
      zoomLayoutToExtents(rect, helper.get(), database.get(), false);
    } catch (const OdError&) {
      // A layout without a viewport object keeps its view.
    }
  }
  // The zoom's extents and the drawing share the budget.
  updateHelper(helper.get());
  if (budget.cut()) {
    failureText = expansionCutText(budget.limit());
    return 0;
  }
  device->setBackEnd(nullptr);

  outputName = completedOutputName(drawingPath, outputName, ConvertType != 0);
  if (metafileOutput()) {
    if (!saveMetafileOutput(outputName)) {
      failureText = "the metafile could not be written to " + outputName + ": " +
                    OutputFileCommit::writeFailure("the recording failed");
      return 0;
    }
    return 1;
  }
  const int status = saveByOutputType(bitmap, outputName);
  if (status != 0) {
    failureText = "the picture could not be written to " + outputName + ": " +
                  OutputFileCommit::writeFailure("the encoder failed");
    return 0;
  }
  return 1;
}
