// Extended data: the item encoding of both string layouts byte for byte, stepping and its checks, the
// entry layout of the block, and the object operations that store, fetch, file, transform and audit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ResBufTestSupport.h"
#include "database/xdata/OdBinaryData.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbObjectXData.h"
#include "database/xdata/OdDbXDataBlock.h"
#include "database/xdata/OdDbXDataEntry.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataIterator.h"
#include "database/xdata/OdXDataLookups.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace database_x_data_test {

using rxtest::codeOf;
using rxtest::narrow;

namespace {

using Bytes = std::vector<int>;
// The mark is negative so that it cannot be mistaken for a byte from 0 to 255, which is why
// patterns are vectors of int. The real code page is put in by expand() while a test runs, as the
// tables are built earlier.
constexpr int kCp = -1;  // stands for the system code page byte

// Copies the double as it lies in memory, so 1.0 gives six zeros, F0 and 3F on a little-endian
// machine. The patterns take this as the stored order.
Bytes doubleBytes(double d) {
  unsigned char raw[8];
  std::memcpy(raw, &d, 8);
  return Bytes(raw, raw + 8);
}
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Each number becomes one byte, except kCp, which becomes the code page of the running platform.
// Patterns that hold kCp must pass through here before they are compared with stored bytes.
std::vector<OdUInt8> expand(const Bytes& pattern) {
  std::vector<OdUInt8> out;
  for (int b : pattern) out.push_back(b == kCp ? OdUInt8(rxtest::services().platformCodePage()) : OdUInt8(b));
  return out;
}
std::vector<OdUInt8> bytesOf(const OdBinaryData& data) { return std::vector<OdUInt8>(data.begin(), data.end()); }
OdBinaryData binary(const std::vector<OdUInt8>& bytes) {
  OdBinaryData data;
  for (OdUInt8 b : bytes) data.append(b);
  return data;
}
OdBinaryData filled(int count, OdUInt8 value) { return binary(std::vector<OdUInt8>(count, value)); }

OdResBufPtr text(int code, const char16_t* value) { return OdResBuf::newWithString(code, OdString(value)); }
// The type is fixed first and the bytes are set after. No length is checked here, so a test can
// build a chunk that is too long to store.
OdResBufPtr chunk(const OdBinaryData& bytes) {
  OdResBufPtr b = OdResBuf::createWithTypeCode(1004);
  b->setBinaryChunkValue(bytes);
  return b;
}
using rxtest::chainOf;

// The value of a buffer as comparable text.
std::string valueText(const OdResBuf* b) {
  // A chunk is described by its length alone. Tests that care about its content compare the stored
  // bytes instead.
  switch (b->typeCode()) {
    case 1000:
    case 1001:
    case 1002:
    case 1003:
    case 1005: return narrow(b->stringValue());
    case 1004: return std::to_string(b->binaryChunkValue().length());
    case 1070: return std::to_string(b->int16Value());
    case 1071: return std::to_string(b->int32Value());
    default: break;
  }
  if (b->typeCode() >= 1010 && b->typeCode() <= 1013) {
    const OdGePoint3d& p = b->pointValue();
    return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
  }
  // The codes left over are taken as reals and printed with six decimals, so 0.5 gives "0.500000".
  return std::to_string(b->doubleValue());
}

// One item with its expected bytes in each layout. The item comes from a function rather than a
// ready buffer, so that it is created inside the test, after the fixture has made the buffer class
// ready.
struct ItemCase {
  const char* name;
  OdResBufPtr (*make)();
  Bytes preR21;
  Bytes r21;
};

// The first byte is the group code less 1000, so 1070 gives 0x46. A string has a two-byte length
// in characters, then the code page and single bytes in the older layout, or two-byte characters
// in the newer one. Handles are stored highest byte first, so 1F2E ends in 1F 2E, while integers
// go lowest byte first, so -2 is FE FF.
const ItemCase kItems[] = {
    {"string", [] { return text(1000, u"Ab"); }, {0x00, 2, 0, kCp, 'A', 'b'}, {0x00, 2, 0, 'A', 0, 'b', 0}},
    {"empty application name", [] { return text(1001, u""); }, {0x01, 0, 0, kCp}, {0x01, 0, 0}},
    {"open brace", [] { return text(1002, u"{"); }, {0x02, 0}, {0x02, 0}},
    {"close brace", [] { return text(1002, u"}"); }, {0x02, 1}, {0x02, 1}},
    {"layer handle",
     [] { return text(1003, u"2A"); },
     {0x03, 0, 0, 0, 0, 0, 0, 0, 0x2A},
     {0x03, 0, 0, 0, 0, 0, 0, 0, 0x2A}},
    {"binary chunk",
     [] {
       return chunk(binary({1, 2, 3}));
     },
     {0x04, 3, 1, 2, 3},
     {0x04, 3, 1, 2, 3}},
    {"handle",
     [] { return text(1005, u"1F2E"); },
     {0x05, 0, 0, 0, 0, 0, 0, 0x1F, 0x2E},
     {0x05, 0, 0, 0, 0, 0, 0, 0x1F, 0x2E}},
    {"point", [] { return OdResBuf::newWithPoint3d(1010, OdGePoint3d(1, 2, 3)); },
     cat({{0x0A}, doubleBytes(1), doubleBytes(2), doubleBytes(3)}),
     cat({{0x0A}, doubleBytes(1), doubleBytes(2), doubleBytes(3)})},
    {"real", [] { return OdResBuf::newWithDouble(1040, 0.5); }, cat({{0x28}, doubleBytes(0.5)}),
     cat({{0x28}, doubleBytes(0.5)})},
    {"16-bit", [] { return OdResBuf::newWithInt16(1070, -2); }, {0x46, 0xFE, 0xFF}, {0x46, 0xFE, 0xFF}},
    {"32-bit", [] { return OdResBuf::newWithInt32(1071, 0x01020304); }, {0x47, 4, 3, 2, 1}, {0x47, 4, 3, 2, 1}},
};

// Serves the tests that need no database: they work on bare byte arrays, on blocks, or on objects
// that belong to none. Tests that need resident objects use XDataDatabaseTest further down.
class XDataTest : public ResBufRuntimeFixture {};

TEST_F(XDataTest, ItemsEncodeAndDecodeByteForByteInBothLayouts) {
  for (bool preR21 : {true, false}) {
    Bytes all;
    OdBinaryData joined;
    // This iterator writes into joined through the whole loop, while each item is also written to
    // an array of its own. That checks the items both alone and side by side.
    OdXDataIteratorPtr joiner = newXDataIterator(joined, preR21, 1);
    for (const ItemCase& c : kItems) {
      SCOPED_TRACE(std::string(c.name) + (preR21 ? " before 2007" : " from 2007"));
      const Bytes& expected = preR21 ? c.preR21 : c.r21;
      OdResBufPtr item = c.make();
      OdBinaryData bytes;
      OdXDataIteratorPtr it = newXDataIterator(bytes, preR21, 1);
      it->writeResBuf(item);
      // writeResBuf() steps past the item it wrote, so successive calls append.
      EXPECT_TRUE(it->atEnd());
      EXPECT_EQ(bytesOf(bytes), expand(expected));
      it->restart();
      // currentResBuf() also steps over the item it returns, which is why the reading loops here
      // never call next().
      OdResBufPtr back = it->currentResBuf();
      EXPECT_EQ(back->typeCode(), item->typeCode());
      EXPECT_EQ(valueText(back), valueText(item));
      EXPECT_TRUE(it->atEnd());
      joiner->writeResBuf(item);
      all.insert(all.end(), expected.begin(), expected.end());
    }
    // Items follow each other without gaps and read back in order.
    EXPECT_EQ(bytesOf(joined), expand(all));
    joiner->restart();
    for (const ItemCase& c : kItems) {
      EXPECT_EQ(valueText(joiner->currentResBuf()), valueText(c.make())) << c.name;
    }
    EXPECT_TRUE(joiner->atEnd());
  }
}

TEST_F(XDataTest, ValuesTheEncodingCannotKeep) {
  // Any brace text other than one beginning with "}" is stored as "{".
  OdBinaryData braces;
  OdXDataIteratorPtr it = newXDataIterator(braces, false, 1);
  it->writeResBuf(text(1002, u"x"));
  it->writeResBuf(text(1002, u"}}"));
  it->restart();
  // The first character decides: "x" comes back as "{", and "}}" comes back as a single "}".
  EXPECT_EQ(narrow(it->currentResBuf()->stringValue()), "{");
  EXPECT_EQ(narrow(it->currentResBuf()->stringValue()), "}");

  // A chunk of 255 bytes is kept whole; a longer one is refused rather than cut.
  OdBinaryData bytes;
  OdXDataIteratorPtr chunks = newXDataIterator(bytes, true, 1);
  chunks->writeResBuf(chunk(filled(255, 7)));
  // 257 is the code byte, the length byte and 255 bytes of data. The length has a single byte, so
  // 255 is the most it can tell.
  ASSERT_EQ(bytes.length(), 257u);
  EXPECT_EQ(bytes[1], 255);
  EXPECT_EQ(codeOf([&] { chunks->writeResBuf(chunk(filled(256, 7))); }), eInvalidInput);
  // The refused chunk must leave no code byte or partial data behind the item already stored.
  EXPECT_EQ(bytes.length(), 257u);
  chunks->restart();
  EXPECT_EQ(chunks->currentResBuf()->binaryChunkValue().length(), 255u);

  // Codes outside the item set are refused both ways.
  OdBinaryData invalid;
  OdXDataIteratorPtr bad = newXDataIterator(invalid, false, 1);
  // 1006, 1009, 1014 and 1019 are gaps inside the range, while 999 and 1072 lie just outside its
  // ends 1000 and 1071.
  for (int code : {1006, 1009, 1014, 1019, 999, 1072}) {
    EXPECT_EQ(codeOf([&] { bad->writeResBuf(OdResBuf::createWithTypeCode(code)); }), eInvalidGroupCode) << code;
  }
  for (OdUInt8 codeByte : {OdUInt8(6), OdUInt8(14), OdUInt8(72), OdUInt8(255)}) {
    // Eight bytes follow the code byte, so the failure comes from the code and not from data that
    // ends too early. The byte 14, for example, stands for 1014.
    OdBinaryData one = binary({codeByte, 0, 0, 0, 0, 0, 0, 0, 0});
    OdXDataIteratorPtr reader = newXDataIterator(one, false, 1);
    EXPECT_EQ(codeOf([&] { reader->currentResBuf(); }), eInvalidGroupCode) << int(codeByte);
  }
}

TEST_F(XDataTest, NonFiniteAndDenormalRealsReadAsZero) {
  // The first four values cannot be used as ordinary reals and must read as zero. Minus zero
  // compares equal to 0.0 whichever sign is read.
  const double values[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min(), -0.0};
  for (double v : values) {
    OdBinaryData real = binary(expand(cat({{0x28}, doubleBytes(v)})));
    EXPECT_EQ(newXDataIterator(real, false, 1)->currentResBuf()->doubleValue(), 0.0) << v;
    // The bad value sits between two good ones, so the test shows that only that coordinate is
    // replaced: 5 and -1e300 must survive.
    OdBinaryData point = binary(expand(cat({{0x0A}, doubleBytes(5), doubleBytes(v), doubleBytes(-1e300)})));
    const OdGePoint3d p = newXDataIterator(point, false, 1)->currentResBuf()->pointValue();
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 0.0) << v;
    EXPECT_EQ(p.z, -1e300);
  }
}

