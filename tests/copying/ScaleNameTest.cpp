// The decorated names of copied annotation scales and their inverse.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestText.h"
#include "copying/OdDbScaleMerge.h"

namespace xref_ScaleNameTest {

// Checks that decoratedScaleName and splitDecoratedScaleName undo each other, that names merely
// resembling a decorated one are left whole, and that scalesAreEqual is exact on names but
// tolerant on values. A NameCase row goes through both functions in turn, a SplitCase row through
// the splitter alone.
struct NameCase {
  const char* base;
  bool reference;
  int n;
  const char* name;
};

class DecoratedScaleName : public ::testing::TestWithParam<NameCase> {};

TEST_P(DecoratedScaleName, RoundTrips) {
  const NameCase& c = GetParam();
  const OdString made = decoratedScaleName(OdString(c.base), c.reference, c.n);
  EXPECT_EQ(dbtest::narrow(made), std::string(c.name));
  const OdDbSplitScaleName split = splitDecoratedScaleName(made, OdString(c.reference ? "_XREF" : "_"), c.reference);
  EXPECT_EQ(dbtest::narrow(split.base), std::string(c.base));
  // A non-reference name with n of 1 gets no suffix, so "A" counts as undecorated, while
  // "1:2_XREF" is decorated although it has no number.
  EXPECT_EQ(split.decorated, c.reference || c.n >= 2);
  if (c.n >= 2) {
    // The number in a reference name is n itself, but in the other form it is n - 1: "A_2" gives
    // 2, and 2 + 1 is 3. Names for n of 1 carry no number, and std::stoi throws on text without
    // digits.
    EXPECT_EQ(std::stoi(dbtest::narrow(split.digits)) + (c.reference ? 0 : 1), c.n);
  }
}

INSTANTIATE_TEST_SUITE_P(Names, DecoratedScaleName,
                         ::testing::Values(NameCase{"1:2", true, 1, "1:2_XREF"},
                                           NameCase{"1:2", true, 2, "1:2_XREF(2)"},
                                           NameCase{"1:2", true, 3, "1:2_XREF(3)"}, NameCase{"A", false, 1, "A"},
                                           NameCase{"A", false, 2, "A_1"}, NameCase{"A", false, 3, "A_2"}));

struct SplitCase {
  const char* name;
  bool reference;
  bool decorated;
  const char* base;
};

class SplitScaleName : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitScaleName, FindsTheBase) {
  const SplitCase& c = GetParam();
  const OdDbSplitScaleName split =
      splitDecoratedScaleName(OdString(c.name), OdString(c.reference ? "_XREF" : "_"), c.reference);
  EXPECT_EQ(split.decorated, c.decorated) << c.name;
  // A refused name comes back whole as its own base, suffix-like tail included.
  EXPECT_EQ(dbtest::narrow(split.base), std::string(c.base)) << c.name;
}

// The near misses are an empty base, a missing separator, empty or unopened parentheses, and "_"
// with no number after it.
INSTANTIATE_TEST_SUITE_P(Names, SplitScaleName,
                         ::testing::Values(SplitCase{"1:2", true, false, "1:2"},
                                           SplitCase{"_XREF", true, false, "_XREF"},
                                           SplitCase{"1:2_XREF()", true, false, "1:2_XREF()"},
                                           SplitCase{"1:2_XREF5)", true, false, "1:2_XREF5)"},
                                           SplitCase{"1:2(3)", true, false, "1:2(3)"},
                                           SplitCase{"A_", false, false, "A_"}, SplitCase{"_1", false, false, "_1"},
                                           SplitCase{"A1", false, false, "A1"}));

TEST(ScaleEquality, ComparesNamesExactlyAndValuesWithinATolerance) {
  EXPECT_TRUE(scalesAreEqual(OdString("1:2"), 1.0, 2.0, OdString("1:2"), 1.0, 2.0 + 1e-12));
  EXPECT_FALSE(scalesAreEqual(OdString("1:2"), 1.0, 2.0, OdString("1:2"), 1.0, 2.001));
  EXPECT_FALSE(scalesAreEqual(OdString("1:2"), 1.0, 2.0, OdString("1:2 "), 1.0, 2.0));
}

}  // namespace xref_ScaleNameTest
