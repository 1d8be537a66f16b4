#pragma once
// Pens (stands in for CreatePen, CreatePenIndirect, ExtCreatePen and GetObject on a pen).

#include <cstdint>
#include <memory>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"

class GdiPen : public GdiObject {
 public:
  // CreatePen: dash styles wider than one pixel become solid, as GDI makes them.
  static std::shared_ptr<GdiPen> create(std::uint32_t style, std::int32_t width, GdiColorRef color);
  static std::shared_ptr<GdiPen> createIndirect(const GdiLogPen& pen);
  // ExtCreatePen. Null, as GDI refuses them: a cosmetic pen wider than 1 or with a brush other than
  // solid, PS_USERSTYLE without 1..16 entries, entries given without PS_USERSTYLE, a
  // PS_ALTERNATE geometric pen.
  static std::shared_ptr<GdiPen> createExtended(std::uint32_t style, std::uint32_t width, const GdiLogBrush& brush,
                                                std::uint32_t count, const std::uint32_t* dashes);

  Kind kind() const override { return Kind::kPen; }
  int objectType() const override { return m_extended ? gdi::OBJ_EXTPEN : gdi::OBJ_PEN; }
  // GetObject: the style bits, width, brush and user dashes.
  const GdiLogPen& info() const { return m_info; }
  bool isExtended() const { return m_extended; }
  GdiColorRef color() const { return m_info.brush.color; }
  // Geometric pens have a width in logical units and caps and joins; cosmetic pens are one
  // pixel wide whatever the transform.
  bool isGeometric() const;
  std::uint32_t styleKind() const { return m_info.style & gdi::PS_STYLE_MASK; }

 private:
  GdiLogPen m_info;
  bool m_extended = false;
};
