#include "runtime/memory/ChunkAllocator.h"

#include <cstdint>

#include "runtime/memory/OdAlloc.h"
#include "runtime/errors/OdError.h"

namespace {
constexpr std::size_t kWord = sizeof(void*);  // the header word before every block
constexpr std::size_t kAlign = 16;

// User bytes of a block for a request: the stride (user area plus header word) is a multiple of 16.
std::size_t userSize(std::size_t bytes) {
  if (bytes > SIZE_MAX / 2) throw OdError(eOutOfMemory);
  return ((bytes + kWord + kAlign - 1) & ~(kAlign - 1)) - kWord;
}

struct Guard {
  explicit Guard(OdMutexAux& m) : mutex(m) { mutex.lock(); }
  ~Guard() { mutex.unlock(); }
  OdMutexAux& mutex;
};
}  // namespace

struct ChunkAllocator::Chunk {
  ChunkAllocator* pool;
  Chunk* next;
  Chunk* prev;
  char* nextBlock;  // header word of the next block, null when the chunk is full
  std::size_t remaining;  // user bytes left after that header word
  std::size_t dataSize;
  std::size_t handedOut;
  std::size_t freed;
};

// The slack lets the first header word sit 8 bytes before a 16-byte boundary whatever the hook's
// alignment is.
const std::size_t ChunkAllocator::kStandardDataSize =
    ChunkAllocator::kChunkBytes - sizeof(ChunkAllocator::Chunk) - kAlign;

ChunkAllocator::ChunkAllocator() : m_chunkDataSize(kStandardDataSize) {}

ChunkAllocator::~ChunkAllocator() {
  Guard guard(m_lock);
  while (m_head) {
    Chunk* next = m_head->next;
    freeMemory(m_head);
    m_head = next;
  }
}

int ChunkAllocator::chunkCount() const noexcept {
  int n = 0;
  for (const Chunk* c = m_head; c; c = c->next) ++n;
  return n;
}

ChunkAllocator::Chunk* ChunkAllocator::newChunk(std::size_t dataSize) {
  if (dataSize > SIZE_MAX - sizeof(Chunk) - kAlign) throw OdError(eOutOfMemory);
  void* raw = allocateMemory(sizeof(Chunk) + kAlign + dataSize);
  if (!raw) throwFailedAllocation();
  auto* chunk = static_cast<Chunk*>(raw);
  const auto after = reinterpret_cast<std::uintptr_t>(raw) + sizeof(Chunk) + kWord;
  const std::uintptr_t firstUser = (after + kAlign - 1) & ~std::uintptr_t{kAlign - 1};
  chunk->pool = this;
  chunk->prev = nullptr;
  chunk->next = m_head;
  chunk->nextBlock = reinterpret_cast<char*>(firstUser - kWord);
  *reinterpret_cast<Chunk**>(chunk->nextBlock) = chunk;
  chunk->remaining = dataSize - kWord;
  chunk->dataSize = dataSize;
  chunk->handedOut = 0;
  chunk->freed = 0;
  if (m_head) m_head->prev = chunk;
  m_head = chunk;
  return chunk;
}

void* ChunkAllocator::allocate(std::size_t bytes) {
  const std::size_t n = userSize(bytes);
  Guard guard(m_lock);
  Chunk* chunk;
  if (n + kWord > m_chunkDataSize) {
    chunk = newChunk(n + kWord);  // a chunk of its own
  } else if (m_head && m_head->nextBlock && m_head->remaining >= n) {
    chunk = m_head;  // only the head chunk is tried
  } else {
    chunk = newChunk(m_chunkDataSize);
  }
  char* header = chunk->nextBlock;
  ++chunk->handedOut;
  if (chunk->remaining > n + kWord) {
    chunk->nextBlock = header + n + kWord;
    *reinterpret_cast<Chunk**>(chunk->nextBlock) = chunk;
    chunk->remaining -= n + kWord;
  } else {
    chunk->nextBlock = nullptr;
    chunk->remaining = 0;
  }
  return header + kWord;
}

void ChunkAllocator::release(void* block) {
  if (!block) return;
  Chunk* chunk = *reinterpret_cast<Chunk**>(static_cast<char*>(block) - kWord);
  ChunkAllocator* pool = chunk->pool;
  Guard guard(pool->m_lock);
  if (++chunk->freed < chunk->handedOut) return;
  if (chunk->prev)
    chunk->prev->next = chunk->next;
  else
    pool->m_head = chunk->next;
  if (chunk->next) chunk->next->prev = chunk->prev;
  freeMemory(chunk);
}
