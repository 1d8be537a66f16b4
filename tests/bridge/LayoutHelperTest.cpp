// The layout helpers over a small paper layout and the model layout: viewports placed on the sheet
// and clipped, MAXACTVP, lineweights, the shared model and what a helper does once its database is
// gone.

#include "database/core/OdDbHostAppServices.h"
#include "database/xdata/OdResBuf.h"
#include "entities/curves/OdDbCircle.h"
#include "gi/linetype/OdGiContextualColors.h"
#include "bridge/layout/OdLayoutZoom.h"
#include "layouts/OdDbPlotSettingsImpl.h"
#include "runtime/errors/OdError.h"
#include "tests/bridge/LayoutTestSupport.h"
#include "tests/bridge/ViewTestSupport.h"

namespace bridge_layout_helper_test {

using namespace layouthelpertest;
using namespace viewtest;

class LayoutHelpers : public GraphicsDatabaseFixture {
 protected:
  OdDbObjectId paperLayoutId() {
    OdDbBlockTableRecordPtr paper(m_db->idOfPaperSpace().fetchObjectOrThrow(OdDb::kForRead).get());
    return paper->layoutId();
  }
  OdGsPaperLayoutHelperImpl* paperHelper() {
    m_device = newRecordingDevice();
    m_helper = buildViewsForLayout(paperLayoutId(), m_device.get(), &m_context);
    auto* paper = dynamic_cast<OdGsPaperLayoutHelperImpl*>(m_helper.get());
    if (paper) paper->setOutputRect(OdGsDCRect{0, 0, 800, 600});
    return paper;
  }
  OdDbObjectId addCircle(const OdGePoint3d& centre, double radius) {
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->assignCenter(centre);
    circle->assignRadius(radius);
    OdDbBlockTableRecordPtr paper(m_db->idOfPaperSpace().fetchObjectOrThrow(OdDb::kForWrite).get());
    return paper->addEntity(circle.get());
  }
  // The active record's view: 100 wide and 50 high, centred 30, 40 from its target 1, 2.
  void storeActiveView() {
    OdDbViewportTableRecordPtr record = activeRecord();
    record->setTargetValue(OdGePoint3d(1, 2, 0));
    record->setCenterPointValue(OdGeFlatPoint(30, 40));
    record->setHeightValue(50);
    record->setWidthValue(100);
  }
  void buildModelViews() {
    m_device = newRecordingDevice();
    m_helper =
        buildViewsForLayout(OdDbBlockTableRecordPtr(m_db->idOfModelSpace().fetchObjectOrThrow().get())->layoutId(),
                            m_device.get(), &m_context);
  }
  int shownViews() const {
    int shown = 0;
    for (int i = 0; i < m_device->viewCount(); ++i) shown += m_device->viewByIndex(i)->isDisplayAllowed() ? 1 : 0;
    return shown;
  }
};

TEST_F(LayoutHelpers, ViewportsArePlacedOnTheSheetAndClipped) {
  addFloatingViewport(297, 210, OdGePoint3d(148.5, 105, 0), true);
  addFloatingViewport(100, 50, OdGePoint3d(60, 60, 0));
  const OdDbObjectId clip = addCircle(OdGePoint3d(200, 150, 0), 15);
  addFloatingViewport(80, 40, OdGePoint3d(200, 150, 0))->setNonRectClipEntityId(clip);
  addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(100, 100, 0));

  OdGsPaperLayoutHelperImpl* helper = paperHelper();
  ASSERT_NE(helper, nullptr);
  ASSERT_EQ(m_device->viewCount(), 3);
  helper->updateDevice(nullptr);

  const OdGeMatrix3d sheet = m_device->viewByIndex(0)->combinedTransform();
  const OdGePoint3d low = OdGeMatrix3d::transformPoint(sheet, OdGePoint3d(10, 35, 0));
  const OdGePoint3d high = OdGeMatrix3d::transformPoint(sheet, OdGePoint3d(110, 85, 0));
  const OdGsDCRectDouble placed = m_device->viewByIndex(1)->outputRect();
  EXPECT_TRUE(near(placed.minX, low.x, 1e-6) && near(placed.minY, low.y, 1e-6));
  EXPECT_TRUE(near(placed.maxX, high.x, 1e-6) && near(placed.maxY, high.y, 1e-6));

