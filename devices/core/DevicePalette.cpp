#include "devices/core/DevicePalette.h"

#include <array>

#include "runtime/base/ColorIndexPalette.h"

namespace {

using Table = std::array<OdUInt32, kDevicePaletteSize>;

constexpr OdUInt32 deviceColor(OdUInt32 red, OdUInt32 green, OdUInt32 blue) {
  return red | (green << 8) | (blue << 16);
}

// The colour-index palette itself: black at 0, white at 7, greys 51 to 255 at the end.
Table buildDark() {
  Table t{};
  for (int i = 0; i < kDevicePaletteSize; ++i) {
    const OdUInt8* rgb = ColorIndexPalette::rgbRow(i);
    t[i] = deviceColor(rgb[0], rgb[1], rgb[2]);
  }
  return t;
}

// Background and foreground swap places, and the closing greys run from black upwards. The last
// grey (179) is taken as given although it breaks the run of steps of about 46.
Table buildLight() {
  Table t = buildDark();
  t[0] = deviceColor(255, 255, 255);
  t[7] = deviceColor(0, 0, 0);
  constexpr OdUInt32 kGreys[6] = {0, 45, 91, 137, 183, 179};
  for (int k = 0; k < 6; ++k) t[250 + k] = deviceColor(kGreys[k], kGreys[k], kGreys[k]);
  return t;
}

}  // namespace

const OdUInt32* darkBackgroundPalette() {
  static const Table table = buildDark();
  return table.data();
}

const OdUInt32* lightBackgroundPalette() {
  static const Table table = buildLight();
  return table.data();
}

const OdUInt32* devicePaletteFor(OdUInt32 backgroundColor) {
  const bool light = (backgroundColor & 0xFF) >= 0x80 || ((backgroundColor >> 8) & 0xFF) >= 0x80 ||
                     ((backgroundColor >> 16) & 0xFF) >= 0x80;
  return light ? lightBackgroundPalette() : darkBackgroundPalette();
}
