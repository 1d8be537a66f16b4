/*
 * Keeps a 24-bit DIB section selected into its own memory context, so that GDI calls on the
 * context change the very bytes that the image methods read. create replaces both objects and
 * records the size in the header, from which the size queries answer. The row pointer borrows the
 * section's memory and is valid only until the next create or the destructor.
 */
#include "devices/bitmap/GdiBmp.h"

#include <cstring>
#include <new>

#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

GdiBitmapInfoHeader emptyHeader() {
  GdiBitmapInfoHeader header;
  header.size = 40;
  header.width = 0;
  header.height = 0;
  header.planes = 0;
  header.bitCount = 0;
  header.compression = 0;
  return header;
}

}  // namespace

GDI_BMP::GDI_BMP() : m_header(emptyHeader()) {}

GDI_BMP::~GDI_BMP() { release(); }

void GDI_BMP::release() {
  // The pointer is cleared first because it points into memory owned by the section released
  // below.
  m_bits = nullptr;
  m_dc.reset();
  m_section.reset();
}

bool GDI_BMP::create(OdInt32 width, OdInt32 height) {
  m_header = emptyHeader();
  release();
  m_dc.reset(new (std::nothrow) GdiMemoryDC);
  if (!m_dc) return false;
  m_header.width = width;
  m_header.height = height;
  m_header.planes = 1;
  m_header.bitCount = 24;
  m_header.compression = 0;
  GdiBitmapInfo32 info;
  info.header = m_header;
  m_section = GdiBitmap::createDIBSection(m_dc.get(), info, gdi::DIB_RGB_COLORS);
  if (!m_section) return false;
  m_bits = m_section->bits();
  m_dc->selectObject(m_section);
  return true;
}

OdUInt32 GDI_BMP::widthInPixels() const { return m_header.width > 0 ? OdUInt32(m_header.width) : 0; }

OdUInt32 GDI_BMP::heightInPixels() const {
  // Widened to 64 bits before negating, because the lowest 32-bit height has no positive 32-bit
  // counterpart.
  return OdUInt32(m_header.height < 0 ? -OdInt64(m_header.height) : OdInt64(m_header.height));
}

OdUInt32 GDI_BMP::resolutionPerUnit(double& xResolution, double& yResolution) const {
  xResolution = 0.0;
  yResolution = 0.0;
  return 0;
}

void GDI_BMP::copyRows(OdUInt8* buffer, OdUInt32 firstRow, OdUInt32 rowCount) const {
  const OdUInt32 rows = heightInPixels();
  // Testing firstRow first keeps rows - firstRow from wrapping, and the subtraction avoids an
  // overflowing sum. With 10 rows, starting at 8 allows 2 rows and a request for 3 throws;
  // starting at 10 is accepted only for 0 rows.
  if (!buffer || !m_bits || firstRow > rows || rowCount > rows - firstRow) throw OdError(eInvalidIndex);
  const std::size_t stride = rowByteSize();
  std::memcpy(buffer, m_bits + stride * firstRow, stride * rowCount);
}

void GDI_BMP::pixelLayout(OdGiPixelLayout& layout) const {
  layout = OdGiPixelLayout();
  layout.redShift = 16;
  layout.redBits = 8;
  layout.greenShift = 8;
  layout.greenBits = 8;
  layout.blueShift = 0;
  layout.blueBits = 8;
  layout.bitsPerEntry = 24;
}

OdSmartPtr<GDI_BMP> makeGdiBmp(OdInt32 width, OdInt32 height) {
  OdSmartPtr<GDI_BMP> made = OdRxObjectImpl<GDI_BMP, GDI_BMP>::createObject();
  if (!made->create(width, height)) return OdSmartPtr<GDI_BMP>();
  return made;
}
