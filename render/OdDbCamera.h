#pragma once
// The entity that stands in model space for a perspective named view: it keeps a copy of the view's
// camera, draws a small camera glyph (its size fixed in pixels) and moves the view when it is moved.
// Outside a database, or before it has a view, it keeps a private view record of its own.

#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObjectId.h"

class OdDbViewTableRecord;
using OdDbViewTableRecordPtr = OdSmartPtr<OdDbViewTableRecord>;

class OdDbCamera : public OdDbEntity {
  ODDB_DECLARE_MEMBERS(OdDbCamera);

 public:
  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbCamera> newInstance();

  // The view the camera shows (its private view when it has no view id); null when none.
  OdDbViewTableRecordPtr openView(OdDb::OpenMode mode) const;
  // Takes the private view's camera again, when there is a private view.
  void refreshFromPrivateView();
  // Links the camera to a view record and the view to the camera; a null id unlinks.
  void linkView(const OdDbObjectId& viewId);
  OdDbObjectId viewId() const;

  // The cached camera of the view.
  OdGePoint3d position() const;
  OdGePoint3d target() const;
  double lensLength() const;
  double horizontalFieldOfView() const;
  double verticalFieldOfView() const;
  bool isHighlighted() const;

  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;
  void beforeCloseHook() override;
  OdResult eraseRequestHook(bool erasing) override;
  // Keeps the highlighted state, which adds the view frustum to the glyph, then highlights.
  void highlightDefault(const OdDbFullSubentPath& path, bool markersOnly, bool highlight) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // A camera has no extents of its own: eInvalidExtents.
  OdResult geometricExtents(OdGeExtents3d& extents) const override;

 protected:
  ~OdDbCamera() override = default;
};
using OdDbCameraPtr = OdSmartPtr<OdDbCamera>;

// Makes, updates or removes the camera of a model-space view record of a database.
void syncCameraForView(OdDbViewTableRecord* view);
// The same for every record of the database's view table.
void syncCamerasOfDatabase(OdDbDatabase* database);
// A drawing just loaded: the cameras read from its file take back the views they name (a view
// record does not name its camera in a file), then every view is synced.
void syncCamerasOfLoadedDatabase(OdDbDatabase* database);
// A changed view record that closes brings its camera in step; an erased one erases its camera.
void cameraFollowsClosingView(OdDbViewTableRecord* view);

// The layer the cameras of perspective views live on.
extern const OdChar* const kOdDbCameraLayerName;  // "*temporary_system_cameras_layer"
