/*
 * Builds palettes from a caller's entries and finds the entry closest to a colour by comparing
 * them one by one. Callers hold only a pointer, as the class is defined here.
 */
#include "platform/Palette.h"

#include <new>
#include <vector>

class LogicalPalette {
 public:
  std::uint16_t version = 0;
  std::vector<LogicalPaletteEntry> entries;
};

LogicalPalette* createLogicalPalette(std::uint16_t version, const LogicalPaletteEntry* entries, std::uint32_t count) {
  if (!entries || count == 0 || count > 0xFFFF) return nullptr;
  LogicalPalette* palette = new (std::nothrow) LogicalPalette;
  if (!palette) return nullptr;
  // The nothrow new covers only the object; copying the entries can still throw, and that too must
  // end as null.
  try {
    palette->entries.assign(entries, entries + count);
  } catch (const std::bad_alloc&) {
    delete palette;
    return nullptr;
  }
  palette->version = version;
  return palette;
}

std::uint32_t nearestPaletteIndex(const LogicalPalette* palette, std::uint32_t colorRef) {
  if (!palette || palette->entries.empty()) return 0xFFFFFFFFu;
  const int red = colorRef & 0xFF;
  const int green = (colorRef >> 8) & 0xFF;
  const int blue = (colorRef >> 16) & 0xFF;
  std::uint32_t best = 0;
  // One above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry is always
  // taken.
  int bestDistance = 3 * 255 * 255 + 1;
  for (std::uint32_t i = 0; i < palette->entries.size(); ++i) {
    const LogicalPaletteEntry& e = palette->entries[i];
    const int dr = e.red - red;
    const int dg = e.green - green;
    const int db = e.blue - blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
      // Nothing can be nearer than an exact match.
      if (distance == 0) break;
    }
  }
  return best;
}
