#pragma once
// Thread pool services over std::thread (of a parallel regeneration and of views updated side by
// side), and a view that asks for several threads and lends one vectorizer to each further worker
// of a parallel regeneration.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gs/cache/OdGsMtServices.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "gs/device/OdGsParallelViewUpdate.h"
#include "platform/ThreadId.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace gstest {

class StdPoolThread : public OdRxPoolThread {
 public:
  ~StdPoolThread() override { waitDone(); }
  void runAsync(Routine routine, void* argument) override {
    waitDone();
    m_thread = std::thread(routine, argument);
  }
  void waitDone() override {
    if (m_thread.joinable()) m_thread.join();
  }

 private:
  std::thread m_thread;
};

class StdPool : public OdRxThreadPoolService {
 public:
  OdUInt32 limit = 3;
  void* moduleHandle() const override { return nullptr; }
  void deleteModule() override {}
  void initializeModule() override {}
  void uninitializeModule() override {}
  OdString moduleName() const override { return OdString(OD_T("ThreadPool")); }
  OdUInt32 regularThreadCount() const override { return limit; }
  OdUInt32 flaggedThreadCount() const override { return limit; }
  OdSmartPtr<OdRxPoolThread> newThread() override {
    return OdSmartPtr<OdRxPoolThread>(OdRxObjectImpl<StdPoolThread>::createObject().get());
  }
};

// A thread of the view pool: it runs, and knows its id, before it is started.
class StdViewWorker : public OdGsPoolWorkerThread {
 public:
  StdViewWorker() {
    m_thread = std::thread([this] {
      std::unique_lock<std::mutex> hold(m_mutex);
      m_id = platformCurrentThreadId();
      m_cv.notify_all();
      m_cv.wait(hold, [this] { return m_go; });
      const Entry entry = m_entry;
      void* argument = m_argument;
      hold.unlock();
      if (entry) entry(argument);
    });
    std::unique_lock<std::mutex> hold(m_mutex);
    m_cv.wait(hold, [this] { return m_id != 0; });
  }
  ~StdViewWorker() override {
    start(nullptr, nullptr);
    wait();
  }
  std::uint32_t threadId() const override { return m_id; }
  void start(Entry entry, void* argument) override {
    std::lock_guard<std::mutex> hold(m_mutex);
    if (m_go) return;
    m_entry = entry;
    m_argument = argument;
    m_go = true;
    m_cv.notify_all();
  }
  void wait() override {
    if (m_thread.joinable()) m_thread.join();
  }

 private:
  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::uint32_t m_id = 0;
  bool m_go = false;
  Entry m_entry = nullptr;
  void* m_argument = nullptr;
};

class StdViewPool : public OdGsThreadPoolService {
 public:
  unsigned limit = 4;
  unsigned processorCount() const override { return limit; }
  unsigned secondWorkerLimit() const override { return limit; }
  OdGsPoolWorkerThreadPtr newWorkerThread() override { return std::make_shared<StdViewWorker>(); }
};

// Keeps the regeneration messages it is told (the caller's thread tells them after the run).
class NotingVectorizer : public OdGsBaseVectorizer {
 public:
  struct Message {
    OdInt32 code;
    std::string text;
  };
  void reportRegenMessage(OdInt32 code, const OdError& message) override {
    const OdString text = message.fullDescription();
    std::string narrow;
    for (const OdChar* c = text.c_str(); c && *c; ++c) narrow.push_back(char(*c));
    messages.push_back(Message{code, narrow});
  }
  std::vector<Message> messages;
  // Runs after each matrix is stacked, on the vectorizer's thread: a test holds a thread there to
  // force an order of the threads.
  std::function<void(OdGsBaseVectorizer&)> afterStack;
  void stackMatrix(const OdGeMatrix3d& xform) override {
    OdGsBaseVectorizer::stackMatrix(xform);
    if (afterStack) afterStack(*this);
  }
};

// A view that asks for several threads and lends a vectorizer to each further worker.
class LendingView : public OdGsBaseVectorizeView {
 public:
  OdUInt32 requested = 1;
  void lend(std::size_t count, OdGiConveyorGeometry& output) {
    m_vectorizers.clear();
    m_inUse.assign(count + 1, false);
    for (std::size_t k = 0; k <= count; ++k) {
      m_vectorizers.push_back(std::make_unique<OdStaticRxObject<NotingVectorizer>>());
      m_vectorizers.back()->attachView(this);
      m_vectorizers.back()->vectorizerOutput().routeTo(output);
    }
  }
  void unroute() {
    for (auto& v : m_vectorizers) v->vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
  }
  NotingVectorizer& first() { return *m_vectorizers.front(); }
  void hookStacks(const std::function<void(OdGsBaseVectorizer&)>& hook) {
    for (auto& v : m_vectorizers) v->afterStack = hook;
  }
  OdUInt32 requestedThreadCount() const override { return requested; }
  int maxVectorizerCount() const override { return int(m_vectorizers.size()); }
  OdGsBaseVectorizer* obtainVectorizer(bool) override {
    for (std::size_t k = 0; k < m_vectorizers.size(); ++k)
      if (!m_inUse[k]) {
        m_inUse[k] = true;
        return m_vectorizers[k].get();
      }
    return nullptr;
  }
  void releaseVectorizer(OdGsBaseVectorizer* v) override {
    for (std::size_t k = 0; k < m_vectorizers.size(); ++k)
      if (m_vectorizers[k].get() == v) m_inUse[k] = false;
  }

 private:
  std::vector<std::unique_ptr<OdStaticRxObject<NotingVectorizer>>> m_vectorizers;
  std::vector<bool> m_inUse;
};

class LendingDevice : public OdGsBaseVectorizeDevice {
 protected:
  OdGsViewImplPtr createView() override { return OdGsViewImplPtr(OdRxObjectImpl<LendingView>::createObject().get()); }
};

}  // namespace gstest
