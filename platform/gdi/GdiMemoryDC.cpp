/*
 * Draws GDI calls as pixels into the bitmap selected into the context. A drawing call first gets a
 * Painter through the RASTOVA_PAINTER macro, which rebuilds the cached clip mask when the clip
 * version or the bitmap has changed. Logical points then go through toDevice and become polygons
 * or lines in device pixels. Fills are scanned into horizontal runs and coloured by a brush, thin
 * lines are walked pixel by pixel, wide ones go through a Cairo mask, and blits fetch source
 * pixels through a callback and combine them by ROP3. While a path is open, the line and polygon
 * calls hand over to the base class, which records them until a stroke or fill call takes the
 * path.
 */
#include "platform/gdi/GdiMemoryDC.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiPen.h"
#include "platform/gdi/GdiRaster.h"
#include "platform/gdi/GdiRegion.h"
#include "platform/UncountedMemory.h"

using namespace gdi;
using Polys = std::vector<std::vector<GdiDC::DPoint>>;

namespace {

// Rounds to the nearest integer with halves away from zero (2.5 gives 3, -2.5 gives -3) and holds
// the result within plus or minus 2147483647, so the cast cannot overflow.
std::int32_t roundHalfAway(double v) {
  // Written as a negated test so that NaN, which fails every comparison, also leaves here instead
  // of reaching lround.
  if (!(v > -2147483647.0)) return -2147483647;
  if (!(v < 2147483647.0)) return 2147483647;
  return static_cast<std::int32_t>(std::lround(v));
}

// Evaluates a binary raster operation bit by bit. The code less one is a four-entry truth table,
// indexed by pen bit * 2 + destination bit. R2_COPYPEN is 13, so the table is 1100 in binary:
// entries 2 and 3 are set, which is the pen whatever the destination holds.
std::uint32_t rop2(int code, std::uint32_t pen, std::uint32_t dst) {
  const int table = code - 1;
  std::uint32_t out = 0;
  for (int k = 0; k < 4; ++k) {
    if (!((table >> k) & 1)) continue;
    out |= ((k & 2) ? pen : ~pen) & ((k & 1) ? dst : ~dst);
  }
  // The complements above set the top byte too; a colour has just 24 bits.
  return out & 0xFFFFFF;
}

// The same scheme with three inputs: bits 16 to 23 of the code are an eight-entry table, indexed
// by pattern * 4 + source * 2 + destination. SRCCOPY has 0xCC there, entries 2, 3, 6 and 7, which
// together are the source alone.
std::uint32_t rop3(std::uint32_t rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  const std::uint32_t table = (rop >> 16) & 0xFF;
  std::uint32_t out = 0;
  for (int k = 0; k < 8; ++k) {
    if (!((table >> k) & 1)) continue;
    out |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
  }
  return out & 0xFFFFFF;
}

// The dash pattern (on, off, ...) of a cosmetic pen, in pixels; empty for solid.
std::vector<std::uint32_t> cosmeticPattern(const GdiPen& pen) {
  // Entries at even places are drawn and those at odd places are gaps, which is how cosmeticLine
  // reads them.
  switch (pen.styleKind()) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    case PS_USERSTYLE: return pen.info().dashes;
    default: return {};
  }
}

}  // namespace

// The clip mask kept between drawing calls, with the clip version and the bitmap it was built for.
// Rebuilding means scanning the clip regions over the whole bitmap, so it is done just when one of
// the two keys differs.
struct GdiMemoryDC::Raster {
  std::vector<std::uint8_t> clipMask;  // 1 where drawing may go; empty when there is no clip
  // A context's state starts at version 0, so this value makes the first drawing call build the
  // mask.
  std::uint64_t clipVersion = ~0ull;
  // Not owned, and used for comparison alone.
  const GdiBitmap* clipBitmap = nullptr;
};

// As in GDI, a new memory context holds a 1 by 1 monochrome bitmap, so there is a surface before
// the caller selects one.
GdiMemoryDC::GdiMemoryDC() : m_raster(std::make_unique<Raster>()) {
  m_state.bitmap = GdiBitmap::create(1, 1, 1, 1, nullptr);
}

// Defined here because Raster is a complete type only in this source, and destroying it needs the
// complete type.
GdiMemoryDC::~GdiMemoryDC() = default;

// Drops the cached mask. Comparing bitmap pointers would not be enough: a new bitmap can be
// allocated at the address of one that was freed, with another size.
void GdiMemoryDC::onBitmapSelected() { m_raster->clipVersion = ~0ull; }

std::uint32_t GdiMemoryDC::setDIBColorTable(std::uint32_t start, std::uint32_t count, const GdiRgbQuad* colors) {
  return m_state.bitmap ? m_state.bitmap->setColorTable(start, colors, count) : 0;
}

// The frame's right and bottom are exclusive, being the bitmap's width and height. Without a
// bitmap the frame is left as it was.
bool GdiMemoryDC::clipFrame(GdiRect& frame) const {
  if (!m_state.bitmap) return false;
  frame = GdiRect{0, 0, m_state.bitmap->width(), m_state.bitmap->height()};
  return true;
}

namespace {

// Everything one drawing call needs: the bitmap, the clip mask and the state.
class Painter {
 public:
  // Keeps references to both arguments, so a painter must not outlive the call that made it, nor
  // stay in use across a change of bitmap or clip.
  Painter(GdiBitmap& bitmap, const std::vector<std::uint8_t>& mask) : m_bitmap(bitmap), m_mask(mask) {}

