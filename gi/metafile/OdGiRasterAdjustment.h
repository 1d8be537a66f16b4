#pragma once
// The adjusted copy of a raster image: brightness, contrast and fade applied against the drawing's
// background colour, in the size and pixel layout of the image. The raster processing module
// installs the routine when it starts; until it does, adjusting fails as a missing module does,
// with OdError_NotThatKindOfClass.

#include "gi/raster/OdGiRasterImage.h"

using OdGiRasterAdjuster = OdGiRasterImagePtr (*)(const OdGiRasterImage& image, double brightness, double contrast,
                                                  double fade, OdUInt32 backgroundColor);

// Null removes the routine.
void setRasterAdjuster(OdGiRasterAdjuster adjuster);
OdGiRasterImagePtr adjustRasterImage(const OdGiRasterImage& image, double brightness, double contrast, double fade,
                                     OdUInt32 backgroundColor);
