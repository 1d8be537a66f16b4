/*
 * Keeps a camera entity and the view table record it shows pointing at each other, and copies the
 * view's camera data into cached fields. openLinkedView picks the record to work on, either the
 * one in the view table or a private one, and updateFromView fills the cache from it. The camera's
 * m_viewId and the camera id stored in the view form a two-way link that linkView, the hooks and
 * the sync functions maintain. A private view becomes a table record when a resident camera
 * closes. After a drawing loads, cameras are matched with their views before the view table is
 * walked to create, refresh or erase cameras.
 */
#include "render/OdDbCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbIdRefFiler.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "render/OdDbCameraImpl.h"
#include "runtime/errors/OdError.h"

// A const pointer at namespace scope has internal linkage by default; the extern declaration in
// the included header is what lets other sources link to this one.
const OdChar* const kOdDbCameraLayerName = OD_T("*temporary_system_cameras_layer");

namespace {

constexpr double kTolerance = 1e-10;

bool negligible(double v) { return std::fabs(v) <= kTolerance; }

// Null in gives null out, so callers test the result for a missing object. An object of another
// class is an error and throws, which keeps a wrong id from passing as a missing view.
OdDbViewTableRecordPtr asView(const OdDbObjectPtr& object) {
  if (object.isNull()) return OdDbViewTableRecordPtr();
  OdDbViewTableRecordPtr view = OdDbViewTableRecord::tryCast(object.get());
  if (view.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbViewTableRecord::desc());
  return view;
}

// An id can be non-null and still name an erased or missing object, so a link counts only when
// both tests pass.
bool liveId(const OdDbObjectId& id) { return !id.isNull() && !id.isErasedOrMissing(); }

// A free name for a view joining the table: its own, "Copy of" it, or "Copy (n) of" it with the
// smallest n the table does not hold yet.
OdString freeViewName(const OdDbSymbolTable* table, const OdString& name) {
  // With "Front", "Copy of Front" and "Copy (1) of Front" in the table, the name "Front" comes out
  // as "Copy (2) of Front".
  if (!table->containsName(name)) return name;
  const OdString copy = OdString(OD_T("Copy of ")) + name;
  if (!table->containsName(copy)) return copy;
  // The table cannot hold more names than records, so one of the first count + 1 numbers is free.
  for (int n = 1; n < 0x7FFFFFFF; ++n) {
    OdString numbered;
    // The formatter takes variable arguments, so it needs the raw character pointer that %ls
    // expects, not the string object.
    numbered.printFormatted(OD_T("Copy (%d) of %ls"), n, name.c_str());
    if (!table->containsName(numbered)) return numbered;
  }
  return copy;
}

}  // namespace

// Returns the up vector of the view in world coordinates: the Y axis of the frame whose normal is
// the view direction, turned by the negative twist about that direction. For direction (0,0,1),
// whose frame Y is world Y, a twist of 90 degrees gives (1,0,0).
OdGeVector3d cameraViewUp(const OdDbAbstractViewTableRecord* view) {
  OdGeVector3d direction = view->fetchViewDirection();
  // A zero direction defines no frame, so it is read as looking down the Z axis. The other
  // functions that read the direction use the same fallback, and they must agree or target, up and
  // position would belong to different views.
  if (direction.isNegligible()) direction = OdGeVector3d(0.0, 0.0, 1.0);
  OdGeVector3d up = OdGeMatrix3d::normalFrameToWorld(direction).axisY();
  up.rotateAbout(-view->fetchViewTwist(), direction);
  return up;
}

// Folds the view's 2D centre offset into its target, giving the world point in the middle of the
// view. With target (0,0,0), direction (0,0,1), no twist and centre (3,2), the result is (3,2,0).
OdGePoint3d cameraViewTarget(const OdDbAbstractViewTableRecord* view) {
  const OdGeFlatPoint centre = view->fetchCenterPoint();
  if (negligible(centre.x) && negligible(centre.y)) return view->fetchTarget();
  OdGeVector3d direction = view->fetchViewDirection();
  if (direction.isNegligible()) direction = OdGeVector3d(0.0, 0.0, 1.0);
  const OdGeVector3d up = cameraViewUp(view);
  // Up crossed with the direction points right on the screen: (0,1,0) x (0,0,1) is (1,0,0).
  const OdGeVector3d xAxis = up.crossProduct(direction).normal();
  return view->fetchTarget() + xAxis * centre.x + up * centre.y;
}

