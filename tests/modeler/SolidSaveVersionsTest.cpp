// The solids and regions of the shared drawings saved by every DWG and DXF writer version and read
// back: each comes back as itself with an equivalent model (the same faces, edges and edge lengths),
// the modeler turning SAB into SAT and back where the version needs it, and the drawing saved keeps
// its own models.
#include <gtest/gtest.h>

#include <cstdio>

#include <cmath>
#include <string>
#include <vector>

#include "app/OdEngineModules.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbDataStorage.h"
#include "solid/OdDb3dSolid.h"
#include "solid/OdDbBody.h"
#include "solid/OdDbRegion.h"
#include "solid/OdModelerService.h"
#include "modeler/OdModelerGeometryImpl.h"
#include "modeler/OdModelerModule.h"
#include "modeler/brep/OdBrTraverser.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"

namespace modeler_solid_save_versions_test {

namespace {

const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule},
                                          {OD_T("ModelerGeometry"), createModelerGeometryModule},
                                          {nullptr, nullptr}};

struct Measure {
  std::string kind;
  int faces = 0;
  int edges = 0;
  double edgeLength = 0.0;
};

std::string narrow(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) out += text[i] < 128 ? char(text[i]) : '?';
  return out;
}

// The model of a solid-model entity as the modeler reads it, or null.
OdModelerGeometryNRImpl* readModelOf(const OdDbObjectPtr& entity, OdModelerGeometryPtr& keep) {
  OdModelerGeometry* held = nullptr;
  if (auto s = OdDb3dSolidPtr::cast(entity); !s.isNull())
    held = s->modelerGeometry();
  else if (auto r = OdDbRegionPtr::cast(entity); !r.isNull())
    held = r->modelerGeometry();
  else if (auto b = OdDbBodyPtr::cast(entity); !b.isNull())
    held = b->modelerGeometry();
  if (!held) return nullptr;
  if (auto* onDemand = dynamic_cast<OdModelerGeometryOnDemand*>(held))
    keep = onDemand->materialize();
  else
    keep = held;
  return dynamic_cast<OdModelerGeometryNRImpl*>(keep.get());
}

// Every solid, region and body of model space, in order; kind alone for an entity that is not
// itself or whose model does not read.
std::vector<Measure> measuresOf(OdDbDatabase* db) {
  std::vector<Measure> out;
  dbtest::forEachBlockEntity(db, [&](const std::string& block, const OdDbObjectPtr& entity) {
    if (block != "*MODEL_SPACE") return;
    const std::string name = narrow(entity->classDescriptor()->dxfName());
    if (name != "3DSOLID" && name != "REGION" && name != "BODY") return;
    Measure m;
    m.kind = name;
    OdModelerGeometryPtr keep;
    if (OdModelerGeometryNRImpl* model = readModelOf(entity, keep)) {
      OdBrBrep brep;
      model->fillBrep(brep);
      OdBrBrepFaceTraverser faces;
      if (faces.attachToBrep(brep) == 0)
        for (; !faces.atEnd(); faces.advance()) ++m.faces;
      OdBrBrepEdgeTraverser edges;
      if (edges.attachToBrep(brep) == 0)
        for (; !edges.atEnd(); edges.advance()) ++m.edges;
      model->edgeLengthSum(m.edgeLength);
    }
    out.push_back(m);
  });
  return out;
}

class SolidSaveVersionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerStaticModuleTable(kModules);
    ASSERT_TRUE(startObjectRuntime(&dbtest::services()));
    m_module = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
    ASSERT_FALSE(m_module.isNull());
  }
  void TearDown() override {
    m_module = nullptr;
    dynamicLinker()->dropModule(OdString(OD_T("ModelerGeometry")));
    dynamicLinker()->dropModule(OdString(OD_T("TD_Db.dll")));
    stopObjectRuntime();
    registerStaticModuleTable(nullptr);
  }
  OdRxModulePtr m_module;
};

// The shared DWG drawings whose expected summaries count solid-model entities.
std::vector<corpus::Drawing> drawingsWithSolids() {
  std::vector<corpus::Drawing> out;
  for (const corpus::Drawing& d : corpus::parameters()) {
    if (d.file.empty() || !d.isDwg() || d.expected.empty()) continue;
    std::string expected;
    if (!corpus::readBytes(d.root + "/" + d.expected, expected)) continue;
    if (expected.find("\"3DSOLID\"") != std::string::npos || expected.find("\"REGION\"") != std::string::npos ||
        expected.find("\"BODY\"") != std::string::npos)
      out.push_back(d);
  }
  return out;
}

}  // namespace

