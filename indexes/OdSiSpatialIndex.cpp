// The spatial index tree: collecting, the deferred build, growth and shrinking of the root,
// queries and removal.

#include "indexes/OdSiSpatialIndex.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <new>

#include "database/object/OdObjectWithImpl.h"
#include "gs/cache/OdGsSpatialIndex.h"
#include "runtime/errors/OdError.h"
#include "runtime/memory/OdAlloc.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/threads/OdMutexAux.h"

ODRX_DEFINE_RTTI(OdSiSpatialIndex, OdRxObject, OD_T("OdSiSpatialIndex"))

void odSiRegisterSpatialIndexClass() {
  OdSiSpatialIndex::rxInit();
  // The graphics cache's containers index their children with this tree.
  odGsSetSpatialIndexFactory(&odSiMakeGsSpatialIndex);
  // This is the test insertEntity applies too, so the cache and the tree agree on which boxes can
  // be placed.
  odGsSetExtentsRangeTest(&OdSi::isBoxInRange);
}
void odSiUnregisterSpatialIndexClass() {
  // Both hooks go before the class does, so the cache cannot ask for a tree whose class is already
  // gone.
  odGsSetSpatialIndexFactory(nullptr);
  odGsSetExtentsRangeTest(nullptr);
  OdSiSpatialIndex::rxUninit();
}

namespace OdSi {

namespace {

double get(const OdGePoint3d& p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }
// The conditional yields the coordinate itself, not a copy, so the assignment changes the point.
void put(OdGePoint3d& p, int axis, double value) { (axis == 0 ? p.x : (axis == 1 ? p.y : p.z)) = value; }

}  // namespace

bool Extent3d::testBoxFirst(const OdGeExtents3d& box, bool, const OdGeTolerance& tol) const {
  const double t = tol.equalPoint();
  for (int axis = 0; axis < 3; ++axis)
    if (get(box.minPoint(), axis) + t < get(minPoint(), axis) || get(box.maxPoint(), axis) - t > get(maxPoint(), axis))
      return false;
  return true;
}

// True when the two boxes overlap or come within t of each other. In planar mode z is left out, so
// boxes at different heights can meet.
bool Extent3d::testBoxSecond(const OdGeExtents3d& box, bool planar, const OdGeTolerance& tol) const {
  const double t = tol.equalPoint();
  if (planar)
    return maxPoint().x + t >= box.minPoint().x && maxPoint().y + t >= box.minPoint().y &&
           box.maxPoint().x + t >= minPoint().x && box.maxPoint().y + t >= minPoint().y;
  for (int axis = 0; axis < 3; ++axis)
    if (get(box.minPoint(), axis) - t > get(maxPoint(), axis) || get(box.maxPoint(), axis) + t < get(minPoint(), axis))
      return false;
  return true;
}

// Moves only the upper corner, to the longest side: 0,0,0 to 4,2,1 becomes 0,0,0 to 4,4,4, or
// 4,4,1 when planar. Extents no larger than a point stay as they are.
void Extent3d::makeCube(bool planar) {
  if (minPoint().distanceTo(maxPoint()) <= geDefaultTolerance.equalPoint()) return;
  double side = std::max(maxPoint().x - minPoint().x, maxPoint().y - minPoint().y);
  if (!planar) side = std::max(side, maxPoint().z - minPoint().z);
  OdGePoint3d top = maxPoint();
  top.x = minPoint().x + side;
  top.y = minPoint().y + side;
  if (!planar) top.z = minPoint().z + side;
  set(minPoint(), top);
}

// Keeps one half of the extents: 0 to 8 becomes 0 to 4 or 4 to 8, and the other axes do not
// change.
void Extent3d::halveAlong(int axis, bool keepLower) {
  OdGePoint3d low = minPoint();
  OdGePoint3d high = maxPoint();
  const double middle = (get(low, axis) + get(high, axis)) / 2;
  if (keepLower)
    put(high, axis, middle);
  else
    put(low, axis, middle);
  set(low, high);
}

// The limits themselves are out of range. The comparisons are negated so that a NaN coordinate,
// for which every comparison is false, is rejected as well.
bool isBoxInRange(const OdGeExtents3d& box) {
  for (int axis = 0; axis < 3; ++axis)
    if (!(get(box.minPoint(), axis) > -1e10) || !(get(box.maxPoint(), axis) < 1e10)) return false;
  return true;
}

namespace {

// A node has both children or neither, which is why isLeaf looks at one. Inner nodes hold the
// entries that straddle their middle. The entries are not owned, and the node's box is not stored
// but worked out on the way down.
struct IndexNode {
  std::unique_ptr<IndexNode> low;
  std::unique_ptr<IndexNode> high;
  std::vector<OdSiEntity*> entries;
  bool isLeaf() const { return !low; }
  bool isEmptyLeaf() const { return isLeaf() && entries.empty(); }
};

enum class Side { kLow, kStraddle, kHigh };

// Holds the index's mutex for a scope when the option asks for it; the mutex itself is entered
// only while two or more threads run.
class OptionLock {
 public:
  OptionLock(OdMutexAux& mutex, bool wanted) : m_mutex(wanted ? &mutex : nullptr) {
    if (m_mutex) m_mutex->lock();
  }
  ~OptionLock() {
    if (m_mutex) m_mutex->unlock();
  }
  OptionLock(const OptionLock&) = delete;
  OptionLock& operator=(const OptionLock&) = delete;

