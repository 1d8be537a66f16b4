// Entities of many kinds beside a line and a circle, each real group of the entity set in turn to
// -1e300, 1e300, inf and nan, converted in one folder job: no picture is emptied, a value that is
// not a finite number leaves the line and the circle where they are drawn without the entity, and
// every such value that changes the picture is named by the drawing's warning. A finite value may
// move the zoom (the entity lies where the file says), but an angle of 1e300 is an angle and draws
// as its remainder. The records of the tables and the header variables are swept the same way:
// a number of theirs that is not finite is taken as absent and named, and no number of theirs costs
// the line and the circle.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/AppTestFolder.h"
#include "tests/app/FolderJobPictures.h"

namespace app_stored_number_sweep_test {

namespace {

// The drawing around the entity: a dashed linetype, a block "B" of one line, and the line and the
// circle that every picture shows. Points draw as a cross in a circle, so that one is seen.
const char* const kHead =
    "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HANDSEED\n5\nFFFF\n9\n$PDMODE\n70\n35\n9\n$PDSIZE\n40\n1\n"
    "0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n5\n5\n100\nAcDbSymbolTable\n70\n1\n"
    "0\nLTYPE\n5\n14\n100\nAcDbSymbolTableRecord\n100\nAcDbLinetypeTableRecord\n2\nDASHED\n70\n0\n3\nDashed\n72\n65\n"
    "73\n2\n40\n0.75\n49\n0.5\n74\n0\n49\n-0.25\n74\n0\n0\nENDTAB\n0\nENDSEC\n"
    "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n5\n30\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockBegin\n2\nB\n70\n0\n10\n0\n20\n0\n30"
    "\n0\n"
    "3\nB\n1\n\n0\nLINE\n5\n31\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n"
    "0\nENDBLK\n5\n32\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n5\n20\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n0\n20\n0\n30\n0\n11\n10\n21\n10\n31\n0\n"
    "0\nCIRCLE\n5\n21\n100\nAcDbEntity\n8\n0\n100\nAcDbCircle\n10\n5\n20\n5\n30\n0\n40\n3\n";
const char* const kTail = "0\nENDSEC\n0\nEOF\n";

// One kind: its records as "code value" pairs (no value holds a blank), the entity's handle 2F, all
// of it inside the square of the line; and the codes among them that hold angles.
struct Kind {
  const char* name;
  const char* record;  // the record name the warning gives
  const char* groups;
  std::set<int> angles;
  // Its angles of 1e300 wait for stored angles to be taken into their turn in bounded steps: an
  // arc's sampling counts its steps beyond an unsigned int, a hatch's arc edge moves the picture and
  // its ellipse edge steps for ever.
  bool hugeAnglesWait = false;
};

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> table = {
      {"line",
       "LINE",
       "0 LINE 5 2F 100 AcDbEntity 8 0 100 AcDbLine 39 0 10 2 20 7 30 0 11 8 21 3 31 0 210 0 220 0 230 1",
       {}},
      {"point", "POINT", "0 POINT 5 2F 100 AcDbEntity 8 0 100 AcDbPoint 10 2 20 7 30 0 50 0", {50}},
      {"circle",
       "CIRCLE",
       "0 CIRCLE 5 2F 100 AcDbEntity 8 0 100 AcDbCircle 39 0 10 3 20 7 30 0 40 1.5 210 0 220 0 230 1",
       {}},
      {"arc",
       "ARC",
       "0 ARC 5 2F 100 AcDbEntity 8 0 100 AcDbCircle 10 3 20 7 30 0 40 1.5 210 0 220 0 230 1 100 AcDbArc 50 30 51 250",
       {50, 51},
       true},
      {"dashed arc",
       "ARC",
       "0 ARC 5 2F 100 AcDbEntity 8 0 6 DASHED 48 0.5 100 AcDbCircle 10 3 20 7 30 0 40 1.5 100 AcDbArc 50 30 51 250",
       {50, 51},
       true},
      {"ellipse",
       "ELLIPSE",
       "0 ELLIPSE 5 2F 100 AcDbEntity 8 0 100 AcDbEllipse 10 3 20 7 30 0 11 2 21 0 31 0 40 0.5 41 0.5 42 5",
       {41, 42}},
      {"solid",
       "SOLID",
       "0 SOLID 5 2F 100 AcDbEntity 8 0 100 AcDbTrace 10 1 20 6 30 0 11 3 21 6 31 0 12 1 22 8 32 0 13 3 23 8 33 0",
       {}},
      {"trace",
       "TRACE",
       "0 TRACE 5 2F 100 AcDbEntity 8 0 100 AcDbTrace 10 1 20 6 30 0 11 3 21 6 31 0 12 1 22 8 32 0 13 3 23 8 33 0",
       {}},
      {"3d face",
       "3DFACE",
       "0 3DFACE 5 2F 100 AcDbEntity 8 0 100 AcDbFace 10 1 20 6 30 0 11 3 21 6 31 0 12 3 22 8 32 0 13 1 23 8 33 0",
       {}},
      {"light-weight polyline",
       "LWPOLYLINE",
       "0 LWPOLYLINE 5 2F 100 AcDbEntity 8 0 100 AcDbPolyline 90 3 70 0 43 0 38 0 10 1 20 6 40 0.2 41 0.2 42 0.5 "
       "10 3 20 8 10 4 20 6 210 0 220 0 230 1",
       {}},
      {"polyline",
       "POLYLINE",
       "0 POLYLINE 5 2F 100 AcDbEntity 8 0 100 AcDb2dPolyline 66 1 10 0 20 0 30 0 70 0 40 0.2 41 0.2 "
       "0 VERTEX 5 40 100 AcDbEntity 8 0 100 AcDbVertex 100 AcDb2dVertex 10 1 20 6 30 0 40 0.2 41 0.2 42 0.5 "
       "0 VERTEX 5 41 100 AcDbEntity 8 0 100 AcDbVertex 100 AcDb2dVertex 10 3 20 8 30 0 "
       "0 VERTEX 5 42 100 AcDbEntity 8 0 100 AcDbVertex 100 AcDb2dVertex 10 4 20 6 30 0 "
       "0 SEQEND 5 43 100 AcDbEntity 8 0",
       {}},
      {"spline by fit points",
       "SPLINE",
       "0 SPLINE 5 2F 100 AcDbEntity 8 0 100 AcDbSpline 210 0 220 0 230 1 70 8 71 3 72 0 73 0 74 4 42 1e-10 43 1e-10 "
       "44 1e-10 12 1 22 0 32 0 13 1 23 0 33 0 11 1 21 6 31 0 11 2 21 8 31 0 11 3 21 6 31 0 11 4 21 8 31 0",
       {}},
      {"spline by control points",
       "SPLINE",
       "0 SPLINE 5 2F 100 AcDbEntity 8 0 100 AcDbSpline 70 12 71 3 72 8 73 4 74 0 42 1e-10 43 1e-10 "
       "40 0 40 0 40 0 40 0 40 1 40 1 40 1 40 1 10 1 20 6 30 0 41 1 10 2 20 8 30 0 41 1 10 3 20 6 30 0 41 1 "
       "10 4 20 8 30 0 41 1",
       {}},
      {"block reference",
       "INSERT",
       "0 INSERT 5 2F 100 AcDbEntity 8 0 100 AcDbBlockReference 2 B 10 5 20 5 30 0 41 1 42 1 43 1 50 10 210 0 220 0 "
       "230 1",
       {50}},
      {"block array",
       "INSERT",
       "0 INSERT 5 2F 100 AcDbEntity 8 0 100 AcDbMInsertBlock 2 B 10 4 20 4 30 0 41 1 42 1 43 1 50 0 70 2 71 2 44 1.5 "
       "45 1.5",
       {50}},
      {"pattern hatch",
       "HATCH",
       "0 HATCH 5 2F 100 AcDbEntity 8 0 100 AcDbHatch 10 0 20 0 30 0 210 0 220 0 230 1 2 ANSI31 70 0 71 0 91 1 92 2 "
       "72 0 73 1 93 4 10 1 20 6 10 4 20 6 10 4 20 9 10 1 20 9 97 0 75 0 76 1 52 0 41 1 77 0 78 1 53 45 43 0 44 0 "
       "45 -0.3 46 0.3 79 0 47 0.05 98 1 10 2 20 7",
       {52, 53}},
      {"hatch of an arc edge",
       "HATCH",
       "0 HATCH 5 2F 100 AcDbEntity 8 0 100 AcDbHatch 10 0 20 0 30 0 210 0 220 0 230 1 2 SOLID 70 1 71 0 91 1 92 1 "
       "93 2 72 2 10 3 20 7 40 1.5 50 0 51 180 73 1 72 1 10 1.5 20 7 11 4.5 21 7 97 0 75 0 76 1 98 0",
       {50, 51},
       true},
      {"hatch of an ellipse edge",
       "HATCH",
       "0 HATCH 5 2F 100 AcDbEntity 8 0 100 AcDbHatch 10 0 20 0 30 0 210 0 220 0 230 1 2 SOLID 70 1 71 0 91 1 92 1 "
       "93 1 72 3 10 3 20 7 11 2 21 0 40 0.5 50 0 51 360 73 1 97 0 75 0 76 1 98 0",
       {50, 51},
       true},
      {"leader",
       "LEADER",
       "0 LEADER 5 2F 100 AcDbEntity 8 0 100 AcDbLeader 3 STANDARD 71 1 72 0 73 3 74 0 75 0 40 0 41 0 76 3 "
       "10 1 20 6 30 0 10 3 20 8 30 0 10 4 20 8 30 0",
       {}},
      {"construction line", "XLINE", "0 XLINE 5 2F 100 AcDbEntity 8 0 100 AcDbXline 10 5 20 5 30 0 11 1 21 0 31 0", {}},
      {"ray", "RAY", "0 RAY 5 2F 100 AcDbEntity 8 0 100 AcDbRay 10 5 20 5 30 0 11 1 21 0 31 0", {}},
      {"text",
       "TEXT",
       "0 TEXT 5 2F 100 AcDbEntity 8 0 100 AcDbText 10 4 20 4 30 0 40 1 1 AB 50 0 41 1 51 0 11 0 21 0 31 0 "
       "100 AcDbText",
       {50, 51}},
      {"paragraph text",
       "MTEXT",
       "0 MTEXT 5 2F 100 AcDbEntity 8 0 100 AcDbMText 10 1 20 8 30 0 40 1 41 5 71 1 72 1 1 AB 11 1 21 0 31 0 44 1",
       {}},
  };
  return table;
}

using Group = apptest::StoredGroup;
using apptest::groupsOf;

std::string dxfOf(const std::vector<Group>& groups) { return apptest::dxfOf(kHead, groups, kTail); }

bool holdsReal(int code) { return (code >= 10 && code <= 59) || (code >= 210 && code <= 239); }

const char* const kValues[] = {"-1e300", "1e300", "inf", "nan"};

// One drawing of the sweep: the kind, the place of the group among the kind's groups (-1: the
// entity as it stands; -2: the line and the circle alone) and the value.
struct Case {
  const Kind* kind = nullptr;
  int group = -1;
  const char* value = "";
  std::string file;
  bool finite() const { return value[0] != 'i' && value[0] != 'n'; }
  bool angle() const { return kind->angles.count(groupsOf(kind->groups)[group].code) != 0; }
  std::string describe() const {
    if (group < 0) return file;
    return std::string(kind->name) + ", group " + std::to_string(groupsOf(kind->groups)[group].code) + " (#" +
           std::to_string(group) + ") = " + value;
  }
};

bool waitsForBoundedAngles(const Case& c) { return c.finite() && c.angle() && c.kind->hugeAnglesWait; }

using Picture = apptest::FolderPicture;
using apptest::convertFolder;

// The drawings of the fixtures of the names, converted as convertFolder does.
std::map<std::string, Picture> convertFixtures(const apptest::ScratchFolder& folder,
                                               const std::vector<std::string>& names, std::string& log) {
  for (const std::string& name : names)
    apptest::writeFile(folder / ("in/" + name + ".dxf"),
                       apptest::readFile(RASTOVA_FIXTURE_DIR "/app/not_finite/" + name + ".dxf"));
  return convertFolder(folder, names, log);
}

std::map<std::string, Picture> convertAll(const apptest::ScratchFolder& folder, const std::vector<Case>& cases,
                                          std::string& log) {
  std::vector<std::string> names;
  for (const Case& c : cases) {
    std::vector<Group> groups = groupsOf(c.kind ? c.kind->groups : "");
    if (c.group >= 0) groups[c.group].value = c.value;
    apptest::writeFile(folder / ("in/" + c.file + ".dxf"), dxfOf(groups));
    names.push_back(c.file);
  }
  return convertFolder(folder, names, log);
}

std::vector<Case> sweepCases(bool waiting) {
  std::vector<Case> cases;
  cases.push_back({nullptr, -2, "", "plain"});
  for (const Kind& kind : kinds()) {
    const std::string stem = std::to_string(&kind - kinds().data());
    if (!waiting) cases.push_back({&kind, -1, "", stem + "_as_is"});
    const std::vector<Group> groups = groupsOf(kind.groups);
    for (int i = 0; i < static_cast<int>(groups.size()); ++i) {
      if (!holdsReal(groups[i].code)) continue;
      for (int v = 0; v < 4; ++v) {
        Case c{&kind, i, kValues[v], stem + "_" + std::to_string(i) + "_" + std::to_string(v)};
        if (waitsForBoundedAngles(c) == waiting) cases.push_back(c);
      }
    }
  }
  return cases;
}

void checkSweep(bool waiting) {
  const std::vector<Case> cases = sweepCases(waiting);
  apptest::ScratchFolder folder;
  std::string log;
  std::vector<Case> all = cases;
  if (waiting)
    for (const Kind& kind : kinds()) all.push_back({&kind, -1, "", std::to_string(&kind - kinds().data()) + "_as_is"});
  const std::map<std::string, Picture> pictures = convertAll(folder, all, log);
  const Picture& plain = pictures.at("plain");
  ASSERT_TRUE(plain.image) << log.substr(0, 2000);
  ASSERT_GT(plain.inkedCount(), 100);
  int emptied = 0, unnamed = 0;
  for (const Case& c : cases) {
    if (c.group < 0) continue;
    SCOPED_TRACE(c.describe());
    const Picture& picture = pictures.at(c.file);
    const Picture& asIs = pictures.at(std::to_string(c.kind - kinds().data()) + "_as_is");
    ASSERT_TRUE(picture.image) << "no picture";
    ASSERT_TRUE(asIs.image) << "no picture of the entity as it stands";
    const std::string named = std::string(c.kind->record) + " (handle 2F)";
    const bool warned = picture.warnings.find(named) != std::string::npos;
    if (c.finite()) {
      // A finite value the entity may not hold (a ratio of -1e300, a scale of 1e300) is repaired or
      // leaves the entity out, and is named so.
      const bool refused = picture.warnings.find("could not be read is left out: " + named) != std::string::npos ||
                           picture.warnings.find("may not take, which is repaired: " + named) != std::string::npos;
      EXPECT_TRUE(!warned || refused) << picture.warnings;
      if (c.angle()) {
        // The angle's remainder turns the entity within the square: the line and circle stay.
        const int lost = picture.missing(plain);
        emptied += lost > 2 ? 1 : 0;
        EXPECT_LE(lost, 2) << "the line and the circle move";
      } else {
        emptied += picture.inkedCount() == 0 ? 1 : 0;
        EXPECT_GT(picture.inkedCount(), 0) << "the picture is blank";
      }
      continue;
    }
    const int lost = picture.missing(plain);
    emptied += lost > 2 ? 1 : 0;
    EXPECT_LE(lost, 2) << "the line and the circle move";
    const bool changed = picture.differing(asIs) > 3;
    unnamed += changed && !warned ? 1 : 0;
    if (changed) {
      EXPECT_TRUE(warned) << "the picture changes without a word: " << picture.warnings;
    }
  }
  EXPECT_EQ(emptied, 0);
  EXPECT_EQ(unnamed, 0);
}

}  // namespace

