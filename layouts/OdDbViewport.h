#pragma once
// A viewport entity: a rectangle on a paper layout through which the model is shown, with its own
// view, UCS, drawing aids, frozen layers and shading. The data live in OdDbViewportImpl.

#include "database/entity/OdDbAnnotationScale.h"
#include "database/object/OdDbClassGlue.h"
#include "database/entity/OdDbEntity.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/flat/OdGeFlatVector.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/strings/OdString.h"

class OdDbViewport;
class OdGiToneOperatorParameters;
class OdGiDrawableTraits;
class OdGiWorldDraw;
class OdGeExtents3d;
class OdGeMatrix3d;
class OdGsView;
using OdDbViewportPtr = OdSmartPtr<OdDbViewport>;

class OdDbViewport : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbViewport);

  // Status flag bits.
  enum StatusFlags : OdUInt32 {
    kPerspective = 0x1,
    kFrontClip = 0x2,
    kBackClip = 0x4,
    kUcsFollow = 0x8,
    kFrontClipNotAtEye = 0x10,
    kUcsIconVisible = 0x20,
    kUcsIconAtOrigin = 0x40,
    kFastZoom = 0x80,
    kSnap = 0x100,
    kGrid = 0x200,
    kIsoSnap = 0x400,
    kHiddenPlot = 0x800,
    kDisplayLocked = 0x4000,
    kNewViewportBit = 0x8000,
    kNonRectClip = 0x10000,
    kOff = 0x20000,
    kGridBeyondLimits = 0x40000,
    kAdaptiveGrid = 0x80000,
    kGridSubdivision = 0x100000,
    kGridFollowsWorkplane = 0x200000,
    kDefaultStatus = 0x88060
  };

  // Through the registered class (OdError 254 when it is not registered).
  static OdDbViewportPtr createObject();

  // Paper-space rectangle. Width and height must be above 1e-10 (OdError 5, nothing changes).
  OdGePoint3d fetchCenterPoint() const;
  void setCenterPointValue(const OdGePoint3d& center);
  double fetchWidth() const;
  void setWidthValue(double width);
  double fetchHeight() const;
  void setHeightValue(double height);

  // View.
  OdGePoint3d fetchViewTarget() const;
  void setViewTargetValue(const OdGePoint3d& target);
  OdGeVector3d fetchViewDirection() const;
  void setViewDirectionValue(const OdGeVector3d& direction);
  double fetchViewHeight() const;
  // Above 1e-10, else OdError 5.
  void setViewHeightValue(double viewHeight);
  OdGeFlatPoint fetchViewCenter() const;
  void setViewCenterValue(const OdGeFlatPoint& center);
  double fetchTwistAngle() const;
  void setTwistAngleValue(double angle);
  double fetchLensLength() const;
  void setLensLengthValue(double length);
  double fetchFrontClipDistance() const;
  void setFrontClipDistanceValue(double distance);
  double fetchBackClipDistance() const;
  void setBackClipDistanceValue(double distance);

  // Status flags.
  bool perspectiveFlag() const;
  void setPerspectiveFlag();
  void clearPerspectiveFlag();
  bool frontClipFlag() const;
  void setFrontClipFlag();
  void clearFrontClipFlag();
  bool backClipFlag() const;
  void setBackClipFlag();
  void clearBackClipFlag();
  // True while bit 0x10 is clear.
  bool frontClipAtEyeFlag() const;
  void setFrontClipAtEye();
  void clearFrontClipAtEye();
  bool ucsFollowFlag() const;
  void setUcsFollowFlag();
  void clearUcsFollowFlag();
  bool ucsIconVisibleFlag() const;
  void setUcsIconVisibleFlag();
  void clearUcsIconVisibleFlag();
  bool ucsIconAtOriginFlag() const;
  void setUcsIconAtOriginFlag();
  void clearUcsIconAtOriginFlag();
  void setFastZoomFlag();
  void clearFastZoomFlag();
  bool snapFlag() const;
  void setSnapFlag();
  void clearSnapFlag();
  bool gridFlag() const;
  void setGridFlag();
  void clearGridFlag();
  bool isoSnapFlag() const;
  void setIsoSnapFlag();
  void clearIsoSnapFlag();
  bool hiddenPlotFlag() const;
  void setHiddenPlotFlag();
  void clearHiddenPlotFlag();
  // True while bit 0x40000 is clear; true clears it.
  bool gridBoundToLimitsFlag() const;
  void setGridBoundToLimits(bool bound);
  bool adaptiveGridFlag() const;
  void setAdaptiveGrid(bool adaptive);
  // True while bit 0x100000 is clear; true clears it.
  bool gridSubdivisionRestrictedFlag() const;
  void setGridSubdivisionRestricted(bool restricted);
  bool gridFollowsWorkplaneFlag() const;
  void setGridFollowsWorkplane(bool follows);
  bool nonRectClipFlag() const;
  // The whole status word (bits not listed above kept as read).
  OdUInt32 fetchStatusFlags() const;

  // Drawing aids.
  OdInt16 fetchCircleZoomPercent() const;
  void setCircleZoomPercentValue(OdInt16 percent);
  double fetchSnapAngle() const;
  void setSnapAngleValue(double angle);
  OdGeFlatPoint fetchSnapBase() const;
  void setSnapBaseValue(const OdGeFlatPoint& base);
  OdGeFlatVector fetchSnapIncrements() const;
  // Nothing happens, without error, when either component is below 1e-13.
  void setSnapIncrementsValue(const OdGeFlatVector& increments);
  OdInt16 fetchSnapIsoPair() const;
  void setSnapIsoPairValue(OdInt16 pair);
  OdGeFlatVector fetchGridIncrements() const;
  void setGridIncrementsValue(const OdGeFlatVector& increments);
  OdInt16 fetchGridMajor() const;
  void setGridMajorValue(OdInt16 gridMajor);

  // Plot and shading.
  OdString fetchPlotStyleSheet() const;
  void setPlotStyleSheetValue(const OdString& name);
  OdUInt8 fetchRenderMode() const;
  // A value above 6 is stored as 0.
  void setRenderModeChecked(int renderMode);
  OdInt16 fetchShadePlotMode() const;
  void setShadePlotModeValue(OdInt16 mode);
  OdDbObjectId fetchShadePlotId() const;
  void setShadePlotModeAndId(OdInt16 mode, const OdDbObjectId& shadePlotId);
  OdDbObjectId fetchVisualStyleId() const;
  // True for a wireframe shade plot (by render mode, render settings or visual style kind).
  bool shadePlotIsWireframe() const;
  bool shadePlotIsShaded() const;

  // UCS.
  void fetchUcs(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const;
  // Axes are normalised and must be perpendicular (OdError 148); clears base and named UCS and
  // the ortho type.
  void setUcsValue(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis);
  void setUcsFromRecord(const OdDbObjectId& ucsRecordId);
  // The base UCS id stored.
  OdDbObjectId setUcsFromOrthoType(int orthoType, OdDbDatabase* database);
  bool ucsOrthoType(int& outType, OdDbDatabase* database) const;
  double fetchUcsElevation() const;
  void setUcsElevationValue(double elevation);
  bool ucsPerViewportFlag() const;
  void setUcsPerViewportValue(bool perViewport);

  // Scales.
  double fetchCustomScale() const;
  // Above 1e-10, else OdError 5.
  void setCustomScaleValue(double scale);
  // 1 for a ratio that is no standard one.
  int fetchStandardScale() const;
  // 0 zooms to extents; 1 or unknown codes: OdError 5.
  void setStandardScaleValue(int code);

  // On and off, numbers.
  void switchOn();
  void switchOff();
  bool isOnAndVisible() const;
  int fetchNumberUnlessOff() const;
  // 1-based position in the owning layout's viewport list; -1 when not listed.
  int fetchViewportNumber(bool skipErased) const;
  int fetchActiveOrder() const;
  bool isOverallViewport() const;
  OdDbObjectId owningLayoutId() const;

  // Frozen layers.
  bool isLayerFrozenHere(const OdDbObjectId& layerId) const;
  // Appends the listed ids that are not erased or missing.
  void fetchFrozenLayers(OdArray<OdDbObjectId>& outIds) const;
  void freezeLayers(const OdArray<OdDbObjectId>& layerIds);
  void thawAllLayers();

  // Annotation scale; null when not in a database or none is set.
  OdSmartPtr<OdDbAnnotationScale> fetchAnnotationScale() const;
  // 5 when the scale list holds no scale of that name.
  OdResult setAnnotationScale(const OdDbAnnotationScale* scale);

  void fetchToneOperatorParameters(OdGiToneOperatorParameters& out) const;

  // Sun: OdError 122 when not in a database.
  OdDbObjectId fetchSunId() const;
  OdDbObjectId setSunObject(OdDbObject* sun);

  // Clip entity; a non-null id sets bit 0x10000.
  OdDbObjectId fetchNonRectClipEntityId() const;
  void setNonRectClipEntityId(const OdDbObjectId& clipEntityId);

  // Transient link to the graphics view showing the viewport; needs read access only.
  OdGsView* fetchGsView() const;
  void attachGsView(OdGsView* view) const;

  // Through the hook the view extensions install; OdError_NotThatKindOfClass without one.
  void zoomToExtents();

  // The database of an object given as an OdRxObject; OdError_NotThatKindOfClass for another
  // class, null stays null.
  static OdDbDatabase* databaseFromObject(OdRxObject* object);

  // Drawing, notifications and transformation (OdDbViewportDraw.cpp).
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  void beforeCloseHook() override;
  // Erase and modification of the clip entity.
  void notificationHookB(const OdDbObject* object, bool erased) override;
  void notificationHookE(const OdDbObject* object) override;
  OdResult geometricExtents(OdGeExtents3d& extents) const override;
  OdResult transformBy(const OdGeMatrix3d& xform);
  // Keeping the database UCS in step with the viewport that is current.
  static void syncPaperSpaceUcs(OdDbViewport* viewport);
  static void syncModelSpaceUcs(OdDbViewport* viewport, bool skipFollow);
  // Mask of what keeps the overall viewport from a plan view: 1 direction or twist, 2 render
  // mode, 4 perspective.
  static int nonPlanSettings(const OdDbViewport* viewport);
  static void resetToPlan(OdDbViewport* viewport, int mask);

  // Overrides.
  OdResult eraseRequestHook(bool erasing) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;
  // Snap and grid increments 10 for a metric drawing, else 0.5; OdError 122 without a database.
  void applyClassDefaults(OdDbDatabase* database, bool doSubents) override;

 protected:
  ~OdDbViewport() override = default;
};

// "CANNOSCALE" in paper space, for the database's layout hooks: the annotation scale of the current
// layout's current viewport, and handing it a new one (the viewport's answer ignored). False when the
// layout has no current viewport that opens.
bool odDbCurrentViewportAnnotationScale(OdDbDatabase* database, OdRxObjectPtr& scale);
bool odDbSetCurrentViewportAnnotationScale(OdDbDatabase* database, const OdDbAnnotationScale* scale);

// Fits a viewport's view to what it shows; the view extensions of the layer above install it.
using OdDbViewportZoomHook = void (*)(OdDbViewport* viewport);
void setViewportZoomHook(OdDbViewportZoomHook hook);

// The hard-pointer forms of the counted id arrays (database/OdDbIdBufferIdArrays.h has the soft
// ones): erased and missing ids are left out when writing to a file.
void writeLiveIdArrayHard(OdDbDwgFiler* filer, const OdArray<OdDbObjectId>& ids);
void readIdArrayHard(OdDbDwgFiler* filer, OdArray<OdDbObjectId>& ids);
