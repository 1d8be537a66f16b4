// Paged DWG container: checksums, header block, page map, section map and section streams, over
// small files written by R18FileBuilder, with their faults.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <random>

#include "CountingStream.h"
#include "R18FileBuilder.h"
#include "fileio/dwg/r18/OdDwgR18Checksum.h"
#include "fileio/dwg/r18/OdDwgR18FileController.h"
#include "fileio/dwg/r18/OdStreamWithCrc32.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/TestText.h"
#include "fileio/dwg/r18/OdDwgR18PagedStream.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace fileio_r18_container_test {

using namespace r18test;

namespace {

// The section dictionary needs the run time's classes.
class R18Container : public ::testing::Test {
 protected:
  // A function-local static, so the one service object is made at first use and outlives every
  // test of the fixture. startObjectRuntime is handed its address in SetUp and may go on using it
  // until stopObjectRuntime runs in TearDown.
  static OdStaticRxObject<ExSystemServices>& services() {
    static OdStaticRxObject<ExSystemServices> s;
    return s;
  }
  void SetUp() override { ASSERT_TRUE(startObjectRuntime(&services())); }
  void TearDown() override { stopObjectRuntime(); }

  // Keeps the bytes alive as long as the controller reads them.
  void open(const Bytes& bytes) {
    // The assignment comes first because the stream lies over the storage of m_bytes. A second
    // call in one test replaces that storage, so a section found after an earlier open must not be
    // read once open has run again; PageListFromDescriptions looks its section up anew after each
    // open.
    m_bytes = bytes;
    m_controller.readContainer(OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size()).get());
  }
  // Gives back a value, so it cannot use ASSERT_FALSE, which returns without one. A missing
  // section is reported by the EXPECT and yields an empty result, which then also fails the
  // caller's comparison.
  Bytes readAll(const OdString& name) {
    OdDwgR18FileSectionPtr s = m_controller.findSection(name);
    EXPECT_FALSE(s.isNull());
    if (s.isNull()) return {};
    // The length counts the ranges of zeros that no page stores. For an empty section data() may
    // be null, so the read is left out.
    Bytes out(static_cast<size_t>(s->streamLength()));
    s->rewind();
    if (!out.empty()) s->readBytes(out.data(), static_cast<OdUInt32>(out.size()));
    return out;
  }

  // Declared ahead of m_controller on purpose: members are destroyed in reverse order, so the
  // bytes are still there while the controller goes away.
  Bytes m_bytes;
  OdDwgR18FileController m_controller;
};

using dbtest::codeOf;

// Makes bytes that a compressor can shorten in part: roughly one in three is random, the others
// are i / 16 and so come in runs of up to 16 equal values. The generator's sequence is fixed by
// the standard, so the same size and seed give the same bytes and a test can build its expected
// data a second time.
Bytes pattern(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<OdUInt8>(gen() % 3 == 0 ? gen() : i / 16);
  return b;
}

