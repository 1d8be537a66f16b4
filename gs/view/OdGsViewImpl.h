#pragma once
// A view of a device: its place on the device, its camera and the transforms from world to
// device coordinates, clipping, lineweights, frozen layers and its root drawables. It never draws;
// it records what is invalid and the device's update loop lets the invalid views update.

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "gs/OdGsClientViewInfo.h"
#include "gs/OdGsDCRect.h"
#include "gs/OdGsModule.h"
#include "gs/OdGsView.h"
#include "gs/model/OdGsBaseModel.h"
#include "runtime/containers/OdSmartPtr.h"

class OdGsBaseVectorizeDevice;
class OdGsProperties;
class OdGiVisualStyle;
class OdGiContext;
class OdDbIdStub;
class SelectionReactor;
class OdGsCullingVolume;
struct OdGsCullingPrimitive;
class OdGeBoundBlock3d;
class OdGsBaseVectorizer;
class OdGsContainerNode;
class OdGiPathNode;
class OdGiIndirectEntityAccessor;
class OdGiRasterImage;

// One root drawable of a view with the model that caches it.
// What a host lets a view treat in a given test (kind 6: a hit of a selection).
class OdGsViewDrawableFilter {
 public:
  virtual ~OdGsViewDrawableFilter() = default;
  virtual bool acceptsDrawable(const OdGiDrawable* drawable, OdInt32 testKind) const = 0;
};

struct OdGsViewDrawableEntry {
  OdDbIdStub* drawableId = nullptr;  // database-resident drawables
  OdSmartPtr<OdGiDrawable> drawable;  // any other drawable
  OdSmartPtr<OdGsBaseModel> model;  // null: drawn without cache
  OdGeExtents3d extents;
  // A database-resident drawable's root container counts one use by this entry's view; the
  // container itself is looked up in the model, so one that went is never reached.
  mutable bool countsRootUse = false;
};

class OdGsViewImpl : public OdGsView {
 public:
  ODRX_DECLARE_MEMBERS(OdGsViewImpl);
  // The view a caller gets by the class's name: one that draws with its own vectorizer.
  static OdRxObjectPtr pseudoConstructor();

  // State flags.
  enum : OdUInt32 {
    kInvalid = 0x1,
    kRegenPending = 0x2,
    kBorderShown = 0x4,
    kFrontClip = 0x8,
    kBackClip = 0x10,
    kPerspective = 0x20,
    kDisplaySuppressed = 0x40,
    kEyeToWorldCached = 0x200,
    kWorldToEyeCached = 0x400,
    kWorldToDeviceCached = 0x800,
    kClearModeZero = 0x80,
    kClearModeOne = 0x100,
    kSelectsByFilter = 0x1000,  // a selection takes the drawables the filter accepts as hit
    kSelecting = 0x2000
  };
  // The test kind of a selection hit, as the drawable filter is asked it.
  static constexpr OdInt32 kSelectionHitTest = 6;

  OdGsViewImpl();
  ~OdGsViewImpl() override;

  // Device binding.
  OdGsBaseVectorizeDevice* owningDevice() const { return m_device; }
  virtual void attachToDevice(OdGsBaseVectorizeDevice* device, const OdGsClientViewInfo* info);
  // The device is going away while the view may live on.
  void forgetDevice() { m_device = nullptr; }
  // The module that made the view; held so that it outlives the view.
  OdGsModule* module() const { return m_module.get(); }
  void bindModule(OdGsModule* module) { m_module.replaceWith(module); }
  OdInt32 viewportId() const { return m_viewportId; }
  // Same device, and the same viewport id or (flag 0x4) this view stands in the place of the
  // device's first primary view.
  bool isSameViewAs(const OdGsView* other) const override;

  // The view's local viewport id in the model, cached for the model asked last.
  OdInt32 localViewportIdIn(OdGsBaseModel* model) const;
  // A registry that gave this view an id; it takes the id back when the view is destroyed.
  void holdLocalIds(OdGsBaseModelLocalIds* ids) const;
  void releaseLocalIds();
  const OdGsClientViewInfo& viewInformation() const { return m_info; }
  virtual OdGiContext* drawingContext() const { return nullptr; }
  // The entity accessor the view's drawing context offers; null without one.
  OdGiIndirectEntityAccessor* indirectEntityAccessor() const { return m_entityAccessor; }
  virtual void assignDrawingContext(OdGiContext* context) { (void)context; }

