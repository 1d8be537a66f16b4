/*
 * Answers viewport queries from constants and adds no fields, so calls may come in any order and
 * leave nothing behind. The view direction is the one answer computed from others, the eye and
 * look-at points.
 */
#pragma once
// A viewport of fixed answers for callers that have none to give: the identity transforms, a plan
// view from the origin toward +z, device corners (0, 0) and (100, 100), no clipping, no identifier.

#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiViewport.h"

// The base is a parameter, so the same answers can sit on top of a class derived from
// OdGiViewport; its virtuals must match the signatures marked override here.
template <class TViewport = OdGiViewport>
class OdGiDummyViewport : public TViewport {
 public:
  OdGeMatrix3d modelToEyeMatrix() const override { return OdGeMatrix3d(); }
  OdGeMatrix3d eyeToModelMatrix() const override { return OdGeMatrix3d(); }
  OdGeMatrix3d worldToEyeMatrix() const override { return OdGeMatrix3d(); }
  OdGeMatrix3d eyeToWorldMatrix() const override { return OdGeMatrix3d(); }
  bool projectsInPerspective() const override { return false; }
  // The point stays untouched, and false agrees with projectsInPerspective().
  bool applyPerspectiveTo(OdGePoint3d&) const override { return false; }
  bool removePerspectiveFrom(OdGePoint3d&) const override { return false; }
  // The outputs are left as given.
  void pixelDensityAt(const OdGePoint3d&, OdGeFlatPoint&, bool) const override {}
  OdGePoint3d eyePoint() const override { return OdGePoint3d(0, 0, 0); }
  OdGePoint3d lookAtPoint() const override { return OdGePoint3d(0, 0, 1); }
  OdGeVector3d upDirection() const override { return OdGeVector3d(0, 1, 0); }
  // Calls the virtual points, so overriding either one also turns this vector; here (0, 0, 1) -
  // (0, 0, 0) gives (0, 0, 1).
  OdGeVector3d viewDirectionVector() const override { return lookAtPoint() - eyePoint(); }
  OdInt32 viewportTag() const override { return -1; }
  OdInt32 viewportNumber() const override { return -1; }
  void deviceCorners(OdGeFlatPoint& lowerLeft, OdGeFlatPoint& upperRight) const override {
    lowerLeft = OdGeFlatPoint(0, 0);
    upperRight = OdGeFlatPoint(100, 100);
  }
  // All four outputs are written even though the result is false.
  bool frontBackClipping(bool& frontOn, bool& backOn, double& frontDistance, double& backDistance) const override {
    frontOn = backOn = false;
    frontDistance = backDistance = 0.0;
    return false;
  }
  double linetypeScaleFactor() const override { return 1.0; }
  double pixelScaleAtOrigin() const override { return 1.0; }
  // The layer is ignored, so null also gives true.
  bool isLayerVisibleHere(OdDbIdStub*) const override { return true; }
  OdRxObject* viewportObjectRef() const override { return nullptr; }
};