  // The bounds are tested first because the mask is indexed without further checks, row by row
  // from the top. An empty mask means no clip, whereas a clip that admits nothing is a full-sized
  // mask of zeros.
  bool inside(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= m_bitmap.width() || y >= m_bitmap.height()) return false;
    return m_mask.empty() || m_mask[static_cast<std::size_t>(y) * m_bitmap.width() + x];
  }
  // Pixels off the bitmap or outside the clip are dropped silently, so callers may pass
  // coordinates they have not checked. Operations other than a plain copy read the pixel back
  // first.
  void plot(std::int32_t x, std::int32_t y, GdiColorRef color, int rop = R2_COPYPEN) {
    if (!inside(x, y)) return;
    if (rop == R2_COPYPEN) {
      m_bitmap.setPixel(x, y, color);
    } else {
      m_bitmap.setPixel(x, y, rop2(rop, color, m_bitmap.pixel(x, y)));
    }
  }
  // A run of one colour copied in: whole rows at once where no clip masks them.
  void span(std::int32_t y, std::int32_t x0, std::int32_t x1, GdiColorRef color) {
    // x1 is exclusive. The run is cut to the bitmap here since fillSpan does not go through
    // inside(): on a bitmap 10 wide, -3 to 12 becomes 0 to 10.
    if (y < 0 || y >= m_bitmap.height()) return;
    x0 = std::max<std::int32_t>(x0, 0);
    x1 = std::min<std::int32_t>(x1, m_bitmap.width());
    if (!m_mask.empty()) {
      for (std::int32_t x = x0; x < x1; ++x) plot(x, y, color);
      return;
    }
    m_bitmap.fillSpan(y, x0, x1, color);
  }
  GdiBitmap& bitmap() { return m_bitmap; }

 private:
  GdiBitmap& m_bitmap;
  const std::vector<std::uint8_t>& m_mask;
};

}  // namespace

namespace {

// The clip of a context as a pixel mask over its bitmap.
void buildClipMask(const GdiDC& dc, const GdiBitmap& bitmap, std::vector<std::uint8_t>& mask) {
  // Intersects the regions by counting. A pixel's count rises only if it equals the number of
  // regions done so far, so one missed region stops it for good, and overlapping runs of one
  // region cannot count twice. With three regions, a pixel in the first and third goes to 1, stays
  // at 1, and misses the final 3.
  mask.clear();
  // Leaving the mask empty is what tells the painter that there is no clip.
  if (dc.clip().empty()) return;
  const std::int32_t w = bitmap.width(), h = bitmap.height();
  std::vector<std::uint8_t> count(static_cast<std::size_t>(w) * h, 0);
  std::uint8_t shapes = 0;
  for (const auto& region : dc.clip()) {
    const auto polys = gdiraster::toRaster(region->polygons());
    const std::uint8_t expected = shapes;
    // The regions are already in device coordinates, so no transform is applied. The callback
    // indexes the counts directly and relies on the scan limits 0..w and 0..h.
    gdiraster::scanPolygons(polys, region->fillMode() == WINDING, 0, 0, w, h,
                            [&](std::int32_t y, std::int32_t x0, std::int32_t x1) {
                              std::uint8_t* row = count.data() + static_cast<std::size_t>(y) * w;
                              for (std::int32_t x = x0; x < x1; ++x)
                                if (row[x] == expected) row[x] = expected + 1;
                            });
    ++shapes;
    if (shapes == 255) break;  // deeper nesting than any caller makes
  }
  // The counts become 1 for pixels that lie in all the regions counted and 0 elsewhere.
  mask.resize(count.size());
  for (std::size_t i = 0; i < count.size(); ++i) mask[i] = count[i] == shapes;
}

}  // namespace

// clang-format off
#define RASTOVA_PAINTER()                                                              \
  if (!m_state.bitmap) return false;                                                   \
  if (m_raster->clipVersion != m_state.clipVersion ||                                  \
      m_raster->clipBitmap != m_state.bitmap.get()) {                                  \
    buildClipMask(*this, *m_state.bitmap, m_raster->clipMask);                         \
    m_raster->clipVersion = m_state.clipVersion;                                       \
    m_raster->clipBitmap = m_state.bitmap.get();                                       \
  }                                                                                    \
  Painter painter(*m_state.bitmap, m_raster->clipMask)
// clang-format on

