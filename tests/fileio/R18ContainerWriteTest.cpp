// Writing the paged DWG container: section streams written page by page and read back through
// their descriptions, the header block encoded and decoded, and whole drawings written as R2004,
// R2010 and R2013 files whose maps and sections the reader takes.
#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "fileio/dwg/r18/OdDwgR18Checksum.h"
#include "fileio/dwg/r18/OdDwgR18FileController.h"
#include "fileio/dwg/r18/OdDwgR18FileSection.h"
#include "fileio/dwg/r21/OdDwgR21FileController.h"
#include "fileio/dwg/r21/OdDwgR21FileSection.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/streams/OdMemoryStream.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/support/TestText.h"

namespace fileio_r18_container_write_test {

namespace {

using Bytes = std::vector<OdUInt8>;

// About a third of the bytes are random and the others form short runs, so compression has some
// effect but not everywhere. The result depends only on size and seed: the compressed and the
// uncompressed case with 0x205 bytes and seed 1 hold the same data.
Bytes pattern(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<OdUInt8>(gen() % 3 == 0 ? gen() : i / 16);
  return b;
}

// Non-zero bytes whose checksum from seed 0 is 0: 256 bytes of 255 and one of 241 add up to the
// modulus, and one byte of 255 moved away from the end sets the weighted sum to 0 as well.
Bytes zeroChecksumBytes(std::size_t& length) {
  constexpr OdUInt64 kMod = 65521;
  // One full modulus plus some room. The byte moved below goes at most 65520 places towards the
  // front, so it ends up at index 600 or higher and never before the start.
  length = kMod + 600;
  Bytes b(length, 0);
  // 256 * 255 is 65280, and the 241 put in front of them makes 65521, so the plain sum is 0 modulo
  // kMod. Everything before these bytes is zero.
  for (std::size_t i = 0; i < 256; ++i) b[length - 1 - i] = 255;
  b[length - 257] = 241;
  const OdUInt64 s2 = computeAdler32(0, b.data(), b.size()) >> 16;
  // Found by counting up. As 65521 is prime, 255 has an inverse below it and the search ends.
  OdUInt64 inverse = 1;
  while (inverse * 255 % kMod != 1) ++inverse;
  // Moving the last byte d places earlier adds 255 * d to the weighted sum.
  const OdUInt64 d = (kMod - s2) % kMod * inverse % kMod;
  // Taking the byte away here and putting it back d places earlier leaves the plain sum as it was
  // and changes only the weighted one. d was solved from s2 + 255 * d = 0 modulo kMod, so both
  // halves of the checksum become 0.
  b[length - 1] = 0;
  b[length - 1 - d] = 255;
  return b;
}

// Each test gets an empty database from the base fixture and a controller that writes its pages
// into a file in memory. Tests of whole drawings use the database, those of single sections the
// controller.
class R18ContainerWrite : public NewDatabaseFixture {
 protected:
  // A controller over a new file whose first page comes after the file header area.
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    m_file = OdMemoryStream::createWithPageSize(4096);
    const Bytes area(0x100, 0);
    m_file->writeBytes(area.data(), static_cast<OdUInt32>(area.size()));
    m_controller.setFileStream(m_file.get());
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the controller gives up the stream before the base fixture takes
    // down what it had set up.
    m_controller.setFileStream(nullptr);
    NewDatabaseFixture::TearDown();
  }

