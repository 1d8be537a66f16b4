#pragma once
// Closed 2d loops that do not cross each other, nested into a tree by containment and written as one
// vertex list and a face list: a positive count opens an outer face with that many vertex indexes, a
// negative count (minus the number of indexes) is a hole of the face before it.

#include "geometry/math/OdGeArrays.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"

// One loop: its point indexes into the vertex output and the loops lying directly inside it.
class ShellNode : public OdRxObject {
 public:
  OdGeIntArray indexes;
  OdArray<OdSmartPtr<ShellNode>> children;

 protected:
  // Deep trees are released without recursion.
  ~ShellNode() override;
};
using ShellNodePtr = OdSmartPtr<ShellNode>;

// An empty node holding its first reference.
ShellNodePtr createShellNode();

// Styles: 0 every nesting level alternates between face and hole; 1 islands inside holes are
// dropped; 2 only the outermost loops, without holes. Always 0.
int buildNestedFaces(const OdArray<OdGeFlatPointArray>& loops, int style, OdGeFlatPointArray& vertices,
                     OdGeIntArray& faces, const OdGeTolerance& tol);

// Puts the node under the sibling that contains it, or among the siblings with those it contains as
// its children.
void insertLoopNode(const OdGeFlatPointArray& vertices, OdArray<ShellNodePtr>& siblings, const ShellNodePtr& node,
                    const OdGeTolerance& tol);
void emitNestedFaces(const OdArray<ShellNodePtr>& roots, OdGeIntArray& faces, int style);
// 2 when A lies inside B, 1 when B lies inside A, else 0; decided by the first vertex that is not on
// the other loop's boundary.
int compareLoopNesting(const ShellNode& a, const ShellNode& b, const OdGeFlatPointArray& vertices,
                       const OdGeTolerance& tol);
// 0 outside, 1 inside, 2 on the boundary.
int pointInIndexedPolygon(const OdGeFlatPoint& point, const OdGeIntArray& indexes, const OdGeFlatPointArray& vertices,
                          const OdGeTolerance& tol);
