// The dimensions of the shared drawings rebuilt from their definition points and style, against the
// blocks their files store: every rebuild gives finite geometry, and the share that matches the
// stored block is reported per kind (set RASTOVA_DIM_DETAILS to list the differences).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "tests/dimrecompute/BlockComparison.h"
#include "tests/dimrecompute/RecomputeFixture.h"
#include "tests/support/DrawingCorpus.h"

namespace recompute_corpus_test {

namespace fs = std::filesystem;

// The drawings whose expected summary lists dimensions; whether the drawing program wrote them.
struct Source {
  std::string path;
  std::string name;
  bool byDrawingProgram;
};

// Scans the summaries as plain text and pairs each match with its drawing path. A folder without
// an "expected" directory is skipped, so with no shared drawings the result is empty and the test
// skips itself.
std::vector<Source> drawingsWithDimensions() {
  std::vector<Source> out;
  const std::string root = corpus::root();
  for (const char* folder : {"", "incoming/"}) {
    const fs::path expected = fs::path(root) / folder / "expected";
    std::error_code ec;
    if (!fs::is_directory(expected, ec)) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(expected, ec)) files.push_back(entry.path());
    // directory_iterator gives no particular order; sorting keeps the detail listing the same from
    // run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& json : files) {
      std::ifstream in(json);
      std::stringstream text;
      text << in.rdbuf();
      // A text search, not a JSON parse: a mention anywhere in the summary keeps the drawing.
      // Dimensions without a stored block are dropped later, in the test.
      if (text.str().find("DIMENSION") == std::string::npos) continue;
      // stem() removes only the last extension, so "plan.dxf.json" gives "plan.dxf", the name
      // looked up under "drawings".
      const std::string name = json.stem().string();  // the drawing's file name
      const bool byProgram = std::string(folder).empty() && name.rfind("ezdxf_", 0) != 0;
      out.push_back({(fs::path(root) / folder / "drawings" / name).string(), name, byProgram});
    }
  }
  return out;
}

class CorpusRecompute : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(recompute_test::startRuntime()); }
  void TearDown() override { EXPECT_TRUE(recompute_test::stopRuntime()); }
};

TEST_F(CorpusRecompute, StoredBlocksAgainstRebuiltOnes) {
  const std::vector<Source> sources = drawingsWithDimensions();
  if (sources.empty()) GTEST_SKIP() << "the shared test drawings are absent";
  const bool details = std::getenv("RASTOVA_DIM_DETAILS") != nullptr;
  struct Tally {
    int total = 0;
    int matched = 0;
  };
  std::map<std::string, Tally> byKind, others;
  for (const Source& source : sources) {
    OdDbDatabasePtr db;
    try {
      db = dbtest::loadDrawingFile(source.path);
    } catch (const OdError&) {
      // A drawing that fails to load with OdError is left out of both tallies and does not fail
      // the test.
      continue;
    }
    const OdGePoint3d lo = db->getEXTMIN(), hi = db->getEXTMAX();
    // Extents with the low corner beyond the high one count as unset and give size 1. The size
    // scales the match tolerance: a diagonal of 500 allows points to differ by 0.0005.
    double size = lo.x <= hi.x ? lo.distanceTo(hi) : 1.0;
    // Written as a negated comparison so that NaN is caught along with zero.
    if (!(size > 0.0) || !std::isfinite(size)) size = 1.0;
    dbtest::forEachBlockEntity(db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
      OdDbDimension* dimension = OdDbDimension::cast(object.get());
      if (!dimension) return;
      bool hasBlock = false;
      const blockcmp::Shape stored = blockcmp::storedShape(dimension, hasBlock);
      // With no entities in a stored block there is nothing to compare, so the dimension does not
      // enter the total.
      if (!hasBlock) return;
      blockcmp::Shape rebuilt;
      std::string why;
      // A rebuild that throws OdError still counts in the total, as unmatched, with the error code
      // as its reason.
      try {
        rebuilt = blockcmp::rebuiltShape(dimension);
        why = blockcmp::difference(stored, rebuilt, 1e-6 * size);
      } catch (const OdError& e) {
        why = "error " + std::to_string(e.code());
      }
      EXPECT_TRUE(rebuilt.finite) << source.name;
      Tally& tally =
          (source.byDrawingProgram ? byKind : others)[blockcmp::narrow(dimension->classDescriptor()->className())];
      ++tally.total;
      if (why.empty())
        ++tally.matched;
      else if (details)
        std::cout << source.name << " " << blockcmp::narrow(dimension->classDescriptor()->className()) << " "
                  << ": " << why << "\n";
      // The value "points" also prints the coordinates and texts of both shapes. details is tested
      // first because std::string must not be built from a null getenv result.
      if (!why.empty() && details && std::string(std::getenv("RASTOVA_DIM_DETAILS")) == "points") {
        // The cast gives both list elements one pointer type, since stored is const and rebuilt is
        // not.
        for (const blockcmp::Shape* shape : {&stored, static_cast<const blockcmp::Shape*>(&rebuilt)}) {
          std::cout << (shape == &stored ? "  stored:" : "  rebuilt:");
          for (const OdGePoint3d& p : shape->points) std::cout << " (" << p.x << "," << p.y << ")";
          for (const OdGePoint3d& p : shape->textPoints) std::cout << " text at (" << p.x << "," << p.y << ")";
          for (const std::string& c : shape->contents) std::cout << " '" << c << "'";
          std::cout << "\n";
        }
      }
    });
  }
  // The match shares are only printed; no expectation is set on them, so a lower share does not
  // fail the test.
  for (auto* table : {&byKind, &others}) {
    std::cout << (table == &byKind ? "drawing program" : "other programs") << ":\n";
    for (const auto& [kind, tally] : *table)
      std::cout << "  " << kind << " " << tally.matched << "/" << tally.total << "\n";
  }
}

}  // namespace recompute_corpus_test
