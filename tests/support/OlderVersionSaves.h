#pragma once
// The save step before a save to an older version, for objects of classes older files do not know:
// the versions and round-trip settings to try, and what became of the object.

#include <gtest/gtest.h>

#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/proxies/OdDbProxyObject.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace dbtest {

struct OlderSaveCase {
  int version;
  bool roundTrip;  // the host's SAVEROUNDTRIP
  const char* expected;  // "erased", "proxy" or "kept"
};

// R12 and older erase the object; R13 and R14 keep it as a proxy while the host keeps round-trip
// data and erase it otherwise; later versions keep it.
inline constexpr OlderSaveCase kOlderSaveCases[] = {
    {OdDb::kDwgVersionR12, true, "erased"},   {OdDb::kDwgVersionAC1012, true, "proxy"},
    {OdDb::kDwgVersionR14, true, "proxy"},    {OdDb::kDwgVersionR14, false, "erased"},
    {OdDb::kDwgVersionAC1500, false, "kept"}, {OdDb::kDwgVersionR2000, true, "kept"}};

// "erased", "proxy" or "kept": what the object of the id is now.
inline const char* whatBecameOf(const OdDbObjectId& id) {
  OdDbObjectPtr now = id.isErasedOrMissing() ? OdDbObjectPtr() : id.fetchObject(OdDb::kForRead);
  if (now.isNull()) return "erased";
  return OdSmartPtr<OdDbProxyObject>::cast(now.get()).isNull() ? "kept" : "proxy";
}

// Runs run(case, format) for every case in both file formats (0 DWG, 1 DXF), the database hosted
// meanwhile by host services whose SAVEROUNDTRIP the case sets.
template <class Run>
void forEachOlderSave(OdDbDatabase* database, Run&& run) {
  OdStaticRxObject<OdDbHostAppServices> host;
  struct Rehost {
    OdDbDatabase* database;
    OdDbHostAppServices* previous;
    ~Rehost() { OdDbDatabaseHostedState::of(database)->setHostAppServices(previous); }
  } rehost{database, database->appServices()};
  OdDbDatabaseHostedState::of(database)->setHostAppServices(&host);
  for (const OlderSaveCase& c : kOlderSaveCases)
    for (int format : {0, 1}) {
      SCOPED_TRACE(std::to_string(c.version) + (c.roundTrip ? " round trip" : "") + (format ? " DXF" : " DWG"));
      host.setSaveRoundTrip(c.roundTrip);
      run(c, format);
    }
}

}  // namespace dbtest
