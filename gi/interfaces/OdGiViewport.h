#pragma once
// The viewport a drawable is drawn in. Only forward declarations: the run time registers this class
// without the geometry library, so the operations have no bodies here.

#include "runtime/rx/OdRxClass.h"

class OdDbIdStub;
class OdGeMatrix3d;
struct OdGePoint3d;
struct OdGeVector3d;
struct OdGeFlatPoint;

class OdGiViewport : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiViewport);

  // Model to eye coordinates of the view.
  virtual OdGeMatrix3d modelToEyeMatrix() const = 0;
  // Eye to model coordinates.
  virtual OdGeMatrix3d eyeToModelMatrix() const = 0;
  // World to eye coordinates and back; the identity here, views answer their own.
  virtual OdGeMatrix3d worldToEyeMatrix() const;
  virtual OdGeMatrix3d eyeToWorldMatrix() const;
  // The viewport's lower-left and upper-right corners in device units.
  virtual void deviceCorners(OdGeFlatPoint& lowerLeft, OdGeFlatPoint& upperRight) const = 0;
  // The height of what the viewport shows, in eye units (those of the model for an unscaled
  // model transform); 0 when the viewport cannot tell.
  virtual double visibleFieldHeight() const { return 0.0; }
  // The camera in world coordinates; a plan view from +z here, views answer their own.
  virtual OdGeVector3d viewDirectionVector() const;
  virtual OdGeVector3d upDirection() const;
  virtual OdGePoint3d eyePoint() const;
  virtual OdGePoint3d lookAtPoint() const;
  virtual bool projectsInPerspective() const { return false; }
  // The view's perspective applied to or taken off an eye point; false (point unchanged) in a
  // parallel view.
  virtual bool applyPerspectiveTo(OdGePoint3d& point) const {
    (void)point;
    return false;
  }
  virtual bool removePerspectiveFrom(OdGePoint3d& point) const {
    (void)point;
    return false;
  }
  // The identifier of the view; -1 without one.
  virtual OdInt32 viewportTag() const { return -1; }
  // The view's number among the views of its drawing (16 bits); -1 without one.
  virtual OdInt32 viewportNumber() const { return -1; }
  // Pixels per world unit along the device's x and y at a world point, with or without the
  // perspective's shrinking; (0, 0) when the viewport cannot tell.
  virtual void pixelDensityAt(const OdGePoint3d& worldPoint, OdGeFlatPoint& density, bool perspective) const;
  // The front and back clipping of the view: the switches and the distances along the view
  // direction; true when either is on. Neither is on here.
  virtual bool frontBackClipping(bool& frontOn, bool& backOn, double& frontDistance, double& backDistance) const {
    frontOn = backOn = false;
    frontDistance = backDistance = 0.0;
    return false;
  }
  // The view's own factor on linetype scales; 1 here.
  virtual double linetypeScaleFactor() const { return 1.0; }
  // The world size of about a third of a pixel at the world origin; 1 here.
  virtual double pixelScaleAtOrigin() const { return 1.0; }
  // Whether the layer shows in this viewport (it is not frozen in it); every layer does here.
  virtual bool isLayerVisibleHere(OdDbIdStub* layerId) const {
    (void)layerId;
    return true;
  }
  // The viewport's contextual colours, when it has any; null here.
  virtual OdRxObject* viewportObjectRef() const { return nullptr; }
};

ODRX_DEFINE_RTTI_INLINE(OdGiViewport, OdRxObject, OD_T("OdGiViewport"))

using OdGiViewportPtr = OdSmartPtr<OdGiViewport>;