namespace {

// The colour a brush paints at a device pixel; false where it leaves the pixel alone.
bool brushColor(const GdiBrush& brush, const GdiDC& dc, std::int32_t x, std::int32_t y, GdiColorRef& color) {
  // When the answer is false, color has not been written, so a caller must test the answer or set
  // a default first.
  const GdiLogBrush& info = brush.info();
  switch (info.style) {
    case BS_SOLID: color = info.color; return true;
    case BS_HATCHED: {
      // The 8 by 8 hatch is aligned to the device origin, not to the shape, so hatches of
      // neighbouring shapes join up. The top bit is the leftmost pixel: x = 10 gives 10 & 7 = 2
      // and tests 0x20.
      const std::uint8_t* rows = GdiBrush::hatchRows(info.hatch);
      if (rows && (rows[y & 7] & (0x80 >> (x & 7)))) {
        color = info.color;
        return true;
      }
      // The gaps between hatch lines, and a hatch without rows, show the background colour in
      // opaque mode and are left alone in transparent mode.
      if (dc.bkMode() == OPAQUE) {
        color = dc.bkColor();
        return true;
      }
      return false;
    }
    case BS_PATTERN: {
      const GdiBitmap& p = *brush.pattern();
      // The tile is at most 8 by 8, so a larger pattern shows just its top left corner. A pattern
      // 4 wide repeats every 4 pixels: x = 10 reads column 2.
      const std::int32_t px = x % std::min<std::int32_t>(p.width(), 8), py = y % std::min<std::int32_t>(p.height(), 8);
      // A monochrome pattern that is not a DIB section has no colours of its own: its set bits
      // take the context's background colour and its clear bits the text colour at the time of
      // drawing.
      if (p.bitsPerPixel() == 1 && !p.isDibSection()) {
        color = p.rawPixel(px < 0 ? px + 8 : px, py < 0 ? py + 8 : py) ? dc.bkColor() : dc.textColor();
      } else {
        color = p.pixel(px < 0 ? px + p.width() : px, py < 0 ? py + p.height() : py);
      }
      return true;
    }
    default: return false;
  }
}

void fillWithBrush(Painter& painter, const GdiDC& dc, const Polys& polys, bool winding, const GdiBrush& brush,
                   int rop) {
  if (brush.info().style == BS_NULL) return;
  GdiBitmap& b = painter.bitmap();
  // A solid colour copied in depends neither on the position nor on the old pixel, so whole runs
  // can go to the painter at once.
  if (brush.info().style == BS_SOLID && rop == R2_COPYPEN) {
    const GdiColorRef color = brush.info().color;
    gdiraster::scanPolygons(gdiraster::toRaster(polys), winding, 0, 0, b.width(), b.height(),
                            [&](std::int32_t y, std::int32_t x0, std::int32_t x1) { painter.span(y, x0, x1, color); });
    return;
  }
  // Hatches and patterns vary with position and other raster operations read the destination, so
  // the brush is asked pixel by pixel.
  gdiraster::scanPolygons(gdiraster::toRaster(polys), winding, 0, 0, b.width(), b.height(),
                          [&](std::int32_t y, std::int32_t x0, std::int32_t x1) {
                            for (std::int32_t x = x0; x < x1; ++x) {
                              GdiColorRef c;
                              if (brushColor(brush, dc, x, y, c)) painter.plot(x, y, c, rop);
                            }
                          });
}

// Fills with a plain colour, without regard to the selected brush or the ROP2 mode. Text uses it
// for its backgrounds and its glyphs.
void fillColor(Painter& painter, const Polys& polys, bool winding, GdiColorRef color) {
  GdiBitmap& b = painter.bitmap();
  gdiraster::scanPolygons(gdiraster::toRaster(polys), winding, 0, 0, b.width(), b.height(),
                          [&](std::int32_t y, std::int32_t x0, std::int32_t x1) {
                            for (std::int32_t x = x0; x < x1; ++x) painter.plot(x, y, color);
                          });
}

// A one-pixel line that leaves out its last pixel; `phase` carries the dash position on.
void cosmeticLine(Painter& painter, const GdiDC& dc, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                  GdiColorRef color, const std::vector<std::uint32_t>& pattern, std::uint64_t& phase) {
  // A period of 0, from an empty pattern, stands for a solid line.
  std::uint64_t period = 0;
  for (std::uint32_t v : pattern) period += v;
  // Taken in 64 bits, as the distance between two extreme coordinates (up to 4294967294) does not
  // fit in 32.
  const std::int64_t dx = std::llabs(std::int64_t(x1) - x0), dy = std::llabs(std::int64_t(y1) - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // One pixel is plotted for each step along the longer axis, starting with the first point, so
  // the end is left out and a line of length zero draws nothing.
  const std::int64_t steps = std::max(dx, dy);
  // Lines far outside the bitmap are walked only as far as the bitmap reaches.
  const std::int64_t limit = std::min<std::int64_t>(steps, 1ll << 26);
  // Bresenham's error term. From (0,0) to (4,2) it starts at 2 and the pixels are (0,0), (1,0),
  // (2,1) and (3,1); the walk stops on reaching (4,2).
  std::int64_t err = (dx > dy ? dx : -dy) / 2;
  std::int64_t x = x0, y = y0;
  for (std::int64_t i = 0; i < limit; ++i) {
    bool on = true;
    if (period) {
      // Finds the pattern entry that holds this pixel. With {18, 6}, phase 20 passes the 18 drawn
      // pixels and lands 2 into the gap, so k is 1 and the pixel is off. The search ends because
      // pos is below the sum of the entries.
      std::uint64_t pos = phase % period;
      std::size_t k = 0;
      while (pos >= pattern[k]) pos -= pattern[k++];
      on = (k & 1) == 0;
    }
    // Counts pixels that are clipped or off the bitmap too, so the dashes stay where they are when
    // the clip changes.
    ++phase;
    // Gaps are painted with the background colour in opaque mode, through the same ROP2 mode as
    // the dashes.
    if (on)
      painter.plot(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), color, dc.rop2());
    else if (dc.bkMode() == OPAQUE)
      painter.plot(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), dc.bkColor(), dc.rop2());
    // Both tests need the value from before this step; that is what lets x and y move together on
    // a diagonal step.
    const std::int64_t e = err;
    if (e > -dx) {
      err -= dy;
      x += sx;
    }
    if (e < dy) {
      err += dx;
      y += sy;
    }
  }
}

