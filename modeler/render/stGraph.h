#pragma once
// The planar graph of one face in its surface's parameter plane: nodes at (u, v) with their edges
// sorted by direction angle, so that walks can turn around a node, and the chunked pools they come
// from. Records are never freed one by one; a merged node is only marked dropped, a replaced edge
// dead, and the pools are rewound after every face.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <vector>

#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/base/OdTypes.h"
#include "runtime/errors/OdError.h"

class OdGeSurface;
struct stEdge;

// The angle sorting after every real angle: an edge that does not touch the node asked.
inline constexpr double kStNoAngle = 500.0;

// Direction angle of (du, dv) in [0, 2 pi); a vector just below the u axis (down to -1e-10) counts as 0.
double stDirectionAngle(double du, double dv);

struct stNode {
  double u = 0.0;
  double v = 0.0;
  OdInt32 pointIndex = -1;
  std::vector<stEdge*> edges;  // ascending angle seen from this node
  std::vector<stEdge*> links;  // seam links to twin nodes
  OdUInt8 mark = 0;
  OdUInt8 dropped = 0;

  size_t edgeCount() const { return edges.size(); }
  stEdge* edgeAt(size_t i) const;
  size_t linkCount() const { return links.size(); }
  // OdError_InvalidIndex past the links.
  stEdge* linkAt(size_t i) const;
  void appendLink(stEdge* link) { links.push_back(link); }
  void clearLinks() { links.clear(); }
  void setMark() { mark = 1; }
  // For the edge from this node to b: an edge ei here (far end ni) and another edge ej at b whose
  // far end is linked to ni, a neighbour of this node across a seam; false when there is none.
  bool hasLinkedNeighbour(const stEdge* edge, stEdge*& ei, stEdge*& ej, stNode*& b, stNode*& ni) const;
  stEdge* findEdgeTo(const stNode* other) const;
  bool isAdjacent(const stNode* other) const { return findEdgeTo(other) != nullptr; }
  bool isLinkedTo(const stNode* other) const;
  bool removeEdgeTo(const stNode* other);
  bool removeEdge(const stEdge* edge);
  void insertEdgeSorted(stEdge* edge);
  // An edge already leaving in the same direction (within 1e-10) is answered and nothing inserted.
  stEdge* insertEdgeUnique(stEdge* edge);
  // The edge before `edge` in the angular order, cyclic; null when `edge` is not here.
  stEdge* previousEdge(const stEdge* edge) const;
  bool sameUv(const stNode& other, double tolerance) const;
  // The 3d point, evaluated and appended to points on first use.
  const OdGePoint3d& point3d(const OdGeSurface& surface, std::vector<OdGePoint3d>& points);
  // Same parameters, or else the same 3d point (two nodes at one pole coincide).
  bool coincides(stNode& other, const OdGeSurface& surface, std::vector<OdGePoint3d>& points, double tolerance);
  void takeLinksOf(stNode& other);
  // The copy, across a seam, of the edge between this node and other: here is that edge (null
  // when the two are not adjacent), twin the edge between a twin of this node and a twin of
  // other; false when either is missing.
  bool findTwinEdges(const stNode* other, stEdge*& here, stEdge*& twin) const;
};

// False when the two points are one within the default tolerance.
bool stNodesDistinct(const stNode& a, const stNode& b);

class wrEdgePool;

struct stEdge {
  stNode* node0 = nullptr;
  stNode* node1 = nullptr;
  std::intptr_t owner = 0;
  OdInt32 side0 = -1;
  OdInt32 side1 = -1;
  double angle = kStNoAngle;
  OdUInt8 mark0 = 0;  // direction node0 -> node1
  OdUInt8 mark1 = 0;  // direction node1 -> node0
  OdUInt8 dead = 0;

  void set(stNode* a, stNode* b, std::intptr_t ownerTag);
  void connect(stNode* a, stNode* b, std::intptr_t ownerTag);
  bool touches(const stNode* node) const { return node0 == node || node1 == node; }
  stNode* otherEnd(const stNode* node) const { return node == node0 ? node1 : node0; }
  double angleFrom(const stNode* node) const;
  void setMark(const stNode* from, const stNode* to, OdUInt8 value);
  OdUInt8 markFrom(const stNode* node) const;
  void addSide(OdInt32 triangle);
  void setSides(OdInt32 a, OdInt32 b) {
    side0 = a;
    side1 = b;
  }
  // The end oldNode becomes newNode; oldNode's seam links move along.
  void moveEnd(stNode* oldNode, stNode* newNode);
  // (A, B) becomes (A, p) and (p, B), reusing the halves that exist already.
  void splitAt(stNode* p, wrEdgePool& pool);
  // 1 mesh boundary, 2 smooth (parallel triangle normals), 3 crease.
  void classify(const std::vector<OdGeVector3d>& triangleNormals);
  void recomputeAngle();
};

// Chunks of records handed out in order; a rewind hands them out again reset to the default record.
template <class T>
class wrRecordPool {
 public:
  static constexpr size_t kFirstChunkSize = 30;
  wrRecordPool() = default;
  wrRecordPool(const wrRecordPool&) = delete;
  wrRecordPool& operator=(const wrRecordPool&) = delete;
  // Records handed out since the last rewind (the bound on a face's work).
  size_t handedOut() const { return m_handedOut; }
  size_t nextChunkSize() const { return m_nextChunkSize; }
  size_t chunkCount() const { return m_chunks.size(); }
  void raiseNextChunkSize(size_t n) {
    if (n > m_nextChunkSize) m_nextChunkSize = n;
  }
  T* allocate();
  void rewind();

