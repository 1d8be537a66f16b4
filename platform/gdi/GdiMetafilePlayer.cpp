#include "platform/gdi/GdiMetafilePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/CodePageConv.h"
#include "platform/Turn.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiDC.h"
#include "platform/gdi/GdiFont.h"
#include "platform/gdi/GdiPen.h"
#include "platform/gdi/GdiRaster.h"
#include "platform/gdi/GdiRegion.h"
#include "platform/gdi/GdiWmfRecords.h"

#include <FreeImage.h>

namespace gdi {

namespace {

// Bounds against crafted data: records played, states saved, objects kept.
constexpr std::size_t kMaxRecords = 1u << 20;
constexpr std::size_t kMaxSaved = 1024;
constexpr std::uint32_t kMaxObjects = 0xFFFF;
constexpr std::size_t kMaxFonts = 256;

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::int16_t s16(const std::uint8_t* p) { return static_cast<std::int16_t>(u16(p)); }
std::uint32_t u32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::int32_t s32(const std::uint8_t* p) { return static_cast<std::int32_t>(u32(p)); }
float f32(const std::uint8_t* p) {
  const std::uint32_t bits = u32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return std::isfinite(value) ? value : 0.0f;
}

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;

struct DPoint {
  double x, y;
};

// The metafile's page: map mode, window and viewport, world transform, and the fit of its
// device space into the target rectangle.
struct Page {
  int mode = MM_TEXT;
  double wox = 0, woy = 0, wex = 1, wey = 1;
  double vox = 0, voy = 0, vex = 1, vey = 1;
  GdiXform world;
  // Device pixels per 0.01 mm of the reference device, for the fixed map modes.
  double pxPerHimetricX = 96.0 / 2540.0, pxPerHimetricY = 96.0 / 2540.0;
  double fsx = 1, fsy = 1, fox = 0, foy = 0;

