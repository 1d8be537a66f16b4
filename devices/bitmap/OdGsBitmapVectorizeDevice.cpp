#include "devices/bitmap/OdGsBitmapVectorizeDevice.h"

#include <cstring>

#include "devices/bitmap/OdGsBitmapVectorizeView.h"
#include "gi/raster/OdGiRasterImageDesc.h"
#include "gi/raster/OdRasterConvertPE.h"
#include "gs/device/OdGsBaseModule.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"

namespace {

// The device's picture seen as an image.
class BitmapPictureImage : public OdGiRasterImage {
 public:
  void bind(OdGsBitmapVectorizeDevice* device) { m_device = device; }

  OdUInt32 widthInPixels() const override { return OdUInt32(canvas().width()); }
  OdUInt32 heightInPixels() const override { return OdUInt32(canvas().height()); }
  OdUInt32 bitsPerPixel() const override { return 24; }
  OdUInt32 rowByteSize() const override { return OdUInt32(canvas().rowBytes()); }
  void copyRows(OdUInt8* buffer, OdUInt32 firstRow, OdUInt32 rowCount) const override {
    const OdUInt64 row = OdUInt64(canvas().rowBytes());
    if (OdUInt64(firstRow) + rowCount > OdUInt64(canvas().height())) throw OdError_InvalidIndex();
    if (row * rowCount != 0)
      std::memcpy(buffer, canvas().pixels().data() + row * firstRow, std::size_t(row * rowCount));
  }
  const OdUInt8* rowsPointer() const override { return canvas().pixels().empty() ? nullptr : canvas().pixels().data(); }
  void pixelLayout(OdGiPixelLayout& layout) const override { layout = {16, 8, 8, 8, 0, 8, 24, 8, 32}; }
  OdUInt32 rowAlignment() const override { return 4; }

 private:
  const BitmapCanvas& canvas() const { return m_device->canvas(); }
  OdSmartPtr<OdGsBitmapVectorizeDevice> m_device;
};

class BitmapModule : public OdGsBaseModule {
 protected:
  OdRxObjectPtr createDeviceObject() override { return OdRxObjectPtr(OdRxObjectImpl<ExBitmapDevice>::createObject()); }
  OdRxObjectPtr createViewObject() override {
    return OdRxObjectPtr(OdRxObjectImpl<OdGsBitmapVectorizeView>::createObject());
  }
  OdRxObjectPtr createBitmapDeviceObject() override { return createDeviceObject(); }
  OdRxObjectPtr createBitmapViewObject() override { return createViewObject(); }
};

}  // namespace

void OdGsBitmapVectorizeDevice::clearBitmap() { m_canvas.clear(outputWidth(), outputHeight(), backdropColor()); }

void OdGsBitmapVectorizeDevice::updateDevice(OdGsDCRect* changed) {
  if (!isEverythingValid()) {
    clearBitmap();
    invalidateEverything();
  }
  OdGsBaseVectorizeDevice::updateDevice(changed);
}

OdGiRasterImagePtr OdGsBitmapVectorizeDevice::pictureImage() {
  OdSmartPtr<BitmapPictureImage> image = OdRxObjectImpl<BitmapPictureImage>::createObject();
  image->bind(this);
  return OdGiRasterImagePtr(image.get());
}

OdGsViewImplPtr OdGsBitmapVectorizeDevice::createView() {
  return OdGsViewImplPtr(OdRxObjectImpl<OdGsBitmapVectorizeView>::createObject().get());
}

OdGiRasterImagePtr ExBitmapDevice::rasterImageForOutput() {
  OdGiRasterImagePtr picture = pictureImage();
  if (m_bitsPerPixelOut >= 24) return picture;
  OdGiRasterImageDescPtr target = OdGiRasterImageDesc::createObject();
  target->m_width = picture->widthInPixels();
  target->m_height = picture->heightInPixels();
  target->m_bitsPerPixel = OdUInt32(m_bitsPerPixelOut < 1 ? 1 : m_bitsPerPixelOut);
  picture->pixelLayout(target->m_layout);
  target->m_rowAlignment = picture->rowAlignment();
  target->m_palette = reinterpret_cast<const OdUInt8*>(palette().data());
  target->m_paletteByteSize = OdUInt32(palette().size() * 4);
  return convertThroughRasterProcessor(picture.get(), false, 50.0, 50.0, 0.0, 0, false, false, false, target.get(),
                                       false);
}

OdRxModule* createWinBitmapModule(const OdString& moduleName) { return new OdRxStaticModule<BitmapModule>(moduleName); }
