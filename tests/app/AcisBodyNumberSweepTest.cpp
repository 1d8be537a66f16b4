// Solids, regions, bodies and surfaces whose ACIS body holds a number no model can hold (not
// finite, or so large that its square is not) beside a line and a circle, converted in folder jobs:
// the entity is left out and named by the drawing's warning, and the line and the circle draw as
// they stand alone, from DXF text and from DWG, in the SAT and the SAB form. Every real of the
// records of a cone, a torus and a box (points, vectors, radii, ratios, parameters, the transform
// and the header's tolerances) is set in turn to such a value, and to 0, which the reader takes as
// it stands (an axis of 0 flattens the body) without costing the line and the circle.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "app/AppText.h"
#include "app/CRastovaApp.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStream.h"
#include "solid/OdDb3dSolid.h"
#include "solid/OdModelerService.h"
#include "solid/OdSatFiling.h"
#include "tests/app/FolderJobPictures.h"
#include "tests/support/AcisModelFields.h"
#include "tests/support/FixtureFile.h"

namespace app_acis_body_number_sweep_test {

namespace {

using apptest::FolderPicture;

// The line and the circle around the body, which lies inside the circle.
std::string head(const char* version) {
  return std::string("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n") + version +
         "\n9\n$HANDSEED\n5\nFFFF\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
         "0\nLINE\n5\n20\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n-10\n20\n-10\n30\n0\n11\n10\n21\n10\n31\n0\n"
         "0\nCIRCLE\n5\n21\n100\nAcDbEntity\n8\n0\n100\nAcDbCircle\n10\n0\n20\n0\n30\n0\n40\n8\n";
}
const char* const kTail = "0\nENDSEC\n0\nEOF\n";

// The SAT text as DXF groups 1: coded as files code it, with the carets and control characters of
// the coded text written as DXF strings write them.
std::string satGroups(const std::string& sat) {
  std::string groups;
  std::size_t start = 0;
  while (start < sat.size()) {
    std::size_t end = sat.find('\n', start);
    if (end == std::string::npos) end = sat.size();
    std::string line = sat.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    codeSatBytes(reinterpret_cast<OdUInt8*>(line.data()), line.size());
    std::string value;
    for (char c : line) {
      if (c == '^')
        value += "^ ";
      else if (static_cast<unsigned char>(c) < 0x20)
        value += std::string("^") + static_cast<char>(c + 64);
      else
        value += c;
    }
    groups += "1\n" + value + "\n";
    start = end + 1;
  }
  return groups;
}

// A drawing of the line, the circle and, unless the body is empty, an entity of the record holding
// it (handle 2F).
std::string drawing(const std::string& sat, const char* record = "3DSOLID", const char* version = "AC1015") {
  std::string text = head(version);
  if (!sat.empty())
    text += std::string("0\n") + record + "\n5\n2F\n100\nAcDbEntity\n8\n0\n62\n3\n100\nAcDbModelerGeometry\n70\n1\n" +
            satGroups(sat);
  return text + kTail;
}

// The model of the fixture with a transform record of its own (identity, scale 1), so that its
// numbers are swept too: the body names it, and the header counts it.
std::string withTransform(const std::string& sat) {
  std::string text = sat;
  const std::size_t body = text.find("\nbody ");
  const std::size_t bodyEnd = text.find(" #", body);
  const std::size_t lastPointer = text.rfind("$-1", bodyEnd);
  const std::size_t end = text.find("End-of-ACIS-data");
  int records = 0;
  for (std::size_t at = text.find('\n', body + 1); at < end; at = text.find('\n', at + 1)) ++records;
  text.replace(end, 0, "transform $-1 -1 1 0 0 0 1 0 0 0 1 0 0 0 1 no_rotate no_reflect no_shear #\r\n");
  text.replace(lastPointer, 3, "$" + std::to_string(records));
  const std::size_t count = text.find(' ');
  const std::size_t countEnd = text.find(' ', count + 1);
  text.replace(count + 1, countEnd - count - 1, std::to_string(records + 1));
  return text;
}

const char* const kBodies[] = {"cone", "torus_spindle", "box"};

std::string satOf(const char* body) { return dbtest::fixtureBytes(std::string("acis/") + body + ".sat"); }
std::string sabOf(const char* body) { return dbtest::fixtureBytes(std::string("acis/") + body + ".sab"); }

const std::string kNamed = "3DSOLID (handle 2F)";

// Drawn as the line and the circle alone, the body left out and named.
void expectLeftOutAndNamed(const FolderPicture& picture, const FolderPicture& plain, const std::string& record) {
  ASSERT_TRUE(picture.image) << "no picture";
  EXPECT_LE(picture.differing(plain), 3) << "not as the line and the circle alone";
  EXPECT_EQ(picture.warnings,
            "Warning: 1 entity with a value that is not a finite number is left out: " + record + " (handle 2F)\n");
}

// The reproducer without its region: its line and its circle alone.
std::string withoutRegion(std::string text) {
  const std::size_t region = text.find("0\nREGION\n");
  const std::size_t end = text.find("0\nENDSEC\n", region);
  if (region != std::string::npos && end != std::string::npos) text.erase(region, end - region);
  return text;
}

}  // namespace

// A region whose torus has an infinite radius, beside a line and a circle: the picture was blank.
TEST(AcisBodyNumbers, TheReproducerDrawsTheLineAndTheCircleAndNamesTheRegion) {
  apptest::ScratchFolder folder;
  const std::string repro = dbtest::fixtureBytes("app/not_finite/region_torus_radius_inf.dxf");
  ASSERT_FALSE(repro.empty());
  apptest::writeFile(folder / "in/repro.dxf", repro);
  apptest::writeFile(folder / "in/control.dxf", withoutRegion(repro));
  std::string log;
  const std::map<std::string, FolderPicture> pictures = apptest::convertFolder(folder, {"repro", "control"}, log);
  const FolderPicture& control = pictures.at("control");
  ASSERT_TRUE(control.image) << log;
  ASSERT_GT(control.inkedCount(), 100);
  const FolderPicture& picture = pictures.at("repro");
  ASSERT_TRUE(picture.image) << log;
  EXPECT_LE(picture.differing(control), 3);
  EXPECT_EQ(picture.warnings, "Warning: 1 entity with a value that is not a finite number is left out: REGION\n");
}

// Every real of the SAT records of a cone, a torus and a box in a 3D solid of a DXF file.
TEST(AcisBodyNumbers, EveryRealOfTheBodyThatIsNoNumberLeavesTheSolidOutAndNamed) {
  const char* const unusable[] = {"inf", "-inf", "nan", "1e300", "-1e300"};
  struct Case {
    std::string file, what;
    bool usable = false;
    const char* body = "";
  };
  std::vector<Case> cases;
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "in/plain.dxf", drawing(""));
  for (const char* body : kBodies) {
    const std::string sat = withTransform(satOf(body));
    apptest::writeFile(folder / (std::string("in/") + body + "_as_is.dxf"), drawing(sat));
    const std::vector<acistest::RealField> fields = acistest::satRealFields(sat);
    ASSERT_GT(fields.size(), 30u) << body;
    for (std::size_t f = 0; f < fields.size(); ++f) {
      const std::string where = std::string(body) + ", real #" + std::to_string(f) + " (" +
                                sat.substr(fields[f].at, fields[f].length) + " of \"" +
                                sat.substr(sat.rfind('\n', fields[f].at) + 1, 24) + "...\")";
      for (int v = 0; v <= 5; ++v) {
        Case c{std::string(body) + "_" + std::to_string(f) + "_" + std::to_string(v),
               where + " = " + (v < 5 ? unusable[v] : "0"), v == 5, body};
        apptest::writeFile(folder / ("in/" + c.file + ".dxf"),
                           drawing(acistest::withSatField(sat, fields[f], v < 5 ? unusable[v] : "0")));
        cases.push_back(c);
      }
    }
  }
  std::vector<std::string> names = {"plain"};
  for (const char* body : kBodies) names.push_back(std::string(body) + "_as_is");
  for (const Case& c : cases) names.push_back(c.file);
  std::string log;
  const std::map<std::string, FolderPicture> pictures = apptest::convertFolder(folder, names, log);
  const FolderPicture& plain = pictures.at("plain");
  ASSERT_TRUE(plain.image) << log.substr(0, 2000);
  ASSERT_GT(plain.inkedCount(), 100);
  for (const char* body : kBodies) {
    const FolderPicture& asIs = pictures.at(std::string(body) + "_as_is");
    ASSERT_TRUE(asIs.image) << body;
    // The body is drawn, inside the circle, and nothing is named.
    EXPECT_GT(asIs.differing(plain), 10) << body;
    EXPECT_LE(asIs.missing(plain), 2) << body;
    EXPECT_EQ(asIs.warnings, "") << body;
  }
  int lost = 0, unnamed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FolderPicture& picture = pictures.at(c.file);
    ASSERT_TRUE(picture.image) << "no picture";
    const bool keepsLineAndCircle = picture.missing(plain) <= 2;
    lost += keepsLineAndCircle ? 0 : 1;
    EXPECT_TRUE(keepsLineAndCircle) << "the line and the circle move";
    if (c.usable) {
      // Taken as it stands: the body may change, nothing else does.
      EXPECT_EQ(picture.warnings, "");
      continue;
    }
    unnamed += picture.warnings.find(kNamed) == std::string::npos ? 1 : 0;
    expectLeftOutAndNamed(picture, plain, "3DSOLID");
  }
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(unnamed, 0);
}

