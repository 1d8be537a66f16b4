#pragma once
// The three process-wide memory hooks through which all engine memory is allocated. Blocks are
// aligned for any fundamental type (16 bytes here); array storage relies on it.

#include <cstddef>

void* allocateMemory(std::size_t bytes);
void* reallocateMemory(void* block, std::size_t newBytes, std::size_t oldBytes);
void freeMemory(void* block);
// What a caller does when an allocation gave null: counts it and throws OdError eOutOfMemory.
[[noreturn]] void throwFailedAllocation();
// How many allocations failed so far in this process, as throwFailedAllocation counts them: a
// reader that takes an error as its record's own fault tells by it a read that ran out of memory,
// which is the drawing's.
unsigned long long failedAllocationCount() noexcept;

// Allocates through allocateMemory; throws std::bad_alloc when the hook gives null.
void* kitAllocOrThrow(std::size_t bytes);
// Class-level release of engine heap objects: hands the block to freeMemory.
void kitOperatorDelete(void* block);
