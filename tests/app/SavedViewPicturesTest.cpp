// The saved view of a drawing's active viewport record, of its layout's overall viewport and of a
// floating viewport: a zoom-extents picture owes nothing to the saved view's centre or target; a
// saved view whose numbers cannot place a view is taken as the plan view and named, and the drawing
// converts; a picture of such a saved view shows the extents. DXF and DWG, at each area choice.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppText.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbViewport.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStream.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/FolderJobPictures.h"

namespace app_saved_view_test {

namespace {

const std::string kData = RASTOVA_FIXTURE_DIR "/app/saved_view/";

// The bytes with the first occurrence of `from` after position `after` replaced by `to`.
std::string replaced(std::string bytes, const std::string& from, const std::string& to, std::size_t after = 0) {
  const std::size_t at = after == std::string::npos ? after : bytes.find(from, after);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) bytes.replace(at, from.size(), to);
  return bytes;
}

// A line and a circle in model space, the active viewport record centred on them; the reproducers
// hold a centre of nan or 1e20 and a twist of 1e300 in its place.
std::string modelControl() { return replaced(apptest::readFile(kData + "vport_centre_nan.dxf"), "\nnan\n", "\n5\n"); }

// A sheet with a line and a circle of its own and a floating viewport onto a model's line and
// circle; the reproducer's overall viewport is centred at x = -1e300 in place of 138.5.
std::string paperControl() {
  return replaced(apptest::readFile(kData + "layout_viewport_centre_minus_1e300.dxf"), "\n-1e300\n", "\n138.5\n");
}

const char* const kAreaNames[] = {"zoom extents", "last saved view", "zoom all"};

// The file name of a swept drawing: its group's index and its value's.
std::string caseName(int group, int value) {
  std::string name = "g";
  name += std::to_string(group);
  name += '_';
  name += std::to_string(value);
  return name;
}

// What one drawing of a job must show, and its warnings exactly: at each area the picture of the
// control at zoom extents, but at the saved-view area (unless extentsAtSavedView) and where a
// floating viewport shows its model's extents (floatingExtents) a picture of its own.
struct Expected {
  std::string name;
  bool extentsAtSavedView;
  std::string warnings;
  bool floatingExtents = false;
};

// The pixels in the green of a model's line and circle, which the sheets draw in a floating
// viewport only.
int greenPixels(const apptest::FolderPicture& picture) {
  int n = 0;
  for (int y = 0; y < picture.image->height(); ++y)
    for (int x = 0; x < picture.image->width(); ++x) {
      const OdUInt32 c = picture.image->premultipliedData()[y * picture.image->width() + x];
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      n += g > 128 && r < 128 && b < 128 ? 1 : 0;
    }
  return n;
}

// Converts the drawings (by file name) at each area choice and checks each (by its name without
// the extension) as expected.
void checkAreas(const std::map<std::string, std::string>& drawings, const std::vector<Expected>& expected,
                int spaceType) {
  std::vector<std::string> names;
  for (const auto& [file, bytes] : drawings) names.push_back(file.substr(0, file.find('.')));
  std::map<std::string, apptest::FolderPicture> extents;
  for (int area = 0; area < 3; ++area) {
    SCOPED_TRACE(kAreaNames[area]);
    apptest::ScratchFolder folder;
    for (const auto& [file, bytes] : drawings) apptest::writeFile(folder / ("in/" + file), bytes);
    apptest::FolderJob job;
    job.spaceType = spaceType;
    job.areaType = area;
    job.dwg = true;
    std::string log;
    std::map<std::string, apptest::FolderPicture> pictures = apptest::convertFolder(folder, names, log, job);
    if (area == 0) {
      extents = std::move(pictures);
      ASSERT_TRUE(extents["control"].image) << log;
      ASSERT_GT(extents["control"].inkedCount(), 100) << log;
    }
    const std::map<std::string, apptest::FolderPicture>& shown = area == 0 ? extents : pictures;
    const apptest::FolderPicture& control = extents.at("control");
    for (const Expected& e : expected) {
      SCOPED_TRACE(e.name);
      const apptest::FolderPicture& picture = shown.at(e.name);
      ASSERT_TRUE(picture.image) << log;
      EXPECT_EQ(picture.warnings, e.warnings);
      if (e.floatingExtents) {
        // The model's line and circle in the floating viewport, about the sheet as the control's.
        EXPECT_GT(greenPixels(picture), greenPixels(control) / 2);
        if (area != 1) {
          EXPECT_LE(picture.missing(control), greenPixels(control) + 3);
        }
      } else if (area != 1 || e.extentsAtSavedView) {
        EXPECT_LE(picture.differing(control), 3);
      }
    }
  }
}

// The repair of a record whose camera no view can use, as the report words it.
std::string warning(const std::string& record, const std::string& value) {
  return "Warning: 1 record holds a value it may not take, which is repaired: " + record +
         ": takes the plan view for its " + value + "\n";
}

}  // namespace

