// Auxiliary header, summary information and free-space records, the application-information
// defaults and the page padding, read from and written to memory streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/nongraphical/OdDbDatabaseSummaryInfo.h"
#include "fileio/dwg/OdDwgAppInfo.h"
#include "fileio/dwg/OdDwgAuxRecords.h"
#include "database/filers/OdDwgStreamClasses.h"
#include "fileio/dwg/OdDwgClassRegistration.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/rx/OdRxDictionary.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace fileio_dwg_aux_records_test {

namespace {

// Little-endian record bytes.
struct Bytes {
  std::vector<OdUInt8> data;
  Bytes& u8(OdUInt8 v) {
    data.push_back(v);
    return *this;
  }
  // The low byte goes first, and u32 sends its low half first in turn, so u32(0x12345678) appends
  // 78 56 34 12.
  Bytes& u16(OdUInt16 v) { return u8(OdUInt8(v)).u8(OdUInt8(v >> 8)); }
  Bytes& u32(OdUInt32 v) { return u16(OdUInt16(v)).u16(OdUInt16(v >> 16)); }
  // The short-text form of the test reader below: count with the terminating zero, then the bytes.
  Bytes& text(const std::string& t) {
    // The count is two bytes and includes the final zero: "Title" becomes 06 00, five letters and
    // 00, eight bytes in all, and an empty text becomes 01 00 00.
    u16(OdUInt16(t.size() + 1));
    for (char c : t) u8(OdUInt8(c));
    return u8(0);
  }
  OdFlatMemStreamPtr stream() { return OdFlatMemStream::createOver(data.data(), data.size()); }
};

// Reads back what Bytes::text writes, so the summary tests choose their own text encoding and the
// record reader only has to call readText once for each text.
class ShortTextReader : public OdDwgTextReader {
 public:
  OdString readText(OdStreamBuf* stream) override {
    OdUInt8 count[2];
    stream->readBytes(count, 2);
    const int n = count[0] | (count[1] << 8);
    std::string t;
    for (int i = 0; i < n; ++i) t += char(stream->readOneByte());
    // The counted zero was appended with the letters and is dropped here. A count of 0 leaves the
    // string empty, and pop_back on an empty string is undefined, hence the test.
    if (!t.empty()) t.pop_back();
    return OdString(t.c_str());
  }
};

class DwgAuxRecordsTest : public DatabaseModuleFixture {};

TEST_F(DwgAuxRecordsTest, AuxHeaderKeepsTwoValuesAndTakesTheWholeRecord) {
  Bytes b;
  // Four bytes more than the record needs, so the position check below tells a reader that stops
  // at the record's end from one that runs to the stream's end. The pattern changes from byte to
  // byte, so a value read from a wrong offset does not match.
  for (OdUInt32 i = 0; i < kDwgAuxHeaderSize + 4; ++i) b.u8(OdUInt8(i * 7 + 1));
  // Both values are stored low byte first at odd offsets, so they have to be put together from the
  // stream and not from an aligned layout.
  b.data[0x07] = 0x78, b.data[0x08] = 0x56, b.data[0x09] = 0x34, b.data[0x0A] = 0x12;
  b.data[0x53] = 0xEF, b.data[0x54] = 0xCD, b.data[0x55] = 0xAB, b.data[0x56] = 0x89;
  OdFlatMemStreamPtr s = b.stream();
  const OdDwgAuxHeader header = readDwgAuxHeader(s.get());
  EXPECT_EQ(header.valueAt07, 0x12345678u);
  EXPECT_EQ(header.valueAt53, 0x89ABCDEFu);
  EXPECT_EQ(s->currentPosition(), OdUInt64(kDwgAuxHeaderSize));
  EXPECT_EQ(kDwgAuxHeaderSize, 0x7Bu);

  Bytes shortRecord;
  // One byte less than a whole record, 122 of 123. Both values lie within those bytes, yet the
  // read must still throw.
  for (OdUInt32 i = 0; i + 1 < kDwgAuxHeaderSize; ++i) shortRecord.u8(0);
  EXPECT_THROW(readDwgAuxHeader(shortRecord.stream().get()), OdError);
}

// The stored count and the number of pairs written are separate, so a test can announce more pairs
// than the record holds.
Bytes summaryRecord(OdUInt16 count, int pairsPresent) {
  Bytes b;
  for (const char* t : {"Title", "Subject", "Author", "Keys", "Comments", "Saver", "Rev 3", "http://base"}) b.text(t);
  // Six 32-bit values stand between the eight texts and the 16-bit pair count. A reader that takes
  // too few or too many of them gets a wrong count.
  b.u32(1).u32(2).u32(2451545).u32(1000).u32(2451546).u32(2000).u16(count);
  for (int i = 0; i < pairsPresent; ++i) b.text("name" + std::to_string(i)).text("value" + std::to_string(i));
  return b;
}

TEST_F(DwgAuxRecordsTest, SummaryInfoIsStoredInTheDatabase) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  ShortTextReader reader;
  for (int pairs : {0, 2}) {
    SCOPED_TRACE(pairs);
    Bytes b = summaryRecord(OdUInt16(pairs), pairs);
    b.u8(0xEE);  // the next record
    OdFlatMemStreamPtr s = b.stream();
    readDwgSummaryInfo(s.get(), reader, db.get());
    EXPECT_EQ(s->currentPosition(), OdUInt64(b.data.size() - 1));
    OdDbDatabaseSummaryInfoPtr info = fetchSummaryInfo(db.get());
    EXPECT_EQ(info->title(), OdString(OD_T("Title")));
    EXPECT_EQ(info->subject(), OdString(OD_T("Subject")));
    EXPECT_EQ(info->author(), OdString(OD_T("Author")));
    EXPECT_EQ(info->keywords(), OdString(OD_T("Keys")));
    EXPECT_EQ(info->comments(), OdString(OD_T("Comments")));
    EXPECT_EQ(info->lastSavedBy(), OdString(OD_T("Saver")));
    EXPECT_EQ(info->revisionNumber(), OdString(OD_T("Rev 3")));
    EXPECT_EQ(info->hyperlinkBase(), OdString(OD_T("http://base")));
    // An assertion that ends the test, because customAt below must not be asked for a pair that
    // was never stored.
    ASSERT_EQ(info->customCount(), pairs);
    if (pairs) {
      OdString key, value;
      // Indexes start at 0, so 1 is the second and last pair. This also shows that the pairs keep
      // their order.
      info->customAt(1, key, value);
      EXPECT_EQ(key, OdString(OD_T("name1")));
      EXPECT_EQ(value, OdString(OD_T("value1")));
    }
  }
}

