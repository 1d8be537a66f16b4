// The DXF groups of a multileader, group by group: the order and the version gates of what is
// written, and what the reader makes of absent, repeated, unknown and misplaced groups.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbAsciiDxfFilerImpl.h"
#include "mleader/OdDbMLeader.h"
#include "mleader/OdDbMLeaderContextData.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "runtime/errors/OdError.h"
#include "tests/mleader/MLeaderTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DxfTestSupport.h"
#include "tests/support/OlderVersionSaves.h"
#include "tools/summary/DrawingSummary.h"

namespace entities_mleader_dxf_groups_test {

namespace {

// A line of the text without the line end the filer writes.
bool nextLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  // getline drops only the line feed, so the carriage return of a CR LF ending is still there to
  // remove.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// The group codes of ASCII DXF text, one pair of lines each, joined by spaces.
std::string codesOf(const std::string& text) {
  std::istringstream in(text);
  std::string code, value, out;
  // Code and value are read as a pair, so a number inside a value is never taken for a code. A
  // last code without a value line is dropped.
  while (nextLine(in, code) && nextLine(in, value)) {
    if (!out.empty()) out += ' ';
    // stoi skips the blanks that pad a code, so "  0" comes out as "0". A code line that holds no
    // number throws and fails the test.
    out += std::to_string(std::stoi(code));
  }
  return out;
}

// The value of the n-th group with that code, or "" when there is none.
std::string valueOf(const std::string& text, int wanted, int nth = 0) {
  std::istringstream in(text);
  std::string code, value;
  // The count goes down only on a matching code, because the && evaluates nth-- last. With nth = 1
  // the first match is passed over and the second returned.
  while (nextLine(in, code) && nextLine(in, value))
    if (std::stoi(code) == wanted && nth-- == 0) return value;
  return "";
}

// Gives the tests one well-filled multileader and the two directions of DXF traffic: written()
// runs a writer into a string at a chosen version, and readOwnFields() runs the entity's reader
// over such a string. Both tie their filer to the fixture's database, so the ids the groups name
// belong to that database.
class MLeaderDxfGroupsTest : public NewDatabaseFixture {
 protected:
  // Text content with two column heights, one root of one line whose own type, colour and weight
  // are overrides, an arrowhead entry and a block attribute.
  OdDbMLeaderPtr textLeader() {
    OdDbMLeaderPtr leader = OdDbMLeader::createObject();
    OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
    mleadertest::addRoot(self->m_context, OdGePoint3d(10, 5, 0), OdGeVector3d(1, 0, 0), 2.0,
                         {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 5, 0)});
    MLeaderLine& line = self->m_context.m_roots[0].lines[0];
    line.leaderLineType = 2;
    line.color.setColorIndexValue(3);
    line.lineWeight = 35;
    // The flags say which of the line's fields count as overrides, so the bits have to match the
    // three fields set above. Fields left at their defaults have no bit here.
    line.overrideFlags = kLineOverrideType | kLineOverrideColor | kLineOverrideWeight;
    // The cast holds only because the kind asked for in the same call is the text kind.
    auto* text = static_cast<MLContent_Text*>(self->m_context.setContentKind(kMLeaderMTextContent));
    text->m_contents = OdString(OD_T("NOTE"));
    text->m_columnHeights.append(3.0);
    text->m_columnHeights.append(4.0);
    // The entity keeps its content type apart from the context's content kind, so both are set to
    // agree.
    self->m_contentType = kMLeaderMTextContent;
    // The model space record serves as a non-null id that is present in every new database. With
    // this id and a size of zero, the expected codes hold a 342 and no 42.
    self->m_arrowheadId = m_db->idOfModelSpace();
    self->m_arrowSize = 0.0;
    // One default entry is enough to bring out the 94 345 pair, and the one attribute below brings
    // out 330 177 44 302.
    self->m_arrowEntries.append(MLeaderArrowEntry());
    MLeaderBlockAttribute attribute;
    attribute.text = OdString(OD_T("A-1"));
    self->m_blockAttributes.append(attribute);
    return leader;
  }

  // The caller hands in the write call, so the same helper serves the entity's own fields and a
  // scale's record. The filer has to be pointed at memory before the call, and the text is fetched
  // after it.
  std::string written(const std::function<void(OdDbDxfFiler*)>& write, int version) {
    dxftest::Ascii out(version, m_db.get());
    out.writeToMemory();
    write(out.filer.get());
    return out.written();
  }