TEST(SavedView, TheActiveViewportRecordsCentreAndTwistDoNotReachTheModelsPicture) {
  const std::map<std::string, std::string> drawings = {
      {"control.dxf", modelControl()},
      {"vport_centre_nan.dxf", apptest::readFile(kData + "vport_centre_nan.dxf")},
      {"vport_centre_1e20.dxf", apptest::readFile(kData + "vport_centre_1e20.dxf")},
      {"vport_twist_1e300.dxf", apptest::readFile(kData + "vport_twist_1e300.dxf")},
      // A named view the picture does not use, whose twist no view can turn by.
      {"named_view_twist.dxf",
       replaced(modelControl(), "0\nENDTAB\n",
                "0\nENDTAB\n0\nTABLE\n2\nVIEW\n70\n1\n0\nVIEW\n5\n2A\n100\nAcDbSymbolTableRecord\n100\n"
                "AcDbViewTableRecord\n2\nFront\n70\n0\n40\n12\n10\n5\n20\n5\n41\n16\n50\n1e300\n0\nENDTAB\n")},
  };
  // The file gives the record no handle.
  const std::string active = "VPORT \"*Active\"";
  checkAreas(drawings,
             {{"control", false, ""},
              {"vport_centre_nan", true, warning(active, "view centre (nan, 5)")},
              // A finite centre is a saved view of its own, far off the line and the circle.
              {"vport_centre_1e20", false, ""},
              {"vport_twist_1e300", true, warning(active, "twist 1e+300 degrees")},
              {"named_view_twist", false, warning("VIEW \"Front\" (handle 2A)", "twist 1e+300 degrees")}},
             0);
}

TEST(SavedView, TheOverallAndFloatingViewportsSavedViewsDoNotReachTheSheetsPicture) {
  const std::map<std::string, std::string> drawings = {
      {"control.dxf", paperControl()},
      {"layout_viewport_centre_minus_1e300.dxf", apptest::readFile(kData + "layout_viewport_centre_minus_1e300.dxf")},
      {"centre_1e20.dxf", replaced(paperControl(), "\n138.5\n", "\n1e20\n")},
      {"floating_centre_nan.dxf", replaced(paperControl(), " 12\n5.0\n", " 12\nnan\n")},
  };
  checkAreas(
      drawings,
      {{"control", false, ""},
       {"layout_viewport_centre_minus_1e300", true, warning("VIEWPORT (handle 8C)", "view centre (-1e+300, 95)")},
       {"centre_1e20", false, ""},
       {"floating_centre_nan", true, warning("VIEWPORT (handle 8F)", "view centre (nan, 5)"), true}},
      1);
}

namespace {

// The control drawing read by the engine, changed, and written as the kind (0 DWG, 1 DXF) of the
// version.
std::string writtenAs(CRastovaApp& app, const std::string& dxf, const std::function<void(OdDbDatabase*)>& change,
                      int kind = 0, int version = OdDb::kDwgVersionR2000) {
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "control.dxf", dxf);
  OdRxObjectPtr object =
      app.settings.services.readDrawingFile(wideText(folder / "control.dxf"), false, false, 0x40, OdString());
  OdDbDatabasePtr database = OdDbDatabasePtr(object.get());
  if (database.isNull()) return std::string();
  change(database.get());
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(1 << 16);
  database->writeDrawingStream(stream.get(), kind, version, OdString());
  std::string bytes(static_cast<std::size_t>(stream->streamLength()), '\0');
  stream->rewind();
  if (!bytes.empty()) stream->readBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  // A DXF's lines end in "\r\n": "\n" serves, and the text is changed by its lines.
  if (kind == 1) std::erase(bytes, '\r');
  return bytes;
}

OdSmartPtr<OdDbViewportTableRecord> activeRecord(OdDbDatabase* db) {
  OdSmartPtr<OdDbViewportTable> table(db->idOfViewportTable().fetchObjectOrThrow(OdDb::kForRead).get());
  return OdSmartPtr<OdDbViewportTableRecord>(table->activeRecordId().fetchObjectOrThrow(OdDb::kForWrite).get());
}

// The layout's viewport of the handle, open for write, with the sheet made current.
OdDbViewportPtr paperViewport(OdDbDatabase* db, OdUInt64 handle) {
  db->setTILEMODE(false);
  return OdDbViewportPtr(db->idFromHandle(OdObjectHandle(handle)).fetchObjectOrThrow(OdDb::kForWrite).get());
}

}  // namespace

