// The memory copy filers: exact round trips, the byte layout, end of data, and what each variant does
// with object references.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/streams/OdMemoryStreamImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "database/object/OdStubBTree.h"
#include "database/filers/OdDbDwgCopyFiler.h"
#include "database/filers/OdDbDwgCopyFilerForClone.h"
#include "database/filers/OdDbUndoXlateFiler.h"
#include "tests/support/TestText.h"

namespace fileio_copy_filer_test {

namespace {

using MemoryCopyFiler =
    OdStaticRxObject<OdDbDwgCopyFiler<OdCopyFilerBase<OdDbDwgFiler, OdMemoryStreamImpl<OdMemoryStreamDummyBase>>>>;
using StreamCopyFiler = OdStaticRxObject<OdDbDwgCopyFiler<OdDbDwgFilerWithStreamBuf>>;

// Stub addresses are only stored and compared, never followed; these lie above 4 GB on purpose.
OdDbObjectId fakeId(std::uintptr_t address) { return OdDbObjectId(reinterpret_cast<OdDbIdStub*>(address)); }
// Cutting one of these to 32 bits changes it: kHighIdA would become 0x34567890. Its low byte 0x90
// is also what the layout test expects as the first byte of a stored id.
const OdDbObjectId kHighIdA = fakeId(0x00007F1234567890u);
const OdDbObjectId kHighIdB = fakeId(0x0000123400005678u);
const OdDbObjectId kHighIdC = fakeId(0x00005A5A00000010u);

// Comparing bits is stricter than comparing doubles: a NaN is unequal even to itself, and -0.0 ==
// 0.0 holds although the sign bit differs.
std::uint64_t bitsOf(double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, sizeof(u));
  return u;
}
// The inverse of bitsOf, needed to make a NaN with a chosen payload.
double fromBits(std::uint64_t u) {
  double d;
  std::memcpy(&d, &u, sizeof(d));
  return d;
}

// Bytes of the memory stream from its start to its end.
std::vector<OdUInt8> bytesOf(MemoryCopyFiler& filer) {
  // The position is saved here and restored at the end, so a caller can take the image in the
  // middle of its work and go on reading or writing where it was.
  const OdUInt64 keep = filer.position();
  std::vector<OdUInt8> bytes(static_cast<std::size_t>(filer.streamLength()));
  filer.seekTo(0, OdDbDwgFiler::kSeekFromStart);
  // An empty vector may have a null data(), so nothing is read for an empty stream.
  if (!bytes.empty()) filer.readBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  filer.seekTo(static_cast<OdInt64>(keep), OdDbDwgFiler::kSeekFromStart);
  return bytes;
}

// One value with its expected size in the stream. Both functions take the base class OdDbDwgFiler,
// which lets the same cases run over each kind of storage.
struct ValueCase {
  const char* name;
  OdUInt64 bytes;
  std::function<void(OdDbDwgFiler&)> write;
  std::function<void(OdDbDwgFiler&)> readAndCheck;
};

// The lambdas outlive this function, so they capture the text, the numbers and the address by
// value. The address is only stored and compared, never followed.
std::vector<ValueCase> valueCases(const void* heapAddress) {
  // Four units before the terminating zero. The terminator is not stored, so the case expects 2
  // bytes of count and 2 * 4 of text, 10 in all.
  const OdChar textChars[] = {u'A', 0x00E9, 0xD83D, 0xDE00, 0};  // a surrogate pair stays two units
  const OdString text(textChars);
  const std::uint64_t nanBits = 0x7FF8000000000123u;  // a payload the DWG bit coding would lose
  const double subnormal = std::numeric_limits<double>::denorm_min();
  const double inf = std::numeric_limits<double>::infinity();
  return {
      {"bool true", 1, [](OdDbDwgFiler& f) { f.writeBool(true); }, [](OdDbDwgFiler& f) { EXPECT_TRUE(f.readBool()); }},
      {"bool false", 1, [](OdDbDwgFiler& f) { f.writeBool(false); },
       [](OdDbDwgFiler& f) { EXPECT_FALSE(f.readBool()); }},
      {"int8", 1, [](OdDbDwgFiler& f) { f.writeInt8(-128); }, [](OdDbDwgFiler& f) { EXPECT_EQ(f.readInt8(), -128); }},
      {"uint8", 1, [](OdDbDwgFiler& f) { f.writeUInt8(255); }, [](OdDbDwgFiler& f) { EXPECT_EQ(f.readUInt8(), 255); }},
      {"int16", 2, [](OdDbDwgFiler& f) { f.writeInt16(-32768); },
       [](OdDbDwgFiler& f) { EXPECT_EQ(f.readInt16(), -32768); }},
      {"int32", 4, [](OdDbDwgFiler& f) { f.writeInt32(std::numeric_limits<OdInt32>::min()); },
       [](OdDbDwgFiler& f) { EXPECT_EQ(f.readInt32(), std::numeric_limits<OdInt32>::min()); }},
      {"int64", 8, [](OdDbDwgFiler& f) { f.writeInt64(-0x123456789ABCDEF0LL); },
       [](OdDbDwgFiler& f) { EXPECT_EQ(f.readInt64(), -0x123456789ABCDEF0LL); }},
      {"double nan payload", 8, [=](OdDbDwgFiler& f) { f.writeDouble(fromBits(nanBits)); },
       [=](OdDbDwgFiler& f) { EXPECT_EQ(bitsOf(f.readDouble()), nanBits); }},
      {"double negative zero", 8, [](OdDbDwgFiler& f) { f.writeDouble(-0.0); },
       [](OdDbDwgFiler& f) { EXPECT_EQ(bitsOf(f.readDouble()), bitsOf(-0.0)); }},
      {"double subnormal", 8, [=](OdDbDwgFiler& f) { f.writeDouble(subnormal); },
       [=](OdDbDwgFiler& f) { EXPECT_EQ(f.readDouble(), subnormal); }},
      {"double infinity", 8, [=](OdDbDwgFiler& f) { f.writeDouble(-inf); },
       [=](OdDbDwgFiler& f) { EXPECT_EQ(f.readDouble(), -inf); }},
      {"handle", 8, [](OdDbDwgFiler& f) { f.writeHandle(OdObjectHandle(0xFEDCBA9876543210u)); },
       [](OdDbDwgFiler& f) { EXPECT_EQ(OdUInt64(f.readHandle()), 0xFEDCBA9876543210u); }},
      {"address of a heap block", sizeof(void*), [=](OdDbDwgFiler& f) { f.writeAddress(heapAddress); },
       [=](OdDbDwgFiler& f) { EXPECT_EQ(f.readAddress(), heapAddress); }},
      {"address null", sizeof(void*), [](OdDbDwgFiler& f) { f.writeAddress(nullptr); },
       [](OdDbDwgFiler& f) { EXPECT_EQ(f.readAddress(), nullptr); }},
      {"soft owner", sizeof(void*), [](OdDbDwgFiler& f) { f.writeSoftOwnerRef(kHighIdA); },
       [](OdDbDwgFiler& f) { EXPECT_EQ(f.readSoftOwnerRef().stub(), kHighIdA.stub()); }},
      {"hard owner", sizeof(void*), [](OdDbDwgFiler& f) { f.writeHardOwnerRef(kHighIdB); },
       [](OdDbDwgFiler& f) { EXPECT_EQ(f.readHardOwnerRef().stub(), kHighIdB.stub()); }},
      {"soft pointer", sizeof(void*), [](OdDbDwgFiler& f) { f.writeSoftPointerRef(kHighIdC); },
       [](OdDbDwgFiler& f) { EXPECT_EQ(f.readSoftPointerRef().stub(), kHighIdC.stub()); }},
      {"hard pointer null", sizeof(void*), [](OdDbDwgFiler& f) { f.writeHardPointerRef(OdDbObjectId()); },
       [](OdDbDwgFiler& f) { EXPECT_TRUE(f.readHardPointerRef().isNull()); }},
      {"point2d", 16, [](OdDbDwgFiler& f) { f.writePoint2d(OdGeFlatPoint(1e200, -2.5)); },
       [](OdDbDwgFiler& f) {
         const OdGeFlatPoint p = f.readPoint2d();  // not clamped as in the file coding
         EXPECT_EQ(p.x, 1e200);
         EXPECT_EQ(p.y, -2.5);
       }},
      {"vector2d", 16, [](OdDbDwgFiler& f) { f.writeVector2d(OdGeFlatVector(0.1, 0.2)); },
       [](OdDbDwgFiler& f) {
         // 0.1 and 0.2 have no exact binary form, yet exact equality is right here because the
         // copy keeps the bits instead of recoding the number.
         const OdGeFlatVector v = f.readVector2d();
         EXPECT_EQ(v.x, 0.1);
         EXPECT_EQ(v.y, 0.2);
       }},
      {"point3d", 24, [](OdDbDwgFiler& f) { f.writePoint3d(OdGePoint3d(1.0, 2.0, 3.0)); },
       [](OdDbDwgFiler& f) {
         const OdGePoint3d p = f.readPoint3d();
         EXPECT_EQ(p.x, 1.0);
         EXPECT_EQ(p.y, 2.0);
         EXPECT_EQ(p.z, 3.0);
       }},
      {"vector3d", 24, [](OdDbDwgFiler& f) { f.writeVector3d(OdGeVector3d(0.0, -1.0, 1e-300)); },
       [](OdDbDwgFiler& f) {
         const OdGeVector3d v = f.readVector3d();
         EXPECT_EQ(v.x, 0.0);
         EXPECT_EQ(v.y, -1.0);
         EXPECT_EQ(v.z, 1e-300);
       }},
      {"scale3d", 24, [](OdDbDwgFiler& f) { f.writeScale3d(OdGeScale3d(2.0, 0.0, -4.0)); },
       [](OdDbDwgFiler& f) { EXPECT_EQ(f.readScale3d(), OdGeScale3d(2.0, 0.0, -4.0)); }},
      {"string", 2 + 2 * 4, [=](OdDbDwgFiler& f) { f.writeString(text); },
       [=](OdDbDwgFiler& f) {
         const OdString read = f.readString();
         // ASSERT leaves the lambda on a wrong length, so the comparison below does not run past
         // the end of a shorter string.
         ASSERT_EQ(read.getLength(), 4);
         EXPECT_EQ(std::memcmp(read.c_str(), text.c_str(), 4 * sizeof(OdChar)), 0);
       }},
      {"empty string", 2, [](OdDbDwgFiler& f) { f.writeString(OdString()); },
       [](OdDbDwgFiler& f) { EXPECT_EQ(f.readString().getLength(), 0); }},
      {"bytes", 5, [](OdDbDwgFiler& f) { f.writeBytes("\x01\x00\xFF\x7F\x80", 5); },
       [](OdDbDwgFiler& f) {
         // The data has a zero as its second byte, so it is compared by count; a string comparison
         // would stop there.
         char got[5];
         f.readBytes(got, 5);
         EXPECT_EQ(std::memcmp(got, "\x01\x00\xFF\x7F\x80", 5), 0);
       }},
  };
}

// Each value, written in sequence, advances the position by exactly its size, and reads back after a
// rewind; stream page boundaries are crossed on the way.
void checkRoundTrip(OdDbDwgFiler& filer) {
  auto heapBlock = std::make_unique<char[]>(32);
  const std::vector<ValueCase> cases = valueCases(heapBlock.get());
  // The filer must stand at the end of its data here, since the last check expects nothing after
  // the cases. The origin need not be zero: the external stream already holds one byte.
  const OdUInt64 origin = filer.position();
  std::vector<OdUInt64> ends;
  for (const ValueCase& c : cases) {
    const OdUInt64 before = filer.position();
    c.write(filer);
    EXPECT_EQ(filer.position() - before, c.bytes) << c.name;
    ends.push_back(filer.position());
  }
  // Going back to the origin, and not to the start of the stream, skips bytes that were there
  // before the filer wrote.
  filer.seekTo(static_cast<OdInt64>(origin), OdDbDwgFiler::kSeekFromStart);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    cases[i].readAndCheck(filer);
    // Checked after each value, so a reader that takes too many or too few bytes is named at once,
    // instead of only disturbing the values that follow it.
    EXPECT_EQ(filer.position(), ends[i]);
  }
  // All written bytes have been consumed, so even a one-byte read must throw.
  EXPECT_THROW(filer.readUInt8(), OdError);
}

