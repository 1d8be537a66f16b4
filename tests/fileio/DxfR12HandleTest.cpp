// An old DXF file's record may give its handle anywhere among its groups: the loader looks ahead
// for it before the record is read, in the read buffer where the record lies there whole and by
// reading ahead where it crosses the buffer's end.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DxfTestSupport.h"

namespace fileio_dxf_r12_handle_test {

namespace {

// How one record gives its handle, and the handle the loaded entity must then have (0: a new one).
enum class Placement { kFirst, kAfterGroups, kAfterComment, kAfterExtendedData, kTaken, kNone };

struct Record {
  std::string text;
  OdUInt64 expected;  // 0: a handle the file does not give
};

Record makeRecord(int i, Placement placement) {
  char handle[32];
  std::snprintf(handle, sizeof handle, "%X", 0x1000 + i);
  const std::string h(handle);
  const std::string point = " 10\n" + std::to_string(i) + ".5\n 20\n1.25\n 30\n0.0\n";
  const std::string end = " 11\n" + std::to_string(i + 1) + ".5\n 21\n2.25\n 31\n0.0\n";
  switch (placement) {
    case Placement::kFirst:
      return {"  0\nLINE\n  5\n" + h + "\n  8\n0\n" + point + end, 0x1000u + static_cast<OdUInt64>(i)};
    case Placement::kAfterGroups:
      return {"  0\nLINE\n  8\n0\n" + point + "  5\n" + h + "\n" + end, 0x1000u + static_cast<OdUInt64>(i)};
    case Placement::kAfterComment:
      // The comment's text looks like a group code; the comment is no group of the record.
      return {"  0\nLINE\n  8\n0\n999\n  5\n" + point + "  5\n" + h + "\n" + end, 0x1000u + static_cast<OdUInt64>(i)};
    case Placement::kAfterExtendedData:
      // The data of the record ends at its extended data: a group 5 after it names no handle.
      return {"  0\nLINE\n  8\n0\n" + point + end + "1001\nACAD\n1000\ntext\n  5\n" + h + "\n", 0};
    case Placement::kTaken:
      // The handle of the first record again.
      return {"  0\nLINE\n  5\n1000\n  8\n0\n" + point + end, 0};
    case Placement::kNone: break;
  }
  return {"  0\nLINE\n  8\n0\n" + point + end, 0};
}

std::string withLineEnds(const std::string& text, const char* lineEnd) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += lineEnd;
    else
      out += c;
  }
  return out;
}

class DxfR12HandleTest : public DatabaseModuleFixture {};

TEST_F(DxfR12HandleTest, EachRecordKeepsTheHandleItGivesBeforeItsData) {
  const Placement placements[] = {Placement::kFirst,        Placement::kAfterGroups,
                                  Placement::kAfterComment, Placement::kAfterExtendedData,
                                  Placement::kTaken,        Placement::kNone};
  // Enough records that several cross the end of the read buffer, with every placement there.
  constexpr int kRecords = 4000;
  std::string body;
  std::vector<OdUInt64> expected;
  for (int i = 0; i < kRecords; ++i) {
    const Record record = makeRecord(i, i == 0 ? Placement::kFirst : placements[i % 6]);
    body += record.text;
    expected.push_back(record.expected);
  }
  const std::string text =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$HANDSEED\n  5\nFFFFF\n"
      "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" +
      body + "  0\nENDSEC\n  0\nEOF\n";
  ASSERT_GT(text.size(), 4u * 65536u);

  for (const char* lineEnd : {"\n", "\r\n"}) {
    SCOPED_TRACE(lineEnd[0] == '\r' ? "CR LF" : "LF");
    std::string bytes = withLineEnds(text, lineEnd);
    OdDbDatabasePtr db;
    try {
      db = dbtest::loadDrawingBytes(bytes);
    } catch (const OdError& error) {
      FAIL() << "load failed with " << error.code();
    }
    OdDbBlockTableRecordPtr model =
        OdDbBlockTableRecord::tryCast(db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForRead).get());
    ASSERT_FALSE(model.isNull());
    std::set<OdUInt64> seen;
    std::size_t i = 0;
    for (OdDbObjectIteratorPtr it = model->makeEntityIterator(); !it->isAtEnd(); it->stepOnce(), ++i) {
      ASSERT_LT(i, expected.size());
      const OdUInt64 handle = static_cast<OdUInt64>(it->currentId().handleValue());
      EXPECT_TRUE(seen.insert(handle).second) << "record " << i << " shares handle " << std::hex << handle;
      if (expected[i] != 0)
        EXPECT_EQ(handle, expected[i]) << "record " << i;
      else
        EXPECT_NE(handle, 0x1000u + i) << "record " << i;
    }
    EXPECT_EQ(i, expected.size());
  }
}

}  // namespace

}  // namespace fileio_dxf_r12_handle_test
