#pragma once
// Upper bounds of the length of printf-style output, from one walk over the format and its
// arguments: what a caller needs to size a buffer before it formats into it.
//
// Ordinary characters and "%%" count 2 in a wide format, 1 in a narrow one; "#" adds 2; a text
// conversion counts its text's length (6 for a null pointer, at least 1), a character 2, both cut
// to the precision when one is given and raised to the width; integers and "p" count the larger
// of 32 and width + precision, "e", "E", "g" and "G" the larger of 128 and width + precision, "f"
// the larger of 128 and precision + 319; "n" counts 0; any other conversion letter counts 0 and
// takes no argument. "*" takes a width or a precision from the next int argument.

#include <cstdarg>
#include <cstddef>

#include "runtime/base/OdTypes.h"

class FormatArg;

// The bytes of the arguments the walk took go to argumentBytes when it is given: 4 for an int or
// a character, 8 for a 64-bit integer ("I64" or "ll") or a double, a pointer's size for a text,
// "p" and "n". The list is read through a copy; the caller's list is not advanced.
int estimateWideFormatLength(const OdChar* format, va_list args, std::size_t* argumentBytes = nullptr);
int estimateNarrowFormatLength(const char* format, va_list args, std::size_t* argumentBytes = nullptr);

// The same over the typed arguments of the checked formatting front end; an argument of another
// kind than its conversion counts as a null text or a zero.
int estimateWideFormatLength(const OdChar* format, const FormatArg* args, std::size_t count);
int estimateNarrowFormatLength(const char* format, const FormatArg* args, std::size_t count);
