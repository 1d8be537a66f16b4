#pragma once
// The spatial index a container keeps over its children's extents, so that a display pass meets
// only the children near the view's shape. The tree lives above the graphics system: the library
// that builds it installs the factory; without one the containers test each child in turn.

#include <memory>
#include <vector>

class OdGeExtents3d;
class OdSiShape;

class OdGsSpatialIndex {
 public:
  virtual ~OdGsSpatialIndex() = default;
  // Files the entry under the extents (an entry filed already moves when they differ); false when
  // the extents are beyond the index's range and the entry is not filed.
  virtual bool fileEntry(const void* entry, const OdGeExtents3d& extents) = 0;
  virtual void removeEntry(const void* entry) = 0;
  // Every filed entry whose extents may meet the shape, in no particular order.
  virtual void queryShape(const OdSiShape& shape, std::vector<const void*>& found) = 0;
  virtual std::size_t entryCount() const = 0;
  // The extents of what is filed; false when nothing is.
  virtual bool indexExtents(OdGeExtents3d& extents) = 0;
};

using OdGsSpatialIndexFactory = std::unique_ptr<OdGsSpatialIndex> (*)();

// Null uninstalls; the containers made afterwards use the factory in force.
void odGsSetSpatialIndexFactory(OdGsSpatialIndexFactory factory);
OdGsSpatialIndexFactory odGsSpatialIndexFactory();

// The index's test of extents it can hold; a node whose extents fail it has them unbounded and
// never reports them. Installed with the factory; without one every extents pass.
using OdGsExtentsRangeTest = bool (*)(const OdGeExtents3d& extents);
void odGsSetExtentsRangeTest(OdGsExtentsRangeTest test);
bool odGsExtentsWithinIndexRange(const OdGeExtents3d& extents);
