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
