// The object streams of the file loaders: references by handle code, owners and load queue, the parts
// of an object block (data, string stream, handles) and their positions, and the R2010 type coding.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdStubBTree.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDwgFileSplitStream.h"
#include "database/filers/OdDwgR21FileSplitStream.h"
#include "database/filers/OdDwgR24FileSplitStream.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/TestText.h"

namespace fileio_dwg_stream_split_test {

namespace {

class PlainController : public OdDbFilerController {
 public:
  OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
};

// Streams whose handles name stubs of a tree, without a database.
template <class TStream>
class TreeStream : public TStream {
 public:
  OdStubBTree* tree = nullptr;
  OdDbObjectId idFromHandle(OdUInt64 handle) override {
    return handle ? OdDbObjectId(tree->find(OdObjectHandle(handle))) : OdDbObjectId();
  }
};

template <class TStream>
using Tree = OdStaticRxObject<TreeStream<TStream>>;

constexpr OdUInt32 kQueued = 0x20;
constexpr OdUInt32 kHardReferenced = 0x40;

using dbtest::codeOf;

std::string bitsOf(const OdBinaryData& bytes, OdUInt64 from, OdUInt64 count) {
  std::string out;
  for (OdUInt64 i = from; i < from + count; ++i)
    out += (bytes[static_cast<unsigned>(i / 8)] & (0x80u >> (i % 8))) ? '1' : '0';
  return out;
}

class DwgStreamSplitTest : public ::testing::Test {
 protected:
  OdDbObjectId liveId(OdUInt64 handle) {
    OdDbIdStub* stub = tree.addStub(nullptr, handle);
    OdDbObjectPtr object(new OdDbObject(), kOdAdopt);
    stub->bindObject(object.heldObject());
    return OdDbObjectId(stub);
  }
  template <class S>
  void attach(S& stream) {
    stream.tree = &tree;
  }
  // An R13/R14 block: an RL data size of 32 bits, then the handle bytes.
  OdBinaryData r14Block(const std::vector<OdUInt8>& handleBytes) {
    OdBinaryData block;
    const OdUInt8 size[4] = {32, 0, 0, 0};
    for (OdUInt8 b : size) block.append(b);
    for (OdUInt8 b : handleBytes) block.append(b);
    return block;
  }

  OdStubBTree tree;
  OdStaticRxObject<PlainController> controller;
};

TEST_F(DwgStreamSplitTest, ReferenceCodesResolveAgainstTheOwnHandle) {
  for (OdUInt64 h : {0x1Cull, 0x1Eull, 0x20ull, 0x22ull, 0x40ull}) liveId(h);
  controller.setFileVersion(OdDb::kDwgVersionR14, 0);
  struct Case {
    std::vector<OdUInt8> bytes;
    OdUInt64 handle;
    OdDb::ReferenceType kind;
  };
  const std::vector<Case> cases = {
      {{0x21, 0x40}, 0x40, OdDb::kSoftOwnerRef},   {{0x31, 0x40}, 0x40, OdDb::kHardOwnerRef},
      {{0x41, 0x40}, 0x40, OdDb::kSoftPointerRef}, {{0x51, 0x40}, 0x40, OdDb::kHardPointerRef},
      {{0x60}, 0x20, OdDb::kSoftPointerRef},       {{0x80}, 0x1E, OdDb::kSoftPointerRef},
      {{0xA1, 0x03}, 0x22, OdDb::kSoftPointerRef}, {{0xC1, 0x03}, 0x1C, OdDb::kSoftPointerRef},
      {{0x51, 0x77}, 0, OdDb::kHardPointerRef},  // names no object: the null id, no error
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.bytes[0]));
    Tree<OdDwgFileSplitStream> s;
    attach(s);
    s.openObjectBuffer(r14Block(c.bytes), &controller);
    s.setOwnHandle(0x1F);
    s.splitAtDataEnd();
    EXPECT_EQ(s.bitSize(), 32u);
    EXPECT_EQ(s.dataSizeBits(), 32u);
    OdDb::ReferenceType kind = OdDb::kHardOwnerRef;
    const OdDbObjectId id = s.readReference(kind);
    EXPECT_EQ(kind, c.kind);
    if (c.handle) {
      ASSERT_FALSE(id.isNull());
      EXPECT_EQ(OdUInt64(id.handleValue()), c.handle);
    } else {
      EXPECT_TRUE(id.isNull());
    }
  }
  // Any other code needs recovery.
  for (OdUInt8 code : {0x00, 0x11, 0x70, 0x91, 0xB1, 0xF0}) {
    SCOPED_TRACE(int(code));
    Tree<OdDwgFileSplitStream> s;
    attach(s);
    s.openObjectBuffer(r14Block({code, 0x01}), &controller);
    s.splitAtDataEnd();
    EXPECT_EQ(codeOf([&] { s.readHardPointerRef(); }), eDwgFileNeedsRecovery);
  }
}

