/*
 * Supplies the default work queue, which gives each posted atom a pool thread of its own or runs
 * it inline when none is available. Threads and their items are kept until waitAll, which the
 * destructor also calls.
 */
#include "runtime/threads/OdRxThreadPoolService.h"

#include <deque>
#include <vector>

#include "runtime/rx/OdRxObjectImpl.h"

namespace {

class ThreadPerWorkQueue : public OdRxThreadPoolService::WorkQueue {
 public:
  OdRxThreadPoolService* pool = nullptr;
  ~ThreadPerWorkQueue() override { waitAll(); }
  void postWork(OdApcAtom* atom, OdRxObject* argument) override {
    if (!atom) return;
    OdSmartPtr<OdRxPoolThread> thread = pool ? pool->newThread() : OdSmartPtr<OdRxPoolThread>();
    if (thread.isNull()) {
      atom->executeWork(argument);
      return;
    }
    // Stored before the thread starts, since the thread reads it by address. Both pointers are
    // raw, so the atom and argument must live until the work has run.
    m_items.push_back(Item{atom, argument});
    thread->runAsync(&ThreadPerWorkQueue::run, &m_items.back());
    m_threads.push_back(thread);
  }
  void waitAll() override {
    // All threads must finish before the items go, because they may still be reading them.
    for (const OdSmartPtr<OdRxPoolThread>& thread : m_threads) thread->waitDone();
    m_threads.clear();
    m_items.clear();
  }

 private:
  struct Item {
    OdApcAtom* atom;
    OdRxObject* argument;
  };
  static void run(void* item) {
    Item* work = static_cast<Item*>(item);
    work->atom->executeWork(work->argument);
  }
  std::vector<OdSmartPtr<OdRxPoolThread>> m_threads;
  // Each running thread holds the address of its item, which a deque keeps as items are added.
  std::deque<Item> m_items;
};

}  // namespace

OdSmartPtr<OdRxThreadPoolService::WorkQueue> OdRxThreadPoolService::createWorkQueue(OdUInt32, OdUInt32, OdUInt32,
                                                                                    OdUInt32) {
  OdSmartPtr<ThreadPerWorkQueue> queue = OdRxObjectImpl<ThreadPerWorkQueue>::createObject();
  // Without the pool pointer, postWork would run everything inline.
  queue->pool = this;
  return OdSmartPtr<WorkQueue>(queue.get());
}
