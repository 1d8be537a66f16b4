// Annotative leaders and feature control frames: their per-scale records through DWG and DXF, the
// values in use at the scale in force, drawing at that scale, transformation and the save of the
// default scale's record; an annotative dimension drawn per viewport with the block of the scale in force.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/header/OdDimOverrides.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/xdata/OdResBuf.h"
#include "entities/curves/OdDbLine.h"
#include "dimension/OdDbFcf.h"
#include "dimension/OdDbLeader.h"
#include "dimension/OdDbLeaderContextData.h"
#include "dimension/OdDbDimensionContextData.h"
#include "dimension/OdDbRotatedDimension.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/bridge/context/GraphicsModules.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_dimension_leader_frame_scales_test {

namespace {

constexpr int kSize = 200;

OdGePoint3d P(double x, double y, double z = 0.0) { return OdGePoint3d(x, y, z); }

class LeaderFrameScales : public NewDatabaseFixture {
 protected:
  OdDbAnnotationScalePtr scale(const char16_t* name, double drawingUnits) {
    return dbtest::addListedScale(m_db.get(), OdString(name), drawingUnits);
  }
  template <class T>
  void addToModelSpace(T* entity) {
    entity->applyDatabaseDefaults(m_db.get());
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    space->addEntity(entity);
  }
  // An annotative entity with the drawing's current scale as its default and a second scale.
  void makeAnnotative(OdDbEntity* entity, const OdDbAnnotationScale* second) {
    ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(entity, true), eOk);
    OdDbObjectContexts::addContext(entity, second);
  }
  static OdDbContextDataStore* storeOf(const OdDbEntity* entity) {
    return static_cast<OdDbEntityImpl*>(OdDbObjectImpl::getImpl(entity))->contextDataStore();
  }
  template <class Record>
  static OdSmartPtr<Record> recordOf(const OdDbEntity* entity, const OdDbAnnotationScale* scale) {
    return OdSmartPtr<Record>::cast(
        storeOf(entity)->dataForContext(OdString(kAnnotationScalesCollection), scale).get());
  }
  void makeCurrent(const OdDbAnnotationScale* scale) {
    m_db->setCANNOSCALE(OdRxObjectPtr(const_cast<OdDbAnnotationScale*>(scale)));
  }
};

// A leader record with three vertices goes through DWG and DXF and back; in DXF the vertex count is
// only a hint, and a DWG count larger than the stream can hold is refused.
TEST_F(LeaderFrameScales, LeaderRecordFiling) {
  OdDbLeaderObjectContextDataPtr record = OdDbLeaderObjectContextData::createObject();
  for (const OdGePoint3d& p : {P(1, 2, 3), P(4, 5, 6), P(7, 8, 9)}) record->appendVertex(p);
  record->assignHorizontalDirection(OdGeVector3d(0, 1, 0));
  record->assignHookLineSameDirection(true);
  record->assignBlockOffset(OdGeVector3d(1, 1, 0));
  record->assignAnnotationOffset(OdGeVector3d(0, -2, 0));
  auto same = [](const OdDbLeaderObjectContextData* a, const OdDbLeaderObjectContextData* b) {
    ASSERT_EQ(a->vertexCount(), b->vertexCount());
    for (OdInt32 i = 0; i < a->vertexCount(); ++i) EXPECT_TRUE(a->vertexAt(i).isEqualTo(b->vertexAt(i)));
    EXPECT_TRUE(a->horizontalDirectionOf().isEqualTo(b->horizontalDirectionOf()));
    EXPECT_EQ(a->hookLineSameDirectionOf(), b->hookLineSameDirectionOf());
    EXPECT_TRUE(a->blockOffsetOf().isEqualTo(b->blockOffsetOf()));
    EXPECT_TRUE(a->annotationOffsetOf().isEqualTo(b->annotationOffsetOf()));
  };

  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
  dwg->setDatabase(m_db.get());
  record->writeDwgRecordFields(dwg.get());
  dwg->rewind();
  OdDbLeaderObjectContextDataPtr fromDwg = OdDbLeaderObjectContextData::createObject();
  fromDwg->readDwgRecordFields(dwg.get());
  same(record.get(), fromDwg.get());

  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
  dxf->setDatabase(m_db.get());
  record->writeDxfRecordFields(dxf.get());
  std::vector<int> codes;
  for (const auto& entry : dxf->log().entries()) codes.push_back(entry.groupCode);
  EXPECT_EQ(codes, (std::vector<int>{70, 10, 10, 10, 11, 290, 12, 13}));
  dxf->rewind();
  OdDbLeaderObjectContextDataPtr fromDxf = OdDbLeaderObjectContextData::createObject();
  fromDxf->appendVertex(P(99, 99));  // emptied first
  fromDxf->readDxfRecordFields(dxf.get());
  same(record.get(), fromDxf.get());

  // A claimed count of 30000 vertices in a stream of a few: refused, not reserved.
  auto hostile = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
  hostile->setDatabase(m_db.get());
  hostile->writeInt16(30000);
  hostile->writePoint3d(P(1, 1));
  hostile->rewind();
  EXPECT_THROW(OdDbLeaderObjectContextData::createObject()->readDwgRecordFields(hostile.get()), OdError);

  // Accessor errors.
  OdGePoint3d untouched(5, 5, 5);
  OdDbLeaderObjectContextDataPtr empty = OdDbLeaderObjectContextData::createObject();
  EXPECT_EQ(empty->lastVertexOf(untouched), eInvalidInput);
  EXPECT_TRUE(untouched.isEqualTo(P(5, 5, 5)));
  EXPECT_THROW(empty->vertexAt(0), OdError);
  EXPECT_THROW(empty->removeLastVertex(), OdError);
  EXPECT_THROW(record->assignVertexAt(3, P(0, 0)), OdError);
}