 private:
  OdMutexAux* m_mutex;
};

// Works in two phases. Until something first needs the tree, insertions with a usable box are only
// collected and their common extents grown; the first query, removal, or request for extents or
// tolerance builds the tree from them. After that insertions go straight in and the root grows or
// shrinks with its contents. clearIndex returns to collecting.
class IndexImpl : public OdSiSpatialIndex {
 public:
  IndexImpl(int options, unsigned reserve, int depth, int leaf, double factor)
      : m_depthLimit(static_cast<OdUInt32>(depth)), m_leafCapacity(static_cast<OdUInt32>(leaf)),
        m_planar((options & kPlanar) != 0), m_root(new IndexNode), m_options(static_cast<OdUInt32>(options)) {
    // vectorTolerance keeps the plain factor for good; pointTolerance is the working value that
    // recomputeTolerance scales from it.
    m_tolerance.vectorTolerance = factor;
    m_tolerance.pointTolerance = factor;
    m_pending.reserve(reserve);
  }

  void insertEntity(OdSiEntity* entry) override {
    if (!entry) return;
    const OptionLock lock(m_mutex, lockWriters());
    OdGeExtents3d box;
    // An entry with no box or one out of range has no place in the tree. It goes to a separate
    // list that each query reports in full.
    if (!entry->entityExtents(box) || !isBoxInRange(box)) {
      m_unbounded.push_back(entry);
      return;
    }
    if (m_buildPending) {
      // The capacity is nil if none was reserved at construction or after a build has taken the
      // list away.
      if (m_pending.capacity() == 0) m_pending.reserve(1000);
      m_pending.push_back(entry);
      m_extents.includeExtents(box);
      return;
    }
    // Extents set from nothing (or from a point) count as a growth of the root: the tolerance
    // follows them, so a query after the first live insertion sees the scaled tolerance.
    if (!m_extents.isNonEmpty()) {
      m_extents.set(box.minPoint(), box.maxPoint());
      m_extents.makeCube(m_planar);
      recomputeTolerance();
    } else if (m_extents.minPoint().distanceTo(m_extents.maxPoint()) <= m_tolerance.equalPoint()) {
      m_extents.includeExtents(box);
      m_extents.makeCube(m_planar);
      recomputeTolerance();
    } else {
      // Each growth doubles one axis; an axis of no width cannot grow, so the growth is bounded.
      while (!fitsExtents(box))
        if (!growRoot(box)) break;
    }
    // Must start from the root's current box and axis, since the nodes hold neither.
    insertInto(m_root.get(), entry, box, m_extents, m_rootAxis, 0);
  }

