#pragma once
// Closes a concrete class for static or owner-controlled lifetime: reference counting does nothing.

#include <utility>

#include "runtime/rx/OdRxObject.h"

template <class T>
class OdStaticRxObject : public T {
 public:
  template <class... Args>
  explicit OdStaticRxObject(Args&&... args) : T(std::forward<Args>(args)...) {}
  ~OdStaticRxObject() override = default;

  void addReference() override {}
  void releaseReference() override {}
  OdInt32 referenceCount() const override { return 1; }
};
