/*
 * Keeps one process-wide atomic resolver pointer, which the setter replaces and each non-null id
 * lookup reads.
 */
#include "gs/cache/OdGsRedirectedIds.h"

#include <atomic>

namespace {

std::atomic<OdGsIdResolver>& installed() {
  static std::atomic<OdGsIdResolver> resolver{nullptr};
  return resolver;
}

}  // namespace

void odGsSetIdResolver(OdGsIdResolver resolver) { installed().store(resolver); }

OdDbIdStub* odGsResolvedId(OdDbIdStub* id) {
  if (!id) return nullptr;
  // Loaded once, so the null test and the call use the same pointer.
  const OdGsIdResolver resolver = installed().load(std::memory_order_relaxed);
  return resolver ? resolver(id) : id;
}
