#pragma once
// A device context (stands in for HDC and the GDI calls made on it). This base keeps the whole
// state that the calls set and query, records paths, and serves as the scratch context when it
// is used on its own: GdiScratchDC keeps state and discards drawing. GdiMemoryDC draws real
// pixels into a selected bitmap; GdiMetafileDC records WMF or EMF records.
//
// Calls are named after the Win32 ones and answer as they do (false, 0 or a previous value). All
// coordinates are logical; the world transform (GM_ADVANCED) and the window-to-viewport mapping
// (MM_TEXT, MM_ISOTROPIC, MM_ANISOTROPIC) turn them into device pixels.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/fonts/FontTypes.h"

class GdiBitmap;
class GdiBrush;
class GdiFont;
class GdiPalette;
class GdiPen;
class GdiRegion;

class GdiDC {
 public:
  struct DPoint {
    double x, y;
  };

  virtual ~GdiDC();
  GdiDC(const GdiDC&) = delete;
  GdiDC& operator=(const GdiDC&) = delete;

  // GetObjectType of the context: OBJ_MEMDC, OBJ_METADC, OBJ_ENHMETADC or OBJ_DC.
  virtual int objectType() const = 0;
  // GetDeviceCaps for TECHNOLOGY, BITSPIXEL, PLANES, LOGPIXELSX/Y (96), HORZRES/VERTRES,
  // HORZSIZE/VERTSIZE, NUMCOLORS, SIZEPALETTE and RASTERCAPS; 0 for other indices.
  virtual int deviceCaps(int index) const;

  // --- Objects ---
  // SelectObject: a pen, brush or font (answers the previous one); a bitmap into a memory
  // context (null elsewhere, or when the bitmap cannot be selected); a region becomes a copy of
  // the clip (answers null, as the region kind is an integer in GDI). Null for a null object.
  virtual GdiHandle selectObject(const GdiHandle& object);
  // GetCurrentObject for OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_PAL.
  GdiHandle currentObject(int objectType) const;
  // SelectPalette and RealizePalette (the entries mapped, which is the palette size here).
  virtual std::shared_ptr<GdiPalette> selectPalette(const std::shared_ptr<GdiPalette>& palette, bool forceBackground);
  virtual std::uint32_t realizePalette();

  // --- State ---
  virtual int saveDC();
  // A positive level restores that saved state, a negative one counts back from the newest.
  virtual bool restoreDC(int level);
  virtual GdiColorRef setBkColor(GdiColorRef color);
  GdiColorRef bkColor() const { return m_state.bkColor; }
  virtual int setBkMode(int mode);
  int bkMode() const { return m_state.bkMode; }
  virtual GdiColorRef setTextColor(GdiColorRef color);
  GdiColorRef textColor() const { return m_state.textColor; }
  virtual int setPolyFillMode(int mode);
  int polyFillMode() const { return m_state.polyFillMode; }
  virtual int setROP2(int mode);
  int rop2() const { return m_state.rop2; }
  virtual int setStretchBltMode(int mode);
  int stretchBltMode() const { return m_state.stretchMode; }
  virtual std::uint32_t setTextAlign(std::uint32_t align);
  std::uint32_t textAlign() const { return m_state.textAlign; }
  virtual int setTextCharacterExtra(int extra);
  int textCharacterExtra() const { return m_state.charExtra; }
  virtual int setGraphicsMode(int mode);
  int graphicsMode() const { return m_state.graphicsMode; }
  // Refused (false) unless the graphics mode is GM_ADVANCED, and for a singular transform.
  virtual bool setWorldTransform(const GdiXform& xform);
  virtual bool modifyWorldTransform(const GdiXform* xform, int mode);
  const GdiXform& worldTransform() const { return m_state.world; }
  virtual int setMapMode(int mode);
  int mapMode() const { return m_state.mapMode; }
  virtual bool setWindowOrgEx(std::int32_t x, std::int32_t y, GdiPoint* previous);
  virtual bool setWindowExtEx(std::int32_t cx, std::int32_t cy, GdiSize* previous);
  virtual bool setViewportOrgEx(std::int32_t x, std::int32_t y, GdiPoint* previous);
  virtual bool setViewportExtEx(std::int32_t cx, std::int32_t cy, GdiSize* previous);
  GdiPoint windowOrg() const { return m_state.windowOrg; }
  GdiSize windowExt() const { return m_state.windowExt; }
  GdiPoint viewportOrg() const { return m_state.viewportOrg; }
  GdiSize viewportExt() const { return m_state.viewportExt; }
  GdiPoint currentPosition() const { return m_state.position; }

