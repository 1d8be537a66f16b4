#pragma once
// One installed font face, read through FreeType (stands in for a GDI font selected into a
// device context and the calls that query it: GetTextMetricsW, GetOutlineTextMetricsW,
// GetGlyphOutlineW, GetGlyphIndicesW, GetFontUnicodeRanges, GetFontData, GetFontLanguageInfo).
//
// Font files are untrusted: FreeType parses them, and every table read here is bounds-checked.
// A face is safe to use from several threads; its calls take an internal lock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fonts/FontTypes.h"

class FontFace {
 public:
  // GDI_ERROR, the failure value of fontData.
  static constexpr std::uint32_t kError = 0xFFFFFFFFu;
  // The glyph index that glyphIndices gives a missing character when asked to mark it.
  static constexpr std::uint16_t kMissingGlyph = 0xFFFF;

  // Opens face `index` of a font file, or answers the face of it open already; null when the file
  // is no font FreeType can read. The last few faces used stay open; one opened only to be looked
  // at (`keep` false) closes with its last holder.
  static std::shared_ptr<FontFace> open(const std::string& path, int index = 0, bool keep = true);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& filePath() const;
  int faceIndex() const;
  // The family name (the LOGFONT face name) and the style name, as UTF-16.
  const std::u16string& familyName() const;
  const std::u16string& styleName() const;
  bool isItalic() const;
  int weight() const;
  // True for faces whose outlines come from a CFF table (cubic pieces).
  bool hasCubicOutlines() const;
  std::uint32_t unitsPerEm() const;
  // The Windows character sets the face covers (OS/2 ulCodePageRange1), ANSI_CHARSET first
  // when covered; {0} for faces without that field.
  const std::vector<std::uint8_t>& charSets() const;

  const FontTextMetrics& textMetrics() const;
  const FontOutlineMetrics& outlineMetrics() const;
  // Pixels per font unit for a LOGFONT height, as GDI maps it: a positive height is the cell
  // height (ascent + descent), a negative one the em height, 0 a 16-pixel em.
  double scaleForHeight(std::int32_t logFontHeight) const;

  // The glyph of a character, 0 when the face has none.
  std::uint16_t glyphIndex(char32_t code) const;
  // GetGlyphIndicesW over UTF-16 units (no surrogate pairing, as GDI does); a missing character
  // becomes kMissingGlyph when markMissing is set, else 0. Answers count.
  std::size_t glyphIndices(const char16_t* text, std::size_t count, std::uint16_t* indices, bool markMissing) const;
  // The advance of a glyph in font units (0 for an index past the face's glyphs).
  std::int32_t glyphAdvance(std::uint16_t glyph) const;
  // The outline of a glyph, unscaled and unhinted: quadratic pieces for TrueType outlines,
  // cubic ones for CFF outlines. False for an index past the face's glyphs or an outline that
  // FreeType refuses.
  bool glyphOutline(std::uint16_t glyph, GlyphOutline& outline) const;

  // GetFontUnicodeRanges: the runs of defined codes in ascending order.
  std::vector<FontUnicodeRange> unicodeRanges() const;
  bool definesCode(char32_t code) const;

  // GetFontData: copies up to size bytes of table `tag` (its four letters, first letter in the
  // low byte, as GDI takes it; 0 for the whole file) from offset. With a null buffer or size 0 it
  // answers the bytes available from offset. kError for a missing table or an offset past it.
  std::uint32_t fontData(std::uint32_t tag, std::uint32_t offset, void* buffer, std::uint32_t size) const;

  // GetFontLanguageInfo: GCP_REORDER (2) for a face with Hebrew or Arabic letters, and for one
  // with Arabic letters also GCP_GLYPHSHAPE (0x10) and GCP_LIGATE (0x20), whose text of those
  // scripts is laid out as a whole (platform/fonts/TextLayout.h); 0 for other faces. No kerning.
  std::uint32_t languageInfo() const;

 private:
  struct Impl;
  explicit FontFace(std::unique_ptr<Impl> impl);
  static std::shared_ptr<FontFace> openUncached(const std::string& path, int index);
  std::unique_ptr<Impl> m_impl;
};
