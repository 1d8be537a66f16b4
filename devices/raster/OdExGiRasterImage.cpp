/*
 * Keeps an image in two byte vectors, one for pixel rows and one for palette entries, and answers
 * the raster interface from them. The caller first sets the size and depth with setFormat, which
 * allocates nothing, then fills the vectors through pixels() and palette(); rowByteSize and
 * copyRows rely on the two agreeing. Cloning makes an empty image and fills it through
 * copyContentsFrom, which reads any raster image through its public methods.
 */
#include "devices/raster/OdExGiRasterImage.h"

#include <cstring>

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

OdSmartPtr<OdExGiRasterImage> OdExGiRasterImage::createObject() {
  return OdRxObjectImpl<OdExGiRasterImage>::createObject();
}

OdUInt32 OdExGiRasterImage::resolutionPerUnit(double& xResolution, double& yResolution) const {
  xResolution = m_xResolution;
  yResolution = m_yResolution;
  return m_resolutionUnit;
}

OdUInt32 OdExGiRasterImage::paletteColor(int index) const {
  if (index < 0 || std::size_t(index) * 4 + 4 > m_palette.size()) throw OdError_InvalidIndex();
  const OdUInt8* e = m_palette.data() + std::size_t(index) * 4;
  // The stored bytes 10 20 30 00 (blue, green, red, reserved) give 0x00102030.
  return OdUInt32(e[3]) << 24 | OdUInt32(e[0]) << 16 | OdUInt32(e[1]) << 8 | e[2];
}

void OdExGiRasterImage::copyPalette(OdUInt8* buffer) const {
  if (!m_palette.empty()) std::memcpy(buffer, m_palette.data(), m_palette.size());
}

OdUInt32 OdExGiRasterImage::rowByteSize() const {
  return OdUInt32(odGiRowBytes(OdUInt64(m_width < 0 ? 0 : m_width), m_bitsPerPixel, 4));
}

void OdExGiRasterImage::copyRows(OdUInt8* buffer, OdUInt32 firstRow, OdUInt32 rowCount) const {
  const OdUInt64 row = rowByteSize();
  const OdUInt64 start = row * firstRow;
  const OdUInt64 bytes = row * rowCount;
  // The bound is the bytes held, not m_height, so asking for rows before the pixels are sized
  // throws instead of reading past the vector.
  if (start + bytes > m_pixels.size()) throw OdError_InvalidIndex();
  if (bytes) std::memcpy(buffer, m_pixels.data() + start, std::size_t(bytes));
}

void OdExGiRasterImage::pixelLayout(OdGiPixelLayout& layout) const {
  layout = OdGiPixelLayout();
  // A paletted image reports the layout of its 4-byte palette entries, whatever its pixel depth.
  if (!m_palette.empty() || m_bitsPerPixel == 32) {
    layout = {16, 8, 8, 8, 0, 8, 24, 8, 32};
  } else if (m_bitsPerPixel == 24) {
    layout = {16, 8, 8, 8, 0, 8, 0, 0, 24};
  } else if (m_bitsPerPixel == 16) {
    layout = {10, 5, 5, 5, 0, 5, 0, 0, 16};
  }
}

OdRxObjectPtr OdExGiRasterImage::cloneObject() const {
  OdExGiRasterImagePtr copy = createObject();
  copy->copyContentsFrom(this);
  return OdRxObjectPtr(copy.get());
}

void OdExGiRasterImage::copyContentsFrom(const OdRxObject* source) {
  OdGiRasterImagePtr other = OdGiRasterImagePtr::cast(source);
  if (other.isNull()) throw OdError(eNotThatKindOfClass);
  // Copying onto itself must stop here, because the assign calls below would zero the vectors
  // being read.
  if (other.get() == this) return;
  m_width = OdInt32(other->widthInPixels());
  m_height = OdInt32(other->heightInPixels());
  m_bitsPerPixel = OdUInt16(other->bitsPerPixel());
  m_resolutionUnit = other->resolutionPerUnit(m_xResolution, m_yResolution);
  m_palette.assign(other->paletteByteSize(), 0);
  other->copyPalette(m_palette.data());
  m_pixels.assign(std::size_t(OdUInt64(other->rowByteSize()) * other->heightInPixels()), 0);
  if (!m_pixels.empty()) other->copyRows(m_pixels.data(), 0, other->heightInPixels());
  m_parameterA = other->parameterA();
  m_parameterB = other->parameterB();
}

void OdExGiRasterImage::setFormat(OdInt32 width, OdInt32 height, OdUInt16 bitsPerPixel) {
  m_width = width;
  m_height = height;
  m_bitsPerPixel = bitsPerPixel;
}

void OdExGiRasterImage::setResolution(double x, double y, OdUInt32 unit) {
  m_xResolution = x;
  m_yResolution = y;
  m_resolutionUnit = unit;
}