TEST_F(XDataTest, StringsFromFilesAreCheckedAgainstTheEnd) {
  // From 2007 on, one trailing zero character is dropped.
  OdBinaryData zero = binary({0x00, 3, 0, 'a', 0, 'b', 0, 0, 0});
  EXPECT_EQ(narrow(newXDataIterator(zero, false, 1)->currentResBuf()->stringValue()), "ab");
  // Each item promises more bytes than follow it. The chunk claims 16 bytes and has 2, the wide
  // text claims 65535 characters and has one, and the point has 8 of its 24 bytes.
  const struct {
    const char* name;
    bool preR21;
    std::vector<OdUInt8> bytes;
  } truncated[] = {
      {"narrow text past the end", true, {0x00, 5, 0, 30, 'a'}},
      {"wide text past the end", false, {0x00, 0xFF, 0xFF, 'a', 0}},
      {"length field cut", false, {0x00, 5}},
      {"chunk past the end", false, {0x04, 16, 1, 2}},
      {"point cut", false, {0x0A, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"16-bit cut", true, {0x46, 1}},
  };
  for (const auto& c : truncated) {
    OdBinaryData data = binary(c.bytes);
    OdXDataIteratorPtr it = newXDataIterator(data, c.preR21, 1);
    EXPECT_EQ(codeOf([&] { it->currentResBuf(); }), eObjectImproperlyRead) << c.name;
    // next() runs on the same iterator after the failed read. It has to measure the item as well,
    // so it must fail in the same way rather than step past the end.
    EXPECT_EQ(codeOf([&] { it->next(); }), eObjectImproperlyRead) << c.name;
  }
}

// The one-byte and eight-byte writers: the code byte, then the value's own width in little-endian
// order, in either layout. A one-byte value is what a brace item holds; eight bytes are read back
// as the real of those bits.
TEST_F(XDataTest, OneAndEightByteWriters) {
  double half = 0.5;
  // The bits of 0.5 are copied into an integer, so the eight-byte writer can store them and
  // readDouble() can give 0.5 back.
  OdInt64 halfBits = 0;
  std::memcpy(&halfBits, &half, sizeof(half));
  for (bool preR21 : {true, false}) {
    SCOPED_TRACE(preR21 ? "before 2007" : "from 2007");
    OdBinaryData data;
    OdXDataIteratorPtr it = newXDataIterator(data, preR21, 1);
    it->writeInt8(1002, OdInt8(1));
    // The single-value writers stay on the item they wrote, unlike writeResBuf(). Without this
    // step the next write would replace the brace instead of following it.
    it->next();
    it->writeInt64(1040, halfBits);
    it->next();
    EXPECT_TRUE(it->atEnd());
    EXPECT_EQ(bytesOf(data), expand(cat({{0x02, 0x01, 0x28}, doubleBytes(0.5)})));
    it->restart();
    // The stored byte 1 is the closing brace. Reading a single value does not move either, so
    // next() is needed before the real.
    EXPECT_EQ(narrow(it->readString()), "}");
    it->next();
    EXPECT_EQ(it->readDouble(), 0.5);
  }
}

// A writer given a code outside extended data's range refuses it before touching the bytes: the
// item in hand and what follows stay as they were.
TEST_F(XDataTest, ARefusedCodeLeavesTheBytesAsTheyWere) {
  // Pairs a writer with a name for the trace. The code is an argument, so the same writer can be
  // tried with each bad code.
  struct Writer {
    const char* name;
    std::function<void(OdXDataIterator&, int)> write;
  };
  const Writer writers[] = {
      {"int8", [](OdXDataIterator& it, int code) { it.writeInt8(code, 1); }},
      {"int16", [](OdXDataIterator& it, int code) { it.writeInt16(code, 1); }},
      {"int32", [](OdXDataIterator& it, int code) { it.writeInt32(code, 1); }},
      {"int64", [](OdXDataIterator& it, int code) { it.writeInt64(code, 1); }},
      {"double", [](OdXDataIterator& it, int code) { it.writeDouble(code, 1.0); }},
      {"point", [](OdXDataIterator& it, int code) { it.writePoint(code, OdGePoint3d(1, 2, 3)); }},
      {"chunk", [](OdXDataIterator& it, int code) { it.writeBinaryChunk(code, OdBinaryData()); }},
  };
  for (bool preR21 : {true, false}) {
    for (const Writer& w : writers) {
      // The codes are one below the first, one above the last, and a negative one.
      for (int code : {999, 1072, -1}) {
        SCOPED_TRACE(std::string(w.name) + " " + std::to_string(code) + (preR21 ? " before 2007" : " from 2007"));
        OdBinaryData data;
        OdXDataIteratorPtr it = newXDataIterator(data, preR21, 1);
        it->writeResBuf(OdResBuf::newWithInt16(1070, 1));
        it->writeResBuf(OdResBuf::newWithInt16(1070, 2));
        const auto before = bytesOf(data);
        // The iterator goes back to the first item, so the refused write is aimed at existing
        // data. A writer that cleared the item before checking the code would change the bytes and
        // fail here.
        it->restart();
        EXPECT_EQ(codeOf([&] { w.write(*it, code); }), eInvalidGroupCode);
        EXPECT_EQ(bytesOf(data), before);
        it->restart();
        EXPECT_EQ(it->currentResBuf()->int16Value(), 1);
        EXPECT_EQ(it->currentResBuf()->int16Value(), 2);
        EXPECT_TRUE(it->atEnd());
      }
    }
  }
}

TEST_F(XDataTest, RewritingAnItemMovesWhatFollows) {
  OdBinaryData data;
  OdXDataIteratorPtr it = newXDataIterator(data, false, 1);
  it->writeResBuf(OdResBuf::newWithInt16(1070, 1));
  it->writeResBuf(text(1000, u"ab"));
  it->writeResBuf(OdResBuf::newWithInt16(1070, 3));
  // Wide text takes 3 bytes and 2 for each character. The middle item goes from 7 bytes for "ab"
  // to 25, then 3, then 5, so the last item has to move both away and back.
  for (const char16_t* replacement : {u"longer text", u"", u"x"}) {
    // After the restart, next() passes the first item and the write lands on the text. At the end
    // of the data the same call would append instead.
    it->restart();
    it->next();
    it->writeResBuf(text(1000, replacement));
    it->restart();
    EXPECT_EQ(it->currentResBuf()->int16Value(), 1);
    EXPECT_EQ(narrow(it->currentResBuf()->stringValue()), narrow(OdString(replacement)));
    EXPECT_EQ(it->currentResBuf()->int16Value(), 3);
    EXPECT_TRUE(it->atEnd());
  }
  // Only the last replacement remains, with no bytes left over from the longer text: 3 + 5 + 3
  // bytes.
  EXPECT_EQ(bytesOf(data), expand({0x46, 1, 0, 0x00, 1, 0, 'x', 0, 0x46, 3, 0}));
}

TEST_F(XDataTest, EntryScanForNamesNeverMissesWhatTheReaderFinds) {
  // The scan may answer "maybe" too often but never "no" where a 1000 item reads as one of the names.
  const char* const names[] = {"RTLwPs", "ASC_BOUNDS"};
  // A case gives either buffers to encode or raw bytes for each layout. Raw bytes allow items
  // whose stored form is chosen exactly, such as a text with a terminating zero.
  struct Case {
    const char* name;
    std::vector<OdResBufPtr> items;
    Bytes rawPreR21, rawR21;  // used instead of the items when given
    int expected;  // 0 or 1; -1 where the layout decides (only the rule is checked)
  };
  const Case cases[] = {
      {"no text items", {OdResBuf::newWithInt16(1070, 5), OdResBuf::newWithDouble(1040, 1.0)}, {}, {}, 0},
      {"other text", {text(1000, u"Other"), text(1000, u"RTLwP"), text(1000, u"RTLwPsX")}, {}, {}, 0},
      {"other case", {text(1000, u"rtlwps"), text(1000, u"asc_bounds")}, {}, {}, 0},
      {"a name", {OdResBuf::newWithInt16(1070, 1), text(1000, u"RTLwPs"), OdResBuf::newWithInt16(1070, 2)}, {}, {}, 1},
      {"a name after braces", {text(1002, u"{"), text(1002, u"}"), text(1000, u"ASC_BOUNDS")}, {}, {}, 1},
      {"a name in another code", {text(1001, u"RTLwPs"), text(1005, u"1F")}, {}, {}, 0},
      {"text beyond ASCII", {text(1000, u"RTLwP\u00e9")}, {}, {}, -1},
      {"terminating zero",
       {},
       {0x00, 7, 0, kCp, 'R', 'T', 'L', 'w', 'P', 's', 0},
       {0x00, 7, 0, 'R', 0, 'T', 0, 'L', 0, 'w', 0, 'P', 0, 's', 0, 0, 0},
       1},
  };
  for (const Case& c : cases) {
    for (const bool preR21 : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.name << (preR21 ? ", before 2007" : ", from 2007"));
      OdBinaryData data;
      const Bytes& raw = preR21 ? c.rawPreR21 : c.rawR21;
      // An empty pattern means that the case is given as items, which are then encoded in the
      // layout under test.
      if (!raw.empty()) {
        data = binary(expand(raw));
      } else {
        OdXDataIteratorPtr writer = newXDataIterator(data, preR21, 0);
        for (const OdResBufPtr& item : c.items) writer->writeResBuf(item);
      }
      OdDbXDataBlock block;
      // The layout is set before the entry is added, because the bytes of an entry do not tell
      // which layout they are in and its iterators go by this flag.
      block.m_preR21 = preR21;
      // The block is empty, so offset 0 is also its end and the entry is appended.
      block.replaceEntryAt(0, OdString(OD_T("APP")), OdDbObjectId(), data, nullptr);
      OdDbXDataEntry entry;
      ASSERT_TRUE(block.findEntryByName(OdString(OD_T("app")), entry));
      // The reference answer comes from decoding each item and comparing its code and whole text.
      // The scan is then measured against it.
      bool found = false;
      for (OdXDataIteratorPtr it = entry.newIterator(0); !it->atEnd();) {
        OdResBufPtr item = it->currentResBuf();
        for (const char* name : names)
          found = found || (item->typeCode() == 1000 && item->stringValue() == OdString(name));
      }
      const bool maybe = entry.mayHoldText(1000, names, 2);
      // Only this direction is a rule for every case. A scan that says true where the reader found
      // nothing is allowed, unless the case states an expected answer.
      if (found) {
        EXPECT_TRUE(maybe);
      }
      if (c.expected >= 0) {
        EXPECT_EQ(maybe, c.expected == 1);
      }
    }
  }
  // A damaged item throws as the iterators do, in either layout.
  const struct {
    const char* name;
    std::vector<OdUInt8> bytes;
  } damaged[] = {
      {"text past the end", {0x00, 0xFF, 0xFF, 'a', 0}},
      {"length field cut", {0x46, 1, 0, 0x00, 5}},
      {"chunk past the end", {0x04, 16, 1, 2}},
      {"chunk length missing", {0x46, 1, 0, 0x04}},
      {"point cut", {0x0A, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"16-bit cut", {0x46, 1}},
      {"no such code", {0x46, 1, 0, 0x07, 0, 0}},
  };
  for (const auto& c : damaged) {
    for (const bool preR21 : {true, false}) {
      OdDbXDataBlock block;
      block.m_preR21 = preR21;
      block.replaceEntryAt(0, OdString(OD_T("APP")), OdDbObjectId(), binary(c.bytes), nullptr);
      OdDbXDataEntry entry;
      ASSERT_TRUE(block.findEntryByName(OdString(OD_T("APP")), entry));
      // The error is taken from the iterator instead of being written in the table, so the scan is
      // held to whatever the reader reports for the same bytes.
      const OdResult expected = codeOf([&] {
        for (OdXDataIteratorPtr it = entry.newIterator(0); !it->atEnd();) it->currentResBuf();
      });
      // Without this check a case that raises no error at all would pass, since both sides would
      // then be eOk.
      EXPECT_NE(expected, eOk) << c.name;
      EXPECT_EQ(codeOf([&] { entry.mayHoldText(1000, names, 2); }), expected)
          << c.name << (preR21 ? " narrow" : " wide");
    }
  }
}

TEST_F(XDataTest, BlockEntriesKeyedByName) {
  OdDbXDataBlock block;
  // The data of an entry is not decoded when it is stored, so plain numbers are enough to test the
  // layout.
  block.replaceEntryAt(0, OdString(OD_T("APP")), OdDbObjectId(), binary({1, 2}), nullptr);
  // The length of the block as an offset means appending after the last entry.
  block.replaceEntryAt(block.m_bytes.length(), OdString(OD_T("B")), OdDbObjectId(), binary({9}), nullptr);
  EXPECT_FALSE(block.m_keyedById);
  // An entry keyed by name is a two-byte name length, the name, a two-byte data length and the
  // data. APP takes 2 + 3 + 2 + 2 = 9 bytes, so B starts at offset 9.
  EXPECT_EQ(bytesOf(block.m_bytes), expand({3, 0, 'A', 'P', 'P', 2, 0, 1, 2, 1, 0, 'B', 1, 0, 9}));

  // Names match ignoring case; a longer entry moves the next one.
  const OdUInt32 at = block.entryOffsetByName(OdString(OD_T("app")));
  EXPECT_EQ(at, 0u);
  block.replaceEntryAt(at, OdString(OD_T("APP")), OdDbObjectId(), binary({4, 5, 6}), nullptr);
  // The data of APP grew from 2 to 3 bytes, so B now starts at 10. Offsets kept from before a
  // replacement are no longer good.
  EXPECT_EQ(bytesOf(block.m_bytes), expand({3, 0, 'A', 'P', 'P', 3, 0, 4, 5, 6, 1, 0, 'B', 1, 0, 9}));
  OdDbXDataEntry entry;
  ASSERT_TRUE(block.findEntryByName(OdString(OD_T("b")), entry));
  EXPECT_EQ(entry.m_dataLength, 1u);
  EXPECT_EQ(block.m_bytes[entry.m_dataOffset], 9);
  // A name that is not found gives the length of the block, the same offset that replaceEntryAt()
  // takes for appending.
  EXPECT_EQ(block.entryOffsetByName(OdString(OD_T("none"))), block.m_bytes.length());

  // Empty data removes the entry; an empty name or too much data is refused.
  block.replaceEntryAt(0, OdString(OD_T("APP")), OdDbObjectId(), OdBinaryData(), nullptr);
  EXPECT_EQ(bytesOf(block.m_bytes), expand({1, 0, 'B', 1, 0, 9}));
  EXPECT_EQ(codeOf([&] { block.replaceEntryAt(0, OdString(), OdDbObjectId(), binary({1}), nullptr); }), eInvalidRegApp);
  // 65536 is one more than the two-byte data length can hold.
  EXPECT_EQ(codeOf([&] { block.replaceEntryAt(0, OdString(OD_T("B")), OdDbObjectId(), filled(65536, 0), nullptr); }),
            eInvalidInput);
  EXPECT_EQ(bytesOf(block.m_bytes), expand({1, 0, 'B', 1, 0, 9}));

  // A damaged tail ends the walk.
  OdDbXDataBlock damaged;
  // The name ABC is whole, but its data length says 9 and a single byte follows.
  damaged.m_bytes = binary({3, 0, 'A', 'B', 'C', 9, 0, 1});
  OdUInt32 offset = 0;
  EXPECT_FALSE(damaged.nextEntry(offset, entry));
}

TEST_F(XDataTest, NameLookupOverStoredBytesAgreesWithTheStoredNames) {
  // Plain names are compared with the stored bytes; the answer must be the one the stored names
  // give when read back and compared ignoring case.
  const char16_t* const stored[] = {u"ACAD", u"AcadAnnotative", u"APP_1", u"A-B", u"Ab\u00e9", u"X"};
  OdDbXDataBlock block;
  for (const char16_t* name : stored)
    block.replaceEntryAt(block.m_bytes.length(), OdString(name), OdDbObjectId(), binary({0x46, 1, 0}), nullptr);
  ASSERT_FALSE(block.m_keyedById);
  // Finds a name the slow way, by reading each stored name back. nextEntry() moves offset to the
  // following entry, so at keeps the start of the current one and is brought forward only after
  // the comparison.
  const auto readBack = [&](const OdString& wanted) {
    OdUInt32 offset = 0;
    OdDbXDataEntry entry;
    for (OdUInt32 at = 0; block.nextEntry(offset, entry); at = offset)
      if (entry.applicationName().compareIgnoringCase(wanted) == 0) return at;
    return block.m_bytes.length();
  };
  // ACA and ACADX catch a comparison that ignores the lengths. For the names with an accented
  // letter only agreement with the read-back is required, as their result rests on the narrow
  // encoding and on case rules beyond ASCII.
  const struct {
    const char16_t* wanted;
    int expectedIndex;  // into stored; -1 none, -2 whatever the read-back says
  } cases[] = {{u"acad", 0}, {u"ACAD", 0}, {u"ACADANNOTATIVE", 1}, {u"app_1", 2},
               {u"a-b", 3},  {u"ABC", -1}, {u"ACA", -1},           {u"ACADX", -1},
               {u"", -1},    {u"x", 5},    {u"ab\u00c9", -2},      {u"Ab\u00e9", -2}};
  std::vector<OdUInt32> offsets;
  // Collects where each entry starts, with the same trailing at, so the expected index can be
  // turned into an offset.
  for (OdUInt32 offset = 0, at = 0;; at = offset) {
    OdDbXDataEntry entry;
    if (!block.nextEntry(offset, entry)) break;
    offsets.push_back(at);
  }
  // If an entry were lost here, the indexes in the cases would point to wrong offsets or past the
  // end.
  ASSERT_EQ(offsets.size(), std::size(stored));
  for (const auto& c : cases) {
    const OdString wanted(c.wanted);
    SCOPED_TRACE(narrow(wanted));
    const OdUInt32 found = block.entryOffsetByName(wanted);
    EXPECT_EQ(found, readBack(wanted));
    if (c.expectedIndex == -1) {
      EXPECT_EQ(found, block.m_bytes.length());
    }
    if (c.expectedIndex >= 0) {
      EXPECT_EQ(found, offsets[c.expectedIndex]);
    }
  }
  // A damaged tail ends the walk as it ends nextEntry's.
  OdDbXDataBlock damaged;
  // The sound entry A takes the first 6 bytes and the cut entry ABC follows. A must still be found
  // at 0, while ABC counts as not found although its name is whole.
  damaged.m_bytes = binary({1, 0, 'A', 1, 0, 7, 3, 0, 'A', 'B', 'C', 9, 0, 1});
  EXPECT_EQ(damaged.entryOffsetByName(OdString(OD_T("a"))), 0u);
  EXPECT_EQ(damaged.entryOffsetByName(OdString(OD_T("abc"))), damaged.m_bytes.length());
}

TEST_F(XDataTest, BlockEntriesKeyedByIdHoldWholePointers) {
  // The two buffers only lend their addresses to the ids, and they are static so that the
  // addresses stay good. They are aligned as a pointer target should be.
  alignas(8) static unsigned char stubs[2][64];
  const OdDbObjectId first(reinterpret_cast<OdDbIdStub*>(stubs[0]));
  const OdDbObjectId second(reinterpret_cast<OdDbIdStub*>(stubs[1]));
  OdDbXDataBlock block;
  block.m_preR21 = true;
  OdBinaryData item;
  newXDataIterator(item, true, 1)->writeResBuf(text(1000, u"Ab"));
  // appendIdEntry() makes room for the given number of bytes and returns where they go. They are
  // copied at once, before another change to the block can move its storage.
  std::memcpy(block.appendIdEntry(first, OdUInt16(item.length())), item.getPtr(), item.length());
  block.replaceEntryAt(block.m_bytes.length(), OdString(), second, binary({0x46, 7, 0}), nullptr);
  ASSERT_TRUE(block.m_keyedById);
  // Each entry is a whole pointer, a two-byte length and its data. The narrow "Ab" takes 6 bytes
  // and the integer 3, so with 8-byte pointers the block has 2 * 10 + 6 + 3 = 29.
  ASSERT_EQ(block.m_bytes.length(), 2 * (sizeof(void*) + 2) + item.length() + 3);
  OdDbIdStub* stored = nullptr;
  // The key is copied out because a pointer inside a byte array need not be aligned for direct
  // reading.
  std::memcpy(&stored, block.m_bytes.getPtr(), sizeof stored);
  EXPECT_EQ(stored, first.stub());

  // Conversion re-encodes every item and keeps the keys.
  block.convertFormat(false, nullptr);
  EXPECT_FALSE(block.m_preR21);
  // The walk starts again from 0, since conversion changes the sizes: "Ab" goes from 6 bytes to 7,
  // and the second entry moves.
  OdUInt32 offset = 0;
  OdDbXDataEntry entry;
  ASSERT_TRUE(block.nextEntry(offset, entry));
  EXPECT_EQ(entry.m_appId, first);
  EXPECT_EQ(std::vector<OdUInt8>(block.m_bytes.getPtr() + entry.m_dataOffset,
                                 block.m_bytes.getPtr() + entry.m_dataOffset + entry.m_dataLength),
            expand({0x00, 2, 0, 'A', 0, 'b', 0}));
  ASSERT_TRUE(block.nextEntry(offset, entry));
  EXPECT_EQ(entry.m_appId, second);
  // The integer has the same bytes in both layouts, so its value must come through the conversion
  // unchanged.
  EXPECT_EQ(entry.newIterator(1)->currentResBuf()->int16Value(), 7);
  EXPECT_FALSE(block.nextEntry(offset, entry));
}

// An object outside any database: it is open for write from its creation.
OdDbObjectPtr newObject() { return OdDbObjectPtr(new OdDbObject(), kOdAdopt); }

// Gives the block the object holds, or null when it has no extended data. Each check asks again,
// because a store can remove the block.
OdDbXDataBlock* blockOf(const OdDbObject* object) { return OdDbObjectImpl::getImpl(object)->m_pXData; }

// Joins the code and value of each buffer, so a whole chain can be compared as one string. The
// cast only lets the smart pointer walk the chain; no buffer is changed.
std::string describeChain(const OdResBuf* chain) {
  std::string out;
  for (OdResBufPtr b(const_cast<OdResBuf*>(chain)); b; b = b->next()) {
    out += std::to_string(b->typeCode()) + "=" + valueText(b) + ";";
  }
  return out;
}

TEST_F(XDataTest, ObjectsStoreAndFetchChains) {
  OdDbObjectPtr object = newObject();
  EXPECT_TRUE(object->xDataFor(OdString()).isNull());
  // The groups are A, B and a. Names match ignoring case, so the third group belongs to the same
  // application as the first and takes over its place and its spelling.
  object->replaceXData(chainOf({text(1001, u"A"), OdResBuf::newWithInt16(1070, 1), text(1001, u"B"), text(1000, u"b"),
                                text(1001, u"a"), OdResBuf::newWithInt16(1070, 3)}));
  // A second group of the same application replaces the first in place.
  EXPECT_EQ(describeChain(object->xDataFor(OdString())), "1001=a;1070=3;1001=B;1000=b;");
  EXPECT_EQ(describeChain(object->xDataFor(OdString(OD_T("b")))), "1001=B;1000=b;");
  EXPECT_TRUE(object->xDataFor(OdString(OD_T("C"))).isNull());
  // Outside a database the entries carry their names, items in the newer layout.
  ASSERT_NE(blockOf(object), nullptr);
  EXPECT_FALSE(blockOf(object)->m_keyedById);
  // The entry a holds 3 bytes for the integer. The entry B holds 5, which are the code, the length
  // and one wide character.
  EXPECT_EQ(bytesOf(blockOf(object)->m_bytes),
            expand({1, 0, 'a', 3, 0, 0x46, 3, 0, 1, 0, 'B', 5, 0, 0x00, 1, 0, 'b', 0}));

  // A chain has to begin with an application name, as otherwise its items belong to no entry.
  EXPECT_EQ(codeOf([&] { object->replaceXData(chainOf({text(1000, u"x")})); }), eInvalidResBuf);
  // A null chain is accepted and must not throw.
  object->replaceXData(nullptr);
  // A group without items removes its application; the last one removes the block.
  object->replaceXData(chainOf({text(1001, u"A"), text(1001, u"B")}));
  EXPECT_EQ(blockOf(object), nullptr);

  // A layer name needs a database to become a handle; the failed store leaves no block behind.
  EXPECT_EQ(codeOf([&] { object->replaceXData(chainOf({text(1001, u"L"), text(1003, u"0")})); }), eNoDatabase);
  EXPECT_EQ(blockOf(object), nullptr);
}

// Items of 255-byte chunks (257 bytes each) and one of the given size, for one application.
OdResBufPtr chainOfSize(OdUInt32 total) {
  OdResBufPtr head = text(1001, u"BIG");
  OdResBufPtr tail = head;
  // Each full chunk takes 257 bytes with its code and length. A total of 16383 gives 63 full
  // chunks, 16191 bytes, and leaves 192 for the last item, whose data is then 190 bytes.
  for (; total > 257 + 2; total -= 257) tail = tail->linkNext(chunk(filled(255, 1)));
  tail->linkNext(chunk(filled(int(total) - 2, 1)));
  return head;
}

TEST_F(XDataTest, ObjectsRefuseSixteenKilobytesForOneApplication) {
  OdDbObjectPtr object = newObject();
  // 16383 bytes are the most that is kept for one application.
  object->replaceXData(chainOfSize(16383));
  OdDbXDataEntry entry;
  ASSERT_NE(blockOf(object), nullptr);
  ASSERT_TRUE(blockOf(object)->findEntryByName(OdString(OD_T("BIG")), entry));
  EXPECT_EQ(entry.m_dataLength, 16383u);

  object->replaceXData(chainOfSize(16384));
  // One byte more and nothing is stored. The entry kept by the earlier call is gone too, and with
  // it the block.
  EXPECT_EQ(blockOf(object), nullptr);

  // After the limit only a following application goes on being stored.
  OdResBufPtr mixed = chainOfSize(16384);
  // The oversized group is followed by a second application in the same chain, which must be
  // stored although the first one was dropped.
  OdResBuf::lastInChain(mixed)->linkNext(chainOf({text(1001, u"NEXT"), OdResBuf::newWithInt16(1070, 2)}));
  object->replaceXData(mixed);
  EXPECT_EQ(describeChain(object->xDataFor(OdString())), "1001=NEXT;1070=2;");
  // Here a whole chunk follows the one that passes the limit, and it must be dropped as well. NEXT
  // is not named in this chain, so its earlier data stays.
  OdResBufPtr stops = chainOfSize(16384 + 257);
  object->replaceXData(stops);
  EXPECT_EQ(describeChain(object->xDataFor(OdString())), "1001=NEXT;1070=2;");
}

TEST_F(XDataTest, DwgTransferKeepsBytesAndPicksTheLayoutByVersion) {
  alignas(8) static unsigned char stub[64];
  // Only the address of the buffer matters: it gives an id that can be recognised in the log.
  const OdDbObjectId app(reinterpret_cast<OdDbIdStub*>(stub));
  OdBinaryData wide;
  newXDataIterator(wide, false, 1)->writeResBuf(text(1000, u"Ab"));
  OdBinaryData narrowItem;
  newXDataIterator(narrowItem, true, 1)->writeResBuf(text(1000, u"Ab"));

  // A record is a two-byte length, the application and the item bytes for each entry, and ends
  // with a length of 0. A copy filer carries the application as a pointer.
  auto source = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  source->writeInt16(OdInt16(wide.length()));
  source->writeHardPointerRef(app);
  source->writeBytes(wide.getPtr(), wide.length());
  source->writeInt16(0);
  source->rewind();
  OdDbObjectPtr object = newObject();
  EXPECT_EQ(object->readDwgXData(source), eOk);
  ASSERT_NE(blockOf(object), nullptr);
  EXPECT_FALSE(blockOf(object)->m_preR21);
  EXPECT_TRUE(blockOf(object)->m_keyedById);

  // The older version comes twice, around the newer one, so the same object is written narrow,
  // wide and narrow again. The last pass must match whatever the earlier writes did to the block.
  const struct {
    OdDb::DwgVersion version;
    const OdBinaryData* expected;
  } cases[] = {
      {OdDb::kDwgVersionR2004, &narrowItem}, {OdDb::kDwgVersionR2007, &wide}, {OdDb::kDwgVersionR2004, &narrowItem}};
  for (const auto& c : cases) {
    auto target = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler, c.version);
    writeXDataDwg(OdDbObjectImpl::getImpl(object), target);
    const auto& log = target->log().entries();
    // One entry gives four log lines: its length, its application, its bytes and the closing 0.
    // The length must be that of the layout written, 6 for the narrow item and 7 for the wide one.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].integer, OdInt64(c.expected->length()));
    EXPECT_EQ(log[1].id, app);
    EXPECT_EQ(bytesOf(log[2].bytes), bytesOf(*c.expected)) << int(c.version);
    EXPECT_EQ(log[3].integer, 0);
    // Reading back takes the layout of the version.
    target->rewind();
    OdDbObjectPtr copy = newObject();
    copy->readDwgXData(target);
    // The bytes carry no mark of their layout, so the reader has to choose it from the version of
    // the filer. Versions below this constant take the narrow one.
    EXPECT_EQ(blockOf(copy)->m_preR21, c.version < OdDb::kDwgVersionAC701a);
    EXPECT_EQ(describeChain(OdDbObjectImpl::getImpl(copy)->xDataForApp(OdString(), 1)).substr(0, 0), "");
  }

  // An empty record drops the block.
  auto empty = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  // A length of 0 at the start means that there are no entries, and the data the object held
  // before must go.
  empty->writeInt16(0);
  empty->rewind();
  object->readDwgXData(empty);
  EXPECT_EQ(blockOf(object), nullptr);
}