// A DWG keeps no number that is not finite (its reader reads one as 0), and no coordinate beyond
// 1e100; a twist of 1e300 radians, which no view can turn by, and a direction of 1e-300 it keeps.
// An R12 DXF keeps the views of its viewports in their extended data.
TEST(SavedView, DwgAndR12SavedViewsThatCannotPlaceAViewAreTakenAsThePlanView) {
  std::map<std::string, std::string> model, paper, modelR12, paperR12;
  {
    CRastovaApp app;
    app.settings.startKit();
    model["control.dwg"] = writtenAs(app, modelControl(), [](OdDbDatabase*) {});
    model["twist.dwg"] =
        writtenAs(app, modelControl(), [](OdDbDatabase* db) { activeRecord(db)->setViewTwistValue(1e300); });
    model["direction.dwg"] = writtenAs(app, modelControl(), [](OdDbDatabase* db) {
      activeRecord(db)->setViewDirectionValue(OdGeVector3d(1e-300, 0.0, 0.0));
    });
    model["centre.dwg"] = writtenAs(
        app, modelControl(), [](OdDbDatabase* db) { activeRecord(db)->setCenterPointValue(OdGeFlatPoint(1e20, 5.0)); });
    paper["control.dwg"] = writtenAs(app, paperControl(), [](OdDbDatabase* db) { paperViewport(db, 0x8C); });
    paper["overall_centre.dwg"] = writtenAs(app, paperControl(), [](OdDbDatabase* db) {
      paperViewport(db, 0x8C)->setViewCenterValue(OdGeFlatPoint(-1e300, 95.0));
    });
    paper["floating_twist.dwg"] =
        writtenAs(app, paperControl(), [](OdDbDatabase* db) { paperViewport(db, 0x8F)->setTwistAngleValue(1e300); });
    // The engine writes an R12 file from the views it can place (its table records without handles,
    // which the warnings so name without one): the faults go into its text, the
    // record's centre, the floating viewport's twist (in its extended data, after its target and
    // direction; an R12 record's twist is an angle, read as its remainder).
    const std::string r12 = writtenAs(
        app, modelControl(), [](OdDbDatabase*) {}, 1, OdDb::kDwgVersionR12);
    modelR12["control.dxf"] = r12;
    modelR12["centre.dxf"] = replaced(r12, " 12\n5.0\n", " 12\nnan\n", r12.find("*ACTIVE"));
    paperR12["control.dxf"] = writtenAs(
        app, paperControl(), [](OdDbDatabase* db) { paperViewport(db, 0x8C); }, 1, OdDb::kDwgVersionR12);
    const std::string& sheets = paperR12["control.dxf"];
    paperR12["floating_twist.dxf"] =
        replaced(sheets, "1040\n0.0\n", "1040\n1e300\n", sheets.find("MVIEW", sheets.find("MVIEW") + 1));
    app.settings.stopKit();
  }
  // An R12 DWG of the shared drawings, its active viewport record's values changed in place: the
  // record's corners (0, 0) and (1, 1), target, direction, then twist and height. The file also
  // holds a deleted "*ACTIVE" record (its flags 0x80), which a view never takes and no warning names.
  std::map<std::string, std::string> dwgR12;
  const std::string r12Dwg = apptest::readFile(kData + "r11_entities-2d.dwg");
  dwgR12["control.dwg"] = r12Dwg;
  const std::string corners = [] {
    const double values[] = {0.0, 0.0, 1.0, 1.0};
    return std::string(reinterpret_cast<const char*>(values), sizeof values);
  }();
  std::size_t deleted = std::string::npos, live = std::string::npos;
  for (std::size_t at = r12Dwg.find("*ACTIVE"); at != std::string::npos && at > 0; at = r12Dwg.find("*ACTIVE", at + 1))
    ((static_cast<unsigned char>(r12Dwg[at - 1]) & 0x80) ? deleted : live) = r12Dwg.find(corners, at);
  ASSERT_NE(deleted, std::string::npos);
  ASSERT_NE(live, std::string::npos);
  const auto withDouble = [&](std::size_t record, std::size_t at, double value) {
    std::string bytes = r12Dwg;
    bytes.replace(record + at, sizeof value, reinterpret_cast<const char*>(&value), sizeof value);
    return bytes;
  };
  dwgR12["twist.dwg"] = withDouble(live, 80, 1e300);
  dwgR12["height.dwg"] = withDouble(live, 88, 0.0);
  dwgR12["centre.dwg"] = withDouble(live, 96, 1e300);
  dwgR12["deleted_twist.dwg"] = withDouble(deleted, 80, 1e300);
  for (const auto* drawings : {&model, &paper, &modelR12, &paperR12})
    for (const auto& [name, bytes] : *drawings) ASSERT_FALSE(bytes.empty()) << name;
  const std::string active = "VPORT \"*Active\" (handle 2)";
  const std::string turned = warning(active, "twist 5.72958e+301 degrees");
  const std::string floating = warning("VIEWPORT (handle 8F)", "twist 5.72958e+301 degrees");
  {
    SCOPED_TRACE("model");
    checkAreas(model,
               {{"control", false, ""},
                {"twist", true, turned},
                {"direction", true, warning(active, "view direction (1e-300, 0, 0)")},
                {"centre", false, ""}},
               2);
  }
  {
    SCOPED_TRACE("sheet");
    // An overall viewport centred at -1e100 is a saved view of its own.
    checkAreas(paper, {{"control", false, ""}, {"overall_centre", false, ""}, {"floating_twist", true, floating, true}},
               2);
  }
  {
    SCOPED_TRACE("model, R12");
    checkAreas(modelR12,
               {{"control", false, ""}, {"centre", true, warning("VPORT \"*ACTIVE\"", "view centre (nan, 5)")}}, 2);
  }
  {
    SCOPED_TRACE("model, R12 DWG");
    const std::string r12 = "VPORT \"*ACTIVE\"";
    checkAreas(dwgR12,
               {{"control", false, ""},
                {"twist", true, warning(r12, "twist 5.72958e+301 degrees")},
                {"height", true, warning(r12, "view height 0 and its view width 0")},
                {"centre", true, warning(r12, "view centre (1e+300, 4.5)")},
                {"deleted_twist", false, ""}},
               2);
  }
  {
    SCOPED_TRACE("sheet, R12");
    checkAreas(paperR12, {{"control", false, ""}, {"floating_twist", true, floating, true}}, 2);
  }
}

}  // namespace app_saved_view_test

