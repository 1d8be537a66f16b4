/*
 * Keeps a device's list of views, records which part of its output is out of date, and brings the
 * views up to date on request. Changes to the output, colours or views feed the invalid region,
 * which is either a few rectangles or one flag for everything. An update then either vectorizes
 * all views and presents them afterwards, or updates one view after another, and finally marks the
 * device valid unless it was stopped. A view must be made by this device before it can be inserted
 * in the list. Loops that run view code walk a snapshot of the list, so that a view dropped
 * meanwhile stays alive.
 */
#include "gs/device/OdGsBaseVectorizeDevice.h"

#include "gi/interfaces/OdGiExpansionBudget.h"

#include "gs/device/OdGsBaseVectorizeView.h"

#include "gs/cache/OdGsMtServices.h"

#include "gs/device/OdGsBaseModule.h"
#include "gs/device/OdGsParallelViewUpdate.h"
#include "gs/device/OdGsTransientManagerImpl.h"
#include "gi/interfaces/OdGiContext.h"
#include "gs/OdGiIndirectEntityAccessor.h"
#include "runtime/rx/OdRxObjectImpl.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>

#include "gi/interfaces/DummyContext.h"
#include "runtime/errors/OdError.h"

ODRX_DEFINE_RTTI(OdGsBaseVectorizeDevice, OdGsDevice, OD_T("OdGsBaseVectorizeDevice"))

namespace {

// Corners may come reversed, since a device's axes can run either way; the region arithmetic needs
// min not above max. A rectangle from (0, 600) to (800, 0) becomes (0, 0) to (800, 600).
OdGsDCRect ordered(const OdGsDCRect& r) {
  return OdGsDCRect{std::min(r.minX, r.maxX), std::min(r.minY, r.maxY), std::max(r.minX, r.maxX),
                    std::max(r.minY, r.maxY)};
}

bool sameRect(const OdGsDCRect& a, const OdGsDCRect& b) {
  return a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY;
}

}  // namespace

OdGsBaseVectorizeDevice::OdGsBaseVectorizeDevice()
    : m_context(&DummyContext::shared()), m_transients(createTransientManager(this)) {}

OdGsBaseModelPtr OdGsBaseVectorizeDevice::makeModel() {
  return OdGsBaseModelPtr(OdRxObjectImpl<OdGsBaseModel>::createObject().get());
}

OdGsBaseVectorizeDevice::~OdGsBaseVectorizeDevice() {
  try {
    // Views hold a plain pointer back; one that outlives the device must not reach it.
    for (const OdGsViewImplPtr& view : m_views) view->forgetDevice();
    dropAllViews();
  } catch (...) {
    // A destructor must not throw; the views are gone with the device either way.
  }
}

bool OdGsBaseVectorizeDevice::abortRequested() const {
  // The drawing context's own abort query; the default context never asks to stop.
  return false;
}

void OdGsBaseVectorizeDevice::assignDrawingContext(OdGiContext* context) {
  for (const OdGsViewImplPtr& view : m_views) view->assignDrawingContext(context);
  m_context = context ? context : static_cast<OdGiContext*>(&DummyContext::shared());
}

OdGsViewImpl* OdGsBaseVectorizeDevice::checkedView(OdGsView* view) const {
  // A null view or one of another class throws here. The result is a plain pointer without a
  // reference of its own, so the caller must keep the view alive.
  const OdGsViewImplPtr impl = OdGsViewImplPtr::cast(view);
  if (!impl) throw OdError_NotThatKindOfClass(view ? view->classDescriptor() : nullptr, OdGsViewImpl::desc());
  return impl;
}

OdRxObject* OdGsBaseVectorizeDevice::mtServices() {
  OdGsLazyLockScope scope(m_servicesLock);
  // Made on first use under the lock, so that threads asking together share one object. When the
  // factory gives null nothing is stored, and the next call tries again.
  if (m_mtServices.isNull()) {
    OdSmartPtr<OdGsMtServices> made = makeMtServices();
    if (!made.isNull()) m_mtServices = made.get();
  }
  return m_mtServices.get();
}