  OdMemoryStreamPtr m_file;
  OdDwgR18FileController m_controller;
};

// Sections written and read again through their description, as the section map carries it.
TEST_F(R18ContainerWrite, SectionsReadBackThroughTheirDescriptions) {
  std::size_t zeroSumLength = 0;
  const Bytes zeroSum = zeroChecksumBytes(zeroSumLength);
  // Checks the constructed data itself first. If the checksum were not 0, the case that uses it
  // would pass without testing anything.
  ASSERT_EQ(computeAdler32(0, zeroSum.data(), zeroSum.size()), 0u);
  // The second page, from 0x100 to 0x180, holds nothing but zeros. It gets no record, yet the
  // section must keep its length of 0x180 and read back with the zeros.
  Bytes zerosAtEnd = pattern(0x100, 7);
  zerosAtEnd.resize(0x180, 0);
  struct Case {
    const char* what;
    Bytes data;
    OdUInt32 pageSize;
    bool compressed;
    // The number of page records in the description. It can be lower than the number of pages the
    // data covers, because pages of zeros are left out.
    OdUInt32 storedPages;
  };
  // 0x205 bytes in pages of 0x100 give two full pages and one of 5 bytes. The case with checksum 0
  // uses its whole length as page size, so it is one page, and it must not be taken for a page of
  // zeros merely because its checksum looks like one.
  const Case cases[] = {
      {"three pages, the last one short", pattern(0x205, 1), 0x100, true, 3},
      {"the same stored as it is", pattern(0x205, 1), 0x100, false, 3},
      {"one page exactly", pattern(0x100, 2), 0x100, true, 1},
      {"a last page of zeros is not stored", zerosAtEnd, 0x100, true, 1},
      {"a page of non-zero bytes whose checksum is 0 is stored", zeroSum, OdUInt32(zeroSumLength), true, 1},
      {"nothing written", Bytes(), 0x100, true, 0},
  };
  // All cases write into the same file through the same controller, so each section takes an id of
  // its own.
  OdUInt32 id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDwgR18FileSectionPtr written = OdDwgR18FileSection::createObject(&m_controller);
    written->beginWriting(c.pageSize, c.compressed, id++);
    if (!c.data.empty()) written->writeBytes(c.data.data(), static_cast<OdUInt32>(c.data.size()));
    // Ends the section at the position reached. The description is written after this, when the
    // last page, which may be short, is accounted for.
    written->truncateHere();
    EXPECT_EQ(written->streamLength(), c.data.size());
    OdArray<OdUInt8> map;
    written->writeDescription(map, OdString(OD_T("AcDb:Test")));
    // The fixed part of a description takes 0x60 bytes and each page record 16 more, so three
    // stored pages give 0x90. The size is checked first because the subtraction is unsigned and
    // would wrap for a shorter result.
    ASSERT_GE(map.size(), 0x60u);
    EXPECT_EQ((map.size() - 0x60) / 16, c.storedPages);

    // The second section shares only the controller with the first one. It learns its size, name
    // and pages from the description and finds the pages through what the controller noted while
    // they were written; no file header or map is needed for that.
    OdDwgR18FileSectionPtr read = OdDwgR18FileSection::createObject(&m_controller);
    read->readDescription(OdFlatMemStream::createOver(map.asArrayPtr(), map.size()).get());
    EXPECT_EQ(read->name(), OdString(OD_T("AcDb:Test")));
    ASSERT_EQ(read->streamLength(), c.data.size());
    Bytes back(c.data.size());
    if (!back.empty()) read->readBytes(back.data(), static_cast<OdUInt32>(back.size()));
    EXPECT_EQ(back, c.data);
  }
}

// Written bytes are in the file already: a section takes bytes at its end only.
TEST_F(R18ContainerWrite, WritingOnlyAtTheEnd) {
  OdDwgR18FileSectionPtr section = OdDwgR18FileSection::createObject(&m_controller);
  const Bytes data = pattern(0x150, 3);
  EXPECT_EQ(dbtest::codeOf([&] { section->writeBytes(data.data(), 4); }), eNotApplicable);  // not made for writing
  // The page size of 16 is refused. The refusal leaves the section unused, and the proper call on
  // the next line can still start it.
  EXPECT_EQ(dbtest::codeOf([&] { section->beginWriting(16, true, 1); }), eInvalidInput);
  section->beginWriting(0x100, true, 1);
  section->writeBytes(data.data(), static_cast<OdUInt32>(data.size()));
  // Moving back into written bytes is allowed; it is the write there that is refused. After a seek
  // to the end the section accepts bytes again.
  section->seekTo(0x10, OdStreamBuf::kSeekFromStart);
  EXPECT_EQ(dbtest::codeOf([&] { section->writeOneByte(1); }), eNotApplicable);
  section->seekTo(0, OdStreamBuf::kSeekFromEnd);
  section->writeOneByte(0x5A);
  section->truncateHere();
  // 0x150 bytes and the one written at the end make 0x151. The refused byte has not been counted.
  EXPECT_EQ(section->streamLength(), data.size() + 1);
}

