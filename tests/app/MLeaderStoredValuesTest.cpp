// A multileader's stored numbers beside a red line and a blue circle, converted in one folder job:
// a value the text or block the multileader builds refuses is taken as the nearest the text or
// block accepts, a multileader that cannot be drawn is left out and named, and the line and the
// circle are drawn as they are without it in every case.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/FolderJobPictures.h"

namespace app_mleader_stored_values_test {

namespace {

constexpr int kWidth = 96, kHeight = 72;

std::string fixture(const std::string& name) { return apptest::readFile(RASTOVA_FIXTURE_DIR "/app/mleader/" + name); }

// The drawing of the block content reproducer around its multileader (a red line from 0,0 to
// 10,10, a blue circle of radius 3 about 5,5, the multileader style 2C, the text style 29 and the
// block 8C of one circle of radius 0.5), the multileader's record taken out.
struct Around {
  std::string head, tail;
};

const Around& around() {
  static const Around parts = [] {
    const std::string base = fixture("mleader_block_scale_1e-20.dxf");
    std::size_t from = base.find("\nMULTILEADER\n");
    std::size_t to = from == std::string::npos ? from : base.find("\nENDSEC\n", from);
    if (to == std::string::npos) return Around{};
    from = base.rfind('\n', from - 1) + 1;
    to = base.rfind('\n', to - 1) + 1;
    return Around{base.substr(0, from), base.substr(to)};
  }();
  return parts;
}

// A multileader of handle 90 as "code value" pairs (no value holds a blank), all of it in the
// upper left corner of the line's square, away from the line and the circle: text content (a
// masked "Abc") or block content, with one leader line and its arrowhead.
const char* const kTextContent =
    "0 MULTILEADER 5 90 330 17 100 AcDbEntity 8 0 100 AcDbMLeader 270 2 300 CONTEXT_DATA{ "
    "40 1.0 10 1.0 20 9.0 30 0.0 41 0.25 140 0.25 145 0.125 174 1 175 1 176 0 177 0 290 1 304 Abc "
    "11 0.0 21 0.0 31 1.0 340 29 12 1.0 22 9.0 32 0.0 13 1.0 23 0.0 33 0.0 42 0.0 43 0.0 44 0.0 "
    "45 1.0 170 1 90 -1056964608 171 1 172 1 91 -939524096 141 1.5 92 0 291 0 292 1 173 0 293 0 "
    "142 0.0 143 0.0 294 0 295 1 296 0 110 0.0 120 0.0 130 0.0 111 1.0 121 0.0 131 0.0 112 0.0 "
    "122 1.0 132 0.0 297 0 "
    "302 LEADER{ 290 1 291 1 10 0.75 20 8.875 30 0.0 11 1.0 21 0.0 31 0.0 90 0 40 0.25 "
    "304 LEADER_LINE{ 10 0.5 20 7.0 30 0.0 91 0 92 -1056964608 305 } 271 0 303 } 272 9 273 9 301 } "
    "340 2C 90 2147483647 170 1 91 -1056964608 341 25 171 -2 290 1 291 1 41 0.25 42 0.25 172 2 343 29 "
    "173 1 95 1 174 1 175 0 92 -1056964608 292 0 93 -1056964608 10 1.0 20 1.0 30 1.0 43 0.0 176 0 "
    "293 0 294 0 178 0 179 1 45 1.0 271 0 272 9 273 9 295 0";
const char* const kBlockContent =
    "0 MULTILEADER 5 90 330 17 100 AcDbEntity 8 0 100 AcDbMLeader 270 2 300 CONTEXT_DATA{ "
    "40 1.0 10 1.5 20 8.5 30 0.0 41 0.25 140 0.25 145 0.125 174 1 175 1 176 0 177 0 290 0 296 1 341 8C "
    "14 0.0 24 0.0 34 1.0 15 1.5 25 8.5 35 0.0 16 1.0 26 1.0 36 1.0 46 0.0 93 -1056964608 "
    "47 1.0 47 0.0 47 0.0 47 1.5 47 0.0 47 1.0 47 0.0 47 8.5 47 0.0 47 0.0 47 1.0 47 0.0 47 0.0 47 0.0 47 0.0 "
    "47 1.0 110 0.0 120 0.0 130 0.0 111 1.0 121 0.0 131 0.0 112 0.0 122 1.0 132 0.0 297 0 "
    "302 LEADER{ 290 1 291 1 10 0.75 20 8.5 30 0.0 11 1.0 21 0.0 31 0.0 90 0 40 0.25 "
    "304 LEADER_LINE{ 10 0.5 20 7.0 30 0.0 91 0 92 -1056964608 305 } 271 0 303 } 272 9 273 9 301 } "
    "340 2C 90 2147483647 170 1 91 -1056964608 341 25 171 -2 290 1 291 1 41 0.25 42 0.25 172 1 343 29 "
    "173 1 95 1 174 1 175 0 92 -1056964608 292 0 344 8C 93 -1056964608 10 1.0 20 1.0 30 1.0 43 0.0 176 0 "
    "293 0 294 0 178 0 179 1 45 1.0 271 0 272 9 273 9 295 0";

using Group = apptest::StoredGroup;
using apptest::groupsOf;

std::string dxfOf(const std::vector<Group>& groups) { return apptest::dxfOf(around().head, groups, around().tail); }

bool holdsReal(int code) { return (code >= 10 && code <= 59) || (code >= 110 && code <= 149); }
bool holdsInteger(int code) {
  return (code >= 90 && code <= 99) || (code >= 170 && code <= 179) || (code >= 270 && code <= 279);
}

// Every real group takes values far and not finite.
const std::vector<std::string> kEveryReal = {"-1e300", "1e300", "inf", "nan"};

// The values beyond what the text, block or leader a group goes to takes, by group code (a code
// names one thing in the content and another in the leaders or the entity's own groups; each
// place takes the code's values): line spacing and mask scale outside their ranges, heights,
// sizes and scales of 0, below 0 or next to 0, zero vectors, flow directions, attachments and
// kinds that are none, indexes and colours at the ends of their types. Positions take none: a
// position of its own moves the multileader where the file says.
const std::map<int, std::vector<std::string>>& refusedValues() {
  static const std::map<int, std::vector<std::string>> values = [] {
    std::map<int, std::vector<std::string>> v;
    const std::vector<std::string> sizes = {"0", "-0.1", "1e-20"};
    for (int code : {40, 41, 145}) v[code] = sizes;
    v[140] = {"0", "-0.1", "1e-20", "1e100"};
    v[42] = {"-0.1", "7"};
    v[43] = {"-1", "7"};
    v[44] = {"-1"};
    v[46] = {"7"};
    v[45] = {"0.2", "4.5", "0", "-1"};
    v[141] = {"100", "0.5", "0", "-1", "-1.1"};
    for (int code : {16, 26, 36}) v[code] = {"1e-20", "0", "-1e-20", "1e100"};
    for (int code : {11, 21, 31, 13, 23, 33, 14, 24, 34, 110, 111, 112, 120, 121, 122, 130, 131, 132}) v[code] = {"0"};
    v[47] = {"0"};
    v[170] = {"0", "3", "-1"};
    v[171] = {"0", "4", "-1"};
    v[172] = {"0", "2", "4", "6", "-1"};
    v[173] = {"1", "2", "3", "-1"};
    for (int code : {95, 174, 175, 176, 177, 178, 179, 271, 272, 273}) v[code] = {"-1", "0", "11", "32767"};
    for (int code : {90, 91, 92, 93}) v[code] = {"-1", "2147483647", "-2147483648"};
    return v;
  }();
  return values;
}

constexpr int kTextHeightGroup = 12;  // the content's 41 of kTextContent

struct Case {
  const char* content;
  int group;  // place among the content's groups; -1 the multileader as it stands, -2 none
  std::string value;
  std::string file;
  int code() const { return groupsOf(content)[group].code; }
  bool finite() const { return value != "inf" && value != "nan"; }
  // A number that places or sizes the multileader where it stands beyond the line's square.
  bool far() const { return finite() && std::fabs(std::stod(value)) >= 1e99; }
  // The content's text height not above 0 leaves the text the height of a new text, the
  // drawing's text size, which is larger than the multileader's own here.
  bool newTextHeight() const {
    return content == kTextContent && group == kTextHeightGroup && !(std::stod(value) > 1e-10);
  }
  std::string describe() const {
    return std::string(content == kTextContent ? "text" : "block") + " content, group " + std::to_string(code()) +
           " (#" + std::to_string(group) + ") = " + value;
  }
};

}  // namespace

// The reproducers: a text line spacing of 4.5 draws as its control of 1 (one line of text: the
// spacing is not seen), a block content scale of 1e-20 as a block reference takes a scale it
// refuses (1.0, as its control of 1), and a root index of 2147483647 gives a marker without an
// overflow and draws as the control. None of them is named: each is drawn.
TEST(MLeaderStoredValues, TheReproducersDrawAsTheirControls) {
  apptest::ScratchFolder folder;
  const std::map<std::string, std::string> controls = {
      {"mleader_line_spacing_4_5", "mleader_line_spacing_1"},
      {"mleader_root_index_2147483647", "mleader_line_spacing_1"},
      {"mleader_block_scale_1e-20", "mleader_block_scale_1"},
  };
  std::vector<std::string> names;
  for (const std::string name : {"mleader_line_spacing_1", "mleader_line_spacing_4_5", "mleader_root_index_2147483647",
                                 "mleader_block_scale_1e-20"}) {
    apptest::writeFile(folder / ("in/" + name + ".dxf"), fixture(name + ".dxf"));
    names.push_back(name);
  }
  std::string scaled = fixture("mleader_block_scale_1e-20.dxf");
  for (std::size_t at = scaled.find("1e-20"); at != std::string::npos; at = scaled.find("1e-20"))
    scaled.replace(at, 5, "1.0");
  apptest::writeFile(folder / "in/mleader_block_scale_1.dxf", scaled);
  names.push_back("mleader_block_scale_1");
  std::string log;
  const std::map<std::string, apptest::FolderPicture> pictures =
      apptest::convertFolder(folder, names, log, apptest::FolderJob{160, 120});
  for (const auto& [name, control] : controls) {
    SCOPED_TRACE(name);
    const apptest::FolderPicture& picture = pictures.at(name);
    const apptest::FolderPicture& expected = pictures.at(control);
    ASSERT_TRUE(picture.image && expected.image) << log;
    ASSERT_GT(expected.inkedCount(), 400);
    EXPECT_LE(picture.differing(expected), 3);
    EXPECT_EQ(picture.warnings, "");
  }
}

// A multileader whose style handle names a layer takes the current style, as a new one does: it is
// drawn as with its own (the current one) and its link is named.
TEST(MLeaderStoredValues, AMultileaderWhoseStyleIsALayerTakesTheCurrentStyle) {
  apptest::ScratchFolder folder;
  const std::string control = dxfOf(groupsOf(kTextContent));
  std::string text = control;
  const std::size_t style = text.find("340\n2C\n");
  ASSERT_NE(style, std::string::npos);
  text.replace(style, 7, "340\n27\n");  // layer "0"
  apptest::writeFile(folder / "in/style_is_a_layer.dxf", text);
  apptest::writeFile(folder / "in/control.dxf", control);
  std::string log;
  const std::map<std::string, apptest::FolderPicture> pictures =
      apptest::convertFolder(folder, {"style_is_a_layer", "control"}, log, apptest::FolderJob{kWidth, kHeight});
  const apptest::FolderPicture& picture = pictures.at("style_is_a_layer");
  ASSERT_TRUE(picture.image && pictures.at("control").image) << log;
  EXPECT_LE(picture.differing(pictures.at("control")), 3);
  EXPECT_EQ(picture.warnings,
            "Warning: 1 link that names no record of the kind it needs is dropped: multileader style link of "
            "MULTILEADER (handle 90): names LAYER (handle 27)\n");
}

// Every number of the multileader in turn, text content and block content.
TEST(MLeaderStoredValues, EveryNumberDrawsTheMultileaderOrNamesItAndKeepsTheLineAndTheCircle) {
  ASSERT_FALSE(around().head.empty());
  std::vector<Case> cases = {
      {kTextContent, -2, "", "plain"}, {kTextContent, -1, "", "text_as_is"}, {kBlockContent, -1, "", "block_as_is"}};
  for (const char* content : {kTextContent, kBlockContent}) {
    const std::vector<Group> groups = groupsOf(content);
    for (int i = 0; i < static_cast<int>(groups.size()); ++i) {
      const int code = groups[i].code;
      std::vector<std::string> values;
      if (holdsReal(code)) values = kEveryReal;
      const auto refused = refusedValues().find(code);
      if (refused != refusedValues().end() && (holdsReal(code) || holdsInteger(code)))
        values.insert(values.end(), refused->second.begin(), refused->second.end());
      for (std::size_t v = 0; v < values.size(); ++v)
        cases.push_back(
            {content, i, values[v],
             std::string(content == kTextContent ? "t" : "b") + std::to_string(i) + "_" + std::to_string(v)});
    }
  }
  apptest::ScratchFolder folder;
  std::vector<std::string> names;
  for (const Case& c : cases) {
    std::vector<Group> groups = groupsOf(c.content);
    if (c.group >= 0) groups[c.group].value = c.value;
    apptest::writeFile(folder / ("in/" + c.file + ".dxf"),
                       c.group == -2 ? around().head + around().tail : dxfOf(groups));
    names.push_back(c.file);
  }
  std::string log;
  const std::map<std::string, apptest::FolderPicture> pictures =
      apptest::convertFolder(folder, names, log, apptest::FolderJob{kWidth, kHeight});
  const apptest::FolderPicture& plain = pictures.at("plain");
  ASSERT_TRUE(plain.image) << log.substr(0, 2000);
  for (const char* asIs : {"text_as_is", "block_as_is"}) {
    ASSERT_TRUE(pictures.at(asIs).image) << asIs;
    EXPECT_GT(pictures.at(asIs).missing(plain) + pictures.at(asIs).differing(plain), 20) << asIs << " draws nothing";
    EXPECT_LE(pictures.at(asIs).missing(plain), 2) << asIs;
    EXPECT_EQ(pictures.at(asIs).warnings, "") << asIs;
  }
  ASSERT_EQ(groupsOf(kTextContent)[kTextHeightGroup].code, 41);
  const std::string named = "MULTILEADER (handle 90)";
  for (const Case& c : cases) {
    if (c.group < 0) continue;
    SCOPED_TRACE(c.describe());
    const apptest::FolderPicture& picture = pictures.at(c.file);
    ASSERT_TRUE(picture.image) << "no picture";
    EXPECT_GT(picture.inkedCount(), 0) << "the picture is blank";
    const bool leftOut = picture.warnings.find(named) != std::string::npos;
    if (!c.finite()) {
      EXPECT_TRUE(leftOut) << picture.warnings;
    }
    // A multileader placed or sized far beyond the square moves the zoom: it lies where the file
    // says. Every other one leaves the line and the circle where they are drawn alone.
    if ((c.far() || c.newTextHeight()) && !leftOut) continue;
    EXPECT_LE(picture.missing(plain), 2) << "the line and the circle move";
    if (!leftOut) {
      EXPECT_GT(picture.differing(plain), 3) << "the multileader is not drawn and not named";
    }
  }
}

}  // namespace app_mleader_stored_values_test
