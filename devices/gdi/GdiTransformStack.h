#pragma once
// The GDI view's stack of transforms over a base matrix: each node keeps the product of the
// transforms pushed so far and whether that product is the identity, so that the current
// transform is found without multiplying again.

#include <memory>

#include "geometry/math/OdGeMatrix3d.h"

class TransformStack {
 public:
  TransformStack() = default;
  TransformStack(const TransformStack&) = delete;
  TransformStack& operator=(const TransformStack&) = delete;
  ~TransformStack() { clearTransforms(); }

  // The matrix under every pushed transform.
  void setBase(const OdGeMatrix3d& base);
  const OdGeMatrix3d& base() const { return m_base; }
  // The new top: the transform itself over an empty stack or an identity top, else the top's
  // product with it.
  void pushTransform(const OdGeMatrix3d& transform);
  // Nothing for an empty stack.
  void popTransform();
  void clearTransforms();
  bool isEmpty() const { return !m_top; }
  // The base alone while the stack is empty or its top is the identity; the top alone over an
  // identity base; else the base times the top.
  OdGeMatrix3d currentTransform() const;

 private:
  struct Node {
    OdGeMatrix3d matrix;
    bool identity = true;
    std::unique_ptr<Node> next;
  };
  OdGeMatrix3d m_base;
  bool m_baseIdentity = true;
  std::unique_ptr<Node> m_top;
};
