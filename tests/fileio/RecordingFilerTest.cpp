// The recording filers that class tests use: what the dump shows, that replay gives back what was
// written, and that reads which do not fit the log fail loudly instead of passing silently.
#include <gtest/gtest.h>

#include <string>

#include "database/object/OdStubBTree.h"
#include "database/object/OdDbIdStub.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/TestText.h"

namespace fileio_recording_filer_test {

namespace {

using dbtest::narrow;

// The message of an error that a call raises, or "" when it raises none.
template <class F>
std::string errorText(F call) {
  // Catches OdError alone; an exception of another type passes through and fails the test. An
  // error whose description is empty looks like no error, so a check against "" also demands that
  // the error has a text.
  try {
    call();
  } catch (const OdError& e) {
    return narrow(e.fullDescription());
  }
  return "";
}

class RecordingFilerTest : public ::testing::Test {
 protected:
  // Finds the stub of a handle or adds it, so asking twice for 0x10 gives the same stub. The tests
  // rely on this when they compare an id read back with a second idOf call.
  OdDbObjectId idOf(OdUInt64 handle) {
    OdDbIdStub* stub = tree.find(handle);
    return OdDbObjectId(stub ? stub : tree.addStub(nullptr, handle));
  }
  // Holds the stubs the ids point to. As a member of the fixture it outlives the filers, which are
  // local to the test bodies.
  OdStubBTree tree;
};

TEST_F(RecordingFilerTest, DwgDumpAndReplayEveryType) {
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  const OdUInt8 bytes[] = {0x0A, 0xFF};
  // Just its address matters. The dump prints the word "address" for it, because the value differs
  // from run to run, while the replay must give back the very pointer.
  const int marker = 0;
  filer->writeBool(true);
  filer->writeString(OD_T("Name"));
  filer->writeBytes(bytes, 2);
  filer->writeInt8(-3);
  // Above 127, so a value handled as signed 8-bit would come back as -56.
  filer->writeUInt8(200);
  filer->writeInt16(70);
  filer->writeInt32(-100000);
  // 1 << 40 is 1099511627776, which does not fit in 32 bits; a log that narrowed it would lose the
  // value.
  filer->writeInt64(1LL << 40);
  filer->writeAddress(&marker);
  filer->writeDouble(0.25);
  filer->writeHandle(OdObjectHandle(0x1A2B));
  filer->writeSoftOwnerRef(idOf(0x10));
  filer->writeHardOwnerRef(idOf(0x11));
  filer->writeSoftPointerRef(OdDbObjectId());
  filer->writeHardPointerRef(idOf(0x12));
  filer->writePoint2d(OdGeFlatPoint(1, 2));
  filer->writePoint3d(OdGePoint3d(1, 2, 3.5));
  filer->writeVector2d(OdGeFlatVector(0, -1));
  filer->writeVector3d(OdGeVector3d(0, 0, 1));
  filer->writeScale3d(OdGeScale3d(2, 2, 2));
  EXPECT_EQ(filer->dump(),
            "wrBool true\n"
            "wrString \"Name\"\n"
            "wrBytes [0AFF]\n"
            "wrInt8 -3\n"
            "wrUInt8 200\n"
            "wrInt16 70\n"
            "wrInt32 -100000\n"
            "wrInt64 1099511627776\n"
            "wrAddress address\n"
            "wrDouble 0.25\n"
            "wrHandle 1A2B\n"
            "wrSoftOwnerId 10\n"
            "wrHardOwnerId 11\n"
            "wrSoftPointerId null\n"
            "wrHardPointerId 12\n"
            "wrPoint2d (1, 2)\n"
            "wrPoint3d (1, 2, 3.5)\n"
            "wrVector2d (0, -1)\n"
            "wrVector3d (0, 0, 1)\n"
            "wrScale3d (2, 2, 2)\n");

  // Writing leaves the position at the end of the log. The reads that follow must come in the
  // order of the writes, since each takes the entry at the current position.
  filer->rewind();
  EXPECT_TRUE(filer->readBool());
  EXPECT_EQ(filer->readString(), OdString(OD_T("Name")));
  OdUInt8 back[2] = {};
  filer->readBytes(back, 2);
  EXPECT_EQ(back[1], 0xFF);
  EXPECT_EQ(filer->readInt8(), -3);
  EXPECT_EQ(filer->readUInt8(), 200);
  EXPECT_EQ(filer->readInt16(), 70);
  EXPECT_EQ(filer->readInt32(), -100000);
  EXPECT_EQ(filer->readInt64(), 1LL << 40);
  EXPECT_EQ(filer->readAddress(), &marker);
  EXPECT_EQ(filer->readDouble(), 0.25);
  EXPECT_EQ(static_cast<OdUInt64>(filer->readHandle()), 0x1A2Bu);
  EXPECT_EQ(filer->readSoftOwnerRef(), idOf(0x10));
  EXPECT_EQ(filer->readHardOwnerRef(), idOf(0x11));
  EXPECT_TRUE(filer->readSoftPointerRef().isNull());
  EXPECT_EQ(filer->readHardPointerRef(), idOf(0x12));
  EXPECT_EQ(filer->readPoint2d().y, 2.0);
  EXPECT_EQ(filer->readPoint3d().z, 3.5);
  EXPECT_EQ(filer->readVector2d().y, -1.0);
  EXPECT_EQ(filer->readVector3d().z, 1.0);
  EXPECT_EQ(filer->readScale3d(), OdGeScale3d(2, 2, 2));
  // Holds only if every read consumed exactly one entry and none was left over.
  EXPECT_TRUE(filer->atEnd());
}

TEST_F(RecordingFilerTest, DwgReadsMustMatchTheLog) {
  auto filer = OdDbRecordingDwgFiler::createObject();
  filer->writeInt16(70);
  filer->writeSoftPointerRef(idOf(0x20));
  filer->writeBytes("ab", 2);
  filer->rewind();

  // A reader of another width, or a reference read as another kind, names both sides.
  const std::string wrongWidth = errorText([&] { filer->readInt32(); });
  EXPECT_NE(wrongWidth.find("rdInt32"), std::string::npos) << wrongWidth;
  EXPECT_NE(wrongWidth.find("wrInt16 70"), std::string::npos) << wrongWidth;
  EXPECT_EQ(filer->position(), 0u);  // the failed read consumed nothing
  // The same entry, read at its own width, succeeds and moves the position to 1.
  filer->readInt16();
  // A soft pointer is refused as a hard one although both are object ids. The entry is not
  // consumed, so the matching read below still finds it.
  EXPECT_NE(errorText([&] { filer->readHardPointerRef(); }).find("wrSoftPointerId 20"), std::string::npos);
  filer->readSoftPointerRef();
  // One byte longer than the entry: reading two bytes leaves the last as the terminator that the
  // std::string built from it needs.
  char two[3] = {};
  EXPECT_NE(errorText([&] { filer->readBytes(two, 3); }), "");
  // Unlike a wrong type, a wrong length consumes the entry: the position went from 2 to 3, and
  // stepping back by one returns to the bytes.
  filer->seekTo(-1, OdDbDwgFiler::kSeekFromCurrent);
  filer->readBytes(two, 2);
  EXPECT_EQ(std::string(two), "ab");
  EXPECT_NE(errorText([&] { filer->readBool(); }).find("past the last entry"), std::string::npos);
}

TEST_F(RecordingFilerTest, DwgSeekAndSettings) {
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kUndoFiler, OdDb::kDwgVersionR2000);
  // Entry i holds i * 10, so the value read tells where a seek landed: one back from the end is
  // entry 3 and gives 30, one on from the start is entry 1 and gives 10.
  for (OdInt32 i = 0; i < 4; ++i) filer->writeInt32(i * 10);
  filer->seekTo(-1, OdDbDwgFiler::kSeekFromEnd);
  EXPECT_EQ(filer->readInt32(), 30);
  filer->seekTo(1, OdDbDwgFiler::kSeekFromStart);
  EXPECT_EQ(filer->readInt32(), 10);
  EXPECT_EQ(filer->position(), 2u);
  try {
    // From position 2 this leads to -1, which must raise an error and not stop at the start.
    filer->seekTo(-3, OdDbDwgFiler::kSeekFromCurrent);
    ADD_FAILURE() << "seek before the start";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eOutOfRange);
  }
  EXPECT_EQ(filer->kindOfFiler(), OdDbFiler::kUndoFiler);
  // Starts at a value that is not expected, so the check below proves that fileVersion filled it
  // in.
  OdInt32 maintenance = -1;
  EXPECT_EQ(filer->fileVersion(&maintenance), OdDb::kDwgVersionR2000);
  EXPECT_EQ(maintenance, OdDb::kDwgMaintenanceCurrent);
}

