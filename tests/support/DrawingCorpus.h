#pragma once
// The shared test drawings: their index, their bytes and the comparison of a loaded drawing with the
// expected summary of an independent reader, with the differences in which the expected summary, not
// the load, is known to be off.

#include <string>
#include <vector>

#include "runtime/OdSmartPtr.h"
#include "tools/summary/SummaryJson.h"

class OdDbDatabase;

namespace corpus {

struct Drawing {
  std::string file;
  std::string signature;
  std::string expected;  // path below the corpus folder, empty when there is none
};

// The corpus folder (next to the repository), and its drawings; false when it is absent.
std::string root();
bool readIndex(std::vector<Drawing>& out);
bool readBytes(const std::string& path, std::string& out);
// False when the drawing has no expected summary or it does not read.
bool readExpected(const Drawing& drawing, SummaryJson& out);
// The drawing of the corpus loaded into a new database; null (with the error code) when it does not
// load.
OdSmartPtr<OdDbDatabase> loadDrawing(const std::string& file, int& error);

// The differences between the expected summary and the database, one line each.
std::vector<std::string> compareWithExpected(OdDbDatabase* db, const std::string& versionText,
                                             const SummaryJson& expected);
// Whether a difference is one in which the expected summary is known to be off.
bool isKnownDifference(const std::string& file, const std::string& line, bool defpointsMissing);

// Loads every drawing of the corpus whose signature is listed (inside a running database module) and
// reports through the test framework: a failed load, an object left on the file, a wrong version,
// a difference from the expected summary that is not a known one. Answers the number of drawings
// loaded, or -1 when the corpus is absent.
int expectDrawingsMatchTheirSummaries(const std::vector<std::string>& signatures);

}  // namespace corpus
