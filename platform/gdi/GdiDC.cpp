/*
 * Keeps the state of a drawing context and turns logical coordinates into device ones; the default
 * drawing calls here check their arguments and record a path, but paint no shapes themselves.
 * Selected objects, colours, modes, transforms and the clip sit in m_state, which saveDC and
 * restoreDC copy whole, while the path lives apart in m_path. Between beginPath and endPath,
 * points go through toDevice into the path; after endPath, a stroke, a fill or selectClipPath
 * takes it through takePath and empties it. The clip is a list of device-space regions that hold
 * together, restamped at each change. Text becomes outline polygons through the same mapping.
 */
#include "platform/gdi/GdiDC.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Turn.h"
#include "platform/fonts/FontFace.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiFont.h"
#include "platform/gdi/GdiPalette.h"
#include "platform/gdi/GdiPen.h"
#include "platform/gdi/GdiRaster.h"
#include "platform/gdi/GdiRegion.h"

using namespace gdi;

namespace {
// Numbers start at 1 and are shared by all contexts in the process, so two different clips don't
// get the same stamp. The add is atomic because contexts may live on several threads; relaxed
// order is enough since only uniqueness matters, not the order of other memory.
std::uint64_t nextClipVersion() {
  static std::uint64_t counter = 0;
  return __atomic_add_fetch(&counter, 1, __ATOMIC_RELAXED);
}
}  // namespace

GdiDC::GdiDC() {
  m_state.pen = GdiPen::create(PS_SOLID, 0, 0);
  m_state.brush = GdiBrush::createSolid(0xFFFFFF);
  m_state.palette = GdiPalette::defaultPalette();
}

GdiDC::~GdiDC() = default;

// Size and depth come from the bitmap that sourceBitmap answers; without one, the context reports
// a 1920 x 1080 screen of 32 bits.
int GdiDC::deviceCaps(int index) const {
  const GdiBitmap* bitmap = sourceBitmap();
  const int bpp = bitmap ? static_cast<int>(bitmap->bitsPerPixel()) : 32;
  switch (index) {
    case TECHNOLOGY: return objectType() == OBJ_METADC || objectType() == OBJ_ENHMETADC ? DT_METAFILE : DT_RASDISPLAY;
    case BITSPIXEL: return bpp;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return bitmap ? bitmap->width() : 1920;
    case VERTRES: return bitmap ? bitmap->height() : 1080;
    // Pixels to millimetres at 96 per inch: 25.4 / 96 is written 254 / 960 to stay in integers, so
    // 1920 pixels give 508. Multiplying first keeps the fraction from being lost.
    case HORZSIZE: return (bitmap ? bitmap->width() : 1920) * 254 / 960;
    case VERTSIZE: return (bitmap ? bitmap->height() : 1080) * 254 / 960;
    // 8 bits per pixel answer 256 and 1 bit answers 2; deeper formats have no colour table to
    // count and answer -1.
    case NUMCOLORS: return bpp <= 8 ? (1 << bpp) : -1;
    case SIZEPALETTE: return bpp <= 8 ? (1 << bpp) : 0;
    case RASTERCAPS: return 0x0001 | 0x0008 | 0x0800;  // RC_BITBLT | RC_BITMAP64 | RC_STRETCHBLT
    default: return 0;
  }
}

// The previous object is handed back so the caller can select it again later; holding it in a
// shared pointer before the assignment keeps it alive even if the context was its last owner.
GdiHandle GdiDC::selectObject(const GdiHandle& object) {
  if (!object) return nullptr;
  switch (object->kind()) {
    case GdiObject::Kind::kPen: {
      GdiHandle previous = m_state.pen;
      m_state.pen = std::static_pointer_cast<GdiPen>(object);
      return previous;
    }
    case GdiObject::Kind::kBrush: {
      GdiHandle previous = m_state.brush;
      m_state.brush = std::static_pointer_cast<GdiBrush>(object);
      return previous;
    }
    case GdiObject::Kind::kFont: {
      GdiHandle previous = m_state.font;
      m_state.font = std::static_pointer_cast<GdiFont>(object);
      return previous;
    }
    // A region is not swapped like the other objects: it replaces the clip with a copy, and null
    // comes back even when that worked, so null alone does not mean failure.
    case GdiObject::Kind::kRegion: selectClipRgn(std::static_pointer_cast<GdiRegion>(object)); return nullptr;
    case GdiObject::Kind::kBitmap: {
      // Only a memory context takes a bitmap. The hook runs after m_state.bitmap is set, so an
      // override already sees the new bitmap.
      if (objectType() != OBJ_MEMDC) return nullptr;
      GdiHandle previous = m_state.bitmap;
      m_state.bitmap = std::static_pointer_cast<GdiBitmap>(object);
      onBitmapSelected();
      return previous;
    }
    case GdiObject::Kind::kPalette: return selectPalette(std::static_pointer_cast<GdiPalette>(object), false);
  }
  return nullptr;
}

GdiHandle GdiDC::currentObject(int type) const {
  switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return m_state.pen;
    case OBJ_BRUSH: return m_state.brush;
    case OBJ_FONT: return m_state.font;
    case OBJ_BITMAP: return m_state.bitmap;
    case OBJ_PAL: return m_state.palette;
    default: return nullptr;
  }
}

