// Groups that records keep as they were read: the items of xrecords and the DXF groups of proxies,
// read straight from the DXF filers, hold the bytes that the result-buffer path gives; and items
// that cross the end of the ASCII filer's read buffer read as any other.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/filers/OdDbXrecordDxfFilerProxy.h"
#include "database/filers/OdDwgStream.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/nongraphical/OdDbXrecordImpl.h"
#include "database/nongraphical/OdDbXrecordIteratorImpl.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/xdata/OdResBuf.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/database/XrecordTestSupport.h"
#include "tests/support/DxfTestSupport.h"
#include "tests/support/TestText.h"

namespace fileio_dxf_kept_groups_test {

namespace {

using Group = std::pair<int, std::string>;

std::vector<OdUInt8> bytesOf(const OdBinaryData& data) {
  return std::vector<OdUInt8>(data.getPtr(), data.getPtr() + data.length());
}

// A copy in a block of its own.
OdBinaryData bytesCopy(const OdBinaryData& data) {
  OdBinaryData copy;
  if (!data.isEmpty()) copy.insert(copy.end(), data.getPtr(), data.getPtr() + data.length());
  return copy;
}

// The read buffer of the DXF filers.
constexpr std::size_t kBufferBytes = 1u << 16;

std::string hexOf(std::size_t count, unsigned seed) {
  static const char kDigits[] = "0123456789ABCDEFabcdef";
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += kDigits[(i * 7 + seed) % 22];
  return out;
}

// Groups of every value type, with the texts that need decoding (escapes, code-page bytes, UTF-8)
// and binary chunks of odd lengths, bad digits and the longest length an item keeps.
std::vector<Group> keptGroups(bool utf8) {
  std::vector<Group> g = {
      {1, "plain text"},
      {300, ""},
      {302, "caret ^I tab and ^^ caret ^ space"},
      {303, "back\\slash \\U+00E4"},
      {304, utf8 ? "Gr\xC3\xBC\xC3\x9F"
                   "e"
                 : "Gr\xFC\xDF"
                   "e"},
      {305, std::string(300, 'x')},
      {102, "{APP"},
      {70, "   -12"},
      {90, "  123456"},
      {160, "1234567890123"},
      {280, "7"},
      {290, "1"},
      {40, "1234567890.123456789"},
      {41, "-0.000000000123456789"},
      {50, "45.0"},
      {10, "1.5"},
      {20, "-2.25"},
      {30, "1e3"},
      {11, "7.0"},
      {21, "8.0"},
      {310, hexOf(254, 1)},
      {310, hexOf(33, 2)},
      {311, "0g1Z 9fF"},
      {312, ""},
      {330, "1F"},
      {340, "2a"},
      {350, "0"},
      {360, "ABC"},
      {1071, "99"},
      {102, "}"},
  };
  return g;
}

std::string dxfText(const std::vector<Group>& groups, const char* end = "\r\n") {
  std::string out;
  for (const Group& group : groups) {
    char code[16];
    std::snprintf(code, sizeof code, "%3d", group.first);
    out += code;
    out += end;
    out += group.second;
    out += end;
  }
  return out;
}

// A comment that takes the text to pad bytes, so that what follows starts there.
std::string padTo(std::size_t pad) {
  const std::string head = "999\r\n";
  if (pad < head.size() + 3) return std::string();
  return head + std::string(pad - head.size() - 2, '#') + "\r\n";
}

// The items of the record's groups as the result-buffer path stores them.
OdBinaryData itemsByResultBuffers(OdDbDxfFiler* filer) {
  OdBinaryData items;
  std::unique_ptr<OdDbXrecordIteratorImpl> codec(OdDbXrecordImpl::newCodecFor(&items, false));
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) codec->writeItem(filer->readResultBuffer());
  return items;
}

struct ProxyData {
  OdBinaryData data, strings;
  OdUInt32 dataBits = 0, stringBits = 0;
  std::vector<OdUInt64> references;
};

ProxyData dataOf(const OdProxyStuff* stuff) {
  ProxyData out{stuff->m_data, stuff->m_strings, stuff->m_dataBits, stuff->m_stringBits, {}};
  for (const OdProxyReference& ref : stuff->m_references)
    out.references.push_back(ref.kind * 0x1000000 + (ref.id.isNull() ? 0 : OdUInt64(ref.id.handleValue())));
  return out;
}

void expectSame(const ProxyData& a, const ProxyData& b, const std::string& where) {
  EXPECT_EQ(a.dataBits, b.dataBits) << where;
  EXPECT_EQ(a.stringBits, b.stringBits) << where;
  EXPECT_EQ(bytesOf(a.data), bytesOf(b.data)) << where;
  EXPECT_EQ(bytesOf(a.strings), bytesOf(b.strings)) << where;
  EXPECT_EQ(a.references, b.references) << where;
}

// The groups of the record kept as the result-buffer path keeps them.
ProxyData keptByResultBuffers(OdDbDxfFiler* filer, OdDbDatabase* db) {
  OdDbProxyObjectPtr proxy = OdDbProxyObject::createFor(nullptr, 0);
  OdProxyStuff* stuff = proxy->proxyStuff();
  OdInt32 maintenance = 0;
  const OdInt32 version = static_cast<OdInt32>(filer->fileVersion(&maintenance));
  stuff->m_storedVersion = version + maintenance * 65536;
  OdStaticRxObject<OdProxy2OrigDxfFiler> kept;
  kept.openForWriting(db, stuff);
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) kept.writeResultBuffer(filer->readResultBuffer());
  kept.close();
  return dataOf(stuff);
}

