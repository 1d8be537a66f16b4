// Model data that cannot be a model: bytes beyond what a model may hold are refused while they are
// read, and a model that does not parse is kept byte for byte through a save, draws nothing and is
// marked unreadable.
#include <gtest/gtest.h>

#include <string>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "entities/curves/OdDbLine.h"
#include "solid/OdDb3dSolid.h"
#include "solid/OdDbBody.h"
#include "solid/OdDbRegion.h"
#include "solid/OdDbSurface.h"
#include "solid/OdDbSolidModelImpl.h"
#include "solid/OdModelerService.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/streams/OdMemoryStream.h"
#include "tests/entities/DrawRecordingFake.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_solid_bad_model_test {

namespace {

std::string storedText(const OdDbEntity* entity) {
  auto* impl = static_cast<OdDbSolidModelImpl*>(OdDbObjectImpl::getImpl(entity));
  const auto* body = dynamic_cast<const OdDummyModelerGeometry*>(impl->m_modeler.get());
  std::string out;
  if (!body) return out;
  OdStreamBuf* data = body->storedData();
  out.resize(static_cast<size_t>(data->streamLength()));
  if (!out.empty()) data->readBytes(out.data(), static_cast<OdUInt32>(out.size()));
  return out;
}

using BadModelDataTest = NewDatabaseFixture;

}  // namespace

// 100 MB of SAT text: the read stops at the limit with an error and keeps nothing.
TEST_F(BadModelDataTest, OversizedModelTextIsRefused) {
  const std::string header = "700 0 1 0\n";
  OdMemoryStreamPtr huge = OdMemoryStream::createWithPageSize(1 << 20);
  huge->writeBytes(header.data(), static_cast<OdUInt32>(header.size()));
  const std::string line(1023, 'x');
  const std::string chunk = line + "\n";
  for (int i = 0; i < 100 * 1024; ++i) huge->writeBytes(chunk.data(), static_cast<OdUInt32>(chunk.size()));
  huge->rewind();
  OdModelerGeometryPtr dummy = createDummyModeler();
  try {
    dummy->readModel(huge.get(), nullptr, true);
    ADD_FAILURE() << "no error";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eOutOfMemory);
  }
  // What was read before the refusal is no model: nothing is written back.
  OdMemoryStreamPtr out = OdMemoryStream::createWithPageSize(1024);
  dummy->writeModel(out.get(), 0, true);
  EXPECT_LE(out->streamLength(), kMaxModelBytes);
}

// A solid whose SAT text does not parse loads from DXF as itself with its bytes, writes them back
// unchanged, draws nothing and says its model is unreadable.
TEST_F(BadModelDataTest, AModelThatDoesNotParseKeepsItsBytesAndDrawsNothing) {
  const std::string junk = "700 7 1 0\nthis is $1 no model #\nat all $-1 #\n";
  OdModelerGeometryPtr dummy = createDummyModeler();
  OdMemoryStreamPtr text = OdMemoryStream::createWithPageSize(256);
  text->writeBytes(junk.data(), static_cast<OdUInt32>(junk.size()));
  text->rewind();
  ASSERT_EQ(dummy->readModel(text.get(), nullptr, true), eOk);
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  ASSERT_EQ(solid->assignModelerGeometry(dummy.get()), eOk);
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
  space->addEntity(solid.get());
  solid = nullptr;
  space = nullptr;
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    std::string bytes;
    OdDbDatabasePtr again;
    try {
      bytes = dbtest::writeDrawingBytes(m_db.get(), kind, OdDb::kDwgVersionR2000);
      again = dbtest::loadDrawingBytes(bytes);
    } catch (const OdError& error) {
      FAIL() << "error " << error.code();
    }
    int found = 0;
    dbtest::forEachBlockEntity(again.get(), [&](const std::string& block, const OdDbObjectPtr& entity) {
      OdDb3dSolidPtr back = OdDb3dSolidPtr::cast(entity);
      if (block != "*MODEL_SPACE" || back.isNull()) return;
      ++found;
      // DXF text comes back line by line; the model's own lines are what counts.
      EXPECT_NE(storedText(back.get()).find("this is $1 no model #"), std::string::npos);
      drawtest::Recorder recorder;
      EXPECT_NO_THROW(back->produceWorldGeometry(&recorder.world));
      for (const std::string& call : recorder.log.calls)
        EXPECT_TRUE(call.rfind("polyline", 0) != 0 && call.rfind("circle", 0) != 0 && call.rfind("shell", 0) != 0)
            << call;
      auto* impl = static_cast<OdDbSolidModelImpl*>(OdDbObjectImpl::getImpl(back.get()));
      EXPECT_TRUE(impl->fallbackWires().isEmpty());
      EXPECT_TRUE(impl->modelUnreadable());
    });
    EXPECT_EQ(found, 1);
  }
}