// The reproducers: a line to infinity, a solid with an infinite corner, a line from -inf to inf
// beside a hatch whose arc edge has an infinite radius, and a hatch whose ellipse edge has a radius
// ratio of 1e300 (more than its setter takes). Each draws the line and the circle as they stand
// alone, and the drawing's one warning names what was left out.
TEST(StoredNumberSweep, TheReproducersDrawTheLineAndTheCircleAsTheyStandAlone) {
  apptest::ScratchFolder folder;
  std::string log;
  const std::map<std::string, Picture> pictures = convertFixtures(
      folder,
      {"plain", "line_infinite", "solid_infinite", "line_across_and_arc_edge_infinite", "hatch_ellipse_ratio_1e300"},
      log);
  const Picture& plain = pictures.at("plain");
  ASSERT_TRUE(plain.image) << log;
  ASSERT_GT(plain.inkedCount(), 100);
  const std::string one = "Warning: 1 entity with a value that is not a finite number is left out: ";
  const std::map<std::string, std::string> warnings = {
      {"line_infinite", one + "LINE\n"},
      {"solid_infinite", one + "SOLID\n"},
      {"line_across_and_arc_edge_infinite",
       "Warning: 2 entities with a value that is not a finite number are left out, the first LINE (handle 2E)\n"},
      {"hatch_ellipse_ratio_1e300", ""},
  };
  for (const auto& [name, warning] : warnings) {
    SCOPED_TRACE(name);
    const Picture& picture = pictures.at(name);
    ASSERT_TRUE(picture.image) << log;
    EXPECT_LE(picture.differing(plain), 3);
    EXPECT_EQ(picture.warnings.substr(0, warning.size()), warning);
    if (warning.empty()) {
      EXPECT_EQ(picture.warnings, "");
    }
  }
}

