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

// A piece of work a queue runs with the argument it was posted with; it may run on any thread.
class OdApcAtom : public OdRxObject {
 public:
  virtual void executeWork(OdRxObject* argument) = 0;
};

class OdRxThreadPoolService : public OdRxModule {
 public:
  ODRX_DECLARE_MEMBERS(OdRxThreadPoolService);

  // Runs what is posted to it, at once or later; waitAll returns when all of it has run.
  class WorkQueue : public OdRxObject {
   public:
    virtual void postWork(OdApcAtom* atom, OdRxObject* argument) = 0;
    virtual void waitAll() = 0;
  };

  virtual OdUInt32 regularThreadCount() const = 0;
  virtual OdUInt32 flaggedThreadCount() const = 0;
  // A new pool thread; null when the pool has none to give.
  virtual OdSmartPtr<OdRxPoolThread> newThread() { return OdSmartPtr<OdRxPoolThread>(); }
  // How many pieces of work the pool runs at once.
  virtual OdUInt32 processorCount() const { return regularThreadCount(); }
  // Here a queue that runs each piece of work on a new pool thread of its own, or on the posting
  // thread when the pool gives none; the arguments are the pool's to read.
  virtual OdSmartPtr<WorkQueue> createWorkQueue(OdUInt32 a, OdUInt32 b, OdUInt32 c, OdUInt32 d);
};

ODRX_DEFINE_RTTI_INLINE(OdRxThreadPoolService, OdRxModule, OD_T("OdRxThreadPoolService"))

using OdRxThreadPoolServicePtr = OdSmartPtr<OdRxThreadPoolService>;
