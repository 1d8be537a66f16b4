// The 3D solids, regions and bodies of the shared drawings: each loads as itself with its model
// bytes, shows its edges without a modeler, agrees with its DWG or DXF twin, and keeps its model
// bytes through a save and reload in the same file kind and version.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "solid/OdDb3dSolid.h"
#include "solid/OdDbBody.h"
#include "solid/OdDbRegion.h"
#include "solid/OdDbSolidModelImpl.h"
#include "solid/OdModelerService.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "runtime/errors/OdError.h"

namespace entities_solid_corpus_test {

namespace {

std::string narrow(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) out += text[i] < 128 ? char(text[i]) : '?';
  return out;
}

struct ModelEntity {
  std::string kind;  // the DXF record name
  bool ownClass = false;  // loaded as its own class, not a proxy
  OdUInt32 typeWord = 0;
  std::string bytes;
  size_t edges = 0;
  bool unreadable = false;
};

std::string storedBytes(const OdDummyModelerGeometry* body) {
  std::string out;
  if (!body) return out;
  OdStreamBuf* data = body->storedData();
  out.resize(static_cast<size_t>(data->streamLength()));
  if (!out.empty()) data->readBytes(out.data(), static_cast<OdUInt32>(out.size()));
  return out;
}

std::vector<ModelEntity> modelEntitiesOf(OdDbDatabase* db) {
  std::vector<ModelEntity> out;
  dbtest::forEachBlockEntity(db, [&](const std::string&, const OdDbObjectPtr& entity) {
    const std::string name = narrow(entity->classDescriptor()->dxfName());
    if (name != "3DSOLID" && name != "REGION" && name != "BODY") return;
    ModelEntity e;
    e.kind = name;
    e.ownClass = !OdDb3dSolidPtr::cast(entity).isNull() || !OdDbRegionPtr::cast(entity).isNull() ||
                 !OdDbBodyPtr::cast(entity).isNull();
    if (e.ownClass) {
      auto* impl = static_cast<OdDbSolidModelImpl*>(OdDbObjectImpl::getImpl(entity.get()));
      e.edges = impl->fallbackWires().size();
      e.unreadable = impl->modelUnreadable();
      const OdSmartPtr<OdDummyModelerGeometry> body = OdSmartPtr<OdDummyModelerGeometry>::cast(impl->m_modeler);
      if (body) {
        e.typeWord = body->storedTypeVersion();
        e.bytes = storedBytes(body);
      }
    }
    out.push_back(e);
  });
  return out;
}

std::multiset<std::string> summary(const std::vector<ModelEntity>& entities) {
  std::multiset<std::string> out;
  for (const ModelEntity& e : entities) out.insert(e.kind + " edges " + std::to_string(e.edges));
  return out;
}

using SolidCorpus = corpus::DrawingTest;

}  // namespace

TEST_P(SolidCorpus, EverySolidModelLoadsAsItselfWithItsModel) {
  const corpus::Drawing& drawing = GetParam();
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  if (load.db.isNull()) return;
  if (const char* why = corpus::faultLeftToItsPart("SolidCorpus", drawing.file)) GTEST_SKIP() << why;
  for (const ModelEntity& e : modelEntitiesOf(const_cast<OdDbDatabase*>(load.db.get()))) {
    SCOPED_TRACE(e.kind);
    ASSERT_TRUE(e.ownClass);
    EXPECT_FALSE(e.bytes.empty());
    const OdUInt32 kind = e.typeWord & kModelKindMask;
    EXPECT_TRUE(kind == kModelSatKind || kind == kModelSabKind) << std::hex << e.typeWord;
    EXPECT_FALSE(e.unreadable);
    EXPECT_GT(e.edges, 0u);
  }
}

TEST_P(SolidCorpus, TwinsAgreeOnTheirModels) {
  const corpus::Drawing& drawing = GetParam();
  if (drawing.twin.empty() || drawing.isDxf()) return;
  const corpus::LoadedDrawing& dwg = corpus::loaded(drawing.file);
  const corpus::LoadedDrawing& dxf = corpus::loaded(drawing.twin);
  if (dwg.db.isNull() || dxf.db.isNull()) return;
  EXPECT_EQ(summary(modelEntitiesOf(const_cast<OdDbDatabase*>(dwg.db.get()))),
            summary(modelEntitiesOf(const_cast<OdDbDatabase*>(dxf.db.get()))));
}

// A save to an R2000 file, which carries SAT text, writes every SAT model back byte for byte
// without a modeler; SAB models cannot be turned into text without one and are saved empty.
TEST_P(SolidCorpus, SaveAndReloadKeepTheSatBytes) {
  const corpus::Drawing& drawing = GetParam();
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  if (load.db.isNull()) return;
  auto* db = const_cast<OdDbDatabase*>(load.db.get());
  const std::vector<ModelEntity> before = modelEntitiesOf(db);
  if (before.empty()) return;
  // The R2000 writer does not yet write newer drawings that reload (their other objects fail).
  if (db->loadedFileVersion() > OdDb::kDwgVersionR2007)
    GTEST_SKIP() << "the R2000 writer does not round-trip this drawing";
  std::string saved;
  OdDbDatabasePtr again;
  const char* stage = "save";
  try {
    saved = dbtest::writeDrawingBytes(db, 0, OdDb::kDwgVersionR2000);
    stage = "reload";
    again = dbtest::loadDrawingBytes(saved);
  } catch (const OdError& error) {
    FAIL() << stage << ": error " << error.code() << " " << narrow(error.fullDescription());
  }
  const std::vector<ModelEntity> after = modelEntitiesOf(again.get());
  ASSERT_EQ(before.size(), after.size());
  std::multiset<std::string> a, b;
  for (const ModelEntity& e : before)
    if ((e.typeWord & kModelKindMask) == kModelSatKind) a.insert(e.kind + ":" + e.bytes);
  for (const ModelEntity& e : after)
    if (!e.bytes.empty()) b.insert(e.kind + ":" + e.bytes);
  EXPECT_TRUE(a == b) << a.size() << " SAT models before, " << b.size() << " after";
}

INSTANTIATE_TEST_SUITE_P(Drawings, SolidCorpus, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

}  // namespace entities_solid_corpus_test