TEST(R18Checksum, AdlerAndCrcValues) {
  const char* text = "Wikipedia";
  // Seed 1 gives the usual Adler-32: the letters add up to 919, and with the seed that is 920, the
  // low half 0x0398. With seed 0 and no input both sums stay 0.
  EXPECT_EQ(computeAdler32(1, text, 9), 0x11E60398u);
  EXPECT_EQ(computeAdler32(0, text, 0), 0u);
  // Continuing from a checksum equals one pass; long inputs are reduced on the way.
  const Bytes big(100000, 0xFF);
  // The input is chosen to need reduction. 100000 bytes of 255 add up to 25500000, far above the
  // modulus 65521, and the second sum without reduction would pass 32 bits. The next line cuts the
  // input at 777 bytes and feeds the first result in as the seed of the rest.
  const OdUInt32 whole = computeAdler32(0, big.data(), big.size());
  EXPECT_EQ(computeAdler32(computeAdler32(0, big.data(), 777), big.data() + 777, big.size() - 777), whole);
  // A plain reference calculation that reduces after each byte, in 64 bits, so that it cannot
  // overflow. It shares no code with the function under test; s2 forms the upper half of the
  // result and s1 the lower.
  OdUInt64 s1 = 0, s2 = 0;
  for (OdUInt8 b : big) {
    s1 = (s1 + b) % 65521;
    s2 = (s2 + s1) % 65521;
  }
  EXPECT_EQ(whole, static_cast<OdUInt32>(s2 << 16 | s1));

  OdUInt8 digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  OdStreamWithCrc32Ptr s = OdStreamWithCrc32::createOver(OdFlatMemStream::createOver(digits, 9).get());
  // crc() gives the running register without the final inversion: it starts with all bits set, and
  // the test inverts it itself before comparing with 0xCBF43926, the well-known CRC-32 of these
  // nine digits. One digit goes through readOneByte and eight through readBytes, so both ways of
  // reading must feed the same register.
  EXPECT_EQ(s->crc(), 0xFFFFFFFFu);
  OdUInt8 got[8];
  EXPECT_EQ(s->readOneByte(), '1');
  s->readBytes(got, 8);
  EXPECT_EQ(~s->crc(), 0xCBF43926u);
}

TEST(R18HeaderBlock, MaskIdentifierAndCrc) {
  OdUInt8 mask[256];
  fillR18HeaderMask(mask);
  // Pins the start of the generated mask to fixed values, so a change in the generator shows here
  // and not only as a header that no longer decodes.
  EXPECT_EQ(Bytes(mask, mask + 8), (Bytes{0x29, 0x23, 0xBE, 0x84, 0xE1, 0x6C, 0xD6, 0xAE}));

  OdDwgR18HeaderData h;
  // The identifier has 11 characters; the count of 12 takes in the terminating zero.
  std::memcpy(h.fileId, "AcFssFcAJMB", 12);
  h.lastPageNumber = 20;
  h.lastPageEndPosition = 0xF940;
  h.pageMapPageNumber = 20;
  h.pageMapPosition = 0xF440;
  h.sectionMapPageNumber = 19;
  h.pageArraySize = 20;
  h.secondHeaderPosition = 0x10000;
  OdUInt8 block[0x6C];
  R18FileBuilder::encodeHeaderBlock(h, block);
  OdDwgR18HeaderData d;
  decodeR18HeaderBlock(block, mask, d);
  EXPECT_EQ(d.pageMapPosition, 0xF440u);
  EXPECT_EQ(d.lastPageEndPosition, 0xF940u);
  EXPECT_EQ(d.sectionMapPageNumber, 19u);
  EXPECT_EQ(d.secondHeaderPosition, 0x10000u);

  OdUInt8 badCrc[0x6C];
  std::memcpy(badCrc, block, sizeof(block));
  // Offset 0x68 begins the last four bytes of the 0x6C-byte block. The fields ahead of it keep
  // their values, so the failure comes from the check alone.
  badCrc[0x68] ^= 1;
  EXPECT_EQ(codeOf([&] { decodeR18HeaderBlock(badCrc, mask, d); }), eCRCDoesNotMatch);
  OdUInt8 badId[0x6C];
  std::memcpy(h.fileId, "AcFssFcAJMC", 12);
  R18FileBuilder::encodeHeaderBlock(h, badId);  // a right CRC over a wrong identifier
  // The code differs from that of the damaged CRC above, which shows that the identifier is judged
  // by a test of its own.
  EXPECT_EQ(codeOf([&] { decodeR18HeaderBlock(badId, mask, d); }), eDwgFileNeedsRecovery);
}

// Two sections: a compressed one with a page of zeros between its stored pages and zeros after
// them, a stored one; a gap in the page map and a nameless section between them.
struct Sample {
  Bytes file;
  Bytes objects;  // the expected bytes of "AcDb:AcDbObjects"
  Bytes stored;  // of "AcDb:Preview"
  // The records of the two stored pages of the objects section, which start at section offsets 0
  // and 2 * kPage. The range between them has no record and reads as zeros.
  PageRecord first, second;
};

