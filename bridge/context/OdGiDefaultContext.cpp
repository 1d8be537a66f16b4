// Text drawing and measuring of the default context, and its fixed answers.

#include "bridge/context/OdGiDefaultContext.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "bridge/context/AddExtrusion.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbRepairReport.h"
#include "database/object/OdObjectHandle.h"
#include "database/object/OdDbObject.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/flat/OdGeFlatVector.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/conveyor/OdGiXformImpl.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/stages/OdGiFastExtCalc.h"
#include "gi/stages/TextExtentsCache.h"
#include "gs/vectorizer/OdGiExtCalc.h"
#include "layouts/OdDbLayout.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "text/fonts/OdTextIterator.h"
#include "text/services/OdDbFontServices.h"

ODRX_DEFINE_RTTI(OdGiDefaultContext, OdGiContext, OD_T("OdGiDefaultContext"))

namespace {

constexpr double kHeightTolerance = 1e-10;
constexpr double kMaxOblique = 1.4835298641951802;  // 85 degrees

OdInt32 textLength(const OdChar* text, OdInt32 length) {
  if (length >= 0) return length;
  OdInt32 n = 0;
  while (text[n] != 0 && n < 0x7FFFFFFF) ++n;
  return n;
}

// The font height in font units; 1 where it would divide by (nearly) zero.
double fontHeight(const OdFont* font) {
  const double h = font ? font->ascentHeight() : 1.0;
  return std::fabs(h) <= kHeightTolerance ? 1.0 : h;
}

OdGeMatrix3d translated(const OdGeMatrix3d& m, double x, double y) {
  return m * OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(x, y, 0.0));
}

// The style with its fonts resolved: the caller's when they are, else a copy that loads them.
class LoadedStyle {
 public:
  LoadedStyle(const OdGiTextStyle* style, OdRxObject* database) : m_style(style) {
    if (style && !style->fontsLoaded()) {
      m_copy = *style;
      m_copy.loadFonts(OdSmartPtr<OdDbDatabase>::cast(database).get());
      m_style = &m_copy;
    }
  }
  const OdGiTextStyle* get() const { return m_style; }

 private:
  const OdGiTextStyle* m_style;
  OdGiTextStyle m_copy;
};

// Character flags common to both text routines; the decoration bits are the caller's.
OdUInt16 baseCharacterFlags(const OdGiTextStyle& style, bool flagB, bool flagA) {
  OdUInt16 flags = 0;
  if (style.isVertical()) flags |= OdTextCharProperties::kVertical;
  if (flagB) flags |= OdTextCharProperties::kNoFaceData;
  if (flagA) flags |= OdTextCharProperties::kFill;
  return flags;
}

OdUInt16 decorationFlags(bool underline, bool overline, bool strikeThrough) {
  return static_cast<OdUInt16>((underline ? OdTextCharProperties::kUnderline : 0) |
                               (overline ? OdTextCharProperties::kOverline : 0) |
                               (strikeThrough ? OdTextCharProperties::kStrikeThrough : 0));
}

OdUInt16 styleDecoration(const OdGiTextStyle& style) {
  return decorationFlags(style.isUnderlined(), style.isOverlined(), style.isStrikeThrough());
}

OdUInt16 iteratorDecoration(const OdTextIterator& it) {
  return decorationFlags(it.underlineOn(), it.overlineOn(), it.strikeThroughOn());
}

// The two character matrices (font and big font) that advance together: an advance of the used
// font moves the other by the same world distance.
struct MatrixPair {
  OdGeMatrix3d font;
  OdGeMatrix3d bigFont;
  double fontScale = 1.0;  // world units per font unit
  double bigFontScale = 1.0;

  void advance(bool big, double x, double y) {
    if (big) {
      bigFont = translated(bigFont, x, y);
      const double r = bigFontScale / fontScale;
      font = translated(font, x * r, y * r);
    } else {
      font = translated(font, x, y);
      const double r = fontScale / bigFontScale;
      bigFont = translated(bigFont, x * r, y * r);
    }
  }
};

// Where a TrueType glyph stands in for a character its font lacks: the font's matrix at the
// character, the scale of the stand-in's units to the font's and the advance it takes in the
// font's units (negative: its own, scaled).
struct OutlineStandIn {
  const OdGeMatrix3d& fontMatrix;
  double scale;
  double advance;
};