// A wide pen's stroke, rasterized by Cairo without anti-aliasing into a coverage mask.
void geometricStroke(Painter& painter, const GdiDC& dc, const GdiPen& pen, const Polys& figures,
                     const std::vector<bool>& closed) {
  const double scale = dc.deviceScale();
  // A pen narrower than one device pixel is drawn one pixel wide. A width of 3 at a scale of 2
  // gives 6.
  const double width = std::max(1.0, pen.info().width * scale);
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const auto& f : figures)
    for (const auto& p : f) {
      // One NaN or infinite coordinate drops the whole stroke, before it can spoil the box
      // computed here.
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
    }
  // Still the starting values: no figure had a point.
  if (minX > maxX) return;
  const double reach = width * 5.0 + 2.0;  // miter limit 10 of half the width
  GdiBitmap& b = painter.bitmap();
  // The mask covers the stroke's box cut to the bitmap, so its size is bounded by the bitmap
  // however long the line is. Points from x = 100 to 200 with a width of 4 have a reach of 22 and
  // need columns 78 to 222.
  const std::int32_t left = static_cast<std::int32_t>(std::max(0.0, std::floor(minX - reach)));
  const std::int32_t top = static_cast<std::int32_t>(std::max(0.0, std::floor(minY - reach)));
  const std::int32_t right = static_cast<std::int32_t>(std::min<double>(b.width(), std::ceil(maxX + reach)));
  const std::int32_t bottom = static_cast<std::int32_t>(std::min<double>(b.height(), std::ceil(maxY + reach)));
  if (left >= right || top >= bottom) return;

  // Cairo cannot take a failed allocation: a memory limit does not count its work.
  const UncountedMemory uncounted;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, right - left, bottom - top);
  cairo_t* cr = cairo_create(mask);
  // Without anti-aliasing a mask pixel is either covered or not, which a raster operation needs:
  // it cannot be applied in part.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // A pen is centred on the pixel centres its coordinates name.
  cairo_translate(cr, 0.5 - left, 0.5 - top);
  cairo_set_line_width(cr, width);
  const std::uint32_t style = pen.info().style;
  const bool extended = pen.isExtended();
  // Pens that are not extended carry no end cap or join flags and get round ones.
  const std::uint32_t cap = extended ? style & PS_ENDCAP_MASK : PS_ENDCAP_ROUND;
  const std::uint32_t join = extended ? style & PS_JOIN_MASK : PS_JOIN_ROUND;
  cairo_set_line_cap(cr, cap == PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
                         : cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                   : CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, join == PS_JOIN_MITER   ? CAIRO_LINE_JOIN_MITER
                          : join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                                  : CAIRO_LINE_JOIN_ROUND);
  cairo_set_miter_limit(cr, 10.0);
  std::vector<double> dashes;
  // Dash lengths follow the pen's width: PS_DASH at a width of 4 is 12 on and 4 off. A wide pen
  // that is not extended is stroked solid.
  if (extended) {
    switch (pen.styleKind()) {
      case PS_DASH: dashes = {3 * width, width}; break;
      case PS_DOT: dashes = {width, width}; break;
      case PS_DASHDOT: dashes = {3 * width, width, width, width}; break;
      case PS_DASHDOTDOT: dashes = {3 * width, width, width, width, width, width}; break;
      // Custom lengths are in logical units and are scaled as the width is.
      case PS_USERSTYLE:
        for (std::uint32_t d : pen.info().dashes) dashes.push_back(d * scale);
        break;
      default: break;
    }
  }
  // Cairo puts the context into an error state for a dash array that sums to zero, and then
  // nothing would be drawn; such a pen is stroked solid instead.
  double total = 0;
  for (double d : dashes) total += d;
  if (!dashes.empty() && total > 0) cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const auto& f = figures[i];
    if (f.empty()) continue;
    cairo_move_to(cr, f[0].x, f[0].y);
    for (std::size_t j = 1; j < f.size(); ++j) cairo_line_to(cr, f[j].x, f[j].y);
    // A figure of one point needs a segment of length zero, or Cairo would draw nothing; with
    // round caps it becomes a dot.
    if (f.size() == 1) cairo_line_to(cr, f[0].x, f[0].y);
    // Closing gives a join at the starting point where an open figure has two end caps.
    if (i < closed.size() && closed[i]) cairo_close_path(cr);
  }
  // The figures are stroked together into one mask, so a pixel that several of them cross is
  // plotted once. With an exclusive-or mode a second plot would undo the first.
  cairo_stroke(cr);
  cairo_destroy(cr);
  // Pending drawing must reach the memory before the pixels are read directly.
  cairo_surface_flush(mask);
  const unsigned char* data = cairo_image_surface_get_data(mask);
  // Cairo pads its rows, so the stride can be larger than the width of the mask.
  const int stride = cairo_image_surface_get_stride(mask);
  const GdiColorRef color = pen.color();
  for (std::int32_t y = top; y < bottom; ++y) {
    const unsigned char* row = data + static_cast<std::size_t>(y - top) * stride;
    for (std::int32_t x = left; x < right; ++x)
      if (row[x - left] >= 128) painter.plot(x, y, color, dc.rop2());
  }
  cairo_surface_destroy(mask);
}

// Draws the outlines of device figures with the selected pen. Having no pen, or a PS_NULL one,
// counts as done and draws nothing.
void strokeFigures(Painter& painter, const GdiDC& dc, const Polys& figures, const std::vector<bool>& closed) {
  const GdiPen* pen = dc.pen().get();
  if (!pen || pen->styleKind() == PS_NULL) return;
  if (pen->isGeometric()) {
    geometricStroke(painter, dc, *pen, figures, closed);
    return;
  }
  const std::vector<std::uint32_t> pattern = cosmeticPattern(*pen);
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const auto& f = figures[i];
    // The dash pattern starts afresh with each figure but runs on around its corners.
    std::uint64_t phase = 0;
    const std::size_t n = f.size();
    // A closed figure has one more segment, from the last point back to the first: three points
    // give 3 segments closed and 2 open. As a segment leaves out its end pixel and the next one
    // starts there, corners are not plotted twice.
    const std::size_t segments = (i < closed.size() && closed[i]) ? n : (n ? n - 1 : 0);
    for (std::size_t j = 0; j < segments; ++j) {
      const auto& a = f[j];
      const auto& b = f[(j + 1) % n];
      cosmeticLine(painter, dc, roundHalfAway(a.x), roundHalfAway(a.y), roundHalfAway(b.x), roundHalfAway(b.y),
                   pen->color(), pattern, phase);
    }
  }
}

}  // namespace

// Takes bitmap pixels counted from the top left, not logical coordinates; the clip plays no part
// in reading.
bool GdiMemoryDC::sourcePixel(std::int32_t x, std::int32_t y, GdiColorRef& color) const {
  const GdiBitmap* b = m_state.bitmap.get();
  if (!b || x < 0 || y < 0 || x >= b->width() || y >= b->height()) return false;
  // The raw bits are answered as white or black, which lets stretchBlt replace them with the
  // background and text colours.
  if (b->bitsPerPixel() == 1 && !b->isDibSection())
    color = b->rawPixel(x, y) ? 0xFFFFFF : 0;
  else
    color = b->pixel(x, y);
  return true;
}

GdiColorRef GdiMemoryDC::getPixel(std::int32_t x, std::int32_t y) const {
  GdiColorRef c;
  return sourcePixel(x, y, c) ? c : 0xFFFFFFFF;
}

bool GdiMemoryDC::lineTo(std::int32_t x, std::int32_t y) {
  // An open path takes the line instead of the bitmap. The path test comes before the painter, so
  // recording does not depend on a bitmap.
  if (pathOpen()) return GdiDC::lineTo(x, y);
  // The macro returns false from the enclosing function when no bitmap is selected; otherwise it
  // refreshes the clip mask and declares the local `painter`.
  RASTOVA_PAINTER();
  // The current position is kept in logical units and converted at each use, so a change of
  // mapping between two calls also moves the start of the next line.
  const DPoint a = toDevice(m_state.position.x, m_state.position.y), b = toDevice(x, y);
  strokeFigures(painter, *this, {{a, b}}, {false});
  m_state.position = GdiPoint{x, y};
  return true;
}

