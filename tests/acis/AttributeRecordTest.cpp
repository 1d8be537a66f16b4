// The attribute and render records that the model keeps without interpreting: each is read from a
// small model text, its fields checked, and written back at the versions that change its layout.

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "AcisTestSupport.h"
#include "acis/attrib/GenericAttribs.h"
#include "acis/attrib/Refinement.h"
#include "acis/attrib/RenderRecords.h"
#include "acis/attrib/SystemAttribs.h"
#include "acis/file/UnknownEntity.h"
#include "acis/topology/Topology.h"

namespace {

using acistest::readModel;
using acistest::recordLine;
using acistest::satText;
using acistest::textVersion;
using acistest::writeModel;

// The body has six fields from version 700 and four below. The layout must fit the version in the
// header, or the reader would take fields of one kind for another.
std::string bodyLine(int32_t version) {
  return version >= 700 ? "body $-1 -1 $-1 $-1 $-1 $-1 #" : "body $-1 $-1 $-1 $-1 #";
}

// The entity and attribute fields of an attribute owned by the body at index 0.
std::string attribHead(int32_t version) { return version >= 700 ? "$-1 -1 $-1 $-1 $0" : "$-1 $-1 $-1 $0"; }

// A model of the body and the given records.
std::string modelWith(int32_t version, const std::vector<std::string>& records) {
  // The body comes first so that $0 names it in the records under test; the given records follow
  // from index 1.
  std::vector<std::string> all{bodyLine(version)};
  all.insert(all.end(), records.begin(), records.end());
  return satText(version, all);
}

// Takes the first match in record order. The cast also accepts classes derived from Record, so
// asking for a base class can return a more special record. Null when nothing matches, which the
// callers check where a failure is likely.
template <class Record>
Record* first(ACIS::File& model) {
  for (ACIS::ENTITY* e : model.records())
    if (Record* r = dynamic_cast<Record*>(e)) return r;
  return nullptr;
}

// ---- face-face and vertex blends, tags, vertex-edge links

struct BlendCase {
  // The version picks both the layout of the record and the expected values below. Values that are
  // the same in all cases are written out in the test itself.
  int32_t version;
  const char* fields;  // after the attribute fields
  // Stays 0 at 106, where the record has no such field; the later cases read 3.
  double firstDifference;
  // The word cap reads as 1. The cases without the word, 106 and 107, expect 0.
  int32_t blendHow;
  // The first of the two numbers between the surface and the radius, 7 in the case of version 500.
  // The earlier cases have no such numbers and expect 0.
  int32_t firstExtraLong;
};

// Below version 200 logicals are written as numbers: 0 for "forward_v" and "I", 1 for "set".
const BlendCase kBlendCases[] = {
    {106, "convex $12 $-1 1 2 plane 0 0 0 0 0 1 1 0 0 0 0 0 0 0 0.5", 0, 0, 0},
    {107, "convex $12 $-1 1 2 3 4 1 0 plane 0 0 0 0 0 1 1 0 0 0 0 0 0 0 0.5", 3, 0, 0},
    {108, "convex $12 $-1 1 2 3 4 1 0 cap plane 0 0 0 0 0 1 1 0 0 0 0 0 0 0 0.5", 3, 1, 0},
    {500, "convex $12 $-1 1 2 3 4 set free 5 6 cap plane 0 0 0 0 0 1 1 0 0 forward_v I I I I 7 8 0.5", 3, 1, 7},
};

// Reads one record per version, checks its fields and writes it at the same version. The written
// line must equal the one read, so a field that a version lacks must be neither expected by the
// reader nor put out by the writer.
TEST(SystemAttributes, RoundBlendFieldsFollowTheVersion) {
  for (const BlendCase& c : kBlendCases) {
    SCOPED_TRACE(c.version);
    const std::string record =
        std::string("const_round-ffblend-blend-sys-attrib ") + attribHead(c.version) + " " + c.fields + " #";
    ACIS::File model;
    ASSERT_TRUE(readModel(model, modelWith(c.version, {record})));
    auto* blend = first<ACIS::Attrib_FFblend_ConstRound>(model);
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->convexity.value(), 1);
    EXPECT_EQ(blend->firstDistance, 1.0);
    EXPECT_EQ(blend->secondDistance, 2.0);
    EXPECT_EQ(blend->firstDifference, c.firstDifference);
    EXPECT_TRUE(blend->firstDifferenceSet);
    // At 106 the record has no flags and both count as set. From 107 the second flag is given as 0
    // or free, so it must read as false, while the first is given as 1 or set.
    EXPECT_EQ(blend->secondDifferenceSet.value(), c.version < 107);
    EXPECT_EQ(blend->blendHow.value(), c.blendHow);
    EXPECT_EQ(blend->firstExtraLong, c.firstExtraLong);
    ASSERT_NE(blend->definitionSurface, nullptr);
    EXPECT_EQ(blend->definitionSurface->kindName(c.version), "plane");
    EXPECT_EQ(blend->radius, 0.5);
    EXPECT_EQ(recordLine(writeModel(model, textVersion(c.version)), "const_round-ffblend-blend-sys-attrib"), record);
  }
}

// Reading at 106 and writing at 500 shows what fills the fields the old record lacks: two zero
// differences, both flags set, two more zeros and the word default before the surface, then two
// zeros after it. The chamfer's own values 0.25 and 0.75 stay last.
TEST(SystemAttributes, OldBlendWrittenNewGainsDefaults) {
  ACIS::File model;
  ASSERT_TRUE(readModel(model, modelWith(106, {std::string("const_chamfer-ffblend-blend-sys-attrib ") +
                                               attribHead(106) + " concave $-1 $-1 1 2 null_surface 0.25 0.75 #"})));
  EXPECT_EQ(recordLine(writeModel(model, textVersion(500)), "const_chamfer-ffblend-blend-sys-attrib"),
            "const_chamfer-ffblend-blend-sys-attrib $-1 $-1 $-1 $0 concave $-1 $-1 1 2 0 0 set set 0 0 default "
            "null_surface 0 0 0.25 0.75 #");
}

