#pragma once
// The device of one output surface: its views in drawing order, the output rectangle, the backdrop
// colour and logical palette, the invalid region and the drawing context. Its update walks the
// views one after the other and lets every view that is shown and not up to date update itself.

#include <algorithm>
#include <atomic>
#include <vector>

#include "gs/OdGsDevice.h"
#include "gs/cache/OdGsLazyLock.h"
#include "gi/interfaces/OdGiTransientManager.h"
#include "gs/OdGsModule.h"
#include "gs/view/OdGsViewImpl.h"

class OdGiContext;

class OdGsBaseVectorizeDevice : public OdGsDevice {
 public:
  ODRX_DECLARE_MEMBERS(OdGsBaseVectorizeDevice);

  // State flags.
  enum : OdUInt32 {
    kWhollyInvalid = 0x1,
    kOrdersRootDrawables = 0x2,
    kSecondPoolLimit = 0x4,
    kShapingCapability = 0x8,  // a capability of the devices of one kind: models are shared among them
    kBlocksCached = 0x40,  // block geometry is cached
    kCompositeClientCapable = 0x100,  // the device can be drawn as a client of a composite device
    kAttachedToComposite = 0x200,  // the device draws as a client of a composite device
    kParallelUpdate = 0x400,
    kSeveralViews = 0x800,
    kScaledLinetypes = 0x1000,
    kCullingSupported = 0x2000,  // views keep culling volumes
    kGeometryShaping = 0x78  // capabilities that shape the cached geometry
  };

  // Mode flags, set by derived devices before they call the base update.
  enum : OdUInt32 {
    kModeThreadedRegen = 0x1,  // regenerate with several threads
    kModeParallelViews = 0x2,  // update views in parallel
    kModeTimed = 0x10,  // measure the update times
    kModeAllViewsAtOnce = 0x20  // regenerate every view before showing any, whatever the device's own loop
  };
  // The times of the last timed update, in milliseconds.
  struct UpdateTimes {
    double total = 0.0;
    double vectorization = 0.0;
    double display = 0.0;
    double spare = 0.0;
    double regeneration = 0.0;  // what the containers' update passes took
  };

  OdGsBaseVectorizeDevice();
  ~OdGsBaseVectorizeDevice() override;

  OdUInt32 modeFlags() const { return m_modeFlags; }
  void setModeFlags(OdUInt32 bits, bool on) { m_modeFlags = on ? (m_modeFlags | bits) : (m_modeFlags & ~bits); }
  const UpdateTimes& updateTimes() const { return m_times; }
  // A timed container update pass adds what it took.
  // Views updated in parallel add theirs at once.
  void addRegenerationTime(double milliseconds);

  // The module that made the device; held so that it outlives the device.
  OdGsModule* module() const { return m_module.get(); }
  void bindModule(OdGsModule* module) { m_module.replaceWith(module); }

  // A new model for this device's drawables.
  virtual OdGsBaseModelPtr makeModel();
  // Whether this device's views may show a model that other views already show: the devices must
  // shape cached geometry alike, and devices of one module drawing with different contexts must
  // agree on plotting. A model of another kind is refused; a model without views is taken.
  bool acceptsModel(OdGsModel* model) const;
  // The manager of the transients drawn in this device's views (not counted for the caller).
  OdGiTransientManager* transientManager() const { return m_transients.get(); }
  void assignTransientManager(OdGiTransientManager* manager) { m_transients.replaceWith(manager); }

  OdGiContext* drawingContext() const { return m_context.get(); }
  void assignDrawingContext(OdGiContext* context) override;

  void invalidateRegion(const OdGsDCRect& rect);
  void invalidateEverything();
  bool isEverythingValid() const;
  // Updates the invalid views; the rectangle, when given, receives what changed. A device with an
  // update loop of its own (or mode kModeAllViewsAtOnce) regenerates every view before showing
  // any; asking for the rectangle turns threaded regeneration and timing off for good.
  void updateDevice(OdGsDCRect* changed) override;

  // Updates the view when asked, then marks it invalid again when the update was aborted.
  void updateOneView(OdGsViewImpl* view, bool update);
  // Threads of the last parallel view update; 1 after an update on the calling thread.
  unsigned displayThreadCount() const { return m_displayThreads; }
  void setDisplayThreadCount(unsigned count) { m_displayThreads = count; }
  // Counts the vectorizers lent for updates in the current pass; each takes the count before it.
  OdInt32 takeWorkerIndex() { return static_cast<OdInt32>(m_workerStatus.fetch_add(1)); }
  OdUInt32 lentWorkerCount() const { return m_workerStatus.load(); }
  void resetWorkerStatus() { m_workerStatus.exchange(0); }
  // The services of parallel regeneration, made on first use while a thread pool service exists;
  // null otherwise.
  OdRxObject* mtServices();
  // Workers of the last parallel regeneration of a root container; 1 when none ran.
  unsigned regenThreadCount() const { return m_regenThreads.load(); }
  void setRegenThreadCount(unsigned count) { m_regenThreads.store(count); }
  void setOutputRect(const OdGsDCRect& rect) override;
  const OdGsDCRect& outputRect() const { return m_output; }
  OdInt32 outputWidth() const;
  OdInt32 outputHeight() const;

