#pragma once
// Case mapping of UTF-16 code units and the case-insensitive comparison (stands in for CharUpperW,
// CharLowerW and CompareStringW with NORM_IGNORECASE).
//
// The mappings are the simple one-to-one mappings of the Basic Multilingual Plane, from a generated
// table. Surrogates and units without a one-unit mapping map to themselves.

#include <cstddef>

char16_t caseMapToUpper(char16_t unit);
char16_t caseMapToLower(char16_t unit);

// Upper-cases / lower-cases the units in place.
void caseMapUpperInPlace(char16_t* text, std::size_t length);
void caseMapLowerInPlace(char16_t* text, std::size_t length);

// The one case-insensitive comparison: both units upper-cased, then compared as unsigned 16-bit
// values; a text that is a prefix of the other is the smaller. Returns -1, 0 or 1.
int compareIgnoringCaseUnits(const char16_t* a, std::size_t aLength, const char16_t* b, std::size_t bLength);
// The same on zero-terminated texts; null counts as empty.
int compareIgnoringCaseText(const char16_t* a, const char16_t* b);
