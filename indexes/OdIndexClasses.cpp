/*
 * Runs the class registration of the index group from one table, forwards to register and
 * backwards to remove. The table's order is the only thing that places a parent's descriptor
 * before its children ask for it.
 */
#include "indexes/OdIndexClasses.h"

#include <iterator>

#include "indexes/OdDbBlockChangeIteratorImpl.h"
#include "indexes/OdDbFilteredBlockIterator.h"
#include "indexes/OdDbIndex.h"
#include "indexes/OdDbLayerFilter.h"
#include "indexes/OdDbLayerIndex.h"
#include "indexes/OdDbSelectionSet.h"
#include "indexes/OdDbSpatialIndex.h"

namespace {

// Pairs the two steps of one class, so that a class added to the table is both registered and
// removed.
struct IndexClass {
  void (*init)();
  void (*uninit)();
};

// Parents before their children.
constexpr IndexClass kIndexClasses[] = {
    {OdDbIndex::rxInit, OdDbIndex::rxUninit},
    {OdDbSpatialIndex::rxInit, OdDbSpatialIndex::rxUninit},
    {OdDbLayerIndex::rxInit, OdDbLayerIndex::rxUninit},
    {OdDbLayerFilter::rxInit, OdDbLayerFilter::rxUninit},
    {OdDbBlockChangeIteratorImpl::rxInit, OdDbBlockChangeIteratorImpl::rxUninit},
    {OdDbBlockIterator::rxInit, OdDbBlockIterator::rxUninit},
    {OdDbFilteredBlockIterator::rxInit, OdDbFilteredBlockIterator::rxUninit},
    {OdDbSelectionFilter::rxInit, OdDbSelectionFilter::rxUninit},
    {OdDbParametrizedSFilter::rxInit, OdDbParametrizedSFilter::rxUninit},
    {OdDbSelectionSetIterator::rxInit, OdDbSelectionSetIterator::rxUninit},
    {OdDbSelectionSet::rxInit, OdDbSelectionSet::rxUninit},
};

}  // namespace

void odDbRegisterIndexClasses() {
  for (const IndexClass& entry : kIndexClasses) entry.init();
}

void odDbUnregisterIndexClasses() {
  // Walking backwards removes children while their parents' descriptors still exist.
  for (auto it = std::rbegin(kIndexClasses); it != std::rend(kIndexClasses); ++it) it->uninit();
}