void OdGsBaseVectorizeDevice::invalidateRegion(const OdGsDCRect& rect) {
  OdGsLazyLockScope scope(m_invalidLock);
  if (m_flags & kWhollyInvalid) return;
  if (!usesOwnUpdateLoop()) {
    // A device that updates view after view keeps no partial region.
    invalidateEverything();
    return;
  }
  const OdGsDCRect r = ordered(rect);
  const OdGsDCRect o = ordered(m_output);
  // The intersection with the output: for an output of 0 to 800 in x, a request of 700 to 900
  // keeps 700 to 800. A minimum above its maximum means no overlap, while a shared edge still
  // counts.
  OdGsDCRect cut{std::max(r.minX, o.minX), std::max(r.minY, o.minY), std::min(r.maxX, o.maxX),
                 std::min(r.maxY, o.maxY)};
  if (cut.minX > cut.maxX || cut.minY > cut.maxY) return;
  // A region as large as the output turns into the single flag, which also marks the views
  // themselves.
  if (sameRect(cut, o)) {
    invalidateEverything();
    return;
  }
  addInvalidRect(cut);
}

void OdGsBaseVectorizeDevice::addRegenerationTime(double milliseconds) {
  // Uses the lock of the invalid region, so regenerating threads can add their times without
  // losing one another's.
  OdGsLazyLockScope scope(m_invalidLock);
  m_times.regeneration += milliseconds;
}

// Keeps the list short by merging rectangles that lie near each other. The caller must hold the
// lock of the invalid region and pass ordered corners.
void OdGsBaseVectorizeDevice::addInvalidRect(OdGsDCRect a) {
  if (m_invalidRects.empty()) {
    m_invalidRects.push_back(a);
    return;
  }
  auto near = [](const OdGsDCRect& p, const OdGsDCRect& e) {
    // The gap along an axis is the later minimum less the earlier maximum: 10 to 19 gives 9 and is
    // near, 10 to 20 is not. Overlaps give negative gaps. The 64-bit difference cannot overflow
    // for far apart coordinates.
    const bool xNear = OdInt64(p.minX) - e.maxX <= 9 && OdInt64(e.minX) - p.maxX <= 9;
    const bool yNear = OdInt64(p.minY) - e.maxY <= 9 && OdInt64(e.minY) - p.maxY <= 9;
    return xNear || yNear;
  };
  // Each pass removes at least one rectangle when it merges more than one, so passes are bounded.
  for (;;) {
    // The first near rectangle lends its slot to the union and later ones are erased into it. If
    // the new one joins two entries, the first pass leaves one and asks for another pass, because
    // the grown union may now reach entries it had skipped. That pass meets its own slot, merges
    // nothing more and ends.
    std::ptrdiff_t first = -1;
    bool merged = false;
    for (std::size_t i = 0; i < m_invalidRects.size();) {
      const OdGsDCRect e = m_invalidRects[i];
      if (!near(a, e)) {
        ++i;
        continue;
      }
      a = OdGsDCRect{std::min(a.minX, e.minX), std::min(a.minY, e.minY), std::max(a.maxX, e.maxX),
                     std::max(a.maxY, e.maxY)};
      if (first < 0) {
        first = std::ptrdiff_t(i);
        ++i;
      } else {
        m_invalidRects.erase(m_invalidRects.begin() + std::ptrdiff_t(i));
        merged = true;
      }
      m_invalidRects[std::size_t(first)] = a;
    }
    if (first < 0) {
      m_invalidRects.push_back(a);
      return;
    }
    if (!merged) return;
  }
}

void OdGsBaseVectorizeDevice::invalidateEverything() {
  // Once the flag is set the views were already marked or are handled as they are added, so
  // repeated calls cost nothing. The lock is not taken here, because the region code calls this
  // while holding it.
  if (m_flags & kWhollyInvalid) return;
  for (const OdGsViewImplPtr& view : m_views) view->setStateFlags(OdGsViewImpl::kInvalid, true);
  m_invalidRects.clear();
  m_flags |= kWhollyInvalid;
  m_marker = -1;
}

