// OLE frames: the class glue of the frame base, the two frame classes and the item handler
// classes; the OLE2 frame's item record through DWG fields (by version) and DXF chunks, bad item
// records, cleaned corners, the item numbers of the drawing's OLE counter, the frame drawn by
// OLEFRAME and plotting, and the transformed copy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/entities/DrawRecordingFake.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/filers/OdDwgFileStream.h"
#include "database/filers/OdDwgStream.h"
#include "database/header/OdDbDictionaryVar.h"
#include "database/header/OdDbHeaderSaveConversion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/xdata/OdResBuf.h"
#include "entities/frames/OdDbFrame.h"
#include "entities/frames/OdDbOle2Frame.h"
#include "entities/frames/OdDbOleFrame.h"
#include "entities/ole/OdOleItemHandler.h"
#include "entities/ole/OdOleItemStreams.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/raster/OdGiRasterImage.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/entities/BlockReferenceTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_ole_frame_test {

namespace {

using Bytes = std::vector<OdUInt8>;

// A DWG bit stream that says it is a file's.
class FileDwgStream : public OdDwgStream {
 public:
  FilerKind kindOfFiler() const override { return kFileFiler; }
  OdDb::DwgVersion fileVersion(OdInt32* maintenance = nullptr) const override {
    if (maintenance) *maintenance = 0;
    return OdDb::kDwgVersionR2000;
  }
};

// The item record as the frame writes it.
Bytes itemRecord(const OdDbOle2Frame* frame) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(2048);
  frame->writeOleItem(stream.get());
  Bytes out(static_cast<std::size_t>(stream->streamLength()));
  stream->rewind();
  if (!out.empty()) stream->readBytes(out.data(), static_cast<OdUInt32>(out.size()));
  return out;
}

// A frame over the rectangle (1, 2)-(5, 4) whose handler holds the data bytes.
OdDbOle2FramePtr frameWithData(const Bytes& data) {
  OdDbOle2FramePtr frame = OdDbOle2Frame::createObject();
  frame->assignFrameCorners({{1, 4, 0}, {5, 4, 0}, {1, 2, 0}, {5, 2, 0}});
  // The handler's record: header words, size, data.
  OdMemoryStreamPtr record = OdMemoryStream::createWithPageSize(64);
  for (OdUInt32 v : {256u, 9u, 1u}) oleitem::writeUInt32(record.get(), v);
  oleitem::writeUInt16(record.get(), 0);
  oleitem::writeUInt32(record.get(), 4);
  oleitem::writeUInt32(record.get(), static_cast<OdUInt32>(data.size()));
  if (!data.empty()) record->writeBytes(data.data(), static_cast<OdUInt32>(data.size()));
  record->rewind();
  frame->itemHandler()->loadItem(record.get());
  return frame;
}

// A picture of the given size in pixels.
class SizedPicture : public OdGiRasterImage {
 public:
  OdUInt32 widthInPixels() const override { return width; }
  OdUInt32 heightInPixels() const override { return height; }
  OdUInt32 bitsPerPixel() const override { return 24; }
  OdUInt32 width = 0, height = 0;
};

// A handler whose presentation is the picture of the size the test sets, or none.
class PicturedHandler : public OdOleItemSimplestHandler {
 public:
  OdRxObjectPtr presentationImage() const override {
    if (!s_picture) return OdRxObjectPtr();
    OdSmartPtr<SizedPicture> picture = OdRxObjectImpl<SizedPicture>::createObject();
    picture->width = s_width;
    picture->height = s_height;
    return OdRxObjectPtr(picture.get());
  }
  static bool s_picture;
  static OdUInt32 s_width, s_height;
};
bool PicturedHandler::s_picture = false;
OdUInt32 PicturedHandler::s_width = 0, PicturedHandler::s_height = 0;

class OleFrameTest : public BlockFixture {};

}  // namespace

