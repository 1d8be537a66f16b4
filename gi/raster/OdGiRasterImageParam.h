#pragma once
// A raster image whose parameters can be set.

#include "gi/raster/OdGiRasterImage.h"

class OdGiRasterImageParam : public OdGiRasterImage {
 public:
  ODRX_DECLARE_MEMBERS(OdGiRasterImageParam);

  enum : OdUInt32 { kParameterA = 1, kParameterB = 2 };
  // Virtual operations in their fixed order, after the image's.
  virtual OdUInt32 supportedParameters() const = 0;
  virtual void setParameterA(OdInt32 value) = 0;
  virtual void setParameterB(OdInt32 value) = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdGiRasterImageParam, OdGiRasterImage, OD_T("OdGiRasterImageParam"))

using OdGiRasterImageParamPtr = OdSmartPtr<OdGiRasterImageParam>;