// An annotative leader answers, edits and transforms the vertices of the scale in force; its own
// stay those of the default scale, and the arrowheads of the other scale grow by the ratio.
TEST_F(LeaderFrameScales, LeaderUsesTheDataOfTheScaleInForce) {
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0), half = scale(u"1:2", 2.0);
  makeCurrent(one.get());
  OdDbLeaderPtr leader = OdDbLeader::createObject();
  addToModelSpace(leader.get());
  for (const OdGePoint3d& p : {P(0, 0), P(100, 0), P(100, 100)}) leader->addVertex(p);
  makeAnnotative(leader.get(), half.get());
  OdDbLeaderObjectContextDataPtr atHalf = recordOf<OdDbLeaderObjectContextData>(leader.get(), half.get());
  ASSERT_FALSE(atHalf.isNull());
  EXPECT_FALSE(atHalf->fetchDefaultFlag());
  EXPECT_EQ(atHalf->vertexCount(), 3);
  atHalf->assignVertexAt(1, P(0, 100));

  makeCurrent(half.get());
  EXPECT_TRUE(leader->fetchVertexAt(1).isEqualTo(P(0, 100)));
  EXPECT_TRUE(leader->assignVertexAt(2, P(50, 100)));
  EXPECT_TRUE(atHalf->vertexAt(2).isEqualTo(P(50, 100)));
  const OdDbLeaderImpl* impl = OdDbLeaderImpl::getImpl(leader.get());
  EXPECT_NEAR(impl->currentLeaderData(leader.get()).m_scaleRatio, 2.0, 1e-12);

  makeCurrent(one.get());
  EXPECT_TRUE(leader->fetchVertexAt(1).isEqualTo(P(100, 0)));
  EXPECT_TRUE(leader->fetchVertexAt(2).isEqualTo(P(100, 100)));

  // A move takes every scale's vertices along.
  ASSERT_EQ(leader->applyTransformDefault(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(10, 0, 0))), eOk);
  EXPECT_TRUE(leader->fetchVertexAt(1).isEqualTo(P(110, 0)));
  EXPECT_TRUE(atHalf->vertexAt(1).isEqualTo(P(10, 100)));

  // A non-annotative leader ignores records it still holds.
  OdDbAnnotativeObjectPE::setAnnotativeXData(leader.get(), false);
  makeCurrent(half.get());
  EXPECT_TRUE(leader->fetchVertexAt(1).isEqualTo(P(110, 0)));
  makeCurrent(one.get());
}

