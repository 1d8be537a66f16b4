#pragma once
// The image device's picture output (BMP, JPEG, GIF, PNG and TIFF): what the device's geometry
// output sends is drawn with the GDI+ stand-in over Cairo into the target's bitmap, which it
// clears to the background first. The picture's size is the bitmap's; without a bitmap nothing
// is drawn.

#include <memory>
#include <vector>

#include "devices/gdi/ExGdiTargetOutput.h"
#include "devices/gdi/GlyphPixels.h"
#include "platform/gdiplus/GpTypes.h"

class GpGraphics;

class ExGdiPictureOutput : public ExGdiTargetOutput {
 public:
  explicit ExGdiPictureOutput(const ImageRenderTarget& target);
  ~ExGdiPictureOutput() override;
  ExGdiPictureOutput(const ExGdiPictureOutput&) = delete;
  ExGdiPictureOutput& operator=(const ExGdiPictureOutput&) = delete;

  void drawPolyline(OdInt32 count, const OdGePoint3d* points) override;
  void drawClosedPolyline(OdInt32 count, const OdGePoint3d* points) override;
  void drawExtrudedPolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d& extrusion) override;
  void fillPolygon(OdInt32 count, const OdGePoint3d* points) override;
  void fillPointList(OdInt32 count, const GdiPoint* points) override;
  bool fillLoops(const OdGePoint3d* points, const OdInt32* counts, OdInt32 loopCount) override;
  bool fillGlyph(const OdGePoint3d* points, const OdInt32* counts, OdInt32 loopCount) override;
  bool dropsFillWithin(const OdGePoint3d& low, const OdGePoint3d& high) override;
  void fillWithBackground(OdInt32 count, const OdGePoint3d* points) override;
  bool takesNarrowFillsAsLines() const override { return true; }
  void markNarrowFill(const OdGePoint3d& from, const OdGePoint3d& to) override;
  void drawPicture(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v, OdInt32 width,
                   OdInt32 height, const OdUInt32* argb, OdInt32 clipCount, const OdGePoint3d* clip) override;
  void fillShadedTriangle(const OdGePoint3d (&points)[3], const OdUInt32 (&colors)[3]) override;
  void drawPolygons(const GdiPoint* points, const int* counts, int polygonCount, bool clip) override;
  int resetClipToOutput() override;

  // The pen width in pixels of the polyline operations.
  float outputPenWidth() const;
  // The graphics over the picture; null without one.
  GpGraphics* graphics() const { return m_graphics.get(); }

 private:
  void fillOutputPolygon(const std::vector<GpPointF>& polygon, OdUInt32 colorRef) const;
  void strokeOutputPolyline(GpArgb color, float width, OdInt32 count, const OdGePoint3d* points);

  // The bitmap's size: device y is flipped against the height.
  int m_width = 0;
  int m_height = 0;
  std::unique_ptr<GpGraphics> m_graphics;
  // The points of the polyline being drawn, kept between calls so that drawing allocates once.
  std::vector<GpPointF> m_linePoints;
  // The glyph being filled, in pixels, and what finds its pixels, kept likewise.
  std::vector<GlyphPixels::Point> m_glyphPoints;
  std::vector<int> m_glyphCounts;
  GlyphPixels m_glyphPixels;
};