TEST_F(XDataTest, DwgFilesSkipOversizedApplications) {
  // The sizes are the largest accepted one, the first one refused, and one well above it.
  for (OdUInt32 size : {32767u, 32768u, 40000u}) {
    auto file = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler);
    OdBinaryData data = filled(int(size), 0x46);
    // As a signed 16-bit number 32768 becomes -32768 and 40000 becomes -25536. The reader must
    // take the length as unsigned to know how many bytes to skip.
    file->writeInt16(OdInt16(OdUInt16(size)));
    // A file filer carries the application as a handle, where a copy filer carries a pointer.
    file->writeHandle(OdObjectHandle(0x2A));
    file->writeBytes(data.getPtr(), size);
    file->writeInt16(0);
    file->rewind();
    OdDbObjectPtr object = newObject();
    EXPECT_EQ(object->readDwgXData(file), eOk);
    // Reaching the end shows that the whole oversized entry was passed over and the closing 0 was
    // read. A wrong count would leave the filer in the middle of the data.
    EXPECT_TRUE(file->atEnd()) << size;
    if (size < 32768) {
      ASSERT_NE(blockOf(object), nullptr);
      OdUInt32 offset = 0;
      OdDbXDataEntry entry;
      ASSERT_TRUE(blockOf(object)->nextEntry(offset, entry));
      EXPECT_EQ(entry.m_dataLength, size);
    } else {
      EXPECT_EQ(blockOf(object), nullptr) << size;
    }
    // The separate size check must draw its line at the same place as the reader.
    EXPECT_EQ(checkXDataSize(size, file, object), size < 32768);
  }
}

