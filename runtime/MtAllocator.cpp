/*
 * Instantiates the TMtAllocator template for ChunkAllocator and forwards released blocks to it.
 */
#include "runtime/MtAllocator.h"

#include "runtime/ChunkAllocator.h"
#include "runtime/TMtAllocatorImpl.h"

template class TMtAllocator<ChunkAllocator>;

void MtAllocator::release(void* block) { ChunkAllocator::release(block); }
