// R21 container over small files written by R21FileBuilder: header block, maps, section streams,
// seeking, and one fault at a time.
#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "CountingStream.h"
#include "R21FileBuilder.h"
#include "fileio/dwg/r21/OdDwgR21FileController.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/TestText.h"

namespace fileio_r21_container_test {

using namespace r21test;

namespace {

// In each run of 97 bytes the first 40 are random and the rest change only every seventh byte, so
// the data holds both literals and repeats. For example, byte 50 is 7, and byte 1792 is 256 cut to
// 0. The same size and seed give the same bytes, which lets the tests rebuild the expected content
// instead of storing it.
Bytes pattern(size_t n, unsigned seed) {
  Bytes b(n);
  std::mt19937 rng(seed);
  for (size_t i = 0; i < n; ++i) b[i] = OdUInt8((i % 97 < 40) ? rng() : i / 7);
  return b;
}

// Two sections: one of three pages with a 0x1000-byte gap before the second, one single-page.
R21FileBuilder twoSections() {
  R21FileBuilder b;
  SectionPlan objects;
  objects.name = "AcDb:AcDbObjects";
  // The first page ends at 0x3000 and the second starts at 0x4000, which leaves the gap; the third
  // follows the second directly at 0x6000. The stream is thus 0x6777 bytes long. expectedObjects,
  // the seek table and the fault rows depend on these numbers, so change them together.
  objects.pages.push_back({0, pattern(0x3000, 1), true, {}});
  objects.pages.push_back({0x4000, pattern(0x2000, 2), true, {}});
  objects.pages.push_back({0x6000, pattern(0x777, 3), true, {}});
  SectionPlan header;
  header.name = "AcDb:Header";
  // Section 0 keeps the builder's default encoding and is stored in codewords, while this section
  // supplies the plain page that the fault table reaches as section 1.
  header.encoding = 1;
  header.pages.push_back({0, pattern(300, 4), true, {}});
  SectionPlan unnamed;
  b.sections = {objects, header, unnamed};
  return b;
}

class R21Container : public ::testing::Test {
 protected:
  static OdStaticRxObject<ExSystemServices>& services() {
    static OdStaticRxObject<ExSystemServices> s;
    return s;
  }
  void SetUp() override { ASSERT_TRUE(startObjectRuntime(&services())); }
  void TearDown() override {
    // The controller goes first because it holds the stream and sections, which are runtime
    // objects. Left to the fixture's destructor, it would be released after the runtime had
    // stopped.
    m_controller.reset();
    stopObjectRuntime();
  }

  // Opens a file image in a fresh controller. The bytes are copied into m_file so that the memory
  // under the stream lives as long as the controller, even when the caller passes a temporary. An
  // error from readFileHeader goes through to the caller. The returned reference holds until the
  // next open or TearDown.
  OdDwgR21FileController& open(const Bytes& file) {
    m_file = file;
    m_controller = std::make_unique<OdDwgR21FileController>();
    m_controller->setVerifyPageCrc(m_verifyPageCrc);
    m_controller->setFileStream(OdFlatMemStream::createOver(m_file.data(), m_file.size()).get());
    m_controller->readFileHeader();
    return *m_controller;
  }
  Bytes readAll(const OdString& name) {
    OdDwgR21FileSectionPtr s = m_controller->findSection(name);
    // ASSERT macros work only in functions returning void, so a missing section is recorded here
    // and an empty result returned.
    EXPECT_FALSE(s.isNull());
    if (s.isNull()) return {};
    Bytes out(static_cast<size_t>(s->streamLength()));
    // The section keeps its position between reads, so start again from the beginning.
    s->rewind();
    if (!out.empty()) s->readBytes(out.data(), static_cast<OdUInt32>(out.size()));
    return out;
  }
  // The code with which opening the file, then reading every section, fails; eOk when nothing does.
  OdResult failureOf(const Bytes& file) {
    // Errors from opening and from reading come back through the same return value, so a table row
    // needs only one expected code. After eOk the controller stays open, and callers go on to use
    // readAll on the same file.
    try {
      open(file);
      for (const OdDwgR21FileSectionPtr& s : m_controller->sections()) {
        // The extra byte gives data() a real pointer even for an empty section; the read still
        // asks for the stream length only.
        Bytes out(static_cast<size_t>(s->streamLength()) + 1);
        s->rewind();
        s->readBytes(out.data(), static_cast<OdUInt32>(s->streamLength()));
      }
    } catch (const OdError& e) {
      return e.code();
    }
    return eOk;
  }

