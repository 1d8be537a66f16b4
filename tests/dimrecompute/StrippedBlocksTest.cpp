// A drawing whose dimensions lost their blocks (the shared DXF files with every "*D" block and
// every block name of a dimension record taken out) draws every dimension: each gets a rebuilt,
// finite block once the drawing is read, and draws it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "dimension/OdDbDimension.h"
#include "tests/dimrecompute/BlockComparison.h"
#include "tests/dimrecompute/RecomputeFixture.h"
#include "tests/entities/DrawRecordingFake.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/support/SharedDrawings.h"

namespace stripped_blocks_test {

namespace fs = std::filesystem;
using Pair = std::pair<std::string, std::string>;

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// The group pairs of an ASCII DXF file.
std::vector<Pair> pairsOf(const std::string& text) {
  std::vector<Pair> out;
  std::istringstream in(text);
  std::string code, value;
  while (std::getline(in, code) && std::getline(in, value)) out.emplace_back(trimmed(code), trimmed(value));
  return out;
}

bool isDimBlockName(const std::string& name) { return name.size() > 2 && (name.rfind("*D", 0) == 0); }

// Without the dimensions' blocks: DIMENSION entities lose their group 2, BLOCK and BLOCK_RECORD
// entries named "*D..." go. Returns the number of dimensions seen.
int stripDimensionBlocks(std::vector<Pair>& pairs) {
  std::vector<Pair> out;
  int dimensions = 0;
  for (std::size_t i = 0; i < pairs.size();) {
    if (pairs[i].first != "0") {
      out.push_back(pairs[i++]);
      continue;
    }
    // One record: from this 0 group to the next.
    std::size_t end = i + 1;
    while (end < pairs.size() && pairs[end].first != "0") ++end;
    const std::string& kind = pairs[i].second;
    std::string name;
    for (std::size_t j = i + 1; j < end; ++j)
      if (pairs[j].first == "2") {
        name = pairs[j].second;
        break;
      }
    if ((kind == "BLOCK" || kind == "BLOCK_RECORD") && isDimBlockName(name)) {
      // A block goes with its entities up to and with its ENDBLK record.
      if (kind == "BLOCK") {
        while (end < pairs.size() && !(pairs[end].first == "0" && pairs[end].second == "ENDBLK")) ++end;
        if (end < pairs.size()) ++end;
        while (end < pairs.size() && pairs[end].first != "0") ++end;
      }
      i = end;
      continue;
    }
    const bool dimension = kind == "DIMENSION" || kind == "ARC_DIMENSION" || kind == "LARGE_RADIAL_DIMENSION";
    dimensions += dimension ? 1 : 0;
    for (std::size_t j = i; j < end; ++j)
      if (!(dimension && pairs[j].first == "2")) out.push_back(pairs[j]);
    i = end;
  }
  pairs = std::move(out);
  return dimensions;
}

class StrippedBlocks : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(recompute_test::startRuntime()); }
  void TearDown() override { EXPECT_TRUE(recompute_test::stopRuntime()); }
};

TEST_F(StrippedBlocks, EveryDimensionDraws) {
  const char* files[] = {"example_2000.dxf", "qcad_examples_example01.dxf", "mikedh_2D_125_aluminum_srcMH.DXF"};
  int covered = 0;
  for (const char* file : files) {
    SCOPED_TRACE(file);
    std::string bytes;
    if (!corpus::readBytes(corpus::drawingPath(file), bytes)) continue;
    ++covered;
    std::vector<Pair> pairs = pairsOf(bytes);
    const int dimensions = stripDimensionBlocks(pairs);
    ASSERT_GT(dimensions, 0);
    const fs::path path = fs::path(::testing::TempDir()) / (std::string("stripped_") + file);
    {
      std::ofstream out(path, std::ios::binary);
      for (const Pair& p : pairs) out << p.first << "\n" << p.second << "\n";
    }
    OdDbDatabasePtr db;
    try {
      db = dbtest::loadDrawingFile(path.string());
    } catch (const OdError& e) {
      FAIL() << "the stripped drawing does not load: " << e.code();
    }
    std::map<std::string, int> drawn, seen;
    dbtest::forEachBlockEntity(db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
      OdDbDimension* dimension = OdDbDimension::cast(object.get());
      if (!dimension) return;
      const std::string kind = blockcmp::narrow(dimension->classDescriptor()->className());
      ++seen[kind];
      drawtest::Recorder recorder;
      if (!dimension->produceWorldGeometry(&recorder.world)) dimension->produceViewportGeometry(&recorder.viewport);
      bool hasEntities = false;
      if (blockcmp::storedShape(dimension, hasEntities).finite && hasEntities && !recorder.log.calls.empty())
        ++drawn[kind];
    });
    int total = 0;
    for (const auto& [kind, count] : seen) {
      total += count;
      EXPECT_EQ(drawn[kind], count) << kind;
    }
    EXPECT_EQ(total, dimensions);
    std::error_code ec;
    fs::remove(path, ec);
  }
  if (covered == 0) GTEST_SKIP() << "the shared test drawings are absent";
}

// An R12 dimension that names a block the file lacks is left with none by the file: it gets a
// block built from its own values, as a dimension that names no block does.
TEST_F(StrippedBlocks, AMissingNamedBlockIsRebuilt) {
  struct Case {
    const char* what;
    const char* name;
  } cases[] = {
      {"an anonymous name", "*D9"},
      {"a plain name", "NOSUCHBLOCK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        "0\nDIMENSION\n8\n0\n2\n";
    bytes += c.name;
    bytes +=
        "\n10\n10\n20\n5\n30\n0\n11\n5\n21\n5\n31\n0\n70\n1\n1\n\n13\n0\n23\n0\n33\n0\n14\n10\n24\n0\n34\n0\n"
        "0\nENDSEC\n0\nEOF\n";
    OdDbDatabasePtr db = dbtest::loadDrawingBytes(bytes);
    ASSERT_FALSE(db.isNull());
    int dimensions = 0;
    dbtest::forEachBlockEntity(db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
      OdDbDimension* dimension = OdDbDimension::cast(object.get());
      if (!dimension) return;
      ++dimensions;
      EXPECT_FALSE(dimension->fetchDimBlockId().isNull());
      bool hasEntities = false;
      EXPECT_TRUE(blockcmp::storedShape(dimension, hasEntities).finite);
      EXPECT_TRUE(hasEntities);
    });
    EXPECT_EQ(dimensions, 1);
  }
}

}  // namespace stripped_blocks_test
