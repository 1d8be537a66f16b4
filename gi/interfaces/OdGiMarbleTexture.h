/*
 * Abstract interface of a procedural texture described by two colours and two doubles. The colours
 * are read back by const reference, so an implementation has to keep them stored, and a caller
 * must not use the reference after the texture is gone.
 */
#pragma once
// A marble texture (class "OdGiMarbleTexture", created through its class): two colours, two values.

#include "gi/interfaces/OdGiMaterialColor.h"
#include "gi/interfaces/OdGiProceduralTexture.h"

class OdGiMarbleTexture : public OdGiProceduralTexture {
 public:
  ODRX_DECLARE_MEMBERS(OdGiMarbleTexture);

  virtual void assignFirstColor(const OdGiMaterialColor& color) = 0;
  virtual const OdGiMaterialColor& firstColor() const = 0;
  virtual void assignSecondColor(const OdGiMaterialColor& color) = 0;
  virtual const OdGiMaterialColor& secondColor() const = 0;
  virtual void assignFirstValue(double value) = 0;
  virtual double firstValue() const = 0;
  virtual void assignSecondValue(double value) = 0;
  virtual double secondValue() const = 0;
};

using OdGiMarbleTexturePtr = OdSmartPtr<OdGiMarbleTexture>;
