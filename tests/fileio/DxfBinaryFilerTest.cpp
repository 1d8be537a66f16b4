// Binary DXF filer: code widths, value types, truncated items and written items read back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DxfTestSupport.h"
#include "runtime/errors/OdError.h"
#include "tests/support/TestText.h"

namespace fileio_dxf_binary_filer_test {

using dxftest::Binary;

namespace {

using dbtest::codeOf;

class DxfBinaryFilerTest : public DatabaseModuleFixture {};

TEST_F(DxfBinaryFilerTest, CodeWidthsAndValuelessCodes) {
  // Width 1: 255 announces a 16-bit code. 1001 then "A", then code 80 (no value type), then 70 = 5.
  std::string one(
      "\xFF\xE9\x03"
      "A\0"
      "\x50"
      "\x46\x05\x00",
      10);
  Binary h(OdDb::kDwgVersionR12);
  h.filer->setCodeWidth(1);
  h.readFrom(one);
  EXPECT_EQ(h.filer->nextGroupCode(), 1001);
  EXPECT_EQ(h.filer->readString(), OdString(OD_T("A")));
  EXPECT_EQ(h.filer->nextGroupCode(), 80);
  EXPECT_EQ(h.filer->position(), 6u) << "a code without a value type has no value bytes";
  EXPECT_EQ(h.filer->nextGroupCode(), 70);
  EXPECT_EQ(h.filer->readInt16(), 5);

  // Width 2: every code is 16 bits, negative ones included.
  std::string two(
      "\xFF\xFF"
      "1A\0"
      "\x46\x00\x07\x00",
      9);
  Binary w;
  w.filer->setCodeWidth(2);
  w.readFrom(two);
  EXPECT_EQ(w.filer->nextGroupCode(), -1);
  EXPECT_EQ(static_cast<OdUInt64>(w.filer->readHandle()), 0x1Au);
  EXPECT_TRUE(w.filer->atDataSectionEnd() == false);
  EXPECT_EQ(w.filer->nextGroupCode(), 70);
  EXPECT_EQ(w.filer->readInt32(), 7);
}

TEST_F(DxfBinaryFilerTest, ReferenceHandlesReadAsHandleTexts) {
  // A reference group (330) keeps the handle of its text; the same text as a handle group (5)
  // gives the same handle, whatever the text holds.
  const struct {
    std::string text;
    OdUInt64 handle;
  } cases[] = {
      {"1A", 0x1A},
      {"1a", 0x1A},
      {"0", 0},
      {"", 0},
      {"1G", 0},
      {"1 ", 0},
      {"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull},
      {"10000000000000000", 0},  // seventeen digits
      {"\xC4"
       "1",
       0},
      {"1\xC4", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string bytes("\x4A\x01", 2);
    bytes += c.text;
    bytes += std::string("\0\x05\x00", 3);
    bytes += c.text;
    bytes += std::string(1, '\0');
    Binary h;
    h.filer->setCodeWidth(2);
    h.readFrom(bytes);
    ASSERT_EQ(h.filer->nextGroupCode(), 330);
    const OdUInt64 reference = static_cast<OdUInt64>(h.filer->readHandle());
    ASSERT_EQ(h.filer->nextGroupCode(), 5);
    const OdUInt64 text = static_cast<OdUInt64>(h.filer->readHandle());
    EXPECT_EQ(reference, c.handle);
    EXPECT_EQ(text, c.handle);
  }
}

TEST_F(DxfBinaryFilerTest, PlainTextsHaveNoHighByteAndNoBackslash) {
  // Texts are looked at many bytes a step: a byte that makes one not plain counts at every place.
  for (std::size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 24, 31, 33, 40}) {
    for (const char special : {'\0', '\\', '\x80', '\xC4', '\xFF'}) {
      for (std::size_t at = 0; at <= length; ++at) {
        std::string text(length, 'a');
        if (at < length) {
          if (special == '\0') continue;
          text[at] = special;
        }
        std::string bytes("\x01", 1);
        bytes += text;
        bytes += std::string(1, '\0');
        Binary h;
        h.readFrom(bytes);
        ASSERT_EQ(h.filer->nextGroupCode(), 1);
        const char* plain = nullptr;
        std::size_t count = 0;
        const bool isPlain = h.filer->plainValueText(plain, count);
        EXPECT_EQ(isPlain, at == length) << length << " " << at << " " << int(special);
        if (isPlain) {
          EXPECT_EQ(std::string(plain, count), text);
        }
      }
    }
  }
}

TEST_F(DxfBinaryFilerTest, ReadersCheckTheValueType) {
  std::string bytes("\x28\x00\x00\x00\x00\x00\x00\xF8\x3F", 9);  // 40 = 1.5
  Binary h;
  h.readFrom(bytes);
  EXPECT_EQ(h.filer->nextGroupCode(), 40);
  EXPECT_EQ(h.filer->readDouble(), 1.5);
  EXPECT_EQ(codeOf([&] { h.filer->readInt16(); }), eInvalidResBuf);
  EXPECT_EQ(codeOf([&] { h.filer->readString(); }), eInvalidResBuf);
  EXPECT_EQ(codeOf([&] { h.filer->readPoint3d(); }), eInvalidResBuf);
}

TEST_F(DxfBinaryFilerTest, TruncatedItemsFail) {
  struct Case {
    std::string bytes;
    const char* what;
  };
  const Case cases[] = {
      {std::string("\x28\x00\x00", 3), "real cut short"},
      {std::string("\x01"
                   "no end",
                   7),
       "text without its zero"},
      {std::string("\xFF\xE9", 2), "16-bit code cut short"},
      {std::string("\x36\x05"
                   "ab",
                   4),
       "chunk shorter than its count"},
      {std::string("\x0A\x00\x00\x00\x00\x00\x00\xF0\x3F\x14", 10), "point cut after x"},
  };
  for (const Case& c : cases) {
    std::string bytes = c.bytes;
    Binary h;
    h.readFrom(bytes);
    EXPECT_EQ(codeOf([&] { h.filer->nextGroupCode(); }), eUnexpectedEndOfFile) << c.what;
  }
  std::string empty;
  Binary h;
  h.readFrom(empty);
  EXPECT_EQ(codeOf([&] { h.filer->nextGroupCode(); }), eUnexpectedEndOfFile);
}

TEST_F(DxfBinaryFilerTest, WrittenItemsReadBack) {
  for (int version : {int(OdDb::kDwgVersionR2000), int(OdDb::kDwgVersionR2010)}) {
    Binary w(version);
    w.writeToMemory();
    std::vector<OdUInt8> chunk(300, 0xA5);
    w.filer->writeString(0, OdString(OD_T("LINE")));
    w.filer->writeHandle(5, OdObjectHandle(0x2AFu));
    w.filer->writeInt16(70, -2);
    w.filer->writeInt32(90, 123456);
    w.filer->writeBool(290, true);
    w.filer->writeDouble(50, 3.141592653589793 / 2);
    w.filer->writePoint3d(10, OdGePoint3d(1, 2, 3));
    w.filer->writePoint2d(11, OdGeFlatPoint(4, 5));
    w.filer->writeBinaryChunk(310, chunk.data(), 300);
    w.filer->writeString(1000, OdString(OD_T("x")));
    std::string bytes = w.written();

    Binary r(version);
    r.filer->setCodeWidth(version > OdDb::kDwgVersionAC1011 ? 2 : 1);
    r.readFrom(bytes);
    EXPECT_EQ(r.filer->nextGroupCode(), 0);
    EXPECT_TRUE(r.filer->isAtSubclassMarker(OdString(OD_T("x"))) == false);
    EXPECT_EQ(r.filer->readString(), OdString(OD_T("LINE")));
    EXPECT_EQ(r.filer->nextGroupCode(), 5);
    EXPECT_EQ(static_cast<OdUInt64>(r.filer->readHandle()), 0x2AFu);
    EXPECT_EQ(r.filer->nextGroupCode(), 70);
    EXPECT_EQ(r.filer->readInt16(), -2);
    r.filer->replayCurrentItem();
    EXPECT_EQ(r.filer->nextGroupCode(), 70);
    EXPECT_EQ(r.filer->nextGroupCode(), 90);
    EXPECT_EQ(r.filer->readInt32(), 123456);
    EXPECT_EQ(r.filer->nextGroupCode(), 290);
    EXPECT_TRUE(r.filer->readBool());
    EXPECT_EQ(r.filer->nextGroupCode(), 50);
    EXPECT_NEAR(r.filer->readAngle(), 3.141592653589793 / 2, 1e-15);
    EXPECT_EQ(r.filer->nextGroupCode(), 10);
    EXPECT_EQ(r.filer->readPoint3d(), OdGePoint3d(1, 2, 3)) << version;
    EXPECT_EQ(r.filer->nextGroupCode(), 11);
    const OdGeFlatPoint p = r.filer->readPoint2d();
    EXPECT_EQ(p.x, 4.0);
    EXPECT_EQ(p.y, 5.0);
    std::size_t total = 0;
    int code;
    while ((code = r.filer->nextGroupCode()) == 310) {
      OdArray<OdUInt8> part;
      r.filer->readBinaryChunk(part);
      total += part.length();
    }
    EXPECT_EQ(total, 300u);
    EXPECT_EQ(code, 1000);
    EXPECT_EQ(r.filer->readString(), OdString(OD_T("x")));
  }
}

}  // namespace

// A writer called with another width than the code's type (a 32-bit write to a 16-bit code, a
// 16-bit write to a boolean) still writes the code's width: the reader takes the width from the
// code, so any other width would shift every item after it. In R12 files, whose codes are one
// byte, a code above 254 goes after the escape byte rather than losing its high bits.
TEST_F(DxfBinaryFilerTest, ValuesTakeTheWidthOfTheirCode) {
  for (int version : {int(OdDb::kDwgVersionR12), int(OdDb::kDwgVersionR2000)}) {
    SCOPED_TRACE(version);
    Binary w(version);
    w.writeToMemory();
    w.filer->writeInt32(70, 7);
    w.filer->writeInt16(290, 1);
    w.filer->writeInt8(90, -3);
    w.filer->writeInt16(280, 12);
    w.filer->writeInt32(160, 9);
    w.filer->writeString(1, OdString(OD_T("end")));
    std::string bytes = w.written();

    Binary r(version);
    r.filer->setCodeWidth(version > OdDb::kDwgVersionAC1011 ? 2 : 1);
    r.readFrom(bytes);
    EXPECT_EQ(r.filer->nextGroupCode(), 70);
    EXPECT_EQ(r.filer->readInt16(), 7);
    EXPECT_EQ(r.filer->nextGroupCode(), 290);
    EXPECT_TRUE(r.filer->readBool());
    EXPECT_EQ(r.filer->nextGroupCode(), 90);
    EXPECT_EQ(r.filer->readInt32(), -3);
    EXPECT_EQ(r.filer->nextGroupCode(), 280);
    EXPECT_EQ(r.filer->readInt8(), 12);
    EXPECT_EQ(r.filer->nextGroupCode(), 160);
    EXPECT_EQ(r.filer->readInt64(), 9);
    EXPECT_EQ(r.filer->nextGroupCode(), 1);
    EXPECT_EQ(r.filer->readString(), OdString(OD_T("end")));
  }
}

// An id item reads as its handle text too: a reader may find a record named where its handle
// belongs (a text style named in group 340), and a null id reads as "0".
TEST_F(DxfBinaryFilerTest, IdItemsReadAsText) {
  std::string bytes(
      "T\x01"
      "Standard\0"
      "T\x01"
      "0\0",
      15);
  Binary r;
  r.filer->setCodeWidth(2);
  r.readFrom(bytes);
  ASSERT_EQ(r.filer->nextGroupCode(), 340);
  EXPECT_TRUE(r.filer->readObjectId().isNull());
  EXPECT_EQ(r.filer->readString(), OdString(OD_T("Standard")));
  ASSERT_EQ(r.filer->nextGroupCode(), 340);
  EXPECT_EQ(r.filer->readString(), OdString(OD_T("0")));
}

}  // namespace fileio_dxf_binary_filer_test
