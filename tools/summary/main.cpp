// drawing-summary FILE: loads a drawing and prints its summary as JSON; on a file that cannot be
// loaded, {"error": CODE, "message": TEXT} and exit status 1.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "dwf/OdDwfImport.h"
#include "dwf/OdDwfImportModule.h"
#include "dwf/import/DwfImportModule.h"
#include "platform/ProcessHeap.h"
#include "app/OdEngineModules.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFileBuf.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxVariant.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "tools/summary/DrawingSummary.h"

namespace {

const OdRxStaticModuleEntry kModules[] = {
    {OD_T("TD_Db.dll"), createEngineModule}, {OD_T("RE_Doz7Ururiz"), createDwfImportModule}, {nullptr, nullptr}};

// DWF and DWFx packages and W2D streams are summarised as the drawing their import makes, as the
// converter sees them; the extension decides, as it does there.
bool isDwfInput(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension == "dwf" || extension == "dwfx" || extension == "w2d";
}

// Fills the new drawing from the DWF file with the converter's import settings.
void importDwf(OdDbDatabase* db, const OdString& path) {
  db->createInitialContents(0);
  OdRxModulePtr loaded = dynamicLinker()->findOrLoadModule(OdString(OD_T("RE_Doz7Ururiz")), false);
  TD_DWF_IMPORT::OdDwfImportModulePtr module(loaded);
  TD_DWF_IMPORT::OdDwfImportPtr importer;
  if (!module.isNull()) module->createImporter(importer);
  if (importer.isNull()) throw OdError(eNotInitializedYet);
  OdRxDictionaryPtr properties = importer->importProperties();
  OdRxVariantPtr value;
  properties->storeByKey(OdString(OD_T("Database")), db);
  properties->storeByKey(OdString(OD_T("DwfPath")), value.initString(path).get());
  properties->storeByKey(OdString(OD_T("PaperWidth")), value.initDouble(297.0).get());
  properties->storeByKey(OdString(OD_T("PaperHeight")), value.initDouble(210.0).get());
  properties->storeByKey(OdString(OD_T("LayoutNumber")), value.initInt32(-1).get());
  properties->storeByKey(OdString(OD_T("ImportW3d")), value.initBool(true).get());
  const OdUInt32 result = importer->runImport();
  if (result != 0) throw OdError::fromMessage(OdString(TD_DWF_IMPORT::dwfImportResultText(result)));
}

// Command-line paths are UTF-8.
OdString pathText(const char* path) {
  std::vector<OdChar> units;
  utf8ToWide(path, 0, units);
  return OdString(units.data());
}

int summarize(const char* path) {
  OdStaticRxObject<ExSystemServices> services;
  registerStaticModuleTable(kModules);
  if (!startObjectRuntime(&services)) {
    std::fputs("the run time did not start\n", stderr);
    return 2;
  }
  int status = 0;
  {
    OdRxModulePtr module = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
    std::string out;
    OdDbDatabasePtr db;
    try {
      db = OdDbDatabasePtr(createObjectByClassName(OdString(OD_T("OdDbDatabase"))));
      const char* version = nullptr;
      if (isDwfInput(path)) {
        importDwf(db.get(), pathText(path));
        version = dwgVersionName(db->currentFileVersion());
      } else {
        OdSmartPtr<OdRdFileBuf> file = OdRdFileBuf::createObject();
        file->open(pathText(path), 1, 0x80000000u, 3);
        db->readDrawingStream(file.get(), false, nullptr, OdString());
        version = dwgVersionName(db->loadedFileVersion());
      }
      out = summarizeDrawing(db.get(), version ? version : "").write();
    } catch (const OdError& e) {
      std::string message = summaryText(e.fullDescription());
      // The tool asks for no password: a protected drawing is not a damaged one, and is said to be so.
      if (e.code() == eDwgFileIsEncrypted || e.code() == eThePasswordIsIncorrect ||
          e.code() == eHostAppCannotDecryptData)
        message = "the drawing is password-protected; this tool reads no password-protected drawing (" + message + ")";
      out = summarizeLoadError(e.code(), message).write();
      status = 1;
    } catch (const std::bad_alloc&) {
      out = summarizeLoadError(eOutOfMemory, "the drawing needs more memory than the system could give it").write();
      status = 1;
    } catch (const std::exception& e) {
      // What a reader raised besides the engine's errors fails the file as the converter fails it:
      // with its reason.
      out = summarizeLoadError(eExtendedError, e.what()).write();
      status = 1;
    }
    // A summary that did not reach its reader is no success (a full disk, a closed pipe).
    if (std::fputs(out.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
      std::fputs("the summary could not be written\n", stderr);
      status = 2;
    }
#ifndef __SANITIZE_ADDRESS__
    // All is written. Taking the drawing and the engine apart object by object would cost more than
    // loading a small drawing; the system takes the memory and the open file back at once. Sanitizer
    // builds still take it apart, so the teardown stays checked.
    std::_Exit(status);
#endif
  }
  dynamicLinker()->dropModule(OdString(OD_T("TD_Db.dll")));
  stopObjectRuntime();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: drawing-summary FILE\n", stderr);
    return 2;
  }
  prepareProcessHeap();
  return summarize(argv[1]);
}