TEST_F(OleFrameTest, ClassesAndParents) {
  ASSERT_NE(OdDbFrame::desc(), nullptr);
  EXPECT_EQ(OdString(OdDbFrame::desc()->className()), OdString(OD_T("AcDbFrame")));
  EXPECT_EQ(OdString(OdDbOleFrame::desc()->dxfName()), OdString(OD_T("OLEFRAME")));
  EXPECT_TRUE(OdDbOleFrame::desc()->isDerivedFromClass(OdDbFrame::desc()));
  EXPECT_TRUE(OdDbOle2Frame::desc()->isDerivedFromClass(OdDbOleFrame::desc()));
  EXPECT_EQ(OdString(OdDbOle2Frame::desc()->dxfName()), OdString(OD_T("OLE2FRAME")));
  // The frame base and the handler classes are registered once.
  EXPECT_THROW(OdDbFrame::rxInit(), OdError);
  EXPECT_THROW(odOleRegisterItemClasses(), OdError);
  ASSERT_NE(OdOleItemHandler::desc(), nullptr);
  EXPECT_TRUE(OdOleItemHandler::desc()->isDerivedFromClass(OdGiSelfGdiDrawable::desc()));
  EXPECT_TRUE(OdOleItemHandlerBase::desc()->isDerivedFromClass(OdOleItemHandler::desc()));
  EXPECT_TRUE(OdOleItemInitStream::desc()->isDerivedFromClass(OdStreamBuf::desc()));

  // Without a handler module a new frame gets the simplest handler, whose record header is
  // 256, the item number, 1, 0, the draw aspect 4 and no data.
  OdDbOle2FramePtr frame = OdDbOle2Frame::createObject();
  ASSERT_NE(frame->itemHandler(), nullptr);
  frame->itemHandler()->assignItemNumber(3);
  const Bytes record = itemRecord(frame.get());
  ASSERT_EQ(record.size(), 106u + 22u);
  const Bytes tail(record.begin() + 106, record.end());
  EXPECT_EQ(tail, (Bytes{0, 1, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(record[0], 0x80);
  EXPECT_EQ(record[1], 0x55);
}

TEST_F(OleFrameTest, DwgFieldsByVersionKeepTheItemRecord) {
  struct Case {
    OdDb::DwgVersion version;
    std::vector<std::string> tail;
  };
  const Case cases[] = {
      // R14 has no mode and no flag byte.
      {OdDb::kDwgVersionR14, {"wrInt16 2", "wrInt32 138"}},
      {OdDb::kDwgVersionR2007, {"wrInt16 2", "wrInt16 0", "wrInt32 138"}},
  };
  const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OdDbOle2FramePtr frame = frameWithData(data);
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler, c.version);
    frame->writeDwgFields(filer.get());
    const std::string dump = filer->dump();
    std::string expected;
    for (const std::string& line : c.tail) expected += line + "\n";
    EXPECT_NE(dump.find(expected), std::string::npos) << dump;
    EXPECT_EQ(dump.find("wrUInt8", dump.find("wrInt32 138")) != std::string::npos, c.version >= OdDb::kDwgVersionR2000)
        << dump;
    filer->rewind();
    OdDbOle2FramePtr back = OdDbOle2Frame::createObject();
    ASSERT_EQ(back->readDwgFields(filer.get()), eOk);
    EXPECT_TRUE(filer->atEnd());
    EXPECT_EQ(back->flagByte(), 1);
    EXPECT_EQ(itemRecord(back.get()), itemRecord(frame.get())) << "the handler record comes back unchanged";
    OdDbOle2FrameCorners corners;
    back->fetchFrameCorners(corners);
    EXPECT_EQ(corners.lowerLeft, OdGePoint3d(1, 2, 0));
    EXPECT_EQ(corners.upperRight, OdGePoint3d(5, 4, 0));
  }
}

TEST_F(OleFrameTest, DwgItemLengthsBeyondTheRecordAreRefusedAndCornersCleaned) {
  OdDbOle2FramePtr source = frameWithData({});
  const Bytes record = itemRecord(source.get());
  struct Case {
    const char* name;
    OdInt32 length;  // declared; the record follows
    bool read;
  };
  const Case cases[] = {{"negative", -1, false},
                        {"beyond the stream", 1000000, false},
                        {"short by one", static_cast<OdInt32>(record.size()) - 1, false},
                        {"exact", static_cast<OdInt32>(record.size()), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdStaticRxObject<FileDwgStream> out;
    out.openForWriting();
    source->OdDbOleFrame::writeDwgFields(&out);
    out.writeInt16(2);
    out.writeInt16(0);
    out.writeInt32(c.length);
    Bytes bytes = record;
    // The first corner's x as not-a-number.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::memcpy(bytes.data() + 2, &nan, sizeof nan);
    out.writeBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
    out.writeUInt8(7);
    OdStaticRxObject<FileDwgStream> in;
    in.openForReading(out.bufferBytes(), out.bitPosition());
    OdDbOle2FramePtr frame = OdDbOle2Frame::createObject();
    if (c.length < 0) {
      EXPECT_THROW(frame->readDwgFields(&in), OdError);
      continue;
    }
    EXPECT_EQ(frame->readDwgFields(&in), c.read ? eOk : eExtendedError);
    if (!c.read) continue;
    OdDbOle2FrameCorners corners;
    frame->fetchFrameCorners(corners);
    EXPECT_EQ(corners.upperLeft.x, 0.0);
    EXPECT_EQ(frame->flagByte(), 7);
  }
}

TEST_F(OleFrameTest, DxfItemTravelsInChunksOf32Bytes) {
  // The out stream cuts 70 bytes into 32, 32 and 6.
  {
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
    OdStaticRxObject<OdOleDxfOutStream> out(filer.get());
    Bytes seventy(70);
    for (std::size_t i = 0; i < seventy.size(); ++i) seventy[i] = static_cast<OdUInt8>(i);
    out.writeBytes(seventy.data(), 40);
    out.writeBytes(seventy.data() + 40, 30);
    out.flush();
    filer->rewind();
    std::vector<std::size_t> sizes;
    Bytes back;
    while (!filer->atEnd()) {
      ASSERT_EQ(filer->nextGroupCode(), 310);
      OdArray<OdUInt8> chunk;
      filer->readBinaryChunk(chunk);
      sizes.push_back(chunk.length());
      back.insert(back.end(), chunk.getPtr(), chunk.getPtr() + chunk.length());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{32, 32, 6}));
    EXPECT_EQ(back, seventy);
  }

  // A whole frame in paper space: 72 = 1, and the record read back from the chunks.
  OdDbOle2FramePtr frame = frameWithData({9, 8, 7});
  append(m_db->idOfPaperSpace(), frame.get());
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
  filer->setDatabase(m_db.get());
  frame->writeDxfFields(filer.get());
  const std::string dump = filer->dump();
  EXPECT_NE(dump.find("wrInt16 72 1\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("wrInt32 90 131\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("wrString 1 \"OLE\""), std::string::npos) << dump;
  filer->rewind();
  OdDbOle2FramePtr back = OdDbOle2Frame::createObject();
  m_db->addObjectToDatabase(back.get(), m_db->idOfPaperSpace());
  ASSERT_EQ(back->readDxfFields(filer.get()), eOk);
  EXPECT_EQ(itemRecord(back.get()), itemRecord(frame.get()));
  // Reading from a file raised the drawing's counter to the item's number, 9.
  EXPECT_EQ(nextOleItemNumber(m_db.get()), 10);
}

TEST_F(OleFrameTest, DxfItemShortOfItsDeclaredLengthErasesTheFrame) {
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
  OdDbOle2FramePtr source = frameWithData({});
  source->OdDbOleFrame::writeDxfFields(filer.get());
  filer->writeString(100, OdString(OD_T("AcDbOle2Frame")));
  filer->writeInt16(70, 2);
  filer->writeInt32(90, 200);  // the chunks hold 128
  const Bytes record = itemRecord(source.get());
  filer->writeBinaryChunk(310, record.data(), static_cast<OdUInt32>(record.size()));
  filer->writeString(1, OdString(OD_T("OLE")));
  filer->rewind();
  OdDbOle2FramePtr frame = OdDbOle2Frame::createObject();
  const OdDbObjectId id = append(modelSpaceId(), frame.get());
  m_db->finishUndoStep();  // the erased frame stays resident to be asked
  EXPECT_EQ(frame->readDxfFields(filer.get()), eExtendedError);
  EXPECT_TRUE(id.isErasedOrMissing());
}

TEST_F(OleFrameTest, NewFramesTakeTheNextItemNumbers) {
  raiseOleItemCounter(m_db.get(), 5);
  raiseOleItemCounter(m_db.get(), 3);  // never lowered
  std::vector<OdInt32> numbers;
  for (int i = 0; i < 2; ++i) {
    OdDbOle2FramePtr frame = OdDbOle2Frame::createObject();
    const OdDbObjectId id = append(modelSpaceId(), frame.get());
    frame = nullptr;  // the first close gives the number
    numbers.push_back(OdDbOle2FramePtr(id.fetchObjectOrThrow())->itemHandler()->itemNumber());
  }
  EXPECT_EQ(numbers, (std::vector<OdInt32>{6, 7}));
  // The counter lives in the database's "ACAD" data.
  OdResBufPtr data = m_db->xDataFor(OdString(OD_T("ACAD")));
  ASSERT_FALSE(data.isNull());
  std::string chain;
  for (OdResBufPtr item = data; !item.isNull(); item = item->next()) chain += std::to_string(item->typeCode()) + " ";
  EXPECT_EQ(chain, "1001 1000 1071 ");
}

TEST_F(OleFrameTest, FrameIsDrawnByOleframeAndPlotting) {
  struct Case {
    const char* setting;  // null: no variable
    bool plotting;
    bool frame;
  };
  const Case cases[] = {{nullptr, false, true}, {nullptr, true, false}, {"0", false, false},
                        {"1", true, true},      {"2", false, true},     {"2", true, false}};
  OdDbOle2FramePtr frame = frameWithData({});
  append(modelSpaceId(), frame.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting ? c.setting : "none") + (c.plotting ? " plotting" : ""));
    if (c.setting) {
      OdDbDictionaryPtr variables;
      dictionaryVariableFor(m_db.get(), variables, OdString(OD_T("OLEFRAME")), true)->setValue(OdString(c.setting));
    }
    drawtest::Recorder rec;
    rec.context.database = m_db.get();
    rec.context.plotGeneration = c.plotting;
    EXPECT_FALSE(frame->produceWorldGeometry(&rec.world)) << "the viewport drawing follows";
    frame->produceViewportGeometry(&rec.viewport);
    const std::vector<std::string> frames = rec.log.only("polyline");
    ASSERT_EQ(frames.size(), c.frame ? 1u : 0u);
    if (c.frame) {
      EXPECT_EQ(frames[0], "polyline (1,2,0) (1,4,0) (5,4,0) (5,2,0) (1,2,0) n=none m=1");
    }
  }
  drawtest::Recorder extents;
  extents.regeneration = kGiRegenForExtents;
  EXPECT_TRUE(frame->produceWorldGeometry(&extents.world));
  EXPECT_EQ(extents.log.only("box"), std::vector<std::string>{"box (1,2,0) (5,4,0)"});

  // Only an orthogonal matrix of one scale makes a copy.
  OdDbEntityPtr copy;
  EXPECT_EQ(frame->transformedCopy(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(2, 1, 1)), copy),
            eCannotTransformByNonUniformScalingMatrix);
  EXPECT_EQ(frame->transformedCopy(OdGeMatrix3d::makeUniformScaling(2), copy), eOk);
  OdDbOle2FrameCorners corners;
  OdDbOle2FramePtr::cast(copy.get())->fetchFrameCorners(corners);
  EXPECT_EQ(corners.upperRight, OdGePoint3d(10, 8, 0));
}

