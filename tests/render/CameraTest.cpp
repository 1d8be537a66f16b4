// The camera entity of perspective views: its cache of the view, the views that get, keep and
// lose a camera, its records by filer kind, and its glyph (sizes fixed in pixels, the frustum of a
// camera outside a drawing, when it is not shown at all).
#include <gtest/gtest.h>

#include <cmath>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/entity/OdDbEntity.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "render/OdDbCamera.h"
#include "tests/render/GlyphDrawFake.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace render_camera_test {

using glyphtest::rgb;

class CameraTest : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    m_draw.context.database = m_db.get();
  }
  OdDbViewTableRecordPtr addView(const OdChar* name, bool perspective) {
    OdDbSymbolTablePtr table =
        OdDbSymbolTablePtr::cast(m_db->idOfViewTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbViewTableRecordPtr view = OdDbViewTableRecord::newInstance();
    view->setRecordName(OdString(name));
    view->setTargetValue(OdGePoint3d(0, 0, 0));
    view->setViewDirectionValue(OdGeVector3d(0, -10, 0));
    view->setPerspectiveOn(perspective);
    table->addRecord(view.get());
    return view;
  }
  OdDbCameraPtr openCamera(const OdDbViewTableRecord* view) {
    return OdDbCameraPtr::cast(view->fetchCameraId().fetchObjectOrThrow(OdDb::kForWrite).get());
  }
  // A camera outside any drawing, at (0, -10, 0) looking at the origin.
  OdDbCameraPtr looseCamera(double lens = 50.0) {
    OdDbCameraPtr camera = OdDbCamera::newInstance();
    OdDbViewTableRecordPtr view = camera->openView(OdDb::kForWrite);
    view->setTargetValue(OdGePoint3d(0, 0, 0));
    view->setViewDirectionValue(OdGeVector3d(0, -10, 0));
    view->setLensLengthValue(lens);
    camera->refreshFromPrivateView();
    return camera;
  }
  OdStaticRxObject<glyphtest::Draw>& draw(const OdDbCamera* camera) {
    m_draw.geometry.segments.clear();
    m_draw.geometry.circles.clear();
    if (!camera->produceWorldGeometry(&m_world)) camera->produceViewportGeometry(&m_draw);
    return m_draw;
  }
  OdStaticRxObject<glyphtest::Draw> m_draw;
  OdStaticRxObject<glyphtest::WorldDraw> m_world;
};

TEST_F(CameraTest, CacheFollowsTheView) {
  OdDbCameraPtr camera = looseCamera();
  EXPECT_EQ(camera->position(), OdGePoint3d(0, -10, 0));
  EXPECT_EQ(camera->target(), OdGePoint3d(0, 0, 0));
  EXPECT_NEAR(camera->horizontalFieldOfView(), 2 * std::atan(0.35), 1e-12);
  EXPECT_NEAR(camera->verticalFieldOfView(), 2 * std::atan(0.24), 1e-12);
  ASSERT_NE(OdDbCamera::desc(), nullptr);
  EXPECT_EQ(dbtest::narrow(OdDbCamera::desc()->dxfName()), "CAMERA");
  OdGeExtents3d extents;
  EXPECT_EQ(camera->geometricExtents(extents), eInvalidExtents);

  // Moving the camera moves its view.
  EXPECT_EQ(camera->applyTransformDefault(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(5, 0, 0))), eOk);
  EXPECT_TRUE(camera->position().isEqualTo(OdGePoint3d(5, -10, 0)));
  EXPECT_TRUE(camera->openView(OdDb::kForRead)->fetchTarget().isEqualTo(OdGePoint3d(5, 0, 0)));
}