  // The rectangular viewport has no clip loops; the clipped one one loop from its circle.
  // A new layout draws its viewports first: the update added the overlay view last.
  ASSERT_EQ(helper->records().size(), 4u);
  EXPECT_EQ(helper->records()[1].loopCount, 0);
  EXPECT_EQ(helper->records()[2].loopCount, 1);
  EXPECT_GE(helper->records()[2].loopPoints.size(), 8u);
  EXPECT_EQ(recordingView(m_device->viewByIndex(1))->contourCount(), 0);
  EXPECT_EQ(recordingView(m_device->viewByIndex(2))->contourCount(), 1);
  // The viewport views show model space: the line was drawn.
  EXPECT_GT(recordingView(m_device->viewByIndex(1))->geometry.primitives, 0);
  // The sheet's view clears as the sheet; the viewport views as viewports; the overlay view has
  // the sheet view's settings copied over its own.
  EXPECT_EQ(m_device->viewByIndex(0)->clearMode(), 1);
  EXPECT_EQ(m_device->viewByIndex(1)->clearMode(), 0);
  EXPECT_EQ(m_device->viewByIndex(2)->clearMode(), 0);
  EXPECT_EQ(m_device->viewByIndex(3)->clearMode(), 1);
}

TEST_F(LayoutHelpers, ActiveViewportLimitHidesViewsPastIt) {
  addFloatingViewport(297, 210, OdGePoint3d(148.5, 105, 0), true);
  for (double x : {40.0, 120.0, 200.0}) addFloatingViewport(60, 40, OdGePoint3d(x, 100, 0));
  m_db->setMAXACTVP(3);
  OdGsPaperLayoutHelperImpl* helper = paperHelper();
  ASSERT_NE(helper, nullptr);
  // The overall view counts: two viewport views under a limit of three.
  EXPECT_EQ(m_device->viewCount(), 3);
  EXPECT_EQ(shownViews(), 3);
  m_db->setMAXACTVP(2);
  EXPECT_EQ(shownViews(), 2);
  EXPECT_TRUE(m_device->viewByIndex(0)->isDisplayAllowed());
  EXPECT_FALSE(m_device->viewByIndex(2)->isDisplayAllowed());
  m_db->setMAXACTVP(3);
  EXPECT_EQ(shownViews(), 3);
}

TEST_F(LayoutHelpers, ViewportEditsReachTheirViews) {
  addFloatingViewport(297, 210, OdGePoint3d(148.5, 105, 0), true);
  const OdDbObjectId first = addFloatingViewport(60, 40, OdGePoint3d(40, 100, 0))->ownId();
  addFloatingViewport(60, 40, OdGePoint3d(140, 100, 0));
  OdGsPaperLayoutHelperImpl* helper = paperHelper();
  ASSERT_NE(helper, nullptr);
  ASSERT_EQ(m_device->viewCount(), 3);
  OdGsViewPtr view(m_device->viewByIndex(1));
  {
    OdDbViewportPtr viewport(first.fetchObjectOrThrow(OdDb::kForWrite).get());
    viewport->setViewHeightValue(400);
  }
  EXPECT_TRUE(near(viewExtensionOf(view.get())->fetchFieldHeight(view.get()), 400.0));

  // Erased, the viewport's view leaves the device with its record; the other view stays.
  OdGsViewPtr other(m_device->viewByIndex(2));
  first.fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true);
  ASSERT_EQ(m_device->viewCount(), 2);
  EXPECT_EQ(helper->records().size(), 2u);
  EXPECT_EQ(static_cast<OdGsView*>(m_device->viewByIndex(1)), other.get());
}

