#pragma once
// The thread pool service a graphics module may use (no module of this system implements it).

#include "runtime/rx/OdRxModule.h"
#include "runtime/containers/OdSmartPtr.h"

// One thread of a pool: runs one routine at a time.
class OdRxPoolThread : public OdRxObject {
 public:
  using Routine = void (*)(void* argument);
  virtual void runAsync(Routine routine, void* argument) = 0;
  // Waits until the routine has returned.
  virtual void waitDone() = 0;
};

class OdRxThreadPoolService : public OdRxModule {
 public:
  ODRX_DECLARE_MEMBERS(OdRxThreadPoolService);

  virtual OdUInt32 regularThreadCount() const = 0;
  virtual OdUInt32 flaggedThreadCount() const = 0;
  // A new pool thread; null when the pool has none to give.
  virtual OdSmartPtr<OdRxPoolThread> newThread() { return OdSmartPtr<OdRxPoolThread>(); }
};

ODRX_DEFINE_RTTI_INLINE(OdRxThreadPoolService, OdRxModule, OD_T("OdRxThreadPoolService"))

using OdRxThreadPoolServicePtr = OdSmartPtr<OdRxThreadPoolService>;
