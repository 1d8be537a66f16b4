/*
 * Reads text files in two ways and turns lines back into bytes. readTextFilePieces cuts pieces as
 * the bytes arrive; readTextFileLines collects the bytes up to a bound and hands them to
 * textFileLinesOf, which finds the encoding, decodes UTF-16 and splits. textFileBytes goes the
 * other way, from the encoding, mark and line end kept in TextFileLines. Both readers take a read
 * shorter than the buffer as the end or an error, which ferror then tells apart, and the
 * OpenedFile closes the file on every return.
 */
#include "app/TextFilePieces.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/Utf8.h"

namespace {

using OpenedFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// A file opened for reading, or empty with the reason in error.
OpenedFile openForReading(const std::string& path, int& error) {
  error = 0;
  errno = 0;
  OpenedFile file(std::fopen(path.c_str(), "rb"), &std::fclose);
  // Standard C does not require fopen to set errno, so a failure that leaves it 0 still gets a
  // nonzero error.
  if (!file) error = errno ? errno : ENOENT;
  return file;
}

}  // namespace

bool readTextFilePieces(const std::string& path, std::vector<std::string>& pieces, int& error, TextLineEnds lineEnds,
                        std::size_t pieceCharacters) {
  const bool loneReturnEnds = lineEnds == TextLineEnds::kAlsoLoneReturn;
  const OpenedFile file = openForReading(path, error);
  if (!file) return false;
  std::string piece;
  // A CR is held back until the next byte shows whether it belongs to a CR LF, which also works
  // when the two fall into different buffers. With kNewLine, "a\r\r\nb" keeps the first CR and
  // drops the second, giving "a\r" and "b".
  bool pendingReturn = false;
  auto emit = [&] {
    // The cut comes only when a piece is complete, so bytes after a zero byte still count toward
    // pieceCharacters.
    const std::size_t zero = piece.find('\0');
    if (zero != std::string::npos) piece.resize(zero);
    pieces.push_back(std::move(piece));
    piece.clear();
  };
  auto put = [&](char c) {
    if (c == '\n') {
      emit();
      return;
    }
    piece += c;
    // A full piece goes out before the next character is seen. With 1023, a line of 2500
    // characters gives pieces of 1023, 1023 and 454, and a line of exactly 1023 gives a second,
    // empty piece at its line feed.
    if (pieceCharacters != 0 && piece.size() == pieceCharacters) emit();
  };
  char buffer[1 << 16];
  // The loop follows the file's bytes and ends with them.
  for (;;) {
    const std::size_t read = std::fread(buffer, 1, sizeof buffer, file.get());
    for (std::size_t i = 0; i < read; ++i) {
      const char c = buffer[i];
      if (pendingReturn) {
        pendingReturn = false;
        if (c != '\n') put(loneReturnEnds ? '\n' : '\r');
      }
      if (c == '\r') {
        pendingReturn = true;
        continue;
      }
      put(c);
    }
    if (read < sizeof buffer) break;
  }
  if (pendingReturn) put(loneReturnEnds ? '\n' : '\r');
  if (!piece.empty()) emit();
  if (std::ferror(file.get())) {
    error = errno ? errno : EIO;
    return false;
  }
  return true;
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Text without a byte-order mark counts as UTF-32 when its first characters are ASCII each with
// three zero bytes beside it, and as UTF-16 when with one, as those encodings write them.
TextFileLines::Encoding encodingOf(const std::string& bytes, bool& byteOrderMark) {
  byteOrderMark = false;
  const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // The UTF-32 mark begins as the UTF-16 one does.
  if (bytes.size() >= 4) {
    byteOrderMark = true;
    if (byte(0) == 0xFF && byte(1) == 0xFE && byte(2) == 0 && byte(3) == 0)
      return TextFileLines::Encoding::kUtf32LittleEndian;
    if (byte(0) == 0 && byte(1) == 0 && byte(2) == 0xFE && byte(3) == 0xFF)
      return TextFileLines::Encoding::kUtf32BigEndian;
    byteOrderMark = false;
  }
  // At most the first 64 bytes are judged, and at least two whole characters are needed. Each must
  // fit: 61 00 00 00 62 00 00 00 is little-endian, while a single character of 0x80 or above among
  // them rules UTF-32 out.
  const std::size_t quads = std::min<std::size_t>(bytes.size() / 4, 16);
  if (quads >= 2) {
    bool little = true;
    bool big = true;
    for (std::size_t i = 0; i < quads; ++i) {
      const std::size_t at = 4 * i;
      little =
          little && byte(at) != 0 && byte(at) < 0x80 && byte(at + 1) == 0 && byte(at + 2) == 0 && byte(at + 3) == 0;
      big = big && byte(at) == 0 && byte(at + 1) == 0 && byte(at + 2) == 0 && byte(at + 3) != 0 && byte(at + 3) < 0x80;
    }
    if (little) return TextFileLines::Encoding::kUtf32LittleEndian;
    if (big) return TextFileLines::Encoding::kUtf32BigEndian;
  }
  if (bytes.size() >= 2) {
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    byteOrderMark = true;
    if (b0 == 0xFF && b1 == 0xFE) return TextFileLines::Encoding::kUtf16LittleEndian;
    if (b0 == 0xFE && b1 == 0xFF) return TextFileLines::Encoding::kUtf16BigEndian;
    byteOrderMark = false;
  }
  // The same test over at most 32 pairs: 48 00 69 00 is little-endian UTF-16, but 48 00 alone
  // stays kBytes.
  const std::size_t pairs = std::min<std::size_t>(bytes.size() / 2, 32);
  if (pairs < 2) return TextFileLines::Encoding::kBytes;
  bool little = true;
  bool big = true;
  for (std::size_t i = 0; i < pairs; ++i) {
    const char first = bytes[2 * i];
    const char second = bytes[2 * i + 1];
    little = little && second == 0 && first != 0 && static_cast<unsigned char>(first) < 0x80;
    big = big && first == 0 && second != 0 && static_cast<unsigned char>(second) < 0x80;
  }
  if (little) return TextFileLines::Encoding::kUtf16LittleEndian;
  if (big) return TextFileLines::Encoding::kUtf16BigEndian;
  return TextFileLines::Encoding::kBytes;
}

// start must not pass the end of bytes, or the size reserved below would wrap; textFileLinesOf
// passes 2 only after a mark was found.
std::string utf8OfUtf16(const std::string& bytes, std::size_t start, bool littleEndian) {
  std::string out;
  out.reserve(bytes.size() - start);
  auto unit = [&](std::size_t at) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[at]);
    const auto b = static_cast<unsigned char>(bytes[at + 1]);
    return littleEndian ? static_cast<char32_t>(a | (b << 8)) : static_cast<char32_t>((a << 8) | b);
  };
  std::size_t i = start;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. When the second unit is no low
      // surrogate, only the first is replaced and the second is read again by itself.
      if (low >= 0xDC00 && low < 0xE000) {
        appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    appendUtf8(out, c >= 0xD800 && c < 0xE000 ? kReplacement : c);
  }
  // An odd last byte is half a character.
  if (i < bytes.size()) appendUtf8(out, kReplacement);
  return out;
}