TEST(SystemAttributes, BlendReferencesKeepTheirReadIndices) {
  // The owner follows the body when the written model gains its header record; the blend's own
  // references do not.
  ACIS::File model;
  ASSERT_TRUE(readModel(
      model, modelWith(700, {std::string("const_round-const_blend-ffblend-blend-sys-attrib ") + attribHead(700) +
                             " convex $0 $12 1 2 3 4 set set 5 6 default "
                             "null_surface 7 8 0.5 #"})));
  // The model holds two records, so $12 names none of them. It must still come out as $12 below,
  // where a reference resolved on reading would have been lost.
  ASSERT_NE(first<ACIS::Attrib_ConstBlend_ConstRound>(model), nullptr);
  EXPECT_EQ(recordLine(writeModel(model, textVersion(21200)), "const_round-const_blend-ffblend-blend-sys-attrib"),
            "const_round-const_blend-ffblend-blend-sys-attrib $-1 -1 $-1 $-1 $1 convex $0 $12 1 2 3 4 set set 5 6 "
            "default null_surface 7 8 0.5 #");
}

// The auto-mode word exists from 400 on, so the record of version 300 ends after the continuity.
// Writing each case back at its own version proves that the word is neither added at 300 nor
// dropped at 400. The word slope_continuous reads as 2.
TEST(SystemAttributes, VertexBlendAutoModeFromVersion400) {
  struct Case {
    int32_t version;
    const char* fields;
  } cases[] = {{300, "2.5 slope_continuous"}, {400, "2.5 slope_continuous bl_v_auto_unset"}};
  for (const Case& c : cases) {
    const std::string record = std::string("vblend-blend-sys-attrib ") + attribHead(c.version) + " " + c.fields + " #";
    ACIS::File model;
    ASSERT_TRUE(readModel(model, modelWith(c.version, {record}))) << c.version;
    auto* blend = first<ACIS::Attrib_Vblend>(model);
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->vertexBlendValue, 2.5);
    EXPECT_EQ(blend->continuity.value(), 2);
    EXPECT_EQ(recordLine(writeModel(model, textVersion(c.version)), "vblend-blend-sys-attrib"), record);
  }
}

// The word decides how the next field is read: after origin_lost comes a plain number, after
// origin_live a reference. The second tag points to $0, so it must resolve to the body.
TEST(SystemAttributes, TagHoldsANumberOrAResolvedReference) {
  ACIS::File model;
  ASSERT_TRUE(readModel(model, modelWith(700, {"tag-sys-attrib $-1 -1 $-1 $-1 $0 origin_lost 12 #",
                                               "tag-sys-attrib $-1 -1 $-1 $-1 $0 origin_live $0 #"})));
  std::vector<ACIS::Attrib_Tag*> tags;
  for (ACIS::ENTITY* e : model.records())
    if (auto* t = dynamic_cast<ACIS::Attrib_Tag*>(e)) tags.push_back(t);
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_TRUE(tags[0]->originLost);
  EXPECT_EQ(tags[0]->tagId, 12);
  EXPECT_FALSE(tags[1]->originLost);
  EXPECT_EQ(tags[1]->taggedEntity.get(), model.firstBody());
  const std::string written = writeModel(model, textVersion(700));
  // The two tags share a type name and recordLine returns just the first of them, so the written
  // text is searched for both whole lines.
  EXPECT_NE(written.find("tag-sys-attrib $-1 -1 $-1 $-1 $0 origin_lost 12 #"), std::string::npos);
  EXPECT_NE(written.find("tag-sys-attrib $-1 -1 $-1 $-1 $0 origin_live $0 #"), std::string::npos);
}

// Below 21200 the record is a count followed by that many references. From 21200 each reference is
// followed by a value.
TEST(SystemAttributes, VertexEdgeLinksGainValuesFrom21200) {
  ACIS::File model;
  ASSERT_TRUE(readModel(model, modelWith(20800, {"vertedge-sys-attrib $-1 -1 $-1 $-1 $0 2 $0 $-1 #"})));
  auto* links = first<ACIS::Attrib_Vertedge>(model);
  ASSERT_NE(links, nullptr);
  ASSERT_EQ(links->entryCount(), 2);
  EXPECT_EQ(links->entryReferences[0].get(), model.firstBody());
  // The old record carries no values, so both entries are filled with 2, which then shows up in
  // the newer form.
  EXPECT_EQ(links->entryValues, (std::vector<int32_t>{2, 2}));
  // After the count 2 come the pairs $1 2 and $-1 2. The body is $1 here and not $0, because the
  // text of this version starts with a header record; the empty reference stays $-1.
  EXPECT_EQ(recordLine(writeModel(model, textVersion(21200)), "vertedge-sys-attrib"),
            "vertedge-sys-attrib $-1 -1 $-1 $-1 $1 2 $1 2 $-1 2 #");

  ACIS::File newer;
  ASSERT_TRUE(readModel(newer, modelWith(21200, {"vertedge-sys-attrib $-1 -1 $-1 $-1 $0 1 $0 5 #"})));
  // In 1 $0 5 the count is 1, the reference is $0 and the value is 5, so the value read replaces
  // the filler.
  EXPECT_EQ(first<ACIS::Attrib_Vertedge>(newer)->entryValues, (std::vector<int32_t>{5}));
}