  Bytes m_file;
  std::unique_ptr<OdDwgR21FileController> m_controller;
  // Read by open, so a test must change it before opening a file.
  bool m_verifyPageCrc = true;
};

Bytes expectedObjects() {
  Bytes all = pattern(0x3000, 1);
  // Fills 0x3000 to 0x4000 with zeros, the content the reader must supply for the gap. The two
  // appended pages then start at 0x4000 and 0x6000.
  all.resize(0x4000, 0);
  const Bytes second = pattern(0x2000, 2), third = pattern(0x777, 3);
  all.insert(all.end(), second.begin(), second.end());
  all.insert(all.end(), third.begin(), third.end());
  return all;
}

TEST_F(R21Container, ReadsHeaderMapsAndSections) {
  R21FileBuilder b = twoSections();
  b.maintenanceVersion = 6;
  OdDwgR21FileController& c = open(b.build());
  EXPECT_EQ(c.versionCode(), 27);
  EXPECT_EQ(c.maintenanceVersion(), 6);
  EXPECT_EQ(c.codePage(), 30);
  EXPECT_EQ(c.headerData()[OdDwgR21HeaderData::kStreamVersion], 0x60100u);
  EXPECT_EQ(c.pageMap().size(), 7u);  // ids 0..6
  // The header block begins at 0x80, so the first page lies 0x400 bytes after its start.
  EXPECT_EQ(c.pageFilePosition(1), 0x480u);
  ASSERT_EQ(c.sections().size(), 2u);  // the unnamed description is read and not entered
  EXPECT_EQ(readAll(OD_T("AcDb:AcDbObjects")), expectedObjects());
  EXPECT_EQ(readAll(OD_T("AcDb:Header")), pattern(300, 4));
  EXPECT_TRUE(c.findSection(OD_T("AcDb:Classes")).isNull());
  // The highest id is 6, so 7 is the first one outside the map.
  EXPECT_THROW(c.pageFilePosition(7), OdError);
}

TEST_F(R21Container, HeaderVariantsReadTheSameMaps) {
  struct Variant {
    const char* name;
    std::function<void(R21FileBuilder&)> apply;
  };
  // Each variant changes how the file is written but not what its sections hold, so one expected
  // content serves them all. In the seed variant the low byte 0x80 AND 31 is 0; a rotation written
  // as two shifts would then shift right by 64, which C++ leaves undefined, so that seed needs its
  // own path.
  const Variant variants[] = {
      {"stored header data", [](R21FileBuilder& b) { b.storeHeaderData = true; }},
      {"seed with (seed AND 31) = 0 is checked unrotated",
       [](R21FileBuilder& b) { b.headerSeed = 0x1122334455667780ull; }},
      {"page seed 0 ignores the stored seed words",
       [](R21FileBuilder& b) { b.storedSeedWords = 0xFFFFFFFFFFFFFFFFull; }},
      {"page seed set: map seeds come from bits 59, 53 ... 5",
       [](R21FileBuilder& b) {
         // Bits 59, 53 and so on down to 5 are ten bits, so a map seed can be at most 0x3FF. The
         // section map seed here sets all ten.
         b.pageSeed = 0x9E3779B97F4A7C15ull;
         b.pageMapSeed = 0x2A5;
         b.sectionMapSeed = 0x3FF;
       }},
      {"uncompressed section map, repeat 1",
       [](R21FileBuilder& b) {
         b.compressSectionMap = false;
         b.repeat = 1;
       }},
      {"free space at id 5 of the page map",
       [](R21FileBuilder& b) {
         b.extraPageMapId = -10;
         b.extraPageMapSize = 0x40;
       }},
      {"code 26 layout", [](R21FileBuilder& b) { b.versionCode26 = true; }},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    R21FileBuilder b = twoSections();
    v.apply(b);
    // Fatal, because readAll needs the controller that failureOf leaves open.
    ASSERT_EQ(failureOf(b.build()), eOk);
    EXPECT_EQ(readAll(OD_T("AcDb:AcDbObjects")), expectedObjects());
  }
  R21FileBuilder b = twoSections();
  b.pageSeed = 1;
  // 0x155 and 0x2AA are alternating ten-bit patterns with no bit in common, so a shifted bit or
  // two swapped fields would show up in the header data.
  b.pageMapSeed = 0x155;
  b.sectionMapSeed = 0x2AA;
  open(b.build());
  EXPECT_EQ(m_controller->headerData()[OdDwgR21HeaderData::kPageMapCrcSeed], 0x155u);
  EXPECT_EQ(m_controller->headerData()[OdDwgR21HeaderData::kSectionMapCrcSeed], 0x2AAu);

  b = twoSections();
  b.extraPageMapId = -10;
  b.extraPageMapSize = 0x40;
  open(b.build());
  // The entry with id -10 sits in slot 10, the absolute value of its id, so the map must grow to
  // at least 11 slots although ids 7 to 9 do not occur.
  ASSERT_GE(m_controller->pageMap().size(), 11u);
  EXPECT_EQ(m_controller->pageMap()[10].id, -10);
  EXPECT_EQ(m_controller->pageFileSize(10), 0x40u);
  // It lies after every page listed before it.
  EXPECT_EQ(m_controller->pageFilePosition(10), m_controller->pageFilePosition(6) + m_controller->pageFileSize(6));

  b = twoSections();
  b.versionCode26 = true;
  open(b.build());
  EXPECT_EQ(m_controller->versionCode(), 26);
}

TEST_F(R21Container, SeeksByPageStartsAcrossGapsAndBackwards) {
  open(twoSections().build());
  OdDwgR21FileSectionPtr s = m_controller->findSection(OD_T("AcDb:AcDbObjects"));
  ASSERT_FALSE(s.isNull());
  const Bytes all = expectedObjects();
  ASSERT_EQ(s->streamLength(), all.size());
  // A zero page stands for the gap between the first and the second stored page.
  ASSERT_EQ(s->pages().size(), 4u);
  // Id 0 marks a page with no stored bytes behind it. It spans 0x3000 to 0x4000, exactly the hole
  // between the stored pages.
  EXPECT_EQ(s->pages()[1].id, 0u);
  EXPECT_EQ(s->pages()[1].start, 0x3000u);
  EXPECT_EQ(s->pages()[1].decompressedSize, 0x1000u);

  struct Seek {
    OdInt64 offset;
    OdInt32 origin;
    OdUInt64 position;
  };
  // The rows depend on their order, since the relative seeks start where the previous read
  // stopped. After the read at 0x3800 the position is 0x3820, and 0x900 more gives 0x4120. From
  // the end, 0x6777 - 0x777 is 0x6000; the read moves it to 0x6020, and going back 0x5000 gives
  // 0x1020. The last row takes one byte from the first page and 31 from the gap.
  const Seek seeks[] = {
      {0x6100, OdStreamBuf::kSeekFromStart, 0x6100},  // last page
      {0x10, OdStreamBuf::kSeekFromStart, 0x10},  // back to the first page
      {0x3800, OdStreamBuf::kSeekFromStart, 0x3800},  // into the gap
      {0x900, OdStreamBuf::kSeekFromCurrent, 0x4120},  // each read moves on by 0x20
      {-0x777, OdStreamBuf::kSeekFromEnd, 0x6000},    {-0x5000, OdStreamBuf::kSeekFromCurrent, 0x1020},
      {0x2FFF, OdStreamBuf::kSeekFromStart, 0x2FFF},  // a read across the page end
  };
  for (const Seek& k : seeks) {
    SCOPED_TRACE(k.position);
    EXPECT_EQ(s->seekTo(k.offset, k.origin), k.position);
    EXPECT_EQ(s->currentPosition(), k.position);
    Bytes got(0x20);
    s->readBytes(got.data(), 0x20);
    EXPECT_EQ(got, Bytes(all.begin() + k.position, all.begin() + k.position + 0x20));
  }
  // The position just past the last byte is a valid target; only reading from it fails.
  EXPECT_EQ(s->seekTo(0, OdStreamBuf::kSeekFromEnd), all.size());
  EXPECT_TRUE(s->isAtEnd());
  EXPECT_THROW(s->readOneByte(), OdError);
  s->seekTo(-1, OdStreamBuf::kSeekFromEnd);
  EXPECT_EQ(s->readOneByte(), all.back());
  EXPECT_TRUE(s->isAtEnd());

  struct Bad {
    OdInt64 offset;
    OdInt32 origin;
    OdResult code;
  };
  // A target outside the stream on either side gives one code, and an origin that is none of the
  // three known values gives another.
  for (const Bad& bad : {Bad{1, OdStreamBuf::kSeekFromEnd, eUnexpectedEndOfFile},
                         Bad{-1, OdStreamBuf::kSeekFromStart, eUnexpectedEndOfFile}, Bad{0, 3, eInvalidInput}}) {
    try {
      s->seekTo(bad.offset, bad.origin);
      ADD_FAILURE() << "seek " << bad.offset << " from " << bad.origin;
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), bad.code);
    }
  }
  // Four bytes are left and five are wanted: the read must throw, not return a short count.
  s->seekTo(-4, OdStreamBuf::kSeekFromEnd);
  Bytes over(5);
  EXPECT_THROW(s->readBytes(over.data(), 5), OdError);
}

