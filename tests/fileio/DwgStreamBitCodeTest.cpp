// The bit codes of the DWG bit stream: what each writer puts down bit for bit, what each reader takes
// back, and how reads at the end of the bits fail.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "database/filers/OdDwgStream.h"
#include "database/filers/OdDwgR21Stream.h"
#include "database/filers/OdError_DwgObjectImproperlyRead.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/TestText.h"

namespace fileio_dwg_stream_bit_code_test {

namespace {

using Stream = OdStaticRxObject<OdDwgStream>;

// "10 0110..." to bytes (spaces ignored), the last byte padded with zeros.
OdBinaryData bytesOf(const std::string& pattern, OdUInt32* bitCount = nullptr) {
  OdBinaryData bytes;
  OdUInt32 bits = 0;
  for (char c : pattern) {
    if (c != '0' && c != '1') continue;
    // A new zero byte is added at each eighth bit, before anything is set in it, so bits / 8 on
    // the next line is a valid index. The pattern "10 0110" becomes the single byte 0x98 with a
    // count of 6.
    if (bits % 8 == 0) bytes.append(0);
    if (c == '1') bytes[bits / 8] |= static_cast<OdUInt8>(0x80u >> (bits % 8));
    ++bits;
  }
  if (bitCount) *bitCount = bits;
  return bytes;
}

// Opens the stream over exactly the bits of the pattern; their count goes to bits.
void openBits(OdDwgStream& stream, const std::string& pattern, OdUInt32& bits) {
  // The local buffer is gone once this returns, while the caller reads afterwards, so the tests
  // rely on openForReading keeping the bytes alive by itself.
  const OdBinaryData bytes = bytesOf(pattern, &bits);
  stream.openForReading(bytes, bits);
}

// Walks the bits from the highest of each byte downwards, the same order bytesOf fills them in.
// The count must not exceed eight times the length of the buffer, since nothing here checks it.
std::string bitsOf(const OdBinaryData& bytes, OdUInt64 count) {
  std::string out;
  for (OdUInt64 i = 0; i < count; ++i) out += (bytes[static_cast<unsigned>(i / 8)] & (0x80u >> (i % 8))) ? '1' : '0';
  return out;
}

// Drops the spaces that group the fields of a table pattern, so the rest can be compared with the
// output of bitsOf, which has none.
std::string squeeze(const std::string& pattern) {
  std::string out;
  for (char c : pattern)
    if (c == '0' || c == '1') out += c;
  return out;
}

// Eight bytes of a double as bits, low byte first, as RD stores them.
std::string rdBits(double value) {
  // The copy into an integer gives the bit pattern without converting the value, and the shifts
  // below pick bytes by weight, not by memory order. For 1.0, which is 0x3FF0000000000000, the
  // result is six zero bytes, then 11110000 and 00111111.
  OdUInt64 bits;
  std::memcpy(&bits, &value, sizeof(bits));
  std::string out;
  for (int b = 0; b < 8; ++b)
    for (int i = 7; i >= 0; --i) out += ((bits >> (8 * b + i)) & 1) ? '1' : '0';
  return out;
}

// Lets a test give the exact bits of a NaN, an infinity or a subnormal, which a decimal literal
// cannot spell out.
std::string rdBitsOfPattern(OdUInt64 bits) {
  double value;
  std::memcpy(&value, &bits, sizeof(value));
  return rdBits(value);
}

using dbtest::codeOf;

// One value: how it is written, the bits it must give, and how reading it back is checked.
struct CodeCase {
  const char* name;
  std::function<void(OdDwgStream&)> write;
  // May hold spaces between fields; the test squeezes them out before comparing.
  std::string bits;
  // Holds its own expectations, because the readers return different types and some give a second
  // result such as the handle code.
  std::function<void(OdDwgStream&)> readAndCheck;
};

// The table fixes which form a writer must pick as well as the layout. A BS has a two-bit prefix:
// 10 for 0, 11 for 256, 01 for a single byte, 00 for all 16 bits. So 300, which is 0x012C, gives
// 00, then 2C and 01, and -1 needs the full form. BL has no short form for 256 and spends 34 bits
// on it.
std::vector<CodeCase> codeCases() {
  // BLL opens with a three-bit byte count: 255 takes 001 and one byte, 256 takes 010 and two. A
  // negative value is put down as count 0, so -5 reads back as 0; it is the one case in the table
  // whose value does not survive the round trip.
  return {
      {"B set", [](OdDwgStream& s) { s.writeBool(true); }, "1", [](OdDwgStream& s) { EXPECT_TRUE(s.readBool()); }},
      {"BB", [](OdDwgStream& s) { s.writeBitPair(2); }, "10", [](OdDwgStream& s) { EXPECT_EQ(s.readBitPair(), 2); }},
      {"3B", [](OdDwgStream& s) { s.writeBitTriple(5); }, "101",
       [](OdDwgStream& s) { EXPECT_EQ(s.readBitTriple(), 5); }},
      {"RC", [](OdDwgStream& s) { s.writeUInt8(0xA5); }, "10100101",
       [](OdDwgStream& s) { EXPECT_EQ(s.readUInt8(), 0xA5); }},
      {"RC signed", [](OdDwgStream& s) { s.writeInt8(-2); }, "11111110",
       [](OdDwgStream& s) { EXPECT_EQ(s.readInt8(), -2); }},
      {"RS low byte first", [](OdDwgStream& s) { s.writeRawShort(0x1234); }, "00110100 00010010",
       [](OdDwgStream& s) { EXPECT_EQ(s.readRawShort(), 0x1234); }},
      {"RL low byte first", [](OdDwgStream& s) { s.writeRawLong(0x12345678u); }, "01111000 01010110 00110100 00010010",
       [](OdDwgStream& s) { EXPECT_EQ(s.readRawLong(), 0x12345678u); }},
      {"RD", [](OdDwgStream& s) { s.writeRawDouble(-2.5); }, rdBits(-2.5),
       [](OdDwgStream& s) { EXPECT_EQ(s.readRawDouble(), -2.5); }},
      {"BS 0", [](OdDwgStream& s) { s.writeInt16(0); }, "10", [](OdDwgStream& s) { EXPECT_EQ(s.readInt16(), 0); }},
      {"BS 255", [](OdDwgStream& s) { s.writeInt16(255); }, "01 11111111",
       [](OdDwgStream& s) { EXPECT_EQ(s.readInt16(), 255); }},
      {"BS 256", [](OdDwgStream& s) { s.writeInt16(256); }, "11",
       [](OdDwgStream& s) { EXPECT_EQ(s.readInt16(), 256); }},
      {"BS 300", [](OdDwgStream& s) { s.writeInt16(300); }, "00 00101100 00000001",
       [](OdDwgStream& s) { EXPECT_EQ(s.readInt16(), 300); }},
      {"BS -1", [](OdDwgStream& s) { s.writeInt16(-1); }, "00 11111111 11111111",
       [](OdDwgStream& s) { EXPECT_EQ(s.readInt16(), -1); }},
      {"BL 0", [](OdDwgStream& s) { s.writeInt32(0); }, "10", [](OdDwgStream& s) { EXPECT_EQ(s.readInt32(), 0); }},
      {"BL 7", [](OdDwgStream& s) { s.writeInt32(7); }, "01 00000111",
       [](OdDwgStream& s) { EXPECT_EQ(s.readInt32(), 7); }},
      {"BL 256", [](OdDwgStream& s) { s.writeInt32(256); }, "00 00000000 00000001 00000000 00000000",
       [](OdDwgStream& s) { EXPECT_EQ(s.readInt32(), 256); }},
      {"BL negative", [](OdDwgStream& s) { s.writeInt32(-2); }, "00 11111110 11111111 11111111 11111111",
       [](OdDwgStream& s) { EXPECT_EQ(s.readInt32(), -2); }},
      {"BLL 0", [](OdDwgStream& s) { s.writeInt64(0); }, "000", [](OdDwgStream& s) { EXPECT_EQ(s.readInt64(), 0); }},
      {"BLL 255", [](OdDwgStream& s) { s.writeInt64(255); }, "001 11111111",
       [](OdDwgStream& s) { EXPECT_EQ(s.readInt64(), 255); }},
      {"BLL 256", [](OdDwgStream& s) { s.writeInt64(256); }, "010 00000000 00000001",
       [](OdDwgStream& s) { EXPECT_EQ(s.readInt64(), 256); }},
      {"BLL negative as count 0", [](OdDwgStream& s) { s.writeInt64(-5); }, "000",
       [](OdDwgStream& s) { EXPECT_EQ(s.readInt64(), 0); }},
      {"BD 0.0", [](OdDwgStream& s) { s.writeDouble(0.0); }, "10",
       [](OdDwgStream& s) { EXPECT_EQ(s.readDouble(), 0.0); }},
      {"BD 1.0", [](OdDwgStream& s) { s.writeDouble(1.0); }, "01",
       [](OdDwgStream& s) { EXPECT_EQ(s.readDouble(), 1.0); }},
      {"BD other", [](OdDwgStream& s) { s.writeDouble(0.75); }, "00" + rdBits(0.75),
       [](OdDwgStream& s) { EXPECT_EQ(s.readDouble(), 0.75); }},
      {"DD equal to default", [](OdDwgStream& s) { s.writeDefaultedDouble(3.5, 3.5); }, "00",
       [](OdDwgStream& s) { EXPECT_EQ(s.readDefaultedDouble(3.5), 3.5); }},
      // 0x4000000000000001 against 2.0 (0x4000000000000000): only the low 32 bits differ.
      {"DD low half",
       [](OdDwgStream& s) {
         // The pattern is the next double above 2.0, so it is built from bits. Prefix 01 is
         // followed by the low four bytes alone, low byte first, and the upper half comes from the
         // default.
         OdUInt64 b = 0x4000000000000001ull;
         double v;
         std::memcpy(&v, &b, 8);
         s.writeDefaultedDouble(v, 2.0);
       },
       "01 00000001 00000000 00000000 00000000",
       [](OdDwgStream& s) {
         // The reader must be given the same default as the writer. The upper 32 bits are not in
         // the stream, so another default would yield another number.
         const double v = s.readDefaultedDouble(2.0);
         OdUInt64 b;
         std::memcpy(&b, &v, 8);
         EXPECT_EQ(b, 0x4000000000000001ull);
       }},
      // 0x4000123400000005 against 2.0: the top 16 bits agree.
      {"DD top 16 agree",
       [](OdDwgStream& s) {
         // Prefix 10 carries 48 bits in two pieces: first bits 32 to 47, low byte first (34 12),
         // then the low 32 bits (05 00 00 00). The order of the pieces is not that of a plain RD.
         OdUInt64 b = 0x4000123400000005ull;
         double v;
         std::memcpy(&v, &b, 8);
         s.writeDefaultedDouble(v, 2.0);
       },
       "10 00110100 00010010 00000101 00000000 00000000 00000000",
       [](OdDwgStream& s) {
         // The top 0x4000 comes from the default 2.0 and the other six bytes from the stream.
         const double v = s.readDefaultedDouble(2.0);
         OdUInt64 b;
         std::memcpy(&b, &v, 8);
         EXPECT_EQ(b, 0x4000123400000005ull);
       }},
      {"DD full", [](OdDwgStream& s) { s.writeDefaultedDouble(-7.0, 2.0); }, "11" + rdBits(-7.0),
       [](OdDwgStream& s) { EXPECT_EQ(s.readDefaultedDouble(2.0), -7.0); }},
      {"H code 4 handle 0", [](OdDwgStream& s) { s.writeHandleWithCode(4, 0); }, "01000000",
       [](OdDwgStream& s) {
         // Starts at a value other than the expected 4, so the check shows that the reader sets
         // it. A handle is a four-bit code, a four-bit byte count and then the bytes; handle 0 has
         // count 0 and no bytes, eight bits in all.
         OdUInt8 code = 0;
         EXPECT_EQ(s.readHandleWithCode(code), 0u);
         EXPECT_EQ(code, 4);
       }},
      {"H big-endian bytes", [](OdDwgStream& s) { s.writeHandleWithCode(5, 0x1234); }, "0101 0010 00010010 00110100",
       [](OdDwgStream& s) {
         // The bytes of a handle run from high to low, 12 then 34, the reverse of RS, where 0x1234
         // goes out as 34 12.
         OdUInt8 code = 0;
         EXPECT_EQ(s.readHandleWithCode(code), 0x1234u);
         EXPECT_EQ(code, 5);
       }},
      {"H six bytes", [](OdDwgStream& s) { s.writeHandleWithCode(3, 0x818283848586ull); },
       "0011 0110 10000001 10000010 10000011 10000100 10000101 10000110",
       [](OdDwgStream& s) {
         // Each byte differs and has its top bit set, so a swapped order or a byte widened with
         // its sign would change the result.
         OdUInt8 code = 0;
         EXPECT_EQ(s.readHandleWithCode(code), 0x818283848586ull);
         EXPECT_EQ(code, 3);
       }},
      {"H seven bytes", [](OdDwgStream& s) { s.writeHandleWithCode(2, 0xF1F2F3F4F5F6F7ull); },
       "0010 0111 11110001 11110010 11110011 11110100 11110101 11110110 11110111",
       [](OdDwgStream& s) {
         OdUInt8 code = 0;
         EXPECT_EQ(s.readHandleWithCode(code), 0xF1F2F3F4F5F6F7ull);
         EXPECT_EQ(code, 2);
       }},
      {"H eight bytes", [](OdDwgStream& s) { s.writeHandleWithCode(12, 0x8899AABBCCDDEEFFull); },
       "1100 1000 10001000 10011001 10101010 10111011 11001100 11011101 11101110 11111111",
       [](OdDwgStream& s) {
         // Eight bytes is the largest count a handle may have, and code 12 needs the highest of
         // the four code bits.
         OdUInt8 code = 0;
         EXPECT_EQ(s.readHandleWithCode(code), 0x8899AABBCCDDEEFFull);
         EXPECT_EQ(code, 12);
       }},
      {"H plain", [](OdDwgStream& s) { s.writeHandle(OdObjectHandle(0x1F)); }, "0000 0001 00011111",
       [](OdDwgStream& s) { EXPECT_EQ(OdUInt64(s.readHandle()), 0x1Fu); }},
      {"T", [](OdDwgStream& s) { s.writeString(OdString(OD_T("ab"))); }, "01 00000010 01100001 01100010",
       [](OdDwgStream& s) { EXPECT_TRUE(s.readString() == OdString(OD_T("ab"))); }},
      {"T empty", [](OdDwgStream& s) { s.writeString(OdString()); }, "10",
       [](OdDwgStream& s) { EXPECT_TRUE(s.readString().isEmpty()); }},
      {"TU", [](OdDwgStream& s) { s.writeWideText(OdString(u"a\u00e9")); },
       "01 00000010 01100001 00000000 11101001 00000000",
       [](OdDwgStream& s) { EXPECT_TRUE(s.readWideText() == OdString(u"a\u00e9")); }},
      {"2RD", [](OdDwgStream& s) { s.writePoint2d(OdGeFlatPoint(1.0, -2.5)); }, rdBits(1.0) + rdBits(-2.5),
       [](OdDwgStream& s) {
         // The two coordinates are raw doubles with no prefixes, so a 2RD takes 128 bits whatever
         // the values are.
         const OdGeFlatPoint p = s.readPoint2d();
         EXPECT_EQ(p.x, 1.0);
         EXPECT_EQ(p.y, -2.5);
       }},
      {"3BD", [](OdDwgStream& s) { s.writePoint3d(OdGePoint3d(0.0, 1.0, 4.0)); }, "10 01 00" + rdBits(4.0),
       [](OdDwgStream& s) {
         // Each coordinate has its own BD prefix. Here 0.0 and 1.0 cost two bits each and 4.0
         // costs 66, so the point takes 70 bits.
         const OdGePoint3d p = s.readPoint3d();
         EXPECT_EQ(p.x, 0.0);
         EXPECT_EQ(p.y, 1.0);
         EXPECT_EQ(p.z, 4.0);
       }},
      {"3BD scale", [](OdDwgStream& s) { s.writeScale3d(OdGeScale3d(1.0, 2.0, 0.0)); }, "01 00" + rdBits(2.0) + "10",
       [](OdDwgStream& s) {
         const OdGeScale3d v = s.readScale3d();
         EXPECT_EQ(v.sx, 1.0);
         EXPECT_EQ(v.sy, 2.0);
         EXPECT_EQ(v.sz, 0.0);
       }},
      {"point pair flat",
       [](OdDwgStream& s) { s.writePointPairWithDefaults(OdGePoint3d(1.0, 2.0, 0.0), OdGePoint3d(1.0, 3.0, 0.0)); },
       "1" + rdBits(1.0) + "00" + rdBits(2.0) + "11" + rdBits(3.0),
       [](OdDwgStream& s) {
         // The leading 1 says both z values are zero and left out. The coordinates are
         // interleaved: x of the first point as RD, x of the second as DD against it, then y
         // likewise. The equal x gives 00; 3.0 against 2.0 differs in its top 16 bits and gives 11
         // with the full double.
         OdGePoint3d a, b;
         s.readPointPairWithDefaults(a, b);
         EXPECT_EQ(a.x, 1.0);
         EXPECT_EQ(a.y, 2.0);
         EXPECT_EQ(a.z, 0.0);
         EXPECT_EQ(b.x, 1.0);
         EXPECT_EQ(b.y, 3.0);
         EXPECT_EQ(b.z, 0.0);
       }},
      {"point pair with z",
       [](OdDwgStream& s) { s.writePointPairWithDefaults(OdGePoint3d(0.5, 0.5, 2.0), OdGePoint3d(0.5, 0.5, 2.0)); },
       "0" + rdBits(0.5) + "00" + rdBits(0.5) + "00" + rdBits(2.0) + "00",
       [](OdDwgStream& s) {
         // The leading 0 says z follows, coded like x and y. As the points are equal, each second
         // coordinate shrinks to the two bits 00.
         OdGePoint3d a, b;
         s.readPointPairWithDefaults(a, b);
         EXPECT_EQ(a.z, 2.0);
         EXPECT_EQ(b.z, 2.0);
       }},
  };
}

// Each case is written after a lead of 0 to 7 bits so that multi-byte values start at every bit of
// a byte, and read from the exact bytes (the value runs to the buffer's last byte) and from bytes
// with more after them (reads cut at the bit size, not at the buffer).
TEST(DwgStreamBitCodeTest, EveryCodeWritesItsBitsAndReadsBack) {
  for (unsigned lead = 0; lead < 8; ++lead) {
    // The alternating lead makes a writer that disturbs the bits before its value visible. A lead
    // of 3 gives "101" here, and the shift below, 0b1010101 >> 4, gives the same three bits as a
    // number.
    const std::string leadBits = std::string("1010101").substr(0, lead);
    for (bool padded : {false, true}) {
      for (const CodeCase& c : codeCases()) {
        SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(lead) + " bits" + (padded ? ", padded" : ""));
        Stream out;
        out.openForWriting();
        if (lead) out.writeBits(0b1010101u >> (7 - lead), lead);
        c.write(out);
        // Must be taken before detachBuffer, which sets the position back to 0.
        const OdUInt64 written = out.bitPosition();
        OdBinaryData bytes = out.detachBuffer();
        EXPECT_EQ(bitsOf(bytes, written), leadBits + squeeze(c.bits));
        if (padded) {
          // Ones, unlike the zero padding of a last byte, would show up in a value if a reader ran
          // past the bit size.
          for (int i = 0; i < 16; ++i) bytes.append(0xFF);
        }

        Stream in;
        in.openForReading(bytes, written);
        if (lead) {
          EXPECT_EQ(in.readBits(lead), 0b1010101u >> (7 - lead));
        }
        c.readAndCheck(in);
        // A right value is not enough: the reader must also take exactly the bits the writer put
        // down, or the next field of an object would be read from the wrong place.
        EXPECT_EQ(in.bitPosition(), written);
      }
    }
  }
}

// The inline readers of the file streams read what the filer's readers read, at every bit of a byte,
// with the value ending at the last byte, with bytes after it, and cut short by the size.
TEST(DwgStreamBitCodeTest, PlainReadersReadAsTheFilerReaders) {
  // The readers return double so that integers, bytes and coordinates fit one signature. A double
  // holds each 32-bit integer exactly, so the comparison loses nothing.
  struct PlainCase {
    const char* name;
    std::function<void(OdDwgStream&)> write;
    std::function<double(OdDwgStream&)> filerRead;
    std::function<double(OdDwgStream&)> plainRead;
  };
  const auto bs = [](OdInt16 v) { return [v](OdDwgStream& s) { s.writeInt16(v); }; };
  const auto bl = [](OdInt32 v) { return [v](OdDwgStream& s) { s.writeInt32(v); }; };
  const auto bd = [](double v) { return [v](OdDwgStream& s) { s.writeDouble(v); }; };
  const auto filerBs = [](OdDwgStream& s) { return double(s.readInt16()); };
  const auto plainBs = [](OdDwgStream& s) { return double(s.plainBitShort()); };
  const auto filerBl = [](OdDwgStream& s) { return double(s.readInt32()); };
  const auto plainBl = [](OdDwgStream& s) { return double(s.plainBitLong()); };
  const auto filerBd = [](OdDwgStream& s) { return s.readDouble(); };
  const auto plainBd = [](OdDwgStream& s) { return s.plainBitDouble(); };
  // Between them the values reach the four BS prefixes and the three valid ones of BL and BD;
  // prefix 3 of BL and BD is handled after the loop.
  const std::vector<PlainCase> cases = {
      {"BS 0", bs(0), filerBs, plainBs},
      {"BS 256", bs(256), filerBs, plainBs},
      {"BS byte", bs(200), filerBs, plainBs},
      {"BS short", bs(-12345), filerBs, plainBs},
      {"BL 0", bl(0), filerBl, plainBl},
      {"BL byte", bl(255), filerBl, plainBl},
      {"BL long", bl(-0x12345678), filerBl, plainBl},
      {"BD 0", bd(0.0), filerBd, plainBd},
      {"BD 1", bd(1.0), filerBd, plainBd},
      {"BD raw", bd(-1234.5e-7), filerBd, plainBd},
      {"B", [](OdDwgStream& s) { s.writeBool(true); }, [](OdDwgStream& s) { return double(s.readBool()); },
       [](OdDwgStream& s) { return double(s.plainBool()); }},
      {"RC", [](OdDwgStream& s) { s.writeUInt8(0xA5); }, [](OdDwgStream& s) { return double(s.readUInt8()); },
       [](OdDwgStream& s) { return double(s.plainByte()); }},
      {"RL", [](OdDwgStream& s) { s.writeRawLong(0x89ABCDEFu); },
       [](OdDwgStream& s) { return double(s.readRawLong()); }, [](OdDwgStream& s) { return double(s.plainRawLong()); }},
      {"3BD", [](OdDwgStream& s) { s.writePoint3d(OdGePoint3d(2.0, 1.0, -3.5)); },
       [](OdDwgStream& s) {
         // Folds the point into one number with a different weight for each coordinate, so swapped
         // coordinates show: 2 + 10 * 1 + 100 * -3.5 is -338. The plain reader below must use the
         // same weights.
         const OdGePoint3d p = s.readPoint3d();
         return p.x + 10 * p.y + 100 * p.z;
       },
       [](OdDwgStream& s) {
         const OdGePoint3d p = s.plainPoint3d();
         return p.x + 10 * p.y + 100 * p.z;
       }},
  };
  for (unsigned lead = 0; lead < 8; ++lead) {
    // With 0 bytes after it the value ends in the last byte of the buffer, so there is nothing
    // behind it that a reader could load.
    for (int after : {0, 1, 16}) {
      for (const PlainCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(lead) + " bits, " + std::to_string(after) +
                     " bytes after");
        Stream out;
        out.openForWriting();
        if (lead) out.writeBits(0b1010101u >> (7 - lead), lead);
        c.write(out);
        const OdUInt64 written = out.bitPosition();
        OdBinaryData bytes = out.detachBuffer();
        for (int i = 0; i < after; ++i) bytes.append(0xFF);
        // The second size cuts off the last bit of the value. For it the test asks for agreement
        // alone: the same code, the same result and the same position from both readers.
        for (OdUInt64 size : {written, written - 1}) {
          Stream filer, plain;
          filer.openForReading(bytes, size);
          // The cut size is passed as the bit size alone; the byte lengths stay those of the whole
          // buffer, so the plain readers must stop by bits and not by bytes.
          plain.openInPlace(bytes.getPtr(), bytes.length(), size, bytes.length());
          filer.seekTo(lead, OdDbDwgFiler::kSeekFromStart);
          plain.seekTo(lead, OdDbDwgFiler::kSeekFromStart);
          // Both start at 0.0, so the values still compare equal when both reads throw before
          // assigning.
          double expected = 0.0, got = 0.0;
          const OdResult filerCode = codeOf([&] { expected = c.filerRead(filer); });
          const OdResult plainCode = codeOf([&] { got = c.plainRead(plain); });
          EXPECT_EQ(plainCode, filerCode);
          EXPECT_EQ(got, expected);
          EXPECT_EQ(plain.bitPosition(), filer.bitPosition());
          if (size == written) {
            EXPECT_EQ(filerCode, eOk);
          }
        }
      }
    }
  }
  // Prefix 3 of BL and BD fails and leaves the position, as the filer's readers do.
  for (int which = 0; which < 2; ++which) {
    OdUInt32 bits = 0;
    // Eighty ones are more than the 66 bits of the longest BD, so the error can come from the
    // prefix alone and not from running out of data.
    const OdBinaryData bytes = bytesOf(std::string(80, '1'), &bits);
    Stream in;
    in.openInPlace(bytes.getPtr(), bytes.length(), bits, bytes.length());
    // The casts give both branches the type void; without them the integer would be converted to
    // double to match the other branch.
    EXPECT_EQ(codeOf([&] { which ? (void)in.plainBitDouble() : (void)in.plainBitLong(); }), eObjectImproperlyRead);
    EXPECT_EQ(in.bitPosition(), 0u);
  }
}

