// The views built for a layout: the lineweight pixel table, one model view per "*Active" record
// with its stored view, the whole-device case, and a paper layout's overall view with its viewport
// views up to MAXACTVP.

#include <gtest/gtest.h>

#include "bridge/layout/OdGsLayoutViews.h"
#include "bridge/view/OdAbstractViewPE.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "database/object/OdDbObjectOverrule.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbLayoutImpl.h"
#include "layouts/OdDbViewport.h"
#include "runtime/rx/OdRxClassImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/bridge/LayoutTestSupport.h"

namespace bridge_active_layout_views_test {

namespace {

using layouthelpertest::GraphicsDatabaseFixture;
using layouthelpertest::RecordingDevice;
using layouthelpertest::RecordingView;

// What the set-up asks of each view.
struct ViewLog {
  int pixelTables = 0;
  int zeroScales = 0;
  int wholeDevice = 0;
  int hidden = 0;
};

ViewLog* g_log = nullptr;

class LoggingView : public RecordingView {
 public:
  void setLineweightPixelTable(int count, const OdUInt8* widths) override {
    g_log->pixelTables += count == 24 ? 1 : 0;
    RecordingView::setLineweightPixelTable(count, widths);
  }
  void setLineweightPixelScale(double scale) override {
    g_log->zeroScales += scale == 0.0 ? 1 : 0;
    RecordingView::setLineweightPixelScale(scale);
  }
  void placeViewportCorners(const OdGeFlatPoint& a, const OdGeFlatPoint& b) override {
    g_log->wholeDevice += (a.x == 0.0 && a.y == 0.0 && b.x == 1.0 && b.y == 1.0) ? 1 : 0;
    RecordingView::placeViewportCorners(a, b);
  }
  void suppressDisplay() override {
    ++g_log->hidden;
    RecordingView::suppressDisplay();
  }
};

class LoggingDevice : public RecordingDevice {
 protected:
  OdGsViewImplPtr createView() override { return OdGsViewImplPtr(OdRxObjectImpl<LoggingView>::createObject().get()); }
};

class ActiveLayoutViews : public GraphicsDatabaseFixture {
 protected:
  void SetUp() override {
    GraphicsDatabaseFixture::SetUp();
    g_log = &m_log;
    m_device = OdRxObjectImpl<LoggingDevice>::createObject();
    m_device->setOutputRect(OdGsDCRect{0, 0, 800, 600});
  }
  void TearDown() override {
    g_log = nullptr;
    GraphicsDatabaseFixture::TearDown();
  }
  void addActiveRecord(const OdChar* name, double height) {
    OdDbViewportTablePtr table(m_db->idOfViewportTable().fetchObject(OdDb::kForWrite).get());
    OdDbViewportTableRecordPtr record = OdDbViewportTableRecord::newInstance();
    record->setRecordName(OdString(name));
    record->setHeightValue(height);
    table->addRecord(record.get());
  }
  double fieldHeightOf(int index) {
    OdGsView* view = m_helper->viewByIndex(index);
    return viewExtensionOf(view)->fetchFieldHeight(view);
  }

