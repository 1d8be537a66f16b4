#pragma once
// The run time and the database module for the length of one benchmark.

#include <string>

#include "app/OdEngineModules.h"
#include "database/core/OdDbDatabase.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"

namespace bench {

inline const OdRxStaticModuleEntry kEngineModules[] = {{OD_T("TD_Db.dll"), createEngineModule}, {nullptr, nullptr}};

struct Engine {
  OdStaticRxObject<ExSystemServices> services;
  OdRxModulePtr module;
  Engine() {
    registerStaticModuleTable(kEngineModules);
    startObjectRuntime(&services);
    module = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
  }
  ~Engine() {
    module = nullptr;
    dynamicLinker()->dropModule(OdString(OD_T("TD_Db.dll")));
    stopObjectRuntime();
  }
};

// A new database read from the bytes of a drawing (kept by the caller meanwhile).
inline OdDbDatabasePtr loadDrawingBytes(std::string& bytes) {
  OdDbDatabasePtr db = OdDbDatabasePtr(createObjectByClassName(OdString(OD_T("OdDbDatabase"))));
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  db->readDrawingStream(stream.get(), false, nullptr, OdString());
  return db;
}

}  // namespace bench
