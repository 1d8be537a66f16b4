// The paged container of real R2004, R2010 and R2013 drawings: maps, section names, and every page
// of every section read with its checksums, decompressed and compressed again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "fileio/dwg/r18/OdDwgR18FileController.h"
#include "fileio/dwg/r18/OdDwgR18LzCodec.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/SharedDrawings.h"

namespace fileio_r18_real_drawing_test {

namespace {

using Bytes = std::vector<OdUInt8>;
namespace fs = std::filesystem;

// Picks the drawings by version signature: AC1018, AC1024 and AC1027 stand for R2004, R2010 and
// R2013. AC1021, the 2007 format, is left out because it uses the R21 container. Sorting fixes the
// order, which also decides which random damage each file gets in the second test.
std::vector<fs::path> pagedDrawings() {
  std::vector<fs::path> found;
  for (const corpus::Drawing& drawing : corpus::sharedDrawings()) {
    const std::string& v = drawing.signature;
    if (v == "AC1018" || v == "AC1024" || v == "AC1027") found.push_back(drawing.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

Bytes readFile(const fs::path& path) {
  // Binary mode keeps line-end bytes as they are. A file that cannot be opened yields an empty
  // vector, not an error here.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class R18RealDrawing : public ::testing::Test {
 protected:
  // A function-local static, so the services object outlives each fixture instance and the runtime
  // never holds a pointer to a dead object.
  static OdStaticRxObject<ExSystemServices>& services() {
    static OdStaticRxObject<ExSystemServices> s;
    return s;
  }
  void SetUp() override {
    drawings = pagedDrawings();
    // GTEST_SKIP returns from SetUp before the runtime is started, yet googletest still runs
    // TearDown. The started flag keeps TearDown from stopping a runtime that never came up.
    if (drawings.empty()) GTEST_SKIP() << "no R2004-R2013 drawings under " << corpus::root();
    ASSERT_TRUE(startObjectRuntime(&services()));
    started = true;
  }
  void TearDown() override {
    if (started) stopObjectRuntime();
  }
  std::vector<fs::path> drawings;
  bool started = false;
};

// The first bytes of the decompressed header and classes sections.
const Bytes kHeaderSentinel{0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                            0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
const Bytes kClassesSentinel{0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                             0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};

TEST_F(R18RealDrawing, ReadsEverySectionOfEveryDrawing) {
  OdDwgR18LzCodec codec;
  for (const fs::path& path : drawings) {
    SCOPED_TRACE(path.filename().string());
    // Declared before the controller and so destroyed after it: the stream is built over these
    // bytes.
    Bytes file = readFile(path);
    OdDwgR18FileController controller;
    try {
      controller.readContainer(OdFlatMemStream::createOver(file.data(), file.size()).get());
    } catch (const OdError& e) {
      // Recorded without ending the test, so one bad drawing does not hide the results of the
      // others.
      ADD_FAILURE() << "container: error " << e.code();
      continue;
    }
    EXPECT_EQ(controller.pageMap().size(), controller.headerData().pageArraySize + 1);

    for (const char* name : {"AcDb:Header", "AcDb:Classes", "AcDb:Handles", "AcDb:AcDbObjects", "AcDb:SummaryInfo",
                             "AcDb:AuxHeader", "AcDb:AppInfo"})
      EXPECT_FALSE(controller.findSection(OdString(name)).isNull()) << name;

    OdRxDictionary* sections = controller.sectionDictionary();
    for (OdUInt32 i = 0; i < sections->entryCount(); ++i) {
      OdDwgR18FileSectionPtr sec = controller.findSection(sections->keyAtIndex(i));
      // Unlike the EXPECT checks, this one ends the whole test, since the lines below dereference
      // the section.
      ASSERT_FALSE(sec.isNull());
      Bytes data(static_cast<size_t>(sec->streamLength()));
      try {
        // One read of the full stream length passes through each page of the section, which is
        // what loads the page buffers compared further down.
        if (!data.empty()) sec->readBytes(data.data(), static_cast<OdUInt32>(data.size()));
      } catch (const OdError& e) {
        ADD_FAILURE() << "section " << i << ": error " << e.code();
        continue;
      }
      EXPECT_TRUE(sec->isAtEnd());
      if (sec->name() == OdString(OD_T("AcDb:Header"))) {
        ASSERT_GE(data.size(), 16u);
        EXPECT_EQ(Bytes(data.begin(), data.begin() + 16), kHeaderSentinel);
      }
      if (sec->name() == OdString(OD_T("AcDb:Classes"))) {
        ASSERT_GE(data.size(), 16u);
        EXPECT_EQ(Bytes(data.begin(), data.begin() + 16), kClassesSentinel);
      }
      // Each loaded page compresses and decompresses back to itself.
      for (const OdDwgR18SectionPage& page : sec->pages()) {
        // The codec raises eInvalidInput for three bytes, so pages that short cannot make the
        // round trip. Pages without a buffer have nothing to compare.
        if (!page.buffer || page.validBytes < 4) continue;
        OdArray<OdUInt8> packed;
        codec.compressR18Data(page.buffer, static_cast<OdUInt32>(page.validBytes), packed);
        Bytes back(page.validBytes);
        // The capacity is exactly the page size, so a stream that decodes to more raises an error
        // and one that decodes to less fails the count.
        EXPECT_EQ(OdDwgR18LzCodec::decompressR18Data(packed.asArrayPtr(), packed.size(), back.data(),
                                                     static_cast<OdUInt32>(back.size())),
                  page.validBytes);
        EXPECT_TRUE(std::equal(back.begin(), back.end(), page.buffer));
      }
    }
  }
}

// Damaged copies of a real drawing: every read either succeeds or raises OdError for the file; the
// sanitizers catch any access outside the buffers.
TEST_F(R18RealDrawing, DamagedDrawingsFailCleanly) {
  std::mt19937 gen(17);
  for (const fs::path& path : drawings) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (path.filename().string().rfind("example_", 0) == 0) continue;  // the small ones suffice
    SCOPED_TRACE(path.filename().string());
    const Bytes original = readFile(path);
    for (int round = 0; round < 12; ++round) {
      Bytes file = original;
      // A few bytes anywhere, or in the structure the maps and the first pages live in.
      const size_t span = round % 2 ? file.size() : std::min<size_t>(file.size(), 0x800);
      // Rounds make one, two or three changes: round 4 makes two within the first 0x800 bytes,
      // round 5 three anywhere. The first 0x80 bytes are never touched, and the file must be
      // longer than that for the modulo to work. XOR with 1 to 255 always alters the byte it hits.
      for (int k = 0; k < 1 + round % 3; ++k)
        file[0x80 + gen() % (span - 0x80)] ^= static_cast<OdUInt8>(1 + gen() % 255);
      if (round == 11) file.resize(file.size() / 2);
      OdDwgR18FileController controller;
      try {
        controller.readContainer(OdFlatMemStream::createOver(file.data(), file.size()).get());
        OdRxDictionary* sections = controller.sectionDictionary();
        for (OdUInt32 i = 0; i < sections->entryCount(); ++i) {
          OdDwgR18FileSectionPtr sec = controller.findSection(sections->keyAtIndex(i));
          // A damaged length can be huge, so the buffer is capped at 16 MiB and only that much is
          // read.
          Bytes data(static_cast<size_t>(std::min<OdUInt64>(sec->streamLength(), 1 << 24)));
          // The inner handler lets the remaining sections be tried after one fails; the outer one
          // ends the round when the container or a lookup fails. Any exception other than OdError
          // escapes both and fails the test.
          try {
            if (!data.empty()) sec->readBytes(data.data(), static_cast<OdUInt32>(data.size()));
          } catch (const OdError&) {
          }
        }
      } catch (const OdError&) {
      }
    }
  }
}

}  // namespace

}  // namespace fileio_r18_real_drawing_test
