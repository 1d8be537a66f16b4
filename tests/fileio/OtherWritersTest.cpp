// Drawings that other programs wrote (other-writers/ of the test data): each DWG opens without
// recovery and holds what the DXF file it was written from holds, entity kind by entity kind in
// every block.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "tests/fileio/CorpusChecks.h"
#include "tests/support/DrawingCorpus.h"
#include "tools/summary/DrawingSummary.h"

namespace fileio_other_writers_test {

namespace {

// What a writer could not write of its source, by the DWG it wrote: the records it leaves out or
// cuts short of data (a table and a light of the example drawing), which the load cannot keep.
struct KnownLoss {
  const char* file;
  const char* block;
  const char* kind;
};
constexpr KnownLoss kKnownLosses[] = {
    {"libredwg_example_2000_r2000.dwg", "*MODEL_SPACE", "ACAD_TABLE"},
    {"libredwg_example_2000_r2000.dwg", "*MODEL_SPACE", "LIGHT"},
};

bool isKnownLoss(const std::string& file, const std::string& block, const std::string& kind) {
  for (const KnownLoss& loss : kKnownLosses)
    if (file == loss.file && block == loss.block && kind == loss.kind) return true;
  return false;
}

// Entity counts of the spaces and named blocks, by name and kind.
std::map<std::string, std::map<std::string, double>> namedBlockCounts(const SummaryJson& summary) {
  std::map<std::string, std::map<std::string, double>> out;
  const SummaryJson* blocks = summary.find("blocks");
  if (!blocks) return out;
  for (const auto& [name, counts] : blocks->members()) {
    // Anonymous blocks are numbered by the loaders by their place.
    if (!name.empty() && name[0] == '*' && name != "*MODEL_SPACE" && name != "*PAPER_SPACE") continue;
    for (const auto& [kind, count] : counts.members()) out[name][kind] = count.asNumber();
  }
  return out;
}

}  // namespace

}  // namespace fileio_other_writers_test

// Run by the test per drawing: a DWG of another writer loaded normally (the corpus load takes no
// recovery) against the DXF file it was written from.
void corpuscheck::dwgOfAnotherWriterHoldsItsSource(const corpus::Drawing& drawing) {
  using namespace fileio_other_writers_test;
  if (drawing.set != corpus::Set::kOtherWriters) return;
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  if (load.db.isNull()) {
    ADD_FAILURE() << drawing.file << ": does not open without recovery (" << load.error << ")";
    return;
  }
  if (drawing.source.empty()) return;
  const corpus::LoadedDrawing& source = corpus::loaded(drawing.source);
  if (source.db.isNull()) {
    ADD_FAILURE() << drawing.source << ": does not load (" << source.error << ")";
    return;
  }
  const auto written = namedBlockCounts(summarizeDrawing(load.db.get(), drawing.signature));
  const auto wanted = namedBlockCounts(summarizeDrawing(source.db.get(), ""));
  for (const auto& [block, kinds] : wanted) {
    const auto found = written.find(block);
    for (const auto& [kind, count] : kinds) {
      double got = 0;
      if (found != written.end())
        if (const auto k = found->second.find(kind); k != found->second.end()) got = k->second;
      if (got != count && !isKnownLoss(drawing.file, block, kind))
        ADD_FAILURE() << drawing.file << " block " << block << " " << kind << ": " << got << " of the source's "
                      << count;
    }
  }
}