namespace app_saved_view_test {

namespace {

// A line and a circle, and an active viewport record holding every group a writer gives it: its
// corners, centre, snap base and spacing, grid spacing, direction, target, height, width ratio,
// lens length, clip distances, snap angle, twist, modes, UCS, elevation, grid and lighting. Each
// group comes with the values out of its range it is swept through, and each real group with the
// words the warning names it by (the height also makes the width).
struct RecordGroup {
  int code;
  const char* value;
  const char* values;
  const char* label = nullptr;
  const char* alsoLabel = nullptr;
};

// Beyond what any coordinate can be, or no number.
#define FAR_OFF "-1e300 1e300 inf nan"
// A size, a spacing, an axis: no size besides.
#define NO_SIZE FAR_OFF " 0 -1 1e-300"
#define SHORTS "32767 -32768"

const std::vector<RecordGroup>& recordGroups() {
  static const std::vector<RecordGroup> groups = {
      {70, "0", SHORTS},
      {10, "0", FAR_OFF " -1 2", "corners"},
      {20, "0", FAR_OFF " -1 2", "corners"},
      {11, "1", FAR_OFF " -1 2", "corners"},
      {21, "1", FAR_OFF " -1 2", "corners"},
      // A finite pan is a view of its own, which the zoom replaces.
      {12, "5", FAR_OFF " 1e20 -1e15", "view centre"},
      {22, "5", FAR_OFF " 1e20 -1e15", "view centre"},
      {13, "0", FAR_OFF, "snap base"},
      {23, "0", FAR_OFF, "snap base"},
      {14, "0.5", NO_SIZE, "snap spacing"},
      {24, "0.5", NO_SIZE, "snap spacing"},
      {15, "0.5", NO_SIZE, "grid spacing"},
      {25, "0.5", NO_SIZE, "grid spacing"},
      {16, "0", FAR_OFF " 1e-300", "view direction"},
      {26, "0", FAR_OFF " 1e-300", "view direction"},
      {36, "1", FAR_OFF " 0 1e-300", "view direction"},
      {17, "0", FAR_OFF " 1e20", "target"},
      {27, "0", FAR_OFF " 1e20", "target"},
      {37, "0", FAR_OFF " 1e20", "target"},
      {40, "12", NO_SIZE, "view height", "view width"},
      {41, "1.33", NO_SIZE, "view width"},
      {42, "50", NO_SIZE, "lens length"},
      {43, "0", FAR_OFF " 1e20", "front clip distance"},
      {44, "0", FAR_OFF " 1e20", "back clip distance"},
      {50, "0", FAR_OFF, "snap angle"},
      {51, "0", FAR_OFF, "twist"},
      // View mode bits beyond the five it has.
      {71, "0", "32736 -32768"},
      {72, "100", SHORTS " 0"},
      {73, "1", SHORTS},
      {74, "3", SHORTS},
      {75, "0", SHORTS},
      {76, "0", SHORTS},
      {77, "0", SHORTS},
      {78, "0", SHORTS},
      {281, "0", SHORTS},
      {65, "1", SHORTS},
      {110, "0", FAR_OFF, "UCS origin"},
      {120, "0", FAR_OFF, "UCS origin"},
      {130, "0", FAR_OFF, "UCS origin"},
      {111, "1", NO_SIZE, "UCS x axis"},
      {121, "0", FAR_OFF, "UCS x axis"},
      {131, "0", FAR_OFF, "UCS x axis"},
      {112, "0", FAR_OFF, "UCS y axis"},
      {122, "1", NO_SIZE, "UCS y axis"},
      {132, "0", FAR_OFF, "UCS y axis"},
      {79, "0", SHORTS},
      {146, "0", FAR_OFF, "elevation"},
      {60, "3", SHORTS},
      {61, "5", SHORTS},
      {292, "1", SHORTS},
      {282, "1", SHORTS},
      {141, "0", FAR_OFF, "brightness"},
      {142, "0", FAR_OFF, "contrast"},
      {63, "250", SHORTS},
      {421, "3355443", "-1 2147483647"},
  };
  return groups;
}

#undef FAR_OFF
#undef NO_SIZE
#undef SHORTS

// The drawing with group i of the record (none: -1) holding value.
std::string sweptDrawing(int i, const std::string& value) {
  std::string text =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nVPORT\n70\n1\n"
      "0\nVPORT\n5\n29\n100\nAcDbSymbolTableRecord\n100\nAcDbViewportTableRecord\n2\n*Active\n";
  const std::vector<RecordGroup>& groups = recordGroups();
  for (int g = 0; g < static_cast<int>(groups.size()); ++g)
    text += std::to_string(groups[g].code) + "\n" + (g == i ? value : std::string(groups[g].value)) + "\n";
  return text +
         "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
         "0\nLINE\n5\n20\n100\nAcDbEntity\n8\n0\n62\n1\n100\nAcDbLine\n10\n0\n20\n0\n30\n0\n11\n10\n21\n10\n31\n0\n"
         "0\nCIRCLE\n5\n21\n100\nAcDbEntity\n8\n0\n62\n5\n100\nAcDbCircle\n10\n5\n20\n5\n30\n0\n40\n3\n"
         "0\nENDSEC\n0\nEOF\n";
}

}  // namespace

// Every group of the active viewport record in turn out of its range or not a number: the line and
// the circle are drawn at zoom extents as in the control, the drawing converts, every value that is
// not a number is named, and what the warning names is the group that was changed.
TEST(SavedView, NoValueOfTheActiveViewportRecordMovesTheZoomExtentsPicture) {
  struct Case {
    int group;
    std::string value;
    std::string name;
  };
  std::vector<Case> cases;
  apptest::ScratchFolder folder;
  std::vector<std::string> names = {"control"};
  apptest::writeFile(folder / "in/control.dxf", sweptDrawing(-1, ""));
  const std::vector<RecordGroup>& groups = recordGroups();
  for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
    std::istringstream values(groups[g].values);
    int v = 0;
    for (std::string value; values >> value;) {
      const Case c{g, value, caseName(g, v++)};
      apptest::writeFile(folder / ("in/" + c.name + ".dxf"), sweptDrawing(g, c.value));
      names.push_back(c.name);
      cases.push_back(c);
    }
  }
  // A view direction of no length other than none, which no view can be made along.
  apptest::writeFile(folder / "in/tiny_direction.dxf", replaced(sweptDrawing(-1, ""), "\n16\n0\n26\n0\n36\n1\n",
                                                                "\n16\n1e-300\n26\n1e-300\n36\n1e-300\n"));
  names.push_back("tiny_direction");
  std::string log;
  const std::map<std::string, apptest::FolderPicture> pictures = apptest::convertFolder(folder, names, log);
  const apptest::FolderPicture& control = pictures.at("control");
  ASSERT_TRUE(control.image) << log.substr(0, 2000);
  ASSERT_GT(control.inkedCount(), 100);
  EXPECT_EQ(control.warnings, "");
  const std::string record =
      "Warning: 1 record holds a value it may not take, which is repaired: VPORT \"*Active\" (handle 29): takes ";
  for (const Case& c : cases) {
    const RecordGroup& group = groups[c.group];
    SCOPED_TRACE("group " + std::to_string(group.code) + " = " + c.value);
    const apptest::FolderPicture& picture = pictures.at(c.name);
    ASSERT_TRUE(picture.image) << "no picture";
    EXPECT_LE(picture.differing(control), 3) << picture.warnings;
    if (c.value == "inf" || c.value == "nan") {
      EXPECT_NE(picture.warnings.find(record), std::string::npos) << picture.warnings;
    }
    // Each warning names the record and the group's value.
    std::istringstream lines(picture.warnings);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_EQ(line.rfind(record, 0), 0u) << line;
      const auto names = [&line](const char* label) {
        return label && line.find(std::string(" for its ") + label + " ") != std::string::npos;
      };
      EXPECT_TRUE(names(group.label) || names(group.alsoLabel)) << line;
    }
  }
  const apptest::FolderPicture& tiny = pictures.at("tiny_direction");
  ASSERT_TRUE(tiny.image);
  EXPECT_LE(tiny.differing(control), 3);
  EXPECT_EQ(tiny.warnings, record + "the plan view for its view direction (1e-300, 1e-300, 1e-300)\n");
}

}  // namespace app_saved_view_test

