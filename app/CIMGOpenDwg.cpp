#include "app/CIMGOpenDwg.h"

#include "platform/PathLookup.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

#include "app/AppText.h"
#include "app/AuditInfo.h"
#include "app/CRastovaApp.h"
#include "app/OdEngineModules.h"
#include "app/OdHatchPatternManager.h"
#include "app/OdHatchPatternManagerImpl.h"
#include "app/TextFilePieces.h"
#include "app/DwfImporterAccess.h"
#include "app/InputChecks.h"
#include "app/LayoutContent.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "fileio/dwg/OdDwgPasswordCrypt.h"
#include "platform/gdi/GdiMetafile.h"
#include "platform/gdi/GdiMetafileDC.h"
#include "platform/gdiplus/GpBitmap.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxVariant.h"
#include "runtime/rx/OdRxStaticModule.h"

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
  return extension == "dwf" || extension == "dwfx" || extension == "w2d";
}

// A new drawing filled by the DWF import module; null without the module. The pages are the
// layouts the import made or filled, in tab order: the empty ones a new drawing starts with are not.
template <class Services>
OdRxObjectPtr importDwfDrawing(Services& services, const OdString& path, std::vector<std::string>& pages) {
  pages.clear();
  OdDbDatabasePtr database = services.newDatabase(true, 0);
  const std::vector<OdString> starting = layoutsInTabOrder(database.get());
  TD_DWF_IMPORT::OdDwfImportPtr importer;
  try {
    acquireDwfImporter(importer);
  } catch (const OdError&) {
  }
  if (importer.isNull()) return OdRxObjectPtr();
  OdRxDictionaryPtr properties = importer->importProperties();
  OdRxVariantPtr value;
  properties->storeByKey(OdString(OD_T("Database")), database.get());
  properties->storeByKey(OdString(OD_T("DwfPath")), value.initString(path).get());
  properties->storeByKey(OdString(OD_T("Password")), value.initString(OdString()).get());
  properties->storeByKey(OdString(OD_T("PaperWidth")), value.initDouble(297.0).get());
  properties->storeByKey(OdString(OD_T("PaperHeight")), value.initDouble(210.0).get());
  properties->storeByKey(OdString(OD_T("PreserveColorIndices")), value.initBool(false).get());
  properties->storeByKey(OdString(OD_T("LayoutNumber")), value.initInt32(-1).get());
  properties->storeByKey(OdString(OD_T("ImportW3d")), value.initBool(true).get());
  // A file the import could not read fails here rather than giving a blank picture.
  const OdUInt32 result = importer->runImport();
  if (result != 0) throw OdError::fromMessage(OdString(TD_DWF_IMPORT::dwfImportResultText(result)));
  importer = nullptr;
  database->completeLoadFromController();
  // The import clips a page's viewports by filters on their block references; their frames are
  // no part of the page.
  database->setXCLIPFRAME(0);
  // Fills in a page's paper colour come as masks; their frames are no part of the page either.
  database->setWIPEOUTFRAME(0);
  for (const OdString& name : layoutsInTabOrder(database.get())) {
    const bool startedWith = std::find(starting.begin(), starting.end(), name) != starting.end();
    if (!startedWith || layoutDrawsSomething(database.get(), name)) pages.push_back(narrowText(name));
  }
  return OdRxObjectPtr(database.get());
}

}  // namespace

CIMGOpenDwg::CIMGOpenDwg() { loadOffLayers(); }

// A settings object that started the engine (a job starts it on demand) stops it, so that no
// engine outlives the services it was started with.
CIMGOpenDwg::~CIMGOpenDwg() {
  closeMetafileDc();
  stopKit();
}