  // The entity's own groups read from the text, at the version, into a new multileader.
  struct Read {
    OdDbMLeaderPtr leader = OdDbMLeader::createObject();
    OdResult result = eOk;
    OdUInt32 miscounts = 0;
    OdDbMLeaderImpl* self() const { return OdDbMLeaderImpl::getImpl(leader.get()); }
  };
  Read readOwnFields(const std::string& groups, int version) {
    // The end marker gives the reader a group 0 to stop at. The string is declared before the
    // filer, so it outlives it.
    std::string bytes = groups + "  0\nEOF\n";
    dxftest::Ascii in(version, m_db.get());
    in.readFrom(bytes);
    Read read;
    // The result is kept and not checked here, since one of the cases expects the read to fail.
    read.result = read.self()->readDxfOwnFields(in.filer.get());
    read.miscounts = in.filer->takeMiscounts();
    return read;
  }
};

// The smallest wrapped context: its scale and no content or roots.
const std::string kEmptyContext = dxftest::items({{300, "CONTEXT_DATA{"}, {40, "1.0"}, {301, "}"}});

TEST_F(MLeaderDxfGroupsTest, EntityGroupsAreWrittenInTheirOrderAndVersions) {
  // The two 144 groups are the two column heights of the text. The second 302 onward is the root,
  // and the two 10 20 30 triples after the last 304 are its line's two vertices, followed by the
  // line's index in 91.
  const std::string context27 =
      "300 40 10 20 30 41 140 145 174 175 176 177 290 304 11 21 31 340 12 22 32 13 23 33 42 43 44 45 170 90 171 "
      "172 91 141 92 291 292 173 293 142 143 294 144 144 295 296 110 120 130 111 121 131 112 122 132 297 302 290 "
      "291 10 20 30 11 21 31 90 40 304 10 20 30 10 20 30 91";
  // The line's defaults (linetype, arrowhead size and id, flags as the line keeps them) are left out.
  const std::string lineOverrides = " 170 92 171 93";
  // These follow the 301 that closes the context. There is no 344, because no content block is
  // set; 94 345 is the single arrowhead entry, and 330 177 44 302 the single block attribute.
  const std::string entity =
      " 340 90 170 91 341 171 290 291 41 342 172 343 173 95 174 175 92 292 93 10 20 30 43 176 293 94 345 330 177 44 "
      "302 294 178 179 45";
  // The 2004 and 2007 forms are the same. The 2010 form puts a 270 in front, adds the line's
  // overrides, a 271 at the end of the root and 272 273 at the end of the context, and closes the
  // entity with 271 272 273. The 2013 form adds one 295 to that.
  struct Case {
    int version;
    std::string codes;
  } cases[] = {
      {OdDb::kDwgVersionR2004, context27 + " 305 303 301" + entity},
      {OdDb::kDwgVersionR2007, context27 + " 305 303 301" + entity},
      {OdDb::kDwgVersionR2010,
       "270 " + context27 + lineOverrides + " 305 271 303 272 273 301" + entity + " 271 272 273"},
      {OdDb::kDwgVersionR2013,
       "270 " + context27 + lineOverrides + " 305 271 303 272 273 301" + entity + " 271 272 273 295"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OdDbMLeaderPtr leader = textLeader();
    const std::string text =
        written([&](OdDbDxfFiler* f) { OdDbMLeaderImpl::getImpl(leader.get())->writeDxfOwnFields(f); }, c.version);
    EXPECT_EQ(codesOf(text), c.codes);
    EXPECT_EQ(valueOf(text, 300), "CONTEXT_DATA{");
    EXPECT_EQ(valueOf(text, 302), "LEADER{");
    // The first 304 carries the text content "NOTE", so the line's opening is the second one, at
    // index 1.
    EXPECT_EQ(valueOf(text, 304, 1), "LEADER_LINE{");
    // The line's colour (after the text's transparency) is a raw value: method byte 0xC3, index 3.
    if (c.version > OdDb::kDwgVersionR2007) {
      // The group holds a signed 32-bit number, so 0xC3000003 is written as -1023410173, which the
      // cast reproduces. Up to 2007 the context has only one 92, and the second one found would be
      // the entity's own, hence the version check.
      EXPECT_EQ(std::stol(valueOf(text, 92, 1)), OdInt32(0xC3000003u));
    }
  }
}

// The counterpart of the text case: the content is a block, there are no roots, arrowhead entries
// or attributes, and the groups that belong to those must be missing.
TEST_F(MLeaderDxfGroupsTest, BlockContentAndNoArrowheadWriteTheirGroups) {
  OdDbMLeaderPtr leader = OdDbMLeader::createObject();
  OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
  self->m_context.setContentKind(kMLeaderBlockContent);
  self->m_blockContentId = m_db->idOfModelSpace();
  // A size without an arrowhead id turns the choice of the text case round: 42 is expected after
  // 41, and 342 is not.
  self->m_arrowSize = 2.5;
  const std::string text = written([&](OdDbDxfFiler* f) { self->writeDxfOwnFields(f); }, OdDb::kDwgVersionR2007);
  std::string transform;
  // The block's transform is a 4 by 4 matrix, written as sixteen groups of the same code.
  for (int i = 0; i < 16; ++i) transform += " 47";
  // After 290 comes 296 at once, with none of the text groups between them, and the block's own
  // groups follow up to the transform. The content block's id shows up again among the entity's
  // groups, as the 344 between 292 and 93.
  EXPECT_EQ(codesOf(text), "300 40 10 20 30 41 140 145 174 175 176 177 290 296 341 14 24 34 15 25 35 16 26 36 46 93" +
                               transform +
                               " 110 120 130 111 121 131 112 122 132 297 301 340 90 170 91 341 171 290 291 41 42 172 "
                               "343 173 95 174 175 92 292 344 93 10 20 30 43 176 293 294 178 179 45");
}

// Each case is a run of groups behind a context, with the result, the state and the number of
// miscounts the reader should leave. Most rows end in a check of the fields, which runs only when
// the read succeeded.
TEST_F(MLeaderDxfGroupsTest, OwnGroupsReadInAnyOrderAndPassOverWhatTheyDoNotKnow) {
  // Colours travel as signed decimals, so the raw value goes through a signed 32-bit cast before
  // it is printed.
  const std::string lineColor = std::to_string(OdInt32(0xC3000005u));
  const std::string textColor = std::to_string(OdInt32(0xC4000001u));
  struct Case {
    const char* name;
    int version;
    std::string groups;
    OdResult result;
    std::function<void(const OdDbMLeaderImpl&)> check;
    OdUInt32 miscounts;
  } cases[] = {
      {"the 2010 form must start with its class version", OdDb::kDwgVersionR2010, kEmptyContext, eInvalidInput,
       [](const OdDbMLeaderImpl&) {}, 0},
      {"older files have none and read the newer groups all the same", OdDb::kDwgVersionR2007,
       kEmptyContext + dxftest::items({{271, "1"}, {272, "2"}, {273, "4"}, {295, "1"}}), eOk,
       [](const OdDbMLeaderImpl& s) {
         EXPECT_EQ(s.m_textAttachmentDirection, 1);
         EXPECT_EQ(s.m_context.m_bottomAttachment, 2);
         EXPECT_EQ(s.m_context.m_topAttachment, 4);
         EXPECT_TRUE(s.m_flag295);
       },
       0},
      {"colours by their method byte, low half of 95, sign of 171, the last of a repeated group",
       OdDb::kDwgVersionR2007,
       kEmptyContext + dxftest::items({{91, lineColor.c_str()},
                                       {92, textColor.c_str()},
                                       {93, "5"},
                                       {95, "65541"},
                                       {171, "-3"},
                                       {41, "1.5"},
                                       {460, "7"},
                                       {41, "2.5"}}),
       eOk,
       [](const OdDbMLeaderImpl& s) {
         EXPECT_EQ(s.m_leaderLineColor.rawValue(), 0xC3000005u);
         // The method byte 0xC4 given in 92, and the zero method byte of the plain 5 given in 93,
         // both end as 0xC0000000, which is ByLayer. Only the line colour, with 0xC3, keeps its
         // index.
         EXPECT_EQ(s.m_textColor.rawValue(), 0xC0000000u);
         EXPECT_EQ(s.m_blockColor.rawValue(), 0xC0000000u);
         // 65541 is 65536 + 5, so the low sixteen bits give 5. The entity's 95 lands in the
         // context, not in a field of the entity.
         EXPECT_EQ(s.m_context.m_textRightAttachment, 5);
         EXPECT_EQ(s.m_leaderLineWeight, -3);
         // 41 comes twice, with an unknown 460 between; the later 2.5 replaces 1.5.
         EXPECT_DOUBLE_EQ(s.m_landingLength, 2.5);
       },
       0},
      {"each arrowhead entry takes the 345 after it", OdDb::kDwgVersionR2007,
       kEmptyContext + dxftest::items({{345, "14"}, {94, "1"}, {345, "15"}, {94, "0"}}), eOk,
       [](const OdDbMLeaderImpl& s) {
         // The first 345 comes before any 94 and makes no entry. The 94 of value 1 takes the 345
         // after it, and the last 94 has none, so its id stays null.
         ASSERT_EQ(s.m_arrowEntries.length(), 2u);
         EXPECT_TRUE(s.m_arrowEntries[0].entryFlag);
         EXPECT_FALSE(s.m_arrowEntries[0].arrowheadId.isNull());
         EXPECT_FALSE(s.m_arrowEntries[1].entryFlag);
         EXPECT_TRUE(s.m_arrowEntries[1].arrowheadId.isNull());
       },
       0},
      {"a block attribute passes over a group of no record", OdDb::kDwgVersionR2007,
       kEmptyContext + dxftest::items({{330, "14"}, {460, "1"}, {44, "2.5"}, {177, "3"}, {302, "TAG"}, {294, "1"}}),
       eOk,
       [](const OdDbMLeaderImpl& s) {
         // The 330 opens the attribute, and 44, 177 and 302 fill it in any order, with the 460
         // ignored. Having all its values it counts no miscount, and the 294 after it goes to the
         // entity.
         ASSERT_EQ(s.m_blockAttributes.length(), 1u);
         EXPECT_DOUBLE_EQ(s.m_blockAttributes[0].width, 2.5);
         EXPECT_EQ(s.m_blockAttributes[0].uiIndex, 3);
         EXPECT_EQ(mleadertest::narrow(s.m_blockAttributes[0].text), "TAG");
         EXPECT_TRUE(s.m_textDirectionNegative);
       },
       0},
      {"one of the entity's own groups ends an attribute short of its values", OdDb::kDwgVersionR2007,
       kEmptyContext +
           dxftest::items({{330, "14"}, {177, "4"}, {294, "1"}, {330, "15"}, {302, "B"}, {44, "1"}, {177, "2"}}),
       eOk,
       [](const OdDbMLeaderImpl& s) {
         ASSERT_EQ(s.m_blockAttributes.length(), 2u);
         EXPECT_EQ(s.m_blockAttributes[0].uiIndex, 4);
         // The 294 comes while the first attribute still lacks its 302 and 44. The attribute is
         // kept with what it has, the 294 is still read as the entity's, and the shortfall is the
         // one miscount expected.
         EXPECT_TRUE(s.m_blockAttributes[0].text.isEmpty());
         EXPECT_TRUE(s.m_textDirectionNegative);
         EXPECT_EQ(mleadertest::narrow(s.m_blockAttributes[1].text), "B");
         EXPECT_EQ(s.m_blockAttributes[1].uiIndex, 2);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read read = readOwnFields(c.groups, c.version);
    EXPECT_EQ(read.result, c.result);
    if (read.result == eOk) c.check(*read.self());
    EXPECT_EQ(read.miscounts, c.miscounts);
  }
}

TEST_F(MLeaderDxfGroupsTest, ContextGroupsFollowTheirBlocks) {
  std::string transform;
  // Each value is its own position, 0 to 15, so the place of an entry in the matrix can be told
  // from its number.
  for (int i = 0; i < 16; ++i) transform += "47\n" + std::to_string(i) + "\n";
  struct Case {
    const char* name;
    std::string groups;
    std::function<void(const OdDbMLeaderAnnotContextImpl&)> check;
    OdUInt32 miscounts;
  } cases[] = {
      {"after a root only the two attachments are the context's",
       dxftest::items({{300, "CONTEXT_DATA{"},
                       {40, "2.0"},
                       {302, "LEADER{"},
                       {90, "3"},
                       {304, "LEADER_LINE{"},
                       {10, "1"},
                       {20, "1"},
                       {30, "0"},
                       {305, "}"},
                       {271, "1"},
                       {303, "}"},
                       {40, "9.0"},
                       {10, "7"},
                       {20, "7"},
                       {30, "7"},
                       {272, "2"},
                       {273, "4"},
                       {301, "}"}}),
       [](const OdDbMLeaderAnnotContextImpl& c) {
         EXPECT_DOUBLE_EQ(c.m_overallScale, 2.0);
         // The 40 and the 10 20 30 behind the closed root are passed over, so the scale stays 2.0
         // rather than 9.0 and the base point keeps its default.
         EXPECT_EQ(c.m_contentBasePoint, OdGePoint3d());
         EXPECT_EQ(c.m_bottomAttachment, 2);
         EXPECT_EQ(c.m_topAttachment, 4);
         ASSERT_EQ(c.m_roots.length(), 1u);
         EXPECT_EQ(c.m_roots[0].attachmentDirection, 1);
         ASSERT_EQ(c.m_roots[0].lines.length(), 1u);
         // The line takes this from the 90 of the root it sits in; no group of the line sets it.
         EXPECT_EQ(c.m_roots[0].lines[0].rootIndex, 3);
       },
       0},
      {"break points are dropped, a line after a closed root joins it, a root opens inside a line",
       dxftest::items({{300, "CONTEXT_DATA{"},
                       {40, "1.0"},
                       {302, "LEADER{"},
                       {90, "1"},
                       {12, "5"},
                       {22, "5"},
                       {32, "0"},
                       {13, "6"},
                       {23, "6"},
                       {33, "0"},
                       {10, "8"},
                       {20, "8"},
                       {30, "0"},
                       {304, "LEADER_LINE{"},
                       {10, "1"},
                       {20, "2"},
                       {30, "0"},
                       {11, "3"},
                       {21, "3"},
                       {31, "0"},
                       {12, "4"},
                       {22, "4"},
                       {32, "0"},
                       {90, "77"},
                       {91, "5"},
                       {305, "}"},
                       {303, "}"},
                       {304, "LEADER_LINE{"},
                       {91, "6"},
                       {302, "LEADER{"},
                       {90, "2"},
                       {303, "}"},
                       {301, "}"}}),
       [](const OdDbMLeaderAnnotContextImpl& c) {
         ASSERT_EQ(c.m_roots.length(), 2u);
         // The 12 and 13 points in front of the 10 leave no trace, and the root's point is still
         // read after them.
         EXPECT_EQ(c.m_roots[0].connectionPoint, OdGePoint3d(8, 8, 0));
         ASSERT_EQ(c.m_roots[0].lines.length(), 2u);
         // Only the 10 20 30 point is a vertex; the 11 and 12 points are break points and are
         // dropped, as is the line's 90 of value 77.
         ASSERT_EQ(c.m_roots[0].lines[0].vertices.length(), 1u);
         EXPECT_EQ(c.m_roots[0].lines[0].vertices[0], OdGePoint3d(1, 2, 0));
         EXPECT_EQ(c.m_roots[0].lines[0].lineIndex, 5);
         // The 304 that follows the closed root adds its line to the last root. That line is never
         // closed by a 305: the next 302 ends it and opens the second root.
         EXPECT_EQ(c.m_roots[0].lines[1].lineIndex, 6);
         EXPECT_EQ(c.m_roots[1].index, 2);
       },
       0},
      {"in a root any 302 opens another root; after it a 302 of another text is passed over",
       dxftest::items({{300, "CONTEXT_DATA{"},
                       {40, "1.0"},
                       {302, "LEADER{"},
                       {90, "1"},
                       {302, "OTHER"},
                       {90, "2"},
                       {304, "LEADER_LINE{"},
                       {305, "}"},
                       {303, "}"},
                       {302, "OTHER"},
                       {301, "}"}}),
       [](const OdDbMLeaderAnnotContextImpl& c) {
         // The first "OTHER" stands inside an open root and makes the second one. The later
         // "OTHER" comes after the 303 and adds nothing, so the count stays at two.
         ASSERT_EQ(c.m_roots.length(), 2u);
         EXPECT_EQ(c.m_roots[0].index, 1);
         EXPECT_EQ(c.m_roots[1].index, 2);
         EXPECT_EQ(c.m_roots[1].lines.length(), 1u);
       },
       0},
      {"a line of no overrides reads the record's defaults",
       dxftest::items({{300, "CONTEXT_DATA{"},
                       {40, "1.0"},
                       {302, "LEADER{"},
                       {304, "LEADER_LINE{"},
                       {305, "}"},
                       {303, "}"},
                       {301, "}"}}),
       [](const OdDbMLeaderAnnotContextImpl& c) {
         ASSERT_EQ(c.m_roots.length(), 1u);
         ASSERT_EQ(c.m_roots[0].lines.length(), 1u);
         const MLeaderLine& line = c.m_roots[0].lines[0];
         // These are the values a line holds when it has no override groups: 0xC1000000 is the
         // colour ByBlock, and -2 the line weight ByBlock.
         EXPECT_EQ(line.leaderLineType, 1);
         EXPECT_EQ(line.color.rawValue(), 0xC1000000u);
         EXPECT_EQ(line.lineWeight, -2);
         EXPECT_EQ(line.overrideFlags, 0u);
       },
       0},
      {"text groups pass over a group of no record and end at 296",
       dxftest::items({{300, "CONTEXT_DATA{"},
                       {40, "1.0"},
                       {290, "1"},
                       {304, "A\\PB"},
                       {144, "2"},
                       {460, "1"},
                       {144, "3"},
                       {296, "0"},
                       {110, "1"},
                       {120, "2"},
                       {130, "3"},
                       {301, "}"}}),
       [](const OdDbMLeaderAnnotContextImpl& c) {
         ASSERT_NE(c.textContent(), nullptr);
         EXPECT_EQ(c.m_contentKind, kMLeaderMTextContent);
         EXPECT_EQ(mleadertest::narrow(c.textContent()->m_contents), "A\\PB");
         // Both 144 groups are collected although the unknown 460 stands between them.
         EXPECT_EQ(c.textContent()->m_columnHeights.length(), 2u);
         EXPECT_EQ(c.m_planeOrigin, OdGePoint3d(1, 2, 3));
       },
       0},
      {"no text: the text groups are none of the context's",
       dxftest::items({{300, "CONTEXT_DATA{"},
                       {40, "1.0"},
                       {290, "0"},
                       {304, "A"},
                       {12, "4"},
                       {22, "4"},
                       {32, "4"},
                       {296, "0"},
                       {301, "}"}}),
       [](const OdDbMLeaderAnnotContextImpl& c) {
         // With 290 at 0 the 304 opens neither a text nor a leader line, and the 12 22 32 after it
         // is skipped as well.
         EXPECT_EQ(c.m_contentKind, kMLeaderNoContent);
         EXPECT_EQ(c.textContent(), nullptr);
         EXPECT_FALSE(c.m_hasText);
       },
       0},
      {"block groups pass over a group of no record",
       dxftest::items({{300, "CONTEXT_DATA{"},
                       {40, "1.0"},
                       {290, "0"},
                       {296, "1"},
                       {15, "5"},
                       {25, "6"},
                       {35, "0"},
                       {460, "1"},
                       {46, "0.5"}}) +
           transform + dxftest::items({{110, "1"}, {120, "2"}, {130, "3"}, {301, "}"}}),
       [](const OdDbMLeaderAnnotContextImpl& c) {
         ASSERT_NE(c.blockContent(), nullptr);
         EXPECT_EQ(c.blockContent()->m_location, OdGePoint3d(5, 6, 0));
         EXPECT_DOUBLE_EQ(c.blockContent()->m_rotation, 0.5);
         // The last of the sixteen values, 15, has to end in the last entry, which shows that none
         // was lost or shifted.
         EXPECT_DOUBLE_EQ(c.blockContent()->m_transform.entry[3][3], 15.0);
         EXPECT_EQ(c.m_planeOrigin, OdGePoint3d(1, 2, 3));
       },
       0},
      {"a block short of its transform ends at the context's next group",
       dxftest::items({{300, "CONTEXT_DATA{"},
                       {40, "1.0"},
                       {296, "1"},
                       {46, "0.5"},
                       {47, "2"},
                       {110, "1"},
                       {120, "2"},
                       {130, "3"},
                       {297, "1"},
                       {301, "}"}}),
       [](const OdDbMLeaderAnnotContextImpl& c) {
         ASSERT_NE(c.blockContent(), nullptr);
         // Only one of the sixteen 47 groups is there, and it fills the first entry. The 110 ends
         // the block and is itself read as the context's, and the missing values count as one
         // miscount.
         EXPECT_DOUBLE_EQ(c.blockContent()->m_transform.entry[0][0], 2.0);
         EXPECT_EQ(c.m_planeOrigin, OdGePoint3d(1, 2, 3));
         EXPECT_TRUE(c.m_normalReversed);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = c.groups + "  0\nEOF\n";
    dxftest::Ascii in(OdDb::kDwgVersionR2010, m_db.get());
    in.readFrom(bytes);
    OdDbMLeaderAnnotContextImpl context;
    // The context is read directly, with no entity round it. The bytes therefore start at the 300
    // without a 270, even in the 2010 form, since that group belongs to the entity.
    EXPECT_EQ(context.readDxfContext(in.filer.get(), false), eOk);
    c.check(context);
    EXPECT_EQ(in.filer->takeMiscounts(), c.miscounts);
  }
}

// A line whose colour is ByLayer writes no colour of its own and reads back ByBlock, the line's
// default; every other override comes back.
TEST_F(MLeaderDxfGroupsTest, LineOverridesComeBackButAByLayerColour) {
  OdDbMLeaderPtr leader = textLeader();
  // This refers into the leader's own context, so the leader has to stay alive until the flags are
  // compared at the end.
  MLeaderLine& line = OdDbMLeaderImpl::getImpl(leader.get())->m_context.m_roots[0].lines[0];
  line.color = OdCmColor::constructWithMethod(0xC0);
  std::string text = written([&](OdDbDxfFiler* f) { OdDbMLeaderImpl::getImpl(leader.get())->writeDxfOwnFields(f); },
                             OdDb::kDwgVersionR2010);
  // The 92 that would stand between 170 and 171 is missing, while the 93 with the flags is still
  // written.
  EXPECT_NE(codesOf(text).find(" 91 170 171 93 305 "), std::string::npos);
  const Read read = readOwnFields(text, OdDb::kDwgVersionR2010);
  ASSERT_EQ(read.result, eOk);
  const MLeaderLine& back = read.self()->m_context.m_roots[0].lines[0];
  EXPECT_EQ(back.color.rawValue(), 0xC1000000u);
  EXPECT_EQ(back.leaderLineType, 2);
  EXPECT_EQ(back.lineWeight, 35);
  // The colour's bit comes back set although no colour group was written, because the flags travel
  // in a group of their own.
  EXPECT_EQ(back.overrideFlags, line.overrideFlags);
  EXPECT_EQ(read.self()->m_blockAttributes.length(), 1u);
  EXPECT_EQ(read.self()->m_arrowEntries.length(), 1u);
  EXPECT_EQ(read.self()->m_context.textContent()->m_columnHeights.length(), 2u);
}

// A scale's record holds its context bare in files of the 2010 form on, enclosed before them unless
// the save keeps no fidelity data; each form reads back at its version.
TEST_F(MLeaderDxfGroupsTest, ScaleRecordsEncloseTheirContextInOlderFiles) {
  struct Case {
    int version;
    OdInt16 fidelity;
    bool wrapped;
  } cases[] = {
      {OdDb::kDwgVersionR2007, 1, true},
      {OdDb::kDwgVersionR2007, 0, false},
      {OdDb::kDwgVersionR2010, 1, false},
      {OdDb::kDwgVersionR2013, 1, false},
  };
  dbtest::ScopedHost hosted(m_db.get(), true);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.version << " fidelity " << c.fidelity);
    // The setting has to be in place before the record is written, since it decides the form of
    // the 2007 record: enclosed at 1, bare at 0.
    hosted.host.setSAVEFIDELITY(c.fidelity);
    OdDbMLeaderObjectContextDataPtr record = OdDbMLeaderObjectContextData::createObject();
    OdDbMLeaderAnnotContextImpl& context = record->context();
    context.m_overallScale = 2.0;
    mleadertest::addRoot(context, OdGePoint3d(3, 3, 0), OdGeVector3d(1, 0, 0), 1.0, {OdGePoint3d(0, 0, 0)});
    std::string text = written([&](OdDbDxfFiler* f) { record->writeDxfRecordFields(f); }, c.version);
    const std::string codes = codesOf(text);
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test.
    EXPECT_EQ(codes.rfind("300 40 ", 0) == 0, c.wrapped) << codes;
    // The length is tested first, so the subtraction cannot wrap round on a short string.
    EXPECT_EQ(codes.size() > 4 && codes.compare(codes.size() - 4, 4, " 301") == 0, c.wrapped) << codes;
    // A bare record starts with the scale's 40, the group that stands right behind the 300 in the
    // enclosed form.
    EXPECT_EQ(codes.rfind("40 ", 0) == 0, !c.wrapped) << codes;

    text += "  0\nEOF\n";
    dxftest::Ascii in(c.version, m_db.get());
    in.readFrom(text);
    OdDbMLeaderObjectContextDataPtr back = OdDbMLeaderObjectContextData::createObject();
    back->readDxfRecordFields(in.filer.get());
    EXPECT_EQ(mleadertest::describeContext(back->context()), mleadertest::describeContext(context));
  }
}

// A drawing file whose multileader holds groups that no record knows, in its context, its leader
// line and its block attribute, reads as the file without them, for the engine and the summary.
TEST_F(MLeaderDxfGroupsTest, DrawingFilesPassOverGroupsNoRecordKnows) {
  dbtest::ScopedHost hosted(m_db.get(), true);
  OdDbMLeaderPtr leader = textLeader();
  // The leader is about to go into model space, and the fixture's arrowhead is that same block
  // record, so the reference is cleared.
  OdDbMLeaderImpl::getImpl(leader.get())->m_arrowheadId = OdDbObjectId();
  leader->applyDatabaseDefaults(m_db.get());
  const OdDbObjectId id =
      OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite))->addEntity(leader.get());
  // Letting go of the pointer closes the new entity, so it is not held open for writing during the
  // save. Its id is kept to find it again.
  leader = nullptr;
  std::string plain = dbtest::writeDrawingBytes(m_db.get(), 1, OdDb::kDwgVersionR2010);
  const std::string eol = plain.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::string patched = plain;
  // Before or after the group whose value line is the one given.
  const auto insert = [&](const std::string& valueLine, bool after) {
    // A line end is matched on both sides, so the text has to fill the whole value line and cannot
    // be found inside a longer one.
    const std::size_t value = patched.find(eol + valueLine + eol);
    ASSERT_NE(value, std::string::npos) << valueLine;
    // The found position is the line end in front of the value line. Going past two line ends and
    // the value, which is 7 characters for "A-1" with CR LF, gives the start of the next group.
    // Searching back from one character earlier finds the line end in front of the code line
    // instead.
    const std::size_t at =
        after ? value + 2 * eol.size() + valueLine.size() : patched.rfind(eol, value - 1) + eol.size();
    // A whole pair is inserted at the start of a code line, so the codes and values behind it stay
    // in step.
    patched.insert(at, "460" + eol + "7" + eol);
  };
  insert("CONTEXT_DATA{", true);
  insert("LEADER_LINE{", true);
  // The 302 is the last group of an attribute as written, so the unknown group goes in front of it
  // to fall inside the record.
  insert("A-1", false);
  ASSERT_NE(patched.size(), plain.size());

  OdDbDatabasePtr expected = dbtest::loadDrawingBytes(plain, &hosted.host);
  OdDbDatabasePtr read = dbtest::loadDrawingBytes(patched, &hosted.host);
  ASSERT_FALSE(expected.isNull());
  ASSERT_FALSE(read.isNull());
  const auto leaderIn = [&](OdDbDatabase* db) {
    // Object ids belong to one database, so the entity is looked up by its handle in each of the
    // loaded ones.
    return OdDbMLeader::tryCast(db->idFromHandle(id.handleValue()).fetchObject().get());
  };
  ASSERT_FALSE(leaderIn(read.get()).isNull());
  ASSERT_FALSE(leaderIn(expected.get()).isNull());
  const std::string back = mleadertest::describe(leaderIn(read.get()).get());
  EXPECT_EQ(back, mleadertest::describe(leaderIn(expected.get()).get()));
  // Two descriptions that had both lost the attribute would still be equal, so its text is looked
  // for as well.
  EXPECT_NE(back.find("[A-1 "), std::string::npos) << back;

  const SummaryJson summary = summarizeDrawing(read.get(), "AC1024");
  EXPECT_TRUE(compareSummaries(summarizeDrawing(expected.get(), "AC1024"), summary).empty());
  const SummaryJson* blocks = summary.find("blocks");
  ASSERT_NE(blocks, nullptr);
  const SummaryJson* model = blocks->find("*MODEL_SPACE");
  ASSERT_NE(model, nullptr);
  ASSERT_NE(model->find("MULTILEADER"), nullptr);
  // The count makes sure that the summaries agree on a multileader that is there, not on its
  // absence.
  EXPECT_EQ(model->find("MULTILEADER")->asNumber(), 1.0);
}

}  // namespace

}  // namespace entities_mleader_dxf_groups_test
