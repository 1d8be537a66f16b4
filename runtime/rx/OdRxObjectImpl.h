#pragma once
// Closes a concrete class as a heap object with an atomic reference count.

#include <atomic>
#include <new>
#include <utility>

#include "runtime/memory/OdAlloc.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"

template <class T, class TInterface = T>
class OdRxObjectImpl : public T {
 public:
  template <class... Args>
  explicit OdRxObjectImpl(Args&&... args) : T(std::forward<Args>(args)...), m_refCount(1) {}

  // A new object holding its first reference, taken over by the returned pointer.
  // The block comes from the allocate hook; std::bad_alloc when it gives none.
  template <class... Args>
  static OdSmartPtr<TInterface> createObject(Args&&... args) {
    return OdSmartPtr<TInterface>(static_cast<TInterface*>(new OdRxObjectImpl(std::forward<Args>(args)...)), kOdAdopt);
  }

  void addReference() override { m_refCount.fetch_add(1, std::memory_order_relaxed); }
  void releaseReference() override {
    if (m_refCount.fetch_add(-1, std::memory_order_acq_rel) == 1) this->destroyAndFree(true);
  }
  OdInt32 referenceCount() const override { return m_refCount.load(std::memory_order_acquire); }

  void destroyAndFree(bool freeBlock) override {
    this->~OdRxObjectImpl();
    if (freeBlock) kitOperatorDelete(this);
  }

  static void* operator new(std::size_t bytes) { return kitAllocOrThrow(bytes); }
  static void operator delete(void* block) { kitOperatorDelete(block); }
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}

  OdRxObjectImpl(const OdRxObjectImpl&) = delete;
  OdRxObjectImpl& operator=(const OdRxObjectImpl&) = delete;

 protected:
  ~OdRxObjectImpl() override = default;

 private:
  std::atomic<OdInt32> m_refCount;
};
