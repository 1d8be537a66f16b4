// One drawing into one picture: the drawing opened with its off layers and layout, the render
// target, the image device with the views of the active layout, zoom, update and the output file.

#include "app/DrawingConversion.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <optional>

#include "app/AppText.h"
#include "app/AttachedPictures.h"
#include "app/AuditInfo.h"
#include "app/ConversionLimits.h"
#include "app/DwfImporterAccess.h"
#include "app/InputChecks.h"
#include "app/MyServices.h"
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
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "database/tables/OdDbViewportTableRecordImpl.h"
#include "devices/gdi/ColorIndexPalette.h"
#include "devices/gdi/ExGdiOutputTarget.h"
#include "devices/gdi/ExGsHandleTable.h"
#include "gi/interfaces/OdGiExpansionBudget.h"
#include "gi/interfaces/OdGiModule.h"
#include "gs/OdGsDevice.h"
#include "gs/OdGsLayoutHelper.h"
#include "gs/OdGsModule.h"
#include "gs/view/OdGsViewImpl.h"
#include "platform/gdi/GdiMetafileDC.h"
#include "platform/gdiplus/GpBitmap.h"
#include "platform/gdiplus/GpImageCodecs.h"
#include "platform/FileWrite.h"
#include "platform/PathLookup.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxVariant.h"
#include "runtime/rx/RxInit.h"

namespace {

// The share code the engine's readers open drawings with: no restriction.
constexpr OdInt32 kShareDenyNo = 0x40;
// The creation disposition that opens a file only if it exists.
constexpr OdUInt32 kOpenExisting = 3;

// DWF and DWFx packages and bare W2D streams go through the DWF import; the extension decides, as typed.
bool isDwfPath(const std::string& path) {
  std::string extension = path.substr(path.rfind('.') == std::string::npos ? 0 : path.rfind('.') + 1);
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  while (!extension.empty() && std::isspace(static_cast<unsigned char>(extension.back()))) extension.pop_back();
  // Blanks after the dot count as little as those after the extension.
  const std::size_t first = extension.find_first_not_of(" \t\n\v\f\r");
  extension.erase(0, first == std::string::npos ? extension.size() : first);
  return extension == "dwf" || extension == "dwfx" || extension == "w2d";
}

// A new drawing filled by the DWF import module, every page at once; null without the module.
template <class Services>
OdRxObjectPtr importDwfDrawing(Services& services, const OdString& path) {
  OdDbDatabasePtr database = services.newDatabase(true, 0);
  const std::vector<OdString> starting = layoutsInTabOrder(database.get());
  TD_DWF_IMPORT::OdDwfImportPtr importer = dwfImporterOfFile(path);
  if (importer.isNull()) return OdRxObjectPtr();
  importer->importProperties()->storeByKey(OdString(OD_T("Database")), database.get());
  // A file the import could not read fails here rather than giving a blank picture.
  const OdUInt32 result = importer->runImport();
  if (result != 0) throwDwfImportFailure(result, path);
  importer = nullptr;
  finishDwfDrawing(database.get());
  std::vector<OdString> filled;
  bool draws = false;
  for (const OdString& name : layoutsInTabOrder(database.get())) {
    const bool startedWith = std::find(starting.begin(), starting.end(), name) != starting.end();
    const bool drawn = layoutDrawsSomething(database.get(), name);
    draws = draws || drawn;
    if (!startedWith || drawn) filled.push_back(name);
  }
  // A file none of whose pages (the layouts the import made or filled) draws fails, as one whose
  // pages cannot be read does; the warnings say why. A bare W2D stream's page is the space it filled.
  if (filled.empty()) filled.push_back(database->activeLayoutName(true));
  if (!draws) throw OdError::fromMessage(wideText(dwfDrawsNothingText(filled)));
  return OdRxObjectPtr(database.get());
}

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

// Whether the current layout's saved view is one the drawing stored: the model's "*Active" record
// that a reader made for a file without one holds a new drawing's view, which shows nothing of it.
bool savedViewStored(OdDbDatabase* database) {
  if (!database->getTILEMODE()) return true;
  OdDbObjectPtr tableObject;
  if (database->idOfViewportTable().openObject(tableObject, OdDb::kForRead) != eOk) return true;
  OdDbViewportTablePtr table = OdDbViewportTablePtr::cast(tableObject);
  if (table.isNull()) return true;
  OdDbObjectPtr active;
  if (table->activeRecordId().openObject(active, OdDb::kForRead) != eOk) return true;
  OdDbViewportTableRecordPtr record = OdDbViewportTableRecordPtr::cast(active);
  return record.isNull() || !OdDbViewportTableRecordImpl::getImpl(record.get())->m_viewNotStored;
}

}  // namespace