// Spelled with attrib_hh in small letters, while the writer puts out attrib_HH for this class. The
// tests here read both spellings, and both must lead to the same class.
const char kHealedEdge[] =
    "attrib_hh_edge_geombuild-attrib_entity_geombuild-individual_entity_attribute-attrib_hh-attrib";

// At 500 the flag is taken only from a logical: T gives true and F false, while a missing field or
// the number 17 leaves it false. At 400 even a T is not read as the flag.
TEST(HealingAttributes, FlagIsReadOnlyWhenALogicalFollows) {
  struct Case {
    int32_t version;
    const char* rest;
    bool flag;
  } cases[] = {
      {500, " T #", true}, {500, " F #", false}, {500, " #", false}, {500, " 17 #", false}, {400, " T #", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << c.rest);
    ACIS::File model;
    // The record after it still reads: nothing of it is taken by the healing attribute.
    ASSERT_TRUE(
        readModel(model, modelWith(c.version, {std::string(kHealedEdge) + " " + attribHead(c.version) + c.rest,
                                               "tag-sys-attrib " + attribHead(c.version) + " origin_lost 3 #"})));
    auto* healed = first<ACIS::Attrib_HH_ENT_GEOMBUILD_EDGE>(model);
    ASSERT_NE(healed, nullptr);
    EXPECT_EQ(healed->healingFlag.value(), c.flag);
    ASSERT_NE(first<ACIS::Attrib_Tag>(model), nullptr);
    // The value 3 shows that the tag was read from its own start, even after the case that leaves
    // 17 unread.
    EXPECT_EQ(first<ACIS::Attrib_Tag>(model)->tagId, 3);
  }
}

// Makes the attribute in code instead of reading it, which ties the class to the name it writes.
// The text must hold that name with the flag as T, and reading the text must produce the same
// class again.
template <class Healing>
void expectHealingRoundTrip(const char* expectedName) {
  ACIS::File model;
  ASSERT_TRUE(readModel(model, modelWith(700, {})));
  Healing* made = new Healing(&model);
  // Set to true because the flag is false when nothing is read; a lost field would otherwise go
  // unnoticed.
  made->healingFlag.setValue(true);
  // Without an owner the record would not carry the $0 that the expected line ends its references
  // with.
  made->ownerPointer().set(model.firstBody());
  const std::string written = writeModel(model, textVersion(700));
  EXPECT_NE(written.find(std::string(expectedName) + " $-1 -1 $-1 $-1 $0 T #"), std::string::npos) << written;
  ACIS::File back;
  ASSERT_TRUE(readModel(back, written));
  Healing* read = first<Healing>(back);
  ASSERT_NE(read, nullptr) << expectedName;
  EXPECT_TRUE(read->healingFlag);
}

// The names are spelled out in full, since the name in the text is all the reader has to choose
// the class by. A change to one of them would break reading as well as this comparison.
TEST(HealingAttributes, WrittenNamesReadBackAsTheirClass) {
  expectHealingRoundTrip<ACIS::Attrib_HH_ENT_GEOMBUILD_EDGE>(
      "attrib_hh_edge_geombuild-attrib_entity_geombuild-individual_entity_attribute-attrib_HH-attrib");
  expectHealingRoundTrip<ACIS::Attrib_HH_AGGR_SIMPLIFY>(
      "aggregate_simgeom_attribute-aggregate_simgeom_base_attribute-aggregate_body_attribute-attrib_HH-attrib");
  expectHealingRoundTrip<ACIS::Attrib_HH_AGGR_ANALYTIC>(
      "aggregate_analytic_solver_attribute-aggregate_geombuild_base_attribute-aggregate_body_attribute-attrib_HH-"
      "attrib");
  expectHealingRoundTrip<ACIS::Attrib_HH_ENT_SIMPLIFY_FACE>(
      "individual_simgeom_attribute-simgeom_base_entity_attribute-individual_entity_attribute-attrib_HH-attrib");
}

// Unlike the classes above, a stitch attribute does not come back as its own class: its name
// yields the base attribute, which keeps the rest as an unknown part. Writing it again must still
// give the full name and the flag.
TEST(HealingAttributes, StitchComesBackAsAPlainAttribute) {
  ACIS::File model;
  ASSERT_TRUE(readModel(model, modelWith(700, {})));
  auto* made = new ACIS::Attrib_HH_AGGR_STITCH(&model);
  made->ownerPointer().set(model.firstBody());
  ACIS::File back;
  ASSERT_TRUE(readModel(back, writeModel(model, textVersion(700))));
  ACIS::Attrib* read = first<ACIS::Attrib>(back);
  ASSERT_NE(read, nullptr);
  // The cast in first would also accept a derived class, so the exact type is compared here.
  EXPECT_EQ(typeid(*read), typeid(ACIS::Attrib));
  ASSERT_NE(read->unknownPart(), nullptr);
  // The flag was not set on the attribute made above, so the record ends in F. The unknown part
  // has to bring that field through a read and a second write.
  EXPECT_EQ(recordLine(writeModel(back, textVersion(700)),
                       "aggregate_stitch_attribute-aggregate_stitch_base_attribute-aggregate_body_attribute-"
                       "attrib_hh-attrib"),
            "aggregate_stitch_attribute-aggregate_stitch_base_attribute-aggregate_body_attribute-attrib_hh-attrib "
            "$-1 -1 $-1 $-1 $0 F #");
}

