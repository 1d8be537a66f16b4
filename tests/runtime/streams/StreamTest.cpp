/*
 * Drives the paged memory stream, the flat stream over caller memory and the base stream class
 * through writes, seeks, reads, truncations and copies. Small helper streams serve as source or
 * destination, so spans beyond 32 bits can be copied without memory behind them. Expected contents
 * come from pattern(), and readAll() rewinds a stream and reads it back, which leaves it at its
 * end. Failures are checked through codeOf(), which runs a callable and gives its error code, or
 * eOk when nothing is thrown. The class descriptor test needs the classes registered first, which
 * StreamClasses does for the length of a scope.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/streams/OdMemoryStreamImpl.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/TestText.h"

namespace runtime_stream_test {

namespace {

using dbtest::codeOf;

using PagedStream = OdStaticRxObject<OdMemoryStreamImpl<OdMemoryStream>>;

// Seed 1 starts 7, 38, 69. Because 31 is odd, 256 neighbouring bytes are all different, so data
// shifted by a few bytes shows up in a comparison.
std::vector<OdUInt8> pattern(std::size_t n, unsigned seed = 1) {
  std::vector<OdUInt8> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<OdUInt8>((i * 31 + seed * 7) & 0xFF);
  return bytes;
}

// Moves the stream: it stands at its end afterwards, so a test that cares about the position must
// check it before calling this.
std::vector<OdUInt8> readAll(OdStreamBuf& s) {
  s.rewind();
  std::vector<OdUInt8> bytes(static_cast<std::size_t>(s.streamLength()));
  // An empty vector may have a null data pointer, so an empty stream is not asked to read at all.
  if (!bytes.empty()) s.readBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  return bytes;
}

// A destination that only counts what it is given.
class CountingSink : public OdStreamBuf {
 public:
  // The one operation supplied here. The data pointer is not touched, which lets a test pass a
  // count far larger than the memory behind it.
  void writeBytes(const void*, OdUInt32 count) override {
    total += count;
    ++writes;
  }
  // 64 bits wide, because the copy tests send more than a 32-bit counter can hold.
  OdUInt64 total = 0;
  int writes = 0;
};
using CountingSinkObject = OdStaticRxObject<CountingSink>;

// A source of any 64-bit length whose bytes are never looked at.
class HugeSource : public OdStreamBuf {
 public:
  explicit HugeSource(OdUInt64 length) : m_length(length) {}
  OdUInt64 streamLength() override { return m_length; }
  // A negative offset is added as an unsigned number and wraps modulo 2^64: from 10, an offset of
  // -5 adds 2^64 - 5 and gives 5. There is no range check, so callers must stay between 0 and the
  // length.
  OdUInt64 seekTo(OdInt64 offset, OdInt32 origin) override {
    if (origin == 0)
      m_position = static_cast<OdUInt64>(offset);
    else if (origin == 1)
      m_position += static_cast<OdUInt64>(offset);
    else
      m_position = m_length + static_cast<OdUInt64>(offset);
    return m_position;
  }
  // Compares the count with what is left rather than adding it to the position, so the test cannot
  // overflow near the top of the range. This relies on the position not being beyond the length,
  // or the subtraction would wrap. The buffer stays unwritten.
  void readBytes(void*, OdUInt32 count) override {
    if (m_length - m_position < count) throw OdError(eUnexpectedEndOfFile);
    m_position += count;
  }

 private:
  OdUInt64 m_length;
  OdUInt64 m_position = 0;
};
using HugeSourceObject = OdStaticRxObject<HugeSource>;

// A stream that supplies nothing of its own.
using BareStream = OdStaticRxObject<CountingSink>;

// The three stream classes, registered for the test unless the run time already has them.
class StreamClasses {
 public:
  // Ownership is decided before anything is registered, since the first rxInit() would make the
  // descriptor non-null. The base class goes first because the two others name it as their parent.
  StreamClasses() : m_own(OdStreamBuf::desc() == nullptr) {
    if (m_own) {
      OdStreamBuf::rxInit();
      OdMemoryStream::rxInit();
      OdFlatMemStream::rxInit();
    }
  }
  // Unregisters in reverse order, derived classes before their parent, and leaves classes alone
  // that were registered before this object existed.
  ~StreamClasses() {
    if (m_own) {
      OdFlatMemStream::rxUninit();
      OdMemoryStream::rxUninit();
      OdStreamBuf::rxUninit();
    }
  }

 private:
  bool m_own;
};

// Checks the class tree (both streams under OdStreamBuf, which is under OdRxObject) and that casts
// between smart pointers follow it: a cast to the object's own class keeps the same object, a cast
// to the sibling class gives null.
TEST(StreamClasses, InterfaceQueries) {
  StreamClasses classes;
  OdMemoryStreamPtr memory = OdMemoryStream::createWithPageSize(64);
  OdUInt8 byte = 0;
  OdFlatMemStreamPtr flat = OdFlatMemStream::createOver(&byte, 1);
  EXPECT_EQ(memory->classDescriptor(), OdMemoryStream::desc());
  EXPECT_EQ(flat->classDescriptor(), OdFlatMemStream::desc());
  EXPECT_EQ(OdStreamBuf::desc()->parentClass(), OdRxObject::desc());
  EXPECT_EQ(OdMemoryStream::desc()->parentClass(), OdStreamBuf::desc());
  EXPECT_EQ(OdFlatMemStream::desc()->parentClass(), OdStreamBuf::desc());

  // Built from the raw pointer, so it takes a reference of its own beside the one in memory. That
  // is the second reference counted at the end; the pointers made by the casts are temporaries and
  // are gone by then.
  const OdStreamBufPtr asStream(memory.heldObject());
  EXPECT_EQ(OdMemoryStreamPtr::cast(asStream).heldObject(), memory.heldObject());
  EXPECT_TRUE(OdFlatMemStreamPtr::cast(asStream).isNull());
  const OdStreamBufPtr flatAsStream(flat.heldObject());
  EXPECT_TRUE(OdMemoryStreamPtr::cast(flatAsStream).isNull());
  EXPECT_TRUE(memory->supportsInterface(OdStreamBuf::desc()));
  EXPECT_TRUE(flat->supportsInterface(OdRxObject::desc()));
  EXPECT_EQ(memory->referenceCount(), 2);
}

// BareStream supplies writeBytes alone, so each listed call lands in the base class and must
// throw. A stream class that forgets one of them fails with an error instead of returning made-up
// data.
TEST(StreamDefaults, OperationsAStreamMustSupplyAreNotApplicable) {
  BareStream s;
  OdUInt8 byte = 0;
  // The calls are wrapped in lambdas so that one loop can run them, with the name printed to tell
  // which one went wrong.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"streamLength", [&] { s.streamLength(); }},
      {"truncateHere", [&] { s.truncateHere(); }},
      {"seekTo", [&] { s.seekTo(0, 0); }},
      {"currentPosition", [&] { s.currentPosition(); }},
      {"rewind", [&] { s.rewind(); }},
      {"readOneByte", [&] { s.readOneByte(); }},
      {"readBytes", [&] { s.readBytes(&byte, 1); }},
  };
  for (const auto& [name, op] : cases) {
    EXPECT_EQ(codeOf(op), eNotApplicable) << name;
  }
  EXPECT_EQ(s.sharingMode(), 0);
  EXPECT_TRUE(s.streamName().isEmpty());
  // writeOneByte goes through writeBytes.
  s.writeOneByte(7);
  // The count of 1 proves the forwarding: the base class turned the single byte into a writeBytes
  // call of length 1.
  EXPECT_EQ(s.total, 1u);
}

// An empty stream is at its end from the start, and seeking to the end gives 0. The failed read
// must leave it usable, since the write after it has to land at position 0.
TEST(MemoryStream, EmptyStream) {
  OdMemoryStreamPtr s = OdMemoryStream::createWithPageSize(2048);
  EXPECT_EQ(s->pageSize(), 2048u);
  EXPECT_TRUE(s->isAtEnd());
  EXPECT_EQ(s->streamLength(), 0u);
  EXPECT_EQ(codeOf([&] { s->readOneByte(); }), eUnexpectedEndOfFile);
  EXPECT_EQ(s->seekTo(0, 2), 0u);
  s->writeOneByte(0x5A);
  EXPECT_EQ(s->streamLength(), 1u);
  EXPECT_EQ(s->currentPosition(), 1u);
  EXPECT_TRUE(s->isAtEnd());
  s->rewind();
  EXPECT_EQ(s->readOneByte(), 0x5A);
}

// The name is 34 units long: 14 for the prefix, 16 hexadecimal digits padded with zeros, and 4 for
// the suffix. The suffix therefore starts at 14 + 16 = 30.
TEST(MemoryStream, NameCarriesTheAddress) {
  OdMemoryStreamPtr s = OdMemoryStream::createWithPageSize(16);
  const std::u16string name = s->streamName().wideChars();
  ASSERT_EQ(name.size(), std::u16string(u"MemoryStream0x").size() + 16 + 4);
  EXPECT_EQ(name.substr(0, 14), u"MemoryStream0x");
  EXPECT_EQ(name.substr(30), u".TMP");
  std::uint64_t address = 0;
  // Folds the digits from the left. Only upper-case letters decode correctly here ('A' gives 10,
  // but 'a' would give 42), so the comparison also pins the case of the digits.
  for (char16_t c : name.substr(14, 16)) address = address * 16 + (c <= u'9' ? c - u'0' : c - u'A' + 10);
  EXPECT_EQ(address, reinterpret_cast<std::uintptr_t>(s.heldObject()));

  // Over the plain stream interface the name stays empty.
  OdStaticRxObject<OdMemoryStreamImpl<OdStreamBuf>> plain;
  EXPECT_TRUE(plain.streamName().isEmpty());
}

// Four bytes fill a four-byte page exactly. The next page is not made in advance but by the write
// that needs it, so the page count goes from 1 to 2 on the fifth byte and the new page starts at
// offset 4.
TEST(MemoryStream, PageBoundaries) {
  PagedStream s;
  s.setPageSize(4);
  const std::vector<OdUInt8> bytes = pattern(4);
  s.writeBytes(bytes.data(), 4);
  // On the boundary after the only page: no current page.
  EXPECT_EQ(s.currentPosition(), 4u);
  EXPECT_EQ(s.pageChain().pageCount(), 1u);
  EXPECT_EQ(s.pageChain().currentPage(), nullptr);
  s.writeOneByte(0xEE);
  EXPECT_EQ(s.pageChain().pageCount(), 2u);
  ASSERT_NE(s.pageChain().currentPage(), nullptr);
  EXPECT_EQ(s.pageChain().currentPage()->startOffset, 4u);
  std::vector<OdUInt8> expected = bytes;
  expected.push_back(0xEE);
  EXPECT_EQ(readAll(s), expected);
}

TEST(MemoryStream, PageSizeIsFixedOnceThereArePages) {
  PagedStream s;
  EXPECT_EQ(s.pageSize(), 1024u);
  // A page of no bytes could not hold anything, so zero is refused with an error, unlike the later
  // change of size, which is silently ignored.
  EXPECT_EQ(codeOf([&] { s.setPageSize(0); }), eInvalidInput);
  s.setPageSize(8);
  s.writeOneByte(1);
  s.setPageSize(64);  // ignored: the pages already laid out keep their size
  EXPECT_EQ(s.pageSize(), 8u);
  const std::vector<OdUInt8> bytes = pattern(40);
  s.writeBytes(bytes.data(), 40);
  // 1 + 40 = 41 bytes in pages of 8: five full pages hold 40 and the sixth holds the last byte.
  EXPECT_EQ(s.pageChain().pageCount(), 6u);
  EXPECT_EQ(s.streamLength(), 41u);
}

// Seek targets on a 10-byte stream positioned at 5, for every stream kind.
struct SeekCase {
  OdInt64 offset;
  OdInt32 origin;
  OdResult code;
  OdUInt64 position;  // after the seek (5 when it fails)
};
// The length itself is a legal target, one past it is not: from 5, an offset of 5 reaches 10 and
// succeeds, while 11 from the start fails. Going below zero fails with the same code, as -11 from
// the end would give -1. Origins outside 0 to 2 are a different error, even with offset 0.
const SeekCase kSeekCases[] = {
    {-1, 0, eUnexpectedEndOfFile, 5},  // wraps above the length
    {10, 0, eOk, 10},
    {11, 0, eUnexpectedEndOfFile, 5},
    {0, 0, eOk, 0},
    {1, 2, eUnexpectedEndOfFile, 5},
    {0, 2, eOk, 10},
    {-10, 2, eOk, 0},
    {-11, 2, eUnexpectedEndOfFile, 5},
    {-5, 1, eOk, 0},
    {-6, 1, eUnexpectedEndOfFile, 5},
    {5, 1, eOk, 10},
    {0, 1, eOk, 5},
    {0, 3, eInvalidInput, 5},
    {0, -1, eInvalidInput, 5},
};

// The stream must already hold pattern(10), since lengths and expected bytes are fixed to it.
void checkSeeks(OdStreamBuf& s, const char* kind) {
  for (const SeekCase& c : kSeekCases) {
    // Puts the stream back at 5 for each row, as the row before may have moved it by its seek or
    // its read.
    s.seekTo(5, 0);
    OdUInt64 answer = 0;
    EXPECT_EQ(codeOf([&] { answer = s.seekTo(c.offset, c.origin); }), c.code)
        << kind << " offset " << c.offset << " origin " << c.origin;
    EXPECT_EQ(s.currentPosition(), c.position) << kind << " offset " << c.offset;
    if (c.code == eOk) {
      EXPECT_EQ(answer, c.position);
    }
    // The stream still reads correctly from where it stands.
    if (c.position < 10) {
      // Shows that the page found by the seek matches the reported position. After a failed seek
      // this reads byte 5, which is 5 * 31 + 7 = 162. Position 10 is left out because nothing can
      // be read at the end.
      EXPECT_EQ(s.readOneByte(), pattern(10)[c.position]) << kind;
    }
  }
}

TEST(StreamSeek, OriginsAndLimits) {
  std::vector<OdUInt8> bytes = pattern(10);
  // With pages of 3, positions 5 and 10 fall inside pages; with 5, both lie exactly on a boundary;
  // with 1024, everything is in one page.
  for (OdUInt32 pageSize : {3u, 5u, 1024u}) {
    PagedStream s;
    s.setPageSize(pageSize);
    s.writeBytes(bytes.data(), 10);
    checkSeeks(s, "memory");
  }
  OdFlatMemStreamPtr flat = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  checkSeeks(*flat, "flat");
}

TEST(MemoryStream, TruncateAtASeekedPosition) {
  // With pages of 4 these are the start, inside the first page, on a boundary, inside the second
  // page, and the very end, where nothing is cut off.
  for (OdUInt64 p : {0u, 3u, 4u, 7u, 12u}) {
    PagedStream s;
    s.setPageSize(4);
    const std::vector<OdUInt8> bytes = pattern(12);
    s.writeBytes(bytes.data(), 12);
    s.seekTo(static_cast<OdInt64>(p), 0);
    // The current position becomes the length. The read after it must fail, which shows that the
    // old bytes beyond the cut are out of reach even if their page remains.
    s.truncateHere();
    EXPECT_EQ(s.streamLength(), p);
    EXPECT_EQ(codeOf([&] { s.readOneByte(); }), eUnexpectedEndOfFile) << p;
    // Writing on from there extends the stream again.
    s.writeOneByte(0x99);
    std::vector<OdUInt8> expected(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(p));
    expected.push_back(0x99);
    EXPECT_EQ(readAll(s), expected) << p;
  }
}

TEST(MemoryStream, ReservedPagesThenSeekToTheEnd) {
  PagedStream s;
  s.setPageSize(8);
  // Reserving adds pages without adding length: 40 bytes at 8 a page are 5 pages, yet the stream
  // stays empty and at 0.
  s.reserveBytes(40);
  EXPECT_EQ(s.pageChain().pageCount(), 5u);
  EXPECT_EQ(s.streamLength(), 0u);
  EXPECT_EQ(s.currentPosition(), 0u);
  // Lengths ending inside a page and exactly on a page boundary, with and without spare pages.
  for (OdUInt64 reserve : {0u, 40u}) {
    // 13 ends inside the second page, 16 exactly at its end. With 40 reserved, three pages follow
    // the data, so the end of the data is not the end of the last page and must be found from the
    // length.
    for (OdUInt32 n : {13u, 16u}) {
      PagedStream t;
      t.setPageSize(8);
      t.reserveBytes(reserve);
      const std::vector<OdUInt8> bytes = pattern(n);
      t.writeBytes(bytes.data(), n);
      // Leaves the end first, so that the next seek has to find it again instead of staying where
      // the write stopped.
      t.seekTo(0, 0);
      EXPECT_EQ(t.seekTo(0, 2), n);
      t.writeOneByte(0x77);
      std::vector<OdUInt8> expected = bytes;
      expected.push_back(0x77);
      EXPECT_EQ(readAll(t), expected) << n << " bytes, " << reserve << " reserved";
    }
  }
}

TEST(MemoryStream, FailedReadChangesNothing) {
  PagedStream s;
  s.setPageSize(4);
  const std::vector<OdUInt8> bytes = pattern(10);
  s.writeBytes(bytes.data(), 10);
  s.seekTo(6, 0);
  std::vector<OdUInt8> out(8, 0xCC);
  // Four bytes are left after position 6, two in each of two pages. Asking for 5 must fail before
  // the first page is copied, or the buffer would be partly filled and the position moved.
  EXPECT_EQ(codeOf([&] { s.readBytes(out.data(), 5); }), eUnexpectedEndOfFile);
  EXPECT_EQ(out, std::vector<OdUInt8>(8, 0xCC));
  EXPECT_EQ(s.currentPosition(), 6u);
  s.readBytes(out.data(), 4);
  EXPECT_EQ(std::vector<OdUInt8>(out.begin(), out.begin() + 4), std::vector<OdUInt8>(bytes.begin() + 6, bytes.end()));
  EXPECT_TRUE(s.isAtEnd());
}

// Long mixed runs of writes, seeks, reads and truncations against a plain byte vector.
TEST(MemoryStream, MatchesAByteVectorModel) {
  // Pages of 1 put each position on a boundary, 7 keeps writes out of step with the pages, and
  // 1024 is larger than the longest single write of 299 bytes.
  for (OdUInt32 pageSize : {1u, 7u, 64u, 1024u}) {
    PagedStream s;
    s.setPageSize(pageSize);
    std::vector<OdUInt8> model;
    std::size_t position = 0;
    std::uint32_t rng = 12345;
    // A small generator with a fixed start value, so that a failing step fails again on the next
    // run. The low 8 bits are dropped because they repeat with a short period in such a generator.
    // The bound must not be zero.
    auto next = [&](std::uint32_t bound) {
      rng = rng * 1103515245u + 12345u;
      return (rng >> 8) % bound;
    };
    for (int step = 0; step < 3000; ++step) {
      // Of ten values, four write, three seek, two read and one may truncate, and then just one
      // time in four. Growth outweighs cutting, so the stream gets long enough to span many pages.
      const std::uint32_t op = next(10);
      if (op < 4) {
        const std::size_t n = next(300);
        const std::vector<OdUInt8> bytes = pattern(n, static_cast<unsigned>(step));
        if (n == 1)
          s.writeOneByte(bytes[0]);
        else
          s.writeBytes(bytes.data(), static_cast<OdUInt32>(n));
        // The model must grow before the copy, or the copy would run past its end. A write inside
        // existing data overwrites and extends just by what sticks out.
        if (model.size() < position + n) model.resize(position + n);
        std::copy(bytes.begin(), bytes.end(), model.begin() + static_cast<std::ptrdiff_t>(position));
        position += n;
      } else if (op < 7) {
        // The + 1 lets the end itself be a target.
        const std::size_t target = next(static_cast<std::uint32_t>(model.size() + 1));
        const OdInt32 origin = static_cast<OdInt32>(next(3));
        // Expresses the same target from the chosen origin. For target 3, position 10 and length
        // 20, the offsets are 3, -7 and -17.
        const OdInt64 offset = origin == 0   ? static_cast<OdInt64>(target)
                               : origin == 1 ? static_cast<OdInt64>(target) - static_cast<OdInt64>(position)
                                             : static_cast<OdInt64>(target) - static_cast<OdInt64>(model.size());
        ASSERT_EQ(s.seekTo(offset, origin), target);
        position = target;
      } else if (op < 9) {
        const std::size_t n = next(300);
        std::vector<OdUInt8> out(n);
        if (position + n > model.size()) {
          // A read that asks for too much must leave the position alone; the model position is not
          // advanced here, and the check at the end of the step compares the two.
          ASSERT_EQ(codeOf([&] { s.readBytes(out.data(), static_cast<OdUInt32>(n)); }), n ? eUnexpectedEndOfFile : eOk);
        } else if (n == 1) {
          ASSERT_EQ(s.readOneByte(), model[position]);
          ++position;
        } else {
          s.readBytes(out.data(), static_cast<OdUInt32>(n));
          ASSERT_TRUE(std::equal(out.begin(), out.end(), model.begin() + static_cast<std::ptrdiff_t>(position)))
              << "page size " << pageSize << " step " << step;
          position += n;
        }
      } else if (next(4) == 0) {
        s.truncateHere();
        model.resize(position);
      }
      // Checked after each step, so a difference is reported where it arises and not thousands of
      // steps later.
      ASSERT_EQ(s.currentPosition(), position) << "page size " << pageSize << " step " << step;
      ASSERT_EQ(s.streamLength(), model.size()) << "page size " << pageSize << " step " << step;
    }
    EXPECT_EQ(readAll(s), model) << "page size " << pageSize;
  }
}

// The stream works directly on the vector: what is written shows up in bytes, and the span keeps
// its 16 bytes. Reads and writes that do not fit are refused as a whole.
TEST(FlatMemStream, FixedSpanOverTheCallersBytes) {
  std::vector<OdUInt8> bytes = pattern(16);
  OdFlatMemStreamPtr s = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  EXPECT_EQ(s->streamLength(), 16u);
  std::vector<OdUInt8> out(17, 0xCC);
  EXPECT_EQ(codeOf([&] { s->readBytes(out.data(), 17); }), eUnexpectedEndOfFile);
  EXPECT_EQ(out, std::vector<OdUInt8>(17, 0xCC));  // nothing copied
  // Succeeds from position 0, which shows that the refused read of 17 did not move the stream.
  s->readBytes(out.data(), 16);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), out.begin()));
  EXPECT_TRUE(s->isAtEnd());
  EXPECT_EQ(codeOf([&] { s->readOneByte(); }), eUnexpectedEndOfFile);

  // Writes overwrite in place and never grow the span.
  s->seekTo(14, 0);
  const OdUInt8 two[2] = {0xA1, 0xA2};
  s->writeBytes(two, 2);
  EXPECT_EQ(bytes[14], 0xA1);
  EXPECT_EQ(bytes[15], 0xA2);
  EXPECT_EQ(codeOf([&] { s->writeOneByte(1); }), eUnexpectedEndOfFile);
  s->seekTo(15, 0);
  // One of the two bytes would still fit at 15, but nothing is written: bytes[15] keeps 0xA2 and
  // does not become 0xA1.
  EXPECT_EQ(codeOf([&] { s->writeBytes(two, 2); }), eUnexpectedEndOfFile);
  EXPECT_EQ(bytes[15], 0xA2);
  EXPECT_EQ(s->streamLength(), 16u);

  EXPECT_EQ(codeOf([&] { s->truncateHere(); }), eNotApplicable);
  // Throws although the writes above succeed, so a caller that asks first sees this stream as not
  // open for writing.
  EXPECT_EQ(codeOf([&] { s->writeAccessCheck(); }), eNotOpenedForWrite);
}

TEST(FlatMemStream, StartOffset) {
  std::vector<OdUInt8> bytes = pattern(12);
  // The size of 8 counts from the start offset of 4, so the length is 4 + 8 = 12. The pointer
  // belongs to position 0, not to the offset, and rewinding goes back before the offset.
  OdFlatMemStreamPtr s = OdFlatMemStream::createOver(bytes.data(), 8, 4);
  EXPECT_EQ(s->currentPosition(), 4u);
  EXPECT_EQ(s->streamLength(), 12u);
  EXPECT_EQ(s->readOneByte(), bytes[4]);
  s->rewind();
  EXPECT_EQ(s->readOneByte(), bytes[0]);
  // A span whose end does not fit in 64 bits is refused.
  EXPECT_EQ(codeOf([&] { OdFlatMemStream::createOver(bytes.data(), std::numeric_limits<OdUInt64>::max(), 2); }),
            eInvalidInput);
  EXPECT_EQ(codeOf([&] { OdFlatMemStream::createOver(nullptr, 4); }), eInvalidInput);
  // A null pointer is accepted when the span is empty, as nothing would be read through it.
  EXPECT_EQ(OdFlatMemStream::createOver(nullptr, 0)->streamLength(), 0u);
}

TEST(StreamCopy, SpansOfTheDefaultCopy) {
  const std::vector<OdUInt8> bytes = pattern(10000);
  struct Case {
    OdUInt64 positionBefore, start, end;
    std::size_t from, to;  // expected span of the source
  };
  // A start and end that are both 0 mean "from the current position to the end", which is why the
  // first row copies 7500 bytes. With other values the position before the call has no influence.
  const Case cases[] = {
      {2500, 0, 0, 2500, 10000},  // from the position to the end
      {2500, 0, 5000, 0, 5000},  // seeks to the start first
      {0, 100, 9000, 100, 9000}, {7000, 6000, 6000, 0, 0},  // empty span
      {7000, 6000, 10, 0, 0},  // reversed span copies nothing
  };
  for (const Case& c : cases) {
    PagedStream source;
    source.setPageSize(256);
    source.writeBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
    source.seekTo(static_cast<OdInt64>(c.positionBefore), 0);
    OdMemoryStreamPtr target = OdMemoryStream::createWithPageSize(2048);
    source.copyToStream(target, c.start, c.end);
    const std::vector<OdUInt8> expected(bytes.begin() + static_cast<std::ptrdiff_t>(c.from),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(c.to));
    EXPECT_EQ(readAll(*target), expected) << c.start << ".." << c.end;
    if (c.to > c.from) {
      // The default copy reads through the source, so the source ends up at the end of the span.
      // Empty spans are not checked for this.
      EXPECT_EQ(source.currentPosition(), c.to);
    }
  }
  PagedStream source;
  // The target is checked even though the empty source has nothing to copy.
  EXPECT_EQ(codeOf([&] { source.copyToStream(nullptr, 0, 0); }), eNullObjectPointer);
}

TEST(StreamCopy, SpansOfFourGibibytesAndMore) {
  // Ten bytes more than 2^32: a length cut to 32 bits would copy just 10 bytes, and the totals
  // would show it.
  const OdUInt64 big = (OdUInt64(1) << 32) + 10;
  HugeSourceObject source(big);
  CountingSinkObject sink;
  source.copyToStream(&sink, 0, big);
  EXPECT_EQ(sink.total, big);
  EXPECT_EQ(source.currentPosition(), big);

  // The flat stream hands its span over in writes of at most 32-bit counts.
  CountingSinkObject flatSink;
  OdUInt8 dummy = 0;
  // Claims 2^33 bytes over a single one. This works because the sink counts without reading;
  // copying to a destination that reads its input would run off the variable.
  OdFlatMemStreamPtr flat = OdFlatMemStream::createOver(&dummy, OdUInt64(1) << 33);
  flat->copyToStream(&flatSink, 0, 0);
  EXPECT_EQ(flatSink.total, OdUInt64(1) << 33);
  // The largest 32-bit count is 4294967295. Two such writes cover 8589934590 bytes of 8589934592,
  // and a third carries the last 2.
  EXPECT_EQ(flatSink.writes, 3);
}

// Unlike the default copy, this one leaves the source where it was, at 20, and refuses a span that
// reaches beyond its 64 bytes at either end.
TEST(StreamCopy, FlatStreamCopiesWithoutMoving) {
  std::vector<OdUInt8> bytes = pattern(64);
  OdFlatMemStreamPtr s = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  s->seekTo(20, 0);
  OdMemoryStreamPtr target = OdMemoryStream::createWithPageSize(16);
  s->copyToStream(target, 0, 0);
  EXPECT_EQ(readAll(*target), std::vector<OdUInt8>(bytes.begin() + 20, bytes.end()));
  EXPECT_EQ(s->currentPosition(), 20u);
  EXPECT_EQ(codeOf([&] { s->copyToStream(target, 10, 65); }), eUnexpectedEndOfFile);
  EXPECT_EQ(codeOf([&] { s->copyToStream(target, 65, 70); }), eUnexpectedEndOfFile);
  const OdUInt64 before = target->streamLength();
  // Equal bounds other than 0 are an empty span, so the target keeps its length; a pair of zeros
  // would have copied from position 20 again.
  s->copyToStream(target, 30, 30);
  EXPECT_EQ(target->streamLength(), before);
}

}  // namespace

}  // namespace runtime_stream_test