namespace app_saved_view_test {

namespace {

// The sheet's overall viewport groups after its subclass marker, each with the values out of its
// range it is swept through and the words a warning names it by.
struct ViewportGroup {
  int code;
  const char* values;
  const char* label = nullptr;
};

#define FAR_OFF "-1e300 1e300 inf nan"
#define NO_SIZE FAR_OFF " 0 -1 1e-300"
#define SHORTS "32767 -32768"

const std::vector<ViewportGroup>& overallGroups() {
  // The paper rectangle of the overall viewport, which draws nothing, is the window of its view.
  // Its number (69) is left alone: the lowest numbered of a sheet's viewports is its overall one.
  static const std::vector<ViewportGroup> groups = {
      {10, FAR_OFF, "paper centre"},
      {20, FAR_OFF, "paper centre"},
      {30, FAR_OFF, "paper centre"},
      {40, NO_SIZE, "paper width"},
      {41, NO_SIZE, "paper height"},
      {68, SHORTS},
      // A finite pan is a view of its own, which the zoom replaces.
      {12, FAR_OFF " 1e20 -1e15", "view centre"},
      {22, FAR_OFF " 1e20 -1e15", "view centre"},
      {13, FAR_OFF, "snap base"},
      {23, FAR_OFF, "snap base"},
      {14, NO_SIZE, "snap spacing"},
      {24, NO_SIZE, "snap spacing"},
      {15, NO_SIZE, "grid spacing"},
      {25, NO_SIZE, "grid spacing"},
      {16, FAR_OFF " 1e-300", "view direction"},
      {26, FAR_OFF " 1e-300", "view direction"},
      {36, FAR_OFF " 0 1e-300", "view direction"},
      {17, FAR_OFF " 1e20", "target"},
      {27, FAR_OFF " 1e20", "target"},
      {37, FAR_OFF " 1e20", "target"},
      {42, NO_SIZE, "lens length"},
      {43, FAR_OFF " 1e20", "front clip distance"},
      {44, FAR_OFF " 1e20", "back clip distance"},
      {45, NO_SIZE, "view height"},
      {50, FAR_OFF, "snap angle"},
      {51, FAR_OFF, "twist"},
      {72, SHORTS " 0"},
      {90, "-1 2147483647 -2147483648"},
      {281, SHORTS},
      {71, SHORTS},
      {74, SHORTS},
      {110, FAR_OFF, "UCS origin"},
      {120, FAR_OFF, "UCS origin"},
      {130, FAR_OFF, "UCS origin"},
      {111, NO_SIZE, "UCS x axis"},
      {121, FAR_OFF, "UCS x axis"},
      {131, FAR_OFF, "UCS x axis"},
      {112, FAR_OFF, "UCS y axis"},
      {122, NO_SIZE, "UCS y axis"},
      {132, FAR_OFF, "UCS y axis"},
      {79, SHORTS},
      {146, FAR_OFF, "elevation"},
      {282, SHORTS},
  };
  return groups;
}

#undef FAR_OFF
#undef NO_SIZE
#undef SHORTS

// The sheet with the first group of the code in its overall viewport's own data holding value.
std::string withOverallGroup(const std::string& sheet, int code, const std::string& value) {
  const std::size_t entity = sheet.find("VIEWPORT\n  5\n8C\n");
  const std::size_t end = sheet.find("\n  0\n", entity);
  const std::string marker = "\nAcDbViewport\n";
  std::size_t at = sheet.find(marker, entity);
  EXPECT_LT(at, end);
  if (at >= end) return sheet;
  at += marker.size();
  std::string codeText = std::to_string(code);
  codeText.insert(0, codeText.size() < 3 ? 3 - codeText.size() : 0, ' ');
  while (at < end) {
    const std::size_t codeEnd = sheet.find('\n', at), valueEnd = sheet.find('\n', codeEnd + 1);
    if (sheet.compare(at, codeEnd - at, codeText) == 0) {
      std::string bytes = sheet;
      bytes.replace(codeEnd + 1, valueEnd - codeEnd - 1, value);
      return bytes;
    }
    at = valueEnd + 1;
  }
  ADD_FAILURE() << "no group " << code;
  return sheet;
}

// The sheet with its floating viewport current: its layout names it (group 331), and it stacks
// before the overall viewport (their statuses, group 68), which is how a DXF loader finds it.
std::string withFloatingCurrent(const std::string& sheet) {
  return replaced(withOverallGroup(sheet, 68, "2"), "\n331\n8C\n", "\n331\n8F\n");
}

}  // namespace

// Every group of the sheet's overall viewport in turn out of its range or not a number: the sheet's
// line and circle and the floating viewport onto the model's are drawn at zoom extents as in the
// control, the drawing converts, every value that is not a number is named, and the warning names
// the group that was changed or the viewport left out for it.
TEST(SavedView, NoValueOfTheOverallViewportMovesTheSheetsZoomExtentsPicture) {
  struct Case {
    int group;
    std::string value;
    std::string name;
  };
  std::vector<Case> cases;
  apptest::ScratchFolder folder;
  std::vector<std::string> names = {"control"};
  const std::string sheet = paperControl();
  apptest::writeFile(folder / "in/control.dxf", sheet);
  const std::vector<ViewportGroup>& groups = overallGroups();
  for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
    std::istringstream values(groups[g].values);
    int v = 0;
    for (std::string value; values >> value;) {
      const Case c{g, value, caseName(g, v++)};
      apptest::writeFile(folder / ("in/" + c.name + ".dxf"), withOverallGroup(sheet, groups[g].code, c.value));
      names.push_back(c.name);
      cases.push_back(c);
    }
  }
  std::string log;
  apptest::FolderJob job;
  job.spaceType = 1;
  const std::map<std::string, apptest::FolderPicture> pictures = apptest::convertFolder(folder, names, log, job);
  const apptest::FolderPicture& control = pictures.at("control");
  ASSERT_TRUE(control.image) << log.substr(0, 2000);
  ASSERT_GT(control.inkedCount(), 100);
  EXPECT_EQ(control.warnings, "");
  const std::string viewport = "VIEWPORT (handle 8C)";
  for (const Case& c : cases) {
    const ViewportGroup& group = groups[c.group];
    SCOPED_TRACE("group " + std::to_string(group.code) + " = " + c.value);
    const apptest::FolderPicture& picture = pictures.at(c.name);
    ASSERT_TRUE(picture.image) << "no picture";
    EXPECT_LE(picture.differing(control), 3) << picture.warnings;
    if (c.value == "inf" || c.value == "nan") {
      EXPECT_NE(picture.warnings.find("8C"), std::string::npos) << picture.warnings;
    }
    std::istringstream lines(picture.warnings);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_NE(line.find("8C"), std::string::npos) << line;
      if (group.label) {
        EXPECT_EQ(
            line.rfind("Warning: 1 record holds a value it may not take, which is repaired: " + viewport + ": takes ",
                       0),
            0u)
            << line;
        EXPECT_NE(line.find(std::string(" for its ") + group.label + " "), std::string::npos) << line;
      }
    }
  }
}