  bool removeEntity(OdSiEntity* entry) override {
    const OptionLock lock(m_mutex, lockWriters());
    // Collected entries are not in the tree yet, so without the build they would not be found.
    build();
    OdGeExtents3d box;
    if (entry && entry->entityExtents(box) && isBoxInRange(box)) {
      if (m_extents.isNonEmpty() && removeByExtents(m_root.get(), entry, box, m_extents, m_rootAxis)) {
        // One removal can leave several levels with an empty half, so the root shrinks until
        // neither side can be dropped.
        while (shrinkRoot(Side::kLow) || shrinkRoot(Side::kHigh)) {
        }
        // With nothing left in the tree, the next insertion sets the extents afresh instead of
        // growing the old ones.
        if (m_root->isEmptyLeaf()) m_extents = Extent3d();
        return true;
      }
      searchSubtree(m_root.get(), entry);
      return false;
    }
    auto found = std::find(m_unbounded.begin(), m_unbounded.end(), entry);
    if (found != m_unbounded.end()) {
      m_unbounded.erase(found);
      return true;
    }
    // An entry that lost its box since it was inserted is looked for in the whole tree.
    return entry && searchSubtree(m_root.get(), entry);
  }

  void queryShape(const OdSiShape& shape, OdSiVisitor& visitor) override {
    buildForReader();
    if (m_extents.isNonEmpty()) visit(m_root.get(), m_extents, m_rootAxis, shape, visitor);
    // The walk runs over a copy, so a visitor that changes the list does not upset the loop. These
    // entries are not tested against the shape, and the false flag says so.
    const std::vector<OdSiEntity*> unbounded = m_unbounded;
    for (OdSiEntity* entry : unbounded) visitor.visitEntity(entry, false);
  }

  void clearIndex() override {
    const OptionLock lock(m_mutex, lockWriters());
    // Only the nodes are freed; the entries belong to the caller. Options and limits keep their
    // values.
    m_root.reset(new IndexNode);
    m_rootAxis = 0;
    m_extents = Extent3d();
    m_unbounded.clear();
    m_pending.clear();
    m_buildPending.store(true, std::memory_order_release);
  }

  // Nodes already made are not rearranged; the new limit counts for later insertions and for a
  // build still to come. The same holds for the leaf capacity.
  void setDepthLimit(OdUInt8 limit) override { m_depthLimit = limit; }
  void setLeafCapacity(OdUInt8 capacity) override { m_leafCapacity = capacity; }
  // The answer is the root's box, which cubing and doubling can make larger than the entries need.
  // It is false when no entry has a usable box.
  bool fetchExtents(OdGeExtents3d& extents) override {
    buildForReader();
    if (!m_extents.isNonEmpty()) return false;
    extents = m_extents;
    return true;
  }
  OdUInt32 depthLimit() const override { return m_depthLimit; }
  OdUInt32 leafCapacity() const override { return m_leafCapacity; }
  const OdGeTolerance& indexTolerance() override {
    // The tolerance follows the final extents, so the build has to come first.
    buildForReader();
    return m_tolerance;
  }

 private:
  // In planar mode z never grows, so only x and y decide whether the root must grow.
  bool fitsExtents(const OdGeExtents3d& box) const {
    if (!m_planar) return m_extents.testBoxFirst(box, false, m_tolerance);
    const double t = m_tolerance.equalPoint();
    for (int axis = 0; axis < 2; ++axis)
      if (get(box.minPoint(), axis) + t < get(m_extents.minPoint(), axis) ||
          get(box.maxPoint(), axis) - t > get(m_extents.maxPoint(), axis))
        return false;
    return true;
  }

  // Cycles through 0, 1, 2 and back to 0, or 0, 1 and back to 0 when planar.
  int nextAxis(int axis) const { return axis + 1 > (m_planar ? 1 : 2) ? 0 : axis + 1; }

