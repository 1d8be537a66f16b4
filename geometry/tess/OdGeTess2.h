#pragma once
// Pooled polygon tessellator: a planar polygon with holes, given as rings of indexes into the caller's
// points, becomes a chain of convex rings (or triangles) that the caller fans into triangles. Holes are
// joined to the outer ring by bridge edges, then every ring is cut along diagonals until it is convex.
// Every record comes from the caller's holder and lives until the holder goes.

#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/tess/OdGeTessVertex.h"
#include "runtime/base/OdTypes.h"

namespace OdGeTess2 {

struct Contour;
using Vertex = OdGeTessVertex<Contour>;

class MemoryHolder {
 public:
  virtual Vertex* newVertex() = 0;
  virtual void freeVertex(Vertex* vertex) = 0;
  virtual Contour* newContour() = 0;
  virtual void freeContour(Contour* contour) = 0;
  virtual ~MemoryHolder() = default;
};

// Records from blocks of a fixed size; nothing is freed before the holder is destroyed.
class OptimizedHolder : public MemoryHolder {
 public:
  OptimizedHolder(int vertexBlockSize, int contourBlockSize);
  ~OptimizedHolder() override;
  OptimizedHolder(const OptimizedHolder&) = delete;
  OptimizedHolder& operator=(const OptimizedHolder&) = delete;

  Vertex* newVertex() override;
  void freeVertex(Vertex*) override {}
  Contour* newContour() override;
  void freeContour(Contour*) override {}

 private:
  template <class T>
  struct Pool {
    int blockSize = 1;
    T* firstBlock = nullptr;
    bool inFirstBlock = true;
    T** moreBlocks = nullptr;  // newest last
    int moreCount = 0;
    int moreCapacity = 0;
    int used = 0;
    T* take();
    void release();
  };
  Pool<Vertex> m_vertices;
  Pool<Contour> m_contours;
};

enum ContourFlags : OdUInt32 {
  kFlatPoints = 1,  // the points are OdGeFlatPoint records, else OdGePoint3d of which x and y are read
  kClockwise = 2,
  kProbeMark = 4,  // working mark: a probe vertex found no diagonal
};

enum TessellateFlags : OdUInt32 {
  kWorkOnCopy = 1,  // leave the input chain untouched
  kSkipHoles = 4,  // split every contour by itself, in its input orientation
};

// Start vertex of a crossed edge and where along the probing segment it is crossed.
struct EdgeHit {
  Vertex* start;
  double param;
};

struct Contour {
  MemoryHolder* holder;
  Vertex* firstVertex;
  Contour* nextContour;  // the first contour of a chain is the outer ring, then holes or further pieces
  const void* points;
  OdUInt32 flags;
  double tolerance;

  static Contour* create(const void* points, bool flatPoints, MemoryHolder& holder);
  // Appended at the end of the ring, before the first vertex.
  Vertex* addVertex(OdInt32 pointIndex, OdInt32 edgeValue = 0);
  // Runs on the chain from this contour and answers the first contour of the result. A tolerance of
  // 0 or less means 1e-9; it is taken relative to the outer ring's box diagonal. A chain with more
  // than kMaxTessellationVertices vertices, or a point that is not finite, gives an empty result
  // (a first contour without vertices and nothing after it).
  Contour* tessellate(OdUInt32 tessFlags = 0, double tol = -1.0);

  Contour* copyChain(bool wholeChain) const;
  void reverse();
  void computeOrientation(bool wholeChain);
  // Writes the diagonal of the box of this contour's points; answers the larger of it and the
  // largest absolute corner coordinate.
  double sizeOfExtents(double& diagonal) const;
  bool hasFewerThanThree() const;
  bool isTriangle() const;
};

// Cutting a ring costs time quadratic in its vertices (a finely sampled circle of 32768 points takes
// about two seconds): larger chains are refused.
inline constexpr int kMaxTessellationVertices = 32768;

// Predicates shared with the reference-counted tessellator.
bool isInCone(const Vertex* a, const Vertex* b);
// The ray into the ring's interior from a concave or nearly straight vertex; false for a convex one.
bool probeRay(const Vertex* v, OdGeFlatPoint& end, double length, const OdGeTolerance& tol);
// Start included, far end excluded, both within the tolerance distance (squared values).
bool isParamOnSegment(double lengthSquared, double t, double toleranceSquared);
bool segmentHitParameter(const OdGeFlatPoint& v, const OdGeFlatPoint& p, double lengthSquared, const OdGeFlatPoint& c,
                         const OdGeFlatPoint& d, double& t, double toleranceSquared);

}  // namespace OdGeTess2
