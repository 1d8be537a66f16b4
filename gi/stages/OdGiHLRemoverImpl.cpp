// Hidden-line removal: collection of triangles and lines through the simplifier, then per segment
// the parameter intervals that lie behind some triangle, and the pieces outside them.

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "geometry/bounds/OdGeExtents3d.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/clip/OdSiShape.h"
#include "gi/conveyor/OdGiConveyorNodeImpl.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiPathNode.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/simplifier/OdGiGeometrySimplifier.h"
#include "gi/stages/OdGiHLRemover.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/RxInit.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"
#include "runtime/threads/OdRxThreadPoolService.h"

namespace {

// Geometry drawn while the stage is on passes through the simplifier and comes back as triangles
// and polylines, stored with the traits valid at that moment. Nothing is hidden until
// removeHiddenLines, which builds a box tree over the triangles, cuts every line segment against
// those the tree finds, and gathers hidden ranges of the segment's parameter in interval lists.
// Workers share the tree and triangles read-only, and each line is written by one worker. Stored
// triangles point into vertex copies that must last until the flush ends.
constexpr double kIndexTolerance = 1e-10;

// Parameters run from 0 at the segment's start to 1 at its end; an interval may reach past both,
// as with -0.5 to 0.3.
struct Interval {
  double begin, end;
};

// Sorted, disjoint intervals of one segment's parameter.
class ParameterIntervalList {
 public:
  explicit ParameterIntervalList(double eps) : m_eps(eps) {}
  void clear() { m_items.clear(); }
  bool empty() const { return m_items.empty(); }
  const std::vector<Interval>& items() const { return m_items; }
  // Looking at the first item is enough: testSegment rejects ranges that end before 0, so any
  // range covering the whole segment has merged into the first one.
  bool firstCovers() const {
    return !m_items.empty() && m_items.front().begin - m_eps < 0.0 && m_items.front().end + m_eps > 1.0;
  }

  // Gives the first interval that ends at or after v, within the tolerance, or the item count when
  // all end earlier.
  std::size_t find(double v) const {
    for (std::size_t i = 0; i < m_items.size(); ++i)
      if (m_items[i].end >= v - m_eps) return i;
    return m_items.size();
  }

  // Keeps the list sorted and disjoint by merging whatever the new range touches. With 0.1-0.2 and
  // 0.5-0.6 stored, adding 0.15-0.55 leaves the single interval 0.1-0.6.
  void add(double b, double e) {
    const std::size_t p = find(b);
    if (p == m_items.size() || e + m_eps < m_items[p].begin) {
      m_items.insert(m_items.begin() + std::ptrdiff_t(p), Interval{b, e});
      return;
    }
    Interval& it = m_items[p];
    it.begin = std::min(it.begin, b);
    if (it.end < e) {
      // Swallows each following interval that starts before the new end. The last one swallowed
      // may reach past e, hence the max below.
      while (p + 1 < m_items.size() && m_items[p + 1].begin < e + m_eps) {
        m_items[p].end = m_items[p + 1].end;
        m_items.erase(m_items.begin() + std::ptrdiff_t(p + 1));
      }
      m_items[p].end = std::max(m_items[p].end, e);
    }
  }

  // Replaces the intervals by the gaps between them within 0 to 1: 0.2-0.4 becomes 0-0.2 and
  // 0.4-1. An empty list becomes the whole range, and one covering everything becomes empty.
  void complement() {
    const std::size_t f = find(0.0);
    if (m_items.empty() || f == m_items.size() || m_items[f].begin >= 1.0) {
      m_items.assign(1, Interval{0.0, 1.0});
      return;
    }
    std::vector<Interval> gaps;
    std::size_t next = f;
    double g = 0.0;
    // An interval that already covers the start leaves no gap there, so the first gap opens at its
    // end: -0.5 to 0.3 gives 0.3-1.
    if (m_items[f].begin < m_eps) {
      g = m_items[f].end;
      next = f + 1;
    }
    for (; next < m_items.size() && g + m_eps < 1.0; ++next) {
      gaps.push_back(Interval{g, m_items[next].begin});
      g = m_items[next].end;
    }
    if (g + m_eps < 1.0) gaps.push_back(Interval{g, next < m_items.size() ? m_items[next].begin : 1.0});
    m_items = std::move(gaps);
  }