TEST_F(DwgAuxRecordsTest, ShortSummaryRecordFailsAndLeavesTheDatabaseAlone) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  ShortTextReader reader;
  // A count far beyond the pairs that follow.
  Bytes b = summaryRecord(0xFFFF, 1);
  // The eight texts are intact and read before the data runs out. The title must still be empty
  // afterwards, so nothing may reach the database until the whole record has been read.
  EXPECT_THROW(readDwgSummaryInfo(b.stream().get(), reader, db.get()), OdError);
  OdDbDatabaseSummaryInfoPtr info = fetchSummaryInfo(db.get());
  EXPECT_TRUE(info->title().isEmpty());
  EXPECT_EQ(info->customCount(), 0);
}

TEST_F(DwgAuxRecordsTest, FreeSpaceRecordKeepsItsValueAndSkipsThePairs) {
  for (OdUInt8 n : {OdUInt8(0), OdUInt8(3)}) {
    SCOPED_TRACE(int(n));
    Bytes b;
    // The fifth 32-bit value is the one returned; a one-byte pair count follows, then two 32-bit
    // values for each pair. With n = 3 the record takes 20 + 1 + 24 = 45 bytes, and the 0x55 after
    // it must stay unread.
    b.u32(1).u32(2).u32(2451545).u32(0).u32(0xCAFEF00D).u8(n);
    for (int i = 0; i < n; ++i) b.u32(i).u32(i + 100);
    b.u8(0x55);
    OdFlatMemStreamPtr s = b.stream();
    EXPECT_EQ(readDwgFreeSpaceInfo(s.get()), 0xCAFEF00Du);
    EXPECT_EQ(s->currentPosition(), OdUInt64(b.data.size() - 1));
  }
  Bytes truncated;
  // Two pairs need 16 bytes but only 12 follow, so the second pair breaks off halfway. Skipping
  // pairs must fail too when the data ends.
  truncated.u32(1).u32(2).u32(3).u32(4).u32(5).u8(2).u32(1).u32(2).u32(3);
  EXPECT_THROW(readDwgFreeSpaceInfo(truncated.stream().get()), OdError);
}

TEST_F(DwgAuxRecordsTest, AppInfoDefaults) {
  OdDwgAppInfo info;
  // A checksum byte is set beforehand so that the loop below proves initDefaults clears the
  // checksums, not merely that a new object starts with zeros.
  info.checksums[1][5] = 9;
  info.initDefaults();
  EXPECT_EQ(info.classVersion, 2);
  EXPECT_EQ(info.name, OdString(OD_T("AppInfoDataList")));
  EXPECT_EQ(info.formatVersion, 3);
  // 2307 is 0x0903: bytes 3, 9, 0, 0.
  EXPECT_EQ(info.versionText, OdString(OD_T("3.9.0.0")));
  EXPECT_EQ(info.productText,
            OdString(OD_T("<ProductInformation name =\"Corvane(R).NET for .dwg files\" build_version=\"0.0\" ")
                         OD_T("registry_version=\"3.9\" install_id_string=\"Halvern\" registry_localeID=\"1033\"/>")));
  EXPECT_NE(info.comment.indexOfText(OD_T("Halvern")), -1);
  for (const auto& sum : info.checksums)
    for (OdUInt8 byte : sum) {
      EXPECT_EQ(byte, 0);
    }

  // The bytes are taken from the lowest up: 1, 2, 3, 4. The first two form the registry version
  // and the last two the build version. The second call on the same object must replace the
  // earlier texts.
  info.initDefaults(0x04030201u);
  EXPECT_EQ(info.versionText, OdString(OD_T("1.2.3.4")));
  EXPECT_NE(info.productText.indexOfText(OD_T("build_version=\"3.4\" registry_version=\"1.2\"")), -1);
}

