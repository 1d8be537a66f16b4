/*
 * Fits the shared tessellation steps to records drawn from a block pool, and supplies the plane
 * predicates those steps call. A contour passes its work to PooledSteps, which reaches memory
 * through PooledRecords, the contour's holder and finally a Pool. Tessellating checks the chain,
 * copies it if asked, then joins holes and cuts rings by relinking vertices. Contours hold bare
 * pointers to the points and the holder, so both must outlive them.
 */
#include "geometry/tess/OdGeTess2.h"

#include <cstring>
#include <new>

#include "geometry/tess/OdGeTessSteps.h"

namespace odGeTessSteps {

// The interior of a clockwise ring lies to the right, so a negative cross(u, w) is a left turn, a
// concave corner, where b is refused only inside the closed outer wedge. Otherwise b must lie
// strictly between the edges: prev (0,0), a (0,1), next (1,1), b (1,0) gives 1 for both products
// and is accepted.
bool isInConePoints(const OdGeFlatPoint& a, const OdGeFlatPoint& prev, const OdGeFlatPoint& next,
                    const OdGeFlatPoint& b) {
  const OdGeFlatVector u = a - prev, w = a - next, c = a - b;
  if (cross(u, w) < 0.0) return !(cross(c, u) >= 0.0 && cross(w, c) >= 0.0);
  return cross(u, c) > 0.0 && cross(c, w) > 0.0;
}

bool probeRayPoints(const OdGeFlatPoint& v, const OdGeFlatPoint& prev, const OdGeFlatPoint& next, OdGeFlatPoint& end,
                    double length, const OdGeTolerance& tol) {
  const OdGeFlatVector g = v - prev, w = v - next;
  const double e2 = tol.pointTolerance * tol.pointTolerance;
  const double g2 = g.lengthSquared(), w2 = w.lengthSquared();
  // A neighbour within tolerance gives no usable direction; leaving here also keeps the division
  // below from a zero length.
  if (g2 <= e2 || w2 <= e2) return false;
  const double turn = cross(g, w) / std::sqrt(g2 * w2);
  if (turn > 0.1) return false;
  // Both edges leave v almost the same way, a thin spike with no room to probe.
  if (turn > 0.0 && g.dot(w) > 0.0) return false;
  OdGeFlatVector direction;
  // A clearly concave corner probes away from both neighbours. Near a straight angle g and w
  // almost cancel, so the incoming edge alone sets the direction.
  if (turn < -0.2) {
    direction = g + w;
    direction.makeUnitLength(tol);
    direction = direction * length;
  } else {
    // The incoming direction turned right: into a clockwise ring, out of a counter-clockwise hole.
    direction = g.scaledBy(-length / std::sqrt(g2)).turnedLeft();
  }
  end = v + direction;
  return true;
}

}  // namespace odGeTessSteps

namespace {

struct PooledRecords {
  using Contour = OdGeTess2::Contour;
  using Vertex = OdGeTess2::Vertex;
  using Handle = Contour*;
  // Vertices of a cut-off piece keep the old contour as owner. That works because newContour hands
  // on the points and flat flag, all that pointOf reads through the owner.
  static constexpr bool kPiecesOwnTheirVertices = false;

  static Vertex* allocateVertex(Contour* owner) { return owner->holder->newVertex(); }
  static void freeVertex(Contour* c, Vertex* v) { c->holder->freeVertex(v); }
  static Handle newContour(const Contour* like) {
    return Contour::create(like->points, (like->flags & OdGeTess2::kFlatPoints) != 0, *like->holder);
  }
  static Contour* raw(Handle h) { return h; }
  static void insertAfter(Contour* c, Handle piece) {
    piece->nextContour = c->nextContour;
    c->nextContour = piece;
  }
  static Contour* next(const Contour* c) { return c->nextContour; }
  static void unlinkAfter(Contour* predecessor) {
    Contour* gone = predecessor->nextContour;
    predecessor->nextContour = gone->nextContour;
    gone->nextContour = nullptr;
  }
};

using PooledSteps = odGeTessSteps::Steps<PooledRecords>;

}  // namespace

