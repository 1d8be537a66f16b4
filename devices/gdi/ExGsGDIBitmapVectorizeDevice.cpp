#include "devices/gdi/ExGsGDIBitmapVectorizeDevice.h"

#include <algorithm>
#include <cstdlib>

#include "devices/gdi/ExGsHandleTable.h"
#include "gi/raster/OdGiRasterImage.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// The device's DIB section seen as a raster image: rows bottom up, aligned to 4 bytes, colours
// blue-green-red. It holds the section, so it outlives a later resize of the device.
class SectionImage : public OdGiRasterImage {
 public:
  std::shared_ptr<GdiBitmap> bitmap;
  OdUInt32 widthInPixels() const override { return OdUInt32(bitmap->width()); }
  OdUInt32 heightInPixels() const override { return OdUInt32(bitmap->height()); }
  OdUInt32 bitsPerPixel() const override { return bitmap->bitsPerPixel(); }
  OdUInt32 paletteColorCount() const override { return OdUInt32(bitmap->colorTable().size()); }
  OdUInt32 paletteColor(int index) const override {
    const auto& table = bitmap->colorTable();
    if (index < 0 || std::size_t(index) >= table.size()) return 0;
    const GdiRgbQuad& q = table[std::size_t(index)];
    return gdiRgb(q.red, q.green, q.blue);
  }
  OdUInt32 paletteByteSize() const override { return paletteColorCount() * 4; }
  void copyPalette(OdUInt8* buffer) const override {
    for (const GdiRgbQuad& q : bitmap->colorTable()) {
      *buffer++ = q.blue, *buffer++ = q.green, *buffer++ = q.red, *buffer++ = 0;
    }
  }
  OdUInt32 rowByteSize() const override { return bitmap->stride(); }
  void copyRows(OdUInt8* buffer, OdUInt32 firstRow, OdUInt32 rowCount) const override {
    const OdUInt64 h = OdUInt32(bitmap->height());
    if (OdUInt64(firstRow) + rowCount > h) throw OdError(eInvalidIndex);
    std::copy_n(bitmap->bits() + std::size_t(firstRow) * bitmap->stride(), std::size_t(rowCount) * bitmap->stride(),
                buffer);
  }
  const OdUInt8* rowsPointer() const override { return bitmap->bits(); }
  void pixelLayout(OdGiPixelLayout& layout) const override {
    layout = OdGiPixelLayout();
    if (bitmap->bitsPerPixel() >= 24) {
      layout.redShift = 16, layout.redBits = 8, layout.greenShift = 8, layout.greenBits = 8;
      layout.blueShift = 0, layout.blueBits = 8, layout.bitsPerEntry = OdUInt8(bitmap->bitsPerPixel());
    }
  }
  OdUInt32 rowAlignment() const override { return 4; }
};

}  // namespace

ExGsGDIBitmapVectorizeDevice::ExGsGDIBitmapVectorizeDevice()
    : ExGsGDIVectorizeDevice(ExGsDeviceProperties::kBitmapDevice) {
  // The picture is the target: no second buffer.
  doubleBufferEnabled = false;
  m_dc = std::make_shared<GdiMemoryDC>();
  m_dcId = ExGsHandleTable::registerDc(m_dc);
}

ExGsGDIBitmapVectorizeDevice::~ExGsGDIBitmapVectorizeDevice() { ExGsHandleTable::releaseId(m_dcId); }

OdInt32 ExGsGDIBitmapVectorizeDevice::bitsPerPixelValue() const {
  return m_bitmap ? OdInt32(m_bitmap->bitsPerPixel()) : 0;
}

void ExGsGDIBitmapVectorizeDevice::setBitsPerPixelValue(OdInt32 bits) {
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) throw OdError(eInvalidInput);
  m_requestedDepth = bits;
}

bool ExGsGDIBitmapVectorizeDevice::makeSection() {
  const OdInt32 w = outputWidth(), h = outputHeight();
  if (m_bitmap && m_bitmap->width() == w && m_bitmap->height() == h &&
      OdInt32(m_bitmap->bitsPerPixel()) == m_requestedDepth)
    return false;
  GdiBitmapInfo32 info;
  info.header.width = w;
  info.header.height = h;
  info.header.bitCount = std::uint16_t(m_requestedDepth);
  if (m_requestedDepth <= 8) {
    // The device palette gives the colour table.
    const std::vector<OdUInt32>& colors = palette();
    const std::size_t n = std::size_t(1) << m_requestedDepth;
    for (std::size_t i = 0; i < n; ++i) {
      const OdUInt32 c = i < colors.size() ? colors[i] : 0;
      info.colors.push_back(GdiRgbQuad{OdUInt8(gdiBlue(c)), OdUInt8(gdiGreen(c)), OdUInt8(gdiRed(c)), 0});
    }
  }
  std::shared_ptr<GdiBitmap> made =
      w > 0 && h > 0 ? GdiBitmap::createDIBSection(m_dc.get(), info, gdi::DIB_RGB_COLORS) : nullptr;
  if (!made) throw OdError(eOutOfMemory);
  m_dc->selectObject(made);
  m_bitmap = std::move(made);
  const OdGsDCRect& r = outputRect();
  m_dc->setWindowOrgEx(std::min(r.minX, r.maxX), std::min(r.minY, r.maxY), nullptr);
  invalidateEverything();
  return true;
}

void ExGsGDIBitmapVectorizeDevice::updateDevice(OdGsDCRect* changed) {
  if (makeSection() || windowHdc() != m_dcId) setWindowHdc(m_dcId);
  ExGsGDIVectorizeDevice::updateDevice(changed);
}

OdRxObjectPtr ExGsGDIBitmapVectorizeDevice::rasterImageObject() const {
  if (!m_bitmap) return OdRxObjectPtr();
  OdSmartPtr<SectionImage> image = OdRxObjectImpl<SectionImage>::createObject();
  image->bitmap = m_bitmap;
  return OdRxObjectPtr(image.get());
}

OdSmartPtr<OdGiRasterImage> ExGsGDIBitmapVectorizeDevice::snapshotSourceImage() {
  return OdSmartPtr<OdGiRasterImage>::cast(rasterImageObject().get());
}

OdSmartPtr<OdGiRasterImage> ExGsGDIBitmapVectorizeDevice::snapshotRegionImage(const OdGsDCRect& rect, bool partial) {
  OdSmartPtr<OdGiRasterImage> whole = snapshotSourceImage();
  if (whole.isNull() || !partial) return whole;
  const OdInt32 x = std::min(rect.minX, rect.maxX), y = std::min(rect.minY, rect.maxY);
  return whole->croppedCopy(OdUInt32(std::max(x, 0)), OdUInt32(std::max(y, 0)),
                            OdUInt32(std::abs(OdInt64(rect.maxX) - rect.minX)),
                            OdUInt32(std::abs(OdInt64(rect.maxY) - rect.minY)));
}