TEST_F(DwgAuxRecordsTest, PaddingFillsToTheNextMultiple) {
  // As long as the largest block below; the longest padding needed is 31 bytes, from 1 to 32 or
  // from 33 to 64.
  const OdUInt8 fill[32] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
                            0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
                            0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  const struct {
    OdUInt32 start, block;
    // A start already on a multiple gets no padding, 0 included. A block of 1 fits every length,
    // and a block of 0 has no multiples and must leave the length at 7.
    OdUInt64 end;
  } cases[] = {{0, 32, 0}, {1, 32, 32}, {31, 32, 32}, {32, 32, 32}, {33, 32, 64}, {5, 1, 5}, {7, 0, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << "/" << c.block);
    OdMemoryStreamPtr s = OdMemoryStream::createWithPageSize(2048);
    for (OdUInt32 i = 0; i < c.start; ++i) s->writeOneByte(0x11);
    EXPECT_EQ(padStreamToMultiple(s.get(), c.block, fill), c.end);
    EXPECT_EQ(s->streamLength(), c.end);
    // Without padding the last byte is a 0x11 of the test's own, and for a start of 0 there is no
    // byte to read at all.
    if (c.end > c.start) {
      s->seekTo(OdInt64(c.end - 1), OdStreamBuf::kSeekFromStart);
      EXPECT_EQ(s->readOneByte(), 0xAA);
    }
  }
}

// The parent's name of a registered class, or "" when the class is not registered.
std::string parentOf(const char* name) {
  OdRxObjectPtr found = classDictionary()->itemByKey(OdString(name));
  if (found.isNull()) return "";
  OdRxClass* parent = static_cast<OdRxClass*>(found.get())->parentClass();
  std::string out;
  // A registered class without a parent gives "(none)", which keeps it apart from the empty result
  // for an unregistered one.
  const OdString text = parent ? parent->className() : OdString();
  for (int i = 0; i < text.getLength(); ++i) out += char(text.codeUnitAt(i));
  return out.empty() ? "(none)" : out;
}

TEST_F(DwgAuxRecordsTest, FileClassesAreRegisteredOnceWithTheirParents) {
  const struct {
    const char* name;
    const char* parent;
  } cases[] = {
      {"OdDwgStream", "OdDbDwgFiler"},
      {"OdDwgFileStream", "OdDwgStream"},
      {"OdDwgFileSplitStream", "OdDwgFileStream"},
      {"OdDwgR21FileSplitStream", "OdDwgFileSplitStream"},
      {"OdDwgR24FileSplitStream", "OdDwgR21FileSplitStream"},
      {"OdDwgR18FileWriter", "OdDwgFileWriter"},
      {"OdDwgR24FileWriter", "OdDwgR18FileWriter"},
      {"OdDwgR27FileWriter", "OdDwgR24FileWriter"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parentOf(c.name), c.parent) << c.name;
  }
  // Checks only that the class is registered, whatever its parent.
  EXPECT_NE(parentOf("OdDwgFileWriter"), "");

  // Turns a thrown OdError into its code and a normal return into 0, so success and failure
  // compare alike.
  auto codeOf = [](void (*call)()) {
    try {
      call();
    } catch (const OdError& error) {
      return int(error.code());
    }
    return 0;
  };
  // The writers are the file layer's, the streams the database's.
  EXPECT_EQ(codeOf(odDwgRegisterFileClasses), 312);
  EXPECT_EQ(codeOf(odDwgRegisterStreamClasses), 312);
  // The writers are removed first, and the stream classes must survive that, as the next two
  // checks show.
  EXPECT_EQ(codeOf(odDwgUnregisterFileClasses), 0);
  EXPECT_EQ(parentOf("OdDwgR27FileWriter"), "");
  EXPECT_EQ(parentOf("OdDwgFileStream"), "OdDwgStream");
  EXPECT_EQ(codeOf(odDwgUnregisterStreamClasses), 0);
  EXPECT_EQ(parentOf("OdDwgFileStream"), "");
  // A second removal is an error with a code of its own, unlike the 312 of a second registration.
  EXPECT_EQ(codeOf(odDwgUnregisterFileClasses), 254);
  EXPECT_EQ(codeOf(odDwgUnregisterStreamClasses), 254);
  // The module removes them again.
  EXPECT_EQ(codeOf(odDwgRegisterStreamClasses), 0);
  // Registered in the reverse order of removal, streams before writers, which leaves the shared
  // class dictionary as the test found it.
  EXPECT_EQ(codeOf(odDwgRegisterFileClasses), 0);
  EXPECT_EQ(parentOf("OdDwgR27FileWriter"), "OdDwgR24FileWriter");
}

}  // namespace

}  // namespace fileio_dwg_aux_records_test