bool GdiMemoryDC::polyline(const GdiPoint* points, int count) {
  // The base class also answers for a null array or fewer than two points, so the code below has
  // at least one segment.
  if (pathOpen() || !points || count < 2) return GdiDC::polyline(points, count);
  RASTOVA_PAINTER();
  std::vector<DPoint> f;
  for (int i = 0; i < count; ++i) f.push_back(toDevice(points[i].x, points[i].y));
  strokeFigures(painter, *this, {f}, {false});
  return true;
}

bool GdiMemoryDC::polyPolygon(const GdiPoint* points, const int* counts, int polygonCount) {
  // The base method runs once either way. With an open path the second line calls it to record;
  // otherwise it has been called in the condition, and a false answer ends here, before the points
  // and counts are read.
  if (pathOpen() || !GdiDC::polyPolygon(points, counts, polygonCount)) {
    return pathOpen() && GdiDC::polyPolygon(points, counts, polygonCount);
  }
  RASTOVA_PAINTER();
  Polys polys;
  const GdiPoint* p = points;
  // The polygons' points lie one after another: with counts of 3 and 4, the second polygon starts
  // at points[3].
  for (int i = 0; i < polygonCount; ++i) {
    std::vector<DPoint> f;
    for (int j = 0; j < counts[i]; ++j) f.push_back(toDevice(p[j].x, p[j].y));
    polys.push_back(std::move(f));
    p += counts[i];
  }
  // The polygons are filled in one pass, so the fill mode decides what happens where they overlap;
  // with ALTERNATE an inner polygon becomes a hole. The outline comes afterwards and lies on top.
  if (m_state.brush)
    fillWithBrush(painter, *this, polys, m_state.polyFillMode == WINDING, *m_state.brush, m_state.rop2);
  strokeFigures(painter, *this, polys, std::vector<bool>(polys.size(), true));
  return true;
}

bool GdiMemoryDC::rectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  if (pathOpen()) return GdiDC::rectangle(l, t, r, b);
  RASTOVA_PAINTER();
  // The corners may come in either order; the inset of the outline below counts on r and b being
  // the larger ones.
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  const DPoint a = toDevice(l, t), c = toDevice(r, b);
  GdiBitmap& target = painter.bitmap();
  const bool wholeBitmap = std::min(a.x, c.x) <= 0 && std::min(a.y, c.y) <= 0 && std::max(a.x, c.x) >= target.width() &&
                           std::max(a.y, c.y) >= target.height();
  // fillAll knows nothing of clips, hatches or raster operations, so the shortcut is taken only if
  // none of them could change the result.
  if (m_state.brush && wholeBitmap && m_raster->clipMask.empty() && m_state.brush->info().style == BS_SOLID &&
      m_state.rop2 == R2_COPYPEN) {
    // Clearing the whole bitmap: its one colour, without a pass over its pixels.
    target.fillAll(m_state.brush->info().color);
  } else if (m_state.brush) {
    fillWithBrush(painter, *this, {{a, {c.x, a.y}, c, {a.x, c.y}}}, false, *m_state.brush, m_state.rop2);
  }
  // The outline of a one-pixel pen runs along the inside of the right and bottom edges.
  const GdiPen* pen = m_state.pen.get();
  // With one-to-one mapping, a rectangle from 0,0 to 10,10 has its thin outline through column 9
  // and row 9. A geometric pen is centred on the given edges instead.
  const double inset = pen && !pen->isGeometric() ? 1.0 : 0.0;
  strokeFigures(painter, *this, {{a, {c.x - inset, a.y}, {c.x - inset, c.y - inset}, {a.x, c.y - inset}}}, {true});
  return true;
}

GdiColorRef GdiMemoryDC::setPixel(std::int32_t x, std::int32_t y, GdiColorRef color) {
  // Tested ahead of the macro, whose `return false` would become 0 here, and that is the colour
  // black rather than a failure.
  if (!m_state.bitmap) return 0xFFFFFFFF;
  RASTOVA_PAINTER();
  const DPoint d = toDevice(x, y);
  const std::int32_t px = roundHalfAway(d.x), py = roundHalfAway(d.y);
  if (!painter.inside(px, py)) return 0xFFFFFFFF;
  painter.plot(px, py, color & 0xFFFFFF);
  // Read back from the bitmap, so the answer is the colour it really stored.
  return m_state.bitmap->pixel(px, py);
}