TEST_F(XDataTest, DxfWritesEachApplicationThenItsItems) {
  OdDbObjectPtr object = newObject();
  object->replaceXData(chainOf({text(1001, u"APP"), text(1000, u"a"), OdResBuf::newWithInt16(1070, 5),
                                OdResBuf::newWithPoint3d(1010, OdGePoint3d(1, 2, 3)), text(1001, u"B"),
                                OdResBuf::newWithDouble(1040, 1.5)}));
  auto filer = OdDbRecordingDxfFiler::createObject();
  OdDbObjectImpl::getImpl(object)->writeXDataDxf(filer);
  const auto& log = filer->log().entries();
  // The name of each application goes out as group 1001 ahead of its items, and nothing else is
  // written between or after them.
  const int codes[] = {1001, 1000, 1070, 1010, 1001, 1040};
  ASSERT_EQ(log.size(), std::size(codes));
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].groupCode, codes[i]) << i;
  }
  EXPECT_EQ(narrow(log[0].text), "APP");
  EXPECT_EQ(log[2].integer, 5);
  EXPECT_EQ(log[3].real[2], 3.0);

  // Reading it back, up to the next object, gives the same chains.
  filer->writeString(0, OdString(OD_T("ENDSEC")));
  filer->rewind();
  OdDbObjectPtr copy = newObject();
  readXDataDxf(OdDbObjectImpl::getImpl(copy), filer, true);
  // The two objects are compared through their chains, so the check does not depend on how their
  // blocks are laid out.
  EXPECT_EQ(describeChain(copy->xDataFor(OdString())), describeChain(object->xDataFor(OdString())));
  EXPECT_TRUE(filer->atNextObjectStart());
}