  DPoint map(double x, double y) const {
    const double wx = x * world.eM11 + y * world.eM21 + world.eDx;
    const double wy = x * world.eM12 + y * world.eM22 + world.eDy;
    double sx = 1, sy = 1;
    switch (mode) {
      case 2:
        sx = 10 * pxPerHimetricX;
        sy = -10 * pxPerHimetricY;
        break;  // MM_LOMETRIC
      case 3:
        sx = pxPerHimetricX;
        sy = -pxPerHimetricY;
        break;  // MM_HIMETRIC
      case 4:
        sx = 25.4 * pxPerHimetricX;
        sy = -25.4 * pxPerHimetricY;
        break;  // MM_LOENGLISH
      case 5:
        sx = 2.54 * pxPerHimetricX;
        sy = -2.54 * pxPerHimetricY;
        break;  // MM_HIENGLISH
      case 6:
        sx = 2540.0 / 1440 * pxPerHimetricX;
        sy = -2540.0 / 1440 * pxPerHimetricY;
        break;  // MM_TWIPS
      case MM_ISOTROPIC:
      case MM_ANISOTROPIC: {
        sx = vex / wex;
        sy = vey / wey;
        if (mode == MM_ISOTROPIC) {
          const double s = std::min(std::abs(sx), std::abs(sy));
          sx = sx < 0 ? -s : s;
          sy = sy < 0 ? -s : s;
        }
        break;
      }
      default: break;
    }
    const double dx = (wx - wox) * sx + vox, dy = (wy - woy) * sy + voy;
    return DPoint{dx * fsx + fox, dy * fsy + foy};
  }
  // Target pixels per logical unit along each axis.
  double scaleX() const {
    const DPoint o = map(0, 0), e = map(1, 0);
    return std::hypot(e.x - o.x, e.y - o.y);
  }
  double scaleY() const {
    const DPoint o = map(0, 0), e = map(0, 1);
    return std::hypot(e.x - o.x, e.y - o.y);
  }
};

GdiPoint pixel(const DPoint& d) {
  return GdiPoint{static_cast<std::int32_t>(std::lround(std::clamp(d.x, -1e8, 1e8))),
                  static_cast<std::int32_t>(std::lround(std::clamp(d.y, -1e8, 1e8)))};
}

// An object as the metafile made it; pens and fonts are realised when selected, under the page
// of that moment, since their sizes are logical.
struct Object {
  enum class Kind { kNone, kPen, kBrush, kFont, kRegion, kPalette, kOther } kind = Kind::kNone;
  GdiLogPen pen;
  std::vector<GdiRect> rects;  // a region's rectangles, logical
  std::vector<GdiColorRef> palette;
  std::shared_ptr<GdiBrush> brush;
  GdiLogFont font;
};

// A DIB inside a record: its info header and colour table, and where its bits are.
struct Dib {
  GdiBitmapInfo32 info;
  const std::uint8_t* bits = nullptr;
  std::size_t bitsSize = 0;
};

// Reads a BITMAPINFO of `infoSize` bytes; the bits are given apart (EMF) or follow the table
// (WMF, bits == nullptr).
bool readDib(const std::uint8_t* p, std::size_t infoSize, const std::uint8_t* bits, std::size_t bitsSize,
             std::uint32_t usage, Dib& out) {
  if (infoSize < 40) return false;
  const std::uint32_t headerSize = u32(p);
  if (headerSize < 40 || headerSize > infoSize) return false;
  GdiBitmapInfoHeader& h = out.info.header;
  h.size = 40;
  h.width = s32(p + 4);
  h.height = s32(p + 8);
  h.planes = u16(p + 12);
  h.bitCount = u16(p + 14);
  h.compression = u32(p + 16);
  h.sizeImage = u32(p + 20);
  h.clrUsed = u32(p + 32);
  if (h.compression != 0 || h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return false;
  std::uint64_t colors = h.clrUsed;
  if (colors == 0 && h.bitCount <= 8) colors = 1u << h.bitCount;
  if (h.bitCount <= 8 && colors > (1u << h.bitCount)) colors = 1u << h.bitCount;
  const std::uint64_t entry = usage == DIB_PAL_COLORS ? 2 : 4;
  if (colors > 256 || headerSize + colors * entry > infoSize) return false;
  out.info.colors.clear();
  if (h.bitCount <= 8) {
    for (std::uint64_t i = 0; i < colors; ++i) {
      const std::uint8_t* q = p + headerSize + i * entry;
      GdiRgbQuad quad;
      if (entry == 2) {
        quad.blue = q[0];
        quad.green = q[1];
      } else {
        quad.blue = q[0];
        quad.green = q[1];
        quad.red = q[2];
      }
      out.info.colors.push_back(quad);
    }
  }
  if (bits) {
    out.bits = bits;
    out.bitsSize = bitsSize;
  } else {
    const std::size_t used = headerSize + static_cast<std::size_t>(colors * entry);
    out.bits = p + used;
    out.bitsSize = infoSize - used;
  }
  return true;
}

// A pattern brush of a DIB; null for a DIB too large for a pattern or whose bits fall short.
std::shared_ptr<GdiBrush> patternBrush(const Dib& d, std::uint32_t usage) {
  const GdiBitmapInfoHeader& h = d.info.header;
  const std::int64_t rows = h.height < 0 ? -std::int64_t(h.height) : h.height;
  if (h.width > 1024 || rows > 1024) return nullptr;
  const std::uint64_t stride = (std::uint64_t(h.width) * h.bitCount + 31) / 32 * 4;
  if (stride * std::uint64_t(rows) > d.bitsSize) return nullptr;
  std::shared_ptr<GdiBitmap> bitmap = GdiBitmap::createDIBSection(nullptr, d.info, usage);
  if (!bitmap || std::uint64_t(bitmap->stride()) * bitmap->height() > d.bitsSize) return nullptr;
  std::memcpy(bitmap->bits(), d.bits, std::size_t(bitmap->stride()) * std::size_t(bitmap->height()));
  return GdiBrush::createPattern(bitmap);
}

// The colours of the default palette (the stock one a context starts with).
const GdiColorRef kDefaultPalette[20] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
                                         0xC0C0C0, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF,
                                         0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// Palette entries as a logical palette stores them: red, green, blue, flags.
std::vector<GdiColorRef> paletteEntries(const std::uint8_t* p, std::size_t count) {
  std::vector<GdiColorRef> out(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = gdiRgb(p[4 * i], p[4 * i + 1], p[4 * i + 2]);
  return out;
}

// The pattern of an old device bitmap (a Windows metafile's pattern brush): its 14-byte header
// (type, width, height, bytes a row, planes, bits a pixel, a pointer), 18 reserved bytes, then
// the rows top down. Monochrome patterns draw their 0 bits in `ink`, 1 bits in `paper`. Null
// for a form that is not a monochrome, 24- or 32-bit bitmap or whose rows fall short.
std::shared_ptr<GdiBrush> deviceBitmapPattern(const std::uint8_t* p, std::size_t n, GdiColorRef ink, GdiColorRef paper);

std::shared_ptr<GdiBrush> nullBrush() { return GdiBrush::createIndirect(GdiLogBrush{BS_NULL, 0, 0}); }

std::shared_ptr<GdiBrush> patternBrush(const Dib& d, std::uint32_t usage);

std::shared_ptr<GdiBrush> deviceBitmapPattern(const std::uint8_t* p, std::size_t n, GdiColorRef ink,
                                              GdiColorRef paper) {
  if (n < 32) return nullptr;
  const std::int32_t width = s16(p + 2), height = s16(p + 4), rowBytes = s16(p + 6);
  const std::uint8_t planes = p[8], bits = p[9];
  if (width <= 0 || height <= 0 || width > 1024 || height > 1024 || planes != 1) return nullptr;
  if (bits != 1 && bits != 24 && bits != 32) return nullptr;
  const std::size_t used = (std::size_t(width) * bits + 7) / 8;
  if (rowBytes <= 0 || std::size_t(rowBytes) < used || std::size_t(rowBytes) * std::size_t(height) > n - 32)
    return nullptr;
  const std::size_t stride = (std::size_t(width) * bits + 31) / 32 * 4;
  std::vector<std::uint8_t> rows(stride * std::size_t(height), 0);
  for (std::int32_t y = 0; y < height; ++y)
    std::memcpy(rows.data() + stride * y, p + 32 + std::size_t(rowBytes) * y, used);
  Dib d;
  GdiBitmapInfoHeader& h = d.info.header;
  h.width = width;
  h.height = -height;  // the rows are top down
  h.planes = 1;
  h.bitCount = bits;
  if (bits == 1)
    for (const GdiColorRef c : {ink, paper})
      d.info.colors.push_back(GdiRgbQuad{std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), 0});
  d.bits = rows.data();
  d.bitsSize = rows.size();
  return patternBrush(d, DIB_RGB_COLORS);
}

class Player {
 public:
  Player(GdiDC& dc, const GdiRect& rect) : m_dc(dc), m_rect(rect) {}

  void begin() {
    m_saved = m_dc.saveDC();
    m_dc.setMapMode(MM_TEXT);
    m_outerClip = m_dc.clip();
    clipToRect();
  }
  void end() { m_dc.restoreDC(m_saved); }

  Page page;

  void save() {
    if (m_stack.size() >= kMaxSaved) return;
    m_stack.push_back(page);
    m_dc.saveDC();
  }
  void restore(std::int32_t level) {
    // Negative: that many back from the newest; positive: the state of that level.
    std::size_t keep;
    if (level < 0) {
      const std::size_t back = static_cast<std::size_t>(-static_cast<std::int64_t>(level));
      if (back > m_stack.size()) return;
      keep = m_stack.size() - back;
    } else {
      if (level == 0 || static_cast<std::size_t>(level) > m_stack.size()) return;
      keep = static_cast<std::size_t>(level) - 1;
    }
    const std::size_t popped = m_stack.size() - keep;
    page = m_stack[keep];
    m_stack.resize(keep);
    m_dc.restoreDC(-static_cast<int>(popped));
  }

  // ---- Objects ----
  void put(std::uint32_t index, Object object) {
    if (index > kMaxObjects) return;
    if (m_objects.size() <= index) m_objects.resize(index + 1);
    m_objects[index] = std::move(object);
  }
  // The lowest free slot, as Windows metafiles number their objects.
  void add(Object object) {
    for (Object& slot : m_objects)
      if (slot.kind == Object::Kind::kNone) {
        slot = std::move(object);
        return;
      }
    if (m_objects.size() <= kMaxObjects) m_objects.push_back(std::move(object));
  }
  void remove(std::uint32_t index) {
    if (index < m_objects.size()) m_objects[index] = Object{};
  }
  const Object* object(std::uint32_t index) const {
    return index < m_objects.size() && m_objects[index].kind != Object::Kind::kNone ? &m_objects[index] : nullptr;
  }
  void select(const Object& o) {
    switch (o.kind) {
      case Object::Kind::kPen: selectPen(o.pen); break;
      case Object::Kind::kBrush:
        if (o.brush) m_dc.selectObject(o.brush);
        break;
      case Object::Kind::kFont: selectFont(o.font); break;
      default: break;
    }
  }
  // ---- Palettes ----
  // The colour of an entry of the selected palette (the default one when none is); an index past
  // its end takes the first entry.
  GdiColorRef paletteColor(std::uint32_t index) const {
    const Object* o = object(m_palette);
    if (m_palette != kNoPalette && o && o->kind == Object::Kind::kPalette) {
      if (o->palette.empty()) return 0;
      return o->palette[index < o->palette.size() ? index : 0];
    }
    return kDefaultPalette[index < 20 ? index : 0];
  }
  // A colour reference as stored: an RGB value, or a palette index when its high byte is 1.
  GdiColorRef colour(const std::uint8_t* p) const {
    return p[3] == 1 ? paletteColor(u16(p)) : gdiRgb(p[0], p[1], p[2]);
  }
  void selectPalette(std::uint32_t index) { m_palette = index; }
  void selectDefaultPalette() { m_palette = kNoPalette; }
  // Entries set into the selected palette object, or into the one named.
  void setPaletteEntries(std::uint32_t start, const std::vector<GdiColorRef>& entries) {
    if (m_palette != kNoPalette) setPaletteEntriesOf(m_palette, start, entries);
  }
  void setPaletteEntriesOf(std::uint32_t index, std::uint32_t start, const std::vector<GdiColorRef>& entries) {
    if (index >= m_objects.size()) return;
    Object& o = m_objects[index];
    if (o.kind != Object::Kind::kPalette || start >= o.palette.size()) return;
    for (std::size_t i = 0; i < entries.size() && start + i < o.palette.size(); ++i) o.palette[start + i] = entries[i];
  }
  // A colour table of palette indices becomes the colours they stand for; the usage to draw with.
  std::uint32_t resolveColors(Dib& d, std::uint32_t usage) const {
    if (usage != DIB_PAL_COLORS) return usage;
    for (GdiRgbQuad& q : d.info.colors) {
      const GdiColorRef c = paletteColor(q.blue | (std::uint32_t(q.green) << 8));
      q = GdiRgbQuad{std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), 0};
    }
    return DIB_RGB_COLORS;
  }

  // The stock brushes; null for another stock object.
  static std::shared_ptr<GdiBrush> stockBrush(std::uint32_t which) {
    static const GdiColorRef greys[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0};
    if (which < 5) return GdiBrush::createSolid(greys[which]);
    if (which == 5) return GdiBrush::createIndirect(GdiLogBrush{BS_NULL, 0, 0});
    return nullptr;
  }
  void selectStock(std::uint32_t which) {
    switch (which) {
      case 0: m_dc.selectObject(GdiBrush::createSolid(0xFFFFFF)); break;
      case 1: m_dc.selectObject(GdiBrush::createSolid(0xC0C0C0)); break;
      case 2: m_dc.selectObject(GdiBrush::createSolid(0x808080)); break;
      case 3: m_dc.selectObject(GdiBrush::createSolid(0x404040)); break;
      case 4: m_dc.selectObject(GdiBrush::createSolid(0)); break;
      case 5: m_dc.selectObject(GdiBrush::createIndirect(GdiLogBrush{BS_NULL, 0, 0})); break;
      case 6: m_dc.selectObject(GdiPen::create(PS_SOLID, 0, 0xFFFFFF)); break;
      case 7: m_dc.selectObject(GdiPen::create(PS_SOLID, 0, 0)); break;
      case 8: m_dc.selectObject(GdiPen::create(PS_NULL, 0, 0)); break;
      default:
        if (which >= 10 && which <= 17) {
          GdiLogFont font;
          font.height = -13;
          selectFont(font, false);
        }
        break;
    }
  }

  // ---- Drawing, in logical units of the metafile ----
  GdiPoint at(double x, double y) const { return pixel(page.map(x, y)); }
  void moveTo(double x, double y) {
    const GdiPoint p = at(x, y);
    m_dc.moveToEx(p.x, p.y, nullptr);
    m_current = {x, y};
  }
  void lineTo(double x, double y) {
    const GdiPoint p = at(x, y);
    m_dc.lineTo(p.x, p.y);
    m_current = {x, y};
  }
  void polyline(const std::vector<DPoint>& points) {
    std::vector<GdiPoint> out;
    out.reserve(points.size());
    for (const DPoint& q : points) out.push_back(at(q.x, q.y));
    if (out.size() >= 2) m_dc.polyline(out.data(), static_cast<int>(out.size()));
  }
  void polyPolygon(const std::vector<DPoint>& points, const std::vector<int>& counts) {
    std::vector<GdiPoint> out;
    out.reserve(points.size());
    for (const DPoint& q : points) out.push_back(at(q.x, q.y));
    if (!counts.empty()) m_dc.polyPolygon(out.data(), counts.data(), static_cast<int>(counts.size()));
  }
  void polygon(const std::vector<DPoint>& points) {
    if (points.size() >= 2) polyPolygon(points, {static_cast<int>(points.size())});
  }
  // Lines on from the current position, through Bezier pieces when `bezier`.
  void polyTo(const std::vector<DPoint>& points, bool bezier) {
    std::vector<DPoint> line{m_current};
    if (bezier) {
      for (std::size_t i = 0; i + 2 < points.size(); i += 3)
        bezierInto(line, line.back(), points[i], points[i + 1], points[i + 2]);
    } else {
      line.insert(line.end(), points.begin(), points.end());
    }
    if (line.size() < 2) return;
    polyline(line);
    moveTo(line.back().x, line.back().y);
  }
  void polyBezier(const std::vector<DPoint>& points) {
    if (points.empty()) return;
    std::vector<DPoint> line{points[0]};
    for (std::size_t i = 1; i + 2 < points.size(); i += 3)
      bezierInto(line, line.back(), points[i], points[i + 1], points[i + 2]);
    polyline(line);
  }
  void rectangle(double l, double t, double r, double b) {
    const GdiPoint a = at(l, t), c = at(r, b);
    m_dc.rectangle(std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y));
  }
  void roundRect(double l, double t, double r, double b, double w, double h) {
    const double rx = std::min(std::abs(w) / 2, std::abs(r - l) / 2),
                 ry = std::min(std::abs(h) / 2, std::abs(b - t) / 2);
    const double x0 = std::min(l, r), x1 = std::max(l, r), y0 = std::min(t, b), y1 = std::max(t, b);
    std::vector<DPoint> outline;
    const int steps = segments(std::max(rx, ry) / 2);
    const DPoint centres[4] = {{x1 - rx, y0 + ry}, {x0 + rx, y0 + ry}, {x0 + rx, y1 - ry}, {x1 - rx, y1 - ry}};
    for (int corner = 0; corner < 4; ++corner)
      for (int i = 0; i <= steps; ++i) {
        const double a = (corner + double(i) / steps) * std::numbers::pi / 2;
        outline.push_back({centres[corner].x + rx * std::cos(a), centres[corner].y - ry * std::sin(a)});
      }
    polygon(outline);
  }
  // Arcs run counterclockwise as seen on the page, from the ray through the start point to the
  // ray through the end point. kind: 0 arc, 1 chord, 2 pie, 3 arc that moves the position.
  void arc(double l, double t, double r, double b, double xs, double ys, double xe, double ye, int kind) {
    const DPoint a = page.map(l, t), c = page.map(r, b), s = page.map(xs, ys), e = page.map(xe, ye);
    const double cx = (a.x + c.x) / 2, cy = (a.y + c.y) / 2, rx = std::abs(c.x - a.x) / 2, ry = std::abs(c.y - a.y) / 2;
    double a0 = std::atan2(-(s.y - cy), s.x - cx), a1 = std::atan2(-(e.y - cy), e.x - cx);
    if (a1 <= a0) a1 += kTurn;
    const int steps = std::max(2, static_cast<int>(segments(std::max(rx, ry)) * (a1 - a0) / kTurn));
    std::vector<GdiPoint> out;
    if (kind == 3) out.push_back(at(m_current.x, m_current.y));
    for (int i = 0; i <= steps; ++i) {
      const double angle = a0 + (a1 - a0) * i / steps;
      out.push_back(pixel(DPoint{cx + rx * std::cos(angle), cy - ry * std::sin(angle)}));
    }
    if (kind == 2) out.push_back(pixel(DPoint{cx, cy}));
    if (kind == 1 || kind == 2) {
      m_dc.polygon(out.data(), static_cast<int>(out.size()));
    } else {
      m_dc.polyline(out.data(), static_cast<int>(out.size()));
    }
    if (kind == 3) {
      m_dc.moveToEx(out.back().x, out.back().y, nullptr);
      // The position in logical units: good enough through the inverse of the end point's ray.
      m_current = {xe, ye};
    }
  }
  void ellipse(double l, double t, double r, double b) {
    const DPoint a = page.map(l, t), c = page.map(r, b);
    const double cx = (a.x + c.x) / 2, cy = (a.y + c.y) / 2, rx = std::abs(c.x - a.x) / 2, ry = std::abs(c.y - a.y) / 2;
    const int steps = segments(std::max(rx, ry));
    std::vector<GdiPoint> out;
    for (int i = 0; i < steps; ++i) {
      const double angle = kTurn * i / steps;
      out.push_back(pixel(DPoint{cx + rx * std::cos(angle), cy - ry * std::sin(angle)}));
    }
    m_dc.polygon(out.data(), static_cast<int>(out.size()));
  }
  // A region's rectangles filled with a brush.
  void fillRegion(const std::vector<GdiRect>& rects, const std::shared_ptr<GdiBrush>& brush) {
    if (!brush || rects.empty()) return;
    std::vector<std::vector<GdiRegion::Point>> polys;
    for (const GdiRect& r : rects) {
      const DPoint a = page.map(r.left, r.top), c = page.map(r.right, r.bottom);
      polys.push_back({{a.x, a.y}, {c.x, a.y}, {c.x, c.y}, {a.x, c.y}});
    }
    if (auto region = GdiRegion::createPolygons(std::move(polys), ALTERNATE)) m_dc.fillRgn(region, brush);
  }
  // The border of a region, w by h logical units wide, inside it: the pixels of the region that
  // are not in it once it is moved by w or h each way.
  void frameRegion(const std::vector<GdiRect>& rects, const std::shared_ptr<GdiBrush>& brush, double w, double h) {
    if (!brush || rects.empty() || !std::isfinite(w) || !std::isfinite(h)) return;
    auto region = [&](double dx, double dy) {
      std::vector<std::vector<GdiRegion::Point>> polys;
      for (const GdiRect& r : rects) {
        const DPoint a = page.map(r.left + dx, r.top + dy), c = page.map(r.right + dx, r.bottom + dy);
        polys.push_back({{a.x, a.y}, {c.x, a.y}, {c.x, c.y}, {a.x, c.y}});
      }
      return GdiRegion::createPolygons(std::move(polys), ALTERNATE);
    };
    const std::shared_ptr<GdiRegion> whole = region(0, 0);
    const double shifts[4][2] = {{w, 0}, {-w, 0}, {0, h}, {0, -h}};
    for (const auto& shift : shifts) {
      const int saved = m_dc.saveDC();
      m_dc.extSelectClipRgn(whole, RGN_AND);
      m_dc.extSelectClipRgn(region(shift[0], shift[1]), RGN_DIFF);
      m_dc.fillRgn(whole, brush);
      m_dc.restoreDC(saved);
    }
  }
  // A region's pixels inverted.
  void invertRegion(const std::vector<GdiRect>& rects) {
    if (rects.empty()) return;
    std::vector<GdiPoint> points;
    std::vector<int> counts;
    for (const GdiRect& r : rects) {
      const GdiPoint a = at(r.left, r.top), c = at(r.right, r.bottom);
      points.insert(points.end(), {a, {c.x, a.y}, c, {a.x, c.y}});
      counts.push_back(4);
    }
    const int saved = m_dc.saveDC();
    m_dc.selectObject(GdiPen::create(PS_NULL, 0, 0));
    m_dc.selectObject(GdiBrush::createSolid(0));
    m_dc.setROP2(R2_NOT);
    m_dc.polyPolygon(points.data(), counts.data(), static_cast<int>(counts.size()));
    m_dc.restoreDC(saved);
  }
  void intersectClip(double l, double t, double r, double b) {
    const GdiPoint a = at(l, t), c = at(r, b);
    m_dc.intersectClipRect(std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y));
  }
  void excludeClip(double l, double t, double r, double b) {
    const GdiPoint a = at(l, t), c = at(r, b);
    m_dc.excludeClipRect(std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y));
  }
  // A region of logical rectangles (a Windows metafile's region object) combined with the clip.
  void clipToLogicalRects(const std::vector<GdiRect>& rects, int mode) {
    std::vector<std::vector<GdiRegion::Point>> polys;
    for (const GdiRect& r : rects) {
      const GdiPoint a = at(r.left, r.top), c = at(r.right, r.bottom);
      polys.push_back({{double(a.x), double(a.y)},
                       {double(c.x), double(a.y)},
                       {double(c.x), double(c.y)},
                       {double(a.x), double(c.y)}});
    }
    combineClip(std::move(polys), mode);
  }
  // The clip made of rectangles in the metafile's device pixels (before the fit), in place of the
  // clip or intersected with it.
  void clipToDeviceRects(const std::vector<GdiRect>& rects, int mode) {
    auto fitted = [&](double x, double y) { return pixel(DPoint{x * page.fsx + page.fox, y * page.fsy + page.foy}); };
    std::vector<std::vector<GdiRegion::Point>> polys;
    for (const GdiRect& r : rects) {
      const GdiPoint a = fitted(r.left, r.top), c = fitted(r.right, r.bottom);
      polys.push_back({{double(a.x), double(a.y)},
                       {double(c.x), double(a.y)},
                       {double(c.x), double(c.y)},
                       {double(a.x), double(c.y)}});
    }
    combineClip(std::move(polys), mode);
  }
  // Polygons in target pixels combined with the clip by an RGN_ mode, or kClipComplement (the
  // region less the clip); a new clip stays inside the target rectangle and the clip the caller
  // gave.
  static constexpr int kClipComplement = 6;
  void combineClip(std::vector<std::vector<GdiRegion::Point>> polys, int mode) {
    std::shared_ptr<GdiRegion> region = GdiRegion::createPolygons(std::move(polys), ALTERNATE);
    if (mode == RGN_COPY) {
      m_dc.selectClipRgn(region);
      clipToRect();
    } else if (mode == RGN_AND || mode == RGN_DIFF) {
      m_dc.extSelectClipRgn(region, mode);
    } else if (mode == RGN_OR || mode == RGN_XOR || mode == kClipComplement) {
      // Within the target rectangle, which the clip never leaves: (clip ^ region) & region is
      // the region less the clip.
      const GdiRect frame{std::min(m_rect.left, m_rect.right), std::min(m_rect.top, m_rect.bottom),
                          std::max(m_rect.left, m_rect.right), std::max(m_rect.top, m_rect.bottom)};
      m_dc.combineClip(region, mode == kClipComplement ? RGN_XOR : mode, frame);
      if (mode == kClipComplement) m_dc.extSelectClipRgn(region, RGN_AND);
      stayInside();
    }
  }
  // After a union or exclusive-or: the clip back inside the target rectangle and the caller's clip.
  void stayInside() {
    clipToRect();
    for (const auto& outer : m_outerClip)
      m_dc.extSelectClipRgn(GdiRegion::createPolygons(outer->polygons(), outer->fillMode()), RGN_AND);
  }
  // The path closed last combined with the clip; a union or exclusive-or stays inside the target
  // rectangle and the caller's clip.
  void selectClipPath(int mode) {
    if (m_dc.selectClipPath(mode) && (mode == RGN_OR || mode == RGN_XOR)) stayInside();
  }
  void resetClip() {
    m_dc.selectClipRgn(nullptr);
    clipToRect();
  }
  void text(double x, double y, std::uint32_t options, const double* rect, const std::u16string& chars,
            const std::vector<double>* dx) {
    // An empty text with an opaque box still fills the box (cell backgrounds are drawn so).
    if (chars.empty() && !(rect && (options & ETO_OPAQUE))) return;
    GdiPoint p = at(x, y);
    const std::uint32_t align = m_dc.textAlign();
    if (align & TA_UPDATECP) p = at(m_current.x, m_current.y);
    GdiRect box;
    if (rect) {
      const GdiPoint a = at(rect[0], rect[1]), c = at(rect[2], rect[3]);
      box = GdiRect{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
    }
    std::vector<std::int32_t> advances;
    if (dx) {
      const double s = page.scaleX();
      double sum = 0;
      std::int32_t placed = 0;
      for (double d : *dx) {
        sum += d * s;
        const std::int32_t next = static_cast<std::int32_t>(std::lround(std::clamp(sum, -1e8, 1e8)));
        advances.push_back(next - placed);
        placed = next;
      }
    }
    m_dc.setTextAlign(align & ~TA_UPDATECP);
    m_dc.extTextOutW(p.x, p.y, options & (ETO_OPAQUE | ETO_CLIPPED | ETO_GLYPH_INDEX), rect ? &box : nullptr,
                     chars.data(), static_cast<std::uint32_t>(chars.size()),
                     advances.size() == chars.size() ? advances.data() : nullptr);
    m_dc.setTextAlign(align);
  }
  // A DIB stretched over the destination box given in logical units.
  void dib(double x, double y, double w, double h, std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh,
           Dib d, std::uint32_t usage, std::uint32_t rop) {
    const DPoint a = page.map(x, y), c = page.map(x + w, y + h);
    const GdiPoint pa = pixel(a), pc = pixel(c);
    usage = resolveColors(d, usage);
    m_dc.stretchDIBits(pa.x, pa.y, pc.x - pa.x, pc.y - pa.y, sx, sy, sw, sh, d.bits, d.bitsSize, d.info, usage, rop);
  }
  // A bit-block transfer without a source: PATCOPY fills the box, given in logical units, with the
  // selected brush; other operations on the destination alone are not played.
  void patternBox(double x, double y, double w, double h, std::uint32_t rop) {
    if (rop != PATCOPY) return;
    const std::shared_ptr<GdiBrush> brush = m_dc.brush();
    if (!brush) return;
    const GdiPoint a = at(x, y), c = at(x + w, y + h);
    m_dc.fillRect(GdiRect{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)}, brush);
  }
  // Whether the selected font is the face the metafile named, not a stand-in.
  bool fontAsNamed() const { return m_fontAsNamed; }
  // The character set of the font the metafile selected last.
  std::uint8_t charSet() const { return m_charSet; }
  GdiDC& dc() { return m_dc; }
  DPoint current() const { return m_current; }
  const GdiRect& rect() const { return m_rect; }
  // A font whose sizes are pixels already.
  void selectPixelFont(const GdiLogFont& font) { selectFont(font, false); }

 private:
  void clipToRect() {
    m_dc.intersectClipRect(std::min(m_rect.left, m_rect.right), std::min(m_rect.top, m_rect.bottom),
                           std::max(m_rect.left, m_rect.right), std::max(m_rect.top, m_rect.bottom));
  }
  static int segments(double radiusPixels) {
    // Bounded before the cast: a radius of no number or beyond every pixel.
    if (!(radiusPixels * 2 >= 16.0)) return 16;
    return static_cast<int>(std::min(radiusPixels * 2, 720.0));
  }
  static void bezierInto(std::vector<DPoint>& out, DPoint p0, DPoint p1, DPoint p2, DPoint p3) {
    constexpr int kSteps = 16;
    for (int i = 1; i <= kSteps; ++i) {
      const double t = double(i) / kSteps, u = 1 - t;
      out.push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                     u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
    }
  }
  void selectPen(const GdiLogPen& logical) {
    std::uint32_t kind = logical.style & PS_STYLE_MASK;
    const bool userStyle = kind == PS_USERSTYLE && !logical.dashes.empty() && logical.dashes.size() <= 16;
    if (kind > PS_DASHDOTDOT && kind != PS_NULL) kind = PS_SOLID;
    const bool geometric = (logical.style & PS_TYPE_MASK) == PS_GEOMETRIC;
    const double scale = (page.scaleX() + page.scaleY()) / 2;
    // Cosmetic pens are one pixel wide whatever the mapping.
    const std::int32_t width =
        geometric ? static_cast<std::int32_t>(std::lround(std::clamp(logical.width * scale, 0.0, 1e4))) : 0;
    std::shared_ptr<GdiPen> pen;
    if (logical.brush.style == BS_NULL || kind == PS_NULL) {
      pen = GdiPen::create(PS_NULL, 0, 0);
    } else if (userStyle) {
      // The entries of a geometric pen are logical lengths; a cosmetic pen's are pixels.
      std::vector<std::uint32_t> dashes;
      for (const std::uint32_t d : logical.dashes)
        dashes.push_back(
            static_cast<std::uint32_t>(std::lround(std::clamp(geometric ? d * scale : double(d), 1.0, 1e4))));
      const std::uint32_t style = geometric
                                      ? PS_GEOMETRIC | (logical.style & (PS_ENDCAP_MASK | PS_JOIN_MASK)) | PS_USERSTYLE
                                      : PS_COSMETIC | PS_USERSTYLE;
      pen = GdiPen::createExtended(style, geometric ? static_cast<std::uint32_t>(std::max(width, 1)) : 1,
                                   GdiLogBrush{BS_SOLID, logical.brush.color, 0},
                                   static_cast<std::uint32_t>(dashes.size()), dashes.data());
    } else if (width > 1) {
      const std::uint32_t style = PS_GEOMETRIC | (logical.style & (PS_ENDCAP_MASK | PS_JOIN_MASK)) | kind;
      pen = GdiPen::createExtended(style, static_cast<std::uint32_t>(width),
                                   GdiLogBrush{BS_SOLID, logical.brush.color, 0}, 0, nullptr);
    }
    if (!pen) pen = GdiPen::create(kind, width > 1 ? width : 0, logical.brush.color);
    if (pen) m_dc.selectObject(pen);
  }
  void selectFont(GdiLogFont font, bool scaled = true) {
    m_charSet = font.charSet;
    if (scaled) {
      const double sy = page.scaleY(), sx = page.scaleX();
      font.height = static_cast<std::int32_t>(std::lround(std::clamp(font.height * sy, -1e5, 1e5)));
      font.width = static_cast<std::int32_t>(std::lround(std::clamp(font.width * sx, -1e5, 1e5)));
      if (font.height == 0) font.height = -1;
    }
    // Fonts are matched once per playing: metafiles select the same few fonts over and over.
    std::u16string key(font.faceName, std::find(std::begin(font.faceName), std::end(font.faceName), u'\0'));
    for (std::int32_t v : {font.height, font.width, font.escapement, font.orientation, font.weight})
      key += {u'|', static_cast<char16_t>(v & 0xFFFF), static_cast<char16_t>((v >> 16) & 0xFFFF)};
    key += {font.italic, font.underline, font.strikeOut, font.charSet};
    if (const auto known = m_fonts.find(key); known != m_fonts.end()) {
      m_fontAsNamed = known->second.second;
      if (known->second.first) m_dc.selectObject(known->second.first);
      return;
    }
    // A face that is not installed falls back to a common sans face, as the font mapper would,
    // rather than drawing no text.
    std::shared_ptr<GdiFont> made = GdiFont::createIndirect(font);
    m_fontAsNamed = made != nullptr;
    for (const char16_t* fallback : {u"Arial", u"Liberation Sans", u"DejaVu Sans"}) {
      if (made) break;
      std::fill(std::begin(font.faceName), std::end(font.faceName), u'\0');
      std::copy(fallback, fallback + std::char_traits<char16_t>::length(fallback), font.faceName);
      font.charSet = DEFAULT_CHARSET;
      made = GdiFont::createIndirect(font);
    }
    if (m_fonts.size() < kMaxFonts) m_fonts.emplace(std::move(key), std::make_pair(made, m_fontAsNamed));
    if (made) m_dc.selectObject(made);
  }

  static constexpr std::uint32_t kNoPalette = 0xFFFFFFFFu;
  GdiDC& m_dc;
  GdiRect m_rect;
  std::uint32_t m_palette = kNoPalette;
  int m_saved = 0;
  std::vector<Page> m_stack;
  std::vector<std::shared_ptr<const GdiRegion>> m_outerClip;  // the caller's, kept through unions
  std::vector<Object> m_objects;
  DPoint m_current{0, 0};
  bool m_fontAsNamed = false;
  std::uint8_t m_charSet = 0;
  std::map<std::u16string, std::pair<std::shared_ptr<GdiFont>, bool>> m_fonts;
};

