// DXF records without their subclass markers: the R12 form of the kinds newer than R12 (as writers
// of R12 files for laser cutters and chip layouts save them), and records of a later file whose
// writer left the markers out. Each is read by its group codes, as its kind's own reader reads them,
// and draws what the file holds, never its defaults in place of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/entity/OdDbEntity.h"
#include "database/filers/OdDbDwgVersion.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/curves/OdDbLine.h"
#include "entities/polylines/OdDbPolyline.h"
#include "fileio/dxf/OdDbDxfLoader.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "hatch/OdDbHatch.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/support/DxfTestSupport.h"
#include "tests/support/FixtureFile.h"
#include "tests/support/TestText.h"
#include "tests/support/R12MarkedForm.h"
#include "text/mtext/OdDbMText.h"

namespace fileio_dxf_markerless_test {

namespace {

// The ASCII DXF as its items: code line and value line, line ends as they are.
struct Item {
  std::string code;
  std::string value;
};

std::vector<Item> itemsOf(const std::string& text) {
  std::vector<Item> items;
  std::istringstream in(text);
  std::string code, value;
  while (std::getline(in, code) && std::getline(in, value)) items.push_back({code, value});
  return items;
}

int codeOf(const Item& item) { return std::atoi(item.code.c_str()); }

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  std::size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  return text.substr(first);
}

// The file without the subclass markers of its entities (those of the ENTITIES and BLOCKS
// sections), or without all but their entity marker, and with the version given, when one is.
std::string withoutMarkers(const std::string& text, const char* version = nullptr, bool keepEntityMarker = false) {
  std::string out;
  std::string section;
  bool sectionName = false, versionValue = false;
  for (const Item& item : itemsOf(text)) {
    const int code = codeOf(item);
    const std::string value = trimmed(item.value);
    if (code == 0 && value == "SECTION") sectionName = true;
    if (code == 2 && sectionName) {
      section = value;
      sectionName = false;
    }
    if (code == 100 && (section == "ENTITIES" || section == "BLOCKS") && !(keepEntityMarker && value == "AcDbEntity"))
      continue;
    std::string kept = item.value;
    if (versionValue && code == 1 && version) kept = version;
    versionValue = code == 9 && value == "$ACADVER";
    out += item.code + "\n" + kept + "\n";
  }
  return out;
}

class NoteHost : public OdDbHostAppServices {
 public:
  int leftOut() const { return static_cast<int>(repairReport().count(kDxfUnmarkedEntityLeftOut)); }
  void warnObject(const OdString&) override { ++objectsNamed; }
  int objectsNamed = 0;
};

class DxfMarkerless : public DatabaseModuleFixture {
 protected:
  OdDbDatabasePtr load(const std::string& bytes) {
    m_bytes.push_back(bytes);
    OdDbDatabasePtr db = dbtest::newDatabase();
    OdDbDatabaseHostedState::of(db)->setHostAppServices(&m_host);
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.back().data(), m_bytes.back().size());
    db->readDrawingStream(stream.get(), false, nullptr, OdString());
    return db;
  }
  void TearDown() override {
    m_bytes.clear();
    DatabaseModuleFixture::TearDown();
  }
  OdStaticRxObject<NoteHost> m_host;
  std::vector<std::string> m_bytes;
};

template <class T>
OdSmartPtr<T> firstOf(OdDbDatabase* db) {
  OdSmartPtr<T> found;
  dbtest::forEachBlockEntity(db, [&](const std::string& block, const OdDbObjectPtr& entity) {
    if (found.isNull() && block == "*MODEL_SPACE") found = OdSmartPtr<T>::cast(entity.get());
  });
  return found;
}

// What a drawing's model space draws, in the terms a reader of the file can check.
std::string describe(OdDbDatabase* db) {
  std::ostringstream out;
  out.precision(6);
  if (OdDbEllipsePtr e = firstOf<OdDbEllipse>(db); !e.isNull())
    out << "ellipse at " << e->fetchCenter().x << "," << e->fetchCenter().y << " axis " << e->fetchMajorAxisScaled().x
        << " ratio " << e->fetchRadiusRatio() << "; ";
  if (OdDbHatchPtr h = firstOf<OdDbHatch>(db); !h.isNull()) {
    OdGeFlatPointArray vertices;
    OdGeDoubleArray bulges;
    if (h->loopCount() == 1) h->fetchLoopPolyline(0, vertices, bulges);
    out << "hatch of " << h->loopCount() << " loop, " << vertices.length() << " vertices from "
        << (vertices.isEmpty() ? 0.0 : vertices[0].x) << (h->solidFillFlag() ? " solid" : "") << "; ";
  }
  if (OdDbMTextPtr m = firstOf<OdDbMText>(db); !m.isNull())
    out << "mtext \"" << dbtest::narrow(m->rawContents()) << "\" at " << m->insertionPoint().x << ","
        << m->insertionPoint().y << " height " << m->charHeight() << "; ";
  if (OdDbPolylinePtr p = firstOf<OdDbPolyline>(db); !p.isNull())
    out << "polyline of " << p->fetchVertexCount() << (p->isClosedCurve() ? " closed" : "") << "; ";
  if (OdDbLinePtr l = firstOf<OdDbLine>(db); !l.isNull())
    out << "line to " << l->fetchEndPoint().x << "," << l->fetchEndPoint().y << "; ";
  return out.str();
}

}  // namespace