// The header block a writer encodes decodes to the same fields.
TEST_F(R18ContainerWrite, HeaderBlockEncodesAndDecodes) {
  OdDwgR18HeaderData data;
  data.unknown24 = 1;
  data.lastPageNumber = 12;
  data.lastPageEndPosition = 0x12340;
  data.secondHeaderPosition = 0x12440;
  data.sectionPageCount = 12;
  data.pageMapPageNumber = 12;
  data.pageMapPosition = 0x12200;
  data.sectionMapPageNumber = 11;
  data.pageArraySize = 12;
  OdUInt8 block[kR18HeaderBlockSize];
  // The positions and numbers are made up and match nothing in the file, so the block must carry
  // them just as they are given.
  m_controller.encodeHeaderBlock(data, block);
  OdDwgR18HeaderData back;
  decodeR18HeaderBlock(block, m_controller.headerMask(), back);
  EXPECT_EQ(back.lastPageNumber, 12u);
  EXPECT_EQ(back.lastPageEndPosition, 0x12340u);
  EXPECT_EQ(back.secondHeaderPosition, 0x12440u);
  EXPECT_EQ(back.pageMapPageNumber, 12u);
  EXPECT_EQ(back.pageMapPosition, 0x12200u);
  EXPECT_EQ(back.sectionMapPageNumber, 11u);
  EXPECT_EQ(back.pageArraySize, 12u);
  EXPECT_EQ(back.unknown24, 1u);
  // A byte in the middle of the block, ahead of the CRC, so the fields no longer agree with it.
  block[0x30] ^= 1;
  try {
    decodeR18HeaderBlock(block, m_controller.headerMask(), back);
    ADD_FAILURE() << "a damaged block decoded";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eCRCDoesNotMatch);
  }
}

// A new drawing written in each paged version: the maps read, the named sections are there, and a
// damaged page of the objects fails the load as one that needs recovery.
TEST_F(R18ContainerWrite, DrawingsOfEachPagedVersionHaveTheirSections) {
  struct Case {
    int version;
    const char* text;
  };
  const Case cases[] = {
      {OdDb::kDwgVersionR2004, "AC1018"}, {OdDb::kDwgVersionR2010, "AC1024"}, {OdDb::kDwgVersionR2013, "AC1027"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The same database is written again for each version, so writing must leave it fit for the
    // next round.
    std::string written = dbtest::writeDrawingBytes(m_db.get(), 0, c.version);
    ASSERT_GT(written.size(), 0x100u);
    EXPECT_EQ(written.compare(0, 6, c.text), 0);
    OdDwgR18FileController reader;
    reader.readContainer(OdFlatMemStream::createOver(written.data(), written.size()).get());
    for (const char16_t* name : {u"AcDb:Header", u"AcDb:Classes", u"AcDb:Handles", u"AcDb:AcDbObjects",
                                 u"AcDb:Template", u"AcDb:AuxHeader", u"AcDb:SummaryInfo", u"AcDb:Preview"}) {
      OdDwgR18FileSectionPtr section = reader.findSection(OdString(name));
      ASSERT_FALSE(section.isNull());
      EXPECT_GT(section->streamLength(), 0u);
    }
    // The objects section opens with its marker.
    OdDwgR18FileSectionPtr objects = reader.findSection(OdString(u"AcDb:AcDbObjects"));
    OdUInt8 marker[4] = {};
    // The section is read from its start as it comes from findSection. Four bytes are taken, of
    // which the first two are compared.
    objects->readBytes(marker, 4);
    EXPECT_EQ(marker[0], 0xCA);
    EXPECT_EQ(marker[1], 0x0D);

    // The first stored page of the objects: one byte of its data changed.
    const OdDwgR18SectionPage& first = objects->pages()[0];
    // The page map gives the place of the page, 0x20 skips its header and half the stored size
    // leads to the middle of the data. With a stored size of 0x200, for example, that is 0x120
    // bytes after the start of the page.
    const OdUInt64 at = reader.pageMap()[first.pageNumber].filePosition + 0x20 + first.dataSize / 2;
    // The string is changed in place and the stream of the reader lies over it, so nothing more is
    // read through that reader from here on.
    written[static_cast<std::size_t>(at)] = static_cast<char>(written[static_cast<std::size_t>(at)] ^ 0x40);
    try {
      dbtest::loadDrawingBytes(written);
      ADD_FAILURE() << "a damaged page loaded";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eDwgFileNeedsRecovery);
    }
  }
}

