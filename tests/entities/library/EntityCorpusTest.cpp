// The entities of the real drawings of the shared test data, one test per drawing (the drawing is
// loaded once for both checks): every block holds as many block references (INSERT), OLE2 frames,
// multilines, polylines and meshes, splines, solids, traces, rays, construction lines, images, wipeouts
// and shapes as the independent reader's
// summary counts, and drawings that a CAD program wrote hold
// no bad references, so an audit without fixing finds nothing there.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "database/tables/OdDbSymbolTableIterator.h"
#include "tests/database/BlockRecordTestSupport.h"
#include "tests/support/DrawingCorpus.h"
#include "tools/summary/DrawingSummary.h"
#include "tools/summary/SummaryJson.h"

namespace entities_entity_corpus_test {

namespace {

bool isOneOf(const std::string& signature, std::initializer_list<const char*> signatures) {
  return std::find(signatures.begin(), signatures.end(), signature) != signatures.end();
}

int countOf(const SummaryJson& block, const char* name) {
  const SummaryJson* n = block.find(name);
  return n ? static_cast<int>(n->asNumber()) : 0;
}

// Findings on references to objects whose classes are not built yet: polylines that are hatch
// boundaries keep the hatch (not loaded yet) as a reactor, and one polyline of the example drawings
// names a material as its plot style.
bool isKnownFinding(const corpus::Drawing& drawing, const std::string& finding) {
  static const char* const kKnown[][2] = {
      {"example_", "8E: Reactor Id (24F) / Invalid / Removed"},
      {"example_", "8F: PlotStyleName Id (765) / Invalid / Set to ByLayer"},
      // The model space of the 2004 to 2013 files holds an attribute definition, its flag unset.
      {"example_20",
       "1F: hasAttributeDefinitions flag is false, but record has AttributeDefinitions / Disparity / Set to True"},
      {"2004_HatchG.dwg", "202: Reactor Id (23D) / Invalid / Removed"},
      {"2004_HatchG.dwg", "28D: Reactor Id (29F) / Invalid / Removed"},
      // The leader that the MText reacts to is a proxy, left out of these files.
      {"2004_Leader.dwg", "731: Reactor Id (72E) / Invalid / Removed"},
      {"2007_Leader.dwg", "731: Reactor Id (72E) / Invalid / Removed"},
  };
  for (const auto& known : kKnown)
    if (drawing.file.rfind(known[0], 0) == 0 && finding == known[1]) return true;
  // Drawings of other writers whose entities name a material as their plot style, and whose block
  // records' attribute definition flags disagree with what the blocks hold.
  static const char* const kKnownOfFile[][2] = {
      {"aspose-cad_CADConversion_meshes.dwg", "PlotStyleName Id ("},
      {"aspose-cad_DWGDrawings_Line.dwg", "PlotStyleName Id ("},
      {"aspose-cad_DWGDrawings_visualization_-_conference_room.dwg", "PlotStyleName Id ("},
      {"aspose-cad_DWGDrawings_SimpleEntites.dwg", "hasAttributeDefinitions flag is"},
      {"qcad_examples_conversion.dwg", "hasAttributeDefinitions flag is"},
  };
  for (const auto& known : kKnownOfFile)
    if (drawing.file == known[0] && finding.find(known[1]) != std::string::npos) return true;
  return false;
}

// The INSERT, OLE2FRAME, MLINE, polyline (meshes among them), SPLINE, SOLID, TRACE, RAY, XLINE, IMAGE,
// WIPEOUT and SHAPE counts of every block
// that both the load and the summary name.
void insertAndOle2FrameCountsMatchTheSummary(const corpus::Drawing& drawing) {
  // R14 files are left out: their expected summaries come from a reader that converts them.
  if (!isOneOf(drawing.signature, {"AC1015", "AC1018", "AC1021", "AC1024", "AC1027"})) return;
  SummaryJson expected;
  if (!corpus::readExpected(drawing, expected)) return;
  const SummaryJson* expectedBlocks = expected.find("blocks");
  if (!expectedBlocks) return;
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  if (load.db.isNull()) {
    ADD_FAILURE() << "load failed with " << load.error;
    return;
  }
  const SummaryJson actual = summarizeDrawing(load.db.get(), drawing.signature);
  const SummaryJson* actualBlocks = actual.find("blocks");
  ASSERT_NE(actualBlocks, nullptr);
  for (const auto& [name, counts] : expectedBlocks->members()) {
    const SummaryJson* got = actualBlocks->find(name);
    // Block names that differ are the load's concern, compared elsewhere.
    if (!got) continue;
    for (const char* kind : {"INSERT", "OLE2FRAME", "MLINE", "LWPOLYLINE", "POLYLINE", "SPLINE", "SOLID", "TRACE",
                             "RAY", "XLINE", "IMAGE", "WIPEOUT", "SHAPE"})
      EXPECT_EQ(countOf(*got, kind), countOf(counts, kind)) << name << " " << kind;
  }
}

void auditsClean(const corpus::Drawing& drawing) {
  if (!isOneOf(drawing.signature, {"AC1018", "AC1021", "AC1024", "AC1027"})) return;
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  ASSERT_TRUE(load.readable);
  if (load.db.isNull()) return;  // loading is checked elsewhere
  blocktest::KeepingAuditInfo info(false);
  OdSmartPtr<OdDbSymbolTable> blocks =
      OdDbSymbolTable::castOrThrow(load.db->idOfBlockTable().fetchObjectOrThrow().get());
  for (OdDbSymbolTableIteratorPtr it = blocks->makeIterator(); !it->isDone(); it->advance()) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::castOrThrow(it->openCurrent().get());
    block->auditObject(&info);
    for (OdDbObjectIteratorPtr e = block->makeEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
      OdDbObjectPtr entity = e->openCurrent();
      if (entity.isNull()) continue;
      entity->auditObject(&info);
    }
  }
  int known = 0;
  for (const blocktest::Finding& f : info.findings) {
    std::ostringstream text;
    text << entitytest::hex(f.object) << ": " << f.value << " / " << f.validation << " / " << f.repair;
    if (isKnownFinding(drawing, text.str())) {
      ++known;
      continue;
    }
    ADD_FAILURE() << text.str();
  }
  EXPECT_EQ(info.foundErrorTotal(), known);
}

using EntityCorpus = corpus::DrawingTest;

TEST_P(EntityCorpus, CountsMatchTheSummaryAndTheAuditIsClean) {
  {
    SCOPED_TRACE("INSERT, OLE2FRAME, MLINE, polyline, spline, solid, trace, ray and construction line counts");
    insertAndOle2FrameCountsMatchTheSummary(GetParam());
  }
  SCOPED_TRACE("audit without fixing");
  auditsClean(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Drawings, EntityCorpus, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

// The counts above compare something: the summaries of the drawings they read count block references
// and multilines.
TEST(EntityCorpusIndex, SummariesCountInsertsAndMultilines) {
  const std::vector<corpus::Drawing>& drawings = corpus::sharedDrawings();
  if (drawings.empty()) GTEST_SKIP() << "no test drawings at " << corpus::root();
  int inserts = 0, mlines = 0;
  for (const corpus::Drawing& drawing : drawings) {
    SummaryJson expected;
    if (!isOneOf(drawing.signature, {"AC1015", "AC1018", "AC1021", "AC1024", "AC1027"}) ||
        !corpus::readExpected(drawing, expected) || !expected.find("blocks"))
      continue;
    for (const auto& [name, counts] : expected.find("blocks")->members()) {
      inserts += countOf(counts, "INSERT");
      mlines += countOf(counts, "MLINE");
    }
  }
  EXPECT_GT(inserts, 0);
  EXPECT_GT(mlines, 0);
}

}  // namespace

}  // namespace entities_entity_corpus_test