// The reproducer: an ELLIPSE, a solid HATCH, an MTEXT, an LWPOLYLINE and a LINE in an AC1009
// file. Each draws what it holds, as in the same file without a header and in its later form.
TEST_F(DxfMarkerless, KindsNewerThanR12ReadTheirGroupsInAnR12File) {
  const std::string r12 = dbtest::fixtureBytes("fileio/r12_newer_entities.dxf");
  ASSERT_FALSE(r12.empty());
  const std::string expected =
      "ellipse at 15,5 axis 5 ratio 0.5; hatch of 1 loop, 4 vertices from 25 solid; mtext \"MTEXT\" at 40,8 height 2; "
      "polyline of 4 closed; line to 60,-5; ";
  EXPECT_EQ(describe(load(r12).get()), expected);
  const std::size_t entities = r12.find("  0\nSECTION\n  2\nENTITIES");
  ASSERT_NE(entities, std::string::npos);
  EXPECT_EQ(describe(load(r12.substr(entities)).get()), expected) << "without a header";
  // The control: the later form with its markers.
  const std::string later = dbtest::r12NewerKindsWithMarkers(r12);
  ASSERT_FALSE(later.empty());
  EXPECT_EQ(describe(load(later).get()), expected) << "with markers";
}

// An AC1015 ELLIPSE that gives its entity marker but not its own (and a LINE without markers),
// beside its twin with both and the same record without either, each with the ratios a file may
// hold: every form draws the ellipse its groups give, a ratio above 1 taken as 1 (the nearest
// its setter accepts), and one ellipse's value never puts the drawing through recovery.
TEST_F(DxfMarkerless, AnEntityWithoutItsClassMarkerReadsAsItsMarkedTwin) {
  const std::string fixture = dbtest::fixtureBytes("fileio/ellipse_entity_marker_only.dxf");
  ASSERT_FALSE(fixture.empty());
  const std::string entityOnly = "100\nAcDbEntity\n8\n0\n";
  ASSERT_NE(fixture.find(entityOnly), std::string::npos);
  const auto form = [&](const std::string& ratio, const std::string& markers) {
    std::string text = fixture;
    text.replace(text.find(entityOnly), entityOnly.size(), markers);
    text.replace(text.find("40\n1.0\n"), 8, "40\n" + ratio + "\n");
    return text;
  };
  struct Case {
    const char* ratio;
    const char* drawn;  // empty: the ellipse is left out and named
  };
  const Case kCases[] = {
      {"1.0", "ellipse at 50,30 axis 20 ratio 1; line to 100,0; "},
      {"0.5", "ellipse at 50,30 axis 20 ratio 0.5; line to 100,0; "},
      {"1.009533", "ellipse at 50,30 axis 20 ratio 1; line to 100,0; "},
      {"1e-9", "ellipse at 50,30 axis 20 ratio 1e-06; line to 100,0; "},
      {"0", ""},
      {"-0.5", ""},
  };
  for (const Case& c : kCases) {
    for (const auto& [name, markers] :
         std::vector<std::pair<std::string, std::string>>{{"both markers", "100\nAcDbEntity\n8\n0\n100\nAcDbEllipse\n"},
                                                          {"entity marker only", entityOnly},
                                                          {"no markers", "8\n0\n"}}) {
      SCOPED_TRACE(std::string("ratio ") + c.ratio + ", " + name);
      m_host.objectsNamed = 0;
      m_host.repairReport().clear();
      OdDbDatabasePtr db;
      ASSERT_NO_THROW(db = load(form(c.ratio, markers)));
      const std::string drawn = *c.drawn ? c.drawn : "line to 100,0; ";
      EXPECT_EQ(describe(db.get()), drawn);
      EXPECT_EQ(m_host.objectsNamed + m_host.leftOut(), *c.drawn ? 0 : 1);
    }
  }
}

