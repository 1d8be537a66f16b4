/*
 * Instantiates the page-pool allocator here; release needs no thread lookup.
 */
#include "runtime/memory/MtEnhAllocator.h"

#include "runtime/memory/EnhAllocator.h"
#include "runtime/memory/TMtAllocatorImpl.h"

template class TMtAllocator<EnhAllocator>;

void MtEnhAllocator::release(void* block) { EnhAllocator::release(block); }