TEST_F(DwgStreamSplitTest, OwnedReferencesGiveAnOwnerOnceAndAreQueued) {
  const OdDbObjectId self = liveId(0x1F);
  const OdDbObjectId orphan = liveId(0x30);
  const OdDbObjectId adopted = liveId(0x31);
  const OdDbObjectId other = liveId(0x32);
  const OdDbObjectId pointed = liveId(0x33);
  const OdDbObjectId soft = liveId(0x34);
  adopted.stub()->setOwnerId(other);
  controller.setFileVersion(OdDb::kDwgVersionR14, 0);

  Tree<OdDwgFileSplitStream> s;
  attach(s);
  s.openObjectBuffer(r14Block({0x21, 0x30, 0x31, 0x31, 0x51, 0x33, 0x41, 0x34}), &controller);
  s.setObjectId(self);
  EXPECT_EQ(s.ownHandle(), 0x1Fu);
  s.splitAtDataEnd();
  EXPECT_EQ(s.readSoftOwnerRef(), orphan);
  EXPECT_EQ(s.readHardOwnerRef(), adopted);
  EXPECT_EQ(s.readHardPointerRef(), pointed);
  EXPECT_EQ(s.readSoftPointerRef(), soft);

  EXPECT_EQ(orphan.stub()->ownerId(), self);
  EXPECT_EQ(adopted.stub()->ownerId(), other);
  EXPECT_TRUE(pointed.stub()->ownerId().isNull());
  EXPECT_TRUE(pointed.stub()->flagSet(kHardReferenced));
  EXPECT_FALSE(soft.stub()->flagSet(kQueued | kHardReferenced));
  ASSERT_EQ(controller.loadQueueLength(), 2u);
  EXPECT_EQ(controller.takeNextFromQueue().id, orphan);
  const OdDbTypedId second = controller.takeNextFromQueue();
  EXPECT_EQ(second.id, adopted);
  EXPECT_EQ(second.kind, OdDb::kHardOwnerRef);
}

TEST_F(DwgStreamSplitTest, PlainFileStreamReadsAbsoluteHandlesInPlace) {
  const OdDbObjectId target = liveId(0x45);
  controller.setFileVersion(OdDb::kDwgVersionR2000, 3);
  Tree<OdDwgFileStream> s;
  attach(s);
  OdBinaryData block;
  for (OdUInt8 b : {0x31, 0x45, 0x80}) block.append(b);
  s.openObjectBuffer(block, &controller);
  EXPECT_EQ(s.kindOfFiler(), OdDbFiler::kFileFiler);
  OdInt32 maintenance = 0;
  EXPECT_EQ(s.fileVersion(&maintenance), OdDb::kDwgVersionR2000);
  EXPECT_EQ(maintenance, 3);
  EXPECT_EQ(s.attachedController(), &controller);
  EXPECT_EQ(s.readHardOwnerRef(), target);
  EXPECT_TRUE(target.stub()->flagSet(kQueued));
  // Code 8 is relative; the plain stream keeps only its low bits and reads it as an absolute handle.
  OdDb::ReferenceType kind = OdDb::kHardOwnerRef;
  EXPECT_TRUE(s.readReference(kind).isNull());
  EXPECT_EQ(kind, OdDb::kSoftPointerRef);
}