// A shared drawing whose eight ELLIPSEs (the round ends of two slots) give their entity's marker
// but not their own, and a ratio just above 1: each is read where the file puts it, none at the
// origin, and the drawing opens without recovery.
TEST_F(DxfMarkerless, SharedDrawingEllipsesWithTheirEntityMarkerAloneAreRead) {
  const corpus::Drawing* drawing = corpus::findShared("mozman_data_duplicate_handles.dxf");
  if (!drawing) GTEST_SKIP() << "the shared drawings are absent";
  std::ifstream in(drawing->path(), std::ios::binary);
  std::ostringstream read;
  read << in.rdbuf();
  const std::string bytes = read.str();
  ASSERT_FALSE(bytes.empty());
  OdDbDatabasePtr db;
  ASSERT_NO_THROW(db = load(bytes));
  int ellipses = 0;
  dbtest::forEachBlockEntity(db.get(), [&](const std::string& block, const OdDbObjectPtr& entity) {
    OdDbEllipsePtr ellipse = OdDbEllipsePtr::cast(entity.get());
    if (ellipse.isNull() || block != "*MODEL_SPACE") return;
    ++ellipses;
    EXPECT_GT(ellipse->fetchCenter().asVector().length(), 10.0)
        << dbtest::narrow(handleToText(entity->ownId().handleValue()));
    EXPECT_NEAR(ellipse->fetchRadiusRatio(), 1.0, 1e-9);
  });
  EXPECT_EQ(ellipses, 8);
}

namespace {

// An entity as our writer writes it: its own groups in the R2010 form (without the object's groups,
// which are the file's, the handles of the objects it names, which an R12 file has none of, and
// the proxy graphics our writer makes of it), and its extents.
struct Fingerprint {
  std::string kind;
  std::string groups;
  std::string extents;
  bool operator==(const Fingerprint&) const = default;
};

void PrintTo(const Fingerprint& print, std::ostream* out) {
  *out << print.kind << " [" << print.extents << "]\n" << print.groups;
}

Fingerprint fingerprintOf(OdDbDatabase* db, OdDbEntity* entity) {
  Fingerprint out;
  out.kind = dbtest::narrow(entity->classDescriptor()->dxfName());
  OdGeExtents3d extents;
  if (entity->geometricExtents(extents) == eOk) {
    char box[160];
    std::snprintf(box, sizeof box, "%.6g %.6g %.6g %.6g", extents.minPoint().x, extents.minPoint().y,
                  extents.maxPoint().x, extents.maxPoint().y);
    out.extents = box;
  }
  dxftest::Ascii harness(OdDb::kDwgVersionR2010, db);
  harness.writeToMemory();
  try {
    entity->writeDxfFields(harness.filer.get());
  } catch (const OdError& error) {
    out.groups = "not written: " + dbtest::narrow(error.fullDescription());
    return out;
  }
  // A reference's attributes are its own.
  if (OdSmartPtr<OdDbBlockReference> reference = OdSmartPtr<OdDbBlockReference>::cast(entity); !reference.isNull()) {
    for (OdDbObjectIteratorPtr it = reference->makeAttributeIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbObjectPtr attribute = it->openCurrent();
      if (!attribute.isNull()) attribute->writeDxfFields(harness.filer.get());
    }
  }
  int markers = 0;
  for (const Item& item : itemsOf(harness.written())) {
    const int code = codeOf(item);
    if (code == 100) ++markers;
    const bool entityPart = markers == 1;
    if (markers == 0 || (code >= 320 && code <= 369) || (code >= 390 && code <= 399)) continue;
    if (entityPart && (code == 92 || code == 160 || code == 310)) continue;
    out.groups += item.code + "\n" + item.value + "\n";
  }
  return out;
}

// The entities of every block, or of the model space alone, by handle.
std::map<std::string, Fingerprint> entitiesByHandle(OdDbDatabase* db, bool modelOnly = false) {
  std::map<std::string, Fingerprint> out;
  dbtest::forEachBlockEntity(db, [&](const std::string& block, const OdDbObjectPtr& object) {
    if (modelOnly && block != "*MODEL_SPACE") return;
    out[dbtest::narrow(handleToText(object->ownId().handleValue()))] =
        fingerprintOf(db, static_cast<OdDbEntity*>(object.get()));
  });
  return out;
}

// The kinds of R12 itself, which an R12 file is read in by their R12 readers: these take the
// drawing's R12 forms (a 2D polyline as the lightweight one, a dimension's block by its R12 name),
// so what they draw, their extents, is compared.
bool isR12Kind(const std::string& kind) {
  for (const char* name : {"LINE", "POINT", "CIRCLE", "ARC", "TRACE", "SOLID", "TEXT", "SHAPE", "INSERT", "ATTDEF",
                           "ATTRIB", "POLYLINE", "LWPOLYLINE", "3DFACE", "DIMENSION", "VIEWPORT"})
    if (kind == name) return true;
  return false;
}

// The kinds whose classes' parts share group codes, which are left out and named without markers.
bool isLeftOutKind(const std::string& kind) {
  for (const char* name : {"ARC_DIMENSION", "HELIX", "EXTRUDEDSURFACE", "REVOLVEDSURFACE", "SWEPTSURFACE",
                           "LOFTEDSURFACE", "NURBSURFACE", "ACAD_TABLE"})
    if (kind == name) return true;
  return false;
}

}  // namespace

