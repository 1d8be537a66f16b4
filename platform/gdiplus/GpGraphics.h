#pragma once
// Drawing on a GpBitmap (stands in for Gdiplus::Graphics over a bitmap: Clear, SetSmoothingMode,
// DrawLine with a Gdiplus::Pen, FillRegion with a solid brush, SetClip, ResetClip and
// DrawImage into a rectangle), over Cairo.
//
// Coordinates follow GDI+'s default pixel offset mode: pixel (x, y) has its centre at the integer
// point (x, y), so a one-pixel horizontal line at an integer y covers exactly one row.

#include <cstddef>
#include <memory>

#include "platform/gdiplus/GpPath.h"
#include "platform/gdiplus/GpTypes.h"

class GpBitmap;
class GpImage;

class GpGraphics {
 public:
  enum class Smoothing { kNone = 3, kAntiAlias = 4 };  // SmoothingModeNone, SmoothingModeAntiAlias
  enum class CombineMode { kReplace = 0, kIntersect = 1 };

  // Draws into the bitmap, which must outlive the graphics object.
  explicit GpGraphics(GpBitmap& bitmap);
  ~GpGraphics();
  GpGraphics(const GpGraphics&) = delete;
  GpGraphics& operator=(const GpGraphics&) = delete;

  // Fills the whole bitmap, ignoring the clip, as Graphics::Clear does.
  GpStatus clear(GpArgb color);
  GpStatus setSmoothingMode(Smoothing mode);
  Smoothing smoothingMode() const { return m_smoothing; }

  // A straight line with flat caps. The width is used as given for the geometry; a pen
  // narrower than one pixel is drawn one pixel wide, as GDI+ renders such pens on screen.
  GpStatus drawLine(GpArgb color, float width, float x1, float y1, float x2, float y2);
  // Lines from ends[2k] to ends[2k + 1], each as drawLine draws it, with the pen set up once.
  GpStatus drawLines(GpArgb color, float width, const GpPointF* ends, std::size_t count);
  // Connected lines through the points (back to the first when closed), stroked as one path with
  // flat caps and bevelled joins: every pixel is covered once, however often the lines pass it.
  GpStatus drawPolyline(GpArgb color, float width, const GpPointF* points, std::size_t count, bool closed);
  // Fills a path made into a region: aliased, hard-edged, by the path's fill mode.
  GpStatus fillRegion(GpArgb color, const GpPath& path);
  // Fills whole pixels, given as runs of rows, apart, as fillRegion fills the path of the rectangles
  // on their pixels' edges: under the clip, aliased. An opaque colour within a clip of one box is
  // written straight into the pixels: a glyph's pixels come by the thousand, a few runs each, and
  // Cairo's path and fill cost far more than the pixels.
  GpStatus fillPixelRuns(GpArgb color, const GpPixelRun* runs, std::size_t count);
  // Fills a triangle whose colour runs smoothly between the colours of its corners (Gouraud
  // shading), aliased like a region; triangles that share an edge leave no gap between them.
  GpStatus fillShadedTriangle(const GpPointF (&corners)[3], const GpArgb (&colors)[3]);
  // Combines the clip with the region of the path (aliased, as GDI+ regions are).
  GpStatus setClip(const GpPath& path, CombineMode mode);
  GpStatus resetClip();
  // The whole or a part of a picture stretched into a rectangle, under the clip.
  GpStatus drawImage(const GpImage& image, int dstX, int dstY, int dstWidth, int dstHeight, int srcX, int srcY,
                     int srcWidth, int srcHeight);
  // A picture placed by an affine map: the picture's point (x, y) (pixels, y down from its
  // top-left corner) lands on origin + x * u + y * v. Only the inside of the region is painted
  // (the whole parallelogram when it is empty), under the clip.
  GpStatus drawImageMapped(const GpImage& image, GpPointF origin, GpPointF u, GpPointF v, const GpPath& region);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  Smoothing m_smoothing = Smoothing::kNone;
};
