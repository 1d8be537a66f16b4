/*
 * Updates the out-of-date views of one device, on several threads where the pool and the views
 * allow it. A run collects the views that can show, splits them into consecutive groups and works
 * through the groups in order, each one finished before the next begins. In a group of several,
 * the calling thread updates the first view while pool workers take the others. The view list and
 * the list of group sizes belong together: a group is found only by adding up the sizes before it,
 * so a step that reorders the views must lay out the sizes to match.
 */
#include "gs/device/OdGsParallelViewUpdate.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>

#include "gi/interfaces/OdGiExpansionBudget.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/view/OdGsViewImpl.h"
#include "platform/ThreadId.h"
#include "runtime/threads/ThreadsCounter.h"

namespace {

// Null until a pool is registered. It is a plain pointer, so nothing here keeps the service alive.
std::atomic<OdGsThreadPoolService*> g_service{nullptr};

// Option value the worker threads of a view update are registered with.
constexpr std::uint32_t kViewWorkerAttributes = 8;

bool isPrimary(const OdGsViewImpl* view) {
  return (view->viewInformation().flags & OdGsClientViewInfo::kOverallView) != 0;
}

// Rectangles that do not meet give a minimum above the maximum: 0..10 and 20..30 become 20..10.
// Callers have to test for that.
OdGsDCRect intersection(const OdGsDCRect& a, const OdGsDCRect& b) {
  return OdGsDCRect{std::max(a.minX, b.minX), std::max(a.minY, b.minY), std::min(a.maxX, b.maxX),
                    std::min(a.maxY, b.maxY)};
}

// Pairs recorded above the diagonal only.
bool overlaps(const std::vector<std::uint8_t>& matrix, std::size_t n, std::size_t a, std::size_t b) {
  if (a == b) return false;
  const std::size_t i = std::min(a, b), j = std::max(a, b);
  return matrix[i * n + j] != 0;
}

// Registers the workers (and the caller when it ran alone) as running threads until destroyed,
// so that the engine locks its shared structures meanwhile.
class RunningThreadsScope {
 public:
  explicit RunningThreadsScope(std::vector<std::uint32_t> ids) : m_ids(std::move(ids)) {
    runningThreadsCounter().increment();
    if (!m_ids.empty()) runningThreadsCounter().threadsAdded(int(m_ids.size()), m_ids.data(), kViewWorkerAttributes);
  }
  // Runs after the workers have been waited for, because the scope is declared before the object
  // that waits.
  ~RunningThreadsScope() {
    runningThreadsCounter().decrement();
    try {
      if (!m_ids.empty()) runningThreadsCounter().threadsRemoved(int(m_ids.size()), m_ids.data());
    } catch (...) {
      // A destructor must not throw.
    }
  }
  // A copy would take the same threads off the counter twice.
  RunningThreadsScope(const RunningThreadsScope&) = delete;
  RunningThreadsScope& operator=(const RunningThreadsScope&) = delete;

 private:
  std::vector<std::uint32_t> m_ids;
};

}  // namespace

OdGsThreadPoolService* gsThreadPoolService() { return g_service.load(); }
void registerGsThreadPoolService(OdGsThreadPoolService* service) { g_service.store(service); }

// Only ever lowers a count of 1 or more; without a pool the answer is 1, whatever was asked.
void threadPoolWorkerLimit(const OdGsBaseVectorizeDevice& device, unsigned& count) {
  OdGsThreadPoolService* service = gsThreadPoolService();
  if (!service) {
    count = 1;
    return;
  }
  const unsigned limit = (device.stateFlags() & OdGsBaseVectorizeDevice::kSecondPoolLimit)
                             ? service->secondWorkerLimit()
                             : service->processorCount();
  count = std::min(count, limit);
}

// The lower edges are floored and the upper ones raised, so that 1.2..3.7 becomes 1..4 and no
// point falls outside through rounding. Null or no points give a default rectangle.
OdGsDCRect boundingRectOfPoints(const OdGeFlatPoint* points, std::size_t count) {
  if (!points || count == 0) return OdGsDCRect{};
  double x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
  for (std::size_t i = 1; i < count; ++i) {
    x0 = std::min(x0, points[i].x);
    y0 = std::min(y0, points[i].y);
    x1 = std::max(x1, points[i].x);
    y1 = std::max(y1, points[i].y);
  }
  return OdGsDCRect{roundToDeviceCoordinate(std::floor(x0)), roundToDeviceCoordinate(std::floor(y0)),
                    roundToDeviceCoordinate(std::ceil(x1)), roundToDeviceCoordinate(std::ceil(y1))};
}

ParallelViewUpdate::ParallelViewUpdate(OdGsBaseVectorizeDevice& device) : m_device(device) {
  m_device.setStateFlags(OdGsBaseVectorizeDevice::kParallelUpdate, true);
}

