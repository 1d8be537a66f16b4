/*
 * Checks UTF-16 case mapping on single units, then on whole buffers, then in comparisons that
 * ignore case. The expected values are written out by hand, so a wrong table entry cannot agree
 * with itself. A separate test holds both mapping tables to a strict ascending order.
 */
#include "platform/CaseMap.h"

#include <gtest/gtest.h>

#include "platform/CaseMapTable.h"

namespace platform_case_map_test {

namespace {

// Each unit is mapped in both directions, so one already in the wanted case must map to itself:
// 0x00C9 stays 0x00C9 upward and becomes 0x00E9 downward.
struct CaseCase {
  char16_t unit;
  char16_t upper;
  char16_t lower;
};

TEST(CaseMapTest, SimpleOneToOneMappings) {
  const CaseCase cases[] = {
      {u'a', u'A', u'a'},       {u'Z', u'Z', u'z'},       {u'1', u'1', u'1'},
      {u'_', u'_', u'_'},       {0x00E9, 0x00C9, 0x00E9},  // e acute
      {0x00C9, 0x00C9, 0x00E9}, {0x00FF, 0x0178, 0x00FF},  // y diaeresis upper-cases outside Latin-1
      {0x00DF, 0x00DF, 0x00DF},  // sharp s has no one-unit upper case
      {0x03C3, 0x03A3, 0x03C3},  // Greek sigma
      {0x0436, 0x0416, 0x0436},  // Cyrillic zhe
      {0xFF41, 0xFF21, 0xFF41},  // full-width a
      {0xD800, 0xD800, 0xD800},  // surrogates stay
      {0x4E2D, 0x4E2D, 0x4E2D},
  };
  for (const CaseCase& c : cases) {
    EXPECT_EQ(caseMapToUpper(c.unit), c.upper) << std::hex << unsigned(c.unit);
    EXPECT_EQ(caseMapToLower(c.unit), c.lower) << std::hex << unsigned(c.unit);
  }
}

TEST(CaseMapTest, TablesAreSortedForTheSearch) {
  const struct {
    const CaseMapPair* pairs;
    unsigned count;
  } tables[] = {{caseMapUpperPairs, caseMapUpperPairsCount}, {caseMapLowerPairs, caseMapLowerPairsCount}};
  for (const auto& t : tables) {
    ASSERT_GT(t.count, 0u);
    // Strict less-than rejects duplicate keys as well as disorder. The count check above keeps an
    // empty table from passing without a comparison.
    for (unsigned i = 1; i < t.count; ++i) {
      ASSERT_LT(t.pairs[i - 1].from, t.pairs[i].from) << i;
    }
  }
}

TEST(CaseMapTest, InPlaceMapping) {
  char16_t text[] = u"Stra\u00DFe \u00E9t\u00C9";
  // The count covers nine of the ten units, up to the t; the last one is upper case already.
  caseMapUpperInPlace(text, 9);
  EXPECT_EQ(std::u16string(text), u"STRA\u00DFE \u00C9T\u00C9");
  caseMapLowerInPlace(text, 4);  // only the first four units
  EXPECT_EQ(std::u16string(text), u"stra\u00DFE \u00C9T\u00C9");
}

struct CompareCase {
  const char16_t* a;
  const char16_t* b;
  int expected;
};

TEST(CaseMapTest, CompareUpperCasesThenComparesUnits) {
  const CompareCase cases[] = {
      {u"ByLayer", u"BYLAYER", 0},
      {u"abc", u"abd", -1},
      {u"ab", u"ABC", -1},
      {u"ABC", u"ab", 1},
      {u"\u00C9cole", u"\u00E9COLE", 0},
      {u"_", u"a", 1},  // 'a' compares as 'A' (0x41), below '_' (0x5F)
      {u"[", u"b", 1},
      {u"stra\u00DFe", u"STRASSE", 1},  // no expansion of sharp s
      {u"", u"", 0},
      {nullptr, u"", 0},
      {nullptr, u"a", -1},
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(compareIgnoringCaseText(c.a, c.b), c.expected);
    // Swapping the operands must flip the sign, while equal texts stay at 0.
    EXPECT_EQ(compareIgnoringCaseText(c.b, c.a), -c.expected);
  }
}

TEST(CaseMapTest, CountedCompareSeesEmbeddedZeros) {
  const char16_t a[] = {u'a', 0, u'b'};
  const char16_t b[] = {u'A', 0, u'C'};
  // Past the zero, b compares as B (0x42), below C (0x43). A comparison that stopped at the zero
  // would answer 0 here too.
  EXPECT_EQ(compareIgnoringCaseUnits(a, 3, b, 3), -1);
  EXPECT_EQ(compareIgnoringCaseUnits(a, 2, b, 2), 0);
}

}  // namespace

}  // namespace platform_case_map_test
