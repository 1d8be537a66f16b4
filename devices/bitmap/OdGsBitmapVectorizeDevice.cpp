/*
 * Runs the software bitmap devices, whose drawing ends up in a canvas held in memory. An update
 * clears the canvas when needed and lets the base device draw; the screen device then obtains a
 * window context and copies the finished picture to it. Images of the picture read the canvas
 * directly, while snapshots, lower colour depths and the screen get their pixels through further
 * copying or conversion steps. The module at the end creates the devices and their common view
 * class.
 */
#include "devices/bitmap/OdGsBitmapVectorizeDevice.h"

#include <algorithm>
#include <cstring>

#include "devices/bitmap/OdGsBitmapVectorizeView.h"
#include "devices/gdi/ExGsHandleTable.h"
#include "devices/gdi/OdGiSnapshotImageImpl.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "platform/gdi/GdiWindow.h"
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
  // Must come before any other call on the image, as each size or pixel query goes through
  // m_device.
  void bind(OdGsBitmapVectorizeDevice* device) { m_device = device; }

  OdUInt32 widthInPixels() const override { return OdUInt32(canvas().width()); }
  OdUInt32 heightInPixels() const override { return OdUInt32(canvas().height()); }
  OdUInt32 bitsPerPixel() const override { return 24; }
  OdUInt32 rowByteSize() const override { return OdUInt32(canvas().rowBytes()); }
  void copyRows(OdUInt8* buffer, OdUInt32 firstRow, OdUInt32 rowCount) const override {
    const OdUInt64 row = OdUInt64(canvas().rowBytes());
    // The sum is taken in 64 bits so that a large firstRow cannot wrap past the check. The size
    // test below skips the copy for an empty picture, whose data pointer may be null.
    if (OdUInt64(firstRow) + rowCount > OdUInt64(canvas().height())) throw OdError_InvalidIndex();
    if (row * rowCount != 0)
      std::memcpy(buffer, canvas().pixels().data() + row * firstRow, std::size_t(row * rowCount));
  }
  const OdUInt8* rowsPointer() const override { return canvas().pixels().empty() ? nullptr : canvas().pixels().data(); }
  void pixelLayout(OdGiPixelLayout& layout) const override { layout = {16, 8, 8, 8, 0, 8, 24, 8, 32}; }
  OdUInt32 rowAlignment() const override { return 4; }

 private:
  const BitmapCanvas& canvas() const { return m_device->canvas(); }
  // The counted reference keeps the device alive for as long as the image is held. The pixels are
  // not copied, so later drawing shows through, and a row pointer taken earlier can dangle once
  // the canvas is resized.
  OdSmartPtr<OdGsBitmapVectorizeDevice> m_device;
};

// The picture, or a cropped copy of it, for the snapshot routine.
class BitmapSnapshotCallback : public OdGiSnapshotImageCallback {
 public:
  explicit BitmapSnapshotCallback(OdGsBitmapVectorizeDevice& device) : m_device(device) {}
  OdSmartPtr<OdGiRasterImage> wholeImage(OdGsBaseVectorizeDevice&) override { return m_device.pictureImage(); }
  // Gives null when the output has no area. The maximum edges are exclusive: minX 10 and maxX 30
  // cut 20 columns.
  OdSmartPtr<OdGiRasterImage> regionImage(OdGsBaseVectorizeDevice&, const OdGsDCRect& rect, bool partial) override {
    if (m_device.outputWidth() == 0 || m_device.outputHeight() == 0) return OdSmartPtr<OdGiRasterImage>();
    OdGiRasterImagePtr picture = m_device.pictureImage();
    if (!partial) return picture;
    return picture->croppedCopy(OdUInt32(rect.minX), OdUInt32(rect.minY), OdUInt32(rect.maxX - rect.minX),
                                OdUInt32(rect.maxY - rect.minY));
  }

 private:
  OdGsBitmapVectorizeDevice& m_device;
};

// Ordinary devices made by this module present to a screen, while bitmap devices only keep their
// picture; both kinds draw through the same view class.
class BitmapModule : public OdGsBaseModule {
 protected:
  OdRxObjectPtr createDeviceObject() override {
    return OdRxObjectPtr(OdRxObjectImpl<ExBitmap2ScreenDevice>::createObject());
  }
  OdRxObjectPtr createViewObject() override {
    return OdRxObjectPtr(OdRxObjectImpl<OdGsBitmapVectorizeView>::createObject());
  }
  OdRxObjectPtr createBitmapDeviceObject() override {
    return OdRxObjectPtr(OdRxObjectImpl<ExBitmapDevice>::createObject());
  }
  OdRxObjectPtr createBitmapViewObject() override { return createViewObject(); }
};

}  // namespace

void OdGsBitmapVectorizeDevice::clearBitmap() { m_canvas.clear(outputWidth(), outputHeight(), backdropColor()); }

// Clearing wipes the whole picture, even where only a part was out of date, so everything has to
// be invalidated before the base class draws; otherwise the parts still thought valid would stay
// plain backdrop. When all is valid, the canvas keeps its pixels and size.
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

void OdGsBitmapVectorizeDevice::getSnapShot(OdGiRasterImagePtr& image, const OdGsDCRect& rect,
                                            const OdGsViewImpl* view) {
  BitmapSnapshotCallback callback(*this);
  composeSnapshot(*this, callback, image, rect, view);
}