ParallelViewUpdate::~ParallelViewUpdate() { releaseParallelViewUpdate(); }

// Can be called early; the destructor's call then does nothing.
void ParallelViewUpdate::releaseParallelViewUpdate() {
  if (m_released) return;
  m_released = true;
  m_device.setStateFlags(OdGsBaseVectorizeDevice::kParallelUpdate, false);
  m_device.resetWorkerStatus();
  m_views.clear();
  m_groupSizes.clear();
}

// Without a plan, everything runs one after the other on the calling thread.
bool ParallelViewUpdate::runParallelViewUpdate() {
  collectViewsToUpdate();
  if (!planParallelGroups()) {
    updateViewRange(0, m_views.size());
    return true;
  }
  std::size_t start = 0;
  for (unsigned size : m_groupSizes) {
    if (size == 1)
      updateViewRange(start, 1);
    else
      updateViewGroupInParallel(start, size);
    start += size;
  }
  return true;
}

// Keeps the device's drawing order, on which the grouping relies. The pointers are not counted, so
// the views must stay with the device until the run ends.
void ParallelViewUpdate::collectViewsToUpdate() {
  m_views.clear();
  m_views.reserve(std::size_t(std::max(m_device.viewCount(), 0)));
  for (int i = 0; i < m_device.viewCount(); ++i) {
    OdGsViewImpl* view = m_device.viewByIndex(i);
    if (!view || view->isUpToDate()) continue;
    // Nothing of it can show: settled here, never handed to a worker.
    const OdGsDCRect r = view->deviceBoundingRect();
    if (!view->isDisplayAllowed() || r.minX == r.maxX || r.minY == r.maxY || !view->isVisibleOnDevice()) {
      m_device.updateOneView(view, false);
      continue;
    }
    m_views.push_back(view);
  }
}

// False means that threads bring nothing: no pool, fewer than two views, or a limit below two. If
// the first view allows 8 threads, the pool 4 and there are three views, the count is 3.
bool ParallelViewUpdate::planParallelGroups() {
  m_groupSizes.clear();
  OdGsThreadPoolService* service = gsThreadPoolService();
  if (!service || m_views.size() < 2) return false;
  // The first view bounds the run, then the pool and the number of views.
  unsigned count = m_views.front()->maxThreadCount();
  threadPoolWorkerLimit(m_device, count);
  count = unsigned(std::min<std::size_t>(count, m_views.size()));
  if (count < 2) return false;
  m_threadCount = count;
  m_device.setDisplayThreadCount(count);
  // Overlaps are examined only when the first view is a primary one; otherwise the views are cut
  // into runs as they stand.
  if (isPrimary(m_views.front())) return groupViewsByOverlap();
  appendRuns(m_views.size());
  return true;
}

// Seven views with three threads give runs of 3, 3 and 1.
void ParallelViewUpdate::appendRuns(std::size_t count) {
  for (std::size_t left = count; left > 0;) {
    const std::size_t run = std::min<std::size_t>(left, m_threadCount);
    m_groupSizes.push_back(unsigned(run));
    left -= run;
  }
}

// The primary view in front, and one at the end if there is one, get groups of their own, so that
// no other view is updated alongside them. The n views between are grouped by overlap. The caller
// guarantees at least two views, so n cannot drop below zero.
bool ParallelViewUpdate::groupViewsByOverlap() {
  const std::size_t total = m_views.size();
  const bool primaryLast = isPrimary(m_views.back());
  const std::size_t first = 1;
  const std::size_t n = total - 1 - (primaryLast ? 1 : 0);
  m_groupSizes.push_back(1);
  std::vector<std::uint8_t> matrix;
  if (n > 0 && buildOverlapMatrix(matrix, first, n)) {
    std::vector<OdGsViewImpl*> ordered;
    ordered.reserve(total);
    ordered.push_back(m_views.front());
    std::vector<bool> taken(n, false);
    for (std::size_t start = 0; start < n; ++start) {
      if (taken[start]) continue;
      std::vector<std::size_t> group{start};
      for (std::size_t i = start + 1; i < n && group.size() < m_threadCount; ++i) {
        if (taken[i] || overlaps(matrix, n, start, i)) continue;
        bool blocked = false;
        // A view may not overtake an earlier one that it overlaps. Members of the group are not
        // yet marked taken, so this also keeps the group free of overlaps. If only views 0 and 1
        // of three overlap, the groups are 0 with 2, then 1; if 1 and 2 overlap as well, 2 is
        // blocked and each view goes alone.
        for (std::size_t k = start + 1; k < i && !blocked; ++k) blocked = !taken[k] && overlaps(matrix, n, k, i);
        if (!blocked) group.push_back(i);
      }
      for (std::size_t member : group) {
        taken[member] = true;
        ordered.push_back(m_views[first + member]);
      }
      m_groupSizes.push_back(unsigned(group.size()));
    }
    if (primaryLast) ordered.push_back(m_views.back());
    m_views.swap(ordered);
  } else {
    appendRuns(n);
  }
  if (primaryLast) m_groupSizes.push_back(1);
  return true;
}