TEST_F(CameraTest, PerspectiveViewsGetCamerasAndLoseThem) {
  OdDbViewTableRecordPtr flat = addView(OD_T("Flat"), false);
  syncCameraForView(flat.get());
  EXPECT_TRUE(flat->fetchCameraId().isNull());

  OdDbViewTableRecordPtr deep = addView(OD_T("Deep"), true);
  syncCameraForView(deep.get());
  ASSERT_FALSE(deep->fetchCameraId().isNull());
  OdDbCameraPtr camera = openCamera(deep.get());
  EXPECT_EQ(camera->viewId(), deep->ownId());
  EXPECT_EQ(dbtest::narrow(camera->fetchLayerName()), "*temporary_system_cameras_layer");
  EXPECT_EQ(camera->position(), OdGePoint3d(0, -10, 0));
  const OdDbObjectId cameraId = deep->fetchCameraId();
  camera = nullptr;

  // Syncing again keeps the one camera.
  syncCameraForView(deep.get());
  EXPECT_EQ(deep->fetchCameraId(), cameraId);

  deep->setPerspectiveOn(false);
  syncCameraForView(deep.get());
  EXPECT_TRUE(deep->fetchCameraId().isNull());
  EXPECT_TRUE(cameraId.isErasedOrMissing());
}

// Closing a changed view brings its camera in step; closing an erased view erases its camera.
TEST_F(CameraTest, ClosingAViewSyncsItsCamera) {
  OdDbObjectId viewId;
  {
    OdDbViewTableRecordPtr view = addView(OD_T("Closed"), true);
    viewId = view->ownId();
    EXPECT_TRUE(view->fetchCameraId().isNull());  // nothing until it closes
  }
  OdDbObjectId cameraId;
  {
    OdDbViewTableRecordPtr view = OdDbViewTableRecord::tryCast(viewId.fetchObjectOrThrow(OdDb::kForRead).get());
    cameraId = view->fetchCameraId();
    ASSERT_FALSE(cameraId.isNull());
    EXPECT_EQ(openCamera(view.get())->viewId(), viewId);
  }
  // Opened and closed without a change: the camera stays as it is.
  viewId.fetchObjectOrThrow(OdDb::kForWrite);
  EXPECT_FALSE(cameraId.isErasedOrMissing());

  // Moving the view moves its camera when the view closes.
  {
    OdDbViewTableRecordPtr view = OdDbViewTableRecord::tryCast(viewId.fetchObjectOrThrow(OdDb::kForWrite).get());
    view->setTargetValue(OdGePoint3d(4, 0, 0));
  }
  {
    OdDbCameraPtr camera = OdDbCameraPtr::cast(cameraId.fetchObjectOrThrow(OdDb::kForRead).get());
    EXPECT_TRUE(camera->target().isEqualTo(OdGePoint3d(4, 0, 0)));
  }

  // An erased view takes its camera with it.
  {
    OdDbViewTableRecordPtr view = OdDbViewTableRecord::tryCast(viewId.fetchObjectOrThrow(OdDb::kForWrite).get());
    view->setErasedState(true);
  }
  EXPECT_TRUE(cameraId.isErasedOrMissing());

  // A view that stops being a perspective view loses its camera on close.
  OdDbObjectId secondCamera;
  OdDbObjectId secondView;
  {
    OdDbViewTableRecordPtr view = addView(OD_T("Second"), true);
    secondView = view->ownId();
  }
  {
    OdDbViewTableRecordPtr view = OdDbViewTableRecord::tryCast(secondView.fetchObjectOrThrow(OdDb::kForWrite).get());
    secondCamera = view->fetchCameraId();
    ASSERT_FALSE(secondCamera.isNull());
    view->setPerspectiveOn(false);
  }
  EXPECT_TRUE(secondCamera.isErasedOrMissing());
}

// A whole drawing in one pass keeps each perspective view's camera and gives other views none.
TEST_F(CameraTest, SyncingTheDatabaseKeepsEveryViewsCamera) {
  OdDbObjectId flatId, deepIds[2], cameras[2];
  {
    OdDbViewTableRecordPtr flat = addView(OD_T("Flat"), false);
    flatId = flat->ownId();
  }
  for (int i = 0; i < 2; ++i) {
    {
      OdDbViewTableRecordPtr deep = addView(i == 0 ? OD_T("Deep") : OD_T("Deeper"), true);
      deepIds[i] = deep->ownId();
    }
    OdDbViewTableRecordPtr deep = OdDbViewTableRecord::tryCast(deepIds[i].fetchObjectOrThrow(OdDb::kForRead).get());
    cameras[i] = deep->fetchCameraId();
    ASSERT_FALSE(cameras[i].isNull());
  }
  syncCamerasOfDatabase(nullptr);  // nothing to do
  syncCamerasOfDatabase(m_db.get());
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    OdDbViewTableRecordPtr deep = OdDbViewTableRecord::tryCast(deepIds[i].fetchObjectOrThrow(OdDb::kForRead).get());
    EXPECT_EQ(deep->fetchCameraId(), cameras[i]);
    EXPECT_FALSE(cameras[i].isErasedOrMissing());
    EXPECT_EQ(openCamera(deep.get())->viewId(), deepIds[i]);
  }
  OdDbViewTableRecordPtr flat = OdDbViewTableRecord::tryCast(flatId.fetchObjectOrThrow(OdDb::kForRead).get());
  EXPECT_TRUE(flat->fetchCameraId().isNull());
}