TEST(StoredNumberSweep, NoValueEmptiesThePictureAndEveryNonNumberThatChangesItIsNamed) { checkSweep(false); }

TEST(StoredNumberSweep, HugeAnglesOfArcsAndHatchEdgesDrawAsTheirRemainder) { checkSweep(true); }

// --- Table records and header variables ------------------------------------------------------

namespace {

// The records of the sweep and what uses each, in green; the red line and the blue circle come last,
// so that nothing covers them. A record as "code value" pairs, named in the warning as kind "name".
struct TableRecord {
  const char* table;  // the TABLE of the record; empty for the block and the header
  const char* named;  // as the warning names it
  const char* groups;
};

const std::vector<TableRecord>& tableRecords() {
  static const std::vector<TableRecord> table = {
      {"", "header variable $",
       "9 $ACADVER 1 AC1015 9 $HANDSEED 5 FFFF 9 $MEASUREMENT 70 0 9 $LTSCALE 40 1 9 $PDMODE 70 35 9 $PDSIZE 40 0.8 "
       "9 $TEXTSIZE 40 0.2 9 $CELTSCALE 40 1 9 $DIMSCALE 40 1 9 $DIMASZ 40 0.18 9 $DIMTXT 40 0.18 9 $ANGBASE 50 0 "
       "9 $ELEVATION 40 0 9 $THICKNESS 40 0 9 $PLINEWID 40 0 9 $TRACEWID 40 0.05 9 $INSBASE 10 0 20 0 30 0 "
       "9 $EXTMIN 10 0 20 0 30 0 9 $EXTMAX 10 10 20 10 30 0 9 $LIMMIN 10 0 20 0 9 $LIMMAX 10 12 20 9"},
      {"LTYPE", "LTYPE \"DASHED\"",
       "0 LTYPE 5 14 100 AcDbSymbolTableRecord 100 AcDbLinetypeTableRecord 2 DASHED 70 0 3 Dashed 72 65 73 2 40 0.75 "
       "49 0.5 74 0 49 -0.25 74 0"},
      {"LTYPE", "LTYPE \"TEXTED\"",
       "0 LTYPE 5 15 100 AcDbSymbolTableRecord 100 AcDbLinetypeTableRecord 2 TEXTED 70 0 3 Texted 72 65 73 2 40 1.5 "
       "49 1 74 2 75 0 340 18 46 0.2 50 0 44 -0.1 45 -0.1 9 X 49 -0.5 74 0"},
      {"LAYER", "LAYER \"L\"",
       "0 LAYER 5 16 100 AcDbSymbolTableRecord 100 AcDbLayerTableRecord 2 L 70 0 62 3 6 DASHED 370 -3"},
      {"STYLE", "STYLE \"S\"",
       "0 STYLE 5 18 100 AcDbSymbolTableRecord 100 AcDbTextStyleTableRecord 2 S 70 0 40 0 41 1 50 0 71 0 42 0.2 "
       "3 txt 4 X"},
      {"APPID", "APPID \"APP\"", "0 APPID 5 1B 100 AcDbSymbolTableRecord 100 AcDbRegAppTableRecord 2 APP 70 0"},
      {"DIMSTYLE", "DIMSTYLE \"D\"",
       "0 DIMSTYLE 105 1A 100 AcDbSymbolTableRecord 100 AcDbDimStyleTableRecord 2 D 70 0 40 1 41 0.18 42 0.0625 "
       "43 0.38 44 0.18 45 0 46 0 47 0 48 0 49 1 50 45 140 0.18 141 0.09 142 0 143 25.4 144 1 145 0 146 1 147 0.09 "
       "148 0 71 0 72 0 73 1 74 1 77 0 78 0 79 0 170 0 171 2 172 0 173 0 174 0 175 0 176 0 177 0 178 0 179 0 "
       "271 4 272 4 273 2 274 2 275 0 276 0 277 2 278 46 279 0 280 0 281 0 282 0 283 1 284 0 285 0 286 0 288 0 "
       "289 3 371 -2 372 -2"},
      {"", "BLOCK \"B\"", "0 BLOCK 5 30 100 AcDbEntity 8 0 100 AcDbBlockBegin 2 B 70 0 10 1 20 1 30 0 3 B 1 X"},
  };
  return table;
}

const char* const kBlockEntities =
    "0 LINE 5 31 100 AcDbEntity 8 0 62 3 100 AcDbLine 10 1 20 1 30 0 11 2 21 2 31 0 "
    "0 CIRCLE 5 32 100 AcDbEntity 8 0 62 3 100 AcDbCircle 10 1.5 20 1.5 30 0 40 0.3 "
    "0 ENDBLK 5 33 100 AcDbEntity 8 0 100 AcDbBlockEnd";
const char* const kUsers =
    "0 LINE 5 22 100 AcDbEntity 8 L 100 AcDbLine 10 1 20 9 30 0 11 9 21 9 31 0 "
    "0 LINE 5 23 100 AcDbEntity 8 0 6 TEXTED 62 3 100 AcDbLine 10 1 20 1 30 0 11 9 21 1 31 0 "
    "0 TEXT 5 24 100 AcDbEntity 8 0 62 3 100 AcDbText 10 1 20 3 30 0 40 0.8 1 AB 7 S 100 AcDbText "
    "0 INSERT 5 25 100 AcDbEntity 8 0 100 AcDbBlockReference 2 B 10 7 20 2 30 0 "
    "0 POINT 5 27 100 AcDbEntity 8 0 62 3 100 AcDbPoint 10 2 20 6 30 0 "
    "0 DIMENSION 5 26 100 AcDbEntity 8 0 62 3 100 AcDbDimension 2 *D1 10 8 20 6 30 0 11 8.5 21 4 31 0 70 32 3 D "
    "100 AcDbAlignedDimension 13 8 23 3 33 0 14 8 24 5 34 0 100 AcDbRotatedDimension 50 90 ";
const char* const kLineAndCircle =
    "0 LINE 5 20 100 AcDbEntity 8 0 62 1 100 AcDbLine 10 0 20 0 30 0 11 10 21 10 31 0 "
    "0 CIRCLE 5 21 100 AcDbEntity 8 0 62 5 100 AcDbCircle 10 5 20 5 30 0 40 3";

std::string textOf(const std::vector<Group>& groups) {
  std::string text;
  for (const Group& g : groups) text += std::to_string(g.code) + "\n" + g.value + "\n";
  return text;
}

std::string textOf(const char* groups) { return textOf(groupsOf(groups)); }

// The drawing of the records' groups given, in the order of tableRecords().
std::string recordsDxf(const std::vector<std::vector<Group>>& records) {
  const std::vector<TableRecord>& kinds = tableRecords();
  std::string text = "0\nSECTION\n2\nHEADER\n" + textOf(records[0]) + "0\nENDSEC\n0\nSECTION\n2\nTABLES\n";
  const char* const tables[] = {"LTYPE", "LAYER", "STYLE", "APPID", "DIMSTYLE"};
  for (int t = 0; t < 5; ++t) {
    std::string held;
    int count = 0;
    for (std::size_t i = 0; i < kinds.size(); ++i)
      if (std::string(kinds[i].table) == tables[t]) held += textOf(records[i]), ++count;
    text += std::string("0\nTABLE\n2\n") + tables[t] + "\n5\n" + std::to_string(t + 2) +
            "\n100\nAcDbSymbolTable\n70\n" + std::to_string(count) + "\n";
    if (std::string(tables[t]) == "DIMSTYLE") text += "100\nAcDbDimStyleTable\n";
    text += held + "0\nENDTAB\n";
  }
  text += "0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n" + textOf(records.back()) + textOf(kBlockEntities) +
          "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + textOf(kUsers) + textOf(kLineAndCircle) + "0\nENDSEC\n0\nEOF\n";
  return text;
}

std::vector<std::vector<Group>> recordsAsTheyStand() {
  std::vector<std::vector<Group>> records;
  for (const TableRecord& record : tableRecords()) records.push_back(groupsOf(record.groups));
  return records;
}

bool recordReal(int code) { return (code >= 10 && code <= 59) || (code >= 110 && code <= 149); }
bool recordInteger(int code) {
  return (code >= 60 && code <= 99) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289) ||
         (code >= 370 && code <= 389);
}

