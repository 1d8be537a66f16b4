#pragma once
// Logical colour palettes and the nearest-entry search (stands in for CreatePalette,
// GetNearestPaletteIndex and DeleteObject on a palette).

#include <cstdint>

struct LogicalPaletteEntry {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  std::uint8_t flags;
};

class LogicalPalette;

// A palette holding a copy of the entries; null when count is 0 or above 65535 or memory runs out.
LogicalPalette* createLogicalPalette(std::uint16_t version, const LogicalPaletteEntry* entries, std::uint32_t count);

// The index of the entry nearest to the colour (red in the low byte, then green, then blue): least
// squared red-green-blue distance, the first entry on ties. 0xFFFFFFFF for a null palette.
std::uint32_t nearestPaletteIndex(const LogicalPalette* palette, std::uint32_t colorRef);