// False when no pair overlaps; the caller then keeps the order and cuts plain runs.
bool ParallelViewUpdate::buildOverlapMatrix(std::vector<std::uint8_t>& matrix, std::size_t first, std::size_t n) const {
  matrix.assign(n * n, 0);
  OdGsDCRect output = m_device.outputRect();
  // The output rectangle may have its vertical edges reversed, which would make every intersection
  // empty.
  if (output.minY > output.maxY) std::swap(output.minY, output.maxY);
  std::vector<OdGsDCRect> rects(n);
  for (std::size_t k = 0; k < n; ++k) {
    const OdGsViewImpl* view = m_views[first + k];
    OdGsDCRect r = intersection(view->deviceBoundingRect(), output);
    const std::vector<OdGeFlatPoint>& contour = view->clipContourPoints();
    if (!contour.empty()) r = intersection(r, boundingRectOfPoints(contour.data(), contour.size()));
    rects[k] = r;
  }
  bool found = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (rects[i].minX > rects[i].maxX) continue;
    for (std::size_t j = i + 1; j < n; ++j) {
      const OdGsDCRect c = intersection(rects[i], rects[j]);
      // A shared strip of 2 pixels or less does not count.
      if (std::int64_t(c.maxX) - c.minX > 2 && std::int64_t(c.maxY) - c.minY > 2) {
        matrix[i * n + j] = 1;
        found = true;
      }
    }
  }
  return found;
}

void ParallelViewUpdate::updateViewRange(std::size_t start, std::size_t count) {
  m_device.resetWorkerStatus();
  const std::size_t end = std::min(m_views.size(), start + count);
  for (std::size_t i = start; i < end; ++i) {
    // An abort leaves the remaining views of the range untouched.
    if (m_device.abortRequested()) break;
    m_device.updateOneView(m_views[i], true);
  }
  m_device.resetWorkerStatus();
}

void ParallelViewUpdate::updateViewGroupInParallel(std::size_t start, std::size_t count) {
  m_device.resetWorkerStatus();
  OdGsThreadPoolService* service = gsThreadPoolService();
  std::vector<WorkerItem> items;
  std::vector<std::uint32_t> ids;
  items.reserve(count - 1);
  for (std::size_t k = 1; k < count; ++k) {
    OdGsPoolWorkerThreadPtr worker = service ? service->newWorkerThread() : OdGsPoolWorkerThreadPtr();
    if (!worker) break;  // the pool ran dry: the rest runs here
    ids.push_back(worker->threadId());
    // The expansion budget is read here, on the calling thread, and put in force on the worker by
    // its entry function.
    items.push_back(
        WorkerItem{std::move(worker), m_views[start + k], unsigned(k), &m_device, OdGiExpansionBudget::current(), {}});
  }
  if (runningThreadsCounter().count() < 2) ids.push_back(platformCurrentThreadId());
  {
    RunningThreadsScope running(std::move(ids));
    std::size_t started = 0;
    // Whatever the calling thread's view throws, the workers finish before the views go.
    struct WaitAll {
      std::vector<WorkerItem>& items;
      std::size_t& started;
      ~WaitAll() {
        for (std::size_t i = 0; i < started; ++i) items[i].worker->wait();
      }
    } waitAll{items, started};
    // Starts only once the list of items is complete, since each thread holds a pointer into it.
    for (WorkerItem& item : items) {
      item.worker->start(&ParallelViewUpdate::viewWorkerEntry, &item);
      ++started;
    }
    m_device.updateOneView(m_views[start], true);
    // Views that got no worker. In a group of four with one worker, the worker takes the second
    // view and this thread the first, third and fourth.
    for (std::size_t k = 1 + items.size(); k < count; ++k) m_device.updateOneView(m_views[start + k], true);
  }
  m_device.resetWorkerStatus();
  // Reached once all workers are done and unregistered. The first error in view order is passed
  // on, and later groups do not run.
  for (const WorkerItem& item : items)
    if (item.error) std::rethrow_exception(item.error);
}

// The item belongs to the calling thread, which waits for the worker before letting it go. Failure
// travels in the item, not in the return value.
unsigned ParallelViewUpdate::viewWorkerEntry(void* argument) {
  auto* item = static_cast<WorkerItem*>(argument);
  try {
    std::optional<OdGiExpansionBudget::Scope> budget;
    if (item->budget) budget.emplace(*item->budget);
    item->device->updateOneView(item->view, true);
  } catch (...) {
    // One view's failure leaves the others to finish; then it reaches the caller.
    item->error = std::current_exception();
  }
  return 0;
}
