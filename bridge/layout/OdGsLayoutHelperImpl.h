#pragma once
// The layout helpers: devices that wrap the converter's device for one layout of a drawing. Device
// operations pass through; views and the viewports they show are linked, one graphics model is
// shared per database, and database changes reach the model or the device.

#include <vector>

#include "database/core/OdDbDatabaseReactor.h"
#include "database/object/OdDbObjectId.h"
#include "database/object/OdDbObjectReactor.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "gs/OdGsCache.h"
#include "gs/OdGsLayoutHelper.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "runtime/rx/OdStaticRxObject.h"

class OdDbDatabase;
class OdDbObject;
class OdGiContextForDbDatabase;
class OdGsPaperLayoutHelperImpl;
class OdDbLayout;
class OdGiDrawable;

// Notices the helper kinds answer; both do nothing here.
class OdGsLayoutHelperIntCallback {
 public:
  virtual ~OdGsLayoutHelperIntCallback() = default;
  virtual void objectModified(const OdDbObject* object) { (void)object; }
  virtual void maxActiveViewportsChanged() {}
};

// The link of one view to the viewport object it shows: edits of the viewport reach the view.
class OdDbGsLinkReactorMS : public OdDbObjectReactor {
 public:
  ODRX_DECLARE_MEMBERS(OdDbGsLinkReactorMS);
  OdDbGsLinkReactorMS(OdGsView* view, const OdDbObjectId& viewportId) : m_view(view), m_viewportId(viewportId) {}
  void deletedNotice(const OdDbObject* object) override;
  void modifiedNotice(const OdDbObject* object) override;
  virtual void linkedViewportId(OdDbObjectId& out) const { out = m_viewportId; }
  virtual OdGsView* linkedView() const { return m_view; }
  // The view the reactor holds itself (null while a paper link keeps its erased viewport's view).
  OdGsView* heldView() const { return m_view; }

 protected:
  OdGsView* m_view;
  OdDbObjectId m_viewportId;
};

// The link of a paper view: with a back pointer to its helper, and the view kept while its
// viewport is erased.
class OdDbGsLinkReactor : public OdDbGsLinkReactorMS {
 public:
  ODRX_DECLARE_MEMBERS(OdDbGsLinkReactor);
  OdDbGsLinkReactor(OdGsView* view, const OdDbObjectId& viewportId, OdGsPaperLayoutHelperImpl* helper)
      : OdDbGsLinkReactorMS(view, viewportId), m_helper(helper) {}
  void erasedNotice(const OdDbObject* object, bool erased) override;
  void modifiedNotice(const OdDbObject* object) override;
  OdGsView* linkedView() const override { return m_view ? m_view : m_keptView.get(); }

 private:
  OdGsPaperLayoutHelperImpl* m_helper;
  OdGsViewPtr m_keptView;
  OdInt32 m_keptIndex = -1;
};

using OdDbGsLinkReactorMSPtr = OdSmartPtr<OdDbGsLinkReactorMS>;

// The per-database holder of the shared graphics model, kept in the database's cache slot.
class OdGsLayoutHelperIntCache : public OdGsCache {
 public:
  ODRX_DECLARE_MEMBERS(OdGsLayoutHelperIntCache);
  OdGsModelPtr model;
  bool plotGeneration = false;
  const void* context = nullptr;
  OdInt32 users = -1;
  void addReference() override {}
  void releaseReference() override {}
  OdInt32 referenceCount() const override { return 1; }
};

// The internal part of every helper: database reactor, wrapped device, layout and shared model.
class OdGsLayoutHelperInt : public OdStaticRxObject<OdDbDatabaseReactor> {
 public:
  ~OdGsLayoutHelperInt() override;

  void bindDeviceAndLayout(OdGsDevice* device, const OdDbObjectId& layoutId);
  bool linkingEnabled() const;
  // The wrapped device as the vectorizing device that keeps views; null without one.
  OdGsBaseVectorizeDevice* viewDevice() const;
  OdGiContextForDbDatabase* context() const;

  void onObjectAdded(const OdDbDatabase* database, const OdDbObject* object) override;
  void onObjectModified(const OdDbDatabase* database, const OdDbObject* object) override;
  void onObjectEraseChanged(const OdDbDatabase* database, const OdDbObject* object, bool erased) override;
  void onHeaderVariableChanged(const OdDbDatabase* database, const OdString& name) override;
  void onDatabaseGoingAway(const OdDbDatabase* database) override;