// A DXF log of one record: a common group, a marker, class groups, extended data, the next record.
OdSmartPtr<OdDbRecordingDxfFiler> sampleRecord() {
  // The filer is returned with its position at the end of the log; a caller that reads from it
  // rewinds first.
  auto filer = OdDbRecordingDxfFiler::createObject();
  filer->writeHandle(5, OdObjectHandle(0x2F));
  filer->writeString(100, OD_T("AcDbSymbolTableRecord"));
  filer->writeString(2, OD_T("Name"));
  filer->writeInt16(70, 64);
  filer->writeAngle(50, 1.5);
  filer->writePoint3d(10, OdGePoint3d(1, 2, 3));
  filer->writeString(1001, OD_T("APP"));
  filer->writeString(0, OD_T("LAYER"));
  return filer;
}

TEST_F(RecordingFilerTest, DxfDumpAndReplay) {
  auto filer = sampleRecord();
  EXPECT_EQ(filer->dump(),
            "wrHandle 5 2F\n"
            "wrString 100 \"AcDbSymbolTableRecord\"\n"
            "wrString 2 \"Name\"\n"
            "wrInt16 70 64\n"
            "wrAngle 50 1.5\n"
            "wrPoint3d 10 (1, 2, 3)\n"
            "wrString 1001 \"APP\"\n"
            "wrString 0 \"LAYER\"\n");

  filer->rewind();
  // The end tests look at the entry that comes next, not at the current one. After the rewind that
  // is group 5, which ends nothing.
  EXPECT_FALSE(filer->atDataSectionEnd());
  EXPECT_EQ(filer->nextGroupCode(), 5);
  EXPECT_EQ(static_cast<OdUInt64>(filer->readHandle()), 0x2Fu);
  EXPECT_TRUE(filer->atDataSectionEnd());  // at 100
  EXPECT_FALSE(filer->isAtSubclassMarker(OD_T("acdbsymboltablerecord")));  // exact case only
  // A marker that matches is consumed, so the next group code is 2. The mismatch above left it in
  // place, or this call would fail.
  EXPECT_TRUE(filer->isAtSubclassMarker(OD_T("AcDbSymbolTableRecord")));
  EXPECT_EQ(filer->nextGroupCode(), 2);
  EXPECT_EQ(filer->readString(), OdString(OD_T("Name")));
  // Steps back by one item, so the next call gives group 2 again. Its value is then left unread,
  // which does not keep the filer from going on to 70.
  filer->replayCurrentItem();
  EXPECT_EQ(filer->nextGroupCode(), 2);
  // Readers of one family take any width of it, as DXF text does.
  EXPECT_EQ(filer->nextGroupCode(), 70);
  EXPECT_EQ(filer->readInt32(), 64);
  // Reading a value leaves the item current, so the 64 written as 16 bits can be read twice, at
  // two widths.
  EXPECT_EQ(filer->readUInt8(), 64);
  EXPECT_EQ(filer->nextGroupCode(), 50);
  EXPECT_EQ(filer->readDouble(), 1.5);
  EXPECT_EQ(filer->nextGroupCode(), 10);
  // A 3D point serves a 2D reader, which gets x and y and drops z.
  EXPECT_EQ(filer->readPoint2d().y, 2.0);
  // Group 1001 comes next: it starts extended data and thereby ends the class data, but it does
  // not begin another object.
  EXPECT_TRUE(filer->atXdataStart());
  EXPECT_TRUE(filer->atDataSectionEnd());
  EXPECT_FALSE(filer->atNextObjectStart());
  filer->nextGroupCode();
  EXPECT_TRUE(filer->atNextObjectStart());
  EXPECT_EQ(filer->nextGroupCode(), 0);
  EXPECT_TRUE(filer->atEnd());
}