  // Appends the pieces of p0 + t d outside the intervals, as pairs of points.
  void emitComplement(const OdGePoint3d& p0, const OdGePoint3d& p1, OdGePoint3dArray& out) const {
    const OdGeVector3d d = p1 - p0;
    auto at = [&](double t) { return p0 + d * t; };
    if (m_items.empty()) {
      out.push_back(p0);
      out.push_back(p1);
      return;
    }
    // Pieces no longer than the tolerance are left out at both ends, so an interval starting at
    // almost 0 yields no sliver. The outer ends use p0 and p1 themselves, not computed points.
    if (m_items.front().begin > m_eps) {
      out.push_back(p0);
      out.push_back(at(m_items.front().begin));
    }
    for (std::size_t i = 1; i < m_items.size(); ++i) {
      out.push_back(at(m_items[i - 1].end));
      out.push_back(at(m_items[i].begin));
    }
    if (m_items.back().end < 1.0 - m_eps) {
      out.push_back(at(m_items.back().end));
      out.push_back(p1);
    }
  }

 private:
  double m_eps;
  std::vector<Interval> m_items;
};

struct Triangle {
  // Points into the newest vertex copy at the time of collection. The pointers are nulled at the
  // end of a flush, when the copies go.
  const OdGePoint3d* v[3];
  OdGeExtents3d box;
  std::size_t order = 0;  // place among the indexed triangles
};

// The query shape of one segment: the triangles whose box may hide some of it. A segment holds no
// box, so nothing lies wholly inside it.
class OverLineSeg : public OdSiShape {
 public:
  void setSegment(const OdGePoint3d& a, const OdGePoint3d& b) {
    m_box = OdGeExtents3d();
    m_box.includePoint(a);
    m_box.includePoint(b);
  }
  // Answering false makes the tree test each triangle's own box, even in a node that passed.
  bool testBoxFirst(const OdGeExtents3d&, bool, const OdGeTolerance&) const override { return false; }
  // Overlap in x and y, widened by the tolerance, and not wholly behind. The test may let through
  // triangles that hide nothing, since testSegment decides; it must not reject one that could hide
  // something.
  bool testBoxSecond(const OdGeExtents3d& b, bool, const OdGeTolerance& tol) const override {
    const double tau = tol.equalPoint();
    const OdGePoint3d &lo = m_box.minPoint(), &hi = m_box.maxPoint();
    if (b.minPoint().x - tau > hi.x || b.maxPoint().x + tau < lo.x) return false;
    if (b.minPoint().y - tau > hi.y || b.maxPoint().y + tau < lo.y) return false;
    return !behind(b, tau);
  }

 protected:
  // A box wholly behind the segment hides none of it; a larger z is nearer.
  virtual bool behind(const OdGeExtents3d& b, double tau) const { return b.maxPoint().z + tau < m_box.minPoint().z; }
  OdGeExtents3d m_box;
};

// The same with the depth sense inverted: a smaller z is nearer.
class OverLineSegZInv : public OverLineSeg {
 protected:
  bool behind(const OdGeExtents3d& b, double tau) const override { return b.minPoint().z - tau > m_box.maxPoint().z; }
};

double coord(const OdGePoint3d& p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }
double& coord(OdGePoint3d& p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }

// The indexed triangles of one flush: a tree whose every level halves its node's box along the
// node's longest side; a triangle stays at the deepest node whose halving plane it does not cross.
class TriangleIndex {
 public:
  // A node with this many triangles or fewer is not split.
  static constexpr std::size_t kLeafCapacity = 30;
  // Bounds the recursion in split and with it the fixed stack in query, so the two must change
  // together.
  static constexpr int kDepthLimit = 30;

  void build(const std::vector<const Triangle*>& triangles) {
    m_nodes.clear();
    m_entries.clear();
    if (triangles.empty()) return;
    OdGeExtents3d all;
    for (const Triangle* t : triangles) all.includeExtents(t->box);
    // The tree sorts its own copy of the pointers, so the caller's list keeps the order of
    // drawing.
    m_entries = triangles;
    m_nodes.push_back(Node{all, 0, m_entries.size(), {0, 0}});
    split(0, 0);
  }
  bool extents(OdGeExtents3d& out) const {
    if (m_nodes.empty()) return false;
    out = m_nodes.front().box;
    return true;
  }
  // Every triangle whose box meets the shape, in no particular order.
  template <class Visit>
  void query(const OdSiShape& shape, const OdGeTolerance& tol, Visit&& visit) const {
    if (m_nodes.empty()) return;
    // Going depth first leaves at most one waiting sibling per level, so at depth 30 no more than
    // 31 entries are held and the array cannot overflow.
    std::size_t stack[2 * kDepthLimit + 2];
    std::size_t depth = 0;
    stack[depth++] = 0;
    while (depth > 0) {
      const Node& node = m_nodes[stack[--depth]];
      if (!shape.testBoxSecond(node.box, false, tol)) continue;
      const bool inside = shape.testBoxFirst(node.box, false, tol);
      // Triangles kept at an inner node cross its halving plane and are in neither child, so they
      // have to be tested here as well as at the leaves.
      for (std::size_t k = node.first; k < node.last; ++k)
        if (inside || shape.testBoxSecond(m_entries[k]->box, false, tol)) visit(m_entries[k]);
      for (std::size_t child : node.children)
        if (child) stack[depth++] = child;
    }
  }

