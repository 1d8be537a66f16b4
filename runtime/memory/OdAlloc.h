#pragma once
// The three process-wide memory hooks through which all engine memory is allocated. Blocks are
// aligned for any fundamental type (16 bytes here); array storage relies on it.

#include <cstddef>

void* allocateMemory(std::size_t bytes);
void* reallocateMemory(void* block, std::size_t newBytes, std::size_t oldBytes);
void freeMemory(void* block);

// Allocates through allocateMemory; throws std::bad_alloc when the hook gives null.
void* kitAllocOrThrow(std::size_t bytes);
// Class-level release of engine heap objects: hands the block to freeMemory.
void kitOperatorDelete(void* block);