// The code page of a font's character set (0: the process ANSI code page); -1 for the symbol set,
// whose bytes are the glyphs themselves.
int codePageOfCharSet(std::uint8_t charSet) {
  switch (charSet) {
    case 2: return -1;  // SYMBOL_CHARSET
    case 77: return 10000;  // MAC_CHARSET
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;  // OEM_CHARSET
    default: return 0;
  }
}

// 8-bit text of a Windows metafile in the code page of the selected font's character set;
// byte for byte where the code page does not convert it.
std::u16string byteText(const std::uint8_t* p, std::size_t n, std::uint8_t charSet) {
  n = static_cast<std::size_t>(std::find(p, p + n, std::uint8_t(0)) - p);
  if (n == 0) return {};
  const int codePage = codePageOfCharSet(charSet);
  if (codePage >= 0 && n <= 0x7FFF) {
    std::u16string out(n, u'\0');
    const int made = multiByteToWide(codePage, reinterpret_cast<const char*>(p), static_cast<int>(n), out.data(),
                                     static_cast<int>(out.size()));
    if (made > 0) {
      out.resize(static_cast<std::size_t>(made));
      return out;
    }
  }
  std::u16string out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<char16_t>(p[i]));
  return out;
}

GdiLogFont wmfFont(const std::uint8_t* p, std::size_t n) {
  GdiLogFont f;
  f.height = s16(p);
  f.width = s16(p + 2);
  f.escapement = s16(p + 4);
  f.orientation = s16(p + 6);
  f.weight = s16(p + 8);
  f.italic = p[10];
  f.underline = p[11];
  f.strikeOut = p[12];
  f.charSet = p[13];
  for (std::size_t i = 0; i < 31 && 18 + i < n && p[18 + i]; ++i) f.faceName[i] = p[18 + i];
  return f;
}

// ---- Windows metafiles ----

// The destination box of a bit-block record written without a source, whose size is that of its
// parameters alone: the raster operation, then (stretching forms) the source height and width,
// the source y and x, a reserved word, and the destination height, width, y and x.
struct SourceFreeBox {
  double x, y, w, h;
};
std::optional<SourceFreeBox> sourceFreeBox(std::uint16_t fn, const std::uint8_t* p, std::size_t n) {
  if (n != ((fn >> 8) + 3u) * 2 - 6) return std::nullopt;
  const bool stretch = fn == 0x0B23 || fn == 0x0B41;
  const std::size_t at = stretch ? 14 : 10;
  if (n < at + 8) return std::nullopt;
  return SourceFreeBox{double(s16(p + at + 6)), double(s16(p + at + 4)), double(s16(p + at + 2)), double(s16(p + at))};
}

bool playWmf(Player& player, const std::uint8_t* b, std::size_t size, const GdiRect* window) {
  WmfRecordReader reader(b, size, kMaxRecords);
  if (!reader.headerOk()) return false;
  Page& page = player.page;
  if (window && window->right != window->left && window->bottom != window->top) {
    page.wox = window->left;
    page.woy = window->top;
    page.wex = window->right - window->left;
    page.wey = window->bottom - window->top;
  }
  // Colours may name entries of the selected palette.
  auto color = [&player](const std::uint8_t* q) { return player.colour(q); };
  for (WmfRecord record;;) {
    const WmfRecordReader::Step step = reader.next(record);
    if (step == WmfRecordReader::Step::kDamaged) return false;
    if (step == WmfRecordReader::Step::kEnd) return true;
    const std::uint16_t fn = record.function;
    const std::uint8_t* p = record.params;
    const std::size_t n = record.size;
    auto need = [&record](std::size_t bytes) { return record.holds(bytes); };
    auto points = [&](const std::uint8_t* q, std::size_t k) {
      std::vector<DPoint> out(k);
      for (std::size_t i = 0; i < k; ++i) {
        const GdiPoint point = wmfPoint(q + 4 * i);
        out[i] = DPoint{double(point.x), double(point.y)};
      }
      return out;
    };
    GdiDC& dc = player.dc();
    switch (fn) {
      case 0x0201:
        if (need(4)) dc.setBkColor(color(p));
        break;
      case 0x0102:
        if (need(2)) dc.setBkMode(u16(p));
        break;
      case 0x0103:
        if (need(2) && u16(p) >= MM_TEXT && u16(p) <= MM_ANISOTROPIC) page.mode = u16(p);
        break;
      case 0x0104:
        if (need(2)) dc.setROP2(u16(p));
        break;
      case 0x0106:
        if (need(2)) dc.setPolyFillMode(u16(p));
        break;
      case 0x0107:
        if (need(2)) dc.setStretchBltMode(u16(p));
        break;
      case 0x0209:
        if (need(4)) dc.setTextColor(color(p));
        break;
      case 0x012E:
        if (need(2)) dc.setTextAlign(u16(p));
        break;
      case 0x020B:
        if (need(4)) {
          page.wox = s16(p + 2);
          page.woy = s16(p);
        }
        break;
      case 0x020C:
        if (need(4) && s16(p) != 0 && s16(p + 2) != 0) {
          page.wex = s16(p + 2);
          page.wey = s16(p);
        }
        break;
      case 0x020F:
        if (need(4)) {
          page.wox += s16(p + 2);
          page.woy += s16(p);
        }
        break;  // META_OFFSETWINDOWORG
      case 0x0410:  // META_SCALEWINDOWEXT: yDenom, yNum, xDenom, xNum
        if (need(8) && s16(p) != 0 && s16(p + 4) != 0 && s16(p + 2) != 0 && s16(p + 6) != 0) {
          page.wex = page.wex * s16(p + 6) / s16(p + 4);
          page.wey = page.wey * s16(p + 2) / s16(p);
        }
        break;
      // The viewport is the target rectangle's: records that would move it are left out.
      case 0x020D:
      case 0x020E:
      case 0x0211:
      case 0x0412: break;
      case 0x001E: player.save(); break;
      case 0x0127:
        if (need(2)) player.restore(s16(p));
        break;
      case 0x0214:
        if (need(4)) player.moveTo(s16(p + 2), s16(p));
        break;
      case 0x0213:
        if (need(4)) player.lineTo(s16(p + 2), s16(p));
        break;
      case 0x0416:
        if (need(8)) player.intersectClip(s16(p + 6), s16(p + 4), s16(p + 2), s16(p));
        break;
      case 0x0415:
        if (need(8)) player.excludeClip(s16(p + 6), s16(p + 4), s16(p + 2), s16(p));
        break;
      case 0x012C:  // META_SELECTCLIPREGION
        if (need(2))
          if (const Object* region = player.object(u16(p)); region && region->kind == Object::Kind::kRegion)
            player.clipToLogicalRects(region->rects, RGN_COPY);
        break;
      case 0x041B:
        if (need(8)) player.rectangle(s16(p + 6), s16(p + 4), s16(p + 2), s16(p));
        break;
      case 0x0418:
        if (need(8)) player.ellipse(s16(p + 6), s16(p + 4), s16(p + 2), s16(p));
        break;
      case 0x061C:  // META_ROUNDRECT: height, width, bottom, right, top, left
        if (need(12)) player.roundRect(s16(p + 10), s16(p + 8), s16(p + 6), s16(p + 4), s16(p + 2), s16(p));
        break;
      case 0x0817:  // META_ARC
      case 0x081A:  // META_PIE
      case 0x0830:  // META_CHORD: end y, end x, start y, start x, bottom, right, top, left
        if (need(16))
          player.arc(s16(p + 14), s16(p + 12), s16(p + 10), s16(p + 8), s16(p + 6), s16(p + 4), s16(p + 2), s16(p),
                     fn == 0x0817   ? 0
                     : fn == 0x0830 ? 1
                                    : 2);
        break;
      case 0x041F:
        if (need(8)) {
          const GdiPoint q = player.at(s16(p + 6), s16(p + 4));
          dc.setPixel(q.x, q.y, color(p));
        }
        break;
      case 0x0324:  // META_POLYGON
      case 0x0325: {  // META_POLYLINE
        std::size_t k = 0;
        const std::uint8_t* at = nullptr;
        if (!wmfPointList(record, k, at)) break;
        if (fn == 0x0324)
          player.polygon(points(at, k));
        else
          player.polyline(points(at, k));
        break;
      }
      case 0x0538: {  // META_POLYPOLYGON
        std::vector<int> counts;
        std::size_t total = 0;
        const std::uint8_t* at = nullptr;
        if (!wmfPolyPolygon(record, counts, total, at)) break;
        player.polyPolygon(points(at, total), counts);
        break;
      }
      case 0x0521: {  // META_TEXTOUT: length, text (padded to a word), y, x
        if (!need(2)) break;
        const std::size_t length = std::max<std::int16_t>(0, s16(p));
        const std::size_t padded = (length + 1) & ~std::size_t(1);
        if (!need(2 + padded + 4)) break;
        player.text(s16(p + 2 + padded + 2), s16(p + 2 + padded), 0, nullptr, byteText(p + 2, length, player.charSet()),
                    nullptr);
        break;
      }
      case 0x0A32: {  // META_EXTTEXTOUT: y, x, length, options, [rectangle], text, [advances]
        if (!need(8)) break;
        const std::size_t length = std::max<std::int16_t>(0, s16(p + 4));
        const std::uint16_t options = u16(p + 6) & ~ETO_GLYPH_INDEX;  // glyph numbers of a font not at hand
        std::size_t textAt = 8;
        double box[4];
        const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
        if (hasRect) {
          if (!need(16)) break;
          box[0] = s16(p + 8);
          box[1] = s16(p + 10);
          box[2] = s16(p + 12);
          box[3] = s16(p + 14);
          textAt = 16;
        }
        if (!need(textAt + length)) break;
        std::vector<double> dx;
        const std::size_t dxAt = textAt + ((length + 1) & ~std::size_t(1));
        if (length && need(dxAt + 2 * length))
          for (std::size_t i = 0; i < length; ++i) dx.push_back(s16(p + dxAt + 2 * i));
        const bool glyphs = (u16(p + 6) & ETO_GLYPH_INDEX) != 0;
        player.text(s16(p + 2), s16(p), options, hasRect ? box : nullptr,
                    glyphs ? std::u16string() : byteText(p + textAt, length, player.charSet()),
                    glyphs ? nullptr : (dx.empty() ? nullptr : &dx));
        break;
      }
      case 0x0F43: {  // META_STRETCHDIB: rop, usage, src h, w, y, x, dst h, w, y, x, DIB
        if (!need(22)) break;
        Dib d;
        const std::uint16_t usage = u16(p + 4);
        if (!readDib(p + 22, n - 22, nullptr, 0, usage, d)) break;
        player.dib(s16(p + 20), s16(p + 18), s16(p + 16), s16(p + 14), s16(p + 12), s16(p + 10), s16(p + 8), s16(p + 6),
                   d, usage, u32(p));
        break;
      }
      case 0x061D:  // META_PATBLT: rop, height, width, y, x
        if (need(12)) player.patternBox(s16(p + 10), s16(p + 8), s16(p + 6), s16(p + 4), u32(p));
        break;
      // META_BITBLT and META_STRETCHBLT name an old device bitmap, which is not played; without a
      // source they fill their box.
      case 0x0922:
      case 0x0B23:
        if (const std::optional<SourceFreeBox> box = sourceFreeBox(fn, p, n))
          player.patternBox(box->x, box->y, box->w, box->h, u32(p));
        break;
      case 0x0B41: {  // META_DIBSTRETCHBLT: rop, src h, w, y, x, dst h, w, y, x, DIB
        if (const std::optional<SourceFreeBox> box = sourceFreeBox(fn, p, n)) {
          player.patternBox(box->x, box->y, box->w, box->h, u32(p));
          break;
        }
        if (!need(20)) break;
        Dib d;
        if (!readDib(p + 20, n - 20, nullptr, 0, DIB_RGB_COLORS, d)) break;
        player.dib(s16(p + 18), s16(p + 16), s16(p + 14), s16(p + 12), s16(p + 10), s16(p + 8), s16(p + 6), s16(p + 4),
                   d, DIB_RGB_COLORS, u32(p));
        break;
      }
      case 0x0940: {  // META_DIBBITBLT: rop, src y, x, h, w, dst y, x, DIB
        if (const std::optional<SourceFreeBox> box = sourceFreeBox(fn, p, n)) {
          player.patternBox(box->x, box->y, box->w, box->h, u32(p));
          break;
        }
        if (!need(16)) break;
        Dib d;
        if (!readDib(p + 16, n - 16, nullptr, 0, DIB_RGB_COLORS, d)) break;
        player.dib(s16(p + 14), s16(p + 12), s16(p + 10), s16(p + 8), s16(p + 6), s16(p + 4), s16(p + 10), s16(p + 8),
                   d, DIB_RGB_COLORS, u32(p));
        break;
      }
      case 0x0D33: {  // META_SETDIBTODEV: usage, scans, start, dib y, x, h, w, dst y, x, DIB
        if (!need(18)) break;
        Dib d;
        const std::uint16_t usage = u16(p);
        if (!readDib(p + 18, n - 18, nullptr, 0, usage, d)) break;
        player.dib(s16(p + 16), s16(p + 14), s16(p + 12), s16(p + 10), s16(p + 8), s16(p + 6), s16(p + 12), s16(p + 10),
                   d, usage, SRCCOPY);
        break;
      }
      case 0x02FA: {  // META_CREATEPENINDIRECT: style, width (a point), colour
        Object o;
        o.kind = Object::Kind::kPen;
        if (need(10)) {
          o.pen.style = u16(p) & 0xFF0F;
          o.pen.width = static_cast<std::uint32_t>(std::max<std::int16_t>(0, s16(p + 2)));
          o.pen.brush = GdiLogBrush{(u16(p) & PS_STYLE_MASK) == PS_NULL ? BS_NULL : BS_SOLID, color(p + 6), 0};
          if (o.pen.width > 1) o.pen.style |= PS_GEOMETRIC;
        }
        player.add(std::move(o));
        break;
      }
      case 0x02FC: {  // META_CREATEBRUSHINDIRECT
        Object o;
        o.kind = Object::Kind::kBrush;
        if (need(8)) o.brush = GdiBrush::createIndirect(GdiLogBrush{u16(p), color(p + 2), u16(p + 6)});
        if (!o.brush && need(8)) o.brush = GdiBrush::createSolid(color(p + 2));
        player.add(std::move(o));
        break;
      }
      case 0x02FB: {  // META_CREATEFONTINDIRECT
        Object o;
        o.kind = need(18) ? Object::Kind::kFont : Object::Kind::kOther;
        if (need(18)) o.font = wmfFont(p, n);
        player.add(std::move(o));
        break;
      }
      case 0x0142:  // META_DIBCREATEPATTERNBRUSH: style, colour usage, DIB
      case 0x01F9: {  // META_CREATEPATTERNBRUSH: an old device bitmap
        // A pattern that cannot be made still takes its slot, so that later numbers hold.
        Object o;
        o.kind = Object::Kind::kBrush;
        Dib d;
        if (fn == 0x0142 && need(4) && u16(p) != BS_PATTERN && readDib(p + 4, n - 4, nullptr, 0, u16(p + 2), d))
          o.brush = patternBrush(d, player.resolveColors(d, u16(p + 2)));
        if (fn == 0x01F9) o.brush = deviceBitmapPattern(p, n, dc.textColor(), dc.bkColor());
        if (!o.brush) o.brush = nullBrush();
        player.add(std::move(o));
        break;
      }
      case 0x00F7: {  // META_CREATEPALETTE: version, count, entries
        Object o;
        o.kind = Object::Kind::kPalette;
        if (need(4) && need(4 + 4 * std::size_t(u16(p + 2)))) o.palette = paletteEntries(p + 4, u16(p + 2));
        player.add(std::move(o));
        break;
      }
      case 0x0234:  // META_SELECTPALETTE
        if (need(2)) player.selectPalette(u16(p));
        break;
      case 0x0037:  // META_SETPALENTRIES: start, count, entries
        if (need(4) && need(4 + 4 * std::size_t(u16(p + 2))))
          player.setPaletteEntries(u16(p), paletteEntries(p + 4, u16(p + 2)));
        break;
      case 0x06FF: {  // META_CREATEREGION: a header, then scans of left-right pairs
        Object o;
        o.kind = Object::Kind::kRegion;
        // A region whose scans fall short keeps those that fit.
        (void)wmfRegionRects(record, o.rects);
        player.add(std::move(o));
        break;
      }
      case 0x0429:  // META_FRAMEREGION: region, brush, height, width
        if (need(8))
          if (const Object* region = player.object(u16(p)); region && region->kind == Object::Kind::kRegion)
            if (const Object* brush = player.object(u16(p + 2)); brush && brush->kind == Object::Kind::kBrush)
              player.frameRegion(region->rects, brush->brush, s16(p + 6), s16(p + 4));
        break;
      case 0x012A:  // META_INVERTREGION
        if (need(2))
          if (const Object* region = player.object(u16(p)); region && region->kind == Object::Kind::kRegion)
            player.invertRegion(region->rects);
        break;
      case 0x0228:  // META_FILLREGION: region, brush
      case 0x012B: {  // META_PAINTREGION: region, with the selected brush
        if (!need(fn == 0x0228 ? 4 : 2)) break;
        const Object* region = player.object(u16(p));
        if (!region || region->kind != Object::Kind::kRegion) break;
        if (fn == 0x012B) {
          player.fillRegion(region->rects, dc.brush());
        } else if (const Object* brush = player.object(u16(p + 2)); brush && brush->kind == Object::Kind::kBrush) {
          player.fillRegion(region->rects, brush->brush);
        }
        break;
      }
      case 0x012D:  // META_SELECTOBJECT
        if (need(2))
          if (const Object* o = player.object(u16(p))) player.select(*o);
        break;
      case 0x01F0:  // META_DELETEOBJECT
        if (need(2)) player.remove(u16(p));
        break;
      default: break;
    }
  }
}