// A view record does not name its camera in a file: read back from DWG, the camera read takes
// back its view as the drawing loads; from DXF, whose camera record names no view, the camera read
// shows the view left without one. Either way the view has one camera, and its glyph is drawn
// where the view's camera stands. A view saved without a camera gets one.
TEST_F(CameraTest, APerspectiveViewReadBackGetsItsCameraAtLoad) {
  addView(OD_T("Deep"), true);
  addView(OD_T("Flat"), false);
  m_db->setCAMERADISPLAY(true);
  // 0 DWG, 1 DXF, 2 DXF with its camera record taken out.
  for (int form : {0, 1, 2}) {
    SCOPED_TRACE(form);
    std::string bytes = dbtest::writeDrawingBytes(m_db.get(), form == 0 ? 0 : 1, OdDb::kDwgVersionR2013);
    if (form == 2) {
      // The entity's record from its group 0 line to the next one, whatever the line ends.
      auto record = [&bytes] {
        size_t at = bytes.find("\nCAMERA", bytes.find("\nENTITIES"));
        while (at != std::string::npos && bytes[at + 7] != '\r' && bytes[at + 7] != '\n')
          at = bytes.find("\nCAMERA", at + 1);
        return at;
      };
      const size_t at = record();
      ASSERT_NE(at, std::string::npos);
      const size_t start = bytes.rfind("\n", at - 1) + 1;
      const size_t end = bytes.find("\n  0", at + 1) + 1;
      bytes.erase(start, end - start);
      ASSERT_EQ(record(), std::string::npos);
    }
    OdDbDatabasePtr loaded = dbtest::loadDrawingBytes(bytes);
    OdDbSymbolTablePtr views =
        OdDbSymbolTablePtr::cast(loaded->idOfViewTable().fetchObjectOrThrow(OdDb::kForRead).get());
    OdDbViewTableRecordPtr deep =
        OdDbViewTableRecord::tryCast(views->lookupId(OdString(OD_T("Deep"))).fetchObjectOrThrow(OdDb::kForRead).get());
    OdDbViewTableRecordPtr flat =
        OdDbViewTableRecord::tryCast(views->lookupId(OdString(OD_T("Flat"))).fetchObjectOrThrow(OdDb::kForRead).get());
    ASSERT_FALSE(deep.isNull());
    ASSERT_FALSE(flat.isNull());
    EXPECT_TRUE(flat->fetchCameraId().isNull());
    ASSERT_FALSE(deep->fetchCameraId().isNull());
    OdDbCameraPtr camera = OdDbCameraPtr::cast(deep->fetchCameraId().fetchObjectOrThrow(OdDb::kForRead).get());
    ASSERT_FALSE(camera.isNull());
    EXPECT_EQ(camera->viewId(), deep->ownId());
    EXPECT_EQ(dbtest::narrow(camera->fetchLayerName()), "*temporary_system_cameras_layer");
    int cameras = 0;
    OdDbBlockTableRecordPtr model =
        OdDbBlockTableRecord::tryCast(loaded->idOfModelSpace().fetchObjectOrThrow(OdDb::kForRead).get());
    for (OdSmartPtr<OdDbObjectIterator> it = model->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
      if (!OdDbCameraPtr::cast(it->openCurrent().get()).isNull()) ++cameras;
    EXPECT_EQ(cameras, 1);
    m_draw.context.database = loaded.get();
    auto& shown = draw(camera.get());
    ASSERT_EQ(shown.geometry.circles.size(), 2u);
    EXPECT_TRUE(shown.geometry.circles[0].center.isEqualTo(OdGePoint3d(0, -10, 0)));
    m_draw.context.database = m_db.get();
  }
}

TEST_F(CameraTest, CopyRecordsCarryTheView) {
  OdDbCameraPtr source = looseCamera(35.0);
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler, OdDb::kDwgVersionR2013);
  source->writeDwgFields(filer.get());
  filer->rewind();
  OdDbCameraPtr copy = OdDbCamera::newInstance();
  EXPECT_EQ(copy->readDwgFields(filer.get()), eOk);
  EXPECT_NEAR(copy->lensLength(), 35.0, 1e-12);
  EXPECT_EQ(copy->position(), OdGePoint3d(0, -10, 0));

  // A camera without a view writes only "no view", and reading that reads nothing more.
  OdDbCameraPtr resident = OdDbCamera::newInstance();
  m_db->addObjectToDatabase(resident.get(), m_db->ownId());
  auto empty = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler, OdDb::kDwgVersionR2013);
  resident->writeDwgFields(empty.get());
  empty->rewind();
  OdDbCameraPtr blank = OdDbCamera::newInstance();
  EXPECT_EQ(blank->readDwgFields(empty.get()), eOk);
  EXPECT_EQ(blank->lensLength(), 50.0);
}

