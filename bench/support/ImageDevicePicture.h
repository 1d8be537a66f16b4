#pragma once
// The converter's image device drawing one view into a picture on white, with the default pens at
// 100 DPI and a scratch context lent by its handle id, as a conversion draws: each update clears the
// picture and draws every view anew.

#include <cstdint>
#include <memory>

#include "devices/core/DevicePalette.h"
#include "devices/gdi/ExGDIVectorizeView.h"
#include "devices/gdi/ExGdiOutputTarget.h"
#include "devices/gdi/ExGsGDIVectorizeDevicePDF.h"
#include "devices/gdi/ExGsHandleTable.h"
#include "gi/interfaces/OdGiContext.h"
#include "platform/gdi/GdiScratchDC.h"
#include "platform/gdiplus/GpBitmap.h"
#include "runtime/rx/OdRxObjectImpl.h"

class ImageDevicePicture {
 public:
  ImageDevicePicture(OdGiContext* context, int width, int height)
      : m_bitmap(width, height), m_scratch(ExGsHandleTable::registerDc(m_scratchDc)) {
    m_target = OdRxObjectImpl<ExGdiOutputTarget>::createObject();
    ImageRenderTarget& target = m_target->target;
    target.width = width;
    target.height = height;
    target.backColor = 7;
    target.backgroundArgb = 0xFFFFFFFFu;
    target.penWidths.fill(kDefaultPenWidthMm);
    target.penPixelsPerMm = target.pixelsPerMm = 100 / 25.416666667;
    target.bitmap = &m_bitmap;
    device = OdRxObjectImpl<ExGsGDIVectorizeDevicePDF>::createObject();
    if (context) device->assignDrawingContext(context);
    const OdUInt32 background = target.backgroundColorRef();
    device->assignBackdropColor(background);
    device->assignPalette(lightOrDarkPalette(background), kDevicePaletteSize);
    OdGsViewPtr made = device->makeView(nullptr, nullptr);
    device->adoptView(made.get());
    view = static_cast<OdGsViewImpl*>(made.get());
    if (context) view->assignDrawingContext(context);
    device->setOutputRect({0, 0, width, height});
    device->setWindowHdc(m_scratch);
  }
  ~ImageDevicePicture() {
    device.releaseHeld();
    ExGsHandleTable::releaseId(m_scratch);
  }
  ImageDevicePicture(const ImageDevicePicture&) = delete;
  ImageDevicePicture& operator=(const ImageDevicePicture&) = delete;

  // One whole drawing of the picture: the device gets its target, draws, and lets go of it.
  void update() {
    device->invalidateEverything();
    device->setOutputTarget(m_target.get());
    device->updateDevice(nullptr);
    device->setOutputTarget(nullptr);
  }
  const GpBitmap& picture() const { return m_bitmap; }
  // The pixels that are not the white background: a picture that shows nothing measures nothing.
  double drawnPixels() const {
    const std::uint32_t* pixel = m_bitmap.premultipliedData();
    double drawn = 0;
    for (long i = 0, n = long(m_bitmap.width()) * m_bitmap.height(); i < n; ++i) drawn += pixel[i] != 0xFFFFFFFFu;
    return drawn;
  }

  OdSmartPtr<ExGsGDIVectorizeDevicePDF> device;
  OdGsViewImpl* view = nullptr;

 private:
  GpBitmap m_bitmap;
  OdSmartPtr<ExGdiOutputTarget> m_target;
  // The table holds contexts weakly: the picture keeps the one it lends.
  std::shared_ptr<GdiDC> m_scratchDc = std::make_shared<GdiScratchDC>();
  OdUInt32 m_scratch;
};
