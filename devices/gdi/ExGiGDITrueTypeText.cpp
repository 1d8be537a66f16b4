// TrueType text of the GDI geometry output written with a font of the device context: the run is
// placed so that it is exactly as wide as the drawing's own text measure made it.

#include <cmath>
#include <string>

#include "devices/core/Rounding.h"
#include "devices/gdi/ExGiGDIGeometry.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "platform/Turn.h"
#include "platform/gdi/GdiDC.h"
#include "platform/gdi/GdiFont.h"
#include "runtime/services/OdFont.h"

namespace {

constexpr double kTiny = 1e-10;

double flatLength(const OdGeVector3d& v) { return std::hypot(v.x, v.y); }
bool flatZero(const OdGeVector3d& v) { return std::fabs(v.x) <= kTiny && std::fabs(v.y) <= kTiny; }
// The direction of a device vector, from 0 to 2 pi.
double flatAngle(const OdGeVector3d& v) {
  const double a = std::atan2(v.y, v.x);
  return a < 0.0 ? a + kTurn : a;
}
// The angle between two device vectors, from 0 to pi.
double angleBetween(const OdGeVector3d& a, const OdGeVector3d& b) {
  // Neither vector may have zero length here; drawTrueTypeText turns such input away before the
  // font is built.
  const double c = (a.x * b.x + a.y * b.y) / (flatLength(a) * flatLength(b));
  // Rounding can push the quotient slightly past 1 or -1, where acos would return NaN.
  return std::acos(c < -1.0 ? -1.0 : c > 1.0 ? 1.0 : c);
}

// The ascent is used as a divisor, so a value near zero is replaced by 1.
double fontAscent(const OdFont& font) {
  const double ascent = font.ascentHeight();
  return std::fabs(ascent) <= kTiny ? 1.0 : ascent;
}

// Sets the character extra for the placement and the output when it is not 0; puts it back.
class TextCharacterExtraGuard {
 public:
  TextCharacterExtraGuard(GdiDC& dc, int extra) : m_dc(dc), m_active(extra != 0) {
    if (m_active) m_previous = dc.setTextCharacterExtra(extra);
  }
  ~TextCharacterExtraGuard() {
    if (m_active) m_dc.setTextCharacterExtra(m_previous);
  }

 private:
  GdiDC& m_dc;
  bool m_active;
  int m_previous = 0;
};

// Holds a text alignment for the scope and puts back the one found at construction, touching the
// context only when the two differ.
class TextAlignGuard {
 public:
  TextAlignGuard(GdiDC& dc, std::uint32_t align) : m_dc(dc), m_previous(dc.textAlign()) {
    if (m_previous != align) dc.setTextAlign(align);
  }
  ~TextAlignGuard() {
    if (m_dc.textAlign() != m_previous) m_dc.setTextAlign(m_previous);
  }

 private:
  GdiDC& m_dc;
  std::uint32_t m_previous;
};

// The font is selected for the run and deselected when it ends, also on an error.
class FontSelection {
 public:
  FontSelection(GdiDC& dc, const GdiHandle& font) : m_dc(dc), m_previous(dc.selectObject(font)) {}
  ~FontSelection() {
    // A null handle means the selection did not take place, so there is nothing to put back.
    if (m_previous) m_dc.selectObject(m_previous);
  }

 private:
  GdiDC& m_dc;
  GdiHandle m_previous;
};

}  // namespace

