// Annotative dimensions and feature control frames without data for the annotation scale in force:
// hidden unless the drawing shows the annotation of every scale; the data of a scale they carry,
// and entities that are not annotative, always show.
#include <gtest/gtest.h>

#include <string>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbAnnotativeObjectPE.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "database/header/OdDimOverrides.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbScale.h"
#include "database/tables/OdDbSymbolTable.h"
#include "entities/curves/OdDbLine.h"
#include "dimension/OdDbDimensionContextData.h"
#include "dimension/OdDbFcf.h"
#include "dimension/OdDbRotatedDimension.h"
#include "tests/entities/DrawRecordingFake.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_dimension_annotation_visibility_test {

namespace {

using drawtest::Recorder;

// Helpers for a fresh database: they list scales, place entities, choose the scale in force and
// record what an entity draws. The tests judge visibility by whether that recording is empty.
class AnnotationVisibility : public NewDatabaseFixture {
 protected:
  // The second number of the scale's name is passed as its drawing units, so 1:5 goes with 5.0.
  OdDbAnnotationScalePtr scale(const char16_t* name, double drawingUnits) {
    return dbtest::addListedScale(m_db.get(), OdString(name), drawingUnits);
  }
  void addToModelSpace(OdDbEntity* entity) {
    entity->applyDatabaseDefaults(m_db.get());
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    space->addEntity(entity);
  }
  // The setter takes a non-const object pointer, hence the cast; the helper itself changes nothing
  // in the scale.
  void makeCurrent(const OdDbAnnotationScale* scale) {
    m_db->setCANNOSCALE(OdRxObjectPtr(const_cast<OdDbAnnotationScale*>(scale)));
  }
  // The block has no entities, which suffices because the recorder notes a nested block as a call
  // of its own. The returned id is what the dimensions are given to draw.
  OdDbObjectId emptyBlock(const char16_t* name) {
    OdSmartPtr<OdDbSymbolTable> table =
        OdSmartPtr<OdDbSymbolTable>::cast(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite));
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(OdString(name));
    return table->addRecord(block.get());
  }
  // What a viewport drawing of the entity produces, as the graphics system asks for it.
  std::vector<std::string> drawn(const OdDbEntity* entity) {
    Recorder r;
    // Without descending into nested drawables, a drawn block appears in the log as one entry,
    // even when the block is empty. An empty log then means that the entity was hidden.
    r.nestDrawables = false;
    r.context.database = m_db.get();
    // The viewport drawing is asked for only when the world drawing returns false, so an entity
    // that finishes in the world pass is not recorded twice.
    if (!entity->produceWorldGeometry(&r.world)) entity->produceViewportGeometry(&r.viewport);
    return r.log.calls;
  }
};