TEST_F(LayoutHelpers, DrawViewportsFirstAddsTheOverlayView) {
  const OdDbObjectId overallId = addFloatingViewport(297, 210, OdGePoint3d(148.5, 105, 0), true)->ownId();
  addFloatingViewport(60, 40, OdGePoint3d(40, 100, 0));
  OdGsPaperLayoutHelperImpl* helper = paperHelper();
  ASSERT_NE(helper, nullptr);
  ASSERT_EQ(m_device->viewCount(), 2);
  auto setDrawViewportsFirst = [&](bool on) {
    OdDbObjectPtr layout = paperLayoutId().fetchObjectOrThrow(OdDb::kForWrite);
    OdDbPlotSettingsImpl* settings = OdDbPlotSettingsImpl::getImpl(layout.get());
    settings->m_plotLayoutFlags =
        OdUInt16(on ? (settings->m_plotLayoutFlags | 0x200u) : (settings->m_plotLayoutFlags & ~0x200u));
  };
  auto overallLink = [&] {
    OdDbObjectPtr viewport = overallId.fetchObjectOrThrow();
    return viewportDataOf(viewport.get())->linkedGsView(viewport.get());
  };
  const OdDbObjectId paperBlock = m_db->idOfPaperSpace();
  auto showsPaperBlock = [&](OdGsViewImpl* view) {
    for (const OdGsViewDrawableEntry& entry : view->rootDrawables())
      if (entry.drawableId == paperBlock.stub() ||
          (!entry.drawable.isNull() && entry.drawable->objectIdentity() == paperBlock.stub()))
        return true;
    return false;
  };
  setDrawViewportsFirst(false);
  helper->updateDevice(nullptr);
  EXPECT_EQ(m_device->viewCount(), 2);
  EXPECT_EQ(overallLink(), static_cast<OdGsView*>(m_device->viewByIndex(0)));

  setDrawViewportsFirst(true);
  helper->updateDevice(nullptr);
  ASSERT_EQ(m_device->viewCount(), 3);
  OdGsViewImpl* overlay = m_device->viewByIndex(2);
  EXPECT_EQ(overallLink(), static_cast<OdGsView*>(overlay));
  EXPECT_TRUE(showsPaperBlock(overlay));
  EXPECT_TRUE(showsPaperBlock(m_device->viewByIndex(0)));  // attached again after the update

  setDrawViewportsFirst(false);
  helper->updateDevice(nullptr);
  EXPECT_EQ(m_device->viewCount(), 2);
  EXPECT_EQ(overallLink(), static_cast<OdGsView*>(m_device->viewByIndex(0)));
}

TEST_F(LayoutHelpers, ViewportAddedToTheLayoutGetsItsView) {
  addFloatingViewport(297, 210, OdGePoint3d(148.5, 105, 0), true);
  addFloatingViewport(60, 40, OdGePoint3d(40, 100, 0));
  OdGsPaperLayoutHelperImpl* helper = paperHelper();
  ASSERT_NE(helper, nullptr);
  const int before = m_device->viewCount();
  const OdDbObjectId added = addFloatingViewport(60, 40, OdGePoint3d(200, 100, 0))->ownId();
  // The layout lists the new viewport when it closes; the helper follows the layout's change.
  {
    OdDbObjectPtr layout = paperLayoutId().fetchObjectOrThrow(OdDb::kForWrite);
    layout->upgradeToWrite();
  }
  EXPECT_EQ(m_device->viewCount(), before + 1);
  EXPECT_TRUE(helper->selectViewOfViewport(added));
}

TEST_F(LayoutHelpers, ViewOfViewportThatDoesNotOpenIsLeftUnlinked) {
  addFloatingViewport(297, 210, OdGePoint3d(148.5, 105, 0), true);
  OdGsPaperLayoutHelperImpl* helper = paperHelper();
  ASSERT_NE(helper, nullptr);
  const std::size_t links = helper->m_core.m_links.size();
  OdGsClientViewInfo info;
  info.viewportId = m_db->idOfModelSpace().stub();  // opens, but is no viewport
  OdGsClientViewInfo missing;  // names nothing
  OdGsViewPtr orphan = helper->makeView(&missing, nullptr);
  EXPECT_NO_THROW(helper->adoptView(orphan.get()));
  EXPECT_EQ(helper->m_core.m_links.size(), links);
  EXPECT_EQ(helper->viewCount(), 2);
  OdGsViewPtr wrongKind = helper->makeView(&info, nullptr);
  EXPECT_THROW(helper->adoptView(wrongKind.get()), OdError_NotThatKindOfClass);
}