std::shared_ptr<GdiPalette> GdiDC::selectPalette(const std::shared_ptr<GdiPalette>& palette, bool) {
  if (!palette) return nullptr;
  std::shared_ptr<GdiPalette> previous = m_state.palette;
  m_state.palette = palette;
  return previous;
}

// No colours are mapped here; the answer is simply the number of entries in the selected palette.
std::uint32_t GdiDC::realizePalette() { return m_state.palette ? m_state.palette->size() : 0; }

// The answer is the 1-based level of the copy just pushed, which restoreDC accepts as it is. The
// path is not in m_state, so it is neither saved nor restored.
int GdiDC::saveDC() {
  m_saved.push_back(m_state);
  return static_cast<int>(m_saved.size());
}

// A negative level counts back from the newest copy: with 3 saved, -1 means level 3 and -2 means
// level 2. Level 0 and anything outside 1..count is refused with the state untouched.
bool GdiDC::restoreDC(int level) {
  const int count = static_cast<int>(m_saved.size());
  const int target = level < 0 ? count + level + 1 : level;
  if (target < 1 || target > count) return false;
  // The copy must be taken before the resize destroys it. Restoring level 2 of 3 drops levels 2
  // and 3 and leaves level 1. The clip version returns together with the clip list it was stamped
  // for, so the pair still matches.
  m_state = m_saved[target - 1];
  m_saved.resize(target - 1);
  // The restored state may hold another bitmap, so the hook has to run here just as it does after
  // a selection.
  onBitmapSelected();
  return true;
}

// Only the low 24 bits are kept, so a flag in the high byte of a colour is dropped and later
// comparisons and drawing see plain red, green and blue.
GdiColorRef GdiDC::setBkColor(GdiColorRef c) { return std::exchange(m_state.bkColor, c & 0xFFFFFF); }
int GdiDC::setBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return std::exchange(m_state.bkMode, mode);
}
GdiColorRef GdiDC::setTextColor(GdiColorRef c) { return std::exchange(m_state.textColor, c & 0xFFFFFF); }
int GdiDC::setPolyFillMode(int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return std::exchange(m_state.polyFillMode, mode);
}
int GdiDC::setROP2(int mode) {
  if (mode < 1 || mode > 16) return 0;
  return std::exchange(m_state.rop2, mode);
}
int GdiDC::setStretchBltMode(int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return std::exchange(m_state.stretchMode, mode);
}
std::uint32_t GdiDC::setTextAlign(std::uint32_t align) { return std::exchange(m_state.textAlign, align); }
int GdiDC::setTextCharacterExtra(int extra) { return std::exchange(m_state.charExtra, extra); }
int GdiDC::setGraphicsMode(int mode) {
  if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) return 0;
  // Leaving advanced mode is allowed only with the identity transform, because toDevice ignores
  // the world transform in compatible mode and a forgotten one would take effect again on return.
  if (mode == GM_COMPATIBLE && m_state.graphicsMode == GM_ADVANCED) {
    const GdiXform& w = m_state.world;
    if (w.eM11 != 1 || w.eM12 != 0 || w.eM21 != 0 || w.eM22 != 1 || w.eDx != 0 || w.eDy != 0)
      return 0;  // GDI refuses to leave advanced mode with a transform set
  }
  return std::exchange(m_state.graphicsMode, mode);
}

bool GdiDC::setWorldTransform(const GdiXform& x) {
  if (m_state.graphicsMode != GM_ADVANCED) return false;
  // The determinant is taken in double so that the float products do not round to zero or overflow
  // early. A singular matrix would flatten the page to a line or a point; an infinite or NaN entry
  // makes the determinant non-finite or is caught in the offsets.
  const double det = double(x.eM11) * x.eM22 - double(x.eM12) * x.eM21;
  if (!std::isfinite(det) || det == 0.0 || !std::isfinite(x.eDx) || !std::isfinite(x.eDy)) return false;
  m_state.world = x;
  return true;
}

// Points are row vectors, so in the product a applies first and b second; a left multiply puts the
// new transform first. With a world that scales by 2 and a new shift of 10, left gives an offset
// of 10 * 2 = 20, while right gives 0 + 10 = 10.
bool GdiDC::modifyWorldTransform(const GdiXform* x, int mode) {
  if (m_state.graphicsMode != GM_ADVANCED) return false;
  if (mode == MWT_IDENTITY) {
    m_state.world = GdiXform{};
    return true;
  }
  if (!x || (mode != MWT_LEFTMULTIPLY && mode != MWT_RIGHTMULTIPLY)) return false;
  const GdiXform& a = mode == MWT_LEFTMULTIPLY ? *x : m_state.world;
  const GdiXform& b = mode == MWT_LEFTMULTIPLY ? m_state.world : *x;
  // The product needs its own variable: a or b refers to m_state.world, and writing into it would
  // spoil the later terms.
  GdiXform r;
  r.eM11 = a.eM11 * b.eM11 + a.eM12 * b.eM21;
  r.eM12 = a.eM11 * b.eM12 + a.eM12 * b.eM22;
  r.eM21 = a.eM21 * b.eM11 + a.eM22 * b.eM21;
  r.eM22 = a.eM21 * b.eM12 + a.eM22 * b.eM22;
  r.eDx = a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx;
  r.eDy = a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy;
  // Storing through setWorldTransform applies its checks to the product too, so a refused result
  // leaves the old world transform in place.
  return setWorldTransform(r);
}

