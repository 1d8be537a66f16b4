#pragma once
// The raster conversion extension, registered for the image class by the "RasterProcessor"
// module; the graphics interface converts only through it.

#include "gi/raster/OdGiRasterImage.h"

class OdGiRasterImageDesc;

class OdRasterConvertPE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdRasterConvertPE);

  // The image converted to the size and layout of the target; flags and colour are the module's.
  virtual OdGiRasterImagePtr convertImage(const OdGiRasterImage* image, bool firstFlag, double brightness,
                                          double contrast, double fade, OdUInt32 color, bool flagA, bool flagB,
                                          bool flagC, const OdGiRasterImageDesc* target, bool lastFlag) = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdRasterConvertPE, OdRxObject, OD_T("OdRasterConvertPE"))

using OdRasterConvertPEPtr = OdSmartPtr<OdRasterConvertPE>;

// Converts through the "RasterProcessor" module (loaded silently when present);
// OdError_NotThatKindOfClass when no conversion extension answers for the image.
OdGiRasterImagePtr convertThroughRasterProcessor(const OdGiRasterImage* image, bool firstFlag, double brightness,
                                                 double contrast, double fade, OdUInt32 color, bool flagA, bool flagB,
                                                 bool flagC, const OdGiRasterImageDesc* target, bool lastFlag);