// Tells whether a model already shown by another device can be shared with this one. A model
// without a view's device is free to take; one of a class other than the base model is refused.
bool OdGsBaseVectorizeDevice::acceptsModel(OdGsModel* model) const {
  auto* base = dynamic_cast<OdGsBaseModel*>(model);
  if (!base) return false;
  const OdGsBaseVectorizeDevice* other = base->firstViewDevice();
  if (!other) return true;
  OdGiContext* mine = drawingContext();
  OdGiContext* theirs = other->drawingContext();
  // Different contexts matter only when they disagree on plot output and both devices come from
  // the same module.
  if (mine && theirs && mine != theirs && mine->plotOutputFlag() != theirs->plotOutputFlag() &&
      module() == other->module())
    return false;
  return (m_flags & kGeometryShaping) == (other->stateFlags() & kGeometryShaping);
}

bool OdGsBaseVectorizeDevice::isEverythingValid() const {
  for (const OdGsViewImplPtr& view : m_views)
    if (view->isDisplayAllowed() && !view->isUpToDate()) return false;
  return true;
}

// Sets only the device's own record; unlike invalidating everything, it leaves the views' flags
// alone.
void OdGsBaseVectorizeDevice::setValid(bool valid) {
  m_invalidRects.clear();
  if (valid) {
    m_flags &= ~kWhollyInvalid;
    m_marker = 0;
  } else {
    m_flags |= kWhollyInvalid;
    m_marker = -1;
  }
}

void OdGsBaseVectorizeDevice::vectorizeViews() {
  // The snapshot also keeps alive the views behind the plain pointers collected in the work list.
  const std::vector<OdGsViewImplPtr> views = m_views;
  std::vector<OdGsBaseVectorizeView*> work;
  for (const OdGsViewImplPtr& view : views) {
    if (abortRequested()) break;
    if (view->isUpToDate()) continue;
    if (view->isDisplayAllowed()) {
      view->syncFrozenLayers();
      // Asked a second time because matching the frozen layers can itself put the view out of date
      // or leave it current.
      if (!view->isUpToDate())
        if (auto* vectorizing = dynamic_cast<OdGsBaseVectorizeView*>(view.get())) work.push_back(vectorizing);
    }
    view->setStateFlags(OdGsViewImpl::kRegenPending, false);
  }
  // Every root node exists before any view regenerates.
  for (OdGsBaseVectorizeView* view : work)
    for (const OdGsViewDrawableEntry& entry : view->rootDrawables()) view->rootNodeOf(entry);
  const OdUInt32 severalBefore = m_flags & kSeveralViews;
  setStateFlags(kSeveralViews, work.size() > 1);
  try {
    for (OdGsBaseVectorizeView* view : work) {
      OdGiExpansionPassScope pass;
      // The mark was cleared above and returns only for a view whose pass reports that
      // regeneration is still due.
      if (view->regenerationPass()) view->setStateFlags(OdGsViewImpl::kRegenPending, true);
    }
  } catch (...) {
    // The error path must also restore the flag and drop the map, or both would outlast this
    // update.
    restoreFlagAndDropMap(severalBefore);
    throw;
  }
  // The flag is on only while the passes run, so the shared section map exists for one
  // vectorization and no longer.
  restoreFlagAndDropMap(severalBefore);
  for (const OdGsViewImplPtr& view : views) view->clearInvalidMarks();
}

void OdGsBaseVectorizeDevice::presentViews() {
  const std::vector<OdGsViewImplPtr> views = m_views;
  for (const OdGsViewImplPtr& view : views) {
    if (abortRequested()) break;
    if (view->isUpToDate()) continue;
    bool aborted = false;
    // A view that is not displayed or not on the device skips the pass, and its marks are still
    // cleared below unless a stop was asked for.
    if (view->isDisplayAllowed() && view->isVisibleOnDevice())
      if (auto* vectorizing = dynamic_cast<OdGsBaseVectorizeView*>(view.get())) {
        OdGiExpansionPassScope pass;
        aborted = vectorizing->displayPass();
      }
    // A stopped view stays out of date and the next update goes on with it.
    view->setStateFlags(OdGsViewImpl::kInvalid | OdGsViewImpl::kRegenPending, aborted || abortRequested());
  }
}