  OdDbDatabase* m_database = nullptr;
  OdGsLayoutHelperIntCallback* m_callback = nullptr;
  OdGsDevicePtr m_device;
  OdDbObjectId m_layoutId;
  OdInt32 m_currentView = 0;
  OdGsModelPtr m_model;

 private:
  // What the model is told of an object: 0 modified, 1 appended, 2 erased, 3 un-erased.
  void noteChanged(const OdDbObject* object, int change = 0);
  void goodbye();
  void releaseCache();
};

// What both helper kinds share: forwarding, current view, links.
class OdGsLayoutHelperCore {
 public:
  OdGsLayoutHelperInt m_int;
  std::vector<OdDbGsLinkReactorMSPtr> m_links;

  int viewCount() const;
  OdGsViewImpl* viewAt(int index) const;
  int indexOfView(const OdGsView* view) const;
  OdGsViewPtr currentView() const;
  void selectCurrentView(OdGsView* view);
  bool selectViewOfViewport(const OdDbObjectId& viewportId);
  bool pickViewAtPoint(const OdGeFlatPoint& point, int skipA, int skipB);
  void relinkViewsToViewports();

  void linkView(OdGsView* view, OdGsPaperLayoutHelperImpl* paper);
  void linkAllViews(OdGsPaperLayoutHelperImpl* paper);
  void unlinkView(OdGsView* view);
  void unlinkAllViews();

  // Forwarders: each answers as for no device once the device is gone.
  void forwardOutputRect(const OdGsDCRect& rect);
  void forwardContext(OdGiContext* context);
  OdGsViewPtr forwardMakeView(const OdGsClientViewInfo* info, OdGsModel* model);
  void forwardAdopt(OdGsView* view);
  void forwardPlace(int index, OdGsView* view);
  bool forwardDropAt(int index);
  void forwardDropAll();
  void forwardUpdate(OdGsDCRect* changed);
  bool forwardBackdropColor(OdUInt32 color);
  void forwardPalette(const OdUInt32* colors, int count);
  OdRxDictionary* forwardProperties();
};

// The device and helper operations both kinds share.
template <class Base>
class OdGsLayoutHelperImpl : public Base {
 public:
  void setOutputRect(const OdGsDCRect& rect) override { m_core.forwardOutputRect(rect); }
  void assignDrawingContext(OdGiContext* context) override { m_core.forwardContext(context); }
  OdGsViewPtr makeView(const OdGsClientViewInfo* info, OdGsModel* model) override {
    return m_core.forwardMakeView(info, model);
  }
  bool acceptsModel() const { return false; }
  int viewCount() const override { return m_core.viewCount(); }
  OdGsViewImpl* viewAt(int index) const { return m_core.viewAt(index); }
  OdGsView* viewByIndex(int index) const override { return m_core.viewAt(index); }
  bool assignBackdropColor(OdUInt32 color) override { return m_core.forwardBackdropColor(color); }
  void assignPalette(const OdUInt32* colors, int count) override { m_core.forwardPalette(colors, count); }
  OdRxDictionary* deviceProperties() override { return m_core.forwardProperties(); }
  OdGsDevicePtr wrappedDevice() const { return m_core.m_int.m_device; }

  OdGsModel* gsModel() const override { return m_core.m_int.m_model.get(); }
  OdGsModel* sharedGsModel() const { return gsModel(); }
  void makeViewActive(OdDbIdStub* viewportId) override { m_core.selectViewOfViewport(OdDbObjectId(viewportId)); }
  void boundLayoutId(OdDbObjectId& out) const { out = m_core.m_int.m_layoutId; }
  OdGsViewPtr currentView() const { return m_core.currentView(); }
  void selectCurrentView(OdGsView* view) { m_core.selectCurrentView(view); }
  bool selectViewOfViewport(const OdDbObjectId& id) { return m_core.selectViewOfViewport(id); }
  void relinkViewsToViewports() { m_core.relinkViewsToViewports(); }

  virtual bool dropViewAt(int index) = 0;
  // False when the view is not the device's.
  bool dropView(OdGsView* view) {
    const int index = m_core.indexOfView(view);
    return index >= 0 && dropViewAt(index);
  }

  OdGsLayoutHelperCore m_core;

 protected:
  // Before the helper goes: its links are removed while linking is on.
  void unlinkBeforeDestruction() noexcept {
    try {
      if (m_core.m_int.linkingEnabled()) {
        m_core.unlinkAllViews();
        m_core.m_int.m_callback = nullptr;
      }
    } catch (...) {
    }
  }
};

