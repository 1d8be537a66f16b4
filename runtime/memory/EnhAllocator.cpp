/*
 * Serves each request from the first page with a free block in the bucket for its exact byte
 * count, building a page when there is none. Pages move between a bucket's free and full lists as
 * their last block is taken or one comes back, and an entirely free page is returned to the heap
 * at once. Release needs only the block, since its header word leads to the page, then the bucket,
 * then the pool whose lock guards all of it.
 */
#include "runtime/memory/EnhAllocator.h"

#include <cstdint>

#include "runtime/memory/OdAlloc.h"
#include "runtime/errors/OdError.h"

namespace {
constexpr std::size_t kEnhWord = sizeof(void*);  // the header word of every block
constexpr std::size_t kEnhAlign = 16;

struct EnhGuard {
  explicit EnhGuard(OdMutexAux& m) : mutex(m) { mutex.lock(); }
  ~EnhGuard() { mutex.unlock(); }
  OdMutexAux& mutex;
};

// The link to the next free block overlays the first word of the user area, so it is valid only
// while the block is free.
char*& linkOf(char* header) { return *reinterpret_cast<char**>(header + kEnhWord); }
}  // namespace

struct EnhAllocator::Page {
  std::size_t stride;
  std::size_t blockCount;
  Bucket* bucket;
  std::size_t freeCount;
  char* freeHead;  // header word of the next free block, null when none
  Page* next;
  Page* prev;
};

struct EnhAllocator::Bucket {
  EnhAllocator* pool;
  Page* freePages;  // pages that still have free blocks
  Page* fullPages;
};

namespace {
// The page must be in the list that head belongs to: without a predecessor it is taken for the
// first, and head is overwritten.
template <class Page>
void unlink(Page*& head, Page* page) {
  if (page->prev)
    page->prev->next = page->next;
  else
    head = page->next;
  if (page->next) page->next->prev = page->prev;
  page->next = page->prev = nullptr;
}

template <class Page>
void pushFront(Page*& head, Page* page) {
  page->prev = nullptr;
  page->next = head;
  if (head) head->prev = page;
  head = page;
}

template <class Page>
void freePages(Page* page) {
  while (page) {
    Page* next = page->next;
    freeMemory(page);
    page = next;
  }
}
}  // namespace

std::size_t EnhAllocator::strideFor(std::size_t bytes) {
  if (bytes > SIZE_MAX / 2) throw OdError(eOutOfMemory);
  // At least one word of user area: a free block keeps its link there.
  const std::size_t user = bytes < kEnhWord ? kEnhWord : bytes;
  // With 8-byte pointers, 20 bytes give (20 + 8 + 15) & ~15 = 32, so a page holds 102400 / 32 =
  // 3200 blocks.
  return (user + kEnhWord + kEnhAlign - 1) & ~(kEnhAlign - 1);
}

EnhAllocator::EnhAllocator() = default;

EnhAllocator::~EnhAllocator() {
  EnhGuard guard(m_lock);
  for (auto& entry : m_buckets) {
    freePages(entry.second->freePages);
    freePages(entry.second->fullPages);
    delete entry.second;
  }
  m_buckets.clear();
}

bool EnhAllocator::holdsMemory() const noexcept {
  for (const auto& entry : m_buckets) {
    if (entry.second->freePages || entry.second->fullPages) return true;
  }
  return false;
}

int EnhAllocator::pageCount() const noexcept {
  int n = 0;
  for (const auto& entry : m_buckets) {
    for (const Page* p = entry.second->freePages; p; p = p->next) ++n;
    for (const Page* p = entry.second->fullPages; p; p = p->next) ++n;
  }
  return n;
}

void* EnhAllocator::allocate(std::size_t bytes) {
  const std::size_t stride = strideFor(bytes);
  EnhGuard guard(m_lock);
  Bucket*& slot = m_buckets[bytes];
  if (!slot) slot = new Bucket{this, nullptr, nullptr};
  Bucket* bucket = slot;
  if (!bucket->freePages) {
    const std::size_t data = stride > kPageDataSize ? stride : kPageDataSize;
    if (data > SIZE_MAX - sizeof(Page) - kEnhAlign) throw OdError(eOutOfMemory);
    void* raw = allocateMemory(sizeof(Page) + kEnhAlign + data);
    if (!raw) throwFailedAllocation();
    auto* page = static_cast<Page*>(raw);
    const auto after = reinterpret_cast<std::uintptr_t>(raw) + sizeof(Page) + kEnhWord;
    // Moves the first header up by at most 15 bytes, which the extra kEnhAlign bytes of the
    // allocation absorb.
    const std::uintptr_t firstUser = (after + kEnhAlign - 1) & ~std::uintptr_t{kEnhAlign - 1};
    page->stride = stride;
    page->blockCount = data / stride;
    page->bucket = bucket;
    page->freeCount = page->blockCount;
    page->freeHead = reinterpret_cast<char*>(firstUser - kEnhWord);
    *reinterpret_cast<Page**>(page->freeHead) = page;
    linkOf(page->freeHead) = nullptr;
    page->next = page->prev = nullptr;
    pushFront(bucket->freePages, page);
  }
  Page* page = bucket->freePages;
  char* header = page->freeHead;
  // Tested before the link: the last free block has a null link too, but no block follows it. With
  // blocks still free, a null link means that the next one in address order was never prepared.
  if (--page->freeCount == 0) {
    page->freeHead = nullptr;
    unlink(bucket->freePages, page);
    pushFront(bucket->fullPages, page);
  } else if (char* link = linkOf(header)) {
    page->freeHead = link;
  } else {
    // Blocks are prepared lazily, in address order.
    char* next = header + stride;
    *reinterpret_cast<Page**>(next) = page;
    linkOf(next) = nullptr;
    page->freeHead = next;
  }
  return header + kEnhWord;
}

void EnhAllocator::release(void* block) {
  if (!block) return;
  char* header = static_cast<char*>(block) - kEnhWord;
  Page* page = *reinterpret_cast<Page**>(header);
  Bucket* bucket = page->bucket;
  EnhGuard guard(bucket->pool->m_lock);
  const bool wasFull = page->freeCount == 0;
  if (wasFull) unlink(bucket->fullPages, page);
  linkOf(header) = page->freeHead;
  page->freeHead = header;
  ++page->freeCount;
  if (wasFull) pushFront(bucket->freePages, page);
  // A page of one oversized block goes from full to free to the heap within this one call.
  if (page->freeCount == page->blockCount) {
    unlink(bucket->freePages, page);
    freeMemory(page);
  }
}