// A sheet whose current viewport is its floating one: zoom extents fits that viewport's model view
// to the model's extents and leaves the sheet as saved, as the drawing saved with that fit shows at
// its saved view; at the saved view nothing is fitted. DXF, and a DWG of a version that keeps the
// layout's viewport list.
TEST(SavedView, AZoomFitsTheLayoutsCurrentFloatingViewportAndKeepsItsSheet) {
  const std::string floating = withFloatingCurrent(paperControl());
  std::map<std::string, std::string> drawings = {
      {"control.dxf", paperControl()},
      {"floating.dxf", floating},
      // The model's 10 by 10 units with the zoom's margin, about their centre, which the saved view
      // of the floating viewport already has.
      {"fitted.dxf", replaced(floating, "\n 45\n12.0\n", "\n 45\n10.2\n")},
      // A sheet whose saved view cannot be used is zoomed at every area, its floating viewport
      // fitted too; as the sheet that keeps its overall viewport current and that fit, zoomed.
      {"unusable_sheet.dxf", withFloatingCurrent(apptest::readFile(kData + "layout_viewport_centre_minus_1e300.dxf"))},
      {"fitted_not_current.dxf", replaced(paperControl(), "\n 45\n12.0\n", "\n 45\n10.2\n")},
  };
  {
    CRastovaApp app;
    app.settings.startKit();
    drawings["floating_r2010.dwg"] = writtenAs(
        app, floating, [](OdDbDatabase*) {}, 0, OdDb::kDwgVersionR2010);
    app.settings.stopKit();
  }
  std::vector<std::string> names;
  for (const auto& [file, bytes] : drawings) {
    ASSERT_FALSE(bytes.empty()) << file;
    names.push_back(file.substr(0, file.find('.')));
  }
  std::map<std::string, apptest::FolderPicture> pictures[3];
  for (int area = 0; area < 3; ++area) {
    apptest::ScratchFolder folder;
    for (const auto& [file, bytes] : drawings) apptest::writeFile(folder / ("in/" + file), bytes);
    apptest::FolderJob job;
    job.width = 400;
    job.height = 300;
    job.spaceType = 1;
    job.areaType = area;
    std::string log;
    pictures[area] = apptest::convertFolder(folder, names, log, job);
    for (const std::string& name : names) {
      ASSERT_TRUE(pictures[area][name].image) << name << "\n" << log;
      EXPECT_EQ(pictures[area][name].warnings,
                name == "unusable_sheet" ? warning("VIEWPORT (handle 8C)", "view centre (-1e+300, 95)") : "")
          << name;
    }
  }
  const auto& saved = pictures[1];
  // The fit shows the model larger than the saved view does, and the saved sheet is not the zoomed.
  ASSERT_GT(greenPixels(saved.at("fitted")), greenPixels(saved.at("control")) + 20);
  ASSERT_GT(saved.at("control").differing(pictures[0].at("control")), 100);
  for (const char* name : {"floating", "floating_r2010"}) {
    SCOPED_TRACE(name);
    for (int area : {0, 2}) {
      SCOPED_TRACE(kAreaNames[area]);
      EXPECT_LE(pictures[area].at(name).differing(saved.at("fitted")), 3);
    }
    EXPECT_LE(saved.at(name).differing(saved.at("control")), 3);
  }
  for (int area = 0; area < 3; ++area) {
    SCOPED_TRACE(kAreaNames[area]);
    EXPECT_LE(pictures[area].at("unusable_sheet").differing(pictures[0].at("fitted_not_current")), 3);
  }
}

