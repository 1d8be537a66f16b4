/*
 * Arms the colour and transform guards: the value goes onto the traits or geometry here, and the
 * pointer that the destructor tests is set only when something was changed, so that an unarmed
 * guard restores nothing.
 */
#include "modeler/render/wrDrawGuards.h"

#include "acis/file/ModelFailure.h"
#include "modeler/brep/OdBrEntity.h"

namespace {

template <class Element>
bool ownColorOf(const Element& element, OdUInt32& raw) {
  raw = OdUInt32(OdCmRawColor::kTrueColor) << 24;
  return ACIS::orIfDamaged(false, [&] { return element.fetchColor(raw); });
}

}  // namespace

wrFaceColorGuard::wrFaceColorGuard(const OdBrFace& face, OdGiSubEntityTraits* traits) {
  OdUInt32 raw = 0;
  if (ownColorOf(face, raw)) apply(traits, raw);
}

wrFaceColorGuard::wrFaceColorGuard(const OdBrEdge& edge, OdGiSubEntityTraits* traits) {
  OdUInt32 raw = 0;
  if (ownColorOf(edge, raw)) apply(traits, raw);
}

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
  // Set after stackMatrix, so that the destructor unstacks a matrix exactly when one was stacked.
  m_geometry = geometry;
}
