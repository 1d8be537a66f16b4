// The views built for a layout: the lineweight pixel table, one model view per "*Active" record,
// the whole-device case, and a paper layout's overall view with its viewport views up to MAXACTVP.

#include <gtest/gtest.h>

#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "gs/OdGsDatabaseContext.h"
#include "gs/OdGsClientViewInfo.h"
#include "layouts/OdDbViewport.h"
#include "layouts/OdGsLayoutViews.h"
#include "gi/interfaces/DummyContext.h"
#include "runtime/OdRxObjectImpl.h"
#include "tests/layouts/LayoutTestSupport.h"

namespace layouts_active_layout_views_test {

namespace {

struct ViewLog {
  int views = 0;
  int hidden = 0;
  int pixelTables = 0;
  int zeroScales = 0;
  int wholeDevice = 0;
  int overall = 0;
  int viewportViews = 0;
  int finished = 0;
  int storedViews = 0;
};

class FakeView : public OdGsView {
 public:
  ViewLog* log = nullptr;
  bool shown = true;
  void setLineweightPixelTable(int count, const OdUInt8*) override { log->pixelTables += count == 24 ? 1 : 0; }
  void setLineweightPixelScale(double scale) override { log->zeroScales += scale == 0.0 ? 1 : 0; }
  void placeViewportCorners(const OdGeFlatPoint& a, const OdGeFlatPoint& b) override {
    log->wholeDevice += (a.x == 0.0 && a.y == 0.0 && b.x == 1.0 && b.y == 1.0) ? 1 : 0;
  }
  void suppressDisplay() override {
    shown = false;
    ++log->hidden;
  }
  bool isDisplayAllowed() const override { return shown; }
};

OdGsViewPtr newView(ViewLog* log) {
  OdSmartPtr<FakeView> view = OdRxObjectImpl<FakeView>::createObject();
  view->log = log;
  return OdGsViewPtr(view.get());
}

template <class Base>
class FakeHelper : public Base {
 public:
  ViewLog* log = nullptr;
  void setOutputRect(const OdGsDCRect&) override {}
  OdGsViewPtr makeView(const OdGsClientViewInfo* info, OdGsModel*) override {
    if (info && (info->flags & OdGsClientViewInfo::kOverallView)) ++log->overall;
    return newView(log);
  }
  void adoptView(OdGsView*) override { ++log->views; }
  OdGsModel* gsModel() const override { return nullptr; }
  void makeViewActive(OdDbIdStub*) override {}
};

class FakeModelHelper : public FakeHelper<OdGsModelLayoutHelper> {
 public:
  void finishSetup(OdDbIdStub*) override { ++log->finished; }
};

class FakePaperHelper : public FakeHelper<OdGsPaperLayoutHelper> {
 public:
  bool assignOverallView(OdGsView*) override { return true; }
  void setupViewFromViewport(int, OdRxObject*) override {}
  OdGsViewPtr addViewportView(OdRxObject*) override {
    ++log->viewportViews;
    OdGsViewPtr view = newView(log);
    adoptView(view.get());
    return view;
  }
  void finishSetup() override { ++log->finished; }
};

ViewLog* g_log = nullptr;

void copyStoredView(OdGsView*, OdRxObject* source) {
  if (OdDbViewportTableRecord::tryCast(source)) ++g_log->storedViews;
}

OdGsModelLayoutHelperPtr makeModelHelper(OdGsDevice*, const OdDbObjectId&) {
  OdSmartPtr<FakeModelHelper> helper = OdRxObjectImpl<FakeModelHelper>::createObject();
  helper->log = g_log;
  return OdGsModelLayoutHelperPtr(helper.get());
}

OdGsPaperLayoutHelperPtr makePaperHelper(OdGsDevice*, const OdDbObjectId&) {
  OdSmartPtr<FakePaperHelper> helper = OdRxObjectImpl<FakePaperHelper>::createObject();
  helper->log = g_log;
  return OdGsPaperLayoutHelperPtr(helper.get());
}

class FakeDevice : public OdGsDevice {
 public:
  void setOutputRect(const OdGsDCRect&) override {}
};

class FakeContext : public OdGsDatabaseContext {
 public:
  OdDbDatabase* db = nullptr;
  bool wholeDevice = false;
  OdDbDatabase* database() const override { return db; }
  OdGiContext* giContext() override { return &DummyContext::shared(); }
  bool contextFlagBit0() const override { return wholeDevice; }
  void fillRecordFromDatabase(OdDbIdStub* id, OdGsClientViewInfo& info) const override { info.viewportId = id; }
};

TEST(LineweightPixelTable, DefaultFactorAndBounds) {
  OdArray<OdUInt8> table;
  buildLineweightPixelTable(table, 0.55);
  const OdUInt8 expected[24] = {1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 4, 6, 6, 7, 8, 9, 10, 11, 11, 13, 14, 15, 17, 17};
  ASSERT_EQ(table.size(), 24u);
  for (unsigned i = 0; i < 24; ++i) { EXPECT_EQ(table[i], expected[i]) << i; }
  buildLineweightPixelTable(table, 1000.0);
  EXPECT_EQ(table[23], 255);
  EXPECT_EQ(table.size(), 24u);
}

class ActiveLayoutViews : public LayoutDatabaseFixture {
 protected:
  void SetUp() override {
    LayoutDatabaseFixture::SetUp();
    g_log = &m_log;
    setLayoutHelperMakers(makeModelHelper, makePaperHelper);
    m_copier = setViewFromObjectCopier(copyStoredView);
    m_context.db = m_db.get();
  }
  void TearDown() override {
    setViewFromObjectCopier(m_copier);
    setLayoutHelperMakers(nullptr, nullptr);
    g_log = nullptr;
    LayoutDatabaseFixture::TearDown();
  }
  void addActiveRecord(const OdChar* name) {
    OdDbViewportTablePtr table(m_db->idOfViewportTable().fetchObject(OdDb::kForWrite).get());
    OdDbViewportTableRecordPtr record = OdDbViewportTableRecord::newInstance();
    record->setRecordName(OdString(name));
    table->addRecord(record.get());
  }

