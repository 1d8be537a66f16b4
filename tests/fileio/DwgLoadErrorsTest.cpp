// Dispatch by signature and the errors of the R13 to R15 file structure, on small crafted files
// (and on a damaged copy of a real drawing where a whole object record is needed).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdStubBTree.h"
#include "fileio/dxf/OdDbDxfLoader.h"
#include "fileio/dwg/OdDbLoadDispatch.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/support/SharedDrawings.h"

namespace fileio_dwg_load_errors_test {

namespace {

using Bytes = std::vector<OdUInt8>;

// Counts the checksum findings that a recovery reports.
class RecoveryFindings : public OdDbAuditInfo {
 public:
  void reportNamedError(const OdString&, const OdString& value, const OdString&, const OdString&) override {
    if (value.indexOfText(OD_T("CRC does not match")) >= 0) ++crcFindings;
  }
  int crcFindings = 0;
};

void put16(Bytes& b, OdUInt16 v) {
  b.push_back(static_cast<OdUInt8>(v));
  b.push_back(static_cast<OdUInt8>(v >> 8));
}
void put32(Bytes& b, OdUInt32 v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<OdUInt8>(v >> (8 * i)));
}

struct Locator {
  OdUInt8 number;
  OdUInt32 address;
  OdUInt32 size;
};

// The fixed file header of an R13 to R15 file with its locator records and checksum.
Bytes fileHeader(const char* version, const std::vector<Locator>& locators, bool applyXor = true) {
  Bytes b(version, version + 6);
  b.insert(b.end(), 5, 0);
  b.push_back(0);  // maintenance version
  b.push_back(0);  // not used
  put32(b, 0);  // preview address
  b.push_back(0);  // application version
  b.push_back(0);  // and its maintenance version
  put16(b, 30);  // code page ANSI_1252
  put32(b, static_cast<OdUInt32>(locators.size()));
  for (const Locator& l : locators) {
    b.push_back(l.number);
    put32(b, l.address);
    put32(b, l.size);
  }
  OdUInt16 crc = OdStreamWithCrc16::update(0, b.data(), b.size());
  if (applyXor) crc = static_cast<OdUInt16>(crc ^ odDwgHeaderCrcXor(static_cast<OdUInt32>(locators.size())));
  put16(b, crc);
  return b;
}

// An object map page: big-endian size counting itself, the pairs, two checksum bytes.
void mapPage(Bytes& b, const Bytes& pairs) {
  const OdUInt32 size = static_cast<OdUInt32>(pairs.size()) + 2;
  b.push_back(static_cast<OdUInt8>(size >> 8));
  b.push_back(static_cast<OdUInt8>(size));
  b.insert(b.end(), pairs.begin(), pairs.end());
  put16(b, 0);
}

// Header, object map and an empty classes section at fixed places; the header variables section is
// where the caller says.
Bytes craftedFile(const Bytes& mapPairs, OdUInt32 headerVarsAddress, OdUInt32 mapAddressOverride = 0) {
  constexpr OdUInt32 kMapAddress = 0x100;
  Bytes b = fileHeader(
      "AC1015",
      {{0, headerVarsAddress, 0x40}, {1, 0, 0}, {2, mapAddressOverride ? mapAddressOverride : kMapAddress, 0}});
  b.resize(kMapAddress, 0);
  if (!mapPairs.empty()) mapPage(b, mapPairs);
  mapPage(b, {});
  return b;
}

OdResult loadError(Bytes bytes) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  try {
    db->readDrawingStream(stream.get(), false, nullptr, OdString());
  } catch (const OdError& error) {
    return error.code();
  }
  return eOk;
}

class DwgLoadErrorsTest : public DatabaseModuleFixture {};

TEST(DwgLoadCrcTest, TableAndHeaderXor) {
  const OdUInt8 one = 0x01;
  EXPECT_EQ(OdStreamWithCrc16::update(0, &one, 1), 0xC0C1);
  // A block followed by its own checksum, low byte first, leaves the state at 0.
  const OdUInt8 data[] = {'A', 'C', '1', '0', '1', '5', 0x33};
  const OdUInt16 crc = OdStreamWithCrc16::update(0xC0C1, data, sizeof data);
  const OdUInt8 tail[] = {static_cast<OdUInt8>(crc), static_cast<OdUInt8>(crc >> 8)};
  EXPECT_EQ(OdStreamWithCrc16::update(crc, tail, 2), 0);
  EXPECT_EQ(odDwgHeaderCrcXor(3), 0xA598);
  EXPECT_EQ(odDwgHeaderCrcXor(5), 0x3CC4);
  EXPECT_EQ(odDwgHeaderCrcXor(7), 0);
}