// Turns the cell vectors into font measures by scaling with the font's proportions to its ascent.
// The caller says whether the rotation will come from a world transform; only without one does it
// go into the font.
bool ExGiGDIGeometry::buildTrueTypeLogFont(const OdGeVector3d& along, const OdGeVector3d& across,
                                           const OdGiTextStyle& style, bool transformed, GdiLogFont& logFont) {
  logFont = GdiLogFont{};
  const OdFont* font = style.font();
  const double ascent = font ? fontAscent(*font) : 1.0;
  const double fullHeight = font ? font->fullHeight() : 1.0;
  const double meanWidth = font ? font->meanCharacterWidth() : 1.0;
  const double sine = std::fabs(std::sin(angleBetween(along, across)));
  // A positive height asks GDI for a cell height, not a character height. The sine takes the
  // height square to the base line: an across of length 10, a full height of 1.2 and an ascent of
  // 1 give 12 upright, but 10 when the edges meet at 60 degrees.
  logFont.height = roundToInt32(flatLength(across) * fullHeight / ascent * sine);
  if (logFont.height < 1) return false;
  logFont.width = roundToInt32(flatLength(along) * meanWidth / ascent);
  // A width of 0 would let GDI choose the width itself.
  if (logFont.width == 0) logFont.width = 1;
  if (!transformed) {
    // GDI counts tenths of a degree counterclockwise while device y runs down, hence the minus
    // sign. Text reading up the screen, along (0, -1), has the angle 270 degrees and gets -2700,
    // the same direction as 900.
    const std::int32_t tenths = roundToInt32(flatAngle(along) * 1800.0 / std::numbers::pi);
    logFont.escapement = logFont.orientation = -tenths;
  }
  const OdUInt32 flags = style.trueTypeFlags();
  logFont.weight = (flags & OdGiTextStyle::kBold) ? 700 : 0;
  logFont.italic = (flags & OdGiTextStyle::kItalic) ? 1 : 0;
  logFont.underline = style.isUnderlined() ? 1 : 0;
  logFont.strikeOut = 0;
  // The style flags carry the character set in bits 8 to 15 and pitch and family in the low byte.
  logFont.charSet = std::uint8_t((flags >> 8) & 0xFF);
  logFont.outPrecision = 5;  // OUT_DEVICE_PRECIS
  logFont.clipPrecision = 0;
  logFont.quality = 2;  // PROOF_QUALITY
  logFont.pitchAndFamily = std::uint8_t(flags & 0xFF);
  const OdString& face = style.typeface();
  // The face name field holds 32 characters, and the last is kept for the terminating zero.
  const int n = face.getLength() < 31 ? face.getLength() : 31;
  for (int i = 0; i < n; ++i) logFont.faceName[i] = face.c_str()[i];
  return true;
}

// Division truncates toward zero, so share and remainder carry the sign of the difference.
// Spreading -5 over three advances gives a share of -1 and a remainder of -2, so they change by
// -2, -2 and -1.
void ExGiGDIGeometry::distributeWidthDifference(std::int32_t* advances, std::size_t count, std::int32_t difference) {
  if (!advances || count == 0 || difference == 0) return;
  const std::int64_t n = std::int64_t(count);
  const std::int64_t share = difference / n;
  const std::int64_t rest = difference % n;
  const std::int64_t step = difference < 0 ? -1 : 1;
  const std::int64_t extra = rest < 0 ? -rest : rest;
  for (std::int64_t i = 0; i < n; ++i) advances[i] = std::int32_t(advances[i] + share + (i < extra ? step : 0));
}