TEST(DwgStreamBitCodeTest, ReadsOfSpecialPrefixesAndValues) {
  OdUInt32 bits = 0;
  Stream in;

  // BS prefix 3 is 256; BL and BD prefix 3 are errors that leave the position.
  openBits(in, "11 11 11", bits);
  // Takes the first pair of ones. The two failing reads below then both start at bit 2 and see the
  // same pair, because a refused prefix is not consumed.
  EXPECT_EQ(in.readInt16(), 256);
  EXPECT_EQ(codeOf([&] { in.readInt32(); }), eObjectImproperlyRead);
  EXPECT_EQ(in.bitPosition(), 2u);
  EXPECT_EQ(codeOf([&] { in.readDouble(); }), eObjectImproperlyRead);
  EXPECT_EQ(in.bitPosition(), 2u);

  // NaN, infinity and subnormal bits read as 0.0, in RD and in BD.
  for (OdUInt64 pattern : {0x7FF8000000000000ull, 0xFFF0000000000000ull, 0x0000000000000001ull}) {
    // The first copy is bare for RD and the second follows prefix 00 for BD. The patterns are a
    // quiet NaN, negative infinity and the smallest subnormal.
    openBits(in, rdBitsOfPattern(pattern) + "00" + rdBitsOfPattern(pattern), bits);
    EXPECT_EQ(in.readRawDouble(), 0.0);
    EXPECT_EQ(in.readDouble(), 0.0);
  }

  // A DD that replaces part of the default and lands on a NaN reads as 0.0.
  openBits(in, "10 00000000 11111000 00000000 00000000 00000000 00000000", bits);
  // The default itself is positive infinity. The stream replaces its low 48 bits, with 00 F8 as
  // the middle 16, which makes 0x7FF0F80000000000: exponent all ones and a fraction that is not
  // zero, hence a NaN. The check therefore has to look at the combined value and not at the
  // default or the stream alone.
  OdUInt64 nanLow = 0x7FF0000000000000ull;
  double nanDefault;
  std::memcpy(&nanDefault, &nanLow, 8);
  EXPECT_EQ(in.readDefaultedDouble(nanDefault), 0.0);

  // A handle byte count above 8 is an error.
  openBits(in, "0101 1001" + std::string(72, '0'), bits);
  // The byte is code 5 and count 9, and nine bytes of zeros do follow, so the failure comes from
  // the count and not from missing data. Both nibbles are given back, as the position shows.
  EXPECT_EQ(codeOf([&] { in.readHandle(); }), eObjectImproperlyRead);
  EXPECT_EQ(in.bitPosition(), 0u);

  // Coordinates beyond 1e100 are clamped; a scale is not.
  openBits(in, rdBits(1e200) + rdBits(-1e300) + "00" + rdBits(-1e150) + "00" + rdBits(1e200), bits);
  // Clamping keeps the sign: 1e200 becomes 1e100 and -1e300 becomes -1e100. The readDouble calls
  // further down return values beyond that limit unchanged.
  const OdGeFlatPoint p = in.readPoint2d();
  EXPECT_EQ(p.x, 1e100);
  EXPECT_EQ(p.y, -1e100);
  EXPECT_EQ(in.readDouble(), -1e150);
  EXPECT_EQ(in.readDouble(), 1e200);
}