// Blocks of every length around the eight-byte table steps and the 16- and 64-byte folding steps,
// from several states and at every alignment, give what one bit at a time gives.
TEST(DwgLoadCrcTest, BlocksMatchTheBitwiseChecksum) {
  OdUInt8 bytes[288];
  for (unsigned i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<OdUInt8>(i * 151u + 7u);
  const auto bitwise = [](OdUInt16 state, const OdUInt8* p, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      state ^= p[i];
      for (int bit = 0; bit < 8; ++bit) state = (state & 1) ? (state >> 1) ^ 0xA001 : state >> 1;
    }
    return state;
  };
  for (const OdUInt16 state : {OdUInt16(0), OdUInt16(0xC0C1), OdUInt16(0xFFFF), OdUInt16(0x1234)})
    for (unsigned offset = 0; offset < 16; ++offset)
      for (unsigned count = 0; count + offset <= sizeof bytes; ++count)
        ASSERT_EQ(OdStreamWithCrc16::update(state, bytes + offset, count), bitwise(state, bytes + offset, count))
            << "state " << state << " offset " << offset << " count " << count;
}

TEST(DwgLoadCrcTest, WrapperChecksWhatPassesThrough) {
  OdUInt8 bytes[4] = {1, 2, 0, 0};
  const OdUInt16 crc = OdStreamWithCrc16::update(0xC0C1, bytes, 2);
  bytes[2] = static_cast<OdUInt8>(crc);
  bytes[3] = static_cast<OdUInt8>(crc >> 8);
  OdFlatMemStreamPtr raw = OdFlatMemStream::createOver(bytes, sizeof bytes);
  OdStreamWithCrc16Ptr stream = OdStreamWithCrc16::createOver(raw.get());
  stream->setCrc(0xC0C1);
  OdUInt8 read[3];
  stream->readBytes(read, 3);
  EXPECT_NE(stream->crc(), 0);
  EXPECT_THROW(stream->checkCrcIsZero(), OdError);
  stream->readOneByte();
  EXPECT_EQ(stream->crc(), 0);
  EXPECT_NO_THROW(stream->checkCrcIsZero());
  EXPECT_EQ(stream->currentPosition(), 4u);
}