// ---- EMF+ records (inside comment records) ----

// Metafiles played inside the one being played (an EMF+ image of a metafile).
thread_local int t_nesting = 0;
// How many such plays one picture may make in all: each can hold images of metafiles again.
thread_local int t_nestedBudget = 0;
constexpr std::int64_t kMaxImagePixels = 1 << 24;
constexpr std::size_t kMaxObjectBytes = std::size_t(1) << 28;

// The points of one cubic Bezier piece after its start (which `out` holds already).
void bezierPiece(std::vector<DPoint>& out, DPoint p0, DPoint p1, DPoint p2, DPoint p3) {
  constexpr int kSteps = 16;
  for (int i = 1; i <= kSteps; ++i) {
    const double t = double(i) / kSteps, u = 1 - t;
    out.push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                   u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
  }
}

//
// A picture made only of EMF+ records has nothing else to draw, so its records are played; in a
// dual picture the plain records draw the same and the EMF+ ones are passed over. Points go
// through the world transform and the page unit and scale to the reference device's pixels, then
// through the fit to the target rectangle.
class EmfPlus {
 public:
  // `limit`: the metafile's size, which no object assembled from several records can pass.
  EmfPlus(Player& player, std::size_t limit)
      : m_player(player), m_limit(std::min<std::size_t>(limit, kMaxObjectBytes)) {}

  // The records of one comment's data.
  void play(const std::uint8_t* b, std::size_t size) {
    std::size_t at = 0;
    while (at + 12 <= size) {
      const std::uint16_t type = u16(b + at), flags = u16(b + at + 2);
      const std::uint32_t recordSize = u32(b + at + 4), dataSize = u32(b + at + 8);
      if (recordSize < 12 || recordSize > size - at || dataSize > recordSize - 12) return;
      record(type, flags, b + at + 12, dataSize);
      at += recordSize;
    }
  }
  bool active() const { return m_seenHeader && !m_dual; }

 private:
  struct Matrix {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    // This one, then `after`.
    Matrix then(const Matrix& a) const {
      return Matrix{m11 * a.m11 + m12 * a.m21, m11 * a.m12 + m12 * a.m22,      m21 * a.m11 + m22 * a.m21,
                    m21 * a.m12 + m22 * a.m22, dx * a.m11 + dy * a.m21 + a.dx, dx * a.m12 + dy * a.m22 + a.dy};
    }
  };
  struct Figure {
    std::vector<DPoint> points;
    bool closed = false;
  };
  // A region is a tree of rectangles and paths combined; children follow their parent.
  struct RegionNode {
    std::uint32_t type = 0;  // 1..5 combine (and, or, xor, exclude, complement), else a leaf
    std::vector<Figure> figures;  // a rectangle's or a path's, in world units
    std::size_t left = 0, right = 0;  // a combination's operands
  };
  // How an image is read outside its pixels: tiled (mirrored across x, y or both) or clamped to
  // one colour, which is transparent unless image attributes give another.
  struct Sampler {
    std::uint32_t wrap = kClamp;  // 0 tile, 1 tile flipped in x, 2 in y, 3 in both, 4 clamp
    std::uint32_t clamp = 0;
  };
  static constexpr std::uint32_t kClamp = 4;
  // A texture brush: its image, wrap mode and the transform from image pixels to world units.
  struct Texture {
    int columns = 0, rows = 0;
    std::vector<std::uint32_t> pixels;
    Sampler sampler;
    Matrix transform;
  };
  // What a fill paints with: a colour, or a texture.
  struct Paint {
    std::uint32_t argb = 0;
    std::shared_ptr<const Texture> texture;
  };
  struct Thing {
    enum class Kind { kNone, kBrush, kPen, kPath, kFont, kRegion, kImage, kAttributes } kind = Kind::kNone;
    std::uint32_t argb = 0xFF000000u;  // brushes and pens (a texture's mean colour)
    std::shared_ptr<const Texture> texture;  // texture brushes
    Sampler sampler;  // image attributes
    double width = 0;  // pens, in their unit
    std::uint32_t unit = 0;
    std::vector<Figure> figures;  // paths, in world units
    int fillMode = ALTERNATE;
    double emSize = 0;  // fonts
    std::uint32_t style = 0;
    std::u16string family;
    std::vector<RegionNode> nodes;  // regions: the root first
    int columns = 0, rows = 0;  // bitmap images, straight 0xAARRGGBB rows top down
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> metafile;  // metafile images
  };
  struct State {
    std::uint32_t id;
    Matrix world;
    std::uint32_t unit;
    double scale;
  };

