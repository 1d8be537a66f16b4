// The GDI object kinds: pens, brushes, palettes, regions, fonts and bitmaps.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

#include "platform/fonts/FontFace.h"
#include "platform/fonts/FontMatcher.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiDC.h"
#include "platform/gdi/GdiFont.h"
#include "platform/gdi/GdiPalette.h"
#include "platform/gdi/GdiPen.h"
#include "platform/gdi/GdiRaster.h"
#include "platform/gdi/GdiRegion.h"

using namespace gdi;

// ---- Pens ----

std::shared_ptr<GdiPen> GdiPen::create(std::uint32_t style, std::int32_t width, GdiColorRef color) {
  std::uint32_t kind = style & PS_STYLE_MASK;
  if (kind > PS_INSIDEFRAME) kind = PS_SOLID;
  if (width < 0) width = 0;
  // A dashed pen of width 0 or 1 keeps its dashes, while PS_DASH with width 3 turns solid. Null
  // and inside-frame pens keep their kind at any width.
  if (width > 1 && kind != PS_NULL && kind != PS_INSIDEFRAME) kind = PS_SOLID;
  auto pen = std::make_shared<GdiPen>();
  pen->m_info.style = kind;
  pen->m_info.width = static_cast<std::uint32_t>(width);
  pen->m_info.brush = GdiLogBrush{BS_SOLID, color & 0xFFFFFF, 0};
  return pen;
}

std::shared_ptr<GdiPen> GdiPen::createIndirect(const GdiLogPen& pen) {
  // A width above 0x7FFFFFFF would turn negative in the cast and create() would then make it 0, so
  // it is clamped first. Of the brush, just the colour is used.
  return create(pen.style, static_cast<std::int32_t>(std::min<std::uint32_t>(pen.width, 0x7FFFFFFF)), pen.brush.color);
}

std::shared_ptr<GdiPen> GdiPen::createExtended(std::uint32_t style, std::uint32_t width, const GdiLogBrush& brush,
                                               std::uint32_t count, const std::uint32_t* dashes) {
  const std::uint32_t kind = style & PS_STYLE_MASK;
  const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  if (kind > PS_ALTERNATE) return nullptr;
  if ((style & PS_TYPE_MASK) != PS_GEOMETRIC && (style & PS_TYPE_MASK) != PS_COSMETIC) return nullptr;
  if (kind == PS_USERSTYLE) {
    if (count == 0 || count > 16 || !dashes) return nullptr;
  } else if (count != 0) {
    return nullptr;
  }
  if (!geometric && (width != 1 || brush.style != BS_SOLID)) return nullptr;
  if (geometric && kind == PS_ALTERNATE) return nullptr;
  if (brush.style != BS_SOLID && brush.style != BS_NULL && brush.style != BS_HATCHED) return nullptr;
  auto pen = std::make_shared<GdiPen>();
  pen->m_extended = true;
  pen->m_info.style = style;
  pen->m_info.width = width;
  pen->m_info.brush = brush;
  pen->m_info.brush.color &= 0xFFFFFF;
  if (kind == PS_USERSTYLE) pen->m_info.dashes.assign(dashes, dashes + count);
  // A hollow brush draws nothing, so the pen becomes a PS_NULL pen. This replaces just the style
  // kind; the type, cap and join bits stay.
  if (brush.style == BS_NULL) pen->m_info.style = (style & ~PS_STYLE_MASK) | PS_NULL;
  return pen;
}

bool GdiPen::isGeometric() const {
  // An extended pen goes by its type bits, so a geometric one of width 1 is still geometric. A
  // plain pen goes by width: 1 is cosmetic, 2 is geometric.
  if (m_extended) return (m_info.style & PS_TYPE_MASK) == PS_GEOMETRIC;
  return m_info.width > 1;
}

// ---- Brushes ----

namespace {
// hatchRows() indexes this table with the hatch number itself, so the order of the rows has to
// follow the HS_ values up to HS_DIAGCROSS.
constexpr std::uint8_t kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};
}  // namespace