 private:
  struct Node {
    OdGeExtents3d box;
    std::size_t first, last;  // the entries kept at this node
    // Zero can mean none because node 0 is the root and is never a child.
    std::size_t children[2];  // 0 for none
  };

  // Moves the entries that fit in one half of the node's box into two children, recursively.
  void split(std::size_t index, int depth) {
    if (m_nodes[index].last - m_nodes[index].first <= kLeafCapacity || depth >= kDepthLimit) return;
    // Copied, since push_back below may move the nodes. For the same reason nodes are reached by
    // index here and not through a reference.
    const OdGeExtents3d box = m_nodes[index].box;
    const OdGeVector3d size = box.maxPoint() - box.minPoint();
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
    const double mid = 0.5 * (coord(box.minPoint(), axis) + coord(box.maxPoint(), axis));
    const auto begin = m_entries.begin() + std::ptrdiff_t(m_nodes[index].first);
    const auto end = m_entries.begin() + std::ptrdiff_t(m_nodes[index].last);
    // Kept here first, then the lower half, then the upper one.
    const auto lower = std::stable_partition(begin, end, [&](const Triangle* t) {
      return coord(t->box.minPoint(), axis) < mid && coord(t->box.maxPoint(), axis) > mid;
    });
    const auto upper =
        std::stable_partition(lower, end, [&](const Triangle* t) { return coord(t->box.maxPoint(), axis) <= mid; });
    // Splitting would separate nothing, so the node stays a leaf even above the capacity.
    if (lower == end) return;  // every triangle crosses the plane
    // The node keeps only the crossing triangles at the front of its range; the rest of the range
    // passes to the children.
    m_nodes[index].last = std::size_t(lower - m_entries.begin());
    OdGeExtents3d halves[2] = {box, box};
    OdGePoint3d lowMax = box.maxPoint(), highMin = box.minPoint();
    coord(lowMax, axis) = mid;
    coord(highMin, axis) = mid;
    halves[0].set(box.minPoint(), lowMax);
    halves[1].set(highMin, box.maxPoint());
    const std::size_t ranges[3] = {std::size_t(lower - m_entries.begin()), std::size_t(upper - m_entries.begin()),
                                   std::size_t(end - m_entries.begin())};
    for (int side = 0; side < 2; ++side) {
      if (ranges[side] == ranges[side + 1]) continue;
      const std::size_t child = m_nodes.size();
      m_nodes.push_back(Node{halves[side], ranges[side], ranges[side + 1], {0, 0}});
      m_nodes[index].children[side] = child;
      split(child, depth + 1);
    }
  }

  std::vector<Node> m_nodes;
  std::vector<const Triangle*> m_entries;
};

// What one worker reuses from line to line.
struct HlrScratch {
  explicit HlrScratch(double eps) : hidden(eps), edges(eps) {
    candidates.reserve(100);
    visiblePoints.reserve(100);
    hiddenPoints.reserve(100);
  }
  std::vector<const Triangle*> candidates;
  OdGePoint3dArray visiblePoints, hiddenPoints;
  ParameterIntervalList hidden;  // H
  ParameterIntervalList edges;  // X
};

// The range returned by testSegment may be used only with kInterval and kFully; with kNot it may
// be unset or half worked out.
enum class Hide { kNot, kFully, kInterval };

// Being both node and simplifier, the class receives raw geometry through the receive methods and
// gets the simplified result back through its own emit overrides.
class OdGiHLRemoverImpl : public OdGiConveyorNodeImpl<OdGiHLRemoverImpl, OdGiHLRemover>, public OdGiGeometrySimplifier {
  using Node = OdGiConveyorNodeImpl<OdGiHLRemoverImpl, OdGiHLRemover>;

 public:
  ~OdGiHLRemoverImpl() override = default;

  // Switched off, the stage drops out of the path: its sources feed the destination directly.
  OdGiConveyorGeometry& feedTarget() { return m_on ? static_cast<OdGiConveyorGeometry&>(*this) : destination(); }

