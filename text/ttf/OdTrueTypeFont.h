#pragma once
// TrueType and OpenType fonts through the platform's font faces: the installed face that best
// matches a description, scaled so that the capital A is 1000 units high, drawn as flattened
// glyph outlines (shells with holes) and decoration lines.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/services/OdFont.h"
#include "runtime/services/OdFontDescription.h"
#include "runtime/threads/OdMutex.h"
#include "text/ttf/TtfGlyphCache.h"

class FontFace;

class OdTrueTypeFontBase : public OdFont {
 public:
  ODRX_DECLARE_MEMBERS(OdTrueTypeFontBase);
};

class OdTrueTypeFont : public OdTrueTypeFontBase {
 public:
  ODRX_DECLARE_MEMBERS(OdTrueTypeFont);
};

class OdTrueTypeFontWin : public OdTrueTypeFont {
 public:
  ODRX_DECLARE_MEMBERS(OdTrueTypeFontWin);

  // The font face in use and what it was matched from.
  struct FontContext {
    TtfGlyphCache glyphs;
    OdString path;
    OdString faceName;
    OdInt64 flags = 0;  // -1 while any font is accepted
    OdString fileName;
    OdString typeface;
    // The LOGFONT that selects the face: its height is the cell height that puts A at 1000.
    OdString logFaceName;
    OdInt32 height = 0;
    OdInt32 weight = 400;
    OdUInt8 italic = 0;
    OdUInt8 charSet = 0;
    std::shared_ptr<FontFace> face;
    double scale = 1.0;  // font units to the font's own units
    double averageWidth = 0.0, cellHeight = 0.0, ascent = 0.0, descent = 0.0, internalLeading = 0.0;
    // The face's answer for each 16-bit code, asked once (text asks it for every character it
    // measures and draws): two bits a code, asked and defined.
    mutable std::array<std::atomic<std::uint32_t>, 4096> definedCodes{};
  };

  // OdFont.
  OdResult readFontStream(OdStreamBuf*) override { return eOk; }
  OdResult emitCharacterGeometry(OdUInt16 code, OdGeFlatVector& advance, OdGiConveyorGeometry* geometry,
                                 const OdTextCharProperties& properties) override;
  OdResult emitCharacterVariant(OdUInt16 code, OdGeFlatVector& advance, OdGiCommonDraw* draw,
                                const OdTextCharProperties& properties) override;
  double ascentHeight() const override { return m_capHeight; }
  double descentDepth() const override { return m_negatedDescent; }
  int definedCodes(OdArray<OdUInt16>& codes) const override;
  bool definesCharacter(OdUInt16 code) const override;
  double fullHeight() const override { return m_cellHeight; }
  double interiorLeading() const override { return m_internalLeading; }
  double underlineOffset(double height) const override;
  double overlineOffset(double height) const override;
  bool isShapeFont() const override { return false; }
  double meanCharacterWidth() const override { return m_averageWidth; }
  void characterBox(OdUInt16 code, OdGeFlatVector& advance, OdGePoint3d* overline, OdGePoint3d* underline,
                    const OdTextCharProperties& properties) override;
  OdInt32 fontTableData(OdUInt32 tag, OdUInt32 offset, void* buffer, OdUInt32 size) const override;
  bool isVerticalFont() const override { return false; }
  OdString sourceFileName() const override { return m_fileName; }
  void describeFont(OdFontDescription& description) const override;
  bool drawsCharacterPairs() const override;
  OdResult emitPairGeometry(OdUInt16 high, OdUInt16 low, OdGeFlatVector& advance, OdGiConveyorGeometry* geometry,
                            const OdTextCharProperties& properties) override;
  OdResult emitPairVariant(OdUInt16 high, OdUInt16 low, OdGeFlatVector& advance, OdGiCommonDraw* draw,
                           const OdTextCharProperties& properties) override;
  // The font's character placement, for text that holds characters of the scripts laid out as a
  // whole and no character the font lacks.
  bool layOutText(const OdChar* text, OdInt32 length, OdArray<OdUInt16>& glyphs, OdArray<OdInt32>& order) override;
  OdResult emitGlyphGeometry(OdUInt16 glyph, OdGeFlatVector& advance, OdGiConveyorGeometry* geometry,
                             const OdTextCharProperties& properties) override;
  OdResult emitGlyphVariant(OdUInt16 glyph, OdGeFlatVector& advance, OdGiCommonDraw* draw,
                            const OdTextCharProperties& properties) override;

