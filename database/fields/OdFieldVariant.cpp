/*
 * Stores a value either in the base variant or in one of the added members, with m_extType telling
 * which. Setters first switch the kind through changeToAdded(), which releases what the old kind
 * held, and then store the value. Getters check the kind before they read.
 */
#include "database/fields/OdFieldVariant.h"

#include "runtime/errors/OdError.h"

// Type 0 selects the base variant. Going from a 3d point to an integer, for example, takes
// m_extType from 12 to 0 and clears the point before setInt32() stores the number. When the type
// stays the same nothing is cleared, and the setter overwrites the old value.
void OdFieldVariant::changeToAdded(OdInt32 type) {
  if (m_extType == type) return;
  // What the kind left held is let go: a buffer block, an id, a point.
  m_base.releaseValue();
  m_id = OdDbObjectId();
  m_point = OdGePoint3d();
  m_buffer = OdFieldByteArray();
  m_extType = type;
}

void OdFieldVariant::requireAdded(OdInt32 type) const {
  if (m_extType != type) throw OdError_InvalidVariantType();
}

void OdFieldVariant::setString(const OdString& value) {
  // The argument may be the reference that stringValue() returned, so it is copied before the held
  // value changes.
  const OdString copy(value);
  changeToAdded(0);
  m_base.setString(copy);
}
void OdFieldVariant::setInt32(OdInt32 value) {
  changeToAdded(0);
  m_base.setInt32(value);
}
void OdFieldVariant::setInt64(OdInt64 value) {
  changeToAdded(0);
  m_base.setInt64(value);
}
void OdFieldVariant::assignDouble(double value) {
  changeToAdded(0);
  m_base.assignDouble(value);
}

const OdString& OdFieldVariant::stringValue() const {
  // With an added kind the base variant has been released and has nothing to give; a mismatch
  // among the base kinds is left to m_base.
  if (m_extType) throw OdError_InvalidVariantType();
  return m_base.stringValue();
}
OdInt32 OdFieldVariant::int32Value() const {
  if (m_extType) throw OdError_InvalidVariantType();
  return m_base.int32Value();
}
OdInt64 OdFieldVariant::int64Value() const {
  if (m_extType) throw OdError_InvalidVariantType();
  return m_base.int64Value();
}
double OdFieldVariant::doubleValue() const {
  if (m_extType) throw OdError_InvalidVariantType();
  return m_base.doubleValue();
}

void OdFieldVariant::setObjectId(const OdDbObjectId& id) {
  changeToAdded(kObjectId);
  m_id = id;
}
void OdFieldVariant::setPoint2d(const OdGeFlatPoint& point) {
  changeToAdded(kPoint2d);
  // Both point kinds share m_point, and m_extType tells them apart.
  m_point.set(point.x, point.y, 0.0);
}
void OdFieldVariant::setPoint3d(const OdGePoint3d& point) {
  changeToAdded(kPoint3d);
  m_point = point;
}
void OdFieldVariant::setBuffer(const OdFieldByteArray& bytes) {
  // Keeps the block alive if the argument is this variant's own buffer.
  const OdFieldByteArray share(bytes);
  changeToAdded(kBuffer);
  m_buffer = share;
}

const OdDbObjectId& OdFieldVariant::objectIdValue() const {
  requireAdded(kObjectId);
  return m_id;
}
OdGeFlatPoint OdFieldVariant::point2dValue() const {
  requireAdded(kPoint2d);
  return OdGeFlatPoint(m_point.x, m_point.y);
}
const OdGePoint3d& OdFieldVariant::point3dValue() const {
  requireAdded(kPoint3d);
  return m_point;
}
const OdFieldByteArray& OdFieldVariant::bufferValue() const {
  requireAdded(kBuffer);
  return m_buffer;
}

void OdFieldVariant::assignFrom(const OdFieldVariant& other) {
  if (this == &other) return;
  switch (other.m_extType) {
    case kObjectId: setObjectId(other.m_id); return;
    case kPoint2d: setPoint2d(OdGeFlatPoint(other.m_point.x, other.m_point.y)); return;
    case kPoint3d: setPoint3d(other.m_point); return;
    case kBuffer: setBuffer(other.m_buffer); return;
    default:
      // Type 0, the base kinds: the base variant copies its own kind and value.
      changeToAdded(0);
      m_base.assignFrom(other.m_base);
      return;
  }
}