// A region, body, solid or surface reads its model anew from a stream: the model it holds then has
// the stream's data; an entity without a model answers null and keeps nothing.
TEST_F(BadModelDataTest, EveryModelEntityLoadsItsModelFromAStream) {
  const std::string text = "700 7 1 0\nsome model text $-1 #\n";
  struct Case {
    const char* name;
    OdDbEntityPtr (*make)();
    bool holdsModel;
  };
  const Case cases[] = {
      {"region", [] { return OdDbEntityPtr(OdDbRegion::createObject().get()); }, true},
      {"body", [] { return OdDbEntityPtr(OdDbBody::createObject().get()); }, true},
      {"3D solid", [] { return OdDbEntityPtr(OdDb3dSolid::createObject().get()); }, true},
      {"surface", [] { return OdDbEntityPtr(OdDbSurface::createObject().get()); }, true},
      {"line", [] { return OdDbEntityPtr(OdDbLine::createObject().get()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbEntityPtr entity = c.make();
    OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(256);
    stream->writeBytes(text.data(), static_cast<OdUInt32>(text.size()));
    stream->rewind();
    OdModelerGeometry* model = entity->loadModelFromStream(stream.get(), nullptr);
    EXPECT_EQ(model != nullptr, c.holdsModel);
    if (c.holdsModel) {
      EXPECT_EQ(storedText(entity.get()), text);
      EXPECT_EQ(entity->loadModelFromStream(nullptr, nullptr), nullptr);
    }
  }
}

// A region's normal is its model's plane's; a model without a plane gives (0, 0, 1) and the plane
// query's failure.
TEST_F(BadModelDataTest, ARegionsNormalIsItsModelsPlanesOrTheZAxis) {
  class PlaneModel : public OdModelerGeometry {
   public:
    bool fillBrep(OdBrBrep&) const override { return false; }
    OdResult modelPlane(OdGePlane& plane) const override {
      if (!m_planar) return OdModelerGeometry::modelPlane(plane);
      plane = OdGePlane(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0));
      return eOk;
    }
    bool m_planar = false;
  };
  for (bool planar : {true, false}) {
    SCOPED_TRACE(planar ? "planar" : "no plane");
    OdSmartPtr<PlaneModel> model = OdRxObjectImpl<PlaneModel>::createObject();
    model->m_planar = planar;
    OdDbRegionPtr region = OdDbRegion::createObject();
    ASSERT_EQ(region->assignModelerGeometry(model.get()), eOk);
    OdGePlane plane;
    OdInt32 planarity = 0;
    const OdResult planeResult = region->planeOf(plane, planarity);
    OdGeVector3d normal(9, 9, 9);
    EXPECT_EQ(region->fetchNormal(normal), planeResult);
    EXPECT_EQ(planeResult == eOk, planar);
    EXPECT_TRUE(normal.isEqualTo(planar ? OdGeVector3d(0, 1, 0) : OdGeVector3d(0, 0, 1)));
  }
}

}  // namespace entities_solid_bad_model_test
