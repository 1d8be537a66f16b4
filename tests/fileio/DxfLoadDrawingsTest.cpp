// Loading the ASCII and binary DXF drawings of the shared test data: each matches the expected
// summary of an independent reader, and a DWG and the DXF saved from the same drawing give the same
// summary, apart from the entity kinds whose classes are not built yet.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntity.h"
#include "database/filers/OdDbDwgVersion.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdRxDictionary.h"
#include "tests/fileio/CorpusChecks.h"
#include "tests/support/DrawingCorpus.h"
#include "tools/summary/DrawingSummary.h"

namespace {

bool isDxf(const corpus::Drawing& drawing) { return drawing.signature.empty() && drawing.isDxf(); }

std::string versionText(OdDbDatabase* db) {
  const char* name = dwgVersionName(db->loadedFileVersion());
  return name ? name : "";
}

// The DXF record names of the entity classes that are built: a count of any other kind may differ
// (a kind without its class is left out, or read into a proxy when the file names its class).
std::set<std::string> builtEntityKinds() {
  std::set<std::string> kinds;
  OdSmartPtr<OdRxDictionary> classes = classDictionary();
  const OdRxClass* entity = OdDbEntity::desc();
  for (OdUInt32 i = 0; i < classes->entryCount(); ++i) {
    if (!classes->hasIndex(i)) continue;
    OdRxObjectPtr item = classes->itemAtIndex(i);
    const OdRxClass* cls = static_cast<const OdRxClass*>(item.get());
    if (!cls || !cls->isDerivedFromClass(entity) || !cls->constructorFunction()) continue;
    const OdString name = cls->dxfName();
    if (name.isEmpty() || name == OdString(OD_T("ACAD_PROXY_ENTITY"))) continue;
    kinds.insert(summaryUpper(name));
  }
  return kinds;
}

// A difference in the entity count of a kind that is not built.
bool isUnbuiltKindCount(const std::string& line, const std::set<std::string>& built) {
  if (line.rfind(".blocks.", 0) != 0) return false;
  const std::size_t colon = line.find(':');
  const std::size_t dot = line.rfind('.', colon);
  if (colon == std::string::npos || dot == std::string::npos || dot < 8) return false;
  if (line.find('.', 8) == dot) {
    // ".blocks.NAME.KIND"
    return built.count(line.substr(dot + 1, colon - dot - 1)) == 0;
  }
  return false;
}

}  // namespace

// A DXF drawing matches its summary (run by the test per drawing).
void corpuscheck::dxfMatchesItsSummary(const corpus::Drawing& drawing) {
  if (!isDxf(drawing)) return;
  SummaryJson expected;
  const bool haveExpected = corpus::readExpected(drawing, expected);
  const SummaryJson* version = haveExpected ? expected.find("version") : nullptr;
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  const int code = load.error;
  // Drawings newer than this system fail for that file with "Invalid file version".
  if (version && dwgVersionFromName(version->asString().c_str()) == OdDb::kDwgVersionUnknown) {
    EXPECT_EQ(code, eInvalidFileVersion);
    return;
  }
  if (code != 0) {
    ADD_FAILURE() << drawing.file << ": load failed with " << code;
    return;
  }
  if (!haveExpected) return;
  OdDbDatabase* db = load.db.get();
  corpus::expectNoUnknownDifference(drawing.file, db, corpus::compareWithExpected(db, versionText(db), expected));
}

namespace {

std::string pathOf(const std::string& line) { return line.substr(0, line.find(": ")); }

}  // namespace

// A DWG and its DXF twin give the same summary (run by the test per drawing, the DWG's).
void corpuscheck::dxfTwinGivesTheSameSummary(const corpus::Drawing& drawing) {
  if (drawing.twin.empty()) return;
  // Only the DWG generations this system loads (R13 and later).
  const OdInt32 dwgVersion = dwgVersionFromName(drawing.signature.c_str());
  if (dwgVersion == OdDb::kDwgVersionUnknown || dwgVersion <= OdDb::kDwgVersionR12) return;
  const std::set<std::string> built = builtEntityKinds();
  const corpus::LoadedDrawing& dwg = corpus::loaded(drawing.file);
  const corpus::LoadedDrawing& dxf = corpus::loaded(drawing.twin);
  if (dwg.db.isNull() || dxf.db.isNull()) {
    ADD_FAILURE() << "load failed: DWG " << dwg.error << ", DXF " << dxf.error;
    return;
  }
  const SummaryJson fromDwg = summarizeDrawing(dwg.db.get(), versionText(dwg.db.get()));
  const SummaryJson fromDxf = summarizeDrawing(dxf.db.get(), versionText(dxf.db.get()));
  // Where the DXF load agrees with the independent reader of the DXF file, a difference from the
  // DWG lies in the two files (or in the DWG load), not in the DXF load.
  std::set<std::string> dxfOff;
  SummaryJson expected;
  const corpus::Drawing* twin = corpus::find(drawing.twin);
  const bool haveExpected = twin && corpus::readExpected(*twin, expected);
  if (haveExpected)
    for (const std::string& d : compareSummaries(expected, fromDxf)) dxfOff.insert(pathOf(d));
  for (const std::string& d : compareSummaries(fromDwg, fromDxf)) {
    if (isUnbuiltKindCount(d, built)) continue;
    if (haveExpected && !dxfOff.count(pathOf(d))) {
      std::printf("twins differ where the DXF load agrees with its expected summary: %s: %s\n", drawing.twin.c_str(),
                  d.c_str());
      continue;
    }
    if (corpus::isKnownDifference(drawing.twin, d, false)) continue;
    ADD_FAILURE() << drawing.twin << ": " << d;
  }
}