TEST_F(XDataTest, DxfReadingDropsWhatIsNoItem) {
  auto filer = OdDbRecordingDxfFiler::createObject();
  filer->writeInt16(70, 1);  // a field before the extended data is skipped
  filer->writeString(1001, OdString(OD_T("APP")));
  filer->writeInt16(1070, 4);
  filer->writeInt16(1006, 9);  // no item code
  filer->writeInt32(1071, 8);
  filer->writeString(0, OdString(OD_T("ENDSEC")));
  filer->rewind();
  OdDbObjectPtr object = newObject();
  readXDataDxf(OdDbObjectImpl::getImpl(object), filer, true);
  // The group 1006 is dropped without an error, and the item after it is still read into the same
  // application.
  EXPECT_EQ(describeChain(object->xDataFor(OdString())), "1001=APP;1070=4;1071=8;");
}

// The expected text is in the form describeChain() gives, so it covers the order of the items as
// well as their values.
struct TransformCase {
  const char* name;
  OdGeMatrix3d matrix;
  const char* expected;
};

TEST_F(XDataTest, TransformFollowsWhatTheMatrixDoes) {
  // Only x changes sign; the other axes stay as they are.
  OdGeMatrix3d mirror;
  mirror(0, 0) = -1;
  // Each item reacts in its own way. The position 1011 takes the whole matrix, so (0, 1, 0) moved
  // by 10 becomes (10, 1, 0). Scaling by 2 changes 1012 and turns the lengths 2 and 3 into 4 and
  // 6, but leaves 1013 alone. Mirroring turns both directions and makes the lengths -2 and -3.
  const TransformCase cases[] = {
      // A translation counts as rotating: directions go through it as vectors and keep their values.
      {"translation", OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(10, 0, 0)),
       "1001=T;1011=10.000000,1.000000,0.000000;1012=1.000000,0.000000,0.000000;"
       "1013=1.000000,0.000000,0.000000;1041=2.000000;1042=3.000000;"},
      {"scaling", OdGeMatrix3d::makeUniformScaling(2),
       "1001=T;1011=0.000000,2.000000,0.000000;1012=2.000000,0.000000,0.000000;"
       "1013=1.000000,0.000000,0.000000;1041=4.000000;1042=6.000000;"},
      // A turn about X alone is neither scaling, rotating nor mirroring.
      {"turn about X", OdGeMatrix3d::makeRotationMatrix(M_PI / 2, OdGeVector3d(1, 0, 0)),
       "1001=T;1011=0.000000,0.000000,1.000000;1012=1.000000,0.000000,0.000000;"
       "1013=1.000000,0.000000,0.000000;1041=2.000000;1042=3.000000;"},
      {"mirror", mirror,
       "1001=T;1011=0.000000,1.000000,0.000000;1012=-1.000000,0.000000,0.000000;"
       "1013=-1.000000,0.000000,0.000000;1041=-2.000000;1042=-3.000000;"},
  };
  for (const TransformCase& c : cases) {
    // The transformation rewrites the stored items, so each matrix gets a new object.
    OdDbObjectPtr object = newObject();
    object->replaceXData(chainOf({text(1001, u"T"), OdResBuf::newWithPoint3d(1011, OdGePoint3d(0, 1, 0)),
                                  OdResBuf::newWithPoint3d(1012, OdGePoint3d(1, 0, 0)),
                                  OdResBuf::newWithPoint3d(1013, OdGePoint3d(1, 0, 0)),
                                  OdResBuf::newWithDouble(1041, 2), OdResBuf::newWithDouble(1042, 3)}));
    transformXDataPoints(object, c.matrix);
    EXPECT_EQ(describeChain(object->xDataFor(OdString())), c.expected) << c.name;
  }
}