TEST_F(RecordingFilerTest, DxfEndOfLogAndFamilyMismatch) {
  auto filer = sampleRecord();
  filer->rewind();
  EXPECT_NE(errorText([&] { filer->readString(); }), "");  // no current item yet
  filer->nextGroupCode();
  // A handle is not of the integer family, so here the tolerance for widths does not apply and the
  // error quotes the entry.
  const std::string text = errorText([&] { filer->readInt16(); });
  EXPECT_NE(text.find("wrHandle 5 2F"), std::string::npos) << text;

  // Past the last entry the filer stands at the start of a next object; taking it fails.
  filer->seekTo(0, OdDbDwgFiler::kSeekFromEnd);
  // A reader that loops until the next object therefore stops at the end of a log that has no
  // closing group 0.
  EXPECT_TRUE(filer->atNextObjectStart());
  EXPECT_TRUE(filer->atDataSectionEnd());
  try {
    filer->nextGroupCode();
    ADD_FAILURE() << "read past the end";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eUnexpectedEndOfFile);
  }
}

TEST_F(RecordingFilerTest, DxfCopyItemKeepsTypeCodeAndPrecision) {
  auto source = OdDbRecordingDxfFiler::createObject();
  source->writeDouble(40, 2.5, 6);
  source->writeObjectId(330, idOf(0x44));
  const OdUInt8 chunk[] = {1, 2, 3};
  source->writeBinaryChunk(310, chunk, 3);
  source->rewind();
  auto target = OdDbRecordingDxfFiler::createObject();
  while (!source->atEnd()) {
    // Makes the item current, which copyItemTo then copies; without this call the loop would not
    // advance and atEnd would not become true.
    source->nextGroupCode();
    source->copyItemTo(target.heldObject());
  }
  EXPECT_EQ(target->dump(), source->dump());
  // The literal text guards against both dumps being wrong in the same way. It also shows the
  // precision of 6 kept, a detail the value 2.5 alone would not reveal.
  EXPECT_EQ(target->dump(), "wrDouble 40 2.5 precision 6\nwrObjectId 330 44\nwrBinaryChunk 310 [010203]\n");
}