// The extents are kept through a change of mode; toDevice reads them only in the isotropic and
// anisotropic modes.
int GdiDC::setMapMode(int mode) {
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  return std::exchange(m_state.mapMode, mode);
}

bool GdiDC::setWindowOrgEx(std::int32_t x, std::int32_t y, GdiPoint* previous) {
  if (previous) *previous = m_state.windowOrg;
  m_state.windowOrg = GdiPoint{x, y};
  return true;
}
bool GdiDC::setWindowExtEx(std::int32_t cx, std::int32_t cy, GdiSize* previous) {
  if (previous) *previous = m_state.windowExt;
  // In the other map modes the call succeeds but changes nothing. A zero extent is refused because
  // toDevice divides by the window extent.
  if (m_state.mapMode != MM_ISOTROPIC && m_state.mapMode != MM_ANISOTROPIC) return true;
  if (cx == 0 || cy == 0) return false;
  m_state.windowExt = GdiSize{cx, cy};
  return true;
}
bool GdiDC::setViewportOrgEx(std::int32_t x, std::int32_t y, GdiPoint* previous) {
  if (previous) *previous = m_state.viewportOrg;
  m_state.viewportOrg = GdiPoint{x, y};
  return true;
}
bool GdiDC::setViewportExtEx(std::int32_t cx, std::int32_t cy, GdiSize* previous) {
  if (previous) *previous = m_state.viewportExt;
  if (m_state.mapMode != MM_ISOTROPIC && m_state.mapMode != MM_ANISOTROPIC) return true;
  if (cx == 0 || cy == 0) return false;
  m_state.viewportExt = GdiSize{cx, cy};
  return true;
}

// World transform first (advanced mode only), then window to viewport. With window origin 10,
// viewport origin 5, window extent 100 and viewport extent 200, x = 30 becomes (30 - 10) * 2 + 5 =
// 45. Results stay fractional; nothing is rounded here.
GdiDC::DPoint GdiDC::toDevice(double x, double y) const {
  if (m_state.graphicsMode == GM_ADVANCED) {
    const GdiXform& w = m_state.world;
    const double wx = x * w.eM11 + y * w.eM21 + w.eDx;
    const double wy = x * w.eM12 + y * w.eM22 + w.eDy;
    x = wx;
    y = wy;
  }
  double sx = 1.0, sy = 1.0;
  if (m_state.mapMode == MM_ISOTROPIC || m_state.mapMode == MM_ANISOTROPIC) {
    sx = double(m_state.viewportExt.cx) / m_state.windowExt.cx;
    sy = double(m_state.viewportExt.cy) / m_state.windowExt.cy;
    if (m_state.mapMode == MM_ISOTROPIC) {
      // Isotropic mode uses the smaller scale on both axes so shapes keep their proportions, and
      // each axis keeps its own sign so a flipped axis stays flipped: scales 2 and -3 become 2 and
      // -2.
      const double s = std::min(std::abs(sx), std::abs(sy));
      sx = sx < 0 ? -s : s;
      sy = sy < 0 ? -s : s;
    }
  }
  return DPoint{(x - m_state.windowOrg.x) * sx + m_state.viewportOrg.x,
                (y - m_state.windowOrg.y) * sy + m_state.viewportOrg.y};
}

// The average device length of one logical unit along x and along y. Subtracting the mapped origin
// removes all offsets, and the hypotenuse keeps the length right under rotation; scales of 2 and 4
// give 3.
double GdiDC::deviceScale() const {
  const DPoint o = toDevice(0, 0), ex = toDevice(1, 0), ey = toDevice(0, 1);
  return (std::hypot(ex.x - o.x, ex.y - o.y) + std::hypot(ey.x - o.x, ey.y - o.y)) / 2.0;
}

// ---- Default drawing: the path, or nothing at all (the scratch context) ----

bool GdiDC::moveToEx(std::int32_t x, std::int32_t y, GdiPoint* previous) {
  if (previous) *previous = m_state.position;
  m_state.position = GdiPoint{x, y};
  // Points are mapped as they are recorded, so changing the transform later in the same path
  // affects only the points added after it.
  if (m_path.open) {
    const DPoint d = toDevice(x, y);
    pathMoveTo(d.x, d.y);
  }
  return true;
}

bool GdiDC::lineTo(std::int32_t x, std::int32_t y) {
  if (m_path.open) {
    // A path with no figure yet begins at the current position, so a line drawn straight after
    // beginPath does not need a moveToEx.
    if (m_path.figures.empty()) {
      const DPoint s = toDevice(m_state.position.x, m_state.position.y);
      pathMoveTo(s.x, s.y);
    }
    const DPoint d = toDevice(x, y);
    pathLineTo(d.x, d.y);
  }
  m_state.position = GdiPoint{x, y};
  return true;
}