  // Virtual operations added after those of OdFont.
  // Glyph indices of the text in their order along the line and, when asked, for each unit of
  // the text the place of its glyph: reordered and joined as the font's language information
  // asks (platform/fonts/TextLayout.h), else one glyph per character in the text's order.
  virtual void placeCharacters(const OdString& text, OdArray<OdUInt16>& glyphs, OdArray<OdInt32>* order);
  virtual bool needsReordering() const;
  // eOk, or eInternalErrorInFreetypeFontLibrary (299) when no installed font matches.
  virtual OdResult openFont(const OdString& path, const OdFontDescription& description);
  virtual OdFontDescription logFont() const;
  // Flags 0, the file name, no typeface.
  virtual OdFontDescription fileDescription() const;

  void setSourceFileName(const OdString& name) { m_fileName = name; }
  void storeDescriptionFlags(OdUInt32 flags) { m_descriptionFlags = flags; }
  void setCodePage(int codePage, bool doubleByte) {
    m_codePage = codePage;
    m_doubleByte = doubleByte;
  }
  int codePage() const noexcept { return m_codePage; }
  bool isDoubleByte() const noexcept { return m_doubleByte; }
  const FontContext* context() const { return m_context.get(); }

 protected:
  OdTrueTypeFontWin();
  ~OdTrueTypeFontWin() override;

 private:
  bool enumerate(FontContext& context);
  bool acceptFace(FontContext& context, const struct FontFamilyMember& member);
  // The glyph made current under the lock; null with eCharacterNotFound when there is no outline.
  OdResult currentGlyph(OdUInt32 key, const OdTextCharProperties& properties, TtfGlyph*& glyph);
  // A character (a code up to U+10FFFF) or a glyph (a key of the glyph cache) drawn.
  OdResult emitKeyGeometry(OdUInt32 key, OdGeFlatVector& advance, OdGiConveyorGeometry* geometry,
                           const OdTextCharProperties& properties);
  OdResult emitKeyVariant(OdUInt32 key, OdGeFlatVector& advance, OdGiCommonDraw* draw,
                          const OdTextCharProperties& properties);
  double trackedAdvance(const TtfGlyph& glyph, const OdTextCharProperties& properties) const;
  // The glyph of a drawable code with its advance (zero for control codes and missing outlines).
  OdResult glyphToDraw(OdUInt32 key, const OdTextCharProperties& properties, OdGeFlatVector& advance, TtfGlyph*& glyph);
  // Underline, overline and strike-through segments of the given length.
  template <class Sink>
  void decorate(const OdTextCharProperties& properties, double length, Sink&& sink) const;

  mutable OdMutex m_lock;
  std::unique_ptr<FontContext> m_context;
  double m_capHeight = 1000.0;
  double m_negatedDescent = 0.0;
  double m_averageWidth = 0.0, m_ascent = 0.0, m_cellHeight = 0.0, m_internalLeading = 0.0;
  bool m_doubleByte = false;
  bool m_synthesiseItalic = false, m_synthesiseBold = false;
  OdUInt32 m_descriptionFlags = 0;
  int m_codePage = 0;
  OdUInt32 m_languageInfo = 0;
  OdString m_fileName;
};

using OdTrueTypeFontWinPtr = OdSmartPtr<OdTrueTypeFontWin>;

// The engine registered as "TT_FONT_ENGINE" makes TrueType fonts from descriptions.
class OdTrueTypeEngine : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdTrueTypeEngine);
};

class OdTrueTypeEngineWin : public OdTrueTypeEngine {
 public:
  ODRX_DECLARE_MEMBERS(OdTrueTypeEngineWin);
  // A font opened from the description and the path where known, or null when nothing matches.
  virtual OdFontPtr createFont(const OdString& path, const OdFontDescription& description);
};

// A path as the platform's file calls take it (UTF-8).
std::string narrowPath(const OdString& path);

// The engine object, one per process; its reference counting has no effect.
OdTrueTypeEngineWin* trueTypeEngine();
