#pragma once
// The base of the images these services make: both parameters stored in the image, -1 until set.

#include "gi/raster/OdGiRasterImageParam.h"

class OdGiRasterImageStoredParams : public OdGiRasterImageParam {
 public:
  OdInt32 parameterA() const override { return m_parameterA; }
  OdInt32 parameterB() const override { return m_parameterB; }
  OdInt32 modeValue() const override { return 0; }
  OdUInt32 supportedParameters() const override { return kParameterA | kParameterB; }
  void setParameterA(OdInt32 value) override { m_parameterA = value; }
  void setParameterB(OdInt32 value) override { m_parameterB = value; }

 protected:
  OdInt32 m_parameterA = -1;
  OdInt32 m_parameterB = -1;
};