// Each record has one wrong spot in an otherwise readable line: an unknown word for the convexity,
// a flag, the surface, the tag or the continuity, or a count of 2000000000 with a single reference
// behind it. One such field must make the reader refuse the whole model, not skip the record.
TEST(SystemAttributes, MalformedFieldsRefuseTheModel) {
  const char* records[] = {
      "const_round-ffblend-blend-sys-attrib $-1 -1 $-1 $-1 $0 sideways $1 $-1 1 2 3 4 set set 5 6 default "
      "null_surface 7 8 0.5 #",
      "const_round-ffblend-blend-sys-attrib $-1 -1 $-1 $-1 $0 convex $1 $-1 1 2 3 4 maybe set 5 6 default "
      "null_surface 7 8 0.5 #",
      "const_round-ffblend-blend-sys-attrib $-1 -1 $-1 $-1 $0 convex $1 $-1 1 2 3 4 set set 5 6 default "
      "blob_surface 7 8 0.5 #",
      "tag-sys-attrib $-1 -1 $-1 $-1 $0 lost 12 #",
      "vblend-blend-sys-attrib $-1 -1 $-1 $-1 $0 1 jumpy bl_v_auto_unset #",
      "vertedge-sys-attrib $-1 -1 $-1 $-1 $0 2000000000 $0 #",
  };
  for (const char* record : records) {
    ACIS::File model;
    EXPECT_FALSE(readModel(model, modelWith(700, {record}))) << record;
  }
}

// ---- generic, named, id, display and eye attributes

TEST(GenericAttributes, NameGainsTheCopyActionFrom600) {
  // At 500 the record has three action words, at 700 a fourth one for copying, which is filled in
  // as lose. The string length also changes its form, from 5 to @5.
  ACIS::File model;
  ASSERT_TRUE(
      readModel(model, modelWith(500, {"name_attrib-gen-attrib $-1 $-1 $-1 $0 keep keep_kept apply 5 hello #"})));
  auto* named = first<ACIS::Attrib_Gen_Name>(model);
  ASSERT_NE(named, nullptr);
  // The words stand in the order split, merge, transform: keep reads as 1, keep_kept as 1 and
  // apply as 2.
  EXPECT_EQ(named->splitAction.value(), 1);
  EXPECT_EQ(named->mergeAction.value(), 1);
  EXPECT_EQ(named->transAction.value(), 2);
  EXPECT_EQ(named->name, "hello");
  EXPECT_EQ(recordLine(writeModel(model, textVersion(700)), "name_attrib-gen-attrib"),
            "name_attrib-gen-attrib $-1 -1 $-1 $-1 $0 keep keep_kept apply lose @5 hello #");
  // The word hold is not one of the merge actions, so the model is refused although the other
  // fields are good.
  EXPECT_FALSE(readModel(model, modelWith(500, {"name_attrib-gen-attrib $-1 $-1 $-1 $0 keep hold apply 5 hello #"})));
}

TEST(GenericAttributes, ValuedKindsReadTheirValue) {
  // The part that the seven kinds share: four action words and the name n with its length of 1.
  // The kind's own value follows it, so a wrong count of shared fields would spoil each of the
  // checks below.
  const std::string names = " lose lose lose lose @1 n ";
  ACIS::File model;
  ASSERT_TRUE(readModel(
      model, modelWith(700, {
                                "integer_attrib-name_attrib-gen-attrib $-1 -1 $-1 $-1 $0" + names + "-42 #",
                                "entity_attrib-name_attrib-gen-attrib $-1 -1 $-1 $-1 $0" + names + "$0 #",
                                "pointer_attrib-name_attrib-gen-attrib $-1 -1 $-1 $-1 $0" + names + "$99 #",
                                "position_attrib-name_attrib-gen-attrib $-1 -1 $-1 $-1 $0" + names + "1 2 3 #",
                                "real_attrib-name_attrib-gen-attrib $-1 -1 $-1 $-1 $0" + names + "0.125 #",
                                "string_attrib-name_attrib-gen-attrib $-1 -1 $-1 $-1 $0" + names + "@12 two  blanks  #",
                                "vector_attrib-name_attrib-gen-attrib $-1 -1 $-1 $-1 $0" + names + "0 0 -1 #",
                            })));
  EXPECT_EQ(first<ACIS::Attrib_Gen_Integer>(model)->value, -42);
  EXPECT_EQ(first<ACIS::Attrib_Gen_Entity>(model)->value.get(), model.firstBody());
  // An index outside the model resolves to nothing.
  EXPECT_EQ(first<ACIS::Attrib_Gen_Pointer>(model)->value.get(), nullptr);
  EXPECT_EQ(first<ACIS::Attrib_Gen_Position>(model)->value, OdGePoint3d(1, 2, 3));
  EXPECT_EQ(first<ACIS::Attrib_Gen_Real>(model)->value, 0.125);
  // The length 12 covers two, two blanks, blanks and one more blank. The second blank before the #
  // is the separator and not part of the value.
  EXPECT_STREQ(first<ACIS::Attrib_Gen_String>(model)->value.c_str(), "two  blanks ");
  EXPECT_EQ(first<ACIS::Attrib_Gen_Vector>(model)->value, OdGeVector3d(0, 0, -1));

  const std::string written = writeModel(model, textVersion(700));
  // Searched in the raw text, because recordLine turns runs of blanks into one and would hide a
  // lost blank.
  EXPECT_NE(written.find("@12 two  blanks  #"), std::string::npos);
  // The reference $99 resolved to nothing on reading, so it is written as $-1. The blend
  // attributes differ here, as they keep the index they read.
  EXPECT_EQ(recordLine(written, "pointer_attrib-name_attrib-gen-attrib"),
            "pointer_attrib-name_attrib-gen-attrib $-1 -1 $-1 $-1 $0 lose lose lose lose @1 n $-1 #");
  EXPECT_EQ(recordLine(written, "entity_attrib-name_attrib-gen-attrib"),
            "entity_attrib-name_attrib-gen-attrib $-1 -1 $-1 $-1 $0 lose lose lose lose @1 n $0 #");
}

