#pragma once
// Values and records of the GDI stand-in, numbered as the Win32 constants and laid out as the
// Win32 records they stand in for (POINT, RECT, XFORM, LOGBRUSH, LOGPEN, EXTLOGPEN, BITMAP,
// BITMAPINFOHEADER, RGBQUAD, TRIVERTEX, GRADIENT_TRIANGLE, LOGFONTW, GCP_RESULTSW).

#include <cstdint>
#include <vector>

using GdiColorRef = std::uint32_t;  // COLORREF 0x00BBGGRR

constexpr GdiColorRef gdiRgb(int r, int g, int b) {
  return static_cast<GdiColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int gdiRed(GdiColorRef c) { return c & 0xFF; }
constexpr int gdiGreen(GdiColorRef c) { return (c >> 8) & 0xFF; }
constexpr int gdiBlue(GdiColorRef c) { return (c >> 16) & 0xFF; }

struct GdiPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
struct GdiSize {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
};
struct GdiRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};
// XFORM: x' = x * eM11 + y * eM21 + eDx, y' = x * eM12 + y * eM22 + eDy.
struct GdiXform {
  float eM11 = 1.0f, eM12 = 0.0f, eM21 = 0.0f, eM22 = 1.0f, eDx = 0.0f, eDy = 0.0f;
};

namespace gdi {

// Pen styles (PS_*).
constexpr std::uint32_t PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
                        PS_INSIDEFRAME = 6, PS_USERSTYLE = 7, PS_ALTERNATE = 8, PS_STYLE_MASK = 0xF;
constexpr std::uint32_t PS_ENDCAP_ROUND = 0, PS_ENDCAP_SQUARE = 0x100, PS_ENDCAP_FLAT = 0x200, PS_ENDCAP_MASK = 0xF00;
constexpr std::uint32_t PS_JOIN_ROUND = 0, PS_JOIN_BEVEL = 0x1000, PS_JOIN_MITER = 0x2000, PS_JOIN_MASK = 0xF000;
constexpr std::uint32_t PS_COSMETIC = 0, PS_GEOMETRIC = 0x10000, PS_TYPE_MASK = 0xF0000;

// Brush styles and hatches.
constexpr std::uint32_t BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2, BS_PATTERN = 3;
constexpr std::uint32_t HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4,
                        HS_DIAGCROSS = 5;

// Modes.
constexpr int TRANSPARENT = 1, OPAQUE = 2;
constexpr int ALTERNATE = 1, WINDING = 2;
constexpr int GM_COMPATIBLE = 1, GM_ADVANCED = 2;
constexpr int MWT_IDENTITY = 1, MWT_LEFTMULTIPLY = 2, MWT_RIGHTMULTIPLY = 3;
constexpr int MM_TEXT = 1, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8;
constexpr int BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4;
constexpr int R2_BLACK = 1, R2_NOT = 6, R2_XORPEN = 7, R2_COPYPEN = 13, R2_WHITE = 16;
constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;
constexpr int RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3;

// Text alignment (SetTextAlign) and ExtTextOutW options.
constexpr std::uint32_t TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24,
                        TA_UPDATECP = 1;
constexpr std::uint32_t ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4, ETO_GLYPH_INDEX = 0x10;
// GetFontLanguageInfo / GetCharacterPlacementW flags.
constexpr std::uint32_t GCP_REORDER = 0x2, GCP_USEKERNING = 0x8, GCP_GLYPHSHAPE = 0x10, GCP_LIGATE = 0x20;

// Raster operations (ROP3) of the blits.
constexpr std::uint32_t SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
                        NOTSRCCOPY = 0x00330008, PATCOPY = 0x00F00021, DSTINVERT = 0x00550009, BLACKNESS = 0x00000042,
                        WHITENESS = 0x00FF0062;

// DIB colour usage.
constexpr std::uint32_t DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1;

// PolyDraw point types.
constexpr std::uint8_t PT_CLOSEFIGURE = 1, PT_LINETO = 2, PT_BEZIERTO = 4, PT_MOVETO = 6;

// GradientFill mode.
constexpr std::uint32_t GRADIENT_FILL_TRIANGLE = 2;

// GetDeviceCaps indices and technologies.
constexpr int TECHNOLOGY = 2, HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14,
              NUMCOLORS = 24, RASTERCAPS = 38, LOGPIXELSX = 88, LOGPIXELSY = 90, SIZEPALETTE = 104;
constexpr int DT_RASDISPLAY = 1, DT_RASPRINTER = 2, DT_METAFILE = 5;

// GetObjectType answers.
constexpr int OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_METADC = 4, OBJ_PAL = 5, OBJ_FONT = 6, OBJ_BITMAP = 7,
              OBJ_REGION = 8, OBJ_MEMDC = 10, OBJ_EXTPEN = 11, OBJ_ENHMETADC = 12;

// Stock system colour indices (GetSysColor).
constexpr int COLOR_WINDOW = 5, COLOR_WINDOWTEXT = 8;

constexpr std::int32_t FW_NORMAL = 400, FW_BOLD = 700;
constexpr std::uint8_t ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2;

}  // namespace gdi

struct GdiLogBrush {
  std::uint32_t style = gdi::BS_SOLID;
  GdiColorRef color = 0;
  std::uint32_t hatch = 0;
};

// LOGPEN and EXTLOGPEN in one record: the pen as GetObject describes it.
struct GdiLogPen {
  std::uint32_t style = gdi::PS_SOLID;  // with the type, cap and join bits of an extended pen
  std::uint32_t width = 0;
  GdiLogBrush brush;  // the colour of a plain pen is brush.color
  std::vector<std::uint32_t> dashes;  // PS_USERSTYLE entries
};

// BITMAP as GetObject reports it.
struct GdiBitmapInfo {
  std::int32_t width = 0, height = 0, widthBytes = 0;
  std::uint16_t planes = 1, bitsPixel = 1;
  void* bits = nullptr;  // the pixels of a DIB section, null for other bitmaps
};

struct GdiRgbQuad {
  std::uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};

// BITMAPINFOHEADER followed by its colour table (BITMAPINFO).
struct GdiBitmapInfoHeader {
  std::uint32_t size = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;  // positive: rows bottom up
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;  // BI_RGB only
  std::uint32_t sizeImage = 0;
  std::int32_t xPelsPerMeter = 0, yPelsPerMeter = 0;
  std::uint32_t clrUsed = 0, clrImportant = 0;
};
struct GdiBitmapInfo32 {
  GdiBitmapInfoHeader header;
  // RGBQUAD entries, or with DIB_PAL_COLORS 16-bit palette indices in the low word of each.
  std::vector<GdiRgbQuad> colors;
};

struct GdiTriVertex {
  std::int32_t x = 0, y = 0;
  std::uint16_t red = 0, green = 0, blue = 0, alpha = 0;
};
struct GdiGradientTriangle {
  std::uint32_t vertex1 = 0, vertex2 = 0, vertex3 = 0;
};

struct GdiLogFont {
  std::int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
  std::uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0, outPrecision = 0, clipPrecision = 0, quality = 0,
               pitchAndFamily = 0;
  char16_t faceName[32] = {};
};

// GCP_RESULTSW: what GetCharacterPlacementW fills (lpDx, lpGlyphs, lpOrder).
struct GdiCharacterPlacement {
  std::vector<std::int32_t> dx;
  std::vector<std::uint16_t> glyphs;
  std::vector<std::uint32_t> order;
};
