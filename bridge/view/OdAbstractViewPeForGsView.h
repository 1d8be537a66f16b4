#pragma once
// The abstract view over a graphics view: camera, field, lens, clipping and render mode come from
// the view; what only drawing objects keep (offset, UCS, elevation, clip at eye) has fixed answers.

#include "bridge/view/OdDbViewportDataImpl.h"

class OdAbstractViewPeForGsView : public OdAbstractViewPE {
 public:
  ODRX_DECLARE_MEMBERS(OdAbstractViewPeForGsView);

  OD_VIEW_AREA_OVERRIDES
  OdGePoint3d fetchViewTarget(const OdRxObject* obj) const override;
  OdGeVector3d fetchViewDirection(const OdRxObject* obj) const override;
  OdGeVector3d fetchUpVector(const OdRxObject* obj) const override;
  double fetchFieldWidth(const OdRxObject* obj) const override;
  double fetchFieldHeight(const OdRxObject* obj) const override;
  bool usesPerspectiveProjection(const OdRxObject* obj) const override;
  OdGeFlatVector fetchViewOffset(const OdRxObject*) const override { return OdGeFlatVector(0.0, 0.0); }
  double fetchViewTwist(const OdRxObject* obj) const override;
  void applyViewFrom(OdRxObject* dest, const OdRxObject* source) const override;
  void placeView(OdRxObject* obj, const OdGePoint3d& target, const OdGeVector3d& direction,
                 const OdGeVector3d& upVector, double fieldWidth, double fieldHeight, bool perspective,
                 const OdGeFlatVector& offset) const override;
  void assignLensLength(OdRxObject* obj, double lensLength) const override;
  double fetchLensLength(const OdRxObject* obj) const override;
  bool frontClippingEnabled(const OdRxObject* obj) const override;
  void enableFrontClipping(OdRxObject* obj, bool on) const override;
  bool backClippingEnabled(const OdRxObject* obj) const override;
  void enableBackClipping(OdRxObject* obj, bool on) const override;
  bool frontClipAtEyeEnabled(const OdRxObject*) const override { return false; }
  void enableFrontClipAtEye(OdRxObject*, bool) const override {}
  double fetchFrontClipDistance(const OdRxObject* obj) const override;
  void assignFrontClipDistance(OdRxObject* obj, double distance) const override;
  double fetchBackClipDistance(const OdRxObject* obj) const override;
  void assignBackClipDistance(OdRxObject* obj, double distance) const override;
  void assignRenderMode(OdRxObject* obj, int mode) const override;
  int fetchRenderMode(const OdRxObject* obj) const override;
  void assignVisualStyleId(OdRxObject* obj, const OdDbObjectId& id) const override;
  OdDbObjectId fetchVisualStyleId(const OdRxObject* obj) const override;
  void collectFrozenLayers(const OdRxObject*, OdArray<OdDbObjectId>&) const override {}
  void assignFrozenLayers(OdRxObject* obj, const OdArray<OdDbObjectId>& layers) const override;
  bool carriesUcs(const OdRxObject*) const override { return false; }
  int orthoUcsKind(const OdRxObject*, OdDbDatabase*) const override { return 0; }
  void assignUcsAxes(OdRxObject*, const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&) const override {}
  bool assignNamedUcs(OdRxObject*, const OdDbObjectId&) const override { return false; }
  bool assignOrthoUcs(OdRxObject*, int, OdDbDatabase*) const override { return false; }
  OdDbObjectId fetchNamedUcsId(const OdRxObject*) const override { return OdDbObjectId(); }
  void fetchUcsAxes(const OdRxObject* obj, OdGePoint3d& origin, OdGeVector3d& xAxis,
                    OdGeVector3d& yAxis) const override;
  double fetchViewElevation(const OdRxObject*) const override { return 0.0; }
  void assignViewElevation(OdRxObject*, double) const override {}
  bool computeViewExtents(const OdRxObject* obj, OdGeBoundBlock3d& box) const override;
  bool computeExtentsWithViewports(const OdRxObject* obj, OdGeBoundBlock3d& box) const override;
  OdGeMatrix3d worldToEyeTransform(const OdRxObject* obj) const override;
  OdDbObjectPtr fetchPlotSettingsObject(const OdRxObject*, int) const override;
};
