// The sun every view needs: the model view gets a new one (a new drawing's when its active record is
// first closed), paper viewports a copy of the model view's, the overall viewport a new one; nothing while the drawing
// is loaded or for an object outside a drawing, and closing a viewport that is not in a paper sheet makes none.

#include <gtest/gtest.h>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/tables/OdDbAbstractViewTableRecordImpl.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbViewport.h"
#include "layouts/OdDbViewportSun.h"
#include "render/OdDbSun.h"

namespace layouts_viewport_sun_test {

class ViewportSunTest : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(OdDbSun::desc(), nullptr) << "the rendering library is registered";
  }
  OdDbObjectId activeRecordId() {
    OdDbViewportTablePtr table = OdDbViewportTablePtr::cast(m_db->idOfViewportTable().fetchObjectOrThrow());
    return table->activeRecordId();
  }
  OdDbObjectId addViewport(const OdDbObjectId& blockId) {
    OdDbViewportPtr viewport = OdDbViewport::createObject();
    OdDbBlockTableRecordPtr block(blockId.fetchObjectOrThrow(OdDb::kForWrite));
    return block->addEntity(viewport.get());
  }
  // The active record of a new drawing got its sun when it was first closed; the tests take it away.
  OdDbObjectId activeRecordWithoutSun() {
    const OdDbObjectId record = activeRecordId();
    OdDbViewportTableRecordPtr open = OdDbViewportTableRecordPtr::cast(record.fetchObjectOrThrow(OdDb::kForRead));
    const OdDbObjectId sun = open->fetchSunId();
    EXPECT_FALSE(sun.isNull());
    if (!sun.isNull()) OdDbObjectId(sun).fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true);
    OdDbAbstractViewTableRecordImpl::getImpl(open.get())->m_sunId = OdDbObjectId();
    return record;
  }
  OdDbObjectId sunOf(const OdDbObjectId& id) {
    OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForRead);
    if (OdDbViewport* viewport = dynamic_cast<OdDbViewport*>(object.get())) return viewport->fetchSunId();
    return OdDbViewportTableRecordPtr::cast(object)->fetchSunId();
  }
  void ensure(const OdDbObjectId& id) {
    OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForRead);
    ensureViewSun(object.get());
  }
  double intensityOf(const OdDbObjectId& sunId) {
    return OdDbSunPtr::cast(sunId.fetchObjectOrThrow(OdDb::kForRead))->intensity();
  }
};

TEST_F(ViewportSunTest, EachViewGetsItsSunOnce) {
  const OdDbObjectId record = activeRecordWithoutSun();
  ASSERT_FALSE(record.isNull());
  ASSERT_TRUE(sunOf(record).isNull());
  ensure(record);
  const OdDbObjectId modelSun = sunOf(record);
  ASSERT_FALSE(modelSun.isNull());
  EXPECT_EQ(modelSun.fetchObjectOrThrow()->recordedOwnerId(), record);
  ensure(record);
  EXPECT_EQ(sunOf(record), modelSun);
  OdDbSunPtr::cast(modelSun.fetchObjectOrThrow(OdDb::kForWrite))->setIntensity(3.0);

  // The first viewport of the sheet is its overall viewport: a sun of its own, not the model's.
  const OdDbObjectId overall = addViewport(m_db->idOfPaperSpace());
  const OdDbObjectId inner = addViewport(m_db->idOfPaperSpace());
  ASSERT_TRUE(OdDbViewportPtr::cast(overall.fetchObjectOrThrow())->isOverallViewport());
  ensure(overall);
  ensure(inner);
  ASSERT_FALSE(sunOf(overall).isNull());
  ASSERT_FALSE(sunOf(inner).isNull());
  EXPECT_NE(sunOf(inner), modelSun);
  EXPECT_EQ(intensityOf(sunOf(inner)), 3.0);
  EXPECT_EQ(intensityOf(sunOf(overall)), 1.0);
  EXPECT_EQ(sunOf(inner).fetchObjectOrThrow()->recordedOwnerId(), inner);
}

// A layout's current viewport: the model layout's is the active view record.
TEST_F(ViewportSunTest, TheCurrentViewportOfALayoutGetsItsSun) {
  const OdDbObjectId record = activeRecordWithoutSun();
  ASSERT_TRUE(sunOf(record).isNull());
  OdDbBlockTableRecordPtr model(m_db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForRead));
  OdDbLayoutPtr layout = OdDbLayoutPtr::cast(model->layoutId().fetchObjectOrThrow(OdDb::kForRead));
  ASSERT_EQ(layout->currentViewportId(), record);
  ensureCurrentViewportSun(nullptr);  // nothing to do
  ensureCurrentViewportSun(layout.get());
  const OdDbObjectId sun = sunOf(record);
  ASSERT_FALSE(sun.isNull());
  ensureCurrentViewportSun(layout.get());
  EXPECT_EQ(sunOf(record), sun);
}

TEST_F(ViewportSunTest, GuardsLeaveViewsWithoutSun) {
  const OdDbObjectId record = activeRecordWithoutSun();
  OdDbDatabaseFiling::of(m_db.get())->setBeingLoaded(true);
  ensure(record);
  OdDbDatabaseFiling::of(m_db.get())->setBeingLoaded(false);
  EXPECT_TRUE(sunOf(record).isNull());

  OdDbViewportPtr outside = OdDbViewport::createObject();
  ensureViewSun(outside.get());
  ensureViewSun(nullptr);
  EXPECT_TRUE(outside->fetchSunId().isNull());

  // A viewport of model space is edited and closed: it is no view of a sheet.
  ASSERT_EQ(m_db->getTILEMODE(), 1);
  const OdDbObjectId modelViewport = addViewport(m_db->idOfModelSpace());
  {
    OdDbViewportPtr viewport = OdDbViewportPtr::cast(modelViewport.fetchObjectOrThrow(OdDb::kForWrite));
    viewport->setWidthValue(5.0);
  }
  EXPECT_TRUE(sunOf(modelViewport).isNull());
}

}  // namespace layouts_viewport_sun_test
