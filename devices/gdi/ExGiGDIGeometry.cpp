/*
 * Turns polylines, infinite lines, polygons and shell faces into GDI calls on one attached device
 * context. Changes of colour, width, line type, cap, join and fill style are recorded first and
 * mark the pen or brush out of date; realizePenAndBrush then makes and selects the new objects, so
 * it has to run between a change of state and the drawing that depends on it. Drawing rounds its
 * points into one shared buffer, which a nested drawing call overwrites. Clips are stacked as
 * saved DC states and come off in reverse order. Detaching selects the DC's former pen and brush
 * again.
 */
#include "devices/gdi/ExGiGDIGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "devices/gdi/OdExExtendedLineWeightStyleClient.h"
#include "gi/interfaces/OdGiContext.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiBrush.h"
#include "platform/gdi/GdiDC.h"
#include "platform/gdi/GdiPen.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/errors/OdError.h"

namespace {

// The cap and join bits of a GDI pen style. Round caps and round joins are zero in these bits, so
// a style that gives zero under the mask has both round.
constexpr OdUInt32 kCapJoinMask = 0x3300;

// Plot-style dash and gap lengths of user-styled pens, by code 1 to 30 (a 0 dash is a dot).
struct DashRow {
  // Entries past this count are zero filler, not dots; the count travels with the pointer to the
  // row.
  std::uint32_t count;
  std::uint32_t entries[10];
};
// Dashes and gaps alternate, and each count is even, so every repeat starts with a dash. Code 3 is
// row 2: dash 14, gap 5, dot, gap 5. setPlotLinetype keeps a pointer into a row, so the table must
// live as long as the program.
constexpr DashRow kPlotDashes[30] = {
    {2, {16, 9}},
    {2, {0, 9}},
    {4, {14, 5, 0, 5}},
    {2, {14, 36}},
    {2, {26, 24}},
    {2, {38, 12}},
    {2, {26, 75}},
    {2, {51, 49}},
    {2, {77, 24}},
    {2, {31, 19}},
    {6, {21, 5, 7, 5, 7, 5}},
    {4, {36, 4, 6, 4}},
    {6, {36, 4, 0, 4, 0, 4}},
    {4, {41, 4, 0, 4}},
    {8, {26, 4, 0, 4, 6, 4, 0, 4}},
    {2, {0, 49}},
    {8, {6, 2, 14, 2, 21, 2, 14, 2}},
    {2, {7, 8}},
    {4, {14, 2, 0, 2}},
    {6, {14, 2, 0, 2, 0, 2}},
    {8, {14, 2, 0, 2, 0, 2, 0, 2}},
    {2, {0, 9}},
    {4, {36, 4, 6, 4}},
    {6, {36, 4, 6, 4, 6, 4}},
    {4, {7, 2, 0, 2}},
    {6, {7, 2, 7, 2, 0, 2}},
    {6, {7, 2, 0, 2, 0, 2}},
    {8, {7, 2, 7, 2, 0, 2, 0, 2}},
    {8, {7, 2, 7, 2, 0, 2, 0, 2}},
    {10, {7, 2, 7, 2, 0, 2, 0, 2, 0, 2}},
};

// 8 x 8 monochrome patterns of the pattern fill styles, each row a 16-bit word (low byte shown).
std::shared_ptr<GdiBitmap> patternBitmap(const std::uint8_t (&rows)[8]) {
  // GDI pads each bitmap row to 16 bits, so row 3 goes to byte 6 and byte 7 stays zero.
  std::uint8_t words[16] = {};
  for (int i = 0; i < 8; ++i) words[2 * i] = rows[i];
  return GdiBitmap::create(8, 8, 1, 1, words);
}
constexpr std::uint8_t kPattern65[8] = {0xFF, 0xFF, 0xC3, 0xDB, 0xDB, 0xC3, 0xFF, 0xFF};
constexpr std::uint8_t kPattern71[8] = {0x3F, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::uint8_t kPattern74[8] = {0x22, 0x55, 0x88, 0x55, 0x22, 0x55, 0x88, 0x55};

// Draws the pieces of a wide polyline with diamond ends or corners: polygons with the selected
// one-pixel pen and solid brush, round dots with the wide pen.
class OdExGDIExtendedLineWeightStyleClient : public OdExExtendedLineWeightStyleClient {
 public:
  // Made for a single polyline. The one-pixel pen and the brush must already be selected; the wide
  // pen is the one they displaced.
  OdExGDIExtendedLineWeightStyleClient(double width, OdInt32 joinStyle, OdInt32 capStyle, GdiDC& dc, GdiHandle widePen)
      : OdExExtendedLineWeightStyleClient(width, joinStyle, capStyle), m_dc(dc), m_widePen(std::move(widePen)) {}

  // The buffer holds four points, so a larger or negative count is refused with false before
  // anything is written.
  bool drawPolygon(const OdGePoint3d* points, OdInt32 count) override {
    GdiPoint rounded[4];
    if (count < 0 || count > 4) return false;
    for (OdInt32 i = 0; i < count; ++i) rounded[i] = ExGiGDIGeometry::roundPoint(points[i]);
    m_dc.polygon(rounded, count);
    return true;
  }
  // A line of zero length leaves a dot as wide as the pen, so the size passed in is not used. The
  // one-pixel pen is selected again because more polygons may follow.
  bool drawRoundPart(const OdGePoint3d& centre, const OdGeVector3d&, double) override {
    const GdiHandle previous = m_dc.selectObject(m_widePen);
    const GdiPoint c = ExGiGDIGeometry::roundPoint(centre);
    m_dc.moveToEx(c.x, c.y, nullptr);
    m_dc.lineTo(c.x, c.y);
    if (previous) m_dc.selectObject(previous);
    return true;
  }

 private:
  // Held by reference: the client must not outlive the DC.
  GdiDC& m_dc;
  GdiHandle m_widePen;
};

}  // namespace

// Draws with a one-pixel pen while filled faces hide their edges, and puts the width back.
class ExGiGDIGeometry::ThinPenGuard {
 public:
  // The thin pen is realized at once because the drawing that follows uses whatever pen is
  // selected. Widths below 2 are thin already and are left alone.
  ThinPenGuard(ExGiGDIGeometry& geometry, bool active) : m_geometry(geometry), m_saved(geometry.m_penWidth) {
    m_active = active && m_saved >= 2;
    if (!m_active) return;
    m_geometry.setLineweight(1);
    m_geometry.realizePenAndBrush(m_geometry.m_plainPens);
  }
  // This restores the number and marks the pen out of date; the wide pen itself is selected again
  // at the next realizePenAndBrush.
  ~ThinPenGuard() {
    if (m_active) m_geometry.setLineweight(m_saved);
  }