TEST_F(SolidSaveVersionsTest, EveryWriterKeepsEquivalentModels) {
  const std::vector<corpus::Drawing> drawings = drawingsWithSolids();
  if (drawings.empty()) GTEST_SKIP() << "no shared drawings with solids";
  // R2013 keeps the models in the drawing's data storage; R13 and R14 are written from an R2013
  // image of the drawing.
  const OdDb::DwgVersion versions[] = {OdDb::kDwgVersionAC1012, OdDb::kDwgVersionR14,   OdDb::kDwgVersionR2000,
                                       OdDb::kDwgVersionR2004,  OdDb::kDwgVersionR2007, OdDb::kDwgVersionR2010,
                                       OdDb::kDwgVersionR2013};
  int checked = 0;
  for (const corpus::Drawing& drawing : drawings) {
    if (const char* why = corpus::faultLeftToItsPart("SolidSaveVersionsTest", drawing.file)) {
      std::printf("%s left out: %s\n", drawing.file.c_str(), why);
      continue;
    }
    int error = 0;
    OdDbDatabasePtr original = corpus::loadDrawing(drawing.file, error);
    if (original.isNull()) continue;  // newer than this system reads
    const std::vector<Measure> before = measuresOf(original.get());
    original = nullptr;
    ASSERT_FALSE(before.empty()) << drawing.file;
    for (int kind : {0, 1}) {
      for (OdDb::DwgVersion version : versions) {
        SCOPED_TRACE(drawing.file + (kind ? " DXF " : " DWG ") + std::to_string(version));
        // Each save converts its drawing for the version: a fresh load each time.
        OdDbDatabasePtr db = corpus::loadDrawing(drawing.file, error);
        ASSERT_FALSE(db.isNull());
        std::string bytes;
        OdDbDatabasePtr again;
        try {
          bytes = dbtest::writeDrawingBytes(db.get(), kind, version);
          again = dbtest::loadDrawingBytes(bytes);
        } catch (const OdError& e) {
          ADD_FAILURE() << "error " << e.code() << " " << narrow(e.fullDescription());
          continue;
        }
        // The file read back, and the drawing saved, which the save leaves with its models.
        for (OdDbDatabase* shown : {again.get(), db.get()}) {
          SCOPED_TRACE(shown == db.get() ? "saved drawing" : "read back");
          const std::vector<Measure> after = measuresOf(shown);
          ASSERT_EQ(after.size(), before.size());
          for (size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(before[i].kind + " " + std::to_string(i));
            EXPECT_EQ(after[i].kind, before[i].kind);
            EXPECT_GT(before[i].faces, 0);
            EXPECT_EQ(after[i].faces, before[i].faces);
            EXPECT_EQ(after[i].edges, before[i].edges);
            EXPECT_NEAR(after[i].edgeLength, before[i].edgeLength, 1e-9 * std::max(1.0, before[i].edgeLength));
          }
        }
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0);
}

// A model removed after an R2013 save stays removed on the next save, DWG and DXF: the models a
// save files for the data storage are written and gone, none stands in for the entity's own later.
TEST_F(SolidSaveVersionsTest, LaterSaveWritesTheModelsAsTheyAreThen) {
  const std::vector<corpus::Drawing> drawings = drawingsWithSolids();
  if (drawings.empty()) GTEST_SKIP() << "no shared drawings with solids";
  int error = 0;
  OdDbDatabasePtr db = corpus::loadDrawing(drawings.front().file, error);
  ASSERT_FALSE(db.isNull()) << drawings.front().file;
  const std::vector<Measure> before = measuresOf(db.get());
  ASSERT_GE(before.size(), 2u);
  dbtest::writeDrawingBytes(db.get(), 0, OdDb::kDwgVersionR2013);
  OdDbDataStorage* store = OdDbDataStorage::of(db.get(), false);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->modelsForSaveCount(), 0u);

  // The first solid-model entity of model space loses its model.
  OdDbObjectId emptied;
  dbtest::forEachBlockEntity(db.get(), [&](const std::string& block, const OdDbObjectPtr& entity) {
    const std::string name = narrow(entity->classDescriptor()->dxfName());
    if (emptied.isNull() && block == "*MODEL_SPACE" && (name == "3DSOLID" || name == "REGION" || name == "BODY"))
      emptied = entity->ownId();
  });
  {
    OdDbObjectPtr object;
    ASSERT_EQ(emptied.openObject(object, OdDb::kForWrite), eOk);
    OdResult result = eNotApplicable;
    if (auto s = OdDb3dSolidPtr::cast(object); !s.isNull())
      result = s->assignModelerGeometry(nullptr);
    else if (auto r = OdDbRegionPtr::cast(object); !r.isNull())
      result = r->assignModelerGeometry(nullptr);
    else if (auto b = OdDbBodyPtr::cast(object); !b.isNull())
      result = b->assignModelerGeometry(nullptr);
    ASSERT_EQ(result, eOk);
  }
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind ? "DXF" : "DWG");
    std::string bytes = dbtest::writeDrawingBytes(db.get(), kind, OdDb::kDwgVersionR2013);
    EXPECT_EQ(store->modelsForSaveCount(), 0u);
    OdDbDatabasePtr again = dbtest::loadDrawingBytes(bytes);
    const std::vector<Measure> after = measuresOf(again.get());
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0].faces, 0);
    for (size_t i = 1; i < before.size(); ++i) {
      EXPECT_EQ(after[i].faces, before[i].faces);
      EXPECT_NEAR(after[i].edgeLength, before[i].edgeLength, 1e-9 * std::max(1.0, before[i].edgeLength));
    }
  }
}

}  // namespace modeler_solid_save_versions_test
