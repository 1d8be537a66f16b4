#pragma once
// A copy of a rectangle of a device's output as an independent raster image, and the routine that
// composes one from the pictures a device gives.

#include <vector>

#include "gi/raster/OdGiRasterImage.h"
#include "gs/OdGsDCRect.h"

class OdGsBaseVectorizeDevice;
class OdGsViewImpl;

class OdGiSnapshotImageImpl : public OdGiRasterImage {
 public:
  OdUInt32 widthInPixels() const override { return imageWidth; }
  OdUInt32 heightInPixels() const override { return imageHeight; }
  OdUInt32 bitsPerPixel() const override { return imageBitsPerPixel; }
  OdUInt32 paletteColorCount() const override { return OdUInt32(imagePalette.size()); }
  // OdError 28 for an index past the palette.
  OdUInt32 paletteColor(int index) const override;
  OdUInt32 paletteByteSize() const override { return 4 * paletteColorCount(); }
  void copyPalette(OdUInt8* buffer) const override;
  // OdError 28 for rows past the image.
  void copyRows(OdUInt8* buffer, OdUInt32 firstRow, OdUInt32 rowCount) const override;
  const OdUInt8* rowsPointer() const override { return pixelData.empty() ? nullptr : pixelData.data(); }
  void pixelLayout(OdGiPixelLayout& layout) const override { layout = imagePixelFormat; }
  OdUInt32 rowAlignment() const override { return imageRowAlignment; }
  OdInt32 parameterA() const override { return 2; }
  OdInt32 parameterB() const override { return 0; }

  std::vector<OdUInt8> pixelData;
  OdUInt32 imageWidth = 0;
  OdUInt32 imageHeight = 0;
  OdUInt32 imageBitsPerPixel = 24;
  OdGiPixelLayout imagePixelFormat;
  std::vector<OdUInt32> imagePalette;  // 0x00BBGGRR
  OdUInt32 imageRowAlignment = 4;
};

// How the snapshot routine asks a device for pixels.
class OdGiSnapshotImageCallback {
 public:
  // The device's whole output, or null.
  virtual OdSmartPtr<OdGiRasterImage> wholeImage(OdGsBaseVectorizeDevice& device) = 0;
  // The image of a device rectangle; partial when it is not the whole output.
  virtual OdSmartPtr<OdGiRasterImage> regionImage(OdGsBaseVectorizeDevice& device, const OdGsDCRect& rect,
                                                  bool partial) = 0;

 protected:
  ~OdGiSnapshotImageCallback() = default;
};

// The snapshot of a device rectangle (clipped to the output and, with a view, to its viewport);
// OdError 5 for an empty rectangle.
void composeSnapshot(OdGsBaseVectorizeDevice& device, OdGiSnapshotImageCallback& callback,
                     OdSmartPtr<OdGiRasterImage>& result, const OdGsDCRect& rect, const OdGsViewImpl* view);