  void attachDeviation(const OdGiDeviation* deviation) override { attachDeviationSource(deviation); }
  void assignDeviationValues(const OdArray<double>& values) override {
    OdGiGeometrySimplifier::assignDeviationValues(values);
  }
  void bindConveyorContext(OdGiConveyorContext* context) override {
    Node::bindConveyorContext(context);
    bindContext(context);
  }
  void switchOn(bool on) override {
    // Runs before m_on changes, so if it throws the stage stays switched off and its sources stay
    // where they were.
    if (on && !m_on && m_workers == 0) prepareWorkers();
    m_on = on;
    pointSourcesAt(feedTarget());
  }
  bool isSwitchedOn() const override { return m_on; }
  // Read only during a flush, so the setting in force then applies to every collected line,
  // whenever it was drawn. The same holds for setKeepHidden.
  void setDepthInverted(bool inverted) override { m_inverted = inverted; }
  bool isDepthInverted() const override { return m_inverted; }
  void setKeepHidden(bool keep) override { m_keepHidden = keep; }
  bool keepsHidden() const override { return m_keepHidden; }
  // m_indexed and the tree hold pointers into m_triangles and so must be emptied along with it.
  // Result iterators still open will throw on their next read.
  void dropCollected() override {
    m_lines.clear();
    m_triangles.clear();
    m_indexed.clear();
    m_index.build(m_indexed);
  }
  OdGiHlrResultsPtr openResults(OdUInt32* lineCount) override;
  void removeHiddenLines() override;

  // Collection.
  void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
    if (vertexCount < 0 || (vertexCount > 0 && !vertices)) throw OdError(eInvalidInput);
    // The triangles keep pointers to their vertices after this call returns, so the caller's array
    // cannot be used. The emit methods resolve their indices against this newest copy.
    m_vertexCopies.emplace_back(vertices, vertices + vertexCount);
    OdGiGeometrySimplifier::receiveShell(vertexCount, m_vertexCopies.back().data(), faceListSize, faceList, edges,
                                         faces, vertexData);
  }
  void receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices, const OdGiEdgeData* edges,
                   const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
    if (rows <= 0 || columns <= 0 || !vertices) return;
    // Multiplied in 64 bits because 50000 rows by 50000 columns, 2.5e9 vertices, overflows 32
    // bits; that count is then refused below.
    const OdInt64 count = OdInt64(rows) * columns;
    if (count > (OdInt64(1) << 31)) throw OdError(eInvalidInput);
    m_vertexCopies.emplace_back(vertices, vertices + count);
    OdGiGeometrySimplifier::receiveMesh(rows, columns, m_vertexCopies.back().data(), edges, faces, vertexData);
  }
  void emitTriangle(const OdInt32* indices, const OdGeVector3d*) override {
    if (m_vertexCopies.empty()) return;
    const std::vector<OdGePoint3d>& copy = m_vertexCopies.back();
    Triangle t{};
    for (int k = 0; k < 3; ++k) {
      if (indices[k] < 0 || std::size_t(indices[k]) >= copy.size()) throw OdError_InvalidIndex();
      t.v[k] = &copy[std::size_t(indices[k])];
      t.box.includePoint(*t.v[k]);
    }
    m_triangles.push_back(t);
    const OdGeExtents3d& b = t.box;
    // A triangle with almost no width in x or y covers no area in the drawing plane and can hide
    // nothing, so it is stored but never indexed.
    if (b.maxPoint().x - b.minPoint().x > 1e-10 && b.maxPoint().y - b.minPoint().y > 1e-10) {
      m_triangles.back().order = m_indexed.size();
      // The pointer stays valid while more triangles arrive, because appending to a deque does not
      // move its elements.
      m_indexed.push_back(&m_triangles.back());
    }
  }
  void emitPolylineByIndices(OdInt32 count, const OdInt32* indices) override {
    if (m_vertexCopies.empty() || count <= 0) return;
    const std::vector<OdGePoint3d>& copy = m_vertexCopies.back();
    HlrLine& line = newLine();
    line.second.reserve(std::size_t(count));
    for (OdInt32 i = 0; i < count; ++i) {
      if (indices[i] < 0 || std::size_t(indices[i]) >= copy.size()) throw OdError_InvalidIndex();
      // Points are copied by value, so a line does not depend on the vertex copies that a flush
      // frees.
      line.second.push_back(copy[std::size_t(indices[i])]);
    }
  }
  void emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) override {
    if (count <= 0 || !points) return;
    HlrLine& line = newLine();
    line.second.insert(line.second.end(), points, points + count);
  }

  const std::deque<HlrLine>& lines() const { return m_lines; }

 private:
  HlrLine& newLine() {
    m_lines.emplace_back();
    // Taken when the line is collected, since the context's traits may be different by the time of
    // the flush.
    m_lines.back().key = currentKey();
    return m_lines.back();
  }
  const HlrTraitsKey* currentKey();
  // A "ThreadPool" module gives as many workers as it runs at once; without one lines are taken on
  // the flushing thread.
  void prepareWorkers();
  // Work that takes lines from a shared cursor until none are left, on any worker.
  class Proc : public OdApcAtom {
   public:
    Proc(OdGiHLRemoverImpl& node, std::size_t end) : m_node(node), m_end(end) {}
    void executeWork(OdRxObject*) override;

   private:
    OdGiHLRemoverImpl& m_node;
    // Guards the cursor alone. Lines need no lock because each index is handed out once.
    std::mutex m_lock;
    std::size_t m_cursor = 0;
    const std::size_t m_end;
  };
  void processLine(HlrLine& line, HlrScratch& scratch);
  void processSegment(const OdGePoint3d& p0, const OdGePoint3d& p1, HlrScratch& scratch);
  Hide testSegment(const OdGePoint3d& p0, const OdGeVector3d& d, const Triangle& t, double& tIn, double& tOut,
                   bool* edge) const;

  std::deque<HlrLine> m_lines;
  std::deque<Triangle> m_triangles;
  std::vector<const Triangle*> m_indexed;
  TriangleIndex m_index;
  std::deque<std::vector<OdGePoint3d>> m_vertexCopies;
  // Lines hold raw pointers to these keys. Separate allocation keeps the addresses fixed when an
  // insertion shifts the vector.
  std::vector<std::unique_ptr<HlrTraitsKey>> m_keys;  // sorted by marker, colour, lineweight
  OdUInt32 m_workers = 0;
  OdSmartPtr<OdRxThreadPoolService> m_pool;
  // A tolerance on parameters along segments and triangle sides, not on lengths, so it does not
  // scale with the drawing.
  const double m_eps = 1e-9;
  // This and m_depthTol are lengths, worked out anew by each flush from the extents of the indexed
  // triangles.
  double m_planeTol = 1e-9;
  double m_depthTol = 1e-9;
  bool m_on = false;
  bool m_inverted = false;
  bool m_keepHidden = false;
};