// Before a save the default scale's record takes the leader's own values, in memory and in the
// record the drawing keeps.
TEST_F(LeaderFrameScales, SaveCopiesTheLeaderIntoTheDefaultRecord) {
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0), half = scale(u"1:2", 2.0);
  makeCurrent(one.get());
  OdDbLeaderPtr leader = OdDbLeader::createObject();
  addToModelSpace(leader.get());
  for (const OdGePoint3d& p : {P(0, 0), P(10, 0)}) leader->addVertex(p);
  makeAnnotative(leader.get(), half.get());
  OdDbLeaderObjectContextDataPtr atOne = recordOf<OdDbLeaderObjectContextData>(leader.get(), one.get());
  ASSERT_FALSE(atOne.isNull());
  ASSERT_TRUE(atOne->fetchDefaultFlag());
  OdDbLeaderImpl::getImpl(leader.get())->m_vertices[1] = P(20, 0);  // as a change the record missed
  EXPECT_TRUE(atOne->vertexAt(1).isEqualTo(P(10, 0)));

  OdDbObjectImpl::getImpl(leader.get())->downgradeForSave(leader.get(), 0, OdDb::kDwgVersionR2007);
  EXPECT_TRUE(atOne->vertexAt(1).isEqualTo(P(20, 0)));
  const OdDbObjectId kept = storeOf(leader.get())->recordIdAt(OdString(kAnnotationScalesCollection), 0);
  OdDbLeaderObjectContextDataPtr saved = OdDbLeaderObjectContextDataPtr::cast(kept.fetchObject().get());
  ASSERT_FALSE(saved.isNull());
  EXPECT_TRUE(saved->vertexAt(1).isEqualTo(P(20, 0)));
}

// A frame record through DWG and DXF; an annotative frame keeps a location per scale: set under a
// scale that is not the default only that scale's record moves, under the default both.
TEST_F(LeaderFrameScales, FrameLocationPerScale) {
  OdDbFcfObjectContextDataPtr record = OdDbFcfObjectContextData::createObject();
  record->assignLocation(P(1, 2, 3));
  record->assignXDirection(OdGeVector3d(0, 1, 0));
  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
  record->writeDwgRecordFields(dwg.get());
  dwg->rewind();
  OdDbFcfObjectContextDataPtr fromDwg = OdDbFcfObjectContextData::createObject();
  fromDwg->readDwgRecordFields(dwg.get());
  EXPECT_TRUE(fromDwg->locationOf().isEqualTo(P(1, 2, 3)));
  EXPECT_TRUE(fromDwg->xDirectionOf().isEqualTo(OdGeVector3d(0, 1, 0)));
  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
  record->writeDxfRecordFields(dxf.get());
  dxf->rewind();
  OdDbFcfObjectContextDataPtr fromDxf = OdDbFcfObjectContextData::createObject();
  fromDxf->readDxfRecordFields(dxf.get());
  EXPECT_TRUE(fromDxf->locationOf().isEqualTo(P(1, 2, 3)));

  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0), half = scale(u"1:2", 2.0);
  makeCurrent(one.get());
  OdDbFcfPtr frame = OdDbFcf::createObject();
  addToModelSpace(frame.get());
  frame->assignText(OdString("A%%vB"));
  DimVarOverrides::assignDimtxt(frame.get(), 10.0, false);
  frame->assignLocation(P(0, 0));
  makeAnnotative(frame.get(), half.get());
  OdDbFcfObjectContextDataPtr atHalf = recordOf<OdDbFcfObjectContextData>(frame.get(), half.get());
  ASSERT_FALSE(atHalf.isNull());

  OdGePoint3dArray atOneCorners;
  frame->boundingPoints(atOneCorners);
  ASSERT_EQ(atOneCorners.size(), 4u);
  makeCurrent(half.get());
  frame->assignLocation(P(500, 0));
  EXPECT_TRUE(frame->fetchLocation().isEqualTo(P(500, 0)));
  EXPECT_TRUE(atHalf->locationOf().isEqualTo(P(500, 0)));
  OdGePoint3dArray atHalfCorners;
  frame->boundingPoints(atHalfCorners);
  ASSERT_EQ(atHalfCorners.size(), 4u);
  // Laid out at 1:2, twice as tall, around the location of that scale.
  EXPECT_NEAR(atHalfCorners[0].y - atHalfCorners[3].y, 2.0 * (atOneCorners[0].y - atOneCorners[3].y), 1e-9);
  EXPECT_GT(atHalfCorners[0].x, 400.0);
  makeCurrent(one.get());
  EXPECT_TRUE(frame->fetchLocation().isEqualTo(P(0, 0)));
  frame->assignLocation(P(7, 7));
  EXPECT_TRUE(recordOf<OdDbFcfObjectContextData>(frame.get(), one.get())->locationOf().isEqualTo(P(7, 7)));
  EXPECT_TRUE(atHalf->locationOf().isEqualTo(P(500, 0)));
  // A move takes every scale's location along.
  ASSERT_EQ(frame->applyTransformDefault(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(0, 10, 0))), eOk);
  EXPECT_TRUE(atHalf->locationOf().isEqualTo(P(500, 10)));
}

