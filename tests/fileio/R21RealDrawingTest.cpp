// The R21 container of real 2007 drawings: header block, page map, section map, section names and
// every byte of every section read through the section streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "fileio/dwg/OdStreamWithCrc.h"
#include "fileio/dwg/r21/OdDwgR21FileController.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/TestText.h"
#include "tests/support/SharedDrawings.h"

namespace fileio_r21_real_drawing_test {

namespace {

using Bytes = std::vector<OdUInt8>;
namespace fs = std::filesystem;

std::vector<fs::path> r21Drawings() {
  std::vector<fs::path> found;
  for (const corpus::Drawing& drawing : corpus::sharedDrawings())
    if (drawing.signature == "AC1021") found.push_back(drawing.path());
  // Fixes the order, so drawings.front() does not depend on how the list was gathered.
  std::sort(found.begin(), found.end());
  return found;
}

Bytes readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using dbtest::narrow;

class R21RealDrawing : public ::testing::Test {
 protected:
  // A function static, so the object passed to startObjectRuntime outlives the single tests.
  static OdStaticRxObject<ExSystemServices>& services() {
    static OdStaticRxObject<ExSystemServices> s;
    return s;
  }
  void SetUp() override {
    drawings = r21Drawings();
    if (drawings.empty()) GTEST_SKIP() << "no 2007 drawings under " << corpus::root();
    // started is set only after this succeeds: gtest calls TearDown after a skip or a failed SetUp
    // too, and the runtime must not be stopped then.
    ASSERT_TRUE(startObjectRuntime(&services()));
    started = true;
  }
  void TearDown() override {
    if (started) stopObjectRuntime();
  }
  std::vector<fs::path> drawings;
  bool started = false;
};

TEST_F(R21RealDrawing, MapsNameTheSectionsAndEverySectionReadsToItsLength) {
  for (const fs::path& path : drawings) {
    SCOPED_TRACE(path.filename().string());
    // Declared before the controller, so the memory under its stream is released last.
    Bytes bytes = readFile(path);
    OdDwgR21FileController controller;
    controller.setFileStream(OdFlatMemStream::createOver(bytes.data(), bytes.size()).get());
    try {
      controller.readFileHeader();
    } catch (const OdError& e) {
      FAIL() << "error " << int(e.code());
    }
    EXPECT_EQ(controller.versionCode(), 27);
    EXPECT_EQ(controller.headerData()[OdDwgR21HeaderData::kStreamVersion], 0x60100u);

    std::set<std::string> names;
    for (const OdDwgR21FileSectionPtr& s : controller.sections()) names.insert(narrow(s->name()));
    // The sections a load needs; the summary information, preview, auxiliary header and
    // application information are optional (some writers leave them out), read when present.
    for (const char* required : {"AcDb:Header", "AcDb:Classes", "AcDb:Handles", "AcDb:AcDbObjects"})
      EXPECT_TRUE(names.count(required)) << required;

    for (const OdDwgR21FileSectionPtr& s : controller.sections()) {
      SCOPED_TRACE(narrow(s->name()));
      // The spare byte keeps data() valid for an empty section; it is removed before the content
      // is checked.
      Bytes out(static_cast<size_t>(s->streamLength()) + 1);
      s->rewind();
      ASSERT_NO_THROW(s->readBytes(out.data(), static_cast<OdUInt32>(s->streamLength())));
      EXPECT_TRUE(s->isAtEnd());
      out.pop_back();
      const std::string name = narrow(s->name());
      if (name == "AcDb:Header" || name == "AcDb:Classes") {
        // Sentinel, size, data and a CRC-16 over size and data: a check of every decoded byte.
        ASSERT_GE(out.size(), 22u);
        // The size follows the 16-byte sentinel, low byte first; 22 is sentinel, size field and
        // CRC together.
        const OdUInt32 size = out[16] | out[17] << 8 | out[18] << 16 | OdUInt32(out[19]) << 24;
        ASSERT_LE(size + 22u, out.size());
        // Starts at the size field and runs over 4 + size + 2 bytes. Taking the stored CRC into
        // the sum brings it to 0 when the data is intact.
        EXPECT_EQ(OdStreamWithCrc16::update(0xC0C1, out.data() + 16, size + 6u), 0) << name;
      }
    }
  }
}

TEST_F(R21RealDrawing, ADamagedPageBeyondRepairFailsItsChecksum) {
  Bytes bytes = readFile(drawings.front());
  OdDwgR21FileController controller;
  controller.setFileStream(OdFlatMemStream::createOver(bytes.data(), bytes.size()).get());
  controller.readFileHeader();
  OdDwgR21FileSectionPtr header = controller.findSection(OD_T("AcDb:Header"));
  ASSERT_FALSE(header.isNull());
  ASSERT_EQ(header->encoding(), 4u);
  const OdDwgR21SectionPage& page = header->pages().front();
  // Works out the codeword count: the stored bytes padded to 8, split into runs of 251, rounded
  // up. 1005 bytes become 1008 and need 5 codewords.
  const OdUInt64 blocks = (((page.compressedSize + 7) / 8 * 8) + 250) / 251;
  const OdUInt64 at = controller.pageFilePosition(page.id);
  // The data code corrects two bytes per codeword, so two errors must vanish and three must
  // surface as a checksum failure.
  for (int errors : {2, 3}) {
    SCOPED_TRACE(errors);
    Bytes damaged = bytes;
    // Byte j of codeword 0 lies at blocks * j, so these are its columns 10, 40 and 70; with 5
    // codewords that is 50, 200 and 350 bytes into the page.
    for (int j = 0; j < errors; ++j) damaged[size_t(at + blocks * OdUInt64(10 + 30 * j))] ^= 0x81;  // codeword 0
    OdDwgR21FileController c;
    c.setFileStream(OdFlatMemStream::createOver(damaged.data(), damaged.size()).get());
    // The damage lies in a section page, so the header and both maps must still read.
    c.readFileHeader();
    OdDwgR21FileSectionPtr s = c.findSection(OD_T("AcDb:Header"));
    Bytes out(static_cast<size_t>(s->streamLength()));
    try {
      s->readBytes(out.data(), static_cast<OdUInt32>(out.size()));
      EXPECT_EQ(errors, 2) << "read without an error";
    } catch (const OdError& e) {
      EXPECT_EQ(errors, 3);
      EXPECT_EQ(e.code(), eCRCDoesNotMatch);
    }
  }
}

}  // namespace

}  // namespace fileio_r21_real_drawing_test