TEST_F(DwgStreamSplitTest, WrittenReferencesAndTheirReports) {
  const OdDbObjectId live = liveId(0x50);
  const OdDbObjectId erased = liveId(0x51);
  erased.stub()->setFlags(OdDbIdStub::kErased);
  controller.setFileVersion(OdDb::kDwgVersionR2000, 0);

  Tree<OdDwgFileSplitStream> s;
  attach(s);
  s.beginObjectWrite(&controller);
  s.writeHardOwnerRef(erased);
  s.writeSoftOwnerRef(live);
  s.writeSoftPointerRef(erased);
  s.writeHardPointerRef(live);
  s.writeHardOwnerRef(OdDbObjectId());
  const OdUInt64 n = s.bitPosition();
  const OdBinaryData bytes = s.detachBuffer();
  ASSERT_EQ(n, 8u * 8);
  const OdUInt8 expected[] = {0x30, 0x21, 0x50, 0x41, 0x51, 0x51, 0x50, 0x30};
  for (unsigned i = 0; i < 8; ++i) {
    EXPECT_EQ(bytes[i], expected[i]) << i;
  }
  // Only the live owned reference is queued.
  ASSERT_EQ(controller.loadQueueLength(), 1u);
  EXPECT_EQ(controller.takeNextFromQueue().id, live);
}

// An R2000 block written with separate handles reads back through its RL, with positions that can
// be saved and restored.
TEST_F(DwgStreamSplitTest, R2000BlockRoundTripAndPositions) {
  const OdDbObjectId target = liveId(0x2A);
  controller.setFileVersion(OdDb::kDwgVersionR2000, 0);
  Tree<OdDwgFileSplitStream> w;
  attach(w);
  w.beginObjectWrite(&controller);
  w.useSeparateHandleStream(true);
  w.writeObjectType(0x31);
  w.writeInt16(7);
  w.writeString(OdString(OD_T("x")));
  w.writeHardPointerRef(target);
  const OdBinaryData block = w.detachBuffer();
  // BS type (10 bits) + RL (32) + BS 7 (10) + T "x" (18) = 70 data bits; the handle's 2 bytes follow.
  ASSERT_EQ(block.length(), (70u + 16 + 7) / 8);

  Tree<OdDwgFileSplitStream> r;
  attach(r);
  r.openObjectBuffer(block, &controller);
  EXPECT_EQ(r.readObjectType(), 0x31);
  r.splitAtDataEnd();
  EXPECT_EQ(r.dataSizeBits(), 70u);
  EXPECT_EQ(r.bitSize(), 70u);
  OdInt64 data = 0, strings = 0, handles = 0;
  r.streamPositions(data, strings, handles);
  EXPECT_EQ(data, 42);
  EXPECT_EQ(strings, -1);
  EXPECT_EQ(handles, 70);
  EXPECT_EQ(r.stringStream(), nullptr);
  EXPECT_EQ(r.readInt16(), 7);
  EXPECT_TRUE(r.readString() == OdString(OD_T("x")));
  EXPECT_EQ(r.position(), r.bitSize());
  EXPECT_EQ(r.readHardPointerRef(), target);
  // The data part ends at the RL: reading on fails even though handle bytes follow.
  EXPECT_EQ(codeOf([&] { r.readBool(); }), eObjectImproperlyRead);

  r.seekBoth(data, strings, handles);
  EXPECT_EQ(r.readInt16(), 7);
  EXPECT_EQ(r.readHardPointerRef(), target);

  // With the handles in place the same references follow the data directly.
  Tree<OdDwgFileSplitStream> inPlace;
  attach(inPlace);
  inPlace.beginObjectWrite(&controller);
  inPlace.writeInt16(7);
  inPlace.writeHardPointerRef(target);
  const OdUInt64 n = inPlace.bitPosition();
  const OdBinaryData flat = inPlace.detachBuffer();
  EXPECT_EQ(n, 10u + 16);
  inPlace.openObjectBuffer(flat, &controller);
  inPlace.useSeparateHandleStream(false);
  EXPECT_EQ(inPlace.readInt16(), 7);
  EXPECT_EQ(inPlace.readHardPointerRef(), target);
}