// Each kind of entity that owns a body is left out and named by its own record.
TEST(AcisBodyNumbers, EachOwnerOfABodyIsNamedByItsRecord) {
  // The cone, whose base edge a region draws too, with the radius ratio of that edge's ellipse
  // not finite.
  const std::string sat = satOf("cone");
  const std::size_t ratio = sat.find(" 0.5 I I #", sat.find("ellipse-curve"));
  ASSERT_NE(ratio, std::string::npos);
  const std::string bad = sat.substr(0, ratio) + " inf" + sat.substr(ratio + 4);
  const struct {
    const char* record;
    const char* version;
  } owners[] = {{"3DSOLID", "AC1015"}, {"REGION", "AC1015"}, {"BODY", "AC1015"}, {"PLANESURFACE", "AC1021"}};
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "in/plain.dxf", drawing(""));
  std::vector<std::string> names = {"plain"};
  for (const auto& owner : owners) {
    apptest::writeFile(folder / (std::string("in/") + owner.record + ".dxf"),
                       drawing(bad, owner.record, owner.version));
    apptest::writeFile(folder / (std::string("in/") + owner.record + "_as_is.dxf"),
                       drawing(sat, owner.record, owner.version));
    names.push_back(owner.record);
    names.push_back(std::string(owner.record) + "_as_is");
  }
  std::string log;
  const std::map<std::string, FolderPicture> pictures = apptest::convertFolder(folder, names, log);
  const FolderPicture& plain = pictures.at("plain");
  ASSERT_TRUE(plain.image) << log.substr(0, 2000);
  for (const auto& owner : owners) {
    SCOPED_TRACE(owner.record);
    const FolderPicture& asIs = pictures.at(std::string(owner.record) + "_as_is");
    ASSERT_TRUE(asIs.image);
    EXPECT_GT(asIs.differing(plain), 10) << "the body as it stands is not drawn";
    EXPECT_EQ(asIs.warnings, "");
    expectLeftOutAndNamed(pictures.at(owner.record), plain, owner.record);
  }
}