// The same groups in binary DXF.
std::string binaryText(const std::vector<Group>& groups, int version, OdDbDatabase* db) {
  dxftest::Ascii in(version, db);
  std::string text = dxfText(groups) + "  0\r\nEOF\r\n";
  in.readFrom(text);
  dxftest::Binary out(version, db);
  out.writeToMemory();
  while (!in.filer->atNextObjectStart()) in.filer->copyItemTo(out.filer.get());
  in.filer->copyItemTo(out.filer.get());  // the EOF
  return out.written();
}

}  // namespace

class DxfKeptGroupsTest : public XrecordFixture {};

TEST_F(DxfKeptGroupsTest, ItemsAcrossTheEndOfTheReadBufferReadAsAnyOther) {
  std::vector<Group> groups = keptGroups(false);
  groups.insert(groups.begin() + 3, {999, "a comment between"});
  for (const char* end : {"\r\n", "\n", "\r"}) {
    const std::string body = dxfText(groups, end) + "  0" + end + "EOF" + end;
    // Every byte of the first groups comes to lie on the end of the buffer once.
    for (std::size_t back = 1; back <= 160; ++back) {
      std::string text = padTo(kBufferBytes - back) + body;
      dxftest::Ascii h;
      h.readFrom(text);
      std::uint64_t lines = text.size() == body.size() ? 0 : 2;
      for (const Group& group : groups) {
        lines += 2;
        if (group.first == 999) continue;
        ASSERT_EQ(h.filer->nextGroupCode(), group.first) << back << " " << group.second;
        ASSERT_EQ(std::string(h.filer->valueText()), group.second) << back;
        ASSERT_EQ(h.filer->lineNumber(), lines) << back;
      }
      EXPECT_EQ(h.filer->nextGroupCode(), 0);
      EXPECT_EQ(dbtest::narrow(h.filer->readString()), "EOF");
    }
  }
}

