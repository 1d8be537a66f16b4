// The byte texts of the DWG controllers and the preview directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/filers/OdDbFiler.h"
#include "database/object/OdStubBTree.h"
#include "fileio/dwg/OdDwgFileLoader.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/support/TestText.h"

namespace fileio_dwg_load_controller_test {

namespace {

using Bytes = std::vector<OdUInt8>;

OdDwgFileLoaderPtr loaderOver(Bytes& bytes, OdFlatMemStreamPtr& keep) {
  keep = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  OdDwgFileLoaderPtr loader = OdDwgFileLoader::createObject();
  loader->attachStream(keep.get());
  return loader;
}

using dbtest::narrow;

TEST(DwgLoadControllerTest, ByteTexts) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool shortForm;
    const char* text;  // null: the read fails with the code
    OdResult code;
  } cases[] = {
      {"short text drops its terminating zero", {3, 0, 'a', 'b', 0}, true, "ab", eOk},
      {"short text of count 0", {0, 0}, true, "", eOk},
      {"short text with a negative count", {0xFF, 0xFF, 'a'}, true, nullptr, eObjectImproperlyRead},
      {"short text longer than the stream", {9, 0, 'a'}, true, nullptr, eUnexpectedEndOfFile},
      {"long text keeps every byte", {2, 0, 0, 0, 'x', 'y'}, false, "xy", eOk},
      {"long text with a negative count", {0, 0, 0, 0x80, 'x'}, false, nullptr, eObjectImproperlyRead},
      {"long text longer than the stream", {0xFF, 0xFF, 0xFF, 0x7F, 'x'}, false, nullptr, eUnexpectedEndOfFile},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdFlatMemStreamPtr stream;
    OdDwgFileLoaderPtr loader = loaderOver(c.bytes, stream);
    try {
      const OdString text = c.shortForm ? loader->readShortText() : loader->readLongText();
      ASSERT_NE(c.text, nullptr) << "no error";
      EXPECT_EQ(narrow(text), c.text);
    } catch (const OdError& error) {
      EXPECT_EQ(c.text, nullptr);
      EXPECT_EQ(error.code(), c.code);
    }
  }
}

// A file whose preview address (offset 0x0D) names a directory at 0x20.
Bytes previewFile(OdUInt8 count, const Bytes& entries, const Bytes& images) {
  Bytes b(0x20, 0);
  b[0x0D] = 0x20;
  b.insert(b.end(), 16, 0);  // sentinel
  b.insert(b.end(), {0, 0, 0, 0});
  b.push_back(count);
  b.insert(b.end(), entries.begin(), entries.end());
  b.insert(b.end(), images.begin(), images.end());
  return b;
}

Bytes entry(OdUInt8 type, OdUInt32 start, OdUInt32 size) {
  Bytes e{type};
  for (int i = 0; i < 4; ++i) e.push_back(static_cast<OdUInt8>(start >> (8 * i)));
  for (int i = 0; i < 4; ++i) e.push_back(static_cast<OdUInt8>(size >> (8 * i)));
  return e;
}

TEST(DwgLoadControllerTest, PreviewDirectory) {
  // Directory at 0x20: 16 + 4 + 1 bytes, then the entries; images after them.
  const OdUInt32 imagesAt = 0x20 + 21 + 18;
  Bytes two = entry(2, imagesAt, 3);
  Bytes header = entry(1, imagesAt + 3, 2);
  two.insert(two.end(), header.begin(), header.end());
  struct Case {
    const char* what;
    Bytes file;
    OdUInt32 bmp;
    OdUInt32 headerData;
  } cases[] = {
      {"a BMP and header data", previewFile(2, two, {1, 2, 3, 4, 5}), 3, 2},
      {"count 4 reads nothing", previewFile(4, two, {1, 2, 3, 4, 5}), 0, 0},
      {"an image beyond the file empties all", previewFile(2, two, {1, 2}), 0, 0},
      {"an unknown type ends the directory",
       previewFile(2,
                   [] {
                     Bytes e = entry(9, 0, 0);
                     Bytes h = entry(1, 0x20, 1);
                     e.insert(e.end(), h.begin(), h.end());
                     return e;
                   }(),
                   {}),
       0, 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdFlatMemStreamPtr stream;
    OdDwgFileLoaderPtr loader = loaderOver(c.file, stream);
    loader->readPreviewAtHeaderAddress();
    EXPECT_EQ(loader->previewAddress(), 0x20u);
    EXPECT_EQ(loader->previewBmp().length(), c.bmp);
    EXPECT_EQ(loader->previewHeaderData().length(), c.headerData);
    if (c.bmp == 3) {
      EXPECT_EQ(loader->previewBmp()[2], 3);
    }
  }
}

}  // namespace

}  // namespace fileio_dwg_load_controller_test

namespace fileio_dwg_load_controller_test {

namespace {

// Turning the loader's queue off drops what it holds and keeps it empty while other threads read
// the drawing, with proxy restores waiting; turning it on again lets both go on.
TEST(DwgLoadControllerTest, TheQueueTurnedOffIsEmptiedAndRestoresWait) {
  OdDwgFileLoaderPtr loader = OdDwgFileLoader::createObject();
  OdStubBTree tree;
  for (OdUInt64 handle : {0x10u, 0x11u, 0x12u})
    loader->queueForLoading(OdDbObjectId(tree.addStub(nullptr, handle)), OdDb::kHardOwnerRef);
  ASSERT_EQ(loader->loadQueueLength(), 3u);
  loader->setQueueDisabled(true);
  EXPECT_TRUE(loader->isLoadQueueEmpty());
  EXPECT_TRUE(loader->isQueueDisabled());
  EXPECT_TRUE(loader->restoresWait());
  loader->setQueueDisabled(false);
  EXPECT_FALSE(loader->isQueueDisabled());
  EXPECT_FALSE(loader->restoresWait());
  loader->queueForLoading(OdDbObjectId(tree.addStub(nullptr, 0x13)), OdDb::kHardOwnerRef);
  EXPECT_EQ(loader->loadQueueLength(), 1u);
}

}  // namespace

}  // namespace fileio_dwg_load_controller_test
