// The view extensions of viewport entities, viewport and view records and graphics views: what
// each answers, view placement, transfer between them and zoom to extents.

#include <numbers>
#include <utility>
#include <vector>

#include "bridge/view/OdAbstractViewPeForGsView.h"
#include "bridge/view/OdBridgeViewExtensions.h"
#include "bridge/context/OdGiContextForDbDatabase.h"
#include "gi/interfaces/OdGiModule.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "render/OdDbVisualStyle.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "hatch/OdDbHatch.h"
#include "runtime/errors/OdError.h"
#include "entities/planar/OdDbPoint.h"
#include "entities/curves/OdDbRay.h"
#include "entities/planar/OdDbFace.h"
#include "text/entities/OdDbText.h"
#include "tests/bridge/ViewTestSupport.h"

namespace bridge_view_extensions_test {

using namespace viewtest;

class ViewExtensions : public ViewDatabaseFixture {};

// A view record accepts these setters without effect and answers with constants: the device area
// stays the unit square, and 7 circle sides read back as 100.
TEST_F(ViewExtensions, ViewRecordAnswersFixedDraftingAids) {
  OdDbViewTableRecordPtr record = OdDbViewTableRecord::newInstance();
  OdDbAbstractViewportDataPtr pe = viewportDataOf(record.get());
  pe->assignDeviceArea(record.get(), OdGeFlatPoint(0.2, 0.2), OdGeFlatPoint(0.5, 0.5));
  EXPECT_TRUE(pe->deviceAreaLowerLeft(record.get()).isEqualTo(OdGeFlatPoint(0, 0)));
  EXPECT_TRUE(pe->deviceAreaUpperRight(record.get()).isEqualTo(OdGeFlatPoint(1, 1)));
  pe->assignCircleSides(record.get(), 7);
  EXPECT_EQ(pe->fetchCircleSides(record.get()), 100);
  EXPECT_EQ(pe->fetchGridMajorLines(record.get()), 5);
  EXPECT_EQ(pe->fetchSnapSpacing(record.get()).x, 1.0);
  EXPECT_TRUE(pe->ucsIconShown(record.get()));
  EXPECT_TRUE(pe->ucsIconAtUcsOrigin(record.get()));
  OdGeBoundBlock3d box;
  // The record was never added to a database; the answer is a plain false, not an exception.
  EXPECT_FALSE(pe->computeViewExtents(record.get(), box));
  EXPECT_TRUE(pe->fetchPlotSettingsObject(record.get(), 0).isNull());
}

// The two classes replace a missing direction by the z axis under different conditions. The
// viewport does so for a tiny vector as well, the record only for an exact zero, so 1e-11 along x
// survives in the record.
TEST_F(ViewExtensions, NullAndTinyDirectionsPerClass) {
  OdDbViewportPtr viewport = addFloatingViewport(4, 2);
  OdDbViewportTableRecordPtr record = activeRecord();
  struct Case {
    OdGeVector3d stored;
    OdGeVector3d viewportAnswer;
    OdGeVector3d recordAnswer;
  };
  const Case cases[] = {
      {OdGeVector3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(0, 0, 1)},
      {OdGeVector3d(1e-11, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1e-11, 0, 0)},
      {OdGeVector3d(0, -2, 0), OdGeVector3d(0, -2, 0), OdGeVector3d(0, -2, 0)},
  };
  for (const Case& c : cases) {
    viewport->setViewDirectionValue(c.stored);
    record->setViewDirectionValue(c.stored);
    EXPECT_EQ(viewExtensionOf(viewport.get())->fetchViewDirection(viewport.get()), c.viewportAnswer);
    const OdGeVector3d r = viewExtensionOf(record.get())->fetchViewDirection(record.get());
    // Compared coordinate by coordinate, so that 1e-11 has to come back exactly and cannot pass
    // for zero within a tolerance.
    EXPECT_TRUE(r.x == c.recordAnswer.x && r.y == c.recordAnswer.y && r.z == c.recordAnswer.z);
  }
}

TEST_F(ViewExtensions, StoredValuesGuardedBySetters) {
  OdDbViewportPtr viewport = addFloatingViewport(4, 2);
  OdDbAbstractViewportDataPtr pe = viewportDataOf(viewport.get());
  // A mode outside the range is dropped silently and the stored one stays; no exception tells the
  // caller.
  pe->assignRenderMode(viewport.get(), 7);
  EXPECT_EQ(pe->fetchRenderMode(viewport.get()), 0);
  pe->assignRenderMode(viewport.get(), 4);
  EXPECT_EQ(pe->fetchRenderMode(viewport.get()), 4);
  const OdGeFlatVector before = pe->fetchSnapSpacing(viewport.get());
  // One zero spacing spoils the pair: the 5 given for y is not stored either.
  pe->assignSnapSpacing(viewport.get(), OdGeFlatVector(0, 5));
  EXPECT_EQ(pe->fetchSnapSpacing(viewport.get()).y, before.y);
  pe->limitGridToDrawingLimits(viewport.get(), false);
  EXPECT_FALSE(pe->gridLimitedToDrawingLimits(viewport.get()));
  // The stored flag has the opposite sense of the question: it is set when the grid is not
  // limited.
  EXPECT_NE(viewport->fetchStatusFlags() & 0x40000u, 0u);
  // A viewport extension asked about another class refuses it.
  OdDbViewportTableRecordPtr record = activeRecord();
  EXPECT_THROW(viewportDataOf(viewport.get())->fetchViewTarget(record.get()), OdError_NotThatKindOfClass);
}

// The placement reconciles the requested field with the record's own proportions. The record is 10
// by 5, twice as wide as high, so a width of 20 with a height of 0 gives a height of 20 / 2 = 10.
TEST_F(ViewExtensions, RecordPlacementFitsFieldSize) {
  OdDbViewportTableRecordPtr record = activeRecord();
  OdAbstractViewPEPtr pe = viewExtensionOf(record.get());
  const OdGeVector3d z(0, 0, 1), up(0, 1, 0);
  record->setWidthValue(10);
  record->setHeightValue(5);
  pe->placeView(record.get(), OdGePoint3d(0, 0, 0), z, up, 20, 0, false, OdGeFlatVector());
  EXPECT_DOUBLE_EQ(record->fetchHeight(), 10.0);
  EXPECT_DOUBLE_EQ(record->fetchWidth(), 20.0);
  // With both width and height 0 there is no size to derive the other from, and the call throws.
  EXPECT_THROW(pe->placeView(record.get(), OdGePoint3d(0, 0, 0), z, up, 0, 0, false, OdGeFlatVector()), OdError);
}

// A floating viewport's proportions belong to its paper rectangle, so the placement sets the view
// height alone and picks it large enough for both requested sides.
TEST_F(ViewExtensions, FloatingViewportPlacementGrowsHeightToFitWidth) {
  OdDbViewportPtr viewport = addFloatingViewport(4, 2);
  OdAbstractViewPEPtr pe = viewExtensionOf(viewport.get());
  const OdGeVector3d z(0, 0, 1), up(0, 1, 0);
  struct Case {
    double width, height, expected;
  };
  // The viewport is 4 by 2, a ratio of 2. For 100 x 10 the width needs 100 / 2 = 50, more than 10;
  // for 10 x 100 the width needs only 5, so the height of 100 stands.
  for (const Case& c : {Case{100, 10, 50}, Case{10, 100, 100}}) {
    pe->placeView(viewport.get(), OdGePoint3d(0, 0, 0), z, up, c.width, c.height, false, OdGeFlatVector());
    EXPECT_DOUBLE_EQ(viewport->fetchViewHeight(), c.expected) << c.width << " x " << c.height;
  }
}

// A placement takes an up vector, while the twist is read back as an angle; the two must describe
// the same turn for both classes.
TEST_F(ViewExtensions, TwistAndUpVectorRoundTrip) {
  OdDbViewportPtr viewport = addFloatingViewport(4, 2);
  OdDbViewportTableRecordPtr record = activeRecord();
  const OdGeVector3d z(0, 0, 1);
  // Both objects are cast to their common base so that one loop can drive either class through the
  // same extension interface.
  for (OdRxObject* object : {static_cast<OdRxObject*>(viewport.get()), static_cast<OdRxObject*>(record.get())}) {
    OdAbstractViewPEPtr pe = viewExtensionOf(object);
    pe->placeView(object, OdGePoint3d(0, 0, 0), z, OdGeVector3d(0, 1, 0), 10, 10, false, OdGeFlatVector());
    EXPECT_NEAR(pe->fetchViewTwist(object), 0.0, 1e-12);
    pe->placeView(object, OdGePoint3d(0, 0, 0), z, OdGeVector3d(-1, 0, 0), 10, 10, false, OdGeFlatVector());
    // The up vector (-1, 0, 0) is the y axis turned a quarter counterclockwise. The twist counts
    // the other way and is given as a positive angle, hence three quarters of a turn and not minus
    // one quarter.
    EXPECT_NEAR(pe->fetchViewTwist(object), 1.5 * std::numbers::pi, 1e-12);
    EXPECT_TRUE(nearVector(pe->fetchUpVector(object), OdGeVector3d(-1, 0, 0)));
  }
}

// An offset shifts the stored target, but the extension adds it back, so callers read the target
// they placed.
TEST_F(ViewExtensions, OffsetPlacementKeepsEffectiveTarget) {
  OdDbViewportPtr viewport = addFloatingViewport(4, 2);
  OdDbViewportTableRecordPtr record = activeRecord();
  const OdGePoint3d target(10, 20, 30);
  for (OdRxObject* object : {static_cast<OdRxObject*>(viewport.get()), static_cast<OdRxObject*>(record.get())}) {
    OdAbstractViewPEPtr pe = viewExtensionOf(object);
    pe->placeView(object, target, OdGeVector3d(0, 0, 1), OdGeVector3d(0, 1, 0), 10, 10, false, OdGeFlatVector(3, 4));
    EXPECT_TRUE(nearPoint(pe->fetchViewTarget(object), target));
    EXPECT_EQ(pe->fetchViewOffset(object).x, 3.0);
  }
  // The entity itself holds the target less the offset: (10 - 3, 20 - 4, 30). Code that reads the
  // viewport directly sees this point and not the one the extension answers.
  EXPECT_TRUE(nearPoint(viewport->fetchViewTarget(), OdGePoint3d(7, 16, 30)));
}

// A viewport splits its position into a stored target and a view centre, where a graphics view has
// just one target. Copying to the graphics view and back must not fold the centre into the target.
TEST_F(ViewExtensions, GraphicsViewRoundTripKeepsViewportPan) {
  OdDbViewportPtr viewport = addFloatingViewport(4, 2);
  OdAbstractViewPEPtr pe = viewExtensionOf(viewport.get());
  pe->placeView(viewport.get(), OdGePoint3d(50, 60, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(0, 1, 0), 8, 4, false,
                OdGeFlatVector(5, 6));
  // With the target (50, 60) and the offset (5, 6) the viewport stores the target (45, 54) and the
  // centre (5, 6); both are kept for comparison after the round trip.
  const OdGePoint3d storedTarget = viewport->fetchViewTarget();
  const OdGeFlatPoint storedCentre = viewport->fetchViewCenter();

  OdGsViewImplPtr view = newGsView();
  OdAbstractViewPEPtr gs = viewExtensionOf(view.get());
  gs->applyViewFrom(view.get(), viewport.get());
  // The graphics view looks at the effective target, the stored target plus the centre.
  EXPECT_TRUE(nearPoint(view->lookAtPoint(), OdGePoint3d(50, 60, 0)));

  pe->applyViewFrom(viewport.get(), view.get());
  EXPECT_TRUE(nearPoint(viewport->fetchViewTarget(), storedTarget));
  EXPECT_TRUE(near(viewport->fetchViewCenter().x, storedCentre.x) &&
              near(viewport->fetchViewCenter().y, storedCentre.y));

  // Panned in the graphics view, the viewport keeps its stored target and moves its centre.
  view->placeCamera(OdGePoint3d(52, 63, 1), OdGePoint3d(52, 63, 0), OdGeVector3d(0, 1, 0), 8, 4, 0);
  pe->applyViewFrom(viewport.get(), view.get());
  EXPECT_TRUE(nearPoint(viewport->fetchViewTarget(), storedTarget));
  // The centre takes up the whole pan, measured from the stored target: 52 - 45 = 7 and 63 - 54 =
  // 9.
  EXPECT_TRUE(near(viewport->fetchViewCenter().x, 7.0) && near(viewport->fetchViewCenter().y, 9.0));
}

// The reset treats position and render mode separately: the view is moved only if the overall
// viewport does not look straight down, and its mode is set to 0 only if the viewport has one
// other than 0.
TEST_F(ViewExtensions, OverallViewBackToPlan) {
  // renderAfter is 3 where the mode is left alone, the value given to the graphics view before the
  // reset.
  struct Case {
    const char* what;
    OdGeVector3d direction;
    int renderMode;
    bool moved;
    int renderAfter;
  };
  const Case cases[] = {{"plan stays as it is", OdGeVector3d(0, 0, 1), 0, false, 3},
                        {"tilted view looks down again", OdGeVector3d(1, 1, 1), 0, true, 3},
                        {"shaded view goes wireframe", OdGeVector3d(0, 0, 1), 2, false, 0},
                        {"both", OdGeVector3d(0, -1, 1), 2, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first pass creates the overall viewport; the later ones reopen the same one, so its view
    // values are all written anew for each case.
    OdDbViewportPtr overall = OdDbViewportPtr(
        overallViewportId().isNull() ? addFloatingViewport(297, 210, OdGePoint3d(148.5, 105, 0), true).get()
                                     : overallViewportId().fetchObjectOrThrow(OdDb::kForWrite).get());
    ASSERT_TRUE(overall->isOverallViewport());
    overall->setViewTargetValue(OdGePoint3d(1, 2, 3));
    overall->setViewCenterValue(OdGeFlatPoint(10, 20));
    overall->setViewDirectionValue(c.direction);
    overall->setRenderModeChecked(c.renderMode);
    OdGsViewImplPtr view = newGsView();
    OdAbstractViewPEPtr gs = viewExtensionOf(view.get());
    // The graphics view starts at a place and with a mode that differ from the viewport's, so a
    // reset that does nothing can be told from one that copies values.
    gs->placeView(view.get(), OdGePoint3d(-5, -5, -5), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 1), 3, 3, false,
                  OdGeFlatVector());
    gs->assignRenderMode(view.get(), 3);
    resetOverallView(view.get(), overall.get());
    if (c.moved) {
      // Looking down, the target is the viewport's stored target plus its centre in the plane: (1
      // + 10, 2 + 20, 3).
      EXPECT_TRUE(nearPoint(gs->fetchViewTarget(view.get()), OdGePoint3d(11, 22, 3)));
      EXPECT_TRUE(nearVector(gs->fetchViewDirection(view.get()), OdGeVector3d(0, 0, 1)));
      EXPECT_TRUE(nearVector(gs->fetchUpVector(view.get()), OdGeVector3d(0, 1, 0)));
    } else {
      EXPECT_TRUE(nearPoint(gs->fetchViewTarget(view.get()), OdGePoint3d(-5, -5, -5)));
    }
    EXPECT_EQ(gs->fetchRenderMode(view.get()), c.renderAfter);
  }
  // A floating viewport is not the overall one: its view is left alone.
  OdDbViewportPtr floating = addFloatingViewport(4, 2);
  floating->setViewDirectionValue(OdGeVector3d(1, 1, 1));
  OdGsViewImplPtr view = newGsView();
  OdAbstractViewPEPtr gs = viewExtensionOf(view.get());
  const OdGeVector3d before = gs->fetchViewDirection(view.get());
  resetOverallView(view.get(), floating.get());
  EXPECT_TRUE(nearVector(gs->fetchViewDirection(view.get()), before));
}

// A transfer does not copy each value it finds: what arrives depends on the clip plane and on the
// class of the source.
TEST_F(ViewExtensions, TransferRulesForClipsAndDeviceArea) {
  OdDbViewportPtr viewport = addFloatingViewport(4, 2);
  OdGsViewImplPtr view = newGsView();
  view->enableNearPlane(true);
  view->assignNearPlane(2.0);
  // Both planes get the same distance, yet just the front clip arrives in the viewport; the back
  // clip reads 0.
  view->assignFarPlane(2.0);
  viewExtensionOf(viewport.get())->applyViewFrom(viewport.get(), view.get());
  EXPECT_EQ(viewport->fetchFrontClipDistance(), 2.0);
  EXPECT_EQ(viewport->fetchBackClipDistance(), 0.0);

  OdDbViewportTableRecordPtr record = activeRecord();
  record->setLowerLeftCorner(OdGeFlatPoint(0.25, 0.25));
  OdDbViewTableRecordPtr named = OdDbViewTableRecord::newInstance();
  OdAbstractViewPEPtr pe = viewExtensionOf(record.get());
  // A view record answers the unit square for its device area whatever it is given, so that area
  // is not taken over: the corner stays at 0.25. Copied from another viewport record below, the
  // corner does change to the source's.
  pe->applyViewFrom(record.get(), named.get());
  EXPECT_EQ(record->fetchLowerLeftCorner().x, 0.25);
  OdDbViewportTableRecordPtr other = OdDbViewportTableRecord::newInstance();
  pe->applyViewFrom(record.get(), other.get());
  EXPECT_EQ(record->fetchLowerLeftCorner().x, other->fetchLowerLeftCorner().x);
}

TEST_F(ViewExtensions, GraphicsViewAnswers) {
  OdGsViewImplPtr view = newGsView();
  OdAbstractViewPEPtr gs = viewExtensionOf(view.get());
  gs->assignRenderMode(view.get(), 3);
  // The extension's setter ignores 7 and leaves 3 in place.
  gs->assignRenderMode(view.get(), 7);
  EXPECT_EQ(gs->fetchRenderMode(view.get()), 3);
  // Written to the view directly, the 9 passes no check; the extension reads such a value as 0.
  view->setRenderingStyle(9);
  EXPECT_EQ(gs->fetchRenderMode(view.get()), 0);
  // A far target with a short direction keeps the eye as far from the target as the target is.
  const OdGePoint3d target(1e9, 0, 0);
  gs->placeView(view.get(), target, OdGeVector3d(0, 0, 1e-3), OdGeVector3d(0, 1, 0), 1, 1, false, OdGeFlatVector());
  EXPECT_NEAR(view->eyePoint().distanceTo(target), 1e9, 1.0);
  EXPECT_THROW(gs->fetchViewTarget(activeRecord().get()), OdError_NotThatKindOfClass);
}

// A viewport plotted with the shade plot of a visual style gives a device view under plot
// generation the render mode of the style's kind; outside plot generation its own render mode.
TEST_F(ViewExtensions, ShadePlotOfAVisualStyleSetsTheRenderModeOfItsKind) {
  // The style kind to store and the render mode expected for it. The numbers do not run in
  // parallel, so a kind cannot be used as a mode.
  struct Case {
    int kind;
    int mode;
  };
  const Case cases[] = {{0, 3}, {1, 5}, {2, 4}, {3, 6}, {4, 0}, {5, 1}, {6, 2}};
  OdDbViewportPtr viewport = addFloatingViewport(4, 2);
  // The viewport's own mode of 1 is what the view must show again whenever plot generation is off.
  viewport->setRenderModeChecked(1);
  OdStaticRxObject<OdGiContextForDbDatabase> context;
  context.bindDatabase(m_db.get(), false);
  // The module is loaded before the vectorizing view is created and released only after the view
  // is gone.
  loadGiModule();
  OdSmartPtr<OdGsBaseViewVectorizer> view = OdRxObjectImpl<OdGsBaseViewVectorizer>::createObject();
  view->assignDrawingContext(&context);
  OdAbstractViewPEPtr gs = viewExtensionOf(view.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    OdSmartPtr<OdDbVisualStyle> style = OdDbVisualStyle::newInstance();
    ASSERT_TRUE(style->setStyleKind(c.kind));
    const OdDbObjectId styleId = m_db->addObjectToDatabase(style.get());
    // Shade plot mode 4 goes with an object id, here that of the style just added to the database;
    // a style that is not in the database has no id to give.
    plotDataOf(viewport.get())->assignShadePlot(viewport.get(), 4, styleId);
    // The flag is read when the view data is applied, so each change of it is followed by another
    // applyViewFrom.
    context.setPlotGenerationFlag(true);
    gs->applyViewFrom(view.get(), viewport.get());
    EXPECT_EQ(view->renderingStyle(), c.mode);
    context.setPlotGenerationFlag(false);
    gs->applyViewFrom(view.get(), viewport.get());
    EXPECT_EQ(view->renderingStyle(), 1);
  }
  // An id that opens as no visual style gives the last mode.
  plotDataOf(viewport.get())->assignShadePlot(viewport.get(), 4, viewport->ownId());
  context.setPlotGenerationFlag(true);
  gs->applyViewFrom(view.get(), viewport.get());
  EXPECT_EQ(view->renderingStyle(), 6);
  // Taken down in order: the view lets go of the context and is then destroyed while the module is
  // still loaded, and the context drops the database last.
  view->assignDrawingContext(nullptr);
  view = nullptr;
  releaseGiModule();
  context.bindDatabase(nullptr, false);
}

// With no box given, the extents are measured from the drawing. The line from (10, 20) to (110,
// 70) gives a field of 100 x 50 about its middle, (60, 45).
TEST_F(ViewExtensions, ZoomToExtentsGivesDrawnExtents) {
  addLine(OdGePoint3d(10, 20, 0), OdGePoint3d(110, 70, 0));
  OdDbViewportTableRecordPtr record = activeRecord();
  OdDbAbstractViewportDataPtr pe = viewportDataOf(record.get());
  ASSERT_TRUE(pe->fitViewToExtents(record.get(), nullptr, 1.0));
  EXPECT_TRUE(nearPoint(pe->fetchViewTarget(record.get()), OdGePoint3d(60, 45, 0)));
  EXPECT_TRUE(near(pe->fetchFieldWidth(record.get()), 100.0));
  EXPECT_TRUE(near(pe->fetchFieldHeight(record.get()), 50.0));

  // A factor within 1e-10 of 1 is not applied; a given huge box is clamped before its centre.
  OdGeBoundBlock3d box(OdGePoint3d(-1, -1, 0), OdGePoint3d(1, 1, 0));
  pe->fitViewToExtents(record.get(), &box, 1.0000000001);
  EXPECT_DOUBLE_EQ(pe->fetchFieldWidth(record.get()), 2.0);
  OdGeBoundBlock3d huge(OdGePoint3d(-1e200, -1, 0), OdGePoint3d(1e101, 1, 0));
  OdGsViewImplPtr view = newGsView();
  viewExtensionOf(view.get())->fitViewToExtents(view.get(), &huge, 1.0);
  EXPECT_TRUE(std::isfinite(view->lookAtPoint().x));
}

// Extents without size (a drawing of one point) move the view onto them and keep its size: a
// field of no size shows nothing at all. Extents flat in one direction still fit the other.
TEST_F(ViewExtensions, ExtentsWithoutSizeKeepTheFieldSize) {
  OdDbPointPtr point = OdDbPoint::createObject();
  point->assignPosition(OdGePoint3d(40, 30, 0));
  OdDbBlockTableRecordPtr(m_db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForWrite).get())->addEntity(point.get());
  point = nullptr;
  OdDbViewportTableRecordPtr record = activeRecord();
  OdDbAbstractViewportDataPtr pe = viewportDataOf(record.get());
  // Read before any zoom, as these are the sizes that each of the following calls has to leave
  // unchanged.
  const double width = pe->fetchFieldWidth(record.get()), height = pe->fetchFieldHeight(record.get());
  // The factor 1.02 must not grow a size that was kept: otherwise each further zoom on a single
  // point would widen the view a little.
  for (const double factor : {1.0, 1.02}) {
    SCOPED_TRACE(factor);
    ASSERT_TRUE(pe->fitViewToExtents(record.get(), nullptr, factor));
    EXPECT_TRUE(nearPoint(pe->fetchViewTarget(record.get()), OdGePoint3d(40, 30, 0)));
    EXPECT_TRUE(near(pe->fetchFieldWidth(record.get()), width));
    EXPECT_TRUE(near(pe->fetchFieldHeight(record.get()), height));
  }
  // The line runs through the point, so the extents are now 10 wide and 0 high: the width is
  // fitted although the height has no size, and the middle stays at (40, 30).
  addLine(OdGePoint3d(35, 30, 0), OdGePoint3d(45, 30, 0));
  ASSERT_TRUE(pe->fitViewToExtents(record.get(), nullptr, 1.0));
  EXPECT_TRUE(near(pe->fetchFieldWidth(record.get()), 10.0));
  EXPECT_TRUE(nearPoint(pe->fetchViewTarget(record.get()), OdGePoint3d(40, 30, 0)));

  OdGsViewImplPtr view = newGsView();
  OdAbstractViewPEPtr gs = viewExtensionOf(view.get());
  // A field of known size is placed first, since a graphics view keeps its own size too when the
  // box handed in is a single point.
  gs->placeView(view.get(), OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(0, 1, 0), 6, 3, false, OdGeFlatVector());
  const double viewWidth = gs->fetchFieldWidth(view.get()), viewHeight = gs->fetchFieldHeight(view.get());
  const OdGeBoundBlock3d dot(OdGePoint3d(40, 30, 0), OdGePoint3d(40, 30, 0));
  ASSERT_TRUE(gs->fitViewToExtents(view.get(), &dot, 1.02));
  EXPECT_TRUE(nearPoint(view->lookAtPoint(), OdGePoint3d(40, 30, 0)));
  EXPECT_TRUE(near(gs->fetchFieldWidth(view.get()), viewWidth));
  EXPECT_TRUE(near(gs->fetchFieldHeight(view.get()), viewHeight));
}

// Infinite lines and rays have no extents: a model of nothing else falls back to the drawing
// limits (no extents at all when the limits are one point), and beside a line the box is the line's.
TEST_F(ViewExtensions, InfiniteLinesAndRaysHaveNoExtents) {
  OdDbBlockTableRecordPtr model(m_db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbRayPtr ray = OdDbRay::createObject();
  ray->assignBasePoint(OdGePoint3d(500, 500, 0));
  ray->assignUnitDir(OdGeVector3d(1, 1, 0).normal());
  model->addEntity(ray.get());
  OdDbXlinePtr xline = OdDbXline::createObject();
  xline->assignBasePoint(OdGePoint3d(-300, 40, 0));
  xline->assignUnitDir(OdGeVector3d(0, 1, 0));
  model->addEntity(xline.get());
  // Lets go of the block opened for writing before the extensions measure what it holds.
  model = nullptr;
  OdDbViewportTableRecordPtr record = activeRecord();
  OdAbstractViewPEPtr view = viewExtensionOf(record.get());
  // Both limits at one point leave nothing to fall back on, so the answer is false even though the
  // model holds two entities.
  m_db->setLIMMIN(OdGeFlatPoint(0, 0));
  m_db->setLIMMAX(OdGeFlatPoint(0, 0));
  OdGeBoundBlock3d box;
  EXPECT_FALSE(view->computeViewExtents(record.get(), box));
  m_db->setLIMMIN(OdGeFlatPoint(-6, -2));
  m_db->setLIMMAX(OdGeFlatPoint(6, 7));
  ASSERT_TRUE(view->computeViewExtents(record.get(), box));
  // The limits stand in for the extents: 6 - (-6) = 12 wide and 7 - (-2) = 9 high.
  EXPECT_TRUE(near(box.highCorner().x - box.lowCorner().x, 12.0));
  EXPECT_TRUE(near(box.highCorner().y - box.lowCorner().y, 9.0));

  addLine(OdGePoint3d(10, 20, 0), OdGePoint3d(110, 70, 0));
  ASSERT_TRUE(view->computeViewExtents(record.get(), box));
  // Neither the ray's base at (500, 500) nor the infinite line's at x = -300 widens the box; it is
  // that of the finite line alone.
  EXPECT_TRUE(near(box.highCorner().x - box.lowCorner().x, 100.0));
  EXPECT_TRUE(near(box.highCorner().y - box.lowCorner().y, 50.0));
  OdDbAbstractViewportDataPtr pe = viewportDataOf(record.get());
  ASSERT_TRUE(pe->fitViewToExtents(record.get(), nullptr, 1.0));
  EXPECT_TRUE(nearPoint(pe->fetchViewTarget(record.get()), OdGePoint3d(60, 45, 0)));
}

// The limits count only while they span an area: at one point they give no extents, and once the
// upper corner moves to (12, 9) they give a box 12 wide.
TEST_F(ViewExtensions, EmptyModelSpaceFallsBackToLimits) {
  OdDbViewportTableRecordPtr record = activeRecord();
  m_db->setLIMMIN(OdGeFlatPoint(0, 0));
  m_db->setLIMMAX(OdGeFlatPoint(0, 0));
  OdGeBoundBlock3d box;
  EXPECT_FALSE(viewExtensionOf(record.get())->computeViewExtents(record.get(), box));
  m_db->setLIMMAX(OdGeFlatPoint(12, 9));
  EXPECT_TRUE(viewExtensionOf(record.get())->computeViewExtents(record.get(), box));
  EXPECT_TRUE(near(box.highCorner().x - box.lowCorner().x, 12.0));
}

// An empty sheet whose paper limits are one point (a layout never set up) gives no extents, so a
// zoom leaves its stored view; set limits stand in for the extents. A floating viewport over an
// empty model still answers with the model limits, whatever they are.
TEST_F(ViewExtensions, EmptySheetWithoutLimitsGivesNoExtents) {
  OdDbViewportPtr overall = addFloatingViewport(297, 210, OdGePoint3d(148.5, 105, 0), true);
  // A stored centre away from the origin makes it visible whether the failed zoom below touched
  // the view.
  overall->setViewCenterValue(OdGeFlatPoint(148.5, 105));
  OdAbstractViewPEPtr pe = viewExtensionOf(overall.get());
  m_db->setPLIMMIN(OdGeFlatPoint(0, 0));
  m_db->setPLIMMAX(OdGeFlatPoint(0, 0));
  m_db->setLIMMIN(OdGeFlatPoint(0, 0));
  m_db->setLIMMAX(OdGeFlatPoint(0, 0));
  OdGeBoundBlock3d box;
  EXPECT_FALSE(pe->computeViewExtents(overall.get(), box));
  // False tells the caller that nothing was fitted; the view centre checked next is still the
  // stored one.
  EXPECT_FALSE(viewportDataOf(overall.get())->fitViewToExtents(overall.get(), nullptr, 1.02));
  EXPECT_TRUE(near(overall->fetchViewCenter().x, 148.5) && near(overall->fetchViewCenter().y, 105.0));

  m_db->setPLIMMIN(OdGeFlatPoint(-20, -7.5));
  m_db->setPLIMMAX(OdGeFlatPoint(277, 202.5));
  ASSERT_TRUE(pe->computeViewExtents(overall.get(), box));
  // From the paper limits: 277 - (-20) = 297 and 202.5 - (-7.5) = 210. The model limits are still
  // a single point and play no part for the sheet.
  EXPECT_TRUE(near(box.highCorner().x - box.lowCorner().x, 297.0));
  EXPECT_TRUE(near(box.highCorner().y - box.lowCorner().y, 210.0));

  OdDbViewportPtr floating = addFloatingViewport(4, 2);
  // One extension serves both viewports, as they are of the same class; the object passed in
  // decides which limits apply.
  EXPECT_TRUE(pe->computeViewExtents(floating.get(), box));
}

TEST_F(ViewExtensions, TextsCountInTheModelSpaceExtentsWithTheirGlyphs) {
  OdDbTextPtr text = OdDbText::createObject();
  text->setPlainString(OdString(u"HELLO WORLD"));
  text->setCharHeight(2.5);
  text->setBasePoint(OdGePoint3d(1000, 2000, 0));
  OdDbBlockTableRecordPtr model(m_db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForWrite).get());
  model->addEntity(text.get());
  OdDbViewportTableRecordPtr record = activeRecord();
  OdGeBoundBlock3d box;
  ASSERT_TRUE(viewExtensionOf(record.get())->computeViewExtents(record.get(), box));
  // Eleven characters of height 2.5 reach well past their base point, and above it (the drawing
  // limits, 0,0 to 12,9, are not what is measured).
  EXPECT_GT(box.lowCorner().x, 900.0);
  EXPECT_GT(box.highCorner().x - box.lowCorner().x, 10.0);
  EXPECT_GT(box.highCorner().y - box.lowCorner().y, 1.0);
}

// The two measurements differ for the overall viewport alone: computeExtentsWithViewports adds the
// paper rectangles of the other viewports to what computeViewExtents finds.
TEST_F(ViewExtensions, OverallViewportExtentsIncludeOtherViewports) {
  OdDbViewportPtr overall = addFloatingViewport(10, 10, OdGePoint3d(5, 5, 0), true);
  OdDbViewportPtr floating = addFloatingViewport(4, 2, OdGePoint3d(100, 50, 0));
  ASSERT_TRUE(overall->isOverallViewport());
  ASSERT_FALSE(floating->isOverallViewport());
  addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), true);
  OdGeBoundBlock3d plain, with;
  OdAbstractViewPEPtr pe = viewExtensionOf(overall.get());
  ASSERT_TRUE(pe->computeViewExtents(overall.get(), plain));
  ASSERT_TRUE(pe->computeExtentsWithViewports(overall.get(), with));
  // The floating viewport's paper rectangle, in the overall view's eye frame, lies in the box.
  const OdGeMatrix3d toEye = pe->worldToEyeTransform(overall.get());
  // The viewport is 4 by 2 about (100, 50), so its corners are (98, 49) and (102, 51). The box is
  // in eye coordinates, so the paper corners are transformed before the test.
  for (const OdGePoint3d& corner : {OdGePoint3d(98, 49, 0), OdGePoint3d(102, 51, 0)})
    EXPECT_TRUE(with.contains(OdGeMatrix3d::transformPoint(toEye, corner), OdGeTolerance{1e-6, 1e-6}));
  EXPECT_GE(with.highCorner().x - with.lowCorner().x, plain.highCorner().x - plain.lowCorner().x);
  OdGeBoundBlock3d floatingPlain, floatingWith;
  pe->computeViewExtents(floating.get(), floatingPlain);
  pe->computeExtentsWithViewports(floating.get(), floatingWith);
  // For a floating viewport the second method adds nothing, and both boxes start at the same
  // corner.
  EXPECT_TRUE(nearPoint(floatingPlain.lowCorner(), floatingWith.lowCorner()));
}