TEST_F(DxfKeptGroupsTest, XrecordItemsMatchTheResultBufferPath) {
  struct Case {
    int version;
    int codePage;
    bool binary;
  };
  const Case cases[] = {
      {OdDb::kDwgVersionR2000, kCodePageAnsi1252, false}, {OdDb::kDwgVersionR2000, kCodePageAnsi932, false},
      {OdDb::kDwgVersionR2007, kCodePageAnsi1252, false}, {OdDb::kDwgVersionR2000, kCodePageAnsi1252, true},
      {OdDb::kDwgVersionR2010, kCodePageAnsi1252, true},
  };
  // The items of every reading, looked at again after all others: each xrecord's bytes are its own.
  std::vector<std::pair<OdBinaryData, std::vector<OdUInt8>>> readings;
  for (const Case& c : cases) {
    OdDbDatabaseHeaderState::of(m_db)->header().DWGCODEPAGE = c.codePage;
    const bool utf8 = c.version >= OdDb::kDwgVersionR2007;
    const std::vector<Group> head = {{5, "7B"}, {330, "C"}, {100, "AcDbXrecord"}, {280, "1"}};
    std::vector<Group> groups = head;
    for (const Group& g : keptGroups(utf8)) groups.push_back(g);
    const std::string body = c.binary ? binaryText(groups, c.version, m_db) : dxfText(groups) + "  0\r\nEOF\r\n";
    for (std::size_t back : {std::size_t(0), std::size_t(37), std::size_t(300)}) {
      const std::string where = std::to_string(c.version) + "/" + std::to_string(c.codePage) +
                                (c.binary ? " binary " : " ascii ") + std::to_string(back);
      std::string text = body;
      if (back && !c.binary) text = padTo(kBufferBytes - back) + body;
      // Each reading has a filer of its own. (The padding is a comment, which the filer passes over.)
      auto read = [&](auto makeFiler) {
        auto first = makeFiler();
        first->readFrom(text);
        OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
        EXPECT_EQ(xrecord->readDxfFields(first->filer.get()), eOk) << where;
        const OdBinaryData direct = OdDbXrecordImpl::getImpl(xrecord.get())->m_items;
        auto second = makeFiler();
        second->readFrom(text);
        for (std::size_t i = 0; i < head.size(); ++i) second->filer->nextGroupCode();
        const OdBinaryData reference = itemsByResultBuffers(second->filer.get());
        EXPECT_GT(reference.length(), 600u) << where;
        EXPECT_EQ(bytesOf(direct), bytesOf(reference)) << where;
        readings.emplace_back(direct, bytesOf(reference));
      };
      if (c.binary)
        read([&] {
          auto h = std::make_unique<dxftest::Binary>(c.version, m_db.get());
          h->filer->setCodeWidth(2);
          return h;
        });
      else
        read([&] { return std::make_unique<dxftest::Ascii>(c.version, m_db.get()); });
    }
  }
  for (const auto& reading : readings) EXPECT_EQ(bytesOf(reading.first), reading.second);
}

TEST_F(DxfKeptGroupsTest, XrecordChunksUpToTheLongestAnItemHolds) {
  // An item holds a chunk of up to 255 bytes (one length byte): the xrecord keeps those as the
  // result-buffer path does, odd digit counts and an empty chunk included, and refuses a longer one
  // as that path does.
  const std::size_t digits[] = {0, 1, 509, 510, 511, 512, 1000};
  for (std::size_t n : digits) {
    const std::vector<Group> head = {{5, "7B"}, {330, "C"}, {100, "AcDbXrecord"}, {280, "1"}};
    std::vector<Group> groups = head;
    groups.push_back({1, "before"});
    groups.push_back({310, hexOf(n, 4)});
    groups.push_back({1004, hexOf(n / 2, 5)});
    groups.push_back({40, "2.5"});
    std::string text = dxfText(groups) + "  0\r\nEOF\r\n";
    dxftest::Ascii first(OdDb::kDwgVersionR2000, m_db.get());
    first.readFrom(text);
    OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
    const OdResult direct = dbtest::codeOf([&] { xrecord->readDxfFields(first.filer.get()); });
    dxftest::Ascii second(OdDb::kDwgVersionR2000, m_db.get());
    second.readFrom(text);
    for (std::size_t i = 0; i < head.size(); ++i) second.filer->nextGroupCode();
    OdBinaryData reference;
    const OdResult byResultBuffers = dbtest::codeOf([&] { reference = itemsByResultBuffers(second.filer.get()); });
    EXPECT_EQ(direct, n <= 510 ? eOk : eInvalidInput) << n;
    EXPECT_EQ(direct, byResultBuffers) << n;
    if (direct == eOk) {
      EXPECT_EQ(bytesOf(OdDbXrecordImpl::getImpl(xrecord.get())->m_items), bytesOf(reference)) << n;
    }
  }
}

