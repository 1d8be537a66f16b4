#pragma once
// Small-block allocator over chunk pools: cheap to allocate, memory returns a chunk at a time.

#include "runtime/memory/TMtAllocator.h"

class MtAllocator : public TMtAllocator<ChunkAllocator> {
 public:
  void release(void* block) override;
};