// Finds the shared key for the current marker, colour and lineweight, or inserts it at its sorted
// place. Without a context all three are 0, and without a draw path the marker is.
const HlrTraitsKey* OdGiHLRemoverImpl::currentKey() {
  HlrTraitsKey key;
  if (OdGiConveyorContext* c = Node::conveyorContext()) {
    const OdGiEffectiveTraitsData& traits = c->resolvedTraitsRecord();
    key.color = traits.color.rawValue();
    key.lineweight = traits.lineweight;
    if (const OdGiPathNode* path = c->activeDrawPath()) key.marker = path->nodeSelectionMarker();
  }
  auto less = [](const std::unique_ptr<HlrTraitsKey>& a, const HlrTraitsKey& b) {
    if (a->marker != b.marker) return a->marker < b.marker;
    if (a->color != b.color) return a->color < b.color;
    return a->lineweight < b.lineweight;
  };
  auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key, less);
  if (it != m_keys.end() && (*it)->marker == key.marker && (*it)->color == key.color &&
      (*it)->lineweight == key.lineweight)
    return it->get();
  return m_keys.insert(it, std::make_unique<HlrTraitsKey>(key))->get();
}

// Works in the drawing plane first: it finds where the segment's endless line enters and leaves
// the triangle, then compares depths at those two places to keep the part that lies behind.
Hide OdGiHLRemoverImpl::testSegment(const OdGePoint3d& p0, const OdGeVector3d& d, const Triangle& tri, double& tIn,
                                    double& tOut, bool* edge) const {
  struct Hit {
    double t, u;
    const OdGePoint3d* v;
    OdGeVector3d e;
  };
  Hit hits[3];
  int count = 0;
  for (int k = 0; k < 3; ++k) {
    const OdGePoint3d& v = *tri.v[k];
    const OdGeVector3d e = *tri.v[(k + 1) % 3] - v;
    const double den = e.x * d.y - d.x * e.y;
    // A side parallel to the segment in the plane gives no crossing. If the segment runs along it,
    // the other two sides still supply the entry and the exit.
    if (den == 0.0) continue;
    const OdGeVector3d w = v - p0;
    const double t = (w.y * e.x - e.y * w.x) / den;
    const double u = (d.x * w.y - w.x * d.y) / den;
    // u is the place along the side. The slack makes a line through a corner hit both sides
    // meeting there, so three hits are possible and the smallest and largest t are taken.
    if (-m_eps < u && u < 1.0 + m_eps) hits[count++] = Hit{t, u, &v, e};
  }
  if (count < 2) return Hide::kNot;
  const Hit* in = &hits[0];
  const Hit* out = &hits[0];
  for (int k = 1; k < count; ++k) {
    if (hits[k].t < in->t) in = &hits[k];
    if (hits[k].t > out->t) out = &hits[k];
  }
  tIn = in->t;
  tOut = out->t;
  // Drops lines that merely graze a corner and triangles met only before the segment's start or
  // after its end.
  if (tOut - tIn <= m_eps || tOut < m_eps || tIn > 1.0 - m_eps) return Hide::kNot;
  const double zSegIn = p0.z + tIn * d.z, zSegOut = p0.z + tOut * d.z;
  const double zTriIn = in->v->z + in->u * in->e.z, zTriOut = out->v->z + out->u * out->e.z;
  const double dIn = zSegIn - zTriIn, dOut = zSegOut - zTriOut;
  // The segment passes through the triangle. With depth differences 1 at t = 0.2 and -3 at t =
  // 0.6, s is 0.25 and the crossing is at t = 0.3; with larger z nearer, 0.3 to 0.6 is hidden.
  if ((dIn > m_depthTol && dOut < -m_depthTol) || (dIn < -m_depthTol && dOut > m_depthTol)) {
    const double s = dIn / (dIn - dOut);
    const double tc = tIn + s * (tOut - tIn);
    if ((zSegIn < zTriIn) == m_inverted)
      tIn = tc;
    else
      tOut = tc;
  } else {
    // No clear crossing, so the depths halfway decide. The segment must be behind by the
    // tolerance: with depths up to 10 that is 1e-8, and a segment lying in the triangle's plane
    // stays visible.
    const double mSeg = (zSegIn + zSegOut) / 2.0, mTri = (zTriIn + zTriOut) / 2.0;
    const bool hidden = m_inverted ? mSeg >= mTri + m_depthTol : mSeg <= mTri - m_depthTol;
    if (!hidden) return Hide::kNot;
  }
  // The cut at the crossing may have moved the remaining range off the segment.
  if (tIn > 1.0 || tOut < 0.0) return Hide::kNot;
  if (edge) {
    const double uIn = in->u, uOut = out->u;
    *edge = (std::fabs(uIn) <= m_eps && std::fabs(uOut - 1.0) <= m_eps) ||
            (std::fabs(uIn - 1.0) <= m_eps && std::fabs(uOut) <= m_eps);
  }
  if (tIn <= 0.0 && tOut >= 1.0) return Hide::kFully;
  return Hide::kInterval;
}

