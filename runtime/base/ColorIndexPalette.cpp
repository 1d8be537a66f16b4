#include "runtime/base/ColorIndexPalette.h"

#include <array>

#include "platform/Palette.h"
#include "runtime/memory/OdAlloc.h"
#include "runtime/errors/OdError.h"

namespace {

struct Rgb {
  OdUInt8 r, g, b;
};

// Rows 10 to 249: 24 hues 15 degrees apart, each in five brightnesses, pure and pale. Channel
// fractions are quarters along the hue ramp; the pale variant is (1 + c) / 2. Values are the integer
// part of the exact product, so everything is done in integers over a common denominator.
constexpr OdUInt8 shadedChannel(int quarters, int shade) {
  // Eighths of 255: pure 2q/8, pale (4 + q)/8.
  const int eighths = (shade % 2 == 0) ? 2 * quarters : 4 + quarters;
  constexpr int kFactorNum[5] = {10, 8, 6, 5, 3};  // 1, 4/5, 3/5, 1/2, 3/10 in tenths
  return OdUInt8((255 * eighths * kFactorNum[shade / 2]) / (8 * 10));
}

constexpr Rgb shadedRow(int row) {
  const int hue = (row - 10) / 10;  // 0 to 23
  const int shade = (row - 10) % 10;
  const int rise = hue % 4;  // quarters into the current 60-degree sextant
  const int fall = 4 - rise;
  int r = 0, g = 0, b = 0;
  switch (hue / 4) {
    case 0:
      r = 4;
      g = rise;
      b = 0;
      break;
    case 1:
      r = fall;
      g = 4;
      b = 0;
      break;
    case 2:
      r = 0;
      g = 4;
      b = rise;
      break;
    case 3:
      r = 0;
      g = fall;
      b = 4;
      break;
    case 4:
      r = rise;
      g = 0;
      b = 4;
      break;
    default:
      r = 4;
      g = 0;
      b = fall;
      break;
  }
  return {shadedChannel(r, shade), shadedChannel(g, shade), shadedChannel(b, shade)};
}

constexpr std::array<Rgb, 256> buildRows() {
  std::array<Rgb, 256> rows{};
  constexpr Rgb kFirst[10] = {{0, 0, 0},   {255, 0, 0},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},
                              {0, 0, 255}, {255, 0, 255}, {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
  for (int i = 0; i < 10; ++i) rows[i] = kFirst[i];
  for (int i = 10; i < 250; ++i) rows[i] = shadedRow(i);
  for (int k = 0; k < 6; ++k) {
    // Integer part of 255 * (0.2 + 0.16 k).
    const OdUInt8 grey = OdUInt8((255 * (20 + 16 * k)) / 100);
    rows[250 + k] = {grey, grey, grey};
  }
  return rows;
}

constexpr std::array<Rgb, 256> kRows = buildRows();

constexpr std::array<std::array<OdUInt8, 3>, 256> buildRgb() {
  std::array<std::array<OdUInt8, 3>, 256> out{};
  for (int i = 0; i < 256; ++i) out[i] = {kRows[i].r, kRows[i].g, kRows[i].b};
  return out;
}
constexpr std::array<std::array<OdUInt8, 4>, 256> buildRgbx() {
  std::array<std::array<OdUInt8, 4>, 256> out{};
  for (int i = 0; i < 256; ++i) out[i] = {kRows[i].r, kRows[i].g, kRows[i].b, 0};
  return out;
}

constexpr std::array<std::array<OdUInt8, 3>, 256> kRgbRows = buildRgb();
constexpr std::array<std::array<OdUInt8, 4>, 256> kRgbxRows = buildRgbx();

static_assert(kRows[11].r == 255 && kRows[11].g == 127 && kRows[11].b == 127);
static_assert(kRows[21].r == 255 && kRows[21].g == 159 && kRows[21].b == 127);
static_assert(kRows[24].r == 153 && kRows[24].g == 38 && kRows[24].b == 0);
static_assert(kRows[60].r == 191 && kRows[60].g == 255 && kRows[60].b == 0);
static_assert(kRows[249].r == 76 && kRows[249].g == 38 && kRows[249].b == 47);
static_assert(kRows[251].r == 91 && kRows[255].r == 255);

// Rows 1 to 255 as a platform palette, made on first use and kept for the process.
LogicalPalette* makePlatformPalette() {
  constexpr std::uint32_t kCount = 255;
  auto* entries = static_cast<LogicalPaletteEntry*>(allocateMemory(kCount * sizeof(LogicalPaletteEntry)));
  if (!entries) throwFailedAllocation();
  for (std::uint32_t i = 0; i < kCount; ++i) {
    entries[i] = {kRgbxRows[i + 1][0], kRgbxRows[i + 1][1], kRgbxRows[i + 1][2], 0};
  }
  LogicalPalette* palette = createLogicalPalette(0x300, entries, kCount);
  freeMemory(entries);
  if (!palette) throw OdError(eOutOfMemory);
  return palette;
}

}  // namespace

const OdUInt8* ColorIndexPalette::rgbRow(int index) { return kRgbRows[index & 0xFF].data(); }

const OdUInt8* ColorIndexPalette::rgbxRow(int index) { return kRgbxRows[index & 0xFF].data(); }

OdUInt8 ColorIndexPalette::nearestIndex(OdUInt32 colour) {
  // A magic static: concurrent first searches make one palette between them.
  static LogicalPalette* const palette = makePlatformPalette();
  const std::uint32_t entry = nearestPaletteIndex(palette, colour & 0xFFFFFF);
  if (entry >= 255) return 7;  // cannot happen with a valid palette; stay within 1 to 255
  return OdUInt8(entry + 1);
}
