#pragma once
// A pool that carves blocks out of large chunks. Blocks are never reused inside a chunk: a chunk
// goes back to the heap as a whole when its last block is freed.
//
// Every block is preceded by a pointer-sized header word that points to its chunk; block strides
// are multiples of 16 and the first block of a chunk is placed so that every user area is 16-byte
// aligned.

#include <cstddef>
#include <cstdint>

#include "runtime/threads/OdMutexAux.h"

class ChunkAllocator {
 public:
  static constexpr std::size_t kChunkBytes = 102400;  // a standard chunk with its header
  static const std::size_t kStandardDataSize;

  ChunkAllocator();
  // Frees every chunk.
  ~ChunkAllocator();
  ChunkAllocator(const ChunkAllocator&) = delete;
  ChunkAllocator& operator=(const ChunkAllocator&) = delete;

  // Raises OdError 9 when no chunk can be had.
  void* allocate(std::size_t bytes);
  // Finds the block's chunk and pool through its header word.
  static void release(void* block);

  std::uint32_t threadId() const noexcept { return m_threadId; }
  void setThreadId(std::uint32_t id) noexcept { m_threadId = id; }
  bool holdsMemory() const noexcept { return m_head != nullptr; }
  int chunkCount() const noexcept;

 private:
  struct Chunk;
  Chunk* newChunk(std::size_t dataSize);

  std::uint32_t m_threadId = 0;  // 0: the default pool, or no thread holds it
  OdMutexAux m_lock;
  Chunk* m_head = nullptr;
  std::size_t m_chunkDataSize;
};