  // The view's mirror of what its viewport refers to (background, visual style, ...): made on
  // first use through its class, then brought up to date for the kinds asked. False when the view
  // has no viewport properties.
  bool updateViewportProperties(OdUInt32 kinds);
  OdSmartPtr<OdGsProperties> viewportProperties() const;
  OdSmartPtr<OdGsProperties> viewportPropertiesOfKind(OdUInt32 kind) const;
  // The visual style the vectorizer hands over replaces the stored one; nothing is read.
  void storeVisualStyle(const OdGiVisualStyle* style);
  // False without a visual style.
  bool copyVisualStyleInto(OdGiVisualStyle& container) const;
  // The object the background or visual style sub-properties read from: when the view has them,
  // they are brought up to date from the object the id opens; nothing without them.
  void assignBackgroundById(OdDbIdStub* id);
  void assignVisualStyleById(OdDbIdStub* id);
  // The object those sub-properties are bound to; null without them or when bound by pointer.
  OdDbIdStub* backgroundId() const;
  OdDbIdStub* visualStyleId() const;
  // A picture of a device rectangle: the views of devices that keep their pixels make it; the base
  // view raises OdError 3.
  virtual void snapshotImage(OdSmartPtr<OdGiRasterImage>& image, const OdGsDCRect& area);

  // Placement on the device.
  void placeOutputRect(double x0, double y0, double x1, double y1);
  void placeViewportFromInts(const OdGsDCRect& rect);
  void setAxisReversal(bool xReversed, bool yReversed);
  void placeViewportCorners(const OdGeFlatPoint& lowerLeft, const OdGeFlatPoint& upperRight) override {
    placeNormalizedViewport(lowerLeft, upperRight);
  }
  void placeNormalizedViewport(const OdGeFlatPoint& lowerLeft, const OdGeFlatPoint& upperRight);
  OdGsDCRectDouble outputRect() const { return m_output; }
  OdGsDCRect deviceViewportCorners() const;
  void normalizedViewport(OdGeFlatPoint& lowerLeft, OdGeFlatPoint& upperRight) const;

  // Clip contours in device units; counts must add up to at most the points given.
  void assignClipContours(OdInt32 contourCount, const OdInt32* counts, OdInt32 pointCount, const OdGeFlatPoint* points);
  // The same with whole device points; OdError 9 when the point buffer cannot be sized.
  void assignClipContoursAlt(OdInt32 contourCount, const OdInt32* counts, OdInt32 pointCount,
                             const OdGsDCPoint* points);
  bool containsDevicePoint(const OdGeFlatPoint& point) const;
  const std::vector<OdInt32>& clipContourCounts() const { return m_contourCounts; }
  const std::vector<OdGeFlatPoint>& clipContourPoints() const { return m_contourPoints; }
  // The contours rounded half away from zero; OdError 308 for a coordinate beyond 32 bits.
  void clipContoursInPixels(std::vector<OdInt32>& counts, std::vector<OdGsDCPoint>& points) const;
  // The output rectangle's two corners as they come, rounded half away from zero and saturated.
  void deviceRectangle(OdGsDCPoint& first, OdGsDCPoint& second) const;

  // How the view's area is cleared before it draws: 0 for the views of a sheet's viewports, 1 for
  // the sheet's own view, 2 (any other value) neither; copies of the view's settings carry it.
  void assignClearMode(OdInt32 mode) override;
  OdInt32 clearMode() const;
  // Gives another view this view's camera, placement on the device, clipping, frozen layers,
  // lineweights, linetype scale and display state.
  void copyViewSettingsTo(OdGsViewImpl& other) const;
  // A new view of the device with this view's information record, given this view's settings and
  // (in their order, with their models) its root drawables when asked; null without a device.
  OdSmartPtr<OdGsView> cloneView(bool copySettings, bool copyDrawables) const;
  // Every model of the root drawables drops what it cached of the view's viewport geometry (mask
  // 0x8000); the whole view is then drawn anew.
  void dropViewportGeometryCache();
  // Clears the linetype caches of the vectorizers the view draws with; a plain view has none.
  virtual void clearLinetypeCache() {}