TEST_F(LayoutHelpers, ForwardersAnswerAsWithoutDeviceAfterGoodbye) {
  addFloatingViewport(297, 210, OdGePoint3d(148.5, 105, 0), true);
  OdGsPaperLayoutHelperImpl* helper = paperHelper();
  ASSERT_NE(helper, nullptr);
  // As the database does when it goes: the notice, after which it no longer holds its reactors.
  m_db->removeDatabaseReactor(&helper->m_core.m_int);
  helper->m_core.m_int.onDatabaseGoingAway(m_db.get());
  EXPECT_TRUE(helper->wrappedDevice().isNull());
  EXPECT_EQ(helper->viewCount(), 0);
  EXPECT_TRUE(helper->currentView().isNull());
  EXPECT_TRUE(helper->makeView(nullptr, nullptr).isNull());
  EXPECT_FALSE(helper->dropViewAt(0));
  EXPECT_NO_THROW(helper->setOutputRect(OdGsDCRect{0, 0, 10, 10}));
  EXPECT_NO_THROW(helper->updateDevice(nullptr));
  EXPECT_NO_THROW(helper->relinkViewsToViewports());
}

TEST_F(LayoutHelpers, ModelIsSharedOnlyBetweenContextsThatPlotAlike) {
  m_context.setOptionFlags(OdGiContextForDbDatabase::kShareGsModel);
  OdStaticRxObject<OdGiContextForDbDatabase> same, plotting;
  for (OdGiContextForDbDatabase* c :
       {static_cast<OdGiContextForDbDatabase*>(&same), static_cast<OdGiContextForDbDatabase*>(&plotting)}) {
    c->bindDatabase(m_db.get(), false);
    c->setOptionFlags(OdGiContextForDbDatabase::kShareGsModel);
  }
  plotting.setPlotGenerationFlag(true);
  OdDbObjectId modelLayout;
  {
    OdDbBlockTableRecordPtr model(m_db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForRead).get());
    modelLayout = model->layoutId();
  }
  auto helperFor = [&](OdGiContextForDbDatabase* context) {
    OdSmartPtr<RecordingDevice> device = newRecordingDevice();
    device->assignDrawingContext(context);
    return OdGsModelLayoutHelperPtr(makeModelLayoutHelper(device.get(), modelLayout));
  };
  OdGsModelLayoutHelperPtr first = helperFor(&m_context);
  OdGsModelLayoutHelperPtr second = helperFor(&same);
  OdGsModelLayoutHelperPtr third = helperFor(&plotting);
  ASSERT_NE(first->gsModel(), nullptr);
  EXPECT_EQ(second->gsModel(), first->gsModel());
  EXPECT_EQ(third->gsModel(), nullptr);
  first = nullptr;
  EXPECT_NE(m_db->attachedGsNode(), nullptr);
  second = nullptr;
  third = nullptr;
  EXPECT_EQ(m_db->attachedGsNode(), nullptr);
  same.bindDatabase(nullptr, false);
  plotting.bindDatabase(nullptr, false);
}

// The shared model hears of entities appended to and erased from model space: the next update
// draws them or leaves them out.
TEST_F(LayoutHelpers, EntitiesAddedAndErasedReachTheSharedModel) {
  m_context.setOptionFlags(OdGiContextForDbDatabase::kShareGsModel);
  const auto addToModel = [&](const OdGePoint3d& centre) {
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->assignCenter(centre);
    circle->assignRadius(1.0);
    OdDbBlockTableRecordPtr model(m_db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForWrite).get());
    return model->addEntity(circle.get());
  };
  addToModel(OdGePoint3d(0, 0, 0));
  addToModel(OdGePoint3d(6, 2, 0));
  buildModelViews();
  zoomLayoutToExtents(OdGsDCRect{0, 0, 800, 600}, m_helper.get(), m_db.get(), false);
  ASSERT_NE(m_helper->gsModel(), nullptr);
  ASSERT_GE(m_device->viewCount(), 1);
  RecordingView* view = recordingView(m_device->viewByIndex(0));
  const auto drawn = [&] {
    view->geometry.primitives = 0;
    m_helper->updateDevice(nullptr);
    return view->geometry.primitives;
  };
  const int one = drawn();
  ASSERT_GT(one, 0);
  // Each circle draws the same number of primitives.
  const OdDbObjectId third = addToModel(OdGePoint3d(3, 0, 0));
  EXPECT_EQ(drawn(), one * 3 / 2);
  third.fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true);
  EXPECT_EQ(drawn(), one);
}

// A device that counts its own updates and the views' playing inside them.
class UpdateCountingDevice : public RecordingDevice {
 public:
  int updates = 0;
  int presents = 0;
  bool usesOwnUpdateLoop() const override { return true; }
  void updateDevice(OdGsDCRect* changed) override {
    ++updates;
    RecordingDevice::updateDevice(changed);
  }
  void presentViews() override {
    ++presents;
    RecordingDevice::presentViews();
  }
};