// ---- implementation

OdDbViewTableRecordPtr OdDbCameraImpl::openLinkedView(const OdDbCamera* camera, OdDb::OpenMode mode) {
  // A view id takes precedence over a private view. If the record cannot be opened the result is
  // null; the private view is not used as a substitute.
  if (!m_viewId.isNull()) {
    OdDbObjectPtr object;
    if (m_viewId.openObject(object, mode) != eOk) return OdDbViewTableRecordPtr();
    return asView(object);
  }
  // A resident camera never gets a new private view here. One it already owns is still returned
  // until beforeCloseHook moves it into the view table.
  if (camera && camera->isDatabaseResident()) return m_privateView;
  // Only a camera outside a database has its private view made on demand. A null camera means
  // "look, but create nothing".
  if (m_privateView.isNull() && camera) m_privateView = OdDbViewTableRecord::newInstance();
  return m_privateView;
}

void OdDbCameraImpl::updateFromView() {
  // Passing no camera keeps this refresh from creating an empty private view. When there is no
  // view at all, the cached values stay as they were.
  OdDbViewTableRecordPtr view = openLinkedView(nullptr, OdDb::kForRead);
  if (view.isNull()) return;
  m_cacheFilled = true;
  OdGeVector3d direction = view->fetchViewDirection();
  if (direction.isNegligible()) direction = OdGeVector3d(0.0, 0.0, 1.0);
  m_target = cameraViewTarget(view.get());
  // The view direction runs from the target towards the eye, so adding it at full length to the
  // target gives the camera position.
  m_position = m_target + direction;
  m_lensLength = view->fetchLensLength();
  // Both angles come from a frame 35 wide and 24 high seen at the lens length. A lens length of 50
  // gives 2*atan(0.35), about 38.6 degrees across, and 2*atan(0.24), about 27 degrees in height.
  m_horizontalFov = 2.0 * std::atan(35.0 / (2.0 * m_lensLength));
  m_verticalFov = 2.0 * std::atan(24.0 / (2.0 * m_lensLength));
  m_twist = view->fetchViewTwist();
  m_plottable = view->isCameraPlottable();
  m_frontClipOn = view->isFrontClipOn();
  m_frontClip = view->fetchFrontClipDistance();
  m_backClipOn = view->isBackClipOn();
  m_backClip = view->fetchBackClipDistance();
}

void OdDbCameraImpl::linkView(OdDbCamera* camera, const OdDbObjectId& viewId) {
  // Linking to the current view again is a no-op, so the private view and the record's camera id
  // are left alone in that case.
  if (viewId == m_viewId) return;
  // The view linked before is not told about the change: its camera id stays until the caller
  // clears it, as syncCameraForView does before it unlinks.
  m_viewId = viewId;
  m_privateView = nullptr;
  if (viewId.isNull()) return;
  OdDbViewTableRecordPtr view = asView(viewId.fetchObjectOrThrow(OdDb::kForWrite));
  // The id is written only when it differs, so a view that already names this camera is not
  // modified. The camera needs its own id by now, which means it must already be in the database.
  if (view->fetchCameraId() != camera->ownId()) view->setCameraId(camera->ownId());
}

// ---- class

ODDB_DEFINE_MEMBERS(OdDbCamera, OdDbCameraImpl, OdDbEntity, OdDbEntity)

void OdDbCamera::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(OD_T("AcDbCamera"), OdDbEntity::desc(), newPairedObject, 25, 0, 0xC3,
                                      OD_T("CAMERA"), OD_T("ACCAMERA"), 0x83);
}

void OdDbCamera::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbCameraPtr OdDbCamera::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = desc()->createInstance();
  OdDbCameraPtr camera = OdDbCameraPtr::cast(made.get());
  // The descriptor can produce an object of another class or none at all, and both end in this
  // exception, so callers get a non-null camera.
  if (camera.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc());
  return camera;
}

