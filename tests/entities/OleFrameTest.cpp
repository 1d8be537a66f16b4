// OLE frames: the class glue of the frame base and the two frame classes, and the OLE2 frame's DWG
// record with a byte count checked against what the record holds.
#include <gtest/gtest.h>

#include "entities/OdDbFrame.h"
#include "entities/OdDbOle2Frame.h"
#include "entities/OdDbOleFrame.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/filers/OdDwgFileStream.h"
#include "runtime/OdError.h"
#include "runtime/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_ole_frame_test {

namespace {

// Checks how the three frame classes are registered and derived, then sends the OLE2 frame's
// record through two kinds of filer. The recording filer shows the written values as text, so
// field order and version differences can be compared exactly. The file stream has a real end,
// against which a stored byte count can be tested. The controller gives that stream its file
// version and reads no objects, returning null.
class PlainController : public OdDbFilerController {
 public:
  OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
};

class OleFrameTest : public DatabaseModuleFixture {};

TEST_F(OleFrameTest, ClassesAndParents) {
  ASSERT_NE(OdDbFrame::desc(), nullptr);
  EXPECT_EQ(OdString(OdDbFrame::desc()->className()), OdString(OD_T("AcDbFrame")));
  EXPECT_EQ(OdString(OdDbOleFrame::desc()->dxfName()), OdString(OD_T("OLEFRAME")));
  EXPECT_TRUE(OdDbOleFrame::desc()->isDerivedFromClass(OdDbFrame::desc()));
  EXPECT_TRUE(OdDbOle2Frame::desc()->isDerivedFromClass(OdDbOleFrame::desc()));
  EXPECT_EQ(OdString(OdDbOle2Frame::desc()->dxfName()), OdString(OD_T("OLE2FRAME")));
  // The frame base is registered once.
  EXPECT_THROW(OdDbFrame::rxInit(), OdError);
}

TEST_F(OleFrameTest, Ole2FrameDwgFields) {
  struct Case {
    OdDb::DwgVersion version;
    const char* tail;
  };
  // The R2007 record has two fields more than the R14 one: an Int16 between the leading 2 and the
  // byte count, and one byte after the data.
  const Case cases[] = {
      {OdDb::kDwgVersionR14, "wrInt16 2\nwrInt32 3\nwrBytes [010203]\n"},
      {OdDb::kDwgVersionR2007, "wrInt16 2\nwrInt16 0\nwrInt32 3\nwrBytes [010203]\nwrUInt8 0\n"},
  };
  OdDbOle2FramePtr frame = OdDbOle2Frame::createObject();
  {
    // Give the frame an item through its own reader.
    OdDbOle2FramePtr blank = OdDbOle2Frame::createObject();
    auto seed = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler, OdDb::kDwgVersionR14);
    // The qualified call writes the parent class's part alone; the frame's own fields follow by
    // hand in the R14 layout, with three item bytes.
    blank->OdDbOleFrame::writeDwgFields(seed.get());
    seed->writeInt16(2);
    seed->writeInt32(3);
    const OdUInt8 item[] = {1, 2, 3};
    seed->writeBytes(item, 3);
    // Reading must start at the first recorded value, not after the last one written.
    seed->rewind();
    ASSERT_EQ(frame->readDwgFields(seed.get()), eOk);
    EXPECT_EQ(frame->itemBytes().length(), 3u);
  }
  for (const Case& c : cases) {
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler, c.version);
    frame->writeDwgFields(filer.get());
    const std::string dump = filer->dump();
    // The last "wrInt16 2" starts the frame's own fields, so whatever the parent class wrote
    // before it stays out of the comparison.
    EXPECT_EQ(dump.substr(dump.rfind("wrInt16 2\n")), c.tail) << c.version;
    filer->rewind();
    OdDbOle2FramePtr back = OdDbOle2Frame::createObject();
    ASSERT_EQ(back->readDwgFields(filer.get()), eOk);
    // The reader must take every value the writer put down, including the closing byte of R2007.
    EXPECT_TRUE(filer->atEnd());
    EXPECT_EQ(back->itemBytes().length(), 3u);
  }
}

TEST_F(OleFrameTest, Ole2FrameByteCountBeyondTheRecordIsRefused) {
  OdStaticRxObject<PlainController> controller;
  controller.setFileVersion(OdDb::kDwgVersionR2000, 0);
  OdDbOle2FramePtr blank = OdDbOle2Frame::createObject();
  // One count is negative and the other far larger than the record, which holds a single byte
  // after it. Both must end in eObjectImproperlyRead.
  for (OdInt32 count : {-1, 1000000}) {
    OdStaticRxObject<OdDwgFileStream> out;
    out.beginObjectWrite(&controller);
    blank->OdDbOleFrame::writeDwgFields(&out);
    out.writeInt16(2);
    out.writeInt16(0);
    out.writeInt32(count);
    out.writeUInt8(7);
    // The exact length in bits is handed to the reader, so the record ends right after the byte 7.
    const OdUInt64 bits = out.bitPosition();
    const OdBinaryData bytes = out.detachBuffer();
    OdStaticRxObject<OdDwgFileStream> in;
    in.beginObjectRead(bytes, static_cast<OdUInt32>(bits), &controller);
    OdDbOle2FramePtr frame = OdDbOle2Frame::createObject();
    try {
      frame->readDwgFields(&in);
      ADD_FAILURE() << count << " was accepted";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eObjectImproperlyRead) << count;
    }
  }
}

}  // namespace

}  // namespace entities_ole_frame_test
