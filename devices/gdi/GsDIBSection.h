#pragma once
// A DIB section in a memory context of its own: the pixels a bitmap device draws into, and the
// colour table last applied to it.

#include <memory>
#include <vector>

#include "platform/gdi/GdiObject.h"
#include "runtime/base/OdTypes.h"

class GdiBitmap;
class GdiMemoryDC;
class GdiPalette;

class GsDIBSection {
 public:
  GsDIBSection() = default;
  virtual ~GsDIBSection();
  GsDIBSection(const GsDIBSection&) = delete;
  GsDIBSection& operator=(const GsDIBSection&) = delete;

  // A section of that size and depth (rows bottom up); one of the same size and depth is kept.
  // OdError 5 for a size not above 0 or a depth other than 1, 2, 4, 8, 16, 24, 32 (nothing changes
  // then), OdError 312 when no section can be made (the old one is gone by then). Answers whether
  // a new section was made.
  bool create(OdInt32 width, OdInt32 height, OdInt32 bitsPerPixel);
  // The palette's entries become the colour table, kept and set into the section.
  void applyPalette(const std::shared_ptr<GdiPalette>& palette);

  OdUInt8* pixelBits() const { return m_pixelBits; }
  const std::shared_ptr<GdiBitmap>& dibBitmap() const { return m_dibBitmap; }
  // Made by the first create and kept until the section holder goes.
  const std::shared_ptr<GdiMemoryDC>& memoryDc() const { return m_memoryDc; }
  // Blue, green, red and flags per entry.
  const std::vector<OdUInt8>& colorTable() const { return m_colorTable; }

  // 0 while there is no section.
  OdUInt32 width() const;
  OdUInt32 height() const;
  OdUInt32 bitsPerPixel() const;
  // Each row padded to 4 bytes.
  OdUInt32 rowByteSize() const;

 private:
  void releaseBitmap();

  OdUInt8* m_pixelBits = nullptr;
  std::shared_ptr<GdiBitmap> m_dibBitmap;
  GdiHandle m_previousBitmap;
  std::shared_ptr<GdiMemoryDC> m_memoryDc;
  std::vector<OdUInt8> m_colorTable;
};