// R2007: texts go to the string stream, whose size fields and flag end just before the handles.
TEST_F(DwgStreamSplitTest, R2007StringStreamLayoutAndRoundTrip) {
  const OdDbObjectId target = liveId(0x2B);
  controller.setFileVersion(OdDb::kDwgVersionR2007, 0);
  struct Case {
    OdString text;
    bool withText;
  };
  const Case cases[] = {{OdString(), false}, {OdString(OD_T("layer")), true}, {OdString(OdChar('w'), 2100), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.getLength());
    Tree<OdDwgR21FileSplitStream> w;
    attach(w);
    w.beginObjectWrite(&controller);
    w.useSeparateHandleStream(true);
    w.writeObjectType(0x22);
    if (c.withText) w.writeString(c.text);
    w.writeInt32(5);
    w.writeHardPointerRef(target);
    const OdBinaryData block = w.detachBuffer();

    Tree<OdDwgR21FileSplitStream> r;
    attach(r);
    r.openObjectBuffer(block, &controller);
    EXPECT_EQ(r.readObjectType(), 0x22);
    r.splitAtDataEnd();
    const OdUInt64 handleStart = r.dataSizeBits();
    // Type (10) + RL (32) + BL 5 (10) = 52 bits of data proper.
    EXPECT_EQ(r.bitSize(), 52u);
    const OdUInt64 units = static_cast<OdUInt64>(c.text.getLength());
    const OdUInt64 textBits = c.withText ? (units < 256 ? 10u : 18u) + 16u * units : 0u;
    const OdUInt64 sizeFields = !c.withText ? 1u : textBits < 0x8000 ? 17u : 33u;
    EXPECT_EQ(handleStart, 52u + textBits + sizeFields);
    EXPECT_EQ(bitsOf(block, handleStart - 1, 1), c.withText ? "1" : "0");
    OdInt64 data = 0, strings = 0, handles = 0;
    r.streamPositions(data, strings, handles);
    EXPECT_EQ(data, 42);
    EXPECT_EQ(strings, c.withText ? 52 : static_cast<OdInt64>(handleStart - 1));
    EXPECT_EQ(handles, static_cast<OdInt64>(handleStart));
    ASSERT_NE(r.stringStream(), nullptr);
    if (c.withText) {
      // Read the text once, go back to the saved positions, and read it again.
      r.readString();
      r.seekBoth(data, strings, handles);
      EXPECT_EQ(r.stringStream()->position(), OdUInt64(strings));
      if (r.readString().compareWith(c.text) != 0) ADD_FAILURE() << "text differs";
      EXPECT_EQ(r.stringStream()->position(), r.stringDataEnd());
    } else {
      EXPECT_EQ(r.stringDataEnd(), handleStart - 1);
    }
    EXPECT_EQ(r.readInt32(), 5);
    EXPECT_EQ(r.position(), r.bitSize());
    EXPECT_EQ(r.readHardPointerRef(), target);
    EXPECT_EQ(codeOf([&] { r.readString(); }), eObjectImproperlyRead);
  }
}