const std::uint8_t* GdiBrush::hatchRows(std::uint32_t hatch) {
  return hatch <= HS_DIAGCROSS ? kHatches[hatch] : nullptr;
}

std::shared_ptr<GdiBrush> GdiBrush::createSolid(GdiColorRef color) {
  return createIndirect(GdiLogBrush{BS_SOLID, color, 0});
}

std::shared_ptr<GdiBrush> GdiBrush::createHatch(std::uint32_t hatch, GdiColorRef color) {
  return createIndirect(GdiLogBrush{BS_HATCHED, color, hatch});
}

std::shared_ptr<GdiBrush> GdiBrush::createIndirect(const GdiLogBrush& brush) {
  // BS_PATTERN is turned away here because a log brush carries no bitmap handle; createPattern()
  // makes those brushes.
  if (brush.style != BS_SOLID && brush.style != BS_NULL && brush.style != BS_HATCHED) return nullptr;
  if (brush.style == BS_HATCHED && brush.hatch > HS_DIAGCROSS) return nullptr;
  auto made = std::make_shared<GdiBrush>();
  made->m_info = brush;
  made->m_info.color &= 0xFFFFFF;
  if (brush.style != BS_HATCHED) made->m_info.hatch = 0;
  return made;
}

std::shared_ptr<GdiBrush> GdiBrush::createPattern(std::shared_ptr<GdiBitmap> bitmap) {
  if (!bitmap) return nullptr;
  auto made = std::make_shared<GdiBrush>();
  made->m_info = GdiLogBrush{BS_PATTERN, 0, 0};
  made->m_pattern = std::move(bitmap);
  return made;
}

// ---- Palettes ----

std::shared_ptr<GdiPalette> GdiPalette::create(std::uint16_t version, const std::vector<LogicalPaletteEntry>& entries) {
  if (entries.empty() || entries.size() > 0xFFFF) return nullptr;
  auto palette = std::make_shared<GdiPalette>();
  palette->m_version = version;
  palette->m_entries = entries;
  return palette;
}

std::shared_ptr<GdiPalette> GdiPalette::defaultPalette() {
  // Built on the first call, which C++ makes thread-safe, and shared by all later ones: callers
  // get the same object.
  static const std::shared_ptr<GdiPalette> palette = [] {
    const std::uint32_t colors[20] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
                                      0xC0C0C0, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF,
                                      0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    std::vector<LogicalPaletteEntry> entries;
    for (std::uint32_t c : colors)
      entries.push_back(LogicalPaletteEntry{static_cast<std::uint8_t>(c & 0xFF),
                                            static_cast<std::uint8_t>((c >> 8) & 0xFF),
                                            static_cast<std::uint8_t>((c >> 16) & 0xFF), 0});
    return create(0x300, entries);
  }();
  return palette;
}

// ---- Regions ----