// R2007 sections written page by page into codewords and read back through their descriptions.
TEST_F(R18ContainerWrite, R21SectionsReadBackThroughTheirDescriptions) {
  // Purely random bytes, unlike those of pattern, so compression cannot gain anything and the
  // pages have to be stored as they are although it was asked for.
  std::mt19937 gen(5);
  Bytes noise(0x900);
  for (OdUInt8& b : noise) b = static_cast<OdUInt8>(gen());
  struct Case {
    const char* what;
    Bytes data;
    OdUInt64 pageSize;
    bool compress;
    std::size_t pages;
  };
  // The page counts follow from the sizes: 0x505 bytes in pages of 0x200 leave 0x105 for the
  // third, and the 0x900 bytes of noise in pages of 0x400 leave 0x100.
  const Case cases[] = {
      {"three pages compressed, the last short", pattern(0x505, 4), 0x200, true, 3},
      {"bytes that do not compress are stored as they are", noise, 0x400, true, 3},
      {"stored without compression", pattern(0x80, 5), 0x100, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDwgR21FileController controller;
    OdDwgR21FileSectionPtr written = OdDwgR21FileSection::createObject(&controller);
    written->beginWriting(c.pageSize, c.compress);
    written->writeBytes(c.data.data(), static_cast<OdUInt32>(c.data.size()));
    written->truncateHere();
    ASSERT_EQ(written->pages().size(), c.pages);
    // The stored size is the padded one, a multiple of 32 bytes, whatever the length of the data.
    // The compressed size keeps the exact count.
    for (const OdDwgR21SectionPage& page : written->pages()) EXPECT_EQ(page.storedSize % 32, 0u);
    if (!c.compress) {
      EXPECT_EQ(written->pages()[0].compressedSize, c.data.size());
    }
    std::vector<OdUInt8> map;
    written->writeDescription(map, OdString(OD_T("AcDb:Test")));

    // The controller collects the written pages in memory, without the part of the file in front
    // of them. Filling that part with zeros puts the pages at the file positions at which the
    // controller looks for them when reading.
    std::string file(OdDwgR21FileController::kPageAreaStart, '\0');
    file.append(controller.writtenPages().begin(), controller.writtenPages().end());
    controller.setFileStream(OdFlatMemStream::createOver(file.data(), file.size()).get());
    OdDwgR21FileSectionPtr read = OdDwgR21FileSection::createObject(&controller);
    OdFlatMemStreamPtr mapStream = OdFlatMemStream::createOver(map.data(), map.size());
    read->readDescription(*mapStream);
    EXPECT_EQ(read->name(), OdString(OD_T("AcDb:Test")));
    ASSERT_EQ(read->streamLength(), c.data.size());
    Bytes back(c.data.size());
    read->readBytes(back.data(), static_cast<OdUInt32>(back.size()));
    EXPECT_EQ(back, c.data);
    // The string under the stream was declared after the controller and is destroyed before it, so
    // the stream is taken away while its bytes still exist.
    controller.setFileStream(nullptr);
  }
}

// Threads that each read a section through their own helper get the bytes of a single reader,
// every page loaded once whoever asks first.
TEST_F(R18ContainerWrite, HelpersOfSeveralThreadsShareThePages) {
  std::string bytes = corpus::bytesOf("libopencad_24127_circles_128_lines.dwg");
  if (bytes.empty()) GTEST_SKIP() << "no shared drawings";
  OdDbDatabasePtr db = dbtest::loadDrawingBytes(bytes);
  std::string written = dbtest::writeDrawingBytes(db.get(), 0, OdDb::kDwgVersionR2004);
  OdStreamBufPtr file = OdFlatMemStream::createOver(written.data(), written.size());

  OdDwgR18FileController single;
  single.readContainer(file.get());
  OdDwgR18FileSectionPtr plain = single.findSection(OdString(u"AcDb:AcDbObjects"));
  ASSERT_FALSE(plain.isNull());
  // With only a few pages the threads would hardly meet while loading. This keeps the test from
  // passing on a file too small to show anything.
  ASSERT_GT(plain->pages().size(), 8u);
  Bytes expected(static_cast<std::size_t>(plain->totalSize()));
  plain->readBytes(expected.data(), static_cast<OdUInt32>(expected.size()));

  OdDwgR18FileController shared;
  // A second controller over the same bytes, on which no page has been loaded yet, so that the
  // threads have to load them themselves.
  shared.readContainer(OdFlatMemStream::createOver(written.data(), written.size()).get());
  OdDwgR18FileSectionPtr objects = shared.findSection(OdString(u"AcDb:AcDbObjects"));
  // Must come before the first helper is made and before the threads start, as it changes how the
  // section loads its pages.
  objects->enableSharedLoading();
  constexpr int kThreads = 4;
  std::vector<Bytes> got(kThreads);
  // One element for each thread, written without a lock. The type is int because neighbouring
  // elements of a vector of bool share storage, and writing them from several threads would be a
  // data race.
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      try {
        // The helper keeps a read position, so each thread needs its own; the section behind it is
        // the shared part.
        OdSmartPtr<OdDwgR18PagedStreamMTHelper> helper = OdDwgR18PagedStreamMTHelper::createObject(objects.get(), t);
        Bytes out(expected.size());
        std::mt19937 gen(static_cast<unsigned>(t) + 1u);
        // From the end backwards in uneven pieces, so that the threads meet on pages.
        OdUInt64 end = out.size();
        while (end > 0) {
          // Between 1 and 0x9000 bytes, but never more than what is left, so the pieces cover the
          // section without a gap and end exactly at 0. With 0x5000 bytes left and a draw of
          // 0x9000, the piece is 0x5000 and the loop ends. Each thread has its own seed and so
          // cuts at different places.
          const OdUInt64 piece = std::min<OdUInt64>(end, 1 + gen() % 0x9000);
          helper->seekTo(static_cast<OdInt64>(end - piece), OdStreamBuf::kSeekFromStart);
          helper->readBytes(out.data() + (end - piece), static_cast<OdUInt32>(piece));
          end -= piece;
        }
        got[t] = std::move(out);
      } catch (...) {
        // An exception that left the thread's function would end the whole process. It is counted
        // here instead and reported by the main thread after the join.
        ++failures[t];
      }
    });
  }
  // The results may be read only after all threads have been joined, which also makes their writes
  // visible here.
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failures[t], 0) << "thread " << t;
    EXPECT_TRUE(got[t] == expected) << "thread " << t;
  }
  OdSmartPtr<OdDwgR18PagedStreamMTHelper> helper = OdDwgR18PagedStreamMTHelper::createObject(objects.get(), 0);
  EXPECT_EQ(dbtest::codeOf([&] { helper->writeOneByte(1); }), eUnsupportedMethod);
}