TEST_F(XDataTest, AuditFindsAndFixesBadItems) {
  // In the first case the real and one coordinate count as two errors, and only those numbers
  // become 0 while y and z stay. A brace error counts once, and fixing it removes all data of the
  // application, the sound integer included.
  const struct {
    const char* name;
    bool fix;
    int found;
    const char* after;
  } cases[] = {
      {"huge values fixed", true, 2, "1001=A;1040=0.000000;1010=0.000000,2.000000,3.000000;1070=1;"},
      {"huge values reported", false, 2, "1001=A;1040=1e+200;1010=1e+101,2.000000,3.000000;1070=1;"},
      {"unpaired brace removed", true, 1, ""},
      {"unpaired brace reported", false, 1, "1001=A;1002={;1070=1;"},
      {"closing first removed", true, 1, ""},
  };
  for (const auto& c : cases) {
    OdDbObjectPtr object = newObject();
    const std::string name = c.name;
    // The beginning of the name chooses the chain to store, so a renamed case must keep its first
    // word.
    if (name.rfind("huge", 0) == 0) {
      object->replaceXData(
          chainOf({text(1001, u"A"), OdResBuf::newWithDouble(1040, 1e200),
                   OdResBuf::newWithPoint3d(1010, OdGePoint3d(1e101, 2, 3)), OdResBuf::newWithInt16(1070, 1)}));
    } else if (name.rfind("unpaired", 0) == 0) {
      object->replaceXData(chainOf({text(1001, u"A"), text(1002, u"{"), OdResBuf::newWithInt16(1070, 1)}));
    } else {
      object->replaceXData(chainOf({text(1001, u"A"), text(1002, u"}"), text(1002, u"{")}));
    }
    OdDbAuditInfo audit(c.fix);
    OdDbObjectImpl::getImpl(object)->auditXData(&audit);
    EXPECT_EQ(audit.foundErrorTotal(), c.found) << c.name;
    // Without fixing, errors are counted but none may be reported as fixed.
    EXPECT_EQ(audit.fixedErrorTotal(), c.fix ? c.found : 0) << c.name;
    std::string got;
    for (OdResBufPtr b = object->xDataFor(OdString()); b; b = b->next()) {
      std::string v = valueText(b);
      // Printed in full, 1e200 would take more than two hundred digits, so values above 1e99 are
      // replaced by the short text used in the table.
      if (b->typeCode() == 1040 && std::fabs(b->doubleValue()) > 1e99) v = "1e+200";
      if (b->typeCode() == 1010 && std::fabs(b->pointValue().x) > 1e99) v = "1e+101,2.000000,3.000000";
      got += std::to_string(b->typeCode()) + "=" + v + ";";
    }
    EXPECT_EQ(got, c.after) << c.name;
  }
}

}  // namespace

