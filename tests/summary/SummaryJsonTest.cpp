#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "tools/summary/DrawingSummary.h"
#include "tools/summary/SummaryJson.h"

namespace summary_summary_json_test {

TEST(SummaryJsonTest, ReadsWhatItWrites) {
  const std::string text =
      R"({"version": "AC1015", "extmin": [-2680430.068109198, 1e-300, 0], "layers": {"0": {"off": false,)"
      R"( "name": "a\"b\\c\u00e9\ud83d\ude00"}}, "empty": {}, "list": [], "n": null})";
  SummaryJson value = SummaryJson::parse(text);
  ASSERT_NE(value.find("extmin"), nullptr);
  EXPECT_EQ(value.find("extmin")->items()[0].asNumber(), -2680430.068109198);
  EXPECT_EQ(value.find("layers")->find("0")->find("name")->asString(), "a\"b\\c\xC3\xA9\xF0\x9F\x98\x80");
  SummaryJson again = SummaryJson::parse(value.write());
  EXPECT_EQ(again.write(), value.write());
  EXPECT_TRUE(compareSummaries(value, again).empty());
}

TEST(SummaryJsonTest, RefusesMalformedText) {
  for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "\"open", "tru", "{} x", "[\"\\u12\"]"}) {
    EXPECT_THROW(SummaryJson::parse(bad), std::runtime_error) << bad;
  }
  // Deep nesting is refused, not recursed into without end.
  EXPECT_THROW(SummaryJson::parse(std::string(100000, '[')), std::runtime_error);
}

TEST(SummaryJsonTest, ComparisonFollowsTheSummaryRules) {
  SummaryJson expected =
      SummaryJson::parse(R"({"extmin": [1000000, 2, 3], "insunits": 4, "blocks": {"*MODEL_SPACE": {"LINE": 3}}})");
  struct Case {
    const char* actual;
    std::size_t differences;
  } cases[] = {
      // Extents are relative, other fields may be added by the tool.
      {R"({"extmin": [1000000.5, 2, 3], "insunits": 4, "blocks": {"*MODEL_SPACE": {"LINE": 3}}, "more": 1})", 0},
      {R"({"extmin": [1000002, 2, 3], "insunits": 4, "blocks": {"*MODEL_SPACE": {"LINE": 3}}})", 1},
      // Other numbers compare exactly.
      {R"({"extmin": [1000000, 2, 3], "insunits": 5, "blocks": {"*MODEL_SPACE": {"LINE": 3}}})", 1},
      // A count too many, an entity kind or a block not expected, a missing field.
      {R"({"extmin": [1000000, 2, 3], "insunits": 4, "blocks": {"*MODEL_SPACE": {"LINE": 3, "ARC": 1}}})", 1},
      {R"({"extmin": [1000000, 2, 3], "insunits": 4, "blocks": {"*MODEL_SPACE": {"LINE": 3}, "B": {}}})", 1},
      {R"({"insunits": 4, "blocks": {"*MODEL_SPACE": {"LINE": 3}}})", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compareSummaries(expected, SummaryJson::parse(c.actual)).size(), c.differences) << c.actual;
  }
}

// An object of 100,000 members (a drawing with as many layers) builds, writes and reads back with
// every member in its place; members are found by name, not by a walk of the object.
TEST(SummaryJsonTest, LargeObjectsKeepTheirOrder) {
  constexpr int kCount = 100000;
  SummaryJson layers = SummaryJson::object();
  for (int i = 0; i < kCount; ++i) layers.set('L' + std::to_string(i), SummaryJson::number(i));
  layers.set("L7", SummaryJson::string("replaced"));  // a name set again keeps its place
  const SummaryJson back = SummaryJson::parse(layers.write());
  ASSERT_EQ(back.members().size(), static_cast<std::size_t>(kCount));
  EXPECT_EQ(back.members()[7].first, "L7");
  EXPECT_EQ(back.find("L7")->asString(), "replaced");
  EXPECT_EQ(back.members().back().first, "L99999");
  EXPECT_EQ(back.find("L99999")->asNumber(), 99999);
}

// The text of numbers: integral values as integers, others in their shortest round-trip form.
TEST(SummaryJsonTest, NumberTexts) {
  SummaryJson list = SummaryJson::array();
  for (double v : {2.0, -3.0, 1000000.0, 0.5, -2680430.068109198, 1e-300}) list.append(SummaryJson::number(v));
  list.append(SummaryJson::number(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(list.write(), "[\n  2,\n  -3,\n  1000000,\n  0.5,\n  -2680430.068109198,\n  1e-300,\n  null\n]\n");
}

// The layout and escapes of the text: nested and empty containers, a name set again in a small
// object, quotes, backslashes and control characters escaped, UTF-8 as it is, a bad byte replaced.
TEST(SummaryJsonTest, WrittenText) {
  SummaryJson value = SummaryJson::object();
  value.set("a\"b", SummaryJson::string("x\\y\x01\n\t\xC3\xA9\x7F"));
  value.set("empty", SummaryJson::object());
  value.set("list", SummaryJson::array());
  SummaryJson nested = SummaryJson::object();
  nested.set("t", SummaryJson::boolean(true));
  nested.set("n", SummaryJson());
  nested.set("bad", SummaryJson::string("\xFF!"));
  nested.set("k", SummaryJson::string("first"));
  nested.set("k", SummaryJson::string("second"));
  SummaryJson list = SummaryJson::array();
  list.append(SummaryJson::number(1));
  list.append(SummaryJson::array());
  SummaryJson inner = SummaryJson::object();
  inner.set("z", SummaryJson::number(0.25));
  list.append(std::move(inner));
  nested.set("arr", std::move(list));
  value.set("nested", std::move(nested));
  EXPECT_EQ(value.write(),
            "{\n  \"a\\\"b\": \"x\\\\y\\u0001\\n\\t\xC3\xA9\x7F\",\n  \"empty\": {},\n  \"list\": [],\n"
            "  \"nested\": {\n    \"t\": true,\n    \"n\": null,\n    \"bad\": \"\xEF\xBF\xBD!\",\n"
            "    \"k\": \"second\",\n    \"arr\": [\n      1,\n      [],\n      {\n        \"z\": 0.25\n      }\n"
            "    ]\n  }\n}\n");
  EXPECT_EQ(value.find("nested")->find("k")->asString(), "second");
}

}  // namespace summary_summary_json_test