DrawingConversion::DrawingConversion(const ConverterSettings& settings, MyServices& services)
    : m_settings(settings), m_services(services) {
  giveFontFoldersToServices();
}

DrawingConversion::~DrawingConversion() { closeMetafileDc(); }

void DrawingConversion::giveFontFoldersToServices() {
  std::vector<OdString> wide;
  wide.reserve(m_settings.fontFolders.size());
  for (const std::string& folder : m_settings.fontFolders) wide.push_back(wideText(folder));
  m_services.setShxFontFolders(wide);
}

void DrawingConversion::startDrawing() {
  m_report = Report();
  m_services.clearMissingFonts();
  m_services.clearWarnings();
  m_services.startDrawingPasswords();
}

OdString DrawingConversion::checkedDrawingPath(const std::string& drawingPath) {
  // The name's bytes come back as they are (encodeFileName), whatever they hold.
  const std::u16string units = decodeFileName(drawingPath);
  const OdString path(units.data(), static_cast<int>(units.size()));
  // A picture or a text file named like a drawing is said to be no drawing, not a broken one.
  if (const std::string problem = notADrawingFileProblem(drawingPath); !problem.empty())
    throw OdError::fromMessage(wideText(problem));
  // The records of the drawings it references are named with theirs.
  m_services.repairReport().setDrawing(path);
  m_lastOpenWasDwf = isDwfPath(drawingPath);
  // A drawing's pictures and underlays are named on the lines of the layouts that draw them.
  m_services.setReferencesByLayout(!m_lastOpenWasDwf);
  if (m_lastOpenWasDwf) {
    // A DWG or DXF drawing named like a DWF file (renamed, or published so) is said to be one.
    const std::string kind = drawingKindOfFile(drawingPath);
    if (kind.find(" DWG ") != std::string::npos || kind.find(" DXF ") != std::string::npos)
      throw OdError::fromMessage(wideText("The file is not a DWF, DWFx or W2D file: it is " + kind));
  }
  return path;
}

OdRxObjectPtr DrawingConversion::openDrawing(const std::string& drawingPath) {
  const OdString path = checkedDrawingPath(drawingPath);
  if (m_lastOpenWasDwf) return importDwfDrawing(m_services, path);
  try {
    return m_services.readDrawingFile(path, false, false, kShareDenyNo, OdString());
  } catch (const OdError& error) {
    // A protected drawing is not damaged: recovery would only ask for its password again. Nor is
    // one that needed more memory than it may take: recovery would make a picture of a part of it.
    if (error.code() == eDwgFileIsEncrypted || error.code() == eThePasswordIsIncorrect ||
        error.code() == eHostAppCannotDecryptData || error.code() == eOutOfMemory)
      throw;
    // A damaged drawing gets a second chance through recovery; when that fails too, the first
    // error says more about the file than the recovery's.
    const std::exception_ptr first = std::current_exception();
    // The warnings describe the drawing as recovery makes it: what the failed load noted and the
    // recovery does not note again was not done to it.
    MyServices::SetAsideWarnings failedLoad;
    m_services.setWarningsAside(failedLoad);
    try {
      AuditInfo audit;
      OdSmartPtr<OdStreamBuf> stream = m_services.createFileStream(path, kOdGenericRead, kShareDenyNo, kOpenExisting);
      OdDbDatabasePtr database = m_services.recoverDrawing(stream.get(), &audit, OdString());
      if (!database.isNull()) {
        // The picture is of what recovery made of the file; the log says so.
        m_report.lastOpenRecovered = true;
        m_report.lastOpenError = narrowText(error.fullDescription());
        return OdRxObjectPtr(database.get());
      }
    } catch (const OdError&) {
    } catch (...) {
      m_services.restoreWarnings(failedLoad);
      throw;
    }
    m_services.restoreWarnings(failedLoad);
    std::rethrow_exception(first);
  }
}