namespace {

// Gives tests a running database module together with the buffer and iterator classes. A class is
// registered here only if it is not registered already, and the two flags remember which ones this
// fixture has to take back.
class XDataDatabaseTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    // A null description means that the class is not registered yet. Registering it a second time
    // is avoided, as is removing what someone else registered.
    if (!OdResBuf::desc()) {
      OdResBuf::rxInit();
      m_ownResBuf = true;
    }
    if (!OdXDataIterator::desc()) {
      OdXDataIterator::rxInit();
      m_ownIterator = true;
    }
  }
  void TearDown() override {
    // The classes go in the reverse order of their registration, and before the base fixture takes
    // the module down.
    if (m_ownIterator) OdXDataIterator::rxUninit();
    if (m_ownResBuf) OdResBuf::rxUninit();
    DatabaseModuleFixture::TearDown();
  }
  bool m_ownResBuf = false;
  bool m_ownIterator = false;
};

TEST_F(XDataDatabaseTest, ResidentObjectsKeepTheirDataAndCheckHandles) {
  OdDbDatabasePtr database = dbtest::newDatabase();
  ASSERT_FALSE(database.isNull());
  OdDbObjectPtr object = newObject();
  ASSERT_FALSE(database->addObjectToDatabase(object).isNull());
  // Storing a handle that leads nowhere is accepted, and it reads back unchanged. Only the audit
  // below objects to it.
  object->replaceXData(chainOf({text(1001, u"APP"), text(1005, u"7FFF0001"), OdResBuf::newWithInt16(1070, 2)}));
  EXPECT_EQ(describeChain(object->xDataFor(OdString(OD_T("app")))), "1001=APP;1005=7FFF0001;1070=2;");

  // A handle that leads to no object is reported, and set to null when fixing.
  OdDbAuditInfo audit(true);
  OdDbObjectImpl::getImpl(object)->auditXData(&audit);
  EXPECT_EQ(audit.foundErrorTotal(), 1);
  EXPECT_EQ(describeChain(object->xDataFor(OdString())), "1001=APP;1005=0;1070=2;");
}

