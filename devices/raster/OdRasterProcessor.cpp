/*
 * Converts a raster image to another size, orientation, pixel format or palette, and applies
 * brightness, contrast and fade on the way. convertImage settles the target format, returns the
 * source itself when nothing would change, and otherwise builds a new image. Palette indexes that
 * need no move are copied row by row; all other pixels are read as red, green, blue and alpha,
 * adjusted through a table and written as colour or index. The module attaches one converter to
 * the raster image class, and the choice of level formula is shared by the whole process.
 */
#include "devices/raster/OdRasterProcessor.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "devices/raster/RasterTypes.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"

namespace {

// A value of 1 selects the B formulas and any other value the A formulas. convertImage reads it
// once per call, so a change made during a conversion does not mix the two.
std::atomic<int> g_levelFormulaSelector{0};

bool layoutIs(const OdGiPixelLayout& l, int bits, int r, int g, int b) {
  return l.bitsPerEntry == bits && l.redShift == r && l.greenShift == g && l.blueShift == b;
}
bool eightBits(const OdGiPixelLayout& l) { return l.redBits == 8 && l.greenBits == 8 && l.blueBits == 8; }

// The tolerance lets a level that was computed, and so is not exactly 50 or 0, still count as
// neutral.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-10; }

// Drops the fraction after limiting the range: 254.9 gives 254 and -3 gives 0.
double clampToByte(double v) { return std::trunc(std::clamp(v, 0.0, 255.0)); }

// Alpha starts at 255, so a pixel read from a format without alpha is opaque.
struct Rgba {
  int r = 0, g = 0, b = 0, a = 255;
};

// Byte order of a pixel kind: red index, blue index, alpha present.
Rgba readByKind(const OdUInt8* p, int kind) {
  Rgba c;
  // The kinds are those of pixelKindOfLayout: 1 is RGB, 2 BGR, 3 RGBA and 4 BGRA. Odd kinds put
  // red first, and kinds from 3 up have a fourth byte for alpha.
  const bool redFirst = kind == 1 || kind == 3;
  c.r = redFirst ? p[0] : p[2];
  c.g = p[1];
  c.b = redFirst ? p[2] : p[0];
  if (kind >= 3) c.a = p[3];
  return c;
}

// Writes three bytes for kinds 1 and 2 and four for kinds 3 and 4, so the buffer must have room
// for the kind.
void writeByKind(OdUInt8* p, int kind, const Rgba& c) {
  const bool redFirst = kind == 1 || kind == 3;
  p[0] = OdUInt8(redFirst ? c.r : c.b);
  p[1] = OdUInt8(c.g);
  p[2] = OdUInt8(redFirst ? c.b : c.r);
  if (kind >= 3) p[3] = OdUInt8(c.a);
}

// Rounds halves up, unlike clampToByte: 127.5 gives 128 here and 127 there.
int roundHalfUpByte(double v) {
  const double f = std::floor(v);
  return int(std::clamp(f + (v - f >= 0.5 ? 1.0 : 0.0), 0.0, 255.0));
}

// How the source is read.
enum SourceKind { kPaletted = 1, kBgr555, kBgr24, kRgb24, kBgra32, kRgba32 };

// The palette is tested first because the layout of a paletted image may describe its palette
// entries, not its pixels. A 24-bit image may also report a 32-bit layout, since only the order of
// its colour bytes matters. Combinations not listed, such as 8 bits without a palette, throw
// eNotImplementedYet.
SourceKind sourceKindOf(const OdGiRasterImage& image, const OdGiPixelLayout& layout) {
  const OdUInt32 bits = image.bitsPerPixel();
  if (image.paletteColorCount() != 0) {
    if (bits == 1 || bits == 2 || bits == 4 || bits == 8) return kPaletted;
    throw OdError(eNotImplementedYet);
  }
  if (bits == 16 && isBgr555Layout(layout)) return kBgr555;
  if (bits == 24 && (isBgr24Layout(layout) || isBgra32Layout(layout))) return kBgr24;
  if (bits == 24 && (isRgb24Layout(layout) || isRgba32Layout(layout))) return kRgb24;
  if (bits == 32 && isBgra32Layout(layout)) return kBgra32;
  if (bits == 32 && isRgba32Layout(layout)) return kRgba32;
  throw OdError(eNotImplementedYet);
}

// The leftmost pixel sits in the highest bits. With 4 bits and x = 3, the bit offset is 12, so the
// index is the low half of byte 1. The depth must be 1, 2, 4 or 8, so that no index crosses a byte
// boundary.
OdUInt32 packedIndex(const OdUInt8* row, OdUInt32 x, OdUInt32 bits) {
  const OdUInt64 bit = OdUInt64(x) * bits;
  const OdUInt8 byte = row[bit / 8];
  return (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

// Replaces only this pixel's bits and keeps its neighbours: with 2 bits and x = 1 the shift is 4
// and the mask 0x30. Index bits above the depth are cut off.
void packIndex(OdUInt8* row, OdUInt32 x, OdUInt32 bits, OdUInt32 index) {
  const OdUInt64 bit = OdUInt64(x) * bits;
  const int shift = int(8 - bits - bit % 8);
  const OdUInt32 mask = ((1u << bits) - 1) << shift;
  row[bit / 8] = OdUInt8((row[bit / 8] & ~mask) | ((index << shift) & mask));
}

}  // namespace

bool isRgb24Layout(const OdGiPixelLayout& l) { return layoutIs(l, 24, 0, 8, 16) && eightBits(l); }
bool isBgr24Layout(const OdGiPixelLayout& l) { return layoutIs(l, 24, 16, 8, 0) && eightBits(l); }
bool isBgr555Layout(const OdGiPixelLayout& l) {
  return layoutIs(l, 16, 10, 5, 0) && l.redBits == 5 && l.greenBits == 5 && l.blueBits == 5;
}
bool isRgba32Layout(const OdGiPixelLayout& l) {
  return layoutIs(l, 32, 0, 8, 16) && eightBits(l) && l.alphaShift == 24 && l.alphaBits == 8;
}
bool isBgra32Layout(const OdGiPixelLayout& l) {
  return layoutIs(l, 32, 16, 8, 0) && eightBits(l) && l.alphaShift == 24 && l.alphaBits == 8;
}

// The returned numbers drive readByKind and writeByKind, so they must change together. A 5-5-5
// layout has no kind and throws.
int pixelKindOfLayout(const OdGiPixelLayout& l) {
  if (isRgb24Layout(l)) return 1;
  if (isBgr24Layout(l)) return 2;
  if (isRgba32Layout(l)) return 3;
  if (isBgra32Layout(l)) return 4;
  throw OdError(eNotImplementedYet);
}

// Level 50 is neutral. Below it up to 200 is subtracted: level 25 turns 150 into 50. Above it up
// to 127 is added: level 75 turns 150 into 213. White stays white except at level 0, and other
// values stop at 254 when brightened, so they remain distinct from white until level 100.
double applyBrightnessA(double v, double level) {
  if (level == 50) return v;
  if (level < 50) {
    if (level == 0) return 0;
    if (v == 255) return 255;
    return clampToByte(v - (1 - level / 50) * 200);
  }
  if (level == 100) return 255;
  if (v == 255) return 255;
  const double r = clampToByte(v + (level - 50) / 50 * 127);
  return r == 255 ? 254 : r;
}

// Moves values towards or away from the middle by a fixed distance rather than scaling them. At
// level 25, k is 31.875 and 200 becomes 168. The ends 0 and 255 keep their value until level 0,
// where every value becomes 127.
double applyContrastA(double v, double level) {
  if (level == 50) return v;
  const double b = level / 50;
  if (level < 50) {
    const double k = 127.5 * (1 - b) * (1 - b);
    double c = v - 127.5;
    if (std::fabs(c) >= 127 && !(std::fabs(b) <= 1e-10)) return v;
    c = c > 0 ? std::max(0.0, c - k) : std::min(0.0, c + k);
    if (c == 0) return 127;
    return clampToByte(c + 127.5);
  }
  // At level 75 the distance is 31.75, so 200 becomes 231. The middle value 127 goes with the dark
  // side and becomes 95; at level 100 values up to 127 become 0 and the rest 255.
  const double a = 127 * (b - 1) * (b - 1);
  double c = v - 127;
  c = c > 0 ? c + a : c - a;
  return clampToByte(c + 127);
}

// A plain shift with no special case for white: level 0 takes 127 off, so 255 becomes 128.
double applyBrightnessB(double v, double level) { return level == 50 ? v : clampToByte(v + (level - 50) / 50 * 127); }

// Scales the distance from 127 by k. At level 25, k is 0.5 and 200 becomes 163; at level 0 every
// value becomes 127.
double applyContrastB(double v, double level) {
  if (level == 50) return v;
  const double k = level > 50 ? std::pow(std::pow(127.0, 1.0 / 8) * (level - 50) / 100, 8) + 1 : level / 50;
  return clampToByte(k * (v - 127) + 127);
}

// Compares squared distances weighted 30, 59 and 11, so a difference of 10 costs 5900 in green but
// 1100 in blue. Entries hold red in the lowest byte. The first of equal distances wins, an exact
// match ends the search, and an empty palette gives 0.
OdUInt32 nearestPaletteIndex(const std::vector<OdUInt32>& palette, OdUInt8 red, OdUInt8 green, OdUInt8 blue) {
  OdUInt32 best = 0;
  OdUInt64 bestDistance = ~OdUInt64(0);
  for (OdUInt32 i = 0; i < palette.size(); ++i) {
    const OdInt64 dr = OdInt64(palette[i] & 0xFF) - red, dg = OdInt64(palette[i] >> 8 & 0xFF) - green,
                  db = OdInt64(palette[i] >> 16 & 0xFF) - blue;
    const OdUInt64 d = OdUInt64(30 * dr * dr + 59 * dg * dg + 11 * db * db);
    if (d == 0) return i;
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

OdUInt32 OdRasterImageImpl::paletteColor(int index) const {
  if (index < 0 || OdUInt64(index) * 4 >= m_palette.size() || OdUInt64(index) * 4 + 4 > m_palette.size())
    throw OdError(eNotApplicable);
  const OdUInt8* p = m_palette.data() + std::size_t(index) * 4;
  return OdUInt32(p[0]) | OdUInt32(p[1]) << 8 | OdUInt32(p[2]) << 16 | OdUInt32(p[3]) << 24;
}

void OdRasterImageImpl::copyPalette(OdUInt8* buffer) const {
  if (!m_palette.empty()) std::memcpy(buffer, m_palette.data(), m_palette.size());
}

OdUInt32 OdRasterImageImpl::rowByteSize() const {
  // An alignment of 0 counts as 1, meaning rows without padding.
  return OdUInt32(odGiRowBytes(m_width, m_bitsPerPixel, std::max<OdUInt32>(1, m_alignment)));
}

void OdRasterImageImpl::copyRows(OdUInt8* buffer, OdUInt32 firstRow, OdUInt32 rowCount) const {
  const OdUInt64 row = rowByteSize();
  if ((OdUInt64(firstRow) + rowCount) * row > m_pixels.size()) throw OdError_InvalidIndex();
  if (row * rowCount != 0) std::memcpy(buffer, m_pixels.data() + row * firstRow, std::size_t(row * rowCount));
}

// Affects every converter in the process, not just this object.
void OdRasterConvertPEImpl::setLevelFormula(int selector) { g_levelFormulaSelector = selector; }
int OdRasterConvertPEImpl::levelFormula() const { return g_levelFormulaSelector; }

OdGiRasterImagePtr OdRasterConvertPEImpl::convertImage(const OdGiRasterImage* source, bool trueColor, double brightness,
                                                       double contrast, double fade, OdUInt32 fadeColor, bool mirrorX,
                                                       bool mirrorY, bool reserved, const OdGiRasterImageDesc* target,
                                                       bool premultiply) {
  if (!source) return OdGiRasterImagePtr();
  const OdUInt32 sourceWidth = source->widthInPixels(), sourceHeight = source->heightInPixels();
  const OdUInt32 sourceBits = source->bitsPerPixel();
  OdGiPixelLayout sourceLayout;
  source->pixelLayout(sourceLayout);
  OdUInt32 width = sourceWidth, height = sourceHeight, bits = sourceBits;
  OdUInt32 alignment = source->rowAlignment();
  OdGiPixelLayout layout = sourceLayout;
  int targetKind = 1;
  OdUInt32 targetPaletteBytes = 0;
  if (target) {
    width = target->widthInPixels();
    height = target->heightInPixels();
    target->pixelLayout(layout);
    bits = target->bitsPerPixel();
    alignment = target->rowAlignment();
    targetPaletteBytes = target->paletteByteSize();
    // The target must have one of the four byte-per-channel layouts; a 16-bit one throws here even
    // if it equals the source's.
    targetKind = pixelKindOfLayout(layout);
  }
  const bool sameSize = width == sourceWidth && height == sourceHeight;
  const bool sameLayout = std::memcmp(&layout, &sourceLayout, sizeof layout) == 0;
  const bool unchangedLevels = near(brightness, 50) && near(contrast, 50) && near(fade, 0);
  // Nothing would change, so the result is the source object itself and not a copy; writing to it
  // alters the source.
  if (sameSize && sameLayout && (source->paletteColorCount() == 0 || !trueColor) && !mirrorX && !mirrorY && !reserved &&
      unchangedLevels && alignment == source->rowAlignment() && bits == sourceBits && !premultiply)
    return OdGiRasterImagePtr(const_cast<OdGiRasterImage*>(source));

  // Without true colour, a target palette takes precedence and pixels are matched to it; failing
  // that, the source palette is carried over with its indexes. If neither exists, the result is
  // true colour although the caller did not ask for it.
  bool toPalette = false, fromPalette = false;
  if (!trueColor) {
    if (targetPaletteBytes)
      toPalette = true;
    else if (source->paletteByteSize())
      fromPalette = true;
    else
      trueColor = true;
  }
  if (reserved) throw OdError(eNotImplementedYet);
  const SourceKind kind = sourceKindOf(*source, sourceLayout);
  if (alignment < 1) throw OdError(eInvalidInput);
  // The product is taken in 64 bits, as 70000 by 70000 would wrap in 32, and is checked before any
  // pixel memory is allocated.
  if (OdUInt64(width) * height > kMaxRasterPixels) throw OdError(eInvalidInput);

  const bool adjusting = !unchangedLevels, fading = !near(fade, 0);
  const bool formulaB = g_levelFormulaSelector == 1;
  OdUInt8 levels[256];
  // Each channel value is worked out once here instead of for every pixel. Brightness comes before
  // contrast, and the order matters because each step truncates and clamps: with the A formulas
  // and both levels at 75, 150 becomes 213 and then 244.
  for (int v = 0; v < 256; ++v) {
    double x = v;
    if (!near(brightness, 50)) x = formulaB ? applyBrightnessB(x, brightness) : applyBrightnessA(x, brightness);
    if (!near(contrast, 50)) x = formulaB ? applyContrastB(x, contrast) : applyContrastA(x, contrast);
    levels[v] = OdUInt8(clampToByte(x));
  }
  // The fade follows the levels and moves each channel towards fadeColor, whose lowest byte is
  // red. A fade of 25 towards 0 turns 200 into 150. Alpha is left alone.
  auto adjust = [&](Rgba c) {
    c.r = levels[c.r], c.g = levels[c.g], c.b = levels[c.b];
    if (fading) {
      const double f = fade / 100;
      c.r = roundHalfUpByte(c.r + f * (int(fadeColor & 0xFF) - c.r));
      c.g = roundHalfUpByte(c.g + f * (int(fadeColor >> 8 & 0xFF) - c.g));
      c.b = roundHalfUpByte(c.b + f * (int(fadeColor >> 16 & 0xFF) - c.b));
    }
    return c;
  };

  // The source palette: entries of paletteByteSize / count bytes, blue, green, red first.
  std::vector<OdUInt8> sourcePalette(source->paletteByteSize());
  if (!sourcePalette.empty()) source->copyPalette(sourcePalette.data());
  const OdUInt32 sourceColors = source->paletteColorCount();
  const std::size_t entryBytes = sourceColors ? sourcePalette.size() / sourceColors : 0;

  OdSmartPtr<OdRasterImageImpl> result = OdRxObjectImpl<OdRasterImageImpl>::createObject();
  result->m_width = width;
  result->m_height = height;
  result->m_layout = layout;
  result->m_alignment = alignment;
  result->setParameterA(source->parameterA());
  result->setParameterB(source->parameterB());
  std::vector<OdUInt32> targetPalette;
  if (toPalette) {
    result->m_palette.resize(targetPaletteBytes);
    target->copyPalette(result->m_palette.data());
    result->m_paletteColors = target->paletteColorCount();
    targetPalette.resize(targetPaletteBytes / 4);
    std::memcpy(targetPalette.data(), result->m_palette.data(), targetPalette.size() * 4);
  } else if (fromPalette) {
    result->m_paletteColors = sourceColors;
    // Level changes go into the palette entries, so pixels that carry their index need no
    // adjusting of their own.
    if (sameLayout && !adjusting) {
      result->m_palette = sourcePalette;
    } else {
      const int paletteKind = pixelKindOfLayout(sourceLayout);
      const std::size_t inSize = paletteKind >= 3 ? 4 : 3, outSize = targetKind >= 3 ? 4 : 3;
      result->m_palette.assign(std::size_t(sourceColors) * outSize, 0);
      for (OdUInt32 i = 0; i < sourceColors && entryBytes >= inSize; ++i)
        writeByKind(result->m_palette.data() + i * outSize, targetKind,
                    adjust(readByKind(sourcePalette.data() + i * entryBytes, paletteKind)));
    }
  }
  result->m_bitsPerPixel = bits;
  // One byte cannot hold a true colour, so 8-bit output is widened to 24 or 32 bits to fit the
  // target kind. Other depths below 24 are refused.
  if (bits == 8 && trueColor) result->m_bitsPerPixel = targetKind >= 3 ? 32 : 24;
  const OdUInt32 outBits = result->m_bitsPerPixel;
  if (trueColor && outBits < 24) throw OdError(eNotImplementedYet);
  // rowByteSize reads the width, depth and alignment of the result, so all three must be set
  // before this call.
  const OdUInt64 outRow = result->rowByteSize();
  result->m_pixels.assign(std::size_t(outRow * height), 0);

  // The source rows, checked to hold every pixel.
  const OdUInt64 inRow = source->rowByteSize();
  if (inRow < (OdUInt64(sourceWidth) * sourceBits + 7) / 8) throw OdError(eInvalidInput);
  std::vector<OdUInt8> copied;
  const OdUInt8* rows = source->rowsPointer();
  // A source that gives no direct pointer is copied whole; the vector must outlive the pixel loop,
  // because rows then points into it.
  if (!rows && sourceHeight) {
    copied.resize(std::size_t(inRow * sourceHeight));
    source->copyRows(copied.data(), 0, sourceHeight);
    rows = copied.data();
  }
  if (!rows || width == 0 || height == 0) return OdGiRasterImagePtr(result.get());

  const bool carried = fromPalette;
  if (carried && alignment == source->rowAlignment() && sameSize && !mirrorX && !mirrorY) {
    // The two row lengths can differ, and the shorter one keeps the copy inside both buffers.
    const OdUInt64 n = std::min(inRow, outRow);
    for (OdUInt32 y = 0; y < height; ++y)
      std::memcpy(result->m_pixels.data() + outRow * y, rows + inRow * y, std::size_t(n));
    return OdGiRasterImagePtr(result.get());
  }
  // This is compared with palette indexes, so -1 matches none of them.
  const int transparent = source->optionalColorValue();
  const bool direct = sameSize && !mirrorX && !mirrorY;
  // Colours adjusted row by row read the palette's entries by its layout, with their alpha; every
  // other path reads blue, green, red and keeps the pixel opaque.
  int entryKind = 0;
  if (direct && trueColor && adjusting && kind == kPaletted) {
    if (isRgb24Layout(sourceLayout)) entryKind = 1;
    if (isBgr24Layout(sourceLayout)) entryKind = 2;
    if (isRgba32Layout(sourceLayout)) entryKind = 3;
    if (isBgra32Layout(sourceLayout)) entryKind = 4;
  }
  auto readPixel = [&](const OdUInt8* row, OdUInt32 x, OdUInt32& index) {
    Rgba c;
    switch (kind) {
      case kPaletted: {
        index = packedIndex(row, x, sourceBits);
        // An index beyond the palette reads as opaque black instead of running past the entries.
        if (index < sourceColors && entryBytes >= 3) {
          const OdUInt8* e = sourcePalette.data() + index * entryBytes;
          if (entryKind && entryBytes >= (entryKind >= 3 ? 4u : 3u)) {
            c = readByKind(e, entryKind);
          } else {
            c.b = e[0], c.g = e[1], c.r = e[2];
          }
        }
        if (int(index) == transparent) c.a = 0;
        break;
      }
      case kBgr555: {
        const OdUInt32 w = row[2 * x] | OdUInt32(row[2 * x + 1]) << 8;
        // Multiplying by 8 widens five bits to a byte, so the range 0 to 31 becomes 0 to 248.
        c.b = int((w & 31) * 8), c.g = int((w >> 5 & 31) * 8), c.r = int((w >> 10 & 31) * 8);
        break;
      }
      case kBgr24: c = readByKind(row + 3 * x, 2); break;
      case kRgb24: c = readByKind(row + 3 * x, 1); break;
      case kBgra32: c = readByKind(row + 4 * x, 4); break;
      case kRgba32: c = readByKind(row + 4 * x, 3); break;
    }
    // Applies to 32-bit sources and runs before the level adjustment: with alpha 128, a channel of
    // 200 becomes 100.
    if (premultiply && (kind == kBgra32 || kind == kRgba32)) {
      const double f = c.a / 255.0;
      c.r = int(c.r * f), c.g = int(c.g * f), c.b = int(c.b * f);
    }
    return c;
  };
  const OdUInt32 outBytes = outBits / 8;
  for (OdUInt32 y = 0; y < height; ++y) {
    OdUInt32 sy = y;
    if (height != sourceHeight || mirrorY) {
      // Picks one source row without blending: going from 4 rows to 2, row 1 reads source row 2.
      // Mirroring is applied after scaling, so it then reads row 1. Columns are handled the same
      // way.
      sy = OdUInt32(OdUInt64(y) * sourceHeight / height);
      if (mirrorY) sy = sourceHeight - 1 - sy;
    }
    const OdUInt8* in = rows + inRow * sy;
    OdUInt8* out = result->m_pixels.data() + outRow * y;
    for (OdUInt32 x = 0; x < width; ++x) {
      OdUInt32 sx = x;
      if (width != sourceWidth || mirrorX) {
        sx = OdUInt32(OdUInt64(x) * sourceWidth / width);
        if (mirrorX) sx = sourceWidth - 1 - sx;
      }
      OdUInt32 index = 0;
      Rgba c = readPixel(in, sx, index);
      if (adjusting) c = adjust(c);
      if (trueColor) {
        OdUInt8 bytes[4];
        writeByKind(bytes, targetKind, c);
        // A 32-bit pixel with a three-byte kind keeps the zero already in its fourth byte.
        std::memcpy(out + std::size_t(x) * outBytes, bytes, std::min<OdUInt32>(outBytes, targetKind >= 3 ? 4 : 3));
      } else {
        // Searches the whole palette for each pixel unless a colour matches exactly, so the cost
        // grows with both image and palette size. A carried index skips this, and the colour read
        // for it is not used.
        if (!carried) index = nearestPaletteIndex(targetPalette, OdUInt8(c.r), OdUInt8(c.g), OdUInt8(c.b));
        if (outBits == 1 || outBits == 2 || outBits == 4 || outBits == 8)
          packIndex(out, x, outBits, index);
        else
          throw OdError(eNotImplementedYet);
      }
    }
  }
  return OdGiRasterImagePtr(result.get());
}

ODRX_DEFINE_RTTI(OdRasterConvertPEImpl, OdRasterConvertPE, OD_T("OdRasterConvertPEImpl"))

void OdRasterProcessingServicesImpl::initializeModule() {
  OdRasterConvertPEImpl::rxInit();
  m_converter = OdRxObjectImpl<OdRasterConvertPEImpl, OdRasterConvertPE>::createObject();
  // Makes the converter reachable from the raster image class; m_converter keeps a reference until
  // uninitializeModule releases it.
  OdGiRasterImage::desc()->addExtension(OdRasterConvertPE::desc(), m_converter.get());
}

void OdRasterProcessingServicesImpl::uninitializeModule() {
  // The image classes may be gone already when the run time stops.
  if (OdGiRasterImage::desc() && OdRasterConvertPE::desc())
    OdGiRasterImage::desc()->removeExtension(OdRasterConvertPE::desc());
  // The class is taken down only after the extension has been removed, since the removal needs its
  // class description.
  OdRasterConvertPEImpl::rxUninit();
  m_converter.releaseHeld();
}

// Allocates a new module on each call and returns it to the caller.
OdRxModule* createRasterProcessorModule(const OdString& moduleName) {
  return new OdRxStaticModule<OdRasterProcessingServicesImpl>(moduleName);
}
