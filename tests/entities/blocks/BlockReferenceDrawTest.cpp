// How block references and multi-inserts draw: the block transform and clip around the block,
// the attributes after it, annotative references per viewport, unresolved external references as
// a text, and the guards against blocks drawn inside themselves.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/entities/BlockReferenceTestSupport.h"
#include "tests/entities/DrawRecordingFake.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/entity/OdDbEntityAnnotative.h"
#include "database/nongraphical/OdDbFilter.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/nongraphical/OdDbSpatialFilter.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "entities/blocks/OdDbBlockReferenceNesting.h"
#include "entities/blocks/OdDbContextDataBlockReference.h"
#include "entities/blocks/OdDbMInsertBlock.h"
#include "entities/blocks/OdDbMInsertBlockImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"

namespace entities_block_reference_draw_test {

using drawtest::Recorder;
using Calls = std::vector<std::string>;

namespace {

// Stands for the attribute class, which another library defines; used only while that class is
// not registered (block references hold only attributes).
class StandInAttribute : public OdDbEntity {
 public:
  ODRX_DECLARE_MEMBERS(StandInAttribute);
  StandInAttribute() : OdDbEntity(new OdDbEntityImpl()) {}
  static OdSmartPtr<StandInAttribute> create() {
    return OdSmartPtr<StandInAttribute>(new StandInAttribute(), kOdAdopt);
  }
};
// Registers the class under the name "AcDbAttribute", which is the name SetUp looks for in the
// class dictionary and the one the recorded draw calls show.
ODRX_DEFINE_MEMBERS_LINKAGE(inline, StandInAttribute, OdDbEntity, OD_T("AcDbAttribute"), nullptr, 0, 0, 0,
                            OD_T("ATTRIB"), OD_T(""), 0)

}  // namespace

// Gives the draw tests a block "Unit" with a single line from (0,0,0) to (1,0,0), a recorder that
// logs draw calls in order, and helpers that hang attributes and clip filters on a reference.
class BlockReferenceDrawTest : public BlockFixture {
 protected:
  void SetUp() override {
    BlockFixture::SetUp();
    // Registers the class when it is missing and remembers having done so, so that TearDown
    // removes what this fixture added and leaves a class registered elsewhere alone. The two
    // filter classes are treated the same way.
    if (!classDictionary()->hasKey(OdString(OD_T("AcDbAttribute")))) {
      StandInAttribute::rxInit();
      m_ownAttributeClass = true;
    }
    if (!OdDbFilter::desc()) {
      OdDbFilter::rxInit();
      m_ownFilterClass = true;
    }
    // Comes after OdDbFilter because that is its base class; TearDown goes the other way round.
    if (!OdDbSpatialFilter::desc()) {
      OdDbSpatialFilter::rxInit();
      m_ownSpatialFilterClass = true;
    }
    m_block = makeBlock(OdString(OD_T("Unit")));
    addLine(m_block, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
    rec.context.database = m_db.get();
  }
  void TearDown() override {
    // The order matters: the recorder lets go of the database first, then the database goes with
    // the attributes and filters it holds, and after that their classes are unregistered.
    rec.context.database = nullptr;
    m_db = nullptr;
    if (m_ownSpatialFilterClass) OdDbSpatialFilter::rxUninit();
    if (m_ownFilterClass) OdDbFilter::rxUninit();
    if (m_ownAttributeClass) StandInAttribute::rxUninit();
    BlockFixture::TearDown();
  }

  // Mostly used as a temporary, which is released at the end of the statement, so a later
  // statement can open the same reference in another mode.
  OdDbBlockReferencePtr reference(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return open<OdDbBlockReference>(id, mode);
  }
  void addAttribute(const OdDbObjectId& referenceId) {
    if (m_ownAttributeClass) {
      reference(referenceId, OdDb::kForWrite)->addAttribute(StandInAttribute::create().get());
      return;
    }
    // The real class is registered but not declared to this test, so an instance is made through
    // the class dictionary by name.
    OdSmartPtr<OdDbEntity> attribute = OdSmartPtr<OdDbEntity>::cast(
        OdSmartPtr<OdRxClass>::cast(classDictionary()->itemByKey(OdString(OD_T("AcDbAttribute"))))->createInstance());
    reference(referenceId, OdDb::kForWrite)->addAttribute(attribute.get());
  }
  // A spatial filter under "ACAD_FILTER" / "SPATIAL" of the reference's extension dictionary.
  void addClip(const OdDbObjectId& referenceId, bool enabled, bool inverted) {
    OdDbSpatialFilterPtr filter = OdDbSpatialFilter::newInstance();
    // A square from (0,0) to (2,2). Its third point, index 2, is the far corner that the inverted
    // clip test checks.
    OdGeFlatPointArray boundary;
    boundary.append(OdGeFlatPoint(0, 0));
    boundary.append(OdGeFlatPoint(2, 0));
    boundary.append(OdGeFlatPoint(2, 2));
    boundary.append(OdGeFlatPoint(0, 2));
    filter->setDefinition(boundary, OdGeMatrix3d(), OdDbSpatialFilter::kNoClip, OdDbSpatialFilter::kNoClip, enabled);
    filter->setInverted(inverted);
    putFilterEntry(referenceId, OD_T("SPATIAL"), filter.get());
  }
  void putFilterEntry(const OdDbObjectId& referenceId, const OdChar* name, OdDbObject* object) {
    OdDbBlockReferencePtr ref = reference(referenceId, OdDb::kForWrite);
    // Must come before the dictionary's id is asked for, as a new reference may have no extension
    // dictionary yet.
    ref->ensureExtensionDictionary();
    OdSmartPtr<OdDbDictionary> extension = open<OdDbDictionary>(ref->extensionDictionaryId());
    OdDbObjectId filtersId = extension->entryId(OdString(OD_T("ACAD_FILTER")));
    // An "ACAD_FILTER" dictionary that is already there is used again, so earlier entries are
    // kept.
    if (filtersId.isNull())
      filtersId = extension->putEntry(OdString(OD_T("ACAD_FILTER")), OdDbDictionary::createObject().get());
    // A null object leaves "ACAD_FILTER" without the entry, a state the tests ask for on purpose.
    if (object) open<OdDbDictionary>(filtersId)->putEntry(OdString(name), object);
  }

  OdDbObjectId m_block;
  Recorder rec;
  bool m_ownAttributeClass = false;
  bool m_ownFilterClass = false;
  bool m_ownSpatialFilterClass = false;
};

TEST_F(BlockReferenceDrawTest, BlockIsDrawnUnderTheBlockTransformThenTheAttributes) {
  const OdDbObjectId id = addReference(modelSpaceId(), m_block, OdGePoint3d(10, 5, 0), OdGeScale3d(2, 2, 2));
  EXPECT_TRUE(reference(id)->produceWorldGeometry(&rec.world));
  EXPECT_EQ(rec.log.stackOrder(), (Calls{"push (10,5,0)", "nested AcDbBlockTableRecord", "nested AcDbLine", "pop"}));
  ASSERT_EQ(rec.log.stackedMatrices.size(), 1u);
  // The log text shows the translation of the pushed matrix and nothing else of it, so the scale
  // of 2 is checked by comparing the whole matrix.
  EXPECT_TRUE(rec.log.stackedMatrices[0].isEqualTo(reference(id)->blockTransform()));
  // The block's own entities draw in block coordinates.
  EXPECT_EQ(rec.log.only("polyline"), Calls{"polyline (0,0,0) (1,0,0) n=(0,0,1) m=-1"});

  addAttribute(id);
  struct Case {
    OdInt32 kind;
    Calls order;
  };
  const std::string attribute = "nested AcDbAttribute";
  // Both kinds push and pop the transform around the block; they differ in what follows the pop.
  const Case cases[] = {
      {kGiRegenStandardDisplay,
       {"push (10,5,0)", "nested AcDbBlockTableRecord", "nested AcDbLine", "pop", "attributesFollow", attribute}},
      // Explode draws the block's contents only.
      {kGiRegenForExplode, {"push (10,5,0)", "nested AcDbBlockTableRecord", "nested AcDbLine", "pop"}},
  };
  for (const Case& c : cases) {
    // A new recorder for each case, so that calls of one kind don't run into the log of the next.
    Recorder r;
    r.regeneration = c.kind;
    r.context.database = m_db.get();
    EXPECT_TRUE(reference(id)->produceWorldGeometry(&r.world));
    EXPECT_EQ(r.log.stackOrder(), c.order) << "kind " << c.kind;
  }

  // Viewport drawing draws the same without telling that attributes follow.
  Recorder vp;
  vp.context.database = m_db.get();
  // The recorder then logs a nested drawable without drawing its contents, which is why "nested
  // AcDbLine" is absent from the expected order.
  vp.nestDrawables = false;
  reference(id)->produceViewportGeometry(&vp.viewport);
  EXPECT_EQ(vp.log.stackOrder(), (Calls{"push (10,5,0)", "nested AcDbBlockTableRecord", "pop", attribute}));
}

// The abort question has to be asked between attributes and not just before the first: with a
// block and three attributes to draw, two nested drawables get through.
TEST_F(BlockReferenceDrawTest, AbortStopsTheAttributesBetweenAttributes) {
  const OdDbObjectId id = addReference(modelSpaceId(), m_block);
  for (int i = 0; i < 3; ++i) addAttribute(id);
  rec.nestDrawables = false;
  rec.abortAfterNested = 2;  // the block and one attribute
  reference(id)->produceWorldGeometry(&rec.world);
  EXPECT_EQ(rec.log.nested.size(), 2u);
}

TEST_F(BlockReferenceDrawTest, TinyTransformEntriesAreDrawnAsZero) {
  const OdDbObjectId id = addReference(modelSpaceId(), m_block, OdGePoint3d(1e-21, 3.0, 1e-20));
  // The transform itself keeps the tiny value, so the rounding to zero belongs to drawing alone.
  // An entry of exactly 1e-20 is zeroed too, while 3.0 stays untouched.
  ASSERT_EQ(reference(id)->blockTransform()(0, 3), 1e-21);
  rec.nestDrawables = false;
  reference(id)->produceWorldGeometry(&rec.world);
  ASSERT_EQ(rec.log.stackedMatrices.size(), 1u);
  const OdGeMatrix3d& drawn = rec.log.stackedMatrices[0];
  EXPECT_EQ(drawn(0, 3), 0.0);
  EXPECT_EQ(drawn(2, 3), 0.0);
  EXPECT_EQ(drawn(1, 3), 3.0);
  EXPECT_EQ(drawn(0, 0), 1.0);
}

// The transform is popped before the attributes, which are not in block coordinates, but the clip
// stays on until after them, so they are clipped along with the block.
TEST_F(BlockReferenceDrawTest, ClipIsPushedAfterTheTransformAndPoppedAfterTheAttributes) {
  const OdDbObjectId plain = addReference(modelSpaceId(), m_block);
  addClip(plain, true, false);
  addAttribute(plain);
  rec.nestDrawables = false;
  EXPECT_TRUE(reference(plain)->produceWorldGeometry(&rec.world));
  EXPECT_EQ(rec.log.stackOrder(), (Calls{"push (0,0,0)", "clip", "nested AcDbBlockTableRecord", "pop",
                                         "attributesFollow", "nested AcDbAttribute", "unclip"}));
  ASSERT_EQ(rec.log.clips.size(), 1u);
  EXPECT_EQ(rec.log.clips[0].points.length(), 4u);
  // The recorder notes -1 when a clip comes without an additional boundary object.
  EXPECT_EQ(rec.log.extraKinds[0], -1);

  // An inverted filter passes its stored polygon as an inverted boundary beside the record.
  const OdDbObjectId inverted = addReference(modelSpaceId(), m_block);
  addClip(inverted, true, true);
  Recorder r;
  r.nestDrawables = false;
  reference(inverted)->produceWorldGeometry(&r.world);
  // This reference has no attributes, so the clip ends right after the transform is popped.
  EXPECT_EQ(r.log.stackOrder(),
            (Calls{"push (0,0,0)", "clip inverted", "nested AcDbBlockTableRecord", "pop", "unclip"}));
  ASSERT_EQ(r.log.extraKinds.size(), 1u);
  EXPECT_EQ(r.log.extraKinds[0], OdGiAbstractClipBoundary::kInvertedBoundary);
  ASSERT_EQ(r.log.extraPolygons[0].length(), 4u);
  EXPECT_EQ(r.log.extraPolygons[0][2].x, 2.0);
  EXPECT_EQ(r.log.extraPolygons[0][2].y, 2.0);
}

// When drawing the block throws, the clip is undone first and then the transform, the reverse of
// the pushes. In the normal order the transform goes first, to make way for the attributes. Both
// must leave the stacks balanced.
TEST_F(BlockReferenceDrawTest, FailingBlockStillPopsClipAndTransform) {
  const OdDbObjectId id = addReference(modelSpaceId(), m_block);
  addClip(id, true, false);
  rec.failNested = true;
  EXPECT_THROW(reference(id)->produceWorldGeometry(&rec.world), OdError);
  EXPECT_EQ(rec.log.stackOrder(), (Calls{"push (0,0,0)", "clip", "nested AcDbBlockTableRecord", "unclip", "pop"}));
}

// The polygon is held in a buffer with shared ownership. The test follows its address through a
// copy and through the deletion of the original.
TEST(InvertedClipBoundaryTest, CopiesShareThePolygon) {
  OdGeFlatPointArray polygon;
  polygon.append(OdGeFlatPoint(0, 0));
  polygon.append(OdGeFlatPoint(1, 0));
  polygon.append(OdGeFlatPoint(0, 1));
  const OdGeFlatPoint* buffer = polygon.getPtr();
  // Plain new and delete let the test choose the moment each holder goes away.
  auto* original = new OdGiInvertedClipBoundary();
  original->assignPoints(polygon);
  polygon = OdGeFlatPointArray();  // the boundaries hold the buffer from here on
  OdGiAbstractClipBoundary* copy = original->copyBoundary();
  EXPECT_EQ(copy->boundaryKind(), OdGiAbstractClipBoundary::kInvertedBoundary);
  // The same address shows that copying the boundary took a share of the buffer and did not
  // duplicate the points.
  EXPECT_EQ(static_cast<OdGiInvertedClipBoundary*>(copy)->points().getPtr(), buffer);
  EXPECT_EQ(original->points().getPtr(), buffer);
  delete original;
  EXPECT_EQ(static_cast<OdGiInvertedClipBoundary*>(copy)->points()[2].y, 1.0);  // still alive
  delete copy;  // the last holder frees the buffer (the sanitizer checks once)

  OdGiAbstractClipBoundary base;
  OdGiAbstractClipBoundary* baseCopy = base.copyBoundary();
  // The base class copies itself as its own kind, so a copy made through a base pointer keeps the
  // kind of its source.
  EXPECT_EQ(baseCopy->boundaryKind(), OdGiAbstractClipBoundary::kBaseBoundary);
  delete baseCopy;
}

// Three stages at which the search for a filter can end, from no dictionary at all to a filter
// that is switched off. In each one the block is drawn whole and no clip is pushed.
TEST_F(BlockReferenceDrawTest, NoClipWithoutAnEnabledSpatialFilter) {
  struct Case {
    const char* what;
    int setup;  // 0 no dictionary, 1 "ACAD_FILTER" without "SPATIAL", 2 a disabled filter
  };
  const Case cases[] = {{"no extension dictionary", 0}, {"no SPATIAL entry", 1}, {"disabled filter", 2}};
  for (const Case& c : cases) {
    const OdDbObjectId id = addReference(modelSpaceId(), m_block);
    // The null object creates "ACAD_FILTER" and puts nothing in it.
    if (c.setup == 1) putFilterEntry(id, OD_T("SPATIAL"), nullptr);
    if (c.setup == 2) addClip(id, false, false);
    Recorder r;
    r.nestDrawables = false;
    reference(id)->produceWorldGeometry(&r.world);
    EXPECT_EQ(r.log.stackOrder(), (Calls{"push (0,0,0)", "nested AcDbBlockTableRecord", "pop"})) << c.what;
  }
}

// An object of the wrong class under "SPATIAL" is an error and not the same as having no clip. It
// shows up after the transform is pushed and before the block is drawn, so neither "clip" nor
// "nested" is logged.
TEST_F(BlockReferenceDrawTest, WrongObjectUnderTheFilterNameIsRefused) {
  const OdDbObjectId id = addReference(modelSpaceId(), m_block);
  putFilterEntry(id, OD_T("SPATIAL"), OdDbDictionary::createObject().get());
  rec.nestDrawables = false;
  EXPECT_THROW(reference(id)->produceWorldGeometry(&rec.world), OdError_NotThatKindOfClass);
  // What was pushed is popped again.
  EXPECT_EQ(rec.log.stackOrder(), (Calls{"push (0,0,0)", "pop"}));
}

TEST_F(BlockReferenceDrawTest, AnnotativeReferenceDrawsPerViewport) {
  const OdDbObjectId id = addReference(modelSpaceId(), m_block, OdGePoint3d(4, 0, 0));
  {
    OdDbBlockReferencePtr ref = reference(id, OdDb::kForWrite);
    OdDbEntityImpl* impl = OdDbEntityImpl::getImpl(ref.get());
    impl->resetScaleMap();
    OdSmartPtr<OdDbAnnotScaleObjectContextData> scale = OdDbAnnotScaleObjectContextData::createObject();
    scale->setContext(OdDbAnnotationScale::createScale(OdString(OD_T("1:1"))).get());
    // The scale 1:1 is marked as the default data of the reference.
    scale->setDefaultFlag(true);
    impl->contextDataStore()->addContextData(OdString(kAnnotationScalesCollection), scale.get());
    // A reference is annotative when its block is.
    ASSERT_FALSE(impl->isAnnotativeImpl());
    OdDbAnnotativeObjectPE::setAnnotativeXData(m_block.fetchObjectOrThrow(OdDb::kForWrite).get(), true);
    ASSERT_TRUE(impl->isAnnotativeImpl());
  }
  struct Case {
    OdInt32 kind;
    bool result;
    bool draws;
  };
  // A result of false means the world drawing drew nothing and viewport drawing has to follow.
  // Extents have no viewport to wait for, so there the block is drawn at once and the result is
  // true.
  const Case cases[] = {
      {kGiRegenStandardDisplay, false, false}, {kGiRegenForExplode, false, false}, {kGiRegenForExtents, true, true}};
  for (const Case& c : cases) {
    Recorder r;
    r.regeneration = c.kind;
    r.nestDrawables = false;
    EXPECT_EQ(reference(id)->produceWorldGeometry(&r.world), c.result) << c.kind;
    EXPECT_EQ(r.log.calls.empty(), !c.draws) << c.kind;
  }
  // The graphics system then asks the viewport drawing, which draws with the scale in force.
  rec.nestDrawables = false;
  reference(id)->produceViewportGeometry(&rec.viewport);
  EXPECT_EQ(rec.log.stackOrder(), (Calls{"push (4,0,0)", "nested AcDbBlockTableRecord", "pop"}));
}

// The block record decides whether its references are annotative, once until it changes: a
// reference of the block and one of an anonymous block that represents it follow its data each time
// they change.
TEST_F(BlockReferenceDrawTest, AReferenceFollowsItsBlocksAnnotativeDataAsTheyChange) {
  const OdDbObjectId plain = addReference(modelSpaceId(), m_block);
  // This block has a line of its own and gets no annotative data; what its references do must come
  // from the block it represents.
  const OdDbObjectId representation = makeBlock(OdString(OD_T("*U")));
  addLine(representation, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  {
    OdSmartPtr<OdDbBlockTableRecord> block = open<OdDbBlockTableRecord>(representation, OdDb::kForWrite);
    OdResBufPtr tag = OdResBuf::newWithString(1001, OdString(OD_T("AcDbBlockRepBTag")));
    OdResBufPtr handle = OdResBuf::createWithTypeCode(1005);
    // The link to the represented block is m_block's handle, kept in the extended data.
    handle->setHandleValue(m_block.handleValue());
    // The chain must read 1001, 1070, 1005: the application name first, then the values that
    // belong to it.
    tag->linkNext(OdResBuf::newWithInt16(1070, 1).get())->linkNext(handle.get());
    block->replaceXData(tag.get());
  }
  const OdDbObjectId represented = addReference(modelSpaceId(), representation);
  // Goes both ways twice. An answer remembered from the first pass and not renewed would fail on
  // the second or third.
  for (const bool annotative : {false, true, false, true}) {
    // Only m_block is changed here; the representation's own data stay as they are, and its
    // reference must follow all the same.
    OdDbAnnotativeObjectPE::setAnnotativeXData(m_block.fetchObjectOrThrow(OdDb::kForWrite).get(), annotative);
    for (const OdDbObjectId& id : {plain, represented}) {
      Recorder r;
      r.nestDrawables = false;
      // World drawing leaves an annotative reference to viewport drawing.
      EXPECT_EQ(reference(id)->produceWorldGeometry(&r.world), !annotative) << annotative;
      EXPECT_EQ(r.log.calls.empty(), annotative) << annotative;
    }
  }
}

// With data for 7:3 alone the reference has nothing for the current scale, so ANNOALLVISIBLE
// decides: on, it is drawn with what it has; off, nothing at all is logged.
TEST_F(BlockReferenceDrawTest, AnnotativeReferenceWithoutTheScaleInForceShowsOnlyWhenAllAreVisible) {
  const OdDbObjectId id = addReference(modelSpaceId(), m_block, OdGePoint3d(4, 0, 0));
  {
    OdDbBlockReferencePtr ref = reference(id, OdDb::kForWrite);
    OdDbEntityImpl* impl = OdDbEntityImpl::getImpl(ref.get());
    impl->resetScaleMap();
    // Data for a scale that is not the drawing's current one.
    OdSmartPtr<OdDbAnnotScaleObjectContextData> scale = OdDbAnnotScaleObjectContextData::createObject();
    scale->setContext(OdDbAnnotationScale::createScale(OdString(OD_T("7:3"))).get());
    // Being the default data, it is also what the reference can be drawn with when all are
    // visible.
    scale->setDefaultFlag(true);
    impl->contextDataStore()->addContextData(OdString(kAnnotationScalesCollection), scale.get());
    OdDbAnnotativeObjectPE::setAnnotativeXData(m_block.fetchObjectOrThrow(OdDb::kForWrite).get(), true);
  }
  for (const bool allVisible : {true, false}) {
    m_db->setANNOALLVISIBLE(allVisible);
    Recorder r;
    r.nestDrawables = false;
    reference(id)->produceViewportGeometry(&r.viewport);
    EXPECT_EQ(r.log.calls.empty(), !allVisible) << allVisible;
  }
  m_db->setANNOALLVISIBLE(true);
}

// An annotative reference with a placement for each of two scales: "1:1", the default, where its
// own fields put it, and "1:2" at (20, 5, 0), turned a quarter and scaled by 2.
class AnnotativePlacementTest : public BlockReferenceDrawTest {
 protected:
  void SetUp() override {
    BlockReferenceDrawTest::SetUp();
    // The mark goes on the block, since a reference takes its being annotative from there.
    OdDbAnnotativeObjectPE::setAnnotativeXData(m_block.fetchObjectOrThrow(OdDb::kForWrite).get(), true);
  }
  void TearDown() override {
    // The current scale is cleared while the database still exists; the base TearDown drops m_db.
    m_db->setCANNOSCALE(OdRxObjectPtr());
    BlockReferenceDrawTest::TearDown();
  }
  // Stores one placement: position, rotation and scale factors tied to an annotation scale. The
  // default mark is given twice, to the data itself and to the store that takes it.
  void addPlacement(const OdDbObjectId& id, const OdDbAnnotationScale* scale, const OdGePoint3d& position,
                    double rotation, double factor, bool isDefault) {
    OdDbBlockReferencePtr ref = reference(id, OdDb::kForWrite);
    OdDbEntityImpl* impl = OdDbEntityImpl::getImpl(ref.get());
    OdSmartPtr<OdDbBlkRefObjectContextData> data = OdDbBlkRefObjectContextData::createObject();
    data->assignContextPosition(position);
    data->assignContextRotation(rotation);
    data->assignContextScaleFactors(OdGeScale3d(factor, factor, factor));
    data->setContext(scale);
    data->setDefaultFlag(isDefault);
    impl->contextDataStore()->addContextData(OdString(kAnnotationScalesCollection), data.get(), isDefault);
  }
  // Makes the scale from its name alone, without an entry in the drawing's scale list; that is
  // enough for tests that just switch the current scale.
  void addPlacement(const OdDbObjectId& id, const OdChar* scale, const OdGePoint3d& position, double rotation,
                    double factor, bool isDefault) {
    addPlacement(id, OdDbAnnotationScale::createScale(OdString(scale)).get(), position, rotation, factor, isDefault);
  }
  void placeAtTwoScales(const OdDbObjectId& id, const OdDbAnnotationScale* one = nullptr,
                        const OdDbAnnotationScale* half = nullptr) {
    OdDbEntityImpl::getImpl(reference(id, OdDb::kForWrite).get())->resetScaleMap();
    // Both scales must be given to be used. With one of them null, the two placements are made
    // from the names instead.
    if (one && half) {
      addPlacement(id, one, OdGePoint3d(4, 0, 0), 0.0, 1.0, true);
      addPlacement(id, half, OdGePoint3d(20, 5, 0), brtest::kPi / 2, 2.0, false);
      return;
    }
    addPlacement(id, OD_T("1:1"), OdGePoint3d(4, 0, 0), 0.0, 1.0, true);
    addPlacement(id, OD_T("1:2"), OdGePoint3d(20, 5, 0), brtest::kPi / 2, 2.0, false);
  }
  // A scale of the drawing's scale list.
  OdDbAnnotationScalePtr listedScale(const OdChar* name, double drawingUnits) {
    return dbtest::addListedScale(m_db.get(), OdString(name), drawingUnits);
  }
  void makeCurrent(const OdChar* scale) { m_db->setCANNOSCALE(OdDbAnnotationScale::createScale(OdString(scale))); }
  // Where the block's (1, 0, 0) lands.
  static OdGePoint3d tip(const OdGeMatrix3d& m) { return OdGeMatrix3d::transformPoint(m, OdGePoint3d(1, 0, 0)); }
};

TEST_F(AnnotativePlacementTest, EachScaleDrawsAtItsOwnPlacement) {
  const OdDbObjectId id = addReference(modelSpaceId(), m_block, OdGePoint3d(4, 0, 0));
  placeAtTwoScales(id);
  struct Case {
    const char* name;
    const OdChar* scale;
    OdGePoint3d origin;
    OdGePoint3d tip;
  };
  // For 1:2 the quarter turn takes (1,0,0) to (0,1,0), the scale of 2 makes it (0,2,0), and the
  // position (20,5,0) brings it to (20,7,0).
  const Case cases[] = {
      {"1:2", OD_T("1:2"), OdGePoint3d(20, 5, 0), OdGePoint3d(20, 7, 0)},
      // The default data: the reference's own fields.
      {"1:1", OD_T("1:1"), OdGePoint3d(4, 0, 0), OdGePoint3d(5, 0, 0)},
      // A scale the reference keeps nothing for falls back on the default data.
      {"1:8", OD_T("1:8"), OdGePoint3d(4, 0, 0), OdGePoint3d(5, 0, 0)},
      // And back: nothing of the previous scale is kept.
      {"1:2 again", OD_T("1:2"), OdGePoint3d(20, 5, 0), OdGePoint3d(20, 7, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeCurrent(c.scale);
    const OdGeMatrix3d b = reference(id)->blockTransform();
    EXPECT_TRUE(brtest::near(OdGePoint3d() + b.translation(), c.origin));
    EXPECT_TRUE(brtest::near(tip(b), c.tip));
    OdGeMatrix3d compound;
    ASSERT_EQ(reference(id)->compoundObjectTransform(compound), eOk);
    // The compound transform must take the placement into account as well, or callers that use it
    // would find the reference elsewhere than it is drawn.
    EXPECT_TRUE(compound.isEqualTo(b));

    Recorder r;
    r.context.database = m_db.get();
    r.nestDrawables = false;
    reference(id)->produceViewportGeometry(&r.viewport);
    ASSERT_EQ(r.log.stackedMatrices.size(), 1u);
    EXPECT_TRUE(r.log.stackedMatrices[0].isEqualTo(b));
  }
  // The reference's own fields stay as they were; its position is asked where the current scale
  // places it.
  EXPECT_TRUE(brtest::near(OdDbBlockReferenceImpl::getImpl(reference(id).get())->m_position, OdGePoint3d(4, 0, 0)));
  EXPECT_TRUE(brtest::near(reference(id)->fetchPosition(), OdGePoint3d(20, 5, 0)));
  // The last case left 1:2 current, whose data hold a quarter turn, yet the rotation returned is
  // the reference's own 0. Here it differs from the position, which does follow the current scale.
  EXPECT_EQ(reference(id)->fetchRotation(), 0.0);

  // Drawing for extents measures it where it is drawn, at the current scale.
  makeCurrent(OD_T("1:2"));
  Recorder extents;
  extents.regeneration = kGiRegenForExtents;
  extents.nestDrawables = false;
  extents.context.database = m_db.get();
  reference(id)->produceWorldGeometry(&extents.world);
  EXPECT_EQ(extents.log.stackOrder(), (Calls{"push (20,5,0)", "nested AcDbBlockTableRecord", "pop"}));
}

// The setters at the current scale: a placement other than the default takes the position and the
// rotation alone, the default one takes them along with the reference's own fields; new scale
// factors reach every placement as its scale shows them.
TEST_F(AnnotativePlacementTest, SettersChangeThePlacementOfTheCurrentScale) {
  // These pointers have to outlive the cases below, which keep plain pointers to the same scales.
  const OdDbAnnotationScalePtr one = listedScale(OD_T("1:1"), 1.0), half = listedScale(OD_T("1:2"), 2.0);
  const OdDbObjectId id = addReference(modelSpaceId(), m_block, OdGePoint3d(4, 0, 0));
  placeAtTwoScales(id, one.get(), half.get());
  // Looks through the stored data for the one whose scale has the given name, and returns a null
  // pointer when there is none.
  auto placementAt = [&](const OdChar* scale) {
    // Keeps the reference alive while its implementation is in use; a temporary would be gone
    // after this line.
    const OdDbBlockReferencePtr held = reference(id);
    OdDbEntityImpl* self = OdDbEntityImpl::getImpl(held.get());
    for (const OdRxObjectPtr& item : self->contextDataStore()->dataList(OdString(kAnnotationScalesCollection))) {
      OdDbBlkRefObjectContextDataPtr data = OdDbBlkRefObjectContextDataPtr::cast(item.get());
      if (!data.isNull() && data->context() && data->context()->contextName() == OdString(scale)) return data;
    }
    return OdDbBlkRefObjectContextDataPtr();
  };
  struct Case {
    const OdChar* scale;
    const OdDbAnnotationScale* current;
    bool ownFieldsFollow;
  } cases[] = {{OD_T("1:2"), half.get(), false}, {OD_T("1:1"), one.get(), true}};
  // The order counts: 1:2 goes first, while the reference's own fields still hold (4,0,0) and 0,
  // so that their staying unchanged can be seen before the 1:1 case moves them.
  for (const Case& c : cases) {
    SCOPED_TRACE(dbtest::narrow(OdString(c.scale)));
    m_db->setCANNOSCALE(OdRxObjectPtr(const_cast<OdDbAnnotationScale*>(c.current)));
    const OdGePoint3d ownBefore = OdDbBlockReferenceImpl::getImpl(reference(id).get())->m_position;
    reference(id, OdDb::kForWrite)->assignPosition(OdGePoint3d(7, 8, 0));
    reference(id, OdDb::kForWrite)->assignRotation(-brtest::kPi / 2);
    const OdDbBlkRefObjectContextDataPtr placement = placementAt(c.scale);
    ASSERT_FALSE(placement.isNull());
    EXPECT_TRUE(brtest::near(placement->fetchContextPosition(), OdGePoint3d(7, 8, 0)));
    // The angle is stored within one full turn: -pi/2 + 2 pi = 3 pi/2.
    EXPECT_NEAR(placement->fetchContextRotation(), 3 * brtest::kPi / 2, 1e-12);
    EXPECT_TRUE(brtest::near(reference(id)->fetchPosition(), OdGePoint3d(7, 8, 0)));
    const OdDbBlockReferencePtr held = reference(id);
    const OdDbBlockReferenceImpl* self = OdDbBlockReferenceImpl::getImpl(held.get());
    // At 1:2 the own position must still be the (4,0,0) read before the setters ran; at 1:1, the
    // default, it becomes (7,8,0).
    EXPECT_TRUE(brtest::near(self->m_position, c.ownFieldsFollow ? OdGePoint3d(7, 8, 0) : ownBefore));
    EXPECT_NEAR(self->m_rotation, c.ownFieldsFollow ? 3 * brtest::kPi / 2 : 0.0, 1e-12);
  }
  // The loop has left 1:1 current, so 3 is the factor as 1:1 shows it. At 1:2 the same block is
  // twice as large, which gives 3 * 2 = 6.
  reference(id, OdDb::kForWrite)->assignScaleFactors(OdGeScale3d(3, 3, 3));
  EXPECT_NEAR(placementAt(OD_T("1:1"))->fetchContextScaleFactors().sx, 3.0, 1e-12);
  EXPECT_NEAR(placementAt(OD_T("1:2"))->fetchContextScaleFactors().sx, 6.0, 1e-12);
}

// A transformed copy of an annotative reference stands where the reference shows at the current
// scale, moved by the matrix.
TEST_F(AnnotativePlacementTest, ATransformedCopyStartsFromThePlacementOfTheCurrentScale) {
  const OdDbObjectId id = addReference(modelSpaceId(), m_block, OdGePoint3d(4, 0, 0));
  placeAtTwoScales(id);
  const OdGeMatrix3d move = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(1, 2, 0));
  for (const OdChar* scale : {OD_T("1:1"), OD_T("1:2")}) {
    SCOPED_TRACE(dbtest::narrow(OdString(scale)));
    makeCurrent(scale);
    // Taken at the current scale, since the copy has to begin where the reference is seen and not
    // where its own fields put it.
    const OdGeMatrix3d shown = reference(id)->blockTransform();
    OdDbEntityPtr copy;
    ASSERT_EQ(reference(id)->transformedCopy(move, copy), eOk);
    OdDbBlockReferencePtr moved = OdDbBlockReference::tryCast(copy.get());
    ASSERT_FALSE(moved.isNull());
    // Built from the copy's own fields alone, leaving out any placement. At 1:1 the origin goes
    // from (4,0,0) to (5,2,0), and at 1:2 from (20,5,0) to (21,7,0).
    const OdGeMatrix3d own = OdDbBlockReferenceImpl::getImpl(moved.get())->composeBlockTransform();
    EXPECT_TRUE(own.isEqualTo(move * shown)) << dbtest::narrow(OdString(scale));
  }
}

// The frame an inverted clip cuts its slit to is the block's drawn extents brought back into the
// block by the reference's transform at the current scale: the same frame at every scale, however
// differently each places the reference.
TEST_F(AnnotativePlacementTest, AnInvertedClipsFrameIsPlacedByTheCurrentScale) {
  // The diagonal line makes the block's extents run from -5 to 5 in x and y. That is 10 wide, and
  // a twentieth of it is 0.5, hence the limits of -5.5 and 5.5 expected below.
  addLine(m_block, OdGePoint3d(-5, -5, 0), OdGePoint3d(5, 5, 0));
  const OdDbObjectId id = addReference(modelSpaceId(), m_block, OdGePoint3d(4, 0, 0));
  placeAtTwoScales(id);
  addClip(id, true, true);
  OdDbObjectId filterId;
  {
    // The filter is found the way it was stored: extension dictionary, "ACAD_FILTER", "SPATIAL".
    OdSmartPtr<OdDbDictionary> extension = open<OdDbDictionary>(reference(id)->extensionDictionaryId());
    filterId =
        open<OdDbDictionary>(extension->entryId(OdString(OD_T("ACAD_FILTER"))))->entryId(OdString(OD_T("SPATIAL")));
  }
  for (const OdChar* scale : {OD_T("1:1"), OD_T("1:2")}) {
    SCOPED_TRACE(dbtest::narrow(OdString(scale)));
    makeCurrent(scale);
    OdDbSpatialFilterPtr filter = open<OdDbSpatialFilter>(filterId);
    // A new definition forgets the polygon of the scale before.
    OdGeFlatPointArray boundary;
    for (const OdGeFlatPoint& p : {OdGeFlatPoint(0, 0), OdGeFlatPoint(2, 0), OdGeFlatPoint(2, 2), OdGeFlatPoint(0, 2)})
      boundary.append(p);
    filter->setDefinition(boundary, OdGeMatrix3d(), OdDbSpatialFilter::kNoClip, OdDbSpatialFilter::kNoClip, true);
    const OdGeFlatPointArray polygon = filter->invertedBoundary();
    // The 4 corners and 7 more points make a single polygon of 11 that takes in the frame.
    ASSERT_EQ(polygon.size(), boundary.size() + 7);
    // The starting limits lie beyond any point of the polygon, so the first point replaces all
    // four.
    double lowX = 1e300, highX = -1e300, lowY = 1e300, highY = -1e300;
    for (const OdGeFlatPoint& p : polygon) {
      lowX = std::min(lowX, p.x), highX = std::max(highX, p.x);
      lowY = std::min(lowY, p.y), highY = std::max(highY, p.y);
    }
    // The block's extents, grown by a twentieth of their size on each side.
    EXPECT_NEAR(lowX, -5.5, 1e-9);
    EXPECT_NEAR(highX, 5.5, 1e-9);
    EXPECT_NEAR(lowY, -5.5, 1e-9);
    EXPECT_NEAR(highY, 5.5, 1e-9);
  }
}

// In a paper-space viewport the viewport's own annotation scale places the reference.
TEST_F(AnnotativePlacementTest, APaperSpaceViewportPlacesItByItsScale) {
  const OdDbAnnotationScalePtr one = listedScale(OD_T("1:1"), 1.0), half = listedScale(OD_T("1:2"), 2.0);
  // The drawing's own scale is set to 1:1, so a placement at 1:2 can come from nowhere but the
  // viewport.
  m_db->setCANNOSCALE(OdRxObjectPtr(one.get()));
  const OdDbObjectId id = addReference(modelSpaceId(), m_block, OdGePoint3d(4, 0, 0));
  placeAtTwoScales(id, one.get(), half.get());
  // An object standing for the viewport: its record names the scale 1:2 as viewports do.
  const OdDbObjectId viewportId = dbtest::addViewportStandIn(m_db.get(), half->scaleId());
  ASSERT_FALSE(viewportId.isNull());

  // In paper space (tilemode 0) the viewport's 1:2 applies and places the reference at (20,5,0).
  // In model space (1) the drawing's 1:1 applies and places it at (4,0,0).
  struct Case {
    const char* name;
    int tilemode;
    const char* push;
  } cases[] = {{"paper space, drawn in the viewport", 0, "push (20,5,0)"}, {"model space", 1, "push (4,0,0)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_db->setTILEMODE(c.tilemode);
    Recorder r;
    r.context.database = m_db.get();
    r.nestDrawables = false;
    // Set in both cases, so tilemode is the one thing that differs between them.
    r.drawnViewport = viewportId.stub();
    reference(id)->produceViewportGeometry(&r.viewport);
    EXPECT_EQ(r.log.stackOrder(), (Calls{c.push, "nested AcDbBlockTableRecord", "pop"}));
  }
  m_db->setTILEMODE(1);
}

// A placement is used when the block is annotative and the numbers give a usable transform.
// Otherwise the reference stands at (4,0,0), which both its own fields and the default data name.
TEST_F(AnnotativePlacementTest, OnlyAUsablePlacementOfAnAnnotativeReferenceMovesIt) {
  struct Case {
    const char* what;
    bool annotative;
    OdGePoint3d position;
    double factor;
    OdGePoint3d origin;  // where the 1:2 transform puts the block origin
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"annotative", true, OdGePoint3d(20, 5, 0), 2.0, OdGePoint3d(20, 5, 0)},
      {"a block no longer annotative", false, OdGePoint3d(20, 5, 0), 2.0, OdGePoint3d(4, 0, 0)},
      {"a zero scale", true, OdGePoint3d(20, 5, 0), 0.0, OdGePoint3d(4, 0, 0)},
      {"an infinite position", true, OdGePoint3d(inf, 5, 0), 2.0, OdGePoint3d(4, 0, 0)},
  };
  makeCurrent(OD_T("1:2"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new reference for each case, so the placements of earlier cases don't collect on it.
    const OdDbObjectId id = addReference(modelSpaceId(), m_block, OdGePoint3d(4, 0, 0));
    OdDbEntityImpl::getImpl(reference(id, OdDb::kForWrite).get())->resetScaleMap();
    addPlacement(id, OD_T("1:1"), OdGePoint3d(4, 0, 0), 0.0, 1.0, true);
    addPlacement(id, OD_T("1:2"), c.position, 0.0, c.factor, false);
    // Set anew each time, since the cases share the block and the second one takes the mark away.
    OdDbAnnotativeObjectPE::setAnnotativeXData(m_block.fetchObjectOrThrow(OdDb::kForWrite).get(), c.annotative);
    EXPECT_TRUE(brtest::near(OdGePoint3d() + reference(id)->blockTransform().translation(), c.origin));
  }
}

TEST_F(AnnotativePlacementTest, AnArrayIsPlacedAndSpacedAtTheCurrentScale) {
  OdDbMInsertBlockPtr array = OdDbMInsertBlock::createObject();
  const OdDbObjectId id = append(modelSpaceId(), array.get());
  array->assignBlockRecord(m_block);
  array->assignPosition(OdGePoint3d(4, 0, 0));
  // Two columns and no row count set, so the expected calls show one row with two copies.
  array->setColumnCount(2);
  array->setColumnSpacing(10.0);
  // Releases the array, which is still open from its creation, before placeAtTwoScales opens it
  // for writing.
  array = nullptr;
  placeAtTwoScales(id);
  makeCurrent(OD_T("1:2"));
  rec.nestDrawables = false;
  // The push for the second copy is (5,0,0) in spite of the quarter turn, because the offset is
  // given in block coordinates and the outer push does the turning.
  reference(id)->produceWorldGeometry(&rec.world);
  // Placed by the 1:2 data; the spacing of 10 is 5 block units at its scale of 2.
  EXPECT_EQ(rec.log.stackOrder(), (Calls{"push (20,5,0)", "push (0,0,0)", "nested AcDbBlockTableRecord", "pop",
                                         "push (5,0,0)", "nested AcDbBlockTableRecord", "pop", "pop"}));
}

TEST_F(BlockReferenceDrawTest, UnresolvedExternalReferenceDrawsItsPlaceholderText) {
  const OdDbObjectId xref = makeBlock(OdString(OD_T("Site")));
  {
    OdSmartPtr<OdDbBlockTableRecord> record = open<OdDbBlockTableRecord>(xref);
    OdDbBlockTableRecordImpl* impl = OdDbBlockTableRecordImpl::getImpl(record.get());
    // The two flags and the path, with no drawing loaded behind them, make the record report the
    // unresolved status checked before drawing.
    impl->setFlagBit(OdDbBlockTableRecordImpl::kExternalReference, true);
    impl->setFlagBit(OdDbBlockTableRecordImpl::kXrefReferenced, true);
    record->setPathName(OdString(OD_T("plans/site.dwg")));
  }
  // Content that must not show: the record is unresolved, so the text is drawn in place of the
  // line.
  addLine(xref, OdGePoint3d(0, 0, 0), OdGePoint3d(5, 5, 0));
  const OdDbObjectId id = addReference(modelSpaceId(), xref, OdGePoint3d(7, 8, 0));
  ASSERT_GT(open<OdDbBlockTableRecord>(xref, OdDb::kForRead)->xrefStatus(), 3);

  EXPECT_TRUE(reference(id)->produceWorldGeometry(&rec.world));
  ASSERT_EQ(rec.log.calls.size(), 3u);
  EXPECT_EQ(rec.log.calls[0], "push (7,8,0)");
  // Searching backwards from position 0 matches at the start of the string or not at all. The
  // pattern ends at "height=", so the number after it is left open.
  EXPECT_EQ(rec.log.calls[1].rfind("text \"Xref plans/site.dwg\" (0,0,0) n=(0,0,1) dir=(1,0,0) len=-1 height=", 0), 0u)
      << rec.log.calls[1];
  EXPECT_EQ(rec.log.calls[2], "pop");
  // The style is the drawing's current text style, with that style's height.
  ASSERT_EQ(rec.log.textStyles.size(), 1u);
  OdSmartPtr<OdDbTextStyleTableRecord> style = open<OdDbTextStyleTableRecord>(m_db->getTEXTSTYLE(), OdDb::kForWrite);
  // Changes the style record itself, so the next drawing shows whether the height is read from
  // there each time.
  style->setTextHeight(2.5);
  // Lets go of the record opened for writing before the drawing needs the same style.
  style = nullptr;
  Recorder again;
  reference(id)->produceWorldGeometry(&again.world);
  ASSERT_EQ(again.log.textStyles.size(), 1u);
  EXPECT_EQ(again.log.textStyles[0].textHeight(), 2.5);

  Recorder exploding;
  exploding.regeneration = kGiRegenForExplode;
  reference(id)->produceWorldGeometry(&exploding.world);
  // Exploding must not turn the placeholder into a text entity, so nothing is drawn between push
  // and pop.
  EXPECT_EQ(exploding.log.calls, (Calls{"push (7,8,0)", "pop"}));
}

// The block's line is drawn on the first level; the reference within finds its block already being
// drawn and stops there.
TEST_F(BlockReferenceDrawTest, BlockInsideItselfIsDrawnOnce) {
  const OdDbObjectId self = makeBlock(OdString(OD_T("Loop")));
  addLine(self, OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0));
  addReference(self, self, OdGePoint3d(1, 0, 0));
  const OdDbObjectId id = addReference(modelSpaceId(), self);
  EXPECT_TRUE(reference(id)->produceWorldGeometry(&rec.world));
  EXPECT_EQ(rec.log.only("polyline").size(), 1u);
  // A small limit shows that the guard ended the drawing early, and not some far larger bound.
  EXPECT_LT(rec.log.nested.size(), 10u);
  EXPECT_EQ(rec.log.only("push").size(), rec.log.only("pop").size());
}

TEST_F(BlockReferenceDrawTest, LongChainOfBlocksStopsAtTheNestingBound) {
  // B0 holds a line and a reference to B1, B1 a line and a reference to B2, and so on.
  const int chain = kMaxBlockNesting + 20;
  std::vector<OdDbObjectId> blocks;
  for (int i = 0; i < chain; ++i) {
    blocks.push_back(makeBlock(OdString(("Chain" + std::to_string(i)).c_str())));
    addLine(blocks.back(), OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
  }
  for (int i = 0; i + 1 < chain; ++i) addReference(blocks[i], blocks[i + 1]);
  const OdDbObjectId id = addReference(modelSpaceId(), blocks[0]);
  // Raised so that the recorder's own limit does not end the chain before the nesting bound can.
  rec.maxNested = 100000;
  EXPECT_TRUE(reference(id)->produceWorldGeometry(&rec.world));
  // Each block on the chain has one line, so the lines count the levels drawn. The chain is 20
  // blocks longer than the bound, and those 20 are missing.
  EXPECT_EQ(rec.log.only("polyline").size(), static_cast<std::size_t>(kMaxBlockNesting));
  EXPECT_EQ(rec.log.only("push").size(), rec.log.only("pop").size());
}

TEST_F(BlockReferenceDrawTest, OrientBlockToViewTurnsTheXAxisToTheViewHorizontal) {
  // A block turned by 0.5 radians and placed at (5,6,0). The turn has to go while the place stays.
  const OdGeMatrix3d turned = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(5, 6, 0)) *
                              OdGeMatrix3d::makeRotationMatrix(0.5, OdGeVector3d(0, 0, 1));
  OdGeMatrix3d b = turned;
  // A null viewport is taken as a view that is not turned, where horizontal is the x axis itself.
  blockref::orientBlockToView(nullptr, b);
  EXPECT_TRUE(brtest::near(b.axisX(), OdGeVector3d(1, 0, 0)));
  EXPECT_TRUE(brtest::near(b.translation(), OdGeVector3d(5, 6, 0)));

  // A view turned by 90 degrees: the block's x axis becomes horizontal in eye coordinates.
  OdStaticRxObject<drawtest::FakeViewport> view;
  view.modelToEye = OdGeMatrix3d::makeRotationMatrix(brtest::kPi / 2, OdGeVector3d(0, 0, 1));
  b = turned;
  blockref::orientBlockToView(&view, b);
  // Checked in eye coordinates: the view turns (0,-1,0) into (1,0,0), so that is where the block's
  // x axis has to point in the model.
  EXPECT_TRUE(
      brtest::near(OdGeMatrix3d::transformVector(view.modelToEye * b, OdGeVector3d(1, 0, 0)), OdGeVector3d(1, 0, 0)));
  EXPECT_TRUE(brtest::near(b.translation(), OdGeVector3d(5, 6, 0)));

  // An x axis along the viewing direction is left alone.
  OdGeMatrix3d upright = OdGeMatrix3d::makeRotationMatrix(brtest::kPi / 2, OdGeVector3d(0, 1, 0));
  const OdGeMatrix3d before = upright;
  // The quarter turn about y sends the x axis to (0,0,-1). Seen from the front that is a point
  // without a direction, so there is no angle to correct, and the matrix must come back unchanged.
  blockref::orientBlockToView(nullptr, upright);
  EXPECT_TRUE(upright.isEqualTo(before));
}

class MInsertDrawTest : public BlockReferenceDrawTest {
 protected:
  // Adds a multi-insert of the block at the origin. The pointer made here is released on return,
  // so the tests open the array again through its id.
  OdDbObjectId addArray(OdInt16 rows, OdInt16 columns, double rowSpacing, double columnSpacing,
                        const OdGeScale3d& scale = OdGeScale3d()) {
    OdDbMInsertBlockPtr array = OdDbMInsertBlock::createObject();
    const OdDbObjectId id = append(modelSpaceId(), array.get());
    array->assignBlockRecord(m_block);
    array->assignScaleFactors(scale);
    array->setRowCount(rows);
    array->setColumnCount(columns);
    array->setRowSpacing(rowSpacing);
    array->setColumnSpacing(columnSpacing);
    return id;
  }
};

// Spacings are divided by the scale, because the copies are placed inside the block transform: 10
// / 2 = 5 between columns and 5 / 2 = 2.5 between rows. Columns run fastest.
TEST_F(MInsertDrawTest, CopiesArePlacedRowByRowInBlockCoordinates) {
  const OdDbObjectId id = addArray(2, 3, 5.0, 10.0, OdGeScale3d(2, 2, 1));
  rec.nestDrawables = false;
  EXPECT_TRUE(reference(id)->produceWorldGeometry(&rec.world));
  Calls expected{"push (0,0,0)"};
  for (const char* offset : {"(0,0,0)", "(5,0,0)", "(10,0,0)", "(0,2.5,0)", "(5,2.5,0)", "(10,2.5,0)"}) {
    // Taken by value on purpose: the elements of an initializer list are const, and a copy can be
    // moved into expected.
    for (std::string call :
         {std::string("push ").append(offset), std::string("nested AcDbBlockTableRecord"), std::string("pop")})
      expected.push_back(std::move(call));
  }
  expected.push_back("pop");
  EXPECT_EQ(rec.log.stackOrder(), expected);
}

TEST_F(MInsertDrawTest, CountsBelowOneDrawOneCopyAndZeroScaleGivesNoNaN) {
  // Zero rows and columns count as one of each, so a single copy is drawn.
  const OdDbObjectId id = addArray(0, 0, 5.0, 10.0);
  rec.nestDrawables = false;
  reference(id)->produceWorldGeometry(&rec.world);
  EXPECT_EQ(rec.log.nested.size(), 1u);

  // A zero scale read from a file: the offsets stay finite.
  const OdDbObjectId flat = addArray(1, 2, 0.0, 10.0);
  // Written straight into the implementation, past the setter. A spacing of 10 divided by this
  // zero would be infinite, and multiplying that by zero again would give NaN.
  OdDbMInsertBlockImpl::getImpl(reference(flat, OdDb::kForWrite).get())->m_scale = OdGeScale3d(0.0, 1.0, 1.0);
  Recorder r;
  r.nestDrawables = false;
  reference(flat)->produceWorldGeometry(&r.world);
  // One matrix for the array itself and one for each of its two columns.
  ASSERT_EQ(r.log.stackedMatrices.size(), 3u);
  for (const OdGeMatrix3d& m : r.log.stackedMatrices)
    for (const auto& row : m.entry)
      for (double v : row) {
        EXPECT_TRUE(std::isfinite(v));
      }
}

// The copies lie inside the array's transform, but the attributes come after its pop and are moved
// by a push of their own for each place. One clip spans all of it.
TEST_F(MInsertDrawTest, AttributesFollowAtEveryPlaceExceptForExplode) {
  const OdDbObjectId id = addArray(1, 2, 0.0, 4.0);
  addAttribute(id);
  addClip(id, true, false);
  rec.nestDrawables = false;
  reference(id)->produceWorldGeometry(&rec.world);
  EXPECT_EQ(rec.log.stackOrder(),
            (Calls{"push (0,0,0)", "clip", "push (0,0,0)", "nested AcDbBlockTableRecord", "pop", "push (4,0,0)",
                   "nested AcDbBlockTableRecord", "pop", "pop", "attributesFollow", "push (0,0,0)",
                   "nested AcDbAttribute", "pop", "push (4,0,0)", "nested AcDbAttribute", "pop", "unclip"}));

  Recorder exploding;
  exploding.regeneration = kGiRegenForExplode;
  exploding.nestDrawables = false;
  reference(id)->produceWorldGeometry(&exploding.world);
  EXPECT_TRUE(exploding.log.only("attributesFollow").empty());
  // The two block copies remain; the attribute, which would have been drawn twice, is left out.
  EXPECT_EQ(exploding.log.only("nested").size(), 2u);
}

TEST_F(MInsertDrawTest, AbortStopsALargeArray) {
  // 900 million copies, so the abort question has to be asked while copies are being placed;
  // otherwise the test would hardly come to an end.
  const OdDbObjectId id = addArray(30000, 30000, 1.0, 1.0);
  rec.nestDrawables = false;
  rec.abortAfterNested = 5;
  reference(id)->produceWorldGeometry(&rec.world);
  EXPECT_EQ(rec.log.nested.size(), 5u);
  // Stopping midway must still undo each push, the array's own included.
  EXPECT_EQ(rec.log.only("push").size(), rec.log.only("pop").size());
}

}  // namespace entities_block_reference_draw_test
