#pragma once
// A GDI device that draws into a DIB section of its own, of the output's size and of the depth
// "BitPerPixel" asks (24 unless set), and whose picture is that section as a raster image
// ("RasterImage"). Both GDI device copies are made bitmap devices by this one template.

#include <algorithm>
#include <cstring>

#include "devices/gdi/ExGsDeviceProperties.h"
#include "devices/gdi/ExGsHandleTable.h"
#include "devices/gdi/GsDIBSection.h"
#include "gi/raster/OdGiRasterImage.h"
#include "gs/OdGsDCRect.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

// The device's DIB section seen as a raster image: rows bottom up, padded to 4 bytes. It holds the
// device, so it answers for the device's section as it is now, whatever the device made since.
class GsDIBSectionImage : public OdGiRasterImage {
 public:
  void bind(OdRxObject* device, const GsDIBSection* section) {
    m_device = device;
    m_section = section;
  }
  OdUInt32 widthInPixels() const override { return m_section->width(); }
  OdUInt32 heightInPixels() const override { return m_section->height(); }
  OdUInt32 resolutionPerUnit(double& xResolution, double& yResolution) const override {
    xResolution = yResolution = 0.0;
    return 0;
  }
  OdUInt32 bitsPerPixel() const override { return m_section->bitsPerPixel(); }
  OdUInt32 paletteColorCount() const override { return paletteByteSize() / 4; }
  // Red in the low byte, then green, blue and the entry's flags.
  OdUInt32 paletteColor(int index) const override {
    const std::vector<OdUInt8>& table = m_section->colorTable();
    if (index < 0 || OdUInt64(index) * 4 + 4 > table.size()) throw OdError_InvalidIndex();
    const OdUInt8* q = table.data() + std::size_t(index) * 4;
    return OdUInt32(q[2]) | (OdUInt32(q[1]) << 8) | (OdUInt32(q[0]) << 16) | (OdUInt32(q[3]) << 24);
  }
  OdUInt32 paletteByteSize() const override { return OdUInt32(m_section->colorTable().size()); }
  void copyPalette(OdUInt8* buffer) const override {
    const std::vector<OdUInt8>& table = m_section->colorTable();
    if (buffer && !table.empty()) std::memcpy(buffer, table.data(), table.size());
  }
  OdUInt32 rowByteSize() const override { return m_section->rowByteSize(); }
  // Rows past the section are refused (OdError_InvalidIndex).
  void copyRows(OdUInt8* buffer, OdUInt32 firstRow, OdUInt32 rowCount) const override {
    if (OdUInt64(firstRow) + rowCount > m_section->height()) throw OdError_InvalidIndex();
    const std::size_t row = rowByteSize();
    if (buffer && rowCount) std::memcpy(buffer, m_section->pixelBits() + std::size_t(firstRow) * row, row * rowCount);
  }
  const OdUInt8* rowsPointer() const override { return m_section->pixelBits(); }
  // Whatever the depth, the layout of 24-bit blue-green-red pixels.
  void pixelLayout(OdGiPixelLayout& layout) const override {
    layout = OdGiPixelLayout();
    layout.redShift = 16, layout.redBits = 8, layout.greenShift = 8, layout.greenBits = 8;
    layout.blueShift = 0, layout.blueBits = 8, layout.bitsPerEntry = 24;
  }
  OdUInt32 rowAlignment() const override { return 4; }

 private:
  OdRxObjectPtr m_device;
  const GsDIBSection* m_section = nullptr;
};

template <class Base>
class ExGsBitmapDevice : public Base {
 public:
  explicit ExGsBitmapDevice(ExGsDeviceProperties::Kind properties) : Base(properties) {}
  ~ExGsBitmapDevice() override {
    Base::detachDeviceContext();
    ExGsHandleTable::releaseId(m_sectionDcId);
  }

  // Makes or keeps the section for the output size and depth, then draws into it.
  void updateDevice(OdGsDCRect* changed) override {
    const OdGsDCRect& r = Base::outputRect();
    if (dibSection.create(Base::outputWidth(), Base::outputHeight(), Base::colorDepth)) {
      // The device's coordinates start at the output's corner.
      dibSection.memoryDc()->setWindowOrgEx(std::min(r.minX, r.maxX), std::min(r.minY, r.maxY), nullptr);
      if (!m_sectionDcId) m_sectionDcId = ExGsHandleTable::registerDc(dibSection.memoryDc());
      // A new section has neither the colour table nor the picture: set the context up again and
      // draw everything.
      Base::windowDcChanged();
      Base::invalidateEverything();
    }
    Base::updateDevice(changed);
  }
  // The section's context, as it is: its depth stays the one asked for.
  void attachDeviceContext() override {
    this->detachDeviceContext();
    Base::assignWindowHdc(m_sectionDcId);
    Base::attachGdiContext();
  }
  OdInt32 outputColorDepth() const override { return Base::colorDepth; }
  bool isScreenOutput() const override { return false; }
  void buildPalette(const std::vector<OdUInt32>& colors) override {
    Base::buildPalette(colors);
    if (Base::ownPalette()) dibSection.applyPalette(Base::ownPalette());
  }
  // The first corner always has the greater y.
  void setOutputRect(const OdGsDCRect& rect) override {
    OdGsDCRect r = rect;
    if (r.maxY > r.minY) std::swap(r.minY, r.maxY);
    Base::setOutputRect(r);
  }

  // The device's section as a raster image (no pixels before the first update).
  OdRxObjectPtr rasterImageObject() const override {
    OdSmartPtr<GsDIBSectionImage> image = OdRxObjectImpl<GsDIBSectionImage>::createObject();
    image->bind(const_cast<ExGsBitmapDevice*>(this), &dibSection);
    return OdRxObjectPtr(image.get());
  }
  // 0 before the first update.
  OdInt32 bitsPerPixelValue() const override { return OdInt32(dibSection.bitsPerPixel()); }
  // Takes effect with the next update, which refuses a depth it cannot make (OdError 5).
  void setBitsPerPixelValue(OdInt32 bits) override {
    Base::colorDepth = bits;
    Base::paletteMode = bits < 16;
  }

  GsDIBSection dibSection;

 private:
  OdUInt32 m_sectionDcId = 0;
};
