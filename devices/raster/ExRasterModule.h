#pragma once
// The raster file services ("RxRasterServices"): images read from files and streams, written by
// file type, types detected and described. BMP is read and written here; every other format goes
// through the codec library.

#include "gi/raster/OdGiRasterImage.h"
#include "runtime/services/OdRxRasterServices.h"
#include "runtime/streams/OdStreamBuf.h"

class ExRasterModule : public OdRxRasterServices {
 public:
  void initializeModule() override;
  void uninitializeModule() override;

  // The run time's loading entry: readImageFromFile without options.
  OdRxObjectPtr loadRasterImage(const OdString& fileName, OdUInt32 flags) override;
  OdArray<OdUInt32> rasterImageTypes() const override { return supportedImageTypes(); }
  OdRxObjectPtr loadRasterImageFromStream(OdStreamBuf* stream) override {
    return OdRxObjectPtr(readImageFromStream(stream, nullptr).get());
  }

  // Options are (key, value) word pairs ended by a key of 0, or null. Reading answers null for an
  // unknown or unreadable format, a declared format that does not match, or an image larger than
  // the pixel cap; a BMP whose structure disagrees with the stream raises OdError 5.
  virtual OdGiRasterImagePtr readImageFromStream(OdStreamBuf* stream, const OdUInt32* options);
  // Catches every error: null when the file cannot be read.
  virtual OdGiRasterImagePtr readImageFromFile(const OdString& fileName, const OdUInt32* options);
  virtual OdGiRasterImagePtr readImageReserved() { return OdGiRasterImagePtr(); }
  virtual bool writeImageFileAs(const OdGiRasterImage* image, const OdString& fileName, OdUInt32 type,
                                const OdUInt32* options);
  // The type follows from the name.
  virtual bool writeImageFile(const OdGiRasterImage* image, const OdString& fileName, const OdUInt32* options);
  virtual bool convertImageStream(OdStreamBuf* source, OdStreamBuf* destination, OdUInt32 type,
                                  const OdUInt32* sourceOptions, const OdUInt32* destinationOptions);
  virtual bool writeImageToStream(const OdGiRasterImage* image, OdUInt32 type, OdStreamBuf* stream,
                                  const OdUInt32* options);
  // BMP first, then every type whose codec is enabled.
  virtual OdArray<OdUInt32> supportedImageTypes() const;
  virtual bool supportsImageType(OdUInt32 type) const;
  // The extension (".png"), and in `filter` the file filter text; empty for types that cannot be
  // written.
  virtual OdString extensionForType(OdUInt32 type, OdString* filter) const;
  // A bare extension ("png") works too; -1 when unknown.
  virtual OdUInt32 typeFromFileName(const OdString& fileName) const;
  // The stream is put back where it was.
  virtual OdUInt32 typeFromStream(OdStreamBuf* stream) const;
  virtual OdUInt32 typeFromFile(const OdString& fileName) const;
};

// The entry function of the static module table.
OdRxModule* createRasterServicesModule(const OdString& moduleName);