// The points form a figure of their own: the current position is neither used as the start nor
// moved to the end.
bool GdiDC::polyline(const GdiPoint* points, int count) {
  if (!points || count < 2) return false;
  if (m_path.open) {
    DPoint d = toDevice(points[0].x, points[0].y);
    pathMoveTo(d.x, d.y);
    for (int i = 1; i < count; ++i) {
      d = toDevice(points[i].x, points[i].y);
      pathLineTo(d.x, d.y);
    }
  }
  return true;
}

bool GdiDC::polygon(const GdiPoint* points, int count) {
  if (!points || count < 2) return false;
  const int counts[1] = {count};
  return polyPolygon(points, counts, 1);
}

bool GdiDC::polyPolygon(const GdiPoint* points, const int* counts, int polygonCount) {
  if (!points || !counts || polygonCount < 1) return false;
  // All counts are checked before the first point is recorded, so a refused call adds nothing to
  // an open path.
  for (int i = 0; i < polygonCount; ++i)
    if (counts[i] < 2) return false;
  if (m_path.open) {
    const GdiPoint* p = points;
    for (int i = 0; i < polygonCount; ++i) {
      DPoint d = toDevice(p[0].x, p[0].y);
      pathMoveTo(d.x, d.y);
      for (int j = 1; j < counts[i]; ++j) {
        d = toDevice(p[j].x, p[j].y);
        pathLineTo(d.x, d.y);
      }
      pathCloseFigure();
      // The polygons lie back to back in one array: with counts 3 and 4, the second starts at
      // points[3].
      p += counts[i];
    }
  }
  return true;
}

bool GdiDC::rectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  const GdiPoint corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
  if (m_path.open) return polygon(corners, 4);
  return true;
}

GdiColorRef GdiDC::setPixel(std::int32_t, std::int32_t, GdiColorRef color) { return color & 0xFFFFFF; }

void GdiDC::blendRow(std::int32_t x, std::int32_t y, const std::uint32_t* argb, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint32_t alpha = argb[i] >> 24;
    if (alpha == 0) continue;
    GdiColorRef under = 0xFFFFFF;
    // An opaque pixel needs no background, so the read is skipped for alpha 255. Where the context
    // cannot supply the pixel, white stands under the blend. The read must come before setPixel
    // overwrites the same place.
    if (alpha < 255 && !sourcePixel(x + i, y, under)) under = 0xFFFFFF;
    setPixel(x + i, y, blendOver(argb[i], under));
  }
}

bool GdiDC::polyDraw(const GdiPoint* points, const std::uint8_t* types, int count) {
  if (!points || !types || count < 0) return false;
  // A first pass validates the whole list, so a bad type leaves the path as it was. A curve takes
  // three consecutive Bezier entries: one starting at index 1 needs a count of at least 4. The
  // extra step of 2 plus the loop's own 1 moves past the triple.
  for (int i = 0; i < count; ++i) {
    const std::uint8_t t = types[i] & ~PT_CLOSEFIGURE;
    if (t == PT_BEZIERTO && (i + 2 >= count || (types[i + 1] & ~PT_CLOSEFIGURE) != PT_BEZIERTO ||
                             (types[i + 2] & ~PT_CLOSEFIGURE) != PT_BEZIERTO))
      return false;
    if (t == PT_BEZIERTO)
      i += 2;
    else if (t != PT_MOVETO && t != PT_LINETO)
      return false;
  }
  if (!m_path.open) return true;
  // The pen is followed in device units, since a curve starts where the previous piece ended and
  // flattenBezier works on mapped points.
  DPoint last = toDevice(m_state.position.x, m_state.position.y);
  for (int i = 0; i < count; ++i) {
    const std::uint8_t t = types[i] & ~PT_CLOSEFIGURE;
    if (t == PT_MOVETO) {
      last = toDevice(points[i].x, points[i].y);
      pathMoveTo(last.x, last.y);
    } else if (t == PT_LINETO) {
      if (m_path.figures.empty()) pathMoveTo(last.x, last.y);
      last = toDevice(points[i].x, points[i].y);
      pathLineTo(last.x, last.y);
    } else {
      if (m_path.figures.empty()) pathMoveTo(last.x, last.y);
      std::vector<DPoint> flat;
      const DPoint c1 = toDevice(points[i].x, points[i].y), c2 = toDevice(points[i + 1].x, points[i + 1].y),
                   e = toDevice(points[i + 2].x, points[i + 2].y);
      flattenBezier(last, c1, c2, e, flat);
      for (const DPoint& p : flat) pathLineTo(p.x, p.y);
      last = e;
      i += 2;
    }
    // For a curve, i already points at its last entry here, so the close flag is honoured on the
    // end point and not on the control points.
    if (types[i] & PT_CLOSEFIGURE) pathCloseFigure();
  }
  m_state.position = points[count - 1];
  return true;
}

