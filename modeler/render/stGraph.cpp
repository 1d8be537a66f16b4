/*
 * Builds and edits a planar graph whose nodes and edges point at each other through raw pointers.
 * An edge's direction is computed once, when its ends are set, and angleFrom turns it into the
 * angle seen from either end; the sorted insertions compare those angles, so the ends must be set
 * before an edge enters a node's list. Seam links are edge records too, but sit in a separate list
 * that is not sorted. Splitting and end moves rewrite records in place, so every list holding the
 * pointer sees the change at once.
 */
#include "modeler/render/stGraph.h"

#include <algorithm>
#include <cmath>

#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/surfaces/OdGeSurface.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

namespace {}

double stDirectionAngle(double du, double dv) {
  const double len = std::sqrt(du * du + dv * dv);
  // The negated test also catches a NaN length, which len <= 0.0 would let through.
  if (!(len > 0.0)) return 0.0;
  const double r = du / len;
  // Rounding can push the ratio just past 1 or -1, where acos gives NaN. acos covers only the
  // upper half turn, so the sign of dv picks the lower one: (0, -1) gives r = 0, acos = pi/2 and
  // finally 3 pi/2.
  double a = r > 1.0 ? 0.0 : (r < -1.0 ? std::numbers::pi : std::acos(r));
  if (dv < -1e-10) a = kTurn - a;
  return a;
}

// ---- nodes

stEdge* stNode::edgeAt(size_t i) const {
  if (i >= edges.size()) throw OdError(eInvalidIndex);
  return edges[i];
}

stEdge* stNode::linkAt(size_t i) const {
  if (i >= links.size()) throw OdError(eInvalidIndex);
  return links[i];
}

// Tries each pair of an edge here and an edge at the far end, and the first match wins. The four
// outputs are written only on success.
bool stNode::hasLinkedNeighbour(const stEdge* edge, stEdge*& ei, stEdge*& ej, stNode*& b, stNode*& ni) const {
  if (!edge || !edge->touches(this)) return false;
  stNode* far = edge->otherEnd(this);
  if (!far) return false;
  for (stEdge* mine : edges) {
    stNode* n = mine->otherEnd(this);
    for (stEdge* theirs : far->edges) {
      if (theirs == mine) continue;
      const stNode* m = theirs->otherEnd(far);
      if (!m || !m->isLinkedTo(n)) continue;
      ei = mine;
      ej = theirs;
      b = far;
      ni = n;
      return true;
    }
  }
  return false;
}

stEdge* stNode::findEdgeTo(const stNode* other) const {
  for (stEdge* e : edges)
    if (e->touches(other) && e->otherEnd(this) == other) return e;
  return nullptr;
}

bool stNode::isLinkedTo(const stNode* other) const {
  for (const stEdge* e : links)
    if (e->touches(other)) return true;
  return false;
}

bool stNode::removeEdgeTo(const stNode* other) {
  for (auto it = edges.begin(); it != edges.end(); ++it)
    if ((*it)->touches(other) && (*it)->otherEnd(this) == other) {
      edges.erase(it);
      return true;
    }
  return false;
}

// Only this node's list changes; the edge's other end must be updated separately, as splitAt does.
bool stNode::removeEdge(const stEdge* edge) {
  auto it = std::find(edges.begin(), edges.end(), edge);
  if (it == edges.end()) return false;
  edges.erase(it);
  return true;
}

void stNode::insertEdgeSorted(stEdge* edge) {
  if (edges.empty()) {
    edges.reserve(6);
    edges.push_back(edge);
    return;
  }
  const double a = edge->angleFrom(this);
  // When the last angle is not larger, the edge belongs at the end and the scan is skipped. Edges
  // of equal angle keep their order of insertion.
  if (edges.back()->angleFrom(this) > a) {
    for (auto it = edges.begin(); it != edges.end(); ++it)
      if ((*it)->angleFrom(this) > a) {
        edges.insert(it, edge);
        return;
      }
  }
  edges.push_back(edge);
}