// Removing a context erases its record in the drawing and hands the default on; removing all but
// the default keeps that one alone; switching the leader off erases every record.
TEST_F(LeaderFrameScales, ContextsAreRemovedWithTheirRecords) {
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0), half = scale(u"1:2", 2.0), fifth = scale(u"1:5", 5.0);
  makeCurrent(one.get());
  const OdString scales(kAnnotationScalesCollection);
  auto annotativeLeader = [&]() {
    OdDbLeaderPtr leader = OdDbLeader::createObject();
    addToModelSpace(leader.get());
    for (const OdGePoint3d& p : {P(0, 0), P(10, 0)}) leader->addVertex(p);
    makeAnnotative(leader.get(), half.get());
    OdDbObjectContexts::addContext(leader.get(), fifth.get());
    storeOf(leader.get())->writeToDatabase(leader.get());
    return leader;
  };
  auto records = [&](const OdDbLeader* leader) {
    std::vector<OdDbObjectId> ids;
    for (std::size_t n = 0; n < storeOf(leader)->dataCount(scales); ++n)
      ids.push_back(storeOf(leader)->recordIdAt(scales, n));
    return ids;
  };

  OdDbLeaderPtr leader = annotativeLeader();
  std::vector<OdDbObjectId> ids = records(leader.get());
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(OdDbObjectContexts::removeContext(leader.get(), one.get()), eOk);
  EXPECT_TRUE(ids[0].isErasedOrMissing());
  EXPECT_FALSE(OdDbObjectContexts::hasContext(leader.get(), one.get()));
  EXPECT_EQ(OdDbObjectContexts::removeContext(leader.get(), one.get()), eKeyNotFound);
  // The first remaining data, those of 1:2, are the default now.
  OdDbObjectContextDataPtr fallback = OdDbObjectContexts::defaultContextData(leader.get(), scales);
  ASSERT_FALSE(fallback.isNull());
  EXPECT_TRUE(fallback->isForContext(half.get()));
  EXPECT_TRUE(fallback->fetchDefaultFlag());

  // All but the default: the default of third place stays, alone.
  leader = annotativeLeader();
  ids = records(leader.get());
  ASSERT_EQ(OdDbObjectContexts::setDefaultContext(leader.get(), fifth.get()), eOk);
  storeOf(leader.get())->removeAllData(scales, false);
  ASSERT_EQ(storeOf(leader.get())->dataCount(scales), 1u);
  EXPECT_TRUE(OdDbObjectContexts::hasContext(leader.get(), fifth.get()));
  EXPECT_TRUE(ids[0].isErasedOrMissing() && ids[1].isErasedOrMissing());
  EXPECT_FALSE(ids[2].isErasedOrMissing());

  // Switched off: nothing left, nothing kept in the drawing; switched on again, a new default.
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(leader.get(), false), eOk);
  EXPECT_EQ(storeOf(leader.get())->dataCount(scales), 0u);
  EXPECT_TRUE(ids[2].isErasedOrMissing());
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(leader.get(), true), eOk);
  ASSERT_EQ(storeOf(leader.get())->dataCount(scales), 1u);
  EXPECT_TRUE(OdDbObjectContexts::defaultContextData(leader.get(), scales)->isForContext(one.get()));

  // Objects that are no entities have no contexts to remove.
  OdDbObjectPtr style = m_db->getTEXTSTYLE().fetchObject(OdDb::kForWrite);
  EXPECT_EQ(OdDbObjectContexts::removeContext(style.get(), one.get()), eNotApplicable);
}