class OdGsModelLayoutHelperImpl : public OdGsLayoutHelperImpl<OdGsModelLayoutHelper>,
                                  public OdGsLayoutHelperIntCallback {
 public:
  ~OdGsModelLayoutHelperImpl() override { unlinkBeforeDestruction(); }

  void adoptView(OdGsView* view) override;
  void placeViewAt(int index, OdGsView* view);
  bool dropViewAt(int index) override;
  void dropAllViews();
  void updateDevice(OdGsDCRect* changed) override;
  void finishSetup(OdDbIdStub* viewportTableId) override;
  OdGsViewPtr activeView() const override { return currentView(); }
  bool selectViewAtPoint(const OdGeFlatPoint& point) { return m_core.pickViewAtPoint(point, -1, -1); }

  void objectModified(const OdDbObject* object) override;

  bool m_lineweightsShown = false;
  double m_lineweightScale = 0.55;
  OdDbObjectId m_viewportTableId;
};

// A paper view's place on the sheet and its clip loops.
struct PaperViewRecord {
  OdGeFlatPoint lowerLeft;
  OdGeFlatPoint upperRight;
  bool clipPending = false;
  OdDbObjectId clipEntityId;
  OdInt32 loopCount = 0;
  std::vector<OdInt32> loopVertexCounts;
  std::vector<OdGePoint3d> loopPoints;
};

class OdGsPaperLayoutHelperImpl : public OdGsLayoutHelperImpl<OdGsPaperLayoutHelper>,
                                  public OdGsLayoutHelperIntCallback {
 public:
  ~OdGsPaperLayoutHelperImpl() override { unlinkBeforeDestruction(); }

  void setOutputRect(const OdGsDCRect& rect) override;
  void adoptView(OdGsView* view) override;
  void placeViewAt(int index, OdGsView* view);
  bool dropViewAt(int index) override;
  void dropAllViews();
  void updateDevice(OdGsDCRect* changed) override;

  // Layout helper operations, in the names the layout set-up calls.
  bool assignOverallView(OdGsView* view) override;
  void setupViewFromViewport(int viewIndex, OdRxObject* viewport) override;
  OdGsViewPtr addViewportView(OdRxObject* viewport) override { return appendViewForViewport(viewport); }
  void finishSetup() override { initPaperViewportLinks(); }

  bool selectViewAtPoint(const OdGeFlatPoint& point);
  OdGsViewPtr overallPaperView() const;
  OdGsViewPtr activeView() const override { return overallPaperView(); }
  void assignOverallPaperView(OdGsView* view);
  void syncViewWithViewport(OdGsView* view, OdRxObject* viewport);
  OdGsViewPtr appendViewForViewport(OdRxObject* viewport) { return insertViewForViewport(-1, viewport); }
  OdGsViewPtr insertViewForViewport(int index, OdRxObject* viewport);
  void initPaperViewportLinks();
  // MAXACTVP applied to the views: those past the limit are hidden. False when nothing changed.
  bool applyActiveViewportLimit(bool force);

  void objectModified(const OdDbObject* object) override;
  void maxActiveViewportsChanged() override;
  // Views for the layout's viewports that have none yet, up to the limit, and the current view
  // following the layout's current viewport.
  void synchronizeWithLayout(const OdDbObject* layout);

  // The view synchronisation at an index.
  void syncViewAt(int index, const OdDbObject* viewport);
  const std::vector<PaperViewRecord>& records() const { return m_records; }

  std::vector<PaperViewRecord> m_records;
  OdGsViewPtr m_overlay;
  std::vector<OdDbObjectId> m_knownViewports;
  OdDbObjectId m_followedCurrent;
  OdInt16 m_activeLimit = 0;
  OdInt32 m_overallIndex = 0;
  bool m_overlayState = false;

 private:
  // The paper-space overlay view kept in step with the draw-viewports-first flag and the context.
  void updateOverlay(OdDbLayout* layout, OdGsViewImpl* overall, OdGiContextForDbDatabase* context,
                     OdGiDrawable* paperBlock);
  bool isOverlayIndex(int index) const;
  void placeViewportViews(const OdGeMatrix3d& sheet);
  void storeLoops(int index, OdInt32 count, const OdInt32* counts, const OdGePoint3d* points, std::size_t pointCount);
};

// Installs the makers in the layout set-up; the view extensions must be registered.
void odBridgeRegisterLayoutHelpers();
void odBridgeUnregisterLayoutHelpers();
OdGsModelLayoutHelperPtr makeModelLayoutHelper(OdGsDevice* device, const OdDbObjectId& layoutId);
OdGsPaperLayoutHelperPtr makePaperLayoutHelper(OdGsDevice* device, const OdDbObjectId& layoutId);