void OdGiHLRemoverImpl::processSegment(const OdGePoint3d& p0, const OdGePoint3d& p1, HlrScratch& scratch) {
  const std::vector<const Triangle*>& candidates = scratch.candidates;
  OdGePoint3dArray& visible = scratch.visiblePoints;
  OdGePoint3dArray& hidden = scratch.hiddenPoints;
  if (candidates.empty()) {
    visible.push_back(p0);
    visible.push_back(p1);
    return;
  }
  const OdGeVector3d d = p1 - p0;
  if (std::fabs(d.x) <= m_planeTol && std::fabs(d.y) <= m_planeTol) {
    // A point-like segment: a short probe along +x at the depth of its nearer end.
    OdGePoint3d start = p0;
    // If the nearer end is hidden, so is the rest, which lies behind it at the same place in the
    // plane.
    start.z = m_inverted ? std::min(p0.z, p1.z) : std::max(p0.z, p1.z);
    const OdGeVector3d probe(3.0 * m_planeTol, 0.0, 0.0);
    for (const Triangle* t : candidates) {
      double t0 = 0, t1 = 0;
      const Hide h = testSegment(start, probe, *t, t0, t1, nullptr);
      // Only the probe's start matters, so a hidden range counts when it contains t = 0. A hidden
      // point is dropped even when hidden pieces are kept.
      if (h == Hide::kFully || (h == Hide::kInterval && t0 - m_eps < 0.0 && t1 + m_eps > 0.0)) return;
    }
    // The point goes out twice to keep the output in pairs.
    visible.push_back(p0);
    visible.push_back(p0);
    return;
  }
  ParameterIntervalList& h = scratch.hidden;
  ParameterIntervalList& x = scratch.edges;
  h.clear();
  x.clear();
  bool isVisible = true;
  bool hiddenWanted = m_keepHidden;
  for (const Triangle* t : candidates) {
    // Once nothing is visible, the loop goes on only when hidden pieces are kept, to find ranges
    // that run along triangle sides.
    if (!isVisible && !hiddenWanted) return;
    double t0 = 0, t1 = 0;
    bool edge = false;
    const Hide r = testSegment(p0, d, *t, t0, t1, hiddenWanted ? &edge : nullptr);
    if (hiddenWanted) {
      // Wholly behind a triangle and along its side in the drawing plane: the segment is given out
      // neither as visible nor as hidden.
      if (r == Hide::kFully && edge) return;
      if (r == Hide::kFully) {
        h.clear();
        h.add(0.0, 1.0);
      } else if (r == Hide::kInterval && edge) {
        x.add(t0, t1);
        if (x.firstCovers()) return;
      }
    }
    if (isVisible) {
      if (r == Hide::kFully) {
        isVisible = false;
      } else if (r == Hide::kInterval) {
        h.add(t0, t1);
        if (h.firstCovers()) isVisible = false;
      }
    }
  }
  if (!isVisible && !hiddenWanted) return;
  if (isVisible) {
    h.emitComplement(p0, p1, visible);
    hiddenWanted = !h.empty();
  }
  if (m_keepHidden && hiddenWanted) {
    // Hidden pieces are H without X. With H = 0.2-0.6 and X = 0.2-0.3, the complement 0-0.2 and
    // 0.6-1 grows to 0-0.3 and 0.6-1, and what lies outside it is 0.3-0.6.
    h.complement();
    for (const Interval& i : x.items()) h.add(i.begin, i.end);
    h.emitComplement(p0, p1, hidden);
  }
}