// The id and display attributes are read with a doubled attrib ending and written with a single
// one. The other three names come back unchanged, which guards against cutting too much.
TEST(GenericAttributes, LongerNamesAreReadAndWrittenShort) {
  struct Case {
    const char* read;
    const char* written;
  } cases[] = {
      {"id_attribute-st-attrib-attrib $-1 -1 $-1 $-1 $0 7 #", "id_attribute-st-attrib $-1 -1 $-1 $-1 $0 7 #"},
      {"display_attribute-st-attrib-attrib $-1 -1 $-1 $-1 $0 1 #", "display_attribute-st-attrib $-1 -1 $-1 $-1 $0 1 #"},
      {"entityId-bsi-attrib $-1 -1 $-1 $-1 $0 4 5 #", "entityId-bsi-attrib $-1 -1 $-1 $-1 $0 4 5 #"},
      {"named_attribute-st-attrib $-1 -1 $-1 $-1 $0 @4 pump #",
       "named_attribute-st-attrib $-1 -1 $-1 $-1 $0 @4 pump #"},
      {"ole_attribute-st-attrib $-1 -1 $-1 $-1 $0 #", "ole_attribute-st-attrib $-1 -1 $-1 $-1 $0 #"}};
  for (const Case& c : cases) {
    ACIS::File model;
    ASSERT_TRUE(readModel(model, modelWith(700, {c.read}))) << c.read;
    const std::string written = writeModel(model, textVersion(700));
    // The type name is the expected line up to its first blank, so the search uses the written
    // name and not the one read.
    const std::string name(c.written, std::string(c.written).find(' '));
    EXPECT_EQ(recordLine(written, name), c.written);
  }
}

TEST(GenericAttributes, EyeWordAndRefinementFormFollowTheVersion) {
  // The model mixes the words eye and lwd on purpose: the version written, not the word read, must
  // decide which one comes out. The forms change between 106 and 107, so both sides of that step
  // are written.
  ACIS::File model;
  ASSERT_TRUE(readModel(
      model, modelWith(700, {"fmesh-eye-attrib $-1 -1 $-1 $-1 $0 #", "ref_vt-lwd-attrib $-1 -1 $-1 $-1 $0 $0 $-1 #",
                             "eye_refinement $-1 -1 @3 tri 2 @10 end_fields #"})));
  auto* link = first<ACIS::Ref_vt>(model);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->firstTarget.get(), model.firstBody());

  const std::string old = writeModel(model, textVersion(106));
  EXPECT_EQ(recordLine(old, "fmesh-lwd-attrib"), "fmesh-lwd-attrib $-1 $-1 $-1 $0 #");
  EXPECT_EQ(recordLine(old, "ref_vt-lwd-attrib"), "ref_vt-lwd-attrib $-1 $-1 $-1 $0 $0 $-1 #");
  // Asking for refinement finds the positional form only, because the keyword form starts its line
  // with eye_refinement.
  const std::string positional = recordLine(old, "refinement");
  // A rfind limited to position 0 tests how the line begins. The number is given only as far as
  // 3.05, so the check does not hang on its last digits.
  EXPECT_EQ(positional.rfind("refinement $-1 0 0 0 0 0 3.05", 0), 0u) << positional;
  EXPECT_EQ(positional.substr(positional.size() - 8), " 0 4 0 #") << positional;

  const std::string current = writeModel(model, textVersion(107));
  EXPECT_FALSE(recordLine(current, "fmesh-eye-attrib").empty());
  // Only tri was in the record read, so it is 2 and the other values are defaults. The 5 before
  // grid counts a blank at the end of the keyword, which recordLine merges with the separator.
  EXPECT_EQ(recordLine(current, "eye_refinement"),
            "eye_refinement $-1 5 grid 1 3 tri 2 4 surf 0 3 adj 0 4 grad 0 9 postcheck 0 4 stol 0 4 ntol "
            "3.0555181503295898 4 dsil 0 8 flatness 0 7 pixarea 0 4 hmax 0 6 gridar 0 5 mgrid 512 5 ugrid 0 5 "
            "vgrid 0 10 end_fields #");

  auto* refinement = first<ACIS::Eye_Refinement>(model);
  ASSERT_NE(refinement, nullptr);
  EXPECT_EQ(refinement->tri, 2);
  EXPECT_EQ(refinement->grid, 1);
  EXPECT_EQ(refinement->mgrid, 512);
  EXPECT_EQ(refinement->ntol, 3.05551815032959);
}

