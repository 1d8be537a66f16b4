#pragma once
// The three drawing-object implementations of the abstract viewport data: the viewport entity, and
// over the shared view record base the viewport record and the view record.

#include "bridge/view/OdDbAbstractViewportData.h"

// The override lists the drawing-object implementations share.
// clang-format off
#define OD_VIEW_AREA_OVERRIDES \
  OdGeFlatPoint deviceAreaLowerLeft(const OdRxObject* obj) const override; \
  OdGeFlatPoint deviceAreaUpperRight(const OdRxObject* obj) const override; \
  void assignDeviceArea(OdRxObject* obj, const OdGeFlatPoint& lowerLeft, const OdGeFlatPoint& upperRight) const override;
// clang-format on

// clang-format off
#define OD_DB_VIEW_CAMERA_OVERRIDES \
  OdGePoint3d fetchViewTarget(const OdRxObject* obj) const override; \
  OdGeVector3d fetchViewDirection(const OdRxObject* obj) const override; \
  OdGeVector3d fetchUpVector(const OdRxObject* obj) const override; \
  double fetchFieldWidth(const OdRxObject* obj) const override; \
  double fetchFieldHeight(const OdRxObject* obj) const override; \
  bool usesPerspectiveProjection(const OdRxObject* obj) const override; \
  OdGeFlatVector fetchViewOffset(const OdRxObject* obj) const override; \
  double fetchViewTwist(const OdRxObject* obj) const override; \
  void applyViewFrom(OdRxObject* dest, const OdRxObject* source) const override; \
  void placeView(OdRxObject* obj, const OdGePoint3d& target, const OdGeVector3d& direction, const OdGeVector3d& upVector, \
                 double fieldWidth, double fieldHeight, bool perspective, const OdGeFlatVector& offset) const override; \
  void assignLensLength(OdRxObject* obj, double lensLength) const override; \
  double fetchLensLength(const OdRxObject* obj) const override; \
  bool frontClippingEnabled(const OdRxObject* obj) const override; \
  void enableFrontClipping(OdRxObject* obj, bool on) const override; \
  bool backClippingEnabled(const OdRxObject* obj) const override; \
  void enableBackClipping(OdRxObject* obj, bool on) const override; \
  bool frontClipAtEyeEnabled(const OdRxObject* obj) const override; \
  void enableFrontClipAtEye(OdRxObject* obj, bool on) const override; \
  double fetchFrontClipDistance(const OdRxObject* obj) const override; \
  void assignFrontClipDistance(OdRxObject* obj, double distance) const override; \
  double fetchBackClipDistance(const OdRxObject* obj) const override; \
  void assignBackClipDistance(OdRxObject* obj, double distance) const override; \
  void assignRenderMode(OdRxObject* obj, int mode) const override; \
  int fetchRenderMode(const OdRxObject* obj) const override; \
  void assignVisualStyleId(OdRxObject* obj, const OdDbObjectId& id) const override; \
  OdDbObjectId fetchVisualStyleId(const OdRxObject* obj) const override; \
  void collectFrozenLayers(const OdRxObject* obj, OdArray<OdDbObjectId>& out) const override; \
  void assignFrozenLayers(OdRxObject* obj, const OdArray<OdDbObjectId>& layers) const override; \
  bool carriesUcs(const OdRxObject* obj) const override; \
  int orthoUcsKind(const OdRxObject* obj, OdDbDatabase* database) const override; \
  void assignUcsAxes(OdRxObject* obj, const OdGePoint3d& origin, const OdGeVector3d& xAxis, \
                     const OdGeVector3d& yAxis) const override; \
  bool assignNamedUcs(OdRxObject* obj, const OdDbObjectId& ucsId) const override; \
  bool assignOrthoUcs(OdRxObject* obj, int kind, OdDbDatabase* database) const override; \
  OdDbObjectId fetchNamedUcsId(const OdRxObject* obj) const override; \
  void fetchUcsAxes(const OdRxObject* obj, OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const override; \
  double fetchViewElevation(const OdRxObject* obj) const override; \
  void assignViewElevation(OdRxObject* obj, double elevation) const override;
// clang-format on

// clang-format off
#define OD_DB_DRAFTING_AID_OVERRIDES \
  bool ucsStoredWithView(const OdRxObject* obj) const override; \
  void assignUcsStoredWithView(OdRxObject* obj, bool value) const override; \
  bool ucsFollowEnabled(const OdRxObject* obj) const override; \
  void enableUcsFollow(OdRxObject* obj, bool value) const override; \
  OdUInt16 fetchCircleSides(const OdRxObject* obj) const override; \
  void assignCircleSides(OdRxObject* obj, OdUInt16 value) const override; \
  bool gridEnabled(const OdRxObject* obj) const override; \
  void enableGrid(OdRxObject* obj, bool value) const override; \
  OdGeFlatVector fetchGridSpacing(const OdRxObject* obj) const override; \
  void assignGridSpacing(OdRxObject* obj, const OdGeFlatVector& value) const override; \
  bool gridLimitedToDrawingLimits(const OdRxObject* obj) const override; \
  void limitGridToDrawingLimits(OdRxObject* obj, bool value) const override; \
  bool gridIsAdaptive(const OdRxObject* obj) const override; \
  void makeGridAdaptive(OdRxObject* obj, bool value) const override; \
  bool gridSubdivisionLimited(const OdRxObject* obj) const override; \
  void limitGridSubdivision(OdRxObject* obj, bool value) const override; \
  bool gridFollowsWorkplane(const OdRxObject* obj) const override; \
  void makeGridFollowWorkplane(OdRxObject* obj, bool value) const override; \
  OdUInt16 fetchGridMajorLines(const OdRxObject* obj) const override; \
  void assignGridMajorLines(OdRxObject* obj, OdUInt16 value) const override; \
  bool ucsIconShown(const OdRxObject* obj) const override; \
  void showUcsIcon(OdRxObject* obj, bool value) const override; \
  bool ucsIconAtUcsOrigin(const OdRxObject* obj) const override; \
  void placeUcsIconAtUcsOrigin(OdRxObject* obj, bool value) const override; \
  bool snapEnabled(const OdRxObject* obj) const override; \
  void enableSnap(OdRxObject* obj, bool value) const override; \
  bool snapIsIsometric(const OdRxObject* obj) const override; \
  void makeSnapIsometric(OdRxObject* obj, bool value) const override; \
  double fetchSnapAngle(const OdRxObject* obj) const override; \
  void assignSnapAngle(OdRxObject* obj, double value) const override; \
  OdGeFlatPoint fetchSnapBase(const OdRxObject* obj) const override; \
  void assignSnapBase(OdRxObject* obj, const OdGeFlatPoint& value) const override; \
  OdGeFlatVector fetchSnapSpacing(const OdRxObject* obj) const override; \
  void assignSnapSpacing(OdRxObject* obj, const OdGeFlatVector& value) const override; \
  OdInt16 fetchIsoPlane(const OdRxObject* obj) const override; \
  void assignIsoPlane(OdRxObject* obj, OdInt16 value) const override; \
  OdGsView* linkedGsView(const OdRxObject* obj) const override; \
  void linkGsView(OdRxObject* obj, OdGsView* view) const override;
// clang-format on

class OdDbAbstractViewportDataForDbViewport : public OdDbAbstractViewportData {
 public:
  ODRX_DECLARE_MEMBERS(OdDbAbstractViewportDataForDbViewport);

  OD_VIEW_AREA_OVERRIDES
  OD_DB_VIEW_CAMERA_OVERRIDES
  bool computeViewExtents(const OdRxObject* obj, OdGeBoundBlock3d& box) const override;
  bool computeExtentsWithViewports(const OdRxObject* obj, OdGeBoundBlock3d& box) const override;
  OdDbObjectPtr fetchPlotSettingsObject(const OdRxObject* obj, int openMode) const override;

  OD_DB_DRAFTING_AID_OVERRIDES
};

// What the viewport and view records share: their camera, clipping, shading and UCS.
class OdDbAbstractViewportDataForAbstractViewTabRec : public OdDbAbstractViewportData {
 public:
  ODRX_DECLARE_MEMBERS(OdDbAbstractViewportDataForAbstractViewTabRec);

  OD_DB_VIEW_CAMERA_OVERRIDES
  bool computeExtentsWithViewports(const OdRxObject* obj, OdGeBoundBlock3d& box) const override;
};

class OdDbAbstractViewportDataForDbVpTabRec : public OdDbAbstractViewportDataForAbstractViewTabRec {
 public:
  ODRX_DECLARE_MEMBERS(OdDbAbstractViewportDataForDbVpTabRec);

  OD_VIEW_AREA_OVERRIDES
  bool computeViewExtents(const OdRxObject* obj, OdGeBoundBlock3d& box) const override;
  OdDbObjectPtr fetchPlotSettingsObject(const OdRxObject* obj, int openMode) const override;
  OdDbObjectId fetchNamedUcsId(const OdRxObject* obj) const override;
  void fetchUcsAxes(const OdRxObject* obj, OdGePoint3d& origin, OdGeVector3d& xAxis,
                    OdGeVector3d& yAxis) const override;
  double fetchViewElevation(const OdRxObject* obj) const override;

  OD_DB_DRAFTING_AID_OVERRIDES
};

class OdDbAbstractViewportDataForDbViewTabRec : public OdDbAbstractViewportDataForAbstractViewTabRec {
 public:
  ODRX_DECLARE_MEMBERS(OdDbAbstractViewportDataForDbViewTabRec);

  OD_VIEW_AREA_OVERRIDES
  bool carriesUcs(const OdRxObject* obj) const override;
  int orthoUcsKind(const OdRxObject* obj, OdDbDatabase* database) const override;
  OdDbObjectId fetchNamedUcsId(const OdRxObject* obj) const override;
  void fetchUcsAxes(const OdRxObject* obj, OdGePoint3d& origin, OdGeVector3d& xAxis,
                    OdGeVector3d& yAxis) const override;
  bool computeViewExtents(const OdRxObject* obj, OdGeBoundBlock3d& box) const override;
  OdDbObjectPtr fetchPlotSettingsObject(const OdRxObject* obj, int openMode) const override;

  bool ucsStoredWithView(const OdRxObject* obj) const override;
  void assignUcsStoredWithView(OdRxObject* obj, bool value) const override;
  bool ucsFollowEnabled(const OdRxObject*) const override { return false; }
  void enableUcsFollow(OdRxObject*, bool) const override {}
  OdUInt16 fetchCircleSides(const OdRxObject*) const override { return 100; }
  void assignCircleSides(OdRxObject*, OdUInt16) const override {}
  bool gridEnabled(const OdRxObject*) const override { return false; }
  void enableGrid(OdRxObject*, bool) const override {}
  OdGeFlatVector fetchGridSpacing(const OdRxObject*) const override { return OdGeFlatVector(0.0, 0.0); }
  void assignGridSpacing(OdRxObject*, const OdGeFlatVector&) const override {}
  bool gridLimitedToDrawingLimits(const OdRxObject*) const override { return true; }
  void limitGridToDrawingLimits(OdRxObject*, bool) const override {}
  bool gridIsAdaptive(const OdRxObject*) const override { return true; }
  void makeGridAdaptive(OdRxObject*, bool) const override {}
  bool gridSubdivisionLimited(const OdRxObject*) const override { return true; }
  void limitGridSubdivision(OdRxObject*, bool) const override {}
  bool gridFollowsWorkplane(const OdRxObject*) const override { return false; }
  void makeGridFollowWorkplane(OdRxObject*, bool) const override {}
  OdUInt16 fetchGridMajorLines(const OdRxObject*) const override { return 5; }
  void assignGridMajorLines(OdRxObject*, OdUInt16) const override {}
  bool ucsIconShown(const OdRxObject*) const override { return true; }
  void showUcsIcon(OdRxObject*, bool) const override {}
  bool ucsIconAtUcsOrigin(const OdRxObject*) const override { return true; }
  void placeUcsIconAtUcsOrigin(OdRxObject*, bool) const override {}
  bool snapEnabled(const OdRxObject*) const override { return false; }
  void enableSnap(OdRxObject*, bool) const override {}
  bool snapIsIsometric(const OdRxObject*) const override { return false; }
  void makeSnapIsometric(OdRxObject*, bool) const override {}
  double fetchSnapAngle(const OdRxObject*) const override { return 0.0; }
  void assignSnapAngle(OdRxObject*, double) const override {}
  OdGeFlatPoint fetchSnapBase(const OdRxObject*) const override { return OdGeFlatPoint(0.0, 0.0); }
  void assignSnapBase(OdRxObject*, const OdGeFlatPoint&) const override {}
  OdGeFlatVector fetchSnapSpacing(const OdRxObject*) const override { return OdGeFlatVector(1.0, 1.0); }
  void assignSnapSpacing(OdRxObject*, const OdGeFlatVector&) const override {}
  OdInt16 fetchIsoPlane(const OdRxObject*) const override { return 0; }
  void assignIsoPlane(OdRxObject*, OdInt16) const override {}
  OdGsView* linkedGsView(const OdRxObject*) const override { return nullptr; }
  void linkGsView(OdRxObject*, OdGsView*) const override {}
};