OdDbViewTableRecordPtr OdDbCamera::openView(OdDb::OpenMode mode) const {
  requireReadable();
  return cameraImplOf(this)->openLinkedView(this, mode);
}

void OdDbCamera::refreshFromPrivateView() {
  requireReadable();
  if (!cameraImplOf(this)->m_privateView.isNull()) cameraImplOf(this)->updateFromView();
}

void OdDbCamera::linkView(const OdDbObjectId& viewId) {
  requireWritable();
  cameraImplOf(this)->linkView(this, viewId);
}

// clang-format off
#define OD_CAMERA_GETTER(TYPE, NAME, EXPR) \
  TYPE OdDbCamera::NAME() const {          \
    requireReadable();                     \
    return cameraImplOf(this)->EXPR;       \
  }
// clang-format on
OD_CAMERA_GETTER(OdDbObjectId, viewId, m_viewId)
OD_CAMERA_GETTER(OdGePoint3d, position, m_position)
OD_CAMERA_GETTER(OdGePoint3d, target, m_target)
OD_CAMERA_GETTER(double, lensLength, m_lensLength)
OD_CAMERA_GETTER(double, horizontalFieldOfView, m_horizontalFov)
OD_CAMERA_GETTER(double, verticalFieldOfView, m_verticalFov)
OD_CAMERA_GETTER(bool, isHighlighted, m_flags& OdDbCameraImpl::kHighlighted)
#undef OD_CAMERA_GETTER

OdUInt32 OdDbCamera::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  const OdUInt32 flags = OdDbEntity::setDrawTraitsImpl(traits);
  if (traits) {
    // queryInterface hands out a counted reference, which the releaseReference below gives back.
    // Traits without the sub-entity interface are simply skipped.
    auto* subEntity = static_cast<OdGiSubEntityTraits*>(traits->queryInterface(OdGiSubEntityTraits::desc()));
    if (subEntity) {
      subEntity->assignThickness(0.0);
      subEntity->assignShadowMode(3);
      subEntity->releaseReference();
    }
  }
  return flags | 0x800 | 0x1000;
}

bool OdDbCamera::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  if (!worldDraw) return true;
  const OdInt32 kind = worldDraw->regenerationKind();
  // Returning false tells the framework that the geometry depends on the viewport, so
  // produceViewportGeometryImpl is called for each one. The test is a range and relies on the
  // order of the regeneration kinds.
  if (kind >= kGiRegenStandardDisplay && kind <= kGiRegenRender) return false;
  if (kind != kGiRegenForExtents) return true;
  cameraImplOf(this)->ensureCache();
  if (OdGiSubEntityTraits* traits = worldDraw->entityTraits()) traits->assignLineWeight(0);
  if (OdGiWorldGeometry* geometry = worldDraw->worldGeometry()) {
    // The glyph has a fixed pixel size and so no fixed world size. A zero-length line at the
    // camera position makes the extents include that point and nothing more.
    const OdGePoint3d points[2] = {cameraImplOf(this)->m_position, cameraImplOf(this)->m_position};
    geometry->drawPolylinePoints(2, points, nullptr, -1);
  }
  return true;
}

