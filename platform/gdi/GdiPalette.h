#pragma once
// Logical palettes as GDI objects (stands in for CreatePalette, GetObject and
// GetPaletteEntries on a palette, for SelectPalette's argument).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Palette.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"

class GdiPalette : public GdiObject {
 public:
  // Null for 0 entries or more than 65535, as CreatePalette refuses them.
  static std::shared_ptr<GdiPalette> create(std::uint16_t version, const std::vector<LogicalPaletteEntry>& entries);
  // The default palette of a context: the 20 static colours.
  static std::shared_ptr<GdiPalette> defaultPalette();

  Kind kind() const override { return Kind::kPalette; }
  int objectType() const override { return gdi::OBJ_PAL; }
  std::uint32_t size() const { return static_cast<std::uint32_t>(m_entries.size()); }
  const std::vector<LogicalPaletteEntry>& allEntries() const { return m_entries; }

 private:
  std::uint16_t m_version = 0x300;
  std::vector<LogicalPaletteEntry> m_entries;
};
