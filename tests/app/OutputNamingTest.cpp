// Names of the files a batch writes: layout names cleaned for a file name, and claims that never
// give one name twice.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/OutputNaming.h"

namespace app_output_naming_test {

namespace {

TEST(LayoutFileNames, WhatCannotStandInAFileNameIsRemoved) {
  struct Case {
    const char* layout;
    const char* part;
  };
  const Case cases[] = {
      {"Layout1", "Layout1"},
      {"Model", "Model"},
      {"Plan A-1 (north)", "Plan A-1 (north)"},
      {"../../etc/passwd", "etcpasswd"},
      {"..\\..\\escape", "escape"},
      {"a/b\\c", "abc"},
      // Removing one ".." cannot leave another.
      {"x...y", "x.y"},
      {"x....y", "xy"},
      {"....", ""},
      {"A:B*C?D\"E<F>G|H", "ABCDEFGH"},
      {"tab\there\nnew", "tabherenew"},
      {"  .hidden. ", "hidden"},
      {"Grundriß Ébene", "Grundriß Ébene"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    EXPECT_EQ(layoutFileNamePart(c.layout), c.part);
  }
  EXPECT_EQ(layoutOutputBase("/out/plan", "Layout1", 1), "/out/plan_Layout1");
  EXPECT_EQ(layoutOutputBase("/out/plan.rev", "Model", 0), "/out/plan.rev_Model");
  // A name that cleans to nothing still names a file of its own.
  EXPECT_EQ(layoutOutputBase("/out/plan", "/..", 2), "/out/plan_Layout3");
}

// A file name longer than a folder may hold is cut, its folder kept and no UTF-8 character cut in
// two, with room for the extension and a batch's number.
TEST(LayoutFileNames, ALongNameIsCutToWhatAFileNameHolds) {
  const std::string folder = "/out/" + std::string(300, 'f') + "/";
  EXPECT_EQ(fittedOutputBase(folder + "plan_Layout1"), folder + "plan_Layout1");
  const std::string fitted = fittedOutputBase(folder + "plan_" + std::string(300, 'L'));
  EXPECT_EQ(fitted, folder + "plan_" + std::string(243 - 5, 'L'));
  // Two-byte characters: the cut falls before the one it would split.
  const std::string wide = fittedOutputBase("plan_" + std::string(1, 'x') + [] {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "\xC3\xA9";
    return text;
  }());
  EXPECT_EQ(wide.size(), 242u);
  EXPECT_EQ(shortenedNote("a", "a"), "");
  EXPECT_EQ(shortenedNote("abc", "ab"), "\tnamed ab since abc is longer than a file name may be");
}

TEST(BatchNameClaims, NoNameIsGivenTwice) {
  BatchOutputNames names;
  struct Step {
    std::vector<std::string> candidates;
    const char* given;
  };
  const Step steps[] = {
      {{"out/a", "out/a.dwg"}, "out/a"},
      {{"out/a", "out/a.dxf"}, "out/a.dxf"},
      {{"out/sub/a", "out/sub/a.dwg"}, "out/sub/a"},
      // Both taken: the last is numbered.
      {{"out/a", "out/a.dxf"}, "out/a.dxf_2"},
      {{"out/a", "out/a.dxf"}, "out/a.dxf_3"},
      {{"out/a.dxf_2"}, "out/a.dxf_2_2"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.given);
    EXPECT_EQ(names.claim(step.candidates), step.given);
    EXPECT_TRUE(names.taken(step.given));
  }
  EXPECT_EQ(renamedNote("out/a", "out/a"), "");
  EXPECT_NE(renamedNote("out/a", "out/a.dxf").find("named out/a.dxf since out/a"), std::string::npos);
  names.clear();
  EXPECT_EQ(names.claim({"out/a"}), "out/a");
}

}  // namespace

}  // namespace app_output_naming_test