// The same sequence runs over three kinds of storage: a page chain that is part of the filer, a
// full memory stream object inside it, and a stream supplied from outside.
TEST(CopyFilerTest, EveryValueRoundTripsAtItsSize) {
  {
    SCOPED_TRACE("own page chain");
    MemoryCopyFiler filer;
    // The sequence crosses a page early: the first six values take 10 bytes, so the int64 lies at
    // offsets 10 to 17 and is split at 16. A 24-byte point cannot fit in one page at all.
    filer.setPageSize(16);  // small pages put most values across a boundary
    checkRoundTrip(filer);
  }
  {
    SCOPED_TRACE("memory stream object inside the filer");
    OdStaticRxObject<
        OdDbDwgCopyFiler<OdCopyFilerBase<OdDbDwgFiler, OdStaticRxObject<OdMemoryStreamImpl<OdMemoryStream>>>>>
        filer;
    filer.setPageSize(16);
    checkRoundTrip(filer);
  }
  {
    SCOPED_TRACE("external stream, after bytes of its own");
    OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(16);
    // This byte makes the origin 1 and shifts the offsets of all values, so they meet the page
    // boundaries at other places than in the first two variants.
    stream->writeOneByte(0xAA);
    StreamCopyFiler filer;
    filer.setStream(stream.heldObject());
    checkRoundTrip(filer);
  }
}