std::shared_ptr<GdiRegion> GdiRegion::createPolygon(const GdiPoint* points, int count, int fillMode) {
  if (!points || count < 3 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
  std::vector<Point> poly;
  poly.reserve(count);
  for (int i = 0; i < count; ++i) poly.push_back(Point{double(points[i].x), double(points[i].y)});
  return createPolygons({std::move(poly)}, fillMode);
}

std::shared_ptr<GdiRegion> GdiRegion::createRect(std::int32_t left, std::int32_t top, std::int32_t right,
                                                 std::int32_t bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // scanPolygons() takes a pixel by its centre, so whole coordinates make right and bottom
  // exclusive: 2 to 5 covers pixels 2, 3 and 4.
  return createPolygons({{Point{double(left), double(top)}, Point{double(right), double(top)},
                          Point{double(right), double(bottom)}, Point{double(left), double(bottom)}}},
                        ALTERNATE);
}

std::shared_ptr<GdiRegion> GdiRegion::createPolygons(std::vector<std::vector<Point>> polygons, int fillMode) {
  auto region = std::make_shared<GdiRegion>();
  region->m_polygons = std::move(polygons);
  region->m_fillMode = fillMode == WINDING ? WINDING : ALTERNATE;
  return region;
}

// Turns the polygons into pixel rectangles, top to bottom, with equal neighbouring rows joined: a
// rectangle 2..5 by 0..4 comes out as the one rectangle {2, 0, 5, 4}. False means that more than
// maxRects were needed, and `out` is then incomplete.
bool GdiRegion::rectangles(std::vector<GdiRect>& out, std::size_t maxRects) const {
  out.clear();
  const auto polys = gdiraster::toRaster(m_polygons);
  std::int32_t l, t, r, b;
  if (!gdiraster::polygonBounds(polys, l, t, r, b)) return true;
  // Rows with the same spans as the row above extend its band.
  std::vector<GdiRect> row, band;
  // A row above the first one stands for "nothing collected yet"; flushRow() returns early on it.
  std::int32_t rowY = t - 1;
  bool overflow = false;
  auto flushRow = [&]() {
    if (rowY < t) return;
    // Extending needs the band to end exactly where this row starts and to have as many spans; the
    // loop then compares their left and right edges.
    bool same = !band.empty() && band.size() == row.size() && band.front().bottom == rowY;
    for (std::size_t i = 0; same && i < row.size(); ++i)
      same = band[i].left == row[i].left && band[i].right == row[i].right;
    if (same) {
      for (GdiRect& rect : band) rect.bottom = rowY + 1;
    } else {
      out.insert(out.end(), band.begin(), band.end());
      band = row;
    }
    row.clear();
    // The pending band counts too. Once set, the flag makes the span callback return at once,
    // which stops the lists from growing.
    if (out.size() + band.size() > maxRects) overflow = true;
  };
  gdiraster::scanPolygons(polys, m_fillMode == WINDING, l, t, r, b,
                          [&](std::int32_t y, std::int32_t x0, std::int32_t x1) {
                            if (overflow) return;
                            if (y != rowY) {
                              flushRow();
                              // A row with no spans between breaks the band.
                              if (!band.empty() && band.front().bottom != y) {
                                out.insert(out.end(), band.begin(), band.end());
                                band.clear();
                              }
                              rowY = y;
                            }
                            // Neighbouring spans can touch; [2,5) and [5,8) are joined to [2,8),
                            // so that rows covering the same pixels compare equal in flushRow().
                            if (!row.empty() && row.back().right == x0)
                              row.back().right = x1;
                            else
                              row.push_back(GdiRect{x0, y, x1, y + 1});
                          });
  // No further change of y follows the last row, so it is flushed here, and after it the band
  // still held.
  flushRow();
  out.insert(out.end(), band.begin(), band.end());
  return !overflow && out.size() <= maxRects;
}

GdiRect GdiRegion::bounds() const {
  std::vector<GdiRect> rects;
  GdiRect box{};
  // The box comes from covered pixels, not from the polygon corners, so a sliver that misses all
  // pixel centres leaves it empty. So does a region with too many rectangles.
  if (!rectangles(rects) || rects.empty()) return box;
  box = rects.front();
  for (const GdiRect& r : rects) {
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  return box;
}

// ---- Fonts ----

std::shared_ptr<GdiFont> GdiFont::createIndirect(const GdiLogFont& logFont) {
  std::u16string name;
  for (char16_t c : logFont.faceName) {
    if (!c) break;
    name.push_back(c);
  }
  auto face =
      FontMatcher::match(name, logFont.charSet, logFont.weight > 0 ? logFont.weight : FW_NORMAL, logFont.italic != 0);
  if (!face) return nullptr;
  auto font = std::make_shared<GdiFont>();
  font->m_logFont = logFont;
  font->m_logFont.faceName[31] = 0;
  font->m_face = face;
  font->m_scaleY = face->scaleForHeight(logFont.height);
  font->m_scaleX = font->m_scaleY;
  const std::int32_t average = face->textMetrics().aveCharWidth;
  // Width 0 keeps the face's own proportions, as the horizontal scale stays equal to the vertical
  // one. Otherwise a width of 12 with an average of 600 gives 12 / 600 = 0.02, whatever the sign.
  // The cast comes before abs because the most negative integer has no positive counterpart.
  if (logFont.width != 0 && average > 0) font->m_scaleX = std::abs(static_cast<double>(logFont.width)) / average;
  return font;
}

// ---- Bitmaps ----

namespace {
// Bitmaps from this size on are mappings of their own: the heap would clear them by hand.
constexpr std::uint64_t kOwnMappingFrom = std::uint64_t(1) << 20;
}  // namespace

std::shared_ptr<GdiBitmap> GdiBitmap::make(std::int32_t width, std::int32_t height, std::uint32_t bpp,
                                           std::uint32_t rowAlign, bool topDown) {
  if (width < 1 || height < 1 || width > 32767 || height > 32767) return nullptr;
  if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  const std::uint64_t rowBits = static_cast<std::uint64_t>(width) * bpp;
  const std::uint64_t alignBits = rowAlign * 8ull;
  // Rounds up to whole alignment units: 10 pixels at 24 bits are 240 bits, which gives 32 bytes
  // with an alignment of 4 and 30 with 2.
  const std::uint64_t stride = (rowBits + alignBits - 1) / alignBits * rowAlign;
  auto bitmap = std::make_shared<GdiBitmap>();
  const std::uint64_t size = stride * static_cast<std::uint64_t>(height);
  if (size >= kOwnMappingFrom) {
    // Anonymous pages read as zero and take up memory when first touched, so a large bitmap starts
    // cheap. Both branches must hand out zeroed memory, because realize() relies on it.
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    bitmap->m_bits = std::unique_ptr<std::uint8_t[], FreeBits>(static_cast<std::uint8_t*>(mapped), FreeBits{size});
  } else {
    bitmap->m_bits.reset(static_cast<std::uint8_t*>(std::calloc(size, 1)));
    if (!bitmap->m_bits) return nullptr;
  }
  bitmap->m_size = size;
  bitmap->m_width = width;
  bitmap->m_height = height;
  bitmap->m_bpp = bpp;
  bitmap->m_stride = static_cast<std::uint32_t>(stride);
  bitmap->m_topDown = topDown;
  return bitmap;
}

std::shared_ptr<GdiBitmap> GdiBitmap::create(std::int32_t width, std::int32_t height, std::uint32_t planes,
                                             std::uint32_t bitsPerPixel, const void* bits) {
  if (planes != 1) return nullptr;
  auto bitmap = make(width, height, bitsPerPixel, 2, true);
  if (!bitmap) return nullptr;
  if (bitsPerPixel == 1) bitmap->m_colors = {GdiRgbQuad{0, 0, 0, 0}, GdiRgbQuad{255, 255, 255, 0}};
  if (bitsPerPixel > 1 && bitsPerPixel < 16) {
    // A device bitmap of few colours: the default palette's spread.
    const std::shared_ptr<GdiPalette> palette = GdiPalette::defaultPalette();
    const auto& entries = palette->allEntries();
    for (std::uint32_t i = 0; i < (1u << bitsPerPixel); ++i) {
      // The default palette has 20 entries: 4-bit bitmaps take the first 16, while at 8 bits the
      // indexes from 20 up repeat the last one, white.
      const auto& e = entries[std::min<std::size_t>(i, entries.size() - 1)];
      bitmap->m_colors.push_back(GdiRgbQuad{e.blue, e.green, e.red, 0});
    }
  }
  // `bits` must hold stride times height bytes: a 10 by 2 bitmap at 1 bit has 2-byte rows, so 4
  // bytes are read.
  if (bits) std::memcpy(bitmap->bits(), bits, bitmap->m_size);
  return bitmap;
}

std::shared_ptr<GdiBitmap> GdiBitmap::createDIBSection(const GdiDC* dc, const GdiBitmapInfo32& info,
                                                       std::uint32_t usage) {
  const GdiBitmapInfoHeader& h = info.header;
  if (h.size < 40 || h.compression != 0 || h.planes != 1 || h.height == 0) return nullptr;
  if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return nullptr;
  const bool topDown = h.height < 0;
  const std::int32_t height = topDown ? -h.height : h.height;
  auto bitmap = make(h.width, height, h.bitCount, 4, topDown);
  if (!bitmap) return nullptr;
  bitmap->m_dibSection = true;
  if (h.bitCount <= 8) {
    const std::uint32_t full = 1u << h.bitCount;
    const std::uint32_t used = h.clrUsed && h.clrUsed < full ? h.clrUsed : full;
    // The table gets its full size even when fewer colours are given, so any index a pixel can
    // hold has an entry. With clrUsed 3 at 4 bits it has 16 entries, of which at most the first 3
    // are filled.
    bitmap->m_colors.assign(full, GdiRgbQuad{});
    std::shared_ptr<GdiPalette> palette;
    if (usage == DIB_PAL_COLORS) {
      palette = dc ? std::static_pointer_cast<GdiPalette>(dc->currentObject(OBJ_PAL)) : nullptr;
      if (!palette) palette = GdiPalette::defaultPalette();
    }
    for (std::uint32_t i = 0; i < used && i < info.colors.size(); ++i) {
      if (usage == DIB_RGB_COLORS) {
        bitmap->m_colors[i] = info.colors[i];
        bitmap->m_colors[i].reserved = 0;
      } else {
        // In this mode an entry is a 16-bit palette index held in its blue (low) and green (high)
        // bytes: blue 0x05 with green 0x01 is 0x105, or 261. It is resolved to a colour now, so
        // selecting another palette later makes no difference.
        const std::uint32_t index = info.colors[i].blue | (info.colors[i].green << 8);
        const auto& entries = palette->allEntries();
        const auto& e = entries[index < entries.size() ? index : 0];
        bitmap->m_colors[i] = GdiRgbQuad{e.blue, e.green, e.red, 0};
      }
    }
  }
  return bitmap;
}

std::shared_ptr<GdiBitmap> GdiBitmap::createCompatible(const GdiDC& dc, std::int32_t width, std::int32_t height) {
  const GdiBitmap* current = dc.sourceBitmap();
  const std::uint32_t bpp = current ? current->bitsPerPixel() : 32;
  // A monochrome device bitmap leads to a black and white one; a 1-bit DIB section has its colour
  // table copied below instead.
  if (current && bpp == 1 && !current->isDibSection()) return create(width, height, 1, 1, nullptr);
  // Just width, height, depth and colours are filled in; size, planes and compression have to pass
  // createDIBSection()'s checks by their defaults.
  GdiBitmapInfo32 info;
  info.header.width = width;
  info.header.height = height;
  info.header.bitCount = static_cast<std::uint16_t>(bpp);
  if (current) {
    for (const GdiRgbQuad& q : current->colorTable()) info.colors.push_back(q);
  }
  auto bitmap = createDIBSection(nullptr, info, DIB_RGB_COLORS);
  // Cleared after the fact so that the result counts as a device bitmap, for which setColorTable()
  // changes nothing and returns 0.
  if (bitmap) bitmap->m_dibSection = false;
  return bitmap;
}

void GdiBitmap::FreeBits::operator()(std::uint8_t* p) const {
  // The size tells where the memory came from: a mapping needs munmap with its length, a calloc
  // block needs free.
  if (mappedSize)
    munmap(p, mappedSize);
  else
    std::free(p);
}

// While m_uniform is set, m_uniformRaw stands for all pixels and the buffer is not up to date.
// This writes the value out, which must happen before the buffer is read or partly written.
void GdiBitmap::realize() const {
  if (!m_uniform) return;
  // The flag goes down before the fill: below 32 bits fillRawSpan() goes through setRawPixel(),
  // which would see an equal uniform value and return without writing.
  m_uniform = false;
  if (m_uniformRaw == 0) return;  // the allocator's zeros
  GdiBitmap& self = const_cast<GdiBitmap&>(*this);
  for (std::int32_t y = 0; y < m_height; ++y) self.fillRawSpan(y, 0, m_width, m_uniformRaw);
}

std::uint32_t GdiBitmap::rawPixel(std::int32_t x, std::int32_t y) const {
  if (m_uniform) return m_uniformRaw;
  // Bottom-up bitmaps store the last row first: with height 10, y 0 lies in stored row 9. The
  // caller keeps x and y in range.
  const std::size_t row = static_cast<std::size_t>(m_topDown ? y : m_height - 1 - y) * m_stride;
  const std::uint8_t* p = m_bits.get() + row;
  switch (m_bpp) {
    // The leftmost pixel sits in the highest bits: x 10 at 1 bit is byte 1, shifted by 5; x 5 at 2
    // bits is byte 1, shifted by 4.
    case 1: return (p[x >> 3] >> (7 - (x & 7))) & 1;
    case 2: return (p[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    case 4: return (p[x >> 1] >> (x & 1 ? 0 : 4)) & 0xF;
    case 8: return p[x];
    case 16: return p[2 * x] | (p[2 * x + 1] << 8);
    case 24: return p[3 * x] | (p[3 * x + 1] << 8) | (p[3 * x + 2] << 16);
    default: return p[4 * x] | (p[4 * x + 1] << 8) | (p[4 * x + 2] << 16) | (std::uint32_t(p[4 * x + 3]) << 24);
  }
}

void GdiBitmap::setRawPixel(std::int32_t x, std::int32_t y, std::uint32_t v) {
  if (m_uniform) {
    // Writing the uniform value changes nothing. Any other value needs the old fill in the buffer
    // first, or the remaining pixels would lose it.
    if (v == m_uniformRaw) return;
    realize();
  }
  const std::size_t row = static_cast<std::size_t>(m_topDown ? y : m_height - 1 - y) * m_stride;
  std::uint8_t* p = m_bits.get() + row;
  switch (m_bpp) {
    case 1: {
      const int shift = 7 - (x & 7);
      p[x >> 3] = static_cast<std::uint8_t>((p[x >> 3] & ~(1 << shift)) | ((v & 1) << shift));
      break;
    }
    case 2: {
      const int shift = 6 - 2 * (x & 3);
      p[x >> 2] = static_cast<std::uint8_t>((p[x >> 2] & ~(3 << shift)) | ((v & 3) << shift));
      break;
    }
    case 4: {
      const int shift = x & 1 ? 0 : 4;
      p[x >> 1] = static_cast<std::uint8_t>((p[x >> 1] & ~(0xF << shift)) | ((v & 0xF) << shift));
      break;
    }
    case 8: p[x] = static_cast<std::uint8_t>(v); break;
    case 16:
      p[2 * x] = v & 0xFF;
      p[2 * x + 1] = (v >> 8) & 0xFF;
      break;
    case 24:
      p[3 * x] = v & 0xFF;
      p[3 * x + 1] = (v >> 8) & 0xFF;
      p[3 * x + 2] = (v >> 16) & 0xFF;
      break;
    default:
      p[4 * x] = v & 0xFF;
      p[4 * x + 1] = (v >> 8) & 0xFF;
      p[4 * x + 2] = (v >> 16) & 0xFF;
      p[4 * x + 3] = (v >> 24) & 0xFF;
      break;
  }
}

std::uint32_t GdiBitmap::rawValueOf(GdiColorRef color) const {
  const int r = gdiRed(color), g = gdiGreen(color), b = gdiBlue(color);
  switch (m_bpp) {
    // Five bits a channel, red highest: 255, 128, 0 becomes 31, 16, 0 and so 0x7E00.
    case 16: return static_cast<std::uint32_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    case 24:
    case 32: return static_cast<std::uint32_t>(b | (g << 8) | (r << 16));
    default: break;
  }
  if (color == m_lastColor) return m_lastRaw;
  std::uint32_t best = 0;
  int bestDistance = 1 << 30;
  for (std::uint32_t i = 0; i < m_colors.size(); ++i) {
    const int dr = m_colors[i].red - r, dg = m_colors[i].green - g, db = m_colors[i].blue - b;
    const int d = dr * dr + dg * dg + db * db;
    // The strict comparison lets the lowest index win a tie. The starting distance exceeds the
    // largest possible, 3 * 255 * 255 = 195075, so the first entry is taken at once.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  m_lastColor = color;
  m_lastRaw = best;
  return best;
}

std::uint32_t GdiBitmap::setColorTable(std::uint32_t start, const GdiRgbQuad* colors, std::uint32_t count) {
  if (!m_dibSection || m_bpp > 8 || !colors || start >= m_colors.size()) return 0;
  const std::uint32_t n = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(m_colors.size()) - start);
  for (std::uint32_t i = 0; i < n; ++i) {
    m_colors[start + i] = colors[i];
    m_colors[start + i].reserved = 0;
  }
  // The nearest-entry answer kept for the last colour may name another entry now.
  m_lastColor = 0xFFFFFFFF;
  return n;
}

GdiColorRef GdiBitmap::colorOfRaw(std::uint32_t raw) const {
  switch (m_bpp) {
    case 16: {
      // Repeating the top bits fills the low ones, so 31 gives 255 and 16 gives 132; a plain shift
      // would stop at 248.
      auto expand = [](std::uint32_t v) { return static_cast<int>((v << 3) | (v >> 2)); };
      return gdiRgb(expand((raw >> 10) & 31), expand((raw >> 5) & 31), expand(raw & 31));
    }
    case 24:
    case 32: return gdiRgb((raw >> 16) & 0xFF, (raw >> 8) & 0xFF, raw & 0xFF);
    default: break;
  }
  if (raw >= m_colors.size()) return 0;
  return gdiRgb(m_colors[raw].red, m_colors[raw].green, m_colors[raw].blue);
}

GdiColorRef GdiBitmap::pixel(std::int32_t x, std::int32_t y) const { return colorOfRaw(rawPixel(x, y)); }

void GdiBitmap::setPixel(std::int32_t x, std::int32_t y, GdiColorRef color) { setRawPixel(x, y, rawValueOf(color)); }

void GdiBitmap::fillSpan(std::int32_t y, std::int32_t x0, std::int32_t x1, GdiColorRef color) {
  if (x0 >= x1) return;
  const std::uint32_t raw = rawValueOf(color);
  // fillRawSpan() writes 32-bit rows without looking at the uniform state, so that state is
  // settled here first.
  if (m_uniform) {
    if (raw == m_uniformRaw) return;
    realize();
  }
  fillRawSpan(y, x0, x1, raw);
}

void GdiBitmap::fillRawSpan(std::int32_t y, std::int32_t x0, std::int32_t x1, std::uint32_t raw) {
  if (m_bpp == 32) {
    // Whole words at once: clearing a picture-sized buffer is most of what it is asked.
    std::uint8_t* row = m_bits.get() + static_cast<std::size_t>(m_topDown ? y : m_height - 1 - y) * m_stride;
    // memcpy puts the word down in the machine's byte order, which matches setRawPixel()'s low
    // byte first on little-endian processors.
    for (std::int32_t x = x0; x < x1; ++x) std::memcpy(row + 4 * static_cast<std::size_t>(x), &raw, 4);
    return;
  }
  for (std::int32_t x = x0; x < x1; ++x) setRawPixel(x, y, raw);
}

void GdiBitmap::fillAll(GdiColorRef color) {
  const std::uint32_t raw = rawValueOf(color);
  // A bitmap that is still uniform just takes the new value and no pixel is touched. Once
  // realized, it has all its rows written.
  if (m_uniform) {
    m_uniformRaw = raw;
    return;
  }
  for (std::int32_t y = 0; y < m_height; ++y) fillRawSpan(y, 0, m_width, raw);
}