// The annotative chain of extended data: a style record only carries it; the secondary flag is
// the item after the annotative flag, inserted (with an annotative flag of 1) where missing.
TEST_F(LeaderFrameScales, AnnotativeExtendedData) {
  auto items = [](const OdDbObject* object) {
    std::string text;
    for (OdResBufPtr item = object->xDataFor(OdString(OD_T("AcadAnnotative"))); !item.isNull(); item = item->next()) {
      text.append(std::to_string(item->typeCode()));
      if (item->typeCode() == 1070) text.append("=").append(std::to_string(item->int16Value()));
      text.append(" ");
    }
    return text;
  };
  OdDbObjectPtr style = m_db->getTEXTSTYLE().fetchObject(OdDb::kForWrite);
  EXPECT_FALSE(OdDbAnnotativeObjectPE::secondaryFlagOf(style.get()));
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(style.get(), true), eOk);
  EXPECT_EQ(items(style.get()), "1001 1000 1002 1070=1 1070=1 1002 ");
  EXPECT_FALSE(OdDbAnnotativeObjectPE::secondaryFlagOf(style.get()));
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchSecondaryFlag(style.get(), true), eOk);
  EXPECT_EQ(items(style.get()), "1001 1000 1002 1070=1 1070=1 1070=1 1002 ");
  EXPECT_TRUE(OdDbAnnotativeObjectPE::secondaryFlagOf(style.get()));
  // Switching the flag off keeps the secondary flag.
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(style.get(), false), eOk);
  EXPECT_EQ(items(style.get()), "1001 1000 1002 1070=1 1070=0 1070=1 1002 ");

  OdDbLeaderPtr leader = OdDbLeader::createObject();
  addToModelSpace(leader.get());
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchSecondaryFlag(leader.get(), true), eOk);
  EXPECT_EQ(items(leader.get()), "1001 1000 1002 1070=1 1070=1 1070=1 1002 ");
}

// The blocks a viewport drawing is given as nested drawables.
class NestedDrawables : public OdGiViewportGeometry {
 public:
  void addReference() override {}
  void releaseReference() override {}
  void drawNestedDrawable(const OdGiDrawable* drawable) override { drawn.push_back(drawable->objectIdentity()); }
  std::vector<OdDbIdStub*> drawn;
};

class ViewportDrawStub : public OdGiViewportDraw {
 public:
  OdDbIdStub* drawnViewportRef() const override { return viewport; }
  OdGiViewportGeometry* viewportGeometry() const override { return &geometry; }
  OdDbIdStub* viewport = nullptr;
  mutable OdStaticRxObject<NestedDrawables> geometry;
};