TEST(FilerClassesTest, RegisteredFilersAnswerTheirInterfaces) {
  // Static, so the services outlive the test body and remain valid for as long as the runtime is
  // up.
  static OdStaticRxObject<ExSystemServices> services;
  ASSERT_TRUE(startObjectRuntime(&services));
  odDbRegisterFilerClasses();
  EXPECT_THROW(odDbRegisterFilerClasses(), OdError);
  {
    // The inner block releases the filer and its pointers before the classes are unregistered
    // below.
    auto dwg = OdDbRecordingDwgFiler::createObject();
    OdRxObjectPtr asObject(dwg.heldObject());
    EXPECT_FALSE(OdSmartPtr<OdDbFiler>(asObject).isNull());
    EXPECT_FALSE(OdDbDwgFilerPtr(asObject).isNull());
    // Converting to an interface the object does not have raises an error; it does not give a null
    // pointer.
    EXPECT_THROW(OdDbDxfFilerPtr dxf(asObject), OdError);
  }
  odDbUnregisterFilerClasses();
  // Registering and unregistering must alternate: a second call of either kind in a row raises an
  // error. The runtime is stopped last, after the classes are gone.
  EXPECT_THROW(odDbUnregisterFilerClasses(), OdError);
  stopObjectRuntime();
}

}  // namespace

}  // namespace fileio_recording_filer_test