// What a font is asked to draw: a character, a surrogate pair as the one character it makes, or
// a glyph of the font's layout of a whole string.
struct FontGlyph {
  enum Kind { kCharacter, kPair, kPlaced };
  Kind kind = kCharacter;
  OdUInt16 code = 0;
  OdUInt16 low = 0;  // a pair's second half
};

OdResult emitInto(OdFont* font, const FontGlyph& g, OdGeFlatVector& advance, OdGiConveyorGeometry* geometry,
                  const OdTextCharProperties& properties) {
  switch (g.kind) {
    case FontGlyph::kPair: return font->emitPairGeometry(g.code, g.low, advance, geometry, properties);
    case FontGlyph::kPlaced: return font->emitGlyphGeometry(g.code, advance, geometry, properties);
    default: return font->emitCharacterGeometry(g.code, advance, geometry, properties);
  }
}

OdResult emitInto(OdFont* font, const FontGlyph& g, OdGeFlatVector& advance, OdGiCommonDraw* draw,
                  const OdTextCharProperties& properties) {
  switch (g.kind) {
    case FontGlyph::kPair: return font->emitPairVariant(g.code, g.low, advance, draw, properties);
    case FontGlyph::kPlaced: return font->emitGlyphVariant(g.code, advance, draw, properties);
    default: return font->emitCharacterVariant(g.code, advance, draw, properties);
  }
}

bool isHighSurrogate(OdUInt16 code) { return code >= 0xD800 && code <= 0xDBFF; }
bool isLowSurrogate(OdUInt16 code) { return code >= 0xDC00 && code <= 0xDFFF; }

// Whether the text may hold characters of the scripts a font lays out as a whole: one at or past
// Hebrew, or an escape that may make one.
bool mayNeedLayout(const OdChar* text, OdInt32 length) {
  for (OdInt32 i = 0; i < length; ++i)
    if (text[i] >= 0x0590 || text[i] == u'\\') return true;
  return false;
}

// TrueType text of right-to-left or joining scripts, laid out by its font as a whole and drawn
// glyph by glyph along the line, each with the decoration of the character it comes from; false
// when the font does not lay out this text (it is then drawn character by character).
template <class Emit>
bool walkLaidOut(const OdGiTextStyle& style, const OdChar* text, OdInt32 length, bool raw, OdUInt16 baseFlags,
                 OdInt32 quality, bool decorationFromStyle, MatrixPair& matrices, Emit&& emit) {
  OdFont* font = style.font();
  OdTextIterator it(text, length, raw, style.codePage(), font, nullptr);
  OdArray<OdChar> codes;
  std::vector<OdUInt16> decorations;
  for (OdInt64 guard = 0; guard <= static_cast<OdInt64>(length); ++guard) {
    const OdUInt16 code = it.readNextCode();
    if (code == 0) break;
    if (!it.characterProduced()) continue;
    codes.append(static_cast<OdChar>(code));
    decorations.push_back(decorationFromStyle ? styleDecoration(style) : iteratorDecoration(it));
  }
  OdArray<OdUInt16> glyphs;
  OdArray<OdInt32> order;
  const OdInt32 count = static_cast<OdInt32>(codes.length());
  if (count == 0 || !font->layOutText(codes.getPtr(), count, glyphs, order)) return false;
  // Each glyph takes the decoration of the first character placed at it.
  std::vector<OdUInt16> glyphDecoration(glyphs.length(), 0);
  std::vector<bool> taken(glyphs.length(), false);
  for (OdInt32 i = 0; i < count; ++i) {
    const OdInt32 at = order[static_cast<unsigned>(i)];
    if (at < 0 || static_cast<unsigned>(at) >= glyphs.length() || taken[std::size_t(at)]) continue;
    taken[std::size_t(at)] = true;
    glyphDecoration[std::size_t(at)] = decorations[std::size_t(i)];
  }
  OdTextCharProperties properties;
  properties.tracking = style.trackingPercent();
  properties.quality = quality;
  for (unsigned k = 0; k < glyphs.length(); ++k) {
    properties.flags = static_cast<OdUInt16>(baseFlags | glyphDecoration[k]);
    FontGlyph glyph;
    glyph.kind = FontGlyph::kPlaced;
    glyph.code = glyphs[k];
    OdGeFlatVector advance;
    emit(font, glyph, matrices.font, properties, advance, nullptr);
    matrices.advance(false, advance.x, advance.y);
  }
  return true;
}

