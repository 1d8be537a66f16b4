// Loading the ASCII and binary DXF drawings of the shared test data: each matches the expected
// summary of an independent reader, and a DWG and the DXF saved from the same drawing give the same
// summary, apart from the entity kinds whose classes are not built yet.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../database/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntity.h"
#include "database/filers/OdDbDwgVersion.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "runtime/OdFlatMemStream.h"
#include "runtime/OdRxDictionary.h"
#include "tests/fileio/DrawingCorpus.h"
#include "tools/summary/DrawingSummary.h"

namespace {

class DxfLoadDrawingsTest : public DatabaseModuleFixture {};

bool isDxf(const corpus::Drawing& drawing) {
  return drawing.signature.empty() && drawing.file.size() > 4 && drawing.file.compare(drawing.file.size() - 4, 4, ".dxf") == 0;
}

// Loads the drawing's bytes; the load's error code, 0 on success.
int load(const std::string& file, OdDbDatabasePtr& db) {
  std::string bytes;
  if (!corpus::readBytes(corpus::root() + "/drawings/" + file, bytes)) return -1;
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  db = dbtest::newDatabase();
  try {
    db->readDrawingStream(stream.get(), false, nullptr, OdString());
  } catch (const OdError& error) {
    db = nullptr;
    return error.code();
  }
  return 0;
}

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

TEST_F(DxfLoadDrawingsTest, DxfDrawingsMatchTheirSummaries) {
  std::vector<corpus::Drawing> drawings;
  if (!corpus::readIndex(drawings)) GTEST_SKIP() << "no test drawings at " << corpus::root();
  int loaded = 0;
  for (const corpus::Drawing& drawing : drawings) {
    if (!isDxf(drawing)) continue;
    SCOPED_TRACE(drawing.file);
    SummaryJson expected;
    const bool haveExpected = corpus::readExpected(drawing, expected);
    const SummaryJson* version = haveExpected ? expected.find("version") : nullptr;
    OdDbDatabasePtr db;
    const int code = load(drawing.file, db);
    // Drawings newer than this system fail for that file with "Invalid file version".
    if (version && dwgVersionFromName(version->asString().c_str()) == OdDb::kDwgVersionUnknown) {
      EXPECT_EQ(code, eInvalidFileVersion);
      continue;
    }
    if (code != 0) {
      ADD_FAILURE() << drawing.file << ": load failed with " << code;
      continue;
    }
    ++loaded;
    if (!haveExpected) continue;
    const std::vector<std::string> differences = corpus::compareWithExpected(db.get(), versionText(db.get()), expected);
    bool defpointsMissing = false;
    for (const auto& d : differences) defpointsMissing = defpointsMissing || d == "layer DEFPOINTS: missing";
    for (const auto& d : differences) {
      if (corpus::isKnownDifference(drawing.file, d, defpointsMissing))
        std::printf("known difference of the expected summary: %s: %s\n", drawing.file.c_str(), d.c_str());
      else
        ADD_FAILURE() << drawing.file << ": " << d;
    }
  }
  EXPECT_GT(loaded, 0);
}

std::string pathOf(const std::string& line) { return line.substr(0, line.find(": ")); }

TEST_F(DxfLoadDrawingsTest, DwgAndItsDxfTwinGiveTheSameSummary) {
  std::vector<corpus::Drawing> drawings;
  if (!corpus::readIndex(drawings)) GTEST_SKIP() << "no test drawings at " << corpus::root();
  std::map<std::string, corpus::Drawing> byName;
  for (const corpus::Drawing& d : drawings) byName[d.file] = d;
  // The twins come from the index entries of the DWG files.
  std::string text;
  ASSERT_TRUE(corpus::readBytes(corpus::root() + "/index.json", text));
  const SummaryJson index = SummaryJson::parse(text);
  const std::set<std::string> built = builtEntityKinds();
  int compared = 0;
  for (const SummaryJson& entry : index.items()) {
    const SummaryJson* file = entry.find("file");
    const SummaryJson* twin = entry.find("twin");
    const SummaryJson* signature = entry.find("signature");
    if (!file || !twin || !signature) continue;
    // Only the DWG generations this system loads (R13 and later).
    const OdInt32 dwgVersion = dwgVersionFromName(signature->asString().c_str());
    if (dwgVersion == OdDb::kDwgVersionUnknown || dwgVersion <= OdDb::kDwgVersionR12) continue;
    SCOPED_TRACE(file->asString());
    OdDbDatabasePtr dwg, dxf;
    const int dwgCode = load(file->asString(), dwg);
    const int dxfCode = load(twin->asString(), dxf);
    if (dwgCode != 0 || dxfCode != 0) {
      ADD_FAILURE() << "load failed: DWG " << dwgCode << ", DXF " << dxfCode;
      continue;
    }
    ++compared;
    const SummaryJson fromDwg = summarizeDrawing(dwg.get(), versionText(dwg.get()));
    const SummaryJson fromDxf = summarizeDrawing(dxf.get(), versionText(dxf.get()));
    // Where the DXF load agrees with the independent reader of the DXF file, a difference from the
    // DWG lies in the two files (or in the DWG load), not in the DXF load.
    std::set<std::string> dxfOff;
    SummaryJson expected;
    const bool haveExpected = byName.count(twin->asString()) && corpus::readExpected(byName[twin->asString()], expected);
    if (haveExpected)
      for (const std::string& d : compareSummaries(expected, fromDxf)) dxfOff.insert(pathOf(d));
    for (const std::string& d : compareSummaries(fromDwg, fromDxf)) {
      if (isUnbuiltKindCount(d, built)) continue;
      if (haveExpected && !dxfOff.count(pathOf(d))) {
        std::printf("twins differ where the DXF load agrees with its expected summary: %s: %s\n",
                    twin->asString().c_str(), d.c_str());
        continue;
      }
      if (corpus::isKnownDifference(twin->asString(), d, false)) continue;
      ADD_FAILURE() << twin->asString() << ": " << d;
    }
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
