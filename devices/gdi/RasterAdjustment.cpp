/*
 * Copies the source image's size and format into a target description and has the raster processor
 * convert into it.
 */
#include "devices/gdi/RasterAdjustment.h"

#include <cmath>

#include "gi/raster/OdGiRasterImageDesc.h"
#include "gi/raster/OdRasterConvertPE.h"

OdGiRasterImagePtr adjustedRasterImage(const OdGiRasterImage& image, double brightness, double contrast, double fade,
                                       OdUInt32 background) {
  // The levels are compared within 1e-10, so rounding noise does not cause a conversion.
  const bool plain =
      std::fabs(brightness - 50.0) <= 1e-10 && std::fabs(contrast - 50.0) <= 1e-10 && std::fabs(fade) <= 1e-10;
  if (plain || image.bitsPerPixel() <= 1) return OdGiRasterImagePtr();
  // The description must be filled before the call, which takes it as the target.
  OdSmartPtr<OdGiRasterImageDesc> target = OdGiRasterImageDesc::createObject();
  target->m_width = image.widthInPixels();
  target->m_height = image.heightInPixels();
  target->m_bitsPerPixel = image.bitsPerPixel();
  image.pixelLayout(target->m_layout);
  target->m_rowAlignment = image.rowAlignment();
  return convertThroughRasterProcessor(&image, false, brightness, contrast, fade, background, false, false, false,
                                       target.get(), false);
}