TEST_F(DxfKeptGroupsTest, KeptProxyGroupsMatchTheResultBufferPathBothWays) {
  struct Case {
    int version;
    int codePage;
    bool binary;
  };
  const Case cases[] = {
      {OdDb::kDwgVersionR2000, kCodePageAnsi1252, false},  // texts in the data bits, in the code page
      {OdDb::kDwgVersionR2000, kCodePageAnsi932, false},
      {OdDb::kDwgVersionR2007, kCodePageAnsi1252, false},  // texts in their own stream as code units
      {OdDb::kDwgVersionR2004, kCodePageAnsi1252, true},
      {OdDb::kDwgVersionR2013, kCodePageAnsi1252, true},
  };
  // The data of every reading, looked at again after all others: each proxy's bytes are its own.
  std::vector<std::pair<ProxyData, OdDbProxyObjectPtr>> readings;
  for (const Case& c : cases) {
    OdDbDatabaseHeaderState::of(m_db)->header().DWGCODEPAGE = c.codePage;
    std::vector<Group> groups = {{100, "AcDbCustomThing"}};
    for (const Group& g : keptGroups(c.version >= OdDb::kDwgVersionR2007)) groups.push_back(g);
    groups.push_back({310, hexOf(200, 3)});  // a chunk longer than an xrecord keeps is fine here
    const std::string text0 = c.binary ? binaryText(groups, c.version, m_db) : dxfText(groups) + "  0\r\nEOF\r\n";
    for (std::size_t back : {std::size_t(0), std::size_t(41)}) {
      const std::string where = std::to_string(c.version) + "/" + std::to_string(c.codePage) +
                                (c.binary ? " binary " : " ascii ") + std::to_string(back);
      std::string text = back && !c.binary ? padTo(kBufferBytes - back) + text0 : text0;
      auto run = [&](auto makeFiler) {
        auto h = makeFiler();
        h->readFrom(text);
        OdDbProxyObjectPtr proxy = OdDbProxyObject::createFor(nullptr, 0);
        OdProxyStuff* stuff = proxy->proxyStuff();
        EXPECT_EQ(stuff->keepDxfRecord(h->filer.get()), eOk) << where;
        const ProxyData direct = dataOf(stuff);
        readings.emplace_back(ProxyData{bytesCopy(direct.data), bytesCopy(direct.strings), direct.dataBits,
                                        direct.stringBits, direct.references},
                              proxy);
        auto second = makeFiler();
        second->readFrom(text);
        expectSame(direct, keptByResultBuffers(second->filer.get(), m_db), where);
        EXPECT_GT(direct.dataBits, 2000u) << where;

        // Written back, the kept groups give the groups the result buffers give.
        OdStaticRxObject<OdProxy2OrigDxfFiler> kept;
        auto out = makeFiler();
        out->writeToMemory();
        kept.openForReading(m_db, stuff);
        while (!kept.atNextObjectStart()) kept.copyItemTo(out->filer.get());
        kept.close();
        auto reference = makeFiler();
        reference->writeToMemory();
        kept.openForReading(m_db, stuff);
        while (!kept.atNextObjectStart()) reference->filer->writeResultBuffer(kept.readResultBuffer());
        kept.close();
        EXPECT_EQ(out->written(), reference->written()) << where;
        EXPECT_GT(out->written().size(), 500u) << where;
      };
      if (c.binary)
        run([&] {
          auto h = std::make_unique<dxftest::Binary>(c.version, m_db.get());
          h->filer->setCodeWidth(2);
          return h;
        });
      else
        run([&] { return std::make_unique<dxftest::Ascii>(c.version, m_db.get()); });
    }
  }
  for (const auto& reading : readings) expectSame(dataOf(reading.second->proxyStuff()), reading.first, "again");
}