// A handler that gives the picture of its presentation has it drawn over the frame, one picture
// pixel a share of the frame's sides; without a picture (or an empty one) nothing is drawn for it.
TEST_F(OleFrameTest, TheHandlersPictureFillsTheFrame) {
  OdRxClass* cls = OdOleItemHandler::desc();
  struct Restore {
    OdRxClass* cls;
    OdPseudoConstructorType before;
    ~Restore() { cls->setConstructorFunction(before); }
  } restore{cls, cls->constructorFunction()};
  cls->setConstructorFunction(
      +[]() -> OdRxObjectPtr { return OdRxObjectPtr(OdRxObjectImpl<PicturedHandler>::createObject().get()); });
  struct Case {
    const char* name;
    bool picture;
    OdUInt32 width, height;
    const char* drawn;  // null: no picture drawn
  };
  const Case cases[] = {
      {"four by two", true, 4, 2, "raster (1,2,0) u=(1,0,0) v=(0,1,0) image clip=0 t=0 50/50/0"},
      {"eight by one", true, 8, 1, "raster (1,2,0) u=(0.5,0,0) v=(0,2,0) image clip=0 t=0 50/50/0"},
      {"empty picture", true, 0, 0, nullptr},
      {"no picture", false, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PicturedHandler::s_picture = c.picture;
    PicturedHandler::s_width = c.width;
    PicturedHandler::s_height = c.height;
    OdDbOle2FramePtr frame = frameWithData({1, 2, 3});
    ASSERT_NE(dynamic_cast<PicturedHandler*>(frame->itemHandler()), nullptr);
    append(modelSpaceId(), frame.get());
    drawtest::Recorder rec;
    rec.context.database = m_db.get();
    frame->produceViewportGeometry(&rec.viewport);
    const std::vector<std::string> pictures = rec.log.only("raster");
    if (c.drawn) {
      EXPECT_EQ(pictures, std::vector<std::string>{c.drawn});
    } else {
      EXPECT_TRUE(pictures.empty());
    }
    // The frame's outline is drawn still.
    EXPECT_EQ(rec.log.only("polyline").size(), 1u);
  }
}

}  // namespace entities_ole_frame_test