// Ids and addresses keep all their bits on a 64-bit machine.
TEST(CopyFilerTest, PointersAboveFourGigabytesSurvive) {
  // Where a heap block lies is up to the platform, so the real address is joined by fixed ones
  // that are certain to need more than 32 bits.
  auto heapBlock = std::make_unique<double>(1.0);
  const void* real = heapBlock.get();
  MemoryCopyFiler filer;
  filer.writeAddress(real);
  filer.writeHardPointerRef(kHighIdA);
  filer.writeAddress(kHighIdB.stub());
  filer.rewind();
  EXPECT_EQ(filer.readAddress(), real);
  const OdDbObjectId id = filer.readHardPointerRef();
  EXPECT_GT(reinterpret_cast<std::uintptr_t>(id.stub()), 0xFFFFFFFFu);
  EXPECT_EQ(id.stub(), kHighIdA.stub());
  // An id is stored as the plain address of its stub, so writeAddress and readAddress carry a stub
  // through unchanged as well.
  EXPECT_EQ(filer.readAddress(), static_cast<void*>(kHighIdB.stub()));
}

// true, a three-character string, a point and an id: the image is the values' bytes, nothing else.
TEST(CopyFilerTest, ImageLayoutIsLittleEndianWithoutTags) {
  MemoryCopyFiler filer;
  filer.writeBool(true);
  filer.writeString(OdString(OD_T("abc")));
  filer.writePoint3d(OdGePoint3d(1.0, -2.0, 0.5));
  filer.writeSoftPointerRef(kHighIdA);
  const std::vector<OdUInt8> bytes = bytesOf(filer);
  // With 8-byte pointers the image has 41 bytes: the bool at 0, the count at 1, the text from 3,
  // the point from 9 and the id from 33. The assertion protects the fixed offsets used below.
  ASSERT_EQ(bytes.size(), 1u + 2 + 6 + 24 + sizeof(void*));
  const std::vector<OdUInt8> head = {1, 3, 0, 'a', 0, 'b', 0, 'c', 0};
  EXPECT_EQ(std::vector<OdUInt8>(bytes.begin(), bytes.begin() + 9), head);
  double coords[3];
  // Offset 9 is not aligned for a double, so the coordinates are copied out instead of being read
  // through a cast pointer.
  std::memcpy(coords, bytes.data() + 9, sizeof(coords));
  EXPECT_EQ(coords[0], 1.0);
  EXPECT_EQ(coords[1], -2.0);
  EXPECT_EQ(coords[2], 0.5);
  std::uintptr_t stub = 0;
  std::memcpy(&stub, bytes.data() + 33, sizeof(void*));
  EXPECT_EQ(stub, reinterpret_cast<std::uintptr_t>(kHighIdA.stub()));
  EXPECT_EQ(bytes[33], 0x90);  // low byte first
}

