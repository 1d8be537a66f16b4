// Shared DWG drawings of R2000 are written back as DWG files of their own version, read again, and
// give the same summary. The handle seed is the written database's: writing makes what the
// version needs (the variable dictionary and its entries) before the header goes out.
#include <gtest/gtest.h>

#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "tools/summary/DrawingSummary.h"

namespace fileio_drawing_round_trip_test {

namespace {

using DrawingRoundTrip = corpus::DrawingTest;

constexpr int kDwg = 0;

OdDbDatabasePtr tryLoad(std::string& bytes, std::string& error) {
  try {
    return dbtest::loadDrawingBytes(bytes);
  } catch (const OdError& e) {
    error = std::to_string(e.code());
  }
  return OdDbDatabasePtr();
}

TEST_P(DrawingRoundTrip, WrittenAndReadAgainGivesTheSameSummary) {
  const corpus::Drawing& drawing = GetParam();
  if (!drawing.isDwg()) GTEST_SKIP() << drawing.file << " is no DWG file";
  std::string original = corpus::bytesOf(drawing.file);
  std::string error;
  OdDbDatabasePtr db = original.empty() ? OdDbDatabasePtr() : tryLoad(original, error);
  if (db.isNull()) GTEST_SKIP() << drawing.file << " does not load";
  const int version = db->loadedFileVersion();
  if (version != OdDb::kDwgVersionR2000) GTEST_SKIP() << drawing.file << " is not of R2000";
  SummaryJson before = summarizeDrawing(db, "");
  std::string written;
  try {
    written = dbtest::writeDrawingBytes(db, kDwg, version);
  } catch (const OdError& e) {
    FAIL() << drawing.file << ": write failed with " << e.code();
  }
  const SummaryJson afterWrite = summarizeDrawing(db, "");
  if (const SummaryJson* seed = afterWrite.find("handseed")) before.set("handseed", *seed);
  OdDbDatabasePtr again = tryLoad(written, error);
  ASSERT_FALSE(again.isNull()) << drawing.file << ": the written file does not load (" << error << ")";
  EXPECT_EQ(again->loadedFileVersion(), version);
  const SummaryJson reread = summarizeDrawing(again.get(), "");
  // Loading may add the objects a drawing lacks (as the first load did), which moves the seed on.
  const SummaryJson* writtenSeed = before.find("handseed");
  const SummaryJson* rereadSeed = reread.find("handseed");
  if (writtenSeed && rereadSeed &&
      std::stoull(rereadSeed->asString(), nullptr, 16) >= std::stoull(writtenSeed->asString(), nullptr, 16))
    before.set("handseed", *rereadSeed);
  for (const std::string& line : compareSummaries(before, reread))
    ADD_FAILURE() << drawing.file << ": " << line;
}

INSTANTIATE_TEST_SUITE_P(Drawings, DrawingRoundTrip, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

}  // namespace

}  // namespace fileio_drawing_round_trip_test

namespace fileio_drawing_round_trip_test {

namespace {

using DrawingWrite = NewDatabaseFixture;

// What the writers do not lay out yet is refused with an error and nothing written.
TEST_F(DrawingWrite, KindsAndVersionsWithoutAWriterAreRefused) {
  struct Case {
    const char* what;
    int kind;
    int version;
    const char* password;
    OdResult code;
  };
  const Case cases[] = {
      {"DWG of R12", kDwg, OdDb::kDwgVersionR12, "", eInvalidFileVersion},
      {"DWG of R2004", kDwg, OdDb::kDwgVersionR2004, "", eInvalidFileVersion},
      {"DXF", 1, OdDb::kDwgVersionR2000, "", eInvalidFileVersion},
      {"an unknown kind", 3, OdDb::kDwgVersionR2000, "", eInvalidInput},
      {"a password", kDwg, OdDb::kDwgVersionR2000, "secret", eInvalidInput},
  };
  OdDbDatabase* db = m_db.get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      dbtest::writeDrawingBytes(db, c.kind, c.version, OdString(c.password));
      ADD_FAILURE() << "written";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), c.code);
    }
  }
}

// A new database written as R2000 reads again with its records.
TEST_F(DrawingWrite, ANewDatabaseWrittenAsR2000ReadsAgain) {
  OdDbDatabase* db = m_db.get();
  SummaryJson before = summarizeDrawing(db, "");
  std::string written = dbtest::writeDrawingBytes(db, kDwg, OdDb::kDwgVersionR2000);
  const SummaryJson afterWrite = summarizeDrawing(db, "");
  if (const SummaryJson* seed = afterWrite.find("handseed")) before.set("handseed", *seed);
  OdDbDatabasePtr again = dbtest::loadDrawingBytes(written);
  ASSERT_FALSE(again.isNull());
  EXPECT_EQ(again->loadedFileVersion(), OdDb::kDwgVersionR2000);
  const SummaryJson reread = summarizeDrawing(again.get(), "");
  // Loading may add the objects a drawing lacks (as the first load did), which moves the seed on.
  const SummaryJson* writtenSeed = before.find("handseed");
  const SummaryJson* rereadSeed = reread.find("handseed");
  if (writtenSeed && rereadSeed &&
      std::stoull(rereadSeed->asString(), nullptr, 16) >= std::stoull(writtenSeed->asString(), nullptr, 16))
    before.set("handseed", *rereadSeed);
  for (const std::string& line : compareSummaries(before, reread)) ADD_FAILURE() << line;
}

}  // namespace

}  // namespace fileio_drawing_round_trip_test