// Does two jobs for a resident camera: it files a private view in the view table, and it lets the
// view follow when the camera has been erased. The first must run before the early returns of the
// second, because it applies to cameras that are not erased as well.
void OdDbCamera::beforeCloseHook() {
  OdDbEntity::beforeCloseHook();
  OdDbCameraImpl* self = cameraImplOf(this);
  OdDbDatabase* database = residentDatabase();
  if (!database) return;
  if (!self->m_privateView.isNull()) {
    // The private view joins the view table under a free name.
    OdDbSymbolTablePtr table =
        OdDbSymbolTablePtr::cast(database->idOfViewTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    if (!table.isNull()) {
      OdDbViewTableRecordPtr view = self->m_privateView;
      // The name is settled before addRecord, while the record is not yet in the table and cannot
      // collide with itself.
      view->setRecordName(freeViewName(table.get(), view->recordName()));
      // From here on openLinkedView goes through the id. The local pointer keeps the record alive
      // while the camera lets go of its private one.
      self->m_viewId = table->addRecord(view.get());
      view->setCameraId(ownId());
      self->m_privateView = nullptr;
    }
  }
  // Only a camera whose erase state has just changed to erased, and not through undo, gets past
  // these two tests.
  if (!isNewOrChanged() || changedByUndo()) return;
  if (!isEraseStateDifferent() || !isErasedChecked() || OdDbDatabase::isImplFlagSet(database)) return;
  // A camera that was unlinked before being erased stops here, which is how syncCameraForView
  // removes a camera without losing its view.
  if (!liveId(self->m_viewId)) return;
  OdDbViewTableRecordPtr view = asView(self->m_viewId.fetchObject(OdDb::kForWrite));
  if (view.isNull()) return;
  // Inside a transaction the view only forgets its camera; otherwise it goes with it.
  if (database->openTransactionCount() != 0) {
    view->setCameraId(OdDbObjectId());
  } else {
    view->setErasedState(true);
  }
}

OdResult OdDbCamera::eraseRequestHook(bool erasing) {
  // The flag is dropped on erasing, so a camera brought back later does not return with its
  // highlight frustum still showing.
  if (erasing) cameraImplOf(this)->m_flags &= ~OdDbCameraImpl::kHighlighted;
  return eOk;
}

// The state lives in the implementation object, which is why a const method can record it. Write
// access is obtained before the graphics are marked as changed.
void OdDbCamera::highlightDefault(const OdDbFullSubentPath& path, bool markersOnly, bool highlight) const {
  OdDbCameraImpl* self = cameraImplOf(this);
  if (highlight)
    self->m_flags |= OdDbCameraImpl::kHighlighted;
  else
    self->m_flags &= ~OdDbCameraImpl::kHighlighted;
  // The glyph changes: drawn anew when the camera is closed.
  const_cast<OdDbCamera*>(this)->upgradeToWrite();
  self->setFlags(OdDbObjectImpl::kGraphicsChanged);
  OdDbEntity::highlightDefault(path, markersOnly, highlight);
}

OdResult OdDbCamera::readDwgFields(OdDbDwgFiler* filer) {
  OdDbEntity::readDwgFields(filer);
  OdDbCameraImpl* self = cameraImplOf(this);
  // The kind of filer decides what follows the entity data: the id of the view, or the fields of
  // the view itself. The cases must mirror writeDwgFields, or the reader loses its place in the
  // stream.
  switch (filer->kindOfFiler()) {
    case OdDbFiler::kWblockCloneFiler: self->m_flags |= OdDbCameraImpl::kReadByWblockClone; [[fallthrough]];
    case OdDbFiler::kIdXlateFiler: {
      self->m_viewId = filer->readHardPointerRef();
      if (self->m_viewId.isNull() || !self->m_viewId.objectAvailable()) break;
      OdDbViewTableRecordPtr view = asView(self->m_viewId.fetchObject(OdDb::kForWrite));
      // Nothing is left to repair when the view already names this camera.
      if (view.isNull() || view->fetchCameraId() == ownId()) break;
      // The camera named by the view is gone, so this one takes its place and needs no copy of its
      // own.
      if (!view->fetchCameraId().objectAvailable()) {
        view->setCameraId(ownId());
        self->m_privateView = nullptr;
      } else if (self->m_privateView.isNull()) {
        // Another camera shows that view: this one keeps a copy.
        self->m_privateView = OdDbViewTableRecord::newInstance();
        // m_viewId still names the shared view at this point. The copy becomes a separate record,
        // and the id moves to it, when beforeCloseHook runs on the resident camera.
        self->m_privateView->copyContentsFrom(view.get());
      }
      break;
    }
    // A file is read object by object: the view is linked when it is shown, not while reading.
    case OdDbFiler::kFileFiler: self->m_viewId = filer->readHardPointerRef(); break;
    case OdDbFiler::kCopyFiler:
      // The flag says whether view fields follow. A camera outside a database with no view id gets
      // a private view from openLinkedView to read them into; with no view to receive them, the
      // read fails instead of leaving them unread.
      if (filer->readBool()) {
        OdDbViewTableRecordPtr view = self->openLinkedView(this, OdDb::kForWrite);
        if (view.isNull()) return eInvalidInput;
        const OdResult status = view->readDwgFields(filer);
        if (status != eOk) return status;
        if (!self->m_privateView.isNull()) self->updateFromView();
      }
      break;
    default: break;
  }
  return eOk;
}

void OdDbCamera::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  OdDbCameraImpl* self = cameraImplOf(this);
  switch (filer->kindOfFiler()) {
    case OdDbFiler::kFileFiler:
    case OdDbFiler::kIdXlateFiler:
    case OdDbFiler::kWblockCloneFiler: filer->writeHardPointerRef(self->m_viewId); break;
    // A copy carries the whole content of the view rather than its id, so the new camera can stand
    // alone with a private view.
    case OdDbFiler::kCopyFiler: {
      // A walk of the references (the audit's, the reference counts) is shown the camera's own:
      // the view's fields, its extension dictionary among them, are the view's to file.
      OdDbViewTableRecordPtr view =
          dynamic_cast<OdIdFiler*>(filer) ? OdDbViewTableRecordPtr() : self->openLinkedView(this, OdDb::kForRead);
      filer->writeBool(!view.isNull());
      if (!view.isNull()) view->writeDwgFields(filer);
      break;
    }
    default: break;
  }
}

