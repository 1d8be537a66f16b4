// Header variables of real R13 to R2000 drawings, read through the drawing reader (a partial load:
// objects stay in the file) and compared with what an independent reader found in them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/header/OdDbHeaderVariables.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/SharedDrawings.h"

namespace fileio_dwg_header_real_file_test {

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The numbers after "key": in a flat JSON text (a number, or an array of numbers); empty when absent.
std::vector<double> numbersOf(const std::string& json, const std::string& key) {
  std::vector<double> out;
  const std::size_t at = json.find("\"" + key + "\":");
  if (at == std::string::npos) return out;
  std::size_t p = at + key.size() + 3;
  const bool list =
      json.find_first_not_of(" \n", p) != std::string::npos && json[json.find_first_not_of(" \n", p)] == '[';
  const std::size_t end = list ? json.find(']', p) : json.find_first_of(",}\n", p);
  std::string body = json.substr(p, end - p);
  for (char& c : body)
    if (c == '[' || c == ',' || c == '\n') c = ' ';
  std::size_t pos = 0;
  while (pos < body.size()) {
    const std::size_t start = body.find_first_not_of(' ', pos);
    if (start == std::string::npos) break;
    std::size_t used = 0;
    out.push_back(std::stod(body.substr(start), &used));
    pos = start + used;
  }
  return out;
}

bool near(double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, std::max(std::abs(a), std::abs(b))); }

class DwgHeaderRealFile : public DatabaseModuleFixture {};

TEST_F(DwgHeaderRealFile, InsunitsAndExtentsOfR13ToR2000Drawings) {
  if (corpus::sharedDrawings().empty()) GTEST_SKIP() << "no test drawings under " << corpus::root();
  int checked = 0;
  for (const corpus::Drawing& drawing : corpus::sharedDrawings()) {
    const std::string& signature = drawing.signature;
    if (signature != "AC1012" && signature != "AC1014" && signature != "AC1015") continue;
    if (drawing.expected.empty()) continue;
    const std::string expected = readText(fs::path(drawing.root) / drawing.expected);
    if (expected.empty()) continue;
    std::string bytes = readText(drawing.path());
    SCOPED_TRACE(drawing.file);

    OdDbDatabasePtr db = dbtest::newDatabase();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
    try {
      db->readDrawingStream(stream.get(), true, nullptr, OdString());
    } catch (const OdError& error) {
      ADD_FAILURE() << "load failed with " << int(error.code());
      continue;
    }
    const OdDbHeaderVariables& h = OdDbDatabaseHeaderState::of(db.get())->header();
    // R13 and R14 files hold no INSUNITS; the expected value comes from a newer twin.
    const std::vector<double> insunits = numbersOf(expected, "insunits");
    if (signature == "AC1015" && insunits.size() == 1) {
      EXPECT_EQ(h.INSUNITS, OdInt32(insunits[0]));
    }
    const std::vector<double> extmin = numbersOf(expected, "extmin");
    const std::vector<double> extmax = numbersOf(expected, "extmax");
    if (extmin.size() == 3) {
      EXPECT_TRUE(near(h.EXTMIN.x, extmin[0]) && near(h.EXTMIN.y, extmin[1]) && near(h.EXTMIN.z, extmin[2]))
          << h.EXTMIN.x << " " << h.EXTMIN.y << " " << h.EXTMIN.z;
    }
    if (extmax.size() == 3) {
      EXPECT_TRUE(near(h.EXTMAX.x, extmax[0]) && near(h.EXTMAX.y, extmax[1]) && near(h.EXTMAX.z, extmax[2]))
          << h.EXTMAX.x << " " << h.EXTMAX.y << " " << h.EXTMAX.z;
    }
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "no R13 to R2000 drawings with expected values";
}

}  // namespace

}  // namespace fileio_dwg_header_real_file_test