void OdGiHLRemoverImpl::processLine(HlrLine& line, HlrScratch& scratch) {
  // This refers to the array that receives the hidden pieces, so results are gathered in the
  // scratch and stored only after the last segment is read.
  const OdGePoint3dArray& input = line.second;
  const std::size_t n = input.size();
  scratch.visiblePoints.clear();
  // Two points for each of n - 1 segments, so 4 points reserve 6; cut segments make the array grow
  // further. The test keeps n = 0 from wrapping around.
  scratch.visiblePoints.reserve(n > 1 ? 2 * n - 2 : 0);
  scratch.hiddenPoints.clear();
  if (m_keepHidden) scratch.hiddenPoints.reserve(n > 1 ? 2 * n - 2 : 0);
  OverLineSeg normalShape;
  OverLineSegZInv invertedShape;
  OverLineSeg& shape = m_inverted ? invertedShape : normalShape;
  const OdGeTolerance tol(kIndexTolerance, kIndexTolerance);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    shape.setSegment(input[i], input[i + 1]);
    scratch.candidates.clear();
    m_index.query(shape, tol, [&](const Triangle* t) { scratch.candidates.push_back(t); });
    // Triangles are tested in the order they were drawn.
    std::sort(scratch.candidates.begin(), scratch.candidates.end(),
              [](const Triangle* a, const Triangle* b) { return a->order < b->order; });
    processSegment(input[i], input[i + 1], scratch);
  }
  // Copied and not moved, so the scratch keeps its storage for the next line.
  line.visible = scratch.visiblePoints;
  line.second = m_keepHidden ? scratch.hiddenPoints : OdGePoint3dArray();
}

void OdGiHLRemoverImpl::prepareWorkers() {
  // One worker, the flushing thread, is the result when no module can be loaded.
  m_workers = 1;
  OdRxModulePtr module =
      dynamicLinker() ? dynamicLinker()->loadApplication(OdString(OD_T("ThreadPool")), true) : OdRxModulePtr();
  if (module.isNull()) return;
  OdSmartPtr<OdRxThreadPoolService> pool = OdSmartPtr<OdRxThreadPoolService>::cast(module.get());
  if (pool.isNull()) {
    // Back to zero, so the next switchOn tries again.
    m_workers = 0;
    throw OdError_NotThatKindOfClass(module->classDescriptor(), OdRxThreadPoolService::desc());
  }
  m_pool = pool;
  m_workers = std::max<OdUInt32>(1, pool->processorCount());
}

void OdGiHLRemoverImpl::Proc::executeWork(OdRxObject*) {
  HlrScratch scratch(m_node.m_eps);
  for (;;) {
    std::size_t index = 0;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      if (m_cursor >= m_end) return;
      index = m_cursor++;
    }
    HlrLine& line = m_node.m_lines[index];
    if (!line.second.empty()) m_node.processLine(line, scratch);
  }
}

