/*
 * Checks the line reader for text held in memory: it detects the encoding from the leading bytes,
 * then decodes the stream line by line into UTF-16. The fixture puts a stream over a byte vector,
 * attaches a new reader to it and collects lines until the stream ends. Bytes must be in place
 * before attaching, because attaching is what detects the encoding. The last test also starts the
 * object runtime with its own system services to choose the code page.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "database/xdata/OdStringBuf.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"

namespace database_text_iterator_test {

namespace {

// A text file held in memory with the reader attached to it.
class StringBufTest : public ::testing::Test {
 protected:
  // Taking int lets callers mix values such as 0xFF and 'A' without casts; each is narrowed to one
  // byte here.
  OdInt32 attach(std::initializer_list<int> bytes) {
    m_bytes.clear();
    for (int b : bytes) m_bytes.push_back(static_cast<OdUInt8>(b));
    return attachBytes();
  }
  OdInt32 attachBytes() {
    m_stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
    m_reader = OdStringBuf::createObject();
    return m_reader->attachStream(m_stream.get());
  }
  std::u16string next() {
    OdString line;
    m_reader->readLine(line);
    // The length is passed explicitly, so a null character inside a line would not cut the
    // comparison short.
    return std::u16string(line.c_str(), static_cast<std::size_t>(line.getLength()));
  }
  // Every line up to the end of the stream.
  std::vector<std::u16string> allLines() {
    // The limit of 100 lines ends the loop if the reader ever stops consuming bytes.
    std::vector<std::u16string> lines;
    while (!m_stream->isAtEnd() && lines.size() < 100) lines.push_back(next());
    return lines;
  }

  std::vector<OdUInt8> m_bytes;
  OdStreamBufPtr m_stream;
  OdStringBufPtr m_reader;
};

TEST_F(StringBufTest, DetectsEncodingFromMarkAndRewinds) {
  // FF FE 00 00 also begins with the UTF-16 little-endian mark, so the longer mark has to be
  // tested first. Text without a mark falls back to the system code page.
  struct Case {
    std::vector<int> bytes;
    OdInt32 expected;
  } cases[] = {
      {{0x01, 0x00, 0x00, 0x00}, OdStringBuf::kNotDetected},
      {{0xEF, 0xBB, 0xBF, 'A'}, OdStringBuf::kUtf8},
      {{0xFF, 0xFE, 0x00, 0x00}, OdStringBuf::kUtf32LE},  // before the UTF-16 little-endian mark
      {{0x00, 0x00, 0xFE, 0xFF}, OdStringBuf::kUtf32BE},
      {{0xFF, 0xFE, 'A', 0x00}, OdStringBuf::kUtf16LE},
      {{0xFE, 0xFF, 0x00, 'A'}, OdStringBuf::kUtf16BE},
      {{'A', 'B', 'C', 'D'}, OdStringBuf::kSystemCodePage},
      {{0xFF, 0xFE}, OdStringBuf::kUtf16LE},  // shorter than four bytes
      {{'A'}, OdStringBuf::kSystemCodePage},
      {{}, OdStringBuf::kNotDetected},
  };
  for (const Case& c : cases) {
    m_bytes.assign(c.bytes.begin(), c.bytes.end());
    if (m_bytes.empty()) {
      // No bytes at all: no stream over them, so attach nothing.
      m_reader = OdStringBuf::createObject();
      EXPECT_EQ(OdStringBuf::kNotDetected, m_reader->attachStream(nullptr));
      continue;
    }
    EXPECT_EQ(c.expected, attachBytes()) << "first byte " << c.bytes[0];
    EXPECT_EQ(c.expected, m_reader->encoding());
    // Detection puts the stream back at 0, so the mark is still ahead when reading starts; the
    // tests below expect lines without it.
    EXPECT_EQ(0u, m_stream->currentPosition());
  }
}

TEST_F(StringBufTest, Utf16LittleEndianCrLf) {
  // CR and LF take two bytes each here and together end one line. The end of the stream closes the
  // last line, B.
  attach({0xFF, 0xFE, 'A', 0, 13, 0, 10, 0, 'B', 0});
  EXPECT_EQ((std::vector<std::u16string>{u"A", u"B"}), allLines());
}

TEST_F(StringBufTest, Utf16BigEndian) {
  attach({0xFE, 0xFF, 0x04, 0x10, 0, 10, 0, 'x'});
  EXPECT_EQ((std::vector<std::u16string>{u"\u0410", u"x"}), allLines());
}

TEST_F(StringBufTest, AnyPairOfLineEndsIsOneBreak) {
  // A CR or LF directly after another CR or LF belongs to the same break, whatever their order.
  // Four in a row are therefore two breaks with one empty line between them, and a break at the
  // very end adds no empty line.
  struct Case {
    const char* text;
    std::vector<std::u16string> lines;
  } cases[] = {
      {"one\n\ntwo", {u"one", u"two"}},
      {"one\r\ntwo\n\rthree\r\rfour", {u"one", u"two", u"three", u"four"}},
      {"one\r\n\r\ntwo", {u"one", u"", u"two"}},  // two pairs: one empty line
      {"one\ntwo\n", {u"one", u"two"}},
  };
  for (const Case& c : cases) {
    m_bytes.assign(c.text, c.text + std::char_traits<char>::length(c.text));
    attachBytes();
    EXPECT_EQ(c.lines, allLines()) << c.text;
  }
}

TEST_F(StringBufTest, Utf32CodePointsBecomeSurrogatesOrQuestionMark) {
  // 0x1F600 less 0x10000 is 0xF600; its upper ten bits give 0xD83D and its lower ten 0xDE00.
  // 0x110000 lies above the last code point and 0xFFFF is a noncharacter, so each becomes a
  // question mark.
  attach(
      {0xFF, 0xFE, 0, 0, 0x00, 0xF6, 0x01, 0x00, 10, 0, 0, 0, 0x00, 0x00, 0x11, 0x00, 10, 0, 0, 0, 0xFF, 0xFF, 0, 0});
  EXPECT_EQ((std::vector<std::u16string>{std::u16string{char16_t(0xD83D), char16_t(0xDE00)}, u"?", u"?"}), allLines());

  attach({0, 0, 0xFE, 0xFF, 0x00, 0x01, 0xF6, 0x00, 0, 0, 0, 'z'});
  EXPECT_EQ((std::vector<std::u16string>{std::u16string{char16_t(0xD83D), char16_t(0xDE00), u'z'}}), allLines());
}

TEST_F(StringBufTest, Utf8IsDecodedWithoutMark) {
  // U+00E9 in two bytes, U+20AC in three.
  attach({0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 10, 'b'});
  EXPECT_EQ((std::vector<std::u16string>{u"a\u00e9\u20ac", u"b"}), allLines());
}

TEST_F(StringBufTest, CutOffUnitAtEndIsDropped) {
  // The single byte of B is half a unit. It is consumed, but yields neither a character nor
  // another line.
  attach({0xFF, 0xFE, 'A', 0, 'B'});
  EXPECT_EQ((std::vector<std::u16string>{u"A"}), allLines());
  EXPECT_TRUE(m_stream->isAtEnd());
}

TEST_F(StringBufTest, ReattachingStartsOver) {
  attach({'a', 10, 'b'});
  EXPECT_EQ(u"a", next());
  // The stream stands after the first line at this point, so reading "a" again shows that
  // attaching goes back to the start.
  EXPECT_EQ(OdStringBuf::kSystemCodePage, m_reader->attachStream(m_stream.get()));
  EXPECT_EQ(u"a", next());
  // Detached: lines are empty.
  EXPECT_EQ(OdStringBuf::kNotDetected, m_reader->attachStream(nullptr));
  EXPECT_EQ(u"", next());
}

// The system code page chosen by the host, not Latin-1, decodes a file without a mark.
class CodePage1252Services : public ExSystemServices {
 public:
  int platformCodePage() override { return kCodePageAnsi1252; }
};

TEST_F(StringBufTest, NoMarkReadsSystemCodePage) {
  static OdStaticRxObject<CodePage1252Services> services;
  ASSERT_TRUE(startObjectRuntime(&services));
  // Byte 0x80 is the euro sign in code page 1252, whereas Latin-1 would give U+0080.
  attach({'p', 0x80, 10, 'q'});
  // Lines are read while the runtime is up and compared after it stops, so a mismatch cannot leave
  // it running.
  const std::vector<std::u16string> lines = allLines();
  stopObjectRuntime();
  EXPECT_EQ((std::vector<std::u16string>{u"p\u20ac", u"q"}), lines);
}

}  // namespace

}  // namespace database_text_iterator_test
