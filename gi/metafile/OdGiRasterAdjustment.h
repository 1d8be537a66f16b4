#pragma once
// The adjusted copy of a raster image: brightness, contrast and fade applied against the drawing's
// background colour, in the size and pixel layout the descriptor gives. The adjustment is the
// raster conversion that the "RasterProcessor" module attaches to the image class; the module is
// loaded on demand, and without it adjusting fails with OdError_NotThatKindOfClass.

#include "gi/raster/OdGiRasterImage.h"

class OdGiRasterImageDesc;

OdGiRasterImagePtr adjustRasterImage(const OdGiRasterImage& image, double brightness, double contrast, double fade,
                                     OdUInt32 backgroundColor, const OdGiRasterImageDesc& target);