  // --- Lines and fills (outlines with the pen, interiors with the brush) ---
  virtual bool moveToEx(std::int32_t x, std::int32_t y, GdiPoint* previous);
  // Draws from the current position, leaving out the last pixel as GDI does.
  virtual bool lineTo(std::int32_t x, std::int32_t y);
  virtual bool polyline(const GdiPoint* points, int count);
  virtual bool polygon(const GdiPoint* points, int count);
  virtual bool polyPolygon(const GdiPoint* points, const int* counts, int polygonCount);
  virtual bool rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  // SetPixel: the colour set, or 0xFFFFFFFF (-1) when the point is outside or clipped.
  virtual GdiColorRef setPixel(std::int32_t x, std::int32_t y, GdiColorRef color);
  // A row of `count` straight 0xAARRGGBB colours from (x, y) on, each set as setPixel sets one after
  // it is mixed by its alpha over the source pixel under it (white where there is none); a pixel of
  // alpha 0 is left alone. One call a row for the metafile player's images and textures.
  virtual void blendRow(std::int32_t x, std::int32_t y, const std::uint32_t* argb, std::int32_t count);
  // A straight 0xAARRGGBB colour over a colour by its alpha, rounded to the nearest level.
  static GdiColorRef blendOver(std::uint32_t argb, GdiColorRef under) {
    const std::uint32_t alpha = argb >> 24;
    auto mix = [alpha](std::uint32_t over, std::uint32_t base) {
      return (over * alpha + base * (255 - alpha) + 127) / 255;
    };
    return gdiRgb(mix((argb >> 16) & 0xFF, gdiRed(under)), mix((argb >> 8) & 0xFF, gdiGreen(under)),
                  mix(argb & 0xFF, gdiBlue(under)));
  }
  // PolyDraw with PT_MOVETO, PT_LINETO, PT_BEZIERTO (three points a piece), PT_CLOSEFIGURE.
  virtual bool polyDraw(const GdiPoint* points, const std::uint8_t* types, int count);
  // FillRect: the rectangle without its right and bottom edges, with the brush.
  virtual bool fillRect(const GdiRect& rect, const std::shared_ptr<GdiBrush>& brush);
  virtual bool fillRgn(const std::shared_ptr<GdiRegion>& region, const std::shared_ptr<GdiBrush>& brush);
  // GradientFill with GRADIENT_FILL_TRIANGLE; the vertex numbers are checked against count.
  virtual bool gradientFill(const GdiTriVertex* vertices, std::uint32_t vertexCount,
                            const GdiGradientTriangle* triangles, std::uint32_t triangleCount, std::uint32_t mode);

  // --- Paths ---
  virtual bool beginPath();
  virtual bool endPath();
  virtual bool abortPath();
  virtual bool strokePath();
  virtual bool fillPath();
  virtual bool strokeAndFillPath();
  // SelectClipPath by any RGN_ mode (a union or exclusive-or only where clipFrame answers); the
  // path is used up.
  virtual bool selectClipPath(int mode);

  // --- Clipping (device coordinates inside; the region kind is the answer) ---
  virtual int intersectClipRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  // SelectClipRgn: a copy of the region (device coordinates) replaces the clip; null removes it.
  virtual int selectClipRgn(const std::shared_ptr<GdiRegion>& region);
  // ExcludeClipRect: the rectangle (logical coordinates) is taken out of the clip.
  virtual int excludeClipRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  // ExtSelectClipRgn (device coordinates) with RGN_COPY, RGN_AND or RGN_DIFF; RGN_OR and RGN_XOR
  // work within the context's surface (combineClip) and answer RGN_ERROR, leaving the clip, on a
  // context without one. A null region with RGN_COPY removes the clip.
  virtual int extSelectClipRgn(const std::shared_ptr<GdiRegion>& region, int mode);
  // The region combined with the clip by any RGN_ mode, within a frame of device pixels that
  // stands for the whole surface (no clip counts as the frame): the clip becomes the pixels of the
  // frame the rule keeps, as rectangles. A null region counts as an empty one.
  int combineClip(const std::shared_ptr<GdiRegion>& region, int mode, const GdiRect& frame);
  // The device pixels a clip can reach, when the context has a surface of its own.
  virtual bool clipFrame(GdiRect& frame) const;