TEST_F(DwgLoadErrorsTest, DispatchBySignature) {
  struct Case {
    const char* head;
    OdResult expected;  // eOk: a controller of the version is made
    OdInt32 version;  // -1: the DXF loader, which learns the version from the file later
  } cases[] = {
      {"AC1015", eOk, OdDb::kDwgVersionR2000},
      {"AC1014", eOk, OdDb::kDwgVersionR14},
      {"AC1012", eOk, OdDb::kDwgVersionAC1012},
      {"AC1018", eOk, OdDb::kDwgVersionR2004},
      {"AC1032 newer than this system", eInvalidFileVersion, 0},
      {"AC10XY not a release", eInvalidFileVersion, 0},
      {"AC1021", eOk, OdDb::kDwgVersionR2007},
      {"AC1024", eOk, OdDb::kDwgVersionR2010},
      {"AC1009", eOk, OdDb::kDwgVersionR12},
      {"AC1004", eOk, 11},
      {"0\nSECTION\n2\nHEADER\n", eOk, -1},
      {"AutoCAD Binary DXF\r\n\x1a", eOk, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    Bytes bytes(c.head, c.head + std::char_traits<char>::length(c.head));
    bytes.resize(64, 0);
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
    try {
      OdDbFilerControllerPtr controller = createFilerControllerForStream(stream.get(), false);
      ASSERT_EQ(c.expected, eOk) << "no error";
      if (c.version >= 0)
        EXPECT_EQ(controller->fileVersion(), c.version);
      else
        EXPECT_NE(dynamic_cast<OdDbDxfLoader*>(controller.get()), nullptr);
      EXPECT_EQ(controller->stream(), stream.get());
    } catch (const OdError& error) {
      EXPECT_EQ(error.code(), c.expected);
    }
  }
}

TEST_F(DwgLoadErrorsTest, DamagedFileStructure) {
  // Object map pairs: an unsigned MC handle offset, then a signed MC location offset.
  const Bytes oneObject = {0x01, 0x3F};  // handle 1 at location 0x3F
  const OdUInt32 beyond = 0x10000;

  struct Case {
    const char* what;
    Bytes file;
    OdResult expected;
  } cases[] = {
      {"header cut short",
       [] {
         Bytes b = fileHeader("AC1015", {{0, 0, 0}, {1, 0, 0}, {2, 0x100, 0}});
         b.resize(30);
         return b;
       }(),
       eUnexpectedEndOfFile},
      {"header checksum without the record-count XOR",
       fileHeader("AC1015", {{0, 0, 0}, {1, 0, 0}, {2, 0x100, 0}}, false), eCRCDoesNotMatch},
      {"object map address 0xFFFFFFFF", craftedFile({}, 0, 0xFFFFFFFFu), eDwgFileNeedsRecovery},
      {"object map address beyond the file", craftedFile({}, 0, beyond), eUnexpectedEndOfFile},
      // A location of -1 (0x41: six value bits, 0x40 the sign) lies before the file.
      {"object location before the file", craftedFile({0x01, 0x41}, 0), eDwgFileNeedsRecovery},
      // 0x7F + (0x3F << 7) = 0x1FFF, beyond this small file.
      {"object location beyond the file", craftedFile({0x01, 0xFF, 0x3F}, 0), eDwgFileNeedsRecovery},
      {"handle offset of eleven bytes",
       craftedFile({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x01}, 0), eDwgFileNeedsRecovery},
      {"location offset of seven bytes", craftedFile({0x01, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, 0),
       eDwgFileNeedsRecovery},
      {"map page running past the file",
       [] {
         Bytes b = craftedFile({}, 0);
         b.resize(0x100);
         b.push_back(0x10);  // a page of 0x1000 bytes in a file that ends here
         b.push_back(0x00);
         return b;
       }(),
       eUnexpectedEndOfFile},
      {"header variables locator beyond the file", craftedFile(oneObject, beyond), eUnexpectedEndOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(loadError(c.file), c.expected);
  }
}

TEST_F(DwgLoadErrorsTest, HeaderVariablesChecksum) {
  // A header variables section of size 0 whose stored checksum is wrong.
  Bytes b = craftedFile({}, 0x200);
  b.resize(0x200 + 16, 0);
  put32(b, 0);
  put16(b, 0x1234);
  EXPECT_EQ(loadError(b), eCRCDoesNotMatch);
}

// --- A real drawing, damaged in one object record. ------------------------------------------------

bool readDrawing(const char* name, Bytes& out) {
  std::ifstream in(corpus::drawingPath(name), std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  out.assign(text.begin(), text.end());
  return true;
}

OdUInt32 le32(const Bytes& b, std::size_t at) {
  return static_cast<OdUInt32>(b[at]) | (static_cast<OdUInt32>(b[at + 1]) << 8) |
         (static_cast<OdUInt32>(b[at + 2]) << 16) | (static_cast<OdUInt32>(b[at + 3]) << 24);
}

// The file location of the first entry of the object map.
std::size_t firstObjectLocation(const Bytes& b) {
  const OdUInt32 count = le32(b, 0x15);
  OdUInt32 mapAddress = 0;
  for (OdUInt32 i = 0; i < count; ++i)
    if (b[0x19 + 9 * i] == 2) mapAddress = le32(b, 0x19 + 9 * i + 1);
  std::size_t p = mapAddress + 2;
  while (b[p] & 0x80) ++p;  // handle offset
  ++p;
  OdUInt64 value = 0;
  for (int shift = 0;; shift += 7) {
    const OdUInt8 byte = b[p++];
    if (byte & 0x80) {
      value |= static_cast<OdUInt64>(byte & 0x7F) << shift;
      continue;
    }
    value |= static_cast<OdUInt64>(byte & 0x3F) << shift;
    break;
  }
  return static_cast<std::size_t>(value);
}

TEST_F(DwgLoadErrorsTest, DamagedObjectRecord) {
  Bytes original;
  if (!readDrawing("2000_Line.dwg", original)) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
  const std::size_t at = firstObjectLocation(original);
  ASSERT_LT(at + 8, original.size());
  EXPECT_EQ(loadError(original), eOk);

  Bytes flipped = original;
  flipped[at + 4] ^= 0x10;  // inside the record's data
  EXPECT_EQ(loadError(flipped), eCRCDoesNotMatch);

  // Recovering, the record's checksum is reported and its contents are still read; the rest of the
  // drawing loads.
  {
    RecoveryFindings audit;
    OdDbDatabasePtr db = dbtest::newDatabase();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(flipped.data(), flipped.size());
    EXPECT_NO_THROW(db->readDrawingStream(stream.get(), false, &audit, OdString()));
    EXPECT_EQ(audit.crcFindings, 1);
  }

  Bytes oversized = original;
  oversized[at] = 0xFF;  // two size words: far more than the file holds
  oversized[at + 1] = 0xFF;
  oversized[at + 2] = 0xFF;
  oversized[at + 3] = 0x7F;
  EXPECT_EQ(loadError(oversized), eDwgFileNeedsRecovery);
}

TEST_F(DwgLoadErrorsTest, LoadedDrawingState) {
  Bytes bytes;
  if (!readDrawing("2000_Line.dwg", bytes)) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  db->readDrawingStream(stream.get(), false, nullptr, OdString());
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(db);
  // Every object of the map was read or passed over; none waits for a controller that is gone.
  EXPECT_TRUE(impl->filerController().isNull());
  EXPECT_FALSE(db->isBeingLoaded());
  int objects = 0;
  OdStubBTree::Iterator it;
  for (it.start(impl->handleTree()); !it.done(); it.next()) {
    EXPECT_FALSE(it.current()->flagSet(OdDbIdStub::kPendingLoad)) << std::hex << OdUInt64(it.current()->handle());
    ++objects;
  }
  EXPECT_GE(objects, 222);  // the object map's entries
  OdInt32 maintenance = -1;
  EXPECT_EQ(db->loadedFileVersion(&maintenance), OdDb::kDwgVersionR2000);
  EXPECT_EQ(db->currentFileVersion(&maintenance), OdDb::kDwgVersionCurrent);
  EXPECT_EQ(maintenance, OdDb::kDwgMaintenanceCurrent);
}

}  // namespace

namespace {

int pendingCount(OdDbDatabase* db) {
  int pending = 0;
  OdStubBTree::Iterator it;
  for (it.start(OdDbDatabaseFiling::of(db)->handleTree()); !it.done(); it.next())
    if (it.current()->flagSet(OdDbIdStub::kPendingLoad)) ++pending;
  return pending;
}

TEST_F(DwgLoadErrorsTest, PartialLoadPagesObjectsInOnDemand) {
  Bytes bytes;
  if (!readDrawing("2000_Line.dwg", bytes)) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  db->readDrawingStream(stream.get(), true, nullptr, OdString());
  // The controller stays attached with the objects on the file.
  ASSERT_FALSE(OdDbDatabaseFiling::of(db)->filerController().isNull());
  const OdDbObjectId layers = db->idOfLayerTable();
  ASSERT_TRUE(layers.isPendingLoad());
  const int before = pendingCount(db.get());
  OdDbObjectPtr table;
  ASSERT_EQ(layers.openObject(table), eOk);
  EXPECT_FALSE(layers.isPendingLoad());
  // That object, and the few its after-load step opens (the table's records); the rest stays.
  const int after = pendingCount(db.get());
  EXPECT_LT(after, before);
  EXPECT_GE(after, before - 5);
  table = nullptr;
  db->completeLoadFromController();
  EXPECT_TRUE(OdDbDatabaseFiling::of(db)->filerController().isNull());
  EXPECT_EQ(pendingCount(db.get()), 0);
}

// Sharing a partially loaded drawing between threads reads the rest of it first.
TEST_F(DwgLoadErrorsTest, ThreadingModeOneCompletesAPartialLoad) {
  Bytes bytes;
  if (!readDrawing("2000_Line.dwg", bytes)) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  db->readDrawingStream(stream.get(), true, nullptr, OdString());
  ASSERT_FALSE(OdDbDatabaseFiling::of(db)->filerController().isNull());
  ASSERT_GT(pendingCount(db.get()), 0);
  db->integerDatabaseOp(1);
  EXPECT_TRUE(OdDbDatabaseFiling::of(db)->filerController().isNull());
  EXPECT_EQ(pendingCount(db.get()), 0);
  EXPECT_FALSE(db->idOfModelSpace().isErasedOrMissing());
  db->integerDatabaseOp(0);
}

}  // namespace

}  // namespace fileio_dwg_load_errors_test
