/*
 * Maps single UTF-16 units to upper or lower case and orders texts by their upper-cased units.
 * ASCII is handled by arithmetic and everything else by a binary search in the generated pair
 * tables, so the comparison and the upper-casing functions agree on each unit.
 */
#include "platform/CaseMap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/CaseMapTable.h"

namespace {

// The binary search needs the pairs sorted by their first unit. A unit without a pair comes back
// unchanged.
char16_t lookUp(const CaseMapPair* pairs, unsigned count, char16_t unit) {
  const CaseMapPair* end = pairs + count;
  const CaseMapPair* hit =
      std::lower_bound(pairs, end, unit, [](const CaseMapPair& p, char16_t u) { return p.from < u; });
  return hit != end && hit->from == unit ? hit->to : unit;
}

inline char16_t upperOf(char16_t unit) {
  if (unit < 0x80) return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 0x20) : unit;
  return lookUp(caseMapUpperPairs, caseMapUpperPairsCount, unit);
}

}  // namespace

char16_t caseMapToUpper(char16_t unit) { return upperOf(unit); }

char16_t caseMapToLower(char16_t unit) {
  if (unit < 0x80) return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 0x20) : unit;
  return lookUp(caseMapLowerPairs, caseMapLowerPairsCount, unit);
}

void caseMapUpperInPlace(char16_t* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) text[i] = caseMapToUpper(text[i]);
}

void caseMapLowerInPlace(char16_t* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) text[i] = caseMapToLower(text[i]);
}

int compareIgnoringCaseUnits(const char16_t* a, std::size_t aLength, const char16_t* b, std::size_t bLength) {
  // Dictionaries of class and variable names compare this way on every insert and lookup at
  // start-up: equal units (the common prefixes) need no mapping, ASCII needs no table.
  const std::size_t n = std::min(aLength, bLength);
  // Skips equal blocks of four units, eight bytes at a time; memcpy avoids any alignment demand on
  // the texts. The first differing block ends this loop with i at its start, and the next loop
  // goes on unit by unit.
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    std::uint64_t wa;
    std::uint64_t wb;
    std::memcpy(&wa, a + i, sizeof wa);
    std::memcpy(&wb, b + i, sizeof wb);
    if (wa != wb) break;
  }
  for (; i < n; ++i) {
    if (a[i] == b[i]) continue;
    const char16_t ua = upperOf(a[i]);
    const char16_t ub = upperOf(b[i]);
    // Upper-casing decides the order of punctuation: "_" (0x5F) sorts after "a", which compares as
    // 0x41.
    if (ua != ub) return ua < ub ? -1 : 1;
  }
  if (aLength == bLength) return 0;
  return aLength < bLength ? -1 : 1;
}

int compareIgnoringCaseText(const char16_t* a, const char16_t* b) {
  std::size_t aLength = 0;
  std::size_t bLength = 0;
  if (a) {
    while (a[aLength]) ++aLength;
  }
  if (b) {
    while (b[bLength]) ++bLength;
  }
  return compareIgnoringCaseUnits(a, aLength, b, bLength);
}