 private:
  using Chunk = std::vector<T>;
  std::list<Chunk> m_chunks;
  typename std::list<Chunk>::iterator m_current = m_chunks.end();
  typename std::list<Chunk>::iterator m_fresh = m_chunks.end();
  size_t m_cursor = 0;
  size_t m_nextChunkSize = kFirstChunkSize;
  size_t m_handedOut = 0;
};

class wrNodePool : public wrRecordPool<stNode> {};
class wrEdgePool : public wrRecordPool<stEdge> {};

// A closed polygon of the parameter plane. Class flags: 1 and 2 the two orientations (2 the outer
// boundary, 1 a hole), 8 a loop whose segments are no face boundary.
struct wrParamDomain;

struct stLoop {
  std::vector<stNode*> nodes;
  OdUInt32 windingClass = 0;
  bool cutAtSeam = false;

  // The repair passes a loop of a closed surface goes through before it is cut (wrLoopRepair.cpp);
  // the loop closes implicitly, last node to first.
  // Points into the box: whole periods off in closed directions, within t onto the bounds.
  void normaliseInBox(const wrParamDomain& domain, double t);
  // A run of nodes on the pole line where coordinate (0 u, 1 v) equals bound becomes one step
  // from the parameter of the arriving step to that of the leaving one, the same 3d point at
  // both ends; a single node on the line is doubled.
  void collapsePoleRun(double bound, int coordinate, wrNodePool& pool);
  // Neighbouring nodes closer than minStep (or one point) merged into the earlier one.
  void removeDuplicateNodes(double minStep);
  // 5 or 6 for a loop with a step across a seam (by the step's direction), else by its turn: 2
  // counter-clockwise (with the face on the loops' left, an outer loop), 1 clockwise (a hole),
  // with 4 added when the area is within areaTolerance.
  OdUInt32 windingClassIn(const wrParamDomain& domain, double areaTolerance) const;

  // A node on a box corner that lies on a pole line is the corner at the line's other end as well:
  // it goes to the end the loop's turn (and the face's reversed normal) leaves it at; on a
  // surface closed both ways every corner node moves by whole periods next to its neighbour.
  // OdError_InvalidIndex when every node is at a corner.
  void fixPoleCorners(const wrParamDomain& domain, bool reversed, double t);
  // Steps across a seam are undone by moving nodes a period towards their neighbours (at most
  // 65000 steps); then the class: 5 or 6 by the direction of a step that still jumps (a loop round
  // a closed direction; not on planes and NURBS surfaces), else 1 for a positive turn, 2 for a
  // negative one, with 4 added when the area is within areaTolerance. Clears cutAtSeam.
  void unwrapAndClassify(const wrParamDomain& domain, bool reversed, double t, double areaTolerance);
  // Steps that jump across a seam from a node on it are made to cross it exactly: the node takes
  // the seam's other side, or both ends of a step along a seam line take the side the loop's turn
  // gives; corner nodes move by whole periods next to their neighbours.
  void repairSeamJumps(const wrParamDomain& domain, double t);
  // A diagonal step across both seams of a doubly closed surface goes round the box corner:
  // nodes at the corners it passes are put in (all one 3d point).
  void insertCornerNodes(const wrParamDomain& domain, wrNodePool& pool, double t);
  // New nodes of the pool for the points, appended (3d points unset).
  template <class It>
  void appendNodesForPoints(It first, It end, wrNodePool& pool);
};

// Where a parameter point lies: 3 on a seam and a pole line, 1 on a
// seam only, 2 on a pole line only, 4 neither.
int wrClassifyParamPoint(const wrParamDomain& domain, double u, double v, double t);
// On a seam line: of u when closed in u, else of v when closed in v.
bool wrOnSeamLine(const wrParamDomain& domain, double u, double v, double t);
bool wrOnUSeam(const wrParamDomain& domain, double u, double t);
bool wrOnVSeam(const wrParamDomain& domain, double v, double t);

// Records a pool may hand out for one face before its work is given up (OdError
// eTooManyVertices, which fails that face as a damaged one does).
inline constexpr size_t kWrMaxGraphRecordsPerFace = 4000000;

template <class T>
T* wrRecordPool<T>::allocate() {
  if (m_handedOut >= kWrMaxGraphRecordsPerFace) throw OdError(eTooManyVertices);
  if (m_current == m_chunks.end()) {
    if (m_chunks.empty()) {
      m_chunks.emplace_back(m_nextChunkSize);
      m_current = m_fresh = m_chunks.begin();
    } else {
      m_current = m_chunks.begin();
    }
    m_cursor = 0;
  } else if (m_cursor >= m_current->size()) {
    auto next = std::next(m_current);
    if (next != m_chunks.end()) {
      m_current = next;
    } else {
      const size_t size = m_nextChunkSize;
      m_nextChunkSize = 2 * size;
      m_chunks.emplace_back(size);
      m_current = m_fresh = std::prev(m_chunks.end());
    }
    m_cursor = 0;
  }
  T* record = &(*m_current)[m_cursor++];
  if (m_current != m_fresh) *record = T();
  ++m_handedOut;
  return record;
}

template <class T>
void wrRecordPool<T>::rewind() {
  if (m_chunks.empty()) return;
  // Every chunk was handed out at least once: all of them are reset on reuse.
  m_fresh = m_chunks.end();
  m_current = m_chunks.begin();
  m_cursor = 0;
  m_handedOut = 0;
}

template <class It>
void stLoop::appendNodesForPoints(It first, It end, wrNodePool& pool) {
  pool.raiseNextChunkSize(static_cast<size_t>(std::distance(first, end)));
  for (; first != end; ++first) {
    stNode* node = pool.allocate();
    node->u = first->x;
    node->v = first->y;
    node->pointIndex = -1;
    nodes.push_back(node);
  }
}