OdGsViewImplPtr OdGsBitmapVectorizeDevice::createView() {
  return OdGsViewImplPtr(OdRxObjectImpl<OdGsBitmapVectorizeView>::createObject().get());
}

// At 24 bits or more the result is the live picture itself; below that it is a conversion to the
// requested depth, with anything under 1 taken as 1. The target takes its size, layout and row
// alignment from the picture and its colours from the device's palette.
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
  // Counted in bytes, four to an entry: 256 colours give 1024.
  target->m_paletteByteSize = OdUInt32(palette().size() * 4);
  return convertThroughRasterProcessor(picture.get(), false, 50.0, 50.0, 0.0, 0, false, false, false, target.get(),
                                       false);
}

ExBitmap2ScreenDevice::~ExBitmap2ScreenDevice() { detachDeviceContext(); }

void ExBitmap2ScreenDevice::attachDeviceContext() {
  // Only a window given without a context gets one here. m_ownsWindowDc marks it for
  // detachDeviceContext, so a context supplied by the caller is not released there. On later
  // updates windowHdc is already set and the same context is reused.
  if (windowHwnd && !windowHdc) {
    if (const std::shared_ptr<GdiWindow> window = ExGsHandleTable::windowOf(windowHwnd)) {
      windowHdc = ExGsHandleTable::registerDc(window->getDC());
      m_ownsWindowDc = true;
    }
  }
  // Reached on both paths, so it also throws when neither handle was given or the window is
  // unknown.
  if (!ExGsHandleTable::dcOf(windowHdc)) throw OdError(eNotInitializedYet);
}

void ExBitmap2ScreenDevice::detachDeviceContext() {
  if (!m_ownsWindowDc) return;
  // The context must be looked up before its id is released below. The id is released even if the
  // window is already gone, and zeroing windowHdc lets a later attach fetch a fresh context.
  const std::shared_ptr<GdiDC> dc = ExGsHandleTable::dcOf(windowHdc);
  if (const std::shared_ptr<GdiWindow> window = ExGsHandleTable::windowOf(windowHwnd); window && dc)
    window->releaseDC(dc);
  ExGsHandleTable::releaseId(windowHdc);
  windowHdc = 0;
  m_ownsWindowDc = false;
}

// The override wins, then the context, then a context borrowed from the window just for the query
// and given back; 0 means no source was found. Of the two axes the smaller counts, so 96 by 120
// gives 96.
OdInt32 ExBitmap2ScreenDevice::effectiveDpi() const {
  if (dpiOverride > 0) return dpiOverride;
  auto smallerOf = [](const GdiDC& dc) {
    return std::min(dc.deviceCaps(gdi::LOGPIXELSX), dc.deviceCaps(gdi::LOGPIXELSY));
  };
  if (const std::shared_ptr<GdiDC> dc = ExGsHandleTable::dcOf(windowHdc)) return smallerOf(*dc);
  if (const std::shared_ptr<GdiWindow> window = ExGsHandleTable::windowOf(windowHwnd)) {
    const std::shared_ptr<GdiDC> dc = window->getDC();
    const OdInt32 dpi = smallerOf(*dc);
    window->releaseDC(dc);
    return dpi;
  }
  return 0;
}

void ExBitmap2ScreenDevice::updateDevice(OdGsDCRect* changed) {
  // The picture is drawn before a target is required, so it is up to date even when
  // attachDeviceContext throws.
  OdGsBitmapVectorizeDevice::updateDevice(changed);
  // A screen given only as a window is drawn into through the window's own context.
  attachDeviceContext();
  present();
}

// Copies the whole picture, whatever part changed, through a temporary section, because bitBlt
// reads from a device context and not from plain memory. A missing target or an empty picture
// makes it do nothing.
void ExBitmap2ScreenDevice::present() {
  const std::shared_ptr<GdiDC> target = ExGsHandleTable::dcOf(windowHdc);
  const BitmapCanvas& picture = canvas();
  if (!target || picture.width() <= 0 || picture.height() <= 0) return;
  GdiBitmapInfo32 info;
  info.header.width = picture.width();
  // A positive height makes the section bottom-up like the canvas; a negative one would turn the
  // picture upside down.
  info.header.height = picture.height();
  info.header.planes = 1;
  info.header.bitCount = 24;
  // The single copy below relies on equal row sizes: 5 pixels take 15 bytes, padded to 16 on both
  // sides.
  const std::shared_ptr<GdiBitmap> section = GdiBitmap::createDIBSection(nullptr, info, gdi::DIB_RGB_COLORS);
  if (!section) return;
  // Both keep 24-bit rows padded to 4 bytes, bottom row first.
  std::memcpy(section->bits(), picture.pixels().data(), std::size_t(picture.rowBytes()) * picture.height());
  GdiMemoryDC memory;
  memory.selectObject(section);
  target->bitBlt(0, 0, picture.width(), picture.height(), &memory, 0, 0, gdi::SRCCOPY);
}

OdRxModule* createWinBitmapModule(const OdString& moduleName) { return new OdRxStaticModule<BitmapModule>(moduleName); }