  static double f(const std::uint8_t* p) { return f32(p); }
  static GdiColorRef rgbOf(std::uint32_t argb) { return gdiRgb((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }
  static bool visible(std::uint32_t argb) { return (argb >> 24) != 0; }

  // Reference pixels per unit of the page (world and display units count as pixels).
  double unitPixels(std::uint32_t unit, bool vertical) const {
    const double dpi = vertical ? m_dpiY : m_dpiX;
    switch (unit) {
      case 3: return dpi / 72.0;  // point
      case 4: return dpi;  // inch
      case 5: return dpi / 300.0;  // document
      case 6: return dpi / 25.4;  // millimetre
      default: return 1.0;
    }
  }
  DPoint toTarget(double x, double y) const {
    const Matrix& w = m_world;
    const double wx = x * w.m11 + y * w.m21 + w.dx, wy = x * w.m12 + y * w.m22 + w.dy;
    const Page& page = m_player.page;
    const double px = wx * m_scale * unitPixels(m_unit, false), py = wy * m_scale * unitPixels(m_unit, true);
    return DPoint{px * page.fsx + page.fox, py * page.fsy + page.foy};
  }
  // Target pixels per world unit, and per unit of a physical measure.
  double worldScale() const {
    const DPoint o = toTarget(0, 0), a = toTarget(1, 0), c = toTarget(0, 1);
    return (std::hypot(a.x - o.x, a.y - o.y) + std::hypot(c.x - o.x, c.y - o.y)) / 2;
  }
  double physicalScale(std::uint32_t unit) const {
    const Page& page = m_player.page;
    return unitPixels(unit, false) * (std::abs(page.fsx) + std::abs(page.fsy)) / 2;
  }
  double measure(double value, std::uint32_t unit) const {
    return (unit == 0 || unit == 1 || unit == 2) ? value * worldScale() : value * physicalScale(unit);
  }

  // Points of a record: under flag P each relative to the one before in 7- or 15-bit integers,
  // under flag C 16-bit integers, else floats. `used` receives the bytes read.
  static bool readPoints(const std::uint8_t* p, std::size_t n, std::uint16_t flags, std::uint64_t count,
                         std::vector<DPoint>& out, std::size_t* used = nullptr) {
    out.clear();
    if (flags & 0x0800) {
      if (count > n / 2) return false;
      std::size_t at = 0;
      auto next = [&](double& v) {
        if (at >= n) return false;
        std::int32_t d;
        if (p[at] & 0x80) {
          if (at + 1 >= n) return false;
          d = ((p[at] & 0x7F) << 8) | p[at + 1];
          if (d & 0x4000) d -= 0x8000;
          at += 2;
        } else {
          d = p[at] & 0x7F;
          if (d & 0x40) d -= 0x80;
          at += 1;
        }
        v += d;
        return true;
      };
      double x = 0, y = 0;
      for (std::size_t i = 0; i < count; ++i) {
        if (!next(x) || !next(y)) return false;
        out.push_back({x, y});
      }
      if (used) *used = at;
      return true;
    }
    const std::size_t each = (flags & 0x4000) ? 4 : 8;
    if (count > n / each) return false;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* q = p + i * each;
      out.push_back(each == 4 ? DPoint{double(s16(q)), double(s16(q + 2))} : DPoint{f(q), f(q + 4)});
    }
    if (used) *used = static_cast<std::size_t>(count) * each;
    return true;
  }
  static std::vector<DPoint> rectPoints(double x, double y, double w, double h) {
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  }
  // Rectangles of a record as four corners each.
  static bool readRects(const std::uint8_t* p, std::size_t n, std::uint16_t flags, std::uint64_t count,
                        std::vector<std::vector<DPoint>>& out) {
    std::vector<DPoint> corners;
    if (!readPoints(p, n, flags & ~0x0800, count * 2, corners)) return false;
    for (std::size_t i = 0; i + 1 < corners.size(); i += 2)
      out.push_back(rectPoints(corners[i].x, corners[i].y, corners[i + 1].x, corners[i + 1].y));
    return true;
  }
  static std::vector<DPoint> ellipsePoints(double x, double y, double w, double h, double start, double sweep,
                                           bool pie) {
    std::vector<DPoint> out;
    const double cx = x + w / 2, cy = y + h / 2, rx = w / 2, ry = h / 2;
    // A sweep that is no number is none.
    sweep = std::isnan(sweep) ? 0.0 : std::clamp(sweep, -360.0, 360.0);
    const int steps = std::max(8, static_cast<int>(std::abs(sweep) / 3));
    if (pie) out.push_back({cx, cy});
    for (int i = 0; i <= steps; ++i) {
      // Angles run clockwise on the page from the x axis, in degrees.
      const double a = (start + sweep * i / steps) * std::numbers::pi / 180;
      out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return out;
  }

  // The colour of a brush given inline (flag S) or by its object (a texture's mean colour).
  bool brushColor(std::uint16_t flags, std::uint32_t value, std::uint32_t& argb) const {
    Paint paint;
    if (!brushOf(flags, value, paint)) return false;
    argb = paint.argb;
    return true;
  }
  bool brushOf(std::uint16_t flags, std::uint32_t value, Paint& paint) const {
    if (flags & 0x8000) {
      paint = Paint{value, nullptr};
      return true;
    }
    if (value >= m_things.size() || m_things[value].kind != Thing::Kind::kBrush) return false;
    paint = Paint{m_things[value].argb, m_things[value].texture};
    return true;
  }
  void fill(const std::vector<std::vector<DPoint>>& polygons, const Paint& paint, int fillMode) {
    if ((!paint.texture && !visible(paint.argb)) || polygons.empty()) return;
    std::vector<std::vector<GdiRegion::Point>> polys;
    for (const auto& polygon : polygons) {
      if (polygon.size() < 3) continue;
      std::vector<GdiRegion::Point> out;
      for (const DPoint& q : polygon) {
        const DPoint t = toTarget(q.x, q.y);
        out.push_back({t.x, t.y});
      }
      polys.push_back(std::move(out));
    }
    paintTarget(std::move(polys), paint, fillMode);
  }
  // Polygons in target pixels filled with a colour or a texture.
  void paintTarget(std::vector<std::vector<GdiRegion::Point>> polys, const Paint& paint, int fillMode) {
    if (polys.empty()) return;
    if (paint.texture) {
      paintTexture(gdiraster::toRaster(polys), fillMode == WINDING, *paint.texture);
      return;
    }
    if (!visible(paint.argb)) return;
    if (auto region = GdiRegion::createPolygons(std::move(polys), fillMode))
      m_player.dc().fillRgn(region, GdiBrush::createSolid(rgbOf(paint.argb)));
  }
  // World units to target pixels as one matrix (the page and the fit are scales and offsets).
  Matrix worldToTarget() const {
    const DPoint o = toTarget(0, 0), ex = toTarget(1, 0), ey = toTarget(0, 1);
    return Matrix{ex.x - o.x, ex.y - o.y, ey.x - o.x, ey.y - o.y, o.x, o.y};
  }
  // The texel over each covered pixel's centre, one inverse mapping a row and steps along it.
  void paintTexture(const std::vector<std::vector<gdiraster::Pt>>& polys, bool winding, const Texture& texture) {
    const Matrix m = texture.transform.then(worldToTarget());
    const double det = m.m11 * m.m22 - m.m12 * m.m21;
    if (texture.pixels.empty() || !std::isfinite(det) || std::abs(det) < 1e-12) return;
    // Target (x, y) to texels: the inverse of m.
    const double i11 = m.m22 / det, i12 = -m.m12 / det, i21 = -m.m21 / det, i22 = m.m11 / det;
    const double idx = -(m.dx * i11 + m.dy * i21), idy = -(m.dx * i12 + m.dy * i22);
    if (!std::isfinite(i11 + i12 + i21 + i22 + idx + idy)) return;
    const GdiRect& r = m_player.rect();
    GdiDC& dc = m_player.dc();
    std::vector<std::uint32_t> row;
    gdiraster::scanPolygons(polys, winding, std::min(r.left, r.right), std::min(r.top, r.bottom),
                            std::max(r.left, r.right), std::max(r.top, r.bottom),
                            [&](std::int32_t y, std::int32_t x0, std::int32_t x1) {
                              row.resize(std::size_t(x1 - x0));
                              const double cy = y + 0.5;
                              double bx = (x0 + 0.5) * i11 + cy * i21 + idx, by = (x0 + 0.5) * i12 + cy * i22 + idy;
                              for (std::int32_t x = x0; x < x1; ++x, bx += i11, by += i12)
                                row[std::size_t(x - x0)] = sample(texture.pixels.data(), texture.columns, texture.rows,
                                                                  std::floor(bx), std::floor(by), texture.sampler);
                              dc.blendRow(x0, y, row.data(), x1 - x0);
                            });
  }
  // One texel at a whole position, wrapped or clamped when it lies outside the image.
  static std::uint32_t sample(const std::uint32_t* pixels, int columns, int rows, double ix, double iy,
                              const Sampler& s) {
    if (ix >= 0 && iy >= 0 && ix < columns && iy < rows)
      return pixels[std::size_t(iy) * std::size_t(columns) + std::size_t(ix)];
    if (s.wrap >= kClamp || !(std::abs(ix) < 1e15 && std::abs(iy) < 1e15)) return s.clamp;
    // Tiles are counted from the image's corner; odd ones are mirrored along a flipped axis.
    auto wrap = [](double v, int size, bool flip) {
      const std::int64_t i = static_cast<std::int64_t>(v), n = size;
      std::int64_t tile = i / n, at = i % n;
      if (at < 0) at += n, tile -= 1;
      return static_cast<std::size_t>(flip && (tile & 1) ? n - 1 - at : at);
    };
    const std::size_t x = wrap(ix, columns, s.wrap == 1 || s.wrap == 3), y = wrap(iy, rows, s.wrap == 2 || s.wrap == 3);
    return pixels[y * std::size_t(columns) + x];
  }
  void stroke(const std::vector<DPoint>& points, bool closed, std::uint32_t penId) {
    if (penId >= m_things.size() || m_things[penId].kind != Thing::Kind::kPen || points.size() < 2) return;
    const Thing& pen = m_things[penId];
    if (!visible(pen.argb)) return;
    const double pixels = std::clamp(measure(pen.width, pen.unit), 0.0, 1e4);
    const std::int32_t width = static_cast<std::int32_t>(std::lround(pixels));
    std::shared_ptr<GdiPen> made =
        width > 1 ? GdiPen::createExtended(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER,
                                           static_cast<std::uint32_t>(width), GdiLogBrush{BS_SOLID, rgbOf(pen.argb), 0},
                                           0, nullptr)
                  : nullptr;
    if (!made) made = GdiPen::create(PS_SOLID, 0, rgbOf(pen.argb));
    GdiDC& dc = m_player.dc();
    dc.selectObject(made);
    std::vector<GdiPoint> out;
    for (const DPoint& q : points) out.push_back(pixel(toTarget(q.x, q.y)));
    if (closed) out.push_back(out.front());
    dc.polyline(out.data(), static_cast<int>(out.size()));
  }
  void clip(std::vector<std::vector<DPoint>> polygons, std::uint32_t mode) {
    // Replace, intersect, union, exclusive-or, exclude, complement.
    static const int modes[] = {RGN_COPY, RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, Player::kClipComplement};
    if (mode > 5) return;
    const int gdiMode = modes[mode];
    std::vector<std::vector<GdiRegion::Point>> polys;
    for (const auto& polygon : polygons) {
      std::vector<GdiRegion::Point> out;
      for (const DPoint& q : polygon) {
        const DPoint t = toTarget(q.x, q.y);
        out.push_back({t.x, t.y});
      }
      if (out.size() >= 3) polys.push_back(std::move(out));
    }
    m_player.combineClip(std::move(polys), gdiMode);
  }
  std::vector<std::vector<DPoint>> pathPolygons(const Thing& path) const {
    std::vector<std::vector<DPoint>> out;
    for (const Figure& figure : path.figures) out.push_back(figure.points);
    return out;
  }

  // An object record; a large object comes in pieces, each record but the last flagged as
  // continued and giving the whole size first.
  void object(std::uint16_t flags, const std::uint8_t* p, std::size_t n) {
    const std::uint32_t id = flags & 0xFF;
    const bool continued = (flags & 0x8000) != 0;
    if (continued || (m_pending.active && m_pending.id == id)) {
      if (continued) {
        if (n < 4) return;
        if (!m_pending.active || m_pending.id != id || m_pending.flags != (flags & 0x7FFF)) {
          m_pending = Pending{};
          if (u32(p) > m_limit) return;
          m_pending = Pending{true, id, static_cast<std::uint16_t>(flags & 0x7FFF), u32(p), {}};
        }
        p += 4;
        n -= 4;
      }
      if (n > m_pending.total - m_pending.bytes.size()) {
        m_pending = Pending{};
        return;
      }
      m_pending.bytes.insert(m_pending.bytes.end(), p, p + n);
      if (continued && m_pending.bytes.size() < m_pending.total) return;
      const std::vector<std::uint8_t> whole = std::move(m_pending.bytes);
      m_pending = Pending{};
      define(flags & 0x7FFF, whole.data(), whole.size());
      return;
    }
    m_pending = Pending{};
    define(flags, p, n);
  }
  void define(std::uint16_t flags, const std::uint8_t* p, std::size_t n) {
    const std::uint32_t id = flags & 0xFF, kind = (flags >> 8) & 0x7F;
    if (id >= m_things.size()) return;
    Thing thing;
    switch (kind) {
      case 4: {  // region: version, node count, the root node
        std::size_t at = 8;
        if (n < 8 || !readRegionNode(p, n, at, 0, thing.nodes)) return;
        thing.kind = Thing::Kind::kRegion;
        break;
      }
      case 5:  // image
        if (!readImage(p, n, thing)) return;
        thing.kind = Thing::Kind::kImage;
        break;
      case 1:  // brush
        if (!readBrush(p, n, thing.argb, &thing.texture)) return;
        thing.kind = Thing::Kind::kBrush;
        break;
      case 8:  // image attributes: version, reserved, wrap mode, clamp colour, object clamp, reserved
        if (n < 24 || u32(p + 8) > kClamp) return;
        thing.sampler = Sampler{u32(p + 8), u32(p + 12)};
        thing.kind = Thing::Kind::kAttributes;
        break;
      case 2: {  // pen: version, type, flags, unit, width, the optional data its flags name, a brush
        if (n < 20) return;
        const std::uint32_t penFlags = u32(p + 8);
        thing.unit = u32(p + 12);
        thing.width = f(p + 16);
        std::size_t at = 20;
        const std::size_t fixed[] = {24, 4, 4, 4, 4, 4, 4, 4};
        for (int bit = 0; bit < 8; ++bit)
          if (penFlags & (1u << bit)) at += fixed[bit];
        for (const std::uint32_t bit : {0x0100u, 0x0200u, 0x0400u, 0x0800u, 0x1000u}) {
          if (!(penFlags & bit)) continue;
          if (at + 4 > n) return;
          const std::uint64_t count = u32(p + at);
          if (bit == 0x0200u) {
            at += 4;
          } else {
            const std::uint64_t bytes = (bit == 0x0800u || bit == 0x1000u) ? count : count * 4;
            if (bytes > n - at - 4) return;
            at += 4 + static_cast<std::size_t>(bytes);
          }
        }
        if (at > n || !readBrush(p + at, n - at, thing.argb)) return;
        thing.kind = Thing::Kind::kPen;
        break;
      }
      case 3:  // path
        if (!readPath(p, n, thing)) return;
        thing.kind = Thing::Kind::kPath;
        break;
      case 6: {  // font: version, em size, unit, style, reserved, length, family
        if (n < 24) return;
        thing.emSize = f(p + 4);
        thing.unit = u32(p + 8);
        thing.style = u32(p + 12);
        const std::uint32_t length = u32(p + 20);
        if (length > (n - 24) / 2) return;
        for (std::uint32_t i = 0; i < length && i < 31; ++i)
          thing.family.push_back(static_cast<char16_t>(u16(p + 24 + 2 * i)));
        thing.kind = Thing::Kind::kFont;
        break;
      }
      default: return;
    }
    m_things[id] = std::move(thing);
  }
  // A brush's colour: solid and hatched brushes their (fore) colour, gradients the middle of
  // their two ends, textures the mean of their pixels (and the texture itself when asked).
  static bool readBrush(const std::uint8_t* p, std::size_t n, std::uint32_t& argb,
                        std::shared_ptr<const Texture>* texture = nullptr) {
    if (n < 12) return false;
    switch (u32(p + 4)) {
      case 0: argb = u32(p + 8); return true;
      case 2: {  // texture: flags, wrap mode, the transform when flag 0x02, an image object
        if (n < 16 || u32(p + 12) > kClamp) return false;
        auto made = std::make_shared<Texture>();
        made->sampler.wrap = u32(p + 12);
        std::size_t at = 16;
        if (u32(p + 8) & 0x02) {
          if (n < at + 24) return false;
          const Matrix m{f(p + at), f(p + at + 4), f(p + at + 8), f(p + at + 12), f(p + at + 16), f(p + at + 20)};
          made->transform = m;
          at += 24;
        }
        Thing image;
        // Only pixels tile; a metafile texture is left out.
        if (!readImage(p + at, n - at, image) || image.pixels.empty()) return false;
        std::uint64_t sums[4] = {0, 0, 0, 0};
        for (const std::uint32_t c : image.pixels)
          for (int k = 0; k < 4; ++k) sums[k] += (c >> (8 * k)) & 0xFF;
        argb = 0;
        for (int k = 0; k < 4; ++k) argb |= static_cast<std::uint32_t>(sums[k] / image.pixels.size()) << (8 * k);
        made->columns = image.columns;
        made->rows = image.rows;
        made->pixels = std::move(image.pixels);
        if (texture) *texture = std::move(made);
        return true;
      }
      case 1:
        if (n < 16) return false;
        argb = u32(p + 12);
        return true;
      case 4: {  // linear gradient: flags, wrap, rectangle, start and end colours
        if (n < 8 + 8 + 16 + 8) return false;
        const std::uint32_t a = u32(p + 32), c = u32(p + 36);
        argb = 0;
        for (int shift = 0; shift < 32; shift += 8)
          argb |= ((((a >> shift) & 0xFF) + ((c >> shift) & 0xFF)) / 2) << shift;
        return true;
      }
      case 3: {  // path gradient: flags, wrap, centre colour first
        if (n < 20) return false;
        argb = u32(p + 16);
        return true;
      }
      default: return false;
    }
  }
  // A path's points and their types (one byte each, or runs of one type under flag R); Bezier
  // pieces are flattened.
  static bool readPath(const std::uint8_t* p, std::size_t n, Thing& path) {
    if (n < 12) return false;
    const std::uint32_t count = u32(p + 4), flags = u32(p + 8);
    std::vector<DPoint> points;
    std::size_t used = 0;
    if (!readPoints(p + 12, n - 12, static_cast<std::uint16_t>(flags & 0x4800), count, points, &used)) return false;
    const std::size_t typesAt = 12 + used;
    std::vector<std::uint8_t> types;
    if (flags & 0x1000) {
      for (std::size_t at = typesAt; types.size() < count; at += 2) {
        if (at + 2 > n) return false;
        types.insert(types.end(), std::min<std::size_t>(p[at] & 0x3F, count - types.size()), p[at + 1]);
      }
    } else {
      if (count > n - typesAt) return false;
      types.assign(p + typesAt, p + typesAt + count);
    }
    Figure figure;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t t = types[i] & 0x07;
      if (t == 0 || figure.points.empty()) {
        if (figure.points.size() >= 2) path.figures.push_back(std::move(figure));
        figure = Figure{};
        figure.points.push_back(points[i]);
      } else if (t == 3 && i + 2 < count) {
        bezierPiece(figure.points, figure.points.back(), points[i], points[i + 1], points[i + 2]);
        i += 2;
      } else {
        figure.points.push_back(points[i]);
      }
      if (types[i] & 0x80) figure.closed = true;
      if (path.figures.size() > 65536) return false;
    }
    if (figure.points.size() >= 2) path.figures.push_back(std::move(figure));
    return true;
  }

  // A region node at `at` and the nodes under it, appended to `nodes`; false when it is damaged,
  // too deep or too large.
  static bool readRegionNode(const std::uint8_t* p, std::size_t n, std::size_t& at, int depth,
                             std::vector<RegionNode>& nodes) {
    if (depth > 64 || nodes.size() >= 4096 || at + 4 > n) return false;
    const std::uint32_t type = u32(p + at);
    at += 4;
    const std::size_t index = nodes.size();
    nodes.push_back(RegionNode{});
    nodes[index].type = type;
    if (type >= 1 && type <= 5) {
      nodes[index].left = nodes.size();
      if (!readRegionNode(p, n, at, depth + 1, nodes)) return false;
      nodes[index].right = nodes.size();
      return readRegionNode(p, n, at, depth + 1, nodes);
    }
    switch (type) {
      case 0x10000000u:  // rectangle
        if (at + 16 > n) return false;
        nodes[index].figures.push_back(
            Figure{rectPoints(f(p + at), f(p + at + 4), f(p + at + 8), f(p + at + 12)), true});
        at += 16;
        return true;
      case 0x10000001u: {  // path: its size, then the path
        if (at + 4 > n) return false;
        const std::uint32_t size = u32(p + at);
        if (size > n - at - 4) return false;
        Thing path;
        if (!readPath(p + at + 4, size, path)) return false;
        nodes[index].figures = std::move(path.figures);
        at += 4 + size;
        return true;
      }
      case 0x10000002u:  // empty
      case 0x10000003u:  // infinite
        return true;
      default: return false;
    }
  }
  // The target pixels a region covers, within the target rectangle.
  gdiraster::Coverage regionCoverage(const std::vector<RegionNode>& nodes, std::size_t index) const {
    const GdiRect& r = m_player.rect();
    gdiraster::Coverage frame = gdiraster::emptyCoverage(std::min(r.left, r.right), std::min(r.top, r.bottom),
                                                         std::max(r.left, r.right), std::max(r.top, r.bottom));
    if (index >= nodes.size()) return frame;
    const RegionNode& node = nodes[index];
    if (node.type >= 1 && node.type <= 5) {
      const gdiraster::Coverage a = regionCoverage(nodes, node.left), b = regionCoverage(nodes, node.right);
      switch (node.type) {
        case 1: return gdiraster::combine(a, b, gdiraster::Combine::kAnd);
        case 2: return gdiraster::combine(a, b, gdiraster::Combine::kOr);
        case 3: return gdiraster::combine(a, b, gdiraster::Combine::kXor);
        case 4: return gdiraster::combine(a, b, gdiraster::Combine::kDiff);
        default: return gdiraster::combine(b, a, gdiraster::Combine::kDiff);
      }
    }
    if (node.type == 0x10000003u) return gdiraster::fullCoverage(frame.left, frame.top, frame.right, frame.bottom);
    std::vector<std::vector<gdiraster::Pt>> polys;
    for (const Figure& figure : node.figures) {
      std::vector<gdiraster::Pt> out;
      for (const DPoint& q : figure.points) {
        const DPoint t = toTarget(q.x, q.y);
        out.push_back({t.x, t.y});
      }
      polys.push_back(std::move(out));
    }
    return gdiraster::coverageOf(polys, false, frame);
  }
  // A region as target-pixel rectangles.
  std::vector<std::vector<GdiRegion::Point>> regionRects(const Thing& region) const {
    std::vector<std::vector<GdiRegion::Point>> out;
    for (const auto& rect : gdiraster::coverageRects(regionCoverage(region.nodes, 0))) {
      std::vector<GdiRegion::Point> poly;
      for (const gdiraster::Pt& q : rect) poly.push_back({q.x, q.y});
      out.push_back(std::move(poly));
    }
    return out;
  }

  // An image object: a bitmap of pixels, a compressed picture file, or a metafile.
  static bool readImage(const std::uint8_t* p, std::size_t n, Thing& image) {
    if (n < 8) return false;
    const std::uint32_t type = u32(p + 4);
    if (type == 2) {  // metafile: its kind, size, bytes
      if (n < 16 || u32(p + 12) > n - 16) return false;
      image.metafile.assign(p + 16, p + 16 + u32(p + 12));
      return metafileKind(image.metafile.data(), image.metafile.size()) != MetafileKind::kNone;
    }
    if (type != 1 || n < 28) return false;
    const std::int32_t width = s32(p + 8), height = s32(p + 12), stride = s32(p + 16);
    const std::uint32_t format = u32(p + 20), kind = u32(p + 24);
    const std::uint8_t* data = p + 28;
    const std::size_t size = n - 28;
    if (kind == 1) return decodePicture(data, size, image);
    if (kind != 0 || width <= 0 || height <= 0 || std::int64_t(width) * height > kMaxImagePixels || stride <= 0)
      return false;
    const std::uint32_t bits = (format >> 8) & 0xFF;
    std::vector<std::uint32_t> palette;
    std::size_t at = 0;
    if (format & 0x00010000u) {  // indexed: a palette of flags, count, colours comes first
      if (size < 8 || u32(data + 4) > 256 || u32(data + 4) > (size - 8) / 4) return false;
      for (std::uint32_t i = 0; i < u32(data + 4); ++i) palette.push_back(u32(data + 8 + 4 * i));
      at = 8 + 4 * palette.size();
    }
    if (std::uint64_t(stride) * 8 < std::uint64_t(width) * bits || std::uint64_t(stride) * height > size - at)
      return false;
    image.columns = width;
    image.rows = height;
    image.pixels.resize(std::size_t(width) * height);
    for (std::int32_t y = 0; y < height; ++y) {
      const std::uint8_t* row = data + at + std::size_t(stride) * y;
      std::uint32_t* out = image.pixels.data() + std::size_t(width) * y;
      for (std::int32_t x = 0; x < width; ++x) {
        std::uint32_t c;
        switch (format) {
          case 0x00030101u:
          case 0x00030402u:
          case 0x00030803u: {  // 1, 4, 8 bits indexed
            const std::uint32_t bit = std::uint32_t(x) * bits;
            const std::uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            c = index < palette.size() ? palette[index] : 0xFF000000u;
            break;
          }
          case 0x00021005u:
          case 0x00061007u: {  // 5 bits a channel (and one of alpha)
            const std::uint32_t v = u16(row + 2 * x);
            auto ch = [](std::uint32_t five) { return (five << 3) | (five >> 2); };
            const std::uint32_t alpha = format == 0x00061007u && !(v & 0x8000) ? 0 : 0xFF;
            c = (alpha << 24) | (ch((v >> 10) & 31) << 16) | (ch((v >> 5) & 31) << 8) | ch(v & 31);
            break;
          }
          case 0x00021006u: {  // 5, 6, 5 bits
            const std::uint32_t v = u16(row + 2 * x);
            c = 0xFF000000u | ((((v >> 11) & 31) * 255 / 31) << 16) | ((((v >> 5) & 63) * 255 / 63) << 8) |
                ((v & 31) * 255 / 31);
            break;
          }
          case 0x00021808u:  // blue, green, red
            c = 0xFF000000u | (std::uint32_t(row[3 * x + 2]) << 16) | (std::uint32_t(row[3 * x + 1]) << 8) | row[3 * x];
            break;
          case 0x00022009u: c = 0xFF000000u | (u32(row + 4 * x) & 0xFFFFFF); break;
          case 0x0026200Au: c = u32(row + 4 * x); break;
          case 0x000E200Bu: {  // premultiplied
            const std::uint32_t v = u32(row + 4 * x), a = v >> 24;
            auto un = [a](std::uint32_t ch) { return a ? std::min<std::uint32_t>(255, (ch * 255 + a / 2) / a) : 0; };
            c = (a << 24) | (un((v >> 16) & 0xFF) << 16) | (un((v >> 8) & 0xFF) << 8) | un(v & 0xFF);
            break;
          }
          case 0x0010300Cu:  // 16 bits a channel: blue, green, red
          case 0x0034400Du:  // and alpha
          case 0x001A400Eu: {  // and alpha, the colours premultiplied by it
            const std::size_t each = format == 0x0010300Cu ? 6 : 8;
            const std::uint8_t* q = row + each * std::size_t(x);
            const std::uint32_t a = each == 6 ? 0xFFFF : u16(q + 6);
            auto level = [&](std::uint32_t ch) {
              if (format == 0x001A400Eu) ch = a ? std::min<std::uint32_t>(0xFFFF, (ch * 0xFFFF + a / 2) / a) : 0;
              return (ch * 255 + 0x7FFF) / 0xFFFF;
            };
            c = (((a * 255 + 0x7FFF) / 0xFFFF) << 24) | (level(u16(q + 4)) << 16) | (level(u16(q + 2)) << 8) |
                level(u16(q));
            break;
          }
          default: return false;
        }
        out[x] = c;
      }
    }
    return true;
  }
  // A picture file (PNG, JPEG, GIF, TIFF, BMP and the other kinds the image library reads).
  static bool decodePicture(const std::uint8_t* data, std::size_t size, Thing& image) {
    struct Reader {
      const std::uint8_t* data;
      std::size_t size, at;
    } reader{data, size, 0};
    FreeImageIO io{};
    io.read_proc = [](void* buffer, unsigned each, unsigned count, fi_handle handle) -> unsigned {
      Reader& r = *static_cast<Reader*>(handle);
      if (each == 0) return 0;
      const std::size_t items = std::min<std::size_t>(count, (r.size - r.at) / each);
      std::memcpy(buffer, r.data + r.at, items * each);
      r.at += items * each;
      return static_cast<unsigned>(items);
    };
    io.write_proc = [](void*, unsigned, unsigned, fi_handle) -> unsigned { return 0; };
    io.seek_proc = [](fi_handle handle, long offset, int origin) -> int {
      Reader& r = *static_cast<Reader*>(handle);
      const long long base = origin == SEEK_SET   ? 0
                             : origin == SEEK_CUR ? static_cast<long long>(r.at)
                                                  : static_cast<long long>(r.size);
      const long long to = base + offset;
      if (to < 0 || to > static_cast<long long>(r.size)) return -1;
      r.at = static_cast<std::size_t>(to);
      return 0;
    };
    io.tell_proc = [](fi_handle handle) -> long { return static_cast<long>(static_cast<Reader*>(handle)->at); };
    const FREE_IMAGE_FORMAT format =
        FreeImage_GetFileTypeFromHandle(&io, &reader, static_cast<int>(std::min<std::size_t>(size, 1 << 20)));
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return false;
    reader.at = 0;
    FIBITMAP* loaded = FreeImage_LoadFromHandle(format, &io, &reader, 0);
    if (!loaded) return false;
    FIBITMAP* standard =
        FreeImage_GetImageType(loaded) == FIT_BITMAP ? loaded : FreeImage_ConvertToStandardType(loaded, TRUE);
    FIBITMAP* argb = standard ? FreeImage_ConvertTo32Bits(standard) : nullptr;
    if (standard && standard != loaded) FreeImage_Unload(standard);
    FreeImage_Unload(loaded);
    if (!argb) return false;
    const std::int64_t width = FreeImage_GetWidth(argb), height = FreeImage_GetHeight(argb);
    const bool fits = width > 0 && height > 0 && width * height <= kMaxImagePixels;
    if (fits) {
      image.columns = static_cast<int>(width);
      image.rows = static_cast<int>(height);
      image.pixels.resize(std::size_t(width) * std::size_t(height));
      for (std::int64_t y = 0; y < height; ++y) {
        // The library's rows run bottom up, each pixel blue, green, red, alpha.
        const BYTE* row = FreeImage_GetScanLine(argb, static_cast<int>(height - 1 - y));
        for (std::int64_t x = 0; x < width; ++x)
          image.pixels[std::size_t(y * width + x)] =
              (std::uint32_t(row[4 * x + FI_RGBA_ALPHA]) << 24) | (std::uint32_t(row[4 * x + FI_RGBA_RED]) << 16) |
              (std::uint32_t(row[4 * x + FI_RGBA_GREEN]) << 8) | row[4 * x + FI_RGBA_BLUE];
      }
    }
    FreeImage_Unload(argb);
    return fits;
  }
  // An image's source rectangle (pixels) over the parallelogram of three world points: its
  // upper-left, upper-right and lower-left corners; the sampler reads beyond the image's pixels.
  void drawImage(const Thing& image, double sx, double sy, double sw, double sh, const std::vector<DPoint>& corners,
                 const Sampler& sampler) {
    if (corners.size() != 3) return;
    const DPoint a = toTarget(corners[0].x, corners[0].y), b = toTarget(corners[1].x, corners[1].y),
                 c = toTarget(corners[2].x, corners[2].y);
    if (!image.metafile.empty()) {
      // A metafile fills the box of its corners (played once inside another, never deeper).
      if (t_nesting >= 2 || t_nestedBudget <= 0) return;
      --t_nestedBudget;
      const double l = std::min({a.x, b.x, c.x, b.x + c.x - a.x}), r = std::max({a.x, b.x, c.x, b.x + c.x - a.x});
      const double t = std::min({a.y, b.y, c.y, b.y + c.y - a.y}), btm = std::max({a.y, b.y, c.y, b.y + c.y - a.y});
      const GdiPoint lt = pixel(DPoint{l, t}), rb = pixel(DPoint{r, btm});
      ++t_nesting;
      playMetafile(m_player.dc(), image.metafile.data(), image.metafile.size(), GdiRect{lt.x, lt.y, rb.x, rb.y});
      --t_nesting;
      return;
    }
    const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - a.x, vy = c.y - a.y, det = ux * vy - uy * vx;
    if (image.pixels.empty() || !std::isfinite(det) || std::abs(det) < 1e-9 || !std::isfinite(sx + sy + sw + sh))
      return;
    const GdiRect& r = m_player.rect();
    GdiDC& dc = m_player.dc();
    const std::vector<std::vector<gdiraster::Pt>> shape{{{a.x, a.y}, {b.x, b.y}, {b.x + vx, b.y + vy}, {c.x, c.y}}};
    std::vector<std::uint32_t> row;
    gdiraster::scanPolygons(
        shape, false, std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
        std::max(r.top, r.bottom), [&](std::int32_t y, std::int32_t x0, std::int32_t x1) {
          // The pixel's centre in the parallelogram's own coordinates: the row's
          // terms once, each pixel's term along it.
          const double py = y + 0.5 - a.y, rowU = py * vx, rowV = ux * py;
          row.resize(std::size_t(x1 - x0));
          for (std::int32_t x = x0; x < x1; ++x) {
            const double px = x + 0.5 - a.x;
            const double u = (px * vy - rowU) / det, v = (rowV - uy * px) / det;
            row[std::size_t(x - x0)] = sample(image.pixels.data(), image.columns, image.rows, std::floor(sx + u * sw),
                                              std::floor(sy + v * sh), sampler);
          }
          dc.blendRow(x0, y, row.data(), x1 - x0);
        });
  }

  void record(std::uint16_t type, std::uint16_t flags, const std::uint8_t* p, std::size_t n) {
    if (type == 0x4001) {  // header: version, flags (dual), dpi
      if (n < 16) return;
      m_seenHeader = true;
      m_dual = (flags & 1) != 0;
      if (u32(p + 8) > 0 && u32(p + 8) < 100000) m_dpiX = u32(p + 8);
      if (u32(p + 12) > 0 && u32(p + 12) < 100000) m_dpiY = u32(p + 12);
      return;
    }
    if (!active()) return;
    const std::uint32_t low = flags & 0xFF;
    std::vector<DPoint> points;
    switch (type) {
      case 0x4008: object(flags, p, n); break;
      case 0x4009:  // clear: the whole picture in a colour
        if (n >= 4) m_player.dc().fillRect(m_player.rect(), GdiBrush::createSolid(rgbOf(u32(p))));
        break;
      case 0x400A: {  // fill rects: brush, count, rectangles
        Paint paint;
        std::vector<std::vector<DPoint>> rects;
        if (n < 8 || !brushOf(flags, u32(p), paint) || !readRects(p + 8, n - 8, flags, u32(p + 4), rects)) break;
        fill(rects, paint, ALTERNATE);
        break;
      }
      case 0x400B: {  // draw rects: count, rectangles
        std::vector<std::vector<DPoint>> rects;
        if (n < 4 || !readRects(p + 4, n - 4, flags, u32(p), rects)) break;
        for (const auto& r : rects) stroke(r, true, low);
        break;
      }
      case 0x400C: {  // fill polygon: brush, count, points
        Paint paint;
        if (n < 8 || !brushOf(flags, u32(p), paint) || !readPoints(p + 8, n - 8, flags, u32(p + 4), points)) break;
        fill({points}, paint, ALTERNATE);
        break;
      }
      case 0x400D:  // draw lines: count, points (flag 0x2000 closes them)
      case 0x4019:  // draw Beziers
      case 0x4018: {  // draw curve: tension, offset, segments, count, points (drawn through them)
        const std::size_t at = type == 0x4018 ? 12 : 0;
        if (n < at + 4 || !readPoints(p + at + 4, n - at - 4, flags, u32(p + at), points)) break;
        if (type == 0x4019 && !points.empty()) {
          std::vector<DPoint> line{points[0]};
          for (std::size_t i = 1; i + 2 < points.size(); i += 3)
            bezierPiece(line, line.back(), points[i], points[i + 1], points[i + 2]);
          points = std::move(line);
        }
        stroke(points, type == 0x400D && (flags & 0x2000), low);
        break;
      }
      case 0x4016: {  // fill closed curve: brush, tension, count, points
        Paint paint;
        if (n < 12 || !brushOf(flags, u32(p), paint) || !readPoints(p + 12, n - 12, flags, u32(p + 8), points)) break;
        fill({points}, paint, (flags & 0x2000) ? WINDING : ALTERNATE);
        break;
      }
      case 0x4017:  // draw closed curve: tension, count, points
        if (n < 8 || !readPoints(p + 8, n - 8, flags, u32(p + 4), points)) break;
        stroke(points, true, low);
        break;
      case 0x400E:  // fill ellipse: brush, rectangle
      case 0x4010: {  // fill pie: brush, start, sweep, rectangle
        const std::size_t at = type == 0x4010 ? 12 : 4;
        Paint paint;
        std::vector<std::vector<DPoint>> rects;
        if (n < at || !brushOf(flags, u32(p), paint) || !readRects(p + at, n - at, flags, 1, rects) || rects.empty())
          break;
        const auto& r = rects[0];
        const double x = r[0].x, y = r[0].y, w = r[2].x - x, h = r[2].y - y;
        fill({type == 0x400E ? ellipsePoints(x, y, w, h, 0, 360, false)
                             : ellipsePoints(x, y, w, h, f(p + 4), f(p + 8), true)},
             paint, ALTERNATE);
        break;
      }
      case 0x400F:  // draw ellipse: rectangle
      case 0x4011:  // draw pie: start, sweep, rectangle
      case 0x4012: {  // draw arc: start, sweep, rectangle
        const std::size_t at = type == 0x400F ? 0 : 8;
        std::vector<std::vector<DPoint>> rects;
        if (n < at || !readRects(p + at, n - at, flags, 1, rects) || rects.empty()) break;
        const auto& r = rects[0];
        const double x = r[0].x, y = r[0].y, w = r[2].x - x, h = r[2].y - y;
        if (type == 0x400F)
          stroke(ellipsePoints(x, y, w, h, 0, 360, false), true, low);
        else
          stroke(ellipsePoints(x, y, w, h, f(p), f(p + 4), type == 0x4011), type == 0x4011, low);
        break;
      }
      case 0x4014: {  // fill path: brush; the path by the flags
        Paint paint;
        if (n < 4 || !brushOf(flags, u32(p), paint) || low >= m_things.size() ||
            m_things[low].kind != Thing::Kind::kPath)
          break;
        fill(pathPolygons(m_things[low]), paint, m_things[low].fillMode);
        break;
      }
      case 0x4015:  // draw path: pen; the path by the flags
        if (n < 4 || low >= m_things.size() || m_things[low].kind != Thing::Kind::kPath) break;
        for (const Figure& figure : m_things[low].figures) stroke(figure.points, figure.closed, u32(p));
        break;
      case 0x401C: {  // draw string: brush, format, length, layout rectangle, characters
        std::uint32_t argb;
        if (n < 28 || !brushColor(flags, u32(p), argb)) break;
        const std::uint32_t length = u32(p + 8);
        if (length > (n - 28) / 2) break;
        std::u16string text;
        for (std::uint32_t i = 0; i < length; ++i) text.push_back(static_cast<char16_t>(u16(p + 28 + 2 * i)));
        drawText(low, argb, {DPoint{f(p + 12), f(p + 16)}}, text, false);
        break;
      }
      case 0x4036: {  // draw driver string: brush, options, matrix present, count, glyphs, positions
        std::uint32_t argb;
        if (n < 16 || !brushColor(flags, u32(p), argb)) break;
        const std::uint32_t options = u32(p + 4), count = u32(p + 12);
        if (count > (n - 16) / 10) break;
        std::u16string text;
        for (std::uint32_t i = 0; i < count; ++i) text.push_back(static_cast<char16_t>(u16(p + 16 + 2 * i)));
        std::vector<DPoint> at;
        const std::uint8_t* q = p + 16 + 2 * std::size_t(count);
        // Under the realized-advance option only the first position counts; the font advances.
        for (std::uint32_t i = 0; i < ((options & 4) ? std::min<std::uint32_t>(count, 1) : count); ++i)
          at.push_back({f(q + 8 * i), f(q + 8 * i + 4)});
        // Without the character map option the numbers are glyphs of the font object.
        drawText(low, argb, at, text, true, !(options & 1));
        break;
      }
      case 0x4025:  // save: stack index
        if (n >= 4 && m_saved.size() < kMaxSaved) {
          m_saved.push_back(State{u32(p), m_world, m_unit, m_scale});
          m_levels.push_back(m_player.dc().saveDC());
        }
        break;
      case 0x4027:  // begin container: destination, source, index
      case 0x4028:  // begin container without parameters: index
        if (n >= (type == 0x4027 ? 36u : 4u) && m_saved.size() < kMaxSaved) {
          m_saved.push_back(State{u32(p + (type == 0x4027 ? 32 : 0)), m_world, m_unit, m_scale});
          m_levels.push_back(m_player.dc().saveDC());
          if (type == 0x4027) {
            // The source rectangle (in the unit of the flags) maps onto the destination.
            const double sx = f(p + 16), sy = f(p + 20), sw = f(p + 24), sh = f(p + 28);
            const double dxr = f(p), dyr = f(p + 4), dw = f(p + 8), dh = f(p + 12);
            if (sw != 0 && sh != 0) {
              const Matrix m{dw / sw, 0, 0, dh / sh, dxr - sx * dw / sw, dyr - sy * dh / sh};
              m_world = m.then(m_world);
            }
          }
        }
        break;
      case 0x4026:  // restore: stack index
      case 0x4029: {  // end container
        if (n < 4) break;
        for (std::size_t i = m_saved.size(); i-- > 0;)
          if (m_saved[i].id == u32(p)) {
            m_world = m_saved[i].world;
            m_unit = m_saved[i].unit;
            m_scale = m_saved[i].scale;
            m_player.dc().restoreDC(m_levels[i]);
            m_saved.resize(i);
            m_levels.resize(i);
            break;
          }
        break;
      }
      case 0x402A:  // set world transform
        if (n >= 24) m_world = Matrix{f(p), f(p + 4), f(p + 8), f(p + 12), f(p + 16), f(p + 20)};
        break;
      case 0x402B: m_world = Matrix{}; break;
      case 0x402C:  // multiply world transform (flag 0x2000: after the current one)
      case 0x402D:  // translate
      case 0x402E:  // scale
      case 0x402F: {  // rotate (degrees)
        Matrix m;
        if (type == 0x402C) {
          if (n < 24) break;
          m = Matrix{f(p), f(p + 4), f(p + 8), f(p + 12), f(p + 16), f(p + 20)};
        } else if (type == 0x402D || type == 0x402E) {
          if (n < 8) break;
          if (type == 0x402D)
            m = Matrix{1, 0, 0, 1, f(p), f(p + 4)};
          else
            m = Matrix{f(p), 0, 0, f(p + 4), 0, 0};
        } else {
          if (n < 4) break;
          const double a = f(p) * std::numbers::pi / 180;
          m = Matrix{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0};
        }
        m_world = (flags & 0x2000) ? m_world.then(m) : m.then(m_world);
        break;
      }
      case 0x4030:  // set page transform: unit by the flags, scale
        if (n >= 4 && std::isfinite(f(p)) && f(p) > 0) {
          m_unit = low;
          m_scale = f(p);
        }
        break;
      case 0x4031: m_player.resetClip(); break;
      case 0x4032:  // set clip rectangle: combine mode in the flags
        if (n >= 16) clip({rectPoints(f(p), f(p + 4), f(p + 8), f(p + 12))}, (flags >> 8) & 0x0F);
        break;
      case 0x4033:  // set clip path
        if (low < m_things.size() && m_things[low].kind == Thing::Kind::kPath)
          clip(pathPolygons(m_things[low]), (flags >> 8) & 0x0F);
        break;
      case 0x4013: {  // fill region: brush; the region by the flags
        Paint paint;
        if (n < 4 || !brushOf(flags, u32(p), paint) || (!paint.texture && !visible(paint.argb)) ||
            low >= m_things.size() || m_things[low].kind != Thing::Kind::kRegion)
          break;
        paintTarget(regionRects(m_things[low]), paint, ALTERNATE);
        break;
      }
      case 0x4034: {  // set clip region: the region and the combine mode by the flags
        static const int modes[] = {RGN_COPY, RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, Player::kClipComplement};
        const std::uint32_t mode = (flags >> 8) & 0x0F;
        if (mode > 5 || low >= m_things.size() || m_things[low].kind != Thing::Kind::kRegion) break;
        m_player.combineClip(regionRects(m_things[low]), modes[mode]);
        break;
      }
      case 0x401A:  // draw image: attributes, source unit, source rectangle, destination rectangle
      case 0x401B: {  // draw image points: attributes, source unit, source rectangle, count (3), points
        if (n < 24 || low >= m_things.size() || m_things[low].kind != Thing::Kind::kImage) break;
        std::vector<DPoint> corners;
        if (type == 0x401A) {
          std::vector<std::vector<DPoint>> rects;
          if (!readRects(p + 24, n - 24, flags, 1, rects) || rects.empty()) break;
          corners = {rects[0][0], rects[0][1], rects[0][3]};
        } else if (n < 28 || u32(p + 24) != 3 || !readPoints(p + 28, n - 28, flags, 3, corners)) {
          break;
        }
        // Image attributes, when the record names them, say how the image is read beyond its edges.
        Sampler sampler;
        if (u32(p) < m_things.size() && m_things[u32(p)].kind == Thing::Kind::kAttributes)
          sampler = m_things[u32(p)].sampler;
        drawImage(m_things[low], f(p + 8), f(p + 12), f(p + 16), f(p + 20), corners, sampler);
        break;
      }
      default: break;  // rendering hints and the rest
    }
  }

  // Characters at one place (a layout box's corner) or one each at positions on their baseline;
  // glyph numbers draw only in the very font named, since they mean nothing in another.
  void drawText(std::uint32_t fontId, std::uint32_t argb, const std::vector<DPoint>& at, const std::u16string& text,
                bool baseline, bool glyphs = false) {
    if (!visible(argb) || text.empty() || at.empty() || fontId >= m_things.size() ||
        m_things[fontId].kind != Thing::Kind::kFont)
      return;
    const Thing& font = m_things[fontId];
    GdiLogFont logical;
    logical.height = -static_cast<std::int32_t>(std::lround(std::clamp(measure(font.emSize, font.unit), 1.0, 1e5)));
    logical.weight = (font.style & 1) ? 700 : 400;
    logical.italic = (font.style & 2) ? 1 : 0;
    logical.underline = (font.style & 4) ? 1 : 0;
    logical.strikeOut = (font.style & 8) ? 1 : 0;
    std::copy(font.family.begin(), font.family.end(), logical.faceName);
    GdiDC& dc = m_player.dc();
    m_player.selectPixelFont(logical);
    if (glyphs && !m_player.fontAsNamed()) return;
    const std::uint32_t options = glyphs ? ETO_GLYPH_INDEX : 0;
    const std::uint32_t align = dc.textAlign();
    dc.setTextAlign(baseline ? TA_BASELINE : TA_TOP);
    dc.setTextColor(rgbOf(argb));
    const int mode = dc.bkMode();
    dc.setBkMode(TRANSPARENT);
    if (baseline && at.size() == text.size()) {
      for (std::size_t i = 0; i < text.size(); ++i) {
        const GdiPoint q = pixel(toTarget(at[i].x, at[i].y));
        dc.extTextOutW(q.x, q.y, options, nullptr, &text[i], 1, nullptr);
      }
    } else {
      const GdiPoint q = pixel(toTarget(at[0].x, at[0].y));
      dc.extTextOutW(q.x, q.y, options, nullptr, text.data(), static_cast<std::uint32_t>(text.size()), nullptr);
    }
    dc.setBkMode(mode);
    dc.setTextAlign(align);
  }

  struct Pending {
    bool active = false;
    std::uint32_t id = 0;
    std::uint16_t flags = 0;
    std::uint32_t total = 0;
    std::vector<std::uint8_t> bytes;
  };
  Player& m_player;
  std::size_t m_limit;
  Pending m_pending;
  bool m_seenHeader = false, m_dual = false;
  double m_dpiX = 96, m_dpiY = 96;
  Matrix m_world;
  std::uint32_t m_unit = 2;
  double m_scale = 1;
  std::vector<Thing> m_things = std::vector<Thing>(64);
  std::vector<State> m_saved;
  std::vector<int> m_levels;
};

// ---- Enhanced metafiles ----

bool playEmf(Player& player, const std::uint8_t* b, std::size_t size, const GdiRect& rect) {
  if (size < 88 || u32(b) != 1 || u32(b + 40) != 0x464D4520) return false;
  Page& page = player.page;
  // The frame (0.01 mm) in reference pixels fits the rectangle; the bounds stand in without it.
  const double devW = s32(b + 72), devH = s32(b + 76), mmW = s32(b + 80), mmH = s32(b + 84);
  if (devW > 0 && devH > 0 && mmW > 0 && mmH > 0) {
    page.pxPerHimetricX = devW / (mmW * 100);
    page.pxPerHimetricY = devH / (mmH * 100);
  }
  double fl = s32(b + 24) * page.pxPerHimetricX, ft = s32(b + 28) * page.pxPerHimetricY;
  double fr = s32(b + 32) * page.pxPerHimetricX, fb = s32(b + 36) * page.pxPerHimetricY;
  if (!(fr > fl && fb > ft)) {
    fl = s32(b + 8);
    ft = s32(b + 12);
    fr = s32(b + 16) + 1.0;
    fb = s32(b + 20) + 1.0;
  }
  if (!(fr > fl && fb > ft)) return false;
  page.fsx = (rect.right - rect.left) / (fr - fl);
  page.fsy = (rect.bottom - rect.top) / (fb - ft);
  page.fox = rect.left - fl * page.fsx;
  page.foy = rect.top - ft * page.fsy;

  auto color = [&player](const std::uint8_t* q) { return player.colour(q); };
  EmfPlus plus(player, size);
  std::size_t at = 0, count = 0;
  while (at + 8 <= size && count++ < kMaxRecords) {
    const std::uint8_t* r = b + at;
    const std::uint32_t type = u32(r), recordSize = u32(r + 4);
    if (recordSize < 8 || (recordSize & 3) || recordSize > size - at) return false;
    at += recordSize;
    const std::uint8_t* p = r + 8;
    const std::size_t n = recordSize - 8;
    auto need = [n](std::uint64_t bytes) { return n >= bytes; };
    // Points of a record: 32-bit pairs, or 16-bit pairs for the "16" records.
    auto points = [&](std::size_t offset, std::uint64_t k, bool small) {
      std::vector<DPoint> out;
      if (offset > n || k > (n - offset) / (small ? 4 : 8)) return out;
      out.resize(static_cast<std::size_t>(k));
      const std::uint8_t* q = p + offset;
      for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = small ? DPoint{double(s16(q + 4 * i)), double(s16(q + 4 * i + 2))}
                       : DPoint{double(s32(q + 8 * i)), double(s32(q + 8 * i + 4))};
      return out;
    };
    // A DIB whose header and bits sit at offsets from the record's start.
    auto recordDib = [&](std::size_t field, std::uint32_t usage, Dib& d) {
      if (!need(field + 16)) return false;
      const std::uint32_t offBmi = u32(p + field), cbBmi = u32(p + field + 4), offBits = u32(p + field + 8),
                          cbBits = u32(p + field + 12);
      if (offBmi > recordSize || cbBmi > recordSize - offBmi || offBits > recordSize || cbBits > recordSize - offBits)
        return false;
      return readDib(r + offBmi, cbBmi, r + offBits, cbBits, usage, d);
    };
    GdiDC& dc = player.dc();
    switch (type) {
      case 14: return true;  // EMR_EOF
      case 70:  // EMR_COMMENT: data size, then the data; EMF+ records follow their signature
        if (need(8) && u32(p) >= 4 && u32(p) <= n - 4 && u32(p + 4) == 0x2B464D45u) plus.play(p + 8, u32(p) - 4);
        break;
      case 25:
        if (need(4)) dc.setBkColor(color(p));
        break;  // EMR_SETBKCOLOR
      case 18:
        if (need(4)) dc.setBkMode(s32(p));
        break;  // EMR_SETBKMODE
      case 24:
        if (need(4)) dc.setTextColor(color(p));
        break;  // EMR_SETTEXTCOLOR
      case 19:
        if (need(4)) dc.setPolyFillMode(s32(p));
        break;
      case 20:
        if (need(4)) dc.setROP2(s32(p));
        break;
      case 21:
        if (need(4)) dc.setStretchBltMode(s32(p));
        break;
      case 22:
        if (need(4)) dc.setTextAlign(u32(p));
        break;
      case 17:
        if (need(4) && s32(p) >= MM_TEXT && s32(p) <= MM_ANISOTROPIC) page.mode = s32(p);
        break;
      case 10:
        if (need(8)) {
          page.wox = s32(p);
          page.woy = s32(p + 4);
        }
        break;  // EMR_SETWINDOWORGEX
      case 9:
        if (need(8) && s32(p) && s32(p + 4)) {
          page.wex = s32(p);
          page.wey = s32(p + 4);
        }
        break;
      case 12:
        if (need(8)) {
          page.vox = s32(p);
          page.voy = s32(p + 4);
        }
        break;  // EMR_SETVIEWPORTORGEX
      case 11:
        if (need(8) && s32(p) && s32(p + 4)) {
          page.vex = s32(p);
          page.vey = s32(p + 4);
        }
        break;
      case 35:  // EMR_SETWORLDTRANSFORM
      case 36: {  // EMR_MODIFYWORLDTRANSFORM
        if (!need(24)) break;
        GdiXform x{f32(p), f32(p + 4), f32(p + 8), f32(p + 12), f32(p + 16), f32(p + 20)};
        if (type == 35) {
          page.world = x;
          break;
        }
        if (!need(28)) break;
        const std::int32_t mode = s32(p + 24);
        const GdiXform& w = page.world;
        // a then b: x' = (x * a) * b.
        auto multiply = [](const GdiXform& a, const GdiXform& c) {
          return GdiXform{a.eM11 * c.eM11 + a.eM12 * c.eM21,       a.eM11 * c.eM12 + a.eM12 * c.eM22,
                          a.eM21 * c.eM11 + a.eM22 * c.eM21,       a.eM21 * c.eM12 + a.eM22 * c.eM22,
                          a.eDx * c.eM11 + a.eDy * c.eM21 + c.eDx, a.eDx * c.eM12 + a.eDy * c.eM22 + c.eDy};
        };
        if (mode == MWT_IDENTITY)
          page.world = GdiXform{};
        else if (mode == MWT_LEFTMULTIPLY)
          page.world = multiply(x, w);
        else if (mode == MWT_RIGHTMULTIPLY)
          page.world = multiply(w, x);
        else if (mode == 4)
          page.world = x;  // MWT_SET
        break;
      }
      case 33: player.save(); break;  // EMR_SAVEDC
      case 34:
        if (need(4)) player.restore(s32(p));
        break;  // EMR_RESTOREDC
      case 38: {  // EMR_CREATEPEN: index, LOGPEN (style, width point, colour)
        if (!need(20)) break;
        Object o;
        o.kind = Object::Kind::kPen;
        o.pen.style = u32(p + 4);
        o.pen.width = static_cast<std::uint32_t>(std::max(0, s32(p + 8)));
        o.pen.brush = GdiLogBrush{(o.pen.style & PS_STYLE_MASK) == PS_NULL ? BS_NULL : BS_SOLID, color(p + 16), 0};
        if (o.pen.width > 1) o.pen.style |= PS_GEOMETRIC;
        player.put(u32(p), std::move(o));
        break;
      }
      case 95: {  // EMR_EXTCREATEPEN: index, bitmap fields, EXTLOGPEN
        if (!need(20 + 24)) break;
        const std::uint8_t* e = p + 20;
        Object o;
        o.kind = Object::Kind::kPen;
        o.pen.style = u32(e);
        o.pen.width = u32(e + 4);
        o.pen.brush = GdiLogBrush{u32(e + 8) == BS_NULL || (u32(e) & PS_STYLE_MASK) == PS_NULL ? BS_NULL : BS_SOLID,
                                  color(e + 12), 0};
        // A user style's dash entries follow: at most 16 are meaningful.
        const std::uint32_t entries = u32(e + 20);
        if ((o.pen.style & PS_STYLE_MASK) == PS_USERSTYLE && entries >= 1 && entries <= 16 &&
            need(20 + 24 + 4 * std::size_t(entries)))
          for (std::uint32_t i = 0; i < entries; ++i) o.pen.dashes.push_back(u32(e + 24 + 4 * i));
        player.put(u32(p), std::move(o));
        break;
      }
      case 39: {  // EMR_CREATEBRUSHINDIRECT
        if (!need(16)) break;
        Object o;
        o.kind = Object::Kind::kBrush;
        o.brush = GdiBrush::createIndirect(GdiLogBrush{u32(p + 4), color(p + 8), u32(p + 12)});
        if (!o.brush) o.brush = GdiBrush::createSolid(color(p + 8));
        player.put(u32(p), std::move(o));
        break;
      }
      case 93:  // EMR_CREATEMONOBRUSH
      case 94: {  // EMR_CREATEDIBPATTERNBRUSHPT: index, usage, DIB fields
        if (!need(4)) break;
        Object o;
        o.kind = Object::Kind::kBrush;
        Dib d;
        if (need(24) && recordDib(8, u32(p + 4), d)) o.brush = patternBrush(d, player.resolveColors(d, u32(p + 4)));
        if (!o.brush) o.brush = nullBrush();
        player.put(u32(p), std::move(o));
        break;
      }
      case 82: {  // EMR_EXTCREATEFONTINDIRECTW: index, LOGFONTW
        if (!need(4 + 92)) break;
        const std::uint8_t* f = p + 4;
        Object o;
        o.kind = Object::Kind::kFont;
        o.font.height = s32(f);
        o.font.width = s32(f + 4);
        o.font.escapement = s32(f + 8);
        o.font.orientation = s32(f + 12);
        o.font.weight = s32(f + 16);
        o.font.italic = f[20];
        o.font.underline = f[21];
        o.font.strikeOut = f[22];
        o.font.charSet = f[23];
        for (int i = 0; i < 31; ++i) {
          const char16_t c = u16(f + 28 + 2 * i);
          if (!c) break;
          o.font.faceName[i] = c;
        }
        player.put(u32(p), std::move(o));
        break;
      }
      case 49: {  // EMR_CREATEPALETTE: index, version, count, entries
        if (!need(8)) break;
        Object o;
        o.kind = Object::Kind::kPalette;
        const std::size_t entries = u16(p + 6);
        if (need(8 + 4 * entries)) o.palette = paletteEntries(p + 8, entries);
        player.put(u32(p), std::move(o));
        break;
      }
      case 48:  // EMR_SELECTPALETTE
        if (!need(4)) break;
        if (u32(p) & 0x80000000u)
          player.selectDefaultPalette();
        else
          player.selectPalette(u32(p));
        break;
      case 50: {  // EMR_SETPALETTEENTRIES: index, start, count, entries
        if (!need(12) || u32(p + 8) > (n - 12) / 4) break;
        // Entries go into the palette named, which is the one in use when it is selected.
        if (const Object* o = player.object(u32(p)); o && o->kind == Object::Kind::kPalette)
          player.setPaletteEntriesOf(u32(p), u32(p + 4), paletteEntries(p + 12, u32(p + 8)));
        break;
      }
      case 37:  // EMR_SELECTOBJECT
        if (!need(4)) break;
        if (u32(p) & 0x80000000u)
          player.selectStock(u32(p) & 0x7FFFFFFF);
        else if (const Object* o = player.object(u32(p)))
          player.select(*o);
        break;
      case 40:
        if (need(4)) player.remove(u32(p));
        break;  // EMR_DELETEOBJECT
      case 27:
        if (need(8)) player.moveTo(s32(p), s32(p + 4));
        break;  // EMR_MOVETOEX
      case 54:
        if (need(8)) player.lineTo(s32(p), s32(p + 4));
        break;  // EMR_LINETO
      case 15:  // EMR_SETPIXELV
        if (need(12)) {
          const GdiPoint q = player.at(s32(p), s32(p + 4));
          dc.setPixel(q.x, q.y, color(p + 8));
        }
        break;
      case 43:
        if (need(16)) player.rectangle(s32(p), s32(p + 4), s32(p + 8), s32(p + 12));
        break;
      case 42:
        if (need(16)) player.ellipse(s32(p), s32(p + 4), s32(p + 8), s32(p + 12));
        break;
      case 44:  // EMR_ROUNDRECT
        if (need(24)) player.roundRect(s32(p), s32(p + 4), s32(p + 8), s32(p + 12), s32(p + 16), s32(p + 20));
        break;
      case 45:
      case 46:
      case 47:
      case 55:  // EMR_ARC, EMR_CHORD, EMR_PIE, EMR_ARCTO
        if (need(32))
          player.arc(s32(p), s32(p + 4), s32(p + 8), s32(p + 12), s32(p + 16), s32(p + 20), s32(p + 24), s32(p + 28),
                     type == 45   ? 0
                     : type == 46 ? 1
                     : type == 47 ? 2
                                  : 3);
        break;
      case 30:  // EMR_INTERSECTCLIPRECT
        if (need(16)) player.intersectClip(s32(p), s32(p + 4), s32(p + 8), s32(p + 12));
        break;
      case 29:  // EMR_EXCLUDECLIPRECT
        if (need(16)) player.excludeClip(s32(p), s32(p + 4), s32(p + 8), s32(p + 12));
        break;
      case 71:  // EMR_FILLRGN: bounds, data size, brush, RGNDATA in logical units
      case 72:  // EMR_FRAMERGN: bounds, data size, brush, width, height, RGNDATA
      case 73:  // EMR_INVERTRGN: bounds, data size, RGNDATA
      case 74: {  // EMR_PAINTRGN: bounds, data size, RGNDATA, with the selected brush
        const std::size_t dataAt = type == 71 ? 24 : type == 72 ? 32 : 20;
        if (!need(dataAt)) break;
        const std::uint32_t dataSize = u32(p + 16);
        if (dataSize < 32 || dataSize > n - dataAt) break;
        const std::uint8_t* data = p + dataAt;
        const std::uint32_t rects = u32(data + 8);
        if (rects > (dataSize - 32) / 16) break;
        std::vector<GdiRect> boxes;
        for (std::uint32_t i = 0; i < rects; ++i) {
          const std::uint8_t* q = data + 32 + 16 * std::size_t(i);
          boxes.push_back(GdiRect{s32(q), s32(q + 4), s32(q + 8), s32(q + 12)});
        }
        std::shared_ptr<GdiBrush> brush;
        if (type == 74) {
          brush = dc.brush();
        } else if (type == 73) {
          player.invertRegion(boxes);
          break;
        } else if (u32(p + 20) & 0x80000000u) {
          brush = Player::stockBrush(u32(p + 20) & 0x7FFFFFFF);
        } else if (const Object* o = player.object(u32(p + 20)); o && o->kind == Object::Kind::kBrush) {
          brush = o->brush;
        }
        if (type == 72)
          player.frameRegion(boxes, brush, s32(p + 24), s32(p + 28));
        else
          player.fillRegion(boxes, brush);
        break;
      }
      case 75: {  // EMR_EXTSELECTCLIPRGN: data size, mode, RGNDATA of rectangles in reference pixels
        if (!need(8)) break;
        const std::uint32_t dataSize = u32(p);
        const std::int32_t mode = s32(p + 4);
        if (dataSize == 0) {
          if (mode == RGN_COPY) player.resetClip();
          break;
        }
        if (dataSize < 32 || dataSize > n - 8 || mode < RGN_AND || mode > RGN_COPY) break;
        const std::uint8_t* data = p + 8;
        const std::uint32_t rects = u32(data + 8);
        if (rects == 0 || rects > (dataSize - 32) / 16) break;
        std::vector<GdiRect> boxes;
        for (std::uint32_t i = 0; i < rects; ++i) {
          const std::uint8_t* q = data + 32 + 16 * std::size_t(i);
          boxes.push_back(GdiRect{s32(q), s32(q + 4), s32(q + 8), s32(q + 12)});
        }
        player.clipToDeviceRects(boxes, mode);
        break;
      }
      case 2:
      case 3:
      case 4:
      case 5:
      case 6:  // POLYBEZIER, POLYGON, POLYLINE, POLYBEZIERTO, POLYLINETO
      case 85:
      case 86:
      case 87:
      case 88:
      case 89: {  // and their 16-bit forms
        if (!need(20)) break;
        const bool small = type >= 85;
        const std::uint32_t kind = small ? type - 83 : type;
        const auto pts = points(20, u32(p + 16), small);
        if (pts.size() != u32(p + 16)) break;
        switch (kind) {
          case 2: player.polyBezier(pts); break;
          case 3: player.polygon(pts); break;
          case 4: player.polyline(pts); break;
          case 5: player.polyTo(pts, true); break;
          case 6: player.polyTo(pts, false); break;
          default: break;
        }
        break;
      }
      case 7:
      case 8:
      case 90:
      case 91: {  // EMR_POLYPOLYLINE, EMR_POLYPOLYGON and their 16-bit forms
        if (!need(24)) break;
        const bool small = type >= 90;
        const std::uint32_t polys = u32(p + 16), total = u32(p + 20);
        if (polys > (n - 24) / 4) break;
        std::vector<int> counts(polys);
        std::uint64_t sum = 0;
        for (std::uint32_t i = 0; i < polys; ++i)
          sum += counts[i] = static_cast<int>(std::min<std::uint32_t>(u32(p + 24 + 4 * i), 1u << 30));
        if (sum != total) break;
        const auto pts = points(24 + 4 * std::size_t(polys), total, small);
        if (pts.size() != total) break;
        if (type == 8 || type == 91) {
          player.polyPolygon(pts, counts);
        } else {
          std::size_t from = 0;
          for (int c : counts) {
            player.polyline(std::vector<DPoint>(pts.begin() + from, pts.begin() + from + c));
            from += c;
          }
        }
        break;
      }
      case 84: {  // EMR_EXTTEXTOUTW: bounds, graphics mode, scales, EMRTEXT
        if (!need(68)) break;
        const std::uint8_t* t = p + 28;
        const std::uint32_t chars = u32(t + 8), offString = u32(t + 12), options = u32(t + 16), offDx = u32(t + 36);
        if (offString > recordSize || chars > (recordSize - offString) / 2) break;
        std::u16string text;
        for (std::uint32_t i = 0; i < chars; ++i) text.push_back(static_cast<char16_t>(u16(r + offString + 2 * i)));
        std::vector<double> dx;
        if (offDx && offDx <= recordSize && chars <= (recordSize - offDx) / 4)
          for (std::uint32_t i = 0; i < chars; ++i) dx.push_back(s32(r + offDx + 4 * i));
        const double box[4] = {double(s32(t + 20)), double(s32(t + 24)), double(s32(t + 28)), double(s32(t + 32))};
        const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) && box[2] > box[0] && box[3] > box[1];
        // Glyph numbers hold only in the very font they were taken from; else only the box is filled.
        if ((options & ETO_GLYPH_INDEX) && !player.fontAsNamed()) {
          text.clear();
          dx.clear();
        }
        player.text(s32(t), s32(t + 4), options, hasRect ? box : nullptr, text, dx.empty() ? nullptr : &dx);
        break;
      }
      case 81: {  // EMR_STRETCHDIBITS: bounds, dst x, y, src x, y, w, h, DIB fields, usage, rop, dst w, h
        if (!need(72)) break;
        Dib d;
        const std::uint32_t usage = u32(p + 56);
        if (!recordDib(40, usage, d)) break;
        player.dib(s32(p + 16), s32(p + 20), s32(p + 64), s32(p + 68), s32(p + 24), s32(p + 28), s32(p + 32),
                   s32(p + 36), d, usage, u32(p + 60));
        break;
      }
      case 80: {  // EMR_SETDIBITSTODEVICE: bounds, dst x, y, src x, y, w, h, DIB fields, usage, start, scans
        if (!need(68)) break;
        Dib d;
        const std::uint32_t usage = u32(p + 56);
        if (!recordDib(40, usage, d)) break;
        player.dib(s32(p + 16), s32(p + 20), s32(p + 32), s32(p + 36), s32(p + 24), s32(p + 28), s32(p + 32),
                   s32(p + 36), d, usage, SRCCOPY);
        break;
      }
      case 76:  // EMR_BITBLT
      case 77: {  // EMR_STRETCHBLT: bounds, dst x, y, w, h, rop, src x, y, xform, bk colour, usage, DIB fields[, src w,
                  // h]
        if (!need(92)) break;
        Dib d;
        const std::uint32_t usage = u32(p + 72);
        if (!recordDib(76, usage, d)) {
          // No source: a pattern fill of the box with the brush.
          player.patternBox(double(s32(p + 16)), double(s32(p + 20)), double(s32(p + 24)), double(s32(p + 28)),
                            u32(p + 32));
          break;
        }
        const bool stretch = type == 77 && need(100);
        player.dib(s32(p + 16), s32(p + 20), s32(p + 24), s32(p + 28), s32(p + 36), s32(p + 40),
                   stretch ? s32(p + 92) : s32(p + 24), stretch ? s32(p + 96) : s32(p + 28), d, usage, u32(p + 32));
        break;
      }
      // Paths: the context keeps them in its device pixels, which are the target's.
      case 59: dc.beginPath(); break;
      case 60: dc.endPath(); break;
      case 62: dc.fillPath(); break;
      case 63: dc.strokeAndFillPath(); break;
      case 64: dc.strokePath(); break;
      case 67:
        if (need(4)) player.selectClipPath(s32(p));
        break;  // EMR_SELECTCLIPPATH
      case 68: dc.abortPath(); break;
      default: break;  // records that draw nothing here, or that are not played
    }
  }
  return false;
}

}  // namespace