  OdGsViewPtr makeView(const OdGsClientViewInfo* info, OdGsModel* model) override;
  void adoptView(OdGsView* view) override;
  void placeViewAt(int index, OdGsView* view);
  bool dropViewAt(int index);
  bool dropView(OdGsView* view);
  void dropAllViews();
  int viewCount() const override { return static_cast<int>(m_views.size()); }
  OdGsViewImpl* viewByIndex(int index) const override;
  OdGsViewImpl* firstPrimaryView() const;

  bool assignBackdropColor(OdUInt32 color) override;
  OdUInt32 backdropColor() const { return m_backdrop; }
  void assignPalette(const OdUInt32* colors, int count) override;
  const std::vector<OdUInt32>& palette() const { return m_palette; }

  OdUInt32 stateFlags() const { return m_flags; }
  void setStateFlags(OdUInt32 bits, bool on) { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }
  const std::vector<OdGsDCRect>& invalidRects() const { return m_invalidRects; }
  OdInt32 invalidationMarker() const { return m_marker; }
  void setValid(bool valid);
  virtual bool usesOwnUpdateLoop() const { return false; }
  // An update of every view in two halves: every out-of-date view regenerates what it shows,
  // then every view not up to date plays it. Views that are not vectorize views are passed over.
  // A device that draws into a context of its own wraps the second half: it attaches the context
  // before the views play and lets go of it after.
  virtual void vectorizeViews();
  virtual void presentViews();
  // The key by which a view orders root drawables of a drawing-order class; the class itself here.
  virtual OdInt32 drawingOrderKey(OdInt32 drawingOrderClass) const { return drawingOrderClass; }
  // The drawing-order class of root drawables without a model.
  virtual OdInt32 defaultDrawingOrderClass() const { return 0; }
  virtual OdInt32 oneArgumentQuery(OdInt32 argument) const {
    (void)argument;
    return 0;
  }
  // Whether the device shows views side by side; none of this system's does.
  virtual bool supportsParallelDisplay() const { return false; }

  // The section geometry map that the vectorizers of one pass share while the pass updates
  // several views (state flag kSeveralViews); null otherwise. Made on first request through the
  // drawing context's entity accessor, null when the context offers none.
  OdRxObjectPtr sharedSectionMap();
  void dropSharedSectionMap();

  // Viewport ids of views without an id of their own.
  OdInt32 takeViewportId();
  void giveBackViewportId(OdInt32 id);
  // Whether a view of the device holds the viewport id: handed out and not given back.
  bool isViewportIdInUse(OdInt32 id) const {
    return id >= 0 && id < m_nextId && std::find(m_freeIds.begin(), m_freeIds.end(), id) == m_freeIds.end();
  }

 protected:
  // The view of this device's kind; the base makes none.
  virtual OdGsViewImplPtr createView() { return OdGsViewImplPtr(); }
  void addInvalidRect(OdGsDCRect rect);

 public:
  bool abortRequested() const;

 private:
  void updateAllViewsAtOnce(bool reportsRectangle);
  void updateViewAfterView();
  void insertView(std::size_t index, OdGsView* view);
  // A view just listed: unless its information record carries flag 0x4, what it covers is
  // invalid (the whole view on a wholly invalid device); it takes the device's drawing context.
  void onViewAdded(OdGsViewImpl* view);
  // After a pass over several views: the flag as it was, the shared section map dropped.
  void restoreFlagAndDropMap(OdUInt32 severalBefore);
  OdGsViewImpl* checkedView(OdGsView* view) const;

  OdGsModulePtr m_module;  // first: released last
  std::vector<OdInt32> m_freeIds;
  OdInt32 m_nextId = 0;
  std::vector<OdGsViewImplPtr> m_views;
  std::vector<OdUInt32> m_palette;
  OdUInt32 m_backdrop = 0;
  OdGsDCRect m_output;
  OdSmartPtr<OdGiContext> m_context;
  OdUInt32 m_flags = kWhollyInvalid;
  OdUInt32 m_modeFlags = 0;
  UpdateTimes m_times;
  std::vector<OdGsDCRect> m_invalidRects;
  OdInt32 m_marker = -1;
  OdGiTransientManagerPtr m_transients;
  unsigned m_displayThreads = 1;
  std::atomic<OdUInt32> m_workerStatus{0};
  OdRxObjectPtr m_mtServices;
  // Views updated side by side make the services at once.
  OdGsLazyLock m_servicesLock;
  std::atomic<unsigned> m_regenThreads{1};
  // Regenerating workers mark regions invalid at the same time.
  OdGsLazyLock m_invalidLock;
  OdRxObjectPtr m_sectionMap;
  OdGsLazyLock m_sectionLock;
};

using OdGsBaseVectorizeDevicePtr = OdSmartPtr<OdGsBaseVectorizeDevice>;