// Keywords need not be spelled as the writer spells them. Capitals work, tangent sets tri and Hmx
// sets hmax, while grid and gridar, or cant and chord, must be told apart. Each case fills one
// field and checks just that one.
TEST(GenericAttributes, RefinementKeywordsChooseByTheirLetters) {
  struct Case {
    const char* keyword;
    const char* value;
    // One of the two member pointers is set and the other is null. The set one tells the type of
    // the field and with it the expected value, 0.5 for a real and 7 for a whole number.
    double ACIS::Eye_Refinement::*real;
    int32_t ACIS::Eye_Refinement::*whole;
  } cases[] = {
      {"@5 grid ", "7", nullptr, &ACIS::Eye_Refinement::grid},
      {"@4 grid", "7", nullptr, &ACIS::Eye_Refinement::grid},
      {"@4 GRAD", "7", nullptr, &ACIS::Eye_Refinement::grad},
      {"@6 gridar", "0.5", &ACIS::Eye_Refinement::gridar, nullptr},
      {"@9 postcheck", "7", nullptr, &ACIS::Eye_Refinement::postcheck},
      {"@7 pixarea", "0.5", &ACIS::Eye_Refinement::pixarea, nullptr},
      {"@4 surf", "7", nullptr, &ACIS::Eye_Refinement::surf},
      {"@4 stol", "0.5", &ACIS::Eye_Refinement::stol, nullptr},
      {"@4 cant", "7", nullptr, &ACIS::Eye_Refinement::cKeywordFirst},
      {"@5 chord", "7", nullptr, &ACIS::Eye_Refinement::cKeywordOther},
      {"@7 tangent", "7", nullptr, &ACIS::Eye_Refinement::tri},
      {"@3 Hmx", "0.5", &ACIS::Eye_Refinement::hmax, nullptr},
      {"@5 vgrid", "7", nullptr, &ACIS::Eye_Refinement::vgrid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    ACIS::File model;
    // The keyword end closes the list here just as end_fields does in the test above.
    ASSERT_TRUE(readModel(
        model, modelWith(700, {std::string("eye_refinement $-1 -1 ") + c.keyword + " " + c.value + " @3 end #"})));
    auto* refinement = first<ACIS::Eye_Refinement>(model);
    ASSERT_NE(refinement, nullptr);
    if (c.real)
      EXPECT_EQ(refinement->*c.real, 0.5);
    else
      EXPECT_EQ(refinement->*c.whole, 7);
  }
  // Refused are a keyword of two letters, one whose letters fit no field, and an empty one.
  for (const char* bad : {"@2 tr 2", "@3 xyz 2", "@0  2"}) {
    ACIS::File model;
    EXPECT_FALSE(readModel(model, modelWith(700, {std::string("eye_refinement $-1 -1 ") + bad + " @3 end #"}))) << bad;
  }
}

// The old form has no keywords, so the place alone gives a number its meaning. The values all
// differ, which makes a shifted field visible: the third is the flatness 0.5, the sixth is ntol
// with 3, and the last two are 8 and 9.
TEST(GenericAttributes, PositionalRefinementAndVertexTemplates) {
  ACIS::File model;
  ASSERT_TRUE(readModel(model, modelWith(106, {"refinement $-1 1 2 0.5 0.25 0.125 3 0.0625 8 9 #",
                                               "vertex_template $-1 3 4 5 6 #", "vertex_template $-1 0 #"})));
  auto* refinement = first<ACIS::Refinement>(model);
  ASSERT_NE(refinement, nullptr);
  EXPECT_EQ(refinement->legacyFirst, 1);
  EXPECT_EQ(refinement->flatness, 0.5);
  EXPECT_EQ(refinement->ntol, 3.0);
  EXPECT_EQ(refinement->legacyReal, 8.0);
  EXPECT_EQ(refinement->legacyLast, 9);
  auto* vertexTemplate = first<ACIS::VertexTemplate>(model);
  ASSERT_NE(vertexTemplate, nullptr);
  // The leading 3 is the count and not a value, so 4, 5 and 6 remain.
  EXPECT_EQ(vertexTemplate->nodeValues, (std::vector<int32_t>{4, 5, 6}));

  const std::string written = writeModel(model, textVersion(106));
  EXPECT_EQ(recordLine(written, "refinement"), "refinement $-1 1 2 0.5 0.25 0.125 3 0.0625 8 9 #");
  EXPECT_NE(written.find("vertex_template $-1 3 4 5 6 #"), std::string::npos);
  // A template without values keeps its count of 0 and must not vanish from the text.
  EXPECT_NE(written.find("vertex_template $-1 0 #"), std::string::npos);
  // The count promises far more values than the single one that follows, so the model is refused.
  EXPECT_FALSE(readModel(model, modelWith(106, {"vertex_template $-1 2000000000 1 #"})));
}

// ---- history, render records and shaders

TEST(RenderRecords, PersubentHistoryKeepsADeclaredCount) {
  // The first number counts groups of three. With 3 and nine numbers, three entries are held and
  // declaredCount stays 0. With 3 and only one group, one entry is held and the 3 is kept as
  // declaredCount, so that the record can be written as it was read.
  struct Case {
    const char* fields;
    int32_t declared;
    size_t held;
    const char* written;
  } cases[] = {
      {"0", 0, 0, "0"},
      {"1 4 5 6", 0, 1, "1 4 5 6"},
      {"3 4 5 6", 3, 1, "3 4 5 6"},
      {"3 4 5 6 7 8 9 10 11 12", 0, 3, "3 4 5 6 7 8 9 10 11 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    const std::string head = "persubent-acadsolidhistory-attrib $-1 -1 $-1 $-1 $0 ";
    ACIS::File model;
    ASSERT_TRUE(readModel(model, modelWith(700, {head + c.fields + " #"})));
    auto* history = first<ACIS::Adesksolidhistory_persubent>(model);
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isPerSubentHistory());
    EXPECT_EQ(history->declaredCount, c.declared);
    EXPECT_EQ(history->entries.length(), c.held);
    // The case with no entries has nothing to index.
    if (c.held) {
      EXPECT_EQ(history->entries[0].third, 6);
    }
    EXPECT_EQ(recordLine(writeModel(model, textVersion(700)), "persubent-acadsolidhistory-attrib"),
              head + c.written + " #");
  }
}

TEST(RenderRecords, MaterialWithPlainAndEmptyShaders) {
  // Four shaders follow the id 5, a plain one and three named none. Strings carry their length
  // after an @, and -4 announces a color of three numbers.
  const std::string record =
      "rh_material-rh_entity $-1 -1 5 @5 plain @5 color -4 0.25 0.5 0.75 @4 none @4 none @4 none #";
  ACIS::File model;
  ASSERT_TRUE(readModel(model, modelWith(700, {record})));
  auto* material = first<ACIS::RH_Material>(model);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->renderId, 5);
  auto* plain = dynamic_cast<ACIS::Shader_plain*>(material->firstShader.get());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->color.green, 0.5);
  // A shader named none is an object of its own class and not a null pointer.
  EXPECT_NE(dynamic_cast<ACIS::Shader_none*>(material->fourthShader.get()), nullptr);
  EXPECT_EQ(recordLine(writeModel(model, textVersion(700)), "rh_material-rh_entity"), record);
}

