/*
 * Measures a string by drawing it glyph by glyph into a sink that keeps only a bounding box.
 * measureTextExtents walks the codes with an OdTextIterator, has a font emit each glyph into a
 * GlyphBox in font units, then scales, slants and places that box at the pen and grows the result
 * by it. The box is reset before each glyph, while the pen and the result carry over from one to
 * the next. fontUnitScale gives the scale shared by boxes and advances, and
 * verticalLineStaysAcross decides whether TrueType text of a vertical style runs down a column.
 */
#include "text/entities/OdTextExtents.h"

#include <algorithm>
#include <cmath>

#include "geometry/flat/OdGeFlatVector.h"
#include "gi/conveyor/OdGiEmptyGeometry.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "runtime/services/OdFont.h"
#include "runtime/strings/OdCodePage.h"
#include "text/fonts/OdTextIterator.h"
#include "text/services/OdDbFontServices.h"

namespace {

// Gathers the box of what one glyph sends, in the font's units.
class GlyphBox : public OdGiEmptyGeometry {
 public:
  bool any = false;
  // Meaningful only while any is true: reset leaves the old numbers in place and the first point
  // added overwrites them.
  double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;

  void reset() { any = false; }
  void add(double x, double y) {
    // A NaN taken as the first point would stay, because std::min and std::max keep their first
    // argument when the comparison is false.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (!any) {
      minX = maxX = x;
      minY = maxY = y;
      any = true;
      return;
    }
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  void addAll(OdInt32 count, const OdGePoint3d* points) {
    for (OdInt32 i = 0; points && i < count; ++i) add(points[i].x, points[i].y);
  }
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, const OdGeVector3d*,
                       OdInt32) override {
    addAll(count, points);
  }
  void receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, const OdGeVector3d*) override {
    addAll(count, points);
  }
  void receiveShell(OdInt32 count, const OdGePoint3d* points, OdInt32, const OdInt32*, const OdGiEdgeData*,
                    const OdGiFaceData*, const OdGiVertexData*) override {
    addAll(count, points);
  }
  void receiveFaceShell(OdInt32 count, const OdGePoint3d* points, OdInt32, const OdInt32*, const OdUInt8*,
                        const OdGiFaceData*) override {
    addAll(count, points);
  }
  void receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d&, const OdGeVector3d*) override {
    // Two opposite corners of the enclosing square are enough for the box; the normal is ignored,
    // so the circle counts as lying in the text plane.
    add(center.x - radius, center.y - radius);
    add(center.x + radius, center.y + radius);
  }
  void receiveArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdInt32,
                           const OdGeVector3d*) override {
    add(a.x, a.y), add(b.x, b.y), add(c.x, c.y);
  }
};

}  // namespace

double fontUnitScale(const OdGiTextStyle& style) {
  const OdFont* font = style.font();
  const double ascent = font ? font->ascentHeight() : 0.0;
  // Height 5 over ascent 20 gives 0.25; the threshold keeps a zero ascent out of the division.
  return ascent > 1e-10 ? style.textHeight() / ascent : style.textHeight();
}

bool verticalLineStaysAcross(const OdGiTextStyle& style) {
  if (!style.isVertical()) return false;
  const OdFont* font = style.font();
  const bool shape = font ? font->isShapeFont() : style.isShapeFont();
  return !shape && !DummyContext::shared().verticalGlyphQuery();
}