// A sheet (viewport 31, number 1) and a floating viewport (32, number 3) whose status stacks it
// before the sheet: the layout that names its sheet (group 331) is shown as its sheet, fitted as
// the control whose statuses stack the sheet first; one that names its floating viewport, or none,
// has that viewport zoomed to the model and its sheet kept as saved. Before, the statuses overruled
// the layout's own record.
TEST(SavedView, ALayoutThatNamesItsSheetIsShownAsItsSheet) {
  const std::string names31 = apptest::readFile(kData + "V2-layout-names-its-sheet-viewport.dxf");
  ASSERT_FALSE(names31.empty()) << "fixture missing";
  const std::map<std::string, std::string> drawings = {
      {"control.dxf",
       replaced(replaced(names31, " 68\n2\n 69\n1\n", " 68\n1\n 69\n1\n"), " 68\n1\n 69\n3\n", " 68\n3\n 69\n5\n")},
      {"names_its_sheet.dxf", names31},
      {"names_its_floating.dxf", replaced(names31, "\n331\n31\n", "\n331\n32\n")},
      {"names_none.dxf", replaced(names31, "\n331\n31\n", "\n")},
  };
  std::vector<std::string> names;
  for (const auto& [file, bytes] : drawings) names.push_back(file.substr(0, file.find('.')));
  apptest::ScratchFolder folder;
  for (const auto& [file, bytes] : drawings) apptest::writeFile(folder / ("in/" + file), bytes);
  apptest::FolderJob job;
  job.spaceType = 1;
  std::string log;
  const std::map<std::string, apptest::FolderPicture> pictures = apptest::convertFolder(folder, names, log, job);
  for (const std::string& name : names) {
    ASSERT_TRUE(pictures.at(name).image) << name << "\n" << log;
    EXPECT_EQ(pictures.at(name).warnings, "") << name;
  }
  const apptest::FolderPicture& control = pictures.at("control");
  EXPECT_LE(pictures.at("names_its_sheet").differing(control), 3);
  // The floating viewport's model, which the sheet's saved view of it leaves out.
  EXPECT_GT(pictures.at("names_its_floating").differing(control), 100);
  EXPECT_LE(pictures.at("names_none").differing(pictures.at("names_its_floating")), 3);
}

}  // namespace app_saved_view_test