  // Selection by device points: plain views select nothing.
  virtual void selectInView(const OdGeFlatPoint* points, int count, OdInt32 mode, SelectionReactor* reactor) {
    (void)points, (void)count, (void)mode, (void)reactor;
  }
  // The box of the view's drawables in eye coordinates, as a bounds pass measures them; false when
  // they have none (or hardly any size). Plain views measure nothing.
  virtual bool collideInView(OdGeBoundBlock3d& block) {
    (void)block;
    return false;
  }
  // The depth range of the view's drawables along the view direction (eye z); false, the
  // arguments untouched, while the view knows no extents of its drawables.
  bool drawablesExtents(double& farthest, double& nearest) const;
  // What the view's root drawables draw, measured through the view's drawing context (the
  // default one without it) into block, in the view's eye coordinates; false when they draw
  // nothing.
  bool collectViewExtents(OdGeBoundBlock3d& block) const;
  // No view narrows the depth of its scene: the depth row of the eye-to-normalized transform stays
  // the one of the field.
  bool sceneDepthRange(double& farthest, double& nearest) const {
    (void)farthest, (void)nearest;
    return false;
  }
  // The same with whole device points; the view carries kSelecting meanwhile.
  void selectWithDevicePoints(const OdGsDCPoint* points, int count, OdInt32 mode, SelectionReactor* reactor);
  // Hooks a derived view may take; the base view ignores them and answers its two queries false.
  virtual void twoArgumentHook(OdInt32 first, OdInt32 second) { (void)first, (void)second; }
  virtual void noArgumentHookA() {}
  virtual void noArgumentHookB() {}
  virtual bool optionalQueryA() const { return false; }
  virtual void optionalHookA() {}
  virtual bool optionalQueryB() const { return false; }
  virtual void optionalHookB(OdInt32 first, OdInt32 second, OdInt32 third, OdInt32 fourth) {
    (void)first, (void)second, (void)third, (void)fourth;
  }
  virtual void optionalHookC(OdInt32 first, OdInt32 second) { (void)first, (void)second; }
  virtual void optionalHookD() {}

  // The volume of what the camera sees, kept while the device supports culling: a frustum in a
  // perspective view, a block in a parallel one. Rebuilt by every camera change.
  void updateCullingVolume();
  bool hasCullingVolume() const { return !m_culling.isNull(); }
  const OdGsCullingVolume* cullingVolume() const { return m_culling.get(); }
  // True without a volume.
  bool cullingIntersects(const OdGsCullingPrimitive& primitive) const;
  // Inside (2) without a volume.
  int cullingClassify(const OdGsCullingPrimitive& primitive) const;
  void transformCullingVolume(const OdGeMatrix3d& matrix);

  void showBorder(bool shown) override { setFlag(kBorderShown, shown); }
  bool isBorderShown() const { return (m_flags & kBorderShown) != 0; }
  // The border's colour (0x00BBGGRR) and width in pixels.
  void assignBorderStyle(OdUInt32 color, int width) { m_borderColor = color, m_borderWidth = width; }
  void borderStyle(OdUInt32& color, int& width) const { color = m_borderColor, width = m_borderWidth; }
  void suppressDisplay() override { m_flags |= kDisplaySuppressed; }
  void allowDisplay() override { m_flags &= ~kDisplaySuppressed; }
  bool isDisplayAllowed() const override { return (m_flags & kDisplaySuppressed) == 0; }

  // Camera.
  bool placeCamera(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& up, double fieldWidth,
                   double fieldHeight, int projection);
  OdGePoint3d eyePoint() const { return m_position; }
  OdGePoint3d lookAtPoint() const { return m_target; }
  // As given to placeCamera: neither normalized nor made perpendicular.
  OdGeVector3d upDirection() const { return m_up; }
  double focalLength() const { return m_lensLength; }
  void assignFocalLength(double lensLength);
  bool usesPerspective() const { return (m_flags & kPerspective) != 0; }
  double visibleWidth() const;
  double visibleHeight() const;
  // Moves position and target together along the camera's x axis, up vector and view direction.
  void moveCamera(double dx, double dy, double dz);
  void moveCameraByVector(const OdGeVector3d& offset) { moveCamera(offset.x, offset.y, offset.z); }
  void turnAboutViewAxis(double angle);
  void orbitCamera(double aboutX, double aboutUp);
  // As orbitCamera, but the position stays and the target turns about it.
  void pivotCamera(double aboutX, double aboutUp);
  void zoomBy(double factor);

  // Clipping planes.
  void enableNearPlane(bool on);
  bool hasNearPlane() const { return (m_flags & kFrontClip) != 0; }
  void assignNearPlane(double distance);
  double nearPlane() const { return m_frontClip; }
  void enableFarPlane(bool on);
  bool hasFarPlane() const { return (m_flags & kBackClip) != 0; }
  void assignFarPlane(double distance);
  double farPlane() const { return m_backClip; }