namespace OdGeTess2 {

// ---- records

template <class T>
T* OptimizedHolder::Pool<T>::take() {
  // Only the table of block addresses is regrown (8, 16, 32 entries); records never move, so
  // pointers handed out stay valid. With blocks of 100, the 101st call makes moreBlocks[0] and
  // returns its first record.
  if (used == blockSize) {
    if (moreCount == moreCapacity) {
      const int capacity = moreCapacity ? 2 * moreCapacity : 8;
      T** grown = new T*[static_cast<size_t>(capacity)];
      if (moreCount) std::memcpy(grown, moreBlocks, sizeof(T*) * static_cast<size_t>(moreCount));
      delete[] moreBlocks;
      moreBlocks = grown;
      moreCapacity = capacity;
    }
    moreBlocks[moreCount] = new T[static_cast<size_t>(blockSize)]();
    ++moreCount;
    inFirstBlock = false;
    used = 0;
  }
  T* block = inFirstBlock ? firstBlock : moreBlocks[moreCount - 1];
  return &block[used++];
}

template <class T>
void OptimizedHolder::Pool<T>::release() {
  for (int i = 0; i < moreCount; ++i) delete[] moreBlocks[i];
  delete[] moreBlocks;
  delete[] firstBlock;
}

OptimizedHolder::OptimizedHolder(int vertexBlockSize, int contourBlockSize) {
  m_vertices.blockSize = vertexBlockSize > 0 ? vertexBlockSize : 1;
  m_contours.blockSize = contourBlockSize > 0 ? contourBlockSize : 1;
  m_vertices.firstBlock = new Vertex[static_cast<size_t>(m_vertices.blockSize)]();
  // A constructor that throws gets no destructor call, so the vertex block is freed by hand.
  try {
    m_contours.firstBlock = new Contour[static_cast<size_t>(m_contours.blockSize)]();
  } catch (...) {
    delete[] m_vertices.firstBlock;
    throw;
  }
}

OptimizedHolder::~OptimizedHolder() {
  m_contours.release();
  m_vertices.release();
}

Vertex* OptimizedHolder::newVertex() {
  Vertex* v = m_vertices.take();
  *v = Vertex{};
  return v;
}

Contour* OptimizedHolder::newContour() {
  Contour* c = m_contours.take();
  *c = Contour{};
  // Later vertices and pieces of this contour are drawn from the same holder.
  c->holder = this;
  return c;
}

// ---- contours

Contour* Contour::create(const void* points, bool flatPoints, MemoryHolder& holder) {
  Contour* c = holder.newContour();
  c->points = points;
  c->flags = flatPoints ? static_cast<OdUInt32>(kFlatPoints) : 0u;
  return c;
}

Vertex* Contour::addVertex(OdInt32 pointIndex, OdInt32 edgeValue) {
  return PooledSteps::addVertex(this, pointIndex, edgeValue);
}

// The copies all refer to the first contour's points, so a chain must index one common array.
Contour* Contour::copyChain(bool wholeChain) const { return PooledSteps::copyChain(this, wholeChain); }

Contour* Contour::tessellate(OdUInt32 tessFlags, double tol) {
  if (!PooledSteps::admits(this)) {
    // Without the copy flag a refused call empties the input contour itself and detaches its
    // followers.
    Contour* empty = (tessFlags & kWorkOnCopy) ? create(points, (flags & kFlatPoints) != 0, *holder) : this;
    empty->firstVertex = nullptr;
    empty->nextContour = nullptr;
    return empty;
  }
  Contour* w = (tessFlags & kWorkOnCopy) ? copyChain(true) : this;
  return PooledSteps::run(w, tessFlags, tol);
}

// Flips the clockwise bit without measuring the ring, so the bit must be right beforehand.
void Contour::reverse() { PooledSteps::reverse(this); }
// A ring of zero area, or an empty one, counts as clockwise.
void Contour::computeOrientation(bool wholeChain) { PooledSteps::computeOrientation(this, wholeChain); }
double Contour::sizeOfExtents(double& diagonal) const { return PooledSteps::sizeOfExtents(this, diagonal); }
bool Contour::hasFewerThanThree() const { return PooledSteps::ringSize(this) < 3; }
bool Contour::isTriangle() const { return PooledSteps::ringSize(this) == 3; }

// ---- predicates

bool isInCone(const Vertex* a, const Vertex* b) { return odGeTessSteps::isInCone(a, b); }

bool probeRay(const Vertex* v, OdGeFlatPoint& end, double length, const OdGeTolerance& tol) {
  return odGeTessSteps::probeRayPoints(odGeTessSteps::pointOf(v), odGeTessSteps::pointOf(v->prev),
                                       odGeTessSteps::pointOf(v->next), end, length, tol);
}

// A hit on a shared vertex thus counts for the edge starting there, not the one ending there. With
// length 10 and tolerance 1 (100 and 1 squared), t = -0.05 passes and t = 0.95 fails.
bool isParamOnSegment(double l2, double t, double e2) {
  if (t < 0.0) return t * t * l2 <= e2;
  return t < 1.0 && (1.0 - t) * (1.0 - t) * l2 > e2;
}

bool segmentHitParameter(const OdGeFlatPoint& v, const OdGeFlatPoint& p, double l2, const OdGeFlatPoint& c,
                         const OdGeFlatPoint& d, double& t, double e2) {
  using odGeTessSteps::cross;
  const OdGeFlatVector pv = p - v, cv = c - v;
  const double k = cross(pv, cv);
  if (k * k <= e2) {
    // C lies on the probing line.
    t = pv.dot(cv) / l2;
    return isParamOnSegment(l2, t, e2);
  }
  const OdGeFlatVector dc = d - c;
  // For v (0,0), p (10,0), c (4,-2), d (4,2): k is -20 and q is -40, so the edge is met at 0.5 and
  // t is -16 / -40 = 0.4. A q near zero means parallel lines.
  const double q = cross(dc, pv);
  if (q * q <= e2) return false;
  if (!isParamOnSegment(dc.lengthSquared(), k / q, e2)) return false;
  t = cross(dc, cv) / q;
  return isParamOnSegment(l2, t, e2);
}

}  // namespace OdGeTess2