// The same from DWG files, whose solids keep SAT text (R2000) or SAB data (R2010) in the record or
// SAB data in the drawing's data storage (R2013), from a binary DXF file, and from a DXF file that
// keeps SAB data in the data storage too: the
// first position of each body, its radius or ratio where it has one, and the header's resolution
// set to each value that is no number, beside the body as it stands.
TEST(AcisBodyNumbers, DwgFilesAndTheDataStorageLeaveTheBodyOutAlike) {
  const struct {
    const char* name;
    int kind;  // 0 DWG, 1 DXF, 2 binary DXF
    int version;
    bool binary;
  } routes[] = {{"dxfb2000", 2, OdDb::kDwgVersionR2000, false},
                {"dwg2000", 0, OdDb::kDwgVersionR2000, false},
                {"dwg2010", 0, OdDb::kDwgVersionR2010, true},
                {"dwg2013", 0, OdDb::kDwgVersionR2013, true},
                {"dxf2013", 1, OdDb::kDwgVersionR2013, true}};
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* text;
    double value;
  } values[] = {{"inf", inf}, {"nan", std::numeric_limits<double>::quiet_NaN()}, {"1e300", 1e300}};

  apptest::ScratchFolder folder;
  CRastovaApp app;
  app.settings.startKit();
  std::vector<std::string> names = {"plain"};
  std::map<std::string, bool> usable;
  auto fail = [&](const std::string& what) {
    app.settings.stopKit();
    FAIL() << what;
  };
  apptest::writeFile(folder / "in/plain.dxf", drawing(""));
  for (const char* body : kBodies) {
    const std::string source = folder / (std::string("source_") + body + ".dxf");
    apptest::writeFile(source, drawing(satOf(body)));
    OdDbDatabasePtr database;
    try {
      database =
          OdDbDatabasePtr(app.settings.services.readDrawingFile(wideText(source), false, false, 0x40, OdString()));
    } catch (const OdError& error) {
      return fail(narrowText(error.fullDescription()));
    }
    if (database.isNull()) return fail("no drawing");
    const OdDbObjectId solidId = database->idFromHandle(OdObjectHandle(0x2F));
    const std::string sat = satOf(body), sab = sabOf(body);
    const std::vector<acistest::RealField> satFields = acistest::satRealFields(sat);
    const std::vector<acistest::RealField> sabFields = acistest::sabDoubleFields(sab);
    ASSERT_EQ(satFields.size(), sabFields.size()) << body;
    // The resolution of the header, the first real of the records, and the last (a radius, a ratio
    // or a position).
    const std::size_t picked[] = {1, 3, satFields.size() - 1};
    for (const auto& route : routes) {
      std::vector<std::pair<std::string, std::string>> models = {{"as_is", route.binary ? sab : sat}};
      for (std::size_t f : picked)
        for (const auto& value : values)
          models.emplace_back(std::to_string(f) + "_" + value.text,
                              route.binary ? acistest::withSabDouble(sab, sabFields[f], value.value)
                                           : acistest::withSatField(sat, satFields[f], value.text));
      for (const auto& [tag, model] : models) {
        const std::string name = std::string(route.name) + "_" + body + "_" + tag;
        try {
          OdDb3dSolidPtr solid = OdDb3dSolidPtr::cast(solidId.fetchObject(OdDb::kForWrite).get());
          if (solid.isNull()) return fail("no solid");
          OdMemoryStreamPtr bytes = OdMemoryStream::createWithPageSize(4096);
          bytes->writeBytes(model.data(), static_cast<OdUInt32>(model.size()));
          bytes->rewind();
          OdModelerGeometryPtr held = createDummyModeler();
          held->readModel(bytes.get(), nullptr, true);
          solid->assignModelerGeometry(held.get());
          solid = nullptr;
          OdMemoryStreamPtr file = OdMemoryStream::createWithPageSize(1 << 16);
          database->writeDrawingStream(file.get(), route.kind, route.version);
          std::string written(static_cast<std::size_t>(file->streamLength()), '\0');
          file->rewind();
          file->readBytes(written.data(), static_cast<OdUInt32>(written.size()));
          apptest::writeFile(folder / ("in/" + name + (route.kind == 0 ? ".dwg" : ".dxf")), written);
        } catch (const OdError& error) {
          return fail(name + ": " + narrowText(error.fullDescription()));
        }
        names.push_back(name);
        usable[name] = tag == "as_is";
      }
    }
  }
  app.settings.stopKit();

  std::string log;
  const std::map<std::string, FolderPicture> pictures = apptest::convertFolder(folder, names, log);
  const FolderPicture& plain = pictures.at("plain");
  ASSERT_TRUE(plain.image) << log.substr(0, 2000);
  for (const auto& [name, asIs] : usable) {
    SCOPED_TRACE(name);
    const FolderPicture& picture = pictures.at(name);
    ASSERT_TRUE(picture.image) << log.substr(0, 2000);
    if (asIs) {
      EXPECT_GT(picture.differing(plain), 10) << "the body as it stands is not drawn";
      EXPECT_LE(picture.missing(plain), 2);
      EXPECT_EQ(picture.warnings, "");
    } else {
      expectLeftOutAndNamed(picture, plain, "3DSOLID");
    }
  }
}

}  // namespace app_acis_body_number_sweep_test