TEST_F(AnnotationVisibility, AnAnnotationWithoutDataForTheScaleInForceShowsOnlyWhenAllScalesShow) {
  // Neither annotation is ever given 1:5, so putting it in force produces the case of missing
  // data.
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0), half = scale(u"1:2", 2.0), fifth = scale(u"1:5", 5.0);
  // The scale in force is set before anything becomes annotative. Only 1:2 is added by hand below;
  // the records for 1:1 are expected to come from switching the entity to annotative.
  makeCurrent(one.get());
  const OdDbObjectId blocks[] = {emptyBlock(u"ONE"), emptyBlock(u"HALF"), emptyBlock(u"PLAIN")};

  // Annotative at 1:1 (the default) and 1:2; each scale's record names its own block.
  OdSmartPtr<OdDbRotatedDimension> dimension = OdDbRotatedDimension::createObject();
  addToModelSpace(dimension.get());
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(dimension.get(), true), eOk);
  OdDbObjectContexts::addContext(dimension.get(), half.get());
  // The store is fetched after both scales are attached, and checked for null before the records
  // in it are given their blocks.
  const OdDbContextDataStore* store =
      static_cast<OdDbEntityImpl*>(OdDbObjectImpl::getImpl(dimension.get()))->contextDataStore();
  ASSERT_NE(store, nullptr);
  const OdString scales(kAnnotationScalesCollection);
  OdDbDimensionObjectContextDataPtr::cast(store->dataForContext(scales, one.get()))->assignBlockId(blocks[0]);
  OdDbDimensionObjectContextDataPtr::cast(store->dataForContext(scales, half.get()))->assignBlockId(blocks[1]);

  OdSmartPtr<OdDbRotatedDimension> plainDimension = OdDbRotatedDimension::createObject();
  addToModelSpace(plainDimension.get());
  plainDimension->assignDimBlockId(blocks[2]);

  // EXPECT_EQ is used inside because ASSERT_EQ returns without a value, which a lambda that
  // returns a frame cannot do.
  auto frameWith = [&](bool annotative) {
    OdDbFcfPtr frame = OdDbFcf::createObject();
    addToModelSpace(frame.get());
    frame->assignText(OdString("A%%vB"));
    DimVarOverrides::assignDimtxt(frame.get(), 10.0, false);
    if (annotative) {
      EXPECT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(frame.get(), true), eOk);
      OdDbObjectContexts::addContext(frame.get(), half.get());
    }
    return frame;
  };
  const OdDbFcfPtr frame = frameWith(true), plainFrame = frameWith(false);

  // annotativeShown holds for the annotative dimension and the annotative frame alike. The plain
  // pair has no column, since it must show in every case.
  struct Case {
    const char* name;
    const OdDbAnnotationScale* current;
    bool allVisible;
    bool annotativeShown;
  } cases[] = {
      {"a scale it has, only that scale shown", half.get(), false, true},
      {"the default scale, only that scale shown", one.get(), false, true},
      {"a scale it lacks, only that scale shown", fifth.get(), false, false},
      {"a scale it lacks, every scale shown", fifth.get(), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeCurrent(c.current);
    m_db->setANNOALLVISIBLE(c.allVisible);
    EXPECT_EQ(!drawn(dimension.get()).empty(), c.annotativeShown);
    EXPECT_EQ(!drawn(frame.get()).empty(), c.annotativeShown);
    // The plain entities guard against a rule that hides too much: at 1:5 with only that scale
    // shown, the annotative pair must vanish while these two still draw.
    EXPECT_FALSE(drawn(plainDimension.get()).empty());
    EXPECT_FALSE(drawn(plainFrame.get()).empty());
  }

  // Marked to show at every scale (the secondary flag of its annotative data), an annotation
  // without data for the scale in force shows while the drawing shows only that scale.
  makeCurrent(fifth.get());
  // The last case of the loop left every scale visible, which would show both annotations whatever
  // their flag, so the setting has to be turned off first.
  m_db->setANNOALLVISIBLE(false);
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchSecondaryFlag(dimension.get(), true), eOk);
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchSecondaryFlag(frame.get(), true), eOk);
  EXPECT_FALSE(drawn(dimension.get()).empty());
  EXPECT_FALSE(drawn(frame.get()).empty());
  // Clearing the flag must hide the dimension again, which shows that the flag alone made it
  // visible. It also leaves both annotations unmarked for the checks that follow.
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchSecondaryFlag(dimension.get(), false), eOk);
  ASSERT_EQ(OdDbAnnotativeObjectPE::switchSecondaryFlag(frame.get(), false), eOk);
  EXPECT_TRUE(drawn(dimension.get()).empty());

  // Shown for every scale, the dimension draws the default scale's block; a scale it carries draws its own.
  makeCurrent(fifth.get());
  m_db->setANNOALLVISIBLE(true);
  // The log must hold exactly one entry, so the dimension draws one block and not one for each
  // scale it carries.
  EXPECT_EQ(drawn(dimension.get()), (std::vector<std::string>{"nested AcDbBlockTableRecord"}));
  // Explode and extents show everything.
  m_db->setANNOALLVISIBLE(false);
  // With 1:5 still in force and only that scale shown, an ordinary drawing of the frame would be
  // empty, so any recorded call is due to the kind of regeneration. The helper drawn() has no way
  // to set that kind, so the recorder is built here.
  for (const OdInt32 kind : {kGiRegenForExplode, kGiRegenForExtents}) {
    Recorder pass;
    pass.nestDrawables = false;
    pass.context.database = m_db.get();
    pass.regeneration = kind;
    if (!frame->produceWorldGeometry(&pass.world)) frame->produceViewportGeometry(&pass.viewport);
    EXPECT_FALSE(pass.log.calls.empty()) << kind;
  }
  m_db->setANNOALLVISIBLE(true);
  makeCurrent(one.get());
}

// Annotative or not, a dimension explodes to the pieces of its block at the current scale: explode
// has only the world drawing.
TEST_F(AnnotationVisibility, AnnotativeDimensionsExplode) {
  const OdDbAnnotationScalePtr one = scale(u"1:1", 1.0);
  makeCurrent(one.get());
  const OdDbObjectId block = emptyBlock(u"WITHLINE");
  {
    // The inner scope lets go of the writable record and the line before any dimension uses the
    // block.
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecordPtr::cast(block.fetchObject(OdDb::kForWrite));
    OdDbLinePtr line = OdDbLine::createObject();
    line->applyDatabaseDefaults(m_db.get());
    line->assignStartPoint(OdGePoint3d(0, 0, 0));
    line->assignEndPoint(OdGePoint3d(10, 0, 0));
    record->addEntity(line.get());
  }
  // Both rounds use the same block and expect the same single line, so the outcome must not depend
  // on the dimension being annotative.
  for (const bool annotative : {false, true}) {
    SCOPED_TRACE(annotative ? "annotative" : "not annotative");
    OdSmartPtr<OdDbRotatedDimension> dimension = OdDbRotatedDimension::createObject();
    addToModelSpace(dimension.get());
    dimension->assignDimBlockId(block);
    if (annotative) {
      ASSERT_EQ(OdDbAnnotativeObjectPE::switchAnnotative(dimension.get(), true), eOk);
      const OdDbContextDataStore* store =
          static_cast<OdDbEntityImpl*>(OdDbObjectImpl::getImpl(dimension.get()))->contextDataStore();
      // The record for 1:1 gets the block as well, because an annotative dimension takes its block
      // from the data of the scale in force.
      OdDbDimensionObjectContextDataPtr::cast(store->dataForContext(OdString(kAnnotationScalesCollection), one.get()))
          ->assignBlockId(block);
    }
    OdRxObjectPtrArray pieces;
    ASSERT_EQ(dimension->explodeToList(pieces), eOk);
    // The count is asserted before the first piece is read. The block holds one line, so a second
    // piece would mean that its contents were delivered more than once.
    ASSERT_EQ(pieces.length(), 1u);
    // The piece must be the line itself, not a reference to the block that contains it.
    EXPECT_FALSE(OdDbLinePtr::cast(pieces[0].get()).isNull());
  }
}

}  // namespace

}  // namespace entities_dimension_annotation_visibility_test