// The pixels of a colour: the red line, the blue circle and the green of what uses the records.
bool ofColor(std::uint32_t pixel, int channel) {
  const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  const int values[] = {r, g, b};
  for (int c = 0; c < 3; ++c)
    if ((c == channel) != (values[c] > 128)) return false;
  return true;
}
constexpr int kRed = 0, kGreen = 1, kBlue = 2;

// The pixels of the colour in the control that the picture does not have in it.
int colorLost(const Picture& picture, const Picture& control, int channel) {
  int n = 0;
  const int count = control.image->width() * control.image->height();
  for (int i = 0; i < count; ++i)
    n += ofColor(control.image->premultipliedData()[i], channel) &&
                 !ofColor(picture.image->premultipliedData()[i], channel)
             ? 1
             : 0;
  return n;
}

int colorCount(const Picture& picture, int channel) {
  int n = 0;
  const int count = picture.image->width() * picture.image->height();
  for (int i = 0; i < count; ++i) n += ofColor(picture.image->premultipliedData()[i], channel) ? 1 : 0;
  return n;
}

struct RecordCase {
  int record = -1;  // in tableRecords(); -1 for the control
  int group = -1;
  std::string value;
  std::string file;
  bool finite() const { return value != "inf" && value != "-inf" && value != "nan"; }
  std::string groupName() const {
    const std::vector<Group> groups = groupsOf(tableRecords()[record].groups);
    // A header variable is named by the name before its groups.
    int name = group;
    while (record == 0 && name > 0 && groups[name].code != 9) --name;
    return record == 0 ? tableRecords()[0].named + groups[name].value.substr(1) : tableRecords()[record].named;
  }
  std::string describe() const {
    return record < 0 ? file
                      : groupName() + ", group " + std::to_string(groupsOf(tableRecords()[record].groups)[group].code) +
                            " (#" + std::to_string(group) + ") = " + value;
  }
};

}  // namespace

