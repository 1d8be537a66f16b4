// The per-scale records of annotative hatches: their classes, what they take from a hatch, their
// DWG and DXF fields (hostile counts and edge types too), their transformation with the hatch, and
// the pattern of the scale in force drawn per viewport.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "entities/curves/OdDbLine.h"
#include "hatch/OdDbHatchContextData.h"
#include "hatch/OdDbHatchCurves.h"
#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/hatch/HatchTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_hatch_context_data_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

class HatchContextData : public HatchFixture {
 protected:
  OdDbAnnotationScalePtr scale(const char16_t* name, double drawingUnits) {
    const OdDbObjectId existing = odDbScaleListEntryNamed(m_db.get(), OdString(name));
    if (!existing.isNull()) return odDbAnnotationScaleOf(existing);
    OdDbDictionaryPtr list =
        OdDbDictionaryPtr::cast(m_db->idOfScaleListDictionary(true).fetchObject(OdDb::kForWrite).get());
    OdDbScalePtr object = OdDbScale::newInstance();
    object->setScaleName(OdString(name));
    object->setPaperUnits(1.0);
    object->setDrawingUnits(drawingUnits);
    return odDbAnnotationScaleOf(list->putEntry(OdString(name), object.get()));
  }
  // A record with two pattern lines and three loops: a polyline kept per scale, an edge loop of a
  // line and an arc, and a polyline not kept per scale (filed without geometry).
  static OdDbHatchScaleContextDataPtr filledRecord(OdDbHatchScaleContextDataPtr record) {
    OdHatchPattern lines;
    lines.append(hatchtest::patternLine(45, 1, 2, 0, 3.175));
    lines.append(hatchtest::patternLine(0, 0, 0, 3.175, 3.175, {3.175, -1.5875}));
    record->assignPatternLines(lines);
    record->assignScaleReciprocal(2.0);
    record->assignReferenceDirection(OdGeVector3d(0, 1, 0));
    OdArray<OdDbHatchImpl::Loop> loops(3);
    loops.resize(3);
    loops[0].flags = OdDbHatch::kPolyline | OdDbHatch::kPolylineInContext;
    loops[0].polyline = new OdGeSegmentChain2d();
    for (const OdGeFlatPoint& p : {OdGeFlatPoint(0, 0), OdGeFlatPoint(10, 0), OdGeFlatPoint(10, 10)})
      loops[0].polyline->vertices().append(p);
    loops[0].polyline->setClosed(true);
    loops[1].flags = OdDbHatch::kExternal;
    loops[1].edgeList().append(new OdGeLineSeg2d(OdGeFlatPoint(3, 5), OdGeFlatPoint(7, 5)));
    loops[1].edgeList().append(new OdGeCircArc2d(OdGeFlatPoint(5, 5), 2.0, 0.0, kPi, OdGeFlatVector(1, 0), false));
    loops[2].flags = OdDbHatch::kPolyline;
    loops[2].polyline = new OdGeSegmentChain2d();
    loops[2].polyline->vertices().append(OdGeFlatPoint(1, 1));
    record->assignLoops(loops);
    return record;
  }
  static void expectSame(const OdDbHatchScaleContextData* a, const OdDbHatchScaleContextData* b) {
    ASSERT_EQ(a->patternLinesOf().length(), b->patternLinesOf().length());
    for (OdUInt32 i = 0; i < a->patternLinesOf().length(); ++i) {
      const OdHatchPatternLine &x = a->patternLinesOf()[i], &y = b->patternLinesOf()[i];
      EXPECT_NEAR(x.angle, y.angle, 1e-12);
      EXPECT_NEAR(x.basePoint.x, y.basePoint.x, 1e-12);
      EXPECT_NEAR(x.offset.y, y.offset.y, 1e-12);
      EXPECT_EQ(x.dashes.length(), y.dashes.length());
    }
    EXPECT_EQ(a->scaleReciprocalOf(), b->scaleReciprocalOf());
    EXPECT_TRUE(a->referenceDirectionOf().isEqualTo(b->referenceDirectionOf()));
    ASSERT_EQ(b->loopsOf().length(), 3u);
    EXPECT_EQ(b->loopsOf()[0].polyline ? b->loopsOf()[0].polyline->vertices().length() : 0u, 3u);
    ASSERT_NE(b->loopsOf()[1].edges, nullptr);
    EXPECT_EQ(b->loopsOf()[1].edges->length(), 2u);
    // A polyline loop not kept per scale comes back without geometry, as it was filed.
    EXPECT_FALSE(b->loopsOf()[2].hasGeometry());
    for (OdUInt32 i = 0; i < 3; ++i) EXPECT_EQ(a->loopsOf()[i].flags, b->loopsOf()[i].flags);
  }
};

