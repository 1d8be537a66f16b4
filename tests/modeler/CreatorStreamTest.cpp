// The creator's streams: documents of several bodies read into one body each, bodies merged into
// one document, and the models of database entities written together with their colours and the
// drawing's units.
#include <gtest/gtest.h>

#include <string>

#include "acis/attrib/ColorAttribs.h"
#include "acis/file/File.h"
#include "acis/topology/Topology.h"
#include "app/OdEngineModules.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbLayerTable.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLayerTableRecordImpl.h"
#include "entities/curves/OdDbLine.h"
#include "sections/OdDbSection.h"
#include "solid/OdDb3dSolid.h"
#include "modeler/OdModelerGeometryImpl.h"
#include "modeler/OdModelerModule.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/RxInit.h"
#include "runtime/streams/OdMemoryStream.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace modeler_creator_stream_test {

namespace {

// The names are the keys the fixture later looks the modules up by, so they must match the strings
// in SetUp and TearDown exactly. The pair of nulls ends the table.
const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule},
                                          {OD_T("ModelerGeometry"), createModelerGeometryModule},
                                          {nullptr, nullptr}};

// Each test gets a started object runtime with the database and modeler modules loaded, plus a
// creator of its own, so no test depends on what another left behind.
class CreatorStreamTest : public ::testing::Test {
 protected:
  // The order matters: the static table has to be registered before the runtime can find modules
  // by name, and the creator comes last, once the modeler module is loaded. A failed ASSERT here
  // skips the test body, but TearDown still runs.
  void SetUp() override {
    registerStaticModuleTable(kModules);
    ASSERT_TRUE(startObjectRuntime(&dbtest::services()));
    m_module = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
    ASSERT_FALSE(m_module.isNull());
    m_modeler = dynamicLinker()->findOrLoadModule(OdString(OD_T("ModelerGeometry")), false);
    ASSERT_FALSE(m_modeler.isNull());
    m_creator = OdRxObjectImpl<OdModelerGeometryCreatorABImpl>::createObject();
  }
  // Undoes SetUp backwards. The smart pointers are released first, so that none still refers into
  // a module when it is dropped; the modeler goes before the database module, and the table is
  // unregistered only after the runtime has stopped. The databases and bodies of a test are locals
  // and are already gone by then.
  void TearDown() override {
    m_creator = nullptr;
    m_modeler = nullptr;
    m_module = nullptr;
    dynamicLinker()->dropModule(OdString(OD_T("ModelerGeometry")));
    dynamicLinker()->dropModule(OdString(OD_T("TD_Db.dll")));
    stopObjectRuntime();
    registerStaticModuleTable(nullptr);
  }

  // One document holding the bodies of a box and a sphere.
  OdMemoryStreamPtr twoBodyDocument() {
    OdSmartPtr<OdModelerGeometryImpl> box = OdRxObjectImpl<OdModelerGeometryImpl>::createObject();
    box->makeBox(1, 2, 3);
    OdSmartPtr<OdModelerGeometryImpl> sphere = OdRxObjectImpl<OdModelerGeometryImpl>::createObject();
    sphere->makeSphere(2);
    // The array holds plain pointers, so box and sphere must stay alive in their smart pointers
    // until the write returns.
    OdArray<OdModelerGeometry*> bodies;
    bodies.push_back(box.get());
    bodies.push_back(sphere.get());
    OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(1024);
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_EQ(m_creator->writeBodiesToStream(bodies, stream.get(), kModelSatKind, true), eOk);
    // Writing leaves the position at the end; without the rewind a caller reading straight from
    // the stream would find nothing.
    stream->rewind();
    return stream;
  }

  // The model of a stream, read whole.
  static std::unique_ptr<ACIS::File> modelOf(OdStreamBuf* stream) {
    stream->rewind();
    auto model = std::make_unique<ACIS::File>();
    int32_t word = 0;
    EXPECT_TRUE(model->readFromStream(stream, &word, true, false));
    return model;
  }

  // Held only to keep the modules referenced while a test runs; both are cleared before dropModule
  // is called.
  OdRxModulePtr m_module;
  OdRxModulePtr m_modeler;
  OdSmartPtr<OdModelerGeometryCreatorABImpl> m_creator;
};

}  // namespace

