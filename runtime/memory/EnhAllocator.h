#pragma once
// A pool of pages of fixed-size blocks, one set of pages per requested byte count. Freed blocks
// are reused; a page goes back to the heap when all its blocks are free.
//
// Every block is a pointer-sized header word that points to its page, followed by the user area;
// strides are multiples of 16 and pages are laid out so that every user area is 16-byte aligned.

#include <cstddef>
#include <cstdint>
#include <map>

#include "runtime/threads/OdMutexAux.h"

class EnhAllocator {
 public:
  static constexpr std::size_t kPageDataSize = 102400;

  EnhAllocator();
  // Frees every page of every bucket.
  ~EnhAllocator();
  EnhAllocator(const EnhAllocator&) = delete;
  EnhAllocator& operator=(const EnhAllocator&) = delete;

  // Raises OdError 9 when no page can be had.
  void* allocate(std::size_t bytes);
  static void release(void* block);

  std::uint32_t threadId() const noexcept { return m_threadId; }
  void setThreadId(std::uint32_t id) noexcept { m_threadId = id; }
  bool holdsMemory() const noexcept;
  int bucketCount() const noexcept { return static_cast<int>(m_buckets.size()); }
  int pageCount() const noexcept;
  // Distance between the blocks served for a request of that many bytes.
  static std::size_t strideFor(std::size_t bytes);

 private:
  struct Page;
  struct Bucket;

  std::uint32_t m_threadId = 0;  // 0: the default pool, or no thread holds it
  OdMutexAux m_lock;
  std::map<std::size_t, Bucket*> m_buckets;  // by the exact requested count
};