void ExGiGDIGeometry::drawTrueTypeText(const OdGePoint3d& position, const OdGeVector3d& along,
                                       const OdGeVector3d& across, const OdChar* characters, OdInt32 length, bool raw,
                                       const OdGiTextStyle& style, const OdGeVector3d& endPoint) {
  if (!characters) return;
  std::u16string text;
  if (length < 0) {
    // A negative length means the text ends at its first zero character.
    for (OdInt32 i = 0; i < 0x7FFFFFFF && characters[i]; ++i) text.push_back(characters[i]);
  } else {
    text.assign(characters, std::size_t(length));
  }
  if (text.empty() || flatZero(along) || flatZero(across)) return;
  const OdInt32 count = OdInt32(text.size());
  auto vectorText = [&] { receiveText(position, along, across, text.c_str(), count, raw, &style, nullptr); };
  const OdFont* font = style.font();
  if (!m_hdc || !font) {
    vectorText();
    return;
  }

  // With y running down, upright text has along (1, 0) and across (0, -1) and a cross product of
  // -1; a positive one means the cell is flipped. A dot product away from zero means it is
  // slanted.
  const double cross = along.x * across.y - along.y * across.x;
  const bool mirrored = cross > 0.0;
  const bool transformed = std::fabs(along.x * across.x + along.y * across.y) > kTiny || mirrored;
  const double ascent = fontAscent(*font);
  const double alongLength = flatLength(along);
  const double tracking = style.trackingPercent();
  double extra = 0.0;
  // Tracking becomes extra pixels per character: a mean width of 0.6, ascent 1, along length 10
  // and tracking 1.2 give 1.2, set as 1.
  if (std::fabs(tracking - 1.0) > kTiny) extra = font->meanCharacterWidth() * alongLength / ascent * (tracking - 1.0);

  GdiLogFont logFont;
  if (!buildTrueTypeLogFont(along, across, style, transformed, logFont)) {
    // Smaller than a pixel: the text's box, filled.
    const OdGeVector3d a = across / flatLength(across) * double(logFont.height - 1);
    const OdGeVector3d b = along / alongLength * ((font->meanCharacterWidth() * alongLength / ascent + extra) * count);
    const OdGePoint3d box[4] = {position, position + a, position + a + b, position + b};
    emitPolygonPoints(4, box, nullptr);
    return;
  }
  const std::shared_ptr<GdiFont> gdiFont = GdiFont::createIndirect(logFont);
  if (!gdiFont) {
    vectorText();
    return;
  }
  GdiDC& dc = *m_hdc;
  // Declared after the font, so it is destroyed first and the font is deselected before its handle
  // is released.
  FontSelection selection(dc, gdiFont);
  dc.setTextColor(m_fillBrush.color);
  TextCharacterExtraGuard extraGuard(dc, roundToInt32(extra));

  // Kerning and ligatures are masked out of what the font offers, so the placement applies
  // neither.
  const std::uint32_t flags = dc.getFontLanguageInfo() & ~(gdi::GCP_USEKERNING | gdi::GCP_LIGATE);
  GdiCharacterPlacement placement;
  const std::uint32_t size = dc.getCharacterPlacementW(text.c_str(), count, count, placement, flags);
  // The low word of the result is the run's width, the high word its height.
  const std::int32_t reported = std::int32_t(size & 0xFFFF);
  if (reported == 0) {
    vectorText();
    return;
  }
  const std::int32_t wanted = roundToInt32(flatLength(endPoint));
  // A run reported as 100 pixels and wanted at 103 over five glyphs gets one pixel more on each of
  // the first three.
  distributeWidthDifference(placement.dx.data(), placement.glyphs.size(), wanted - reported);
  setBackgroundMode(gdi::TRANSPARENT);
  TextAlignGuard alignGuard(dc, gdi::TA_BASELINE);
  const bool glyphs = (flags & gdi::GCP_GLYPHSHAPE) != 0;
  const std::uint32_t options = glyphs ? gdi::ETO_GLYPH_INDEX : 0;
  const std::u16string glyphText(placement.glyphs.begin(), placement.glyphs.end());
  const char16_t* output = glyphs ? glyphText.c_str() : text.c_str();
  const std::uint32_t outputCount = glyphs ? std::uint32_t(glyphText.size()) : std::uint32_t(count);
  // One advance is read for each item written, so a shorter array is not passed and the font's own
  // spacing applies.
  const std::int32_t* advances = placement.dx.size() >= outputCount ? placement.dx.data() : nullptr;

  if (transformed) {
    // Slanted or mirrored: the cell's shape goes into the world transform, the font stays upright.
    const double a = -flatAngle(along);
    // The lean away from a right angle: edges meeting at 75 degrees give 15. For a mirrored cell
    // the sign is turned beforehand, because negating the second row below reverses the lean as
    // well.
    double s = std::numbers::pi / 2.0 - angleBetween(along, across);
    if (mirrored) s = -s;
    const double t = std::tan(s);
    GdiXform xform;
    xform.eM11 = float(std::cos(a));
    xform.eM12 = float(-std::sin(a));
    xform.eM21 = float(std::sin(a) - t * std::cos(a));
    xform.eM22 = float(std::cos(a) + t * std::sin(a));
    if (mirrored) {
      xform.eM21 = -xform.eM21;
      xform.eM22 = -xform.eM22;
    }
    xform.eDx = float(position.x);
    xform.eDy = float(position.y);
    // A world transform can be set only in advanced mode, and the mode can go back to compatible
    // only once the transform is identity again, which fixes the order of these calls. The text is
    // written at (0, 0) because the transform already holds the position.
    dc.setGraphicsMode(gdi::GM_ADVANCED);
    dc.setWorldTransform(xform);
    dc.extTextOutW(0, 0, options, nullptr, output, outputCount, advances);
    dc.modifyWorldTransform(nullptr, gdi::MWT_IDENTITY);
    dc.setGraphicsMode(gdi::GM_COMPATIBLE);
  } else {
    dc.extTextOutW(roundToInt32(position.x), roundToInt32(position.y), options, nullptr, output, outputCount, advances);
  }
}
