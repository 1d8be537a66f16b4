// The HEADER sections of the real DXF drawings of the corpus, read by the pre-scan and the reader
// over a filer on each file, against what an independent reader saw.
#include <gtest/gtest.h>

#include <strings.h>

#include <cmath>
#include <string>
#include <vector>

#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "fileio/dxf/DxfHeaderKeptValues.h"
#include "fileio/dxf/OdDxfHeaderReader.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/support/DxfTestSupport.h"
#include "tests/support/TestText.h"

namespace fileio_dxf_header_drawings_test {

namespace {

using dbtest::narrow;

bool sameIgnoringCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Gives upper-case digits with no leading zeros, so 0x2AF becomes "2AF", the form the summary's
// "handseed" text is compared in. A 64-bit value needs at most 16 digits, which fit the buffer
// with their terminator.
std::string hexText(OdUInt64 value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(value));
  return buffer;
}

// Skips quietly when the summary has no such point or it lacks three coordinates. The tolerance is
// absolute up to a magnitude of 1 and relative beyond it: 0 allows 1e-6, while 2000 allows 0.002.
void expectPoint(const OdGePoint3d& p, const SummaryJson* expected, const char* what) {
  if (!expected || expected->items().size() != 3) return;
  const double got[3] = {p.x, p.y, p.z};
  for (int i = 0; i < 3; ++i) {
    const double want = expected->items()[i].asNumber();
    EXPECT_LE(std::fabs(got[i] - want), 1e-6 * std::max(1.0, std::fabs(want))) << what << "[" << i << "]";
  }
}

// What one drawing's HEADER section gave.
struct HeaderResult {
  DxfHeaderScan scan;
  // Stays false when the pre-scan finds no section, so callers look at scan.headerStart before
  // they judge it.
  bool endsectPending = false;
};

// A template because the ASCII and binary helpers are separate types that both offer a filer and a
// controller. The pre-scan runs first and its result drives the rest: the version, the place to
// read from and the line number there.
template <typename H>
HeaderResult readHeader(H& h, OdDbDatabase* db) {
  HeaderResult result;
  dxfPrescanHeader(h.filer.get(), result.scan);
  if (result.scan.headerStart == 0) return result;
  // As the loader does: the version is known before the values are read.
  h.controller->setFileVersion(static_cast<OdDb::DwgVersion>(result.scan.version), 0);
  // The pre-scan has already moved the filer through the file, so it goes back to the start of the
  // section. The line number is set with the position so that both describe the same place.
  h.filer->seekTo(static_cast<OdInt64>(result.scan.headerStart), 0);
  h.filer->setLineNumber(result.scan.headerLine);
  DxfHeaderKeptValues kept;
  OdDbAuditInfo audit;
  dxfReadHeaderSection(h.filer.get(), db, kept, &audit);
  // The reader has to leave the closing group for its caller. The order of the two calls matters:
  // the group code is read first, and && reads the text only when that code is 0.
  result.endsectPending = h.filer->nextGroupCode() == 0 && h.filer->readString() == OdString(OD_T("ENDSEC"));
  return result;
}

class DxfHeaderDrawingsTest : public DatabaseModuleFixture {};

TEST_F(DxfHeaderDrawingsTest, HeaderValuesOfTheRealDrawings) {
  const std::vector<corpus::Drawing>& drawings = corpus::sharedDrawings();
  if (drawings.empty()) GTEST_SKIP() << "no corpus at " << corpus::root();
  int checked = 0;
  corpus::Coverage covered("DxfHeaderDrawingsTest");
  for (const corpus::Drawing& drawing : drawings) {
    const std::string& file = drawing.file;
    if (!drawing.isDxf()) continue;
    SummaryJson expected;
    std::string bytes;
    // A drawing without a summary or whose bytes can't be read is passed over without a failure;
    // the count checked at the end keeps the test from passing when that happens to all of them.
    if (!corpus::readExpected(drawing, expected) || !corpus::readBytes(corpus::drawingPath(file), bytes)) continue;
    SCOPED_TRACE(file);
    covered.note(drawing);
    const SummaryJson* version = expected.find("version");
    OdDbDatabasePtr db = dbtest::newDatabase();
    HeaderResult result;
    try {
      // A binary DXF file opens with a 22-byte sentinel: these 18 characters, then CR, LF, 0x1A
      // and a zero. Asking for 24 bytes makes the two bytes after it readable below.
      if (bytes.size() >= 24 && strncasecmp(bytes.data(), "AutoCAD Binary DXF", 18) == 0) {
        std::string body = bytes.substr(22);
        dxftest::Binary h(16, db.get());
        // The first group of the file is code 0 with the text "SECTION". As a 16-bit code it
        // starts with two zero bytes; as a one-byte code the second byte is already the "S", so
        // the width is 1.
        h.filer->setCodeWidth(bytes[22] == 0 && bytes[23] == 0 ? 2 : 1);
        h.readFrom(body);
        result = readHeader(h, db.get());
      } else {
        dxftest::Ascii h(16, db.get());
        h.readFrom(bytes);
        result = readHeader(h, db.get());
      }
    } catch (const OdError& e) {
      // One unreadable drawing fails the test but doesn't stop the others from being checked.
      ADD_FAILURE() << "error " << e.code() << ": " << narrow(e.fullDescription());
      continue;
    }
    ++checked;
    // For this version the pre-scan's answer is all that is checked; the header values are not
    // compared.
    if (version && version->asString() == "AC1032") {
      EXPECT_EQ(result.scan.version, 32766) << "newer than this system reads";
      continue;
    }
    // The version as the file names it (the independent reader reports R13 and R14 files as R2000).
    if (const std::size_t at = bytes.find("$ACADVER"); at != std::string::npos) {
      // The search starts 8 characters on, past "$ACADVER" itself, whose own "AC" would match
      // otherwise. The six characters found are the version name, such as "AC1015". Searching the
      // raw bytes works for ASCII and binary files alike.
      const std::size_t text = bytes.find("AC", at + 8);
      ASSERT_NE(text, std::string::npos);
      EXPECT_EQ(result.scan.version, dwgVersionFromName(bytes.substr(text, 6).c_str()));
      EXPECT_NE(result.scan.version, 32766);
    }
    if (result.scan.headerStart == 0) continue;
    EXPECT_TRUE(result.endsectPending) << "the section ends at its ENDSEC";
    // Values are compared only if the file's bytes name the variable. Without it the summary and
    // the new database could each hold a default of their own, and a difference would say nothing
    // about the reader.
    if (const SummaryJson* seed = expected.find("handseed"); seed && bytes.find("$HANDSEED") != std::string::npos) {
      EXPECT_EQ(hexText(result.scan.handseed), seed->asString());
    }
    if (const SummaryJson* page = expected.find("codepage"); page && bytes.find("$DWGCODEPAGE") != std::string::npos) {
      const int id = db->getDWGCODEPAGE();
      // Checked before the id is used as an index into codePageTable.
      ASSERT_TRUE(id >= 0 && id < kCodePageCount);
      EXPECT_TRUE(sameIgnoringCase(narrow(OdString(codePageTable[id].name)), page->asString()))
          << narrow(OdString(codePageTable[id].name)) << " against " << page->asString();
    }
    if (const SummaryJson* units = expected.find("insunits"); units && bytes.find("$INSUNITS") != std::string::npos) {
      EXPECT_EQ(db->getINSUNITS(), static_cast<OdInt32>(units->asNumber()));
    }
    if (bytes.find("$EXTMIN") != std::string::npos) expectPoint(db->getEXTMIN(), expected.find("extmin"), "extmin");
    if (bytes.find("$EXTMAX") != std::string::npos) expectPoint(db->getEXTMAX(), expected.find("extmax"), "extmax");
  }
  // Guards against a corpus that has drawings but gave none to compare.
  EXPECT_GT(checked, 0);
}

}  // namespace

}  // namespace fileio_dxf_header_drawings_test
