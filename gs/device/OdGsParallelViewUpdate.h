#pragma once
// Updating a device's views on worker threads of a thread-pool service. Views are grouped so that
// no two views of a group overlap on screen and no view moves ahead of an earlier view it overlaps;
// the views of a group run at once. Without a registered service every update stays on the
// calling thread (this system registers none).

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "geometry/flat/OdGeFlatPoint.h"
#include "gs/OdGsDCRect.h"
#include "runtime/base/OdTypes.h"

class OdGiExpansionBudget;
class OdGsBaseVectorizeDevice;
class OdGsViewImpl;

// One worker thread of the pool. Its id is known before it starts.
class OdGsPoolWorkerThread {
 public:
  using Entry = unsigned (*)(void* argument);
  virtual ~OdGsPoolWorkerThread() = default;
  virtual std::uint32_t threadId() const = 0;
  virtual void start(Entry entry, void* argument) = 0;
  // Returns when the entry has finished.
  virtual void wait() = 0;
};
using OdGsPoolWorkerThreadPtr = std::shared_ptr<OdGsPoolWorkerThread>;

class OdGsThreadPoolService {
 public:
  virtual ~OdGsThreadPoolService() = default;
  virtual unsigned processorCount() const = 0;
  // The limit of devices that ask for it (device flag 0x4).
  virtual unsigned secondWorkerLimit() const = 0;
  virtual OdGsPoolWorkerThreadPtr newWorkerThread() = 0;
};

// The registered service, or null; not owned.
OdGsThreadPoolService* gsThreadPoolService();
void registerGsThreadPoolService(OdGsThreadPoolService* service);

// Without a service the count becomes 1; otherwise it is lowered to the service's limit.
void threadPoolWorkerLimit(const OdGsBaseVectorizeDevice& device, unsigned& count);

// Integer bounds of the points.
OdGsDCRect boundingRectOfPoints(const OdGeFlatPoint* points, std::size_t count);

class ParallelViewUpdate {
 public:
  explicit ParallelViewUpdate(OdGsBaseVectorizeDevice& device);
  ~ParallelViewUpdate();
  ParallelViewUpdate(const ParallelViewUpdate&) = delete;
  ParallelViewUpdate& operator=(const ParallelViewUpdate&) = delete;

  // True when the views were updated here; false when planning declined.
  bool runParallelViewUpdate();

  // Planning steps, open for inspection.
  void collectViewsToUpdate();
  bool planParallelGroups();
  const std::vector<OdGsViewImpl*>& views() const { return m_views; }
  const std::vector<unsigned>& groupSizes() const { return m_groupSizes; }
  unsigned threadCount() const { return m_threadCount; }

 private:
  struct WorkerItem {
    OdGsPoolWorkerThreadPtr worker;
    OdGsViewImpl* view = nullptr;
    unsigned position = 0;
    OdGsBaseVectorizeDevice* device = nullptr;
    // The caller's drawing budget, put in force on the worker.
    OdGiExpansionBudget* budget = nullptr;
    // What the worker's view threw; the calling thread throws it once every view is done.
    std::exception_ptr error;
  };

  bool groupViewsByOverlap();
  // Row-major n by n, filled above the diagonal; true when some pair overlaps.
  bool buildOverlapMatrix(std::vector<std::uint8_t>& matrix, std::size_t first, std::size_t n) const;
  void appendRuns(std::size_t count);
  void updateViewRange(std::size_t start, std::size_t count);
  void updateViewGroupInParallel(std::size_t start, std::size_t count);
  static unsigned viewWorkerEntry(void* item);
  void releaseParallelViewUpdate();

  OdGsBaseVectorizeDevice& m_device;
  std::vector<OdGsViewImpl*> m_views;
  std::vector<unsigned> m_groupSizes;
  unsigned m_threadCount = 1;
  bool m_released = false;
};
