#pragma once
// The variant of field values: the run-time variant's kinds 0-9 plus object ids (10), 2d points
// (11), 3d points (12) and byte buffers (13). A getter asked for a kind it does not hold raises
// OdError_InvalidVariantType (68).

#include "database/object/OdDbObjectId.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/containers/OdArray.h"
#include "runtime/containers/OdVariant.h"

using OdFieldByteArray = OdArray<OdUInt8, OdMemoryAllocator<OdUInt8>>;

class OdFieldVariant {
 public:
  enum Type : OdInt32 { kObjectId = 10, kPoint2d = 11, kPoint3d = 12, kBuffer = 13 };

  OdFieldVariant() = default;
  virtual ~OdFieldVariant() = default;

  OdInt32 typeCode() const noexcept { return m_extType ? m_extType : m_base.typeCode(); }

  // The base kinds; each leaves the added kinds.
  void setString(const OdString& value);
  void setInt32(OdInt32 value);
  void setInt64(OdInt64 value);
  void assignDouble(double value);
  const OdString& stringValue() const;
  OdInt32 int32Value() const;
  OdInt64 int64Value() const;
  double doubleValue() const;

  void setObjectId(const OdDbObjectId& id);
  void setPoint2d(const OdGeFlatPoint& point);
  void setPoint3d(const OdGePoint3d& point);
  // Shares the given array's block; the block held before is let go.
  void setBuffer(const OdFieldByteArray& bytes);
  const OdDbObjectId& objectIdValue() const;
  OdGeFlatPoint point2dValue() const;
  const OdGePoint3d& point3dValue() const;
  const OdFieldByteArray& bufferValue() const;

  // Takes the other's kind and value.
  void assignFrom(const OdFieldVariant& other);

 private:
  void changeToAdded(OdInt32 type);
  void requireAdded(OdInt32 type) const;

  OdVariant m_base;
  OdInt32 m_extType = 0;  // 0 while a base kind is held
  OdDbObjectId m_id;
  OdGePoint3d m_point;
  OdFieldByteArray m_buffer;
};