// Walks the text as the fonts draw it, calling emit(font, glyph, matrix, properties, advance,
// standIn) for each drawn character, and keeps the matrices in step; standIn is null for any glyph
// but a TrueType stand-in. Iterations are bounded by the text's units.
template <class Emit>
void walkText(const OdGiTextStyle& style, const OdChar* text, OdInt32 length, bool raw, OdUInt16 baseFlags,
              OdInt32 quality, bool decorationFromStyle, bool verticalPlacement, MatrixPair& matrices, Emit&& emit) {
  OdFont* font = style.font();
  OdFont* bigFont = style.bigFont();
  if (!font) return;
  if (!verticalPlacement && !bigFont && !font->isShapeFont() && mayNeedLayout(text, length) &&
      walkLaidOut(style, text, length, raw, baseFlags, quality, decorationFromStyle, matrices, emit))
    return;
  OdTextIterator it(text, length, raw, style.codePage(), font, bigFont);
  if (!bigFont && !style.bigFontName().isEmpty())
    it.assumeBigFontCodePage(bigFontCodePage(style.bigFontName().c_str()));
  OdTextCharProperties properties;
  properties.tracking = style.trackingPercent();
  properties.quality = quality;
  const double h = fontHeight(font);
  bool first = true;
  // A code read after a first half that it does not complete, still to be drawn.
  bool pending = false;
  OdUInt16 pendingCode = 0;
  for (OdInt64 guard = 0; guard <= static_cast<OdInt64>(length); ++guard) {
    const OdUInt16 code = pending ? pendingCode : it.readNextCode();
    pending = false;
    if (code == 0) break;
    if (!it.characterProduced()) continue;
    properties.flags = baseFlags;
    properties.flags |= decorationFromStyle ? styleDecoration(style) : iteratorDecoration(it);
    const bool big = it.isBigFontCode() && bigFont;
    OdFont* used = big ? bigFont : font;
    const OdUInt16 unicode = it.unicodeCode();
    // A character beyond U+FFFF comes as two halves, drawn as one by a font that draws pairs.
    if (!big && !verticalPlacement && isHighSurrogate(code) && !used->isShapeFont() && used->drawsCharacterPairs()) {
      const OdUInt16 next = it.readNextCode();
      if (isLowSurrogate(next) && it.characterProduced()) {
        FontGlyph pair;
        pair.kind = FontGlyph::kPair;
        pair.code = code;
        pair.low = next;
        OdGeFlatVector advance;
        emit(used, pair, matrices.font, properties, advance, nullptr);
        matrices.advance(false, advance.x, advance.y);
        first = false;
        ++guard;
        continue;
      }
      pending = true;
      pendingCode = next;
    }
    // A character the font lacks is drawn by the font's stand-in for it.
    if (!big && !verticalPlacement && !used->definesCharacter(code)) {
      const OdCharacterStandIn standIn = standInForCharacter(used, unicode);
      const bool vertical = (baseFlags & OdTextCharProperties::kVertical) != 0;
      if (!standIn.font.isNull() && !(vertical && standIn.trueType)) {
        const double r = standIn.scale;
        const OdGeMatrix3d placed = matrices.font *
                                    OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(standIn.shiftX, 0.0, 0.0)) *
                                    OdGeMatrix3d::makeAxisScaling(OdGeVector3d(r * standIn.widthScale, r, r));
        const OdGeMatrix3d at = matrices.font;
        const OutlineStandIn outline{at, r, standIn.advance};
        OdGeFlatVector advance;
        FontGlyph character;
        character.code = unicode;
        emit(standIn.font.get(), character, placed, properties, advance, standIn.trueType ? &outline : nullptr);
        if (standIn.advance >= 0.0)
          matrices.advance(false, standIn.advance, 0.0);
        else
          matrices.advance(false, advance.x * r, advance.y * r);
        first = false;
        continue;
      }
    }
    double shift = 0.0;
    if (verticalPlacement) {
      OdGeFlatVector box;
      // The box answers only for a glyph the font has made.
      used->emitCharacterGeometry(code, box, nullptr, properties);
      used->characterBox(code, box, nullptr, nullptr, properties);
      shift = (h - box.x) / 2.0;
      matrices.advance(big, shift, first ? -h : 0.0);
    }
    OdGeFlatVector advance;
    FontGlyph character;
    character.code = code;
    emit(used, character, big ? matrices.bigFont : matrices.font, properties, advance, nullptr);
    if (verticalPlacement) {
      matrices.advance(big, -shift, 0.0);
      advance.set(0.0, -h);
    }
    matrices.advance(big, advance.x, advance.y);
    first = false;
  }
}