// Texts of 0xFFFF code units and more do not fit the 16-bit count; they keep every unit.
TEST(CopyFilerTest, StringsAtAndBeyondTheShortCountRoundTrip) {
  // 0xFFFE is the longest text with a plain 16-bit count. From 0xFFFF on, that field holds 0xFFFF
  // as a mark and a 32-bit count follows, the form which StringCountBeyondTheDataIsRefused writes
  // by hand.
  for (int length : {0xFFFE, 0xFFFF, 0x10000, 70001}) {
    SCOPED_TRACE(length);
    OdString text;
    OdChar* chars = text.openBuffer(length);
    // The changing letters make a shifted or repeated stretch of text visible; a text of one
    // repeated letter would hide it.
    for (int i = 0; i < length; ++i) chars[i] = static_cast<OdChar>(u'a' + i % 26);
    text.closeBuffer(length);
    MemoryCopyFiler filer;
    filer.writeString(text);
    // A value behind the text shows that the reader stops exactly at its end: a wrong count width
    // would make this number come out wrong.
    filer.writeInt16(0x1234);
    filer.rewind();
    const OdString read = filer.readString();
    ASSERT_EQ(read.getLength(), length);
    EXPECT_EQ(std::memcmp(read.c_str(), text.c_str(), sizeof(OdChar) * length), 0);
    EXPECT_EQ(filer.readInt16(), 0x1234);
  }
}

