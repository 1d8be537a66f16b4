#pragma once
// Compiled shape fonts (".shx"): shape fonts with "1.0", "1.1" or "shapes 1.1" headers and
// Unicode shape fonts. The whole file is kept in memory; each character's shape is interpreted
// on first use and its glyph cached per drawing variant.

#include <map>

#include "runtime/services/OdFont.h"
#include "runtime/threads/OdMutex.h"
#include "runtime/strings/OdString.h"
#include "text/fonts/OdShxGlyph.h"

class ShxShapeInterpreter;

class OdShxFont : public OdFont {
 public:
  ODRX_DECLARE_MEMBERS(OdShxFont);

  // The number of drawing variants a character is cached in.
  static constexpr int kVariantCount = 5;

  struct CharEntry {
    OdInt32 offset = 0;  // of the shape record (its name first) in the data
    OdShxGlyph glyphs[kVariantCount];
  };

  // OdFont.
  // Loads the file; eFileInternalError (55) for a header of no known kind. A truncated table
  // raises OdError_InvalidIndex.
  OdResult readFontStream(OdStreamBuf* stream) override;
  // eCharacterNotFound (29) with a zero advance when neither the code nor "?" is defined.
  OdResult emitCharacterGeometry(OdUInt16 code, OdGeFlatVector& advance, OdGiConveyorGeometry* geometry,
                                 const OdTextCharProperties& properties) override;
  OdResult emitCharacterVariant(OdUInt16 code, OdGeFlatVector& advance, OdGiCommonDraw* draw,
                                const OdTextCharProperties& properties) override;
  double ascentHeight() const override { return m_above; }
  double descentDepth() const override { return m_below; }
  int definedCodes(OdArray<OdUInt16>& codes) const override;
  bool definesCharacter(OdUInt16 code) const override;
  void characterBox(OdUInt16 code, OdGeFlatVector& advance, OdGePoint3d* overline, OdGePoint3d* underline,
                    const OdTextCharProperties& properties) override;
  bool isVerticalFont() const override { return (m_modes & 2) != 0; }
  OdString sourceFileName() const override;
  void describeFont(OdFontDescription& description) const override;

  // Virtual operations added after those of OdFont.
  // The name of the code's shape; empty when the code is not defined.
  virtual void shapeNameByNumber(OdString& name, OdUInt16 code) const;
  // The code of the first shape (in code order) whose name equals the name ignoring case; 0 if none.
  virtual OdUInt16 shapeNumberByName(const OdString& name) const;

  void setSourceFileName(const OdString& name);
  // Fills an empty font from a table in memory: count entries (code, offset into the data), then
  // dataSize bytes of data.
  void loadFromTable(OdStreamBuf* stream, int count, int dataSize, int above, int below, int modes, OdInt32 kindFlags);

  // The cached or computed glyph of a character, or null (code 0 resets the scale state).
  const OdShxGlyph* glyphFor(OdUInt16 code, const OdTextCharProperties& properties, bool forExtents,
                             SequenceHandle* handle);
  // Drawing with the scale state and scratch record of a text string's handle (or none).
  OdResult emitToConveyor(OdUInt16 code, OdGeFlatVector& advance, OdGiConveyorGeometry* geometry,
                          const OdTextCharProperties& properties, SequenceHandle* handle);
  OdResult emitToDraw(OdUInt16 code, OdGeFlatVector& advance, OdGiCommonDraw* draw,
                      const OdTextCharProperties& properties, SequenceHandle* handle);

  // The font that serves the subshapes a big font lacks.
  void setCompanionFont(OdShxFont* font) { m_companion = font; }
  OdShxFont* companionFont() const { return m_companion.get(); }
  int modes() const noexcept { return m_modes; }
  int bigFontHeight() const noexcept { return m_bigFontHeight; }
  int bigFontWidth() const noexcept { return m_bigFontWidth; }
  OdUInt16 headerWord(int index) const noexcept { return m_headerWords[index & 1]; }

 protected:
  friend class ShxShapeInterpreter;

  OdShxFont();
  ~OdShxFont() override;

  // Reads the table from the data at offset start (the end of the header).
  void readCharacterTable(std::size_t start);
  // Adds an entry unless its code is there already; false when it was present.
  bool addEntry(OdUInt16 code, OdInt32 offset);
  // The entry of a code, or null; call under the lock.
  CharEntry* findEntry(OdUInt16 code);
  const CharEntry* findEntry(OdUInt16 code) const;
  // Reads the info record's name and bytes at offset; false when it lies outside the data.
  void setMetricsFromBytes(int above, int below, int modes);
  // A copy of the glyph made under the lock; false when the code is not drawable.
  bool glyphCopy(OdUInt16 code, const OdTextCharProperties& properties, bool forExtents, SequenceHandle* handle,
                 OdShxGlyph& out);
  const OdShxGlyph* glyphForLocked(OdUInt16 code, const OdTextCharProperties& properties, bool forExtents,
                                   SequenceHandle* handle);

  mutable OdMutex m_lock;  // the table and the glyph records
  OdUInt16 m_headerWords[2] = {0, 0};
  OdSmartPtr<OdShxFont> m_companion;
  OdArray<OdUInt8> m_data;
  std::map<OdUInt16, CharEntry> m_table;
  double m_above = 0.0;
  double m_below = 0.0;
  // The blank a font without a space character advances by.
  OdShxGlyph m_blank;
  int m_modes = 0;
  int m_bigFontHeight = 0;
  int m_bigFontWidth = 0;
  double m_scaleX = 1.0;
  double m_scaleY = 1.0;
  mutable OdMutex m_nameLock;
  OdString m_fileName;
};

using OdShxFontPtr = OdSmartPtr<OdShxFont>;

// The header kind of a stream: 1 big font, 2 Unicode font, 0x108 "shapes 1.1", 4 "1.0", 8 "1.1",
// 0 none. The stream is left where the tables begin.
OdInt32 shxFontKind(OdStreamBuf* stream);
// A new SHX font or big font loaded from the stream, or null when the header has no known kind.
// A bad table raises OdError.
OdFontPtr loadShxFontFromStream(OdStreamBuf* stream);
// A new empty font, reference counted.
OdShxFontPtr newOdShxFont();
