// Every item of the real DXF drawings of the corpus reads without error, up to the EOF item.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DxfTestSupport.h"
#include "database/xdata/OdResBuf.h"
#include "tests/support/SharedDrawings.h"

namespace fileio_dxf_real_drawing_test {

namespace {

// Each DXF drawing of the corpus is loaded whole into memory, its version number is picked from
// $ACADVER, and a text or binary filer then hands out its items one by one until the EOF item. The
// version has to be known before the filer is made, hence the separate search through the bytes.
// An OdError fails the drawing it came from and the loop goes on with the next.
class DxfRealDrawingTest : public DatabaseModuleFixture {};

int versionOf(const std::string& text) {
  static const std::pair<const char*, int> table[] = {{"AC1009", 16}, {"AC1012", 19}, {"AC1014", 21}, {"AC1015", 23},
                                                      {"AC1018", 25}, {"AC1021", 27}, {"AC1024", 29}, {"AC1027", 31}};
  for (const auto& [name, number] : table)
    if (text == name) return number;
  // A name outside the table is compared as text: AC1032 sorts after AC1027 and gives 31, AC1006
  // gives 16.
  return text.rfind("AC", 0) == 0 && text > "AC1027" ? 31 : 16;  // no $ACADVER: an old file
}

// Reads every item; returns the number read, or -1 when EOF was not reached.
template <typename H>
long readAll(H& h) {
  long items = 0;
  for (;;) {
    OdResBufPtr rb = h.filer->readResultBuffer();
    ++items;
    if (rb->typeCode() == 0 && rb->stringValue() == OdString(OD_T("EOF"))) return items;
  }
}

TEST_F(DxfRealDrawingTest, EveryGroupOfEveryDrawingReads) {
  if (corpus::sharedDrawings().empty()) GTEST_SKIP() << "no corpus at " << corpus::root();
  int files = 0;
  corpus::Coverage covered("DxfRealDrawingTest.EveryGroupOfEveryDrawingReads");
  for (const corpus::Drawing& drawing : corpus::sharedDrawings()) {
    const std::filesystem::path path = drawing.path();
    if (!drawing.isDxf()) continue;
    covered.note(drawing);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 18 letters of the signature, compared in any case, are followed by four more bytes, so
    // the groups begin at byte 22.
    const bool binary = bytes.size() >= 22 && strncasecmp(bytes.data(), "AutoCAD Binary DXF", 18) == 0;
    // The version comes from $ACADVER, found by a first pass.
    std::string acadver;
    std::string body = binary ? bytes.substr(22) : bytes;
    const std::size_t at = body.find("$ACADVER");
    if (at != std::string::npos) {
      // Starting 8 characters on skips the name $ACADVER, which itself contains AC.
      std::size_t p = body.find("AC", at + 8);
      if (p != std::string::npos) acadver = body.substr(p, 6);
    }
    const int version = versionOf(acadver);
    OdDbDatabasePtr db = dbtest::newDatabase();
    SCOPED_TRACE(drawing.file);
    try {
      long items;
      if (binary) {
        dxftest::Binary h(version, db.get());
        // The first group has code 0: two zero bytes mean two-byte codes, while with one-byte
        // codes the second byte is already text.
        h.filer->setCodeWidth(bytes.size() > 23 && bytes[22] == 0 && bytes[23] == 0 ? 2 : 1);
        h.readFrom(body);
        items = readAll(h);
      } else {
        dxftest::Ascii h(version, db.get());
        h.readFrom(body);
        items = readAll(h);
      }
      EXPECT_GT(items, 2);
    } catch (const OdError& e) {
      ADD_FAILURE() << "OdError " << e.code();
    }
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace

}  // namespace fileio_dxf_real_drawing_test