// Every kind of the shared drawings that hold them as our writer writes it, with its markers
// removed: in its later file, and in that file as AC1009, each entity reads back to what it drew,
// or is left out and named.
TEST_F(DxfMarkerless, EveryKindWithoutItsMarkersReadsBackToItsGeometry) {
  const char* const kDrawings[] = {"example_2013.dwg", "aspose-cad_DWGDrawings_SimpleEntites.dwg", "2004_Leader.dwg",
                                   "r11_entities-3d.dwg", "2004_HatchG.dwg", "aspose-cad_CADConversion_meshes.dwg",
                                   "example_2010.dxf", "aspose-cad_DWGDrawings_BlockRefDgn.dwg",
                                   "LibreDWG_2013_Multiline.dwg", "openscad_Old_example009.dxf",
                                   "aspose-cad_DWGDrawings_D_ZD_junior_D10m_H2m.dwg",
                                   // Fixtures of the tests, which hold kinds the shared drawings lack.
                                   "@ent/arctext.dxf", "@ent/mpolygon.dxf"};
  corpus::Coverage coverage("EveryKindWithoutItsMarkersReadsBackToItsGeometry");
  std::map<std::string, int> read, leftOut;
  for (const char* file : kDrawings) {
    SCOPED_TRACE(file);
    std::string path = std::string(RASTOVA_FIXTURE_DIR).append("/").append(file + 1);
    if (file[0] != '@') {
      const corpus::Drawing* drawing = corpus::findShared(file);
      if (!drawing) continue;
      coverage.note(*drawing);
      path = drawing->path();
    }
    OdDbDatabasePtr original = dbtest::openDrawingFile(path);
    // The R12 form is that of a file whose texts are in its code page, as an R2000 file's are.
    // A later file's records are also read with their entity marker alone, their classes' left out.
    struct Form {
      const char* version;
      bool entityMarker;
    };
    for (const Form form : {Form{nullptr, false}, Form{nullptr, true}, Form{"AC1009", false}}) {
      const char* const version = form.version;
      SCOPED_TRACE(version ? version : form.entityMarker ? "AC1024, entity marker only" : "AC1024");
      const std::string written =
          dbtest::writeDrawingBytes(original.get(), 1, version ? OdDb::kDwgVersionR2000 : OdDb::kDwgVersionR2010);
      // An R12 file's entities are those of its model space: its paper space is of another form.
      const auto expected = entitiesByHandle(load(written).get(), version != nullptr);
      m_host.repairReport().clear();
      const auto unmarked = entitiesByHandle(load(withoutMarkers(written, version, form.entityMarker)).get());
      // An R12 load makes records of its own, whose handles a record of the file may then not get.
      std::multiset<std::string> groups;
      for (const auto& [handle, entity] : unmarked) groups.insert(entity.kind + entity.groups);
      int missing = 0;
      for (const auto& [handle, entity] : expected) {
        const auto found = unmarked.find(handle);
        if (found == unmarked.end() && !groups.count(entity.kind + entity.groups)) {
          EXPECT_TRUE(isLeftOutKind(entity.kind)) << entity.kind << " " << handle << " is left out";
          ++missing;
          ++leftOut[entity.kind];
          continue;
        }
        ++read[entity.kind];
        if (found == unmarked.end()) continue;
        if (!version) {
          EXPECT_EQ(found->second, entity) << entity.kind << " " << handle;
        } else if (entity.kind == "VIEWPORT" || entity.kind == "MLINE") {
          // An R12 viewport keeps its view in extended data, which the later form has not; a
          // multiline's style is an object, which an R12 file has none of.
        } else if (isR12Kind(entity.kind)) {
          EXPECT_EQ(found->second.extents, entity.extents) << entity.kind << " " << handle;
        } else {
          // What an entity names in the objects section (a multileader's text style) is not in an
          // R12 file either: its own groups are compared.
          EXPECT_EQ(found->second.groups, entity.groups) << entity.kind << " " << handle;
        }
      }
      EXPECT_EQ(m_host.leftOut(), missing);
    }
  }
  if (coverage.count() == 0) GTEST_SKIP() << "the shared drawings are absent";
  std::string kinds;
  for (const auto& [kind, count] : read) kinds += " " + kind;
  for (const auto& [kind, count] : leftOut) kinds += " " + kind + " (left out)";
  std::printf("kinds without markers:%s\n", kinds.c_str());
}

}  // namespace fileio_dxf_markerless_test