// Drawn per viewport, an annotative dimension draws the block of the scale in force there: that of
// the paper-space viewport being drawn, else the drawing's current scale.
TEST_F(LeaderFrameScales, DimensionDrawsTheBlockOfTheScaleInForce) {
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0), half = scale(u"1:2", 2.0);
  makeCurrent(one.get());
  OdDbObjectId blocks[2];
  {
    OdSmartPtr<OdDbSymbolTable> table =
        OdSmartPtr<OdDbSymbolTable>::cast(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite));
    for (int i = 0; i < 2; ++i) {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
      block->setRecordName(OdString(i == 0 ? u"ONE" : u"HALF"));
      blocks[i] = table->addRecord(block.get());
    }
  }
  OdSmartPtr<OdDbRotatedDimension> dimension = OdDbRotatedDimension::createObject();
  addToModelSpace(dimension.get());
  OdDbObjectContexts::addContext(dimension.get(), one.get());
  OdDbObjectContexts::addContext(dimension.get(), half.get());
  recordOf<OdDbDimensionObjectContextData>(dimension.get(), one.get())->assignBlockId(blocks[0]);
  recordOf<OdDbDimensionObjectContextData>(dimension.get(), half.get())->assignBlockId(blocks[1]);

  // An object standing for the viewport: its record names the scale 1:2 as viewports do.
  const OdDbObjectId viewportId = dbtest::addViewportStandIn(m_db.get(), half->scaleId());
  ASSERT_FALSE(viewportId.isNull());

  struct Case {
    const char* name;
    int tilemode;
    int block;
  } cases[] = {{"paper space, drawn in the viewport", 0, 1}, {"model space", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_db->setTILEMODE(c.tilemode);
    OdStaticRxObject<ViewportDrawStub> draw;
    draw.viewport = viewportId.stub();
    dimension->produceViewportGeometryImpl(&draw);
    ASSERT_EQ(draw.geometry.drawn.size(), 1u);
    EXPECT_EQ(draw.geometry.drawn[0], blocks[c.block].stub());
  }
  m_db->setTILEMODE(1);
}

// The picture of an annotative leader follows the scale in force: the path of 1:1 runs along the
// bottom and right, that of 1:2 along the left and top.
class LeaderFrameScalesPicture : public LeaderFrameScales {
 protected:
  void SetUp() override {
    LeaderFrameScales::SetUp();
    if (HasFatalFailure()) return;
    m_gi = bridge_graphics_modules::loadGiModule();
    ASSERT_FALSE(m_gi.isNull());
  }
  void TearDown() override {
    m_gi = nullptr;
    bridge_graphics_modules::dropGiModule();
    LeaderFrameScales::TearDown();
  }
  // Whether the drawn picture has ink at the world points; a pixel's neighbours count, as the line
  // may fall between two rows.
  std::vector<bool> inkAt(const std::vector<OdGePoint3d>& points) {
    const testpicture::Picture picture = testpicture::drawActiveLayout(*m_db, "leader_scales", kSize, kSize);
    std::vector<bool> out;
    for (const OdGePoint3d& p : points) out.push_back(picture.drawnNear(p.x, p.y));
    return out;
  }
  OdRxModulePtr m_gi;
};

TEST_F(LeaderFrameScalesPicture, LeaderDrawsThePathOfTheScaleInForce) {
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0), half = scale(u"1:2", 2.0);
  makeCurrent(one.get());
  {
    OdDbLeaderPtr leader = OdDbLeader::createObject();
    addToModelSpace(leader.get());
    for (const OdGePoint3d& p : {P(0, 0), P(100, 0), P(100, 100)}) leader->addVertex(p);
    leader->switchArrowheadOff();
    makeAnnotative(leader.get(), half.get());
    recordOf<OdDbLeaderObjectContextData>(leader.get(), half.get())->assignVertexAt(1, P(0, 100));
    // Two short lines in the corners frame the picture: the leader draws per viewport only.
    for (const OdGePoint3d& corner : {P(-20, -20), P(120, 120)}) {
      OdDbLinePtr line = OdDbLine::createObject();
      addToModelSpace(line.get());
      line->assignStartPoint(corner);
      line->assignEndPoint(corner + OdGeVector3d(1, 0, 0));
    }
  }
  const std::vector<OdGePoint3d> probes = {P(50, 0), P(100, 50), P(0, 50), P(50, 100)};
  EXPECT_EQ(inkAt(probes), (std::vector<bool>{true, true, false, false}));
  makeCurrent(half.get());
  EXPECT_EQ(inkAt(probes), (std::vector<bool>{false, false, true, true}));
  makeCurrent(one.get());
}

}  // namespace

}  // namespace entities_dimension_leader_frame_scales_test
