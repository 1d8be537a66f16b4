#include "gs/cache/OdGsSpatialIndex.h"

#include <atomic>

namespace {

std::atomic<OdGsSpatialIndexFactory>& installed() {
  static std::atomic<OdGsSpatialIndexFactory> factory{nullptr};
  return factory;
}

}  // namespace

void odGsSetSpatialIndexFactory(OdGsSpatialIndexFactory factory) { installed().store(factory); }

OdGsSpatialIndexFactory odGsSpatialIndexFactory() { return installed().load(); }