namespace app_saved_view_test {

// A drawing that stores no saved view (a DXF without an active viewport record or the header's
// view, R12 or later, a DWG without the record, an R12 DWG without it nor a view size in its
// header) is shown at its extents at the saved-view area, and its line says so; one whose header
// holds the view shows that view, and the others say nothing.
TEST(SavedView, ADrawingThatStoresNoSavedViewIsShownAtItsExtentsAndSaysSo) {
  const std::string control = modelControl();
  const std::string entities = control.substr(control.find("0\nSECTION\n2\nENTITIES\n"));
  const std::string header = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n";
  const std::string view = "9\n$VIEWCTR\n10\n5\n20\n5\n9\n$VIEWSIZE\n40\n12\n";
  std::map<std::string, std::string> drawings = {
      {"control.dxf", control},
      {"entities_only.dxf", entities},
      {"no_viewport_record.dxf", header + "0\nENDSEC\n" + entities},
      {"header_view.dxf", header + view + "0\nENDSEC\n" + entities},
      {"r12_header_view.dxf", "0\nSECTION\n2\nHEADER\n" + view + "0\nENDSEC\n" + entities},
  };
  {
    CRastovaApp app;
    app.settings.startKit();
    drawings["dwg_no_viewport_record.dwg"] =
        writtenAs(app, control, [](OdDbDatabase* db) { activeRecord(db)->setErasedState(true); });
    app.settings.stopKit();
  }
  // An R12 DWG whose "*ACTIVE" records (a live one and a deleted one) go by another name: the
  // header's view makes the record, unless its view size (at offset 224) is 0.
  std::string r12 = apptest::readFile(kData + "r11_entities-2d.dwg");
  for (std::size_t at = r12.find("*ACTIVE"); at != std::string::npos; at = r12.find("*ACTIVE", at + 1))
    r12.replace(at, 7, "*ACTIVX");
  drawings["r12_dwg_header_view.dwg"] = r12;
  const double noSize = 0.0;
  r12.replace(224, sizeof noSize, reinterpret_cast<const char*>(&noSize), sizeof noSize);
  drawings["r12_dwg_no_view_size.dwg"] = r12;
  std::vector<std::string> names;
  for (const auto& [file, bytes] : drawings) {
    ASSERT_FALSE(bytes.empty()) << file;
    names.push_back(file.substr(0, file.find('.')));
  }
  std::map<std::string, apptest::FolderPicture> pictures[2];
  std::string logs[2];
  for (int area = 0; area < 2; ++area) {
    apptest::ScratchFolder folder;
    for (const auto& [file, bytes] : drawings) apptest::writeFile(folder / ("in/" + file), bytes);
    apptest::FolderJob job;
    job.areaType = area;
    pictures[area] = apptest::convertFolder(folder, names, logs[area], job);
  }
  const std::string note = "\tthe drawing has no saved view; its extents are shown";
  const struct {
    const char* name;
    bool noView;
  } cases[] = {
      {"control", false},
      {"entities_only", true},
      {"no_viewport_record", true},
      {"header_view", false},
      {"r12_header_view", false},
      {"dwg_no_viewport_record", true},
      {"r12_dwg_header_view", false},
      {"r12_dwg_no_view_size", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const apptest::FolderPicture& extents = pictures[0].at(c.name);
    const apptest::FolderPicture& saved = pictures[1].at(c.name);
    ASSERT_TRUE(extents.image && saved.image) << logs[1];
    ASSERT_GT(extents.inkedCount(), 100);
    EXPECT_EQ(saved.warnings, "");
    const std::size_t line = logs[1].find(std::string("/in/") + c.name + ".");
    ASSERT_NE(line, std::string::npos) << logs[1];
    const std::string logLine = logs[1].substr(line, logs[1].find('\n', line) - line);
    EXPECT_EQ(logLine.find(note) != std::string::npos, c.noView) << logLine;
    if (c.noView) {
      EXPECT_LE(saved.differing(extents), 3);
    }
  }
  // The header's view (the control's centre and height, a new drawing's shape) is not the extents,
  // in a file of either version.
  const apptest::FolderPicture& headerView = pictures[1].at("header_view");
  EXPECT_GT(headerView.differing(pictures[0].at("header_view")), 20);
  EXPECT_LE(headerView.differing(pictures[1].at("r12_header_view")), 3);
}

}  // namespace app_saved_view_test