TEST(RenderRecords, ShadersKeepTheirParametersApart) {
  // The values differ within each shader, so two parameters that trade places on the way would be
  // noticed.
  ACIS::File model;
  ASSERT_TRUE(readModel(
      model,
      modelWith(700,
                {"rh_light-rh_entity $-1 -1 1 @7 distant @9 intensity -2 0.5 @5 color -4 1 1 1 @8 location -5 1 2 3 "
                 "@2 to -5 4 5 6 @7 shadows -6 1 @17 shadow resolution -1 256 @14 shadow quality -1 2 @15 shadow "
                 "softness -2 3 #",
                 "rh_background-rh_entity $-1 -1 2 @6 mirror @14 ambient factor -2 0.1 @14 diffuse factor -2 0.2 "
                 "@15 specular factor -2 0.5 @13 mirror factor -2 0.25 @9 roughness -2 0.3 #"})));
  auto* distant = dynamic_cast<ACIS::Shader_distant*>(first<ACIS::RH_Light>(model)->shader.get());
  ASSERT_NE(distant, nullptr);
  auto* mirror = dynamic_cast<ACIS::Shader_mirror*>(first<ACIS::RH_Background>(model)->shader.get());
  ASSERT_NE(mirror, nullptr);

  // The values are checked only after a write and a second read, so the test covers both
  // directions. The two pointers are set anew and from here on belong to the second model.
  ACIS::File back;
  ASSERT_TRUE(readModel(back, writeModel(model, textVersion(700))));
  distant = dynamic_cast<ACIS::Shader_distant*>(first<ACIS::RH_Light>(back)->shader.get());
  mirror = dynamic_cast<ACIS::Shader_mirror*>(first<ACIS::RH_Background>(back)->shader.get());
  ASSERT_NE(distant, nullptr);
  ASSERT_NE(mirror, nullptr);
  EXPECT_EQ(distant->location, OdGePoint3d(1, 2, 3));
  EXPECT_EQ(distant->to, OdGePoint3d(4, 5, 6));
  EXPECT_EQ(distant->shadows, 1);
  EXPECT_EQ(distant->shadowResolution, 256);
  EXPECT_EQ(distant->shadowSoftness, 3.0);
  EXPECT_EQ(mirror->specularFactor, 0.5);
  EXPECT_EQ(mirror->mirrorFactor, 0.25);
  EXPECT_EQ(mirror->roughness, 0.3);
}

TEST(RenderRecords, ShaderParametersFindTheirFields) {
  ACIS::File model;
  // Chrome takes each value by its type code, whatever the order; chrome 2D by name in any case;
  // an unknown name reads no value, so the value is read as the next parameter's name.
  ASSERT_TRUE(readModel(
      model,
      modelWith(700, {"rh_light-rh_entity $-1 -1 1 @6 chrome @3 mix -2 0.75 @6 vector -5 0 0 1 @10 base color -4 "
                      "0.1 0.2 0.3 #",
                      "rh_background-rh_entity $-1 -1 2 @9 chrome 2D @13 CHROME FACTOR -2 0.5 @7 bristle -2 "
                      "@9 roughness -2 0.25 @1 x -2 @1 y -2 #"})));
  auto* chrome = dynamic_cast<ACIS::Shader_chrome*>(first<ACIS::RH_Light>(model)->shader.get());
  ASSERT_NE(chrome, nullptr);
  EXPECT_EQ(chrome->mix, 0.75);
  EXPECT_EQ(chrome->vector, OdGeVector3d(0, 0, 1));
  EXPECT_EQ(chrome->baseColor.blue, 0.3);
  auto* chrome2d = dynamic_cast<ACIS::Shader_chrome2D*>(first<ACIS::RH_Background>(model)->shader.get());
  ASSERT_NE(chrome2d, nullptr);
  EXPECT_EQ(chrome2d->chromeFactor, 0.5);
  // Five names with their codes follow the shader name, but only the first and the third have a
  // value. That roughness is 0.25 shows that the reader was back in step after bristle.
  EXPECT_EQ(chrome2d->roughness, 0.25);

  // The first record equals the good one above but for the capital in Chrome: shader names are
  // matched with their case, unlike the parameter names of chrome 2D. The second names a shader
  // that is not known.
  for (const char* bad : {"rh_light-rh_entity $-1 -1 1 @6 Chrome @3 mix -2 0.75 @6 vector -5 0 0 1 @10 base color "
                          "-4 0.1 0.2 0.3 #",
                          "rh_light-rh_entity $-1 -1 1 @5 glass #"}) {
    ACIS::File refused;
    EXPECT_FALSE(readModel(refused, modelWith(700, {bad}))) << bad;
  }
}