// The same for the codeword pages of an R2007 file; a page read before sharing began is shared
// as it is.
TEST_F(R18ContainerWrite, HelpersOfSeveralThreadsShareTheCodewordPages) {
  std::string bytes = corpus::bytesOf("libopencad_24127_circles_128_lines.dwg");
  if (bytes.empty()) GTEST_SKIP() << "no shared drawings";
  OdDbDatabasePtr db = dbtest::loadDrawingBytes(bytes);
  std::string written = dbtest::writeDrawingBytes(db.get(), 0, OdDb::kDwgVersionR2007);

  OdDwgR21FileController single;
  single.setFileStream(OdFlatMemStream::createOver(written.data(), written.size()).get());
  single.readFileHeader();
  OdDwgR21FileSectionPtr plain = single.findSection(OdString(u"AcDb:AcDbObjects"));
  ASSERT_FALSE(plain.isNull());
  ASSERT_GT(plain->pages().size(), 8u);
  Bytes expected(static_cast<std::size_t>(plain->streamLength()));
  plain->readBytes(expected.data(), static_cast<OdUInt32>(expected.size()));
  single.setFileStream(nullptr);

  OdDwgR21FileController shared;
  shared.setFileStream(OdFlatMemStream::createOver(written.data(), written.size()).get());
  shared.readFileHeader();
  OdDwgR21FileSectionPtr objects = shared.findSection(OdString(u"AcDb:AcDbObjects"));
  Bytes first(16);
  // Loads the beginning of the section in the ordinary way, before sharing is switched on, so the
  // threads meet a page that is already in memory next to pages that are not.
  objects->readBytes(first.data(), 16);
  objects->enableSharedLoading();
  constexpr int kThreads = 4;
  std::vector<Bytes> got(kThreads);
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      try {
        OdSmartPtr<OdDwgR21PagedStreamMTHelper> helper = OdDwgR21PagedStreamMTHelper::createObject(objects.get(), t);
        Bytes out(expected.size());
        // Other seeds than in the R2004 test, again different for each thread, so that the threads
        // ask for the pages in pieces that do not line up.
        std::mt19937 gen(static_cast<unsigned>(t) + 7u);
        OdUInt64 end = out.size();
        while (end > 0) {
          const OdUInt64 piece = std::min<OdUInt64>(end, 1 + gen() % 0x9000);
          helper->seekTo(static_cast<OdInt64>(end - piece), OdStreamBuf::kSeekFromStart);
          helper->readBytes(out.data() + (end - piece), static_cast<OdUInt32>(piece));
          end -= piece;
        }
        got[t] = std::move(out);
      } catch (...) {
        ++failures[t];
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failures[t], 0) << "thread " << t;
    EXPECT_TRUE(got[t] == expected) << "thread " << t;
  }
  OdSmartPtr<OdDwgR21PagedStreamMTHelper> helper = OdDwgR21PagedStreamMTHelper::createObject(objects.get(), 0);
  EXPECT_EQ(dbtest::codeOf([&] { helper->writeOneByte(1); }), eUnsupportedMethod);
  // The helper keeps to the same limits as a section read directly: a seek past the end is
  // refused, the last two bytes can be read from an offset of -2, and after them the stream is at
  // its end and a further read fails.
  EXPECT_EQ(dbtest::codeOf([&] { helper->seekTo(1, OdStreamBuf::kSeekFromEnd); }), eUnexpectedEndOfFile);
  helper->seekTo(-2, OdStreamBuf::kSeekFromEnd);
  Bytes tail(2);
  helper->readBytes(tail.data(), 2);
  EXPECT_TRUE(helper->isAtEnd());
  EXPECT_EQ(dbtest::codeOf([&] { helper->readOneByte(); }), eUnexpectedEndOfFile);
  shared.setFileStream(nullptr);
}