// Only the entity data passes through DXF, not the view id. After loading,
// syncCamerasOfLoadedDatabase pairs such cameras with views again.
OdResult OdDbCamera::readDxfFields(OdDbDxfFiler* filer) { return OdDbEntity::readDxfFields(filer); }
void OdDbCamera::writeDxfFields(OdDbDxfFiler* filer) const { OdDbEntity::writeDxfFields(filer); }

// Moving the camera really edits its view: target, direction and up are transformed and written
// back as view settings. A camera with neither a live view nor a private one has nothing to move
// and reports success.
OdResult OdDbCamera::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  OdDbCameraImpl* self = cameraImplOf(this);
  if (!liveId(self->m_viewId) && self->m_privateView.isNull()) return eOk;
  OdDbViewTableRecordPtr view = self->openLinkedView(this, OdDb::kForWrite);
  if (view.isNull()) return eInvalidView;
  OdGeVector3d direction = view->fetchViewDirection();
  if (direction.isNegligible()) direction = OdGeVector3d(0.0, 0.0, 1.0);
  // The effective target already contains the centre offset, which is why the offset can be zeroed
  // below without shifting the picture.
  const OdGePoint3d target = OdGeMatrix3d::transformPoint(xform, cameraViewTarget(view.get()));
  OdGeMatrix3d linear = xform;
  // Direction and up are vectors, so only the rotation and scale of the matrix may act on them.
  linear.setTranslation(OdGeVector3d(0.0, 0.0, 0.0));
  const OdGeVector3d newDirection = OdGeMatrix3d::transformVector(linear, direction);
  const OdGeVector3d newUp = OdGeMatrix3d::transformVector(linear, cameraViewUp(view.get()));
  // All new values are computed before the first setter, because cameraViewTarget and cameraViewUp
  // read the view being changed. A transform that collapses the direction therefore returns with
  // the view untouched.
  if (newDirection.isNegligible()) return eInvalidInput;
  // The view is placed as views are: no offset, the twist that turns its frame onto the new up.
  view->setViewDirectionValue(newDirection);
  view->setTargetValue(target);
  view->setCenterPointValue(OdGeFlatPoint(0.0, 0.0));
  OdGeVector3d xAxis = newUp.crossProduct(newDirection);
  // If the new up lies along the new direction there is no screen X axis to measure from, and the
  // old twist is kept.
  if (!xAxis.isNegligible()) {
    const OdGeVector3d n = newDirection.normal();
    // The twist is the angle from the new X axis to the reference axis about the normal. With
    // normal Z and reference X, a quarter turn counterclockwise puts the X axis on Y; the angle
    // back to X is -90 degrees (or 270), and cameraViewUp turned by its negative gives (-1,0,0),
    // the turned up.
    view->setViewTwistValue(xAxis.normal().angleAround(n.perpendicular(), n));
  }
  if (!self->m_privateView.isNull()) self->updateFromView();
  return eOk;
}

