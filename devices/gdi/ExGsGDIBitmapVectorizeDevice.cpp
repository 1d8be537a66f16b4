/*
 * Sets up the bitmap device without a back buffer and answers its snapshots from its own DIB
 * section, whole or cropped.
 */
#include "devices/gdi/ExGsGDIBitmapVectorizeDevice.h"

#include <algorithm>
#include <cstdlib>

ExGsGDIBitmapVectorizeDevice::ExGsGDIBitmapVectorizeDevice()
    : ExGsBitmapDevice<ExGsGDIVectorizeDevice>(ExGsDeviceProperties::kBitmapDevice) {
  // The picture is the target: no second buffer.
  doubleBufferEnabled = false;
}

OdSmartPtr<OdGiRasterImage> ExGsGDIBitmapVectorizeDevice::snapshotSourceImage() {
  // No bitmap exists before the first update, and the snapshot is then null.
  if (!dibSection.dibBitmap()) return OdSmartPtr<OdGiRasterImage>();
  return OdSmartPtr<OdGiRasterImage>::cast(rasterImageObject().get());
}

OdSmartPtr<OdGiRasterImage> ExGsGDIBitmapVectorizeDevice::snapshotRegionImage(const OdGsDCRect& rect, bool partial) {
  OdSmartPtr<OdGiRasterImage> whole = snapshotSourceImage();
  if (whole.isNull() || !partial) return whole;
  // The corners may come in either order: (50, 10) and (20, 40) give a crop at (20, 10), 30 wide
  // and 30 high.
  const OdInt32 x = std::min(rect.minX, rect.maxX), y = std::min(rect.minY, rect.maxY);
  return whole->croppedCopy(OdUInt32(std::max(x, 0)), OdUInt32(std::max(y, 0)),
                            OdUInt32(std::abs(OdInt64(rect.maxX) - rect.minX)),
                            OdUInt32(std::abs(OdInt64(rect.maxY) - rect.minY)));
}