void OdGsBaseVectorizeDevice::updateDevice(OdGsDCRect* changed) {
  m_flags &= ~kScaledLinetypes;
  // One view with a linetype scale other than 1 is enough to set the flag; it is worked out afresh
  // at each update.
  for (const OdGsViewImplPtr& view : m_views) {
    if (std::fabs(view->linetypeScaleFactor() - 1.0) > 1e-10) {
      m_flags |= kScaledLinetypes;
      break;
    }
  }
  m_displayThreads = 1;
  m_regenThreads.store(1);
  // A device with its own update loop takes the first way in any case; others take it when the
  // mode flag asks.
  if (usesOwnUpdateLoop() || (m_modeFlags & kModeAllViewsAtOnce)) {
    updateAllViewsAtOnce(changed != nullptr);
  } else {
    m_modeFlags &= ~kModeTimed;
    updateViewAfterView();
  }
  // A stopped update keeps the invalid region and flags, so the next one still knows what is due,
  // and leaves the caller's rectangle untouched.
  if (abortRequested()) return;
  if (changed) {
    // Reports one rectangle around all the partial ones: 0 to 10 and 50 to 60 in x give 0 to 60.
    // An empty list means the whole output. It must be read before the device is set valid, which
    // clears the list.
    if (!m_invalidRects.empty()) {
      OdGsDCRect u = m_invalidRects.front();
      for (const OdGsDCRect& r : m_invalidRects)
        u = OdGsDCRect{std::min(u.minX, r.minX), std::min(u.minY, r.minY), std::max(u.maxX, r.maxX),
                       std::max(u.maxY, r.maxY)};
      *changed = u;
    } else {
      *changed = ordered(m_output);
    }
  }
  setValid(true);
}

void OdGsBaseVectorizeDevice::updateAllViewsAtOnce(bool reportsRectangle) {
  if (reportsRectangle) {
    // Asking for the changed rectangle switches threaded regeneration and timing off in the stored
    // mode, so they stay off for later updates too.
    m_modeFlags &= ~(kModeThreadedRegen | kModeTimed);
  } else if ((m_modeFlags & (kModeThreadedRegen | kModeParallelViews)) != 0) {
    // Called for its effect alone: the services are created here, before the passes begin.
    mtServices();
  }
  if (!(m_modeFlags & kModeTimed)) {
    vectorizeViews();
    presentViews();
    return;
  }
  using Clock = std::chrono::steady_clock;
  const auto milliseconds = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  // Cleared before the passes, since regeneration times are added to the same record while they
  // run.
  m_times = UpdateTimes();
  const Clock::time_point start = Clock::now();
  vectorizeViews();
  m_times.vectorization = milliseconds(Clock::now() - start);
  presentViews();
  m_times.total = milliseconds(Clock::now() - start);
  // Display is what remains of the total: 100 ms in all with 30 ms of vectorization gives 70 ms.
  m_times.display = m_times.total - m_times.vectorization;
}

void OdGsBaseVectorizeDevice::updateViewAfterView() {
  const OdUInt32 severalBefore = m_flags & kSeveralViews;
  setStateFlags(kSeveralViews, m_views.size() > 1);
  try {
    // Views may be dropped while others update: walk a snapshot that keeps them alive.
    const std::vector<OdGsViewImplPtr> views = m_views;
    // Side by side only with a thread pool, which this system does not register.
    bool done = false;
    if (gsThreadPoolService() && views.size() > 1) {
      ParallelViewUpdate parallel(*this);
      // When the parallel run reports that it did the work, the loop below stops at its first
      // view; otherwise the views are updated in turn.
      done = parallel.runParallelViewUpdate();
    }
    for (const OdGsViewImplPtr& view : views) {
      if (done || abortRequested()) break;
      if (!view->isDisplayAllowed() || !view->isVisibleOnDevice() || view->isUpToDate()) continue;
      // Each view is a pass over the drawing of its own: a layout of many viewports onto one
      // model draws it once in each.
      OdGiExpansionPassScope pass;
      view->updateView();
    }
  } catch (...) {
    restoreFlagAndDropMap(severalBefore);
    throw;
  }
  restoreFlagAndDropMap(severalBefore);
}

void OdGsBaseVectorizeDevice::restoreFlagAndDropMap(OdUInt32 severalBefore) {
  // The saved value is either zero or the flag itself, so clearing the bit and then or-ing it in
  // restores it exactly and leaves flags changed meanwhile as they are.
  m_flags = (m_flags & ~kSeveralViews) | severalBefore;
  dropSharedSectionMap();
}