std::string DrawingConversion::completedOutputName(const std::string& drawingPath, const std::string& outputName,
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

bool DrawingConversion::selectLayout(OdDbDatabase* database, std::string& failureText) const {
  if (!database || m_settings.SpaceType == 2) return true;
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
      if (m_settings.SpaceType == 0)
        match = isModel;
      else if (m_settings.SpaceType == 3)
        match = name.compareIgnoringCase(wideText(m_settings.SpaceName)) == 0;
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
  if (m_settings.SpaceType != 3) return true;
  failureText =
      "the drawing has no layout \"" + m_settings.SpaceName + "\"; its layouts are " + (names.empty() ? "none" : names);
  return false;
}

int DrawingConversion::saveByOutputType(const GpBitmap& bitmap, std::string& outputName) {
  static const char* const kExtensions[] = {".bmp", ".jpg", ".gif", ".png", ".tif"};
  static const char16_t* const kMimeTypes[] = {u"image/bmp", u"image/jpeg", u"image/gif", u"image/png", u"image/tiff"};
  if (m_settings.OutputType < 0 || m_settings.OutputType > 4) return int(GpStatus::kInvalidParameter);
  outputName += kExtensions[m_settings.OutputType];
  m_report.outputFilePath = outputName;
  // Written under a temporary name, renamed into place when whole.
  auto file = std::make_unique<OutputFileCommit>(outputName);
  if (file->failed()) return int(GpStatus::kWin32Error);
  const std::string path = file->temporaryPath();
  // The writers write into the temporary just made, and make no file of that name again.
  const ExistingFilesOnly existing;
  const int encoder = GpImageCodecs::findEncoder(kMimeTypes[m_settings.OutputType]);
  // The TIFF compression of the output page's choice; the CCITT schemes take a one-bit picture,
  // which the black and white copy below makes.
  const TiffScheme scheme = m_settings.OutputType == 4 ? tiffSchemeOf(m_settings.OutOptions) : TiffScheme{};
  const bool oneBitBmp = m_settings.OutputType == 0 && m_settings.BackMode != 0;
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
    const bool reduced =
        oneBitBmp ? image.decreaseToBlackAndWhite()
                  : image.decreaseToInkOnBackground(static_cast<unsigned char>(m_settings.backgroundArgb >> 16),
                                                    static_cast<unsigned char>(m_settings.backgroundArgb >> 8),
                                                    static_cast<unsigned char>(m_settings.backgroundArgb));
    if (!reduced) return int(GpStatus::kGenericError);
    if (!oneBitBmp) image.setCodecOption(scheme.ccittOption, format);
    if (!image.save(path, format)) return int(GpStatus::kGenericError);
  }
  return finishOutputFile(std::move(file)) ? 0 : int(GpStatus::kWin32Error);
}

bool DrawingConversion::finishOutputFile(std::unique_ptr<OutputFileCommit> file) {
  if (!file || file->failed()) return false;
  if (m_deferredCommits) {
    m_deferredCommits->push_back(std::move(file));
    return true;
  }
  std::string reason;
  return file->commit(reason);
}

int DrawingConversion::convertOneDrawing(const std::string& drawingPath, std::string& outputName,
                                         std::string& failureText) {
  m_report = Report();
  giveFontFoldersToServices();
  if (const std::string problem = m_settings.outputSizeProblem(); !problem.empty()) {
    failureText = problem;
    return 0;
  }
  // Only a one-file command-line job hands over the output folder alone; the wizard's base is whole.
  const bool oneFileCommandLineJob = m_settings.oneFileCommandLineJob();
  outputName = completedOutputName(drawingPath, outputName, oneFileCommandLineJob);
  // Named as the wizard names it: with the picture's size when that naming is chosen.
  if (oneFileCommandLineJob && m_settings.OutputFileType == 1)
    outputName += std::to_string(m_settings.OutPixWidth) + "X" + std::to_string(m_settings.OutPixHeight);
  // What the drawing's work may take; the picture is not counted.
  const DrawingMemoryLimit memoryLimit(m_settings.MemoryLimitMB);
  if (m_settings.SpaceType == 4) return convertAllLayouts(drawingPath, outputName, failureText);
  if (isDwfPath(drawingPath)) return convertDwfDrawing(checkedDrawingPath(drawingPath), outputName, failureText);
  OdDbDatabasePtr database = OdDbDatabasePtr::cast(openDrawing(drawingPath).get());
  if (database.isNull()) {
    failureText = "the drawing did not load";
    return 0;
  }
  switchOffListedLayers(database.get(), m_settings.offLayers);
  if (!selectLayout(database.get(), failureText)) return 0;
  chooseLayoutThatDraws(database.get());
  const int written = renderActiveLayout(database.get(), outputName, failureText);
  m_report.layoutNote += m_report.viewNote;
  return written;
}

void DrawingConversion::chooseLayoutThatDraws(OdDbDatabase* database) {
  m_report.layoutNote.clear();
  if (!database) return;
  const OdString current = database->activeLayoutName(true);
  if (layoutDrawsSomething(database, current)) return;
  m_report.layoutNote = '\t' + drawsNothingNote(current, layoutsInTabOrder(database));
}