// Two documents of two bodies each give four bodies in stream order; bytes that hold no model
// give none and no error; a null stream is invalid input.
TEST_F(CreatorStreamTest, DocumentsReadIntoOneBodyPerBody) {
  OdMemoryStreamPtr first = twoBodyDocument();
  OdMemoryStreamPtr both = OdMemoryStream::createWithPageSize(1024);
  first->copyToStream(both.get(), 0, first->streamLength());
  OdMemoryStreamPtr second = twoBodyDocument();
  // The second document lands directly behind the first, because the copy before it left the
  // target's position at its end. The result is one stream with two complete documents in a row.
  second->copyToStream(both.get(), 0, second->streamLength());
  both->rewind();
  OdModelerGeometryArray bodies;
  EXPECT_EQ(m_creator->readBodiesFromStream(bodies, both.get(), true), eOk);
  ASSERT_EQ(bodies.size(), 4u);
  // Stream order is box, sphere, box, sphere, so even indexes are boxes. A box of 1 by 2 by 3 has
  // four edges of each length: 4 * (1 + 2 + 3) = 24.
  for (int i = 0; i < 4; ++i) {
    auto* impl = dynamic_cast<OdModelerGeometryNRImpl*>(bodies[i].get());
    ASSERT_NE(impl, nullptr);
    double length = 0.0;
    // The box's twelve edges (24 in all), then the sphere's none.
    EXPECT_EQ(impl->edgeLengthSum(length), eOk);
    EXPECT_NEAR(length, i % 2 == 0 ? 24.0 : 0.0, 1e-9) << i;
  }

  for (const std::string junk : {"no model\n", "this is not a model at all\n", "700 0 1 0\n"}) {
    SCOPED_TRACE(junk);
    OdMemoryStreamPtr unreadable = OdMemoryStream::createWithPageSize(64);
    unreadable->writeBytes(junk.data(), static_cast<OdUInt32>(junk.size()));
    unreadable->rewind();
    OdModelerGeometryArray none;
    // The result alone doesn't tell a caller whether something was read: unreadable bytes also
    // answer eOk, and only the empty array shows it.
    EXPECT_EQ(m_creator->readBodiesFromStream(none, unreadable.get(), true), eOk);
    EXPECT_TRUE(none.isEmpty());
  }
  OdModelerGeometryArray none;
  EXPECT_EQ(m_creator->readBodiesFromStream(none, nullptr, true), eInvalidInput);
}

// Of a line and a red 3D solid only the solid is written; its faces carry the entity's colour as
// index and RGB, and the unit scale follows MEASUREMENT. A solid by layer takes its layer's colour.
TEST_F(CreatorStreamTest, EntitiesWriteTheirModelsWithTheirColoursAndUnits) {
  // MEASUREMENT 1 is metric and expects a unit scale of 1.0; 0 is imperial and expects 25.4, the
  // millimetres in an inch.
  for (int measurement : {1, 0}) {
    SCOPED_TRACE(measurement);
    OdDbDatabasePtr db = dbtest::newDatabase();
    db->createInitialContents(0);
    db->setMEASUREMENT(measurement);
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    OdDbLinePtr line = OdDbLine::createObject();
    space->addEntity(line.get());
    OdDb3dSolidPtr red = OdDb3dSolid::createObject();
    red->makeBox(1, 2, 3);
    space->addEntity(red.get());
    red->setColorIndexValue(1);
    // Layer "0" in green, and a sphere by layer on it.
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecordPtr::cast(db->idOfLayerZero().fetchObject(OdDb::kForWrite));
    OdDbLayerTableRecordImpl::getImpl(layer.get())->m_color.setColorIndexValue(3);
    // Dropping the pointer closes the record, which was open for write, so the layer's colour can
    // be read when the entities are written.
    layer = nullptr;
    OdDb3dSolidPtr byLayer = OdDb3dSolid::createObject();
    byLayer->makeSphere(1);
    space->addEntity(byLayer.get());
    // Index 256 means by layer, so the sphere has no colour of its own and must get the green of
    // layer "0".
    byLayer->setColorIndexValue(256);
    OdArray<OdDbEntity*> entities;
    entities.push_back(line.get());
    entities.push_back(red.get());
    entities.push_back(byLayer.get());
    OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(1024);
    ASSERT_EQ(m_creator->writeEntitiesToStream(entities, stream.get(), kModelSatKind, true), eOk);
    // Reading the stream back as a plain model checks what was really written, independent of the
    // creator's own reader.
    std::unique_ptr<ACIS::File> model = modelOf(stream.get());
    EXPECT_EQ(model->unitScale(), measurement == 1 ? 1.0 : 25.4);
    int bodies = 0, redFaces = 0, greenFaces = 0, others = 0;
    for (ACIS::ENTITY* record : model->records()) {
      if (dynamic_cast<ACIS::Body*>(record)) ++bodies;
      auto* face = dynamic_cast<ACIS::Face*>(record);
      if (!face) continue;
      uint16_t index = 0;
      double r = 0, g = 0, b = 0;
      ASSERT_TRUE(face->colorIndex(index));
      ASSERT_TRUE(face->rgbColor(r, g, b));
      // The two solids differ in how index and RGB relate. The red box has index 1 with its
      // matching RGB (1, 0, 0). The sphere's faces keep the by-layer index 256, while their RGB is
      // already resolved to the layer's (0, 1, 0).
      if (index == 1 && r == 1.0 && g == 0.0 && b == 0.0)
        ++redFaces;
      else if (index == 256 && r == 0.0 && g == 1.0 && b == 0.0)
        ++greenFaces;
      else
        ++others;
    }
    // Two bodies from three entities, since the line adds none. The box gives six red faces and
    // the sphere one green face; a face with any other pairing of index and RGB lands in others.
    EXPECT_EQ(bodies, 2);
    EXPECT_EQ(redFaces, 6);
    EXPECT_EQ(greenFaces, 1);
    EXPECT_EQ(others, 0);
  }
  OdArray<OdDbEntity*> none;
  EXPECT_EQ(m_creator->writeEntitiesToStream(none, nullptr, kModelSatKind, true), eInvalidInput);
}

