// drawing-summary FILE: loads a drawing and prints its summary as JSON; on a file that cannot be
// loaded, {"error": CODE, "message": TEXT} and exit status 1.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "platform/ProcessHeap.h"
#include "app/OdEngineModules.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFileBuf.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "tools/summary/DrawingSummary.h"

namespace {

const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule}, {nullptr, nullptr}};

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
      OdSmartPtr<OdRdFileBuf> file = OdRdFileBuf::createObject();
      file->open(pathText(path), 1, 0x80000000u, 3);
      db->readDrawingStream(file.get(), false, nullptr, OdString());
      const char* version = dwgVersionName(db->loadedFileVersion());
      out = summarizeDrawing(db.get(), version ? version : "").write();
    } catch (const OdError& e) {
      out = summarizeLoadError(e.code(), summaryText(e.fullDescription())).write();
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
