#pragma once
// A light of the graphics system.

#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/rx/OdRxClass.h"

class OdGsLight : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGsLight);

  // Virtual operations in their fixed order.
  // 0 point, 1 distant, 2 spot.
  virtual OdInt32 lightType() const = 0;
  virtual OdGePoint3d position() const = 0;
  virtual OdGePoint3d targetLocation() const = 0;
  // The target minus the position.
  virtual OdGeVector3d lightDirection() const = 0;
  // Red in bits 0-7, green in 8-15, blue in 16-23.
  virtual OdUInt32 lightColor() const = 0;
  virtual double intensity() const = 0;
  // 0 none, 1 inverse linear, 2 inverse square.
  virtual OdInt32 attenuationType() const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGsLight, OdRxObject, OD_T("OdGsLight"))

using OdGsLightPtr = OdSmartPtr<OdGsLight>;