void GdiMemoryDC::blendRow(std::int32_t x, std::int32_t y, const std::uint32_t* argb, std::int32_t count) {
  if (!m_state.bitmap || count <= 0) return;
  // The clip mask and the bitmap once for the row; each pixel as setPixel would set it.
  [&]() -> bool {
    // The macro's early `return false` needs a function that answers bool; the lambda provides one
    // inside this void method.
    RASTOVA_PAINTER();
    GdiBitmap& b = *m_state.bitmap;
    const std::uint32_t bpp = b.bitsPerPixel();
    // The shortcut needs a pixel format with whole colour bytes, no world transform, and window
    // and viewport origins that cancel out.
    if ((bpp == 24 || bpp == 32) && m_state.graphicsMode != GM_ADVANCED && m_state.mapMode == MM_TEXT &&
        m_state.windowOrg.x == m_state.viewportOrg.x && m_state.windowOrg.y == m_state.viewportOrg.y) {
      // Logical pixels are device pixels: the row's bytes are written in place.
      if (y < 0 || y >= b.height()) return true;
      const std::size_t bytes = bpp / 8, w = static_cast<std::size_t>(b.width());
      // A bottom-up bitmap stores its last row first: with a height of 100, row 0 is found at
      // index 99.
      std::uint8_t* row = b.bits() + static_cast<std::size_t>(b.topDown() ? y : b.height() - 1 - y) * b.stride();
      const std::uint8_t* mask =
          m_raster->clipMask.empty() ? nullptr : m_raster->clipMask.data() + static_cast<std::size_t>(y) * w;
      // Limits i to the pixels that fall on the bitmap, in 64 bits so that the sums cannot
      // overflow. With x = -3, a count of 10 and a width of 5, i runs from 3 to 7 and fills
      // columns 0 to 4.
      const std::int64_t from = std::max<std::int64_t>(0, -std::int64_t(x)),
                         to = std::min<std::int64_t>(count, std::int64_t(w) - x);
      for (std::int64_t i = from; i < to; ++i) {
        const std::uint32_t alpha = argb[i] >> 24;
        const std::size_t px = static_cast<std::size_t>(x + i);
        if (alpha == 0 || (mask && !mask[px])) continue;
        std::uint8_t* q = row + bytes * px;
        // Pixels are stored as blue, green, red. Under an opaque colour the old pixel has a weight
        // of 0, so reading it is skipped and white stands in.
        const GdiColorRef c = blendOver(argb[i], alpha < 255 ? gdiRgb(q[2], q[1], q[0]) : 0xFFFFFF);
        q[0] = static_cast<std::uint8_t>(gdiBlue(c));
        q[1] = static_cast<std::uint8_t>(gdiGreen(c));
        q[2] = static_cast<std::uint8_t>(gdiRed(c));
        if (bytes == 4) q[3] = 0;
      }
      return true;
    }
    for (std::int32_t i = 0; i < count; ++i) {
      const std::uint32_t alpha = argb[i] >> 24;
      if (alpha == 0) continue;
      const DPoint d = toDevice(x + i, y);
      const std::int32_t px = roundHalfAway(d.x), py = roundHalfAway(d.y);
      if (!painter.inside(px, py)) continue;
      GdiColorRef under = 0xFFFFFF;
      if (alpha < 255 && !GdiMemoryDC::sourcePixel(x + i, y, under)) under = 0xFFFFFF;
      painter.plot(px, py, blendOver(argb[i], under));
    }
    return true;
  }();
}

bool GdiMemoryDC::polyDraw(const GdiPoint* points, const std::uint8_t* types, int count) {
  if (pathOpen()) return GdiDC::polyDraw(points, types, count);
  // Drawn through a path of its own: the figures, then stroked with the pen.
  if (!beginPath()) return false;
  // With the path just opened, the base method records the figures. endPath has to come before
  // strokePath, which takes a completed path only; if recording fails, the path is thrown away so
  // that no later call finds it.
  const bool ok = GdiDC::polyDraw(points, types, count);
  endPath();
  return ok ? strokePath() : (abortPath(), false);
}

bool GdiMemoryDC::fillRect(const GdiRect& rect, const std::shared_ptr<GdiBrush>& brush) {
  if (!brush) return false;
  RASTOVA_PAINTER();
  const DPoint a = toDevice(rect.left, rect.top), c = toDevice(rect.right, rect.bottom);
  // The brush is copied in whatever the ROP2 mode is, and the pen draws no outline.
  fillWithBrush(painter, *this, {{a, {c.x, a.y}, c, {a.x, c.y}}}, false, *brush, R2_COPYPEN);
  return true;
}

bool GdiMemoryDC::fillRgn(const std::shared_ptr<GdiRegion>& region, const std::shared_ptr<GdiBrush>& brush) {
  if (!region || !brush) return false;
  RASTOVA_PAINTER();
  Polys polys;
  // The region's points are taken as logical here and pass through the mapping, unlike the regions
  // of the clip, which are used as device coordinates.
  for (const auto& poly : region->polygons()) {
    std::vector<DPoint> f;
    for (const auto& p : poly) f.push_back(toDevice(p.x, p.y));
    polys.push_back(std::move(f));
  }
  // The fill rule is the region's own, not the context's polygon fill mode.
  fillWithBrush(painter, *this, polys, region->fillMode() == WINDING, *brush, R2_COPYPEN);
  return true;
}

bool GdiMemoryDC::gradientFill(const GdiTriVertex* vertices, std::uint32_t vertexCount,
                               const GdiGradientTriangle* triangles, std::uint32_t triangleCount, std::uint32_t mode) {
  // The base checks the vertex numbers; this must pass before the triangles are used as indices
  // below.
  if (!GdiDC::gradientFill(vertices, vertexCount, triangles, triangleCount, mode)) return false;
  RASTOVA_PAINTER();
  GdiBitmap& b = painter.bitmap();
  for (std::uint32_t t = 0; t < triangleCount; ++t) {
    const GdiTriVertex* v[3] = {&vertices[triangles[t].vertex1], &vertices[triangles[t].vertex2],
                                &vertices[triangles[t].vertex3]};
    DPoint p[3];
    for (int i = 0; i < 3; ++i) p[i] = toDevice(v[i]->x, v[i]->y);
    // Twice the signed area. A flat triangle is skipped because the weights are divided by this
    // value; for the opposite winding both sign changes cancel, so the order of the corners does
    // not matter.
    const double area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (area == 0 || !std::isfinite(area)) continue;
    gdiraster::scanPolygons(
        gdiraster::toRaster(Polys{{p[0], p[1], p[2]}}), false, 0, 0, b.width(), b.height(),
        [&](std::int32_t y, std::int32_t x0, std::int32_t x1) {
          for (std::int32_t x = x0; x < x1; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            // The weight of a corner is the part of the area spanned by the pixel's centre and the
            // other two corners: 1 at the corner itself and 0 on the opposite edge. The third
            // weight is what remains to 1.
            const double w1 = ((p[1].x - cx) * (p[2].y - cy) - (p[2].x - cx) * (p[1].y - cy)) / area;
            const double w2 = ((p[2].x - cx) * (p[0].y - cy) - (p[0].x - cx) * (p[2].y - cy)) / area;
            const double w3 = 1.0 - w1 - w2;
            // Vertex colours have 16 bits and the top 8 are kept: 0x8000 becomes 128. The clamp
            // catches weights that fall slightly outside 0 to 1 at an edge.
            auto mix = [&](std::uint16_t GdiTriVertex::*c) {
              const double value = w1 * (v[0]->*c) + w2 * (v[1]->*c) + w3 * (v[2]->*c);
              return std::clamp(static_cast<int>(value) >> 8, 0, 255);
            };
            painter.plot(x, y, gdiRgb(mix(&GdiTriVertex::red), mix(&GdiTriVertex::green), mix(&GdiTriVertex::blue)));
          }
        });
  }
  return true;
}

