#pragma once
// Text files of the converter (settings, the off layers list) read as the C library reads them in
// text mode with a line buffer of 1024 bytes: a carriage return before a line feed is dropped, a
// line of more than 1023 characters arrives in pieces of 1023, and each piece loses its line feed.
// A piece ends at a zero byte.

#include <string>
#include <vector>

inline constexpr std::size_t kTextPieceCharacters = 1023;

// False, with the errno value, when the file cannot be opened or read; the pieces read until a read
// error are kept.
// How a lone CR is taken: kept in the text, or as a line end as well (files of older Mac systems).
enum class TextLineEnds { kNewLine, kAlsoLoneReturn };
// A piece length of 0 reads whole lines, however long (the caller bounds the file's size).
bool readTextFilePieces(const std::string& path, std::vector<std::string>& pieces, int& error,
                        TextLineEnds lineEnds = TextLineEnds::kNewLine,
                        std::size_t pieceCharacters = kTextPieceCharacters);

// A whole text file as its lines, kept so that it can be written back as it was: zero bytes stay in
// the lines; UTF-16 text (with or without a byte-order mark) is converted to UTF-8 and written back
// as UTF-16; the line end of the file's first line is the one lines written back get. UTF-32 text
// is told apart but not read: it has no lines.
struct TextFileLines {
  enum class Encoding { kBytes, kUtf16LittleEndian, kUtf16BigEndian, kUtf32LittleEndian, kUtf32BigEndian };
  std::vector<std::string> lines;
  Encoding encoding = Encoding::kBytes;
  bool utf16ByteOrderMark = false;
  // "\n", "\r\n" or "\r".
  std::string lineEnd = "\n";
  // The file ends with a DOS end-of-file mark (Ctrl-Z), which is no part of its lines.
  bool endOfFileMark = false;
};
// The file's bytes split into lines (a CR LF, a LF and a lone CR each end one); a final Ctrl-Z is the
// end of the file. False, with the
// errno value, when the file cannot be opened or read, or holds more than maxBytes (EFBIG).
bool readTextFileLines(const std::string& path, TextFileLines& text, int& error, std::size_t maxBytes);
// The same from bytes in memory.
TextFileLines textFileLinesOf(const std::string& bytes);
// The lines as the file's bytes: each line followed by the line end, in the file's encoding.
std::string textFileBytes(const TextFileLines& text);