using dbtest::codeOf;

// Every reader fails with "Unexpected end of file" once the written data is used up, also when only
// part of the value is left (one byte here); the scale reader too.
TEST(CopyFilerTest, ReadingPastTheDataFails) {
  // These values all take more than one byte, so a single byte left over is too little for each.
  // For the string it does not even complete the count.
  const std::vector<std::pair<const char*, std::function<void(OdDbDwgFiler&)>>> readers = {
      {"int16", [](OdDbDwgFiler& f) { f.readInt16(); }},
      {"int64", [](OdDbDwgFiler& f) { f.readInt64(); }},
      {"double", [](OdDbDwgFiler& f) { f.readDouble(); }},
      {"address", [](OdDbDwgFiler& f) { f.readAddress(); }},
      {"hard owner", [](OdDbDwgFiler& f) { f.readHardOwnerRef(); }},
      {"point3d", [](OdDbDwgFiler& f) { f.readPoint3d(); }},
      {"scale3d", [](OdDbDwgFiler& f) { f.readScale3d(); }},
      {"string", [](OdDbDwgFiler& f) { f.readString(); }},
  };
  for (const auto& entry : readers) {
    SCOPED_TRACE(entry.first);
    const std::function<void(OdDbDwgFiler&)>& read = entry.second;
    MemoryCopyFiler empty;
    EXPECT_EQ(codeOf([&] { read(empty); }), eUnexpectedEndOfFile);
    MemoryCopyFiler oneByte;
    oneByte.writeUInt8(1);
    oneByte.rewind();
    EXPECT_EQ(codeOf([&] { read(oneByte); }), eUnexpectedEndOfFile);
  }
  // A bool is one byte long and would succeed in the one-byte case, so it is tried on an empty
  // filer only.
  MemoryCopyFiler empty;
  EXPECT_EQ(codeOf([&] { empty.readBool(); }), eUnexpectedEndOfFile);
}

// A string count larger than the data is refused before anything is allocated for it.
TEST(CopyFilerTest, StringCountBeyondTheDataIsRefused) {
  MemoryCopyFiler filer;
  // 0xFFFF in the short count sends the reader on to the 32-bit count written next.
  filer.writeInt16(static_cast<OdInt16>(0xFFFF));
  // 0x7FFFFFF0 units of two bytes are 4294967264 bytes, while only the two bytes of one character
  // follow.
  filer.writeInt32(0x7FFFFFF0);  // about 4 GB of text announced
  filer.writeInt16(u'x');
  filer.rewind();
  EXPECT_EQ(codeOf([&] { filer.readString(); }), eUnexpectedEndOfFile);

  MemoryCopyFiler shortText;
  // The short form of the same case: three units need 6 bytes and only 2 are there.
  shortText.writeInt16(3);
  shortText.writeInt16(u'x');
  shortText.rewind();
  EXPECT_EQ(codeOf([&] { shortText.readString(); }), eUnexpectedEndOfFile);
}

// Four 32-bit values fill 16 bytes. Eight back from the end is offset 8, the third value; writing
// it moves to 12, and eight back from there is offset 4, the second value.
TEST(CopyFilerTest, SeekOriginsAndRewriteInPlace) {
  MemoryCopyFiler filer;
  for (OdInt32 i = 0; i < 4; ++i) filer.writeInt32(i);
  filer.seekTo(-8, OdDbDwgFiler::kSeekFromEnd);
  EXPECT_EQ(filer.position(), 8u);
  filer.writeInt32(20);  // overwrites the third value only
  filer.seekTo(-8, OdDbDwgFiler::kSeekFromCurrent);
  EXPECT_EQ(filer.readInt32(), 1);
  EXPECT_EQ(filer.readInt32(), 20);
  EXPECT_EQ(filer.readInt32(), 3);
  // Writing in the middle neither shortens nor extends the data: the fourth value and the length
  // of 16 remain.
  EXPECT_EQ(filer.streamLength(), 16u);
  filer.seekTo(4, OdDbDwgFiler::kSeekFromStart);
  EXPECT_EQ(filer.readInt32(), 1);
}

