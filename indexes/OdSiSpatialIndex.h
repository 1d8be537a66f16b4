#pragma once
// The spatial index: a binary space-partitioning tree over the boxes of its entries, each level
// halving its node's box along the next axis, each entry kept at the deepest node whose splitting
// plane it does not cross. It answers which entries may meet a query shape.

#include <memory>
#include <vector>

#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeTolerance.h"
#include "gi/clip/OdSiShape.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"

// An entry: the caller's object, held by address, never counted or copied.
class OdSiEntity {
 public:
  virtual bool entityExtents(OdGeExtents3d& extents) const = 0;

 protected:
  ~OdSiEntity() = default;
};

class OdSiVisitor {
 public:
  // wholeNodeInside: the entry's whole node lies inside the shape (no finer test was made).
  virtual void visitEntity(OdSiEntity* entry, bool wholeNodeInside) = 0;

 protected:
  ~OdSiVisitor() = default;
};

namespace OdSi {

// A box as a query shape, and the box of a tree node.
class Extent3d : public OdSiShape, public OdGeExtents3d {
 public:
  Extent3d() = default;
  explicit Extent3d(const OdGeExtents3d& box) : OdGeExtents3d(box) {}
  bool testBoxFirst(const OdGeExtents3d& box, bool planar, const OdGeTolerance& tol) const override;
  bool testBoxSecond(const OdGeExtents3d& box, bool planar, const OdGeTolerance& tol) const override;
  // Makes the box a cube of its largest width (x and y only in planar mode); a point stays.
  void makeCube(bool planar);
  // Keeps the lower or the upper half along the axis.
  void halveAlong(int axis, bool keepLower);
};

// Every minimum above -1e10 and every maximum below 1e10.
bool isBoxInRange(const OdGeExtents3d& box);

}  // namespace OdSi

class OdSiSpatialIndex : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdSiSpatialIndex);
  enum Options { kPlanar = 1, kLockWriters = 2, kLockReaders = 4 };

  static OdSmartPtr<OdSiSpatialIndex> makeIndex(int options = 0, unsigned pendingReserve = 0, int depthLimit = 30,
                                                int leafCapacity = 20, double toleranceFactor = 1e-10);
  // A new index holding one reference; "bad allocation" when the memory runs out.
  static OdSiSpatialIndex* allocateIndex(int options, unsigned pendingReserve, int depthLimit, int leafCapacity,
                                         double toleranceFactor);

  virtual void insertEntity(OdSiEntity* entry) = 0;
  virtual bool removeEntity(OdSiEntity* entry) = 0;
  virtual void queryShape(const OdSiShape& shape, OdSiVisitor& visitor) = 0;
  virtual void clearIndex() = 0;
  virtual void setDepthLimit(OdUInt8 limit) = 0;
  virtual void setLeafCapacity(OdUInt8 capacity) = 0;
  virtual bool fetchExtents(OdGeExtents3d& extents) = 0;
  virtual OdUInt32 depthLimit() const = 0;
  virtual OdUInt32 leafCapacity() const = 0;
  virtual const OdGeTolerance& indexTolerance() = 0;
};

using OdSiSpatialIndexPtr = OdSmartPtr<OdSiSpatialIndex>;

// Registers the class and installs the graphics cache's spatial index factory over the tree.
void odSiRegisterSpatialIndexClass();
class OdGsSpatialIndex;
// A graphics cache spatial index over a new tree.
std::unique_ptr<OdGsSpatialIndex> odSiMakeGsSpatialIndex();
void odSiUnregisterSpatialIndexClass();