TEST_F(R21Container, APageOfEqualSizesIsCopiedNotDecompressed) {
  R21FileBuilder b;
  SectionPlan s;
  s.name = "AcDb:Template";
  Bytes notAStream = {0x35, 0x08, 0x35, 0x08, 0x35, 0x08};  // would be a copy before the start
  // The page is stored as it is, so its stored and decompressed sizes are both 6. That equality is
  // what tells the reader to copy; running these bytes through the decompressor would fail.
  s.pages.push_back({0, notAStream, false, {}});
  b.sections = {s};
  open(b.build());
  EXPECT_EQ(readAll(OD_T("AcDb:Template")), notAStream);
}

TEST_F(R21Container, ReedSolomonRepairsTheHeaderBlockUpToItsLimit) {
  const Bytes clean = twoSections().build();
  // Codeword 0 of the header block owns file bytes 0x80 + 3j.
  for (int damaged : {8, 9}) {
    SCOPED_TRACE(damaged);
    Bytes file = clean;
    // Steps of three stay within codeword 0, because the codewords are interleaved. The damaged
    // bytes are its numbers 1, 11, 21 and so on, up to 71 for eight errors and 81 for nine. Eight
    // are repaired without trace; the ninth exceeds the limit and must surface as a CRC error.
    for (int j = 0; j < damaged; ++j) file[0x80 + 3 * (10 * j + 1)] ^= 0xA5;
    EXPECT_EQ(failureOf(file), damaged <= 8 ? eOk : eCRCDoesNotMatch);
  }
}