TEST(RenderRecords, RenderAttributeTransformOnlyWhenCounted) {
  // The number after 3 or 4 tells whether a transform follows. In the first record it is 0 and the
  // scale stays 1. In the second it is 1, followed by nine matrix numbers, the translation 5 6 7,
  // the scale 2 and three words.
  ACIS::File model;
  ASSERT_TRUE(readModel(
      model, modelWith(700, {"render-rbase-attrib $-1 -1 $-1 $-1 $0 $0 $-1 3 0 #",
                             "render-rbase-attrib $-1 -1 $-1 $-1 $0 $-1 $0 4 1 1 0 0 0 1 0 0 0 1 5 6 7 2 no_rotate "
                             "no_reflect no_shear #"})));
  std::vector<ACIS::RBase_attached_render*> renders;
  for (ACIS::ENTITY* e : model.records())
    if (auto* r = dynamic_cast<ACIS::RBase_attached_render*>(e)) renders.push_back(r);
  ASSERT_EQ(renders.size(), 2u);
  EXPECT_EQ(renders[0]->firstTarget.get(), model.firstBody());
  EXPECT_EQ(renders[0]->renderScale, 1.0);
  EXPECT_EQ(renders[1]->secondTarget.get(), model.firstBody());
  EXPECT_EQ(renders[1]->renderScale, 2.0);
  EXPECT_EQ(renders[1]->renderTransform.translation(), OdGeVector3d(5, 6, 7));
  const std::string written = writeModel(model, textVersion(700));
  // Both records have the same type name, so the lines are searched for in the text instead of
  // taken by name.
  EXPECT_NE(written.find("render-rbase-attrib $-1 -1 $-1 $-1 $0 $0 $-1 3 0 #"), std::string::npos);
  EXPECT_NE(written.find("$-1 $0 4 1 1 0 0 0 1 0 0 0 1 5 6 7 2 no_rotate no_reflect no_shear #"), std::string::npos)
      << written;
}

// Every record of this family survives the binary form: text to SAB and back gives the same text.
TEST(RenderRecords, BinaryRoundTripKeepsEveryField) {
  const std::string names = " lose lose lose lose @1 n ";
  const std::string text = modelWith(
      700,
      {"const_round-ffblend-blend-sys-attrib $-1 -1 $-1 $-1 $0 convex $0 $-1 1 2 3 4 set free 5 6 cap plane 0 0 0 0 0 "
       "1 1 0 0 forward_v I I I I 7 8 0.5 #",
       "vblend-blend-sys-attrib $-1 -1 $-1 $-1 $0 2.5 slope_continuous bl_v_auto_unset #",
       "tag-sys-attrib $-1 -1 $-1 $-1 $0 origin_live $0 #", "vertedge-sys-attrib $-1 -1 $-1 $-1 $0 1 $0 #",
       std::string(kHealedEdge) + " $-1 -1 $-1 $-1 $0 T #",
       "string_attrib-name_attrib-gen-attrib $-1 -1 $-1 $-1 $0" + names + "@3 a b #",
       "position_attrib-name_attrib-gen-attrib $-1 -1 $-1 $-1 $0" + names + "1 2 3 #",
       "id_attribute-st-attrib $-1 -1 $-1 $-1 $0 7 #", "display_attribute-st-attrib $-1 -1 $-1 $-1 $0 1 #",
       "entityId-bsi-attrib $-1 -1 $-1 $-1 $0 4 5 #", "ref_vt-eye-attrib $-1 -1 $-1 $-1 $0 $0 $-1 #",
       "eye_refinement $-1 -1 @3 tri 2 @3 end #", "vertex_template $-1 -1 2 4 5 #",
       "persubent-acadsolidhistory-attrib $-1 -1 $-1 $-1 $0 3 4 5 6 #",
       "rh_material-rh_entity $-1 -1 5 @5 plain @5 color -4 0.25 0.5 0.75 @4 none @6 marble @5 scale -2 2 @6 "
       "detail -1 3 @12 ground color -4 1 0 0 @10 vein color -4 0 1 0 @13 vein contrast -2 4 @5 grain -2 5 @11 grain "
       "scale -2 6 @11 simple wood @5 scale -2 1 @16 light wood color -4 1 1 0 @15 dark wood color -4 0 0 1 @13 point "
       "on axis -5 1 2 3 @14 axis direction -5 0 1 0 @5 noise -2 0.5 #",
       "render-rbase-attrib $-1 -1 $-1 $-1 $0 $-1 $0 4 1 1 0 0 0 1 0 0 0 1 5 6 7 2 no_rotate no_reflect no_shear #"});
  ACIS::File model;
  ASSERT_TRUE(readModel(model, text));
  // The reference is the model's own first text and not the input, because writing changes some
  // records: eye_refinement, for one, gains all its default values.
  const std::string firstText = writeModel(model, textVersion(700));
  // Both binary versions are read back and written as text of version 700, so one reference serves
  // the two of them, whatever the newer layout adds in between.
  for (int32_t version : {700, 21800}) {
    SCOPED_TRACE(version);
    const std::string binary = writeModel(model, acistest::binaryVersion(version));
    ASSERT_FALSE(binary.empty());
    ACIS::File back;
    ASSERT_TRUE(readModel(back, binary));
    // An empty result means equality; on failure the message shows the place and its surroundings.
    // The dates are blanked on both sides, since the two texts are written at different times.
    EXPECT_EQ(acistest::firstDifference(acistest::withoutDates(writeModel(back, textVersion(700))),
                                        acistest::withoutDates(firstText)),
              "");
  }
}

}  // namespace