// TrueType text of a vertical style goes down its column only when the context asks for vertical
// glyphs; otherwise its line stays across, and a vertical MText stands such lines side by side.
bool verticalTrueTypeText(const OdGiTextStyle& style, const OdFont* font, bool verticalGlyphs) {
  return verticalGlyphs && style.isVertical() && font && !font->isShapeFont();
}

// One character of a TrueType stand-in font, placed by m (the font's units to the world), drawn as
// TrueType text of one character: the destination fills it as its text fill setting says, where
// the strokes around it are never filled. The advance is in the stand-in's units.
void drawStandInGlyph(OdGiConveyorGeometry& destination, OdFont* font, OdUInt16 code, const OdGeMatrix3d& m,
                      const OdTextCharProperties& properties, OdGeFlatVector& advance) {
  font->emitCharacterGeometry(code, advance, nullptr, properties);
  OdGiTextStyle style;
  style.assignFonts(OdSmartPtr<OdFont>(font), OdSmartPtr<OdFont>());
  style.markShapeFont(false);
  style.markFontsLoaded(true);
  const double h = fontHeight(font);
  const OdGePoint3d position = OdGeMatrix3d::transformPoint(m, OdGePoint3d());
  const OdGeVector3d direction = OdGeMatrix3d::transformPoint(m, OdGePoint3d(h, 0.0, 0.0)) - position;
  const OdGeVector3d up = OdGeMatrix3d::transformPoint(m, OdGePoint3d(0.0, h, 0.0)) - position;
  const OdChar text = static_cast<OdChar>(code);
  destination.receiveText(position, direction, up, &text, 1, true, &style, nullptr);
}

// Sources of a private conveyor are detached before its stages go.
struct TextConveyor {
  OdGiConveyorEntryPoint entry;
  OdStaticRxObject<OdGiXformImpl> xform;
  OdStaticRxObject<AddExtrusion> extrusion;

  TextConveyor(OdGiConveyorGeometry& destination, const OdGeVector3d* extrusionVector) : extrusion(extrusionVector) {
    extrusion.outputSide().routeTo(destination);
    extrusion.inputSide().attachSource(xform.outputSide());
    xform.inputSide().attachSource(entry);
  }
  ~TextConveyor() {
    xform.inputSide().detachSource(entry);
    extrusion.inputSide().detachSource(xform.outputSide());
  }
};

// Restores the traits and the model transform that the draw-context routine changed.
class DrawStateGuard {
 public:
  DrawStateGuard(OdGiSubEntityTraits* traits, OdGiGeometry* geometry) : m_traits(traits), m_geometry(geometry) {}
  ~DrawStateGuard() {
    if (m_pushed && m_geometry) m_geometry->unstackMatrix();
    if (m_traits) {
      if (m_thicknessChanged) m_traits->assignThickness(m_thickness);
      if (m_linetypeSaved) m_traits->assignLinetype(m_linetype);
    }
  }
  void clearLinetype() {
    if (!m_traits) return;
    m_linetype = m_traits->currentLinetype();
    m_linetypeSaved = true;
    m_traits->assignLinetype(nullptr);
  }
  void scaleThickness(double factor) {
    if (!m_traits) return;
    const double t = m_traits->currentThickness();
    if (std::fabs(t) <= kHeightTolerance) return;
    m_thickness = t;
    m_thicknessChanged = true;
    m_traits->assignThickness(t / factor);
  }
  void pushInverse(const OdGeMatrix3d& inverse) {
    if (!m_geometry) return;
    m_geometry->stackMatrix(inverse);
    m_pushed = true;
  }