// The steps depend on their order: the tree gives the extents, these give the tolerances, and the
// workers need both. Pieces are sent on from this thread, in the order the lines were collected.
void OdGiHLRemoverImpl::removeHiddenLines() {
  m_index.build(m_indexed);
  OdGeExtents3d all;
  if (m_index.extents(all)) {
    double m = 0.0;
    for (double v : {all.minPoint().x, all.minPoint().y, all.maxPoint().x, all.maxPoint().y})
      m = std::max(m, std::fabs(v));
    // Rounding errors grow with the size of the coordinates: values up to 5000 give a tolerance of
    // 5e-6.
    m_planeTol = 1e-9 * m;
    m_depthTol = 1e-9 * std::max(std::fabs(all.minPoint().z), std::fabs(all.maxPoint().z));
  } else {
    m_planeTol = m_depthTol = 1e-9;
  }
  OdGiConveyorContext* context = Node::conveyorContext();
  // No more workers than lines; with no lines, or if the stage was never switched on, nothing is
  // computed.
  const std::size_t workers = std::min<std::size_t>(m_workers, m_lines.size());
  if (workers > 0) {
    OdStaticRxObject<Proc> proc(*this, m_lines.size());
    if (workers == 1 || m_pool.isNull()) {
      if (!(context && context->isAbortRequested())) proc.executeWork(this);
    } else {
      OdSmartPtr<OdRxThreadPoolService::WorkQueue> queue = m_pool->createWorkQueue(0, 0, 0, 1);
      for (std::size_t i = 0; i < workers && !queue.isNull(); ++i) {
        // An abort only stops further posting. Work already started goes on taking lines until the
        // cursor reaches the end.
        if (context && context->isAbortRequested()) break;
        queue->postWork(&proc, this);
      }
      // All work must end here: proc lives on this stack frame, and the visible pieces are read
      // next.
      if (!queue.isNull()) queue->waitAll();
    }
  }
  OdGiConveyorGeometry& dest = destination();
  if (&dest != &OdGiEmptyGeometry::defaultInstance()) {
    OdGiSubEntityTraits* traits = context ? &context->drawableTraits() : nullptr;
    if (traits) traits->assignFillMode(kGiFillNever);
    for (const HlrLine& line : m_lines) {
      if (line.visible.empty()) continue;
      if (traits) {
        traits->assignLineWeight(line.key->lineweight);
        traits->assignTrueColor(OdCmRawColor(line.key->color));
      }
      if (context) context->traitsChangedNotice();
      // Visible points come in pairs, one pair per piece, so the step is two; joining neighbours
      // would draw across hidden gaps.
      for (std::size_t i = 0; i + 1 < line.visible.size(); i += 2)
        dest.receivePolyline(2, &line.visible[i], nullptr, nullptr, -1);
    }
    dropCollected();
  }
  // The index refers into the vertex copies; both last only until the end of a flush.
  m_indexed.clear();
  m_index.build(m_indexed);
  m_vertexCopies.clear();
  // Clears the pointers into the copies just freed. Without a destination the triangles themselves
  // remain, with their boxes.
  for (Triangle& t : m_triangles) t.v[0] = t.v[1] = t.v[2] = nullptr;
}

// Reads the line records that existed when it was opened.
class DataIterator : public OdGiHlrResults {
 public:
  void init(OdGiHLRemoverImpl* node) {
    m_node = node;
    m_hold = node;
    // Fixed on opening, so lines collected later are not returned, not even after a rewind.
    m_end = node->lines().size();
  }
  const HlrLine* nextLine() override {
    if (m_index >= m_end) return nullptr;
    // Reached when lines were dropped after the iterator was opened, for example by a flush with a
    // destination.
    if (m_index >= m_node->lines().size()) throw OdError_InvalidIndex();
    return &m_node->lines()[m_index++];
  }
  void rewind() override { m_index = 0; }

 private:
  // A second, plain pointer, because lines() belongs to the implementation and not to the
  // interface held below.
  OdGiHLRemoverImpl* m_node = nullptr;
  OdSmartPtr<OdGiHLRemover> m_hold;  // keeps the node alive
  std::size_t m_index = 0;
  std::size_t m_end = 0;
};

OdGiHlrResultsPtr OdGiHLRemoverImpl::openResults(OdUInt32* lineCount) {
  OdSmartPtr<DataIterator> it = OdRxObjectImpl<DataIterator>::createObject();
  it->init(this);
  if (lineCount) *lineCount = OdUInt32(m_lines.size());
  return OdGiHlrResultsPtr(it.get());
}

// Registered below as the factory of the interface class, so creating an OdGiHLRemover yields the
// implementation.
OdRxObjectPtr createHLRemover() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiHLRemoverImpl, OdGiHLRemover>::createObject());
}

// The results interface is abstract and needs a node to read from, so creation through its class
// gives null; openResults makes the iterators.
OdRxObjectPtr createNoResults() { return OdRxObjectPtr(); }

}  // namespace

ODRX_DEFINE_MEMBERS(OdGiHLRemover, OdGiConveyorNode, OD_T("OdGiHLRemover"), createHLRemover, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiHlrResults, OdRxObject, OD_T("OdGiHlrResults"), createNoResults, 0, 0, 0, OD_T(""), OD_T(""), 0)