// A null result means the edge went in; otherwise the caller gets the edge already occupying that
// direction, and the new one is in no list of this node.
stEdge* stNode::insertEdgeUnique(stEdge* edge) {
  const double a = edge->angleFrom(this);
  for (auto it = edges.begin(); it != edges.end(); ++it) {
    const double b = (*it)->angleFrom(this);
    if (std::fabs(b - a) <= 1e-10) return *it;
    if (b > a) {
      edges.insert(it, edge);
      return nullptr;
    }
  }
  edges.push_back(edge);
  return nullptr;
}

stEdge* stNode::previousEdge(const stEdge* edge) const {
  // For the first edge the answer wraps to the last, so a lone edge is its own predecessor.
  for (size_t i = 0; i < edges.size(); ++i)
    if (edges[i] == edge) return edges[i == 0 ? edges.size() - 1 : i - 1];
  return nullptr;
}

bool stNode::sameUv(const stNode& other, double tolerance) const {
  return std::hypot(u - other.u, v - other.v) <= tolerance;
}

// The index is only meaningful for the vector it was made with, so one face's nodes must share the
// same points. The returned reference lasts until that vector next grows.
const OdGePoint3d& stNode::point3d(const OdGeSurface& surface, std::vector<OdGePoint3d>& points) {
  if (pointIndex < 0 || static_cast<size_t>(pointIndex) >= points.size()) {
    pointIndex = static_cast<OdInt32>(points.size());
    points.push_back(surface.evalPoint(OdGeFlatPoint(u, v)));
  }
  return points[static_cast<size_t>(pointIndex)];
}

bool stNode::coincides(stNode& other, const OdGeSurface& surface, std::vector<OdGePoint3d>& points, double tolerance) {
  if (sameUv(other, tolerance)) return true;
  // Copied, not bound by reference: evaluating the other node's point may append to points and
  // reallocate it.
  const OdGePoint3d a = point3d(surface, points);
  return a.distanceTo(other.point3d(surface, points)) <= tolerance;
}

void stNode::takeLinksOf(stNode& other) {
  if (&other == this) return;
  for (stEdge* link : other.links) {
    stNode* far = link->otherEnd(&other);
    // Skips a link that would join this node to itself or double an existing one.
    if (far == this || isLinkedTo(far)) continue;
    // The record is altered in place, so the far node's own list needs no update.
    link->set(this, far, link->owner);
    links.push_back(link);
  }
  other.links.clear();
}

// Looks for an edge between any node linked to this one and any node linked to other. When only
// the twin is missing, here is still set although the result is false.
bool stNode::findTwinEdges(const stNode* other, stEdge*& here, stEdge*& twin) const {
  twin = nullptr;
  here = other ? findEdgeTo(other) : nullptr;
  if (!here) return false;
  for (const stEdge* mine : links) {
    const stNode* t1 = mine->otherEnd(this);
    if (!t1 || t1 == other) continue;
    for (const stEdge* theirs : other->links) {
      const stNode* t2 = theirs->otherEnd(other);
      if (!t2 || t2 == this) continue;
      if (stEdge* found = t1->findEdgeTo(t2)) {
        twin = found;
        return true;
      }
    }
  }
  return false;
}

bool stNodesDistinct(const stNode& a, const stNode& b) {
  const OdGeFlatPoint p(a.u, a.v), q(b.u, b.v);
  if (p.isEqualTo(q)) return false;
  return !(q - p).isNegligible();
}

// ---- edges

void stEdge::recomputeAngle() {
  // With an end missing the edge takes the sentinel and sorts behind real directions.
  angle = (node0 && node1) ? stDirectionAngle(node1->u - node0->u, node1->v - node0->v) : kStNoAngle;
}

void stEdge::set(stNode* a, stNode* b, std::intptr_t ownerTag) {
  node0 = a;
  node1 = b;
  owner = ownerTag;
  recomputeAngle();
}

void stEdge::connect(stNode* a, stNode* b, std::intptr_t ownerTag) {
  if (!a || !b) throw OdError(eNullObjectPointer);
  set(a, b, ownerTag);
  a->insertEdgeSorted(this);
  b->insertEdgeSorted(this);
}