 private:
  OdGiSubEntityTraits* m_traits;
  OdGiGeometry* m_geometry;
  OdDbIdStub* m_linetype = nullptr;
  double m_thickness = 0.0;
  bool m_linetypeSaved = false;
  bool m_thicknessChanged = false;
  bool m_pushed = false;
};

bool obliqueApplies(double a) { return a != 0.0 && (a <= kMaxOblique || kTurn - a <= kMaxOblique); }

// Scaling of the draw-context routine for one font, with shear and mirrors.
OdGeMatrix3d styleMatrix(const OdGiTextStyle& style, const OdFont* font) {
  const double s = style.textHeight() / fontHeight(font);
  OdGeMatrix3d m = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(s * style.widthFactor(), s, s));
  const double a = style.slantAngle();
  if (obliqueApplies(a)) {
    OdGeMatrix3d shear;
    shear.entry[0][1] = std::tan(a);
    m = m * shear;
  }
  OdGeMatrix3d mirror;
  if (style.isBackwards()) mirror.entry[0][0] = -1.0;
  if (style.isUpsideDown()) mirror.entry[1][1] = -1.0;
  return mirror * m;
}

void storeDouble(OdUInt8* block, double value) { std::memcpy(block, &value, sizeof value); }

// The fonts a style's names found, as their addresses: one name finds another font in another
// drawing (a font file beside it), and the found fonts stay with the font table for as long as the
// measures do.
OdString fontIdentity(const OdGiTextStyle& style) {
  OdString identity;
  for (const void* font : {static_cast<const void*>(style.font()), static_cast<const void*>(style.bigFont())}) {
    std::uintptr_t value = reinterpret_cast<std::uintptr_t>(font);
    OdChar digits[2 * sizeof value];
    for (OdChar& digit : digits) {
      digit = static_cast<OdChar>(u'a' + (value & 0xF));
      value >>= 4;
    }
    identity += OdString(digits, static_cast<int>(std::size(digits)));
  }
  return identity;
}

// The style's fonts are loaded: the key names them.
TextExtentsKey measureKey(const OdGiTextStyle& style, const OdChar* text, OdInt32 length, OdUInt32 flags) {
  TextExtentsKey key;
  key.value = flags;
  key.text = OdString(text, length);
  key.strings[0] = style.fontName();
  key.strings[1] = style.bigFontName();
  key.strings[2] = style.typeface();
  key.strings[3] = fontIdentity(style);
  storeDouble(key.style, style.textHeight());
  storeDouble(key.style + 8, style.widthFactor());
  storeDouble(key.style + 16, style.slantAngle());
  storeDouble(key.style + 24, style.trackingPercent());
  const OdUInt32 words[2] = {style.flags(), style.trueTypeFlags()};
  std::memcpy(key.style + 32, words, sizeof words);
  const OdInt32 codePage = style.codePage();
  key.value |= static_cast<OdUInt32>(codePage & 0xFFFF) << 16;
  key.computeHash();
  return key;
}

}  // namespace

void OdGiDefaultContext::fillDefaultTextStyle(OdGiTextStyle& style) const {
  style.assignAll(OD_T("simplex.shx"), OdString(), 1.0, 1.0, 0.0, 0.0, false, false, false, false, false);
}

void OdGiDefaultContext::drawCharacter(OdGiConveyorGeometry* geometry, const OdGePoint3d& position,
                                       const OdGeVector3d& direction, const OdGeVector3d& upVector, OdChar code,
                                       const OdGiTextStyle* style, const OdGeVector3d* extrusion) const {
  drawTextRun(geometry, position, direction, upVector, &code, 1, true, style, extrusion);
}

void OdGiDefaultContext::drawShapeCode(OdGiCommonDraw* draw, OdGePoint3d& endPosition, int shapeCode,
                                       const OdGiTextStyle* style) const {
  const OdChar code = static_cast<OdChar>(shapeCode);
  drawTextRunInDraw(draw, endPosition, &code, 1, style, 0x10);
}