// The view that the drawing objects measure through is made by its class name, and draws through
// the drawing context it is given.
TEST_F(ViewExtensions, TheViewMadeByItsClassNameTakesADrawingContext) {
  // The inner block makes sure the view and its context are destroyed before the module is
  // released.
  loadGiModule();
  {
    OdGsViewImplPtr view = OdGsViewImplPtr::cast(createObjectByClassName(OdString(OD_T("OdGsViewImpl"))));
    ASSERT_FALSE(view.isNull());
    OdStaticRxObject<OdGiContextForDbDatabase> context;
    context.bindDatabase(m_db.get(), false);
    view->assignDrawingContext(&context);
    EXPECT_EQ(view->drawingContext(), &context);
    OdGeBoundBlock3d box;
    // Nothing has been attached to the view, so there is nothing to measure and the answer is
    // false.
    EXPECT_FALSE(view->collectViewExtents(box));
    // The context is declared after the view and is destroyed first, so the view must let go of it
    // before the block ends.
    view->assignDrawingContext(nullptr);
    context.bindDatabase(nullptr, false);
  }
  releaseGiModule();
}

// A view that looks at the world at a slant measures what it shows in its own frame: a line that
// runs along the line of sight's shadow has no width there, and a face that declares its box for
// the extents counts every corner of it, not the two that stood for it in the world. The drawing's
// records and the graphics views measure alike.
TEST_F(ViewExtensions, SlantedViewsMeasureInTheirOwnFrame) {
  const OdGeVector3d direction(-1, -1, 1);
  OdDbViewportTableRecordPtr record = activeRecord();
  record->setViewDirectionValue(direction);
  OdAbstractViewPEPtr recordPe = viewExtensionOf(record.get());

  struct Case {
    const char* what;
    bool face;
    std::vector<OdGePoint3d> points;
  };
  const Case cases[] = {
      {"line along the shadow of the line of sight", false, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 0)}},
      {"face declaring its box",
       true,
       {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0), OdGePoint3d(0, 10, 0)}},
  };
  // Makes a fresh entity on each call, because each case needs two: one that is added to model
  // space and erased again, and one that is attached to the graphics view without being in the
  // database.
  const auto entityOf = [](const Case& c) -> OdDbEntityPtr {
    if (c.face) {
      OdDbFacePtr face = OdDbFace::createObject();
      for (OdUInt16 i = 0; i < 4; ++i) face->assignVertexAt(i, c.points[i]);
      return OdDbEntityPtr(face.get());
    }
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignStartPoint(c.points[0]);
    line->assignEndPoint(c.points[1]);
    return OdDbEntityPtr(line.get());
  };
  // Transforms each corner to the eye frame before boxing it. Boxing in the world and transforming
  // just the low and high corners would be too narrow for a slanted view: the square's other two
  // corners are the ones that set its width.
  const auto expectedBox = [](const OdAbstractViewPE* pe, const OdRxObject* object, const Case& c) {
    const OdGeMatrix3d toEye = pe->worldToEyeTransform(object);
    OdGeExtents3d box;
    for (const OdGePoint3d& p : c.points) box.includePoint(OdGeMatrix3d::transformPoint(toEye, p));
    return box;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbEntityPtr drawn = entityOf(c);
    const OdDbObjectId id = OdDbBlockTableRecordPtr(m_db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForWrite).get())
                                ->addEntity(drawn.get());
    drawn = nullptr;
    OdGeBoundBlock3d box;
    ASSERT_TRUE(recordPe->computeViewExtents(record.get(), box));
    OdGeExtents3d expected = expectedBox(recordPe.get(), record.get(), c);
    EXPECT_TRUE(nearPoint(box.lowCorner(), expected.minPoint(), 1e-6));
    EXPECT_TRUE(nearPoint(box.highCorner(), expected.maxPoint(), 1e-6));
    // Erased before the next case, which would otherwise measure this entity along with its own.
    ASSERT_EQ(id.fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true), eOk);

    OdGsViewImplPtr view = newGsView();
    OdAbstractViewPEPtr gs = viewExtensionOf(view.get());
    // The up vector is at right angles to the direction, as (-1)(-1) + (-1)(-1) + (-2)(1) = 0. It
    // differs from the record's, so the expected box is worked out again with this view's own
    // transform.
    gs->placeView(view.get(), OdGePoint3d(), direction, OdGeVector3d(-1, -1, -2), 10, 10, false, OdGeFlatVector());
    OdDbEntityPtr shown = entityOf(c);
    // The view does not get its drawables from the database here: the entity is attached by hand
    // and held by its pointer while the view measures it.
    view->attachDrawable(shown.get(), nullptr);
    ASSERT_TRUE(gs->computeViewExtents(view.get(), box));
    expected = expectedBox(gs.get(), view.get(), c);
    EXPECT_TRUE(nearPoint(box.lowCorner(), expected.minPoint(), 1e-6));
    EXPECT_TRUE(nearPoint(box.highCorner(), expected.maxPoint(), 1e-6));
  }
}

}  // namespace bridge_view_extensions_test