TEST_F(HatchContextData, ClassesAreRegisteredWithTheirRecordNames) {
  struct Row {
    OdRxClass* cls;
    const char16_t* dxfName;
    OdRxClass* parent;
  } rows[] = {
      {OdDbHatchScaleContextData::desc(), u"ACDB_HATCHSCALECONTEXTDATA_CLASS", OdDbAnnotScaleObjectContextData::desc()},
      {OdDbHatchViewContextData::desc(), u"ACDB_HATCHVIEWCONTEXTDATA_CLASS", OdDbHatchScaleContextData::desc()}};
  for (const Row& row : rows) {
    ASSERT_NE(row.cls, nullptr);
    EXPECT_EQ(row.cls->dxfName(), OdString(row.dxfName));
    EXPECT_EQ(row.cls->parentClass(), row.parent);
    EXPECT_EQ(row.cls->proxyFlags(), 1153u);
  }
}

// Filled from a hatch, a record of 1:2 holds the reciprocal 2 and the hatch's pattern at twice its
// size about the first line's base point.
TEST_F(HatchContextData, ARecordOfTheHatchTakesItsPatternForTheScale) {
  OdDbHatchPtr hatch = newHatch(OD_T("ANSI31"));
  addSquare(hatch.get(), 0, 0, 100);
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0), half = scale(u"1:2", 2.0);
  OdDbObjectContexts::addContext(hatch.get(), one.get());
  OdDbObjectContexts::addContext(hatch.get(), half.get());
  OdDbHatchScaleContextDataPtr own =
      OdDbHatchScaleContextDataPtr::cast(OdDbObjectContexts::contextDataFor(hatch.get(), one.get()).get());
  OdDbHatchScaleContextDataPtr halfRecord =
      OdDbHatchScaleContextDataPtr::cast(OdDbObjectContexts::contextDataFor(hatch.get(), half.get()).get());
  ASSERT_FALSE(own.isNull());
  ASSERT_FALSE(halfRecord.isNull());
  EXPECT_TRUE(own->fetchDefaultFlag());
  EXPECT_DOUBLE_EQ(own->scaleReciprocalOf(), 1.0);
  EXPECT_DOUBLE_EQ(halfRecord->scaleReciprocalOf(), 2.0);
  ASSERT_EQ(halfRecord->patternLinesOf().length(), 1u);
  const OdHatchPattern& hatchLines = OdDbHatchImpl::getImpl(hatch.get())->m_patternLines;
  ASSERT_EQ(hatchLines.length(), 1u);
  EXPECT_NEAR(halfRecord->patternLinesOf()[0].offset.y, 2.0 * hatchLines[0].offset.y, 1e-12);
  EXPECT_NEAR(halfRecord->patternLinesOf()[0].angle, hatchLines[0].angle, 1e-12);
  EXPECT_TRUE(halfRecord->loopsOf().isEmpty());
  // Another object gives no hatch record; a line keeps no data per scale and cannot be annotative.
  EXPECT_TRUE(OdDbObjectContexts::annotativeFor(OdDbScale::newInstance().get()).isNull());
  m_db->setCANNOSCALE(OdRxObjectPtr(one.get()));
  OdDbLinePtr line = OdDbLine::createObject();
  OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite))->addEntity(line.get());
  EXPECT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(line.get(), true), eNotImplementedYet);
}

// Both records go through DWG and DXF; the view record adds its viewport part.
TEST_F(HatchContextData, RecordsRoundTripThroughDwgAndDxf) {
  struct Case {
    const char* name;
    OdDbHatchScaleContextDataPtr record;
  } cases[] = {{"scale", filledRecord(OdDbHatchScaleContextData::createObject())},
               {"view", filledRecord(OdDbHatchScaleContextDataPtr(OdDbHatchViewContextData::createObject().get()))}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdRxClass* cls = c.record->classDescriptor();
    auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
    dwg->setDatabase(m_db.get());
    c.record->writeDwgRecordFields(dwg.get());
    dwg->rewind();
    OdDbHatchScaleContextDataPtr fromDwg = OdDbHatchScaleContextDataPtr::cast(cls->createInstance().get());
    fromDwg->readDwgRecordFields(dwg.get());
    EXPECT_TRUE(dwg->atEnd());
    expectSame(c.record.get(), fromDwg.get());

    auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
    dxf->setDatabase(m_db.get());
    c.record->writeDxfRecordFields(dxf.get());
    dxf->rewind();
    OdDbHatchScaleContextDataPtr fromDxf = OdDbHatchScaleContextDataPtr::cast(cls->createInstance().get());
    fromDxf->readDxfRecordFields(dxf.get());
    expectSame(c.record.get(), fromDxf.get());
  }
}