void OdGiDefaultContext::drawTextRun(OdGiConveyorGeometry* destination, const OdGePoint3d& position,
                                     const OdGeVector3d& direction, const OdGeVector3d& upVector, const OdChar* text,
                                     OdInt32 length, bool raw, const OdGiTextStyle* style,
                                     const OdGeVector3d* extrusion) const {
  if (!text || length == 0 || !destination || !style) return;
  length = textLength(text, length);
  if (length == 0) return;
  LoadedStyle loaded(style, drawingDatabase());
  const OdGiTextStyle& s = *loaded.get();
  if (!s.font()) return;

  // Shape-font strokes take the text's extrusion; outline glyphs pass as they are.
  TextConveyor conveyor(*destination, s.isShapeFont() ? extrusion : nullptr);

  MatrixPair matrices;
  OdGeMatrix3d frame;
  frame.setFromAxes(position, direction, upVector, direction.crossProduct(upVector));
  const double h = fontHeight(s.font());
  const double hb = fontHeight(s.bigFont());
  matrices.fontScale = 1.0 / h;
  matrices.bigFontScale = 1.0 / hb;
  matrices.font = frame * OdGeMatrix3d::makeUniformScaling(1.0 / h);
  matrices.bigFont = frame * OdGeMatrix3d::makeUniformScaling(1.0 / hb);

  const bool vertical = verticalTrueTypeText(s, s.font(), verticalGlyphQuery());
  const OdUInt16 flags = baseCharacterFlags(s, textFlagQueryB(), textFlagQueryA());
  walkText(s, text, length, raw, flags, static_cast<OdInt32>(textQualitySetting()), raw, vertical, matrices,
           [&](OdFont* font, const FontGlyph& glyph, const OdGeMatrix3d& m, const OdTextCharProperties& properties,
               OdGeFlatVector& advance, const OutlineStandIn* standIn) {
             if (standIn && s.isShapeFont()) {
               // A TrueType glyph among strokes is TrueType text of its own, filled as such text is;
               // its decoration lines are the strokes' own, at the shape font's places.
               drawStandInGlyph(*destination, font, glyph.code, m, properties, advance);
               const double above = fontHeight(s.font());
               const double along = standIn->advance >= 0.0 ? standIn->advance : advance.x * standIn->scale;
               const double x0 = -0.15 * above, x1 = x0 + along;
               conveyor.xform.loadMatrix(standIn->fontMatrix);
               const auto line = [&](double ly) {
                 const OdGePoint3d segment[2] = {OdGePoint3d(x0, ly, 0.0), OdGePoint3d(x1, ly, 0.0)};
                 conveyor.entry.geometry().receivePolyline(2, segment, nullptr, nullptr, -1);
               };
               if (properties.flags & OdTextCharProperties::kUnderline) line(-0.2 * above);
               if (properties.flags & OdTextCharProperties::kOverline) line(1.2 * above);
               if (properties.flags & OdTextCharProperties::kStrikeThrough) line(0.5 * above);
               return;
             }
             conveyor.xform.loadMatrix(m);
             emitInto(font, glyph, advance, &conveyor.entry.geometry(), properties);
           });
}

void OdGiDefaultContext::drawTextWithStyleValues(OdGiCommonDraw* draw, const OdGePoint3d& position, double height,
                                                 double, double, double, double, const OdChar* text) const {
  if (!draw || !text) return;
  OdGiGeometry* geometry = draw->baseGeometry();
  if (!geometry) return;
  OdGiTextStyle style;
  style.markFontsLoaded(true);
  style.assignTextHeight(height);
  geometry->drawTextStyled(position, OdGeVector3d(0.0, 0.0, 1.0), OdGeVector3d(1.0, 0.0, 0.0), text, -1, true, &style);
}

