// Blocks of bytes whose count a file gives: read in pieces of 64 KiB, so that a false count runs
// into the end of the data after one piece instead of allocating the whole count first.
#include <gtest/gtest.h>

#include <string>

#include "database/filers/OdDbDwgFilerBytes.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/xdata/OdBinaryData.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace database_dwg_filer_bytes_test {

namespace {

class DwgFilerBytesTest : public DatabaseModuleFixture {
 protected:
  // A filer that holds one piece of 64 KiB and then five bytes.
  static OdSmartPtr<OdDbRecordingDwgFiler> twoPieces() {
    auto filer = OdDbRecordingDwgFiler::createObject();
    std::string first(kOdDbBytesReadPiece, 'a');
    filer->writeBytes(first.data(), kOdDbBytesReadPiece);
    filer->writeBytes("bcdef", 5);
    filer->rewind();
    return filer;
  }
};

TEST_F(DwgFilerBytesTest, BytesComeInPiecesIntoEitherContainer) {
  const OdUInt32 count = kOdDbBytesReadPiece + 5;
  {
    auto filer = twoPieces();
    OdBinaryData bytes;
    bytes.append(0x7F);  // earlier contents go
    odDbReadBytesInPieces(filer.get(), count, bytes);
    ASSERT_EQ(bytes.size(), count);
    EXPECT_EQ(bytes[0], 'a');
    EXPECT_EQ(bytes[count - 1], 'f');
  }
  {
    auto filer = twoPieces();
    std::string text = "old";
    odDbReadBytesInPieces(filer.get(), count, text);
    EXPECT_EQ(text.size(), count);
    EXPECT_EQ(text.substr(count - 5), "bcdef");
  }
  {
    OdBinaryData none;
    odDbReadBytesInPieces(OdDbRecordingDwgFiler::createObject().get(), 0, none);
    EXPECT_TRUE(none.isEmpty());
  }
}

TEST_F(DwgFilerBytesTest, AFalseCountFailsAfterOnePiece) {
  auto filer = OdDbRecordingDwgFiler::createObject();
  filer->writeBytes("abcde", 5);
  filer->rewind();
  OdBinaryData bytes;
  EXPECT_THROW(odDbReadBytesInPieces(filer.get(), 0x7FFFFFF0u, bytes), OdError);
  EXPECT_LE(bytes.size(), kOdDbBytesReadPiece);
}

}  // namespace

}  // namespace database_dwg_filer_bytes_test