// Hostile fields: a DWG loop count the stream cannot hold, an unknown DXF edge type, a DXF loop
// count that claims more loops than follow.
TEST_F(HatchContextData, BadFieldsAreRefusedOrBounded) {
  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
  dwg->setDatabase(m_db.get());
  writeHatchPatternLinesDwg(dwg.get(), OdHatchPattern());
  dwg->writeDouble(1.0);
  dwg->writeVector3d(OdGeVector3d(1, 0, 0));
  dwg->writeInt32(0x7FFFFFFF);
  dwg->writeInt32(0);
  dwg->rewind();
  EXPECT_THROW(OdDbHatchScaleContextData::createObject()->readDwgRecordFields(dwg.get()), OdError);

  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
  dxf->setDatabase(m_db.get());
  dxf->writeString(100, OdString(OD_T("AcDbHatchObjectContextData")));
  dxf->writeInt32(90, 1000000);
  dxf->writeInt32(90, 0);
  dxf->writeBool(290, false);
  dxf->writeInt32(93, 1);
  dxf->writeInt16(72, 9);
  dxf->rewind();
  try {
    OdDbHatchScaleContextData::createObject()->readDxfRecordFields(dxf.get());
    ADD_FAILURE() << "an unknown edge type was read";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidGroupCode);
  }

  auto claims = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
  claims->setDatabase(m_db.get());
  claims->writeString(100, OdString(OD_T("AcDbHatchObjectContextData")));
  claims->writeInt32(90, 2);
  for (int i = 0; i < 2; ++i) {
    claims->writeInt32(90, 0);
    claims->writeBool(290, true);
  }
  claims->rewind();
  OdDbHatchScaleContextDataPtr read = OdDbHatchScaleContextData::createObject();
  read->readDxfRecordFields(claims.get());
  EXPECT_EQ(read->loopsOf().length(), 2u);

  // The stroke cache answers only inside its arrays.
  OdGeFlatPoint s, e;
  EXPECT_THROW(read->strokeAt(0, s, e), OdError);
  read->setStrokeState(true);
  EXPECT_EQ(read->strokeStateOf(), 0);
}

// Moving the hatch moves the patterns and loops of its scales too.
TEST_F(HatchContextData, TheRecordsFollowTheHatchsTransformation) {
  OdDbHatchPtr hatch = newHatch(OD_T("ANSI31"));
  addSquare(hatch.get(), 0, 0, 100);
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0), half = scale(u"1:2", 2.0);
  OdDbObjectContexts::addContext(hatch.get(), one.get());
  OdDbObjectContexts::addContext(hatch.get(), half.get());
  OdDbHatchScaleContextDataPtr record =
      OdDbHatchScaleContextDataPtr::cast(OdDbObjectContexts::contextDataFor(hatch.get(), half.get()).get());
  ASSERT_FALSE(record.isNull());
  const OdHatchPatternPoint before = record->patternLinesOf()[0].basePoint;
  ASSERT_EQ(hatch->applyTransform(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(10, 20, 0))), eOk);
  EXPECT_NEAR(record->patternLinesOf()[0].basePoint.x, before.x + 10, 1e-9);
  EXPECT_NEAR(record->patternLinesOf()[0].basePoint.y, before.y + 20, 1e-9);
}