  ViewLog m_log;
};

TEST(LineweightPixelTable, DefaultFactorAndBounds) {
  OdArray<OdUInt8> table;
  buildLineweightPixelTable(table, 0.55);
  const OdUInt8 expected[24] = {1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 4, 6, 6, 7, 8, 9, 10, 11, 11, 13, 14, 15, 17, 17};
  ASSERT_EQ(table.size(), 24u);
  for (unsigned i = 0; i < 24; ++i) {
    EXPECT_EQ(table[i], expected[i]) << i;
  }
  buildLineweightPixelTable(table, 1000.0);
  EXPECT_EQ(table[23], 255);
  EXPECT_EQ(table.size(), 24u);
}

TEST_F(ActiveLayoutViews, ModelLayoutGetsOneViewPerActiveRecordIgnoringCase) {
  const int before = [&] {
    m_helper = buildViewsForActiveLayout(m_device.get(), &m_context);
    return m_helper->viewCount();
  }();
  m_helper = nullptr;
  m_device = OdRxObjectImpl<LoggingDevice>::createObject();
  m_log = ViewLog();
  addActiveRecord(OD_T("*ACTIVE"), 77.0);
  addActiveRecord(OD_T("Other"), 5.0);
  m_helper = buildViewsForActiveLayout(m_device.get(), &m_context);
  ASSERT_FALSE(m_helper.isNull());
  ASSERT_EQ(m_helper->viewCount(), before + 1);
  // Each view takes its record's stored view.
  EXPECT_DOUBLE_EQ(fieldHeightOf(before), 77.0);
  // LWDISPLAY is off: every view gets the pixel scale 0 and no table.
  EXPECT_EQ(m_log.zeroScales, before + 1);
  EXPECT_EQ(m_log.pixelTables, 0);

  m_helper = nullptr;
  m_device = OdRxObjectImpl<LoggingDevice>::createObject();
  m_log = ViewLog();
  m_db->setLWDISPLAY(1);
  m_helper = buildViewsForActiveLayout(m_device.get(), &m_context);
  EXPECT_EQ(m_log.pixelTables, before + 1);
}

TEST_F(ActiveLayoutViews, PaperLayoutGetsOverallViewAndViewportViewsUpToTheLimit) {
  m_db->activateLayout(m_db->findLayoutByName(OdString(OD_T("Layout2"))));
  OdDbObjectId block;
  {
    OdDbLayoutPtr layout(m_db->findLayoutByName(OdString(OD_T("Layout2"))).fetchObject(OdDb::kForRead).get());
    block = layout->fetchBlockRecordId();
  }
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
  m_helper = buildViewsForActiveLayout(m_device.get(), &m_context);
  ASSERT_FALSE(m_helper.isNull());
  // The overall view, the switched-off viewport's hidden view that does not count, and two more
  // that fit the limit.
  EXPECT_EQ(m_helper->viewCount(), 4);
  EXPECT_EQ(m_log.hidden, 1);
}

// Building the views of a paper layout that has its sheet leaves the layout unchanged: it is not
// opened for write.
TEST_F(ActiveLayoutViews, APaperLayoutWithItsSheetIsNotOpenedForWrite) {
  class WriteOpens : public OdDbObjectOverrule {
   public:
    OdResult open(OdDbObject* object, OdDb::OpenMode mode) override {
      if (mode == OdDb::kForWrite && object->ownId() == watched) ++count;
      return OdDbObjectOverrule::open(object, mode);
    }
    OdDbObjectId watched;
    int count = 0;
  };
  const OdDbObjectId layoutId = m_db->findLayoutByName(OdString(OD_T("Layout1")));
  m_db->activateLayout(layoutId);
  {
    OdDbLayoutPtr layout(layoutId.fetchObject(OdDb::kForWrite).get());
    OdDbLayoutImpl::getImpl(layout.get())->m_paperWidth = 215.9;
    OdDbLayoutImpl::getImpl(layout.get())->m_paperHeight = 279.4;
  }
  OdStaticRxObject<WriteOpens> opens;
  opens.watched = layoutId;
  OdRxBaseClassImpl* cls = rxClassWithOverrules(OdDbLayout::desc());
  ASSERT_NE(cls, nullptr);
  OdRxOverruleNode node{&opens, nullptr};
  cls->overruleList(kOdDbObjectOverruleList) = &node;
  OdRxOverrule::setOverruling(true);
  m_helper = buildViewsForActiveLayout(m_device.get(), &m_context);
  OdRxOverrule::setOverruling(false);
  cls->overruleList(kOdDbObjectOverruleList) = nullptr;
  ASSERT_FALSE(m_helper.isNull());
  EXPECT_EQ(opens.count, 0);
}

// A paper layout without a sheet size gets the default sheet through the host's plot settings
// validator when its views are built; the views keep no hold on the validator, which dies with its
// host. The fixture is a drawing in paper space whose layouts are all missing, so the one the reader
// makes has no sheet.
TEST_F(ActiveLayoutViews, APaperLayoutGivenTheDefaultSheetKeepsNoHoldOnTheValidator) {
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabasePtr db =
      dbtest::loadDrawingFile(std::string(RASTOVA_FIXTURE_DIR) + "/bridge/paper_layout_without_sheet.dxf", &host);
  ASSERT_EQ(db->getTILEMODE(), 0);
  OdRxObjectPtr validator = host.settingsValidatorForPlots();
  ASSERT_FALSE(validator.isNull());
  const OdInt32 held = validator->referenceCount();
  OdStaticRxObject<OdGiContextForDbDatabase> context;
  context.bindDatabase(db.get(), false);
  m_helper = buildViewsForActiveLayout(m_device.get(), &context);
  ASSERT_FALSE(m_helper.isNull());
  m_helper = nullptr;
  m_device = nullptr;
  context.bindDatabase(nullptr, false);
  OdDbLayoutPtr layout(db->layoutIdOfCurrentSpace().fetchObject(OdDb::kForRead).get());
  double width = 0.0, height = 0.0;
  layout->fetchPaperSize(width, height);
  EXPECT_GT(width * height, 0.0) << "the layout did not get the default sheet";
  EXPECT_EQ(validator->referenceCount(), held);
}

}  // namespace

}  // namespace bridge_active_layout_views_test