TEST(DwgStreamBitCodeTest, TextsDropOneTerminatorAndAreBoundedByTheBitsLeft) {
  OdUInt32 bits = 0;
  Stream in;
  // Count 3 with a terminating zero: "hi".
  openBits(in, "01 00000011 01101000 01101001 00000000", bits);
  // The count includes the terminator. It is dropped from the text but still consumed, so the
  // position ends at 2 + 8 + 24 = 34 bits.
  EXPECT_TRUE(in.readString() == OdString(OD_T("hi")));
  EXPECT_EQ(in.bitPosition(), bits);

  // A count of 0xFFFF over a few bytes fails before taking anything.
  openBits(in, "00 11111111 11111111 01100001 01100010", bits);
  // The failure undoes the count as well, back to bit 0, which lets readWideText try the same bits
  // next.
  EXPECT_EQ(codeOf([&] { in.readString(); }), eObjectImproperlyRead);
  EXPECT_EQ(in.bitPosition(), 0u);
  EXPECT_EQ(codeOf([&] { in.readWideText(); }), eObjectImproperlyRead);
  EXPECT_EQ(in.bitPosition(), 0u);

  // TU needs two bytes a unit: one unit short fails.
  openBits(in, "01 00000010 01100001 00000000", bits);
  // Count 2 means 32 bits of text here, and 16 are left. As a T of one-byte characters the same
  // count would fit.
  EXPECT_EQ(codeOf([&] { in.readWideText(); }), eObjectImproperlyRead);

  // The UTF-16 stream reads its texts as TU through readString.
  OdStaticRxObject<OdDwgR21Stream> wide;
  wide.openForWriting();
  wide.writeString(OdString(u"\u4e2d\u6587"));
  const OdUInt64 n = wide.bitPosition();
  const OdBinaryData data = wide.detachBuffer();
  // The prefix, a one-byte count and two units of 16 bits. The count is in units, not bytes.
  EXPECT_EQ(n, 2u + 8 + 32);
  wide.openForReading(data, n);
  EXPECT_TRUE(wide.readString() == OdString(u"\u4e2d\u6587"));
}

