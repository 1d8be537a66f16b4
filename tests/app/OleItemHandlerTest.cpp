// The converter's OLE item handler: installed by its module, it keeps an item's bytes, tells its
// kind, user type, link source and cached presentation from the compound document, starts
// nothing, and reads damaged documents as telling nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/CIMGOpenDwg.h"
#include "app/CRastovaApp.h"
#include "app/ole/OdOleCompoundDocument.h"
#include "app/ole/OdOleItemHandlerImpl.h"
#include "gi/raster/OdGiRasterImage.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStream.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiMetafile.h"
#include "platform/gdi/GdiMetafileDC.h"
#include "platform/gdi/GdiMetafilePlayer.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/Clipboard.h"
#include "platform/gdi/GdiPen.h"
#include "platform/gdiplus/GpImage.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/AppTestJob.h"

namespace app_ole_item_handler_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void append32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A compound document of 512-byte sectors: the allocation table, the directory (the root and up
// to three streams), the small-stream table, and the small streams in the root's stream.
Bytes compoundDocument(std::uint32_t rootClass, const std::vector<std::pair<std::string, Bytes>>& streams) {
  constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kNone = 0xFFFFFFFF;
  Bytes mini;
  std::vector<std::uint32_t> miniFat, starts;
  for (const auto& [name, bytes] : streams) {
    starts.push_back(static_cast<std::uint32_t>(mini.size() / 64));
    const std::size_t sectors = (bytes.size() + 63) / 64;
    for (std::size_t i = 0; i < sectors; ++i)
      miniFat.push_back(i + 1 < sectors ? static_cast<std::uint32_t>(mini.size() / 64 + i + 1) : kEnd);
    Bytes padded = bytes;
    padded.resize(sectors * 64, 0);
    mini.insert(mini.end(), padded.begin(), padded.end());
  }
  const std::uint32_t miniSectors = static_cast<std::uint32_t>((mini.size() + 511) / 512);
  Bytes doc(512 * (4 + miniSectors), 0);
  const std::uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(signature, signature + 8, doc.begin());
  put16(doc, 24, 0x3E);
  put16(doc, 26, 3);
  put16(doc, 28, 0xFFFE);
  put16(doc, 30, 9);
  put16(doc, 32, 6);
  put32(doc, 44, 1);  // one allocation table sector
  put32(doc, 48, 1);  // the directory
  put32(doc, 56, 4096);
  put32(doc, 60, 2);  // the small-stream table
  put32(doc, 64, 1);
  put32(doc, 68, kEnd);
  for (int i = 0; i < 109; ++i) put32(doc, 76 + 4 * i, kFree);
  put32(doc, 76, 0);
  // The allocation table (sector 0 at offset 512).
  for (std::uint32_t i = 0; i < 128; ++i) put32(doc, 512 + 4 * i, kFree);
  put32(doc, 512, 0xFFFFFFFD);
  put32(doc, 516, kEnd);
  put32(doc, 520, kEnd);
  for (std::uint32_t i = 0; i < miniSectors; ++i) put32(doc, 512 + 4 * (3 + i), i + 1 < miniSectors ? 4 + i : kEnd);
  // The directory (sector 1).
  auto entry = [&](int index, const std::string& name, int type, std::uint32_t right, std::uint32_t child,
                   std::uint32_t start, std::uint32_t size) {
    const std::size_t at = 1024 + 128 * static_cast<std::size_t>(index);
    for (std::size_t i = 0; i < name.size(); ++i) put16(doc, at + 2 * i, static_cast<unsigned char>(name[i]));
    put16(doc, at + 64, static_cast<std::uint16_t>(2 * (name.size() + 1)));
    doc[at + 66] = static_cast<std::uint8_t>(type);
    doc[at + 67] = 1;
    put32(doc, at + 68, kNone);
    put32(doc, at + 72, right);
    put32(doc, at + 76, child);
    put32(doc, at + 116, start);
    put32(doc, at + 120, size);
  };
  entry(0, "Root Entry", 5, kNone, streams.empty() ? kNone : 1, miniSectors ? 3 : kEnd,
        static_cast<std::uint32_t>(mini.size()));
  put32(doc, 1024 + 80, rootClass);
  const std::uint8_t classTail[12] = {0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  std::copy(classTail, classTail + 12, doc.begin() + 1024 + 84);
  for (std::size_t i = 0; i < streams.size(); ++i)
    entry(static_cast<int>(i + 1), streams[i].first, 2,
          i + 1 < streams.size() ? static_cast<std::uint32_t>(i + 2) : kNone, kNone, starts[i],
          static_cast<std::uint32_t>(streams[i].second.size()));
  // The small-stream table (sector 2) and the small streams (sector 3 on).
  for (std::uint32_t i = 0; i < 128; ++i) put32(doc, 1536 + 4 * i, i < miniFat.size() ? miniFat[i] : kFree);
  std::copy(mini.begin(), mini.end(), doc.begin() + 2048);
  return doc;
}

Bytes oleStream(bool link, const std::string& source = std::string()) {
  Bytes b;
  append32(b, 0x02000001);
  append32(b, link ? 1 : 0);
  append32(b, 0);
  append32(b, 0);
  append32(b, 0);  // no reserved moniker
  if (link) {
    append32(b, 0);  // no relative moniker
    Bytes moniker = {0x03, 0x03, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46, 0, 0};
    append32(moniker, static_cast<std::uint32_t>(source.size() + 1));
    moniker.insert(moniker.end(), source.begin(), source.end());
    moniker.push_back(0);
    append32(b, static_cast<std::uint32_t>(moniker.size()));
    b.insert(b.end(), moniker.begin(), moniker.end());
  }
  return b;
}

Bytes compObj(const std::string& userType) {
  Bytes b(28, 0);
  append32(b, static_cast<std::uint32_t>(userType.size() + 1));
  b.insert(b.end(), userType.begin(), userType.end());
  b.push_back(0);
  return b;
}

// A presentation stream: the clipboard format, an empty target device, aspect, index, advise
// flags, reserved, the size in units, then the data behind its size.
Bytes presentationStream(std::uint32_t format, const Bytes& data, std::uint32_t aspect = 1) {
  Bytes b;
  append32(b, 0xFFFFFFFF);
  append32(b, format);
  append32(b, 4);  // no target device
  for (std::uint32_t v : {aspect, 0xFFFFFFFFu, 2u, 0u, 1000u, 500u}) append32(b, v);
  append32(b, static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// A device-independent bitmap of 24 bits a pixel, its rows from the bottom: the colours are
// (red, green, blue) triples, the first row the top one.
Bytes deviceIndependentBitmap(const std::vector<std::vector<std::uint32_t>>& topDown) {
  const std::uint32_t height = static_cast<std::uint32_t>(topDown.size());
  const std::uint32_t width = static_cast<std::uint32_t>(topDown[0].size());
  const std::uint32_t rowSize = (width * 3 + 3) / 4 * 4;
  Bytes b;
  append32(b, 40);
  append32(b, width);
  append32(b, height);
  b.push_back(1);
  b.push_back(0);
  b.push_back(24);
  b.push_back(0);
  append32(b, 0);  // no compression
  append32(b, rowSize * height);
  for (int i = 0; i < 4; ++i) append32(b, 0);
  for (std::uint32_t y = height; y-- > 0;) {
    Bytes row(rowSize, 0);
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t rgb = topDown[y][x];
      row[3 * x] = static_cast<std::uint8_t>(rgb);
      row[3 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(rgb >> 16);
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

// A Windows metafile of a 200 x 100 window: its left half red, its right half blue.
Bytes halvesWmf() {
  GdiMetafileDC recorder(GdiMetafileDC::Format::kWmf);
  recorder.setMapMode(gdi::MM_ANISOTROPIC);
  recorder.setWindowExtEx(200, 100, nullptr);
  recorder.selectObject(GdiPen::create(gdi::PS_NULL, 0, 0));
  recorder.selectObject(GdiBrush::createSolid(0x0000FF));
  recorder.rectangle(0, 0, 101, 101);
  recorder.selectObject(GdiBrush::createSolid(0xFF0000));
  recorder.rectangle(100, 0, 201, 101);
  return recorder.close()->bits();
}

// The same halves as an enhanced metafile of a frame of 100 x 100 reference pixels (a device of
// 1000 pixels on 254 mm): a header, two brushes and rectangles with the null pen, the end.
Bytes halvesEmf() {
  Bytes b;
  for (std::uint32_t v : {1u,       88u, 0u, 0u, 99u, 99u, 0u,    0u,    2540u, 2540u, 0x464D4520u,
                          0x10000u, 0u,  8u, 3u, 0u,  0u,  1000u, 1000u, 254u,  254u})
    append32(b, v);
  b.resize(88, 0);
  put32(b, 52, 8);
  put16(b, 56, 3);
  put16(b, 58, 0);
  put32(b, 60, 0);
  put32(b, 72, 1000);
  put32(b, 76, 1000);
  put32(b, 80, 254);
  put32(b, 84, 254);
  const std::vector<std::vector<std::uint32_t>> records = {
      {37, 12, 0x80000008u},  // the null pen
      {39, 24, 1, 0, 0x0000FF, 0},  // red brush 1
      {37, 12, 1},
      {43, 24, 0, 0, 51, 101},
      {39, 24, 2, 0, 0xFF0000, 0},  // blue brush 2
      {37, 12, 2},
      {43, 24, 50, 0, 101, 101},
      {14, 20, 0, 16, 20},
  };
  for (const auto& record : records)
    for (std::uint32_t v : record) append32(b, v);
  put32(b, 48, static_cast<std::uint32_t>(b.size()));
  return b;
}

// The picture's colour at (x, y) counted from its top, as 0xRRGGBB.
std::uint32_t pictureColour(const OdGiRasterImage& image, std::uint32_t x, std::uint32_t y) {
  const OdUInt32 rowSize = image.rowByteSize(), bpp = image.bitsPerPixel();
  std::vector<OdUInt8> row(rowSize);
  image.copyRows(row.data(), image.heightInPixels() - 1 - y, 1);
  const OdUInt8* p = row.data() + x * (bpp / 8);
  return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

OdMemoryStreamPtr streamOf(const Bytes& bytes) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(2048);
  if (!bytes.empty()) stream->writeBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  stream->rewind();
  return stream;
}

Bytes bytesOf(OdStreamBuf* stream) {
  Bytes bytes(static_cast<std::size_t>(stream->streamLength()));
  stream->rewind();
  if (!bytes.empty()) stream->readBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  return bytes;
}

OdSmartPtr<OdOleItemHandlerImpl> handlerWith(const Bytes& bytes) {
  OdRxObjectPtr made = createOleItemHandler();
  OdSmartPtr<OdOleItemHandlerImpl> handler(static_cast<OdOleItemHandlerImpl*>(made.get()));
  OdMemoryStreamPtr stream = streamOf(bytes);
  handler->readItemData(static_cast<OdUInt32>(bytes.size()), stream.get());
  return handler;
}

}  // namespace

class OleItemHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override { settings.startKit(); }
  void TearDown() override { settings.stopKit(); }
  CIMGOpenDwg settings;
};

TEST_F(OleItemHandlerTest, TheModuleInstallsTheHandlerAndPutsBackWhatWasThere) {
  OdOleItemHandlerPtr made = OdOleItemHandler::createHandler();
  EXPECT_NE(dynamic_cast<OdOleItemHandlerImpl*>(made.get()), nullptr);

  OdRxClass* cls = OdOleItemHandler::desc();
  const OdPseudoConstructorType before = cls->constructorFunction();
  OdRxModule* module = createOleItemHandlerModule(OD_T("OdOleItemHandler"));
  module->initializeModule();
  EXPECT_EQ(cls->constructorFunction(), &createOleItemHandler);
  module->uninitializeModule();
  EXPECT_EQ(cls->constructorFunction(), before);
  // A constructor someone else installed meanwhile stays.
  module->initializeModule();
  auto other = []() -> OdRxObjectPtr { return createOleItemHandler(); };
  cls->setConstructorFunction(other);
  module->uninitializeModule();
  EXPECT_EQ(cls->constructorFunction(), static_cast<OdPseudoConstructorType>(other));
  cls->setConstructorFunction(before);
  module->deleteModule();
}

TEST_F(OleItemHandlerTest, WithoutBytesNothingIsWrittenAndQueriesFail) {
  OdSmartPtr<OdOleItemHandlerImpl> handler = handlerWith({});
  EXPECT_EQ(handler->itemDataSize(), 0u);
  OdMemoryStreamPtr out = streamOf({});
  handler->writeItemData(out.get());
  EXPECT_TRUE(bytesOf(out.get()).empty());
  for (auto query :
       {+[](OdOleItemHandlerImpl& h) { h.itemObjectType(); }, +[](OdOleItemHandlerImpl& h) { h.itemUserType(); },
        +[](OdOleItemHandlerImpl& h) { h.itemTextA(); }}) {
    try {
      query(*handler);
      ADD_FAILURE() << "no error";
    } catch (const OdError& error) {
      EXPECT_EQ(error.code(), eNotInitializedYet);
    }
  }
  EXPECT_TRUE(handler->cachedPresentation().empty());
}

TEST_F(OleItemHandlerTest, KindsUserTypesLinksAndPresentations) {
  const Bytes picture = {'E', 'M', 'F', 1, 2, 3, 4, 5};
  struct Case {
    const char* label;
    Bytes document;
    int type;
    std::string userType;
    const char* link;  // null: link queries fail
    std::size_t presentation;
  };
  const Case cases[] = {
      {"static picture", compoundDocument(0x315, {{"\x02OlePres000", picture}}), 3, "", nullptr, picture.size()},
      {"link",
       compoundDocument(0x1234, {{"\x01Ole", oleStream(true, "C:\\docs\\plan.xls")},
                                 {"\x01"
                                  "CompObj",
                                  compObj("Microsoft Excel Worksheet")},
                                 {"\x02OlePres000", Bytes(300, 7)}}),
       1, "Microsoft Excel Worksheet", "C:\\docs\\plan.xls", 300},
      {"embedded",
       compoundDocument(0x1234, {{"\x01Ole", oleStream(false)},
                                 {"\x01"
                                  "CompObj",
                                  compObj("Paint")}}),
       2, "Paint", nullptr, 0},
      {"not a compound document", Bytes(700, 0x41), 0, "", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OdSmartPtr<OdOleItemHandlerImpl> handler = handlerWith(c.document);
    EXPECT_EQ(handler->itemDataSize(), c.document.size());
    EXPECT_EQ(handler->itemObjectType(), c.type);
    EXPECT_EQ(
        handler->itemUserType().compareWith(OdString(std::u16string(c.userType.begin(), c.userType.end()).c_str())), 0);
    if (c.link) {
      const std::string link(c.link);
      EXPECT_EQ(handler->itemTextB().compareWith(OdString(std::u16string(link.begin(), link.end()).c_str())), 0);
    } else {
      EXPECT_THROW(handler->itemTextA(), OdError);
    }
    EXPECT_EQ(handler->cachedPresentation().size(), c.presentation);
    // The bytes go back out as they came.
    OdMemoryStreamPtr out = streamOf({});
    handler->writeItemData(out.get());
    EXPECT_TRUE(bytesOf(out.get()) == c.document);
  }
  // New bytes replace the old ones, and the queries see the new item.
  OdSmartPtr<OdOleItemHandlerImpl> handler = handlerWith(cases[0].document);
  OdMemoryStreamPtr next = streamOf(cases[2].document);
  handler->readItemData(static_cast<OdUInt32>(cases[2].document.size()), next.get());
  EXPECT_EQ(handler->itemObjectType(), 2);
}

// Every byte of the header, tables and directory made wrong in turn: the reader checks what it
// follows, so nothing is read outside the document and nothing loops.
TEST_F(OleItemHandlerTest, DamagedDocumentsAreReadWithinTheirBytes) {
  const Bytes good = compoundDocument(0x1234, {{"\x01Ole", oleStream(true, "/a/b.xls")},
                                               {"\x01"
                                                "CompObj",
                                                compObj("Sheet")}});
  for (std::size_t at = 0; at < 2048; ++at) {
    for (std::uint8_t value : {std::uint8_t(0xFF), std::uint8_t(0x00), std::uint8_t(0x03)}) {
      Bytes bad = good;
      if (bad[at] == value) continue;
      bad[at] = value;
      const OdOleCompoundDocument document(bad.data(), bad.size());
      (void)document.rootStream("\x01Ole");
      (void)document.rootStream(
          "\x01"
          "CompObj");
    }
  }
  for (std::size_t size = 0; size < good.size(); size += 97) {
    const OdOleCompoundDocument document(good.data(), size);
    EXPECT_FALSE(document.rootStream("\x01Ole").has_value() && size < 2048) << size;
  }
}

// A presentation that is a device-independent bitmap gives its picture; a metafile, another
// format, a cut or lying bitmap, or no presentation give none.
TEST_F(OleItemHandlerTest, BitmapPresentationsGiveTheirPicture) {
  const std::vector<std::vector<std::uint32_t>> colours = {{0xFF0000, 0x00FF00, 0x0000FF},
                                                           {0xFFFFFF, 0x000000, 0x808080}};
  const Bytes bitmap = deviceIndependentBitmap(colours);
  Bytes cut = bitmap;
  cut.resize(30);
  Bytes lyingHeader = bitmap;
  put32(lyingHeader, 0, 4000);  // a header larger than the bitmap
  struct Case {
    const char* label;
    Bytes document;
    bool picture;
  };
  const Case cases[] = {
      {"bitmap", compoundDocument(0x316, {{"\x02OlePres000", presentationStream(8, bitmap)}}), true},
      {"bitmap of an embedded item",
       compoundDocument(0x1234, {{"\x01Ole", oleStream(false)}, {"\x02OlePres000", presentationStream(8, bitmap)}}),
       true},
      {"metafile", compoundDocument(0x315, {{"\x02OlePres000", presentationStream(3, Bytes(64, 1))}}), false},
      {"enhanced metafile", compoundDocument(0x315, {{"\x02OlePres000", presentationStream(14, Bytes(64, 1))}}), false},
      {"cut bitmap", compoundDocument(0x316, {{"\x02OlePres000", presentationStream(8, cut)}}), false},
      {"header beyond the bitmap", compoundDocument(0x316, {{"\x02OlePres000", presentationStream(8, lyingHeader)}}),
       false},
      {"size beyond the stream",
       compoundDocument(0x316, {{"\x02OlePres000",
                                 [&] {
                                   Bytes b = presentationStream(8, bitmap);
                                   put32(b, 36, 100000);
                                   return b;
                                 }()}}),
       false},
      {"no presentation", compoundDocument(0x1234, {{"\x01Ole", oleStream(false)}}), false},
      {"not a compound document", Bytes(700, 0x41), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OdSmartPtr<OdOleItemHandlerImpl> handler = handlerWith(c.document);
    OdGiRasterImagePtr image = OdGiRasterImagePtr::cast(handler->presentationImage().get());
    ASSERT_EQ(!image.isNull(), c.picture);
    if (!c.picture) continue;
    ASSERT_EQ(image->widthInPixels(), 3u);
    ASSERT_EQ(image->heightInPixels(), 2u);
    const OdUInt32 bpp = image->bitsPerPixel();
    ASSERT_TRUE(bpp == 24 || bpp == 32) << bpp;
    const OdUInt32 rowSize = image->rowByteSize();
    std::vector<OdUInt8> rows(rowSize * 2);
    image->copyRows(rows.data(), 0, 2);
    // The picture's rows run from the bottom, each pixel blue, green, red.
    for (std::uint32_t y = 0; y < 2; ++y)
      for (std::uint32_t x = 0; x < 3; ++x) {
        const OdUInt8* p = rows.data() + (1 - y) * rowSize + x * (bpp / 8);
        const std::uint32_t rgb = (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
        EXPECT_EQ(rgb, colours[y][x]) << x << "," << y;
      }
  }
}

// Drawing an item leaves the device context untouched and puts the item's picture on the
// clipboard as an enhanced metafile; an item without bytes leaves the clipboard as it was.
TEST_F(OleItemHandlerTest, DrawingPutsThePictureOnTheClipboard) {
  const Bytes bitmap = deviceIndependentBitmap({{0xFF0000, 0x00FF00, 0x0000FF}, {0xFFFFFF, 0x000000, 0x808080}});
  OdSmartPtr<OdOleItemHandlerImpl> handler =
      handlerWith(compoundDocument(0x316, {{"\x02OlePres000", presentationStream(8, bitmap)}}));
  ASSERT_TRUE(clipboard::open());
  clipboard::empty();
  clipboard::setData(1, Bytes{1, 2, 3});
  clipboard::close();
  GdiMemoryDC dc;
  GdiBitmapInfo32 info;
  info.header.width = 20;
  info.header.height = 20;
  info.header.bitCount = 32;
  std::shared_ptr<GdiBitmap> target = GdiBitmap::createDIBSection(nullptr, info, gdi::DIB_RGB_COLORS);
  target->fillAll(0x123456);
  dc.selectObject(target);
  handlerWith({})->paintIntoDc(&dc, 2, 3, 14, 9);
  EXPECT_EQ(clipboard::data(1), Bytes({1, 2, 3}));
  handler->paintIntoDc(&dc, 2, 3, 14, 9);
  EXPECT_EQ(target->pixel(5, 5), 0x123456u);
  EXPECT_FALSE(clipboard::data(1).has_value());
  const std::optional<Bytes> picture = clipboard::data(clipboard::CF_ENHMETAFILE);
  ASSERT_TRUE(picture.has_value());
  // An enhanced metafile of a white frame and the picture stretched over it.
  GdiMemoryDC played;
  info.header.width = 12;
  info.header.height = 6;
  std::shared_ptr<GdiBitmap> shown = GdiBitmap::createDIBSection(nullptr, info, gdi::DIB_RGB_COLORS);
  played.selectObject(shown);
  ASSERT_TRUE(gdi::playMetafile(played, picture->data(), picture->size(), GdiRect{0, 0, 12, 6}));
  EXPECT_EQ(shown->pixel(1, 1), 0x0000FFu);  // the picture's top-left pixel, red
  EXPECT_EQ(shown->pixel(10, 5), 0x808080u);  // its bottom-right one, grey
  clipboard::open();
  clipboard::empty();
  clipboard::close();
}

TEST_F(OleItemHandlerTest, MetafilePresentationsAreDrawnAtTheFrameSize) {
  const Bytes wmf = halvesWmf(), emf = halvesEmf();
  Bytes behindPicture(8, 0);  // the 16-bit METAFILEPICT some writers keep in front
  put16(behindPicture, 0, 8);
  behindPicture.insert(behindPicture.end(), wmf.begin(), wmf.end());
  Bytes cut = wmf;
  put32(cut, 18, 0x00FFFFFF);  // the first record's size beyond the metafile
  struct Case {
    const char* label;
    std::uint32_t format;
    Bytes metafile;
    bool picture;
  };
  const Case cases[] = {
      {"windows metafile", 3, wmf, true},   {"behind its picture header", 3, behindPicture, true},
      {"enhanced metafile", 14, emf, true}, {"enhanced records named a windows metafile", 3, emf, true},
      {"damaged records", 3, cut, false},   {"no records", 14, Bytes(120, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OdSmartPtr<OdOleItemHandlerImpl> handler =
        handlerWith(compoundDocument(0x315, {{"\x02OlePres000", presentationStream(c.format, c.metafile)}}));
    OdGiRasterImagePtr image = OdGiRasterImagePtr::cast(handler->presentationImageAt(80, 40).get());
    ASSERT_EQ(!image.isNull(), c.picture);
    if (!c.picture) continue;
    ASSERT_EQ(image->widthInPixels(), 80u);
    ASSERT_EQ(image->heightInPixels(), 40u);
    EXPECT_EQ(pictureColour(*image, 20, 20), 0xFF0000u);
    EXPECT_EQ(pictureColour(*image, 60, 20), 0x0000FFu);
    EXPECT_EQ(pictureColour(*image, 20, 2), 0xFF0000u);
    // Without a size the picture takes the presentation's 1000 x 500 units of 0.01 mm at 96 dpi.
    OdGiRasterImagePtr natural = OdGiRasterImagePtr::cast(handler->presentationImage().get());
    ASSERT_FALSE(natural.isNull());
    EXPECT_EQ(natural->widthInPixels(), 38u);
    EXPECT_EQ(natural->heightInPixels(), 19u);
  }
  // Of several presentations the content is drawn before an icon, and one that draws before one
  // that does not, whatever their order.
  const std::vector<std::vector<std::uint32_t>> blackPixel = {{0x000000}};
  const Bytes icon = deviceIndependentBitmap(blackPixel);
  const struct {
    const char* label;
    std::vector<std::pair<std::string, Bytes>> streams;
  } several[] = {
      {"icon first",
       {{"\x02OlePres000", presentationStream(8, icon, 4)}, {"\x02OlePres001", presentationStream(3, wmf)}}},
      {"damaged first",
       {{"\x02OlePres000", presentationStream(3, cut)}, {"\x02OlePres001", presentationStream(14, emf)}}},
      {"a gap before", {{"\x02OlePres002", presentationStream(3, wmf)}}},
  };
  for (const auto& c : several) {
    SCOPED_TRACE(c.label);
    OdGiRasterImagePtr image =
        OdGiRasterImagePtr::cast(handlerWith(compoundDocument(0x315, c.streams))->presentationImageAt(80, 40).get());
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image->widthInPixels(), 80u);
    EXPECT_EQ(pictureColour(*image, 20, 20), 0xFF0000u);
  }

  // A frame far larger than any output is drawn within 4096 pixels a side, in its proportions.
  OdSmartPtr<OdOleItemHandlerImpl> handler =
      handlerWith(compoundDocument(0x315, {{"\x02OlePres000", presentationStream(3, wmf)}}));
  OdGiRasterImagePtr huge = OdGiRasterImagePtr::cast(handler->presentationImageAt(1000000, 2000).get());
  ASSERT_FALSE(huge.isNull());
  EXPECT_EQ(huge->widthInPixels(), 4096u);
  EXPECT_EQ(huge->heightInPixels(), 8u);
}

TEST(OleMetafilePictures, FramesOfADrawingShowTheirMetafiles) {
  // tests/data/ole/metafile_frames.dxf (made by make_metafile_frames.py there): in a red box of
  // 100 x 30 units, a worksheet as a Windows metafile in the frame (5, 5)-(45, 25) and a chart as
  // an enhanced metafile in (55, 5)-(85, 25), drawn on a 400 x 120 picture.
  apptest::ScratchFolder folder;
  const std::string settings = folder / "frames.qcf";
  apptest::writeFile(settings,
                     "Begin InPutAreaPage\nSpaceType :0\nAreaType :0\nEnd InPutAreaPage\n"
                     "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\n"
                     "BackMode :0\nOutPutPx :1\nOutPixWidth :400\nOutPixHeight :120\n"
                     "End OutputFormatSetPage\n");
  const std::string drawing = std::string(RASTOVA_FIXTURE_DIR) + "/ole/metafile_frames.dxf";
  const apptest::JobResult job = apptest::convertFile(drawing, folder.path(), settings);
  ASSERT_EQ(job.status, 0) << job.out << job.err;
  const std::unique_ptr<GpImage> image = GpImage::load(folder / "metafile_frames.png");
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width(), 400);
  // Pixels of each colour, in the left and the right half.
  auto count = [&](std::uint32_t rgb, bool left) {
    int n = 0;
    for (int y = 0; y < image->height(); ++y)
      for (int x = left ? 0 : 200; x < (left ? 200 : 400); ++x) {
        const std::uint32_t p = image->premultipliedData()[y * image->width() + x] & 0xFFFFFF;
        const int dr = int(p >> 16) - int(rgb >> 16), dg = int((p >> 8) & 255) - int((rgb >> 8) & 255),
                  db = int(p & 255) - int(rgb & 255);
        n += std::abs(dr) + std::abs(dg) + std::abs(db) < 24;
      }
    return n;
  };
  const struct {
    const char* label;
    std::uint32_t rgb;
    bool left;
  } colours[] = {{"header band", 0xCCE0FF, true}, {"red slice", 0xE04040, true},     {"green slice", 0x40A040, true},
                 {"blue slice", 0x4060E0, true},  {"chart ground", 0xFFF2CC, false}, {"orange bar", 0xE08020, false},
                 {"blue bar", 0x2080E0, false},   {"green bar", 0x20A060, false}};
  for (const auto& c : colours) {
    SCOPED_TRACE(c.label);
    EXPECT_GT(count(c.rgb, c.left), 40);
    EXPECT_EQ(count(c.rgb, !c.left), 0);
  }
  // The worksheet's grid and text are black.
  EXPECT_GT(count(0x000000, true), 300);
}

}  // namespace app_ole_item_handler_test