// A view scale's context goes to the view collection as a record tied to a viewport; the
// scales' own collection keeps its records.
TEST_F(HatchContextData, AViewScaleGetsAViewRecordInItsOwnCollection) {
  OdDbHatchPtr hatch = newHatch(OD_T("ANSI31"));
  addSquare(hatch.get(), 0, 0, 100);
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0), half = scale(u"1:2", 2.0);
  m_db->setCANNOSCALE(OdRxObjectPtr(one.get()));
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(hatch.get(), true), eOk);
  OdDbAnnotationScaleViewPtr view = createAnnotationScaleView();
  view->copyContentsFrom(half.get());
  OdDbObjectContexts::addContext(hatch.get(), view.get());
  OdDbContextDataStore* store = OdDbEntityImpl::getImpl(hatch.get())->contextDataStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->dataCount(OdString(kAnnotationScalesCollection)), 1u);
  EXPECT_EQ(store->dataCount(OdString(OD_T("ACDB_ANNOTATIONSCALE_VIEW_COLLECTION"))), 1u);
  EXPECT_FALSE(
      OdDbHatchViewContextDataPtr::cast(OdDbObjectContexts::contextDataFor(hatch.get(), view.get()).get()).isNull());
  // The view scale mirrors 1:2, which the hatch does not hold in its scales.
  EXPECT_FALSE(OdDbObjectContexts::hasContext(hatch.get(), half.get()));
  OdDbHatchScaleContextDataPtr own =
      OdDbHatchScaleContextDataPtr::cast(OdDbObjectContexts::contextDataFor(hatch.get(), one.get()).get());
  ASSERT_FALSE(own.isNull());
  EXPECT_TRUE(OdDbHatchViewContextDataPtr::cast(own.get()).isNull());
}

// Making a view scale the default marks it in the view collection and leaves the scales' own
// default as it was.
TEST_F(HatchContextData, AViewScaleMadeDefaultIsTheViewCollectionsDefault) {
  OdDbHatchPtr hatch = newHatch(OD_T("ANSI31"));
  addSquare(hatch.get(), 0, 0, 100);
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0), half = scale(u"1:2", 2.0);
  m_db->setCANNOSCALE(OdRxObjectPtr(one.get()));
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(hatch.get(), true), eOk);
  OdDbAnnotationScaleViewPtr first = createAnnotationScaleView(), second = createAnnotationScaleView();
  first->copyContentsFrom(half.get());
  second->copyContentsFrom(one.get());
  OdDbObjectContexts::addContext(hatch.get(), first.get());
  OdDbObjectContexts::addContext(hatch.get(), second.get());
  OdDbContextDataStore* store = OdDbEntityImpl::getImpl(hatch.get())->contextDataStore();
  ASSERT_NE(store, nullptr);
  const OdString views(OD_T("ACDB_ANNOTATIONSCALE_VIEW_COLLECTION"));
  ASSERT_EQ(store->dataCount(views), 2u);
  const OdRxObjectPtr ownDefault = store->defaultData(OdString(kAnnotationScalesCollection));
  ASSERT_FALSE(ownDefault.isNull());
  EXPECT_EQ(OdDbObjectContexts::setDefaultContext(hatch.get(), second.get()), eOk);
  const OdRxObjectPtr secondData = OdDbObjectContexts::contextDataFor(hatch.get(), second.get());
  ASSERT_FALSE(secondData.isNull());
  EXPECT_EQ(store->defaultData(views).get(), secondData.get());
  EXPECT_EQ(store->defaultData(OdString(kAnnotationScalesCollection)).get(), ownDefault.get());
}

// The line segments a viewport drawing receives.
class CountedLines : public OdGiViewportGeometry {
 public:
  void addReference() override {}
  void releaseReference() override {}
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d*, const OdGeVector3d*, OdInt32) override {
    if (count == 2) ++lines;
  }
  int lines = 0;
};

class ViewportDrawStub : public OdGiViewportDraw {
 public:
  OdDbIdStub* drawnViewportRef() const override { return viewport; }
  OdGiViewportGeometry* viewportGeometry() const override { return &geometry; }
  OdDbIdStub* viewport = nullptr;
  mutable OdStaticRxObject<CountedLines> geometry;
};

