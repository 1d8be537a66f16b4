// Entities of many kinds beside a line and a circle, each real group of the entity set in turn to
// -1e300, 1e300, inf and nan, converted in one folder job: no picture is emptied, a value that is
// not a finite number leaves the line and the circle where they are drawn without the entity, and
// every such value that changes the picture is named by the drawing's warning. A finite value may
// move the zoom (the entity lies where the file says), but an angle of 1e300 is an angle and draws
// as its remainder.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/FolderPictures.h"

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

constexpr int kWidth = 96, kHeight = 72;

std::map<std::string, Picture> convertFolder(const apptest::ScratchFolder& folder,
                                             const std::vector<std::string>& names, std::string& log) {
  return apptest::convertFolder(folder, names, log, kWidth, kHeight);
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
      EXPECT_FALSE(warned) << picture.warnings;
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
  const std::vector<std::string> names = {"plain", "line_infinite", "solid_infinite",
                                          "line_across_and_arc_edge_infinite", "hatch_ellipse_ratio_1e300"};
  for (const std::string& name : names)
    apptest::writeFile(folder / ("in/" + name + ".dxf"),
                       apptest::readFile(RASTOVA_FIXTURE_DIR "/app/not_finite/" + name + ".dxf"));
  std::string log;
  const std::map<std::string, Picture> pictures = convertFolder(folder, names, log);
  const Picture& plain = pictures.at("plain");
  ASSERT_TRUE(plain.image) << log;
  ASSERT_GT(plain.inkedCount(), 100);
  const std::string one = "Warning: 1 entity with a value that is not a finite number is left out: ";
  const std::map<std::string, std::string> warnings = {
      {"line_infinite", one + "LINE (handle "},
      {"solid_infinite", one + "SOLID (handle "},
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

}  // namespace app_stored_number_sweep_test
