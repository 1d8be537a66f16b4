/*
 * Holds the process-wide index factory and extents range test as atomics, so one thread can
 * replace them while others read.
 */
#include "gs/cache/OdGsSpatialIndex.h"

#include <atomic>

namespace {

std::atomic<OdGsSpatialIndexFactory>& installedFactory() {
  static std::atomic<OdGsSpatialIndexFactory> factory{nullptr};
  return factory;
}

std::atomic<OdGsExtentsRangeTest>& rangeTest() {
  static std::atomic<OdGsExtentsRangeTest> test{nullptr};
  return test;
}

}  // namespace

void odGsSetSpatialIndexFactory(OdGsSpatialIndexFactory factory) { installedFactory().store(factory); }

OdGsSpatialIndexFactory odGsSpatialIndexFactory() { return installedFactory().load(); }

void odGsSetExtentsRangeTest(OdGsExtentsRangeTest test) { rangeTest().store(test); }

bool odGsExtentsWithinIndexRange(const OdGeExtents3d& extents) {
  // Loaded once, so that the pointer tested is the one called.
  const OdGsExtentsRangeTest test = rangeTest().load();
  return !test || test(extents);
}