// The reproducers: a block whose base point is not a number, and a linetype whose first dash is
// -inf. What uses the record draws (the block's green line and circle, the green line), the red line
// and the blue circle stay where they stand alone, and the warning names the record and what it
// took.
TEST(StoredNumberSweep, ARecordHoldingANumberThatIsNotFiniteDrawsWithItTakenAsAbsent) {
  apptest::ScratchFolder folder;
  std::string log;
  const std::map<std::string, Picture> pictures =
      convertFixtures(folder, {"plain", "block_base_nan", "ltype_dash_minus_inf"}, log);
  const Picture& plain = pictures.at("plain");
  ASSERT_TRUE(plain.image) << log;
  const std::string one =
      "Warning: 1 table record or header variable holds a value that is not a finite number, taken as absent: ";
  const std::map<std::string, std::string> warnings = {
      {"block_base_nan", one + "BLOCK \"BB\" (a base point at the origin)\n"},
      {"ltype_dash_minus_inf", one + "LTYPE \"DASHX\" (a continuous line)\n"},
  };
  for (const auto& [name, warning] : warnings) {
    SCOPED_TRACE(name);
    const Picture& picture = pictures.at(name);
    ASSERT_TRUE(picture.image) << log;
    EXPECT_LE(picture.missing(plain), 2);
    EXPECT_GT(colorCount(picture, kGreen), 10) << "what uses the record is not drawn";
    EXPECT_EQ(picture.warnings, warning);
  }
}