bool GdiMemoryDC::strokePath() {
  std::vector<bool> closed;
  // takePath empties the path, so it is used up even if drawing then fails, and a second call
  // answers false. The points are device coordinates already and are not converted again.
  auto figures = takePath(&closed);
  if (figures.empty()) return false;
  RASTOVA_PAINTER();
  strokeFigures(painter, *this, figures, closed);
  return true;
}

bool GdiMemoryDC::fillPath() {
  // Whether a figure was closed does not matter for its interior, so the flags are not asked for.
  auto figures = takePath(nullptr);
  if (figures.empty()) return false;
  RASTOVA_PAINTER();
  if (m_state.brush)
    fillWithBrush(painter, *this, figures, m_state.polyFillMode == WINDING, *m_state.brush, m_state.rop2);
  return true;
}

bool GdiMemoryDC::strokeAndFillPath() {
  auto figures = takePath(nullptr);
  if (figures.empty()) return false;
  RASTOVA_PAINTER();
  if (m_state.brush)
    fillWithBrush(painter, *this, figures, m_state.polyFillMode == WINDING, *m_state.brush, m_state.rop2);
  // Open figures are closed for the outline as well, so that it follows the whole edge of the
  // filled area.
  strokeFigures(painter, *this, figures, std::vector<bool>(figures.size(), true));
  return true;
}

namespace {

// Copies a source rectangle onto a device rectangle (mirrored when a size is negative), sampling
// the nearest source pixel, through a ROP3 with the context's brush as pattern.
template <typename Source>
void blit(Painter& painter, const GdiDC& dc, GdiDC::DPoint a, GdiDC::DPoint c, double sx, double sy, double sw,
          double sh, std::uint32_t rop, const Source& source) {
  GdiBitmap& b = painter.bitmap();
  // The ordered box says which pixels to visit, while a and c keep their order and so carry the
  // mirroring.
  const double x0 = std::min(a.x, c.x), x1 = std::max(a.x, c.x), y0 = std::min(a.y, c.y), y1 = std::max(a.y, c.y);
  const std::int32_t left = std::max<std::int32_t>(0, roundHalfAway(x0));
  const std::int32_t right = std::min<std::int32_t>(b.width(), roundHalfAway(x1));
  const std::int32_t top = std::max<std::int32_t>(0, roundHalfAway(y0));
  const std::int32_t bottom = std::min<std::int32_t>(b.height(), roundHalfAway(y1));
  const double dw = c.x - a.x, dh = c.y - a.y;
  // Sampling divides by these extents.
  if (dw == 0 || dh == 0) return;
  // Compares the table entries that differ only in the source bit; if they agree in pairs, the
  // source has no effect. SRCCOPY (0xCC) gives 0x33 and uses it, PATCOPY (0xF0) gives 0 and does
  // not. The next line does the same for the pattern bit.
  const bool usesSource = (((rop >> 2) ^ rop) & 0x330000) != 0;
  const bool usesPattern = (((rop >> 4) ^ rop) & 0x0F0000) != 0;
  const GdiBrush* brush = dc.brush().get();
  for (std::int32_t y = top; y < bottom; ++y) {
    for (std::int32_t x = left; x < right; ++x) {
      // Needed for the clip, because the result is written straight to the bitmap below and not
      // through plot.
      if (!painter.inside(x, y)) continue;
      std::uint32_t s = 0;
      if (usesSource) {
        // The pixel's centre as a fraction of the way from a to c. Mirrored, with a.x = 10, c.x =
        // 0 and a source 10 wide, x = 0 gives u = 0.95 and reads source column 9.
        const double u = (x + 0.5 - a.x) / dw, v = (y + 0.5 - a.y) / dh;
        const std::int32_t px = static_cast<std::int32_t>(std::floor(sx + u * sw));
        const std::int32_t py = static_cast<std::int32_t>(std::floor(sy + v * sh));
        GdiColorRef color;
        // Where the source has no pixel, the destination stays as it is.
        if (!source(px, py, color)) continue;
        s = color;
      }
      // Stays 0 without a brush, and in the gaps of a hatch in transparent mode.
      GdiColorRef p = 0;
      if (usesPattern && brush) brushColor(*brush, dc, x, y, p);
      // A plain copy does not depend on the old pixel, so it is not read.
      const std::uint32_t d = usesSource && (rop & 0xFF0000) == (SRCCOPY & 0xFF0000) ? 0 : b.pixel(x, y);
      b.setPixel(x, y, rop3(rop, p, s, d));
    }
  }
}

// A packed DIB as a bitmap; null when the rows do not fit in bitsSize.
std::shared_ptr<GdiBitmap> dibFromBits(const GdiDC& dc, const void* bits, std::size_t bitsSize,
                                       const GdiBitmapInfo32& info, std::uint32_t usage, std::uint32_t firstRow,
                                       std::uint32_t rowCount) {
  if (!bits) return nullptr;
  auto dib = GdiBitmap::createDIBSection(&dc, info, usage);
  if (!dib) return nullptr;
  const std::uint64_t rows = std::min<std::uint64_t>(rowCount, dib->height());
  // Must come before the subtraction below, which would otherwise go under zero.
  if (firstRow >= static_cast<std::uint32_t>(dib->height())) return nullptr;
  // Rows past the end of the picture are left out: with a height of 100, 20 rows from row 90 on
  // count as 10.
  const std::uint64_t usable = std::min<std::uint64_t>(rows, dib->height() - firstRow);
  const std::uint64_t needed = usable * dib->stride();
  // Compared in 64 bits and before the copy, so memcpy stays within the bytes the caller supplied.
  if (needed > bitsSize) return nullptr;
  // The bits start at row `firstRow` in memory order (from the bottom of a bottom-up picture).
  const std::uint64_t offset = std::uint64_t(firstRow) * dib->stride();
  std::memcpy(dib->bits() + offset, bits, needed);
  return dib;
}

}  // namespace

