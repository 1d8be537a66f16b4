/*
 * Multiplies at push time and leaves the base out of the products, so the base can change under
 * pushed transforms.
 */
#include "devices/gdi/GdiTransformStack.h"

void TransformStack::setBase(const OdGeMatrix3d& base) {
  m_base = base;
  m_baseIdentity = base.isEqualTo(OdGeMatrix3d());
}

void TransformStack::pushTransform(const OdGeMatrix3d& transform) {
  auto node = std::make_unique<Node>();
  node->matrix = (!m_top || m_top->identity) ? transform : m_top->matrix * transform;
  // The product is tested, not the argument: A followed by its inverse counts as the identity
  // again.
  node->identity = node->matrix.isEqualTo(OdGeMatrix3d());
  node->next = std::move(m_top);
  m_top = std::move(node);
}

void TransformStack::popTransform() {
  if (m_top) m_top = std::move(m_top->next);
}

void TransformStack::clearTransforms() {
  // One node at a time, so that a deep stack does not recurse through the links.
  while (m_top) m_top = std::move(m_top->next);
}

OdGeMatrix3d TransformStack::currentTransform() const {
  if (!m_top || m_top->identity) return m_base;
  if (m_baseIdentity) return m_top->matrix;
  return m_base * m_top->matrix;
}
