#pragma once
// The one UTF-16 to UTF-8 encoder of the tree. Every other folder encodes through it, so that a
// lone surrogate is written one way everywhere a text stays in the program: as the three bytes of
// its unit, which the engine's UTF-8 decoder gives back as that unit, so that a text of a drawing
// loses nothing on its way through. Text that leaves the program (a log line, a picture's name, a
// summary) is valid UTF-8: a lone surrogate there is U+FFFD.

#include <string>
#include <string_view>

// How a lone surrogate is written: as the three bytes of its unit (only the text-file reader
// replaces them, as it reads), or, for the units 0xDC80 to 0xDCFF, as the raw byte they carry:
// decodeFileName puts a byte that starts no UTF-8 sequence there, and a file name gives it back to
// the system unchanged; or as U+FFFD, for text shown outside the program.
enum class Utf8LoneSurrogates { kThreeBytes, kFileNameBytes, kReplaced };

// The code point's bytes; one beyond U+10FFFF is written as U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

// The units' bytes, a surrogate pair as one code point of four bytes.
void appendUtf8(std::string& out, std::u16string_view units, Utf8LoneSurrogates lone = Utf8LoneSurrogates::kThreeBytes);
std::string utf8Of(std::u16string_view units, Utf8LoneSurrogates lone = Utf8LoneSurrogates::kThreeBytes);