// Access objects bind to the sub-entities of the entity a path names, each kind to its own.
TEST_F(CreatorStreamTest, AccessObjectsBindToTheSubentitiesOfAPath) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  db->createInitialContents(0);
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject(OdDb::kForWrite));
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  solid->makeBox(1, 2, 3);
  const OdDbObjectId solidId = space->addEntity(solid.get());
  const auto* body = dynamic_cast<const OdModelerGeometryNRImpl*>(solid->modelerGeometry());
  ASSERT_NE(body, nullptr);
  // Closes the solid, so that binding can open it again through its id. The body pointer stays
  // usable because the database keeps the solid.
  solid = nullptr;
  enum Access { kFace, kEdge, kVertex, kLoop, kBrep };
  // The access picks which object is bound, while kind and index go into the path, so a row can
  // ask for one kind with an object of another.
  struct Case {
    const char* what;
    Access access;
    int kind, index;
    bool withId;
    OdResult result;
  };
  // Kinds are 0 for the whole body, 1 for a face, 2 for an edge and 3 for a vertex, and indexes
  // count from 1. The box has 12 edges, so 12 is the last that binds; 13 gives eInvalidInput,
  // whereas 0 is refused as eInvalidIndex.
  const Case cases[] = {
      {"face", kFace, 1, 1, true, eOk},
      {"edge", kEdge, 2, 12, true, eOk},
      {"vertex", kVertex, 3, 8, true, eOk},
      {"brep", kBrep, 0, 0, true, eOk},
      {"face as edge", kFace, 2, 1, true, eWrongSubentityType},
      {"brep as face", kBrep, 1, 1, true, eWrongSubentityType},
      {"edge 0", kEdge, 2, 0, true, eInvalidIndex},
      {"edge past the model", kEdge, 2, 13, true, eInvalidInput},
      {"loop", kLoop, 1, 1, true, eNotApplicable},
      {"no ids", kFace, 1, 1, false, eNullObjectId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdBrSubentPath path;
    if (c.withId) path.ids.append(solidId);
    path.kind = c.kind;
    path.index = c.index;
    OdBrFace face;
    OdBrEdge edge;
    OdBrVertex vertex;
    OdBrLoop loop;
    OdBrBrep brep;
    // For kBrep this falls through to the loop, which then goes unused, since the call below
    // passes brep instead.
    OdBrEntity* entity = c.access == kFace     ? static_cast<OdBrEntity*>(&face)
                         : c.access == kEdge   ? static_cast<OdBrEntity*>(&edge)
                         : c.access == kVertex ? static_cast<OdBrEntity*>(&vertex)
                                               : static_cast<OdBrEntity*>(&loop);
    const OdResult result =
        c.access == kBrep ? body->bindBrEntityToPath(brep, path) : body->bindBrEntityToPath(*entity, path);
    EXPECT_EQ(result, c.result);
    if (result == eOk && c.access != kBrep) {
      EXPECT_FALSE(entity->isUnbound());
      EXPECT_EQ(entity->path()->size(), 1u);
    }
    if (result == eOk && c.access == kBrep) {
      EXPECT_EQ(brep.model(), body);
    }
  }
  // The last id must open, and as an entity.
  OdBrSubentPath path;
  path.kind = 1;
  path.index = 1;
  // A null id in the list is a different case from an empty list: it gives eInvalidInput, where
  // the "no ids" row gives eNullObjectId.
  path.ids.append(OdDbObjectId());
  OdBrFace face;
  EXPECT_EQ(body->bindBrEntityToPath(face, path), eInvalidInput);
  // The layer record's id is valid and opens, but the object is no entity, and this is reported by
  // a thrown OdError rather than a result code.
  path.ids[0] = db->idOfLayerZero();
  EXPECT_THROW(body->bindBrEntityToPath(face, path), OdError);
}

// A section cuts through the modeler's empty body, the only one an empty stream gives; its cut is
// not built, which the section answers, and it cuts nothing.
TEST_F(CreatorStreamTest, ASectionCutsThroughTheModelersEmptyBody) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  db->createInitialContents(0);
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject(OdDb::kForWrite));
  OdDbSectionPtr section = OdDbSection::newInstance();
  space->addEntity(section.get());
  OdDb3dSolidPtr box = OdDb3dSolid::createObject();
  box->makeBox(1, 2, 3);
  space->addEntity(box.get());
  for (bool skipSettings : {true, false}) {
    // Fresh lists for each pass, so the emptiness check below speaks for that call alone.
    OdRxObjectPtrArray lists[5];
    EXPECT_EQ(section->makeCutGeometry(box.get(), lists[0], lists[1], lists[2], lists[3], lists[4], skipSettings),
              eNotImplementedYet);
    for (const OdRxObjectPtrArray& list : lists) EXPECT_TRUE(list.isEmpty());
  }
}

}  // namespace modeler_creator_stream_test