OdResult OdDbCamera::geometricExtents(OdGeExtents3d&) const { return eInvalidExtents; }

// ---- views and their cameras

void syncCameraForView(OdDbViewTableRecord* view) {
  // Paper-space views and records outside a database have no camera. For the rest, the perspective
  // setting and a live camera id decide between making, refreshing and erasing one.
  if (!view || view->isPaperspaceView()) return;
  OdDbDatabase* database = view->residentDatabase();
  if (!database) return;
  const OdDbObjectId cameraId = view->fetchCameraId();
  if (view->isPerspectiveOn()) {
    if (!liveId(cameraId)) {
      OdDbSymbolTablePtr layers =
          OdDbSymbolTablePtr::cast(database->idOfLayerTable().fetchObjectOrThrow(OdDb::kForRead).get());
      OdDbObjectId layerId = layers.isNull() ? OdDbObjectId() : layers->lookupId(OdString(kOdDbCameraLayerName));
      if (!layers.isNull() && layerId.isNull()) {
        layers->upgradeToWrite();
        OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
        layer->setRecordName(OdString(kOdDbCameraLayerName));
        layerId = layers->addRecord(layer.get());
      }
      OdSmartPtr<OdDbBlockTableRecord> model =
          OdSmartPtr<OdDbBlockTableRecord>::cast(database->idOfModelSpace().fetchObjectOrThrow(OdDb::kForWrite).get());
      if (model.isNull()) return;
      OdDbCameraPtr camera = OdDbCamera::newInstance();
      // The defaults also set a layer, so they come before the camera layer is assigned.
      camera->applyDatabaseDefaults(database);
      // The layer is a hidden one (its name starts with "*").
      if (!layerId.isNull()) camera->setLayerById(layerId, true, true);
      // The camera receives its id by joining model space, and linkView stores that id in the
      // view, so this order matters.
      model->addEntity(camera.get());
      camera->linkView(view->ownId());
      // Made now, the camera shows the view at once rather than at its next update.
      cameraImplOf(camera.get())->updateFromView();
      return;
    }
    OdDbObjectPtr object = cameraId.fetchObject(OdDb::kForWrite);
    OdDbCameraPtr camera = OdDbCameraPtr::cast(object.get());
    if (camera.isNull()) return;
    // updateFromView writes the cached fields without asking for access, so write access is
    // claimed here.
    camera->requireWritable();
    cameraImplOf(camera.get())->updateFromView();
    return;
  }
  if (!liveId(cameraId)) return;
  OdDbCameraPtr camera = OdDbCameraPtr::cast(cameraId.fetchObject(OdDb::kForWrite).get());
  if (camera.isNull()) return;
  // Both directions of the link are cut before the erase. Otherwise beforeCloseHook would find a
  // live view id on the erased camera and erase the view too, although it has only stopped being a
  // perspective one.
  view->setCameraId(OdDbObjectId());
  camera->linkView(OdDbObjectId());
  camera->setErasedState(true);
}

void cameraFollowsClosingView(OdDbViewTableRecord* view) {
  // Syncing opens the view again (the camera links itself to it); that close does nothing more.
  thread_local bool following = false;
  if (!view || following) return;
  following = true;
  try {
    // A view undone into being keeps its camera in step too; an erased one takes its camera along.
    const OdDbObjectId cameraId = view->fetchCameraId();
    if (!view->isErasedChecked() || view->changedByUndo()) {
      // A view without a live camera is synced only when its pending flag is set; one that has a
      // camera is synced each time.
      if (view->notifyPendingFlagSet() || liveId(cameraId)) syncCameraForView(view);
    } else if (liveId(cameraId)) {
      OdDbCameraPtr camera = OdDbCameraPtr::cast(cameraId.fetchObject(OdDb::kForWrite).get());
      if (!camera.isNull()) camera->setErasedState(true);
    }
  } catch (...) {
    // The flag must be reset on failure too, or later views closing on this thread would be
    // ignored.
    following = false;
    throw;
  }
  following = false;
}