void appendUtf16(std::string& out, char32_t c, bool littleEndian) {
  auto put = [&](char32_t u) {
    const char high = static_cast<char>((u >> 8) & 0xFF);
    const char low = static_cast<char>(u & 0xFF);
    out += littleEndian ? low : high;
    out += littleEndian ? high : low;
  };
  if (c >= 0x10000) {
    // The reverse of the joining in utf8OfUtf16: 0x1F600 less 0x10000 is 0xF600, whose upper bits
    // 0x3D give D83D and whose lower ten bits 0x200 give DE00.
    put(0xD800 + ((c - 0x10000) >> 10));
    put(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    put(c);
  }
}

// UTF-8 as UTF-16; a byte that begins no character becomes the replacement character.
std::string utf16OfUtf8(const std::string& text, bool littleEndian) {
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    if (!valid || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
      appendUtf16(out, kReplacement, littleEndian);
      // Only one byte is passed, not the whole length, so that a valid character behind a broken
      // one is kept: E2 82 41 gives two replacement characters and then "A".
      ++i;
      continue;
    }
    appendUtf16(out, c, littleEndian);
    i += length;
  }
  return out;
}

}  // namespace

TextFileLines textFileLinesOf(const std::string& bytes) {
  TextFileLines text;
  text.encoding = encodingOf(bytes, text.utf16ByteOrderMark);
  if (text.encoding == TextFileLines::Encoding::kUtf32LittleEndian ||
      text.encoding == TextFileLines::Encoding::kUtf32BigEndian)
    return text;
  const bool utf16 = text.encoding != TextFileLines::Encoding::kBytes;
  const std::string decoded = utf16 ? utf8OfUtf16(bytes, text.utf16ByteOrderMark ? 2 : 0,
                                                  text.encoding == TextFileLines::Encoding::kUtf16LittleEndian)
                                    : std::string();
  // Text in bytes is split in place without a copy. No UTF-8 mark is looked for, so its three
  // bytes would stay at the start of the first line and be written back with it.
  const std::string& content = utf16 ? decoded : bytes;
  std::size_t size = content.size();
  // Editors of DOS kept a Ctrl-Z as the end of a text file.
  if (size > 0 && content[size - 1] == '\x1A') {
    text.endOfFileMark = true;
    --size;
  }
  bool lineEndSeen = false;
  std::string line;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = content[i];
    if (c != '\n' && c != '\r') {
      line += c;
      continue;
    }
    const bool crlf = c == '\r' && i + 1 < size && content[i + 1] == '\n';
    if (!lineEndSeen) {
      // Later line ends do not change this: "a\r\nb\nc" gives three lines and "\r\n", which
      // textFileBytes then puts after each of them.
      text.lineEnd = crlf ? "\r\n" : std::string(1, c);
      lineEndSeen = true;
    }
    if (crlf) ++i;
    text.lines.push_back(std::move(line));
    line.clear();
  }
  if (!line.empty()) text.lines.push_back(std::move(line));
  return text;
}

