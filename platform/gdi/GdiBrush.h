#pragma once
// Brushes (stands in for CreateSolidBrush, CreateHatchBrush, CreateBrushIndirect,
// CreatePatternBrush and GetObject on a brush).

#include <cstdint>
#include <memory>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"

class GdiBitmap;

class GdiBrush : public GdiObject {
 public:
  static std::shared_ptr<GdiBrush> createSolid(GdiColorRef color);
  // Null for a hatch style outside HS_HORIZONTAL..HS_DIAGCROSS.
  static std::shared_ptr<GdiBrush> createHatch(std::uint32_t hatch, GdiColorRef color);
  // BS_SOLID, BS_NULL or BS_HATCHED; null for other styles.
  static std::shared_ptr<GdiBrush> createIndirect(const GdiLogBrush& brush);
  // A brush tiled from the top-left 8 x 8 pixels of a bitmap. A monochrome bitmap paints its 0
  // bits in the text colour and its 1 bits in the background colour of the context.
  static std::shared_ptr<GdiBrush> createPattern(std::shared_ptr<GdiBitmap> bitmap);

  Kind kind() const override { return Kind::kBrush; }
  int objectType() const override { return gdi::OBJ_BRUSH; }
  const GdiLogBrush& info() const { return m_info; }
  const std::shared_ptr<GdiBitmap>& pattern() const { return m_pattern; }
  // The 8 rows of a hatch, leftmost pixel in the high bit; a set bit is the hatch line.
  static const std::uint8_t* hatchRows(std::uint32_t hatch);

 private:
  GdiLogBrush m_info;
  std::shared_ptr<GdiBitmap> m_pattern;
};