TEST_F(CameraTest, ACameraReadFromAFileShowsItsView) {
  OdDbViewTableRecordPtr view = addView(OD_T("Deep"), true);
  syncCameraForView(view.get());
  OdDbCameraPtr source = openCamera(view.get());
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2013);
  source->writeDwgFields(filer.get());
  filer->rewind();
  OdDbCameraPtr read = OdDbCamera::newInstance();
  m_db->addObjectToDatabase(read.get(), m_db->ownId());
  EXPECT_EQ(read->readDwgFields(filer.get()), eOk);
  EXPECT_EQ(read->viewId(), view->ownId());
  m_db->setCAMERADISPLAY(true);
  auto& shown = draw(read.get());
  ASSERT_EQ(shown.geometry.circles.size(), 2u);
  EXPECT_TRUE(shown.geometry.circles[0].center.isEqualTo(OdGePoint3d(0, -10, 0)));
}

TEST_F(CameraTest, GlyphSizeIsFixedInPixels) {
  OdDbCameraPtr camera = looseCamera();
  m_db->setCAMERADISPLAY(true);
  // Glyph size 50 at 100 pixels per unit: a 10 pixel unit, so the body spans 0.42 across.
  auto& shown = draw(camera.get());
  ASSERT_GE(shown.geometry.segments.size(), 38u);
  ASSERT_EQ(shown.geometry.circles.size(), 2u);
  EXPECT_NEAR(shown.geometry.circles[0].radius, 0.1, 1e-12);
  double low = 1e9, high = -1e9;
  for (std::size_t i = 0; i < 38; ++i) {
    const auto& s = shown.geometry.segments[i];
    EXPECT_EQ(s.color, rgb(51, 102, 255));
    low = std::min({low, s.from.x, s.to.x});
    high = std::max({high, s.from.x, s.to.x});
  }
  EXPECT_NEAR(high - low, 0.42, 1e-9);

  m_draw.context.cameraGlyph = 0;  // still 3 pixels
  EXPECT_NEAR(draw(camera.get()).geometry.circles[0].radius, 0.03, 1e-12);

  m_draw.viewport.density = OdGeFlatPoint(100.0, 0.0);
  EXPECT_EQ(draw(camera.get()).drawn(), 0u);
}