TEST_F(R21Container, FaultsRaiseTheirCodes) {
  using Edit = std::function<void(R21FileBuilder&)>;
  // Builds an edit for one page record of the section map. The rows below use word 0 as the start,
  // 2 as the page id, 3 as the decompressed size, 4 as the compressed size, 5 as the checksum and
  // 6 as the CRC. The lambda captures by value because it runs after this call has returned.
  auto page = [](int section, int index, std::function<void(OdUInt64*)> edit) {
    return Edit([=](R21FileBuilder& b) { b.sections[section].pages[index].editRecord = edit; });
  };
  struct Case {
    const char* name;
    Edit edit;
    OdResult code;
  };
  // Changes made through editFields are covered by the header's field CRC, so they pass that check
  // and reach the one the row is about; editFieldsAfterCrc breaks the CRC itself. Word 13, the
  // highest page id, shows the difference: set to 5 before the CRC it gives eInvalidIndex, flipped
  // after it eCRCDoesNotMatch. The huge counts and sizes must be refused by comparing them with
  // the file or map. The overlap row moves the second page to 0x2000, inside the first, which ends
  // at 0x3000.
  const Case cases[] = {
      {"header check value", [](R21FileBuilder& b) { b.editHeaderBlock = [](Bytes& d) { d[0] ^= 1; }; },
       eCRCDoesNotMatch},
      {"header data CRC", [](R21FileBuilder& b) { b.editHeaderBlock = [](Bytes& d) { d[0x10] ^= 1; }; },
       eCRCDoesNotMatch},
      {"header field CRC", [](R21FileBuilder& b) { b.editFieldsAfterCrc = [](OdUInt64* f) { f[13] ^= 0x100; }; },
       eCRCDoesNotMatch},
      {"header data length beyond 272",
       [](R21FileBuilder& b) { b.editHeaderBlock = [](Bytes& d) { putWord(d, 0x18, 273); }; }, eInvalidInput},
      {"header mode 1", [](R21FileBuilder& b) { b.editHeaderBlock = [](Bytes& d) { d[0x1C] = 1; }; }, eInvalidInput},
      {"page map stored CRC", [](R21FileBuilder& b) { b.editFields = [](OdUInt64* f) { f[2] ^= 1; }; },
       eCRCDoesNotMatch},
      {"page map CRC", [](R21FileBuilder& b) { b.editFields = [](OdUInt64* f) { f[16] ^= 1; }; }, eCRCDoesNotMatch},
      {"page map repeat factor 0", [](R21FileBuilder& b) { b.editFields = [](OdUInt64* f) { f[3] = 0; }; },
       eInvalidInput},
      {"page map repeat factor beyond the file",
       [](R21FileBuilder& b) { b.editFields = [](OdUInt64* f) { f[3] = OdUInt64(1) << 60; }; }, eUnexpectedEndOfFile},
      {"page map size beyond the file",
       [](R21FileBuilder& b) { b.editFields = [](OdUInt64* f) { f[10] = f[11] = 0x1000000; }; }, eUnexpectedEndOfFile},
      {"page map stored size 0", [](R21FileBuilder& b) { b.editFields = [](OdUInt64* f) { f[10] = 0; }; },
       eInvalidInput},
      {"highest page id beyond what the file can hold",
       [](R21FileBuilder& b) { b.editFields = [](OdUInt64* f) { f[13] = OdUInt64(1) << 40; }; }, eInvalidInput},
      {"page id above the highest", [](R21FileBuilder& b) { b.editFields = [](OdUInt64* f) { f[13] = 5; }; },
       eInvalidIndex},
      {"section map page outside the page map",
       [](R21FileBuilder& b) { b.editFields = [](OdUInt64* f) { f[24] = 99; }; }, eInvalidIndex},
      {"section map CRC", [](R21FileBuilder& b) { b.editFields = [](OdUInt64* f) { f[21] ^= 1; }; }, eCRCDoesNotMatch},
      {"data page CRC", page(0, 1, [](OdUInt64* r) { r[6] ^= 1; }), eCRCDoesNotMatch},
      {"data page checksum", page(0, 2, [](OdUInt64* r) { r[5] ^= 1; }), eCRCDoesNotMatch},
      {"data page checksum with a high half", page(1, 0, [](OdUInt64* r) { r[5] |= OdUInt64(1) << 32; }),
       eCRCDoesNotMatch},
      {"data page id outside the page map", page(0, 0, [](OdUInt64* r) { r[2] = 1000; }), eInvalidIndex},
      {"data page of size 0", page(0, 0, [](OdUInt64* r) { r[3] = 0; }), eInvalidInput},
      {"data page from no stored bytes", page(0, 0, [](OdUInt64* r) { r[4] = 0; }), eInvalidInput},
      {"data page overlapping the one before", page(0, 1, [](OdUInt64* r) { r[0] = 0x2000; }), eInvalidInput},
      {"compressed size beyond the stored codewords", page(0, 0, [](OdUInt64* r) { r[4] = 0x100000; }), eInvalidInput},
      {"compressed size beyond a plain page", page(1, 0, [](OdUInt64* r) { r[4] = 0x100000; }), eInvalidInput},
      {"page count beyond the section map",
       [](R21FileBuilder& b) { b.editSectionMap = [](Bytes& m) { putWord(m, 0x38, OdUInt64(1) << 58); }; },
       eUnexpectedEndOfFile},
      {"name length beyond the section map",
       [](R21FileBuilder& b) { b.editSectionMap = [](Bytes& m) { putWord(m, 0x20, 1u << 30); }; },
       eUnexpectedEndOfFile},
      {"page map entry with an id beyond the map",
       [](R21FileBuilder& b) { b.editPageMap = [](Bytes& m) { putWord(m, 8, 77); }; }, eInvalidIndex},
      {"data page larger than the file",
       [](R21FileBuilder& b) { b.editPageMap = [](Bytes& m) { putWord(m, 2 * 16, 0x10000000); }; },
       eUnexpectedEndOfFile},
      {"enciphered section of a drawing that needs deciphering",
       [](R21FileBuilder& b) {
         b.maintenanceVersion = 2;
         b.sections[1].encryption = 1;
       },
       eHostAppCannotDecryptData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new builder for each row keeps one fault from leaking into the next.
    R21FileBuilder b = twoSections();
    c.edit(b);
    EXPECT_EQ(failureOf(b.build()), c.code);
  }

  // Whole-file faults.
  const Bytes clean = twoSections().build();
  Bytes file = clean;
  // The cut falls inside the header block, before the first page at 0x480.
  file.resize(0x300);
  EXPECT_EQ(failureOf(file), eUnexpectedEndOfFile);
  file = clean;
  // Turns the signature AC1021 into AC1018, the R2004 format, which this controller must refuse.
  file[4] = '1';
  file[5] = '8';
  EXPECT_EQ(failureOf(file), eInvalidFileVersion);
  file = clean;
  file.resize(file.size() - 64);  // the last data page is cut
  EXPECT_EQ(failureOf(file), eUnexpectedEndOfFile);
}

TEST_F(R21Container, WithoutPageCrcTestsTheHeaderMapsAndPageChecksumsAreStillChecked) {
  // Must be set before failureOf opens the file. Of the rows below only the data page CRC changes
  // its result, to eOk; the same checksum fault still raises its error.
  m_verifyPageCrc = false;
  struct Case {
    const char* name;
    std::function<void(R21FileBuilder&)> edit;
    OdResult code;
  };
  const Case cases[] = {
      {"header check value", [](R21FileBuilder& b) { b.editHeaderBlock = [](Bytes& d) { d[0] ^= 1; }; },
       eCRCDoesNotMatch},
      {"page map CRC", [](R21FileBuilder& b) { b.editFields = [](OdUInt64* f) { f[16] ^= 1; }; }, eCRCDoesNotMatch},
      {"data page CRC", [](R21FileBuilder& b) { b.sections[0].pages[1].editRecord = [](OdUInt64* r) { r[6] ^= 1; }; },
       eOk},
      {"data page checksum",
       [](R21FileBuilder& b) { b.sections[0].pages[1].editRecord = [](OdUInt64* r) { r[5] ^= 1; }; }, eCRCDoesNotMatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    R21FileBuilder b = twoSections();
    c.edit(b);
    EXPECT_EQ(failureOf(b.build()), c.code);
  }
}

TEST_F(R21Container, DamagedDataPageCodewordsAreRepairedOrCaughtByTheCrc) {
  R21FileBuilder b;
  SectionPlan s;
  s.name = "AcDb:Handles";
  s.pages.push_back({0, pattern(700, 9), false, {}});  // 700 bytes stored in 3 codewords
  b.sections = {s};
  const Bytes clean = b.build();
  // The section's only page lies at the end of the file. Its three codewords take 3 * 255 = 765
  // bytes, rounded up to 768, so it starts 768 bytes before the end.
  const OdUInt64 pagePosition = clean.size() - roundUp(3 * 255, 32);
  for (int damaged : {2, 3}) {
    SCOPED_TRACE(damaged);
    Bytes file = clean;
    // The step of three again keeps the damage in one codeword, at bytes 5, 45 and 85. Two errors
    // are repaired here, far fewer than the eight in the header block, and a third must be caught
    // by the CRC.
    for (int j = 0; j < damaged; ++j) file[size_t(pagePosition + 3 * (40 * j + 5))] ^= 0x3C;  // codeword 2
    EXPECT_EQ(failureOf(file), damaged <= 2 ? eOk : eCRCDoesNotMatch);
  }
}

// Recovery reads object after object from a damaged page: the page is read, decoded and checked
// once, and each later read fails with the same code without touching the file again.
TEST_F(R21Container, ADamagedPageIsDecodedOnceAndFailsEveryRead) {
  R21FileBuilder b = twoSections();
  b.sections[0].pages[1].editRecord = [](OdUInt64* r) { r[5] ^= 1; };  // the page's checksum
  Bytes file = b.build();
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared loading" : "one reader");
    // Counts the reads that reach the file. It is declared before the controller and so outlives
    // it.
    OdStaticRxObject<fileiotest::CountingStream> stream;
    stream.over(file.data(), file.size());
    OdDwgR21FileController c;
    // The page CRC switch is left alone, since the damaged checksum is tested whether it is on or
    // off.
    c.setFileStream(&stream);
    c.readFileHeader();
    OdDwgR21FileSectionPtr section = c.findSection(OD_T("AcDb:AcDbObjects"));
    ASSERT_FALSE(section.isNull());
    // Without sharing, the section itself is the reader; with it, a helper object reads through
    // the section, and both must remember the failure.
    OdSmartPtr<OdStreamBuf> reader = section;
    if (shared) {
      section->enableSharedLoading();
      reader = OdDwgR21PagedStreamMTHelper::createObject(section.get(), 0);
    }
    OdUInt8 byte = 0;
    size_t readsAfterFirst = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
      // The offsets 0x4000 to 0x4002 all fall in the damaged second page, so each attempt needs
      // the same page again.
      reader->seekTo(0x4000 + attempt, OdStreamBuf::kSeekFromStart);
      EXPECT_EQ(dbtest::codeOf([&] { reader->readBytes(&byte, 1); }), eCRCDoesNotMatch);
      // The first attempt may read the file. Its count is the baseline that the two later attempts
      // must not raise.
      if (attempt == 0) readsAfterFirst = stream.reads();
    }
    EXPECT_EQ(stream.reads(), readsAfterFirst);
    // The sound pages around it still read.
    reader->seekTo(0x6000, OdStreamBuf::kSeekFromStart);
    reader->readBytes(&byte, 1);
    // The third page starts at 0x6000, so this is its first byte. Reading it shows that the
    // failure is kept for the one page and not for the whole section.
    EXPECT_EQ(byte, pattern(0x777, 3)[0]);
  }
}

}  // namespace

}  // namespace fileio_r21_container_test
