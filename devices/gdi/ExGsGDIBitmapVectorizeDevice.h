#pragma once
// The bitmap device of the module "WinGDI.txv": the engine's GDI device drawing into a DIB section
// of its own (ExGsBitmapDevice); its snapshots are read from that section.

#include "devices/gdi/ExGsBitmapDevice.h"
#include "devices/gdi/ExGsGDIVectorizeDevice.h"

class GdiBitmap;

class ExGsGDIBitmapVectorizeDevice : public ExGsBitmapDevice<ExGsGDIVectorizeDevice> {
 public:
  ExGsGDIBitmapVectorizeDevice();

  const GdiBitmap* bitmap() const { return dibSection.dibBitmap().get(); }
  // Snapshots come from the device's own picture: itself, or a crop of it.
  OdSmartPtr<OdGiRasterImage> snapshotSourceImage() override;
  OdSmartPtr<OdGiRasterImage> snapshotRegionImage(const OdGsDCRect& rect, bool partial) override;
};