// Page size of the small sections: at 256 bytes a page, the offsets in the tests can be followed
// by hand.
constexpr OdUInt32 kPage = 0x100;

// Pages are added before sections because a section's description is made from the records that
// addDataPage returns. The two tweak functions go to build, which lets a test alter the page map
// entries or the header fields while the file is being written, so that the altered values are not
// caught as plain byte damage.
Sample makeSample(const std::function<void(R18FileBuilder&, Sample&)>& extra = {},
                  const std::function<void(std::vector<MapEntry>&)>& tweakMap = {},
                  const std::function<void(OdDwgR18HeaderData&)>& tweakHeader = {}) {
  Sample s;
  R18FileBuilder b;
  const Bytes p0 = pattern(kPage, 1);
  const Bytes p2 = pattern(kPage, 2);
  s.first = b.addDataPage(1, p0, true, 0);
  // The gap lies between the two data pages in the file and moves the second one 0x40 bytes
  // further on.
  b.addGap(0x40);
  s.second = b.addDataPage(1, p2, true, 2 * kPage);
  s.stored = pattern(0x30, 3);
  const PageRecord p = b.addDataPage(2, s.stored, false, 0);
  if (extra) extra(b, s);
  // 0x100 stored, 0x100 zeros, 0x100 stored, 0x80 zeros.
  b.addSection("AcDb:AcDbObjects", 3 * kPage + 0x80, kPage, 2, 1, {s.first, s.second});
  // Shares the record of the preview page but has no name. ReadsMapsAndSections counts two entries
  // in the dictionary for these three descriptions, so this one must stay out of it.
  b.addSection("", 0x10, 0x10, 1, 9, {p});
  b.addSection("AcDb:Preview", s.stored.size(), kPage, 1, 2, {p});
  s.objects = p0;
  // Lays out what a reader should see: 0x100 bytes of p0 are extended with zeros to 0x200, p2
  // brings them to 0x300 and the last resize adds the zeros up to 0x380, which is the total size
  // given in the description.
  s.objects.resize(2 * kPage, 0);
  s.objects.insert(s.objects.end(), p2.begin(), p2.end());
  s.objects.resize(3 * kPage + 0x80, 0);
  s.file = b.build(tweakMap, tweakHeader);
  return s;
}

TEST_F(R18Container, ReadsMapsAndSections) {
  const Sample s = makeSample();
  open(s.file);
  const OdDwgR18FileHeaderInfo& info = m_controller.fileHeaderInfo();
  EXPECT_STREQ(info.versionText, "AC1018");
  EXPECT_EQ(info.maintenanceVersion, 3);
  EXPECT_EQ(info.previewPosition, 0x1234u);
  EXPECT_EQ(info.codePage, 30);
  EXPECT_EQ(info.summaryInfoPosition, 0x5678u);
  EXPECT_EQ(info.vbaProjectPosition, 0x9ABCu);

  // The gap advances the positions of the pages after it.
  const OdArray<OdDwgPageMapEntry>& map = m_controller.pageMap();
  // The map is indexed by page number, not by the order of its entries: page 1 begins at 0x100,
  // behind the file header area, and page 2 behind page 1 and the gap.
  EXPECT_EQ(map[1].filePosition, 0x100u);
  EXPECT_EQ(map[2].filePosition, 0x100u + map[1].pageSize + 0x40);

  EXPECT_EQ(m_controller.sectionDictionary()->entryCount(), 2u);
  EXPECT_EQ(readAll(OD_T("AcDb:AcDbObjects")), s.objects);
  EXPECT_EQ(readAll(OD_T("AcDb:Preview")), s.stored);

  OdDwgR18FileSectionPtr objects = m_controller.findSection(OD_T("AcDb:AcDbObjects"));
  EXPECT_EQ(objects->name(), OdString(OD_T("AcDb:AcDbObjects")));
  // Stored, zeros, stored, trailing zeros; the zero ranges are never loaded.
  ASSERT_EQ(objects->pages().size(), 4u);
  EXPECT_TRUE(objects->pages()[1].isZeroPage());
  // The total of 0x380 bytes leaves 0x80 after three full pages, and the last range holds just
  // those.
  EXPECT_EQ(objects->pages()[3].validBytes, 0x80u);
  EXPECT_EQ(objects->pages()[1].buffer, nullptr);
}