int CIMGOpenDwg::startKit() {
  if (m_kitStarted) return 1;
  registerStaticModuleTable(engineStaticModules());
  startEngine(static_cast<ExSystemServices*>(&services));
  m_kitStarted = true;
  // Password-protected drawings open in every job: the engine's own decryption service.
  odDwgInstallPasswordCrypt();
  // The pattern manager's class belongs to the converter, above the database module that would
  // otherwise register it; it is registered here unless someone did already.
  if (!OdHatchPatternManager::desc()) {
    OdHatchPatternManager::attachMaker(OdHatchPatternManagerImpl::pseudoConstructor);
    OdHatchPatternManager::rxInit();
    m_registeredPatternManager = true;
  }
  return 1;
}

void CIMGOpenDwg::stopKit() {
  if (!m_kitStarted) return;
  m_kitStarted = false;
  if (m_registeredPatternManager) {
    OdHatchPatternManager::rxUninit();
    m_registeredPatternManager = false;
  }
  services.forgetPasswords();
  stopEngine();
}

OdRxObjectPtr CIMGOpenDwg::openDrawing(const std::string& drawingPath) {
  // The name's bytes come back as they are (encodeFileName), whatever they hold.
  const std::u16string units = decodeFileName(drawingPath);
  const OdString path(units.data(), static_cast<int>(units.size()));
  // A picture or a text file named like a drawing is said to be no drawing, not a broken one.
  if (const std::string problem = notADrawingFileProblem(drawingPath); !problem.empty())
    throw OdError::fromMessage(wideText(problem));
  lastOpenWasDwf = isDwfPath(drawingPath);
  dwfPageLayouts.clear();
  if (lastOpenWasDwf) return importDwfDrawing(services, path, dwfPageLayouts);
  try {
    return services.readDrawingFile(path, false, false, kShareDenyNo, OdString());
  } catch (const OdError& error) {
    // A protected drawing is not damaged: recovery would only ask for its password again. Nor is
    // one that needed more memory than it may take: recovery would make a picture of a part of it.
    if (error.code() == eDwgFileIsEncrypted || error.code() == eThePasswordIsIncorrect ||
        error.code() == eHostAppCannotDecryptData || error.code() == eOutOfMemory)
      throw;
    // A damaged drawing gets a second chance through recovery; when that fails too, the first
    // error says more about the file than the recovery's.
    const std::exception_ptr first = std::current_exception();
    try {
      AuditInfo audit;
      OdSmartPtr<OdStreamBuf> stream = services.createFileStream(path, kOdGenericRead, kShareDenyNo, kOpenExisting);
      OdDbDatabasePtr database = services.recoverDrawing(stream.get(), &audit, OdString());
      if (!database.isNull()) {
        // The picture is of what recovery made of the file; the log says so.
        lastOpenRecovered = true;
        lastOpenError = narrowText(error.fullDescription());
        return OdRxObjectPtr(database.get());
      }
    } catch (const OdError&) {
    }
    std::rethrow_exception(first);
  }
}

OdUInt32 CIMGOpenDwg::opaqueColorOfIndex(int index) {
  const OdUInt32 colorRef = g_colorIndexPalette[static_cast<std::size_t>(index & 0xFF)];
  return 0xFF000000u | ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}

double CIMGOpenDwg::pixelsPerMmOfDpi(int dpi) { return dpi / 25.416666667; }

bool CIMGOpenDwg::setBackground(int colorIndex, int mode, double pixelsPerMmValue) {
  if (colorIndex < 0 || colorIndex >= kColorIndexCount) return false;
  BackColor = colorIndex;
  BackMode = mode;
  pixelsPerMm = pixelsPerMmValue;
  penPixelsPerMm = pixelsPerMmValue;
  backgroundArgb = opaqueColorOfIndex(colorIndex);
  return true;
}

void CIMGOpenDwg::setOutputFormat(int outOptions, int outputType, int dpi, double areaWidth, double areaHeight,
                                  int outPutPx, int width, int height) {
  OutOptions = outOptions;
  OutputType = outputType;
  DPI = dpi;
  AreaWidth = areaWidth;
  AreaHeight = areaHeight;
  OutPutPx = outPutPx;
  if (outPutPx != 0) {
    OutPixWidth = width;
    OutPixHeight = height;
    return;
  }
  OutPixWidth = truncatedPixels(areaWidth * pixelsPerMm);
  OutPixHeight = truncatedPixels(areaHeight * pixelsPerMm);
}