  // Transforms.
  const OdGeMatrix3d& eyeToWorldMatrix() const;
  const OdGeMatrix3d& worldToEyeMatrix() const;
  OdGeMatrix3d worldToEyeTransform() const { return worldToEyeMatrix(); }
  OdGeMatrix3d eyeToNormalizedTransform() const;
  OdGeMatrix3d normalizedToDeviceTransform() const;
  OdGeMatrix3d combinedTransform() const;
  OdGeMatrix3d combinedTransformCopy() const { return combinedTransform(); }
  // Whether any drawable is attached with a cache model.
  bool hasCachedDrawables() const { return m_modelDrawableCount > 0; }
  OdGeMatrix3d eyeToDeviceTransform() const;
  // The device rotations by 0, 90, 180 and 270 degrees, shared by every view.
  static const OdGeMatrix3d* axisRotationMatrices();

  // Measures.
  double aspectRatio() const;
  int deviceRotation() const;
  double effectiveFieldWidth() const;
  double effectiveFieldHeight() const;
  double perspectiveDistance() const;
  OdGeMatrix3d perspectiveMatrix() const;
  bool applyPerspective(OdGePoint3d& point) const;
  bool removePerspective(OdGePoint3d& point) const;
  OdGeFlatPoint pixelsPerUnitAt(const OdGePoint3d& point, bool perspectiveAware) const;
  double pixelScaleAtOrigin() const;
  double deviationAt(int kind, const OdGePoint3d& point) const;
  void computeDeviations();
  double deviationFor(int kind, const OdGePoint3d& point, bool recompute) const;
  // The visible field around the target, in eye coordinates.
  void eyeFieldRect(OdGeFlatPoint& lowerLeft, OdGeFlatPoint& upperRight) const;

  // Device rectangles.
  void viewportDeviceCorners(OdGeFlatPoint& first, OdGeFlatPoint& second) const;
  OdGsDCRect deviceBoundingRect() const;
  bool isVisibleOnDevice() const;

  // Lineweights.
  static int lineweightIndex(int lineweight);
  int lineweightToPixels(int lineweight) const;
  double millimetresToPixels(double mm) const { return mm * 100.0 * m_lineweightScale; }
  void setLineweightPixelScale(double scale) override;
  void setLineweightPixelTable(int count, const OdUInt8* widths) override;
  double lineweightPixelScale() const { return m_lineweightScale; }

  void assignLinetypeScaleFactor(double factor);
  double linetypeScaleFactor() const { return m_linetypeScale; }
  // The multiplier a linetype that asks for it is scaled by in place of linetypeScaleFactor.
  void assignAlternateLinetypeScaleFactor(double factor);
  double alternateLinetypeScaleFactor() const { return m_alternateLinetypeScale; }

  // Rendering style and the regeneration kind derived from it. A device's view that cannot draw
  // some styles limits the code before storing it.
  virtual void setRenderingStyle(OdInt32 code);
  // The style a device that draws no shaded faces keeps: styles above 2 as 1, and the hidden-line
  // style 2 only with the device's software hidden-line removal.
  static OdInt32 styleWithoutShading(OdInt32 code, bool softwareHiddenLines) {
    return code > 2 || (code == 2 && !softwareHiddenLines) ? 1 : code;
  }
  OdInt32 renderingStyle() const { return m_renderingStyle; }
  OdInt32 regenerationKind() const { return m_regenKind; }

  // Root drawables.
  void attachDrawable(OdGiDrawable* drawable, OdGsModel* model) override;
  bool detachDrawable(OdGiDrawable* drawable);
  // Moves the last root record of (drawable, model) to directly before the last of (anchor, model);
  // false when either has no record.
  bool moveRootDrawableBefore(OdGiDrawable* drawable, OdGiDrawable* anchor, OdGsBaseModel* model);
  void detachAllDrawables();
  const std::vector<OdGsViewDrawableEntry>& rootDrawables() const { return m_drawables; }
  // The view's entity accessor's answer whether the drawable is of the kind; false without one.
  bool isAccessorKind(const OdGiDrawable* drawable, OdInt32 kind) const;
  OdSmartPtr<OdGiDrawable> openEntryDrawable(const OdGsViewDrawableEntry& entry) const;
  // The cache node of a root drawable entry in its model, made when missing; null for an entry
  // without a model or whose drawable cannot be opened.
  OdGsContainerNode* rootNodeOf(const OdGsViewDrawableEntry& entry) const;
  // Another rendering style while one model's entries are drawn: nothing is invalidated, and the
  // scope puts the view's own style back.
  class RenderingStyleScope {
   public:
    RenderingStyleScope(OdGsViewImpl& view, OdInt32 style);
    ~RenderingStyleScope();
    RenderingStyleScope(const RenderingStyleScope&) = delete;
    RenderingStyleScope& operator=(const RenderingStyleScope&) = delete;