TEST_F(R18Container, SeeksAndReadsAcrossPages) {
  const Sample s = makeSample();
  open(s.file);
  OdDwgR18FileSectionPtr sec = m_controller.findSection(OD_T("AcDb:AcDbObjects"));
  const OdUInt64 total = sec->streamLength();

  // A read across a stored page, the zeros and the next page gives contiguous bytes.
  Bytes out(0x180);
  // A seek returns the new position. The 0x180 bytes from 0xC0 are the last 0x40 of the first
  // page, the 0x100 zeros and the first 0x40 of the page after them, ending at 0x240.
  EXPECT_EQ(sec->seekTo(0xC0, OdStreamBuf::kSeekFromStart), 0xC0u);
  sec->readBytes(out.data(), static_cast<OdUInt32>(out.size()));
  EXPECT_EQ(out, Bytes(s.objects.begin() + 0xC0, s.objects.begin() + 0x240));
  EXPECT_EQ(sec->currentPosition(), 0x240u);

  // Byte reads move across page ends the same way.
  sec->seekTo(kPage - 2, OdStreamBuf::kSeekFromStart);
  // Runs from 0xFE up to and including 0x201, which crosses into the zeros and out of them again.
  // ASSERT ends the test at the first wrong byte, since each later one would most likely be wrong
  // too.
  for (OdUInt64 i = kPage - 2; i < 2 * kPage + 2; ++i) {
    ASSERT_EQ(sec->readOneByte(), s.objects[i]) << i;
  }
  // The loop left the position at 0x202, so going back 3 leads to 0x1FF, the last byte of the
  // zeros.
  sec->seekTo(-3, OdStreamBuf::kSeekFromCurrent);
  EXPECT_EQ(sec->readOneByte(), s.objects[2 * kPage - 1]);
  sec->seekTo(-1, OdStreamBuf::kSeekFromEnd);
  EXPECT_EQ(sec->readOneByte(), 0);
  EXPECT_TRUE(sec->isAtEnd());

  // The end itself is a valid position, but there is nothing to read there. Going one byte past
  // either end is refused, and so is a seek origin that the stream does not know.
  EXPECT_EQ(sec->seekTo(0, OdStreamBuf::kSeekFromEnd), total);
  EXPECT_TRUE(sec->isAtEnd());
  EXPECT_EQ(sec->currentPosition(), total);
  EXPECT_EQ(codeOf([&] { sec->readOneByte(); }), eUnexpectedEndOfFile);
  EXPECT_EQ(codeOf([&] { sec->seekTo(1, OdStreamBuf::kSeekFromEnd); }), eUnexpectedEndOfFile);
  EXPECT_EQ(codeOf([&] { sec->seekTo(-1, OdStreamBuf::kSeekFromStart); }), eUnexpectedEndOfFile);
  EXPECT_EQ(codeOf([&] { sec->seekTo(0, 3); }), eInvalidInput);
  // Four bytes are left, so a request for five fails instead of giving a short read. The stream
  // can still be used afterwards: it is rewound and read from the start.
  sec->seekTo(total - 4, OdStreamBuf::kSeekFromStart);
  EXPECT_EQ(codeOf([&] { sec->readBytes(out.data(), 5); }), eUnexpectedEndOfFile);
  sec->rewind();
  EXPECT_EQ(sec->currentPosition(), 0u);
  EXPECT_EQ(sec->readOneByte(), s.objects[0]);
}

