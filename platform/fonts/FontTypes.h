#pragma once
// Plain records of the font calls: text metrics (TEXTMETRICW), outline metrics (OUTLINETEXTMETRICW),
// Unicode ranges (GLYPHSET) and glyph outlines (the GGO_NATIVE and GGO_BEZIER buffers of
// GetGlyphOutlineW, already parsed).
//
// Every value is in font design units, unscaled and unhinted, y up; callers scale them to the
// height they want (FontFace::scaleForHeight gives the factor GDI would use for a LOGFONT height).

#include <cstdint>
#include <vector>

// What GetTextMetricsW reports, before scaling.
struct FontTextMetrics {
  std::int32_t height = 0;  // ascent + descent
  std::int32_t ascent = 0;  // OS/2 usWinAscent, hhea ascender without an OS/2 table
  std::int32_t descent = 0;  // OS/2 usWinDescent, minus the hhea descender without one
  std::int32_t internalLeading = 0;  // height - units per em
  std::int32_t externalLeading = 0;  // hhea line gap beyond the Windows cell, never negative
  std::int32_t aveCharWidth = 0;  // OS/2 xAvgCharWidth (the advance of 'x' without one)
  std::int32_t maxCharWidth = 0;  // hhea advanceWidthMax
  std::int32_t weight = 400;  // OS/2 usWeightClass
  std::uint8_t italic = 0;
  std::uint8_t charSet = 0;  // the first Windows character set of the font
  std::uint8_t pitchAndFamily = 0;  // TMPF_VECTOR | TMPF_TRUETYPE, plus TMPF_FIXED_PITCH when it is not
  char16_t firstChar = 0;
  char16_t lastChar = 0;
  char16_t defaultChar = 0;
  char16_t breakChar = 0x20;
};

// The parts of OUTLINETEXTMETRICW that callers read.
struct FontOutlineMetrics {
  FontTextMetrics text;
  std::uint32_t emSquare = 0;  // units per em
  std::int32_t ascent = 0;  // otmAscent: OS/2 sTypoAscender (hhea ascender without one)
  std::int32_t descent = 0;  // otmDescent: OS/2 sTypoDescender, negative below the base line
  std::int32_t lineGap = 0;  // otmLineGap: OS/2 sTypoLineGap
  std::int32_t capEmHeight = 0;  // OS/2 sCapHeight where the table has one, else 0
  std::int32_t xHeight = 0;  // OS/2 sxHeight where the table has one, else 0
  std::int32_t fontBoxLeft = 0, fontBoxBottom = 0, fontBoxRight = 0, fontBoxTop = 0;
  std::int32_t underscorePosition = 0, underscoreSize = 0;
};

// One run of consecutive defined codes (a WCRANGE of GLYPHSET).
struct FontUnicodeRange {
  char32_t first = 0;
  std::uint32_t count = 0;
};

struct GlyphPoint {
  double x = 0.0;
  double y = 0.0;
};

// One piece of a contour, from the end of the piece before it (or the contour's start).
struct GlyphPiece {
  enum Kind : std::uint8_t { kLine = 1, kQuadratic = 2, kCubic = 3 };
  Kind kind = kLine;
  // kLine: points[0] is the end. kQuadratic: control, end. kCubic: control, control, end.
  GlyphPoint points[3];
  const GlyphPoint& end() const { return points[kind - 1]; }
};

// A closed contour: the last piece ends at the start point.
struct GlyphContour {
  GlyphPoint start;
  std::vector<GlyphPiece> pieces;
};

// A glyph as GetGlyphOutlineW describes it: its outline and its GLYPHMETRICS.
struct GlyphOutline {
  std::vector<GlyphContour> contours;  // empty for a blank glyph such as a space
  std::int32_t advanceX = 0;  // gmCellIncX
  std::int32_t advanceY = 0;  // gmCellIncY (0 for horizontal fonts)
  // The black box (gmptGlyphOrigin is (xMin, yMax), gmBlackBoxX/Y the size); all 0 when blank.
  std::int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