OdRxObjectPtr OdGsBaseVectorizeDevice::sharedSectionMap() {
  // With a single view there is nothing to share, and the caller gets null.
  if (!(m_flags & kSeveralViews)) return OdRxObjectPtr();
  OdGsLazyLockScope scope(m_sectionLock);
  if (m_sectionMap.isNull() && m_context && OdGiIndirectEntityAccessor::desc()) {
    if (OdRxObject* found = m_context->queryInterface(OdGiIndirectEntityAccessor::desc())) {
      // Takes over the reference that the query returned, so it is released at the end of the
      // block even if making the map throws.
      OdRxObjectPtr held(found, kOdAdopt);
      m_sectionMap = static_cast<OdGiIndirectEntityAccessor*>(found)->newSectionGeometryMap();
    }
  }
  return m_sectionMap;
}

void OdGsBaseVectorizeDevice::dropSharedSectionMap() {
  OdGsLazyLockScope scope(m_sectionLock);
  m_sectionMap = nullptr;
}

void OdGsBaseVectorizeDevice::updateOneView(OdGsViewImpl* view, bool update) {
  if (update) {
    OdGiExpansionPassScope pass;
    view->updateView();
  }
  // Both marks are cleared after a completed update and set again after a stop. With no update
  // asked for, only the marks are settled.
  view->setStateFlags(OdGsViewImpl::kInvalid | OdGsViewImpl::kRegenPending, abortRequested());
}

void OdGsBaseVectorizeDevice::setOutputRect(const OdGsDCRect& rect) {
  m_output = rect;
  for (const OdGsViewImplPtr& view : m_views) {
    view->placeViewportFromInts(rect);
    // Reversed corners carry the direction of the axes: from (0, 600) to (800, 0) the y axis is
    // reversed and x is not. The output is therefore stored as given, not ordered.
    view->setAxisReversal(rect.maxX < rect.minX, rect.maxY < rect.minY);
  }
  invalidateEverything();
}

OdInt32 OdGsBaseVectorizeDevice::outputWidth() const {
  // Converted to double before subtracting, so extreme corners cannot overflow; the absolute value
  // makes reversed corners give the same width.
  return roundToDeviceCoordinate(std::fabs(double(m_output.maxX) - double(m_output.minX)));
}

OdInt32 OdGsBaseVectorizeDevice::outputHeight() const {
  return roundToDeviceCoordinate(std::fabs(double(m_output.maxY) - double(m_output.minY)));
}

// The new view is attached to the device but not yet listed; it takes part in updates once it is
// adopted or placed at an index.
OdGsViewPtr OdGsBaseVectorizeDevice::makeView(const OdGsClientViewInfo* info, OdGsModel* model) {
  (void)model;
  // A view of a module-made device comes from the module, which tells its reactors.
  auto* maker = dynamic_cast<OdGsBaseModule*>(m_module.get());
  OdGsViewImplPtr view = maker ? maker->createView() : createView();
  if (view.isNull()) return OdGsViewPtr();
  view->attachToDevice(this, info);
  return OdGsViewPtr(view.get());
}

void OdGsBaseVectorizeDevice::insertView(std::size_t index, OdGsView* view) {
  OdGsViewImpl* impl = checkedView(view);
  // Only a view attached to this device may enter. One already listed keeps its place, and an
  // index past the end appends.
  if (impl->owningDevice() != this) throw OdError(eInvalidInput);
  for (const OdGsViewImplPtr& v : m_views)
    if (v.get() == impl) return;
  m_views.insert(m_views.begin() + std::ptrdiff_t(std::min(index, m_views.size())), OdGsViewImplPtr(impl));
  onViewAdded(impl);
}