void OdGiDefaultContext::drawTextRunInDraw(OdGiCommonDraw* draw, OdGePoint3d& endPosition, const OdChar* text,
                                           OdInt32 length, const OdGiTextStyle* style, OdUInt32 flags) const {
  endPosition = OdGePoint3d();
  if (!text || length == 0 || !draw || !style) return;
  length = textLength(text, length);
  if (length == 0) return;
  LoadedStyle loaded(style, drawingDatabase());
  const OdGiTextStyle& s = *loaded.get();
  OdFont* font = s.font();
  if (!font) return;
  OdGiGeometry* geometry = draw->baseGeometry();

  DrawStateGuard state(draw->entityTraits(), geometry);
  state.clearLinetype();
  const double scale = s.textHeight() / fontHeight(font);
  state.scaleThickness(scale);

  MatrixPair matrices;
  matrices.fontScale = scale;
  matrices.bigFontScale = s.textHeight() / fontHeight(s.bigFont());
  matrices.font = styleMatrix(s, font);
  matrices.bigFont = styleMatrix(s, s.bigFont());
  if (geometry) {
    const OdGeMatrix3d model = geometry->stackedModelMatrix();
    matrices.font = model * matrices.font;
    matrices.bigFont = model * matrices.bigFont;
    // Characters are pushed in world coordinates.
    if (model != OdGeMatrix3d()) state.pushInverse(model.inverse());
  }

  const OdGiContext* own = draw->drawContext();
  const bool shape = (flags & 0x10) != 0;
  OdUInt16 base = baseCharacterFlags(s, textFlagQueryB(), own && own->textFlagQueryA());
  if (flags & 0x8) base |= OdTextCharProperties::kMeasuring;
  const OdInt32 quality = own ? static_cast<OdInt32>(own->textQualitySetting()) : 50;
  const bool raw = (flags & 0x4) != 0;

  auto emit = [&](OdFont* used, const FontGlyph& glyph, const OdGeMatrix3d& m, const OdTextCharProperties& properties,
                  OdGeFlatVector& advance, const OutlineStandIn*) {
    entdraw::MatrixScope scope(geometry, m);
    emitInto(used, glyph, advance, draw, properties);
  };
  if (shape && font->isShapeFont()) {
    OdTextCharProperties properties;
    properties.flags = base;
    if (draw->regenerationKind() == 7) properties.flags |= styleDecoration(s);
    properties.tracking = s.trackingPercent();
    properties.quality = quality;
    OdGeFlatVector advance;
    FontGlyph shapeCode;
    shapeCode.code = static_cast<OdUInt16>(text[0]);
    emit(font, shapeCode, matrices.font, properties, advance, nullptr);
    matrices.advance(false, advance.x, advance.y);
  } else {
    // A single shape code takes its decoration from the style only in regeneration kind 7.
    const bool styleDecorates = raw || shape;
    OdGiTextStyle undecorated;
    const OdGiTextStyle* walked = &s;
    if (shape && draw->regenerationKind() != 7) {
      undecorated = s;
      undecorated.switchUnderline(false);
      undecorated.switchOverline(false);
      undecorated.switchStrikeThrough(false);
      walked = &undecorated;
    }
    const bool vertical = verticalTrueTypeText(s, font, verticalGlyphQuery());
    walkText(*walked, text, length, raw || shape, base, quality, styleDecorates, vertical, matrices, emit);
  }
  endPosition = OdGeMatrix3d::transformPoint(matrices.font, OdGePoint3d());
}

void OdGiDefaultContext::measureText(const OdGiTextStyle& style, const OdChar* text, OdInt32 length, OdUInt32 flags,
                                     OdGePoint3d& minPoint, OdGePoint3d& maxPoint, OdGePoint3d* endPosition) const {
  minPoint = maxPoint = OdGePoint3d();
  if (endPosition) *endPosition = OdGePoint3d();
  if (!text || length == 0) return;
  length = textLength(text, length);
  if (length == 0) return;
  const LoadedStyle loaded(&style, drawingDatabase());
  const TextExtentsKey key = measureKey(*loaded.get(), text, length, flags);
  TextExtents cached;
  if (textExtentsLookup(key, cached)) {
    minPoint = cached.minPoint;
    maxPoint = cached.maxPoint;
    if (endPosition) *endPosition = cached.endPosition;
    return;
  }
  OdStaticRxObject<OdGiExtCalc> calc;
  calc.useGiContext(const_cast<OdGiDefaultContext*>(this));
  OdGiTextStyle unmirrored(*loaded.get());
  unmirrored.switchFlag02(false);
  unmirrored.switchFlag80(false);
  TextExtents result;
  drawTextRunInDraw(&calc, result.endPosition, text, length, &unmirrored, flags);
  OdGeExtents3d box;
  calc.accumulatedExtents(box);
  const OdGePoint3d& lo = box.minPoint();
  const OdGePoint3d& hi = box.maxPoint();
  if (lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z) {
    result.minPoint = lo;
    result.maxPoint = hi;
  }
  textExtentsStore(key, result);
  minPoint = result.minPoint;
  maxPoint = result.maxPoint;
  if (endPosition) *endPosition = result.endPosition;
}

