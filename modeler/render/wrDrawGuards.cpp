#include "modeler/render/wrDrawGuards.h"

#include "modeler/brep/OdBrEntity.h"

wrModelTransformGuard::wrModelTransformGuard(const OdBrBrep& brep, OdGiGeometry* geometry) {
  OdGeMatrix3d matrix;
  if (geometry && brepBodyTransform(brep, matrix)) push(matrix, geometry);
}

wrModelTransformGuard::wrModelTransformGuard(const OdGeMatrix3d& matrix, OdGiGeometry* geometry) {
  push(matrix, geometry);
}

void wrModelTransformGuard::push(const OdGeMatrix3d& matrix, OdGiGeometry* geometry) {
  if (!geometry || matrix.isEqualTo(OdGeMatrix3d())) return;
  geometry->stackMatrix(matrix);
  m_geometry = geometry;
}