void OdGsBaseVectorizeDevice::onViewAdded(OdGsViewImpl* impl) {
  if (!(impl->viewInformation().flags & 0x4)) {
    // While all is invalid a newcomer must be marked itself, because invalidating everything
    // returns early and would pass it by.
    if (m_flags & kWhollyInvalid) {
      impl->invalidateWholeView();
    } else {
      const OdGsDCRect r = impl->deviceBoundingRect();
      // An all-zero rectangle is taken as a view without a place yet, which is given the whole
      // output; otherwise just the area it covers becomes invalid.
      if (r.minX == 0 && r.minY == 0 && r.maxX == 0 && r.maxY == 0)
        impl->placeViewportFromInts(m_output);
      else
        invalidateRegion(r);
    }
  }
  impl->assignDrawingContext(m_context.get());
}

void OdGsBaseVectorizeDevice::adoptView(OdGsView* view) { insertView(m_views.size(), view); }

void OdGsBaseVectorizeDevice::placeViewAt(int index, OdGsView* view) {
  if (index < 0) throw OdError_InvalidIndex();
  insertView(std::size_t(index), view);
}

bool OdGsBaseVectorizeDevice::dropViewAt(int index) {
  if (index < 0 || std::size_t(index) >= m_views.size()) return false;
  // Holds a reference so that erasing the entry cannot destroy the view before this function is
  // done with it.
  const OdGsViewImplPtr keep = m_views[std::size_t(index)];
  if (!(keep->viewInformation().flags & 0x4)) invalidateRegion(keep->deviceBoundingRect());
  m_views.erase(m_views.begin() + index);
  return true;
}

bool OdGsBaseVectorizeDevice::dropView(OdGsView* view) {
  auto it = std::find_if(m_views.begin(), m_views.end(),
                         [view](const OdGsViewImplPtr& v) { return static_cast<OdGsView*>(v.get()) == view; });
  // A view that is not listed throws here, whereas dropping by a bad index just answers false.
  if (it == m_views.end()) throw OdError_InvalidIndex();
  const OdGsViewImplPtr keep = *it;
  m_views.erase(it);
  if (!(keep->viewInformation().flags & 0x4)) invalidateRegion(keep->deviceBoundingRect());
  return true;
}

void OdGsBaseVectorizeDevice::dropAllViews() {
  // With everything marked invalid first, the region call in each drop returns at once instead of
  // gathering rectangles.
  m_invalidRects.clear();
  m_flags |= kWhollyInvalid;
  // Drops from the end, so the remaining entries never have to move.
  m_marker = -1;
  while (!m_views.empty()) dropViewAt(int(m_views.size() - 1));
}

OdGsViewImpl* OdGsBaseVectorizeDevice::viewByIndex(int index) const {
  if (index < 0 || std::size_t(index) >= m_views.size()) return nullptr;
  return m_views[std::size_t(index)].get();
}

OdGsViewImpl* OdGsBaseVectorizeDevice::firstPrimaryView() const {
  for (const OdGsViewImplPtr& v : m_views)
    if (v->viewInformation().flags & 0x2) return v.get();
  return nullptr;
}

bool OdGsBaseVectorizeDevice::assignBackdropColor(OdUInt32 color) {
  if (color != m_backdrop) {
    m_backdrop = color;
    invalidateEverything();
  }
  return true;
}

void OdGsBaseVectorizeDevice::assignPalette(const OdUInt32* colors, int count) {
  if (count < 0 || (count > 0 && !colors)) throw OdError(eInvalidInput);
  // An equal palette causes no redraw. The count is tested before comparing, since an empty
  // palette may have no data to point at.
  if (m_palette.size() == std::size_t(count) &&
      (count == 0 || std::memcmp(m_palette.data(), colors, sizeof(OdUInt32) * std::size_t(count)) == 0))
    return;
  m_palette.assign(colors, colors + count);
  invalidateEverything();
}

OdInt32 OdGsBaseVectorizeDevice::takeViewportId() {
  // Ids given back are used again, the latest first, before a new one is counted up.
  if (!m_freeIds.empty()) {
    const OdInt32 id = m_freeIds.back();
    m_freeIds.pop_back();
    return id;
  }
  return m_nextId++;
}

void OdGsBaseVectorizeDevice::giveBackViewportId(OdInt32 id) {
  // Giving back the highest id just lowers the counter; others wait in the list. With 5 next,
  // returning 4 makes 4 next again, while returning 2 stores it for the next request.
  if (id == m_nextId - 1)
    --m_nextId;
  else
    m_freeIds.push_back(id);
}