// A new drawing written as R2007: the container reads with its sections; a byte damaged in a page
// of the objects is corrected by its codeword, while many damaged bytes fail a check.
TEST_F(R18ContainerWrite, DrawingsOfR2007HaveTheirSectionsInCodewords) {
  std::string written = dbtest::writeDrawingBytes(m_db.get(), 0, OdDb::kDwgVersionR2007);
  ASSERT_GT(written.size(), 0x480u);
  EXPECT_EQ(written.compare(0, 6, "AC1021"), 0);
  OdUInt64 objectsAt = 0;
  {
    OdDwgR21FileController reader;
    reader.setFileStream(OdFlatMemStream::createOver(written.data(), written.size()).get());
    reader.readFileHeader();
    for (const char16_t* name : {u"AcDb:Header", u"AcDb:Classes", u"AcDb:Handles", u"AcDb:AcDbObjects",
                                 u"AcDb:Template", u"AcDb:AuxHeader", u"AcDb:SummaryInfo"}) {
      OdDwgR21FileSectionPtr section = reader.findSection(OdString(name));
      ASSERT_FALSE(section.isNull());
      EXPECT_GT(section->streamLength(), 0u);
    }
    OdDwgR21FileSectionPtr objects = reader.findSection(OdString(u"AcDb:AcDbObjects"));
    ASSERT_FALSE(objects->pages().empty());
    // The only thing kept from this block. The position is needed for the damage below, and the
    // reader is gone by then.
    objectsAt = reader.pageFilePosition(objects->pages()[0].id);
    reader.setFileStream(nullptr);
  }
  struct Case {
    const char* what;
    int damagedBytes;
    bool loads;
  };
  const Case cases[] = {{"one byte", 1, true}, {"a run of bytes", 600, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new copy for each case, so the damage of one does not add to that of the next.
    std::string damaged = written;
    for (int i = 0; i < c.damagedBytes; ++i) {
      // Begins at the fourth byte of the page: a run of 600 changes the bytes 3 to 602 after its
      // start. The test on the next line keeps the run from going past the end of the file.
      const std::size_t at = static_cast<std::size_t>(objectsAt) + 3 + static_cast<std::size_t>(i);
      if (at < damaged.size()) damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
    }
    bool loaded = false;
    try {
      // Stays false if the load throws an OdError or gives no database; both count as not loaded.
      // An exception of another type is not caught and fails the test.
      loaded = !dbtest::loadDrawingBytes(damaged).isNull();
    } catch (const OdError&) {
    }
    EXPECT_EQ(loaded, c.loads);
  }
}

}  // namespace

}  // namespace fileio_r18_container_write_test
