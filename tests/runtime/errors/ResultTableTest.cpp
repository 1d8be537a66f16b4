/*
 * Spot-checks the result message table, indexed directly by code, at both ends, for shared texts
 * and for exact spacing.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/errors/OdResult.h"

namespace runtime_result_table_test {

namespace {

std::u16string text(int code) { return resultMessageTable[code]; }

TEST(ResultTable, EndsAndSharedTexts) {
  EXPECT_EQ(text(0), u"No error");
  EXPECT_EQ(text(837), u"Modeling operation error:\n%ls");
  EXPECT_EQ(text(eInvalidIndex), u"Invalid index");
  // Texts shared by two codes.
  EXPECT_EQ(text(81), text(330));
  EXPECT_EQ(text(548), text(551));
}

TEST(ResultTable, PaddedAndSpacedTexts) {
  // Lengths include spaces, so trimming a padded text would fail here.
  EXPECT_EQ(text(344).size(), 27u);
  EXPECT_EQ(text(364).size(), 27u);
  EXPECT_EQ(text(365).size(), 31u);
  EXPECT_EQ(text(391).size(), 31u);
  EXPECT_EQ(text(392), u"Valid URL");
  EXPECT_EQ(text(827), u"Database conversion : ");
  EXPECT_EQ(text(834).substr(0, 3), u"  (");
}

}  // namespace

}  // namespace runtime_result_table_test
