#pragma once
// A model transform pushed onto a drawing geometry for a scope: the guard pops it once, at
// finish() or when it ends, also when drawing throws; a guard that pushed nothing pops nothing.

#include "gi/interfaces/OdGiGeometry.h"

class ModelTransformGuard {
 public:
  // Pushes the matrix onto the geometry; without a geometry nothing is pushed.
  ModelTransformGuard(OdGiGeometry* geometry, const OdGeMatrix3d& matrix)
      : m_geometry(geometry), m_released(geometry == nullptr) {
    if (m_geometry) m_geometry->stackMatrix(matrix);
  }
  ModelTransformGuard(const ModelTransformGuard&) = delete;
  ModelTransformGuard& operator=(const ModelTransformGuard&) = delete;
  ~ModelTransformGuard() { finish(); }

  // Pops the transform the guard pushed, unless it was popped already or none was pushed.
  void finish() {
    if (m_released) return;
    m_released = true;
    m_geometry->unstackMatrix();
  }

 private:
  OdGiGeometry* m_geometry;
  bool m_released;
};
