#pragma once
// An image's brightness, contrast and fade, applied before it is drawn.

#include "gi/raster/OdGiRasterImage.h"

// The image converted through the raster processor to its own size, depth, layout and alignment
// with the levels adjusted and the colours faded toward the background (red in the low byte);
// null when the levels are the plain ones (50, 50, 0) or the image is bitonal.
// OdError_NotThatKindOfClass when no conversion answers for the image.
OdGiRasterImagePtr adjustedRasterImage(const OdGiRasterImage& image, double brightness, double contrast, double fade,
                                       OdUInt32 background);