bool GdiMemoryDC::bitBlt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const GdiDC* source,
                         std::int32_t sourceX, std::int32_t sourceY, std::uint32_t rop) {
  // With equal sizes the stretch is one to one, unless the two contexts map their units
  // differently.
  return stretchBlt(x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

bool GdiMemoryDC::stretchBlt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                             const GdiDC* source, std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth,
                             std::int32_t sourceHeight, std::uint32_t rop) {
  // An operation that ignores the source, such as PATCOPY, may come with a null source; the others
  // are refused here before anything is drawn.
  const bool usesSource = (((rop >> 2) ^ rop) & 0x330000) != 0;
  if (usesSource && (!source || !source->sourceBitmap())) return false;
  RASTOVA_PAINTER();
  // Added as doubles, since the sum of two 32-bit integers could overflow.
  const DPoint a = toDevice(x, y), c = toDevice(static_cast<double>(x) + width, static_cast<double>(y) + height);
  DPoint s0{double(sourceX), double(sourceY)}, s1{double(sourceX) + sourceWidth, double(sourceY) + sourceHeight};
  // The source rectangle goes through the source context's own mapping, not this one's.
  if (source) {
    s0 = source->toDevice(s0.x, s0.y);
    s1 = source->toDevice(s1.x, s1.y);
  }
  // From a monochrome bitmap that is not a DIB section onto a colour one, white becomes this
  // context's background colour and black its text colour.
  const bool monoToColor = source && source->sourceBitmap() && source->sourceBitmap()->bitsPerPixel() == 1 &&
                           !source->sourceBitmap()->isDibSection() && m_state.bitmap->bitsPerPixel() > 1;
  blit(painter, *this, a, c, s0.x, s0.y, s1.x - s0.x, s1.y - s0.y, rop,
       [&](std::int32_t px, std::int32_t py, GdiColorRef& color) {
         if (!source || !source->sourcePixel(px, py, color)) return false;
         if (monoToColor) color = color ? m_state.bkColor : m_state.textColor;
         return true;
       });
  return true;
}

namespace {

// Draws a packed DIB's rectangle (its top measured from the bottom row of a bottom-up DIB, as
// the DIB calls measure it) onto a device rectangle.
void blitDib(Painter& painter, const GdiDC& dc, const GdiBitmap& dib, GdiDC::DPoint a, GdiDC::DPoint c, double sourceX,
             double sourceY, double sourceWidth, double sourceHeight, std::uint32_t rop) {
  // pixel() counts rows from the top. In a bottom-up picture 100 high, a rectangle 20 high at
  // sourceY 10 has its top at row 70.
  const double top = dib.topDown() ? sourceY : double(dib.height()) - sourceY - sourceHeight;
  blit(painter, dc, a, c, sourceX, top, sourceWidth, sourceHeight, rop,
       [&](std::int32_t px, std::int32_t py, GdiColorRef& color) {
         if (px < 0 || py < 0 || px >= dib.width() || py >= dib.height()) return false;
         color = dib.pixel(px, py);
         return true;
       });
}

}  // namespace

int GdiMemoryDC::stretchDIBits(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                               std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth,
                               std::int32_t sourceHeight, const void* bits, std::size_t bitsSize,
                               const GdiBitmapInfo32& info, std::uint32_t usage, std::uint32_t rop) {
  const std::int32_t rows = info.header.height < 0 ? -info.header.height : info.header.height;
  auto dib = dibFromBits(*this, bits, bitsSize, info, usage, 0, static_cast<std::uint32_t>(rows));
  // No bits, bits too short for the rows, or no bitmap: no scan lines were drawn.
  if (!dib || !m_state.bitmap) return 0;
  RASTOVA_PAINTER();
  blitDib(painter, *this, *dib, toDevice(x, y),
          toDevice(static_cast<double>(x) + width, static_cast<double>(y) + height), sourceX, sourceY, sourceWidth,
          sourceHeight, rop);
  // The number of rows in the header, whatever part of them was asked for.
  return rows;
}

int GdiMemoryDC::setDIBitsToDevice(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height,
                                   std::int32_t sourceX, std::int32_t sourceY, std::uint32_t startScan,
                                   std::uint32_t scanCount, const void* bits, std::size_t bitsSize,
                                   const GdiBitmapInfo32& info, std::uint32_t usage) {
  // startScan says which row of the picture the supplied bits begin with, so a picture can be sent
  // in bands.
  auto dib = dibFromBits(*this, bits, bitsSize, info, usage, startScan, scanCount);
  if (!dib || !m_state.bitmap) return 0;
  RASTOVA_PAINTER();
  blitDib(painter, *this, *dib, toDevice(x, y),
          toDevice(static_cast<double>(x) + width, static_cast<double>(y) + height), sourceX, sourceY, width, height,
          SRCCOPY);
  return static_cast<int>(scanCount);
}

bool GdiMemoryDC::extTextOutW(std::int32_t x, std::int32_t y, std::uint32_t options, const GdiRect* rect,
                              const char16_t* text, std::uint32_t count, const std::int32_t* dx) {
  RASTOVA_PAINTER();
  // Painted before the test for empty text, so a call without characters works as a plain
  // rectangle fill in the background colour.
  if (rect && (options & ETO_OPAQUE)) {
    const DPoint a = toDevice(rect->left, rect->top), c = toDevice(rect->right, rect->bottom);
    fillColor(painter, {{a, {c.x, a.y}, c, {a.x, c.y}}}, false, m_state.bkColor);
  }
  if (count == 0) return true;
  Polys glyphs, lines;
  std::vector<DPoint> cell;
  if (!textOutlines(x, y, options, text, count, dx, glyphs, cell, lines)) return false;
  // Opaque mode fills the cell first; done later, it would cover the glyphs.
  if (m_state.bkMode == OPAQUE) fillColor(painter, {cell}, false, m_state.bkColor);
  // Filled by the winding rule, so that places where outlines running the same way overlap stay
  // solid, where the alternate rule would leave holes.
  fillColor(painter, glyphs, true, m_state.textColor);
  fillColor(painter, lines, true, m_state.textColor);
  return true;
}