MetafileKind metafileKind(const std::uint8_t* bytes, std::size_t size) {
  if (!bytes) return MetafileKind::kNone;
  if (size >= 22 + 18 && u32(bytes) == kPlaceableKey) return MetafileKind::kPlaceableWmf;
  if (size >= 88 && u32(bytes) == 1 && u32(bytes + 40) == 0x464D4520) return MetafileKind::kEmf;
  if (size >= 18 && (u16(bytes) == 1 || u16(bytes) == 2) && u16(bytes + 2) == 9) return MetafileKind::kWmf;
  return MetafileKind::kNone;
}

bool metafileFrameSize(const std::uint8_t* bytes, std::size_t size, std::int32_t& width, std::int32_t& height) {
  switch (metafileKind(bytes, size)) {
    case MetafileKind::kPlaceableWmf: {
      const double w = s16(bytes + 10) - s16(bytes + 6), h = s16(bytes + 12) - s16(bytes + 8);
      const double perInch = u16(bytes + 14);
      if (perInch == 0 || w == 0 || h == 0) return false;
      width = static_cast<std::int32_t>(std::lround(std::abs(w) * 2540.0 / perInch));
      height = static_cast<std::int32_t>(std::lround(std::abs(h) * 2540.0 / perInch));
      return width > 0 && height > 0;
    }
    case MetafileKind::kEmf:
      width = s32(bytes + 32) - s32(bytes + 24);
      height = s32(bytes + 36) - s32(bytes + 28);
      return width > 0 && height > 0;
    default: return false;
  }
}