TEST_F(R18Container, PageListFromDescriptions) {
  // Built from descriptions only: pages are laid out before anything is loaded.
  struct Case {
    const char* what;
    OdUInt64 total;
    // Page number, stored size and start in the section. The stored size of 9 is arbitrary, since
    // none of these pages is ever loaded.
    std::vector<PageRecord> records;
    std::vector<std::pair<bool, OdUInt64>> pages;  // (zero page, valid bytes)
  };
  // Page starts are multiples of 0x7400. With a total of 2 * 0x7400 + 5 the page at 0xE800 holds 5
  // bytes. Ranges without a record become zero pages, and neighbouring ones are joined: after one
  // stored page of five, a single zero page covers the other four. A record that starts at or
  // after the total adds no page.
  const Case cases[] = {
      {"last page holds the remainder",
       0x7400 * 2 + 5,
       {{1, 9, 0}, {2, 9, 0x7400}, {3, 9, 0xE800}},
       {{false, 0x7400}, {false, 0x7400}, {false, 5}}},
      {"zeros between stored pages",
       0x7400 * 3,
       {{1, 9, 0}, {2, 9, 0xE800}},
       {{false, 0x7400}, {true, 0x7400}, {false, 0x7400}}},
      {"trailing zeros", 0x7400 * 5, {{1, 9, 0}}, {{false, 0x7400}, {true, 0x7400 * 4}}},
      {"no pages at all", 0x10, {}, {{true, 0x10}}},
      {"a record past the end holds nothing", 0x7400, {{1, 9, 0}, {2, 9, 0x7400}}, {{false, 0x7400}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    R18FileBuilder b;
    b.addSection("S", c.total, 0x7400, 2, 1, c.records);
    // No data page is added to the file, so the layout checked below can only come from the
    // description.
    open(b.build());
    OdDwgR18FileSectionPtr sec = m_controller.findSection(OD_T("S"));
    ASSERT_FALSE(sec.isNull());
    ASSERT_EQ(sec->pages().size(), c.pages.size());
    for (size_t i = 0; i < c.pages.size(); ++i) {
      EXPECT_EQ(sec->pages()[static_cast<OdUInt32>(i)].isZeroPage(), c.pages[i].first) << i;
      EXPECT_EQ(sec->pages()[static_cast<OdUInt32>(i)].validBytes, c.pages[i].second) << i;
    }
  }
}

// Faults of the maps, found while the container is read.
TEST_F(R18Container, FaultsOfTheMaps) {
  using MapHook = std::function<void(std::vector<MapEntry>&)>;
  using HeaderHook = std::function<void(OdDwgR18HeaderData&)>;
  struct Case {
    const char* what;
    MapHook map;
    HeaderHook header;
    OdResult expected;
  };
  const Case cases[] = {
      {"sound file", {}, {}, eOk},
      {"page number equal to the array size",
       [](auto& m) {
         // The added entry has size 0 and stands before the last one, so it moves no page and only
         // its number matters. Number 6 with an array size of 6 is still in range; the next case
         // uses 7, the first number outside.
         m.insert(m.end() - 1, {6, 0});
       },
       [](auto& h) { h.pageArraySize = 6; }, eOk},
      {"page number above the array size",
       [](auto& m) {
         m.insert(m.end() - 1, {7, 0});
       },
       [](auto& h) { h.pageArraySize = 6; }, eDwgFileNeedsRecovery},
      {"last page end differs", {}, [](auto& h) { h.lastPageEndPosition += 1; }, eDwgFileNeedsRecovery},
      {"last page number unknown", {}, [](auto& h) { h.lastPageNumber = 3; }, eDwgFileNeedsRecovery},
      {"section map page outside the array", {}, [](auto& h) { h.sectionMapPageNumber = 99; }, eInvalidIndex},
      {"page map position at another page", {}, [](auto& h) { h.pageMapPosition = 0x100; }, eDwgFileNeedsRecovery},
      {"page map position past the file", {}, [](auto& h) { h.pageMapPosition = 0x7FFFFF00; }, eUnexpectedEndOfFile},
      {"page array size larger than the file can hold",
       {},
       [](auto& h) { h.pageArraySize = 0xFFFFFFF0u; },
       eDwgFileNeedsRecovery},
      {"wrong identifier", {}, [](auto& h) { h.fileId[0] = 'X'; }, eDwgFileNeedsRecovery},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Sample s = makeSample({}, c.map, c.header);
    // A new controller for each case, so that what a failed read left behind cannot influence the
    // next one.
    OdDwgR18FileController controller;
    Bytes bytes = s.file;
    EXPECT_EQ(codeOf([&] { controller.readContainer(OdFlatMemStream::createOver(bytes.data(), bytes.size()).get()); }),
              c.expected);
  }
}

// Faults of system pages and section descriptions.
TEST_F(R18Container, FaultsOfSystemPagesAndDescriptions) {
  struct Case {
    const char* what;
    // Faults added here go through the builder, which writes them as part of a well-formed section
    // map, so it is the description itself that must be refused. Those of damage are made in the
    // finished bytes.
    std::function<void(R18FileBuilder&)> add;  // more sections
    std::function<void(Bytes&, const R18FileBuilder&)> damage;
    OdResult expected;
  };
  // The section map is the last page but one and the page map the last, so the position is counted
  // from the end and stays right however many data pages a case adds.
  auto sectionMapAt = [](const R18FileBuilder& b) { return b.positions[b.positions.size() - 2]; };
  // The damage cases rely on the layout of a system page: the type at offset 0, the decompressed
  // size at 4, the compressed size at 8 and the data from 20 on. A page size of 0 is refused only
  // when the section has bytes to lay out; an empty section may have it.
  const Case cases[] = {
      {"page size 0", [](R18FileBuilder& b) { b.addSection("Z", 10, 0, 2, 7, {}); }, {}, eDwgFileNeedsRecovery},
      {"empty section with page size 0", [](R18FileBuilder& b) { b.addSection("Z", 0, 0, 2, 7, {}); }, {}, eOk},
      {"records out of order",
       [](R18FileBuilder& b) {
         b.addSection("Z", 0x300, kPage, 2, 7, {{1, 9, kPage}, {2, 9, 0}});
       },
       {},
       eDwgFileNeedsRecovery},
      {"record of page 0",
       [](R18FileBuilder& b) {
         b.addSection("Z", 0x300, kPage, 2, 7, {{0, 9, 0}});
       },
       {},
       eDwgFileNeedsRecovery},
      {"total size beyond what the file can expand to",
       [](R18FileBuilder& b) { b.addSection("Z", 0x7FFFFFFFFFFFull, kPage, 2, 7, {}); },
       {},
       eDwgFileNeedsRecovery},
      {"section map checksum",
       {},
       [&](Bytes& f, const R18FileBuilder& b) { f[sectionMapAt(b) + 20] ^= 0x40; },
       eDwgFileNeedsRecovery},
      {"section map type",
       {},
       [&](Bytes& f, const R18FileBuilder& b) { f[sectionMapAt(b)] ^= 1; },
       eDwgFileNeedsRecovery},
      {"section map decompressed size beyond its data",
       {},
       [&](Bytes& f, const R18FileBuilder& b) { put32(f, sectionMapAt(b) + 4, 0x7FFFFFFF); },
       eDwgFileNeedsRecovery},
      {"section map compressed size beyond the file",
       {},
       [&](Bytes& f, const R18FileBuilder& b) { put32(f, sectionMapAt(b) + 8, 0x7FFFFFFF); },
       eUnexpectedEndOfFile},
      {"file cut inside the page map",
       {},
       [](Bytes& f, const R18FileBuilder&) { f.resize(f.size() - 0x3F0); },
       eUnexpectedEndOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    R18FileBuilder b;
    // A sound section in every file, so that only the fault of the case decides the result.
    const PageRecord p = b.addDataPage(1, pattern(0x40, 1), true, 0);
    b.addSection("A", 0x40, kPage, 2, 1, {p});
    if (c.add) c.add(b);
    Bytes f = b.build();
    if (c.damage) c.damage(f, b);
    OdDwgR18FileController controller;
    EXPECT_EQ(codeOf([&] { controller.readContainer(OdFlatMemStream::createOver(f.data(), f.size()).get()); }),
              c.expected);
  }
}

// Faults of data pages, found when a section's page is first read.
TEST_F(R18Container, FaultsOfDataPages) {
  struct Case {
    const char* what;
    std::function<void(Bytes&, size_t page)> damage;  // page: the file position of the data page
    // Serves as the page size and as the total size of the section, so each case has exactly one
    // page. With 0x80 the 0x100 bytes of content no longer fit into it.
    OdUInt32 pageSize;
    OdUInt32 encryption;
    OdUInt32 recordNumber;  // 0: the page's own
    OdUInt32 recordSize;  // 0: the page's own
    OdResult expected;
  };
  // Returns a function that changes the lowest bit of one byte of the page header. The offset is
  // captured by value because the result is kept in the table after the call has ended.
  auto flipHeader = [](size_t at) { return [at](Bytes& f, size_t page) { f[page + at] ^= 0x01; }; };
  // The offsets used are those of the type at 0, the data size at 8, the header checksum at 0x18
  // and the data checksum at 0x1C. Byte 40 lies behind the 0x20-byte header, in the stored data.
  const Case cases[] = {
      {"sound page", {}, kPage, 0, 0, 0, eOk},
      {"page type", flipHeader(0), kPage, 0, 0, 0, eDwgFileNeedsRecovery},
      {"header checksum", flipHeader(0x18), kPage, 0, 0, 0, eDwgFileNeedsRecovery},
      {"data checksum", flipHeader(0x1C), kPage, 0, 0, 0, eDwgFileNeedsRecovery},
      {"stored bytes", [](Bytes& f, size_t page) { f[page + 40] ^= 0x10; }, kPage, 0, 0, 0, eDwgFileNeedsRecovery},
      {"header data size disagrees with the record", flipHeader(8), kPage, 0, 0, 0, eDwgFileNeedsRecovery},
      {"record data size disagrees with the header", {}, kPage, 0, 0, 5, eDwgFileNeedsRecovery},
      {"decompresses to more than a page", {}, 0x80, 0, 0, 0, eInvalidInput},
      {"page number outside the map", {}, kPage, 0, 50, 0, eInvalidIndex},
      {"page number of an unused entry", {}, kPage, 0, 4, 0, eDwgFileNeedsRecovery},
      {"enciphered section without a cryptography service", {}, kPage, 1, 0, 0, eHostAppCannotDecryptData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    R18FileBuilder b;
    const Bytes content = pattern(kPage, 4);
    PageRecord p = b.addDataPage(1, content, true, 0);
    // Asked for before the record is altered, since the position belongs to the page's own number
    // and not to the false one that some cases put into the record.
    const size_t page = b.pagePosition(p.number);
    if (c.recordNumber) p.number = c.recordNumber;
    if (c.recordSize) p.dataSize = c.recordSize;
    b.addSection("S", c.pageSize, c.pageSize, 2, 1, {p}, c.encryption);
    // An array size of 5 makes number 4 an index inside the map that no page uses, while 50 lies
    // outside it. The two are told apart by their codes.
    Bytes f = b.build({}, [](OdDwgR18HeaderData& h) { h.pageArraySize = 5; });
    if (c.damage) c.damage(f, page);
    OdDwgR18FileController controller;
    // Not wrapped in codeOf: the maps must read without an error in every case, because a fault of
    // a data page may come up only when the page is read.
    controller.readContainer(OdFlatMemStream::createOver(f.data(), f.size()).get());
    OdDwgR18FileSectionPtr sec = controller.findSection(OD_T("S"));
    ASSERT_FALSE(sec.isNull());
    Bytes out(c.pageSize);
    EXPECT_EQ(codeOf([&] { sec->readBytes(out.data(), c.pageSize); }), c.expected);
    if (c.expected == eOk) {
      EXPECT_EQ(out, Bytes(content.begin(), content.begin() + c.pageSize));
    }
  }
}

// Recovery reads object after object from a damaged page: the page is read and checked once, and
// each later read fails with the same code without touching the file again.
TEST_F(R18Container, ADamagedPageIsReadOnceAndFailsEveryRead) {
  R18FileBuilder b;
  const PageRecord first = b.addDataPage(1, pattern(kPage, 5), true, 0);
  const PageRecord second = b.addDataPage(1, pattern(kPage, 6), true, kPage);
  b.addSection("S", 2 * kPage, kPage, 2, 1, {first, second});
  Bytes f = b.build();
  // Only the first page is damaged. The second must stay readable, to show that a failure is kept
  // for the page and not for the whole section.
  f[b.pagePosition(first.number) + 40] ^= 0x10;
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared loading" : "one reader");
    OdStaticRxObject<fileiotest::CountingStream> stream;
    stream.over(f.data(), f.size());
    OdDwgR18FileController controller;
    controller.readContainer(&stream);
    OdDwgR18FileSectionPtr section = controller.findSection(OD_T("S"));
    ASSERT_FALSE(section.isNull());
    // Held as a plain stream, so the same steps below run once on the section itself and once on a
    // helper that reads through it.
    OdSmartPtr<OdStreamBuf> reader = section;
    if (shared) {
      section->enableSharedLoading();
      reader = OdDwgR18PagedStreamMTHelper::createObject(section.get(), 0);
    }
    OdUInt8 byte = 0;
    size_t readsAfterFirst = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
      reader->seekTo(attempt, OdStreamBuf::kSeekFromStart);
      EXPECT_EQ(codeOf([&] { reader->readBytes(&byte, 1); }), eDwgFileNeedsRecovery);
      // The count up to here takes in the reading of the maps and the one load of the damaged
      // page. The two later attempts, at other offsets of the same page, must not raise it.
      if (attempt == 0) readsAfterFirst = stream.reads();
    }
    EXPECT_EQ(stream.reads(), readsAfterFirst);
    reader->seekTo(kPage, OdStreamBuf::kSeekFromStart);
    reader->readBytes(&byte, 1);
    EXPECT_EQ(byte, pattern(kPage, 6)[0]);
  }
}

}  // namespace

namespace {

class R18Registration : public DatabaseModuleFixture {};

TEST_F(R18Registration, StreamClassesComeAndGoWithTheModule) {
  ASSERT_NE(OdStreamWithCrc32::desc(), nullptr);
  ASSERT_NE(OdDwgR18PagedStream::desc(), nullptr);
  EXPECT_EQ(OdStreamWithCrc32::desc()->className(), OdString(OD_T("OdStreamWithCrc32")));
  EXPECT_EQ(OdDwgR18PagedStream::desc()->className(), OdString(OD_T("OdDwgR18PagedStream")));
  EXPECT_TRUE(OdDwgR18PagedStream::desc()->isDerivedFromClass(OdStreamBuf::desc()));
  // The classes are registered already by the module of the fixture, so a second registration is
  // an error.
  EXPECT_EQ(codeOf([] { OdDwgR18PagedStream::rxInit(); }), eExtendedError);

  OdUInt8 bytes[4] = {};
  OdStreamWithCrc32Ptr s = OdStreamWithCrc32::createOver(OdFlatMemStream::createOver(bytes, 4).get());
  EXPECT_TRUE(s->supportsInterface(OdStreamBuf::desc()));
  EXPECT_EQ(s->classDescriptor(), OdStreamWithCrc32::desc());
  // The stream is released while its class is still registered; the same goes for the module
  // reference of the fixture, which is given up before the module is dropped. Neither may be left
  // pointing at something the module has taken down.
  s = nullptr;

  m_module = nullptr;
  dynamicLinker()->dropModule(dbtest::moduleName());
  EXPECT_EQ(OdDwgR18PagedStream::desc(), nullptr);
  EXPECT_EQ(codeOf([] { OdStreamWithCrc32::rxUninit(); }), eNotInitializedYet);
  // Loaded again for the fixture's own tear-down.
  m_module = dynamicLinker()->findOrLoadModule(dbtest::moduleName(), false);
}

}  // namespace

}  // namespace fileio_r18_container_test