void OdGiDefaultContext::measureTextFast(const OdGiTextStyle& style, int code, OdGePoint3d& minPoint,
                                         OdGePoint3d& maxPoint) const {
  minPoint = maxPoint = OdGePoint3d();
  OdStaticRxObject<OdGiFastExtCalc> calc;
  calc.setContext(const_cast<OdGiDefaultContext*>(this));
  OdGiTextStyle unmirrored(style);
  unmirrored.switchFlag02(false);
  unmirrored.switchFlag80(false);
  OdGePoint3d end;
  drawShapeCode(&calc, end, code, &unmirrored);
  OdGeExtents3d box;
  calc.extents(box);
  const OdGePoint3d& lo = box.minPoint();
  const OdGePoint3d& hi = box.maxPoint();
  if (lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z) {
    minPoint = lo;
    maxPoint = hi;
  }
}

namespace {

// Whether a drawn hatch belongs to a block whose layout is a paper layout.
bool hatchInPaperLayout(const OdGiDrawable* drawable) {
  OdDbObjectPtr hatch = OdDbObjectPtr::cast(drawable);
  if (hatch.isNull()) return false;
  try {
    OdDbObjectPtr owner = hatch->recordedOwnerId().fetchObject(OdDb::kForRead, false);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr::cast(owner);
    if (block.isNull()) return false;
    OdDbObjectPtr object = block->layoutId().fetchObject(OdDb::kForRead, false);
    OdSmartPtr<OdDbLayout> layout = OdSmartPtr<OdDbLayout>::cast(object);
    return !layout.isNull() && layout->fetchLayoutName().compareIgnoringCase(OD_T("Model")) != 0;
  } catch (const OdError&) {
    return false;
  }
}

}  // namespace

OdUInt32 OdGiDefaultContext::fillKindOfClass(const OdString& name) {
  auto is = [&name](const OdChar* other) { return name.compareIgnoringCase(other) == 0; };
  if (is(OD_T("AcDbMText"))) return kFillMText;
  if (is(OD_T("AcDbLayout")) || is(OD_T("AcDbViewport"))) return kFillSheet;
  if (is(OD_T("AcDbProxyEntity"))) return kFillProxy;
  if (is(OD_T("AcDbHatch"))) return kFillModelHatch;
  if (is(OD_T("AcDbAttribute"))) return kFillAttribute;
  if (is(OD_T("AcDbWipeout"))) return kFillWipeout;
  return kFillOrdinary;
}

OdUInt32 OdGiDefaultContext::drawableFillKind(const OdGiDrawable* drawable) const {
  if (!drawable || !drawable->classDescriptor()) return kFillOrdinary;
  const OdUInt32 kind = fillKindOfClass(drawable->classDescriptor()->className());
  return kind == kFillModelHatch && hatchInPaperLayout(drawable) ? kFillPaperHatch : kind;
}

void OdGiDefaultContext::loadStyleFonts(OdGiTextStyle& style) const {
  style.loadFonts(OdSmartPtr<OdDbDatabase>::cast(drawingDatabase()).get());
}

namespace {

// Each entity once, with the reason it first failed for, however many passes and views it fails in.
const OdDbRepairKind kEntityLeftOutOfTheDraw{
    "1 entity that could not be drawn is left out: ", " entities that could not be drawn are left out, the first ",
    OdDbRepairKind::Detail::kAfterColon, 30};

}  // namespace

void OdGiDefaultContext::drawableLeftOut(OdDbIdStub* id, OdResult code) {
  const OdDbObjectId objectId(id);
  OdDbDatabase* db = objectId.isNull() ? nullptr : objectId.databasePtr();
  OdDbHostAppServices* host = db ? db->appServices() : nullptr;
  if (!host) return;
  // Told while a pass unwinds past the object: naming it never fails the pass.
  try {
    OdDbObjectPtr object;
    objectId.openObject(object, OdDb::kForRead, true);
    const OdRxClass* kind = object.isNull() ? nullptr : object->classDescriptor();
    OdString record = kind ? kind->dxfName() : OdString();
    if (record.isEmpty()) record = OD_T("entity");
    odDbNoteRepair(db, kEntityLeftOutOfTheDraw,
                   OdDbRepair{record, handleToText(objectId.handleValue()), host->errorText(code)});
  } catch (...) {
  }
}