// A viewer's device keeps the regions it is told. Over a context that shares the model, a circle
// moved, erased or added repaints as the shared model says: a moved or erased circle only its own
// region, an added one (no region yet) its whole view; the other circles are not drawn again.
class RegionKeepingDevice : public RecordingDevice {
 public:
  bool usesOwnUpdateLoop() const override { return true; }
};

TEST_F(LayoutHelpers, TheSharedModelRepaintsTheRegionOfWhatChanged) {
  m_context.setOptionFlags(OdGiContextForDbDatabase::kShareGsModel);
  const auto addToModel = [&](const OdGePoint3d& centre) {
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->assignCenter(centre);
    circle->assignRadius(1.0);
    OdDbBlockTableRecordPtr model(m_db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForWrite).get());
    return model->addEntity(circle.get());
  };
  const OdDbObjectId left = addToModel(OdGePoint3d(-8, -8, 0));
  const OdDbObjectId right = addToModel(OdGePoint3d(8, 8, 0));
  OdSmartPtr<RegionKeepingDevice> device = OdRxObjectImpl<RegionKeepingDevice>::createObject();
  device->setOutputRect(OdGsDCRect{0, 0, 800, 800});
  m_helper = buildViewsForLayout(OdDbBlockTableRecordPtr(m_db->idOfModelSpace().fetchObjectOrThrow().get())->layoutId(),
                                 device.get(), &m_context);
  ASSERT_FALSE(m_helper.isNull());
  ASSERT_NE(m_helper->gsModel(), nullptr);
  m_helper->setOutputRect(OdGsDCRect{0, 0, 800, 800});
  OdGsViewImpl* view = OdGsViewImplPtr::cast(device->viewByIndex(0)).heldObject();
  view->placeCamera(OdGePoint3d(0, 0, 1), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 20, 20, 0);
  RecordingView* recording = recordingView(view);
  const auto update = [&] {
    recording->geometry.primitives = 0;
    m_helper->updateDevice(nullptr);
    return recording->geometry.primitives;
  };
  const int both = update();
  ASSERT_GT(both, 0);
  ASSERT_TRUE(device->invalidRects().empty());
  const auto deviceBox = [&](const OdGePoint3d& c) {
    OdGeExtents3d box(c - OdGeVector3d(1, 1, 0), c + OdGeVector3d(1, 1, 0));
    box.reboxAfterTransform(view->combinedTransform());
    return box;
  };
  const auto covers = [](const OdGsDCRect& r, const OdGeExtents3d& box) {
    return std::min(r.minX, r.maxX) <= box.minPoint().x && box.maxPoint().x <= std::max(r.minX, r.maxX) &&
           std::min(r.minY, r.maxY) <= box.minPoint().y && box.maxPoint().y <= std::max(r.minY, r.maxY);
  };

  // Moved: the region where it was; its new place is repainted when it is drawn again.
  {
    OdDbCirclePtr circle(left.fetchObjectOrThrow(OdDb::kForWrite).get());
    circle->assignCenter(OdGePoint3d(-8, 0, 0));
  }
  ASSERT_EQ(device->invalidRects().size(), 1u);
  EXPECT_TRUE(covers(device->invalidRects()[0], deviceBox(OdGePoint3d(-8, -8, 0))));
  EXPECT_FALSE(covers(device->invalidRects()[0], deviceBox(OdGePoint3d(8, 8, 0))));
  // Only what meets the repainted regions plays: the moved circle, not the other one.
  EXPECT_EQ(update(), both / 2);
  EXPECT_TRUE(view->isUpToDate());

  // Erased: its region, where nothing else lies: the next update plays nothing.
  right.fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true);
  ASSERT_EQ(device->invalidRects().size(), 1u);
  EXPECT_TRUE(covers(device->invalidRects()[0], deviceBox(OdGePoint3d(8, 8, 0))));
  EXPECT_EQ(update(), 0);

  // Added: no region is known yet, so the view is drawn again whole.
  addToModel(OdGePoint3d(0, 8, 0));
  EXPECT_FALSE(view->isUpToDate());
  EXPECT_EQ(update(), both);
  m_helper = nullptr;
}

