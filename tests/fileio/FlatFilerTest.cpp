// The flat filer: byte-exact little-endian values, the reads that sanitise doubles and refuse bad
// string counts, and the operations that are not applicable to it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "database/filers/OdFlatFiler.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"
#include "tests/support/TestText.h"

namespace fileio_flat_filer_test {

namespace {

using Bytes = std::vector<OdUInt8>;

// Joins a memory stream and a filer that works on it. Tests either write through m_filer and
// collect the result with written(), or put bytes in place with feed() and read them through
// m_filer. Both members must refer to the same stream, which is why SetUp and feed() hand over
// each new one.
class FlatFilerTest : public ::testing::Test {
 protected:
  // Tests also call this directly to get an empty stream in the middle of a body.
  void SetUp() override {
    m_stream = OdMemoryStream::createWithPageSize(8);  // small pages: values cross page ends
    m_filer.setStream(m_stream.heldObject());
  }

  // The current position is taken as the end of the data, so this must be called straight after
  // writing and not after a seek. The read leaves the stream at that same end.
  Bytes written() {
    const OdUInt64 end = m_stream->currentPosition();
    Bytes bytes(static_cast<std::size_t>(end));
    m_stream->rewind();
    // An empty result is returned without a read, as there is no buffer to read into.
    if (!bytes.empty()) m_stream->readBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
    return bytes;
  }

  // Puts raw bytes on a fresh stream and rewinds it for reading.
  void feed(const Bytes& bytes) {
    // A new stream replaces the old one, so no bytes of an earlier feed remain behind a shorter
    // one.
    m_stream = OdMemoryStream::createWithPageSize(8);
    if (!bytes.empty()) m_stream->writeBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
    m_stream->rewind();
    // The filer still refers to the previous stream until it is given this one.
    m_filer.setStream(m_stream.heldObject());
  }

  // Takes the bit pattern and not a double, so infinities, NaN and denormals reach the reader
  // exactly as spelt. The bytes are in the order of the host, low byte first on a little-endian
  // machine.
  static Bytes doubleBytes(OdUInt64 bits) {
    Bytes b(8);
    std::memcpy(b.data(), &bits, 8);
    return b;
  }

