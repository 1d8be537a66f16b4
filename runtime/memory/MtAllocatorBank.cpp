/*
 * Builds and owns a set of allocators, with m_count rising only after each one is complete, so
 * cleanup deletes exactly those built.
 */
#include "runtime/memory/MtAllocatorBank.h"

#include "runtime/memory/MtAllocator.h"
#include "runtime/memory/MtEnhAllocator.h"
#include "runtime/errors/OdError.h"

MtAllocatorBank::MtAllocatorBank(int count, std::uint32_t mask) {
  if (count <= 0) return;
  m_allocators = new IAllocatorImp*[static_cast<unsigned>(count)]();
  try {
    for (; m_count < count; ++m_count) {
      // Shifting a 32-bit mask by 32 or more is undefined, so later entries are plain; mask 5
      // makes entries 0 and 2 enhanced.
      const bool enhanced = m_count < 32 && (mask >> m_count & 1u) != 0;
      m_allocators[m_count] =
          enhanced ? static_cast<IAllocatorImp*>(new MtEnhAllocator) : static_cast<IAllocatorImp*>(new MtAllocator);
    }
  } catch (...) {
    // The destructor does not run when the constructor throws.
    destroyAll();
    throw;
  }
}

MtAllocatorBank::~MtAllocatorBank() { destroyAll(); }

void MtAllocatorBank::destroyAll() noexcept {
  while (m_count > 0) delete m_allocators[--m_count];
  delete[] m_allocators;
  m_allocators = nullptr;
}

IAllocatorImp* MtAllocatorBank::allocatorAt(int index) const {
  if (index < 0 || index >= m_count) throw OdError_InvalidIndex();
  return m_allocators[index];
}
