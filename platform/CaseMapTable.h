#pragma once
// The generated case tables: pairs sorted by their first unit.

struct CaseMapPair {
  char16_t from;
  char16_t to;
};

extern const CaseMapPair caseMapUpperPairs[];
extern const unsigned caseMapUpperPairsCount;
extern const CaseMapPair caseMapLowerPairs[];
extern const unsigned caseMapLowerPairsCount;