int DrawingConversion::renderActiveLayout(OdDbDatabase* database, std::string& outputName, std::string& failureText) {
  // Not drawn at all when the drawing's load was refused memory.
  const PictureMemory memory;
  m_report.failedPrimitives = 0;
  m_report.firstPrimitiveFailure.clear();
  if (m_settings.metafileOutput()) {
    // A recording needs no canvas: the last one is given back.
    m_canvas.reset();
    m_outputMetafileDC = std::make_unique<GdiMetafileDC>(GdiMetafileDC::Format::kWmf);
  } else {
    if (!m_canvas || m_canvas->width() != m_settings.OutPixWidth || m_canvas->height() != m_settings.OutPixHeight) {
      const MemoryLimitLifted picture;
      m_canvas.reset();
      m_canvas = std::make_unique<GpBitmap>(m_settings.OutPixWidth, m_settings.OutPixHeight);
    }
    if (!m_canvas->ok()) {
      m_canvas.reset();
      failureText = "the output bitmap of " + std::to_string(m_settings.OutPixWidth) + " x " +
                    std::to_string(m_settings.OutPixHeight) + " pixels could not be made: out of memory";
      // Under an address-space limit the process was given, the limit that refused it.
      if (const std::string limit = givenAddressLimitText(); !limit.empty()) failureText += " (" + limit + ")";
      return 0;
    }
    m_canvas->setResolution(float(m_settings.DPI), float(m_settings.DPI));
  }
  // Whatever way the conversion ends, no recording is left open for the next drawing.
  struct MetafileScope {
    DrawingConversion& owner;
    ~MetafileScope() { owner.m_outputMetafileDC.reset(); }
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
  setupViews(device.get(), database->getTILEMODE());
  // A floating viewport whose saved view could not be used shows what it holds.
  fitViewportsTakenAsPlan(database);
  OdGsLayoutHelperPtr helper = buildViewsForActiveLayout(device.get(), context.get());
  if (helper.isNull() || helper->viewCount() == 0 || !helper->viewByIndex(0)) {
    failureText = "the layout has no view to render";
    return 0;
  }
  // The device clears the picture to the background and draws into it (or into the recording).
  OdSmartPtr<ExGdiOutputTarget> target = OdRxObjectImpl<ExGdiOutputTarget>::createObject();
  target->target =
      m_settings.renderTarget(m_settings.metafileOutput() ? nullptr : m_canvas.get(), m_outputMetafileDC.get());
  // What the device lost is reported however the conversion ends.
  struct FailureReport {
    Report& report;
    const ExGdiOutputTarget& target;
    ~FailureReport() {
      report.failedPrimitives = target.failedPrimitives;
      report.firstPrimitiveFailure = narrowText(target.firstFailure);
    }
  } failureReport{m_report, *target};
  ScratchDcId scratch(m_scratchMetafileDC.get());
  std::optional<DeviceOutput> output(std::in_place, properties, target.get(), scratch.id());
  const OdUInt32 background = target->target.backgroundColorRef();
  device->assignBackdropColor(background);
  device->assignPalette(lightOrDarkPalette(background), kDevicePaletteSize);
  context->setPaletteBackgroundColor(background);
  const OdGsDCRect rect{0, 0, m_settings.OutPixWidth, m_settings.OutPixHeight};
  helper->setOutputRect(rect);
  // The zoom's measuring and the drawing of each view are passes of their own, each with the same
  // budget: what nesting multiplies beyond the drawing's own entities, each of which may draw as
  // many drawings as the drawing lists entities.
  const int limit = m_settings.ExpansionLimit > 0 ? m_settings.ExpansionLimit : kDefaultExpansionLimit;
  // And, over all of them, no more drawings through references than the ceiling.
  const auto ceiling =
      static_cast<std::uint64_t>(m_settings.ReferenceLimit > 0 ? m_settings.ReferenceLimit : kDefaultReferenceLimit);
  const std::uint64_t listed = listedEntityCount(database);
  OdGiExpansionBudget zoomBudget(static_cast<std::uint64_t>(limit), listed, ceiling);
  // The saved view when asked for, unless the file's could not be used or the drawing stored none:
  // the extents then, and a drawing without one says so.
  const bool zoomed = m_settings.AreaType == 0 || m_settings.AreaType == 2;
  const bool noSavedView = !zoomed && !savedViewStored(database);
  m_report.viewNote = noSavedView ? "\tthe drawing has no saved view; its extents are shown" : "";
  if (zoomed || noSavedView || layoutViewTakenAsPlan(helper.get(), database)) {
    OdGiExpansionBudget::Scope zoomScope(zoomBudget);
    try {
      zoomLayoutToExtents(rect, helper.get(), database, false);
    } catch (const OdError&) {
      // A layout without a viewport object keeps its view.
    }
  }
  // A drawing that the zoom found past its budget is not drawn.
  OdGiExpansionBudget budget(static_cast<std::uint64_t>(limit), listed, ceiling);
  if (!zoomBudget.cut()) {
    OdGiExpansionBudget::Scope budgetScope(budget);
    helper->updateDevice(nullptr);
  }
  // The device lets go of the picture before it is saved.
  output.reset();
  // A primitive the device lost because memory ran out leaves a picture without it, and so does
  // any block the drawing's work was refused and went on without (a glyph, a record, a cache).
  if (target->lostForMemory || memory.lostHere()) throw OdError(eOutOfMemory);
  if (zoomBudget.cut() || budget.cut()) {
    failureText = zoomBudget.referencesCut() || budget.referencesCut()
                      ? referenceCutText(ceiling)
                      : expansionCutText(static_cast<std::uint64_t>(limit));
    return 0;
  }

  if (m_settings.metafileOutput()) {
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
    status = saveByOutputType(*m_canvas, outputName);
  }
  if (status == int(GpStatus::kOutOfMemory)) {
    // Refused memory, not a file that could not be written; under a limit the process was given, that limit.
    failureText = "the picture could not be written to " + outputName + ": the encoder ran out of memory";
    if (const std::string limit = givenAddressLimitText(); !limit.empty()) failureText += " (" + limit + ")";
    return 0;
  }
  if (status != 0) {
    failureText = "the picture could not be written to " + outputName + ": " +
                  OutputFileCommit::writeFailure("the encoder failed");
    return 0;
  }
  return 1;
}

void DrawingConversion::setupViews(OdGsDevice* device, bool modelSpaceCurrent) const {
  const int views = device ? device->viewCount() : 0;
  if (views <= 1) return;
  const OdUInt32 border = lightOrDarkPalette(g_colorIndexPalette[std::size_t(m_settings.BackColor & 0xFF)])[7];
  for (int i = modelSpaceCurrent ? 0 : 1; i < views; ++i) {
    OdGsView* view = device->viewByIndex(i);
    if (!view) continue;
    view->showBorder(true);
    if (OdGsViewImplPtr impl = OdGsViewImplPtr::cast(view); !impl.isNull()) impl->assignBorderStyle(border, 1);
  }
}

bool DrawingConversion::isLayerInOffList(const std::string& name, const std::vector<std::string>& names) {
  const OdString wide = wideText(name);
  for (const std::string& entry : names)
    if (wide.compareIgnoringCase(wideText(entry)) == 0) return true;
  return false;
}

void DrawingConversion::switchOffListedLayers(OdDbDatabase* database, const std::vector<std::string>& names) {
  if (names.empty() || !database) return;
  OdDbObjectPtr object = database->idOfLayerTable().fetchObjectOrThrow(OdDb::kForRead);
  OdDbSymbolTablePtr table = OdDbSymbolTable::castOrThrow(object.get());
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true); !it->isDone(); it->advance(true, true)) {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::tryCast(it->openCurrent(OdDb::kForWrite).get());
    if (layer.isNull()) continue;
    if (isLayerInOffList(narrowText(layer->recordName()), names)) layer->setIsOff(true);
  }
}

void DrawingConversion::prepareMetafileDc() {
  closeMetafileDc();
  m_scratchMetafileDC = std::make_unique<GdiMetafileDC>(GdiMetafileDC::Format::kWmf);
  m_scratchMetafileDC->setWindowExtEx(m_settings.OutPixWidth, m_settings.OutPixHeight, nullptr);
  m_scratchMetafileDC->setViewportExtEx(0, 0, nullptr);
  m_scratchMetafileDC->setViewportOrgEx(0, 0, nullptr);
}

void DrawingConversion::setScratchMetafileDc(std::unique_ptr<GdiMetafileDC> scratch) {
  m_scratchMetafileDC = std::move(scratch);
}

std::unique_ptr<GpBitmap> DrawingConversion::takeCanvas() { return std::move(m_canvas); }

void DrawingConversion::closeMetafileDc() {
  if (!m_scratchMetafileDC) return;
  // Nothing goes to disk: the recording is dropped with the metafile closing returns.
  m_scratchMetafileDC->close();
  m_scratchMetafileDC.reset();
}
