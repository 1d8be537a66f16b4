#pragma once
// The module that loads and saves raster images.

#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxModule.h"

class OdStreamBuf;

class OdRxRasterServices : public OdRxModule {
 public:
  ODRX_DECLARE_MEMBERS(OdRxRasterServices);

  // The image read from the file (an OdGiRasterImage), or null.
  virtual OdRxObjectPtr loadRasterImage(const OdString& fileName, OdUInt32 flags) {
    (void)fileName, (void)flags;
    return OdRxObjectPtr();
  }
  // The type ids the services read and write.
  virtual OdArray<OdUInt32> rasterImageTypes() const { return OdArray<OdUInt32>(); }
  // The image decoded from a stream of an image file's bytes (an OdGiRasterImage), or null.
  virtual OdRxObjectPtr loadRasterImageFromStream(OdStreamBuf* stream) {
    (void)stream;
    return OdRxObjectPtr();
  }
  // The same, without options: what a picture kept inside a drawing is read by.
  OdRxObjectPtr loadImageStream(OdStreamBuf* stream) { return loadRasterImageFromStream(stream); }
};

ODRX_DEFINE_RTTI_INLINE(OdRxRasterServices, OdRxModule, OD_T("OdRxRasterServices"))

using OdRxRasterServicesPtr = OdSmartPtr<OdRxRasterServices>;