bool GdiDC::fillRect(const GdiRect&, const std::shared_ptr<GdiBrush>& brush) { return brush != nullptr; }
bool GdiDC::fillRgn(const std::shared_ptr<GdiRegion>& region, const std::shared_ptr<GdiBrush>& brush) {
  return region && brush;
}
bool GdiDC::gradientFill(const GdiTriVertex* vertices, std::uint32_t vertexCount, const GdiGradientTriangle* triangles,
                         std::uint32_t triangleCount, std::uint32_t mode) {
  // Every index is tested against vertexCount, so one bad triangle refuses the whole call.
  if (!vertices || !triangles || mode != GRADIENT_FILL_TRIANGLE) return false;
  for (std::uint32_t i = 0; i < triangleCount; ++i)
    if (triangles[i].vertex1 >= vertexCount || triangles[i].vertex2 >= vertexCount ||
        triangles[i].vertex3 >= vertexCount)
      return false;
  return true;
}

// ---- Paths ----

void GdiDC::pathMoveTo(double x, double y) {
  // The two lists run in step, one closed flag per figure; an entry added to only one of them
  // would shift the flags of later figures.
  m_path.figures.push_back({DPoint{x, y}});
  m_path.closed.push_back(false);
}
void GdiDC::pathLineTo(double x, double y) {
  // With no figure to extend, the point becomes the start of a new one instead of the end of a
  // line.
  if (m_path.figures.empty())
    pathMoveTo(x, y);
  else
    m_path.figures.back().push_back(DPoint{x, y});
}
void GdiDC::pathCloseFigure() {
  if (!m_path.closed.empty()) m_path.closed.back() = true;
}

bool GdiDC::beginPath() {
  // Any earlier path, whether still open or complete, is discarded.
  m_path = Path{};
  m_path.open = true;
  return true;
}
// Moves the path from open to complete: later drawing calls no longer add to it, and takePath may
// hand it out.
bool GdiDC::endPath() {
  if (!m_path.open) return false;
  m_path.open = false;
  m_path.complete = true;
  return true;
}
bool GdiDC::abortPath() {
  m_path = Path{};
  return true;
}

// Hands the figures over once. An unfinished path gives an empty list and stays as it is, with
// closed untouched; a complete one is reset afterwards, which also clears its flags and the
// moved-from lists.
std::vector<std::vector<GdiDC::DPoint>> GdiDC::takePath(std::vector<bool>* closed) {
  std::vector<std::vector<DPoint>> out;
  if (!m_path.complete) return out;
  out = std::move(m_path.figures);
  if (closed) *closed = std::move(m_path.closed);
  m_path = Path{};
  return out;
}

// Nothing is painted by default, yet the path is consumed as a real stroke would do, so a second
// call fails until a new path is completed. The comma discards the figures and yields true.
bool GdiDC::strokePath() { return m_path.complete && (takePath(nullptr), true); }
bool GdiDC::fillPath() { return m_path.complete && (takePath(nullptr), true); }
bool GdiDC::strokeAndFillPath() { return m_path.complete && (takePath(nullptr), true); }

namespace {
std::shared_ptr<GdiRegion> complementOf(const GdiRegion& region);
}  // namespace

bool GdiDC::selectClipPath(int mode) {
  GdiRect frame;
  // Everything that can be refused up front is tested before takePath, so these failures keep the
  // path for another try. Union and exclusive-or also need a frame to work in, which the default
  // clipFrame does not give.
  if (!m_path.complete || mode < RGN_AND || mode > RGN_COPY ||
      ((mode == RGN_OR || mode == RGN_XOR) && !clipFrame(frame)))
    return false;
  auto figures = takePath(nullptr);
  std::vector<std::vector<GdiRegion::Point>> polys;
  for (const auto& f : figures) {
    std::vector<GdiRegion::Point> p;
    for (const DPoint& d : f) p.push_back(GdiRegion::Point{d.x, d.y});
    polys.push_back(std::move(p));
  }
  // The figures were mapped when recorded, so they go into the region unchanged; the fill mode in
  // force now, not at beginPath, decides what counts as inside.
  auto region = GdiRegion::createPolygons(std::move(polys), m_state.polyFillMode);
  if (mode == RGN_COPY) {
    replaceClip(region);
  } else if (mode == RGN_AND) {
    intersectClip(region);
  } else if (mode == RGN_DIFF) {
    auto outside = complementOf(*region);
    if (!outside) return false;
    intersectClip(std::move(outside));
  } else {
    combineClip(region, mode, frame);
  }
  return true;
}

// ---- Clipping ----

void GdiDC::intersectClip(std::shared_ptr<const GdiRegion> region) {
  // The list means an intersection: a point is visible only if every region holds it. Adding a
  // region can therefore only shrink the clip.
  m_state.clip.push_back(std::move(region));
  m_state.clipVersion = nextClipVersion();
}
// A null region leaves the list empty, which means no clipping at all. The version changes in
// either case.
void GdiDC::replaceClip(std::shared_ptr<const GdiRegion> region) {
  m_state.clip.clear();
  if (region) m_state.clip.push_back(std::move(region));
  m_state.clipVersion = nextClipVersion();
}

int GdiDC::intersectClipRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  // The corners are mapped now, so a later change of origin or transform does not move a clip
  // already set.
  const DPoint a = toDevice(l, t), c = toDevice(r, b);
  intersectClip(GdiRegion::createPolygons({{{a.x, a.y}, {c.x, a.y}, {c.x, c.y}, {a.x, c.y}}}, ALTERNATE));
  return (l < r && t < b) ? SIMPLEREGION : NULLREGION;
}