OdTextExtents measureTextExtents(const OdGiTextStyle& style, const OdChar* text, int length, bool raw) {
  OdTextExtents out;
  OdFont* font = style.font();
  if (!font || !text) return out;
  OdFont* bigFont = style.bigFont();
  const double scale = fontUnitScale(style);
  const double sx = scale * style.widthFactor();
  const double shear = std::fabs(style.slantAngle()) > 1e-10 ? std::tan(style.slantAngle()) : 0.0;
  OdTextCharProperties properties;
  properties.tracking = style.trackingPercent();
  if (style.isVertical()) properties.flags |= OdTextCharProperties::kVertical;

  OdTextIterator it(text, length, raw, style.codePage(), font, bigFont);
  // The style names a big font but has none to offer, so the iterator gets the code page from the
  // name alone; glyphs then come from the main font.
  if (!bigFont && !style.bigFontName().isEmpty())
    it.assumeBigFontCodePage(bigFontCodePage(style.bigFontName().c_str()));
  GlyphBox box;
  double penX = 0.0, penY = 0.0;
  // TrueType text of a vertical style goes down its column, a font height a character, each
  // character in the middle of the column, only where the drawing context asks for vertical glyphs
  // (as the context lays it); otherwise the line stays across.
  const bool column = style.isVertical() && !font->isShapeFont() && !verticalLineStaysAcross(style);
  // Matches fontUnitScale: without a usable ascent the scale is the whole text height and this is
  // 1, so unitHeight * scale is the text height in both cases.
  const double unitHeight = font->ascentHeight() > 1e-10 ? font->ascentHeight() : 1.0;
  bool firstInColumn = true;
  // A string cannot hold more characters than code units; the bound keeps a bad iterator finite.
  const long long bound = (length >= 0 ? length : 1 << 24) + 1;
  for (long long guard = 0; guard < bound; ++guard) {
    const OdUInt16 code = it.readNextCode();
    if (code == 0) break;
    OdFont* use = (it.isBigFontCode() && bigFont) ? bigFont : font;
    // Characters the font lacks are measured in the font that draws them, at this font's height.
    OdCharacterStandIn standIn;
    bool standsIn = false;
    OdUInt16 drawn = code;
    if (use == font && !font->definesCharacter(code)) {
      standIn = standInForCharacter(font, it.unicodeCode());
      if (!standIn.font.isNull() && !(style.isVertical() && standIn.trueType)) {
        standsIn = true;
        use = standIn.font.get();
        drawn = it.unicodeCode();
      }
    }
    box.reset();
    OdGeFlatVector advance;
    use->emitCharacterGeometry(drawn, advance, &box, properties);
    if (standsIn) {
      const double unit = standIn.scale, across = unit * standIn.widthScale;
      box.minX = box.minX * across + standIn.shiftX, box.maxX = box.maxX * across + standIn.shiftX;
      box.minY *= unit, box.maxY *= unit;
      advance.x *= unit, advance.y *= unit;
      if (standIn.advance >= 0.0) advance.set(standIn.advance, 0.0);
    }
    if (column && !it.isBigFontCode()) {
      // Centres the glyph: with unitHeight 10 and an advance of 6 it moves right by 2. This must
      // read advance.x before the advance is replaced below.
      const double shift = (unitHeight - advance.x) / 2.0;
      box.minX += shift, box.maxX += shift;
      // The first character hangs below the start point: at text height 10 the baselines are -10,
      // -20 and so on.
      if (firstInColumn) penY -= unitHeight * scale;
      firstInColumn = false;
      advance.set(0.0, -unitHeight);
    }
    if (box.any) {
      const double corners[4][2] = {
          {box.minX, box.minY}, {box.maxX, box.minY}, {box.minX, box.maxY}, {box.maxX, box.maxY}};
      for (const auto& c : corners) {
        // The slant is added after the width factor, so narrowed text leans by the same angle. All
        // four corners are needed, since the slant decides whether a top or a bottom corner
        // reaches furthest.
        const double x = penX + c[0] * sx + c[1] * scale * shear;
        const double y = penY + c[1] * scale;
        if (!out.hasInk) {
          out.minPoint.set(x, y, 0.0);
          out.maxPoint.set(x, y, 0.0);
          out.hasInk = true;
        } else {
          out.minPoint.x = std::min(out.minPoint.x, x), out.minPoint.y = std::min(out.minPoint.y, y);
          out.maxPoint.x = std::max(out.maxPoint.x, x), out.maxPoint.y = std::max(out.maxPoint.y, y);
        }
      }
    }
    penX += advance.x * sx;
    penY += advance.y * scale;
  }
  // Set even when nothing was drawn: spaces move the pen but leave hasInk false.
  out.endPosition.set(penX, penY, 0.0);
  return out;
}
