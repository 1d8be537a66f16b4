/*
 * Instantiates the chunk-pool allocator here; release needs no thread lookup.
 */
#include "runtime/memory/MtAllocator.h"

#include "runtime/memory/ChunkAllocator.h"
#include "runtime/memory/TMtAllocatorImpl.h"

template class TMtAllocator<ChunkAllocator>;

void MtAllocator::release(void* block) { ChunkAllocator::release(block); }