double stEdge::angleFrom(const stNode* node) const {
  if (node == node0) return angle;
  // Seen from the second end the direction is reversed, half a turn on, kept within one turn: 3
  // pi/2 becomes pi/2, and 0 becomes pi.
  if (node == node1) return angle >= std::numbers::pi ? angle - std::numbers::pi : angle + std::numbers::pi;
  return kStNoAngle;
}

void stEdge::setMark(const stNode* from, const stNode* to, OdUInt8 value) {
  if (from == node0 && to == node1)
    mark0 = value;
  else if (from == node1 && to == node0)
    mark1 = value;
}

OdUInt8 stEdge::markFrom(const stNode* node) const {
  if (node == node0) return mark0;
  if (node == node1) return mark1;
  return 0;
}

void stEdge::addSide(OdInt32 triangle) {
  if (side0 == -1)
    side0 = triangle;
  else
    side1 = triangle;
}

// Neither node's edge list is touched, so the caller has to keep membership and angular order
// right after the angle changes.
void stEdge::moveEnd(stNode* oldNode, stNode* newNode) {
  if (node0 == oldNode)
    node0 = newNode;
  else if (node1 == oldNode)
    node1 = newNode;
  else
    return;
  recomputeAngle();
  for (stEdge* link : oldNode->links) {
    stNode* far = link->otherEnd(oldNode);
    // A link between the two merging nodes would become a self-link, so it is left behind and
    // dropped by the clear.
    if (far == newNode) continue;
    link->set(newNode, far, link->owner);
    newNode->links.push_back(link);
  }
  oldNode->links.clear();
}

void stEdge::splitAt(stNode* p, wrEdgePool& pool) {
  stNode* a = node0;
  stNode* b = node1;
  if (!a || !b || !p) throw OdError(eNullObjectPointer);
  stEdge* eA = p->findEdgeTo(a);
  stEdge* eB = p->findEdgeTo(b);
  // Neither half exists: this record is shortened to (A, p) and a new one covers (B, p). Removal
  // goes by pointer, so it still works after the angle has changed, and reinsertion at A restores
  // the order there.
  if (!eA && !eB) {
    stEdge* fresh = pool.allocate();
    fresh->set(b, p, owner);
    b->removeEdge(this);
    b->insertEdgeSorted(fresh);
    p->insertEdgeSorted(fresh);
    set(a, p, owner);
    a->removeEdge(this);
    a->insertEdgeSorted(this);
    p->insertEdgeSorted(this);
  } else if (eB && !eA) {
    eB->owner = owner;
    b->removeEdge(this);
    set(a, p, owner);
    a->removeEdge(this);
    a->insertEdgeSorted(this);
    p->insertEdgeSorted(this);
  } else if (eA && !eB) {
    // The half (A, p) exists and inherits the owner, so this record has no role left: it leaves
    // both lists and is marked dead, while a new edge covers (B, p).
    eA->owner = owner;
    stEdge* fresh = pool.allocate();
    fresh->set(b, p, owner);
    b->removeEdge(this);
    b->insertEdgeSorted(fresh);
    p->insertEdgeSorted(fresh);
    a->removeEdge(this);
    dead = 1;
  } else {
    eA->owner = owner;
    eB->owner = owner;
    a->removeEdge(this);
    b->removeEdge(this);
    dead = 1;
  }
}

// Overwrites the owner tag with the class, so whatever the tag held must be used before this. With
// side0 = 4 and side1 = -1 the result is 1.
void stEdge::classify(const std::vector<OdGeVector3d>& triangleNormals) {
  if (side0 < 0 || side1 < 0) {
    owner = 1;
    return;
  }
  if (static_cast<size_t>(side0) >= triangleNormals.size() || static_cast<size_t>(side1) >= triangleNormals.size())
    throw OdError(eInvalidIndex);
  const OdGeTolerance tol(1e-8, 1e-8);
  const OdGeVector3d& t0 = triangleNormals[static_cast<size_t>(side0)];
  const OdGeVector3d& t1 = triangleNormals[static_cast<size_t>(side1)];
  // A negligible normal has no usable direction, so it is ruled out before the parallel test and
  // the edge counts as a crease.
  owner = (!t0.isNegligible(tol) && !t1.isNegligible(tol) && t0.isParallelTo(t1, tol)) ? 2 : 3;
}