// The region is taken in device units and its polygons are copied, so the clip does not follow
// later changes to the caller's object. Null removes the clip.
int GdiDC::selectClipRgn(const std::shared_ptr<GdiRegion>& region) {
  replaceClip(region ? GdiRegion::createPolygons(region->polygons(), region->fillMode()) : nullptr);
  return region ? COMPLEXREGION : SIMPLEREGION;
}

namespace {

// Everything outside a region, within a frame beyond any device: the region's polygons inside
// the frame under the alternate rule (a winding region through its rectangles, which never
// overlap).
std::shared_ptr<GdiRegion> complementOf(const GdiRegion& region) {
  constexpr double kFar = 1e8;
  // Under the alternate rule a point inside one more outline flips its state: inside the frame
  // only it counts once and is in; inside the frame and the region it counts twice and is out.
  std::vector<std::vector<GdiRegion::Point>> polys{{{-kFar, -kFar}, {kFar, -kFar}, {kFar, kFar}, {-kFar, kFar}}};
  if (region.fillMode() == ALTERNATE) {
    polys.insert(polys.end(), region.polygons().begin(), region.polygons().end());
  } else {
    std::vector<GdiRect> rects;
    // A winding region's outlines may overlap, which the alternate rule would count wrongly, so
    // its rectangles are used instead. Null if they cannot be had; callers must check for it.
    if (!region.rectangles(rects)) return nullptr;
    for (const GdiRect& r : rects)
      polys.push_back({{double(r.left), double(r.top)},
                       {double(r.right), double(r.top)},
                       {double(r.right), double(r.bottom)},
                       {double(r.left), double(r.bottom)}});
  }
  return GdiRegion::createPolygons(std::move(polys), ALTERNATE);
}

}  // namespace

int GdiDC::excludeClipRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  const DPoint a = toDevice(l, t), c = toDevice(r, b);
  auto rect = GdiRegion::createPolygons({{{a.x, a.y}, {c.x, a.y}, {c.x, c.y}, {a.x, c.y}}}, ALTERNATE);
  if (!rect) return RGN_ERROR;
  intersectClip(complementOf(*rect));
  return COMPLEXREGION;
}

// Without a known device area there is no frame to raster a union in, so extSelectClipRgn answers
// RGN_ERROR for RGN_OR and RGN_XOR unless an override supplies one.
bool GdiDC::clipFrame(GdiRect&) const { return false; }

