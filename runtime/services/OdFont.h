#pragma once
// A font of the text services: its metrics, the codes it defines and the geometry of a character.
// SHX shape fonts, big fonts and TrueType fonts implement it in the text library; text styles
// hold them. Only forward declarations of the drawing types, so that styles can include it.

#include "runtime/containers/OdArray.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"

class OdStreamBuf;
class OdGiConveyorGeometry;
class OdGiCommonDraw;
struct OdGeFlatVector;
struct OdGePoint3d;
struct OdFontDescription;

// The per-character request to a font, filled by the text drawing.
struct OdTextCharProperties {
  enum Flags : OdUInt16 {
    kVertical = 0x02,
    kUnderline = 0x04,
    kOverline = 0x08,
    kMeasuring = 0x40,  // SHX: pen-up moves count in the box and no geometry is kept
    kNoFaceData = 0x80,  // TrueType: shells go out without face data
    kFill = 0x100,  // TrueType: the glyph is wanted as a filled path
    kStrikeThrough = 0x200
  };
  OdUInt16 flags = 0;
  double tracking = 1.0;  // the style's character-spacing factor
  OdInt32 quality = 50;  // the context's text quality; TrueType fonts only
};

class OdFont : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdFont);

  // Kind flags.
  enum Kind : OdInt32 {
    kBigFont = 0x01,
    kUnicodeFont = 0x02,
    kShapes10 = 0x04,
    kShapes11 = 0x08,
    kDegree248 = 0x10,  // defines 127 and 248, not a "shapes 1.1" font
    kTrueType = 0x20,
    kSymbols40 = 0x40,
    kSymbols80 = 0x80,
    kShapesHeader = 0x100,  // "shapes 1.1" (always with kShapes11)
    kSymbols200 = 0x200,
    kShxMask = 0x1DF
  };

  OdInt32 kindFlags() const noexcept { return m_kindFlags; }

  // Virtual operations in their fixed order, after those of OdRxObject.
  virtual OdResult readFontStream(OdStreamBuf* stream) = 0;
  // The character's geometry into a conveyor geometry (or none); the advance in font units.
  virtual OdResult emitCharacterGeometry(OdUInt16 code, OdGeFlatVector& advance, OdGiConveyorGeometry* geometry,
                                         const OdTextCharProperties& properties) = 0;
  // The same through a drawing context's geometry (or none).
  virtual OdResult emitCharacterVariant(OdUInt16 code, OdGeFlatVector& advance, OdGiCommonDraw* draw,
                                        const OdTextCharProperties& properties) = 0;
  virtual double ascentHeight() const = 0;
  virtual double descentDepth() const = 0;
  // Every defined code in ascending order; answers the count.
  virtual int definedCodes(OdArray<OdUInt16>& codes) const = 0;
  virtual bool definesCharacter(OdUInt16 code) const = 0;
  virtual double fullHeight() const;
  virtual double interiorLeading() const;
  virtual double underlineOffset(double height) const;
  virtual double overlineOffset(double height) const;
  virtual bool isShapeFont() const;
  virtual double meanCharacterWidth() const;
  // The advance and, when asked, the two points of the overline and of the underline.
  virtual void characterBox(OdUInt16 code, OdGeFlatVector& advance, OdGePoint3d* overline, OdGePoint3d* underline,
                            const OdTextCharProperties& properties);
  // Bytes of a font table; -1 when the font has none.
  virtual OdInt32 fontTableData(OdUInt32 tag, OdUInt32 offset, void* buffer, OdUInt32 size) const;
  virtual bool isVerticalFont() const;
  virtual OdString sourceFileName() const;
  virtual void describeFont(OdFontDescription& description) const;
  // TrueType fonts: a surrogate pair drawn as the one character beyond U+FFFF it makes, when the
  // font draws pairs (the others draw nothing and answer eCharacterNotFound).
  virtual bool drawsCharacterPairs() const;
  virtual OdResult emitPairGeometry(OdUInt16 high, OdUInt16 low, OdGeFlatVector& advance,
                                    OdGiConveyorGeometry* geometry, const OdTextCharProperties& properties);
  virtual OdResult emitPairVariant(OdUInt16 high, OdUInt16 low, OdGeFlatVector& advance, OdGiCommonDraw* draw,
                                   const OdTextCharProperties& properties);
  // TrueType fonts of right-to-left and joining scripts: the glyphs of a whole string in their
  // order along the line (reordered and joined), and for each unit of the text the place of its
  // glyph among them; false when the string needs no such layout (each character is then drawn
  // on its own).
  virtual bool layOutText(const OdChar* text, OdInt32 length, OdArray<OdUInt16>& glyphs, OdArray<OdInt32>& order);
  // One glyph of such a layout.
  virtual OdResult emitGlyphGeometry(OdUInt16 glyph, OdGeFlatVector& advance, OdGiConveyorGeometry* geometry,
                                     const OdTextCharProperties& properties);
  virtual OdResult emitGlyphVariant(OdUInt16 glyph, OdGeFlatVector& advance, OdGiCommonDraw* draw,
                                    const OdTextCharProperties& properties);

 protected:
  OdFont() = default;
  ~OdFont() override = default;
  void setKindFlags(OdInt32 flags) noexcept { m_kindFlags = flags; }

 private:
  OdInt32 m_kindFlags = 0;
};

using OdFontPtr = OdSmartPtr<OdFont>;