TEST_F(DwgStreamSplitTest, R2007BlocksWhoseSizeFieldsDoNotFitFail) {
  controller.setFileVersion(OdDb::kDwgVersionR2007, 0);
  struct Case {
    const char* name;
    std::function<void(OdDwgStream&)> fill;
  };
  const Case cases[] = {
      // The RL names a handle start beyond the block.
      {"start beyond block", [](OdDwgStream& s) { s.writeRawLong(1000); }},
      {"start zero", [](OdDwgStream& s) { s.writeRawLong(0); }},
      // Handle start 6: the flag (bit 5) is set, but no RS fits before it.
      {"no room for size", [](OdDwgStream& s) { s.writeRawLong(6); }},
      // The RS read before the flag is far larger than the bits before it.
      {"size beyond data",
       [](OdDwgStream& s) {
         s.writeRawLong(40);
         s.writeBits(0xFF, 8);
       }},
      // Flag set, an RS size larger than the bits before it.
      {"size too large",
       [](OdDwgStream& s) {
         s.writeRawLong(32 + 16 + 1);
         s.writeRawShort(100);
         s.writeBool(true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdStaticRxObject<OdDwgStream> w;
    w.openForWriting();
    c.fill(w);
    w.seekTo(0, OdDbDwgFiler::kSeekFromEnd);
    const OdBinaryData block = w.detachBuffer();
    Tree<OdDwgR21FileSplitStream> r;
    attach(r);
    r.openObjectBuffer(block, &controller);
    EXPECT_EQ(codeOf([&] { r.splitAtDataEnd(); }), eObjectImproperlyRead);
  }
}

TEST_F(DwgStreamSplitTest, StringStreamCutAndAppendRoundTrip) {
  // Sizes either side of the second RS, and none at all.
  for (OdUInt32 stringBits : {0u, 5u, 0x7FFFu, 0x8000u, 0x12345u}) {
    SCOPED_TRACE(stringBits);
    OdBinaryData strings;
    strings.resizeFilled((stringBits + 7) / 8, 0);
    for (unsigned i = 0; i < strings.length(); ++i) strings[i] = static_cast<OdUInt8>(i * 37 + 11);
    if (stringBits % 8) strings[strings.length() - 1] &= static_cast<OdUInt8>(0xFF << (8 - stringBits % 8));
    OdBinaryData data;
    for (OdUInt8 b : {0xDE, 0xAD, 0xBE}) data.append(b);
    OdUInt32 dataBits = 21;

    OdBinaryData joined = data;
    OdUInt32 joinedBits = dataBits;
    appendStringStream(joined, joinedBits, strings, stringBits);
    const OdUInt32 fields = stringBits == 0 ? 1 : stringBits < 0x8000 ? 17 : 33;
    EXPECT_EQ(joinedBits, dataBits + stringBits + fields);
    EXPECT_EQ(bitsOf(joined, 0, 21), bitsOf(data, 0, 21));

    OdBinaryData cutStrings;
    OdUInt32 cutBits = 99;
    splitStringStream(joined, joinedBits, cutStrings, cutBits);
    EXPECT_EQ(joinedBits, dataBits);
    EXPECT_EQ(cutBits, stringBits);
    EXPECT_EQ(bitsOf(cutStrings, 0, cutBits), bitsOf(strings, 0, stringBits));
    EXPECT_EQ(bitsOf(joined, 0, 21), bitsOf(data, 0, 21));
  }
  // Data that does not end in string fields cannot be cut.
  OdBinaryData bad;
  bad.append(0x01);  // flag 1 with only seven bits before it
  OdUInt32 badBits = 8;
  OdBinaryData out;
  OdUInt32 outBits = 0;
  EXPECT_EQ(codeOf([&] { splitStringStream(bad, badBits, out, outBits); }), eObjectImproperlyRead);
  EXPECT_EQ(badBits, 8u);
}

TEST_F(DwgStreamSplitTest, R2010ObjectTypesAndGivenHandleStart) {
  controller.setFileVersion(OdDb::kDwgVersionR2010, 0);
  struct Case {
    OdUInt16 type;
    const char* bits;
  };
  const Case cases[] = {
      {0, "00 00000000"},   {255, "00 11111111"}, {300, "10 00101100 00000001"},  // one byte cannot hold it
      {496, "01 00000000"}, {751, "01 11111111"}, {752, "10 11110000 00000010"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Tree<OdDwgR24FileSplitStream> w;
    attach(w);
    w.beginObjectWrite(&controller);
    w.writeObjectType(c.type);
    const OdUInt64 n = w.bitPosition();
    const OdBinaryData block = w.detachBuffer();
    std::string expected;
    for (const char* p = c.bits; *p; ++p)
      if (*p != ' ') expected += *p;
    EXPECT_EQ(bitsOf(block, 0, n), expected);
    Tree<OdDwgR24FileSplitStream> r;
    attach(r);
    r.openObjectBuffer(block, &controller);
    EXPECT_EQ(r.readObjectType(), c.type);
  }
  // Prefix 3 reads an RS too.
  OdBinaryData three;
  for (OdUInt8 b : {0xC0, 0x40, 0x00}) three.append(b);
  Tree<OdDwgR24FileSplitStream> r3;
  attach(r3);
  r3.openObjectBuffer(three, &controller);
  EXPECT_EQ(r3.readObjectType(), 0x0001);

  // A whole object: no RL; the reader is told where the handles begin.
  const OdDbObjectId target = liveId(0x2C);
  Tree<OdDwgR24FileSplitStream> w;
  attach(w);
  w.beginObjectWrite(&controller);
  w.useSeparateHandleStream(true);
  w.writeObjectType(500);
  w.writeString(OdString(OD_T("ab")));
  w.writeBool(true);
  w.writeSoftPointerRef(target);
  const OdBinaryData block = w.detachBuffer();
  const OdUInt64 handleStart = w.dataSizeBits();
  // Type 10 + bit 1, then TU "ab" (10 + 32), RS, flag.
  EXPECT_EQ(handleStart, 11u + 42 + 16 + 1);
  Tree<OdDwgR24FileSplitStream> r;
  attach(r);
  r.openObjectBuffer(block, &controller);
  r.setHandleStreamStart(handleStart);
  r.splitAtDataEnd();
  EXPECT_EQ(r.readObjectType(), 500);
  EXPECT_TRUE(r.readString() == OdString(OD_T("ab")));
  EXPECT_TRUE(r.readBool());
  EXPECT_EQ(r.position(), r.bitSize());
  EXPECT_EQ(r.readSoftPointerRef(), target);
}

}  // namespace

}  // namespace fileio_dwg_stream_split_test