void CIMGOpenDwg::outputPixelSize(int& width, int& height) const {
  width = OutPixWidth;
  height = OutPixHeight;
}

bool CIMGOpenDwg::metafileOutput() const { return OutputType == 5 || OutputType == 6; }

ImageRenderTarget CIMGOpenDwg::renderTarget(GpBitmap* bitmap, GdiMetafileDC* metafile) const {
  ImageRenderTarget target;
  target.width = OutPixWidth;
  target.height = OutPixHeight;
  target.backColor = BackColor;
  target.backgroundArgb = backgroundArgb;
  target.backMode = BackMode;
  target.penWidths = penWidthTable;
  target.useDefaultWidth = UseDefaultWidth;
  target.penPixelsPerMm = penPixelsPerMm;
  target.pixelsPerMm = pixelsPerMm;
  target.metafileOutput = metafileOutput();
  target.bitmap = bitmap;
  target.metafile = metafile;
  return target;
}

void CIMGOpenDwg::setShxFontFolders(const std::vector<std::string>& folders) {
  std::vector<OdString> wide;
  wide.reserve(folders.size());
  for (const std::string& folder : folders) wide.push_back(wideText(folder));
  services.setShxFontFolders(wide);
}

std::vector<std::string> CIMGOpenDwg::shxFontFolders() const {
  std::vector<std::string> folders;
  for (const OdString& folder : services.shxFontFolders()) folders.push_back(narrowText(folder));
  return folders;
}

std::string CIMGOpenDwg::offLayersFilePath() { return programFile("OffLayers.txt", "share/rastova"); }

void CIMGOpenDwg::loadOffLayers() { loadOffLayersFrom(offLayersFilePath()); }

void CIMGOpenDwg::loadOffLayersFrom(const std::string& path) {
  offLayers.clear();
  // A missing or unreadable file leaves the list empty; every drawing keeps its own layer states.
  std::vector<std::string> names;
  int error = 0;
  if (!readTextFilePieces(path, names, error)) return;
  for (std::string& name : names)
    if (!name.empty()) offLayers.push_back(std::move(name));
}

bool CIMGOpenDwg::isLayerInOffList(const std::string& name, const std::vector<std::string>& names) {
  const OdString wide = wideText(name);
  for (const std::string& entry : names)
    if (wide.compareIgnoringCase(wideText(entry)) == 0) return true;
  return false;
}

void CIMGOpenDwg::switchOffListedLayers(OdDbDatabase* database, const std::vector<std::string>& names) {
  if (names.empty() || !database) return;
  OdDbObjectPtr object = database->idOfLayerTable().fetchObjectOrThrow(OdDb::kForRead);
  OdDbSymbolTablePtr table = OdDbSymbolTable::castOrThrow(object.get());
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true); !it->isDone(); it->advance(true, true)) {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::tryCast(it->openCurrent(OdDb::kForWrite).get());
    if (layer.isNull()) continue;
    if (isLayerInOffList(narrowText(layer->recordName()), names)) layer->setIsOff(true);
  }
}

void CIMGOpenDwg::prepareMetafileDc() {
  closeMetafileDc();
  scratchMetafileDC = std::make_unique<GdiMetafileDC>(GdiMetafileDC::Format::kWmf);
  scratchMetafileDC->setWindowExtEx(OutPixWidth, OutPixHeight, nullptr);
  scratchMetafileDC->setViewportExtEx(0, 0, nullptr);
  scratchMetafileDC->setViewportOrgEx(0, 0, nullptr);
}

void CIMGOpenDwg::closeMetafileDc() {
  if (!scratchMetafileDC) return;
  // Nothing goes to disk: the recording is dropped with the metafile closing returns.
  scratchMetafileDC->close();
  scratchMetafileDC.reset();
}