bool playMetafile(GdiDC& dc, const std::uint8_t* bytes, std::size_t size, const GdiRect& rect,
                  const GdiRect* defaultWindow) {
  const MetafileKind kind = metafileKind(bytes, size);
  if (kind == MetafileKind::kNone) return false;
  if (t_nesting == 0) t_nestedBudget = 256;
  Player player(dc, rect);
  player.begin();
  bool ok = false;
  if (kind == MetafileKind::kEmf) {
    ok = playEmf(player, bytes, size, rect);
  } else {
    // Windows metafiles play as under MM_ANISOTROPIC with the rectangle for the viewport; the
    // placeable header's box is the window until the records set one.
    Page& page = player.page;
    page.mode = MM_ANISOTROPIC;
    page.vox = rect.left;
    page.voy = rect.top;
    page.vex = rect.right - rect.left;
    page.vey = rect.bottom - rect.top;
    if (page.vex == 0) page.vex = 1;
    if (page.vey == 0) page.vey = 1;
    page.wex = page.vex;
    page.wey = page.vey;
    GdiRect window;
    const GdiRect* initial = defaultWindow;
    if (kind == MetafileKind::kPlaceableWmf) {
      window = GdiRect{s16(bytes + 6), s16(bytes + 8), s16(bytes + 10), s16(bytes + 12)};
      initial = &window;
      bytes += 22;
      size -= 22;
    }
    ok = playWmf(player, bytes, size, initial);
  }
  player.end();
  return ok;
}

}  // namespace gdi