  OdMemoryStreamPtr m_stream;
  OdStaticRxObject<OdFlatFiler> m_filer;
};

using dbtest::codeOf;

}  // namespace

// Each case writes a single value and compares all the bytes it produced, so a count, a pad byte
// or a wrong width would show.
TEST_F(FlatFilerTest, WritesEachValueAsItsPlainBytes) {
  struct Case {
    const char* name;
    std::function<void(OdFlatFiler&)> write;
    Bytes expected;
  };
  // The handle is the one value here with its high byte first: 0x1A2B fills eight bytes ending in
  // 1A 2B, while the int32 0x01020304 starts with its low byte 4.
  const Case cases[] = {
      {"handle most significant first",
       [](OdFlatFiler& f) { f.writeHandle(OdObjectHandle(0x1A2B)); },
       {0, 0, 0, 0, 0, 0, 0x1A, 0x2B}},
      {"string with int16 count", [](OdFlatFiler& f) { f.writeString(OdString(OD_T("abc"))); }, {3, 0, 'a', 'b', 'c'}},
      {"empty string", [](OdFlatFiler& f) { f.writeString(OdString()); }, {0, 0}},
      {"bool true", [](OdFlatFiler& f) { f.writeBool(true); }, {1}},
      {"bool false", [](OdFlatFiler& f) { f.writeBool(false); }, {0}},
      {"int16", [](OdFlatFiler& f) { f.writeInt16(-2); }, {0xFE, 0xFF}},
      {"int32", [](OdFlatFiler& f) { f.writeInt32(0x01020304); }, {4, 3, 2, 1}},
      {"int64", [](OdFlatFiler& f) { f.writeInt64(0x0102030405060708LL); }, {8, 7, 6, 5, 4, 3, 2, 1}},
      {"double", [](OdFlatFiler& f) { f.writeDouble(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"address in four bytes",
       [](OdFlatFiler& f) { f.writeAddress(reinterpret_cast<void*>(0x11223344u)); },
       {0x44, 0x33, 0x22, 0x11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case on an empty stream; otherwise written() would also return the bytes of the
    // cases before it.
    SetUp();
    c.write(m_filer);
    EXPECT_EQ(written(), c.expected);
  }
}

// The values count up from 1 through all five composites, so the k-th double of the output must be
// k + 1. A swapped coordinate or a swapped pair of values breaks the sequence.
TEST_F(FlatFilerTest, CompositeValuesAreTheirDoublesInOrder) {
  m_filer.writePoint2d(OdGeFlatPoint(1.0, 2.0));
  m_filer.writePoint3d(OdGePoint3d(3.0, 4.0, 5.0));
  m_filer.writeVector2d(OdGeFlatVector(6.0, 7.0));
  m_filer.writeVector3d(OdGeVector3d(8.0, 9.0, 10.0));
  m_filer.writeScale3d(OdGeScale3d(11.0, 12.0, 13.0));
  const Bytes bytes = written();
  // 2 + 3 + 2 + 3 + 3 doubles make 13, hence 104 bytes with nothing between the composites.
  ASSERT_EQ(bytes.size(), 13u * 8u);
  for (int k = 0; k < 13; ++k) {
    double value;
    // Copied out with memcpy because a byte buffer cannot portably be read through a double
    // pointer.
    std::memcpy(&value, bytes.data() + 8 * k, 8);
    EXPECT_EQ(value, k + 1.0) << "double " << k;
  }
}

// The stream carries no type marks, so the reads must follow the writes in kind and order; one
// read of the wrong width would shift all the values after it.
TEST_F(FlatFilerTest, ValuesReadBackAsWritten) {
  m_filer.writeBool(true);
  m_filer.writeInt8(-5);
  m_filer.writeUInt8(250);
  m_filer.writeInt16(-300);
  m_filer.writeInt32(-70000);
  m_filer.writeInt64(-(1LL << 40));
  m_filer.writeDouble(-2.5);
  m_filer.writeHandle(OdObjectHandle(0x0123456789ABCDEFull));
  m_filer.writeString(OdString(OD_T("Layer 1")));
  m_filer.writePoint3d(OdGePoint3d(1.5, -2.5, 3.5));
  m_filer.writeScale3d(OdGeScale3d(2.0, 3.0, 4.0));
  // Kept to prove at the end that the reads took as many bytes as the writes made.
  const OdUInt64 end = m_filer.position();
  m_filer.seekTo(0, OdDbDwgFiler::kSeekFromStart);
  EXPECT_TRUE(m_filer.readBool());
  EXPECT_EQ(m_filer.readInt8(), -5);
  EXPECT_EQ(m_filer.readUInt8(), 250);
  EXPECT_EQ(m_filer.readInt16(), -300);
  EXPECT_EQ(m_filer.readInt32(), -70000);
  EXPECT_EQ(m_filer.readInt64(), -(1LL << 40));
  EXPECT_EQ(m_filer.readDouble(), -2.5);
  EXPECT_EQ(static_cast<OdUInt64>(m_filer.readHandle()), 0x0123456789ABCDEFull);
  EXPECT_TRUE(m_filer.readString() == OdString(OD_T("Layer 1")));
  const OdGePoint3d p = m_filer.readPoint3d();
  EXPECT_EQ(p.x, 1.5);
  EXPECT_EQ(p.y, -2.5);
  EXPECT_EQ(p.z, 3.5);
  const OdGeScale3d s = m_filer.readScale3d();
  EXPECT_EQ(s.sx, 2.0);
  EXPECT_EQ(s.sz, 4.0);
  EXPECT_EQ(m_filer.position(), end);
}

// A double is refused by its exponent bits alone: all ones for infinities and NaN, all zeros for
// denormals and negative zero. The last two cases sit just inside the limits, with exponent fields
// 1 and 0x7FE, and must come back unchanged.
TEST_F(FlatFilerTest, DoublesWithExponentAllZeroOrAllOnesReadAsZero) {
  struct Case {
    const char* name;
    OdUInt64 bits;
    double expected;
  };
  const Case cases[] = {
      {"infinity", 0x7FF0000000000000ull, 0.0},
      {"negative infinity", 0xFFF0000000000000ull, 0.0},
      {"not a number", 0x7FF8000000000001ull, 0.0},
      {"denormal", 0x0000000000000001ull, 0.0},
      {"negative zero", 0x8000000000000000ull, 0.0},
      {"smallest normal stays", 0x0010000000000000ull, std::numeric_limits<double>::min()},
      {"largest finite stays", 0x7FEFFFFFFFFFFFFFull, std::numeric_limits<double>::max()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    feed(doubleBytes(c.bits));
    const double value = m_filer.readDouble();
    EXPECT_EQ(value, c.expected);
    // Negative zero compares equal to 0.0, so the check above would let it pass; the sign bit has
    // to be looked at separately.
    EXPECT_FALSE(std::signbit(value) && c.expected == 0.0);
  }
  // Inside a point each coordinate is checked on its own.
  Bytes point = doubleBytes(0x3FF0000000000000ull);  // 1.0
  // The NaN is placed between two good values. The 2.0 behind it shows that a replaced coordinate
  // still takes its eight bytes.
  const Bytes nan = doubleBytes(0x7FF8000000000000ull);
  point.insert(point.end(), nan.begin(), nan.end());
  const Bytes two = doubleBytes(0x4000000000000000ull);
  point.insert(point.end(), two.begin(), two.end());
  feed(point);
  const OdGePoint3d p = m_filer.readPoint3d();
  EXPECT_EQ(p.x, 1.0);
  EXPECT_EQ(p.y, 0.0);
  EXPECT_EQ(p.z, 2.0);
}

// The test is against zero and not against 1, so 0x02 and 0xFF both read as true.
TEST_F(FlatFilerTest, AnyNonZeroBoolByteReadsTrue) {
  feed({0x02, 0x00, 0xFF});
  EXPECT_TRUE(m_filer.readBool());
  EXPECT_FALSE(m_filer.readBool());
  EXPECT_TRUE(m_filer.readBool());
}

TEST_F(FlatFilerTest, BadStringsAreRefused) {
  // A negative count.
  feed({0xFF, 0xFF, 'a'});
  // 0xFFFF is -1 as an int16. Taken as unsigned it would ask for 65535 characters.
  EXPECT_EQ(codeOf([&] { m_filer.readString(); }), eObjectImproperlyRead);
  // A count beyond the data fails as the stream does, without reading past it.
  feed({0x10, 0x00, 'a', 'b'});
  // The count asks for 16 characters and two are there. The exact code is left to the stream, so
  // only failure is required.
  EXPECT_NE(codeOf([&] { m_filer.readString(); }), eOk);
  // A text too long for the int16 count is not written with a wrapped count.
  SetUp();
  // 0x8000 is one more than an int16 can hold and would wrap to -32768, the kind of count that the
  // reader refuses.
  const OdString longText(u'x', 0x8000);
  EXPECT_EQ(codeOf([&] { m_filer.writeString(longText); }), eInvalidInput);
  // The position shows that the length is checked before anything is written, so a refused string
  // leaves no stray count in the stream.
  EXPECT_EQ(m_filer.position(), 0u);
  // 0x7FFF is the longest text the count can express, and it has to pass in both directions.
  const OdString longest(u'x', 0x7FFF);
  m_filer.writeString(longest);
  m_filer.seekTo(0, OdDbDwgFiler::kSeekFromStart);
  EXPECT_EQ(m_filer.readString().getLength(), 0x7FFF);
}

TEST_F(FlatFilerTest, SeekTakesTheOffsetAsSigned32Bits) {
  m_filer.writeInt32(1);
  m_filer.writeInt32(2);
  // The two int32 values end at offset 8, so -4 from the end is offset 4, where the second one
  // starts. The offset must keep its sign for this to work.
  m_filer.seekTo(-4, OdDbDwgFiler::kSeekFromEnd);
  EXPECT_EQ(m_filer.position(), 4u);
  EXPECT_EQ(m_filer.readInt32(), 2);
  // The high half of a 64-bit offset is dropped: 0x1'00000000 + 0 is offset 0.
  m_filer.seekTo(0x100000000LL, OdDbDwgFiler::kSeekFromStart);
  // The read before left the position at 8, so a result of 0 comes from the seek itself.
  EXPECT_EQ(m_filer.position(), 0u);
  EXPECT_EQ(m_filer.kindOfFiler(), OdDbFiler::kCopyFiler);
  EXPECT_TRUE(m_filer.tracksReferences());
}

// The calls are kept as closures with their names, so one loop can run them all and a failure
// tells which one answered differently.
TEST_F(FlatFilerTest, OperationsOutsideThePlainBytesAreNotApplicable) {
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"readSoftOwnerRef", [&] { m_filer.readSoftOwnerRef(); }},
      {"readHardOwnerRef", [&] { m_filer.readHardOwnerRef(); }},
      {"readHardPointerRef", [&] { m_filer.readHardPointerRef(); }},
      {"readSoftPointerRef", [&] { m_filer.readSoftPointerRef(); }},
      {"writeSoftOwnerRef", [&] { m_filer.writeSoftOwnerRef(OdDbObjectId()); }},
      {"writeHardOwnerRef", [&] { m_filer.writeHardOwnerRef(OdDbObjectId()); }},
      {"writeSoftPointerRef", [&] { m_filer.writeSoftPointerRef(OdDbObjectId()); }},
      {"writeHardPointerRef", [&] { m_filer.writeHardPointerRef(OdDbObjectId()); }},
      {"currentStatus", [&] { m_filer.currentStatus(); }},
      {"changeStatus", [&] { m_filer.changeStatus(eOk); }},
      {"attachController", [&] { m_filer.attachController(nullptr); }},
      {"attachedController", [&] { m_filer.attachedController(); }},
      {"targetDatabase", [&] { m_filer.targetDatabase(); }},
      {"fileVersion", [&] { m_filer.fileVersion(); }},
      {"copyContentsFrom", [&] { m_filer.copyContentsFrom(nullptr); }},
      {"noteReference", [&] { m_filer.noteReference(OdDbObjectId(), OdDb::kHardPointerRef); }},
  };
  // codeOf runs the call and gives back the code of the error it raises, so returning normally
  // fails the check as well.
  for (const auto& [name, call] : calls) {
    EXPECT_EQ(codeOf(call), eNotApplicable) << name;
  }
  // None of the refused calls may have moved the shared stream, the writing ones included.
  EXPECT_EQ(m_filer.position(), 0u);
}

TEST_F(FlatFilerTest, WithoutStreamOrWideAddressNothingIsWritten) {
  // This filer is never given a stream, so reading and writing must both report an error and not
  // touch a null stream.
  OdStaticRxObject<OdFlatFiler> bare;
  EXPECT_EQ(codeOf([&] { bare.writeInt32(1); }), eInvalidInput);
  EXPECT_EQ(codeOf([&] { bare.readInt32(); }), eInvalidInput);
  // Addresses are stored in four bytes. 0x123456789 needs 33 bits and would lose its top bit;
  // where pointers are four bytes wide no such address exists and the check does not apply.
  if (sizeof(void*) > 4) {
    const void* wide = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0x123456789ull));
    EXPECT_EQ(codeOf([&] { m_filer.writeAddress(wide); }), eNotApplicable);
    EXPECT_EQ(m_filer.position(), 0u);
  }
  // The counted form holds its stream.
  OdFlatFilerPtr counted = OdFlatFiler::createObject(m_stream.heldObject());
  counted->writeInt16(7);
  // written() reads the fixture's stream, so finding the 7 there shows that the second filer
  // writes to the stream it was created on. The refused writes above left nothing ahead of it.
  EXPECT_EQ(written(), (Bytes{7, 0}));
}

}  // namespace fileio_flat_filer_test
