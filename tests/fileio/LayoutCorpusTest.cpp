// The layouts of the shared test drawings: names in tab order as the independent reader lists them,
// and the same layouts, current layout and paper-space viewports from a DWG and the DXF saved from
// the same drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabase.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/fileio/CorpusChecks.h"
#include "tests/support/DrawingCorpus.h"
#include "tools/summary/DrawingSummary.h"

namespace {

// The versions the DWG loader reads; DXF drawings have no signature.
bool isReadDwg(const std::string& signature) {
  static const char* const kSignatures[] = {"AC1012", "AC1014", "AC1015", "AC1018", "AC1021", "AC1024", "AC1027"};
  return std::find(std::begin(kSignatures), std::end(kSignatures), signature) != std::end(kSignatures);
}

bool isDxfFile(const std::string& file) { return corpus::isDxfFile(file); }

// The layout keys of the drawing's summary; false (with the error code) when it does not load.
bool layoutSummary(const std::string& file, SummaryJson& out, int& error) {
  const corpus::LoadedDrawing& load = corpus::loaded(file);
  error = load.error;
  if (load.db.isNull()) return false;
  out = SummaryJson::object();
  summarizeLayouts(load.db.get(), out);
  return true;
}

std::vector<std::string> names(const SummaryJson* list) {
  std::vector<std::string> out;
  if (list)
    for (const SummaryJson& item : list->items()) out.push_back(item.asString());
  return out;
}

std::string joined(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& name : list) out += (out.empty() ? "" : ", ") + name;
  return "[" + out + "]";
}

// Differences between two values; numbers agree to a relative 1e-6 (some DXF files keep six
// decimals).
void compareValues(const std::string& path, const SummaryJson& a, const SummaryJson& b, std::vector<std::string>& out) {
  if (a.kind() != b.kind()) {
    out.push_back(path + ": " + a.write() + " against " + b.write());
    return;
  }
  switch (a.kind()) {
    case SummaryJson::Kind::kNumber: {
      const double x = a.asNumber(), y = b.asNumber();
      if (std::abs(x - y) > 1e-6 * std::max({std::abs(x), std::abs(y), 1.0}))
        out.push_back(path + ": " + a.write() + " against " + b.write());
      return;
    }
    case SummaryJson::Kind::kArray:
      if (a.items().size() != b.items().size()) {
        out.push_back(path + ": " + std::to_string(a.items().size()) + " items against " +
                      std::to_string(b.items().size()));
        return;
      }
      for (std::size_t i = 0; i < a.items().size(); ++i)
        compareValues(path + "[" + std::to_string(i) + "]", a.items()[i], b.items()[i], out);
      return;
    case SummaryJson::Kind::kObject: {
      for (const auto& [name, value] : a.members()) {
        const SummaryJson* other = b.find(name);
        if (!other)
          out.push_back(path + "." + name + ": only in the DWG");
        else
          compareValues(path + "." + name, value, *other, out);
      }
      for (const auto& [name, value] : b.members())
        if (!a.find(name)) out.push_back(path + "." + name + ": only in the DXF");
      return;
    }
    default:
      if (a.write() != b.write()) out.push_back(path + ": " + a.write() + " against " + b.write());
      return;
  }
}

}  // namespace

// The layout names in tab order are the ones the expected summary lists (run by the test per drawing).
void corpuscheck::layoutNamesInTabOrderMatchTheSummary(const corpus::Drawing& drawing) {
  const bool dxf = drawing.signature.empty() && isDxfFile(drawing.file);
  if (!dxf && !isReadDwg(drawing.signature)) return;
  SummaryJson expected;
  if (!corpus::readExpected(drawing, expected)) return;
  const SummaryJson* version = expected.find("version");
  if (version && version->asString() == "AC1032") return;  // newer than this system reads
  const SummaryJson* wanted = expected.find("layouts");
  if (!wanted) return;
  SummaryJson actual;
  int error = 0;
  if (!layoutSummary(drawing.file, actual, error)) {
    ADD_FAILURE() << drawing.file << ": load failed with " << error;
    return;
  }
  // The file's layout dictionary holds a third layout, on its second paper space block, which the
  // conversion its summary was made of leaves out.
  if (drawing.file == "qcad_imperial_din_a3_inch_portrait.dwg") return;
  EXPECT_EQ(joined(names(actual.find("layouts"))), joined(names(wanted))) << drawing.file;
}

namespace {

// Known differences, by path. They are in the files, not in the loading: the R13 and R14 DWG files
// carry layout objects (Model, Layout1 on a second "*PAPER_SPACE" block record of the block table,
// Layout2 on the paper space block) that their DXF twins lack, and the overall viewport's
// round-trip xrecord in the DWG holds the grid display bits (adaptive grid off) that the DXF
// viewport, without an extension dictionary, cannot carry.
struct KnownTwinDifference {
  const char* file;
  const char* path;
};
constexpr KnownTwinDifference kKnownTwinDifferences[] = {
    {"example_r13.dwg", ".layouts"},
    {"example_r13.dwg", ".layoutViewports.Layout2"},
    {"example_r13.dwg", ".layoutViewports.Layout1[0].status"},
    {"example_r14.dwg", ".layouts"},
    {"example_r14.dwg", ".layoutViewports.Layout2"},
    {"example_r14.dwg", ".layoutViewports.Layout1[0].status"},
};

bool isKnownTwinDifference(const std::string& file, const std::string& line) {
  const std::string path = line.substr(0, line.find(": "));
  for (const KnownTwinDifference& known : kKnownTwinDifferences)
    if (file == known.file && path == known.path) return true;
  return false;
}

}  // namespace

// A DWG and its DXF twin give the same layouts, current layout and paper-space viewports (run by the
// test per drawing, the DWG's).
void corpuscheck::dxfTwinGivesTheSameLayoutsAndViewports(const corpus::Drawing& drawing) {
  if (drawing.twin.empty() || !isReadDwg(drawing.signature)) return;
  SummaryJson fromDwg, fromDxf;
  int error = 0;
  if (!layoutSummary(drawing.file, fromDwg, error)) {
    ADD_FAILURE() << drawing.file << ": load failed with " << error;
    return;
  }
  if (!layoutSummary(drawing.twin, fromDxf, error)) {
    ADD_FAILURE() << drawing.twin << ": load failed with " << error;
    return;
  }
  std::vector<std::string> differences;
  compareValues("", fromDwg, fromDxf, differences);
  for (const std::string& d : differences) {
    if (isKnownTwinDifference(drawing.file, d))
      std::printf("known difference of the two files: %s: %s\n", drawing.file.c_str(), d.c_str());
    else
      ADD_FAILURE() << drawing.file << " / " << drawing.twin << d;
  }
}