// A union or exclusive-or cannot be written as one more region to intersect, so the clip is
// rastered inside the frame, combined there, and stored again as one region of rectangles. What
// lies outside the frame is lost.
int GdiDC::combineClip(const std::shared_ptr<GdiRegion>& region, int mode, const GdiRect& frame) {
  if (mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
  const std::int32_t l = std::min(frame.left, frame.right), t = std::min(frame.top, frame.bottom);
  const std::int32_t r = std::max(frame.left, frame.right), b = std::max(frame.top, frame.bottom);
  gdiraster::Coverage clip = gdiraster::fullCoverage(l, t, r, b);
  // Starting from the full frame and intersecting each part in turn gives the clip the list stands
  // for; an empty list leaves the whole frame.
  for (const auto& part : m_state.clip)
    clip = gdiraster::combine(
        clip, gdiraster::coverageOf(gdiraster::toRaster(part->polygons()), part->fillMode() == WINDING, clip),
        gdiraster::Combine::kAnd);
  const gdiraster::Coverage other =
      region ? gdiraster::coverageOf(gdiraster::toRaster(region->polygons()), region->fillMode() == WINDING, clip)
             : gdiraster::emptyCoverage(l, t, r, b);
  // Indexed by mode - RGN_AND, so the order must follow the mode constants: RGN_AND (1) picks
  // entry 0 and RGN_DIFF (4) entry 3. RGN_COPY (5) has no entry and is handled before the lookup.
  static const gdiraster::Combine rules[] = {gdiraster::Combine::kAnd, gdiraster::Combine::kOr,
                                             gdiraster::Combine::kXor, gdiraster::Combine::kDiff};
  const gdiraster::Coverage result = mode == RGN_COPY ? other : gdiraster::combine(clip, other, rules[mode - RGN_AND]);
  std::vector<std::vector<GdiRegion::Point>> rects;
  for (const auto& rect : gdiraster::coverageRects(result))
    rects.push_back({{rect[0].x, rect[0].y}, {rect[1].x, rect[1].y}, {rect[2].x, rect[2].y}, {rect[3].x, rect[3].y}});
  const int kind = rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
  replaceClip(GdiRegion::createPolygons(std::move(rects), ALTERNATE));
  return kind;
}

int GdiDC::extSelectClipRgn(const std::shared_ptr<GdiRegion>& region, int mode) {
  // Copy comes first because it is the one mode where a null region is valid: it resets the clip.
  // In the others null is an error.
  if (mode == RGN_COPY) return selectClipRgn(region);
  if (region && (mode == RGN_OR || mode == RGN_XOR)) {
    GdiRect frame;
    return clipFrame(frame) ? combineClip(region, mode, frame) : RGN_ERROR;
  }
  if (!region || (mode != RGN_AND && mode != RGN_DIFF)) return RGN_ERROR;
  // And and difference need no frame: both add one region to the list, the region itself or
  // everything outside it.
  std::shared_ptr<GdiRegion> part =
      mode == RGN_AND ? GdiRegion::createPolygons(region->polygons(), region->fillMode()) : complementOf(*region);
  if (!part) return RGN_ERROR;
  intersectClip(std::move(part));
  return COMPLEXREGION;
}

// ---- Blits and text: accepted, nothing drawn ----

bool GdiDC::bitBlt(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const GdiDC*, std::int32_t, std::int32_t,
                   std::uint32_t) {
  return true;
}
bool GdiDC::stretchBlt(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const GdiDC*, std::int32_t, std::int32_t,
                       std::int32_t, std::int32_t, std::uint32_t) {
  return true;
}
int GdiDC::stretchDIBits(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                         std::int32_t, std::int32_t sourceHeight, const void* bits, std::size_t, const GdiBitmapInfo32&,
                         std::uint32_t, std::uint32_t) {
  // The height may be negative for a top-down source, so its magnitude is reported as the number
  // of scan lines.
  return bits ? std::abs(sourceHeight) : 0;
}
int GdiDC::setDIBitsToDevice(std::int32_t, std::int32_t, std::uint32_t, std::uint32_t, std::int32_t, std::int32_t,
                             std::uint32_t, std::uint32_t scanCount, const void* bits, std::size_t,
                             const GdiBitmapInfo32&, std::uint32_t) {
  return bits ? static_cast<int>(scanCount) : 0;
}
bool GdiDC::extTextOutW(std::int32_t, std::int32_t, std::uint32_t, const GdiRect*, const char16_t* text,
                        std::uint32_t count, const std::int32_t*) {
  return text || count == 0;
}
bool GdiDC::sourcePixel(std::int32_t, std::int32_t, GdiColorRef&) const { return false; }

// Appends points along the curve but not p0, which callers have already stored; the last step has
// t = 1 and lands on p3, so pieces join without a gap.
void GdiDC::flattenBezier(const DPoint& p0, const DPoint& p1, const DPoint& p2, const DPoint& p3,
                          std::vector<DPoint>& out) {
  const double length = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                        std::hypot(p3.x - p2.x, p3.y - p2.y);
  // Bounded before the cast: a curve of huge or no length.
  const double wanted = std::ceil(std::sqrt(length) * 2.0);
  const int steps = wanted >= 1.0 ? static_cast<int>(std::min(wanted, 256.0)) : 1;
  for (int i = 1; i <= steps; ++i) {
    const double t = double(i) / steps, u = 1.0 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out.push_back(DPoint{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
  }
}

// ---- Text ----

bool GdiDC::getTextMetrics(FontTextMetrics& m) const {
  if (!m_state.font) return false;
  const FontFace& face = *m_state.font->face();
  const double sy = m_state.font->scaleY(), sx = m_state.font->scaleX();
  m = face.textMetrics();
  auto y = [sy](std::int32_t v) { return static_cast<std::int32_t>(std::lround(v * sy)); };
  auto x = [sx](std::int32_t v) { return static_cast<std::int32_t>(std::lround(v * sx)); };
  m.ascent = y(m.ascent);
  m.descent = y(m.descent);
  // Height is the sum of the rounded parts, so it agrees with them. At scale 0.01, ascent 1860 and
  // descent 460 give 19 + 5 = 24, where rounding the sum 23.2 would give 23.
  m.height = m.ascent + m.descent;
  m.internalLeading = m.height - y(static_cast<std::int32_t>(face.unitsPerEm()));
  m.externalLeading = y(m.externalLeading);
  m.aveCharWidth = x(m.aveCharWidth);
  m.maxCharWidth = x(m.maxCharWidth);
  return true;
}

std::uint32_t GdiDC::getCharacterPlacementW(const char16_t* text, int count, int, GdiCharacterPlacement& results,
                                            std::uint32_t) const {
  // Cleared before any check, so a refused call leaves no glyphs from an earlier one.
  results = GdiCharacterPlacement{};
  if (!m_state.font || !text || count <= 0) return 0;
  const FontFace& face = *m_state.font->face();
  std::int64_t width = 0;
  for (int i = 0; i < count; ++i) {
    const std::uint16_t glyph = face.glyphIndex(text[i]);
    // Each advance is rounded alone before the extra spacing is added, as textOutlines does when
    // given no dx, so measured and drawn text have the same width.
    const std::int32_t advance =
        static_cast<std::int32_t>(std::lround(face.glyphAdvance(glyph) * m_state.font->scaleX())) + m_state.charExtra;
    results.glyphs.push_back(glyph);
    results.dx.push_back(advance);
    results.order.push_back(static_cast<std::uint32_t>(i));
    width += advance;
  }
  FontTextMetrics metrics;
  getTextMetrics(metrics);
  // Width goes in the low 16 bits and height in the high 16: 70 by 16 gives 0x00100046. A width
  // above 65535 keeps only its low bits, while results.dx holds the full advances.
  return static_cast<std::uint32_t>(width & 0xFFFF) | (static_cast<std::uint32_t>(metrics.height & 0xFFFF) << 16);
}

bool GdiDC::textOutlines(std::int32_t x, std::int32_t y, std::uint32_t options, const char16_t* text,
                         std::uint32_t count, const std::int32_t* dx, std::vector<std::vector<DPoint>>& glyphs,
                         std::vector<DPoint>& cell, std::vector<std::vector<DPoint>>& lines) const {
  glyphs.clear();
  cell.clear();
  lines.clear();
  if (!m_state.font || (!text && count)) return false;
  const GdiFont& font = *m_state.font;
  const FontFace& face = *font.face();
  const double sx = font.scaleX(), sy = font.scaleY();
  // Escapement is in tenths of a degree, counterclockwise: 900 is 90 degrees, where the base line
  // direction becomes (0, -1), up the page, and the glyphs' up direction (-1, 0).
  const double angle = font.logFont().escapement / 10.0 * std::numbers::pi / 180.0;
  // Along the base line and up, in logical coordinates (y grows downward on the page).
  const double ax = std::cos(angle), ay = -std::sin(angle);
  const double ux = -std::sin(angle), uy = -std::cos(angle);

  std::vector<std::uint16_t> glyphIds(count);
  std::vector<double> advances(count);
  double total = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    glyphIds[i] = (options & ETO_GLYPH_INDEX) ? text[i] : face.glyphIndex(text[i]);
    // Caller-given distances replace both the font's advance and the extra spacing.
    advances[i] = dx ? dx[i] : std::lround(face.glyphAdvance(glyphIds[i]) * sx) + m_state.charExtra;
    total += advances[i];
  }
  const FontTextMetrics& tm = face.textMetrics();
  double ox = x, oy = y;
  const std::uint32_t vertical = m_state.textAlign & TA_BASELINE;
  double up = 0;  // distance from the reference point up to the base line
  if (vertical == TA_TOP)
    up = -tm.ascent * sy;
  else if (vertical == TA_BOTTOM)
    up = tm.descent * sy;
  // TA_CENTER likewise covers both horizontal bits. A text 80 wide starts 80 back for TA_RIGHT and
  // 40 back for TA_CENTER.
  const std::uint32_t horizontal = m_state.textAlign & TA_CENTER;
  double along = 0;
  if (horizontal == TA_RIGHT)
    along = -total;
  else if (horizontal == TA_CENTER)
    along = -total / 2;
  ox += along * ax + up * ux;
  oy += along * ay + up * uy;

  // Takes a distance along the base line and a height above it, rotates them by the escapement,
  // and only then maps to the device, so the results are device points.
  auto place = [&](double pen, double u, double v) {
    return toDevice(ox + (pen + u) * ax + v * ux, oy + (pen + u) * ay + v * uy);
  };
  cell = {place(0, 0, tm.ascent * sy), place(total, 0, tm.ascent * sy), place(total, 0, -tm.descent * sy),
          place(0, 0, -tm.descent * sy)};
  double pen = 0;
  GlyphOutline outline;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (face.glyphOutline(glyphIds[i], outline)) {
      for (const GlyphContour& contour : outline.contours) {
        std::vector<DPoint> poly;
        DPoint last = place(pen, contour.start.x * sx, contour.start.y * sy);
        poly.push_back(last);
        for (const GlyphPiece& piece : contour.pieces) {
          auto at = [&](int k) { return place(pen, piece.points[k].x * sx, piece.points[k].y * sy); };
          if (piece.kind == GlyphPiece::kLine) {
            last = at(0);
            poly.push_back(last);
          } else if (piece.kind == GlyphPiece::kQuadratic) {
            const DPoint c = at(0), e = at(1);
            // A quadratic piece is rewritten as the same curve in cubic form, with controls two
            // thirds of the way from each end to c: ends 0 and 6 with control 3 give 2 and 4. One
            // flattening routine then serves both kinds.
            const DPoint c1{last.x + 2.0 / 3.0 * (c.x - last.x), last.y + 2.0 / 3.0 * (c.y - last.y)};
            const DPoint c2{e.x + 2.0 / 3.0 * (c.x - e.x), e.y + 2.0 / 3.0 * (c.y - e.y)};
            flattenBezier(last, c1, c2, e, poly);
            last = e;
          } else {
            const DPoint e = at(2);
            flattenBezier(last, at(0), at(1), e, poly);
            last = e;
          }
        }
        glyphs.push_back(std::move(poly));
      }
    }
    // The pen moves even when a glyph gives no outline, so such a character still takes up its
    // space.
    pen += advances[i];
  }
  const FontOutlineMetrics& om = face.outlineMetrics();
  // At least one logical unit, so a small font's bar does not vanish.
  const double thickness = std::max(1.0, om.underscoreSize * sy);
  auto bar = [&](double v) {
    lines.push_back({place(0, 0, v), place(total, 0, v), place(total, 0, v - thickness), place(0, 0, v - thickness)});
  };
  // bar takes the top edge, so half the thickness is added to centre it on the given height:
  // position -2 with thickness 2 runs from -1 down to -3. The strike-out is centred at a third of
  // the ascent.
  if (font.logFont().underline) bar(om.underscorePosition * sy + thickness / 2);
  if (font.logFont().strikeOut) bar(tm.ascent * sy / 3 + thickness / 2);
  return true;
}
