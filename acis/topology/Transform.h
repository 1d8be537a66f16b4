#pragma once
// The transform record that places a body: a rotation-and-translation matrix, a uniform scale kept
// apart from it, and rotate, reflect and shear flags.

#include "acis/file/AUXLogical.h"
#include "acis/file/Entity.h"

namespace ACIS {

struct TransformData {
  OdGeMatrix3d transform;
  double scale = 1.0;
  AUXLogicalRotate rotate;
  AUXLogicalReflect reflect;
  AUXLogicalShear shear;

  // The matrix copied, scale 1 and the flags false, then normalised.
  void setFromMatrix(const OdGeMatrix3d& matrix);
  // The scale becomes the largest axis length, the matrix is divided by it (when above 1e-10) and
  // reflect follows the sign of the determinant.
  void normalise();
};

class Transform : public ENTITY {
 public:
  explicit Transform(File* file) : ENTITY(file) {}
  Transform(File* file, const TransformData& data) : ENTITY(file), m_data(data) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t) const override { return "transform"; }

  // The matrix times a uniform scaling by the scale when it is not 1.
  void effectiveMatrix(OdGeMatrix3d& matrix) const;
  // Applies the matrix after the present transformation.
  void transformBy(const OdGeMatrix3d& matrix);

  TransformData& data() { return m_data; }
  const TransformData& data() const { return m_data; }

 private:
  TransformData m_data;
};

}  // namespace ACIS
