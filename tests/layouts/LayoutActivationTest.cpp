// Making layouts current: TILEMODE, the paper space block, the notices in their order, the header
// values a paper layout brings, its first overall viewport, and the updater that keeps the current
// layouts in step with the header.

#include <gtest/gtest.h>

#include "database/tables/OdDbViewportTable.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "layouts/OdDbLayoutImpl.h"
#include "layouts/OdDbLayoutUpdater.h"
#include "layouts/OdDbViewportImpl.h"
#include "layouts/OdDbViewport.h"
#include "tests/layouts/LayoutTestSupport.h"

namespace layouts_layout_activation_test {

using layouttest::Journal;

namespace {

// Adds a viewport counter to the shared fixture, whose m_db, m_manager and m_journal the tests
// work on. MetricLayoutActivation derives from it to repeat an activation with another measurement
// value.
class LayoutActivation : public LayoutDatabaseFixture {
 protected:
  // Walks the block's entities and counts those that cast to a viewport; the cast gives null for
  // other entities, so they are passed over. The overall viewport counts like any other.
  int viewportCount(const OdDbObjectId& blockId) {
    OdDbBlockTableRecordPtr block(blockId.fetchObject(OdDb::kForRead).get());
    int count = 0;
    for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
      if (!OdDbViewportPtr::cast(it->openCurrent()).isNull()) ++count;
    return count;
  }
};

TEST_F(LayoutActivation, SwitchesUpdateTilemodeThePaperBlockAndNotifyInOrder) {
  // The ids are taken before any switch and serve as fixed references: a layout keeps its block,
  // and only which block idOfPaperSpace names moves.
  const OdDbObjectId model = m_db->findLayoutByName(OdString(OD_T("Model")));
  const OdDbObjectId layout1 = m_db->findLayoutByName(OdString(OD_T("Layout1")));
  const OdDbObjectId layout2 = m_db->findLayoutByName(OdString(OD_T("Layout2")));
  const OdDbObjectId paper1 = blockOf(OD_T("Layout1"));
  const OdDbObjectId paper2 = blockOf(OD_T("Layout2"));
  // The first row expects the model layout to be left and TILEMODE to flip, so the test stops here
  // if the database starts elsewhere.
  ASSERT_EQ(m_db->getTILEMODE(), 1);
  ASSERT_EQ(m_db->layoutIdOfCurrentSpace(), model);

  struct Step {
    const char* name;
    OdDbObjectId target;
    OdUInt8 tilemode;
    OdDbObjectId paperBlock;
    // Compared as a whole, so order and number count, and an empty list means that no notice may
    // arrive.
    Journal notices;
  };
  // The rows run in sequence on one database, each starting where the one before ended. The last
  // expects "lm.leaving Layout2" because the second made Layout2 current, so rows can't be
  // reordered alone. The TILEMODE notices appear just where the value flips, 1 to 0 in the first
  // row and 0 to 1 in the last.
  const Step steps[] = {
      {"model to the paper layout owning *Paper_Space",
       layout1,
       0,
       paper1,
       {"lm.leaving Model", "db.willChange TILEMODE", "db.tilemodeWillChange", "db.changed TILEMODE",
        "db.tilemodeChanged", "lm.activated Layout1"}},
      {"paper to another paper layout", layout2, 0, paper2, {"lm.leaving Layout1", "lm.activated Layout2"}},
      {"the current layout again", layout2, 0, paper2, {}},
      {"paper to model",
       model,
       1,
       paper2,
       {"lm.leaving Layout2", "db.willChange TILEMODE", "db.tilemodeWillChange", "db.changed TILEMODE",
        "db.tilemodeChanged", "lm.activated Model"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    m_journal.clear();
    m_db->activateLayout(step.target);
    EXPECT_EQ(m_journal, step.notices);
    EXPECT_EQ(m_db->getTILEMODE(), step.tilemode);
    EXPECT_EQ(m_db->idOfPaperSpace(), step.paperBlock);
    EXPECT_EQ(m_db->layoutIdOfCurrentSpace(), step.target);
    // In the last row the two ids part: TILEMODE is 1, so the current space is the model block,
    // while idOfPaperSpace still gives paper2.
    EXPECT_EQ(m_db->currentSpaceId(), step.tilemode ? m_db->idOfModelSpace() : step.paperBlock);
  }
  // With the model layout current the paper layout owning *Paper_Space is still named.
  EXPECT_EQ(layouttest::narrow(m_db->activeLayoutName(false)), "Layout2");
  EXPECT_EQ(layouttest::narrow(m_db->activeLayoutName(true)), "Model");
}

TEST_F(LayoutActivation, ByNameRefusesUnknownNamesAndTheManagerForwards) {
  try {
    m_db->activateLayoutByName(OdString(OD_T("NoSuchLayout")));
    // Without this a call that returned normally would skip the catch block and its check of the
    // code.
    FAIL() << "no error";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eSettingActiveLayoutFailed);
  }
  // Still 1, so the refused name did not move the database off the model layout.
  EXPECT_EQ(m_db->getTILEMODE(), 1);
  // From here the calls go through the manager, and the block it reports is compared with the one
  // Layout2 holds.
  m_manager->makeLayoutCurrent(m_db.get(), m_manager->findLayoutIdByName(m_db.get(), OdString(OD_T("Layout2"))));
  EXPECT_EQ(layouttest::narrow(m_manager->activeLayoutName(m_db.get(), true)), "Layout2");
  EXPECT_EQ(m_manager->currentSpaceBlockId(m_db.get()), blockOf(OD_T("Layout2")));
  EXPECT_EQ(m_manager->layoutCount(m_db.get()), 3);
  EXPECT_THROW(m_manager->unsupportedOperation(), OdError);
}

TEST_F(LayoutActivation, ActivatingAnObjectThatIsNoLayoutFailsBeforeAnythingChanges) {
  const OdDbObjectId paper = m_db->idOfPaperSpace();
  // The id belongs to a real object of this database, but to a table and not a layout. The two
  // checks after it show that neither TILEMODE nor the paper block had moved when the error was
  // thrown.
  EXPECT_THROW(m_db->activateLayout(m_db->idOfLayerTable()), OdError);
  EXPECT_EQ(m_db->getTILEMODE(), 1);
  EXPECT_EQ(m_db->idOfPaperSpace(), paper);
}

TEST_F(LayoutActivation, UpdaterCopiesHeaderChangesIntoTheCurrentLayouts) {
  m_db->setLIMMIN(OdGeFlatPoint(-3.0, -4.0));
  m_db->setINSBASE(OdGePoint3d(1.0, 2.0, 3.0));
  OdDbLayoutPtr model = layoutNamed(OD_T("Model"));
  EXPECT_EQ(model->fetchLimitsMin().x, -3.0);
  EXPECT_EQ(model->fetchLimitsMin().y, -4.0);
  EXPECT_EQ(model->fetchInsertionBase(), OdGePoint3d(1.0, 2.0, 3.0));
  // Releases the model layout, which is opened again for write further down.
  model = nullptr;

  // The model layout is current, yet the paper limits reach Layout1, because it owns *Paper_Space
  // and TILEMODE plays no part in that choice.
  m_db->setPLIMCHECK(1);
  m_db->setPLIMMAX(OdGeFlatPoint(30.0, 20.0));
  OdDbLayoutPtr paper = layoutNamed(OD_T("Layout1"));
  EXPECT_TRUE(paper->fetchLimcheck());
  EXPECT_EQ(paper->fetchLimitsMax().x, 30.0);
  // The layout that does not own *Paper_Space is left alone.
  OdDbLayoutPtr other = layoutNamed(OD_T("Layout2"));
  EXPECT_FALSE(other->fetchLimcheck());

  // The model layout's PSLTSCALE setter changes nothing anywhere.
  OdDbLayoutPtr modelForWrite = layoutNamed(OD_T("Model"), OdDb::kForWrite);
  const bool before = modelForWrite->fetchPsltscale();
  const OdUInt8 header = m_db->getPSLTSCALE();
  // Assigning the opposite of the present value makes sure that a setter with an effect would show
  // up in the next check.
  modelForWrite->assignPsltscale(!before);
  EXPECT_EQ(modelForWrite->fetchPsltscale(), before);
  EXPECT_EQ(m_db->getPSLTSCALE(), header);
}

TEST_F(LayoutActivation, PaperLayoutWithoutPaperGetsTheDefaultPaperAndOneOverallViewportOnce) {
  const OdDbObjectId layout2 = m_db->findLayoutByName(OdString(OD_T("Layout2")));
  const OdDbObjectId block = blockOf(OD_T("Layout2"));
  // Starting from zero proves that the viewport found after the activation was made by it.
  ASSERT_EQ(viewportCount(block), 0);
  m_db->activateLayout(layout2);
  ASSERT_EQ(viewportCount(block), 1);
  {
    // Layout and viewport are held just inside this block, so both are released before the layouts
    // are switched again.
    OdDbLayoutPtr layout = layoutNamed(OD_T("Layout2"));
    EXPECT_EQ(layouttest::narrow(layout->fetchCanonicalMediaName()), "Letter_(8.50_x_11.00_Inches)");
    EXPECT_EQ(layout->fetchPlotRotation(), 1);
    EXPECT_EQ(layout->fetchPlotType(), 5);
    OdDbViewportPtr overall(layout->fetchOverallViewportId().fetchObject().get());
    ASSERT_FALSE(overall.isNull());
    // The centre is the middle of the paper limits checked below: (-0.25 + 10.75) / 2 = 5.25.
    EXPECT_NEAR(overall->fetchCenterPoint().x, 5.25, 1e-9);
    EXPECT_NEAR(overall->fetchCenterPoint().y, 4.0, 1e-9);
    // The longer paper side lies along X, though the media name gives 8.50 first. Scaled by 1.058
    // the viewport measures 11.638 by 8.993, more than the 11.0 the limits span in X.
    EXPECT_NEAR(overall->fetchWidth(), 11.0 * 1.058, 1e-9);
    EXPECT_NEAR(overall->fetchHeight(), 8.5 * 1.058, 1e-9);
  }
  // Activation has also brought the layout's limits into the header.
  EXPECT_EQ(m_db->getPLIMMIN().x, -0.25);
  EXPECT_EQ(m_db->getPLIMMAX().x, 10.75);

  // Layout1 has to come between, since activating the current layout again does nothing. The
  // return to Layout2 then meets a block that already has its viewport and must not add a second.
  m_db->activateLayout(m_db->findLayoutByName(OdString(OD_T("Layout1"))));
  m_db->activateLayout(layout2);
  EXPECT_EQ(viewportCount(block), 1);
  OdDbLayoutPtr layout = layoutNamed(OD_T("Layout2"));
  EXPECT_EQ(layouttest::narrow(layout->fetchCanonicalMediaName()), "Letter_(8.50_x_11.00_Inches)");
}

class MetricLayoutActivation : public LayoutActivation {
 protected:
  void SetUp() override {
    // Set ahead of the base SetUp, so that the value is in place while that runs.
    m_measurement = 1;
    LayoutActivation::SetUp();
  }
};

TEST_F(MetricLayoutActivation, MetricDrawingGetsA4AndAViewportCentredOnItsLimits) {
  m_db->activateLayout(m_db->findLayoutByName(OdString(OD_T("Layout2"))));
  OdDbLayoutPtr layout = layoutNamed(OD_T("Layout2"));
  EXPECT_EQ(layouttest::narrow(layout->fetchCanonicalMediaName()), "ISO_A4_(210.00_x_297.00_MM)");
  EXPECT_EQ(layout->fetchPaperUnits(), 1);
  OdDbViewportPtr overall(layout->fetchOverallViewportId().fetchObject().get());
  ASSERT_FALSE(overall.isNull());
  EXPECT_NEAR(overall->fetchCenterPoint().x, 128.5, 1e-9);
  EXPECT_NEAR(overall->fetchCenterPoint().y, 97.5, 1e-9);
  // A4 also lies with its long side along X: 297 * 1.058 = 314.226 and 210 * 1.058 = 222.18.
  EXPECT_NEAR(overall->fetchWidth(), 314.226, 1e-9);
  EXPECT_NEAR(overall->fetchHeight(), 222.18, 1e-9);
  EXPECT_EQ(overall->fetchLayerId(), OdDbDatabaseCachedIds::of(m_db)->layerZeroId());
}

TEST_F(LayoutActivation, ModelLayoutWithoutActiveRecordGetsOne) {
  // Leaves the model layout first, as activating it while it is current would do nothing.
  m_db->activateLayout(m_db->findLayoutByName(OdString(OD_T("Layout1"))));
  {
    OdDbViewportTablePtr table(m_db->idOfViewportTable().fetchObject(OdDb::kForWrite).get());
    OdDbObjectPtr record = table->activeRecordId().fetchObject(OdDb::kForWrite);
    ASSERT_FALSE(record.isNull());
    // Erases the active record while a paper layout is current, so the switch back finds none to
    // use. Table and record are released at the end of this block, before that switch.
    record->setErasedState(true);
  }
  m_db->activateLayout(m_db->findLayoutByName(OdString(OD_T("Model"))));
  OdDbViewportTablePtr table(m_db->idOfViewportTable().fetchObject().get());
  EXPECT_FALSE(table->activeRecordId().isNull());
}

// The overall viewport keeps the paper-space UCS in step: a change of it goes into the header and
// into the UCS record of the layout of its sheet; an unchanged UCS leaves the layout alone.
TEST_F(LayoutActivation, PaperSpaceUcsOfTheOverallViewportGoesIntoItsLayout) {
  const OdDbObjectId layoutId = m_db->findLayoutByName(OdString(OD_T("Layout1")));
  OdDbBlockTableRecordPtr block(blockOf(OD_T("Layout1")).fetchObject(OdDb::kForWrite).get());
  OdDbViewportPtr viewport = OdDbViewport::createObject();
  block->addEntity(viewport);
  OdDbViewportImpl* data = OdDbViewportImpl::getImpl(viewport.get());
  data->m_origin = OdGePoint3d(3.0, 4.0, 0.0);
  // A quarter turn about Z: X points along world Y and Y along negative world X, so the axes stay
  // perpendicular and of unit length.
  data->m_xAxis = OdGeVector3d(0.0, 1.0, 0.0);
  data->m_yAxis = OdGeVector3d(-1.0, 0.0, 0.0);
  data->m_elevation = 2.5;
  // Opens the layout afresh at each call, so a check reads what it holds after the latest sync.
  auto layoutUcs = [&] { return OdDbLayoutImpl::getImpl(OdDbLayout::tryCast(layoutId.fetchObject().get()).get()); };

  OdDbViewport::syncPaperSpaceUcs(viewport.get());
  EXPECT_TRUE(m_db->getPUCSORG().isEqualTo(data->m_origin));
  EXPECT_EQ(m_db->getPELEVATION(), 2.5);
  EXPECT_TRUE(layoutUcs()->m_origin.isEqualTo(data->m_origin));
  EXPECT_TRUE(layoutUcs()->m_xAxis.isEqualTo(data->m_xAxis));
  EXPECT_EQ(layoutUcs()->m_elevation, 2.5);

  // Nothing changed in the header: the layout keeps what it holds.
  {
    OdDbLayoutPtr layout = OdDbLayout::tryCast(layoutId.fetchObject(OdDb::kForWrite).get());
    // A marker that differs from the viewport's origin (3, 4, 0). If the second sync wrote to the
    // layout, that origin would be back.
    OdDbLayoutImpl::getImpl(layout.get())->m_origin = OdGePoint3d(9.0, 9.0, 9.0);
  }
  // The first sync left the header equal to the viewport's UCS, so this one finds no change to
  // pass on.
  OdDbViewport::syncPaperSpaceUcs(viewport.get());
  EXPECT_TRUE(layoutUcs()->m_origin.isEqualTo(OdGePoint3d(9.0, 9.0, 9.0)));
}

}  // namespace

}  // namespace layouts_layout_activation_test
