#pragma once
// A fixed set of small-block allocators that a module builds for its records: entry i is an
// MtEnhAllocator when bit i of the mask is set, otherwise an MtAllocator.

#include <cstdint>

class IAllocatorImp;

class MtAllocatorBank {
 public:
  MtAllocatorBank(int count, std::uint32_t mask);
  // Destroys the allocators from the last to the first.
  ~MtAllocatorBank();
  MtAllocatorBank(const MtAllocatorBank&) = delete;
  MtAllocatorBank& operator=(const MtAllocatorBank&) = delete;

  int count() const noexcept { return m_count; }
  // Raises OdError_InvalidIndex outside [0, count).
  IAllocatorImp* allocatorAt(int index) const;

 private:
  void destroyAll() noexcept;

  IAllocatorImp** m_allocators = nullptr;
  int m_count = 0;
};