// The contents-copy filer drops owner references but still consumes them; pointers pass.
TEST(CopyFilerTest, CloneCopyFilerReadsOwnersAsNull) {
  OdStaticRxObject<OdDbDwgCopyFilerForClone> filer;
  filer.writeSoftOwnerRef(kHighIdA);
  filer.writeHardOwnerRef(kHighIdB);
  filer.writeSoftPointerRef(kHighIdC);
  filer.writeHardPointerRef(kHighIdA);
  filer.writeInt16(77);
  filer.rewind();
  // The null must still use up the stored pointer. If the owner readers left the position alone,
  // the soft pointer read below would return kHighIdA, the first id written, instead of kHighIdC.
  EXPECT_TRUE(filer.readSoftOwnerRef().isNull());
  EXPECT_TRUE(filer.readHardOwnerRef().isNull());
  EXPECT_EQ(filer.readSoftPointerRef().stub(), kHighIdC.stub());
  EXPECT_EQ(filer.readHardPointerRef().stub(), kHighIdA.stub());
  // The number behind the references confirms that all four were consumed at their full size.
  EXPECT_EQ(filer.readInt16(), 77);
  EXPECT_EQ(filer.kindOfFiler(), OdDbFiler::kCopyFiler);
}

// The undo translation filer answers the mapped counterpart for all four reference kinds; unmapped and
// null ids pass as they are. Its map orders ids, so they need real stubs.
TEST(CopyFilerTest, UndoXlateFilerTranslatesEveryReferenceKind) {
  // The tree provides the stubs behind the ids, so it is declared before the filer and outlives
  // it.
  OdStubBTree tree;
  const OdDbObjectId a = tree.addStub(nullptr, 1);
  const OdDbObjectId b = tree.addStub(nullptr, 2);
  const OdDbObjectId c = tree.addStub(nullptr, 3);
  OdStaticRxObject<OdDbUndoXlateFiler> filer;
  filer.addTranslation(a, b);
  // Mapping both ways shows that a translation is applied once: a reads as b, and is not sent on
  // through the second entry back to a.
  filer.addTranslation(b, a);
  using Reader = OdDbObjectId (OdDbDwgFiler::*)();
  const Reader readers[] = {&OdDbDwgFiler::readSoftOwnerRef, &OdDbDwgFiler::readHardOwnerRef,
                            &OdDbDwgFiler::readHardPointerRef, &OdDbDwgFiler::readSoftPointerRef};
  // One group of four references for each reader. The kind used for writing differs within a group
  // and does not matter, because the image stores no tag for it.
  for (int i = 0; i < 4; ++i) {
    filer.writeHardPointerRef(a);
    filer.writeSoftOwnerRef(b);
    filer.writeSoftPointerRef(c);
    filer.writeHardOwnerRef(OdDbObjectId());
  }
  filer.rewind();
  // Each reader takes one whole group, so each of the four kinds is tried on two mapped ids, an
  // unmapped one and a null one.
  for (const Reader read : readers) {
    EXPECT_EQ((filer.*read)(), b);
    EXPECT_EQ((filer.*read)(), a);
    EXPECT_EQ((filer.*read)(), c);
    EXPECT_TRUE((filer.*read)().isNull());
  }
  EXPECT_EQ(filer.kindOfFiler(), OdDbFiler::kIdXlateFiler);
}

// Over an external stream the same image goes into that stream, from its current position.
TEST(CopyFilerTest, FilerOverExternalStreamWritesIntoIt) {
  // With pages of 8 bytes the id is split: one byte from the stream's owner and two of the int16
  // put it at offset 3, and it runs past offset 8.
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(8);
  stream->writeOneByte(0xAA);
  StreamCopyFiler filer;
  filer.setStream(stream.heldObject());
  filer.writeInt16(0x0102);
  filer.writeSoftOwnerRef(kHighIdA);
  EXPECT_EQ(stream->streamLength(), 3u + sizeof(void*));
  // The filer has no position of its own here. Rewinding the stream and reading its first byte
  // directly leaves the filer exactly at the start of the image it wrote.
  stream->rewind();
  EXPECT_EQ(stream->readOneByte(), 0xAA);
  EXPECT_EQ(filer.readInt16(), 0x0102);
  EXPECT_EQ(filer.readSoftOwnerRef().stub(), kHighIdA.stub());
  EXPECT_EQ(codeOf([&] { filer.readBool(); }), eUnexpectedEndOfFile);

  // A filer of this kind needs setStream before its first use; without it, a write fails with
  // eInvalidInput.
  StreamCopyFiler unbound;
  EXPECT_EQ(codeOf([&] { unbound.writeBool(true); }), eInvalidInput);
}

}  // namespace

}  // namespace fileio_copy_filer_test