namespace bridge_view_extensions_test {

// A hatch places its pattern in the UCS of the current view: its lines turn with the UCS x axis and
// start at the hatch origin taken in the UCS.
TEST_F(ViewExtensions, PatternLinesLieInTheUcsOfTheCurrentView) {
  // An angle of 30 degrees, with x and y the world axes turned by it, so that the pair is a valid
  // set of UCS axes.
  const double third = std::numbers::pi / 6;
  const OdGeVector3d x(std::cos(third), std::sin(third), 0), y(-std::sin(third), std::cos(third), 0);
  // Creates a user defined hatch in model or paper space and returns the angle and base point of
  // its first pattern line. A new hatch is made for each call, as the UCS is read when the pattern
  // is assigned and not when the line is fetched.
  const auto firstLine = [&](bool paper) {
    OdDbHatchPtr hatch = OdDbHatch::newInstance();
    hatch->applyDatabaseDefaults(m_db.get());
    OdDbBlockTableRecordPtr space(
        (paper ? m_db->idOfPaperSpace() : m_db->idOfModelSpace()).fetchObjectOrThrow(OdDb::kForWrite).get());
    // The hatch joins its block before the pattern is assigned, since the space it lies in decides
    // whose UCS counts.
    space->addEntity(hatch.get());
    hatch->assignPattern(OdDbHatch::kUserDefined, OD_T("_USER"));
    std::pair<double, OdGePoint3d> line;
    double baseX = 0, baseY = 0, offsetX = 0, offsetY = 0;
    OdGeDoubleArray dashes;
    hatch->fetchPatternLine(0, line.first, baseX, baseY, offsetX, offsetY, dashes);
    line.second = OdGePoint3d(baseX, baseY, 0);
    return line;
  };
  // The world UCS changes nothing.
  auto world = firstLine(false);
  EXPECT_NEAR(world.first, 0.0, 1e-12);
  EXPECT_TRUE(nearPoint(world.second, OdGePoint3d(0, 0, 0)));

  {
    // The record is closed again at the end of the block, so the next hatch finds the new UCS
    // stored.
    OdDbViewportTableRecordPtr record = activeRecord();
    OdDbAbstractViewportDataPtr data(record.get());
    data->assignUcsAxes(record.get(), OdGePoint3d(10, 20, 0), x, y);
    data->assignViewElevation(record.get(), 5.0);
  }
  auto turned = firstLine(false);
  // The angle is the pattern's less the turn from the UCS x axis to its plane's own x axis.
  EXPECT_NEAR(turned.first, third - 2 * std::numbers::pi, 1e-12);
  // The hatch origin (0, 0) taken in the UCS is the UCS origin in the world.
  EXPECT_TRUE(nearPoint(turned.second, OdGePoint3d(10, 20, 0))) << turned.second.x << " " << turned.second.y;

  // In a paper layout the current viewport's UCS counts; a layout with none yet gives the world.
  m_db->setTILEMODE(0);
  auto unshown = firstLine(true);
  // The model's UCS is still turned here, yet a hatch on paper is not affected by it.
  EXPECT_NEAR(unshown.first, 0.0, 1e-12);
  OdDbViewportPtr overall = addFloatingViewport(297, 210, OdGePoint3d(148.5, 105, 0), true);
  {
    OdDbAbstractViewportDataPtr data(overall.get());
    // The former y axis becomes the x axis, a further quarter turn: 30 + 90 = 120 degrees from the
    // world's.
    data->assignUcsAxes(overall.get(), OdGePoint3d(1, 2, 0), y, -x);
  }
  // The id outlives the pointer, which is let go so that the viewport is closed before the layout
  // makes it current.
  const OdDbObjectId overallId = overall->ownId();
  overall = nullptr;
  {
    OdDbBlockTableRecordPtr paper(m_db->idOfPaperSpace().fetchObjectOrThrow(OdDb::kForRead).get());
    OdDbLayoutPtr layout(paper->layoutId().fetchObjectOrThrow(OdDb::kForWrite).get());
    // The UCS stored in a viewport has an effect on hatches only once that viewport is the
    // layout's current one.
    layout->makeViewportCurrent(overallId);
  }
  auto inPaper = firstLine(true);
  // The same rule as in the model: 120 - 360 = -240 degrees.
  EXPECT_NEAR(inPaper.first, third + std::numbers::pi / 2 - 2 * std::numbers::pi, 1e-12);
  EXPECT_TRUE(nearPoint(inPaper.second, OdGePoint3d(1, 2, 0)));
}

}  // namespace bridge_view_extensions_test