  // Scales the factor by the largest coordinate in size: 1e-10 with a coordinate of 5000 gives
  // 5e-7. The upper corner needs no fabs, because where it is negative the lower corner is at
  // least as large in size.
  void recomputeTolerance() {
    const double factor = m_tolerance.vectorTolerance;
    if (!m_extents.isNonEmpty()) {
      m_tolerance.pointTolerance = factor;
      return;
    }
    const OdGePoint3d& a = m_extents.minPoint();
    const OdGePoint3d& b = m_extents.maxPoint();
    const double largest = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z), b.x, b.y, b.z});
    m_tolerance.pointTolerance = factor * largest;
  }

  // Places a box against the middle of the node. For a node from 0 to 8 and t 0.1, a box from 5 to
  // 6 is high, 1 to 3 is low and 3 to 5 straddles; 1 to 3.95 straddles too, as it comes within t
  // of the middle. Insertion, splitting and removal share this rule so that they take the same
  // path.
  Side classify(const OdGeExtents3d& box, const Extent3d& node, int axis) const {
    const double t = m_tolerance.equalPoint();
    const double middle = (get(node.minPoint(), axis) + get(node.maxPoint(), axis)) / 2;
    if (get(box.minPoint(), axis) > middle + t) return Side::kHigh;
    if (get(box.maxPoint(), axis) >= middle - t) return Side::kStraddle;
    return Side::kLow;
  }

  static Extent3d half(const Extent3d& node, int axis, Side side) {
    Extent3d part(node);
    part.halveAlong(axis, side == Side::kLow);
    return part;
  }

  // Puts a new root above the old one and doubles one axis. Extents from 0 to 8 and a box reaching
  // 11 give 0 to 16, with the old root as the low half. If the box does not stick out above, the
  // growth goes downwards, here to -8, even when the box already fits on this axis.
  bool growRoot(const OdGeExtents3d& box) {
    // The axis before the current one in the cycle: the old root, now one level down, then still
    // splits on the axis it was built with.
    const int axis = m_rootAxis <= 0 ? (m_planar ? 1 : 2) : m_rootAxis - 1;
    const double width = get(m_extents.maxPoint(), axis) - get(m_extents.minPoint(), axis);
    // Boxes in range lie within 1e10 of the origin: wider extents hold them on this axis already.
    if (!(width > 0) || !(width < 1e12)) return false;
    std::unique_ptr<IndexNode> root(new IndexNode);
    OdGePoint3d low = m_extents.minPoint();
    OdGePoint3d high = m_extents.maxPoint();
    if (get(high, axis) < get(box.maxPoint(), axis)) {
      root->low = std::move(m_root);
      root->high.reset(new IndexNode);
      put(high, axis, get(high, axis) + width);
    } else {
      root->high = std::move(m_root);
      root->low.reset(new IndexNode);
      put(low, axis, get(low, axis) - width);
    }
    m_root = std::move(root);
    // Extents, axis and root describe each other and must change together.
    m_extents.set(low, high);
    m_rootAxis = axis;
    recomputeTolerance();
    return true;
  }

  void insertInto(IndexNode* node, OdSiEntity* entry, const OdGeExtents3d& box, Extent3d nodeBox, int axis,
                  OdUInt32 depth) {
    // The depth never passes the limit, so the descent is bounded.
    for (;;) {
      // A leaf at the depth limit takes entries beyond its capacity, so identical small boxes
      // cannot split without end.
      if (node->isLeaf() && (node->entries.size() < m_leafCapacity || m_depthLimit <= depth)) {
        node->entries.push_back(entry);
        return;
      }
      const Side side = classify(box, nodeBox, axis);
      if (side == Side::kStraddle) {
        // A straddling entry fits neither half and stays here, even in a leaf that is already
        // full.
        node->entries.push_back(entry);
        return;
      }
      if (node->isLeaf()) {
        split(node, nodeBox, axis, depth);
        // The split makes no children when all the old entries straddle, but this entry still
        // needs a half to go to.
        if (node->isLeaf()) {
          node->low.reset(new IndexNode);
          node->high.reset(new IndexNode);
        }
      }
      nodeBox = half(nodeBox, axis, side);
      node = side == Side::kLow ? node->low.get() : node->high.get();
      axis = nextAxis(axis);
      ++depth;
    }
  }

  // Shares the entries of a full leaf between two new children and keeps the straddling ones. The
  // children are made only when the first entry needs them.
  void split(IndexNode* node, const Extent3d& nodeBox, int axis, OdUInt32 depth) {
    std::vector<OdSiEntity*> entries;
    // The list is emptied first, so that the node holds only what is put back.
    entries.swap(node->entries);
    std::vector<OdSiEntity*> kept;
    for (OdSiEntity* entry : entries) {
      OdGeExtents3d box;
      entry->entityExtents(box);
      const Side side = classify(box, nodeBox, axis);
      if (side == Side::kStraddle) {
        kept.push_back(entry);
        continue;
      }
      if (node->isLeaf()) {
        node->low.reset(new IndexNode);
        node->high.reset(new IndexNode);
      }
      insertInto(side == Side::kLow ? node->low.get() : node->high.get(), entry, box, half(nodeBox, axis, side),
                 nextAxis(axis), depth + 1);
    }
    node->entries.insert(node->entries.begin(), kept.begin(), kept.end());
  }

  bool lockWriters() const { return (m_options & kLockWriters) != 0; }

  // Readers take the lock only around the deferred build; the walk runs outside it.
  void buildForReader() {
    // The acquire pairs with the release at the end of the build: a reader that sees false also
    // sees the finished nodes.
    if (!m_buildPending.load(std::memory_order_acquire)) return;
    const OptionLock lock(m_mutex, (m_options & kLockReaders) != 0);
    // Tests the flag again, since another thread may have finished the build while this one waited
    // for the lock.
    build();
  }

  void build() {
    if (!m_buildPending.load(std::memory_order_acquire)) return;
    // Published when the tree is whole, so that a reader that does not wait for the lock never
    // walks a tree still being built.
    struct Publish {
      std::atomic<bool>& pending;
      ~Publish() { pending.store(false, std::memory_order_release); }
    } publish{m_buildPending};
    // The collected extents become the root's box before any entry is placed, because each descent
    // halves that box.
    m_extents.makeCube(m_planar);
    recomputeTolerance();
    if (m_extents.isNonEmpty()) {
      const double t = m_tolerance.equalPoint();
      for (int axis = 0; axis <= (m_planar ? 1 : 2); ++axis) {
        const double width = get(m_extents.maxPoint(), axis) - get(m_extents.minPoint(), axis);
        if (width < -t || width > t) continue;
        const double h = m_extents.minPoint().distanceTo(m_extents.maxPoint()) / 2;
        OdGePoint3d low = m_extents.minPoint();
        OdGePoint3d high = m_extents.maxPoint();
        put(low, axis, get(low, axis) - h);
        put(high, axis, get(high, axis) + h);
        m_extents.set(low, high);
      }
    }
    std::vector<OdSiEntity*> pending;
    pending.swap(m_pending);
    for (OdSiEntity* entry : pending) {
      OdGeExtents3d box;
      entry->entityExtents(box);
      insertInto(m_root.get(), entry, box, m_extents, m_rootAxis, 0);
    }
  }

  // Reports a whole subtree with no further tests, as the shape already contains its box. A stack
  // of nodes replaces recursion; high is pushed first so that low comes out first, the order visit
  // follows.
  static void reportAll(const IndexNode* node, OdSiVisitor& visitor) {
    std::vector<const IndexNode*> stack{node};
    while (!stack.empty()) {
      const IndexNode* n = stack.back();
      stack.pop_back();
      for (OdSiEntity* entry : n->entries) visitor.visitEntity(entry, true);
      if (!n->isLeaf()) {
        stack.push_back(n->high.get());
        stack.push_back(n->low.get());
      }
    }
  }

  // Skips a node the shape does not touch, hands over a node lying wholly inside, and tests the
  // entries one by one otherwise. The visitor's flag is true only in the second case.
  void visit(const IndexNode* node, const Extent3d& nodeBox, int axis, const OdSiShape& shape, OdSiVisitor& visitor) {
    if (!shape.testBoxSecond(nodeBox, m_planar, m_tolerance)) return;
    if (shape.testBoxFirst(nodeBox, m_planar, m_tolerance)) {
      reportAll(node, visitor);
      return;
    }
    for (OdSiEntity* entry : node->entries) {
      OdGeExtents3d box;
      // An entry that has no box now cannot be ruled out, so it is reported.
      if (!entry->entityExtents(box) || shape.testBoxSecond(box, m_planar, m_tolerance))
        visitor.visitEntity(entry, false);
    }
    if (node->isLeaf()) return;
    visit(node->low.get(), half(nodeBox, axis, Side::kLow), nextAxis(axis), shape, visitor);
    visit(node->high.get(), half(nodeBox, axis, Side::kHigh), nextAxis(axis), shape, visitor);
  }

  // Folds two empty leaves away, which makes the node a leaf again; its own entries stay.
  static void prune(IndexNode* node) {
    if (!node->isLeaf() && node->low->isEmptyLeaf() && node->high->isEmptyLeaf()) {
      node->low.reset();
      node->high.reset();
    }
  }

  // Follows the box down as an insertion would, and searches everything below once it reaches a
  // leaf or a node the box straddles. Empty children are pruned on the way back up.
  bool removeByExtents(IndexNode* node, OdSiEntity* entry, const OdGeExtents3d& box, const Extent3d& nodeBox,
                       int axis) {
    if (!node->isLeaf()) {
      const Side side = classify(box, nodeBox, axis);
      if (side != Side::kStraddle) {
        IndexNode* child = side == Side::kLow ? node->low.get() : node->high.get();
        const bool found = removeByExtents(child, entry, box, half(nodeBox, axis, side), nextAxis(axis));
        prune(node);
        return found;
      }
    }
    return searchSubtree(node, entry);
  }

  // Looks for the pointer alone, without boxes, so it also finds an entry whose box has changed,
  // at the cost of walking the subtree.
  static bool searchSubtree(IndexNode* node, OdSiEntity* entry) {
    auto found = std::find(node->entries.begin(), node->entries.end(), entry);
    if (found != node->entries.end()) {
      node->entries.erase(found);
      return true;
    }
    if (node->isLeaf()) return false;
    if (searchSubtree(node->low.get(), entry) || searchSubtree(node->high.get(), entry)) {
      prune(node);
      return true;
    }
    return false;
  }

  // Undoes a growth: a root with no entries of its own and one empty half gives way to the other
  // half. Extents from 0 to 16 with nothing in the low half become 8 to 16.
  bool shrinkRoot(Side side) {
    IndexNode* root = m_root.get();
    if (!root->entries.empty() || root->isLeaf()) return false;
    std::unique_ptr<IndexNode>& empty = side == Side::kLow ? root->low : root->high;
    std::unique_ptr<IndexNode>& other = side == Side::kLow ? root->high : root->low;
    if (!empty->isEmptyLeaf() || other->isEmptyLeaf()) return false;
    // The reference points into the old root, which the next assignment destroys, so the child is
    // moved out first.
    std::unique_ptr<IndexNode> kept = std::move(other);
    m_root = std::move(kept);
    m_extents.halveAlong(m_rootAxis, side == Side::kHigh);
    m_rootAxis = nextAxis(m_rootAxis);
    recomputeTolerance();
    return true;
  }

  OdUInt32 m_depthLimit;
  OdUInt32 m_leafCapacity;
  bool m_planar;
  OdGeTolerance m_tolerance{};
  // While collecting, the union of the boxes; after the build, the box of the root.
  Extent3d m_extents;
  std::unique_ptr<IndexNode> m_root;
  std::vector<OdSiEntity*> m_unbounded;
  int m_rootAxis = 0;
  std::vector<OdSiEntity*> m_pending;
  std::atomic<bool> m_buildPending{true};
  OdUInt32 m_options;
  OdMutexAux m_mutex;
};

using IndexObject = OdRxObjectImpl<IndexImpl, OdSiSpatialIndex>;

}  // namespace

}  // namespace OdSi

// Builds the object in memory from the library's allocator. If the constructor throws, the block
// is given back before the error goes on, as placement new does not free it.
OdSiSpatialIndex* OdSiSpatialIndex::allocateIndex(int options, unsigned pendingReserve, int depthLimit,
                                                  int leafCapacity, double toleranceFactor) {
  void* block = allocateMemory(sizeof(OdSi::IndexObject));
  if (!block) odThrowBadAllocation();
  try {
    return ::new (block) OdSi::IndexObject(options, pendingReserve, depthLimit, leafCapacity, toleranceFactor);
  } catch (...) {
    freeMemory(block);
    throw;
  }
}

OdSmartPtr<OdSiSpatialIndex> OdSiSpatialIndex::makeIndex(int options, unsigned pendingReserve, int depthLimit,
                                                         int leafCapacity, double toleranceFactor) {
  return OdSmartPtr<OdSiSpatialIndex>(allocateIndex(options, pendingReserve, depthLimit, leafCapacity, toleranceFactor),
                                      kOdAdopt);
}