// Both helpers end their update with the wrapped device's own update, so that a device that draws
// into a context of its own attaches it around the views' drawing there.
TEST_F(LayoutHelpers, TheUpdateIsTheWrappedDevicesOwn) {
  for (const bool paper : {false, true}) {
    SCOPED_TRACE(paper ? "paper" : "model");
    OdSmartPtr<UpdateCountingDevice> device = OdRxObjectImpl<UpdateCountingDevice>::createObject();
    device->setOutputRect(OdGsDCRect{0, 0, 800, 600});
    const OdDbObjectId space = paper ? m_db->idOfPaperSpace() : m_db->idOfModelSpace();
    m_helper = buildViewsForLayout(OdDbBlockTableRecordPtr(space.fetchObjectOrThrow().get())->layoutId(), device.get(),
                                   &m_context);
    ASSERT_FALSE(m_helper.isNull());
    m_helper->updateDevice(nullptr);
    EXPECT_EQ(device->updates, 1);
    EXPECT_EQ(device->presents, 1);
    m_helper = nullptr;
  }
}

TEST_F(LayoutHelpers, ModelLineweightsFollowTheHeader) {
  buildModelViews();
  auto* helper = dynamic_cast<OdGsModelLayoutHelperImpl*>(m_helper.get());
  ASSERT_NE(helper, nullptr);
  ASSERT_GE(m_device->viewCount(), 1);
  OdGsViewImpl* view = m_device->viewByIndex(0);
  view->setLineweightPixelScale(7.0);
  // Off and unchanged: nothing applied, nothing stored.
  m_db->setLWDISPLAY(false);
  helper->updateDevice(nullptr);
  EXPECT_EQ(view->lineweightPixelScale(), 7.0);
  m_db->setLWDISPLAY(true);
  helper->updateDevice(nullptr);
  EXPECT_TRUE(helper->m_lineweightsShown);
  m_db->setLWDISPLAY(false);
  helper->updateDevice(nullptr);
  EXPECT_EQ(view->lineweightPixelScale(), 0.0);
  EXPECT_FALSE(helper->m_lineweightsShown);
  EXPECT_FALSE(helper->acceptsModel());
}

// With contextual colours on, each view gets its own colours, and an update gives them the palette of
// the view's kind: overall view, plain, shaded, shaded in perspective.
TEST_F(LayoutHelpers, ContextualColoursFollowTheKindOfEachView) {
  m_context.setOptionFlags(m_context.optionFlags() | OdGiContextForDbDatabase::kContextualColors);
  buildModelViews();
  ASSERT_GE(m_device->viewCount(), 1);
  OdGsViewImpl* modelView = m_device->viewByIndex(0);
  auto colorsOf = [](OdGsViewImpl* view) {
    return OdGiContextualColorsImplPtr::cast(view->viewInformation().contextualAttributes);
  };
  ASSERT_FALSE(colorsOf(modelView).isNull());
  m_helper->updateDevice(nullptr);
  EXPECT_EQ(colorsOf(modelView)->mode(), 0);
  EXPECT_EQ(colorsOf(modelView)->colorAt(0).rawValue(), 0xC2000000u | (73u << 16) | (79u << 8) | 105u);

  const struct {
    OdUInt32 flags;
    OdInt32 renderingStyle;
    bool perspective;
    OdInt32 kind;
  } cases[] = {
      {0, 0, false, 0}, {0, 0, true, 0}, {OdGsClientViewInfo::kOverallView, 4, true, 1},
      {0, 4, false, 2}, {0, 4, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    OdGsClientViewInfo info;
    m_context.fillRecordFromDatabase(nullptr, info);
    info.flags = c.flags;
    OdGsViewPtr made = m_device->makeView(&info, nullptr);
    OdGsViewImpl* view = static_cast<OdGsViewImpl*>(made.get());
    view->setRenderingStyle(c.renderingStyle);
    view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 10, 10,
                      c.perspective ? 1 : 0);
    m_context.takeObjectIntoState(view);
    ASSERT_FALSE(colorsOf(view).isNull());
    EXPECT_EQ(colorsOf(view)->mode(), c.kind);
    // The palette of the kind is written: the third switch is off only for the overall view.
    EXPECT_EQ(colorsOf(view)->switchAt(2), c.kind != 1);
  }
  // Without the flag a record gets no colours, and a view without them is left alone.
  m_context.setOptionFlags(m_context.optionFlags() & ~OdUInt32(OdGiContextForDbDatabase::kContextualColors));
  OdGsClientViewInfo plain;
  m_context.fillRecordFromDatabase(nullptr, plain);
  EXPECT_TRUE(plain.contextualAttributes.isNull());
  OdGsViewPtr bare = m_device->makeView(&plain, nullptr);
  EXPECT_NO_THROW(m_context.takeObjectIntoState(bare.get()));
  EXPECT_NO_THROW(m_context.takeObjectIntoState(nullptr));
}

