#include "geometry/polygon/ShellNode.h"

#include <cmath>
#include <utility>

#include "runtime/rx/OdRxObjectImpl.h"

ShellNodePtr createShellNode() { return OdRxObjectImpl<ShellNode>::createObject(); }

ShellNode::~ShellNode() {
  OdArray<ShellNodePtr> work = std::move(children);
  while (!work.isEmpty()) {
    ShellNodePtr n = work.last();
    work.removeAt(work.length() - 1);
    if (n->referenceCount() == 1) {
      work.append(n->children);
      n->children.eraseAll();
    }
  }
}

int pointInIndexedPolygon(const OdGeFlatPoint& p, const OdGeIntArray& indexes, const OdGeFlatPointArray& vertices,
                          const OdGeTolerance& tol) {
  const double e = tol.pointTolerance, v = tol.vectorTolerance;
  const unsigned n = indexes.length();
  int crossings = 0;
  for (unsigned i = 0; i < n; ++i) {
    OdGeFlatPoint s = vertices[static_cast<unsigned>(indexes[i])];
    OdGeFlatPoint t = vertices[static_cast<unsigned>(indexes[(i + 1) % n])];
    if (s.isEqualTo(t, geDefaultTolerance)) continue;
    if (s.y > t.y) std::swap(s, t);
    const OdGeFlatVector m = (t - s).turnedLeft();
    const double along = (p - s).dot(m);
    if (m.lengthSquared() * e * e >= along * along &&
        (p.isEqualTo(s, tol) || p.isEqualTo(t, tol) || (p - s).dot(p - t) < 0.0))
      return 2;
    const double dy = t.y - s.y;
    if (std::fabs(dy) > 1e-10 && s.y < p.y + e && p.y + e < t.y && (t - s).lengthSquared() * v * v < dy * dy &&
        s.x + (p.y - s.y) / dy * (t.x - s.x) < p.x)
      ++crossings;
  }
  return crossings % 2;
}

namespace {
// Whether some vertex of A decides that A lies inside B: the first vertex not on B's boundary does.
bool liesInside(const ShellNode& a, const ShellNode& b, const OdGeFlatPointArray& vertices, const OdGeTolerance& tol) {
  for (int index : a.indexes) {
    const int answer = pointInIndexedPolygon(vertices[static_cast<unsigned>(index)], b.indexes, vertices, tol);
    if (answer == 1) return true;
    if (answer == 0) return false;
  }
  return false;
}
}  // namespace

int compareLoopNesting(const ShellNode& a, const ShellNode& b, const OdGeFlatPointArray& vertices,
                       const OdGeTolerance& tol) {
  if (liesInside(a, b, vertices, tol)) return 2;
  if (liesInside(b, a, vertices, tol)) return 1;
  return 0;
}

void insertLoopNode(const OdGeFlatPointArray& vertices, OdArray<ShellNodePtr>& siblings, const ShellNodePtr& node,
                    const OdGeTolerance& tol) {
  // Down the tree without recursion: nesting as deep as there are loops must not exhaust the stack.
  OdArray<ShellNodePtr>* level = &siblings;
  for (;;) {
    OdArray<ShellNodePtr> aside;
    ShellNode* container = nullptr;
    for (int i = static_cast<int>(level->length()) - 1; i >= 0; --i) {
      const ShellNodePtr sibling = (*level)[static_cast<unsigned>(i)];
      const int nesting = compareLoopNesting(*sibling, *node, vertices, tol);
      if (nesting == 1) {
        container = sibling.get();
        break;
      }
      if (nesting == 2) {
        aside.append(sibling);
        level->removeAt(static_cast<unsigned>(i));
      }
    }
    if (container) {
      // Only crossing loops get here with siblings set aside: they stay where they were.
      for (unsigned k = aside.length(); k-- > 0;) level->append(aside[k]);
      level = &container->children;
      continue;
    }
    level->append(node);
    node->children.append(aside);
    return;
  }
}

void emitNestedFaces(const OdArray<ShellNodePtr>& roots, OdGeIntArray& faces, int style) {
  OdArray<ShellNodePtr> queue = roots;
  OdArray<ShellNodePtr> pending;
  unsigned next = 0;
  auto appendLoop = [&faces](const ShellNode& n, bool hole) {
    const int count = static_cast<int>(n.indexes.length());
    faces.append(hole ? -count : count);
    faces.append(n.indexes);
  };
  for (;;) {
    for (const ShellNodePtr& hole : pending) {
      appendLoop(*hole, true);
      if (style != 1) queue.append(hole->children);
    }
    pending.eraseAll();
    if (next >= queue.length()) break;
    const ShellNodePtr outer = queue[next++];
    appendLoop(*outer, false);
    if (style != 2) pending = outer->children;
  }
}

int buildNestedFaces(const OdArray<OdGeFlatPointArray>& loops, int style, OdGeFlatPointArray& vertices,
                     OdGeIntArray& faces, const OdGeTolerance& tol) {
  vertices.eraseAll();
  faces.eraseAll();
  OdArray<ShellNodePtr> roots;
  for (const OdGeFlatPointArray& loop : loops) {
    const ShellNodePtr node = createShellNode();
    for (const OdGeFlatPoint& p : loop) {
      node->indexes.append(static_cast<int>(vertices.length()));
      vertices.append(p);
    }
    insertLoopNode(vertices, roots, node, tol);
  }
  emitNestedFaces(roots, faces, style);
  return 0;
}
