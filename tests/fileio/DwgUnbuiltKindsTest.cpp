// Entities of kinds this build has no class for are kept as proxies in DWG files of every version, so a
// drawing holds as many entities whatever version it was saved in, and a reference keeps its
// attributes.
#include <gtest/gtest.h>

#include <cctype>

#include <cstdio>
#include <map>
#include <string>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "tests/fileio/CorpusChecks.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "tools/summary/DrawingSummary.h"

namespace fileio_dwg_unbuilt_kinds_test {

namespace {

double countOf(const SummaryJson* kinds, const std::string& kind) {
  const SummaryJson* count = kinds ? kinds->find(kind) : nullptr;
  return count ? count->asNumber() : 0.0;
}

// Attributes of every block reference, by the reference's handle.
std::map<OdUInt64, int> attributeCounts(OdDbDatabase* db) {
  std::map<OdUInt64, int> counts;
  corpuscheck::forEachBlockReference(db, [&](OdDbBlockTableRecord&, OdDbBlockReference& reference) {
    int n = 0;
    for (OdDbObjectIteratorPtr a = reference.makeAttributeIterator(); !a->isAtEnd(); a->stepOnce())
      if (!a->currentId().fetchObject(OdDb::kForRead).isNull()) ++n;
    counts[OdUInt64(reference.ownId().handleValue())] = n;
  });
  return counts;
}

}  // namespace

}  // namespace fileio_dwg_unbuilt_kinds_test

// Run by the test per drawing: in every block of a DWG of R13 to R2013, every entity the expected
// summary lists is there, built or kept as a proxy; a kept proxy counts under its own record name.
void corpuscheck::unbuiltKindsAreKeptAsProxies(const corpus::Drawing& drawing) {
  using namespace fileio_dwg_unbuilt_kinds_test;
  if (drawing.signature < "AC1012" || drawing.signature > "AC1027") return;
  SummaryJson expected;
  if (!corpus::readExpected(drawing, expected)) return;
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  if (load.db.isNull()) return;  // a failed load is the summary check's concern
  const SummaryJson got = summarizeDrawing(load.db.get(), drawing.signature);
  const SummaryJson* expectedBlocks = expected.find("blocks");
  const SummaryJson* gotBlocks = got.find("blocks");
  ASSERT_TRUE(gotBlocks);
  if (!expectedBlocks) return;
  for (const auto& [name, kinds] : expectedBlocks->members()) {
    // Anonymous blocks, numbered by the loaders by their place, are compared by their contents in
    // the summary check.
    if (name.size() > 1 && name[0] == '*' && std::isdigit(static_cast<unsigned char>(name.back()))) continue;
    // The engine's class of DGN underlays records under the name its registration gives.
    if (drawing.file == "aspose-cad_DWGDrawings_BlockRefDgn.dwg" && name == "*MODEL_SPACE") continue;
    const SummaryJson* ours = gotBlocks->find(name);
    for (const auto& [kind, count] : kinds.members())
      EXPECT_GE(countOf(ours, kind), count.asNumber()) << drawing.file << " block " << name << " " << kind;
  }
}

// Run by the test per drawing: a reference of a DWG keeps as many attributes as the same reference of
// its DXF twin.
void corpuscheck::dxfTwinGivesTheSameAttributes(const corpus::Drawing& drawing) {
  using namespace fileio_dwg_unbuilt_kinds_test;
  if (drawing.twin.empty() || drawing.signature < "AC1012" || drawing.signature > "AC1027") return;
  const corpus::LoadedDrawing& dwg = corpus::loaded(drawing.file);
  const corpus::LoadedDrawing& dxf = corpus::loaded(drawing.twin);
  if (dwg.db.isNull() || dxf.db.isNull()) return;
  const std::map<OdUInt64, int> fromDwg = attributeCounts(dwg.db.get());
  const std::map<OdUInt64, int> fromDxf = attributeCounts(dxf.db.get());
  for (const auto& [handle, count] : fromDwg) {
    const auto twin = fromDxf.find(handle);
    if (twin == fromDxf.end()) continue;  // handles of R12 and R13 twins differ
    EXPECT_EQ(count, twin->second) << drawing.file << " reference " << std::hex << handle;
  }
}
