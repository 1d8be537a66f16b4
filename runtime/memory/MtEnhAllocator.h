#pragma once
// Small-block allocator over pages of fixed-size blocks: freed blocks are reused.

#include "runtime/memory/TMtAllocator.h"

class MtEnhAllocator : public TMtAllocator<EnhAllocator> {
 public:
  void release(void* block) override;
};