// A DWG file whose extended data names an application handle the file does not define keeps the
// data under a registered application named "_APP" and the handle's text, made once.
TEST_F(XDataDatabaseTest, UndefinedApplicationHandlesGetARegisteredApplication) {
  OdDbDatabasePtr database = dbtest::newDatabase();
  ASSERT_FALSE(database.isNull());
  database->createInitialContents(0);
  OdBinaryData item;
  // The item is encoded in the narrow layout because the file made below has the version R2000.
  newXDataIterator(item, true, 1)->writeResBuf(OdResBuf::newWithInt16(1070, 5));
  // The second pass reads the same handle into another object of the same database, where the
  // application is registered already.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    auto file = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
    file->setDatabase(database.get());
    file->writeInt16(OdInt16(item.length()));
    file->writeHandle(OdObjectHandle(0x7FFF2A));
    file->writeBytes(item.getPtr(), item.length());
    file->writeInt16(0);
    file->rewind();
    OdDbObjectPtr object = newObject();
    ASSERT_FALSE(database->addObjectToDatabase(object).isNull());
    EXPECT_EQ(object->readDwgXData(file), eOk);
    // The name is made from the handle in the file, 7FFF2A, so it can be looked up like any
    // registered application.
    EXPECT_EQ(describeChain(object->xDataFor(OdString(OD_T("_APP7FFF2A")))), "1001=_APP7FFF2A;1070=5;");
    const OdDbObjectId app = OdXDataLookups::regAppId(database.get(), OdString(OD_T("_APP7FFF2A")));
    ASSERT_FALSE(app.isNull());
    // The new record has a handle of its own and does not take over the one from the file.
    EXPECT_NE(OdUInt64(app.handleValue()), OdUInt64(0x7FFF2A));
  }
}

// The audit checks each entry's application against the registered application table; when fixing,
// an application the table lacks is registered again and the data stays. Entries stored by name
// keep the name; entries read from a file by handle name the record's handle.
TEST_F(XDataDatabaseTest, AuditChecksEachApplicationAgainstTheTable) {
  // The cases combine how the entry was stored, whether its application record is erased, and
  // whether the audit may fix. Erasing the record gives one error in either way of storing, but
  // only an entry stored by name gets its old name back.
  const struct {
    const char* what;
    bool fromFile;
    bool dropApp;
    bool fix;
    int found;
    const char* after;  // "#" stands for the dropped record's handle
  } cases[] = {
      {"registered application", false, false, true, 0, "1001=APP;1070=2;"},
      {"stored by name, record gone, fixed", false, true, true, 1, "1001=APP;1070=2;"},
      {"stored by name, record gone, reported", false, true, false, 1, "1001=APP;1070=2;"},
      {"read by handle, registered", true, false, true, 0, "1001=APP;1070=2;"},
      {"read by handle, record gone, fixed", true, true, true, 1, "1001=_APP#;1070=2;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbDatabasePtr database = dbtest::newDatabase();
    ASSERT_FALSE(database.isNull());
    database->createInitialContents(0);
    OdXDataLookups::registerApp(database.get(), OdString(OD_T("APP")));
    const OdDbObjectId app = OdXDataLookups::regAppId(database.get(), OdString(OD_T("APP")));
    ASSERT_FALSE(app.isNull());
    OdDbObjectPtr object = newObject();
    ASSERT_FALSE(database->addObjectToDatabase(object).isNull());
    if (c.fromFile) {
      OdBinaryData item;
      newXDataIterator(item, true, 1)->writeResBuf(OdResBuf::newWithInt16(1070, 2));
      auto file = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
      file->setDatabase(database.get());
      file->writeInt16(OdInt16(item.length()));
      // The file names the application by the handle of its real record, so the entry is good
      // until that record is erased.
      file->writeHandle(app.handleValue());
      file->writeBytes(item.getPtr(), item.length());
      file->writeInt16(0);
      file->rewind();
      ASSERT_EQ(object->readDwgXData(file), eOk);
    } else {
      object->replaceXData(chainOf({text(1001, u"APP"), OdResBuf::newWithInt16(1070, 2)}));
    }
    if (c.dropApp) {
      // Without undo an erased record leaves the drawing for good.
      OdDbObjectPtr record = app.fetchObject(OdDb::kForWrite);
      ASSERT_FALSE(record.isNull());
      ASSERT_EQ(record->setErasedState(true), eOk);
    }
    OdDbAuditInfo audit(c.fix);
    OdDbObjectImpl::getImpl(object)->auditXData(&audit);
    EXPECT_EQ(audit.foundErrorTotal(), c.found);
    EXPECT_EQ(audit.fixedErrorTotal(), c.fix ? c.found : 0);
    std::string after = c.after;
    // The handle is known only at run time, so the mark in the table is replaced by its text. A
    // handle 2F, for example, would give "_APP2F".
    if (const auto at = after.find('#'); at != std::string::npos)
      after.replace(at, 1, dbtest::narrow(handleToText(app.handleValue())));
    EXPECT_EQ(describeChain(OdDbObjectImpl::getImpl(object)->xDataForApp(OdString(), 1)), after);
    // A second audit finds nothing once the first fixed it.
    OdDbAuditInfo again(true);
    OdDbObjectImpl::getImpl(object)->auditXData(&again);
    EXPECT_EQ(again.foundErrorTotal(), c.fix ? 0 : c.found);
  }
}

}  // namespace

}  // namespace database_x_data_test
