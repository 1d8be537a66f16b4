/*
 * Keeps a transform as a matrix plus a separate uniform scale. normalise splits the scale off,
 * effectiveMatrix multiplies it back in, and transformBy does both around its multiplication.
 */
#include "acis/topology/Transform.h"

#include <cmath>

namespace ACIS {

void TransformData::normalise() {
  scale = transform.largestAxisScale();
  // A pure scaling by 2 becomes scale 2 and the identity. Multiplying on the right leaves the
  // translation unscaled, and the test avoids dividing by a scale near zero.
  if (std::fabs(scale) > 1e-10) transform = transform * OdGeMatrix3d::makeUniformScaling(1.0 / scale);
  reflect.setValue(transform.determinantOf3x3() < 0.0);
}

void TransformData::setFromMatrix(const OdGeMatrix3d& matrix) {
  transform = matrix;
  scale = 1.0;
  rotate.setValue(false);
  reflect.setValue(false);
  shear.setValue(false);
  normalise();
}

AUXStreamIn& Transform::readFrom(AUXStreamIn& in) {
  ENTITY::readFrom(in);
  return in.readTransform(m_data.transform, m_data.scale, m_data.rotate, m_data.reflect, m_data.shear);
}

AUXStreamOut& Transform::writeTo(AUXStreamOut& out) {
  ENTITY::writeTo(out);
  if (out.isBinary()) out.beginTextSection();
  return out.writeTransform(m_data.transform, m_data.scale, m_data.rotate, m_data.reflect, m_data.shear);
}

void Transform::effectiveMatrix(OdGeMatrix3d& matrix) const {
  matrix = m_data.transform;
  if (m_data.scale != 1.0) matrix = matrix * OdGeMatrix3d::makeUniformScaling(m_data.scale);
}

void Transform::transformBy(const OdGeMatrix3d& matrix) {
  // Folds the scale back first, since normalise overwrites it and the old factor would otherwise
  // be lost.
  if (m_data.scale != 1.0) {
    m_data.transform = m_data.transform * OdGeMatrix3d::makeUniformScaling(m_data.scale);
    m_data.scale = 1.0;
  }
  m_data.transform = matrix * m_data.transform;
  m_data.normalise();
}

}  // namespace ACIS