   private:
    OdGsViewImpl& m_view;
    OdInt32 m_style;
    OdInt32 m_regenKind;
  };

  // Layers frozen in this view only.
  void hideLayerInView(OdDbIdStub* layerId);
  void unhideLayerInView(OdDbIdStub* layerId);
  void unhideAllLayersInView();
  bool isLayerNotFrozen(OdDbIdStub* layerId) const;
  // Sorted.
  const std::vector<OdDbIdStub*>& frozenLayersInView() const { return m_frozenLayers; }
  void syncFrozenLayers();

  // Validity.
  void invalidateWholeView();
  // Only the part of the rectangle inside the view reaches the device.
  void invalidateViewRect(const OdGsDCRect& rect);
  // The device's invalid rectangles cut to the view's bounding rectangle; those left empty go.
  std::vector<OdGsDCRect> invalidRectsInView() const;
  void invalidateExtentsRegion(const OdGeExtents3d& extents, int lineweight);
  // The device region of the drawable at the leaf of a path of at most two levels, found among
  // the root drawables by the leaf's parent (or the leaf itself).
  void invalidatePathRegion(const OdGiPathNode& path);
  virtual bool isUpToDate() const;
  void clearInvalidMarks();
  void refreshModelViewRecords();
  virtual void updateView() {}
  // How many of the device's views may be updated at once beside this one, itself counted, when
  // it leads a parallel update; a plain view sets no bound of its own.
  virtual OdUInt32 maxThreadCount() const { return 0xFFFFFFFFu; }
  // The host's filter of drawables, asked per test kind; none by default.
  void setDrawableFilter(std::shared_ptr<const OdGsViewDrawableFilter> filter) { m_drawableFilter = std::move(filter); }
  // Whether the filter accepts the drawable for the test kind; false without a filter.
  bool filterAcceptsDrawable(const OdGiDrawable* drawable, OdInt32 testKind) const {
    return m_drawableFilter && m_drawableFilter->acceptsDrawable(drawable, testKind);
  }
  OdUInt32 stateFlags() const { return m_flags; }
  void setStateFlags(OdUInt32 bits, bool on) { setFlag(bits, on); }

  // The worker index of a vectorizer the node cache lends to its workers: for an update an index of
  // 0 or more, or (negative) the device's next; otherwise 0, the device's count dropped outside a
  // parallel update of its views.
  void assignWorkerIndex(OdGsBaseVectorizer* vectorizer, bool forUpdate, OdInt32 index) const;
  void storeDrawablesExtents(const OdGeExtents3d& extents, bool widen);
  OdGeExtents3d drawablesExtentsCopy() const;
  // Root drawables drawn without a cache are measured only when their extents are asked for: the
  // update that draws them does not need them, and measuring is a second vectorization of all they
  // draw. The measuring spends a budget of the given size, item allowance and ceiling on drawings made
  // through references (a size of 0: none). Storing extents (not widening) drops what is deferred.
  void deferDirectExtents(std::vector<OdGsViewDrawableEntry> entries, std::uint64_t budget, std::uint64_t itemAllowance,
                          std::uint64_t referenceLimit);

 protected:
  void setFlag(OdUInt32 bits, bool on) { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }
  void cameraChanged(OdUInt32 clearedBits);
  // Orbit (the target stays) or pivot (the camera stays).
  void rotateCamera(double aboutX, double aboutUp, bool moveTarget);
  // The eye frame's y and x axes: the up vector made unit and perpendicular to the view
  // direction, so a skewed up vector does not skew the projection.
  void eyeFrameAxes(OdGeVector3d& xAxis, OdGeVector3d& yAxis) const;
  void invalidateModelsForView(OdUInt32 mask);

