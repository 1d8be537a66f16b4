/*
 * Instantiates the TMtAllocator template for EnhAllocator and forwards released blocks to it.
 */
#include "runtime/MtEnhAllocator.h"

#include "runtime/EnhAllocator.h"
#include "runtime/TMtAllocatorImpl.h"

template class TMtAllocator<EnhAllocator>;

void MtEnhAllocator::release(void* block) { EnhAllocator::release(block); }