 private:
  ExGiGDIGeometry& m_geometry;
  OdInt32 m_saved;
  bool m_active = false;
};

ExGiGDIGeometry::ExGiGDIGeometry() : m_penStyle(gdi::PS_GEOMETRIC) {
  OdGiDeviationValues deviations;
  deviations.resize(5, 0.5);
  assignDeviationValues(deviations);
}

// Entry 0 alone follows the zoom: 200 percent gives 0.5 * 100 / 200 = 0.25, a finer curve. Zero
// and values above 20000 count as 100 percent, which gives 0.5 and keeps the division away from
// zero.
void ExGiGDIGeometry::setOutputDeviation(OdUInt32 circleZoomPercent) {
  const double percent = (circleZoomPercent == 0 || circleZoomPercent > 20000) ? 100.0 : double(circleZoomPercent);
  m_circleDeviation = 0.5 * 100.0 / percent;
  OdGiDeviationValues deviations;
  deviations.resize(5, 0.5);
  deviations[0] = m_circleDeviation;
  assignDeviationValues(deviations);
}

// Without this the DC would go on holding this object's pen and brush.
ExGiGDIGeometry::~ExGiGDIGeometry() {
  if (m_hdc) detachDc();
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3. Infinite and too large values stop
// at the 32-bit limits, because casting them would be undefined; NaN becomes 0.
std::int32_t ExGiGDIGeometry::roundCoordinate(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::round(value);
  if (r >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  if (r <= double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

GdiPoint ExGiGDIGeometry::roundPoint(const OdGePoint3d& point) {
  return GdiPoint{roundCoordinate(point.x), roundCoordinate(point.y)};
}

// The count must not be negative, since the cast would turn it into a huge size; the callers check
// it. The previous content of m_points is lost.
void ExGiGDIGeometry::roundPoints(OdInt32 count, const OdGePoint3d* points) {
  m_points.resize(static_cast<std::size_t>(count));
  for (OdInt32 i = 0; i < count; ++i) m_points[static_cast<std::size_t>(i)] = roundPoint(points[i]);
}

bool ExGiGDIGeometry::plotOutputRequested() const {
  const OdGiContext* context = drawingContext();
  return context && context->plotOutputFlag();
}

// ---------------------------------------------------------------------------------------------
// State.

GdiHandle ExGiGDIGeometry::makeBrush() const {
  // A pattern brush is made from the bitmap that setFillStyle built; the other styles need just
  // the style, colour and hatch.
  if (m_fillBrush.style == gdi::BS_PATTERN) return GdiBrush::createPattern(m_pattern);
  return GdiBrush::createIndirect(m_fillBrush);
}

// Styles, width and line type start afresh, but the fill colour is kept, so the first pen and
// brush have the colour set last. A null DC leaves the reset state with nothing selected, and
// drawing calls then return early.
void ExGiGDIGeometry::attachDc(GdiDC* dc) {
  if (m_hdc) detachDc();
  m_hdc = dc;
  m_fillBrush.style = gdi::BS_SOLID;
  m_fillBrush.hatch = 0;
  m_pattern.reset();
  m_penStyle = gdi::PS_GEOMETRIC;
  m_penWidth = 1;
  m_dashPattern = nullptr;
  m_dashCount = 0;
  m_penBrush.style = gdi::BS_SOLID;
  // Code 2 is round, which agrees with the bare PS_GEOMETRIC set above. The setters skip a code
  // equal to the stored one, so the stored codes and the style bits must match here.
  m_lineCap = m_lineJoin = 2;
  m_plotLinetype = 0;
  // Must agree with the solid brush style set above, because setFillStyle returns early for an
  // unchanged code.
  m_fillStyle = 64;
  if (!dc) return;
  m_currentBrush = makeBrush();
  m_previousBrush = dc->selectObject(m_currentBrush);
  m_currentPen = createCurrentPen();
  m_previousPen = dc->selectObject(m_currentPen);
  // The objects just selected are a starting point; the first realizePenAndBrush makes them again
  // from the state of that moment.
  m_penValid = m_brushValid = false;
  m_nullPen = GdiPen::create(gdi::PS_NULL, 0, 0);
  m_thinPen = GdiPen::create(gdi::PS_SOLID, 0, 0);
  m_nullBrush = GdiBrush::createIndirect(GdiLogBrush{gdi::BS_NULL, 0, 0});
  dc->setBkColor(m_palette.empty() ? 0 : m_palette[0]);
  m_backgroundMode = gdi::TRANSPARENT;
  dc->setBkMode(gdi::TRANSPARENT);
}

// The former objects go back before the handles are dropped, since GDI does not delete a pen or
// brush that is still selected in a DC. Calling it with no DC attached is harmless.
void ExGiGDIGeometry::detachDc() {
  if (m_hdc) {
    if (m_previousPen) m_hdc->selectObject(m_previousPen);
    if (m_previousBrush) m_hdc->selectObject(m_previousBrush);
  }
  m_pattern.reset();
  m_previousPen.reset();
  m_previousBrush.reset();
  m_currentPen.reset();
  m_currentBrush.reset();
  m_nullPen.reset();
  m_thinPen.reset();
  m_nullBrush.reset();
  m_cachedWidePen.reset();
  m_savedDcStack.clear();
  m_hdc = nullptr;
}

// Null entries empty the palette. Entry 0 serves as the background colour, which the DC receives
// in attachDc, so a palette set later does not change it there.
void ExGiGDIGeometry::setPalette(const OdUInt32* entries, OdUInt16 count) {
  if (!entries) count = 0;
  m_palette.assign(entries, entries + count);
}

// Amount 0 gives the base colour and larger amounts move towards the given one. With base 255,
// channel 0 and amount 128: 255 * 128 >> 8 is 127, so the result is 128.
GdiColorRef ExGiGDIGeometry::blendTowardFadeColor(GdiColorRef color, OdUInt32 amount, GdiColorRef base) {
  const int a = int(amount & 0xFF);
  auto channel = [a](int b, int v) { return b - (((b - v) * a) >> 8); };
  return gdiRgb(channel(gdiRed(base), gdiRed(color)), channel(gdiGreen(base), gdiGreen(color)),
                channel(gdiBlue(base), gdiBlue(color)));
}

// Takes effect with the next setColor; the current colour is not blended again.
void ExGiGDIGeometry::setFading(bool on, OdUInt32 amount, GdiColorRef base) {
  m_fadeOn = on;
  m_fadeAmount = amount;
  m_fadeBase = base;
}

// The colour is blended before the comparison because the brush stores the blended value. The same
// input after a change of fading therefore still counts as a new colour.
void ExGiGDIGeometry::setColor(GdiColorRef color) {
  color &= 0xFFFFFF;
  if (m_fadeOn) color = blendTowardFadeColor(color, m_fadeAmount, m_fadeBase);
  if (color == m_fillBrush.color) return;
  m_penValid = m_brushValid = false;
  m_fillBrush.color = color;
  m_penBrush.color = color;
  // A monochrome pattern brush has no colour of its own; GDI paints it with the DC's text and
  // background colours.
  if (m_hdc) m_hdc->setTextColor(color);
}

// An index past the palette leaves the current colour as it is.
void ExGiGDIGeometry::setColorIndex(OdUInt16 index) {
  if (index < m_palette.size()) setColor(m_palette[index]);
}

// The top byte tells how the rest is read. Outside the two index methods it is RGB with red in the
// high byte, the reverse of a GDI colour: 0xFF0000 in the low 24 bits becomes red 255, stored as
// 0x0000FF.
void ExGiGDIGeometry::setEntityColor(OdUInt32 color) {
  const OdUInt32 method = color >> 24;
  if (method == OdCmRawColor::kColorIndex || method == OdCmRawColor::kIndexedKeepsIndex) {
    setColorIndex(static_cast<OdUInt16>(OdCmRawColor::colorIndex(color)));
    return;
  }
  setColor(gdiRgb(int((color >> 16) & 0xFF), int((color >> 8) & 0xFF), int(color & 0xFF)));
}

void ExGiGDIGeometry::setLineweight(OdInt32 pixels) {
  if (pixels == m_penWidth) return;
  m_penWidth = pixels;
  m_penValid = false;
}

// Codes 1 to 30 select a dash row, 32 a dotted style and the rest a solid line. The cap and join
// bits are kept in all three cases.
void ExGiGDIGeometry::setPlotLinetype(OdInt32 code) {
  if (code == m_plotLinetype) return;
  m_plotLinetype = code;
  m_penValid = false;
  if (code >= 1 && code <= 30) {
    m_penStyle = (m_penStyle & ~gdi::PS_STYLE_MASK) | gdi::PS_GEOMETRIC | gdi::PS_USERSTYLE;
    m_dashPattern = kPlotDashes[code - 1].entries;
    m_dashCount = kPlotDashes[code - 1].count;
  } else if (code == 32) {
    // PS_DOT is a cosmetic style, so the geometric bit goes. createCurrentPen may still make a
    // solid pen for this code; on lines wider than one pixel the dots come from drawDottedOverlay.
    m_penStyle = (m_penStyle & ~(gdi::PS_STYLE_MASK | gdi::PS_GEOMETRIC)) | gdi::PS_DOT;
  } else {
    m_penStyle = (m_penStyle & ~gdi::PS_STYLE_MASK) | gdi::PS_GEOMETRIC;
    m_dashCount = 0;
  }
}

namespace {

// Cap and join codes alike: 0 and 1 pick a style bit, 2 and 3 leave round; codes above 3 are only
// stored. Answers whether the pen must be made again.
bool applyPenCode(OdInt32 code, OdInt32& stored, OdUInt32& style, OdUInt32 mask, OdUInt32 bit0, OdUInt32 bit1) {
  if (code == stored) return false;
  stored = code;
  // The code is remembered but the old style bits stay, so the pen remains valid.
  if (code < 0 || code > 3) return false;
  // Clearing first is what makes codes 2 and 3 round, as round has no bit to set.
  style &= ~mask;
  if (code == 0)
    style |= bit0;
  else if (code == 1)
    style |= bit1;
  return true;
}

}  // namespace

void ExGiGDIGeometry::setLineCap(OdInt32 code) {
  if (applyPenCode(code, m_lineCap, m_penStyle, gdi::PS_ENDCAP_MASK, gdi::PS_ENDCAP_FLAT, gdi::PS_ENDCAP_SQUARE))
    m_penValid = false;
}

void ExGiGDIGeometry::setLineJoin(OdInt32 code) {
  if (applyPenCode(code, m_lineJoin, m_penStyle, gdi::PS_JOIN_MASK, gdi::PS_JOIN_MITER, gdi::PS_JOIN_BEVEL))
    m_penValid = false;
}

// Text fill accepts just 73 and 74 and turns other codes into solid 64.
void ExGiGDIGeometry::setFillStyle(OdInt32 code) {
  if (m_textFill && code != 73 && code != 74) code = 64;
  if (code == m_fillStyle) return;
  m_fillStyle = code;
  // An unknown code keeps the old brush but is already stored, and polygonPen then hides the
  // polygon's edge because it is neither 64 nor 73.
  if (code < 64 || code > 74) return;
  m_brushValid = false;
  m_pattern.reset();
  auto hatched = [this](std::uint32_t hatch) {
    m_fillBrush.style = gdi::BS_HATCHED;
    m_fillBrush.hatch = hatch;
  };
  auto pattern = [this](const std::uint8_t(&rows)[8]) {
    m_fillBrush.style = gdi::BS_PATTERN;
    m_fillBrush.hatch = 0;
    m_pattern = patternBitmap(rows);
  };
  switch (code) {
    case 64:
      m_fillBrush.style = gdi::BS_SOLID;
      m_fillBrush.hatch = 0;
      break;
    case 65: pattern(kPattern65); break;
    case 66: hatched(gdi::HS_CROSS); break;
    case 67: hatched(gdi::HS_DIAGCROSS); break;
    case 68: hatched(gdi::HS_HORIZONTAL); break;
    case 69: hatched(gdi::HS_BDIAGONAL); break;
    case 70: hatched(gdi::HS_FDIAGONAL); break;
    case 71: pattern(kPattern71); break;
    case 72: hatched(gdi::HS_VERTICAL); break;
    case 73:
      m_fillBrush.style = gdi::BS_NULL;
      m_fillBrush.hatch = 0;
      break;
    default: pattern(kPattern74); break;
  }
}

// attachDc sets the field and the DC alike, so comparing with the field is enough to skip needless
// calls.
void ExGiGDIGeometry::setBackgroundMode(int mode) {
  if (mode == m_backgroundMode) return;
  m_backgroundMode = mode;
  if (m_hdc) m_hdc->setBkMode(mode);
}

// Round caps with round joins are what the ordinary pen draws, so that pair turns the extended
// path off.
void ExGiGDIGeometry::setExtendedCapAndJoin(OdInt32 cap, OdInt32 join) {
  m_extendedCap = cap;
  m_extendedJoin = join;
  m_extendedLineweights = !(cap == 2 && join == 2);
}

// Dashes and caps or joins other than round need an extended pen; a simple pen can express neither
// and has round ends. A negative width becomes 0.
GdiHandle ExGiGDIGeometry::createCurrentPen() {
  const bool userStyle = (m_penStyle & gdi::PS_STYLE_MASK) == gdi::PS_USERSTYLE;
  if (userStyle || (m_penStyle & kCapJoinMask)) {
    const std::uint32_t width = m_penWidth > 0 ? std::uint32_t(m_penWidth) : 0u;
    return GdiPen::createExtended(m_penStyle, width, m_penBrush, userStyle ? m_dashCount : 0,
                                  userStyle ? m_dashPattern : nullptr);
  }
  GdiLogPen pen;
  pen.style = gdi::PS_SOLID;
  pen.width = m_penWidth > 0 ? std::uint32_t(m_penWidth) : 0u;
  pen.brush.color = m_fillBrush.color;
  // polygonPen hands out this pen for wide text fills, so it has to follow the current colour.
  if (m_textFill && m_penWidth > 1) m_thinPen = GdiPen::create(gdi::PS_SOLID, 0, m_fillBrush.color);
  return GdiPen::createIndirect(pen);
}

// The plain form takes the style as it is, without the dash table. If no object could be made the
// old one stays selected, and no new attempt is made until the state changes again.
void ExGiGDIGeometry::realizePenAndBrush(bool plain) {
  if (!m_hdc) return;
  if (!m_penValid) {
    GdiHandle pen = plain ? GdiHandle(GdiPen::create(m_penStyle, m_penWidth, m_fillBrush.color)) : createCurrentPen();
    if (pen) m_hdc->selectObject(pen);
    m_currentPen = pen;
    m_penValid = true;
  }
  if (!m_brushValid) {
    GdiHandle brush = makeBrush();
    if (brush) m_hdc->selectObject(brush);
    m_currentBrush = brush;
    m_brushValid = true;
  }
}

// ---------------------------------------------------------------------------------------------
// Clipping.

void ExGiGDIGeometry::pushClipPolygons(const GdiPoint* points, const int* counts, int polygonCount) {
  // The state is saved before the clip changes so that popClip can undo it. Between beginPath and
  // endPath the polygons are recorded, not painted; RGN_AND then narrows the clip already in
  // force.
  if (!m_hdc) return;
  m_savedDcStack.push_back(m_hdc->saveDC());
  m_hdc->beginPath();
  m_hdc->polyPolygon(points, counts, polygonCount);
  m_hdc->endPath();
  m_hdc->selectClipPath(gdi::RGN_AND);
}

void ExGiGDIGeometry::pushClipRect(const GdiPoint& a, const GdiPoint& b) {
  if (!m_hdc) return;
  m_savedDcStack.push_back(m_hdc->saveDC());
  // The first point gives left and bottom, the second right and top: (10, 90) and (60, 20) make
  // the rectangle 10, 20, 60, 90.
  m_hdc->intersectClipRect(a.x, b.y, b.x, a.y);
}

void ExGiGDIGeometry::pushClipRects(int count, const GdiRect* rectangles) {
  if (!m_hdc) return;
  m_savedDcStack.push_back(m_hdc->saveDC());
  // The DC has been saved by now even when there are no rectangles, so each push still has its
  // matching popClip.
  if (count <= 0 || !rectangles) count = 0;
  std::vector<GdiPoint> points;
  std::vector<int> counts(static_cast<std::size_t>(count), 4);
  points.reserve(static_cast<std::size_t>(count) * 4);
  for (int i = 0; i < count; ++i) {
    const GdiRect& r = rectangles[i];
    points.push_back({r.left, r.top});
    points.push_back({r.left, r.bottom});
    points.push_back({r.right, r.bottom});
    points.push_back({r.right, r.top});
  }
  // The corners of each rectangle are listed in the same order, so winding fill unites overlapping
  // ones; alternate fill would cut a hole where two overlap.
  const int previousMode = m_hdc->setPolyFillMode(gdi::WINDING);
  m_hdc->beginPath();
  m_hdc->polyPolygon(points.data(), counts.data(), count);
  m_hdc->endPath();
  m_hdc->selectClipPath(gdi::RGN_AND);
  m_hdc->setPolyFillMode(previousMode);
}

void ExGiGDIGeometry::popClip() {
  if (!m_hdc || m_savedDcStack.empty()) return;
  // restoreDC also brings back the pen and brush from the time of the push. The current ones are
  // read first and selected again, so the DC does not return to objects replaced since then.
  const GdiHandle pen = m_hdc->currentObject(gdi::OBJ_PEN);
  const GdiHandle brush = m_hdc->currentObject(gdi::OBJ_BRUSH);
  m_hdc->restoreDC(m_savedDcStack.back());
  if (pen) m_hdc->selectObject(pen);
  if (brush) m_hdc->selectObject(brush);
  m_savedDcStack.pop_back();
  m_penValid = m_brushValid = false;
}

// ---------------------------------------------------------------------------------------------
// Output.

void ExGiGDIGeometry::drawDottedOverlay(OdInt32 count, const OdGePoint3d* points) {
  // The dots are one pixel wide in palette entry 0 and lie over a line already drawn, so this must
  // come after the stroke.
  if (!m_hdc || count < 2) return;
  const GdiHandle dotted = GdiPen::create(gdi::PS_DOT, 1, m_palette.empty() ? 0 : m_palette[0]);
  const GdiHandle previous = m_hdc->selectObject(dotted);
  roundPoints(count, points);
  m_hdc->polyline(m_points.data(), count);
  if (previous) m_hdc->selectObject(previous);
}

// Expects the pen to be realized. Wide lines with special ends take the extended path, a lone
// point becomes a dot or pixel, and the rest is stroked with the selected pen.
void ExGiGDIGeometry::emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) {
  if (count <= 0 || !points || !m_hdc) return;
  if (m_extendedLineweights && m_penWidth > 1 && count > 1) {
    if (m_extendedCap == 3 || m_extendedJoin == 3) {
      const GdiHandle pen = GdiPen::create(gdi::PS_SOLID, 1, m_fillBrush.color);
      const GdiHandle brush = GdiBrush::createSolid(m_fillBrush.color);
      // selectObject returns the pen it displaces, which is the wide pen the client needs for
      // round parts.
      const GdiHandle widePen = m_hdc->selectObject(pen);
      const GdiHandle previousBrush = m_hdc->selectObject(brush);
      OdExGDIExtendedLineWeightStyleClient client(m_penWidth, m_extendedJoin, m_extendedCap, *m_hdc, widePen);
      client.drawWidePolyline(points, count);
      if (widePen) m_hdc->selectObject(widePen);
      if (previousBrush) m_hdc->selectObject(previousBrush);
    } else {
      drawWidePolyline(points, count, m_extendedCap, m_extendedJoin, m_penWidth);
    }
    if (m_plotLinetype == 32) drawDottedOverlay(count, points);
    return;
  }
  if (count == 1) {
    const GdiPoint p = roundPoint(points[0]);
    // A line of zero length with a wide pen leaves a dot of the pen's size; setPixel ignores the
    // pen, so it is given the colour directly.
    if (m_pointLineweight && m_penWidth > 1) {
      m_hdc->moveToEx(p.x, p.y, nullptr);
      m_hdc->lineTo(p.x, p.y);
    } else {
      m_hdc->setPixel(p.x, p.y, m_fillBrush.color);
    }
    return;
  }
  roundPoints(count, points);
  m_hdc->moveToEx(m_points[0].x, m_points[0].y, nullptr);
  for (std::size_t i = 1; i < m_points.size(); ++i) m_hdc->lineTo(m_points[i].x, m_points[i].y);
  // For a line ending at (20, 5) the extra stroke goes to (21, 5), drawing pixel 20 and stopping
  // short of 21. Dashed pens and those with a cap or join bit do without it.
  const bool userStyle = (m_penStyle & gdi::PS_STYLE_MASK) == gdi::PS_USERSTYLE;
  // GDI leaves the last pixel out; put it in.
  if (!userStyle && !(m_penStyle & kCapJoinMask)) m_hdc->lineTo(m_points.back().x + 1, m_points.back().y);
  if (m_penWidth > 1 && m_plotLinetype == 32) drawDottedOverlay(count, points);
}

// Strokes with a round, flat or square pen of its own, whatever pen is selected, and selects the
// former one again. Code 0 is flat or miter, 1 square or bevel, others round.
bool ExGiGDIGeometry::drawWidePolyline(const OdGePoint3d* points, OdInt32 count, OdInt32 capCode, OdInt32 joinCode,
                                       double width) {
  if (!m_hdc) return true;
  OdUInt32 style = gdi::PS_GEOMETRIC;
  style |= capCode == 0 ? gdi::PS_ENDCAP_FLAT : capCode == 1 ? gdi::PS_ENDCAP_SQUARE : gdi::PS_ENDCAP_ROUND;
  style |= joinCode == 0 ? gdi::PS_JOIN_MITER : joinCode == 1 ? gdi::PS_JOIN_BEVEL : gdi::PS_JOIN_ROUND;
  const std::int32_t w = roundCoordinate(width);
  const std::uint32_t penWidth = w > 0 ? std::uint32_t(w) : 0u;
  // The pen is kept between calls and made again when colour, style or rounded width differ. The
  // cast holds because this method alone fills the field, with a GdiPen.
  if (m_cachedWidePen) {
    const auto* cached = static_cast<const GdiPen*>(m_cachedWidePen.get());
    const GdiLogPen& info = cached->info();
    if (info.brush.color != m_fillBrush.color || info.style != style || info.width != penWidth) m_cachedWidePen.reset();
  }
  if (!m_cachedWidePen)
    m_cachedWidePen =
        GdiPen::createExtended(style, penWidth, GdiLogBrush{gdi::BS_SOLID, m_fillBrush.color, 0}, 0, nullptr);
  if (count >= 1 && points) {
    const GdiHandle previous = m_hdc->selectObject(m_cachedWidePen);
    if (count == 1) {
      const GdiPoint p = roundPoint(points[0]);
      m_hdc->moveToEx(p.x, p.y, nullptr);
      m_hdc->lineTo(p.x, p.y);
    } else {
      roundPoints(count, points);
      m_hdc->polyline(m_points.data(), count);
    }
    if (previous) m_hdc->selectObject(previous);
  }
  return true;
}

void ExGiGDIGeometry::receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                      const OdGeVector3d* extrusion, OdInt32 baseMarker) {
  if (count <= 0 || !points) return;
  // An extrusion of at most half a pixel across the picture is treated as none; its z does not
  // count. (0.5, 0) gives 0.25 and draws the line alone, (0, 1) draws the band.
  if (!extrusion || extrusion->x * extrusion->x + extrusion->y * extrusion->y <= 0.25) {
    emitPolylinePoints(count, points);
    return;
  }
  if (m_extendedLineweights && m_penWidth > 1) {
    OdGiGeometrySimplifier::receivePolyline(count, points, normal, extrusion, baseMarker);
    return;
  }
  // The outline of the band the extruded polyline sweeps.
  const OdGePoint3d first[2] = {points[0], points[0] + *extrusion};
  // The edge at the start is drawn once. Each segment then adds its base, its far edge and its
  // top, so neighbours share an edge: three points give this edge and two three-sided pieces. A
  // single point gives the edge alone.
  emitPolylinePoints(2, first);
  for (OdInt32 i = 1; i < count; ++i) {
    const OdGePoint3d side[4] = {points[i - 1], points[i], points[i] + *extrusion, points[i - 1] + *extrusion};
    emitPolylinePoints(4, side);
  }
}

// Points on the line are a + t * d, and each axis narrows the range of t. A ray from (0, 10)
// through (1, 10) with a rectangle of 0 to 100 by 0 to 50 has x limits -4 and 104, so t runs from
// 0 to 104. Equal or non-finite points give false.
bool ExGiGDIGeometry::clipLineToRect(const OdGePoint3d& a, const OdGePoint3d& b, double tMin, const GdiRect& rect,
                                     OdGePoint3d& from, OdGePoint3d& to) {
  const OdGeVector3d d = b - a;
  if (!std::isfinite(d.x) || !std::isfinite(d.y) || (d.x == 0.0 && d.y == 0.0)) return false;
  // A margin of a few pixels keeps the cut ends and wide pens outside the picture.
  const double x0 = std::min(rect.left, rect.right) - 4.0, x1 = std::max(rect.left, rect.right) + 4.0;
  const double y0 = std::min(rect.top, rect.bottom) - 4.0, y1 = std::max(rect.top, rect.bottom) + 4.0;
  double lo = tMin, hi = std::numeric_limits<double>::infinity();
  auto slab = [&](double origin, double step, double low, double high) {
    // A line parallel to this axis's limits never crosses them, and dividing by its zero step must
    // be avoided: it is either between them throughout or missed.
    if (step == 0.0) return origin >= low && origin <= high;
    double t0 = (low - origin) / step, t1 = (high - origin) / step;
    // A negative step meets the high limit first.
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    return lo <= hi;
  };
  if (!slab(a.x, d.x, x0, x1) || !slab(a.y, d.y, y0, y1)) return false;
  from = a + d * lo;
  to = a + d * hi;
  return true;
}

void ExGiGDIGeometry::receiveInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) {
  OdGePoint3d ends[2];
  // Without bounds there is nothing to cut the line to, so nothing is drawn.
  if (m_hasInfiniteBounds &&
      clipLineToRect(first, second, -std::numeric_limits<double>::infinity(), m_infiniteBounds, ends[0], ends[1]))
    emitPolylinePoints(2, ends);
}

void ExGiGDIGeometry::receiveRay(const OdGePoint3d& first, const OdGePoint3d& second) {
  OdGePoint3d ends[2];
  // The lower limit 0 keeps the part from the first point onwards.
  if (m_hasInfiniteBounds && clipLineToRect(first, second, 0.0, m_infiniteBounds, ends[0], ends[1]))
    emitPolylinePoints(2, ends);
}

void ExGiGDIGeometry::receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                     const OdGeVector3d* extrusion) {
  bool drawEdges = false, secondaryFill = false;
  // With a filled face whose edges are hidden, a wide pen would still widen the face by its
  // outline.
  const bool thin = m_penWidth >= 2 && decideFillAndEdges(drawEdges, secondaryFill) && !drawEdges;
  // The guard must stay alive across the base call, which does the drawing.
  ThinPenGuard guard(*this, thin);
  OdGiGeometrySimplifier::receivePolygon(count, points, normal, extrusion);
}

void ExGiGDIGeometry::emitShellFaces(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* edges,
                                     const OdGiFaceData* faces) {
  ThinPenGuard guard(*this, !m_textFill);
  OdGiGeometrySimplifier::emitShellFaces(faceListSize, faceList, edges, faces);
}

// Chooses the pen for a polygon's edge; an empty handle means keep the selected one. For a solid
// or empty fill with extended lineweights, the wide outline is drawn here as a polyline and the
// polygon itself then gets the null pen.
GdiHandle ExGiGDIGeometry::polygonPen(bool wideOutline, OdInt32 count, const OdGePoint3d* points) {
  if (plotOutputRequested() && (m_textFill || m_penWidth <= 1)) return m_nullPen;
  if (m_textFill) return m_penWidth > 1 ? m_thinPen : GdiHandle();
  if (m_fillStyle == 64 || m_fillStyle == 73) {
    if (m_extendedLineweights && m_penWidth > 1) {
      if (wideOutline) {
        std::vector<OdGePoint3d> closed(points, points + count);
        // Repeating the first point closes the outline: four corners are sent as five points.
        closed.push_back(points[0]);
        emitPolylinePoints(count + 1, closed.data());
      }
      return m_nullPen;
    }
    return GdiHandle();
  }
  return m_nullPen;
}

void ExGiGDIGeometry::emitPolygonPoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*) {
  if (count <= 0 || !points || !m_hdc) return;
  // Has to come before roundPoints, because drawing the wide outline uses the same m_points
  // buffer. It also puts the outline under the fill.
  const GdiHandle pen = polygonPen(true, count, points);
  const GdiHandle previous = pen ? m_hdc->selectObject(pen) : GdiHandle();
  roundPoints(count, points);
  m_hdc->polygon(m_points.data(), count);
  if (previous) m_hdc->selectObject(previous);
}

