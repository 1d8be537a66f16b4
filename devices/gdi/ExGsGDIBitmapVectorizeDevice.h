#pragma once
// The GDI device that draws into a DIB section of its own, of the output size and the depth
// "BitPerPixel" asks (24 by default); its picture is handed out as a raster image ("RasterImage").

#include <memory>

#include "devices/gdi/ExGsGDIVectorizeDevice.h"

class GdiBitmap;
class GdiMemoryDC;

class ExGsGDIBitmapVectorizeDevice : public ExGsGDIVectorizeDevice {
 public:
  ExGsGDIBitmapVectorizeDevice();
  ~ExGsGDIBitmapVectorizeDevice() override;

  // Makes the DIB section for the output size and depth when they changed, then draws.
  void updateDevice(OdGsDCRect* changed) override;

  // The picture (null before the first update); its rows stay valid until the next update
  // changes size or depth.
  OdRxObjectPtr rasterImageObject() const override;
  // 0 before the first update.
  OdInt32 bitsPerPixelValue() const override;
  // 1, 4, 8, 16, 24 or 32; other depths are refused with OdError 5.
  void setBitsPerPixelValue(OdInt32 bits) override;
  const GdiBitmap* bitmap() const { return m_bitmap.get(); }
  // Snapshots come from the device's own picture: itself, or a crop of it.
  OdSmartPtr<OdGiRasterImage> snapshotSourceImage() override;
  OdSmartPtr<OdGiRasterImage> snapshotRegionImage(const OdGsDCRect& rect, bool partial) override;

 private:
  bool makeSection();

  std::shared_ptr<GdiMemoryDC> m_dc;
  std::shared_ptr<GdiBitmap> m_bitmap;
  OdUInt32 m_dcId = 0;
  OdInt32 m_requestedDepth = 24;
};