namespace {

// The model-space perspective views of the database that have no camera to show them, in the
// order of the view table.
std::vector<OdDbObjectId> viewsLackingTheirCamera(OdDbDatabase* database) {
  std::vector<OdDbObjectId> lacking;
  OdDbSymbolTablePtr table =
      OdDbSymbolTablePtr::cast(database->idOfViewTable().fetchObjectOrThrow(OdDb::kForRead).get());
  if (table.isNull()) return lacking;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true); !it->isDone(); it->advance()) {
    OdDbViewTableRecordPtr view = OdDbViewTableRecord::tryCast(it->openCurrent(OdDb::kForRead).get());
    if (!view.isNull() && !view->isPaperspaceView() && view->isPerspectiveOn() && !liveId(view->fetchCameraId()))
      lacking.push_back(view->ownId());
  }
  return lacking;
}

}  // namespace

void syncCamerasOfLoadedDatabase(OdDbDatabase* database) {
  if (!database) return;
  // Only a drawing with a view still looking for its camera has its model space searched.
  std::vector<OdDbObjectId> lacking = viewsLackingTheirCamera(database);
  if (!lacking.empty()) {
    OdSmartPtr<OdDbBlockTableRecord> model =
        OdSmartPtr<OdDbBlockTableRecord>::cast(database->idOfModelSpace().fetchObject(OdDb::kForRead).get());
    std::vector<OdDbObjectId> unlinked;
    for (OdSmartPtr<OdDbObjectIterator> it = model.isNull() ? nullptr : model->makeEntityIterator();
         !it.isNull() && !it->isAtEnd(); it->stepOnce()) {
      OdDbCameraPtr camera = OdDbCameraPtr::cast(it->openCurrent(OdDb::kForRead).get());
      if (camera.isNull()) continue;
      const OdDbObjectId viewId = camera->viewId();
      // A DXF record names no view: such a camera shows one of the views left without a camera.
      if (viewId.isNull()) {
        // A camera that still has a private view is left out, since it already has something to
        // show.
        if (cameraImplOf(camera.get())->m_privateView.isNull()) unlinked.push_back(camera->ownId());
        continue;
      }
      if (!liveId(viewId)) continue;
      OdDbViewTableRecordPtr view = asView(viewId.fetchObject(OdDb::kForRead));
      // The first camera found for a view wins; a second one naming the same view sees a live
      // camera id and is skipped.
      if (view.isNull() || liveId(view->fetchCameraId())) continue;
      // The view was opened for read and is upgraded only once it is known to need a change.
      view->upgradeToWrite();
      view->setCameraId(camera->ownId());
      // What remains in the list at the end are views that no camera names.
      lacking.erase(std::remove(lacking.begin(), lacking.end(), viewId), lacking.end());
    }
    // The rest are paired by position. With three views and two unlinked cameras, the first two
    // views are linked, and the third gets a new camera from the sync below.
    for (size_t i = 0; i < lacking.size() && i < unlinked.size(); ++i) {
      OdDbCameraPtr camera = OdDbCameraPtr::cast(unlinked[i].fetchObject(OdDb::kForWrite).get());
      if (!camera.isNull()) camera->linkView(lacking[i]);
    }
  }
  // This runs even when no view lacked a camera, because cameras just read still have to fill
  // their cached values.
  syncCamerasOfDatabase(database);
}

void syncCamerasOfDatabase(OdDbDatabase* database) {
  if (!database) return;
  OdDbSymbolTablePtr table =
      OdDbSymbolTablePtr::cast(database->idOfViewTable().fetchObjectOrThrow(OdDb::kForRead).get());
  if (table.isNull()) return;
  // Each record is opened for write: a view whose camera goes away forgets it.
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true); !it->isDone(); it->advance()) {
    OdDbViewTableRecordPtr view = OdDbViewTableRecord::tryCast(it->openCurrent(OdDb::kForWrite).get());
    if (!view.isNull()) syncCameraForView(view.get());
  }
}