// Each loop is a count followed by its vertex indices: 4, 0, 1, 2, 3, -3, 4, 5, 6 is a
// quadrilateral with a triangular hole, giving counts 4 and 3. The whole list is checked before
// drawing, so a bad one throws with nothing painted.
void ExGiGDIGeometry::emitFaceWithHoles(OdInt32 entryCount, const OdInt32* entries, const OdGeVector3d* normal) {
  if (entryCount <= 0 || !entries || !m_hdc) return;
  (void)normal;
  const OdGePoint3d* vertices = currentVertices();
  const OdInt32 vertexCount = currentVertexCount();
  m_points.clear();
  std::vector<int> counts;
  for (OdInt32 i = 0; i < entryCount;) {
    // Holes carry their counts negative; the loop's indices must follow within the list.
    const OdInt64 loop = entries[i] < 0 ? -OdInt64(entries[i]) : OdInt64(entries[i]);
    // The last index of the loop, at i + loop, must still lie in the list. With 9 entries and i =
    // 5 a loop of 3 fits and one of 4 throws. The 64-bit type lets even the smallest 32-bit count
    // be negated.
    if (loop <= 0 || loop >= OdInt64(entryCount) - i) throw OdError(eInvalidIndex);
    for (OdInt32 k = 1; k <= loop; ++k) {
      const OdInt32 index = entries[i + k];
      if (index < 0 || index >= vertexCount || !vertices) throw OdError(eInvalidIndex);
      m_points.push_back(roundPoint(vertices[index]));
    }
    counts.push_back(int(loop));
    i += OdInt32(loop) + 1;
  }
  // No wide outline is asked for here: drawing it would overwrite m_points, which already holds
  // the loops.
  const GdiHandle pen = polygonPen(false, 0, nullptr);
  const GdiHandle previous = pen ? m_hdc->selectObject(pen) : GdiHandle();
  // The loops go out in one call so that the fill mode can leave holes open; drawn one by one, the
  // holes would be filled. At least one loop exists here, so counts[0] is valid.
  if (counts.size() > 1)
    m_hdc->polyPolygon(m_points.data(), counts.data(), int(counts.size()));
  else
    m_hdc->polygon(m_points.data(), counts[0]);
  if (previous) m_hdc->selectObject(previous);
}