// Every way of reading past an object's data fails with the one error of its kind, code 83.
TEST(DwgStreamBitCodeTest, ReadsPastTheDataThrowTheImproperlyReadError) {
  const struct {
    const char* what;
    std::string bits;
    std::function<void(OdDwgStream&)> read;
  } cases[] = {
      {"bit past the end", "", [](OdDwgStream& s) { s.readBool(); }},
      {"BL prefix 3", "11", [](OdDwgStream& s) { s.readInt32(); }},
      {"BD prefix 3", "11", [](OdDwgStream& s) { s.readDouble(); }},
      {"handle of nine bytes", "0101 1001" + std::string(72, '0'), [](OdDwgStream& s) { s.readHandle(); }},
      {"text longer than the data", "00 11111111 11111111 01100001", [](OdDwgStream& s) { s.readString(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OdUInt32 bits = 0;
    Stream in;
    openBits(in, c.bits, bits);
    // Catches by hand instead of using codeOf, which returns a result code: here the type of the
    // exception matters too. A read that returns normally reaches ADD_FAILURE.
    try {
      c.read(in);
      ADD_FAILURE() << "read past the data";
    } catch (const OdError_DwgObjectImproperlyRead& error) {
      EXPECT_EQ(error.code(), eObjectImproperlyRead);
    } catch (const OdError& error) {
      ADD_FAILURE() << "another error: " << int(error.code());
    }
  }
}

TEST(DwgStreamBitCodeTest, ReadingStopsExactlyAtTheSize) {
  // A 10-bit block inside two bytes: the bits past the size are not readable.
  OdUInt32 bits = 0;
  const OdBinaryData bytes = bytesOf("10110011 01111111");
  Stream in;
  in.openForReading(bytes, 10);
  // Takes the first byte, 10110011, and the next read takes 01. Six more ones lie in the second
  // byte, yet the size of 10 puts them out of reach.
  EXPECT_EQ(in.readUInt8(), 0xB3);
  EXPECT_EQ(in.readBits(2), 1u);
  EXPECT_EQ(codeOf([&] { in.readBool(); }), eObjectImproperlyRead);
  EXPECT_EQ(in.bitPosition(), 10u);

  // With one bit left every reader of more fails the same way, never reading beyond the bytes.
  const std::vector<std::pair<const char*, std::function<void()>>> readers = {
      {"RC", [&] { in.readUInt8(); }},
      {"RS", [&] { in.readRawShort(); }},
      {"RL", [&] { in.readRawLong(); }},
      {"RD", [&] { in.readRawDouble(); }},
      {"BS", [&] { in.readInt16(); }},
      {"BL", [&] { in.readInt32(); }},
      {"BLL", [&] { in.readInt64(); }},
      {"BD", [&] { in.readDouble(); }},
      {"H", [&] { in.readHandle(); }},
      {"T", [&] { in.readString(); }},
      {"2RD", [&] { in.readPoint2d(); }},
      {"bytes",
       [&] {
         // Four bytes are asked for with one bit left, so the contents of the array do not matter;
         // it only has to be large enough for the request.
         char b[4];
         in.readBytes(b, 4);
       }},
      {"ref", [&] { in.readHardPointerRef(); }},
  };
  for (const auto& [name, read] : readers) {
    SCOPED_TRACE(name);
    // The lambdas share one stream by reference, so it is reopened and placed at bit 8 of 9 before
    // each reader. No reader then depends on where the one before it stopped.
    in.openForReading(bytes, 9);
    in.seekTo(8, OdDbDwgFiler::kSeekFromStart);
    EXPECT_EQ(codeOf(read), eObjectImproperlyRead);
  }
  // A bit count beyond the bytes is cut to the bytes.
  in.openForReading(bytesOf("1", &bits), 1000);
  // The single bit of the pattern was padded to a whole byte, so all eight bits count as data once
  // the request for 1000 is cut.
  EXPECT_EQ(in.bitSize(), 8u);
}

TEST(DwgStreamBitCodeTest, SeekAndPosition) {
  Stream s;
  // Without a bit count the whole buffer is the size, 16 bits here, which is what the seeks from
  // the end are measured against.
  s.openForReading(bytesOf("00000000 11111111"));
  s.seekTo(12, OdDbDwgFiler::kSeekFromStart);
  EXPECT_EQ(s.position(), 12u);
  s.seekTo(-4, OdDbDwgFiler::kSeekFromCurrent);
  EXPECT_EQ(s.bitPosition(), 8u);
  s.seekTo(-1, OdDbDwgFiler::kSeekFromEnd);
  EXPECT_EQ(s.position(), 15u);
  // Both refused seeks would land at -1: 15 - 16 from the current position and 16 - 17 from the
  // end. A refused seek leaves the position where it was.
  EXPECT_EQ(codeOf([&] { s.seekTo(-16, OdDbDwgFiler::kSeekFromCurrent); }), eOutOfRange);
  EXPECT_EQ(codeOf([&] { s.seekTo(-17, OdDbDwgFiler::kSeekFromEnd); }), eOutOfRange);
  EXPECT_EQ(s.position(), 15u);
  // A reading stream may stand past its end; the next read fails.
  s.seekTo(100, OdDbDwgFiler::kSeekFromStart);
  EXPECT_EQ(codeOf([&] { s.readBool(); }), eObjectImproperlyRead);

  // A writing stream grows when seeking past its buffer; the size follows the writes only.
  Stream w;
  w.openForWriting();
  w.seekTo(8 * 5000 + 3, OdDbDwgFiler::kSeekFromStart);
  // The position is now 40003 and still the size is 0; the single bit written next lifts it to
  // 40004.
  EXPECT_EQ(w.bitSize(), 0u);
  w.writeBool(true);
  EXPECT_EQ(w.bitSize(), 8u * 5000 + 4);
  const OdBinaryData out = w.detachBuffer();
  EXPECT_EQ(out.length(), 5001u);
  // Bit 40003 is bit 3 of byte 5000, and 0x80 >> 3 is 0x10. The equality also requires the skipped
  // bits of that byte to be zero.
  EXPECT_EQ(out[5000], 0x10);
}

TEST(DwgStreamBitCodeTest, OverwritingKeepsTheNeighbouringBits) {
  Stream w;
  w.openForWriting();
  // Lays down 17 ones with the bool that follows. Bits 3 to 10 are then cleared by a byte that
  // straddles two others, and bit 13 by a bool, which leaves 111 00000000 11 0 111.
  w.writeRawShort(0xFFFF);
  w.writeBool(true);
  w.seekTo(3, OdDbDwgFiler::kSeekFromStart);
  w.writeUInt8(0);
  w.seekTo(13, OdDbDwgFiler::kSeekFromStart);
  w.writeBool(false);
  EXPECT_EQ(w.bitSize(), 17u);
  // detachBuffer cuts the bytes at the position, which is 14 after the last write. Without this
  // seek the third byte, and bit 16 with it, would be missing.
  w.seekTo(0, OdDbDwgFiler::kSeekFromEnd);
  const OdBinaryData out = w.detachBuffer();
  EXPECT_EQ(bitsOf(out, 17), "11100000000110111");
}

TEST(DwgStreamBitCodeTest, ByteRunsOffAByteBoundaryKeepTheNeighbouringBits) {
  // A run of bytes put down at once gives the bits that putting them down one by one gives, at
  // every bit offset, over ones and over zeros, at the end and inside what is written.
  for (OdUInt8 fill : {OdUInt8(0x00), OdUInt8(0xFF)}) {
    for (unsigned shift = 0; shift < 8; ++shift) {
      // The lengths include both sides of 8 and 16, so a run that fills whole groups of eight
      // bytes and one with a byte left over are both tried.
      for (OdUInt32 count : {1u, 2u, 3u, 8u, 9u, 16u, 17u, 40u}) {
        std::vector<OdUInt8> run;
        // The cast keeps the low eight bits, and since 37 is odd the 40 bytes are all different:
        // 5A, 7F, A4 and so on. A byte lost, doubled or moved therefore changes the result.
        for (OdUInt32 i = 0; i < count; ++i) run.push_back(static_cast<OdUInt8>(0x5A + 37 * i));
        for (bool inside : {false, true}) {
          Stream whole, single;
          for (Stream* s : {&whole, &single}) {
            s->openForWriting();
            // 48 bytes are 384 bits, more than the 327 reached by the longest run at the largest
            // shift, so there is fill on the far side of the run in each case. Otherwise just the
            // bits before the run exist and the run ends the data.
            if (inside)
              for (int i = 0; i < 48; ++i) s->writeUInt8(fill);
            else
              s->writeBits(fill ? 0xFFu : 0u, shift);
            // Goes back from bit 384 when the run is to lie inside; in the other case the stream
            // already stands at this bit.
            s->seekTo(shift, OdDbDwgFiler::kSeekFromStart);
          }
          whole.writeBytes(run.data(), count);
          for (OdUInt8 b : run) single.writeUInt8(b);
          EXPECT_EQ(whole.bitPosition(), single.bitPosition());
          EXPECT_EQ(whole.bitSize(), single.bitSize());
          const OdUInt64 bits = whole.bitSize();
          // The size was saved first and the position is moved to the end, because detaching cuts
          // at the position: for a run inside the fill, the bytes behind it would be lost.
          whole.seekTo(0, OdDbDwgFiler::kSeekFromEnd);
          single.seekTo(0, OdDbDwgFiler::kSeekFromEnd);
          const OdBinaryData written = whole.detachBuffer();
          EXPECT_EQ(bitsOf(written, bits), bitsOf(single.detachBuffer(), bits))
              << int(fill) << " " << shift << " " << count << " " << inside;
          // Read back at the same offset, from the written buffer and from one cut to the bits.
          OdBinaryData exact;
          // Rounds the bits up to whole bytes: one byte at shift 7 makes 15 bits and two bytes.
          // When the run ends the data, nothing in this buffer lies beyond its last byte.
          for (OdUInt64 i = 0; i < (bits + 7) / 8; ++i) exact.append(written[static_cast<OdUInt32>(i)]);
          // The cast gives both pointers the same const type, which the braced list needs for its
          // element type to be deduced.
          for (const OdBinaryData* source : {&written, static_cast<const OdBinaryData*>(&exact)}) {
            Stream in;
            in.openForReading(*source, bits);
            in.seekTo(shift, OdDbDwgFiler::kSeekFromStart);
            std::vector<OdUInt8> back(count);
            in.readBytes(back.data(), count);
            EXPECT_EQ(back, run) << int(fill) << " " << shift << " " << count << " " << inside;
          }
        }
      }
    }
  }
}

TEST(DwgStreamBitCodeTest, RelativeHandleReferencesPickTheShorterForm) {
  struct Case {
    OdUInt64 base;
    OdUInt64 target;
    const char* bits;
  };
  // The code tells how to rebuild the target: 4 holds it as it is, 6 and 8 mean base plus or minus
  // one with no bytes, 10 and 12 add or subtract the bytes that follow. From 0x10 to 0x30 both
  // forms need one byte and the relative one wins. From 0x1000 to 0x20 the difference is 0xFE0,
  // two bytes, so the absolute form is shorter.
  const Case cases[] = {
      {0x10, 0, "0100 0000"},
      {0x10, 0x11, "0110 0000"},
      {0x10, 0x0F, "1000 0000"},
      {0x10, 0x10, "1100 0000"},  // difference 0: relative, no bytes
      {0x10, 0x30, "1010 0001 00100000"},
      {0x30, 0x10, "1100 0001 00100000"},
      // The difference needs two bytes and the target one: absolute.
      {0x1000, 0x20, "0100 0001 00100000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Stream w;
    w.openForWriting();
    w.writeRelativeHandleRef(c.base, c.target);
    const OdUInt64 n = w.bitPosition();
    EXPECT_EQ(bitsOf(w.detachBuffer(), n), squeeze(c.bits));
  }
}

TEST(DwgStreamBitCodeTest, InMemoryReferencesAndBitArrays) {
  Stream w;
  w.openForWriting();
  // A made-up address that must never be dereferenced; the test depends on the stream storing the
  // pointer value itself. Where pointers have 64 bits, the number is wider than 32 bits, so
  // cutting it to a long would show.
  OdDbIdStub* fake = reinterpret_cast<OdDbIdStub*>(static_cast<std::uintptr_t>(0x123456789ull));
  w.writeBool(true);
  w.writeHardOwnerRef(OdDbObjectId(fake));
  w.writeSoftPointerRef(OdDbObjectId());
  const OdUInt64 n = w.bitPosition();
  // One bit for the bool, then two bits of kind and a full pointer for each reference, null
  // included. With 64-bit pointers that is 1 + 2 * 66 = 133 bits, and the lead bit keeps both
  // references off a byte boundary.
  EXPECT_EQ(n, 1u + 2 * (2 + 8 * sizeof(void*)));
  const OdBinaryData bytes = w.detachBuffer();

  Stream r;
  r.openForReading(bytes, n);
  EXPECT_TRUE(r.readBool());
  // Starts as a kind other than the one written, so the check below shows that readReference fills
  // it in.
  OdDb::ReferenceType kind = OdDb::kSoftPointerRef;
  EXPECT_EQ(r.readReference(kind).stub(), fake);
  EXPECT_EQ(kind, OdDb::kHardOwnerRef);
  EXPECT_TRUE(r.readSoftPointerRef().isNull());

  // The remaining bits of an unaligned position, and the same bits written back after a lead bit.
  OdUInt32 bits = 0;
  openBits(r, "101 11001100 1010", bits);
  r.seekTo(3, OdDbDwgFiler::kSeekFromStart);
  OdBinaryData rest;
  OdUInt32 restBits = 0;
  // The 12 bits start at bit 3 of the source but at bit 0 of rest, so the copy realigns them. It
  // also consumes them, leaving the position at the end.
  r.copyRemainingBits(rest, restBits);
  EXPECT_EQ(restBits, 12u);
  EXPECT_EQ(bitsOf(rest, restBits), "110011001010");
  EXPECT_EQ(r.bitPosition(), bits);

  w.openForWriting();
  w.writeBool(false);
  w.writeBitArray(rest, restBits);
  const OdUInt64 m = w.bitPosition();
  EXPECT_EQ(bitsOf(w.detachBuffer(), m), "0110011001010");
  w.openForWriting();
  // The 12 bits occupy two bytes, which can supply at most 16, so 17 is the smallest count that
  // must be refused.
  EXPECT_EQ(codeOf([&] { w.writeBitArray(rest, 17); }), eInvalidInput);
}

TEST(DwgStreamBitCodeTest, FilerAnswersAndBuffers) {
  Stream s;
  EXPECT_EQ(s.kindOfFiler(), OdDbFiler::kCopyFiler);
  // Starts at 0 so that the 8 below shows the filer writes through the pointer.
  OdInt32 maintenance = 0;
  EXPECT_EQ(s.fileVersion(&maintenance), OdDb::kDwgVersionR2013);
  EXPECT_EQ(maintenance, 8);
  EXPECT_EQ(s.targetDatabase(), nullptr);
  EXPECT_EQ(s.attachedController(), nullptr);
  EXPECT_EQ(codeOf([&] { s.currentStatus(); }), eNotApplicable);
  EXPECT_EQ(codeOf([&] { s.changeStatus(eOk); }), eNotApplicable);
  EXPECT_EQ(codeOf([&] { s.attachController(nullptr); }), eNotApplicable);
  EXPECT_TRUE(s.tracksReferences());

  // A new stream is empty; a reading stream hands nothing over.
  EXPECT_EQ(s.bitSize(), 0u);
  EXPECT_EQ(codeOf([&] { s.readBool(); }), eObjectImproperlyRead);
  s.openForReading(bytesOf("1"));
  EXPECT_TRUE(s.detachBuffer().isEmpty());

  // A writing stream hands over its bytes cut to the position, then holds none.
  s.openForWriting();
  // The 3000 longs fill 12000 bytes, and the bool that follows starts one more. The position is
  // already at the end, so no seek is needed before detaching.
  for (int i = 0; i < 3000; ++i) s.writeRawLong(0x01020304u + i);
  s.writeBool(true);
  const OdBinaryData out = s.detachBuffer();
  EXPECT_EQ(out.length(), 12001u);
  EXPECT_EQ(s.bitSize(), 0u);
  EXPECT_EQ(s.bitPosition(), 0u);
  // With no bit count given, the seven padding bits after the bool also belong to the size.
  s.openForReading(out);
  for (int i = 0; i < 3000; ++i) {
    // Stops at the first wrong value, since one slip in position would make the rest of the 3000
    // fail as well.
    ASSERT_EQ(s.readRawLong(), 0x01020304u + i);
  }
  EXPECT_TRUE(s.readBool());
}

}  // namespace

}  // namespace fileio_dwg_stream_bit_code_test
