/*
 * Makes a DIB section, selects it into a memory context of its own and answers its size, depth and
 * row size. create makes the context once and swaps sections in it; releaseBitmap puts back the
 * bitmap the context held before and drops the section. A new section does not get the colour
 * table kept from an earlier applyPalette, so a palette has to be applied again whenever create
 * answers true.
 */
#include "devices/gdi/GsDIBSection.h"

#include <new>

#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "platform/gdi/GdiPalette.h"
#include "runtime/errors/OdError.h"

GsDIBSection::~GsDIBSection() {
  if (m_memoryDc) releaseBitmap();
  m_memoryDc.reset();
}

void GsDIBSection::releaseBitmap() {
  // GDI does not delete a bitmap while it is selected into a context, so the previous one goes
  // back in before m_dibBitmap is let go.
  if (m_memoryDc && m_previousBitmap) m_memoryDc->selectObject(m_previousBitmap);
  m_previousBitmap.reset();
  m_dibBitmap.reset();
  m_pixelBits = nullptr;
}

bool GsDIBSection::create(OdInt32 width, OdInt32 height, OdInt32 bitsPerPixel) {
  const bool depthKnown = bitsPerPixel == 1 || bitsPerPixel == 2 || bitsPerPixel == 4 || bitsPerPixel == 8 ||
                          bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
  if (width <= 0 || height <= 0 || !depthKnown) throw OdError(eInvalidInput);
  if (!m_memoryDc) m_memoryDc = std::make_shared<GdiMemoryDC>();
  // A kept section still holds its earlier pixels and colour table, and m_pixelBits stays valid.
  if (m_dibBitmap && m_dibBitmap->width() == width && m_dibBitmap->height() == height &&
      OdInt32(m_dibBitmap->bitsPerPixel()) == bitsPerPixel)
    return false;
  releaseBitmap();
  GdiBitmapInfo32 info;
  try {
    // The header and room for 256 colours, all zero.
    info.colors.assign(256, GdiRgbQuad{});
  } catch (const std::bad_alloc&) {
    throw OdError(eOutOfMemory);
  }
  info.header.width = width;
  info.header.height = height;
  info.header.bitCount = OdUInt16(bitsPerPixel);
  // Below 16 bits the table holds palette indices until a palette is applied.
  std::shared_ptr<GdiBitmap> made = GdiBitmap::createDIBSection(
      m_memoryDc.get(), info, bitsPerPixel < 16 ? gdi::DIB_PAL_COLORS : gdi::DIB_RGB_COLORS);
  if (!made) throw OdError(eExtendedError);
  m_previousBitmap = m_memoryDc->selectObject(made);
  m_dibBitmap = std::move(made);
  m_pixelBits = m_dibBitmap->bits();
  return true;
}

void GsDIBSection::applyPalette(const std::shared_ptr<GdiPalette>& palette) {
  if (!palette) return;
  const std::vector<LogicalPaletteEntry>& entries = palette->allEntries();
  m_colorTable.resize(entries.size() * 4);
  std::vector<GdiRgbQuad> quads;
  quads.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const LogicalPaletteEntry& e = entries[i];
    m_colorTable[4 * i] = e.blue, m_colorTable[4 * i + 1] = e.green;
    m_colorTable[4 * i + 2] = e.red, m_colorTable[4 * i + 3] = e.flags;
    quads.push_back(GdiRgbQuad{e.blue, e.green, e.red, e.flags});
  }
  // Before the first create there is no context, and the table is only kept in m_colorTable.
  if (m_memoryDc) m_memoryDc->setDIBColorTable(0, OdUInt32(quads.size()), quads.data());
}

OdUInt32 GsDIBSection::width() const { return m_dibBitmap ? OdUInt32(m_dibBitmap->width()) : 0; }
OdUInt32 GsDIBSection::height() const { return m_dibBitmap ? OdUInt32(m_dibBitmap->height()) : 0; }
OdUInt32 GsDIBSection::bitsPerPixel() const { return m_dibBitmap ? m_dibBitmap->bitsPerPixel() : 0; }
OdUInt32 GsDIBSection::rowByteSize() const {
  if (!m_dibBitmap) return 0;
  // Bits round up to bytes, then to 4 bytes: 5 pixels of 24 bits are 120 bits, 15 bytes, 16 per
  // row. The product is taken in 64 bits so that a wide row cannot overflow it.
  const OdUInt64 bits = OdUInt64(width()) * bitsPerPixel();
  return OdUInt32(((bits + 7) / 8 + 3) / 4 * 4);
}
