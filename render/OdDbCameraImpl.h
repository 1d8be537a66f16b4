#pragma once
// The fields of a camera, shared by its record code and its glyph.

#include "database/entity/OdDbEntityImpl.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "geometry/math/OdGePoint3d.h"
#include "render/OdDbCamera.h"

class OdGiViewportDraw;

class OdDbCameraImpl : public OdDbEntityImpl {
 public:
  enum Flags : OdUInt16 { kReadByWblockClone = 0x1, kHighlighted = 0x2 };

  OdDbObjectId m_viewId;
  OdDbViewTableRecordPtr m_privateView;
  OdUInt16 m_flags = 0;
  // A cache of the view; never filed.
  OdGePoint3d m_position;
  OdGePoint3d m_target;
  double m_lensLength = 50.0;
  double m_horizontalFov = 40.0;
  double m_verticalFov = 30.0;
  double m_twist = 0.0;
  bool m_plottable = true;
  bool m_frontClipOn = false;
  double m_frontClip = 0.0;
  bool m_backClipOn = false;
  double m_backClip = 0.0;
  bool m_cacheFilled = false;

  // The view by id; without one the private view (made for a camera outside a database).
  OdDbViewTableRecordPtr openLinkedView(const OdDbCamera* camera, OdDb::OpenMode mode);
  void updateFromView();
  // A camera read from a file has its view's values only once something asks: drawing does.
  void ensureCache() {
    if (!m_cacheFilled && !m_viewId.isNull()) updateFromView();
  }
  void linkView(OdDbCamera* camera, const OdDbObjectId& viewId);
  void drawGlyph(const OdDbCamera* camera, OdGiViewportDraw* draw) const;
};

inline OdDbCameraImpl* cameraImplOf(const OdDbCamera* camera) {
  return static_cast<OdDbCameraImpl*>(OdDbObjectImpl::getImpl(camera));
}

// The view's target moved by its view centre, and its up vector, as views are shown.
OdGePoint3d cameraViewTarget(const OdDbAbstractViewTableRecord* view);
OdGeVector3d cameraViewUp(const OdDbAbstractViewTableRecord* view);
