// The real drawings of the shared test data: every block holds as many block references (INSERT)
// OLE2 frames and multilines as the independent reader's summary counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "database/core/OdDbDatabase.h"
#include "runtime/OdError.h"
#include "runtime/OdFlatMemStream.h"
#include "tests/database/DatabaseTestEnvironment.h"
#include "tools/summary/DrawingSummary.h"
#include "tools/summary/SummaryJson.h"

namespace {

std::string corpusRoot() { return RASTOVA_TESTDATA_DIR; }

// Binary mode keeps the bytes unchanged on platforms that translate line ends, which matters
// because drawings go through here as well as JSON. The answer is false only when the file can't
// be opened. An empty file gives true and an empty string.
bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

// A missing name counts as zero, so a summary that omits a kind equals one that states 0 for it.
int countOf(const SummaryJson& block, const char* name) {
  const SummaryJson* n = block.find(name);
  return n ? static_cast<int>(n->asNumber()) : 0;
}

class BlockReferenceCorpus : public DatabaseModuleFixture {};

TEST_F(BlockReferenceCorpus, InsertAndOle2FrameCountsMatchTheSummaries) {
  std::string indexText;
  // Without the index the test is skipped rather than failed, so a checkout that lacks the
  // drawings still passes.
  if (!readFile(corpusRoot() + "/index.json", indexText)) GTEST_SKIP() << "no test drawings at " << corpusRoot();
  const SummaryJson index = SummaryJson::parse(indexText);
  // R14 files are left out: their expected summaries come from a reader that converts them.
  const std::string loaded[] = {"AC1015", "AC1018", "AC1021", "AC1024", "AC1027"};
  int drawings = 0, inserts = 0, mlines = 0;
  for (const SummaryJson& entry : index.items()) {
    const SummaryJson* file = entry.find("file");
    const SummaryJson* signature = entry.find("signature");
    const SummaryJson* expectedPath = entry.find("expected");
    if (!file || !signature || !expectedPath) continue;
    if (std::find(std::begin(loaded), std::end(loaded), signature->asString()) == std::end(loaded)) continue;
    SCOPED_TRACE(file->asString());
    std::string bytes, expectedText;
    // From here on a missing file is fatal: the index named it, so the test ends instead of
    // passing over the entry.
    ASSERT_TRUE(readFile(corpusRoot() + "/drawings/" + file->asString(), bytes));
    ASSERT_TRUE(readFile(corpusRoot() + "/" + expectedPath->asString(), expectedText));
    const SummaryJson expected = SummaryJson::parse(expectedText);
    const SummaryJson* expectedBlocks = expected.find("blocks");
    if (!expectedBlocks) continue;
    // The buffer is declared before the stream and the database, so it is destroyed after both.
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
    OdDbDatabasePtr db = dbtest::newDatabase();
    try {
      db->readDrawingStream(stream.get(), false, nullptr, OdString());
    } catch (const OdError& error) {
      // A failed load is recorded and the loop goes on to the next drawing. This one is not
      // counted below.
      ADD_FAILURE() << "load failed with " << error.code();
      continue;
    }
    ++drawings;
    const SummaryJson actual = summarizeDrawing(db.get(), signature->asString());
    const SummaryJson* actualBlocks = actual.find("blocks");
    ASSERT_NE(actualBlocks, nullptr);
    // The walk follows the expected blocks, so a block found only in the loaded drawing is not
    // reported.
    for (const auto& [name, counts] : expectedBlocks->members()) {
      const SummaryJson* got = actualBlocks->find(name);
      // Block names that differ are the load's concern, compared elsewhere.
      if (!got) continue;
      for (const char* kind : {"INSERT", "OLE2FRAME", "MLINE"}) {
        EXPECT_EQ(countOf(*got, kind), countOf(counts, kind)) << name << " " << kind;
      }
      inserts += countOf(*got, "INSERT");
      mlines += countOf(*got, "MLINE");
    }
  }
  // The totals guard against an empty pass: if the entries were all skipped, no comparison would
  // run and nothing else would fail. OLE2 frames have no such total.
  EXPECT_GT(drawings, 0);
  EXPECT_GT(inserts, 0);
  EXPECT_GT(mlines, 0);
}

}  // namespace