// An annotative pattern without data for the scale in force draws nothing unless the drawing shows
// every scale's annotation (then its own pattern); a hatch that is not annotative always draws.
TEST_F(HatchContextData, APatternWithoutDataForTheScaleInForceShowsOnlyWhenAllScalesShow) {
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0), half = scale(u"1:2", 2.0), fifth = scale(u"1:5", 5.0);
  m_db->setCANNOSCALE(OdRxObjectPtr(one.get()));
  OdDbHatchPtr hatch = newHatch(OD_T("ANSI31"));
  addSquare(hatch.get(), 0, 0, 100);
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(hatch.get(), true), eOk);
  OdDbObjectContexts::addContext(hatch.get(), half.get());
  OdDbHatchPtr plain = newHatch(OD_T("ANSI31"));
  addSquare(plain.get(), 0, 0, 100);

  struct Case {
    const char* name;
    const OdDbAnnotationScale* current;
    bool allVisible;
    bool shown;
  } cases[] = {
      {"a scale it has", half.get(), false, true},
      {"a scale it lacks, only that scale shown", fifth.get(), false, false},
      {"a scale it lacks, every scale shown", fifth.get(), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_db->setCANNOSCALE(OdRxObjectPtr(const_cast<OdDbAnnotationScale*>(c.current)));
    m_db->setANNOALLVISIBLE(c.allVisible);
    OdStaticRxObject<ViewportDrawStub> draw, plainDraw;
    hatch->produceViewportGeometryImpl(&draw);
    plain->produceViewportGeometryImpl(&plainDraw);
    EXPECT_EQ(draw.geometry.lines > 20, c.shown) << draw.geometry.lines;
    EXPECT_GT(plainDraw.geometry.lines, 20);
  }
  m_db->setANNOALLVISIBLE(true);
  m_db->setCANNOSCALE(OdRxObjectPtr(one.get()));
}

// An annotative pattern hatch draws per viewport: in a paper-space viewport of 1:2 its pattern at
// twice the spacing, about half the strokes; elsewhere its own pattern.
TEST_F(HatchContextData, TheHatchDrawsThePatternOfTheScaleInForce) {
  OdDbHatchPtr hatch = newHatch(OD_T("ANSI31"));
  addSquare(hatch.get(), 0, 0, 100);
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0), half = scale(u"1:2", 2.0);
  m_db->setCANNOSCALE(OdRxObjectPtr(one.get()));
  // A new hatch becomes annotative at the current scale; another scale is added.
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(hatch.get(), true), eOk);
  ASSERT_TRUE(OdDbObjectContexts::hasContext(hatch.get(), one.get()));
  OdDbObjectContexts::addContext(hatch.get(), half.get());

  const OdDbObjectId viewportId = dbtest::addViewportStandIn(m_db.get(), half->scaleId());
  ASSERT_FALSE(viewportId.isNull());

  int counts[2] = {0, 0};
  for (int tilemode : {1, 0}) {
    m_db->setTILEMODE(tilemode);
    OdStaticRxObject<ViewportDrawStub> draw;
    draw.viewport = viewportId.stub();
    hatch->produceViewportGeometryImpl(&draw);
    counts[tilemode] = draw.geometry.lines;
  }
  m_db->setTILEMODE(1);
  ASSERT_GT(counts[1], 20);
  EXPECT_NEAR(2.0 * counts[0], counts[1], 3.0) << counts[0] << " " << counts[1];

  // The strokes of 1:2 are kept in its record and drawn again from there; a change of the
  // boundary drops them, and the next draw cuts the new boundary.
  OdDbHatchScaleContextDataPtr halfRecord =
      OdDbHatchScaleContextDataPtr::cast(OdDbObjectContexts::contextDataFor(hatch.get(), half.get()).get());
  ASSERT_FALSE(halfRecord.isNull());
  EXPECT_EQ(halfRecord->strokeStateOf(), 1);
  EXPECT_EQ(int(halfRecord->strokeCount()), counts[0]);
  m_db->setTILEMODE(0);
  {
    OdStaticRxObject<ViewportDrawStub> draw;
    draw.viewport = viewportId.stub();
    hatch->produceViewportGeometryImpl(&draw);
    EXPECT_EQ(draw.geometry.lines, counts[0]);
  }
  hatch->dropLoopAt(0);
  addSquare(hatch.get(), 0, 0, 50);
  EXPECT_EQ(halfRecord->strokeStateOf(), 0);
  EXPECT_EQ(halfRecord->strokeCount(), 0u);
  {
    OdStaticRxObject<ViewportDrawStub> draw;
    draw.viewport = viewportId.stub();
    hatch->produceViewportGeometryImpl(&draw);
    EXPECT_GT(draw.geometry.lines, 0);
    EXPECT_LT(draw.geometry.lines, counts[0]);
    EXPECT_EQ(int(halfRecord->strokeCount()), draw.geometry.lines);
  }
  m_db->setTILEMODE(1);
}

}  // namespace

}  // namespace entities_hatch_context_data_test