  ViewLog m_log;
  OdGsViewFromObjectCopier m_copier = nullptr;
  OdStaticRxObject<FakeDevice> m_device;
  FakeContext m_context;
};

TEST_F(ActiveLayoutViews, ModelLayoutGetsOneViewPerActiveRecordIgnoringCase) {
  addActiveRecord(OD_T("*ACTIVE"));
  addActiveRecord(OD_T("Other"));
  OdGsLayoutHelperPtr helper = buildViewsForActiveLayout(&m_device, &m_context);
  ASSERT_FALSE(helper.isNull());
  EXPECT_EQ(m_log.views, 2);
  // Each takes its record's stored view.
  EXPECT_EQ(m_log.storedViews, 2);
  // LWDISPLAY is off: every view gets the pixel scale 0 and no table.
  EXPECT_EQ(m_log.zeroScales, 2);
  EXPECT_EQ(m_log.pixelTables, 0);
  EXPECT_EQ(m_log.finished, 1);

  m_log = ViewLog();
  m_db->setLWDISPLAY(1);
  m_context.wholeDevice = true;
  buildViewsForActiveLayout(&m_device, &m_context);
  EXPECT_EQ(m_log.views, 1);
  EXPECT_EQ(m_log.wholeDevice, 1);
}

TEST_F(ActiveLayoutViews, PaperLayoutGetsOverallViewAndViewportViewsUpToTheLimit) {
  m_db->activateLayout(m_db->findLayoutByName(OdString(OD_T("Layout2"))));
  const OdDbObjectId block = blockOf(OD_T("Layout2"));
  {
    OdDbBlockTableRecordPtr record(block.fetchObject(OdDb::kForWrite).get());
    for (int i = 0; i < 5; ++i) {
      OdDbViewportPtr viewport = OdDbViewport::createObject();
      record->addEntity(viewport.get());
      viewport->setWidthValue(2.0);
      viewport->setHeightValue(2.0);
      viewport->setViewHeightValue(2.0);
      if (i == 0) viewport->switchOff();
    }
  }
  m_db->setMAXACTVP(3);
  OdGsLayoutHelperPtr helper = buildViewsForActiveLayout(&m_device, &m_context);
  ASSERT_FALSE(helper.isNull());
  EXPECT_EQ(m_log.overall, 1);
  // The switched-off viewport gets a hidden view that does not count; two more fit the limit.
  EXPECT_EQ(m_log.viewportViews, 3);
  EXPECT_EQ(m_log.hidden, 1);
  EXPECT_EQ(m_log.finished, 1);
}

TEST_F(ActiveLayoutViews, WithoutHelperMakersTheBuildFailsCleanly) {
  setLayoutHelperMakers(nullptr, nullptr);
  try {
    buildViewsForActiveLayout(&m_device, &m_context);
    FAIL() << "no error";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eNotImplementedYet);
  }
}

}  // namespace

}  // namespace layouts_active_layout_views_test