TEST_F(DxfKeptGroupsTest, ProxyBitWriterPutsBytesAsTheDwgStreamWritesThem) {
  // Runs of every length up to several words, after every count of bits waiting, give the bits the
  // DWG stream writes for them.
  std::vector<OdUInt8> source(64);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<OdUInt8>(i * 37 + 11);
  for (unsigned lead = 0; lead <= 12; ++lead) {
    for (std::size_t count = 0; count <= 40; ++count) {
      OdProxyBitWriter writer;
      OdStaticRxObject<OdDwgStream> stream;
      stream.openForWriting();
      if (lead) {
        writer.put(0xA5Bu & ((1u << lead) - 1), lead);
        stream.writeBits(0xA5Bu & ((1u << lead) - 1), lead);
      }
      writer.putBytes(source.data() + 3, count);
      stream.writeBytes(source.data() + 3, static_cast<OdUInt32>(count));
      writer.put(5, 3);
      stream.writeBits(5, 3);
      const OdUInt64 bits = writer.bitCount();
      ASSERT_EQ(bits, stream.bitPosition()) << lead << " " << count;
      const OdBinaryData written = writer.takeBytes();
      ASSERT_EQ(written.length(), (bits + 7) / 8) << lead << " " << count;
      for (OdUInt32 i = 0; i < written.length(); ++i) {
        // The bits after the last one are zero here; the stream's are not looked at.
        const unsigned valid = static_cast<unsigned>(std::min<OdUInt64>(8, bits - 8 * OdUInt64(i)));
        const OdUInt8 mask = static_cast<OdUInt8>(0xFF00u >> valid);
        EXPECT_EQ(written[i] & ~mask & 0xFF, 0) << lead << " " << count;
        EXPECT_EQ(written[i] & mask, stream.bufferBytes()[i] & mask) << lead << " " << count << " byte " << i;
      }
    }
  }
}

TEST_F(DxfKeptGroupsTest, BinaryChunkDigitsOfEveryLength) {
  // Digits of both cases and bytes that are no digit (they read as 0), in runs past the widths read
  // at once, with an odd digit first.
  auto nibble = [](char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return 0;
  };
  static const char kChars[] = "0123456789abcdefABCDEF/:@G`g \x7F\x80\xFF";
  for (std::size_t n = 0; n <= 100; ++n) {
    std::string value;
    for (std::size_t i = 0; i < n; ++i) value += kChars[(i * 5 + n) % (sizeof kChars - 1)];
    std::vector<OdUInt8> expected;
    std::size_t i = 0;
    if (n & 1) expected.push_back(static_cast<OdUInt8>(nibble(value[i++])));
    for (; i < n; i += 2) expected.push_back(static_cast<OdUInt8>(nibble(value[i]) * 16 + nibble(value[i + 1])));
    std::string text = "310\n" + value + "\n  0\nEOF\n";
    dxftest::Ascii h;
    h.readFrom(text);
    ASSERT_EQ(h.filer->nextGroupCode(), 310);
    OdArray<OdUInt8> bytes;
    h.filer->readBinaryChunk(bytes);
    ASSERT_EQ(bytes.size(), expected.size()) << n;
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(bytes[static_cast<OdUInt32>(k)], expected[k]) << n;
  }
}

TEST_F(DxfKeptGroupsTest, LongDecimalRealsReadAsTheFullConversion) {
  const char* const texts[] = {
      "12345678.87654321",      "-0.0000000123456789", "123456789012345678",     "1234567890123456789012",
      "00000000000000000001.5", "9007199254740993",    "0.12345678901234567890", "87654321",
      "-1234.5678e-3"};
  for (const char* value : texts) {
    std::string text = std::string(" 40\n") + value + "\n  0\nEOF\n";
    dxftest::Ascii h;
    h.readFrom(text);
    ASSERT_EQ(h.filer->nextGroupCode(), 40);
    double expected = 0.0;
    const std::string s(value);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), expected);
    ASSERT_TRUE(r.ec == std::errc()) << value;
    EXPECT_EQ(h.filer->readDouble(), expected) << value;
  }
}

}  // namespace fileio_dxf_kept_groups_test