// The model layout's set-up gives each view its record's stored view: its pan, height and width.
TEST_F(LayoutHelpers, ModelViewsTakeTheirRecordsStoredView) {
  storeActiveView();
  buildModelViews();
  ASSERT_EQ(m_device->viewCount(), 1);
  // An output of the record's shape shows the field as stored.
  m_helper->setOutputRect(OdGsDCRect{0, 0, 400, 200});
  OdGsViewImpl* view = m_device->viewByIndex(0);
  EXPECT_TRUE(nearPoint(view->lookAtPoint(), OdGePoint3d(31, 42, 0), 1e-9));
  EXPECT_TRUE(near(viewExtensionOf(view)->fetchFieldHeight(view), 50.0));
  EXPECT_TRUE(near(viewExtensionOf(view)->fetchFieldWidth(view), 100.0));
}

// While a device's view shows the current viewport, the view variables read that view; TARGET
// keeps reading the stored target.
TEST_F(LayoutHelpers, ViewVariablesFollowTheLinkedView) {
  storeActiveView();
  auto real = [&](const char* name) { return m_db->sysVarByName(OdString(name))->doubleValue(); };
  auto point = [&](const char* name) { return m_db->sysVarByName(OdString(name))->pointValue(); };
  // Unlinked, the record answers: the centre of its view.
  EXPECT_TRUE(nearPoint(point("VIEWCTR"), OdGePoint3d(31, 42, 0)));
  EXPECT_TRUE(near(real("VIEWSIZE"), 50.0));

  buildModelViews();
  m_helper->setOutputRect(OdGsDCRect{0, 0, 400, 200});
  OdGsViewImpl* view = m_device->viewByIndex(0);
  view->placeCamera(OdGePoint3d(10, 20, 5), OdGePoint3d(10, 20, 0), OdGeVector3d(0, 1, 0), 60, 30, 0);
  view->assignFocalLength(35);
  EXPECT_TRUE(nearPoint(point("VIEWCTR"), OdGePoint3d(10, 20, 0)));
  EXPECT_TRUE(near(real("VIEWSIZE"), 30.0));
  EXPECT_TRUE(near(real("LENSLENGTH"), 35.0));
  EXPECT_TRUE(nearPoint(point("TARGET"), OdGePoint3d(1, 2, 0)));

  // Once the helper is gone the record answers again.
  m_helper = nullptr;
  m_device = nullptr;
  EXPECT_TRUE(near(real("VIEWSIZE"), 50.0));
  EXPECT_TRUE(near(real("LENSLENGTH"), 50.0));
}

TEST_F(LayoutHelpers, ZoomToExtentsThroughTheModelHelper) {
  addLine(OdGePoint3d(10, 20, 0), OdGePoint3d(110, 70, 0));
  buildModelViews();
  zoomLayoutToExtents(OdGsDCRect{0, 0, 400, 200}, m_helper.get(), m_db.get(), true);
  OdGsViewImpl* view = m_device->viewByIndex(0);
  EXPECT_TRUE(nearPoint(view->lookAtPoint(), OdGePoint3d(60, 45, 0), 1e-6));
  EXPECT_TRUE(near(viewExtensionOf(view)->fetchFieldWidth(view), 100.0, 1e-6));
  // Without the exact fit the field is a little wider.
  zoomLayoutToExtents(OdGsDCRect{0, 0, 400, 200}, m_helper.get(), m_db.get(), false);
  EXPECT_TRUE(near(viewExtensionOf(view)->fetchFieldWidth(view), 102.0, 1e-6));
  EXPECT_THROW(zoomLayoutToExtents(OdGsDCRect{0, 0, 400, 200}, m_device.get(), m_db.get(), true),
               OdError_NotThatKindOfClass);
}

}  // namespace bridge_layout_helper_test