// Each real group of the records and of the header variables set in turn to -1e300, 1e300, inf and
// nan, and each integer group to -32768 and 32767, in one folder job: no picture is emptied, a value
// that is not finite leaves the red line and the blue circle as they are drawn with the records as
// they stand, every record holding one is named, and so is every header variable whose value that
// is not finite changes the picture.
TEST(StoredNumberSweep, NoRecordValueCostsTheLineAndTheCircleAndEveryNonNumberIsNamed) {
  std::vector<RecordCase> cases;
  cases.push_back({-1, -1, "", "as_is"});
  const char* const reals[] = {"-1e300", "1e300", "inf", "nan"};
  const char* const integers[] = {"-32768", "32767"};
  for (std::size_t r = 0; r < tableRecords().size(); ++r) {
    const std::vector<Group> groups = groupsOf(tableRecords()[r].groups);
    for (int i = 0; i < static_cast<int>(groups.size()); ++i) {
      const bool real = recordReal(groups[i].code);
      if (!real && (r == 0 || !recordInteger(groups[i].code))) continue;
      for (const char* value : real ? std::vector<const char*>(std::begin(reals), std::end(reals))
                                    : std::vector<const char*>(std::begin(integers), std::end(integers)))
        cases.push_back({static_cast<int>(r), i, value, std::to_string(cases.size())});
    }
  }
  apptest::ScratchFolder folder;
  std::vector<std::string> names;
  for (const RecordCase& c : cases) {
    std::vector<std::vector<Group>> records = recordsAsTheyStand();
    if (c.record >= 0) records[c.record][c.group].value = c.value;
    apptest::writeFile(folder / ("in/" + c.file + ".dxf"), recordsDxf(records));
    names.push_back(c.file);
  }
  std::string log;
  const std::map<std::string, Picture> pictures = convertFolder(folder, names, log);
  const Picture& asIs = pictures.at("as_is");
  ASSERT_TRUE(asIs.image) << log.substr(0, 2000);
  ASSERT_GT(colorCount(asIs, kRed), 50);
  ASSERT_GT(colorCount(asIs, kBlue), 50);
  ASSERT_GT(colorCount(asIs, kGreen), 50);
  EXPECT_EQ(asIs.warnings, "");
  int emptied = 0, moved = 0, unnamed = 0;
  for (const RecordCase& c : cases) {
    if (c.record < 0) continue;
    SCOPED_TRACE(c.describe());
    const Picture& picture = pictures.at(c.file);
    ASSERT_TRUE(picture.image) << "no picture";
    emptied += picture.inkedCount() == 0 ? 1 : 0;
    EXPECT_GT(picture.inkedCount(), 0) << "the picture is blank";
    const bool warned = picture.warnings.find(c.groupName() + " (") != std::string::npos;
    if (c.finite()) {
      // A value the record may not hold (a colour index of 32767) is repaired, and named so.
      const bool repaired =
          picture.warnings.find("may not take, which is repaired: " + c.groupName() + " (") != std::string::npos;
      EXPECT_TRUE(!warned || repaired) << picture.warnings;
      continue;
    }
    const int lost = colorLost(picture, asIs, kRed) + colorLost(picture, asIs, kBlue);
    moved += lost > 2 ? 1 : 0;
    EXPECT_LE(lost, 2) << "the line and the circle move";
    const bool named = c.record != 0 || picture.differing(asIs) > 3;
    unnamed += named && !warned ? 1 : 0;
    if (named) {
      EXPECT_TRUE(warned) << "not named: " << picture.warnings;
    }
  }
  EXPECT_EQ(emptied, 0);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(unnamed, 0);
}

}  // namespace app_stored_number_sweep_test