TEST_F(CameraTest, FrustumOfACameraOutsideADrawing) {
  OdDbCameraPtr camera = looseCamera();
  m_db->setCAMERADISPLAY(true);
  // 38 body segments, the axis, the target rectangle and four edges from the camera point.
  auto& plain = draw(camera.get());
  ASSERT_EQ(plain.geometry.segments.size(), 38u + 1 + 4 + 4);
  EXPECT_EQ(plain.geometry.segments[38].color, rgb(255, 102, 102));
  EXPECT_TRUE(plain.geometry.segments[38].to.isEqualTo(OdGePoint3d(0, 0, 0)));
  EXPECT_NEAR(plain.geometry.segments[39].from.distanceTo(plain.geometry.segments[39].to), 2 * 10 * 0.35, 1e-9);

  const struct {
    bool front, back;
    double frontDistance, backDistance;
    std::size_t planeSegments;
  } cases[] = {
      {true, false, 4.0, 0.0, 4},  // a front plane 6 units out
      {true, false, 15.0, 0.0, 0},  // behind the camera: none
      {true, true, 4.0, 4.0, 4},  // the same plane once
      {true, true, 4.0, 2.0, 8},  // two planes
  };
  for (const auto& c : cases) {
    OdDbViewTableRecordPtr view = camera->openView(OdDb::kForWrite);
    view->setFrontClipOn(c.front);
    view->setBackClipOn(c.back);
    view->setFrontClipDistanceValue(c.frontDistance);
    view->setBackClipDistanceValue(c.backDistance);
    camera->refreshFromPrivateView();
    std::size_t planes = 0;
    for (const auto& s : draw(camera.get()).geometry.segments) planes += s.color == rgb(51, 102, 255);
    EXPECT_EQ(planes - 38, c.planeSegments) << c.frontDistance << " " << c.backDistance;
  }
}

TEST_F(CameraTest, WhenTheGlyphIsNotShown) {
  OdDbViewTableRecordPtr view = addView(OD_T("Deep"), true);
  syncCameraForView(view.get());
  OdDbCameraPtr camera = openCamera(view.get());
  // CAMERADISPLAY is off in a new drawing.
  EXPECT_EQ(draw(camera.get()).drawn(), 0u);
  m_db->setCAMERADISPLAY(true);
  // In a drawing and not highlighted: the body only.
  EXPECT_EQ(draw(camera.get()).geometry.segments.size(), 38u);
  // A viewport looking through the camera does not show it.
  m_draw.viewport.eye = camera->position();
  EXPECT_EQ(draw(camera.get()).drawn(), 0u);
  // Nor does a plot unless the camera is plottable.
  m_draw.viewport.eye = OdGePoint3d(0, 0, 1000);
  m_draw.context.plotting = true;
  view->setCameraPlottable(true);
  syncCameraForView(view.get());
  EXPECT_EQ(draw(camera.get()).drawn(), 38u + 2);
  view->setCameraPlottable(false);
  syncCameraForView(view.get());
  EXPECT_EQ(draw(camera.get()).drawn(), 0u);
}

TEST_F(CameraTest, AHighlightedCameraInADrawingShowsItsFrustum) {
  OdDbViewTableRecordPtr view = addView(OD_T("Deep"), true);
  syncCameraForView(view.get());
  const OdDbObjectId id = view->fetchCameraId();
  m_db->setCAMERADISPLAY(true);
  {
    // Highlighting a camera open for read opens it for write.
    OdDbCameraPtr camera = OdDbCameraPtr::cast(id.fetchObjectOrThrow(OdDb::kForRead).get());
    camera->highlightThroughOverrule(OdDbFullSubentPath(), false, true);
    EXPECT_TRUE(camera->isHighlighted());
    EXPECT_TRUE(camera->isOpenForWrite());
    EXPECT_EQ(draw(camera.get()).geometry.segments.size(), 38u + 1 + 4 + 4);
    camera->highlightThroughOverrule(OdDbFullSubentPath(), false, false);
    EXPECT_FALSE(camera->isHighlighted());
    EXPECT_EQ(draw(camera.get()).geometry.segments.size(), 38u);
    camera->highlightThroughOverrule(OdDbFullSubentPath(), false, true);
  }
  // Erasing clears the state.
  OdDbCameraPtr camera = OdDbCameraPtr::cast(id.fetchObjectOrThrow(OdDb::kForWrite).get());
  EXPECT_TRUE(camera->isHighlighted());
  camera->setErasedState(true);
  EXPECT_FALSE(camera->isHighlighted());
}

}  // namespace render_camera_test
