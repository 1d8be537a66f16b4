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

// The database hosted by host services of its own while this lives (a test database has none, so
// its saves keep no round-trip data).
struct ScopedHost {
  ScopedHost(OdDbDatabase* hosted, bool roundTrip) : database(hosted), previous(hosted->appServices()) {
    host.setSaveRoundTrip(roundTrip);
    OdDbDatabaseHostedState::of(database)->setHostAppServices(&host);
  }
  ~ScopedHost() { OdDbDatabaseHostedState::of(database)->setHostAppServices(previous); }
  ScopedHost(const ScopedHost&) = delete;
  ScopedHost& operator=(const ScopedHost&) = delete;
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabase* database;
  OdDbHostAppServices* previous;
};

// Runs run(case, format) for every case in both file formats (0 DWG, 1 DXF), the database hosted
// meanwhile by host services whose SAVEROUNDTRIP the case sets.
template <class Run>
void forEachOlderSave(OdDbDatabase* database, Run&& run) {
  ScopedHost hosted(database, true);
  for (const OlderSaveCase& c : kOlderSaveCases)
    for (int format : {0, 1}) {
      SCOPED_TRACE(std::to_string(c.version) + (c.roundTrip ? " round trip" : "") + (format ? " DXF" : " DWG"));
      hosted.host.setSaveRoundTrip(c.roundTrip);
      run(c, format);
    }
}

}  // namespace dbtest
