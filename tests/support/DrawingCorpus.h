#pragma once
// The shared test drawings: their index, their bytes and the comparison of a loaded drawing with the
// expected summary of an independent reader, with the differences in which the expected summary, not
// the load, is known to be off.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "runtime/containers/OdSmartPtr.h"
#include "tests/support/SharedDrawings.h"
#include "tools/summary/SummaryJson.h"

namespace corpus {

// How the test framework prints a drawing (a test parameter): its file name.
inline void PrintTo(const Drawing& drawing, std::ostream* out) { *out << drawing.file; }

bool readBytes(const std::string& path, std::string& out);
// False when the drawing has no expected summary or it does not read.
bool readExpected(const Drawing& drawing, SummaryJson& out);
// The drawing of the corpus loaded into a new database; null (with the error code) when it does not
// load.
OdSmartPtr<OdDbDatabase> loadDrawing(const std::string& file, int& error);

// The differences between the expected summary and the database, one line each. With
// listedKindsOnly (the summaries of DWG files, made by readers that leave out the kinds they do
// not read) only the entity kinds the expected summary names are counted.
std::vector<std::string> compareWithExpected(OdDbDatabase* db, const std::string& versionText,
                                             const SummaryJson& expected, bool listedKindsOnly = false);
// A block name (upper case) as the readers of the expected summaries give it: with oldSpaces (a
// drawing of R12 or older) the spaces' names of later versions.
std::string summaryBlockName(const std::string& upperName, bool oldSpaces);
// Whether a difference is one in which the expected summary is known to be off: a convention of the
// readers that made the summaries, or a fact of that drawing. With the loaded drawing, a handle seed
// above the file's is known only when every object at a handle from the file's seed on is one that
// loading makes (objectsTheLoadAdded).
bool isKnownDifference(const std::string& file, const std::string& line, bool defpointsMissing,
                       OdDbDatabase* db = nullptr);
// The objects at handles from the file's seed on that no step of loading is known to make, one
// line each: loading leaves a drawing's objects as the file has them, but for the records old
// formats do not hold and what the load steps make on purpose.
std::vector<std::string> objectsTheLoadAdded(OdDbDatabase* db, OdUInt64 fileSeed);
// The handle seed a DWG file of R13 or later stores in its header; 0 for other files.
OdUInt64 fileHandleSeed(const std::string& bytes);

// --- Drawings loaded once per test program. ------------------------------------------------------

// A drawing of the corpus as the cache keeps it: its bytes (which the database may page objects in
// from) and the database loaded from them, null with the load's error code when it does not load.
struct LoadedDrawing {
  std::string bytes;
  bool readable = false;  // false when the file does not read
  OdDbDatabasePtr db;
  int error = 0;
};

// The shared drawing of the file (findShared); null when no set lists it.
const Drawing* find(const std::string& file);
// The bytes of a drawing of the corpus, read on first use; empty when the file does not read.
const std::string& bytesOf(const std::string& file);
// The drawing loaded on first use inside the running database module; later calls answer the same
// database. Checks only read it.
const LoadedDrawing& loaded(const std::string& file);
// Drops every database of the cache (before the run time stops) and the bytes with them.
void releaseLoaded();

// The shared drawings, one parameter each of a test per drawing; a single drawing without a file
// name when there are none, which the fixture skips.
std::vector<Drawing> parameters();
// A test name for the drawing: its file name with every other character than letters and digits
// made '_'.
std::string testName(const ::testing::TestParamInfo<Drawing>& info);

// A test per drawing: the run time with the database module runs through the whole suite, so that
// the cached databases outlive single tests, and stops after the suite with the cache released; the
// suite then says how many drawings it covered.
class DrawingTest : public ::testing::TestWithParam<Drawing> {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  void SetUp() override;
};

// Checks the drawing loaded through the cache (inside a running database module) and reports through
// the test framework: a failed load, an object left on the file, a wrong version, a difference from
// the expected summary that is not a known one.
void expectDrawingMatchesItsSummary(const Drawing& drawing);
// Reports every difference of the drawing from its expected summary that is not a known one.
void expectNoUnknownDifference(const std::string& file, OdDbDatabase* db, const std::vector<std::string>& differences);

}  // namespace corpus