bool readTextFileLines(const std::string& path, TextFileLines& text, int& error, std::size_t maxBytes) {
  const OpenedFile file = openForReading(path, error);
  if (!file) return false;
  std::string bytes;
  char buffer[1 << 16];
  // The loop follows the file's bytes and ends with them, or where they pass the bound.
  for (;;) {
    const std::size_t read = std::fread(buffer, 1, sizeof buffer, file.get());
    // bytes never holds more than maxBytes, so the subtraction cannot wrap. With a bound of
    // 100000, a first read of 65536 leaves 34464, and a second of 40000 fails before it is
    // appended.
    if (read > maxBytes - bytes.size()) {
      error = EFBIG;
      return false;
    }
    bytes.append(buffer, read);
    if (read < sizeof buffer) break;
  }
  if (std::ferror(file.get())) {
    error = errno ? errno : EIO;
    return false;
  }
  // Assigned only here, so a failed read leaves the caller's text as it was.
  text = textFileLinesOf(bytes);
  return true;
}

std::string textFileBytes(const TextFileLines& text) {
  std::string utf8;
  for (const std::string& line : text.lines) {
    utf8 += line;
    utf8 += text.lineEnd;
  }
  // Added before the conversion, so that in UTF-16 it becomes a two-byte unit like the rest.
  if (text.endOfFileMark) utf8 += '\x1A';
  if (text.encoding == TextFileLines::Encoding::kBytes) return utf8;
  const bool little = text.encoding == TextFileLines::Encoding::kUtf16LittleEndian;
  std::string out = utf16OfUtf8(utf8, little);
  if (text.utf16ByteOrderMark) out.insert(0, little ? "\xFF\xFE" : "\xFE\xFF", 2);
  return out;
}