  OdGsModulePtr m_module;  // first: released last
  OdGsBaseVectorizeDevice* m_device = nullptr;
  OdGsClientViewInfo m_info;
  OdSmartPtr<OdRxObject> m_viewportProperties;
  // Accessors are process-wide static objects: a plain pointer.
  OdGiIndirectEntityAccessor* m_entityAccessor = nullptr;
  OdInt32 m_viewportId = 0;
  OdUInt32 m_flags = kInvalid;
  double m_frontClip = 1.0;
  double m_backClip = 0.0;
  bool m_xReversed = false;
  bool m_yReversed = true;
  OdGsDCRectDouble m_output{0.0, 0.0, 1.0, 1.0};
  OdGeFlatPoint m_viewportLL{0.0, 0.0};
  OdGeFlatPoint m_viewportUR{1.0, 1.0};

  double m_fieldWidth = 1.0;
  double m_fieldHeight = 1.0;
  double m_lensLength = 50.0;
  double m_cameraDistance = 1.0;
  OdGePoint3d m_position{0.0, 0.0, 1.0};
  OdGePoint3d m_target{0.0, 0.0, 0.0};
  OdGeVector3d m_up{0.0, 1.0, 0.0};
  OdGeVector3d m_direction{0.0, 0.0, 1.0};
  OdGeVector3d m_xAxis{1.0, 0.0, 0.0};

  mutable OdGeMatrix3d m_worldToDevice;
  mutable OdGeMatrix3d m_eyeToWorld;
  mutable OdGeMatrix3d m_worldToEye;

  std::vector<OdInt32> m_contourCounts;
  std::vector<OdGeFlatPoint> m_contourPoints;
  double m_linetypeScale = 1.0;
  double m_alternateLinetypeScale = 1.0;
  double m_lineweightScale = 1.0;
  std::vector<OdUInt8> m_lineweightTable;
  double m_deviations[5] = {0, 0, 0, 0, 0};
  OdInt32 m_modelDrawableCount = 0;
  mutable OdGeExtents3d m_drawablesExtents;
  mutable std::vector<OdGsViewDrawableEntry> m_deferredEntries;
  std::uint64_t m_deferredBudget = 0;
  std::uint64_t m_deferredItemAllowance = 0;
  std::uint64_t m_deferredReferenceLimit = 0;
  void measureDeferredEntries() const;
  OdInt32 m_regenKind = 2;
  OdInt32 m_renderingStyle = 0;
  std::vector<OdGsViewDrawableEntry> m_drawables;
  std::vector<OdDbIdStub*> m_frozenLayers;
  std::vector<OdDbIdStub*> m_frozenAtRegen;
  // The model id cache: the model asked last, its registry and the answer; the registries that
  // gave the view an id.
  struct ModelIdCache {
    const OdGsBaseModel* model = nullptr;
    const OdGsBaseModelLocalIds* ids = nullptr;
    OdInt32 id = 0;
    OdArray<OdGsBaseModelLocalIdsPtr> registries;
  };
  mutable ModelIdCache m_modelIds;
  OdSmartPtr<OdGsCullingVolume> m_culling;
  std::shared_ptr<const OdGsViewDrawableFilter> m_drawableFilter;
  OdUInt32 m_borderColor = 0;
  int m_borderWidth = 1;

  friend class OdGsViewLayoutExclusion;
};

using OdGsViewImplPtr = OdSmartPtr<OdGsViewImpl>;

// Takes the view's root drawables that are layouts (the sheet behind a paper space) out of the
// view for its lifetime, and puts them back in their places at its end.
class OdGsViewLayoutExclusion {
 public:
  explicit OdGsViewLayoutExclusion(OdGsViewImpl& view);
  ~OdGsViewLayoutExclusion();
  OdGsViewLayoutExclusion(const OdGsViewLayoutExclusion&) = delete;
  OdGsViewLayoutExclusion& operator=(const OdGsViewLayoutExclusion&) = delete;

 private:
  void restore();
  OdGsViewImpl& m_view;
  // Last entry first, each with the index it had.
  std::vector<std::pair<std::size_t, OdGsViewDrawableEntry>> m_saved;
};

// While threads run, holds the pass locks of the distinct models a view shows for its scope, taken
// in one order (by address) in every view and released in reverse: a view's passes, and the picks
// and queries that read its models' nodes from any thread, take turns with the passes of the other
// views of those models. One thread's scopes may nest. With one thread it costs one atomic load.
class OdGsViewModelsHeld {
 public:
  explicit OdGsViewModelsHeld(const OdGsViewImpl& view);
  ~OdGsViewModelsHeld();
  OdGsViewModelsHeld(const OdGsViewModelsHeld&) = delete;
  OdGsViewModelsHeld& operator=(const OdGsViewModelsHeld&) = delete;

 private:
  std::vector<std::recursive_mutex*> m_held;
};
