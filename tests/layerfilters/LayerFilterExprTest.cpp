// Layer filter expressions: parsing, left-to-right grouping, the property texts and the texts built
// for older filter records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestText.h"
#include "layerfilters/OdLyLayerFilterExpr.h"

namespace xref_LayerFilterExprTest {

OdLyLayerProperties walls() {
  OdLyLayerProperties p;
  p.name = OdString("WALLS-EXT");
  p.linetype = OdString("DASHED");
  // Matches the text 0.20, so the number counts hundredths of the written value; doors() with 5
  // matches 0.05 but not 0.5.
  p.lineweight = 20;
  p.colorText = OdString("1");
  p.plotStyleName = OdString("Normal");
  p.locked = true;
  return p;
}

OdLyLayerProperties doors() {
  OdLyLayerProperties p;
  p.name = OdString("DOORS");
  p.linetype = OdString("Continuous");
  p.lineweight = 5;
  // Commas in a pattern separate alternatives, so an exact pattern for this text has to escape
  // them with back-quotes; a plain 255,0,0 asks for 255 or 0 and does not match.
  p.colorText = OdString("255,0,0");
  p.frozen = true;
  p.off = true;
  return p;
}

// When parses is false the two accept flags are not looked at.
struct ExprCase {
  const char* name;
  const char* text;
  bool parses;
  bool acceptsWalls;
  bool acceptsDoors;
};

class FilterExpression : public ::testing::TestWithParam<ExprCase> {};

TEST_P(FilterExpression, ParsesAndSelects) {
  const ExprCase& c = GetParam();
  OdLyBoolExprImpl expr;
  const OdResult result = parseFilterExpression(OdString(c.text), expr.conjunctions());
  ASSERT_EQ(result == eOk, c.parses) << c.text;
  if (!c.parses) {
    EXPECT_EQ(result, eInvalidInput);
    // A refused text must not leave the terms read before the error in the list, or a caller could
    // evaluate half an expression.
    EXPECT_TRUE(expr.conjunctions().empty());
    return;
  }
  EXPECT_EQ(expr.evaluateFor(walls()), c.acceptsWalls) << c.text;
  EXPECT_EQ(expr.evaluateFor(doors()), c.acceptsDoors) << c.text;
}

// For WALLS-EXT the left_to_right case goes (false OR true) AND false, which rejects it because
// walls() is not off; for DOORS it goes (true OR false) AND true. Terms on an unknown property,
// viewport terms without a viewport and a text without == hold for both layers. Matching ignores
// case, as dash* finds DASHED.
INSTANTIATE_TEST_SUITE_P(
    Texts, FilterExpression,
    ::testing::Values(
        ExprCase{"name_wildcard", "NAME==\"WALL*\"", true, true, false},
        ExprCase{"alternatives", "NAME==\"DOOR*,WALLS-EXT\"", true, true, true},
        ExprCase{"and", "NAME==\"*\" AND LOCKED==\"True\"", true, true, false},
        ExprCase{"lower_case_words", "NAME==\"D*\" or frozen==\"False\"", true, true, true},
        ExprCase{"left_to_right", "NAME==\"DOORS\" OR NAME==\"WALLS-EXT\" AND OFF==\"True\"", true, false, true},
        ExprCase{"grouped", "NAME==\"DOORS\" OR (NAME==\"WALLS-EXT\" AND OFF==\"True\")", true, false, true},
        ExprCase{"or_then_group_without_blank", "NAME==\"X\" OR(NAME==\"DOORS\")", true, false, true},
        ExprCase{"paren_inside_quotes", "NAME==\"A(B\" OR COLOR==\"1\"", true, true, false},
        ExprCase{"true_colour_quoted_commas", "COLOR==\"255`,0`,0\"", true, false, true},
        ExprCase{"commas_are_alternatives", "COLOR==\"255,0,0\"", true, false, false},
        ExprCase{"linetype", "LINETYPE==\"dash*\"", true, true, false},
        ExprCase{"lineweight_short", "LINEWEIGHT==\"0.2\"", true, true, false},
        ExprCase{"lineweight_full", "LINEWEIGHT==\"0.20\"", true, true, false},
        ExprCase{"lineweight_small", "LINEWEIGHT==\"0.05\"", true, false, true},
        ExprCase{"lineweight_not_tenfold", "LINEWEIGHT==\"0.5\"", true, false, false},
        ExprCase{"unknown_property_holds", "USED==\"True\"", true, true, true},
        ExprCase{"viewport_term_without_viewport", "VPFROZEN==\"True\"", true, true, true},
        ExprCase{"no_equals", "\"WALLS\"", true, true, true},
        ExprCase{"empty_group_parts", "((NAME==\"DOORS\"))", true, false, true},
        ExprCase{"unbalanced", "(NAME==\"DOORS\"", false, false, false},
        ExprCase{"missing_quote", "NAME==\"DOORS", false, false, false},
        ExprCase{"other_word", "NAME==\"A\" XOR NAME==\"B\"", false, false, false},
        ExprCase{"blanks_only", "   ", false, false, false},
        ExprCase{"dangling_and", "NAME==\"A\" AND", false, false, false}),
    [](const ::testing::TestParamInfo<ExprCase>& info) { return std::string(info.param.name); });

TEST(FilterExpressionDepth, DeepNestingIsRefusedNotOverflowed) {
  // The parentheses balance, so the refusal has to come from a limit on depth. A parser that
  // recursed without one could exhaust the stack on 100000 groups.
  std::string text(100000, '(');
  text += "NAME==\"A\"";
  text += std::string(100000, ')');
  std::vector<OdLyAndExprImpl> list;
  EXPECT_EQ(parseFilterExpression(OdString(text.c_str()), list), eInvalidInput);
}

struct OlderCase {
  const char* name;
  OdLyOlderFilter filter;
  const char* expected;
};

class OlderFilter : public ::testing::TestWithParam<OlderCase> {};

TEST_P(OlderFilter, BuildsTheExpressionText) {
  const OlderCase& c = GetParam();
  EXPECT_EQ(dbtest::narrow(expressionFromOlderFilter(c.filter)), std::string(c.expected));
  // What is built parses again.
  std::vector<OdLyAndExprImpl> list;
  // An empty text stands for a filter without conditions. It is not parsed back, since the parser
  // refuses a text without terms, as the blanks_only case shows.
  if (*c.expected) {
    EXPECT_EQ(parseFilterExpression(expressionFromOlderFilter(c.filter), list), eOk);
  }
}

// The linetype and plot style lists are left unset and add no term to the expected texts.
OdLyOlderFilter older(const char* names, const char* colors, const char* weights, OdUInt16 flags) {
  OdLyOlderFilter f;
  f.names = OdString(names);
  f.colors = OdString(colors);
  f.lineweights = OdString(weights);
  f.stateFlags = flags;
  return f;
}

// A star and an empty list give no term, one value gives a plain term, and several are split at
// commas, stripped of quotes and joined with OR in parentheses, which keeps them one operand
// beside any AND terms. The unit is cut from 0.25 mm, leaving the bare number that LINEWEIGHT
// terms are written with.
INSTANTIATE_TEST_SUITE_P(Records, OlderFilter,
                         ::testing::Values(OlderCase{"all_stars", older("*", "*", "", 0), ""},
                                           OlderCase{"one_name", older("WALL*", "", "", 0), "NAME==\"WALL*\""},
                                           OlderCase{"two_names_quoted", older("A,\"B\"", "", "", 0),
                                                     "(NAME==\"A\" OR NAME==\"B\")"},
                                           OlderCase{"states", older("", "", "", 0x0001 | 0x0002 | 0x0004),
                                                     "OFF==\"True\" AND FROZEN==\"True\""},
                                           OlderCase{"weights_drop_units", older("", "1", "0.25 mm", 0x0400),
                                                     "COLOR==\"1\" AND PLOTTABLE==\"True\" AND LINEWEIGHT==\"0.25\""}),
                         [](const ::testing::TestParamInfo<OlderCase>& info) { return std::string(info.param.name); });

}  // namespace xref_LayerFilterExprTest