  // --- Blits (source pixels from a memory context; raster operations as ROP3 codes) ---
  virtual bool bitBlt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const GdiDC* source,
                      std::int32_t sourceX, std::int32_t sourceY, std::uint32_t rop);
  virtual bool stretchBlt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const GdiDC* source,
                          std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth,
                          std::int32_t sourceHeight, std::uint32_t rop);
  // StretchDIBits and SetDIBitsToDevice over packed DIB rows of bitsSize bytes; the rows a
  // header describes must fit in that size. Answer the scan lines drawn, 0 on failure.
  virtual int stretchDIBits(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                            std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth,
                            std::int32_t sourceHeight, const void* bits, std::size_t bitsSize,
                            const GdiBitmapInfo32& info, std::uint32_t usage, std::uint32_t rop);
  virtual int setDIBitsToDevice(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height,
                                std::int32_t sourceX, std::int32_t sourceY, std::uint32_t startScan,
                                std::uint32_t scanCount, const void* bits, std::size_t bitsSize,
                                const GdiBitmapInfo32& info, std::uint32_t usage);

  // --- Text with the selected font ---
  // ExtTextOutW: characters, or glyph indices with ETO_GLYPH_INDEX; dx gives each advance.
  virtual bool extTextOutW(std::int32_t x, std::int32_t y, std::uint32_t options, const GdiRect* rect,
                           const char16_t* text, std::uint32_t count, const std::int32_t* dx);
  // GetCharacterPlacementW: glyph indices, advances (with the character extra) and the identity
  // order; answers width | height << 16, 0 without a font. Flags are accepted and ignored: no
  // reordering, shaping, kerning or ligatures are done (see GetFontLanguageInfo).
  std::uint32_t getCharacterPlacementW(const char16_t* text, int count, int maxExtent, GdiCharacterPlacement& results,
                                       std::uint32_t flags) const;
  // GetFontLanguageInfo: always 0, so callers never ask for reordering or glyph shaping.
  std::uint32_t getFontLanguageInfo() const { return 0; }
  // GetTextMetricsW of the selected font, scaled to its height; false without a font.
  bool getTextMetrics(FontTextMetrics& metrics) const;

  // --- For the other kinds and the metafile player ---
  // Logical to device pixels, through the world transform and the page mapping.
  DPoint toDevice(double x, double y) const;
  // How much one logical unit spans in device pixels (the mean of the two axes).
  double deviceScale() const;
  // A source pixel for the blits; false outside the selected bitmap or for contexts without one.
  virtual bool sourcePixel(std::int32_t x, std::int32_t y, GdiColorRef& color) const;
  virtual const GdiBitmap* sourceBitmap() const { return nullptr; }
  const std::shared_ptr<GdiPen>& pen() const { return m_state.pen; }
  const std::shared_ptr<GdiBrush>& brush() const { return m_state.brush; }
  const std::shared_ptr<GdiFont>& font() const { return m_state.font; }
  // The clip: the intersection of regions in device coordinates; empty means none.
  const std::vector<std::shared_ptr<const GdiRegion>>& clip() const { return m_state.clip; }
  std::uint64_t clipVersion() const { return m_state.clipVersion; }

 protected:
  struct Path {
    std::vector<std::vector<DPoint>> figures;  // device coordinates
    std::vector<bool> closed;
    bool open = false;
    bool complete = false;
  };
  struct State {
    std::shared_ptr<GdiPen> pen;
    std::shared_ptr<GdiBrush> brush;
    std::shared_ptr<GdiFont> font;
    std::shared_ptr<GdiBitmap> bitmap;
    std::shared_ptr<GdiPalette> palette;
    GdiColorRef bkColor = 0xFFFFFF;
    GdiColorRef textColor = 0;
    int bkMode = gdi::OPAQUE;
    int polyFillMode = gdi::ALTERNATE;
    int rop2 = gdi::R2_COPYPEN;
    int stretchMode = gdi::BLACKONWHITE;
    std::uint32_t textAlign = 0;
    int charExtra = 0;
    int graphicsMode = gdi::GM_COMPATIBLE;
    GdiXform world;
    int mapMode = gdi::MM_TEXT;
    GdiPoint windowOrg, viewportOrg;
    GdiSize windowExt{1, 1}, viewportExt{1, 1};
    GdiPoint position;
    std::vector<std::shared_ptr<const GdiRegion>> clip;
    std::uint64_t clipVersion = 0;
  };

  GdiDC();
  // Whether drawing goes into the open path instead of the device.
  bool pathOpen() const { return m_path.open; }
  void pathMoveTo(double x, double y);
  void pathLineTo(double x, double y);
  void pathCloseFigure();
  // The completed path as device polygons, and whether each figure was closed; the path is
  // emptied. Empty when no path was completed.
  std::vector<std::vector<DPoint>> takePath(std::vector<bool>* closed);
  void intersectClip(std::shared_ptr<const GdiRegion> region);
  void replaceClip(std::shared_ptr<const GdiRegion> region);
  // Points of a Bezier piece flattened in device space (the end included, the start not).
  static void flattenBezier(const DPoint& p0, const DPoint& p1, const DPoint& p2, const DPoint& p3,
                            std::vector<DPoint>& out);
  // Device outline polygons of a text run with the selected font, and its cell box; false
  // without a font. Shared by the drawing kinds.
  bool textOutlines(std::int32_t x, std::int32_t y, std::uint32_t options, const char16_t* text, std::uint32_t count,
                    const std::int32_t* dx, std::vector<std::vector<DPoint>>& glyphs, std::vector<DPoint>& cell,
                    std::vector<std::vector<DPoint>>& lines) const;
  virtual void onBitmapSelected() {}

  State m_state;
  std::vector<State> m_saved;
  Path m_path;
};
